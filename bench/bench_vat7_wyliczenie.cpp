// The VAT-7 computation of "Edycja [F4]" for one month of 50 000 register
// rows (sales, costs, goods, other transactions, a share of corrections) on
// a firm database made by the structure pass, against one aggregate query
// over the same rows (the sums of the rate columns grouped by register and
// variant) through the same database layer. peak_rss_MB is the process's
// peak so far. With VIMO_BENCH_BAZA set to a file name the filled database
// is also copied there, for the same query in isql-fb
// (bench/vat7_wyliczenie_isql.sh).
#include <przelicz_v7.h>
#include <rejestry_v7.h>

#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

constexpr int kWierszy = 50000;

double szczytRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

const char *const kZapytanieSumujace
    = "SELECT typ_rej, war_rej, SUM(netto_a), SUM(vat_a), SUM(netto_b), SUM(vat_b), SUM(netto_c), SUM(vat_c),"
      " SUM(netto_d), SUM(vat_d), SUM(netto_e), SUM(vat_e), SUM(netto_V0), SUM(vat_V0), SUM(netto_Vzw),"
      " SUM(netto_koszt), SUM(vat_koszt) FROM rej WHERE NOT skasowany='T' AND war_rej<3"
      " AND data_rej>='2024-03-01' AND data_rej<='2024-03-31' GROUP BY typ_rej, war_rej";

struct Miesiac
{
    vdb::testing::TempDatabase db;
    vdb::Connection conn = db.connect();
    Miesiac()
    {
        if (!sprawdzStrukture(conn, tabeleBazyFirmy(), db.filePath("vimo_update.log")))
            throw std::runtime_error("structure check failed");
        // Four rows in five are sales, then costs, goods and other
        // transactions; every twentieth row is a correction.
        conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 50000) DO BEGIN "
                     "INSERT INTO rej (id, typ_rej, war_rej, data_rej, dowod, firma, nip, netto_a, vat_a, netto_b, "
                     "vat_b, netto_koszt, vat_koszt, odl_vat, lp_rej, skasowany, kto, art28b) VALUES (:i, "
                     "DECODE(MOD(:i, 10), 1, 'K', 2, 'Z', 3, 'T', 'S'), IIF(MOD(:i, 20) = 0, 2, 0), "
                     "DATEADD(DAY, MOD(:i, 31), DATE '2024-03-01'), 'FV/' || :i, 'Kupiec ' || :i, '7250000000', "
                     "100.37, 23.08, 1.11, 0.09, 50.10, 11.52, MOD(:i, 3) + 1, :i, 'N', 'ADM', 'N'); "
                     "i = i + 1; END END");
        if (const char *plik = std::getenv("VIMO_BENCH_BAZA")) {
            conn.close();
            std::filesystem::copy_file(db.path(), plik, std::filesystem::copy_options::overwrite_existing);
            conn.open();
        }
    }
};

Miesiac &miesiac()
{
    static Miesiac m;
    return m;
}

void BM_wyliczenie_F4(benchmark::State &state)
{
    Miesiac &m = miesiac();
    const TDate d1 = TDate::fromYmd(2024, 3, 1), d2 = TDate::fromYmd(2024, 3, 31);
    size_t wierszy = 0;
    for (auto _ : state) {
        vat7::WynikRejestrow w = vat7::wyliczZRejestrow(m.conn, d1, d2, 22);
        vat7::ArkuszV7 a;
        vat7::przelicz(w.kwoty, a, 22, 2024, int(w.zd.size()));
        wierszy = w.wierszy;
        benchmark::DoNotOptimize(w.kwoty.do_us);
    }
    if (wierszy != size_t(kWierszy))
        state.SkipWithError("rows not read");
    state.counters["rows"] = double(wierszy);
    state.counters["peak_rss_MB"] = szczytRssMb();
}
BENCHMARK(BM_wyliczenie_F4)->Unit(benchmark::kMillisecond);

// Every column the computation uses, for every row of the month in one
// query, fetched and nothing else: what reading them all through the
// database layer costs (the computation reads each register letter with
// its own columns only).
void BM_odczyt_wierszy(benchmark::State &state)
{
    Miesiac &m = miesiac();
    size_t wierszy = 0;
    for (auto _ : state) {
        vdb::Statement st(m.conn, "SELECT typ_rej, war_rej, data_rej, data_rej_2, netto_a, netto_b, netto_c, netto_d,"
                                  " netto_e, vat_a, vat_b, vat_c, vat_d, vat_e, netto_V0, vat_V0, netto_n0, netto_Vzw,"
                                  " netto_Vptk, netto_VwUE, netto_Vexp, netto_Vpjn, netto_VnoV, netto_koszt, vat_koszt,"
                                  " odl_vat, art100, art129, art28b, st, j_mpp, fp, rd, firma, nip, dowod, zd_zdnia,"
                                  " zd_term FROM rej WHERE NOT skasowany='T' AND war_rej<3 AND ((data_rej>='2024-03-01'"
                                  " AND data_rej<='2024-03-31') OR (typ_rej='T' AND data_rej_2>='2024-03-01' AND"
                                  " data_rej_2<='2024-03-31'))");
        st.execute();
        wierszy = 0;
        while (st.fetch())
            ++wierszy;
    }
    state.counters["rows"] = double(wierszy);
    state.counters["peak_rss_MB"] = szczytRssMb();
}
BENCHMARK(BM_odczyt_wierszy)->Unit(benchmark::kMillisecond);

void BM_zapytanie_sumujace(benchmark::State &state)
{
    Miesiac &m = miesiac();
    size_t grup = 0;
    for (auto _ : state) {
        const vdb::QueryResult r = m.conn.query(kZapytanieSumujace);
        grup = r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["groups"] = double(grup);
    state.counters["peak_rss_MB"] = szczytRssMb();
}
BENCHMARK(BM_zapytanie_sumujace)->Unit(benchmark::kMillisecond);

} // namespace
