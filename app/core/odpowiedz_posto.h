#pragma once

// posto's answer in the dokument.ini of a JPK working folder and the status
// it gives the row: one check for the JPK transmitter, the e-declarations,
// the taking over of old-layout folders and the overview that finds a folder
// on disk.

#include <upo_wiersza.h>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimo::db { class Connection; }

namespace vimo {

// posto's exit code when an answer of the gateway's could not be written
// into the folder: the filing is sent, its reference unknown.
inline constexpr int kKodPostoBezZapisu = 3;
// posto's exit code when its working folder's lock cannot be taken (a file
// system without locks): it signed and sent nothing.
inline constexpr int kKodPostoBezBlokady = 4;
// What the transmitters say and note then, naming the folder.
QString postoBezBlokady(const QString &folder);

// The answer in dokument.ini: section "WysloJPK", else "WysloJPKTest".
struct OdpowiedzJpk
{
    bool plik = false;   // dokument.ini was there
    bool test = false;   // the test section answered
    QString kod, opis, szczegoly;
    int numer = 0;       // the code's number, 0 for no answer
    // posto's reason when its last step got no answer from the service (a
    // time-out, a refused connection), or could not read the sent file
    // back; the code stays that of the step before
    QString bezOdpowiedzi;
    // The HTTP status with which the service refused posto's request of the
    // send (InitUploadSigned, a part's storage, FinishUpload), kept by posto
    // apart from the codes: the file never reached the gateway. 0 when it
    // was not refused so.
    int odmowaHttp = 0;
    // posto took the receipt as proof: upo.xml lies in the folder, not empty
    bool upo = false;
    // the filing's own receipt says the ministry did not accept the document
    bool nieprzyjety = false;
    // posto's request of the send went out and no answer came (a time-out,
    // a connection closed after the request): the gateway may have taken it
    bool wyslanieBezOdpowiedzi = false;
    // posto's progress (3: sent, its receipt not taken yet)
    int postep = 0;
    // the code is the send's answer: the gateway took the document and no
    // receipt question has been answered since (a question that failed, or
    // a posto that ended before the answer)
    bool odpowiedzWysylki = false;
    // The reference the gateway gave posto's last upload as it began
    // (`REF_WYSYLKI`), whatever followed: the status an upload whose end
    // went unanswered is asked by.
    QString refWysylki;
    // The folder was made to ask the gateway what became of such an upload
    // (`PYTANIE_O_WYSYLKE`): it holds the reference to ask by, not a
    // document known to have been taken.
    bool pytanieOWysylke = false;
    // Why the answer cannot be taken: a switch of posto's (NIEPRZYJETY,
    // ODPOWIEDZ_WYSYLKI) holding neither 0 nor 1 says nothing either way.
    // The row then keeps its status, with the reason as its note.
    QString blad;
    // Sent: posto holds the gateway's reference number of a document it
    // took, and no receipt question has answered since. Whatever the send's
    // code, the filing waits for its receipt; it is never sent again.
    // When posto sent the document (its own clock, as it wrote it before
    // the request went out); invalid when the folder records no sending.
    QDateTime wyslano;
    // What posto could not check of a receipt it took (a receipt without the
    // office's code): the note of the confirmed row; empty for none.
    QString uwagaUpo;
    bool wyslanaBezOdpowiedziUpo() const { return postep == 3 && odpowiedzWysylki && !szczegoly.trimmed().isEmpty(); }
};
OdpowiedzJpk czytajOdpowiedz(const QString &xmldir);
// The answer's first line as the transmitter and the folder list show it:
// "Status: " + "[TEST] " for the test server's + the code, "HTTP 302" for a
// refused request (no code of the gateway), "?" for none.
QString liniaStatusu(const OdpowiedzJpk &o);

// The status an answer number gives: 200 confirmed (16) only with the
// receipt saved, else awaiting it (14); 120 and 301-303 sent and awaiting
// the receipt (14); 100-119 and from 400 a failure (10 for a locked row,
// else 6); 0 no answer (unchanged); anything else 8 (121-199, 201-300,
// 304-399, negative), so that no code leaves a version waiting for ever.
int nowyStatusJpk(int numer, int stary, bool upoZapisane);

// The status of a failed send of a row at `stary`: 10 for a locked row, else 6.
int statusBleduWysylki(int stary);

// The status the answer gives a row at `stary`: one that cannot be taken
// (`blad`) leaves it; a send whose request the
// service refused (`odmowaHttp`) is a failed send, whatever code the folder
// still holds; a document the gateway took whose receipt question got no
// answer waits for it (14); a 200 whose receipt says the ministry did not
// accept the document is 13 ("Błąd potwierdzenia"), with a receipt file
// beside it or not; the rest as nowyStatusJpk; an
// answer of the test server never tells that a file reached the ministry
// (`stary`).
int statusOdpowiedzi(const OdpowiedzJpk &o, int stary);

// The note the answer gives a row now at `nowy` (statusOdpowiedzi), as the
// transmitter keeps it and "Status deklaracji" reads it from the folder: why
// the answer cannot be taken, a
// failed send, a refusal or a receipt posto did not take with its reason;
// posto's own reason beside a filing that waits or a send that reached
// nothing. The code is the gateway's last one, never the HTTP status of a
// refused request. The refused receipt itself is not read here.
UwagaWiersza uwagaOdpowiedzi(const OdpowiedzJpk &o, int nowy);

// A folder of an earlier attempt of row `id` of `tabela`, a row filed
// since under `refWiersza`, that holds a receipt posto took for its own
// filing (its reference another): the ministry holds a second filing of the
// declaration. It goes into the row's history (once, readable on every
// station), the folder is kept as "<folder>_UPO_<its reference>" (never set
// aside as a failed attempt), and the result is what the bookkeeper is told
// (with the folder's new name, or the reason it kept its name). Nullopt
// when the folder holds no such receipt.
struct DrugieZlozenie
{
    QString komunikat;
    QString folder;   // where the receipt lies now
    bool odlozony = false;
};
std::optional<DrugieZlozenie> drugieZlozenie(db::Connection &f, const QString &tabela, int id, const QString &folder,
                                             const QString &refWiersza);

} // namespace vimo
