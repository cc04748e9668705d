/*
 * Carries text across the UTF-16 boundary into the UTF-8 used inside and back, and keeps the
 * process-wide state the rest relies on: the last error text, the settings and Stan. WczytajKonfig
 * copies the debug settings into Stan, and the log functions consult it at each call, so with the
 * defaults nothing is logged before it has run. Failing file helpers return false and leave their
 * reason through ustawBlad. Once przekierujKomunikatyXml has run, libxml2's messages take the same
 * path as the library's own log lines.
 */
#include "frame.h"

#include <zapis_pliku.h>

#include "fiskwire.h"
#include "teksty_p.h"

#include <certstore.h>
#include <inivalues.h>

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {

namespace {

// Held as UTF-16 so that ostatniBladUtf16 can lend a pointer without allocating. The file helpers
// below set it on failure and leave it alone on success, so it says nothing about whether the last
// call worked.
std::u16string g_komunikatBledu;

// The program reads the same file with the same reader, to name what the
// library will use.
vimo::IniValues &ustawienia()
{
    static vimo::IniValues u;
    return u;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; doUtf8 ensures both. Example:
// U+0142 takes the two-byte branch, 0xC0 | 5 and 0x80 | 2, giving C5 82.
void dopiszUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// ---- UTF-16 / UTF-8 ----

std::string doUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // The length test comes before s[i + 1] is read, so a high surrogate at the very end falls
        // to the replacement branch. Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600,
        // and the extra step of i skips the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        dopiszUtf8(out, c);
    }
    return out;
}

std::string doUtf8(const char16_t *s)
{
    return s ? doUtf8(std::u16string_view(s)) : std::string();
}

std::optional<std::string> doUtf8Opcja(const char16_t *s)
{
    if (!s)
        return std::nullopt;
    return doUtf8(s);
}

std::string lubNil(const char16_t *s)
{
    return s ? doUtf8(s) : std::string("<nil>");
}

std::u16string doUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The defaults serve a byte that cannot start a sequence, such as a stray 0x80: one U+FFFD
        // comes out and reading moves on by one byte.
        char32_t c = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4;
        }
        if (n > 1) {
            bool ok = i + n <= s.size();
            // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F
            // for three, 0x07 for four.
            char32_t v = b & (0x7F >> n);
            for (size_t k = 1; ok && k < n; ++k) {
                const unsigned char cb = static_cast<unsigned char>(s[i + k]);
                ok = (cb & 0xC0) == 0x80;
                v = (v << 6) | (cb & 0x3F);
            }
            // Indexed by sequence length, the least value that needs that length; anything lower
            // is an overlong form. C0 80 decodes to 0, below 0x80, so it is refused, n drops to 1
            // and the 80 is then read as a stray byte: two U+FFFD in all.
            static const char32_t najmniejsze[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= najmniejsze[n] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                c = v;
            else
                n = 1;
        }
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += n;
    }
    return out;
}

// ---- Out-texts ----

char16_t *nowyTekst(std::string_view utf8)
{
    const std::u16string t = doUtf16(utf8);
    // The caller owns the array and must release it through zwolnijTekst, whose delete[] matches
    // this new[]. The extra unit holds the terminator.
    auto *p = new char16_t[t.size() + 1];
    std::copy(t.begin(), t.end(), p);
    p[t.size()] = 0;
    return p;
}

void zwolnijTekst(char16_t *tekst)
{
    delete[] tekst;
}

void ustawWyjscie(char16_t **cel, std::string_view utf8)
{
    // The old pointer in *cel is overwritten, not freed. With a null cel no text is allocated at
    // all.
    if (cel)
        *cel = nowyTekst(utf8);
}

// ---- Last error ----

void ustawBlad(std::string_view utf8)
{
    g_komunikatBledu = doUtf16(utf8);
}

std::string ostatniBlad()
{
    return doUtf8(g_komunikatBledu);
}

const char16_t *ostatniBladUtf16()
{
    // The pointer is borrowed: it holds only until the next ustawBlad, and must not go to
    // zwolnijTekst.
    return g_komunikatBledu.c_str();
}

Stan &stan()
{
    static Stan s;
    return s;
}

// ---- Settings ----

std::string ustawienie(std::string_view sekcja, std::string_view klucz, std::string_view domyslna)
{
    return ustawienia().readString(sekcja, klucz, domyslna);
}

void ustawUstawienie(std::string_view sekcja, std::string_view klucz, std::string_view wartosc)
{
    ustawienia().set(sekcja, klucz, wartosc);
}

void WczytajKonfig()
{
    // Relative on purpose: the host's current directory, not the library's folder.
    Stan &s = stan();
    // a fifo at the name is refused at once, never waited on
    const bool wczytane = ustawienia().readFile("fiskwire.dll.ini");
    // Taken before the early return below, so that a failed read still records its reason.
    s.bladUstawien = ustawienia().refusal();
    if (!s.bladUstawien.empty())
        ustawBlad(s.bladUstawien);
    if (!wczytane)
        return;
    // "1" alone turns it on; another value is refused with every request
    s.logowanie = vimo::parseFlag(ustawienie("Debug", "Logowanie")).value_or(false);
    const std::string plik = ustawienie("Debug", "PlikLog");
    // An empty PlikLog leaves the earlier path in place; it does not bring back the default.
    if (!plik.empty())
        s.plikLog = plik;
}

// ---- Log ----

std::string plikLogu()
{
    const Stan &s = stan();
    return s.plikLog.empty() ? vimo::certstore::dataFolder() + "/fiskwire.log" : s.plikLog;
}

void GMDebugLn(std::string_view tekst)
{
    if (!stan().logowanie)
        return;
    const std::time_t teraz = std::time(nullptr);
    std::tm lok{};
    localtime_r(&teraz, &lok);
    char czas[32];
    std::strftime(czas, sizeof czas, "%d.%m.%Y %H:%M:%S", &lok);
    // a link planted under the log's name is not written through
    const int fd = vimo::pliki::otworzDoDopisania(plikLogu().c_str());
    if (fd < 0)
        return;
    // After fdopen succeeds the stream owns fd and fclose closes it; closing it by hand belongs to
    // the failure branch alone.
    if (FILE *f = ::fdopen(fd, "ab")) {
        // The length is passed because a string_view need not end with a zero.
        std::fprintf(f, "%s: %.*s\n", czas, int(tekst.size()), tekst.data());
        std::fclose(f);
    } else {
        ::close(fd);
    }
}

void GMDebugLnF(const char *format, ...)
{
    if (!stan().logowanie)
        return;
    va_list a;
    va_start(a, format);
    // The first vsnprintf, which only measures, uses up its va_list; the second pass needs its own
    // copy.
    va_list b;
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, format, a);
    va_end(a);
    std::string linia(n > 0 ? size_t(n) : 0, '\0');
    // The size counts the terminator, which lands on the string's own closing zero. A negative n,
    // a formatting error, skips this and logs an empty line.
    if (n > 0)
        std::vsnprintf(linia.data(), linia.size() + 1, format, b);
    va_end(b);
    GMDebugLn(linia);
}

// ---- Utilities ----

std::string GMBoolToStr(int32_t wartosc)
{
    // The number is shown unsigned, so -1 reads "true (4294967295)".
    return std::string(wartosc ? "true" : "false") + " (" + std::to_string(uint32_t(wartosc)) + ")";
}

std::string BinaryToDecimal(const unsigned char *bajty, size_t dlugosc)
{
    std::string cyfry = "0";
    for (size_t i = 0; i < dlugosc; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            int przeniesienie = (bajty[i] >> bit) & 1;
            for (size_t k = cyfry.size(); k-- > 0;) {
                // Each bit doubles the whole decimal number and adds itself, working from the last
                // digit. A digit 9 with a carry gives 19: 9 stays and 1 moves left, so the carry
                // never exceeds 1. Bytes 01 00 reach "1" after the first byte and double eight
                // times to "256".
                const int d = (cyfry[k] - '0') * 2 + przeniesienie;
                cyfry[k] = char('0' + d % 10);
                przeniesienie = d / 10;
            }
            if (przeniesienie)
                cyfry.insert(cyfry.begin(), char('0' + przeniesienie));
        }
    }
    // Leading zeros of the bytes double a zero and leave "0"; nothing to strip.
    return cyfry;
}

std::string BinaryToDecimal(std::string_view bajty)
{
    return BinaryToDecimal(reinterpret_cast<const unsigned char *>(bajty.data()), bajty.size());
}

bool plikIstnieje(const std::string &plik)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a directory or a fifo does
    // not.
    return !plik.empty() && ::stat(plik.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool QuickSave(const std::string &plik, std::string_view tresc)
{
    // zapiszPlik reports success as an empty text.
    if (const std::string blad = vimo::pliki::zapiszPlik(plik, tresc); !blad.empty()) {
        ustawBlad("Błąd podczas zapisu pliku: " + plik + ": " + blad);
        return false;
    }
    return true;
}

bool QuickLoad(const std::string &plik, std::string &tresc)
{
    tresc.clear();
    FILE *f = std::fopen(plik.c_str(), "rb");
    if (!f) {
        ustawBlad(std::string("Błąd podczas wczytywania pliku: ") + std::strerror(errno));
        return false;
    }
    char bufor[65536];
    size_t n;
    while ((n = std::fread(bufor, 1, sizeof bufor, f)) > 0)
        tresc.append(bufor, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart. errno is saved
    // next because fclose may change it.
    const bool blad = std::ferror(f);
    const int kod = errno;
    std::fclose(f);
    if (blad) {
        tresc.clear();
        ustawBlad(std::string("Błąd podczas wczytywania pliku: ") + std::strerror(kod));
        return false;
    }
    return true;
}

namespace {

xmlNodePtr pierwszyWezel(xmlDoc *doc, const char *xpath)
{
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        return nullptr;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(xmlXPathNewContext(doc),
                                                                         xmlXPathFreeContext);
    if (!ctx)
        return nullptr;
    // Freeing the result drops the set, not the document's nodes in it, so a returned element
    // lives as long as doc does.
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> wynik(
        xmlXPathNodeEval(root, BAD_CAST xpath, ctx.get()), xmlXPathFreeObject);
    // An expression that fails, or that yields a number, string or boolean, counts as nothing
    // found.
    if (!wynik || wynik->type != XPATH_NODESET || !wynik->nodesetval || wynik->nodesetval->nodeNr == 0)
        return nullptr;
    return wynik->nodesetval->nodeTab[0];
}

// Takes ownership of s and frees it; null gives an empty text.
std::string xmlNaString(xmlChar *s)
{
    std::string r = s ? reinterpret_cast<const char *>(s) : "";
    xmlFree(s);
    return r;
}

} // namespace

bool XmlPobierzAtrybut(xmlDoc *doc, const char *xpath, const char *atrybut, std::string &wartosc)
{
    wartosc.clear();
    xmlNodePtr w = pierwszyWezel(doc, xpath);
    if (!w || w->type != XML_ELEMENT_NODE)
        return false;
    // "xmlns" and "xmlns:p" are namespace declarations in libxml2, not attributes.
    const std::string_view nazwa(atrybut);
    if (nazwa == "xmlns" || nazwa.substr(0, 6) == "xmlns:") {
        // Plain "xmlns" gives an empty prefix, which matches a declaration whose prefix is null;
        // "xmlns:p" gives "p". Only declarations written on this element are searched, not
        // inherited ones.
        const std::string prefiks = nazwa.size() > 6 ? std::string(nazwa.substr(6)) : std::string();
        for (xmlNsPtr ns = w->nsDef; ns; ns = ns->next) {
            const std::string p = ns->prefix ? reinterpret_cast<const char *>(ns->prefix) : "";
            if (p == prefiks) {
                wartosc = ns->href ? reinterpret_cast<const char *>(ns->href) : "";
                return true;
            }
        }
        return false;
    }
    // Asked first so that a missing attribute returns false while an empty one returns true with
    // an empty text.
    if (!xmlHasProp(w, BAD_CAST atrybut))
        return false;
    wartosc = xmlNaString(xmlGetProp(w, BAD_CAST atrybut));
    return true;
}

bool XmlPobierzWartosc(xmlDoc *doc, const char *xpath, std::string &wartosc)
{
    wartosc.clear();
    xmlNodePtr w = pierwszyWezel(doc, xpath);
    if (!w)
        return false;
    // Gathers the text of all descendants: <a>x<b>y</b></a> gives "xy" for a.
    wartosc = xmlNaString(xmlNodeGetContent(w));
    return true;
}

std::string xmlTekst(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        // Text that is already escaped is escaped again: "&amp;" becomes "&amp;amp;".
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        // An XML parser turns a literal CR into LF, so only the character reference survives being
        // read back.
        case '\r': r += "&#xD;"; break;
        default: r += c;
        }
    }
    return r;
}

std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

// ---- libxml2 messages ----

namespace {

void komunikatXml(void *, const char *format, ...)
{
    char bufor[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 bytes is cut, not refused.
    std::vsnprintf(bufor, sizeof bufor, format, args);
    va_end(args);
    std::string t(bufor);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    if (!t.empty())
        GMDebugLn("libxml2: " + t);
}

void bladXml(void *, xmlErrorPtr e)
{
    if (!e || !e->message)
        return;
    std::string t(e->message);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    // The message goes in as an argument, so a percent sign in it is not read as a format.
    GMDebugLnF("libxml2: %s (linia %d)", t.c_str(), e->line);
}

} // namespace

void przekierujKomunikatyXml()
{
    xmlSetGenericErrorFunc(nullptr, komunikatXml);
    // Once this handler is set, libxml2 gives it the structured errors in place of the generic
    // one, so they are not logged twice.
    xmlSetStructuredErrorFunc(nullptr, bladXml);
}

// ---- Host hooks ----

std::optional<std::string> zapytajOHaslo(const std::string &plik, bool ponownie)
{
    if (!fiskwireHasloKlucza)
        return std::nullopt;
    std::vector<char16_t> bufor(1024, 0);
    const std::u16string nazwa = doUtf16(plik);
    const int32_t dano = fiskwireHasloKlucza(nazwa.c_str(), ponownie ? 1 : 0, bufor.data(), int32_t(bufor.size()));
    // A host that fills all 1024 units leaves no terminator; this forces one, so at most 1023
    // units are used.
    bufor.back() = 0;
    std::optional<std::string> haslo;
    // A non-zero answer with an empty buffer is an empty password, distinct from giving up.
    if (dano)
        haslo = doUtf8(bufor.data());
    // Wiped whatever the answer was; an ordinary memset before the buffer is freed could be
    // optimised away.
    OPENSSL_cleanse(bufor.data(), bufor.size() * sizeof(char16_t));
    return haslo;
}

void pokazCertyfikat(const std::string &szczegoly)
{
    if (fiskwirePokazCertyfikat)
        fiskwirePokazCertyfikat(doUtf16(szczegoly).c_str());
}

bool przekazNumerWysylki(const std::string &ref)
{
    return !fiskwireNumerWysylki || fiskwireNumerWysylki(doUtf16(ref).c_str()) != 0;
}

} // namespace fw
