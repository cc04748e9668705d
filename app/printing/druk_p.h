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

inline std::string s8(const QString &s)
{
    return s.toStdString();
}

} // namespace vimo::printing::druk_p
