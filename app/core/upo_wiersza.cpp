/*
 * Keeps the sent document, its receipt, the note of the last answer and the history of attempts in
 * one row of table upo per table name and row id, and writes posto's working folder anew from that
 * data. zapiszUpo, zapiszUwage and zapiszWpis look for the row first, so whichever comes first
 * inserts it and the others update their own columns. They work in the caller's transaction and
 * leave the commit to it. For lists, the note is joined with the claim columns of the filed table,
 * so that a sending under way shows before the last answer.
 */
#include "upo_wiersza.h"

#include "zajecie_wysylki.h"

#include <vimo/db/db.h>
#include <odczyt_pliku_qt.h>
#include <zapis_pliku_qt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimo {

namespace {

// The length is passed along, so that a zero byte inside a document or receipt does not end the
// copy.
std::string bajty(const QByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// NULL and an empty value both come back as an empty array; callers cannot tell them apart.
QByteArray zBazy(const db::Value &v)
{
    if (v.isNull())
        return {};
    const std::string s = v.toString();
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The helper answers with a text that is empty on success; here it becomes true, and what the text
// said is dropped.
bool zapiszPlik(const QString &plik, const QByteArray &tresc)
{
    return pliki::zapiszPlik(plik, tresc).isEmpty();
}

} // namespace

// The reference is overwritten even by an empty one, unlike the document and the receipt, and the
// time is renewed at each call.
void zapiszUpo(db::Transaction &t, const QString &tabela, int id, const UpoWiersza &u)
{
    const std::string tab = tabela.trimmed().toLower().toStdString();
    const db::QueryResult r =
        t.query("SELECT id FROM upo WHERE tabela = ? AND id_wiersza = ?", {db::Value(tab), db::Value(id)});
    if (r.empty()) {
        t.execute("INSERT INTO upo (tabela, id_wiersza, edek_ref, kiedy, dokument, tekst) VALUES (?, ?, ?, "
                  "CURRENT_TIMESTAMP, ?, ?)",
                  {db::Value(tab), db::Value(id), db::Value(u.ref.trimmed().toStdString()), db::Value(bajty(u.dokument)),
                   db::Value(bajty(u.tekst))});
        return;
    }
    // The SQL text and the parameters grow in step, since the question marks are filled by
    // position. With a receipt and no document the statement sets edek_ref, kiedy and tekst, and
    // takes three parameters: reference, receipt, id.
    std::string sql = "UPDATE upo SET edek_ref = ?, kiedy = CURRENT_TIMESTAMP";
    db::Params p{db::Value(u.ref.trimmed().toStdString())};
    if (!u.dokument.isEmpty()) {
        sql += ", dokument = ?";
        p.add(db::Value(bajty(u.dokument)));
    }
    if (!u.tekst.isEmpty()) {
        sql += ", tekst = ?";
        p.add(db::Value(bajty(u.tekst)));
    }
    sql += " WHERE id = ?";
    p.add(db::Value(r.rows[0][0].toInt()));
    t.execute(sql, p);
}

// No value means that upo has no row at all. A row that a note or a history entry created is
// returned too, its NULL columns as empty fields, so a result is not yet proof of a sending.
std::optional<UpoWiersza> wczytajUpo(db::Connection &f, const QString &tabela, int id)
{
    const db::QueryResult r = f.query("SELECT edek_ref, dokument, tekst FROM upo WHERE tabela = ? AND id_wiersza = ?",
                                      {db::Value(tabela.trimmed().toLower().toStdString()), db::Value(id)});
    if (r.empty())
        return std::nullopt;
    UpoWiersza u;
    u.ref = r.rows[0][0].isNull() ? QString() : QString::fromStdString(r.rows[0][0].toString()).trimmed();
    u.dokument = zBazy(r.rows[0][1]);
    u.tekst = zBazy(r.rows[0][2]);
    return u;
}

namespace {

// how a later answer stands beside a refused receipt's note
const QString kPozniej = QStringLiteral(" (później: ");

} // namespace

bool UwagaWiersza::odrzuconeUpo() const
{
    return kod == 200 && !powod.trimmed().isEmpty();
}

// Cuts at the last " (później: " when the text ends with a bracket: "Nie przyjęto UPO: x (później:
// 120)" gives "Nie przyjęto UPO: x". zapiszUwage relies on it to replace the later answer instead
// of adding a second one.
QString UwagaWiersza::powodOdrzuconegoUpo() const
{
    const QString p = powod.trimmed();
    if (const qsizetype a = p.lastIndexOf(kPozniej); a > 0 && p.endsWith(u')'))
        return p.left(a);
    return p;
}

// A code without a reason gives no text: {120, ""} is empty, {409, "x"} is "[409] x", {200, "x"}
// is "x".
QString UwagaWiersza::tekst() const
{
    if (powod.trimmed().isEmpty())
        return {};
    return kod > 0 && kod != 200 ? QStringLiteral("[") + QString::number(kod) + QStringLiteral("] ") + powod.trimmed() : powod.trimmed();
}

// Merges the new answer with the note already stored, then writes code, reason and refused receipt
// together. The stored note is read in the same transaction that writes the result.
void zapiszUwage(db::Transaction &t, const QString &tabela, int id, const UwagaWiersza &u)
{
    const std::string tab = tabela.trimmed().toLower().toStdString();
    QString powod = u.powod.trimmed();
    int kod = u.kod;
    const db::QueryResult r = t.query("SELECT id, kod, powod, nieprzyjete FROM upo WHERE tabela = ? AND id_wiersza = ?",
                                      {db::Value(tab), db::Value(id)});
    // the receipt not taken goes with its note: once the note is gone it is
    // no longer the row's answer
    db::Value nieprzyjete = powod.isEmpty() || u.nieprzyjete.isEmpty() ? db::Value() : db::Value(bajty(u.nieprzyjete));
    if (!r.empty()) {
        UwagaWiersza stara;
        stara.kod = r.rows[0][1].isNull() ? 0 : r.rows[0][1].toInt();
        stara.powod = r.rows[0][2].isNull() ? QString() : QString::fromStdString(r.rows[0][2].toString()).trimmed();
        // A receipt refused before stays the row's record until a receipt
        // is taken or another one is refused (both answers of 200): an
        // answer between them goes beside it.
        if (stara.odrzuconeUpo() && kod != 200) {
            const QString pozniej = kod > 0 ? (QString::number(kod) + (powod.isEmpty() ? QString() : u' ' + powod)) : powod;
            // Neither a code nor a reason: there is nothing to put beside the refused receipt, and
            // the stored note stays untouched.
            if (pozniej.isEmpty())
                return;
            // The earlier addition is cut off first. With "x (później: 120)" stored, an answer of
            // 301 gives "x (później: 301)", and 409 with reason "y" gives "x (później: 409 y)".
            powod = stara.powodOdrzuconegoUpo() + kPozniej + pozniej + u')';
            // The code stays 200, or odrzuconeUpo would no longer know the note as a refused
            // receipt at the next answer.
            kod = stara.kod;
            // The stored receipt is carried over as it is; the answer in between brings none that
            // could replace it.
            nieprzyjete = r.rows[0][3];
        }
    }
    // the column holds 1000 characters: a longer reason keeps its beginning
    const std::string zapis = powod.left(1000).toStdString();
    // An empty reason sets the reason and the receipt to NULL but still stores the code, so a 120
    // after a plain refusal leaves 120 alone.
    if (!r.empty()) {
        t.execute("UPDATE upo SET kod = ?, powod = ?, nieprzyjete = ? WHERE id = ?",
                  {db::Value(kod), zapis.empty() ? db::Value() : db::Value(zapis), zapis.empty() ? db::Value() : nieprzyjete,
                   db::Value(r.rows[0][0].toInt())});
    } else if (!zapis.empty()) {
        // Reached only with a reason: a bare code for a row unknown to upo is not kept, and
        // wczytajUwage then gives 0.
        t.execute("INSERT INTO upo (tabela, id_wiersza, kiedy, kod, powod, nieprzyjete) VALUES (?, ?, CURRENT_TIMESTAMP, ?, ?, ?)",
                  {db::Value(tab), db::Value(id), db::Value(kod), db::Value(zapis), nieprzyjete});
    }
}

// An empty note passed to zapiszUwage would leave a refused receipt standing; this clears it
// without looking. The reference, document, receipt and history stay, and without a row in upo
// nothing happens.
void usunUwage(db::Transaction &t, const QString &tabela, int id)
{
    t.execute("UPDATE upo SET kod = NULL, powod = NULL, nieprzyjete = NULL WHERE tabela = ? AND id_wiersza = ?",
              {db::Value(tabela.trimmed().toLower().toStdString()), db::Value(id)});
}

// A missing row and NULL columns both read as the default note: code 0, no reason, no receipt.
UwagaWiersza wczytajUwage(db::Connection &f, const QString &tabela, int id)
{
    const db::QueryResult r = f.query("SELECT kod, powod, nieprzyjete FROM upo WHERE tabela = ? AND id_wiersza = ?",
                                      {db::Value(tabela.trimmed().toLower().toStdString()), db::Value(id)});
    UwagaWiersza u;
    if (!r.empty()) {
        u.kod = r.rows[0][0].isNull() ? 0 : r.rows[0][0].toInt();
        u.powod = r.rows[0][1].isNull() ? QString() : QString::fromStdString(r.rows[0][1].toString()).trimmed();
        u.nieprzyjete = zBazy(r.rows[0][2]);
    }
    return u;
}

namespace {

// The words a line of another kind than a refusal begins with.
QString slowaWpisu(RodzajHistorii r)
{
    switch (r) {
    // A refusal has no words of its own: its line starts with the digit of its date, by which
    // jestWpis and linieOdmow tell it from the other kinds.
    case RodzajHistorii::odmowa: break;
    case RodzajHistorii::bezOdpowiedzi:
        return QStringLiteral("Wysłano bez odpowiedzi bramki, wysłano ponownie: ");
    case RodzajHistorii::drugieZlozenie:
        return QStringLiteral("Drugie złożenie w ministerstwie (przyjęte): ");
    }
    return {};
}

// Used both to write an entry and to find it, so the two must keep the same form. The colon after
// the number keeps a search for "R-1" from matching "R-12"; an unknown reference is written and
// sought as "?".
QString numerWpisu(const QString &ref)
{
    return QStringLiteral(", nr ref. ") + (ref.trimmed().isEmpty() ? QStringLiteral("?") : ref.trimmed()) + QStringLiteral(": ");
}

} // namespace

// A note without a reason has an empty tekst(), so its entry ends in "?" and its code is not
// recorded.
void zapiszOdmowe(db::Transaction &t, const QString &tabela, int id, const QString &ref, const UwagaWiersza &u)
{
    zapiszWpis(t, tabela, id, RodzajHistorii::odmowa, ref, u.tekst());
}

bool jestWpis(db::Connection &f, const QString &tabela, int id, RodzajHistorii rodzaj, const QString &ref)
{
    const QString slowa = slowaWpisu(rodzaj), numer = numerWpisu(ref);
    // For a refusal the words are empty and any line starts with them, hence the test for a digit.
    // Reading the first character needs a line that is not empty, which wczytajOdmowy ensures by
    // skipping empty parts.
    for (const QString &l : wczytajOdmowy(f, tabela, id))
        if (l.startsWith(slowa) && (rodzaj != RodzajHistorii::odmowa || l.at(0).isDigit()) && l.contains(numer))
            return true;
    return false;
}

// Adds one line at the end of the row's history by reading the old text and writing it back
// longer, in the same transaction; earlier lines are never changed.
void zapiszWpis(db::Transaction &t, const QString &tabela, int id, RodzajHistorii rodzaj, const QString &ref,
                const QString &tekst)
{
    const std::string tab = tabela.trimmed().toLower().toStdString();
    // The server's clock, so that entries made on different stations follow one time.
    const db::Timestamp teraz = t.queryValue("SELECT CURRENT_TIMESTAMP FROM rdb$database").toTimestamp();
    // Eight characters keep hh:mm:ss and leave out a fraction of a second.
    const QString kiedy = QString::fromStdString(teraz.date.toIsoString()) + u' '
                          + QString::fromStdString(teraz.time.toIsoString()).left(8);
    const QString wpis = slowaWpisu(rodzaj) + kiedy + numerWpisu(ref)
                         + (tekst.trimmed().isEmpty() ? QStringLiteral("?") : tekst.trimmed());
    const db::QueryResult r =
        t.query("SELECT id, odmowy FROM upo WHERE tabela = ? AND id_wiersza = ?", {db::Value(tab), db::Value(id)});
    // one entry a line: a reason's own line breaks are no entries
    QString linia = wpis;
    // wczytajOdmowy splits at the line feed, so one left inside a reason would come back as an
    // entry of its own.
    linia.replace(u'\n', u' ').replace(u'\r', u' ');
    if (r.empty()) {
        t.execute("INSERT INTO upo (tabela, id_wiersza, kiedy, odmowy) VALUES (?, ?, CURRENT_TIMESTAMP, ?)",
                  {db::Value(tab), db::Value(id), db::Value(linia.toUtf8().toStdString() + "\n")});
        return;
    }
    // A row made for a receipt or a note may have no history yet; its NULL reads as empty and the
    // new line becomes the first.
    const QByteArray byly = zBazy(r.rows[0][1]);
    t.execute("UPDATE upo SET odmowy = ? WHERE id = ?",
              {db::Value(bajty(byly + linia.toUtf8() + "\n")), db::Value(r.rows[0][0].toInt())});
}

// Each entry is stored with a line feed after it, so the split leaves an empty last part, which is
// skipped.
QStringList wczytajOdmowy(db::Connection &f, const QString &tabela, int id)
{
    const db::QueryResult r = f.query("SELECT odmowy FROM upo WHERE tabela = ? AND id_wiersza = ?",
                                      {db::Value(tabela.trimmed().toLower().toStdString()), db::Value(id)});
    if (r.empty())
        return {};
    return QString::fromUtf8(zBazy(r.rows[0][0])).split(u'\n', Qt::SkipEmptyParts);
}

QStringList linieOdmow(const QStringList &odmowy)
{
    QStringList l;
    // (a refusal's line begins with its time, as it always was kept)
    for (const QString &o : odmowy)
        l << (!o.isEmpty() && o.at(0).isDigit() ? QStringLiteral("Wcześniej nie przyjęto: ") + o : o);
    return l;
}

// The seven columns stand in the order in which uwagaListy numbers them, 0 to 6; a change here has
// to be made there and in kKolumnyUwagi. The name goes straight into the SQL text, so it must be a
// plain table name. Subqueries keep a row without a note in the list, with NULL for code and
// reason.
std::string kolumnyUwagi(const std::string &tabela)
{
    // at most one row of upo per row of the table
    const std::string gdzie = " FROM upo WHERE upo.tabela = '" + tabela + "' AND upo.id_wiersza = " + tabela + ".id)";
    const std::string t = tabela + ".";
    // ABS keeps the age from going below zero when the stored time is ahead of the server's clock.
    return "(SELECT FIRST 1 upo.kod" + gdzie + ", (SELECT FIRST 1 upo.powod" + gdzie + ", " + t + "wysyla_stan, " + t
           + "wysyla_stacja, " + t + "wysyla_komp, " + t + "wysyla_zywy, ABS(DATEDIFF(SECOND FROM " + t
           + "wysyla_zywy TO CURRENT_TIMESTAMP))";
}

// The refused receipt is not among the columns, so nieprzyjete stays empty here.
UwagaWiersza uwagaListy(const std::function<db::Value(int)> &kolumna, int status)
{
    UwagaWiersza u;
    const db::Value kod = kolumna(0), powod = kolumna(1), stan = kolumna(2), stacja = kolumna(3), komp = kolumna(4),
                    zywy = kolumna(5), wiek = kolumna(6);
    u.kod = kod.isNull() ? 0 : kod.toInt();
    u.powod = powod.isNull() ? QString() : QString::fromStdString(powod.toString()).trimmed();
    // Without a claim in one of these two states nothing is under way, and the note goes out as
    // stored, with its code.
    if (stan.isNull() || (stan.toInt() != int(StanWysylki::wTrakcie) && stan.toInt() != int(StanWysylki::przygotowanie)))
        return u;
    QDateTime kiedy;
    if (!zywy.isNull()) {
        const db::Timestamp z = zywy.toTimestamp();
        kiedy = QDateTime(QDate(z.date.year, z.date.month, z.date.day), QTime(z.time.hour, z.time.minute, z.time.second));
    }
    // An age that is not known goes in as -1, since 0 would mean heard of just now; an unknown
    // time stays an invalid QDateTime.
    const QString o = opisWysylkiWToku({stacja.isNull() ? QString() : QString::fromStdString(stacja.toString()).trimmed(),
                                        komp.isNull() ? 0 : komp.toInt(), kiedy, wiek.isNull() ? -1 : wiek.toInt64(),
                                        stan.toInt() == int(StanWysylki::przygotowanie)},
                                       status);
    // (what is under way first; the note, with its code, after it)
    const QString dotad = u.tekst();
    // tekst() has already put the code into the words, as in "o; [409] x". The code is then set to
    // 0, or the next tekst() would write it again before the whole text.
    u.powod = dotad.isEmpty() ? o : o + QStringLiteral("; ") + dotad;
    u.kod = 0;
    return u;
}

UwagaWiersza uwagaZZajeciem(db::Connection &f, const QString &tabela, int id)
{
    const std::string tab = tabela.trimmed().toLower().toStdString();
    // A table name cannot be bound as a parameter, so it is checked before it goes into the SQL:
    // lower-case letters, digits and the underscore pass, and an empty name or another character
    // throws.
    if (tab.empty() || tab.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        throw std::invalid_argument("Nieznana tabela " + tab);
    const db::QueryResult r = f.query("SELECT status, " + kolumnyUwagi(tab) + " FROM " + tab + " WHERE id = ?", {db::Value(id)});
    if (r.empty())
        return {};
    const auto &w = r.rows[0];
    // The status is column 0 of this query, so the note's columns are read one place further on.
    UwagaWiersza u = uwagaListy([&](int i) { return w[size_t(i + 1)]; }, w[0].isNull() ? 0 : w[0].toInt());
    // (the receipt a note refused is read with the note)
    if (u.kod == 200 || !u.powod.isEmpty()) {
        // A second query, made only when there is something noted. The test of the reason also
        // covers a claimed row, whose code uwagaListy has set to 0.
        const UwagaWiersza pelna = wczytajUwage(f, tabela, id);
        u.nieprzyjete = pelna.nieprzyjete;
    }
    return u;
}

// Status "A" with the note {409, "x"} gives "A – [409] x"; without a note's text the status is
// returned untouched.
QString statusZUwaga(const QString &status, const UwagaWiersza &u)
{
    const QString t = u.tekst();
    return t.isEmpty() ? status : status.trimmed() + QStringLiteral(" – ") + t;
}

QByteArray plikFolderu(const QString &folder, const QString &nazwa)
{
    // the name as posto or the transmitter wrote it, in any letter case
    QString plik = QDir(folder).filePath(nazwa);
    // The exact name comes first; the folder is searched only where that one does not exist, and
    // of several spellings the last one listed is taken.
    if (!QFileInfo::exists(plik))
        for (const QString &n : QDir(folder).entryList(QDir::Files))
            if (n.compare(nazwa, Qt::CaseInsensitive) == 0)
                plik = QDir(folder).filePath(n);
    // A file that cannot be opened gives the same empty result as a missing or an empty one.
    QFile f(plik);
    if (!pliki::otworzDoOdczytu(f))
        return {};
    return f.readAll();
}

// The table name goes into the SQL text, so it passes the same check as in uwagaZZajeciem and
// throws on failure. Fractions of a second are dropped.
QDateTime czasWysylki(db::Connection &f, const QString &tabela, int id)
{
    const std::string tab = tabela.trimmed().toLower().toStdString();
    if (tab.empty() || tab.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        throw std::invalid_argument("Nieznana tabela " + tab);
    const db::Value v = f.queryValue("SELECT kiedy_edek FROM " + tab + " WHERE id = ?", {db::Value(id)});
    if (v.isNull())
        return {};
    const db::Timestamp t = v.toTimestamp();
    return QDateTime(QDate(t.date.year, t.date.month, t.date.day), QTime(t.time.hour, t.time.minute, t.time.second));
}

bool odtworzFolderPosto(const QString &folder, const QString &plikXml, const UpoWiersza &u, int kod, bool test,
                        const QDateTime &wyslano)
{
    const QDir d(folder);
    // Without a reference or a document there is nothing posto could go on with. An existing
    // dokument.ini means the folder already holds a request, which must not be overwritten.
    if (u.ref.trimmed().isEmpty() || u.dokument.isEmpty() || QFileInfo::exists(d.filePath(QStringLiteral("dokument.ini"))))
        return false;
    if (!pliki::utworzFolder(folder))
        return false;
    const bool zUpo = !u.tekst.isEmpty();
    const QByteArray sekcja = test ? "WysloJPKTest" : "WysloJPK";
    // a filing that waits keeps the gateway's last code (below 100 a code is
    // posto's own; a receipt not taken is asked for anew, as by its station)
    QByteArray linieKodu;
    // A receipt decides over the code passed in: 300 with a receipt is written as 200. Without
    // one, 300 stays 300, while 50, 0 and 200 leave the line out.
    if (zUpo)
        linieKodu = "\r\nOdpowiedz_Status_Code=200";
    else if (kod >= 100 && kod != 200)
        linieKodu = "\r\nOdpowiedz_Status_Code=" + QByteArray::number(kod);
    // posto's own keys: sent (3) goes on with the receipt query, 4 holds it;
    // a filing that waits holds the gateway's reference
    const QByteArray zadanie = "; Dodatkowe informacje dotyczace dokumentu\r\n[WysloJPKPliki]\r\nPlikXMLNazwa="
                               + plikXml.toLatin1() + "\r\n[VIMO_JPK]\r\nprogress=" + (zUpo ? "4" : "3")
                               + "\r\nserwer=" + (test ? "1" : "0") + "\r\nReferenceNumber=" + u.ref.trimmed().toLatin1()
                               + (zUpo ? "" : "\r\nODPOWIEDZ_WYSYLKI=1")
                               + "\r\n[" + sekcja + "]\r\nOdpowiedz_Status_Details=" + u.ref.trimmed().toLatin1()
                               + linieKodu + "\r\n"
                               // what posto itself says of a receipt it took
                               + (zUpo ? "Odpowiedz_Status_Description=Pobrano UPO\r\n" : "")
                               + (wyslano.isValid()
                                      ? "Odpowiedz_InitUploadSigned_Data=" + wyslano.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1()
                                            + "\r\nOdpowiedz_InitUploadSigned_Czas="
                                            + wyslano.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\r\n"
                                      : QByteArray());
    // The chain stops at the first file that fails, and dokument.ini is written last because its
    // presence is what the check at the top goes by. A folder left half written therefore has
    // none, and the next call builds it again.
    return zapiszPlik(d.filePath(plikXml), u.dokument) && (!zUpo || zapiszPlik(d.filePath(QStringLiteral("upo.xml")), u.tekst))
           && zapiszPlik(d.filePath(QStringLiteral("posto.ini")), "; Plik kontrolny - NIE KASUJ\r\n")
           && zapiszPlik(d.filePath(QStringLiteral("dokument.ini")), zadanie);
}

// The counterpart of czasWysylki: the fraction is set to 0, so what is stored reads back as the
// same second. The time has to be valid, since Qt gives year 0 and hour -1 for an invalid one.
db::Value czasDoBazy(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return db::Value(db::Timestamp{db::Date{d.year(), d.month(), d.day()}, db::Time{c.hour(), c.minute(), c.second(), 0}});
}

} // namespace vimo
