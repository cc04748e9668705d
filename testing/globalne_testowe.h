#pragma once

#include <tdm_types.h>

#include <vimo/db/testing/tempdatabase.h>

#include <QString>

namespace vimo::testing {

// The run's globals as a finished login leaves them, pointed at a test main
// database: station 1, operator ADM, program version 3.05.001, period May 2024.
inline void ustawGlobalneLogowania(const db::testing::TempDatabase &baza)
{
    dane_bazy = rdanebazy();
    dane_bazy.baza = QString::fromStdString(baza.path());
    dane_bazy.user = QString::fromStdString(baza.params().userName);
    dane_bazy.password = QString::fromStdString(baza.params().password);
    ustawNrStacji(1);
    login_operatora = QStringLiteral("ADM");
    wersja_programu.wersja = QStringLiteral(" 3.05.001");
    okres = rokres{2024, 5};
}

} // namespace vimo::testing
