#pragma once

#include <QChar>
#include <QString>

namespace vimo::dialogi {

// The program's own Polish conventions, never the operating system's locale.
inline constexpr QChar kPrzecinek = u',';
inline const QString kFormatDaty = QStringLiteral("dd.MM.yyyy");

} // namespace vimo::dialogi
