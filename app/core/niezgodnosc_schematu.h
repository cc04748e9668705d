#pragma once

// A schema's refusal of a file the program wrote, told to the bookkeeper.

#include <QString>

namespace vimo {

// The entry of a register or of the book that a refused field belongs to,
// as the file names it, and the window where it is mended.
struct WpisNiezgodny
{
    QString dowod;   // its document number
    QString data;    // its date
    QString okno;    // the menu's way to the window; empty: no entry
};

// The validator's messages (libxml2's, in English) made readable, in Polish
// alone: "Plik XML niezgodny ze schematem." with the first refused field
// (a field missing at the end of its parent named, not the parent),
// for the firm's own data the label of its field on "Firma / Dane firmy",
// for a field of an entry the entry and its window. A text that is not XML
// at all is said so. A refusal that names no field keeps the messages in
// brackets, the only clue there is.
QString opisNiezgodnosci(const QString &bledy, const WpisNiezgodny &wpis = {});

} // namespace vimo
