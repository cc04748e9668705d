/*
 * Works out the values behind the entry forms for sales, purchases and costs: exchange rates, cost
 * amounts from a VAT rate, date checks and JPK markers. Apart from the setup of a percentage box,
 * the functions take values and return new ones, and they share no state. pobierz_kursy gets the
 * book rate and the register rate of a currency. The sumaWgKursu overloads read both rates from
 * the document's Waluta and turn its amounts into a list of summary lines, through przelicz and
 * the small line builders at the top.
 */
#include "pola_wpisu.h"

#include "kwoty.h"
#include "tdm.h"

#include <pole_kwoty.h>

#include <QComboBox>

#include <charconv>
#include <cstdlib>
#include <string>

namespace vimo::ksiega {

// setEditable gives the combo a plain edit, which setLineEdit replaces with the amount field; the
// combo then owns `e`. Seven characters leave room for 100 with three decimals.
void naPoleProcentu(QComboBox *c, int miejsca)
{
    c->setEditable(true);
    auto *e = new kwoty::PoleKwoty(c, kwoty::ZakresKwoty::od_do(0, 100, miejsca));
    c->setLineEdit(e);
    e->setMaxLength(7);
}

namespace {

const Money kProgPolWpisu = Money::fromRaw(90); // 0.009

QString kursPolaWaluty(Money kurs)
{
    return Tdm::myformatcurr(QStringLiteral("0.0000"), kurs);
}

QString dataTabeliKursu(TDate d)
{
    return Tdm::formdate(d, QStringLiteral("dd.mm.yyyy"));
}

// The amount to grosze, read back with the point it is written with
// (strtod would stop at it under pl_PL and drop the grosze).
printing::rpozycja pozycjaKwoty(const QString &opis, Money m)
{
    const std::string t = m.toString(2);
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return {opis, QString(), d, 2};
}

printing::rpozycja pozycjaTekstu(const QString &opis)
{
    return {opis, QString(), 0, 0};
}

// The rate is shown for `przelicznik` units, the same count przelicz divides by: with 100 units of
// HUF the line starts "[Kurs] 100 HUF = ".
QString liniaKursuSumy(const Waluta &w, Money kurs, TDate data)
{
    return QStringLiteral("[Kurs] ") + QString::number(w.przelicznik) + u' ' + w.kod + QStringLiteral(" = ")
           + kursPolaWaluty(kurs) + QStringLiteral(" zł (") + dataTabeliKursu(data) + u')';
}

// The register half of the summary: net, VAT, gross and the rate line.
void czescRejestruSumy(printing::tlista &l, const Waluta &w, Money netto, Money vat)
{
    l.push_back(pozycjaKwoty(QStringLiteral("Rejestr VAT (netto)"), Tdm::myround(netto, 2)));
    l.push_back(pozycjaKwoty(QStringLiteral("Rejestr VAT (VAT)"), Tdm::myround(vat, 2)));
    // Gross is the sum of the converted net and VAT, not a converted gross, so the three lines
    // agree to the grosz.
    l.push_back(pozycjaKwoty(QStringLiteral("Rejestr VAT (brutto)"), Tdm::myround(netto + vat, 2)));
    l.push_back(pozycjaTekstu(liniaKursuSumy(w, w.kurs_rej, w.data_rej)));
}

} // namespace

// A plain calendar step back: a Monday gives the Sunday before it, with no regard to weekends or
// holidays.
TDate dataKursu(TDate dzien)
{
    return TDate::fromQDate(dzien.toQDate().addDays(-1));
}

// Fetches the rate once when both dates are equal and uses the result for book and register alike.
// A failed book rate counts only when `ksiega` is true, though it is fetched in either case.
PobraneKursy pobierz_kursy(const PobierzKurs &pobierz, const QString &kod, TDate data_kpr, TDate data_rej,
                           bool ksiega)
{
    PobraneKursy p;
    p.kpr = pobierz(kod, data_kpr);
    p.rej = data_rej != data_kpr ? pobierz(kod, data_rej) : p.kpr;
    if (!p.kpr.ok && ksiega)
        p.blad = QStringLiteral("KPR: [") + p.kpr.blad.trimmed() + u']';
    // With both rates missing the text becomes "KPR: [a] Rej.: [b]". With only the register rate
    // missing, the trim removes the leading blank and leaves "Rej.: [b]".
    if (!p.rej.ok)
        p.blad = (p.blad + QStringLiteral(" Rej.: [") + p.rej.blad).trimmed() + u']';
    // Conversion needs every rate the entry uses and a currency other than PLN.
    p.przeliczaj = p.rej.ok && (!ksiega || p.kpr.ok) && kod != QLatin1String("PLN");
    return p;
}

// With `licz_wprzod` the net is kept and VAT and gross follow: net 100 at 23 gives VAT 23 and
// gross 123. Otherwise the gross is kept and split into VAT and net.
GrupaStawki kosztZeStawki(const GrupaStawki &g, Money stawka, bool licz_wprzod)
{
    // The rate as a factor of two places, as the rate buttons always used it.
    const Money q = Tdm::myround(iloraz(stawka, 100), 2);
    GrupaStawki w = g;
    if (licz_wprzod) {
        w.vat = Tdm::myround(iloczyn(q, g.netto), 2);
    } else {
        // VAT within gross is gross * q / (1 + q). For 123 at 0.23 that is 28.29 / 1.23 = 23,
        // which leaves a net of 100. The numerator is scaled up before the division to keep four
        // places, and needs 128 bits because the scaled product may not fit in 64.
        const __int128 licznik = static_cast<__int128>(iloczyn(g.brutto, q).raw()) * Money::kScale;
        const int64_t mianownik = (q + Money::fromUnits(1)).raw();
        // A rate of -100 % or below has no net of a gross sum: left as typed.
        if (mianownik <= 0)
            return g;
        w.vat = Tdm::myround(Money::fromWide(licznik / mianownik), 2);
        w.netto = g.brutto - w.vat;
    }
    w.brutto = w.netto + w.vat;
    return w;
}

// True only when net plus VAT exceeds the gross. Net 100.00 and VAT 23.00 against 122.99 differ by
// 0.01, above the 0.009 threshold; a gross that is too high gives false.
bool bruttoZaNiskie(const GrupaStawki &g)
{
    return g.netto + g.vat - g.brutto > kProgPolWpisu;
}

// Counts days in either direction: 180 apart is still near, 181 is far. An empty date is never
// far.
bool dataDaleko(TDate data, TDate data_vat)
{
    return !data.isEmpty() && !data_vat.isEmpty() && std::abs(data - data_vat) > 180;
}

// The payment date follows a changed due date only while it still equals the old one. A payment
// date that differs from it stays, and so does everything when either due date is empty.
TDate zaplataPoTerminie(TDate zaplata, TDate stary, TDate nowy)
{
    if (stary.isEmpty() || nowy.isEmpty() || nowy == stary || zaplata != stary)
        return zaplata;
    return nowy;
}

// Setting FP removes WEW and RO, so they never stand together in the result. Clearing FP does not
// bring them back.
jpk::TProcedureSet poFP(jpk::TProcedureSet s, bool fp)
{
    using P = jpk::TProcedureID;
    if (fp) {
        s.dodaj(P::FP);
        s.usun(P::WEW);
        s.usun(P::RO);
    } else {
        s.usun(P::FP);
    }
    return s;
}

// Only "1", blanks around it ignored, sets the marker; any other text, an empty one included,
// clears it.
jpk::TProcedureSet zEdytuZnacznika(jpk::TProcedureSet s, jpk::TProcedureID id, const QString &wartosc)
{
    if (wartosc.trimmed() == u"1")
        s.dodaj(id);
    else
        s.usun(id);
    return s;
}

QString etykietaZnacznikow(const QString &symbole)
{
    return u'[' + symbole + u']';
}

// Passes on the sales marker columns in their order, without J_MPP, whatever its letter case.
Znaczniki znacznikiSprzedazy(jpk::TGTUSet gtu, jpk::TProcedureSet procedury)
{
    Znaczniki z;
    for (const auto &[kolumna, jest] : jpk::kolumnySprzedazy(gtu, procedury))
        if (kolumna.compare(u"J_MPP", Qt::CaseInsensitive) != 0)
            z.emplace_back(kolumna, jest);
    return z;
}

Znaczniki znacznikiZakupu(jpk::TZakupySet zakupy)
{
    return jpk::kolumnyZakupu(zakupy);
}

QString tytulSumyWgKursu(const QString &dowod)
{
    return QStringLiteral("wg kursu walutowego: ") + dowod.trimmed();
}

// The book line converts the net total once, while the register converts each amount and adds the
// rounded results, so they can differ at equal rates. Two nets of 0.10 at 4.25 give 0.85 in the
// book, but 0.43 + 0.43 = 0.86 in the register.
printing::tlista sumaWgKursu(const Sprzedaz &s)
{
    const Waluta &w = s.waluta;
    printing::tlista l;
    if (s.tryb.wariant == 'K') {
        l.push_back(pozycjaKwoty(QStringLiteral("KPR (netto)"), przelicz(sumaNetto(s), w.kurs_kpr, w.przelicznik)));
        l.push_back(pozycjaTekstu(liniaKursuSumy(w, w.kurs_kpr, w.data_kpr)));
        l.push_back(pozycjaTekstu(QStringLiteral("-")));
    }
    Money netto, vat;
    for (const GrupaStawki &g : s.grupy) {
        netto += przelicz(g.netto, w.kurs_rej, w.przelicznik);
        vat += przelicz(g.vat, w.kurs_rej, w.przelicznik);
    }
    // The margin amount is no part of the register's net here.
    for (Money m : {s.v0, s.zw, s.exp, s.wue, s.pjn, s.ptk, s.noV})
        netto += przelicz(m, w.kurs_rej, w.przelicznik);
    czescRejestruSumy(l, w, netto, vat);
    return l;
}

printing::tlista sumaWgKursu(const Zakup &z)
{
    const Waluta &w = z.waluta;
    printing::tlista l;
    const bool ksiega = z.tryb.wariant == 'K';
    if (ksiega) {
        l.push_back(pozycjaKwoty(QStringLiteral("KPR (netto)"), przelicz(sumaNetto(z), w.kurs_kpr, w.przelicznik)));
        l.push_back(pozycjaTekstu(liniaKursuSumy(w, w.kurs_kpr, w.data_kpr)));
        l.push_back(pozycjaTekstu(QStringLiteral("-")));
    }
    Money netto, vat;
    for (const GrupaStawki &g : z.grupy) {
        netto += przelicz(g.netto, w.kurs_rej, w.przelicznik);
        vat += przelicz(g.vat, w.kurs_rej, w.przelicznik);
    }
    netto += przelicz(z.nV0, w.kurs_rej, w.przelicznik) + przelicz(z.nVnoV, w.kurs_rej, w.przelicznik);
    vat += przelicz(z.vV0, w.kurs_rej, w.przelicznik);
    czescRejestruSumy(l, w, netto, vat);
    // The costs get lines of their own at both rates and are not added to the register sums above.
    if (ksiega && z.koszty) {
        l.push_back(pozycjaTekstu(QStringLiteral("-")));
        l.push_back(pozycjaKwoty(QStringLiteral("KPR koszt netto"), przelicz(z.nK, w.kurs_kpr, w.przelicznik)));
        l.push_back(pozycjaKwoty(QStringLiteral("KPR koszt VAT"), przelicz(z.vK, w.kurs_kpr, w.przelicznik)));
        l.push_back(pozycjaKwoty(QStringLiteral("Rej. VAT (koszt netto)"), przelicz(z.nK, w.kurs_rej, w.przelicznik)));
        l.push_back(pozycjaKwoty(QStringLiteral("Rej. VAT (koszt VAT)"), przelicz(z.vK, w.kurs_rej, w.przelicznik)));
    }
    return l;
}

printing::tlista sumaWgKursu(const KosztyDokument &k)
{
    const Waluta &w = k.waluta;
    Koszty kw = k.kwoty;
    // Must be set before oblicz, which adds the VAT not deducted to the other expenses only in
    // book mode. The document's variant decides, whatever the copied amounts carried.
    kw.tryb_ksiegi = k.tryb.wariant == 'K';
    const KosztyWynik o = oblicz(kw);
    printing::tlista l;
    if (kw.tryb_ksiegi) {
        bool cos = false;
        if (!kw.wynagr.isZero()) {
            l.push_back(pozycjaKwoty(QStringLiteral("Wynagrodzenia"), przelicz(kw.wynagr, w.kurs_kpr, w.przelicznik)));
            cos = true;
        }
        if (!o.suma_netto_inne.isZero()) {
            // The book share is rounded to grosze before the conversion: 75 % of 111.50 is 83.625,
            // taken as 83.63, and at a rate of 4 gives 334.52.
            l.push_back(pozycjaKwoty(QStringLiteral("Pozostałe wydatki"),
                              przelicz(procent(o.suma_netto_inne, o.proc_pit), w.kurs_kpr, w.przelicznik)));
            cos = true;
        }
        // The book rate and the separator appear only when a book amount stands above them;
        // otherwise the list starts with the register lines.
        if (cos) {
            l.push_back(pozycjaTekstu(liniaKursuSumy(w, w.kurs_kpr, w.data_kpr)));
            l.push_back(pozycjaTekstu(QStringLiteral("-")));
        }
    }
    const Money netto = przelicz(kw.wynagr, w.kurs_rej, w.przelicznik) + przelicz(o.netto_do_rej, w.kurs_rej, w.przelicznik);
    czescRejestruSumy(l, w, netto, przelicz(o.vat_do_odl, w.kurs_rej, w.przelicznik));
    return l;
}

// The list has the same lines for every document, zero amounts included, with no check of the
// variant. `b` converts at the book rate and `r` at the register rate.
printing::tlista sumaWgKursu(const ZakupMix &m)
{
    const Waluta &w = m.waluta;
    auto b = [&w](Money x) { return przelicz(x, w.kurs_kpr, w.przelicznik); };
    auto r = [&w](Money x) { return przelicz(x, w.kurs_rej, w.przelicznik); };
    Money nettoT, vatT;
    // Walks both arrays by the size of nT, so vT must be at least as long. These sums stay in the
    // currency and are converted once below, unlike nettoZ and vatZ, which add amounts already
    // converted.
    for (size_t i = 0; i < m.nT.size(); ++i) {
        nettoT += m.nT[i];
        vatT += m.vT[i];
    }
    const Money nettoZ = r(m.na) + r(m.nb) + r(m.nc) + r(m.nV0) + r(m.nVnoV);
    const Money vatZ = r(m.va) + r(m.vb) + r(m.vc) + r(m.vV0);
    return {pozycjaKwoty(QStringLiteral("KPR (zakup i TP)"), b(m.na + m.nb + m.nc + m.nV0 + m.nVnoV + nettoT)),
            pozycjaTekstu(liniaKursuSumy(w, w.kurs_kpr, w.data_kpr)),
            pozycjaKwoty(QStringLiteral("Rejestr zakupu (netto)"), nettoZ),
            pozycjaKwoty(QStringLiteral("Rejestr zakupu (VAT)"), vatZ),
            pozycjaKwoty(QStringLiteral("Rejestr zakupu (brutto)"), Tdm::myround(nettoZ + vatZ, 2)),
            pozycjaTekstu(liniaKursuSumy(w, w.kurs_rej, w.data_rej)),
            pozycjaTekstu(QStringLiteral("-")),
            pozycjaKwoty(QStringLiteral("KPR koszt uboczny"), b(m.nK)),
            pozycjaKwoty(QStringLiteral("KPR pozost. wydatki"), b(m.npw)),
            pozycjaKwoty(QStringLiteral("Rejestr kosztów (koszt ub. netto)"), r(m.nK)),
            pozycjaKwoty(QStringLiteral("Rejestr kosztów (koszt ub. VAT)"), r(m.vK)),
            pozycjaKwoty(QStringLiteral("Rejestr kosztów (pozost. wydatki netto)"), r(m.npw)),
            pozycjaKwoty(QStringLiteral("Rejestr kosztów (pozost. wydatki VAT)"), r(m.vpw)),
            pozycjaTekstu(QStringLiteral("-")),
            pozycjaKwoty(QStringLiteral("Rejestr tr. pozost. (netto)"), r(nettoT)),
            pozycjaKwoty(QStringLiteral("Rejestr tr. pozost. (VAT)"), r(vatT))};
}

} // namespace vimo::ksiega
