#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inivalues.h"

namespace vimo {

// How the bytes of an ini file are read and written. Utf8 files keep a
// byte-order mark when they had one and are created without it; Ansi files
// are CP1250, as Windows writes them on a Polish system, and are what the
// hand-off files shared with the sending program must be.
enum class IniEncoding { Utf8, Ansi };

// The outcome of a write: error is empty when the file was written, else the
// text to show the user ("Unable to write to <path>: <reason>").
struct [[nodiscard]] IniWriteResult {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// An ini file handled the way the Windows profile API handles one.
//
// Every call goes to the file: what was read is kept only while the file
// stays the same (its inode, size and time), so a change made by another
// process in between (the sending program answering in dokument.ini) is seen,
// and every write rewrites the file at once, keeping every other line
// (comments, blank lines, keys the program does not know) as it was. The
// new file replaces the old one by rename, so a crash never leaves half a
// file. Lines are written with CR LF; LF or CR alone is read too.
//
// Section and key names are matched without regard to case (ASCII and the
// Latin letters, Polish ones included) and with surrounding blanks ignored;
// the first matching section and, within it, the first matching key count.
// A value is everything after the first '=', blanks around it trimmed and
// one pair of matching surrounding quotes (" or ') removed.
//
// All texts in and out are UTF-8. In an Ansi file a character CP1250 cannot
// hold is written as '?'. A missing or unreadable file reads as empty, and
// so does one that is no regular file (a fifo, a folder, a device: never
// waited on) or larger than kMaxIniFileBytes, which is never written over;
// such a one is told (readIniBytes, readRefusal).
class IniFile
{
public:
    explicit IniFile(std::filesystem::path path, IniEncoding encoding = IniEncoding::Utf8);

    const std::filesystem::path &path() const { return m_path; }
    IniEncoding encoding() const { return m_encoding; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    // Decimal with an optional sign, or hexadecimal after "$" or "0x";
    // anything else, or a value outside int, gives defaultValue.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // "1" is true, "0" false; nothing gives defaultValue (parseFlag). Any
    // other value (an empty one too) is no value of a switch: it gives
    // defaultValue as well, and `odmowa`, when given, its reason naming the
    // key and the file (odmowaPrzelacznika); else `odmowa` is left alone.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue,
                  std::string *odmowa = nullptr) const;

    // Why the file as it is now is not read, naming it; empty when it is
    // read or is not there.
    std::string readRefusal() const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // Key names of the section in file order, each once, spelt as in the file.
    std::vector<std::string> readSection(std::string_view section) const;
    // Section names in file order, each once, spelt as in the file.
    std::vector<std::string> readSections() const;

    // Replaces the key's line, or adds "key=value" after the section's last
    // line, or adds the section at the end of the file. Creates the file,
    // but not its folder. A value cannot hold a line break.
    IniWriteResult writeString(std::string_view section, std::string_view key, std::string_view value);
    // As writeString, and every other line of the key, in the section and in
    // every later copy of it, goes: a reading that takes the last of a key
    // (IniValues, the e-services library's) then reads what was written, as
    // this one does.
    IniWriteResult writeStringOnce(std::string_view section, std::string_view key, std::string_view value);
    IniWriteResult writeInteger(std::string_view section, std::string_view key, int value);
    // Removes the section's header and every line up to the next section,
    // in every copy of the section.
    IniWriteResult eraseSection(std::string_view section);
    // Removes every line of the key, in every copy of the section.
    IniWriteResult deleteKey(std::string_view section, std::string_view key);

private:
    std::shared_ptr<const void> document() const;

    std::filesystem::path m_path;
    IniEncoding m_encoding;
    mutable std::shared_ptr<void> m_cache;
};

} // namespace vimo
