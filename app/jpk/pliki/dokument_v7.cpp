/*
 * Builds the text of a JPK_V7 document from one stored row of table vat7 or jpk, and checks it
 * before it is used. wczytajWierszTransmisji loads the row as a map of columns, and
 * sprawdzPodmiotV7 validates the taxpayer and fills the data for the header. dokumentV7 then picks
 * one of four form versions, writes header, taxpayer and declaration through the generated
 * bindings, splices in the stored register part and validates the result against the schema.
 * Failures along this path mostly travel as a number in kod, which komunikatV7 turns into a
 * message.
 */
#include "dokument_v7.h"

#include "kontrola_jpk.h"

#include <niezgodnosc_schematu.h>
#include <rama_jpk.h>
#include <tdm.h>

#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>
#include <schemacheck.h>

#include <vimo/db/db.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

namespace vimo::jpk {

namespace {

const char kEtdV1[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/";
const char kEtdV2[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/";

// Whole zloty of a box: the column keeps whole zloty; a fraction, should
// one be there, goes half away from zero.
int64_t zlote(Money m)
{
    // Half a zloty is added in the direction of the sign, because integer division cuts towards
    // zero: 12.50 becomes 13, -12.50 becomes -13 and 0.49 becomes 0.
    const int64_t r = m.raw();
    const int64_t h = Money::kScale / 2;
    return (r >= 0 ? r + h : r - h) / Money::kScale;
}

std::string liczbaTekst(Money m) { return std::to_string(zlote(m)); }

struct Pozycje
{
    // Holds a reference, so the view must not outlive the row. nz() tests the rounded value: an
    // amount of 0.49 counts as empty and its box is left out. t() accepts any text beginning with
    // T in either case.
    const WierszTransmisji &w;
    Money k(const char *c) const { return w.kwota(c); }
    bool nz(const char *c) const { return zlote(k(c)) != 0; }
    bool t(const char *c) const { return w.tekst(c).startsWith(u'T', Qt::CaseInsensitive); }
};

// These macros rely on the local names p and z in pozycje(). This one writes a box when its
// whole-zloty value is not zero.
#define V7_INT(P, C)                                                                                         \
    if (z.nz(C))                                                                                             \
        p.P(int32_t(zlote(z.k(C))));
// Same condition as V7_INT, but for boxes whose setter takes the number as text, with no narrowing
// to 32 bits.
#define V7_TXT(P, C)                                                                                         \
    if (z.nz(C))                                                                                             \
        p.P(liczbaTekst(z.k(C)));
// Net and tax appear together or not at all. With a net of 100 and a tax of 0 both boxes are
// written, the second as 0.
#define V7_PARA(PA, PB, CA, CB)                                                                              \
    if (z.nz(CA) || z.nz(CB)) {                                                                              \
        p.PA(int32_t(zlote(z.k(CA))));                                                                       \
        p.PB(int32_t(zlote(z.k(CB))));                                                                       \
    }
#define V7_WYBOR(P, WARUNEK)                                                                                 \
    if (WARUNEK)                                                                                             \
        p.P(int8_t(1));

// Fills the declaration for any of the four bindings. The calls follow the order of elements in
// the schema, so a new box has to go in at its place. Most boxes are left out when zero, but P_38
// and P_51 are written in any case, as 0 if need be.
template<class Poz>
void pozycje(Poz p, const Pozycje &z)
{
    // boxes 540, 560 and 660 are those of the second form only
    constexpr bool V2 = requires(Poz q) { q.P_540(int8_t(1)); };
    V7_INT(P_10, "SP_ZW") V7_INT(P_11, "SP_PTK") V7_INT(P_12, "SP_A100") V7_INT(P_13, "SP_0")
    V7_INT(P_14, "SP_A129")
    V7_PARA(P_15, P_16, "SP_NC", "SP_VC") V7_PARA(P_17, P_18, "SP_NB", "SP_VB") V7_PARA(P_19, P_20, "SP_NA", "SP_VA")
    V7_INT(P_21, "SP_UE") V7_INT(P_22, "SP_EXP")
    V7_PARA(P_23, P_24, "SP_NNT", "SP_VNT") V7_PARA(P_25, P_26, "SP_NIT", "SP_VIT")
    V7_PARA(P_27, P_28, "SP_NIU_BEZ", "SP_VIU_BEZ") V7_PARA(P_29, P_30, "SP_NIU_28B", "SP_VIU_28B")
    V7_PARA(P_31, P_32, "SP_NPJN_TP", "SP_VPJN_TP")
    V7_TXT(P_33, "SP_SPIS") V7_TXT(P_34, "SP_ZWROT_KAS") V7_TXT(P_35, "SP_TRANSP") V7_TXT(P_36, "SP_PALIW")
    V7_INT(P_37, "SP_NRAZEM")
    p.P_38(int32_t(zlote(z.k("SP_VRAZEM"))));
    V7_TXT(P_39, "Z_ZPRZ")
    V7_PARA(P_40, P_41, "Z_NST", "Z_VST") V7_PARA(P_42, P_43, "Z_NIN", "Z_VIN")
    V7_INT(P_44, "Z_KST") V7_INT(P_45, "Z_KIN")
    V7_TXT(P_46, "Z_SPIS_SUMA") V7_TXT(P_47, "ZV_ZD4_SUMA")
    V7_INT(P_48, "Z_RAZEM")
    V7_TXT(P_49, "E_KASY_ODL") V7_TXT(P_50, "E_ZANIECH")
    p.P_51(liczbaTekst(z.k("E_WPLATA")));
    V7_TXT(P_52, "E_KASY_ZWR") V7_TXT(P_53, "E_NADW") V7_TXT(P_54, "E_DO_ZWR")
    // the schema's order of the refund routes: 540, 55, 56, 560, 57, 58
    if constexpr (V2) {
        V7_WYBOR(P_540, z.nz("E_DO_ZWR_15"))
    }
    V7_WYBOR(P_55, z.nz("E_DO_ZWR_VAT")) V7_WYBOR(P_56, z.nz("E_DO_ZWR_25"))
    if constexpr (V2) {
        V7_WYBOR(P_560, z.nz("E_DO_ZWR_40"))
    }
    V7_WYBOR(P_57, z.nz("E_DO_ZWR_60")) V7_WYBOR(P_58, z.nz("E_DO_ZWR_180"))
    if (z.t("WNIO_PZOB")) {
        // The three boxes go together: once the request is ticked, the amount is written even when
        // it is 0.
        p.P_59(int8_t(1));
        p.P_60(liczbaTekst(z.k("KWOTA_PZOB")));
        p.P_61(u8(z.w.tekst("RODZAJ_PZOB")));
    }
    V7_TXT(P_62, "E_DO_PRZEN")
    V7_WYBOR(P_63, z.t("ART119")) V7_WYBOR(P_64, z.t("ART120")) V7_WYBOR(P_65, z.t("ART122"))
    V7_WYBOR(P_66, z.t("ART136"))
    if constexpr (V2) {
        V7_WYBOR(P_660, z.t("ART109B"))
    }
    V7_WYBOR(P_67, z.t("ART108D"))
    V7_TXT(P_68, "KORNET89A1") V7_TXT(P_69, "KORVAT89A1")
    if (!z.w.tekst("UZASADNIENIE").isEmpty())
        p.P_ORDZU(u8(z.w.tekst("UZASADNIENIE")));
}

// The texts and numbers that tell one form version from another. Each set must be paired with the
// binding of the same version in dokumentV7.
struct Wariant
{
    const char *kodSystemowy, *wersjaSchemy, *etd, *kodDekl, *kodSystemowyDekl;
    int8_t wariant, wariantDekl;
    bool kwartalny, v2;
};

// A template because each form version has its own generated types with the same method names.
// Elements are produced in the order of the calls, so the sequence here is the sequence in the
// file.
template<class GetJpk>
std::string budujV7(GetJpk getJpk, const Wariant &v, const WierszTransmisji &w, const PodmiotV7 &pd, bool dekl,
                    bool fizyczna, const QDateTime &teraz)
{
    xb::DocOptions opcje;
    opcje.nodeAutoIndent = true;
    xb::XmlDocument doc(opcje);
    auto jpk = getJpk(doc);
    jpk.declareNamespace("etd", v.etd);
    auto n = jpk.Naglowek();
    auto kod = n.KodFormularza();
    kod.kodSystemowy(v.kodSystemowy);
    kod.wersjaSchemy(v.wersjaSchemy);
    kod.setText("JPK_VAT");
    n.WariantFormularza(v.wariant);
    n.DataWytworzeniaJPK(teraz.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString());
    n.NazwaSystemu(u8(nazwaSystemu()));
    auto cel = n.CelZlozenia();
    cel.poz("P_7");
    // A cel of 0 in the row becomes 1 in the file, and any other value becomes 2.
    cel.setText(w.cel() == 0 ? "1" : "2");
    n.KodUrzedu(u8(pd.kodUrzedu));
    // the row's own period: a correction of last year's month is sent for that year
    n.Rok(std::to_string(w.rok()));
    n.Miesiac(int8_t(w.mc()));
    auto p1 = jpk.Podmiot1();
    p1.rola("Podatnik");
    if (!fizyczna) {
        // The two kinds of taxpayer use different elements: a full name here, and first name,
        // surname and birth date in the other branch. pd must have been filled for the same kind,
        // or these would be empty.
        auto o = p1.OsobaNiefizyczna();
        o.NIP(u8(pd.nip));
        o.PelnaNazwa(u8(pd.nazwa));
        o.Email(u8(pd.email));
    } else {
        auto o = p1.OsobaFizyczna();
        o.NIP(u8(pd.nip));
        o.ImiePierwsze(u8(pd.imie));
        o.Nazwisko(u8(pd.nazwisko));
        o.DataUrodzenia(u8(pd.dataur));
        o.Email(u8(pd.email));
    }
    if (dekl) {
        auto d = jpk.Deklaracja();
        auto dn = d.Naglowek();
        auto kd = dn.KodFormularzaDekl();
        kd.kodSystemowy(v.kodSystemowyDekl);
        kd.kodPodatku("VAT");
        kd.rodzajZobowiazania("Z");
        kd.wersjaSchemy(v.wersjaSchemy);
        kd.setText(v.kodDekl);
        dn.WariantFormularzaDekl(v.wariantDekl);
        // Just the quarterly bindings have Kwartal, so its presence is tested at compile time and
        // the call vanishes elsewhere. Months 1 to 3 give 1, month 4 gives 2 and month 12 gives 4.
        if constexpr (requires { dn.Kwartal(int8_t(1)); })
            dn.Kwartal(int8_t((w.mc() + 2) / 3));
        pozycje(d.PozycjeSzczegolowe(), Pozycje{w});
        d.Pouczenia("1");
    }
    return doc.saveToText();
}

struct XmlDocUsun
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocUsun>;

XmlDocPtr czytajXml(const std::string &t)
{
    // A leading byte order mark is skipped. Malformed text gives a null pointer with no message
    // printed. Blank nodes are dropped on reading so that the later formatted dump can indent the
    // tree afresh.
    size_t start = t.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    return XmlDocPtr(xmlReadMemory(t.data() + start, int(t.size() - start), nullptr, "UTF-8",
                                   XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

xmlNode *dziecko(xmlNode *rodzic, const char *nazwa)
{
    // A null parent, as from a document without a root, gives null. The comparison uses the local
    // name, so a prefix makes no difference.
    xmlNode *znaleziony = nullptr;
    for (xmlNode *c = rodzic ? rodzic->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST nazwa) == 0)
            znaleziony = c;  // the last one, as the search from the end finds it
    return znaleziony;
}

xmlNode *pierwszeDziecko(xmlNode *rodzic, const char *nazwa)
{
    // Counterpart of dziecko() that stops at the first match instead of going on to the last.
    for (xmlNode *c = rodzic ? rodzic->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST nazwa) == 0)
            return c;
    return nullptr;
}

// The stored register text: the VAT-7 sheet keeps it with its first line
// (the XML declaration) replaced by "<JPK>", which leaves two start tags of
// the root; without that line it is the document the builder wrote.
XmlDocPtr czytajZapisany(const std::string &t)
{
    // A text that parses as it stands is used unchanged; the cut below is tried after that fails.
    if (XmlDocPtr d = czytajXml(t))
        return d;
    const size_t nl = t.find('\n');
    if (nl == std::string::npos)
        return nullptr;
    // Dropping the first line removes the surplus start tag and leaves the real root. The second
    // parse may fail too and then returns null, which the caller treats as no register.
    return czytajXml(t.substr(nl + 1));
}

// The copied elements in the document's own namespace: those without one
// (a stored text whose root lost its declaration, as the lines of such a
// text would) and those of the same namespace under a prefix or a
// declaration of their own.
void wPrzestrzeni(xmlNode *n, xmlNs *ns)
{
    if (n->type != XML_ELEMENT_NODE)
        return;
    // Elements of a different namespace keep their own, and the walk still goes into their
    // children. Attributes are not changed.
    if (!n->ns || xmlStrEqual(n->ns->href, ns->href))
        xmlSetNs(n, ns);
    for (xmlNode *c = n->children; c; c = c->next)
        wPrzestrzeni(c, ns);
}

// The register part of the stored text spliced in after the anchor; false
// when the stored text holds none.
bool wstawEwidencje(std::string &xml, const QString &zapisany, bool dekl)
{
    // Both texts are parsed into separate trees, the Ewidencja element is copied from one to the
    // other, and the result is written back to xml at the very end. If the function returns false
    // or throws, xml is as it was.
    XmlDocPtr cel = czytajXml(xml);
    XmlDocPtr zrodlo = czytajZapisany(zapisany.toUtf8().toStdString());
    if (!cel || !zrodlo)
        return false;
    // The element by its local name: a prefix or attributes of the stored
    // start tag do not hide it.
    xmlNode *ew = pierwszeDziecko(xmlDocGetRootElement(zrodlo.get()), "Ewidencja");
    if (!ew)
        return false;
    // The register has to follow the declaration when there is one, and the taxpayer otherwise.
    // dekl must therefore be the value the document was built with; a missing anchor throws.
    xmlNode *kotwica = dziecko(xmlDocGetRootElement(cel.get()), dekl ? "Deklaracja" : "Podmiot1");
    if (!kotwica)
        throw std::runtime_error("Błąd w procedure wstawiania JPK do XML.");
    xmlNode *korzen = xmlDocGetRootElement(cel.get());
    // cloned against the document element, so that its declarations serve
    // the copy instead of new ones on it
    xmlNode *kopia = nullptr;
    if (xmlDOMWrapCloneNode(nullptr, zrodlo.get(), ew, &kopia, cel.get(), korzen, 1, 0) != 0 || !kopia)
        throw std::runtime_error("Błąd w procedure wstawiania JPK do XML.");
    // From here the copy belongs to the target tree and is freed with it; the source tree is freed
    // on its own.
    xmlAddNextSibling(kotwica, kopia);
    if (korzen->ns)
        wPrzestrzeni(kopia, korzen->ns);
    // Done after the copy is linked in, because the search for usable declarations climbs through
    // its ancestors. It settles references that still point to a declaration outside this tree.
    xmlDOMWrapReconcileNamespaces(nullptr, kopia, 0);
    xmlChar *bufor = nullptr;
    int dl = 0;
    // libxml allocates the buffer, so it goes back through xmlFree, after its bytes have been
    // copied into a string. The length is in bytes, not characters.
    xmlDocDumpFormatMemoryEnc(cel.get(), &bufor, &dl, "UTF-8", 1);
    std::string t(reinterpret_cast<const char *>(bufor), size_t(dl));
    xmlFree(bufor);
    // CR LF, as the bindings write
    std::string crlf;
    crlf.reserve(t.size() + t.size() / 20);
    for (char c : t) {
        // A carriage return is added just where none precedes the line feed, so an existing CR LF
        // is not doubled.
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
            crlf += '\r';
        crlf += c;
    }
    xml = std::move(crlf);
    return true;
}

const char *schematWariantu(const QString &wersja)
{
    // Any text not matched falls to the last schema, the one for 16K. dokumentV7 calls this after
    // it has turned away unknown versions, and that order has to stay.
    if (wersja == u"21")
        return Schemat_JPK_V7M1_v10::unitInfo.schema;
    if (wersja == u"15K")
        return Schemat_JPK_V7K1_v10::unitInfo.schema;
    if (wersja == u"22")
        return Schemat_JPK_V7M2_v10B::unitInfo.schema;
    return Schemat_JPK_V7K2_v10B::unitInfo.schema;
}

} // namespace

int WierszTransmisji::liczba(const char *kolumna) const
{
    // A column that is missing and one that is NULL both read as 0; the other getters answer with
    // an empty amount, text or date. Names must be given in upper case, as the map's keys are
    // stored that way.
    auto i = kolumny.find(kolumna);
    return i == kolumny.end() || i->second.isNull() ? 0 : i->second.toInt();
}

Money WierszTransmisji::kwota(const char *kolumna) const
{
    auto i = kolumny.find(kolumna);
    return i == kolumny.end() || i->second.isNull() ? Money() : i->second.toMoney();
}

QString WierszTransmisji::tekst(const char *kolumna) const
{
    auto i = kolumny.find(kolumna);
    return i == kolumny.end() || i->second.isNull() ? QString() : QString::fromUtf8(i->second.toString()).trimmed();
}

QDate WierszTransmisji::data(const char *kolumna) const
{
    auto i = kolumny.find(kolumna);
    if (i == kolumny.end() || i->second.isNull())
        return QDate();
    const db::Date d = i->second.toDate();
    return QDate(d.year, d.month, d.day);
}

WierszTransmisji wczytajWierszTransmisji(db::Connection &f, const QString &tabela, int id)
{
    // The table name becomes part of the SQL text, where a bound parameter cannot stand, so it is
    // limited to two known names. The id is bound as usual.
    const QString t = tabela.trimmed().toLower();
    if (t != u"vat7" && t != u"jpk")
        throw std::invalid_argument("Nieznana tabela " + tabela.toStdString());
    const db::QueryResult r = f.query("SELECT * FROM " + t.toStdString() + " WHERE id = ?", {db::Value(id)});
    if (r.empty())
        throw std::runtime_error("Brak wiersza " + std::to_string(id) + " w tabeli " + t.toStdString());
    WierszTransmisji w;
    w.tabela = t;
    // Keys are turned to upper case, so lookups such as SP_ZW do not depend on how the database
    // spells its column names.
    for (size_t i = 0; i < r.columns.size(); ++i)
        w.kolumny[QString::fromStdString(r.columns[i].alias).toUpper().toStdString()] = r.rows[0][i];
    return w;
}

QString wersjaV7(const WierszTransmisji &w)
{
    // A verdekl of 15 with a K in TYP gives 15K, and 21 without one gives 21. These strings select
    // the form in dokumentV7.
    return QString::number(w.verdekl()) + (w.tekst("TYP").contains(u'K', Qt::CaseInsensitive) ? "K" : "");
}

bool kodUrzeduPrawidlowy(const QString &kod)
{
    // Both ends of a range count. Gaps matter: 3023 and 3025 are accepted, 3024 is not.
    static const struct { int od, doo; } zakresy[] = {
        {202, 234},   {271, 271},   {402, 423},   {471, 471},   {602, 622},   {671, 671},   {802, 814},
        {871, 871},   {1002, 1029}, {1071, 1071}, {1202, 1228}, {1271, 1271}, {1402, 1449}, {1471, 1473},
        {1602, 1613}, {1671, 1671}, {1802, 1823}, {1871, 1871}, {2002, 2015}, {2071, 2071}, {2202, 2221},
        {2271, 2271}, {2402, 2436}, {2471, 2472}, {2602, 2615}, {2671, 2671}, {2802, 2816}, {2871, 2871},
        {3002, 3023}, {3025, 3039}, {3071, 3072}, {3202, 3220}, {3271, 3271}};
    // The length is tested on the text because the number loses leading zeros: 0202 is looked up
    // as 202, while a bare 202 is refused.
    if (kod.size() != 4)
        return false;
    bool ok = false;
    const int n = kod.toInt(&ok);
    if (!ok)
        return false;
    for (const auto &z : zakresy)
        if (n >= z.od && n <= z.doo)
            return true;
    return false;
}

QString komunikatV7(int kod, const QString &jaka_dekl, const QString &powod, const WpisNiezgodny &wpis)
{
    // Codes 12 and 13 need powod, and 100 quotes jaka_dekl. An unknown number gets the same text
    // as 4.
    switch (kod) {
    case 0: return QStringLiteral("Plik XML został zapisany");
    case 1: return QStringLiteral("Nieobsługiwana wersja formularza.");
    case 2: return QStringLiteral("Brak Kodu Urzędu Skarbowego.");
    case 3: return QStringLiteral("Błąd zapisu pliku XML.");
    case 4: return QStringLiteral("Błąd danych.");
    case 5: return QStringLiteral("Nieprawidłowy kod Urzędu Skarbowego.");
    case 6: return QStringLiteral("Nieprawidłowy NIP podatnika.");
    case 7: return QStringLiteral("Brak nazwiska podatnika.");
    case 8: return QStringLiteral("Brak nazwy podatnika.");
    case 9: return QStringLiteral("Nieprawidłowy e-mail. Uzupełnij pole \"e-mail\" w: Firma / Dane firmy.");
    case 10: return QStringLiteral("Nieprawidłowa data urodzenia.");
    case 11: return QStringLiteral("Zapisany plik nie zawiera ewidencji.");
    case 12: return opisNiezgodnosci(powod, wpis);
    case 13: return powod + u'.';
    case 100: return QStringLiteral("Błędna wartość eVAT.jaka_dekl #2 [") + jaka_dekl + u']';
    default: return QStringLiteral("Błąd danych.");
    }
}

int sprawdzPodmiotV7(const WierszTransmisji &w, const rdanefirmy &firma, PodmiotV7 &pd)
{
    int kod = 0;
    // Only the value 1 means an organisation. A missing or NULL RODZ_POD reads as 0 and so counts
    // as a natural person.
    const bool fizyczna = w.liczba("RODZ_POD") != 1;
    try {
        // Pads the office number to four digits: 202 becomes 0202. An id of 0 becomes 0000, which
        // is reported as no office at all.
        pd.kodUrzedu = (QStringLiteral("0000") + QString::number(firma.id_us)).right(4);
        if (pd.kodUrzedu == u"0000")
            kod = 2;
        else if (!kodUrzeduPrawidlowy(pd.kodUrzedu))
            kod = 5;
        pd.nip = Tdm::stringcyfrowy(firma.dane_listy.nip).trimmed();
        // The tax number is tested whatever the office check gave, and its code 6 replaces a 2 or
        // 5 set before. The later checks run just while kod is still 0, so pd may be partly filled
        // on failure.
        if (!nip_ok(pd.nip))
            kod = 6;
        if (kod == 0) {
            pd.email = firma.email.trimmed();
            if (!Tdm::emailok(pd.email))
                kod = 9;
        }
        if (kod == 0) {
            if (!fizyczna) {
                // The same column holds the name of an organisation and the surname of a person.
                pd.nazwa = w.tekst("NAZWISKO_ZU");
                if (pd.nazwa.isEmpty())
                    kod = 8;
            } else {
                pd.nazwisko = w.tekst("NAZWISKO_ZU");
                pd.imie = w.tekst("IMIE_ZU");
                if (pd.nazwisko.isEmpty())
                    kod = 7;
                else if (pd.imie.isEmpty())
                    pd.imie = QStringLiteral("X");
                // Years 1901 to 2029 are accepted, both ends included, and a missing date is
                // refused with the same code 10. An empty first name is no error: it was replaced
                // by X above.
                const QDate ur = w.data("DATA_UR");
                pd.dataur = ur.isValid() ? ur.toString(QStringLiteral("yyyy-MM-dd")) : QString();
                if (!ur.isValid() || ur.year() < 1901 || ur.year() > 2029)
                    kod = 10;
            }
        }
    } catch (const std::exception &) {
        // An exception from reading or converting a value ends here as code 4, so callers do not
        // have to catch it.
        kod = 4;
    }
    return kod;
}

DokumentV7 dokumentV7(const WierszTransmisji &w, const rdanefirmy &firma, const QString &jaka_dekl, bool dekl,
                      bool ewid, const QDateTime &teraz)
{
    // The steps run from cheap to costly, and each failure returns at once with its code. kod is
    // the sign of success, not a filled xml: the text stays in place with codes 12 and 13, but is
    // cleared with 4 and 11.
    DokumentV7 d;
    PodmiotV7 &pd = d.podmiot;
    const bool fizyczna = w.liczba("RODZ_POD") != 1;
    // The taxpayer's code comes first and may then be replaced: a jaka_dekl that does not begin
    // with V7 yields 100 whatever was found before.
    d.kod = sprawdzPodmiotV7(w, firma, pd);
    if (!jaka_dekl.startsWith(QStringLiteral("V7")))
        d.kod = 100;
    if (d.kod != 0)
        return d;

    const QString wersja = wersjaV7(w);
    // The sets are named after the form number in wersja, and each must go with its own binding
    // below. A mismatch would write one version's codes into another version's structure.
    static const Wariant v21{"JPK_V7M (1)", "1-2E", kEtdV1, "VAT-7", "VAT-7 (21)", 1, 21, false, false};
    static const Wariant v15{"JPK_V7K (1)", "1-2E", kEtdV1, "VAT-7K", "VAT-7K (15)", 1, 15, true, false};
    static const Wariant v22{"JPK_V7M (2)", "1-0E", kEtdV2, "VAT-7", "VAT-7 (22)", 2, 22, false, true};
    static const Wariant v16{"JPK_V7K (2)", "1-0E", kEtdV2, "VAT-7K", "VAT-7K (16)", 2, 16, true, true};
    if (wersja == u"21")
        d.xml = budujV7(&Schemat_JPK_V7M1_v10::GetJPK, v21, w, pd, dekl, fizyczna, teraz);
    else if (wersja == u"15K")
        d.xml = budujV7(&Schemat_JPK_V7K1_v10::GetJPK, v15, w, pd, dekl, fizyczna, teraz);
    else if (wersja == u"22")
        d.xml = budujV7(&Schemat_JPK_V7M2_v10B::GetJPK, v22, w, pd, dekl, fizyczna, teraz);
    else if (wersja == u"16K")
        d.xml = budujV7(&Schemat_JPK_V7K2_v10B::GetJPK, v16, w, pd, dekl, fizyczna, teraz);
    else {
        // A version outside the four is turned away before any text exists, so the steps below can
        // count on a known one.
        d.kod = 1;
        return d;
    }
    if (ewid) {
        try {
            // The register is the text saved earlier in the row's TEKST column; it is not computed
            // again here. dekl is passed on because it decides where the part is inserted.
            if (!wstawEwidencje(d.xml, w.tekst("TEKST"), dekl)) {
                // ticked but nothing to copy: never a file sent without its records
                d.kod = 11;
                d.xml.clear();
                return d;
            }
        } catch (const std::exception &) {
            d.kod = 4;
            d.xml.clear();
            return d;
        }
    }
    const std::string katalog = xb::schemaDir();
    // Without the installation's schema nothing is handed off: the file
    // could not be checked.
    if (const std::string brak = xb::missingSchema(katalog, schematWariantu(wersja)); !brak.empty()) {
        d.kod = 13;
        d.powod = QString::fromStdString(brak);
        return d;
    }
    // The check runs on the finished text, after the splice, so the stored register is validated
    // along with the new parts. On a finding, wpis is kept with the reason for komunikatV7 to
    // describe.
    const SprawdzenieJpk s = sprawdzJpk(d.xml, katalog, schematWariantu(wersja));
    if (!s.bledy.empty()) {
        d.kod = 12;
        d.powod = QString::fromStdString(s.bledy);
        d.wpis = s.wpis;
    }
    return d;
}

std::string plikJpkXml(const std::string &xml)
{
    // Puts the UTF-8 byte order mark in front unless the text already starts with one, so a second
    // call changes nothing.
    return xml.rfind("\xEF\xBB\xBF", 0) == 0 ? xml : "\xEF\xBB\xBF" + xml;
}

} // namespace vimo::jpk
