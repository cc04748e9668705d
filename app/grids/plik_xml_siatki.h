#pragma once

// The grids' own XML files (layouts, filter sets) lie where a user can copy
// a file in: each is read as a text from outside, its size and markup
// bounded before a reader of elements sees it.

#include <QByteArray>
#include <QString>

namespace vimo::grids {

// More than any layout or filter set of a grid holds.
inline constexpr qint64 kMaksPlikuXmlSiatki = 4 * 1024 * 1024;

// Why `tresc` is not to be read ("Dokument ma elementy zagnieżdżone …"),
// empty when it may be.
QString wadaXmlSiatki(const QByteArray &tresc);

// The whole file into `tresc`; the reason it cannot be read, or an empty
// text.
QString czytajPlikXmlSiatki(const QString &plik, QByteArray &tresc);

} // namespace vimo::grids
