#include "sygnaly.h"

#include "tdm.h"

#include <vimo/db/connection.h>
#include <vimo/db/services.h>

#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vimo {

namespace {

int rura[2] = {-1, -1};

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

} // namespace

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
    while (::read(rura[0], bufor, sizeof bufor) > 0) {
    }
    if (m_konczy)
        return;
    m_konczy = true;
    if (m_zakoncz)
        m_zakoncz();
}

void zakoncz_po_sygnale(Tdm &dm)
{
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
