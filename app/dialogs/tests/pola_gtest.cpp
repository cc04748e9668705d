#include "kwota_pola.h"

#include <kwoty_testowe.h>

#include <gtest/gtest.h>

using vimo::dialogi::StanKwoty;
using vimo::dialogi::ZakresKwoty;
using vimo::dialogi::czytajKwote;
using vimo::dialogi::komunikatKwoty;
using vimo::dialogi::maskaKwoty;

using namespace vimo;

namespace {

const char *nazwaStanu(StanKwoty s)
{
    switch (s) {
    case StanKwoty::Pusta: return "Pusta";
    case StanKwoty::Niepelna: return "Niepelna";
    case StanKwoty::Dobra: return "Dobra";
    case StanKwoty::Bledna: return "Bledna";
    case StanKwoty::ZaDuzoMiejsc: return "ZaDuzoMiejsc";
    case StanKwoty::PozaZakresem: return "PozaZakresem";
    }
    return "?";
}

} // namespace

TEST(CzytajKwote, ReadsWhatBookkeepersType)
{
    using N = ZakresKwoty::Nadmiar;
    const ZakresKwoty ksiega = ZakresKwoty::ksiegi();
    const ZakresKwoty netto = ZakresKwoty::nettoKsiegi();
    const ZakresKwoty zaokr{ksiega.od, ksiega.do_, 2, N::Zaokraglij};
    const ZakresKwoty cztery = ZakresKwoty::od_do(-1, 999999999, 4);
    const ZakresKwoty dodatnie = ZakresKwoty::od_do(10, 100);
    struct Case { const char *tekst; const ZakresKwoty *z; StanKwoty stan; const char *kwota; const char *why; };
    const Case cases[] = {
        {"1 234,56", &ksiega, StanKwoty::Dobra, "1234.56", "blanks between thousands, decimal comma"},
        {"1\u00a0234,56", &ksiega, StanKwoty::Dobra, "1234.56", "a no-break blank as a formatted field holds it"},
        {"-0,5", &ksiega, StanKwoty::Dobra, "-0.5", "a sign and one place"},
        {"-,5", &ksiega, StanKwoty::Dobra, "-0.5", "no digit before the comma"},
        {"12,", &ksiega, StanKwoty::Dobra, "12", "a trailing comma"},
        {"+7", &ksiega, StanKwoty::Dobra, "7", "a plus sign"},
        {"12.34", &ksiega, StanKwoty::Dobra, "12.34", "the keypad's point is a decimal separator"},
        {"12.345", &ksiega, StanKwoty::ZaDuzoMiejsc, "12.35", "read as twelve and a fraction: a third place"},
        {"12.345", &cztery, StanKwoty::Dobra, "12.345", "a field of four places takes it"},
        {"12,345", &zaokr, StanKwoty::Dobra, "12.35", "a field that rounds rounds half up"},
        {"0,125", &zaokr, StanKwoty::Dobra, "0.13", "a half rounds up"},
        {"1,23456", &cztery, StanKwoty::Bledna, "0", "beyond four places is no amount"},
        {"99 999 999,00", &ksiega, StanKwoty::Dobra, "99999999", "the upper bound itself"},
        {"99 999 999,01", &ksiega, StanKwoty::PozaZakresem, "99999999.01", "a grosz above the bound"},
        {"-9999999", &ksiega, StanKwoty::Dobra, "-9999999", "the lower bound itself"},
        {"-10000000", &ksiega, StanKwoty::PozaZakresem, "-10000000", "below the lower bound"},
        {"80000000", &netto, StanKwoty::PozaZakresem, "80000000", "the net columns end at 79 999 999"},
        {"79 999 999,00", &netto, StanKwoty::Dobra, "79999999", "the net bound itself"},
        {"79 999 999,01", &netto, StanKwoty::PozaZakresem, "79999999.01", "a grosz above the net bound"},
        {"5", &dodatnie, StanKwoty::PozaZakresem, "5", "below a positive lower bound"},
        {"", &ksiega, StanKwoty::Pusta, "0", "blank"},
        {"   ", &ksiega, StanKwoty::Pusta, "0", "blanks only"},
        {"-", &ksiega, StanKwoty::Niepelna, "0", "a bare sign"},
        {",", &ksiega, StanKwoty::Niepelna, "0", "a bare separator"},
        {"1,2,3", &ksiega, StanKwoty::Bledna, "0", "two separators"},
        {"1.234,56", &ksiega, StanKwoty::Bledna, "0", "a point between thousands is no separator of ours"},
        {"12a", &ksiega, StanKwoty::Bledna, "0", "a letter"},
        {"1-2", &ksiega, StanKwoty::Bledna, "0", "a sign inside"},
        {"123456789012345", &ksiega, StanKwoty::Bledna, "0", "more digits than an amount holds"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const dialogi::OdczytKwoty o = czytajKwote(QString::fromUtf8(c.tekst), *c.z);
        EXPECT_STREQ(nazwaStanu(o.stan), nazwaStanu(c.stan));
        EXPECT_EQ(o.kwota, zl(c.kwota));
    }
}

TEST(CzytajKwote, RefusalsAreSaidInTheProgramsWords)
{
    const ZakresKwoty z = ZakresKwoty::ksiegi();
    EXPECT_EQ(komunikatKwoty(StanKwoty::PozaZakresem, z),
              QStringLiteral("Kwota spoza zakresu od -9 999 999,00 do 99 999 999,00"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::ZaDuzoMiejsc, z), QStringLiteral("Najwyżej 2 miejsca po przecinku"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::ZaDuzoMiejsc, ZakresKwoty::od_do(0, 9, 1)),
              QStringLiteral("Najwyżej 1 miejsce po przecinku"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::Bledna, z), QStringLiteral("Nieprawidłowa kwota"));
    EXPECT_TRUE(komunikatKwoty(StanKwoty::Dobra, z).isEmpty());
    EXPECT_EQ(maskaKwoty(2), QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(maskaKwoty(4), QStringLiteral(",0.0000;-,0.0000"));
}
