#pragma once

#include "struktura.h"

#include <cctype>
#include <span>
#include <string>
#include <string_view>

// The firm database's tables live in several files by group; the firm's
// table list puts them back into the order the structure check needs.
namespace struktura {

std::span<const TabelaDef> tabeleFirmyKsiegi();
std::span<const TabelaDef> tabeleFirmyDeklaracje();
std::span<const TabelaDef> tabeleFirmyPit();

const TabelaDef *znajdzTabele(std::span<const TabelaDef> tabele, std::string_view nazwa);

// The engine keeps unquoted names in capitals; names are built and compared so.
inline std::string wielkimi(std::string_view s)
{
    std::string wynik(s);
    for (char &c : wynik)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return wynik;
}

} // namespace struktura
