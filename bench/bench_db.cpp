/*
 * Times writing and reading 100 000 rows of a four-column table in a temporary database. Both
 * benchmarks share the table and the insert routine: the first measures the inserts, the second
 * fills the table once, untimed, and measures the reading. Each round's transaction, including its
 * commit, is part of the measured time.
 */
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

using namespace vimo;
using namespace vimo::db;

namespace {

constexpr int kRows = 100000;

void createTable(Connection &c)
{
    // RECREATE drops an existing table first, so each insert round starts with an empty one.
    c.execute("RECREATE TABLE pozycje (id INTEGER NOT NULL, opis VARCHAR(60), kwota DECIMAL(12,2),"
              " data_dok DATE)");
}

void insertRows(Connection &c)
{
    Transaction tr(c);
    Statement ins(tr, "INSERT INTO pozycje (id, opis, kwota, data_dok) VALUES (:id, :opis, :kwota, :data)");
    const Date first{2024, 1, 1};
    for (int i = 0; i < kRows; ++i) {
        ins.bind("id", i)
            .bind("opis", "Sprzedaż towarów nr " + std::to_string(i))
            .bind("kwota", Money::fromScaled(i * 7 % 100000, 2).value())
            .bind("data", Date::fromDayNumber(first.dayNumber() + i % 366))
            .execute(tr);
    }
    tr.commit();
}

} // namespace

// 100 000 rows in one transaction through one prepared statement.
static void BM_InsertPrepared100k(benchmark::State &state)
{
    testing::TempDatabase db;
    Connection c = db.connect();
    for (auto _ : state) {
        state.PauseTiming();
        createTable(c);
        state.ResumeTiming();
        insertRows(c);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertPrepared100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the same rows back, every column converted to its value.
static void BM_Read100k(benchmark::State &state)
{
    testing::TempDatabase db;
    Connection c = db.connect();
    createTable(c);
    insertRows(c);
    for (auto _ : state) {
        Transaction tr(c);
        // Prepared anew in each round, so the preparation is timed too.
        Statement sel(tr, "SELECT id, opis, kwota, data_dok FROM pozycje");
        sel.execute(tr);
        int rows = 0;
        Money sum;
        while (sel.fetch()) {
            sum += sel[2].toMoney();
            benchmark::DoNotOptimize(sel[1].toString());
            ++rows;
        }
        tr.commit();
        // A short read would look like a fast one, so it is reported as an error.
        if (rows != kRows)
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Read100k)->Unit(benchmark::kMillisecond)->Iterations(3);
