/*
 * Text rules that work from their arguments alone and keep no state between calls. The list
 * liniePokazTekstu builds has the form ukladDlaLinii measures.
 */
#include "teksty.h"

namespace vimo::dialogi {

QString jednaLinia(const QString &linia)
{
    QString s = linia;
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QStringLiteral(", "));
    // Trimming comes before the comma checks: a closing carriage return has become ", " and only
    // its bare comma is recognised below.
    s = s.trimmed();
    if (s.startsWith(QLatin1Char(',')))
        s = s.mid(1, 250);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

int klawiszSkrotu(const QString &caption)
{
    const int i = caption.indexOf(QLatin1Char('&'));
    if (i < 0 || i + 1 >= caption.size())
        return -1;
    return caption.at(i + 1).toUpper().unicode();
}

QString podkreslSkrot(const QString &caption)
{
    const int i = caption.indexOf(QLatin1Char('&'));
    if (i < 0 || i + 1 >= caption.size())
        return caption.toHtmlEscaped();
    // The three pieces are escaped separately, so a "<" of the caption shows as text while the
    // added tags stay markup.
    return caption.left(i).toHtmlEscaped() + QStringLiteral("<u>")
        + QString(caption.at(i + 1)).toHtmlEscaped() + QStringLiteral("</u>")
        + caption.mid(i + 2).toHtmlEscaped();
}

DwieLinie podzielPrompt(const QString &prompt)
{
    const int i = prompt.indexOf(QLatin1Char('\r'));
    // A return at index 0 would leave the first line empty; "\rabc" therefore gives "abc" and no
    // second line.
    if (i >= 1)
        return {prompt.left(i), prompt.mid(i + 1, 200)};
    return {prompt.trimmed(), QString()};
}

QStringList liniePokazTekstu(const QString &tekst)
{
    QStringList linie;
    QString biezaca;
    QChar cudzyslow;
    bool wLinii = false;
    auto zamknijLinie = [&] {
        if (!biezaca.isEmpty())
            linie << biezaca;
        biezaca.clear();
        wLinii = false;
    };
    for (const QChar c : tekst) {
        // Inside quotes line breaks are kept, and only the same quote character closes: an
        // apostrophe within double quotes is plain text. A quote left open runs to the end of the
        // text.
        if (!cudzyslow.isNull()) {
            biezaca += c;
            if (c == cudzyslow)
                cudzyslow = QChar();
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            zamknijLinie();
            continue;
        }
        if (!wLinii && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
            continue;
        wLinii = true;
        biezaca += c;
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            cudzyslow = c;
    }
    zamknijLinie();
    return linie;
}

UkladWydruku ukladDlaLinii(const QStringList &linie)
{
    qsizetype n = 0;
    for (const QString &l : linie) {
        // Trailing blanks print nothing, so they do not count towards the width.
        qsizetype k = l.size();
        while (k > 0 && l.at(k - 1) == QLatin1Char(' '))
            --k;
        n = std::max(n, k);
    }
    // The longest line picks the pitch: 78 characters still get 10, 79 get 12, 94 get 17, 133 get
    // 20, and from 157 the page is turned as well.
    if (n < 79)
        return {10, false};
    if (n <= 93)
        return {12, false};
    if (n <= 132)
        return {17, false};
    if (n <= 156)
        return {20, false};
    return {20, true};
}

QString zamaskuj(const QString &tekst, bool maska)
{
    return maska ? QString(tekst.size(), QLatin1Char('?')) : tekst;
}

} // namespace vimo::dialogi
