#pragma once

// The main window's health contribution: the right-hand "Zdrowotne" button
// and "Podatki → Zdrowotne → Wylicz" open the screen of a partner's month,
// on the general rules or the lump sum by the firm's taxation.

class QWidget;

namespace vimo::rama { class TMain_form; }
namespace vimo::health {

void wlacz_zdrowotne(rama::TMain_form &okno);
void otworz_zdrowotne(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::health
