#pragma once

// The data module's rate of a currency for a day, as every screen that
// converts amounts asks for it: złoty is one without traffic, another code
// the average rate of the bank's table that applies to the day, from the
// bank's service named by the installation's settings. Never throws.

#include <tdm_types.h>

#include <QString>

namespace vimo::uslugi {

rwaluta_info get_kurs(const QString &waluta, TDate data);

} // namespace vimo::uslugi
