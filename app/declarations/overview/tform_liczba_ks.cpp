/*
 * Shows the booking counts per firm by giving the shared list form its titles, column code and
 * print fields. show_booking_counts makes the frame, builds the list over it and passes the
 * converted rows on to be loaded and docked.
 */
#include "tform_liczba_ks.h"

#include "przeglad_deklaracji.h"

#include <tform_grid.h>
#include <tform_grid_easy.h>

namespace vimo::overview {

TForm_liczba_ks::TForm_liczba_ks(grids::TForm_grid *owner)
    : TForm_lista_przegladu(owner, {QStringLiteral("Form_liczba_ks"), QStringLiteral("Liczba ksiegowań"),
                                    QStringLiteral("Liczba księgowań"), QStringLiteral("BLK"), QString(),
                                    QStringList{QStringLiteral("id"), QStringLiteral("nip"), QStringLiteral("nazwa"),
                                                QStringLiteral("IKPR"), QStringLiteral("SKPR"),
                                                QStringLiteral("IREJ"), QStringLiteral("SREJ")}})
{
}

void TForm_liczba_ks::linieDruku(grids::rparamstamp &p) const
{
    // Two lines under the title, since the columns cover both the month and the year; both come
    // from the same okres.
    p.tyt2 = overview::linieMiesiacaDruku(okres);
    p.tyt3 = overview::linieRokuDruku(okres);
}

grids::TForm_grid *show_booking_counts(QWidget *owner, QWidget *wroc_do, const std::vector<rama::Tile_ks> &dane)
{
    grids::TForm_grid *fg = nowaRamaPrzegladu(owner, QStringLiteral("Liczba ksiegowań"));
    return pokazListePrzegladu(new TForm_liczba_ks(fg), wroc_do, overview::zbiorLiczbKsiegowan(dane));
}

} // namespace vimo::overview
