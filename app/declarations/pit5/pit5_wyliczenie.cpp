/*
 * Turns the gathered amounts of one partner's period into the advance to pay. Two functions read
 * the database for the inputs, the revenue and cost sums of the given books and their
 * stock-takings; the stock change and the partner's share are plain arithmetic on such amounts.
 * The computation itself reads nothing: it takes the amounts, a scale row and the taxpayer's type,
 * and works down from the sources to the base, the tax, the advance and the sums due. Later stages
 * use the fields filled by earlier ones, so the order of the assignments matters.
 */
#include "pit5_wyliczenie.h"

#include <tdm.h>

#include <vimo/db/db.h>

#include <algorithm>

namespace vimo::pit5 {

namespace {

Money dodatnie(Money x)
{
    return std::max(x, Money());
}

// Income and loss of one source: the difference when positive, else its
// magnitude as the loss.
void dochodStrata(Money prz, Money kosz, Money &doch, Money &str)
{
    const Money r = prz - kosz;
    doch = dodatnie(r);
    str = r < Money() ? -r : Money();
}

std::string dataSql(TDate d)
{
    return d.toQDate().toString(Qt::ISODate).toStdString();
}

} // namespace

TDate OkresPit5::data2() const
{
    // The first day of the period's last month, one month on and one day back, is that month's end
    // whatever its length: quarter 1 of 2024 goes from 1 March to 1 April to 31 March.
    const QDate p(rok, mcKonca(), 1);
    return TDate::fromQDate(p.addMonths(1).addDays(-1));
}

int wariantZUstawienia(int zapisany)
{
    return zapisany == 1 ? 1 : 2;
}

Money udzialWspolnika(Money kwota, Money udzial)
{
    return procentZ(kwota, udzial, 2);
}

std::optional<WynikPit5> przelicz(const DanePit5 &d, const SkalaPodatku &s, const rtyp_pit &typ, QString *blad)
{
    if (!s.stawki_ok) {
        if (blad)
            *blad = brakSkali();
        return std::nullopt;
    }
    WynikPit5 w;
    dochodStrata(d.prz_k, d.kosz_k, w.doch_k, w.str_k);
    dochodStrata(d.prz_i1, d.kosz_i1, w.doch_i1, w.str_i1);
    dochodStrata(d.prz_i2, d.kosz_i2, w.doch_i2, w.str_i2);
    dochodStrata(d.prz_n1, d.kosz_n1, w.doch_n1, w.str_n1);
    dochodStrata(d.prz_n2, d.kosz_n2, w.doch_n2, w.str_n2);
    w.prz_s = d.prz_k + d.prz_i1 + d.prz_i2 + d.prz_n1 + d.prz_n2;
    w.kosz_s = d.kosz_k + d.kosz_i1 + d.kosz_i2 + d.kosz_n1 + d.kosz_n2;

    // The rentals always form a group of their own: their loss never
    // lowers the income of the book and the other sources.
    Money dochodA, strataA, dochodN, strataN;
    // Variant 1 nets the sources before splitting income from loss, variant 2 adds up the sources'
    // separate incomes and losses. An income of 100 beside a loss of 20 gives 80 and 0 in variant
    // 1, but 100 and 20 in variant 2.
    if (wariantZUstawienia(d.wariant) == 1) {
        dochodStrata(d.prz_k + d.prz_i1 + d.prz_i2, d.kosz_k + d.kosz_i1 + d.kosz_i2, dochodA, strataA);
        dochodStrata(d.prz_n1 + d.prz_n2, d.kosz_n1 + d.kosz_n2, dochodN, strataN);
    } else {
        dochodA = w.doch_k + w.doch_i1 + w.doch_i2;
        strataA = w.str_k + w.str_i1 + w.str_i2;
        dochodN = w.doch_n1 + w.doch_n2;
        strataN = w.str_n1 + w.str_n2;
    }
    w.doch_s = dochodA + dochodN;
    w.str_s = strataA + strataN;
    w.dochod = dodatnie(w.doch_s - (d.dochzw + d.straty));

    w.odld1 = d.odld1;
    if (d.zdrowotnaOdDochodu && s.lim_zdr > Money())
        w.odld1 = std::min(w.odld1, s.lim_zdr);
    w.dochod_poodl = dodatnie(w.dochod - (d.zus + w.odld1 + d.odld2 + d.odld3));

    // The loss of the non-rental group first eats into the increase of the base. With 1000 of
    // rental income and an increase of 500, a loss of 300 gives 1000 + 500 - 300 = 1200, while a
    // loss of 600 uses the increase up and leaves 1000.
    Money podstawa;
    if (dochodA > Money())
        podstawa = w.dochod_poodl + d.zwi_podst;
    else if (strataA >= d.zwi_podst)
        podstawa = w.dochod_poodl;
    else
        podstawa = w.dochod_poodl + d.zwi_podst - strataA;
    w.podstawa = zaokraglij(podstawa, 0);
    w.podat = podatekWgSkali(w.podstawa, s, typ.liniowy, typ.ulga);

    w.zdr = d.verdekl >= 16 ? Money() : d.zdr;
    if (d.lim_zdr_podatku > Money())
        w.zdr = std::min(w.zdr, d.lim_zdr_podatku);
    w.podat_po = dodatnie(w.podat - (w.zdr + d.odlp1 + d.odlp2));
    // Earlier advances above the tax give 0, not a refund. A tax of 1243.98 less 200 already due
    // is 1043.98, an advance of 1044.
    w.zal = zaokraglij(dodatnie(w.podat_po - d.zaliczki), 0);
    w.zal_suma = zaokraglij(d.zaliczki + w.zal, 0);
    // The minimum holds a limitation to the advance and the outer maximum turns a negative one
    // into 0, so zal_po cannot fall below 0.
    w.ogr = std::max(std::min(d.ogr, w.zal), Money());
    w.zal_po = zaokraglij(w.zal - w.ogr, 0);
    w.dozap1 = zaokraglij(d.rem + w.zal_po, 0);
    w.dozap_razem = zaokraglij(d.ods + w.dozap1, 0);
    return w;
}

SumyKsiegi sumyKsiegi(db::Connection &f, const std::vector<int> &ksiegi, TDate d1, TDate d2)
{
    SumyKsiegi s;
    // An empty list would build "IN ()", which is not valid SQL.
    if (ksiegi.empty())
        return s;
    // The ids are the program's own integers, never typed text.
    std::string lista;
    for (int id : ksiegi)
        lista += (lista.empty() ? "" : ", ") + std::to_string(id);
    const db::QueryResult r = f.query(
        "SELECT SUM(COALESCE(sprzedaz, 0) + COALESCE(przychod, 0)) AS przychod,"
        " SUM(COALESCE(zakup, 0) + COALESCE(k_uboczny, 0) + COALESCE(k_wynagr, 0) + COALESCE(k_inne, 0)) AS koszty"
        " FROM kpr WHERE nr_kpr IN (" + lista + ") AND NOT skasowany='T' AND coto<90"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2",
        db::Params{{"x_d1", dataSql(d1)}, {"x_d2", dataSql(d2)}});
    if (!r.empty()) {
        // SUM over no matching rows still returns one row, holding NULL, and the sums then stay 0.
        if (!r.at(0, "przychod").isNull())
            s.przychod = r.at(0, "przychod").toMoney();
        if (!r.at(0, "koszty").isNull())
            s.koszty = r.at(0, "koszty").toMoney();
    }
    return s;
}

SumyKsiegi poZmianieZapasu(SumyKsiegi s, Money otwarcie, Money zamkniecie)
{
    s.koszty = s.koszty + otwarcie - zamkniecie;
    if (s.koszty < Money()) {
        s.przychod += -s.koszty;
        s.koszty = Money();
    }
    return s;
}

std::vector<RemanentKsiegi> remanentyKsiag(db::Connection &f, const arlista_qx &ksiegi, TDate data2)
{
    std::vector<RemanentKsiegi> w;
    for (const raktywna_ksiega &k : ksiegi) {
        RemanentKsiegi r;
        r.id_ks = k.id_ks;
        r.nazwa = k.nazwa;
        const rremanent otw = Tdm::get_remanent_otw(f, k.id_ks);
        // A stock-taking dated after the period's end still gets its line, with a note in place of
        // the values and liczy left false.
        if (otw.jest && otw.data <= data2) {
            r.liczy = true;
            r.otwarcie = otw.wartosc;
            const rremanent ost = Tdm::get_last_remanent(f, k.id_ks, data2);
            r.ostatni = ost.jest ? ost.wartosc : Money();
        } else if (otw.jest) {
            r.uwaga = QStringLiteral("rem. w dniu ") + otw.data.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
        } else {
            r.uwaga = QStringLiteral("BRAK REMANENTU");
        }
        w.push_back(r);
    }
    return w;
}

} // namespace vimo::pit5
