/*
 * Finds a text column's length in the firm database's structure, with 0 for an unknown table or
 * column.
 */
#include "dlugosci_kolumn.h"

#include "struktura.h"

#include <QString>

#include <cstring>

namespace vimo {

int dlugoscKolumny(std::string_view tabela, std::string_view kolumna)
{
    const TabelaDef *t = tabelaBazyFirmy(tabela);
    if (!t)
        return 0;
    const QString szukana = QString::fromLatin1(kolumna.data(), qsizetype(kolumna.size()));
    // Letter case is ignored and the first matching name decides, so a DECIMAL column gives 0.
    for (const rectyp &p : t->pola)
        if (szukana.compare(QLatin1String(p.nazwa), Qt::CaseInsensitive) == 0)
            return std::strcmp(p.typ, "VARCHAR") == 0 || std::strcmp(p.typ, "CHAR") == 0 ? p.szer : 0;
    return 0;
}

} // namespace vimo
