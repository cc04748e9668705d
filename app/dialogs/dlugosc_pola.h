#pragma once

#include <initializer_list>

class QComboBox;
class QLineEdit;

namespace vimo::dialogi {

// A text column of a firm table a field is saved into.
struct KolumnaTekstu
{
    const char *tabela;
    const char *kolumna;
};

// The field takes at most what the shortest of its columns holds, as the
// firm database's structure makes it (`dlugoscKolumny`), so that what it
// shows is what is saved: a key past it is refused with "Najwyżej 30
// znaków" (`kwoty::odmowaKlawiszyPol`), never dropped or cut at the save.
// Of an editable combo box its line edit.
void wKolumnach(QLineEdit *pole, std::initializer_list<KolumnaTekstu> kolumny);
void wKolumnach(QComboBox *pole, std::initializer_list<KolumnaTekstu> kolumny);
// The characters the shortest of `kolumny` holds; 0 when none is a text
// column of the firm's structure.
int dlugoscKolumn(std::initializer_list<KolumnaTekstu> kolumny);

} // namespace vimo::dialogi
