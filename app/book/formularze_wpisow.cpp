#include "formularze_wpisow.h"

#include "tdm.h"
#include "tform_qx_koszty.h"
#include "tform_qx_sprzedaz.h"
#include "tform_qx_zakup.h"
#include "tform_rfd.h"

namespace vimo::ksiega {

bool otworz_formularz_wpisu(int wybor, QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    Tdm &d = dm();
    switch (wybor) {
    case 1:
        d.id_return = -1;
        pokaz_sprzedaz(owner, wroc_do, ksiega, min_day);
        return true;
    case 2:
        d.id_return = -1;
        pokaz_zakup(owner, wroc_do, ksiega, min_day);
        return true;
    case 3:
        d.id_return = -1;
        pokaz_koszty(owner, wroc_do, ksiega, min_day);
        return true;
    case 10:
        d.id_return = -1;
        pokaz_rfd(owner, ksiega, min_day);
        if (d.id_return < 0)
            d.id_return = 0;
        return true;
    default:
        return false;
    }
}

} // namespace vimo::ksiega
