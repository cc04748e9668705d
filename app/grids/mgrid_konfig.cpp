/*
 * Keeps what a screen declares about its grid's columns and turns a Money amount into grouped
 * display text. Columns go in through addfield in call order and are looked up by name with
 * findFieldDef, which hands out copies, so changing a result does not reach the stored list. The
 * field-kind tests and liczbaGrupowana hold no state.
 */
#include "mgrid_konfig.h"

#include <algorithm>

using vimo::dane::TFieldType;

namespace vimo::grids {

// stationId is not touched here, so it survives a clear.
void Tgridconfig::clear()
{
    pokazywacZera = false;
    filtrowanie = true;
    szukanie = true;
    sortowanie = false;
    drukowanie = true;
    xlsExport = true;
    deleted = false;
    external_print = false;
    fielddefs.clear();
    DefaultRowHeight = 0;
    pictureField.clear();
    pictureDir.clear();
    loadColumnsFromXml = true;
    selectIfNotFocused = true;
}

void Tgridconfig::addfield(const QString &title, const QString &name, int size, int decimalPlaces, int printsize,
                           int aPrint, int aSumator)
{
    Tgridfielddef d;
    d.title = title;
    d.fieldname = name;
    d.size = size;
    d.decimalPlaces = decimalPlaces;
    d.printsize = printsize;
    d.print = aPrint;
    d.sumatorId = aSumator;
    d.ok = true;
    fielddefs.push_back(d);
}

Tgridfielddef Tgridconfig::findFieldDef(const QString &aFieldName) const
{
    const QString n = aFieldName.trimmed().toLower();
    for (const auto &d : fielddefs)
        if (d.fieldname.toLower() == n) {
            Tgridfielddef w = d;
            w.ok = true;
            return w;
        }
    // The default has ok false, which is how a caller tells that nothing was found.
    return {};
}

bool poleDziesietne(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD
        || t == TFieldType::ftFMTBcd;
}

bool poleCalkowite(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}

} // namespace vimo::grids

namespace vimo::grids {

// The raw amount counts ten-thousandths. 1234.565 at 2 decimals is raw 12345650; adding 50 and
// dividing by 100 gives 123457, shown as "1 234,57" with a comma and a blank as separators.
QString liczbaGrupowana(Money m, int decimals, QChar separator, QChar tysiace)
{
    decimals = std::clamp(decimals, 0, 4);
    int64_t dzielnik = 1;
    for (int i = decimals; i < 4; ++i)
        dzielnik *= 10;
    const int64_t a = m.raw() < 0 ? -m.raw() : m.raw();
    const int64_t s = (a + dzielnik / 2) / dzielnik;
    int64_t potega = 1;
    for (int i = 0; i < decimals; ++i)
        potega *= 10;
    QString cale = QString::number(s / potega);
    if (!tysiace.isNull())
        for (qsizetype i = cale.size() - 3; i > 0; i -= 3)
            cale.insert(i, tysiace);
    // The sign depends on the rounded number: -0.004 at 2 decimals gives s = 0 and so "0,00"
    // without a minus.
    QString w = (m.raw() < 0 && s != 0) ? QStringLiteral("-") : QString();
    w += cale;
    if (decimals > 0)
        w += separator + QStringLiteral("%1").arg(s % potega, decimals, 10, QChar(u'0'));
    return w;
}

} // namespace vimo::grids
