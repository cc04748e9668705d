// The backup and the restore as the service menu runs them, one process per
// call, for bench/kopia_gbak.sh to set against gbak -b and gbak -c:
//
//   bench_kopia --bazy <folder> <MB>                a main database and a firm
//                                                   database of about MB there
//   bench_kopia --kopia <folder> <backup folder>    both backed up with their
//                                                   digests (KopiaBazy::wykonaj)
//   bench_kopia --odtworz <folder> <backup> <target> the backup's digest checked and
//                                                   the backup restored
//                                                   (OdtworzenieBazy::odtworz)
//
// The firm's database holds rows of text that does not compress (the
// engine packs runs of one character), so that its size is its pages'.

#include "obsluga_bazy.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vimo;

namespace {

std::string glownaW(const std::string &folder)
{
    return folder + "/vimo_qx.fdb";
}

std::string firmaW(const std::string &folder)
{
    return folder + "/FIRMA_1.FDB";
}

db::Connection nowa(const std::string &plik)
{
    db::CreateParams cp;
    cp.connect.database = plik;
    cp.connect.userName = "SYSDBA";
    cp.forcedWrites = false;
    return db::Connection::create(cp);
}

void zbuduj(const std::string &folder, int mb)
{
    db::Connection g = nowa(glownaW(folder));
    g.execute("CREATE TABLE konfiguracja_qx (id BIGINT NOT NULL PRIMARY KEY,"
              " sekcja CHAR(20) CHARACTER SET WIN1250, klucz CHAR(20) CHARACTER SET WIN1250,"
              " wartosc CHAR(600) CHARACTER SET UTF8)");
    g.execute("CREATE GENERATOR konfiguracja_qx_id_gen");
    g.execute("CREATE TRIGGER bi_k FOR konfiguracja_qx ACTIVE BEFORE INSERT POSITION 0 AS"
              " BEGIN IF ((NEW.id IS NULL) OR (NEW.id<=0)) THEN NEW.id = GEN_ID(konfiguracja_qx_id_gen, 1); END");
    g.execute("CREATE TABLE firmy_qx (id INTEGER NOT NULL PRIMARY KEY, nazwa CHAR(40) CHARACTER SET UTF8,"
              " nip CHAR(15) CHARACTER SET UTF8, skasowana CHAR(1))");
    g.execute("INSERT INTO firmy_qx VALUES (1, 'Firma Pierwsza', '1234563218', 'N')");
    g.close();

    db::Connection f = nowa(firmaW(folder));
    f.execute("CREATE TABLE firma (id INTEGER NOT NULL PRIMARY KEY, od_r INTEGER, nazwa VARCHAR(60) CHARACTER SET UTF8,"
              " imie VARCHAR(30) CHARACTER SET UTF8, nazwisko VARCHAR(40) CHARACTER SET UTF8)");
    f.execute("INSERT INTO firma VALUES (1, 0, 'Firma Pierwsza', NULL, NULL)");
    f.execute("CREATE TABLE pozycje (id BIGINT NOT NULL PRIMARY KEY, opis VARCHAR(120) CHARACTER SET WIN1250,"
              " kwota DECIMAL(18,2), data_p DATE)");
    f.execute("CREATE GENERATOR pozycje_gen");
    const long long bajtow = (long long)mb * 1024 * 1024;
    while (QFileInfo(QString::fromStdString(firmaW(folder))).size() < bajtow) {
        f.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 50000) DO BEGIN"
                  " INSERT INTO pozycje VALUES (GEN_ID(pozycje_gen, 1),"
                  " UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID()) || UUID_TO_CHAR(GEN_UUID()),"
                  " :i * 1.37, DATEADD(MOD(:i, 365) DAY TO DATE '2024-01-01'));"
                  " i = i + 1; END END");
        f.close();
        f.open();
    }
    f.close();
}

rdanebazy dane(const std::string &folder)
{
    rdanebazy d;
    d.baza = QString::fromStdString(glownaW(folder));
    d.bazafirmy = QString::fromStdString(firmaW(folder));
    d.user = QStringLiteral("SYSDBA");
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--bazy") == 0) {
        zbuduj(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--kopia") == 0) {
        db::ConnectParams p;
        p.database = glownaW(argv[2]);
        p.userName = "SYSDBA";
        db::Connection glowna(p);
        glowna.open();
        Tdm dm;
        dm.FBCONNm = &glowna;
        const WynikObslugi w =
            KopiaBazy::wykonaj(dm, dane(argv[2]), QString::fromLocal8Bit(argv[3]), 1, 1, QStringLiteral("ADM"), QDate(2024, 5, 5));
        dm.FBCONNm = nullptr;
        if (!w.ok)
            std::fprintf(stderr, "%s\n", qPrintable(w.blad));
        return w.ok ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "--odtworz") == 0) {
        const WynikObslugi w =
            OdtworzenieBazy::odtworz(dane(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        if (!w.ok)
            std::fprintf(stderr, "%s\n", qPrintable(w.blad));
        return w.ok ? 0 : 1;
    }
    std::fprintf(stderr, "bench_kopia --bazy <folder> <MB> | --kopia <folder> <backup folder>"
                         " | --odtworz <folder> <backup> <target>\n");
    return 2;
}
