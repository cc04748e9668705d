#pragma once

// The printouts of a saved PIT-5 version: the computation line by line on
// the character-cell engine and the tax-payment form "Przelew_US".

#include "pit5_wersje.h"

#include <tdm_types.h>

#include <QMap>
#include <QStringList>

namespace vimo::printing {
class moje_drukowanie;
}

namespace vimo::pit5 {

class TForm_PIT5;

// A line that stands for the rule across the page.
QString liniaReguly();

struct DaneWydrukuPit5
{
    WersjaPit5 w;
    int verdekl = 16;
    QString etykietaDochodu;     // the screen's first income label
    QString etykietaPoOdliczeniach; // its label of dochod_poodl
};

// The lines after the page header; small print between ESC "20" and
// ESC "10", the income caption between ESC "17" and ESC "10".
QStringList linieWyliczenia(const DaneWydrukuPit5 &d);
// Prints those lines: the engine takes a pitch code only as a piece of its
// own, so each line goes out piece by piece, the codes switching the pitch
// and never printed.
void drukujLinieWyliczenia(printing::moje_drukowanie &e, const QStringList &linie);

struct DanePrzelewuPit5
{
    rwspolnik podatnik;
    rurz_sk urzad;
    int rokDatyRoboczej = 0;
    int rok = 0;
    bool miesiecznie = true;
    int za_okres = 1;
    Money kwota;
    bool gotowka = false;
    bool liniowy = false;
    int cel = 0;
};
QMap<QString, QString> parametryPrzelewu(const DanePrzelewuPit5 &d);

// "Druk [^P]": the print options of kind "P", then the computation or the
// transfer form of the selected version.
void drukuj_pit5(TForm_PIT5 &ekran);

} // namespace vimo::pit5
