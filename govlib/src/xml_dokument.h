#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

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

} // namespace fw
