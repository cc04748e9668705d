/*
 * Checks binding tables and XML documents against XML schemas held in a local folder with a
 * catalog.xml. SchemaSet reads the schema files as plain XML, indexes their global components and
 * walks a class's table beside the matching schema type, collecting the differences as text. The
 * validate and check functions instead compile the schema with libxml2, keep it until the process
 * ends and run a tree or a stream of blocks through it. g_validateMutex is held while a schema is
 * compiled and cached; each compiled schema has its own mutex for validation.
 */
#include "schemacheck.h"

#include <instalacja.h>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#ifndef VIMO_DEFAULT_SCHEMA_DIR
#define VIMO_DEFAULT_SCHEMA_DIR ""
#endif

namespace vimo::xb {

namespace {

constexpr const char kXsd[] = "http://www.w3.org/2001/XMLSchema";

const char *cstr(const xmlChar *s) { return reinterpret_cast<const char *>(s); }
const xmlChar *xstr(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// Compares the namespace and not the prefix, so xs:element and xsd:element both match. Text and
// comment nodes give false, which lets callers walk children unfiltered.
bool isXsd(const xmlNode *n, const char *local)
{
    return n && n->type == XML_ELEMENT_NODE && n->ns && std::strcmp(cstr(n->ns->href), kXsd) == 0
        && std::strcmp(cstr(n->name), local) == 0;
}

// An absent attribute and an empty one both give an empty string; hasAttr tells them apart.
// libxml2 returns an allocated copy, which is released here.
std::string attr(const xmlNode *n, const char *name)
{
    xmlChar *v = xmlGetNoNsProp(n, xstr(name));
    std::string s = v ? cstr(v) : "";
    xmlFree(v);
    return s;
}

bool hasAttr(const xmlNode *n, const char *name) { return xmlHasNsProp(n, xstr(name), nullptr) != nullptr; }

// A maxOccurs of "3" or "unbounded" gives true; "1" or no attribute, which the standard reads as
// 1, gives false.
bool repeats(const xmlNode *n)
{
    const std::string m = attr(n, "maxOccurs");
    return m == "unbounded" || (!m.empty() && std::atoi(m.c_str()) > 1);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Child: return "child";
    case Kind::List: return "list";
    case Kind::Text: return "text";
    case Kind::Int32: return "int32";
    case Kind::Int8: return "int8";
    case Kind::UInt32: return "uint32";
    case Kind::Boolean: return "boolean";
    case Kind::Money: return "money";
    case Kind::Attribute: return "attr";
    }
    return "?";
}

// One parsed schema file. The tree belongs to SchemaSet::Impl, whose indexes point into it.
struct SchemaDoc
{
    xmlDocPtr doc;
    std::string tns;
    // Whether local elements take the target namespace when they have no form attribute of their
    // own.
    bool qualified;
};

// What is known of a simple type once its restrictions have been followed down to a built-in type.
struct Simple
{
    std::string builtin;        // the XML Schema type the simple type rests on
    std::optional<long long> min, max;
    std::optional<int> fractionDigits;
    bool enumeration = false;
    // Smallest and largest enumerated value read as integers; they mean something only when
    // enumeration is set.
    long long enumMin = 0, enumMax = 0;
};

// One element place of a complex type, taken out of the sequences, choices and groups around it.
// list is set when the element or one of those around it repeats.
struct Particle
{
    std::string name;
    std::string ns;
    bool list = false;
    const xmlNode *decl = nullptr;   // the xsd:element
    const SchemaDoc *doc = nullptr;
};

// Both lists keep the order of the schema, because checkType compares them place by place.
struct Content
{
    std::vector<Particle> elements;
    std::vector<std::string> attributes;
};

} // namespace

struct SchemaSet::Impl
{
    xmlCatalogPtr catalog = nullptr;
    std::string dir;
    // Held by pointer, so the SchemaDoc addresses kept in the indexes stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<SchemaDoc>> docs;
    std::set<std::string> loaded;
    // Global components by "{ns}name".
    std::map<std::string, std::pair<const xmlNode *, const SchemaDoc *>> types, elements, groups, attrGroups;

    ~Impl()
    {
        for (auto &d : docs)
            xmlFreeDoc(d->doc);
        if (catalog)
            xmlFreeCatalog(catalog);
    }

    // Turns a schemaLocation into a file path, through the catalog first. A relative location is
    // then taken from the folder of the file that names it: types.xsd in /s/a/main.xsd gives
    // /s/a/types.xsd. An http address that the catalog does not map throws.
    std::string resolve(const std::string &location, const std::string &baseFile)
    {
        if (xmlChar *r = xmlACatalogResolveURI(catalog, xstr(location.c_str()))) {
            std::string s = cstr(r);
            xmlFree(r);
            return s.rfind("file://", 0) == 0 ? s.substr(7) : s;
        }
        if (location.rfind("http", 0) == 0)
            throw std::runtime_error("schema not in the catalog: " + location);
        const auto slash = baseFile.rfind('/');
        return (slash == std::string::npos ? std::string() : baseFile.substr(0, slash + 1)) + location;
    }

    void loadFile(const std::string &path)
    {
        // The path is marked before the file is read, so files that import each other do not
        // recurse without end and a file reached twice is read once.
        if (!loaded.insert(path).second)
            return;
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            throw std::runtime_error("cannot read schema " + path);
        auto sd = std::make_unique<SchemaDoc>();
        sd->doc = doc;
        const xmlNode *root = xmlDocGetRootElement(doc);
        sd->tns = attr(root, "targetNamespace");
        sd->qualified = attr(root, "elementFormDefault") == "qualified";
        // Taken before the move below, which empties sd; the indexes need the address.
        const SchemaDoc *self = sd.get();
        docs.push_back(std::move(sd));
        for (const xmlNode *n = root->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            // Elements, types and groups have separate maps because XML Schema lets them share a
            // name. Complex and simple types share one map, as they share one set of names in the
            // standard.
            const std::string key = "{" + self->tns + "}" + attr(n, "name");
            if (isXsd(n, "complexType") || isXsd(n, "simpleType"))
                types[key] = {n, self};
            else if (isXsd(n, "element"))
                elements[key] = {n, self};
            else if (isXsd(n, "group"))
                groups[key] = {n, self};
            else if (isXsd(n, "attributeGroup"))
                attrGroups[key] = {n, self};
            else if ((isXsd(n, "import") || isXsd(n, "include")) && hasAttr(n, "schemaLocation"))
                loadFile(resolve(attr(n, "schemaLocation"), path));
        }
    }

    // "{ns}local" of a QName written in the schema at `n`.
    static std::string qname(const xmlNode *n, const std::string &value)
    {
        // The prefix is looked up among the declarations in force at n: with t bound to urn:a,
        // "t:Kod" gives "{urn:a}Kod". Without a prefix the default namespace at that place is
        // used.
        const auto colon = value.find(':');
        const std::string prefix = colon == std::string::npos ? "" : value.substr(0, colon);
        const std::string local = colon == std::string::npos ? value : value.substr(colon + 1);
        xmlNsPtr ns = xmlSearchNs(n->doc, const_cast<xmlNode *>(n), prefix.empty() ? nullptr : xstr(prefix.c_str()));
        return "{" + std::string(ns ? cstr(ns->href) : "") + "}" + local;
    }

    // These two take a key apart again: "{urn:a}Kod" gives Kod here and urn:a below.
    static std::string localOf(const std::string &key) { return key.substr(key.find('}') + 1); }
    static std::string nsOf(const std::string &key) { return key.substr(1, key.find('}') - 1); }

    // Follows a named type down to a built-in one, taking turns with simpleNode, and adds what it
    // finds to s. A type that is not loaded, or a chain deeper than 30, counts as string, which
    // also ends a circular definition.
    void simpleOf(const std::string &key, Simple &s, int depth = 0) const
    {
        if (nsOf(key) == kXsd) {
            if (s.builtin.empty())
                s.builtin = localOf(key);
            return;
        }
        auto it = types.find(key);
        if (it == types.end() || depth > 30) {
            s.builtin = "string";
            return;
        }
        simpleNode(it->second.first, s, depth);
    }

    // Facets are read before the named base is followed, and a limit once set is kept, so the
    // derived type wins: a maximum of 99 over a base with a maximum of 999 leaves 99.
    void simpleNode(const xmlNode *st, Simple &s, int depth = 0) const
    {
        for (const xmlNode *c = st->children; c; c = c->next) {
            if (isXsd(c, "restriction")) {
                for (const xmlNode *f = c->children; f; f = f->next) {
                    if (f->type != XML_ELEMENT_NODE)
                        continue;
                    const std::string v = attr(f, "value");
                    if (isXsd(f, "minInclusive") && !s.min)
                        s.min = std::atoll(v.c_str());
                    else if (isXsd(f, "maxInclusive") && !s.max)
                        s.max = std::atoll(v.c_str());
                    else if (isXsd(f, "fractionDigits") && !s.fractionDigits)
                        s.fractionDigits = std::atoi(v.c_str());
                    else if (isXsd(f, "enumeration")) {
                        // atoll gives 0 for a value that is not a number. That does no harm in
                        // kindProblem, which uses the range only together with a whole-number
                        // base.
                        const long long e = std::atoll(v.c_str());
                        if (!s.enumeration) {
                            s.enumMin = s.enumMax = e;
                            s.enumeration = true;
                        }
                        s.enumMin = std::min(s.enumMin, e);
                        s.enumMax = std::max(s.enumMax, e);
                    } else if (isXsd(f, "simpleType"))
                        simpleNode(f, s, depth + 1);
                }
                if (hasAttr(c, "base"))
                    simpleOf(qname(c, attr(c, "base")), s, depth + 1);
            } else if (isXsd(c, "union") || isXsd(c, "list")) {
                // A union or a list has no single base type; held as string, it suits only a Text
                // member.
                s.builtin = "string";
            }
        }
    }

    // The element's complex type node, or nullptr for a simple element.
    std::pair<const xmlNode *, const SchemaDoc *> complexTypeOf(const xmlNode *el, const SchemaDoc *doc) const
    {
        // An inline definition decides at once, otherwise the type attribute is looked up. The
        // document is returned with the node because its target namespace and form default apply
        // to the elements inside. A built-in type, or one that is not loaded, gives the empty
        // pair.
        for (const xmlNode *c = el->children; c; c = c->next) {
            if (isXsd(c, "complexType"))
                return {c, doc};
            if (isXsd(c, "simpleType"))
                return {nullptr, nullptr};
        }
        if (!hasAttr(el, "type"))
            return {nullptr, nullptr};
        auto it = types.find(qname(el, attr(el, "type")));
        if (it != types.end() && isXsd(it->second.first, "complexType"))
            return it->second;
        return {nullptr, nullptr};
    }

    // Used for elements without a complex type. One with neither an inline type nor a type
    // attribute counts as string.
    Simple simpleTypeOf(const xmlNode *el) const
    {
        Simple s;
        for (const xmlNode *c = el->children; c; c = c->next)
            if (isXsd(c, "simpleType")) {
                simpleNode(c, s);
                return s;
            }
        if (hasAttr(el, "type"))
            simpleOf(qname(el, attr(el, "type")), s);
        else
            s.builtin = "string";
        return s;
    }

    // Flattens the content under n into out in document order. All branches of a choice are
    // listed, one after another. list is handed down, so an element with maxOccurs 1 inside a
    // repeating sequence still counts as repeating. Each level of nesting adds one to depth, and
    // the cut at 40 ends groups or types that refer back to themselves.
    void particles(const xmlNode *n, const SchemaDoc *doc, bool list, Content &out, int depth = 0) const
    {
        if (depth > 40)
            return;
        for (const xmlNode *c = n->children; c; c = c->next) {
            if (isXsd(c, "element")) {
                Particle p;
                p.list = list || repeats(c);
                // A reference points at a global element, so namespace, declaration and document
                // are those of the target. Only the repetition comes from this place.
                if (hasAttr(c, "ref")) {
                    const std::string key = qname(c, attr(c, "ref"));
                    auto it = elements.find(key);
                    if (it == elements.end())
                        continue;
                    p.name = localOf(key);
                    p.ns = nsOf(key);
                    p.decl = it->second.first;
                    p.doc = it->second.second;
                } else {
                    p.name = attr(c, "name");
                    const std::string form = attr(c, "form");
                    // The element's own form decides; without one, elementFormDefault of its
                    // document does. An unqualified local element has no namespace.
                    p.ns = (form == "qualified" || (form.empty() && doc->qualified)) ? doc->tns : "";
                    p.decl = c;
                    p.doc = doc;
                }
                out.elements.push_back(p);
            } else if (isXsd(c, "sequence") || isXsd(c, "choice") || isXsd(c, "all")) {
                particles(c, doc, list || repeats(c), out, depth + 1);
            } else if (isXsd(c, "group") && hasAttr(c, "ref")) {
                // The walk goes on with the document that defines the group, whose namespace and
                // form default may differ from those of the file referring to it.
                auto it = groups.find(qname(c, attr(c, "ref")));
                if (it != groups.end())
                    particles(it->second.first, it->second.second, list || repeats(c), out, depth + 1);
            } else if (isXsd(c, "attribute")) {
                out.attributes.push_back(hasAttr(c, "ref") ? localOf(qname(c, attr(c, "ref"))) : attr(c, "name"));
            } else if (isXsd(c, "attributeGroup") && hasAttr(c, "ref")) {
                auto it = attrGroups.find(qname(c, attr(c, "ref")));
                if (it != attrGroups.end())
                    particles(it->second.first, it->second.second, list, out, depth + 1);
            } else if (isXsd(c, "complexContent") || isXsd(c, "simpleContent")) {
                particles(c, doc, list, out, depth + 1);
            } else if (isXsd(c, "extension")) {
                // The content of the base type goes in before what the extension adds, the same
                // order in which flattenMembers lists a class's members.
                auto it = types.find(qname(c, attr(c, "base")));
                if (it != types.end() && isXsd(it->second.first, "complexType"))
                    particles(it->second.first, it->second.second, list, out, depth + 1);
                particles(c, doc, list, out, depth + 1);
            } else if (isXsd(c, "restriction")) {
                // A restriction writes out again the elements it keeps. Walking the base as well
                // would list them twice.
                particles(c, doc, list, out, depth + 1);
            }
        }
    }

    static bool integerFamily(const std::string &b)
    {
        static const std::set<std::string> ints = {
            "integer", "long", "int", "short", "byte", "nonNegativeInteger", "positiveInteger",
            "nonPositiveInteger", "negativeInteger", "unsignedLong", "unsignedInt", "unsignedShort",
            "unsignedByte"};
        return ints.count(b) > 0;
    }

    // Returns an empty string when the kind suits the type, otherwise the complaint. Text suits
    // any simple type, while the 32-bit kinds ask only for a whole-number base.
    static std::string kindProblem(Kind k, const Simple &s)
    {
        // A decimal with fractionDigits 0 has whole values only, so it serves an integer member as
        // xsd:integer does.
        const bool wholeDecimal = s.builtin == "decimal" && s.fractionDigits && *s.fractionDigits == 0;
        const bool whole = integerFamily(s.builtin) || wholeDecimal;
        bool ok = true;
        switch (k) {
        case Kind::Text:
            break;
        case Kind::Int32:
        case Kind::UInt32:
            ok = whole;
            break;
        // The values must be shown to fit: either both limits or the enumerated values lie within
        // -128 to 127. An xsd:integer from 0 to 99 passes; with only a maximum of 99 it does not.
        case Kind::Int8: {
            const bool small = (s.min && s.max && *s.min >= -128 && *s.max <= 127)
                || (s.enumeration && s.enumMin >= -128 && s.enumMax <= 127);
            ok = s.builtin == "byte" || (whole && small);
            break;
        }
        case Kind::Boolean:
            ok = s.builtin == "boolean";
            break;
        case Kind::Money:
            ok = s.builtin == "decimal" || whole;
            break;
        // checkType sends no child, list or attribute here, so another kind counts as a mismatch.
        default:
            ok = false;
        }
        return ok ? std::string() : std::string(kindName(k)) + " but the schema type rests on xsd:" + s.builtin;
    }

    // Compares the table of cls with a complex type place by place, then goes down into the child
    // classes. Differences are appended to problems and the comparison carries on, so one run can
    // show several. where is the path put in front of the messages, for example Root/Items.
    void checkType(const std::string &where, const xmlNode *type, const SchemaDoc *doc, const ClassInfo &cls,
                   std::vector<std::string> &problems, int depth) const
    {
        // Ends the descent for types that contain themselves.
        if (depth > 20)
            return;
        Content content;
        particles(type, doc, false, content);
        const MemberInfo *members[512];
        const std::size_t n = flattenMembers(cls, members, 512);
        std::vector<const MemberInfo *> elems, attrs;
        // Attributes are split off because the schema content lists them apart from the elements;
        // both lists keep their order.
        for (std::size_t i = 0; i < n; ++i)
            (members[i]->kind == Kind::Attribute ? attrs : elems).push_back(members[i]);

        // Running to the longer length reports a surplus on either side: with 3 members against 5
        // schema elements, places 3 and 4 are named as missing from the class.
        const std::size_t count = std::max(elems.size(), content.elements.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::string at = where + " [" + std::to_string(i) + "]: ";
            if (i >= elems.size()) {
                problems.push_back(at + "schema element " + content.elements[i].name + " missing from " + cls.name);
                continue;
            }
            const MemberInfo &m = *elems[i];
            if (i >= content.elements.size()) {
                problems.push_back(at + cls.name + "." + m.name + " is not in the schema");
                continue;
            }
            const Particle &p = content.elements[i];
            // With different names the other checks would compare unrelated things, so they are
            // skipped. One member left out shifts those behind it and can give a run of such
            // messages, of which the first shows the place.
            if (p.name != m.name) {
                problems.push_back(at + cls.name + " has " + m.name + " where the schema has " + p.name);
                continue;
            }
            // A member without a namespace of its own takes that of its unit. Upper and lower case
            // are not told apart in this comparison.
            const std::string tableNs = m.ns ? m.ns : cls.unit->ns;
            if (lower(tableNs) != lower(p.ns))
                problems.push_back(at + m.name + " in namespace " + tableNs + ", schema: " + p.ns);
            const bool tableList = m.kind == Kind::List;
            if (tableList != p.list)
                problems.push_back(at + m.name + (p.list ? " repeats in the schema" : " does not repeat in the schema"));
            const auto [ct, ctDoc] = complexTypeOf(p.decl, p.doc);
            const bool tableComplex = m.kind == Kind::Child || m.kind == Kind::List;
            // A plain member over a complex type, or a child or list over a simple one: neither
            // the descent nor kindProblem below would apply.
            if (tableComplex != (ct != nullptr)) {
                problems.push_back(at + m.name + " is " + kindName(m.kind) + ", schema type is "
                                   + (ct ? "complex" : "simple"));
                continue;
            }
            if (ct) {
                if (m.cls)
                    checkType(where + "/" + m.name, ct, ctDoc, *m.cls, problems, depth + 1);
            } else {
                const std::string k = kindProblem(m.kind, simpleTypeOf(p.decl));
                if (!k.empty())
                    problems.push_back(at + m.name + " is " + k);
            }
        }
        // Attributes are compared by place and name only, not by type.
        const std::size_t acount = std::max(attrs.size(), content.attributes.size());
        for (std::size_t i = 0; i < acount; ++i) {
            const std::string at = where + " @" + std::to_string(i) + ": ";
            if (i >= attrs.size())
                problems.push_back(at + "schema attribute " + content.attributes[i] + " missing from " + cls.name);
            else if (i >= content.attributes.size())
                problems.push_back(at + cls.name + "." + attrs[i]->name + " is not in the schema");
            else if (content.attributes[i] != attrs[i]->name)
                problems.push_back(at + cls.name + " has attribute " + attrs[i]->name + " where the schema has "
                                   + content.attributes[i]);
        }
    }
};

SchemaSet::SchemaSet() : d(std::make_unique<Impl>()) {}
// Defined where Impl is complete, which unique_ptr needs to delete it.
SchemaSet::~SchemaSet() = default;

// Has to run before check and checkClass, which read the indexes filled here. The catalog is
// loaded first because loadFile resolves imports through it.
void SchemaSet::load(const std::string &schemaDir, const std::string &schemaFile)
{
    d->dir = schemaDir;
    d->catalog = xmlLoadACatalog((schemaDir + "/catalog.xml").c_str());
    if (!d->catalog)
        throw std::runtime_error("cannot read the catalog of " + schemaDir);
    const std::string path = resolveSchema(schemaDir, schemaFile);
    if (path.empty())
        throw std::runtime_error("the schema folder does not hold " + schemaFile);
    d->loadFile(path);
}

// Follows path from a global element down through child elements, then compares the type it
// reaches with cls. The first name is looked up in the namespace of the class's unit. A step that
// cannot be taken returns a single message at once, for example "Root has no element Items".
std::vector<std::string> SchemaSet::checkClass(const std::vector<std::string> &path, const ClassInfo &cls) const
{
    std::vector<std::string> problems;
    if (path.empty())
        return {"empty path"};
    const std::string rootKey = "{" + std::string(cls.unit->ns) + "}" + path.front();
    auto it = d->elements.find(rootKey);
    if (it == d->elements.end())
        return {"no global element " + rootKey};
    const xmlNode *decl = it->second.first;
    const SchemaDoc *doc = it->second.second;
    std::string where = path.front();
    for (std::size_t i = 1; i < path.size(); ++i) {
        const auto [ct, ctDoc] = d->complexTypeOf(decl, doc);
        if (!ct)
            return {where + " is not complex"};
        Content c;
        d->particles(ct, ctDoc, false, c);
        const Particle *found = nullptr;
        for (const Particle &p : c.elements)
            if (p.name == path[i]) {
                found = &p;
                break;
            }
        if (!found)
            return {where + " has no element " + path[i]};
        // found points into c, which ends with this turn of the loop. decl and doc point into the
        // loaded schemas and stay valid.
        decl = found->decl;
        doc = found->doc;
        where += "/" + path[i];
    }
    const auto [ct, ctDoc] = d->complexTypeOf(decl, doc);
    if (!ct)
        return {where + " is not complex"};
    d->checkType(where, ct, ctDoc, cls, problems, 0);
    return problems;
}

std::vector<std::string> SchemaSet::check(const UnitInfo &unit) const
{
    return checkClass({unit.rootTag}, *unit.rootClass);
}

std::string schemaDir()
{
    return instalacja::katalogSchematow();
}

namespace {

// The catalog of the folder whose schema is being compiled (compiling holds
// g_validateMutex); nullptr when that folder has none.
xmlCatalogPtr g_catalog = nullptr;
// The loader libxml2 had before ours: taken once, so that ours never
// becomes its own fallback.
xmlExternalEntityLoader g_defaultLoader = nullptr;

// Every schema comes from the local folder: a remote address that the catalog
// does not map is refused instead of fetched.
xmlParserInputPtr localOnlyLoader(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    if (url && g_catalog) {
        // The catalog is asked before the address is judged, so a mapped http address is read from
        // disk.
        if (xmlChar *r = xmlACatalogResolveURI(g_catalog, xstr(url))) {
            std::string path = cstr(r);
            xmlFree(r);
            if (path.rfind("file://", 0) == 0)
                path = path.substr(7);
            return xmlNewInputFromFile(ctxt, path.c_str());
        }
    }
    if (url && (std::strncmp(url, "http:", 5) == 0 || std::strncmp(url, "https:", 6) == 0 || std::strncmp(url, "ftp:", 4) == 0))
        return nullptr;
    return g_defaultLoader(url, id, ctxt);
}

// libxml2 may deliver one message in several pieces, so they are joined with nothing between them.
// vsnprintf cuts a piece at 1023 characters.
void collectError(void *ctx, const char *fmt, ...)
{
    auto *out = static_cast<std::string *>(ctx);
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *out += buf;
}

// Held for the whole of a compile. It guards the cache of compiled schemas, the catalogs by folder
// and g_catalog.
std::mutex g_validateMutex;

// Every message, as collectError keeps them, and where the first points.
void collectFault(void *ctx, xmlErrorPtr e)
{
    auto *f = static_cast<SchemaFault *>(ctx);
    if (!e || !e->message)
        return;
    // Only the first fault is located; later ones just add their text.
    if (f->messages.empty()) {
        f->line = e->line;
        if (auto *n = static_cast<xmlNodePtr>(e->node); n && n->type == XML_ELEMENT_NODE) {
            // Builds the way from the document element as places among element siblings, counted
            // from 0: the third child of the root's second child gives 1, 2. The root itself has
            // an empty path, which is why hasElement is kept apart.
            for (; n->parent && n->parent->type == XML_ELEMENT_NODE; n = n->parent) {
                int i = 0;
                for (xmlNodePtr p = n->prev; p; p = p->prev)
                    if (p->type == XML_ELEMENT_NODE)
                        ++i;
                f->elementPath.insert(f->elementPath.begin(), i);
            }
            f->hasElement = true;
        }
        // "Element '{namespace}name': ..." or "Element 'name': ..."
        const std::string_view m = e->message;
        // A streamed check has no tree to point into, so the name is read from the message:
        // "Element '{urn:a}Kod': ..." gives Kod.
        const std::string_view z = "Element '";
        if (const size_t a = m.find(z); a != std::string_view::npos) {
            const size_t b = m.find('\'', a + z.size());
            if (b != std::string_view::npos) {
                std::string_view nazwa = m.substr(a + z.size(), b - a - z.size());
                if (const size_t k = nazwa.rfind('}'); k != std::string_view::npos)
                    nazwa.remove_prefix(k + 1);
                f->element = std::string(nazwa);
            }
        }
    }
    f->messages += e->message;
}

void ignoreMessage(void *, const char *, ...) {}

} // namespace

namespace {

// Each folder's catalog is read once; a folder without one (or with one
// that does not load) is remembered as such and resolves nothing.
void useLocalSchemas(const std::string &schemaDir)
{
    static std::map<std::string, xmlCatalogPtr> *catalogs = new std::map<std::string, xmlCatalogPtr>;
    // libxml2 has one loader for the whole process. It is exchanged once, and from then on it also
    // serves other parses that load external entities.
    if (!g_defaultLoader) {
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(localOnlyLoader);
    }
    auto it = catalogs->find(schemaDir);
    if (it == catalogs->end())
        it = catalogs->emplace(schemaDir, xmlLoadACatalog((schemaDir + "/catalog.xml").c_str())).first;
    g_catalog = it->second;
}

} // namespace

// Returns the path of a file that can be opened, or an empty string. An http or https reference
// goes through the folder's catalog; another is joined to the folder, so /s and a.xsd give
// /s/a.xsd. An empty reference and "none" stand for no schema.
std::string resolveSchema(const std::string &schemaDir, const std::string &schemaRef)
{
    std::string path;
    if (schemaRef.rfind("http://", 0) == 0 || schemaRef.rfind("https://", 0) == 0) {
        xmlCatalogPtr catalog = xmlLoadACatalog((schemaDir + "/catalog.xml").c_str());
        if (!catalog)
            return {};
        if (xmlChar *r = xmlACatalogResolveURI(catalog, xstr(schemaRef.c_str()))) {
            path = cstr(r);
            xmlFree(r);
        }
        xmlFreeCatalog(catalog);
        if (path.rfind("file://", 0) == 0)
            path = path.substr(7);
    } else if (!schemaRef.empty() && schemaRef != "none") {
        path = schemaDir + "/" + schemaRef;
    }
    // Opening the file makes sure it is there: a catalog entry whose file is absent counts as
    // unresolved.
    if (path.empty() || !std::ifstream(path))
        return {};
    return path;
}

namespace {

// A schema compiled once for the process: compiling the official schemas
// costs more than validating most documents against them. Kept until the
// process ends, as libxml2 keeps its own tables.
struct CompiledSchema
{
    xmlSchemaPtr schema = nullptr;
    // One validation at a time on a compiled schema: libxml2 does not
    // promise that concurrent validation contexts leave it untouched.
    std::mutex use;
};

std::map<std::string, CompiledSchema *> &compiledSchemas()
{
    static auto *schemas = new std::map<std::string, CompiledSchema *>;
    return *schemas;
}

// The compiled schema `schemaRef` of the folder, compiled on its first use;
// nullptr with libxml2's messages in `errors` when it does not compile (not
// kept, so a schema added later is seen).
CompiledSchema *compiledSchema(const std::string &schemaDir, const std::string &schemaRef, std::string &errors)
{
    // The newline keeps the two parts apart; without it, /a with bc and /ab with c would share a
    // key.
    const std::string key = schemaDir + '\n' + schemaRef;
    // Held through the compile, so a second thread asking for the same schema waits and then finds
    // it in the cache, and g_catalog keeps pointing at this folder's catalog.
    std::lock_guard lock(g_validateMutex);
    auto &schemas = compiledSchemas();
    if (auto it = schemas.find(key); it != schemas.end())
        return it->second;
    const std::string path = resolveSchema(schemaDir, schemaRef);
    // Must come before the parse, which loads the imports through localOnlyLoader.
    useLocalSchemas(schemaDir);
    // A reference that did not resolve is still given to the parser, so that errors says what
    // could not be opened.
    xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt((path.empty() ? schemaDir + "/" + schemaRef : path).c_str());
    xmlSchemaSetParserErrors(pctxt, collectError, collectError, &errors);
    xmlSchemaPtr schema = xmlSchemaParse(pctxt);
    xmlSchemaFreeParserCtxt(pctxt);
    if (!schema)
        return nullptr;
    // Entries are not removed from the cache, so the pointer can be used after the lock is
    // released.
    auto *c = new CompiledSchema;
    c->schema = schema;
    schemas.emplace(key, c);
    return c;
}

// Validates a built tree. The messages are empty exactly when the document is valid: a failed
// compile or a failed validation leaves text in them.
SchemaFault checkTree(xmlDocPtr doc, const std::string &schemaDir, const std::string &schemaFile)
{
    SchemaFault f;
    CompiledSchema *c = compiledSchema(schemaDir, schemaFile, f.messages);
    if (!c) {
        f.messages = "schema did not compile: " + f.messages;
        return f;
    }
    // Taken only after compiledSchema has released g_validateMutex, so a long validation does not
    // hold up the compiling of other schemas.
    std::lock_guard lock(c->use);
    xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(c->schema);
    xmlSchemaSetValidStructuredErrors(vctxt, collectFault, &f);
    const int rc = xmlSchemaValidateDoc(vctxt, doc);
    xmlSchemaFreeValidCtxt(vctxt);
    if (rc != 0 && f.messages.empty())
        f.messages = "invalid (code " + std::to_string(rc) + ")";
    // Messages collected for a document that passed are dropped, since callers read an empty text
    // as valid.
    if (rc == 0)
        f = SchemaFault();
    return f;
}

std::string validateTree(xmlDocPtr doc, const std::string &schemaDir, const std::string &schemaFile)
{
    return checkTree(doc, schemaDir, schemaFile).messages;
}

} // namespace

std::string missingSchema(const std::string &schemaDir, const std::string &schemaRef)
{
    std::string errors;
    if (compiledSchema(schemaDir, schemaRef, errors))
        return {};
    const std::string path = resolveSchema(schemaDir, schemaRef);
    // Names the file when it exists but does not compile, otherwise the reference as it was given.
    return instalacja::brakSchematu(path.empty() ? schemaRef : path);
}

std::string schemaUnavailable(const std::string &schemaDir, const std::string &schemaRef)
{
    std::string errors;
    if (compiledSchema(schemaDir, schemaRef, errors))
        return {};
    // Separates a schema that is not in the folder from one that is there but does not compile,
    // for which libxml2's messages are added.
    if (resolveSchema(schemaDir, schemaRef).empty())
        return "waits for the schema " + schemaRef + " (not in the schema folder)";
    return "waits for the imports of " + schemaRef + " (it does not compile: " + errors + ")";
}

// An empty result means valid. The tree serves this one call and is freed after the check.
std::string validateAgainstSchema(const std::string &xml, const std::string &schemaDir, const std::string &schemaFile)
{
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        // The schema's own fault comes first, as it did when it was compiled first.
        std::string errors;
        if (!compiledSchema(schemaDir, schemaFile, errors))
            return "schema did not compile: " + errors;
        return "document is not well-formed";
    }
    std::string errors = validateTree(doc, schemaDir, schemaFile);
    xmlFreeDoc(doc);
    return errors;
}

std::string validateDocument(const XmlDocument &doc, const std::string &schemaDir, const std::string &schemaFile)
{
    return validateTree(doc.libxmlTree(), schemaDir, schemaFile);
}

SchemaFault checkDocument(const XmlDocument &doc, const std::string &schemaDir, const std::string &schemaFile)
{
    return checkTree(doc.libxmlTree(), schemaDir, schemaFile);
}

std::string validateStream(std::string_view xml, const std::string &schemaDir, const std::string &schemaFile)
{
    return checkStream(xml, schemaDir, schemaFile).messages;
}

namespace {

// The stream's check with its blocks from `give` (its bytes into a buffer
// of a length; how many, 0 at the end, -1 to stop). Asked before each block.
SchemaFault checkBlocks(const std::string &schemaDir, const std::string &schemaFile,
                        const std::function<int(char *, int)> &give)
{
    SchemaFault f;
    CompiledSchema *c = compiledSchema(schemaDir, schemaFile, f.messages);
    if (!c) {
        f.messages = "schema did not compile: " + f.messages;
        return f;
    }
    // The parser's own complaints would go to the standard error of this
    // thread; the caller hears them from the parser that builds the tree.
    const xmlGenericErrorFunc oldHandler = xmlGenericError;
    void *const oldContext = xmlGenericErrorContext;
    // The previous handler and context are saved above and put back after the validation, so other
    // uses of libxml2 on this thread keep theirs.
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    std::lock_guard lock(c->use);
    xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(c->schema);
    xmlSchemaSetValidStructuredErrors(vctxt, collectFault, &f);
    // The events of the parse go to the validator alone (no handler of ours
    // is given): nothing outside the text is loaded and no tree is built.
    // The text is handed over block by block, as from a file: a static
    // buffer over it reads wrong past its first blocks in this libxml2, and
    // a copy would hold the whole text twice.
    // A stop is seen at the next block: the parser asks for one every few
    // kilobytes, however long the validator's work on them.
    struct Rest
    {
        const std::function<int(char *, int)> *give;
        bool stopped;
    } rest{&give, false};
    // The context is the local rest, read only during the validation below, so no close callback
    // is given.
    xmlParserInputBufferPtr in = xmlParserInputBufferCreateIO(
        [](void *ctx, char *buf, int len) -> int {
            auto *r = static_cast<Rest *>(ctx);
            const int n = (*r->give)(buf, len);
            // A negative count ends the parse like a read error; the flag records that the end was
            // asked for.
            if (n < 0)
                r->stopped = true;
            return n;
        },
        nullptr, &rest, XML_CHAR_ENCODING_NONE);
    const int rc = in ? xmlSchemaValidateStream(vctxt, in, XML_CHAR_ENCODING_NONE, nullptr, nullptr) : -1;
    xmlSchemaFreeValidCtxt(vctxt);
    xmlSetGenericErrorFunc(oldContext, oldHandler);
    // Looked at before rc, because a stop ends the parse with an error too and would be taken for
    // a document that is not well-formed. Faults found up to then are kept.
    if (rest.stopped) {
        f.stopped = true;
        if (f.messages.empty())
            f.messages = "the check was given up";
        return f;
    }
    if (rc == 0)
        return SchemaFault();
    // Without a message from the validator the parse stopped: the text ends
    // early or is not XML (or memory ran out).
    if (f.messages.empty())
        f.messages = "document is not well-formed";
    return f;
}

} // namespace

SchemaFault checkStream(std::string_view xml, const std::string &schemaDir, const std::string &schemaFile,
                        const std::function<bool()> &stop)
{
    // xml is this call's own view, shortened as blocks are taken. With a len of 4096, 10000 bytes
    // go out as 4096, 4096 and 1808, and the next call gives 0, the end.
    return checkBlocks(schemaDir, schemaFile, [&xml, &stop](char *buf, int len) -> int {
        if (stop && stop())
            return -1;
        const size_t n = std::min(xml.size(), static_cast<size_t>(len));
        std::memcpy(buf, xml.data(), n);
        xml.remove_prefix(n);
        return static_cast<int>(n);
    });
}

// size is the total ready from the start of the text, not the amount added, and whole marks the
// last call. The bytes must be in place beforehand, because a reader may copy them as soon as the
// lock is free.
void GrowingText::publish(size_t size, bool whole)
{
    {
        std::lock_guard lock(m_mutex);
        m_size = size;
        m_whole = whole;
    }
    // Sent after the lock is released, so a woken reader does not have to wait for it.
    m_more.notify_all();
}

// Frees a reader that waits for more text; its read then returns -1.
void GrowingText::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_more.notify_all();
}

// Waits until there is a byte past at, or the text is whole or abandoned. Returns the number
// copied, 0 at the end of a whole text and -1 once abandoned. With 100 bytes published, a read at
// 60 with len 64 gives 40.
long GrowingText::read(size_t at, char *buf, size_t len)
{
    std::unique_lock lock(m_mutex);
    m_more.wait(lock, [&] { return m_abandoned || m_whole || m_size > at; });
    if (m_abandoned)
        return -1;
    // Copied under the lock: once abandon() has returned the text is not
    // touched, and its writer may free it.
    const size_t n = std::min(len, m_size > at ? m_size - at : 0);
    std::memcpy(buf, m_data + at, n);
    return static_cast<long>(n);
}

SchemaFault checkStream(GrowingText &xml, const std::string &schemaDir, const std::string &schemaFile,
                        const std::function<bool()> &stop)
{
    // The read position is kept here and passed to each read; it outlives the lambda, which runs
    // only inside checkBlocks.
    size_t at = 0;
    return checkBlocks(schemaDir, schemaFile, [&xml, &stop, &at](char *buf, int len) -> int {
        if (stop && stop())
            return -1;
        // This can block until the writer publishes more. stop is asked before the wait and not
        // during it, so a waiting check is ended by abandon().
        const long n = xml.read(at, buf, static_cast<size_t>(len));
        if (n > 0)
            at += static_cast<size_t>(n);
        return static_cast<int>(n);
    });
}

} // namespace vimo::xb
