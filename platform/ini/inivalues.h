#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

// More than any settings file of the program, posto or the library holds;
// a larger one is not read.
inline constexpr std::size_t kMaxIniFileBytes = 2 * 1024 * 1024;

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
    // when the file cannot be read or is larger than kMaxIniFileBytes.
    bool readFile(const std::filesystem::path &path);
    void readText(std::string_view text);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    void set(std::string_view section, std::string_view key, std::string_view value);

private:
    std::map<std::string, std::map<std::string, std::string>> m_values;
};

} // namespace vimo
