#pragma once

#include <report.h>
#include <surface.h>

#include <QString>

#include <memory>

class QWidget;

namespace vimo::deklaracje {

// The printer of a declaration's form: the job `zadanie`, both sides when
// asked, the default printer or the printer question. nullptr when the
// question is cancelled, or when the printer would not start, which has
// been told of then (no printer on the machine among them).
std::unique_ptr<print::Surface> otworzDrukarke(QWidget *rodzic, const QString &zadanie, bool duplex, bool domyslna);

// The form template `nazwa`; throws with the cause when it cannot be read.
report::Szablon szablonFormularza(const QString &nazwa);

} // namespace vimo::deklaracje
