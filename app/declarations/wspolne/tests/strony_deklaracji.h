#pragma once
// A printout recorded instead of printed: the texts of its pages are kept in
// the caller's list when the job ends, after the engine lets the surface go.
#include <surface.h>

#include <QStringList>

namespace vimo::testy {

class StronyDeklaracji : public print::SurfaceZapisu
{
public:
    // CaleStrony: one entry a page, its lines joined by '\n'; Wiersze: one
    // entry a line, the pages one after another.
    enum Uklad { CaleStrony, Wiersze };

    explicit StronyDeklaracji(QStringList &cel, Uklad uklad = CaleStrony) : m_cel(cel), m_uklad(uklad) {}
    bool zakoncz() override
    {
        for (int s = 0; s < strony(); ++s) {
            if (m_uklad == CaleStrony)
                m_cel << tekstStrony(s).join(u'\n');
            else
                m_cel << tekstStrony(s);
        }
        return SurfaceZapisu::zakoncz();
    }

private:
    QStringList &m_cel;
    Uklad m_uklad;
};

} // namespace vimo::testy
