/*
 * Checks the starting values of a new data module, the names of the statuses, the station number
 * with its text, and the conversions of dates to day numbers.
 */
#include <tdm.h>

#include <gtest/gtest.h>

using vimo::Tdm;

TEST(Stan, FreshDataModuleHasNoFirm)
{
    Tdm dm;
    EXPECT_EQ(dm.firma.id, 0);
    EXPECT_TRUE(dm.firma.dane_listy.nazwa.isEmpty());
    EXPECT_EQ(dm.urzad_skarbowy.nazwa, QStringLiteral("<BRAK>"));
    EXPECT_FALSE(dm.urzad_skarbowy.jest);
    EXPECT_EQ(dm.stos_poziom, -1);
    EXPECT_EQ(dm.kontrahent.id, -1);
    EXPECT_FALSE(dm.kontrahent.wskazano);
    EXPECT_EQ(dm.kontr_pozycja.wartosc.toInt(), -1);
    EXPECT_TRUE(dm.rfd.kwota.isZero());
    // Making a Tdm is enough for vimo::dm() to return that very object: the addresses are
    // compared.
    EXPECT_EQ(&vimo::dm(), &dm);
}

TEST(Stan, StatusNames)
{
    EXPECT_EQ(vimo::nazwaStatusu(0), QStringLiteral("Pusta"));
    EXPECT_EQ(vimo::nazwaStatusu(11), QStringLiteral("Wysłana/OK"));
    EXPECT_EQ(vimo::nazwaStatusu(16), QStringLiteral("OK - potwierdzona"));
    // Codes without a name, inside the range or beyond it, give an empty text and no error.
    for (int empty : {1, 3, 5, 7, 9, 12, 15, -1, 17})
        EXPECT_TRUE(vimo::nazwaStatusu(empty).isEmpty()) << empty;
}

TEST(Stan, StationNumberAndItsText)
{
    vimo::ustawNrStacji(12);
    EXPECT_EQ(vimo::nr_stacji, 12);
    EXPECT_EQ(vimo::nr_stacji_tekst, QStringLiteral("12"));
}

TEST(Stan, DayNumbersAndDaysWithFraction)
{
    const vimo::TDate d = vimo::TDate::fromYmd(2024, 3, 5);
    EXPECT_EQ(d.dayNumber(), 45356);
    EXPECT_EQ(d.toQDate(), QDate(2024, 3, 5));
    // The fraction is the part of the day: 0.5 of 24 hours is 12 hours, or 43,200,000 ms.
    const vimo::TDateTime noon = vimo::TDateTime::fromDays(45356.5);
    EXPECT_EQ(noon.date, d);
    EXPECT_EQ(noon.msecs, 12 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(noon.toDays(), 45356.5);
}
