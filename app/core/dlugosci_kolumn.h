#pragma once

#include <string_view>

namespace vimo {

// The characters the text column `kolumna` (CHAR or VARCHAR) of the firm
// table `tabela` holds, as the firm database's structure makes it; 0 when
// the table has no such text column. A field that edits the column takes
// at most that many, so that what it shows is what is saved.
int dlugoscKolumny(std::string_view tabela, std::string_view kolumna);

} // namespace vimo
