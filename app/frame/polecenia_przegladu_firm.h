#pragma once

// The menu commands of the overviews across firms: the declarations' state
// and the posting counts of one firm or several.

#include <tdm_types.h>

#include <optional>
#include <vector>

class QWidget;

namespace vimo::rama {

void Statusdeklaracji1Click(QWidget *owner);
void Liczbaksigowa1Click(QWidget *owner);

// The firms an overview is shown for: in the office edition the user picks
// the open firm or several from the chooser, otherwise the open firm. Nullopt
// when cancelled or when there is no firm to show (the reason already said).
std::optional<std::vector<rident_frm>> firmy_przegladu(QWidget *owner);

} // namespace vimo::rama
