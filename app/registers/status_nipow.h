#pragma once

// "Statusy wg NIPów": the contractors' tax numbers of the rows a register
// browser shows, each distinct number asked once, and the list of those with
// a problem. No widgets: the window steps through it and shows the list.

#include <client_dataset.h>

#include <QString>

#include <functional>
#include <vector>

namespace vimo::registers {

class UslugiNip;

// The row's VAT amount that decides whether the row is examined.
Money kwotaVatDoSprawdzenia(dane::ClientDataSet &cds, const QString &litera);

// The description of one number's problem, empty when there is none.
QString opisProblemuNip(UslugiNip &uslugi, const QString &nip, int rok);

struct WierszStatusu
{
    QString nip;   // "Sprawdzany NIP"
    QString opis;  // "Opis"
};

// Walks the rows `cds` shows (position restored afterwards). `postep` is
// called before each row with its 1-based number; false stops the walk and
// sets `przerwano`. The list keeps only the rows with a description, in the
// window's order (the latest found first).
struct WynikStatusow
{
    std::vector<WierszStatusu> lista;
    bool przerwano = false;
};
WynikStatusow sprawdz_nipy(dane::ClientDataSet &cds, const QString &litera, UslugiNip &uslugi, int rok,
                           const std::function<bool(int wiersz, int wszystkich)> &postep = {});

} // namespace vimo::registers
