#pragma once

// "VIMO_QX_VZ --sprawdz-instalacje": the program's own lookup of its parts,
// shown without a window: posto and the e-services library beside it, the
// database engine's backup tool (restores run it) and every official
// schema the program validates with. For a bookkeeper whose
// sending fails, and for the tests of the built and the installed tree.

#include <QTextStream>

// The report goes to `out`; true when every part is there and every schema
// compiles.
bool sprawdzInstalacje(QTextStream &out);
