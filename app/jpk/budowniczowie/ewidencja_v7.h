#pragma once

// The register part of a JPK_V7M or JPK_V7K file for one month: the header
// and `Ewidencja` with every sales and purchase row of the firm's VAT
// registers, their markers and the two control elements. The declaration
// part and the subject are written when the file is sent; the saved text
// has "<Ewidencja>" and "</Ewidencja>" each alone on a line, unprefixed, so
// that the lines between them can be copied into the whole file.

#include "rama_jpk.h"
#include "wiersze_rej.h"

#include <QString>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

struct OpcjeEwidencjiV7
{
    // 1: JPK_V7M (1) / JPK_V7K (1), the form until 2021; 2: JPK_V7M (2) /
    // JPK_V7K (2), from 2022.
    int wersja = 2;
    // The deduction proportion in percent, for purchase rows deducted by it
    // (odl_vat 2); with `tez_netto` it reduces their net amount too.
    int proc_stru = 100;
    bool tez_netto = false;
    // 0 for the first filing of the month, n for the n-th correction.
    int deklaracja = 0;
    // JPK_V7K for a quarterly payer, JPK_V7M otherwise.
    bool podatnik_kwartalny = false;
    // The open firm's NIP as stored (NazwaSystemu carries its digits).
    QString nip;
    // The work year the date warnings compare with; 0 takes the month's year.
    int rokPracy = 0;
};

// The register part of month `mc` of year `rok` on the firm database `f`.
// Reads the month's register rows in two queries and writes the document
// through the JPK_V7 bindings; `ostrzezenia` holds the date warnings and
// the counts and sums are those of the control elements. Throws DbError
// from below, std::range_error for a marker outside -128..127, PrzerwanoJpk
// when `postep` asks to stop and std::invalid_argument for a version or
// month out of range. Needs no window and no data module.
DokumentJpk ewidencjaV7(db::Connection &f, int rok, int mc, const OpcjeEwidencjiV7 &opcje,
                        const PostepJpk &postep = {});

// The same for any period of whole days (the builders of the generator).
DokumentJpk ewidencjaV7(db::Connection &f, const OkresJpk &okres, const OpcjeEwidencjiV7 &opcje,
                        const PostepJpk &postep = {});

} // namespace vimo::jpk
