// The generation engine: the builder by kind and version, the file names,
// the sales structure asked only when the period needs it, no rows of a
// book, and the user's stop through the progress callback.

#include "foldery_jpk.h"
#include "generator_jpk.h"
#include "przekazanie_jpk.h"

#include <bazy_testowe.h>
#include <globalne_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;

namespace {

// Builds an order for March 2021 alone, with m1 and m2 as the first and last month. Only the
// version varies, and any field not set here, struktura among them, keeps its default.
ZlecenieJpk marzecVat(int wersja)
{
    ZlecenieJpk z;
    z.rodzaj = QStringLiteral("VAT");
    z.rok = 2021;
    z.m1 = z.m2 = 3;
    z.wersja = wersja;
    return z;
}

// Gives each test its own temporary database, firm and output folder, so rows added through rej()
// in one test are never seen by another. The firm's id 12 is what shows up as F12 in the generated
// file names.
class GeneratorJpk : public ::testing::Test
{
protected:
    GeneratorJpk() : f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        firma.id = 12;
        firma.rodzaj = 1;
        firma.nazwa = QStringLiteral("Przykład Sp. z o.o.");
        firma.dane_listy.nip = QStringLiteral("5260250274");
        firma.id_us = 1471;
        firma.email = QStringLiteral("biuro@example.com");
    }
    // Adds one register row of type typ, dated the 10th of month mc in 2021; the new id also
    // serves as lp_rej. The kolumny and wartosci texts are spliced into the SQL as they stand, so
    // both must be comma lists of the same length, for example "netto_a, vat_a" with "100, 23".
    void rej(const char *typ, int mc, const char *kolumny, const char *wartosci)
    {
        const int id = int(f.nextId("REJ_ID_GEN"));
        f.execute(std::string("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, ") + kolumny
                      + ") VALUES (?, ?, 0, 'N', ?, ?, " + wartosci + ")",
                  {db::Value(id), db::Value(typ), db::Value(db::Date{2021, mc, 10}), db::Value(id)});
    }

    // Must stay declared before f: members are built in this order and f connects through baza.
    // Destruction runs the other way, so the connection goes before its database.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    rdanefirmy firma;
    QTemporaryDir kat;
};

TEST_F(GeneratorJpk, NamesOfTheFilesOfARun)
{
    EXPECT_EQ(nazwaJpk(QStringLiteral("PKPIR"), 12, QStringLiteral("1"), QDate(2019, 3, 1), QDate(2019, 6, 30)),
              QStringLiteral("JPK_PKPiR_F12K1_20190301_20190630.XML"));
    // An empty book id leaves out the K part after F12, and version 22 adds _v22 at the end.
    EXPECT_EQ(nazwaJpk(QStringLiteral("VAT"), 12, QString(), QDate(2021, 3, 1), QDate(2021, 3, 31), QStringLiteral("77"), 22),
              QStringLiteral("JPK_VAT_F12_20210301_20210331_77_v22.XML"));
    // For EWP the book is marked E instead of K, and the version passed, 2, leaves no trace in the
    // name.
    EXPECT_EQ(nazwaJpk(QStringLiteral("EWP"), 3, QStringLiteral("2"), QDate(2021, 1, 1), QDate(2021, 1, 31), QStringLiteral("5"), 2),
              QStringLiteral("JPK_EWP_F3E2_20210101_20210131_5.XML"));
}

TEST_F(GeneratorJpk, VatAsksTheStructureOnlyWhenThePeriodNeedsIt)
{
    rej("S", 3, "netto_a, vat_a", "100, 23");
    // Counts the calls of the structure hook, so the test can tell a build that asked from one
    // that didn't.
    int pytania = 0;
    HakiGeneratora h;
    h.struktura = [&](Money) { ++pytania; return 80; };
    ZlecenieJpk z = marzecVat(3);
    const auto a = generujJpk(f, firma, z, kat.path() + QStringLiteral("/JPK_temp_1"), h);
    ASSERT_TRUE(a.ok()) << a.blad().toStdString();
    EXPECT_EQ(pytania, 0);
    EXPECT_EQ(a->wersja, 3);
    EXPECT_TRUE(a->xml.contains(QStringLiteral("JPK_VAT (3)")));
    EXPECT_TRUE(a->plikxml.endsWith(QStringLiteral("/JPK_VAT_F12_20210301_20210331.XML")));
    EXPECT_TRUE(QFile::exists(a->plikxmltemp));
    // The temporary name carries the version even though the final name checked above has no _v3.
    EXPECT_TRUE(a->plikxmltemp.endsWith(QStringLiteral("_v3.XML")));

    // A purchase row with odl_vat 2 is what makes the proportion necessary: the same order that
    // asked nothing with the sale alone now raises the count from 0 to 1.
    rej("K", 3, "odl_vat, netto_a, vat_a, vat_koszt", "2, 100, 23, 23");
    const auto b = generujJpk(f, firma, z, kat.path() + QStringLiteral("/JPK_temp_1"), h);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(pytania, 1);
    // cancelled: nothing generated
    h.struktura = [](Money) { return -1; };
    // A cancelled question is still ok(), so callers have to look for wersja -1 before using the
    // result.
    const auto c = generujJpk(f, firma, z, kat.path() + QStringLiteral("/JPK_temp_1"), h);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->wersja, -1);
    EXPECT_TRUE(c->xml.isEmpty());

    // the records part of JPK_V7 without a question when the proportion is given
    ZlecenieJpk v7 = marzecVat(22);
    // The hook still returns -1 and the purchase row is still there, so a question would cancel
    // the build and leave no Ewidencja in the XML.
    v7.struktura = 100;
    const auto d = generujJpk(f, firma, v7, kat.path() + QStringLiteral("/JPK_temp_1"), h);
    ASSERT_TRUE(d.ok()) << d.blad().toStdString();
    EXPECT_TRUE(d->xml.contains(QStringLiteral("<Ewidencja>")));
}

TEST_F(GeneratorJpk, ABookWithoutRowsAndAStoppedBuild)
{
    const int ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    ZlecenieJpk z{.rodzaj = QStringLiteral("PKPIR"), .rok = 2021, .m1 = 3, .m2 = 6, .id_ks = QString::number(ks)};
    // Nothing was added for March to June, and that is reported as success with brakZapisow set,
    // not as an error.
    const auto a = generujJpk(f, firma, z, kat.path() + QStringLiteral("/t"));
    ASSERT_TRUE(a.ok()) << a.blad().toStdString();
    EXPECT_TRUE(a->brakZapisow);
    EXPECT_TRUE(a->xml.isEmpty());

    rej("S", 3, "netto_a, vat_a", "100, 23");
    HakiGeneratora h;
    int pokazane = 0;
    h.postep.pokaz = [&](int, const QString &) { ++pokazane; };
    // Asks to stop at the very first check. Unlike a cancelled structure question, this ends in an
    // error with a message.
    h.postep.przerwac = [] { return true; };
    const auto b = generujJpk(f, firma, marzecVat(3), kat.path() + "/t", h);
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(b.blad(), QStringLiteral("Przerwano tworzenie pliku JPK"));
    EXPECT_GT(pokazane, 0);
}

TEST(PodsumowanieGeneratoraJpk, PeriodTaxesAndTheirDifference)
{
    // Output tax 100 less input tax 150 is shown as 50,00 without a sign; the colour tells the
    // direction. Dates covering a whole month shorten to "Za: 2021-03".
    const PodsumowanieJpk a = podsumowanieGeneratora(QStringLiteral(
        "<DataOd>2021-03-01</DataOd><DataDo>2021-03-31</DataDo><PodatekNalezny>100</PodatekNalezny>"
        "<PodatekNaliczony>150.00</PodatekNaliczony>"));
    EXPECT_EQ(a.za, QStringLiteral("Za: 2021-03"));
    EXPECT_EQ(a.sprzedaz, QStringLiteral("Sprzedaż: 100,00"));
    EXPECT_EQ(a.zakup, QStringLiteral("Zakupy: 150,00"));
    EXPECT_EQ(a.vat, QStringLiteral("50,00"));
    EXPECT_EQ(a.kolor, PodsumowanieJpk::Kolor::zielony);
    // Starting on the 5th, the period is no longer a full month, so both dates are written out.
    // Here 10 exceeds 1, which turns the colour to bordowy.
    const PodsumowanieJpk b = podsumowanieGeneratora(QStringLiteral(
        "<DataOd>2021-03-05</DataOd><DataDo>2021-03-31</DataDo><PodatekNalezny>10</PodatekNalezny>"
        "<PodatekNaliczony>1</PodatekNaliczony>"));
    EXPECT_EQ(b.za, QStringLiteral("Od: 2021-03-05\nDo: 2021-03-31"));
    EXPECT_EQ(b.kolor, PodsumowanieJpk::Kolor::bordowy);
    EXPECT_TRUE(podsumowanieGeneratora(QStringLiteral("<JPK/>")).vat.isEmpty());
}

TEST(PozycjaKsiegiJpk, TheIdKeepsItsPlaceAfterTheName)
{
    const QString zwykla = pozycjaKsiegi(raktywna_ksiega{7, 1, QStringLiteral("Księga główna")});
    // The name is padded to 100 characters and the one-digit id 7 follows, hence 101.
    EXPECT_EQ(zwykla.size(), 101);
    EXPECT_TRUE(zwykla.startsWith(QStringLiteral("Księga główna ")));
    // a name longer than its place is cut so the id stays readable
    const QString dluga = pozycjaKsiegi(raktywna_ksiega{12345, 1, QString(120, u'x')});
    EXPECT_EQ(dluga, QString(100, u'x') + QStringLiteral("12345"));
    // Reading back depends on position: the id is whatever starts at character 100. An empty text,
    // one too short to reach that place, or one with letters there gives -1.
    const struct
    {
        QString pozycja;
        int id;
    } przypadki[] = {
        {zwykla, 7},
        {dluga, 12345},
        {QString(), -1},
        {QStringLiteral("Księga bez numeru"), -1},
        {QString(100, u' ') + QStringLiteral("abc"), -1},
    };
    for (const auto &p : przypadki)
        EXPECT_EQ(ksiegaZPozycji(p.pozycja), p.id) << p.pozycja.toStdString();
}

} // namespace

// Links planted in a JPK working folder at each name the hand-off and the
// older sender's request write, pointing at nothing: each file is written
// in the link's place, none made at the target, the owner's alone.
TEST(FolderRoboczyJpk, LinksPlantedAtTheHandOffsFilesAreReplacedNeverWrittenThrough)
{
    QTemporaryDir tmp;
    // Under umask 022 a file created with ordinary permissions would be readable by others, so the
    // 0600 expected below can't come from a strict umask. The mask belongs to the whole process,
    // so the old one is put back at the end.
    const mode_t umaskDotad = ::umask(022);
    for (const bool stary : {false, true}) {
        SCOPED_TRACE(stary ? "the older sender's request" : "posto's hand-off");
        const QString folder = tmp.filePath(stary ? QStringLiteral("stary") : QStringLiteral("eJPKv2/firma12/JPK_VAT_2024-03_0"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QStringList nazwy = stary ? QStringList{QStringLiteral("dokument.ini")}
                                        : QStringList{QStringLiteral("posto.ini"), QStringLiteral("dokument.ini")};
        // Each link gets its own missing target, such as brak00 and brak01 in the first pass and
        // brak10 in the second, so a file made through a link can be traced to it.
        for (int i = 0; i < nazwy.size(); ++i)
            ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("brak%1%2").arg(stary).arg(i)), folder + u'/' + nazwy[i]));
        if (stary) {
            EXPECT_TRUE(bool(zadanieStaregoNadawcy(folder, QStringLiteral("JPK.xml"), QStringLiteral("VAT"))));
        } else {
            EXPECT_TRUE(bool(nowaTransmisja(folder)));
            EXPECT_TRUE(bool(zapiszZadanie(folder, QStringLiteral("VAT"))));
        }
        for (int i = 0; i < nazwy.size(); ++i) {
            SCOPED_TRACE(nazwy[i].toStdString());
            EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("brak%1%2").arg(stary).arg(i))));
            const QString plik = folder + u'/' + nazwy[i];
            // Checked separately because stat() below follows links and would describe the target
            // instead.
            EXPECT_FALSE(QFileInfo(plik).isSymLink());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(plik).constData(), &st), 0);
            // The 07777 mask keeps the setuid, setgid and sticky bits in the comparison, so they
            // must be clear too.
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
    }
    ::umask(umaskDotad);
}
