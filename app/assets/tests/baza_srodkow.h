#pragma once

#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QStringList>

namespace vimo::testy {

struct ZapisaneOkna : Okna
{
    QStringList boxy;
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &tytul, const QString &l1, const QString &l2, TColor, TColor) override
    {
        boxy << tytul + u'|' + l1 + u'|' + l2;
    }
    void qq(const QString &tekst) override { boxy << tekst; }
};

// A firm database as the structure pass and the seed make it, on `f`.
void zbudujFirme(db::Connection &f);

// A fresh firm database (a copy of a per-process template), its connection
// and a data module on it. Work period May 2024, operator ADM.
struct FirmaSrodkow
{
    FirmaSrodkow();
    ~FirmaSrodkow();
    db::testing::TempDatabase baza;
    db::Connection f;
    ZapisaneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega;
};

} // namespace vimo::testy
