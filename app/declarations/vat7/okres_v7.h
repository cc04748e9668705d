#pragma once

#include <tdm_types.h>

#include <QString>

namespace vimo::vat7 {

// The form version in force for a period. `okres` is a month for a monthly
// firm and, from October 2020, for a quarterly one; a quarter before that.
struct WersjaV7
{
    bool obslugiwana = false;
    int verdekl_obow = 0;  // monthly numbering, 15..22
    int verdeklk_obow = 0; // quarterly numbering, 9..16
    bool jjpk = false;     // the JPK_V7 era (versions 21 and 22)
};

WersjaV7 wersjaObowiazujaca(int rok, int okres, bool miesiecznie);

// The two lines of the refusal of a period before the supported range.
QString odmowaLinia1();
QString odmowaLinia2();

// Everything the screen derives from the period at entry.
struct OkresV7
{
    int rok = 0;
    int za_okres = 0;
    bool mies = true;
    WersjaV7 wersja;
    TDate data1, data2;       // the declaration period
    TDate data1jpk, data2jpk; // the JPK month
    bool tylko_jpk = false;   // records part only (quarterly firm, 1st/2nd month)
    int typ_m_k = 1;          // of the period's rows
    int typfirmamk = 0;       // 3 for a quarterly firm in the JPK_V7 era

    // What `verdekl` of a new row of the period holds.
    int verdeklWiersza() const { return mies ? wersja.verdekl_obow : wersja.verdeklk_obow; }
    // "VAT-7 za Marzec 2021r." and its kin.
    QString tytul() const;
};

// nullopt-like: `wersja.obslugiwana` false when refused.
OkresV7 okresDeklaracji(int rok, int za_okres, bool miesiecznie);

// The month names in the nominative, trimmed.
QString nazwaMiesiaca(int mc);

// The monthly-numbered form version of a listed `verdekl` text: its digits,
// plus 6 when it carries a "K" ("14K" gives 20).
int wersjaWiersza(const QString &verdekl);
// The listed text of a stored `verdekl`: the number, with "K" behind it on
// the rows of a quarterly firm.
QString verdeklTekst(int verdekl, int typ_m_k, int typfirmamk);

} // namespace vimo::vat7
