/*
 * Times parsing the text "1234,56" a thousand times per iteration and adding up the results.
 */
#include <money.h>

#include <benchmark/benchmark.h>

static void BM_MoneyParseAndSum(benchmark::State &state)
{
    for (auto _ : state) {
        vimo::Money sum;
        for (int i = 0; i < 1000; ++i)
            sum += *vimo::Money::parse("1234,56");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MoneyParseAndSum);
