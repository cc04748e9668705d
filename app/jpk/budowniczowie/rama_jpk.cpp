#include "rama_jpk.h"

#include <tdm.h>

#include <QDateTime>

namespace vimo::jpk {

namespace {

// Divides with halves away from zero, left wide: the caller's multiple goes
// back to Money through its range check, so a rounding up at the edge of the
// range is refused ("Kwota zbyt duża") instead of wrapping into another sign.
__int128 dzielZaokraglajac(__int128 licznik, int64_t mianownik)
{
    const bool ujemna = licznik < 0;
    const __int128 m = ujemna ? -licznik : licznik;
    const __int128 q = (m + mianownik / 2) / mianownik;
    return ujemna ? -q : q;
}

} // namespace

Money naGrosze(Money kwota)
{
    return Money::fromWide(dzielZaokraglajac(kwota.raw(), 100) * 100);
}

Money procentNaGrosze(Money kwota, int procent)
{
    return Money::fromWide(dzielZaokraglajac(static_cast<__int128>(kwota.raw()) * procent, 10000) * 100);
}

QString jpk_amount_text(int8_t poprz, Money value)
{
    int64_t dzielnik = 1;
    for (int i = poprz; i < 4; ++i)
        dzielnik *= 10;
    const Money r = Money::fromWide(dzielZaokraglajac(value.raw(), dzielnik) * dzielnik);
    if (r.isZero())
        return QStringLiteral("0");
    QString t = QString::fromStdString(r.toString(4));
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

std::string kwotaJpk(Money value)
{
    return jpk_amount_text(2, value).toStdString();
}

QString kodUrzedu(int id_us)
{
    return (QStringLiteral("000") + QString::number(id_us)).right(4);
}

void sprawdzKodUrzedu(const rdanefirmy &firma)
{
    if (firma.id_us <= 10)
        throw BladJpk(QStringLiteral("Brak kodu Urzędu skarbowego"));
}

QString nazwaPodatnika(const rdanefirmy &firma)
{
    QString n = firma.rodzaj == 1 ? firma.nazwa
                                  : firma.nazwisko.trimmed() + u' ' + firma.imie.trimmed();
    n = Tdm::killdoublespace(n).trimmed();
    return n.isEmpty() ? QStringLiteral("Brak nazwy podatnika") : n;
}

QString nazwaSystemu()
{
    return QStringLiteral("VIMO-QX_VZ (v.") + wersja_programu.wersja.trimmed() + wersja_programu.podwersja
           + QStringLiteral(")");
}

std::string dataWytworzenia()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
}

std::string dataJpk(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string u8(const QString &s)
{
    return s.toStdString();
}

QString tylkoDozwolone(const QString &tekst)
{
    // The schemas type these texts as tokens: every character XML can hold
    // stays (the writer escapes what XML needs); what XML cannot hold goes,
    // and white space becomes the single blanks the token reads as anyway.
    QString out;
    out.reserve(tekst.size());
    bool odstep = false;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        char32_t c = tekst[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate()) {
                out += tekst[i];
                out += tekst[++i];
                odstep = false;
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        if (c == 0x9 || c == 0xA || c == 0xD || c == 0x20) {
            odstep = true;
            continue;
        }
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (odstep && !out.isEmpty())
            out += u' ';
        odstep = false;
        out += QChar(c);
    }
    return out;
}

void postep(const PostepJpk &p, int licznik, const QString &tekst)
{
    if (p.pokaz)
        p.pokaz(licznik, tekst);
    if (p.przerwac && p.przerwac())
        throw PrzerwanoJpk();
}

} // namespace vimo::jpk
