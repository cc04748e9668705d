#pragma once

#include <tdm_types.h>

#include <QString>

class QWidget;

namespace vimo::import {

// The import of a JPK file of kind `rodzaj` (rozpoznajPlikJpk): days
// [od, do_] of the work month, `wariant` 0 purchases or 1-4 sales, into
// the book (or the lump-sum register); the review screen on its rows.
// True when the user booked.
bool import_z_pliku_jpk(QWidget *owner, const QString &plik, int od, int do_, int wariant, const QString &rodzaj,
                        const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt);

// The import of a transfer file of the sibling sales system; the same
// arguments without the kind.
bool import_z_pliku_xml(QWidget *owner, const QString &plik, int od, int do_, int wariant,
                        const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt);

// The import from the sibling system's database of the settings `zrodlo`
// (read only).
bool import_z_bazy(QWidget *owner, const rdanebazy &zrodlo, int od, int do_, int wariant,
                   const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt);

// "Import z zewnątrz" of the book list and the lump-sum list: the firm's
// import source, the range dialog, the source's file and its reader. True
// when an import was booked.
bool importZZewnatrz(QWidget *owner, const raktywna_ksiega &ksiega, int minday, bool ryczalt);

} // namespace vimo::import
