// Preparing a 200 MB JPK file for upload: digest, ZIP, encryption and the
// envelope. Reports the wall time and the process's peak resident memory,
// which must stay far below the file's size: the file is streamed through
// each step instead of being held in memory.
#include "crypto.h"
#include "frame.h"
#include "jpk_przygotowanie.h"
#include "uslugi_testpki.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr long long ROZMIAR = 200LL * 1024 * 1024;

double szczytPamieciMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// A JPK-like file of ROZMIAR bytes, written row by row.
std::string plikJpk(const std::string &katalog)
{
    const std::string sciezka = katalog + "/JPK.XML";
    std::FILE *f = std::fopen(sciezka.c_str(), "wb");
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2020/05/08/9393/\">"
               "<Naglowek><KodFormularza kodSystemowy=\"JPK_V7M (1)\" wersjaSchemy=\"1-2E\">JPK_VAT</KodFormularza>"
               "</Naglowek>\n", f);
    long long zapisane = std::ftell(f);
    char wiersz[256];
    for (long long i = 0; zapisane < ROZMIAR - 64; ++i) {
        const int n = std::snprintf(wiersz, sizeof wiersz,
                                    "<SprzedazWiersz><LpSprzedazy>%lld</LpSprzedazy><NrKontrahenta>%010lld</NrKontrahenta>"
                                    "<K_19>%lld.%02lld</K_19><K_20>%lld.%02lld</K_20></SprzedazWiersz>\n",
                                    i, (i * 7919) % 9999999999LL, i % 100000, i % 100, (i * 23) % 10000, (i * 3) % 100);
        std::fwrite(wiersz, 1, static_cast<size_t>(n), f);
        zapisane += n;
    }
    std::fputs("</JPK>\n", f);
    std::fclose(f);
    return sciezka;
}

void BM_PrzygotowanieJpk200MB(benchmark::State &state)
{
    char wzor[] = "/tmp/fiskwire-bench-XXXXXX";
    const std::string katalog = mkdtemp(wzor);
    const std::string plik = plikJpk(katalog);
    fw::WczytajNCrypt();
    fw::stan().zainicjowana = true;
    fw::ustawUstawienie("CertyfikatyMF", "JPKPRODPEM", uslugitest::testPki().certSzyfrowania);
    fw::OpcjeJpk o;
    o.daneAut = fw::DaneAutJpk{"1234563218", "Jan", "Kowalski", "1970-01-01", "100.00"};
    const double przed = szczytPamieciMB();
    for (auto _ : state) {
        if (fw::JpkPodpiszWew(plik, o) != 0)
            state.SkipWithError(fw::ostatniBlad().c_str());
    }
    state.counters["plik_MB"] = static_cast<double>(std::filesystem::file_size(plik)) / (1024.0 * 1024.0);
    state.counters["aes_MB"] = static_cast<double>(std::filesystem::file_size(plik + ".00.zip.aes")) / (1024.0 * 1024.0);
    state.counters["szczyt_RSS_MB"] = szczytPamieciMB();
    state.counters["RSS_przed_MB"] = przed;
    std::filesystem::remove_all(katalog);
}
BENCHMARK(BM_PrzygotowanieJpk200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
