/*
 * Steps a work period by a month or a year inside kRokMin..kRokMax, chooses its highlight and
 * converts it to and from stored text. Only a step that changes the year can fail, so 2100-12 has
 * no next month while 2100-11 has.
 */
#include "okresy.h"

namespace vimo::okresy {

std::optional<rokres> miesiacNaprzod(rokres o)
{
    if (o.mc < 12)
        return rokres{o.rok, o.mc + 1};
    if (o.rok >= kRokMax)
        return std::nullopt;
    return rokres{o.rok + 1, 1};
}

std::optional<rokres> miesiacWstecz(rokres o)
{
    if (o.mc > 1)
        return rokres{o.rok, o.mc - 1};
    if (o.rok <= kRokMin)
        return std::nullopt;
    return rokres{o.rok - 1, 12};
}

std::optional<rokres> rokNaprzod(rokres o)
{
    if (o.rok >= kRokMax)
        return std::nullopt;
    return rokres{o.rok + 1, o.mc};
}

std::optional<rokres> rokWstecz(rokres o)
{
    if (o.rok <= kRokMin)
        return std::nullopt;
    return rokres{o.rok - 1, o.mc};
}

Wyroznienie wyroznienie(rokres o, QDate robocza)
{
    Wyroznienie w;
    if (o.rok != robocza.year()) {
        w.rok = o.rok == robocza.year() - 1 ? KolorRoku::Zolty : KolorRoku::Fuksja;
        return w;
    }
    // Reached only within the work year: for a work date in May, 5 and 4 stay plain and 3 turns
    // yellow. In January the second test compares with 0, which no month equals; the December
    // before took the year branch.
    w.miesiacZolty = o.mc != robocza.month() && o.mc != robocza.month() - 1;
    return w;
}

QString tekstOkresu(rokres o)
{
    return QString::number(o.rok) + QString::number(o.mc);
}

std::optional<rokres> okresZTekstu(const QString &t)
{
    bool okR = false;
    bool okM = false;
    const int rok = t.left(4).toInt(&okR);
    const int mc = t.mid(4, 2).toInt(&okM);
    if (!okR || !okM || rok < kRokMin || rok > kRokMax || mc < 1 || mc > 12)
        return std::nullopt;
    return rokres{rok, mc};
}

ZmianyOkresu &zmianyOkresu()
{
    static ZmianyOkresu z;
    return z;
}

} // namespace vimo::okresy
