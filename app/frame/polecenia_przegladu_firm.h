#pragma once

// The menu command of the posting counts of several firms, and the firms an
// overview across firms is shown for.

#include <tdm_types.h>

#include <optional>
#include <vector>

class QWidget;

namespace vimo {

void Liczbaksigowa1Click(QWidget *owner);

// The firms an overview is shown for: in the office edition the user picks
// the open firm or several from the chooser, otherwise the open firm. Nullopt
// when cancelled or when there is no firm to show (the reason already said).
std::optional<std::vector<rident_frm>> firmy_przegladu(QWidget *owner);

} // namespace vimo
