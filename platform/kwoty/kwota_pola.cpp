#include "kwota_pola.h"

#include <algorithm>
#include <string>


namespace vimo::kwoty {

namespace {

bool odstep(QChar c)
{
    return c == u' ' || c == QChar(0xA0) || c == QChar(0x202F);
}

// The bound cut to `miejsca` places towards zero: the last amount of the
// range that a field of those places holds.
Money wMiejscach(Money m, int miejsca)
{
    int64_t krok = Money::kScale;
    for (int k = 0; k < std::clamp(miejsca, 0, 4); ++k)
        krok /= 10;
    return Money::fromRaw(m.raw() - m.raw() % krok);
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
            if (cyfryUlamka == 4)
                return {StanKwoty::Bledna, Money()};
            ulamek = ulamek * 10 + (t.at(i).unicode() - u'0');
            ++cyfryUlamka;
            jestCyfra = true;
        }
    }
    if (i != t.size())
        return {StanKwoty::Bledna, Money()};
    if (!jestCyfra)
        return {StanKwoty::Niepelna, Money()};
    int64_t surowa = calosc * Money::kScale;
    int64_t mnoznik = Money::kScale;
    for (int k = 0; k < cyfryUlamka; ++k)
        mnoznik /= 10;
    surowa += ulamek * mnoznik;
    Money m = Money::fromRaw(minus ? -surowa : surowa);
    StanKwoty stan = StanKwoty::Dobra;
    if (cyfryUlamka > zakres.miejsca) {
        // what the program would keep of it, for a caller that still asks
        m = m.rounded(zakres.miejsca).value_or(m);
        stan = StanKwoty::ZaDuzoMiejsc;
    }
    if (stan == StanKwoty::Dobra && (m < zakres.od || m > zakres.do_))
        stan = StanKwoty::PozaZakresem;
    return {stan, m};
}

QString tekstKwoty(Money m, int miejsca, bool odstepy)
{
    miejsca = std::clamp(miejsca, 0, 4);
    const Money r = m.rounded(miejsca).value_or(m);
    // "-1234.56": the digits of the magnitude, the point before the places
    std::string cyfry = r.abs().toString(miejsca);
    const std::size_t kropka = cyfry.find('.');
    const std::string calosc = cyfry.substr(0, kropka);
    QString t;
    for (std::size_t i = 0; i < calosc.size(); ++i) {
        if (odstepy && i > 0 && (calosc.size() - i) % 3 == 0)
            t += u' ';
        t += QChar(calosc[i]);
    }
    if (kropka != std::string::npos)
        t += u',' + QString::fromStdString(cyfry.substr(kropka + 1));
    if (r.isNegative())
        t.prepend(u'-');
    return t;
}

QString komunikatKwoty(StanKwoty stan, const ZakresKwoty &zakres)
{
    switch (stan) {
    case StanKwoty::Niepelna:
    case StanKwoty::Bledna:
        return QStringLiteral("Nieprawidłowa kwota");
    case StanKwoty::ZaDuzoMiejsc:
        if (zakres.miejsca == 0)
            return QStringLiteral("Kwota bez miejsc po przecinku");
        return QStringLiteral("Najwyżej %1 %2 po przecinku")
            .arg(zakres.miejsca)
            .arg(zakres.miejsca == 1 ? QStringLiteral("miejsce") : QStringLiteral("miejsca"));
    case StanKwoty::PozaZakresem: {
        // The bounds as the field can take them: 99 999 999,9999 in a field
        // of two places is 99 999 999,99 typed, never "100 000 000,00",
        // which it refuses.
        return QStringLiteral("Kwota spoza zakresu od %1 do %2")
            .arg(tekstKwoty(wMiejscach(zakres.od, zakres.miejsca), zakres.miejsca),
                 tekstKwoty(wMiejscach(zakres.do_, zakres.miejsca), zakres.miejsca));
    }
    default:
        return QString();
    }
}

QString komunikatZnaku(QChar znak)
{
    // one that shows nothing is named by its code
    if (!znak.isPrint())
        return QStringLiteral("Niedozwolony znak U+%1").arg(QString::number(znak.unicode(), 16).toUpper().rightJustified(4, u'0'));
    return QStringLiteral("Niedozwolony znak „%1”").arg(znak);
}

} // namespace vimo::kwoty
