/*
 * Carries texts between Qt and the library's zero-terminated UTF-16 buffers: przejmij copies and
 * frees what it is given, while the last-error text is only copied, not freed.
 */
#include "fiskwire_api.h"

#include <fiskwire.h>

namespace posto {

std::u16string u16(const QString &tekst)
{
    return std::u16string(reinterpret_cast<const char16_t *>(tekst.utf16()), size_t(tekst.size()));
}

QString przejmij(char16_t *tekst)
{
    if (!tekst)
        return {};
    const QString kopia = QString::fromUtf16(tekst);
    edekZwolnijTekst(tekst);
    return kopia;
}

QString ostatniBladBiblioteki()
{
    const char16_t *t = edekOstatniBladTekst();
    return t ? QString::fromUtf16(t) : QString();
}

} // namespace posto
