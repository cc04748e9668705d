#pragma once

class QString;
class QWidget;

namespace vimo { struct rpaczka_dat; }

namespace vimo::ksiega {

// Opens the entry form of register `litera` (S sale, Z purchase, K costs,
// T other transactions, I investment, P auxiliary) for register row `id_pozvat` (0: a new row) in
// variant `war_rej`, and waits until the form closes. Returns the id of
// the row saved, or 0 when nothing was saved; a register without a form
// here says the function is not available. A new sale may reduce row
// `id_rfd`, the one under the browser's cursor.
int otworz_formularz_rejestru(QWidget *owner, QWidget *wroc_do, const QString &litera, int id_pozvat,
                              int korekta_do_id, const rpaczka_dat &daty, int war_rej, int id_rfd = 0);

} // namespace vimo::ksiega
