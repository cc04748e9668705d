#include "czytnik_jpk.h"
#include "czytnik_xml.h"
#include "czytniki_p.h"
#include "odmowa_schematu.h"
#include "pliki_jpk_testowe.h"

#include <ewidencja_v7.h>
#include <schemacheck.h>

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <w_terminie.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vimo;
using namespace vimo::import;
using namespace vimo::import::testy;

namespace {

Money kw(const char *t)
{
    return *Money::parse(t);
}

class PlikiJpk : public ::testing::Test
{
protected:
    QString zapisz(const std::string &tekst, const QString &nazwa = QStringLiteral("plik.xml"))
    {
        const QString p = katalog.filePath(nazwa);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tekst.data(), static_cast<qint64>(tekst.size()));
        return p;
    }
    static std::string czytajBajty(const QString &p)
    {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    QTemporaryDir katalog;
};

UstawieniaJpk ustawienia(int od, int do_, int wariant, int rok = 2022, int mc = 3)
{
    UstawieniaJpk u;
    u.okres = rokres{rok, mc};
    u.od = od;
    u.do_ = do_;
    u.wariant = wariant;
    u.importuj_gtu = true;
    return u;
}

struct Nagrane
{
    QStringList pytania;
    QStringList info;
    bool odpowiedz = true;
    PytaniaJpk p()
    {
        PytaniaJpk w;
        w.pytaj = [this](const QString &t, const QString &x) {
            pytania << t + u'|' + x;
            return odpowiedz;
        };
        w.info = [this](const QString &t, const QString &a, const QString &b, TColor) { info << t + u'|' + a + u'|' + b; };
        return w;
    }
};

// A JPK file with its variant written as `wariant`.
std::string zamienWariant(std::string t, const std::string &wariant)
{
    const std::string a = "<tns:WariantFormularza>", b = "</tns:WariantFormularza>";
    const size_t i = t.find(a) + a.size();
    return t.replace(i, t.find(b) - i, wariant);
}

} // namespace

TEST_F(PlikiJpk, TheKindIsFoundWhereverTheHeaderStands)
{
    const std::string v7 = v7m2(kontrola(0, "0", 0, "0"));
    ASSERT_GT(std::count(v7.begin(), v7.end(), '\n'), 11);
    struct P
    {
        std::string tekst;
        const char *kod;
    } przypadki[] = {
        {v7, "JM2"},
        {v7m2(kontrola(0, "0", 0, "0"), "http://crd.gov.pl/wzor/2021/07/08/07081/"), "JM2"},
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2022/02/17/02171/\"><Naglowek><KodFormularza kodSystemowy=\"JPK_FA "
         "(4)\" wersjaSchemy=\"1-0\">JPK_FA</KodFormularza><WariantFormularza>4</WariantFormularza></Naglowek></JPK>",
         "F4"},
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek><KodFormularza kodSystemowy=\"JPK_VAT "
         "(3)\">JPK_VAT</KodFormularza><WariantFormularza>3</WariantFormularza></Naglowek></JPK>",
         "V3"},
        // The variant is the schema's integer, however it is written.
        {zamienWariant(v7, " 2 "), "JM2"},
        {zamienWariant(v7, "02"), "JM2"},
        {zamienWariant(v7, "+2"), "JM2"},
    };
    for (const P &p : przypadki) {
        const auto k = rozpoznajPlikJpk(zapisz(p.tekst));
        ASSERT_TRUE(k.ok()) << k.blad().toStdString();
        EXPECT_EQ(k->toStdString(), p.kod);
        // A file of the program's kinds is read too: its schema takes the header.
        if (p.kod == std::string("JM2")) {
            const auto t = czytajPlikJpk(zapisz(p.tekst), *k, ustawienia(1, 31, 1));
            EXPECT_TRUE(t.ok()) << t.blad().toStdString();
        }
    }
}

TEST_F(PlikiJpk, AFileThatIsNoJpkOfAKnownKindIsRefusedWithTheReason)
{
    const std::string v7 = v7m2(kontrola(0, "0", 0, "0"));
    struct P
    {
        std::string tekst;
        const char *powod;  // a part of the reason
    } przypadki[] = {
        {"", ""},
        {v7.substr(0, v7.size() / 2 + 700), ""},
        {"<JPK xmlns=\"urn:inny\"><Naglowek/></JPK>", "nieobsługiwany wariant"},
        // The variant of the header must be the namespace's.
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek><KodFormularza>JPK_VAT</KodFormularza>"
         "<WariantFormularza>2</WariantFormularza></Naglowek></JPK>",
         "nieobsługiwany wariant"},
        {"<Faktura/>", "oczekiwanych"},
        {zamienWariant(v7, "2.0"), "nieobsługiwany wariant"},
        {zamienWariant(v7, "-2"), "nieobsługiwany wariant"},
        {zamienWariant(v7, "12"), "nieobsługiwany wariant"},
        // An element of the header given twice is named, not told as a kind no file has.
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek><KodFormularza kodSystemowy=\"JPK_VAT "
         "(3)\">JPK_VAT</KodFormularza>\n<WariantFormularza>3</WariantFormularza>\n<WariantFormularza>3"
         "</WariantFormularza></Naglowek></JPK>",
         "Plik zawiera powtórzony element WariantFormularza (wiersz 3)"},
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek><KodFormularza kodSystemowy=\"JPK_VAT "
         "(3)\">JPK_VAT</KodFormularza><WariantFormularza>2</WariantFormularza>\n\n<WariantFormularza>3"
         "</WariantFormularza></Naglowek></JPK>",
         "Plik zawiera powtórzony element WariantFormularza (wiersz 3)"},
        {"<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\"><Naglowek><KodFormularza kodSystemowy=\"JPK_VAT "
         "(3)\">JPK_VAT</KodFormularza>\n<KodFormularza>JPK_VAT</KodFormularza><WariantFormularza>3</WariantFormularza>"
         "</Naglowek></JPK>",
         "Plik zawiera powtórzony element KodFormularza (wiersz 2)"},
    };
    for (const P &p : przypadki) {
        const auto k = rozpoznajPlikJpk(zapisz(p.tekst));
        ASSERT_FALSE(k.ok()) << p.tekst;
        EXPECT_FALSE(k.blad().isEmpty());
        EXPECT_TRUE(k.blad().contains(QString::fromUtf8(p.powod))) << k.blad().toStdString();
    }
}

TEST_F(PlikiJpk, ACutOffOrInvalidFileGivesTheParserOrValidatorReason)
{
    const std::string v7 = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                                kontrola(1, "23", 0, "0"));
    // Its header is whole: the kind is found, the reading fails.
    const QString cut = zapisz(v7.substr(0, v7.size() - 40));
    ASSERT_EQ(rozpoznajPlikJpk(cut).wartosc(), QStringLiteral("JM2"));
    const auto w = czytajPlikJpk(cut, QStringLiteral("JM2"), ustawienia(1, 31, 1));
    ASSERT_FALSE(w.ok());
    EXPECT_FALSE(w.blad().isEmpty());
    // A sale without its number fails the schema.
    std::string zly = v7;
    zly.replace(zly.find("<tns:DowodSprzedazy>FV/1</tns:DowodSprzedazy>"), 45, "");
    const auto z = czytajPlikJpk(zapisz(zly), QStringLiteral("JM2"), ustawienia(1, 31, 1));
    ASSERT_FALSE(z.ok());
    EXPECT_TRUE(z.blad().contains(QStringLiteral("DowodSprzedazy"))) << z.blad().toStdString();
}

// The schema check of a large file runs while its rows are read: a file it
// refuses gives its reason, and the reading asks nothing before the check
// has ended (here the file is of another month, which the reading reports).
TEST_F(PlikiJpk, AFileTheSchemaRefusesGivesItsReasonAndAsksNothing)
{
    std::string wiersze;
    for (int i = 1; i <= 3000; ++i)
        wiersze += sprzedaz(i, "FV/" + std::to_string(i), "2022-02-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>");
    std::string zly = v7m2(wiersze + kontrola(3000, "69000", 0, "0"), "http://crd.gov.pl/wzor/2021/12/27/11148/", 2);
    zly.replace(zly.rfind("<tns:DowodSprzedazy>FV/3000</tns:DowodSprzedazy>"), 48, "");
    for (bool odpowiedz : {true, false}) {
        Nagrane n;
        n.odpowiedz = odpowiedz;
        const auto t = czytajPlikJpk(zapisz(zly), QStringLiteral("JM2"), ustawienia(1, 31, 1), n.p());
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.blad().contains(QStringLiteral("DowodSprzedazy"))) << t.blad().toStdString();
        EXPECT_TRUE(n.pytania.isEmpty() && n.info.isEmpty()) << n.info.join(u'\n').toStdString();
    }
}

TEST_F(PlikiJpk, TheFirstPublicationIsReadUnderTheCurrentNamespaceAndTheFileStaysAsItWas)
{
    const std::string wiersze =
        sprzedaz(1, "FV/1", "2022-03-05", "<tns:GTU_06>1</tns:GTU_06><tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
        kontrola(1, "23", 0, "0");
    const std::string dawny = v7m2(wiersze, "http://crd.gov.pl/wzor/2021/07/08/07081/");
    const QString p = zapisz(dawny);
    const auto w = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    ASSERT_EQ(w->wiersze().size(), 1u);
    EXPECT_EQ(w->wiersze()[0].vat_ub, QStringLiteral("23.0"));
    EXPECT_EQ(w->wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(czytajBajty(p), dawny);
}

// Without receipts, a sale of no buyer's name or address is left out and
// told as such, never passed over without a word.
TEST_F(PlikiJpk, AReceiptLeftOutByTheChosenKindIsTold)
{
    std::string paragon = sprzedaz(2, "PAR/1", "2022-03-06", "<tns:K_19>10</tns:K_19><tns:K_20>2.30</tns:K_20>");
    paragon.replace(paragon.find("Nabywca"), 7, "brak");
    const std::string v7 = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>")
                                + paragon + kontrola(2, "25.30", 0, "0"));
    const QString p = zapisz(v7);
    for (const int wariant : {1, 4}) {
        SCOPED_TRACE(wariant);
        const auto w = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, wariant));
        ASSERT_TRUE(w.ok()) << w.blad().toStdString();
        QStringList d;
        for (const auto &r : w->wiersze())
            d << r.dokument;
        EXPECT_EQ(d, wariant == 4 ? QStringList{QStringLiteral("FV/1")}
                                  : (QStringList{QStringLiteral("FV/1"), QStringLiteral("PAR/1")}));
        EXPECT_EQ(opisPominietych(w->pominiete()),
                  wariant == 4 ? QStringLiteral("Paragony, pominięte (wybrano „Bez paragonów”): 1 dok. (PAR/1)") : QString());
    }
}

TEST_F(PlikiJpk, ReadingAddsNoElementToTheDocument)
{
    const std::string v7 = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                                kontrolaS(1, "23") +
                                zakup(1, "Z/1", "2022-03-06", "<tns:K_42>10</tns:K_42><tns:K_43>2.3</tns:K_43>") +
                                kontrolaZ(1, "2.3"));
    const QString p = zapisz(v7);
    auto doc = wczytajPlikJpk(p, QStringLiteral("JM2"));
    ASSERT_TRUE(doc.ok()) << doc.blad().toStdString();
    const std::string przed = (*doc)->saveToText();
    for (int wariant : {0, 1, 4})
        ASSERT_TRUE(czytajJpk(**doc, QStringLiteral("JM2"), ustawienia(1, 31, wariant)).ok());
    EXPECT_EQ((*doc)->saveToText(), przed);
}

TEST(DatyPlikow, DayMonthYearTextsReadAsQtsStrictFormatReadsThem)
{
    // The readers' own reading of "dd.MM.yyyy" must agree with Qt's parser.
    for (const char *t : {"2022-03-05", "05.03.2022", "5.3.2022", "05-03-2022", "05/03/2022", "2022.03.05", "31.02.2022",
                          "29.02.2024", "29.02.2023", "05.03.0022", "00.03.2022", "05.13.2022", "", "   ", "abc",
                          "05.03.2022 12:00", "2022-03-05T10:00:00", "050322", "1.1.1", "05.03.22", "2022-02-29",
                          "2024-02-29", "2022-13-01", "2022-00-10", "2022-04-31", "0999-01-01", "0000-01-01",
                          "2022-3-05", "2022/03/05", " 2022-03-05", "2022-03-05 ", "+2022-03-05", "2022-03-0x"}) {
        const QString s = QString::fromUtf8(t);
        QDate q = QDate::fromString(s.trimmed(), Qt::ISODate);
        if (!q.isValid())
            q = QDate::fromString(Tdm::stringdaty(s), QStringLiteral("dd.MM.yyyy"));
        const auto d = czytniki_p::data(s);
        EXPECT_EQ(d.has_value(), q.isValid()) << t;
        if (d && q.isValid()) {
            EXPECT_EQ(d->toQDate(), q) << t;
        }
    }
}

// The amounts of the files read from their bytes: the schemas' decimal,
// and the transfer file's with "," and blanks between groups of three
// digits. A text that is not the format's amount, a part of a grosz and a
// value Money cannot hold give no amount: none is ever read as another.
TEST(KwotyPlikow, AnAmountIsReadAsTheFormatWritesItOrNotAtAll)
{
    struct P
    {
        const char *tekst;
        const char *jpk, *transfer;   // nullptr: no amount
    } przypadki[] = {
        {"100", "100.00", "100.00"},
        {"2.5", "2.50", "2.50"},
        {"-3.75", "-3.75", "-3.75"},
        {"0", "0.00", "0.00"},
        {"-0", "0.00", "0.00"},
        {"007.10", "7.10", "7.10"},
        {"+5", "5.00", "5.00"},
        {".5", "0.50", "0.50"},
        {"-.5", "-0.50", "-0.50"},
        {"5.", "5.00", "5.00"},
        {" 7 ", "7.00", "7.00"},
        {"\r\n\t12.30 \n", "12.30", "12.30"},
        {"1.2300", "1.23", "1.23"},
        {"99999999999999", "99999999999999.00", "99999999999999.00"},
        {"922337203685477.58", "922337203685477.58", "922337203685477.58"},
        {"-922337203685477.58", "-922337203685477.58", "-922337203685477.58"},
        {"1,5", nullptr, "1.50"},
        {"1 234.56", nullptr, "1234.56"},
        {"12 345 678,9", nullptr, "12345678.90"},
        {"1\xC2\xA0" "234,5", nullptr, "1234.50"},
        {"1 000 000 000 000 000", nullptr, nullptr},
        {"1234 567", nullptr, nullptr},
        {"12 34", nullptr, nullptr},
        {"1  234", nullptr, nullptr},
        {"1 2345", nullptr, nullptr},
        {" 1 234", nullptr, "1234.00"},
        {"", nullptr, nullptr},
        {"   ", nullptr, nullptr},
        {"abc", nullptr, nullptr},
        {"NaN", nullptr, nullptr},
        {"1e5", nullptr, nullptr},
        {"1E5", nullptr, nullptr},
        {"12 zł", nullptr, nullptr},
        {"0x10", nullptr, nullptr},
        {"100.005", nullptr, nullptr},
        {"0.0001", nullptr, nullptr},
        {"1.23456", nullptr, nullptr},
        {"1.2.3", nullptr, nullptr},
        {"1.234,5", nullptr, nullptr},
        {"--5", nullptr, nullptr},
        {"+-5", nullptr, nullptr},
        {"5-", nullptr, nullptr},
        {"- 5", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {".", nullptr, nullptr},
        {",", nullptr, nullptr},
        {"999999999999999", nullptr, nullptr},
        {"922337203685477.59", nullptr, nullptr},
        {"-922337203685477.59", nullptr, nullptr},
        {"9999999999999999.99", nullptr, nullptr},
        {"000000000000000000000000000000000001", "1.00", "1.00"},
    };
    const auto tekst = [](std::optional<Money> m) { return m ? m->toString() : std::string("brak"); };
    for (const P &p : przypadki) {
        EXPECT_EQ(tekst(czytniki_p::Pola::kwotaZ(p.tekst)), p.jpk ? p.jpk : "brak") << "'" << p.tekst << "'";
        EXPECT_EQ(tekst(czytniki_p::Pola::kwotaZ(p.tekst, true)), p.transfer ? p.transfer : "brak")
            << "'" << p.tekst << "' (transfer)";
    }
    // An absent element gives no amount to book: 0.
    EXPECT_EQ(czytniki_p::Pola::kwotaZ(nullptr), Money());
    EXPECT_EQ(czytniki_p::Pola::kwotaZ(nullptr, true), Money());
}

TEST(EtykietyZakupu, TheRateOfAPurchaseGivesItsLabel)
{
    struct P
    {
        const char *netto, *vat, *v7, *vat3;
    } przypadki[] = {
        {"100.00", "23.00", "23.0", "23.0"}, {"100.00", "7.99", "8.0", "8.0"},   {"100.00", "7.80", "----", "8.0"},
        {"100.00", "5.00", "5.0", "5.0"},    {"0.05", "0.02", "----", "----"},   {"-100.00", "-23.00", "23.0", "23.0"},
        {"-100.00", "23.00", "----", "----"}, {"100.00", "0", "----", "----"},   {"100.00", "7.00", "----", "8.0"},
        // A rate past what Money holds is none: labelled, never the reading's end.
        {"0.11", "10000000000000.00", "----", "----"}, {"0.11", "-10000000000000.00", "----", "----"},
    };
    for (const P &p : przypadki) {
        EXPECT_EQ(etykietaZakupuV7(kw(p.netto), kw(p.vat)).toStdString(), p.v7) << p.netto << " " << p.vat;
        EXPECT_EQ(etykietaZakupuVat(kw(p.netto), kw(p.vat)).toStdString(), p.vat3) << p.netto << " " << p.vat;
    }
}

TEST_F(PlikiJpk, PurchasesFindTheirSelfAssessedSaleByNumberAndSum)
{
    const std::string v7 = v7m2(
        sprzedaz(1, "imp/1 ", "2022-03-05", "<tns:K_27>900</tns:K_27><tns:K_28>207</tns:K_28>") +
        sprzedaz(2, "IMP/1", "2022-03-05", "<tns:K_27>1000</tns:K_27><tns:K_28>230</tns:K_28>") + kontrolaS(2, "437") +
        zakup(1, "Imp/1", "2022-03-06",
              "<tns:DokumentZakupu>VAT_RR</tns:DokumentZakupu><tns:IMP>1</tns:IMP><tns:K_42>1000</tns:K_42><tns:K_43>230</tns:K_43>") +
        zakup(2, "Z/2", "2022-03-07", "<tns:K_42>100</tns:K_42><tns:K_43>7.99</tns:K_43>") +
        zakup(3, "Z/3", "2022-03-07", "<tns:K_42>100</tns:K_42><tns:K_43>7.80</tns:K_43>") +
        kontrolaZ(3, "245.79"));
    const auto w = czytajPlikJpk(zapisz(v7), QStringLiteral("JM2"), ustawienia(1, 31, 0));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    const auto &r = w->wiersze();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].vat_ub, QStringLiteral("ImpU"));
    EXPECT_EQ(r[0].art28b, QStringLiteral("Nie"));
    EXPECT_EQ(r[0].kwota_netto, Money::fromUnits(1000));
    EXPECT_EQ(r[0].kwota_vat, Money::fromUnits(230));
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("VAT_RR")), 1);
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("IMP")), 1);
    EXPECT_EQ(r[0].brutto_dok, Money::fromUnits(1230));
    EXPECT_EQ(r[1].vat_ub, QStringLiteral("8.0"));
    EXPECT_EQ(r[2].vat_ub, QStringLiteral("----"));
    EXPECT_EQ((std::vector<int>{r[0].id_ub, r[1].id_ub, r[2].id_ub}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((std::vector<int>{r[0].lp, r[1].lp, r[2].lp}), (std::vector<int>{1, 2, 3}));
}

// Fixed assets and corrections of input VAT have no bucket: the rows are
// counted with their sums for the bookkeeper, never dropped without a word;
// nor is a row dated outside the file's month.
TEST_F(PlikiJpk, PurchaseAmountsWithoutABucketAreCountedWithTheirSums)
{
    const std::string v7 = v7m2(
        kontrolaS(0, "0") +
        zakup(1, "ST/1", "2022-03-03", "<tns:K_40>1000</tns:K_40><tns:K_41>230</tns:K_41>") +
        zakup(2, "Z/2", "2022-03-04", "<tns:K_42>100</tns:K_42><tns:K_43>23</tns:K_43>") +
        zakup(3, "KOR/3", "2022-03-05", "<tns:K_44>-5</tns:K_44><tns:K_46>7.50</tns:K_46>") +
        zakup(4, "ST/4", "2022-03-06",
              "<tns:K_40>200</tns:K_40><tns:K_41>46</tns:K_41><tns:K_42>10</tns:K_42><tns:K_43>2.30</tns:K_43>"
              "<tns:K_45>1</tns:K_45><tns:K_47>-2</tns:K_47>") +
        zakup(5, "ST/5", "2022-04-06", "<tns:K_40>999</tns:K_40><tns:K_41>1</tns:K_41>") +
        kontrolaZ(5, "303.80"));
    const auto w = czytajPlikJpk(zapisz(v7), QStringLiteral("JM2"), ustawienia(1, 31, 0));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    QStringList dowody;
    for (const auto &r : w->wiersze())
        dowody << r.dokument;
    EXPECT_EQ(dowody, (QStringList{"Z/2", "ST/4"}));
    const auto &p = w->pominiete();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].rodzaj, QStringLiteral("Nabycie środków trwałych (K_40, K_41)"));
    EXPECT_EQ(p[0].ile, 2);
    EXPECT_EQ(p[0].netto, kw("1200"));
    EXPECT_EQ(p[0].vat, kw("276"));
    EXPECT_EQ(p[0].dokumenty, (QStringList{"ST/1", "ST/4"}));
    EXPECT_EQ(p[1].rodzaj, QStringLiteral("Korekty podatku naliczonego (K_44-K_47)"));
    EXPECT_EQ(p[1].ile, 2);
    EXPECT_EQ(p[1].vat, kw("1.5"));
    EXPECT_EQ(p[1].dokumenty, (QStringList{"KOR/3", "ST/4"}));
    EXPECT_EQ(opisPominietych(p).toStdString(), std::string("Nabycie środków trwałych (K_40, K_41): 2 dok., netto 1 200,00, VAT "
                                                 "276,00 (ST/1, ST/4)\nKorekty podatku naliczonego (K_44-K_47): 2 dok., "
                                                 "VAT 1,50 (KOR/3, ST/4)\nDokumenty z datą spoza okresu pliku (od "
                                                 "01.03.2022 do 31.03.2022): 1 dok. (ST/5)"));
    // The sales side reads no purchase and reports none.
    const auto s = czytajPlikJpk(zapisz(v7), QStringLiteral("JM2"), ustawienia(1, 31, 1));
    ASSERT_TRUE(s.ok()) << s.blad().toStdString();
    EXPECT_TRUE(s->pominiete().empty());
}

// What the bookkeeper is told about a file that is not what the import
// expects: the program's words, not the parser's.
TEST_F(PlikiJpk, EmptyAndForeignFilesGetTheProgramsMessage)
{
    struct P
    {
        std::string tekst;
        const QString &powod;
    } przypadki[] = {
        {"", kPlikPusty},
        {" \r\n\t\n", kPlikPusty},
        {"\xEF\xBB\xBF", kPlikPusty},
        {"\xEF\xBB\xBF  \n", kPlikPusty},
        {"To nie jest XML", kNieoczekiwane},
        {"<JPK><a></JPK>", kNieoczekiwane},
        {"<?xml version=\"1.0\"?>\n<x/>\n<y/>", kNieoczekiwane},
        {"\xEF\xBB\xBF<Faktura/>", kNieoczekiwane},
        {"<JPK xmlns=\"urn:inny\"><Naglowek/></JPK>", kNieoczekiwane},
    };
    for (const P &p : przypadki) {
        const auto k = rozpoznajPlikJpk(zapisz(p.tekst));
        ASSERT_FALSE(k.ok()) << p.tekst;
        EXPECT_EQ(k.blad(), p.powod) << p.tekst;
        EXPECT_TRUE(komunikatRozpoznania(k.blad()));
    }
    EXPECT_EQ(kNieoczekiwane, QStringLiteral("Wskazany plik nie zawiera oczekiwanych danych lub nieobsługiwany wariant pliku."));
    EXPECT_FALSE(komunikatRozpoznania(QStringLiteral("Premature end of data")));
}

// The reading reports how far it got and stops, giving back no row, once
// it is given up; a value longer than any field of the schemas is refused
// before the file is parsed.
TEST_F(PlikiJpk, AReadingReportsItsProgressStopsWhenGivenUpAndRefusesAnOverlongValue)
{
    std::string w;
    for (int i = 1; i <= 50; ++i)
        w += sprzedaz(i, "FV/" + std::to_string(i), "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>");
    const QString p = zapisz(v7m2(w + kontrola(50, "1150", 0, "0")));
    std::vector<int> postep;
    PostepOdczytu o;
    o.postep = [&](int x) { postep.push_back(x); };
    const auto t = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o);
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    EXPECT_EQ(t->wiersze().size(), 50u);
    ASSERT_FALSE(postep.empty());
    EXPECT_TRUE(std::is_sorted(postep.begin(), postep.end()));
    EXPECT_EQ(postep.back(), 100);

    std::atomic<bool> przerwij{true};
    o.przerwij = &przerwij;
    const auto z = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o);
    ASSERT_FALSE(z.ok());
    EXPECT_EQ(z.blad(), kPrzerwano);
    // Given up half-way, as the window's button does it from its thread.
    przerwij = false;
    o.postep = [&](int x) {
        if (x >= 50)
            przerwij = true;
    };
    EXPECT_EQ(czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o).blad(), kPrzerwano);

    struct P
    {
        std::string tekst;
        bool czytany;
    } przypadki[] = {
        {sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") + "<!-- " +
             std::string(kMaksDlugoscTekstu - 100, 'x') + " -->",
         true},
        {sprzedaz(1, std::string(kMaksDlugoscTekstu + 1, 'F'), "2022-03-05", "<tns:K_19>1</tns:K_19>"), false},
        {sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>" + std::string(3 * kMaksDlugoscTekstu, '1') + "</tns:K_19>"),
         false},
    };
    for (const P &x : przypadki) {
        const auto r = czytajPlikJpk(zapisz(v7m2(x.tekst + kontrola(1, "23", 0, "0"))), QStringLiteral("JM2"),
                                     ustawienia(1, 31, 1));
        EXPECT_EQ(r.ok(), x.czytany) << r.blad().toStdString();
        if (!x.czytany) {
            EXPECT_TRUE(r.blad().startsWith(QStringLiteral("Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK")))
                << r.blad().toStdString();
        }
    }
}

TEST_F(PlikiJpk, ANumberWithLettersBeyondAsciiOrOtherBlanksFindsItsSaleToo)
{
    const std::string v7 = v7m2(
        sprzedaz(1, "imp/żółć", "2022-03-05", "<tns:K_27>1000</tns:K_27><tns:K_28>230</tns:K_28>") +
        sprzedaz(2, "\u00a0imp/2\t", "2022-03-05", "<tns:K_27>500</tns:K_27><tns:K_28>115</tns:K_28>") +
        kontrolaS(2, "345") +
        zakup(1, "IMP/ŻÓŁĆ", "2022-03-06", "<tns:K_42>1000</tns:K_42><tns:K_43>230</tns:K_43>") +
        zakup(2, "IMP/2", "2022-03-06", "<tns:K_42>500</tns:K_42><tns:K_43>115</tns:K_43>") +
        zakup(3, "IMP/ZOLC", "2022-03-06", "<tns:K_42>1000</tns:K_42><tns:K_43>230</tns:K_43>") + kontrolaZ(3, "575"));
    const auto w = czytajPlikJpk(zapisz(v7), QStringLiteral("JM2"), ustawienia(1, 31, 0));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    const auto &r = w->wiersze();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].vat_ub, QStringLiteral("ImpU"));
    EXPECT_EQ(r[1].vat_ub, QStringLiteral("ImpU"));
    EXPECT_EQ(r[2].vat_ub, QStringLiteral("23.0"));
}

TEST_F(PlikiJpk, APartOfTheMonthAsksNothingAndTakesOnlyItsDays)
{
    std::string w;
    int lp = 0;
    for (int d : {1, 9, 10, 15, 20, 21, 31})
        w += sprzedaz(++lp, "FV/" + std::to_string(d), "2022-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d),
                      "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>");
    const std::string v7 = v7m2(w + kontrola(lp, "161", 0, "0"));
    Nagrane n;
    const auto t = czytajPlikJpk(zapisz(v7), QStringLiteral("JM2"), ustawienia(10, 20, 1), n.p());
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    EXPECT_TRUE(n.pytania.isEmpty());
    EXPECT_TRUE(n.info.isEmpty());
    QStringList dowody;
    for (const auto &r : t->wiersze())
        dowody << r.dokument;
    EXPECT_EQ(dowody, (QStringList{"FV/10", "FV/15", "FV/20"}));
    EXPECT_EQ(t->wiersze()[0].id_ub, 1);
}

TEST_F(PlikiJpk, ASaleOfTheMonthBeforeIsBookedUnderTheFirstDayWhenTheUserAgrees)
{
    const std::string v7 =
        v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
             sprzedaz(2, "FV/2", "2022-03-01", "<tns:K_19>10</tns:K_19><tns:K_20>2.3</tns:K_20>", "2022-02-28") +
             kontrola(2, "25.3", 0, "0"));
    const QString p = zapisz(v7);
    for (bool tak : {true, false}) {
        Nagrane n;
        n.odpowiedz = tak;
        const auto t = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1), n.p());
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        ASSERT_EQ(n.pytania.size(), 1);
        EXPECT_EQ(n.pytania[0], QStringLiteral("Odpowiedz|Czy istniejące w pliku dokumenty spoza zakresu \rod "
                                               "01.03.2022 do 31.03.2022\ruwzględnić pod datą 01.03.2022?"));
        ASSERT_EQ(t->wiersze().size(), tak ? 2u : 1u);
        if (tak) {
            const WierszImportu &r = t->wiersze()[1];
            EXPECT_EQ(r.data, TDate::fromYmd(2022, 3, 1));
            EXPECT_EQ(r.data3, TDate::fromYmd(2022, 2, 28));
            EXPECT_EQ(r.data2, TDate::fromYmd(2022, 3, 1));
            EXPECT_TRUE(t->wiersze()[0].data3.isEmpty());
            EXPECT_TRUE(t->pominiete().empty());
        } else {
            // Left out, it is told as not taken.
            EXPECT_EQ(opisPominietych(t->pominiete()).toStdString(),
                      "Dokumenty z datą spoza okresu pliku (od 01.03.2022 do 31.03.2022): 1 dok., netto 10,00, VAT "
                      "2,30 (FV/2)");
        }
    }
}

// A sale whose dates the version 2 rule cannot read (a tree no schema
// checked) is outside every range: it is told as not taken, not dropped.
TEST_F(PlikiJpk, ASaleWhoseDateCannotBeReadIsToldAsNotTaken)
{
    const std::string v7 =
        v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
             sprzedaz(2, "FV/2", "bez daty", "<tns:K_19>10</tns:K_19><tns:K_20>2.3</tns:K_20>") +
             kontrola(2, "25.3", 0, "0"));
    xb::DocOptions o;
    o.nodeAutoCreate = false;
    auto doc = xb::XmlDocument::loadText(v7, o);
    Nagrane n;
    n.odpowiedz = false;  // not taken under the month's first day
    const auto t = czytajJpk(*doc, QStringLiteral("JM2"), ustawienia(1, 31, 1), n.p());
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    ASSERT_EQ(t->wiersze().size(), 1u);
    EXPECT_EQ(opisPominietych(t->pominiete()).toStdString(), "Dokumenty bez odczytanej daty: 1 dok., netto 10,00, VAT 2,30 (FV/2)");
}

TEST_F(PlikiJpk, AFileOfAnotherMonthIsReportedOrAskedAbout)
{
    const std::string luty =
        v7m2(sprzedaz(1, "FV/1", "2022-02-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                 kontrola(1, "23", 0, "0"), "http://crd.gov.pl/wzor/2021/12/27/11148/", 2);
    Nagrane n;
    const auto t = czytajPlikJpk(zapisz(luty), QStringLiteral("JM2"), ustawienia(1, 31, 1), n.p());
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->wiersze().empty());
    ASSERT_EQ(n.info.size(), 1);
    EXPECT_EQ(n.info[0], QStringLiteral("UWAGA|Plik nie zawiera danych z wskazanego przedziału (od 01.03.2022 do "
                                        "31.03.2022)|Zawiera dane od 01.02.2022 do 28.02.2022"));
}

// An installation whose schema folder lost its catalog: every import of the
// session names the schema it lacks, the second as the first (the schema
// loader stays the one libxml2 had), and no file is read unchecked. The
// folder is the program's own override of its schema folder.
TEST_F(PlikiJpk, ASchemaFolderWithoutItsCatalogStopsEveryImportNamingTheSchema)
{
    QTemporaryDir bez;
    ASSERT_TRUE(bez.isValid());
    const std::filesystem::path zrodlo = xb::schemaDir();
    std::filesystem::copy(zrodlo, bez.path().toStdString(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(bez.path().toStdString() + "/catalog.xml");
    const std::string v7 = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                                kontrola(1, "23", 0, "0"));
    const QString plik = zapisz(v7);
    qputenv("VIMO_SCHEMA_DIR", bez.path().toLocal8Bit());
    const std::string brak = "Brak schematu Schemat_JPK_V7M(2)_v1-0E.xsd – zainstaluj program ponownie.";
    for (int i = 0; i < 2; ++i) {
        const auto w = czytajPlikJpk(plik, QStringLiteral("JM2"), ustawienia(1, 31, 1));
        ASSERT_FALSE(w.ok()) << i;
        EXPECT_EQ(w.blad().toStdString(), brak) << i;
        const auto d = wczytajPlikJpk(plik, QStringLiteral("JM2"));
        ASSERT_FALSE(d.ok()) << i;
        EXPECT_EQ(d.blad().toStdString(), brak) << i;
    }
    qunsetenv("VIMO_SCHEMA_DIR");
    // the installation's own folder answers as before in the same process
    const auto w = czytajPlikJpk(plik, QStringLiteral("JM2"), ustawienia(1, 31, 1));
    EXPECT_TRUE(w.ok()) << w.blad().toStdString();
}

namespace {

// A file whose first "@" (the subject's e-mail) is a value of `mb`
// megabytes made of `kawalek` repeated, written block by block.
// In UTF-16 (`kodowanie`) with its byte order mark and declared so, or in UTF-8.
QString plikZWartoscia(const QTemporaryDir &katalog, const QString &nazwa, const std::string &kawalek, int mb,
                       std::optional<Kodowanie> kodowanie = std::nullopt)
{
    std::string caly = v7m2(sprzedaz(1, "@", "2022-03-05", "<tns:K_19>1</tns:K_19>") + kontrola(1, "0", 0, "0"));
    const size_t gdzie = caly.find('@');
    std::string mega;
    while (mega.size() < (1u << 20))
        mega += kawalek;
    std::string przed = caly.substr(0, gdzie), po = caly.substr(gdzie + 1);
    if (kodowanie) {
        przed = zakoduj(przed.replace(przed.find("UTF-8"), 5, "UTF-16"), *kodowanie, true);
        po = zakoduj(po, *kodowanie);
        mega = zakoduj(mega, *kodowanie);
    }
    const QString p = katalog.filePath(nazwa);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(przed.data(), qint64(przed.size()));
    for (int i = 0; i < mb; ++i)
        f.write(mega.data(), qint64(mega.size()));
    f.write(po.data(), qint64(po.size()));
    return p;
}

} // namespace

// A value of 200 MB is refused once it passes the cap: the rest of the file
// is not read (counted in the bytes the process read, which no machine's
// speed changes), and the reading takes little memory beyond the program's
// own. A value is counted from its start tag to its end tag, its runs
// between comments, processing instructions and CDATA sections together:
// each is refused before the schema check joins them. A case that reads on
// for good fails at its bound, named, far past a busy machine's stalls.
TEST_F(PlikiJpk, AHugeValueIsRefusedAtTheCapInBoundedTimeAndMemory)
{
    const struct
    {
        const char *kawalek;
        const char *why;
        std::optional<Kodowanie> kodowanie = std::nullopt;
    } cases[] = {
        {"FFFFFFFF", "contiguous"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF<!-- c -->", "split by comments"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF<?p x?>", "split by processing instructions"},
        {"<![CDATA[FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF]]>", "in CDATA sections"},
        {"F<!---->", "a byte between comments"},
        {"          ", "blanks only"},
        // In UTF-16 'ļ' (U+013C) and 'ľ' (U+013E) hold the bytes of "<" and ">".
        {"ļ", "U+013C in UTF-16LE", Kodowanie::Utf16LE},
        {"ľ", "U+013E in UTF-16LE", Kodowanie::Utf16LE},
        {"ļľ", "U+013C and U+013E in UTF-16BE", Kodowanie::Utf16BE},
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A file of its own: a case left running past its bound still reads its own.
        const QString p = plikZWartoscia(katalog, QStringLiteral("duzy%1.xml").arg(++i), c.kawalek, 200, c.kodowanie);
        ASSERT_FALSE(p.isEmpty());
        ASSERT_TRUE(zerujSzczyt());
        const long przed = pamiecKb("VmRSS:");
        const long long czytanePrzed = przeczytaneBajty();
        ASSERT_GE(czytanePrzed, 0);
        auto w = std::make_shared<std::optional<Wynik<TabelaImportu>>>();
        if (vimo::testing::wTerminie(c.why, std::chrono::seconds(30), [p, w] {
                *w = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1));
            })) {
            const long szczyt = pamiecKb("VmHWM:");
            EXPECT_LT(przeczytaneBajty() - czytanePrzed, 64 << 20) << "bytes read of the 200 MB file";
            ASSERT_TRUE(w->has_value());
            ASSERT_FALSE((*w)->ok());
            // The value stands in the subject's e-mail, where the file's first "@" is.
            EXPECT_EQ((*w)->blad().toStdString(), "Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK "
                                                  "(ponad 65536 bajtów, wiersz 16, element Email)");
            EXPECT_LT(szczyt - przed, 64 * 1024) << przed << " kB before, " << szczyt << " kB at the peak";
            QFile::remove(p);
        }
    }
}

// Blanks are no value where the schema gives them no meaning: between a
// tag's attributes, and around a number, whose blanks the schema collapses.
// Valid files with more of them than the cap are read.
TEST_F(PlikiJpk, BlanksBetweenAttributesOrAroundANumberAreNoValue)
{
    const std::string blanki(71000, ' ');
    std::string atrybuty = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                                kontrola(1, "23", 0, "0"));
    atrybuty.insert(atrybuty.find(" xmlns:etd="), std::string(73000, ' '));
    const std::string liczba =
        v7m2(sprzedaz(1, "FV/1", "2022-03-05",
                      "<tns:K_19>" + blanki + "100" + blanki + "</tns:K_19><tns:K_20>\n" + blanki + "23</tns:K_20>") +
             kontrola(1, "23", 0, "0"));
    for (const std::string &tekst : {atrybuty, liczba}) {
        const auto w = czytajPlikJpk(zapisz(tekst), QStringLiteral("JM2"), ustawienia(1, 31, 1));
        ASSERT_TRUE(w.ok()) << w.blad().toStdString();
        ASSERT_EQ(w->wiersze().size(), 1u);
        EXPECT_EQ(w->wiersze()[0].kwota_netto, Money::fromUnits(100));
        EXPECT_EQ(w->wiersze()[0].kwota_vat, Money::fromUnits(23));
    }
    // 64 KiB of text between blanks is a value too long still.
    const std::string tekst = v7m2(sprzedaz(1, blanki + std::string(kMaksDlugoscTekstu + 1, 'F') + blanki,
                                            "2022-03-05", "<tns:K_19>1</tns:K_19>") + kontrola(1, "0", 0, "0"));
    const auto w = czytajPlikJpk(zapisz(tekst), QStringLiteral("JM2"), ustawienia(1, 31, 1));
    ASSERT_FALSE(w.ok());
    EXPECT_TRUE(w.blad().startsWith(QStringLiteral("Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK")))
        << w.blad().toStdString();
}

// "Przerwij" pressed while the reading waits for the schema check (here one
// that joins the runs of values in thousands of pieces, each below the cap)
// ends the check at its next block: the reading returns at once.
// A file larger than a few blocks is checked against its schema as it is
// read in, block by block, and its rows are read ahead while the check
// runs: whatever the blocks, a fault the schema finds in a late block is
// told with its line, what the reading refuses there (a control character,
// a value too long) is told as the reading tells it, a question is asked
// once and only after the check, its answer taken, and "Przerwij" during
// the reading ahead ends the reading.
TEST_F(PlikiJpk, ALargeFileIsCheckedAsItIsReadInAndItsFaultsToldWhereTheyStand)
{
    // Sales a line each; the one `zmien` changes stands near the end.
    constexpr int kWierszy = 5000, kZmieniony = kWierszy - 100;
    const auto plik = [](const std::function<void(std::string &)> &zmien) {
        std::string w;
        for (int i = 1; i <= kWierszy; ++i) {
            std::string r = sprzedaz(i, "FV/" + std::to_string(i), "2022-03-05",
                                     "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>");
            if (i == kZmieniony)
                zmien(r);
            w += r + "\n";
        }
        return v7m2(w + kontrola(kWierszy, "115000", 0, "0"));
    };
    const auto wstaw = [](std::string co) {
        return [co](std::string &r) { r.insert(r.find("</tns:DowodSprzedazy>"), co); };
    };
    const std::string dobry = plik([](std::string &) {});
    ASSERT_GT(dobry.size(), size_t(1) << 20);
    const size_t numer = dobry.find("FV/" + std::to_string(kZmieniony) + "<");
    const int wiersz = int(std::count(dobry.begin(), dobry.begin() + std::ptrdiff_t(numer), '\n')) + 1;
    // The column of the byte after the number, in characters (all ASCII).
    const int kolumna = int(numer + 3 + std::to_string(kZmieniony).size() - dobry.rfind('\n', numer));
    const QString gdzie = QStringLiteral("wiersz %1").arg(wiersz);

    const struct
    {
        const char *co;
        std::string tekst;
        QString poczatek;        // of the refusal; empty: the file is read
        QString zawiera;         // the refusal holds besides
    } przypadki[] = {
        {"a valid file", dobry, {}, {}},
        {"a sale without its number",
         plik([](std::string &r) {
             const size_t a = r.find("<tns:DowodSprzedazy>");
             r.erase(a, r.find("<tns:DataWystawienia>") - a);
         }),
         QStringLiteral("Plik nie jest zgodny ze schematem pliku JPK_V7M (2) (") + gdzie, QStringLiteral("DowodSprzedazy")},
        {"a control character", plik(wstaw("\x01")), odmowaZnaku(0x01, wiersz, kolumna), {}},
        {"a value too long", plik(wstaw(std::string(kMaksDlugoscTekstu + 1, 'F'))),
         QStringLiteral("Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK (ponad %1 bajtów, %2")
             .arg(kMaksDlugoscTekstu)
             .arg(gdzie),
         QStringLiteral("DowodSprzedazy")},
    };
    int n = 0;
    for (const auto &p : przypadki) {
        const QString sciezka = zapisz(p.tekst, QStringLiteral("duzy%1.xml").arg(++n));
        for (const size_t blok : {size_t(16) << 10, size_t(100) << 10, kBlokOdczytu}) {
            SCOPED_TRACE(std::string(p.co) + ", blocks of " + std::to_string(blok));
            PostepOdczytu o;
            o.blok = blok;
            std::vector<int> postep;
            o.postep = [&](int x) { postep.push_back(x); };
            Nagrane pytania;
            const auto t = czytajPlikJpk(sciezka, QStringLiteral("JM2"), ustawienia(1, 31, 1), pytania.p(), o);
            EXPECT_TRUE(pytania.pytania.isEmpty() && pytania.info.isEmpty());
            EXPECT_TRUE(std::is_sorted(postep.begin(), postep.end()));
            if (p.poczatek.isEmpty()) {
                ASSERT_TRUE(t.ok()) << t.blad().toStdString();
                EXPECT_EQ(t->wiersze().size(), size_t(kWierszy));
                ASSERT_FALSE(postep.empty());
                EXPECT_EQ(postep.back(), 100);
                continue;
            }
            ASSERT_FALSE(t.ok());
            EXPECT_TRUE(t.blad().startsWith(p.poczatek)) << t.blad().toStdString();
            EXPECT_TRUE(t.blad().contains(p.zawiera)) << t.blad().toStdString();
        }
    }

    // A sale of the month before in a file of March: the question comes once,
    // after the check, and its answer decides the rows.
    const QString luty = zapisz(plik([](std::string &r) {
        r.insert(r.find("<tns:K_19>"), "<tns:DataSprzedazy>2022-02-28</tns:DataSprzedazy>");
    }), QStringLiteral("luty.xml"));
    for (bool tak : {true, false}) {
        SCOPED_TRACE(tak ? "answered Tak" : "answered Nie");
        PostepOdczytu o;
        o.blok = size_t(16) << 10;
        Nagrane pytania;
        pytania.odpowiedz = tak;
        const auto t = czytajPlikJpk(luty, QStringLiteral("JM2"), ustawienia(1, 31, 1), pytania.p(), o);
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        ASSERT_EQ(pytania.pytania.size(), 1);
        EXPECT_TRUE(pytania.pytania[0].endsWith(QStringLiteral("uwzględnić pod datą 01.03.2022?")));
        EXPECT_EQ(t->wiersze().size(), size_t(tak ? kWierszy : kWierszy - 1));
        EXPECT_EQ(t->pominiete().empty(), tak);
    }

    // Given up while the rows are read ahead: nothing comes back.
    std::atomic<bool> przerwij{false};
    PostepOdczytu o;
    o.blok = size_t(16) << 10;
    o.przerwij = &przerwij;
    o.postep = [&](int x) {
        if (x > 60)
            przerwij = true;
    };
    const auto z = czytajPlikJpk(zapisz(dobry), QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o);
    ASSERT_FALSE(z.ok());
    EXPECT_EQ(z.blad(), kPrzerwano);
}

TEST_F(PlikiJpk, GivingUpDuringTheSchemaCheckReturnsWithinASecond)
{
    std::string nazwa;
    for (int i = 0; i < 60000; ++i)
        nazwa += "x<!---->";
    std::string wiersze;
    for (int i = 1; i <= 120; ++i) {
        std::string w = sprzedaz(i, "FV/" + std::to_string(i), "2022-03-05", "<tns:K_19>1</tns:K_19>");
        w.replace(w.find("Nabywca"), 7, nazwa);
        wiersze += w;
    }
    const QString p = zapisz(v7m2(wiersze + kontrola(120, "0", 0, "0")));
    std::atomic<bool> przerwij{false};
    // The work done after the press is the processor time this process
    // spends on it, which a busy machine does not stretch as it stretches
    // the wall clock; the whole check takes seconds of it.
    std::clock_t przyPrzerwaniu = -1;
    PostepOdczytu o;
    o.przerwij = &przerwij;
    // The reading has parsed the whole file and waits for the check.
    o.postep = [&](int x) {
        if (x == 60 && !przerwij) {
            przyPrzerwaniu = std::clock();
            przerwij = true;
        }
    };
    const auto w = czytajPlikJpk(p, QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o);
    ASSERT_NE(przyPrzerwaniu, std::clock_t(-1));
    const double ms = 1000.0 * double(std::clock() - przyPrzerwaniu) / CLOCKS_PER_SEC;
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.blad().toStdString(), kPrzerwano.toStdString());
    EXPECT_LT(ms, 500) << "processor ms after the press";
}

namespace {

// The two readers that read their file block by block: a file of one
// document whose number holds `wstawka`, and the reading, which gives the
// document numbers read, or its refusal.
struct CzytnikBlokami
{
    const char *nazwa;
    std::string (*plik)(const std::string &wstawka);
    std::function<Wynik<QStringList>(const QString &plik, const PostepOdczytu &o)> czytaj;
};

QStringList dokumenty(const std::vector<WierszImportu> &w)
{
    QStringList l;
    for (const WierszImportu &r : w)
        l << r.dokument;
    return l;
}

const CzytnikBlokami kCzytnikiBlokami[] = {
    {"JPK_V7M (2)",
     [](const std::string &wstawka) {
         return v7m2(sprzedaz(1, "FV/" + wstawka + "1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                     kontrola(1, "23", 0, "0"));
     },
     [](const QString &plik, const PostepOdczytu &o) -> Wynik<QStringList> {
         const auto w = czytajPlikJpk(plik, QStringLiteral("JM2"), ustawienia(1, 31, 1), {}, o);
         if (!w)
             return w.porazka();
         return dokumenty(w->wiersze());
     }},
    {"transfer",
     [](const std::string &wstawka) {
         return "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>"
                "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>FV/" + wstawka + "1</NumerDok><DataDok>2022-03-05"
                "</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>Nabywca"
                "</Nazwa><Nip>5260250274</Nip></Kontrahent><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat><StVat>23</StVat></VatFV>"
                "</VATYFV></DokumentFV></DokumentyFV></export>";
     },
     [](const QString &plik, const PostepOdczytu &o) -> Wynik<QStringList> {
         const auto w = czytajPlikTransferu(plik, ustawienia(1, 31, 1), {}, o);
         if (!w)
             return w.porazka();
         return dokumenty(w->tabela.wiersze());
     }},
};

} // namespace

// A comment, an instruction or a CDATA section within a value that a block
// of the reading ends in is followed into the next block, and one that the
// file leaves open (a download cut off) is refused as a damaged file; each
// within a second, and "Przerwij", pressed once the scan is within it,
// ends the reading in each.
TEST_F(PlikiJpk, ACommentInstructionOrSectionAtABlocksEdgeIsFollowedAndOneLeftOpenIsRefused)
{
    const struct
    {
        const char *co;
        const char *wstawka;    // put within the document number
        size_t krawedz;         // where in it the first block ends
        bool ucieta;            // the file ends there
        const char *numer;      // read, or refused when none
    } przypadki[] = {
        {"a comment across the edge", "<!-- uwaga -->", 6, false, "FV/1"},
        {"a comment whose start the edge splits", "<!-- uwaga -->", 2, false, "FV/1"},
        {"a comment whose end the edge splits", "<!-- uwaga -->", 13, false, "FV/1"},
        {"an instruction across the edge", "<?pi x?>", 4, false, "FV/1"},
        {"an instruction whose end the edge splits", "<?pi x?>", 7, false, "FV/1"},
        {"a CDATA section across the edge", "<![CDATA[A]]>", 10, false, "FV/A1"},
        {"a CDATA section whose end the edge splits", "<![CDATA[A]]>", 12, false, "FV/A1"},
        {"a comment left open at the end of the file", "<!-- uwaga -->", 6, true, nullptr},
        {"an instruction left open at the end of the file", "<?pi x?>", 4, true, nullptr},
    };
    const QString uszkodzony = QStringLiteral("Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz ");
    // The schema is compiled once per process: that is no part of a reading's bound.
    for (const CzytnikBlokami &c : kCzytnikiBlokami)
        ASSERT_TRUE(c.czytaj(zapisz(c.plik("")), {}).ok()) << c.nazwa;
    int n = 0;
    for (const auto &p : przypadki) {
        for (const CzytnikBlokami &c : kCzytnikiBlokami) {
            std::string tekst = c.plik(p.wstawka);
            const size_t gdzie = tekst.find(p.wstawka) + p.krawedz;
            // A file cut off is read in one block, as a small file is.
            PostepOdczytu o;
            if (p.ucieta)
                tekst.resize(gdzie);
            else
                o.blok = gdzie;
            const QString plik = zapisz(tekst, QStringLiteral("blok%1.xml").arg(++n));
            const std::string nazwa = std::string(p.co) + ", " + c.nazwa;
            const auto czytaj = c.czytaj;
            const QString numer = p.numer ? QString::fromLatin1(p.numer) : QString();
            vimo::testing::wTerminie(nazwa, std::chrono::seconds(10), [=] {
                const auto w = czytaj(plik, o);
                if (!numer.isEmpty()) {
                    ASSERT_TRUE(w.ok()) << nazwa << ": " << w.blad().toStdString();
                    EXPECT_EQ(*w, QStringList{numer}) << nazwa;
                } else {
                    ASSERT_FALSE(w.ok()) << nazwa;
                    EXPECT_TRUE(w.blad().startsWith(uszkodzony)) << nazwa << ": " << w.blad().toStdString();
                }
            });
            // Given up after the first block, the scan within the construct.
            vimo::testing::wTerminie(nazwa + ", given up", std::chrono::seconds(10), [=] {
                auto przerwij = std::make_shared<std::atomic<bool>>(false);
                auto kroki = std::make_shared<int>(0);
                PostepOdczytu g = o;
                g.przerwij = przerwij.get();
                g.postep = [przerwij, kroki](int) {
                    if (++*kroki == 2)
                        *przerwij = true;
                };
                const auto w = czytaj(plik, g);
                ASSERT_FALSE(w.ok()) << nazwa;
                EXPECT_EQ(w.blad(), kPrzerwano) << nazwa;
            });
        }
    }
}

// A control character is told where it stands, its line and its column, in
// whatever it stands: a value, a tag, an attribute's quotes, a comment, an
// instruction, a CDATA section, a tag longer than the cap (whose bytes are
// counted one by one); the same wherever a block of the reading ends.
TEST_F(PlikiJpk, AControlCharacterIsToldWhereItStandsInEveryConstructAtEveryBlockEdge)
{
    const struct
    {
        const char *co;
        std::string wstawka;    // put within the document number
        unsigned char znak;
    } przypadki[] = {
        {"in the value", std::string("A\x01" "B"), 0x01},
        {"a NUL in the value", std::string("A\0B", 3), 0},
        {"after a line end and a tab", std::string("\n\tA\x1F"), 0x1F},
        {"in a comment", std::string("<!-- a\x02 -->"), 0x02},
        {"at a comment's end", std::string("<!-- a -\x02->"), 0x02},
        {"in an instruction", std::string("<?pi \x03?>"), 0x03},
        {"in a CDATA section", std::string("<![CDATA[A\x04]]>"), 0x04},
        {"in a tag's name", std::string("<b\x05/>"), 0x05},
        {"just after a tag's \"<\"", std::string("<\x05" "b/>"), 0x05},
        {"in an attribute's quotes", std::string("<b c=\"d\x06\"/>"), 0x06},
        {"in an attribute's apostrophes", std::string("<b c=\'\x07\'/>"), 0x07},
        {"after a tag's blanks longer than the cap", "<b" + std::string(kMaksDlugoscTekstu + 10, ' ') + "\x08/>", 0x08},
    };
    int n = 0;
    for (const auto &p : przypadki) {
        for (const CzytnikBlokami &c : kCzytnikiBlokami) {
            const std::string tekst = c.plik(p.wstawka);
            const size_t gdzie = tekst.find(p.wstawka) + p.wstawka.find(char(p.znak));
            ASSERT_EQ(static_cast<unsigned char>(tekst[gdzie]), p.znak);
            // The line and the column (in characters) of the byte.
            const int wiersz = int(std::count(tekst.begin(), tekst.begin() + std::ptrdiff_t(gdzie), '\n')) + 1;
            int kolumna = 1;
            for (size_t i = tekst.rfind('\n', gdzie) == std::string::npos ? 0 : tekst.rfind('\n', gdzie) + 1; i < gdzie; ++i)
                kolumna += (static_cast<unsigned char>(tekst[i]) & 0xC0) != 0x80;
            const QString zdanie = odmowaZnaku(p.znak, wiersz, kolumna);
            const QString plik = zapisz(tekst, QStringLiteral("znak%1.xml").arg(++n));
            for (const size_t blok : {kBlokOdczytu, size_t(1), size_t(7), gdzie, gdzie + 1, gdzie - 1}) {
                SCOPED_TRACE(std::string(p.co) + ", " + c.nazwa + ", blocks of " + std::to_string(blok));
                PostepOdczytu o;
                o.blok = blok;
                const auto w = c.czytaj(plik, o);
                ASSERT_FALSE(w.ok());
                EXPECT_EQ(w.blad().toStdString(), zdanie.toStdString());
            }
        }
    }
}

// Every refusal of a file begins with the bookkeeper's sentence that says
// what is wrong with it, with its line and, where there is one, its element:
// a damaged file, a construct no format allows (a document type declaration,
// which brings in entities outside the file or ones that grow into
// gigabytes), a file that does not match the schema of its kind, a value too
// long for it. The parser's or the checker's text follows on the next line.
TEST_F(PlikiJpk, EveryRefusalOfAFileBeginsWithItsPolishSentence)
{
    const std::string v7 = v7m2(sprzedaz(1, "FV/1", "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                                kontrola(1, "23", 0, "0"));
    const std::string transfer =
        "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>\n"
        "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>FV/1</NumerDok><DataDok>2022-03-05</DataDok><Typ>S</Typ>"
        "<Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip></Kontrahent><VATYFV>"
        "<VatFV><Netto>100</Netto><Vat>23</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV>\n"
        "</DokumentyFV></export>";
    // `t` with `co` put before the first `przed`, or with the first `przed` made `co`.
    const auto przed = [](std::string t, const std::string &przed, const std::string &co) {
        return t.insert(t.find(przed), co);
    };
    const auto zamiast = [](std::string t, const std::string &z, const std::string &na) {
        return t.replace(t.find(z), z.size(), na);
    };
    std::string smiech = "<!DOCTYPE JPK [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        smiech += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i)
            smiech += std::string("&") + char(c - 1) + ";";
        smiech += "\">";
    }
    smiech += "]>\n";
    const std::string obce = "<!DOCTYPE JPK [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n";
    std::string glebokie;
    for (int i = 0; i < 100000; ++i)
        glebokie += "<a>";
    for (int i = 0; i < 100000; ++i)
        glebokie += "</a>";
    const std::string dtd = "Plik zawiera niedozwoloną konstrukcję XML – deklarację typu dokumentu (wiersz 16).";
    const std::string dtdT = "Plik zawiera niedozwoloną konstrukcję XML – deklarację typu dokumentu (wiersz 1).";
    // Program: the kind found first, as the import does it, then the file read.
    enum Czytnik { Jpk, Drzewo, Rodzaj, Program, Transfer };
    const struct
    {
        const char *co;
        Czytnik czytnik;
        std::string tekst;
        std::string zdanie;  // the first line
    } przypadki[] = {
        {"crossed tags", Jpk, zamiast(v7, "</tns:K_20>", "</tns:K_21>"),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 16)."},
        {"cut off", Jpk, v7.substr(0, v7.size() - 40),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 16)."},
        {"crossed tags, loaded as a tree", Drzewo, zamiast(v7, "</tns:K_20>", "</tns:K_21>"),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 16)."},
        // Just past the header, where the check of the kind stops.
        {"crossed tags", Transfer, zamiast(transfer, "</IdDok>", "</IdDoc>"),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 2)."},
        {"crossed tags just past the header, its kind asked first", Program, zamiast(v7, "</tns:NIP>", "</tns:NIQ>"),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 16)."},
        {"cut off", Transfer, transfer.substr(0, transfer.size() - 20),
         "Plik jest uszkodzony – nie jest poprawnym plikiem XML (wiersz 3)."},
        {"a document type declaration", Jpk, przed(v7, "<tns:JPK", "<!DOCTYPE JPK []>"), dtd},
        {"entities growing into gigabytes", Jpk, przed(zamiast(v7, ">Nabywca<", ">&j;<"), "<tns:JPK", smiech), dtd},
        {"an entity outside the file", Jpk, przed(zamiast(v7, ">Nabywca<", ">&x;<"), "<tns:JPK", obce), dtd},
        {"a declaration outside the file", Jpk,
         przed(v7, "<tns:JPK", "<!DOCTYPE JPK SYSTEM \"http://127.0.0.1:9/jpk.dtd\">"), dtd},
        {"a document type declaration, its kind asked", Rodzaj, przed(v7, "<tns:JPK", "<!DOCTYPE JPK []>"), dtd},
        {"entities growing into gigabytes, its kind asked", Rodzaj,
         przed(zamiast(v7, ">5260250274<", ">&j;<"), "<tns:JPK", smiech), dtd},
        {"a document type declaration, loaded as a tree", Drzewo, przed(v7, "<tns:JPK", "<!DOCTYPE JPK []>"), dtd},
        {"a document type declaration", Transfer, "<!DOCTYPE export []>" + transfer, dtdT},
        {"entities growing into gigabytes", Transfer, smiech + zamiast(transfer, ">Nabywca<", ">&j;<"), dtdT},
        {"an entity outside the file", Transfer, obce + zamiast(transfer, ">Nabywca<", ">&x;<"), dtdT},
        {"100 000 levels within a value", Jpk, zamiast(v7, ">Nabywca<", ">" + glebokie + "<"),
         "Plik nie jest zgodny ze schematem pliku JPK_V7M (2) (wiersz 16, element NazwaKontrahenta)."},
        {"100 000 levels within a value", Transfer, zamiast(transfer, ">Nabywca<", ">" + glebokie + "<"),
         "Dokument FV/1: wartość elementu Nazwa zawiera znacznik <a> (wiersz 2)"},
        {"an amount the schema refuses", Jpk, zamiast(v7, "<tns:K_19>100", "<tns:K_19>sto"),
         "Plik nie jest zgodny ze schematem pliku JPK_V7M (2) (wiersz 16, element K_19)."},
        // A NUL is told as what it is, where it stands, in the header as further on.
        {"a NUL in the header, its kind asked", Rodzaj, zamiast(v7, "<tns:Rok>2022", std::string("<tns:Rok>20\0" "22", 14)),
         "Plik zawiera znak NUL, którego nie może zawierać plik XML (wiersz 16, kolumna 504)."},
        {"a NUL in a sale", Jpk, zamiast(v7, ">FV/1<", std::string(">FV\0/1<", 8)),
         "Plik zawiera znak NUL, którego nie może zawierać plik XML (wiersz 16, kolumna 939)."},
        {"a value too long", Jpk, zamiast(v7, ">FV/1<", ">" + std::string(kMaksDlugoscTekstu + 1, 'F') + "<"),
         "Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK (ponad 65536 bajtów, wiersz 16, element "
         "DowodSprzedazy)"},
        {"a value too long", Transfer, zamiast(transfer, ">Nabywca<", ">" + std::string(kMaksDlugoscTekstu + 1, 'N') + "<"),
         "Plik zawiera wartość dłuższą niż dopuszcza format pliku XML z dokumentami (ponad 65536 bajtów, wiersz 2, "
         "element Nazwa)"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.co) + (p.czytnik == Transfer ? ", transfer" : ""));
        const QString plik = zapisz(p.tekst);
        QString blad;
        if (p.czytnik == Jpk)
            blad = czytajPlikJpk(plik, QStringLiteral("JM2"), ustawienia(1, 31, 1)).blad();
        else if (p.czytnik == Drzewo)
            blad = wczytajPlikJpk(plik, QStringLiteral("JM2")).blad();
        else if (p.czytnik == Rodzaj)
            blad = rozpoznajPlikJpk(plik).blad();
        else if (p.czytnik == Program) {
            const auto rodzaj = rozpoznajPlikJpk(plik);
            blad = rodzaj ? czytajPlikJpk(plik, *rodzaj, ustawienia(1, 31, 1)).blad() : rodzaj.blad();
        }
        else
            blad = czytajPlikTransferu(plik, ustawienia(1, 31, 1)).blad();
        EXPECT_EQ(blad.section(u'\n', 0, 0).toStdString(), p.zdanie) << blad.toStdString();
    }
}
