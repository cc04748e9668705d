#pragma once

#include <QStringList>

class QWidget;

namespace vimo::dialogi {

// What the bookkeeper can change on a form, as text: its line edits, text
// edits, check and radio buttons, combo boxes, spin boxes and date fields,
// in the order they were made. Taken as the form is filled and again at its
// way out, the two differ when closing would drop what was typed.
QStringList stanPol(const QWidget *forma);

// The question before closing a form with changes, as the entry forms ask
// it: "Zapisać zmiany?" (default "Tak"); 1 save, 2 close without saving,
// 3 back to the form.
int zapytajOZmiany();

} // namespace vimo::dialogi
