// posto's check of a receipt (posto::ocenUpo) against the one reading of the
// same bytes into Qt's tree with the fields looked up in it, which is what the
// check cost while it read the receipt once, that way. The receipt is the
// production shape: an enveloping ds:Signature of about MB megabytes (its
// references and value) holding Potwierdzenie in its ds:Object.
//
//   bench_upo <MB> <rounds> ocen|drzewo
//
// Prints the milliseconds of each round's median; bench/upo_pary.sh runs the
// two sides in turn and, with VIMO_INSTRUKCJE=1, counts each side's
// instructions under callgrind around the calls alone.

#include "class_jpk.h"

#include <QByteArray>
#include <QDomDocument>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

QByteArray pokwitowanie(int megabajty)
{
    QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Signature\"><ds:SignedInfo>";
    const QByteArray skrot(44, 'Q');
    for (int i = 0; t.size() < qsizetype(megabajty) * 1024 * 1024 * 9 / 10; ++i)
        t += "<ds:Reference URI=\"#r" + QByteArray::number(i)
            + "\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>" + skrot
            + "</ds:DigestValue></ds:Reference>\n";
    t += "</ds:SignedInfo><ds:SignatureValue>" + QByteArray(megabajty * 1024 * 1024 / 10, 'A')
        + "</ds:SignatureValue><ds:Object><Potwierdzenie>"
          "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
          "<NumerReferencyjny>REF-0001</NumerReferencyjny><SkrotDokumentu>QUJD</SkrotDokumentu>"
          "<SkrotZlozonejStruktury>REVG</SkrotZlozonejStruktury>"
          "<NazwaStrukturyLogicznej>JPK_V7M(2)_v1-0E.xsd</NazwaStrukturyLogicznej>"
          "<DataWplyniecia>2024-06-20T10:15:07+02:00</DataWplyniecia>"
          "<StempelCzasu>AAAA</StempelCzasu><NIP1>5260250274</NIP1><KodUrzedu>1471</KodUrzedu>"
          "<KodFormularza>JPK_V7M</KodFormularza><Przyjeto>true</Przyjeto>"
          "</Potwierdzenie></ds:Object></ds:Signature>";
    return t;
}

// The tree's side: the document read whole, the fields found as children of
// Potwierdzenie.
int drzewo(const QByteArray &upo)
{
    QDomDocument doc;
    if (!doc.setContent(upo, true))
        return -1;
    const QDomElement obiekt = doc.documentElement().firstChildElement().nextSiblingElement().nextSiblingElement();
    const QDomElement p = obiekt.firstChildElement();
    int n = 0;
    for (const char *pole : {"NumerReferencyjny", "SkrotDokumentu", "DataWplyniecia", "NazwaStrukturyLogicznej",
                             "NIP1", "KodFormularza", "KodUrzedu", "Przyjeto"})
        n += p.firstChildElement(QString::fromLatin1(pole)).text().size();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "ocen") != 0 && std::strcmp(argv[3], "drzewo") != 0)) {
        std::fprintf(stderr, "bench_upo <MB> <rounds> ocen|drzewo\n");
        return 2;
    }
    const int mb = std::max(1, std::atoi(argv[1]));
    const int rundy = std::max(1, std::atoi(argv[2]));
    const bool ocen = std::strcmp(argv[3], "ocen") == 0;
    const QByteArray upo = pokwitowanie(mb);
    const posto::Zlozenie z{"REF-0001", "526-025-02-74", {"JPK_V7M (2)", "JPK_V7M", "JPK_VAT"}, false,
                            "JPK_V7M (2)", "http://crd.gov.pl/wzor/2021/12/27/11148/", QDate(2024, 6, 20), false,
                            QDate(2024, 6, 22)};
    std::vector<double> ms;
    for (int i = 0; i < rundy; ++i) {
        QElapsedTimer t;
        t.start();
        CALLGRIND_TOGGLE_COLLECT;
        bool dobre = false;
        if (ocen)
            dobre = posto::ocenUpo(upo, z).braki.isEmpty();
        else
            dobre = drzewo(upo) > 0;
        CALLGRIND_TOGGLE_COLLECT;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!dobre) {
            std::fprintf(stderr, "the receipt was not read as proof\n");
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s %d MB (%lld bytes): %.1f ms\n", argv[3], mb, static_cast<long long>(upo.size()),
                ms[ms.size() / 2]);
    return 0;
}
