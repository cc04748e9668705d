#pragma once

#include <bazy_testowe.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QStringList>

namespace vimo::testy {

// One entry of register `nr`: amounts at rates in columns a..g.
int dopiszWpis(db::Connection &f, int nr, QDate data, const QString &dowod,
               const std::vector<std::pair<double, double>> &kwotyStawki);
int dopiszWspolnika(db::Connection &f, const QString &nazwisko, double udzial, bool miesiecznie);

// A firm database with the structure and seed rows the program gives it,
// a lump-sum register and a data module on it; work period May 2023.
struct BazaRyczaltu
{
    BazaRyczaltu();
    ~BazaRyczaltu();

    // One entry: amounts at rates a..g (a zero amount leaves the column empty).
    int wpis(int dzien, int mc, const QString &dowod, const std::vector<std::pair<double, double>> &kwotyStawki);
    int wspolnik(const QString &nazwisko, double udzial, bool miesiecznie);

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection f;
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Ewidencja")};
    int rok = 2023;
};

} // namespace vimo::testy
