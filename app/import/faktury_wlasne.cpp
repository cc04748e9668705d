/*
 * Reads the firm's issued invoices for a span of days in one month and turns them into import
 * rows. One query lists the invoices, and a second prepared statement is run again for each of
 * them to sum its lines by VAT rate. Those sums become net and VAT buckets, which dodajDokument
 * makes into rows of the table. An invoice that cannot make rows goes to the table's skipped list
 * with a reason. The title helpers word the same span of days for the screen.
 */
#include "faktury_wlasne.h"

#include "tdm.h"

#include <kwoty.h>

#include <vimo/db/db.h>

namespace vimo::import {

namespace {

// The kind of an invoice with a line below zero: it makes no row.
const QString kStawkaUjemna = QStringLiteral("Faktury z pozycją o ujemnej stawce VAT (do poprawienia na fakturze)");

// Indexed by month less one, so 3 gives "Marca". The bytes are UTF-8, which is why the reader goes
// through fromUtf8.
const char *const nazwyMiesiecy[] = {"Stycznia", "Lutego",   "Marca",    "Kwietnia", "Maja",        "Czerwca",
                                     "Lipca",    "Sierpnia", "Września", "Października", "Listopada", "Grudnia"};

// A NULL column gives an empty date. This matters for zaplata, which the query leaves NULL unless
// the invoice counts as paid on its own day.
TDate dzien(const db::Value &v)
{
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

// round2(brutto * 100 / (100 + rate)), exact, halves away from zero.
Money nettoZBrutto(Money brutto, Money stawka)
{
    // Money's raw value counts ten-thousandths, so this factor makes the quotient come out in
    // grosze. The wide type is needed because in 64 bits the product would overflow from a raw
    // value of about 9.2e14.
    const __int128 licznik = static_cast<__int128>(brutto.raw()) * 10000;
    // Reaches zero or below only at a rate of -100 or less; the gross then comes back undivided.
    const __int128 mianownik = static_cast<__int128>(Money::fromUnits(100).raw()) + stawka.raw();
    if (mianownik <= 0)
        return brutto;
    const __int128 m = licznik < 0 ? -licznik : licznik;
    // Adding half the divisor rounds halves up, and doubling both sides avoids halving an odd
    // divisor. It works on the magnitude because integer division cuts toward zero; the sign is
    // put back after. 10.00 gross at 23: 1000000000 / 1230000 = 813.008, so 813 grosze, 8.13 net.
    __int128 grosze = (2 * m + mianownik) / (2 * mianownik);
    if (licznik < 0)
        grosze = -grosze;
    return Money::fromWide(grosze * 100);
}

} // namespace

QString nazwaMiesiaca(int mc)
{
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwyMiesiecy[mc - 1]) : QString();
}

QString tytulImportu(const QString &przedmiot, int od, int do_, const rokres &okres)
{
    QString t = przedmiot;
    if (od == do_)
        t += QStringLiteral(" w dniu ") + QString::number(od);
    else
        t += QStringLiteral(" w dniach od ") + QString::number(od) + QStringLiteral(" do ") + QString::number(do_);
    return t + u' ' + nazwaMiesiaca(okres.mc) + u' ' + QString::number(okres.rok) + QStringLiteral("r.");
}

std::optional<TabelaImportu> czytajFakturyWlasne(db::Connection &f, const rokres &okres, int od, int do_,
                                                 const std::function<bool(int, int)> &postep)
{
    TabelaImportu tabela(RodzajeKolumn{-1, -1});
    // An empty date on either end gives an empty table, not nullopt, which is kept for the user's
    // cancel.
    const TDate d1 = TDate::fromYmd(okres.rok, okres.mc, od);
    const TDate d2 = TDate::fromYmd(okres.rok, okres.mc, do_);
    if (d1.isEmpty() || d2.isEmpty())
        return tabela;
    // The columns are read by position below, so this list and the r[...] indexes must change
    // together; idd is r[12]. The whole result is held in memory, so its size can serve as the
    // progress total.
    const db::QueryResult fv = f.query(
        "SELECT data_fv, data_wyst, TRIM(numer1)||numer2||TRIM(numer3) AS numer, netto, brutto, nabywca_nzw, "
        "nabywca_adr, nabywca_nip, wprzod, termin, mpp, CASE WHEN data_fv=termin AND SUBSTRING(forma FROM 1 FOR 3)="
        "'GOT' THEN data_fv ELSE NULL END AS zaplata, id AS idd FROM fv_lista WHERE data_fv>=:x_data1 AND "
        "data_fv<=:x_data2 AND NOT skasowany='T' ORDER BY data_fv, idd",
        db::Params{{"x_data1", db::Date::fromDayNumber(d1.dayNumber())},
                   {"x_data2", db::Date::fromDayNumber(d2.dayNumber())}});
    if (fv.empty())
        return tabela;
    // Every line's value is rounded to grosze before it is summed; the cast
    // keeps the sum exact instead of a floating one (the quantity is FLOAT).
    db::Statement linie(f,
                        "SELECT SUM(CAST(ROUND(ilosc*cn, 2) AS DECIMAL(18,2))) AS netto, "
                        "SUM(CAST(ROUND(ilosc*cb, 2) AS DECIMAL(18,2))) AS brutto, stvatc FROM fv_zawartosc "
                        "WHERE id_fv=:x_idd GROUP BY stvatc");
    std::vector<TabelaImportu::Kubelek> kubelki;
    int przeczytane = 0;
    for (const auto &r : fv.rows) {
        // Told before the invoice is worked on: three invoices give 0, 1 and 2 of 3. Stopping
        // drops the rows made so far.
        if (postep && !postep(przeczytane++, static_cast<int>(fv.size())))
            return std::nullopt;
        const bool poNetto = QString::fromStdString(r[8].toString()).startsWith(u'T');
        const int idd = r[12].toInt();
        linie.bind("x_idd", idd);
        linie.execute();
        kubelki.clear();
        bool ujemna = false;
        while (linie.fetch()) {
            const std::vector<db::Value> &l = linie.row();
            const QString st = QString::fromStdString(l[2].toTrimmed()).trimmed();
            const Money stawka = Tdm::wart_vat(st);
            // A line saved before the invoice refused a rate below zero has
            // no net and VAT of its gross (at -50 % twice the gross): the
            // invoice is told as not taken, to be corrected first.
            if (stawka.isNegative()) {
                // The other rates are still fetched, but this flag discards the buckets of the
                // whole invoice.
                ujemna = true;
                continue;
            }
            Money netto, vat;
            if (poNetto) {
                netto = l[0].toMoney();
                vat = ksiega::procent(netto, stawka);
            } else {
                const Money brutto = l[1].toMoney();
                // VAT is the remainder, not a second rounding, so net and VAT always add up to the
                // gross: 10.00 gives 8.13 and 1.87.
                netto = nettoZBrutto(brutto, stawka);
                vat = brutto - netto;
            }
            kubelki.push_back({Tdm::standard_vat(st), netto, vat});
        }
        WierszImportu w;
        w.id_ub = idd;
        w.dokument = QString::fromStdString(r[2].toTrimmed()).trimmed();
        w.data = dzien(r[0]);
        w.data2 = dzien(r[1]);
        w.mpp = r[10].toInt();
        w.kontrahent = QString::fromStdString(r[5].toTrimmed()).trimmed().left(50);
        w.adres = QString::fromStdString(r[6].toString()).left(50);
        w.nip = QString::fromStdString(r[7].toTrimmed()).trimmed().left(15);
        w.netto_dok = r[3].toMoney();
        w.brutto_dok = r[4].toMoney();
        w.termin = dzien(r[9]);
        w.zaplata = dzien(r[11]);
        w.rd = QStringLiteral("   ");
        w.fisk = QStringLiteral(" ");
        // The negative rate is tested first, so such an invoice never reaches dodajDokument with
        // only part of its rates.
        if (ujemna)
            tabela.pomin(kStawkaUjemna, w.dokument, w.netto_dok, w.brutto_dok - w.netto_dok);
        else if (tabela.dodajDokument(w, kubelki) == 0)
            tabela.pomin(kBezKwot, w.dokument, w.netto_dok, w.brutto_dok - w.netto_dok);
    }
    return tabela;
}

} // namespace vimo::import
