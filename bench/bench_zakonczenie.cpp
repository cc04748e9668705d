// The program's end by SIGTERM, as the system's shutdown ends it: the
// milliseconds from the signal until the process is gone, on the first
// start (waiting on "Nowa wersja programu") and on a start whose heartbeat
// runs. Each round is a fresh data folder; the program is the one beside
// this benchmark in bin/.
//
//   bench_zakonczenie [rounds]      (default 7)

#include "zakonczenie_programu.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vimo;

namespace {

void wypisz(const char *co, std::vector<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %5lld ms   median %5lld ms   max %5lld ms   (%zu rounds)\n", co,
                static_cast<long long>(ms.front()), static_cast<long long>(ms[ms.size() / 2]),
                static_cast<long long>(ms.back()), ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rundy = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/VIMO_QX_VZ");
    std::vector<qint64> pierwszy, zSercem;
    for (int r = 0; r < rundy; ++r) {
        vimo::testing::ProgramNaFolderze p(program);
        if (!p.gotowy() || !p.uruchom() || !p.czekajNaBaze()) {
            std::fprintf(stderr, "the first start did not come up: %s\n", qPrintable(p.blad()));
            return 1;
        }
        const auto k1 = p.zakonczSygnalem();
        if (!p.zbudujStrukture(vimo::testing::wersjaBazyProgramu(VIMO_WERSJA)) || !p.uruchom() || !p.czekajNaSerce()) {
            std::fprintf(stderr, "the second start did not come up\n");
            return 1;
        }
        const auto k2 = p.zakonczSygnalem();
        if (!k1.zakonczony || !k2.zakonczony || k1.kod != 0 || k2.kod != 0) {
            std::fprintf(stderr, "the program did not end cleanly on SIGTERM\n");
            return 1;
        }
        pierwszy.push_back(k1.ms);
        zSercem.push_back(k2.ms);
    }
    wypisz("first start (\"Nowa wersja\")", pierwszy);
    wypisz("start with the heartbeat", zSercem);
    return 0;
}
