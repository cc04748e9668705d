// JPK_FA (4) files written through the bindings, read into the import table.
#include "czytnik_jpk.h"

#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <xmlbinding.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

struct FakturaFa
{
    std::string p1, p2a, p3a, p6;
    std::vector<std::pair<std::string, std::string>> kwoty;  // P_13_x / P_14_x and their amounts
};

class JpkFa4 : public ::testing::Test
{
protected:
    QString zapisz(const std::vector<FakturaFa> &faktury, const char *od = "2022-03-01", const char *do_ = "2022-03-31")
    {
        xb::XmlDocument doc;
        auto jpk = Schemat_JPK_FA4_v10::GetJPK(doc);
        auto n = jpk.Naglowek();
        n.KodFormularza().kodSystemowy("JPK_FA (4)");
        n.KodFormularza().wersjaSchemy("1-0");
        n.KodFormularza().setText("JPK_FA");
        n.WariantFormularza(4);
        n.CelZlozenia(1);
        n.DataWytworzeniaJPK("2022-04-01T10:00:00");
        n.DataOd(od);
        n.DataDo(do_);
        n.KodUrzedu("0271");
        auto id = jpk.Podmiot1().IdentyfikatorPodmiotu();
        id.NIP("5260250274");
        id.PelnaNazwa("Sprzedawca");
        auto a = jpk.Podmiot1().AdresPodmiotu();
        a.KodKraju("PL");
        a.Wojewodztwo("mazowieckie");
        a.Powiat("Warszawa");
        a.Gmina("Warszawa");
        a.NrDomu("1");
        a.Miejscowosc("Warszawa");
        a.KodPocztowy("00-001");
        auto lista = jpk.Faktura();
        for (const FakturaFa &f : faktury) {
            auto x = lista.Add();
            x.KodWaluty("PLN");
            x.P_1(f.p1);
            x.P_2A(f.p2a);
            if (!f.p3a.empty())
                x.P_3A(f.p3a);
            x.P_3B("Kwiatowa 1, 00-001 Warszawa");
            x.P_3C("Sprzedawca");
            x.P_3D("Prosta 1, 00-001 Warszawa");
            x.P_5B(" PL 5260250274  ");
            if (!f.p6.empty())
                x.P_6(f.p6);
            for (const auto &[el, kw] : f.kwoty) {
                if (el == "P_13_1") x.P_13_1(kw);
                if (el == "P_14_1") x.P_14_1(kw);
                if (el == "P_13_2") x.P_13_2(kw);
                if (el == "P_14_2") x.P_14_2(kw);
                if (el == "P_13_6") x.P_13_6(kw);
                if (el == "P_13_7") x.P_13_7(kw);
            }
            x.P_15("1");
            x.P_16(false);
            x.P_17(false);
            x.P_18(false);
            x.P_18A(false);
            x.P_19(false);
            x.P_20(false);
            x.P_21(false);
            x.P_22(false);
            x.P_23(false);
            x.P_106E_2(false);
            x.P_106E_3(false);
            x.RodzajFaktury("VAT");
        }
        jpk.FakturaCtrl().LiczbaFaktur(std::to_string(faktury.size()));
        jpk.FakturaCtrl().WartoscFaktur(std::to_string(faktury.size()));
        for (const FakturaFa &f : faktury) {
            auto w = jpk.FakturaWiersz().Add();
            w.P_2B(f.p2a);
            w.P_7("Towar");
            w.P_11("1");
        }
        jpk.FakturaWierszCtrl().LiczbaWierszyFaktur(std::to_string(faktury.size()));
        jpk.FakturaWierszCtrl().WartoscWierszyFaktur(std::to_string(faktury.size()));
        const QString p = katalog.filePath(QStringLiteral("fa.xml"));
        doc.saveToFile(QFile::encodeName(p).toStdString());
        return p;
    }
    QTemporaryDir katalog;
};

UstawieniaJpk ustaw(int od, int do_, int wariant)
{
    UstawieniaJpk u;
    u.okres = rokres{2022, 3};
    u.od = od;
    u.do_ = do_;
    u.wariant = wariant;
    return u;
}

} // namespace

TEST_F(JpkFa4, InvoicesOfTheRangeGiveOneRowPerRate)
{
    const QString p = zapisz({
        {"2022-02-27", "FV/0", "Wcześniejszy", "", {{"P_13_1", "10"}, {"P_14_1", "2.3"}}},
        {"2022-03-05", "FV/1", std::string(60, 'N'), "2022-03-04", {{"P_13_1", "100"}, {"P_14_1", "23"}, {"P_13_6", "40"}}},
        {"2022-03-06", "FV/2", "", "2008-01-01", {{"P_13_2", "50"}, {"P_14_2", "4"}}},
        {"2022-03-07", "FV/3", "Nabywca", "", {{"P_13_7", "0"}}},
        {"2022-03-08", "FV/4", "Korekta", "", {{"P_13_1", "-100"}, {"P_14_1", "-23"}}},
    });
    ASSERT_EQ(rozpoznajPlikJpk(p).wartosc(), QStringLiteral("F4"));
    const auto t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    const auto &r = t->wiersze();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].vat_ub, QStringLiteral("23.0"));
    EXPECT_EQ(r[0].id_ub, 2);
    EXPECT_EQ(r[0].lp, 1);
    EXPECT_EQ(r[0].data, TDate::fromYmd(2022, 3, 4));
    EXPECT_EQ(r[0].data2, TDate::fromYmd(2022, 3, 5));
    EXPECT_EQ(r[0].kontrahent, QString(50, u'N'));
    EXPECT_EQ(r[0].nip, QStringLiteral("PL 5260250274"));
    EXPECT_EQ(r[0].netto_dok, Money::fromUnits(140));
    EXPECT_EQ(r[0].brutto_dok, Money::fromUnits(163));
    EXPECT_EQ(r[0].art100, QStringLiteral("   "));
    EXPECT_EQ(r[1].vat_ub, QStringLiteral(" 0.0"));
    EXPECT_EQ(r[1].dokument, QStringLiteral("FV/1 - c.d."));
    EXPECT_EQ(r[1].first, QStringLiteral("N"));
    EXPECT_EQ(r[1].art100, QStringLiteral("Nie"));
    EXPECT_EQ(r[2].vat_ub, QStringLiteral(" 8.0"));
    EXPECT_EQ(r[2].data, TDate::fromYmd(2022, 3, 6));
    EXPECT_EQ(r[3].kwota_netto, Money::fromUnits(-100));
    EXPECT_EQ(r[3].brutto_dok, Money::fromUnits(-123));

    // Variant 4 leaves out the invoice without a buyer's name.
    const auto bezParagonow = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 4));
    ASSERT_TRUE(bezParagonow.ok());
    EXPECT_EQ(bezParagonow->wiersze().size(), 3u);
}

TEST_F(JpkFa4, PurchasesAndPeriodsOutsideTheRangeAreReported)
{
    const QString p = zapisz({{"2022-03-05", "FV/1", "N", "", {{"P_13_1", "100"}, {"P_14_1", "23"}}}}, "2022-03-03",
                             "2022-03-31");
    QStringList info, pytania;
    PytaniaJpk q;
    q.info = [&](const QString &t, const QString &a, const QString &, TColor) { info << t + u'|' + a; };
    q.pytaj = [&](const QString &t, const QString &x) {
        pytania << t + u'|' + x;
        return false;
    };
    auto t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 0), q);
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->wiersze().empty());
    ASSERT_EQ(pytania.size(), 1);
    EXPECT_EQ(pytania[0], QStringLiteral("UWAGA|Wskazany plik zawiera dane z przedziału\rod 03.03.2022 do 31.03.2022\r"
                                         "Brak 01.03.2022 do 02.03.2022 \rKONTYNUOWAĆ IMPORT?"));
    q.pytaj = [](const QString &, const QString &) { return true; };
    t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 0), q);
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->wiersze().empty());
    EXPECT_EQ(info, (QStringList{"Komunikat|W pliku JPK_FA brak danych o zakupie."}));
}

TEST(JpkFa2, TheTaxRatesOfTheFileLabelTheBuckets)
{
    xb::XmlDocument doc;
    auto jpk = Schemat_JPK_FA2_v10::GetJPK(doc);
    auto n = jpk.Naglowek();
    n.KodFormularza().kodSystemowy("JPK_FA (2)");
    n.KodFormularza().wersjaSchemy("1-0");
    n.KodFormularza().setText("JPK_FA");
    n.WariantFormularza(2);
    n.CelZlozenia(1);
    n.DataWytworzeniaJPK("2022-04-01T10:00:00");
    n.DataOd("2022-03-01");
    n.DataDo("2022-03-31");
    n.DomyslnyKodWaluty("PLN");
    n.KodUrzedu("0271");
    auto id = jpk.Podmiot1().IdentyfikatorPodmiotu();
    id.NIP("5260250274");
    id.PelnaNazwa("Sprzedawca");
    auto a = jpk.Podmiot1().AdresPodmiotu();
    a.KodKraju("PL");
    a.Wojewodztwo("mazowieckie");
    a.Powiat("Warszawa");
    a.Gmina("Warszawa");
    a.Ulica("Prosta");
    a.NrDomu("1");
    a.Miejscowosc("Warszawa");
    a.KodPocztowy("00-001");
    a.Poczta("Warszawa");
    auto x = jpk.Faktura().Add();
    x.typ("G");
    x.P_1("2022-03-05");
    x.P_2A("FV/1");
    x.P_3A("Nabywca");
    x.P_3B("Kwiatowa 1");
    x.P_3C("Sprzedawca");
    x.P_3D("Prosta 1");
    x.P_4A("PL");
    x.P_4B("5260250274");
    x.P_5B("5260250274");
    x.P_13_1("100");
    x.P_14_1("23");
    x.P_13_4("10");
    x.P_14_4("0.4");
    x.P_15("133.4");
    x.P_16(false);
    x.P_17(false);
    x.P_18(false);
    x.P_19(false);
    x.P_20(false);
    x.P_21(false);
    x.P_23(false);
    x.P_106E_2(false);
    x.P_106E_3(false);
    x.RodzajFaktury("VAT");
    jpk.FakturaCtrl().LiczbaFaktur("1");
    jpk.FakturaCtrl().WartoscFaktur("133.4");
    auto s = jpk.StawkiPodatku();
    s.Stawka1("0.23");
    s.Stawka2("0.08");
    s.Stawka3("0.05");
    s.Stawka4("0.04");
    s.Stawka5("0.00");
    auto w = jpk.FakturaWiersz().Add();
    w.typ("G");
    w.P_2B("FV/1");
    w.P_7("Towar");
    w.P_11("110");
    jpk.FakturaWierszCtrl().LiczbaWierszyFaktur("1");
    jpk.FakturaWierszCtrl().WartoscWierszyFaktur("110");
    QTemporaryDir k;
    const QString p = k.filePath(QStringLiteral("fa2.xml"));
    doc.saveToFile(QFile::encodeName(p).toStdString());
    ASSERT_EQ(rozpoznajPlikJpk(p).wartosc(), QStringLiteral("F2"));
    const auto t = czytajPlikJpk(p, QStringLiteral("F2"), ustaw(1, 31, 1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    ASSERT_EQ(t->wiersze().size(), 2u);
    EXPECT_EQ(t->wiersze()[0].vat_ub, QStringLiteral("0.23"));
    EXPECT_EQ(t->wiersze()[1].vat_ub, QStringLiteral("4"));
    EXPECT_EQ(t->wiersze()[0].brutto_dok, *Money::parse("133.4"));
}
