#include "migracja.h"
#include "potok.h"

#include <globalne_testowe.h>
#include <stare_dane.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/testing/dbtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include "teksty_testowe.h"

using vimo::migracja::Migracja;
using vimo::migracja::OpcjeMigracji;
using vimo::migracja::WynikMigracji;
using vimo::migracja::folderStarejFirmy;
using vimo::migracja::utnijUtf8;
using vimo::migracja::testy::StareDane;

using namespace vimo;
namespace vdb = vimo::db;

namespace {

struct CicheOkna : Okna
{
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// A main database, one new firm opened in it (its tables and default rows
// made as the program makes them), and an old version's folder beside.
// The structure passes over both databases and the firm's first opening
// run once per suite (about two seconds of the engine's time each under
// load); every test starts from its own copy of the two files and opens
// the firm in it again.
class MigracjaTest : public vdb::testing::DatabaseTest
{
protected:
    struct Wzor
    {
        QTemporaryDir dom;
        vdb::testing::TempDatabase glowna;
        int idFirmy = 0;
        std::string blad;
    };

    static std::unique_ptr<Wzor> s_wzor;

    static void TearDownTestSuite() { s_wzor.reset(); }

    // The main database after the start-up's structure check, a new firm
    // added to it, and the firm's database after its first opening (the
    // structure pass, the seed rows, the version key in the main database).
    static std::unique_ptr<Wzor> zbudujWzor()
    {
        auto w = std::make_unique<Wzor>();
        if (!w->dom.isValid()) {
            w->blad = "no temporary folder";
            return w;
        }
        ::setenv("VIMO_HOME", w->dom.path().toLocal8Bit().constData(), 1);
        {
            vdb::Connection upgrade = w->glowna.connect("NONE");
            if (!sprawdzStrukture(upgrade, tabeleBazyGlownej(), w->glowna.filePath("upgrade.log"))) {
                w->blad = "the structure check of the main database failed";
                return w;
            }
        }
        vdb::Connection c = w->glowna.connect();
        vimo::testing::ustawGlobalneLogowania(w->glowna);
        okres = rokres{2024, 5};
        CicheOkna ciche;
        Tdm d;
        d.lock_interval = 10;
        d.FBCONNm = &c;
        d.ustawOkna(&ciche);
        const refekt r = Tdm::dodaj_firme(c, QString(), QString(), 1, q("ADM"));
        if (!r.ok) {
            w->blad = "adding the firm failed: " + r.text.toStdString();
            return w;
        }
        w->idFirmy = r.id;
        d.firma.id = r.id;
        const refekt o = d.podlacz_baze_firmy(nullptr);
        if (!o.ok)
            w->blad = "opening the new firm failed: " + o.text.toStdString();
        d.zamknij_firme();
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
        return w;
    }

    void SetUp() override
    {
        ASSERT_TRUE(katalog.isValid());
        if (!s_wzor)
            s_wzor = zbudujWzor();
        ASSERT_TRUE(s_wzor->blad.empty()) << s_wzor->blad;
        ::setenv("VIMO_HOME", katalog.path().toLocal8Bit().constData(), 1);
        poprzedniFolder = QDir::currentPath();
        QDir::setCurrent(katalog.path());
        idFirmy = s_wzor->idFirmy;
        {
            namespace fs = std::filesystem;
            const std::string plikFirmy =
                Tdm::sciezka_bazy_firmy(QString::fromStdString(s_wzor->glowna.path()), idFirmy).toStdString();
            conn.close();
            fs::copy_file(s_wzor->glowna.path(), db.path(), fs::copy_options::overwrite_existing);
            fs::copy_file(plikFirmy,
                          Tdm::sciezka_bazy_firmy(QString::fromStdString(db.path()), idFirmy).toStdString());
            conn.open();
        }
        vimo::testing::ustawGlobalneLogowania(db);
        okres = rokres{2024, 5};
        dm.lock_interval = 10;
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
        dm.firma.id = idFirmy;
        const refekt o = dm.podlacz_baze_firmy(nullptr);
        ASSERT_TRUE(o.ok) << o.text.toStdString();
        stare.user.jezyk(0x64);
    }

    void TearDown() override
    {
        QDir::setCurrent(poprzedniFolder);
        ::unsetenv("VIMO_HOME");
    }

    vdb::Connection &f() { return *dm.FBCONNf; }
    int ile(const std::string &sql) { return f().queryValue(sql).toInt(); }
    std::string folderFirmy() const { return stare.folderFirmy(); }

    // A check and a run with the given boxes.
    WynikMigracji migruj(const OpcjeMigracji &o, int rok = 2024)
    {
        Migracja m(dm, rok);
        if (!m.sprawdz(QString::fromStdString(folderFirmy()))) {
            ADD_FAILURE() << "check failed: " << m.log().join(u'|').toStdString();
            return WynikMigracji::Blad;
        }
        const WynikMigracji w = m.migruj(o);
        log = m.log();
        return w;
    }

    static OpcjeMigracji wszystko()
    {
        OpcjeMigracji o;
        o.firma = o.wspolnicy = o.kontrahenci = o.ksiega = o.st = o.wyposazenie = true;
        return o;
    }

    // A firm with a little of everything.
    void typowaFirma()
    {
        stare.wsp.dodaj({{"LP", "1"}, {"IMIE1", "Jan"}, {"NAZWISKO", "Kowalski"}, {"UDZIAL", "50.000"},
                         {"DATA", "19750312"}, {"LOGICZNA1", "T"}});
        stare.wsp.dodaj({{"LP", "2"}, {"IMIE1", "Anna"}, {"NAZWISKO", "Nowak"}, {"UDZIAL", "49.000"}});
        stare.kont.dodaj({{"NAZWA", std::string(60, 'K')}, {"NIP", "5260001246"}});
        stare.kont.dodaj({{"NAZWA", "Skasowany"}}, true);
        stare.kont.dodaj({{"NAZWA", "Żabka sp. z o.o."}, {"ADRES", "Łódź, Piotrkowska 1"}});
        stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
        stare.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
        stare.qx0.dodaj(StareDane::zapis(1, 2, "20240105", 0, ""));
        auto tylkoRej = StareDane::zapis(1, 0, "", 1, "");
        tylkoRej["QX"] = "0";
        stare.qx0.dodaj(tylkoRej);
        stare.rkv.dodaj({{"REJESTR", "1"}, {"DATA2X", "20240215"}, {"DOWOD", "FV 12/2015"}, {"UWAGI", "korekta"},
                         {"UWAGI_VAT", "z 12.03.2015 T=26.03.2015"}, {"S22", "-10.00"}, {"V22", "-2.30"}});
        stare.st.dodaj({{"NAZWA", "Samochód"}, {"DATA_N", "20200101"}, {"WSP", "1.5"}, {"REZ2", "7"},
                        {"W_POCZ", "50000.00"}, {"KWOTA_01", "1000.00"}});
        stare.wypo.dodaj({{"NAZWA", "Biurko"}, {"CENA", "450.00"}, {"DATA_NAB", "20210505"}});
        stare.zapisz();
    }

    int liczbaWierszy()
    {
        return ile("SELECT COUNT(*) FROM wspolnicy") + ile("SELECT COUNT(*) FROM kontrahenci") +
               ile("SELECT COUNT(*) FROM ksiegi") + ile("SELECT COUNT(*) FROM kpr") + ile("SELECT COUNT(*) FROM rej") +
               ile("SELECT COUNT(*) FROM sr_trw") + ile("SELECT COUNT(*) FROM wyposaz") +
               ile("SELECT COUNT(*) FROM wsp_pit");
    }

    QString plikLogu() const { return katalog.filePath(q("Migr.7.log")); }

    QTemporaryDir katalog;
    QString poprzedniFolder;
    CicheOkna okna;
    StareDane stare{katalog.path().toStdString() + "/VIMO-QX", 7, 2024};
    QStringList log;
    int idFirmy = 0;
    // Last, so that it closes the firm's connection before anything it uses goes.
    Tdm dm;
};

std::unique_ptr<MigracjaTest::Wzor> MigracjaTest::s_wzor;

} // namespace

TEST(MigracjaDaty, NoteDatesAndDateOfBirth)
{
    EXPECT_EQ(Migracja::data_zdnia(q("z 12.03.2015 T=26.03.2015")), TDate::fromYmd(2015, 3, 12));
    EXPECT_EQ(Migracja::data_terminu(q("z 12.03.2015 T=26.03.2015")), TDate::fromYmd(2015, 3, 26));
    EXPECT_TRUE(Migracja::data_zdnia(QString()).isEmpty());
    EXPECT_TRUE(Migracja::data_terminu(q("bez terminu")).isEmpty());
    EXPECT_EQ(Migracja::data_urodzenia(q("Jan Kowalski 1975-03-12")), TDate::fromYmd(1975, 3, 12));
    EXPECT_EQ(Migracja::data_urodzenia(q("Jan Kowalski ur. 12.03.1975")), TDate::fromYmd(1975, 3, 12));
    EXPECT_TRUE(Migracja::data_urodzenia(q("Jan Kowalski")).isEmpty());
    EXPECT_EQ(Migracja::kluczRoku(2024, 3), 2024000003);
}

TEST_F(MigracjaTest, CheckOfTheFolderName)
{
    stare.zapisz();
    const std::string glowny = stare.folderGlowny();
    std::filesystem::create_directories(glowny + "/FIRMA");
    struct Przypadek { std::string folder; const char *blad; };
    const Przypadek przypadki[] = {
        {glowny, "Nieprawidłowa nazwa foldera (musi zawierać \"FIRMAnn\")"},
        {glowny + "/FIRMA", "Błąd numeru firmy"},
        {glowny + "/FIRMA09", "Podany folder nie istnieje"},
    };
    for (const auto &c : przypadki) {
        Migracja m(dm, 2024);
        EXPECT_FALSE(m.sprawdz(QString::fromStdString(c.folder)));
        EXPECT_FALSE(m.migracja_mozliwa);
        ASSERT_FALSE(m.log().isEmpty());
        EXPECT_EQ(m.log().last(), q(c.blad)) << c.folder;
    }
    std::filesystem::remove(folderFirmy() + "/QX0_2024.DBF");
    Migracja m(dm, 2024);
    EXPECT_FALSE(m.sprawdz(QString::fromStdString(folderFirmy())));
    EXPECT_EQ(m.log().last(), q("Podany folder nie zawiera danych dot. 2024r."));
}

TEST_F(MigracjaTest, CheckReadsTheOldFirmAndProposesTheBoxes)
{
    stare.frm.dodaj({{"ID", "8"}, {"NAZWA", "Inna"}});
    stare.zapisz();
    Migracja m(dm, 2024);
    migracja::PropozycjaMigracji p;
    ASSERT_TRUE(m.sprawdz(QString::fromStdString(folderFirmy()) + q("  "), &p)) << m.log().join(u'|').toStdString();
    EXPECT_EQ(m.nrf, 7);
    EXPECT_EQ(m.main_folder, QString::fromStdString(stare.folderGlowny()));
    EXPECT_EQ(m.nazwa_frm, q("Stara firma"));
    EXPECT_EQ(m.nip, q("1234563218"));
    EXPECT_FALSE(m.rycz);
    EXPECT_TRUE(m.log().contains(q("Miasto: Łódź")));
    EXPECT_EQ(m.log().last(), q("."));
    // A new firm: everything is proposed but the lump-sum register.
    EXPECT_TRUE(p.zaznaczone.ksiega);
    EXPECT_FALSE(p.ryczaltDostepny);
    EXPECT_FALSE(p.zaznaczone.ryczalt);
    EXPECT_TRUE(p.zaznaczone.firma && p.zaznaczone.wspolnicy && p.zaznaczone.kontrahenci && p.zaznaczone.st &&
                p.zaznaczone.wyposazenie);
}

TEST_F(MigracjaTest, FullRunWritesEveryTableAndASecondRunAddsNoRows)
{
    typowaFirma();
    ASSERT_EQ(migruj(wszystko()), WynikMigracji::Ostrzezenia) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(q(" - Suma udziałów wspólników różna od 100%")));
    EXPECT_TRUE(log.contains(q("Księga przych.-rozch. i rej. - OK")));
    EXPECT_EQ(log.last(), q("============= KONIEC ============="));
    EXPECT_TRUE(QFile::exists(plikLogu()));

    // Firm data and the firm list.
    auto fr = f().query("SELECT nazwa, data_ur, osf, lp_migr FROM firma");
    EXPECT_EQ(fr.at(0, "nazwa").toTrimmed(), "Jan Kowalski 1975-03-12");
    EXPECT_EQ(fr.at(0, "data_ur").toDate().toIsoString(), "1975-03-12");
    EXPECT_EQ(fr.at(0, "osf").toTrimmed(), "T");
    EXPECT_EQ(conn.queryValue("SELECT numer FROM firmy_qx WHERE id=:x", {{"x", idFirmy}}).toInt(), 7);
    EXPECT_EQ(conn.queryValue("SELECT nip FROM firmy_qx WHERE id=:x", {{"x", idFirmy}}).toTrimmed(), "1234563218");
    EXPECT_EQ(conn.queryValue("SELECT nazwa FROM firmy_qx WHERE id=:x", {{"x", idFirmy}}).toTrimmed(), "Jan Kowalski");

    // Partners: the placeholder went, the PIT settings follow the old flags.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM wspolnicy"), 2);
    EXPECT_EQ(f().queryValue("SELECT p.typ FROM wsp_pit p JOIN wspolnicy w ON w.id=p.id_wsp WHERE w.lp_migr=1")
                  .toTrimmed(), "N");
    // The placeholder's PIT settings went with it: each row is a partner's.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM wsp_pit WHERE id_wsp NOT IN (SELECT id FROM wspolnicy)"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM wsp_pit"), 2);

    // Contractors: the deleted record is not migrated; the key is the physical number.
    auto k = f().query("SELECT logo, nazwa, lp_migr FROM kontrahenci ORDER BY lp_migr");
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k.at(0, "logo").toTrimmed(), std::string(20, 'K'));
    EXPECT_EQ(k.at(0, "nazwa").toTrimmed(), std::string(50, 'K'));
    EXPECT_EQ(k.rows[1][2].toInt(), 3);

    // Books: the default book of the new firm held nothing and went.
    auto ks = f().query("SELECT nazwa FROM ksiegi");
    ASSERT_EQ(ks.size(), 1u);
    EXPECT_EQ(ks.at(0, "nazwa").toTrimmed(), "KPiR główna");

    // Entries numbered in date order; register rows linked and numbered.
    auto kpr = f().query("SELECT lp_kpr, dowod, zakup FROM kpr ORDER BY data_kpr");
    ASSERT_EQ(kpr.size(), 2u);
    EXPECT_EQ(kpr.at(0, "lp_kpr").toInt(), 1);
    EXPECT_EQ(kpr.at(0, "dowod").toTrimmed(), "FV 2");
    EXPECT_EQ(kpr.at(1, "lp_kpr").toInt(), 2);
    EXPECT_EQ(kpr.at(1, "zakup").toMoney(), Money::fromUnits(100));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej r JOIN kpr k ON k.id=r.id_wkpr WHERE r.typ_rej='Z' AND r.war_rej=0"
                  " AND r.lp_rej=1 AND r.netto_a=100 AND r.vat_a=23 AND r.wart_br=123"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='S' AND war_rej=4 AND data_rej IS NULL AND id_wkpr=0"
                  " AND lp_rej=0"), 1);

    // The correction.
    auto kor = f().query("SELECT dowod, zd_zdnia, zd_term, lp_rej, netto_a FROM rej WHERE war_rej=2");
    ASSERT_EQ(kor.size(), 1u);
    EXPECT_EQ(kor.at(0, "dowod").toTrimmed(), "FV 12/2015 korekta");
    EXPECT_EQ(kor.at(0, "zd_zdnia").toDate().toIsoString(), "2015-03-12");
    EXPECT_EQ(kor.at(0, "zd_term").toDate().toIsoString(), "2015-03-26");
    EXPECT_EQ(kor.at(0, "lp_rej").toInt(), 1);
    EXPECT_EQ(kor.at(0, "netto_a").toMoney(), Money::fromUnits(-10));

    // Fixed assets and equipment.
    auto st = f().query("SELECT rok, wsp, nr_klas, data_wycof, mc1 FROM sr_trw");
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st.at(0, "rok").toInt(), 2024);
    EXPECT_EQ(st.at(0, "wsp").toMoney(), Money::fromRaw(15000));
    EXPECT_EQ(st.at(0, "nr_klas").toInt(), 7);
    EXPECT_TRUE(st.at(0, "data_wycof").isNull());
    EXPECT_EQ(st.at(0, "mc1").toMoney(), Money::fromUnits(1000));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM wyposaz WHERE nr=0 AND cena=450 AND lp_migr=1 AND kto='Migr.'"), 1);
    // Every written row carries the run's server time.
    for (const char *t : {"kpr", "rej", "kontrahenci", "wspolnicy", "sr_trw", "wyposaz"})
        EXPECT_EQ(ile(std::string("SELECT COUNT(*) FROM ") + t + " WHERE kiedy IS NULL OR kiedy<DATEADD(-1 DAY TO CURRENT_TIMESTAMP)"
                      " OR kto<>'Migr.'"), 0) << t;

    const int przed = liczbaWierszy();
    const int idKsiegi = f().queryValue("SELECT id FROM ksiegi").toInt();
    ASSERT_EQ(migruj(wszystko()), WynikMigracji::Ostrzezenia) << log.join(u'\n').toStdString();
    EXPECT_EQ(liczbaWierszy(), przed);
    EXPECT_EQ(f().queryValue("SELECT id FROM ksiegi").toInt(), idKsiegi);
}

TEST_F(MigracjaTest, ErrorInTheEquipmentStepRollsBackEverythingAndIsLogged)
{
    typowaFirma();
    // An equipment table without its price field.
    dbf::testing::PisarzDbf wypo({{"NAZWA", 'C', 50}, {"DATA_NAB", 'D', 8}});
    wypo.dodaj({{"NAZWA", "Krzesło"}});
    wypo.zapisz(folderFirmy() + "/KPR_WYPO.DBF");
    const int przed = liczbaWierszy();
    ASSERT_EQ(migruj(wszystko()), WynikMigracji::Blad);
    EXPECT_EQ(liczbaWierszy(), przed);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM firma WHERE lp_migr=1"), 0);
    QFile plik(plikLogu());
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    const QString tresc = QString::fromUtf8(plik.readAll());
    EXPECT_TRUE(tresc.contains(q("_______ BŁĄD: _______"))) << tresc.toStdString();
    EXPECT_TRUE(tresc.contains(q("brak pola nr_fakt:dbf Księga.3"))) << tresc.toStdString();
}

// The old file is read ahead of the writing: a row the database refuses
// stops the run at that record (named in the log) while the reading is far
// ahead, and nothing stays written.
TEST_F(MigracjaTest, ARowTheDatabaseRefusesStopsTheRunAtItsRecord)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    for (int lp = 1; lp <= 3000; ++lp) {
        auto z = StareDane::zapis(1, lp, "20240110", 2, "20240110");
        if (lp == 7)
            z["DOWOD"] = "FV 3";
        stare.qx0.dodaj(z);
    }
    stare.zapisz();
    f().execute("CREATE UNIQUE INDEX test_jeden_dowod ON kpr (dowod)");
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_EQ(migruj(o), WynikMigracji::Blad);
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log.at(log.size() - 2).endsWith(q(" Księga.7"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);
}

// The pipeline between the reading and the writing: every item in order,
// then what the making threw; a taker that stops early (here after a few
// items, the making blocked far ahead) ends the making without waiting for
// it to finish.
TEST(MigracjaPotok, ItemsInOrderThenTheFailureAndAnEarlyStopEndsTheMaking)
{
    using vimo::migracja::migracja_p::Potok;
    Potok<int> p([](const auto &oddaj) {
        for (int i = 0; i < 5000; ++i)
            oddaj(int(i));
        throw std::runtime_error("rekord 5000");
    });
    int v = -1, n = 0;
    try {
        while (p.nastepny(v))
            ASSERT_EQ(v, n++);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "rekord 5000");
    }
    EXPECT_EQ(n, 5000);

    std::atomic<int> zrobione{0};
    {
        Potok<int> q([&](const auto &oddaj) {
            for (int i = 0; i < 1000000; ++i, ++zrobione)
                oddaj(int(i));
        });
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(q.nastepny(v));
    }
    EXPECT_LT(zrobione.load(), 1000000);
}

TEST_F(MigracjaTest, DamagedYearlyFileMigratesNothing)
{
    typowaFirma();
    const std::string plik = folderFirmy() + "/QX0_2024.DBF";
    for (int wariant = 0; wariant < 2; ++wariant) {
        if (wariant == 0)
            stare.qx0.zapisz(plik, 10u); // the header claims more records than the file holds
        else
            stare.qx0.zapisz(plik, std::nullopt, 30); // cut short
        const int przed = liczbaWierszy();
        ASSERT_EQ(migruj(wszystko()), WynikMigracji::Blad) << wariant;
        EXPECT_EQ(liczbaWierszy(), przed) << wariant;
        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(log.at(log.size() - 2).contains(QString::fromStdString(plik))) << log.join(u'\n').toStdString();
    }
}

// A table whose header length is one byte off either way would come in
// shifted (texts without their first letter, deleted records back): the run
// stops naming the file and writes nothing.
TEST_F(MigracjaTest, AHeaderLengthOffByOneMigratesNothing)
{
    typowaFirma();
    const std::string plik = folderFirmy() + "/KPR_KONT.DBF";
    for (const int przesuniecie : {+1, -1}) {
        stare.kont.zapisz(plik);
        {
            std::fstream f(plik, std::ios::in | std::ios::out | std::ios::binary);
            unsigned char h[2];
            f.seekg(8);
            f.read(reinterpret_cast<char *>(h), 2);
            const int dlugosc = h[0] | (h[1] << 8);
            f.seekp(8);
            f.put(char((dlugosc + przesuniecie) & 0xFF)).put(char((dlugosc + przesuniecie) >> 8));
        }
        const int przed = liczbaWierszy();
        ASSERT_EQ(migruj(wszystko()), WynikMigracji::Blad) << przesuniecie;
        EXPECT_EQ(liczbaWierszy(), przed) << przesuniecie;
        EXPECT_EQ(ile("SELECT COUNT(*) FROM firma WHERE lp_migr=1"), 0);
        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(log.at(log.size() - 2).contains(QString::fromStdString(plik))) << log.join(u'\n').toStdString();
    }
}

// A missing table is named with the folder it was looked for in.
// A step whose table the old folder lacks is not proposed; ticked all the
// same, it is skipped with its table named, and the other steps run.
TEST_F(MigracjaTest, AMissingTableIsNamedAndItsStepSkipped)
{
    typowaFirma();
    std::filesystem::remove(folderFirmy() + "/KPR_KONT.DBF");
    Migracja m(dm, 2024);
    migracja::PropozycjaMigracji p;
    ASSERT_TRUE(m.sprawdz(QString::fromStdString(folderFirmy()), &p));
    EXPECT_FALSE(p.zaznaczone.kontrahenci);
    EXPECT_TRUE(p.zaznaczone.wspolnicy && p.zaznaczone.ksiega);
    ASSERT_EQ(migruj(wszystko()), WynikMigracji::Ostrzezenia) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(q("Lista kontrahentów - pomijam (brak pliku KPR_KONT.DBF)"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kontrahenci"), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 2);
}

// A user table that cannot be read fails the check with its reason.
TEST_F(MigracjaTest, ADamagedUserTableIsTheChecksMessage)
{
    typowaFirma();
    {
        std::ofstream zly(folderFirmy() + "/USER.DBF", std::ios::binary | std::ios::trunc);
        zly << "\x03\x7c\x05";
    }
    Migracja m(dm, 2024);
    migracja::PropozycjaMigracji p;
    bool ok = true;
    EXPECT_NO_THROW(ok = m.sprawdz(QString::fromStdString(folderFirmy()), &p));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(m.migracja_mozliwa);
    ASSERT_FALSE(m.log().isEmpty());
    EXPECT_TRUE(m.log().last().startsWith(q("Nie można odczytać danych użytkownika (USER.DBF): "))) << m.log().join(u'|').toStdString();
    EXPECT_FALSE(m.log().contains(q("Dane firmy:")));
}

// The old installations wrote the firm's folder with and without the
// leading zero.
TEST_F(MigracjaTest, TheProposedFolderIsTheOneThatExists)
{
    stare.zapisz();
    const QString glowny = QString::fromStdString(stare.folderGlowny());
    EXPECT_EQ(folderStarejFirmy(glowny, 7), QString::fromStdString(folderFirmy()));
    EXPECT_TRUE(folderFirmy().ends_with("/FIRMA07"));
    EXPECT_EQ(folderStarejFirmy(glowny, 12), glowny + q("/FIRMA12"));
    ASSERT_TRUE(QDir(glowny).mkdir(q("Firma3")));
    EXPECT_EQ(folderStarejFirmy(glowny, 3), glowny + q("/Firma3"));
    EXPECT_EQ(folderStarejFirmy(q("C:\\VIMO\\VIMO-QX"), 7), q("C:\\VIMO\\VIMO-QX\\FIRMA7"));
}

TEST_F(MigracjaTest, AnotherYearNeverOverwritesTheRowsOfTheYearBefore)
{
    typowaFirma();
    ASSERT_NE(migruj(wszystko()), WynikMigracji::Blad);
    const int kpr2024 = ile("SELECT COUNT(*) FROM kpr");
    const int rej2024 = ile("SELECT COUNT(*) FROM rej");

    // The next year's file holds records with the same physical numbers; the
    // undated correction must not come twice.
    StareDane nastepny(stare.folderGlowny(), 7, 2025);
    nastepny.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    nastepny.qx0.dodaj(StareDane::zapis(1, 1, "20250110", 2, "20250110"));
    nastepny.qx0.dodaj(StareDane::zapis(1, 2, "20250105", 0, ""));
    auto tylkoRej = StareDane::zapis(1, 0, "", 1, "");
    tylkoRej["QX"] = "0";
    nastepny.qx0.dodaj(tylkoRej);
    nastepny.qx0.zapisz(folderFirmy() + "/QX0_2025.DBF");
    stare.rkv.dodaj({{"REJESTR", "2"}, {"DATA2X", ""}, {"DOWOD", "KOR bez daty"}});
    stare.rkv.dodaj({{"REJESTR", "2"}, {"DATA2X", "20250301"}, {"DOWOD", "KOR 2025"}});
    stare.rkv.zapisz(folderFirmy() + "/KPR_RKV.DBF");

    OpcjeMigracji o;
    o.ksiega = true;
    okres = rokres{2025, 5};
    ASSERT_NE(migruj(o, 2025), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 2 * kpr2024);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE EXTRACT(YEAR FROM data_kpr)=2024"), kpr2024);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=4"), 2) << "the waiting row of each year";
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=2 AND dowod='FV 12/2015 korekta'"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=2 AND dowod='KOR 2025'"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=2 AND dowod='KOR bez daty'"), 1);
    const int rej2025 = ile("SELECT COUNT(*) FROM rej");
    EXPECT_EQ(rej2025, rej2024 + 2 + 2) << [&] {
        std::string t;
        for (const auto &r : f().query("SELECT typ_rej, war_rej, lp_migr, dowod FROM rej").rows)
            t += r[0].toString() + " " + r[1].toString() + " " + r[2].toString() + " " + r[3].toString() + "\n";
        return t;
    }();

    // Back to 2024: the undated correction is found again, not doubled.
    okres = rokres{2024, 5};
    ASSERT_NE(migruj(o, 2024), WynikMigracji::Blad);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), rej2025);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=2 AND dowod='KOR 2025'"), 1);
}

// Old texts are cut and trimmed on their UTF-8 bytes: the result is the one
// QString's left() and trimmed() give, white space of the old code page
// (the no-break space) included; what that way cannot count is left to it.
TEST(MigracjaTeksty, CutAndTrimmedAsQStringGivesThem)
{
    const struct
    {
        const char *tekst;
        int n;
    } przypadki[] = {
        {"", 5},
        {"     ", 3},
        {"  FV 12/2024  ", 30},
        {"  FV 12/2024  ", 4},
        {"Żółć gęślą jaźń", 4},
        {"Łódź, Piotrkowska", 5},
        {"\xc2\xa0Łódź\xc2\xa0", 30},
        {"\t\r\nabc \x0b\x0c", 30},
        {"ab\xe2\x80\x83", 30},   // an em space (three bytes) at the end
        {"\xe2\x82\xac 100", 1}, // the euro sign alone
        {"abc", 0},
        {"abcdef", -1},
        {"a\x1f", 5},             // a control character is no white space
    };
    for (const auto &p : przypadki) {
        const QString q = QString::fromUtf8(p.tekst);
        const auto przyciety = utnijUtf8(p.tekst, p.n, true);
        const auto uciety = utnijUtf8(p.tekst, p.n, false);
        ASSERT_TRUE(przyciety && uciety) << p.tekst;
        EXPECT_EQ(*przyciety, q.left(p.n).trimmed().toStdString()) << p.tekst << " / " << p.n;
        EXPECT_EQ(*uciety, q.left(p.n).toStdString()) << p.tekst << " / " << p.n;
    }
    for (const char *inny : {"\xf0\x9f\x98\x80 x", "a\xc3", "a\x80" "b", "\xc0\xafx", "\xed\xa0\x80"})
        EXPECT_FALSE(utnijUtf8(inny, 5, true)) << "left to QString: " << inny;
}

// A repeat run over a yearly file that gained records keeps the register
// rows it wrote before and gives the new ones keys of the table's
// generator, which stays ahead of every key, so that a row a station adds
// later never meets one of them.
TEST_F(MigracjaTest, RegisterRowsOfARepeatRunTakeFreshKeys)
{
    typowaFirma();
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    std::map<int64_t, int> przed;
    for (const auto &r : f().query("SELECT lp_migr, id FROM rej WHERE war_rej<>2").rows)
        przed.emplace(r[0].toInt64(), r[1].toInt());
    ASSERT_EQ(przed.size(), 2u);
    const int najwiekszy = ile("SELECT MAX(id) FROM rej");

    stare.qx0.dodaj(StareDane::zapis(1, 3, "20240301", 1, "20240301"));
    stare.qx0.dodaj(StareDane::zapis(1, 4, "20240302", 2, "20240302"));
    stare.zapisz();
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();

    std::set<int> klucze;
    for (const auto &r : f().query("SELECT lp_migr, id FROM rej WHERE war_rej<>2").rows) {
        const auto stary = przed.find(r[0].toInt64());
        if (stary != przed.end())
            EXPECT_EQ(r[1].toInt(), stary->second) << "a row written before keeps its key";
        else
            EXPECT_GT(r[1].toInt(), najwiekszy);
        klucze.insert(r[1].toInt());
    }
    EXPECT_EQ(klucze.size(), 4u);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej r JOIN kpr k ON k.id=r.id_wkpr WHERE k.dowod='FV 4'"), 1);
    EXPECT_GE(f().queryValue("SELECT GEN_ID(REJ_ID_GEN, 0) FROM RDB$DATABASE").toInt64(),
              ile("SELECT MAX(id) FROM rej"));
}

// The numbers as (table, id) → number, for comparing one state with another.
std::map<std::pair<std::string, int>, int> numery(vdb::Connection &f)
{
    std::map<std::pair<std::string, int>, int> n;
    for (const auto &r : f.query("SELECT id, lp_kpr FROM kpr").rows)
        n[{"kpr", r[0].toInt()}] = r[1].toInt();
    for (const auto &r : f.query("SELECT id, lp_rej FROM rej").rows)
        n[{"rej", r[0].toInt()}] = r[1].toInt();
    return n;
}

// Into a year that held nothing the rows go in with their final numbers and
// the renumbering pass is left out: run afterwards, it changes nothing. The
// records come out of date order, over two books, every register and several
// months, with a correction, a waiting row and a row dated in another year.
TEST_F(MigracjaTest, NumbersWrittenIntoAnEmptyYearAreThoseTheRenumberingGives)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.ksi.dodaj({{"LP", "2"}, {"TYTUL", "KPiR"}, {"OPIS", "druga"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    const char *daty[] = {"20240310", "20240105", "20240310", "20241231", "20240101", "20240215",
                          "20240105", "20230630", "20240701", "20240310", "20240214", "20240102"};
    int lp = 0;
    for (const char *d : daty) {
        ++lp;
        stare.qx0.dodaj(StareDane::zapis(1 + lp % 2, lp, d, 1 + lp % 5, lp % 4 ? d : "20240310"));
    }
    stare.qx0.dodaj(StareDane::zapis(1, ++lp, "20240120", 3, ""));
    stare.rkv.dodaj({{"REJESTR", "1"}, {"DATA2X", "20240310"}, {"DOWOD", "KOR 2"}, {"S22", "-1.00"}});
    stare.rkv.dodaj({{"REJESTR", "1"}, {"DATA2X", "20240302"}, {"DOWOD", "KOR 1"}, {"S22", "-1.00"}});
    stare.zapisz();
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_EQ(migruj(o), WynikMigracji::Sukces) << log.join(u'\n').toStdString();
    ASSERT_EQ(ile("SELECT COUNT(*) FROM kpr"), 13);
    EXPECT_EQ(ile("SELECT MAX(lp_kpr) FROM kpr"), 6) << "each book from 1";
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE war_rej=2 AND dowod='KOR 1'"), 1);

    const auto zapisane = numery(f());
    f().startTransaction();
    vdb::Transaction &t = *f().activeTransaction();
    for (const raktywna_ksiega &k : Tdm::get_ksiegi(f(), 2024))
        ASSERT_TRUE(Tdm::numeruj_qx(t, k, TDate::fromYmd(2024, 1, 1)).ok);
    ASSERT_TRUE(Tdm::numeruj_vat_rok(t, q("SZKIT"), 2024).ok);
    EXPECT_EQ(numery(f()), zapisane);
    t.rollback();
}

// A year that already holds a row the old folder does not know (here one
// entered by hand between two runs, and a register row before the first) is
// renumbered as a whole: the new rows are numbered around it.
TEST_F(MigracjaTest, AYearHoldingOtherRowsIsRenumberedWithThem)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
    stare.qx0.dodaj(StareDane::zapis(1, 2, "20240120", 2, "20240120"));
    stare.zapisz();
    f().execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, lp_rej, skasowany) VALUES (1000, 'Z', 0, '2024-01-15', 1, 'N')");
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE id=1000"), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='Z' AND lp_rej=3 AND data_rej='2024-01-20'"), 1);

    const int ksiega = f().queryValue("SELECT nr_kpr FROM kpr WHERE lp_migr IS NOT NULL ROWS 1").toInt();
    f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, skasowany) VALUES (1000, :x_ks, '2024-01-05', 99, 'N')",
                {{"x_ks", ksiega}});
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE id=1000"), 1);
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE dowod='FV 2'"), 3);
}

TEST_F(MigracjaTest, RegisterColumnsFollowTheFlagsAndTheReverseChargePoint)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    auto r = StareDane::zapis(1, 1, "20240110", 5, "20240110");
    r["REZC"] = "XX";
    r["S0NP"] = "7.00";
    r["KONTO"] = "11";
    r["VAT_ODL"] = "3.00";
    r["TP_NET3"] = "40.00";
    r["TP_VAT3"] = "9.20";
    stare.qx0.dodaj(r);
    auto r2 = StareDane::zapis(1, 2, "20240111", 2, "20240111");
    r2["REZC"] = "  X";
    r2["S0NP"] = "8.00";
    r2["KONTO"] = "11";
    r2["VAT_ODL"] = "3.00";
    stare.qx0.dodaj(r2);
    stare.zapisz();
    OpcjeMigracji o;
    o.ksiega = true;
    o.pjn = 5;
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    auto w = f().query("SELECT typ_rej, art100, art28b, art129, odl_vat, netto_Vpjn, netto_VnoV, vat_V0, netto_d,"
                       " netto_e, art17ust1 FROM rej ORDER BY lp_migr");
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w.at(0, "typ_rej").toTrimmed(), "T");
    EXPECT_EQ(w.at(0, "art100").toTrimmed(), "T");
    EXPECT_EQ(w.at(0, "art28b").toTrimmed(), "T");
    EXPECT_EQ(w.at(0, "art129").toTrimmed(), "T");
    EXPECT_EQ(w.at(0, "odl_vat").toInt(), 11);
    EXPECT_EQ(w.at(0, "netto_Vpjn").toMoney(), Money());
    EXPECT_EQ(w.at(0, "netto_VnoV").toMoney(), Money::fromUnits(7));
    EXPECT_EQ(w.at(0, "vat_V0").toMoney(), Money::fromUnits(3));
    EXPECT_EQ(w.at(0, "netto_d").toMoney(), Money::fromUnits(40));
    EXPECT_EQ(w.at(0, "netto_e").toMoney(), Money());
    EXPECT_EQ(w.at(0, "art17ust1").toTrimmed(), "8");
    EXPECT_EQ(w.at(1, "typ_rej").toTrimmed(), "Z");
    EXPECT_EQ(w.at(1, "art100").toTrimmed(), "N");
    EXPECT_EQ(w.at(1, "art129").toTrimmed(), "T");
    EXPECT_EQ(w.at(1, "odl_vat").toInt(), 0);
    EXPECT_EQ(w.at(1, "netto_Vpjn").toMoney(), Money::fromUnits(8));
    EXPECT_EQ(w.at(1, "vat_V0").toMoney(), Money());
}

TEST_F(MigracjaTest, ABookIsRemovedOnlyWithoutEntriesOfEitherKind)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.zapisz();
    // The new firm's default book holds a lump-sum entry from earlier years.
    const int ksiega = f().queryValue("SELECT id FROM ksiegi").toInt();
    f().execute("INSERT INTO rycz (id, nr_rycz, data_rycz, skasowany) VALUES (0, :x, '2023-01-01', 'N')", {{"x", ksiega}});
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_NE(migruj(o), WynikMigracji::Blad) << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ksiegi"), 2);
}

// An old lump-sum firm without partners, run with the boxes the check
// proposes (as the screen ticks them).
TEST_F(MigracjaTest, ALumpSumFirmMigratesWithTheProposedBoxes)
{
    stare.frm = dbf::testing::PisarzDbf({{"ID", 'N', 4}, {"NAZWA", 'C', 40}, {"RYCZ", 'N', 1}, {"REZ2", 'C', 10}});
    stare.frm.dodaj({{"ID", "7"}, {"NAZWA", "Ryczałtowa"}, {"RYCZ", "1"}});
    stare.rycz.dodaj({{"ROK", "2024"}, {"WART1", "0.0850"}, {"WART2", "0.0300"}});
    stare.kont.dodaj({{"NAZWA", "Ktoś"}});
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "Ewidencja"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 0, ""));
    stare.zapisz();
    for (const char *t : {"/KPR_WSP.DBF", "/KPR_RKV.DBF", "/KPR_WYPO.DBF"})
        std::filesystem::remove(folderFirmy() + t);
    std::filesystem::remove(folderFirmy() + "/KPR_ST24.DBF");
    // What the new firm holds does not matter.
    f().execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, skasowany) VALUES (0, 'JUZ', 'Już jest', '', '', 'N')");

    Migracja m(dm, 2024);
    migracja::PropozycjaMigracji p;
    ASSERT_TRUE(m.sprawdz(QString::fromStdString(folderFirmy()), &p)) << m.log().join(u'|').toStdString();
    EXPECT_TRUE(m.rycz);
    EXPECT_FALSE(p.ksiegaDostepna);
    EXPECT_FALSE(p.zaznaczone.ksiega);
    EXPECT_TRUE(p.zaznaczone.ryczalt && p.zaznaczone.firma && p.zaznaczone.kontrahenci);
    EXPECT_FALSE(p.zaznaczone.wspolnicy || p.zaznaczone.st || p.zaznaczone.wyposazenie);
    const WynikMigracji w = m.migruj(p.zaznaczone);
    ASSERT_EQ(w, WynikMigracji::Sukces) << m.log().join(u'\n').toStdString();
    EXPECT_TRUE(m.log().contains(q("Lista wspólników - pomijam")));
    EXPECT_TRUE(m.log().contains(q("Ewidencja przychodów i rej. - OK")));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rycz WHERE sprzedaz_c=100 AND stawka_a=8.5"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kontrahenci WHERE lp_migr=1"), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM firma WHERE lp_migr=1"), 1);
}

TEST_F(MigracjaTest, LumpSumFirmWithoutTheYearsRatesStopsAndRollsBack)
{
    stare.frm = dbf::testing::PisarzDbf({{"ID", 'N', 4}, {"NAZWA", 'C', 40}, {"RYCZ", 'N', 1}, {"REZ2", 'C', 10}});
    stare.frm.dodaj({{"ID", "7"}, {"NAZWA", "Ryczałtowa"}, {"RYCZ", "1"}});
    stare.rycz.dodaj({{"ROK", "2023"}, {"WART1", "0.0850"}});
    stare.kont.dodaj({{"NAZWA", "Ktoś"}});
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "Ewidencja"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 0, ""));
    stare.zapisz();
    OpcjeMigracji o;
    o.kontrahenci = o.ryczalt = true;
    ASSERT_EQ(migruj(o), WynikMigracji::Blad);
    // The refusal names the year it found no rates of, and the table.
    EXPECT_TRUE(log.at(log.size() - 2).startsWith(q("Nie znaleziono stawek ryczałtowych roku 2024 w tabeli KPR_RYCZ.DBF:")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kontrahenci"), 0);

    stare.rycz.dodaj({{"ROK", "2024"}, {"WART1", "0.0850"}, {"WART2", "0.0300"}});
    stare.zapisz();
    ASSERT_EQ(migruj(o), WynikMigracji::Sukces) << log.join(u'\n').toStdString();
    auto r = f().query("SELECT lp_rycz, stawka_a, stawka_b, sprzedaz_c FROM rycz");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0, "lp_rycz").toInt(), 1);
    EXPECT_EQ(r.at(0, "stawka_a").toMoney(), Money::fromRaw(85000));
    EXPECT_EQ(r.at(0, "stawka_b").toMoney(), Money::fromUnits(3));
    EXPECT_EQ(r.at(0, "sprzedaz_c").toMoney(), Money::fromUnits(100));
    EXPECT_TRUE(log.contains(q("Ewidencja przychodów i rej. - OK")));
}

TEST_F(MigracjaTest, FirmListRunCreatesTheFirmsAndTheirDatabases)
{
    stare.frm.dodaj({{"ID", "3"}, {"NAZWA", "ABC      *"}});
    stare.frm.dodaj({{"ID", "4"}, {"NAZWA", "Bardzo długa nazwa"}});
    stare.zapisz();
    dm.zamknij_firme();
    conn.execute("DELETE FROM firmy_qx");
    Migracja m(dm, 2024);
    EXPECT_FALSE(m.migr1firmy);
    ASSERT_TRUE(m.sprawdz(QString::fromStdString(stare.folderGlowny())));
    ASSERT_EQ(m.migruj(OpcjeMigracji()), WynikMigracji::Sukces) << m.log().join(u'\n').toStdString();
    EXPECT_TRUE(m.log().contains(q("ABC        - Nieaktywna")));
    auto w = conn.query("SELECT id, nazwa, numer, ukryta, operator FROM firmy_qx ORDER BY numer");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w.at(0, "nazwa").toString().substr(0, 10), "ABC       ");
    EXPECT_EQ(w.at(0, "ukryta").toTrimmed(), "T");
    EXPECT_EQ(w.at(1, "nazwa").toTrimmed(), "Bardzo dłu");
    EXPECT_EQ(w.at(2, "operator").toTrimmed(), "Mirg.");
    for (size_t i = 0; i < w.size(); ++i)
        EXPECT_TRUE(std::filesystem::exists(db.filePath("FIRMA_" + std::to_string(w.rows[i][0].toInt()) + ".FDB")));
    EXPECT_EQ(dm.konfiguracja_czytaj(q("migracja"), q("source_m"), QString()),
              QString::fromStdString(stare.folderGlowny()));
    EXPECT_FALSE(QFile::exists(katalog.filePath(q("Migr.0.log"))));
}

namespace {

// The progress of every pass, and the log file as the disk holds it while
// the run is at its first record: what a migration killed there leaves.
struct WidokPostepu : vimo::migracja::WidokMigracji
{
    explicit WidokPostepu(QString plik) : plikLogu(std::move(plik)) {}
    void postepStart(int maks) override { przebiegi.push_back({maks, 0}); }
    void postepKrok() override
    {
        ++przebiegi.back().second;
        if (logWTrakcie.isNull()) {
            QFile f(plikLogu);
            logWTrakcie = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(u""_qs);
        }
    }
    QString plikLogu;
    QString logWTrakcie;
    std::vector<std::pair<int, int>> przebiegi;  // the maximum and the steps of each pass
};

} // namespace

// Deleted records among the yearly file's, the contractors', the fixed
// assets' and the corrections' (one of them each table's last): every pass
// of the progress reaches its end. The log is on the disk from the start of
// the work, so that a migration killed half-way leaves what it began.
TEST_F(MigracjaTest, TheProgressReachesItsEndOverDeletedRecordsAndTheLogIsWrittenFromTheStart)
{
    typowaFirma();
    stare.qx0.dodaj(StareDane::zapis(1, 9, "20240110", 2, "20240110"), true);
    stare.qx0.dodaj(StareDane::zapis(1, 3, "20240111", 2, "20240111"));
    stare.qx0.dodaj(StareDane::zapis(1, 8, "20240112", 0, ""), true);
    stare.kont.dodaj({{"NAZWA", "Skasowany na końcu"}}, true);
    stare.st.dodaj({{"NAZWA", "Skasowany"}, {"DATA_N", "20200101"}}, true);
    stare.rkv.dodaj({{"REJESTR", "1"}, {"DATA2X", "20240216"}, {"DOWOD", "skasowana"}}, true);
    stare.zapisz();
    QFile::remove(plikLogu());
    WidokPostepu widok(plikLogu());
    Migracja m(dm, 2024, &widok);
    ASSERT_TRUE(m.sprawdz(QString::fromStdString(folderFirmy()))) << m.log().join(u'|').toStdString();
    ASSERT_EQ(m.migruj(wszystko()), WynikMigracji::Ostrzezenia) << m.log().join(u'\n').toStdString();
    ASSERT_GE(widok.przebiegi.size(), 4u);
    for (const auto &[maks, kroki] : widok.przebiegi)
        EXPECT_EQ(kroki, maks);
    EXPECT_TRUE(widok.logWTrakcie.contains(q("Dane firmy:"))) << widok.logWTrakcie.toStdString();
    EXPECT_TRUE(widok.logWTrakcie.contains(q("======= ROZPOCZYNAM MIGRACJĘ =======\n")))
        << widok.logWTrakcie.toStdString();
    EXPECT_TRUE(widok.logWTrakcie.contains(q("Migruję kontrahentów...\n"))) << widok.logWTrakcie.toStdString();
    EXPECT_FALSE(widok.logWTrakcie.contains(q("KONIEC")));
    // The whole log at the end, as before.
    QFile plik(plikLogu());
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(plik.readAll()), m.log().join(u'\n') + u'\n');
}

// A text longer than its new column is cut, each with a line in the log
// naming the table, the record and the field with its length; a text that
// fits once its trailing blanks are gone is no cut. A document number goes
// into the book and the register and is told once.
TEST_F(MigracjaTest, ATextCutToItsColumnIsToldNamingTheRecordTheFieldAndItsLength)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    auto dlugi = StareDane::zapis(1, 1, "20240110", 2, "20240110");
    dlugi["DOWOD"] = "FV/" + std::string(37, '1');
    stare.qx0.dodaj(dlugi);
    auto miesci = StareDane::zapis(1, 2, "20240111", 2, "20240111");
    miesci["DOWOD"] = std::string(30, '2');
    stare.qx0.dodaj(miesci);
    // Counted in characters, not in the bytes of their UTF-8: Polish
    // letters that fit, one letter too many, and a text that fits once its
    // trailing tab is gone.
    std::string zyto;
    for (int i = 0; i < 30; ++i)
        zyto += "ż";
    int lp = 2;
    for (const std::string &dowod : {"Żółć" + std::string(26, '3'), zyto + "ż", zyto + "\t"}) {
        auto z = StareDane::zapis(1, ++lp, "20240112", 2, "20240112");
        z["DOWOD"] = dowod;
        stare.qx0.dodaj(z);
    }
    // The contractors' notes a memo, as the old version kept them.
    stare.kont = dbf::testing::PisarzDbf({{"NAZWA", 'C', 60}, {"ADRES", 'C', 60}, {"NIP", 'C', 15}, {"REGON", 'C', 15},
                                          {"PESEL", 'C', 15}, {"TELEFON", 'C', 30}, {"KONTO", 'C', 40},
                                          {"NAZ_ROZ", 'C', 100}, {"UWAGI", 'M', 10}});
    stare.kont.dodaj({{"NAZWA", "Żabka"}, {"UWAGI", "Ą" + std::string(284, 'u')}});
    stare.kont.dodaj({{"NAZWA", "Krótka notatka"}, {"UWAGI", "uwaga"}});
    stare.zapisz();
    OpcjeMigracji o;
    o.ksiega = o.kontrahenci = true;
    ASSERT_EQ(migruj(o), WynikMigracji::Sukces) << log.join(u'\n').toStdString();
    QStringList uciete;
    for (const QString &l : log)
        if (l.startsWith(q("Tekst ucięty")))
            uciete << l;
    EXPECT_EQ(uciete, (QStringList{q("Tekst ucięty do kolumny: KPR_KONT.DBF, rekord 1, pole UWAGI – 285 znaków, zapisano 100"),
                                   q("Tekst ucięty do kolumny: QX0_2024.DBF, rekord 1, pole DOWOD – 40 znaków, zapisano 30"),
                                   q("Tekst ucięty do kolumny: QX0_2024.DBF, rekord 4, pole DOWOD – 31 znaków, zapisano 30")}))
        << log.join(u'\n').toStdString();
    // Cut as before.
    EXPECT_EQ(f().queryValue("SELECT dowod FROM kpr WHERE lp_migr=2024000001").toTrimmed(), "FV/" + std::string(27, '1'));
    EXPECT_EQ(f().queryValue("SELECT CHAR_LENGTH(uwagi) FROM kontrahenci WHERE lp_migr=1").toInt(), 100);
}

// A date of the yearly file as the old program may have left it, in the
// entry's date, the register's and the due date: an entry whose day cannot
// be read is named and the year's entries are not migrated (no row outside
// every month and total); a register date that is none sends the row to the
// waiting register, told when it is no empty date; a due date that is no
// day (zeros included) is written as none, told.
TEST_F(MigracjaTest, ADateThatIsNoDayIsNamedAndNoEntryIsMigratedWithoutItsDay)
{
    const struct
    {
        const char *pole;
        const char *wartosc;
        WynikMigracji wynik;
        const char *linia;  // the log's line naming the record; nullptr: none
        const char *wiersz; // data_kpr|data_rej|war_rej|termin of record 2, or nothing
    } przypadki[] = {
        {"DATA", "", WynikMigracji::Blad, "Wpis bez poprawnej daty: QX0_2024.DBF, rekord 2, pole DATA: '        '", ""},
        {"DATA", "00000000", WynikMigracji::Blad, "Wpis bez poprawnej daty: QX0_2024.DBF, rekord 2, pole DATA: '00000000'", ""},
        {"DATA", "20241399", WynikMigracji::Blad, "Wpis bez poprawnej daty: QX0_2024.DBF, rekord 2, pole DATA: '20241399'", ""},
        {"DATA", "19000101", WynikMigracji::Blad, "Wpis bez poprawnej daty: QX0_2024.DBF, rekord 2, pole DATA: '19000101'", ""},
        {"DATA", "20240315", WynikMigracji::Sukces, nullptr, "2024-03-15|2024-03-15|0|-"},
        {"DATA2X", "", WynikMigracji::Sukces, nullptr, "2024-03-15|-|4|-"},
        {"DATA2X", "00000000", WynikMigracji::Sukces, nullptr, "2024-03-15|-|4|-"},
        {"DATA2X", "20241340", WynikMigracji::Ostrzezenia,
         " - QX0_2024.DBF, rekord 2, pole DATA2X: '20241340' nie jest datą – pozycja w rejestrze oczekujących",
         "2024-03-15|-|4|-"},
        {"DATA2X", "19000101", WynikMigracji::Ostrzezenia,
         " - QX0_2024.DBF, rekord 2, pole DATA2X: '19000101' nie jest datą – pozycja w rejestrze oczekujących",
         "2024-03-15|-|4|-"},
        {"DATA2X", "20240320", WynikMigracji::Sukces, nullptr, "2024-03-15|2024-03-20|0|-"},
        {"TERMIN", "", WynikMigracji::Sukces, nullptr, "2024-03-15|2024-03-15|0|-"},
        {"TERMIN", "00000000", WynikMigracji::Ostrzezenia,
         " - QX0_2024.DBF, rekord 2, pole TERMIN: '00000000' nie jest datą – zapisano bez daty", "2024-03-15|2024-03-15|0|-"},
        {"TERMIN", "20240230", WynikMigracji::Ostrzezenia,
         " - QX0_2024.DBF, rekord 2, pole TERMIN: '20240230' nie jest datą – zapisano bez daty", "2024-03-15|2024-03-15|0|-"},
        {"TERMIN", "19000101", WynikMigracji::Ostrzezenia,
         " - QX0_2024.DBF, rekord 2, pole TERMIN: '19000101' nie jest datą – zapisano bez daty", "2024-03-15|2024-03-15|0|-"},
        {"TERMIN", "20240410", WynikMigracji::Sukces, nullptr, "2024-03-15|2024-03-15|0|2024-04-10"},
    };
    int i = 0;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.pole) + " '" + p.wartosc + "'");
        StareDane dane{katalog.path().toStdString() + "/dane" + std::to_string(++i) + "/VIMO-QX", 7, 2024};
        dane.user.jezyk(0x64);
        dane.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
        dane.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
        auto z = StareDane::zapis(1, 2, "20240315", 2, "20240315");
        z[p.pole] = p.wartosc;
        dane.qx0.dodaj(z);
        dane.zapisz();
        f().execute("DELETE FROM rej");
        f().execute("DELETE FROM kpr");
        Migracja m(dm, 2024);
        ASSERT_TRUE(m.sprawdz(QString::fromStdString(dane.folderFirmy()))) << m.log().join(u'|').toStdString();
        OpcjeMigracji o;
        o.ksiega = true;
        EXPECT_EQ(m.migruj(o), p.wynik) << m.log().join(u'\n').toStdString();
        if (p.linia) {
            EXPECT_TRUE(m.log().contains(q(p.linia))) << m.log().join(u'\n').toStdString();
        }
        for (const QString &l : m.log())
            EXPECT_FALSE(p.linia == nullptr && l.contains(q("rekord 2"))) << l.toStdString();
        EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr WHERE data_kpr IS NULL OR EXTRACT(YEAR FROM data_kpr) <= 1900"), 0);
        if (p.wynik == WynikMigracji::Blad) {
            EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr") + ile("SELECT COUNT(*) FROM rej"), 0);
            continue;
        }
        const auto r = f().query("SELECT k.data_kpr, r.data_rej, r.war_rej, r.termin FROM kpr k JOIN rej r ON r.id_wkpr=k.id "
                                 "WHERE k.lp_migr=2024000002");
        ASSERT_EQ(r.rows.size(), 1u);
        std::string w;
        for (const auto &v : r.rows[0])
            w += (w.empty() ? "" : "|") + (v.isNull() ? std::string("-") : v.toString());
        EXPECT_EQ(w, p.wiersz);
    }
}

// The corrections register's date that is no day is told as the yearly
// file's: the correction goes in without a register date, named.
TEST_F(MigracjaTest, ACorrectionWhoseDateIsNoDayIsNamed)
{
    stare.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
    stare.qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
    stare.rkv.dodaj({{"REJESTR", "1"}, {"DATA2X", "20241340"}, {"DOWOD", "FV 12/2015"}, {"S22", "-10.00"}, {"V22", "-2.30"}});
    stare.zapisz();
    OpcjeMigracji o;
    o.ksiega = true;
    ASSERT_EQ(migruj(o), WynikMigracji::Ostrzezenia) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(q(" - KPR_RKV.DBF, rekord 1, pole DATA2X: '20241340' nie jest datą – korekta bez daty rejestru")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE war_rej=2 AND data_rej IS NULL"), 1);
}

// The installation's code page is decided from the bytes its Polish letters
// take, whatever the headers' language byte says (none, CP852's, CP1250's):
// each page gives the right letters, named in the check's log. Tables whose
// letters do not read in one page are refused at the check, naming the
// table and showing its text in each page: never migrated as a success.
TEST_F(MigracjaTest, TheCodePageIsTakenFromTheLettersOfTheDataOrTheFolderIsRefused)
{
    const struct
    {
        CodePage strona;
        const char *nazwa;
    } strony[] = {{CodePage::Cp852, "CP852"}, {CodePage::Mazovia, "Mazovia"}, {CodePage::Cp1250, "CP1250"}};
    int i = 0;
    for (const auto &s : strony) {
        for (const unsigned char bajt : {0x00, 0x64, 0xC8}) {
            SCOPED_TRACE(std::string(s.nazwa) + ", language byte " + std::to_string(bajt));
            StareDane dane{katalog.path().toStdString() + "/strona" + std::to_string(++i) + "/VIMO-QX", 7, 2024,
                           s.strona};
            for (auto *t : {&dane.frm, &dane.user, &dane.kont, &dane.ksi, &dane.qx0})
                t->jezyk(bajt);
            dane.kont.dodaj({{"NAZWA", "Żaneta Gąsiorowska"}, {"ADRES", "Źródłowa 5, Świętochłowice"}});
            dane.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
            dane.zapisz();
            f().execute("DELETE FROM kontrahenci");
            Migracja m(dm, 2024);
            ASSERT_TRUE(m.sprawdz(QString::fromStdString(dane.folderFirmy()))) << m.log().join(u'|').toStdString();
            EXPECT_TRUE(m.log().contains(q("Strona kodowa danych: ") + q(s.nazwa))) << m.log().join(u'|').toStdString();
            EXPECT_TRUE(m.log().contains(q("Miasto: Łódź"))) << m.log().join(u'|').toStdString();
            OpcjeMigracji o;
            o.kontrahenci = o.ksiega = true;
            ASSERT_EQ(m.migruj(o), WynikMigracji::Sukces) << m.log().join(u'\n').toStdString();
            EXPECT_EQ(f().queryValue("SELECT nazwa FROM kontrahenci").toTrimmed(), "Żaneta Gąsiorowska");
            EXPECT_EQ(f().queryValue("SELECT adres FROM kontrahenci").toTrimmed(), "Źródłowa 5, Świętochłowice");
            EXPECT_EQ(f().queryValue("SELECT nazwa FROM ksiegi WHERE lp_migr=1").toTrimmed(), "KPiR główna");
        }
    }

    // One table of another page than the others, named with the record and
    // the field whose text it shows, however many letters it holds: the
    // tables count alike, the largest outvotes none.
    const struct
    {
        CodePage strona;
        int rekordow;
        const char *blad;
    } mieszane[] = {
        {CodePage::Cp1250, 1,
         "Tabela KPR_KONT.DBF, rekord 1, pole NAZWA: litery nie odczytują się w stronie kodowej pozostałych tabel "
         "(Mazovia) – próbka: CP852: „»aneta G╣siorowska”, Mazovia: „»aneta G╣siorowska”, CP1250: „Żaneta "
         "Gąsiorowska”"},
        {CodePage::Cp852, 300,
         "Tabela KPR_KONT.DBF, rekord 1, pole ADRES: litery nie odczytują się w stronie kodowej pozostałych tabel "
         "(Mazovia) – próbka: CP852: „Źródłowa 5, Świętochłowice”, Mazovia: „ćródêowa 5, ùwi⌐tochêowice”, CP1250: "
         "„Ťr˘d\u0088owa 5, —wi©toch\u0088owice”"},
    };
    for (const auto &x : mieszane) {
        SCOPED_TRACE(x.rekordow);
        StareDane dane{katalog.path().toStdString() + "/mieszane" + std::to_string(x.rekordow) + "/VIMO-QX", 7, 2024,
                       CodePage::Mazovia};
        dane.kont.strona(x.strona);
        for (int r = 0; r < x.rekordow; ++r)
            dane.kont.dodaj({{"NAZWA", "Żaneta Gąsiorowska"}, {"ADRES", "Źródłowa 5, Świętochłowice"}});
        dane.ksi.dodaj(
            {{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna źródłowa"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
        dane.zapisz();
        Migracja m(dm, 2024);
        EXPECT_FALSE(m.sprawdz(QString::fromStdString(dane.folderFirmy())));
        ASSERT_FALSE(m.log().isEmpty());
        EXPECT_EQ(m.log().last().toStdString(), std::string(x.blad));
        OpcjeMigracji o;
        o.kontrahenci = true;
        EXPECT_EQ(m.migruj(o), WynikMigracji::Blad);
    }
}

namespace {

// The symbols the old data held beside its letters, and how a column of the
// WIN1250 set holds each.
const std::pair<const char *, const char *> kSymbole[] = {
    {"°", "°"}, {"§", "§"}, {"½", "1/2"}, {"±", "±"}, {"×", "×"}, {"÷", "÷"}, {"µ", "µ"},
    {"─", "-"}, {"│", "|"}, {"┼", "+"}, {"\u00A0", "\u00A0"},
};

// Whether the page holds the character above ASCII.
bool maZnak(CodePage strona, const char *znak)
{
    const QString z = QString::fromUtf8(znak);
    return codePageByte(z.toUcs4().front(), strona) >= 0x80;
}

// The contractors' table with its notes in a memo, as older installations kept them.
dbf::testing::PisarzDbf kontrahenciZNotatkami(CodePage strona)
{
    dbf::testing::PisarzDbf k({{"NAZWA", 'C', 60}, {"ADRES", 'C', 60}, {"NIP", 'C', 15}, {"REGON", 'C', 15},
                               {"PESEL", 'C', 15}, {"TELEFON", 'C', 30}, {"KONTO", 'C', 40}, {"NAZ_ROZ", 'C', 100},
                               {"UWAGI", 'M', 10}});
    k.strona(strona);
    return k;
}

// The rows of a query, each as its values joined by "|".
std::vector<std::string> wiersze(db::Connection &c, const std::string &sql)
{
    std::vector<std::string> w;
    for (const auto &r : c.query(sql).rows) {
        std::string l;
        for (const auto &v : r)
            l += v.toTrimmed() + "|";
        w.push_back(l);
    }
    return w;
}

// A view that answers the question of the code page with the page named
// `odpowiedz` (none when it is empty) and keeps what it was asked.
class OdpowiedzStrony : public vimo::migracja::WidokMigracji
{
public:
    explicit OdpowiedzStrony(QString odpowiedz) : m_odpowiedz(std::move(odpowiedz)) {}
    std::optional<int> wybierzStrone(const QString &pytanie, const QStringList &strony) override
    {
        pytania << pytanie;
        this->strony = strony;
        const int i = int(strony.indexOf(m_odpowiedz));
        return i < 0 ? std::nullopt : std::optional<int>(i);
    }
    QStringList pytania, strony;

private:
    QString m_odpowiedz;
};

} // namespace

// A symbol of the old data is evidence only of the pages that hold it: one
// or several of them, in a name, an address or a memo note, leave the page
// its letters decide, for every page and every symbol it holds. Migrated,
// each is kept, or written as the nearest the WIN1250 column holds and told.
TEST_F(MigracjaTest, ASymbolOfTheOldDataNeverOutvotesTheLettersAndIsKeptOrMapped)
{
    const struct
    {
        CodePage strona;
        const char *nazwa;
    } strony[] = {{CodePage::Cp852, "CP852"}, {CodePage::Mazovia, "Mazovia"}, {CodePage::Cp1250, "CP1250"}};
    int i = 0;
    for (const auto &s : strony) {
        std::string wszystkie;
        for (const auto &[znak, w1250] : kSymbole)
            if (maZnak(s.strona, znak))
                wszystkie += znak;
        std::vector<std::string> zestawy;
        for (const auto &[znak, w1250] : kSymbole)
            if (maZnak(s.strona, znak))
                zestawy.push_back(znak);
        zestawy.push_back(wszystkie);
        for (const std::string &z : zestawy)
            for (int gdzie = 0; gdzie < 3; ++gdzie) {
                SCOPED_TRACE(std::string(s.nazwa) + ", " + z + ", place " + std::to_string(gdzie));
                StareDane dane{katalog.path().toStdString() + "/symbol" + std::to_string(++i) + "/VIMO-QX", 7, 2024,
                               s.strona};
                dane.kont = kontrahenciZNotatkami(s.strona);
                dane.kont.dodaj({{"NAZWA", "Żaneta Gąsiorowska"}, {"ADRES", "Źródłowa 5, Świętochłowice"},
                                 {"UWAGI", "zażółć gęślą jaźń"}});
                const std::string tekst = "Skład 1" + z + "2 Róża";
                dane.kont.dodaj({{"NAZWA", gdzie == 0 ? tekst : "Hurt"}, {"ADRES", gdzie == 1 ? tekst : "Radom"},
                                 {"UWAGI", gdzie == 2 ? tekst : "brak"}});
                dane.ksi.dodaj(
                    {{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
                dane.zapisz();
                Migracja m(dm, 2024);
                ASSERT_TRUE(m.sprawdz(QString::fromStdString(dane.folderFirmy()))) << m.log().join(u'|').toStdString();
                EXPECT_TRUE(m.log().contains(q("Strona kodowa danych: ") + q(s.nazwa))) << m.log().join(u'|').toStdString();
                if (z != wszystkie)
                    continue;
                // Several at once, migrated: the notes' column holds every
                // symbol; the name's and the address's WIN1250 set not all.
                f().execute("DELETE FROM kontrahenci");
                OpcjeMigracji o;
                o.kontrahenci = true;
                ASSERT_NE(m.migruj(o), WynikMigracji::Blad) << m.log().join(u'\n').toStdString();
                std::string w1250 = "Skład 1";
                QStringList zmiany;
                for (const auto &[znak, w] : kSymbole)
                    if (maZnak(s.strona, znak)) {
                        w1250 += w;
                        if (std::string(znak) != w)
                            zmiany << q("„") + q(znak) + q("” zapisano jako „") + q(w) + q("”");
                    }
                w1250 += "2 Róża";
                const char *kolumna[] = {"nazwa", "adres", "uwagi"};
                EXPECT_EQ(f().queryValue("SELECT " + std::string(kolumna[gdzie]) + " FROM kontrahenci WHERE lp_migr=2")
                              .toTrimmed(),
                          gdzie == 2 ? tekst : w1250);
                EXPECT_EQ(f().queryValue("SELECT nazwa FROM kontrahenci WHERE lp_migr=1").toTrimmed(), "Żaneta Gąsiorowska");
                EXPECT_EQ(f().queryValue("SELECT uwagi FROM kontrahenci WHERE lp_migr=1").toTrimmed(), "zażółć gęślą jaźń");
                const QString linia = q("Znak spoza kolumny KONTRAHENCI.") + q(kolumna[gdzie]).toUpper()
                                      + q(" (lp_migr 2): ") + zmiany.join(q(", ")) + q(" – tekst „")
                                      + QString::fromStdString(w1250) + q("”");
                EXPECT_EQ(m.log().contains(linia), gdzie != 2 && !zmiany.isEmpty()) << m.log().join(u'\n').toStdString();
            }
    }
}

// A Mazovia installation in which no lowercase "ś" occurs, with one "µ" in
// one record, and one whose letters are all in its memo notes: every letter
// is read right.
TEST_F(MigracjaTest, AMazoviaInstallationIsReadRightWithoutItsTellingLetterAndWithLettersOnlyInMemos)
{
    for (const bool tylkoMemo : {false, true}) {
        SCOPED_TRACE(tylkoMemo ? "letters in memos only" : "no ś, one µ");
        StareDane dane{katalog.path().toStdString() + (tylkoMemo ? "/memo" : "/bezs") + "/VIMO-QX", 7, 2024,
                       CodePage::Mazovia};
        dane.kont = kontrahenciZNotatkami(CodePage::Mazovia);
        if (tylkoMemo) {
            dane.user.wyczysc();
            dane.user.dodaj({{"NAZWA_PELN", "Jan Kowalski 1975-03-12"}, {"NIP", "1234563218"},
                             {"UZYTKOWNIK", "Jan Kowalski"}, {"MIASTO", "Lodz"}, {"DZ", "2"}, {"MG", "0"}});
            dane.kont.dodaj({{"NAZWA", "Jan Kowalski"}, {"ADRES", "Radom"}, {"UWAGI", "zażółć gęba jaźń"}});
            dane.kont.dodaj({{"NAZWA", "Hurt"}, {"ADRES", "Radom"}, {"UWAGI", "Łęczna, ul. Żytnia"}});
        } else {
            dane.kont.dodaj({{"NAZWA", "Jan Żółkiewski"}, {"ADRES", "Źródłowa 5, Łódź"}, {"UWAGI", "zażółć gęba jaźń"}});
            dane.kont.dodaj({{"NAZWA", "Hurtownia µ-Tech"}, {"ADRES", "Łęczna, ul. Żytnia"}, {"UWAGI", "Ćma"}});
        }
        dane.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", tylkoMemo ? "glowna" : "główna"}, {"ROK_BEGIN", "2020"},
                        {"ROK_END", "2030"}});
        dane.zapisz();
        f().execute("DELETE FROM kontrahenci");
        Migracja m(dm, 2024);
        ASSERT_TRUE(m.sprawdz(QString::fromStdString(dane.folderFirmy()))) << m.log().join(u'|').toStdString();
        EXPECT_TRUE(m.log().contains(q("Strona kodowa danych: Mazovia"))) << m.log().join(u'|').toStdString();
        OpcjeMigracji o;
        o.kontrahenci = true;
        ASSERT_EQ(m.migruj(o), WynikMigracji::Sukces) << m.log().join(u'\n').toStdString();
        EXPECT_EQ(wiersze(f(), "SELECT TRIM(nazwa), TRIM(adres), TRIM(uwagi) FROM kontrahenci ORDER BY lp_migr"),
                  tylkoMemo ? (std::vector<std::string>{"Jan Kowalski|Radom|zażółć gęba jaźń|", "Hurt|Radom|Łęczna, ul. Żytnia|"})
                            : (std::vector<std::string>{"Jan Żółkiewski|Źródłowa 5, Łódź|zażółć gęba jaźń|",
                                                        "Hurtownia µ-Tech|Łęczna, ul. Żytnia|Ćma|"}));
    }
}

// Where the letters read alike in two pages, the bookkeeper is shown the
// texts in each and chooses, and the run reads them in his page; without a
// choice the folder is refused, never migrated in a guessed page.
TEST_F(MigracjaTest, WhereTheLettersDoNotDecideTheBookkeeperChoosesThePageFromSamples)
{
    StareDane dane{katalog.path().toStdString() + "/wybor/VIMO-QX", 7, 2024, CodePage::Mazovia};
    dane.user.wyczysc();
    dane.user.dodaj({{"NAZWA_PELN", "Jan Kowalski 1975-03-12"}, {"NIP", "1234563218"}, {"UZYTKOWNIK", "Jan Kowalski"},
                     {"MIASTO", "Lodz"}, {"DZ", "2"}, {"MG", "0"}});
    // "ó" and "Ś" of Mazovia are letters in CP852 too ("ó" and "ś").
    dane.kont.dodaj({{"NAZWA", "Wójt Ś. Kot"}, {"ADRES", "Radom"}});
    dane.zapisz();
    for (const QString &odpowiedz : {QString(), q("Mazovia")}) {
        SCOPED_TRACE(odpowiedz.toStdString());
        OdpowiedzStrony widok(odpowiedz);
        Migracja m(dm, 2024, &widok);
        const bool ok = m.sprawdz(QString::fromStdString(dane.folderFirmy()));
        ASSERT_EQ(widok.pytania.size(), 1);
        EXPECT_EQ(widok.strony, (QStringList{q("CP852"), q("Mazovia")}));
        EXPECT_EQ(widok.pytania.front().toStdString(),
                  "Litery danych starej wersji nie rozstrzygają jej strony kodowej. Wybierz stronę, w której teksty "
                  "czytają się poprawnie:\nCP852: „Wójt ś. Kot”\nMazovia: „Wójt Ś. Kot”");
        if (odpowiedz.isEmpty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(m.log().last().toStdString(),
                      "Nie można rozpoznać strony kodowej danych starej wersji (tabela KPR_KONT.DBF, rekord 1, pole "
                      "NAZWA – próbka: CP852: „Wójt ś. Kot”, Mazovia: „Wójt Ś. Kot”, CP1250: „W˘jt \u0098. Kot”)");
            continue;
        }
        ASSERT_TRUE(ok) << m.log().join(u'|').toStdString();
        EXPECT_TRUE(m.log().contains(q("Strona kodowa danych: Mazovia (wybrana przez użytkownika)")));
        f().execute("DELETE FROM kontrahenci");
        OpcjeMigracji o;
        o.kontrahenci = true;
        ASSERT_EQ(m.migruj(o), WynikMigracji::Sukces) << m.log().join(u'\n').toStdString();
        EXPECT_EQ(f().queryValue("SELECT nazwa FROM kontrahenci").toTrimmed(), "Wójt Ś. Kot");
    }
}
