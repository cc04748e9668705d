#pragma once

// The main window's PIT-5 commands: "Podatki → PIT-5 → Deklaracja" and the
// right-hand "PIT - 5" button open the screen for a partner and period,
// again for each period it asks to go to; "PIT-5 → Wariant" the variant.

class QWidget;

namespace vimo::rama { class TMain_form; }
namespace vimo::pit5 {

class TForm_PIT5;

void wlacz_pit5(rama::TMain_form &okno);
void otworz_pit5(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::pit5
