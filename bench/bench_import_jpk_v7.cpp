// The JPK_V7M (2) import of a large file: 20 000 sales and 10 000 purchases
// (every fifth purchase self-assessed in a sale of its number) loaded,
// checked against the schema, read and matched as the program does it (the
// schema check alongside the reading), against `xmllint --noout` of the same
// file (and, for the share of the schema check, `xmllint --noout --schema`
// with the local schema folder); then the same stages one after another.
// Prints the medians of wall time and of processor time (user and system;
// steadier on a shared machine) and the peak memory.
// Usage: bench_import_jpk_v7 [runs] [sales] [purchases]
#include <czytnik_jpk.h>

#include <Schemat_JPK_V7M2_v10B.h>
#include <schemacheck.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds the whole document in memory. The reserve allows 420 bytes a row, about 12.6 MB for 30
// 000 rows, so that the string seldom has to grow. The cast comes before the multiplication, which
// is therefore done in size_t and not in int.
std::string plik(int sprzedaz, int zakupy)
{
    std::string x;
    x.reserve(static_cast<size_t>(sprzedaz + zakupy) * 420);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:tns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\" "
         "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/\">\n"
         "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT"
         "</tns:KodFormularza><tns:WariantFormularza>2</tns:WariantFormularza><tns:DataWytworzeniaJPK>"
         "2022-04-05T10:00:00Z</tns:DataWytworzeniaJPK><tns:NazwaSystemu>B</tns:NazwaSystemu><tns:CelZlozenia "
         "poz=\"P_7\">1</tns:CelZlozenia><tns:KodUrzedu>0271</tns:KodUrzedu><tns:Rok>2022</tns:Rok><tns:Miesiac>3"
         "</tns:Miesiac></tns:Naglowek>\n<tns:Podmiot1 rola=\"Podatnik\"><tns:OsobaNiefizyczna><tns:NIP>5260250274"
         "</tns:NIP><tns:PelnaNazwa>Firma</tns:PelnaNazwa><tns:Email>a@b.pl</tns:Email></tns:OsobaNiefizyczna>"
         "</tns:Podmiot1>\n<tns:Ewidencja>\n";
    for (int i = 1; i <= sprzedaz; ++i) {
        // Days run from 1 to 28 and are padded where they are written: i=8 gives 09, i=28 gives
        // 01.
        const std::string d = std::to_string(1 + i % 28);
        // Each tenth sale is the counterpart of a fifth purchase as long as such a purchase
        // exists: sale 10 and purchase 5 both become IMP/1, with 1000 and 230 on either side. With
        // 20 000 sales and 10 000 purchases there are 2000 pairs. With fewer purchases, the tenth
        // sales left over become ordinary FV rows.
        const bool ia = i % 10 == 0 && i / 10 <= zakupy / 5;
        x += "<tns:SprzedazWiersz><tns:LpSprzedazy>" + std::to_string(i) +
             "</tns:LpSprzedazy><tns:NrKontrahenta>5260250274</tns:NrKontrahenta><tns:NazwaKontrahenta>Nabywca "
             "numer " + std::to_string(i) + "</tns:NazwaKontrahenta><tns:DowodSprzedazy>" +
             (ia ? "IMP/" + std::to_string(i / 10) : "FV/" + std::to_string(i)) +
             "</tns:DowodSprzedazy><tns:DataWystawienia>2022-03-" + (d.size() < 2 ? "0" + d : d) +
             "</tns:DataWystawienia><tns:GTU_06>1</tns:GTU_06>" +
             (ia ? "<tns:K_27>1000</tns:K_27><tns:K_28>230</tns:K_28>"
                 : "<tns:K_15>50</tns:K_15><tns:K_16>2.5</tns:K_16><tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
             "</tns:SprzedazWiersz>\n";
    }
    // The row count follows the parameter, so it agrees with the rows written above for whatever
    // size is asked for.
    x += "<tns:SprzedazCtrl><tns:LiczbaWierszySprzedazy>" + std::to_string(sprzedaz) +
         "</tns:LiczbaWierszySprzedazy><tns:PodatekNalezny>0</tns:PodatekNalezny></tns:SprzedazCtrl>\n";
    for (int i = 1; i <= zakupy; ++i) {
        const std::string d = std::to_string(1 + i % 28);
        // Must stay in step with the condition in the sales loop, since the two sides are paired
        // by the IMP number.
        const bool ia = i % 5 == 0;
        x += "<tns:ZakupWiersz><tns:LpZakupu>" + std::to_string(i) +
             "</tns:LpZakupu><tns:NrDostawcy>5260250274</tns:NrDostawcy><tns:NazwaDostawcy>Dostawca</tns:NazwaDostawcy>"
             "<tns:DowodZakupu>" + (ia ? "IMP/" + std::to_string(i / 5) : "Z/" + std::to_string(i)) +
             "</tns:DowodZakupu><tns:DataZakupu>2022-03-" + (d.size() < 2 ? "0" + d : d) + "</tns:DataZakupu>" +
             (ia ? "<tns:K_42>1000</tns:K_42><tns:K_43>230</tns:K_43>" : "<tns:K_42>100</tns:K_42><tns:K_43>8</tns:K_43>") +
             "</tns:ZakupWiersz>\n";
    }
    x += "<tns:ZakupCtrl><tns:LiczbaWierszyZakupow>" + std::to_string(zakupy) +
         "</tns:LiczbaWierszyZakupow><tns:PodatekNaliczony>0</tns:PodatekNaliczony></tns:ZakupCtrl>\n"
         "</tns:Ewidencja>\n</tns:JPK>\n";
    return x;
}

// Seconds and microseconds to milliseconds: 1 s and 500000 us give 1500.
double ms(const timeval &t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// User and system time so far of this process, or of its waited-for children.
double procesor(int kto)
{
    // For RUSAGE_SELF the system adds up all threads, so a schema check running alongside the
    // reading is counted, and processor time can exceed wall time. The figures are running totals,
    // so callers take a difference.
    rusage r{};
    getrusage(kto, &r);
    return ms(r.ru_utime) + ms(r.ru_stime);
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value. With an even
// count it returns the upper of the two middle ones: index 2 of 4.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int sprzedaz = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int zakupy = argc > 3 ? std::atoi(argv[3]) : 10000;
    // The folder and the generated file are removed when main returns, on the error paths as well.
    QTemporaryDir dir;
    const std::string sciezka = dir.filePath(QStringLiteral("v7m.xml")).toStdString();
    {
        // The inner scope closes the stream, so the file is complete on disk before xmllint or the
        // import opens it.
        std::ofstream o(sciezka, std::ios::binary);
        o << plik(sprzedaz, zakupy);
    }
    vimo::import::UstawieniaJpk u;
    // Period and days cover all dates made by plik(). The field wariant is set in the loops below,
    // once for each side.
    u.okres = vimo::rokres{2022, 3};
    u.od = 1;
    u.do_ = 31;
    u.importuj_gtu = true;
    std::vector<double> nasze, xmllint, naszeCpu, xmllintCpu, schemaCpu, poKolei, wczytanie, czytanie, zwolnienie;
    size_t wiersze = 0;
    // xmllint first, while this process is small: a child's peak counts
    // what it inherits before its exec.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // Children's time is a running total and grows only when a child has been waited for.
        // std::system waits, so the difference after it belongs to this run.
        const double c0 = procesor(RUSAGE_CHILDREN);
        const std::string cmd = "xmllint --noout '" + sciezka + "'";
        // Any non-zero status ends the benchmark, including the shell's own when xmllint is not
        // installed.
        if (std::system(cmd.c_str()) != 0)
            return 1;
        xmllint.push_back(t.nsecsElapsed() / 1e6);
        xmllintCpu.push_back(procesor(RUSAGE_CHILDREN) - c0);
    }
    const std::string katalog = vimo::xb::schemaDir();
    const std::string schemat = vimo::xb::resolveSchema(katalog, Schemat_JPK_V7M2_v10B::unitInfo.schema);
    // When no local schema is found this loop does not run, schemaCpu stays empty and its line is
    // left out of the report.
    for (int r = 0; !schemat.empty() && r < runs; ++r) {
        const double c0 = procesor(RUSAGE_CHILDREN);
        // With --nonet xmllint may not fetch anything, so the schemas this one refers to have to
        // be found through the local catalog. The messages are dropped, and the exit status alone
        // decides.
        const std::string cmd = "XML_CATALOG_FILES='" + katalog + "/catalog.xml' xmllint --nonet --noout --schema '" +
                                schemat + "' '" + sciezka + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            return 1;
        schemaCpu.push_back(procesor(RUSAGE_CHILDREN) - c0);
    }
    // The program's path: the schema check alongside the tree and the reading.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = procesor(RUSAGE_SELF);
        // Sales (1) and then the other side (0), each reading the file from the start, as two
        // separate imports would.
        for (int wariant : {1, 0}) {
            u.wariant = wariant;
            const auto w = vimo::import::czytajPlikJpk(QString::fromStdString(sciezka), QStringLiteral("JM2"), u);
            if (!w.ok()) {
                std::fprintf(stderr, "%s\n", w.blad().toUtf8().constData());
                return 1;
            }
            wiersze = w->wiersze().size();
        }
        // Nanoseconds to milliseconds, then halved because the loop read the file twice: 300 ms
        // for both sides counts as 150 per side.
        nasze.push_back(t.nsecsElapsed() / 1e6 / 2);
        naszeCpu.push_back((procesor(RUSAGE_SELF) - c0) / 2);
    }
    // The stages one after another, the check on the loaded tree.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        qint64 ladowanie = 0, odczyt = 0, zwalnianie = 0;
        for (int wariant : {1, 0}) {
            u.wariant = wariant;
            QElapsedTimer etap;
            etap.start();
            // Not const, because the tree is released by hand further down to time that step.
            auto doc = vimo::import::wczytajPlikJpk(QString::fromStdString(sciezka), QStringLiteral("JM2"));
            if (!doc.ok()) {
                std::fprintf(stderr, "%s\n", doc.blad().toUtf8().constData());
                return 1;
            }
            ladowanie += etap.nsecsElapsed();
            etap.restart();
            // The first star opens the result, the second the pointer to the loaded tree. The
            // result was checked just above, which the dereference relies on.
            const auto w = vimo::import::czytajJpk(**doc, QStringLiteral("JM2"), u);
            if (!w.ok()) {
                std::fprintf(stderr, "%s\n", w.blad().toUtf8().constData());
                return 1;
            }
            odczyt += etap.nsecsElapsed();
            // Counted before the clock is restarted, so it does not fall into the time for freeing
            // the tree.
            wiersze = w->wiersze().size();
            etap.restart();
            // Freed explicitly so that the release has a time of its own instead of vanishing into
            // the end of the scope.
            doc.wartosc().reset();
            zwalnianie += etap.nsecsElapsed();
        }
        // The total also covers the freeing of the rows in w at the end of each pass, which no
        // stage counts, so the three stages can add up to slightly less.
        poKolei.push_back(t.nsecsElapsed() / 1e6 / 2);
        wczytanie.push_back(ladowanie / 1e6 / 2);
        czytanie.push_back(odczyt / 1e6 / 2);
        zwolnienie.push_back(zwalnianie / 1e6 / 2);
    }
    rusage ja{}, dzieci{};
    getrusage(RUSAGE_SELF, &ja);
    // For children ru_maxrss is the largest single child, not a sum. Linux gives it in kB, hence
    // the division by 1024 below.
    getrusage(RUSAGE_CHILDREN, &dzieci);
    // Opened at its end, so tellg() gives the size in bytes.
    std::ifstream f(sciezka, std::ios::binary | std::ios::ate);
    // The row count comes from the last pass, the one with wariant 0, not from both sides
    // together.
    std::printf("file %d sales + %d purchases, %.1f MB, last read %zu rows\n", sprzedaz, zakupy,
                static_cast<double>(f.tellg()) / 1e6, wiersze);
    std::printf("import (load, schema alongside, read + match), per side: median %.1f ms (processor %.1f ms),"
                " peak %ld MB\n",
                mediana(nasze), mediana(naszeCpu), ja.ru_maxrss / 1024);
    std::printf("the stages one after another: median %.1f ms, of which load + schema %.1f ms, read + match %.1f ms,"
                " freeing the tree %.1f ms\n",
                mediana(poKolei), mediana(wczytanie), mediana(czytanie), mediana(zwolnienie));
    std::printf("xmllint --noout:                                 median %.1f ms (processor %.1f ms), peak %ld MB\n",
                mediana(xmllint), mediana(xmllintCpu), dzieci.ru_maxrss / 1024);
    if (!schemaCpu.empty())
        std::printf("xmllint --noout --schema:                        processor %.1f ms\n", mediana(schemaCpu));
    // Compares one side of the import with one xmllint pass over the same file. A value above 1
    // means the import took longer.
    std::printf("ratio %.2f (processor %.2f)\n", mediana(nasze) / mediana(xmllint),
                mediana(naszeCpu) / mediana(xmllintCpu));
    return 0;
}
