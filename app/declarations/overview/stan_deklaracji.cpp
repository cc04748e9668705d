/*
 * Works out, for one firm and work period, whether each of its four declarations has been filed
 * and, if not, whether it is due. The firm row's flags choose month or quarter per kind, then a
 * finder per kind looks for the row with the highest `cel` among those with status above 0; only
 * VAT-UE and VAT-27 go on to sum the register when no row is found. JPK_VAT is read from the disk
 * first and from its table second. Notes and refusals come last, because they are looked up by the
 * row ids found before. tekstStanu turns the result into display texts without touching the
 * database.
 */
#include "stan_deklaracji.h"

#include <bledy_bazy.h>
#include <inifile.h>
#include <odczyt_pliku_qt.h>
#include <odpowiedz_posto.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/metadata.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vimo::overview {

namespace {

db::Date dzien(int rok, int mc, int d)
{
    return db::Date{rok, mc, d};
}

// Both ends are inclusive. The last day comes from stepping to the next month and one day back, so
// leap years need no table: February 2024 gives 1 March less a day, the 29th.
db::Params zakres(int rok, const OkresDeklaracji &o)
{
    const QDate koniec = QDate(rok, o.mc2, 1).addMonths(1).addDays(-1);
    return db::Params{{"x_d1", dzien(rok, o.mc1, 1)}, {"x_d2", dzien(rok, o.mc2, koniec.day())}};
}

// No row, a NULL and a text not beginning with a capital T count as not set, which the caller
// turns into monthly filing.
bool flagaT(const db::QueryResult &r, const char *k)
{
    return !r.empty() && !r.at(0, k).isNull() && QString::fromStdString(r.at(0, k).toTrimmed()).startsWith(u'T');
}

// The result must hold a row, as row 0 is read unchecked. `zKwota` has to be false when the query
// did not select e_wplata; the amount then becomes -1 unit, which keeps "no amount" apart from a
// NULL e_wplata, stored as zero.
void znaleziony(Tstatusdekl &d, const db::QueryResult &r, bool zKwota)
{
    d.jest = true;
    d.id = r.at(0, "id").toInt();
    d.status = r.at(0, "status").isNull() ? 0 : r.at(0, "status").toInt();
    d.cel = r.at(0, "cel").isNull() ? 0 : r.at(0, "cel").toInt();
    d.kwota = zKwota ? (r.at(0, "e_wplata").isNull() ? Money() : r.at(0, "e_wplata").toMoney()) : Money::fromUnits(-1);
}

// SUM over no rows gives NULL, so an empty period answers false just as a zero sum does.
bool wiekszeOdZera(db::Connection &f, const char *sql, const db::Params &p)
{
    const db::Value v = f.queryValue(sql, p);
    return !v.isNull() && v.toMoney() > Money();
}

void podstaw_V7(db::Connection &f, rokres o, Tstatusdekl &d)
{
    // `d.kwartalna` must be set before this call, as it decides the period and the type condition.
    const OkresDeklaracji p = okresDeklaracji(o, d.kwartalna);
    // From October 2020 the row is looked up by month even for a quarterly firm. With kwartalna 3,
    // May 2020 looks for mc_kw=2 and typ_m_k=3, while November 2020 looks for mc_kw=11 and
    // typfirmamk=3.
    const bool jpkV7 = o.rok > 2020 || (o.rok == 2020 && o.mc >= 10);
    std::string sql = "SELECT FIRST 1 id, cel, status, e_wplata FROM vat7 WHERE rok=:x_rok AND status>0 AND mc_kw=:x_okr";
    db::Params par{{"x_rok", o.rok}};
    if (jpkV7) {
        par.add("x_okr", o.mc);
        sql += d.kwartalna == 3 ? " AND (typfirmamk=3)" : " AND (typ_m_k=1)";
    } else {
        par.add("x_okr", p.okres);
        par.add("x_mk", d.kwartalna);
        sql += " AND typ_m_k=:x_mk";
    }
    // The descending order puts the latest correction first, so with cel 0, 1 and 2 on file FIRST
    // 1 takes the 2.
    const db::QueryResult r = f.query(sql + " ORDER BY cel DESC", par);
    if (!r.empty())
        znaleziony(d, r, true);
}

// The table name is joined into the text because SQL parameters can stand only for values; the
// callers pass literals.
void podstaw_lista(db::Connection &f, rokres o, const char *tabela, Tstatusdekl &d)
{
    const OkresDeklaracji p = okresDeklaracji(o, d.kwartalna);
    const db::QueryResult r = f.query(std::string("SELECT FIRST 1 id, cel, status FROM ") + tabela
                                          + " WHERE rok=:x_rok AND mc_kw=:x_okr AND typ_m_k=:x_mk AND status>0"
                                            " ORDER BY cel DESC",
                                      db::Params{{"x_rok", o.rok}, {"x_okr", p.okres}, {"x_mk", d.kwartalna}});
    if (!r.empty())
        znaleziony(d, r, false);
}

void podstaw_VUE(db::Connection &f, rokres o, Tstatusdekl &d)
{
    podstaw_lista(f, o, "vat_ue_l", d);
    if (d.jest)
        return;
    // Without a filing the answer starts at 1 and rises to 2 as soon as one of the three sums is
    // above zero; the later queries are then not run. ABS keeps opposite entries from cancelling
    // out: 100 and -100 add up to 200, not 0.
    d.trzeba = 1;
    const db::Params z = zakres(o.rok, okresDeklaracji(o, d.kwartalna));
    if (wiekszeOdZera(f, "SELECT SUM(ABS(netto_VwUE)) FROM rej WHERE NOT skasowany='T' AND typ_rej='S' AND war_rej<3"
                         " AND data_rej>=:x_d1 AND data_rej<=:x_d2", z)
        || wiekszeOdZera(f, "SELECT SUM(ABS(netto_A)) FROM rej WHERE NOT skasowany='T' AND typ_rej='T' AND war_rej<3"
                            " AND data_rej>=:x_d1 AND data_rej<=:x_d2", z)
        || wiekszeOdZera(f, "SELECT SUM(ABS(netto_Vptk)) FROM rej WHERE NOT skasowany='T' AND typ_rej='S'"
                            " AND COALESCE(art100, 'N')='T' AND war_rej<3 AND data_rej>=:x_d1 AND data_rej<=:x_d2",
                         z))
        d.trzeba = 2;
}

void podstaw_V27(db::Connection &f, rokres o, Tstatusdekl &d)
{
    podstaw_lista(f, o, "vat_27_l", d);
    if (d.jest)
        return;
    // COALESCE keeps a row with a NULL netto_Vpjn8 in the sum, since adding NULL would make the
    // whole row's term NULL and SUM would pass over it.
    d.trzeba = wiekszeOdZera(f, "SELECT SUM(ABS(netto_Vpjn) + ABS(COALESCE(netto_Vpjn8, 0))) FROM rej"
                                " WHERE NOT skasowany='T' AND typ_rej='S' AND war_rej<3"
                                " AND data_rej>=:x_d1 AND data_rej<=:x_d2",
                             zakres(o.rok, okresDeklaracji(o, d.kwartalna)))
                   ? 2
                   : 1;
}

// The CelZlozenia of a JPK_VAT file's beginning in the program's numbering
// (0 the first filing, n the n-th correction), read as the file's version
// counts: JPK_VAT (3) from 0, the versions before it 1 for the first filing
// and 2 for a correction (which one it does not say: `bezNumeru`). -1 for
// a value its version does not have, and for a version the program does
// not know.
int celPlikuJpkVat(const QString &poczatek, bool &bezNumeru)
{
    bezNumeru = false;
    // Accepts the element with or without a namespace prefix and with attributes, and captures
    // digits only, so a negative or empty value does not match.
    static const QRegularExpression cel(QStringLiteral("<(?:[A-Za-z0-9_]+:)?CelZlozenia[^>]*>\\s*(\\d+)\\s*<"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wersja(QStringLiteral("kodSystemowy\\s*=\\s*[\"']\\s*JPK_VAT\\s*\\((\\d+)\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = cel.match(poczatek);
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    const QRegularExpressionMatch w = wersja.match(poczatek);
    // (a file without its version's code is read as the first versions wrote it)
    const int v = w.hasMatch() ? w.captured(1).toInt() : 1;
    // `ok` is false for a number too long for an int. A version too long for one converts to 0 and
    // is turned away here as well.
    if (!ok || v < 1 || v > 3)
        return -1;
    // The same value 2 means different things: in version 3 it is the second correction and
    // returns 2, in version 1 or 2 it is a correction without a number and returns 1 with
    // `bezNumeru` set.
    if (v == 3)
        return n <= 999 ? n : -1;
    if (n == 1)
        return 0;
    if (n != 2)
        return -1;
    bezNumeru = true;
    return 1;
}

// The newest JPK_VAT working folder (or file) of the month on disk.
void podstaw_JPK_z_dysku(int idfirmy, rokres o, const QString &folderEJpk, Tstatusdekl &d)
{
    const QDir dir(QDir(folderEJpk).filePath(QStringLiteral("firma") + QString::number(idfirmy)));
    // Firm 7 in March 2024 gives JPK_VAT_F7_202403. The underscore after the id keeps firm 70 out,
    // and the month is padded to two digits so that it lines up with the names.
    const QString poczatek = QStringLiteral("JPK_VAT_F%1_%2%3")
                                 .arg(idfirmy)
                                 .arg(o.rok)
                                 .arg(o.mc, 2, 10, QLatin1Char('0'));
    QFileInfo najnowszy;
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("JPK_VAT*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                 QDir::Name)) {
        if (!fi.fileName().toUpper().startsWith(poczatek))
            continue;
        // An empty QFileInfo does not exist, so the first match is always taken. Of two with the
        // same time the first by name stays, as only a strictly newer one replaces it.
        if (!najnowszy.exists() || fi.lastModified() > najnowszy.lastModified())
            najnowszy = fi;
    }
    if (!najnowszy.exists())
        return;
    d.jest = true;
    d.zPliku = true;
    // This status stands unless an answer in the folder changes it below.
    d.status = 4;
    d.kwota = Money::fromUnits(-1);
    const QString folder = najnowszy.isDir() ? najnowszy.absoluteFilePath() : najnowszy.absolutePath();
    QFile xml(najnowszy.isDir() ? QDir(folder).filePath(QStringLiteral("JPK_VAT.XML")) : najnowszy.absoluteFilePath());
    // The second spelling matters on file systems that tell upper and lower case apart.
    if (!xml.exists())
        xml.setFileName(QDir(folder).filePath(QStringLiteral("JPK_VAT.xml")));
    // Only the first 64 KiB are read, as just the beginning of the file is searched. A file that
    // cannot be opened gets cel -1, which tekstStanu shows as an error.
    d.cel = pliki::otworzDoOdczytu(xml) ? celPlikuJpkVat(QString::fromUtf8(xml.read(1 << 16)), d.korektaBezNumeru) : -1;
    // A lone file has no working folder of its own, so no answer is looked for beside it.
    if (!najnowszy.isDir())
        return;
    // the answer read as the JPK transmitter reads it: a 200 confirms only
    // with the receipt posto took, and a test server's answer confirms nothing
    const OdpowiedzJpk odp = czytajOdpowiedz(folder);
    if (!odp.plik)
        return;
    d.status = statusOdpowiedzi(odp, d.status);
    // the answer's reason beside it, as the transmitter keeps it with a row:
    // a failed send, a refusal (the ministry's texts among it), a receipt
    // posto did not take, posto's reason beside a filing that waits
    d.uwaga = uwagaOdpowiedzi(odp, d.status);
}

void podstaw_JPK(db::Connection &f, int idfirmy, rokres o, const QString &folderEJpk, Tstatusdekl &d)
{
    podstaw_JPK_z_dysku(idfirmy, o, folderEJpk, d);
    const db::QueryResult r = f.query("SELECT FIRST 1 id, cel, status FROM jpk WHERE rok=:x_rok AND mc_kw=:x_mc"
                                      " AND typ_m_k=1 AND typ='VAT' AND status>0 ORDER BY cel DESC",
                                      db::Params{{"x_rok", o.rok}, {"x_mc", o.mc}});
    // The table's row goes before the folders.
    if (!r.empty()) {
        // Starting from a fresh record drops what the disk left behind, such as zPliku, the note
        // and the unnumbered correction mark. That also clears `trzeba`, hence the next line.
        d = Tstatusdekl{};
        d.trzeba = 2;
        znaleziony(d, r, false);
    }
}

// The reason each row found keeps beside its status. A firm whose database
// has not been opened since it gained the notes has none to show.
void podstaw_uwagi(db::Connection &f, Trec_dekl &t)
{
    bool saUwagi = false;
    {
        // The inner scope ends this transaction object before the notes are read below.
        db::Transaction tr(f);
        saUwagi = db::columnExists(tr, "upo", "powod");
    }
    if (!saUwagi)
        return;
    const std::pair<Tstatusdekl *, const char *> wiersze[] = {
        {&t.dv7, "vat7"}, {&t.dvue, "vat_ue_l"}, {&t.dv27, "vat_27_l"}, {&t.dvjpk, "jpk"}};
    // A filing known only from a file has no table id to look up, and its note was already taken
    // from the answer.
    for (const auto &[d, tabela] : wiersze)
        if (d->jest && !d->zPliku) {
            d->uwaga = uwagaZZajeciem(f, QString::fromLatin1(tabela), d->id);
            d->odmowy = wczytajOdmowy(f, QString::fromLatin1(tabela), d->id);
        }
}

} // namespace

// For May the quarter is (5 - 1) / 3 + 1 = 2, with months 4 to 6. A `kwartalna` other than 3 is
// treated as monthly, where all three values are the month itself.
OkresDeklaracji okresDeklaracji(rokres o, int kwartalna)
{
    if (kwartalna == 3) {
        const int kw = (o.mc - 1) / 3 + 1;
        return {kw, 3 * kw - 2, 3 * kw};
    }
    return {o.mc, o.mc, o.mc};
}

Trec_dekl czytaj_deklaracje(db::Connection &f, int idfirmy, rokres o, const QString &folderEJpk)
{
    Trec_dekl t;
    t.id_f = idfirmy;
    t.daneok = true;
    // VAT-7 and JPK_VAT are due whenever no filing is found, so they start at 2; the other two are
    // assessed by their finders.
    t.dv7.trzeba = 2;
    t.dvjpk.trzeba = 2;
    try {
        // Takes the newest settings row that starts no later than the work year.
        const db::QueryResult r = f.query("SELECT FIRST 1 vat3, v27_3, vue_3 FROM firma WHERE od_r<=:x_rok ORDER BY od_r DESC",
                                          db::Params{{"x_rok", o.rok}});
        t.dv7.kwartalna = flagaT(r, "vat3") ? 3 : 1;
        t.dv27.kwartalna = flagaT(r, "v27_3") ? 3 : 1;
        t.dvue.kwartalna = flagaT(r, "vue_3") ? 3 : 1;
        podstaw_V7(f, o, t.dv7);
        podstaw_V27(f, o, t.dv27);
        podstaw_VUE(f, o, t.dvue);
        podstaw_JPK(f, idfirmy, o, folderEJpk, t.dvjpk);
        podstaw_uwagi(f, t);
    } catch (const std::exception &e) {
        t.blad = tekstBledu(e).simplified();
        // `jest` and the fields of filings found before the failure are left as they are, and
        // `daneok` stays true because the database did open.
        for (Tstatusdekl *d : {&t.dv7, &t.dvue, &t.dv27, &t.dvjpk})
            d->trzeba = -1;
    }
    return t;
}

Trec_dekl czytaj_deklaracje(const rdanebazy &dane, int idfirmy, rokres o, const QString &folderEJpk)
{
    db::Connection f;
    try {
        db::ConnectParams p = Tdm::parametry_bazy(dane, "UTF8");
        // The login of the main database is kept and only the path is exchanged for the firm's own
        // file.
        p.database = Tdm::sciezka_bazy_firmy(dane.baza, idfirmy).toStdString();
        f.open(p);
    } catch (const std::exception &e) {
        Trec_dekl t;
        t.id_f = idfirmy;
        t.blad = QStringLiteral("Błąd odczytu bazy firmy: ") + tekstBledu(e).simplified();
        return t;
    }
    return czytaj_deklaracje(f, idfirmy, o, folderEJpk);
}

TekstStanu tekstStanu(const Trec_dekl &r, const Tstatusdekl &d)
{
    TekstStanu t;
    if (!r.daneok)
        return {QString(), QStringLiteral("Błąd"), QStringLiteral("(X)")};
    // A found filing is checked before `trzeba`, so one read before a later query failed still
    // shows its status instead of "Błąd".
    if (d.jest) {
        if (d.cel < 0)
            t.dekl = QStringLiteral("? - błąd");
        else if (d.cel == 0)
            t.dekl = QStringLiteral("Złożenie");
        else
            t.dekl = d.korektaBezNumeru ? QStringLiteral("Korekta") : QStringLiteral("Korekta ") + QString::number(d.cel);
        // with the reason the row keeps, as the lists show it, and the
        // filing's history: every station reads the whole filing
        t.stat = statusZUwaga(nazwaStatusu(d.status), d.uwaga);
        t.historia = linieOdmow(d.odmowy);
        return t;
    }
    t.dekl = QStringLiteral("BRAK");
    if (d.trzeba < 0) {
        t.stat = QStringLiteral("Błąd");
        t.nada = QStringLiteral("(X)");
    } else {
        // Both 1 and 0 end up as "(?)"; only 2 asks for the declaration to be made.
        t.nada = d.trzeba == 2 ? QStringLiteral("Wykonaj") : QStringLiteral("(?)");
    }
    return t;
}

} // namespace vimo::overview
