/*
 * Builds the SQL and the texts behind the lump-sum register list and its summary. The select from
 * rdzenKomendy ends right before WHERE, so a caller appends warunekListy or warunekRejestrow and
 * binds the year and months. sumyOkresu runs such a statement and adds up its columns by name;
 * only when revenue at other rates remains does it read the raw stored columns to find which rates
 * those are. The remaining functions turn finished values into a title, a warning, printout column
 * digits and document lines, without touching the database.
 */
#include "ryczalt_lista.h"

#include <moje_drukowanie.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include "ryczalt_p.h"

#include <algorithm>
#include <set>

namespace vimo::ryczalt {

namespace {

using ryczalt_p::kProg;

// Suffixes of the stored column pairs, stawka_a/sprzedaz_a to stawka_g/sprzedaz_g. The loops index
// it with 0..6, so they stay clear of the terminating zero.
const char kLitery[] = "abcdefg";

// Four places are the full scale of Money, so a rate such as 12.5 enters the SQL unrounded and
// compares exactly.
QString liczba(Money m) { return QString::fromStdString(m.toString(4)); }

} // namespace

QString nazwaMiesiaca(int mc)
{
    static const char *const nazwy[] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                        "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    // A month outside 1..12 gives an empty string instead of reading past the table.
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwy[mc - 1]) : QString();
}

QString tytulListy(int mm1, int mm2)
{
    QString t = QStringLiteral("Ewidencja przychodów: ") + nazwaMiesiaca(mm1);
    // The second name is added only for a real range: 5, 5 gives "Maj", while 1, 3 gives "Styczeń
    // - Marzec".
    if (mm2 != mm1)
        t += QStringLiteral(" - ") + nazwaMiesiaca(mm2);
    return t;
}

QString rdzenKomendy(const astawkirycz &sr)
{
    // The rates are the program's own amounts, never typed text.
    QString sql = QStringLiteral("SELECT rycz.id, rycz.lp_rycz, rycz.data_rycz, rycz.dowod, rycz.firma, rycz.adres, "
                                 "rycz.nip");
    for (int n = 0; n < 7; ++n) {
        // Every stored amount at the rate counts, in whichever column of the
        // row it is (an entry may hold two amounts at one rate); a rate that
        // repeats among the current ones is summed in its first column only.
        const bool powtorzona = std::find(sr.begin(), sr.begin() + n, sr[size_t(n)]) != sr.begin() + n;
        // A repeated rate still gets its column, as a plain 0, so that sprzedaz_1..sprzedaz_7 keep
        // matching the positions in `sr`.
        sql += QStringLiteral(", CAST(0");
        for (int k = 0; k < 7 && !powtorzona; ++k) {
            const QChar c = QLatin1Char(kLitery[k]);
            // Both %1 take the column letter and %2 the rate. A NULL rate does not equal anything,
            // so its amount goes to ELSE here and is picked up by `inne`; COALESCE keeps one NULL
            // amount from turning the whole sum NULL.
            sql += QStringLiteral(" + CASE WHEN rycz.stawka_%1=%2 THEN COALESCE(rycz.sprzedaz_%1,0) ELSE 0 END")
                       .arg(c)
                       .arg(liczba(sr[size_t(n)]));
        }
        sql += QStringLiteral(" AS DECIMAL(12,2)) AS sprzedaz_%1").arg(n + 1);
    }
    QString lista;
    for (int n = 0; n < 7; ++n)
        lista += (n ? QStringLiteral(",") : QString()) + liczba(sr[size_t(n)]);
    sql += QStringLiteral(", CAST(0");
    // The IS NULL test is needed because NULL NOT IN (...) is not true in SQL, and revenue stored
    // without a rate would drop out of `inne`.
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral(" + CASE WHEN rycz.stawka_%1 IS NULL OR rycz.stawka_%1 NOT IN (%2) THEN "
                              "COALESCE(rycz.sprzedaz_%1,0) ELSE 0 END")
                   .arg(QLatin1Char(kLitery[k]))
                   .arg(lista);
    sql += QStringLiteral(" AS DECIMAL(12,2)) AS inne, CAST(0");
    // Adds the seven amounts whatever their rate, so `razem` equals the seven rate columns plus
    // `inne`.
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral(" + COALESCE(rycz.sprzedaz_%1,0)").arg(QLatin1Char(kLitery[k]));
    sql += QStringLiteral(" AS DECIMAL(12,2)) AS razem, rycz.uwagi, rycz.uwagi_rycz");
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral(", rycz.stawka_%1").arg(QLatin1Char(kLitery[k]));
    // The subselect takes one matching row of `rej` that is not marked deleted, and gives NULL
    // when there is none. The trailing space after "FROM rycz" lets the condition be appended
    // directly.
    sql += QStringLiteral(", rycz.termin, rycz.data_zapl, rycz.skasowany, "
                          "CAST((SELECT FIRST 1 'S / ' || rej.lp_rej FROM rej WHERE rej.id_wrycz=rycz.id AND NOT "
                          "rej.skasowany='T') AS VARCHAR(20)) AS w_rej FROM rycz ");
    return sql;
}

QString warunekListy()
{
    // Both month bounds are included. The id as second sort key keeps entries of one day in a
    // fixed order.
    return QStringLiteral("WHERE rycz.nr_rycz=:x_nr AND EXTRACT(YEAR FROM data_rycz)=:x_rok AND EXTRACT(MONTH FROM "
                          "data_rycz)>=:x_mc1 AND EXTRACT(MONTH FROM data_rycz)<=:x_mc2 AND NOT rycz.skasowany='T' "
                          "ORDER BY data_rycz, rycz.id");
}

QString warunekRejestrow(const QList<int> &rejestry)
{
    QString ids;
    for (int id : rejestry)
        ids += (ids.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(id);
    // "IN ()" is not valid SQL, so an empty list is replaced by the single id 0.
    if (ids.isEmpty())
        ids = QStringLiteral("0");
    return QStringLiteral("WHERE rycz.nr_rycz IN (") + ids
           + QStringLiteral(") AND EXTRACT(YEAR FROM data_rycz)=:x_rok AND EXTRACT(MONTH FROM data_rycz)>=:x_mc1 AND "
                            "EXTRACT(MONTH FROM data_rycz)<=:x_mc2 AND NOT rycz.skasowany='T' ORDER BY data_rycz, "
                            "rycz.id");
}

namespace {

// The stored amounts and rates of the rows that `warunek` selects.
QString kolumnyZapisane()
{
    QString sql = QStringLiteral("SELECT rycz.id");
    // dodajStawkiInne reads these columns by position: after the id, the rate of pair k is at 1 +
    // 2k and its amount at 2 + 2k. The order here must not change alone.
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral(", rycz.stawka_%1, rycz.sprzedaz_%1").arg(QLatin1Char(kLitery[k]));
    return sql + QStringLiteral(" FROM rycz ");
}

void dodajStawkiInne(const db::QueryResult &r, const astawkirycz &sr, std::set<Money> &stawki)
{
    for (size_t i = 0; i < r.size(); ++i)
        for (size_t k = 0; k < 7; ++k) {
            // A rate whose amount is empty or zero is not reported, since no revenue stands at it.
            const db::Value &kwota = r.rows[i][1 + 2 * k + 1];
            if (kwota.isNull() || kwota.toMoney().isZero())
                continue;
            const db::Value &st = r.rows[i][1 + 2 * k];
            // Revenue with no rate is recorded as rate 0. The set keeps each rate once and in
            // ascending order, which the callers rely on.
            const Money stawka = st.isNull() ? Money() : st.toMoney();
            if (st.isNull() || std::find(sr.begin(), sr.end(), stawka) == sr.end())
                stawki.insert(stawka);
        }
}

} // namespace

SumyOkresu sumyOkresu(db::Connection &f, const astawkirycz &sr, const QList<int> &rejestry, int rok, int mc1,
                      int mc2)
{
    SumyOkresu s;
    // Both queries share these parameters and the same condition, so the rates named come from the
    // rows that were summed.
    const db::Params p{{"x_rok", rok}, {"x_mc1", mc1}, {"x_mc2", mc2}};
    const QString sql = rdzenKomendy(sr) + warunekRejestrow(rejestry);
    const db::QueryResult r = f.query(sql.toStdString(), p);
    for (size_t i = 0; i < r.size(); ++i) {
        for (size_t n = 0; n < 7; ++n)
            s.s[n] += r.at(i, "sprzedaz_" + std::to_string(n + 1)).toMoney();
        s.si += r.at(i, "inne").toMoney();
    }
    if (!s.si.isZero()) {
        std::set<Money> stawki;
        dodajStawkiInne(f.query((kolumnyZapisane() + warunekRejestrow(rejestry)).toStdString(), p), sr, stawki);
        s.stawki_inne.assign(stawki.begin(), stawki.end());
    }
    return s;
}

std::vector<Money> stawkiInneWpisow(db::Connection &f, const astawkirycz &sr, const QList<int64_t> &ids)
{
    // One set across the batches, so a rate found in several of them is returned once. 1200 ids
    // make statements of 500, 500 and 200; an empty list runs none.
    std::set<Money> stawki;
    // The ids are the list's own keys, a few hundred to a statement.
    for (qsizetype od = 0; od < ids.size(); od += 500) {
        QString lista;
        for (qsizetype i = od; i < std::min(ids.size(), od + 500); ++i)
            lista += (i > od ? QStringLiteral(",") : QString()) + QString::number(ids[i]);
        dodajStawkiInne(f.query((kolumnyZapisane() + QStringLiteral("WHERE rycz.id IN (") + lista + u')').toStdString()),
                        sr, stawki);
    }
    return {stawki.begin(), stawki.end()};
}

QString uwagaStawekInnych(const std::vector<Money> &stawki)
{
    QString t = QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych");
    QStringList nazwy;
    // The format drops trailing zeros: 12.5 becomes "12,5%" and 2 becomes "2%".
    for (Money st : stawki)
        nazwy << Tdm::myformatcurr(QStringLiteral("0.##"), st) + u'%';
    if (!nazwy.isEmpty())
        t += QStringLiteral(": ") + nazwy.join(QStringLiteral(", "));
    return t;
}

QString kodyKolumnDruku(const asumy7 &sumy)
{
    QString aa = QStringLiteral("111");
    for (Money m : sumy)
        aa += m.abs() > kProg ? u'2' : u'0';
    return aa + QStringLiteral("211");
}

QStringList linieDokumentu(const DaneDokumentu &d)
{
    using printing::moje_drukowanie;
    QStringList l;
    if (!d.dokument.isEmpty()) {
        l << QStringLiteral("Dokument:");
        for (const QString &w : d.dokument)
            l << QString(9, u' ') + w;
    }
    l << QStringLiteral(" ");
    if (d.lp >= 1)
        l << QStringLiteral("Lp.              ") + QString::number(d.lp);
    // The entry's own date: an entry of another month keeps its month.
    l << QStringLiteral("Data zdarzenia   ") + d.data.toQDate().toString(QStringLiteral("dd.MM.yyyy"))
      << QStringLiteral(" ");
    l << QStringLiteral("Nr dowodu        ") + d.dowod.trimmed() << QStringLiteral(" ");
    Money razem;
    for (size_t i = 0; i < d.kwoty.size(); ++i) {
        // Added before the threshold test, so the total covers the amounts that get no line too.
        razem += d.kwoty[i];
        // There are eight amounts but possibly fewer captions; an amount without one is printed
        // after a blank caption.
        if (d.kwoty[i].abs() > kProg)
            l << moje_drukowanie::dolewej(i < size_t(d.podpisy.size()) ? d.podpisy[int(i)] : QString(), 30)
                     + moje_drukowanie::dodsp(d.kwoty[i], 14, 2, false);
    }
    l << moje_drukowanie::dolewej(QStringLiteral("RAZEM"), 30) + moje_drukowanie::dodsp(razem, 14, 2, false);
    l << QStringLiteral("Uwagi            ") + d.uwagi.trimmed() << QStringLiteral(" ");
    return l;
}

EkranyWpisow &ekranyWpisow()
{
    // One instance for the whole program, returned by reference so that screens are registered by
    // assigning to its members. They start empty, and calling an empty std::function throws, so
    // test a member before use.
    static EkranyWpisow e;
    return e;
}

} // namespace vimo::ryczalt
