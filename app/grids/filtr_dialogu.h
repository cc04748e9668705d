#pragma once

#ifndef Q_MOC_RUN
#include "filtrowanie.h"
#endif

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the filter dialog of a newer grid does to the list's filter manager,
// without its window: the predefined filters switched by their boxes, one
// group of up to eight column conditions built on "test", and "cancel"
// undoing both. The dialog's rows only hand in what the user chose.

namespace vimo::grids {

// Which value edit a condition row shows for its column.
enum class RodzajWartosci { tekst, liczba, data };

// One condition row as the user left it: the chosen column (an index into
// the manager's columns, -1 for the empty entry), the operator as listed
// and the value of the edit the column shows.
struct WierszWarunku
{
    int kolumna = -1;
    QString operacja;
    QString tekst;    // text columns: as typed
    double liczba = 0;
    QDate data;       // a null date: none entered
    void clear() { *this = {}; }
};

// The operators a column of this kind offers, in the list's order.
QStringList operatoryKolumny(dane::TFieldType t);
RodzajWartosci rodzajWartosci(dane::TFieldType t);
// Decimal places of the number edit: none for whole-number fields.
int miejscaDziesietne(dane::TFieldType t);
// Text columns of the dialog: string and wide string (not fixed-length characters).
bool kolumnaTekstowaDialogu(dane::TFieldType t);

class FiltrDialogu
{
public:
    static constexpr int kWierszy = 8;

    // Remembers the predefined filters' states, so that cancelling can restore them.
    explicit FiltrDialogu(dane::TFiltrowanie &manager);

    dane::TFiltrowanie &manager() const { return m_manager; }
    // Whether a row makes a condition.
    bool isValid(const WierszWarunku &w) const;
    // The row's condition (cleared when the row is not valid).
    dane::Tfiltr getFiltr(const WierszWarunku &w) const;

    // Replaces the group of an earlier test, switches the predefined filters
    // as their boxes say and filters the list.
    void test();
    // Undoes what the dialog changed and filters the list.
    void anuluj();
    // As cancelling, then empty rows, and the boxes as the filters are now.
    void wyczysc();
    // A digit key: checks predefined filter n (from 1), tests; false when
    // there is no such filter (the key does nothing).
    bool cyfra(int n);

    std::array<WierszWarunku, kWierszy> wiersze;
    std::vector<bool> predefiniowane; // the boxes, in the filters' order
    bool lubOraz = true;              // OR; false: AND
    // The group the dialog's last test added (none before a test).
    dane::TSimpleFilter *softFilter() const { return m_grupa; }
    // A group handed in to edit; it is then not the dialog's own.
    void setSoftFilter(dane::TSimpleFilter *g);
    bool tested = false;

private:
    void usunWlasnaGrupe();

    dane::TFiltrowanie &m_manager;
    dane::TSimpleFilter *m_grupa = nullptr;
    bool m_wlasnaGrupa = true;
};

} // namespace vimo::grids
