#pragma once

#include <tdm_types.h>

class QWidget;

namespace vimo::import {

// The import of the firm's own issued invoices of days [od, do_] of the
// work month into the book: the review screen on them; true when the user
// booked.
bool import_wystawionych_faktur(QWidget *owner, int od, int do_, const raktywna_ksiega &ksiega, int minday,
                                int defday);

// The book list's "import z listy Faktur": the month must hold invoices,
// the range dialog chooses the days, then the import above.
bool importZListyFaktur(QWidget *owner, const raktywna_ksiega &ksiega, int minday);

} // namespace vimo::import
