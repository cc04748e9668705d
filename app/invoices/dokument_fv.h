#pragma once

#include "faktury.h"

#include <tdm_types.h>

namespace vimo::faktury {

// The prices and values of the line dialog: the price the user left is the
// master, the other one follows at the line's rate.
struct CenyLinii
{
    Money cn, cb, ilosc;
    QString stvatc;
};
// The gross price from the net one and back, round2 at the rate's value.
Money cenaBrutto(Money cn, const QString &stvatc);
Money cenaNetto(Money cb, const QString &stvatc);
// The two values the dialog shows, the master one taken from the quantity
// times the master price, the other one derived from it.
Sumy wartosciLinii(const CenyLinii &c, bool wprzod);
// Why the dialog cannot take the line: a price or the quantity past its
// column, or a value past the invoice's totals (uwagaWartosci); empty when
// it is taken. wartosciLinii is only asked of a line taken so.
QString uwagaLinii(const CenyLinii &c, bool wprzod);
// The same for `kwota` about to be typed into one field of the line, the
// other figures as they stand: a price typed gives the other price at the
// line's rate, as leaving its field does. For the key that would make it.
enum class PoleLinii { CenaNetto, CenaBrutto, Ilosc };
QString uwagaWpisanej(CenyLinii c, PoleLinii pole, Money kwota, bool wprzod);

// Writes a working line of the proforma (fv_tresc): an update of `l.id`, or
// a new row whose key is put into `l.id`. Texts trimmed and cut, the rate
// normalised, prices and quantity at two decimals.
Wynik zapiszLinieTresci(db::Connection &c, Linia &l);
Wynik usunLinieTresci(db::Connection &c, int64_t id);
Wynik ustawIloscTresci(db::Connection &c, int64_t id, Money ilosc);

// Why the document cannot be approved, or ok.
Wynik sprawdzZatwierdzenie(const Faktura &f);

// The seller as the settings print it.
Sprzedawca sprzedawcaZUstawien(const rfv_konf &k, const QString &nip);
// The settings' three reverse-charge symbols.
QStringList symboleOdwrotne(const rfv_konf &k);

// Changes of an approved invoice's header or buyer from the list's two
// correction dialogs; nothing is validated, numbers may repeat.
Wynik zmienNaglowek(db::Connection &c, int64_t id, const Naglowek &n);
Wynik zmienNabywce(db::Connection &c, int64_t id, const Naglowek &n);

} // namespace vimo::faktury
