#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vimo::import {

// A file its schema or the XML parser refuses, in the bookkeeper's words
// first: "Plik nie jest zgodny ze schematem pliku JPK_V7M (2) (wiersz 12,
// element K_19)." and on the next line what the checker said. `wiersz` 0
// and an empty `element` are left out.
QString odmowaSchematu(const QString &rodzaj, int wiersz, std::string_view element, std::string_view tekst);

// The same for the parser's refusal, whose text ends with " (line N)".
QString odmowaParsera(const QString &rodzaj, std::string_view tekst);

} // namespace vimo::import
