#pragma once

// A document rewritten in UTF-7 as a hostile sender writes it: declared
// so, every character but letters, digits and spaces shifted into base64,
// no '<' byte left for a scan of bytes to see. Header only: the library's
// and posto's tests use it too.

#include <string>
#include <string_view>

namespace vimo::testing {

// The UTF-8 text `tekst` in UTF-7 (characters of the basic plane).
inline std::string utf7(std::string_view tekst)
{
    static constexpr char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string w;
    w.reserve(tekst.size() * 5);
    for (size_t i = 0; i < tekst.size();) {
        const auto b = static_cast<unsigned char>(tekst[i]);
        unsigned z = b;
        size_t n = 1;
        if (b >= 0xE0 && i + 2 < tekst.size()) {
            z = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(tekst[i + 1]) & 0x3Fu) << 6
                | (static_cast<unsigned char>(tekst[i + 2]) & 0x3Fu);
            n = 3;
        } else if (b >= 0xC0 && i + 1 < tekst.size()) {
            z = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(tekst[i + 1]) & 0x3Fu);
            n = 2;
        }
        i += n;
        if (z < 0x80 && ((z >= '0' && z <= '9') || (z >= 'A' && z <= 'Z') || (z >= 'a' && z <= 'z') || z == ' ')) {
            w += static_cast<char>(z);
            continue;
        }
        // one 16-bit unit: three base64 characters
        w += '+';
        w += b64[(z >> 10) & 0x3F];
        w += b64[(z >> 4) & 0x3F];
        w += b64[(z << 2) & 0x3F];
        w += '-';
    }
    return w;
}

// `dokument` (its own declaration, if any, dropped) declared and written in UTF-7.
inline std::string dokumentUtf7(std::string_view dokument,
                                std::string_view deklaracja = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>")
{
    if (dokument.substr(0, 5) == "<?xml")
        if (const size_t k = dokument.find("?>"); k != std::string_view::npos)
            dokument.remove_prefix(k + 2);
    return std::string(deklaracja) + utf7(dokument);
}

// The same behind a declaration of two encodings: a scan that reads the
// first sees UTF-8, a parser that takes the last decodes UTF-7.
inline std::string dokumentDwaKodowania(std::string_view dokument)
{
    return dokumentUtf7(dokument, "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?>");
}

} // namespace vimo::testing
