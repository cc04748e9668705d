#pragma once

// Why a Polish NIP or REGON as typed is none, in the program's words: one
// check shared by the program (the firm's, its partners' and the office's
// numbers) and posto (the authorisation data). Header only, over Qt's text.

#include <QString>

namespace vimo {

namespace numery_p {

// The number's digits into `cyfry`, or why it has other signs than dashes
// and spaces between them (blanks around it trimmed); `rodzaj` names it.
inline QString cyfryNumeru(const QString &tekst, const char *rodzaj, QString *cyfry)
{
    qsizetype a = 0, b = tekst.size();
    while (a < b && tekst.at(a).unicode() <= u' ')
        ++a;
    while (b > a && tekst.at(b - 1).unicode() <= u' ')
        --b;
    for (qsizetype i = a; i < b; ++i) {
        const QChar c = tekst.at(i);
        if (c >= u'0' && c <= u'9')
            *cyfry += c;
        else if (c != u'-' && c != u' ')
            return QStringLiteral("%1 może zawierać tylko cyfry, kreski i spacje (znak „%2”)")
                .arg(QLatin1String(rodzaj), QString(c));
    }
    return QString();
}

} // namespace numery_p

// Whether ten digits are a Polish NIP: no office's number starts with 0 or
// has 00 after its first digit, and the check digit is the weighted sum's
// rest (a rest of 10 is no NIP).
inline bool nipPoprawny(const QString &dziesiecCyfr)
{
    static constexpr int wagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    if (dziesiecCyfr.size() != 10)
        return false;
    for (const QChar c : dziesiecCyfr)
        if (c < u'0' || c > u'9')
            return false;
    if (dziesiecCyfr.at(0) == u'0' || (dziesiecCyfr.at(1) == u'0' && dziesiecCyfr.at(2) == u'0'))
        return false;
    int suma = 0;
    for (int i = 0; i < 9; ++i)
        suma += (dziesiecCyfr.at(i).unicode() - u'0') * wagi[i];
    const int reszta = suma % 11;
    return reszta != 10 && reszta == dziesiecCyfr.at(9).unicode() - u'0';
}

// Whether nine or fourteen digits are a REGON, by its check digit.
inline bool regonPoprawny(const QString &cyfry)
{
    static constexpr int w9[8] = {8, 9, 2, 3, 4, 5, 6, 7};
    static constexpr int w14[13] = {2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};
    const qsizetype n = cyfry.size();
    if (n != 9 && n != 14)
        return false;
    for (const QChar c : cyfry)
        if (c < u'0' || c > u'9')
            return false;
    const int *w = n == 9 ? w9 : w14;
    int suma = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        suma += (cyfry.at(i).unicode() - u'0') * w[i];
    return (suma % 11) % 10 == cyfry.at(n - 1).unicode() - u'0';
}

// Why `nip` as typed is no Polish NIP; empty when it is one or left blank.
// Dashes and spaces between the digits are taken ("526-025-02-74"); the
// number is kept as its digits.
inline QString powodNip(const QString &nip)
{
    QString d;
    if (QString p = numery_p::cyfryNumeru(nip, "NIP", &d); !p.isEmpty() || d.isEmpty())
        return p;
    if (d.size() != 10)
        return QStringLiteral("NIP musi mieć 10 cyfr (wpisano %1)").arg(d.size());
    if (!nipPoprawny(d))
        return QStringLiteral("Nieprawidłowy NIP: błędna cyfra kontrolna");
    return QString();
}

// Why a partner's tax number as typed is no Polish NIP, when it is meant as
// one: digits from its first sign, or "PL" before them ("PL 526-025-02-74").
// A number of another country keeps its own form and is not judged here:
// one that starts with a letter other than "PL" ("DE123456789"), or with
// no digit at all ("brak"). Empty also when left blank.
inline QString powodNipKontrahenta(const QString &nip)
{
    QString t = nip.trimmed();
    if (t.size() >= 2 && t.at(0).toUpper() == u'P' && t.at(1).toUpper() == u'L')
        t = t.mid(2);
    else if (t.isEmpty() || t.at(0) < u'0' || t.at(0) > u'9')
        return QString();
    return powodNip(t);
}

// The same for a REGON: nine or fourteen digits.
inline QString powodRegon(const QString &regon)
{
    QString d;
    if (QString p = numery_p::cyfryNumeru(regon, "REGON", &d); !p.isEmpty() || d.isEmpty())
        return p;
    if (d.size() != 9 && d.size() != 14)
        return QStringLiteral("REGON musi mieć 9 lub 14 cyfr (wpisano %1)").arg(d.size());
    if (!regonPoprawny(d))
        return QStringLiteral("Nieprawidłowy REGON: błędna cyfra kontrolna");
    return QString();
}

} // namespace vimo
