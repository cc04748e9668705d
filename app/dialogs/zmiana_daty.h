#pragma once

#include <tdm_types.h>

#include <QDate>
#include <QString>

namespace vimo::dialogi {

// The answer of the work-date dialog: `ok` true means set the work date to
// `data`, false leave it unchanged.
struct rresult
{
    bool ok = false;
    TDate data;
    int item_mag = 0;
};

// The rules of the work-date dialog that need no window.
class ZmianaDaty
{
public:
    // "Data systemowa: " and the day in the program's date format.
    static QString opisDatySystemowej(QDate dzis);
    // What the date field proposes: the day before today.
    static QDate propozycja(QDate dzis);
    // The range the date field accepts: the years the program keeps books
    // for, past or future of today.
    static QDate najwczesniejsza();
    static QDate najpozniejsza();

    static rresult podana(QDate data);
    static rresult systemowa(QDate dzis);
    static rresult anulowana();
};

} // namespace vimo::dialogi
