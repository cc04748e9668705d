// The book browser's month of 100 000 rows of one book: the frame's load of
// the browser's query against the database layer's fetch of the same query
// with nothing kept, the marking of repeated document numbers, the peak
// memory against the rows' own data, and quick-search keystrokes from the
// key to the repainted list.
// Then the same without the book's indexes, to show what they bring.

#include <katalog_kolumn.h>
#include <przegladarka_kpr.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace vimo;

namespace {

constexpr int kWierszy = 100000;

// CPU time of the process, user and system: the machine is shared, and
// the wall clock counts the other processes too.
qint64 cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

// The kernel's share: time in the system and the pages first touched.
struct Jadro
{
    qint64 systemMs = 0;
    long strony = 0;

    static Jadro teraz()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {qint64(u.ru_stime.tv_sec) * 1000 + u.ru_stime.tv_usec / 1000, u.ru_minflt};
    }
    Jadro operator-(const Jadro &o) const { return {systemMs - o.systemMs, strony - o.strony}; }
};

// What first touching memory costs on this machine, in large blocks as a
// list's store takes them: memory never touched by the process, and the same
// amount once more right after it was given back. On a virtual machine whose
// host backs the guest's memory only when it is touched, the first is far
// dearer than the kernel's own work.
void swiezaPamiec()
{
    // (Small enough to stay under the peak the filled database reaches
    // before the load, which the memory figure starts from.)
    constexpr size_t kBajty = size_t{24} << 20;
    double czasy[2] = {};
    for (double &czas : czasy) {
        // Straight from the kernel: a block from the allocator, given back,
        // would move the allocator's own threshold for the blocks after it.
        constexpr size_t kStrona = size_t{2} << 20;
        void *m = mmap(nullptr, kBajty + kStrona, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            return;
        char *p = static_cast<char *>(m) + (kStrona - reinterpret_cast<uintptr_t>(m) % kStrona) % kStrona;
#ifdef MADV_HUGEPAGE
        madvise(p, kBajty, MADV_HUGEPAGE);
#endif
        QElapsedTimer t;
        t.start();
        for (size_t i = 0; i < kBajty; i += 4096)
            static_cast<volatile char *>(p)[i] = 1;
        czas = double(t.nsecsElapsed()) / 1e6;
        munmap(m, kBajty + kStrona);
    }
    std::printf("first touch of 24 MB in large blocks: %.0f ms (%.2f ms/MB); again right after it was given back: "
                "%.0f ms (%.2f ms/MB)\n",
                czasy[0], czasy[0] / 24, czasy[1], czasy[1] / 24);
}

long szczytKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void wypelnij(db::Connection &c)
{
    db::Transaction t(c);
    db::Statement ins(t, "INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, coto, dowod, firma, adres, opis,"
                         " sprzedaz, przychod, zakup, k_uboczny, k_wynagr, k_inne, pusta, ulga_bir, skasowany, kto)"
                         " VALUES (:id, :lp, :data, 1, 1, :dowod, :firma, :adres, :opis,"
                         " :kwota, 0, 0, 0, 0, 0, 0, 0, 'N', 'ADM')");
    for (int i = 1; i <= kWierszy; ++i) {
        // One number in a hundred repeats (with a trailing blank now and then).
        const int nr = i % 100 == 0 ? i - 1 : i;
        ins.bind("id", i)
            .bind("lp", i)
            .bind("data", db::Date{2024, 3, 1 + (i - 1) * 31 / kWierszy})
            .bind("dowod", "FV/" + std::to_string(nr) + "/2024" + (i % 200 == 0 ? " " : ""))
            .bind("firma", "Kontrahent nr " + std::to_string(i % 5000))
            .bind("adres", "ul. Polna " + std::to_string(i % 200) + ", 00-950 Warszawa")
            .bind("opis", i % 7 == 0 ? "Sprzedaż usług" : "Sprzedaż towarów")
            .bind("kwota", Money::fromScaled(i * 37 % 1000000, 2).value())
            .execute(t);
    }
    t.commit();
}

struct Pomiar
{
    qint64 pobranieMs = 0;
    qint64 pobranieCpuMs = 0;
    qint64 ladowanieCpuMs = 0;
    qint64 ladowanieMs = 0;
    qint64 otwarcieMs = 0; // of the load: the query read into the frame
    qint64 sortMs = 0;     // of the load: the frame's own sort
    int oznaczone = 0;
    Jadro pobranieJadro, ladowanieJadro;
};

qint64 tylkoPobranie(db::Connection &c, const ksiega::Zapytanie &z, qint64 *cpu = nullptr, Jadro *jadro = nullptr)
{
    const Jadro j0 = Jadro::teraz();
    const qint64 c0 = cpuMs();
    QElapsedTimer t;
    t.start();
    db::Statement st(c, z.sql.toStdString());
    st.bind(z.parametry);
    st.execute();
    int n = 0;
    while (st.fetch())
        ++n;
    if (cpu)
        *cpu = cpuMs() - c0;
    if (jadro)
        *jadro = Jadro::teraz() - j0;
    return t.elapsed();
}

std::string plan(db::Connection &c, const ksiega::UstawieniaPrzegladarki &u)
{
    const raktywna_ksiega ks{1, 0, QStringLiteral("Księga")};
    db::Statement st(c, ksiega::zapytanieMiesiaca(ks, 2024, 3, u).sql.toStdString());
    std::string p = st.plan();
    // The marks' subqueries come first; the month's own plan is the last.
    const auto ostatni = p.rfind("PLAN ");
    return ostatni == std::string::npos ? p : p.substr(ostatni);
}

Pomiar zmierz(db::Connection &c, grids::TForm_grid &f, const ksiega::UstawieniaPrzegladarki &u)
{
    const raktywna_ksiega ks{1, 0, QStringLiteral("Księga")};
    const ksiega::Zapytanie z = ksiega::zapytanieMiesiaca(ks, 2024, 3, u);
    Pomiar p;
    tylkoPobranie(c, z); // warms the page cache
    p.pobranieMs = tylkoPobranie(c, z, &p.pobranieCpuMs, &p.pobranieJadro);
    const Jadro j0 = Jadro::teraz();
    const qint64 c0 = cpuMs();
    QElapsedTimer t;
    t.start();
    const refekt r = f.otworz(c, z.sql, z.parametry);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        std::exit(1);
    }
    p.otwarcieMs = t.elapsed();
    f.CDS.addIndex(dane::TIndexDef{"index_kpr", "DATA_KPR;ID"});
    f.CDS.setIndexName("index_kpr");
    p.sortMs = t.elapsed() - p.otwarcieMs;
    f.CDS.last();
    QCoreApplication::processEvents();
    p.ladowanieMs = t.elapsed();
    p.ladowanieCpuMs = cpuMs() - c0;
    p.ladowanieJadro = Jadro::teraz() - j0;
    const int zd = f.CDS.fieldByName("ZD_NR").index();
    for (int i = 0; i < f.CDS.recordCount(); ++i)
        p.oznaczone += f.CDS.row(i)[size_t(zd)].toString() == "*";
    return p;
}

// What the rows hold: each value and the text behind it.
long daneWierszyKb(dane::ClientDataSet &ds)
{
    size_t b = 0;
    for (int i = 0; i < ds.recordCount(); ++i)
        for (const db::Value &v : ds.row(i))
            b += sizeof(db::Value) + (v.isNull() ? 0 : v.toString().size());
    return long(b / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    swiezaPamiec();
    db::testing::TempDatabase baza;
    db::Connection c = baza.connect();
    if (!sprawdzStrukture(c, tabeleBazyFirmy(), baza.filePath("vimo_update.log"))) {
        std::fprintf(stderr, "structure pass failed\n");
        return 1;
    }
    wypelnij(c);
    // As a new firm's book is: its indexes built and measured on no rows.
    const ksiega::UstawieniaPrzegladarki zNumerami;
    std::printf("plan with the statistics of the empty book: %s\n", plan(c, zNumerami).c_str());
    bool pomiar = true;
    int rundy = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--bez-pomiaru")
            pomiar = false;
        else if (a.rfind("--rundy=", 0) == 0)
            rundy = std::max(1, std::atoi(a.c_str() + 8));
    }
    if (pomiar) {
        // What the next opening of the firm does.
        odswiezStatystykiIndeksow(c, tabeleBazyFirmy());
        std::printf("plan once the opening measured the grown book: %s\n", plan(c, zNumerami).c_str());
    }
    const long przed = szczytKb();

    grids::TForm_grid f;
    f.resize(1280, 900);
    f.show();
    // The frame as the bookkeeper has it before the rows come: shown and
    // painted once, so that the load does not carry the window's first paint
    // (its backing store, the fonts' first glyphs).
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ksiega::UstawieniaPrzegladarki bez;
    bez.zdnr = false;

    Pomiar p = zmierz(c, f, zNumerami);
    std::printf("browser load, %d rows, marks on: %lld ms (read %lld, sort %lld, rest %lld); layer's fetch only "
                "of the same query: %lld ms; ratio %.2f; %d rows marked\n",
                f.CDS.recordCount(), static_cast<long long>(p.ladowanieMs), static_cast<long long>(p.otwarcieMs),
                static_cast<long long>(p.sortMs), static_cast<long long>(p.ladowanieMs - p.otwarcieMs - p.sortMs),
                static_cast<long long>(p.pobranieMs),
                double(p.ladowanieMs) / double(std::max<qint64>(1, p.pobranieMs)), p.oznaczone);
    std::printf("  kernel: load %lld ms of system time, %ld pages first touched; fetch only %lld ms, %ld pages\n",
                static_cast<long long>(p.ladowanieJadro.systemMs), p.ladowanieJadro.strony,
                static_cast<long long>(p.pobranieJadro.systemMs), p.pobranieJadro.strony);
    // Again, with the blocks the first load grew: what a browser re-read costs.
    const Pomiar p2 = zmierz(c, f, zNumerami);
    std::printf("  CPU: load %lld ms, fetch only %lld ms; ratio %.2f\n", static_cast<long long>(p.ladowanieCpuMs),
                static_cast<long long>(p.pobranieCpuMs),
                double(p.ladowanieCpuMs) / double(std::max<qint64>(1, p.pobranieCpuMs)));
    std::printf("again: load %lld ms (read %lld, sort %lld); fetch only %lld ms; ratio %.2f; CPU %lld / %lld ms, "
                "ratio %.2f\n",
                static_cast<long long>(p2.ladowanieMs), static_cast<long long>(p2.otwarcieMs),
                static_cast<long long>(p2.sortMs), static_cast<long long>(p2.pobranieMs),
                double(p2.ladowanieMs) / double(std::max<qint64>(1, p2.pobranieMs)),
                static_cast<long long>(p2.ladowanieCpuMs), static_cast<long long>(p2.pobranieCpuMs),
                double(p2.ladowanieCpuMs) / double(std::max<qint64>(1, p2.pobranieCpuMs)));
    const long dane = daneWierszyKb(f.CDS);
    std::printf("peak memory: %ld MB before the load, %ld MB after; the rows' own data %ld MB; "
                "growth / data %.2f\n",
                przed / 1024, szczytKb() / 1024, dane / 1024, double(szczytKb() - przed) / double(std::max(1L, dane)));

    // The columns the browser shows (the catalogue's entry for the book):
    // the quick search looks for the text in each visible text column.
    f.grid->Hint = QStringLiteral("KPR");
    grids::ustawgrid(*f.grid, grids::ustaw_nagl(QStringLiteral("KPR")), QStringLiteral("IM"));

    // Keystrokes as typed: each narrows the rows the previous one left, the
    // last one clears the text. What the bookkeeper waits for is counted from
    // the key to the repainted list: the settle time after it, the filter and
    // the paint. Several rounds, as the machine may be busy with others.
    const QString teksty[] = {QStringLiteral("k"), QStringLiteral("kontrahent nr 4321"),
                              QStringLiteral("kontrahent nr 43"), QString()};
    constexpr int kTekstow = int(std::size(teksty));
    std::vector<qint64> sciana[kTekstow], cpu[kTekstow];
    int zostalo[kTekstow] = {};
    for (int runda = 0; runda < rundy; ++runda)
        for (int i = 0; i < kTekstow; ++i) {
            const qint64 k0 = cpuMs();
            QElapsedTimer z;
            z.start();
            f.Edit_filtr->setText(teksty[i]);
            while (f.szybkieCzeka())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents();
            sciana[i].push_back(z.elapsed());
            cpu[i].push_back(cpuMs() - k0);
            zostalo[i] = f.CDS.recordCount();
        }
    const auto mediana = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (int i = 0; i < kTekstow; ++i)
        std::printf("quick search keystroke \"%s\", %d rounds: after the key %lld ms median, %lld..%lld "
                    "(%d ms of it settling); CPU %lld ms median, %lld max; %d rows left\n",
                    qPrintable(teksty[i]), rundy, static_cast<long long>(mediana(sciana[i])),
                    static_cast<long long>(*std::min_element(sciana[i].begin(), sciana[i].end())),
                    static_cast<long long>(*std::max_element(sciana[i].begin(), sciana[i].end())),
                    f.czasUspokojenia, static_cast<long long>(mediana(cpu[i])),
                    static_cast<long long>(*std::max_element(cpu[i].begin(), cpu[i].end())), zostalo[i]);

    Pomiar b = zmierz(c, f, bez);
    std::printf("marks off: load %lld ms (read %lld, sort %lld), fetch only %lld ms; ratio %.2f; the marking "
                "costs %lld ms of fetch\n",
                static_cast<long long>(b.ladowanieMs), static_cast<long long>(b.otwarcieMs),
                static_cast<long long>(b.sortMs), static_cast<long long>(b.pobranieMs),
                double(b.ladowanieMs) / double(std::max<qint64>(1, b.pobranieMs)),
                static_cast<long long>(p.pobranieMs - b.pobranieMs));

    // Without the indexes the structure engine adds for the browser.
    f.CDS.close();
    c.execute("DROP INDEX Index_dowod_kpr");
    c.execute("DROP INDEX Index_ks_data_kpr");
    const raktywna_ksiega ks{1, 0, QStringLiteral("Księga")};
    // (With the marks on and no number index every row scans the month:
    // not measured, it runs for hours.)
    std::printf("without the book's month and number indexes: fetch only, marks off %lld ms\n",
                static_cast<long long>(tylkoPobranie(c, ksiega::zapytanieMiesiaca(ks, 2024, 3, bez))));
    return 0;
}
