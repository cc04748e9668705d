#include "wada_json.h"

namespace vimo {

bool jsonZaGleboki(std::string_view tekst)
{
    int glebokosc = 0;
    bool wTekscie = false;
    for (size_t i = 0; i < tekst.size(); ++i) {
        const char c = tekst[i];
        if (wTekscie) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                wTekscie = false;
        } else if (c == '"') {
            wTekscie = true;
        } else if (c == '[' || c == '{') {
            if (++glebokosc > kGlebokoscJson)
                return true;
        } else if (c == ']' || c == '}') {
            --glebokosc;
        }
    }
    return false;
}

} // namespace vimo
