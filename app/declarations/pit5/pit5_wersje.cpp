/*
 * Stores the versions of a PIT-5 declaration in the table pit5 and reads them back. A key (person,
 * year, two type fields, period) owns a row of versions numbered by cel: 0 is the filing, higher
 * numbers are corrections. Status runs from 0 (empty) through 4 (saved) to 8 (blocked).
 * zapewnijPusta provides an empty version, zapiszWersje fills it and opens the next, and the
 * reading functions below skip empty ones when they carry amounts over or sum up the year. The
 * column tables drive both reading and saving, so the two stay in step.
 */
#include "pit5_wersje.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <string>
#include <utility>

namespace vimo::pit5 {

namespace {

// Ties a column to the member that holds it. The name goes straight into the SQL text and the
// parameter name, so it must be spelt as in the table pit5. A column may stand in one of the three
// tables only, or the UPDATE would set it twice.
struct KolumnaKwoty
{
    const char *nazwa;
    Money DanePit5::*pole;
};
struct KolumnaWyniku
{
    const char *nazwa;
    Money WynikPit5::*pole;
};
struct KolumnaTekstu
{
    const char *nazwa;
    QString OpisyPit5::*pole;
};

// The typed amounts (with the book's two, which F4 gathered).
constexpr KolumnaKwoty kTypowane[] = {
    {"prz_k", &DanePit5::prz_k},     {"kosz_k", &DanePit5::kosz_k},   {"prz_i1", &DanePit5::prz_i1},
    {"kosz_i1", &DanePit5::kosz_i1}, {"prz_i2", &DanePit5::prz_i2},   {"kosz_i2", &DanePit5::kosz_i2},
    {"prz_n1", &DanePit5::prz_n1},   {"kosz_n1", &DanePit5::kosz_n1}, {"prz_n2", &DanePit5::prz_n2},
    {"kosz_n2", &DanePit5::kosz_n2}, {"dochzw", &DanePit5::dochzw},   {"straty", &DanePit5::straty},
    {"zus", &DanePit5::zus},         {"odld2", &DanePit5::odld2},     {"odld3", &DanePit5::odld3},
    {"zwi_podst", &DanePit5::zwi_podst}, {"odlp1", &DanePit5::odlp1}, {"odlp2", &DanePit5::odlp2},
    {"zaliczki", &DanePit5::zaliczki}, {"rem", &DanePit5::rem},       {"ods", &DanePit5::ods},
};
// What the computation derived, with the typed ones it corrected.
constexpr KolumnaWyniku kWyliczone[] = {
    {"doch_k", &WynikPit5::doch_k},   {"str_k", &WynikPit5::str_k},     {"doch_i1", &WynikPit5::doch_i1},
    {"str_i1", &WynikPit5::str_i1},   {"doch_i2", &WynikPit5::doch_i2}, {"str_i2", &WynikPit5::str_i2},
    {"doch_n1", &WynikPit5::doch_n1}, {"str_n1", &WynikPit5::str_n1},   {"doch_n2", &WynikPit5::doch_n2},
    {"str_n2", &WynikPit5::str_n2},   {"prz_s", &WynikPit5::prz_s},     {"kosz_s", &WynikPit5::kosz_s},
    {"doch_s", &WynikPit5::doch_s},   {"str_s", &WynikPit5::str_s},     {"dochod", &WynikPit5::dochod},
    {"dochod_poodl", &WynikPit5::dochod_poodl}, {"podstawa", &WynikPit5::podstawa},
    {"podat", &WynikPit5::podat},     {"podat_po", &WynikPit5::podat_po}, {"zal", &WynikPit5::zal},
    {"zal_suma", &WynikPit5::zal_suma}, {"zal_po", &WynikPit5::zal_po}, {"dozap1", &WynikPit5::dozap1},
    {"dozap_razem", &WynikPit5::dozap_razem}, {"ogr", &WynikPit5::ogr}, {"odld1", &WynikPit5::odld1},
    {"zdr", &WynikPit5::zdr},
};
// Saved with a limit of 60 characters each, see doTekstu.
constexpr KolumnaTekstu kTeksty[] = {
    {"opis_i1", &OpisyPit5::opis_i1}, {"opis_i2", &OpisyPit5::opis_i2}, {"opis_n1", &OpisyPit5::opis_n1},
    {"opis_n2", &OpisyPit5::opis_n2}, {"opis_d1", &OpisyPit5::opis_d1}, {"opis_d2", &OpisyPit5::opis_d2},
    {"opis_d3", &OpisyPit5::opis_d3}, {"opis_p1", &OpisyPit5::opis_p1}, {"opis_p2", &OpisyPit5::opis_p2},
    {"opis_ogr", &OpisyPit5::opis_ogr},
};

// A null column counts as a zero amount, so a version that was never filled can be read like any
// other.
Money kwotaZ(const db::QueryResult &r, size_t i, const char *k)
{
    const db::Value &v = r.at(i, k);
    return v.isNull() ? Money() : v.toMoney();
}

QString tekstZ(const db::QueryResult &r, size_t i, const char *k)
{
    const db::Value &v = r.at(i, k);
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
}

// Turns a row into a version. It needs the full set of columns, hence the SELECT * in its callers.
// Null numbers become 0 and null texts empty; id alone is read without that fallback.
WersjaPit5 czytajWiersz(const db::QueryResult &r, size_t i)
{
    WersjaPit5 w;
    w.id = r.at(i, "id").toInt();
    w.cel = r.at(i, "cel").isNull() ? 0 : r.at(i, "cel").toInt();
    w.status = r.at(i, "status").isNull() ? 0 : r.at(i, "status").toInt();
    w.verpita = r.at(i, "verpita").isNull() ? 0 : r.at(i, "verpita").toInt();
    w.wariant = r.at(i, "wariant").isNull() ? 0 : r.at(i, "wariant").toInt();
    w.opis = tekstZ(r, i, "opis");
    w.kto = tekstZ(r, i, "kto");
    w.kiedy = r.at(i, "kiedy").isNull() ? QString() : QString::fromStdString(r.at(i, "kiedy").toString());
    for (const KolumnaKwoty &k : kTypowane)
        w.dane.*k.pole = kwotaZ(r, i, k.nazwa);
    for (const KolumnaWyniku &k : kWyliczone)
        w.wynik.*k.pole = kwotaZ(r, i, k.nazwa);
    // These three are stored from the result, not from the typed amounts, so kTypowane does not
    // fill them. Copying them back makes w.dane complete as input for a new computation.
    w.dane.odld1 = w.wynik.odld1;
    w.dane.zdr = w.wynik.zdr;
    w.dane.ogr = w.wynik.ogr;
    w.dane.wariant = w.wariant;
    w.dane.verdekl = w.verpita;
    for (const KolumnaTekstu &k : kTeksty)
        w.opisy.*k.pole = tekstZ(r, i, k.nazwa);
    return w;
}

// Trims first and cuts afterwards, so leading blanks do not use up the limit: "  abcdef" cut to 5
// gives "abcde". The limit counts characters before the conversion to UTF-8, where a Polish letter
// such as "ą" takes two bytes.
std::string doTekstu(const QString &s, int dlugosc)
{
    return s.trimmed().left(dlugosc).toStdString();
}

} // namespace

QString tekstCelu(int cel)
{
    return cel == 0 ? QStringLiteral("Złożenie") : QStringLiteral("Korekta ") + QString::number(cel);
}

// Each text is padded to eight characters. sqlListy spells out the same texts, so a change here
// has to be made there as well.
QString tekstStatusu(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Pusta   ");
    case 4: return QStringLiteral("Zapisana");
    case 8: return QStringLiteral("Blokada ");
    default: return QStringLiteral("???     ");
    }
}

// The names must match the placeholders in sqlListy and in the query of wersje.
db::Params parametryListy(const KluczPit5 &k)
{
    return db::Params{{"x_wsp", k.id_wsp}, {"x_rok", k.rok}, {"x_mk", k.typ_m_k}, {"x_sl", k.typ_s_l},
                      {"x_okr", k.mc_kw}};
}

std::string sqlListy()
{
    // The version's own columns, not those of its key, in the order of
    // the list's catalogue; the texts as tekstCelu and tekstStatusu write them.
    return "SELECT CASE WHEN cel=0 THEN 'Złożenie' ELSE 'Korekta ' || cel END AS cel_text,"
           " CASE status WHEN 0 THEN 'Pusta   ' WHEN 4 THEN 'Zapisana' WHEN 8 THEN 'Blokada ' ELSE '???     ' END"
           " AS status_text, id, kto, kiedy, opis, prz_k, kosz_k, doch_k, str_k, prz_s, kosz_s, doch_s, str_s, zus,"
           " podstawa, podat, zdr, podat_po, zal, dozap_razem, cel, status, opis_i1, prz_i1, kosz_i1, doch_i1, str_i1,"
           " opis_i2, prz_i2, kosz_i2, doch_i2, str_i2, opis_n1, prz_n1, kosz_n1, doch_n1, str_n1, opis_n2, prz_n2,"
           " kosz_n2, doch_n2, str_n2, dochzw, straty, dochod, opis_d1, odld1, opis_d2, odld2, opis_d3, odld3,"
           " dochod_poodl, zwi_podst, opis_p1, odlp1, opis_p2, odlp2, zaliczki, zal_suma, opis_ogr, ogr, zal_po, rem,"
           " dozap1, ods, wariant FROM pit5 WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk AND typ_s_l=:x_sl"
           " AND mc_kw=:x_okr ORDER BY cel";
}

// Returns the filing first and then the corrections by rising number, empty versions included; a
// key without rows gives an empty vector.
std::vector<WersjaPit5> wersje(db::Connection &f, const KluczPit5 &k)
{
    const db::QueryResult r = f.query(
        "SELECT * FROM pit5 WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk AND typ_s_l=:x_sl AND mc_kw=:x_okr"
        " ORDER BY cel",
        parametryListy(k));
    std::vector<WersjaPit5> w;
    for (size_t i = 0; i < r.size(); ++i)
        w.push_back(czytajWiersz(r, i));
    return w;
}

std::optional<WersjaPit5> wersja(db::Connection &f, int id)
{
    const db::QueryResult r = f.query("SELECT * FROM pit5 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return std::nullopt;
    return czytajWiersz(r, 0);
}

namespace {

// Works inside the caller's transaction and leaves the commit to it. The id is drawn before the
// insert, so it can be returned without reading the row back. The amounts are not written; those
// left null read back as zero through kwotaZ.
int64_t wstawPusta(db::Transaction &t, const KluczPit5 &k, int verpita, int cel)
{
    const int64_t id = t.nextId("PIT5_ID_GEN");
    t.execute("INSERT INTO pit5 (id, id_wsp, rok, typ_m_k, typ_s_l, verpita, mc_kw, status, cel)"
              " VALUES (:x_id, :x_wsp, :x_rok, :x_mk, :x_sl, :x_ver, :x_okr, 0, :x_cel)",
              db::Params{{"x_id", id}, {"x_wsp", k.id_wsp}, {"x_rok", k.rok}, {"x_mk", k.typ_m_k}, {"x_sl", k.typ_s_l},
                         {"x_ver", verpita}, {"x_okr", k.mc_kw}, {"x_cel", cel}});
    return id;
}

db::Params kluczParams(const KluczPit5 &k)
{
    return db::Params{{"x_wsp", k.id_wsp}, {"x_rok", k.rok}, {"x_mk", k.typ_m_k}, {"x_sl", k.typ_s_l},
                      {"x_okr", k.mc_kw}};
}

// Starts with a blank because it is glued to the table name, and expects the parameters of
// kluczParams. A caller that adds a condition on cel must add x_cel itself.
constexpr const char *kWarunekOkresu =
    " WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk AND typ_s_l=:x_sl AND mc_kw=:x_okr";

} // namespace

// Returns the id of an empty version of the key and creates one only if there is none, so repeated
// calls do not pile up empty rows. Errors are thrown to the caller after the rollback, unlike in
// zapiszWersje, which returns them as text.
int zapewnijPusta(db::Connection &f, const KluczPit5 &k, int verpita)
{
    db::Transaction t(f);
    try {
        const db::QueryResult r = t.query(std::string("SELECT id, cel, status FROM pit5") + kWarunekOkresu
                                              + " ORDER BY cel DESC",
                                          kluczParams(k));
        for (size_t i = 0; i < r.size(); ++i)
            if (!r.at(i, "status").isNull() && r.at(i, "status").toInt() == 0) {
                t.commit();
                return r.at(i, "id").toInt();
            }
        // The rows come with the highest cel first, so row 0 gives the next number: versions 0 and
        // 1, both saved, lead to 2, and a key without rows starts at 0.
        const int cel = r.empty() ? 0 : r.at(0, "cel").toInt() + 1;
        const int64_t id = wstawPusta(t, k, verpita, cel);
        t.commit();
        return int(id);
    } catch (...) {
        // The failure may come after the transaction has already ended, so it is rolled back only
        // while active.
        if (t.isActive())
            t.rollback();
        throw;
    }
}

// Saves a version and moves the chain on in one transaction. Saving the empty correction 1 gives
// it status 4, adds an empty version 2 and blocks version 0. Saving version 1 again only updates
// its row. A missing or blocked version is refused, and the reason comes back in blad.
WynikZapisu zapiszWersje(db::Connection &f, int id, const DanePit5 &d, const OpisyPit5 &o, const WynikPit5 &w,
                         int verpita, const QString &kto)
{
    WynikZapisu wynik;
    try {
        db::Transaction t(f);
        try {
            // Read within the same transaction as the writes; the row supplies the old status, the
            // number and the key.
            const db::QueryResult r = t.query("SELECT * FROM pit5 WHERE id=:x_id", db::Params{{"x_id", id}});
            if (r.empty())
                throw std::runtime_error("Brak deklaracji do zapisania");
            const WersjaPit5 stara = czytajWiersz(r, 0);
            if (stara.status >= 8)
                throw std::runtime_error("Deklaracja jest zablokowana");
            std::string sql = "UPDATE pit5 SET verpita=:x_verpita, status=4, kto=:x_kto,"
                              " kiedy=CURRENT_TIMESTAMP, wariant=:x_wariant";
            db::Params p{{"x_verpita", verpita}, {"x_kto", doTekstu(kto, 5)}, {"x_wariant", wariantZUstawienia(d.wariant)},
                         {"x_id", id}};
            // Column names come from the constant tables and the values go in as parameters,
            // rounded to two decimals.
            for (const KolumnaKwoty &k : kTypowane) {
                // The corrected forms of these three come from the result.
                sql += std::string(", ") + k.nazwa + "=:x_" + k.nazwa;
                p.add(std::string("x_") + k.nazwa, zaokraglij(d.*k.pole, 2));
            }
            for (const KolumnaWyniku &k : kWyliczone) {
                sql += std::string(", ") + k.nazwa + "=:x_" + k.nazwa;
                p.add(std::string("x_") + k.nazwa, zaokraglij(w.*k.pole, 2));
            }
            for (const KolumnaTekstu &k : kTeksty) {
                sql += std::string(", ") + k.nazwa + "=:x_" + k.nazwa;
                p.add(std::string("x_") + k.nazwa, doTekstu(o.*k.pole, 60));
            }
            t.execute(sql + " WHERE id=:x_id", p);
            // Only the first save of an empty version opens a new one; without this test every
            // later save would add another row. The key is taken from the stored row, as the
            // caller passes just the id.
            if (stara.status == 0) {
                const KluczPit5 k{r.at(0, "id_wsp").toInt(), r.at(0, "rok").toInt(), r.at(0, "typ_m_k").toInt(),
                                  r.at(0, "typ_s_l").toInt(), r.at(0, "mc_kw").toInt()};
                wstawPusta(t, k, verpita, stara.cel + 1);
                // Once a correction is saved, all lower versions of the period are blocked. A
                // filing with cel 0 has none below it.
                if (stara.cel > 0) {
                    db::Params pk = kluczParams(k);
                    pk.add("x_cel", stara.cel);
                    t.execute(std::string("UPDATE pit5 SET status=8") + kWarunekOkresu + " AND cel<:x_cel", pk);
                }
            }
            t.commit();
            // Set after the commit, so ok is not reported for a save that was rolled back.
            wynik.ok = true;
        } catch (...) {
            if (t.isActive())
                t.rollback();
            throw;
        }
    } catch (const db::DbError &e) {
        wynik.blad = tekstBleduBazy(e);
    } catch (const std::exception &e) {
        wynik.blad = tekstBledu(e);
    }
    return wynik;
}

// Changes the description alone and puts no condition on the status, so it also applies to a saved
// or blocked version.
WynikZapisu zapiszOpis(db::Connection &f, int id, const QString &opis)
{
    WynikZapisu wynik;
    try {
        db::Transaction t(f);
        t.execute("UPDATE pit5 SET opis=:x_opis WHERE id=:x_id",
                  db::Params{{"x_opis", doTekstu(opis, 60)}, {"x_id", id}});
        t.commit();
        wynik.ok = true;
    } catch (const db::DbError &e) {
        wynik.blad = tekstBleduBazy(e);
    } catch (const std::exception &e) {
        wynik.blad = tekstBledu(e);
    }
    return wynik;
}

// Finds the version whose amounts a new one starts from. Correction 2 takes version 1 of the same
// period; a filing for period 5 takes the highest non-empty version of period 4. Earlier periods
// are not searched: if period 4 has nothing, potrzebne is true and wersja stays unset, which lets
// the caller tell a missing source from no need of one.
ZrodloPrzeniesienia zrodloPrzeniesienia(db::Connection &f, const KluczPit5 &k, int cel)
{
    ZrodloPrzeniesienia z;
    // The first filing of the year has nothing before it, so the result goes back untouched.
    if (cel == 0 && k.mc_kw == 1)
        return z;
    z.potrzebne = true;
    db::QueryResult r;
    if (cel > 0) {
        db::Params p = kluczParams(k);
        p.add("x_cel", cel - 1);
        r = f.query(std::string("SELECT * FROM pit5") + kWarunekOkresu + " AND status>0 AND cel=:x_cel", p);
    } else {
        z.poprzedniOkres = true;
        KluczPit5 poprzedni = k;
        poprzedni.mc_kw = k.mc_kw - 1;
        r = f.query(std::string("SELECT FIRST 1 * FROM pit5") + kWarunekOkresu + " AND status>0 ORDER BY cel DESC",
                    kluczParams(poprzedni));
    }
    if (!r.empty())
        z.wersja = czytajWiersz(r, 0);
    return z;
}

// Copies the typed amounts and all descriptions, overwriting what d and o held. prz_k and kosz_k,
// the book's own figures, are left as they are in d, and so are wariant and verdekl.
void przeniesDane(const WersjaPit5 &z, bool poprzedniOkres, DanePit5 &d, OpisyPit5 &o)
{
    const DanePit5 &s = z.dane;
    d.prz_i1 = s.prz_i1;
    d.kosz_i1 = s.kosz_i1;
    d.prz_i2 = s.prz_i2;
    d.kosz_i2 = s.kosz_i2;
    d.prz_n1 = s.prz_n1;
    d.kosz_n1 = s.kosz_n1;
    d.prz_n2 = s.prz_n2;
    d.kosz_n2 = s.kosz_n2;
    d.dochzw = s.dochzw;
    d.straty = s.straty;
    d.zus = s.zus;
    d.odld1 = s.odld1;
    d.odld2 = s.odld2;
    d.odld3 = s.odld3;
    d.zwi_podst = s.zwi_podst;
    d.zdr = s.zdr;
    d.odlp1 = s.odlp1;
    d.odlp2 = s.odlp2;
    d.ogr = s.ogr;
    d.rem = s.rem;
    d.ods = s.ods;
    // From an earlier period the source's running total zal_suma becomes the advances paid so far;
    // within the same period a correction keeps the zaliczki that were typed.
    d.zaliczki = poprzedniOkres ? z.wynik.zal_suma : s.zaliczki;
    o = z.opisy;
}

// Splits a running total into the share of each earlier period and that of the current one. With
// 120 stored for period 1, 300 for period 2 and 450 on the screen, the shares are 120, 180 and
// 150.
std::optional<Zestawienie> zestawienie(db::Connection &f, const KluczPit5 &k, const std::string &kolumna,
                                       Money naEkranie)
{
    // A column name cannot be bound as a parameter and is joined into the SQL, so only these names
    // are let through; anything else gives nullopt.
    static const char *const kDozwolone[] = {"zus", "odld1", "odld2", "odld3", "zwi_podst", "zdr", "odlp1", "odlp2"};
    if (std::none_of(std::begin(kDozwolone), std::end(kDozwolone), [&](const char *c) { return kolumna == c; }))
        return std::nullopt;
    const db::QueryResult r = f.query(
        "SELECT mc_kw, cel, " + kolumna + " AS wartosc FROM pit5 WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk"
        " AND typ_s_l=:x_sl AND status>0 AND mc_kw<:x_okr ORDER BY mc_kw, cel",
        db::Params{{"x_wsp", k.id_wsp}, {"x_rok", k.rok}, {"x_mk", k.typ_m_k}, {"x_sl", k.typ_s_l}, {"x_okr", k.mc_kw}});
    // Ordered by cel: the last row of a period is its highest version.
    std::vector<std::pair<int, Money>> okresy;
    // Rows (period 1, cel 0, 100), (1, 1, 120) and (2, 0, 300) leave 120 for period 1 and 300 for
    // period 2.
    for (size_t i = 0; i < r.size(); ++i) {
        const int okr = r.at(i, "mc_kw").toInt();
        const Money w = kwotaZ(r, i, "wartosc");
        if (!okresy.empty() && okresy.back().first == okr)
            okresy.back().second = w;
        else
            okresy.emplace_back(okr, w);
    }
    Zestawienie z;
    Money poprzednia;
    // A period without a saved version has no entry, and its share falls into the next one that
    // has. With no earlier rows the whole amount on the screen counts as current.
    for (const auto &[okr, w] : okresy) {
        z.wczesniej.push_back({okr, w - poprzednia});
        poprzednia = w;
    }
    z.ostatniaNarastajaco = poprzednia;
    z.biezacaCzesc = naEkranie - poprzednia;
    return z;
}

// Writes the year as a fixed-width text table with lines ended by a carriage return, one line per
// month or quarter, whether or not it has data.
QString podsumowanieRoku(db::Connection &f, const KluczPit5 &k, bool miesiecznie)
{
    static const char *const kMiesiace[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                              "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad",
                                              "Grudzień"};
    const db::QueryResult r = f.query(
        "SELECT mc_kw, cel, dozap_razem FROM pit5 WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk"
        " AND typ_s_l=:x_sl AND status>0 ORDER BY mc_kw, cel",
        db::Params{{"x_wsp", k.id_wsp}, {"x_rok", k.rok}, {"x_mk", k.typ_m_k}, {"x_sl", k.typ_s_l}});
    const int okresow = miesiecznie ? 12 : 4;
    // Index 0 stays unused so that the period number is the index. The optional keeps a period
    // without a version apart from one with zero to pay.
    std::vector<std::optional<Money>> doZaplaty(size_t(okresow + 1));
    // Ordered by cel, so the last one read is the period's highest version.
    for (size_t i = 0; i < r.size(); ++i) {
        const int okr = r.at(i, "mc_kw").toInt();
        // Keeps the index within the vector; with quarters, a period above 4 is passed over.
        if (okr >= 1 && okr <= okresow)
            doZaplaty[size_t(okr)] = kwotaZ(r, i, "dozap_razem");
    }
    const auto kwota = [](Money m, int szer) {
        return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), zaokraglij(m, 2)).rightJustified(szer);
    };
    // The rule's 45 characters are the column widths 11, 20 and 14 used below; change them
    // together.
    QString t = QStringLiteral("Okres rozl.          Do zapłaty   Narastająco\r") + QString(45, u'-') + u'\r';
    Money narastajaco;
    for (int okr = 1; okr <= okresow; ++okr) {
        QString etykieta = miesiecznie ? QString::fromUtf8(kMiesiace[okr - 1])
                                       : QStringLiteral("Kwartał ") + QString::number(okr);
        // Pads or cuts the label to 11 characters, which "Październik" fills exactly.
        etykieta = etykieta.leftJustified(11, u' ', true);
        // A missing period leaves the running sum alone: 100, nothing, 50 shows 100, "brak danych"
        // and 150.
        if (doZaplaty[size_t(okr)]) {
            narastajaco += *doZaplaty[size_t(okr)];
            t += etykieta + kwota(*doZaplaty[size_t(okr)], 20) + kwota(narastajaco, 14) + u'\r';
        } else {
            t += etykieta + QStringLiteral("brak danych").rightJustified(20) + u'\r';
        }
    }
    return t;
}

} // namespace vimo::pit5
