/*
 * Holds the database side of a periodic declaration's life: period texts and dates, the list of
 * versions, the working row, the save, the lock and the unlock. A period is found by its year,
 * month-or-quarter type and number, and its versions are told apart by `cel`. At entry
 * zapewnijWierszRoboczy() sees to a row of status 0; zapiszWersje() later turns that row into a
 * saved one and appends the next working row through dopiszPusta(). Routines that take a
 * Transaction leave the commit to their caller, so several of them make one unit. Values pass
 * through tekstKolumny() and dataKolumny() on the way in and through txt(), dzien() and czas() on
 * the way out.
 */
#include "cykl_deklaracji.h"

#include <tekst_daty.h>
#include <upo_wiersza.h>
#include <struktura.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QDate>

#include <cstring>
#include <stdexcept>

namespace vimo::deklaracje {

// A month outside 1..12 gives an empty string instead of reading past the table, so a title built
// from it merely lacks the name.
QString nazwaMiesiaca(int mc)
{
    static const char *const nazwy[12] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",      "Czerwiec",
                                          "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwy[mc - 1]) : QString();
}

// Works out the months at both ends first, then the days. Quarter 2 gives months 3*2-2 = 4 and 3*2
// = 6, hence April 1 to June 30; for a month both ends are the same month.
void dniOkresu(int rok, int za_okres, bool miesiecznie, TDate &od, TDate &do_)
{
    const int m1 = miesiecznie ? za_okres : 3 * za_okres - 2;
    const int m2 = miesiecznie ? za_okres : 3 * za_okres;
    od = TDate::fromYmd(rok, m1, 1);
    // The last day is asked of the calendar, so February ends on the 29th in a leap year and on
    // the 28th otherwise.
    do_ = TDate::fromYmd(rok, m2, QDate(rok, m2, 1).daysInMonth());
}

OkresFormularza okresFormularza(int rok, int za_okres, bool miesiecznie, int verdekl_obow)
{
    OkresFormularza o;
    o.rok = rok;
    o.za_okres = za_okres;
    o.mies = miesiecznie;
    o.verdekl_obow = verdekl_obow;
    dniOkresu(rok, za_okres, miesiecznie, o.data1, o.data2);
    return o;
}

QString tytulOkresu(const QString &formularz, int rok, int za_okres, bool miesiecznie)
{
    const QString okres = miesiecznie ? nazwaMiesiaca(za_okres) : QString::number(za_okres) + QStringLiteral(" kwartał");
    return formularz + QStringLiteral(" za ") + okres + u' ' + QString::number(rok) + QStringLiteral("r.");
}

QString tekstCelu(int cel)
{
    return cel == 0 ? QStringLiteral("Złożenie") : QStringLiteral("Korekta ") + QString::number(cel);
}

// Only the listed statuses reach nazwaStatusu(). A gap such as 5 or 12 shows as question marks
// padded to eight characters.
QString tekstStatusu(int status)
{
    switch (status) {
    case 0: case 4: case 6: case 8: case 10: case 11: case 13: case 14: case 16:
        return nazwaStatusu(status);
    default:
        return QStringLiteral("???     ");
    }
}

// Status 0 can be edited but has nothing stored to view, print or send; 4 allows both; from 8 up
// editing is closed. The unlock button is shown for 8..13 only, so at 16 it stays hidden although
// `odblokuj` is true. A negative status still passes the edit test, so a caller with no row must
// check that itself.
StanPrzyciskow stanPrzyciskow(int status)
{
    StanPrzyciskow s;
    s.edycja = status < 8;
    s.podglad = s.druk = s.odblokuj = s.edek = s.opis = status > 0;
    s.odblokujWidoczny = status >= 8 && status <= 13;
    return s;
}

// The status is tested before the correction number: a correction saved once already gets the
// overwrite text, and the warning about locking earlier versions appears only on its first save,
// the one that does lock them.
QString pierwszaOpcjaZapisu(int cel, int status)
{
    if (status > 0)
        return QStringLiteral("Nadpisz. (Uwaga: Deklaracja była już poprzednio zapisana)");
    if (cel > 0)
        return QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji deklaracji)");
    return QStringLiteral("Zapisz");
}

Autor autorBiezacy()
{
    return {login_operatora, wersja_programu.wersja.trimmed() + wersja_programu.podwersja.trimmed()};
}

// A version text that yields no number is stored as 0, so an odd version text does not stop a
// save.
int verkp(const Autor &a)
{
    return int(Tdm::wylicz_ver(a.wersjaProgramu).value_or(0));
}

// Looks the column up in the declared structure, not in the live database. Table and column names
// match in either letter case. The 0 for a non-character or unknown column means "no limit known",
// and tekstKolumny() then leaves the text uncut.
int szerokoscKolumny(const std::string &tabela, const char *kolumna)
{
    const TabelaDef *t = tabelaBazyFirmy(QString::fromStdString(tabela).toUpper().toStdString());
    if (!t)
        return 0;
    for (const rectyp &r : t->pola)
        if (QString::fromLatin1(r.nazwa).compare(QLatin1String(kolumna), Qt::CaseInsensitive) == 0)
            return std::strcmp(r.typ, "CHAR") == 0 || std::strcmp(r.typ, "VARCHAR") == 0 ? r.szer : 0;
    return 0;
}

// Trimming comes before cutting, so leading blanks do not use up the column's width. The width
// counts characters of the QString, not bytes of the UTF-8 text.
db::Value tekstKolumny(const std::string &tabela, const char *kolumna, const QString &s)
{
    const int szer = szerokoscKolumny(tabela, kolumna);
    const QString t = s.trimmed();
    return db::Value((szer > 0 ? t.left(szer) : t).toStdString());
}

// An empty date is written as NULL; dzien() turns it back into an empty TDate when the row is
// read.
db::Value dataKolumny(TDate d)
{
    return d.isEmpty() ? db::Value() : db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

// NULL and the database's day zero both become the empty date, so callers have a single isEmpty()
// test to make.
TDate dzien(const db::Value &v)
{
    if (v.isNull())
        return {};
    const db::Date d = v.toDate();
    return d.isDayZero() ? TDate() : TDate(d.dayNumber());
}

QString txt(const db::Value &v)
{
    return QString::fromUtf8(v.toTrimmed());
}

QString czas(const db::Value &v)
{
    if (v.isNull())
        return {};
    return dane::tekstZnacznika(v.toTimestamp());
}

// Rounding works on the absolute amount because integer division cuts towards zero. 12.50 plus a
// half is 13.00 and gives 13; -12.50 is rounded as 12.50 and negated to -13, where adding the half
// to the negative amount would have given -12.
Money naZlote(Money m)
{
    const int64_t r = m.abs().raw();
    const int64_t cale = (r + Money::kScale / 2) / Money::kScale;
    return Money::fromUnits(m.isNegative() ? -cale : cale);
}

// With 10 and 4 the quotient 2 leaves a rest of 2, so the result is 3; 8 and 4 give exactly 2.
// Meant for a non-negative `a`; `b` must not be 0.
int podzielWGore(int a, int b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

QString WierszListy::eDeklar() const
{
    if (edek_ref.trimmed().isEmpty())
        return QStringLiteral(" ");
    return edek_idus.trimmed() + QStringLiteral(" / ") + edek_ref.trimmed();
}

// Cuts the number back out of the text of eDeklar(): "12 / ABC" gives "ABC". A row of status 16
// without a reference has only the blank there, finds no slash and gives an empty string.
QString WierszListy::numerEdek() const
{
    if (status != 16)
        return {};
    const QString e = eDeklar();
    const qsizetype i = e.indexOf(u'/');
    return i < 0 ? QString() : e.mid(i + 1, 50).trimmed();
}

// The fields are read by position, so the order of the SELECT and the indexes below must change
// together. The 22 shared columns take 0..21 and those of kolumnyUwagi() follow from 22.
std::vector<WierszListy> wczytajListe(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o)
{
    // Ordering by cel puts the working row, which is given the highest number, at the end; the
    // list screen counts on that when it picks the row to select.
    db::Statement st(f, "SELECT id, cel, status, verdekl, verkp, typ_m_k, rodz_pod, opis, kto, kiedy, kiedy_edek,"
                        " edek_idus, edek_ref, urz_sk, nazwisko_ZU, imie_ZU, regon, imie, nazwisko, tel, data_ur, data, "
                        + kolumnyUwagi(tabela) + " FROM " + tabela + " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m ORDER BY cel, id");
    st.bind("x_r", o.rok).bind("x_t", o.typ_m_k).bind("x_m", o.mc_kw);
    st.execute();
    std::vector<WierszListy> w;
    while (st.fetch()) {
        WierszListy r;
        r.id = st[0].toInt();
        r.cel = st[1].toInt();
        r.status = st[2].toInt();
        // Number columns that may be NULL in a stored row are read as 0 instead of being converted
        // directly.
        r.verdekl = st[3].isNull() ? 0 : st[3].toInt();
        r.verkp = st[4].isNull() ? 0 : st[4].toInt();
        r.typ_m_k = st[5].toInt();
        r.rodz_pod = st[6].isNull() ? 0 : st[6].toInt();
        r.opis = txt(st[7]);
        r.kto = txt(st[8]);
        r.kiedy = czas(st[9]);
        r.kiedy_edek = czas(st[10]);
        r.edek_idus = txt(st[11]);
        r.edek_ref = txt(st[12]);
        r.urz_sk = txt(st[13]);
        r.nazwisko_zu = txt(st[14]);
        r.imie_zu = txt(st[15]);
        r.regon = txt(st[16]);
        r.imie = txt(st[17]);
        r.nazwisko = txt(st[18]);
        r.tel = txt(st[19]);
        r.data_ur = dzien(st[20]);
        r.data = dzien(st[21]);
        // The note's reader numbers its columns from 0; the lambda shifts them past the shared
        // ones.
        r.uwaga = uwagaListy([&](int i) { return st[22 + i]; }, r.status);
        w.push_back(std::move(r));
    }
    return w;
}

// Kind 1 is identified by name and REGON and gets an empty birth date; the other kind by surname,
// first name and birth date, with a single blank as REGON. In the first case `imie_zu` takes the
// first 30 characters of the name.
Identyfikacja identyfikacjaFirmy(const rdanefirmy &f)
{
    if (f.rodzaj == 1)
        return {f.nazwa.left(60), f.nazwa.left(30), f.regon.left(15), TDate()};
    return {f.nazwisko.left(60), f.imie.left(30), QStringLiteral(" "), f.data_ur};
}

// Status 0 and the two empty timestamps are literals in the statement, so the fourteen parameters
// must follow the order of the remaining columns: the correction number comes after `verkp`, and
// the REGON closes the list.
int dopiszPusta(db::Transaction &t, const std::string &tabela, const OkresDeklaracji &o, int cel, int verdekl,
                const rdanefirmy &firma, const Autor &a)
{
    // The id comes from a generator named after the table in capitals: "vat_ue_l" gives
    // "VAT_UE_L_ID_GEN". A new filing table needs a generator of that name.
    const int id = int(t.nextId(QString::fromStdString(tabela).toUpper().toStdString() + "_ID_GEN"));
    const Identyfikacja i = identyfikacjaFirmy(firma);
    db::Params p;
    p.add(id).add(o.rok).add(o.typ_m_k).add(o.mc_kw).add(verdekl).add(verkp(a)).add(cel);
    p.add(tekstKolumny(tabela, "kto", a.kto)).add(tekstKolumny(tabela, "urz_sk", firma.urz_sk)).add(firma.rodzaj);
    p.add(tekstKolumny(tabela, "nazwisko_ZU", i.nazwisko_zu)).add(tekstKolumny(tabela, "imie_ZU", i.imie_zu));
    p.add(dataKolumny(i.data_ur)).add(db::Value(i.regon.left(15).toStdString()));
    t.execute("INSERT INTO " + tabela + " (id, rok, typ_m_k, mc_kw, verdekl, verkp, status, cel, kto, kiedy, kiedy_edek,"
              " urz_sk, rodz_pod, nazwisko_ZU, imie_ZU, data_ur, regon)"
              " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, NULL, NULL, ?, ?, ?, ?, ?, ?)", p);
    return id;
}

namespace {

db::Params parametryOkresu(const OkresDeklaracji &o)
{
    return db::Params{{"x_r", o.rok}, {"x_t", o.typ_m_k}, {"x_m", o.mc_kw}};
}

} // namespace

// Looks for the working row and inserts a missing one in the same transaction. Calling it again
// for the same period finds the row of the first call and returns its id.
Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o,
                                 int verdekl, const rdanefirmy &firma, const Autor &a)
{
    return naKrawedzi([&]() -> int {
        db::Transaction t(f);
        // One query answers three questions: the working row's id, the highest correction number
        // and whether the period has rows at all. The count is needed because MAX over no rows is
        // NULL. Versions 0 and 1 without a working row lead to a new row with number 2.
        const db::QueryResult r = t.query("SELECT MIN(CASE WHEN status=0 THEN id END), MAX(cel), COUNT(*) FROM " + tabela
                                              + " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m",
                                          parametryOkresu(o));
        int id = 0;
        if (!r.rows[0][0].isNull())
            id = r.rows[0][0].toInt();
        else
            id = dopiszPusta(t, tabela, o, r.rows[0][2].toInt() == 0 ? 0 : r.rows[0][1].toInt() + 1, verdekl, firma, a);
        t.commit();
        return id;
    });
}

// The condition on status below 8 keeps a locked or sent version as it is; without it a confirmed
// filing would fall back to 8.
void zablokujPoprzednie(db::Transaction &t, const std::string &tabela, const OkresDeklaracji &o, int cel)
{
    db::Params p = parametryOkresu(o);
    p.add("x_c", cel);
    t.execute("UPDATE " + tabela + " SET status=8 WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m AND cel<:x_c"
              " AND status<8", p);
}

Wynik<> odblokuj(db::Connection &f, const std::string &tabela, int id)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        // The status range stands in the statement itself because the list on the screen may be
        // older than the row. A row that has left the range is not touched, and the call still
        // ends without an error.
        t.execute("UPDATE " + tabela + " SET status=4 WHERE id=:x_id AND status>=8 AND status<=13",
                  db::Params{{"x_id", id}});
        t.commit();
    });
}

Wynik<> zapiszOpis(db::Connection &f, const std::string &tabela, int id, const QString &opis)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        t.execute("UPDATE " + tabela + " SET opis=:x_o WHERE id=:x_id",
                  db::Params{{"x_o", tekstKolumny(tabela, "opis", opis)}, {"x_id", id}});
        t.commit();
    });
}

// A correction looks at exactly the version before it, cel - 1. A first filing steps one period
// back: month 1 of 2021 becomes month 12 of 2020, quarter 1 becomes quarter 4 of the year before.
// No saved row there gives nullopt.
std::optional<Podpis> podpisDoPrzeniesienia(db::Connection &f, const std::string &tabela, const OkresDeklaracji &o,
                                            int cel)
{
    OkresDeklaracji szukany = o;
    Podpis p;
    std::string warunek;
    if (cel > 0) {
        warunek = " AND cel=" + std::to_string(cel - 1);
    } else {
        p.nowyOkres = true;
        if (--szukany.mc_kw < 1) {
            szukany.mc_kw = o.typ_m_k == 1 ? 12 : 4;
            --szukany.rok;
        }
    }
    // Status above 0 leaves out the working rows, which carry no signature of a saved filing; the
    // descending order takes the latest version of the previous period.
    const db::QueryResult r = f.query("SELECT FIRST 1 imie, nazwisko, tel FROM " + tabela
                                          + " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m AND status>0" + warunek
                                          + " ORDER BY cel DESC",
                                      parametryOkresu(szukany));
    if (r.empty())
        return std::nullopt;
    p.imie = txt(r.rows[0][0]);
    p.nazwisko = txt(r.rows[0][1]);
    p.tel = txt(r.rows[0][2]);
    return p;
}

// The kind and NIP come from the firm as it is now, while the copied row keeps the kind stored
// with the version in `rodz_pod`; the two may differ for an old filing.
DaneWydruku daneWydruku(const WierszListy &w, const QString &tytul, const rdanefirmy &firma, bool mies, int za_okres,
                        int rok)
{
    DaneWydruku d;
    d.w = w;
    d.tytul = tytul;
    d.rodzajFirmy = firma.rodzaj;
    d.nipFirmy = firma.dane_listy.nip;
    d.mies = mies;
    d.za_okres = za_okres;
    d.rok = rok;
    d.data = data_robocza;
    return d;
}

// WITH LOCK holds the row until the transaction ends, so the status checked here is still the
// status when the caller writes. The exceptions carry the text shown to the user.
WierszDoZapisu wierszDoZapisu(db::Transaction &t, const std::string &tabela, int id)
{
    const db::QueryResult r =
        t.query("SELECT status, cel, rok, typ_m_k, mc_kw FROM " + tabela + " WHERE id=:x_id WITH LOCK",
                db::Params{{"x_id", id}});
    if (r.empty())
        throw std::runtime_error("Deklaracja nie istnieje (id=" + std::to_string(id) + ")");
    WierszDoZapisu w;
    w.status = r.rows[0][0].toInt();
    w.cel = r.rows[0][1].toInt();
    w.okres = {r.rows[0][2].toInt(), r.rows[0][3].toInt(), r.rows[0][4].toInt()};
    if (w.status >= 8)
        throw std::runtime_error("Deklaracja jest zablokowana (status: " + nazwaStatusu(w.status).toStdString() + ")");
    return w;
}

// Names and placeholders are added in the same loop as the values, so they cannot fall out of
// step; the id comes last to match the WHERE. Column names go into the SQL as they are, so they
// must be names set in the code.
void zapiszKolumny(db::Transaction &t, const std::string &tabela, int id, const Kolumny &k)
{
    std::string sql = "UPDATE " + tabela + " SET status=4, kiedy=CURRENT_TIMESTAMP";
    db::Params p;
    for (const auto &[kol, wartosc] : k) {
        sql += ", " + kol + "=?";
        p.add(wartosc);
    }
    sql += " WHERE id=?";
    p.add(id);
    t.execute(sql, p);
    // The answer's note belongs to the document that was sent: the version
    // saved again is another one, not sent yet.
    usunUwage(t, QString::fromStdString(tabela), id);
}

// The order matters: the row is locked and checked, the header written, dropped lines deleted, new
// ones inserted, and only then are the other versions touched. One commit closes it, so a failure
// on the way leaves the earlier state.
Wynik<> zapiszWersje(db::Connection &f, const TabeleDeklaracji &tab, const ZapisWersji &z, const rdanefirmy &firma,
                     const Autor &autor)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        const WierszDoZapisu r = wierszDoZapisu(t, tab.naglowek, z.id);
        // The status from before the save is kept, since zapiszKolumny() sets the row to 4 and the
        // working row step below depends on its having been 0.
        const int status = r.status;
        const int cel = r.cel;
        const OkresDeklaracji okres = r.okres;
        const std::string &h = tab.naglowek;
        const Naglowek &n = z.naglowek;
        Kolumny k{{"urz_sk", tekstKolumny(h, "urz_sk", firma.urz_sk)},
                  {"rodz_pod", firma.rodzaj},
                  {"verdekl", z.verdekl},
                  {"kto", tekstKolumny(h, "kto", autor.kto)},
                  {"verkp", verkp(autor)},
                  {"nazwisko_ZU", tekstKolumny(h, "nazwisko_ZU", n.nazwisko_zu)},
                  {"imie_ZU", tekstKolumny(h, "imie_ZU", n.imie_zu)},
                  {"regon", tekstKolumny(h, "regon", n.regon)},
                  {"data_ur", dataKolumny(n.data_ur)},
                  {"imie", tekstKolumny(h, "imie", n.imie)},
                  {"nazwisko", tekstKolumny(h, "nazwisko", n.nazwisko)},
                  {"tel", tekstKolumny(h, "tel", n.tel)},
                  {"data", dataKolumny(n.data)}};
        // The declaration's own columns join the same UPDATE, so they must not repeat one of the
        // shared columns above.
        k.insert(k.end(), z.dodatkowe.begin(), z.dodatkowe.end());
        zapiszKolumny(t, h, z.id, k);

        // Deletes the lines of this header that are not listed as kept: ids 4 and 7 give "AND NOT
        // id IN (4,7)". With nothing kept the condition is left off and the header's lines all go.
        // Kept lines stay as stored and are not updated.
        std::string usun = "DELETE FROM " + tab.linie + " WHERE " + tab.klucz + "=" + std::to_string(z.id);
        if (!z.zostaja.empty()) {
            usun += " AND NOT id IN (";
            for (size_t i = 0; i < z.zostaja.size(); ++i)
                usun += (i ? "," : "") + std::to_string(z.zostaja[i]);
            usun += ")";
        }
        t.execute(usun);
        const std::string generator = QString::fromStdString(tab.linie).toUpper().toStdString() + "_ID_GEN";
        // The statement is built for each line separately, so lines may carry different sets of
        // columns. The new id and the header's id always take the first two places.
        for (const Kolumny &linia : z.nowe) {
            std::string nazwy = "id, " + tab.klucz, znaki = "?, ?";
            db::Params lp;
            lp.add(int(t.nextId(generator))).add(z.id);
            for (const auto &[kol, wartosc] : linia) {
                nazwy += ", " + kol;
                znaki += ", ?";
                lp.add(wartosc);
            }
            t.execute("INSERT INTO " + tab.linie + " (" + nazwy + ") VALUES (" + znaki + ")", lp);
        }
        // Only the first save of a working row comes in here. Saving a row of status 4 again adds
        // no row and locks nothing.
        if (status == 0) {
            // One working row closes the list: never a second one.
            const db::QueryResult rob = t.query("SELECT COUNT(CASE WHEN status=0 AND id<>:x_id THEN 1 END), MAX(cel)"
                                                " FROM " + h + " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m",
                                                db::Params{{"x_id", z.id}, {"x_r", okres.rok}, {"x_t", okres.typ_m_k},
                                                           {"x_m", okres.mc_kw}});
            // The next number goes above both this row and the highest one stored: saving number 1
            // while the period ends at 1 gives 2. A sheet version for the new row is used when it
            // is set, otherwise that of the row just saved.
            if (rob.rows[0][0].toInt() == 0)
                dopiszPusta(t, h, okres, std::max(cel, rob.rows[0][1].toInt()) + 1,
                            z.verdeklNowego > 0 ? z.verdeklNowego : z.verdekl, firma, autor);
            if (cel > 0)
                zablokujPoprzednie(t, h, okres, cel);
        }
        t.commit();
    });
}

// Both dates belong to the range. Entries without a time sort last, so one of them is reported
// only when no entry in the period has a time.
QString ostatniZapisSprzedazy(db::Connection &f, TDate od, TDate do_)
{
    const db::QueryResult r = f.query("SELECT FIRST 1 lp_rej, typ_rej, kto, kiedy, skasowany FROM rej"
                                      " WHERE data_rej>=? AND data_rej<=? AND typ_rej='S' AND war_rej<3"
                                      " ORDER BY kiedy DESC NULLS LAST",
                                      db::Params{db::Date::fromDayNumber(od.dayNumber()),
                                                 db::Date::fromDayNumber(do_.dayNumber())});
    if (r.empty())
        return QStringLiteral("UWAGA: brak zapisów w rejestrze.");
    return QStringLiteral("Ostatni zapis: ") + txt(r.rows[0][2]) + QStringLiteral(", ") + czas(r.rows[0][3])
           + QStringLiteral(" (") + (txt(r.rows[0][4]) == u"T" ? QStringLiteral("Usunięcie") : QStringLiteral("Modyfikacja"))
           + u')';
}

} // namespace vimo::deklaracje
