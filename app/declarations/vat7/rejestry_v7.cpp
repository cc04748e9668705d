#include "rejestry_v7.h"
#include "v7_p.h"

#include <vimo/db/db.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vimo::vat7 {

namespace {

// The columns the computation reads, in the order of their indexes below.
const char *const kKolumny[] = {
    "typ_rej", "war_rej", "data_rej", "data_rej_2", "netto_a", "netto_b", "netto_c", "netto_d", "netto_e",
    "vat_a", "vat_b", "vat_c", "vat_d", "vat_e", "netto_V0", "vat_V0", "netto_n0", "netto_Vzw", "netto_Vptk",
    "netto_VwUE", "netto_Vexp", "netto_Vpjn", "netto_VnoV", "netto_koszt", "vat_koszt", "odl_vat", "art100",
    "art129", "art28b", "st", "j_mpp", "fp", "rd", "firma", "nip", "dowod", "zd_zdnia", "zd_term"};
enum Kol {
    TYP, WAR, DATA, DATA2, NA, NB, NC, ND, NE, VA, VB, VC, VD, VE, N0, V0, NN0, NZW, NPTK, NWUE, NEXP, NPJN, NNOV,
    NKOSZT, VKOSZT, ODL, A100, A129, A28B, ST, JMPP, FP, RD, FIRMA, NIP, DOWOD, ZDZDNIA, ZDTERM
};

// What one register letter reads: every column costs the engine about as
// much per row as finding the row, so each letter reads only its own.
// Letters of few columns share one query (each query also costs a walk of
// the period's date index); their rows then bring their letter. Only the T
// register needs the period date: the others are read by it.
// Most rows (basic register, no art. 100/129/28b or fixed-assets mark, no
// "FP" in the JPK era, a known deduction, both T dates in the period) add up
// the same whatever their order, so the engine sums them as it reads, a sum
// for each `Kosz`, and hands over the others one by one and then a row for
// each sum (see blok below): handing a row over costs far more than adding
// it.
struct Kosz
{
    const char *warunek;    // PSQL, on the row's p_ variables
    const char *warunekJpk; // the same in the JPK era
    std::vector<Kol> sumy;
    const char *typ = "NULL"; // the sum row's letter and deduction
    const char *odl = "NULL";
};

struct Rodzaj
{
    const char *litery;
    std::vector<Kol> kolumny;
    std::vector<Kosz> kosze;
};

const char *const kZwyklaSprzedaz = "p_war_rej=0 AND p_art100 IS DISTINCT FROM 'T' AND p_art129 IS DISTINCT FROM 'T'";
const char *const kZwyklaSprzedazJpk
    = "p_war_rej=0 AND COALESCE(p_fp, 0)=0 AND p_art100 IS DISTINCT FROM 'T' AND p_art129 IS DISTINCT FROM 'T'";

const char *const kZwyklaTransakcja
    = "p_war_rej=0 AND p_data_rej>=x_d1 AND p_data_rej<=x_d2 AND (p_data_rej_2 IS NULL OR (p_data_rej_2>=x_d1 AND"
      " p_data_rej_2<=x_d2)) AND p_st IS DISTINCT FROM 'T' AND p_art28b IS DISTINCT FROM 'T' AND p_odl_vat=";

Kosz koszt(const char *warunek, const char *typ, const char *odl)
{
    return {warunek, warunek, {NKOSZT, VKOSZT}, typ, odl};
}

// Other transactions of the basic register whose both dates fall in the
// period (an empty obligation date is the period date), without the fixed
// assets and art. 28b marks.
Kosz transakcja(const char *odl)
{
    static const std::string w[] = {
        std::string(kZwyklaTransakcja) + "1", std::string(kZwyklaTransakcja) + "2",
        std::string(kZwyklaTransakcja) + "3"};
    const char *c = w[odl[0] - '1'].c_str();
    return {c, c, {NA, NB, NC, ND, NE, VA, VB, VC, VD, VE, NN0, V0}, "NULL", odl};
}

const Rodzaj kRodzaje[] = {
    {"S",
     {WAR, FP, JMPP, NZW, NPTK, A100, N0, A129, NA, NB, NC, VA, VB, VC, NWUE, NEXP, NPJN, NNOV, FIRMA, NIP, DOWOD,
      ZDZDNIA, ZDTERM},
     {{kZwyklaSprzedaz, kZwyklaSprzedazJpk, {NZW, NPTK, N0, NA, NB, NC, VA, VB, VC, NWUE, NEXP, NPJN, NNOV}}}},
    {"ZKIP",
     {TYP, WAR, ODL, NA, NB, NC, N0, NNOV, VA, VB, VC, V0, NKOSZT, VKOSZT, RD},
     {{"p_war_rej=0 AND p_typ_rej='Z'", "p_war_rej=0 AND p_typ_rej='Z'", {NA, NB, NC, N0, NNOV, VA, VB, VC, V0}, "'Z'"},
      koszt("p_war_rej=0 AND p_typ_rej='K' AND p_odl_vat=1", "'K'", "1"),
      koszt("p_war_rej=0 AND p_typ_rej='K' AND p_odl_vat=2", "'K'", "2"),
      koszt("p_war_rej=0 AND p_typ_rej='K' AND p_odl_vat=3", "'K'", "3"),
      koszt("p_war_rej=0 AND p_typ_rej='I' AND p_odl_vat=1", "'I'", "1"),
      koszt("p_war_rej=0 AND p_typ_rej='I' AND p_odl_vat=2", "'I'", "2"),
      koszt("p_war_rej=0 AND p_typ_rej='I' AND p_odl_vat=3", "'I'", "3")}},
    {"T",
     {WAR, DATA, DATA2, ODL, ST, A28B, NA, NB, NC, ND, NE, VA, VB, VC, VD, VE, NN0, V0},
     {transakcja("1"), transakcja("2"), transakcja("3")}},
};

bool kwota(Kol k)
{
    return k >= NA && k <= VKOSZT;
}

std::string warunekOkresu(const char *litery)
{
    std::string sql = " FROM rej WHERE typ_rej IN (";
    for (const char *c = litery; *c; ++c)
        sql += std::string(c == litery ? "'" : ", '") + *c + "'";
    sql += ") AND NOT skasowany='T' AND war_rej<3 AND ";
    // The T register counts by the period date and once more by the date of
    // its tax obligation (an empty one means the period date, which the
    // first condition already takes).
    sql += litery[0] == 'T' ? "((data_rej>=:x_d1 AND data_rej<=:x_d2) OR (data_rej_2>=:x_d1 AND data_rej_2<=:x_d2))"
                            : "data_rej>=:x_d1 AND data_rej<=:x_d2";
    return sql;
}

std::string kolumny(const Rodzaj &r, const char *przed = "")
{
    std::string sql;
    for (size_t i = 0; i < r.kolumny.size(); ++i)
        sql += (i ? ", " : "") + std::string(przed) + kKolumny[r.kolumny[i]];
    return sql;
}

// The letters and conditions are the program's own; the dates are the
// block's parameters.
std::string zapytanie(const Rodzaj &r)
{
    return "SELECT " + kolumny(r) + warunekOkresu(r.litery);
}

// A block that reads the letters' rows into p_ variables named after their
// columns, adds each plain one to the sum of the first `Kosz` it fits and
// hands over the others as they come, then a row for every sum (basic
// register, no marks, the `Kosz`'s letter and deduction, the highest
// j_mpp); the last column is the count of rows a handed row stands for.
std::string blok(const Rodzaj &r, bool jpk)
{
    const bool jmpp = std::find(r.kolumny.begin(), r.kolumny.end(), JMPP) != r.kolumny.end();
    std::string wyj, dekl, wiersz, koniec;
    for (const Kol k : r.kolumny) {
        const std::string c = kKolumny[k];
        wyj += "p_" + c + (kwota(k) ? " NUMERIC(18,2), " : " TYPE OF COLUMN rej." + c + ", ");
    }
    for (size_t i = 0; i < r.kosze.size(); ++i) {
        const Kosz &ko = r.kosze[i];
        const std::string n = "s" + std::to_string(i) + "_";
        std::string dodaj;
        for (const Kol k : ko.sumy) {
            const std::string c = kKolumny[k];
            dekl += "DECLARE " + n + c + " NUMERIC(18,2) = 0; ";
            dodaj += n + c + " = " + n + c + " + COALESCE(p_" + c + ", 0); ";
        }
        if (jmpp) {
            dekl += "DECLARE " + n + "j_mpp INTEGER = 0; ";
            dodaj += "IF (p_j_mpp > " + n + "j_mpp) THEN " + n + "j_mpp = p_j_mpp; ";
        }
        dekl += "DECLARE " + n + "ile INTEGER = 0; ";
        wiersz += std::string(i ? "ELSE " : "") + "IF (" + (jpk ? ko.warunekJpk : ko.warunek) + ") THEN BEGIN " + dodaj
                + n + "ile = " + n + "ile + 1; END ";
        for (const Kol k : r.kolumny) {
            const std::string c = kKolumny[k];
            const bool suma = std::find(ko.sumy.begin(), ko.sumy.end(), k) != ko.sumy.end() || (k == JMPP);
            koniec += "p_" + c + " = "
                    + (suma           ? n + c
                       : k == WAR ? "0"
                       : k == TYP ? ko.typ
                       : k == ODL ? ko.odl
                       : k == DATA ? "x_d1"
                                   : std::string("NULL"))
                    + "; ";
        }
        koniec += "p_ile = " + n + "ile; SUSPEND; ";
    }
    return "EXECUTE BLOCK (x_d1 DATE = ?, x_d2 DATE = ?) RETURNS (" + wyj + "p_ile INTEGER) AS " + dekl
         + "BEGIN FOR " + zapytanie(r) + " INTO " + kolumny(r, ":p_") + " DO BEGIN " + wiersz
         + "ELSE BEGIN p_ile = 1; SUSPEND; END END " + koniec + "END";
}

// The columns of one row by their index above; those its letter does not
// read are NULL.
class Pola
{
public:
    const db::Value &operator[](int i) const { return *m_v[size_t(i)]; }
    void wyczysc() { m_v.fill(&kBrak); }
    void ustaw(Kol k, const db::Value &v) { m_v[size_t(k)] = &v; }

private:
    static inline const db::Value kBrak;
    std::array<const db::Value *, std::size(kKolumny)> m_v{};
};

bool flagaT(const db::Value &v)
{
    const std::string_view t = v.isNull() ? std::string_view() : v.textView();
    return !t.empty() && t.front() == 'T';
}

using v7p::dzien;

TDate od2000(TDate d)
{
    const QDate q = d.toQDate();
    return d.isEmpty() || !q.isValid() || q.year() < 2000 ? TDate() : d;
}

// Targets of a purchase by its `odl_vat`: 1 taxed sales only, 2 taxed and
// exempt, 3 exempt; nullptr for any other value.
Money *wg(int odl, Money &a, Money &b, Money &c)
{
    return odl == 1 ? &a : odl == 2 ? &b : odl == 3 ? &c : nullptr;
}

struct Licznik
{
    KwotyV7 &k;
    WynikRejestrow &w;
    int wersja;
    std::vector<Money> m; // the row's amounts by column, reused

    Money operator[](int i) const { return m[size_t(i)]; }

    void znacz(int indeks, bool korekta, bool niezerowe)
    {
        if (korekta && niezerowe)
            w.rk[size_t(indeks)] = true;
    }

    void dodaj(Money &cel, Money kwota, int s, int indeks)
    {
        cel += s * kwota;
        znacz(indeks, s < 0, !kwota.isZero());
    }
    void dodajPare(Money &n, Money &v, Money kn, Money kv, int s, int indeks)
    {
        n += s * kn;
        v += s * kv;
        znacz(indeks, s < 0, !kn.isZero() || !kv.isZero());
    }

    void sprzedaz(const Pola &st, int war, int s)
    {
        const bool jpk = wersja >= 21;
        if (!(jpk && st[FP].toInt() != 0)) {
            dodaj(k.nzw, m[NZW], s, 0);
            dodaj(k.nptk, m[NPTK], s, 1);
            if (flagaT(st[A100]))
                dodaj(k.a100, m[NPTK], s, 2);
            dodaj(k.n0, m[N0], s, 3);
            if (flagaT(st[A129]))
                dodaj(k.a129, m[N0], s, 4);
            dodajPare(k.nc, k.vc, m[NC], m[VC], s, 5);
            dodajPare(k.nb, k.vb, m[NB], m[VB], s, 6);
            dodajPare(k.na, k.va, m[NA], m[VA], s, 7);
            dodaj(k.ue, m[NWUE], s, 8);
            dodaj(k.exp, m[NEXP], s, 9);
            dodaj(k.npjn_sp, m[NPJN], s, 10);
            k.nnp += s * m[NNOV];
            if (st[JMPP].toInt() > 0)
                k.j_mpp = true;
        }
        if (war != 2)
            return;
        const Money vat = m[VA] + m[VB] + m[VC];
        const Money netto = jpk ? m[NA] + m[NB] + m[NC]
                                : m[NZW] + m[NPTK] + m[N0] + m[NC] + m[NB] + m[NA] + m[NWUE] + m[NEXP] + m[NPJN]
                                      + m[NNOV];
        Tdm::rvat_zd r;
        r.dluznik = QString::fromUtf8(st[FIRMA].toTrimmed());
        r.nip = QString::fromUtf8(st[NIP].toTrimmed());
        r.dokument = QString::fromUtf8(st[DOWOD].toTrimmed());
        r.kwota_netto = netto;
        r.kwota_vat = vat;
        if (wersja == 22) {
            if (vat > Money())
                r.termin = dzien(st[ZDTERM]);
            else
                r.data = dzien(st[ZDZDNIA]);
        } else {
            if (!(vat > Money()))
                return;
            r.data = od2000(dzien(st[ZDZDNIA]));
            r.termin = od2000(dzien(st[ZDTERM]));
        }
        w.zd.push_back(std::move(r));
    }

    // Z, K and I: the basic register adds, the correcting one is the
    // bad-debt relief of the purchases.
    void zakup(int war, int odl, bool zakupTowarow, bool srodki)
    {
        if (war != 0 && war != 2)
            return;
        if (zakupTowarow) {
            if (war == 0) {
                k.zn_tow_handl += m[NA] + m[NB] + m[NC] + m[N0] + m[NNOV];
                k.zv_tow_handl += m[VA] + m[VB] + m[VC] + m[V0];
                return;
            }
            const Money y = m[VA] + m[VB] + m[VC] + m[V0];
            if (y > Money())
                k.zv_zd_tow_handl -= y;
            else if (wersja >= 17)
                k.zv_zd4_tow_handl -= y;
            else {
                k.zv_tow_handl -= y;
                w.rk[16] = true;
                w.rb89b_tak = true;
            }
            return;
        }
        if (war == 0) {
            Money *n = srodki ? wg(odl, k.zn_st_op, k.zn_st_opizw, k.zn_st_zw)
                              : wg(odl, k.zn_in_op, k.zn_in_opizw, k.zn_in_zw);
            Money *v = srodki ? wg(odl, k.zv_st_op, k.zv_st_kwota, k.zv_st_zw)
                              : wg(odl, k.zv_in_op, k.zv_in_kwota, k.zv_in_zw);
            if (n)
                *n += m[NKOSZT], *v += m[VKOSZT];
            return;
        }
        const Money y = m[VKOSZT];
        Money *cel = nullptr;
        if (y > Money()) {
            cel = srodki ? wg(odl, k.zv_zd_st_op, k.zv_zd_st_kwota, k.zv_zd_st_zw)
                         : wg(odl, k.zv_zd_in_op, k.zv_zd_in_kwota, k.zv_zd_in_zw);
        } else if (wersja >= 17) {
            cel = srodki ? wg(odl, k.zv_zd4_st_op, k.zv_zd4_st_kwota, k.zv_zd4_st_zw)
                         : wg(odl, k.zv_zd4_in_op, k.zv_zd4_in_kwota, k.zv_zd4_in_zw);
        } else {
            w.rk[srodki ? 15 : 16] = true;
            cel = srodki ? wg(odl, k.zv_st_op, k.zv_st_kwota, k.zv_st_zw) : wg(odl, k.zv_in_op, k.zv_in_kwota, k.zv_in_zw);
            w.rb89b_tak = true;
        }
        if (cel)
            *cel -= y;
    }

    void transakcjePierwsze(int odl, bool srodki, int s)
    {
        const Money n = s * (m[NA] + m[NB] + m[NC] + m[ND] + m[NE]);
        const Money n0 = s * m[NN0];
        const Money v = s * (m[VA] + m[VB] + m[VC] + m[VD] + m[VE]);
        const Money v0 = s * m[V0];
        (srodki ? k.zv_st_ue_niep : k.zv_in_ue_niep) += v0;
        Money *cn = srodki ? wg(odl, k.zn_st_ue_op, k.zn_st_ue_opizw, k.zn_st_ue_zw)
                           : wg(odl, k.zn_in_ue_op, k.zn_in_ue_opizw, k.zn_in_ue_zw);
        Money *cv = srodki ? wg(odl, k.zv_st_ue_op, k.zv_st_ue_kwota, k.zv_st_ue_zw)
                           : wg(odl, k.zv_in_ue_op, k.zv_in_ue_kwota, k.zv_in_ue_zw);
        if (cn)
            *cn += n - n0, *cv += v - v0;
        znacz(srodki ? 15 : 16, s < 0, !n.isZero() || !(v - v0).isZero());
    }

    void transakcjeDrugie(const Pola &st, int s)
    {
        dodajPare(k.nwnt, k.vwnt, m[NA], m[VA], s, 11);
        dodajPare(k.nit, k.vit, m[NB], m[VB], s, 12);
        if (flagaT(st[A28B]))
            dodajPare(k.niu_28b, k.viu_28b, m[NC], m[VC], s, 14);
        else
            dodajPare(k.niu_bez, k.viu_bez, m[NC], m[VC], s, 13);
        dodajPare(k.npjn_tp, k.vpjn_tp, m[ND], m[VD], s, 17);
        dodajPare(k.npjn_rc, k.vpjn_rc, m[NE], m[VE], s, 18);
    }

    void pomocniczy(const Pola &st)
    {
        const QString rd = QString::fromUtf8(st[RD].toTrimmed());
        const int g = Tdm::stringint(rd.left(2)).toInt();
        const int n = Tdm::stringint(rd.right(2)).toInt();
        if (g != 1)
            return;
        Money *cel = n == 1 ? &k.v_rem_s : n == 2 ? &k.v_zwr_kas : n == 3 ? &k.v_transp : n == 4 ? &k.v_paliw
                   : n == 5 ? &k.zkor_st_v7 : n == 6 ? &k.zkor_in_v7 : nullptr;
        if (cel)
            *cel += m[VKOSZT];
    }
};

} // namespace

WynikRejestrow wyliczZRejestrow(db::Connection &f, TDate data1, TDate data2, int wersja)
{
    WynikRejestrow w;
    Licznik l{w.kwoty, w, wersja, std::vector<Money>(std::size(kKolumny))};
    const int d1 = data1.dayNumber(), d2 = data2.dayNumber();
    const bool jpk = wersja >= 21;
    Pola st;
    for (const Rodzaj &rodzaj : kRodzaje) {
        db::Statement q(f, blok(rodzaj, jpk), db::ParamStyle::None);
        q.bind(0, db::Date::fromDayNumber(d1)).bind(1, db::Date::fromDayNumber(d2));
        q.execute();
        std::vector<int> kwoty; // the amount columns the query reads
        for (const Kol k : rodzaj.kolumny)
            if (kwota(k))
                kwoty.push_back(k);
        std::fill(l.m.begin(), l.m.end(), Money());
        st.wyczysc();
        while (q.fetch()) {
            w.wierszy += size_t(q[rodzaj.kolumny.size()].toInt());
            for (size_t j = 0; j < rodzaj.kolumny.size(); ++j)
                st.ustaw(rodzaj.kolumny[j], q[j]);
            for (const int i : kwoty)
                l.m[size_t(i)] = st[i].toMoney();
            char litera = rodzaj.litery[0];
            if (rodzaj.litery[1]) {
                const std::string_view typ = st[TYP].isNull() ? std::string_view() : st[TYP].textView();
                litera = typ.empty() ? ' ' : typ.front();
            }
            const int war = st[WAR].toInt();
            const int s = war == 0 ? 1 : -1;
            const int dr = st[DATA].isNull() ? 0 : st[DATA].toDate().dayNumber();
            const bool pierwsze = litera != 'T' || (dr >= d1 && dr <= d2);
            const int odl = st[ODL].toInt();
            if (pierwsze) {
                switch (litera) {
                case 'S': l.sprzedaz(st, war, s); break;
                case 'Z': l.zakup(war, odl, true, false); break;
                case 'K': l.zakup(war, odl, false, false); break;
                case 'I': l.zakup(war, odl, false, true); break;
                case 'T': l.transakcjePierwsze(odl, flagaT(st[ST]), s); break;
                case 'P': l.pomocniczy(st); break;
                default: break;
                }
            }
            if (litera == 'T') {
                const int dz = st[DATA2].isNull() ? dr : st[DATA2].toDate().dayNumber();
                if (dz >= d1 && dz <= d2)
                    l.transakcjeDrugie(st, s);
            }
        }
    }
    KwotyV7 &k = w.kwoty;
    k.netto_mieszane_rej = {k.zn_st_opizw, k.zn_st_ue_opizw, k.zn_in_opizw, k.zn_in_ue_opizw};
    return w;
}

KwotyPomocnicze kwotyPomocnicze(const KwotyV7 &k)
{
    return {k.v_rem_s, k.v_zwr_kas, k.v_transp, k.v_paliw, k.zkor_st_v7, k.zkor_in_v7};
}

QStringList uwagiRejestruPomocniczego(const KwotyPomocnicze &z, const KwotyPomocnicze &w)
{
    QStringList l;
    auto sprawdz = [&l](Money zapisane, Money wyliczone, const char *tekst) {
        if (zapisane > wyliczone)
            l << QString::fromUtf8(tekst);
    };
    sprawdz(z.v_rem_s, w.v_rem_s, "Kwota podatku należnego od tow. i usł. obj. spisem z natury");
    sprawdz(z.v_zwr_kas, w.v_zwr_kas, "Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących");
    sprawdz(z.v_transp, w.v_transp, "Kwota podatku należnego od wewnątrzwsp. nabycia środków transportu");
    sprawdz(z.v_paliw, w.v_paliw, "Kwota podatku należnego od wewnątrzwsp. nabycia paliw silnikowych");
    sprawdz(z.zkor_st_v7, w.zkor_st_v7, "Korekta podatku naliczonego od nabycia środków trwałych");
    sprawdz(z.zkor_in_v7, w.zkor_in_v7, "Korekta podatku naliczonego od pozostałych nabyć");
    return l;
}

} // namespace vimo::vat7
