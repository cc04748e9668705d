#pragma once

// `zapis_pliku.h` for the callers that hold a file's name and bytes in Qt's
// types. Header only: the library itself has no Qt.

#include "zapis_pliku.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vimo::pliki {

// `tresc` as the whole of `cel`; the reason of a failure, or an empty text.
inline QString zapiszPlik(const QString &cel, const QByteArray &tresc, Dostep d = Dostep::wlasciciel)
{
    return QString::fromLocal8Bit(
        zapiszPlik(QFile::encodeName(cel).toStdString(), std::string_view(tresc.constData(), size_t(tresc.size())), d));
}

// `plik`, just written by a library, made the owner's alone (0600).
inline bool tylkoDlaWlasciciela(const QString &plik)
{
    return tylkoDlaWlasciciela(QFile::encodeName(plik).toStdString());
}

// `folder` and those above it that are missing, made the owner's (0700).
inline bool utworzFolder(const QString &folder)
{
    return utworzFolder(QFile::encodeName(folder).toStdString());
}

} // namespace vimo::pliki
