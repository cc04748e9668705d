// The book list's frame over 100 000 rows of a firm database with the real
// structure: loading the query into the frame, then one quick-search
// keystroke. Prints the times and the peak memory of the process.

#include <dbgrid.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tform_grid.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace vimo;

namespace {

constexpr int kWierszy = 100000;

long szczytKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void wypelnijKsiege(db::Connection &c)
{
    db::Transaction t(c);
    db::Statement ins(t, "INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, coto, dowod, firma, adres, nip, opis,"
                         " sprzedaz, przychod, zakup, k_inne, skasowany, kto)"
                         " VALUES (:id, :lp, :data, :nr, 1, :dowod, :firma, :adres, :nip, :opis,"
                         " :kwota, :kwota, 0, 0, 'N', 'ADM')");
    const db::Date pierwszy{2024, 1, 1};
    for (int i = 1; i <= kWierszy; ++i) {
        ins.bind("id", i)
            .bind("lp", i)
            .bind("data", db::Date::fromDayNumber(pierwszy.dayNumber() + i % 366))
            .bind("nr", i)
            .bind("dowod", "FV/" + std::to_string(i) + "/2024")
            .bind("firma", "Kontrahent nr " + std::to_string(i % 5000))
            .bind("adres", "ul. Polna " + std::to_string(i % 200) + ", 00-950 Warszawa")
            .bind("nip", std::to_string(5260000000LL + i % 5000))
            .bind("opis", i % 7 == 0 ? "Sprzedaż usług" : "Sprzedaż towarów")
            .bind("kwota", Money::fromScaled(i * 37 % 1000000, 2).value())
            .execute(t);
    }
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    db::testing::TempDatabase baza;
    db::Connection c = baza.connect();
    if (!sprawdzStrukture(c, tabeleBazyFirmy(), baza.filePath("vimo_update.log"))) {
        std::fprintf(stderr, "structure pass failed\n");
        return 1;
    }
    QElapsedTimer z;
    z.start();
    wypelnijKsiege(c);
    std::printf("insert %d kpr rows: %lld ms\n", kWierszy, static_cast<long long>(z.elapsed()));
    const long przed = szczytKb();

    const std::string zapytanie = "SELECT * FROM kpr WHERE COALESCE(skasowany,'N')<>'T' ORDER BY lp_kpr";

    grids::TForm_grid f;
    f.resize(1280, 900);
    f.show();
    z.restart();
    const refekt r = f.otworz(c, QString::fromStdString(zapytanie));
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("load into the frame: %lld ms, %d rows, %d columns\n", static_cast<long long>(z.elapsed()),
                f.CDS.recordCount(), f.grid->Columns.Count());

    // One keystroke as the user types it, up to the filtered list: the
    // settle time after the key is part of it.
    const auto wpisz = [&f](const QString &tekst) {
        f.Edit_filtr->setText(tekst);
        while (f.szybkieCzeka())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    z.restart();
    wpisz(QStringLiteral("a"));
    std::printf("quick search \"a\": %lld ms (45 ms of it settling), %d rows left\n",
                static_cast<long long>(z.elapsed()), f.CDS.recordCount());
    z.restart();
    wpisz(QStringLiteral("kontrahent nr 4321"));
    std::printf("quick search \"kontrahent nr 4321\": %lld ms, %d rows left\n", static_cast<long long>(z.elapsed()),
                f.CDS.recordCount());
    std::printf("peak memory: %ld MB before the frame, %ld MB after\n", przed / 1024, szczytKb() / 1024);

    // Re-opening the list in the open frame, as a refresh does.
    z.restart();
    if (const refekt r2 = f.otworz(c, QString::fromStdString(zapytanie)); !r2.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r2.text));
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("reload into the open frame: %lld ms, %d rows; peak memory %ld MB\n",
                static_cast<long long>(z.elapsed()), f.CDS.recordCount(), szczytKb() / 1024);

    // The phases of the load one by one, outside the frame: reading the
    // rows from the engine, keeping them, and the dataset taking them.
    // After the peak above, so that they do not raise it.
    {
        z.restart();
        db::Statement st(c, zapytanie);
        st.execute();
        // The engine sorts the whole result before the first row comes.
        int n = st.fetch() ? 1 : 0;
        std::printf("  phase: execute and the first row: %lld ms\n", static_cast<long long>(z.elapsed()));
        z.restart();
        while (st.fetch())
            ++n;
        std::printf("  phase: fetch the other %d rows, nothing kept: %lld ms\n", n - 1,
                    static_cast<long long>(z.elapsed()));
    }
    {
        z.restart();
        db::Statement st(c, zapytanie);
        st.execute();
        std::vector<std::vector<db::Value>> wiersze;
        while (st.fetch())
            wiersze.push_back(st.row());
        std::printf("  phase: fetch and keep the rows: %lld ms\n", static_cast<long long>(z.elapsed()));
        std::vector<dane::TFieldDef> pola;
        for (const db::Column &k : st.columns()) {
            dane::TFieldDef d;
            d.name = k.alias;
            d.type = dane::typPola(k);
            pola.push_back(std::move(d));
        }
        z.restart();
        dane::ClientDataSet ds;
        ds.load(std::move(pola), std::move(wiersze));
        std::printf("  phase: ClientDataSet::load without a grid: %lld ms\n", static_cast<long long>(z.elapsed()));
        z.restart();
        ds.close();
        std::printf("  phase: ClientDataSet::close: %lld ms\n", static_cast<long long>(z.elapsed()));
    }

    return 0;
}
