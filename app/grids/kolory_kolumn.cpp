/*
 * Recolours one grid column on the operator's command. The grid comes from the popup menu's record
 * and the column from the grid's selection; the chosen colour goes onto the column and into the
 * operator's grid settings. The picker hook and the offered palette are function-level statics, so
 * the whole process shares them.
 */
#include "kolory_kolumn.h"

#include "dbgrid.h"
#include "tform_kolory.h"
#include "ustawgrid.h"

#include <bledy_bazy.h>
#include <inifile.h>
#include <pokaz_bledu.h>
#include <tdm.h>

using vimo::dialogi::kKolorAnulowany;
using vimo::dialogi::wybierz_kolor;

namespace vimo::grids {

namespace {

WyborKoloru &wybor()
{
    static WyborKoloru w;
    return w;
}

// The offered column colours as the Windows values $BBGGRR.
constexpr TColor kKoloryWindows[] = {
    0xF0FBFF, 0xFFFFFF, 0xFFCCCC, 0xFFDDDD, 0xFFEEEE, 0xCCFFCC, 0xDDFFDD, 0xEEFFEE, 0xCCCCFF, 0xDDDDFF,
    0xEEEEFF, 0xFFFFCC, 0xFFFFDD, 0xFFFFEE, 0xFFCCFF, 0xFFDDFF, 0xFFEEFF, 0xCCFFFF, 0xDDFFFF, 0xEEFFFF,
};

} // namespace

const std::vector<TColor> &koloryKolumn()
{
    // Converted once, on the first call; each later call returns the same vector.
    static const std::vector<TColor> k = [] {
        std::vector<TColor> v;
        // The table is in $BBGGRR order: 0xF0FBFF is blue F0, green FB, red FF, so the picker gets
        // 0xFFFBF0.
        for (TColor c : kKoloryWindows)
            v.push_back(kolorZPliku(int(c)));
        return v;
    }();
    return k;
}

void ustawWyborKoloru(WyborKoloru w)
{
    wybor() = std::move(w);
}

void Ustawkolorkolumny1Click()
{
    auto *grid = qobject_cast<TJvDBGrid *>(MenuGrida::instance().popup_grid_value.grid);
    if (!grid)
        return;
    const int kol = grid->SelectedIndex();
    if (kol < 0 || kol >= grid->Columns.Count())
        return;
    TColumn &c = grid->Columns[kol];
    const TColor obecny = c.Color;
    // The grid's own right-click handling stays off while the picker is open.
    grid->OnMouseDown = nullptr;
    try {
        // An empty std::function tests false, which is how an unset hook falls back to the
        // program's picker.
        const TColor wybrany = wybor() ? wybor()(grid, koloryKolumn(), obecny, true)
                                       : wybierz_kolor(grid, koloryKolumn(), obecny, true);
        // A cancelled picker or the colour already shown writes nothing to the file.
        if (wybrany != kKolorAnulowany && wybrany != obecny) {
            c.Color = wybrany;
            // The key is built from the field's name, so a column without a field is coloured on
            // screen only.
            const dane::TField *pole = c.Field();
            if (pole) {
                IniFile ini(plikGridowOperatora().toStdString());
                // The colour stays on screen even when the file cannot keep it.
                (void)ini.writeInteger((QStringLiteral("GRID_") + grid->Hint).toStdString(),
                                       "COLOR_" + pole->def().name, kolorDoPliku(wybrany));
            }
        }
    } catch (const std::exception &e) {
        grid->OnMouseDown = GridMouseDown;
        grid->Columns.changed();
        dm().qq(QStringLiteral("BŁĄD ") + wNawiasach(tekstBledu(e)));
        return;
    }
    grid->OnMouseDown = GridMouseDown;
    grid->Columns.changed();
}

} // namespace vimo::grids
