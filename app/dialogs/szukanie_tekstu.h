#pragma once

#include <QString>

namespace vimo::dialogi {

// The viewer's search: where the next search starts and what was searched.
class SzukanieTekstu
{
public:
    struct Wynik
    {
        bool znaleziono = false;
        qsizetype pozycja = -1;
        // The highlighting of earlier finds is to be cleared first.
        bool wyczysc = false;
        QString komunikat;  // the result line
    };

    // Case-insensitive, from where the last find left off when `co` is the
    // same text as last time, else from the beginning.
    Wynik szukaj(const QString &tekst, const QString &co);

    qsizetype szukaj_od = 0;
    QString szukaj_co;
    bool jest_co_czyscic = false;

private:
    bool m_byloWTymBiegu = false;
};

} // namespace vimo::dialogi
