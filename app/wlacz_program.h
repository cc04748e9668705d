#pragma once

namespace vimo::rama { class TMain_form; }
namespace vimo {
class Tdm;
} // namespace vimo

// Gives the main window's menu items and buttons the subsystems' screens.
void wlacz_program(vimo::rama::TMain_form &okno, vimo::Tdm &dm);
