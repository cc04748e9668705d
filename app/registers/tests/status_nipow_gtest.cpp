// The status check of the tax numbers a register browser shows, against the
// loopback stand-in of VIES and the register look-up server.

#include "standin_nip.h"
#include "status_nipow.h"
#include "uslugi_nip.h"

#include <tdm.h>

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace vimo;
using namespace vimo::registers;
using rejestrytest::StandinNip;

namespace {

// Builds one register answer. An empty koniec means no end of activity; "2021-06-30" is expected
// back from the check as 30.06.2021.
QJsonObject wiersz(const char *nip, const char *status, const char *opis, const char *koniec = "")
{
    return QJsonObject{{QStringLiteral("nip"), QString::fromUtf8(nip)},
                       {QStringLiteral("nazwa"), QStringLiteral("Firma %1").arg(QString::fromUtf8(nip))},
                       {QStringLiteral("statusVat"), QString::fromUtf8(status)},
                       {QStringLiteral("opisVat"), QString::fromUtf8(opis)},
                       {QStringLiteral("datazakonczeniadzialalnosci"), QString::fromUtf8(koniec)}};
}

// Answers are keyed by number, and the texts "fault" and "error" take the place of an answer
// object to act out a failing service. Numbers left out matter as well: the tests expect
// DE000000000 to be reported as invalid, but 3333333333 as an unavailable service.
QJsonObject konfiguracja()
{
    QJsonObject vies{{QStringLiteral("DE123456789"), QJsonObject{{QStringLiteral("valid"), true},
                                                                 {QStringLiteral("name"), QStringLiteral("Müller GmbH")}}},
                     {QStringLiteral("FR11222333444"), QStringLiteral("fault")}};
    // The space after "Zwolniony" has to be trimmed, as the tests expect "Z - Zwolniony". The
    // answer for 2222222222 carries "?" as its number and must be reported as wrong data.
    QJsonObject rejestr{{QStringLiteral("5250000009"), wiersz("5250000009", "C", "Czynny")},
                        {QStringLiteral("7250000016"), wiersz("7250000016", "Z", "Zwolniony ")},
                        {QStringLiteral("1111111111"), wiersz("1111111111", "C", "Czynny", "2021-06-30")},
                        {QStringLiteral("2222222222"), wiersz("?", "", "")},
                        {QStringLiteral("4444444444"), QStringLiteral("error")}};
    return QJsonObject{{QStringLiteral("vies"), vies}, {QStringLiteral("rejestr"), rejestr}};
}

struct Rzad
{
    // Also used as the ID and as the day in March 2024, so it must stay within 1 to 31.
    int lp;
    const char *nip;
    const char *vat;
};

// A browser's rows of one register: the columns the check reads.
void wypelnij(dane::ClientDataSet &ds, const std::vector<Rzad> &rzedy)
{
    using dane::TFieldType;
    std::vector<dane::TFieldDef> defs{{"LP_REJ", TFieldType::ftInteger},  {"DATA_REJ", TFieldType::ftDate},
                                       {"NIP", TFieldType::ftWideString, 15}, {"VAT_A", TFieldType::ftFMTBcd, 0, 2},
                                       {"VAT_V0", TFieldType::ftFMTBcd, 0, 2}, {"ID", TFieldType::ftInteger}};
    std::vector<std::vector<db::Value>> w;
    // The values must follow the order of the definitions above. VAT_V0 is zero in each row, so
    // VAT_A alone decides whether a row has VAT.
    for (const Rzad &r : rzedy)
        w.push_back({db::Value(r.lp), db::Value(db::Date{2024, 3, r.lp}), db::Value(r.nip),
                     db::Value(Money::parse(r.vat).value()), db::Value(Money{}), db::Value(r.lp)});
    ds.load(defs, w);
}

struct StatusNipowTest : ::testing::Test
{
    StandinNip standin{konfiguracja()};
    UslugiNipSieciowe uslugi{standin.ustawienia(), uslugi::ZapytanieRejestru{}};
};

} // namespace

TEST_F(StatusNipowTest, PurchaseRowsListOnlyTheProblemsEachNumberAskedOnce)
{
    dane::ClientDataSet ds;
    wypelnij(ds, {{1, "", "23.00"},
                  {2, "de123456789", "23.00"},
                  {3, "DE000000000", "10.00"},
                  {4, "5250000009", "5.00"},
                  {5, "525-000-00-09", "-5.00"},
                  {6, "5250000009", "1.00"},
                  {7, "1234567890", "1.00"},
                  {8, "PL7250000016", "1.00"},
                  {9, "1111111111", "1.00"},
                  {10, "2222222222", "1.00"},
                  {11, "3333333333", "1.00"},
                  {12, "FR11222333444", "1.00"},
                  {13, "DE999999999", "0.00"},
                  {14, "4444444444", "2.00"}});
    // Row 6 is neither the first nor the last, so a walk that left the cursor at either end would
    // show up in the recNo check below.
    ds.setRecNo(6);
    const WynikStatusow w = sprawdz_nipy(ds, QStringLiteral("Z"), uslugi, 2024);
    EXPECT_FALSE(w.przerwano);
    EXPECT_EQ(ds.recNo(), 6);
    std::vector<std::pair<QString, QString>> lista;
    for (const WierszStatusu &x : w.lista)
        lista.emplace_back(x.nip, x.opis);
    const QString serwis = QStringLiteral("? BŁĄD / Serwis niedostępny");
    // Findings come in reverse row order, from row 14 down to row 1. Rows 2, 4, 5 and 6 hold good
    // numbers and row 13 has no VAT, so they are missing here.
    const std::vector<std::pair<QString, QString>> oczekiwane{
        {QStringLiteral("4444444444"), serwis},
        {QStringLiteral("FR11222333444"), serwis},
        {QStringLiteral("3333333333"), serwis},
        {QStringLiteral("2222222222"), QStringLiteral("? UWAGA - Błędne dane")},
        {QStringLiteral("1111111111"), QStringLiteral("Data zak. działaln.: 30.06.2021")},
        {QStringLiteral("PL7250000016"), QStringLiteral("Z - Zwolniony")},
        {QStringLiteral("1234567890"), QStringLiteral("? Błąd w NIP (lub poza UE)")},
        {QStringLiteral("DE000000000"), QStringLiteral("Nieważny numer VAT dla transakcji transgranicznych w obrębie UE")},
        {QStringLiteral("? Brak NIPu"), QStringLiteral("Poz. 1 z 01.03.2024")},
    };
    EXPECT_EQ(lista, oczekiwane);
    // The same number twice is asked once; a checksum failure and a row
    // without VAT are never asked; "525-000-00-09" is another text of the
    // same firm and is asked again as the register knows it by its digits.
    const QStringList d = standin.dziennik();
    // Rows 4 and 6 share one question and row 5 causes the second. Row 5 has VAT of -5.00, so the
    // count also shows that a negative amount is examined like a positive one.
    EXPECT_EQ(d.count(QStringLiteral("REJESTR 5250000009")), 2);
    // The row holds "de123456789", so the number must be put into capitals before it is sent.
    EXPECT_EQ(d.count(QStringLiteral("VIES DE123456789")), 1);
    EXPECT_FALSE(d.contains(QStringLiteral("VIES DE999999999")));
    // The weighted sum of the first nine digits is 230, which leaves 10 modulo 11, and no check
    // digit can match that. Joining the journal finds the number whichever service was asked.
    EXPECT_FALSE(d.join(u' ').contains(QStringLiteral("1234567890")));
    // The PL prefix is dropped for the question to the register, while the list above still shows
    // the number as the row has it.
    EXPECT_EQ(d.count(QStringLiteral("REJESTR 7250000016")), 1);
}

// With "S" the empty number of row 1 gives no finding, unlike with "Z", and VAT of 0.00 does not
// exclude rows 2 and 3. Row 3 again comes first in the result.
TEST_F(StatusNipowTest, SalesSkipRowsWithoutNumberButExamineRowsWithoutVat)
{
    dane::ClientDataSet ds;
    wypelnij(ds, {{1, "", "23.00"}, {2, "7250000016", "0.00"}, {3, "DE000000000", "0.00"}});
    const WynikStatusow w = sprawdz_nipy(ds, QStringLiteral("S"), uslugi, 2024);
    ASSERT_EQ(w.lista.size(), 2u);
    EXPECT_EQ(w.lista[0].nip, QStringLiteral("DE000000000"));
    EXPECT_EQ(w.lista[1].opis, QStringLiteral("Z - Zwolniony"));
}

TEST_F(StatusNipowTest, StoppingKeepsWhatWasFound)
{
    dane::ClientDataSet ds;
    wypelnij(ds, {{1, "1234567890", "1.00"}, {2, "7250000016", "1.00"}, {3, "DE000000000", "1.00"}});
    // The callback allows number 1 and refuses number 2, so only the first row's finding remains.
    const WynikStatusow w = sprawdz_nipy(ds, QStringLiteral("Z"), uslugi, 2024, [](int nr, int) { return nr < 2; });
    EXPECT_TRUE(w.przerwano);
    ASSERT_EQ(w.lista.size(), 1u);
    EXPECT_EQ(w.lista[0].nip, QStringLiteral("1234567890"));
    // The first number fails its checksum and is never sent, so an empty journal proves that the
    // run stopped before row 2 was asked.
    EXPECT_TRUE(standin.dziennik().isEmpty());
}

// The limit is 20 characters, cut back to the last whole word: "Firma Handlowa Słońce" would be
// 21, so "Firma Handlowa" with 14 remains. A single longer word has no earlier end and is cut at
// 20. Lengths count characters, not bytes: "Hurtownia Artykułów" fits with 19, though it takes 21
// bytes in UTF-8.
TEST(StatusNipowLogo, ProposedLogoEndsBeforeAWord)
{
    const std::pair<const char *, const char *> przypadki[] = {
        {"Krótka nazwa", "Krótka nazwa"},
        {"Przedsiębiorstwo Handlowe Kowalski", "Przedsiębiorstwo"},
        {"Hurtownia Artykułów Spożywczych", "Hurtownia Artykułów"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {"Firma Handlowa Słońce Sp. z o.o.", "Firma Handlowa"},
    };
    for (const auto &[nazwa, logo] : przypadki)
        EXPECT_EQ(proponowanyLogo(QString::fromUtf8(nazwa)), QString::fromUtf8(logo)) << nazwa;
}

TEST_F(StatusNipowTest, NorthernIrelandCountsFrom2021AndGreatBritainOnlyBefore)
{
    // An unknown EU number is asked of VIES and reported invalid; a number
    // outside the EU of its year is never sent there.
    const QString nieWazny = QStringLiteral("Nieważny numer VAT dla transakcji transgranicznych w obrębie UE");
    const QString pozaUe = QStringLiteral("? Błąd w NIP (lub poza UE)");
    struct P { const char *nip; int rok; QString wynik; bool doVies; };
    const P tabela[] = {
        {"XI123456789", 2021, nieWazny, true},
        {"XI123456789", 2024, nieWazny, true},
        {"XI123456780", 2020, pozaUe, false},
        {"GB123456789", 2020, nieWazny, true},
        {"GB123456781", 2021, pozaUe, false},
    };
    for (const P &p : tabela) {
        const QString nip = QString::fromUtf8(p.nip);
        EXPECT_EQ(opisProblemuNip(uslugi, nip, p.rok), p.wynik) << p.nip << ' ' << p.rok;
        // Must follow the call above, which is what makes the journal entry.
        EXPECT_EQ(standin.dziennik().contains(QStringLiteral("VIES ") + nip), p.doVies) << p.nip << ' ' << p.rok;
    }
}
