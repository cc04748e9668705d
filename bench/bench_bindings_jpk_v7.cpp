// A JPK_V7M (2) register of many rows written and read back through the
// bindings, as the register builder and the import use them. Run each size
// on its own to read its peak memory, e.g.
//   bench_bindings_jpk_v7 --benchmark_filter='/50000/'

#include <Schemat_JPK_V7M2_v10B.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace Schemat_JPK_V7M2_v10B;

namespace {

double peakRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

std::string buildRegister(int sales, int purchases)
{
    vimo::xb::XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    auto jpk = GetJPK(doc);
    auto ewid = jpk.Ewidencja();
    auto rows = ewid.SprzedazWiersz();
    for (int i = 1; i <= sales; ++i) {
        auto w = rows.Add();
        w.LpSprzedazy(std::to_string(i));
        w.KodKrajuNadaniaTIN("PL");
        w.NrKontrahenta("5260250274");
        w.NazwaKontrahenta("Odbiorca sp. z o.o.");
        w.DowodSprzedazy("FV/" + std::to_string(i) + "/01/2022");
        w.DataWystawienia("2022-01-15");
        w.DataSprzedazy("2022-01-15");
        if (i % 7 == 0)
            w.GTU_06(1);
        w.K_19("1000.00");
        w.K_20("230.00");
    }
    auto sc = ewid.SprzedazCtrl();
    sc.LiczbaWierszySprzedazy(static_cast<uint32_t>(sales));
    sc.PodatekNalezny("0.00");
    auto zrows = ewid.ZakupWiersz();
    for (int i = 1; i <= purchases; ++i) {
        auto z = zrows.Add();
        z.LpZakupu(std::to_string(i));
        z.KodKrajuNadaniaTIN("PL");
        z.NrDostawcy("1234563218");
        z.NazwaDostawcy("Dostawca S.A.");
        z.DowodZakupu(std::to_string(i) + "/2022");
        z.DataZakupu("2022-01-10");
        z.K_42("500.00");
        z.K_43("115.00");
    }
    auto zc = ewid.ZakupCtrl();
    zc.LiczbaWierszyZakupow(static_cast<uint32_t>(purchases));
    zc.PodatekNaliczony("0.00");
    return doc.saveToText();
}

void BM_JpkV7M2_BuildAndReadBack(benchmark::State &state)
{
    const int sales = static_cast<int>(state.range(0));
    const int purchases = static_cast<int>(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string xml = buildRegister(sales, purchases);
        bytes = xml.size();
        auto doc = vimo::xb::XmlDocument::loadText(xml);
        auto ewid = GetJPK(*doc).Ewidencja();
        auto rows = ewid.SprzedazWiersz();
        const int n = rows.Count();
        std::size_t sum = 0;
        for (int i = 0; i < n; ++i) {
            auto w = rows.Items(i);
            sum += w.LpSprzedazy().size() + w.DataWystawienia().size() + w.K_19().size() + w.K_20().size();
        }
        auto zrows = ewid.ZakupWiersz();
        for (int i = 0, m = zrows.Count(); i < m; ++i)
            sum += zrows.Items(i).DataZakupu().size() + zrows.Items(i).K_43().size();
        if (n != sales || ewid.SprzedazCtrl().LiczbaWierszySprzedazy() != static_cast<uint32_t>(sales))
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["xml_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rows"] = sales + purchases;
}
BENCHMARK(BM_JpkV7M2_BuildAndReadBack)
    ->Args({50000, 10000})
    ->Args({100000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
