#pragma once

#include <QDate>
#include <QStringList>

namespace vimo::print {
class Surface;
}

namespace vimo::dialogi {

// A text printed in character cells, as the viewer prints it: a header with
// the title and the date, the lines at the pitch their longest one needs,
// and the closing line.
bool drukujTekst(print::Surface &s, const QString &tytul, QDate data, const QStringList &linie, int cpi);

} // namespace vimo::dialogi
