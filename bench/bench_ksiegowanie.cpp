// Posting one sale dated 2 January into a book of 20 000 and of 100 000
// entries through the posting service (book row, register row, both
// renumberings, commit), on a firm database made by the structure pass with
// forced writes on, as the program creates it; against the floor of one
// UPDATE of the later entries' numbers, committed.
//
//   bench_ksiegowanie                     runs the benchmarks
//   bench_ksiegowanie --baza <file> <n>   only makes such a database (for isql-fb)
//   bench_ksiegowanie --ksieguj <file>    posts the one entry into it and ends
#include "dokumenty.h"
#include "ksiegowanie.h"
#include "struktura_upgrade.h"
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace vimo;
namespace vdb = vimo::db;

namespace {

struct Ciche : Okna
{
    int pytanie(const QString &, const QString &, bool, int d, Ikona) override { return d; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// A firm database with n sales spread over the year, each with its
// register row, numbered as postings leave them.
void zbuduj(const std::string &plik, int n)
{
    vdb::testing::prepareEmbeddedEngine();
    vdb::CreateParams cp;
    cp.connect.database = plik;
    cp.forcedWrites = true;
    vdb::Connection c = vdb::Connection::create(cp);
    if (!sprawdzStrukture(c, tabeleBazyFirmy(), plik + ".log"))
        throw std::runtime_error("structure pass failed");
    vdb::Transaction t(c);
    Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma"));
    // PSQL variables are written ":i": the block goes without parameters.
    t.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE d DATE; BEGIN WHILE (i <= " + std::to_string(n) + ") DO BEGIN "
              "d = DATEADD(DAY, 2 + MOD(i, 363), DATE '2024-01-01'); "
              "INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, firma, adres, nip, opis, sprzedaz, przychod, zakup,"
              " k_uboczny, k_wynagr, k_inne, opis_bir, ulga_bir, pit_proc_odl, pusta, uwagi, uwagi_pit, zd_nr, war_kpr,"
              " komentarz, lp_migr, waluta, kurs, skasowany, kto, kiedy) VALUES (:i, :d, 1, 1, 'FV ' || :i,"
              " 'Kontrahent', 'Adres', '', 'SPRZEDAŻ', 100, 0, 0, 0, 0, 0, '', 0, 0, 0, '', '', '', 0, '', 0, '', 0,"
              " 'N', 'ADM', CURRENT_TIMESTAMP); "
              "INSERT INTO rej (id, id_wkpr, data_rej, data_sprz, data_wyst, typ_rej, war_rej, dowod, firma, netto_a,"
              " vat_a, wart_br, sv_a, skasowany, kto, kiedy) VALUES (:i, :i, :d, :d, :d, 'S', 0, 'FV ' || :i,"
              " 'Kontrahent', 100, 23, 123, 23, 'N', 'ADM', CURRENT_TIMESTAMP); "
              "i = i + 1; END END");
    t.execute("SET GENERATOR kpr_id_gen TO 1000000");
    t.execute("SET GENERATOR rej_id_gen TO 1000000");
    t.commit();
    vdb::Transaction u(c);
    const int ks = u.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    u.execute("UPDATE kpr SET nr_kpr=:k", vdb::Params{{"k", ks}});
    Tdm::numeruj_qx(u, raktywna_ksiega{ks, 0, {}}, TDate::fromYmd(2024, 1, 1));
    for (int m = 1; m <= 12; ++m)
        Tdm::numeruj_vat(u, QStringLiteral("S"), 0, TDate::fromYmd(2024, m, 1));
    u.commit();
}

struct Baza
{
    vdb::testing::TempDatabase folder;
    std::string plik;
    std::unique_ptr<vdb::Connection> c;
    raktywna_ksiega ksiega;

    explicit Baza(int n) : plik(folder.filePath("FIRMA_1.FDB"))
    {
        zbuduj(plik, n);
        vdb::ConnectParams p;
        p.database = plik;
        c = std::make_unique<vdb::Connection>(p);
        c->open();
        ksiega = {c->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, {}};
    }
    ~Baza()
    {
        try {
            c->close();
        } catch (const vdb::DbError &) {
            // At exit the engine may already have let the attachment go.
        }
    }
};

Baza &baza(int n)
{
    static std::map<int, std::unique_ptr<Baza>> bazy;
    auto &b = bazy[n];
    if (!b)
        b = std::make_unique<Baza>(n);
    return *b;
}

const TDate k2Stycznia = TDate::fromYmd(2024, 1, 2);

// Takes the posted entry away again, outside the timing.
void cofnij(Baza &b)
{
    vdb::Transaction t(*b.c);
    t.execute("DELETE FROM rej WHERE id>1000000");
    t.execute("DELETE FROM kpr WHERE id>1000000");
    Tdm::numeruj_qx(t, b.ksiega, k2Stycznia);
    Tdm::numeruj_vat(t, QStringLiteral("S"), 0, k2Stycznia);
    t.commit();
}

ksiega::Zlecenie sprzedaz2Stycznia(const raktywna_ksiega &ks)
{
    ksiega::Sprzedaz s;
    s.tryb.ksiega = ks;
    s.tryb.data_kpr = k2Stycznia;
    s.data_vat = k2Stycznia;
    s.dowod = QStringLiteral("FV 1/01");
    s.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
    s.grupy[0] = ksiega::poNetto(Money::fromUnits(100), s.stawki[0]);
    return ksiega::zlecenie(s);
}

void BM_ksiegowanie_2_stycznia(benchmark::State &state)
{
    Baza &b = baza(static_cast<int>(state.range(0)));
    Ciche okna;
    Tdm dm;
    dm.ustawOkna(&okna);
    dm.FBCONNf = b.c.get();
    login_operatora = QStringLiteral("ADM");
    const ksiega::Zlecenie z = sprzedaz2Stycznia(b.ksiega);
    for (auto _ : state) {
        const ksiega::Wynik w = ksiega::ksieguj(dm, *b.c, z);
        if (!w.ok)
            state.SkipWithError(w.text.toStdString().c_str());
        state.PauseTiming();
        cofnij(b);
        state.ResumeTiming();
    }
    dm.FBCONNf = nullptr;
}
BENCHMARK(BM_ksiegowanie_2_stycznia)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: one UPDATE of the numbers of every later entry, committed.
void BM_jeden_update(benchmark::State &state)
{
    Baza &b = baza(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vdb::Transaction t(*b.c);
        t.execute("UPDATE kpr SET lp_kpr = lp_kpr + 1 WHERE nr_kpr=:k AND data_kpr>='2024-01-02'",
                  vdb::Params{{"k", b.ksiega.id_ks}});
        t.commit();
        state.PauseTiming();
        vdb::Transaction u(*b.c);
        u.execute("UPDATE kpr SET lp_kpr = lp_kpr - 1 WHERE nr_kpr=:k AND data_kpr>='2024-01-02'",
                  vdb::Params{{"k", b.ksiega.id_ks}});
        u.commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_jeden_update)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--baza") == 0) {
        zbuduj(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--ksieguj") == 0) {
        // One posting as a whole process, to be timed from outside against
        // isql-fb running the UPDATE on the same file.
        vdb::testing::prepareEmbeddedEngine();
        vdb::ConnectParams p;
        p.database = argv[2];
        vdb::Connection c(p);
        c.open();
        Ciche okna;
        Tdm dm;
        dm.ustawOkna(&okna);
        dm.FBCONNf = &c;
        login_operatora = QStringLiteral("ADM");
        const raktywna_ksiega ks{c.queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, {}};
        const ksiega::Wynik w = ksiega::ksieguj(dm, c, sprzedaz2Stycznia(ks));
        dm.FBCONNf = nullptr;
        c.close();
        if (!w.ok) {
            std::fprintf(stderr, "%s\n", w.text.toStdString().c_str());
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
