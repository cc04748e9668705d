#pragma once

// JPK_PKPIR (2): one book of the revenue and expense book for a period, with
// the book's figures of the whole year of the period's end and its
// stock-takings.

#include "rama_jpk.h"

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// `id_kpr`: the book (ksiegi.id, kpr.nr_kpr). Refuses an office id of 10 or
// less before it starts.
DokumentJpk jpkPkpir(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, int id_kpr,
                     const PostepJpk &p = {});

} // namespace vimo::jpk
