#pragma once

// Every file the program, posto and the e-services library write goes
// through here: a fresh name beside the target, created exclusively (never
// through a link planted under any name), written whole and renamed over
// the target, so that a reader sees the old file or the new one. A log is
// opened for appending only when it is a file of its own, never a link.

#include <string>
#include <string_view>

namespace vimo::pliki {

// Who may read what is written.
enum class Dostep {
    // The owner alone (0600), whatever the umask: what holds the taxpayer's
    // data, and anything else that does not say otherwise.
    wlasciciel,
    // As the file it replaces was for its owner, group and others getting
    // nothing: a settings file, a declaration or posto's file left readable
    // by others by an earlier version becomes the owner's alone (0644 turns
    // 0600) when rewritten, since each may hold the taxpayer's data; a new
    // one the owner's alone.
    jakDotad,
};

// A file being written under its fresh name; `zatwierdz` renames it over the
// target, and one left unconfirmed is removed.
class NowyPlik
{
public:
    explicit NowyPlik(std::string cel, Dostep d = Dostep::wlasciciel);
    ~NowyPlik();
    NowyPlik(const NowyPlik &) = delete;
    NowyPlik &operator=(const NowyPlik &) = delete;

    // -1 when the fresh name could not be created (`blad` says why).
    int fd() const { return m_fd; }
    bool dopisz(std::string_view bajty);
    // Synced, closed and renamed over the target; false with `blad` set.
    bool zatwierdz();
    // Why the last step failed (the system's words), empty while all went well.
    const std::string &blad() const { return m_blad; }
    int kod() const { return m_kod; }

private:
    void ustawBlad(int kod);
    std::string m_cel, m_tymczasowy, m_blad;
    int m_fd = -1, m_kod = 0;
};

// `tresc` as the whole of `cel`; the reason of a failure (errno set to its
// code), or an empty text.
std::string zapiszPlik(const std::string &cel, std::string_view tresc, Dostep d = Dostep::wlasciciel);

// `plik`, just written by a library that creates its files itself (a PDF, a
// workbook, an archive), made the owner's alone (0600) whatever the umask;
// false (errno set) when it is a link or no regular file of the user's.
bool tylkoDlaWlasciciela(const std::string &plik);

// `plik` opened for appending (created 0600 when new); a link or anything
// but a regular file is refused. -1 (errno set) when refused or failed.
// Async-signal-safe: a signal handler may call it.
int otworzDoDopisania(const char *plik) noexcept;

// `tekst` appended to the log `plik` (opened as `otworzDoDopisania` opens
// it); false when refused or not written whole.
bool dopiszDoLogu(const std::string &plik, std::string_view tekst);

// `folder` and the folders above it that are missing, each new one 0700
// whatever the umask; an existing `folder` is narrowed to 0700 when
// `prywatny`. False when it is not a folder after all.
bool utworzFolder(const std::string &folder, bool prywatny = true);

} // namespace vimo::pliki
