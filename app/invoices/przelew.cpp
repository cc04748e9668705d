/*
 * Turns a payment order into the texts of the printed form and draws them on a surface.
 * parametryPrzelewu does the trimming, the formatting and the choice between cash and transfer;
 * drukujPrzelew copies its texts into the boxes of the template, so the two sets of names meet
 * there. Neither function changes the order.
 */
#include "przelew.h"

#include <report.h>
#include <tdm.h>

namespace vimo::faktury {

QMap<QString, QString> parametryPrzelewu(const Przelew &p)
{
    QMap<QString, QString> m;
    // Trimmed before the cut, so leading blanks do not use up the 40 characters. The payer's lines
    // and the titles below are trimmed but not cut.
    m[QStringLiteral("odb1")] = p.nazwa_w.trimmed().left(40);
    m[QStringLiteral("odb2")] = p.adres_w.trimmed().left(40);
    m[QStringLiteral("kontoodb")] = p.konto_w.trimmed();
    m[QStringLiteral("kwota")] = QStringLiteral("*** ") + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), p.kwota).trimmed();
    m[QStringLiteral("przel")] = p.gotowka ? QStringLiteral("X") : QString();
    m[QStringLiteral("got")] = p.gotowka ? QString() : QStringLiteral("X");
    m[QStringLiteral("forma")] = p.gotowka ? QStringLiteral("kwota słownie (wpłata)")
                                           : QStringLiteral("nr rachunku zleceniodawcy (przelew)");
    // The words are used when slownie gives exactly one line at width 60; several lines, as for
    // 777777.77, or none fall back to slownie_simple, so front() is not called on an empty list.
    if (p.gotowka) {
        const aostring slowa = Tdm::slownie(p.kwota, QString(), 60);
        m[QStringLiteral("kontopdt")] = slowa.size() == 1 ? slowa.front().trimmed() : Tdm::slownie_simple(p.kwota);
    } else {
        m[QStringLiteral("kontopdt")] = p.konto_d.trimmed();
    }
    m[QStringLiteral("zlec1")] = p.nazwa_d.trimmed();
    m[QStringLiteral("zlec2")] = p.adres_d.trimmed();
    m[QStringLiteral("tyt1")] = p.tyt_1.trimmed();
    m[QStringLiteral("tyt2")] = p.tyt_2.trimmed();
    return m;
}

bool drukujPrzelew(const Przelew &p, print::Surface &s, QString *blad)
{
    // Fetched before anything is drawn: on failure the surface is still untouched.
    const auto sz = report::szablon(QStringLiteral("Przelew_dowolny"), blad);
    if (!sz)
        return false;
    const QMap<QString, QString> m = parametryPrzelewu(p);
    // Our template names its boxes by what they hold; a cash payment has no
    // payer's account, its amount in words takes that line's place.
    report::Parametry r;
    r[QStringLiteral("nazwa_odbiorcy")] = m.value(QStringLiteral("odb1"));
    r[QStringLiteral("nazwa_odbiorcy_2")] = m.value(QStringLiteral("odb2"));
    r[QStringLiteral("rachunek_odbiorcy")] = m.value(QStringLiteral("kontoodb"));
    r[QStringLiteral("kwota")] = m.value(QStringLiteral("kwota"));
    r[QStringLiteral("waluta")] = QStringLiteral("PLN");
    r[QStringLiteral("nazwa_zleceniodawcy")] = m.value(QStringLiteral("zlec1"));
    r[QStringLiteral("nazwa_zleceniodawcy_2")] = m.value(QStringLiteral("zlec2"));
    // One of the two boxes is filled; the other name is left out of the parameters.
    if (p.gotowka)
        r[QStringLiteral("kwota_slownie")] = m.value(QStringLiteral("kontopdt"));
    else
        r[QStringLiteral("rachunek_zleceniodawcy")] = m.value(QStringLiteral("kontopdt"));
    r[QStringLiteral("tytul")] = m.value(QStringLiteral("tyt1"));
    r[QStringLiteral("tytul_2")] = m.value(QStringLiteral("tyt2"));
    report::drukuj(*sz, r, s);
    return true;
}

} // namespace vimo::faktury
