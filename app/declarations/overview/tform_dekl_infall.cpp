/*
 * Sets up the declaration list on top of the shared list form. show_declaration_overview makes the
 * frame, builds the list over it, gives the frame its filter and hands the rows to
 * pokazListePrzegladu, which loads and docks them. When the user prints, the base class calls
 * linieDruku for the period line.
 */
#include "tform_dekl_infall.h"

#include <tform_grid.h>
#include <tform_grid_easy.h>

namespace vimo::overview {

TForm_dekl_infall::TForm_dekl_infall(grids::TForm_grid *owner)
    : TForm_lista_przegladu(
          owner, {QStringLiteral("Form_dekl_infall"), QStringLiteral("Informacja o deklaracjach"),
                  QStringLiteral("Zestawienie deklaracji"), QStringLiteral("ZTD"), QStringLiteral("MI"),
                  QStringList{QStringLiteral("id"), QStringLiteral("nip"), QStringLiteral("nazwa"),
                              QStringLiteral("firma"), QStringLiteral("V7DEKL"), QStringLiteral("V7STAT"),
                              QStringLiteral("V7NADA"), QStringLiteral("VUEDEKL"), QStringLiteral("VUESTAT"),
                              QStringLiteral("VUENADA"), QStringLiteral("V27DEKL"), QStringLiteral("V27STAT"),
                              QStringLiteral("V27NADA")}})
{
}

void TForm_dekl_infall::linieDruku(grids::rparamstamp &p) const
{
    // Month 3 of 2024 prints as "Okres bieżący: 3-2024"; the month gets no leading zero.
    p.tyt2 = QStringLiteral("Okres bieżący: ") + QString::number(okres.mc) + u'-' + QString::number(okres.rok);
}

grids::TForm_grid *show_declaration_overview(QWidget *owner, QWidget *wroc_do,
                                             const std::vector<overview::Tinfo_dekl> &dane)
{
    grids::TForm_grid *fg = nowaRamaPrzegladu(owner, QStringLiteral("Informacja o deklaracjach"));
    auto *f = new TForm_dekl_infall(fg);
    const auto [warunek, opis] = overview::filtrDoWykonania();
    // Set before pokazListePrzegladu, which shows the frame, so the filter is already in place by
    // then.
    fg->def_flt = {{warunek, opis}};
    return pokazListePrzegladu(f, wroc_do, overview::zbiorPrzegladu(dane));
}

} // namespace vimo::overview
