#pragma once

// Pictures of the screens and copies of the printouts for a look by eye:
// only when VIMO_ZRZUTY names a folder, so that a plain run writes nothing
// outside its own temporary folder.

#include <QFile>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace vimo::testing {

// The window that holds `w`, as `nazwa`.png.
inline void zrzutOkna(const QWidget *w, const QString &nazwa)
{
    const QString folder = qEnvironmentVariable("VIMO_ZRZUTY");
    if (!folder.isEmpty())
        w->window()->grab().save(folder + u'/' + nazwa + QStringLiteral(".png"));
}

inline void zrzutOkna(const QWidget *w, const char *nazwa)
{
    zrzutOkna(w, QString::fromUtf8(nazwa));
}

// A copy of the file `plik` (a printout) as `nazwa`.
inline void kopiaDoObejrzenia(const QString &plik, const QString &nazwa)
{
    const QString folder = qEnvironmentVariable("VIMO_ZRZUTY");
    if (!folder.isEmpty())
        QFile::copy(plik, folder + u'/' + nazwa);
}

} // namespace vimo::testing
