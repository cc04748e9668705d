#pragma once
// What the entry forms and the book's one-row dialogs ask before a posting
// and say after a failed one.
#include <QString>

#include <functional>

class QWidget;

namespace vimo::ksiega {

// The question before a posting, "Czy zarejestrować podane wartości?" or
// the form's own `pytanie` with its icon: Yes posts (true, while the firm's
// database is open), No leaves through `zamknij`, Esc goes back to the
// number box `dowod`.
bool zapytaj_o_zapis(QWidget *dowod, const std::function<void()> &zamknij, const QString &pytanie = QString(),
                     QChar ikona = u'?');
// A posting refused with the engine's reason `tekst`, shown at `przy`.
void pokaz_blad_zapisu(QWidget *przy, const QString &tekst);

} // namespace vimo::ksiega
