/*
 * Times three Tdm operations on amounts: slownie, and myround to two places on doubles and on
 * Money. All of them draw on one list of a million values, built on first use and then only read.
 * Each benchmark gets its input ready before its timed loop and passes its result to
 * DoNotOptimize, so the calls are not dropped as unused.
 */
#include <tdm.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kAmounts = 1000000;

// The same million amounts for every run: up to ten million złoty, with
// grosze and the odd ten-thousandth.
const std::vector<vimo::Money> &amounts()
{
    static const std::vector<vimo::Money> values = [] {
        // The fixed seed repeats the same sequence in each run, so results can be compared.
        // Negative amounts come up as often as positive ones.
        std::mt19937_64 rng(2024);
        std::uniform_int_distribution<int64_t> raw(-100000000000, 100000000000);
        std::vector<vimo::Money> v;
        v.reserve(kAmounts);
        for (int i = 0; i < kAmounts; ++i)
            v.push_back(vimo::Money::fromRaw(raw(rng)));
        return v;
    }();
    return values;
}

void BM_SlownieMillionAmounts(benchmark::State &state)
{
    const auto &v = amounts();
    const QString currency = QStringLiteral(" zł");
    for (auto _ : state) {
        size_t lines = 0;
        for (const vimo::Money m : v)
            lines += vimo::Tdm::slownie(m, currency, 60).size();
        benchmark::DoNotOptimize(lines);
    }
    // Counts amounts rather than passes, so the reported rate is amounts per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * kAmounts);
}
BENCHMARK(BM_SlownieMillionAmounts)->Unit(benchmark::kMillisecond);

void BM_MyroundRealMillionAmounts(benchmark::State &state)
{
    std::vector<double> v;
    v.reserve(kAmounts);
    for (const vimo::Money m : amounts())
        v.push_back(m.toDouble());
    for (auto _ : state) {
        double sum = 0;
        for (const double x : v)
            sum += vimo::Tdm::myround(x, 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAmounts);
}
BENCHMARK(BM_MyroundRealMillionAmounts)->Unit(benchmark::kMillisecond);

void BM_MyroundMoneyMillionAmounts(benchmark::State &state)
{
    const auto &v = amounts();
    for (auto _ : state) {
        vimo::Money sum;
        for (const vimo::Money m : v)
            sum += vimo::Tdm::myround(m, 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAmounts);
}
BENCHMARK(BM_MyroundMoneyMillionAmounts)->Unit(benchmark::kMillisecond);

} // namespace
