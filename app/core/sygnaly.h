#pragma once

// SIGTERM and SIGINT (log-out, system shutdown, kill) end the program in
// order, as Alt+X does. The embedded engine installs handlers of its own for
// both when it loads, which leave the process running; the handlers are
// therefore taken back whenever the engine has replaced them.

#include <QObject>

#include <functional>

class QSocketNotifier;
class QTimer;

namespace vimo {

class Tdm;

class ZakonczenieNaSygnal : public QObject
{
public:
    // `zakoncz` runs once, on the GUI thread, when a signal arrived.
    explicit ZakonczenieNaSygnal(std::function<void()> zakoncz, QObject *parent = nullptr);
    ~ZakonczenieNaSygnal() override;

    // Whether the handlers of this object are the ones installed now.
    static bool przejete();
    // Takes the handlers back at once, where the engine has just replaced
    // them (after the first database is opened): a signal in the quarter
    // second before the check's next round would otherwise reach the
    // engine's handler, which shuts the connections before the end.
    void odzyskaj();

private:
    void odbierz();
    std::function<void()> m_zakoncz;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_straz = nullptr;
    bool m_konczy = false;
};

// Every end the bookkeeper did not ask for leaves its reason in the
// station's error log: a fault or an abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) with the stack of calls of the thread it struck, an exception no
// one caught, Qt's fatal message. Installed once, at the start of the
// program; the signal handler writes only what it prepared before.
void zapisuj_koniec_w_dzienniku();
// The log's path again, once the station's number is known (it names the file).
void odswiez_dziennik_konca();
// An exit code other than 0 logged; the code itself returned.
int zapisz_kod_konca(int kod);

// The orderly end after a signal: the signal said in the error log, the
// workstation unregistered, the databases closed, the engine shut down,
// then the process exits.
[[noreturn]] void zakoncz_po_sygnale(Tdm &dm);

} // namespace vimo
