#pragma once

// Small JPK_V7M (2) files written by the tests: the header, the subject and
// the register's rows and control sums, valid against the schema; and the
// memory of the process and what it read, for the tests of large files.

#include <pamiec_procesu.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <string>

namespace vimo::import::testy {

// The resident memory of this process in kB: now ("VmRSS:"), and at its
// peak since the peak was last reset to now ("VmHWM:").
inline long pamiecKb(const char *co)
{
    return vimo::testing::pamiecProcesuKb(co);
}

inline bool zerujSzczyt()
{
    return vimo::testing::zerujSzczytPamieci();
}

// The bytes this process has read from files so far ("rchar"): how much of
// a file a reader took in, whatever the machine's speed.
inline long long przeczytaneBajty()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("rchar:"))
            return l.mid(6).trimmed().toLongLong();
    return -1;
}

// The UTF-8 text `t` as a file in another encoding holds it: UTF-16 in
// either byte order, its byte order mark first with `bom`, or windows-1250
// (ASCII and the Polish letters only).
enum class Kodowanie { Utf16LE, Utf16BE, Cp1250 };

inline std::string zakoduj(const std::string &t, Kodowanie k, bool bom = false)
{
    QString s = QString::fromStdString(t);
    std::string w;
    if (k == Kodowanie::Cp1250) {
        const QString litery = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        static const unsigned char kody[] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF,
                                             0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
        for (const QChar c : s)
            w += c.unicode() < 0x80 ? char(c.unicode()) : char(kody[litery.indexOf(c)]);
        return w;
    }
    if (bom)
        s.prepend(QChar(0xFEFF));
    w.reserve(size_t(s.size()) * 2);
    for (const QChar c : s) {
        const char a = char(c.unicode() & 0xFF), b = char(c.unicode() >> 8);
        w += k == Kodowanie::Utf16LE ? a : b;
        w += k == Kodowanie::Utf16LE ? b : a;
    }
    return w;
}

// A JPK_V7M (2) header, the subject and a register of `wiersze`, on one
// line, behind a comment and an XML declaration.
inline std::string v7m2(const std::string &wiersze, const std::string &ns = "http://crd.gov.pl/wzor/2021/12/27/11148/",
                 int mc = 3)
{
    std::string m = (mc < 10 ? "0" : "") + std::to_string(mc);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + std::string(2000, 'x') +
           " -->\n<!--\n\n\n\n\n\n\n\n\n\n\n\n-->\n<tns:JPK xmlns:tns=\"" + ns +
           "\" xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/\">"
           "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT"
           "</tns:KodFormularza><tns:WariantFormularza>2</tns:WariantFormularza><tns:DataWytworzeniaJPK>"
           "2022-04-05T10:00:00Z</tns:DataWytworzeniaJPK><tns:NazwaSystemu>T</tns:NazwaSystemu><tns:CelZlozenia "
           "poz=\"P_7\">1</tns:CelZlozenia><tns:KodUrzedu>0271</tns:KodUrzedu><tns:Rok>2022</tns:Rok><tns:Miesiac>" +
           std::to_string(mc) +
           "</tns:Miesiac></tns:Naglowek><tns:Podmiot1 rola=\"Podatnik\"><tns:OsobaNiefizyczna><tns:NIP>5260250274"
           "</tns:NIP><tns:PelnaNazwa>Firma</tns:PelnaNazwa><tns:Email>a@b.pl</tns:Email></tns:OsobaNiefizyczna>"
           "</tns:Podmiot1><tns:Ewidencja>" +
           wiersze + "</tns:Ewidencja></tns:JPK>";
}

inline std::string sprzedaz(int lp, const std::string &dowod, const std::string &data, const std::string &reszta,
                     const std::string &dataSprz = "")
{
    return "<tns:SprzedazWiersz><tns:LpSprzedazy>" + std::to_string(lp) +
           "</tns:LpSprzedazy><tns:NrKontrahenta>5260250274</tns:NrKontrahenta><tns:NazwaKontrahenta>Nabywca"
           "</tns:NazwaKontrahenta><tns:DowodSprzedazy>" +
           dowod + "</tns:DowodSprzedazy><tns:DataWystawienia>" + data + "</tns:DataWystawienia>" +
           (dataSprz.empty() ? "" : "<tns:DataSprzedazy>" + dataSprz + "</tns:DataSprzedazy>") + reszta +
           "</tns:SprzedazWiersz>";
}

inline std::string zakup(int lp, const std::string &dowod, const std::string &data, const std::string &reszta)
{
    return "<tns:ZakupWiersz><tns:LpZakupu>" + std::to_string(lp) +
           "</tns:LpZakupu><tns:NrDostawcy>5260250274</tns:NrDostawcy><tns:NazwaDostawcy>Dostawca"
           "</tns:NazwaDostawcy><tns:DowodZakupu>" +
           dowod + "</tns:DowodZakupu><tns:DataZakupu>" + data + "</tns:DataZakupu>" + reszta + "</tns:ZakupWiersz>";
}

inline std::string kontrolaS(int ls, const char *nal)
{
    return "<tns:SprzedazCtrl><tns:LiczbaWierszySprzedazy>" + std::to_string(ls) +
           "</tns:LiczbaWierszySprzedazy><tns:PodatekNalezny>" + nal + "</tns:PodatekNalezny></tns:SprzedazCtrl>";
}

inline std::string kontrola(int ls, const char *nal, int lz, const char *nacz)
{
    return "<tns:SprzedazCtrl><tns:LiczbaWierszySprzedazy>" + std::to_string(ls) +
           "</tns:LiczbaWierszySprzedazy><tns:PodatekNalezny>" + nal +
           "</tns:PodatekNalezny></tns:SprzedazCtrl><tns:ZakupCtrl><tns:LiczbaWierszyZakupow>" + std::to_string(lz) +
           "</tns:LiczbaWierszyZakupow><tns:PodatekNaliczony>" + nacz + "</tns:PodatekNaliczony></tns:ZakupCtrl>";
}

inline std::string kontrolaZ(int lz, const char *nacz)
{
    return "<tns:ZakupCtrl><tns:LiczbaWierszyZakupow>" + std::to_string(lz) +
           "</tns:LiczbaWierszyZakupow><tns:PodatekNaliczony>" + nacz + "</tns:PodatekNaliczony></tns:ZakupCtrl>";
}

} // namespace vimo::import::testy
