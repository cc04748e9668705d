/*
 * Checks what is printed from a declaration: formatted amounts, transfer fields, the form itself
 * and its attachments. In the database tests a working row is created first, then filled by
 * przelicz and zapiszDeklaracje or by a plain UPDATE, and read back by id into a map from field
 * name to text. report::drukuj then draws a template with that map on a surface that records the
 * text of its pages, so the tests can search it without a printer.
 */
#include <baza_deklaracji.h>

#include <deklaracje_v7.h>
#include <przelicz_v7.h>
#include <raport_v7.h>

#include <report.h>
#include <surface.h>

#include <gtest/gtest.h>

namespace vimo::vat7 {
namespace {

using testy::kwota;

TEST(WzorKwoty, PustePozycjeWzoruZostajaOdstepami)
{
    // Unused places of the pattern stay as spaces, so the exact count of leading spaces is part of
    // the result. A minus goes before that padding, and the second argument switches from whole
    // zloty to grosze.
    EXPECT_EQ(wzorKwoty(Money(), false), QStringLiteral("   0"));
    EXPECT_EQ(wzorKwoty(kwota("1234"), false), QStringLiteral("  1 234"));
    EXPECT_EQ(wzorKwoty(kwota("1234567.5"), false), QStringLiteral(" 1 234 568"));
    EXPECT_EQ(wzorKwoty(kwota("-1234"), false), QStringLiteral("-  1 234"));
    EXPECT_EQ(wzorKwoty(kwota("12.5"), true), QStringLiteral("   12,50"));
    EXPECT_EQ(projektRaportu(15), QStringLiteral("VAT7_15"));
    // Version 22 uses the project of version 20, so the project name does not follow the version
    // number one to one.
    EXPECT_EQ(projektRaportu(22), QStringLiteral("VAT7_20"));
}

TEST(PrzelewV7, OkresKwartalnyWErzeJpkIFormaZaplaty)
{
    DanePrzelewuV7 d;
    // 45 letters overflow the first line of the office name by five, and those five are expected
    // in US2.
    d.urzad = QString(45, u'U');
    d.kontoUrzedu = QStringLiteral("11");
    d.mikrorachunek = QStringLiteral("22");
    d.rokDaty = 2023;
    d.kwota = kwota("207");
    d.rok = 2022;
    d.mies = false;
    d.jjpk = true;
    // In the JPK era this is a month even for a quarterly payer, so 12 must become quarter 4. The
    // year in 22K04 comes from rok, 2022, and not from rokDaty, 2023.
    d.za_okres = 12;
    d.korekta = true;
    d.knaprz = QStringLiteral(" 33 ");
    auto p = parametryPrzelewuV7(d);
    EXPECT_EQ(p.value(QStringLiteral("okr")), QStringLiteral("22K04"));
    EXPECT_EQ(p.value(QStringLiteral("kwota")), QStringLiteral("*** 207,00"));
    EXPECT_EQ(p.value(QStringLiteral("kontoUS")), QStringLiteral("22"));
    EXPECT_EQ(p.value(QStringLiteral("US2")), QString(5, u'U'));
    EXPECT_EQ(p.value(QStringLiteral("got")), QStringLiteral("X"));
    EXPECT_EQ(p.value(QStringLiteral("kontopdt")), QStringLiteral("33"));
    EXPECT_EQ(p.value(QStringLiteral("ident_zobow")), QStringLiteral("Deklaracja VAT-7K - korekta"));
    // d is reused, so fields not assigned again, such as rok, keep their values. For cash the
    // kontopdt field carries the amount in words in place of the account number.
    d.gotowka = true;
    d.slownie = QStringLiteral("dwieście siedem");
    d.rokDaty = 2019;
    d.mies = true;
    d.jjpk = false;
    d.za_okres = 3;
    p = parametryPrzelewuV7(d);
    EXPECT_EQ(p.value(QStringLiteral("okr")), QStringLiteral("22M03"));
    EXPECT_EQ(p.value(QStringLiteral("przel")), QStringLiteral("X"));
    EXPECT_EQ(p.value(QStringLiteral("kontopdt")), QStringLiteral("dwieście siedem"));
    EXPECT_EQ(p.value(QStringLiteral("kontoUS")), QStringLiteral("11"));
}

class RaportV7 : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so one test never sees this member as
    // another left it.
    testy::BazaDeklaracji b;
};

TEST_F(RaportV7, ParametryIStronyFormularza)
{
    const OkresV7 o = okresDeklaracji(2019, 4, false);
    // The row has to exist before zapiszDeklaracje, because z.id must point at it.
    const int id = zapewnijWierszRoboczy(b.f, o, b.firma, autorBiezacy()).id;
    ZapisV7 z;
    z.id = id;
    z.okres = o;
    z.wersja = 20;
    // The quarterly number of version 20 (20 - 6); it is expected under ver, while box numbers
    // such as 21. for ue go by version 20.
    z.verdekl_edytowana = 14;
    z.a.nazwa_zu = QStringLiteral("Żółkiewski");
    z.a.imie_zu = QStringLiteral("Łucja");
    z.a.data_ur = TDate::fromYmd(1980, 1, 2);
    z.k.ue = kwota("5000");
    z.k.va = kwota("1234");
    // Must run before saving: va is entered above, but the tax due printed as do_US is worked out
    // here.
    przelicz(z.k, z.a, 20, 2019, 0);
    ASSERT_TRUE(zapiszDeklaracje(b.f, z, b.firma, autorBiezacy()).ok);
    DaneRaportu d;
    d.wersja = 20;
    d.mies = false;
    d.za_okres = 4;
    d.rok = 2019;
    d.nip = QStringLiteral(" 5260001246 ");
    d.rodzajFirmy = 2;
    const auto p = parametryDeklaracji(b.f, id, d);
    EXPECT_EQ(p.value(QStringLiteral("okres")), QStringLiteral("Kwartał"));
    EXPECT_EQ(p.value(QStringLiteral("vat7")), QStringLiteral("K"));
    EXPECT_EQ(p.value(QStringLiteral("mc_kw")), QStringLiteral("4"));
    EXPECT_EQ(p.value(QStringLiteral("ver")), QStringLiteral("14"));
    EXPECT_TRUE(p.value(QStringLiteral("podstawa")).startsWith(QStringLiteral("Art. 99 ust. 2 lub 3 ustawy")));
    EXPECT_TRUE(p.value(QStringLiteral("podstawa")).contains(QStringLiteral("Dz.U.z 2018r. poz. 2174")));
    EXPECT_EQ(p.value(QStringLiteral("tresc9")), QStringLiteral("Żółkiewski Łucja"));
    EXPECT_EQ(p.value(QStringLiteral("ue")), QStringLiteral("  5 000"));
    EXPECT_EQ(p.value(QStringLiteral("poz_ue")), QStringLiteral("21."));
    EXPECT_EQ(p.value(QStringLiteral("do_US")), QStringLiteral("  1 234"));
    EXPECT_EQ(p.value(QStringLiteral("poz_do_US")), QStringLiteral("54."));
    EXPECT_EQ(p.value(QStringLiteral("nip")), QStringLiteral("5260001246"));
    EXPECT_EQ(p.value(QStringLiteral("cel_1")), QStringLiteral("X"));
    // An option that does not apply is missing from the map, not stored as empty text; value()
    // alone could not tell the two apart.
    EXPECT_FALSE(p.contains(QStringLiteral("zwrot_1")));
    EXPECT_TRUE(p.value(QStringLiteral("edek")).isEmpty());

    QString blad;
    const auto sz = report::szablon(szablonRaportu(20, QStringLiteral("Raport_V7")), &blad);
    // A fatal check, because sz is dereferenced right after it; blad carries the reason into the
    // failure message.
    ASSERT_TRUE(sz.has_value()) << blad.toStdString();
    EXPECT_EQ(sz->strony.size(), 2);
    print::SurfaceZapisu s;
    report::drukuj(*sz, p, s);
    // Pages are counted from zero here, so the delivery amount is looked for on the first page and
    // the tax due on the second.
    const QString strona1 = s.tekstStrony(0).join(u'\n');
    EXPECT_TRUE(strona1.contains(QStringLiteral("Wewnątrzwspólnotowa dostawa towarów")));
    EXPECT_TRUE(strona1.contains(QStringLiteral("Żółkiewski Łucja")));
    EXPECT_TRUE(strona1.contains(QStringLiteral("5 000")));
    EXPECT_TRUE(s.tekstStrony(1).join(u'\n').contains(QStringLiteral("1 234")));
    EXPECT_TRUE(report::szablon(szablonRaportu(22, QStringLiteral("Raport_przelew"))).has_value());

}

TEST_F(RaportV7, ZalacznikiIKopieVatZd)
{
    const OkresV7 o = okresDeklaracji(2019, 5, true);
    const int id = zapewnijWierszRoboczy(b.f, o, b.firma, autorBiezacy()).id;
    // Writing straight to the row skips przelicz, so the refund of 1500 and its 300 part stay as
    // given. The text has a carriage return and stray spaces to test how lines are split.
    b.f.execute("UPDATE vat7 SET nazwisko_ZU='Kowalski', imie_ZU='Jan', regon='123', uzasadnienie=?, powod_zz=4,"
                " uzas_zz='Zwrot', e_do_zwr=1500, e_do_zwr_25=300, cel=1 WHERE id=?",
                db::Params{"  Pierwsza linia\r  druga linia", id});
    DaneRaportu d;
    d.wersja = 18;
    d.mies = true;
    d.za_okres = 5;
    d.rok = 2019;
    d.nip = QStringLiteral("5260001246");
    const auto zu = parametryZalacznika(b.f, id, d, u'U');
    EXPECT_EQ(zu.value(QStringLiteral("opisZU5")), QStringLiteral("Nazwisko"));
    EXPECT_EQ(zu.value(QStringLiteral("trescZU6")), QStringLiteral("Jan"));
    EXPECT_EQ(zu.value(QStringLiteral("trescZU7")), QStringLiteral("04-05-1970"));
    // Each line is trimmed and ends with a carriage return, the last one too.
    EXPECT_EQ(zu.value(QStringLiteral("uzasadnienie")), QStringLiteral("Pierwsza linia\rdruga linia\r"));
    d.rodzajFirmy = 1;
    const auto zz = parametryZalacznika(b.f, id, d, u'Z');
    EXPECT_EQ(zz.value(QStringLiteral("opisZZ5")), QStringLiteral("Nazwa skrócona"));
    EXPECT_EQ(zz.value(QStringLiteral("trescZZ7")), QStringLiteral("123"));
    EXPECT_EQ(zz.value(QStringLiteral("kwota")), QStringLiteral("  1 500,00"));
    EXPECT_TRUE(zz.value(QStringLiteral("powod")).startsWith(QStringLiteral("4. w innych przypadkach")));
    // The letter picks the attachment and with it the amount: Z shows the whole refund, 1500, and
    // T the 300 from e_do_zwr_25.
    EXPECT_EQ(parametryZalacznika(b.f, id, d, u'T').value(QStringLiteral("kwota")), QStringLiteral("   300,00"));

    // A copy holds eight debtors, so 17 fill two copies and put one on the third, in slot 1.
    // Seventeen is enough to test full copies, a partly filled one and totals that span copies.
    std::vector<Tdm::rvat_zd> pozycje(17);
    for (size_t i = 0; i < pozycje.size(); ++i) {
        pozycje[i].dluznik = QStringLiteral("Dłużnik ") + QString::number(i + 1);
        pozycje[i].kwota_netto = kwota("100.50");
        pozycje[i].kwota_vat = kwota("23.10");
    }
    const auto kopie = parametryVatZd(b.f, id, d, pozycje);
    ASSERT_EQ(kopie.size(), 3);
    EXPECT_EQ(kopie[0].value(QStringLiteral("dluznik8")), QStringLiteral("Dłużnik 8"));
    EXPECT_EQ(kopie[2].value(QStringLiteral("dluznik1")), QStringLiteral("Dłużnik 17"));
    EXPECT_FALSE(kopie[2].contains(QStringLiteral("dluznik2")));
    // Totals belong to the last copy only; earlier copies lack the key.
    EXPECT_FALSE(kopie[1].contains(QStringLiteral("Kwota_netto_razem")));
    // 17 x 100.50 = 1708.50 and 17 x 23.10 = 392.70, whole zloty
    EXPECT_EQ(kopie[2].value(QStringLiteral("Kwota_netto_razem")), QStringLiteral("  1 709   "));
    // The sum is rounded, not its parts: seventeen amounts of 23.10 rounded first would give 17 x
    // 23 = 391.
    EXPECT_EQ(kopie[2].value(QStringLiteral("Kwota_vat_razem")), QStringLiteral("   393   "));
    EXPECT_EQ(kopie[0].value(QStringLiteral("mc")), QStringLiteral("05"));
    EXPECT_EQ(kopie[0].value(QStringLiteral("kw")), QStringLiteral("-"));

    // every template of the folder loads and draws with its parameters
    for (const char *r : {"Raport_ORD_ZU_2", "Raport_VAT_ZZ", "Raport_VAT_ZT", "Raport_VAT_ZD_1"}) {
        QString blad;
        const auto sz = report::szablon(szablonRaportu(18, QString::fromLatin1(r)), &blad);
        ASSERT_TRUE(sz.has_value()) << r << blad.toStdString();
        print::SurfaceZapisu s;
        // The ZU and ZT templates are drawn with the ZZ map too, so this shows only that they load
        // and put some text on the page, not that their own fields are filled.
        report::drukuj(*sz, std::string_view(r) == "Raport_VAT_ZD_1" ? kopie[0] : zz, s);
        EXPECT_FALSE(s.tekstStrony(0).join(QString()).isEmpty()) << r;
    }
}

} // namespace
} // namespace vimo::vat7
