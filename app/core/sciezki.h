#pragma once

#include <QString>

namespace vimo {

// "The program folder": where the program keeps everything it writes (the
// settings file, logs, grid layouts, exports). $VIMO_HOME when set, else
// $XDG_DATA_HOME/vimo-qx, else ~/.local/share/vimo-qx. Not created here.
QString katalogProgramu();

// The program folder made, or narrowed, the owner's alone (0700 whatever
// the umask), with its `baza/` where the databases lie when it is there: both
// hold the taxpayer's data. False when the folder cannot be made.
bool utworzKatalogProgramu();

// The `baza/` folder of the program folder, where the main database lies
// unless the settings say otherwise.
QString katalogBaz();

// A file in the program folder.
QString plikWKataloguProgramu(const QString &nazwa);

} // namespace vimo
