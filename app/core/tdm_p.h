#pragma once

// Helpers shared by the data module's own files; not for other units.

#include <QChar>
#include <QString>

namespace vimo::tdm_p {

// The program's fixed Polish conventions (what the Polish locale of the
// workstations always said), used instead of the operating system's locale.
inline constexpr char16_t kPolishDecimal = u',';
inline constexpr char16_t kPolishDateSeparator = u'.';
inline constexpr char16_t kPolishThousands = u' ';
inline constexpr const char *kPolishShortDate = "dd.MM.yyyy";
inline constexpr const char *kPolishLongTime = "HH:mm:ss";

// Trims as the program always trimmed: every character up to the blank
// (controls included) goes from both ends, other white space stays.
inline QString trimmed(const QString &s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a).unicode() <= u' ')
        ++a;
    while (b > a && s.at(b - 1).unicode() <= u' ')
        --b;
    return s.mid(a, b - a);
}

inline bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Upper-cases a-z only, as the program's UpperCase did.
inline QString upperAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

} // namespace vimo::tdm_p
