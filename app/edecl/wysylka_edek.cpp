/*
 * Prepares a folder for one of two sending programs, builds that program's command line and runs
 * it to its end. What is remembered between calls lies in the folder's files: the request in
 * dokument.ini, which also carries posto's progress, and the marker posto.ini. An existing request
 * is left alone when writing, so a new document needs usunDokumentIni() before
 * zapiszDokumentIni(). The gateway functions read posto's settings to tell the user where a
 * document would go, and refuse an address before anything is started.
 */
#include "wysylka_edek.h"

#include <inifile.h>
#include <inivalues.h>
#include <zapis_pliku_qt.h>
#include <serviceaddress.h>

#include <instalacja.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace vimo::edecl {

namespace {

const char kSekcjaPosto[] = "VIMO_JPK";

QString plikDokumentu(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("dokument.ini"));
}

// Every line, the last included, ends in CR LF. The text is stored as Latin-1, so it must not hold
// characters outside that set. zapiszPlik() reports through a text, and an empty one counts as
// success.
bool zapiszLinie(const QString &plik, const QStringList &linie)
{
    const QByteArray tekst = (linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    return pliki::zapiszPlik(plik, tekst).isEmpty();
}

// Written with empty values into both sections of the older sender's request, so a new request
// carries no answer from an earlier one.
const char *const kKluczeEdek[] = {
    "OdpowiedzWyslanySerwer", "OdpowiedzWyslanyHTTPStatus", "OdpowiedzWyslany",       "OdpowiedzWyslanyData",
    "OdpowiedzWyslanyCzas",   "OdpowiedzWyslanyRefID",      "OdpowiedzWyslanyStatusKod", "OdpowiedzWyslanyStatusOpis",
    "OdpowiedzUPOSerwer",     "OdpowiedzUPOHTTPStatus",     "OdpowiedzUPO",           "OdpowiedzUPOData",
    "OdpowiedzUPOCzas",       "OdpowiedzUPOStatusKod",      "OdpowiedzUPOStatusOpis",
};

} // namespace

// Packs four numbers into one by decimal position. Firm 12, year 2024, period 3 and cel 1 give
// 120000000 + 2024000 + 30 + 1 = 122024031. The parts stay apart while the period is below 100 and
// cel below 10. The cel is taken from nr_dekl.
std::optional<int64_t> numerKomunikatu(const Rvat7 &r)
{
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const qint64 firma = r.firma.trimmed().toLongLong(&ok1);
    const qint64 rok = r.rok.trimmed().toLongLong(&ok2);
    const qint64 okres = r.okres.trimmed().toLongLong(&ok3);
    const qint64 cel = r.nr_dekl.trimmed().toLongLong(&ok4);
    if (!ok1 || !ok2 || !ok3 || !ok4)
        return std::nullopt;
    int64_t a = 0, b = 0, c = 0, s = 0;
    // The builtins return true on overflow, so a very large firm number gives no result instead of
    // a wrapped one. Each sum goes through s, and the order of the terms does not affect the
    // value.
    if (__builtin_mul_overflow(int64_t(firma), int64_t(10000000), &a) || __builtin_mul_overflow(int64_t(rok), int64_t(1000), &b)
        || __builtin_mul_overflow(int64_t(okres), int64_t(10), &c) || __builtin_add_overflow(a, b, &s)
        || __builtin_add_overflow(s, c, &s) || __builtin_add_overflow(s, int64_t(cel), &s))
        return std::nullopt;
    return s;
}

bool zapiszDokumentIni(const QString &folder, Nadawca n, bool test, int64_t numer)
{
    const QString plik = plikDokumentu(folder);
    if (QFileInfo::exists(plik))
        return true;
    QStringList l{QStringLiteral("; Dodatkowe informacje dotyczace dokumentu")};
    // posto's request holds neither the number nor the test choice; posto gets the latter as -T or
    // -P on its command line.
    if (n == Nadawca::posto) {
        l << QStringLiteral("[WysloJPKPliki]") << QStringLiteral("PlikXMLNazwa=DEKLARACJA.XML")
          << QStringLiteral("[WysloJPKOpcje]") << QStringLiteral("WRamachKontroli=0") << QStringLiteral("[WysloJPK]")
          << QStringLiteral("[WysloJPKTest]") << QStringLiteral("[OpisZlozonegoPodpisu]")
          << QStringLiteral("[WydrukDrukarka]") << QStringLiteral("[WydrukAcrobat]");
        return zapiszLinie(plik, l);
    }
    // Both sections are written, but only the one matching `test` gets the number. With test set,
    // [eDeklaracjeTest] has MessageID filled and [eDeklaracje] has it empty.
    for (const bool sekcjaTestu : {false, true}) {
        l << (sekcjaTestu ? QStringLiteral("[eDeklaracjeTest]") : QStringLiteral("[eDeklaracje]"))
          << QStringLiteral("PlikXMLNazwa=deklaracja.xml")
          << QStringLiteral("MessageID=") + (sekcjaTestu == test ? QString::number(numer) : QString());
        for (const char *k : kKluczeEdek)
            l << QLatin1String(k) + QLatin1Char('=');
    }
    l << QStringLiteral("[WydrukDrukarka]") << QStringLiteral("[WydrukAcrobat]");
    return zapiszLinie(plik, l);
}

bool zapiszZnacznikPosto(const QString &folder)
{
    // Only the presence of this file is checked, by maZnacznikPosto(); its text is for people who
    // open the folder.
    return zapiszLinie(QDir(folder).filePath(QStringLiteral("posto.ini")), {QStringLiteral("; Plik kontrolny - NIE KASUJ")});
}

bool maZnacznikPosto(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("posto.ini")));
}

int postepWysylki(const QString &folder)
{
    const QString plik = plikDokumentu(folder);
    if (!QFileInfo::exists(plik))
        return 0;
    const IniFile ini(QFile::encodeName(plik).toStdString(), IniEncoding::Ansi);
    // A request just written by zapiszDokumentIni() has no such section, so it reads as 0, the
    // same as a folder without a request.
    return ini.readInteger(kSekcjaPosto, "progress", 0);
}

bool usunDokumentIni(const QString &folder)
{
    // A folder without a request reads as 0 and gives true. False tells the caller that the old
    // request stays and a new document must not take its place.
    if (postepWysylki(folder) >= 3)
        return false;
    QFile::remove(plikDokumentu(folder));
    return true;
}

Polecenie poleceniePosto(const QString &programPosto, const QString &nip, bool biuro, bool test, const QString &folder)
{
    QString cyfry;
    // A NIP typed with separators, such as 123-456-78-90, is passed on as 1234567890.
    for (const QChar c : nip)
        if (c >= u'0' && c <= u'9')
            cyfry += c;
    return {programPosto,
            {cyfry, biuro ? QStringLiteral("02") : QStringLiteral("01"), QStringLiteral("-E"),
             test ? QStringLiteral("-T") : QStringLiteral("-P"), folder},
            {}, {}};
}

namespace {

// The result of the read is ignored on purpose: without the file there are no values, and the
// callers' readString() defaults apply.
IniValues ustawieniaPosto(const QString &katalogProgramu)
{
    // the library's own reading: its last value of a key, its quotes kept
    IniValues ini;
    (void)ini.readFile(QFile::encodeName(QDir(katalogProgramu).filePath(QStringLiteral("posto/fiskwire.dll.ini")))
                           .toStdString());
    return ini;
}

bool poczatek(const QString &adres, const char *t)
{
    return adres.startsWith(QLatin1String(t));
}

} // namespace

// The default covers a missing key only. A key present but empty gives an empty address, which
// hostBramkiPosto() refuses with its own message.
QString adresBramkiPosto(const QString &katalogProgramu, bool test)
{
    // the e-services library's own defaults
    const char *klucz = test ? "BramkaTest" : "BramkaProd";
    const char *domyslny = test ? "https://test-bramka.edeklaracje.gov.pl" : "https://bramka.e-deklaracje.mf.gov.pl";
    return QString::fromStdString(ustawieniaPosto(katalogProgramu).readString("Uslugi", klucz, domyslny));
}

// Checks run from the general to the particular: the HttpLoopback switch, an empty address, the
// scheme, then the full parse. Each failure therefore names the setting that has to be corrected.
Wynik<QString> hostBramkiPosto(const QString &katalogProgramu, bool test)
{
    const QString adres = adresBramkiPosto(katalogProgramu, test);
    const char *klucz = test ? "BramkaTest" : "BramkaProd";
    // Read as the library reads it before it sends: a value it refuses is
    // said in its words, never shown as a host it would not send to. Plain
    // http only to the loopback interface, when the settings allow it
    // (HttpLoopback=1, for a test's stand-in).
    const std::string przelacznik = ustawieniaPosto(katalogProgramu).readString("Uslugi", "HttpLoopback", "");
    const bool loopback = parseFlag(przelacznik).value_or(false);
    // An absent or empty switch means off, but a text that is not a flag is an error, so a
    // mistyped value is not silently taken as off.
    if (!przelacznik.empty() && !parseFlag(przelacznik))
        return Blad{QStringLiteral("Nieprawidłowa wartość „") + QString::fromStdString(przelacznik)
                    + QStringLiteral("” ustawienia [Uslugi] HttpLoopback w posto/fiskwire.dll.ini (dozwolone: 0 lub 1)")};
    if (adres.isEmpty())
        return Blad{QStringLiteral("Brak adresu usługi: ustawienie [Uslugi] ") + QLatin1String(klucz)
                    + QStringLiteral(" w posto/fiskwire.dll.ini jest puste")};
    // Each loopback prefix includes the colon or slash after the host, so a longer name that
    // merely begins with "localhost" does not match. The comparison is case-sensitive.
    if (!poczatek(adres, "https://")
        && !(loopback
             && (poczatek(adres, "http://127.0.0.1:") || poczatek(adres, "http://127.0.0.1/")
                 || poczatek(adres, "http://localhost:") || poczatek(adres, "http://localhost/"))))
        return Blad{QStringLiteral("Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] ") + QLatin1String(klucz)
                    + QStringLiteral(" w posto/fiskwire.dll.ini)")};
    const std::optional<ServiceAddress> a = parseServiceAddress(adres.toStdString());
    if (!a)
        return Blad{QStringLiteral("nieprawidłowy adres „") + adres + QStringLiteral("” (ustawienie [Uslugi] ")
                    + QLatin1String(klucz) + QStringLiteral(" w posto/fiskwire.dll.ini)")};
    const QString host = QString::fromStdString(a->host);
    // The port is shown only when the address gave one: port 8443 yields the host followed by
    // ":8443".
    return a->port > 0 ? host + u':' + QString::number(a->port) : host;
}

Polecenie polecenieEdek(const QString &lokalizacja, bool test, const QString &folder, const QString &katalogProgramu)
{
    QString p = lokalizacja.trimmed();
    // The setting may hold a quoted path. QProcess takes the program name literally, so quotes
    // left in place would become part of the file name. The length test keeps a lone quote from
    // counting as a pair.
    if (p.size() >= 2 && p.startsWith(u'"') && p.endsWith(u'"'))
        p = p.mid(1, p.size() - 2);
    return {p, {test ? QStringLiteral("-T") : QStringLiteral("-P"), folder}, katalogProgramu, {}};
}

QString sciezkaPosto()
{
    return QString::fromStdString(instalacja::programPosto());
}

QString kluczLokalizacjiEdek(int stanowisko)
{
    // Each station has its own key: station 3 reads "lokalizacja_3".
    return QStringLiteral("lokalizacja_") + QString::number(stanowisko);
}

QString domyslnaLokalizacjaEdek()
{
    return QStringLiteral("C:\\Vendaris\\Wyslo do e-Deklaracje\\edek.exe");
}

// Blocks the caller until the program ends, in one of two ways depending on whether a Qt
// application exists. A nonzero exit code is still a result and not a Blad; the caller has to
// judge it.
Wynik<int> uruchomIZaczekaj(const Polecenie &p)
{
    if (!QFileInfo(p.program).isFile())
        return Blad{QStringLiteral("Brak pliku ") + p.program};
    QProcess proc;
    proc.setProgram(p.program);
    proc.setArguments(p.argumenty);
    if (!p.katalog.isEmpty())
        proc.setWorkingDirectory(p.katalog);
    // The program's output goes straight to this process's own streams, so no pipe has to be
    // drained while waiting.
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!QCoreApplication::instance()) {
        // no window to keep painted: a plain wait
        proc.start();
        if (!proc.waitForStarted(-1))
            return Blad{proc.errorString()};
        // waitForFinished() gives false both on the half-second timeout and when the process is no
        // longer running; the state test tells the two apart and ends the loop.
        while (!proc.waitForFinished(500) && proc.state() != QProcess::NotRunning)
            if (p.wTrakcie)
                p.wTrakcie();
    } else {
        // The window keeps working while the sender does: a local loop that
        // ends on the process's own signals, never a poll.
        QEventLoop petla;
        bool nieRuszyl = false;
        // The signals are connected before start(), because a failure can be reported while
        // start() is still running.
        QObject::connect(&proc, &QProcess::finished, &petla, &QEventLoop::quit);
        QObject::connect(&proc, &QProcess::errorOccurred, &petla, [&](QProcess::ProcessError e) {
            // A program that never started emits no finished(), so this error has to end the loop
            // itself. After a crash finished() does come.
            if (e == QProcess::FailedToStart) {
                nieRuszyl = true;
                petla.quit();
            }
        });
        QTimer zegar;
        if (p.wTrakcie) {
            // The callback runs on this thread inside the loop, so a slow one holds up the window
            // as well.
            QObject::connect(&zegar, &QTimer::timeout, &petla, [&] { p.wTrakcie(); });
            zegar.start(500);
        }
        proc.start();
        // quit() has no effect on a loop that is not running yet. If the failure came during
        // start(), entering exec() would wait for a signal that has already passed.
        if (!nieRuszyl && proc.state() != QProcess::NotRunning)
            petla.exec(QEventLoop::AllEvents);
        zegar.stop();
        if (nieRuszyl)
            return Blad{proc.errorString()};
    }
    // After a crash the exit code means nothing, so the error text is returned in its place.
    if (proc.exitStatus() == QProcess::CrashExit)
        return Blad{proc.errorString()};
    return proc.exitCode();
}

void ustawRejestrEdek()
{
#ifdef Q_OS_WIN
    QSettings klucz(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    // Writing into a missing group would create it, so the key is looked for first. A value
    // already there is kept, whatever it is.
    if (!klucz.childGroups().contains(QStringLiteral("VendarisEdek")))
        return;
    klucz.beginGroup(QStringLiteral("VendarisEdek"));
    if (!klucz.contains(QStringLiteral("OknoMDIWidoczne")))
        klucz.setValue(QStringLiteral("OknoMDIWidoczne"), QStringLiteral("1"));
#endif
}

} // namespace vimo::edecl
