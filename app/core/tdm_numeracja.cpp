#include "tdm.h"
#include "bledy_bazy.h"
#include "tdm_db_p.h"
#include "numeracja_po_wpisie.h"

#include <vimo/db/db.h>

#include <QDate>

#include <cctype>
#include <vector>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

// The columns of one numbered table. Every text here is a constant of the
// program; the values reach the block as parameters.
struct Numerowana
{
    const char *tabela;
    const char *lp;
    const char *data;
    const char *parametry; // the block's parameters for the key, "?" each
    const char *warunek;   // the key condition over those parameters
};

constexpr Numerowana kKpr{"kpr", "lp_kpr", "data_kpr", "x_ks INTEGER = ?", "nr_kpr=:x_ks"};
constexpr Numerowana kRycz{"rycz", "lp_rycz", "data_rycz", "x_ks INTEGER = ?", "nr_rycz=:x_ks"};
constexpr Numerowana kRej{"rej", "lp_rej", "data_rej", "x_typ VARCHAR(4) = ?, x_war INTEGER = ?",
                          "typ_rej=:x_typ AND war_rej=:x_war"};

// The pieces of the stretch's numbering blocks: the parameters and the
// walk's variables, the number to continue after (the last row before the
// stretch within the year, else the base), and one row given its number.
std::string naglowekNumeracji(const Numerowana &n)
{
    return "EXECUTE BLOCK (" + std::string(n.parametry)
           + ", x_boy DATE = ?, x_od DATE = ?, x_do DATE = ?, x_baza BIGINT = ?) AS "
             "DECLARE nr BIGINT; DECLARE lp BIGINT; DECLARE k CHAR(8) CHARACTER SET OCTETS; ";
}

std::string numerPrzed(const Numerowana &n)
{
    const std::string tabela = n.tabela, lp = n.lp, data = n.data, warunek = n.warunek;
    return "nr = NULL; "
           "SELECT FIRST 1 COALESCE(" + lp + ", 0) FROM " + tabela + " WHERE " + warunek + " AND " + data + "<:x_od AND "
           + data + ">=:x_boy AND NOT skasowany='T' ORDER BY " + data + " DESC, id DESC INTO :nr; "
             "IF (nr IS NULL) THEN nr = x_baza; ";
}

std::string numerWiersza(const Numerowana &n)
{
    return "nr = nr + 1; IF (lp IS DISTINCT FROM nr) THEN UPDATE " + std::string(n.tabela) + " SET " + n.lp
           + "=:nr WHERE RDB$DB_KEY=:k; ";
}

std::string blokNumeracji(const Numerowana &n)
{
    const std::string tabela = n.tabela, lp = n.lp, data = n.data, warunek = n.warunek;
    const std::string zakres = " AND NOT skasowany='T'";
    // The number to continue after is read inside the block, and the rows
    // are walked once in their numbering order and rewritten through their
    // record key: no join back to the table, no second round trip, and a row
    // that already carries its number is not rewritten. Numbering the rows
    // through a window function and rewriting them in the order of their ids
    // instead costs the engine a third more work for an entry posted at the
    // start of a book of 20 000 (the sorts of the whole stretch); the walk
    // follows the order the entries were mostly posted in.
    return naglowekNumeracji(n) + "BEGIN " + numerPrzed(n) + "FOR SELECT " + lp + ", RDB$DB_KEY FROM " + tabela
           + " WHERE " + warunek + " AND " + data + ">=:x_od AND " + data + "<=:x_do" + zakres + " ORDER BY " + data
           + ", id INTO :lp, :k DO BEGIN " + numerWiersza(n) + "END END";
}

// The numbering of blokNumeracji after the changes of one transaction to a
// book numbered in order before them (rows added, deleted, moved or edited;
// every writer numbers in the transaction of its change), rewriting only the
// rows whose number changes. The walk starts at the stretch's first row as
// blokNumeracji's does, until kSeriaPrzesuniecia rows in a row are off by one
// amount, and finishes that day. The rest of the year then moves by one
// amount in one UPDATE, unread, when nothing ahead changed; else the walk goes
// on to the year's end.
//
// Nothing ahead changed when every write of this transaction to the table is
// one the walk met: the engine's count of the transaction's inserts, updates
// and deletes of the table (read in a transaction of its own, whose
// monitoring snapshot is taken afresh; about 1 M instructions, where a read
// of a year of 20 000 rows is 220 M)
// equals the rows the walk found written by this transaction, the rows it
// deleted within the walked days and the walk's own rewrites, and none of
// those rows came from ahead (their numbers of before lie below the first row
// ahead). The rows ahead then carry their numbers of before, one after
// another, and all move by what the first of them is off.
//
// The walk, not a read, finds the changes ahead otherwise: a read of the rest
// of the year that tells the rows this transaction wrote from the others costs
// the engine nearly what the walk's reading of them does, and moving a row in
// one UPDATE saves less than that over rewriting it in the walk, so that the
// read and the moves after it cost more than the walk wherever most rows ahead
// move or the changes lie far apart (a booking of 200 documents over a month:
// 1.06 of the walk; an add, a delete and an add over the year: 1.21).
constexpr int kSeriaPrzesuniecia = 16;

std::string blokPoZmianie(const Numerowana &n)
{
    const std::string tabela = n.tabela, lp = n.lp, data = n.data, warunek = n.warunek;
    std::string nazwa = tabela; // as the engine's monitoring tables name it
    for (char &c : nazwa)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string zakres = " AND NOT skasowany='T'";
    const std::string zapisany = "RDB$RECORD_VERSION = CURRENT_TRANSACTION";
    const std::string ksiega = " FROM " + tabela + " WHERE " + warunek + " AND ";
    const std::string kolumny = lp + ", RDB$DB_KEY, " + data + ", id, IIF(" + zapisany + ", 1, 0)";
    const std::string wiersz = " INTO :lp, :k, :d, :i, :t DO BEGIN ";
    // A walked row: counted when this transaction wrote it (with the highest
    // of those numbers of before), numbered, its rewrite counted.
    const std::string numeruj = "IF (t = 1) THEN BEGIN widziane = widziane + 1; "
                                "IF (lp > widziane_lp) THEN widziane_lp = lp; END "
                                "nr = nr + 1; IF (lp IS DISTINCT FROM nr) THEN BEGIN UPDATE " + tabela + " SET " + lp
                                + "=:nr WHERE RDB$DB_KEY=:k; nasze = nasze + 1; END ";
    const std::string seria = std::to_string(kSeriaPrzesuniecia);
    // A walk that may stop early asks for its first rows: the engine then
    // reads them in the index's order instead of sorting the whole stretch
    // before the first.
    const std::string wszystkie = "FIRST 2147483647 ";
    const std::string reszta = data + ">=:od AND " + data + "<=:x_do" + zakres;
    const std::string krokSerii = numeruj +
                                  "e = nr - lp; "
                                  "IF (e IS NOT NULL AND e IS NOT DISTINCT FROM pe) THEN seria = seria + 1; "
                                  "ELSE seria = 1; "
                                  "pe = e; "
                                  "IF (seria >= " + seria + ") THEN LEAVE; ";
    return naglowekNumeracji(n)
           + "DECLARE d DATE; DECLARE i BIGINT; DECLARE t SMALLINT; DECLARE e BIGINT; DECLARE pe BIGINT; "
             "DECLARE seria INTEGER = 0; DECLARE pd DATE; DECLARE pi BIGINT; "
             "DECLARE od DATE; DECLARE najm BIGINT; DECLARE widziane BIGINT = 0; DECLARE widziane_lp BIGINT = 0; "
             "DECLARE nasze BIGINT = 0; DECLARE usuniete BIGINT; DECLARE usuniete_lp BIGINT; DECLARE zapisy BIGINT; "
             "DECLARE tr BIGINT; DECLARE jest SMALLINT = 0; BEGIN "
           + numerPrzed(n)
           + "FOR SELECT " + wszystkie + kolumny + ksiega + data + ">=:x_od AND " + data + "<=:x_do" + zakres + " ORDER BY "
           + data + ", id" + wiersz + krokSerii + "END "
             "IF (seria < " + seria + ") THEN EXIT; "
             // The rest of the series' day, so that the rest of the year
             // starts on a day of its own.
             "pd = d; pi = i; "
             "FOR SELECT " + kolumny + ksiega + data + "=:pd AND id>:pi" + zakres + " ORDER BY id" + wiersz + numeruj + "END "
             "od = DATEADD(1 DAY TO pd); "
             // The first row ahead: none, the year is numbered.
             "SELECT FIRST 1 " + lp + ", IIF(" + zapisany + ", 1, 0), 1" + ksiega + reszta + " ORDER BY " + data
           + ", id INTO :najm, :t, :jest; "
             "IF (jest = 0) THEN EXIT; "
             "IF (t = 0 AND najm > widziane_lp) THEN BEGIN "
             "SELECT COUNT(*), MAX(" + lp + ")" + ksiega + data + ">=:x_od AND " + data + "<:od AND skasowany='T' AND "
           + zapisany + " INTO :usuniete, :usuniete_lp; "
             "IF (usuniete_lp IS NULL OR usuniete_lp < najm) THEN BEGIN "
             "tr = CURRENT_TRANSACTION; "
             "IN AUTONOMOUS TRANSACTION DO "
             "SELECT COALESCE(SUM(r.MON$RECORD_INSERTS + r.MON$RECORD_UPDATES + r.MON$RECORD_DELETES), 0)"
             " FROM MON$TRANSACTIONS x JOIN MON$TABLE_STATS s ON s.MON$STAT_ID = x.MON$STAT_ID"
             " JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = s.MON$RECORD_STAT_ID"
             " WHERE x.MON$TRANSACTION_ID = :tr AND s.MON$TABLE_NAME = '" + nazwa + "' INTO :zapisy; "
             "IF (zapisy = widziane + usuniete + nasze) THEN BEGIN "
             "e = nr + 1 - najm; "
             "IF (e <> 0) THEN UPDATE " + tabela + " SET " + lp + "=" + lp + "+:e WHERE " + warunek + " AND " + reszta + "; "
             "EXIT; "
             "END "
             "END "
             "END "
             // The walk of blokNumeracji, to the year's end.
             "FOR SELECT " + lp + ", RDB$DB_KEY" + ksiega + reszta + " ORDER BY " + data + ", id INTO :lp, :k DO BEGIN "
           + numerWiersza(n) + "END "
             "END";
}

// The numbers after one new row of a numbered book (or lump-sum register):
// the rows after it in (date, id) order, to the year's end, move up by one,
// and the new row follows the row before it within the year, or the base.
// This is what the walk of blokNumeracji gives from the row's date when the
// numbers were in order before, at the cost of one UPDATE: the walk executes
// an UPDATE statement for every later row (for an entry posted at the start
// of a book of 20 000 the engine works 15 % more than for the one UPDATE).
std::string blokPoWpisie(const Numerowana &n)
{
    const std::string tabela = n.tabela, lp = n.lp, data = n.data, warunek = n.warunek;
    const std::string zakres = " AND NOT skasowany='T'";
    // The date and the year are the row's own, as it was written.
    return "EXECUTE BLOCK (" + std::string(n.parametry)
           + ", x_id BIGINT = ?, x_baza BIGINT = ?) AS "
             "DECLARE nr BIGINT; DECLARE d DATE; DECLARE boy DATE; DECLARE eoy DATE; BEGIN "
             "SELECT " + data + " FROM " + tabela + " WHERE id=:x_id INTO :d; "
             "IF (d IS NOT NULL) THEN BEGIN "
             "boy = DATEADD(-EXTRACT(YEARDAY FROM d) DAY TO d); "
             "eoy = DATEADD(-1 DAY TO DATEADD(1 YEAR TO boy)); "
             "nr = NULL; "
             "SELECT FIRST 1 COALESCE(" + lp + ", 0) FROM " + tabela + " WHERE " + warunek + " AND " + data
           + "<=:d AND " + data + ">=:boy" + zakres + " AND (" + data + "<:d OR id<:x_id) ORDER BY "
           + data + " DESC, id DESC INTO :nr; "
             "IF (nr IS NULL) THEN nr = x_baza; "
             "UPDATE " + tabela + " SET " + lp + "=" + lp + "+1 WHERE " + warunek + " AND " + data + ">=:d AND "
           + data + "<=:eoy" + zakres + " AND (" + data + ">:d OR id>:x_id); "
             "UPDATE " + tabela + " SET " + lp + "=:nr+1 WHERE id=:x_id; "
             "END END";
}

// Runs a prepared numbering block with its parameters in order: "OK", or
// the engine's text of the failure (the block's changes are then undone).
refekt wykonajPrzygotowany(db::Transaction &t, db::Statement &s, const std::vector<db::Value> &parametry)
{
    refekt r;
    try {
        size_t i = 0;
        for (const db::Value &v : parametry)
            s.bind(i++, v);
        s.execute(t);
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        r.ok = false;
        r.text = tekstBleduBazy(e);
    }
    return r;
}

refekt wykonajBlok(db::Transaction &t, const std::string &blok, const std::vector<db::Value> &parametry)
{
    try {
        db::Statement s(t, blok, db::ParamStyle::None);
        return wykonajPrzygotowany(t, s, parametry);
    } catch (const db::DbError &e) {
        refekt r;
        r.ok = false;
        r.text = tekstBleduBazy(e);
        return r;
    }
}

std::unique_ptr<db::Statement> przygotujBlok(db::Transaction &t, const std::string &blok)
{
    return std::make_unique<db::Statement>(t, blok, db::ParamStyle::None);
}

// Numbers the rows of one book (or one register letter and variant) from
// `od` to `do_` in date order, entries of one day in the order of their id,
// continuing after the last number before `od` within [poczatek, od), or
// after `baza` when that stretch holds none. One statement for the whole
// stretch, so that an entry posted early in a year of many entries costs one
// round trip; rows that already carry their number are not rewritten.
std::vector<db::Value> parametryNumeracji(std::initializer_list<db::Value> klucz, TDate poczatek, TDate od,
                                          TDate do_, int baza)
{
    std::vector<db::Value> p(klucz);
    p.insert(p.end(), {doDb(poczatek), doDb(od), doDb(do_), int64_t{baza}});
    return p;
}

// A book's year from `data` on: after a change (blokPoZmianie) or row by row.
refekt numerujRok(db::Transaction &t, const Numerowana &n, const raktywna_ksiega &qx, TDate data, bool poZmianie)
{
    const int rok = data.toQDate().year();
    return wykonajBlok(t, poZmianie ? blokPoZmianie(n) : blokNumeracji(n),
                       parametryNumeracji({qx.id_ks}, TDate::fromYmd(rok, 1, 1), data, TDate::fromYmd(rok, 12, 31),
                                          qx.nr_baz));
}

// A register month from `data` on: the waiting variant is numbered with the
// basic register (its own rows keep their numbers), every month from 1.
std::vector<db::Value> parametryVat(const QString &id_rej, int wrej, TDate data)
{
    const int wariant = wrej == 4 ? 0 : wrej;
    const QDate d = data.toQDate();
    const TDate bom = TDate::fromYmd(d.year(), d.month(), 1);
    const TDate eom = TDate::fromYmd(d.year(), d.month(), d.daysInMonth());
    return parametryNumeracji({id_rej.toStdString(), wariant}, bom, data, eom, 0);
}

std::vector<db::Value> parametryPoWpisie(const raktywna_ksiega &qx, int64_t id)
{
    return {int64_t{qx.id_ks}, id, int64_t{qx.nr_baz}};
}

refekt poWpisie(db::Transaction &t, const Numerowana &n, const raktywna_ksiega &qx, int64_t id)
{
    return wykonajBlok(t, blokPoWpisie(n), parametryPoWpisie(qx, id));
}

refekt nieprzygotowana()
{
    refekt r;
    r.ok = false;
    r.text = QStringLiteral("numbering statement not prepared");
    return r;
}

} // namespace

NumeracjaKsiegowania::NumeracjaKsiegowania(db::Transaction &przygotowanie, bool qx, bool rycz, bool vat)
    : qx_(qx ? przygotujBlok(przygotowanie, blokPoWpisie(kKpr)) : nullptr),
      rycz_(rycz ? przygotujBlok(przygotowanie, blokPoWpisie(kRycz)) : nullptr),
      vat_(vat ? przygotujBlok(przygotowanie, blokNumeracji(kRej)) : nullptr)
{
}

NumeracjaKsiegowania::~NumeracjaKsiegowania() = default;

refekt NumeracjaKsiegowania::qxPoWpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id)
{
    return qx_ ? wykonajPrzygotowany(t, *qx_, parametryPoWpisie(qx, id)) : nieprzygotowana();
}

refekt NumeracjaKsiegowania::ryczPoWpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id)
{
    return rycz_ ? wykonajPrzygotowany(t, *rycz_, parametryPoWpisie(qx, id)) : nieprzygotowana();
}

refekt NumeracjaKsiegowania::vat(db::Transaction &t, const QString &id_rej, int wrej, TDate data)
{
    return vat_ ? wykonajPrzygotowany(t, *vat_, parametryVat(id_rej, wrej, data)) : nieprzygotowana();
}

refekt numeruj_qx_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id)
{
    return poWpisie(t, kKpr, qx, id);
}

refekt numeruj_rycz_po_wpisie(db::Transaction &t, const raktywna_ksiega &qx, int64_t id)
{
    return poWpisie(t, kRycz, qx, id);
}

refekt Tdm::numeruj_qx(db::Transaction &t, const raktywna_ksiega &qx, TDate data)
{
    return numerujRok(t, kKpr, qx, data, true);
}

refekt Tdm::numeruj_rycz(db::Transaction &t, const raktywna_ksiega &qx, TDate data)
{
    return numerujRok(t, kRycz, qx, data, true);
}

refekt Tdm::przenumeruj_qx(db::Transaction &t, const raktywna_ksiega &qx, TDate data)
{
    return numerujRok(t, kKpr, qx, data, false);
}

refekt Tdm::przenumeruj_rycz(db::Transaction &t, const raktywna_ksiega &qx, TDate data)
{
    return numerujRok(t, kRycz, qx, data, false);
}

refekt Tdm::numeruj_vat(db::Transaction &t, const QString &id_rej, int wrej, TDate data)
{
    return wykonajBlok(t, blokNumeracji(kRej), parametryVat(id_rej, wrej, data));
}

refekt Tdm::numeruj_vat_rok(db::Transaction &t, const QString &litery, int rok)
{
    // The same numbers as numeruj_vat for each letter, variant 0 and 2 and
    // month from its first day (nothing before the first day of a month
    // counts, so every month starts from 1), and, like numeruj, the rows
    // that need a new number rewritten in the order of their ids.
    return wykonajBlok(t,
                       "EXECUTE BLOCK (x_litery VARCHAR(16) = ?, x_od DATE = ?, x_do DATE = ?) AS "
                       "DECLARE nowy BIGINT; DECLARE i BIGINT; DECLARE k CHAR(8) CHARACTER SET OCTETS; BEGIN "
                       "FOR SELECT k, i, nr_w FROM (SELECT RDB$DB_KEY AS k, id AS i, lp_rej AS lp_w, ROW_NUMBER()"
                       " OVER (PARTITION BY typ_rej, war_rej, EXTRACT(MONTH FROM data_rej) ORDER BY data_rej, id)"
                       " AS nr_w FROM rej WHERE war_rej IN (0, 2) AND data_rej>=:x_od AND data_rej<=:x_do"
                       " AND NOT skasowany='T' AND POSITION(typ_rej IN :x_litery)>0)"
                       " WHERE lp_w IS DISTINCT FROM nr_w ORDER BY i INTO :k, :i, :nowy DO "
                       "UPDATE rej SET lp_rej=:nowy WHERE RDB$DB_KEY=:k; "
                       "END",
                       {tekst(litery), doDb(TDate::fromYmd(rok, 1, 1)), doDb(TDate::fromYmd(rok, 12, 31))});
}

int Tdm::get_lp_kpr(db::Connection &f, int id)
{
    return f.queryValue("SELECT lp_kpr FROM kpr WHERE id=:x_id", db::Params{{"x_id", id}}).toInt();
}

TDate Tdm::begin_of_mb()
{
    return TDate::fromYmd(okres.rok, okres.mc, 1);
}

TDate Tdm::end_of_mb()
{
    return end_of_mm(okres.mc);
}

TDate Tdm::end_of_mm(int mm)
{
    return TDate::fromYmd(okres.rok, mm, QDate(okres.rok, mm, 1).daysInMonth());
}

namespace {

int ostatniDzien(db::Connection &f, const char *tabela, const char *data, const char *klucz, int idkp)
{
    const std::string sql = std::string("SELECT FIRST 1 EXTRACT(DAY FROM ") + data + ") AS dzien FROM "
                            + tabela + " WHERE " + klucz + "=:x_ks AND NOT skasowany='T'" + " AND "
                            + data + ">=:x_d1 AND " + data + "<=:x_d2 ORDER BY dzien DESC";
    const db::Value v = f.queryValue(sql, db::Params{{"x_ks", idkp},
                                                      {"x_d1", doDb(Tdm::begin_of_mb())},
                                                      {"x_d2", doDb(Tdm::end_of_mb())}});
    return v.isNull() ? 1 : v.toInt();
}

db::Params rokPracy(int idkp)
{
    return db::Params{{"x_ks", idkp},
                      {"x_d1", doDb(TDate::fromYmd(okres.rok, 1, 1))},
                      {"x_d2", doDb(TDate::fromYmd(okres.rok, 12, 31))}};
}

rremanent brakRemanentu()
{
    rremanent r;
    r.jest = false;
    r.data = TDate(1); // 31 December 1899, the day after day 0
    r.otwierajacy = true;
    return r;
}

} // namespace

int Tdm::get_last_day_qx(db::Connection &f, int idkp)
{
    return ostatniDzien(f, "kpr", "data_kpr", "nr_kpr", idkp);
}

int Tdm::get_last_day_rycz(db::Connection &f, int idkp)
{
    return ostatniDzien(f, "rycz", "data_rycz", "nr_rycz", idkp);
}

TDate Tdm::get_last_day_rej(db::Connection &f, const QString &typ_rej, int mm1, int mm2)
{
    const TDate d1 = TDate::fromYmd(okres.rok, mm1, 1);
    const db::Value v = f.queryValue(
        "SELECT FIRST 1 data_rej FROM rej WHERE typ_rej=:x_typ AND NOT skasowany='T'"
        " AND data_rej>=:x_d1 AND data_rej<=:x_d2 ORDER BY data_rej DESC",
        db::Params{{"x_typ", typ_rej.toStdString()}, {"x_d1", doDb(d1)}, {"x_d2", doDb(end_of_mm(mm2))}});
    return v.isNull() ? d1 : zDb(v);
}

TDate Tdm::get_first_date_qx(db::Connection &f, int idkp)
{
    return zDb(f.queryValue("SELECT MIN(data_kpr) AS min_data FROM kpr WHERE nr_kpr=:x_ks"
                            " AND NOT skasowany='T' AND coto<>99 AND data_kpr>=:x_d1 AND data_kpr<=:x_d2",
                            rokPracy(idkp)));
}

TDate Tdm::get_last_date_qx(db::Connection &f, int idkp)
{
    return zDb(f.queryValue("SELECT MAX(data_kpr) AS max_data FROM kpr WHERE nr_kpr=:x_ks"
                            " AND NOT skasowany='T' AND data_kpr>=:x_d1 AND data_kpr<=:x_d2",
                            rokPracy(idkp)));
}

TDate Tdm::get_last_date_rycz(db::Connection &f, int idkp)
{
    return zDb(f.queryValue("SELECT MAX(data_rycz) AS max_data FROM rycz WHERE nr_rycz=:x_ks"
                            " AND NOT skasowany='T' AND data_rycz>=:x_d1 AND data_rycz<=:x_d2",
                            rokPracy(idkp)));
}

rremanent Tdm::get_last_remanent(db::Connection &f, int idkp, TDate przed_data)
{
    const db::QueryResult r = f.query(
        "SELECT FIRST 1 data_kpr, zakup, coto FROM kpr WHERE nr_kpr=:x_ks AND NOT skasowany='T'"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND coto>90 ORDER BY data_kpr DESC",
        db::Params{{"x_ks", idkp},
                   {"x_d1", doDb(TDate::fromYmd(okres.rok, 1, 1))},
                   {"x_d2", doDb(przed_data)}});
    if (r.empty())
        return brakRemanentu();
    rremanent w;
    w.jest = true;
    w.data = zDb(r.at(0, "data_kpr"));
    w.wartosc = r.at(0, "zakup").toMoney();
    w.otwierajacy = r.at(0, "coto").toInt() == 99;
    return w;
}

aorremanent Tdm::get_remanenty(db::Connection &f, int idkp, int rok)
{
    const db::QueryResult r = f.query(
        "SELECT data_kpr, zakup, coto FROM kpr WHERE nr_kpr=:x_ks AND NOT skasowany='T'"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND coto>90 ORDER BY data_kpr",
        db::Params{{"x_ks", idkp},
                   {"x_d1", doDb(TDate::fromYmd(rok, 1, 1))},
                   {"x_d2", doDb(TDate::fromYmd(rok, 12, 31))}});
    aorremanent w;
    for (size_t i = 0; i < r.size(); ++i) {
        rremanent e;
        e.jest = true;
        e.data = zDb(r.at(i, "data_kpr"));
        e.wartosc = r.at(i, "zakup").toMoney();
        e.otwierajacy = r.at(i, "coto").toInt() == 99;
        w.push_back(e);
    }
    return w;
}

rremanent Tdm::get_remanent_otw(db::Connection &f, int idkp)
{
    const db::QueryResult r = f.query(
        "SELECT data_kpr, zakup FROM kpr WHERE nr_kpr=:x_ks AND NOT skasowany='T'"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND coto=99",
        rokPracy(idkp));
    if (r.empty())
        return brakRemanentu();
    rremanent w;
    w.jest = true;
    w.data = zDb(r.at(0, "data_kpr"));
    w.wartosc = r.at(0, "zakup").toMoney();
    w.otwierajacy = true;
    return w;
}

} // namespace vimo
