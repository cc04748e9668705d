/*
 * Turns typed text into an amount with a verdict, and supplies the display pattern and the refusal
 * text for the same limits. Reading goes strictly left to right over a copy without blanks: sign,
 * whole part, fraction, and any leftover makes the text invalid. The amount is built in integers,
 * so no binary fraction creeps in. Rounding to the field's places comes before the bounds check,
 * so the bounds judge the rounded amount.
 */
#include "kwota_pola.h"

#include <tdm.h>

namespace vimo::dialogi {

namespace {

bool odstep(QChar c)
{
    return c == u' ' || c == QChar(0xA0) || c == QChar(0x202F);
}

} // namespace

OdczytKwoty czytajKwote(QStringView tekst, const ZakresKwoty &zakres)
{
    QString t;
    t.reserve(tekst.size());
    for (QChar c : tekst)
        if (!odstep(c))
            t += c;
    if (t.isEmpty())
        return {StanKwoty::Pusta, Money()};
    qsizetype i = 0;
    const bool minus = t.at(0) == u'-';
    if (minus || t.at(0) == u'+')
        ++i;
    auto cyfra = [&t](qsizetype k) { return k < t.size() && t.at(k) >= u'0' && t.at(k) <= u'9'; };
    bool jestCyfra = false;
    int64_t calosc = 0;
    // The limit is tested after each digit, so calosc stays below 10^15 and cannot overflow
    // however long the text is.
    for (; cyfra(i); ++i) {
        jestCyfra = true;
        calosc = calosc * 10 + (t.at(i).unicode() - u'0');
        // Beyond what an amount of four places can hold: no amount.
        if (calosc > 99999999999999)
            return {StanKwoty::Bledna, Money()};
    }
    int64_t ulamek = 0;
    int cyfryUlamka = 0;
    if (i < t.size() && (t.at(i) == u',' || t.at(i) == u'.')) {
        for (++i; cyfra(i); ++i) {
            // A fifth digit is refused even when it is zero: "1,00000" is Bledna.
            if (cyfryUlamka == 4)
                return {StanKwoty::Bledna, Money()};
            ulamek = ulamek * 10 + (t.at(i).unicode() - u'0');
            ++cyfryUlamka;
            jestCyfra = true;
        }
    }
    // Catches whatever stopped the digit loops, such as the second comma of "1,2,3" or a letter.
    if (i != t.size())
        return {StanKwoty::Bledna, Money()};
    // A lone "-" or "," ends here, while "5," and ",5" each have a digit and go on.
    if (!jestCyfra)
        return {StanKwoty::Niepelna, Money()};
    int64_t surowa = calosc * Money::kScale;
    int64_t mnoznik = Money::kScale;
    // Each typed place divides the weight by ten: for "12,5" the 5 counts kScale / 10, for "12,05"
    // it counts kScale / 100.
    for (int k = 0; k < cyfryUlamka; ++k)
        mnoznik /= 10;
    surowa += ulamek * mnoznik;
    Money m = Money::fromRaw(minus ? -surowa : surowa);
    StanKwoty stan = StanKwoty::Dobra;
    // Counts typed digits, not their value, so "1,500" in a two-place field is too long as well.
    // Under Zaokraglij the state stays Dobra.
    if (cyfryUlamka > zakres.miejsca) {
        m = Tdm::myround(m, int8_t(zakres.miejsca));
        if (zakres.nadmiar == ZakresKwoty::Nadmiar::Odrzuc)
            stan = StanKwoty::ZaDuzoMiejsc;
    }
    if (stan == StanKwoty::Dobra && (m < zakres.od || m > zakres.do_))
        stan = StanKwoty::PozaZakresem;
    return {stan, m};
}

QString maskaKwoty(int miejsca)
{
    if (miejsca <= 0)
        return QStringLiteral(",0;-,0");
    const QString d = QStringLiteral(",0.") + QString(miejsca, u'0');
    return d + QStringLiteral(";-") + d;
}

QString komunikatKwoty(StanKwoty stan, const ZakresKwoty &zakres)
{
    switch (stan) {
    case StanKwoty::Bledna:
        return QStringLiteral("Nieprawidłowa kwota");
    case StanKwoty::ZaDuzoMiejsc:
        if (zakres.miejsca == 0)
            return QStringLiteral("Kwota bez miejsc po przecinku");
        return QStringLiteral("Najwyżej %1 %2 po przecinku")
            .arg(zakres.miejsca)
            .arg(zakres.miejsca == 1 ? QStringLiteral("miejsce") : QStringLiteral("miejsca"));
    case StanKwoty::PozaZakresem: {
        const QString m = maskaKwoty(zakres.miejsca);
        return QStringLiteral("Kwota spoza zakresu od %1 do %2")
            .arg(Tdm::myformatcurr(m, zakres.od), Tdm::myformatcurr(m, zakres.do_));
    }
    default:
        return QString();
    }
}

} // namespace vimo::dialogi
