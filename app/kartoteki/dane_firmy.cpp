/*
 * Reads, formats and writes the rows of table firma, where a row holds the firm's details from its
 * starting year od_r onward. wczytaj runs the text of sqlListy and turns the result into
 * WierszFirmy values; zapisz takes such a value back, over its own row or as a new row for a given
 * year, and usun removes one by key. The two writers report a database failure in the returned
 * refekt, while wczytaj and jestRok let the exception reach the caller. zapisz does not look for a
 * row with the same starting year, so a caller adding a year asks jestRok first.
 */
#include "dane_firmy.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <stdexcept>

namespace vimo::kartoteki::dane_firmy {

namespace {

// Blanks around the text are dropped before it is bound. A blank text is passed as an empty
// string, not as the null that an empty birth date gets in zapisz.
db::Value tekstFirmy(const QString &s)
{
    return db::Value(s.trimmed().toStdString());
}

// Flags are stored as the letters T and N. The CASE expressions of sqlListy compare with 'T' and
// wczytaj tests for it, so the letter must stay the same in all three places.
db::Value flaga(bool b)
{
    return db::Value(b ? "T" : "N");
}

// A null column and a blank one both come back as an empty QString, so callers cannot tell them
// apart.
QString tekstPola(const db::QueryResult &r, size_t i, const char *kol)
{
    const db::Value &v = r.at(i, kol);
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed()).trimmed();
}

} // namespace

// The results of the two CASE expressions take the names of the columns they replace, so wczytaj
// reads the resolved letter: vat3 'T' with a null vue_3 gives 'T'. Ordering by od_r puts the row
// valid always, od_r 0, ahead of the rows with a real year, so the following row is the one whose
// year ends the current one.
QString sqlListy()
{
    // Rows written before the VAT-UE and VAT-27 periods existed follow the
    // VAT-7 period.
    return QStringLiteral(
        "SELECT CASE WHEN osf='T' THEN TRIM(COALESCE(nazwisko,''))||' '||TRIM(COALESCE(imie,'')) "
        "ELSE TRIM(COALESCE(nazwa,''))||' ('||TRIM(COALESCE(regon,''))||')' END AS nazwa_f, "
        "CASE WHEN od_r=0 THEN 'Zawsze' ELSE CAST(od_r AS VARCHAR(6)) END AS od_roku, "
        "CASE WHEN osf='T' THEN 'Osoba fizyczna' ELSE 'Podatnik niebędący osobą fizyczną' END AS typ_f, "
        "CASE WHEN ryczalt='T' THEN 'Ryczałt' ELSE 'Zasady ogólne' END AS rozl_pit, "
        "id, od_r, osf, ryczalt, mp, vat3, "
        "CASE WHEN vue_3 IS NULL OR TRIM(vue_3)='' THEN vat3 ELSE vue_3 END AS vue_3, "
        "CASE WHEN v27_3 IS NULL OR TRIM(v27_3)='' THEN vat3 ELSE v27_3 END AS v27_3, "
        "nazwa, imie, nazwisko, data_ur, regon, id_us, kraj, woj, powiat, gmina, ulica, nr_d, nr_l, miasto, "
        "kod_p, poczta, konto, mikrorach, nazwa_b, adres_b, email FROM firma ORDER BY od_r");
}

std::vector<WierszFirmy> wczytaj(db::Connection &f)
{
    const db::QueryResult r = f.query(sqlListy().toStdString());
    std::vector<WierszFirmy> w;
    for (size_t i = 0; i < r.size(); ++i) {
        WierszFirmy x;
        auto t = [&](const char *k) { return tekstPola(r, i, k); };
        // Only the first letter counts, so padding does no harm, and a null or blank flag reads as
        // false.
        auto b = [&](const char *k) { return t(k).startsWith(u'T'); };
        x.id = r.at(i, "id").toInt();
        // A missing starting year is read as 0, the value tekstRoku shows as "Zawsze".
        x.od_r = r.at(i, "od_r").isNull() ? 0 : r.at(i, "od_r").toInt();
        x.osf = b("osf");
        x.ryczalt = b("ryczalt");
        x.mp = b("mp");
        x.vat3 = b("vat3");
        x.vue_3 = b("vue_3");
        x.v27_3 = b("v27_3");
        x.id_us = r.at(i, "id_us").isNull() ? 0 : r.at(i, "id_us").toInt();
        x.nazwa = t("nazwa");
        x.imie = t("imie");
        x.nazwisko = t("nazwisko");
        const db::Value &ur = r.at(i, "data_ur");
        // The day number is the form both date types share; zapisz uses it for the way back. An
        // empty TDate stands for null in both directions.
        x.data_ur = ur.isNull() ? TDate() : TDate(ur.toDate().dayNumber());
        x.regon = t("regon");
        x.kraj = t("kraj");
        x.woj = t("woj");
        x.powiat = t("powiat");
        x.gmina = t("gmina");
        x.ulica = t("ulica");
        x.nr_d = t("nr_d");
        x.nr_l = t("nr_l");
        x.miasto = t("miasto");
        x.kod_p = t("kod_p");
        x.poczta = t("poczta");
        x.konto = t("konto");
        x.mikrorach = t("mikrorach");
        x.nazwa_b = t("nazwa_b");
        x.adres_b = t("adres_b");
        x.email = t("email");
        w.push_back(x);
    }
    return w;
}

QString tekstRoku(int od_r)
{
    return od_r == 0 ? QStringLiteral("Zawsze") : QString::number(od_r);
}

QString naglowek(int od_r, std::optional<int> nastepnyOdR)
{
    QString n = QStringLiteral("Dane obowiązują od ") + tekstRoku(od_r);
    // The next row's own year is left out so that the periods do not overlap: od_r 0 followed by a
    // row from 2023 gives "Dane obowiązują od Zawsze do 2022".
    if (nastepnyOdR)
        n += QStringLiteral(" do ") + QString::number(*nastepnyOdR - 1);
    return n;
}

int rokZmiany(int od_r)
{
    // From 0 the sum is 1 and is raised to 2000; from 2023 it is 2024; from 2100 it is 2101 and is
    // lowered to 2100.
    return std::clamp(od_r + 1, 2000, 2100);
}

bool jestRok(db::Connection &f, int rok)
{
    // Looks for a row starting exactly in that year, not for one that covers it: with rows from 0
    // and 2025, asking for 2026 gives false.
    return !f.query("SELECT id FROM firma WHERE od_r=:x_rok", db::Params{{"x_rok", rok}}).empty();
}

// A REGON that Tdm::powod_regon objects to is refused before the transaction starts. Otherwise
// both branches share one parameter set, and only the insert adds x_od_r, so a correction leaves
// the row's starting year alone and ignores rokZmiany.
refekt zapisz(db::Connection &f, const WierszFirmy &w, bool zmiana, int rokZmiany)
{
    refekt r;
    // The REGON goes onto the declarations as its nine or fourteen digits.
    if (const QString p = Tdm::powod_regon(w.regon); !p.isEmpty()) {
        r.text = p;
        return r;
    }
    try {
        db::Transaction t(f);
        // The names must match the placeholders of both statements below, so a new column needs an
        // entry here and a place in each of them. x_id is added later because the key of a new row
        // is not known yet. The REGON loses its dashes here: "123-456-785" is stored as
        // "123456785".
        db::Params p{{"x_id_us", w.id_us},
                     {"x_nazwa", tekstFirmy(w.nazwa)},
                     {"x_regon", tekstFirmy(Tdm::stringcyfrowy(w.regon))},
                     {"x_imie", tekstFirmy(w.imie)},
                     {"x_nazwisko", tekstFirmy(w.nazwisko)},
                     {"x_data_ur", w.data_ur.isEmpty() ? db::Value() : db::Value(db::Date::fromDayNumber(w.data_ur.dayNumber()))},
                     {"x_kraj", tekstFirmy(w.kraj)},
                     {"x_woj", tekstFirmy(w.woj)},
                     {"x_powiat", tekstFirmy(w.powiat)},
                     {"x_gmina", tekstFirmy(w.gmina)},
                     {"x_ulica", tekstFirmy(w.ulica)},
                     {"x_nr_d", tekstFirmy(w.nr_d)},
                     {"x_nr_l", tekstFirmy(w.nr_l)},
                     {"x_miasto", tekstFirmy(w.miasto)},
                     {"x_kod_p", tekstFirmy(w.kod_p)},
                     {"x_poczta", tekstFirmy(w.poczta)},
                     {"x_konto", tekstFirmy(w.konto)},
                     {"x_mikrorach", tekstFirmy(w.mikrorach)},
                     {"x_nazwa_b", tekstFirmy(w.nazwa_b)},
                     {"x_adres_b", tekstFirmy(w.adres_b)},
                     {"x_email", tekstFirmy(w.email)},
                     {"x_osf", flaga(w.osf)},
                     {"x_vat3", flaga(w.vat3)},
                     {"x_vue_3", flaga(w.vue_3)},
                     {"x_v27_3", flaga(w.v27_3)},
                     {"x_mp", flaga(w.mp)},
                     {"x_ryczalt", flaga(w.ryczalt)}};
        int id = w.id;
        if (zmiana) {
            // w.id still names the row the panel was filled from, so a change draws a fresh key
            // and that row stays untouched.
            id = Tdm::get_id(QStringLiteral("firma"), t);
            p.add("x_id", id);
            p.add("x_od_r", rokZmiany);
            t.execute("INSERT INTO firma (id, od_r, id_us, nazwa, regon, imie, nazwisko, data_ur, kraj, woj, powiat, "
                      "gmina, ulica, nr_d, nr_l, miasto, kod_p, poczta, konto, mikrorach, nazwa_b, adres_b, email, "
                      "osf, vat3, vue_3, v27_3, mp, ryczalt) VALUES (:x_id, :x_od_r, :x_id_us, :x_nazwa, :x_regon, "
                      ":x_imie, :x_nazwisko, :x_data_ur, :x_kraj, :x_woj, :x_powiat, :x_gmina, :x_ulica, :x_nr_d, "
                      ":x_nr_l, :x_miasto, :x_kod_p, :x_poczta, :x_konto, :x_mikrorach, :x_nazwa_b, :x_adres_b, "
                      ":x_email, :x_osf, :x_vat3, :x_vue_3, :x_v27_3, :x_mp, :x_ryczalt)",
                      p);
        } else {
            p.add("x_id", id);
            // An UPDATE that matches no row is not an SQL error, so the count is the only sign
            // that the row is gone. The throw below skips the commit and lands in the same handler
            // as a database failure.
            const int64_t n = t.execute(
                "UPDATE firma SET id_us=:x_id_us, nazwa=:x_nazwa, regon=:x_regon, imie=:x_imie, nazwisko=:x_nazwisko, "
                "data_ur=:x_data_ur, kraj=:x_kraj, woj=:x_woj, powiat=:x_powiat, gmina=:x_gmina, ulica=:x_ulica, "
                "nr_d=:x_nr_d, nr_l=:x_nr_l, miasto=:x_miasto, kod_p=:x_kod_p, poczta=:x_poczta, konto=:x_konto, "
                "mikrorach=:x_mikrorach, nazwa_b=:x_nazwa_b, adres_b=:x_adres_b, email=:x_email, osf=:x_osf, "
                "vat3=:x_vat3, vue_3=:x_vue_3, v27_3=:x_v27_3, mp=:x_mp, ryczalt=:x_ryczalt WHERE id=:x_id",
                p);
            // A row another station deleted meanwhile is not a saved correction.
            if (n != 1)
                throw std::runtime_error("Pozycja danych firmy została usunięta");
        }
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

// The condition on od_r repeats moznaUsunac inside the statement, so the row valid always survives
// even when the caller did not ask first. The number of rows removed is not examined: ok means
// that the statement ran and was committed.
refekt usun(db::Connection &f, int id)
{
    refekt r;
    try {
        db::Transaction t(f);
        t.execute("DELETE FROM firma WHERE id=:x_id AND od_r>1900", db::Params{{"x_id", id}});
        t.commit();
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

} // namespace vimo::kartoteki::dane_firmy
