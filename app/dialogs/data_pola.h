#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace vimo::dialogi {

enum class StanDaty {
    Pusta,     // nothing typed
    Niepelna,  // may still become a date ("15.1", "1512202")
    Dobra,
    ZlyZapis,  // no date can come of it whatever follows
    BrakDnia,  // day, month and year typed, but no such day ("31.02.2026")
};

struct OdczytDaty
{
    StanDaty stan = StanDaty::Pusta;
    QDate data;
    bool pelna = false;  // the year was typed in full: nothing more to come
};

// A date typed in one go: "15.12.2026", "15122026" and "15.12" (or "1512")
// in the work year `rokPracy`; a comma may stand for the point, as on the
// numeric keypad; a day or month of one digit is taken ("5.3.2026").
OdczytDaty czytajDate(QStringView tekst, int rokPracy);

// "Nieprawidłowa data" and the like; empty when the state is no refusal.
QString komunikatDaty(StanDaty stan);

} // namespace vimo::dialogi
