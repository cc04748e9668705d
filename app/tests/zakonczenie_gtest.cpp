// The program's end on the program itself: a real process on a fresh data
// folder, ended by SIGTERM as the system's shutdown ends it. How long the
// end takes is the benchmark's figure (bench/bench_zakonczenie.cpp): a
// loaded machine stretches it, and the wait here is only a bound on a hang.

#include "zakonczenie_programu.h"

#include <codepage.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vimo;

namespace {

void zakonczonyDobrze(const vimo::testing::ProgramNaFolderze::Koniec &k)
{
    EXPECT_TRUE(k.zakonczony) << "still running " << k.ms << " ms after SIGTERM";
    EXPECT_EQ(k.status, QProcess::NormalExit);
    EXPECT_EQ(k.kod, 0);
}

QString tekstDziennikow(const vimo::testing::ProgramNaFolderze &p)
{
    const QByteArray b = p.dzienniki();
    return QString::fromStdString(
        vimo::codePageToUtf8(std::string_view(b.constData(), size_t(b.size())), vimo::CodePage::Cp1250));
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
    // each end said in the station's log, though in order
    EXPECT_EQ(tekstDziennikow(p).count(QStringLiteral("Error: [ Program zakończony sygnałem 15 (SIGTERM) ]")), 2)
        << qPrintable(tekstDziennikow(p));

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

// A fault or an abort ends the program with its reason and the stack of
// calls in the station's error log, at the start (the engine loaded, the
// station not yet known) and once the station runs its heartbeat.
TEST(ZakonczenieProgramu, AFatalSignalLeavesItsReasonAndTheStackInTheLog)
{
    struct Przypadek
    {
        int sygnal;
        const char *nazwa;
        bool stacja;
    };
    for (const Przypadek &c : {Przypadek{SIGSEGV, "SIGSEGV", false}, Przypadek{SIGABRT, "SIGABRT", true}}) {
        SCOPED_TRACE(c.nazwa);
        vimo::testing::ProgramNaFolderze p(QStringLiteral(VIMO_PROGRAM));
        ASSERT_TRUE(p.gotowy());
        ASSERT_TRUE(p.uruchom()) << qPrintable(p.blad());
        ASSERT_TRUE(p.czekajNaBaze());
        if (c.stacja) {
            zakonczonyDobrze(p.zakonczSygnalem());
            ASSERT_TRUE(p.zbudujStrukture(vimo::testing::wersjaBazyProgramu(VIMO_WERSJA)));
            ASSERT_TRUE(p.uruchom()) << qPrintable(p.blad());
            ASSERT_TRUE(p.czekajNaSerce()) << "the second start ended by itself";
        }
        const auto k = p.zakonczSygnalem(30000, c.sygnal);
        EXPECT_TRUE(k.zakonczony) << "still running " << k.ms << " ms after the signal";
        // ended by the signal itself, as it would have been
        EXPECT_EQ(k.status, QProcess::CrashExit);
        EXPECT_EQ(k.kod, c.sygnal);
        const QString log = tekstDziennikow(p);
        const qsizetype od = log.indexOf(QStringLiteral("Main/Koniec#%1, ver.").arg(QLatin1String(c.nazwa)));
        ASSERT_GE(od, 0) << qPrintable(log);
        // in the log the station's number names: none yet at the start
        QString plik;
        auto nazwy = QRegularExpression(QStringLiteral("^vimo_err_qx[0-9]+\\.log$"), QRegularExpression::MultilineOption)
                         .globalMatch(log.left(od));
        while (nazwy.hasNext())
            plik = nazwy.next().captured();
        EXPECT_TRUE(c.stacja ? plik != u"vimo_err_qx0.log" : plik == u"vimo_err_qx0.log") << qPrintable(plik);
        EXPECT_TRUE(log.mid(od).contains(QStringLiteral("\r\nError: [ Program zakończony sygnałem %1 (%2); stos wywołań:\r\n")
                                             .arg(c.sygnal)
                                             .arg(QLatin1String(c.nazwa))))
            << qPrintable(log);
        // frames as the system's tool reads them, the entry closed
        const QString stos = log.mid(od);
        EXPECT_GE(stos.count(QRegularExpression(QStringLiteral("\\(\\S*\\)\\[0x[0-9a-f]+\\]\\n"))), 3) << qPrintable(stos);
        EXPECT_TRUE(stos.endsWith(QStringLiteral(" ]\r\n") + QString(66, u'=') + QStringLiteral("\r\n"))) << qPrintable(stos);
    }
}
