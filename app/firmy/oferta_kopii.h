#pragma once

#include <QDate>
#include <QString>

namespace vimo { class Tdm; }

namespace vimo::firmy {

// The backup reminder when the operator leaves firm L (named `nazwaL`) for
// firm `nowa`, or ends the program (`nowa` 0): asked when the firm's last
// copy is old enough, and the copy of L's database made on Yes.
void oferta_kopii_firmy(Tdm &dm, int L, const QString &nazwaL, int nowa, QDate dzis = QDate::currentDate());

} // namespace vimo::firmy
