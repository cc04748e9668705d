#include "pole_daty.h"

#include "pole_dnia.h"

#include <tdm.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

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
    ustaw(d.isEmpty() && mozeBycPusta() ? QDate() : d.toQDate());
}

int PoleDaty::rokPracy() const
{
    if (m_rokPracy > 0)
        return m_rokPracy;
    if (okres.rok > 0)
        return okres.rok;
    return PoleDatyCzesciami::rokPracy();
}

bool PoleDaty::pokazOdrzucenie(const QString &powod, const QString &wpisane)
{
    return odrzucCzescDaty(this, powod, wpisane);
}

void PoleDaty::pokazPoWyjsciu(const QString &powod, const QString &wpisane, const std::function<void()> &wroc)
{
    QTimer::singleShot(0, qApp, [okno = QPointer<QWidget>(window()), powod, wpisane, wroc] {
        dm().pokaz_info(okno.data(), QStringLiteral("Uwaga"), powod, wpisane, clYellow, clBlack);
        wroc();
    });
}

} // namespace vimo::dialogi
