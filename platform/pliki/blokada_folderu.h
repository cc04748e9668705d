#pragma once

// The lock a sending program holds on its working folder while it works
// it: a record lock on the folder's `.posto.lock`, taken without waiting
// and held for the life of the process (the kernel drops it when the
// process ends, however it ends). The program that started it may die and
// start again: it learns from the lock that its posto still works the
// folder, and starts no second one.

#include <string>

namespace vimo::pliki {

class BlokadaFolderu
{
public:
    // Takes the lock of `folder`; `trzyma()` false when another process
    // holds it (`zajety()`, `wlasciciel()` says which), or when the lock
    // could not be taken at all: the lock file could not be opened (it is
    // never a link) or its file system takes no record locks (a share
    // without a lock service, ENOLCK). `blad()` is that errno, 0 otherwise.
    explicit BlokadaFolderu(const std::string &folder);
    ~BlokadaFolderu();
    BlokadaFolderu(const BlokadaFolderu &) = delete;
    BlokadaFolderu &operator=(const BlokadaFolderu &) = delete;

    bool trzyma() const { return m_fd >= 0; }
    // Only another process's lock: nothing else proves a second posto.
    bool zajety() const { return m_zajety; }
    int blad() const { return m_blad; }
    // The process that holds the lock instead, 0 when none is known.
    long wlasciciel() const { return m_wlasciciel; }

private:
    int m_fd = -1;
    long m_wlasciciel = 0;
    bool m_zajety = false;
    int m_blad = 0;
};

// The process that holds `folder`'s lock now, 0 when none (the lock is only
// looked at, never taken).
long trzymajacyFolder(const std::string &folder);

} // namespace vimo::pliki
