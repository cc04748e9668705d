#pragma once
// Field makers the invoice screens share.
#include <QDateEdit>
#include <QLineEdit>

namespace vimo {

inline QLineEdit *poleFv(QWidget *rodzic, const char *nazwa, int dlugosc)
{
    auto *e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    if (dlugosc > 0)
        e->setMaxLength(dlugosc);
    return e;
}

inline QDateEdit *dataFv(QWidget *rodzic, const char *nazwa)
{
    auto *e = new QDateEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace vimo
