#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace vimo::daty {

enum class StanDaty {
    Pusta,     // nothing typed
    Niepelna,  // may still become a date ("15.1", "1512202")
    Dobra,
    ZlyZapis,  // no date can come of it whatever follows ("17.13", "32", "15.12.20261")
    BrakDnia,  // day, month and year typed, but no such day ("29.02.2026")
};

struct OdczytDaty
{
    StanDaty stan = StanDaty::Pusta;
    QDate data;
    bool pelna = false;  // the year was typed in full: nothing more to come
    QString powod;       // ZlyZapis: why, as the refusal says it ("Miesiąc spoza zakresu od 1 do 12")
};

// A date typed in one go: "15.12.2026", "15122026" and "15.12" (or "1512")
// in the work year `rokPracy`; a comma may stand for the point, as on the
// numeric keypad; a day or month of one digit is taken ("5.3.2026"); any
// other character ("17.O5", "17-05") is refused, named. What
// was typed is looked at as it grows: a day past 31, a month past 12, a day
// its month never has, a fifth digit of the year make it no date already,
// whatever would follow.
OdczytDaty czytajDate(QStringView tekst, int rokPracy);

// Whether `tekst` is written as a date typed whole is: a day and a month of
// one or two digits and a year of up to four, parted by points (or commas),
// or up to eight digits alone. Its day, month and year are not looked at.
bool zapisanaJakData(QStringView tekst);

// Whether `tekst` may still be written as a date, whatever its digits
// make: digits and points (or commas) parting a day of one or two digits,
// a month of up to two and a year of up to four; or up to eight digits
// alone. "32.01.2026" may ("Dzień spoza zakresu" is of its value, said when
// the field is left), "171." and "17.05.20261" may not.
bool zapisMozliwy(QStringView tekst);

// The reasons of a refusal, alike in every date field.
QString dzienSpozaZakresu(int od, int do_);        // "Dzień spoza zakresu od 1 do 30"
QString miesiacSpozaZakresu();                     // "Miesiąc spoza zakresu od 1 do 12"
QString nieprawidlowaData();                       // "Nieprawidłowa data"
QString niedozwolonyZnak(QChar znak);              // "Niedozwolony znak „O”": no digit, point or comma
// "Datę zapisuje się DD.MM.RRRR": a text pasted that is not written as a
// date is ("2026-05-17"), whatever its digits would make.
QString zapisDaty();
// "Data spoza zakresu od 01.01.2020 do 31.12.2030"; without `od` (invalid)
// "Data spoza zakresu do …".
QString dataSpozaZakresu(const QDate &od, const QDate &do_);

// The refusal's reason ("Nieprawidłowa data", "Dzień spoza zakresu od 1 do
// 31"); empty when what was read is no refusal.
QString komunikatDaty(const OdczytDaty &o);

} // namespace vimo::daty
