#pragma once

// Helpers shared by the screens of this folder; not for other units.

#include <QPushButton>

namespace vimo::assets_p {

// A button that never takes Enter for itself: Enter moves between fields.
inline QPushButton *przycisk(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    return b;
}

} // namespace vimo::assets_p
