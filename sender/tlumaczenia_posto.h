#pragma once
// Qt's own dialogs (printer set-up, file chooser, standard buttons) in Polish.

class QCoreApplication;

namespace posto {

// Installs the Polish translations of Qt's base module; false (the dialogs
// stay in English) when they are not installed.
bool zaladujTlumaczeniaQt(QCoreApplication &app);

} // namespace posto
