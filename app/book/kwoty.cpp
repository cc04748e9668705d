#include "kwoty.h"

#include "tdm.h"

#include <stdexcept>

using vimo::kwoty::ZakresKwoty;
using vimo::kwoty::czytajKwote;

namespace vimo::ksiega {

namespace {

Money zakres(__int128 raw)
{
    return Money::fromWide(raw);
}

// a / b to the nearest, a half away from zero: the program's one rule.
__int128 dzielZaokraglij(__int128 a, __int128 b)
{
    return roundedQuotient(a, b);
}

// a * b / dzielnik exact, rounded once to grosze.
Money doGroszy(Money a, Money b, int64_t dzielnik)
{
    return productOrThrow(a, b, dzielnik, 2);
}

Money round2(Money x)
{
    return Tdm::myround(x, 2);
}

} // namespace

Money iloczyn(Money a, Money b)
{
    return zakres(dzielZaokraglij(static_cast<__int128>(a.raw()) * b.raw(), Money::kScale));
}

Money iloraz(Money a, int64_t dzielnik)
{
    if (dzielnik == 0)
        throw std::range_error("Dzielenie przez zero");
    return zakres(dzielZaokraglij(a.raw(), dzielnik));
}

Money przelicz(Money kwota, Money kurs, int przelicznik)
{
    // Rounded once: a product first held to four places and then to grosze
    // may be a grosz off (1.50 * 4.3033 = 6.45495 is 6.45, not 6.46).
    return doGroszy(kwota, kurs, przelicznik < 1 ? 1 : przelicznik);
}

Money procent(Money kwota, Money proc)
{
    return doGroszy(kwota, proc, 100);
}

QString kursTekst(Money kurs, int przelicznik)
{
    // Up to eight places: a rate of four places per 100 units needs six.
    const long double k = static_cast<long double>(kurs.raw()) / Money::kScale / (przelicznik < 1 ? 1 : przelicznik);
    return Tdm::fts(k);
}

QString uwagaKursu(const QString &uwaga, int przelicznik, const QString &waluta, const QString &kursTxt,
                   const QString &dataTxt)
{
    const QString kurs = (QString::number(przelicznik) + u' ' + waluta + u'=' + kursTxt.trimmed() + u' '
                          + dataTxt.trimmed())
                             .trimmed();
    return (uwaga + u' ' + kurs).trimmed().left(30);
}

GrupaStawki poNetto(Money netto, Money stawka)
{
    const Money vat = procent(netto, stawka);
    return {netto, vat, round2(netto + vat)};
}

GrupaStawki poVat(Money netto, Money vat)
{
    return {netto, vat, round2(netto + vat)};
}

GrupaStawki poBrutto(GrupaStawki g, Money brutto, Money stawka)
{
    g.brutto = brutto;
    if (!g.netto.isZero())
        return g;
    const Money sto = Money::fromUnits(100);
    // A rate of -100 % or below (kept in a table of rates before its editor
    // refused the minus) has no net of a gross sum: the sum is left unsplit
    // for the bookkeeper to type, never divided by nothing.
    if (g.vat.isZero() && sto + stawka <= Money())
        return g;
    if (g.vat.isZero()) {
        // gross * 100 / (100 + r), exact, rounded once to grosze.
        const Money netto = zakres(dzielZaokraglij(static_cast<__int128>(brutto.raw()) * sto.raw(),
                                                   static_cast<__int128>((sto + stawka).raw()) * 100)
                                   * 100);
        g.vat = brutto - netto;
    }
    g.netto = brutto - g.vat;
    return g;
}

QString uwagaGrupy(const GrupaStawki &g, Money stawka)
{
    const Money prog = Money::fromRaw(90);
    if ((g.netto + g.vat - g.brutto).abs() > prog)
        return QStringLiteral("Netto + VAT ≠ Brutto");
    // net * r / 100 kept to four places: the test is on the unrounded VAT.
    const Money wyliczony = iloraz(iloczyn(g.netto, stawka), 100);
    if ((wyliczony - g.vat).abs() > Money::fromRaw(110))
        return QStringLiteral("Netto * ") + Tdm::myformatcurr(QStringLiteral("0.##"), stawka)
               + QStringLiteral("% ≠ VAT");
    return {};
}

ZakresKwoty zakresProcentu(int miejsca)
{
    return ZakresKwoty::od_do(-9999999, 99999999, miejsca);
}

Money liczbaProcentu(const QString &tekst, int miejsca)
{
    const kwoty::OdczytKwoty o = czytajKwote(tekst, zakresProcentu(miejsca));
    return Tdm::myround(o.kwota, miejsca);
}

Money procentVat(const QString &tekst)
{
    const Money p = liczbaProcentu(tekst, 3);
    return (p.isNegative() || p > Money::fromUnits(100)) ? Money::fromUnits(100) : p;
}

Money procentPit(const QString &tekst)
{
    const Money p = liczbaProcentu(tekst, 3);
    return (p <= Money() || p > Money::fromUnits(100)) ? Money::fromUnits(100) : p;
}

KosztyWynik oblicz(const Koszty &k)
{
    KosztyWynik w;
    w.proc_vat = (k.proc_vat.isNegative() || k.proc_vat > Money::fromUnits(100)) ? Money::fromUnits(100) : k.proc_vat;
    w.proc_pit = (k.proc_pit <= Money() || k.proc_pit > Money::fromUnits(100)) ? Money::fromUnits(100) : k.proc_pit;
    w.vat_do_odl = procent(k.vat, w.proc_vat);
    w.netto_do_rej = procent(k.netto, w.proc_vat);
    w.vat_nieodl = round2(k.vat - w.vat_do_odl);
    w.suma_netto_inne = k.tryb_ksiegi ? k.netto + w.vat_nieodl : k.netto;
    w.suma_brutto = k.wynagr + w.netto_do_rej + w.vat_do_odl;
    w.k_inne = procent(w.suma_netto_inne, w.proc_pit);
    w.netto_koszt = k.wynagr + w.netto_do_rej;
    return w;
}

namespace {

// The percentage of the token that begins at `p`, if it is one.
std::optional<Money> tokenProcentu(const QString &opis, qsizetype p, bool vat)
{
    qsizetype i = p + 2;
    QString liczba;
    bool separator = false;
    for (; i < opis.size(); ++i) {
        const QChar c = opis.at(i);
        if (c >= u'0' && c <= u'9')
            liczba += c;
        else if ((c == u'.' || c == u',') && !separator && !liczba.isEmpty()) {
            separator = true;
            liczba += u'.';
        } else
            break;
    }
    // Only digits up to the closing bracket make a percentage token.
    if (liczba.isEmpty() || i >= opis.size() || opis.at(i) != u')')
        return std::nullopt;
    const auto m = Money::parse(liczba.toStdString());
    if (!m)
        return std::nullopt;
    const Money v = Tdm::myround(*m, 3);
    if (v > Money::fromUnits(100) || v.isNegative() || (!vat && v.isZero()))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<Money> procentZOpisu(const QString &opis, QChar litera)
{
    const QString znacznik = QStringLiteral("(") + litera.toUpper();
    const QString duze = opis.toUpper();
    const bool vat = litera.toUpper() == u'V';
    // A word in brackets before the token ("(VIES) (V50)") does not hide it.
    for (qsizetype p = duze.indexOf(znacznik); p >= 0; p = duze.indexOf(znacznik, p + 1))
        if (const auto v = tokenProcentu(opis, p, vat))
            return v;
    return std::nullopt;
}

} // namespace vimo::ksiega
