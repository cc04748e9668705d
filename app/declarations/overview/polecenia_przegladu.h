#pragma once

// "Podatki → Status deklaracji": the chosen firms' declaration states of
// the work period, one firm in its window, several in a list.

class QWidget;

namespace vimo {

class TMain_form;

void wlacz_przeglad_deklaracji(TMain_form &okno);
void pokaz_status_deklaracji(QWidget *owner);

} // namespace vimo
