#pragma once

// The receipt (UPO) of a filed row kept in the firm database beside the
// row, so that every station holds the proof of filing, and the working
// folder of posto rebuilt from the row on a station that does not have it.

#include <wynik.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace vimo::db {
class Connection;
class Transaction;
class Value;
} // namespace vimo::db

namespace vimo {

struct UpoWiersza
{
    QString ref;          // the reference number of the sent document
    QByteArray dokument;  // the document as it was sent
    QByteArray tekst;     // the receipt as the gateway gave it; empty while awaited
};

// Records the sending of row `id` of `tabela` inside the caller's
// transaction; an empty document or receipt keeps the one recorded before.
void zapiszUpo(db::Transaction &t, const QString &tabela, int id, const UpoWiersza &u);
std::optional<UpoWiersza> wczytajUpo(db::Connection &f, const QString &tabela, int id);

// Why the last answer for a row did not confirm it: the gateway's refusal,
// a receipt that proves nothing, no answer at all. Kept with the row so that
// every station reads it beside the status, also once the working folder is
// gone.
struct UwagaWiersza
{
    int kod = 0;       // the answer's code; 0 when no answer came
    QString powod;
    // the receipt that was not taken as proof, as the gateway gave it
    QByteArray nieprzyjete{};
    // "[409] reason", or the reason alone without a code (and beside the
    // gateway's 200, which refused nothing); empty without one.
    QString tekst() const;
    // The note of a receipt that was not taken: the gateway's 200 with a
    // reason. A later answer stands after its reason as
    // "Nie przyjęto UPO: … (później: 120)" (the code, then its reason if any).
    bool odrzuconeUpo() const;
    // That note's reason without the later answer beside it.
    QString powodOdrzuconegoUpo() const;
};

// Records the note of row `id` inside the caller's transaction; an empty
// reason clears the note the row had, and with it a receipt not taken.
// A receipt not taken stays with its note until a receipt is taken (a 200
// without a reason) or another is refused: any other answer (120, a
// refusal, no answer at all) goes beside it, replacing the one before.
void zapiszUwage(db::Transaction &t, const QString &tabela, int id, const UwagaWiersza &u);
// The note of row `id` and the receipt it refused cleared, whatever it was:
// the row was sent anew, and answers for its new file.
void usunUwage(db::Transaction &t, const QString &tabela, int id);
UwagaWiersza wczytajUwage(db::Connection &f, const QString &tabela, int id);
// The ministry's refusal of the row's file (its reference `ref`, the note's
// code and reasons) added to the row's history inside the caller's
// transaction, with the server's time: it stays when the row is sent anew
// and its note cleared, so that every station reads the whole filing.
void zapiszOdmowe(db::Transaction &t, const QString &tabela, int id, const QString &ref, const UwagaWiersza &u);
// Every other end of an attempt than the accepted filing goes into that
// history too, with its reference (empty: unknown) and what became of it: a
// send whose answer never came, sent again on the bookkeeper's word
// (`bezOdpowiedzi`), and a receipt (or a 200) of an earlier upload of the row
// beside the accepted one: the ministry holds a second filing
// (`drugieZlozenie`). Its line begins with the kind's words, a refusal's
// with its time as ever.
enum class RodzajHistorii { odmowa, bezOdpowiedzi, drugieZlozenie };
void zapiszWpis(db::Transaction &t, const QString &tabela, int id, RodzajHistorii rodzaj, const QString &ref,
                const QString &tekst);
// Whether the history holds the kind's entry of reference `ref`.
bool jestWpis(db::Connection &f, const QString &tabela, int id, RodzajHistorii rodzaj, const QString &ref);
// That history, the oldest first: "2026-12-25 10:15:00, nr ref. X: [kod] reasons"
// (another kind's line with its words before).
QStringList wczytajOdmowy(db::Connection &f, const QString &tabela, int id);
// The lines of the transmitter's closing pane for that history: a refusal's
// after "Wcześniej nie przyjęto: ", another kind's as it is.
QStringList linieOdmow(const QStringList &odmowy);
// More columns of a list's SELECT over `tabela` (lower case, as the note is
// kept), its last ones: the note's code and reason of each row, then its
// claim (`zajecie_wysylki.h`) with its age by the server's clock, which
// uwagaListy reads.
std::string kolumnyUwagi(const std::string &tabela);
inline constexpr int kKolumnyUwagi = 7;
// The note as the lists show it, from those columns (`kolumna(i)`, i from 0)
// of a row at `status`: a filing handed to posto that no station has ended
// says so, who files it and since when it was last heard of, and whether
// it may have reached the gateway; the note's reason follows.
UwagaWiersza uwagaListy(const std::function<db::Value(int)> &kolumna, int status);
// The same for row `id` read on its own ("Status deklaracji").
UwagaWiersza uwagaZZajeciem(db::Connection &f, const QString &tabela, int id);
// The status name as the lists show it: the note after it when there is one.
QString statusZUwaga(const QString &status, const UwagaWiersza &u);

// A file of the working folder (`upo.xml`, the document), empty when there
// is none.
QByteArray plikFolderu(const QString &folder, const QString &nazwa);

// A filed row (reference number `ref`) whose working folder this station
// does not hold, or whose folder was lost: posto's request and marker are
// written so that posto goes on with the filing instead of starting it
// again: with the receipt it shows it ("Wyświetl UPO"), without it asks the
// gateway for it by the reference number. `plikXml` is the document's file
// name in the folder; the document is written as it was sent. `kod`, the
// gateway's last code for a filing that waits (the row's note's), stays in
// the folder as posto keeps it, so that a question that fails here is noted
// with it as on the station that sent it (0, and the 200 of a receipt not
// taken, for none). `wyslano`, the row's send time, goes in as posto's own:
// a receipt is matched against it as on the station that sent it (invalid:
// none known). Nothing is touched when the folder holds a request; false
// then, and when the folder cannot be written.
bool odtworzFolderPosto(const QString &folder, const QString &plikXml, const UpoWiersza &u, int kod, bool test,
                        const QDateTime &wyslano);
// When row `id` of `tabela` was sent (`kiedy_edek`); invalid when it holds none.
QDateTime czasWysylki(db::Connection &f, const QString &tabela, int id);
// `t` as a TIMESTAMP value (kiedy_edek), to the second.
db::Value czasDoBazy(const QDateTime &t);

} // namespace vimo
