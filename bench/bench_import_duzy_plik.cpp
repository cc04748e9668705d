// A large JPK_V7M (2) file through the program's reading, one way per run
// so that /usr/bin/time -v gives each its own peak memory:
//   czytaj    the whole file read as the program reads it, with the progress
//             it reports (how many reports, the last per cent)
//   przerwij  the same file given up once the reading reports half of it:
//             how long the reading takes to stop, and that no row comes back
//   zly       a file of the same size whose one value is the whole file (one
//             text node): how long until it is refused, and its reason
//   transfer  a transfer file of small invoices (100 000 unless given, about
//             340 bytes each) read as the program reads it: the peak memory
//             of the process (VmHWM) against the file's size, and above what
//             the process held before the reading
//   transfer-zly  a transfer file of MB in one value: how long until it is
//             refused, its reason, and the peak memory above the process's own
// The file is written to a temporary folder first (streamed: the generator
// holds no copy), and its size and the times are printed. With
// VIMO_BENCH_FILE the register of czytaj lies there, written only when
// missing, so that a run is the reading alone and another tool can read the
// same file (bench/import_xmllint.sh).
// Usage: bench_import_duzy_plik czytaj|przerwij|zly [MB]
//        bench_import_duzy_plik transfer [invoices] | transfer-zly [MB]
#include <czytnik_jpk.h>
#include <czytnik_xml.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace {

const char *kNaglowek =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:tns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\" "
    "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/\">\n"
    "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT"
    "</tns:KodFormularza><tns:WariantFormularza>2</tns:WariantFormularza><tns:DataWytworzeniaJPK>"
    "2022-04-05T10:00:00Z</tns:DataWytworzeniaJPK><tns:NazwaSystemu>B</tns:NazwaSystemu><tns:CelZlozenia "
    "poz=\"P_7\">1</tns:CelZlozenia><tns:KodUrzedu>0271</tns:KodUrzedu><tns:Rok>2022</tns:Rok><tns:Miesiac>3"
    "</tns:Miesiac></tns:Naglowek>\n<tns:Podmiot1 rola=\"Podatnik\"><tns:OsobaNiefizyczna><tns:NIP>5260250274"
    "</tns:NIP><tns:PelnaNazwa>Firma</tns:PelnaNazwa><tns:Email>a@b.pl</tns:Email></tns:OsobaNiefizyczna>"
    "</tns:Podmiot1>\n<tns:Ewidencja>\n";

std::string sprzedaz(long i)
{
    const std::string d = std::to_string(1 + i % 28);
    return "<tns:SprzedazWiersz><tns:LpSprzedazy>" + std::to_string(i) +
           "</tns:LpSprzedazy><tns:NrKontrahenta>5260250274</tns:NrKontrahenta><tns:NazwaKontrahenta>Nabywca "
           "numer " + std::to_string(i) + "</tns:NazwaKontrahenta><tns:DowodSprzedazy>FV/" + std::to_string(i) +
           "</tns:DowodSprzedazy><tns:DataWystawienia>2022-03-" + (d.size() < 2 ? "0" + d : d) +
           "</tns:DataWystawienia><tns:GTU_06>1</tns:GTU_06><tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>"
           "</tns:SprzedazWiersz>\n";
}

// A valid register of about `mb` megabytes; or, `zly`, the same size in one
// contractor's name.
long zapisz(const std::string &sciezka, long mb, bool zly)
{
    std::ofstream o(sciezka, std::ios::binary);
    o << kNaglowek;
    const long cel = mb * 1000 * 1000;
    long n = 0;
    if (zly) {
        o << "<tns:SprzedazWiersz><tns:LpSprzedazy>1</tns:LpSprzedazy><tns:NrKontrahenta>5260250274"
             "</tns:NrKontrahenta><tns:NazwaKontrahenta>";
        const std::string kawalek(1 << 20, 'N');
        for (long b = 0; b < cel; b += long(kawalek.size()))
            o << kawalek;
        o << "</tns:NazwaKontrahenta><tns:DowodSprzedazy>FV/1</tns:DowodSprzedazy><tns:DataWystawienia>2022-03-01"
             "</tns:DataWystawienia></tns:SprzedazWiersz>\n";
        n = 1;
    } else {
        for (long b = 0; b < cel; ++n) {
            const std::string w = sprzedaz(n + 1);
            o << w;
            b += long(w.size());
        }
    }
    o << "<tns:SprzedazCtrl><tns:LiczbaWierszySprzedazy>" << n
      << "</tns:LiczbaWierszySprzedazy><tns:PodatekNalezny>0</tns:PodatekNalezny></tns:SprzedazCtrl>\n"
         "<tns:ZakupCtrl><tns:LiczbaWierszyZakupow>0</tns:LiczbaWierszyZakupow><tns:PodatekNaliczony>0"
         "</tns:PodatekNaliczony></tns:ZakupCtrl>\n</tns:Ewidencja>\n</tns:JPK>\n";
    return n;
}

// The sales of the whole of March 2022, with their markers.
vimo::import::UstawieniaJpk sprzedazMarca()
{
    vimo::import::UstawieniaJpk u;
    u.okres = vimo::rokres{2022, 3};
    u.od = 1;
    u.do_ = 31;
    u.wariant = 1;
    u.importuj_gtu = true;
    return u;
}

// A transfer file of the work month March 2022: `faktur` invoices as the
// sibling system writes them, or, with `zly`, one whose contractor's name is
// `faktur` megabytes long.
long zapiszTransfer(const std::string &sciezka, long faktur, bool zly)
{
    std::ofstream o(sciezka, std::ios::binary);
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<export><Naglowek><WersjaBazy>NotUsed</WersjaBazy>"
         "<DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>\r\n";
    const long n = zly ? 1 : faktur;
    for (long i = 1; i <= n; ++i) {
        const std::string d = std::to_string(1 + i % 28);
        const std::string data = "2022-03-" + (d.size() < 2 ? "0" + d : d);
        o << "<DokumentFV><NaglowekFV><IdDok>" << i << "</IdDok><NumerDok>FV/" << i << "/2022</NumerDok><DataDok>"
          << data << "</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent>"
          << "<Nip>5260250274</Nip><Nazwa>";
        if (zly) {
            const std::string kawalek(1 << 20, 'N');
            for (long b = 0; b < faktur; ++b)
                o << kawalek;
        } else {
            o << "Nabywca " << i;
        }
        o << "</Nazwa><Miasto>Warszawa</Miasto></Kontrahent><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat><StVat>23"
             "</StVat></VatFV></VATYFV></DokumentFV>\r\n";
    }
    o << "</DokumentyFV></export>\r\n";
    return n;
}

// The process's peak resident memory so far and now, in kB.
std::pair<long, long> pamiec()
{
    std::ifstream s("/proc/self/status");
    std::string l;
    long szczyt = 0, teraz = 0;
    while (std::getline(s, l)) {
        if (l.rfind("VmHWM:", 0) == 0)
            szczyt = std::atol(l.c_str() + 6);
        else if (l.rfind("VmRSS:", 0) == 0)
            teraz = std::atol(l.c_str() + 6);
    }
    return {szczyt, teraz};
}

int transfer(bool zly, long ile)
{
    QTemporaryDir dir;
    const QString sciezka = dir.filePath(QStringLiteral("transfer.xml"));
    const long faktur = zapiszTransfer(sciezka.toStdString(), ile, zly);
    std::ifstream f(sciezka.toStdString(), std::ios::binary | std::ios::ate);
    const double bajty = double(f.tellg());
    // The generator's buffers are gone; what the process holds now is its own.
    const long przed = pamiec().second;
    const vimo::import::UstawieniaJpk u = sprzedazMarca();
    QElapsedTimer t;
    t.start();
    const auto w = vimo::import::czytajPlikTransferu(sciezka, u);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const long szczyt = pamiec().first;
    std::printf("file: %.1f MB, %ld invoices\n", bajty / 1e6, faktur);
    if (zly) {
        if (w.ok()) {
            std::fprintf(stderr, "the file was read\n");
            return 1;
        }
        std::printf("refused in %.0f ms: %s\n", ms, w.blad().toUtf8().constData());
    } else {
        if (!w.ok()) {
            std::fprintf(stderr, "%s\n", w.blad().toUtf8().constData());
            return 1;
        }
        std::printf("read: %.0f ms, %zu rows\n", ms, w->tabela.wiersze().size());
    }
    std::printf("peak memory: %.1f MB = %.2f x the file; %.1f MB above the %.1f MB held before = %.2f x the file\n",
                double(szczyt) * 1024 / 1e6, double(szczyt) * 1024 / bajty, double(szczyt - przed) * 1024 / 1e6,
                double(przed) * 1024 / 1e6, double(szczyt - przed) * 1024 / bajty);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::string tryb = argc > 1 ? argv[1] : "czytaj";
    if (tryb == "transfer" || tryb == "transfer-zly")
        return transfer(tryb == "transfer-zly", argc > 2 ? std::atol(argv[2]) : tryb == "transfer" ? 100000 : 200);
    const long mb = argc > 2 ? std::atol(argv[2]) : 200;
    if (tryb != "czytaj" && tryb != "przerwij" && tryb != "zly") {
        std::fprintf(stderr, "usage: bench_import_duzy_plik czytaj|przerwij|zly [MB] | transfer [invoices] | "
                             "transfer-zly [MB]\n");
        return 2;
    }
    QTemporaryDir dir;
    const char *dany = tryb == "czytaj" ? std::getenv("VIMO_BENCH_FILE") : nullptr;
    const QString sciezka = dany ? QString::fromLocal8Bit(dany) : dir.filePath(QStringLiteral("v7m.xml"));
    const bool jest = dany && QFileInfo::exists(sciezka);
    const long wierszy = jest ? -1 : zapisz(sciezka.toStdString(), mb, tryb == "zly");
    std::ifstream f(sciezka.toStdString(), std::ios::binary | std::ios::ate);
    if (jest)
        std::printf("file: %.1f MB, kept from an earlier run\n", double(f.tellg()) / 1e6);
    else
        std::printf("file: %.1f MB, %ld sales rows\n", double(f.tellg()) / 1e6, wierszy);

    const vimo::import::UstawieniaJpk u = sprzedazMarca();
    std::atomic<bool> przerwij{false};
    int raporty = 0, ostatni = -1;
    QElapsedTimer t, odPrzerwania;
    vimo::import::PostepOdczytu po;
    po.przerwij = &przerwij;
    po.postep = [&](int p) {
        ++raporty;
        ostatni = p;
        if (tryb == "przerwij" && p >= 50 && !przerwij) {
            przerwij = true;
            odPrzerwania.start();
        }
    };
    t.start();
    const auto w = vimo::import::czytajPlikJpk(sciezka, QStringLiteral("JM2"), u, {}, po);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (tryb == "czytaj") {
        if (!w.ok()) {
            std::fprintf(stderr, "%s\n", w.blad().toUtf8().constData());
            return 1;
        }
        std::printf("read: %.0f ms, %zu rows, %d progress reports, last %d%%\n", ms, w->wiersze().size(), raporty,
                    ostatni);
    } else if (tryb == "przerwij") {
        const bool dobrze = !w.ok() && w.blad() == vimo::import::kPrzerwano;
        std::printf("given up at %d%%: stopped %.0f ms after the request (%.0f ms in all), %s\n", ostatni,
                    odPrzerwania.isValid() ? double(odPrzerwania.nsecsElapsed()) / 1e6 : -1.0, ms,
                    dobrze ? "no rows came back" : "ROWS CAME BACK");
        if (!dobrze)
            return 1;
    } else {
        if (w.ok()) {
            std::fprintf(stderr, "the file was read\n");
            return 1;
        }
        std::printf("refused in %.0f ms: %s\n", ms, w.blad().toUtf8().constData());
    }
    return 0;
}
