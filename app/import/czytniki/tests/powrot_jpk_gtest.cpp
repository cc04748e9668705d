// Files built by the program's own JPK builders from known registers, read
// back and booked into a fresh firm.
#include "czytnik_jpk.h"

#include <ewidencja_v7.h>
#include <jpk_vat.h>
#include <ksiegowanie_importu.h>
#include <plan_importu.h>
#include <tdm.h>

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

db::Date dzien(int r, int m, int d)
{
    return db::Date{r, m, d};
}

class PowrotJpk : public ::testing::Test
{
protected:
    PowrotJpk() : m(glowna.connect()), zrodlo(bazaZrodla.connect()), cel(bazaCelu.connect())
    {
        vimo::testing::ustawGlobalneLogowania(glowna);
        okres = rokres{2022, 3};
        if (m.queryValue("SELECT COUNT(*) FROM skala_vat").toInt() == 0)
            m.execute("INSERT INTO skala_vat (od_roku, vat_a, vat_b, vat_c, vat_d, vat_e) VALUES (0, 23, 8, 5, 0, 0)");
        dm.FBCONNm = &m;
        dm.FBCONNf = &cel;
        dm.firma.id = 3;
        dm.ustawOkna(&okna);
        ksiega.id_ks = cel.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        sv = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};
    }
    ~PowrotJpk() override
    {
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        dm.FBCONNm = nullptr;
    }

    void rej(int id, const char *typ, db::Date data, const char *dowod,
             std::vector<std::pair<std::string, db::Value>> k)
    {
        k.insert(k.begin(), {{"id", id}, {"typ_rej", typ}, {"war_rej", 0}, {"skasowany", "N"}, {"data_rej", data},
                             {"data_wyst", data}, {"lp_rej", id}, {"dowod", dowod}, {"nip", "5260250274"},
                             {"firma", "Kontrahent sp. z o.o."}});
        std::string sql = "INSERT INTO rej (", wart;
        for (size_t i = 0; i < k.size(); ++i) {
            sql += (i ? ", " : "") + k[i].first;
            wart += (i ? ", :p" : ":p") + std::to_string(i);
        }
        db::Params p;
        for (size_t i = 0; i < k.size(); ++i)
            p.add("p" + std::to_string(i), k[i].second);
        zrodlo.execute(sql + ") VALUES (" + wart + ")", p);
    }

    QString zapisz(const std::string &tekst)
    {
        const QString p = katalog.filePath(QStringLiteral("jpk.xml"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tekst.data(), static_cast<qint64>(tekst.size()));
        return p;
    }

    // The register part completed as the sending step completes it.
    static std::string calyPlikV7(std::string xml)
    {
        size_t p = xml.find("</CelZlozenia>");
        p = xml.find('\n', p) + 1;
        xml.insert(p, "<KodUrzedu>0271</KodUrzedu>\r\n");
        const size_t e = xml.find("<Ewidencja>");
        xml.insert(xml.rfind('\n', e) + 1,
                   "<Podmiot1 rola=\"Podatnik\"><OsobaNiefizyczna><NIP>5260250274</NIP><PelnaNazwa>Firma</PelnaNazwa>"
                   "<Email>biuro@example.com</Email></OsobaNiefizyczna></Podmiot1>\r\n");
        return xml;
    }

    TabelaImportu czytaj(const QString &plik, int wariant, int od = 1, int do_ = 31)
    {
        const auto kod = rozpoznajPlikJpk(plik);
        EXPECT_TRUE(kod.ok()) << kod.blad().toStdString();
        UstawieniaJpk u;
        u.okres = okres;
        u.od = od;
        u.do_ = do_;
        u.wariant = wariant;
        u.importuj_gtu = true;
        auto t = czytajPlikJpk(plik, kod.ok() ? *kod : QString(), u);
        EXPECT_TRUE(t.ok()) << t.blad().toStdString();
        return t.ok() ? *t : TabelaImportu();
    }

    void ksieguj(TabelaImportu t, int mode)
    {
        for (auto &s : t.stawki())
            s.qx = s.ub == QLatin1String("23.0") ? 0 : s.ub == QLatin1String("8.0") ? 1
                                                     : s.ub == QLatin1String("5.0") ? 2
                                                                                    : 3;
        UstawieniaPlanu u;
        u.mode = mode;
        u.importuj_gtu = true;
        u.ksiega = ksiega;
        u.okres = okres;
        u.sv = sv;
        u.stawki = dopuszczalneStawki(mode != 0, sv);
        podstawStawki(t, u.stawki);
        const WynikPlanu p = planuj(t, u);
        ASSERT_TRUE(p.ok()) << p.blad.tekst.toStdString();
        const WynikKsiegowania w = ksiegujPlan(dm, cel, *p.plan);
        ASSERT_TRUE(w.ok) << w.blad.tekst.toStdString();
    }

    // The register rows a firm holds, one line each, in order of the number.
    static std::vector<std::string> wiersze(db::Connection &f)
    {
        std::vector<std::string> w;
        for (const auto &r :
             f.query("SELECT TRIM(dowod), data_rej, COALESCE(netto_a, 0), COALESCE(vat_a, 0), COALESCE(netto_b, 0), "
                     "COALESCE(vat_b, 0), COALESCE(netto_c, 0), COALESCE(vat_c, 0), "
                     "COALESCE(gtu_06, 0), COALESCE(tp, 0), COALESCE(j_mpp, 0), TRIM(nip) FROM rej WHERE "
                     "skasowany='N' AND typ_rej='S' ORDER BY dowod")
                 .rows) {
            std::string l;
            for (const auto &v : r)
                l += (v.isNull() ? std::string("-") : v.toString()) + "|";
            w.push_back(l);
        }
        return w;
    }

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase bazaZrodla{vimo::testing::opcjeBazyFirmy()};
    db::testing::TempDatabase bazaCelu{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma celu"))};
    db::Connection m, zrodlo, cel;
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
    astawkivat sv{};
    QTemporaryDir katalog;
};

} // namespace

TEST_F(PowrotJpk, AJpkV7mOfKnownRegistersGivesBackItsAmountsLabelsAndMarkers)
{
    rej(1, "S", dzien(2022, 3, 5), "FV/1",
        {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"gtu_06", 1}, {"tp", 1}});
    rej(2, "S", dzien(2022, 3, 12), "FV/2",
        {{"netto_b", Money::fromUnits(50)}, {"vat_b", Money::fromUnits(4)}, {"netto_a", Money::fromUnits(200)},
         {"vat_a", Money::fromUnits(46)}});
    rej(3, "S", dzien(2022, 3, 20), "FV/3", {{"netto_c", Money::fromUnits(10)}, {"vat_c", Money::fromRaw(5000)}});
    rej(4, "K", dzien(2022, 3, 7), "Z/1",
        {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromRaw(79900)}, {"mk", 1}, {"odl_vat", 1}});
    jpk::OpcjeEwidencjiV7 o;
    o.wersja = 2;
    o.nip = QStringLiteral("526-025-02-74");
    const jpk::DokumentJpk d = jpk::ewidencjaV7(zrodlo, 2022, 3, o);
    const QString plik = zapisz(calyPlikV7(d.tekst()));

    const TabelaImportu s = czytaj(plik, 1);
    ASSERT_EQ(s.wiersze().size(), 4u);
    QStringList etykiety;
    for (const auto &w : s.wiersze())
        etykiety << w.dokument + u'=' + w.vat_ub;
    EXPECT_EQ(etykiety, (QStringList{"FV/1=23.0", "FV/2=8.0", "FV/2 - c.d.=23.0", "FV/3=5.0"}));
    EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("TP")), 1);
    EXPECT_EQ(s.wiersze()[1].brutto_dok, Money::fromUnits(300));

    ksieguj(s, 1);
    EXPECT_EQ(wiersze(cel), wiersze(zrodlo));

    const TabelaImportu z = czytaj(plik, 0);
    ASSERT_EQ(z.wiersze().size(), 1u);
    EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("8.0"));
    EXPECT_EQ(z.wiersze()[0].kwota_netto, Money::fromUnits(100));
    EXPECT_EQ(z.wiersze()[0].kwota_vat, Money::fromRaw(79900));
    EXPECT_EQ(z.wiersze()[0].znaczniki.at(QStringLiteral("MK")), 1);
}

TEST_F(PowrotJpk, JpkVatFilesOfKnownRegistersGiveBackTheirRows)
{
    rej(1, "S", dzien(2022, 3, 5), "FV/1",
        {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"adres", "Kwiatowa 1, Warszawa"}});
    rej(2, "S", dzien(2022, 3, 12), "FV/2",
        {{"netto_b", Money::fromUnits(50)}, {"vat_b", Money::fromUnits(4)}, {"netto_a", Money::fromUnits(200)},
         {"vat_a", Money::fromUnits(46)}});
    rej(3, "K", dzien(2022, 3, 7), "Z/1",
        {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromUnits(23)}, {"odl_vat", 1}});
    rdanefirmy firma;
    firma.id = 1;
    firma.rodzaj = 1;
    firma.nazwa = QStringLiteral("Przykład Spółka z o.o.");
    firma.dane_listy.nip = QStringLiteral("526-025-02-74");
    firma.regon = QStringLiteral("012100784");
    firma.id_us = 271;
    firma.wojewodztwo = firma.powiat = firma.gmina = firma.miejscowosc = firma.poczta = QStringLiteral("Warszawa");
    firma.ulica = QStringLiteral("Prosta");
    firma.nr_d = QStringLiteral("1");
    firma.kod_p = QStringLiteral("00-001");
    firma.email = QStringLiteral("biuro@example.com");
    // JPK_VAT (2) reads the same rows.
    const jpk::DokumentJpk d2 = jpk::jpkVat2(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firma, {});
    const QString plik2 = zapisz(d2.tekst());
    ASSERT_EQ(rozpoznajPlikJpk(plik2).wartosc(), QStringLiteral("V2"));
    const TabelaImportu s2 = czytaj(plik2, 1);
    ASSERT_EQ(s2.wiersze().size(), 3u);
    EXPECT_EQ(s2.wiersze()[2].kwota_vat, Money::fromUnits(46));
    EXPECT_EQ(czytaj(plik2, 0).wiersze().size(), 1u);

    const jpk::DokumentJpk d = jpk::jpkVat3(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firma, {});
    const QString plik = zapisz(d.tekst());
    ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc(), QStringLiteral("V3"));

    const TabelaImportu s = czytaj(plik, 1);
    QStringList etykiety;
    for (const auto &w : s.wiersze())
        etykiety << w.dokument + u'=' + w.vat_ub + u'=' + QString::fromStdString(w.kwota_netto.toString() + "/" + w.kwota_vat.toString());
    EXPECT_EQ(etykiety, (QStringList{"FV/1=23.0=100.00/23.00", "FV/2=8.0=50.00/4.00", "FV/2 - c.d.=23.0=200.00/46.00"}));
    ASSERT_FALSE(s.wiersze().empty());
    EXPECT_EQ(s.wiersze()[0].adres, QStringLiteral("Kwiatowa 1, Warszawa"));
    ksieguj(s, 1);
    EXPECT_EQ(wiersze(cel), wiersze(zrodlo));

    const TabelaImportu z = czytaj(plik, 0);
    ASSERT_EQ(z.wiersze().size(), 1u);
    EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("23.0"));
    EXPECT_EQ(z.wiersze()[0].brutto_dok, Money::fromUnits(123));
}

TEST_F(PowrotJpk, EveryJpkV7FormIsRecognisedAndReadAlike)
{
    struct P
    {
        int wersja;
        bool kwartalny;
        int rok;
        const char *kod;
    } przypadki[] = {{1, false, 2021, "JM1"}, {1, true, 2021, "JK1"}, {2, false, 2022, "JM2"}, {2, true, 2022, "JK2"}};
    for (const P &p : przypadki) {
        zrodlo.execute("DELETE FROM rej");
        rej(1, "S", dzien(p.rok, 3, 5), "FV/1",
            {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"gtu_06", 1}});
        rej(2, "K", dzien(p.rok, 3, 7), "Z/1",
            {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromUnits(8)}, {"odl_vat", 1}});
        jpk::OpcjeEwidencjiV7 o;
        o.wersja = p.wersja;
        o.podatnik_kwartalny = p.kwartalny;
        o.nip = QStringLiteral("526-025-02-74");
        const QString plik = zapisz(calyPlikV7(jpk::ewidencjaV7(zrodlo, p.rok, 3, o).tekst()));
        ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc().toStdString(), p.kod);
        okres = rokres{p.rok, 3};
        const TabelaImportu s = czytaj(plik, 1);
        ASSERT_EQ(s.wiersze().size(), 1u) << p.kod;
        EXPECT_EQ(s.wiersze()[0].vat_ub, QStringLiteral("23.0"));
        EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
        const TabelaImportu z = czytaj(plik, 0);
        ASSERT_EQ(z.wiersze().size(), 1u) << p.kod;
        EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("8.0"));
    }
}
