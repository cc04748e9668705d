// The program's end on the program itself: a real process on a fresh data
// folder, ended by SIGTERM as the system's shutdown ends it. How long the
// end takes is the benchmark's figure (bench/bench_zakonczenie.cpp): a
// loaded machine stretches it, and the wait here is only a bound on a hang.

#include "zakonczenie_programu.h"

#include <gtest/gtest.h>

using namespace vimo;

namespace {

void zakonczonyDobrze(const vimo::testing::ProgramNaFolderze::Koniec &k)
{
    EXPECT_TRUE(k.zakonczony) << "still running " << k.ms << " ms after SIGTERM";
    EXPECT_EQ(k.status, QProcess::NormalExit);
    EXPECT_EQ(k.kod, 0);
}

} // namespace

TEST(ZakonczenieProgramu, SigtermEndsTheProgramAndLeavesTheStationFree)
{
    vimo::testing::ProgramNaFolderze p(QStringLiteral(VIMO_PROGRAM));
    ASSERT_TRUE(p.gotowy());
    // The first start makes its database and waits on "Nowa wersja
    // programu": the signal ends it there too.
    ASSERT_TRUE(p.uruchom()) << qPrintable(p.blad());
    ASSERT_TRUE(p.czekajNaBaze());
    zakonczonyDobrze(p.zakonczSygnalem());

    // A start that goes on to register the station and run the heartbeat.
    ASSERT_TRUE(p.zbudujStrukture(vimo::testing::wersjaBazyProgramu(VIMO_WERSJA)));
    ASSERT_TRUE(p.uruchom()) << qPrintable(p.blad());
    ASSERT_TRUE(p.czekajNaSerce()) << "the second start ended by itself";
    zakonczonyDobrze(p.zakonczSygnalem());

    // Nothing holds the database, and no workstation is left alive in it.
    db::Connection conn(Tdm::parametry_bazy(dane_bazy, "UTF8"));
    ASSERT_NO_THROW(conn.open());
    const auto stacje = conn.query("SELECT id, zywy FROM komputery_qx");
    ASSERT_FALSE(stacje.empty()) << "the second start registered its station";
    for (const auto &s : stacje.rows) {
        const db::Value &zywy = s.at(1);
        EXPECT_TRUE(zywy.isNull() || zywy.toTimestamp().isDayZero()) << "station " << s.at(0).toInt();
    }
    conn.close();
}
