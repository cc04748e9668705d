#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace vimo {

// What the data module needs of the main window to dock screens and switch
// the window's controls; the main window installs itself (Tdm::ustawOknoGlowne).
class OknoGlowne
{
public:
    virtual ~OknoGlowne() = default;
    // Into Panel_main, maximised, under the title panel with the form's
    // title; when it goes the focus goes back to `wroc_do` (when that still
    // exists, is visible and enabled).
    virtual void dokujNaMain(QWidget *forma, QWidget *wroc_do) = 0;
    virtual void dokujNaPanelu(QWidget *forma, QWidget *panel) = 0;
    virtual void wlaczOkno(bool en) = 0;
    // Focuses `w` when it still exists, is visible and enabled.
    virtual void oddajFokus(QWidget *w) = 0;
    // Whether a close request from outside the screen's own buttons is
    // honoured: only while its designated close button is usable.
    virtual bool mozeZamknac(QWidget *forma) = 0;
    virtual void czekaj(bool onm, const QString &text) = 0;
    virtual void drukuje(bool onm) = 0;
    // Closes every docked screen, the last opened first, whatever its own
    // way out: the firm they work on has gone (its database found damaged).
    virtual void zamknijEkrany() {}
    // Ends the program with `kod` without a question or a backup offer:
    // its main database is damaged.
    virtual void zakonczProgram(int kod) { (void)kod; }
};

// The stack of screens docked on the main panel: its level (-1 none, 0..4).
// Each screen keeps the control its closing gives the focus back to itself.
namespace stos {

inline constexpr int8_t kNajwyzszy = 4;

// Raises the level (at most 4: a sixth screen stays on the fifth level).
// True when this is the first docked screen: the main window goes off.
bool dokuj(int8_t &poziom);

// Lowers the level; true when it was the last screen: the main window
// comes back.
bool zamknij(int8_t &poziom);

} // namespace stos

// Which parts of the main window stay usable while a screen is docked.
namespace przelacznik {

// Top-level menu items 4, 5 and 6 ("Ustawienia", "Inne", "Pomoc", by their
// 0-based indexes 3 to 5) are never switched off.
bool menuGlowneZawsze(int indeks);
// Second-level items containing "ser" in any letter case ("Serwis",
// "Funkcje serwisowe") follow the switch even inside those three.
bool menuSerwisowe(const QString &caption);
// The panel that receives screens, the period edits and the calculator.
bool kontrolkaZawsze(const QString &objectName);

} // namespace przelacznik

} // namespace vimo
