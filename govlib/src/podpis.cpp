/*
 * Turns an XML file into one of two outputs: an enveloping XAdES signature made with a
 * certificate's private key, or the same document with a block of authorisation data appended to
 * its root. Both paths parse with libxml2 and work on the inclusive C14N 1.0 text of the document.
 * Signing builds from the inside out: the signed properties and the wrapped document become
 * strings, their digests go into SignedInfo, SignedInfo is signed, and those same strings are
 * joined into the output. The choice between SHA-1 and SHA-256 is read from the shared stan()
 * several times in one signing, so it must not change meanwhile. Failures come back as a nonzero
 * code, the reason being left in the shared last-error text.
 */
#include "podpis.h"

#include "cert.h"
#include "crypto.h"
#include "frame.h"
#include "xml_dokument.h"

#include <certstore.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fw {

namespace {

constexpr const char *NS_DS = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char *NS_XADES = "http://uri.etsi.org/01903/v1.3.2#";
// Has to name the algorithm that kanoniczny() runs, inclusive C14N 1.0 without comments; a
// verifier canonicalises SignedInfo by this URI.
constexpr const char *C14N_METHOD = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
// Unlike the XAdES namespace, this type URI carries no "v1.3.2"; the two are not meant to be made
// alike.
constexpr const char *SIGNED_PROPS_TYPE = "http://uri.etsi.org/01903#SignedProperties";
constexpr const char *NS_PODP = "http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Podpis/";

// The URI written into SignedInfo must agree with the hash that BCObliczSHAiPodpisz applies, or
// the signature will not verify.
const char *signatureMethod()
{
    return stan().uzyjSHA256 ? "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
                             : "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
}

// Declared for the certificate digest and for both references, so it must name the hash that
// BCObliczSHA computes. The SHA-256 URI belongs to the xmlenc namespace, while its RSA counterpart
// above belongs to xmldsig-more.
const char *digestMethod()
{
    return stan().uzyjSHA256 ? "http://www.w3.org/2001/04/xmlenc#sha256" : "http://www.w3.org/2000/09/xmldsig#sha1";
}


// No network, no external entities, no DTD loading: the document is data.
DocPtr wczytajXml(const std::string &plik)
{
    // Parser messages are suppressed, so an empty pointer is the sole sign of a missing or
    // malformed file, and callers must test for it.
    return DocPtr(xmlReadFile(plik.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Canonicalises the whole document as UTF-8; the XML declaration and comments do not survive.
bool kanoniczny(xmlDoc *doc, std::string &tekst)
{
    xmlChar *out = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    // The return value is the byte count, negative on error. The buffer is allocated by libxml2,
    // hence the copy and the xmlFree that follows on success and failure alike.
    if (n > 0 && out)
        tekst.assign(reinterpret_cast<const char *>(out), size_t(n));
    xmlFree(out);
    return n > 0 && !tekst.empty();
}

// Each template is already the canonical form of its element at the place it
// ends up, so the digests computed here are the ones a verifier recomputes.
// The text must therefore be written exactly as assembled.
std::string XML_SIGN_PROP(const std::string &digestMethod, const std::string &certDigest, const std::string &issuer,
                          const std::string &serial)
{
    // Both namespaces are declared here although the enclosing elements declare them too:
    // inclusive canonicalisation of this element alone renders every namespace in scope, ds before
    // xades. Empty elements are written as start and end tag pairs for the same reason. Issuer and
    // serial are text from the certificate and go through xmlTekst.
    return std::string("<xades:SignedProperties xmlns:ds=\"") + NS_DS + "\" xmlns:xades=\"" + NS_XADES
        + "\" Id=\"SignedProperties\"><xades:SignedSignatureProperties><xades:SigningCertificate><xades:Cert>"
          "<xades:CertDigest><ds:DigestMethod Algorithm=\"" + digestMethod + "\"></ds:DigestMethod><ds:DigestValue>"
        + certDigest + "</ds:DigestValue></xades:CertDigest><xades:IssuerSerial><ds:X509IssuerName>"
        + xmlTekst(issuer) + "</ds:X509IssuerName><ds:X509SerialNumber>" + xmlTekst(serial)
        + "</ds:X509SerialNumber></xades:IssuerSerial></xades:Cert></xades:SigningCertificate>"
          "</xades:SignedSignatureProperties></xades:SignedProperties>";
}

std::string XML_DOC(const std::string &kanonicznyDokument)
{
    // The document goes in unescaped as child markup, which works because its canonical form has
    // no XML declaration. The wrapper is part of what is hashed, since the reference "#Doc" points
    // at this element and not at the document's root.
    return std::string("<ds:Object xmlns:ds=\"") + NS_DS + "\" Id=\"Doc\">" + kanonicznyDokument + "</ds:Object>";
}

// The private key signs just this element; the properties and the document are protected through
// their digests in it. Neither reference lists transforms, so a verifier hashes the plain
// canonical form of the element it points to.
std::string XML_SIGN_INFO(const std::string &sigMethod, const std::string &digMethod, const std::string &propsDigest,
                          const std::string &docDigest)
{
    return std::string("<ds:SignedInfo xmlns:ds=\"") + NS_DS + "\" Id=\"SignedInfo\"><ds:CanonicalizationMethod Algorithm=\""
        + C14N_METHOD + "\"></ds:CanonicalizationMethod><ds:SignatureMethod Algorithm=\"" + sigMethod
        + "\"></ds:SignatureMethod><ds:Reference Id=\"SignedProperties-Ref\" Type=\"" + SIGNED_PROPS_TYPE
        + "\" URI=\"#SignedProperties\"><ds:DigestMethod Algorithm=\"" + digMethod
        + "\"></ds:DigestMethod><ds:DigestValue>" + propsDigest
        + "</ds:DigestValue></ds:Reference><ds:Reference URI=\"#Doc\"><ds:DigestMethod Algorithm=\"" + digMethod
        + "\"></ds:DigestMethod><ds:DigestValue>" + docDigest + "</ds:DigestValue></ds:Reference></ds:SignedInfo>";
}

// Joins the finished pieces without touching a byte of them. The document's Object stands directly
// under Signature, outside QualifyingProperties: inside it, the xades namespace would come into
// scope and change the canonical form that was hashed.
std::string XML_SIGN(const std::string &signedInfo, const std::string &signatureValue, const std::string &cert,
                     const std::string &signedProps, const std::string &doc)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature xmlns:ds=\"") + NS_DS
        + "\" Id=\"Signature\">" + signedInfo + "<ds:SignatureValue Id=\"SignatureValue\">" + signatureValue
        + "</ds:SignatureValue><ds:KeyInfo Id=\"KeyInfo\"><ds:X509Data><ds:X509Certificate>" + cert
        + "</ds:X509Certificate></ds:X509Data></ds:KeyInfo><ds:Object><xades:QualifyingProperties xmlns:xades=\""
        + NS_XADES + "\" Target=\"#Signature\">" + signedProps + "</xades:QualifyingProperties></ds:Object>" + doc
        + "</ds:Signature>";
}

// Logs one text, stores the other as the last error and returns 1, so a caller can fail in a
// single return statement.
int porazka(const std::string &log, const std::string &komunikat)
{
    GMDebugLn(log);
    ustawBlad(komunikat);
    return 1;
}

std::string cudzyslow(const std::optional<std::string> &s)
{
    return "\"" + (s ? *s : std::string("<nil>")) + "\"";
}

// Characters that XML 1.0 cannot carry even as a reference.
bool znakiXml(const std::string &utf8)
{
    // Works on UTF-16 units: a character beyond U+FFFF arrives as two surrogates, and both pass.
    // Tab (0x9), LF (0xA) and CR (0xD) pass, while 0x1F or 0x0 fails.
    for (const char16_t c : doUtf16(utf8)) {
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

// On failure the output text is left empty, whatever it held before.
bool WczytajKanonicznyXML(const std::string &plik, std::string &tekst)
{
    tekst.clear();
    DocPtr doc = wczytajXml(plik);
    return doc && kanoniczny(doc.get(), tekst);
}

// Returns 0 when signed, 1 for most failures, 2 when store files skipped over their password may
// hold the certificate, and otherwise the key routine's own code.
int32_t edekPodpisz(const std::optional<std::string> &plikWej, const std::optional<std::string> &plikWyj,
                    int32_t certIdx, const std::optional<std::string> &certSerialNo)
{
    GMDebugLn("edekPodpisz - wywolanie (APlikWej: " + cudzyslow(plikWej) + ", APlikWyj: " + cudzyslow(plikWyj)
              + ", ACertIdx: \"" + std::to_string(certIdx) + "\", ACertSerialNo: " + cudzyslow(certSerialNo) + ")");
    if (!plikWej || !plikIstnieje(*plikWej))
        return porazka("edekPodpisz - blad - Nie znaleziono pliku wejsciowego", "Nie znaleziono pliku wejsciowego");
    // Checked before the key is reached, so nobody types a PIN for nothing.
    if (!plikWyj || plikWyj->empty())
        return porazka("edekPodpisz - blad - brak pliku wyjsciowego", "Błąd podczas zapisu pliku: brak nazwy pliku");

    const vimo::certstore::Store *magazyn = otwartyMagazyn();
    if (!magazyn)
        return porazka("edekPodpisz - blad - Nie udalo sie otowrzyc magazynu certyfikatow", ostatniBlad());
    bool niejednoznaczny = false;
    const vimo::certstore::Entry *cert = ZnajdzCertyfikat(*magazyn, certIdx, certSerialNo, &niejednoznaczny);
    if (!cert) {
        // The serial number is dereferenced in this branch, which relies on ambiguity being
        // reported only for a search by serial number.
        if (niejednoznaczny)
            return porazka("edekPodpisz - blad - numer seryjny niejednoznaczny",
                           "Numer seryjny " + *certSerialNo
                               + " ma kilka certyfikatów różnych wystawców: wskaż certyfikat z listy");
        // A file the user gave no password for may hold it: say so, and
        // report the missing password rather than a missing certificate.
        std::string powody;
        for (const vimo::certstore::Skipped &p : magazyn->skipped()) {
            // Files skipped for other reasons are passed over, so they lead to the ordinary "not
            // found" result of 1 and not to 2.
            if (p.status != vimo::certstore::KeyStatus::Aborted && p.status != vimo::certstore::KeyStatus::WrongPassword)
                continue;
            powody += (powody.empty() ? "" : "; ") + powodPominiecia(p);
        }
        if (!powody.empty()) {
            ustawBlad(powody);
            GMDebugLn("edekPodpisz - blad - pominiety plik magazynu: " + powody);
            return 2;
        }
        char tekst[512];
        // A long serial number is cut to fit the buffer; snprintf still terminates the text.
        std::snprintf(tekst, sizeof tekst, "Nie znaleziono certyfikatu (indeks: %d, nr ser.: %s)", int(certIdx),
                      certSerialNo ? certSerialNo->c_str() : "<nil>");
        return porazka("edekPodpisz - blad - Nie znaleziono certyfikatu", tekst);
    }

    std::string dokument;
    if (!WczytajKanonicznyXML(*plikWej, dokument))
        return porazka("edekPodpisz - Nie udala sie kanonizacja pliku XML", "Nie udala sie kanonizacja pliku XML");

    X509 *x = cert->cert.get();
    // Starting from a null pointer makes i2d_X509 allocate the buffer itself, which is why it is
    // released with OPENSSL_free once copied.
    unsigned char *der = nullptr;
    const int derDl = i2d_X509(x, &der);
    if (derDl <= 0)
        return porazka("edekPodpisz - blad - i2d_X509", "Nie udalo sie pobrac certyfikatu");
    const std::string certDer(reinterpret_cast<const char *>(der), size_t(derDl));
    OPENSSL_free(der);
    const std::string certB64 = Base64Encode(certDer);

    const std::string wystawca = NazwaWystawcy(x);
    if (wystawca.empty())
        return porazka("edekPodpisz - blad - Nie udalo sie pobrac nazwy certyfikatu",
                       "Nie udalo sie pobrac nazwy certyfikatu");
    const std::string serial = SerialNo(x);
    GMDebugLn("edekPodpisz - wczytano dane certyfikatu: Issuer: \"" + wystawca + "\", SerialNo: \"" + serial + "\"");

    std::string certSkrot;
    // The digest covers the binary DER, not the Base64 text that goes into KeyInfo.
    if (!BCObliczSHA(certDer.data(), certDer.size(), certSkrot))
        return porazka("edekPodpisz - blad ObliczSHA certyfikatu",
                       "Nie udalo sie wyliczyc skrotu certyfikatu: BCObliczSHA:" + ostatniBlad());
    GMDebugLn("edekPodpisz - ObliczSHA certyfikatu: " + certSkrot);

    const std::string wlasciwosci = XML_SIGN_PROP(digestMethod(), certSkrot, wystawca, serial);
    const std::string obiekt = XML_DOC(dokument);

    std::string dokSkrot;
    // Hashes the wrapper together with the document, matching the "#Doc" reference. From here on
    // neither string may be altered, because XML_SIGN writes out these same objects.
    if (!BCObliczSHA(obiekt.data(), obiekt.size(), dokSkrot))
        return porazka("edekPodpisz - blad ObliczSHA dokumentu", "Nie udalo sie wyliczyc skrotu dokumentu");
    GMDebugLn("edekPodpisz - ObliczSHA dokumentu: " + dokSkrot);

    std::string propSkrot;
    if (!BCObliczSHA(wlasciwosci.data(), wlasciwosci.size(), propSkrot))
        return porazka("edekPodpisz - blad ObliczSHA wlasciwosci podpisu",
                       "Nie udalo sie wyliczyc skrotu wlasciwosci podpisu");
    GMDebugLn("edekPodpisz - ObliczSHA wlasciwosci podpisu: " + propSkrot);

    const std::string info = XML_SIGN_INFO(signatureMethod(), digestMethod(), propSkrot, dokSkrot);
    std::string podpis;
    // The bytes signed are exactly the SignedInfo string that is written to the file. The code is
    // passed on unchanged and the last error is not overwritten, so the caller can tell the causes
    // apart.
    if (const int kod = BCObliczSHAiPodpisz(info.data(), info.size(), *cert, podpis); kod != 0) {
        // The key routine's text says why (password, key type, key itself).
        GMDebugLn("edekPodpisz - Nie udalo sie podpisac kluczem prywatnym: " + ostatniBlad());
        return kod;
    }

    // The output file is first touched here, so an earlier failure leaves an existing file as it
    // was.
    if (!QuickSave(*plikWyj, XML_SIGN(info, podpis, certB64, wlasciwosci, obiekt))) {
        GMDebugLn("edekPodpisz - blad zapisu: " + ostatniBlad());
        return 1;
    }
    GMDebugLn("edekPodpisz - ok");
    return 0;
}

// Adds the authorisation block to the parsed tree and saves the canonical form of the result; no
// certificate or key takes part. Returns 0 or 1.
int32_t edekPodpiszAut(const std::optional<std::string> &plikWej, const std::optional<std::string> &plikWyj,
                       const DaneAutoryzujace &dane)
{
    // Nothing of this call goes to the log: it carries personal data.
    if (!plikWej || !plikIstnieje(*plikWej)) {
        ustawBlad("Nie znaleziono pliku wejsciowego");
        return 1;
    }
    DocPtr doc = wczytajXml(*plikWej);
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    std::string tekst;
    // This canonical text is not used further: the call serves to refuse an unsuitable document
    // before it is changed.
    if (!root || !kanoniczny(doc.get(), tekst)) {
        ustawBlad("Nie udalo sie utworzycz kanoonicznej wersji pliku XML");
        return 1;
    }
    // Checked up front because libxml2 does not reject such characters when text is added to a
    // node, and the output would no longer be well-formed.
    for (const std::string *v : {&dane.nip, &dane.imie, &dane.nazwisko, &dane.dataUr, &dane.kwota}) {
        if (!znakiXml(*v)) {
            ustawBlad("Dane autoryzujące zawierają znak niedozwolony w XML");
            return 1;
        }
    }

    // Through the document model the block is the root's last child whatever
    // the root's prefix, and the text stays well-formed.
    xmlNodePtr blok = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "DaneAutoryzujace", nullptr);
    // Declares the namespace on the block without yet putting the block in it; xmlSetNs below does
    // that.
    xmlNsPtr ns = blok ? xmlNewNs(blok, BAD_CAST NS_PODP, BAD_CAST "podp") : nullptr;
    if (!blok || !ns || !xmlAddChild(root, blok)) {
        // Until xmlAddChild succeeds the node belongs to nobody and must be freed here; afterwards
        // the document owns it. xmlFreeNode accepts null, which covers a failed allocation.
        xmlFreeNode(blok);
        ustawBlad("Nie udalo sie dodac danych autoryzujacych do dokumentu");
        return 1;
    }
    xmlSetNs(blok, ns);
    // The order of this array is the order of the elements in the output.
    const std::pair<const char *, const std::string *> pola[] = {
        {"NIP", &dane.nip}, {"ImiePierwsze", &dane.imie}, {"Nazwisko", &dane.nazwisko},
        {"DataUrodzenia", &dane.dataUr}, {"Kwota", &dane.kwota}};
    for (const auto &[nazwa, wartosc] : pola) {
        // Sharing the block's ns pointer gives each child the podp prefix with no further
        // declaration.
        xmlNodePtr e = xmlNewDocNode(doc.get(), ns, BAD_CAST nazwa, nullptr);
        if (!e || !xmlAddChild(blok, e)) {
            xmlFreeNode(e);
            ustawBlad("Nie udalo sie dodac danych autoryzujacych do dokumentu");
            return 1;
        }
        // The value is added raw and escaped on output: "A&B" is written as "A&amp;B", so escaping
        // it here would double it. An empty value still leaves its element, as a start and end tag
        // with nothing between.
        if (!wartosc->empty())
            xmlNodeAddContentLen(e, BAD_CAST wartosc->data(), int(wartosc->size()));
    }
    std::string wynik;
    // Canonicalised again, now with the block in place; this is the text that gets saved.
    if (!kanoniczny(doc.get(), wynik)) {
        ustawBlad("Nie udalo sie utworzycz kanoonicznej wersji pliku XML");
        return 1;
    }
    if (!plikWyj || plikWyj->empty()) {
        ustawBlad("Błąd podczas zapisu pliku: brak nazwy pliku");
        return 1;
    }
    return QuickSave(*plikWyj, wynik) ? 0 : 1;
}

} // namespace fw
