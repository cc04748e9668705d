#include "rama_jpk.h"

#include <tdm.h>

#include <QDateTime>

namespace vimo::jpk {

namespace {

// Divides with halves away from zero.
int64_t dzielZaokraglajac(__int128 licznik, int64_t mianownik)
{
    const bool ujemna = licznik < 0;
    const __int128 m = ujemna ? -licznik : licznik;
    const __int128 q = (m + mianownik / 2) / mianownik;
    return static_cast<int64_t>(ujemna ? -q : q);
}

} // namespace

Money naGrosze(Money kwota)
{
    return Money::fromRaw(dzielZaokraglajac(kwota.raw(), 100) * 100);
}

Money procentNaGrosze(Money kwota, int procent)
{
    return Money::fromRaw(dzielZaokraglajac(static_cast<__int128>(kwota.raw()) * procent, 10000) * 100);
}

QString jpk_amount_text(int8_t poprz, Money value)
{
    int64_t dzielnik = 1;
    for (int i = poprz; i < 4; ++i)
        dzielnik *= 10;
    const Money r = Money::fromRaw(dzielZaokraglajac(value.raw(), dzielnik) * dzielnik);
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
    static const QString dozwolone = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ0123456789 "
        ",./?;\\][`-=~!@#$%^&*()_+':\"{}");
    return Tdm::stringdopuszczalny(tekst, dozwolone);
}

void postep(const PostepJpk &p, int licznik, const QString &tekst)
{
    if (p.pokaz)
        p.pokaz(licznik, tekst);
    if (p.przerwac && p.przerwac())
        throw PrzerwanoJpk();
}

} // namespace vimo::jpk
