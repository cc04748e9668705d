#pragma once

#include "faktury.h"

#include <QDateTime>
#include <QString>

namespace vimo::faktury {

// The shown list rows of months `mcOd`..`mcDo` of `rok` as the sibling
// sales system's transfer file: one DokumentFV per invoice, one VatFV per
// rate (a multi-rate invoice takes its breakdown rows). Throws on a file
// or binding error.
void eksportujXml(const std::vector<WierszListy> &wiersze, int rok, int mcOd, int mcDo, const QDateTime &teraz,
                  const QString &plik);

// An amount in the system's general number format: the decimal separator,
// no thousands separator, no trailing zeros.
QString liczbaOgolna(Money m);

} // namespace vimo::faktury
