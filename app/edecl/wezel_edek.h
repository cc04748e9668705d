#pragma once

// Writing a declaration through the bindings' DOM by element names, so that
// one writer serves every form version: the names come from the version
// tables, the namespaces, prefixes and value kinds from the binding unit.
// A name the version's schema does not have is refused (BindingError), never
// written as text.

#include <xmlbinding.h>

#include <string>
#include <string_view>

namespace vimo::edecl {

class Wezel : public xb::Node
{
public:
    Wezel() = default;
    explicit Wezel(const xb::Node &n) : xb::Node(n) {}

    // Whether the element's class has a member of that local name.
    bool ma(std::string_view nazwa) const;
    // The child element (created on first access).
    Wezel operator[](std::string_view nazwa) const;
    // Element or attribute value in the member's own kind: text as is,
    // numbers parsed from the decimal text given.
    void ustaw(std::string_view nazwa, std::string_view wartosc);
    // A new item of a repeated element.
    Wezel dodaj(std::string_view nazwa);
    // The member's kind (refuses an unknown name).
    xb::Kind rodzaj(std::string_view nazwa) const;

private:
    const xb::MemberInfo *czlonek(std::string_view nazwa) const;
};

} // namespace vimo::edecl
