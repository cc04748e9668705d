#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vimo::db {
class Connection;
class Transaction;
} // namespace vimo::db

namespace vimo::faktury {

// One line of an invoice: the working line of a proforma (fv_tresc) or a
// line of an approved invoice (fv_zawartosc).
struct Linia
{
    int64_t id = 0;
    QString nazwa, symbol, pkwiu, jm;
    Money cn, cb, ilosc;
    QString stvatc;
};

// round2 of a*b, exact (a half away from zero, as Tdm::myround). These
// and the sums below throw std::range_error ("Kwota zbyt duża") for a value
// Money cannot hold; a line is checked first with uwagaWartosci.
Money iloczyn2(Money a, Money b);
// The rate's value rounded to 2 places; 0 for "zw" and the like.
Money wartoscStawki(const QString &stvatc);
// round2(n * (1 + r/100)) and round2(b / (1 + r/100)).
Money bruttoZNetto(Money netto, Money stawka);
Money nettoZBrutto(Money brutto, Money stawka);
// Why a line cannot take the rate `stvatc`: its value below 0 or past 100
// (a mark such as "zw" is 0), in the program's words with the rate as
// typed; empty when it is taken.
QString uwagaStawki(const QString &stvatc);
// Why a line of these prices and quantity cannot be invoiced: its rate
// (uwagaStawki), its net or gross value (exact, by the direction) past what
// the invoice's totals hold, in the program's words with the value; empty
// when it fits.
QString uwagaWartosci(Money ilosc, Money cn, Money cb, const QString &stvatc, bool wprzod);
// The same for every priced line of a document, then for its totals.
QString uwagaWartosci(const std::vector<Linia> &linie, bool wprzod);
// The stored line values: round2(ilosc * cn), round2(ilosc * cb).
inline Money wartoscNetto(const Linia &l) { return iloczyn2(l.ilosc, l.cn); }
inline Money wartoscBrutto(const Linia &l) { return iloczyn2(l.ilosc, l.cb); }

struct Sumy
{
    Money netto, brutto;
};
// A line the invoice prices: it has a quantity and a gross price (a line
// without one is printed as text and sums nothing).
bool wyceniona(const Linia &l);
// One VAT rate of a document. The tax is computed once on the sum of the
// rate's line values, not line by line: prices typed net give the sum of
// the net values and the tax on it (net * r / 100), prices typed gross the
// sum of the gross values and the tax contained in it (gross * r / (100 + r)),
// each rounded once to grosze; the third amount is the difference. The
// printout's summary, the stored totals and the list all take this figure.
struct StawkaFaktury
{
    QString klucz;  // kluczStawki
    QString stvatc; // the rate's text on its first line
    Money netto, vat, brutto;
};
// The priced lines' rates in order of first appearance.
std::vector<StawkaFaktury> stawkiFaktury(const std::vector<Linia> &linie, bool wprzod);
// The document's totals: the sums over its rates.
Sumy przelicz(const std::vector<Linia> &linie, bool wprzod);
// The rate as a Polish screen shows it: "23,0" for the stored "23.0"
// (the store keeps its point; the line reads either back).
QString stawkaNaEkranie(const QString &stvatc);
// The key a rate is summed under: the value "#0.00" when above 0, else the
// text trimmed ("23" and "23.0" share 23.00).
QString kluczStawki(const QString &stvatc);

// The invoice header as the screen holds it.
struct Naglowek
{
    TDate data_fv, data_wyst, termin;
    QString forma;
    QString numer1;
    int numer2 = 0;
    QString numer3;
    QString nabywca_nzw, nabywca_adr, nabywca_nip;
    QString cd_nabywca_nzw, cd_nabywca_adr;
    QString typdok;
    bool wprzod = true;
    bool mpp = false;
};

// The seller as printed: taken from the settings for a proforma, kept with
// the invoice from its approval on.
struct Sprzedawca
{
    QString nazwa, adres, konto, nip, miasto;
};

struct Faktura
{
    int64_t id = 0; // 0: a proforma
    Naglowek nagl;
    Sprzedawca sprzedawca;
    std::vector<Linia> linie;
    bool zatwierdzona() const { return id > 0; }
};

// The tables the invoices keep beside the program's own: the numbers given
// out (a unique key per year, kept when an invoice is deleted) and the
// seller of each approved invoice. Made when missing; committed.
void zapewnijTabele(db::Connection &c);

// The proposal of a new invoice of `rok`: prefix, suffix and MPP of the
// invoice with the highest number, the number one past every number the
// year ever gave out (deleted invoices included).
struct Propozycja
{
    QString numer1;
    int numer2 = 1;
    QString numer3;
    bool mpp = false;
};
Propozycja proponujNumer(db::Connection &c, int rok);

std::vector<Linia> wczytajTresc(db::Connection &c);
// An approved invoice with its lines and the seller of its approval (the
// given one for invoices approved before the seller was kept).
Faktura wczytajFakture(db::Connection &c, int64_t id, const Sprzedawca &gdyBrak);

struct Wynik
{
    bool ok = false;
    int64_t id = 0;
    QString tytul, linia1, linia2; // the message when not ok
};

// Approves the document: header, every line with a quantity and a net
// price, its seller, under a number of the year that no other invoice has
// or had. The typed number is kept when free, otherwise the next free one
// is taken; `f.nagl.numer2` and `f.id` tell which. A number taken by
// another station meanwhile is met by the unique key and tried again.
Wynik zatwierdz(db::Connection &c, Faktura &f, const QString &login);

// Soft delete: the row stays with its number.
Wynik usun(db::Connection &c, int64_t id, const QString &login);

// One row of the invoice list: an invoice (typ_linii 1 or 11) or one rate
// of a multi-rate invoice (typ_linii 2).
struct WierszListy
{
    TDate data_fv, data_fv_hidden, data_wyst, termin;
    QString forma;
    int mpp = 0;
    QString numer1;
    int numer2 = 0;
    QString numer3, numer;
    QString nabywca_nzw, nabywca_adr, nabywca_nip;
    QString typdok, stvatc;
    int typ_linii = 1;
    Money netto, brutto, vat;
    int ilst = 0;
    QString cd_nabywca_nzw, cd_nabywca_adr;
    double id = 0;
};
std::vector<WierszListy> wczytajListe(db::Connection &c, int rok);

// The sums of the rows shown: invoice rows into the totals, every row with
// a rate into that rate (in order of first appearance).
struct StawkaListy
{
    QString stawka;
    Money netto, vat, brutto;
};
struct SumyListy
{
    Money netto, vat, brutto;
    std::vector<StawkaListy> stawki;
};
SumyListy sumujListe(const std::vector<WierszListy> &wiersze);

// The invoice's number as the list shows it.
QString numerFaktury(const Naglowek &n);

} // namespace vimo::faktury
