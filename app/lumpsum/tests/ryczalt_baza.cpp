/*
 * Builds a temporary firm database for lump-sum tests and fills it with register entries and
 * partners. The fixture hooks its connection and recorded windows into a data module and sets the
 * global work period; its methods then hand over to free functions that any connection can use.
 * Each of those inserts in its own committed transaction and returns the new id.
 */
#include "ryczalt_baza.h"

#include <globalne_testowe.h>

namespace vimo::testy {

namespace {
// Goes through text with four decimals, so 8.5 is parsed from "8.5000" and finer digits are
// rounded off.
Money kwota(double x) { return *Money::parse(QString::number(x, 'f', 4).toStdString()); }
} // namespace

BazaRyczaltu::BazaRyczaltu() : f(baza.connect())
{
    vimo::testing::ustawGlobalneLogowania(baza);
    dm.FBCONNf = &f;
    dm.ustawOkna(&okna);
    okres.rok = rok;
    okres.mc = 5;
    data_robocza = TDate::fromYmd(rok, 5, 20);
}

BazaRyczaltu::~BazaRyczaltu()
{
    // Detached before the members go, as dm outlives neither okna nor f. The global period and
    // work date stay as set.
    dm.ustawOkna(nullptr);
    dm.FBCONNf = nullptr;
}

int BazaRyczaltu::wpis(int dzien, int mc, const QString &dowod,
                       const std::vector<std::pair<double, double>> &kwotyStawki)
{
    return dopiszWpis(f, ksiega.id_ks, QDate(rok, mc, dzien), dowod, kwotyStawki);
}

int BazaRyczaltu::wspolnik(const QString &nazwisko, double udzial, bool miesiecznie)
{
    return dopiszWspolnika(f, nazwisko, udzial, miesiecznie);
}

int dopiszWpis(db::Connection &f, int nr, QDate data, const QString &dowod,
               const std::vector<std::pair<double, double>> &kwotyStawki)
{
    // One letter per pair, so kwotyStawki may hold at most seven.
    static const char litery[] = "abcdefg";
    db::Transaction t(f);
    const int id = int(t.nextId("RYCZ_ID_GEN"));
    std::string kolumny = "id, lp_rycz, data_rycz, nr_rycz, dowod, skasowany";
    std::string wartosci = ":x_id, :x_lp, :x_data, :x_nr, :x_dowod, 'N'";
    // The id doubles as the ordinal number lp_rycz.
    db::Params p{{"x_id", id}, {"x_lp", id}, {"x_data", data.toString(Qt::ISODate).toStdString()}, {"x_nr", nr},
                 {"x_dowod", dowod.toStdString()}};
    for (size_t i = 0; i < kwotyStawki.size(); ++i) {
        const std::string c(1, litery[i]);
        // Two pairs name sprzedaz_a, stawka_a, sprzedaz_b and stawka_b; the letters without a pair
        // are left out of the INSERT.
        kolumny += ", sprzedaz_" + c + ", stawka_" + c;
        wartosci += ", :x_k" + c + ", :x_s" + c;
        p.add("x_k" + c, kwota(kwotyStawki[i].first));
        p.add("x_s" + c, kwota(kwotyStawki[i].second));
    }
    t.execute("INSERT INTO rycz (" + kolumny + ") VALUES (" + wartosci + ")", p);
    t.commit();
    return id;
}

int dopiszWspolnika(db::Connection &f, const QString &nazwisko, double udzial, bool miesiecznie)
{
    db::Transaction t(f);
    const int id = int(t.nextId("WSPOLNICY_ID_GEN"));
    t.execute("INSERT INTO wspolnicy (id, nazwisko, imie, nip, udzial, skasowany) VALUES (:a, :b, 'Jan', '5260001246', :c, 'N')",
              db::Params{{"a", id}, {"b", nazwisko.toStdString()}, {"c", kwota(udzial)}});
    // Shares the transaction with the partner row, so neither is stored without the other.
    t.execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres) VALUES (GEN_ID(WSP_PIT_ID_GEN,1), :a, 2000, 'N', 'N', :b)",
              db::Params{{"a", id}, {"b", std::string(miesiecznie ? "T" : "N")}});
    t.commit();
    return id;
}

} // namespace vimo::testy
