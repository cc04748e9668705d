#pragma once

// The firms an overview across firms is shown for.

#include <tdm_types.h>

#include <optional>
#include <vector>

class QWidget;

namespace vimo::rama {

// The firms an overview is shown for: in the office edition the user picks
// the open firm or several from the chooser, otherwise the open firm. Nullopt
// when cancelled or when there is no firm to show (the reason already said).
std::optional<std::vector<rident_frm>> firmy_przegladu(QWidget *owner);
// The firms ticked in the chooser "Wybór firm", which remembers the
// operator's choice; nullopt when it was cancelled or none was ticked
// ("Nie wskazano firm" said).
std::optional<std::vector<rident_frm>> firmy_z_wyboru(QWidget *owner);

} // namespace vimo::rama
