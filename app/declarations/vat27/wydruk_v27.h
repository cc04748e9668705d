#pragma once

#include "deklaracje_v27.h"

#include <QMap>
#include <QString>

#include <vector>

namespace vimo::printing { class moje_drukowanie; }

namespace vimo::vat27 {

struct DaneWydrukuV27 : deklaracje::DaneWydruku
{
};

// Form pages: 30 goods lines and 10 services lines a page; 0 for none.
int stronyFormularza(const PozycjeV27 &p);

// One form page of "Raport_V27_1" with its parameters; `drukowac` false
// for a page outside the chosen range (filled all the same).
struct StronaV27
{
    QMap<QString, QString> parametry;
    bool drukowac = true;
};
std::vector<StronaV27> stronyV27(const DaneWydrukuV27 &d, const PozycjeV27 &p, int od, int do_);

// "VAT-27 - informacje" on the character-cell engine. False when no job
// started; the job ends with its footer whatever happens.
bool drukujInformacjeV27(printing::moje_drukowanie &e, const DaneWydrukuV27 &d, const PozycjeV27 &p, bool duplex,
                         bool domyslna);

} // namespace vimo::vat27
