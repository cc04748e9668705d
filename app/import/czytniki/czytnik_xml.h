#pragma once

// The transfer file of the sibling sales system (root "export"): its
// invoices of the booking range in the import table.

#include "czytnik_jpk.h"

namespace vimo::import {

struct OdczytTransferu
{
    TabelaImportu tabela;
    // The markers that could not be set, each after a line break.
    QString bledy;
    // The file's period lies outside the range, or the user declined it:
    // no review screen.
    bool odrzucony = false;
};

// Reads the file's invoices of [od, do_] of the work month for the variant;
// the period check asks through `p` (an empty table: nothing to read).
// A marker parameter can set only the table's marker columns: any other
// name is reported in `bledy` and written nowhere. Failures (a file that is
// not well-formed, a missing or non-numeric integer, a date or an amount
// that cannot be read) come back with their text; a file that is empty, or
// no XML or no transfer file, with kPlikPusty or kNieoczekiwane. It reports
// its progress and is given up at its next step (kPrzerwano).
Wynik<OdczytTransferu> czytajPlikTransferu(const QString &plik, const UstawieniaJpk &u, const PytaniaJpk &p = {},
                                           const PostepOdczytu &o = {});

} // namespace vimo::import
