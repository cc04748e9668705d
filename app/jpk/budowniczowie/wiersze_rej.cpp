/*
 * Reads a period's rows of table rej and turns each into the sales or purchase row that a given
 * JPK version needs. czytajRejestry runs two queries and fills plain records by column position,
 * so the column lists and the reading code must keep one order. doSprzedazy and doZakupu sort the
 * records, wierszSprzedazy and wierszZakupu pick, sign and round the amounts, and podatekNalezny
 * and podatekNaliczony give the tax a finished row adds to the control sum. The row functions keep
 * no state and do not touch the database.
 */
#include "wiersze_rej.h"

#include <tdm.h>

#include <vimo/db/db.h>

#include <stdexcept>

namespace vimo::jpk {

namespace {

// The position in this list is the numeric value of ZnacznikRej, because rekord() stores the n-th
// column in zn[n]. The assertion below compares the lengths and would not notice two names
// swapped, so a new marker goes to the same place in both.
const char *const kKolumnyZnacznikow[] = {
    "gtu_01", "gtu_02", "gtu_03", "gtu_04", "gtu_05", "gtu_06", "gtu_07", "gtu_08", "gtu_09", "gtu_10",
    "gtu_11", "gtu_12", "gtu_13", "sw", "ee", "wsto_ee", "ied", "tp", "tt_wnt", "tt_d", "mr_t", "mr_uz",
    "i_42", "i_63", "b_spv", "b_spv_dostawa", "b_mpv_prowizja", "j_mpp", "ro", "wew", "fp", "mk", "vat_rr",
    "imp", "kor"};
static_assert(std::size(kKolumnyZnacznikow) == static_cast<size_t>(ZnacznikRej::Ile));

// rekord() reads these by position, not by name. A column added or moved here needs the same
// change there, or the values after it land in the wrong fields.
const char *const kKolumnyRej[] = {
    "id", "typ_rej", "war_rej", "rd", "data_rej", "data_rej_2", "data_wyst", "data_sprz", "data_zaku",
    "data_wply", "zd_term", "zd_zdnia", "lp_rej", "nip", "firma", "adres", "dowod", "netto_Vzw",
    "netto_Vptk", "netto_V0", "netto_a", "netto_b", "netto_c", "netto_d", "netto_e", "vat_a", "vat_b",
    "vat_c", "vat_d", "vat_e", "vat_V0", "netto_VwUE", "netto_Vexp", "netto_Vpjn", "netto_n0", "netto_VnoV",
    "sp_vat_marza", "zak_vat_marza", "netto_koszt", "vat_koszt", "art100", "art129", "art28b", "st",
    "odl_vat"};
constexpr size_t kIleRej = std::size(kKolumnyRej);

// Builds the SELECT with the plain columns first, then the markers, then the two computed totals,
// which is the order rekord() consumes.
std::string zapytanie(bool inne)
{
    std::string sql = "SELECT ";
    for (const char *k : kKolumnyRej)
        sql += std::string(k) + ", ";
    for (const char *k : kKolumnyZnacznikow)
        sql += std::string(k) + ", ";
    // Each column on its own: a NULL in one of them must not hide the rest.
    sql += "COALESCE(netto_vzw, 0) + COALESCE(netto_vptk, 0) + COALESCE(netto_v0, 0) + COALESCE(netto_c, 0)"
           " + COALESCE(netto_b, 0) + COALESCE(netto_a, 0) + COALESCE(sp_vat_marza, 0)"
           " + COALESCE(netto_vwue, 0) + COALESCE(netto_vexp, 0) AS netto_razem,"
           " COALESCE(vat_c, 0) + COALESCE(vat_b, 0) + COALESCE(vat_a, 0) AS vat_razem FROM rej";
    // The second form takes rows of type T by data_rej_2, falling back to data_rej when that is
    // NULL. A row registered in May with data_rej_2 in April is therefore found for April here,
    // and for May by the other form.
    if (inne)
        sql += " WHERE NOT skasowany='T' AND typ_rej='T' AND COALESCE(data_rej_2, data_rej)>=:x_d1"
               " AND COALESCE(data_rej_2, data_rej)<=:x_d2 AND NOT data_rej IS NULL AND war_rej<3";
    else
        sql += " WHERE NOT skasowany='T' AND data_rej>=:x_d1 AND data_rej<=:x_d2 AND NOT data_rej IS NULL"
               " AND war_rej<3";
    return sql;
}

QDate dzien(const db::Value &v)
{
    const db::Date d = v.toDate();
    return QDate(d.year, d.month, d.day);
}

QString tekst(const db::Value &v)
{
    return QString::fromStdString(v.toTrimmed()).trimmed();
}

bool jestT(const db::Value &v)
{
    return tekst(v).startsWith(u'T');
}

// The check comes before the cast because int8_t would wrap: 257 would turn into 1 and pass for a
// set marker. The column name goes into the message so that the bad entry can be found.
int8_t znacznik(const db::Value &v, const char *kolumna)
{
    const int64_t n = v.toInt64();
    if (n < -128 || n > 127)
        throw std::range_error(std::string("Wartość znacznika ") + kolumna + " poza zakresem (" +
                               std::to_string(n) + ")");
    return static_cast<int8_t>(n);
}

RekordRej rekord(const db::Statement &st)
{
    RekordRej r;
    size_t i = 0;
    // Each call hands out the next cell and moves on, so the statements below must stay in the
    // order of the query and each cell must be taken exactly once.
    auto nast = [&]() -> const db::Value & { return st[i++]; };
    r.id = nast().toInt64();
    const QString typ = tekst(nast());
    // An empty type becomes a null QChar, which matches none of the letters tested later, so such
    // a row goes to neither list.
    r.typ = typ.isEmpty() ? QChar() : typ.at(0);
    r.war = nast().toInt();
    r.rd = tekst(nast());
    r.data_rej = dzien(nast());
    r.data_rej_2 = dzien(nast());
    r.data_wyst = dzien(nast());
    r.data_sprz = dzien(nast());
    r.data_zaku = dzien(nast());
    r.data_wply = dzien(nast());
    r.zd_term = dzien(nast());
    r.zd_zdnia = dzien(nast());
    r.lp = nast().toInt();
    r.nip = tekst(nast());
    r.firma = tekst(nast());
    r.adres = tekst(nast());
    r.dowod = tekst(nast());
    // The same 23 amounts in the same order as in kKolumnyRej, from netto_Vzw to vat_koszt.
    for (Money *m : {&r.netto_Vzw, &r.netto_Vptk, &r.netto_V0, &r.netto_a, &r.netto_b, &r.netto_c, &r.netto_d,
                     &r.netto_e, &r.vat_a, &r.vat_b, &r.vat_c, &r.vat_d, &r.vat_e, &r.vat_V0, &r.netto_VwUE,
                     &r.netto_Vexp, &r.netto_Vpjn, &r.netto_n0, &r.netto_VnoV, &r.sp_vat_marza, &r.zak_vat_marza,
                     &r.netto_koszt, &r.vat_koszt})
        *m = nast().toMoney();
    r.art100 = jestT(nast());
    r.art129 = jestT(nast());
    r.art28b = jestT(nast());
    r.st = jestT(nast());
    r.odl_vat = nast().toInt();
    for (size_t z = 0; z < r.zn.size(); ++z)
        r.zn[z] = znacznik(nast(), kKolumnyZnacznikow[z]);
    r.netto_razem = nast().toMoney();
    r.vat_razem = nast().toMoney();
    return r;
}

void czytaj(db::Connection &f, bool inne, const QDate &od, const QDate &do_, std::vector<RekordRej> &out,
            const PostepJpk &p)
{
    db::Statement st(f, zapytanie(inne));
    st.setTrimChar(true);
    st.bind("x_d1", db::Date{od.year(), od.month(), od.day()});
    st.bind("x_d2", db::Date{do_.year(), do_.month(), do_.day()});
    st.execute();
    while (st.fetch()) {
        out.push_back(rekord(st));
        // The caller is asked after each thousand rows collected in this list, and just when a
        // callback was given. The statement is closed before the exception leaves, and rows read
        // so far are dropped with the caller's local result.
        if (out.size() % 1000 == 0 && p.przerwac && p.przerwac()) {
            st.close();
            throw PrzerwanoJpk();
        }
    }
}

// a and b of an auxiliary row's description code.
std::pair<int, int> opisPomocniczy(const QString &rd)
{
    // The first two characters give a and the last two give b; whatever stands between them is not
    // looked at here. A text shorter than two characters serves for both.
    return {Tdm::stringint(rd.left(2)).toInt(), Tdm::stringint(rd.right(2)).toInt()};
}

QDate dataAlboRejestru(const QDate &d, const QDate &rej)
{
    // An invalid QDate reports year 0, so a missing date falls back to the register date just as
    // one from 2010 does; 2011-01-01 is already kept.
    return d.year() < 2011 ? rej : d;
}

// Each version goes one step further: VAT2 takes the texts as stored, VAT3 has name, address and
// document number cleaned, and the V7 versions also have the tax number split into country and
// digits. rokNip matters for that last step alone, and kraj stays untouched before it.
void teksty(const RekordRej &r, WersjaRej w, int rokNip, QString &nip, QString &kraj, QString &nazwa,
            QString &adres, QString &dowod)
{
    nip = r.nip;
    nazwa = r.firma;
    adres = r.adres;
    dowod = r.dowod;
    if (w == WersjaRej::VAT2)
        return;
    nazwa = tylkoDozwolone(nazwa);
    adres = tylkoDozwolone(adres);
    dowod = tylkoDozwolone(dowod);
    if (w == WersjaRej::VAT3)
        return;
    const rnip n = Tdm::rozbijnip(r.nip, rokNip);
    kraj = n.kraj;
    nip = n.cyfry;
}

bool v7(WersjaRej w)
{
    return w == WersjaRej::V7_1 || w == WersjaRej::V7_2;
}

// The deductible part of a VAT amount.
Money odliczenie(Money v, int odl_vat, int procent)
{
    // With a VAT of 200 and a percentage of 60, code 1 gives 200, code 2 gives 120, and any other
    // code gives nothing to deduct.
    switch (odl_vat) {
    case 1: return v;
    case 2: return procentNaGrosze(v, procent);
    default: return Money();
    }
}

} // namespace

// The lists may overlap: the first query does not filter by type, so a T row whose two dates both
// fall in the period is in both. A caller must not simply join them.
RejestryOkresu czytajRejestry(db::Connection &f, const QDate &od, const QDate &do_, const PostepJpk &p)
{
    RejestryOkresu r;
    czytaj(f, false, od, do_, r.wedlugDaty, p);
    czytaj(f, true, od, do_, r.inneWedlugObowiazku, p);
    return r;
}

bool doSprzedazy(const RekordRej &r)
{
    // A P row is assigned by the letters in its description code, and one holding both S and Z
    // goes to both lists. T rows answer false here although wierszSprzedazy can build them, as
    // they are also gathered by obligation date in their own list.
    return r.typ == u'S' || (r.typ == u'P' && r.rd.contains(u'S', Qt::CaseInsensitive));
}

bool doZakupu(const RekordRej &r)
{
    return r.typ == u'I' || r.typ == u'K' || r.typ == u'T' || r.typ == u'Z' ||
           (r.typ == u'P' && r.rd.contains(u'Z', Qt::CaseInsensitive));
}

WierszSprzedazy wierszSprzedazy(const RekordRej &r, WersjaRej w, int rokNip)
{
    // The row's type decides which amounts are filled; the rest stay zero. Unknown types give a
    // row with texts and dates but no amounts.
    WierszSprzedazy s;
    s.lp = r.lp;
    teksty(r, w, rokNip, s.nip, s.kodkraju, s.nazwa, s.adres, s.dowod);
    if (w == WersjaRej::VAT2) {
        s.data_wystawienia = r.data_rej;
    } else {
        s.data_wystawienia = dataAlboRejestru(r.data_wyst, r.data_rej);
        s.data_sprzedazy = dataAlboRejestru(r.data_sprz, r.data_rej);
    }
    // The sign is 1 for war 0 and -1 for other values, so a VAT of 23 on a row with war 1 is
    // entered as -23. The P branch does not apply it and takes vat_koszt as stored.
    const int z = r.znak();
    if (r.typ == u'S') {
        s.spn_zw = z * r.netto_Vzw;
        s.spn_ptk = z * r.netto_Vptk;
        // This amount is a part of spn_ptk, not an addition to it: the same column feeds both when
        // the flag is set. sp_art129 relates to spn_0 in the same way.
        s.sp_art100 = r.art100 ? z * r.netto_Vptk : Money();
        s.spn_0 = z * r.netto_V0;
        s.sp_art129 = r.art129 ? z * r.netto_V0 : Money();
        s.spn_c = z * r.netto_c;
        s.spv_c = z * r.vat_c;
        s.spn_b = z * r.netto_b;
        s.spv_b = z * r.vat_b;
        s.spn_a = z * r.netto_a;
        s.spv_a = z * r.vat_a;
        s.spn_ue = z * r.netto_VwUE;
        s.spn_exp = z * r.netto_Vexp;
        s.spn_pjn_sp = z * r.netto_Vpjn;
        if (v7(w)) {
            s.sp_vat_marza = z * r.sp_vat_marza;
            // The markers are copied whole and then those that do not belong are cleared, so a
            // marker added to ZnacznikRej reaches sales rows unless it is listed below.
            s.zn = r.zn;
            // Purchase markers are no sale's.
            for (ZnacznikRej m : {ZnacznikRej::MK, ZnacznikRej::VAT_RR, ZnacznikRej::IMP})
                s.zn[static_cast<size_t>(m)] = 0;
            // The two V7 versions differ in their markers: the second drops SW, EE and MPP, the
            // first drops WSTO_EE and IED.
            if (w == WersjaRej::V7_2) {
                for (ZnacznikRej m : {ZnacznikRej::SW, ZnacznikRej::EE, ZnacznikRej::MPP})
                    s.zn[static_cast<size_t>(m)] = 0;
                if (s.z(ZnacznikRej::KOR) == 1) {
                    // The sign is already applied here, so a correction lowering the tax carries
                    // the payment term, and one with zero or positive tax the date of payment. One
                    // of the two dates is set, never both.
                    if ((s.spv_a + s.spv_b + s.spv_c).isNegative())
                        s.termin_platnosci = r.zd_term;
                    else
                        s.data_zaplaty = r.zd_zdnia;
                }
            } else {
                for (ZnacznikRej m : {ZnacznikRej::WSTO_EE, ZnacznikRej::IED})
                    s.zn[static_cast<size_t>(m)] = 0;
            }
        }
    } else if (r.typ == u'T') {
        // In T rows the letters a to e stand for kinds of transaction rather than tax rates, and
        // art28b decides which of two pairs receives column c.
        s.spn_wnt = z * r.netto_a;
        s.spv_wnt = z * r.vat_a;
        s.spn_it = z * r.netto_b;
        s.spv_it = z * r.vat_b;
        if (r.art28b) {
            s.spn_iu_28b = z * r.netto_c;
            s.spv_iu_28b = z * r.vat_c;
        } else {
            s.spn_iu_bez = z * r.netto_c;
            s.spv_iu_bez = z * r.vat_c;
        }
        s.spn_pjn_tp = z * r.netto_d;
        s.spv_pjn_tp = z * r.vat_d;
        s.spn_pjn_rc = z * r.netto_e;
        s.spv_pjn_rc = z * r.vat_e;
    } else if (r.typ == u'P') {
        const auto [a, b] = opisPomocniczy(r.rd);
        // Codes 1/1 to 1/4 belong to the sales side; 1/5 and 1/6 are taken up by wierszZakupu.
        if (a == 1) {
            switch (b) {
            case 1: s.sp_rem_v7 = r.vat_koszt; break;
            case 2: s.sp_kas_v7 = r.vat_koszt; break;
            case 3: s.sp_transp_v7 = r.vat_koszt; break;
            case 4: s.sp_paliw_v7 = r.vat_koszt; break;
            default: break;
            }
        }
    }
    // Rounding comes last, after the sign, and covers every amount of the row. A new Money field
    // has to be added to this list, or the control sum would no longer be made of rounded values.
    for (Money *m : {&s.spn_zw, &s.spn_ptk, &s.sp_art100, &s.spn_0, &s.sp_art129, &s.spn_c, &s.spv_c, &s.spn_b,
                     &s.spv_b, &s.spn_a, &s.spv_a, &s.spn_ue, &s.spn_exp, &s.spn_wnt, &s.spv_wnt, &s.spn_it,
                     &s.spv_it, &s.spn_iu_bez, &s.spv_iu_bez, &s.spn_iu_28b, &s.spv_iu_28b, &s.spn_pjn_sp,
                     &s.spn_pjn_tp, &s.spv_pjn_tp, &s.spn_pjn_rc, &s.spv_pjn_rc, &s.sp_rem_v7, &s.sp_kas_v7,
                     &s.sp_transp_v7, &s.sp_paliw_v7, &s.sp_vat_marza})
        *m = naGrosze(*m);
    return s;
}

WierszZakupu wierszZakupu(const RekordRej &r, WersjaRej w, int procent, bool tez_netto, int rokNip)
{
    WierszZakupu z;
    z.lp = r.lp;
    teksty(r, w, rokNip, z.nip, z.kodkraju, z.nazwa, z.adres, z.dowod);
    if (w == WersjaRej::VAT2) {
        z.data_zakupu = r.data_rej;
    } else {
        z.data_zakupu = dataAlboRejestru(r.data_zaku, r.data_rej);
        z.data_wplywu = dataAlboRejestru(r.data_wply, r.data_rej);
    }
    const bool nowe = v7(w);
    // The net amount is reduced like the VAT just for V7, when the caller asks for it and the row
    // is deducted by percentage: 1000 net at 60 % is then entered as 600.
    const bool netto_proc = nowe && tez_netto && r.odl_vat == 2;
    // A correcting row's deduction: a positive VAT goes to 89b par. 1, the rest to par. 4.
    auto korekta = [&](Money t, bool proporcja) {
        // The correction enters with the opposite sign: a VAT of 23 gives -23 in zkor_89b1_v7, and
        // -23 gives 23 in zkor_89b4_v7. With proporcja set, the row's deduction code applies as
        // well.
        const Money v = proporcja ? odliczenie(-t, r.odl_vat, procent) : -t;
        if (t > Money())
            z.zkor_89b1_v7 = v;
        else
            z.zkor_89b4_v7 = v;
    };
    switch (r.typ.unicode()) {
    case u'Z':
        if (r.war == 0) {
            z.zn_in = r.netto_a + r.netto_b + r.netto_c + r.netto_V0 + r.netto_VnoV;
            z.zv_in = r.vat_a + r.vat_b + r.vat_c + r.vat_V0;
            if (nowe)
                z.zak_vat_marza = r.zak_vat_marza;
        } else if (r.war == 2) {
            korekta(r.vat_a + r.vat_b + r.vat_c + r.vat_V0, false);
        }
        break;
    case u'K':
    case u'I': {
        Money &n = r.typ == u'K' ? z.zn_in : z.zn_st;
        Money &v = r.typ == u'K' ? z.zv_in : z.zv_st;
        if (r.war == 0) {
            n = netto_proc ? procentNaGrosze(r.netto_koszt, procent) : r.netto_koszt;
            v = odliczenie(r.vat_koszt, r.odl_vat, procent);
        } else if (r.war == 2) {
            korekta(r.vat_koszt, true);
        }
        break;
    }
    case u'T': {
        const int s = r.znak();
        Money wn = s * (r.netto_a + r.netto_b + r.netto_c + r.netto_d + r.netto_e);
        // netto_n0 is taken off for V7 alone, while vat_V0 is deducted from the VAT in all
        // versions.
        if (nowe)
            wn -= s * r.netto_n0;
        const Money vv = s * (r.vat_a + r.vat_b + r.vat_c + r.vat_d + r.vat_e - r.vat_V0);
        Money &n = r.st ? z.zn_st : z.zn_in;
        Money &v = r.st ? z.zv_st : z.zv_in;
        n = netto_proc ? procentNaGrosze(wn, procent) : wn;
        v = odliczenie(vv, r.odl_vat, procent);
        break;
    }
    case u'P': {
        const auto [a, b] = opisPomocniczy(r.rd);
        if (a == 1 && b == 5)
            z.zkor_st_v7 = r.vat_koszt;
        else if (a == 1 && b == 6)
            z.zkor_in_v7 = r.vat_koszt;
        break;
    }
    default:
        break;
    }
    if (nowe) {
        // Unlike a sale, a purchase starts with no markers and receives the few listed here, MPP
        // being added for V7_1.
        for (ZnacznikRej m : {ZnacznikRej::MK, ZnacznikRej::VAT_RR, ZnacznikRej::WEW, ZnacznikRej::IMP})
            z.zn[static_cast<size_t>(m)] = r.z(m);
        if (w == WersjaRej::V7_1)
            z.zn[static_cast<size_t>(ZnacznikRej::MPP)] = r.z(ZnacznikRej::MPP);
    }
    for (Money *m : {&z.zn_st, &z.zv_st, &z.zn_in, &z.zv_in, &z.zkor_st_v7, &z.zkor_in_v7, &z.zkor_89b1_v7,
                     &z.zkor_89b4_v7, &z.zak_vat_marza})
        *m = naGrosze(*m);
    return z;
}

Money podatekNalezny(const WierszSprzedazy &s, bool v7)
{
    // Only a row written as FP counts in no sum: one marked RO or WEW as well
    // is written as such, and the file's sum must follow what it says.
    if (v7 && s.z(ZnacznikRej::FP) == 1 && s.z(ZnacznikRej::RO) != 1 && s.z(ZnacznikRej::WEW) != 1)
        return Money();
    // sp_transp_v7 and sp_paliw_v7 reduce the tax, so they are subtracted although the row holds
    // them as stored. spv_pjn_rc counts for the older versions and is left out for V7.
    Money t = s.spv_c + s.spv_b + s.spv_a + s.spv_wnt + s.spv_it + s.spv_iu_bez + s.spv_iu_28b + s.spv_pjn_tp +
              s.sp_rem_v7 + s.sp_kas_v7 - s.sp_transp_v7 - s.sp_paliw_v7;
    if (!v7)
        t += s.spv_pjn_rc;
    return t;
}

Money podatekNaliczony(const WierszZakupu &z)
{
    // The corrections already carry their sign from wierszZakupu, so a plain sum is right;
    // subtracting them would reverse it.
    return z.zv_st + z.zv_in + z.zkor_st_v7 + z.zkor_in_v7 + z.zkor_89b1_v7 + z.zkor_89b4_v7;
}

} // namespace vimo::jpk
