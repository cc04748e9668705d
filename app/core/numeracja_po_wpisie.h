#pragma once

#include "tdm_types.h"

#include <cstdint>

namespace vimo {

namespace db { class Transaction; }

// The same numbers as Tdm::numeruj_qx/numeruj_rycz from its date, after one
// new row `id` was added to a book whose numbers were in order (every writer
// numbers in the transaction of its change): the later rows of its year move
// up by one and the new row takes the number after the one before it. One
// UPDATE instead of a walk of the whole stretch. A failure is returned, and
// the caller rolls back.
refekt numeruj_qx_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);
refekt numeruj_rycz_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);

} // namespace vimo
