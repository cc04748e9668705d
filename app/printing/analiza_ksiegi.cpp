/*
 * Lists one book's entries for a year and marks with an asterisk the document numbers and amounts
 * that occur more than once. wczytajAnalize runs the SQL of zapytanieAnalizy with the values of
 * parametryAnalizy, so the marks come ready from the database. odswiezZdublowane recomputes them
 * in a loaded data set for other criteria, without a new query. filtrBezZdublowanych takes one
 * condition back out of a list filter.
 */
#include "analiza_ksiegi.h"

#include <vimo/db/db.h>
#include <vimo/db/error.h>

#include <bledy_bazy.h>
#include <client_dataset.h>
#include <eksport_listy.h>

#include <QHash>

#include <unordered_map>

namespace vimo::printing {

namespace {

db::Date dbDate(TDate d)
{
    return db::Date::fromDayNumber(d.dayNumber());
}

// The rows of the book and year a duplicate is looked for among.
#define VIMO_KSIEGA_ROKU " nr_kpr=:x_ks AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND COALESCE(skasowany, 'N')<>'T'"

} // namespace

KryteriaZdublowania kryteriaZKonfiguracji()
{
    KryteriaZdublowania k;
    k.nr = konf.zdnr;
    k.zakup = konf.zdza;
    k.przychod = konf.zdpr;
    k.koszty = konf.zdko;
    return k;
}

// A criterion whose parameter is 0 makes its derived table empty, so the left join finds NULL and
// the mark is a space. GROUP BY leaves each value once per table, so the joins cannot multiply the
// entries. Empty numbers and zero amounts are excluded, or all blank entries would count as
// duplicates of each other.
const std::string &zapytanieAnalizy()
{
    // Each criterion is a derived table of the values occurring more than
    // once, joined back by value: the engine hashes them instead of
    // comparing every row with every other one.
    static const std::string sql =
        "SELECT k.lp_kpr, k.data_kpr AS dzien, EXTRACT(MONTH FROM k.data_kpr) AS mca,"
        " k.dowod, k.firma, k.adres, k.opis,"
        " COALESCE(k.sprzedaz, 0) AS sprzedaz, COALESCE(k.przychod, 0) AS przychod,"
        " COALESCE(k.sprzedaz, 0) + COALESCE(k.przychod, 0) AS razem_prz,"
        " COALESCE(k.zakup, 0) AS zakup, COALESCE(k.k_uboczny, 0) AS k_uboczny,"
        " COALESCE(k.k_wynagr, 0) AS k_wynagr, COALESCE(k.k_inne, 0) AS k_inne,"
        " COALESCE(k.k_wynagr, 0) + COALESCE(k.k_inne, 0) AS k_razem, COALESCE(k.pusta, 0) AS pusta,"
        " k.uwagi, k.uwagi_pit, k.termin, k.data_zapl,"
        " CASE WHEN k.data_zapl IS NULL AND k.termin IS NOT NULL AND CAST(:x_dzis AS DATE) - k.termin > 30"
        "  THEN CAST(CAST(:x_dzis AS DATE) - k.termin AS INTEGER) END AS d30,"
        " (SELECT FIRST 1 TRIM(r.typ_rej) || ' / ' || r.lp_rej"
        "   || CASE WHEN r.data_rej IS DISTINCT FROM k.data_kpr THEN ' (' || COALESCE(CAST(r.data_rej AS VARCHAR(10)), '') || ')' ELSE '' END"
        "  FROM rej r WHERE r.id_wkpr=k.id AND COALESCE(r.skasowany, 'N')<>'T' ORDER BY r.id) AS w_rej1,"
        " (SELECT FIRST 1 SKIP 1 TRIM(r.typ_rej) || ' / ' || r.lp_rej"
        "   || CASE WHEN r.data_rej IS DISTINCT FROM k.data_kpr THEN ' (' || COALESCE(CAST(r.data_rej AS VARCHAR(10)), '') || ')' ELSE '' END"
        "  FROM rej r WHERE r.id_wkpr=k.id AND COALESCE(r.skasowany, 'N')<>'T' ORDER BY r.id) AS w_rej2,"
        " k.nr_kpr, k.coto, k.data_kpr,"
        " CASE WHEN dn.v IS NULL THEN ' ' ELSE '*' END AS zd_nr,"
        " CASE WHEN dz.v IS NULL THEN ' ' ELSE '*' END AS zd_za,"
        " CASE WHEN dp.v IS NULL THEN ' ' ELSE '*' END AS zd_pr,"
        " CASE WHEN dk.v IS NULL THEN ' ' ELSE '*' END AS zd_ko,"
        " k.id"
        " FROM kpr k"
        " LEFT JOIN (SELECT TRIM(dowod) AS v FROM kpr WHERE" VIMO_KSIEGA_ROKU " AND CAST(:x_zdnr AS INTEGER)=1"
        "  AND TRIM(COALESCE(dowod, ''))<>'' GROUP BY TRIM(dowod) HAVING COUNT(*)>1) dn ON dn.v=TRIM(k.dowod)"
        " LEFT JOIN (SELECT zakup AS v FROM kpr WHERE" VIMO_KSIEGA_ROKU " AND CAST(:x_zdza AS INTEGER)=1"
        "  AND zakup<>0 GROUP BY zakup HAVING COUNT(*)>1) dz ON dz.v=k.zakup"
        " LEFT JOIN (SELECT COALESCE(sprzedaz, 0) + COALESCE(przychod, 0) AS v FROM kpr WHERE" VIMO_KSIEGA_ROKU
        "  AND CAST(:x_zdpr AS INTEGER)=1 AND COALESCE(sprzedaz, 0) + COALESCE(przychod, 0)<>0"
        "  GROUP BY 1 HAVING COUNT(*)>1) dp ON dp.v=COALESCE(k.sprzedaz, 0) + COALESCE(k.przychod, 0)"
        " LEFT JOIN (SELECT COALESCE(k_wynagr, 0) + COALESCE(k_inne, 0) AS v FROM kpr WHERE" VIMO_KSIEGA_ROKU
        "  AND CAST(:x_zdko AS INTEGER)=1 AND COALESCE(k_wynagr, 0) + COALESCE(k_inne, 0)<>0"
        "  GROUP BY 1 HAVING COUNT(*)>1) dk ON dk.v=COALESCE(k.k_wynagr, 0) + COALESCE(k.k_inne, 0)"
        " WHERE k.nr_kpr=:x_ks AND k.data_kpr>=:x_d1 AND k.data_kpr<=:x_d2 AND COALESCE(k.skasowany, 'N')<>'T'"
        " ORDER BY k.data_kpr, k.id";
    // D30 holds the days past the term of an unpaid entry, but only above 30: 31 days give 31,
    // while 30 give NULL. W_REJ1 and W_REJ2 show the first two linked register rows by id, with
    // the date added only where it differs from the entry's.
    return sql;
}

#undef VIMO_KSIEGA_ROKU

// Each name is given once though the SQL repeats it. Both year bounds are inclusive, and the
// criteria go in as 1 or 0 because the SQL compares them with 1.
db::Params parametryAnalizy(const raktywna_ksiega &ksiega, int rok, const KryteriaZdublowania &k, TDate dzis)
{
    return db::Params{{"x_ks", ksiega.id_ks},
                      {"x_d1", dbDate(TDate::fromYmd(rok, 1, 1))},
                      {"x_d2", dbDate(TDate::fromYmd(rok, 12, 31))},
                      {"x_dzis", dbDate(dzis)},
                      {"x_zdnr", k.nr ? 1 : 0},
                      {"x_zdza", k.zakup ? 1 : 0},
                      {"x_zdpr", k.przychod ? 1 : 0},
                      {"x_zdko", k.koszty ? 1 : 0}};
}

QString tytulAnalizy(const raktywna_ksiega &ksiega, int rok)
{
    return QStringLiteral("Księga [") + ksiega.nazwa.trimmed() + QStringLiteral("] - rok ") + QString::number(rok)
           + QStringLiteral("r.");
}

// A failed query does not throw to the caller: its text goes to blad, and ok is set only after the
// rows have arrived.
WynikAnalizy wczytajAnalize(db::Connection &f, const raktywna_ksiega &ksiega, int rok, const KryteriaZdublowania &k,
                            TDate dzis)
{
    WynikAnalizy w;
    try {
        w.wiersze = f.query(zapytanieAnalizy(), parametryAnalizy(ksiega, rok, k, dzis));
        w.ok = true;
    } catch (const std::exception &e) {
        w.blad = tekstBledu(e);
    }
    return w;
}

QString filtrBezZdublowanych(const QString &filtr, const QString &wyrazenie, bool &bylo)
{
    bylo = false;
    const QString f = filtr.trimmed();
    // An empty expression has to be refused here, since contains() finds an empty string in any
    // filter.
    if (f.isEmpty() || wyrazenie.isEmpty() || !f.contains(wyrazenie, Qt::CaseInsensitive))
        return filtr;
    bylo = true;
    if (f.compare(wyrazenie, Qt::CaseInsensitive) == 0
        || f.compare(u'(' + wyrazenie + u')', Qt::CaseInsensitive) == 0)
        return QString();
    QString w = filtr;
    // The adjoining "and" goes together with the condition, so the rest stays a valid filter. For
    // the condition E, "(A) and (E) and (B)" becomes "(A) and (B)" by the first form, and "(A) and
    // (E)" becomes "(A)" by the second.
    const QString przed = u'(' + wyrazenie + QStringLiteral(") and ");
    const QString po = QStringLiteral(" and (") + wyrazenie + u')';
    if (w.contains(przed, Qt::CaseInsensitive))
        w.remove(przed, Qt::CaseInsensitive);
    else if (w.contains(po, Qt::CaseInsensitive))
        w.remove(po, Qt::CaseInsensitive);
    else
        w.remove(wyrazenie, Qt::CaseInsensitive);
    return w.trimmed();
}

// Works in three passes: copy the values of the rows, count them, write the marks. Copying first
// means the edits of the last pass cannot disturb the walk or the counts.
void odswiezZdublowane(dane::ClientDataSet &ds, const KryteriaZdublowania &k,
                       const std::function<void(int, int)> &postep)
{
    if (!ds.active())
        return;
    const grids::cds_stan stan = grids::freeze_on(ds);
    try {
        struct Wiersz
        {
            dane::TBookmark b;
            QString nr;
            int64_t za, pr, ko;
        };
        // A missing field and a NULL both give 0, which the counting skips. The raw integer makes
        // equal amounts compare exactly as map keys.
        auto kw = [&](std::string_view n) {
            dane::TField *p = ds.findField(n);
            return p && !p->isNull() ? p->asCurrency().raw() : 0;
        };
        std::vector<Wiersz> w;
        w.reserve(size_t(ds.recordCount()));
        for (ds.first(); !ds.eof(); ds.next())
            w.push_back({ds.bookmark(), ds.fieldByName("DOWOD").asString().trimmed(), kw("ZAKUP"), kw("RAZEM_PRZ"),
                         kw("K_RAZEM")});
        // Counting each value once gives the marks the comparison of every
        // row with every later one would, without its square time.
        QHash<QString, int> nr;
        std::unordered_map<int64_t, int> za, pr, ko;
        // Amounts of 100, 100 and 250 give counts of 2 and 1, so the first two rows get the
        // asterisk and the third a space.
        for (const auto &x : w) {
            if (k.nr && !x.nr.isEmpty())
                ++nr[x.nr];
            if (k.zakup && x.za != 0)
                ++za[x.za];
            if (k.przychod && x.pr != 0)
                ++pr[x.pr];
            if (k.koszty && x.ko != 0)
                ++ko[x.ko];
        }
        auto znak = [](bool tak) { return db::Value(std::string(tak ? "*" : " ")); };
        const int ile = int(w.size());
        for (int i = 0; i < ile; ++i) {
            const Wiersz &x = w[size_t(i)];
            if (!ds.gotoBookmark(x.b))
                continue;
            // Rows without a duplicate are written too, which clears marks left from earlier
            // criteria.
            ds.edit();
            ds.fieldByName("ZD_NR").setValue(znak(k.nr && !x.nr.isEmpty() && nr.value(x.nr) > 1));
            ds.fieldByName("ZD_ZA").setValue(znak(k.zakup && x.za != 0 && za[x.za] > 1));
            ds.fieldByName("ZD_PR").setValue(znak(k.przychod && x.pr != 0 && pr[x.pr] > 1));
            ds.fieldByName("ZD_KO").setValue(znak(k.koszty && x.ko != 0 && ko[x.ko] > 1));
            ds.post();
            if (postep)
                postep(i + 1, ile);
        }
    } catch (...) {
        // A row caught in mid-edit is cancelled before freeze_off gets the saved state back, and
        // the error then goes on to the caller.
        if (ds.state() != dane::TDataSetState::dsBrowse)
            ds.cancel();
        grids::freeze_off(stan, true);
        throw;
    }
    grids::freeze_off(stan, true);
}

} // namespace vimo::printing
