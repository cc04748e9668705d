#pragma once

#include <QString>

#include <functional>

class QApplication;
class QObject;
class QWidget;

namespace vimo::kwoty {

// How a field of either program says that it refuses a key or a paste:
// "Uwaga", the reason and the text the key would have made, then the focus
// back in the field, its text as it was. A box, not a tip: the keys typed
// after the refused one go to the box, so that no text the bookkeeper did
// not type ("12345678,12" of "123456789,12") stands in the field. False
// when the field went with its window meanwhile.
using PokazOdmowy = std::function<bool(QWidget *pole, const QString &powod, const QString &wpisane)>;

// A QMessageBox until a program sets its own box (the desktop program's
// coloured one).
void ustawPokazOdmowy(PokazOdmowy pokaz);
const PokazOdmowy &pokazOdmowy();
bool pokazOdmowe(QWidget *pole, const QString &powod, const QString &wpisane);

// "Najwyżej 50 znaków": a text past what its field (its column) holds.
QString komunikatDlugosci(int najwyzej);

// What no file of either program may hold, dropped from a text pasted into
// a line edit: the control characters U+0001-U+001F and U+FFFE, U+FFFF.
bool znakNiedozwolonyWPliku(QChar c);
QString bezZnakowNiedozwolonych(const QString &tekst);

// The rule of keys over every line edit and spin box of a program that
// filters its keys by a validator or a maximum length (a NIP field, a
// spin box typed past its maximum, a text at its column's length): a key
// or a paste the field would drop without a word is refused through
// pokazOdmowe with its reason ("Niedozwolony znak „x”", "Liczba spoza
// zakresu od 1 do 12", "Najwyżej 50 znaków"), the text as it was. A paste
// into a line edit drops what no file may hold and keeps the rest. The
// amount and date fields refuse their keys themselves.
//
// A field that refuses its own keys (the day box) is marked so and left
// to itself.
//
// Both programs call it once, right after making their application
// object. The rule's filter, owned by the application, comes back; calling
// it again gives the same one, and deleting it takes the rule off.
QObject *odmowaKlawiszyPol(QApplication &app);
void klawiszeWlasne(QWidget *pole);

} // namespace vimo::kwoty
