/*
 * Searches one field of a dataset row by row for a typed value. setField picks the field and its
 * kind, setValue turns the text into a comparison value of that kind, and findFirst and findNext
 * scan from the top or from behind the current row. Both go through szukajOd, which tests rows
 * with pasuje and moves the dataset only on a hit. The calls must come in that order, because
 * findFirst also works out the scale and tolerance that decimal comparisons rely on.
 */
#include "mgrid_szukaj.h"

#include "wyrazenie_filtra.h"

#include <QDateTime>

#include <algorithm>

using vimo::dane::TFieldType;
using vimo::dane::czytajCzasFiltra;
using vimo::dane::czytajDateCzasFiltra;
using vimo::dane::czytajDateFiltra;

namespace vimo::grids {

namespace {

const QString kZnakiDozwolone
    = QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZąćęłńóśżźĄĆĘŁŃÓŚŻŹ");

bool tekstowe(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString
        || t == TFieldType::ftMemo || t == TFieldType::ftWideMemo;
}

int64_t sekundyDnia(const db::Time &t) { return int64_t(t.hour) * 3600 + t.minute * 60 + t.second; }

// The program's day numbers: whole days and seconds, compared to the nearest
// millionth of a day (0.0864 s), so two values equal to the second match.
int64_t dzien(const db::Date &d)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    return QDate(1899, 12, 30).daysTo(QDate(d.year, d.month, d.day));
}

} // namespace

std::optional<Money> czytajKwoteUzytkownika(const QString &t)
{
    QString s = t.trimmed();
    s.remove(u' ');
    // A non-breaking space can stand between thousands in pasted numbers, and removing the plain
    // blank does not catch it.
    s.remove(QChar(0xA0));
    return Money::parse(s.toStdString());
}

// A null dataset or a negative index leaves the kind unknown. Any other index must be a valid
// position in fieldDefs, since it is used unchecked.
void Tszukaj::setField(dane::ClientDataSet *ds, int fieldIndex)
{
    Fdataset = ds;
    Fpole = fieldIndex;
    FFieldType = ds && fieldIndex >= 0 ? ds->fieldDefs()[size_t(fieldIndex)].type : TFieldType::ftUnknown;
    Ffirst = 0;
}

QString Tszukaj::DigitsAndLettersStr(const QString &s) const
{
    QString w;
    for (QChar c : s)
        if (kZnakiDozwolone.contains(c))
            w += c;
    return w;
}

QString Tszukaj::WithoutSpaceAndUnderscoreStr(const QString &s)
{
    QString w = s;
    w.remove(u' ');
    w.remove(u'_');
    w.remove(u'-');
    return w;
}

// Applied to both the typed text and the field, so the two stay comparable. With default options
// "ab-12 c" becomes "AB12C". onlyDigitsAndLetters takes precedence over skipSpaces. The typed text
// is prepared once in setValue, so set the options before calling it.
QString Tszukaj::przygotuj(QString s) const
{
    if (!caseSensitive)
        s = s.toUpper();
    if (onlyDigitsAndLetters)
        return DigitsAndLettersStr(s);
    if (skipSpaces)
        return WithoutSpaceAndUnderscoreStr(s);
    return s;
}

bool Tszukaj::setValue(const QString &v)
{
    // Stored even when the text then fails to parse; the typed comparison value keeps its earlier
    // content in that case.
    Fvalue = v;
    const QString t = v.trimmed();
    if (tekstowe(FFieldType)) {
        FvalStr = przygotuj(v);
        return true;
    }
    bool ok = false;
    switch (FFieldType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    // A boolean is compared as a number, so the text has to be digits such as 0 or 1.
    case TFieldType::ftBoolean:
        FvalInt = t.toLongLong(&ok);
        return ok;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        if (auto m = czytajKwoteUzytkownika(t)) {
            FvalCurrency = *m;
            return true;
        }
        return false;
    case TFieldType::ftDate:
        if (auto d = czytajDateFiltra(t)) {
            FvalDate = *d;
            return true;
        }
        return false;
    case TFieldType::ftTime:
        if (auto c = czytajCzasFiltra(t)) {
            FvalTime = *c;
            return true;
        }
        return false;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        if (auto dc = czytajDateCzasFiltra(t)) {
            FvalTimeStamp = *dc;
            return true;
        }
        return false;
    default:
        return true;
    }
}

bool Tszukaj::pasuje(int pozycja) const
{
    const db::Value &v = Fdataset->row(pozycja)[size_t(Fpole)];
    // A null field matches nothing, not even an empty search text.
    if (v.isNull())
        return false;
    if (tekstowe(FFieldType)) {
        const QString pole = przygotuj(QString::fromStdString(v.toString()));
        // An empty prepared text is found at position 0, so it matches every field that is not
        // null, with or without fromLeft.
        const qsizetype i = pole.indexOf(FvalStr);
        return fromLeft ? i == 0 : i >= 0;
    }
    switch (FFieldType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: {
        // The difference is scaled up to raw Money units instead of rounding the tolerance. With a
        // tolerance of 0.5 (raw 5000) a difference of 1 gives 10000 and fails; a tolerance of 1
        // accepts it.
        const int64_t r = v.toInt64() - FvalInt;
        return (r < 0 ? -r : r) * Money::kScale <= odchylenie.raw();
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
        // both sides brought to the column's decimals, rounded half away from zero
        const int64_t dz = Money::kScale / FdecimlaPower;
        // At 2 decimals dz is 100, so raw 123450 (12.345) becomes 1235 and equals a typed 12.35.
        auto skaluj = [dz](int64_t raw) { return raw >= 0 ? (raw + dz / 2) / dz : -((-raw + dz / 2) / dz); };
        const int64_t r = skaluj(v.toMoney().raw()) - skaluj(FvalCurrency.raw());
        // FdecimlaPower and Fodchylenie come from findFirst, so a later change to decimalPlaces or
        // odchylenie counts here only after a new first search.
        return (r < 0 ? -r : r) <= Fodchylenie;
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        // The type of the stored value decides, not just the field's kind: a date field may hold a
        // timestamp, whose time of day is then ignored.
        if (v.holds<db::Timestamp>()) {
            const auto ts = v.toTimestamp();
            if (FFieldType == TFieldType::ftDate)
                return dzien(ts.date) == dzien(FvalDate);
            return dzien(ts.date) == dzien(FvalTimeStamp.date) && sekundyDnia(ts.time) == sekundyDnia(FvalTimeStamp.time);
        }
        if (v.holds<db::Date>()) {
            const auto d = v.toDate();
            if (FFieldType == TFieldType::ftDate)
                return dzien(d) == dzien(FvalDate);
            // A bare date stands for midnight, so it matches a typed timestamp only when its time
            // is 00:00:00.
            return dzien(d) == dzien(FvalTimeStamp.date) && sekundyDnia(FvalTimeStamp.time) == 0;
        }
        return false;
    case TFieldType::ftTime:
        return v.holds<db::Time>() && sekundyDnia(v.toTime()) == sekundyDnia(FvalTime);
    default:
        return false;
    }
}

bool Tszukaj::szukajOd(int pozycja)
{
    if (!Fdataset || Fpole < 0 || !Fdataset->active())
        return false;
    // Rows are read by position without moving the dataset, so a failed search leaves the current
    // row as it was.
    dane::ClientDataSet &ds = *Fdataset;
    const int n = ds.recordCount();
    int znaleziony = -1;
    for (int i = std::max(pozycja, 0); i < n; ++i)
        if (pasuje(i)) {
            znaleziony = i;
            break;
        }
    if (znaleziony < 0)
        return false;
    // one move, so that screens bound to the row follow it once
    ds.setRecNo(znaleziony + 1);
    return true;
}

bool Tszukaj::findFirst()
{
    const int miejsca = decimalPlaces > 3 ? 4 : std::max(decimalPlaces, 0);
    FdecimlaPower = 1;
    for (int i = 0; i < miejsca; ++i)
        FdecimlaPower *= 10;
    // the tolerance at the column's decimals, rounded
    const int64_t dz = Money::kScale / FdecimlaPower;
    // Rounded to steps of the last shown decimal: 0.05 at 1 decimal is (500 + 500) / 1000 = 1, a
    // tolerance of one tenth.
    Fodchylenie = (odchylenie.abs().raw() + dz / 2) / dz;
    Ffirst = 1;
    return szukajOd(0);
}

bool Tszukaj::findNext()
{
    if (Ffirst == 0 || !Fdataset)
        return false;
    Ffirst = 2;
    // Starts behind the dataset's current row, not the last match, so moving the row in between
    // shifts where the search resumes.
    if (szukajOd(Fdataset->position() + 1))
        return true;
    // A miss ends the search; further calls return false until findFirst runs again.
    Ffirst = 0;
    return false;
}

QString Tszukaj::valueAstring() const
{
    if (tekstowe(FFieldType))
        return Fvalue;
    switch (FFieldType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return QString::number(FvalInt);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
        // The tolerance is shown with 4 decimals whatever the column has, for example "12,50 +/-
        // 0,0500".
        QString s = liczbaGrupowana(FvalCurrency, decimalPlaces, u',', u' ');
        if (!odchylenie.isZero())
            s += QStringLiteral(" +/-  ") + liczbaGrupowana(odchylenie, 4, u',', u' ');
        return s;
    }
    case TFieldType::ftDate:
        return QDate(FvalDate.year, FvalDate.month, FvalDate.day).toString(QStringLiteral("dd.MM.yyyy"));
    case TFieldType::ftTime:
        return QTime(FvalTime.hour, FvalTime.minute, FvalTime.second).toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return QDateTime(QDate(FvalTimeStamp.date.year, FvalTimeStamp.date.month, FvalTimeStamp.date.day),
                         QTime(FvalTimeStamp.time.hour, FvalTimeStamp.time.minute, FvalTimeStamp.time.second))
            .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    default:
        return {};
    }
}

} // namespace vimo::grids
