/*
 * Reads VAT register rows from table rej into a dataset, and deletes, exports, imports, summarises
 * and marks them. The register's letter (S, Z, K, I, T, P) steers the work: rubryki picks the
 * columns and aliases, podsumuj_rejestr adds them up under fixed captions, and liniePodsumowania
 * finds the sums again by those captions, so names and captions have to agree. Functions that
 * change the table do so in a transaction and hand errors back as text. Deleting and importing
 * renumber the touched months before the commit. Code that moves the dataset's cursor freezes it
 * or switches its controls off meanwhile.
 */
#include "rejestr_vat.h"

#include <bledy_bazy.h>
#include <inifile.h>

#include <eksport_listy.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QDate>
#include <QScopeGuard>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <random>
#include <unordered_map>

namespace vimo::registers {

using dane::ClientDataSet;

namespace {

const char *const kMiesiace[12] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",          "Czerwiec",
                                   "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

QString miesiac(int mm)
{
    // Months count from 1, the array from 0; a month outside 1..12 gives an empty name instead of
    // reading past the array.
    return mm >= 1 && mm <= 12 ? QString::fromUtf8(kMiesiace[mm - 1]) : QString();
}

db::Date doDb(TDate d)
{
    const QDate q = d.toQDate();
    // An empty or invalid date becomes the day-zero value, which zDb turns back into an empty
    // TDate, so "no date" survives the way there and back.
    if (d.isEmpty() || !q.isValid())
        return db::Date::dayZero();
    return db::Date{q.year(), q.month(), q.day()};
}

TDate zDb(const db::Date &d)
{
    return d.isDayZero() ? TDate() : TDate::fromYmd(d.year, d.month, d.day);
}

QString tekst(const db::Value &v)
{
    return QString::fromStdString(v.toTrimmed());
}

QString dataPl(TDate d)
{
    return d.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The span condition: data_rej (and for T data_rej_2) in months mm1..mm2.
std::string warunekOkresu(const QString &litera)
{
    // Year and months are compared separately, so a span lies within one year: rok 2024 with mm1 1
    // and mm2 3 takes January to March 2024. With mm1 above mm2 no row matches.
    std::string w = "(EXTRACT(YEAR FROM rej.data_rej)=:x_rok AND EXTRACT(MONTH FROM rej.data_rej)>=:x_mm1"
                    " AND EXTRACT(MONTH FROM rej.data_rej)<=:x_mm2)";
    // For T a row belongs to the period when either of its two dates falls in it. This adds an OR
    // at the top level, so a caller has to put the whole condition in parentheses.
    if (litera == u"T")
        w += " OR (rej.data_rej_2 IS NOT NULL AND EXTRACT(YEAR FROM rej.data_rej_2)=:x_rok"
             " AND EXTRACT(MONTH FROM rej.data_rej_2)>=:x_mm1 AND EXTRACT(MONTH FROM rej.data_rej_2)<=:x_mm2)";
    return w;
}

int rozmiarZnakow(const db::Column &k)
{
    // Turns the column's length into a count of characters: a length of 200 gives 50 in set 4, 66
    // in set 3 and stays 200 in the others.
    switch (k.charSetId) {
    case 3:
        return k.length / 3;
    case 4:
        return k.length / 4;
    default:
        return k.length;
    }
}

std::vector<dane::TFieldDef> definicje(const std::vector<db::Column> &kolumny)
{
    std::vector<dane::TFieldDef> pola;
    for (const db::Column &k : kolumny) {
        dane::TFieldDef d;
        // The alias wins over the column's own name, so computed columns such as w_kpr or net_ue
        // can be found under the name the query gave them.
        d.name = k.alias.empty() ? k.name : k.alias;
        d.type = dane::typPola(k);
        // The size matters for text fields; other types get 0.
        d.size = dane::jestTekstowy(d.type) ? rozmiarZnakow(k) : 0;
        d.scale = k.scale;
        d.table = k.relation;
        d.inKey = QString::fromStdString(d.name).compare(u"ID", Qt::CaseInsensitive) == 0;
        pola.push_back(std::move(d));
    }
    return pola;
}

std::optional<size_t> kolumna(const std::vector<dane::TFieldDef> &pola, std::string_view nazwa)
{
    // Case is ignored because the queries here write names in mixed case while the callers ask in
    // capitals. The first match wins, and a missing column gives an empty optional that the caller
    // has to test.
    for (size_t i = 0; i < pola.size(); ++i)
        if (QString::fromStdString(pola[i].name).compare(QString::fromUtf8(nazwa.data(), int(nazwa.size())),
                                                         Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

} // namespace

OpisRejestru opisRejestru(int indeks)
{
    // The numbers follow the letter order "SZKITP" used by indeksRejestru; a change in one has to
    // be made in the other. An unknown number gives index 0 and an empty letter.
    switch (indeks) {
    case 1: return {1, QStringLiteral("S"), QStringLiteral("sprzedaży"), 0xCC9966};
    case 2: return {2, QStringLiteral("Z"), QStringLiteral("zakupu"), 0x558866};
    case 3: return {3, QStringLiteral("K"), QStringLiteral("kosztów"), 0x669933};
    case 4: return {4, QStringLiteral("I"), QStringLiteral("inwestycji krajowych"), 0xCC6633};
    case 5: return {5, QStringLiteral("T"), QStringLiteral("transakcji pozostałych"), 0xAA8899};
    case 6: return {6, QStringLiteral("P"), QStringLiteral("zapisów pomocniczych"), 0xDD6699};
    default: return {0, QString(), QStringLiteral("nieznany"), clRed};
    }
}

int indeksRejestru(const QString &litera)
{
    // The length test in the next line is needed because indexOf also finds an empty text (at 0)
    // and a run such as "SZ". A typed " k " is trimmed and raised to "K", found at 2, and gives 3.
    const int i = QStringLiteral("SZKITP").indexOf(litera.trimmed().toUpper());
    return litera.trimmed().size() == 1 && i >= 0 ? i + 1 : 0;
}

QString nazwaRejestru(const QString &nrej, int war_rej, int mm1, int mm2)
{
    // Pending entries are loaded without a period, so their name carries no months.
    if (war_rej == kOczekujacy)
        return nrej;
    // With mm1 1 and mm2 3 the name ends in ": Styczeń - Marzec "; equal months are named once.
    // The space at the end is added in both cases.
    QString n = nrej + QStringLiteral(": ") + miesiac(mm1);
    if (mm2 != mm1)
        n += QStringLiteral(" - ") + miesiac(mm2);
    return n + u' ';
}

QString tytulRejestru(const QString &nazwarej, int war_rej)
{
    const QString t = QStringLiteral("Rejestr VAT ") + nazwarej;
    if (war_rej == kKorygujacy)
        return QStringLiteral("KORYGUJĄCY ") + t;
    if (war_rej == kOczekujacy)
        return QStringLiteral("OCZEKUJĄCY ") + t;
    return t;
}

QString rubryki(const QString &litera)
{
    // Each piece built in this function ends with a comma and a space, because buduj_sql_rejestru
    // puts further columns straight after it. A new column has to keep that ending.
    const QString tak = QStringLiteral(" WHEN 'T' THEN 'Tak' ELSE ' - ' END AS ");
    // For "art129" this gives CASE COALESCE(rej.art129,'N') WHEN 'T' THEN 'Tak' ELSE ' - ' END AS
    // art129. A NULL therefore reads as no, and podsumuj_rejestr recognises yes by the leading T.
    auto takNie = [&](const char *kol) {
        return QStringLiteral("CASE COALESCE(rej.") + QString::fromUtf8(kol) + QStringLiteral(",'N')") + tak
               + QString::fromUtf8(kol) + QStringLiteral(", ");
    };
    const QString odlicz = QStringLiteral("CASE rej.odl_vat WHEN 1 THEN 'Opodatk.' WHEN 2 THEN 'Op.i Zw.' "
                                          "WHEN 3 THEN 'Zwoln.  ' ELSE '        ' END AS odlicz_vat, ");
    // A missing purchase or receipt date is shown as the registration date; the sales dates below
    // fall back in the same way.
    const QString zakupDaty = QStringLiteral("COALESCE(rej.data_zaku, rej.data_rej) AS data_zaku, "
                                             "COALESCE(rej.data_wply, rej.data_rej) AS data_wply, ");
    const QString sprzDaty = QStringLiteral("COALESCE(rej.data_sprz, rej.data_rej) AS data_sprz, "
                                            "COALESCE(rej.data_wyst, rej.data_rej) AS data_wyst, ");
    if (litera == u"S")
        return QStringLiteral("rej.wart_br, rej.netto_a, rej.vat_a, rej.sv_a, rej.netto_b, rej.vat_b, rej.sv_b, "
                              "rej.netto_c, rej.vat_c, rej.sv_c, rej.netto_V0, ")
               + takNie("art129") + QStringLiteral("rej.netto_Vzw, rej.netto_Vexp, rej.netto_VwUE, ") + takNie("tr3str")
               + QStringLiteral("rej.netto_Vpjn, rej.netto_Vptk, ") + takNie("art100")
               + QStringLiteral("rej.netto_VnoV, rej.j_mpp, rej.gtu_01, rej.gtu_02, rej.gtu_03, rej.gtu_04, "
                                "rej.gtu_05, rej.gtu_06, rej.gtu_07, rej.gtu_08, rej.gtu_09, rej.gtu_10, rej.gtu_11, "
                                "rej.gtu_12, rej.gtu_13, rej.sw, rej.ee, rej.tp, rej.tt_wnt, rej.tt_d, rej.mr_t, "
                                "rej.mr_uz, rej.i_42, rej.i_63, rej.b_spv, rej.b_spv_dostawa, rej.b_mpv_prowizja, "
                                "rej.ro, rej.wew, rej.fp, rej.kor, rej.wsto_ee, rej.ied, rej.sp_vat_marza, ")
               + sprzDaty;
    if (litera == u"Z")
        return QStringLiteral("rej.wart_br, rej.netto_a, rej.vat_a, rej.sv_a, rej.netto_b, rej.vat_b, rej.sv_b, "
                              "rej.netto_c, rej.vat_c, rej.sv_c, rej.netto_V0, rej.vat_V0, rej.netto_VnoV, rej.mk, "
                              "rej.vat_rr, rej.wew, rej.j_mpp, rej.imp, rej.zak_vat_marza, ")
               + zakupDaty;
    if (litera == u"K" || litera == u"I")
        return QStringLiteral("rej.wart_br, rej.netto_koszt, rej.vat_koszt, rej.odl_vat, ") + odlicz
               + QStringLiteral("rej.vat_proc_odl, rej.mk, rej.vat_rr, rej.wew, rej.j_mpp, rej.imp, ") + zakupDaty;
    if (litera == u"T") {
        // Each amount is wrapped in COALESCE because one NULL would make the whole SQL sum NULL.
        // The outer parentheses let the text be reused below in additions and subtractions.
        const QString sn = QStringLiteral("(COALESCE(rej.netto_a,0)+COALESCE(rej.netto_b,0)+COALESCE(rej.netto_c,0)"
                                          "+COALESCE(rej.netto_d,0)+COALESCE(rej.netto_e,0))");
        const QString sv = QStringLiteral("(COALESCE(rej.vat_a,0)+COALESCE(rej.vat_b,0)+COALESCE(rej.vat_c,0)"
                                          "+COALESCE(rej.vat_d,0)+COALESCE(rej.vat_e,0))");
        // T keeps its amounts in the same columns a to e as other registers, and the aliases name
        // them by kind of transaction: netto_a as net_ue, netto_c as net_iu, netto_e as net_rc.
        // The summary and the preset filters look for these aliases. The doodl columns are the
        // full sums less netto_n0 and vat_V0, so 1000 net with 300 in netto_n0 shows 700.
        return sn + QStringLiteral("+") + sv + QStringLiteral(" AS wart_br, ") + sn + QStringLiteral(" AS snetto, ")
               + sv + QStringLiteral(" AS svat, rej.netto_a AS net_ue, rej.vat_a AS vat_ue, ") + takNie("tr3str")
               + QStringLiteral("rej.netto_b AS net_it, rej.vat_b AS vat_it, rej.netto_c AS net_iu, "
                                "rej.vat_c AS vat_iu, ")
               + takNie("art28b")
               + QStringLiteral("rej.netto_d AS net_tp, rej.vat_d AS vat_tp, rej.netto_e AS net_rc, "
                                "rej.vat_e AS vat_rc, CASE WHEN COALESCE(rej.netto_e,0)+COALESCE(rej.vat_e,0)<>0 "
                                "THEN CASE WHEN rej.art17ust1='8' THEN 'pkt.8' ELSE 'pkt.7' END ELSE '     ' END "
                                "AS art17ust1, COALESCE(rej.netto_n0,0) AS netto_nodl, ")
               + sn + QStringLiteral("-COALESCE(rej.netto_n0,0) AS netto_doodl, rej.vat_V0 AS vat_nodl, ") + sv
               + QStringLiteral("-COALESCE(rej.vat_V0,0) AS vat_doodl, ") + takNie("st")
               + QStringLiteral("rej.odl_vat, ") + odlicz
               + QStringLiteral("rej.mk, rej.vat_rr, rej.wew, rej.j_mpp, rej.imp, ") + sprzDaty + zakupDaty;
    }
    // One stored amount, vat_koszt, is spread over three columns by the letters in rd: S puts it
    // in vat_s, Z in vat_z, both letters in both columns, and neither in vat_i.
    if (litera == u"P")
        return QStringLiteral("CASE WHEN rej.rd LIKE '%S%' THEN rej.vat_koszt ELSE 0 END AS vat_s, "
                              "CASE WHEN rej.rd LIKE '%Z%' THEN rej.vat_koszt ELSE 0 END AS vat_z, "
                              "CASE WHEN rej.rd LIKE '%S%' OR rej.rd LIKE '%Z%' THEN 0 ELSE rej.vat_koszt END AS "
                              "vat_i, rej.opis_p, rej.rd, ");
    return {};
}

QString rubrykiNum(const QString &litera)
{
    // Every name has a # on both sides, so a search for "#vat_a#" can match a whole name and not a
    // part of a longer one.
    if (litera == u"S")
        return QStringLiteral("#netto_a#vat_a#netto_b#vat_b#netto_c#vat_c#netto_V0#netto_Vzw#netto_Vexp#netto_VwUE#"
                              "netto_Vpjn#netto_Vptk#netto_VnoV#");
    if (litera == u"Z")
        return QStringLiteral("#netto_a#vat_a#netto_b#vat_b#netto_c#vat_c#netto_V0#vat_V0#netto_VnoV#");
    if (litera == u"K" || litera == u"I")
        return QStringLiteral("#netto_koszt#vat_koszt#");
    if (litera == u"T")
        return QStringLiteral("#net_ue#vat_ue#net_it#vat_it#net_iu#vat_iu#net_tp#vat_tp#net_rc#vat_rc#vat_nodl#");
    if (litera == u"P")
        return QStringLiteral("#vat_koszt#");
    return {};
}

ZapytanieRejestru buduj_sql_rejestru(const ZakresRejestru &z)
{
    const QString &l = z.litera;
    QString pozwkp;
    // The subquery fetches the number of the linked book entry: from kpr when zas_og is set, from
    // rycz for sales otherwise. Combinations outside these two branches get no such column, so
    // readers of the dataset cannot count on it.
    if (z.zas_og && (l == u"S" || l == u"Z" || l == u"K" || l == u"T"))
        pozwkp = QStringLiteral("(SELECT FIRST 1 nr_kpr||' / '||lp_kpr FROM kpr WHERE id=rej.id_wkpr AND NOT "
                                "skasowany='T') AS w_kpr, ");
    else if (!z.zas_og && l == u"S")
        pozwkp = QStringLiteral("(SELECT FIRST 1 nr_rycz||' / '||lp_rycz FROM rycz WHERE id=rej.id_wrycz AND NOT "
                                "skasowany='T') AS w_rycz, ");
    // The second date is returned as NULL when it equals the first, so it shows up just where it
    // differs.
    QString s = QStringLiteral("SELECT rej.lp_rej, rej.data_rej, CASE WHEN rej.data_rej_2 IS NULL OR "
                               "rej.data_rej_2=rej.data_rej THEN NULL ELSE rej.data_rej_2 END AS data_rej_2, "
                               "rej.dowod, ")
                + rubryki(l) + QStringLiteral("rej.firma, rej.adres, rej.nip AS nip, ") + pozwkp;
    // For P the remarks and payment columns are left out; anything that reads them has to allow
    // for their absence.
    if (l != u"P")
        s += QStringLiteral("rej.uwagi, ");
    s += QStringLiteral("rej.uwagi_vat, ");
    if (l != u"P")
        s += QStringLiteral("rej.termin, rej.data_zapl, ");
    s += QStringLiteral("rej.id, ");
    // Days past the due date of an unpaid document, shown from 151 on: 150 days still give NULL,
    // and so does a document with a payment date.
    if (z.war_rej == kPodstawowy && l != u"P")
        s += QStringLiteral("CASE WHEN rej.data_zapl IS NULL AND CURRENT_DATE-rej.termin>150 THEN "
                            "CURRENT_DATE-rej.termin ELSE NULL END AS d150, ");
    if (z.war_rej == kKorygujacy)
        s += QStringLiteral("rej.zd_zdnia, rej.zd_term, ");
    // The marks are computed on the rows read (oznacz_zdublowane): no
    // document number ever becomes part of the statement.
    s += QStringLiteral("CAST(' ' AS CHAR(1)) AS zd_nr, rej.typ_rej FROM rej WHERE rej.typ_rej=:x_typ AND NOT "
                        "rej.skasowany='T' AND rej.war_rej=:x_war");
    ZapytanieRejestru q;
    // Letter and variant are bound as parameters under the names used in the WHERE text above.
    q.parametry = db::Params{{"x_typ", l.toStdString()}, {"x_war", z.war_rej}};
    q.sql = s.toStdString();
    // Pending entries are listed whatever their date, in the order of their ids, and the statement
    // then has no period parameters.
    if (z.war_rej == kOczekujacy) {
        q.sql += " ORDER BY rej.id";
    } else {
        // The parentheses hold the OR that T adds to the condition. Without them AND would bind
        // tighter, and rows of other registers or deleted ones could come in through the second
        // date.
        q.sql += " AND (" + warunekOkresu(l) + ") ORDER BY rej.data_rej, rej.id";
        // The three period values are added in this branch because the other statement has no
        // places for them.
        q.parametry.add("x_rok", z.rok);
        q.parametry.add("x_mm1", z.mm1);
        q.parametry.add("x_mm2", z.mm2);
    }
    return q;
}

aos filtryPredefiniowane(const QString &litera, TDate d1, TDate d2)
{
    // Dates enter the filter text as quoted dd.MM.yyyy literals, for instance '01.03.2024'.
    auto lit = [](TDate d) { return u'\'' + dataPl(d) + u'\''; };
    // Each pair holds the filter expression and then its caption. The expressions use the aliases
    // made by rubryki, and art100 is compared with a T pattern because the query returns "Tak"
    // rather than the stored 'T'.
    if (litera == u"S")
        return {{QStringLiteral("netto_VwUE<>0 or (netto_Vptk<>0 and art100='T*')"),
                 QStringLiteral("Trans. wewnątrzwsp. (Wewnątrzwsp., Poza ter.kr. dla art.100)")}};
    if (litera == u"T")
        return {{QStringLiteral("net_ue<>0 or net_iu<>0 or net_tp<>0"), QStringLiteral("Trans. wewnątrzwsp.")},
                {QStringLiteral("net_ue<>0"), QStringLiteral("WNT")},
                {QStringLiteral("net_rc<>0"), QStringLiteral("Pozycje dot. VAT-27")},
                {QStringLiteral("data_rej>=") + lit(d1) + QStringLiteral(" and data_rej<=") + lit(d2),
                 QStringLiteral("Data we wskazanym okresie")},
                {QStringLiteral("data_rej_2<=") + lit(TDate::fromYmd(1899, 12, 31)) + QStringLiteral(" or (data_rej_2>=")
                     + lit(d1) + QStringLiteral(" and data_rej_2<=") + lit(d2) + u')',
                 QStringLiteral("Data należ. we wskazanym okresie")}};
    return {};
}

int oznacz_zdublowane(std::vector<std::vector<db::Value>> &wiersze, size_t kolumnaDowod, size_t kolumnaZdNr)
{
    // Two passes are needed, since the first row of a repeated number cannot be known as repeated
    // until the later ones are seen. Numbers "12/A", "12/A " and "13" mark the first two rows and
    // return 2. Rows with a blank number count as equal to each other.
    std::unordered_map<std::string, int> ile;
    ile.reserve(wiersze.size());
    for (const auto &w : wiersze)
        ++ile[w[kolumnaDowod].toTrimmed()];
    int oznaczone = 0;
    for (auto &w : wiersze) {
        const bool dubel = ile[w[kolumnaDowod].toTrimmed()] > 1;
        // Replaces the blank that the query put in zd_nr as a placeholder. The reset to a blank
        // matters too, as it clears a mark left from an earlier call on the same rows.
        w[kolumnaZdNr] = db::Value(std::string(dubel ? "*" : " "));
        oznaczone += dubel;
    }
    return oznaczone;
}

refekt wczytaj_rejestr(ClientDataSet &cds, db::Connection &f, const ZakresRejestru &z, bool zdublowane)
{
    refekt r;
    try {
        // The old rows go first, so a failed read leaves the dataset closed rather than showing
        // another period's data.
        cds.close();
        const ZapytanieRejestru q = buduj_sql_rejestru(z);
        db::Statement st(f, q.sql);
        st.bind(q.parametry);
        st.execute();
        std::vector<dane::TFieldDef> pola = definicje(st.columns());
        std::vector<std::vector<db::Value>> wiersze;
        while (st.fetch())
            wiersze.push_back(st.row());
        // Both positions are looked up before the load below, which moves the definitions and the
        // rows out of these variables.
        const auto dowod = kolumna(pola, "DOWOD");
        const auto zd = kolumna(pola, "ZD_NR");
        // Marking is skipped when it was not asked for or when one of the two columns is absent;
        // zd_nr then keeps its blank.
        if (zdublowane && dowod && zd)
            oznacz_zdublowane(wiersze, *dowod, *zd);
        cds.load(std::move(pola), std::move(wiersze));
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const std::exception &e) {
        cds.close();
        r.text = tekstBledu(e);
    }
    return r;
}

Money sprzedazBruttoRoku(db::Connection &f, int rok)
{
    // Sums the whole calendar year of sales for variant 0, without deleted rows and regardless of
    // the period on screen.
    return f.queryValue("SELECT SUM(wart_br) AS sprz FROM rej WHERE rej.typ_rej='S' AND NOT rej.skasowany='T' "
                        "AND rej.war_rej=0 AND EXTRACT(YEAR FROM data_rej)=:x_rok",
                        db::Params{{"x_rok", rok}})
        .toMoney();
}

WygladKwoty wygladSprzedazyRoku(Money suma)
{
    WygladKwoty w;
    w.tekst = Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), suma);
    // The comparison is strict: a sum equal to the limit keeps the default look, and the first
    // amount above it turns red and bold.
    if (suma > Money::fromUnits(5000000)) {
        w.kolor = clRed;
        w.pogrubiona = true;
    }
    return w;
}

RejestryDodatkowe sprawdz_rej_dodatkowe(db::Connection &f, const QString &litera, int rok)
{
    RejestryDodatkowe r;
    const std::string typ = litera.toStdString();
    // Asks for one id as proof that an entry exists; a NULL answer means there is none. No year is
    // checked here, as pending entries are shown without a period.
    r.oczekujace = !f.queryValue("SELECT FIRST 1 id FROM rej WHERE rej.typ_rej=:x_typ AND rej.war_rej=4 AND NOT "
                                 "rej.skasowany='T'",
                                 db::Params{{"x_typ", typ}})
                        .isNull();
    // Corrections count from the previous year on, so for rok 2024 the search starts with 2023 and
    // has no upper end.
    const db::QueryResult k = f.query("SELECT MIN(data_rej) AS od, MAX(data_rej) AS do_ FROM rej WHERE "
                                      "rej.typ_rej=:x_typ AND rej.war_rej=2 AND NOT rej.skasowany='T' AND "
                                      "EXTRACT(YEAR FROM rej.data_rej)>=:x_rok",
                                      db::Params{{"x_typ", typ}, {"x_rok", rok - 1}});
    // MIN and MAX without grouping return one row even when nothing matches, so the NULL test is
    // what tells that there are no corrections. Both dates are set or both are NULL.
    if (!k.empty() && !k.rows[0][0].isNull()) {
        r.korekty = true;
        r.hintKorekt = QStringLiteral("W okresie od ") + dataPl(zDb(k.rows[0][0].toDate())) + QStringLiteral(" do ")
                       + dataPl(zDb(k.rows[0][1].toDate()));
    }
    return r;
}

refekt usun_pozycje(db::Connection &f, int id, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(f);
        // Type, variant and date are read before the row is marked, because the renumbering below
        // needs them to know which register and month to work on.
        const db::QueryResult w = t.query("SELECT typ_rej, war_rej, data_rej FROM rej WHERE id=:x_id",
                                          db::Params{{"x_id", id}});
        // Throwing inside the try leaves the transaction uncommitted and turns the message into
        // the text of the result.
        if (w.empty())
            throw std::runtime_error("Brak zapisu (Id=" + std::to_string(id) + ")");
        t.execute("UPDATE rej SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                  db::Params{{"x_kto", login.trimmed().left(5).toStdString()}, {"x_id", id}});
        // Numbers are reassigned in the same transaction as the deletion. If that fails, the
        // exception below undoes the deletion too, so the register does not keep a gap.
        const refekt n = Tdm::numeruj_vat(t, tekst(w.rows[0][0]), w.rows[0][1].toInt(), zDb(w.rows[0][2].toDate()));
        if (!n.ok)
            throw std::runtime_error(n.text.toStdString());
        t.commit();
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    return r;
}

OstatniaZmiana ostatnia_zmiana(db::Connection &f, const ZakresRejestru &z)
{
    // Deleted rows are not filtered out, because a deletion may itself be the latest change. The
    // fields are read further down by position, so their order here matters.
    std::string sql = "SELECT FIRST 1 rej.id, rej.lp_rej, rej.data_rej, rej.kto, rej.kiedy, rej.skasowany FROM rej "
                      "WHERE rej.typ_rej=:x_typ AND rej.war_rej=:x_war";
    db::Params p{{"x_typ", z.litera.toStdString()}, {"x_war", z.war_rej}};
    // The period condition follows the rule of buduj_sql_rejestru: parentheses around it, and no
    // period for pending entries.
    if (z.war_rej != kOczekujacy) {
        sql += " AND (" + warunekOkresu(z.litera) + ")";
        p.add("x_rok", z.rok);
        p.add("x_mm1", z.mm1);
        p.add("x_mm2", z.mm2);
    }
    // Rows without a change time go last so that they cannot pass for the newest; among equal
    // times the higher id wins.
    sql += " ORDER BY rej.kiedy DESC NULLS LAST, rej.id DESC";
    const db::QueryResult w = f.query(sql, p);
    OstatniaZmiana o;
    if (w.empty())
        return o;
    const auto &r = w.rows[0];
    o.linia1 = QStringLiteral("Ostatnia zmiana danych w rejestrze: ");
    // A deleted row is named by its id, any other by its number in the register and its date.
    if (tekst(r[5]) == u"T")
        o.linia1 += QStringLiteral("Usunięcie zapisu (Id=") + QString::number(r[0].toInt64()) + u')';
    else
        o.linia1 += QStringLiteral("Nowy wpis/Modyfikacja Lp.=") + QString::number(r[1].toInt64())
                    + QStringLiteral(" z datą ") + dataPl(zDb(r[2].toDate()));
    const db::Timestamp k = r[4].toTimestamp();
    // The time is padded to two digits, so 9:05:03 prints as 09:05:03.
    o.linia2 = QStringLiteral("Wykonana przez ") + tekst(r[3]) + QStringLiteral(", w dniu ")
               + dataPl(zDb(k.date)) + u' '
               + QStringLiteral("%1:%2:%3")
                     .arg(k.time.hour, 2, 10, QLatin1Char('0'))
                     .arg(k.time.minute, 2, 10, QLatin1Char('0'))
                     .arg(k.time.second, 2, 10, QLatin1Char('0'));
    return o;
}

// ---- export and import ----

QString nazwaPlikuEksportu(const QString &litera, int war_rej, int idFirmy, TDate dzis)
{
    // For litera S, war_rej 0 and firm 7 the name starts with "Exp_Rejestr_S_0_F7_", followed by
    // the date.
    return QStringLiteral("Exp_Rejestr_") + litera + u'_' + QString::number(war_rej) + QStringLiteral("_F")
           + QString::number(idFirmy) + u'_' + Tdm::mydatetostr(dzis) + QStringLiteral(".xml");
}

std::pair<QString, QString> odmowaEksportu(const ClientDataSet &cds)
{
    // The two texts are the lines of a message; an empty first text means the export may go ahead.
    // A count equal to kMaksEksportu still passes.
    if (cds.active() && cds.recordCount() > kMaksEksportu)
        return {QStringLiteral("Tabela zawiera ponad 1000 pozycji"), QStringLiteral("Nie mozna kontynuować")};
    if (!cds.active() || cds.recordCount() == 0)
        return {QStringLiteral("Tabela pusta"), QStringLiteral("Nie mozna kontynuować")};
    return {};
}

QString eksportuj_rejestr(ClientDataSet &cds, db::Connection &f, const QString &plik)
{
    try {
        // The limits are checked here again, so the export holds to them even if the caller did
        // not ask first. The cap also bounds the parameter list built below.
        if (!odmowaEksportu(cds).first.isEmpty())
            return odmowaEksportu(cds).first;
        std::vector<int64_t> ids;
        {
            // The inner block limits the freeze to the reading of ids. The guard thaws the dataset
            // at its end, also when reading throws, so the database work runs with the dataset
            // released.
            grids::cds_stan st = grids::freeze_on(cds);
            const auto odmroz = qScopeGuard([&] { grids::freeze_off(st, true); });
            dane::TField &pole = cds.fieldByName("ID");
            for (cds.first(); !cds.eof(); cds.next())
                ids.push_back(pole.asLargeInt());
        }
        // The ids go in as bound parameters; the rows keep the browser's order.
        std::string sql = "SELECT * FROM rej WHERE NOT TRIM(skasowany)='T' AND id IN (-100";
        db::Params p;
        // Each id adds one placeholder: two rows give IN (-100, :x_0, :x_1). The leading -100 lets
        // every item start with a comma.
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string n = "x_" + std::to_string(i);
            sql += ", :" + n;
            p.add(n, ids[i]);
        }
        sql += ")";
        db::Statement st(f, sql);
        st.bind(p);
        st.execute();
        std::vector<dane::TFieldDef> pola = definicje(st.columns());
        const size_t kid = *kolumna(pola, "ID");
        // The statement has no ORDER BY, so the rows are kept by id and put back in the browser's
        // order afterwards.
        std::unordered_map<int64_t, std::vector<db::Value>> wg_id;
        while (st.fetch()) {
            auto w = st.row();
            // The id is read before the row is moved into the map; afterwards the row must not be
            // used.
            const int64_t id = w[kid].toInt64();
            wg_id.emplace(id, std::move(w));
        }
        std::vector<std::vector<db::Value>> wiersze;
        // An id without a row, for example one deleted since the list was loaded, is left out of
        // the file without an error.
        for (int64_t id : ids)
            if (auto it = wg_id.find(id); it != wg_id.end())
                wiersze.push_back(std::move(it->second));
        ClientDataSet wynik;
        wynik.load(std::move(pola), std::move(wiersze));
        // The package writer's own text is returned as the result; the catch below answers with
        // the error's text instead.
        return grids::zapiszPakietXml(wynik, plik);
    } catch (const std::exception &e) {
        return tekstBledu(e);
    }
}

QString sprawdzPlikImportu(const ClientDataSet &plik, const QString &litera)
{
    const auto typ = kolumna(plik.fieldDefs(), "TYP_REJ");
    // The returned text is the end of a sentence: importuj_rejestr puts "Plik nie zawiera danych "
    // before it. An empty text means the file is accepted.
    if (!typ)
        return QStringLiteral("dotyczących rejestrów VAT.");
    // The check needs the filter off to see rows that it hides, hence the cast. The setting is put
    // back below, so the caller finds the dataset filtered as before.
    ClientDataSet &ds = const_cast<ClientDataSet &>(plik);
    const bool filtr = ds.filtered();
    ds.setFiltered(false);
    bool jest = false;
    // One row of the wanted register is enough and ends the loop; rows of other registers are
    // allowed and get skipped during the import.
    for (int i = 0; i < ds.recordCount() && !jest; ++i)
        jest = tekst(ds.row(i)[*typ]).compare(litera, Qt::CaseInsensitive) == 0;
    ds.setFiltered(filtr);
    return jest ? QString() : QStringLiteral("dotyczących wybranego rejestru.");
}

WynikImportu importuj_rejestr(ClientDataSet &plik, db::Connection &f, const ZakresRejestru &z, const QString &login,
                              TDateTime teraz)
{
    WynikImportu w;
    // Refused before anything is written: a file without rows of this register.
    if (const QString odm = sprawdzPlikImportu(plik, z.litera); !odm.isEmpty()) {
        w.blad = QStringLiteral("Plik nie zawiera danych ") + odm;
        return w;
    }
    try {
        db::Transaction t(f);
        // The table's real columns decide what is imported: file columns that rej lacks are
        // counted in pominieteRubryki and otherwise ignored.
        std::set<QString> kolumnyTabeli;
        for (const auto &r : t.query("SELECT TRIM(rdb$field_name) FROM rdb$relation_fields WHERE "
                                     "rdb$relation_name='REJ'")
                                 .rows)
            kolumnyTabeli.insert(tekst(r[0]).toUpper());
        const auto &pola = plik.fieldDefs();
        std::vector<size_t> uzyte;
        for (size_t i = 0; i < pola.size(); ++i) {
            const QString n = QString::fromStdString(pola[i].name).trimmed().toUpper();
            if (kolumnyTabeli.count(n))
                uzyte.push_back(i);
            else
                ++w.pominieteRubryki;
        }
        // Names come from the table's own columns: plain identifiers.
        std::string sql = "INSERT INTO rej (";
        std::string wartosci;
        // Placeholders are numbered by position in uzyte, not in the file: file columns 0, 2 and 5
        // become :p0, :p1 and :p2. The binding loop below has to count the same way.
        for (size_t k = 0; k < uzyte.size(); ++k) {
            sql += (k ? ", " : "") + QString::fromStdString(pola[uzyte[k]].name).trimmed().toUpper().toStdString();
            wartosci += (k ? ", :p" : ":p") + std::to_string(k);
        }
        sql += ") VALUES (" + wartosci + ")";
        auto idx = [&](std::string_view n) { return kolumna(pola, n); };
        const auto kData = idx("DATA_REJ"), kTyp = idx("TYP_REJ"), kWar = idx("WAR_REJ"), kSkas = idx("SKASOWANY"),
                   kDowod = idx("DOWOD");
        // Without the date neither the period check nor the renumbering can work, so the import
        // stops before any row is inserted.
        if (!kData)
            throw std::runtime_error("Brak rubryki DATA_REJ");
        const TDate d1 = TDate::fromYmd(z.rok, z.mm1, 1);
        // The end is the real last day of month mm2: for February 2024 that is the 29th.
        const TDate d2 = TDate::fromYmd(z.rok, z.mm2, QDate(z.rok, z.mm2, 1).daysInMonth());
        // Imported rows carry the login with a ^ behind it, cut to five characters: "ola" becomes
        // "ola^".
        const QString kto = (login.trimmed() + u'^').left(5);
        const QDateTime qt = QDateTime(teraz.date.toQDate(), QTime::fromMSecsSinceStartOfDay(teraz.msecs));
        // The last field takes milliseconds times ten, so 250 ms becomes 2500. All rows of one
        // import share this moment.
        const db::Timestamp kiedy{doDb(teraz.date), db::Time{qt.time().hour(), qt.time().minute(), qt.time().second(),
                                                             (qt.time().msec() * 10)}};
        std::vector<TDate> miesiace;
        db::Statement st(t, sql);
        // Rows hidden by a filter are imported too, so it is switched off for the loop and
        // restored after it. Controls are off so that displays do not follow every step.
        const bool filtr = plik.filtered();
        plik.setFiltered(false);
        plik.disableControls();
        int kolejny = 0;
        for (plik.first(); !plik.eof(); plik.next()) {
            const auto &r = plik.row(plik.position());
            // Rows of another register, of another variant or marked deleted are passed over
            // without being reported; rows outside the period are listed for the user further
            // down.
            if (kTyp && tekst(r[*kTyp]).compare(z.litera, Qt::CaseInsensitive) != 0)
                continue;
            if (kWar && r[*kWar].toInt() != z.war_rej)
                continue;
            if (kSkas && tekst(r[*kSkas]) == u"T")
                continue;
            // The file may hold the date as a plain date or with a time; both are reduced to the
            // day before the comparison.
            const TDate data = zDb(r[*kData].holds<db::Timestamp>() ? r[*kData].toTimestamp().date : r[*kData].toDate());
            // Both ends of the period are included. A row that fails is named by its document
            // number, or "(bez numeru)", followed by its date or " bez daty".
            if (data.isEmpty() || data < d1 || data > d2) {
                const QString dowod = kDowod ? tekst(r[*kDowod]).trimmed() : QString();
                w.pozaOkresem << (dowod.isEmpty() ? QStringLiteral("(bez numeru)") : dowod)
                                     + (data.isEmpty() ? QStringLiteral(" bez daty")
                                                       : QStringLiteral(" z ") + Tdm::mydatetostr(data));
                continue;
            }
            const QDate q = data.toQDate();
            // Months are collected as their first day, each one once, to be renumbered after the
            // loop; dates of 5 and 20 March give one entry. The period lies in one year, so the
            // list holds at most twelve and a linear search will do.
            const TDate mc = TDate::fromYmd(q.year(), q.month(), 1);
            if (std::find(miesiace.begin(), miesiace.end(), mc) == miesiace.end())
                miesiace.push_back(mc);
            // Counts the rows taken over and also supplies their temporary distinct ids: -1, -2,
            // -3 and so on. The ids from the file are not used, as they could clash with rows
            // already in the table.
            ++kolejny;
            for (size_t k = 0; k < uzyte.size(); ++k) {
                const QString n = QString::fromStdString(pola[uzyte[k]].name).trimmed().toUpper();
                db::Value v = r[uzyte[k]];
                // These columns do not keep the file's values. Id, operator and time describe this
                // import, and the links to kpr and rycz are emptied because the file's ids may
                // mean other entries here.
                if (n == u"ID")
                    v = db::Value(-kolejny);
                else if (n == u"KTO")
                    v = db::Value(kto.toStdString());
                else if (n == u"KIEDY")
                    v = db::Value(kiedy);
                else if (n == u"ID_WKPR" || n == u"ID_WRYCZ" || n == u"LP_MIGR")
                    v = db::Value(db::Null{});
                st.bind("p" + std::to_string(k), v);
            }
            st.execute(t);
        }
        // Controls and filter are restored before the renumbering, which no longer touches the
        // file.
        plik.enableControls();
        plik.setFiltered(filtr);
        // Renumbering waits until all rows are in, so each month is numbered once with its new
        // entries. One failure throws, and then none of the imported rows stays.
        for (TDate mc : miesiace) {
            const refekt n = Tdm::numeruj_vat(t, z.litera, z.war_rej, mc);
            if (!n.ok)
                throw std::runtime_error(n.text.toStdString());
        }
        t.commit();
        w.ok = true;
        w.zaksiegowano = kolejny;
    } catch (const std::exception &e) {
        // An error may come before the controls were switched off or after they were switched on
        // again, hence the test.
        if (plik.controlsDisabled())
            plik.enableControls();
        w.ok = false;
        // Nothing was stored, so the count and the list of skipped documents collected so far are
        // cleared.
        w.zaksiegowano = 0;
        w.pozaOkresem.clear();
        w.blad = tekstBledu(e);
    }
    return w;
}

// ---- summary ----

const WierszPodsumowania *Podsumowanie::wiersz(const QString &opis) const
{
    // The pointer leads into the vector and is good until wiersze changes. A caption not found
    // gives a null pointer.
    for (const auto &w : wiersze)
        if (w.opis == opis)
            return &w;
    return nullptr;
}

Podsumowanie podsumuj_rejestr(ClientDataSet &cds, const QString &litera, int rok)
{
    Podsumowanie p;
    std::vector<std::pair<const char *, std::pair<Money, Money>>> s;
    // Rows are made visible by default; T may hide one of them below.
    auto dodaj = [&](const QString &opis, Money n, Money v) { p.wiersze.push_back({opis, n, v, true}); };
    // The loops below move the dataset's cursor, so it stays frozen until the function returns, on
    // whichever path.
    grids::cds_stan st = grids::freeze_on(cds);
    const auto odmroz = qScopeGuard([&] { grids::freeze_off(st, true); });
    // A column the dataset lacks counts as zero, so one set of sums works for datasets with fewer
    // columns.
    auto m = [&](const char *pole) -> Money {
        dane::TField *f = cds.findField(pole);
        return f ? f->asCurrency() : Money();
    };
    // Works on the "Tak" that takNie puts in the query as well as on a bare 'T'.
    auto t = [&](const char *pole) -> bool {
        dane::TField *f = cds.findField(pole);
        return f && f->asString().startsWith(u'T');
    };
    if (litera == u"S") {
        Money zw, ptk, a100, v0, a129, nc, vc, nb, vb, na, va, ue, exp, pjn, nov, marza, fpn, fpv;
        for (cds.first(); !cds.eof(); cds.next()) {
            dane::TField *fp = cds.findField("FP");
            // Rows with FP set go into their own pair of sums and skip all others. A row with 100
            // net and 23 VAT raises "Sprzedaż FP" by those amounts and leaves "RAZEM" as it was.
            if (fp && fp->asInteger() > 0) {
                fpn += m("NETTO_V0") + m("NETTO_C") + m("NETTO_B") + m("NETTO_A") + m("NETTO_VWUE")
                       + m("NETTO_VEXP") + m("NETTO_VZW") + m("NETTO_VPTK") + m("NETTO_VNOV") + m("NETTO_VPJN")
                       + m("SP_VAT_MARZA");
                fpv += m("VAT_C") + m("VAT_B") + m("VAT_A");
                continue;
            }
            zw += m("NETTO_VZW");
            ptk += m("NETTO_VPTK");
            // This sum is a part of ptk shown separately, as a129 is of v0; the amount has been
            // added to the main sum already.
            if (t("ART100"))
                a100 += m("NETTO_VPTK");
            v0 += m("NETTO_V0");
            if (t("ART129"))
                a129 += m("NETTO_V0");
            nc += m("NETTO_C");
            vc += m("VAT_C");
            nb += m("NETTO_B");
            vb += m("VAT_B");
            na += m("NETTO_A");
            va += m("VAT_A");
            ue += m("NETTO_VWUE");
            exp += m("NETTO_VEXP");
            pjn += m("NETTO_VPJN");
            nov += m("NETTO_VNOV");
            marza += m("SP_VAT_MARZA");
        }
        dodaj(QStringLiteral("Zwolniona"), zw, {});
        dodaj(QStringLiteral("Poza terytorium kraju"), ptk, {});
        dodaj(QStringLiteral("w tym art. 100"), a100, {});
        dodaj(QStringLiteral("Opodatkowana 0%"), v0, {});
        dodaj(QStringLiteral("w tym art. 129"), a129, {});
        dodaj(QStringLiteral("Opodatkowana 5%"), nc, vc);
        dodaj(QStringLiteral("Opodatkowana 8%"), nb, vb);
        dodaj(QStringLiteral("Opodatkowana 23%"), na, va);
        dodaj(QStringLiteral("Wewnątrzwspólnotowa"), ue, {});
        dodaj(QStringLiteral("Export"), exp, {});
        dodaj(QStringLiteral("Podatnikiem jest nabywca"), pjn, {});
        dodaj(QStringLiteral("Nie podlega VAT"), nov, {});
        dodaj(QStringLiteral("SPRZEDAŻ VAT Marża"), marza, {});
        // The "w tym" sums a100 and a129 are left out because ptk and v0 contain them. Adding them
        // would count those sales twice.
        const Money opod = v0 + nc + nb + na + ue + exp, vat = vc + vb + va, niepodl = zw + ptk + pjn + nov + marza;
        dodaj(QStringLiteral("RAZEM obrót opodatkowany"), opod, vat);
        dodaj(QStringLiteral("RAZEM obrót niepodl. opodatk."), niepodl, {});
        dodaj(QStringLiteral("RAZEM"), opod + niepodl, vat);
        dodaj(QStringLiteral("Sprzedaż FP"), fpn, fpv);
    } else if (litera == u"Z") {
        Money na, va, nb, vb, nc, vc, n0, v0, nov, marza;
        for (cds.first(); !cds.eof(); cds.next()) {
            na += m("NETTO_A"), va += m("VAT_A"), nb += m("NETTO_B"), vb += m("VAT_B");
            nc += m("NETTO_C"), vc += m("VAT_C"), n0 += m("NETTO_V0"), v0 += m("VAT_V0");
            nov += m("NETTO_VNOV"), marza += m("ZAK_VAT_MARZA");
        }
        dodaj(QStringLiteral("wg stawki sprzedaży 23%"), na, va);
        dodaj(QStringLiteral("wg stawki sprzedaży  8%"), nb, vb);
        dodaj(QStringLiteral("wg stawki sprzedaży  5%"), nc, vc);
        dodaj(QStringLiteral("wg stawki sprzedaży  0%"), n0, v0);
        dodaj(QStringLiteral("związany ze sprzedażą nieopodatk."), nov, {});
        dodaj(QStringLiteral("VAT Marża"), marza, {});
        // Rows without a VAT amount of their own, nov and marza, enter the net total alone.
        dodaj(QStringLiteral("RAZEM"), na + nb + nc + n0 + nov + marza, va + vb + vc + v0);
    } else if (litera == u"K" || litera == u"I") {
        // The index is the odl_vat value 1 to 3, and slot 0 stays unused.
        Money n[4], v[4];
        for (cds.first(); !cds.eof(); cds.next()) {
            dane::TField *o = cds.findField("ODL_VAT");
            const int ov = o ? o->asInteger() : 0;
            // A row whose odl_vat is outside 1..3 enters no sum, not even "RAZEM".
            if (ov >= 1 && ov <= 3)
                n[ov] += m("NETTO_KOSZT"), v[ov] += m("VAT_KOSZT");
        }
        // The printed order is the reverse of the codes: 3 is the exempt share, 2 the mixed one
        // and 1 the taxable one, as in the odlicz text of rubryki.
        dodaj(QStringLiteral("Zakupy dotyczące obrotu zwolnionego"), n[3], v[3]);
        dodaj(QStringLiteral("Zakupy dotyczące obrotu opodatkowanego"), n[2], v[2]);
        dodaj(QStringLiteral("Zakupy dotyczące wyłącznie"), n[1], v[1]);
        dodaj(QStringLiteral("RAZEM"), n[1] + n[2] + n[3], v[1] + v[2] + v[3]);
    } else if (litera == u"T") {
        Money nue, vue, nit, vit, niu1, viu1, niu2, viu2, ntp, vtp, nrc, vrc, nnodl, vnodl;
        for (cds.first(); !cds.eof(); cds.next()) {
            nue += m("NET_UE"), vue += m("VAT_UE"), nit += m("NET_IT"), vit += m("VAT_IT");
            // Import of services is split in two by the art28b mark; a dataset without that column
            // puts everything in the first row.
            if (t("ART28B"))
                niu2 += m("NET_IU"), viu2 += m("VAT_IU");
            else
                niu1 += m("NET_IU"), viu1 += m("VAT_IU");
            ntp += m("NET_TP"), vtp += m("VAT_TP"), nrc += m("NET_RC"), vrc += m("VAT_RC");
            nnodl += m("NETTO_NODL"), vnodl += m("VAT_NODL");
        }
        dodaj(QStringLiteral("Wewnątrzwsp. nabycie towarów"), nue, vue);
        dodaj(QStringLiteral("Import towarów"), nit, vit);
        dodaj(QStringLiteral("Import usług z wył. (...) art.28b"), niu1, viu1);
        dodaj(QStringLiteral("Import usług do kt. stosuje się art.28b"), niu2, viu2);
        dodaj(QStringLiteral("Dostawa, podatnikiem jest nabywca (pkt. 5)"), ntp, vtp);
        dodaj(QStringLiteral("Dostawa, podatnikiem jest nabywca (pkt. 7, 8)"), nrc, vrc);
        if (rok >= 2020) {
            const bool jest = nrc != Money() || vrc != Money();
            // back() is the "pkt. 7, 8" row added just above, so no other row may be added
            // between. From 2020 it is shown when it holds an amount, and retv then says "T";
            // before 2020 it stays visible even at zero.
            p.wiersze.back().widoczny = jest;
            if (jest)
                p.retv = QStringLiteral("T");
        }
        const Money rn = nue + nit + niu1 + niu2 + ntp + nrc, rv = vue + vit + viu1 + viu2 + vtp + vrc;
        dodaj(QStringLiteral("RAZEM"), rn, rv);
        dodaj(QStringLiteral("kwoty nie podlegające naliczeniu"), nnodl, vnodl);
        // The share left to deduct is the total less the non-deductible part: net 1000 with 300 in
        // nnodl leaves 700.
        dodaj(QStringLiteral("kwoty pozostające jako naliczone"), rn - nnodl, rv - vnodl);
    } else if (litera == u"P") {
        Money sp, sm, zp, zm, inny;
        for (cds.first(); !cds.eof(); cds.next()) {
            dane::TField *rd = cds.findField("RD");
            const QString r = rd ? rd->asString().trimmed() : QString();
            // A small s or z in rd sends the row's vat_s and vat_z amounts to the minus sums,
            // otherwise they go to the plus ones. The amount in vat_i is not split by sign.
            const bool minus = r.contains(u's') || r.contains(u'z');
            (minus ? sm : sp) += m("VAT_S");
            (minus ? zm : zp) += m("VAT_Z");
            inny += m("VAT_I");
        }
        dodaj(QStringLiteral("VAT należny (+)"), {}, sp);
        dodaj(QStringLiteral("VAT należny (-)"), {}, sm);
        dodaj(QStringLiteral("VAT naliczony (+)"), {}, zp);
        dodaj(QStringLiteral("VAT naliczony (-)"), {}, zm);
        dodaj(QStringLiteral("VAT inny"), {}, inny);
    }
    return p;
}

// ---- JPK markers ----

QStringList kolumnyZnacznikow(const QString &litera)
{
    // The list is the whole choice of columns an update of markers may touch for a register;
    // sqlZnacznikow builds its SET part from it in this order.
    if (litera == u"S")
        return {QStringLiteral("GTU_01"), QStringLiteral("GTU_02"), QStringLiteral("GTU_03"), QStringLiteral("GTU_04"),
                QStringLiteral("GTU_05"), QStringLiteral("GTU_06"), QStringLiteral("GTU_07"), QStringLiteral("GTU_08"),
                QStringLiteral("GTU_09"), QStringLiteral("GTU_10"), QStringLiteral("GTU_11"), QStringLiteral("GTU_12"),
                QStringLiteral("GTU_13"), QStringLiteral("SW"), QStringLiteral("EE"), QStringLiteral("TP"),
                QStringLiteral("TT_WNT"), QStringLiteral("TT_D"), QStringLiteral("MR_T"), QStringLiteral("MR_UZ"),
                QStringLiteral("I_42"), QStringLiteral("I_63"), QStringLiteral("B_SPV"), QStringLiteral("B_SPV_DOSTAWA"),
                QStringLiteral("B_MPV_PROWIZJA"), QStringLiteral("J_MPP"), QStringLiteral("RO"), QStringLiteral("WEW"),
                QStringLiteral("FP"), QStringLiteral("KOR"), QStringLiteral("WSTO_EE"), QStringLiteral("IED")};
    if (litera == u"Z" || litera == u"K" || litera == u"I" || litera == u"T")
        return {QStringLiteral("MK"), QStringLiteral("VAT_RR"), QStringLiteral("WEW"), QStringLiteral("J_MPP"),
                QStringLiteral("IMP")};
    return {};
}

QString kolumnaZnacznika(const QString &symbol)
{
    // "MPP" is the one symbol whose column has another name; the rest differ at most in case, as
    // "gtu_01" and GTU_01.
    return symbol.compare(u"MPP", Qt::CaseInsensitive) == 0 ? QStringLiteral("J_MPP") : symbol.toUpper();
}

std::string sqlZnacznikow(const QString &litera, const std::set<QString> &ustaw, const std::set<QString> &usun)
{
    // Symbols become column names first, so that "MPP" meets J_MPP when compared with the list
    // below.
    std::set<QString> u1, u0;
    for (const QString &s : ustaw)
        u1.insert(kolumnaZnacznika(s));
    for (const QString &s : usun)
        u0.insert(kolumnaZnacznika(s));
    QString sql = QStringLiteral("UPDATE rej SET");
    bool pierwszy = true;
    for (const QString &k : kolumnyZnacznikow(litera)) {
        // A column gets 1, 0 or its own value, so markers nobody mentioned stay as they are:
        // GTU_01=1,  GTU_02=0,  GTU_03=GTU_03. A symbol in both sets ends as 1, and one outside
        // the register's list has no effect.
        sql += (pierwszy ? QStringLiteral(" ") : QStringLiteral(",  ")) + k + u'='
               + (u1.count(k) ? QStringLiteral("1") : u0.count(k) ? QStringLiteral("0") : k);
        pierwszy = false;
    }
    return (sql + QStringLiteral(" WHERE id=:x_id")).toStdString();
}

refekt ustaw_znaczniki(ClientDataSet &cds, db::Connection &f, const QString &litera, const std::set<QString> &ustaw,
                       const std::set<QString> &usun)
{
    refekt r;
    const std::string sql = sqlZnacznikow(litera, ustaw, usun);
    // The ids are gathered once, before the attempts, so each attempt works on the same rows and
    // the dataset is released before the database work.
    std::vector<int64_t> ids;
    {
        grids::cds_stan st = grids::freeze_on(cds);
        if (dane::TField *id = cds.findField("ID"))
            for (cds.first(); !cds.eof(); cds.next())
                ids.push_back(id->asLargeInt());
        grids::freeze_off(st, true);
    }
    std::mt19937 los(std::random_device{}());
    // Up to four attempts, each with a new transaction over all rows, so a failed one leaves no
    // half of the markers set. After the fourth failure the result carries the last error's text.
    for (int proba = 0; proba < 4; ++proba) {
        try {
            db::Transaction t(f);
            // With no rows nothing is updated and the result is still OK.
            if (!ids.empty()) {
                db::Statement st(t, sql);
                for (int64_t id : ids)
                    st.bind("x_id", id).execute(t);
            }
            t.commit();
            r.ok = true;
            r.text = QStringLiteral("OK");
            return r;
        } catch (const std::exception &e) {
            r.text = tekstBledu(e);
            // Waits a random 1 to 10 ms, so two stations that collided are less likely to meet
            // again on the next attempt.
            QThread::msleep(1 + los() % 10);
        }
    }
    return r;
}

} // namespace vimo::registers

namespace vimo::registers {

bool wierszMaVat(const QString &litera, const QString &opis)
{
    // The captions repeat those in podsumuj_rejestr, and the rows named here are the ones given a
    // VAT sum there. The prefix covers 5%, 8% and 23%, while the 0% row is ruled out by name.
    if (litera == u"S")
        return (opis.startsWith(QStringLiteral("Opodatkowana ")) && opis != u"Opodatkowana 0%")
               || opis == u"RAZEM obrót opodatkowany" || opis == u"RAZEM" || opis == u"Sprzedaż FP";
    if (litera == u"Z")
        return opis != u"związany ze sprzedażą nieopodatk." && opis != u"VAT Marża";
    return true;
}

QString naglowekPodsumowania(const QString &litera)
{
    if (litera == u"S")
        return QStringLiteral("SPRZEDAŻ");
    if (litera == u"Z")
        return QStringLiteral("ZAKUP");
    if (litera == u"K")
        return QStringLiteral("KOSZTY");
    if (litera == u"I")
        return QStringLiteral("ZAKUPY INWESTYCYJNE");
    if (litera == u"T")
        return QStringLiteral("TRANSAKCJE");
    // P and unknown letters have no heading.
    return {};
}

QString drugaLiniaOpisu(const QString &opis)
{
    if (opis == u"Zakupy dotyczące obrotu zwolnionego")
        return QStringLiteral("i niepodlegającego opodatkowaniu");
    if (opis == u"Zakupy dotyczące obrotu opodatkowanego")
        return QStringLiteral("lub niepodlegającego opodatkowaniu");
    if (opis == u"Zakupy dotyczące wyłącznie")
        return QStringLiteral("obrotu opodatkowanego");
    return {};
}

QStringList liniePodsumowania(const QString &litera, const Podsumowanie &p, const aos &filtry)
{
    const QString wzor = QStringLiteral("# ### ### ##0.00");
    auto kw = [&](Money m) { return Tdm::myformatcurr(wzor, m); };
    // Cuts as well as pads, so the columns stay aligned: "RAZEM obrót niepodl. opodatk." at width
    // 20 becomes "RAZEM obrót niepodl.". The helper for amounts keeps the right-hand end instead.
    auto lewo = [](const QString &t, int n) { return t.left(n).leftJustified(n, u' '); };
    auto prawo = [](const QString &t, int n) { return t.right(n).rightJustified(n, u' '); };
    QStringList l;
    if (!filtry.empty()) {
        l << QStringLiteral("      Dane przefiltrowane");
        // Filters are numbered from 1 and shown by their caption, the second of the pair.
        for (size_t i = 0; i < filtry.size(); ++i)
            l << QStringLiteral("       - Filtr ") + QString::number(i + 1) + QStringLiteral(": ") + filtry[i].second;
        l << QString();
    }
    // One row: caption, NETTO and (when the row has one) VAT.
    auto rzad = [&](const QString &poczatek, int szer, const WierszPodsumowania &w, const QString &napis = {}) {
        // In a sales row 6 blanks, 20 for the caption, 19 for net and 16 for VAT make 61
        // characters.
        QString t = poczatek + lewo(napis.isEmpty() ? w.opis : napis, szer) + prawo(kw(w.netto), 19);
        // The test uses the row's own caption, not the text printed in its place, so an indented
        // "RAZEM" still gets its VAT.
        if (wierszMaVat(litera, w.opis))
            t += prawo(kw(w.vat), 16);
        return t;
    };
    // A row the summary lacks prints as zero under its caption.
    auto w = [&](const char *opis) {
        const WierszPodsumowania *x = p.wiersz(QString::fromUtf8(opis));
        return x ? *x : WierszPodsumowania{QString::fromUtf8(opis), {}, {}, true};
    };
    const QString s6(6, u' ');
    if (litera == u"S") {
        l << s6 + lewo(QStringLiteral("SPRZEDAŻ"), 20) + prawo(QStringLiteral("NETTO"), 19) + prawo(QStringLiteral("VAT"), 16)
          << QString();
        // These captions have to equal those of podsumuj_rejestr character by character; one that
        // differs finds no row and prints as zero.
        for (const char *o : {"Zwolniona", "Poza terytorium kraju", "w tym art. 100", "Opodatkowana 0%", "w tym art. 129",
                              "Opodatkowana 5%", "Opodatkowana 8%", "Opodatkowana 23%", "Wewnątrzwspólnotowa", "Export",
                              "Podatnikiem jest nabywca", "Nie podlega VAT", "SPRZEDAŻ VAT Marża"}) {
            const WierszPodsumowania x = w(o);
            // The caption moves three places to the right and the amount field shrinks from 19 to
            // 16, so the figure still ends under the other net amounts at column 45.
            if (x.opis.startsWith(QStringLiteral("w tym")))
                l << s6 + QStringLiteral("   ") + lewo(x.opis, 20) + prawo(kw(x.netto), 16);
            else
                l << rzad(s6, 20, x);
        }
        l << QString();
        for (const char *o : {"RAZEM obrót opodatkowany", "RAZEM obrót niepodl. opodatk.", "RAZEM"})
            l << rzad(s6, 20, w(o));
        l << QString() << rzad(s6, 20, w("Sprzedaż FP"));
    } else if (litera == u"Z") {
        l << s6 + QStringLiteral("ZAKUP") << QString();
        // The double blank before 8%, 5% and 0% is part of the caption and is needed to find the
        // row.
        for (const char *o : {"wg stawki sprzedaży 23%", "wg stawki sprzedaży  8%", "wg stawki sprzedaży  5%",
                              "wg stawki sprzedaży  0%", "związany ze sprzedażą nieopodatk.", "VAT Marża"})
            l << rzad(s6, 33, w(o));
        l << QString() << rzad(s6, 33, w("RAZEM"));
    } else if (litera == u"K" || litera == u"I") {
        const QString s2(2, u' ');
        l << s2 + naglowekPodsumowania(litera) << QString();
        for (const char *o : {"Zakupy dotyczące obrotu zwolnionego", "Zakupy dotyczące obrotu opodatkowanego",
                              "Zakupy dotyczące wyłącznie"})
            l << rzad(s2, 40, w(o)) << s2 + drugaLiniaOpisu(QString::fromUtf8(o)) << QString();
        l << rzad(s2, 40, w("RAZEM"));
    } else if (litera == u"T") {
        const QString s2(2, u' ');
        const QString s8(8, u' ');
        l << QChar(u'\x1b') + QStringLiteral("12") + s2 + QStringLiteral("TRANSAKCJE") << QString();
        for (const char *o : {"Wewnątrzwsp. nabycie towarów", "Import towarów", "Import usług z wył. (...) art.28b",
                              "Import usług do kt. stosuje się art.28b", "Dostawa, podatnikiem jest nabywca (pkt. 5)",
                              "Dostawa, podatnikiem jest nabywca (pkt. 7, 8)"}) {
            const WierszPodsumowania x = w(o);
            // Skips the row that podsumuj_rejestr hid for having no amounts.
            if (x.widoczny)
                l << rzad(s2, 46, x);
        }
        // The caption is replaced for printing by one indented by eight blanks, inside the same
        // width of 46.
        l << QString() << rzad(s2, 46, w("RAZEM"), s8 + QStringLiteral("RAZEM")) << QString();
        // These two rows print their VAT alone; 19 blanks fill the place of the net amount so that
        // VAT stays in its column.
        for (const char *o : {"kwoty nie podlegające naliczeniu", "kwoty pozostające jako naliczone"})
            l << s2 + lewo(s8 + QString::fromUtf8(o), 46) + QString(19, u' ') + prawo(kw(w(o).vat), 16);
    } else if (litera == u"P") {
        l << QString();
        // P carries VAT without net amounts, so a line is the caption and one figure.
        for (const char *o : {"VAT należny (+)", "VAT należny (-)", "VAT naliczony (+)", "VAT naliczony (-)", "VAT inny"})
            l << lewo(QString::fromUtf8(o), 20) + prawo(kw(w(o).vat), 16);
        l << QString();
    }
    l << s6 + QStringLiteral("____________________ KONIEC WYDRUKU ____________________");
    return l;
}

QString kopiuj_uklad_rejestru(const QString &plik, const QString &litera, int idFirmy)
{
    try {
        IniFile ini(plik.toStdString());
        // For litera S and firm 7 the layout is copied from section GRID_REJS0 to GRID_REJS0_F7.
        const std::string stara = (QStringLiteral("GRID_REJ") + litera + u'0').toStdString();
        const std::string nowa = stara + "_F" + std::to_string(idFirmy);
        // An existing section of the firm is left alone, so its own layout is not overwritten on a
        // later call. Having nothing to copy is no error either.
        if (!ini.sectionExists(stara) || ini.sectionExists(nowa))
            return {};
        for (const std::string &klucz : ini.readSection(stara)) {
            const std::string w = ini.readString(stara, klucz);
            // Keys with an empty value are not carried over.
            if (w.empty())
                continue;
            // The first failed write ends the copying and returns its error text; an empty result
            // means there was no error.
            if (const IniWriteResult r = ini.writeString(nowa, klucz, w); !r)
                return QString::fromStdString(r.error);
        }
    } catch (const std::exception &e) {
        return tekstBledu(e);
    }
    return {};
}

} // namespace vimo::registers
