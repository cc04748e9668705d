#pragma once
// Where the installed program keeps its parts. One layout for the build
// tree and an installed tree:
//   <prefix>/bin/VIMO_QX_VZ, <prefix>/bin/posto      the programs
//   <prefix>/lib/libfiskwire.so                       the e-services library
//   <prefix>/share/vimo-qx/schematy/catalog.xml       the official schemas
//   <prefix>/share/vimo-qx/raporty/                   the report templates
// Every part is found relative to the running executable; nothing is read
// from the source tree. The database engine's backup tool is the system's:
//   /usr/bin/gbak                                     (package firebird3.0-utils)

#include <string>

namespace vimo::instalacja {

// The folder of the running executable (bin/), without a trailing slash.
std::string katalogProgramow();

// The data folder: <bin>/../share/vimo-qx. $VIMO_SHARE, when set, points
// elsewhere (a test of a folder of its own); it never replaces the lookup
// when unset.
std::string katalogDanych();

// The official schemas with their catalog: $VIMO_SCHEMA_DIR when set, else
// katalogDanych()/schematy.
std::string katalogSchematow();

// The sending program beside the running one.
std::string programPosto();

// The database engine's backup tool, as the engine's packages install it:
// of the same version as the engine this program runs.
std::string programGbak();

// The e-services library posto is linked with: <bin>/../lib/libfiskwire.so
// (posto finds it there through its run path).
std::string bibliotekaUslug();

// The user's message for a schema that the installation lacks or that
// does not compile: "Brak schematu <file> – zainstaluj program ponownie".
std::string brakSchematu(const std::string &plik);

// The official schemas of forms the program writes that the installation
// cannot hold: never published where it could be copied from, or importing
// files that were not (see SOURCES.md of the schemas). Such a file is
// checked by the ministry's gateway alone. The form and the schema's name
// for `schemat` (a path of the schema folder or the publisher's address, as
// a binding names it), e.g. "JPK_EWP (3) (Schemat_JPK_EWP(3)_v1-1.xsd)";
// empty for any other schema, whose absence is a fault of the installation.
std::string schematNiepubliczny(const std::string &schemat);

// What the bookkeeper is told before such a file is handed on:
// "Schemat <nazwa> nie jest dostępny w tej instalacji – plik sprawdzi
// bramka ministerstwa".
std::string schematNiedostepny(const std::string &nazwa);

} // namespace vimo::instalacja
