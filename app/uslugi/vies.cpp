/*
 * Asks the VIES service whether a VAT number is valid and turns whatever comes back into a status
 * with a message. The request is built as an XML tree and sent; the answer passes a scan of its
 * raw markup, then the parser, and only then is walked for a fault or a result. Failures end in an
 * early return with errorMessage filled, and ok is set only after all fields have been read. An
 * overlong field is reported by an exception that checkVatEu catches itself.
 */
#include "vies.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <wada_xml.h>

#include <memory>

namespace vimo::uslugi {

namespace {

constexpr const char kSoap[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char kTypy[] = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";

struct ZwolnijDoc { void operator()(xmlDoc *d) const { xmlFreeDoc(d); } };
using Doc = std::unique_ptr<xmlDoc, ZwolnijDoc>;

QByteArray zadanie(const QString &countryCode, const QString &vatNumber)
{
    // Built through the tree so that whatever the user typed stays text.
    Doc doc(xmlNewDoc(BAD_CAST "1.0"));
    // The envelope declares both namespaces, so the children below can share them. Once it is the
    // root element, the tree is freed together with doc.
    xmlNode *env = xmlNewNode(nullptr, BAD_CAST "Envelope");
    xmlNs *soap = xmlNewNs(env, BAD_CAST kSoap, BAD_CAST "soapenv");
    xmlSetNs(env, soap);
    xmlNs *typy = xmlNewNs(env, BAD_CAST kTypy, BAD_CAST "urn");
    xmlDocSetRootElement(doc.get(), env);
    xmlNewChild(env, soap, BAD_CAST "Header", nullptr);
    xmlNode *body = xmlNewChild(env, soap, BAD_CAST "Body", nullptr);
    xmlNode *check = xmlNewChild(body, typy, BAD_CAST "checkVat", nullptr);
    // xmlNewTextChild escapes "&" and "<" in the content, whereas xmlNewChild would read an
    // ampersand as the start of an entity reference.
    xmlNewTextChild(check, typy, BAD_CAST "countryCode", BAD_CAST countryCode.toUtf8().constData());
    xmlNewTextChild(check, typy, BAD_CAST "vatNumber", BAD_CAST vatNumber.toUtf8().constData());
    xmlChar *tekst = nullptr;
    int n = 0;
    // The library allocates the buffer, so it is copied into the result and then released with
    // xmlFree.
    xmlDocDumpMemoryEnc(doc.get(), &tekst, &n, "UTF-8");
    QByteArray w(reinterpret_cast<const char *>(tekst), n);
    xmlFree(tekst);
    return w;
}

// Compares the namespace address and not the prefix, which the service is free to choose. A null
// node is simply no match.
bool jest(const xmlNode *n, const char *ns, const char *nazwa)
{
    return n && n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST ns)
        && xmlStrEqual(n->name, BAD_CAST nazwa);
}

// A null parent gives null, so look-ups can be chained and the missing step examined once at the
// end.
const xmlNode *dziecko(const xmlNode *rodzic, const char *ns, const char *nazwa)
{
    for (const xmlNode *c = rodzic ? rodzic->children : nullptr; c; c = c->next)
        if (jest(c, ns, nazwa))
            return c;
    return nullptr;
}

// Children of a SOAP fault are unqualified.
const xmlNode *dzieckoBezNs(const xmlNode *rodzic, const char *nazwa)
{
    for (const xmlNode *c = rodzic ? rodzic->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && !c->ns && xmlStrEqual(c->name, BAD_CAST nazwa))
            return c;
    return nullptr;
}

// A name or an address is a few lines; a text past this is no answer.
constexpr qsizetype kDlugoscPola = 64 << 10;

// Thrown by tekst and caught in checkVatEu; it carries the element's name for the message.
struct PoleZaDlugie
{
    QString nazwa;
};

// The text of an element and its descendants, walked without recursion;
// an element without a DTD holds no entity to expand.
QString tekst(const xmlNode *n)
{
    // A missing element reads as empty text, which is how an answer without an address is
    // accepted.
    if (!n)
        return {};
    QByteArray w;
    // Goes down to the first child, then along the siblings, in document order: <a>x<b>y</b>z</a>
    // gives "xyz".
    for (const xmlNode *c = n->children; c && c != n;) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
            w += reinterpret_cast<const char *>(c->content);
            // Counted in UTF-8 bytes, so a Polish letter counts as two. Exactly 65 536 bytes still
            // pass.
            if (w.size() > kDlugoscPola)
                throw PoleZaDlugie{QString::fromUtf8(reinterpret_cast<const char *>(n->name))};
        }
        if (c->type == XML_ELEMENT_NODE && c->children) {
            c = c->children;
            continue;
        }
        // Climbs until a parent has a next sibling, stopping at n itself so that the walk does not
        // stray into what follows the element.
        while (c != n && !c->next)
            c = c->parent;
        if (c != n)
            c = c->next;
    }
    return QString::fromUtf8(w);
}

} // namespace

QString domyslnyAdresVies()
{
    return QStringLiteral("https://ec.europa.eu/taxation_customs/vies/services/checkVatService");
}

TVatEuStatus checkVatEu(const QString &countryCode, const QString &vatNumber, const QString &adres,
                        const UstawieniaSieci &siec)
{
    TVatEuStatus s;
    s.countryCode = countryCode;
    s.vatNumber = vatNumber;
    const OdpowiedzHttp o = wyslij(adres.isEmpty() ? domyslnyAdresVies() : adres, zadanie(countryCode, vatNumber),
                                   {QStringLiteral("Content-Type: text/xml; charset=utf-8"), QStringLiteral("SOAPAction: \"\"")},
                                   siec);
    // No exchange took place, so the transport's message is all there is to report.
    if (!o.polaczono) {
        s.errorMessage = o.blad;
        return s;
    }
    // Outside input: no network, no DTD, no entities; the markup's bounds
    // before the parser, which is slow past them.
    if (const WadaXml w = wadaXml(std::string_view(o.tresc.constData(), size_t(o.tresc.size()))); w != WadaXml::Brak) {
        s.errorMessage = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: odpowiedź ") + QString::fromStdString(opisWadyXml(w));
        return s;
    }
    // a context of its own keeps the parser's reason for a text it refuses
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctx(xmlNewParserCtxt(), xmlFreeParserCtxt);
    Doc doc(ctx ? xmlCtxtReadMemory(ctx.get(), o.tresc.constData(), static_cast<int>(o.tresc.size()), "vies.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)
                : nullptr);
    // Applies to a success status only. An error page that is not XML goes on without a usable
    // envelope and ends below with its HTTP status as the message.
    if (o.ok() && (!doc || !ctx->wellFormed)) {
        s.errorMessage = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: odpowiedź nie jest poprawnym dokumentem XML: ")
                         + QString::fromStdString(opisBleduSkladniXml(ctx ? ctx->lastError.code : 0));
        if (ctx && ctx->lastError.line > 0)
            s.errorMessage += QStringLiteral(" (wiersz %1)").arg(ctx->lastError.line);
        return s;
    }
    // The parsed tree is asked for a DTD as well, before any text is taken from it.
    if (doc && (doc->intSubset || doc->extSubset)) {
        s.errorMessage = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: odpowiedź ") + QString::fromStdString(opisWadyXml(WadaXml::Dtd));
        return s;
    }
    try {
        const xmlNode *env = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        const xmlNode *body = jest(env, kSoap, "Envelope") ? dziecko(env, kSoap, "Body") : nullptr;
        // Looked for before the status is considered, because a fault comes with status 500 and
        // its text, such as MS_UNAVAILABLE, says more than the number.
        if (const xmlNode *fault = dziecko(body, kSoap, "Fault")) {
            s.errorMessage = tekst(dzieckoBezNs(fault, "faultstring")).trimmed();
            if (s.errorMessage.isEmpty())
                s.errorMessage = QStringLiteral("SOAP Fault");
            return s;
        }
        const xmlNode *odp = dziecko(body, kTypy, "checkVatResponse");
        const xmlNode *valid = dziecko(odp, kTypy, "valid");
        if (!odp || !valid) {
            // what the answer lacks, where the service answered at all
            s.errorMessage = !o.ok() ? o.opisBledu()
                             : !body ? QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: odpowiedź nie jest kopertą SOAP")
                             : !odp  ? QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: brak elementu checkVatResponse")
                                     : QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: brak pola valid");
            return s;
        }
        // The four spellings an XML Schema boolean may have. Anything else, "TRUE" included, is
        // refused instead of being taken as invalid, which would be a statement about the number.
        const QString v = tekst(valid).trimmed();
        if (v != QStringLiteral("true") && v != QStringLiteral("false") && v != QStringLiteral("1") && v != QStringLiteral("0")) {
            s.errorMessage = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES");
            return s;
        }
        s.valid = v == QStringLiteral("true") || v == QStringLiteral("1");
        s.name = tekst(dziecko(odp, kTypy, "name"));
        s.adress = tekst(dziecko(odp, kTypy, "address"));
    } catch (const PoleZaDlugie &p) {
        // The name may already be filled when the address proves too long, so the fields are
        // cleared and no half-read answer is returned.
        s.valid = false;
        s.name.clear();
        s.adress.clear();
        s.errorMessage = QStringLiteral("Nieprawidłowa odpowiedź serwisu VIES: pole ") + p.nazwa
            + QStringLiteral(" dłuższe niż %1 KB").arg(kDlugoscPola >> 10);
        return s;
    }
    s.ok = true;
    return s;
}

} // namespace vimo::uslugi
