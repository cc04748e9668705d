/*
 * Reads a firm's settings, partners, account books and VAT declaration links from its database
 * through a connection that the caller passes in. Settings that change over the years are kept as
 * rows with a starting year, and the row in force is the latest one that starts no later than the
 * year asked for. get_dane_firmy fills the shared firma member, which jako_podatnik later uses to
 * replace a placeholder partner, so the firm's data must be loaded first. The methods that return
 * refekt turn a db::DbError into a failed result; the others let it pass to the caller.
 */
#include "tdm.h"
#include "bledy_bazy.h"
#include "tdm_p.h"

#include <vimo/db/db.h>

#include <cmath>

namespace vimo {

namespace {

// Reads row 0 without checking that it exists, so callers test the result for emptiness first.
QString tx(const db::QueryResult &r, const char *kol)
{
    return QString::fromStdString(r.at(0, kol).toTrimmed());
}

bool flaga(const db::Value &v)
{
    return QString::fromStdString(v.toString()).startsWith(u'T');
}

// Picks the settings row in force in a year: with rows from 2019 and 2022, asking for 2021 gives
// the 2019 row, and asking for 2018 gives an empty result. The column list is pasted into the SQL,
// so it must be fixed text from the code, never input.
db::QueryResult firmaWRoku(db::Connection &f, const char *kolumny, int rok)
{
    return f.query(std::string("SELECT FIRST 1 ") + kolumny
                       + " FROM firma WHERE od_r<=:x_rok ORDER BY od_r DESC",
                   db::Params{{"x_rok", rok}});
}

// Without cel, the descending order returns the declaration with the highest cel for the period;
// with cel, just that one is matched. Rows whose status is not above zero are passed over.
int idDeklaracji(db::Connection &f, int rok, int typ, int okres, std::optional<int> cel)
{
    std::string sql = "SELECT FIRST 1 id FROM vat7 WHERE rok=:x_rok AND status>0 AND typ_m_k=:x_typ"
                      " AND mc_kw=:x_okres";
    db::Params p{{"x_rok", rok}, {"x_typ", typ}, {"x_okres", okres}};
    if (cel) {
        sql += " AND cel=:x_cel";
        p.add("x_cel", *cel);
    }
    sql += " ORDER BY cel DESC";
    return f.queryValue(sql, p).toInt();
}

} // namespace

// When no settings row covers the year, the firma fields read from it keep their earlier values
// and the result can still be ok. An error part way leaves the fields assigned so far in place.
refekt Tdm::get_dane_firmy(db::Connection &f, db::Connection &m, int rok)
{
    refekt wynik;
    try {
        const db::QueryResult r = firmaWRoku(
            f,
            "ryczalt, vat3, COALESCE(vue_3, vat3) AS vue_3, COALESCE(v27_3, vat3) AS v27_3, osf, nazwa, imie,"
            " nazwisko, data_ur, regon, id_us, miasto, konto, mikrorach, nazwa_b, adres_b, woj, powiat, gmina,"
            " ulica, nr_d, nr_l, kod_p, poczta, email",
            rok);
        if (!r.empty()) {
            // These four flags are stored in the opposite sense: a 'T' in the column makes the
            // field false. An empty vue_3 or v27_3 has already taken the value of vat3 in the
            // query.
            firma.zas_og = !flaga(r.at(0, "ryczalt"));
            firma.vat1m = !flaga(r.at(0, "vat3"));
            firma.vue1m = !flaga(r.at(0, "vue_3"));
            firma.v27_1m = !flaga(r.at(0, "v27_3"));
            firma.rodzaj = flaga(r.at(0, "osf")) ? 2 : 1;
            firma.nazwa = tx(r, "nazwa");
            firma.imie = tx(r, "imie");
            firma.nazwisko = tx(r, "nazwisko");
            firma.nazwaf_1_2 = firma.rodzaj == 1 ? firma.nazwa : firma.imie + u' ' + firma.nazwisko;
            firma.data_ur = TDate(r.at(0, "data_ur").toDate().dayNumber());
            firma.regon = tx(r, "regon");
            firma.id_us = r.at(0, "id_us").toInt();
            firma.miasto = tx(r, "miasto");
            firma.knaprz = tx(r, "konto");
            firma.mikrorach = tx(r, "mikrorach");
            firma.nnaprz = tx(r, "nazwa_b");
            firma.anaprz = tx(r, "adres_b");
            firma.wojewodztwo = tx(r, "woj");
            firma.powiat = tx(r, "powiat");
            firma.gmina = tx(r, "gmina");
            firma.ulica = tx(r, "ulica");
            firma.nr_d = tx(r, "nr_d");
            firma.nr_l = tx(r, "nr_l");
            firma.miejscowosc = firma.miasto;
            firma.kod_p = tx(r, "kod_p");
            firma.poczta = tx(r, "poczta");
            firma.email = tdm_p::trimmed(tx(r, "email"));
        }
        // Stands outside the row check, so it looks up whichever id_us firma holds at this point,
        // even if no row was read.
        firma.urz_sk = get_urz_sk(m, firma.id_us).nazwa;
        wynik.ok = true;
        wynik.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        firma.urz_sk = QStringLiteral("<BRAK>");
        wynik.text = tekstBleduBazy(e);
    }
    return wynik;
}

arlista_qx Tdm::get_ksiegi(db::Connection &f, int rok)
{
    // od_roku and do_roku are four-character texts; compared as the year's text.
    const std::string y = std::to_string(rok);
    // A book with no nr_bazowy row for the year is still listed, since the number comes from a
    // subquery and not from a join.
    const db::QueryResult r = f.query(
        "SELECT id, nazwa, (SELECT FIRST 1 nr_bazowy FROM ksiegi_nb WHERE ksiegi_nb.id_ks=ksiegi.id"
        " AND ksiegi_nb.rok=:x_rok) AS nr_bazowy FROM ksiegi WHERE od_roku<=:x_y AND do_roku>=:x_y"
        " AND NOT skasowany='T'",
        db::Params{{"x_rok", rok}, {"x_y", y}});
    arlista_qx lista;
    for (size_t i = 0; i < r.size(); ++i)
        lista.push_back(raktywna_ksiega{r.at(i, "id").toInt(), r.at(i, "nr_bazowy").toInt(),
                                        QString::fromStdString(r.at(i, "nazwa").toTrimmed())});
    return lista;
}

// Fills just the identity and share of each partner; the bank and tax office fields are read by
// get_wspolnik.
arlista_wsp Tdm::get_wspolnicy(db::Connection &f)
{
    const db::QueryResult r =
        f.query("SELECT id, imie, nazwisko, nip, udzial FROM wspolnicy WHERE NOT skasowany='T'");
    arlista_wsp lista;
    for (size_t i = 0; i < r.size(); ++i) {
        rwspolnik w;
        w.id_wsp = r.at(i, "id").toInt();
        w.imie = QString::fromStdString(r.at(i, "imie").toTrimmed());
        w.nazwisko = QString::fromStdString(r.at(i, "nazwisko").toTrimmed());
        w.nip = QString::fromStdString(r.at(i, "nip").toTrimmed());
        w.udzial = r.at(i, "udzial").toMoney();
        lista.push_back(w);
    }
    return lista;
}

// Finds a partner by id even when marked as deleted, unlike get_wspolnicy. An unknown id gives a
// default rwspolnik.
rwspolnik Tdm::get_wspolnik(db::Connection &f, int idw)
{
    rwspolnik w;
    const db::QueryResult r = f.query("SELECT * FROM wspolnicy WHERE id=:x_id", db::Params{{"x_id", idw}});
    if (r.empty())
        return w;
    w.id_wsp = r.at(0, "id").toInt();
    w.imie = tx(r, "imie");
    w.nazwisko = tx(r, "nazwisko");
    w.nip = tx(r, "nip");
    w.udzial = r.at(0, "udzial").toMoney();
    w.nazwa_b = tx(r, "nazwa_b");
    w.adres_b = tx(r, "adres_b");
    w.konto_b = tx(r, "konto");
    w.mikrorach = tx(r, "mikrorach");
    w.id_urzsk = r.at(0, "id_us").toInt();
    return w;
}

bool Tdm::wspolnik_zastepczy(const rwspolnik &w)
{
    // the names the firm's database is seeded with
    return w.imie.trimmed() == QStringLiteral("<Imię>") && w.nazwisko.trimmed() == QStringLiteral("<Nazwisko>");
}

rwspolnik Tdm::podatnik_deklaracji(db::Connection &f, int idw) const
{
    return jako_podatnik(get_wspolnik(f, idw));
}

// Works on its own copy, so the stored partner is not changed. A partner with a real name, or with
// id 0, comes back as it was.
rwspolnik Tdm::jako_podatnik(rwspolnik w) const
{
    if (w.id_wsp == 0 || !wspolnik_zastepczy(w))
        return w;
    if (!firma.nazwisko.trimmed().isEmpty() || !firma.imie.trimmed().isEmpty()) {
        w.imie = firma.imie.trimmed();
        w.nazwisko = firma.nazwisko.trimmed();
    } else {
        // a firm that is not a natural person has only its name
        w.imie.clear();
        w.nazwisko = firma.nazwa.trimmed();
    }
    // A tax number entered for the partner wins; the firm's number only fills an empty one.
    if (w.nip.trimmed().isEmpty())
        w.nip = firma.dane_listy.nip.trimmed();
    return w;
}

rtyp_pit Tdm::get_typ_pit(db::Connection &f, int idwsp, int rok)
{
    rtyp_pit t;
    const db::QueryResult r =
        f.query("SELECT FIRST 1 * FROM wsp_pit WHERE id_wsp=:x_wsp AND od_roku<=:x_rok ORDER BY od_roku DESC",
                db::Params{{"x_wsp", idwsp}, {"x_rok", rok}});
    if (r.empty())
        return t;
    t.liniowy = flaga(r.at(0, "typ"));
    t.ulga = flaga(r.at(0, "ulga"));
    t.miesiecznie = flaga(r.at(0, "okres"));
    // The id is given only if the row starts in exactly the year asked for. With a row from 2020
    // and rok 2022, the flags are taken from it but id is 0, which tells the caller that the
    // settings are inherited.
    t.id = r.at(0, "od_roku").toInt() == rok ? r.at(0, "id").toInt() : 0;
    return t;
}

// A year without a settings row counts as true, the same as a row whose ryczalt is not 'T'.
bool Tdm::get_rozl_pit(db::Connection &f, int rok)
{
    const db::QueryResult r = firmaWRoku(f, "*", rok);
    return r.empty() || !flaga(r.at(0, "ryczalt"));
}

// Computes the percentage of non-exempt sales from the year before rok: for 2024 it sums 1 January
// to 31 December 2023. The percentage is returned in id.
refekt Tdm::get_strukture(db::Connection &f, int rok)
{
    refekt w;
    try {
        const db::QueryResult r = f.query(
            // An empty column, remark or deletion mark is a row like any
            // other: in SQL it would drop the whole row from the sums.
            "SELECT SUM(COALESCE(netto_Vzw,0)) AS sp_zw, SUM(COALESCE(netto_Vzw,0)+COALESCE(netto_Vptk,0)"
            "+COALESCE(netto_V0,0)+COALESCE(netto_c,0)+COALESCE(netto_b,0)+COALESCE(netto_a,0)"
            "+COALESCE(netto_VwUE,0)+COALESCE(netto_Vexp,0)+COALESCE(netto_Vpjn,0)) AS sp_all"
            " FROM rej WHERE data_rej>=:x_d1 AND data_rej<=:x_d2"
            " AND skasowany IS DISTINCT FROM 'T' AND typ_rej='S' AND war_rej=0"
            " AND UPPER(SUBSTRING(COALESCE(uwagi,'') FROM 1 FOR 4)) IS DISTINCT FROM 'STRU'",
            db::Params{{"x_d1", db::Date{rok - 1, 1, 1}}, {"x_d2", db::Date{rok - 1, 12, 31}}});
        const Money zw = r.at(0, "sp_zw").toMoney();
        const Money all = r.at(0, "sp_all").toMoney();
        // Also keeps the division below away from a zero divisor.
        if (all.abs() < Money::fromRaw(90)) {
            w.text = QStringLiteral("Sprzedaż wynikająca z rejestru za poprzedni rok jest zerowa");
            return w;
        }
        // The share in percent with the program's tolerance, rounded up; the
        // amounts are exact, only the quotient is a fraction.
        const long double udzial = (long double)(all - zw).raw() / (long double)all.raw() * 100.0L - 0.0009L;
        // Compared before it becomes an int: exempt sales corrected below
        // zero against a near-zero whole give a share of billions of per
        // cent, past what an int holds (it came out as 0).
        int p = 0;
        // With sales of 1000 of which 300 are exempt, the share is 69.9991 and rounds up to 70.
        // The tolerance keeps an exact 97 at 97, while 97.5 becomes 100; an exact 2 falls to 0,
        // while 2.5 becomes 3.
        if (udzial > 97.0L)
            p = 100;
        else if (udzial > 2.0L)
            p = int(std::ceil(udzial));
        w.ok = true;
        w.id = p;
    } catch (const db::DbError &e) {
        w.text = QStringLiteral("[") + tekstBleduBazy(e) + QStringLiteral("]");
    }
    return w;
}

// Finds the declaration of the preceding period and, for a correction, the previous version of the
// current one. nrokr is a month number when w is true and a quarter number otherwise; likewise
// rodzaj 1 goes with months in e and rodzaj 3 with quarters.
Tprev_v7id Tdm::get_prev_v7id(db::Connection &f, int nrokr, int cel, int rok, int mc)
{
    auto miesiecznie = [&](int y) {
        const db::QueryResult r = firmaWRoku(f, "vat3", y);
        return r.empty() || !flaga(r.at(0, "vat3"));
    };
    const bool m = miesiecznie(rok);
    const bool m0 = miesiecznie(rok - 1);
    // From October 2020 periods are numbered by month even for a firm that settles quarterly.
    const bool w = m || rok > 2020 || (rok == 2020 && mc >= 10);
    int g = rok, rodzaj = 1, e = 0;
    if (w && m) {
        if (nrokr > 1)
            e = nrokr - 1;
        else if (m0 || rok > 2020)
            g = rok - 1, e = 12;
        else
            g = rok - 1, rodzaj = 3, e = 4;
    } else if (w) {
        if (nrokr > 3) {
            // The quarter before October to December 2020 was still stored as a quarter, hence
            // quarter 3 here. Later the last month of the preceding quarter is taken: for month 8,
            // 8 - (7 % 3) - 1 = 6.
            if (rok == 2020 && nrokr >= 10 && nrokr <= 12)
                rodzaj = 3, e = 3;
            else
                e = nrokr - ((nrokr - 1) % 3) - 1;
        } else {
            g = rok - 1, e = 12;
        }
    } else {
        if (nrokr > 1)
            rodzaj = 3, e = nrokr - 1;
        else if (m0)
            g = rok - 1, e = 12;
        else
            g = rok - 1, rodzaj = 3, e = 4;
    }
    Tprev_v7id t;
    t.id_dekl_z_poprz_okresu = idDeklaracji(f, g, rodzaj, e, std::nullopt);
    // Version cel follows cel - 1 of the same period, so cel 2 looks for 1, and cel 0 has no
    // predecessor to look for.
    if (cel > 0)
        t.id_poprz_dekl_biezacego_okresu = idDeklaracji(f, rok, w ? 1 : 3, nrokr, cel - 1);
    return t;
}

refekt Tdm::get_v7_numvalue(db::Connection &f, int id, const QString &pole)
{
    refekt w;
    const std::string kol = pole.toStdString();
    // A column name cannot be bound as a parameter, so it is joined into the SQL only after this
    // check; a rejected name returns before any query runs.
    if (!db::isPlainIdentifier(kol))
        return w;
    try {
        w.id = f.queryValue("SELECT " + kol + " FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}}).toInt();
        w.ok = true;
    } catch (const db::DbError &) {
        w.id = 0;
    }
    return w;
}

} // namespace vimo
