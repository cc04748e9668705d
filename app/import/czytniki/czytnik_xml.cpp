#include "czytnik_xml.h"

#include "czytniki_p.h"
#include "odmowa_schematu.h"

#include <bledy_bazy.h>
#include <libxml/SAX2.h>

#include <QScopeGuard>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace vimo::import {

using namespace czytniki_p;

namespace {

// A value the import reads that holds an element: no value at all, never
// read as its text alone (a net of "100<a>9</a>.00" is no 100.00, nor an
// empty one 0).
struct BladZnacznika : std::runtime_error
{
    BladZnacznika(const std::string &element, const std::string &wewnatrz, int wiersz)
        : std::runtime_error(QStringLiteral("wartość elementu %1 zawiera znacznik <%2> (wiersz %3)")
                                 .arg(QString::fromStdString(element), QString::fromStdString(wewnatrz))
                                 .arg(wiersz)
                                 .toStdString())
    {
    }
    // The import's message: the document (or the file's header) first.
    std::string opis(const QString &dokument) const
    {
        return (QStringLiteral("Dokument ") + (dokument.isEmpty() ? QStringLiteral("bez numeru") : dokument)
                + QStringLiteral(": ") + QString::fromStdString(what()))
            .toStdString();
    }
};

// The value elements of one element of the transfer file, by name, as the
// file gives them. An element with children of its own (the header's
// DanePodmiotu, a payment's Platnik) is no value: its own reader reads it,
// and one the import asks for as a value ends the reading (BladZnacznika).
class Wartosci
{
public:
    const std::string *surowy(std::string_view nazwa) const
    {
        const Pole *p = pole(nazwa);
        if (p && !p->wewnatrz.empty())
            throw BladZnacznika(p->nazwa, p->wewnatrz, p->wiersz);
        return p ? &p->tekst : nullptr;
    }
    QString operator[](std::string_view nazwa) const
    {
        const std::string *t = surowy(nazwa);
        return t ? QString::fromStdString(*t) : QString();
    }
    // The element's own text, whatever it holds besides: only to name a document.
    QString tekst(std::string_view nazwa) const
    {
        const Pole *p = pole(nazwa);
        return p ? QString::fromStdString(p->tekst).trimmed() : QString();
    }
    // The line of the element's start tag; of this element's own for one
    // that is not there, so that a refusal of a missing value has a line too.
    int wiersz(std::string_view nazwa) const
    {
        const Pole *p = pole(nazwa);
        return p ? p->wierszElementu : m_wiersz;
    }
    // The line of a second element of the name, 0 when it is given once.
    int wierszPowtorzenia(std::string_view nazwa) const
    {
        const Pole *p = pole(nazwa);
        return p ? p->wierszDrugiego : 0;
    }
    void ustawWiersz(int wiersz) { m_wiersz = wiersz; }
    // `wewnatrz`: the first element inside it, seen at line `wiersz`; the
    // element itself starts at line `wierszElementu`. The first of a name
    // counts, as the binding reads it; of the others only the line of the
    // second is kept, for the value not to be dropped without a word.
    void dodaj(const std::string &nazwa, std::string tekst, std::string wewnatrz = {}, int wiersz = 0,
               int wierszElementu = 0)
    {
        for (Pole &p : m_el)
            if (p.nazwa == nazwa) {
                if (p.wierszDrugiego == 0)
                    p.wierszDrugiego = wierszElementu > 0 ? wierszElementu : 1;
                return;
            }
        m_el.push_back({nazwa, std::move(tekst), std::move(wewnatrz), wiersz, wierszElementu, 0});
    }

private:
    struct Pole
    {
        std::string nazwa, tekst, wewnatrz;
        int wiersz, wierszElementu, wierszDrugiego;
    };
    const Pole *pole(std::string_view nazwa) const
    {
        for (const Pole &p : m_el)
            if (p.nazwa == nazwa)
                return &p;
        return nullptr;
    }
    std::vector<Pole> m_el;
    int m_wiersz = 0;
};

// One invoice of the file ("DokumentFV"): what the import reads of it. An
// absent element reads as one without values, an absent list as one
// without items.
struct FakturaTransferu
{
    int wiersz = 0;     // of its start tag
    int wierszVatow = 0; // of its VATYFV's, when it has one
    // A second list of a name (VATYFV, Platnosci, Params), or a second
    // NaglowekFV or Kontrahent, and its line: the binding reads the first,
    // so what the second one holds would be dropped.
    std::string powtorzona;
    int wierszPowtorzonej = 0;
    // An item of a list (VatFV, Param, Platnosc) in another namespace than
    // its list's, and its line: the binding passes over it, so the line,
    // the marker or the payment would be lost without a word.
    std::string obca, listaObcej;
    int wierszObcej = 0;
    bool maNaglowek = false, maKontrahenta = false;
    Wartosci naglowek, kontrahent;
    std::vector<Wartosci> parametry, platnosci, vaty;
};

// The file read as its text is parsed, block by block, without a tree: the
// header is kept, and each invoice is handed over at its end tag and then
// dropped, so that a file of half a million invoices is held as its rows
// and the text not yet parsed. Elements are found as the format's binding finds them: a
// single element by its name, the first one counting; the items of a list
// by their name within the list's namespace. A list of a name met again
// (DokumentyFV, or an invoice's VATYFV, Platnosci or Params), or an item
// of a list's name in another namespace, is not read but noted, for the
// file to be refused: its items would be dropped.
class StrumienTransferu
{
public:
    using Odbiorca = std::function<void(const FakturaTransferu &)>;
    explicit StrumienTransferu(Odbiorca odbiorca) : m_odbiorca(std::move(odbiorca)) {}

    // Parses `tekst`; `krok` is called between the blocks with the bytes
    // done so far (and may throw to stop). A text that is no well-formed
    // XML throws with the parser's reason and its line.
    template <class Krok>
    void czytaj(std::string_view tekst, Krok krok)
    {
        parsujPoKawalku(tekst, {&StrumienTransferu::poczatek, &StrumienTransferu::koniec, &StrumienTransferu::znaki, &StrumienTransferu::dtd}, this, m_ctx, m_blad, krok);
    }

    const Wartosci &naglowek() const { return m_naglowek; }
    // The line of a second DokumentyFV list, 0 when the file has one.
    int wierszDrugichDokumentow() const { return m_wierszDrugichDokumentow; }
    // The line of a second header of the file, 0 when it has one.
    int wierszDrugiegoNaglowka() const { return m_wierszDrugiegoNaglowka; }
    // The line of the first DokumentFV in another namespace than its list's, 0 when none is.
    int wierszObcejFaktury() const { return m_wierszObcejFaktury; }

private:
    static StrumienTransferu &ja(void *x) { return *static_cast<StrumienTransferu *>(x); }

    int wiersz() const { return xmlSAX2GetLineNumber(m_ctx); }

    // Stopped where it begins, before any entity of it is read.
    static void dtd(void *x, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        StrumienTransferu &s = ja(x);
        if (s.m_blad.empty())
            s.m_blad = odmowaDtd(s.wiersz()).toStdString();
        xmlStopParser(s.m_ctx);
    }

    static bool jest(const xmlChar *a, const char *b) { return std::strcmp(reinterpret_cast<const char *>(a), b) == 0; }
    static std::string uri(const xmlChar *u) { return u ? reinterpret_cast<const char *>(u) : ""; }

    // The element whose value elements are collected into `w`.
    void zbieraj(Wartosci *w)
    {
        m_rekord = w;
        m_glebRekordu = m_gleb;
        w->ustawWiersz(wiersz());
    }

    static void poczatek(void *x, const xmlChar *nazwa, const xmlChar *, const xmlChar *ns, int, const xmlChar **, int,
                         int, const xmlChar **)
    {
        StrumienTransferu &s = ja(x);
        const int g = ++s.m_gleb;
        if (s.m_rekord) {
            if (g == s.m_glebRekordu + 1) {
                s.m_nazwa = reinterpret_cast<const char *>(nazwa);
                s.m_tekst.clear();
                s.m_wewnatrz.clear();
                s.m_wierszElementu = s.wiersz();
            } else if (g == s.m_glebRekordu + 2 && s.m_wewnatrz.empty()) {
                // The first one is enough to name; what lies deeper is not looked at.
                s.m_wewnatrz = reinterpret_cast<const char *>(nazwa);
                s.m_wiersz = s.wiersz();
            }
            return;
        }
        if (g == 2) {
            if (jest(nazwa, "Naglowek")) {
                if (!s.m_naglowekByl) {
                    s.m_naglowekByl = true;
                    s.zbieraj(&s.m_naglowek);
                } else if (s.m_wierszDrugiegoNaglowka == 0) {
                    // Its period would be dropped without a word.
                    s.m_wierszDrugiegoNaglowka = s.wiersz();
                }
            } else if (jest(nazwa, "DokumentyFV")) {
                if (!s.m_dokumentyByly) {
                    s.m_dokumentyByly = s.m_wDokumentach = true;
                    s.m_nsDokumentow = uri(ns);
                } else if (s.m_wierszDrugichDokumentow == 0) {
                    // Its invoices would be dropped without a word.
                    s.m_wierszDrugichDokumentow = s.wiersz();
                }
            }
        } else if (g == 3 && s.m_wDokumentach) {
            if (jest(nazwa, "DokumentFV") && uri(ns) != s.m_nsDokumentow) {
                if (s.m_wierszObcejFaktury == 0)
                    s.m_wierszObcejFaktury = s.wiersz();
            } else if (jest(nazwa, "DokumentFV")) {
                s.m_wFakturze = true;
                s.m_f = FakturaTransferu();
                s.m_f.wiersz = s.wiersz();
                // A refusal of an invoice without its contractor has the invoice's line.
                s.m_f.kontrahent.ustawWiersz(s.m_f.wiersz);
                s.m_byly = 0;
            }
        } else if (g == 4 && s.m_wFakturze) {
            // Each single element and list once, the first of its name.
            const auto pierwszy = [&](unsigned bit) {
                if (s.m_byly & bit)
                    return false;
                s.m_byly |= bit;
                return true;
            };
            // A list, a header or a contractor once more is told, not read.
            const auto drugaLista = [&](unsigned bit) {
                if (!(s.m_byly & bit))
                    return false;
                if (s.m_f.powtorzona.empty()) {
                    s.m_f.powtorzona = reinterpret_cast<const char *>(nazwa);
                    s.m_f.wierszPowtorzonej = s.wiersz();
                }
                return true;
            };
            s.m_lista = nullptr;
            if ((jest(nazwa, "NaglowekFV") && drugaLista(1)) || (jest(nazwa, "Kontrahent") && drugaLista(2))) {
            } else if (jest(nazwa, "NaglowekFV") && pierwszy(1)) {
                s.m_f.maNaglowek = true;
                s.zbieraj(&s.m_f.naglowek);
            } else if (jest(nazwa, "Kontrahent") && pierwszy(2)) {
                s.m_f.maKontrahenta = true;
                s.zbieraj(&s.m_f.kontrahent);
            } else if ((jest(nazwa, "Params") && drugaLista(4)) || (jest(nazwa, "Platnosci") && drugaLista(8))
                       || (jest(nazwa, "VATYFV") && drugaLista(16))) {
            } else if (jest(nazwa, "Params") && pierwszy(4)) {
                s.wejdzWListe(&s.m_f.parametry, "Params", "Param", ns);
            } else if (jest(nazwa, "Platnosci") && pierwszy(8)) {
                s.wejdzWListe(&s.m_f.platnosci, "Platnosci", "Platnosc", ns);
            } else if (jest(nazwa, "VATYFV") && pierwszy(16)) {
                s.m_f.wierszVatow = s.wiersz();
                s.wejdzWListe(&s.m_f.vaty, "VATYFV", "VatFV", ns);
            }
        } else if (g == 5 && s.m_lista && jest(nazwa, s.m_pozycja)) {
            if (uri(ns) == s.m_nsListy) {
                s.m_lista->emplace_back();
                s.zbieraj(&s.m_lista->back());
            } else if (s.m_f.obca.empty()) {
                s.m_f.obca = s.m_pozycja;
                s.m_f.listaObcej = s.m_nazwaListy;
                s.m_f.wierszObcej = s.wiersz();
            }
        }
    }

    void wejdzWListe(std::vector<Wartosci> *lista, const char *nazwaListy, const char *pozycja, const xmlChar *ns)
    {
        m_lista = lista;
        m_nazwaListy = nazwaListy;
        m_pozycja = pozycja;
        m_nsListy = uri(ns);
    }

    static void koniec(void *x, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        StrumienTransferu &s = ja(x);
        const int g = s.m_gleb--;
        if (s.m_rekord) {
            if (g == s.m_glebRekordu + 1)
                s.m_rekord->dodaj(s.m_nazwa, std::move(s.m_tekst), std::move(s.m_wewnatrz), s.m_wiersz,
                                  s.m_wierszElementu);
            else if (g == s.m_glebRekordu)
                s.m_rekord = nullptr;
            if (g != s.m_glebRekordu)
                return;
        }
        if (g == 2)
            s.m_wDokumentach = false;
        else if (g == 3 && s.m_wFakturze) {
            s.m_wFakturze = false;
            s.m_odbiorca(s.m_f);
            s.m_f = FakturaTransferu();
        } else if (g == 4)
            s.m_lista = nullptr;
    }

    static void znaki(void *x, const xmlChar *t, int n)
    {
        StrumienTransferu &s = ja(x);
        if (s.m_rekord && s.m_gleb == s.m_glebRekordu + 1)
            s.m_tekst.append(reinterpret_cast<const char *>(t), size_t(n));
    }

    Odbiorca m_odbiorca;
    xmlParserCtxtPtr m_ctx = nullptr;
    std::string m_blad;
    int m_gleb = 0;
    bool m_naglowekByl = false, m_dokumentyByly = false, m_wDokumentach = false, m_wFakturze = false;
    std::string m_nsDokumentow, m_nsListy;
    Wartosci m_naglowek;
    FakturaTransferu m_f;
    unsigned m_byly = 0;
    int m_wierszDrugichDokumentow = 0, m_wierszDrugiegoNaglowka = 0, m_wierszObcejFaktury = 0;
    std::vector<Wartosci> *m_lista = nullptr;
    const char *m_nazwaListy = nullptr, *m_pozycja = nullptr;
    Wartosci *m_rekord = nullptr;
    int m_glebRekordu = 0;
    // The value being read: its element, its own text, the first element
    // inside it and that one's line, and the line of the element itself.
    std::string m_nazwa, m_tekst, m_wewnatrz;
    int m_wiersz = 0, m_wierszElementu = 0;
};

// Whose a value is, as its refusal begins: the invoice by its number, or
// the file's header.
QString dokumentu(const QString &numer)
{
    return QStringLiteral("Dokument ") + (numer.isEmpty() ? QStringLiteral("bez numeru") : numer);
}
const QString kNaglowekPliku = QStringLiteral("Nagłówek pliku");

// ", wiersz N" of a refusal, when the value's place is known (a file
// without its header has none).
QString wierszWartosci(const Wartosci &w, const char *nazwa, const char *przed)
{
    const int n = w.wiersz(nazwa);
    return n > 0 ? QLatin1String(przed) + QStringLiteral("wiersz ") + QString::number(n) : QString();
}

// A value the writer of the file always writes, absent or blank: the file
// is refused, never read as 0, an empty number or another value.
[[noreturn]] void brakWartosci(const QString &czyja, const Wartosci &w, const char *nazwa)
{
    const QString gdzie = wierszWartosci(w, nazwa, "");
    throw std::runtime_error(QStringLiteral("%1: brak wartości elementu %2%3")
                                 .arg(czyja, QLatin1String(nazwa),
                                      gdzie.isEmpty() ? QString() : QStringLiteral(" (") + gdzie + u')')
                                 .toStdString());
}

// An element given twice where the binding reads one: the second would be
// dropped without a word.
[[noreturn]] void powtorzony(const QString &czyja, const QString &element, int wiersz)
{
    throw std::runtime_error(
        QStringLiteral("%1: powtórzony element %2 (wiersz %3)").arg(czyja, element, QString::number(wiersz)).toStdString());
}

// Each value of `nazwy` the import reads of `w` given once.
void jedenRaz(const QString &czyja, const Wartosci &w, std::initializer_list<const char *> nazwy)
{
    for (const char *n : nazwy)
        if (const int wiersz = w.wierszPowtorzenia(n))
            powtorzony(czyja, QLatin1String(n), wiersz);
}

// A value that is none of what the format allows there (`czym`).
[[noreturn]] void zlaWartosc(const QString &czyja, const Wartosci &w, const char *nazwa, const QString &czym)
{
    throw std::runtime_error(QStringLiteral("%1: '%2' nie jest %3 (%4%5)")
                                 .arg(czyja, w[nazwa].left(40), czym, QLatin1String(nazwa),
                                      wierszWartosci(w, nazwa, ", "))
                                 .toStdString());
}

// The text of a value, trimmed as every text of the file is compared; one
// that is not there, or blank, ends the reading.
QString wymagany(const Wartosci &w, const char *nazwa, const QString &czyja)
{
    const QString t = w[nazwa].trimmed();
    if (t.isEmpty())
        brakWartosci(czyja, w, nazwa);
    return t;
}

TDate dataTransferu(const Wartosci &p, const char *nazwa, const QString &czyja)
{
    if (const auto d = czytniki_p::data(wymagany(p, nazwa, czyja)))
        return *d;
    zlaWartosc(czyja, p, nazwa, QStringLiteral("poprawną datą"));
}

// An integer of an invoice's header: a missing or unreadable one ends the
// reading, with the element and the document named.
int liczbaDokumentu(const Wartosci &h, const char *nazwa, const QString &czyja)
{
    bool ok = false;
    const int v = wymagany(h, nazwa, czyja).toInt(&ok);
    if (!ok)
        zlaWartosc(czyja, h, nazwa, QStringLiteral("poprawną wartością całkowitą"));
    return v;
}

// One of the letters a text of the format may be ("S" or "Z", "T" or "N"),
// as written about blanks; any other ends the reading.
QChar litera(const Wartosci &w, const char *nazwa, const QString &czyja, QStringView dozwolone)
{
    const QString t = wymagany(w, nazwa, czyja);
    if (t.size() != 1 || !dozwolone.contains(t[0]))
        zlaWartosc(czyja, w, nazwa, QStringLiteral("ani %1, ani %2").arg(dozwolone.first()).arg(dozwolone.last()));
    return t[0];
}

QString pytanieOkresuXml(TDate od, TDate do_, TDate d1, TDate d2)
{
    QString t = QStringLiteral("Wskazany plik zawiera dane z przedziału\rod ") + tekstDaty(od) +
                QStringLiteral(" do ") + tekstDaty(do_) + QStringLiteral("\rBrak ");
    if (od > d1)
        t += tekstDaty(d1) + QStringLiteral(" do ") + tekstDaty(od - 1) + u' ';
    if (do_ < d2)
        t += tekstDaty(do_ + 1) + QStringLiteral(" do ") + tekstDaty(d2);
    return t + QStringLiteral("\rKONTYNUOWAĆ IMPORT?");
}

// Whether the text begins as a transfer file: well-formed XML up to the end
// of its header, under the document element "export" of no namespace. What
// comes after the header is not parsed here: cut off or wrong, that is an
// error of the reading, with the parser's reason.
bool wygladaNaTransfer(std::string_view tekst)
{
    struct Stan
    {
        xmlParserCtxtPtr ctx = nullptr;
        int gleb = 0;
        bool dosc = false, tak = false;
        void wiem(bool t)
        {
            dosc = true;
            tak = t;
            xmlStopParser(ctx);
        }
    } st;
    xmlSAXHandler sax{};
    sax.startElementNs = [](void *x, const xmlChar *nazwa, const xmlChar *, const xmlChar *uri, int, const xmlChar **,
                            int, int, const xmlChar **) {
        Stan &s = *static_cast<Stan *>(x);
        const int g = ++s.gleb;
        if (g == 1 && (std::strcmp(reinterpret_cast<const char *>(nazwa), "export") != 0 || uri))
            s.wiem(false);
        else if (g == 2 && std::strcmp(reinterpret_cast<const char *>(nazwa), "Naglowek") != 0)
            s.wiem(true);
    };
    sax.endElementNs = [](void *x, const xmlChar *, const xmlChar *, const xmlChar *) {
        Stan &s = *static_cast<Stan *>(x);
        // The header's end, or the document's.
        if (s.gleb-- <= 2)
            s.wiem(true);
    };
    // A declaration is the reading's to refuse, with its own sentence.
    sax.internalSubset = [](void *x, const xmlChar *, const xmlChar *, const xmlChar *) {
        static_cast<Stan *>(x)->wiem(true);
    };
    bool dane = true;
    const auto blok = [&]() {
        const std::string_view b = dane ? tekst : std::string_view();
        dane = false;
        return b;
    };
    return poczatekXml(blok, sax, &st, st.dosc, st.ctx) && st.dosc && st.tak;
}

// The transfer file's kind as its refusals name it.
const QString kRodzajTransferu = QStringLiteral("transferu (export)");

// An amount of a VAT line: the writer writes both of them always, so one
// that is not there, or blank, is refused as any value the writer always
// writes (only the JPK's optional fields are 0 when absent); one that is no
// amount is refused with its line too.
Money kwotaTransferu(const Wartosci &v, const char *nazwa, const QString &numer)
{
    const QString czyja = dokumentu(numer);
    const std::string *t = v.surowy(nazwa);
    if (!t || QString::fromStdString(*t).trimmed().isEmpty())
        brakWartosci(czyja, v, nazwa);
    bool zaDuza = false;
    if (const auto m = Pola::kwotaZ(t->c_str(), true, &zaDuza))
        return *m;
    // Written as the format writes an amount, only more than the program holds.
    if (zaDuza)
        throw BladKwoty(nazwa, t->c_str(), false, true);
    throw std::runtime_error(QStringLiteral("%1: nie można odczytać kwoty '%2' (%3%4)")
                                 .arg(czyja, QString::fromStdString(*t).left(40), QLatin1String(nazwa),
                                      wierszWartosci(v, nazwa, ", "))
                                 .toStdString());
}

// The whole pages of [t + oddane, t + do_), a text that nothing reads any
// more, handed back to the system (their contents become zeros); `oddane`
// moves on to where they end.
void oddajPrzeczytane(char *t, size_t &oddane, size_t do_)
{
#ifdef __linux__
    const uintptr_t strona = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t a = (uintptr_t(t) + oddane + strona - 1) & ~(strona - 1);
    const uintptr_t b = (uintptr_t(t) + do_) & ~(strona - 1);
    if (b > a + (8u << 20)) {
        madvise(reinterpret_cast<void *>(a), b - a, MADV_DONTNEED);
        oddane = b - uintptr_t(t);
    }
#else
    (void)t;
    (void)oddane;
    (void)do_;
#endif
}

// An invoice of the variant's side dated outside the booking range: its
// date and sums, told once the file's period is known when it lies outside
// that too (the days of the period outside the range are the bookkeeper's
// choice, not told).
struct PozaPrzedzialem
{
    QString numer;
    TDate data;
    Money netto, vat;
};

// The amounts of an invoice's VAT lines, in their order, and their sums
// (BladKwoty when Money cannot hold one), each text read once.
struct KwotyFaktury
{
    std::vector<std::pair<Money, Money>> linie;
    Money netto, vat;
};

KwotyFaktury kwotyFaktury(const FakturaTransferu &dok, const QString &numer)
{
    KwotyFaktury k;
    k.linie.reserve(dok.vaty.size());
    for (const Wartosci &v : dok.vaty) {
        const Money netto = kwotaTransferu(v, "Netto", numer), vat = kwotaTransferu(v, "Vat", numer);
        k.netto = suma(k.netto, netto, "Netto");
        k.vat = suma(k.vat, vat, "Vat");
        suma(k.netto, k.vat, "brutto");
        k.linie.emplace_back(netto, vat);
    }
    return k;
}

// The rows of one invoice of [d1, d2] on the variant's side, into `w`; one
// of the side dated outside the range into `poza`.
void wierszeFaktury(const FakturaTransferu &dok, const UstawieniaJpk &u, TDate d1, TDate d2,
                    const QStringList &znaczniki, OdczytTransferu &w, std::vector<PozaPrzedzialem> &poza)
{
    if (!dok.maNaglowek)
        throw std::runtime_error(
            odmowaSchematu(kRodzajTransferu, dok.wiersz, "DokumentFV", "Node \"NaglowekFV\" not found").toStdString());
    const Wartosci &h = dok.naglowek;
    const QString numer = h["NumerDok"].trimmed();
    const QString czyja = dokumentu(numer);
    if (!dok.powtorzona.empty())
        powtorzony(czyja, QString::fromStdString(dok.powtorzona), dok.wierszPowtorzonej);
    if (!dok.obca.empty())
        throw std::runtime_error(QStringLiteral("%1: element %2 w innej przestrzeni nazw niż lista %3 (wiersz %4)")
                                     .arg(czyja, QString::fromStdString(dok.obca), QString::fromStdString(dok.listaObcej),
                                          QString::number(dok.wierszObcej))
                                     .toStdString());
    const Wartosci &k = dok.kontrahent;
    jedenRaz(czyja, h, {"IdDok", "NumerDok", "DataDok", "DataDwa", "Typ", "Rodzaj", "Isfisk"});
    jedenRaz(czyja, k, {"Nip", "Nazwa", "Kod", "Miasto", "Ulica", "NrDomu", "NrLokalu"});
    for (const Wartosci &x : dok.parametry)
        jedenRaz(czyja, x, {"Name", "Value"});
    for (const Wartosci &x : dok.platnosci)
        jedenRaz(czyja, x, {"Termin", "RozliczaZ", "RozliczaS"});
    for (const Wartosci &x : dok.vaty)
        jedenRaz(czyja, x, {"Netto", "Vat", "StVat"});
    const TDate data = dataTransferu(h, "DataDok", czyja);
    // What is not taken is told with its sums, when they can be read: an
    // amount of a document not taken refuses nothing.
    const auto pominiety = [&](const QString &rodzaj) {
        Money n, v;
        try {
            const KwotyFaktury kw = kwotyFaktury(dok, numer);
            n = kw.netto;
            v = kw.vat;
        } catch (const std::exception &) {
            n = v = Money();
        }
        w.tabela.pomin(rodzaj, numer, n, v);
    };
    // An invoice of neither side would be dropped without a word.
    if (litera(h, "Typ", czyja, u"SZ") != (u.wariant == 0 ? u'Z' : u'S')) {
        pominiety(rodzajInnejStrony(u.wariant != 0));
        return;
    }
    wymagany(h, "NumerDok", czyja);
    const int idDok = liczbaDokumentu(h, "IdDok", czyja);
    const int rodzaj = liczbaDokumentu(h, "Rodzaj", czyja);
    // A flag: another number would be a fiscal document to one variant and
    // not to another.
    const int fisk = litera(h, "Isfisk", czyja, u"01") == u'1' ? 1 : 0;
    const bool paragon = rodzaj % 10 == 3;
    if ((u.wariant == 2 && paragon && fisk == 1) || (u.wariant == 3 && fisk == 1) || (u.wariant == 4 && paragon)) {
        pominiety(rodzajPominietyWariantem(u.wariant));
        return;
    }
    if (data < d1 || data > d2) {
        const KwotyFaktury kw = kwotyFaktury(dok, numer);
        poza.push_back({numer, data, kw.netto, kw.vat});
        return;
    }
    // The writer writes a line for every rate, and one for an invoice of no
    // rate: an invoice without any has lost its amounts, which would
    // otherwise leave it out of the import without a word.
    if (dok.vaty.empty())
        throw std::runtime_error(QStringLiteral("%1: brak elementu VatFV (wiersz %2)")
                                     .arg(czyja, QString::number(dok.wierszVatow > 0 ? dok.wierszVatow : dok.wiersz))
                                     .toStdString());
    TDate data2 = data;
    if (const auto dd = czytniki_p::data(h["DataDwa"]); dd && dd->toQDate().year() > 2010)
        data2 = *dd;
    std::vector<TabelaImportu::Kubelek> kub;
    const KwotyFaktury kw = kwotyFaktury(dok, numer);
    const Money sn = kw.netto, sv = kw.vat;
    for (size_t i = 0; i < dok.vaty.size(); ++i) {
        const Wartosci &v = dok.vaty[i];
        const auto [netto, vat] = kw.linie[i];
        // A line that makes a row books its rate: one left out is no rate
        // ("rez." or that of another line). A line of no amount (as the
        // writer writes for an invoice of none, without a rate) makes no row.
        const TabelaImportu::Kubelek b{Tdm::standard_vat(v["StVat"].trimmed()), netto, vat};
        if (!TabelaImportu::bezKwot(b) && v["StVat"].trimmed().isEmpty())
            brakWartosci(czyja, v, "StVat");
        kub.push_back(b);
    }
    // The writer writes the buyer's name and NIP always, empty when there is
    // none: one left out would book an invoice without its buyer.
    if (!dok.maKontrahenta)
        throw std::runtime_error(
            QStringLiteral("%1: brak elementu Kontrahent (wiersz %2)").arg(czyja, QString::number(dok.wiersz)).toStdString());
    const auto tekstKontrahenta = [&](const char *nazwa) {
        const std::string *t = k.surowy(nazwa);
        if (!t)
            brakWartosci(czyja, k, nazwa);
        return QString::fromStdString(*t).trimmed();
    };
    WierszImportu r;
    r.id_ub = idDok;
    r.dokument = numer;
    r.data = data;
    r.data2 = data2;
    r.kontrahent = tekstKontrahenta("Nazwa").left(50);
    r.adres = Tdm::make_adres(k["Kod"], k["Miasto"].trimmed(), k["Ulica"], k["NrDomu"], k["NrLokalu"]).left(50);
    r.nip = tekstKontrahenta("Nip").left(15);
    r.netto_dok = sn;
    r.brutto_dok = sn + sv;
    r.rd = QString::number(rodzaj).left(3);
    r.fisk = fisk > 0 ? QStringLiteral("$") : QStringLiteral(" ");
    // Due date: the latest term; paid at its date while every term so far
    // is the document's date and each payment is settled. A term present
    // and empty is a payment without a due date, as the program's own
    // export writes an invoice without one: never paid at its date.
    bool zaplacona = true;
    TDate termin;
    for (const Wartosci &x : dok.platnosci) {
        const std::string *tt = x.surowy("Termin");
        const bool bezTerminu = tt && QString::fromStdString(*tt).trimmed().isEmpty();
        const TDate t = bezTerminu ? TDate() : dataTransferu(x, "Termin", czyja);
        if (!bezTerminu && (termin.isEmpty() || t > termin))
            termin = t;
        const bool rozl = litera(x, u.wariant == 0 ? "RozliczaZ" : "RozliczaS", czyja, u"TN") == u'T';
        zaplacona = zaplacona && !bezTerminu && termin == data && rozl;
    }
    r.termin = termin;
    r.zaplata = zaplacona ? data : TDate();
    if (u.importuj_gtu) {
        // A parameter without its name may be a marker's, and a marker
        // without its value is none: either would book the invoice without
        // its marker. A marker that cannot be set is told and the invoice
        // booked without it, never with another value.
        const auto znacznikowa = [](const QString &n, Qt::CaseSensitivity cs) {
            return n.startsWith(u"JPK_P_", cs) || n.startsWith(u"JPK_G_", cs) || n.startsWith(u"JPK_Z_", cs);
        };
        QStringList podane;
        for (const Wartosci &x : dok.parametry) {
            const QString nazwa = wymagany(x, "Name", czyja);
            if (!znacznikowa(nazwa, Qt::CaseSensitive)) {
                // Markers have one spelling: one in other letters would be
                // passed over as no marker.
                if (znacznikowa(nazwa, Qt::CaseInsensitive))
                    w.bledy += QStringLiteral("\n%1: parametr '%2' nie jest znacznikiem JPK (znaczniki pisze się "
                                              "wielkimi literami%3)")
                                   .arg(czyja, nazwa.left(40), wierszWartosci(x, "Name", ", "));
                continue;
            }
            const QString pole = nazwa.mid(6, 40).trimmed();
            // The second would be read in place of the first.
            if (podane.contains(pole))
                throw std::runtime_error(QStringLiteral("%1: powtórzony znacznik %2 (wiersz %3)")
                                             .arg(czyja, pole, QString::number(x.wiersz("Name")))
                                             .toStdString());
            podane << pole;
            if (!znaczniki.contains(pole)) {
                w.bledy += QStringLiteral("\nDokument ") + r.dokument + QStringLiteral(": pole '") + pole +
                           QStringLiteral("' nie jest znacznikiem JPK tej tabeli");
                continue;
            }
            const QString wart = wymagany(x, "Value", czyja);
            if (wart != u"0" && wart != u"1") {
                w.bledy += QStringLiteral("\n%1: '%2' nie jest ani 0, ani 1 (znacznik %3%4)")
                               .arg(czyja, wart.left(40), pole, wierszWartosci(x, "Value", ", "));
                continue;
            }
            r.znaczniki[pole] = wart == u"1" ? 1 : 0;
        }
    }
    // An invoice of no amount makes no row: it is told with what was not taken.
    if (w.tabela.dodajDokument(r, kub) == 0)
        w.tabela.pomin(kBezKwot, numer, sn, sv);
}

} // namespace

Wynik<OdczytTransferu> czytajPlikTransferu(const QString &plik, const UstawieniaJpk &u, const PytaniaJpk &p,
                                           const PostepOdczytu &o)
{
    return naKrawedzi([&]() -> Wynik<OdczytTransferu> {
        // Read as the JPK import reads its file: in blocks, under the
        // progress, a value longer than the format's fields need refused
        // before the parser spends time and memory on it.
        Wynik<QByteArray> plikTekst = tekstPlikuPoKawalku(plik, o, 0, 20, kMaksDlugoscWartosciTransferu,
                                                          QStringLiteral("format pliku XML z dokumentami"));
        if (!plikTekst)
            return plikTekst.porazka();
        const std::string_view tekst(plikTekst->constData(), size_t(plikTekst->size()));
        if (bezTresci(tekst))
            return Blad{kPlikPusty};
        // Refused before any reader of the file can take in its entities.
        if (const auto dtd = deklaracjaTypu(tekst))
            return Blad{odmowaDtd(wierszTekstu(tekst, *dtd))};
        if (!wygladaNaTransfer(tekst))
            return Blad{kNieoczekiwane};
        krokOdczytu(o, 20, 20);
        OdczytTransferu w{TabelaImportu(RodzajeKolumn{-1, u.wariant}), {}};
        // The table takes its room once: a VAT line makes one row at most,
        // and a file of many small invoices would otherwise hold its rows
        // twice over while the table grows. A file of empty lines gets no
        // more room than a row for every 256 bytes.
        size_t linii = 0;
        for (size_t i = tekst.find("<VatFV"); i != std::string_view::npos; i = tekst.find("<VatFV", i + 6))
            ++linii;
        w.tabela.wiersze().reserve(std::min(linii, tekst.size() / 256));
        const TDate d1 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.od);
        const TDate d2 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.do_);
        // Only the table's marker columns may be set from a parameter's name.
        const QStringList znaczniki = kolumnyZnacznikow(u.wariant == 0 ? 0 : 1);
        // Each invoice becomes its rows as it is parsed. The first that
        // cannot be read is told once the whole file has been parsed and
        // its period accepted: a file that is no XML further on, or whose
        // period is declined, is answered as before any row was read.
        std::optional<std::string> bladFaktury;
        std::vector<PozaPrzedzialem> poza;
        StrumienTransferu s([&](const FakturaTransferu &f) {
            if (bladFaktury || d1.isEmpty() || d2.isEmpty())
                return;
            try {
                wierszeFaktury(f, u, d1, d2, znaczniki, w, poza);
            } catch (const BladKwoty &e) {
                // An amount past what the program holds: that invoice is not
                // taken and told, the file's others are.
                if (!e.poZakresie())
                    bladFaktury = e.opis(f.naglowek.tekst("NumerDok"));
                else
                    w.tabela.pomin(e.rodzajPoZakresie(), f.naglowek.tekst("NumerDok"), Money(), Money());
            } catch (const BladZnacznika &e) {
                bladFaktury = e.opis(f.naglowek.tekst("NumerDok"));
            } catch (const std::exception &e) {
                bladFaktury = e.what();
            }
        });
        // The parser keeps what it has been given: the text behind it goes
        // back to the system as the reading goes on, so that the text and
        // the rows made of it are not held at once.
        char *poczatek = plikTekst.wartosc().data();
        size_t oddane = 0;
        try {
            s.czytaj(tekst, [&](size_t jest) {
                krokOdczytu(o, 20, 99, jest, tekst.size());
                oddajPrzeczytane(poczatek, oddane, jest);
            });
        } catch (const BladParsera &e) {
            return Blad{odmowaParsera(e.wiersz, e.what())};
        }
        plikTekst.wartosc() = QByteArray();
        if (d1.isEmpty() || d2.isEmpty())
            return Blad{QStringLiteral("Niepoprawny przedział księgowania")};
        if (s.wierszDrugichDokumentow() > 0)
            return Blad{QStringLiteral("Plik zawiera powtórzony element DokumentyFV (wiersz %1)")
                            .arg(s.wierszDrugichDokumentow())};
        if (s.wierszDrugiegoNaglowka() > 0)
            return Blad{QStringLiteral("Plik zawiera powtórzony element Naglowek (wiersz %1)")
                            .arg(s.wierszDrugiegoNaglowka())};
        // Its invoice would be dropped without a word.
        if (s.wierszObcejFaktury() > 0)
            return Blad{QStringLiteral("Plik zawiera element DokumentFV w innej przestrzeni nazw niż lista DokumentyFV "
                                       "(wiersz %1)")
                            .arg(s.wierszObcejFaktury())};
        const Wartosci &nagl = s.naglowek();
        TDate od, do_;
        try {
            jedenRaz(kNaglowekPliku, nagl, {"DataOd", "DataDo"});
            od = dataTransferu(nagl, "DataOd", kNaglowekPliku);
            do_ = dataTransferu(nagl, "DataDo", kNaglowekPliku);
        } catch (const BladZnacznika &e) {
            return Blad{kNaglowekPliku + QStringLiteral(": ") + tekstBledu(e)};
        }
        if (od > d2 || do_ < d1) {
            if (p.info)
                p.info(QStringLiteral("UWAGA"),
                       QStringLiteral("Plik nie zawiera danych z wskazanego przedziału (od ") + tekstDaty(d1) +
                           QStringLiteral(" do ") + tekstDaty(d2) + u')',
                       QStringLiteral("Zawiera dane od ") + tekstDaty(od) + QStringLiteral(" do ") + tekstDaty(do_),
                       clYellow);
            return OdczytTransferu{TabelaImportu(RodzajeKolumn{-1, u.wariant}), {}, true};
        }
        if ((od > d1 || do_ < d2) && !(p.pytaj && p.pytaj(QStringLiteral("UWAGA"), pytanieOkresuXml(od, do_, d1, d2))))
            return OdczytTransferu{TabelaImportu(RodzajeKolumn{-1, u.wariant}), {}, true};
        krokOdczytu(o, 99, 99);
        if (bladFaktury)
            return Blad{QString::fromStdString(*bladFaktury)};
        for (const PozaPrzedzialem &x : poza)
            if (x.data < od || x.data > do_)
                w.tabela.pomin(rodzajSpozaOkresu(od, do_), x.numer, x.netto, x.vat);
        oznaczPowtorzone(w.tabela);
        krokOdczytu(o, 100, 100);
        return w;
    });
}

} // namespace vimo::import
