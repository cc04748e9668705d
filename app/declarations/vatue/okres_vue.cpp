/*
 * Picks the form version for a period and passes it to the shared period and title helpers.
 */
#include "okres_vue.h"


namespace vimo::vatue {

int wersjaObowiazujaca(int rok, int okres, bool miesiecznie)
{
    // The filer's rhythm outranks the year: a quarter of 2021 still gets 3.
    if (rok <= 2016 || !miesiecznie)
        return 3;
    if (rok < 2020 || (rok == 2020 && okres <= 6))
        return 4;
    return 5;
}

QString OkresVue::tytul() const
{
    return deklaracje::tytulOkresu(QStringLiteral("VAT-UE"), rok, za_okres, mies);
}

OkresVue okresVue(int rok, int za_okres, bool miesiecznie)
{
    return {deklaracje::okresFormularza(rok, za_okres, miesiecznie, wersjaObowiazujaca(rok, za_okres, miesiecznie))};
}

} // namespace vimo::vatue
