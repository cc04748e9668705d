#pragma once
// posto's side of the e-services library: its C interface with Qt texts.
// Every out-text of the library is copied here and released at once.

#include <QString>

#include <string>

namespace posto {

std::u16string u16(const QString &tekst);
// Copies and releases a text the library returned (null gives an empty text).
QString przejmij(char16_t *tekst);
QString ostatniBladBiblioteki();

} // namespace posto
