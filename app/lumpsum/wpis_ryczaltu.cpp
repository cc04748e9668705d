/*
 * Keeps the amounts and dates of a lump-sum entry in step while it is typed, builds its posting
 * order, and edits or deletes entries already stored. The grid recalculates VAT and gross as cells
 * are set; zlecenieWpisu then cuts the same grid two ways, by rows for the revenue row and by
 * columns for the VAT register row, and itself writes nothing to the database. Editing and
 * deleting each run inside wykonajZapis in one transaction: read the old row, update, renumber,
 * commit. A step that throws before the commit therefore undoes the ones before it.
 */
#include "wpis_ryczaltu.h"

#include <bledy_bazy.h>

#include "kwoty.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>

namespace vimo::ryczalt {

namespace {

// Money counts ten-thousandths here. With amounts in whole grosze, a strict comparison against
// 0.009 ignores smaller residues but catches a difference of 0.01.
constexpr Money kGrosz9 = Money::fromRaw(90);   // 0.009
// Lets a difference of one whole grosz pass and catches 0.02, which leaves room for rounding when
// typed VAT is checked against the rate.
constexpr Money kGrosz11 = Money::fromRaw(110); // 0.011

Money m2(Money x)
{
    return Tdm::myround(x, 2);
}

// The rate as a plain number: 23, 8.5.
QString liczbaStawki(Money m)
{
    QString t = QString::fromStdString(m.toString(4));
    // Zeros are stripped only after a decimal point, otherwise 20 would shrink to 2. With one,
    // 8.5000 becomes 8.5, and 23.0000 becomes 23 once the bare point is dropped too.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// Indexed by grid column minus one, so the order must match the grid's columns 1-10. The first
// three pair with kVatRej at the same index.
const char *const kKolumnyRej[SiatkaRyczaltu::kKolumn] = {
    "netto_a", "netto_b", "netto_c", "netto_V0", "netto_Vzw",
    "netto_Vexp", "netto_VwUE", "netto_Vpjn", "netto_Vptk", "netto_VnoV"};
const char *const kVatRej[3] = {"vat_a", "vat_b", "vat_c"};
const char *const kLiteryKolumn = "abcdefg";

// An empty date gives the bare word NULL, because the result goes into the column list as SQL text
// and not as a bound value.
QString data(TDate d)
{
    return d.isEmpty() ? QStringLiteral("NULL") : Tdm::dts(d);
}

TDate dzien(const db::Date &d)
{
    return TDate(d.dayNumber());
}

// The server's clock in the write's own transaction.
db::Value czasSerwera(db::Transaction &t)
{
    return t.queryValue("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE").toTimestamp();
}

// A text column, bound as typed: quotes and semicolons are plain characters.
void kolumnaTekstu(db::Params &p, const char *kolumna, const QString &t)
{
    p.add(kolumna, db::Value(t.trimmed().toStdString()));
}

// The change's author and time, as every write of an entry records them.
void autorZmiany(db::Params &p, const db::Value &kiedy)
{
    kolumnaTekstu(p, "kto", login_operatora);
    p.add("kiedy", kiedy);
}

QString blad(const db::DbError &e)
{
    return tekstBleduBazy(e);
}

// Runs a write; a failure of the database or of one of its steps ends it
// with its text in the result (the transaction, left behind, rolls back).
template <class Zapis>
WynikZapisu wykonajZapis(Zapis &&zapis)
{
    WynikZapisu w;
    try {
        zapis(w);
        // Reached only when the whole write has returned, so a throw leaves ok false and the
        // caller finds the reason in text.
        w.ok = true;
    } catch (const db::DbError &err) {
        w.text = blad(err);
    } catch (const std::exception &err) {
        w.text = tekstBledu(err);
    }
    return w;
}

} // namespace

void DatyWpisu::zacznij(const QDate &dzien)
{
    data_qx = vat = termin = zapl = dzien;
    zdnia_qx = zdnia_rej = dzien.addDays(-1);
    podstaw_date_kursu = true;
}

// A date follows the day only while it equals the old one. With day and VAT date on the 10th and
// the due date on the 24th, a change to the 12th moves VAT to the 12th, leaves the due date alone
// and, unless rates were set by hand, puts both rate dates on the 11th.
void DatyWpisu::zmienDzien(const QDate &nowy)
{
    if (nowy == data_qx)
        return;
    const QDate stara = data_qx;
    data_qx = nowy;
    // Remembered before vat is overwritten, since the register's rate date may move only if the
    // VAT date did.
    const bool vatPrzesuniety = vat == stara;
    if (vatPrzesuniety)
        vat = nowy;
    if (termin == stara)
        termin = nowy;
    if (zapl == stara)
        zapl = nowy;
    if (podstaw_date_kursu) {
        if (vatPrzesuniety)
            zdnia_rej = vat.addDays(-1);
        zdnia_qx = data_qx.addDays(-1);
    }
}

void DatyWpisu::zmienVat(const QDate &nowa)
{
    vat = nowa;
    if (podstaw_date_kursu)
        zdnia_rej = vat.addDays(-1);
}

void DatyWpisu::zmienTermin(const QDate &nowy)
{
    // Compared before termin changes: the payment date follows the due date only while the two are
    // equal.
    if (zapl == termin)
        zapl = nowy;
    termin = nowy;
}

GraniceUslug graniceUslug(Money suma_pjn)
{
    if (suma_pjn.isZero())
        return {};
    if (suma_pjn.isNegative())
        return {suma_pjn, Money(), true};
    return {Money(), suma_pjn, true};
}

// Clamps to the range from graniceUslug. For a sum of -100, an amount of 20 becomes 0 and -150
// becomes -100; a zero sum leaves only 0.
Money wGranicachUslug(Money kwota, Money suma_pjn)
{
    const GraniceUslug g = graniceUslug(suma_pjn);
    if (!g.dostepne)
        return Money();
    if (kwota < g.od)
        return g.od;
    if (kwota > g.do_)
        return g.do_;
    return kwota;
}

SiatkaRyczaltu::SiatkaRyczaltu(const std::array<Money, 3> &stawki_vat) : m_sv(stawki_vat) {}

// Both indexes are one-based and not checked, so callers must stay within 1-10 and 1-7. Setting a
// net cell in columns 1-3 replaces VAT or gross typed there earlier.
void SiatkaRyczaltu::ustawNetto(int kolumna, int wiersz, Money kwota)
{
    m_netto[size_t(kolumna - 1)][size_t(wiersz - 1)] = kwota;
    przeliczKolumne(kolumna, true);
}

void SiatkaRyczaltu::ustawVat(int kolumna, Money kwota)
{
    m_vat[size_t(kolumna - 1)] = kwota;
    przeliczKolumne(kolumna, false);
}

// Takes columns 1-3 only. The typed gross may disagree with net plus VAT, which uwaga then
// reports; it holds until a net cell or the VAT of that column is set again.
void SiatkaRyczaltu::ustawBrutto(int kolumna, Money kwota)
{
    m_brutto[size_t(kolumna - 1)] = kwota;
}

void SiatkaRyczaltu::przeliczKolumne(int kolumna, bool zNetto)
{
    // Columns 4-10 have no VAT or gross slot, so going on would index past the three-element
    // arrays.
    if (kolumna > 3)
        return;
    const size_t k = size_t(kolumna - 1);
    // VAT follows the column's sum, not each cell apart.
    if (zNetto)
        m_vat[k] = ksiega::procent(sumaKolumny(kolumna), m_sv[k]);
    m_brutto[k] = m2(sumaKolumny(kolumna) + m_vat[k]);
}

Money SiatkaRyczaltu::sumaKolumny(int kolumna) const
{
    Money s;
    for (Money m : m_netto[size_t(kolumna - 1)])
        s += m;
    return s;
}

Money SiatkaRyczaltu::sumaWiersza(int wiersz) const
{
    Money s;
    for (const auto &k : m_netto)
        s += k[size_t(wiersz - 1)];
    return s;
}

Money SiatkaRyczaltu::sumaNetto() const
{
    Money s;
    for (int k = 1; k <= kKolumn; ++k)
        s += sumaKolumny(k);
    return s;
}

Money SiatkaRyczaltu::sumaVat() const
{
    return m_vat[0] + m_vat[1] + m_vat[2];
}

Money SiatkaRyczaltu::sumaBrutto() const
{
    Money s = m_brutto[0] + m_brutto[1] + m_brutto[2];
    // Columns without VAT count with their net as gross.
    for (int k = 4; k <= kKolumn; ++k)
        s += sumaKolumny(k);
    return s;
}

// Judges the total, not the cells: 100 in one cell and -100 in another count as nothing entered.
bool SiatkaRyczaltu::jcosn() const
{
    return sumaNetto().abs() > kGrosz9;
}

bool SiatkaRyczaltu::jcosv() const
{
    return sumaVat().abs() > kGrosz9 || sumaBrutto().abs() > kGrosz9;
}

QString SiatkaRyczaltu::uwaga(int kolumna) const
{
    const size_t k = size_t(kolumna - 1);
    const Money suma = sumaKolumny(kolumna);
    if ((suma + m_vat[k] - m_brutto[k]).abs() > kGrosz9)
        return QStringLiteral("Netto + VAT ≠ Brutto");
    const Money iloczyn = ksiega::iloraz(ksiega::iloczyn(suma, m_sv[k]), 100);
    if ((iloczyn - m_vat[k]).abs() > kGrosz11)
        return QStringLiteral("Netto * ") + liczbaStawki(m_sv[k]) + QStringLiteral("% ≠ VAT");
    return {};
}

// Converts each row and column sum separately and adds the results, as zlecenieWpisu does for the
// stored amounts. Converting one grand total could differ from the sum of the stored columns by
// rounding. Gross is built from the converted net and VAT, so a typed gross has no effect here.
SiatkaRyczaltu::Podsumowanie SiatkaRyczaltu::wgKursu(Money k1, Money k2, int p) const
{
    Podsumowanie w;
    for (int r = 1; r <= kWierszy; ++r)
        w.rej_prz += ksiega::przelicz(sumaWiersza(r), k1, p);
    for (int k = 1; k <= kKolumn; ++k)
        w.netto += ksiega::przelicz(sumaKolumny(k), k2, p);
    w.netto = m2(w.netto);
    for (int k = 0; k < 3; ++k)
        w.vat += ksiega::przelicz(m_vat[size_t(k)], k2, p);
    w.vat = m2(w.vat);
    w.brutto = m2(m2(w.netto) + m2(w.vat));
    return w;
}

namespace {

// One side's rate: the revenue register's or the VAT register's.
struct KursStrony
{
    Money kurs;
    QString tekst, data_tekst;
};

// The remark of a row, and for an entry booked in a currency the row's
// rate and currency, the remark then naming the rate it was converted at.
void kolumnyWaluty(asql &k, db::Params &kt, const DaneWpisu &d, const char *kolumna_uwag, const QString &uwagi,
                   const KursStrony &kurs)
{
    // Without conversion the rate and currency columns are left out of the row altogether, and the
    // remark is stored as typed.
    if (d.konwersja) {
        Tdm::aadd(k, QStringLiteral("kurs"), ksiega::kursTekst(kurs.kurs, d.przelicznik));
        kolumnaTekstu(kt, "waluta", d.waluta.trimmed().left(3));
        kolumnaTekstu(kt, kolumna_uwag, ksiega::uwagaKursu(uwagi, d.przelicznik, d.waluta, kurs.tekst, kurs.data_tekst));
    } else {
        kolumnaTekstu(kt, kolumna_uwag, uwagi);
    }
}

} // namespace

ksiega::Zlecenie zlecenieWpisu(const DaneWpisu &d, const SiatkaRyczaltu &s)
{
    // Revenue amounts use k1 and register amounts k2, as the two sides may take their rates from
    // different days. Without conversion both pass the amount through unchanged.
    auto kwota1 = [&](Money m) { return d.konwersja ? ksiega::przelicz(m, d.k1, d.przelicznik) : m; };
    auto kwota2 = [&](Money m) { return d.konwersja ? ksiega::przelicz(m, d.k2, d.przelicznik) : m; };
    ksiega::Zlecenie z;
    z.ksiega = d.ksiega;
    z.data_kpr = d.data_qx;

    asql r;
    Tdm::aadd(r, QStringLiteral("data_rycz"), Tdm::dts(d.data_qx));
    Tdm::aadd(r, QStringLiteral("nr_rycz"), QString::number(d.ksiega.id_ks));
    db::Params &rt = z.rycz_wartosci;
    kolumnaTekstu(rt, "dowod", d.dowod);
    kolumnaTekstu(rt, "firma", d.firma);
    kolumnaTekstu(rt, "adres", d.adres);
    kolumnaTekstu(rt, "nip", d.nip);
    for (int w = 1; w <= SiatkaRyczaltu::kWierszy; ++w)
        Tdm::aadd(r, QStringLiteral("sprzedaz_") + QChar(kLiteryKolumn[w - 1]), Tdm::cts(kwota1(s.sumaWiersza(w))));
    kolumnyWaluty(r, rt, d, "uwagi_rycz", d.uwagi_rycz, {d.k1, d.k1_tekst, d.data_k1_tekst});
    // Each amount's rate is stored beside it, which lets kolumnyStawek place the amount properly
    // after the current rates have changed.
    for (int w = 0; w < 7; ++w)
        Tdm::aadd(r, QStringLiteral("stawka_") + QChar(kLiteryKolumn[w]), Tdm::cts(d.sr[size_t(w)]));
    kolumnaTekstu(rt, "uwagi", d.uwagi);
    Tdm::aadd(r, QStringLiteral("termin"), data(d.termin));
    Tdm::aadd(r, QStringLiteral("data_zapl"), data(d.data_zapl));
    kolumnaTekstu(rt, "aktywnosc", d.maska.left(30));
    kolumnaTekstu(rt, "skasowany", QStringLiteral("N"));
    z.rycz = r;

    ksiega::WierszRejestru rej;
    rej.typ_rej = QStringLiteral("S");
    // A waiting entry goes to the waiting register, numbered with the
    // basic one by its hidden VAT date.
    rej.war_rej = d.oczekujacy ? 4 : 0;
    rej.data_numeracji = d.data_vat;
    asql &k = rej.kolumny;
    db::Params &kt = rej.wartosci;
    Tdm::aadd(k, QStringLiteral("data_rej"), d.oczekujacy ? QStringLiteral("NULL") : data(d.data_vat));
    kolumnaTekstu(kt, "dowod", d.dowod);
    kolumnaTekstu(kt, "firma", d.firma);
    kolumnaTekstu(kt, "adres", d.adres);
    kolumnaTekstu(kt, "nip", d.nip);
    kolumnaTekstu(kt, "uwagi", d.uwagi);
    Tdm::aadd(k, QStringLiteral("j_mpp"), d.mpp ? QStringLiteral("1") : QStringLiteral("0"));
    for (const auto &[kolumna, jest] : d.znaczniki)
        Tdm::aadd(k, kolumna, jest ? QStringLiteral("1") : QStringLiteral("0"));
    Money wart_br;
    for (int c = 1; c <= SiatkaRyczaltu::kKolumn; ++c) {
        const Money n = kwota2(s.sumaKolumny(c));
        wart_br += n;
        Tdm::aadd(k, QString::fromLatin1(kKolumnyRej[c - 1]), Tdm::cts(n));
        if (c <= 3) {
            const Money v = kwota2(s.vat(c));
            wart_br += v;
            Tdm::aadd(k, QString::fromLatin1(kVatRej[c - 1]), Tdm::cts(v));
        }
    }
    // A converted gross is added up from the converted parts so that it agrees with the columns
    // beside it; otherwise the grid's gross is stored, including one typed by hand.
    Tdm::aadd(k, QStringLiteral("wart_br"), Tdm::cts(d.konwersja ? wart_br : s.sumaBrutto()));
    Tdm::aadd(k, QStringLiteral("netto_Vpjn8"), Tdm::cts(kwota2(d.pjn_usl)));
    kolumnyWaluty(k, kt, d, "uwagi_vat", d.uwagi_vat, {d.k2, d.k2_tekst, d.data_k2_tekst});
    Tdm::aadd(k, QStringLiteral("sv_a"), Tdm::cts(d.sv[0]));
    Tdm::aadd(k, QStringLiteral("sv_b"), Tdm::cts(d.sv[1]));
    Tdm::aadd(k, QStringLiteral("sv_c"), Tdm::cts(d.sv[2]));
    kolumnaTekstu(kt, "art100", d.art100 ? QStringLiteral("T") : QStringLiteral("N"));
    kolumnaTekstu(kt, "art129", d.art129 ? QStringLiteral("T") : QStringLiteral("N"));
    Tdm::aadd(k, QStringLiteral("termin"), data(d.termin));
    Tdm::aadd(k, QStringLiteral("data_zapl"), data(d.data_zapl));
    kolumnaTekstu(kt, "rd", d.rd);
    kolumnaTekstu(kt, "aktywnosc", d.maska.left(20));
    kolumnaTekstu(kt, "skasowany", QStringLiteral("N"));
    z.rejestr.push_back(rej);
    return z;
}

// With 8.5 as r1, stored amounts of 100 and 50 at 8.5 make kwoty[0] 150; 20 at a rate not in sr
// goes to inne, and razem is 170. The search stops at the first match, so a rate listed twice in
// sr does not count an amount twice.
KolumnyStawek kolumnyStawek(const std::array<Money, 7> &sprzedaz, const std::array<Money, 7> &stawki,
                            const astawkirycz &sr)
{
    KolumnyStawek w;
    for (size_t i = 0; i < 7; ++i) {
        w.razem += sprzedaz[i];
        bool jest = false;
        for (size_t n = 0; n < 7 && !jest; ++n)
            if (stawki[i] == sr[n]) {
                w.kwoty[n] += sprzedaz[i];
                jest = true;
            }
        if (!jest)
            w.inne += sprzedaz[i];
    }
    w.razem = m2(w.razem);
    return w;
}

WynikZapisu zapiszEdycje(Tdm &dm, db::Connection &f, const EdycjaWpisu &e)
{
    return wykonajZapis([&](WynikZapisu &w) {
        db::Transaction t(f);
        // Read before the update, because the old date decides where renumbering starts and the
        // old texts decide whether the register rows need changing.
        const db::QueryResult stary = t.query("SELECT data_rycz, dowod, uwagi FROM rycz WHERE id=:x_id",
                                              db::Params{{"x_id", e.id}});
        if (stary.empty())
            throw std::runtime_error("Brak zapisu w ewidencji");
        const TDate data_st = dzien(stary.at(0, "data_rycz").toDate());
        asql k;
        db::Params kt;
        if (e.poziom >= 2) {
            // Only the day comes from the edit; the month is that of the stored entry and the year
            // that of the work period.
            const TDate nowa = TDate::fromYmd(okres.rok, data_st.toQDate().month(), e.dzien);
            Tdm::aadd(k, QStringLiteral("data_rycz"), Tdm::dts(nowa));
            for (size_t n = 0; n < 7; ++n) {
                Tdm::aadd(k, QStringLiteral("sprzedaz_") + QChar(kLiteryKolumn[n]), Tdm::cts(e.kwoty[n]));
                Tdm::aadd(k, QStringLiteral("stawka_") + QChar(kLiteryKolumn[n]), Tdm::cts(e.sr[n]));
            }
        }
        kolumnaTekstu(kt, "dowod", e.dowod);
        kolumnaTekstu(kt, "uwagi", e.uwagi);
        kolumnaTekstu(kt, "uwagi_rycz", e.uwagi_rycz);
        autorZmiany(kt, czasSerwera(t));
        const refekt u = dm.update(t, e.id, QStringLiteral("rycz"), k, kt);
        if (!u.ok)
            throw std::runtime_error(u.text.toStdString());
        if (e.dowod.trimmed() != QString::fromStdString(stary.at(0, "dowod").toTrimmed()).trimmed()
            || e.uwagi.trimmed() != QString::fromStdString(stary.at(0, "uwagi").toTrimmed()).trimmed()) {
            // A database error here becomes a warning instead of ending the write, so the lump-sum
            // edit can still be renumbered and committed.
            try {
                t.execute("UPDATE rej SET uwagi=:x_uwagi, dowod=:x_dowod WHERE id_wrycz=:x_id",
                          db::Params{{"x_uwagi", e.uwagi.trimmed().toStdString()},
                                     {"x_dowod", e.dowod.trimmed().toStdString()},
                                     {"x_id", e.id}});
            } catch (const db::DbError &err) {
                w.ostrzezenie = blad(err);
            }
        }
        // Numbering must restart no later than the entry's old or new place. At level 2 the day
        // may have moved, say from the 20th to the 5th, so it starts from the first of the work
        // month, or from the stored date if that is earlier.
        const TDate od = TDate::fromYmd(okres.rok, okres.mc, e.poziom >= 2 ? 1 : e.dzien);
        const refekt n = Tdm::numeruj_rycz(t, e.ksiega, std::min(od, data_st));
        if (!n.ok)
            throw std::runtime_error(n.text.toStdString());
        t.commit();
        w.lp = f.queryValue("SELECT lp_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", e.id}}).toInt();
    });
}

// The row stays in the table with skasowany set to T. An id_rej of 0 or less leaves the VAT
// register untouched.
WynikZapisu usunWpis(Tdm &dm, db::Connection &f, int id, const raktywna_ksiega &ksiega, int id_rej)
{
    return wykonajZapis([&](WynikZapisu &) {
        db::Transaction t(f);
        db::Params kt;
        kolumnaTekstu(kt, "skasowany", QStringLiteral("T"));
        // Both updates share these values, so the entry and its register row carry the same author
        // and time.
        autorZmiany(kt, czasSerwera(t));
        const db::QueryResult r = t.query("SELECT data_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}});
        if (r.empty())
            throw std::runtime_error("Brak zapisu w ewidencji");
        refekt e = dm.update(t, id, QStringLiteral("rycz"), {}, kt);
        if (!e.ok)
            throw std::runtime_error(e.text.toStdString());
        e = Tdm::numeruj_rycz(t, ksiega, dzien(r.at(0, "data_rycz").toDate()));
        if (!e.ok)
            throw std::runtime_error(e.text.toStdString());
        if (id_rej > 0) {
            const db::QueryResult rj = t.query("SELECT war_rej, data_rej FROM rej WHERE id=:x_id",
                                               db::Params{{"x_id", id_rej}});
            e = dm.update(t, id_rej, QStringLiteral("rej"), {}, kt);
            if (!e.ok)
                throw std::runtime_error(e.text.toStdString());
            // A waiting row is posted with a NULL data_rej and so gives no date to renumber from.
            if (!rj.empty() && !rj.at(0, "data_rej").isNull()) {
                e = Tdm::numeruj_vat(t, QStringLiteral("S"), rj.at(0, "war_rej").toInt(),
                                     dzien(rj.at(0, "data_rej").toDate()));
                if (!e.ok)
                    throw std::runtime_error(e.text.toStdString());
            }
        }
        t.commit();
    });
}

PobraneKursy pobierz_kursy(const PobierzKurs &pobierz, const QString &kod, TDate data_qx, TDate data_rej)
{
    PobraneKursy p;
    p.qx = pobierz(kod, data_qx);
    // Equal dates reuse the first result, including its failure, in which case the same error text
    // appears for both sides.
    p.rej = data_rej != data_qx ? pobierz(kod, data_rej) : p.qx;
    if (!p.qx.ok)
        p.blad = QStringLiteral("R.prz.: [") + p.qx.blad.trimmed() + u']';
    if (!p.rej.ok)
        p.blad = (p.blad + QStringLiteral(" Rej.: [") + p.rej.blad).trimmed() + u']';
    // One missing rate is enough to stop conversion, since an entry needs both sides.
    p.przeliczaj = p.qx.ok && p.rej.ok && kod != QLatin1String("PLN");
    return p;
}

} // namespace vimo::ryczalt
