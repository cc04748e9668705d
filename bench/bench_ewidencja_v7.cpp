// The register part of JPK_V7M (2) for one month of 50 000 register rows on
// a firm database made by the structure pass: the builder's time (read,
// row objects, document, saved text) and peak memory, against the same rows
// read by one query in isql-fb plus xmllint --format of the built file.
//
//   bench_ewidencja_v7 [rows]      (default 50 000; prints the figures)
#include "ewidencja_v7.h"
#include "struktura_upgrade.h"
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

double sekundy(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long szczytKiB(int kto)
{
    rusage r{};
    getrusage(kto, &r);
    return r.ru_maxrss;
}

void zbuduj(const std::string &plik, int n)
{
    vdb::CreateParams cp;
    cp.connect.database = plik;
    vdb::Connection c = vdb::Connection::create(cp);
    if (!sprawdzStrukture(c, tabeleBazyFirmy(), plik + ".log"))
        throw std::runtime_error("structure pass failed");
    vdb::Transaction t(c);
    Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma"));
    // Four sales in five (every seventh with GTU_06, every eleventh to a
    // buyer in another country), the fifth a cost with VAT by proportion.
    t.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE d DATE; BEGIN WHILE (i <= " + std::to_string(n) +
              ") DO BEGIN d = DATEADD(DAY, MOD(i, 31), DATE '2024-05-01');"
              " IF (MOD(i, 5) = 0) THEN INSERT INTO rej (id, lp_rej, data_rej, data_zaku, data_wply, typ_rej,"
              " war_rej, dowod, firma, adres, nip, netto_koszt, vat_koszt, odl_vat, skasowany) VALUES (:i, :i, :d,"
              " :d, :d, 'K', 0, 'FZ ' || :i, 'Dostawca ' || :i, 'Adres', '5260250274', 100, 23, 2, 'N');"
              " ELSE INSERT INTO rej (id, lp_rej, data_rej, data_sprz, data_wyst, typ_rej, war_rej, dowod, firma,"
              " adres, nip, netto_a, vat_a, netto_b, vat_b, sp_vat_marza, netto_vzw, netto_vptk, netto_v0, netto_c,"
              " netto_vwue, netto_vexp, gtu_06, skasowany) VALUES (:i, :i, :d, :d, :d, 'S', 0, 'FV ' || :i,"
              " 'Kontrahent ' || :i, 'Adres', IIF(MOD(:i, 11) = 0, 'DE123456789', '7250000000'), 100, 23, 10, 0.8,"
              " 0, 0, 0, 0, 0, 0, 0, IIF(MOD(:i, 7) = 0, 1, 0), 'N'); i = i + 1; END END");
    t.commit();
    c.close();
}

// The command's wall time; its peak memory (KiB) as /usr/bin/time reports
// it, since a child forked from this process would count this one's pages.
double uruchom(const std::string &polecenie, const std::string &folder, long &szczyt)
{
    const std::string pamiec = folder + "/pamiec.txt";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(("/usr/bin/time -f %M -o " + pamiec + " sh -c '" + polecenie + "'").c_str());
    const double s = sekundy(std::chrono::steady_clock::now() - t0);
    if (rc != 0)
        std::fprintf(stderr, "%s: exit %d\n", polecenie.c_str(), WEXITSTATUS(rc));
    std::ifstream(pamiec) >> szczyt;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 50000;
    vdb::testing::prepareEmbeddedEngine();
    char wzor[] = "/tmp/bench_ewidencja_v7_XXXXXX";
    const std::string folder = mkdtemp(wzor);
    const std::string plik = folder + "/firma.fdb";
    zbuduj(plik, n);
    const long przed = szczytKiB(RUSAGE_SELF);

    vdb::ConnectParams p;
    p.database = plik;
    jpk::DokumentJpk d;
    std::string tekst;
    double czas = 0;
    {
        vdb::Connection c(p);
        c.open();
        jpk::OpcjeEwidencjiV7 o;
        o.nip = QStringLiteral("5260250274");
        o.proc_stru = 73;
        const auto t0 = std::chrono::steady_clock::now();
        d = jpk::ewidencjaV7(c, 2024, 5, o);
        tekst = d.tekst();
        czas = sekundy(std::chrono::steady_clock::now() - t0);
        c.close();
    }
    const long po = szczytKiB(RUSAGE_SELF);
    const std::string xml = folder + "/ewidencja.xml";
    std::ofstream(xml, std::ios::binary) << tekst;

    // The same rows in one query of isql-fb, and the file laid out by xmllint.
    const std::string sql = folder + "/zapytanie.sql";
    std::ofstream(sql) << "SET HEADING OFF;\nSELECT id, typ_rej, war_rej, rd, data_rej, data_rej_2, data_wyst,"
                          " data_sprz, data_zaku, data_wply, lp_rej, nip, firma, adres, dowod, netto_a, vat_a,"
                          " netto_b, vat_b, netto_c, vat_c, netto_vzw, netto_vptk, netto_v0, netto_vwue,"
                          " netto_vexp, sp_vat_marza, netto_koszt, vat_koszt, odl_vat, gtu_06, tp, ro, fp, wew"
                          " FROM rej WHERE NOT skasowany='T' AND data_rej>='2024-05-01' AND data_rej<='2024-05-31'"
                          " AND war_rej<3;\n";
    long pamIsql = 0, pamLint = 0;
    const double isql =
        uruchom("isql-fb -q -user SYSDBA -i " + sql + " -o " + folder + "/wynik.txt " + plik, folder, pamIsql);
    const double lint = uruchom("xmllint --format " + xml + " > " + folder + "/format.xml", folder, pamLint);

    std::printf("rows %d: %d sales, %d purchases, %zu bytes of XML\n", n, d.wierszeSprzedazy, d.wierszeZakupu,
                tekst.size());
    std::printf("builder: %.3f s (2 queries for the month, no query per row), peak memory %ld KiB"
                " (%ld KiB before the build)\n", czas, po, przed);
    std::printf("isql-fb one query: %.3f s (peak %ld KiB), xmllint --format: %.3f s (peak %ld KiB), sum %.3f s\n",
                isql, pamIsql, lint, pamLint, isql + lint);
    std::printf("ratio builder / (isql-fb + xmllint): %.2f (target <= 1.5)\n", czas / (isql + lint));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
