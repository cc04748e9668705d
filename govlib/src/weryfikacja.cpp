/*
 * Checks a tax form's XML file against the XSD schema of its namespace and leaves the first
 * problem found in the last-error text. The document is parsed, its namespace and system code are
 * read, the compiled schema is taken from a cache or loaded, and the document is validated.
 * Meanwhile a replacement entity loader maps remote addresses to local files through XML catalogs
 * or refuses them. The cache, the catalog, the loading error and libxml2's loader are shared by
 * all calls, so validations have to run one at a time.
 */
#include "weryfikacja.h"

#include "frame.h"
#include "xml_dokument.h"
#include "teksty_p.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string_view>

namespace fw {

namespace {

struct XsdMapPoz {
    const char *ns;
    const char *plik;
};

// Namespaces are matched exactly, including the closing slash; the files are looked for under xsd/
// of the current directory.
constexpr XsdMapPoz XsdMapRec[] = {
    {"http://jpk.mf.gov.pl/wzor/2016/10/26/10261/", "JPKVAT2.xsd"},
    {"http://jpk.mf.gov.pl/wzor/2016/03/09/03095/", "JPKFA1.xsd"},
    {"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/", "JPKVAT3.xsd"},
    {"http://jpk.mf.gov.pl/wzor/2016/10/26/10262/", "JPKPKPIR2.xsd"},
    {"http://jpk.mf.gov.pl/wzor/2016/03/09/03097/", "JPKEWP1.xsd"},
    {"http://jpk.mf.gov.pl/wzor/2019/03/21/03211/", "JPKFA2.xsd"},
};

struct SchemaFree { void operator()(xmlSchema *s) const { xmlSchemaFree(s); } };

// Keyed by the form system code without regard to letter case.
std::map<std::string, std::unique_ptr<xmlSchema, SchemaFree>> &SchemaCache()
{
    static std::map<std::string, std::unique_ptr<xmlSchema, SchemaFree>> cache;
    return cache;
}

bool zdalny(std::string_view uri)
{
    const size_t dwukropek = uri.find(':');
    if (dwukropek == std::string_view::npos || dwukropek < 2)
        return false; // a path, or a drive-letter-like prefix
    const std::string schemat = malymi(std::string(uri.substr(0, dwukropek)));
    return schemat != "file";
}

// The catalog the local schemas resolve through: the setting [Schematy]
// Katalog, else xsd/catalog.xml of the current directory when it exists.
xmlCatalogPtr katalog()
{
    static xmlCatalogPtr k = nullptr;
    static std::string wczytany;
    std::string plik = ustawienie("Schematy", "Katalog");
    if (plik.empty() && plikIstnieje("xsd/catalog.xml"))
        plik = "xsd/catalog.xml";
    // Loaded again only when the path changes. A failed load is remembered too: k stays null and
    // the same path is not tried again.
    if (plik != wczytany) {
        if (k)
            xmlFreeCatalog(k);
        k = plik.empty() ? nullptr : xmlLoadACatalog(plik.c_str());
        wczytany = plik;
    }
    return k;
}

std::string rozwiazWKatalogu(const char *uri, const char *publiczny)
{
    std::string wynik;
    // Keeps the first hit but frees every result, since each lookup returns its own allocation.
    // The order of the calls below is therefore the order of preference.
    auto wez = [&wynik](xmlChar *r) {
        if (r && wynik.empty())
            wynik = reinterpret_cast<const char *>(r);
        xmlFree(r);
    };
    if (xmlCatalogPtr k = katalog()) {
        if (uri) {
            wez(xmlACatalogResolveURI(k, BAD_CAST uri));
            wez(xmlACatalogResolveSystem(k, BAD_CAST uri));
        }
        if (publiczny)
            wez(xmlACatalogResolvePublic(k, BAD_CAST publiczny));
    }
    if (wynik.empty() && uri) {
        // The system's catalogs (XML_CATALOG_FILES) may know it too.
        wez(xmlCatalogResolveURI(BAD_CAST uri));
        wez(xmlCatalogResolveSystem(BAD_CAST uri));
    }
    return wynik;
}

// The loader callback has no user pointer, so the reason goes through this global. It holds the
// first failure since the last TylkoLokalnie was constructed.
std::string g_bladLadowania;

// Every schema document, the first and every import or include, comes through
// here: a remote address is resolved through the catalogs or refused.
xmlParserInputPtr ladujLokalnie(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    std::string cel = url ? url : "";
    if (zdalny(cel)) {
        const std::string lokalny = rozwiazWKatalogu(url, id);
        // A catalog entry that leads to another remote address is refused as well.
        if (lokalny.empty() || zdalny(lokalny)) {
            if (g_bladLadowania.empty())
                g_bladLadowania = "schemat spoza plików lokalnych nie jest pobierany: " + cel;
            return nullptr;
        }
        cel = lokalny;
    }
    if (cel.compare(0, 7, "file://") == 0) {
        if (char *sciezka = xmlURIUnescapeString(cel.c_str() + 7, 0, nullptr)) {
            cel = sciezka;
            xmlFree(sciezka);
        }
    }
    xmlParserInputPtr we = xmlNewInputFromFile(ctxt, cel.c_str());
    if (!we && g_bladLadowania.empty())
        g_bladLadowania = "nie można wczytać pliku schematu: " + cel;
    return we;
}

// Installs the local-only loader for one piece of work and puts the previous
// one back afterwards.
class TylkoLokalnie {
public:
    // The previous loader is saved in the initializer, before the new one replaces it. Clearing
    // the error keeps an earlier load's reason out of this one.
    TylkoLokalnie()
        : m_poprzedni(xmlGetExternalEntityLoader())
    {
        g_bladLadowania.clear();
        xmlSetExternalEntityLoader(ladujLokalnie);
    }
    ~TylkoLokalnie() { xmlSetExternalEntityLoader(m_poprzedni); }
    // A copy would put the previous loader back a second time, possibly while another object's
    // loader is in use.
    TylkoLokalnie(const TylkoLokalnie &) = delete;
    TylkoLokalnie &operator=(const TylkoLokalnie &) = delete;

private:
    xmlExternalEntityLoader m_poprzedni;
};

struct Bledy {
    std::string pierwszy;
};

// Later errors are ignored, as they often only follow from the first. Line ends are cut because
// libxml2's messages carry one.
void zbierzBlad(void *ctx, const xmlError *e)
{
    auto *b = static_cast<Bledy *>(ctx);
    if (!b->pierwszy.empty() || !e || !e->message)
        return;
    std::string m = e->message;
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r'))
        m.pop_back();
    b->pierwszy = m;
}

void zbierzBladStruktury(void *ctx, xmlErrorPtr e)
{
    zbierzBlad(ctx, e);
}

// Makes sure the schema for kod is cached. A code already cached returns at once without a look at
// ns. An empty ns also returns true but adds nothing, so the caller still has to look the schema
// up.
bool WczytajSchemat(const std::string &kod, const std::string &ns)
{
    auto &cache = SchemaCache();
    const std::string klucz = malymi(kod);
    if (cache.count(klucz) || ns.empty())
        return true;
    const int poz = ZnajdzXsdMap(ns);
    const std::string lokalizacja = poz >= 0 ? std::string("xsd/") + XsdMapRec[poz].plik : ns + "schemat.xsd";

    // Has to exist before xmlSchemaParse, which opens the schema and its imports through the
    // loader.
    TylkoLokalnie lokalnie;
    Bledy bledy;
    std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> pctx(
        xmlSchemaNewParserCtxt(lokalizacja.c_str()), xmlSchemaFreeParserCtxt);
    if (!pctx) {
        ustawBlad("Blad podczas pobierania schematu: " + lokalizacja);
        return false;
    }
    xmlSchemaSetParserStructuredErrors(pctx.get(), zbierzBladStruktury, &bledy);
    std::unique_ptr<xmlSchema, SchemaFree> schemat(xmlSchemaParse(pctx.get()));
    if (!schemat) {
        // The loader's reason comes first because it names the address refused or the file that
        // could not be read.
        std::string powod = !g_bladLadowania.empty() ? g_bladLadowania : bledy.pierwszy;
        if (powod.empty())
            powod = "nie można wczytać schematu " + lokalizacja;
        ustawBlad("Blad podczas pobierania schematu: " + powod);
        return false;
    }
    cache.emplace(klucz, std::move(schemat));
    return true;
}

std::string liniaPliku(const std::string &tresc, int nr)
{
    size_t poz = 0;
    for (int i = 1; i < nr && poz != std::string::npos; ++i) {
        poz = tresc.find('\n', poz);
        if (poz != std::string::npos)
            ++poz;
    }
    if (poz == std::string::npos || poz > tresc.size())
        return {};
    size_t kon = tresc.find('\n', poz);
    std::string l = tresc.substr(poz, kon == std::string::npos ? std::string::npos : kon - poz);
    if (!l.empty() && l.back() == '\r')
        l.pop_back();
    return l;
}

// Returns 0 for a valid document, 1 when the form's attributes are missing or validation fails, 2
// when there is no schema, and a negative number when the file cannot be parsed. Exceptions are
// left to edekWeryfikuj.
int32_t weryfikuj(const std::string &plik)
{
    // 1-2: parse; a document that is not well-formed reports where.
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt)
        throw std::runtime_error("xmlNewParserCtxt");
    DocPtr doc;
    {
        TylkoLokalnie lokalnie;
        doc.reset(xmlCtxtReadFile(ctxt.get(), plik.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    }
    if (!doc) {
        // The error belongs to ctxt, which must outlive its use here; libxml2 keeps the column in
        // int2.
        const xmlError *e = xmlCtxtGetLastError(ctxt.get());
        std::string powod = e && e->message ? e->message : "nie można wczytać pliku";
        while (!powod.empty() && (powod.back() == '\n' || powod.back() == '\r'))
            powod.pop_back();
        const int linia = e ? e->line : 0;
        const int kolumna = e ? e->int2 : 0;
        std::string tresc;
        if (linia > 0) {
            const std::string zapamietany = ostatniBlad();
            if (QuickLoad(plik, tresc))
                tresc = liniaPliku(tresc, linia);
            else
                tresc.clear();
            ustawBlad(zapamietany);
        }
        ustawBlad(powod + " " + plik + " Linia: " + std::to_string(linia) + " Kol: " + std::to_string(kolumna)
                  + "\r\n Tresc: " + tresc);
        // Parser codes are negated to keep them apart from the positive results: code 76 returns
        // -76, and no usable code returns -1.
        const int kod = e && e->code > 0 ? e->code : 1;
        return -kod;
    }

    // 4-5: the form's namespace and system code.
    std::string ns;
    // Matches by local name, so the root is found under any prefix; the namespace is then read
    // from xmlns or, failing that, xmlns:tns.
    const char *korzen = "//*[local-name()='Deklaracja'] | //*[local-name()='JPK']";
    if (!XmlPobierzAtrybut(doc.get(), korzen, "xmlns", ns) && !XmlPobierzAtrybut(doc.get(), korzen, "xmlns:tns", ns)) {
        ustawBlad("Nie mozna wczytac scieżki schematu (/Deklaracja/@xmlns)");
        return 1;
    }
    std::string kod;
    if (!XmlPobierzAtrybut(doc.get(), "//*[local-name()='KodFormularza']", "kodSystemowy", kod)) {
        ustawBlad("Nie mozna wczytac kodu deklaracji (/Deklaracja/Naglowek/KodFormularza/@kodSystemowy)");
        return 1;
    }
    if (!WczytajSchemat(kod, ns))
        return 2;
    // Must use the same lowercase key as WczytajSchemat, or a schema just loaded would not be
    // found.
    auto it = SchemaCache().find(malymi(kod));
    if (it == SchemaCache().end()) {
        // An empty namespace adds nothing to the cache, so there is nothing to
        // validate against.
        ustawBlad("Blad podczas pobierania schematu: brak przestrzeni nazw");
        return 2;
    }

    // 7: validate; the first error is the reason.
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> vctx(xmlSchemaNewValidCtxt(it->second.get()),
                                                                               xmlSchemaFreeValidCtxt);
    if (!vctx)
        throw std::runtime_error("xmlSchemaNewValidCtxt");
    Bledy bledy;
    xmlSchemaSetValidStructuredErrors(vctx.get(), zbierzBladStruktury, &bledy);
    // Validation can load more schemas, named by the document in xsi:schemaLocation, so the loader
    // is needed here too.
    TylkoLokalnie lokalnie;
    const int r = xmlSchemaValidateDoc(vctx.get(), doc.get());
    if (r == 0)
        return 0;
    // Schema violations and libxml2's internal failure (a negative r) both end here as 1.
    ustawBlad(bledy.pierwszy.empty() ? std::string("dokument niezgodny ze schematem") : bledy.pierwszy);
    return 1;
}

} // namespace

// The result is an index into XsdMapRec, or -1 for an unknown namespace; test it before use.
int ZnajdzXsdMap(const std::string &ns)
{
    for (size_t i = 0; i < std::size(XsdMapRec); ++i)
        if (ns == XsdMapRec[i].ns)
            return int(i);
    return -1;
}

// Must not run during a validation, which borrows its schema from the cache. Later calls load the
// schemas again; the catalog stays loaded.
void zwolnijSchematy()
{
    SchemaCache().clear();
}

// Turns exceptions, such as a libxml2 context that could not be created, into 3.
int32_t edekWeryfikuj(const std::string &plik)
{
    try {
        return weryfikuj(plik);
    } catch (const std::exception &e) {
        ustawBlad(std::string("Blad podczas weryfikacji: ") + e.what());
        return 3;
    }
}

} // namespace fw
