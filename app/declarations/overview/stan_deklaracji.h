#pragma once

// The declaration states of one firm for the work period, read from the
// firm's own database on a short-lived connection (and, for the JPK_VAT
// file, from its working folders): VAT-7, VAT-UE, VAT-27 and JPK_VAT, each
// found or not, and whether it is due. What the overviews show of them.

#include <money.h>
#include <tdm_types.h>
#include <upo_wiersza.h>

#include <QString>

namespace vimo::db { class Connection; }

namespace vimo::overview {

struct Tstatusdekl
{
    bool jest = false;
    int id = 0;
    int kwartalna = 1; // 1 monthly, 3 quarterly
    int status = 0;
    int cel = 0;       // 0 first filing, n the n-th correction; -1 a file's that cannot be read
    Money kwota;       // VAT-7: the amount to pay
    // 2 due ("Wykonaj"), 1 nothing makes it due, 0 not assessed, -1 failed.
    int trzeba = 0;
    // Found only as a file; its CelZlozenia is read into `cel` in the file's
    // own version's numbering. A version before JPK_VAT (3) says only that
    // it is a correction, not which one.
    bool zPliku = false;
    bool korektaBezNumeru = false;
    UwagaWiersza uwaga; // why the row's last answer did not confirm it
    // the ministry's refusals of the row's earlier files, the oldest first
    // ("…, nr ref. X: reasons"), kept beside a later receipt
    QStringList odmowy;
};

struct Trec_dekl
{
    bool daneok = false;
    QString blad; // why the firm's database could not be read
    int id_f = 0;
    Tstatusdekl dv7, dvue, dv27, dvjpk;
};

// The period value of a kind in the work period: the month, or the
// quarter holding it, with the first and last month.
struct OkresDeklaracji
{
    int okres = 0;
    int mc1 = 0;
    int mc2 = 0;
};
OkresDeklaracji okresDeklaracji(rokres o, int kwartalna);

// Reads firm `idfirmy` (its database beside the main one, as `dane` logs
// in). Never throws: an unopenable database gives daneok false with the
// reason; a failed query after opening sets every trzeba to -1.
Trec_dekl czytaj_deklaracje(const rdanebazy &dane, int idfirmy, rokres o, const QString &folderEJpk);
// The same on an open connection.
Trec_dekl czytaj_deklaracje(db::Connection &f, int idfirmy, rokres o, const QString &folderEJpk);

struct TekstStanu
{
    QString dekl; // "Złożenie", "Korekta n", "BRAK" ...
    QString stat; // the status name (with the row's note, as the lists show it), "Błąd" or empty
    QString nada; // "Wykonaj", "(?)", "(X)" or empty
    // the filing's history under its status in the one firm's window, a
    // line each ("Wcześniej nie przyjęto: …"); the lists keep to the status
    QStringList historia{};
};
// A firm whose database could not be read shows "Błąd" and "(X)".
TekstStanu tekstStanu(const Trec_dekl &r, const Tstatusdekl &d);

} // namespace vimo::overview
