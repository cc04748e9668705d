#pragma once

// The look-ups of a contractor's tax number: an EU VAT number against VIES,
// a Polish NIP against the company register. Both show their answer
// themselves (message box or "Pobrane informacje") and never throw.

#include <rejestr_firm.h>

class QLabel;
class QWidget;

namespace vimo {


// `czekaj`: the calling form's wait label, shown while the call runs; may be null.
void dane_vies(QWidget *owner, const QString &nip_eu, const QString &nip_nn, QLabel *czekaj);
uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj);
// As dane_gus, over a given client (tests, other transports).
uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj, uslugi::KlientRejestru &klient);

// The contractor fields a register answer fills: name and address (each at
// most 50 characters), NIP, REGON, phone and e-mail. `obcieto` tells which
// of name and address had to be cut.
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

} // namespace vimo
