/*
 * Reads the invoices of one booking range from another system's Firebird database and turns them
 * into rows of the import table. The columns the database has are probed first, and the answer
 * decides which expressions the SELECT may name. Checks then end the reading with an exception for
 * invoices that the main query would drop silently or could not convert. Last, each invoice
 * becomes one row per non-empty VAT bucket, plus one for a transport charge. Everything runs in a
 * single read-only transaction, rolled back at the end, and the probe must precede whatever
 * depends on its flags.
 */
#include "czytnik_bazy.h"

#include "czytniki_p.h"

#include <vimo/db/db.h>

#include <QScopeGuard>

namespace vimo::import {

using namespace czytniki_p;

namespace {

// Suffixes of the ten bucket columns: "a" gives neta, vata and va (net, VAT, rate label). The
// loops run to a literal 10, so the string and those bounds must change together.
const char *const kKubelki = "abcdefghij";

// Column names pasted into the SELECT as they stand. The two lists below are looked up in its
// result by name, so a marker added to either must be here too.
const char *const kZnacznikiFaktur[] = {
    "gtu_01", "gtu_02", "gtu_03", "gtu_04", "gtu_05", "gtu_06", "gtu_07", "gtu_08", "gtu_09", "gtu_10", "gtu_11",
    "gtu_12", "gtu_13", "sw", "ee", "tp", "tt_wnt", "tt_d", "mr_t", "mr_uz", "i_42", "i_63", "b_spv",
    "b_spv_dostawa", "b_mpv_prowizja", "mpp", "ro", "wew", "fp", "mk", "vat_rr", "imp", "kor"};
// Leaves out "mpp", which goes to the row's own field and not to its marker map. In upper case
// these names are the map's keys.
const char *const kZnacznikiSprzedazy[] = {
    "gtu_01", "gtu_02", "gtu_03", "gtu_04", "gtu_05", "gtu_06", "gtu_07", "gtu_08", "gtu_09", "gtu_10",
    "gtu_11", "gtu_12", "gtu_13", "sw", "ee", "tp", "tt_wnt", "tt_d", "mr_t", "mr_uz", "i_42", "i_63",
    "b_spv", "b_spv_dostawa", "b_mpv_prowizja", "ro", "wew", "fp", "kor"};
const char *const kZnacznikiZakupu[] = {"wew", "mk", "vat_rr", "imp"};

// A NULL date becomes an empty TDate, which callers test with isEmpty().
TDate dzienBazy(const db::Value &v)
{
    return v.isNull() ? TDate() : TDate::fromYmd(v.toDate().year, v.toDate().month, v.toDate().day);
}

std::string kwota(const std::string &kolumna, bool waluta)
{
    const std::string x = "COALESCE(faktury." + kolumna + ", 0)";
    return "ROUND(" + (waluta ? x + "*COALESCE(faktury.nbp_kurs, 1)/COALESCE(faktury.nbp_unit, 1)" : x) + ", 2)";
}

// Builds the SELECT for the given columns and variant. An absent optional column is either
// replaced by a constant under the same alias or left out, and then the reader must test the same
// flag before asking for it.
std::string zapytanie(const KolumnySiostry &k, int wariant)
{
    std::string netto, vat, kub;
    // The document's totals add up amounts already rounded per bucket, so they agree to the grosz
    // with the rows made from those buckets.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::string("net") + kKubelki[i], v = std::string("vat") + kKubelki[i];
        netto += (i ? "+" : "") + kwota(n, k.waluta);
        vat += (i ? "+" : "") + kwota(v, k.waluta);
        kub += kwota(n, k.waluta) + " AS " + n + ", " + kwota(v, k.waluta) + " AS " + v + ", faktury.v" + kKubelki[i] +
               " AS v" + kKubelki[i] + ", ";
    }
    // An invoice counts as paid when its settlements balance to within 0.009, that is to less than
    // one grosz. With no settlements the SUM is NULL, the comparison is not true, and `zaplata`
    // stays NULL. Kinds from 10 up are marked KOR: 11 is the correction of kind 1.
    std::string sql = "SELECT faktury.data_wyst_f, COALESCE(faktury.data_nr_f, faktury.data_wyst_f) AS data_nr_f, "
                      "faktury.nr_faktury AS dokument, " +
                      netto + " AS netto, " + vat +
                      " AS vat, k.nazwa, k.kod_poczt, k.miasto, k.ulica, k.nr_domu, k.nr_lokalu, k.nip, " + kub +
                      "faktury.isfisk, CASE WHEN faktury.rodzaj>=10 THEN 'KOR' ELSE '   ' END AS rodzaj, "
                      "(SELECT MAX(termin) FROM rozliczenia WHERE id_fakt=faktury.id) AS termin, "
                      "CASE WHEN ABS((SELECT SUM(wn-ma) FROM rozliczenia WHERE id_fakt=faktury.id))<=0.009 THEN "
                      "faktury.data_wyst_f ELSE NULL END AS zaplata, ";
    // The settlements' flag is only a substitute for databases without the invoice markers; with
    // those, `mpp` comes from the invoice itself.
    sql += k.mppRozliczen && !k.gtu ? "(SELECT MAX(COALESCE(mpp, 0)) FROM rozliczenia WHERE id_fakt=faktury.id)"
                                    : std::string("0");
    sql += " AS mpp_1, ";
    if (k.gtu)
        for (const char *z : kZnacznikiFaktur)
            sql += std::string("COALESCE(faktury.") + z + ", 0) AS " + z + ", ";
    if (k.wstoEe)
        sql += "COALESCE(faktury.wsto_ee, 0) AS wsto_ee, COALESCE(faktury.ied, 0) AS ied, ";
    // Multiplied by `kuz`, so a charge on an invoice whose `kuz` is 0 or NULL comes out as 0 and
    // makes no row.
    sql += k.kuz ? "COALESCE(faktury.transp_net, 0)*COALESCE(faktury.kuz, 0) AS transp_net, "
                   "COALESCE(faktury.transp_vat, 0)*COALESCE(faktury.kuz, 0) AS transp_vat, "
                 : "0.00 AS transp_net, 0.00 AS transp_vat, ";
    sql += k.dookreslenie ? "COALESCE(faktury.dookreslenie, '') AS dookreslenie, " : "'' AS dookreslenie, ";
    // Picks the contractor's version in force on the issue date: with versions from 1 January 2023
    // and 1 January 2024, an invoice of 15 June 2023 gets the first. FIRST 1 keeps the join from
    // multiplying invoices, and the outer join keeps an invoice that has no matching version.
    sql += "faktury.id AS idd FROM faktury LEFT OUTER JOIN kontrahenci k ON k.id=(SELECT FIRST 1 k2.id FROM "
           "kontrahenci k2 WHERE k2.id_k=faktury.id_kontr AND k2.obowiazuje_od<=faktury.data_wyst_f ORDER BY "
           "k2.obowiazuje_od DESC) WHERE faktury.data_wyst_f>=:x_data1 AND faktury.data_wyst_f<=:x_data2 AND "
           "SUBSTRING(faktury.typ FROM 1 FOR 1)=";
    // Variant 0 reads purchases, every other variant sales.
    sql += wariant == 0 ? "'Z'" : "'S'";
    // Variant 2 drops kind 3 only when it is marked "$", variant 3 everything marked "$", variant
    // 4 all of kind 3. COALESCE matters here: with a NULL `isfisk` the negated comparison would be
    // NULL and the invoice would vanish.
    if (wariant == 2)
        sql += " AND NOT (MOD(faktury.rodzaj, 10)=3 AND COALESCE(faktury.isfisk,'-')='$')";
    else if (wariant == 3)
        sql += " AND NOT COALESCE(faktury.isfisk,'-')='$'";
    else if (wariant == 4)
        sql += " AND NOT MOD(faktury.rodzaj, 10)=3";
    // The last digit is the kind and the tens tell a correction, so 3 and 13 both pass for sales,
    // while 23 is stopped by the limit of 20. The checks below repeat these kinds and must be
    // changed along with them.
    sql += " AND faktury.rodzaj<20 AND MOD(faktury.rodzaj, 10) IN (";
    sql += wariant == 0 ? "1" : "1,2,3,6";
    // Column 1 is the issue date; the id settles ties, so that the running numbers come out the
    // same on each reading.
    sql += ") ORDER BY 1, idd";
    return sql;
}

QString txt(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromStdString(v.toString());
}

// "Dokument FV 1/2024", or "Dokument bez numeru", as a refusal names the
// invoice by its number column.
QString dokument(const db::Value &nr)
{
    const QString numer = txt(nr).trimmed();
    return QStringLiteral("Dokument ") + (numer.isEmpty() ? QStringLiteral("bez numeru") : numer);
}

// An invoice of the range whose side is none of the two, or of the import's
// side without its kind: the query's conditions would leave it out of every
// import without a word, so the reading ends naming it.
void sprawdzStroneIRodzaj(db::Connection &mag, const UstawieniaJpk &u)
{
    const std::string strona = u.wariant == 0 ? "'Z'" : "'S'";
    // FIRST 1 with this order names the earliest offending invoice; the others show up one by one
    // on later attempts.
    const db::QueryResult q = mag.query(
        "SELECT FIRST 1 nr_faktury, typ, rodzaj, id FROM faktury WHERE data_wyst_f>=:x_data1 AND "
        "data_wyst_f<=:x_data2 AND (typ IS NULL OR SUBSTRING(typ FROM 1 FOR 1) NOT IN ('S', 'Z') OR "
        "(SUBSTRING(typ FROM 1 FOR 1)=" + strona + " AND rodzaj IS NULL)) ORDER BY data_wyst_f, id",
        db::Params{{"x_data1", db::Date{u.okres.rok, u.okres.mc, u.od}},
                   {"x_data2", db::Date{u.okres.rok, u.okres.mc, u.do_}}});
    if (q.rows.empty())
        return;
    const auto &r = q.rows.front();
    const QString czyja = dokument(r[0]);
    const QString gdzie = QStringLiteral("faktury, id ") + txt(r[3]);
    // The tests go from the missing side to the unknown one, so whatever is left after them can
    // only be a missing kind.
    if (r[1].isNull())
        throw std::runtime_error((czyja + QStringLiteral(": brak wartości kolumny typ (") + gdzie + u')').toStdString());
    if (const QString typ = txt(r[1]); !typ.startsWith(u'S') && !typ.startsWith(u'Z'))
        throw std::runtime_error((czyja + QStringLiteral(": '") + typ + QStringLiteral("' nie jest ani S, ani Z (typ, ") +
                                  gdzie + u')')
                                     .toStdString());
    throw std::runtime_error((czyja + QStringLiteral(": brak wartości kolumny rodzaj (") + gdzie + u')').toStdString());
}

// An invoice of the import's side (or of none) and of its kinds without an
// issue date lies in no range: every import would leave it out without a
// word, so the reading ends naming it.
void sprawdzDateWystawienia(db::Connection &mag, const UstawieniaJpk &u)
{
    const std::string strona = u.wariant == 0 ? "'Z'" : "'S'";
    const std::string rodzaje = u.wariant == 0 ? "1" : "1,2,3,6";
    // Takes no range parameters: a NULL date compares with none. A missing side or kind is
    // accepted as well, because such an invoice might belong to this import.
    const db::QueryResult q = mag.query(
        "SELECT FIRST 1 nr_faktury, id FROM faktury WHERE data_wyst_f IS NULL AND (typ IS NULL OR "
        "SUBSTRING(typ FROM 1 FOR 1) NOT IN ('S', 'Z') OR SUBSTRING(typ FROM 1 FOR 1)=" + strona + ") AND "
        "(rodzaj IS NULL OR (rodzaj<20 AND MOD(rodzaj, 10) IN (" + rodzaje + "))) ORDER BY id");
    if (q.rows.empty())
        return;
    throw std::runtime_error((dokument(q.rows.front()[0]) + QStringLiteral(": brak wartości kolumny data_wyst_f (faktury, id ") +
                              txt(q.rows.front()[1]) + u')')
                                 .toStdString());
}

// A currency invoice's amounts are its sums times the rate per its units:
// units of 0 would end the reading in the engine's words, below 0 turn the
// sums' signs. An invoice of the import's side and kinds with such units
// ends the reading naming it.
void sprawdzJednostkiKursu(db::Connection &mag, const UstawieniaJpk &u)
{
    const std::string strona = u.wariant == 0 ? "'Z'" : "'S'";
    const std::string rodzaje = u.wariant == 0 ? "1" : "1,2,3,6";
    // NULL units do not match `<=0` and pass, in line with the query, which reads them as 1.
    const db::QueryResult q = mag.query(
        "SELECT FIRST 1 nr_faktury, nbp_unit, id FROM faktury WHERE data_wyst_f>=:x_data1 AND "
        "data_wyst_f<=:x_data2 AND SUBSTRING(typ FROM 1 FOR 1)=" + strona + " AND rodzaj<20 AND MOD(rodzaj, 10) IN (" +
            rodzaje + ") AND nbp_unit<=0 ORDER BY data_wyst_f, id",
        db::Params{{"x_data1", db::Date{u.okres.rok, u.okres.mc, u.od}},
                   {"x_data2", db::Date{u.okres.rok, u.okres.mc, u.do_}}});
    if (q.rows.empty())
        return;
    const auto &r = q.rows.front();
    throw std::runtime_error((dokument(r[0]) + QStringLiteral(": przelicznik kursu ") + txt(r[1]) +
                              QStringLiteral(" nie jest liczbą jednostek waluty (nbp_unit, faktury, id ") + txt(r[2]) +
                              u')')
                                 .toStdString());
}

} // namespace

// One column stands for its group: GTU_01 for all the invoice markers, WSTO_EE also for `ied`,
// NBP_WALUTA also for the rate and its units. A database with only part of a group would fail in
// the main query.
KolumnySiostry sprawdzKolumny(db::Connection &mag)
{
    KolumnySiostry k;
    // The table name is compared with the system catalogue, which holds unquoted names in upper
    // case, so it has to be passed that way.
    auto kolumny = [&](const char *tabela) {
        QStringList w;
        for (const auto &r : mag.query(std::string("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                   "RDB$RELATION_NAME='") +
                                       tabela + "'")
                                 .rows)
            w << QString::fromStdString(r[0].toTrimmed()).trimmed().toUpper();
        return w;
    };
    const QStringList roz = kolumny("ROZLICZENIA"), fa = kolumny("FAKTURY");
    k.mppRozliczen = roz.contains(QStringLiteral("MPP"));
    k.gtu = fa.contains(QStringLiteral("GTU_01"));
    k.wstoEe = fa.contains(QStringLiteral("WSTO_EE"));
    k.kuz = fa.contains(QStringLiteral("KUZ"));
    k.dookreslenie = fa.contains(QStringLiteral("DOOKRESLENIE"));
    k.waluta = fa.contains(QStringLiteral("NBP_WALUTA"));
    return k;
}

// Refusals are thrown inside and handed back as the result's error, so no partly filled table
// reaches the caller.
Wynik<TabelaImportu> czytajBazeSiostry(db::Connection &mag, const UstawieniaJpk &u)
{
    return naKrawedzi([&]() -> TabelaImportu {
        db::TransactionOptions o;
        o.readOnly = true;
        mag.startTransaction(o);
        // Nothing was written: rolling back ends the reading in every case.
        const auto koniec = qScopeGuard([&mag] {
            if (mag.inTransaction())
                mag.rollback();
        });
        const TDate d1 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.od);
        const TDate d2 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.do_);
        // An impossible day is refused before the same numbers are bound as query parameters.
        if (d1.isEmpty() || d2.isEmpty())
            throw std::runtime_error("Niepoprawny przedział księgowania");
        // The flags come first, because the units check may name `nbp_unit` only where the
        // currency columns exist. The checks come before the main query, whose conditions would
        // hide the invoices they look for.
        const KolumnySiostry k = sprawdzKolumny(mag);
        sprawdzStroneIRodzaj(mag, u);
        sprawdzDateWystawienia(mag, u);
        if (k.waluta)
            sprawdzJednostkiKursu(mag, u);
        const db::QueryResult q =
            mag.query(zapytanie(k, u.wariant),
                      db::Params{{"x_data1", db::Date{u.okres.rok, u.okres.mc, u.od}},
                                 {"x_data2", db::Date{u.okres.rok, u.okres.mc, u.do_}}});
        TabelaImportu t(RodzajeKolumn{-1, u.wariant});
        const auto kol = [&q](const char *n) { return q.columnIndex(n); };
        // `lp` counts documents and `id` counts rows: an invoice with three buckets raises them by
        // 1 and 3.
        int lp = 0, id = 0;
        for (const auto &r : q.rows) {
            const auto v = [&](const char *n) -> const db::Value & { return r[kol(n)]; };
            WierszImportu w;
            w.id_ub = v("idd").toInt();
            const QString numer = txt(v("dokument")).trimmed();
            w.data = dzienBazy(v("data_wyst_f"));
            const TDate dnr = dzienBazy(v("data_nr_f"));
            // A numbering date before 2011 is not used: 31 December 2010 gives way to the issue
            // date, 1 January 2011 is kept.
            w.data2 = !dnr.isEmpty() && dnr.toQDate().year() >= 2011 ? dnr : w.data;
            w.kontrahent = txt(v("nazwa")).trimmed().left(50);
            w.adres = Tdm::make_adres(txt(v("kod_poczt")), txt(v("miasto")), txt(v("ulica")), txt(v("nr_domu")),
                                      txt(v("nr_lokalu")))
                          .left(50);
            w.nip = txt(v("nip")).trimmed().left(15);
            if (k.gtu) {
                // The split payment is the document's whatever the period.
                w.mpp = v("mpp").toInt();
                if (u.importuj_gtu) {
                    if (u.wariant != 0)
                        for (const char *z : kZnacznikiSprzedazy)
                            w.znaczniki[QString::fromLatin1(z).toUpper()] = v(z).toInt();
                    else
                        for (const char *z : kZnacznikiZakupu)
                            w.znaczniki[QString::fromLatin1(z).toUpper()] = v(z).toInt();
                    if (k.wstoEe && u.wariant != 0) {
                        w.znaczniki[QStringLiteral("WSTO_EE")] = v("wsto_ee").toInt();
                        w.znaczniki[QStringLiteral("IED")] = v("ied").toInt();
                    }
                }
            } else if (k.mppRozliczen) {
                w.mpp = v("mpp_1").toInt() > 0 ? 1 : 0;
            }
            // Remembers that all ten buckets are empty, so that such an invoice can still get one
            // row below.
            bool wszystkieZero = true;
            Money netto[10], vat[10];
            for (int i = 0; i < 10; ++i) {
                netto[i] = v((std::string("net") + kKubelki[i]).c_str()).toMoney();
                vat[i] = v((std::string("vat") + kKubelki[i]).c_str()).toMoney();
                wszystkieZero = wszystkieZero && netto[i].isZero() && vat[i].isZero();
            }
            const Money tn = v("transp_net").toMoney(), tv = v("transp_vat").toMoney();
            bool pierwszy = true;
            // Appends one row, starting from a copy of the invoice's common fields. Only the first
            // row carries the running number, document totals, due and payment dates; later ones
            // get " - c.d." after the number and "N" in `first`. The uncut number stays in
            // `numer_zrodla` on each row.
            auto dodaj = [&](const QString &etykieta, Money n, Money x, bool transport) {
                WierszImportu r2 = w;
                r2.id = ++id;
                r2.kwota_netto = n;
                r2.kwota_vat = x;
                r2.vat_ub = etykieta.left(4);
                r2.numer_zrodla = numer.trimmed();
                // Registered after the cut to four characters, so that the table knows the label
                // exactly as the row holds it.
                t.zarejestrujStawke(r2.vat_ub);
                if (pierwszy) {
                    r2.lp = ++lp;
                    r2.dokument = numer.left(WierszImportu::kDlugoscDokumentu);
                    // The totals include transport: net 100.00 and VAT 23.00 with transport 10.00
                    // and 2.30 give 110.00 net and 135.30 gross.
                    r2.netto_dok = v("netto").toMoney() + tn;
                    r2.brutto_dok = v("netto").toMoney() + tn + v("vat").toMoney() + tv;
                    r2.termin = dzienBazy(v("termin"));
                    r2.zaplata = dzienBazy(v("zaplata"));
                    r2.rd = txt(v("rodzaj"));
                    const QString f = txt(v("isfisk"));
                    r2.fisk = f.isEmpty() ? QStringLiteral(" ") : f.left(1);
                    r2.first = QStringLiteral("T");
                    // "OSS" anywhere in the text, in any case, sets the ignore mark, on the
                    // invoice's first row only and only when markers are imported.
                    if (k.dookreslenie && u.importuj_gtu &&
                        txt(v("dookreslenie")).trimmed().contains(QLatin1String("OSS"), Qt::CaseInsensitive))
                        r2.ignoruj = QStringLiteral("X");
                } else {
                    r2.dokument = (numer + QStringLiteral(" - c.d.")).left(WierszImportu::kDlugoscDokumentu);
                    r2.first = QStringLiteral("N");
                    r2.fisk.clear();
                }
                // The transport row does not inherit the invoice's markers or split payment.
                if (transport) {
                    r2.znaczniki.clear();
                    r2.mpp = 0;
                    r2.skip.clear();
                }
                t.wiersze().push_back(std::move(r2));
                pierwszy = false;
            };
            // Empty buckets are skipped, but when all ten are empty the first still makes a zero
            // row, so the invoice does not disappear from the import.
            for (int i = 0; i < 10; ++i)
                if (!zero(netto[i]) || !zero(vat[i]) || (i == 0 && wszystkieZero))
                    dodaj(Tdm::standard_vat(txt(v((std::string("v") + kKubelki[i]).c_str())).trimmed()), netto[i],
                          vat[i], false);
            if (!tn.isZero() || !tv.isZero())
                dodaj(QStringLiteral("KUZ"), tn, tv, true);
        }
        oznaczPowtorzone(t);
        return t;
    });
}

} // namespace vimo::import
