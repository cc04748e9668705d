#pragma once

// Qt's own dialogs (file chooser, printer set-up, standard buttons) speak
// Polish: the translations of Qt's base module, installed with Qt.

#include <QString>

class QCoreApplication;

namespace vimo::dialogi {

// Installs Qt's Polish translations into the application; false (and the
// dialogs stay in English) when the translations are not installed.
bool zaladuj_tlumaczenia_qt(QCoreApplication &app);

// Where the translations are looked for.
QString folder_tlumaczen_qt();

} // namespace vimo::dialogi
