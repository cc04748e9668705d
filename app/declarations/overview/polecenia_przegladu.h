#pragma once

// The overviews across firms: "Podatki → Status deklaracji" (the chosen
// firms' declaration states of the work period, one firm in its window,
// several in a list) and "Inne → Liczba księgowań" (their booking counts).

class QWidget;

namespace vimo::rama { class TMain_form; }
namespace vimo::overview {

void wlacz_przeglad_deklaracji(rama::TMain_form &okno);
// One firm in its window, several in the list docked into the main panel
// (the focus back to `wroc_do` when it closes).
void pokaz_status_deklaracji(QWidget *owner, QWidget *wroc_do);
// The firms ticked in the chooser, each counted in its own database, in
// the docked list.
void pokaz_liczbe_ksiegowan(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::overview
