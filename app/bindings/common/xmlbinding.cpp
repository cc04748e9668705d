#include "xmlbinding.h"

#include <odczyt_pliku.h>
#include <zapis_pliku.h>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <strings.h>
#include <cstdio>
#include <fstream>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vimo::xb {

namespace {

const char *cstr(const xmlChar *s) { return reinterpret_cast<const char *>(s); }
const xmlChar *xstr(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Namespace URIs match without regard to letter case, as the document
// framework that the bindings were written against compares them.
bool sameUri(const char *a, const char *b)
{
    if (a == b)     // mostly one declaration's URI: the parent's and the child's
        return true;
    if (!a || !b)
        return (!a || !*a) && (!b || !*b);
    return strcasecmp(a, b) == 0;
}

const char *nsHref(const xmlNode *n) { return n->ns ? cstr(n->ns->href) : nullptr; }

std::string qualifiedName(const xmlNode *n)
{
    std::string q;
    if (n->ns && n->ns->prefix) {
        q = cstr(n->ns->prefix);
        q += ':';
    }
    q += cstr(n->name);
    return q;
}

bool nameMatches(const xmlNode *n, const char *name)
{
    if (std::strcmp(cstr(n->name), name) == 0)
        return true;
    return std::strchr(name, ':') && qualifiedName(n) == name;
}

// The namespace a member's element lives in: its own (from the schema) or its parent's.
const char *memberUri(const xmlNode *parent, const MemberInfo *m)
{
    return m->ns ? m->ns : nsHref(parent);
}

bool isItem(const xmlNode *n, const MemberInfo *item, const char *uri)
{
    return n->type == XML_ELEMENT_NODE && std::strcmp(cstr(n->name), item->name) == 0
        && sameUri(nsHref(n), uri);
}

[[noreturn]] void notFound(std::string_view name)
{
    throw XmlDocError("Node \"" + std::string(name) + "\" not found");
}

[[noreturn]] void notSingleText(const xmlNode *el)
{
    throw XmlDocError("Element \"" + qualifiedName(el) + "\" does not contain a single text node");
}

[[noreturn]] void cannotConvert(const char *from, const char *to)
{
    throw ConversionError(std::string("Could not convert variant of type (") + from + ") into type (" + to + ")");
}

[[noreturn]] void overflow(const char *to)
{
    throw OverflowError(std::string("Overflow while converting variant of type (OleStr) into type (") + to + ")");
}

[[noreturn]] void outOfBounds(int index)
{
    throw ListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal integer: optional sign, digits. nullopt when the text is no such
// number; `tooBig` set when it is one but exceeds int64.
std::optional<__int128> parseDecimal(std::string_view s, bool &tooBig)
{
    tooBig = false;
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    __int128 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (!tooBig) {
            v = v * 10 + (c - '0');
            if (v > (static_cast<__int128>(1) << 64))
                tooBig = true;
        }
    }
    return negative ? -v : v;
}

// The integer reads: an empty element is no value and never reads as 0; a
// number outside the intermediate type overflows; the words true and false
// read as 1 and 0.
int64_t toInteger(const std::optional<std::string> &value, bool wide)
{
    const char *target = wide ? "Int64" : "Integer";
    if (!value)
        cannotConvert("Null", target);
    bool tooBig = false;
    if (auto v = parseDecimal(*value, tooBig)) {
        const __int128 lo = wide ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int32_t>::min();
        const __int128 hi = wide ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int32_t>::max();
        if (tooBig || *v < lo || *v > hi)
            overflow(target);
        return static_cast<int64_t>(*v);
    }
    const std::string_view t = trimmed(*value);
    if (iequals(t, "true"))
        return 1;
    if (iequals(t, "false"))
        return 0;
    cannotConvert("OleStr", "Boolean");
}

std::string moneyText(vimo::Money v)
{
    std::string s = v.toString(4);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// The saved text, appended in runs: held whole (saveToText) or handed to
// the fresh file it is saved into block by block, so that a save holds one
// block besides the tree whatever the file's size, and nothing is grown one
// character at a time.
class Writer
{
public:
    explicit Writer(vimo::pliki::NowyPlik *file = nullptr) : m_file(file) { m_buf.reserve(file ? kBlock + 4096 : 4096); }

    void put(char c) { m_buf += c; }
    void put(const char *s, std::size_t n)
    {
        m_buf.append(s, n);
        if (m_file && m_buf.size() >= kBlock)
            flush();
    }
    void put(const char *s) { put(s, std::strlen(s)); }
    void put(const xmlChar *s) { put(cstr(s)); }

    void flush()
    {
        if (m_file && !m_buf.empty()) {
            if (!m_failed && !m_file->dopisz(m_buf))
                m_failed = true;
            // The system starts writing the block out now, while the rest is
            // made: the sync that makes the file durable then waits for
            // little more than the last block.
            if (!m_failed)
                ::sync_file_range(m_file->fd(), m_written, static_cast<off_t>(m_buf.size()), SYNC_FILE_RANGE_WRITE);
            m_written += static_cast<off_t>(m_buf.size());
            m_buf.clear();
        }
    }
    bool failed() const { return m_failed; }
    std::string take() { return std::move(m_buf); }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    vimo::pliki::NowyPlik *m_file;
    std::string m_buf;
    off_t m_written = 0;
    bool m_failed = false;
};

bool blankText(const char *s)
{
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
            return false;
    return true;
}

// Line ends come out as CR LF whatever the text holds: a parsed document has
// LF only (XML normalises them), the layout of new nodes has CR LF, and the
// files are spliced line by line by their readers. A CR of a value is written
// as a character reference: raw, a reader would take it for a line end and
// the value would come back with LF in its place. The layout's own CR LF
// (blank text between elements) stays raw. A built document holds no layout
// text, so there every text is a value.
void escapeText(Writer &out, const char *s, bool mayBeLayout)
{
    const bool layout = mayBeLayout && blankText(s);
    const char *run = s;
    for (const char *p = s;; ++p) {
        const char c = *p;
        if (c != '&' && c != '<' && c != '>' && c != '\n' && c != '\r' && c != 0)
            continue;
        out.put(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
        case 0: return;
        case '&': out.put("&amp;", 5); break;
        case '<': out.put("&lt;", 4); break;
        case '>': out.put("&gt;", 4); break;
        case '\r':
            if (layout && p[1] == '\n') {
                out.put("\r\n", 2);
                run = p + 2;
                ++p;
            } else {
                out.put("&#13;", 5);
            }
            break;
        case '\n': out.put("\r\n", 2); break;
        }
    }
}

void escapeAttr(Writer &out, const char *s)
{
    const char *run = s;
    for (const char *p = s;; ++p) {
        const char c = *p;
        if (c != '&' && c != '<' && c != '"' && c != '\t' && c != '\n' && c != '\r' && c != 0)
            continue;
        out.put(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
        case 0: return;
        case '&': out.put("&amp;", 5); break;
        case '<': out.put("&lt;", 4); break;
        case '"': out.put("&quot;", 6); break;
        case '\t': out.put("&#9;", 4); break;
        case '\n': out.put("&#10;", 5); break;
        case '\r': out.put("&#13;", 5); break;
        }
    }
}

// The layout text that a load kept on a node instead of in text nodes: the
// text before the node and, for an element with children, the text before
// its end tag after the separator (a character no XML text can hold).
constexpr char kLayoutSeparator = '\x01';

struct KeptLayout
{
    const char *before = nullptr;
    std::size_t beforeLength = 0;
    const char *closing = nullptr;
};

KeptLayout keptLayout(const xmlNode *n)
{
    const char *s = static_cast<const char *>(n->_private);
    if (!s)
        return {};
    if (const char *split = std::strchr(s, kLayoutSeparator))
        return {s, static_cast<std::size_t>(split - s), split + 1};
    return {s, std::strlen(s), nullptr};
}

// Blanks and line breaks only (the parser gives line ends as LF): written
// with CR LF, as the layout text nodes are.
void putLayout(Writer &out, const char *s, std::size_t n)
{
    const char *run = s;
    for (const char *p = s; p != s + n; ++p) {
        if (*p != '\n')
            continue;
        out.put(run, static_cast<std::size_t>(p - run));
        out.put("\r\n", 2);
        run = p + 1;
    }
    out.put(run, static_cast<std::size_t>(s + n - run));
}

void putQualifiedName(Writer &out, const xmlNode *n)
{
    if (n->ns && n->ns->prefix) {
        out.put(n->ns->prefix);
        out.put(':');
    }
    out.put(n->name);
}

// How a document is written out. A loaded one is written as it stands, its
// own layout text included. A built one holds no layout text (a third of the
// nodes of a register would be nothing but line breaks): it is laid out here,
// as the layout nodes it used to hold would have it, line by line with CR LF
// and one indentation step a level, an element's first child on a line of its
// own unless a text of the element goes before it.
class Form
{
public:
    Form(bool built, bool indent, const std::string &step) : m_built(built), m_indent(built && indent), m_step(step) {}

    bool values() const { return m_built; }
    bool indents() const { return m_indent; }
    const std::string &step() const { return m_step; }

    // A line break and the indentation of `level`.
    void newLine(Writer &out, int level)
    {
        if (level < 0)
            level = 0;
        const std::size_t n = 2 + static_cast<std::size_t>(level) * m_step.size();
        if (m_lines.size() < n) {
            if (m_lines.empty())
                m_lines = "\r\n";
            while (m_lines.size() < n)
                m_lines += m_step;
        }
        out.put(m_lines.data(), n);
    }

private:
    bool m_built;
    bool m_indent;
    const std::string &m_step;
    std::string m_lines;
};

// Levels as the layout counts them: the document element is at 1.
int depthOf(const xmlNode *n)
{
    int level = 0;
    for (const xmlNode *p = n; p->parent; p = p->parent)
        ++level;
    return level;
}

void serialize(Writer &out, const xmlNode *n, Form &form, int level)
{
    switch (n->type) {
    case XML_ELEMENT_NODE: {
        out.put('<');
        putQualifiedName(out, n);
        for (const xmlNs *ns = n->nsDef; ns; ns = ns->next) {
            out.put(" xmlns", 6);
            if (ns->prefix) {
                out.put(':');
                out.put(ns->prefix);
            }
            out.put("=\"", 2);
            escapeAttr(out, ns->href ? cstr(ns->href) : "");
            out.put('"');
        }
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            out.put(' ');
            if (a->ns && a->ns->prefix) {
                out.put(a->ns->prefix);
                out.put(':');
            }
            out.put(a->name);
            out.put("=\"", 2);
            const xmlNode *t = a->children;
            if (!t || (t->type == XML_TEXT_NODE && !t->next)) {
                escapeAttr(out, t && t->content ? cstr(t->content) : "");
            } else {
                xmlChar *v = xmlNodeGetContent(reinterpret_cast<const xmlNode *>(a));
                escapeAttr(out, v ? cstr(v) : "");
                xmlFree(v);
            }
            out.put('"');
        }
        if (!n->children) {
            out.put("/>", 2);
            break;
        }
        out.put('>');
        for (const xmlNode *c = n->children; c; c = c->next) {
            if (c->_private) {
                const KeptLayout k = keptLayout(c);
                putLayout(out, k.before, k.beforeLength);
            }
            if (form.indents() && c->type == XML_ELEMENT_NODE) {
                if (c->prev && c->prev->type != XML_ELEMENT_NODE)
                    out.put(form.step().data(), form.step().size());
                else
                    form.newLine(out, level);
            }
            serialize(out, c, form, level + 1);
        }
        if (form.indents() && n->last->type == XML_ELEMENT_NODE)
            form.newLine(out, level - 1);
        if (n->_private) {
            const KeptLayout k = keptLayout(n);
            if (k.closing)
                putLayout(out, k.closing, std::strlen(k.closing));
        }
        out.put("</", 2);
        putQualifiedName(out, n);
        out.put('>');
        break;
    }
    case XML_TEXT_NODE:
        if (n->content)
            escapeText(out, cstr(n->content), !form.values());
        break;
    case XML_CDATA_SECTION_NODE:
        out.put("<![CDATA[");
        if (n->content)
            out.put(n->content);
        out.put("]]>");
        break;
    case XML_COMMENT_NODE:
        out.put("<!--");
        if (n->content)
            out.put(n->content);
        out.put("-->");
        break;
    case XML_PI_NODE:
        out.put("<?");
        out.put(n->name);
        if (n->content && *n->content) {
            out.put(' ');
            out.put(n->content);
        }
        out.put("?>");
        break;
    case XML_ENTITY_REF_NODE:
        out.put('&');
        out.put(n->name);
        out.put(';');
        break;
    default:
        break;
    }
}

// The parser keeps an "&" of a namespace declaration as the reference
// "&#38;" (it leaves references to be resolved by the tree, which namespace
// declarations never are); the URI is its value, so it is put right once.
void decodeNamespaceUris(xmlNodePtr n)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
            if (!ns->href || !std::strstr(cstr(ns->href), "&#38;"))
                continue;
            std::string v = cstr(ns->href);
            for (std::size_t at = v.find("&#38;"); at != std::string::npos; at = v.find("&#38;", at + 1))
                v.replace(at, 5, "&");
            xmlFree(const_cast<xmlChar *>(ns->href));
            ns->href = xmlStrdup(xstr(v.c_str()));
        }
        decodeNamespaceUris(n->children);
    }
}

// A text node whose value, when short, is kept in the node itself (where a
// text node has two unused pointers), as libxml2's parser keeps short texts:
// most values of a register are dates, codes and amounts, and a large
// document would otherwise hold a small allocation for each besides the node.
// libxml2 knows the place: it neither frees it nor takes it for an attribute.
// A value no XML file may hold is refused before it reaches the document.
// The element's name is made only then: most values of a register are set
// through here, and a name of more than fifteen bytes is an allocation.
template <class Name>
void refuseInvalidChars(const Name &element, std::string_view value)
{
    if (const auto c = invalidXmlChar(value)) [[unlikely]]
        throw InvalidCharError(std::string(element()), *c);
}

xmlNodePtr newTextNode(xmlDocPtr doc, const char *data, std::size_t len)
{
    constexpr std::size_t kInline = sizeof(xmlNode::properties) + sizeof(xmlNode::nsDef);
    if (len >= kInline)
        return xmlNewDocTextLen(doc, xstr(data), static_cast<int>(len));
    xmlNodePtr t = xmlNewDocText(doc, nullptr);
    if (!t)
        return nullptr;
    auto *place = reinterpret_cast<xmlChar *>(&t->properties);
    std::memcpy(place, data, len);
    place[len] = 0;
    t->content = place;
    return t;
}

const ClassInfo *classOfChild(const ClassInfo *parent, const xmlNode *parentNode, const xmlNode *child)
{
    if (!parent || child->type != XML_ELEMENT_NODE)
        return nullptr;
    for (const ClassInfo *c = parent; c; c = c->base) {
        for (std::size_t i = 0; i < c->memberCount; ++i) {
            const MemberInfo &m = c->members[i];
            if ((m.kind == Kind::Child || m.kind == Kind::List) && nameMatches(child, m.name)
                && sameUri(nsHref(child), memberUri(parentNode, &m)))
                return m.cls;
        }
    }
    return nullptr;
}

} // namespace

namespace {
std::string hexCode(char32_t c)
{
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(c));
    return b;
}
} // namespace

InvalidCharError::InvalidCharError(std::string element, char32_t character)
    : BindingError("Element \"" + element + "\": character " + hexCode(character) + " cannot be written"),
      m_element(std::move(element)), m_character(character)
{
}

namespace {

// Whether any of the bytes of `v` is below 0x20 or from 0x80 on: no
// printable ASCII (exact as a whole, though not byte by byte).
template <class Word>
bool notPrintableAscii(Word v)
{
    constexpr Word spaces = Word(0x2020202020202020ull), highBits = Word(0x8080808080808080ull);
    return ((v | ((v - spaces) & ~v)) & highBits) != 0;
}

template <class Word>
Word load(const unsigned char *p)
{
    Word v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Printable ASCII all through: most values of a register (dates, codes,
// amounts), told by a few words read, the last ones overlapping.
bool printableAscii(const unsigned char *p, std::size_t n)
{
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (notPrintableAscii(load<uint64_t>(p + i)))
                return false;
        return !notPrintableAscii(load<uint64_t>(p + n - 8));
    }
    if (n >= 4)
        return !notPrintableAscii(load<uint32_t>(p)) && !notPrintableAscii(load<uint32_t>(p + n - 4));
    for (std::size_t i = 0; i < n; ++i)
        if (unsigned(p[i] - 0x20) >= 0x60)
            return false;
    return true;
}

} // namespace

std::optional<char32_t> invalidXmlChar(std::string_view utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    if (printableAscii(p, n))
        return std::nullopt;
    for (std::size_t i = 0; i < n;) {
        // Eight bytes at a time while they are printable ASCII.
        while (i + 8 <= n && !notPrintableAscii(load<uint64_t>(p + i)))
            i += 8;
        if (i >= n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b < 0x20 && b != 0x9 && b != 0xA && b != 0xD)
                return char32_t(b);
            ++i;
            continue;
        }
        const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (len == 0 || b > 0xF4 || i + len > n)
            return char32_t(0xFFFD);
        char32_t c = b & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return char32_t(0xFFFD);
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            return c;
        i += len;
    }
    return std::nullopt;
}

bool ClassInfo::derivesFrom(const ClassInfo &other) const
{
    for (const ClassInfo *c = this; c; c = c->base)
        if (c == &other)
            return true;
    return false;
}

std::size_t flattenMembers(const ClassInfo &cls, const MemberInfo **out, std::size_t capacity)
{
    std::size_t n = cls.base ? flattenMembers(*cls.base, out, capacity) : 0;
    for (std::size_t i = 0; i < cls.memberCount && n < capacity; ++i)
        out[n++] = &cls.members[i];
    return n;
}

// --- document state ----------------------------------------------------------

struct ListIndex
{
    const MemberInfo *item;
    std::string uri;
    bool hasUri;
    bool valid = false;
    std::vector<xmlNodePtr> items;
};

struct DocState
{
    xmlDocPtr doc = nullptr;
    DocOptions options;
    // Created here rather than loaded: such a document holds no layout text
    // and is laid out when it is written.
    bool built = true;
    // Loaded, with the layout before elements kept on the elements rather
    // than in text nodes (see ignorableWhitespace), until restoreLayout.
    bool layoutKept = false;
    // Item indexes of the row lists, by parent element.
    std::unordered_map<xmlNodePtr, std::vector<ListIndex>> lists;
    // Nodes taken out of the tree stay allocated until the document closes, so
    // a view of a removed row never points at freed memory.
    std::vector<xmlNodePtr> removed;

    // Where the last positional lookups under a few parents stood, so that
    // walking the child nodes by index (nested walks included) stays linear.
    struct Cursor
    {
        xmlNodePtr parent = nullptr;
        xmlNodePtr node = nullptr;
        int index = 0;
        int count = -1;
        unsigned long used = 0;
    };
    static constexpr std::size_t kCursors = 8;
    Cursor cursors[kCursors];
    unsigned long cursorClock = 0;

    // The layout texts of new nodes by level, interned once.
    std::vector<const xmlChar *> breaks;

    // Every element name of the document is interned in its dictionary (the
    // parser and xmlNewDocNode put them there), so that a child is matched
    // by its name with one pointer compare.
    bool namesInterned = true;
    struct InternedName
    {
        const MemberInfo *member = nullptr;
        const xmlChar *name = nullptr;
    };
    static constexpr std::size_t kNames = 256;
    InternedName names[kNames];

    // The dictionary's copy of a member's (unqualified) name, once found.
    InternedName &nameSlot(const MemberInfo *m)
    {
        return names[(reinterpret_cast<std::uintptr_t>(m) / sizeof(MemberInfo)) % kNames];
    }

    ~DocState()
    {
        // The large blocks go first: freed after the tree's many small
        // nodes, the first of them would have the allocator merge all of
        // those again.
        lists.clear();
        breaks.clear();
        for (xmlNodePtr n : removed)
            xmlFreeNode(n);
        removed.clear();
        removed.shrink_to_fit();
        if (doc)
            xmlFreeDoc(doc);
    }

    // Makes text nodes again of the layout that the load kept on elements,
    // once, before anything counts, inserts or removes child nodes: those
    // see every node the file had, as the document's users rely on.
    void restoreLayout()
    {
        if (!layoutKept)
            return;
        layoutKept = false;
        restoreLayoutUnder(reinterpret_cast<xmlNodePtr>(doc));
        for (Cursor &c : cursors)
            c = Cursor{};
    }

    void restoreLayoutUnder(xmlNodePtr parent)
    {
        for (xmlNodePtr c = parent->children; c; c = c->next) {
            if (c->_private) {
                const KeptLayout k = keptLayout(c);
                const bool ours = xmlDictOwns(doc->dict, static_cast<const xmlChar *>(c->_private));
                c->_private = nullptr;
                if (k.beforeLength > 0) {
                    xmlNodePtr t = layoutNode(k.before, k.beforeLength, ours);
                    t->parent = parent;
                    t->next = c;
                    t->prev = c->prev;
                    if (c->prev)
                        c->prev->next = t;
                    else
                        parent->children = t;
                    c->prev = t;
                }
                if (k.closing && *k.closing && c->last) {
                    xmlNodePtr t = layoutNode(k.closing, std::strlen(k.closing), ours);
                    t->parent = c;
                    t->prev = c->last;
                    c->last->next = t;
                    c->last = t;
                }
            }
            if (c->type == XML_ELEMENT_NODE)
                restoreLayoutUnder(c);
        }
    }

    // A text node of layout text: interned when the document's dictionary
    // holds the kept text, a copy otherwise.
    xmlNodePtr layoutNode(const char *text, std::size_t length, bool interned)
    {
        if (!interned)
            return xmlNewDocTextLen(doc, xstr(text), static_cast<int>(length));
        return layoutText(xmlDictLookup(doc->dict, xstr(text), static_cast<int>(length)));
    }

    const char *uriOf(const ListIndex &li) const { return li.hasUri ? li.uri.c_str() : nullptr; }

    ListIndex &index(xmlNodePtr parent, const MemberInfo *item)
    {
        auto &v = lists[parent];
        for (ListIndex &li : v)
            if (li.item == item)
                return rebuilt(parent, li);
        const char *uri = memberUri(parent, item);
        v.push_back(ListIndex{item, uri ? uri : "", uri != nullptr, false, {}});
        return rebuilt(parent, v.back());
    }

    ListIndex &rebuilt(xmlNodePtr parent, ListIndex &li)
    {
        if (li.valid)
            return li;
        li.items.clear();
        // The rows share one namespace declaration: its URI is compared
        // once, not once a row.
        const xmlNs *matched = nullptr;
        for (xmlNodePtr c = parent->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || std::strcmp(cstr(c->name), li.item->name) != 0)
                continue;
            if (!c->ns || c->ns != matched) {
                if (!sameUri(nsHref(c), uriOf(li)))
                    continue;
                matched = c->ns;
            }
            li.items.push_back(c);
        }
        li.valid = true;
        return li;
    }

    void inserted(xmlNodePtr parent, xmlNodePtr node)
    {
        if (node->type != XML_ELEMENT_NODE)
            return;
        auto it = lists.find(parent);
        if (it == lists.end())
            return;
        for (ListIndex &li : it->second) {
            if (!li.valid || !isItem(node, li.item, uriOf(li)))
                continue;
            if (!node->next)
                li.items.push_back(node);
            else
                li.valid = false;       // rare (Insert): rebuilt at the next use
        }
    }

    Cursor &cursorOf(xmlNodePtr parent)
    {
        restoreLayout();
        // The least recently used one gives way, so that the walk of a long
        // list keeps its place while the walks of its items come and go.
        Cursor *victim = &cursors[0];
        for (Cursor &c : cursors) {
            if (c.parent == parent) {
                c.used = ++cursorClock;
                return c;
            }
            if (c.used < victim->used)
                victim = &c;
        }
        *victim = Cursor{parent, parent->children, 0, -1, ++cursorClock};
        return *victim;
    }

    void childrenChanged(xmlNodePtr parent)
    {
        for (Cursor &c : cursors)
            if (c.parent == parent)
                c = Cursor{};
    }

    int childCount(xmlNodePtr parent)
    {
        Cursor &c = cursorOf(parent);
        if (c.count < 0) {
            c.count = 0;
            for (xmlNodePtr n = parent->children; n; n = n->next)
                ++c.count;
        }
        return c.count;
    }

    // The child node at `index` (every child node counts), or nullptr.
    xmlNodePtr childAt(xmlNodePtr parent, int index)
    {
        if (index < 0)
            return nullptr;
        Cursor &c = cursorOf(parent);
        if (!c.node || index < c.index / 2) {
            c.node = parent->children;
            c.index = 0;
        }
        while (c.node && c.index < index) {
            c.node = c.node->next;
            ++c.index;
        }
        while (c.node && c.index > index) {
            c.node = c.node->prev;
            --c.index;
        }
        if (!c.node)
            c = Cursor{parent, parent->children, 0, c.count, c.used};
        return c.index == index ? c.node : nullptr;
    }

    void unlink(xmlNodePtr node)
    {
        restoreLayout();
        if (node->parent)
            childrenChanged(node->parent);
        xmlUnlinkNode(node);
    }

    void link(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before)
    {
        if (parent->children)
            restoreLayout();
        childrenChanged(parent);
        // Linked by hand: libxml2's own insertion merges adjacent text nodes,
        // and the layout text nodes must stay nodes of their own.
        node->parent = parent;
        node->doc = parent->doc;
        if (!before) {
            node->prev = parent->last;
            node->next = nullptr;
            if (parent->last)
                parent->last->next = node;
            else
                parent->children = node;
            parent->last = node;
        } else {
            node->next = before;
            node->prev = before->prev;
            if (before->prev)
                before->prev->next = node;
            else
                parent->children = node;
            before->prev = node;
        }
        inserted(parent, node);
    }

    xmlNodePtr layoutText(const std::string &text)
    {
        xmlNodePtr t = xmlNewDocText(doc, nullptr);
        // Interned: a large document holds hundreds of thousands of these.
        t->content = const_cast<xmlChar *>(xmlDictLookup(doc->dict, xstr(text.c_str()), static_cast<int>(text.size())));
        return t;
    }

    static bool isBlank(const xmlChar *s)
    {
        if (!s)
            return false;
        for (; *s; ++s)
            if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
                return false;
        return true;
    }

    void setLayout(xmlNodePtr t, const std::string &text)
    {
        if (t->content && t->content != reinterpret_cast<xmlChar *>(&t->properties) && !xmlDictOwns(doc->dict, t->content))
            xmlFree(t->content);
        t->content = const_cast<xmlChar *>(xmlDictLookup(doc->dict, xstr(text.c_str()), static_cast<int>(text.size())));
    }

    // CR LF and the indentation of `level`, interned; the cache follows a
    // change of the indentation text.
    const xmlChar *lineBreak(int level)
    {
        if (level < 0)
            level = 0;
        if (breakIndent != options.indent) {
            breaks.clear();
            breakIndent = options.indent;
        }
        while (static_cast<int>(breaks.size()) <= level) {
            std::string s = "\r\n";
            for (std::size_t i = 0; i < breaks.size(); ++i)
                s += options.indent;
            breaks.push_back(xmlDictLookup(doc->dict, xstr(s.c_str()), static_cast<int>(s.size())));
        }
        return breaks[static_cast<std::size_t>(level)];
    }
    std::string breakIndent;

    xmlNodePtr layoutText(const xmlChar *interned)
    {
        xmlNodePtr t = xmlNewDocText(doc, nullptr);
        t->content = const_cast<xmlChar *>(interned);
        return t;
    }

    // Inserts an element among the children of `parent` (before `before`, or at
    // the end). A loaded document that indents gets the layout text of the new
    // element here, matching the layout it came with, so that it reads well
    // when saved again; a built one is laid out by the writer.
    void insertElement(xmlNodePtr parent, xmlNodePtr el, xmlNodePtr before)
    {
        restoreLayout();
        if (built || !options.nodeAutoIndent || parent->type != XML_ELEMENT_NODE) {
            link(parent, el, before);
            return;
        }
        int level = 0;
        for (xmlNodePtr p = parent; p->parent; p = p->parent)
            ++level;
        if (!parent->children)
            link(parent, layoutText(lineBreak(level - 1)), nullptr);
        if (!before) {
            xmlNodePtr last = parent->last;
            if (last->type == XML_TEXT_NODE && last->content == lineBreak(level - 1)) {
                last->content = const_cast<xmlChar *>(lineBreak(level));
                link(parent, el, nullptr);
                link(parent, layoutText(lineBreak(level - 1)), nullptr);
                return;
            }
            // The indentation joins the line break before it, so that a built
            // document has one whitespace node per gap, as a parsed one has.
            if (last->type == XML_TEXT_NODE && isBlank(last->content))
                setLayout(last, std::string(cstr(last->content)) + options.indent);
            else
                link(parent, layoutText(std::string(options.indent)), nullptr);
            link(parent, el, nullptr);
            link(parent, layoutText(lineBreak(level - 1)), nullptr);
        } else {
            link(parent, el, before);
            if (!el->next || el->next->type != XML_TEXT_NODE)
                link(parent, layoutText(lineBreak(level)), el->next);
        }
    }

    void removeChild(xmlNodePtr node)
    {
        xmlNodePtr parent = node->parent;
        if (parent && node->type == XML_ELEMENT_NODE) {
            auto it = lists.find(parent);
            if (it != lists.end()) {
                for (ListIndex &li : it->second) {
                    if (!li.valid || !isItem(node, li.item, uriOf(li)))
                        continue;
                    auto pos = std::find(li.items.begin(), li.items.end(), node);
                    if (pos != li.items.end())
                        li.items.erase(pos);
                }
            }
        }
        unlink(node);
        removed.push_back(node);
    }

    xmlNsPtr namespaceFor(xmlNodePtr parent, const MemberInfo *m)
    {
        if (!m->ns || (parent->ns && sameUri(cstr(parent->ns->href), m->ns)))
            return parent->ns;
        if (xmlNsPtr ns = xmlSearchNsByHref(doc, parent, xstr(m->ns)))
            return ns;
        // Declared once, on the document element, so that the element names
        // below carry the prefix the schema's authors use and no repeated
        // declarations.
        xmlNodePtr root = xmlDocGetRootElement(doc);
        const std::string base = m->prefix ? m->prefix : "ns";
        std::string prefix = base;
        for (int i = 1; xmlSearchNs(doc, parent, xstr(prefix.c_str())) || xmlSearchNs(doc, root, xstr(prefix.c_str())); ++i)
            prefix = base + std::to_string(i);
        return xmlNewNs(root, xstr(m->ns), xstr(prefix.c_str()));
    }

    xmlNodePtr newElement(xmlNodePtr parent, const MemberInfo *m)
    {
        xmlNsPtr ns = namespaceFor(parent, m);
        return xmlNewDocNode(doc, ns, xstr(m->name), nullptr);
    }

    // The element's text; an element without child nodes gets an empty text
    // node first, by a read as well.
    xmlNodePtr textNode(xmlNodePtr el)
    {
        if (el->type != XML_ELEMENT_NODE)
            return el;
        if (!el->children) {
            link(el, newTextNode(doc, "", 0), nullptr);
            return el->children;
        }
        if (el->children == el->last && (el->children->type == XML_TEXT_NODE || el->children->type == XML_CDATA_SECTION_NODE))
            return el->children;
        notSingleText(el);
    }
};

// --- XmlDocument -------------------------------------------------------------

XmlDocument::XmlDocument() : XmlDocument(DocOptions{}) {}

XmlDocument::XmlDocument(DocOptions options) : d(std::make_shared<DocState>())
{
    initLibxml();
    d->options = std::move(options);
    d->doc = xmlNewDoc(xstr("1.0"));
    d->doc->dict = xmlDictCreate();
}

XmlDocument::~XmlDocument() = default;

namespace {
// Short texts are kept in their nodes (see newTextNode): a loaded register
// takes markedly less memory, and touching fresh memory is what a load costs.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

// What the handlers below note while one document is parsed; it hangs on the
// parser context.
struct LoadState
{
    // A namespace declaration whose URI holds an "&" was seen, so that only
    // such a document gets the walk of its whole tree.
    bool ampersandUri = false;
    // Layout text that the parser reported as ignorable and that was not
    // yet placed: its parent and its text, interned in the parser's
    // dictionary (which the document takes over).
    xmlNodePtr gapParent = nullptr;
    const xmlChar *gap = nullptr;
    bool gapsKept = false;
    // The few layout texts of a file (a line break and the indentation of
    // each level), interned, by length, so that most gaps cost no
    // dictionary look-up.
    static constexpr int kKnown = 64;
    const xmlChar *known[kKnown] = {};

    // Whether `len` bytes agree, by overlapping word loads that stay within
    // them: a gap is a few bytes long, and a call to memcmp costs more than
    // the compare.
    static bool sameShort(const xmlChar *a, const xmlChar *b, int len)
    {
        const auto word = [](const xmlChar *p, auto w) {
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (len >= 8) {
            for (int i = 0; i + 8 <= len; i += 8)
                if (word(a + i, std::uint64_t{}) != word(b + i, std::uint64_t{}))
                    return false;
            return word(a + len - 8, std::uint64_t{}) == word(b + len - 8, std::uint64_t{});
        }
        if (len >= 4)
            return word(a, std::uint32_t{}) == word(b, std::uint32_t{})
                && word(a + len - 4, std::uint32_t{}) == word(b + len - 4, std::uint32_t{});
        for (int i = 0; i < len; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    const xmlChar *intern(xmlDictPtr dict, const xmlChar *ch, int len)
    {
        const bool cached = len > 0 && len < kKnown;
        if (cached && known[len] && sameShort(known[len], ch, len))
            return known[len];
        const xmlChar *t = xmlDictLookup(dict, ch, len);
        if (cached)
            known[len] = t;
        return t;
    }

    // The layout before an element joined with the one before its end tag,
    // interned; the pairs are as few as the levels.
    struct Joined
    {
        const xmlChar *before = nullptr;
        const xmlChar *closing = nullptr;
        const xmlChar *both = nullptr;
    };
    static constexpr std::size_t kJoined = 16;
    Joined joined[kJoined];

    const xmlChar *withClosing(xmlDictPtr dict, const xmlChar *before, const xmlChar *closing)
    {
        const auto key = (reinterpret_cast<std::uintptr_t>(before) ^ reinterpret_cast<std::uintptr_t>(closing)) >> 3;
        Joined &slot = joined[key % kJoined];
        if (slot.both && slot.before == before && slot.closing == closing)
            return slot.both;
        std::string s = before ? cstr(before) : "";
        s += kLayoutSeparator;
        s += cstr(closing);
        const xmlChar *both = xmlDictLookup(dict, xstr(s.c_str()), static_cast<int>(s.size()));
        if (both)
            slot = Joined{before, closing, both};
        return both;
    }
};

LoadState *loadState(void *ctx)
{
    return static_cast<LoadState *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// The line breaks and indentation between elements are half the nodes of a
// laid-out register, and nothing but the writer ever needs them. The parser
// reports such a text apart (it sees that markup follows and that the
// element holds no text of its own, so a value of nothing but blanks and
// the blanks of mixed content stay text nodes); the one before an element,
// a comment or an instruction is then kept on that node (`_private`, which
// libxml2 leaves to its users) instead of in a node of its own, the one
// before an end tag on its element, and written back from there. Any other
// (before a text or a CDATA section) becomes the text node it would have
// been. DocState::restoreLayout makes nodes of them all again before
// anything counts or changes child nodes.
void ignorableWhitespace(void *ctx, const xmlChar *ch, int len)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadState *st = loadState(ctx);
    if (!st) {
        xmlSAX2Characters(ctx, ch, len);
        return;
    }
    if (st->gap && st->gapParent == ctxt->node) {   // reported in pieces
        std::string joined = cstr(st->gap);
        joined.append(cstr(ch), static_cast<std::size_t>(len));
        st->gap = st->intern(ctxt->dict, xstr(joined.c_str()), static_cast<int>(joined.size()));
    } else {
        st->gap = st->intern(ctxt->dict, ch, len);
        st->gapParent = ctxt->node;
    }
    if (!st->gap) {                                 // out of memory: as a plain text
        st->gapParent = nullptr;
        xmlSAX2Characters(ctx, ch, len);
    }
}

// The pending layout text as a text node where it stood.
void placeGapAsText(void *ctx)
{
    LoadState *st = loadState(ctx);
    if (!st || !st->gap)
        return;
    const xmlChar *gap = st->gap;
    st->gap = nullptr;
    if (st->gapParent == static_cast<xmlParserCtxtPtr>(ctx)->node)
        xmlSAX2Characters(ctx, gap, xmlStrlen(gap));
}

void startElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri, int nbNamespaces,
                  const xmlChar **namespaces, int nbAttributes, int nbDefaulted, const xmlChar **attributes)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadState *st = loadState(ctx);
    xmlNodePtr parent = ctxt->node;
    const xmlChar *gap = nullptr;
    if (st) {
        for (int i = 0; i < nbNamespaces; ++i)
            if (namespaces[2 * i + 1] && std::strstr(cstr(namespaces[2 * i + 1]), "&#38;"))
                st->ampersandUri = true;
        if (st->gap && st->gapParent == parent)
            gap = st->gap;
        st->gap = nullptr;
    }
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted, attributes);
    if (gap && ctxt->node && ctxt->node != parent) {
        ctxt->node->_private = const_cast<xmlChar *>(gap);
        st->gapsKept = true;
    }
}

void endElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri)
{
    // The layout before the end tag joins the element's own layout text.
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadState *st = loadState(ctx);
    if (st && st->gap) {
        xmlNodePtr el = ctxt->node;
        const xmlChar *both = nullptr;
        if (el && st->gapParent == el && el->children)
            both = st->withClosing(ctxt->dict, static_cast<const xmlChar *>(el->_private), st->gap);
        if (both) {
            el->_private = const_cast<xmlChar *>(both);
            st->gapsKept = true;
            st->gap = nullptr;
        } else {
            placeGapAsText(ctx);
        }
    }
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
}

void characters(void *ctx, const xmlChar *ch, int len)
{
    placeGapAsText(ctx);
    xmlSAX2Characters(ctx, ch, len);
}

// A CDATA section right after another one joins it: a layout text between
// the two stays a node, so that they stay apart.
void cdataBlock(void *ctx, const xmlChar *value, int len)
{
    placeGapAsText(ctx);
    xmlSAX2CDataBlock(ctx, value, len);
}

// The pending layout text, when it stands before the node that `add` appends
// to the current element, kept on that node.
template<class Add>
void keepGapOnNew(void *ctx, Add add)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    LoadState *st = loadState(ctx);
    xmlNodePtr parent = ctxt->node;
    const xmlChar *gap = st && st->gap && st->gapParent == parent ? st->gap : nullptr;
    if (st)
        st->gap = nullptr;
    xmlNodePtr before = parent ? parent->last : nullptr;
    add();
    if (gap && parent && parent->last && parent->last != before) {
        parent->last->_private = const_cast<xmlChar *>(gap);
        st->gapsKept = true;
    } else if (gap) {
        xmlSAX2Characters(ctx, gap, xmlStrlen(gap));
    }
}

void comment(void *ctx, const xmlChar *value)
{
    keepGapOnNew(ctx, [&] { xmlSAX2Comment(ctx, value); });
}

void processingInstruction(void *ctx, const xmlChar *target, const xmlChar *data)
{
    keepGapOnNew(ctx, [&] { xmlSAX2ProcessingInstruction(ctx, target, data); });
}

void reference(void *ctx, const xmlChar *name)
{
    placeGapAsText(ctx);
    xmlSAX2Reference(ctx, name);
}

struct ParserContext
{
    xmlParserCtxtPtr ctxt = nullptr;
    LoadState state;
};

std::unique_ptr<ParserContext> newParserContext()
{
    auto p = std::make_unique<ParserContext>();
    p->ctxt = xmlNewParserCtxt();
    if (!p->ctxt)
        throw XmlDocError("Out of memory");
    xmlSAXHandler *sax = p->ctxt->sax;
    sax->startElementNs = startElement;
    sax->endElementNs = endElement;
    sax->characters = characters;
    sax->ignorableWhitespace = ignorableWhitespace;
    sax->cdataBlock = cdataBlock;
    sax->comment = comment;
    sax->processingInstruction = processingInstruction;
    sax->reference = reference;
    p->ctxt->_private = &p->state;
    return p;
}
} // namespace

std::unique_ptr<XmlDocument> XmlDocument::loadText(std::string_view xml, DocOptions options)
{
    initLibxml();
    auto p = newParserContext();
    // No network, no DTD loading, no entity substitution.
    xmlDocPtr doc = xmlCtxtReadMemory(p->ctxt, xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kParseOptions);
    return finishLoad(p.get(), doc, std::move(options));
}

std::unique_ptr<XmlDocument> XmlDocument::loadFile(const std::string &path, DocOptions options)
{
    initLibxml();
    // The parser reads the file itself, block by block: a large file is held
    // once, as its tree, and never as text besides.
    // a fifo or a folder at its name is refused at once, never waited on
    std::string powod;
    const int fd = vimo::pliki::otworzDoOdczytu(path.c_str(), &powod);
    std::FILE *f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        throw XmlDocError("Cannot open file \"" + path + "\": " + powod);
    }
    std::unique_ptr<ParserContext> p;
    try {
        p = newParserContext();
    } catch (...) {
        std::fclose(f);
        throw;
    }
    xmlDocPtr doc = xmlCtxtReadIO(
        p->ctxt,
        [](void *ctx, char *buf, int len) -> int {
            const std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(len), static_cast<std::FILE *>(ctx));
            return n == 0 && std::ferror(static_cast<std::FILE *>(ctx)) ? -1 : static_cast<int>(n);
        },
        [](void *ctx) -> int { return std::fclose(static_cast<std::FILE *>(ctx)); }, f, path.c_str(), nullptr,
        kParseOptions);
    return finishLoad(p.get(), doc, std::move(options));
}

std::unique_ptr<XmlDocument> XmlDocument::finishLoad(void *context, void *parsed, DocOptions options)
{
    auto *p = static_cast<ParserContext *>(context);
    xmlParserCtxtPtr ctxt = p->ctxt;
    xmlDocPtr doc = static_cast<xmlDocPtr>(parsed);
    // A parser that set its own handlers back has seen nothing: walk then.
    const bool seen = ctxt->sax && ctxt->sax->startElementNs == startElement;
    if (!doc) {
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        std::string msg = e && e->message ? e->message : "XML parse error";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r'))
            msg.pop_back();
        if (e)
            msg += " (line " + std::to_string(e->line) + ")";
        xmlFreeParserCtxt(ctxt);
        throw XmlDocError(msg);
    }
    if (doc->intSubset || doc->extSubset) {
        xmlFreeParserCtxt(ctxt);
        xmlFreeDoc(doc);
        throw XmlDocError("A document type declaration (DTD) is not accepted");
    }
    if (p->state.ampersandUri || !seen)
        decodeNamespaceUris(doc->children);
    auto result = std::make_unique<XmlDocument>(std::move(options));
    xmlFreeDoc(result->d->doc);
    result->d->doc = doc;
    result->d->built = false;
    result->d->namesInterned = doc->dict && doc->dict == ctxt->dict;
    if (!doc->dict)
        doc->dict = xmlDictCreate();
    result->d->layoutKept = seen && p->state.gapsKept;
    // The kept layout lives in the parser's dictionary; a document that did
    // not take it over gets its layout as nodes while that still stands.
    if (doc->dict != ctxt->dict)
        result->d->restoreLayout();
    xmlFreeParserCtxt(ctxt);
    return result;
}

DocOptions &XmlDocument::options() { return d->options; }
const DocOptions &XmlDocument::options() const { return d->options; }

void XmlDocument::write(void *file, std::string *text) const
{
    Writer out(static_cast<vimo::pliki::NowyPlik *>(file));
    Form form(d->built, d->options.nodeAutoIndent, d->options.indent);
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    for (const xmlNode *n = d->doc->children; n; n = n->next) {
        if (n->type == XML_DTD_NODE)
            continue;
        serialize(out, n, form, 1);
        out.put("\r\n", 2);
    }
    out.flush();
    if (text)
        *text = out.take();
    if (out.failed())
        throw XmlDocError("Cannot write file");
}

std::string XmlDocument::saveToText() const
{
    std::string text;
    write(nullptr, &text);
    return text;
}

void XmlDocument::saveToFile(const std::string &path) const
{
    // A new file of its own beside the target, written as the text is made
    // and renamed over it once whole and synced: a link planted under the
    // target's name or ours is never written through, and a save that fails
    // leaves the target as it was (the fresh file goes with `file`).
    vimo::pliki::NowyPlik file(path, vimo::pliki::Dostep::jakDotad);
    bool ok = file.fd() >= 0;
    if (ok) {
        try {
            write(&file, nullptr);
        } catch (const XmlDocError &) {
            ok = false;
        }
    }
    if (!ok || !file.zatwierdz())
        throw XmlDocError("Cannot write file \"" + path + "\"");
}

static xmlNodePtr lastElement(xmlDocPtr doc)
{
    xmlNodePtr found = nullptr;
    for (xmlNodePtr n = doc->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            found = n;
    return found;
}

bool XmlDocument::hasDocumentElement() const { return lastElement(d->doc) != nullptr; }

_xmlDoc *XmlDocument::libxmlTree() const { return d->doc; }

Node XmlDocument::documentElement() const
{
    return Node(d, lastElement(d->doc), nullptr);
}

Node XmlDocument::docBinding(const char *tag, const char *ns, const ClassInfo &cls)
{
    xmlNodePtr root = lastElement(d->doc);
    const bool noNamespace = !ns || !*ns;      // documents of no schema namespace
    if (!root) {
        root = xmlNewDocNode(d->doc, nullptr, xstr(tag), nullptr);
        if (!noNamespace)
            xmlSetNs(root, xmlNewNs(root, xstr(ns), nullptr));
        d->link(reinterpret_cast<xmlNodePtr>(d->doc), root, nullptr);
        return Node(d, root, &cls);
    }
    if (!nameMatches(root, tag) || !sameUri(nsHref(root), noNamespace ? nullptr : ns))
        throw InterfaceCastError("Interface not supported");
    return Node(d, root, &cls);
}

// --- Node --------------------------------------------------------------------

Node Node::checked(const Node &node, const ClassInfo &cls)
{
    if (node.isNull())
        return node;
    if (!node.m_class || !node.m_class->derivesFrom(cls))
        throw InterfaceCastError("Interface not supported");
    return node;
}

std::string Node::nodeName() const
{
    if (m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE)
        return qualifiedName(m_node);
    return m_node->name ? cstr(m_node->name) : "";
}

std::string Node::localName() const { return m_node->name ? cstr(m_node->name) : ""; }
std::string Node::prefix() const { return m_node->ns && m_node->ns->prefix ? cstr(m_node->ns->prefix) : ""; }
std::string Node::namespaceURI() const { return m_node->ns && m_node->ns->href ? cstr(m_node->ns->href) : ""; }
bool Node::isElement() const { return m_node && m_node->type == XML_ELEMENT_NODE; }

std::string Node::text() const
{
    xmlNodePtr t = m_doc->textNode(m_node);
    return t->content ? cstr(t->content) : "";
}

void Node::setText(std::string_view value)
{
    refuseInvalidChars([&] { return qualifiedName(m_node); }, value);
    xmlNodePtr t = m_doc->textNode(m_node);
    const std::string v(value);
    xmlNodeSetContent(t, xstr(v.c_str()));
}

std::optional<std::string> Node::nodeValue() const
{
    std::string t = text();
    if (t.empty())
        return std::nullopt;
    return t;
}

std::optional<std::string> Node::attribute(std::string_view name) const
{
    const std::string n(name);
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (nameMatches(reinterpret_cast<xmlNodePtr>(a), n.c_str())) {
            xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            std::string s = v ? cstr(v) : "";
            xmlFree(v);
            return s;
        }
    }
    return std::nullopt;
}

void Node::setAttribute(std::string_view name, std::string_view value)
{
    refuseInvalidChars([&] { return name; }, value);
    const std::string n(name), v(value);
    xmlSetNsProp(m_node, nullptr, xstr(n.c_str()), xstr(v.c_str()));
}

void Node::setAttribute(std::string_view name, std::nullopt_t)
{
    const std::string n(name);
    xmlUnsetNsProp(m_node, nullptr, xstr(n.c_str()));
}

void Node::declareNamespace(std::string_view prefix, std::string_view uri)
{
    const std::string p(prefix), u(uri);
    xmlNewNs(m_node, xstr(u.c_str()), p.empty() ? nullptr : xstr(p.c_str()));
}

bool Node::hasChildNodes() const { return m_node->children != nullptr; }

int Node::childCount() const { return m_doc->childCount(m_node); }

Node Node::childAt(int index) const
{
    if (xmlNodePtr c = m_doc->childAt(m_node, index))
        return Node(m_doc, c, classOfChild(m_class, m_node, c));
    outOfBounds(index);
}

void Node::readChildTexts(const std::function<void(const char *localName, const char *text)> &each) const
{
    for (const xmlNode *c = m_node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const xmlNode *t = c->children;
        if (t && (t != c->last || (t->type != XML_TEXT_NODE && t->type != XML_CDATA_SECTION_NODE)))
            notSingleText(c);
        each(c->name ? cstr(c->name) : "", t && t->content ? cstr(t->content) : "");
    }
}

Node Node::parentNode() const
{
    if (!m_node->parent || m_node->parent->type == XML_DOCUMENT_NODE)
        return Node();
    return Node(m_doc, m_node->parent, nullptr);
}

std::string Node::xml() const
{
    Writer out;
    Form form(m_doc->built, m_doc->options.nodeAutoIndent, m_doc->options.indent);
    serialize(out, m_node, form, depthOf(m_node));
    return out.take();
}

xmlNodePtr Node::find(const MemberInfo *m) const
{
    const char *uri = memberUri(m_node, m);
    const bool anyNs = !m->ns && !m_node->ns;     // a parent without namespace takes any child
    // A row's fields are looked up among its siblings on every read and
    // write: the name is compared by its first letter before the whole of
    // it, and whether it is a qualified one is seen once, not once a child.
    const char *name = m->name;
    if (m_doc->namesInterned) {
        DocState::InternedName &slot = m_doc->nameSlot(m);
        const xmlChar *interned = slot.member == m ? slot.name : nullptr;
        if (!interned && !std::strchr(name, ':')) {
            // Not in the dictionary: no element of the document bears the
            // name (not remembered, as one may be added).
            interned = xmlDictExists(m_doc->doc->dict, xstr(name), -1);
            if (!interned)
                return nullptr;
            slot = DocState::InternedName{m, interned};
        }
        if (interned) {
            for (xmlNodePtr c = m_node->children; c; c = c->next)
                if (c->name == interned && c->type == XML_ELEMENT_NODE && (anyNs || sameUri(nsHref(c), uri)))
                    return c;
            return nullptr;
        }
    }
    const bool qualified = std::strchr(name, ':') != nullptr;
    for (xmlNodePtr c = m_node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const bool same = qualified ? nameMatches(c, name) : c->name[0] == name[0] && std::strcmp(cstr(c->name), name) == 0;
        if (same && (anyNs || sameUri(nsHref(c), uri)))
            return c;
    }
    return nullptr;
}

bool Node::present(const MemberInfo *m) const
{
    if (m->kind == Kind::Attribute)
        return attribute(m->name).has_value();
    return find(m) != nullptr;
}

Node Node::child(const MemberInfo *m) const
{
    if (xmlNodePtr c = find(m))
        return Node(m_doc, c, m->cls);
    return Node(m_doc, created(m), m->cls);
}

xmlNodePtr Node::created(const MemberInfo *m) const
{
    if (!m_doc->options.nodeAutoCreate)
        notFound(m->name);
    xmlNodePtr el = m_doc->newElement(m_node, m);
    m_doc->insertElement(m_node, el, nullptr);
    return el;
}

xmlNodePtr Node::leaf(const MemberInfo *m) const
{
    // It needs no view (and no count on the document) of its own.
    if (xmlNodePtr c = find(m))
        return c;
    return created(m);
}

std::string Node::readText(const MemberInfo *m) const
{
    xmlNodePtr t = m_doc->textNode(leaf(m));
    return t->content ? cstr(t->content) : "";
}

static std::optional<std::string> valueOf(const std::string &s)
{
    if (s.empty())
        return std::nullopt;
    return s;
}

int32_t Node::readInt32(const MemberInfo *m) const
{
    return static_cast<int32_t>(toInteger(valueOf(readText(m)), false));
}

int8_t Node::readInt8(const MemberInfo *m) const
{
    // The low eight bits of the 32-bit value, unchecked: "300" reads as 44.
    return static_cast<int8_t>(static_cast<uint8_t>(toInteger(valueOf(readText(m)), false) & 0xFF));
}

std::optional<int8_t> Node::readInt8Checked(const MemberInfo *m) const
{
    int64_t v = 0;
    try {
        v = toInteger(valueOf(readText(m)), false);
    } catch (const OverflowError &) {
        return std::nullopt;    // beyond even the 32-bit range: out of range too
    }
    if (v < std::numeric_limits<int8_t>::min() || v > std::numeric_limits<int8_t>::max())
        return std::nullopt;
    return static_cast<int8_t>(v);
}

uint32_t Node::readUInt32(const MemberInfo *m) const
{
    // The low 32 bits of the 64-bit value, unchecked: "-1" reads as 4294967295.
    return static_cast<uint32_t>(static_cast<uint64_t>(toInteger(valueOf(readText(m)), true)) & 0xFFFFFFFFu);
}

std::optional<uint32_t> Node::readUInt32Checked(const MemberInfo *m) const
{
    int64_t v = 0;
    try {
        v = toInteger(valueOf(readText(m)), true);
    } catch (const OverflowError &) {
        return std::nullopt;
    }
    if (v < 0 || v > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

bool Node::readBoolean(const MemberInfo *m) const
{
    const auto value = valueOf(readText(m));
    if (!value)
        cannotConvert("Null", "Boolean");
    const std::string_view t = trimmed(*value);
    if (iequals(t, "true"))
        return true;
    if (iequals(t, "false"))
        return false;
    bool tooBig = false;
    if (auto v = parseDecimal(t, tooBig))
        return tooBig || *v != 0;
    cannotConvert("OleStr", "Boolean");
}

vimo::Money Node::readMoney(const MemberInfo *m) const
{
    const auto value = valueOf(readText(m));
    if (!value)
        cannotConvert("Null", "Currency");
    if (auto v = vimo::Money::parse(*value))
        return *v;
    cannotConvert("OleStr", "Currency");
}

std::string Node::readAttribute(const MemberInfo *m) const
{
    if (auto v = attribute(m->name))
        return *v;
    if (!m_doc->options.nodeAutoCreate)
        notFound(m->name);
    xmlNewNsProp(m_node, nullptr, xstr(m->name), xstr(""));
    return {};
}

void Node::writeText(const MemberInfo *m, std::string_view v)
{
    refuseInvalidChars([&] { return m->name; }, v);
    xmlNodePtr el = leaf(m);
    if (!el->children) {
        m_doc->link(el, newTextNode(m_doc->doc, v.data(), v.size()), nullptr);
        return;
    }
    xmlNodePtr t = m_doc->textNode(el);
    const std::string s(v);
    xmlNodeSetContent(t, xstr(s.c_str()));
}

void Node::writeInt32(const MemberInfo *m, int32_t v) { writeText(m, std::to_string(v)); }
void Node::writeInt8(const MemberInfo *m, int8_t v) { writeText(m, std::to_string(static_cast<int>(v))); }
void Node::writeUInt32(const MemberInfo *m, uint32_t v) { writeText(m, std::to_string(v)); }
void Node::writeBoolean(const MemberInfo *m, bool v) { writeText(m, v ? "true" : "false"); }
void Node::writeMoney(const MemberInfo *m, vimo::Money v) { writeText(m, moneyText(v)); }

void Node::writeAttribute(const MemberInfo *m, std::string_view v)
{
    setAttribute(m->name, v);
}

// --- NodeList ----------------------------------------------------------------

NodeList::NodeList(const Node &parent, const MemberInfo *item) : m_parent(parent), m_item(item) {}

int NodeList::Count() const
{
    return static_cast<int>(m_parent.m_doc->index(m_parent.m_node, m_item).items.size());
}

Node NodeList::item(int index) const
{
    const auto &items = m_parent.m_doc->index(m_parent.m_node, m_item).items;
    if (index < 0 || index >= static_cast<int>(items.size()))
        outOfBounds(index);
    return Node(m_parent.m_doc, items[static_cast<std::size_t>(index)], m_item->cls);
}

Node NodeList::Nodes(int index) const { return item(index); }

void NodeList::forEachNode(const std::function<void(const Node &)> &each) const
{
    xmlNodePtr parent = m_parent.m_node;
    const char *uri = memberUri(parent, m_item);
    // The rows of a register share one namespace declaration: its URI is
    // compared once, not once a row.
    const xmlNs *matched = nullptr;
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || std::strcmp(cstr(c->name), m_item->name) != 0)
            continue;
        if (!c->ns || c->ns != matched) {
            if (!sameUri(nsHref(c), uri))
                continue;
            matched = c->ns;
        }
        each(Node(m_parent.m_doc, c, m_item->cls));
    }
}

void NodeList::Clear()
{
    DocState &d = *m_parent.m_doc;
    std::vector<xmlNodePtr> items = d.index(m_parent.m_node, m_item).items;
    d.index(m_parent.m_node, m_item).items.clear();
    for (xmlNodePtr n : items) {
        d.unlink(n);
        d.removed.push_back(n);
    }
}

void NodeList::Delete(int index)
{
    m_parent.m_doc->removeChild(item(index).m_node);
}

int NodeList::Remove(const Node &node)
{
    if (node.isNull() || node.m_node->parent != m_parent.m_node)
        return -1;
    const auto &items = m_parent.m_doc->index(m_parent.m_node, m_item).items;
    int pos = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == node.m_node)
            pos = static_cast<int>(i);
    m_parent.m_doc->removeChild(node.m_node);
    return pos;
}

Node NodeList::addItem()
{
    DocState &d = *m_parent.m_doc;
    d.index(m_parent.m_node, m_item);   // the index follows the insertion
    xmlNodePtr el = d.newElement(m_parent.m_node, m_item);
    d.insertElement(m_parent.m_node, el, nullptr);
    return Node(m_parent.m_doc, el, m_item->cls);
}

Node NodeList::insertItem(int index)
{
    if (index < -1)
        outOfBounds(index);
    DocState &d = *m_parent.m_doc;
    xmlNodePtr before = d.childAt(m_parent.m_node, index);
    if (!before)
        return addItem();
    xmlNodePtr el = d.newElement(m_parent.m_node, m_item);
    d.insertElement(m_parent.m_node, el, before);
    return Node(m_parent.m_doc, el, m_item->cls);
}

} // namespace vimo::xb
