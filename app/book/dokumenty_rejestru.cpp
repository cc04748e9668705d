/*
 * Builds postings from plain form values: an investment purchase gives a register row, a cost
 * correction gives a book row, and other transactions give a register row with or without a book
 * row beside it. Each zlecenie collects column names and SQL texts in a Zlecenie and leaves the
 * writing to whoever executes it. The database is reached in two places only: the cost list is
 * read at once, while the update of a linked row is hung on an edit's posting and runs later,
 * inside that posting's transaction. A correction points through war_kpr at the row it acts on,
 * which is how the cost list finds it again.
 */
#include "dokumenty_rejestru.h"

#include <bledy_bazy.h>

#include "kolumny_p.h"
#include "ksiega_p.h"
#include "kwoty.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>

namespace vimo::ksiega {

namespace {

db::Value dataParam(TDate x)
{
    return x.isEmpty() ? db::Value() : db::Value(dbDate(x));
}

// The counterpart of dataParam for reading: NULL has to be tested before toDate, and it comes back
// as an empty TDate, which the callers here recognise with isEmpty.
TDate zWartosci(const db::Value &v)
{
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

} // namespace

// ---- the linked row ----

void dolacz_powiazany(Zlecenie &z, const DanePowiazane &wczytane, const DanePowiazane &teraz, bool ryczalt)
{
    // Ids start at 1, so 0, the default of DanePowiazane, means the register row has no linked row
    // and the posting stays as it was.
    if (wczytane.id_wkpr < 1)
        return;
    // Texts are compared trimmed, so padding alone does not cause an update. The last term follows
    // the columns the matching UPDATE writes: nip for the lump-sum row, the two dates for the book
    // row. A change of nip alone therefore does not touch a book row, nor a change of due date
    // alone a lump-sum row.
    const bool inne = wczytane.uwagi.trimmed() != teraz.uwagi.trimmed()
                      || wczytane.dowod.trimmed() != teraz.dowod.trimmed()
                      || wczytane.firma.trimmed() != teraz.firma.trimmed()
                      || wczytane.adres.trimmed() != teraz.adres.trimmed()
                      || (ryczalt ? wczytane.nip.trimmed() != teraz.nip.trimmed()
                                  : (wczytane.termin != teraz.termin || wczytane.zaplata != teraz.zaplata));
    if (!inne)
        return;
    const int id = wczytane.id_wkpr;
    // The step below runs after this function has returned, so it keeps its own copies of the id
    // and the values; references to the arguments would dangle by then.
    const DanePowiazane n = teraz;
    // A step already attached to the posting is kept and chained, not replaced. It runs first, and
    // a non-empty text from it ends the chain before the linked row is updated.
    auto wczesniej = std::move(z.w_transakcji);
    z.w_transakcji = [wczesniej, id, n, ryczalt](db::Transaction &t, int id_kpr) -> QString {
        if (wczesniej) {
            const QString o = wczesniej(t, id_kpr);
            if (!o.isEmpty())
                return o;
        }
        db::Params p{{"x_uwagi", n.uwagi.trimmed().toStdString()},
                     {"x_dowod", n.dowod.trimmed().toStdString()},
                     {"x_firma", n.firma.trimmed().toStdString()},
                     {"x_adres", n.adres.trimmed().toStdString()},
                     {"x_id", id}};
        // The parameter list and the SQL text are built side by side, so that each name bound has
        // its place in the statement: x_nip only for rycz, x_termin and x_zapl only for kpr. A
        // column added to one statement needs its parameter in the same branch.
        std::string sql;
        if (ryczalt) {
            p.add("x_nip", n.nip.trimmed().toStdString());
            sql = "UPDATE rycz SET uwagi=:x_uwagi, dowod=:x_dowod, firma=:x_firma, adres=:x_adres, nip=:x_nip"
                  " WHERE id=:x_id";
        } else {
            p.add("x_termin", dataParam(n.termin));
            p.add("x_zapl", dataParam(n.zaplata));
            sql = "UPDATE kpr SET uwagi=:x_uwagi, dowod=:x_dowod, firma=:x_firma, adres=:x_adres, termin=:x_termin,"
                  " data_zapl=:x_zapl WHERE id=:x_id";
        }
        try {
            t.execute(sql, p);
        } catch (const db::DbError &e) {
            // Another station's lock is worth another try; anything else
            // takes the register row back with it.
            if (e.isLockConflict())
                throw;
            return (ryczalt ? QStringLiteral("Wystąpił błąd aktualizacji danych w ryczałcie. (")
                            : QStringLiteral("Wystąpił błąd aktualizacji danych w księdze. ("))
                   + tekstBleduBazy(e) + u')';
        }
        // An empty text means success; a non-empty one is the message of the failure.
        return QString();
    };
}

// ---- investment purchase ----

Money procentInwestycji(const QString &tekst)
{
    return liczbaProcentu(tekst, 4);
}

// For net 1000.00, VAT 230.00 and 50 % the deductible VAT is 115.00, the rest 115.00 and the gross
// 1115.00. The non-deductible part is found by subtraction, not by a second percentage, so the two
// parts add up to the VAT typed whichever way the first one was rounded.
InwestycjaKwoty oblicz(const Inwestycja &x)
{
    InwestycjaKwoty k;
    k.doodl = Tdm::myround(x.proc_odl, 4);
    k.vat_do_odl = procent(x.vat, k.doodl);
    k.vat_nieodl = Tdm::myround(x.vat - k.vat_do_odl, 2);
    k.suma_netto = x.netto;
    k.suma_brutto = x.netto + k.vat_do_odl;
    return k;
}

Zlecenie zlecenie(const Inwestycja &x)
{
    const InwestycjaKwoty k = oblicz(x);
    // An edit never posts with a rate: its currency group is hidden.
    const Przelicznik p{x.waluta, x.tryb.wariant != '4'};
    Zlecenie z = zlecenieRejestru(x.tryb);
    // Dates and terms below take the variant from this row, not from x.tryb, so they agree with
    // the row that is posted.
    WierszRejestru wr = wierszRejestru(x.tryb, QStringLiteral("I"), x.data_vat);
    asql &r = wr.kolumny;
    datyZakupuWiersza(r, x.data_vat, x.data_zaku, x.data_wply, wr.war_rej);
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    kol(r, "uwagi", tekstSql(x.uwagi));
    // The gross is converted from the gross typed, as the register always
    // had it: it may differ by a grosz from net plus VAT.
    kol(r, "wart_br", kwotaSql(p.r(k.suma_brutto)));
    kol(r, "netto_koszt", kwotaSql(p.r(k.suma_netto)));
    kol(r, "vat_koszt", kwotaSql(p.r(k.vat_do_odl)));
    p.kursRej(r, x.uwagi_vat);
    // An edit shows the stored, already reduced VAT at 100 %: writing 100
    // back would lose the percentage the row was posted with.
    if (x.tryb.wariant != '4')
        kol(r, "vat_proc_odl", QString::fromStdString(Tdm::myround(k.doodl, 2).toString(2)));
    // Values other than 1 and 2 are all stored as 3, so an unexpected button number cannot reach
    // the column.
    kol(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    terminyWiersza(r, x.termin, x.data_zapl, wr.war_rej, x.zd_zdnia, x.zd_term);
    koniecWiersza(r, x.rd, x.maska, x.znaczniki);
    // The row is copied here and r refers to the local one, so a column added after this line
    // would be missing from the posting.
    z.rejestr.push_back(wr);
    return z;
}

// ---- other transactions ----

Money sumaNetto(const TransakcjePozostale &x)
{
    // The memo amount netto_ndo is left out because it is already contained in the five rows;
    // adding it would count it twice.
    Money m;
    for (Money n : x.netto)
        m += n;
    return m;
}

Money sumaVat(const TransakcjePozostale &x)
{
    Money m;
    for (Money v : x.vat)
        m += v;
    return m;
}

Zlecenie zlecenie(const TransakcjePozostale &x)
{
    const bool ksiegowy = x.tryb.wariant == 'K';
    // The book rate serves the book row only; an edit posts with no rate.
    const Przelicznik p{x.waluta, x.tryb.wariant != '4'};
    Zlecenie z = zlecenieRejestru(x.tryb);
    // A book row needs book mode, st not set and a kind of entry other than brak. Otherwise z.kpr
    // stays empty, and that emptiness is what the id_wkpr test further down relies on.
    if (ksiegowy && !x.st && x.wpis != WpisTp::brak) {
        asql k;
        poczatekKpr(k, x.tryb, 5, x.dowod, x.kontrahent, x.opis);
        kol(k, x.wpis == WpisTp::zakup ? "zakup" : "k_inne", kwotaSql(p.b(sumaNetto(x))));
        kol(k, "pusta", kwotaSql(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        koniecKpr(k, x.uwagi, x.termin, x.data_zapl);
        z.kpr = k;
    }
    WierszRejestru wr = wierszRejestru(x.tryb, QStringLiteral("T"), x.data_vat);
    asql &r = wr.kolumny;
    // A register-only entry from the book is linked to no book row.
    if (ksiegowy && !z.kpr)
        kol(r, "id_wkpr", QStringLiteral("0"));
    const int war = wr.war_rej;
    datyZakupuWiersza(r, x.data_vat, x.data_zaku, x.data_wply, war);
    // A second VAT date counts only when it is given, differs from the first and the row is not a
    // waiting one (variant 4). Otherwise data_rej_2 is NULL and vat2 falls back to the first date.
    const bool dwie = war != 4 && !x.data_vat_2.isEmpty() && x.data_vat_2 != x.data_vat;
    const TDate vat2 = dwie ? x.data_vat_2 : x.data_vat;
    kol(r, "data_rej_2", dwie ? dataKol(x.data_vat_2) : QStringLiteral("NULL"));
    // Sale and issue dates are stored only when they differ from vat2. With input VAT on the 5th
    // and output VAT on the 8th, a sale on the 8th is written as NULL, while a sale on the 5th is
    // written out.
    auto inna = [&](TDate d) {
        return war != 4 && !d.isEmpty() && d != vat2 ? dataKol(d) : QStringLiteral("NULL");
    };
    kol(r, "data_sprz", inna(x.data_sprz));
    kol(r, "data_wyst", inna(x.data_wyst));
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    kol(r, "uwagi", tekstSql(x.uwagi));
    // The order of these names is the order of the arrays in TransakcjePozostale, rows a to e; the
    // loop pairs them by index alone.
    static const char *const kNetto[] = {"netto_a", "netto_b", "netto_c", "netto_d", "netto_e"};
    static const char *const kVat[] = {"vat_a", "vat_b", "vat_c", "vat_d", "vat_e"};
    Money brutto;
    for (size_t i = 0; i < 5; ++i) {
        const Money n = p.r(x.netto[i]), v = p.r(x.vat[i]);
        brutto += n + v;
        kol(r, kNetto[i], kwotaSql(n));
        kol(r, kVat[i], kwotaSql(v));
    }
    // The memo row is a part of the totals, not an addition to them.
    kol(r, "netto_n0", kwotaSql(p.r(x.netto_ndo)));
    kol(r, "vat_V0", kwotaSql(p.r(x.vat_ndo)));
    // When p.rej() holds, the gross is the sum of the very values written to the columns, so the
    // row adds up. Otherwise it comes from the typed totals: nets of 100.00 and 200.00 with VAT of
    // 23.00 and 46.00 give 369.00.
    kol(r, "wart_br", kwotaSql(p.rej() ? brutto : sumaNetto(x) + sumaVat(x)));
    p.kursRej(r, x.uwagi_vat);
    kol(r, "tr3str", flagaSql(x.tr3str));
    kol(r, "art28b", flagaSql(x.art28b));
    // There is no third state: '7' is written also when that row of the form is empty.
    kol(r, "art17ust1", x.pkt8 ? QStringLiteral("'8'") : QStringLiteral("'7'"));
    kol(r, "st", flagaSql(x.st));
    kol(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    terminyWiersza(r, x.termin, x.data_zapl, war, x.zd_zdnia, x.zd_term);
    koniecWiersza(r, x.rd, x.maska, x.znaczniki);
    z.rejestr.push_back(wr);
    return z;
}

// ---- cost correction ----

Zlecenie zlecenie(const KorektaKosztow &x)
{
    Zlecenie z;
    z.ksiega = x.ksiega;
    z.data_kpr = x.data_kpr;
    asql k;
    kol(k, "data_kpr", dataKol(x.data_kpr));
    kol(k, "nr_kpr", QString::number(x.ksiega.id_ks));
    kol(k, "coto", QStringLiteral("3"));
    kol(k, "dowod", tekstSql(x.dowod));
    kol(k, "opis", tekstSql(x.opis));
    kol(k, "uwagi", tekstSql(x.uwagi));
    kol(k, "uwagi_pit", tekstSql(x.uwagi_pit));
    kol(k, "komentarz", tekstSql(x.komentarz));
    // A correction takes the cost out, a re-inclusion puts it back.
    kol(k, "k_inne", kwotaSql(x.powtorne ? x.kwota : -x.kwota));
    // Never 0, even with no row picked: the cost list takes only rows whose war_kpr is 0 or NULL,
    // so a correction cannot be offered for correction itself.
    kol(k, "war_kpr", QString::number(x.id_koryg > 0 ? x.id_koryg : -1));
    // Written out because the cost list tests NOT skasowany = 'T', which is unknown for NULL and
    // would drop the row.
    kol(k, "skasowany", QStringLiteral("'N'"));
    z.kpr = k;
    return z;
}

// Rows that already have a correction stay in the list; skorygowano names the live correction with
// the lowest id. For an unpaid row d30 is 31 when the due date was 31 days ago, but NULL at 30
// days. Both ends of the date range are included.
QString sql_kosztow_do_korekty()
{
    return QStringLiteral(
        "SELECT k.lp_kpr, k.data_kpr, k.dowod,"
        " CASE WHEN k.data_zapl IS NULL AND k.termin IS NOT NULL AND CURRENT_DATE - k.termin > 30"
        " THEN CAST(CURRENT_DATE - k.termin AS INTEGER) END AS d30,"
        " k.zakup, k.k_uboczny, k.k_inne, k.termin, k.data_zapl,"
        " (SELECT FIRST 1 'Lp.' || x.lp_kpr || ' z ' || LPAD(EXTRACT(DAY FROM x.data_kpr), 2, '0') || '.'"
        "  || LPAD(EXTRACT(MONTH FROM x.data_kpr), 2, '0') || '.' || EXTRACT(YEAR FROM x.data_kpr)"
        "  FROM kpr x WHERE x.war_kpr = k.id AND NOT x.skasowany = 'T' ORDER BY x.id) AS skorygowano,"
        " k.uwagi, k.uwagi_pit, k.firma, k.adres, k.opis, k.id"
        " FROM kpr k WHERE k.nr_kpr = :x_ks AND k.data_kpr >= :x_d1 AND k.data_kpr <= :x_d2"
        " AND NOT k.skasowany = 'T' AND COALESCE(k.war_kpr, 0) = 0"
        " AND (k.k_inne > 0 OR k.k_uboczny > 0 OR k.zakup > 0)"
        " ORDER BY k.data_kpr, k.id");
}

std::vector<WierszKosztu> koszty_do_korekty(db::Connection &f, int ks, TDate d1, TDate d2)
{
    const db::QueryResult q = f.query(sql_kosztow_do_korekty().toStdString(),
                                      db::Params{{"x_ks", ks}, {"x_d1", dbDate(d1)}, {"x_d2", dbDate(d2)}});
    std::vector<WierszKosztu> w;
    for (size_t i = 0; i < q.size(); ++i) {
        // Columns are fetched by name, so this reader does not depend on the order of the SELECT.
        // NULL becomes an empty text here and a default Money in the next helper.
        auto t = [&](const char *p) {
            const db::Value &v = q.at(i, p);
            return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
        };
        auto m = [&](const char *p) {
            const db::Value &v = q.at(i, p);
            return v.isNull() ? Money() : v.toMoney();
        };
        WierszKosztu k;
        k.id = q.at(i, "id").toInt();
        k.lp_kpr = q.at(i, "lp_kpr").isNull() ? 0 : q.at(i, "lp_kpr").toInt();
        k.data_kpr = zWartosci(q.at(i, "data_kpr"));
        k.dowod = t("dowod");
        // Left as nullopt for NULL, so that "not overdue by more than 30 days" is not confused
        // with a number of days.
        if (!q.at(i, "d30").isNull())
            k.d30 = q.at(i, "d30").toInt();
        k.zakup = m("zakup");
        k.k_uboczny = m("k_uboczny");
        k.k_inne = m("k_inne");
        k.termin = zWartosci(q.at(i, "termin"));
        k.data_zapl = zWartosci(q.at(i, "data_zapl"));
        k.skorygowano = t("skorygowano");
        k.uwagi = t("uwagi");
        k.uwagi_pit = t("uwagi_pit");
        k.firma = t("firma");
        k.adres = t("adres");
        k.opis = t("opis");
        w.push_back(k);
    }
    return w;
}

QString komentarz_korekty(const WierszKosztu &w)
{
    QString t = w.dowod.trimmed() + QStringLiteral(" z ") + Tdm::formdate(w.data_kpr, QStringLiteral("dd.mm.yyyy"));
    // The limit is strict: a due date in 2000 is left out like an empty one, and one in 2001 is
    // added.
    if (!w.termin.isEmpty() && w.termin.toQDate().year() > 2000)
        t += QStringLiteral(" termin ") + Tdm::formdate(w.termin, QStringLiteral("dd.mm.yyyy"));
    return t;
}

} // namespace vimo::ksiega
