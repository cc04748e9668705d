#pragma once

#include <upo_wiersza.h>

// The sending programs' answer in `dokument.ini` and the declaration status
// it gives. A test server's answer never changes the status of a row: only
// the production gateway confirms a declaration.

#include "podatnik_edek.h"

#include <wynik.h>

#include <vimo/db/connection.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimo::edecl {

struct OdpowiedzPosto
{
    bool jestPlik = false;
    bool test = false;       // read from the test server's section
    QString kod, opis, szczegoly;
    QString blad;            // the answer cannot be taken (OdpowiedzJpk::blad)
    // posto took the receipt as proof: it lies in the folder as upo.xml
    // (one it did not take lies beside it as upo_nieprzyjete.xml)
    bool upo = false;
    // the filing's own receipt says the ministry did not accept the document
    // (posto keeps it aside as upo_nieprzyjete.xml)
    bool nieprzyjety = false;
    // posto's reason when its last step got no answer, or it could not read
    // the sent file back; the code stays that of the step before
    QString bezOdpowiedzi{};
    // the gateway took the document (its reference number is here) and no
    // receipt question has answered since
    bool wyslanaBezOdpowiedziUpo = false;
    // the send's request went out and its answer never came: the gateway
    // may have taken the document
    bool wyslanieBezOdpowiedzi = false;
    // when posto sent the document (OdpowiedzJpk::wyslano), invalid for none
    QDateTime wyslano{};
    // what posto could not check of the receipt it took (OdpowiedzJpk::uwagaUpo)
    QString uwagaUpo{};
};

OdpowiedzPosto czytajOdpowiedzPosto(const QString &folder);

// The new status; nothing when the answer brings no decision.
struct Decyzja
{
    int status = 0;
};

// posto's code mapped onto the status scale. A document the gateway took,
// whose receipt question failed or was never answered, waits for its
// receipt (14) whatever the send's code. A code below 200 that comes
// with the document's reference number means it reached the gateway and
// waits for its receipt (14), and so does a 200 whose receipt posto did not
// take as proof; a 200 whose receipt says the ministry did not accept the
// document ends the waiting (13, a corrected one may be sent); a test
// answer, and one that cannot be taken, decide nothing.
std::optional<Decyzja> decyzjaPosto(const OdpowiedzPosto &o, int stary);

// The memo's first lines of a decided posto answer.
QStringList liniePosto(const OdpowiedzPosto &o, int kodLiczba);
// The code as posto wrote it, reduced to its sign and digits (0 when none).
int kodOdpowiedzi(const QString &kod);

struct OdpowiedzEdek
{
    int kodUpo = 0, kodWysylki = 0;
    QString opisWysylki, opisUpo, ref;
};

// The older sender's answer keys of its mode's section; nothing when the file
// cannot be read.
std::optional<OdpowiedzEdek> czytajOdpowiedzEdek(const QString &folder, bool test);
std::optional<Decyzja> decyzjaEdek(const OdpowiedzEdek &o, int stary);
// The receipt description in lines of 80 characters, at most 40.
QStringList linieOpisu(const QString &opis);

// One UPDATE of the row in its own transaction: status, edek_ref,
// kiedy_edek and edek_idus (for a document this run sent: old status 13
// or below), and for the older sender of a VAT-7 the attachment letters.
// `wysylka`: the sent document and its receipt, kept with the row in the
// same transaction; `uwaga`: the row's note (a refusal's code and reason, an
// empty one clears it; a row sent anew, from 13 or below, keeps nothing of
// the note its earlier file had).
// `wyslano`: when posto sent the document, kiedy_edek's value (invalid: the
// server's time now).
Wynik<> zapiszStatus(db::Connection &f, Rodzaj r, int id, int nowy, int stary, const QString &kodUs,
                     const QString &ref, const std::optional<QString> &edekZal = std::nullopt,
                     const UpoWiersza *wysylka = nullptr, const UwagaWiersza *uwaga = nullptr,
                     const QDateTime &wyslano = {});
// The row's note alone, its status untouched, in its own transaction.
Wynik<> zapiszUwageWiersza(db::Connection &f, Rodzaj r, int id, const UwagaWiersza &uwaga);

// "<folder>_Err_<date>_<time digits>"
QString folderBledu(const QString &folder, const QDateTime &kiedy);
// Moves a failed folder aside; the system's error text when it cannot.
Wynik<QString> odlozFolder(const QString &folder, const QDateTime &kiedy);

} // namespace vimo::edecl
