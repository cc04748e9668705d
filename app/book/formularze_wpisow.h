#pragma once

#include <tdm_types.h>

class QWidget;

namespace vimo::ksiega {

// Opens the entry form of choice `wybor` of "Rodzaj zdarzenia
// gospodarczego" for book `ksiega`, after setting Tdm::id_return to -1.
// A docked form hands its row back there when it closes; a modal one has
// done so on return. False when the choice has no form here: id_return is
// then left alone.
bool otworz_formularz_wpisu(int wybor, QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day);

// F4 on stock-taking row `id` of book `ksiega`: asks what to do with it
// and opens the change the user picks. Tdm::id_return holds the row to
// re-read, or 0.
void zmien_remanent(QWidget *owner, const raktywna_ksiega &ksiega, int id);

} // namespace vimo::ksiega
