#pragma once

// Which station files a row (a declaration, a JPK file) while its filing is
// under way, decided in the firm database: the claim is the row's own
// columns (`wysyla_stan`, `wysyla_komp`, `wysyla_stacja`, `wysyla_zywy`),
// taken with one conditional UPDATE that only one station can win, its
// alive time renewed while posto works, as the firms' alive times are.
// A claim left by a station that died is no proof that nothing was sent:
// it is never taken over without the bookkeeper's word.

#include <wynik.h>

#include <QDateTime>
#include <QString>

#include <functional>

namespace vimo::db { class Connection; }

namespace vimo {

// The station that files: its number and its name as the lists show it.
struct Wysylajacy
{
    int komp = 0;
    QString stacja;
};

// `wysyla_stan`: nothing under way, handed to posto, posto ended without
// recording what the gateway answered (its reference unknown), posto's
// request of the send went out and its answer never came, or claimed and
// still being prepared: nothing handed to posto yet, so nothing sent.
enum class StanWysylki { brak = 0, wTrakcie = 1, bezNumeru = 2, bezOdpowiedzi = 3, przygotowanie = 4 };

struct ZajecieWysylki
{
    enum class Wynik {
        zajete,    // this station files the row now
        zywe,      // another station's filing is under way (its alive time is fresh)
        martwe,    // a filing was begun and its station died (or this one, in an
                   // earlier session): it may have reached the gateway
        bezNumeru, // posto could not record the gateway's answer: it may have been sent
        bezOdpowiedzi, // the send's request went out unanswered: it may have been taken
        przedPosto, // a filing begun and broken off before posto was started
                    // (its station died, or this one in an earlier session):
                    // nothing was sent
        blad,      // the database failed (`blad` says how)
    };
    Wynik wynik = Wynik::blad;
    int status = -1;     // the row's status as the claim's transaction read it
    Wysylajacy kto;      // who holds the claim (for all but `zajete`)
    QDateTime kiedy;     // its last alive time
    QString blad;
    // The reference of the upload the claim left unfinished (`wysyla_ref`,
    // a JPK upload's from InitUploadSigned). Taken over (`zajete`) by F6
    // without the bookkeeper's question: the transmitter asks the gateway
    // what became of that upload first; `pytanie` is the question asked
    // when the gateway cannot say.
    QString ref{};
    QString pytanie{};
    // the claim as it was before it was taken over so (its kind, station and
    // alive time), put back when the gateway cannot say and the bookkeeper
    // sends nothing
    Wynik wynikPrzed = Wynik::blad;
    Wysylajacy ktoPrzed{};
    QDateTime kiedyPrzed{};
};

// Claims row `id` of `tabela` (vat7, vat_ue_l, vat_27_l, jpk) for `kto`:
// only a row nobody files. `przejmij`, the bookkeeper's explicit word: a
// claim of a station no longer alive (its alive time older than `okno`
// seconds by the server's clock), of this station's earlier session, or one
// whose answer is unknown is taken over too; a live one never.
ZajecieWysylki zajmijWysylke(db::Connection &f, const QString &tabela, int id, const Wysylajacy &kto, int okno,
                             bool przejmij = false);
// The claim's alive time renewed; false when this station no longer holds it.
bool odswiezWysylke(db::Connection &f, const QString &tabela, int id, int komp);
// The claim (taken as `przygotowanie`) marked as handed to posto, or to the
// older sender, the moment before it starts; false when this station no
// longer holds it (another took the filing over meanwhile): nothing starts.
bool przekazanieWysylki(db::Connection &f, const QString &tabela, int id, int komp);
// The reference the gateway gave the upload of this station's claim as it
// began, kept with the claim; false when the claim is not this station's.
bool zapiszRefWysylki(db::Connection &f, const QString &tabela, int id, int komp, const QString &ref);
// The filing has ended and its answer is recorded: the row is free (the
// upload's reference with the claim goes too).
Wynik<> zwolnijWysylke(db::Connection &f, const QString &tabela, int id, int komp);
// posto ended without recording the gateway's answer: the claim stays as
// "sent, reference unknown" until the bookkeeper says to send again.
Wynik<> wysylkaBezNumeru(db::Connection &f, const QString &tabela, int id, int komp);
// posto's request of the send went out and no answer came (a time-out, a
// connection closed after the request): no proof that the gateway did not
// take it. The claim stays so until the bookkeeper says to send again.
Wynik<> wysylkaBezOdpowiedzi(db::Connection &f, const QString &tabela, int id, int komp);

// The claim as F6 takes it. A claim left unfinished (a dead station's, this
// station's earlier session, posto's unknown answer) is taken over without a
// question when the filing is known to have reached the gateway (the row
// above 13, or `wyslanyWFolderze`: this station's folder holds the
// gateway's reference), since it is only asked about, or when it was broken
// off before posto started (nothing was sent); else only when
// `pytaj` answers true to the question. Refused, `komunikat` says why
// ("Dokument nie został wysłany." after an unfinished claim);
// `folderTu`: the folder here, `folderWzgledny`: as another station names it.
// A claim holding its upload's reference (or, this station's own, whose
// folder here holds it: `refFolderu`) is taken over unasked, the reference
// in the result's `ref`, for the gateway to be asked first. One sent again
// on the bookkeeper's word goes into the row's history.
ZajecieWysylki zajmijDoWysylki(db::Connection &f, const QString &tabela, int id, const Wysylajacy &kto, int okno,
                               bool wyslanyWFolderze, const std::function<bool(const QString &)> &pytaj,
                               const QString &folderTu, const QString &folderWzgledny, QString &komunikat,
                               const QString &refFolderu = {});
// The claim `z` took over to ask the gateway put back as it was before
// (`wynikPrzed`, `ktoPrzed`, `kiedyPrzed`, the upload's reference kept):
// nothing was sent, and the filing's outcome is as unknown as it was.
Wynik<> przywrocZajecie(db::Connection &f, const QString &tabela, int id, int komp, const ZajecieWysylki &z);
// The unfinished filing `z` (its question `pytanie` answered yes) goes into
// the row's history as sent again on the bookkeeper's word.
void zapiszPonowienie(db::Connection &f, const QString &tabela, int id, const ZajecieWysylki &z);

// The claim found taken over when posto was to start (a question left open
// past the lock window let another station's bookkeeper send it).
QString zajeciePrzejete();
// posto ended with kKodPostoBezZapisu: what the transmitters say and note.
QString bezZapisuPosto();
// posto ended abnormally after the gateway took the document (`edeklaracja`:
// posto filing an e-declaration, named so).
QString postoPrzedUpo(bool edeklaracja = false);
// A filed row (reference `ref`) whose working folder here was left by an
// earlier attempt that never reached the gateway: the folder went aside
// (`odlozony`, its new name) and nothing is sent from it.
QString folderInnejProby(const QString &ref, const QString &odlozony);
// The posto a program that ended left working `folder` still holds it
// (`platform/pliki`'s lock): its process, 0 for none. F6 starts no second one.
long postoWFolderze(const QString &folder);
// What F6 says then (`pid` as postoWFolderze gave it).
QString postoPracuje(long pid, const QString &folder);
// posto's send got no answer from the gateway: what the transmitters say and note.
QString bezOdpowiedziBramki();
// posto ended abnormally with a signed document it may have been sending.
QString postoPodczasWysylki(bool edeklaracja = false);

// A filing handed to posto as the lists show it beside the row's status:
// who files it, when it was last heard of (its alive time, `wiek` seconds
// ago by the server's clock, -1 unknown), and once no station has renewed
// it for a minute, that it was broken off and may have reached the
// gateway; a row at 14 and above was sent and waits for its receipt.
struct WysylkaWToku
{
    QString stacja;
    int komp = 0;
    QDateTime kiedy;
    qint64 wiek = -1;
    // claimed, not handed to posto yet: broken off, it sent nothing
    bool przedPosto = false;
};
QString opisWysylkiWToku(const WysylkaWToku &w, int status);

// Why row `id` of `tabela` is closed to editing now, on every station: a
// filing of it is under way or was left with its outcome unknown (a claim of
// any state, live or broken off), and its figures may already be at the
// ministry; empty when it may be edited. (A row sent, 14 and above, is
// closed by its status.)
QString powodBlokadyEdycji(db::Connection &f, const QString &tabela, int id);

// What the bookkeeper is told of a claim that kept F6 from sending
// (`folder`: the working folder of the filing, on the station that began it).
QString opisZajecia(const ZajecieWysylki &z, const QString &folder);
// The question after a dead or unanswered claim; "Nie wysyłaj" is the default.
QString pytanieOZajecie(const ZajecieWysylki &z, const QString &folder);

} // namespace vimo
