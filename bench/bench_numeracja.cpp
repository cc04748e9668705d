// The book's numbering (Tdm::numeruj_qx, as the book browser, the documents
// and the import's booking call it) of one new entry dated
// 2 January in a book of 20 000, against the floor of one UPDATE moving the
// later entries up by one; and each kind of change the callers make against
// the full walk (Tdm::przenumeruj_qx) from the same date. A firm database
// made by the structure pass. Statement time only: each round makes the
// change, times the statement and rolls the transaction back, the two sides
// alternating round by round.
//
//   bench_numeracja                              runs the benchmarks
//   bench_numeracja --baza <file> <n>            only makes such a database
//   bench_numeracja --pary <file> <rounds>       interleaved rounds: medians and ratios
//   bench_numeracja --rodzaje <file> <rounds>    each kind of change (a delete, a date
//                                                edited, changes on several days, a
//                                                booking of 200 documents, ...) numbered
//                                                by Tdm::numeruj_qx against the full walk
//                                                (Tdm::przenumeruj_qx) from the same date,
//                                                interleaved rounds: medians and ratios
//   bench_numeracja --strona <file> <rounds> numeracja|update
//                                                one side only, its statements'
//                                                instructions collected under callgrind
//                                                (bench/numeracja_pary.sh)
//   bench_numeracja --nazwy                      the kinds' names, one a line
//   bench_numeracja --rodzaj <file> <rounds> <n> numeruj|walk
//                                                one side of the n-th kind of
//                                                --rodzaje (from 0), the numbering's
//                                                instructions collected under callgrind
#include "struktura_upgrade.h"
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

constexpr int kWpisow = 20000;
constexpr int64_t kNowy = 9000000;

// A firm database with n entries of one book spread over the year, numbered
// as the postings leave them.
void zbuduj(const std::string &plik, int n)
{
    vdb::testing::prepareEmbeddedEngine();
    vdb::CreateParams cp;
    cp.connect.database = plik;
    cp.forcedWrites = false; // only the statements are timed, never a commit
    vdb::Connection c = vdb::Connection::create(cp);
    if (!sprawdzStrukture(c, tabeleBazyFirmy(), plik + ".log"))
        throw std::runtime_error("structure pass failed");
    vdb::Transaction t(c);
    Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma"));
    const int ks = t.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    // PSQL variables are written ":i": the block goes without parameters.
    t.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE d DATE; BEGIN WHILE (i <= " + std::to_string(n)
              + ") DO BEGIN d = DATEADD(DAY, 2 + MOD(i, 363), DATE '2024-01-01'); "
                "INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, firma, adres, nip, opis, sprzedaz, przychod, zakup,"
                " k_uboczny, k_wynagr, k_inne, opis_bir, ulga_bir, pit_proc_odl, pusta, uwagi, uwagi_pit, zd_nr, war_kpr,"
                " komentarz, lp_migr, waluta, kurs, skasowany, kto, kiedy) VALUES (:i, :d, " + std::to_string(ks)
              + ", 1, 'FV ' || :i, 'Kontrahent', 'Adres', '', 'SPRZEDAŻ', 100, 0, 0, 0, 0, 0, '', 0, 0, 0, '', '', '',"
                " 0, '', 0, '', 0, 'N', 'ADM', CURRENT_TIMESTAMP); i = i + 1; END END");
    t.commit();
    vdb::Transaction u(c);
    Tdm::numeruj_qx(u, raktywna_ksiega{ks, 0, {}}, TDate::fromYmd(2024, 1, 1));
    u.commit();
    c.close();
}

struct Ksiega
{
    std::unique_ptr<vdb::Connection> c;
    raktywna_ksiega ks;

    explicit Ksiega(const std::string &plik)
    {
        vdb::testing::prepareEmbeddedEngine();
        vdb::ConnectParams p;
        p.database = plik;
        c = std::make_unique<vdb::Connection>(p);
        c->open();
        ks = {c->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, {}};
    }
    ~Ksiega()
    {
        try {
            c->close();
        } catch (const vdb::DbError &) {
            // At exit the engine may already have let the attachment go.
        }
    }
};

enum class Strona { numeracja, update };

// One round of one side in a transaction rolled back after it: the new
// entry inserted, then the timed statement (collected under callgrind when
// `zbierz`). Wall and processor milliseconds of the statement.
std::pair<double, double> runda(Ksiega &k, Strona s, bool zbierz)
{
    vdb::Transaction t(*k.c);
    t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, skasowany, kto, kiedy) VALUES (:x_id,"
              " '2024-01-02', :x_ks, 1, 'FV 1/01', 'N', 'ADM', CURRENT_TIMESTAMP)",
              vdb::Params{{"x_id", kNowy}, {"x_ks", k.ks.id_ks}});
    timespec c0{}, c1{};
    if (zbierz)
        CALLGRIND_TOGGLE_COLLECT;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto w0 = std::chrono::steady_clock::now();
    if (s == Strona::numeracja) {
        const refekt r = Tdm::numeruj_qx(t, k.ks, TDate::fromYmd(2024, 1, 2));
        if (!r.ok)
            throw std::runtime_error(r.text.toStdString());
    } else {
        t.execute("UPDATE kpr SET lp_kpr = lp_kpr + 1 WHERE nr_kpr=:x_ks AND data_kpr>='2024-01-02'"
                  " AND data_kpr<='2024-12-31' AND NOT skasowany='T'",
                  vdb::Params{{"x_ks", k.ks.id_ks}});
    }
    const auto w1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    if (zbierz)
        CALLGRIND_TOGGLE_COLLECT;
    if (s == Strona::numeracja && t.queryValue("SELECT lp_kpr FROM kpr WHERE id=:x", vdb::Params{{"x", kNowy}}).toInt() != 1)
        throw std::runtime_error("the new entry was not numbered 1");
    t.rollback();
    const double cpu = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
    return {std::chrono::duration<double, std::milli>(w1 - w0).count(), cpu};
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int pary(const std::string &plik, int rundy)
{
    Ksiega k(plik);
    runda(k, Strona::numeracja, false); // the page cache filled, the statements' plans made
    runda(k, Strona::update, false);
    std::vector<double> nw, nc, uw, uc;
    for (int r = 0; r < rundy; ++r) {
        for (Strona s : r % 2 ? std::vector{Strona::update, Strona::numeracja}
                              : std::vector{Strona::numeracja, Strona::update}) {
            const auto [w, c] = runda(k, s, false);
            (s == Strona::numeracja ? nw : uw).push_back(w);
            (s == Strona::numeracja ? nc : uc).push_back(c);
        }
    }
    std::printf("%-24s %12s %12s %7s\n", (std::to_string(kWpisow) + " entries, " + std::to_string(rundy) + " rounds").c_str(),
                "numeruj_qx", "UPDATE", "ratio");
    std::printf("%-24s %12.1f %12.1f %7.2f\n", "wall ms (median)", mediana(nw), mediana(uw), mediana(nw) / mediana(uw));
    std::printf("%-24s %12.1f %12.1f %7.2f\n", "cpu ms (median)", mediana(nc), mediana(uc), mediana(nc) / mediana(uc));
    return 0;
}

// The kinds of change the callers make, each with the date they number from.
struct Rodzaj
{
    const char *nazwa;
    TDate od;
    std::function<void(vdb::Transaction &, const Ksiega &)> zrob;
};

TDate dzien(int m, int d)
{
    return TDate::fromYmd(2024, m, d);
}

void dodajWpis(vdb::Transaction &t, const Ksiega &k, TDate data)
{
    const int64_t id = kNowy + t.queryValue("SELECT COUNT(*) FROM kpr WHERE id>=:x", vdb::Params{{"x", kNowy}}).toInt64();
    t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, skasowany, kto, kiedy) VALUES (:x_id, :x_d, :x_ks, 1,"
              " 'FV 1/01', 'N', 'ADM', CURRENT_TIMESTAMP)",
              vdb::Params{{"x_id", id}, {"x_d", vdb::Date::fromDayNumber(data.dayNumber())}, {"x_ks", k.ks.id_ks}});
}

// The middle entry of a day (about 55 a day).
int64_t wpisDnia(vdb::Transaction &t, const Ksiega &k, TDate data)
{
    return t.queryValue("SELECT id FROM kpr WHERE nr_kpr=:x_ks AND data_kpr=:x_d ORDER BY id ROWS 27 TO 27",
                        vdb::Params{{"x_ks", k.ks.id_ks}, {"x_d", vdb::Date::fromDayNumber(data.dayNumber())}})
        .toInt64();
}

void usunWpis(vdb::Transaction &t, const Ksiega &k, TDate data)
{
    t.execute("UPDATE kpr SET skasowany='T' WHERE id=:x", vdb::Params{{"x", wpisDnia(t, k, data)}});
}

void przeniesWpis(vdb::Transaction &t, const Ksiega &k, TDate z, TDate na)
{
    t.execute("UPDATE kpr SET data_kpr=:x_d WHERE id=:x",
              vdb::Params{{"x_d", vdb::Date::fromDayNumber(na.dayNumber())}, {"x", wpisDnia(t, k, z)}});
}

const std::vector<Rodzaj> &rodzaje()
{
    static const std::vector<Rodzaj> r = {
        {"a new entry on 2 January", dzien(1, 2), [](auto &t, auto &k) { dodajWpis(t, k, dzien(1, 2)); }},
        {"a delete on 3 January", dzien(1, 3), [](auto &t, auto &k) { usunWpis(t, k, dzien(1, 3)); }},
        {"a date edited 3 -> 20 January, from 1 January", dzien(1, 1),
         [](auto &t, auto &k) { przeniesWpis(t, k, dzien(1, 3), dzien(1, 20)); }},
        {"a date edited 20 -> 3 January, from 1 January", dzien(1, 1),
         [](auto &t, auto &k) { przeniesWpis(t, k, dzien(1, 20), dzien(1, 3)); }},
        {"an entry edited, its date kept, from 1 January", dzien(1, 1),
         [](auto &t, auto &k) { t.execute("UPDATE kpr SET opis='ZMIANA' WHERE id=:x", vdb::Params{{"x", wpisDnia(t, k, dzien(1, 12))}}); }},
        {"a delete on 3 January, an add on 4 January", dzien(1, 3), [](auto &t, auto &k) {
             usunWpis(t, k, dzien(1, 3));
             dodajWpis(t, k, dzien(1, 4));
         }},
        {"a delete on 10 February, an add on 15 September", dzien(2, 10), [](auto &t, auto &k) {
             usunWpis(t, k, dzien(2, 10));
             dodajWpis(t, k, dzien(9, 15));
         }},
        {"an add on 10 February, a delete on 15 September", dzien(2, 10), [](auto &t, auto &k) {
             dodajWpis(t, k, dzien(2, 10));
             usunWpis(t, k, dzien(9, 15));
         }},
        {"three changes: add 5 Jan, delete 10 May, add 20 Sep", dzien(1, 5), [](auto &t, auto &k) {
             dodajWpis(t, k, dzien(1, 5));
             usunWpis(t, k, dzien(5, 10));
             dodajWpis(t, k, dzien(9, 20));
         }},
        {"a booking of 200 documents over March", dzien(3, 1), [](auto &t, auto &k) {
             for (int n = 0; n < 200; ++n)
                 dodajWpis(t, k, dzien(3, 1 + n % 31));
         }},
    };
    return r;
}

// One round of one kind: the change made, the numbering timed (numeruj_qx
// when `poZmianie`, else the full walk; collected under callgrind when
// `zbierz`), checked against the numbering order when `sprawdz`, rolled
// back. Wall and processor milliseconds.
std::pair<double, double> rundaRodzaju(Ksiega &k, const Rodzaj &r, bool poZmianie, bool sprawdz, bool zbierz = false)
{
    vdb::Transaction t(*k.c);
    r.zrob(t, k);
    timespec c0{}, c1{};
    if (zbierz)
        CALLGRIND_TOGGLE_COLLECT;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto w0 = std::chrono::steady_clock::now();
    const refekt w = poZmianie ? Tdm::numeruj_qx(t, k.ks, r.od) : Tdm::przenumeruj_qx(t, k.ks, r.od);
    const auto w1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    if (zbierz)
        CALLGRIND_TOGGLE_COLLECT;
    if (!w.ok)
        throw std::runtime_error(w.text.toStdString());
    if (sprawdz
        && t.queryValue("SELECT COUNT(*) FROM (SELECT lp_kpr, ROW_NUMBER() OVER (ORDER BY data_kpr, id) AS r FROM kpr"
                        " WHERE nr_kpr=:x_ks AND data_kpr>='2024-01-01' AND data_kpr<='2024-12-31' AND NOT skasowany='T')"
                        " WHERE lp_kpr IS DISTINCT FROM r",
                        vdb::Params{{"x_ks", k.ks.id_ks}})
                   .toInt64()
               != 0)
        throw std::runtime_error(std::string(r.nazwa) + ": the numbers are not in order");
    t.rollback();
    const double cpu = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
    return {std::chrono::duration<double, std::milli>(w1 - w0).count(), cpu};
}

int rodzajeZmian(const std::string &plik, int rundy)
{
    Ksiega k(plik);
    const auto &rr = rodzaje();
    std::vector<std::vector<double>> nw(rr.size()), nc(rr.size()), pw(rr.size()), pc(rr.size());
    for (size_t j = 0; j < rr.size(); ++j) { // the plans made, each side's numbers checked
        rundaRodzaju(k, rr[j], true, true);
        rundaRodzaju(k, rr[j], false, true);
    }
    for (int r = 0; r < rundy; ++r)
        for (size_t j = 0; j < rr.size(); ++j)
            for (bool poZmianie : (r + j) % 2 ? std::vector{false, true} : std::vector{true, false}) {
                const auto [w, c] = rundaRodzaju(k, rr[j], poZmianie, false);
                (poZmianie ? nw : pw)[j].push_back(w);
                (poZmianie ? nc : pc)[j].push_back(c);
            }
    std::printf("%-52s %10s %10s %6s %6s\n", (std::to_string(kWpisow) + " entries, " + std::to_string(rundy) + " rounds").c_str(),
                "numeruj", "full walk", "wall", "cpu");
    for (size_t j = 0; j < rr.size(); ++j)
        std::printf("%-52s %10.1f %10.1f %6.2f %6.2f\n", rr[j].nazwa, mediana(nw[j]), mediana(pw[j]),
                    mediana(nw[j]) / mediana(pw[j]), mediana(nc[j]) / mediana(pc[j]));
    return 0;
}

// One side of one kind, for callgrind: a round to make the plans, then
// `rundy` collected ones, the first of them checked.
int stronaRodzaju(const std::string &plik, int rundy, int n, bool poZmianie)
{
    const auto &rr = rodzaje();
    if (n < 0 || size_t(n) >= rr.size())
        throw std::runtime_error("no such kind: " + std::to_string(n));
    Ksiega k(plik);
    rundaRodzaju(k, rr[size_t(n)], poZmianie, true);
    for (int r = 0; r < rundy; ++r)
        rundaRodzaju(k, rr[size_t(n)], poZmianie, false, true);
    return 0;
}

int strona(const std::string &plik, int rundy, Strona s)
{
    Ksiega k(plik);
    runda(k, s, false);
    for (int r = 0; r < rundy; ++r)
        runda(k, s, true);
    return 0;
}

struct Wspolna
{
    vdb::testing::TempDatabase folder;
    std::string plik = folder.filePath("FIRMA_1.FDB");
    std::unique_ptr<Ksiega> k;
    Wspolna()
    {
        zbuduj(plik, kWpisow);
        k = std::make_unique<Ksiega>(plik);
    }
};

Wspolna &wspolna()
{
    static Wspolna w;
    return w;
}

void BM_numeruj_qx_2_stycznia(benchmark::State &state)
{
    Ksiega &k = *wspolna().k;
    for (auto _ : state)
        state.SetIterationTime(runda(k, Strona::numeracja, false).first / 1e3);
}
BENCHMARK(BM_numeruj_qx_2_stycznia)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The floor: one plain UPDATE over the same rows.
void BM_jeden_update(benchmark::State &state)
{
    Ksiega &k = *wspolna().k;
    for (auto _ : state)
        state.SetIterationTime(runda(k, Strona::update, false).first / 1e3);
}
BENCHMARK(BM_jeden_update)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "--baza") == 0) {
            zbuduj(argv[2], std::atoi(argv[3]));
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "--pary") == 0)
            return pary(argv[2], std::atoi(argv[3]));
        if (argc == 4 && std::strcmp(argv[1], "--rodzaje") == 0)
            return rodzajeZmian(argv[2], std::atoi(argv[3]));
        if (argc == 2 && std::strcmp(argv[1], "--nazwy") == 0) {
            for (const Rodzaj &r : rodzaje())
                std::printf("%s\n", r.nazwa);
            return 0;
        }
        if (argc == 6 && std::strcmp(argv[1], "--rodzaj") == 0)
            return stronaRodzaju(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::strcmp(argv[5], "walk") != 0);
        if (argc == 5 && std::strcmp(argv[1], "--strona") == 0)
            return strona(argv[2], std::atoi(argv[3]),
                          std::strcmp(argv[4], "update") == 0 ? Strona::update : Strona::numeracja);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
