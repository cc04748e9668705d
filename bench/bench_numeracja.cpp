// The book's numbering (Tdm::numeruj_qx, as the book browser, the documents
// and the import's booking call it) of one new entry dated
// 2 January in a book of 20 000, against the floor of one UPDATE moving the
// later entries up by one; a firm database made by the structure pass.
// Statement time only: each round inserts the entry, times the statement and
// rolls the transaction back, the two sides alternating round by round.
//
//   bench_numeracja                              runs the benchmarks
//   bench_numeracja --baza <file> <n>            only makes such a database
//   bench_numeracja --pary <file> <rounds>       interleaved rounds: medians and ratios
//   bench_numeracja --strona <file> <rounds> numeracja|update
//                                                one side only, its statements'
//                                                instructions collected under callgrind
//                                                (bench/numeracja_pary.sh)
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
