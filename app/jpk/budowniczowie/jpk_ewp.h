#pragma once

// JPK_EWP (1), (2) and (3): one lump-sum income register for a period, each
// entry's revenue split by the version's lump-sum rates.

#include "rama_jpk.h"

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// `wersja` 1, 2 or 3; `nr_rycz` the register (rycz.nr_rycz). Refuses an
// office id of 10 or less before it starts.
DokumentJpk jpkEwp(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, int nr_rycz, int wersja,
                   const PostepJpk &p = {});

} // namespace vimo::jpk
