#pragma once

#include "tabela_importu.h"

#include <functional>
#include <optional>

namespace vimo::db { class Connection; }

namespace vimo::import {

// The month's name in the genitive, "Stycznia" to "Grudnia"; empty outside 1-12.
QString nazwaMiesiaca(int mc);

// The title line of an import of own invoices: "Import wystawionych faktur
// w dniach od 1 do 15 Marca 2024r." (" w dniu 5" for one day).
QString tytulImportu(const QString &przedmiot, int od, int do_, const rokres &okres);

// The firm's own issued invoices of days [od, do_] of the work month
// (not deleted), one row per VAT rate that carries an amount; no optional
// columns. Database errors pass to the caller. `postep` is told of every
// invoice read (read, all); when it answers false the reading stops and
// nothing comes back.
std::optional<TabelaImportu> czytajFakturyWlasne(db::Connection &f, const rokres &okres, int od, int do_,
                                                 const std::function<bool(int, int)> &postep = {});

} // namespace vimo::import
