#pragma once

#include <QString>

namespace vimo {

// "The program folder": where the program keeps everything it writes (the
// settings file, logs, grid layouts, exports). $VIMO_HOME when set, else
// $XDG_DATA_HOME/vimo-qx, else ~/.local/share/vimo-qx. Not created here.
QString katalogProgramu();

// A file in the program folder.
QString plikWKataloguProgramu(const QString &nazwa);

} // namespace vimo
