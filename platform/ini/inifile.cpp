#include "inifile.h"

#include <zapis_pliku.h>

#include <codepage.h>
#include <utfconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Simple lower-casing of ASCII, Latin-1 and Latin Extended-A: every letter
// CP1250 holds, which is every letter a name in our files can have.
char32_t foldChar(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x138 || c == 0x149) // İ, ĸ and ŉ have no pair next to them
            return c;
        if (c == 0x178)
            return 0xFF;
        // Upper case sits on odd code points in these two runs, on even ones elsewhere.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return ((c & 1) != 0) == oddUpper ? c + 1 : c;
    }
    return c;
}

std::string foldCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size())
        appendUtf8(out, foldChar(nextCodePoint(utf8, pos)));
    return out;
}

std::string sanitizedUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size())
        appendUtf8(out, nextCodePoint(bytes, pos));
    return out;
}

// The file as lines of its own bytes, so that lines nobody touches are
// written back exactly as they were read (minus the line end, which becomes
// CR LF).
struct Document
{
    bool bom = false;
    std::vector<std::string> lines;
};

enum class LineKind { Other, Section, Key };

struct Line
{
    LineKind kind = LineKind::Other;
    std::string_view name;  // file bytes, trimmed
    std::string_view value; // file bytes after the first '=', trimmed (keys only)
};

Line parseLine(std::string_view raw)
{
    const std::string_view t = trim(raw);
    if (t.empty() || t.front() == ';')
        return {};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        return {LineKind::Section, trim(t.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return {};
    const std::string_view name = trim(t.substr(0, eq));
    if (name.empty())
        return {};
    return {LineKind::Key, name, trim(t.substr(eq + 1))};
}

class Codec
{
public:
    explicit Codec(IniEncoding encoding) : m_encoding(encoding) {}

    std::string decode(std::string_view bytes) const
    {
        return m_encoding == IniEncoding::Ansi ? codePageToUtf8(bytes, CodePage::Cp1250) : sanitizedUtf8(bytes);
    }
    std::string encode(std::string_view utf8) const
    {
        return m_encoding == IniEncoding::Ansi ? utf8ToCodePage(utf8, CodePage::Cp1250) : sanitizedUtf8(utf8);
    }
    bool sameName(std::string_view fileBytes, const std::string &foldedName) const
    {
        return foldCase(decode(fileBytes)) == foldedName;
    }

private:
    IniEncoding m_encoding;
};

// Lines [begin, end) of a section: its header and what follows up to the
// next header.
struct SectionRange
{
    std::size_t begin;
    std::size_t end;
};

std::optional<SectionRange> findSection(const Document &doc, const Codec &codec, std::string_view section,
                                        std::size_t from = 0)
{
    const std::string folded = foldCase(trim(section));
    for (std::size_t i = from; i < doc.lines.size(); ++i) {
        const Line line = parseLine(doc.lines[i]);
        if (line.kind != LineKind::Section || !codec.sameName(line.name, folded))
            continue;
        std::size_t end = i + 1;
        while (end < doc.lines.size() && parseLine(doc.lines[end]).kind != LineKind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const Document &doc, const Codec &codec, SectionRange range,
                                   std::string_view key)
{
    const std::string folded = foldCase(trim(key));
    for (std::size_t i = range.begin + 1; i < range.end; ++i) {
        const Line line = parseLine(doc.lines[i]);
        if (line.kind == LineKind::Key && codec.sameName(line.name, folded))
            return i;
    }
    return std::nullopt;
}

enum class LoadStatus { Loaded, Missing, Failed };

// What tells one version of a file from another: a rename over it gives it
// another inode, a write in place another time or size.
struct Identity
{
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    time_t sec = 0;
    long nsec = 0;
    bool operator==(const Identity &) const = default;
};

LoadStatus loadDocument(const std::filesystem::path &path, IniEncoding encoding, Document &doc,
                        std::string &error, Identity *identity = nullptr, std::string *refusal = nullptr)
{
    const IniBytes read = readIniBytes(path);
    if (identity)
        *identity = {dev_t(read.dev), ino_t(read.ino), off_t(read.size), time_t(read.sec), read.nsec};
    if (refusal)
        *refusal = read.refusal;
    if (read.status == IniBytes::Status::Missing)
        return LoadStatus::Missing;
    if (read.status == IniBytes::Status::Refused) {
        error = read.reason;
        return LoadStatus::Failed;
    }
    const std::string &bytes = read.bytes;

    std::string_view rest = bytes;
    if (encoding == IniEncoding::Utf8 && rest.starts_with(kBom)) {
        doc.bom = true;
        rest.remove_prefix(kBom.size());
    }
    // CR LF, LF or a CR alone ends a line: a file with CR-only line ends is
    // many lines, not one
    while (!rest.empty()) {
        const std::size_t nl = rest.find_first_of("\r\n");
        doc.lines.emplace_back(rest.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        rest = rest.substr(nl + (rest.substr(nl, 2) == "\r\n" ? 2 : 1));
    }
    return LoadStatus::Loaded;
}

std::string serialize(const Document &doc)
{
    std::string out;
    if (doc.bom)
        out += kBom;
    for (const std::string &line : doc.lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Writes a sibling temporary file and renames it over the target, so that
// readers see either the old file or the new one. Returns the reason of a
// failure, or an empty text.
std::string replaceFile(const std::filesystem::path &path, std::string_view bytes)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the folder " + folder.string() + " does not exist";
    // a file made private before stays so; a new one as the umask decides
    return pliki::zapiszPlik(path.string(), bytes, pliki::Dostep::jakDotad);
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<int> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // A hexadecimal value is a 32-bit pattern: $FFFFFFFF is -1.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFu)
        return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
    const std::uint64_t limit = negative ? std::uint64_t(INT_MAX) + 1 : std::uint64_t(INT_MAX);
    if (magnitude > limit)
        return std::nullopt;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

// Load-modify-replace of one file is one step for all threads of the process.
std::mutex &writeMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

IniFile::IniFile(std::filesystem::path path, IniEncoding encoding)
    : m_path(std::move(path))
    , m_encoding(encoding)
{
}

namespace {

// The file as last read, kept while the file stays the same: a key read
// does not read and split the whole file again.
struct Cache
{
    std::mutex mutex;
    Identity identity;
    std::shared_ptr<const Document> doc;
    std::string refusal;
};

} // namespace

// The file as it is now; an unreadable file reads as an empty one.
std::shared_ptr<const void> IniFile::document() const
{
    static const auto empty = std::make_shared<const Document>();
    if (!m_cache)
        m_cache = std::make_shared<Cache>();
    auto &cache = *static_cast<Cache *>(m_cache.get());
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) {
        std::lock_guard lock(cache.mutex);
        cache.doc.reset();
        cache.refusal.clear();
        return empty;
    }
    const Identity now{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    std::lock_guard lock(cache.mutex);
    if (cache.doc && cache.identity == now)
        return cache.doc;
    auto doc = std::make_shared<Document>();
    std::string ignored;
    Identity read;
    cache.refusal.clear();
    if (loadDocument(m_path, m_encoding, *doc, ignored, &read, &cache.refusal) != LoadStatus::Loaded) {
        cache.doc.reset();
        return empty;
    }
    cache.identity = read;
    cache.doc = doc;
    return doc;
}

std::string IniFile::readRefusal() const
{
    (void)document();
    auto &cache = *static_cast<Cache *>(m_cache.get());
    std::lock_guard lock(cache.mutex);
    return cache.refusal;
}

namespace {

const Document &asDocument(const std::shared_ptr<const void> &d)
{
    return *static_cast<const Document *>(d.get());
}

std::optional<std::string> rawValue(const Document &doc, const Codec &codec, std::string_view section,
                                    std::string_view key)
{
    const auto range = findSection(doc, codec, section);
    if (!range)
        return std::nullopt;
    const auto index = findKey(doc, codec, *range, key);
    if (!index)
        return std::nullopt;
    return codec.decode(parseLine(doc.lines[*index]).value);
}

} // namespace

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const auto d = document();
    const auto value = rawValue(asDocument(d), Codec(m_encoding), section, key);
    return value ? unquote(*value) : std::string(defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue, std::string *odmowa) const
{
    const auto d = document();
    const auto value = rawValue(asDocument(d), Codec(m_encoding), section, key);
    if (!value)
        return defaultValue;
    const std::string t = unquote(*value);
    const std::optional<bool> flag = parseFlag(t);
    if (!flag && odmowa)
        *odmowa = odmowaPrzelacznika(t, section, key, m_path.filename().string());
    return flag.value_or(defaultValue);
}

bool IniFile::sectionExists(std::string_view section) const
{
    const auto d = document();
    return findSection(asDocument(d), Codec(m_encoding), section).has_value();
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const
{
    const auto d = document();
    return rawValue(asDocument(d), Codec(m_encoding), section, key).has_value();
}

std::vector<std::string> IniFile::readSection(std::string_view section) const
{
    const auto d = document();
    const Document &doc = asDocument(d);
    const Codec codec(m_encoding);
    std::vector<std::string> keys;
    const auto range = findSection(doc, codec, section);
    if (!range)
        return keys;
    std::vector<std::string> seen;
    for (std::size_t i = range->begin + 1; i < range->end; ++i) {
        const Line line = parseLine(doc.lines[i]);
        if (line.kind != LineKind::Key)
            continue;
        std::string name = codec.decode(line.name);
        std::string folded = foldCase(name);
        if (std::find(seen.begin(), seen.end(), folded) != seen.end())
            continue;
        seen.push_back(std::move(folded));
        keys.push_back(std::move(name));
    }
    return keys;
}

std::vector<std::string> IniFile::readSections() const
{
    const auto d = document();
    const Document &doc = asDocument(d);
    const Codec codec(m_encoding);
    std::vector<std::string> sections;
    std::vector<std::string> seen;
    for (const std::string &raw : doc.lines) {
        const Line line = parseLine(raw);
        if (line.kind != LineKind::Section)
            continue;
        std::string name = codec.decode(line.name);
        std::string folded = foldCase(name);
        if (std::find(seen.begin(), seen.end(), folded) != seen.end())
            continue;
        seen.push_back(std::move(folded));
        sections.push_back(std::move(name));
    }
    return sections;
}

namespace {

// Why a name or value cannot be stored, or an empty text.
std::string refusal(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    if (section.empty() || section.find(']') != std::string_view::npos || hasLineBreak(section))
        return "the section name \"" + std::string(section) + "\" cannot be stored";
    if (key.empty() || key.front() == ';' || key.front() == '[' || key.find('=') != std::string_view::npos
        || hasLineBreak(key))
        return "the key name \"" + std::string(key) + "\" cannot be stored";
    if (hasLineBreak(value))
        return "the value of " + std::string(key) + " holds a line break";
    return {};
}

} // namespace

namespace {

// Loads the file, lets edit change it and writes it back when edit says it
// did. A missing file is edited as an empty one; an unreadable one is never
// overwritten.
IniWriteResult modifyFile(const std::filesystem::path &path, IniEncoding encoding,
                          const std::function<bool(Document &, const Codec &)> &edit)
{
    const std::string prefix = "Unable to write to " + path.string() + ": ";
    std::lock_guard lock(writeMutex());
    Document doc;
    std::string error;
    if (loadDocument(path, encoding, doc, error) == LoadStatus::Failed)
        return {prefix + error};
    if (!edit(doc, Codec(encoding)))
        return {};
    if (std::string why = replaceFile(path, serialize(doc)); !why.empty())
        return {prefix + why};
    return {};
}

} // namespace

namespace {

// Replaces the key's line in the first copy of the section, or adds
// "key=value" after the section's last line, or adds the section at the end.
void setKey(Document &doc, const Codec &codec, std::string_view section, std::string_view key, std::string_view value)
{
    const std::string encodedValue = codec.encode(value);
    const auto range = findSection(doc, codec, section);
    if (!range) {
        doc.lines.push_back("[" + codec.encode(trim(section)) + "]");
        doc.lines.push_back(codec.encode(trim(key)) + "=" + encodedValue);
        return;
    }
    if (const auto index = findKey(doc, codec, *range, key)) {
        // The key keeps its spelling in the file.
        const std::string name(parseLine(doc.lines[*index]).name);
        doc.lines[*index] = name + "=" + encodedValue;
        return;
    }
    // After the section's last non-blank line, so that a blank line
    // parting it from the next section stays where it was.
    std::size_t at = range->end;
    while (at > range->begin + 1 && trim(doc.lines[at - 1]).empty())
        --at;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), codec.encode(trim(key)) + "=" + encodedValue);
}

// Removes every line of the key in every copy of the section but the line
// `keep`; whether one went.
bool eraseKeyLines(Document &doc, const Codec &codec, std::string_view section, std::string_view key,
                   std::optional<std::size_t> keep = std::nullopt)
{
    const std::string foldedSection = foldCase(trim(section));
    const std::string foldedKey = foldCase(trim(key));
    std::vector<std::size_t> gone;
    bool inSection = false;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Line line = parseLine(doc.lines[i]);
        if (line.kind == LineKind::Section)
            inSection = codec.sameName(line.name, foldedSection);
        else if (inSection && line.kind == LineKind::Key && i != keep && codec.sameName(line.name, foldedKey))
            gone.push_back(i);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return !gone.empty();
}

} // namespace

IniWriteResult IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    if (std::string why = refusal(section, key, value); !why.empty())
        return {"Unable to write to " + m_path.string() + ": " + why};

    return modifyFile(m_path, m_encoding, [&](Document &doc, const Codec &codec) {
        setKey(doc, codec, section, key, value);
        return true;
    });
}

IniWriteResult IniFile::writeStringOnce(std::string_view section, std::string_view key, std::string_view value)
{
    if (std::string why = refusal(section, key, value); !why.empty())
        return {"Unable to write to " + m_path.string() + ": " + why};

    // one replacement of the file: never a file with the new line and an
    // older one after it
    return modifyFile(m_path, m_encoding, [&](Document &doc, const Codec &codec) {
        setKey(doc, codec, section, key, value);
        const auto range = findSection(doc, codec, section);
        eraseKeyLines(doc, codec, section, key, range ? findKey(doc, codec, *range, key) : std::nullopt);
        return true;
    });
}

IniWriteResult IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    return writeString(section, key, std::to_string(value));
}

IniWriteResult IniFile::eraseSection(std::string_view section)
{
    return modifyFile(m_path, m_encoding, [&](Document &doc, const Codec &codec) {
        bool changed = false;
        std::size_t from = 0;
        // Every copy of the section goes, so that sectionExists turns false.
        while (const auto range = findSection(doc, codec, section, from)) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range->begin),
                            doc.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
            from = range->begin;
            changed = true;
        }
        return changed;
    });
}

IniWriteResult IniFile::deleteKey(std::string_view section, std::string_view key)
{
    // Every copy of the key in the section, and in every copy of the
    // section, goes, so that no older duplicate shows through, also to a
    // reading that takes the last of a key.
    return modifyFile(m_path, m_encoding,
                      [&](Document &doc, const Codec &codec) { return eraseKeyLines(doc, codec, section, key); });
}

} // namespace vimo
