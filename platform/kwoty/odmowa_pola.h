#pragma once

#include <nota_odmowy.h>

#include <QString>

#include <functional>

class QApplication;
class QPlainTextEdit;
class QObject;
class QWidget;

namespace vimo::kwoty {

// The refusal note beside the field (nota_odmowy.h), by the names the
// amount fields and the rule of keys have always used.
using odmowa::PokazOdmowy;
using odmowa::notaOdmowy;
using odmowa::pokazOdmowe;
using odmowa::pokazOdmowy;
using odmowa::ustawPokazOdmowy;

// "Najwyżej 50 znaków": a text past what its field (its column) holds.
QString komunikatDlugosci(int najwyzej);

// A text of several lines held to `najwyzej` characters as a line edit is
// by its maximum length: a key, a paste or a drop that would make it longer
// is refused whole through pokazOdmowe with komunikatDlugosci, the text and
// the cursor as they were; never cut at the bound. A text set while the
// field has no focus (the program's) is cut to what its column holds.
void ograniczDlugosc(QPlainTextEdit *pole, int najwyzej);

// What no file of either program may hold, dropped from a text pasted into
// a line edit: the control characters U+0001-U+001F and U+FFFE, U+FFFF.
// A tab or a line break between the words of the paste becomes one space
// (a line edit holds one line); at its ends it goes.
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
