#pragma once

#include "tdm.h"

#include <bazy_testowe.h>
#include <okna_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

namespace vimo::testy {

inline db::Date dataBazy(TDate x)
{
    return db::Date::fromDayNumber(x.dayNumber());
}

// A firm database after the structure pass and the seed rows, its
// connection, a main database for the settings and a data module whose
// messages are recorded; work period March 2024, firm 3, operator ADM,
// rates 23, 8, 5.
struct BazaImportu
{
    BazaImportu();
    ~BazaImportu();

    int64_t ile(const std::string &sql, const db::Params &p = {});
    // An own invoice with its lines (quantity, net price, gross price, rate).
    struct Linia
    {
        const char *ilosc, *cn, *cb, *stvatc;
    };
    int dodajFakture(TDate data, const QString &numer1, int numer2, bool wprzod, const std::vector<Linia> &linie,
                     const QString &forma = QStringLiteral("przelew"), TDate termin = {},
                     const QString &skasowany = QStringLiteral("N"));
    // A book row of the year with the document number.
    int dodajWpis(TDate data, const QString &dowod, int lp = 0);

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection m;
    db::Connection f;
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
    astawkivat sv{};
};

} // namespace vimo::testy
