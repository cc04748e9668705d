#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The text content of a node and its descendants; empty for no node.
inline std::string tekstWezla(xmlNodePtr n)
{
    xmlChar *t = xmlNodeGetContent(n);
    std::string w = t ? reinterpret_cast<const char *>(t) : "";
    xmlFree(t);
    return w;
}

// Why a text from the network is no answer to read, before a parser sees
// it: a document type declaration (where entities are declared; SOAP allows
// none), elements nested deeper or an element with more attributes than the
// bounds of `wada_xml.h`. The scan is linear; the parsers take quadratic time over
// the attributes of one element, so the bound has to come before them.
// Empty when none of these holds (the text may still be no XML).
std::string wadaOdpowiedziXml(std::string_view tekst);

// An answer from the network parsed without the network, a DTD or entities:
// nullptr with the reason in `blad` when the text is refused, or with
// libxml2's reason in Polish in `skladnia` (when given; else in `blad`)
// when it is no well-formed XML.
DocPtr czytajOdpowiedzXml(std::string_view tekst, std::string &blad, std::string *skladnia = nullptr);

// The text of a node and its descendants, nothing past `maks` bytes: no
// value when it holds more.
std::optional<std::string> tekstWezla(xmlNodePtr n, size_t maks);

} // namespace fw
