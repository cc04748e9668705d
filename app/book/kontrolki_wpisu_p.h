#pragma once
// The controls the entry forms and the book's one-row dialogs build alike.
#include <pole_kwoty.h>
#include <tdm_types.h>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace vimo::ksiega {

// Fills the background of `w` with `kolor`.
void koloruj_tlo(QWidget *w, TColor kolor);
// The form's title "Label_tytul": bold, three points above the text.
QLabel *tytul_formy(const QString &tekst, QWidget *rodzic);
// The document number box "Edit_dowod": at most 40 characters.
QLineEdit *pole_dowodu(QWidget *rodzic);
// An amount box starting at zero, its figures to the right.
kwoty::PoleKwoty *pole_kwoty(QWidget *rodzic, const QString &nazwa,
                               const kwoty::ZakresKwoty &zakres = kwoty::ZakresKwoty::ksiegi());
// The number box turns yellow while it is empty.
void zolty_gdy_pusty(QLineEdit *e);
// The date keys' help line "[D] dziś, [-] wczoraj, [+] jutro", hidden: it
// shows while a date has the focus and keeps its line while hidden, so that
// nothing below it moves when the focus comes or goes.
QLabel *pomoc_daty(QWidget *rodzic);
// OK and the way out at the right of a row of their own.
QHBoxLayout *wiersz_przyciskow(QPushButton *ok, QPushButton *esc);

} // namespace vimo::ksiega
