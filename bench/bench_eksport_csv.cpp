// The lists' CSV export (zapiszCsv) of N rows of a book-like list: numbers,
// a date, and texts of which a few begin with a quote or a formula's sign,
// as an imported contractor's name may. Each round writes the file anew.
//
//   bench_eksport_csv <rows> <rounds>
//
// Prints the median milliseconds of a round; under callgrind
// (--collect-atstart=no) only the export calls are counted, so that one
// commit's count can be set against another's (bench/README.md).

#include "eksport_listy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

using namespace vimo;
using dane::TFieldType;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "bench_eksport_csv <rows> <rounds>\n");
        return 2;
    }
    const int wiersze = std::max(1, std::atoi(argv[1]));
    const int rundy = std::max(1, std::atoi(argv[2]));
    std::vector<dane::TFieldDef> pola{
        {"ID", TFieldType::ftInteger, 0, 0, "KPR", true},
        {"DATA", TFieldType::ftDate, 0, 0, "KPR", false},
        {"NR_DOW", TFieldType::ftWideString, 30, 0, "KPR", false},
        {"NAZWA", TFieldType::ftWideString, 60, 0, "KPR", false},
        {"ADRES", TFieldType::ftWideString, 60, 0, "KPR", false},
        {"OPIS", TFieldType::ftWideString, 80, 0, "KPR", false},
        {"NETTO", TFieldType::ftFMTBcd, 0, 2, "KPR", false},
        {"VAT", TFieldType::ftFMTBcd, 0, 2, "KPR", false},
    };
    std::vector<std::vector<db::Value>> dane;
    dane.reserve(size_t(wiersze));
    for (int i = 0; i < wiersze; ++i) {
        const std::string n = std::to_string(i);
        std::string nazwa = "Zakład Usługowy Kowalski i Syn " + n;
        if (i % 97 == 0)
            nazwa = "\"Hurtownia\" Nowak " + n;
        else if (i % 89 == 0)
            nazwa = "=HYPERLINK(\"x\") " + n;
        dane.push_back({db::Value(int64_t(i + 1)), db::Value(db::Date{2026, 1 + i % 12, 1 + i % 28}),
                        db::Value("FV/" + n + "/2026"), db::Value(nazwa), db::Value("ul. Długa " + n + ", 00-950 Łódź"),
                        db::Value("Zakup materiałów biurowych; " + n), db::Value(db::ScaledInt{123456 + i, 2}),
                        db::Value(db::ScaledInt{28395 + i, 2})});
    }
    dane::ClientDataSet ds;
    ds.load(pola, std::move(dane));
    std::vector<grids::KolumnaEksportu> kolumny;
    for (const dane::TFieldDef &p : pola)
        kolumny.push_back({true, QString::fromStdString(p.name), QString::fromStdString(p.name), QString()});
    QTemporaryDir folder;
    const QString plik = folder.filePath(QStringLiteral("lista.csv"));
    std::vector<double> ms;
    for (int r = 0; r < rundy; ++r) {
        QElapsedTimer t;
        t.start();
        CALLGRIND_TOGGLE_COLLECT;
        const QString blad = grids::zapiszCsv(ds, kolumny, QStringLiteral("Księga"), plik);
        CALLGRIND_TOGGLE_COLLECT;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!blad.isEmpty()) {
            std::fprintf(stderr, "%s\n", blad.toUtf8().constData());
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("csv %d rows: %.1f ms\n", wiersze, ms[ms.size() / 2]);
    return 0;
}
