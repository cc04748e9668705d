#pragma once

// The receipt posto did not take as proof of a row's filing (one that was
// not whole or not the filing's, or the ministry's refusal of the file),
// opened from the row: it is read from the firm database (table upo), so
// every station opens it, also one without the row's working folder.

#include <QString>

class QWidget;

namespace vimo::db { class Connection; }

namespace vimo::dialogi {

// The lists' button for it, shown beside a row whose note holds such a receipt.
inline const char *const kUpoNieprzyjete = "UPO nieprzyjęte";

// The receipt of row `id` of `tabela` as its fields (TForm_upo_nieprzyjete),
// the row's note its title; one that is no XML in the text viewer, with the
// reason; "Brak nieprzyjętego UPO dla tej pozycji." when the row keeps none.
void pokazUpoNieprzyjete(QWidget *owner, db::Connection &f, const QString &tabela, int id);

} // namespace vimo::dialogi
