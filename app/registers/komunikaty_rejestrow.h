#pragma once

// The message box of the register and contractor screens: the title names
// the kind ("BŁĄD" red, "UWAGA" yellow, anything else pale green).

#include "tdm.h"

#include <QString>

class QObject;

namespace vimo::registers {

inline void info(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2 = {})
{
    const TColor panel = tytul == u"BŁĄD" ? clRed : tytul == u"UWAGA" ? clYellow : clMoneyGreen;
    dm().pokaz_info(owner, tytul, linia1, linia2, panel, clBlack);
}

} // namespace vimo::registers
