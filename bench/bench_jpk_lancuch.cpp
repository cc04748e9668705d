// Preparing a 200 MB JPK file for upload against the same work done by the
// standard tools: openssl dgst (the digest), zip -6 (the archive) and
// openssl enc (the encryption). Reports both times, their ratio (target at
// most 1.3) and the process's peak resident memory (target below 32 MB; the
// tools run as children and are not counted).
#include "frame.h"
#include "jpk_przygotowanie.h"
#include "uslugi_testpki.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Times the preparation of one generated XML file two ways in each benchmark iteration:
// JpkPodpiszWew inside this process, then three child processes run one after another. The input
// is written once, into a fresh temporary folder that also takes the tools' output and is deleted
// at the end. The library's state and the encryption certificate are set before the loop, outside
// both timings. Each side keeps its shortest time, and the counters are filled from those after
// the loop.
extern char **environ;

namespace {

constexpr long long ROZMIAR = 200LL * 1024 * 1024;

// Linux gives ru_maxrss in kilobytes, so 32768 becomes 32.0. It is a high-water mark that does not
// fall again, so it also covers writing the input file.
double szczytPamieciMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// Register rows of varied numbers, so that the archive works as hard as on
// a real file.
std::string plikJpk(const std::string &katalog)
{
    const std::string sciezka = katalog + "/JPK.XML";
    std::FILE *f = std::fopen(sciezka.c_str(), "wb");
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\">"
               "<Naglowek><KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT</KodFormularza>"
               "</Naglowek>\n<Ewidencja>\n", f);
    long long zapisane = std::ftell(f);
    char wiersz[320];
    // Tested before each row, so the file ends within about a row of ROZMIAR, not exactly on it.
    // Row 123 gets FV/1599/2021, 123.23 and 2829.69.
    for (long long i = 0; zapisane < ROZMIAR - 64; ++i) {
        const int n = std::snprintf(wiersz, sizeof wiersz,
                                    "<SprzedazWiersz><LpSprzedazy>%lld</LpSprzedazy><NrKontrahenta>%010lld</NrKontrahenta>"
                                    "<DowodSprzedazy>FV/%lld/2021</DowodSprzedazy><K_19>%lld.%02lld</K_19>"
                                    "<K_20>%lld.%02lld</K_20></SprzedazWiersz>\n",
                                    i, (i * 7919) % 9999999999LL, i * 13 % 100000, i % 100000, i % 100,
                                    (i * 23) % 10000, (i * 3) % 100);
        // The longest row stays well under 320 bytes, so snprintf cuts nothing and n is the row's
        // true length.
        std::fwrite(wiersz, 1, static_cast<size_t>(n), f);
        zapisane += n;
    }
    std::fputs("</Ewidencja></JPK>\n", f);
    std::fclose(f);
    return sciezka;
}

// Finds the program on PATH, waits for it to end and returns its exit code, or -1 if it could not
// be started or was ended by a signal.
int uruchom(const std::vector<std::string> &argv)
{
    std::vector<char *> a;
    for (const auto &s : argv)
        a.push_back(const_cast<char *>(s.c_str()));
    a.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only standard output is dropped; a tool's error messages still reach the terminal.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (r != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double sekundy(std::chrono::steady_clock::time_point od)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - od).count();
}

void BM_PrzygotowanieJpkWobecNarzedzi(benchmark::State &state)
{
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char wzor[] = "/tmp/fiskwire-lancuch-XXXXXX";
    const std::string katalog = mkdtemp(wzor);
    const std::string plik = plikJpk(katalog);
    fw::WczytajNCrypt();
    fw::stan().zainicjowana = true;
    fw::ustawUstawienie("CertyfikatyMF", "JPKPRODPEM", uslugitest::testPki().certSzyfrowania);
    fw::OpcjeJpk o;
    o.daneAut = fw::DaneAutJpk{"1234563218", "Jan", "Kowalski", "1970-01-01", "100.00"};
    // Hex digits, as openssl enc expects: 64 make the 32-byte key and 32 the 16-byte IV.
    const std::string klucz(64, 'a'), iv(32, 'b');
    double biblioteka = 1e9, narzedzia = 1e9;
    for (auto _ : state) {
        // Best of each, alternating, so that the page cache treats both alike.
        auto t = std::chrono::steady_clock::now();
        if (fw::JpkPodpiszWew(plik, o) != 0)
            state.SkipWithError(fw::ostatniBlad().c_str());
        biblioteka = std::min(biblioteka, sekundy(t));

        t = std::chrono::steady_clock::now();
        const std::string zip = katalog + "/lancuch.zip";
        // Given an existing archive, zip would update it; removing it makes each round build a new
        // one.
        std::filesystem::remove(zip);
        if (uruchom({"openssl", "dgst", "-sha256", plik}) != 0 || uruchom({"zip", "-6", "-q", "-j", zip, plik}) != 0
            || uruchom({"openssl", "enc", "-aes-256-cbc", "-K", klucz, "-iv", iv, "-in", zip, "-out", zip + ".aes"}) != 0)
            state.SkipWithError("openssl or zip failed");
        narzedzia = std::min(narzedzia, sekundy(t));
    }
    state.counters["biblioteka_s"] = biblioteka;
    state.counters["narzedzia_s"] = narzedzia;
    state.counters["stosunek"] = biblioteka / narzedzia;
    state.counters["szczyt_RSS_MB"] = szczytPamieciMB();
    std::filesystem::remove_all(katalog);
}
// The time the framework prints covers both sides together; compare them by the counters.
BENCHMARK(BM_PrzygotowanieJpkWobecNarzedzi)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
