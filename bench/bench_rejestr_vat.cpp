// The VAT register browser over a span of twelve months holding 50 000 sales
// rows (every hundredth document number used twice): reading the rows with
// the duplicate marks, the marks alone over rows already read, and the
// summary of the shown rows. peak_rss_MB is the process's peak so far.
#include "rejestr_vat.h"

#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace vimo;
using namespace vimo::registers;
namespace vdb = vimo::db;

namespace {

constexpr int kWierszy = 50000;

// Linux gives ru_maxrss in kB. The value never falls, so a later benchmark reports at least the
// peak of those before it.
double peakRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

struct Rejestr
{
    vdb::testing::TempDatabase db;
    vdb::Connection conn = db.connect();
    Rejestr()
    {
        if (!sprawdzStrukture(conn, tabeleBazyFirmy(), db.filePath("vimo_update.log")))
            throw std::runtime_error("structure check failed");
        // The 50000 in the text has to equal kWierszy. Day offsets run from 0 to 364, which in the
        // leap year 2024 ends on 30 December, so every row falls inside the year. Row 100 takes
        // the number FV/99 of the row before it; that makes 500 pairs, or 1000 rows sharing a
        // number.
        conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 50000) DO BEGIN "
                     "INSERT INTO rej (id, typ_rej, war_rej, data_rej, dowod, firma, nip, wart_br, netto_a, vat_a, "
                     "netto_b, vat_b, lp_rej, skasowany, kto) VALUES (:i, 'S', 0, DATEADD(DAY, MOD(:i, 365), "
                     "DATE '2024-01-01'), 'FV/' || IIF(MOD(:i, 100) = 0, :i - 1, :i), 'Kupiec ' || :i, '7250000000', "
                     "123.45, 100.37, 23.08, 1.11, 0.09, :i, 'N', 'ADM'); i = i + 1; END END");
    }
};

Rejestr &rejestr()
{
    static Rejestr r;
    return r;
}

// Has to match the inserted rows: type S, war_rej 0 and months 1 to 12 of 2024.
const ZakresRejestru kRok{QStringLiteral("S"), 0, 2024, 1, 12, true};

void BM_wczytaj_12_miesiecy(benchmark::State &state)
{
    Rejestr &r = rejestr();
    dane::ClientDataSet cds;
    for (auto _ : state) {
        // The argument 0 or 1 switches the duplicate marks off or on, so the two results differ by
        // their cost. The count check keeps a partial read from passing as a fast one.
        const refekt w = wczytaj_rejestr(cds, r.conn, kRok, state.range(0) != 0);
        if (!w.ok || cds.recordCount() != kWierszy)
            state.SkipWithError("rows not read");
    }
    state.counters["rows"] = cds.recordCount();
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_wczytaj_12_miesiecy)->Arg(0)->Arg(1)->ArgName("zdublowane")->Unit(benchmark::kMillisecond);

void BM_oznacz_zdublowane(benchmark::State &state)
{
    Rejestr &r = rejestr();
    vdb::Statement st(r.conn, buduj_sql_rejestru(kRok).sql);
    st.bind(buduj_sql_rejestru(kRok).parametry);
    st.execute();
    // The rows are fetched before the loop so that the query is not timed. The same vector is then
    // passed in each iteration, without being restored in between.
    std::vector<std::vector<vdb::Value>> wiersze;
    while (st.fetch())
        wiersze.push_back(st.row());
    const size_t dowod = *st.findColumn("DOWOD"), zd = *st.findColumn("ZD_NR");
    int oznaczone = 0;
    for (auto _ : state)
        oznaczone = oznacz_zdublowane(wiersze, dowod, zd);
    state.counters["marked"] = oznaczone;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_oznacz_zdublowane)->Unit(benchmark::kMillisecond);

void BM_podsumowanie(benchmark::State &state)
{
    Rejestr &r = rejestr();
    dane::ClientDataSet cds;
    wczytaj_rejestr(cds, r.conn, kRok, true);
    Money razem;
    for (auto _ : state)
        razem = podsumuj_rejestr(cds, QStringLiteral("S"), 2024).wiersz(QStringLiteral("RAZEM"))->netto;
    // Each row has net amounts 100.37 + 1.11 = 101.48, that is 10148 hundredths; times 50 000 rows
    // this makes 5 074 000.00.
    if (razem != Money::fromScaled(10148 * int64_t(kWierszy), 2))
        state.SkipWithError("wrong total");
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_podsumowanie)->Unit(benchmark::kMillisecond);

} // namespace
