#pragma once

#include "tdm.h"

#include <bazy_testowe.h>
#include <okna_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QStringList>

namespace vimo::testy {

using vimo::testing::NagraneOkna;

// A day of the program as the database client binds it.
inline db::Date dataBazy(TDate x)
{
    return db::Date::fromDayNumber(x.dayNumber());
}

// A firm database as the program makes it: the structure pass over every
// firm table, then the seed rows. `polaczenie` is the firm connection.
void zbudujBazeFirmy(db::Connection &polaczenie, const std::string &plikLogu);

// A fixture with a fresh firm database (a copy of the process's template), its connection and a data module
// whose messages are recorded. The work period is May 2024, operator ADM.
class BazaFirmyTest : public ::testing::Test
{
protected:
    BazaFirmyTest();
    ~BazaFirmyTest() override;

    static TDate d(int y, int m, int dd) { return TDate::fromYmd(y, m, dd); }
    int64_t ile(const std::string &sql, const db::Params &p = {});
    Money kwota(const std::string &sql, const db::Params &p = {});

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection f;
    NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
};

} // namespace vimo::testy
