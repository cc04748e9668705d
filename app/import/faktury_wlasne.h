#pragma once

#include "tabela_importu.h"

namespace vimo {
namespace db { class Connection; }
namespace import {

// The title line of an import of own invoices: "Import wystawionych faktur
// w dniach od 1 do 15 Marca 2024r." (" w dniu 5" for one day).
QString tytulImportu(const QString &przedmiot, int od, int do_, const rokres &okres);

// The firm's own issued invoices of days [od, do_] of the work month
// (not deleted), one row per VAT rate that carries an amount; no optional
// columns. Database errors pass to the caller.
TabelaImportu czytajFakturyWlasne(db::Connection &f, const rokres &okres, int od, int do_);

} // namespace import
} // namespace vimo
