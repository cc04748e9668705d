/*
 * Puts a register browser into the lower panel of a new grid frame and shows both; the caller owns
 * the frame and must keep it while using the browser pointer.
 */
#include "rejestr_w_ramce.h"

#include <QVBoxLayout>

namespace vimo::registers::testy {

std::pair<std::unique_ptr<grids::TForm_grid>, TForm_rej *> rejestrWRamce(int indeks, int mm1, int mm2)
{
    auto fg = std::make_unique<grids::TForm_grid>();
    auto *r = new TForm_rej(fg.get(), indeks, mm1, mm2, 0);
    auto *l = new QVBoxLayout(fg->Panel_dolny);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(r);
    fg->resize(1200, 700);
    fg->show();
    r->show();
    return {std::move(fg), r};
}

} // namespace vimo::registers::testy
