/*
 * Limits a text field to the shortest of the columns it is saved into; a combo box is limited
 * through its line edit.
 */
#include "dlugosc_pola.h"

#include <dlugosci_kolumn.h>

#include <QComboBox>
#include <QLineEdit>

namespace vimo::dialogi {

int dlugoscKolumn(std::initializer_list<KolumnaTekstu> kolumny)
{
    int najkrotsza = 0;
    // Lengths of 0 or less are skipped, and 0 in najkrotsza means none found yet: 30, 0, 20 gives
    // 20.
    for (const KolumnaTekstu &k : kolumny)
        if (const int d = dlugoscKolumny(k.tabela, k.kolumna); d > 0 && (najkrotsza == 0 || d < najkrotsza))
            najkrotsza = d;
    return najkrotsza;
}

void wKolumnach(QLineEdit *pole, std::initializer_list<KolumnaTekstu> kolumny)
{
    if (const int d = dlugoscKolumn(kolumny); pole && d > 0)
        pole->setMaxLength(d);
}

void wKolumnach(QComboBox *pole, std::initializer_list<KolumnaTekstu> kolumny)
{
    // lineEdit() is null for a combo box that is not editable; the other overload then does
    // nothing.
    if (pole)
        wKolumnach(pole->lineEdit(), kolumny);
}

} // namespace vimo::dialogi
