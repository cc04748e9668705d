#pragma once

// Helpers shared by the files of the lump-sum register; not for other units.

#include <money.h>
#include <tdm.h>

#include <QLineEdit>
#include <QString>

#include <optional>

namespace vimo::ryczalt_p {

// A number typed the Polish way: "1 234,50"; nothing when unreadable.
inline std::optional<Money> liczbaZ(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(u' ');
    t.remove(QChar(0xA0));
    t.replace(u',', u'.');
    return Money::parse(t.toStdString());
}

// Exchange rates keep their four decimals.
inline Money kursZ(const QLineEdit *e)
{
    return liczbaZ(e).value_or(Money());
}

inline QString sumaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// What the checks of the amounts forgive: 0.009.
inline const Money kProg = Money::fromRaw(90);

} // namespace vimo::ryczalt_p
