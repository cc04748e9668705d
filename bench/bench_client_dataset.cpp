/*
 * Times loading, filtering and sorting a ClientDataSet of 100 000 rows by 40 columns. The fields
 * and the rows come from two generators that must agree column by column. The load benchmark makes
 * new rows for each round, while the other two load once and repeat one operation on the same set.
 * Whatever prepares or undoes a round runs with the clock paused, and each measured step ends by
 * reading recordCount().
 */
#include "client_dataset.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::dane;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 40;

// A list as wide as the book's: an id, ten texts, ten amounts, ten dates,
// nine integers.
std::vector<dane::TFieldDef> definicje()
{
    std::vector<dane::TFieldDef> defs;
    defs.push_back({"ID", TFieldType::ftInteger, 0, 0, "KPR", true});
    for (int i = 1; i < kColumns; ++i) {
        const std::string nazwa = "K" + std::to_string(i);
        // K1 is an amount, K2 a date, K3 an integer, K4 a text, and so on up to K39. wiersze()
        // makes the same choice by i % 4, so the two switches must change together.
        switch (i % 4) {
        case 0: defs.push_back({nazwa, TFieldType::ftWideString, 60, 0, "KPR", false}); break;
        case 1: defs.push_back({nazwa, TFieldType::ftFMTBcd, 0, 2, "KPR", false}); break;
        case 2: defs.push_back({nazwa, TFieldType::ftDate, 0, 0, "KPR", false}); break;
        default: defs.push_back({nazwa, TFieldType::ftInteger, 0, 0, "KPR", false}); break;
        }
    }
    return defs;
}

std::vector<std::vector<db::Value>> wiersze()
{
    std::vector<std::vector<db::Value>> rows(kRows);
    const db::Date poczatek{2024, 1, 1};
    for (int r = 0; r < kRows; ++r) {
        auto &w = rows[static_cast<size_t>(r)];
        w.reserve(kColumns);
        w.emplace_back(r);
        for (int i = 1; i < kColumns; ++i) {
            switch (i % 4) {
            case 0: w.emplace_back("Sprzedaż towarów nr " + std::to_string(r * 7 + i)); break;
            // Counted in hundredths: row 1 gets 0.37, and row 99999 gets 3699963 % 1000000 =
            // 699963, that is 6999.63.
            case 1: w.emplace_back(db::ScaledInt{int64_t(r) * 37 % 1000000, 2}); break;
            case 2: w.emplace_back(db::Date::fromDayNumber(poczatek.dayNumber() + (r + i) % 366)); break;
            default: w.emplace_back(r % 1000 + i); break;
            }
        }
    }
    return rows;
}

} // namespace

static void BM_LoadHundredThousandRows(benchmark::State &state)
{
    const auto defs = definicje();
    for (auto _ : state) {
        state.PauseTiming();
        // load() is handed the rows by std::move, so each round needs its own.
        auto rows = wiersze();
        ClientDataSet ds;
        state.ResumeTiming();
        ds.load(defs, std::move(rows));
        benchmark::DoNotOptimize(ds.recordCount());
        state.PauseTiming();
        ds.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadHundredThousandRows)->Unit(benchmark::kMillisecond);

// The quick search of a list: one pass over the loaded rows.
static void BM_FilterHundredThousandRowsWithLike(benchmark::State &state)
{
    ClientDataSet ds;
    ds.load(definicje(), wiersze());
    ds.setFilterOptions({true, false});
    int widoczne = 0;
    for (auto _ : state) {
        // K4 ends in r * 7 + 4, so row 17 (nr 123) matches and row 0 (nr 4) does not.
        ds.setFilter(QStringLiteral("K4 like '%nr 12%'"));
        ds.setFiltered(true);
        widoczne = ds.recordCount();
        benchmark::DoNotOptimize(widoczne);
        state.PauseTiming();
        ds.setFiltered(false);
        ds.setFilter(QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = widoczne;
}
BENCHMARK(BM_FilterHundredThousandRowsWithLike)->Unit(benchmark::kMillisecond);

static void BM_SortHundredThousandRows(benchmark::State &state)
{
    ClientDataSet ds;
    ds.load(definicje(), wiersze());
    for (auto _ : state) {
        // K4 differs in every row, so K1 never has to break a tie.
        ds.setIndexFieldNames("K4;K1");
        benchmark::DoNotOptimize(ds.recordCount());
        state.PauseTiming();
        ds.setIndexFieldNames("");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortHundredThousandRows)->Unit(benchmark::kMillisecond);
