// A schema-valid JPK_V7M (2) register of many rows written and read back
// through the bindings, as the register builder and the import use them, with
// the four phases timed apart: building the tree, saving it to a file,
// loading the file, reading every row. Build and save, and load and read, are
// separate benchmarks so that each can run in a process of its own and its
// peak memory be read; the file lies at $VIMO_BENCH_FILE (kept) or in /tmp.
// Compare with libxml2 alone on the same file:
//   VIMO_BENCH_FILE=/tmp/v7.xml bench_bindings_jpk_v7 --benchmark_filter='BuildAndSave/50000/'
//   VIMO_BENCH_FILE=/tmp/v7.xml bench_bindings_jpk_v7 --benchmark_filter='LoadAndRead/50000/'
//   /usr/bin/time -v xmllint --format /tmp/v7.xml >/dev/null     (against build + save)
//   /usr/bin/time -v xmllint --noout /tmp/v7.xml                 (against load + read)
// The phases are processor time (user and system) of the process, as time(1)
// gives it for xmllint. bench/bindings_jpk_v7_paired.sh runs both sides in
// alternation, several times, and prints the medians.
// The save's own memory (save_extra_MB) is the peak above what the process
// held just before it; BuildAndSaveLibxml2 saves the same tree by libxml2
// straight to a file, the floor the save is set against.

#include <Schemat_JPK_V7M2_v10B.h>
#include <pamiec_procesu.h>

#include <benchmark/benchmark.h>

#include <libxml/xmlsave.h>

#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace Schemat_JPK_V7M2_v10B;

namespace {

// Processor time of the process: the phases run on one thread, and the
// figures stay comparable on a machine shared with other work.
struct Clock
{
    using time_point = double;
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
    }
};

double msSince(double t) { return Clock::now() - t; }

double peakRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The peak resident memory of `work` above what the process held before it:
// the kernel's peak is set back to the present first (clear_refs 5).
double extraPeakMb(const std::function<void()> &work)
{
    vimo::testing::zerujSzczytPamieci();
    const long before = vimo::testing::pamiecProcesuKb("VmRSS:");
    work();
    return static_cast<double>(vimo::testing::pamiecProcesuKb("VmHWM:") - before) / 1024.0;
}

std::string benchFile(int sales)
{
    if (const char *p = std::getenv("VIMO_BENCH_FILE"))
        return p;
    return "/tmp/bench_bindings_jpk_v7_" + std::to_string(::getpid()) + "_" + std::to_string(sales) + ".xml";
}

// Whole grosze as the text of an amount.
std::string amount(int64_t grosze)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64 ".%02" PRId64, grosze / 100, grosze % 100);
    return buf;
}

void buildRegister(vimo::xb::XmlDocument &doc, int sales, int purchases)
{
    auto jpk = GetJPK(doc);
    jpk.declareNamespace("etd", "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/");
    auto nagl = jpk.Naglowek();
    auto kod = nagl.KodFormularza();
    kod.setText("JPK_VAT");
    kod.kodSystemowy("JPK_V7M (2)");
    kod.wersjaSchemy("1-0E");
    nagl.WariantFormularza(2);
    nagl.DataWytworzeniaJPK("2022-02-10T09:30:00Z");
    nagl.NazwaSystemu("VIMO");
    nagl.CelZlozenia().poz("P_7");
    nagl.CelZlozenia().setText("1");
    nagl.KodUrzedu("1471");
    nagl.Rok("2022");
    nagl.Miesiac(1);
    auto podmiot = jpk.Podmiot1();
    podmiot.rola("Podatnik");
    podmiot.OsobaNiefizyczna().NIP("5260250274");
    podmiot.OsobaNiefizyczna().PelnaNazwa("Przykład Spółka z o.o.");
    podmiot.OsobaNiefizyczna().Email("biuro@example.com");

    const int64_t vatSales = 23000LL * sales;     // 230.00 a row
    const int64_t vatPurchases = 11500LL * purchases;
    auto dekl = jpk.Deklaracja();
    auto dk = dekl.Naglowek().KodFormularzaDekl();
    dk.setText("VAT-7");
    dk.kodSystemowy("VAT-7 (22)");
    dk.kodPodatku("VAT");
    dk.rodzajZobowiazania("Z");
    dk.wersjaSchemy("1-0E");
    dekl.Naglowek().WariantFormularzaDekl(22);
    auto poz = dekl.PozycjeSzczegolowe();
    poz.P_19(static_cast<int32_t>(100000LL * sales / 100));
    poz.P_20(static_cast<int32_t>(vatSales / 100));
    poz.P_37(static_cast<int32_t>(100000LL * sales / 100));
    poz.P_38(static_cast<int32_t>(vatSales / 100));
    poz.P_42(static_cast<int32_t>(50000LL * purchases / 100));
    poz.P_43(static_cast<int32_t>(vatPurchases / 100));
    poz.P_48(static_cast<int32_t>(vatPurchases / 100));
    poz.P_51(std::to_string((vatSales - vatPurchases) / 100));
    dekl.Pouczenia("1");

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
    sc.PodatekNalezny(amount(vatSales));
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
    zc.PodatekNaliczony(amount(vatPurchases));
}

void BM_JpkV7M2_BuildAndSave(benchmark::State &state)
{
    const int sales = static_cast<int>(state.range(0));
    const int purchases = static_cast<int>(state.range(1));
    const std::string path = benchFile(sales);
    double buildMs = 0, saveMs = 0, saveExtraMb = 0;
    for (auto _ : state) {
        vimo::xb::XmlDocument doc;
        doc.options().nodeAutoIndent = true;
        auto t = Clock::now();
        buildRegister(doc, sales, purchases);
        buildMs = msSince(t);
        t = Clock::now();
        saveExtraMb = extraPeakMb([&] { doc.saveToFile(path); });
        saveMs = msSince(t);
    }
    std::FILE *f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    state.counters["xml_MB"] = static_cast<double>(std::ftell(f)) / (1024.0 * 1024.0);
    std::fclose(f);
    state.counters["build_ms"] = buildMs;
    state.counters["save_ms"] = saveMs;
    state.counters["save_extra_MB"] = saveExtraMb;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rows"] = sales + purchases;
    if (!std::getenv("VIMO_BENCH_FILE"))
        std::remove(path.c_str());
}

// The same tree saved by libxml2 itself, indented, straight to a file (no
// fresh name, no sync): what writing the text costs at least.
void BM_JpkV7M2_BuildAndSaveLibxml2(benchmark::State &state)
{
    const int sales = static_cast<int>(state.range(0));
    const int purchases = static_cast<int>(state.range(1));
    const std::string path = benchFile(sales) + ".libxml2";
    double saveMs = 0, saveExtraMb = 0;
    for (auto _ : state) {
        vimo::xb::XmlDocument doc;
        doc.options().nodeAutoIndent = true;
        buildRegister(doc, sales, purchases);
        const auto t = Clock::now();
        saveExtraMb = extraPeakMb([&] {
            if (xmlSaveFormatFileEnc(path.c_str(), doc.libxmlTree(), "UTF-8", 1) < 0)
                state.SkipWithError("not saved");
        });
        saveMs = msSince(t);
    }
    state.counters["save_ms"] = saveMs;
    state.counters["save_extra_MB"] = saveExtraMb;
    std::remove(path.c_str());
}

void BM_JpkV7M2_LoadAndRead(benchmark::State &state)
{
    const int sales = static_cast<int>(state.range(0));
    const int purchases = static_cast<int>(state.range(1));
    const std::string path = benchFile(sales);
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        // Without a file of an earlier run the peak memory counts the build too.
        vimo::xb::XmlDocument doc;
        doc.options().nodeAutoIndent = true;
        buildRegister(doc, sales, purchases);
        doc.saveToFile(path);
    }
    double loadMs = 0, readMs = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        auto doc = vimo::xb::XmlDocument::loadFile(path, vimo::xb::DocOptions{.nodeAutoCreate = false});
        loadMs = msSince(t);
        t = Clock::now();
        auto ewid = GetJPK(*doc).Ewidencja();
        auto rows = ewid.SprzedazWiersz();
        const int n = rows.Count();
        std::size_t sum = 0;
        for (int i = 0; i < n; ++i) {
            auto w = rows.Items(i);
            sum += w.LpSprzedazy().size() + w.NrKontrahenta().size() + w.DowodSprzedazy().size()
                   + w.DataWystawienia().size() + w.K_19().size() + w.K_20().size();
            if (w.HasGTU_06())
                sum += static_cast<std::size_t>(w.GTU_06());
        }
        auto zrows = ewid.ZakupWiersz();
        for (int i = 0, m = zrows.Count(); i < m; ++i) {
            auto z = zrows.Items(i);
            sum += z.LpZakupu().size() + z.DataZakupu().size() + z.K_42().size() + z.K_43().size();
        }
        readMs = msSince(t);
        if (n != sales || zrows.Count() != purchases
            || ewid.SprzedazCtrl().LiczbaWierszySprzedazy() != static_cast<uint32_t>(sales))
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["load_ms"] = loadMs;
    state.counters["read_ms"] = readMs;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rows"] = sales + purchases;
    if (!std::getenv("VIMO_BENCH_FILE"))
        std::remove(path.c_str());
}

BENCHMARK(BM_JpkV7M2_BuildAndSave)
    ->Args({50000, 10000})
    ->Args({100000, 20000})
    ->Args({200000, 40000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_JpkV7M2_BuildAndSaveLibxml2)
    ->Args({50000, 10000})
    ->Args({100000, 20000})
    ->Args({200000, 40000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_JpkV7M2_LoadAndRead)
    ->Args({50000, 10000})
    ->Args({100000, 20000})
    ->Args({200000, 40000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
