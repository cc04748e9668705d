/*
 * Keeps the list of firms in table firmy_qx of the main database and makes the separate database
 * each firm gets beside it. A firm is written as a row first, its number names the new database
 * file, and the commit comes last, so a failure leaves no row behind. A station then takes a firm
 * through the komp and zywy columns of the same row and keeps it by refreshing zywy. Expected
 * refusals and database errors come back as text in the result, while the routines given an open
 * transaction leave the commit and the database errors to their caller.
 */
#include "tdm.h"
#include "tdm_db_p.h"
#include "tdm_p.h"

#include <codepage.h>
#include <vimo/db/db.h>

#include <QDateTime>
#include <QFile>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

// The station's local clock cut to whole seconds, for the kiedy columns of the seeded rows. The
// firm lock does not use it: that rule runs on the server's CURRENT_TIMESTAMP.
db::Timestamp teraz_stacji()
{
    const QDateTime n = QDateTime::currentDateTime();
    const QDate d = n.date();
    const QTime t = n.time();
    return db::Timestamp{db::Date{d.year(), d.month(), d.day()},
                         db::Time{t.hour(), t.minute(), t.second(), 0}};
}

} // namespace

// The firm's database lies where the main one does: "srv:/dane/GLOWNA.FDB" with id 7 gives
// "srv:/dane/FIRMA_7.FDB".
QString Tdm::sciezka_bazy_firmy(const QString &baza, int id)
{
    // Either kind of slash may end the folder, so the later of the two counts. Without a slash the
    // part up to the first colon is kept, and a bare name gives a bare FIRMA_ name.
    const qsizetype ukosnik = std::max(baza.lastIndexOf(u'/'), baza.lastIndexOf(u'\\'));
    QString folder;
    if (ukosnik >= 0)
        folder = baza.left(ukosnik + 1);
    else if (const qsizetype dwukropek = baza.indexOf(u':'); dwukropek >= 0)
        folder = baza.left(dwukropek + 1);
    return folder + QStringLiteral("FIRMA_") + QString::number(id) + QStringLiteral(".FDB");
}

// Creates the database and closes it at once; the tables and first rows are not made here. A
// DbError goes through to the caller, which must then not commit the firm's row.
void Tdm::utworz_baze_firmy(const db::ConnectParams &glowna, int id)
{
    db::CreateParams cp;
    // The connection settings are copied from the main database, then the path alone is replaced.
    cp.connect = glowna;
    cp.connect.database = tekst(sciezka_bazy_firmy(QString::fromStdString(glowna.database), id));
    cp.pageSize = 4096;
    cp.defaultCharSet = "WIN1250";
    db::Connection nowa = db::Connection::create(cp);
    nowa.close();
}

// Adds the row inside the caller's transaction and does not commit, so the caller can still drop
// it if a later step fails. A refused name or NIP comes back with its reason in text before
// anything is written; a DbError is not caught here.
refekt Tdm::dopisz_firme(db::Transaction &t, const QString &nazwa, const QString &nip, int komp,
                         const QString &login)
{
    refekt r;
    if (const auto c = znakSpozaCp1250(nazwa)) {
        r.text = QStringLiteral("Nazwa firmy zawiera znak spoza strony kodowej Windows-1250: \"")
                 + QString::fromUcs4(&*c, 1) + QStringLiteral("\"");
        return r;
    }
    // The firm's NIP goes onto its invoices, declarations and JPK files:
    // kept as its ten digits, a number with a wrong check digit refused.
    if (const QString p = powod_nip(nip); !p.isEmpty()) {
        r.text = p;
        return r;
    }
    // The number is drawn before the insert because the caller needs it for the name of the
    // database file.
    const int id = get_id(QStringLiteral("firmy_qx"), t);
    t.execute("INSERT INTO firmy_qx (id, nazwa, nip, numer, ukryta, skasowana, komp, operator, zywy) "
              "VALUES (:x_id, :x_nazwa, :x_nip, NULL, 'N', 'N', :x_komp, :x_operator, :x_zywy)",
              db::Params{{"x_id", id},
                         {"x_nazwa", tekst(tdm_p::trimmed(nazwa))},
                         {"x_nip", tekst(stringcyfrowy(nip))},
                         {"x_komp", komp},
                         {"x_operator", tekst(tdm_p::trimmed(login))},
                         {"x_zywy", db::Timestamp{}}});
    r.ok = true;
    r.id = id;
    return r;
}

// Row, file, commit, in this order: the file needs the row's number, and the row must not become
// visible to others before its database exists. On a refusal by dopisz_firme the transaction goes
// out of scope uncommitted.
refekt Tdm::dodaj_firme(db::Connection &m, const QString &nazwa, const QString &nip, int komp,
                        const QString &login)
{
    refekt r;
    QString plik;
    try {
        db::Transaction t(m);
        r = dopisz_firme(t, nazwa, nip, komp, login);
        if (!r.ok)
            return r;
        utworz_baze_firmy(m.params(), r.id);
        // Set after the creation has succeeded, not before. If the creation itself fails, plik is
        // still empty and the handler below removes nothing, so a file that already stood under
        // that name is kept.
        plik = sciezka_bazy_firmy(QString::fromStdString(m.params().database), r.id);
        t.commit();
        r.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        // The row is rolled back; a file made for it would only confuse the
        // next firm that gets the same number from a restored database.
        if (!plik.isEmpty() && !plik.contains(u':'))
            QFile::remove(plik);
        // dopisz_firme may have set ok and id already, and both must be taken back once the row is
        // gone.
        r.ok = false;
        r.id = 0;
        r.text = zDb(e);
    }
    return r;
}

// Applies the same name and NIP checks as dopisz_firme, before a transaction is opened. The firm's
// number, and with it the name of its database, does not change.
refekt Tdm::zmien_firme(db::Connection &m, int id, const QString &nazwa, const QString &nip,
                        bool aktywna)
{
    refekt r;
    if (const auto c = znakSpozaCp1250(nazwa)) {
        r.text = QStringLiteral("Nazwa firmy zawiera znak spoza strony kodowej Windows-1250: \"")
                 + QString::fromUcs4(&*c, 1) + QStringLiteral("\"");
        return r;
    }
    // The firm's NIP goes onto its invoices, declarations and JPK files:
    // kept as its ten digits, a number with a wrong check digit refused.
    if (const QString p = powod_nip(nip); !p.isEmpty()) {
        r.text = p;
        return r;
    }
    try {
        db::Transaction t(m);
        // The column holds the opposite of the argument: an active firm is stored as ukryta 'N',
        // an inactive one as 'T'.
        t.execute("UPDATE firmy_qx SET nazwa=:x_nazwa, nip=:x_nip, ukryta=:x_ukryta WHERE id=:x_id",
                  db::Params{{"x_nazwa", tekst(tdm_p::trimmed(nazwa))},
                             {"x_nip", tekst(stringcyfrowy(nip))},
                             {"x_ukryta", aktywna ? "N" : "T"},
                             {"x_id", id}});
        t.commit();
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        r.text = zDb(e);
    }
    return r;
}

// The row is marked, not deleted, and the firm's database file is left in place. zajmij_firme
// passes over rows marked this way, so the firm can no longer be taken.
refekt Tdm::usun_firme(db::Connection &m, int id)
{
    refekt r;
    try {
        db::Transaction t(m);
        t.execute("UPDATE firmy_qx SET skasowana='T' WHERE id=:x_id", db::Params{{"x_id", id}});
        t.commit();
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        r.text = zDb(e);
    }
    return r;
}

// Whole seconds by the server's own clock, in either direction, as the lock
// rule counts them; a NULL alive time (a new or signed-off firm) is free.
const char *const Tdm::kSqlZywyFirmy =
    "UPDATE firmy_qx SET operator=:x_operator, zywy=CURRENT_TIMESTAMP "
    "WHERE id=:x_id AND komp=:x_komp";

// One conditional UPDATE both tests the lock and takes it, so two stations cannot each find the
// firm free and then both write. The outcome is zajeta, or brak for a missing or deleted firm, or
// the holder's name and station, or an error text in blad.
Tdm::WynikZajecia Tdm::zajmij_firme(db::Connection &m, int id, int komp, const QString &login)
{
    WynikZajecia w;
    const int okno = oknoBlokady();
    try {
        // Without waiting, a row held by another station's transaction raises a lock conflict at
        // once instead of blocking this station.
        db::Transaction t(m, db::TransactionOptions::noWait());
        // A station may retake its own firm at any time. Another's is free when its last sign of
        // life is older than the window: with okno at 60, an age of 61 seconds frees it and 60
        // does not.
        const int64_t n = t.execute(
            "UPDATE firmy_qx SET komp=:x_komp, operator=:x_operator, zywy=CURRENT_TIMESTAMP "
            "WHERE id=:x_id AND COALESCE(skasowana,'N')<>'T' AND (komp=:x_komp OR zywy IS NULL "
            "OR ABS(DATEDIFF(SECOND FROM zywy TO CURRENT_TIMESTAMP)) > :x_okno)",
            db::Params{{"x_komp", komp},
                       {"x_operator", tekst(tdm_p::trimmed(login))},
                       {"x_id", id},
                       {"x_okno", okno}});
        t.commit();
        if (n == 1) {
            w.zajeta = true;
            return w;
        }
    } catch (const db::DbError &e) {
        // Another station is writing the same row this very moment: it is
        // the one taking the firm.
        if (!e.isLockConflict()) {
            w.blad = zDb(e);
            return w;
        }
    }
    // The firm was not taken; this read finds out why. It runs after the attempt, so it shows the
    // row as it is now, which may differ from what the UPDATE met.
    try {
        const db::QueryResult r =
            m.query("SELECT operator, komp FROM firmy_qx WHERE id=:x_id AND COALESCE(skasowana,'N')<>'T'",
                    db::Params{{"x_id", id}});
        if (r.empty()) {
            w.brak = true;
        } else {
            w.operator_firmy = QString::fromStdString(r.at(0, "operator").toTrimmed());
            w.komp = r.at(0, "komp").toInt();
        }
    } catch (const db::DbError &e) {
        w.blad = zDb(e);
    }
    return w;
}

// Refreshes the sign of life in the caller's transaction. False means no row carries both this id
// and this station any more, so the firm has been taken over or its row is gone.
bool Tdm::zapisz_zywy_firmy(db::Transaction &t, int id, int komp, const QString &login)
{
    return t.execute(kSqlZywyFirmy, db::Params{{"x_operator", tekst(tdm_p::trimmed(login))},
                                                {"x_id", id},
                                                {"x_komp", komp}})
           == 1;
}

// Returns the first character that Windows-1250 cannot hold, or nothing when the whole text fits.
// Working on UCS-4 keeps a character outside the basic plane in one piece, so the messages can
// quote it.
std::optional<char32_t> Tdm::znakSpozaCp1250(const QString &tekst)
{
    // A byte of 0 is read as "no such character", so the NUL character itself has to be left out
    // of the test.
    for (const char32_t c : tekst.toUcs4())
        if (c != 0 && codePageByte(c, CodePage::Cp1250) == 0)
            return c;
    return std::nullopt;
}

// The returned text is the objection; nullopt means there is none. A column that is not found or
// is not WIN1250 is not checked here.
std::optional<QString> Tdm::tekstPasujeDoKolumny(db::Transaction &t, const char *tabela,
                                                 const char *kolumna, const QString &tekst)
{
    const auto kol = db::tableColumn(t, tabela, kolumna);
    if (!kol || kol->charSet != "WIN1250")
        return std::nullopt;
    const auto c = znakSpozaCp1250(tekst);
    if (!c)
        return std::nullopt;
    return QStringLiteral("Tekst \"") + tdm_p::trimmed(tekst)
           + QStringLiteral("\" zawiera znak spoza strony kodowej Windows-1250: \"")
           + QString::fromUcs4(&*c, 1) + QStringLiteral("\" (") + QString::fromLatin1(tabela)
           + QStringLiteral(".") + QString::fromLatin1(kolumna) + QStringLiteral(")");
}

// Each block runs only when its table is empty, so a second run does not double the rows or touch
// what the user has entered. The commit is the caller's.
void Tdm::zasiej_baze_firmy(db::Transaction &f, const QString &nazwa)
{
    if (f.query("SELECT id FROM firma").empty()) {
        // Checked before the insert so that the error names the character and the column. It
        // leaves as a runtime_error, not as a DbError.
        if (const auto blad = tekstPasujeDoKolumny(f, "FIRMA", "NAZWA", nazwa))
            throw std::runtime_error(blad->toStdString());
        f.execute("INSERT INTO firma (od_r, osf, ryczalt, mp, vat3, id_us, nazwa) "
                  "VALUES (0, 'N', 'N', 'N', 'N', :x_id_us, :x_nazwa)",
                  db::Params{{"x_id_us", kUrzadDomyslny}, {"x_nazwa", tekst(nazwa)}});
    }
    if (f.query("SELECT id FROM ksiegi").empty()) {
        f.execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) "
                  "VALUES ('2000', '2100', :x_nazwa, 'VIMO', :x_kiedy, 'N')",
                  db::Params{{"x_nazwa", "Księga główna"}, {"x_kiedy", teraz_stacji()}});
    }
    if (f.query("SELECT id FROM wspolnicy").empty()) {
        const int id = get_id(QStringLiteral("wspolnicy"), f);
        f.execute("INSERT INTO wspolnicy (id, imie, imie2, nazwisko, udzial, kto, kiedy, skasowany) "
                  "VALUES (:x_id, :x_imie, ' ', :x_nazwisko, 100, 'VIMO', :x_kiedy, 'N')",
                  db::Params{{"x_id", id},
                             {"x_imie", "<Imię>"},
                             {"x_nazwisko", "<Nazwisko>"},
                             {"x_kiedy", teraz_stacji()}});
        // Tied to the partner just added: its id is needed for the row, so wsp_pit is not looked
        // at when partners already exist.
        if (f.query("SELECT id FROM wsp_pit").empty())
            f.execute("INSERT INTO wsp_pit (id_wsp, od_roku, typ, ulga, okres) "
                      "VALUES (:x_id, 0, 'N', 'T', 'T')",
                      db::Params{{"x_id", id}});
    }
}

} // namespace vimo
