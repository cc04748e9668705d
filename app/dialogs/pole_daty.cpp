/*
 * Converts between the base field's QDate and the program's TDate, and settles which year a date
 * typed without one gets.
 */
#include "pole_daty.h"

#include <tdm.h>

namespace vimo::dialogi {

PoleDaty::PoleDaty(QWidget *rodzic, bool mozeBycPusta) : PoleDatyCzesciami(rodzic, mozeBycPusta)
{
}

PoleDaty::PoleDaty(const QString &nazwa, bool mozeBycPusta, QWidget *rodzic) : PoleDaty(rodzic, mozeBycPusta)
{
    setObjectName(nazwa);
}

TDate PoleDaty::data() const
{
    return pusta() ? TDate() : TDate::fromQDate(date());
}

void PoleDaty::ustawDate(TDate d)
{
    // An empty date blanks the field only where it may be empty; elsewhere it is converted like
    // every other date.
    ustaw(d.isEmpty() && mozeBycPusta() ? QDate() : d.toQDate());
}

int PoleDaty::rokPracy() const
{
    if (m_rokPracy > 0)
        return m_rokPracy;
    // Reached only when no positive year was set on this field.
    if (okres.rok > 0)
        return okres.rok;
    return PoleDatyCzesciami::rokPracy();
}

void PoleDaty::pokazPoZamknieciu(const QString &powod, const QString &wpisane)
{
    dm().pokaz_info(window()->isVisible() ? window() : nullptr, QStringLiteral("Uwaga"), powod, wpisane, clYellow,
                    clBlack);
}

} // namespace vimo::dialogi
