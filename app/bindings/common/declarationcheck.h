#pragma once

// Checks that the tests of every declaration binding family share: the order
// of a class's elements as the tables give it, the element children of a
// built node, and the schema checks that run once the unit's published schema
// (with its imports) is in the schema folder and are skipped, naming what they
// wait for, until then. Tests only.

#include <schemacheck.h>
#include <xmlbinding.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vimo::xb::checks {

// The names of a class's elements and attributes (bases first), space-separated.
inline std::string memberNames(const ClassInfo &cls)
{
    const MemberInfo *members[512];
    const std::size_t n = flattenMembers(cls, members, 512);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (!out.empty())
            out += ' ';
        out += members[i]->name;
    }
    return out;
}

// The class of the element reached from the document element by member names.
inline const ClassInfo *classAt(const UnitInfo &unit, const std::vector<std::string> &path)
{
    const ClassInfo *cls = unit.rootClass;
    for (const std::string &name : path) {
        const MemberInfo *members[512];
        const std::size_t n = flattenMembers(*cls, members, 512);
        const ClassInfo *next = nullptr;
        for (std::size_t i = 0; i < n; ++i)
            if (members[i]->name == name)
                next = members[i]->cls;
        if (!next)
            return nullptr;
        cls = next;
    }
    return cls;
}

// The element children of a node as "name" or "{namespace}name" when the
// namespace is not the node's own, space-separated.
inline std::string childElements(const Node &node)
{
    std::string out;
    for (int i = 0; i < node.childCount(); ++i) {
        const Node c = node.childAt(i);
        if (!c.isElement())
            continue;
        if (!out.empty())
            out += ' ';
        if (c.namespaceURI() != node.namespaceURI())
            out += "{" + c.namespaceURI() + "}";
        out += c.localName();
    }
    return out;
}

// The unit's tables against its published schema.
inline void expectTablesMatchSchema(const UnitInfo &unit)
{
    const std::string waiting = schemaUnavailable(schemaDir(), unit.schema);
    if (!waiting.empty())
        GTEST_SKIP() << unit.name << " " << waiting;
    SchemaSet schema;
    schema.load(schemaDir(), unit.schema);
    std::string all;
    for (const auto &p : schema.check(unit))
        all += p + "\n";
    EXPECT_EQ(all, "") << unit.name;
}

// A document built through the unit against its published schema.
inline void expectValid(const UnitInfo &unit, const std::string &xml)
{
    const std::string waiting = schemaUnavailable(schemaDir(), unit.schema);
    if (!waiting.empty())
        GTEST_SKIP() << unit.name << " " << waiting;
    EXPECT_EQ(validateAgainstSchema(xml, schemaDir(), unit.schema), "") << unit.name << "\n" << xml;
}

// A document of another form, or with another root, does not bind to the
// unit: it is refused as an interface the document does not support.
inline void expectRefused(const UnitInfo &unit, const std::string &xml)
{
    auto doc = XmlDocument::loadText(xml);
    std::string error = "(no error)";
    try {
        doc->docBinding(unit.rootTag, unit.ns, *unit.rootClass);
    } catch (const BindingError &e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Interface not supported") << unit.name << "\n" << xml;
}

} // namespace vimo::xb::checks
