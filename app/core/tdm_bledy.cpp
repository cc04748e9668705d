// Tdm: the error log of the workstation, the yes/no questions and the
// standard failure reports.

#include "tdm.h"

#include "sciezki.h"
#include "tdm_p.h"
#include "wynik.h"

#include <codepage.h>
#include <zapis_pliku.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <cstdio>
#include <mutex>

namespace vimo {

namespace {

// The heartbeat thread logs too; one lock for the whole process keeps each
// four-line entry in one piece.
std::mutex g_errorLogMutex;

QByteArray errorLogEntry(const QString &skad, const QString &err)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString entry = QStringLiteral("================= Date:")
        + QDate::currentDate().toString(QString::fromLatin1(tdm_p::kPolishShortDate))
        + QStringLiteral(", Time:") + QTime::currentTime().toString(QString::fromLatin1(tdm_p::kPolishLongTime))
        + QStringLiteral(" =================") + crlf
        + skad + QStringLiteral(", ver.") + tdm_p::trimmed(wersja_programu.wersja) + wersja_programu.podwersja + crlf
        + QStringLiteral("Error: [ ") + err + QStringLiteral(" ]") + crlf
        + QString(66, u'=') + crlf;
    // The log has always been a text file of the Windows ANSI code page.
    const std::string bytes = utf8ToCodePage(entry.toStdString(), CodePage::Cp1250);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Used until the program frame installs its dialogs, and by tools without a
// window: every question takes its default answer.
class OknaBezEkranu : public Okna
{
public:
    int pytanie(const QString &tytul_okna, const QString &tekst, bool trzyPrzyciski, int domyslny,
                Ikona) override
    {
        const int answer = (domyslny == 2 || (trzyPrzyciski && domyslny == 3)) ? domyslny : 1;
        std::fprintf(stderr, "%s: %s -> %d\n", qUtf8Printable(tytul_okna), qUtf8Printable(tekst), answer);
        return answer;
    }
    void pokaz_info(QObject *, const QString &tytul, const QString &linia1, const QString &linia2, TColor,
                    TColor) override
    {
        std::fprintf(stderr, "%s: %s %s\n", qUtf8Printable(tytul), qUtf8Printable(linia1),
                     qUtf8Printable(linia2));
    }
    void qq(const QString &tekst) override { std::fprintf(stderr, "%s\n", qUtf8Printable(tekst)); }
};

OknaBezEkranu g_oknaBezEkranu;

Ikona ikonaZLitery(QChar ikona)
{
    switch (ikona.unicode()) {
    case u'!':
        return Ikona::Ostrzezenie;
    case u'I':
        return Ikona::Informacja;
    case u'X':
        return Ikona::Stop;
    default:
        return Ikona::Pytanie;
    }
}

} // namespace

QString Tdm::errorLogPath()
{
    return plikWKataloguProgramu(QStringLiteral("vimo_err_qx") + nr_stacji_tekst + QStringLiteral(".log"));
}

void Tdm::error_log(const QString &skad, const QString &err)
{
    // The log is where every failure path ends, so it cannot report its own
    // failures anywhere: an entry that cannot be written is dropped.
    try {
        const QByteArray entry = errorLogEntry(skad, err);
        const QString path = errorLogPath();
        std::lock_guard<std::mutex> lock(g_errorLogMutex);
        // the log lies in the program folder, the owner's alone
        utworzKatalogProgramu();
        // a link planted under the log's name is never written through
        (void)pliki::dopiszDoLogu(QFile::encodeName(path).toStdString(), std::string_view(entry.constData(), size_t(entry.size())));
    } catch (...) {
        return;
    }
}

bool Tdm::taknie(const QString &tytul_okna, const QString &tekst, int8_t ktory)
{
    return taknie(tytul_okna, tekst, ktory, u'?');
}

bool Tdm::taknie(const QString &tytul_okna, const QString &tekst, int8_t ktory, QChar ikona)
{
    return okna().pytanie(tytul_okna, tekst, false, ktory, ikonaZLitery(ikona)) == 1;
}

int8_t Tdm::taknieesc(const QString &tytul_okna, const QString &tekst, int8_t ktory)
{
    return taknieesc(tytul_okna, tekst, ktory, u'?');
}

int8_t Tdm::taknieesc(const QString &tytul_okna, const QString &tekst, int8_t ktory, QChar ikona)
{
    const int r = okna().pytanie(tytul_okna, tekst, true, ktory, ikonaZLitery(ikona));
    return int8_t(r == 1 || r == 2 ? r : 3);
}

QString Tdm::bladRunTekst(int r)
{
    switch (r) {
    case 0: return QStringLiteral("NO MEMORY OR RESOURCES");
    case 2: return QStringLiteral("FILE_NOT_FOUND");
    case 3: return QStringLiteral("PATH_NOT_FOUND");
    case 5: return QStringLiteral("ACCESS DENIED");
    case 8: return QStringLiteral("OUT OF MEMORY");
    case 11: return QStringLiteral("BAD FORMAT");
    case 26: return QStringLiteral("ERROR SHARING");
    case 27: return QStringLiteral("ASSOC. INCOMPLETE");
    case 28: return QStringLiteral("DDE TIMEOUT");
    case 29: return QStringLiteral("DDE FAIL");
    case 30: return QStringLiteral("DDE BUSY");
    case 31: return QStringLiteral("NO ASSOC.");
    case 32: return QStringLiteral("DLL NOT FOUND");
    default: return QString();
    }
}

void Tdm::blad_run(int r)
{
    const QString tekst = bladRunTekst(r);
    if (tekst.isEmpty())
        return;
    pokaz_info_log(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                   wNawiasach(tekst), clRed, clBlack,
                   QStringLiteral("Proc.blad_run"));
}

void Tdm::info_brak_firmy(QObject *Sender)
{
    pokaz_info(Sender, QStringLiteral("UWAGA"), QStringLiteral("Brak aktywnej firmy"),
               QStringLiteral("Użyj przycisku <Firma>"), clYellow, clBlack);
}

void Tdm::qq(const QString &tekst)
{
    // As pokaz_info below.
    if (m_uszkodzenieCzeka || milczy_po_uszkodzeniu_glownej()) {
        error_log(QStringLiteral("baza_uszkodzona"), tekst);
        return;
    }
    okna().qq(tekst);
}

void Tdm::pokaz_info(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                     TColor kolorPanelu, TColor kolorTytulu)
{
    // The failed call's own word of a firm found damaged would come before
    // the one that says the firm is closed and what to do, and its box would
    // run the close while that call is still inside: it is only logged.
    // So is every word after the main database was found damaged but the
    // one that says so: the program ends.
    if (m_uszkodzenieCzeka || milczy_po_uszkodzeniu_glownej()) {
        error_log(QStringLiteral("baza_uszkodzona"), tytul + u' ' + linia1 + u' ' + linia2);
        return;
    }
    okna().pokaz_info(owner, tytul, linia1, linia2, kolorPanelu, kolorTytulu);
}

void Tdm::pokaz_info_log(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                         TColor kolorPanelu, TColor kolorTytulu, const QString &skad)
{
    pokaz_info(owner, tytul, linia1, linia2, kolorPanelu, kolorTytulu);
    error_log(skad, linia1 + u' ' + linia2);
}

void Tdm::ustawOkna(Okna *okna)
{
    m_okna = okna;
}

Okna &Tdm::okna()
{
    return m_okna ? *m_okna : g_oknaBezEkranu;
}

} // namespace vimo
