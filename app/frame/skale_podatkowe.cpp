/*
 * Reads and writes the tax-scale tables of the main database, whose rows are valid from a year
 * onwards. Readers take the newest row not later than the asked year and fall back to zeros or
 * built-in amounts. For a save, a kolumny_ function turns the scale into column and value pairs
 * and zapisz_skale locks the table, then updates the year's own row or inserts one. A further step
 * can run inside that transaction, which is how a firm's choice of lump-sum rates is saved
 * together with them.
 */
#include "skale_podatkowe.h"

#include <bledy_bazy.h>
#include <tdm.h>
#include <vimo/db/db.h>

#include <chrono>
#include <random>
#include <thread>

namespace vimo::rama {

namespace {

// The index in a rate array picks the letter: entry 0 is st_a, entry 11 is st_l, and with "_akt"
// added the column of the firm's choice. Reading and writing share this order.
constexpr const char *kLiteryStawek[12] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};

// The income-tax scale may change within a year (2022: from June), its rows
// valid from a month of their year; the editor shows and changes the row in
// force at the year's end.
std::string porzadekRoku(const std::string &tabela)
{
    // Only skala_pit is sorted by od_mc. An empty month counts as January, so of two rows for
    // 2022, one without a month and one from month 6, the latter comes first.
    return tabela == "skala_pit" ? " ORDER BY od_roku DESC, COALESCE(od_mc, 1) DESC" : " ORDER BY od_roku DESC";
}

// With rows for 2019 and 2022, the year 2024 gets the 2022 row and 2021 the 2019 row; 2018 gets
// none. Table and column names are joined into the text because an SQL parameter can stand only
// for a value.
db::QueryResult wazny(db::Connection &m, const std::string &kolumny, const char *tabela, int rok)
{
    return m.query("SELECT FIRST 1 " + kolumny + " FROM " + tabela + " WHERE od_roku<=:x_rok" + porzadekRoku(tabela),
                   db::Params{{"x_rok", rok}});
}

// A missing row and an empty column both give `brak`, zero unless the caller passes something
// else.
Money kwota(const db::QueryResult &r, const std::string &kolumna, Money brak = Money())
{
    if (r.empty() || r.at(0, kolumna).isNull())
        return brak;
    return r.at(0, kolumna).toMoney();
}

Money kw(const char *tekst)
{
    // Dereferenced without a test, so it is meant only for literals that are known to parse.
    return *Money::parse(tekst);
}

void przerwaBlokady()
{
    // One generator per thread, so no locking is needed. The pause of 1 to 10 ms varies, which
    // keeps two waiting stations from retrying in step.
    thread_local std::minstd_rand los{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + los() % 10));
}

} // namespace

SkalaPit czytaj_skale_pit(db::Connection &m, int rok)
{
    SkalaPit s;
    const db::QueryResult r = wazny(m, "*", "skala_pit", rok);
    for (size_t i = 0; i < 5; ++i) {
        s.doch_do[i] = kwota(r, "doch_do" + std::to_string(i + 1));
        s.procent[i] = kwota(r, "procent" + std::to_string(i + 1));
    }
    s.liniowa = kwota(r, "liniowa");
    s.lim_zdr = kwota(r, "lim_zdr");
    // No row reads as 0 everywhere; an empty column of a row as "granted".
    s.wolna = r.empty() ? 0 : r.at(0, "wolna").isNull() ? 1 : r.at(0, "wolna").toInt();
    return s;
}

std::array<Money, 12> czytaj_skale_rycz(db::Connection &m, int rok)
{
    std::array<Money, 12> s{};
    const db::QueryResult r = Tdm::wiersz_stawek_rycz(m, rok);
    for (size_t i = 0; i < 12; ++i)
        s[i] = kwota(r, std::string("st_") + kLiteryStawek[i]);
    return s;
}

SkalaZdr czytaj_skale_zdr(db::Connection &m, int rok)
{
    const db::QueryResult r = wazny(m, "*", "skala_zdr", rok);
    // The built-in amounts stand in for single empty columns too, not just for a missing row.
    return SkalaZdr{kwota(r, "wg_linio", kw("4.9")), kwota(r, "wg_skali", kw("9")), kwota(r, "min_linio", kw("270.90")),
                    kwota(r, "min_skali", kw("270.90"))};
}

SkalaZdrRycz czytaj_skale_zdr_rycz(db::Connection &m, int rok)
{
    SkalaZdrRycz s;
    const db::QueryResult r = wazny(m, "*", "skala_zdr_rycz", rok);
    if (r.empty()) {
        // These apply only when no row is found; an empty column of an existing row reads as zero,
        // unlike in czytaj_skale_zdr.
        s.przych_do = {kw("60000"), kw("300000"), kw("999999999"), Money(), Money()};
        s.kwota = {kw("335.94"), kw("559.89"), kw("1007.81"), Money(), Money()};
        return s;
    }
    for (size_t i = 0; i < 5; ++i) {
        s.przych_do[i] = kwota(r, "przych_do" + std::to_string(i + 1));
        s.kwota[i] = kwota(r, "kwota" + std::to_string(i + 1));
    }
    return s;
}

// Expects a transaction that does not wait: a conflict then comes back at once and the attempts
// here set the pace. False means that every attempt met a lock; other database errors are passed
// on.
bool zablokuj_tabele(db::Transaction &t, const std::string &tabela, int proby)
{
    for (int i = 0; i < proby; ++i) {
        try {
            // Fetching every row locks them all until the commit or rollback.
            t.query("SELECT * FROM " + tabela + " WITH LOCK");
            return true;
        } catch (const db::DbError &e) {
            if (!e.isLockConflict())
                throw;
        }
        // No pause after the last attempt, as nothing follows it.
        if (i + 1 < proby)
            przerwaBlokady();
    }
    return false;
}

WynikZapisuSkali zapisz_skale(db::Connection &m, const std::string &tabela, int rok, const KolumnySkali &kolumny,
                              const std::function<void()> &dalej)
{
    WynikZapisuSkali w;
    try {
        // The lock, the search for the row and the write share this transaction, so another
        // station cannot add the same year's row between the search and the insert.
        db::Transaction t(m, db::TransactionOptions::noWait());
        try {
            if (!zablokuj_tabele(t, tabela)) {
                // Nothing has been written yet; this just ends the transaction before returning.
                t.commit();
                w.stan = WynikZapisuSkali::Zablokowana;
                return w;
            }
            db::Params p;
            // Here the year must match exactly, unlike in reading. If 2024 was shown from the 2022
            // row, saving inserts a row for 2024 and leaves 2022 as it was. For skala_pit with
            // several rows in the year, the one with the latest month is changed.
            const db::QueryResult id =
                t.query("SELECT FIRST 1 id FROM " + tabela + " WHERE od_roku=:x_rok" + porzadekRoku(tabela),
                        db::Params{{"x_rok", rok}});
            std::string sql;
            if (!id.empty()) {
                sql = "UPDATE " + tabela + " SET ";
                for (size_t i = 0; i < kolumny.size(); ++i) {
                    // Parameters are named after their columns, so a column may appear only once
                    // in the list.
                    sql += (i ? ", " : "") + kolumny[i].first + "=:x_" + kolumny[i].first;
                    p.add("x_" + kolumny[i].first, kolumny[i].second);
                }
                sql += " WHERE id=:x_id";
                p.add("x_id", id.at(0, "id"));
            } else {
                std::string lista = "od_roku";
                std::string wartosci = ":x_od_roku";
                p.add("x_od_roku", rok);
                for (const auto &[kolumna, wartosc] : kolumny) {
                    lista += ", " + kolumna;
                    wartosci += ", :x_" + kolumna;
                    p.add("x_" + kolumna, wartosc);
                }
                sql = "INSERT INTO " + tabela + " (" + lista + ") VALUES (" + wartosci + ")";
            }
            t.execute(sql, p);
            // Before the commit, so that an exception from the extra step undoes the table's
            // change too.
            if (dalej)
                dalej();
            t.commit();
            w.stan = WynikZapisuSkali::Zapisano;
        } catch (...) {
            // The transaction may already have ended, for example when the exception came after
            // its commit.
            if (t.isActive())
                t.rollback();
            throw;
        }
    } catch (const std::exception &e) {
        // Errors leave this function as a result, not as an exception, so the editors need no
        // handler around a save.
        w.stan = WynikZapisuSkali::Blad;
        w.blad = tekstBledu(e);
    }
    return w;
}

// The month od_mc is not in the list: an update leaves the row's month alone.
KolumnySkali kolumny_pit(const SkalaPit &s)
{
    KolumnySkali k;
    for (size_t i = 0; i < 5; ++i) {
        k.emplace_back("doch_do" + std::to_string(i + 1), s.doch_do[i]);
        k.emplace_back("procent" + std::to_string(i + 1), s.procent[i]);
    }
    k.emplace_back("liniowa", s.liniowa);
    k.emplace_back("wolna", s.wolna);
    k.emplace_back("lim_zdr", s.lim_zdr);
    return k;
}

KolumnySkali kolumny_vat(const std::array<Money, 5> &s)
{
    // The fourth letter stays 0: the register has no such rate any more.
    return {{"vat_a", s[0]}, {"vat_b", s[1]}, {"vat_c", s[2]}, {"vat_d", Money()}, {"vat_e", s[4]}};
}

KolumnySkali kolumny_rycz(const std::array<Money, 12> &s)
{
    KolumnySkali k;
    for (size_t i = 0; i < 12; ++i)
        k.emplace_back(std::string("st_") + kLiteryStawek[i], s[i]);
    return k;
}

KolumnySkali kolumny_zdr(const SkalaZdr &s)
{
    return {{"wg_linio", s.wg_linio}, {"wg_skali", s.wg_skali}, {"min_linio", s.min_linio}, {"min_skali", s.min_skali}};
}

KolumnySkali kolumny_zdr_rycz(const SkalaZdrRycz &s)
{
    KolumnySkali k;
    for (size_t i = 0; i < 5; ++i) {
        k.emplace_back("przych_do" + std::to_string(i + 1), s.przych_do[i]);
        k.emplace_back("kwota" + std::to_string(i + 1), s.kwota[i]);
    }
    return k;
}

// Writes to the firm's database in a transaction of its own, committed before it returns. Errors
// are thrown on, which lets zapisz_skale roll back the rates when this runs as its extra step.
void zapisz_aktywne_rycz(db::Connection &f, int rok, const std::array<int, 12> &aktywne)
{
    db::Transaction t(f);
    try {
        db::Params p;
        const db::QueryResult id =
            t.query("SELECT id FROM stawki_rycz_akt WHERE od_roku=:x_rok", db::Params{{"x_rok", rok}});
        std::string sql;
        if (!id.empty()) {
            sql = "UPDATE stawki_rycz_akt SET ";
            for (size_t i = 0; i < 12; ++i) {
                const std::string k = std::string("st_") + kLiteryStawek[i] + "_akt";
                sql += (i ? ", " : "") + k + "=:x_" + k;
                // Stored as 1 or 0 whatever nonzero value was passed; the editor ticks a box only
                // for exactly 1.
                p.add("x_" + k, aktywne[i] ? 1 : 0);
            }
            sql += " WHERE id=:x_id";
            p.add("x_id", id.at(0, "id"));
        } else {
            std::string lista = "od_roku";
            std::string wartosci = ":x_od_roku";
            p.add("x_od_roku", rok);
            for (size_t i = 0; i < 12; ++i) {
                const std::string k = std::string("st_") + kLiteryStawek[i] + "_akt";
                lista += ", " + k;
                wartosci += ", :x_" + k;
                p.add("x_" + k, aktywne[i] ? 1 : 0);
            }
            sql = "INSERT INTO stawki_rycz_akt (" + lista + ") VALUES (" + wartosci + ")";
        }
        t.execute(sql, p);
        t.commit();
    } catch (...) {
        if (t.isActive())
            t.rollback();
        throw;
    }
}

} // namespace vimo::rama
