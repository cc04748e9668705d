#include "sygnaly.h"

#include "tdm.h"
#include "tdm_p.h"

#include <codepage.h>
#include <zapis_pliku.h>
#include <vimo/db/connection.h>
#include <vimo/db/services.h>

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace vimo {

namespace {

int rura[2] = {-1, -1};
// The last of the signals that ask for the orderly end.
int g_sygnalKonca = 0;

extern "C" void naSygnal(int sig)
{
    const char c = static_cast<char>(sig);
    if (rura[1] >= 0)
        (void)!::write(rura[1], &c, 1);
}

void zainstaluj()
{
    struct sigaction sa = {};
    sa.sa_handler = naSygnal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool nasz(int sig)
{
    struct sigaction teraz = {};
    sigaction(sig, nullptr, &teraz);
    return !(teraz.sa_flags & SA_SIGINFO) && teraz.sa_handler == naSygnal;
}

// What the handler of a fatal signal writes, prepared beforehand: in the
// handler only calls safe within a signal remain (open, write, time).
struct DziennikKonca
{
    char sciezka[4096] = {};
    char wersja[64] = {};
    long przesuniecie = 0; // of the local time from UTC, in seconds
};

// Two copies, so that the one the handler may be reading is never the one being written.
DziennikKonca g_dzienniki[2];
std::atomic<int> g_dziennik{-1};
// The message's words in the log's code page.
char g_zakonczony[64] = {};
char g_stos[32] = {};
char g_altStos[64 * 1024];

constexpr int kSygnalyBledu[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char *nazwaSygnalu(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "?";
    }
}

void kopiuj(char *cel, size_t rozmiar, const std::string &zrodlo)
{
    const size_t n = std::min(rozmiar - 1, zrodlo.size());
    std::memcpy(cel, zrodlo.data(), n);
    cel[n] = 0;
}

std::string wStronieKodowej(const QString &t)
{
    return utf8ToCodePage(t.toStdString(), CodePage::Cp1250);
}

// A small writer into a buffer on the stack: no allocation in the handler.
struct Wiersz
{
    char b[512];
    size_t n = 0;
    void tekst(const char *t)
    {
        while (*t && n < sizeof b)
            b[n++] = *t++;
    }
    void liczba(long v, int cyfr = 1)
    {
        char c[24];
        int k = 0;
        const bool minus = v < 0;
        unsigned long u = minus ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            c[k++] = char('0' + u % 10);
            u /= 10;
        } while (u && k < 23);
        while (k < cyfr && k < 23)
            c[k++] = '0';
        if (minus && n < sizeof b)
            b[n++] = '-';
        while (k && n < sizeof b)
            b[n++] = c[--k];
    }
    void na(int fd) const { (void)!::write(fd, b, n); }
};

// The date and time of the log's entry (its first line's format), from the
// seconds since the epoch shifted to the local time.
void dataICzas(Wiersz &w, long przesuniecie)
{
    const long t = static_cast<long>(::time(nullptr)) + przesuniecie;
    long dni = t / 86400;
    long s = t % 86400;
    if (s < 0) {
        s += 86400;
        --dni;
    }
    // days to a civil date (the proleptic Gregorian calendar)
    dni += 719468;
    const long era = (dni >= 0 ? dni : dni - 146096) / 146097;
    const long doe = dni - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long rok = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long dzien = doy - (153 * mp + 2) / 5 + 1;
    const long mc = mp < 10 ? mp + 3 : mp - 9;
    if (mc <= 2)
        ++rok;
    w.tekst("================= Date:");
    w.liczba(dzien, 2);
    w.tekst(".");
    w.liczba(mc, 2);
    w.tekst(".");
    w.liczba(rok, 4);
    w.tekst(", Time:");
    w.liczba(s / 3600, 2);
    w.tekst(":");
    w.liczba(s / 60 % 60, 2);
    w.tekst(":");
    w.liczba(s % 60, 2);
    w.tekst(" =================\r\n");
}

extern "C" void naSygnalBledu(int sig, siginfo_t *, void *)
{
    const int zapisane = errno;
    const int i = g_dziennik.load();
    int fd = -1;
    if (i >= 0)
        fd = pliki::otworzDoDopisania(g_dzienniki[i].sciezka);
    Wiersz w;
    dataICzas(w, i >= 0 ? g_dzienniki[i].przesuniecie : 0);
    w.tekst("Main/Koniec#");
    w.tekst(nazwaSygnalu(sig));
    w.tekst(", ver.");
    if (i >= 0)
        w.tekst(g_dzienniki[i].wersja);
    w.tekst("\r\nError: [ ");
    w.tekst(g_zakonczony);
    w.liczba(sig);
    w.tekst(" (");
    w.tekst(nazwaSygnalu(sig));
    w.tekst("); ");
    w.tekst(g_stos);
    w.tekst("\r\n");
    void *ramki[64];
    const int n = ::backtrace(ramki, 64);
    for (const int cel : {fd, int(STDERR_FILENO)}) {
        if (cel < 0)
            continue;
        w.na(cel);
        ::backtrace_symbols_fd(ramki, n, cel);
        (void)!::write(cel, " ]\r\n", 4);
        static const char linia[] = "==================================================================\r\n";
        (void)!::write(cel, linia, sizeof linia - 1);
    }
    if (fd >= 0)
        ::close(fd);
    errno = zapisane;
    // The handler was reset on entry: the signal again ends the process as
    // it would have (a core, the status its parent sees).
    ::raise(sig);
}

std::terminate_handler g_poprzedniTerminate = nullptr;
QtMessageHandler g_poprzedniKomunikat = nullptr;

void naTerminate()
{
    QString tekst = QStringLiteral("nieznany wyjątek");
    if (const std::exception_ptr w = std::current_exception()) {
        try {
            std::rethrow_exception(w);
        } catch (const std::exception &e) {
            tekst = QString::fromUtf8(e.what());
        } catch (...) {
        }
    }
    Tdm::error_log(QStringLiteral("Main/Koniec#terminate"),
                   QStringLiteral("Program zakończony wyjątkiem, którego nic nie przechwyciło: ") + tekst);
    // abort() follows, and with it the stack of calls
    if (g_poprzedniTerminate)
        g_poprzedniTerminate();
    std::abort();
}

void naKomunikatQt(QtMsgType typ, const QMessageLogContext &kontekst, const QString &tekst)
{
    if (typ == QtFatalMsg)
        Tdm::error_log(QStringLiteral("Main/Koniec#Qt"), QStringLiteral("Błąd krytyczny Qt: ") + tekst);
    if (g_poprzedniKomunikat)
        g_poprzedniKomunikat(typ, kontekst, tekst);
}

} // namespace

void odswiez_dziennik_konca()
{
    const int i = g_dziennik.load() == 0 ? 1 : 0;
    DziennikKonca &d = g_dzienniki[i];
    kopiuj(d.sciezka, sizeof d.sciezka, QFile::encodeName(Tdm::errorLogPath()).toStdString());
    kopiuj(d.wersja, sizeof d.wersja,
           wStronieKodowej(tdm_p::trimmed(wersja_programu.wersja) + wersja_programu.podwersja));
    const std::time_t teraz = std::time(nullptr);
    std::tm lokalny = {};
    if (::localtime_r(&teraz, &lokalny))
        d.przesuniecie = lokalny.tm_gmtoff;
    g_dziennik.store(i);
}

void zapisuj_koniec_w_dzienniku()
{
    kopiuj(g_zakonczony, sizeof g_zakonczony, wStronieKodowej(QStringLiteral("Program zakończony sygnałem ")));
    kopiuj(g_stos, sizeof g_stos, wStronieKodowej(QStringLiteral("stos wywołań:")));
    odswiez_dziennik_konca();
    // The first backtrace loads the unwinder, which the handler cannot do.
    void *ramka[1];
    (void)::backtrace(ramka, 1);
    // A stack of its own: an overflow of the main thread's leaves no room for the handler.
    stack_t stos = {};
    stos.ss_sp = g_altStos;
    stos.ss_size = sizeof g_altStos;
    ::sigaltstack(&stos, nullptr);
    struct sigaction sa = {};
    sa.sa_sigaction = naSygnalBledu;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    for (const int sig : kSygnalyBledu)
        sigaction(sig, &sa, nullptr);
    g_poprzedniTerminate = std::set_terminate(naTerminate);
    g_poprzedniKomunikat = qInstallMessageHandler(naKomunikatQt);
}

int zapisz_kod_konca(int kod)
{
    if (kod != 0)
        Tdm::error_log(QStringLiteral("Main/Koniec"), QStringLiteral("Program zakończony z kodem ") + QString::number(kod));
    return kod;
}

ZakonczenieNaSygnal::ZakonczenieNaSygnal(std::function<void()> zakoncz, QObject *parent)
    : QObject(parent), m_zakoncz(std::move(zakoncz))
{
    if (rura[0] < 0 && ::pipe2(rura, O_CLOEXEC | O_NONBLOCK) != 0)
        rura[0] = rura[1] = -1;
    if (rura[0] < 0)
        return;
    m_notifier = new QSocketNotifier(rura[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ZakonczenieNaSygnal::odbierz);
    zainstaluj();
    m_straz = new QTimer(this);
    m_straz->setInterval(250);
    connect(m_straz, &QTimer::timeout, this, [] {
        if (!nasz(SIGTERM) || !nasz(SIGINT))
            zainstaluj();
    });
    m_straz->start();
}

ZakonczenieNaSygnal::~ZakonczenieNaSygnal()
{
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

bool ZakonczenieNaSygnal::przejete()
{
    return nasz(SIGTERM) && nasz(SIGINT);
}

void ZakonczenieNaSygnal::odzyskaj()
{
    if (m_notifier && (!nasz(SIGTERM) || !nasz(SIGINT)))
        zainstaluj();
}

void ZakonczenieNaSygnal::odbierz()
{
    char bufor[16];
    ssize_t n = 0;
    while ((n = ::read(rura[0], bufor, sizeof bufor)) > 0)
        g_sygnalKonca = static_cast<unsigned char>(bufor[n - 1]);
    if (m_konczy)
        return;
    m_konczy = true;
    if (m_zakoncz)
        m_zakoncz();
}

void zakoncz_po_sygnale(Tdm &dm)
{
    // An end in order too, but not one the bookkeeper chose: it is said where the others are.
    if (g_sygnalKonca > 0)
        Tdm::error_log(QStringLiteral("Main/Koniec#") + QLatin1String(nazwaSygnalu(g_sygnalKonca)),
                       QStringLiteral("Program zakończony sygnałem %1 (%2)")
                           .arg(g_sygnalKonca)
                           .arg(QLatin1String(nazwaSygnalu(g_sygnalKonca))));
    dm.wyrejestruj_hosta();
    auto zamknij = [](db::Connection *c) {
        try {
            if (c)
                c->close();
        } catch (const std::exception &) {
            // Ending anyway: the engine rolls back what is left.
        }
    };
    zamknij(dm.FBCONNf);
    zamknij(dm.FB_conn_4IU.get());
    zamknij(dm.FBCONNm);
    db::shutdownEngine(3000);
    ::_exit(0);
}

} // namespace vimo
