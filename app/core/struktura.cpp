#include "struktura.h"
#include "struktura_p.h"

#include <algorithm>
#include <cctype>

namespace {

// Firebird's own character set and collation ids; the byte factor is what a
// column's stored length is in bytes per character.
const ZestawZnakow zestawy_znakow[] = {
    {"WIN1250", 51, "WIN1250", 0, 1},
    {"WIN1251", 52, "WIN1251", 0, 1},
    {"CYRL", 50, "CYRL", 0, 1},
    {"UTF8", 4, "UNICODE_CI", 3, 4},
};

} // namespace

using struktura::wielkimi;

const ZestawZnakow *zestawZnakow(int indeks)
{
    if (indeks < 1 || indeks > static_cast<int>(std::size(zestawy_znakow)))
        return nullptr;
    return &zestawy_znakow[indeks - 1];
}

std::string nazwaGeneratora(std::string_view tabela)
{
    return wielkimi(tabela) + "_ID_GEN";
}

std::string nazwaTriggera(std::string_view tabela)
{
    return "BI_" + wielkimi(tabela) + "_ID";
}

namespace struktura {

const TabelaDef *znajdzTabele(std::span<const TabelaDef> tabele, std::string_view nazwa)
{
    const std::string szukana = wielkimi(nazwa);
    const auto it = std::find_if(tabele.begin(), tabele.end(),
                                 [&](const TabelaDef &t) { return szukana == t.nazwa; });
    return it == tabele.end() ? nullptr : &*it;
}

} // namespace struktura
