#pragma once
// The loopback stand-in of VIES and the register look-up server for one
// test (standin_nip.py), and the program's services pointed at it.
#include "uslugi_nip.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace rejestrytest {

class StandinNip
{
public:
    // konfiguracja: {"vies": {...}, "rejestr": {...}} as the script reads it.
    explicit StandinNip(const QJsonObject &konfiguracja);
    ~StandinNip();
    StandinNip(const StandinNip &) = delete;
    StandinNip &operator=(const StandinNip &) = delete;

    int port() const { return m_port; }
    // The installation's settings that reach this stand-in.
    vimo::uslugi::UstawieniaUslug ustawienia() const;
    // The requests seen ("VIES DE123456789", "REJESTR 5250000009").
    QStringList dziennik() const;
    // Makes the program's screens use this stand-in until destroyed.
    void zainstaluj();

private:
    QTemporaryDir m_katalog;
    QProcess m_proces;
    int m_port = 0;
    bool m_zainstalowany = false;
};

} // namespace rejestrytest
