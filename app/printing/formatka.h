#pragma once

#include <QString>
#include <QStringList>

namespace vimo::printing {

// The fields of a template line: split at ";", blanks at a field's start
// skipped, empty fields dropped, a quoted part may hold ";".
QStringList polaFormatki(const QString &tekst);
// The template's lines; a byte-order mark selects UTF-8 or UTF-16, else
// the Windows code page. Throws when the file cannot be read.
QStringList czytajLinieFormatki(const QString &plik);

} // namespace vimo::printing
