#pragma once
// A printout recorded instead of printed: the texts of its pages are kept in
// the caller's list when the job ends, after the engine lets the surface go.
#include <surface.h>

#include <QStringList>

namespace vimo::registers::testy {

class StronyWydruku : public print::SurfaceZapisu
{
public:
    explicit StronyWydruku(QStringList &cel) : m_cel(cel) {}
    bool zakoncz() override
    {
        for (int s = 0; s < strony(); ++s)
            m_cel << tekstStrony(s);
        return SurfaceZapisu::zakoncz();
    }

private:
    QStringList &m_cel;
};

} // namespace vimo::registers::testy
