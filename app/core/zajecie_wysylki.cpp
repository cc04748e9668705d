/*
 * Guards a filing row so that one workstation at a time sends it, using the row's own wysyla_*
 * columns as the claim. zajmijDoWysylki takes the claim through zajmijWysylke and decides what to
 * do about an earlier, broken-off attempt. The holder then moves it to the posto stage with
 * przekazanieWysylki, renews its time with odswiezWysylke, and ends it with zwolnijWysylke,
 * wysylkaBezNumeru or wysylkaBezOdpowiedzi. These updates match on the station's number, so a
 * claim lost to another station shows as no row changed. The remaining functions turn a claim's
 * state into Polish text for the screens.
 */
#include "zajecie_wysylki.h"

#include "bledy_bazy.h"
#include "upo_wiersza.h"

#include <blokada_folderu.h>
#include <vimo/db/db.h>

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vimo {

namespace {

// The table name is joined into the SQL text, because a statement parameter cannot stand for a
// table, so only these four names pass. " VAT7 " comes out as "vat7"; another name throws
// std::invalid_argument. A new kind of filing has to be added here before its rows can be claimed.
std::string tabelaWysylki(const QString &tabela)
{
    const std::string t = tabela.trimmed().toLower().toStdString();
    if (t != "vat7" && t != "vat_ue_l" && t != "vat_27_l" && t != "jpk")
        throw std::invalid_argument("Nieznana tabela " + t);
    return t;
}

// NULL gives an invalid QDateTime, which kiedy() and przywrocZajecie test with isValid().
// Fractions of a second are dropped. The result serves for display and for putting a stamp back;
// the age of a claim is computed by the server in SQL instead.
QDateTime czas(const db::Value &v)
{
    if (v.isNull())
        return {};
    const db::Timestamp t = v.toTimestamp();
    return QDateTime(QDate(t.date.year, t.date.month, t.date.day), QTime(t.time.hour, t.time.minute, t.time.second));
}

// Who holds the row's claim, read on its own. A claim another station is
// committing this very moment shows once its transaction ends (a fraction
// of a second): it is read again until it does, within a bound.
ZajecieWysylki czytajZajecie(db::Connection &f, const std::string &t, int id, int komp, int okno)
{
    ZajecieWysylki z;
    // The first read is at once, then up to a hundred more follow at 20 ms steps, so the wait is
    // about two seconds plus the queries' own time.
    for (int proba = 0;; ++proba) {
        const db::QueryResult r = f.query(
            "SELECT status, wysyla_stan, wysyla_komp, wysyla_stacja, wysyla_zywy, "
            "ABS(DATEDIFF(SECOND FROM wysyla_zywy TO CURRENT_TIMESTAMP)), wysyla_ref FROM " + t + " WHERE id = ?",
            {db::Value(id)});
        if (r.empty()) {
            z.blad = QStringLiteral("Baza danych nie zawiera zapisanych informacji.");
            return z;
        }
        const auto &w = r.rows[0];
        z.status = w[0].isNull() ? 0 : w[0].toInt();
        // A NULL state counts as 0, which matches neither branch below. A row that looks free
        // therefore goes round the loop again, as the claim that blocked the caller may not be
        // committed yet.
        const int stan = w[1].isNull() ? 0 : w[1].toInt();
        z.kto.komp = w[2].isNull() ? 0 : w[2].toInt();
        z.kto.stacja = w[3].isNull() ? QString() : QString::fromStdString(w[3].toString()).trimmed();
        z.kiedy = czas(w[4]);
        z.ref = w[6].isNull() ? QString() : QString::fromStdString(w[6].toString()).trimmed();
        // These two outcomes are final records, not running work, so the age of the stamp plays no
        // part and the station's own number makes no difference.
        if (stan == int(StanWysylki::bezNumeru) || stan == int(StanWysylki::bezOdpowiedzi)) {
            z.wynik = stan == int(StanWysylki::bezNumeru) ? ZajecieWysylki::Wynik::bezNumeru
                                                          : ZajecieWysylki::Wynik::bezOdpowiedzi;
            return z;
        }
        if (stan == int(StanWysylki::wTrakcie) || stan == int(StanWysylki::przygotowanie)) {
            // A missing stamp or age means not alive. ABS in the query makes a stamp lying in the
            // future count by its distance too, so one far ahead of the server's clock cannot hold
            // the row for long.
            const bool zywy = !w[4].isNull() && !w[5].isNull() && w[5].toInt() <= okno;
            // Only another station's claim can be alive; the caller's own is a leftover of an
            // earlier attempt. With okno 60 and an age of 12, a claim of station 3 read by station
            // 5 gives zywe. Read by station 3 itself it gives martwe if posto had been started and
            // przedPosto if not.
            z.wynik = zywy && z.kto.komp != komp            ? ZajecieWysylki::Wynik::zywe
                      : stan == int(StanWysylki::wTrakcie) ? ZajecieWysylki::Wynik::martwe
                                                            : ZajecieWysylki::Wynik::przedPosto;
            return z;
        }
        if (proba >= 100) {
            // (never committed: the other station's claim was refused or
            // rolled back, and the row is free again)
            z.wynik = ZajecieWysylki::Wynik::blad;
            z.blad = QStringLiteral("Wiersz jest zapisywany przez inne stanowisko – spróbuj ponownie.");
            return z;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// Tries to claim the row with a single conditional UPDATE and, when that changes nothing or meets
// a lock, reads who holds it. Without przejmij only a free row is taken; with it also one of
// unknown outcome, of this same station, or with a stamp missing or older than okno seconds.
// Another station's live claim is refused in both cases. The wysyla_ref column is left as it was,
// so the reference of an earlier upload outlives the takeover.
ZajecieWysylki zajmijWysylke(db::Connection &f, const QString &tabela, int id, const Wysylajacy &kto, int okno,
                             bool przejmij)
{
    ZajecieWysylki z;
    std::string t;
    try {
        t = tabelaWysylki(tabela);
    } catch (const std::exception &e) {
        z.blad = QString::fromStdString(e.what());
        return z;
    }
    // Free, or (the bookkeeper's word) held by nobody alive: one UPDATE, so
    // that of two stations pressing F6 at once one wins and the other is
    // refused by the row's lock or by the claim it then reads.
    // (taken as being prepared: handed to posto only the moment it starts)
    std::string sql = "UPDATE " + t
                      + " SET wysyla_stan = 4, wysyla_komp = ?, wysyla_stacja = ?, wysyla_zywy = CURRENT_TIMESTAMP "
                        "WHERE id = ? AND (COALESCE(wysyla_stan, 0) = 0";
    // The parameters are positional: station number, station name, row id, and then, for a
    // takeover, station number and okno. Their order must follow the question marks in the text.
    // The name is cut to 60 characters before it is written.
    db::Params p{db::Value(kto.komp), db::Value(kto.stacja.left(60).toStdString()), db::Value(id)};
    if (przejmij) {
        sql += " OR wysyla_stan IN (2, 3) OR wysyla_komp = ? OR wysyla_zywy IS NULL "
               "OR ABS(DATEDIFF(SECOND FROM wysyla_zywy TO CURRENT_TIMESTAMP)) > ?";
        p.add(db::Value(kto.komp));
        p.add(db::Value(okno));
    }
    // Closes the bracket opened after "id = ? AND". Without it the OR conditions of a takeover
    // would stand beside the id test and match other filings' rows.
    sql += ")";
    try {
        // With noWait a row locked by another station raises a lock conflict at once instead of
        // holding this one up until that transaction ends.
        db::Transaction tr(f, db::TransactionOptions::noWait());
        const int64_t n = tr.execute(sql, p);
        if (n == 1) {
            // read under the claim: what another station recorded before it
            const db::Value s = tr.queryValue("SELECT status FROM " + t + " WHERE id = ?", {db::Value(id)});
            tr.commit();
            z.wynik = ZajecieWysylki::Wynik::zajete;
            z.status = s.isNull() ? 0 : s.toInt();
            z.kto = kto;
            return z;
        }
        // No row matched: it is held by someone or does not exist. The transaction ends here, and
        // czytajZajecie below tells which it was.
        tr.commit();
    } catch (const db::DbError &e) {
        // A lock conflict is an expected outcome, another station being in the middle of its own
        // claim, so it falls through to the read. Other database errors end the attempt with their
        // text.
        if (!e.isLockConflict()) {
            z.blad = tekstBleduBazy(e);
            return z;
        }
    }
    try {
        return czytajZajecie(f, t, id, kto.komp, okno);
    } catch (const db::DbError &e) {
        z.blad = tekstBleduBazy(e);
        return z;
    }
}

ZajecieWysylki zajmijDoWysylki(db::Connection &f, const QString &tabela, int id, const Wysylajacy &kto, int okno,
                               bool wyslanyWFolderze, const std::function<bool(const QString &)> &pytaj,
                               const QString &folderTu, const QString &folderWzgledny, QString &komunikat,
                               const QString &refFolderu)
{
    // The first try never takes anything over, so what an earlier attempt left behind is seen and
    // judged before it is overwritten.
    ZajecieWysylki c = zajmijWysylke(f, tabela, id, kto, okno);
    // Captures c by reference, so it describes whichever claim c holds at the moment of the call.
    // For another station's claim the path is given relative, since folderTu exists only on this
    // machine.
    auto folder = [&] {
        if (c.kto.komp != kto.komp)
            return folderWzgledny + QStringLiteral(" (w folderze danych tamtego stanowiska)");
        // (a data folder deleted or replaced since: the folder is made
        // again empty, and holds nothing of that filing)
        if (!QFileInfo::exists(folderTu + QStringLiteral("/dokument.ini")))
            return folderTu + QStringLiteral(" (tego foldera wysyłki nie ma już na tym stanowisku)");
        return folderTu;
    };
    // broken off before posto started: nothing was sent, nothing to ask
    if (c.wynik == ZajecieWysylki::Wynik::przedPosto)
        c = zajmijWysylke(f, tabela, id, kto, okno, true);
    // Here the document may already have reached the gateway. There are three ways on: it is known
    // to be sent, there is a reference to ask the gateway about, or the bookkeeper has to decide.
    if (c.wynik == ZajecieWysylki::Wynik::martwe || c.wynik == ZajecieWysylki::Wynik::bezNumeru
        || c.wynik == ZajecieWysylki::Wynik::bezOdpowiedzi) {
        // (this station's folder knows the reference of its own upload the
        // program did not live to record)
        const QString ref = !c.ref.isEmpty() ? c.ref : c.kto.komp == kto.komp ? refFolderu.trimmed() : QString();
        // A status above 13 counts as sent, here as in opisWysylkiWToku; the folder's evidence
        // covers an upload whose status never got into the row. In either case the row is taken
        // over without a question.
        const bool wyslany = c.status > 13 || wyslanyWFolderze;
        // the gateway is asked before the bookkeeper: the question is kept for when it cannot say
        const QString pytanie = pytanieOZajecie(c, folder());
        // A reference without proof of sending means the gateway can be asked. For example, with
        // status 0, nothing in the folder and a reference in the row, bramka is true and pytaj is
        // not called here.
        const bool bramka = !wyslany && !ref.isEmpty();
        // The order matters: pytaj runs only when the first two are false. An empty pytaj counts
        // as a refusal, so nothing is sent again without somebody's consent.
        if (wyslany || bramka || (pytaj && pytaj(pytanie))) {
            // The takeover replaces c and overwrites the station and time in the row, so the old
            // claim is copied first. przywrocZajecie and zapiszPonowienie both work from this
            // copy.
            const ZajecieWysylki przed = c;
            c = zajmijWysylke(f, tabela, id, kto, okno, true);
            if (c.wynik == ZajecieWysylki::Wynik::zajete && bramka) {
                // zajmijWysylke does not fill in these fields on success. They give the caller the
                // reference to ask about, the question kept in reserve, and what przywrocZajecie
                // needs to put the old claim back.
                c.ref = ref;
                c.pytanie = pytanie;
                c.wynikPrzed = przed.wynik;
                c.ktoPrzed = przed.kto;
                c.kiedyPrzed = przed.kiedy;
            } else if (c.wynik == ZajecieWysylki::Wynik::zajete && !wyslany) {
                // Reached only after the bookkeeper agreed to send again with the outcome unknown;
                // a sent document or one to be asked about at the gateway gets no such entry.
                zapiszPonowienie(f, tabela, id, przed);
            }
        } else {
            komunikat = opisZajecia(c, folder()) + QStringLiteral(" Dokument nie został wysłany.");
            return c;
        }
    }
    // Also covers a takeover that failed: if another station got in between the two calls, c now
    // describes that station's claim and the message names it.
    if (c.wynik != ZajecieWysylki::Wynik::zajete)
        komunikat = opisZajecia(c, folder());
    return c;
}

// Puts the claim found before a takeover back into the row, with its old station, time and state,
// so that the next attempt meets the same unknown outcome again. It applies only while station
// komp still holds the row in state 1, the one przekazanieWysylki sets. No matching row is not
// reported as a failure: an ok result means only that the statement ran.
Wynik<> przywrocZajecie(db::Connection &f, const QString &tabela, int id, int komp, const ZajecieWysylki &z)
{
    // Whatever is not one of the two recorded outcomes goes back as wTrakcie, that is, as a filing
    // whose posto had started.
    const StanWysylki stan = z.wynikPrzed == ZajecieWysylki::Wynik::bezNumeru       ? StanWysylki::bezNumeru
                             : z.wynikPrzed == ZajecieWysylki::Wynik::bezOdpowiedzi ? StanWysylki::bezOdpowiedzi
                                                                                    : StanWysylki::wTrakcie;
    return naKrawedzi([&] {
        db::Transaction tr(f);
        // Keeping the old time matters: a fresh stamp would make the restored claim look alive to
        // other stations until okno ran out. The current time is used only when the old claim had
        // none.
        const QDateTime k = z.kiedyPrzed.isValid() ? z.kiedyPrzed : QDateTime::currentDateTime();
        db::Timestamp zywy;
        zywy.date = {k.date().year(), k.date().month(), k.date().day()};
        zywy.time = {k.time().hour(), k.time().minute(), k.time().second(), 0};
        tr.execute("UPDATE " + tabelaWysylki(tabela)
                       + " SET wysyla_stan = ?, wysyla_komp = ?, wysyla_stacja = ?, wysyla_zywy = ? "
                         "WHERE id = ? AND wysyla_komp = ? AND wysyla_stan = 1",
                   {db::Value(int(stan)), db::Value(z.ktoPrzed.komp), db::Value(z.ktoPrzed.stacja.left(60).toStdString()),
                    db::Value(zywy), db::Value(id), db::Value(komp)});
        tr.commit();
    });
}

// Enters in the filing's history that an earlier attempt ended unknown, naming its station, time
// and reference. It needs the claim as it was before the takeover; the new one would name the
// sending station instead.
void zapiszPonowienie(db::Connection &f, const QString &tabela, int id, const ZajecieWysylki &z)
{
    // (the history is the record's; a failure to write it sends nothing less)
    (void)naKrawedzi([&] {
        db::Transaction t(f);
        zapiszWpis(t, tabela, id, RodzajHistorii::bezOdpowiedzi, z.ref,
                   QStringLiteral("wynik wysyłki ze stanowiska ") + (z.kto.stacja.isEmpty() ? QStringLiteral("?") : z.kto.stacja)
                       + QStringLiteral(" (ID=") + QString::number(z.kto.komp) + u')'
                       + (z.kiedy.isValid() ? QStringLiteral(" (") + z.kiedy.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u')'
                                            : QString())
                       + QStringLiteral(" nieznany, dokument mógł dotrzeć do bramki ministerstwa"));
        t.commit();
    });
}

// Stores the upload's reference in the row, from where czytajZajecie hands it to a later attempt
// if this one breaks off. It works only in state 1, so after przekazanieWysylki. False stands both
// for a lost claim and for a database failure; the caller cannot tell them apart.
bool zapiszRefWysylki(db::Connection &f, const QString &tabela, int id, int komp, const QString &ref)
{
    try {
        db::Transaction tr(f);
        const int64_t n = tr.execute("UPDATE " + tabelaWysylki(tabela)
                                         + " SET wysyla_ref = ? WHERE id = ? AND wysyla_stan = 1 AND wysyla_komp = ?",
                                     {db::Value(ref.trimmed().left(80).toStdString()), db::Value(id), db::Value(komp)});
        tr.commit();
        return n == 1;
    } catch (const std::exception &) {
        return false;
    }
}

// Renews the claim's time so that other stations go on seeing it as alive. It does not wait for a
// locked row, so a false may mean a passing lock as well as a claim taken over by another station.
bool odswiezWysylke(db::Connection &f, const QString &tabela, int id, int komp)
{
    try {
        db::Transaction tr(f, db::TransactionOptions::noWait());
        const int64_t n = tr.execute("UPDATE " + tabelaWysylki(tabela)
                                         + " SET wysyla_zywy = CURRENT_TIMESTAMP WHERE id = ? AND wysyla_stan IN (1, 4) "
                                           "AND wysyla_komp = ?",
                                     {db::Value(id), db::Value(komp)});
        tr.commit();
        return n == 1;
    } catch (const std::exception &) {
        return false;
    }
}

// Moves the claim from being prepared (4) to being sent (1). From then on an interruption reads as
// martwe, "may have reached the gateway", instead of przedPosto, "nothing was sent", so the call
// belongs before posto starts and its result has to be checked. State 1 is accepted too, which
// lets a repeated call succeed.
bool przekazanieWysylki(db::Connection &f, const QString &tabela, int id, int komp)
{
    try {
        db::Transaction tr(f, db::TransactionOptions::noWait());
        const int64_t n = tr.execute("UPDATE " + tabelaWysylki(tabela)
                                         + " SET wysyla_stan = 1, wysyla_zywy = CURRENT_TIMESTAMP WHERE id = ? AND "
                                           "wysyla_stan IN (1, 4) AND wysyla_komp = ?",
                                     {db::Value(id), db::Value(komp)});
        tr.commit();
        return n == 1;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// Common ending of a claim. The station's number in the condition keeps a station that has lost
// its claim from overwriting the new holder's. Zero changed rows still gives an ok result; only an
// exception becomes a failure.
Wynik<> ustawStan(db::Connection &f, const QString &tabela, int id, int komp, StanWysylki stan)
{
    return naKrawedzi([&] {
        db::Transaction tr(f);
        // (a filing ended forgets its upload's reference; one left unknown keeps it)
        tr.execute("UPDATE " + tabelaWysylki(tabela)
                       + " SET wysyla_stan = ?, wysyla_zywy = CURRENT_TIMESTAMP"
                       + (stan == StanWysylki::brak ? ", wysyla_ref = NULL" : "")
                       + " WHERE id = ? AND wysyla_komp = ? AND wysyla_stan IS NOT NULL",
                   {db::Value(int(stan)), db::Value(id), db::Value(komp)});
        tr.commit();
    });
}

} // namespace

// Frees the row: with state 0 zajmijWysylke can take it again without przejmij. The station and
// time columns keep their last values, so the state alone tells whether the row is claimed.
Wynik<> zwolnijWysylke(db::Connection &f, const QString &tabela, int id, int komp)
{
    return ustawStan(f, tabela, id, komp, StanWysylki::brak);
}

// Leaves the row closed to an ordinary claim: the next attempt has to go through the takeover in
// zajmijDoWysylki, which looks for a reference or asks first.
Wynik<> wysylkaBezNumeru(db::Connection &f, const QString &tabela, int id, int komp)
{
    return ustawStan(f, tabela, id, komp, StanWysylki::bezNumeru);
}

Wynik<> wysylkaBezOdpowiedzi(db::Connection &f, const QString &tabela, int id, int komp)
{
    return ustawStan(f, tabela, id, komp, StanWysylki::bezOdpowiedzi);
}

namespace {

QString stanowisko(const ZajecieWysylki &z)
{
    return (z.kto.stacja.isEmpty() ? QStringLiteral("?") : z.kto.stacja) + QStringLiteral(" (ID=")
           + QString::number(z.kto.komp) + u')';
}

QString kiedy(const ZajecieWysylki &z)
{
    return z.kiedy.isValid() ? QStringLiteral(" (") + z.kiedy.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u')'
                             : QString();
}

} // namespace

// Words the outcome of a claim for the bookkeeper. A claim that was won gives an empty text, and a
// failure gives the message stored in z.blad. The folder appears only in the three cases where the
// document may have reached the gateway.
QString opisZajecia(const ZajecieWysylki &z, const QString &folder)
{
    switch (z.wynik) {
    case ZajecieWysylki::Wynik::zajete:
        return {};
    case ZajecieWysylki::Wynik::zywe:
        return QStringLiteral("Ten dokument wysyła teraz stanowisko ") + stanowisko(z)
               + QStringLiteral(". Poczekaj na koniec jego wysyłki.");
    case ZajecieWysylki::Wynik::martwe:
        return QStringLiteral("Wysyłka tego dokumentu rozpoczęta na stanowisku ") + stanowisko(z) + kiedy(z)
               + QStringLiteral(" nie została zakończona: dokument mógł dotrzeć do bramki ministerstwa. Folder "
                                "roboczy wysyłki: ")
               + folder + u'.';
    case ZajecieWysylki::Wynik::bezNumeru:
        return QStringLiteral("Program posto na stanowisku ") + stanowisko(z) + kiedy(z)
               + QStringLiteral(" nie zapisał odpowiedzi bramki: dokument mógł zostać wysłany, jego numer "
                                "referencyjny jest nieznany. Folder roboczy wysyłki: ")
               + folder + u'.';
    case ZajecieWysylki::Wynik::bezOdpowiedzi:
        return QStringLiteral("Program posto na stanowisku ") + stanowisko(z) + kiedy(z)
               + QStringLiteral(" wysłał dokument i nie otrzymał odpowiedzi bramki: dokument mógł dotrzeć do bramki "
                                "ministerstwa. Folder roboczy wysyłki: ")
               + folder + u'.';
    case ZajecieWysylki::Wynik::przedPosto:
        return QStringLiteral("Wysyłka tego dokumentu rozpoczęta na stanowisku ") + stanowisko(z) + kiedy(z)
               + QStringLiteral(" została przerwana przed uruchomieniem programu posto: nic nie zostało wysłane.");
    case ZajecieWysylki::Wynik::blad:
        break;
    }
    return z.blad;
}

// Chooses the words by the age of the stamp, whether posto was started, and the status. At 60
// seconds the filing still counts as running, at 61 as broken off; a negative age means that no
// stamp is known. The przedPosto test comes first, so the status is not looked at for a filing
// still being prepared.
QString opisWysylkiWToku(const WysylkaWToku &w, int status)
{
    ZajecieWysylki z;
    z.kto = {w.komp, w.stacja};
    z.kiedy = w.kiedy;
    // (renewed every half second while posto works: a minute's silence is a
    // station or a posto that has gone)
    const bool przerwana = w.wiek < 0 || w.wiek > 60;
    if (w.przedPosto)
        return przerwana ? QStringLiteral("wysyłka przerwana na stanowisku ") + stanowisko(z) + kiedy(z)
                               + QStringLiteral(" przed uruchomieniem programu posto – nic nie wysłano")
                         : QStringLiteral("przygotowywane do wysyłki na stanowisku ") + stanowisko(z) + kiedy(z);
    if (status > 13)
        return przerwana ? QStringLiteral("wysłane, czeka na UPO – pytanie o UPO przerwane na stanowisku ") + stanowisko(z)
                               + kiedy(z)
                         : QStringLiteral("wysłane, czeka na UPO – pyta stanowisko ") + stanowisko(z) + kiedy(z);
    return przerwana ? QStringLiteral("wysyłka przerwana na stanowisku ") + stanowisko(z) + kiedy(z)
                           + QStringLiteral(" – dokument mógł dotrzeć do bramki")
                     : QStringLiteral("wysyłane na stanowisku ") + stanowisko(z) + kiedy(z);
}

// An empty text means the declaration may be edited; this is also the answer for a row that does
// not exist. Exceptions are not caught here, so a database error or an unknown table name reaches
// the caller instead of passing for permission to edit.
QString powodBlokadyEdycji(db::Connection &f, const QString &tabela, int id)
{
    const db::QueryResult r = f.query("SELECT status, wysyla_stan, wysyla_komp, wysyla_stacja, wysyla_zywy, "
                                      "ABS(DATEDIFF(SECOND FROM wysyla_zywy TO CURRENT_TIMESTAMP)) FROM "
                                          + tabelaWysylki(tabela) + " WHERE id = ?",
                                      {db::Value(id)});
    if (r.empty())
        return {};
    const auto &w = r.rows[0];
    const int stan = w[1].isNull() ? 0 : w[1].toInt();
    if (stan == int(StanWysylki::brak))
        return {};
    ZajecieWysylki z;
    z.kto = {w[2].isNull() ? 0 : w[2].toInt(), w[3].isNull() ? QString() : QString::fromStdString(w[3].toString()).trimmed()};
    z.kiedy = czas(w[4]);
    QString co;
    // A NULL age is passed on as -1, which opisWysylkiWToku words as broken off.
    if (stan == int(StanWysylki::wTrakcie))
        co = opisWysylkiWToku({z.kto.stacja, z.kto.komp, z.kiedy, w[5].isNull() ? -1 : w[5].toInt64()},
                              w[0].isNull() ? 0 : w[0].toInt());
    else
        co = QStringLiteral("wynik wysyłki na stanowisku ") + stanowisko(z) + kiedy(z)
             + QStringLiteral(" jest nieznany – dokument mógł dotrzeć do bramki");
    return QStringLiteral("Tej deklaracji nie można teraz zmienić: ") + co
           + QStringLiteral(". Ministerstwo może już mieć wysłany dokument – najpierw zakończ jego wysyłkę (F6).");
}

QString zajeciePrzejete()
{
    return QStringLiteral("Wysyłkę tego dokumentu przejęło w międzyczasie inne stanowisko – dokument nie został wysłany.");
}

QString bezZapisuPosto()
{
    return QStringLiteral("Program posto nie zapisał odpowiedzi bramki w folderze roboczym: dokument mógł zostać "
                          "wysłany, jego numer referencyjny jest nieznany (podało go okno programu posto).");
}

namespace {

// posto as the bookkeeper knows it from its window's title
QString programPosto(bool edeklaracja)
{
    return edeklaracja ? QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto)")
                       : QStringLiteral("Program komunikacyjny Wyslo JPK (posto)");
}

} // namespace

QString postoPrzedUpo(bool edeklaracja)
{
    return programPosto(edeklaracja)
           + QStringLiteral(" zakończył pracę przed otrzymaniem UPO: dokument został wysłany i czeka na UPO.");
}

// The reference is put in brackets only when there is one; otherwise the sentence goes on without
// it.
QString folderInnejProby(const QString &ref, const QString &odlozony)
{
    return QStringLiteral("Dokument został już wysłany") + (ref.isEmpty() ? QString() : QStringLiteral(" (numer referencyjny: ") + ref + u')')
           + QStringLiteral(". Folder roboczy wcześniejszej próby wysyłki z tego stanowiska odłożono (") + odlozony
           + QStringLiteral("): nic z niego nie zostanie wysłane.");
}

// An empty path gives 0 without looking at any folder. The path is turned into the system's file
// name encoding first, so Polish letters in it match the name on disk.
long postoWFolderze(const QString &folder)
{
    return folder.isEmpty() ? 0 : pliki::trzymajacyFolder(QFile::encodeName(folder).toStdString());
}

// The process number is shown only when it is above zero, so the message also fits a holder whose
// number is not known.
QString postoPracuje(long pid, const QString &folder)
{
    return QStringLiteral("Program posto") + (pid > 0 ? QStringLiteral(" (PID ") + QString::number(pid) + u')' : QString())
           + QStringLiteral(" pracuje jeszcze nad folderem roboczym ") + folder
           + QStringLiteral(" tego dokumentu. Zakończ go albo poczekaj na jego zakończenie – drugi program posto nie "
                            "został uruchomiony.");
}

QString postoPodczasWysylki(bool edeklaracja)
{
    return programPosto(edeklaracja)
           + QStringLiteral(" zakończył pracę podczas wysyłania dokumentu: dokument mógł dotrzeć do bramki.");
}

QString bezOdpowiedziBramki()
{
    return QStringLiteral("Bramka ministerstwa nie odpowiedziała na wysłanie dokumentu: dokument mógł do niej dotrzeć.");
}

// Puts the question after the same description that a refusal shows, so the bookkeeper reads which
// station, time and folder it concerns before answering.
QString pytanieOZajecie(const ZajecieWysylki &z, const QString &folder)
{
    return opisZajecia(z, folder)
           + QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, gdy wiesz, że bramka go nie przyjęła.");
}

} // namespace vimo
