/*
 * Translates the transfer parameters of the tax screens into the box names of the printed
 * template, keeping no state between calls.
 */
#include "przelew_us.h"

namespace vimo::printing {

// A parameter missing from the map gives an empty box, not an error.
QMap<QString, QString> polaPrzelewuUS(const QMap<QString, QString> &m, bool gotowka)
{
    QMap<QString, QString> r;
    r[QStringLiteral("nazwa_odbiorcy")] = m.value(QStringLiteral("US1"));
    r[QStringLiteral("nazwa_odbiorcy_2")] = m.value(QStringLiteral("US2"));
    // An account takes one digit a cell: the blanks that group it go.
    r[QStringLiteral("rachunek_odbiorcy")] = QString(m.value(QStringLiteral("kontoUS"))).remove(u' ');
    r[QStringLiteral("kwota")] = m.value(QStringLiteral("kwota"));
    r[QStringLiteral("waluta")] = QStringLiteral("PLN");
    // One parameter feeds two different boxes, and only one of them is present in the result. The
    // words of an amount keep their blanks; an account number loses them.
    if (gotowka)
        r[QStringLiteral("kwota_slownie")] = m.value(QStringLiteral("kontopdt"));
    else
        r[QStringLiteral("rachunek_zleceniodawcy")] = QString(m.value(QStringLiteral("kontopdt"))).remove(u' ');
    r[QStringLiteral("typ_identyfikatora")] = QStringLiteral("N");
    r[QStringLiteral("identyfikator")] = m.value(QStringLiteral("nip"));
    r[QStringLiteral("okres")] = m.value(QStringLiteral("okr"));
    r[QStringLiteral("symbol_formularza")] = m.value(QStringLiteral("formularz"));
    r[QStringLiteral("identyfikacja_zobowiazania")] = m.value(QStringLiteral("ident_zobow"));
    // Trimming drops the joining blank when either part of the name is empty.
    r[QStringLiteral("nazwa_zleceniodawcy")] =
        (m.value(QStringLiteral("pdt1")) + u' ' + m.value(QStringLiteral("pdt2"))).trimmed();
    return r;
}

} // namespace vimo::printing
