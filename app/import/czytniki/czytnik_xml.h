#pragma once

// The transfer file of the sibling sales system (root "export"): its
// invoices of the booking range in the import table.

#include "czytnik_jpk.h"

namespace vimo::import {

struct OdczytTransferu
{
    TabelaImportu tabela;
    // The markers that could not be set (a name the table has no column of,
    // or in small letters, a value other than "0" or "1"), each after a
    // line break.
    QString bledy;
    // The file's period lies outside the range, or the user declined it:
    // no review screen.
    bool odrzucony = false;
};

// The longest text of a value that a transfer file may hold. The format's
// binding gives its texts no length; what the import keeps of them is cut
// to the table's columns (a name or an address of 50 characters, a tax
// number of 15), and the sibling system writes the same names and numbers
// into its JPK files, whose longest text is 3500 characters: the JPK
// files' cap holds every value the format needs. A longer one is refused
// as the file is read, before it is parsed.
inline constexpr size_t kMaksDlugoscWartosciTransferu = kMaksDlugoscTekstu;

// Reads the file's invoices of [od, do_] of the work month for the variant;
// the period check asks through `p` (an empty table: nothing to read).
// A marker parameter can set only the table's marker columns, to 0 or 1:
// any other name or value is reported in `bledy` and written nowhere.
// Failures (a file that is not well-formed, a value longer than
// kMaksDlugoscWartosciTransferu, a missing or non-numeric integer, a date
// or an amount that cannot be read, an invoice without any VAT line, a
// list's item in another namespace than its list's, a marker given twice)
// come back with their text; a file that is empty, no text (of NULs), or
// no XML or no transfer file, with kPlikPusty, kNieTekstowy or
// kNieoczekiwane, as a JPK file's kind is refused. It reports
// its progress and is given up at its next step (kPrzerwano).
Wynik<OdczytTransferu> czytajPlikTransferu(const QString &plik, const UstawieniaJpk &u, const PytaniaJpk &p = {},
                                           const PostepOdczytu &o = {});

} // namespace vimo::import
