#pragma once

#include "faktury.h"

#include <QDateTime>
#include <QString>

namespace vimo::faktury {

// The invoices shown in `wiersze` (their invoice rows) of months
// `mcOd`..`mcDo` of `rok` as the sibling sales system's transfer file: one
// DokumentFV per invoice, one VatFV per rate. A multi-rate invoice takes its
// breakdown rows from `lista`, the list's rows as read (unfiltered), by its
// id, so each invoice carries its own rates whatever the filter shows; a
// breakdown row shown without its invoice's row writes nothing. Throws on a
// file or binding error, or when a multi-rate invoice's rates are not in
// `lista` (nothing is written then).
void eksportujXml(const std::vector<WierszListy> &wiersze, const std::vector<WierszListy> &lista, int rok, int mcOd,
                  int mcDo, const QDateTime &teraz, const QString &plik);

// An amount in the system's general number format: the decimal separator,
// no thousands separator, no trailing zeros.
QString liczbaOgolna(Money m);

} // namespace vimo::faktury
