/*
 * Reads a settings file in one go under strict limits and turns its text into a lookup table of
 * sections and keys. IniValues::readFile gets the bytes from readIniBytes, and only a complete
 * read goes on to readText, which stores each pair through set. Reading and lookup both lower the
 * names, so they meet on the same map keys. A refusal takes another path: refused builds the
 * message and tell hands it to the one process-wide handler, guarded by a mutex and remembered by
 * file version.
 */
#include "inivalues.h"

#include <odczyt_pliku.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo {

namespace {

// The result is a view into the caller's text, so it must not outlive it. A CR is dropped at the
// end only.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// ASCII alone, whatever the C library's locale: a name's other bytes stay.
std::string lowered(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

struct Zglaszanie
{
    // Guards both handler and told.
    std::mutex mutex;
    std::function<void(const std::string &)> handler;
    // each version of a file refused is told once, not at every key read
    std::set<std::tuple<std::string, unsigned long long, unsigned long long, long long, long long, long>> told;
};

Zglaszanie &zglaszanie()
{
    static Zglaszanie z;
    return z;
}

void tell(const std::filesystem::path &path, const IniBytes &r)
{
    Zglaszanie &z = zglaszanie();
    std::function<void(const std::string &)> handler;
    {
        // With no handler set the test stops before emplace, so the refusal is not recorded and a
        // later read can still tell it.
        std::lock_guard lock(z.mutex);
        if (!z.handler || !z.told.emplace(path.string(), r.dev, r.ino, r.size, r.sec, r.nsec).second)
            return;
        handler = z.handler;
    }
    // Called after the lock is released: a handler that itself read a refused file would otherwise
    // lock the same mutex again.
    handler(r.refusal);
}

IniBytes refused(const std::filesystem::path &path, IniBytes r, std::string reason, const std::string &polish)
{
    r.status = IniBytes::Status::Refused;
    // A read that failed halfway may have left bytes here; a refused file hands out none.
    r.bytes.clear();
    r.reason = std::move(reason);
    r.refusal = "Plik ustawień „" + path.string() + "” nie został odczytany: " + polish;
    tell(path, r);
    return r;
}

} // namespace

IniBytes readIniBytes(const std::filesystem::path &path)
{
    IniBytes r;
    // without O_NONBLOCK a fifo's open waits for a writer that never comes
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, since later calls may change errno.
        const int kod = errno;
        // Status is still Missing, so the caller gets no refusal and the handler is not called.
        if (kod == ENOENT || kod == ENOTDIR)
            return r;
        return refused(path, r, std::strerror(kod), std::strerror(kod));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int kod = errno;
        ::close(fd);
        return refused(path, r, std::strerror(kod), std::strerror(kod));
    }
    // Filled in before the checks below, so that their refusals carry the version tell compares.
    r.dev = st.st_dev;
    r.ino = st.st_ino;
    r.size = st.st_size;
    r.sec = st.st_mtim.tv_sec;
    r.nsec = st.st_mtim.tv_nsec;
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(path, r, "it is not a regular file", "to nie jest zwykły plik, lecz " + pliki::rodzajPliku(st.st_mode));
    }
    // no settings file is that large: one that is is refused, and never
    // written over
    const std::string megabajty = std::to_string(kMaxIniFileBytes / (1024 * 1024));
    auto tooLarge = [&] {
        ::close(fd);
        return refused(path, r, "it is larger than " + megabajty + " MB", "jest większy niż " + megabajty + " MB");
    };
    if (st.st_size > off_t(kMaxIniFileBytes))
        return tooLarge();
    char buffer[8192];
    // The size is checked again after every append, even before the end of file is accepted, so at
    // most one buffer beyond the limit is ever held.
    for (;;) {
        // a file growing while it is read is bounded too
        if (r.bytes.size() > kMaxIniFileBytes)
            return tooLarge();
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int kod = errno;
            if (kod == EINTR)
                continue;
            ::close(fd);
            return refused(path, r, std::strerror(kod), std::strerror(kod));
        }
        if (n == 0)
            break;
        r.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.status = IniBytes::Status::Read;
    return r;
}

void setIniRefusalHandler(std::function<void(const std::string &refusal)> handler)
{
    Zglaszanie &z = zglaszanie();
    std::lock_guard lock(z.mutex);
    z.handler = std::move(handler);
    // A new handler hears again of refusals the previous one was told.
    z.told.clear();
}

std::optional<bool> parseFlag(std::string_view value)
{
    const std::string_view t = trimmed(value);
    if (t == "1")
        return true;
    if (t == "0")
        return false;
    return std::nullopt;
}

std::string odmowaPrzelacznika(std::string_view value, std::string_view section, std::string_view key,
                               std::string_view file)
{
    return "Nieprawidłowa wartość „" + std::string(value) + "” ustawienia [" + std::string(section) + "] "
        + std::string(key) + " w " + std::string(file) + " (dozwolone: 0 lub 1)";
}

bool IniValues::readFile(const std::filesystem::path &path)
{
    const IniBytes r = readIniBytes(path);
    // Replaced on every call, so a file that is read or missing clears an earlier refusal.
    m_refusal = r.refusal;
    if (r.status != IniBytes::Status::Read)
        return false;
    readText(r.bytes);
    return true;
}

void IniValues::readText(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string section;
    size_t pos = 0;
    // The last line ends at text.size() and moves pos one past it, which ends the loop. For
    // "a=1\r\nb=2" (8 characters) pos goes 0, 5, 9.
    while (pos <= text.size()) {
        // CR LF, LF or a CR alone ends a line, as a file written anywhere has it
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        // A lone "[" fails the second test, so size() - 2 cannot wrap below zero.
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        set(section, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
}

std::optional<std::string> IniValues::value(std::string_view section, std::string_view key) const
{
    const auto s = m_values.find(lowered(section));
    if (s == m_values.end())
        return std::nullopt;
    const auto k = s->second.find(lowered(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::string IniValues::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    // The default stands in for an absent key only; a key with an empty value gives an empty
    // string.
    return value(section, key).value_or(std::string(defaultValue));
}

void IniValues::set(std::string_view section, std::string_view key, std::string_view value)
{
    // Overwriting is what makes the last of repeated keys win, within a file and across files read
    // in turn.
    m_values[lowered(section)][lowered(key)] = std::string(value);
}

} // namespace vimo
