#pragma once

#include <QString>

#include <vector>

namespace vimo {

// One item of the main menu: its caption as shown (the key in square
// brackets is part of it), the handler it runs, the tag it passes, and its
// submenu.
struct PozycjaMenu
{
    QString caption;
    QString handler;   // empty for a submenu
    int tag = 0;
    std::vector<PozycjaMenu> podmenu;
};

// The main menu in display order.
const std::vector<PozycjaMenu> &menuGlowne();

} // namespace vimo
