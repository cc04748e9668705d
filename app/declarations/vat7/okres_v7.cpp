/*
 * Turns a year, a period number and the firm's monthly or quarterly mode into the form version,
 * date ranges and row flags that the VAT-7 code works with. okresDeklaracji asks
 * wersjaObowiazujaca for the version first, because the JPK_V7 flag found there decides whether a
 * quarterly firm's period number is read as a quarter or as a month. wersjaWiersza and
 * verdeklTekst convert between version numbers and their listed text.
 */
#include "okres_v7.h"

#include <cykl_deklaracji.h>
#include <tdm.h>

namespace vimo::vat7 {

namespace {

// The version of the monthly table by the last month the period reaches.
int wersjaMiesiaca(int rok, int mc)
{
    if (rok < 2015 || (rok == 2015 && mc <= 6))
        return 0;
    if (rok == 2015)
        return 15;
    if (rok == 2016)
        return mc <= 6 ? 16 : 17;
    if (rok == 2017)
        return 17;
    if (rok == 2018)
        return mc <= 6 ? 17 : 18;
    if (rok == 2019)
        return mc <= 10 ? 19 : 20;
    if (rok == 2020)
        return mc <= 9 ? 20 : 21;
    if (rok == 2021)
        return 21;
    return 22;
}

} // namespace

WersjaV7 wersjaObowiazujaca(int rok, int okres, bool miesiecznie)
{
    // A quarterly firm names quarters until the JPK_V7 era; the quarter's
    // last month decides like the month of a monthly firm.
    const bool kwartal = !miesiecznie && (rok < 2020 || (rok == 2020 && okres <= 3));
    // Quarter 4 of 2019 becomes month 12 and so gets version 20, though October alone would still
    // give 19.
    const int mc = kwartal ? okres * 3 : okres;
    WersjaV7 w;
    w.verdekl_obow = wersjaMiesiaca(rok, mc);
    w.obslugiwana = w.verdekl_obow > 0;
    if (!w.obslugiwana)
        w.verdekl_obow = 0;
    else
        w.verdeklk_obow = w.verdekl_obow - 6;
    w.jjpk = w.verdekl_obow > 20;
    return w;
}

QString odmowaLinia1()
{
    return QStringLiteral("Program obsługuje deklaracje VAT-7 począwszy od Ver.15/9K");
}

QString odmowaLinia2()
{
    return QStringLiteral("tj. od VII 2015r.");
}

QString nazwaMiesiaca(int mc)
{
    return deklaracje::nazwaMiesiaca(mc);
}

OkresV7 okresDeklaracji(int rok, int za_okres, bool miesiecznie)
{
    OkresV7 o;
    o.rok = rok;
    o.za_okres = za_okres;
    o.mies = miesiecznie;
    o.wersja = wersjaObowiazujaca(rok, za_okres, miesiecznie);
    auto pierwszy = [rok](int mc) { return TDate::fromYmd(rok, mc, 1); };
    // Stepping back one day from the next month's first finds the month's end in leap years too;
    // December rolls into January of the next year.
    auto ostatni = [rok](int mc) { return TDate::fromYmd(mc == 12 ? rok + 1 : rok, mc == 12 ? 1 : mc + 1, 1) - 1; };
    if (miesiecznie) {
        o.data1 = o.data1jpk = pierwszy(za_okres);
        o.data2 = o.data2jpk = ostatni(za_okres);
    } else if (o.wersja.jjpk) {
        // Month 11 gives k = 3, so the declaration runs from 1 October to 31 December while the
        // JPK range stays within November.
        const int k = (za_okres - 1) / 3;
        o.data1 = pierwszy(3 * k + 1);
        o.data2 = ostatni(3 * k + 3);
        o.data1jpk = pierwszy(za_okres);
        o.data2jpk = ostatni(za_okres);
    } else {
        o.data1 = o.data1jpk = pierwszy(3 * za_okres - 2);
        o.data2 = o.data2jpk = ostatni(3 * za_okres);
    }
    // For a quarterly firm months 10 and 11 carry records only; month 12 divides by 3 and brings
    // the declaration too.
    o.tylko_jpk = o.wersja.jjpk && !miesiecznie && za_okres % 3 != 0;
    o.typ_m_k = miesiecznie || o.wersja.jjpk ? 1 : 3;
    // In the JPK_V7 era typ_m_k is 1 even for a quarterly firm, so this 3 is what still marks its
    // rows.
    o.typfirmamk = !miesiecznie && o.wersja.jjpk ? 3 : 0;
    return o;
}

QString OkresV7::tytul() const
{
    QString okresTekst;
    if (mies || wersja.jjpk) {
        okresTekst = nazwaMiesiaca(za_okres);
        if (!mies && za_okres % 3 == 0)
            okresTekst += QStringLiteral(" (") + QString::number(za_okres / 3) + QStringLiteral(" kwartał)");
    } else {
        okresTekst = QString::number(za_okres) + QStringLiteral(" kwartał");
    }
    return QStringLiteral("VAT-7") + (mies ? QStringLiteral(" za ") : QStringLiteral("K za ")) + okresTekst
           + u' ' + QString::number(rok) + QStringLiteral("r.");
}

int wersjaWiersza(const QString &verdekl)
{
    const QString cyfry = Tdm::stringcyfrowy(verdekl);
    int w = cyfry.isEmpty() ? 0 : cyfry.toInt();
    // Both numberings meet here: "16K" and "22" each give 22.
    if (verdekl.contains(u'K', Qt::CaseInsensitive))
        w += 6;
    return w;
}

QString verdeklTekst(int verdekl, int typ_m_k, int typfirmamk)
{
    return QString::number(verdekl) + (typ_m_k == 3 || typfirmamk == 3 ? QStringLiteral("K") : QString());
}

} // namespace vimo::vat7
