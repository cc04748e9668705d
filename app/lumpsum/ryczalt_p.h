#pragma once

// Helpers shared by the files of the lump-sum register; not for other units.

#include <money.h>
#include <tdm.h>

#include <QLineEdit>
#include <QString>

#include <optional>

namespace vimo::ryczalt::ryczalt_p {

inline QString sumaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// What the checks of the amounts forgive: 0.009.
inline const Money kProg = Money::fromRaw(90);

} // namespace vimo::ryczalt::ryczalt_p
