#pragma once

#include <tdm_types.h>

#include <optional>

class QWidget;

namespace vimo::ksiega {

// Opens the entry form of choice `wybor` of "Rodzaj zdarzenia
// gospodarczego" for book `ksiega` and waits until it closes (a docked
// form) or returns (a modal one). Returns the book row posted, 0 when
// nothing was; nullopt when the choice has no form here.
std::optional<int> otworz_formularz_wpisu(int wybor, QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                                          int min_day);

// F4 on stock-taking row `id` of book `ksiega`: asks what to do with it
// and opens the change the user picks. Returns the row to re-read, or 0.
int zmien_remanent(QWidget *owner, const raktywna_ksiega &ksiega, int id);

} // namespace vimo::ksiega
