/*
 * Reads XML answers in two passes: a scan of the raw text refuses a document type declaration, too
 * deep nesting, too many attributes or a bad encoding or XML declaration, and a text that passes
 * it goes to libxml2. The parsed tree is owned by a DocPtr, and text is collected from its nodes
 * by a walk that stops at a byte limit. Refusals are Polish sentences ready to show.
 */
#include "xml_dokument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <wada_xml.h>

namespace fw {

std::string wadaOdpowiedziXml(std::string_view tekst)
{
    const vimo::WadaXml w = vimo::wadaXml(tekst);
    switch (w) {
    case vimo::WadaXml::Brak:
        break;
    case vimo::WadaXml::Dtd:
        return "odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)";
    case vimo::WadaXml::Glebokosc:
        return "elementy odpowiedzi są zagnieżdżone głębiej niż " + std::to_string(vimo::kGlebokoscXml) + " poziomy";
    case vimo::WadaXml::Atrybuty:
        return "element odpowiedzi ma więcej niż " + std::to_string(vimo::kAtrybutyXml) + " atrybuty";
    case vimo::WadaXml::Kodowanie:
    case vimo::WadaXml::Deklaracja:
    case vimo::WadaXml::Wersja:
        return "odpowiedź " + vimo::opisWadyXml(w);
    }
    return {};
}

DocPtr czytajOdpowiedzXml(std::string_view tekst, std::string &blad, std::string *skladnia)
{
    blad = wadaOdpowiedziXml(tekst);
    if (!blad.empty())
        return nullptr;
    // No XML_PARSE_NOENT, no DTD loading: nothing is substituted. A context
    // of its own keeps the parser's reason for a text it refuses.
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctx(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctx) {
        blad = "brak pamięci na odczyt odpowiedzi";
        return nullptr;
    }
    DocPtr doc(xmlCtxtReadMemory(ctx.get(), tekst.data(), static_cast<int>(tekst.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    if (!doc || !ctx->wellFormed) {
        const xmlError &e = ctx->lastError;
        // With `skladnia` given, a syntax error goes there and `blad` stays empty, so the caller
        // can tell malformed XML from a refused text.
        std::string &powod = skladnia ? *skladnia : blad;
        powod = "odpowiedź nie jest poprawnym dokumentem XML: " + vimo::opisBleduSkladniXml(e.code);
        if (e.line > 0)
            powod += " (wiersz " + std::to_string(e.line) + ")";
        return nullptr;
    }
    if (doc && (doc->intSubset || doc->extSubset)) {
        blad = "odpowiedź zawiera niedozwoloną deklarację typu dokumentu (DTD)";
        return nullptr;
    }
    return doc;
}

std::optional<std::string> tekstWezla(xmlNodePtr n, size_t maks)
{
    std::string w;
    if (!n)
        return w;
    // Iterative: the depth of a tree is the answer's, not ours to recurse.
    for (xmlNodePtr c = n->children; c && c != n;) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
            const std::string_view s(reinterpret_cast<const char *>(c->content));
            // `w` never grows past `maks`, so the subtraction cannot wrap. With `maks` 10 and 8
            // bytes held, a piece of 2 still fits and a piece of 3 gives no value.
            if (s.size() > maks - w.size())
                return std::nullopt;
            w += s;
        }
        if (c->type == XML_ELEMENT_NODE && c->children) {
            c = c->children;
            continue;
        }
        // Climbs until a node has a next sibling or the climb is back at `n`, which ends the walk;
        // siblings of `n` itself are never visited.
        while (c != n && !c->next)
            c = c->parent;
        if (c != n)
            c = c->next;
    }
    return w;
}

} // namespace fw
