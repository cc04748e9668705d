/*
 * Finds a row in a loaded dataset by walking it with a test that depends on the column's type.
 * wykonaj picks the branch, the branch prepares the typed text once and hands przebieg a
 * predicate, and przebieg moves the cursor until a row passes. A fresh text search can skip the
 * walk when a sorted index fits. Failure, bad input and interruption end in wykonaj, which builds
 * the message and puts the cursor back; on a match the cursor stays on the row found. m_przerwano
 * carries an interruption from przebieg to its callers.
 */
#include "szukaj.h"

#include "kolory.h"

#include <tdm.h>

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

using vimo::dane::TField;
using vimo::dane::TFieldType;

namespace vimo::grids {

namespace {

constexpr TColor kZielony = 0x008000; // clGreen

// Gives 1 for n of 0 or less; __int128 holds powers up to 10^38.
__int128 potega10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// An exact decimal: the value times 10^-skala.
struct Dokladna
{
    __int128 wartosc = 0;
    int skala = 0;
};

__int128 naSkale(const Dokladna &d, int skala)
{
    // skala must not be below d.skala, or potega10 gives 1 and the value stays at the wrong scale.
    // 12.34 held as 1234 at scale 2 becomes 1234000 at scale 5.
    return d.wartosc * potega10(skala - d.skala);
}

// |a - b| <= tolerance (hundred-thousandths), exactly.
bool wTolerancji(const Dokladna &a, const Dokladna &b, int64_t tolerancja)
{
    // At least scale 5, the tolerance's own, so that everything compares as whole numbers. 12.34
    // at scale 2 and 12.3500 at scale 4 become 1234000 and 1235000; their difference of 1000 fits
    // a tolerance of 1001.
    const int skala = std::max({a.skala, b.skala, 5});
    __int128 roznica = naSkale(a, skala) - naSkale(b, skala);
    if (roznica < 0)
        roznica = -roznica;
    return roznica <= static_cast<__int128>(tolerancja) * potega10(skala - 5);
}

bool zaczynaOdNipTel(const std::string &nazwa)
{
    // The column's name decides here, not its contents, and the case of its letters does not
    // matter.
    const QString n = QString::fromStdString(nazwa).left(3).toUpper();
    return n == u"NIP" || n == u"TEL";
}

QString tekstPola(TField &pole)
{
    return pole.asString();
}

} // namespace

int64_t StanSzukania::tolerancjaZKwoty(Money kwota)
{
    // The raw value counts ten-thousandths, so times 10 gives hundred-thousandths: 0.01 is raw 100
    // and becomes 1001. The extra 1 keeps the tolerance above zero for an amount of 0.
    return kwota.abs().raw() * 10 + 1;
}

QString liniaWyniku(bool kontynuuj, bool znaleziono, const QString &tekst, const QString &tytul,
                    const QString &prefiks)
{
    // Both texts go into one arg call, so a "%2" typed by the user is not taken for a placeholder.
    // The prefix appears only when a fresh search fails.
    if (kontynuuj)
        return znaleziono ? QStringLiteral("Jest kolejne \"%1\" w rubryce %2").arg(tekst, tytul)
                          : QStringLiteral("Nie ma już \"%1\" w rubryce %2").arg(tekst, tytul);
    return znaleziono ? QStringLiteral("Jest \"%1\" w rubryce %2").arg(tekst, tytul)
                      : prefiks + QStringLiteral("Nie ma \"%1\" w rubryce %2").arg(tekst, tytul);
}

// A pass tests the current row, stops on a match, at the end of the data,
// when moving on did not change the record number, or when the user
// confirmed an interruption; it counts as found only when its last row
// matches and neither end condition was hit.
bool Szukanie::przebieg(const std::function<bool(TField &)> &pasuje, TField &pole)
{
    if (m_zbior.isEmpty() || m_zbior.eof())
        return false;
    int licznik = 0;
    for (;;) {
        // The same field object is tested throughout, since it reads whatever row the cursor is
        // on.
        if (pasuje(pole))
            return true;
        const int przed = m_zbior.recNo();
        m_zbior.next();
        if (m_zbior.eof() || m_zbior.recNo() == przed)
            return false;
        // Letting input through on every row would cost more than the
        // comparison itself on a long list; every few hundred rows keeps
        // "Przerwij" responsive.
        if (przerwij && ++licznik >= coIle) {
            licznik = 0;
            if (przerwij()) {
                // Tells szukajTekstu and wykonaj that this false means a stop, not a missing
                // match.
                m_przerwano = true;
                return false;
            }
        }
    }
}

// Binary search for the first value that begins with the text. nullopt means the present order
// cannot serve; false means the nearest key does not begin with the text. In both cases
// szukajTekstu goes on to walk the rows.
std::optional<bool> Szukanie::szukajWIndeksie(const StanSzukania &st, TField &pole)
{
    // The first 6 characters of the index name are passed over, and the rest must equal the column
    // name.
    const std::string &indeks = m_zbior.indexName();
    if (indeks.size() <= 6
        || QString::fromStdString(indeks.substr(6)).compare(QString::fromStdString(st.pole), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool bezWielkosci = false;
    for (const dane::TIndexDef &d : m_zbior.indexDefs())
        if (d.name == indeks) {
            if (d.descending)
                return std::nullopt;
            bezWielkosci = d.caseInsensitive;
        }
    // The comparison has to follow the index's own case rule, or the halving below would turn the
    // wrong way.
    const Qt::CaseSensitivity cs = bezWielkosci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The visible rows stand in the index's order: the nearest key is the
    // first row whose value is not below the text.
    const int n = m_zbior.recordCount();
    const int kolumna = pole.index();
    // A null reads as empty text, which compares below any other key.
    auto wartosc = [&](int pozycja) {
        const db::Value &v = m_zbior.row(pozycja)[static_cast<size_t>(kolumna)];
        return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
    };
    // With Adam, Ewa, Jan and the text "Ew", mid 1 (Ewa) is not below it, so hi becomes 1; mid 0
    // (Adam) is below, so lo becomes 1 and the search ends on Ewa.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (wartosc(mid).compare(st.tekst, cs) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (n == 0)
        return false;
    // Past the last key the cursor rests on the last row.
    const int cel = std::min(lo, n - 1);
    // row() counts from 0, setRecNo from 1.
    m_zbior.setRecNo(cel + 1);
    return wartosc(cel).startsWith(st.tekst, Qt::CaseInsensitive);
}

// Two passes over the same rows: first for values that begin with the text, then for values that
// contain it. With rows Makowski and Kowal, "kow" without regard to case stops on Kowal, although
// Makowski stands earlier. A continued search makes both passes from the row it was given.
bool Szukanie::szukajTekstu(const StanSzukania &st, bool kontynuuj)
{
    TField &pole = m_zbior.fieldByName(st.pole);
    const int start = m_zbior.recNo();
    // The index shortcut looks over the whole list and compares beginnings without regard to case,
    // so it suits only a fresh search with duzeMale on.
    if (!kontynuuj && st.duzeMale) {
        if (const auto z = szukajWIndeksie(st, pole)) {
            if (*z)
                return true;
            m_zbior.setRecNo(start);
        }
    }
    const Qt::CaseSensitivity cs = st.duzeMale ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto odStartu = [&] {
        if (kontynuuj)
            m_zbior.setRecNo(start);
        else
            m_zbior.first();
    };
    odStartu();
    if (przebieg([&](TField &p) { return tekstPola(p).startsWith(st.tekst, cs); }, pole))
        return true;
    // Without this check an interrupted first pass would be followed by a second one.
    if (m_przerwano)
        return false;
    odStartu();
    return przebieg([&](TField &p) { return tekstPola(p).contains(st.tekst, cs); }, pole);
}

bool Szukanie::szukajNumeruTel(const StanSzukania &st)
{
    static const QString dozwolone = QStringLiteral("1234567890_");
    // Typed text and field value go through the same filter with the same character set, so the
    // two are compared in the same form.
    const QString szukany = Tdm::stringdopuszczalny(st.tekst, dozwolone);
    TField &pole = m_zbior.fieldByName(st.pole);
    return przebieg(
        [&](TField &p) {
            return Tdm::stringdopuszczalny(tekstPola(p), dozwolone).contains(szukany, Qt::CaseInsensitive);
        },
        pole);
}

bool Szukanie::szukajCalkowitej(const StanSzukania &st)
{
    bool ok = false;
    const qlonglong liczba = Tdm::stringint(st.tekst).toLongLong(&ok);
    // wykonaj catches this and reports nothing found; a direct caller has to catch it itself.
    if (!ok)
        throw dane::DataSetError("'" + st.tekst.toStdString() + "' is not a valid integer value");
    TField &pole = m_zbior.fieldByName(st.pole);
    return przebieg(
        [&](TField &p) {
            if (p.isNull())
                return false;
            // Widened first, because the difference of two 64-bit numbers can overflow 64 bits.
            // With a tolerance of 2, a search for 100 takes 98 to 102.
            const __int128 r = static_cast<__int128>(p.asLargeInt()) - liczba;
            return (r < 0 ? -r : r) <= st.tolerancjaCalk;
        },
        pole);
}

bool Szukanie::szukajKwoty(const StanSzukania &st)
{
    QString tekst = Tdm::stringwaluty(st.tekst);
    // The user may type a decimal comma; the parser is given a point.
    tekst.replace(u',', u'.');
    const std::optional<Money> kwota = Money::parse(tekst.toStdString());
    if (!kwota)
        throw dane::DataSetError("'" + st.tekst.toStdString() + "' is not a valid currency value");
    const Dokladna szukana{kwota->raw(), 4};
    TField &pole = m_zbior.fieldByName(st.pole);
    return przebieg(
        [&](TField &p) {
            const db::Value &v = p.value();
            if (v.isNull())
                return false;
            // A value stored as double is compared in floating point; the others go through
            // wTolerancji exactly, at their own scale.
            if (v.holds<double>()) {
                const long double r = static_cast<long double>(v.toDouble()) - kwota->raw() / 10000.0L;
                return std::abs(r) <= st.tolerancjaKwoty / 100000.0L;
            }
            const db::ScaledInt s = v.toScaledInt();
            return wTolerancji(Dokladna{s.value, s.scale}, szukana, st.tolerancjaKwoty);
        },
        pole);
}

// nullopt makes wykonaj add the prefix about a wrong date, while false means a proper date that no
// row came near enough to.
std::optional<bool> Szukanie::szukajDaty(const StanSzukania &st)
{
    const QString tekst = Tdm::stringdaty(st.tekst);
    if (!Tdm::sprawdzdate(tekst))
        return std::nullopt;
    const QStringList czesci = tekst.split(u'.');
    if (czesci.size() != 3)
        return std::nullopt;
    // The parts come as day, month, year, and QDate wants the year first.
    const QDate d(czesci.at(2).toInt(), czesci.at(1).toInt(), czesci.at(0).toInt());
    if (!d.isValid())
        return std::nullopt;
    const int64_t dzien = TDate::fromQDate(d).dayNumber();
    TField &pole = m_zbior.fieldByName(st.pole);
    return przebieg(
        [&](TField &p) {
            if (p.isNull())
                return false;
            // Day numbers turn the tolerance into whole days on either side of the date sought.
            const int64_t r = static_cast<int64_t>(p.asDate().dayNumber()) - dzien;
            return std::llabs(r) <= st.tolerancjaCalk;
        },
        pole);
}

bool Szukanie::szukajCzasu(const StanSzukania &st)
{
    TField &pole = m_zbior.fieldByName(st.pole);
    // Works on the field's text, so part of a time is enough to match.
    return przebieg([&](TField &p) { return tekstPola(p).contains(st.tekst, Qt::CaseInsensitive); }, pole);
}

WynikSzukania Szukanie::wykonaj(const StanSzukania &st, bool kontynuuj, int startRecNo)
{
    WynikSzukania w;
    m_przerwano = false;
    bool znaleziono = false;
    try {
        if (!kontynuuj)
            m_zbior.first();
        // Continuing from the last row: moving on hit the end, nothing follows.
        const bool nicDalej = kontynuuj && (m_zbior.eof() || m_zbior.isEmpty());
        // ftUnknown falls to the default branch, so a continued search with no rows left ends as
        // not found without a walk.
        switch (nicDalej ? TFieldType::ftUnknown : st.typ) {
        case TFieldType::ftString:
        case TFieldType::ftFixedChar:
        case TFieldType::ftWideString:
            znaleziono = zaczynaOdNipTel(st.pole) ? szukajNumeruTel(st) : szukajTekstu(st, kontynuuj);
            break;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
            znaleziono = szukajCalkowitej(st);
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd:
            znaleziono = szukajKwoty(st);
            break;
        case TFieldType::ftDate:
            if (const auto z = szukajDaty(st))
                znaleziono = *z;
            else
                w.prefiks = QStringLiteral("(Nieprawidłowa data.) ");
            break;
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp:
            znaleziono = szukajCzasu(st);
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // A text that does not convert, or a field the list no longer has:
        // the search simply finds nothing, as the red line then says.
        znaleziono = false;
    }
    w.znaleziono = znaleziono && !m_przerwano;
    w.przerwano = m_przerwano;
    if (w.przerwano) {
        w.linia = QStringLiteral("Szukanie przerwane.");
        w.kolor = dialogi::kolory::clWindowText;
    } else {
        w.linia = liniaWyniku(kontynuuj, w.znaleziono, st.tekst, st.tytul, w.prefiks);
        w.kolor = w.znaleziono ? kZielony : clRed;
    }
    if (!w.znaleziono) {
        // A record number outside the list, such as 0, leaves the cursor where the search ended.
        if (startRecNo >= 1 && startRecNo <= m_zbior.recordCount())
            m_zbior.setRecNo(startRecNo);
        w.sygnal = !w.przerwano;
    }
    return w;
}

} // namespace vimo::grids
