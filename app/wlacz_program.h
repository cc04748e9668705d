#pragma once

namespace vimo {
class Tdm;
class TMain_form;
} // namespace vimo

// Gives the main window's menu items and buttons the subsystems' screens.
void wlacz_program(vimo::TMain_form &okno, vimo::Tdm &dm);
