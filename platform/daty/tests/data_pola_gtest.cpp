/*
 * Checks how text typed or pasted into a date field is judged. One table runs each text through
 * czytajDate with 2025 as the work year and compares the state, the date, the wholeness flag and
 * the reason komunikatDaty makes of the result. The other puts a narrower question to
 * zapisanaJakData: whether the text has the form of a date, whatever its numbers, so "17.13.2026"
 * passes there while a month 13 is refused by czytajDate. The tests share no state and can run in
 * any order.
 */
#include "data_pola.h"

#include <gtest/gtest.h>

using vimo::daty::OdczytDaty;
using vimo::daty::StanDaty;
using vimo::daty::czytajDate;
using vimo::daty::komunikatDaty;

namespace {

// Turns a state into its name, so that a failed comparison prints "Niepelna" against "ZlyZapis"
// instead of a raw enum value. A state added to StanDaty needs its case here: two unnamed ones
// would both come out as "?" and compare equal.
const char *nazwaStanu(StanDaty s)
{
    switch (s) {
    case StanDaty::Pusta: return "Pusta";
    case StanDaty::Niepelna: return "Niepelna";
    case StanDaty::Dobra: return "Dobra";
    case StanDaty::ZlyZapis: return "ZlyZapis";
    case StanDaty::BrakDnia: return "BrakDnia";
    }
    return "?";
}

} // namespace

// What was typed so far, as it grows: a date, one on its way, or no date
// whatever follows, with the reason the refusal gives.
TEST(CzytajDate, TakesAWholeDateTypedInOneGo)
{
    // `data` is a valid date only in the Dobra rows. `pelna` goes with a full year and does not
    // mean that the date exists: "29.02.2026" is whole and still BrakDnia, while the ZlyZapis rows
    // expect false even with a year, as "31.02.2026" does.
    struct Case { const char *tekst; StanDaty stan; QDate data; bool pelna; const char *powod; const char *why; };
    const char *dzien = "Dzień spoza zakresu od 1 do 31";
    const char *miesiac = "Miesiąc spoza zakresu od 1 do 12";
    // The general reason is expected of Niepelna texts too, since a date left half typed also
    // needs something to say; Dobra and Pusta expect an empty one.
    const char *zla = "Nieprawidłowa data";
    // Niepelna and ZlyZapis differ in whether more keys could still make a date. "29.02" fits no
    // day of 2025 but a leap year may follow, so it is Niepelna; "30.02" fits no year, so it is
    // ZlyZapis. A point can settle it: "171" is day 17 and a month begun, "171." a day of three
    // digits.
    const Case cases[] = {
        {"15.12.2026", StanDaty::Dobra, QDate(2026, 12, 15), true, "", "with points"},
        {"15122026", StanDaty::Dobra, QDate(2026, 12, 15), true, "", "digits only"},
        {"15.12", StanDaty::Dobra, QDate(2025, 12, 15), false, "", "day and month: the work year"},
        {"15.12.", StanDaty::Dobra, QDate(2025, 12, 15), false, "", "a trailing point: the work year"},
        {"1512", StanDaty::Dobra, QDate(2025, 12, 15), false, "", "four digits: day and month"},
        {"15,12,2026", StanDaty::Dobra, QDate(2026, 12, 15), true, "", "the keypad's comma for the point"},
        {"5.3.2026", StanDaty::Dobra, QDate(2026, 3, 5), true, "", "one-digit day and month"},
        {" 15.12.2026 ", StanDaty::Dobra, QDate(2026, 12, 15), true, "", "blanks around"},
        {"29.02.2024", StanDaty::Dobra, QDate(2024, 2, 29), true, "", "a leap day"},
        {"31.1", StanDaty::Dobra, QDate(2025, 1, 31), false, "", "a month of one digit that may grow to 10 or 12"},
        {"29.02.2026", StanDaty::BrakDnia, QDate(), true, zla, "no leap day that year"},
        {"29022026", StanDaty::BrakDnia, QDate(), true, zla, "no leap day that year, digits only"},
        {"29.02", StanDaty::Niepelna, QDate(), false, zla, "no leap day in the work year, but in a year to come"},
        {"2902", StanDaty::Niepelna, QDate(), false, zla, "the same, digits only"},
        {"15.12.20", StanDaty::Niepelna, QDate(), false, zla, "the year being typed"},
        {"15", StanDaty::Niepelna, QDate(), false, zla, "a day alone"},
        {"3", StanDaty::Niepelna, QDate(), false, zla, "a day's first digit"},
        {"0", StanDaty::Niepelna, QDate(), false, zla, "a day's first digit 0"},
        {"15.", StanDaty::Niepelna, QDate(), false, zla, "the month to come"},
        {"31.0", StanDaty::Niepelna, QDate(), false, zla, "on its way to 31.01"},
        {"171", StanDaty::Niepelna, QDate(), false, zla, "digits only: the month's first digit"},
        {"151220", StanDaty::Niepelna, QDate(), false, zla, "six digits: the year being typed"},
        {"", StanDaty::Pusta, QDate(), false, "", "nothing"},
        // no date can come of these, whatever follows
        {"32", StanDaty::ZlyZapis, QDate(), false, dzien, "a day 32"},
        {"45", StanDaty::ZlyZapis, QDate(), false, dzien, "a day of two digits, the first one of no day"},
        {"00", StanDaty::ZlyZapis, QDate(), false, dzien, "day 00"},
        {"0.", StanDaty::ZlyZapis, QDate(), false, dzien, "day 0 and the point"},
        {"00.12.2026", StanDaty::ZlyZapis, QDate(), false, dzien, "day zero with a year"},
        {"171.", StanDaty::ZlyZapis, QDate(), false, dzien, "a third digit of the day"},
        {"150.12", StanDaty::ZlyZapis, QDate(), false, dzien, "a day of three digits"},
        {"17.13", StanDaty::ZlyZapis, QDate(), false, miesiac, "month 13"},
        {"15.13.2026", StanDaty::ZlyZapis, QDate(), false, miesiac, "month 13 with a year"},
        {"15.40", StanDaty::ZlyZapis, QDate(), false, miesiac, "no such month ever"},
        {"15.0.", StanDaty::ZlyZapis, QDate(), false, miesiac, "month 0 and the point"},
        {"1713", StanDaty::ZlyZapis, QDate(), false, miesiac, "month 13, digits only"},
        {"172", StanDaty::ZlyZapis, QDate(), false, miesiac, "digits only: no month begins with 2"},
        {"31.4", StanDaty::ZlyZapis, QDate(), false, zla, "April never has a 31st"},
        {"30.02", StanDaty::ZlyZapis, QDate(), false, zla, "February never has a 30th"},
        {"31.02.2026", StanDaty::ZlyZapis, QDate(), false, zla, "no such day in any year"},
        {"3111", StanDaty::ZlyZapis, QDate(), false, zla, "November never has a 31st, digits only"},
        {"17.1.20266", StanDaty::ZlyZapis, QDate(), false, zla, "a fifth digit of the year"},
        {"15.12.2026.", StanDaty::ZlyZapis, QDate(), false, zla, "a point after the year"},
        {"151220261", StanDaty::ZlyZapis, QDate(), false, zla, "nine digits"},
        {"1.2.3.4", StanDaty::ZlyZapis, QDate(), false, zla, "four parts"},
        {"15..2026", StanDaty::ZlyZapis, QDate(), false, zla, "no month"},
        {".5", StanDaty::ZlyZapis, QDate(), false, zla, "no day"},
        {"15-12-2026", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „-”", "a dash is no separator of ours"},
        {"17.O5.2026", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „O”", "a letter O for a zero"},
        {"a", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „a”", "a letter alone"},
        {"15/12", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „/”", "a slash"},
        {"15 12", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „ ”", "a blank inside"},
        {"1ą", StanDaty::ZlyZapis, QDate(), false, "Niedozwolony znak „ą”", "a Polish letter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // The work year has to be a common year, as the "29.02" and "2902" rows expect no date
        // from it. It also differs from the years typed in the rows, so a mix-up of the two would
        // show.
        const OdczytDaty o = czytajDate(QString::fromUtf8(c.tekst), 2025);
        EXPECT_STREQ(nazwaStanu(o.stan), nazwaStanu(c.stan));
        // Two null QDate values compare equal, so this also checks that a refused or unfinished
        // text carries no date.
        EXPECT_EQ(o.data, c.data);
        EXPECT_EQ(o.pelna, c.pelna);
        // The whole result is passed, as the state alone cannot pick the text: ZlyZapis rows
        // expect a day, a month, a general or a forbidden-sign reason.
        EXPECT_EQ(komunikatDaty(o), QString::fromUtf8(c.powod));
    }
}

// A text pasted is looked at for how it is written before its digits are
// read: one written otherwise than a date is refused as such, whatever day
// and month its first digits would make.
TEST(ZapisanaJakData, TellsADateWrittenOtherwise)
{
    struct Case { const char *tekst; bool data; };
    // Only the form counts: "17.05.20266" passes with its five-digit year, but "2026.05.17" fails
    // for its order despite the points. Without points the length decides, so eight digits pass
    // and nine do not. Blanks or a line break around the text do no harm.
    const Case cases[] = {
        {"17.05.2026", true},   {"17,05,2026", true}, {"5.3.2026", true},   {"17.05", true},
        {"17.05.", true},       {"17052026", true},   {"1705", true},       {" 17.05.2026\n", true},
        {"17.05.20266", true},  {"17.13.2026", true}, {"2026-05-17", false}, {"2026.05.17", false},
        {"17-05-2026", false},  {"17/05/2026", false}, {"17.05.2026 r.", false}, {"170520261", false},
        {"17..2026", false},    {"1.2.3.4", false},   {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vimo::daty::zapisanaJakData(QString::fromUtf8(c.tekst)), c.data) << c.tekst;
    EXPECT_EQ(vimo::daty::zapisDaty(), QString::fromUtf8("Datę zapisuje się DD.MM.RRRR"));
}
