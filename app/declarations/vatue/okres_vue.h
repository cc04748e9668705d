#pragma once

#include <cykl_deklaracji.h>

#include <QString>

namespace vimo::vatue {

// The form version in force: 3 up to 2016 and for a quarterly filer in
// any year, 4 up to June 2020, 5 after.
int wersjaObowiazujaca(int rok, int okres, bool miesiecznie);

// What the screen derives from its period at entry.
struct OkresVue : deklaracje::OkresFormularza
{
    // "VAT-UE za Marzec 2021r.", "VAT-UE za 2 kwartał 2021r."
    QString tytul() const;
};
OkresVue okresVue(int rok, int za_okres, bool miesiecznie);

} // namespace vimo::vatue
