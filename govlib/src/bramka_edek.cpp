/*
 * Sends a document to the gateway and asks for its receipt, each as one SOAP call over HTTP. Both
 * entry points build a request envelope, post it through one shared routine and get back a flat
 * list of name and value pairs, from which the status code, descriptions and receipt are picked.
 * Failures travel inside as exceptions; the entry points turn them into return codes and a
 * last-error text. Out parameters are written only after the answer has been accepted.
 */
#include "bramka_edek.h"

#include "crypto.h"
#include "http_transport.h"
#include "uslugi_ustawienia.h"
#include "frame.h"
#include "uslugi_wspolne.h"
#include "teksty_p.h"
#include "xml_dokument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace fw {

namespace {


// Namespaces are names, not addresses: they stay the production gateway's
// whichever instance is called.
const char *const NS_SOAP = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const NS_BRAMKA = "https://bramka.e-deklaracje.mf.gov.pl/xsd";

struct ZwolnijDokument {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Dokument = std::unique_ptr<xmlDoc, ZwolnijDokument>;

// Thrown when the answer holds no response element.
struct BrakOdpowiedzi {};
std::string adresBramki(bool testowa)
{
    const auto &u = ustawieniaUslug();
    // The choice of instance changes only the base address; the path after it is the same for test
    // and production.
    return (testowa ? adresUslugi("BramkaTest", u.bramkaTest) : adresUslugi("BramkaProd", u.bramkaProd))
        + "/uslugi/dokumenty";
}

// The request element and its children, in the gateway's namespace.
class Zadanie {
public:
    explicit Zadanie(const char *operacja)
        : m_doc(xmlNewDoc(BAD_CAST "1.0"))
    {
        xmlNodePtr env = xmlNewDocNode(m_doc.get(), nullptr, BAD_CAST "Envelope", nullptr);
        xmlDocSetRootElement(m_doc.get(), env);
        xmlNsPtr soap = xmlNewNs(env, BAD_CAST NS_SOAP, BAD_CAST "soapenv");
        xmlSetNs(env, soap);
        xmlNodePtr body = xmlNewChild(env, soap, BAD_CAST "Body", nullptr);
        // Given a null namespace, xmlNewChild lets the child inherit its parent's, here the SOAP
        // one. The gateway's namespace can be declared only once the element exists, so it is set
        // afterwards and replaces the inherited one.
        m_element = xmlNewChild(body, nullptr, BAD_CAST operacja, nullptr);
        m_ns = xmlNewNs(m_element, BAD_CAST NS_BRAMKA, BAD_CAST "ns");
        xmlSetNs(m_element, m_ns);
    }
    void pole(const char *nazwa, const std::string &wartosc)
    {
        // xmlNewTextChild escapes the text.
        xmlNewTextChild(m_element, m_ns, BAD_CAST nazwa, BAD_CAST wartosc.c_str());
    }
    std::string tekst() const
    {
        xmlChar *bufor = nullptr;
        int dl = 0;
        xmlDocDumpMemoryEnc(m_doc.get(), &bufor, &dl, "UTF-8");
        // The dump is a buffer allocated by libxml, so it is copied by its reported length and
        // then released with xmlFree.
        std::string w(reinterpret_cast<char *>(bufor), static_cast<size_t>(dl));
        xmlFree(bufor);
        return w;
    }

private:
    // Owns the whole tree. The two pointers below point into it and are not freed separately.
    Dokument m_doc;
    xmlNodePtr m_element = nullptr;
    xmlNsPtr m_ns = nullptr;
};

// Matches by namespace URI and local name, so the prefix the sender chose does not matter. A null
// node, a text node or an element without a namespace gives false.
bool element(xmlNodePtr n, const char *ns, const char *nazwa)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nazwa) && n->ns
        && xmlStrEqual(n->ns->href, BAD_CAST ns);
}

struct Pola {
    std::vector<std::pair<std::string, std::string>> wartosci;
    // The first match wins when a name repeats. The pointer refers into the vector, so it is valid
    // only while this object lives and the list is unchanged.
    const std::string *znajdz(const char *nazwa) const
    {
        for (const auto &[n, w] : wartosci)
            if (n == nazwa)
                return &w;
        return nullptr;
    }
};

// A field of an answer: the receipt up to a size no real one comes near,
// every other a line or a paragraph.
std::string wartosc(xmlNodePtr n)
{
    // Only the local name is compared here. The limits come to 4194304 for the receipt and 65536
    // for other fields.
    const bool upo = xmlStrEqual(n->name, BAD_CAST "upo");
    const size_t maks = upo ? size_t(4) << 20 : size_t(64) << 10;
    std::optional<std::string> w = tekstWezla(n, maks);
    if (!w)
        throw BlednaOdpowiedz(std::string("pole ") + reinterpret_cast<const char *>(n->name) + " dłuższe niż "
                              + (upo ? "4 MB" : "64 KB"));
    return std::move(*w);
}

// One operation: POST the envelope with its SOAP action, read the children
// of the response element. Throws std::runtime_error with the reason, or
// BrakOdpowiedzi when the body holds no response element.
Pola wywolaj(bool testowa, const char *operacja, const Zadanie &zadanie)
{
    HttpKlient klient;
    // For sendDocument the extra header reads soapAction: "urn:sendDocument", with the quotes
    // included.
    const auto odp = klient.wykonaj("POST", adresBramki(testowa), "text/xml; charset=utf-8", zadanie.tekst(),
                                    {std::string("soapAction: \"urn:") + operacja + "\""});
    // Status 0 means there is no HTTP answer to examine, so the client's own error text becomes
    // the reason.
    if (odp.status == 0)
        throw std::runtime_error(odp.blad);
    std::string wada, skladnia;
    // Two kinds of trouble are kept apart: wada rejects the answer at once, whatever the status,
    // while skladnia is held back so that an unparsable error page is reported by its HTTP status
    // instead.
    const DocPtr doc = czytajOdpowiedzXml(odp.cialo, wada, &skladnia);
    if (!wada.empty())
        throw BlednaOdpowiedz(wada);
    xmlNodePtr env = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // An error page of another status is the status's; an answer with the
    // status of success is said with what is wrong with it.
    if (!element(env, NS_SOAP, "Envelope") && odp.status != 200)
        throw std::runtime_error("nieprawidłowa odpowiedź bramki (HTTP " + std::to_string(odp.status) + ")");
    // Reached without a document only when the status is 200, because a null root with another
    // status has already thrown above.
    if (!doc)
        throw BlednaOdpowiedz(skladnia);
    if (!element(env, NS_SOAP, "Envelope"))
        throw BlednaOdpowiedz("odpowiedź nie jest kopertą SOAP (element główny "
                              + (env ? "<" + std::string(reinterpret_cast<const char *>(env->name)).substr(0, 64) + ">"
                                     : std::string("brak"))
                              + ", HTTP " + std::to_string(odp.status) + ")");
    xmlNodePtr body = env->children;
    // Steps over whitespace text nodes and other children, such as a SOAP header, that may precede
    // the body.
    while (body && !element(body, NS_SOAP, "Body"))
        body = body->next;
    if (!body)
        throw std::runtime_error("odpowiedź bramki bez treści SOAP");
    // The response element is named after the operation: requestUPO is answered by
    // requestUPOResponse.
    const std::string nazwaOdpowiedzi = std::string(operacja) + "Response";
    for (xmlNodePtr n = body->children; n; n = n->next) {
        // Looked for before the final status check, since SOAP 1.1 faults normally come with HTTP
        // 500 and their text says more than the number.
        if (element(n, NS_SOAP, "Fault")) {
            std::string tekst;
            for (xmlNodePtr f = n->children; f; f = f->next)
                if (f->type == XML_ELEMENT_NODE && xmlStrEqual(f->name, BAD_CAST "faultstring"))
                    tekst = wartosc(f);
            throw std::runtime_error(tekst.empty() ? "błąd SOAP" : tekst);
        }
        if (element(n, NS_BRAMKA, nazwaOdpowiedzi.c_str())) {
            Pola p;
            for (xmlNodePtr c = n->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE)
                    p.wartosci.emplace_back(reinterpret_cast<const char *>(c->name), wartosc(c));
            return p;
        }
    }
    if (odp.status != 200)
        throw std::runtime_error("HTTP " + std::to_string(odp.status));
    // Left for a status 200 answer with neither fault nor response. The type does not derive from
    // std::exception, so callers need a separate handler for it.
    throw BrakOdpowiedzi{};
}

// The gateway's numbers are read with a range check: a status that does not
// fit 32 bits is a malformed answer, never a wrapped-around 200.
int32_t kodStatusu(const Pola &p, const char *nazwa)
{
    const std::string *t = p.znajdz(nazwa);
    // A missing field and an unreadable one throw different types, which gives the user
    // differently prefixed messages.
    if (!t)
        throw std::runtime_error(std::string("brak pola ") + nazwa + " w odpowiedzi bramki");
    const std::optional<int32_t> v = uslugi::kodUslugi(uslugi::liczbaTekstu(*t));
    if (!v)
        throw BlednaOdpowiedz(std::string("pole ") + nazwa + " brak lub poza zakresem");
    return *v;
}

// For optional fields: an absent one reads as empty text, where kodStatusu would throw.
std::string tekst(const Pola &p, const char *nazwa)
{
    const std::string *t = p.znajdz(nazwa);
    return t ? *t : std::string();
}

} // namespace

int edekWyslij(const std::string &APlikDek, bool ABramkaTestowa, bool APodpis, std::string &ARefId, int32_t &AStatus,
               std::string &AStatusOpis)
{
    struct stat st {};
    // A directory or other non-regular file counts as missing too, and returns 1 before anything
    // is sent.
    if (::stat(APlikDek.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ustawBlad("Brak pliku wejściowego");
        return 1;
    }
    try {
        std::string dokument;
        if (!QuickLoad(APlikDek, dokument))
            throw std::runtime_error(ostatniBlad());
        // One name serves as request element, SOAP action and base of the expected response name,
        // so the three cannot drift apart.
        const char *operacja = APodpis ? "sendDocument" : "sendUnsignDocument";
        Zadanie z(operacja);
        z.pole("document", Base64Encode(dokument));
        if (!APodpis) {
            // Messages about a document sent with authorisation data come
            // back in Polish, like every other answer the user reads.
            z.pole("language", "pl");
            z.pole("signatureType", "PIT");
        }
        const Pola p = wywolaj(ABramkaTestowa, operacja, z);
        // Parsed before the first out parameter is assigned, so a missing or out-of-range status
        // leaves the caller's values as they were.
        const int32_t status = kodStatusu(p, "status");
        ARefId = tekst(p, "refId");
        AStatus = status;
        AStatusOpis = tekst(p, "statusOpis");
        return 0;
    } catch (const BrakOdpowiedzi &) {
        ustawBlad("Brak obiektu odpowiedzi");
        return 2;
    } catch (const BlednaOdpowiedz &e) {
        ustawBlad(std::string("Nieprawidłowa odpowiedź bramki: ") + e.what());
        return 3;
    } catch (const std::exception &e) {
        ustawBlad(std::string("Wyjatek podczas wysylania dokumentu: ") + e.what());
        return 3;
    }
}

int edekPobierzUPO(const std::string &ARefId, bool ABramkaTestowa, const std::string &APlikWyj, int32_t &AStatus,
                   std::string &AStatusOpis)
{
    try {
        Zadanie z("requestUPO");
        z.pole("refId", ARefId);
        z.pole("language", "pl");
        const Pola p = wywolaj(ABramkaTestowa, "requestUPO", z);
        const int32_t status = kodStatusu(p, "status");
        const std::string upo = tekst(p, "upo");
        // An absent or empty receipt is no error: the call still returns 0 without writing a file,
        // and the caller has to look at AStatus. A failed save throws before the out values are
        // set, and ends in 3.
        if (!upo.empty() && !QuickSave(APlikWyj, upo))
            throw std::runtime_error(ostatniBlad());
        AStatus = status;
        AStatusOpis = tekst(p, "statusOpis");
        return 0;
    } catch (const BrakOdpowiedzi &) {
        ustawBlad("Brak obiektu odpowiedzi");
        return 2;
    } catch (const BlednaOdpowiedz &e) {
        ustawBlad(std::string("Nieprawidłowa odpowiedź bramki: ") + e.what());
        return 3;
    } catch (const std::exception &e) {
        ustawBlad(std::string("Błąd zapytania o UPO: ") + e.what());
        return 3;
    }
}

} // namespace fw
