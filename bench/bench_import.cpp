// An import of 2 000 sales documents of March (two rate buckets each) into
// a firm whose year already holds 20 000 book entries with their register
// rows, on a database made by the structure pass with forced writes on:
//   - the plan alone (no database),
//   - the booking of the plan in one transaction (rows and renumbering),
//   - the renumbering alone (book from 1 March, the March sales register),
//   - the same rows written as the posting service writes an entry's rows
//     (the data module's insert, then the renumbering), in one transaction,
//   - the floor: the same book and register rows inserted with two prepared
//     statements in one transaction, without renumbering.
#include "ksiegowanie_importu.h"
#include "plan_importu.h"
#include "tabela_importu.h"

#include "dokumenty.h"
#include "ksiegowanie.h"
#include "struktura_upgrade.h"
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vimo;
using namespace vimo::import;
namespace vdb = vimo::db;

namespace {

// Pasted into the seeding block as its loop bound. Seeded ids run from 1 to this number, so it has
// to stay below the 1000000 that cofnij() uses to tell seeded rows from imported ones.
constexpr int kWpisyRoku = 20000;
constexpr int kDokumenty = 2000;
// Shared by tabela() and ustawienia(), so the table's rates and the plan's settings are derived
// from the same array.
const astawkivat kSv{Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};

// Answers each question with the d passed in and shows nothing, so no dialog can hold up a timed
// run.
struct Ciche : Okna
{
    int pytanie(const QString &, const QString &, bool, int d, Ikona) override { return d; }
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// Member order matters: plik is computed from folder, and destruction runs in reverse, so the
// connection goes before the folder that holds its database file.
struct Baza
{
    vdb::testing::TempDatabase folder;
    std::string plik;
    std::unique_ptr<vdb::Connection> c;
    raktywna_ksiega ksiega;

    Baza() : plik(folder.filePath("FIRMA_1.FDB"))
    {
        vdb::testing::prepareEmbeddedEngine();
        vdb::CreateParams cp;
        cp.connect.database = plik;
        cp.forcedWrites = true;
        // This connection creates, checks and seeds the database, and is closed before the one
        // used by the benchmarks is opened.
        vdb::Connection k = vdb::Connection::create(cp);
        if (!sprawdzStrukture(k, tabeleBazyFirmy(), plik + ".log"))
            throw std::runtime_error("structure pass failed");
        vdb::Transaction t(k);
        Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma"));
        // One block run by the engine seeds both tables without a client call per row. Dates cycle
        // through 365 days: i=1 gives 2 January, i=365 gives 1 January. March is offsets 60 to 90,
        // each hit 55 times, so it starts with 1705 entries. Each register row shares its id with
        // its book entry, and nr_kpr=1 stands in until the real book id is read below.
        t.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE d DATE; BEGIN WHILE (i <= "
                  + std::to_string(kWpisyRoku)
                  + ") DO BEGIN d = DATEADD(DAY, MOD(i, 365), DATE '2024-01-01'); "
                    "INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, opis, sprzedaz, skasowany, kto, kiedy) VALUES"
                    " (:i, :d, 1, 1, 'FV ' || :i, 'SPRZEDAŻ', 100, 'N', 'ADM', CURRENT_TIMESTAMP); "
                    "INSERT INTO rej (id, id_wkpr, data_rej, typ_rej, war_rej, dowod, netto_a, vat_a, wart_br, sv_a,"
                    " skasowany, kto, kiedy) VALUES (:i, :i, :d, 'S', 0, 'FV ' || :i, 100, 23, 123, 23, 'N', 'ADM',"
                    " CURRENT_TIMESTAMP); i = i + 1; END END");
        // The explicit ids above do not advance the generators. Moving them to 1000000 puts each
        // later generated id above that mark, which is what cofnij() deletes by.
        t.execute("SET GENERATOR kpr_id_gen TO 1000000");
        t.execute("SET GENERATOR rej_id_gen TO 1000000");
        t.commit();
        k.close();
        vdb::ConnectParams p;
        p.database = plik;
        c = std::make_unique<vdb::Connection>(p);
        c->open();
        ksiega = {c->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, {}};
        vdb::Transaction u(*c);
        // Moves the seeded entries from the placeholder 1 to the book just read, before they are
        // numbered.
        u.execute("UPDATE kpr SET nr_kpr=:k", vdb::Params{{"k", ksiega.id_ks}});
        // The whole year and its twelve sales registers are numbered here, so the timed
        // renumberings start from a year already in order.
        Tdm::numeruj_qx(u, ksiega, TDate::fromYmd(2024, 1, 1));
        for (int m = 1; m <= 12; ++m)
            Tdm::numeruj_vat(u, QStringLiteral("S"), 0, TDate::fromYmd(2024, m, 1));
        u.commit();
    }
    // A destructor is noexcept by default, so a DbError leaving it would end the process. That is
    // why it is swallowed here.
    ~Baza()
    {
        try {
            c->close();
        } catch (const vdb::DbError &) {
            // At exit the engine may already have let the attachment go.
        }
    }

    // Takes the import away again, outside the timing.
    void cofnij()
    {
        vdb::Transaction t(*c);
        // Register rows go before the book entries whose ids they carry in id_wkpr. The generators
        // are not set back, so ids keep growing from run to run and the condition still holds.
        t.execute("DELETE FROM rej WHERE id>1000000");
        t.execute("DELETE FROM kpr WHERE id>1000000");
        // Renumbers from 1 March, the earliest date an imported document can have, so the next
        // iteration does not start from numbers left by the deleted rows.
        Tdm::numeruj_qx(t, ksiega, TDate::fromYmd(2024, 3, 1));
        Tdm::numeruj_vat(t, QStringLiteral("S"), 0, TDate::fromYmd(2024, 3, 1));
        t.commit();
    }
};

// Built on the first call, so a run of BM_plan alone creates no database. The benchmarks that do
// call it share this one instance, so each that adds rows must take them away with cofnij().
Baza &baza()
{
    static Baza b;
    return b;
}

TabelaImportu tabela()
{
    TabelaImportu t;
    for (int i = 1; i <= kDokumenty; ++i) {
        WierszImportu w;
        w.id_ub = i;
        w.dokument = QStringLiteral("IMP/%1").arg(i);
        // i % 31 gives 0 to 30, so the documents spread over the whole month: i=30 falls on 31
        // March and i=31 on 1 March.
        w.data = TDate::fromYmd(2024, 3, 1 + i % 31);
        w.kontrahent = QStringLiteral("Odbiorca");
        w.adres = QStringLiteral("Kwiatowa 1, 00-001 Warszawa");
        w.nip = QStringLiteral("5260250274");
        // Gross is 100 + 23 + 50 + 4 = 177, the wart_br that BM_podloga_insertow writes.
        const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), Money::fromUnits(100), Money::fromUnits(23)},
                                            {QStringLiteral(" 8.0"), Money::fromUnits(50), Money::fromUnits(4)}};
        t.dodajDokument(w, k);
    }
    t.stawki()[0].qx = 0;
    t.stawki()[1].qx = 1;
    podstawStawki(t, dopuszczalneStawki(true, kSv));
    return t;
}

// The period must be the month of the dates made in tabela().
UstawieniaPlanu ustawienia(const raktywna_ksiega &ks)
{
    UstawieniaPlanu u;
    u.ksiega = ks;
    u.okres = {2024, 3};
    u.sv = kSv;
    u.stawki = dopuszczalneStawki(true, kSv);
    return u;
}

// Uses a made-up book id, as no database is opened. Table and settings are built before the loop,
// so the time covers planuj() and the freeing of its result.
void BM_plan(benchmark::State &state)
{
    const TabelaImportu t = tabela();
    const UstawieniaPlanu u = ustawienia({1, 0, {}});
    for (auto _ : state) {
        const WynikPlanu p = planuj(t, u);
        benchmark::DoNotOptimize(p.plan->dokumenty.size());
    }
}
BENCHMARK(BM_plan)->Unit(benchmark::kMillisecond);

void BM_ksiegowanie_importu(benchmark::State &state)
{
    Baza &b = baza();
    Ciche okna;
    Tdm dm;
    dm.ustawOkna(&okna);
    dm.FBCONNf = b.c.get();
    login_operatora = QStringLiteral("ADM");
    okres = {2024, 3};
    // Planned once, outside the timing. The same plan can be booked again in each iteration
    // because cofnij() removes its rows in between.
    const WynikPlanu p = planuj(tabela(), ustawienia(b.ksiega));
    for (auto _ : state) {
        const WynikKsiegowania w = ksiegujPlan(dm, *b.c, *p.plan);
        // The timer stops before the result is checked, so neither the check nor cofnij() is
        // counted.
        state.PauseTiming();
        if (!w.ok) {
            state.SkipWithError(w.blad.tekst.toStdString().c_str());
            break;
        }
        b.cofnij();
        state.ResumeTiming();
    }
    // The connection belongs to Baza and outlives this function, so dm lets go of it before it is
    // destroyed. The error path breaks out of the loop and comes through here too.
    dm.FBCONNf = nullptr;
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// without regard to the untimed cofnij() after each run.
BENCHMARK(BM_ksiegowanie_importu)->Unit(benchmark::kMillisecond)->Iterations(3);

// Adds no rows, so it needs no cofnij(). Opening the transaction and the commit are part of the
// time.
void BM_numeracja_importu(benchmark::State &state)
{
    Baza &b = baza();
    for (auto _ : state) {
        vdb::Transaction t(*b.c);
        Tdm::numeruj_qx(t, b.ksiega, TDate::fromYmd(2024, 3, 1));
        Tdm::numeruj_vat(t, QStringLiteral("S"), 0, TDate::fromYmd(2024, 3, 1));
        t.commit();
    }
}
BENCHMARK(BM_numeracja_importu)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same rows written the way the posting service writes an entry's rows
// (the data module's insert of each book and register row, then the
// renumbering), all in one transaction: what the booking is measured against.
void BM_zapisy_uslugi_w_jednej_transakcji(benchmark::State &state)
{
    Baza &b = baza();
    Ciche okna;
    Tdm dm;
    dm.ustawOkna(&okna);
    dm.FBCONNf = b.c.get();
    login_operatora = QStringLiteral("ADM");
    const WynikPlanu p = planuj(tabela(), ustawienia(b.ksiega));
    bool blad = false;
    for (auto _ : state) {
        {
            // The inner scope ends this transaction before cofnij() opens its own on the same
            // connection.
            vdb::Transaction t(*b.c);
            for (const DokumentPlanu &d : p.plan->dokumenty) {
                // The id is fetched first because the register rows below must carry it in
                // id_wkpr.
                const int id = Tdm::get_id(QStringLiteral("kpr"), t);
                asql k;
                Tdm::aadd(k, QStringLiteral("id"), QString::number(id));
                k.insert(k.end(), d.ksiega->begin(), d.ksiega->end());
                Tdm::aadd(k, QStringLiteral("kto"), Tdm::sts(login_operatora));
                // The || short-circuits: after the first failed insert no further insert is
                // called, and the failure is reported once the loop is over.
                blad = blad || !dm.insert(t, QStringLiteral("kpr"), k).ok;
                for (const ksiega::WierszRejestru &r : d.rejestr) {
                    asql w;
                    Tdm::aadd(w, QStringLiteral("id"), QStringLiteral("-1"));
                    Tdm::aadd(w, QStringLiteral("id_wkpr"), QString::number(id));
                    Tdm::aadd(w, QStringLiteral("typ_rej"), Tdm::sts(r.typ_rej));
                    Tdm::aadd(w, QStringLiteral("war_rej"), QStringLiteral("0"));
                    w.insert(w.end(), r.kolumny.begin(), r.kolumny.end());
                    Tdm::aadd(w, QStringLiteral("kto"), Tdm::sts(login_operatora));
                    blad = blad || !dm.insert(t, QStringLiteral("rej"), w).ok;
                }
            }
            // The start date, and the register types and months to renumber, come from the plan
            // instead of being fixed here.
            Tdm::numeruj_qx(t, b.ksiega, p.plan->od);
            for (const auto &[m, od] : p.plan->miesiace)
                Tdm::numeruj_vat(t, std::get<0>(m), 0, od);
            t.commit();
        }
        state.PauseTiming();
        b.cofnij();
        state.ResumeTiming();
    }
    if (blad)
        state.SkipWithError("an insert failed");
    dm.FBCONNf = nullptr;
}
BENCHMARK(BM_zapisy_uslugi_w_jednej_transakcji)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_podloga_insertow(benchmark::State &state)
{
    Baza &b = baza();
    for (auto _ : state) {
        vdb::Transaction t(*b.c);
        // Both statements are prepared once per iteration, inside the timing, and then bound 2000
        // times. They are declared after t, so they are destroyed before it.
        vdb::Statement k(t, "INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, firma, adres, opis, sprzedaz, skasowany,"
                            " kto, kiedy) VALUES (:id, :d, :k, 1, :dw, 'Odbiorca', 'Kwiatowa 1', 'SPRZEDAŻ', 150, 'N',"
                            " 'ADM', CURRENT_TIMESTAMP)");
        vdb::Statement r(t, "INSERT INTO rej (id, id_wkpr, data_rej, typ_rej, war_rej, dowod, firma, nip, netto_a,"
                            " vat_a, netto_b, vat_b, wart_br, sv_a, sv_b, skasowany, kto, kiedy) VALUES (-1, :id, :d,"
                            " 'S', 0, :dw, 'Odbiorca', '5260250274', 100, 23, 50, 4, 177, 23, 8, 'N', 'ADM',"
                            " CURRENT_TIMESTAMP)");
        for (int i = 1; i <= kDokumenty; ++i) {
            // Taking the id from the generator keeps it above 1000000, where cofnij() finds it.
            const int id = static_cast<int>(t.nextId("KPR_ID_GEN"));
            // Same dates as in tabela(), carried over from TDate to the database's type through
            // the day number.
            const vdb::Date d = vdb::Date::fromDayNumber(TDate::fromYmd(2024, 3, 1 + i % 31).dayNumber());
            const std::string dw = "IMP/" + std::to_string(i);
            k.bind(vdb::Params{{"id", id}, {"d", d}, {"k", b.ksiega.id_ks}, {"dw", dw}});
            k.execute();
            r.bind(vdb::Params{{"id", id}, {"d", d}, {"dw", dw}});
            r.execute();
        }
        t.commit();
        state.PauseTiming();
        b.cofnij();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_podloga_insertow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
