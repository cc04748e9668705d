#pragma once

#include "faktury.h"

#include <QString>
#include <QStringList>

namespace vimo::printing {
class moje_drukowanie;
}

namespace vimo::faktury {

// The invoice list as shown (filters applied) as a ruled table with page
// sums, carried totals and a summary by rate. `filtry` are the descriptions
// of the active filters. False when the job did not start.
bool drukujListe(printing::moje_drukowanie &md, const std::vector<WierszListy> &wiersze, const QString &tytul,
                 const QStringList &filtry, TDate data, bool domyslna);

} // namespace vimo::faktury
