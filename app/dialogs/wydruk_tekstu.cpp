/*
 * Prints top to bottom on a Surface: bold title, date, a blank line, the text at the caller's
 * pitch and a closing line. One running height, y, decides where pages break, and each font is set
 * before the lines it applies to because the line height is asked of the surface anew.
 */
#include "wydruk_tekstu.h"

#include "formaty.h"

#include <surface.h>

namespace vimo::dialogi {

namespace {
// Characters per inch of a monospaced face whose advance is 0.6 em.
double punktyDlaCpi(int cpi)
{
    // At 10 characters per inch: 72 / (10 * 0.6) = 12 points. cpi must not be 0.
    return 72.0 / (cpi * 0.6);
}

QString bezKoncowychSpacji(const QString &l)
{
    qsizetype k = l.size();
    while (k > 0 && l.at(k - 1) == QLatin1Char(' '))
        --k;
    return l.left(k);
}
} // namespace

bool drukujTekst(print::Surface &s, const QString &tytul, QDate data, const QStringList &linie, int cpi)
{
    const QString rodzina = QStringLiteral("Courier New");
    double y = 0;
    auto linia = [&](const QString &t) {
        // Tested before drawing, so a new page starts only when there is a line to put on it.
        if (y + s.wysokoscLinii() > s.rozmiarStrony().height()) {
            s.nowaStrona();
            y = 0;
        }
        s.tekst(0, y, t);
        y += s.wysokoscLinii();
    };
    s.ustawCzcionke(rodzina, punktyDlaCpi(10), true);
    linia(tytul);
    s.ustawCzcionke(rodzina, punktyDlaCpi(10));
    linia(data.toString(kFormatDaty));
    linia(QString());
    s.ustawCzcionke(rodzina, punktyDlaCpi(cpi));
    for (const QString &l : linie)
        linia(bezKoncowychSpacji(l));
    s.ustawCzcionke(rodzina, punktyDlaCpi(10));
    linia(QStringLiteral("=============== Koniec wydruku ==============="));
    return s.zakoncz();
}

} // namespace vimo::dialogi
