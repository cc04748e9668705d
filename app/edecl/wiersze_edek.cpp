/*
 * Loads a saved declaration and its detail lines into plain structures. The header row is read
 * with all its columns, which are sorted by name into fixed fields and otherwise by type into the
 * amount and text maps. The three line readers instead use fixed column lists and fill their
 * structures by position. All of them share the small converters below, which settle what a NULL
 * becomes, and none catches a database exception.
 */
#include "wiersze_edek.h"

#include <vimo/db/db.h>

#include <QString>

namespace vimo::edecl {

namespace {

// A NULL gives a null QString, so the column still gets its entry in the text map.
QString tekstKolumny(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromUtf8(v.toString());
}

// Like tekstKolumny() but without the surrounding blanks; edek_ref is the one column read this
// way.
QString przyciety(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromUtf8(v.toTrimmed());
}

// Accepts both a date and a timestamp column; the time of day is dropped. NULL gives a default
// TDate.
TDate dataKolumny(const db::Value &v)
{
    if (v.isNull())
        return TDate();
    if (v.holds<db::Timestamp>())
        return TDate(v.toTimestamp().date.dayNumber());
    return TDate(v.toDate().dayNumber());
}

Money kwotaKolumny(const db::Value &v)
{
    return v.isNull() ? Money() : v.toMoney();
}

} // namespace

std::optional<WierszDeklaracji> wczytajWiersz(db::Connection &f, Rodzaj r, int id)
{
    // A table name cannot be a bound parameter, so it is joined into the text from the kind's own
    // table name, while the id is bound.
    const db::QueryResult q =
        f.query(std::string("SELECT * FROM ") + tabelaRodzaju(r) + " WHERE id=:x_id", db::Params{{"x_id", id}});
    if (q.empty())
        return std::nullopt;
    WierszDeklaracji w;
    w.id = id;
    for (size_t i = 0; i < q.columns.size(); ++i) {
        // The alias wins over the column name, and lower case makes the comparisons below
        // independent of how the server spells identifiers.
        const QString nazwa = QString::fromStdString(q.columns[i].alias.empty() ? q.columns[i].name : q.columns[i].alias).toLower();
        const db::Value &v = q.rows[0][i];
        const std::string n = nazwa.toStdString();
        auto calk = [&v] { return v.isNull() ? 0 : v.toInt(); };
        // Names are tested before types, so a column with a field of its own never lands in the
        // maps. A NULL rodz_pod leaves the field as it was constructed, unlike the other numbers,
        // which become 0. A column that matches neither a name nor one of the three types is
        // skipped.
        if (n == "cel") w.cel = calk();
        else if (n == "rodz_pod") { if (!v.isNull()) w.rodz_pod = v.toInt(); }
        else if (n == "typ_m_k") w.typ_m_k = calk();
        else if (n == "mc_kw") w.mc_kw = calk();
        else if (n == "verdekl") w.verdekl = calk();
        else if (n == "status") w.status = calk();
        else if (n == "powod_zz") w.powod_zz = calk();
        else if (n == "verkp") w.verkp = v.isNull() ? 0 : v.toInt64();
        else if (n == "data") w.data = dataKolumny(v);
        else if (n == "data_ur") w.data_ur = dataKolumny(v);
        else if (n == "edek_ref") w.edek_ref = przyciety(v);
        else if (q.columns[i].type == db::ColumnType::Decimal) w.kwoty[n] = kwotaKolumny(v);
        else if (q.columns[i].type == db::ColumnType::Char || q.columns[i].type == db::ColumnType::Varchar)
            w.teksty[n] = tekstKolumny(v);
    }
    return w;
}

std::vector<WierszZd> wczytajLinieZd(db::Connection &f, int id)
{
    // The order of the columns here must match r[0] to r[6] below and the order of the fields in
    // WierszZd.
    const db::QueryResult q = f.query("SELECT dluznik, nip, dokument, data, termin, kwota_netto, kwota_vat FROM vat_zd "
                                      "WHERE id_vat7=:x_id ORDER BY id",
                                      db::Params{{"x_id", id}});
    std::vector<WierszZd> out;
    for (const auto &r : q.rows)
        out.push_back({tekstKolumny(r[0]), tekstKolumny(r[1]), tekstKolumny(r[2]), dataKolumny(r[3]),
                       dataKolumny(r[4]), kwotaKolumny(r[5]), kwotaKolumny(r[6])});
    return out;
}

std::vector<WierszUe> wczytajLinieUe(db::Connection &f, int id)
{
    // A line is dropped only when all five compared pairs are equal. A line with a nip and a NULL
    // nip_bylo is kept, and so is one whose wartosc went from 100 to 120. The eleven columns are
    // again read by position.
    const db::QueryResult q = f.query(
        "SELECT sekcja, nip, nip_bylo, nip2, nip2_bylo, tr3s, tr3s_bylo, powrotne, powrotne_bylo, wartosc, "
        "wartosc_bylo FROM vat_ue_t WHERE id_vue=:x_id AND (nip IS DISTINCT FROM nip_bylo "
        "OR wartosc IS DISTINCT FROM wartosc_bylo OR tr3s IS DISTINCT FROM tr3s_bylo "
        "OR nip2 IS DISTINCT FROM nip2_bylo OR powrotne IS DISTINCT FROM powrotne_bylo) ORDER BY nip, id",
        db::Params{{"x_id", id}});
    std::vector<WierszUe> out;
    for (const auto &r : q.rows)
        out.push_back({tekstKolumny(r[0]), tekstKolumny(r[1]), tekstKolumny(r[2]), tekstKolumny(r[3]),
                       tekstKolumny(r[4]), tekstKolumny(r[5]), tekstKolumny(r[6]), tekstKolumny(r[7]),
                       tekstKolumny(r[8]), kwotaKolumny(r[9]), kwotaKolumny(r[10])});
    return out;
}

std::vector<Wiersz27> wczytajLinie27(db::Connection &f, int id)
{
    // Ordering by id makes repeated reads give the lines in the same sequence; the columns are
    // matched to Wiersz27 by position.
    const db::QueryResult q = f.query("SELECT sekcja, zmiana, nazwa, nip, wartosc FROM vat_27_t WHERE id_v27=:x_id "
                                      "ORDER BY id",
                                      db::Params{{"x_id", id}});
    std::vector<Wiersz27> out;
    for (const auto &r : q.rows)
        out.push_back({tekstKolumny(r[0]), tekstKolumny(r[1]), tekstKolumny(r[2]), tekstKolumny(r[3]),
                       kwotaKolumny(r[4])});
    return out;
}

} // namespace vimo::edecl
