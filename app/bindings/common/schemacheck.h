#pragma once

// Compares a binding unit's tables with the official schema it was written
// for: per complex element, the child elements (name, order, single or
// repeated, namespace, value kind) and the attributes. Used by the structural
// tests of every binding family; the schemas are read from the local folder
// through its XML catalog, never from the network.

#include <xmlbinding.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::xb {

class SchemaSet
{
public:
    SchemaSet();
    ~SchemaSet();
    SchemaSet(const SchemaSet &) = delete;
    SchemaSet &operator=(const SchemaSet &) = delete;

    // `schemaDir` holds catalog.xml; `schemaFile` is relative to it.
    // Throws std::runtime_error when a schema cannot be read.
    void load(const std::string &schemaDir, const std::string &schemaFile);

    // Differences between the unit's tables and the schema; empty when they agree.
    std::vector<std::string> check(const UnitInfo &unit) const;

    // The same for one class against the element reached from the document
    // element by `path` (names of complex elements, the document element first).
    std::vector<std::string> checkClass(const std::vector<std::string> &path, const ClassInfo &cls) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The installation's schema folder (share/vimo-qx/schematy beside the
// program's bin/, see instalacja.h): the program and its tests read the same.
std::string schemaDir();

// Empty when the installation's schema `schemaRef` is there and compiles;
// else the user's message "Brak schematu <file> – zainstaluj program
// ponownie" naming the file.
std::string missingSchema(const std::string &schemaDir, const std::string &schemaRef);

// The file that a unit's schema reference names: a path relative to the
// folder, or the publisher's address of the schema, mapped by the catalog.
// Empty when the folder does not hold it.
std::string resolveSchema(const std::string &schemaDir, const std::string &schemaRef);

// Empty when the referenced schema is in the folder and compiles (its imports
// present); otherwise what the unit's structural check waits for. Adding the
// schema and its catalog entry turns the check on, with no change of the test.
std::string schemaUnavailable(const std::string &schemaDir, const std::string &schemaRef);

// What a schema check found: libxml2's messages (empty when the document
// is valid) and where the first of them points.
struct SchemaFault
{
    std::string messages;
    int line = 0;          // the first fault's line in the text, 0 when unknown
    std::string element;   // the local name of the element it names, if any
    // Where that element is in a checked tree: the index of each element
    // among its parent's child elements, from the document element's child
    // down (empty for the document element, or when unknown: a stream's check).
    std::vector<int> elementPath;
    bool hasElement = false;  // elementPath is known
    bool stopped = false;  // given up before the end, the messages unreliable
};

// Validates XML text against a schema of the folder (catalog, no network).
// Empty when valid, else libxml2's messages. Each schema is compiled once
// per process; callers on several threads may share it.
std::string validateAgainstSchema(const std::string &xml, const std::string &schemaDir, const std::string &schemaFile);

// The same for a document already loaded: its tree is validated as it
// stands, without writing or parsing it again.
std::string validateDocument(const XmlDocument &doc, const std::string &schemaDir, const std::string &schemaFile);

// The same for XML text checked as it is read, without building its tree:
// for a large file whose tree another thread builds from the same text.
// A text that is not well-formed gives "document is not well-formed" (the
// parser that builds the tree names the reason).
std::string validateStream(std::string_view xml, const std::string &schemaDir, const std::string &schemaFile);

// validateDocument and validateStream with where the first fault is. The
// stream's check asks `stop` before each block of a few kilobytes and is
// given up once it says so (called on the checking thread).
SchemaFault checkDocument(const XmlDocument &doc, const std::string &schemaDir, const std::string &schemaFile);
SchemaFault checkStream(std::string_view xml, const std::string &schemaDir, const std::string &schemaFile,
                        const std::function<bool()> &stop = {});

// A text that one thread is still reading in, in place (its first byte
// never moves), while another checks it: the bytes before what was
// published are final; the checking side waits for more. The writer ends
// with the whole text published, or gives up (the reader then stops as
// `stop` would stop it).
class GrowingText
{
public:
    explicit GrowingText(const char *data) : m_data(data) {}
    GrowingText(const GrowingText &) = delete;
    GrowingText &operator=(const GrowingText &) = delete;
    // The first `size` bytes are final; `whole`: there are no more.
    void publish(size_t size, bool whole);
    // Once it returns the reader touches the text no more.
    void abandon();
    // Up to `len` bytes from `at`, waiting until some are published: how
    // many were copied to `buf`, 0 at the end, -1 once given up.
    long read(size_t at, char *buf, size_t len);

private:
    const char *const m_data;
    std::mutex m_mutex;
    std::condition_variable m_more;
    size_t m_size = 0;
    bool m_whole = false, m_abandoned = false;
};

// checkStream of a text as it is read in: the check keeps pace with the
// reading. Given up (`stopped`) when the writer abandons the text.
SchemaFault checkStream(GrowingText &xml, const std::string &schemaDir, const std::string &schemaFile,
                        const std::function<bool()> &stop = {});

} // namespace vimo::xb
