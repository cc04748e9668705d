#pragma once

#include <money.h>

#include <QMap>
#include <QString>

namespace vimo::print {
class Surface;
}

namespace vimo::faktury {

// A free transfer or cash-payment order: the firm pays, the payee is typed
// or picked from the contractors.
struct Przelew
{
    QString nazwa_d, adres_d, konto_d; // the payer (the firm's data for transfers)
    QString nazwa_w, adres_w, konto_w; // the payee
    QString tyt_1, tyt_2;
    Money kwota;
    bool gotowka = false;
};

// The report's parameters by their names ("odb1", "kwota", "kontopdt", ...).
QMap<QString, QString> parametryPrzelewu(const Przelew &p);

// The order on the report "Przelew_dowolny" of the report layer, its boxes
// filled from the parameters above. False with `blad` when the template
// cannot be read.
bool drukujPrzelew(const Przelew &p, print::Surface &s, QString *blad = nullptr);

} // namespace vimo::faktury
