#pragma once

// Look-ups of a contractor's tax number: EU numbers in VIES, Polish ones in
// the company-register look-up server. The screens ask through UslugiNip so
// that a test can point them at its own loopback servers; what they show
// of an answer is decided here, without widgets.

#include <rejestr_firm.h>
#include <ustawienia_uslug.h>
#include <vies.h>

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QObject;
class QWidget;

namespace vimo::registers {

class UslugiNip
{
public:
    virtual ~UslugiNip() = default;
    // Neither throws: a failure is ok = false with its reason.
    virtual uslugi::TVatEuStatus vies(const QString &kraj, const QString &numer) = 0;
    virtual uslugi::TBIR1RegonNip rejestr(const QString &cyfry) = 0;
};

// Over the network with the installation's settings.
class UslugiNipSieciowe : public UslugiNip
{
public:
    // `wzor` carries the caller's identification and version; its nip is
    // replaced by the number asked about.
    UslugiNipSieciowe(uslugi::UstawieniaUslug ustawienia, uslugi::ZapytanieRejestru wzor);
    uslugi::TVatEuStatus vies(const QString &kraj, const QString &numer) override;
    uslugi::TBIR1RegonNip rejestr(const QString &cyfry) override;

private:
    uslugi::UstawieniaUslug m_ustawienia;
    uslugi::ZapytanieRejestru m_wzor;
};

// What the program sends about itself with every register look-up: the
// office's NIP and name in the office edition, else the open firm's (the
// setting gus_identyfikator in place of the name when the installation has
// one); the version and sub-version.
uslugi::ZapytanieRejestru wzorZapytaniaRejestru();

// The services the screens use: by default the network with the settings
// of the configuration store; a test may install its own.
using FabrykaUslugNip = std::function<std::unique_ptr<UslugiNip>()>;
FabrykaUslugNip &fabrykaUslugNip();
std::unique_ptr<UslugiNip> uslugiNip();

// ---- what the answers mean ----

// A register answer that gave a firm (ok, its NIP not beginning "?").
bool jestFirma(const uslugi::TBIR1RegonNip &r);
// The end of activity counts when it lies in 2001 or later.
bool zakonczylDzialalnosc(const uslugi::TBIR1RegonNip &r);
// The address line of a register answer.
QString adresZRejestru(const uslugi::TBIR1RegonNip &r);
// A VIES address on one line.
QString adresZVies(const QString &adres);
// The logo proposed from a name: its first 20 characters trimmed; when the
// name goes on past 20 without a space there, shortened (while at least 4
// remain) until it ends before a space.
QString proponowanyLogo(const QString &nazwa);

// The warnings after a register look-up (title "UWAGA"): the VAT status
// when it is not active, the activity's end date; each a pair of lines.
std::vector<std::pair<QString, QString>> ostrzezeniaRejestru(const uslugi::TBIR1RegonNip &r);

// The contractor fields a register answer fills: name and address (each at
// most 50 characters), NIP, REGON, phone and e-mail; `...Obciet...` tells
// which of name and address had to be cut. Nothing for an answer that gave
// no firm.
struct KontrahentZRejestru
{
    QString nazwa;
    QString adres;
    QString nip;
    QString regon;
    QString tel;
    QString email;
    bool nazwaObcieta = false;
    bool adresObciety = false;
};
KontrahentZRejestru kontrahent_z_rejestru(const uslugi::TBIR1RegonNip &r);

// ---- the data module's look-ups that show their own answers ----

// VIES: "Tak, numer VAT aktywny" / "Nieważny numer VAT dla transakcji" /
// "Nie udało się sprawdzić" in a box; the label shows while asking.
void dane_vies(QWidget *owner, const QString &kraj, const QString &numer, QLabel *czekaj);
// The register: checks the number (empty, the lenient NIP check, an EU
// country's prefix), asks and shows "Pobrane informacje"; the answer, empty
// when nothing was asked.
uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj);
// F6 of the lists and the chooser: an EU number to VIES, any other to the
// register.
void sprawdz_nip(QWidget *owner, const QString &nip, QLabel *czekaj);

} // namespace vimo::registers
