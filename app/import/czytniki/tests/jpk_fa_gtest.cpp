// JPK_FA files read into the import table: (2) and (4) written through the
// bindings, (1) and (3) written by hand beside the tests.
#include "czytnik_jpk.h"

#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <schemacheck.h>
#include <xmlbinding.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

// One invoice as zapisz() writes it. It stays an aggregate so that a test can list invoices in
// braces and leave off the trailing fields, which then keep their defaults.
struct FakturaFa
{
    // An empty p3a or p6 leaves P_3A or P_6 out of the file altogether, which is how a test makes
    // an invoice without a buyer's name or without a date of supply.
    std::string p1, p2a, p3a, p6;
    std::vector<std::pair<std::string, std::string>> kwoty;  // P_13_x / P_14_x and their amounts
    // A test that doesn't care about the amount due can leave P_15 at 1: the gross of a row comes
    // from the buckets, as the 163 expected for FV/1 shows.
    std::string waluta = "PLN", p15 = "1";
};

// Googletest builds a new fixture object for each TEST_F, so the tests get separate directories
// and can't see each other's fa.xml.
class JpkFa4 : public ::testing::Test
{
protected:
    // Builds a version 4 file, saves it and returns its path. The dates od and do_ go only into
    // the header and aren't compared with the invoices, so a test can place an invoice outside
    // them. The file name is fixed, so a second call in the same test overwrites the first file.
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
            x.KodWaluty(f.waluta);
            x.P_1(f.p1);
            x.P_2A(f.p2a);
            if (!f.p3a.empty())
                x.P_3A(f.p3a);
            x.P_3B("Kwiatowa 1, 00-001 Warszawa");
            x.P_3C("Sprzedawca");
            x.P_3D("Prosta 1, 00-001 Warszawa");
            // The outer blanks and the country prefix are deliberate input: the reader is expected
            // to give "PL 5260250274", trimmed at both ends but with the inner blank kept.
            x.P_5B(" PL 5260250274  ");
            if (!f.p6.empty())
                x.P_6(f.p6);
            // Amounts are matched by element name. A name not in this chain is dropped without a
            // message, so a test that needs another bucket must have its line added here first.
            for (const auto &[el, kw] : f.kwoty) {
                if (el == "P_13_1") x.P_13_1(kw);
                if (el == "P_14_1") x.P_14_1(kw);
                if (el == "P_14_1W") x.P_14_1W(kw);
                if (el == "P_13_2") x.P_13_2(kw);
                if (el == "P_14_2") x.P_14_2(kw);
                if (el == "P_13_6") x.P_13_6(kw);
                if (el == "P_13_7") x.P_13_7(kw);
            }
            x.P_15(f.p15);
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
        // With P_15 left at 1, n invoices are worth n, so the count also serves as the total.
        jpk.FakturaCtrl().LiczbaFaktur(std::to_string(faktury.size()));
        jpk.FakturaCtrl().WartoscFaktur(std::to_string(faktury.size()));
        // One line of value 1 per invoice, tied to it by the number in P_2B; the count and the
        // total of the lines are therefore again the number of invoices.
        for (const FakturaFa &f : faktury) {
            auto w = jpk.FakturaWiersz().Add();
            w.P_2B(f.p2a);
            w.P_7("Towar");
            w.P_11("1");
        }
        jpk.FakturaWierszCtrl().LiczbaWierszyFaktur(std::to_string(faktury.size()));
        jpk.FakturaWierszCtrl().WartoscWierszyFaktur(std::to_string(faktury.size()));
        const QString p = katalog.filePath(QStringLiteral("fa.xml"));
        // The binding takes a byte string, so the path goes through encodeName(), which gives the
        // encoding Qt uses for file names on the platform.
        doc.saveToFile(QFile::encodeName(p).toStdString());
        return p;
    }
    // Removes the directory with its contents when the fixture is destroyed, so a path from
    // zapisz() is valid only within its own test.
    QTemporaryDir katalog;
};

// Settings for March 2022, where od and do_ are days of that month. Of the variants used here, 1
// takes the sales invoices, 4 takes them without those lacking a buyer's name, and 0 asks for
// purchases, which these files don't hold.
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
    // Five invoices give four rows: FV/0 is dated before the range, FV/1 has two rates and so two
    // rows, FV/2 and FV/4 have one each, and the zero in FV/3 makes none.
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
    // The ordinal counts invoices by their place in the file, so FV/0 uses up 1 although it has no
    // row, while lp counts only documents that got one.
    EXPECT_EQ(r[0].id_ub, 2);
    EXPECT_EQ(r[0].lp, 1);
    // The date of supply goes to data and the date of issue to data2.
    EXPECT_EQ(r[0].data, TDate::fromYmd(2022, 3, 4));
    EXPECT_EQ(r[0].data2, TDate::fromYmd(2022, 3, 5));
    // The name of 60 letters is cut to 50.
    EXPECT_EQ(r[0].kontrahent, QString(50, u'N'));
    EXPECT_EQ(r[0].nip, QStringLiteral("PL 5260250274"));
    // The document's totals cover both of its rates: 100 + 40 = 140 net, and 140 + 23 = 163 gross.
    EXPECT_EQ(r[0].netto_dok, Money::fromUnits(140));
    EXPECT_EQ(r[0].brutto_dok, Money::fromUnits(163));
    EXPECT_EQ(r[0].art100, QStringLiteral("   "));
    EXPECT_EQ(r[1].vat_ub, QStringLiteral(" 0.0"));
    // Further rows of the same invoice carry the suffix and first = "N", which tells them from the
    // row that opens the document.
    EXPECT_EQ(r[1].dokument, QStringLiteral("FV/1 - c.d."));
    EXPECT_EQ(r[1].first, QStringLiteral("N"));
    EXPECT_EQ(r[1].art100, QStringLiteral("Nie"));
    EXPECT_EQ(r[2].vat_ub, QStringLiteral(" 8.0"));
    // The supply date of 2008 in FV/2 is not taken over; the issue date stands in for it.
    EXPECT_EQ(r[2].data, TDate::fromYmd(2022, 3, 6));
    EXPECT_EQ(r[3].kwota_netto, Money::fromUnits(-100));
    // A correction keeps its signs: -100 - 23 = -123.
    EXPECT_EQ(r[3].brutto_dok, Money::fromUnits(-123));

    // Variant 4 leaves out the invoice without a buyer's name.
    const auto bezParagonow = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 4));
    ASSERT_TRUE(bezParagonow.ok());
    EXPECT_EQ(bezParagonow->wiersze().size(), 3u);
    // It is told as not taken, with why.
    EXPECT_TRUE(opisPominietych(bezParagonow->pominiete())
                    .contains(QStringLiteral("Paragony, pominięte (wybrano „Bez paragonów”): 1 dok. (FV/2)")))
        << opisPominietych(bezParagonow->pominiete()).toStdString();
}

// An invoice in another currency is not booked as złoty, and one with only
// the amount due has no bucket: both are told with their numbers and sums.
TEST_F(JpkFa4, ForeignCurrencyAndAmountDueOnlyInvoicesAreCountedNotBooked)
{
    const QString p = zapisz({
        {"2022-03-05", "FV/E1", "Kupiec", "", {{"P_13_1", "100"}, {"P_14_1", "23"}, {"P_14_1W", "106.95"}}, "EUR", "123"},
        {"2022-03-06", "FV/Z1", "Kupiec", "", {}, "PLN", "250.00"},
        {"2022-03-07", "FV/1", "Kupiec", "", {{"P_13_1", "100"}, {"P_14_1", "23"}}, "PLN", "123"},
        {"2022-03-08", "FV/E2", "Kupiec", "", {{"P_13_2", "50"}, {"P_14_2", "4"}}, "EUR", "54"},
        {"2022-03-09", "FV/0", "Kupiec", "", {}, "PLN", "0"},
    });
    const auto t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    ASSERT_EQ(t->wiersze().size(), 1u);
    EXPECT_EQ(t->wiersze()[0].dokument, QStringLiteral("FV/1"));
    // FV/1 is third in the file, and the two invoices before it count although neither makes a
    // row.
    EXPECT_EQ(t->wiersze()[0].id_ub, 3);
    const auto &o = t->pominiete();
    // Four invoices are left out but fall into three kinds, because both euro invoices share one
    // entry.
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].rodzaj, QStringLiteral("Faktury w walucie obcej (EUR), nie zaimportowane"));
    EXPECT_EQ(o[0].ile, 2);
    EXPECT_EQ(o[0].netto, Money::fromUnits(150));
    // 23 + 4 = 27: the 106.95 of P_14_1W, the VAT converted to złoty, is not mixed into the sum in
    // euro.
    EXPECT_EQ(o[0].vat, Money::fromUnits(27));
    EXPECT_EQ(o[0].dokumenty, (QStringList{"FV/E1", "FV/E2"}));
    EXPECT_EQ(o[1].rodzaj, QStringLiteral("Faktury z samą kwotą należności (P_15)"));
    EXPECT_EQ(o[1].ile, 1);
    // The 250 can only come from P_15, as the invoice has no bucket. With P_15 at 0, as in FV/0,
    // the invoice falls into the next kind instead.
    EXPECT_EQ(o[1].brutto, Money::fromUnits(250));
    EXPECT_EQ(o[1].dokumenty, (QStringList{"FV/Z1"}));
    // An invoice of no amount at all makes no row either, and is told.
    EXPECT_EQ(o[2].rodzaj, kBezKwot);
    EXPECT_EQ(o[2].dokumenty, (QStringList{"FV/0"}));
}

TEST_F(JpkFa4, PurchasesAndPeriodsOutsideTheRangeAreReported)
{
    // The header starts on 3 March while the settings ask for the whole month, so the 1st and 2nd
    // are missing and the reader has to ask.
    const QString p = zapisz({{"2022-03-05", "FV/1", "N", "", {{"P_13_1", "100"}, {"P_14_1", "23"}}}}, "2022-03-03",
                             "2022-03-31");
    QStringList info, pytania;
    PytaniaJpk q;
    // The callbacks hold references to info and pytania, so the lists must outlive each call that
    // is given q.
    q.info = [&](const QString &t, const QString &a, const QString &, TColor) { info << t + u'|' + a; };
    q.pytaj = [&](const QString &t, const QString &x) {
        pytania << t + u'|' + x;
        return false;
    };
    // Refusing the question is no error: the result is ok with an empty table, so a caller can't
    // tell a refusal from ok() alone.
    auto t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 0), q);
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->wiersze().empty());
    ASSERT_EQ(pytania.size(), 1);
    EXPECT_EQ(pytania[0], QStringLiteral("UWAGA|Wskazany plik zawiera dane z przedziału\rod 03.03.2022 do 31.03.2022\r"
                                         "Brak 01.03.2022 do 02.03.2022 \rKONTYNUOWAĆ IMPORT?"));
    // This answer agrees and records nothing, so pytania keeps the one question of the first run.
    q.pytaj = [](const QString &, const QString &) { return true; };
    t = czytajPlikJpk(p, QStringLiteral("F4"), ustaw(1, 31, 0), q);
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->wiersze().empty());
    // The list is shared by both runs, so a single entry means that the message was not given
    // twice.
    EXPECT_EQ(info, (QStringList{"Komunikat|W pliku JPK_FA brak danych o zakupie."}));
}

// Unlike version 4, this file states its own rates in StawkiPodatku, and the labels of the rows
// must follow them.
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
    // Bucket 4 is filled and 2 and 3 are left out, so the second row shows that a bucket is paired
    // with the rate of its own number, not with the next unused one.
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
    // The line's net covers both buckets: 100 + 10 = 110.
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
    // Stawka4 is 0.04, yet the label is its last digit alone, whereas the first bucket keeps the
    // whole "0.23".
    EXPECT_EQ(t->wiersze()[1].vat_ub, QStringLiteral("4"));
    // 100 + 23 + 10 + 0.4 = 133.4, the gross over both buckets.
    EXPECT_EQ(t->wiersze()[0].brutto_dok, *Money::parse("133.4"));
}

namespace {

// Hand-written files of the older publications, kept beside the tests.
QString plikDanych(const char *nazwa)
{
    // The macro has to expand to a string literal, because it is joined with "/" at compile time.
    return QStringLiteral(VIMO_CZYTNIKI_DANE "/") + QLatin1String(nazwa);
}

// Gives an empty string if the file can't be opened, so a missing file and an empty one look the
// same to the caller.
std::string tekstPliku(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// What porownaj() expects of one row. Amounts are kept as text so that the tables stay readable
// and grosze can be written exactly; labels must include their padding blanks, as they are
// compared whole.
struct OczekiwanyWiersz
{
    int id_ub, lp;
    const char *dokument, *vat_ub, *netto, *vat, *netto_dok, *brutto_dok;
    TDate data, data2;
    // One value serves for both art100 and art129, which porownaj() expects to be equal.
    const char *art100;
};

// Has to return void because it uses ASSERT_EQ. A differing number of rows ends only this
// function, not the test that called it; the check comes first because the loop indexes both lists
// by the same number.
void porownaj(const std::vector<WierszImportu> &r, const std::vector<OczekiwanyWiersz> &o)
{
    ASSERT_EQ(r.size(), o.size());
    for (size_t i = 0; i < o.size(); ++i) {
        // All rows share the same lines of code, so the trace is what names the row in a failure
        // message.
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const OczekiwanyWiersz &e = o[i];
        EXPECT_EQ(r[i].id_ub, e.id_ub);
        // id numbers the rows without gaps, while id_ub repeats for each row of an invoice.
        EXPECT_EQ(r[i].id, int(i) + 1);
        EXPECT_EQ(r[i].lp, e.lp);
        // An lp of 0 marks a continuation row, so first isn't listed separately in the expected
        // values.
        EXPECT_EQ(r[i].first, e.lp ? QStringLiteral("T") : QStringLiteral("N"));
        EXPECT_EQ(r[i].dokument, QString::fromUtf8(e.dokument));
        EXPECT_EQ(r[i].vat_ub, QString::fromUtf8(e.vat_ub));
        // parse() is dereferenced unchecked, so every amount in a table must be text it accepts.
        EXPECT_EQ(r[i].kwota_netto, *Money::parse(e.netto));
        EXPECT_EQ(r[i].kwota_vat, *Money::parse(e.vat));
        EXPECT_EQ(r[i].netto_dok, *Money::parse(e.netto_dok));
        EXPECT_EQ(r[i].brutto_dok, *Money::parse(e.brutto_dok));
        EXPECT_EQ(r[i].data, e.data);
        EXPECT_EQ(r[i].data2, e.data2);
        EXPECT_EQ(r[i].art100, QString::fromUtf8(e.art100));
        EXPECT_EQ(r[i].art129, QString::fromUtf8(e.art100));
        EXPECT_TRUE(r[i].data3.isEmpty());
        EXPECT_EQ(r[i].fisk, QStringLiteral(" "));
    }
}

// Same as ustaw(), but for a period of the caller's choice and with the days fixed at 1 to 31.
UstawieniaJpk ustawOkres(rokres okres, int wariant)
{
    UstawieniaJpk u;
    u.okres = okres;
    u.od = 1;
    u.do_ = 31;
    u.wariant = wariant;
    return u;
}

} // namespace

// Guards the input of the tests below: these files don't come from the bindings, so a slip made
// while editing them by hand would otherwise show up as a puzzling reader failure.
TEST(JpkFaStarsze, TheFilesAreValidAgainstTheirSchemas)
{
    const std::string katalog = xb::schemaDir();
    for (const auto &[nazwa, schemat] : {std::pair{"jpk_fa1.xml", Schemat_JPK_FA1_v10::unitInfo.schema},
                                          std::pair{"jpk_fa3.xml", Schemat_JPK_FA3_v10::unitInfo.schema}}) {
        // An empty string means the schema can be used. Asserting it first keeps a missing schema
        // from being reported as an invalid file.
        ASSERT_EQ(xb::schemaUnavailable(katalog, schemat), "");
        EXPECT_EQ(xb::validateAgainstSchema(tekstPliku(plikDanych(nazwa)), katalog, schemat), "") << nazwa;
    }
}

// The first invoice shows the sums over four buckets: 100 + 10 + 5 + 7 = 122 net, and with VAT of
// 23 and 0.40 a gross of 145.40. Without the fifth bucket's VAT it would be 145.
TEST(JpkFaStarsze, VersionOneLabelsTheBucketsWithTheFilesRatesAndCountsTheFifthsVat)
{
    const QString p = plikDanych("jpk_fa1.xml");
    ASSERT_EQ(rozpoznajPlikJpk(p).wartosc(), QStringLiteral("F1"));
    const auto t = czytajPlikJpk(p, QStringLiteral("F1"), ustawOkres(rokres{2016, 3}, 1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    const TDate m4 = TDate::fromYmd(2016, 3, 4), m7 = TDate::fromYmd(2016, 3, 7), m21 = TDate::fromYmd(2016, 3, 21);
    // The invoice of February counts in the ordinal without a row; bucket 4
    // of the rates (0.00) and bucket 5 of 0.04 label with their last digit.
    porownaj(t->wiersze(), {
        {1, 1, "FV 1/03/2016", "0.23", "100", "23", "122", "145.40", m4, m7, "   "},
        {1, 0, "FV 1/03/2016 - c.d.", "4", "10", "0.40", "0", "0", m4, m7, "   "},
        {1, 0, "FV 1/03/2016 - c.d.", "0.00", "5", "0", "0", "0", m4, m7, "Nie"},
        {1, 0, "FV 1/03/2016 - c.d.", "zw.", "7", "0", "0", "0", m4, m7, "Nie"},
        {3, 2, "FV 2/03/2016", "0.08", "50", "4", "50", "54", m21, m21, "   "},
    });
    // A continuation row is picked on purpose: the buyer's name, address and tax number are
    // repeated there, not only on the opening row.
    const WierszImportu &w = t->wiersze()[1];
    EXPECT_EQ(w.kontrahent, QStringLiteral("Sklep Żabka Anna Nowak"));
    EXPECT_EQ(w.adres, QStringLiteral("Długa 5, 31-147 Kraków"));
    EXPECT_EQ(w.nip, QStringLiteral("6750001923"));
    EXPECT_EQ(t->wiersze()[4].kontrahent, QString());

    // Without receipts: the invoice without a buyer's name is left out.
    const auto bez = czytajPlikJpk(p, QStringLiteral("F1"), ustawOkres(rokres{2016, 3}, 4));
    ASSERT_TRUE(bez.ok());
    // Only the single row of FV 2/03/2016 goes; the four rows of the first invoice stay.
    EXPECT_EQ(bez->wiersze().size(), 4u);
}

TEST(JpkFaStarsze, VersionThreeHasFixedLabelsAndTheFifthBucketWithoutVat)
{
    const QString p = plikDanych("jpk_fa3.xml");
    ASSERT_EQ(rozpoznajPlikJpk(p).wartosc(), QStringLiteral("F3"));
    QStringList pytania;
    PytaniaJpk q;
    // Refusing is the stricter answer here: if the reader did ask, the import would be refused as
    // well as the question recorded.
    q.pytaj = [&](const QString &t, const QString &) {
        pytania << t;
        return false;
    };
    const auto t = czytajPlikJpk(p, QStringLiteral("F3"), ustawOkres(rokres{2020, 3}, 1), q);
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    // A file that covers more than the range asks nothing.
    EXPECT_TRUE(pytania.isEmpty());
    // The last invoice mixes signs: -50 + 12 + 3 = -35 net, and -35 - 4 = -39 gross.
    const TDate m12 = TDate::fromYmd(2020, 3, 12), m31 = TDate::fromYmd(2020, 3, 31);
    // The euro invoice is no złoty: it is counted with its sums in euro and
    // its number, and writes no row (its ordinal still counts); a date of
    // supply of 2009 gives way to the issue date; the April invoice counts
    // without a row.
    porownaj(t->wiersze(), {
        {2, 1, "FA/2/2020", " 5.0", "100", "5", "100", "105", m12, m12, "   "},
        {4, 2, "FA/4/2020", " 8.0", "-50", "-4", "-35", "-39", m31, m31, "   "},
        {4, 0, "FA/4/2020 - c.d.", " 0.0", "12", "0", "0", "0", m31, m31, "Nie"},
        {4, 0, "FA/4/2020 - c.d.", "zw. ", "3", "0", "0", "0", m31, m31, "Nie"},
    });
    ASSERT_EQ(t->pominiete().size(), 1u);
    EXPECT_EQ(t->pominiete()[0].rodzaj, QStringLiteral("Faktury w walucie obcej (EUR), nie zaimportowane"));
    EXPECT_EQ(t->pominiete()[0].dokumenty, QStringList{QStringLiteral("FA/1/2020")});
    EXPECT_EQ(t->pominiete()[0].netto, Money::fromUnits(250));
    EXPECT_EQ(t->pominiete()[0].vat, Money::fromUnits(46));
    EXPECT_EQ(t->wiersze()[0].nip, QStringLiteral("PL 8960005673"));
    EXPECT_EQ(t->wiersze()[0].adres, QStringLiteral("Rynek 1, 50-101 Wrocław"));

    const auto bez = czytajPlikJpk(p, QStringLiteral("F3"), ustawOkres(rokres{2020, 3}, 4), q);
    ASSERT_TRUE(bez.ok());
    // Variant 4 drops whole invoices, so the one row left must be that of FA/2/2020, since
    // FA/4/2020 would leave three.
    EXPECT_EQ(bez->wiersze().size(), 1u);
}
