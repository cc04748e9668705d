#pragma once

#include "struktura.h"

#include <span>
#include <string_view>

// The firm database's tables live in several files by group; the firm's
// table list puts them back into the order the structure check needs.
namespace struktura {

std::span<const TabelaDef> tabeleFirmyKsiegi();
std::span<const TabelaDef> tabeleFirmyDeklaracje();
std::span<const TabelaDef> tabeleFirmyPit();

const TabelaDef *znajdzTabele(std::span<const TabelaDef> tabele, std::string_view nazwa);

} // namespace struktura
