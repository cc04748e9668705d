#pragma once

#include <tdm_types.h>

#include <QString>

namespace vimo::db { class Connection; }
namespace vimo::printing { class moje_drukowanie; }

namespace vimo::vat7 {

// What the information printout of a saved row needs beside the row.
struct OpcjeInformacji
{
    int war_v7 = 4;           // 4, or 5 with the auxiliary values
    int wersja = 22;          // monthly numbering
    QString tytul;            // the screen's period title
    QString celText, eDeklar;
    int status = 0;
    bool duplex = false, domyslna = true;
    QString lista_v7;         // "U": the ORD-ZU justification (versions 21, 22)
    int rodzajFirmy = 0;      // 1: not a natural person
    TDate data;               // the work date
};

// "VAT7 - informacje": the boxes of row `id` of vat7, section by section,
// in text columns on the character-cell engine. False when no job started.
// Errors of the database or the engine pass to the caller; the job is
// ended with its footer all the same.
bool drukujInformacje(printing::moje_drukowanie &d, db::Connection &f, int id, const OpcjeInformacji &o);

} // namespace vimo::vat7
