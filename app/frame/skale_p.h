#pragma once

// What the tax-table editors share beyond their base: the limits of the
// scale and the labels.

#include <money.h>

#include <QLabel>

namespace vimo::rama {

inline const Money kBezLimitu = Money::fromUnits(999999999);
inline const Money kKoniecSkali = Money::fromUnits(900000000);

inline QLabel *etykieta(const QString &t, QWidget *rodzic)
{
    auto *l = new QLabel(t, rodzic);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace vimo::rama
