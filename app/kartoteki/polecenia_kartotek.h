#pragma once

namespace vimo {

class TMain_form;

// Gives the main menu's commands of the firm's data, the tax offices, the
// standard descriptions and the settings their screens.
void wlacz_kartoteki(TMain_form &okno);

} // namespace vimo
