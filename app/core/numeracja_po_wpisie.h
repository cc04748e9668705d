#pragma once

#include "tdm_types.h"

#include <cstdint>
#include <memory>

namespace vimo {

namespace db { class Statement; class Transaction; }

// The same numbers as Tdm::numeruj_qx/numeruj_rycz from its date, after one
// new row `id` was added to a book whose numbers were in order (every writer
// numbers in the transaction of its change): the later rows of its year move
// up by one and the new row takes the number after the one before it. One
// UPDATE instead of a walk of the whole stretch. A failure is returned, and
// the caller rolls back.
refekt numeruj_qx_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);
refekt numeruj_rycz_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);

// The numbering statements of one posting, prepared in an earlier
// transaction of the same connection (before the posting waits for the
// firm's lock) and executed in the posting's own: the same numbers as the
// routines above and Tdm::numeruj_vat. Only the kinds asked for are
// prepared; the constructor throws the engine's error.
class NumeracjaKsiegowania
{
public:
    NumeracjaKsiegowania(db::Transaction &przygotowanie, bool qx, bool rycz, bool vat);
    ~NumeracjaKsiegowania();
    refekt qxPoWpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);
    refekt ryczPoWpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id);
    refekt vat(db::Transaction &t, const QString &id_rej, int wrej, TDate data);

private:
    std::unique_ptr<db::Statement> qx_;
    std::unique_ptr<db::Statement> rycz_;
    std::unique_ptr<db::Statement> vat_;
};

} // namespace vimo
