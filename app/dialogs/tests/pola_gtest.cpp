/*
 * Checks the rules for amounts as plain functions, with no window: a text is read against a range
 * into a state and an amount, a state or a forbidden character is turned into the words of a
 * refusal, and an amount is written back as text. The number of decimal places decides the result
 * in reading, wording and writing alike. The last test holds the writing against Tdm's own
 * formatting, so the two have to change together.
 */
#include "kwota_pola.h"

#include <kwoty_testowe.h>
#include <tdm.h>

#include <gtest/gtest.h>

using vimo::kwoty::StanKwoty;
using vimo::kwoty::ZakresKwoty;
using vimo::kwoty::czytajKwote;
using vimo::kwoty::komunikatKwoty;
using vimo::kwoty::komunikatZnaku;
using vimo::kwoty::tekstKwoty;

using namespace vimo;

namespace {

// The reading test compares these names instead of the enum values, so a failure prints a word. A
// new state needs its case here, otherwise it is reported as "?".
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
    const ZakresKwoty ksiega = ZakresKwoty::ksiegi();
    const ZakresKwoty netto = ZakresKwoty::nettoKsiegi();
    const ZakresKwoty cztery = ZakresKwoty::od_do(-1, 999999999, 4);
    const ZakresKwoty dodatnie = ZakresKwoty::od_do(10, 100);
    // kwota is what the reading must yield even when the text is refused. Too many places or a
    // value out of range still gives the number read, rounded to the field's places where needed,
    // while a blank, unfinished or wrong text gives 0.
    struct Case { const char *tekst; const ZakresKwoty *z; StanKwoty stan; const char *kwota; const char *why; };
    // The same text can end in different states: 12.345 has a place too many for the book's two
    // and yields 12.35, yet is exact in a field of four. Five places, as in 1,23456, make it no
    // amount at all rather than one with too many places. A value equal to a bound is inside the
    // range.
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
        // No field rounds a place too many: every one refuses it (the value
        // it would keep is still a half rounded up).
        {"12,345", &ksiega, StanKwoty::ZaDuzoMiejsc, "12.35", "a third place after a comma, as after a point"},
        {"0,125", &ksiega, StanKwoty::ZaDuzoMiejsc, "0.13", "a half of the third place"},
        {"18.12.2026", &ksiega, StanKwoty::Bledna, "0", "a date is no amount"},
        {"-0,01", &ksiega, StanKwoty::Dobra, "-0.01", "a grosz below zero"},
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
        // The no-break blank in the table takes two bytes in UTF-8, so the text must be decoded as
        // UTF-8 to reach the reader as one character.
        const kwoty::OdczytKwoty o = czytajKwote(QString::fromUtf8(c.tekst), *c.z);
        EXPECT_STREQ(nazwaStanu(o.stan), nazwaStanu(c.stan));
        EXPECT_EQ(o.kwota, zl(c.kwota));
    }
}

TEST(CzytajKwote, RefusalsAreSaidInTheProgramsWords)
{
    const ZakresKwoty z = ZakresKwoty::ksiegi();
    EXPECT_EQ(komunikatKwoty(StanKwoty::PozaZakresem, z),
              QStringLiteral("Kwota spoza zakresu od -9 999 999,00 do 99 999 999,00"));
    // A bound of more places than the field shows is said as the field can
    // take it: the largest typed is 99 999 999,99, and 100 000 000,00 is
    // refused, so it cannot be the bound named.
    const Money granica = Money::fromRaw(999999999999);
    // The raw value counts ten-thousandths, so the bound is 99 999 999.9999. It is cut to two
    // places, not rounded, and the negative bound is cut towards zero in the same way.
    EXPECT_EQ(komunikatKwoty(StanKwoty::PozaZakresem, ZakresKwoty{-granica, granica, 2}),
              QStringLiteral("Kwota spoza zakresu od -99 999 999,99 do 99 999 999,99"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::PozaZakresem, ZakresKwoty{Money(), granica, 0}),
              QStringLiteral("Kwota spoza zakresu od 0 do 99 999 999"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::ZaDuzoMiejsc, z), QStringLiteral("Najwyżej 2 miejsca po przecinku"));
    // A limit of one place needs the singular "miejsce", where two takes "miejsca".
    EXPECT_EQ(komunikatKwoty(StanKwoty::ZaDuzoMiejsc, ZakresKwoty::od_do(0, 9, 1)),
              QStringLiteral("Najwyżej 1 miejsce po przecinku"));
    EXPECT_EQ(komunikatKwoty(StanKwoty::Bledna, z), QStringLiteral("Nieprawidłowa kwota"));
    // a bare sign is no amount, refused as any other
    EXPECT_EQ(komunikatKwoty(StanKwoty::Niepelna, z), QStringLiteral("Nieprawidłowa kwota"));
    EXPECT_TRUE(komunikatKwoty(StanKwoty::Dobra, z).isEmpty());
    // An empty field is not a refusal, so like a good amount it has no message.
    EXPECT_TRUE(komunikatKwoty(StanKwoty::Pusta, z).isEmpty());
    EXPECT_EQ(komunikatZnaku(u'x'), QStringLiteral("Niedozwolony znak „x”"));
    // a character that shows nothing is named by its code
    EXPECT_EQ(komunikatZnaku(QChar(0x01)), QStringLiteral("Niedozwolony znak U+0001"));
    EXPECT_EQ(komunikatZnaku(QChar(0xFFFE)), QStringLiteral("Niedozwolony znak U+FFFE"));
}

// The amount fields write an amount as every amount around them is written
// (the data module's pattern ",0.00;-,0.00" and its plain form): the field
// lives below the data module and writes it itself.
TEST(CzytajKwote, FieldsWriteAmountsAsTheProgramDoes)
{
    struct Case { const char *kwota; int miejsca; };
    // At two places -0.004 rounds away to zero and -0.005 is exactly half a grosz, which tries the
    // minus sign around zero. 999 and 1000 lie on either side of the first thousands blank.
    const Case cases[] = {{"0", 2},          {"-0.004", 2},      {"-0.005", 2},     {"1234.5", 2},
                          {"-1234567.891", 2}, {"999", 2},       {"1000", 0},       {"12345.6789", 4},
                          {"-0.5", 0},       {"9999999999.99", 2}, {"100000", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kwota);
        const Money m = zl(c.kwota);
        const QString d = QStringLiteral(",0.") + QString(c.miejsca, u'0');
        // For two places this builds ",0.00;-,0.00", the positive and the negative form. With no
        // places d would be ",0." with a point and nothing after it, so that case has a pattern of
        // its own.
        const QString wzor = c.miejsca ? d + QStringLiteral(";-") + d : QStringLiteral(",0;-,0");
        // The amount is rounded before it is formatted, so the pattern is chosen by the sign of
        // the rounded value.
        EXPECT_EQ(tekstKwoty(m, c.miejsca), Tdm::myformatcurr(wzor, Tdm::myround(m, int8_t(c.miejsca))));
        QString bez = QString::fromStdString(Tdm::myround(m, int8_t(c.miejsca)).toString(c.miejsca));
        // The form without blanks differs from Money's own text only in the separator: 1234.50
        // becomes 1234,50.
        EXPECT_EQ(tekstKwoty(m, c.miejsca, false), bez.replace(u'.', u','));
    }
}
