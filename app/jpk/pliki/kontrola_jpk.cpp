/*
 * Decides whether a stored JPK text may go on, by finding its schema from the namespace of the
 * first element, validating it there and turning a refusal into a message for the bookkeeper.
 * kontrolaPlikuJpk is the way in: it asks schematPlikuJpk for the schema, looks whether the
 * installation has it, then lets sprawdzJpk validate the text and locate the faulty entry. Two
 * constant tables steer the work, one of the known forms and one of the register and book rows. No
 * state is kept between calls.
 */
#include "kontrola_jpk.h"

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <instalacja.h>
#include <niezgodnosc_schematu.h>
#include <schemacheck.h>

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <memory>

namespace vimo::jpk {

namespace {

struct FormaJpk
{
    const xb::UnitInfo *unit;
    // The schema's file when the binding names none (its publication is
    // not among the installation's schemas).
    const char *plik = nullptr;
};

// A form is recognised by its unit's namespace, and its own plik, when set, wins over the schema
// named by the unit. A form without a row here is reported as an unsupported variant.
const FormaJpk kFormy[] = {
    {&Schemat_JPK_VAT2_v10::unitInfo},
    {&Schemat_JPK_VAT3_v11::unitInfo},
    {&Schemat_JPK_PKPIR2_v10::unitInfo},
    {&Schemat_JPK_EWP_v10::unitInfo},
    {&Schemat_JPK_EWP2_v11::unitInfo},
    {&Schemat_JPK_EWP3_v11::unitInfo, "jpk_ewp/Schemat_JPK_EWP(3)_v1-1.xsd"},
};

// The entries of the files' registers and books: the element of one, its
// document number and date, and the window it is kept in.
struct RodzajWpisu
{
    const char *element, *dowod, *data, *okno;
};

const RodzajWpisu kWpisy[] = {
    {"SprzedazWiersz", "DowodSprzedazy", "DataWystawienia", "Książka / Rejestry / Sprzedaży"},
    {"ZakupWiersz", "DowodZakupu", "DataZakupu", "Książka / Rejestry"},
    {"PKPIRWiersz", "K_3", "K_2", "Książka / Książka [F5]"},
    {"EWPWiersz", "K_4", "K_2", "Książka / Książka [F5]"},
};

// Counts element children from zero and skips text and comments: with text, A, text, B and ktory
// 1, A lowers the counter to 0 and B is returned. A null node gives null, so a path that breaks
// off can be followed to its end.
xmlNodePtr dzieckoElement(xmlNodePtr n, int ktory)
{
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && ktory-- == 0)
            return c;
    return nullptr;
}

QString tekstDziecka(xmlNodePtr n, const char *nazwa)
{
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, BAD_CAST nazwa) != 0)
            continue;
        // libxml allocates this copy, so it is freed here once the QString holds its own.
        xmlChar *t = xmlNodeGetContent(c);
        const QString w = QString::fromUtf8(reinterpret_cast<const char *>(t)).trimmed();
        xmlFree(t);
        return w;
    }
    return {};
}

QString nieXml()
{
    return QStringLiteral("Zapisany plik JPK nie jest poprawnym plikiem XML (jest niekompletny lub uszkodzony) – "
                          "utwórz go ponownie w oknie Podatki / JPK.");
}

// Read through to its end without a fault, with an element in it.
bool jestXml(const QString &tekst)
{
    const QByteArray t = tekst.toUtf8();
    xmlTextReaderPtr r = xmlReaderForMemory(t.constData(), int(t.size()), nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!r)
        return false;
    bool element = false;
    int krok = 0;
    // The reader gives 1 for a node, 0 at the end and a negative number on a fault. It has to run
    // to the end, because a text cut short still begins with good elements.
    while ((krok = xmlTextReaderRead(r)) == 1)
        element = element || xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT;
    xmlFreeTextReader(r);
    return krok == 0 && element;
}

} // namespace

SprawdzenieJpk sprawdzJpk(const std::string &tekst, const std::string &katalog, const std::string &plik)
{
    SprawdzenieJpk w;
    std::unique_ptr<xb::XmlDocument> doc;
    try {
        doc = xb::XmlDocument::loadText(tekst);
    } catch (const std::exception &) {
        // A text that does not parse has no tree to look into, so the check ends here; the flag
        // lets the caller choose its message without comparing texts.
        w.bledy = "document is not well-formed";
        w.uszkodzony = true;
        return w;
    }
    const xb::SchemaFault f = xb::checkDocument(*doc, katalog, plik);
    w.bledy = f.messages;
    if (f.messages.empty() || !f.hasElement)
        return w;
    // The path holds the child index at each level below the root, so an empty path means the root
    // itself.
    xmlNodePtr n = xmlDocGetRootElement(doc->libxmlTree());
    for (const int i : f.elementPath)
        n = dzieckoElement(n, i);
    // the refused element, or the entry it is in (a missing field is the entry's own fault)
    for (; n && n->type == XML_ELEMENT_NODE; n = n->parent)
        for (const RodzajWpisu &r : kWpisy)
            if (xmlStrcmp(n->name, BAD_CAST r.element) == 0) {
                w.wpis = {tekstDziecka(n, r.dowod), tekstDziecka(n, r.data), QString::fromUtf8(r.okno)};
                return w;
            }
    // The climb met no register or book row, as for a fault in a header: the messages stand and
    // the entry stays empty.
    return w;
}

// Reads no further than the first element, so a text broken later on still gets its schema here,
// and the full parse in sprawdzJpk finds the damage.
QString schematPlikuJpk(const QString &tekst)
{
    const QByteArray t = tekst.toUtf8();
    std::string ns;
    if (xmlTextReaderPtr r = xmlReaderForMemory(t.constData(), int(t.size()), nullptr, nullptr,
                                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
        while (xmlTextReaderRead(r) == 1) {
            if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT) {
                if (const xmlChar *u = xmlTextReaderConstNamespaceUri(r))
                    ns = reinterpret_cast<const char *>(u);
                break;
            }
        }
        xmlFreeTextReader(r);
    }
    for (const FormaJpk &f : kFormy)
        if (ns == f.unit->ns)
            return QString::fromLatin1(f.plik ? f.plik : f.unit->schema);
    return {};
}

QString kontrolaPlikuJpk(const QString &tekst, QString *uwaga)
{
    // Cleared before any return, so a note from an earlier call cannot be taken for this one's.
    if (uwaga)
        uwaga->clear();
    const QString schemat = schematPlikuJpk(tekst);
    // No schema has two causes, a sound XML of another kind or a text that is not XML, and they
    // need different messages.
    if (schemat.isEmpty())
        return jestXml(tekst) ? QStringLiteral("Nieobsługiwany wariant pliku JPK.") : nieXml();
    const std::string katalog = xb::schemaDir();
    const std::string plik = schemat.toStdString();
    if (const std::string brak = xb::missingSchema(katalog, plik); !brak.empty()) {
        const std::string nazwa = instalacja::schematNiepubliczny(plik);
        if (nazwa.empty())
            return QString::fromStdString(brak) + u'.';
        // A schema known to be unpublished does not stop the file: the result is empty as for an
        // agreeing text, and the note alone tells that no validation took place.
        if (uwaga)
            *uwaga = QString::fromStdString(instalacja::schematNiedostepny(nazwa)) + u'.';
        return {};
    }
    const SprawdzenieJpk s = sprawdzJpk(tekst.toStdString(), katalog, plik);
    if (s.uszkodzony)
        return nieXml();
    return s.bledy.empty() ? QString() : opisNiezgodnosci(QString::fromStdString(s.bledy), s.wpis);
}

} // namespace vimo::jpk
