// Renumbering a book of 20 000 entries after one posted on 2 January,
// against the floor of one UPDATE over the same rows.
#include "tdm.h"

#include <vimo/db/testing/tempdatabase.h>
#include <vimo/db/db.h>

#include <benchmark/benchmark.h>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

constexpr int kWpisow = 20000;

struct Ksiega
{
    vdb::testing::TempDatabase db;
    vdb::Connection conn = db.connect();

    Ksiega()
    {
        conn.execute("CREATE TABLE kpr (id BIGINT NOT NULL PRIMARY KEY, lp_kpr INTEGER, data_kpr DATE,"
                     " nr_kpr INTEGER, coto INTEGER, zakup DECIMAL(12,2), skasowany CHAR(1))");
        conn.execute("CREATE INDEX Index_data_kpr ON kpr (data_kpr)");
        conn.execute("CREATE INDEX Index_nr_kpr ON kpr (nr_kpr)");
        conn.execute("CREATE INDEX Index_skas_kpr ON kpr (skasowany)");
        conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 20000) DO BEGIN "
                     "INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, coto, skasowany) VALUES "
                     "(:i, :i, DATEADD(DAY, 2 + MOD(:i, 360), DATE '2024-01-01'), 1, 1, 'N'); "
                     "i = i + 1; END END");
        vdb::Transaction t(conn);
        Tdm::numeruj_qx(t, raktywna_ksiega{1, 0, {}}, TDate::fromYmd(2024, 1, 1));
        t.commit();
    }
};

Ksiega &ksiega()
{
    static Ksiega k;
    return k;
}

void BM_numeruj_qx_2_stycznia(benchmark::State &state)
{
    Ksiega &k = ksiega();
    const vdb::Date dzien{2024, 1, 2};
    for (auto _ : state) {
        vdb::Transaction t(k.conn);
        t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, skasowany) VALUES (99999, :x_d, 1, 1, 'N')",
                  vdb::Params{{"x_d", dzien}});
        const refekt r = Tdm::numeruj_qx(t, raktywna_ksiega{1, 0, {}}, TDate(dzien.dayNumber()));
        if (!r.ok)
            state.SkipWithError(r.text.toStdString().c_str());
        state.PauseTiming();
        t.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_numeruj_qx_2_stycznia)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: one plain UPDATE over the same rows.
void BM_jeden_update(benchmark::State &state)
{
    Ksiega &k = ksiega();
    for (auto _ : state) {
        vdb::Transaction t(k.conn);
        t.execute("UPDATE kpr SET lp_kpr=lp_kpr+1 WHERE nr_kpr=1 AND data_kpr>='2024-01-02'"
                  " AND data_kpr<='2024-12-31' AND NOT skasowany='T'");
        state.PauseTiming();
        t.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_jeden_update)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
