/*
 * Reads rows of one table into an editable in-memory dataset on construction, and keeps a lap
 * stopwatch: stoper collects time stamps and tekst turns neighbouring stamps into durations.
 */
#include "tdspb.h"

#include <tdm.h>

namespace vimo::dane {

namespace {
QString zapytanieTabeli(const QString &warunek, const QString &tabela)
{
    QString sql = QStringLiteral("SELECT * FROM ") + tabela;
    const QString w = warunek.trimmed();
    if (!w.isEmpty())
        sql += QStringLiteral(" WHERE ") + w;
    return sql;
}
} // namespace

// CDS is a reference into DS, so DS must stay declared before it.
TDSpb::TDSpb(db::Connection &sqlConn, const QString &warunek, const QString &tabela)
    : DS(&sqlConn, QString(), TReconcileAction::raMerge), CDS(DS.cds)
{
    DS.setCommmandText(zapytanieTabeli(warunek, tabela));
    DS.open();
}

TDSpb::~TDSpb() = default;

void Stoper::stoper(int8_t mode)
{
    switch (mode) {
    case 1:
        m_zegar.start();
        // The leading 0 is the start, so stamps 0, 120, 200 read as laps of 120 and 80 ms.
        m_stemple.assign(1, 0);
        break;
    case 2:
        if (m_zegar.isValid())
            m_stemple.push_back(m_zegar.elapsed());
        break;
    case 3:
        dm().pokaz_info(nullptr, QStringLiteral("STOPER"), tekst(), QString(), clMoneyGreen, clMoneyGreen);
        break;
    default:
        break;
    }
}

QString Stoper::tekst() const
{
    QString t;
    for (size_t i = 1; i < m_stemple.size(); ++i) {
        if (i > 1)
            t += QLatin1Char('\r');
        t += QStringLiteral("Poz.%1. = %2").arg(i).arg(m_stemple[i] - m_stemple[i - 1]);
    }
    return t;
}

} // namespace vimo::dane
