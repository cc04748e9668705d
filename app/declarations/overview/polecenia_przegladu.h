#pragma once

// "Podatki → Status deklaracji": the chosen firms' declaration states of
// the work period, one firm in its window, several in a list.

class QWidget;

namespace vimo::rama { class TMain_form; }
namespace vimo {

void wlacz_przeglad_deklaracji(rama::TMain_form &okno);
void pokaz_status_deklaracji(QWidget *owner);

} // namespace vimo
