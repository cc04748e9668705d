#pragma once

// The grids' own XML files (layouts, filter sets) lie where a user can copy
// a file in: each is read as a text from outside, its size and markup
// bounded before a reader of elements sees it.

#include <czytnik_xml_qt.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace vimo::grids {

// More than any layout or filter set of a grid holds.
inline constexpr qint64 kMaksPlikuXmlSiatki = 4 * 1024 * 1024;

// The file into `tresc`, one byte past the bound if it holds more; the
// reason it cannot be opened, or an empty text.
QString czytajPlikXmlSiatki(const QString &plik, QByteArray &tresc);

// Why the reader stopped, or an empty text: a bound's reason ("Dokument ma
// elementy zagnieżdżone …"), else the fault Qt names, with its line.
QString bladXmlSiatki(const CzytnikXml &r);

// The element `r` stands on, down to its end, into `korzen` (a node with
// `nazwa`, `tekst` and a vector of `dzieci`), walked without recursion: the
// file's depth is its writer's, the reader's bound keeps the tree shallow.
template<typename Wezel>
void czytajDrzewo(CzytnikXml &r, Wezel &korzen)
{
    korzen.nazwa = r.r().name().toString();
    std::vector<Wezel *> otwarte{&korzen};
    while (!otwarte.empty() && r.readNext() != QXmlStreamReader::Invalid) {
        Wezel &w = *otwarte.back();
        if (r.r().isStartElement()) {
            w.dzieci.emplace_back();
            w.dzieci.back().nazwa = r.r().name().toString();
            otwarte.push_back(&w.dzieci.back());
        } else if (r.r().isCharacters()) {
            w.tekst += r.r().text();
        } else if (r.r().isEndElement()) {
            otwarte.pop_back();
        }
    }
}

} // namespace vimo::grids
