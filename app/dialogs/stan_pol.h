#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace vimo::dialogi {

// What the bookkeeper can change on a form, as text: its line edits, text
// edits, check and radio buttons, combo boxes, spin boxes and date fields,
// in the order they were made. Taken as the form is filled and again at its
// way out, the two differ when closing would drop what was typed.
QStringList stanPol(const QWidget *forma);

// The question before closing a form with changes, as the entry forms ask
// it: "Zapisać zmiany?" (default "Tak"); 1 save, 2 close without saving,
// 3 back to the form; 4 back to the form after "Tak" when a field of the
// form holds a text it has not taken (odmowa::przyjmijPola), the field then
// with the focus and its reason.
int zapytajOZmiany();

// Esc over a form filled as `naWejsciu` (stanPol then): true when it may
// close (nothing changed, or "Nie"); "Tak" runs `zapisz`, the form's save,
// which closes it when it saves, and "Anuluj" keeps it, both false.
bool zamknacBezZmian(const QWidget *forma, const QStringList &naWejsciu, const std::function<void()> &zapisz);
// The same over a form's own record of its fields (`teraz` against
// `naWejsciu`), for a form that keeps one of its own.
bool zamknacBezZmian(const QStringList &teraz, const QStringList &naWejsciu, const std::function<void()> &zapisz);

} // namespace vimo::dialogi
