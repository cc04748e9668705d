#pragma once

// The update check of the user command: the maker's version file and change
// history, and the download of an installer, which is started only after its
// detached signature checks out against the maker's public key.

#include "siec.h"

#include <watek.h>

#include <QString>
#include <QStringList>

#include <algorithm>

namespace vimo::uslugi {

struct UstawieniaAktualizacji
{
    QString adres;             // the update folder's base address (a setting)
    QString kluczPubliczny;    // PEM file of the maker's signing key (a setting)
    UstawieniaSieci siec;
};

struct WynikSprawdzenia
{
    enum Stan { BladOdczytu, BrakInformacji, Aktualna, Nowa, Blad };
    Stan stan = Blad;
    QString nowa_wersja;
    QStringList co_nowego;     // the help lines of the questions
    QString blad;              // BladOdczytu and Blad: the error text
};

struct WynikPobrania
{
    bool ok = false;
    bool odrzucony = false;    // downloaded but failed the verification (and deleted)
    QString plik;              // the local installer when ok
    QString blad;
};

// The heartbeat's look at the update folder: the first line of the version
// file, read with a client of its own on the heartbeat's thread. The
// settings are copied when it is made, so the thread reads no shared state.
class AktualizacjeSerwera : public SprawdzanieAktualizacji
{
public:
    // A look that gets no answer soon is given up: the thread's stop at the
    // program's end waits for it.
    explicit AktualizacjeSerwera(UstawieniaAktualizacji u) : m_u(std::move(u))
    {
        m_u.siec.limitSekund = std::min(m_u.siec.limitSekund, 5);
    }
    std::optional<QString> wersjaNaSerwerze() override;

private:
    UstawieniaAktualizacji m_u;
};

// zainstalowana: version and sub-version as the program carries them.
WynikSprawdzenia sprawdz_aktualizacje(const UstawieniaAktualizacji &u, const QString &zainstalowana);

// The change lines newer than the installed version, with the heading when
// there is more than one line.
QStringList co_nowego(const QStringList &linie, const QString &zainstalowana);

QString instalator_na_serwerze(const QString &nowa_wersja);
QString instalator_lokalny(const QString &nowa_wersja);

// Downloads the installer and its signature (the installer's name + ".sig")
// into the program folder. A file that fails the verification is deleted.
WynikPobrania pobierz_instalator(const UstawieniaAktualizacji &u, const QString &nowa_wersja, const QString &katalog);

// A detached SHA-256 signature (RSA PKCS#1 v1.5 or ECDSA) of the file by the
// key in the PEM file `kluczPubliczny`.
bool sprawdz_podpis(const QString &plik, const QByteArray &podpis, const QString &kluczPubliczny, QString *blad = nullptr);

// Starts a verified installer on its own with "/DIR=" + the program folder.
bool uruchom_instalator(const QString &plik, const QString &katalog);

} // namespace vimo::uslugi
