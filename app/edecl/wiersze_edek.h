#pragma once

// Reading a saved declaration row and its lines from the firm database for
// the e-declaration. The lines of a VAT-UE correction leave out only those
// that changed nothing: a NULL on either side counts as a change (IS
// DISTINCT FROM), so no line is lost to a missing before-value.

#include "deklaracja_ue_edek.h"
#include "podatnik_edek.h"

#include <vimo/db/connection.h>

#include <optional>
#include <vector>

namespace vimo::edecl {

// "vat7", "vat_ue_l" or "vat_27_l"; nothing when the row is not there.
std::optional<WierszDeklaracji> wczytajWiersz(db::Connection &f, Rodzaj r, int id);
std::vector<WierszZd> wczytajLinieZd(db::Connection &f, int id);
std::vector<WierszUe> wczytajLinieUe(db::Connection &f, int id);
std::vector<Wiersz27> wczytajLinie27(db::Connection &f, int id);

} // namespace vimo::edecl
