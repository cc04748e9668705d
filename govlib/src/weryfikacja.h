#pragma once
// Validation of a document against the schema of its form, from local files
// only: the "xsd" folder of the current directory for the JPK schemas of the
// fixed map, an XML catalog for every other schema and for all imports.
// Nothing is ever fetched over the network.

#include <cstdint>
#include <string>

namespace fw {

int32_t edekWeryfikuj(const std::string &plik);
// The position of a namespace in the map of local schemas, or -1.
int ZnajdzXsdMap(const std::string &ns);
// Tests: forget every compiled schema.
void zwolnijSchematy();

} // namespace fw
