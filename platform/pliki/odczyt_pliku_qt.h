#pragma once

// `odczyt_pliku.h` for the callers that hold a file's name and bytes in Qt's
// types. Header only: the library itself has no Qt.

#include "odczyt_pliku.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

#include <unistd.h>

namespace vimo::pliki {

// `f` (its name set) opened for reading when it is a regular file, as
// `otworzDoOdczytu` opens it; false, with `powod` (when given) saying why,
// when it is not or cannot be opened.
inline bool otworzDoOdczytu(QFile &f, QString *powod = nullptr)
{
    std::string p;
    const int fd = otworzDoOdczytu(QFile::encodeName(f.fileName()).constData(), &p);
    if (fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (fd >= 0) {
        p = f.errorString().toStdString();
        ::close(fd);
    }
    if (powod)
        *powod = QString::fromUtf8(p);
    return false;
}

// What a bound of `granica` bytes is called in a refusal: "64 MB", "512 KB".
inline QString opisGranicy(qint64 granica)
{
    return granica >= (qint64(1) << 20) ? QString::number(granica >> 20) + QStringLiteral(" MB")
                                        : QString::number(granica >> 10) + QStringLiteral(" KB");
}

// The whole of `plik` when it is a regular file of at most `granica` bytes;
// nothing, with `powod` saying why ("to nie jest zwykły plik, lecz kolejka
// FIFO", "jest większy niż 64 MB", the system's words), otherwise.
inline std::optional<QByteArray> czytajPlik(const QString &plik, qint64 granica, QString &powod)
{
    QFile f(plik);
    if (!otworzDoOdczytu(f, &powod))
        return std::nullopt;
    auto zaDuzy = [&powod, granica] {
        powod = QStringLiteral("jest większy niż ") + opisGranicy(granica);
        return std::nullopt;
    };
    if (f.size() > granica)
        return zaDuzy();
    QByteArray b;
    // read in pieces: a file growing while it is read is bounded too
    for (;;) {
        const QByteArray kawalek = f.read(qint64(1) << 16);
        if (f.error() != QFileDevice::NoError) {
            powod = f.errorString();
            return std::nullopt;
        }
        if (kawalek.isEmpty())
            return b;
        b += kawalek;
        if (b.size() > granica)
            return zaDuzy();
    }
}

} // namespace vimo::pliki
