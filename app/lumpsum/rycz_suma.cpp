/*
 * Computes the lump-sum tax of one partner for a month or quarter, keeps the results in pit_rycz,
 * and prepares the lines of the printout and the fields of the payment form. Rows read by
 * czytajPitRycz are condensed by stanOkresu into the period's insurance amounts and the tax
 * already due for earlier periods; wylicz does the calculation from such inputs without touching
 * the database, and zapiszPitRycz stores a period's figures. The same index in the seven-element
 * arrays means the same rate column throughout. Amounts are integers with four decimal places,
 * multiplied in 128 bits.
 */
#include "rycz_suma.h"

#include <bledy_bazy.h>
#include <moje_drukowanie.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QMap>

#include <algorithm>
#include "ryczalt_p.h"

namespace vimo::ryczalt {

namespace {

using ryczalt_p::kProg;

using printing::moje_drukowanie;

// a / b to the nearest, a half away from zero, as every amount rounds;
// left wide for the caller to narrow through Money::fromWide.
__int128 podziel(__int128 a, __int128 b)
{
    return roundedQuotient(a, b);
}

// a * b of two four-place amounts, rounded to `miejsc` places.
Money iloczyn(Money a, Money b, int miejsc)
{
    __int128 dzielnik = Money::kScale; // product in 10^-8, back to 10^-4
    for (int i = miejsc; i < 4; ++i)
        dzielnik *= 10;
    __int128 w = podziel(__int128(a.raw()) * b.raw(), dzielnik);
    for (int i = miejsc; i < 4; ++i)
        w *= 10;
    return Money::fromWide(w);
}

Money round2(Money m) { return Tdm::myround(m, 2); }
Money round0(Money m) { return Tdm::myround(m, 0); }
Money nieujemna(Money m) { return m.isNegative() ? Money() : m; }

// The lowest-numbered column of the largest firm revenue; column 7 when
// none of 1..6 is the largest.
size_t kolumnaReszty(const asumy7 &s)
{
    Money maks = s[0];
    for (Money m : s)
        maks = std::max(maks, m);
    for (size_t i = 0; i < 6; ++i)
        if (s[i] >= maks)
            return i;
    return 6;
}

// Makes the rounded parts add up to the whole again by recomputing a single column as the whole
// minus the others. With 100 split over three equal revenues the parts are 33.33 each, and once
// the missing 0.01 exceeds kProg the first of them becomes 33.34. Differences up to kProg are left
// alone.
void rozlozReszte(asumy7 &czesci, Money calosc, const asumy7 &s)
{
    Money suma;
    for (Money m : czesci)
        suma += m;
    if ((suma - calosc).abs() <= kProg)
        return;
    const size_t k = kolumnaReszty(s);
    Money inne;
    for (size_t i = 0; i < 7; ++i)
        if (i != k)
            inne += czesci[i];
    czesci[k] = round2(calosc - inne);
}

QString prawo(const QString &t, int n) { return moje_drukowanie::doprawej(t, n); }

// The 112 spaces equal seven columns of 16, so after a 19-character heading the value lands under
// the RAZEM column of the table lines.
QString blokPrawy(const QString &glowa, const QString &wartosc)
{
    return QString(112, u' ') + glowa + wartosc;
}

} // namespace

QString kwota2(Money m) { return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m); }
QString kwota0(Money m) { return Tdm::myformatcurr(QStringLiteral("# ### ### ##0."), m); }
QString stawka(Money m) { return Tdm::myformatcurr(QStringLiteral("0.##"), m) + u'%'; }

// Tells whether the months mc1 to mc2 form a period that can be settled. A cumulative quarterly
// one only needs to end with a quarter, and mc1 is not looked at; a separate quarter must also
// start two months earlier, as 4 to 6 does.
bool okresPasuje(bool narastajaco, bool miesiecznie, int mc1, int mc2)
{
    const bool koniecKwartalu = mc2 == 3 || mc2 == 6 || mc2 == 9 || mc2 == 12;
    if (narastajaco)
        return miesiecznie || koniecKwartalu;
    return miesiecznie ? mc1 == mc2 : koniecKwartalu && mc1 == mc2 - 2;
}

void ustawOkres(rokres_podsumowania &o, bool miesiecznie)
{
    // The units digit holds the period's length, 1 or 3, and the tens digit marks a non-cumulative
    // settlement: a separate quarter is 13. kodOkresu takes the units digit back out with % 10.
    o.typ_faktyczny = (o.narastajaco ? 0 : 10) + (miesiecznie ? 1 : 3);
    // The 0.1 keeps the truncation to int from losing a quarter to an inexact division: month 9
    // gives 3.1 and so 3.
    o.nrokr = miesiecznie ? o.mc2 : int(o.mc2 / 3.0 + 0.1);
}

// In 2022 itself the section starts only with the sixth month or the second quarter, so nrokr has
// to be numbered in the same unit that `miesiecznie` names.
bool jestSekcjaZdrowotna(int rok, bool miesiecznie, int nrokr)
{
    if (rok < 2022)
        return false;
    if (rok > 2022)
        return true;
    return miesiecznie ? nrokr >= 6 : nrokr >= 2;
}

// Quarter 2 of 2009 with type 13 gives "09K02"; types 1 and 11 both give the letter M.
QString kodOkresu(int rok, int typ_faktyczny, int nrokr)
{
    // The year always takes two digits: 2009 is "09", never "9".
    return QStringLiteral("%1").arg(rok % 100, 2, 10, QLatin1Char('0'))
        + (typ_faktyczny % 10 == 1 ? u'M' : u'K') + QStringLiteral("%1").arg(nrokr, 2, 10, QLatin1Char('0'));
}

Money limitZdrowotnej(int rok, int miesiecy)
{
    return Tdm::zdrowotna_od_podatku_mc(rok) * miesiecy;
}

Money udzialPodatnika(Money kwota, Money udzial)
{
    // s * udzial / 100, to grosze: 10^-8 back to 10^-2 in one rounding.
    return Money::fromWide(podziel(__int128(kwota.raw()) * udzial.raw(), __int128(Money::kScale) * 100 * 100) * 100);
}

// The order matters: the revenue shares come first, then the insurance split by them, then the
// correction of rounding remainders, and only then the tax base that subtracts the corrected
// parts. Insurance is spread by the whole firm's revenue, while the base starts from the partner's
// own part of it.
WynikWyliczenia wylicz(const WejscieWyliczenia &we)
{
    WynikWyliczenia w;
    for (size_t i = 0; i < 7; ++i) {
        w.s_r += we.s[i];
        w.p[i] = udzialPodatnika(we.s[i], we.udzial);
    }
    // The insurance follows the firm's revenue structure, not the partner's.
    if (w.s_r.abs() <= kProg) {
        // Without revenue there is nothing to divide by, so the insurance is put entirely in the
        // first column.
        w.f[0] = Money::fromUnits(1);
    } else {
        for (size_t i = 0; i < 7; ++i)
            w.f[i] = Money::fromWide(podziel(__int128(we.s[i].raw()) * Money::kScale, w.s_r.raw()));
    }
    for (size_t i = 0; i < 7; ++i)
        w.usp[i] = iloczyn(we.zus, w.f[i], 2);
    if (we.zdrowotnaPl) {
        w.zdr_pl_doodl = Money::fromWide(podziel(__int128(we.zdr_pl.raw()) * we.procent, 100));
        for (size_t i = 0; i < 7; ++i)
            w.zdrpl[i] = iloczyn(w.f[i], w.zdr_pl_doodl, 2);
    }
    rozlozReszte(w.usp, we.zus, we.s);
    if (we.zdrowotnaPl)
        rozlozReszte(w.zdrpl, w.zdr_pl_doodl, we.s);
    for (size_t i = 0; i < 7; ++i) {
        // Each column is held at zero on its own, so insurance exceeding one column's revenue is
        // not moved to another. When zdrowotnaPl is off, zdrpl has stayed zero and takes nothing
        // away.
        w.pop[i] = nieujemna(round0(w.p[i] - w.usp[i] - w.zdrpl[i]));
        // The rate is a percentage: 8.5 on a base of 1000 is 85000 * 10000000 / 10^8 = 8500
        // grosze, or 85.00.
        w.pod[i] = Money::fromWide(podziel(__int128(we.sr[i].raw()) * w.pop[i].raw(),
                                           __int128(Money::kScale) * 100 * 100) * 100);
        w.pod_r += w.pod[i];
    }
    w.pod_r = round2(w.pod_r);
    // A limit of zero or less means that the contribution is deducted without a cap.
    w.zdr = we.lim_zdr > Money() ? std::min(we.zdr, we.lim_zdr) : we.zdr;
    w.pdt = nieujemna(round0(w.pod_r - w.zdr));
    // Cumulative tax covers the year so far, so the amounts due for earlier periods come off it; a
    // separate period stands alone. An overpayment shows as zero.
    w.dozap = nieujemna(round2(we.narastajaco ? w.pdt - we.zaplacono : w.pdt));
    return w;
}

namespace {

QString nazwaOkresu(bool miesiecznie, int nr)
{
    static const char *const mce[] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                      "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    if (!miesiecznie)
        return QStringLiteral("Kwartał ") + QString::number(nr);
    return nr >= 1 && nr <= 12 ? QString::fromUtf8(mce[nr - 1]) : QString();
}

} // namespace

// The last text is returned after the switch, so that every path returns a value.
QString naglowekKolumny(KolumnaUbezp k)
{
    switch (k) {
    case KolumnaUbezp::spoleczne:
        return QStringLiteral("Ubezp. społeczne");
    case KolumnaUbezp::zdrowotne:
        return QStringLiteral("Ubezp. zdrowotne");
    case KolumnaUbezp::zdrow_pl:
        break;
    }
    return QStringLiteral("Ubezp. zdrow. (PŁ)");
}

std::vector<std::pair<int, Money>> wartosciKolumny(const std::vector<rpit_rycz> &wiersze, KolumnaUbezp k)
{
    std::vector<std::pair<int, Money>> w;
    for (const rpit_rycz &r : wiersze)
        w.emplace_back(r.mc_kw, k == KolumnaUbezp::spoleczne ? r.spoleczne
                                : k == KolumnaUbezp::zdrowotne ? r.zdrowotne
                                                               : r.zdrow_pl);
    return w;
}

// The stored amounts run cumulatively, so each line shows the increase over the one before: 100
// and 250 stored, with 400 being edited for period 3, give 100, 150 and a current 150. The values
// must come in ascending period order, as czytajPitRycz delivers them. If a period has no row, its
// increase falls into the next one present.
Zestawienie zestawienie(const std::vector<std::pair<int, Money>> &wartosci, bool miesiecznie, int nrokr,
                        Money wartoscEdycji)
{
    Zestawienie z;
    for (const auto &[nr, kwota] : wartosci) {
        // The edited value stands in for the stored one of the current period, and later periods
        // do not belong to the list.
        if (nr >= nrokr)
            continue;
        z.linie.push_back({nazwaOkresu(miesiecznie, nr), kwota - z.poprzednio});
        z.poprzednio = kwota;
    }
    z.biezacy = nazwaOkresu(miesiecznie, nrokr);
    z.biezaca = wartoscEdycji - z.poprzednio;
    return z;
}

std::vector<rpit_rycz> czytajPitRycz(db::Connection &f, int id_wsp, int rok, int typ, std::optional<int> do_okresu)
{
    std::string sql = "SELECT id, mc_kw, spoleczne, zdrow_pl, zdrowotne, podatek, dozap FROM pit_rycz "
                      "WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_typ";
    db::Params p{{"x_wsp", id_wsp}, {"x_rok", rok}, {"x_typ", typ}};
    // The condition and its parameter are added together; without a limit the whole year is read.
    if (do_okresu) {
        sql += " AND pit_rycz.mc_kw<=:x_okr";
        p.add("x_okr", *do_okresu);
    }
    sql += " ORDER BY mc_kw";
    const db::QueryResult r = f.query(sql, p);
    std::vector<rpit_rycz> w;
    for (size_t i = 0; i < r.size(); ++i) {
        rpit_rycz x;
        x.id = r.at(i, "id").toInt();
        x.mc_kw = r.at(i, "mc_kw").toInt();
        x.spoleczne = r.at(i, "spoleczne").toMoney();
        x.zdrow_pl = r.at(i, "zdrow_pl").toMoney();
        x.zdrowotne = r.at(i, "zdrowotne").toMoney();
        x.podatek = r.at(i, "podatek").toMoney();
        x.dozap = r.at(i, "dozap").toMoney();
        w.push_back(x);
    }
    return w;
}

StanOkresu stanOkresu(const std::vector<rpit_rycz> &wiersze, bool narastajaco, int nrokr)
{
    StanOkresu s;
    auto wez = [&s](const rpit_rycz &r) {
        s.spoleczne = r.spoleczne;
        s.zdrow_pl = r.zdrow_pl;
        s.zdrowotne = r.zdrowotne;
    };
    // In a cumulative settlement the previous period's insurance serves as the starting point.
    // This has to run before the loop below, where a row saved for the period itself overwrites
    // it. The id is taken only from that own row, because otherwise a save would update the
    // previous period.
    if (narastajaco && nrokr >= 2)
        for (const rpit_rycz &r : wiersze)
            if (r.mc_kw == nrokr - 1)
                wez(r);
    for (const rpit_rycz &r : wiersze) {
        if (r.mc_kw == nrokr) {
            wez(r);
            s.id = r.id;
        }
        // Sums dozap, not podatek, since podatek may already include the earlier periods.
        if (r.mc_kw < nrokr)
            s.zaplacono += r.dozap;
    }
    return s;
}

refekt zapiszPitRycz(db::Connection &f, const ZapisPitRycz &z)
{
    refekt wynik;
    Tdm &d = Tdm::instance();
    try {
        asql wsad;
        Tdm::aadd(wsad, QStringLiteral("id_wsp"), QString::number(z.id_wsp));
        Tdm::aadd(wsad, QStringLiteral("rok"), QString::number(z.rok));
        Tdm::aadd(wsad, QStringLiteral("typ_m_k"), QString::number(z.typ_m_k));
        Tdm::aadd(wsad, QStringLiteral("mc_kw"), QString::number(z.mc_kw));
        Tdm::aadd(wsad, QStringLiteral("spoleczne"), Tdm::cts(z.spoleczne));
        Tdm::aadd(wsad, QStringLiteral("zdrow_pl"), Tdm::cts(z.zdrow_pl));
        Tdm::aadd(wsad, QStringLiteral("zdrowotne"), Tdm::cts(z.zdrowotne));
        Tdm::aadd(wsad, QStringLiteral("podatek"), Tdm::cts(z.podatek));
        Tdm::aadd(wsad, QStringLiteral("dozap"), Tdm::cts(z.dozap));
        db::Transaction t(f, f.defaultTransactionOptions());
        // The server's time, read on the connection that writes the row.
        db::Params autor;
        autor.add("kto", db::Value(z.kto.trimmed().left(5).toStdString()));
        autor.add("kiedy", t.queryValue("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE").toTimestamp());
        int id = z.id;
        refekt r;
        // An id above zero updates the row it names; otherwise the generator supplies a key, which
        // has to join the column list before the insert.
        if (id > 0) {
            r = d.update(t, id, QStringLiteral("pit_rycz"), wsad, autor);
        } else {
            id = int(t.nextId("PIT_RYCZ_ID_GEN"));
            Tdm::aadd(wsad, QStringLiteral("id"), QString::number(id));
            r = d.insert(t, QStringLiteral("pit_rycz"), wsad, autor);
        }
        // insert and update report a refusal through the result instead of an exception, so it
        // needs its own rollback and its message passed on.
        if (!r.ok) {
            t.rollback();
            wynik.text = r.text;
            return wynik;
        }
        t.commit();
        wynik.ok = true;
        wynik.id = id;
        wynik.text = QStringLiteral("OK");
    } catch (const std::exception &e) {
        wynik.ok = false;
        wynik.text = tekstBledu(e);
    }
    return wynik;
}

QStringList linieWydrukuSumy(const DaneWydrukuSumy &d)
{
    QStringList l;
    // Each line is a 19-character heading followed by seven cells of 16 and, if `razem` is given,
    // a total; headings of another length would break the alignment.
    auto wiersz = [](const QString &glowa, const asumy7 &w, bool zKwotami, const Money *razem, int pierwsza = 16) {
        QString t = glowa;
        for (size_t i = 0; i < 7; ++i)
            t += prawo(zKwotami ? kwota2(w[i]) : kwota0(w[i]), i == 0 ? pierwsza : 16);
        if (razem)
            t += prawo(kwota2(*razem), 16);
        return t;
    };
    l << QStringLiteral(" ") << d.metoda << QStringLiteral(" ");
    l << QString(printing::ESC) + QStringLiteral("17");
    QString naglowek = QStringLiteral(" Stawka            ");
    for (Money s : d.stawki)
        naglowek += prawo(stawka(s), 16);
    l << naglowek + prawo(QStringLiteral("RAZEM"), 16);
    l << QStringLiteral(" ");
    if (d.pokazInne)
        l << QString(48, u' ') + QStringLiteral("        (UWAGA: Przychód w niedozwolonej stawce    ") + kwota2(d.si)
                 + u')';
    l << wiersz(QStringLiteral(" Przychód firmy    "), d.s, true, &d.s_razem);
    if (d.panelPodatnika)
        l << QStringLiteral(" ") << wiersz(QStringLiteral(" Przychód podatnika"), d.p, true, &d.p_razem);
    if (d.panelPodatku) {
        l << QStringLiteral(" ");
        l << blokPrawy(QStringLiteral("Ubezp. społeczne   "), moje_drukowanie::dodsp(d.zus, 16, 2, false));
        l << wiersz(QStringLiteral(" Ubezp. społ.      "), d.w.usp, true, nullptr) << QStringLiteral(" ");
        if (d.zdrowotnaPl) {
            l << blokPrawy(QStringLiteral("Ubezp. zdrowotne   "), moje_drukowanie::dodsp(d.zdr_pl, 16, 2, false)
                                                                     + u'x' + QString::number(d.procent) + u'%');
            l << wiersz(QStringLiteral(" Ubezp. zdrow.     "), d.w.zdrpl, true, nullptr) << QStringLiteral(" ");
        }
        // Whole amounts lack the separator and two decimals, so a first cell of 13 instead of 16
        // moves the line three places left and keeps the units under those of the other lines. The
        // tax line below uses 13 for the same reason.
        l << wiersz(QStringLiteral(" Podst.opodatkow.  "), d.w.pop, false, nullptr, 13);
        l << wiersz(QStringLiteral(" Podatek od podst. "), d.w.pod, true, &d.w.pod_r) << QStringLiteral(" ");
        if (d.rok <= 2021)
            l << blokPrawy(QStringLiteral("Ubezp. zdrowotne   "), moje_drukowanie::dodsp(d.zdr, 16, 2, false));
        l << blokPrawy(QStringLiteral("Podatek            "), prawo(kwota0(d.w.pdt), 13));
        l << blokPrawy(QStringLiteral("Zapłacono          "), prawo(kwota2(d.zaplacono), 16)) << QStringLiteral(" ");
        l << blokPrawy(QStringLiteral("Podatek do wpłac.  "), prawo(kwota2(d.w.dozap), 16));
    }
    l << QStringLiteral(" ") << QStringLiteral("---------- KONIEC WYDRUKU -----------");
    return l;
}

QMap<QString, QString> parametryPrzelewu(const DanePrzelewu &d)
{
    QMap<QString, QString> p;
    const QString us = d.urzad.nazwa.trimmed();
    p[QStringLiteral("US1")] = us.left(40);
    // The office's name fills two fields of 40 characters; anything past the 80th is left out.
    p[QStringLiteral("US2")] = us.mid(40, 40);
    // The working date's year decides which account is used, not the tax year d.rok: paying 2019's
    // tax in 2020 already takes the partner's mikrorach.
    p[QStringLiteral("kontoUS")] =
        d.rokDatyRoboczej >= 2020 ? d.podatnik.mikrorach.trimmed() : d.urzad.konto_pit.trimmed();
    p[QStringLiteral("kwota")] = (QStringLiteral("*** ") + kwota2(d.kwota)).trimmed();
    p[QStringLiteral("przel")] = d.gotowka ? QStringLiteral("X") : QString();
    p[QStringLiteral("got")] = d.gotowka ? QString() : QStringLiteral("X");
    p[QStringLiteral("forma")] = d.gotowka ? QStringLiteral("kwota słownie (wpłata)")
                                           : QStringLiteral("nr rachunku bankowego zobowiązanego (przelew)");
    if (d.gotowka) {
        const aostring s = Tdm::slownie(d.kwota, QString(), 60);
        // This field holds the amount in words for cash and the payer's account for a transfer.
        // Words that do not fit one line of 60 characters are replaced by the form slownie_simple
        // gives.
        p[QStringLiteral("kontopdt")] = s.size() == 1 ? s.front() : Tdm::slownie_simple(d.kwota);
    } else {
        p[QStringLiteral("kontopdt")] = d.podatnik.konto_b.trimmed();
    }
    p[QStringLiteral("pdt1")] = d.podatnik.nazwa_b.trimmed();
    p[QStringLiteral("pdt2")] = d.podatnik.adres_b.trimmed();
    p[QStringLiteral("nip")] = d.podatnik.nip.trimmed();
    p[QStringLiteral("okr")] = kodOkresu(d.rok, d.typ_faktyczny, d.nrokr);
    p[QStringLiteral("formularz")] = QStringLiteral("PPE");
    p[QStringLiteral("ident_zobow")] = QStringLiteral("Zryczałtowany podatek dochodowy");
    return p;
}

} // namespace vimo::ryczalt
