// The table print of a list of 10 000 rows into a PDF file: pages per second
// and the peak memory of the process. The rows are made in memory; the
// print walks them as it walks any list.

#include <druk_tabeli.h>
#include <moje_drukowanie.h>

#include <dbgrid.h>
#include <tdm.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;
using namespace vimo::printing;

namespace {

constexpr int kWierszy = 10000;

long szczytKb()
{
    // On Linux ru_maxrss is in KiB and is a high-water mark: it never falls, so a later reading
    // includes everything held before.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString plik = dir.filePath(QStringLiteral("tabela.pdf"));

    std::vector<std::vector<db::Value>> rows;
    rows.reserve(kWierszy);
    // The values follow the field order given to load() below. Row 1000 gets 12345000 % 10000000 =
    // 2345000, that is 23450.00 as NETTO, and the date 2024-05-21; days stop at 28, so the date
    // exists in any month.
    for (int i = 1; i <= kWierszy; ++i)
        rows.push_back({i, "FV/" + std::to_string(i) + "/2024", "Kontrahent numer " + std::to_string(i % 977),
                        db::ScaledInt{int64_t(i) * 12345 % 10000000, 2}, db::ScaledInt{int64_t(i) * 2839 % 1000000, 2},
                        db::Date{2024, 1 + i % 12, 1 + i % 28}});
    dane::ClientDataSet ds;
    ds.load({{"LP", TFieldType::ftInteger, 0, 0, "", false},
             {"DOWOD", TFieldType::ftWideString, 20, 0, "", false},
             {"FIRMA", TFieldType::ftWideString, 40, 0, "", false},
             {"NETTO", TFieldType::ftFMTBcd, 0, 2, "", false},
             {"VAT", TFieldType::ftFMTBcd, 0, 2, "", false},
             {"DATA", TFieldType::ftDate, 0, 0, "", false}},
            std::move(rows));
    TJvDBGrid grid;
    grid.setDataSet(&ds);
    const char *tytuly[] = {"Lp.   ", "Dowód         ", "Kontrahent                ", "Netto        ",
                            "VAT         ", "Data      "};
    for (int i = 0; i < 6; ++i)
        grid.Columns[i].Title.Caption = QString::fromUtf8(tytuly[i]);
    // Columns are addressed by position: 3 is NETTO and 4 is VAT, so a change in the field order
    // must be repeated here and in the captions.
    grid.Columns[3].DisplayFormat = QStringLiteral("# ##0.00");
    grid.Columns[4].DisplayFormat = QStringLiteral("# ##0.00");

    rparamstamp p;
    p.jlp = true;
    p.tyt1 = QStringLiteral("REJESTR SPRZEDAŻY");
    p.def_printer = 1;
    p.pole = {QStringLiteral("LP"), QStringLiteral("DOWOD"), QStringLiteral("FIRMA"), QStringLiteral("NETTO"),
              QStringLiteral("VAT"), QStringLiteral("DATA")};
    // One character for each name in pole, in the same order: the 2s fall on NETTO and VAT.
    p.aa = QStringLiteral("111221");
    // Puts a PDF surface in place of a printer. The lambda holds plik by reference, so plik must
    // live until the print is done.
    moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
        return print::powierzchniaPdf(plik, u.poziomo);
    };
    // Read after the rows and the grid are made, so that their share of the peak can be told from
    // the print's.
    const long przed = szczytKb();
    QElapsedTimer t;
    t.start();
    refekt w;
    druk_tabeli(nullptr, false, grid, p, w);
    // Taken before pdfinfo is started, so counting the pages does not add to the time.
    const double s = t.nsecsElapsed() / 1e9;
    if (!w.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(w.text));
        return 1;
    }
    int strony = 0;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {plik});
    // If pdfinfo is absent or takes over 30 seconds, strony stays 0 and the figures show 0 pages;
    // the run still ends with 0.
    if (info.waitForFinished(30000))
        for (const QString &l : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
            if (l.startsWith(QLatin1String("Pages:")))
                strony = l.mid(6).trimmed().toInt();
    std::printf("table print of %d rows to PDF: %d pages in %.2f s = %.1f pages/s; file %.1f MB; "
                "peak memory %ld MB (%ld MB before printing)\n",
                kWierszy, strony, s, strony / s, QFileInfo(plik).size() / 1048576.0, szczytKb() / 1024,
                przed / 1024);
    return 0;
}
