#pragma once

// Typed views over an XML document, the runtime under every generated binding
// unit. A view holds no value of its own: each accessor reads or changes the
// document at the moment it is called. What callers rely on:
//  - an element that an accessor does not find is created, read or write, as
//    the last child of its parent, so a document's element order is the
//    order in which its elements were first touched;
//  - a new element takes its parent's namespace and prefix unless the binding
//    table gives it the namespace of another schema (the shared type
//    definitions), which is then declared once, on the document element;
//  - the four error texts of the document framework and the conversion texts
//    are kept word for word, since callers show them.
//
// Layout and child positions. A document built here (not loaded) holds no
// layout text: with nodeAutoIndent on, the writer lays it out on save, each
// element on a line of its own, indented one `indent` a level, CR LF line
// ends. A loaded document keeps every node it came with, layout text
// included, and is saved as it stands (the line breaks and indentation
// between elements are held on the elements, not as nodes, until something
// counts or changes child nodes: a large file is read without a node for
// each of them); elements added to it with
// nodeAutoIndent on bring layout text of their own, so that it stays readable.
// Positions (childCount, childAt, Insert(index)) count child nodes as the
// document holds them: in a built document the element children and real
// text only, in a loaded one every child node, layout text included.
//
// Builders work with node creation on (the default). Readers of outside files
// (importers) must switch it off (DocOptions::nodeAutoCreate = false) and ask
// Has<Name>() before reading an optional element or attribute: with creation
// on, reading an absent element appends an empty one, and a document read
// that way and saved again is no longer valid against its schema. The
// presence check never creates a node, in either mode.

#include <money.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct _xmlNode;
struct _xmlDoc;

namespace vimo::xb {

// --- errors ----------------------------------------------------------------

class BindingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
// "Node \"%s\" not found", "Element \"%s\" does not contain a single text node",
// load and save failures.
class XmlDocError : public BindingError { using BindingError::BindingError; };
// "Interface not supported": a node of another class, or a document element of
// another schema version.
class InterfaceCastError : public BindingError { using BindingError::BindingError; };
// "Could not convert variant of type (%s) into type (%s)"
class ConversionError : public BindingError { using BindingError::BindingError; };
// "Overflow while converting variant of type (%s) into type (%s)"
class OverflowError : public BindingError { using BindingError::BindingError; };
// "List index out of bounds (%d)"
class ListError : public BindingError { using BindingError::BindingError; };
// A value XML 1.0 cannot hold, refused where it is set: "Element \"%s\":
// character U+%04X cannot be written". Written, it would make a file that
// every reader (the program's own included) refuses whole. The writer that
// catches it names the document it was building.
class InvalidCharError : public BindingError
{
public:
    InvalidCharError(std::string element, char32_t character);
    const std::string &element() const { return m_element; }
    char32_t character() const { return m_character; }

private:
    std::string m_element;
    char32_t m_character;
};

// The first character of the UTF-8 text `utf8` that XML 1.0 cannot hold (a
// control character other than tab, line feed and carriage return, U+FFFE,
// U+FFFF), or 0xFFFD for bytes that are no UTF-8; nullopt when it has none.
std::optional<char32_t> invalidXmlChar(std::string_view utf8);

// --- tables ----------------------------------------------------------------

enum class Kind : uint8_t { Child, List, Text, Int32, Int8, UInt32, Boolean, Money, Attribute };

struct ClassInfo;
struct UnitInfo;

struct MemberInfo
{
    const char *name;
    // nullptr: the parent element's namespace; otherwise the namespace that the
    // schema gives the element (with the prefix to declare it under).
    const char *ns;
    const char *prefix;
    Kind kind;
    const ClassInfo *cls;       // Child and List: the class of the element or items
};

struct ClassInfo
{
    const char *name;
    const ClassInfo *base;
    const MemberInfo *members;  // own members, in schema order
    std::size_t memberCount;
    const UnitInfo *unit;

    bool derivesFrom(const ClassInfo &other) const;
};

struct UnitInfo
{
    const char *name;
    const char *ns;
    const char *rootTag;
    const ClassInfo *rootClass;
    const char *schema;         // relative to the schema folder
    const ClassInfo *const *classes;
    std::size_t classCount;
};

// Tag of the range-checked reads: nagl.Miesiac(xb::checked) gives nullopt when
// the number in the file does not fit the value type (the plain read wraps, as
// the files written by earlier versions rely on). Empty or non-numeric text
// fails as in the plain read.
struct Checked {};
inline constexpr Checked checked{};

// --- document --------------------------------------------------------------

struct DocOptions
{
    bool nodeAutoCreate = true;
    bool nodeAutoIndent = false;
    bool namespaceDecl = true;
    std::string indent = "  ";
};

class Node;
struct DocState;

class XmlDocument
{
public:
    XmlDocument();
    explicit XmlDocument(DocOptions options);
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Outside files: no network, no DTD, no entity expansion. Throws XmlDocError.
    static std::unique_ptr<XmlDocument> loadFile(const std::string &path, DocOptions options = {});
    static std::unique_ptr<XmlDocument> loadText(std::string_view xml, DocOptions options = {});

    DocOptions &options();
    const DocOptions &options() const;

    // UTF-8 with its declaration, CR LF line ends; a built document that
    // indents is laid out here, a loaded one keeps its own layout.
    std::string saveToText() const;
    void saveToFile(const std::string &path) const;

    bool hasDocumentElement() const;
    Node documentElement() const;

    // The libxml2 tree, for passes over it that need no copy of the text
    // (schema validation); it stays the document's. In a loaded document
    // that nothing has counted or changed child nodes of yet, the layout
    // text before elements, comments and instructions is not in it as
    // nodes (it is kept aside and written back on save); a schema sees no
    // difference.
    _xmlDoc *libxmlTree() const;

    // Binds the document element to `cls`: creates it (tag in `ns`, no prefix,
    // default namespace declared) when the document has none; refuses a document
    // element of another name or namespace with InterfaceCastError, leaving the
    // document as it was.
    Node docBinding(const char *tag, const char *ns, const ClassInfo &cls);

private:
    static std::unique_ptr<XmlDocument> finishLoad(void *context, void *parsed, DocOptions options);
    void write(void *file, std::string *text) const;

    std::shared_ptr<DocState> d;
};

// --- nodes -----------------------------------------------------------------

class NodeList;

// One element of a document (or another node reached through child nodes).
// Copies are cheap and refer to the same node; a view keeps its document alive.
class Node
{
public:
    Node() = default;

    bool isNull() const { return m_node == nullptr; }
    const ClassInfo *classInfo() const { return m_class; }

    std::string nodeName() const;
    std::string localName() const;
    std::string prefix() const;
    std::string namespaceURI() const;
    bool isElement() const;

    // The element's own text (the form code of KodFormularza and the like).
    std::string text() const;
    void setText(std::string_view value);
    // As text(), but an empty text reads as no value.
    std::optional<std::string> nodeValue() const;
    void setNodeValue(std::string_view value) { setText(value); }

    std::optional<std::string> attribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    // No value: the attribute (of that name, without namespace) is removed.
    void setAttribute(std::string_view name, std::nullopt_t);
    // Adds xmlns:prefix="uri" (xmlns="uri" for an empty prefix) to the element.
    void declareNamespace(std::string_view prefix, std::string_view uri);

    bool hasChildNodes() const;
    int childCount() const;
    // Every child node the document holds (see the layout note at the top:
    // a loaded document's layout text counts, a built one has none).
    Node childAt(int index) const;
    // The child elements in document order, each with its own text as
    // text() reads it (empty for an element without any) but without a view
    // per node and without giving an empty element a text node: for the
    // readers of large registers. Throws XmlDocError as text() does.
    void readChildTexts(const std::function<void(const char *localName, const char *text)> &each) const;
    Node parentNode() const;
    std::string xml() const;

    bool operator==(const Node &o) const { return m_node == o.m_node; }

    // A view of `node` as class `cls`: InterfaceCastError unless it is of it.
    static Node checked(const Node &node, const ClassInfo &cls);

protected:
    // Accessors that the generated classes are made of.
    Node child(const MemberInfo *m) const;
    // Whether the element (or attribute) is there; creates nothing.
    bool present(const MemberInfo *m) const;
    std::string readText(const MemberInfo *m) const;
    int32_t readInt32(const MemberInfo *m) const;
    int8_t readInt8(const MemberInfo *m) const;
    std::optional<int8_t> readInt8Checked(const MemberInfo *m) const;
    uint32_t readUInt32(const MemberInfo *m) const;
    std::optional<uint32_t> readUInt32Checked(const MemberInfo *m) const;
    bool readBoolean(const MemberInfo *m) const;
    vimo::Money readMoney(const MemberInfo *m) const;
    std::string readAttribute(const MemberInfo *m) const;
    void writeText(const MemberInfo *m, std::string_view v);
    void writeInt32(const MemberInfo *m, int32_t v);
    void writeInt8(const MemberInfo *m, int8_t v);
    void writeUInt32(const MemberInfo *m, uint32_t v);
    void writeBoolean(const MemberInfo *m, bool v);
    void writeMoney(const MemberInfo *m, vimo::Money v);
    void writeAttribute(const MemberInfo *m, std::string_view v);

private:
    friend class XmlDocument;
    friend class NodeList;
    friend struct DocState;
    Node(std::shared_ptr<DocState> doc, _xmlNode *node, const ClassInfo *cls)
        : m_doc(std::move(doc)), m_node(node), m_class(cls) {}
    _xmlNode *leaf(const MemberInfo *m) const;
    // A new element for `m`, appended (refused without node creation).
    _xmlNode *created(const MemberInfo *m) const;
    _xmlNode *find(const MemberInfo *m) const;

    std::shared_ptr<DocState> m_doc;
    _xmlNode *m_node = nullptr;
    const ClassInfo *m_class = nullptr;
};

// The items of one repeated element. It has no element of its own: it is
// hosted in the parent and shows the parent's children of the item name, in
// document order. The items are indexed, so count and access by index cost no
// walk of the parent's children.
class NodeList
{
public:
    NodeList(const Node &parent, const MemberInfo *item);

    int Count() const;
    Node Nodes(int index) const;
    // The items in document order, for a reader that takes them one after
    // another: a walk of the parent's children, without the index (which a
    // long register would have to build and hold only to be read once).
    void forEachNode(const std::function<void(const Node &)> &each) const;
    void Clear();
    void Delete(int index);
    // Takes the node out of the parent; its former index among the items, or -1.
    int Remove(const Node &node);

protected:
    Node addItem();
    // Before the parent's child node at `index`, counted as childAt counts
    // (a built document's elements and texts, a loaded one's every node);
    // -1 or an index at or past the end appends.
    Node insertItem(int index);
    Node item(int index) const;

private:
    Node m_parent;
    const MemberInfo *m_item;
};

template<class Item>
class ItemList : public NodeList
{
public:
    using NodeList::NodeList;
    Item Add() { return Item(addItem()); }
    Item Insert(int index) { return Item(insertItem(index)); }
    Item Items(int index) const { return Item(item(index)); }
    template<class F>
    void forEachItem(F each) const
    {
        forEachNode([&](const Node &n) { each(Item(n)); });
    }
};

// A list element of its own: an element that holds the items of one repeated
// element and nothing else (the transfer files keep every list so). The view
// is the list element; the list operations see only its children of the item
// name. The item is the class's one member, of kind List.
template<class Item>
class ItemCollection : public Node
{
public:
    int Count() const { return items().Count(); }
    Node Nodes(int index) const { return items().Nodes(index); }
    void Clear() { items().Clear(); }
    void Delete(int index) { items().Delete(index); }
    int Remove(const Node &node) { return items().Remove(node); }
    Item Items(int index) const { return items().Items(index); }
    Item Add() { return items().Add(); }
    Item Insert(int index) { return items().Insert(index); }

protected:
    ItemCollection() = default;
    explicit ItemCollection(const Node &node) : Node(node) {}

private:
    ItemList<Item> items() const { return ItemList<Item>(*this, &classInfo()->members[0]); }
};

// The members of a class with those of its bases first, in schema order.
std::size_t flattenMembers(const ClassInfo &cls, const MemberInfo **out, std::size_t capacity);

} // namespace vimo::xb
