#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

// More than any settings file of the program, posto or the library holds;
// a larger one is not read.
inline constexpr std::size_t kMaxIniFileBytes = 2 * 1024 * 1024;

// A settings file as it was read: its bytes, or why it was not.
struct IniBytes
{
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::string bytes;
    // Why it was refused, as a write's message goes on ("it is not a
    // regular file"); the text the user is told, naming the file.
    std::string reason, refusal;
    // What tells one version of the file from another.
    unsigned long long dev = 0, ino = 0;
    long long size = -1, sec = 0;
    long nsec = 0;
};

// A settings file is read only when it is a regular file of at most
// kMaxIniFileBytes, told on the descriptor it opened without waiting: a
// fifo, a folder or a device at its name is refused at once, never waited
// on or read. A missing one is no refusal. Each refusal read is told to the
// handler once for each version of the file.
IniBytes readIniBytes(const std::filesystem::path &path);

// Who tells the user of a settings file refused (the text names the file);
// nobody by default. The program and posto show it.
void setIniRefusalHandler(std::function<void(const std::string &refusal)> handler);

// A setting that turns something on or off: "1" or "0", blanks around
// trimmed; nothing for any other value ("10", "1;x", "tak") and for an
// empty one, which the caller tells apart.
std::optional<bool> parseFlag(std::string_view value);

// Why a switch's `value` is refused, naming it: "Nieprawidłowa wartość
// „tak” ustawienia [Debug] Logowanie w fiskwire.dll.ini (dozwolone: 0 lub 1)".
std::string odmowaPrzelacznika(std::string_view value, std::string_view section, std::string_view key,
                               std::string_view file);

// An ini file read whole, as the e-services library reads its
// fiskwire.dll.ini: the library keeps its settings in one, and the program,
// naming what the library will use (the gateway's host), reads the file with
// the same one. Plain C++, so that the library links it without Qt.
//
// A UTF-8 byte-order mark is skipped; a line ends with CR LF, LF or a CR
// alone; blanks (space, tab) around a line, a name and a value are
// trimmed; a line starting with ';' or '#' is a comment, one without '='
// is skipped; "[name]" starts a section, and a section named again goes on
// with the same one. Names match without regard to ASCII case. A key given
// twice keeps its last value, and a value is kept as written, quotes
// included; a ';' after a value is part of it, as the profile API reads it
// (a comment has a line of its own). (IniFile, the profile API's reading,
// takes the first of each and removes one pair of quotes; its
// writeStringOnce leaves a key once, so that both read what it wrote.)
class IniValues
{
public:
    // Adds the file's values over those held. False, with nothing added,
    // when the file cannot be read or is larger than kMaxIniFileBytes
    // (readIniBytes; `refusal` then says why, naming it, unless it is missing).
    bool readFile(const std::filesystem::path &path);
    const std::string &refusal() const { return m_refusal; }
    void readText(std::string_view text);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    void set(std::string_view section, std::string_view key, std::string_view value);

private:
    std::map<std::string, std::map<std::string, std::string>> m_values;
    std::string m_refusal;
};

} // namespace vimo
