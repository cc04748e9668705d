#pragma once

#include <libxml/tree.h>

#include <memory>

namespace fw {

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

} // namespace fw
