#pragma once

// A file from outside (a settings file, a document, a receipt, a picture a
// user put in a folder) is opened for reading only when it is a regular
// file: a fifo at its name would hold the reader until a writer came, a
// device would read as endless bytes, a folder as nothing. The open never
// waits, the kind is told on the descriptor it opened, and a link is
// followed only to a regular file.

#include <cstddef>
#include <optional>
#include <string>

namespace vimo::pliki {

// What stands at a name instead of a regular file, as the user is told it:
// "kolejka FIFO", "folder", "urządzenie", "gniazdo".
std::string rodzajPliku(unsigned mode);

// `plik` opened for reading, or -1 with `powod` (when given) saying why in
// Polish: "to nie jest zwykły plik, lecz kolejka FIFO", or the system's
// words (errno set: ENOENT for a missing one, EINVAL for one of another
// kind). The descriptor reads as a plain file's does (no O_NONBLOCK).
// Without `przezDowiazanie` a link at the name is refused too (ELOOP, "pod
// tą nazwą jest dowiązanie symboliczne"): a key of the user's own.
int otworzDoOdczytu(const char *plik, std::string *powod = nullptr, bool przezDowiazanie = true);

// The whole of `plik` when it is a regular file of at most `granica` bytes,
// opened as `otworzDoOdczytu` opens it; nothing, with `powod` saying why
// ("to nie jest zwykły plik, lecz kolejka FIFO", "jest większy niż 4 MB",
// the system's words; errno set), otherwise.
std::optional<std::string> czytajPlik(const char *plik, size_t granica, std::string &powod,
                                      bool przezDowiazanie = true);

} // namespace vimo::pliki
