#pragma once

#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>
#include "okna_testowe.h"

#include <QStringList>

namespace vimo::testy {

using ZapisaneOkna = vimo::testing::NagraneOkna;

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
