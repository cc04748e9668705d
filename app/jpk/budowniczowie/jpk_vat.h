#pragma once

// JPK_VAT (2) and (3): the sales and purchase VAT registers of a period with
// their control sums. An empty list gets one row of zeros and a count of 1.

#include "rama_jpk.h"

namespace vimo::db { class Connection; }

namespace vimo::jpk {

struct OpcjeJpkVat
{
    // The deduction proportion in percent, for rows deducted by it.
    int proc_stru = 100;
    // 0 for the first filing, n for the n-th correction.
    int deklaracja = 0;
    // The work year the JPK_VAT (3) date warnings compare with; 0: the period's.
    int rokPracy = 0;
};

// JPK_VAT (2); refuses an office id of 10 or less before it starts.
DokumentJpk jpkVat2(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, const OpcjeJpkVat &o,
                    const PostepJpk &p = {});
// JPK_VAT (3).
DokumentJpk jpkVat3(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, const OpcjeJpkVat &o,
                    const PostepJpk &p = {});

} // namespace vimo::jpk
