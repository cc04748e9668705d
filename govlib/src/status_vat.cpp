/*
 * Tells whether a tax number belongs to an active VAT payer. The number is reduced to digits and
 * checked locally, and only a plausible one is sent to the portal. The portal conversation is one
 * GET and two POSTs in fixed order, where each POST returns two header values from the answer
 * before it. The last answer is JSON carrying HTML, and one span of it is compared with the
 * sentence for an active payer. Failures travel as exceptions up to mfSprawdzVAT, which turns them
 * into a result code and the last-error text.
 */
#include "status_vat.h"

#include "http_transport.h"
#include "uslugi_ustawienia.h"
#include "frame.h"
#include "uslugi_wspolne.h"
#include "xml_dokument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>
#include <stdexcept>

namespace fw {

namespace {

const char *const MF_HEADER_FVL = "Fast-Ver-Last";
const char *const MF_HEADER_FVLS = "Fast-Ver-Source";
// Compared byte for byte with the start of the portal's text, so any other wording counts as not
// active.
const std::string MF_STR_SUKCES = "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT czynny";

// Keeps the order of the pairs and encodes names as well as values: (a,1), (b,2) gives a=1&b=2.
std::string formularz(const std::vector<std::pair<std::string, std::string>> &pola)
{
    std::string w;
    for (const auto &[k, v] : pola) {
        if (!w.empty())
            w += '&';
        w += kodujSegmentUrl(k) + '=' + kodujSegmentUrl(v);
    }
    return w;
}

// Deeper than any page of the portal nests; libxml2's HTML parser cuts a
// tree off further down (at 256 levels in the versions we build with) and
// would leave the verdict out unsaid.
constexpr int kGlebokoscHtml = 64;

// The text of the first span of that id in document order, at most
// uslugi::kMaksPola bytes. Iterative: the depth of the tree is the answer's.
// Throws std::runtime_error with the reason for a tree nested past
// kGlebokoscHtml or a text longer than the bound.
std::string tekstSpanu(xmlNodePtr korzen, const char *id)
{
    const std::string odmowa = "Nieprawidłowa odpowiedź portalu: ";
    std::optional<std::string> w;
    // Level of the node n, with the root at 1; it has to change with every step down or up.
    int glebokosc = 1;
    for (xmlNodePtr n = korzen; n;) {
        // Only the first match is taken, but the walk goes on, so the depth bound covers the whole
        // tree.
        if (!w && n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, BAD_CAST "span") == 0) {
            xmlChar *a = xmlGetProp(n, BAD_CAST "id");
            const bool pasuje = a && xmlStrEqual(a, BAD_CAST id);
            xmlFree(a);
            if (pasuje) {
                w = tekstWezla(n, uslugi::kMaksPola);
                if (!w)
                    throw std::runtime_error(odmowa + "komunikat dłuższy niż " + uslugi::opisMaksimum(uslugi::kMaksPola));
            }
        }
        if (n->children) {
            // A node on level 64 that has children raises the count to 65 and is refused.
            if (++glebokosc > kGlebokoscHtml)
                throw std::runtime_error(odmowa + "elementy zagnieżdżone głębiej niż " + std::to_string(kGlebokoscHtml)
                                         + " poziomy");
            n = n->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling; reaching the root's own level
        // without one ends the walk.
        while (n && !n->next) {
            n = n->parent == korzen->parent ? nullptr : n->parent;
            --glebokosc;
        }
        if (n)
            n = n->next;
    }
    return w.value_or(std::string());
}

} // namespace

// Drops everything but ASCII digits, so "123-456-32-18" becomes "1234563218".
std::string TrimNIP(const std::string &tekst)
{
    std::string w;
    for (char c : tekst)
        if (c >= '0' && c <= '9')
            w += c;
    return w;
}

// Expects digits only, as TrimNIP leaves them. For 1234563218 the weighted sum is 118, and 118 %
// 11 = 8 equals the last digit. A remainder of 10 matches no digit, so such a number is rejected.
bool SprawdzNipSum(const std::string &nip10)
{
    static const int wagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    if (nip10.size() != 10)
        return false;
    int suma = 0;
    for (int i = 0; i < 9; ++i)
        suma += (nip10[static_cast<size_t>(i)] - '0') * wagi[i];
    return suma % 11 == nip10[9] - '0';
}

bool TMFNIPChecker::CheckNIP(const std::string &ANIP, std::string &AKomunikat)
{
    if (const std::string blad = bladPrzelacznikow(); !blad.empty())
        throw std::runtime_error(blad);
    // Binding to a member of the returned temporary keeps the whole settings object alive until
    // the function ends.
    const std::string &portal = ustawieniaUslug().portalVat;
    HttpKlient klient(HttpKlient::Opcje{true, true});
    const char *formTyp = "application/x-www-form-urlencoded";

    auto odp = klient.wykonaj("GET", portal + "/_/", "", "", {});
    if (odp.status == 0)
        throw std::runtime_error(odp.blad);
    if (odp.status != 200)
        throw std::runtime_error("Portal odpowiedział kodem HTTP " + std::to_string(odp.status));
    std::string fvl = odp.naglowek(MF_HEADER_FVL), fvls = odp.naglowek(MF_HEADER_FVLS);
    // Cleared here so that HTML giving no document leaves an empty text, and so a false result,
    // instead of the caller's old one.
    AKomunikat.clear();

    odp = klient.wykonaj("POST", portal + "/_/ExecuteAction", formTyp,
                         formularz({{"ACTION__", "1005"}, {"FAST_VERLAST__", fvl}, {"FAST_VERLAST_SOURCE__", fvls}}), {});
    if (odp.status == 0)
        throw std::runtime_error(odp.blad);
    // The second answer's values replace the first ones; the last request sends these.
    fvl = odp.naglowek(MF_HEADER_FVL);
    fvls = odp.naglowek(MF_HEADER_FVLS);

    odp = klient.wykonaj("POST", portal + "/_/EventOccurred", formTyp,
                         formularz({{"b-6", "NIP"}, {"b-7", ANIP}, {"DOC_MODAL_ID__", "0"}, {"EVENT__", "b-8"},
                                    {"FAST_VERLAST__", fvl}, {"FAST_VERLAST_SOURCE__", fvls}}), {});
    if (odp.status == 0)
        throw std::runtime_error(odp.blad);
    if (const std::string wada = uslugi::wadaOdpowiedziJson(odp.cialo); !wada.empty())
        throw std::runtime_error("Nieprawidłowa odpowiedź portalu: " + wada);
    // With exceptions off, malformed JSON gives a discarded value, which is no object and falls
    // into the error below.
    const auto j = nlohmann::json::parse(odp.cialo, nullptr, false);
    if (!j.is_object() || !j.contains("html") || !j["html"].is_string())
        throw std::runtime_error("Nieprawidłowa odpowiedź portalu");
    const std::string html = j["html"].get<std::string>();
    // HTML's own entities only (the HTML parser reads no internal subset),
    // nothing from the network, and no HTML_PARSE_HUGE: the parser keeps
    // its own bounds of depth and size.
    const DocPtr doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
    if (doc)
        AKomunikat = tekstSpanu(xmlDocGetRootElement(doc.get()), "caption2_b-3");
    return AKomunikat.compare(0, MF_STR_SUKCES.size(), MF_STR_SUKCES) == 0 && AKomunikat.size() >= MF_STR_SUKCES.size();
}

uint32_t mfSprawdzVAT(const std::string &ANip)
{
    try {
        const std::string nip = TrimNIP(ANip);
        if (nip.size() != 10) {
            ustawBlad("Nieprawidłowy nr NIP (niewłaściwy format)");
            return 2;
        }
        if (!SprawdzNipSum(nip)) {
            ustawBlad("Nieprawidłowy nr NIP (niewłaściwa suma kontrolna)");
            return 3;
        }
        std::string komunikat;
        const bool czynny = TMFNIPChecker::CheckNIP(nip, komunikat);
        // Set for both verdicts, so the portal's sentence can be read after a 1 as well as after a
        // 0.
        ustawBlad(komunikat);
        return czynny ? 1 : 0;
    } catch (const std::exception &e) {
        ustawBlad(e.what());
        return 4;
    }
}

} // namespace fw
