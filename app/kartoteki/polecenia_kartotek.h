#pragma once

namespace vimo::rama { class TMain_form; }

namespace vimo::kartoteki {

// Gives the main menu's commands of the firm's data, the tax offices, the
// standard descriptions and the settings their screens.
void wlacz_kartoteki(rama::TMain_form &okno);

} // namespace vimo::kartoteki
