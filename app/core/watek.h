#pragma once

#include "tdm_types.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace vimo {

class Tdm;

// The maker's update folder as the heartbeat sees it. The program hands in
// the services' client; without one nothing is ever found.
class SprawdzanieAktualizacji
{
public:
    virtual ~SprawdzanieAktualizacji() = default;
    // The first line of the version file; nullopt when it could not be read.
    virtual std::optional<QString> wersjaNaSerwerze() = 0;
};

class BrakAktualizacji : public SprawdzanieAktualizacji
{
public:
    std::optional<QString> wersjaNaSerwerze() override { return std::nullopt; }
};

// The heartbeat: every lock_interval it writes this workstation's and the
// open firm's alive time into the main database, on a connection of its
// own opened and closed each pass.
//
// What it reads of the GUI thread's state (the database login, station,
// operator, open firm, program version) it copies at the start of each pass
// while holding the pass lock; the GUI thread changes those only while the
// thread is paused (Tdm::wstrzymaj_watek), so no pass sees half a change.
class Mthread : public QThread
{
    Q_OBJECT
public:
    explicit Mthread(Tdm &dm, std::unique_ptr<SprawdzanieAktualizacji> aktualizacje = nullptr);
    ~Mthread() override;

    // Tests shorten the wait between passes; by default it is
    // dm.lock_interval seconds.
    void ustawOkres(std::chrono::milliseconds okres) { m_okresMs = int(okres.count()); }

    // Held between passes only: a pause never cuts a pass short.
    void wstrzymaj();
    void wznow();

    std::atomic<bool> dziala{false};
    std::atomic<int> ilosc_bledow{0};
    std::atomic<int64_t> ilosc_runow{0};
    std::atomic<int> aktual_do_spr{0};
    // Set once when the update folder offers a newer version.
    std::atomic<bool> nowa_wersja_dostepna{false};
    // The last failure text; read it only while the thread is paused or ended.
    QString opis_bledu;

    // One pass; public so that a test can drive passes without the thread.
    void krok_watku();
    void sprawdz_aktual();
    // The pass of the end (lock_time 2 clears the alive time), run by the
    // caller once the thread has ended; no update check.
    void ostatni_przebieg();

protected:
    void run() override;

private:
    struct Migawka
    {
        rdanebazy dane;
        int nrStacji = 0;
        QString login;
        QString nazwa;
        int firmaId = 0;
        int8_t lockTime = 0;
        QString wersja;
    };
    Migawka migawka() const;
    bool czasNaAktualizacje(int64_t przebieg) const;
    void zapisz(const Migawka &m);

    Tdm &m_dm;
    std::unique_ptr<SprawdzanieAktualizacji> m_aktualizacje;
    QMutex m_przebieg;
    std::atomic<int> m_okresMs{0};
    // Set by the thread's loop when it made this pass's update check itself.
    bool m_sprawdzonoPrzed = false;
};

} // namespace vimo
