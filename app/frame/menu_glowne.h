#pragma once

#include <QString>

#include <vector>

namespace vimo::rama {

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

// The captions of one menu level with their accelerator letters, as a
// Windows menu gives them: each caption's first letter or digit that no
// earlier sibling took ("&" itself shown as "&&"); a caption with none free
// gets no accelerator.
std::vector<QString> zAkceleratorami(const std::vector<QString> &captions);

// Text for a button or label: "&" is shown, never read as a shortcut marker.
QString bezSkrotu(const QString &tekst);

} // namespace vimo::rama
