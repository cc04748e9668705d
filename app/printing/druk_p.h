#pragma once

// Helpers shared by the printing library's own files; not for other units.

#include <QCoreApplication>
#include <QString>

#include <string>

namespace vimo::printing::druk_p {

// The title of the print jobs and of the spooled files.
inline QString tytulAplikacji()
{
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? QStringLiteral("VIMO-QX_VZ") : t;
}

// The place and date line of a page header, the date kept in the column it
// has after a town: a firm without a town prints the date alone.
inline QString miejsceIData(const QString &miasto, const QString &dzien, int kolumnaMiasta)
{
    const int szerokosc = kolumnaMiasta + 2 + int(dzien.size());
    return (miasto.isEmpty() ? dzien : miasto + QStringLiteral(", ") + dzien).rightJustified(szerokosc, u' ');
}

inline std::string s8(const QString &s)
{
    return s.toStdString();
}

} // namespace vimo::printing::druk_p
