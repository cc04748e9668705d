#include "okres_vue.h"


namespace vimo::vatue {

int wersjaObowiazujaca(int rok, int okres, bool miesiecznie)
{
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
    OkresVue o;
    o.rok = rok;
    o.za_okres = za_okres;
    o.mies = miesiecznie;
    o.verdekl_obow = wersjaObowiazujaca(rok, za_okres, miesiecznie);
    deklaracje::dniOkresu(rok, za_okres, miesiecznie, o.data1, o.data2);
    return o;
}

} // namespace vimo::vatue
