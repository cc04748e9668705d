#pragma once

#include <QMap>
#include <QString>

namespace vimo::printing {

// The boxes of our "Przelew_US" transfer template filled from the transfer's
// parameters as the tax screens give them (US1, US2, kontoUS, kwota,
// kontopdt, pdt1, pdt2, nip, okr, formularz, ident_zobow): the template
// names its boxes by what they hold. `gotowka`: a cash payment, whose
// `kontopdt` is the amount in words instead of the payer's account.
QMap<QString, QString> polaPrzelewuUS(const QMap<QString, QString> &parametry, bool gotowka);

} // namespace vimo::printing
