#pragma once

// Helpers shared by the files of the lump-sum register; not for other units.

#include <money.h>
#include <tdm.h>

#include <QLineEdit>
#include <QString>

namespace vimo::ryczalt_p {

// Amounts typed the Polish way: "1 234,50"; an unreadable text is 0.
inline Money kwotaZ(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(u' ');
    t.remove(QChar(0xA0));
    t.replace(u',', u'.');
    const auto m = Money::parse(t.toStdString());
    return m ? Tdm::myround(*m, 2) : Money();
}

// Exchange rates keep their four decimals.
inline Money kursZ(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(u' ');
    t.remove(QChar(0xA0));
    t.replace(u',', u'.');
    const auto m = Money::parse(t.toStdString());
    return m ? *m : Money();
}

inline QString sumaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// What the checks of the amounts forgive: 0.009.
inline const Money kProg = Money::fromRaw(90);

} // namespace vimo::ryczalt_p
