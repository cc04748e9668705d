// One workstation booking an import of sales documents, the child process of
// the tests that kill a booking half-way.
//   import_stacja <database> <password> <documents> [stop]
// With "stop" it prints "SRODEK" when half of the documents are written
// inside the booking's transaction and waits there for ever; otherwise it
// prints "OK <documents>" after the commit.

#include "ksiegowanie_importu.h"
#include "plan_importu.h"
#include "tabela_importu.h"
#include "tdm.h"

#include <okna_testowe.h>

#include <vimo/db/db.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace vimo;
using namespace vimo::import;

// Runs one booking through the stages the import needs in order: rows, rate mapping, plan, then
// the booking itself. A refused plan, a failed booking and an exception each return 2 with the
// reason on stderr; too few arguments return 64.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: import_stacja <database> <password> <documents> [stop]\n");
        return 64;
    }
    db::ConnectParams p;
    p.database = argv[1];
    p.password = argv[2];
    const int ile = std::atoi(argv[3]);
    const bool stop = argc > 4 && std::strcmp(argv[4], "stop") == 0;

    testing::OknaNaStderr okna;
    Tdm dm;
    dm.ustawOkna(&okna);
    login_operatora = QStringLiteral("ST");
    okres = rokres{2024, 3};
    try {
        db::Connection f(p);
        f.open();
        // The data module outlives this connection, as it is declared outside the try, so the
        // pointer is taken back after the booking, before f goes out of scope.
        dm.FBCONNf = &f;
        const astawkivat sv{Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};
        TabelaImportu t;
        for (int i = 1; i <= ile; ++i) {
            WierszImportu w;
            w.id_ub = i;
            w.dokument = QStringLiteral("IMP/%1").arg(i);
            // Days run from 1 to 28 and then start again (27 gives 28, 28 gives 1), so every
            // document stays inside the work month.
            w.data = TDate::fromYmd(2024, 3, 1 + i % 28);
            w.kontrahent = QStringLiteral("Odbiorca");
            const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), Money::fromUnits(100), Money::fromUnits(23)},
                                                {QStringLiteral(" 8.0"), Money::fromUnits(50), Money::fromUnits(4)}};
            t.dodajDokument(w, k);
        }
        // The entries stand in order of first appearance: 23.0 at 0 and 8.0 at 1, both brought by
        // the first document.
        t.stawki()[0].qx = 0;
        t.stawki()[1].qx = 1;
        UstawieniaPlanu u;
        u.ksiega = {f.queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QString()};
        u.okres = okres;
        u.sv = sv;
        u.stawki = dopuszczalneStawki(true, sv);
        podstawStawki(t, u.stawki);
        const WynikPlanu plan = planuj(t, u);
        if (!plan.ok()) {
            std::fprintf(stderr, "%s [%s]\n", qPrintable(plan.blad.komunikat()), qPrintable(plan.blad.tekst));
            return 2;
        }
        const WynikKsiegowania w = ksiegujPlan(dm, f, *plan.plan, [&](int zrobione, int wszystkie) {
            // Integer division: of 10 documents it stops after 5, of 5 after 2.
            if (stop && zrobione == wszystkie / 2) {
                std::printf("SRODEK\n");
                // Output to a pipe is held in a buffer, and the process never gets to flush it by
                // exiting.
                std::fflush(stdout);
                // pause() returns after a handled signal, so the loop goes back to waiting with
                // the transaction still open.
                for (;;)
                    pause();
            }
        });
        if (!w.ok) {
            std::fprintf(stderr, "%s [%s]\n", qPrintable(w.blad.komunikat()), qPrintable(w.blad.tekst));
            return 2;
        }
        std::printf("OK %d\n", w.dokumenty);
        dm.FBCONNf = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
