/*
 * Loads, saves and marks as deleted the firm's partners, and does the arithmetic on their
 * percentage shares. wczytaj joins the partner's row with the tax settings found for a year into
 * one Wspolnik, and zapisz splits it again into wspolnicy and wsp_pit. The two ids carried in the
 * record, iwsp and ipit, decide there between update and insert, so they must come back unchanged
 * from editing. Deletion only sets skasowany, which is why the list, the count and the sum of
 * shares each filter on it.
 */
#include "wspolnicy_firmy.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <stdexcept>

using vimo::kwoty::czytajKwote;

namespace vimo::kartoteki::wspolnicy_firmy {

namespace {

db::Value tekstWspolnika(const QString &s)
{
    return db::Value(s.trimmed().toStdString());
}

db::Value flagaWspolnika(bool b)
{
    return db::Value(b ? "T" : "N");
}

// Reads from the first row only, so the caller must have checked that the result is not empty.
// NULL and blanks both come out as an empty text.
QString poleWspolnika(const db::QueryResult &r, const char *kol)
{
    const db::Value &v = r.at(0, kol);
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed()).trimmed();
}

} // namespace

QString sqlListy()
{
    // The IS NULL test is needed because in SQL NOT skasowany='T' is unknown, not true, for a
    // NULL, and such a row would drop out of the list. The count in usun and the sum of shares use
    // the same condition and have to stay in step with it.
    return QStringLiteral("SELECT * FROM wspolnicy WHERE skasowany IS NULL OR NOT skasowany='T' ORDER BY id");
}

Wynik<Wspolnik> wczytaj(db::Connection &f, int id, int rok)
{
    return naKrawedzi([&] {
        Wspolnik w;
        const db::QueryResult r = f.query("SELECT * FROM wspolnicy WHERE id=:x_id", db::Params{{"x_id", id}});
        // The record returned here still has iwsp 0, so passing it to zapisz would insert a new
        // partner.
        if (r.empty())
            return w;
        w.iwsp = id;
        w.imie = poleWspolnika(r, "imie");
        w.nazwisko = poleWspolnika(r, "nazwisko");
        w.nip = poleWspolnika(r, "nip");
        const db::Value &ur = r.at(0, "data_ur");
        w.data_ur = ur.isNull() ? TDate() : TDate(ur.toDate().dayNumber());
        w.udzial = r.at(0, "udzial").isNull() ? Money() : r.at(0, "udzial").toMoney();
        // A partner written without an office (the seed's) offers the default one.
        if (!r.at(0, "id_us").isNull() && r.at(0, "id_us").toInt() > 0)
            w.id_us = r.at(0, "id_us").toInt();
        w.kraj = poleWspolnika(r, "kraj");
        w.woj = poleWspolnika(r, "woj");
        w.powiat = poleWspolnika(r, "powiat");
        w.gmina = poleWspolnika(r, "gmina");
        w.ulica = poleWspolnika(r, "ulica");
        w.nr_d = poleWspolnika(r, "nr_d");
        w.nr_l = poleWspolnika(r, "nr_l");
        w.miasto = poleWspolnika(r, "miasto");
        w.kod_p = poleWspolnika(r, "kod_p");
        w.poczta = poleWspolnika(r, "poczta");
        w.konto = poleWspolnika(r, "konto");
        w.mikrorach = poleWspolnika(r, "mikrorach");
        w.nazwa_b = poleWspolnika(r, "nazwa_b");
        w.adres_b = poleWspolnika(r, "adres_b");
        // The settings can come from an earlier year than `rok`; ipit tells whether the year has a
        // row of its own, and zapisz relies on that to leave the earlier year's row as it was.
        const rtyp_pit p = Tdm::get_typ_pit(f, id, rok);
        w.liniowy = p.liniowy;
        w.ulga = p.ulga;
        w.miesiecznie = p.miesiecznie;
        w.ipit = p.id;
        return w;
    });
}

// The integer division cuts rather than rounds, so the equal shares never add up to more than 100:
// with six partners listed, 100000 / 7 = 14285 gives 14.285 each, 99.995 together, which
// ostrzezenieUdzialow still accepts.
Money udzialNowego(int ileWspolnikow)
{
    // In thousandths of a per cent, so that three partners get 33.333 each.
    const int64_t tysieczne = 100000 / (ileWspolnikow + 1);
    return *Money::fromScaled(tysieczne, 3);
}

kwoty::ZakresKwoty zakresUdzialu()
{
    return {*Money::fromScaled(1, 3), Money::fromUnits(100), 3};
}

// Uses the same range as the box itself, so the limits and the number of places are set only in
// zakresUdzialu; the refusal text spells them out separately and must be changed along with them.
std::optional<Money> czytajUdzial(QStringView tekst)
{
    const kwoty::OdczytKwoty o = czytajKwote(tekst, zakresUdzialu());
    if (o.stan != kwoty::StanKwoty::Dobra)
        return std::nullopt;
    return o.kwota;
}

QString odmowaUdzialu()
{
    return QStringLiteral("Udział musi wynosić od 0,001 do 100%");
}

// zapisz does not make this check itself, so it has to be asked before saving.
QString odmowaZapisu(const Wspolnik &w)
{
    return w.nazwisko.trimmed().isEmpty() || w.imie.trimmed().isEmpty()
               ? QStringLiteral("Nazwisko i imię nie mogą być puste")
               : QString();
}

refekt zapisz(db::Connection &f, const Wspolnik &w, int rok, const QString &login)
{
    refekt r;
    // A partner's NIP goes onto the PIT declarations as its ten digits.
    if (const QString p = Tdm::powod_nip(w.nip); !p.isEmpty()) {
        r.text = p;
        return r;
    }
    try {
        db::Transaction t(f);
        // Stays the partner's own id on an update and is replaced by the new key on an insert; the
        // wsp_pit row below and the result both need the final value.
        int id = w.iwsp;
        db::Params p{{"x_nazwisko", tekstWspolnika(w.nazwisko)},
                     {"x_imie", tekstWspolnika(w.imie)},
                     {"x_data_ur", w.data_ur.isEmpty() ? db::Value()
                                                       : db::Value(db::Date::fromDayNumber(w.data_ur.dayNumber()))},
                     {"x_udzial", w.udzial},
                     {"x_nip", tekstWspolnika(Tdm::stringcyfrowy(w.nip))},
                     {"x_id_us", w.id_us},
                     {"x_kraj", tekstWspolnika(w.kraj)},
                     {"x_woj", tekstWspolnika(w.woj)},
                     {"x_powiat", tekstWspolnika(w.powiat)},
                     {"x_gmina", tekstWspolnika(w.gmina)},
                     {"x_ulica", tekstWspolnika(w.ulica)},
                     {"x_nr_d", tekstWspolnika(w.nr_d)},
                     {"x_nr_l", tekstWspolnika(w.nr_l)},
                     {"x_miasto", tekstWspolnika(w.miasto)},
                     {"x_kod_p", tekstWspolnika(w.kod_p)},
                     {"x_poczta", tekstWspolnika(w.poczta)},
                     {"x_konto", tekstWspolnika(w.konto)},
                     {"x_mikrorach", tekstWspolnika(w.mikrorach)},
                     {"x_nazwa_b", tekstWspolnika(w.nazwa_b)},
                     {"x_adres_b", tekstWspolnika(w.adres_b)},
                     {"x_kto", tekstWspolnika(login)}};
        if (id > 0) {
            p.add("x_id", id);
            t.execute("UPDATE wspolnicy SET nazwisko=:x_nazwisko, imie=:x_imie, data_ur=:x_data_ur, "
                      "udzial=:x_udzial, nip=:x_nip, id_us=:x_id_us, kraj=:x_kraj, woj=:x_woj, powiat=:x_powiat, "
                      "gmina=:x_gmina, ulica=:x_ulica, nr_d=:x_nr_d, nr_l=:x_nr_l, miasto=:x_miasto, kod_p=:x_kod_p, "
                      "poczta=:x_poczta, konto=:x_konto, mikrorach=:x_mikrorach, nazwa_b=:x_nazwa_b, "
                      "adres_b=:x_adres_b, kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                      p);
        } else {
            // The key is drawn through the same transaction that inserts the row.
            id = Tdm::get_id(QStringLiteral("wspolnicy"), t);
            p.add("x_id", id);
            t.execute("INSERT INTO wspolnicy (id, nazwisko, imie, imie2, pesel, tel1, data_ur, udzial, nip, id_us, "
                      "kraj, woj, powiat, gmina, ulica, nr_d, nr_l, miasto, kod_p, poczta, konto, mikrorach, nazwa_b, "
                      "adres_b, kto, kiedy, skasowany) VALUES (:x_id, :x_nazwisko, :x_imie, '', '', '', :x_data_ur, "
                      ":x_udzial, :x_nip, :x_id_us, :x_kraj, :x_woj, :x_powiat, :x_gmina, :x_ulica, :x_nr_d, :x_nr_l, "
                      ":x_miasto, :x_kod_p, :x_poczta, :x_konto, :x_mikrorach, :x_nazwa_b, :x_adres_b, :x_kto, "
                      "CURRENT_TIMESTAMP, 'N')",
                      p);
        }
        db::Params pp{{"x_rok", rok},
                      {"x_typ", flagaWspolnika(w.liniowy)},
                      {"x_ulga", flagaWspolnika(w.ulga)},
                      {"x_okres", flagaWspolnika(w.miesiecznie)}};
        // A new partner always gets a settings row of his own, even if the record still carries an
        // ipit from elsewhere. For an existing one without a row for exactly this year a new row
        // is added, so the settings of earlier years stay valid for those years.
        if (w.ipit > 0 && w.iwsp > 0) {
            pp.add("x_id", w.ipit);
            t.execute("UPDATE wsp_pit SET od_roku=:x_rok, typ=:x_typ, ulga=:x_ulga, okres=:x_okres WHERE id=:x_id",
                      pp);
        } else {
            pp.add("x_id", Tdm::get_id(QStringLiteral("wsp_pit"), t));
            pp.add("x_wsp", id);
            t.execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres) "
                      "VALUES (:x_id, :x_wsp, :x_rok, :x_typ, :x_ulga, :x_okres)",
                      pp);
        }
        // Both tables are committed together; a failure in the wsp_pit part also leaves the
        // partner's row unsaved.
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

refekt usun(db::Connection &f, int idWsp, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(f);
        // Counted inside the transaction that does the marking, and before it, so that one partner
        // remains. The early return leaves without a commit, having changed nothing.
        const int ile =
            t.queryValue("SELECT COUNT(*) FROM wspolnicy WHERE skasowany IS NULL OR NOT skasowany='T'").toInt();
        if (ile <= 1) {
            r.ok = false;
            r.id = -1;
            r.text = QStringLiteral("Nie można usunąć jedynego wspólnika");
            return r;
        }
        t.execute("UPDATE wspolnicy SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                  db::Params{{"x_kto", tekstWspolnika(login)}, {"x_id", idWsp}});
        t.commit();
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

Money sumaUdzialow(db::Connection &f)
{
    const db::QueryResult r =
        f.query("SELECT SUM(udzial) AS suma FROM wspolnicy WHERE skasowany IS NULL OR NOT skasowany='T'");
    // SUM over no rows yields one row holding NULL, which counts as zero here.
    return r.empty() || r.at(0, "suma").isNull() ? Money() : r.at(0, "suma").toMoney();
}

// Shares such as 3 x 33.333 = 99.999 cannot reach 100 exactly, hence the tolerance; a difference
// of exactly 0.1 still passes. A sum of 99.5 becomes "99.500", then "99.5", and is shown as
// "(wynosi 99,5%)".
QString ostrzezenieUdzialow(Money suma)
{
    const Money roznica = suma - Money::fromUnits(100);
    const Money tolerancja = *Money::fromScaled(1, 1);
    if (roznica <= tolerancja && roznica >= Money() - tolerancja)
        return QString();
    // "####.###": at most three places, no trailing zeros, the decimal comma.
    QString liczba = QString::fromStdString(suma.toString(3));
    // The three decimals guarantee a point in the text, and the stripping of zeros stops at it, so
    // 90.000 ends as "90" and not "9".
    while (liczba.endsWith(u'0'))
        liczba.chop(1);
    if (liczba.endsWith(u'.'))
        liczba.chop(1);
    liczba.replace(u'.', u',');
    return QStringLiteral("(wynosi ") + liczba + QStringLiteral("%)");
}

} // namespace vimo::kartoteki::wspolnicy_firmy
