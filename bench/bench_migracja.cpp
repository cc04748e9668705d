// Migration of an old version's firm of 50 000 book records (each with its
// purchase register row) and 10 000 contractors into a new firm database:
// the first run, then a repeat over the same folder (all updates). Peak
// memory is the process's high-water mark over the run alone.
#include "migracja.h"

#include <globalne_testowe.h>
#include <stare_dane.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace vimo;
namespace vdb = vimo::db;
using vimo::migracja::testy::StareDane;

namespace {

constexpr int kZapisow = 50000;
constexpr int kKontrahentow = 10000;

// Answers every question with its default and drops every message, so a run never stops to wait
// for a user.
struct CicheOkna : Okna
{
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// The high-water mark of resident memory in kB, reset before each run.
long szczytPamieci()
{
    // The wanted line looks like "VmHWM:   20480 kB": substr(6) cuts the label, and stol skips the
    // blanks and stops before the unit, giving 20480. Without such a line the result is -1.
    std::ifstream s("/proc/self/status");
    std::string l;
    while (std::getline(s, l))
        if (l.rfind("VmHWM:", 0) == 0)
            return std::stol(l.substr(6));
    return -1;
}

void zerujSzczyt()
{
    // Writing 5 sets the peak back to the current resident size, not to zero, so memory already
    // held still counts in the next reading. The temporary stream is flushed and closed at the end
    // of the statement.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes the old folder in a child process, so that the writer's memory is
// not counted with the migration's.
void zapiszStareDane(const std::string &folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        migracja::testy::StareDane s(folder, 7, 2024);
        s.ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"OPIS", "główna"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
        for (int i = 1; i <= kZapisow; ++i) {
            char data[16];
            // Days stop at 28 so that each date exists in February too: i = 1 gives 20240202 and i
            // = 12 gives 20240113.
            std::snprintf(data, sizeof data, "2024%02d%02d", 1 + i % 12, 1 + i % 28);
            s.qx0.dodaj(migracja::testy::StareDane::zapis(1, i, data, 2, data));
        }
        for (int i = 1; i <= kKontrahentow; ++i)
            s.kont.dodaj({{"NAZWA", "Kontrahent nr " + std::to_string(i) + " spółka z o.o."},
                          {"ADRES", "Łódź, ul. Piotrkowska " + std::to_string(i)},
                          {"NIP", "5260001246"}});
        s.zapisz();
        // _exit skips the exit handlers and static destructors copied from the parent. The
        // destructor of s does not run either, so zapisz has to be called first.
        _exit(0);
    }
    int status = 0;
    // Blocks until the child has ended, so the parent does not go on to the folder while it is
    // still being written.
    waitpid(pid, &status, 0);
}

// The order of the members matters: conn is opened from db, and dm is given pointers to conn and
// okna. Being declared last of these, dm is destroyed before what it points to.
struct Srodowisko
{
    QTemporaryDir katalog;
    vdb::testing::TempDatabase db;
    vdb::Connection conn = db.connect();
    CicheOkna okna;
    Tdm dm;
    std::string folderFirmy;

    Srodowisko()
    {
        qputenv("VIMO_HOME", katalog.path().toUtf8());
        {
            // The inner scope ends this connection before the steps below use the database.
            vdb::Connection upgrade = db.connect("NONE");
            sprawdzStrukture(upgrade, tabeleBazyGlownej(), db.filePath("upgrade.log"));
        }
        vimo::testing::ustawGlobalneLogowania(db);
        okres = rokres{2024, 5};
        dm.lock_interval = 10;
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
        const refekt r = Tdm::dodaj_firme(conn, QStringLiteral("Benchmark"), QString(), 1, QStringLiteral("ADM"));
        // The new firm's id has to be in dm before podlacz_baze_firmy, which is not passed it.
        dm.firma.id = r.id;
        dm.podlacz_baze_firmy(nullptr);
        const std::string glowny = katalog.path().toStdString() + "/VIMO-QX";
        zapiszStareDane(glowny);
        // FIRMA07 here and the year in QX0_2024.DBF below go with the 7 and 2024 given to
        // StareDane.
        folderFirmy = glowny + "/FIRMA07";
    }
};

// Built on the first call and then shared by all the benchmarks, so what one run migrates is still
// there for the next. Callers fetch it before their loop, which keeps the set-up out of the
// timing.
Srodowisko &srodowisko()
{
    static Srodowisko s;
    return s;
}

void przebieg(benchmark::State &state)
{
    Srodowisko &s = srodowisko();
    for (auto _ : state) {
        migracja::Migracja m(s.dm, 2024);
        if (!m.sprawdz(QString::fromStdString(s.folderFirmy))) {
            state.SkipWithError("check failed");
            return;
        }
        migracja::OpcjeMigracji o;
        o.kontrahenci = o.ksiega = true;
        // Reset only after sprawdz, so the peak covers migruj alone, while the measured time takes
        // in both.
        zerujSzczyt();
        const migracja::WynikMigracji w = m.migruj(o);
        state.counters["peak_MiB"] = double(szczytPamieci()) / 1024.0;
        if (w == migracja::WynikMigracji::Blad)
            state.SkipWithError(m.log().join(u'\n').toStdString().c_str());
    }
    // Counts whole tables after the run, so a repeat that only updates shows the same figures as
    // the first run.
    state.counters["kpr"] = s.dm.FBCONNf->queryValue("SELECT COUNT(*) FROM kpr").toInt();
    state.counters["rej"] = s.dm.FBCONNf->queryValue("SELECT COUNT(*) FROM rej").toInt();
    state.counters["kontrahenci"] = s.dm.FBCONNf->queryValue("SELECT COUNT(*) FROM kontrahenci").toInt();
}

// Both benchmarks run the same body; only the order of registration makes one the first run and
// the other the repeat. Picked alone by a filter, the second would time a first migration.
void BM_migracja_pierwsza(benchmark::State &state) { przebieg(state); }
void BM_migracja_powtorna(benchmark::State &state) { przebieg(state); }

// The yardstick: reading the same yearly file with python3-dbfread (every
// record and field decoded), when the system's interpreter has it.
void BM_dbfread_tego_samego_pliku(benchmark::State &state)
{
    Srodowisko &s = srodowisko();
    const std::string plik = s.folderFirmy + "/QX0_2024.DBF";
    const std::string polecenie =
        "/usr/bin/python3 -c \"import sys, dbfread; "
        "print(sum(1 for r in dbfread.DBF(sys.argv[1], encoding='cp852', ignore_missing_memofile=True, "
        "char_decode_errors='replace')))\" '" + plik + "' 2>/dev/null";
    for (auto _ : state) {
        FILE *p = popen(polecenie.c_str(), "r");
        int rekordy = 0;
        // popen starts a shell, so it can succeed even when python or the module is absent.
        // Nothing is printed then, and the failed fscanf is what reveals it.
        if (!p || std::fscanf(p, "%d", &rekordy) != 1) {
            if (p)
                pclose(p);
            state.SkipWithError("python3-dbfread is not installed");
            return;
        }
        pclose(p);
        state.counters["rekordy"] = rekordy;
    }
}

} // namespace

// One iteration only, since a second would already be a repeat over migrated data.
BENCHMARK(BM_migracja_pierwsza)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_migracja_powtorna)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed here because the work is done in another process, whose processor time is
// not counted in this one's.
BENCHMARK(BM_dbfread_tego_samego_pliku)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
