// The newer grid over 100 000 rows: a quick-filter change with the sum panel
// and the cell colouring recomputed; and the spreadsheet export of 10 000
// rows with a picture each, streamed (constant memory). Prints times and
// the peak memory of the process. "bench_tmgrid xlsx" or "bench_tmgrid filtr"
// runs one part alone, so that its peak memory is its own.

#include <dbgrid.h>
#include <mgrid_eksport.h>
#include <sumator.h>
#include <tmgrid.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// On Linux ru_maxrss is in kilobytes, hence the division. It is a high-water mark that never
// falls, so a later reading includes whatever ran before it in the process.
long szczytMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void wiersze(ClientDataSet &ds, int n)
{
    std::vector<std::vector<db::Value>> w;
    w.reserve(size_t(n));
    for (int i = 1; i <= n; ++i)
        w.push_back({i, "Kontrahent nr " + std::to_string(i % 5000), db::ScaledInt{int64_t(i) * 37 % 1000000 - 200000, 2},
                     db::Date{2024, 1 + i % 12, 1 + i % 28}, "z" + std::to_string(i % 50)});
    // The order here must match the values pushed above; xlsx() also addresses these fields by
    // position.
    ds.load({{"LP", TFieldType::ftInteger},
             {"FIRMA", TFieldType::ftWideString, 60},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
             {"DATA", TFieldType::ftDate},
             {"ZDJ", TFieldType::ftWideString, 10}},
            std::move(w));
}

void filtr()
{
    QWidget okno;
    okno.resize(1200, 800);
    auto *l = new QVBoxLayout(&okno);
    auto *panel = new QWidget(&okno);
    auto *panelSum = new QWidget(&okno);
    l->addWidget(panel, 1);
    l->addWidget(panelSum);
    ClientDataSet ds;
    QElapsedTimer t;
    t.start();
    wiersze(ds, 100000);
    std::printf("load 100000 rows: %lld ms\n", t.elapsed());
    // Declared after ds and okno, so the grid is destroyed before the dataset and the panel it
    // uses.
    TMgrid g(panel, QStringLiteral("BENCH_TMGRID"));
    auto *sum = new TSumator(panelSum);
    g.setDataSet(&ds);
    g.konfig().addfield(QStringLiteral("Lp"), QStringLiteral("LP"), 60, 0, 6, 1);
    g.konfig().addfield(QStringLiteral("Firma"), QStringLiteral("FIRMA"), 250, 0, 30, 1);
    g.konfig().addfield(QStringLiteral("Kwota"), QStringLiteral("KWOTA"), 120, 2, 14, 2, 0);
    g.konfig().addfield(QStringLiteral("Data"), QStringLiteral("DATA"), 100, 0, 10, 1);
    g.konfig().loadColumnsFromXml = false;
    g.konfiguruj();
    g.setSumator(sum);
    // The colour depends on the row being painted, not on the column: a negative KWOTA tints each
    // of its cells, any other row keeps the default.
    g.on_warunek_kolor = [](TMgrid &m, TColumn &) {
        tcellkolor k;
        if (m.wartoscRysowana(QStringLiteral("KWOTA")).toMoney().isNegative())
            k.cell_kolor = 0xFFCCCC;
        return k;
    };
    okno.show();
    QImage obraz(1200, 800, QImage::Format_RGB32);
    // what the grid repaints after a filtering: a screenful of cells
    auto maluj = [&] {
        QPainter p(&obraz);
        // 40 rows of 20 pixels fill the image's 800; a filter that leaves fewer rows paints only
        // those, and none when the list is empty.
        const int n = std::min(40, ds.recordCount());
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < 4; ++c)
                g.dbgrid()->paintCell(p, QRect(c * 150, r * 20, 150, 20), r, c);
    };
    // The texts vary in how much they match: "nr 4999" occurs in 20 of the 100000 names (i % 5000
    // repeats), "xyz" in none, and the empty text sets no condition.
    for (const char *tekst : {"nr 12", "kontrahent", "nr 4999", "xyz", ""}) {
        t.restart();
        g.filtr()->LastBrowseFiltr()->setTextNoWait(QString::fromUtf8(tekst));
        // Read before painting and without a restart, so the second time printed below includes
        // this one.
        const qint64 filtrMs = t.elapsed();
        maluj();
        std::printf("filter '%s': %d rows, sum %s; filter+sums %lld ms, with the screen's cells %lld ms\n", tekst,
                    ds.recordCount(), sum->item(QStringLiteral("Kwota"))->asText().toUtf8().constData(), filtrMs,
                    t.elapsed());
        // Cleared only after the count and sum are printed; the restart at the top of the loop
        // keeps this out of the next timing.
        g.filtr()->clearBrowseFilters();
    }
    std::printf("peak memory after the filter part: %ld MB\n", szczytMb());
}

void xlsx()
{
    QTemporaryDir dir;
    // Names z0 to z49 match the i % 50 of the ZDJ field, which holds them without the extension;
    // 10000 rows use each picture 200 times.
    for (int i = 0; i < 50; ++i) {
        QImage img(400, 200, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 7, 200, 200));
        img.save(dir.filePath(QStringLiteral("z%1.jpg").arg(i)), "JPEG");
    }
    ClientDataSet ds;
    wiersze(ds, 10000);
    // Taken after the rows are loaded, so the rise to the final peak comes from the export.
    const long przed = szczytMb();
    std::vector<KolumnaXlsx> kol = {{QStringLiteral("Lp"), 0}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kwota"), 2},
                                    {QStringLiteral("Data"), 3}};
    UstawieniaXlsx u;
    // Zero-based position of ZDJ, which is not among the exported columns above.
    u.pictureField = 4;
    u.pictureDir = dir.path();
    u.staleZuzyciePamieci = true;
    QElapsedTimer t;
    t.start();
    const QString blad = eksportujXlsx(ds, kol, u, dir.filePath(QStringLiteral("bench.xlsx")));
    std::printf("xlsx 10000 rows with pictures, constant memory: %lld ms%s; peak memory %ld MB (%ld MB before)\n",
                t.elapsed(), blad.isEmpty() ? "" : qPrintable(QStringLiteral(" ERROR ") + blad), szczytMb(), przed);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which reads the platform when constructed; a platform already set
    // by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir dom;
    qputenv("VIMO_HOME", dom.path().toUtf8());
    QApplication app(argc, argv);
    const bool tylkoX = argc > 1 && std::strcmp(argv[1], "xlsx") == 0;
    const bool tylkoF = argc > 1 && std::strcmp(argv[1], "filtr") == 0;
    // The smaller export goes first, so its peak is not raised by the 100000 rows of filtr(). Any
    // other argument, or none, runs both.
    if (!tylkoF)
        xlsx();
    if (!tylkoX)
        filtr();
    return 0;
}
