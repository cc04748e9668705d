#pragma once

// The element order of a built document against its binding unit: each
// element's children in the order its class lists them (the bindings' own
// tests hold the classes against the published schemas).

#include <xmlbinding.h>

#include <string>
#include <string_view>

namespace edektest {

inline void porzadekJakWKlasie(const vimo::xb::Node &n, std::string sciezka, std::string &bledy)
{
    if (!n.classInfo())
        return;
    const vimo::xb::MemberInfo *m[512];
    const std::size_t ile = vimo::xb::flattenMembers(*n.classInfo(), m, 512);
    std::size_t poz = 0;
    for (int i = 0; i < n.childCount(); ++i) {
        const vimo::xb::Node c = n.childAt(i);
        if (!c.isElement())
            continue;
        std::size_t j = poz;
        while (j < ile && std::string_view(m[j]->name).substr(std::string_view(m[j]->name).find(':') + 1) != c.localName())
            ++j;
        if (j == ile)
            bledy += sciezka + "/" + c.localName() + " out of order\n";
        else
            poz = j;
        if (j == ile || !m[j]->cls)
            continue;
        vimo::xb::Node zKlasa = c;
        if (!c.classInfo()) {
            try {
                zKlasa = vimo::xb::Node::checked(c, *m[j]->cls);
            } catch (const vimo::xb::BindingError &) {
                bledy += sciezka + "/" + c.localName() + " of another class\n";
                continue;
            }
        }
        porzadekJakWKlasie(zKlasa, sciezka + "/" + c.localName(), bledy);
    }
}


} // namespace edektest
