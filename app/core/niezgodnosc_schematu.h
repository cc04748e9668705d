#pragma once

// A schema's refusal of a file the program wrote, told to the bookkeeper.

#include <QString>

namespace vimo {

// The validator's messages (libxml2's, in English) made readable, in Polish
// alone: "Plik XML niezgodny ze schematem." with the first refused field,
// and for the firm's own data the label of its field on "Firma / Dane
// firmy". A refusal that names no field keeps the messages in brackets,
// the only clue there is.
QString opisNiezgodnosci(const QString &bledy);

} // namespace vimo
