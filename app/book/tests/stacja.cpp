// One workstation posting sales into a firm's book through a server: the
// child process of the multi-station test.
//   book_stacja <database> <password> <count> <seed> <document prefix>
// Prints "OK <book row id>" after every committed posting. A posting that
// meets another station's lock is posted again, as the user would.

#include "dokumenty.h"
#include "ksiegowanie.h"
#include "tdm.h"

#include <okna_testowe.h>

#include <vimo/db/db.h>

#include <cstdio>
#include <random>

using namespace vimo;
using namespace vimo::ksiega;

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: book_stacja <database> <password> <count> <seed> <prefix>\n");
        return 64;
    }
    db::ConnectParams p;
    p.database = argv[1];
    p.password = argv[2];
    const int ile = std::atoi(argv[3]);
    std::mt19937 los(static_cast<unsigned>(std::atoi(argv[4])));
    const QString prefiks = QString::fromUtf8(argv[5]);

    testing::OknaNaStderr okna;
    Tdm dm;
    dm.ustawOkna(&okna);
    login_operatora = QStringLiteral("ST");
    try {
        db::Connection f(p);
        f.open();
        dm.FBCONNf = &f;
        const raktywna_ksiega ksiega{f.queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QString()};
        const TDate poczatek = TDate::fromYmd(2024, 1, 1);
        for (int i = 1; i <= ile; ++i) {
            const TDate data = poczatek + static_cast<int32_t>(los() % 366);
            Sprzedaz s;
            s.tryb.ksiega = ksiega;
            s.tryb.data_kpr = data;
            s.data_vat = data;
            s.dowod = prefiks + QString::number(i);
            s.opis = QStringLiteral("SPRZEDAŻ");
            s.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
            s.grupy[0] = poNetto(Money::fromRaw(static_cast<int64_t>(los() % 1000000) * 100), s.stawki[0]);
            const Zlecenie z = zlecenie(s);
            // As the entry form posts: once. A conflict handed back here
            // would be a posting refused to the user.
            const Wynik w = ksieguj(dm, f, z);
            if (!w.ok) {
                std::fprintf(stderr, "Zapis zakończony porażką [%s]\n", qPrintable(w.text));
                return 2;
            }
            std::printf("OK %d\n", w.id_kpr);
            std::fflush(stdout);
        }
        dm.FBCONNf = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
