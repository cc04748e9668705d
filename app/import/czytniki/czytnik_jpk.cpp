#include "czytnik_jpk.h"
#include "czytniki_p.h"
#include "odmowa_schematu.h"
#include "tekst_utf8.h"

#include <odczyt_pliku_qt.h>
#include <tdm.h>

#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <schemacheck.h>
#include <xmlbinding.h>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <stdexcept>
#include <unordered_map>

namespace vimo::import {

using namespace czytniki_p;

namespace {

struct RodzajJpk
{
    const char *kod;
    const xb::UnitInfo *unit;
    const char *formularz;      // KodFormularza's text
    const char *systemowy;      // the beginning of kodSystemowy
    const char *wariant;        // WariantFormularza
    // The namespace of the first publication and its schema, read as the
    // current one.
    const char *dawnyNs = nullptr;
    const char *dawnySchemat = nullptr;
};

const RodzajJpk kRodzaje[] = {
    {"F1", &Schemat_JPK_FA1_v10::unitInfo, "JPK_FA", "JPK_FA", "1"},
    {"F2", &Schemat_JPK_FA2_v10::unitInfo, "JPK_FA", "JPK_FA", "2"},
    {"F3", &Schemat_JPK_FA3_v10::unitInfo, "JPK_FA", "JPK_FA", "3"},
    {"F4", &Schemat_JPK_FA4_v10::unitInfo, "JPK_FA", "JPK_FA", "4"},
    {"V2", &Schemat_JPK_VAT2_v10::unitInfo, "JPK_VAT", "JPK_VAT", "2"},
    {"V3", &Schemat_JPK_VAT3_v11::unitInfo, "JPK_VAT", "JPK_VAT", "3"},
    {"JM1", &Schemat_JPK_V7M1_v10::unitInfo, "JPK_VAT", "JPK_V7M", "1"},
    {"JK1", &Schemat_JPK_V7K1_v10::unitInfo, "JPK_VAT", "JPK_V7K", "1"},
    {"JM2", &Schemat_JPK_V7M2_v10B::unitInfo, "JPK_VAT", "JPK_V7M", "2", "http://crd.gov.pl/wzor/2021/07/08/07081/",
     "jpk_v7/superseded/Schemat_JPK_V7M(2)_v1-0_ns07081.xsd"},
    {"JK2", &Schemat_JPK_V7K2_v10B::unitInfo, "JPK_VAT", "JPK_V7K", "2", "http://crd.gov.pl/wzor/2021/07/08/07082/",
     "jpk_v7/superseded/Schemat_JPK_V7K(2)_v1-0_ns07082.xsd"},
};

const RodzajJpk *rodzajKodu(const QString &kod)
{
    for (const RodzajJpk &r : kRodzaje)
        if (kod == QLatin1String(r.kod))
            return &r;
    return nullptr;
}

// "JPK_V7M (2)": the kind as its refusals name it.
QString nazwaRodzaju(const RodzajJpk &k)
{
    return QLatin1String(k.systemowy) + QStringLiteral(" (") + QLatin1String(k.wariant) + u')';
}

} // namespace

const QString kNieoczekiwane =
    QStringLiteral("Wskazany plik nie zawiera oczekiwanych danych lub nieobsługiwany wariant pliku.");
const QString kPlikPusty = QStringLiteral("Wskazany plik jest pusty");
const QString kNieTekstowy = QStringLiteral("Wskazany plik nie jest plikiem tekstowym");
const QString kPrzerwano = QStringLiteral("Przerwano wczytywanie pliku");

namespace {

// Thrown at the next step of a reading that was given up.
struct Przerwany : std::runtime_error
{
    Przerwany() : std::runtime_error(kPrzerwano.toStdString()) {}
};

} // namespace

void czytniki_p::krokOdczytu(const PostepOdczytu &o, int od, int do_, size_t ile, size_t z)
{
    if (o.przerwij && o.przerwij->load(std::memory_order_relaxed))
        throw Przerwany();
    if (o.postep)
        o.postep(od + int(double(do_ - od) * double(ile) / double(z ? z : 1)));
}

namespace {

QString zXml(const xmlChar *t)
{
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

// Texts copied out of a parse that keeps no tree, each ended by a NUL; the
// blocks never move, so the rows may point into them.
class Arena
{
public:
    const char *kopia(std::string_view t)
    {
        if (t.empty())
            return "";
        if (t.size() + 1 > m_wolne) {
            const size_t n = std::max(kBlok, t.size() + 1);
            m_bloki.push_back(std::make_unique<char[]>(n));
            m_wsk = m_bloki.back().get();
            m_wolne = n;
        }
        char *w = m_wsk;
        std::memcpy(w, t.data(), t.size());
        w[t.size()] = 0;
        m_wsk += t.size() + 1;
        m_wolne -= t.size() + 1;
        return w;
    }

private:
    static constexpr size_t kBlok = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_bloki;
    char *m_wsk = nullptr;
    size_t m_wolne = 0;
};

// What a reader takes of a file: the header and the rows of its lists.
struct DaneJpk
{
    // The texts of a streamed file (a loaded tree holds its own).
    Arena teksty;
    Nazwy nazwy;
    Pola naglowek;
    Pola stawki;                    // JPK_FA (1), (2): StawkiPodatku
    std::vector<Pola> sprzedaz;     // SprzedazWiersz, Faktura
    std::vector<Pola> zakup;        // ZakupWiersz
};

template <class Lista>
void zbierz(const Lista &l, std::vector<Pola> &do_, Nazwy &nazwy, bool (*bierz)(const char *) = nullptr)
{
    // Walked twice rather than indexed: the count is a walk of pointers, and
    // an index of a register's rows would be built to be read once.
    size_t n = 0;
    l.forEachNode([&n](const xb::Node &) { ++n; });
    do_.reserve(do_.size() + n);
    l.forEachNode([&](const xb::Node &x) { do_.push_back(pola(x, nazwy, bierz)); });
}

// What the purchases side needs of a sales row: its number and amounts,
// to find the self-assessed sale of a purchase.
bool doDopasowania(const char *nazwa)
{
    return (nazwa[0] == 'K' && nazwa[1] == '_') || std::strcmp(nazwa, "DowodSprzedazy") == 0;
}

// `zakupy`: the purchase rows are wanted (the purchases side; the sales
// side reads only the sales rows, the purchases side the purchase rows and
// of the sales rows what the matching needs).
template <class Root>
DaneJpk daneV7(Root r, bool zakupy)
{
    DaneJpk d;
    if (!r.HasNaglowek())
        throw std::runtime_error("Node \"Naglowek\" not found");
    d.naglowek = pola(r.Naglowek());
    if (r.HasEwidencja()) {
        auto ew = r.Ewidencja();
        Nazwy nazwy;
        zbierz(ew.SprzedazWiersz(), d.sprzedaz, nazwy, zakupy ? doDopasowania : nullptr);
        if (zakupy)
            zbierz(ew.ZakupWiersz(), d.zakup, nazwy);
    }
    return d;
}

template <class Root>
DaneJpk daneVat(Root r, bool zakupy)
{
    DaneJpk d;
    if (!r.HasNaglowek())
        throw std::runtime_error("Node \"Naglowek\" not found");
    d.naglowek = pola(r.Naglowek());
    Nazwy nazwy;
    zbierz(r.SprzedazWiersz(), d.sprzedaz, nazwy, zakupy ? doDopasowania : nullptr);
    if (zakupy)
        zbierz(r.ZakupWiersz(), d.zakup, nazwy);
    return d;
}

template <class Root>
DaneJpk daneFa(Root r)
{
    DaneJpk d;
    if (!r.HasNaglowek())
        throw std::runtime_error("Node \"Naglowek\" not found");
    d.naglowek = pola(r.Naglowek());
    Nazwy nazwy;
    zbierz(r.Faktura(), d.sprzedaz, nazwy);
    if constexpr (requires { r.HasStawkiPodatku(); }) {
        if (r.HasStawkiPodatku())
            d.stawki = pola(r.StawkiPodatku());
    }
    return d;
}

DaneJpk daneDokumentu(xb::XmlDocument &doc, const QString &k, bool zakupy)
{
    if (k == u"V2")
        return daneVat(Schemat_JPK_VAT2_v10::GetJPK(doc), zakupy);
    if (k == u"V3")
        return daneVat(Schemat_JPK_VAT3_v11::GetJPK(doc), zakupy);
    if (k == u"JM1")
        return daneV7(Schemat_JPK_V7M1_v10::GetJPK(doc), zakupy);
    if (k == u"JK1")
        return daneV7(Schemat_JPK_V7K1_v10::GetJPK(doc), zakupy);
    if (k == u"JM2")
        return daneV7(Schemat_JPK_V7M2_v10B::GetJPK(doc), zakupy);
    if (k == u"JK2")
        return daneV7(Schemat_JPK_V7K2_v10B::GetJPK(doc), zakupy);
    if (k == u"F1")
        return daneFa(Schemat_JPK_FA1_v10::GetJPK(doc));
    if (k == u"F2")
        return daneFa(Schemat_JPK_FA2_v10::GetJPK(doc));
    if (k == u"F3")
        return daneFa(Schemat_JPK_FA3_v10::GetJPK(doc));
    if (k == u"F4")
        return daneFa(Schemat_JPK_FA4_v10::GetJPK(doc));
    throw std::runtime_error("Nieobsługiwany typ pliku JPK");
}

// The same, read from the text as it is parsed, without a tree: a large
// register takes its texts and a row of pointers, not a node per element and
// per text. Elements are found by their local names where the schemas put
// them; the schema check, alongside, answers for the rest.
class Strumien
{
public:
    Strumien(DaneJpk &d, const QString &k, bool zakupy, const QString &rodzaj)
        : m_d(d), m_zakupy(zakupy), m_rodzaj(rodzaj)
    {
        m_v7 = k.startsWith(u'J');
        m_fa = k.startsWith(u'F');
    }

    // Parses `tekst` block by block; `krok` is called between the blocks
    // with the bytes done so far (and may throw to stop).
    template <class Krok>
    void czytaj(std::string_view tekst, Krok krok)
    {
        parsujPoKawalku(tekst, {&Strumien::poczatek, &Strumien::koniec, &Strumien::znaki, &Strumien::dtd}, this, m_ctx, m_blad, krok);
        if (!m_korzen)
            throw std::runtime_error(kPlikPusty.toStdString());
        if (!m_naglowek)
            throw std::runtime_error(
                odmowaSchematu(m_rodzaj, m_wierszKonca, "JPK", "Node \"Naglowek\" not found").toStdString());
    }

private:
    enum class Cel { Brak, Naglowek, Stawki, Sprzedaz, Zakup };

    static Strumien &ja(void *x) { return *static_cast<Strumien *>(x); }

    void stop(std::string tekst)
    {
        if (m_blad.empty())
            m_blad = std::move(tekst);
        xmlStopParser(m_ctx);
    }

    int wiersz() const { return xmlSAX2GetLineNumber(m_ctx); }

    // Stopped where it begins, before any entity of it is read.
    static void dtd(void *x, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        ja(x).stop(odmowaDtd(ja(x).wiersz()).toStdString());
    }

    static void poczatek(void *x, const xmlChar *nazwaX, const xmlChar *, const xmlChar *, int, const xmlChar **, int,
                         int, const xmlChar **)
    {
        Strumien &s = ja(x);
        const char *nazwa = reinterpret_cast<const char *>(nazwaX);
        ++s.m_gleb;
        if (s.m_cel != Cel::Brak) {
            if (s.m_gleb == s.m_glebCelu + 1) {
                s.m_nazwaPola = nazwa;
                s.m_tekst.clear();
            } else {
                // A value is text: an element inside one is no value the readers know.
                s.stop(odmowaSchematu(s.m_rodzaj, s.wiersz(), s.m_nazwaPola,
                                      "Element \"" + s.m_nazwaPola + "\" does not contain a single text node")
                           .toStdString());
            }
            return;
        }
        if (s.m_gleb == 1) {
            s.m_korzen = true;
            if (std::strcmp(nazwa, "JPK") != 0)
                s.stop(kNieoczekiwane.toStdString());
            return;
        }
        const bool lista = s.m_gleb == 2 || (s.m_v7 && s.m_gleb == 3 && s.m_ewidencja);
        if (s.m_gleb == 2 && std::strcmp(nazwa, "Naglowek") == 0 && !s.m_naglowek) {
            s.zacznij(Cel::Naglowek);
        } else if (s.m_v7 && s.m_gleb == 2 && std::strcmp(nazwa, "Ewidencja") == 0) {
            s.m_ewidencja = true;
        } else if (lista && (s.m_v7 ? s.m_gleb == 3 : s.m_gleb == 2)) {
            if (s.m_fa ? std::strcmp(nazwa, "Faktura") == 0 : std::strcmp(nazwa, "SprzedazWiersz") == 0)
                s.zacznij(Cel::Sprzedaz);
            else if (!s.m_fa && s.m_zakupy && std::strcmp(nazwa, "ZakupWiersz") == 0)
                s.zacznij(Cel::Zakup);
            else if (s.m_fa && s.m_gleb == 2 && std::strcmp(nazwa, "StawkiPodatku") == 0)
                s.zacznij(Cel::Stawki);
        }
    }

    void zacznij(Cel c)
    {
        m_cel = c;
        m_glebCelu = m_gleb;
        m_pola.el.clear();
    }

    // A register's row kept in just its room: half a million rows hold no
    // spare places (the scratch row keeps its own for the next).
    Pola dokladnie() const
    {
        Pola p;
        p.el.reserve(m_pola.el.size());
        p.el.assign(m_pola.el.begin(), m_pola.el.end());
        return p;
    }

    static void koniec(void *x, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        Strumien &s = ja(x);
        if (s.m_cel != Cel::Brak && s.m_gleb == s.m_glebCelu + 1) {
            const char *n = s.m_nazwaPola.c_str();
            if (!(s.m_cel == Cel::Sprzedaz && s.m_zakupy) || doDopasowania(n)) {
                const auto [q, klucz] = s.m_d.nazwy.wpis(s.m_nazwaPola);
                s.m_pola.el.push_back({q, klucz, s.m_d.teksty.kopia(s.m_tekst)});
            }
        } else if (s.m_cel != Cel::Brak && s.m_gleb == s.m_glebCelu) {
            switch (s.m_cel) {
            case Cel::Naglowek:
                s.m_d.naglowek = s.dokladnie();
                s.m_naglowek = true;
                break;
            case Cel::Stawki:
                s.m_d.stawki = s.dokladnie();
                break;
            case Cel::Sprzedaz:
                s.m_d.sprzedaz.push_back(s.dokladnie());
                break;
            case Cel::Zakup:
                s.m_d.zakup.push_back(s.dokladnie());
                break;
            case Cel::Brak:
                break;
            }
            s.m_cel = Cel::Brak;
        } else if (s.m_v7 && s.m_gleb == 2) {
            s.m_ewidencja = false;
        } else if (s.m_gleb == 1) {
            s.m_wierszKonca = s.wiersz();
        }
        --s.m_gleb;
    }

    static void znaki(void *x, const xmlChar *t, int n)
    {
        Strumien &s = ja(x);
        if (s.m_cel != Cel::Brak && s.m_gleb == s.m_glebCelu + 1)
            s.m_tekst.append(reinterpret_cast<const char *>(t), size_t(n));
    }

    DaneJpk &m_d;
    const bool m_zakupy;
    // The kind as the refusals name it.
    const QString m_rodzaj;
    int m_wierszKonca = 0;
    bool m_v7 = false, m_fa = false;
    xmlParserCtxtPtr m_ctx = nullptr;
    std::string m_blad;
    int m_gleb = 0;
    bool m_korzen = false, m_naglowek = false, m_ewidencja = false;
    Cel m_cel = Cel::Brak;
    int m_glebCelu = 0;
    Pola m_pola;
    std::string m_nazwaPola, m_tekst;
};

// --- dates and amounts ------------------------------------------------------

// The version 2 rule of JPK_V7: the digits as year, month and day, else empty.
TDate dataV2(const char *t)
{
    if (!t || !*t)
        return TDate();
    if (const auto d = data(t))
        return *d;
    return Tdm::stod(QString::fromUtf8(t));
}

// VAT / net × 100 to four places, half away from zero; 0 for a small net.
Money stawkaZakupu(Money netto, Money vat, Money progNetto)
{
    if (netto.abs() <= progNetto)
        return Money();
    const __int128 licznik = static_cast<__int128>(vat.raw()) * 100 * Money::kScale;
    const __int128 mian = netto.raw();
    const bool ujemna = (licznik < 0) != (mian < 0);
    const __int128 l = licznik < 0 ? -licznik : licznik;
    const __int128 m = mian < 0 ? -mian : mian;
    const __int128 q = (2 * l + m) / (2 * m);
    // A VAT of billions on a net of grosze is a rate past what Money holds:
    // no rate of any label, given as the largest of its sign, never as the
    // reading's end (the document's amounts are told where they are booked).
    if (q > std::numeric_limits<int64_t>::max())
        return Money::fromRaw(ujemna ? -std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::max());
    return Money::fromWide(ujemna ? -q : q);
}

bool blisko(Money a, int64_t celRaw, int64_t tolRaw)
{
    // Wide: a rate given as the largest of its sign is far from every one.
    const __int128 roznica = static_cast<__int128>(a.raw()) - celRaw;
    return (roznica < 0 ? -roznica : roznica) < tolRaw;
}

// --- the frame ---------------------------------------------------------------

struct Kub
{
    QString etykieta;
    Money netto, vat;
    QString art28b = QStringLiteral("   ");
    QString art100 = QStringLiteral("   ");
    QString art129 = QStringLiteral("   ");
};

// Appends the document's non-empty buckets; each appended row gets its
// bucket's own marks.
int dopisz(TabelaImportu &t, const WierszImportu &naglowek, const std::vector<Kub> &kubelki,
           const std::function<void(WierszImportu &)> &kazdy = {})
{
    std::vector<TabelaImportu::Kubelek> k;
    std::vector<const Kub *> ktore;
    k.reserve(kubelki.size());
    ktore.reserve(kubelki.size());
    for (const Kub &b : kubelki)
        if (!(zero(b.netto) && zero(b.vat))) {
            k.push_back({b.etykieta, b.netto, b.vat});
            ktore.push_back(&b);
        }
    const size_t przed = t.wiersze().size();
    const int n = t.dodajDokument(naglowek, k);
    for (int i = 0; i < n; ++i) {
        WierszImportu &w = t.wiersze()[przed + i];
        w.art28b = ktore[i]->art28b;
        w.art100 = ktore[i]->art100;
        w.art129 = ktore[i]->art129;
        if (kazdy)
            kazdy(w);
    }
    return n;
}

class Czytnik
{
public:
    Czytnik(const DaneJpk &d, const QString &rodzaj, const UstawieniaJpk &u, const PytaniaJpk &p,
            const PostepOdczytu &o = {})
        : m_d(d), m_k(rodzaj), m_u(u), m_p(p), m_o(o), m_t(RodzajeKolumn{u.wariant, u.wariant})
    {
        m_data1 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.od);
        m_data2 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.do_);
        if (m_data1.isEmpty() || m_data2.isEmpty())
            throw std::runtime_error("Niepoprawny przedział księgowania");
    }

    TabelaImportu czytaj()
    {
        // Room for two rows a document: a register's table grows to tens of
        // thousands of rows, and each doubling would copy them and touch
        // fresh memory; room reserved and not used is never touched.
        const size_t dokumenty = m_u.wariant == 0 ? m_d.zakup.size() : m_d.sprzedaz.size();
        m_t.wiersze().reserve(2 * dokumenty);
        try {
            if (m_k.startsWith(u'F'))
                czytajFa();
            else if (m_k.startsWith(u'V'))
                czytajVat();
            else
                czytajV7();
        } catch (const BladKwoty &b) {
            // Nothing of a file with an amount that cannot be read is booked.
            throw std::runtime_error(b.opis(m_dok ? (*m_dok)[QLatin1String(m_numer)] : QString()));
        }
        oznaczPowtorzone(m_t);
        return std::move(m_t);
    }

private:
    // Every few thousand documents: how far, and whether to go on.
    void dalej()
    {
        if ((++m_krok & 4095) == 0)
            krokOdczytu(m_o, 62, 99, m_krok, m_d.sprzedaz.size() + m_d.zakup.size());
    }
    bool pytaj(const QString &tytul, const QString &tekst) const { return m_p.pytaj && m_p.pytaj(tytul, tekst); }
    void info(const QString &tytul, const QString &l1, const QString &l2, TColor kolor) const
    {
        if (m_p.info)
            m_p.info(tytul, l1, l2, kolor);
    }
    bool wPrzedziale(TDate d) const { return !d.isEmpty() && d >= m_data1 && d <= m_data2; }
    // The document being read, named when one of its amounts cannot be read.
    void dokument(const Pola &p, const char *numer)
    {
        m_dok = &p;
        m_numer = numer;
        m_pominietePrzed = ilePominietych();
    }
    // One document of the file read by `f`: one of whose amounts (or sums)
    // lies past what the program holds, as the schema allows, is told as
    // not taken under its element, nothing of it left in the table, and the
    // file's other documents are read. An amount that is no amount at all
    // ends the reading.
    template <class F>
    void zaDokumentem(const Pola &p, const char *numer, F f)
    {
        const TabelaImportu::Stan przed = m_t.stan();
        try {
            f();
        } catch (const BladKwoty &b) {
            if (!b.poZakresie())
                throw;
            m_t.przywroc(przed);
            m_t.pomin(b.rodzajPoZakresie(), p[QLatin1String(numer)], Money(), Money());
        }
    }
    // Amounts that no bucket of the import takes, told before the review:
    // each kind whose amounts are not zero counts the document with them.
    struct Pomijane
    {
        const char *rodzaj;
        const char *netto = nullptr, *vat = nullptr, *brutto = nullptr;
    };
    // The corrections of input VAT of a purchase: one kind, their VAT summed.
    void pominKorekty(const Pola &z, const QString &dowod, const char *rodzaj, std::initializer_list<const char *> el)
    {
        Money korekty;
        bool sa = false;
        for (const char *e : el) {
            const Money m = z.kwota(QLatin1String(e));
            korekty = suma(korekty, m, rodzaj);
            sa = sa || !zero(m);
        }
        if (sa)
            m_t.pomin(QString::fromUtf8(rodzaj), dowod, Money(), korekty);
    }
    void pominNiebrane(const Pola &p, const QString &dowod, std::initializer_list<Pomijane> rodzaje)
    {
        for (const Pomijane &r : rodzaje) {
            const Money n = r.netto ? p.kwota(QLatin1String(r.netto)) : Money();
            const Money v = r.vat ? p.kwota(QLatin1String(r.vat)) : Money();
            const Money b = r.brutto ? p.kwota(QLatin1String(r.brutto)) : Money();
            if (!zero(n) || !zero(v) || !zero(b))
                m_t.pomin(QString::fromUtf8(r.rodzaj), dowod, n, v, b);
        }
    }

    int ilePominietych() const
    {
        int n = 0;
        for (const Pominiete &p : m_t.pominiete())
            n += p.ile;
        return n;
    }
    // Appends the document's rows; a document that makes none and is not
    // told already under a kind of its amounts (since dokument()) is told as
    // one without them.
    void dopiszDokument(const WierszImportu &w, const std::vector<Kub> &k,
                        const std::function<void(WierszImportu &)> &kazdy = {})
    {
        if (dopisz(m_t, w, k, kazdy) == 0 && ilePominietych() == m_pominietePrzed)
            m_t.pomin(kBezKwot, w.dokument, Money(), Money());
    }
    // A document its date leaves out of the range: one dated outside the
    // file's own period is told with its net and VAT (`sumy`, read only
    // then); the bookkeeper chose the days of the range, not to leave that
    // one out. So is one whose date could not be read.
    template <class Sumy>
    void pominPozaOkresem(TDate d, const QString &dowod, Sumy sumy)
    {
        if (!d.isEmpty() && d >= m_okresOd && d <= m_okresDo)
            return;
        const auto [netto, vat] = sumy();
        if (d.isEmpty())
            m_t.pomin(QStringLiteral("Dokumenty bez odczytanej daty"), dowod, netto, vat);
        else
            m_t.pomin(rodzajSpozaOkresu(m_okresOd, m_okresDo), dowod, netto, vat);
    }
    // The question of a file whose period is the booking range, asked when a
    // document of the side is dated outside it: Yes books them under its
    // first day.
    void pytajPodPierwszym(bool jestPoza)
    {
        if (jestPoza && pytaj(QStringLiteral("Odpowiedz"),
                              QStringLiteral("Czy istniejące w pliku dokumenty spoza zakresu \rod ") + tekstDaty(m_okresOd) +
                                  QStringLiteral(" do ") + tekstDaty(m_okresDo) + QStringLiteral("\ruwzględnić pod datą ") +
                                  tekstDaty(m_okresOd) + u'?'))
            m_podPierwszym = true;
    }

    // The period check of JPK_FA and JPK_VAT; `spacja` is the blank JPK_VAT (3)
    // puts before the missing days at the end.
    bool sprawdzOkres(TDate od, TDate do_, bool spacja)
    {
        m_okresOd = od;
        m_okresDo = do_;
        if (od > m_data2 || do_ < m_data1) {
            info(QStringLiteral("UWAGA"),
                 QStringLiteral("Plik nie zawiera danych z wskazanego przedziału (od ") + tekstDaty(m_data1) +
                     QStringLiteral(" do ") + tekstDaty(m_data2) + u')',
                 QStringLiteral("Zawiera dane od ") + tekstDaty(od) + QStringLiteral(" do ") + tekstDaty(do_), clYellow);
            return false;
        }
        if (od > m_data1 || do_ < m_data2)
            return pytaj(QStringLiteral("UWAGA"), pytanieCzesci(od, do_, spacja));
        return true;
    }

    QString pytanieCzesci(TDate od, TDate do_, bool spacja) const
    {
        QString t = QStringLiteral("Wskazany plik zawiera dane z przedziału\rod ") + tekstDaty(od) +
                    QStringLiteral(" do ") + tekstDaty(do_) + QStringLiteral("\rBrak ");
        if (od > m_data1)
            t += tekstDaty(m_data1) + QStringLiteral(" do ") + tekstDaty(od - 1) + u' ';
        if (do_ < m_data2)
            t += (spacja ? QStringLiteral(" ") : QString()) + tekstDaty(do_ + 1) + QStringLiteral(" do ") +
                 tekstDaty(m_data2);
        return t + QStringLiteral("\rKONTYNUOWAĆ IMPORT?");
    }

    WierszImportu naglowek(const QString &dowod, TDate d, TDate d2, Money netto, Money vat) const
    {
        WierszImportu w;
        w.id_ub = m_ordinal;
        w.dokument = dowod.trimmed();
        w.data = d;
        w.data2 = d2;
        w.netto_dok = netto;
        w.brutto_dok = suma(netto, vat, "brutto");
        w.rd = QStringLiteral("1");
        w.fisk = QStringLiteral(" ");
        return w;
    }

    // --- JPK_FA ---
    void czytajFa()
    {
        const TDate od = dataLubBlad(m_d.naglowek[QLatin1String("DataOd")], "DataOd");
        const TDate do_ = dataLubBlad(m_d.naglowek[QLatin1String("DataDo")], "DataDo");
        if (!sprawdzOkres(od, do_, false))
            return;
        if (m_u.wariant == 0) {
            info(QStringLiteral("Komunikat"), QStringLiteral("W pliku JPK_FA brak danych o zakupie."), QString(),
                 clMoneyGreen);
            return;
        }
        const bool stare = m_k == u"F1" || m_k == u"F2";
        auto st = [&](int i) { return m_d.stawki[QLatin1String(("Stawka" + std::to_string(i)).c_str())].trimmed(); };
        // JPK_FA (1), (2) name the currency once, for every invoice without its own.
        const QString domyslna = m_d.naglowek[QLatin1String("DomyslnyKodWaluty")].trimmed().toUpper();
        for (const Pola &f : m_d.sprzedaz) zaDokumentem(f, "P_2A", [&] {
            dalej();
            ++m_ordinal;
            dokument(f, "P_2A");
            const TDate wyst = dataLubBlad(f[QLatin1String("P_1")], "P_1");
            if (!wPrzedziale(wyst)) {
                // Without its sums: they may be of another currency.
                pominPozaOkresem(wyst, f[QLatin1String("P_2A")], [] { return std::pair<Money, Money>(); });
                return;
            }
            // Told without its sums: a receipt left out refuses nothing.
            if (m_u.wariant == 4 && f[QLatin1String("P_3A")].trimmed().isEmpty()) {
                m_t.pomin(rodzajPominietyWariantem(4), f[QLatin1String("P_2A")], Money(), Money());
                return;
            }
            Money n[8], v[6];
            Money suma_n, suma_v;
            for (int i = 1; i <= 7; ++i) {
                n[i] = f.kwota(QLatin1String(("P_13_" + std::to_string(i)).c_str()));
                suma_n = suma(suma_n, n[i], "netto");
            }
            for (int i = 1; i <= (stare ? 5 : 4); ++i) {
                v[i] = f.kwota(QLatin1String(("P_14_" + std::to_string(i)).c_str()));
                suma_v = suma(suma_v, v[i], "VAT");
            }
            // Amounts in another currency are not złoty: the file gives no
            // rate for the net, so the invoice is left for the bookkeeper.
            QString waluta = f[QLatin1String("KodWaluty")].trimmed().toUpper();
            if (waluta.isEmpty())
                waluta = domyslna;
            if (!waluta.isEmpty() && waluta != u"PLN") {
                // The amount due as well: an invoice of an advance payment
                // gives nothing else, and is told with its amount.
                m_t.pomin(QStringLiteral("Faktury w walucie obcej (") + waluta + QStringLiteral("), nie zaimportowane"),
                          f[QLatin1String("P_2A")], suma_n, suma_v, f.kwota(QLatin1String("P_15")));
                return;
            }
            std::vector<Kub> k;
            const char *stale[] = {"", "23.0", " 8.0", " 5.0", "  RC"};
            for (int i = 1; i <= 4; ++i)
                if (!n[i].isZero() || !v[i].isZero()) {
                    QString e = stare ? (i == 4 ? st(i).right(1) : st(i).right(4)) : QString::fromLatin1(stale[i]);
                    k.push_back({e, n[i], v[i]});
                }
            if (!n[5].isZero() || (stare && !v[5].isZero()))
                k.push_back({stare ? st(5).right(1) : QStringLiteral(" PTK"), n[5], stare ? v[5] : Money()});
            if (!n[6].isZero())
                k.push_back({stare ? QStringLiteral("0.00") : QStringLiteral(" 0.0"), n[6], Money()});
            if (!n[7].isZero())
                k.push_back({stare ? QStringLiteral("zw.") : QStringLiteral("zw. "), n[7], Money()});
            if (k.empty()) {
                // Only the amount due (P_15, the invoices of advance payments
                // and of margins): no bucket to book it in.
                if (const Money p15 = f.kwota(QLatin1String("P_15")); !zero(p15))
                    m_t.pomin(QStringLiteral("Faktury z samą kwotą należności (P_15)"), f[QLatin1String("P_2A")],
                              Money(), Money(), p15);
                else
                    m_t.pomin(kBezKwot, f[QLatin1String("P_2A")], Money(), Money());
                return;
            }
            for (Kub &b : k) {
                // The net and the gross are compared with zero, the VAT is what the row keeps.
                const QString nie = b.vat.isZero() ? QStringLiteral("Nie") : QStringLiteral("   ");
                b.art100 = b.art129 = nie;
            }
            TDate d = wyst;
            if (const auto p6 = data(f[QLatin1String("P_6")]); p6 && p6->toQDate().year() > 2010)
                d = *p6;
            WierszImportu w = naglowek(f[QLatin1String("P_2A")], d, wyst, suma_n, suma_v);
            w.kontrahent = f[QLatin1String("P_3A")].trimmed().left(50);
            w.adres = f[QLatin1String("P_3B")].left(50);
            w.nip = f[QLatin1String("P_5B")].trimmed().left(15);
            dopiszDokument(w, k);
        });
    }

    // --- JPK_VAT ---
    void czytajVat()
    {
        const bool v3 = m_k == u"V3";
        const TDate od = dataLubBlad(m_d.naglowek[QLatin1String("DataOd")], "DataOd");
        const TDate do_ = dataLubBlad(m_d.naglowek[QLatin1String("DataDo")], "DataDo");
        if (!sprawdzOkres(od, do_, v3))
            return;
        const auto dataSprzedazyVat = [&](const Pola &s) {
            const auto sprz = data(s[QLatin1String("DataSprzedazy")]);
            const QString wystT = s[QLatin1String("DataWystawienia")];
            return v3 ? (sprz ? *sprz : dataLubBlad(wystT, "DataWystawienia")) : dataLubBlad(wystT, "DataWystawienia");
        };
        const auto dataZakupuVat = [&](const Pola &z) {
            TDate d = dataLubBlad(z[QLatin1String("DataZakupu")], "DataZakupu");
            if (v3)
                if (const auto dw = data(z[QLatin1String("DataWplywu")]))
                    d = *dw;
            return d;
        };
        // As a JPK_V7 of its month: documents dated outside the file's
        // period, when that is the range, are asked about.
        m_podPierwszym = false;
        if (od == m_data1 && do_ == m_data2) {
            bool poza = false;
            if (m_u.wariant != 0) {
                for (const Pola &s : m_d.sprzedaz)
                    if ((poza = !wPrzedziale(dataSprzedazyVat(s))))
                        break;
            } else {
                for (const Pola &z : m_d.zakup)
                    if ((poza = !wPrzedziale(dataZakupuVat(z))))
                        break;
            }
            pytajPodPierwszym(poza);
        }
        if (m_u.wariant != 0) {
            for (const Pola &s : m_d.sprzedaz) zaDokumentem(s, "DowodSprzedazy", [&] {
                dalej();
                const QString wystT = s[QLatin1String("DataWystawienia")];
                const auto sprz = data(s[QLatin1String("DataSprzedazy")]);
                const TDate dRange = dataSprzedazyVat(s);
                const bool poza = !wPrzedziale(dRange);
                if (poza && !m_podPierwszym) {
                    dokument(s, "DowodSprzedazy");
                    pominPozaOkresem(dRange, s[QLatin1String("DowodSprzedazy")],
                                     [&] { return sumy(kubelkiSprzedazy(s, true)); });
                    return;
                }
                if (m_u.wariant == 4 && s[QLatin1String("NazwaKontrahenta")].trimmed().size() <= 4 &&
                    s[QLatin1String("AdresKontrahenta")].trimmed().size() <= 4) {
                    m_t.pomin(rodzajPominietyWariantem(4), s[QLatin1String("DowodSprzedazy")], Money(), Money());
                    return;
                }
                ++m_ordinal;
                dokument(s, "DowodSprzedazy");
                const TDate wyst = dataLubBlad(wystT, "DataWystawienia");
                std::vector<Kub> k = kubelkiSprzedazy(s, true);
                const auto [sn, sv] = sumy(k);
                // The register's amounts that no bucket of the import takes.
                pominNiebrane(s, s[QLatin1String("DowodSprzedazy")],
                              {{"Spis z natury (K_36)", nullptr, "K_36"},
                               {"Zwrot kwoty wydanej na zakup kas rejestrujących (K_37)", nullptr, "K_37"},
                               {"Wewnątrzwspólnotowe nabycie środków transportu (K_38)", nullptr, "K_38"},
                               {"Wewnątrzwspólnotowe nabycie paliw silnikowych (K_39)", nullptr, "K_39"}});
                const TDate d = sprz && sprz->toQDate().year() > 2010 ? *sprz : wyst;
                WierszImportu w = naglowek(s[QLatin1String("DowodSprzedazy")], d, wyst, sn, sv);
                if (poza) {
                    w.data = m_data1;
                    w.data3 = dRange;
                }
                w.kontrahent = s[QLatin1String("NazwaKontrahenta")].trimmed().left(50);
                w.adres = s[QLatin1String("AdresKontrahenta")].left(50);
                w.nip = s[QLatin1String("NrKontrahenta")].trimmed().left(15);
                dopiszDokument(w, k);
            });
            return;
        }
        indeksujSprzedaz();
        for (const Pola &z : m_d.zakup) zaDokumentem(z, "DowodZakupu", [&] {
            dalej();
            ++m_ordinal;
            dokument(z, "DowodZakupu");
            const TDate dRange = dataZakupuVat(z);
            if (!wPrzedziale(dRange) && !m_podPierwszym) {
                pominPozaOkresem(dRange, z[QLatin1String("DowodZakupu")], [&] {
                    return std::pair{z.kwota(QLatin1String("K_45")), z.kwota(QLatin1String("K_46"))};
                });
                return;
            }
            const Money netto = z.kwota(QLatin1String("K_45")), vat = z.kwota(QLatin1String("K_46"));
            // Fixed assets and the corrections of input VAT have no bucket of
            // the import: they are told with their sums for the bookkeeper to book.
            pominNiebrane(z, z[QLatin1String("DowodZakupu")], {{"Nabycie środków trwałych (K_43, K_44)", "K_43", "K_44"}});
            pominKorekty(z, z[QLatin1String("DowodZakupu")], "Korekty podatku naliczonego (K_47-K_50)",
                         {"K_47", "K_48", "K_49", "K_50"});
            const QString etykieta = etykietaZakupuVat(netto, vat);
            std::vector<Kub> k;
            if (stawkaZakupu(netto, vat, Money::fromRaw(1000)) > Money())
                if (const Pola *s = znajdzSprzedaz(z.surowy(QLatin1String("DowodZakupu")), netto, true)) {
                    const char *nz[][4] = {{"K_23", "K_24", "WNT", "   "},  {"K_25", "K_26", "ImpT", "   "},
                                           {"K_27", "K_28", "ImpU", "Nie"}, {"K_29", "K_30", "ImpU", "Tak"},
                                           {"K_32", "K_33", "PjN5", "   "}, {"K_34", "K_35", "PjN7", "   "}};
                    for (auto &x : nz) {
                        Kub b{QLatin1String(x[2]), s->kwota(QLatin1String(x[0])), s->kwota(QLatin1String(x[1]))};
                        b.art28b = QLatin1String(x[3]);
                        k.push_back(b);
                    }
                }
            if (k.empty())
                k.push_back({etykieta, netto, vat});
            dopiszZakup(z, k, netto, vat, false);
        });
    }

    // A document's net and VAT totals over its buckets.
    static std::pair<Money, Money> sumy(const std::vector<Kub> &k)
    {
        Money sn, sv;
        for (const Kub &b : k) {
            sn = suma(sn, b.netto, "netto");
            sv = suma(sv, b.vat, "VAT");
        }
        return {sn, sv};
    }

    // The sales buckets of a JPK_VAT (`pjn`: with "PjN") or JPK_V7 row.
    std::vector<Kub> kubelkiSprzedazy(const Pola &s, bool pjn) const
    {
        auto k = [&](const char *n) { return s.kwota(QLatin1String(n)); };
        std::vector<Kub> w;
        w.reserve(9);
        w.push_back({QStringLiteral("Zw."), k("K_10"), Money()});
        Kub ptk{QStringLiteral("PTK"), k("K_11"), Money()};
        if (!ptk.netto.isZero())
            ptk.art100 = k("K_12") == ptk.netto ? QStringLiteral("Tak") : QStringLiteral("Nie");
        w.push_back(ptk);
        Kub zero0{QStringLiteral("0.0"), k("K_13"), Money()};
        if (!zero0.netto.isZero())
            zero0.art129 = k("K_14") == zero0.netto ? QStringLiteral("Tak") : QStringLiteral("Nie");
        w.push_back(zero0);
        w.push_back({QStringLiteral("5.0"), k("K_15"), k("K_16")});
        w.push_back({QStringLiteral("8.0"), k("K_17"), k("K_18")});
        w.push_back({QStringLiteral("23.0"), k("K_19"), k("K_20")});
        w.push_back({QStringLiteral("WDT"), k("K_21"), Money()});
        w.push_back({QStringLiteral("Exp."), k("K_22"), Money()});
        if (pjn)
            w.push_back({QStringLiteral("PjN"), k("K_31"), Money()});
        return w;
    }

    // The sales rows by document number, trimmed and in upper case, each
    // number's rows in file order: a purchase finds its self-assessed
    // counterpart without a walk of the whole list.
    void indeksujSprzedaz()
    {
        const size_t n = m_d.sprzedaz.size();
        m_indeks.reserve(n);
        m_nastepna.assign(n, -1);
        for (size_t i = 0; i < n; ++i) {
            const auto [it, nowy] = m_indeks.try_emplace(
                kluczDowodu(m_d.sprzedaz[i].surowy(QLatin1String("DowodSprzedazy"))), int(i), int(i));
            if (!nowy) {
                m_nastepna[size_t(it->second.second)] = int(i);
                it->second.second = int(i);
            }
        }
    }

    // A document number trimmed and in upper case, as QString's trimmed()
    // and toUpper() leave it, in UTF-8; an ASCII number without a QString.
    static std::string kluczDowodu(const char *t)
    {
        if (!t)
            return {};
        std::string_view v(t);
        for (unsigned char c : v)
            if (c >= 0x80) {
                const QByteArray b = QString::fromUtf8(t).trimmed().toUpper().toUtf8();
                return std::string(b.constData(), size_t(b.size()));
            }
        auto bialy = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!v.empty() && bialy(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && bialy(v.back()))
            v.remove_suffix(1);
        std::string k(v);
        for (char &c : k)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return k;
    }

    const Pola *znajdzSprzedaz(const char *dowod, Money netto, bool vat) const
    {
        const auto it = m_indeks.find(kluczDowodu(dowod));
        if (it == m_indeks.end())
            return nullptr;
        for (int i = it->second.first; i >= 0; i = m_nastepna[size_t(i)]) {
            const Pola &s = m_d.sprzedaz[static_cast<size_t>(i)];
            // A sum Money cannot hold is refused as any document's.
            static const char *const zVat[] = {"K_23", "K_25", "K_27", "K_29", "K_32", "K_34"};
            static const char *const bezVat[] = {"K_23", "K_25", "K_27", "K_29", "K_31"};
            Money razem;
            for (const char *n : vat ? std::span<const char *const>(zVat) : std::span<const char *const>(bezVat))
                razem = suma(razem, s.kwota(QLatin1String(n)), "netto");
            if (razem == netto)
                return &s;
        }
        return nullptr;
    }

    // The purchase-row routine: the document, date and contractor columns
    // from the purchase row, the buckets' amounts and labels.
    void dopiszZakup(const Pola &z, const std::vector<Kub> &k, Money netto, Money vat, bool v7)
    {
        TDate d;
        if (v7 && wersja2())
            d = dataV2(z.surowy(QLatin1String("DataWplywu")));
        else if (const auto dw = data(z[QLatin1String("DataWplywu")]))
            d = *dw;
        if (d.isEmpty())
            d = v7 && wersja2() ? dataV2(z.surowy(QLatin1String("DataZakupu")))
                                : dataLubBlad(z[QLatin1String("DataZakupu")], "DataZakupu");
        const TDate d2 = v7 && wersja2() ? dataV2(z.surowy(QLatin1String("DataZakupu")))
                                         : dataLubBlad(z[QLatin1String("DataZakupu")], "DataZakupu");
        WierszImportu w = naglowek(z[QLatin1String("DowodZakupu")], d, d2, netto, vat);
        if (m_podPierwszym && !wPrzedziale(d)) {
            w.data3 = d;
            w.data = m_data1;
        }
        w.kontrahent = z[QLatin1String("NazwaDostawcy")].trimmed().left(50);
        if (!v7)
            w.adres = z[QLatin1String("AdresDostawcy")].left(50);
        w.nip = v7 ? nipKontrahenta(z, "NrDostawcy") : z[QLatin1String("NrDostawcy")].trimmed().left(15);
        if (v7 && m_u.importuj_gtu) {
            if (m_kolumnyZakupu.isEmpty())
                for (const QString &k : kolumnyZnacznikow(0))
                    m_kolumnyZakupu.insert(k);
            for (const Pola::Pole &p : z.el) {
                const Rola &r = rola(p.nazwa, [this](Rola &x) { x.kolumna = m_kolumnyZakupu.contains(x.n); });
                const QString &n = r.n;
                if (n == u"MPP")
                    w.mpp = liczba(p.tekst, p.nazwa);
                else if (r.kolumna)
                    w.znaczniki[n] = liczba(p.tekst, p.nazwa);
                if (n == u"DOKUMENTZAKUPU") {
                    const QString v = QString::fromUtf8(p.tekst).trimmed().toUpper();
                    if (v == u"MK" || v == u"WEW" || v == u"VAT_RR")
                        w.znaczniki[v] = 1;
                }
            }
        }
        dopiszDokument(w, k);
    }

    // --- JPK_V7 ---
    bool wersja2() const { return m_k.endsWith(u'2'); }

    // A partner's number as the registers hold it: an EU number with its
    // country code in front ("DE123456789"), which the file gives apart in
    // KodKrajuNadaniaTIN; a Polish one as its digits alone.
    static QString nipKontrahenta(const Pola &p, const char *numer)
    {
        const QString nr = p[QLatin1String(numer)].trimmed();
        const QString kraj = p[QLatin1String("KodKrajuNadaniaTIN")].trimmed().toUpper();
        if (kraj.isEmpty() || kraj == u"PL" || nr.startsWith(kraj, Qt::CaseInsensitive))
            return nr.left(15);
        return (kraj + nr).left(15);
    }

    // The date of a document: the first choice, else the fallback.
    TDate dataDokumentu(const Pola &p, const char *pierwsza, const char *zapas) const
    {
        if (wersja2()) {
            const TDate d = dataV2(p.surowy(QLatin1String(pierwsza)));
            return d.isEmpty() ? dataV2(p.surowy(QLatin1String(zapas))) : d;
        }
        if (const auto d = data(p.surowy(QLatin1String(pierwsza))))
            return *d;
        return dataLubBlad(p.surowy(QLatin1String(zapas)), zapas);
    }

    TDate dataSprzedazy(const Pola &s) const { return dataDokumentu(s, "DataSprzedazy", "DataWystawienia"); }
    TDate dataZakupu(const Pola &z) const { return dataDokumentu(z, "DataWplywu", "DataZakupu"); }

    QStringList procedury() const
    {
        static const char *const wszystkie[] = {"SW",  "EE",  "TP",    "TT_WNT", "TT_D",          "MR_T",
                                                "MR_UZ", "I_42", "I_63", "B_SPV", "B_SPV_DOSTAWA", "B_MPV_PROWIZJA",
                                                "MPP", "RO",  "WEW",   "FP",     "KOR",           "WSTO_EE",
                                                "IED"};
        QStringList w;
        const int rok = m_u.okres.rok;
        for (const char *s : wszystkie) {
            const QLatin1String sym(s);
            if (rok != 0 && rok <= 2021 && (sym == "WSTO_EE" || sym == "IED"))
                continue;
            if (rok > 2021 && (sym == "SW" || sym == "EE" || sym == "MPP"))
                continue;
            w << sym;
        }
        return w;
    }

    void czytajV7()
    {
        bool ok = false;
        const int rok = Tdm::stringint(m_d.naglowek[QLatin1String("Rok")]).toInt(&ok);
        const int mc = m_d.naglowek[QLatin1String("Miesiac")].trimmed().toInt();
        const QDate q(rok, mc, 1);
        if (!ok || !q.isValid())
            throw std::runtime_error(QStringLiteral("Niepoprawny okres pliku: %1-%2")
                                         .arg(m_d.naglowek[QLatin1String("Rok")], m_d.naglowek[QLatin1String("Miesiac")])
                                         .toStdString());
        const TDate N = TDate::fromQDate(q), O = TDate::fromQDate(q.addDays(q.daysInMonth() - 1));
        m_okresOd = N;
        m_okresDo = O;
        const bool sprzedaz = m_u.wariant != 0;
        const std::vector<Pola> &strona = sprzedaz ? m_d.sprzedaz : m_d.zakup;
        auto dataStrony = [&](const Pola &p) { return sprzedaz ? dataSprzedazy(p) : dataZakupu(p); };
        m_podPierwszym = false;
        if (N > m_data2 || O < m_data1) {
            bool jest = false;
            for (const Pola &p : strona)
                if (wPrzedziale(dataStrony(p))) {
                    jest = true;
                    break;
                }
            if (jest) {
                if (!pytaj(QStringLiteral("Odpowiedz"),
                           QStringLiteral("Plik dotyczy okresu od ") + tekstDaty(N) + QStringLiteral(" do ") +
                               tekstDaty(O) + QStringLiteral("\rPrzedział księgowania od ") + tekstDaty(m_data1) +
                               QStringLiteral(" do ") + tekstDaty(m_data2) +
                               QStringLiteral("\rCzy zaimportować te dokumenty z pliku, które mają daty w przedziale?")))
                    return;
            } else {
                info(QStringLiteral("UWAGA"),
                     QStringLiteral("Plik nie zawiera danych z wskazanego przedziału (od ") + tekstDaty(m_data1) +
                         QStringLiteral(" do ") + tekstDaty(m_data2) + u')',
                     QStringLiteral("Zawiera dane od ") + tekstDaty(N) + QStringLiteral(" do ") + tekstDaty(O),
                     clYellow);
                return;
            }
        } else if (N > m_data1 || O < m_data2) {
            if (!pytaj(QStringLiteral("UWAGA"), pytanieCzesci(N, O, true)))
                return;
        } else if (N == m_data1 && O == m_data2) {
            bool poza = false;
            for (const Pola &p : strona)
                if (!wPrzedziale(dataStrony(p))) {
                    poza = true;
                    break;
                }
            pytajPodPierwszym(poza);
        }
        if (sprzedaz)
            czytajSprzedazV7();
        else
            czytajZakupyV7();
    }

    void czytajSprzedazV7()
    {
        QSet<QString> znaczniki;
        for (const QString &k : kolumnyZnacznikow(1).mid(0, 13))
            znaczniki.insert(k);
        for (const QString &k : procedury())
            znaczniki.insert(k);
        for (const Pola &s : m_d.sprzedaz) zaDokumentem(s, "DowodSprzedazy", [&] {
            dalej();
            const TDate dDok = dataSprzedazy(s);
            if (!wPrzedziale(dDok) && !m_podPierwszym) {
                dokument(s, "DowodSprzedazy");
                pominPozaOkresem(dDok, s[QLatin1String("DowodSprzedazy")],
                                 [&] { return sumy(kubelkiSprzedazy(s, false)); });
                return;
            }
            if (m_u.wariant == 4 && s[QLatin1String("NazwaKontrahenta")].trimmed().toUpper() == u"BRAK") {
                m_t.pomin(rodzajPominietyWariantem(4), s[QLatin1String("DowodSprzedazy")], Money(), Money());
                return;
            }
            ++m_ordinal;
            dokument(s, "DowodSprzedazy");
            std::vector<Kub> k = kubelkiSprzedazy(s, false);
            const auto [sn, sv] = sumy(k);
            const QString dowod = s[QLatin1String("DowodSprzedazy")];
            // The register's amounts that no bucket of the import takes.
            pominNiebrane(s, dowod,
                          {{"Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 5 ustawy (K_31, K_32)",
                            "K_31", "K_32"},
                           {"Spis z natury (K_33)", nullptr, "K_33"},
                           {"Zwrot kwoty wydanej na zakup kas rejestrujących (K_34)", nullptr, "K_34"},
                           {"Wewnątrzwspólnotowe nabycie środków transportu (K_35)", nullptr, "K_35"},
                           {"Wewnątrzwspólnotowe nabycie paliw silnikowych (K_36)", nullptr, "K_36"},
                           {"Sprzedaż w procedurze marży (SprzedazVAT_Marza)", nullptr, nullptr, "SprzedazVAT_Marza"}});
            const TDate V = wersja2() ? dataV2(s.surowy(QLatin1String("DataWystawienia")))
                                      : dataLubBlad(s.surowy(QLatin1String("DataWystawienia")), "DataWystawienia");
            TDate S = wersja2() ? dataV2(s.surowy(QLatin1String("DataSprzedazy"))) : data(s.surowy(QLatin1String("DataSprzedazy"))).value_or(TDate());
            if (S.isEmpty())
                S = V;
            WierszImportu w = naglowek(dowod, !S.isEmpty() && S.toQDate().year() > 2010 ? S : V, V, sn, sv);
            if (!wPrzedziale(S) && m_podPierwszym) {
                w.data = m_data1;
                w.data3 = S;
            }
            w.kontrahent = s[QLatin1String("NazwaKontrahenta")].trimmed().left(50);
            w.nip = nipKontrahenta(s, "NrKontrahenta");
            w.zd_term = dataV2(s.surowy(QLatin1String("TerminPlatnosci")));
            w.zd_zdnia = dataV2(s.surowy(QLatin1String("DataZaplaty")));
            bool fp = false;
            if (m_u.importuj_gtu) {
                for (const Pola::Pole &p : s.el) {
                    const Rola &r = rola(p.nazwa, [&](Rola &x) {
                        x.znacznik = znaczniki.contains(x.n);
                        x.kolumna = m_t.maKolumne(x.n);
                    });
                    const QString &n = r.n;
                    if (r.znacznik) {
                        const int v = liczba(p.tekst, p.nazwa);
                        if (n == u"MPP")
                            w.mpp = v;
                        else if (r.kolumna)
                            w.znaczniki[n] = v;
                    }
                    if (n == u"TYPDOKUMENTU") {
                        const QString t = QString::fromUtf8(p.tekst).trimmed().toUpper();
                        if (t == u"RO" || t == u"WEW" || t == u"FP")
                            w.znaczniki[t] = 1;
                        fp = fp || t == u"FP";
                    }
                }
            }
            dopiszDokument(w, k, [fp](WierszImportu &r) {
                if (fp)
                    r.fisk = QStringLiteral("$");
            });
        });
    }

    void czytajZakupyV7()
    {
        indeksujSprzedaz();
        for (const Pola &z : m_d.zakup) zaDokumentem(z, "DowodZakupu", [&] {
            dalej();
            ++m_ordinal;
            dokument(z, "DowodZakupu");
            const TDate d = dataZakupu(z);
            if (!wPrzedziale(d) && !m_podPierwszym) {
                pominPozaOkresem(d, z[QLatin1String("DowodZakupu")], [&] {
                    return std::pair{z.kwota(QLatin1String("K_42")), z.kwota(QLatin1String("K_43"))};
                });
                return;
            }
            const Money netto = z.kwota(QLatin1String("K_42")), vat = z.kwota(QLatin1String("K_43"));
            // Fixed assets and the corrections of input VAT have no bucket of
            // the import: they are counted for the bookkeeper to book.
            const QString dowod = z[QLatin1String("DowodZakupu")];
            if (const Money n40 = z.kwota(QLatin1String("K_40")), v41 = z.kwota(QLatin1String("K_41"));
                !zero(n40) || !zero(v41))
                m_t.pomin(QStringLiteral("Nabycie środków trwałych (K_40, K_41)"), dowod, n40, v41);
            pominKorekty(z, dowod, "Korekty podatku naliczonego (K_44-K_47)", {"K_44", "K_45", "K_46", "K_47"});
            pominNiebrane(z, dowod, {{"Zakup w procedurze marży (ZakupVAT_Marza)", nullptr, nullptr, "ZakupVAT_Marza"}});
            std::vector<Kub> k;
            if (stawkaZakupu(netto, vat, Money::fromRaw(1000)) > Money())
                if (const Pola *s = znajdzSprzedaz(z.surowy(QLatin1String("DowodZakupu")), netto, false)) {
                    const char *nz[][4] = {{"K_23", "K_24", "WNT", "   "},  {"K_25", "K_26", "ImpT", "   "},
                                           {"K_27", "K_28", "ImpU", "Nie"}, {"K_29", "K_30", "ImpU", "Tak"},
                                           {"K_31", "K_32", "PjN5", "   "}};
                    for (auto &x : nz) {
                        Kub b{QLatin1String(x[2]), s->kwota(QLatin1String(x[0])), s->kwota(QLatin1String(x[1]))};
                        b.art28b = QLatin1String(x[3]);
                        k.push_back(b);
                    }
                }
            if (k.empty())
                k.push_back({etykietaZakupuV7(netto, vat), netto, vat});
            dopiszZakup(z, k, netto, vat, true);
        });
    }

    const DaneJpk &m_d;
    const QString m_k;
    const UstawieniaJpk &m_u;
    const PytaniaJpk &m_p;
    const PostepOdczytu &m_o;
    size_t m_krok = 0;
    TabelaImportu m_t;
    TDate m_data1, m_data2;
    // The period the file gives itself (JPK_V7: its month).
    TDate m_okresOd, m_okresDo;
    int m_ordinal = 0;
    bool m_podPierwszym = false;
    const Pola *m_dok = nullptr;
    const char *m_numer = nullptr;
    // The documents told as not taken before the one being read.
    int m_pominietePrzed = 0;
    // Each number's first and last sales row; the rows of one number chain
    // on through `m_nastepna` in file order.
    std::unordered_map<std::string, std::pair<int, int>> m_indeks;
    std::vector<int> m_nastepna;
    QSet<QString> m_kolumnyZakupu;

    // What an element of a row is to the marker columns: its name trimmed
    // and in upper case, a marker or procedure, a column of the table.
    struct Rola
    {
        QString n;
        bool znacznik = false;
        bool kolumna = false;
    };
    // Worked out once per name. The key is the name's shared text: the rows
    // share one text per name and hold it while the reader lives, so no
    // other name can come to stand at its address. One reader reads one side.
    std::unordered_map<const void *, Rola> m_role;

    template <class Ustal>
    const Rola &rola(const QString &nazwa, Ustal ustal)
    {
        auto it = m_role.find(nazwa.constData());
        if (it == m_role.end()) {
            Rola r;
            r.n = nazwa.trimmed().toUpper();
            // The bad-debt correction's element stands for the register's KOR.
            if (r.n == u"KOREKTAPODSTAWYOPODT")
                r.n = QStringLiteral("KOR");
            ustal(r);
            it = m_role.emplace(nazwa.constData(), std::move(r)).first;
        }
        return it->second;
    }
};

} // namespace

QString etykietaZakupuV7(Money netto, Money vat)
{
    const Money s = stawkaZakupu(netto, vat, Money::fromRaw(1000));
    const int64_t tol = Money::kScale / 10;
    if (blisko(s, 23 * Money::kScale, tol))
        return QStringLiteral("23.0");
    if (blisko(s, 8 * Money::kScale, tol))
        return QStringLiteral("8.0");
    if (blisko(s, 5 * Money::kScale, tol))
        return QStringLiteral("5.0");
    return QStringLiteral("----");
}

QString etykietaZakupuVat(Money netto, Money vat)
{
    const Money s = stawkaZakupu(netto, vat, Money::fromRaw(1000));
    const int64_t k = Money::kScale;
    if (blisko(s, 225 * k / 10, 11 * k / 10))
        return QStringLiteral("23.0");
    if (blisko(s, 75 * k / 10, 11 * k / 10))
        return QStringLiteral("8.0");
    if (blisko(s, 5 * k, 6 * k / 10))
        return QStringLiteral("5.0");
    return QStringLiteral("----");
}

bool komunikatRozpoznania(const QString &blad)
{
    return blad == kPlikPusty || blad == kNieTekstowy || blad == kNieoczekiwane;
}

namespace {

// The schemas' variant is an integer: "02", "+2" and " 2 " are the variant
// 2, as the schema check reads them.
bool tenWariant(const QString &tekst, const char *wariant)
{
    QStringView t = QStringView(tekst);
    const auto bialy = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!t.isEmpty() && bialy(t.front()))
        t = t.mid(1);
    while (!t.isEmpty() && bialy(t.back()))
        t.chop(1);
    if (t.startsWith(u'+'))
        t = t.mid(1);
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    while (t.size() > 1 && t.front() == u'0')
        t = t.mid(1);
    return t == QLatin1String(wariant);
}

} // namespace

Wynik<QString> rozpoznajPlikJpk(const QString &plik)
{
    if (const QString powod = czytniki_p::powodPlikuImportu(plik); !powod.isEmpty())
        return Blad{powod};
    // The file is parsed up to the end of its header and no further: what
    // comes after it is the reading's to refuse, in its own words.
    struct Stan
    {
        xmlParserCtxtPtr ctx = nullptr;
        int gleb = 0;
        bool dosc = false, korzen = false, inny = false, dtd = false, kod = false, wariantByl = false;
        int wierszDtd = 0, wierszPowtorzonego = 0;
        QString ns, kodFormularza, kodSystemowy, wariant, element, powtorzony;
        void wiem()
        {
            dosc = true;
            xmlStopParser(ctx);
        }
    } st;
    xmlSAXHandler sax{};
    sax.startElementNs = [](void *x, const xmlChar *nazwa, const xmlChar *, const xmlChar *uri, int, const xmlChar **,
                            int atrybuty, int, const xmlChar **a) {
        Stan &s = *static_cast<Stan *>(x);
        ++s.gleb;
        s.element = zXml(nazwa);
        if (!s.korzen) {
            s.korzen = true;
            s.ns = zXml(uri);
            if (s.element != u"JPK") {
                s.inny = true;
                s.wiem();
            }
        } else if (s.element == u"KodFormularza" || s.element == u"WariantFormularza") {
            // Given twice, its texts would make one kind no file has: the
            // element is named instead.
            bool &byl = s.element == u"KodFormularza" ? s.kod : s.wariantByl;
            if (byl) {
                s.powtorzony = s.element;
                s.wierszPowtorzonego = xmlSAX2GetLineNumber(s.ctx);
                s.element.clear();
                s.wiem();
                return;
            }
            byl = true;
            if (s.element == u"WariantFormularza")
                return;
            // Each attribute: its name, prefix, namespace, and its value from the fourth to the fifth.
            for (int i = 0; i < atrybuty; ++i, a += 5)
                if (!a[1] && xmlStrEqual(a[0], BAD_CAST "kodSystemowy"))
                    s.kodSystemowy = QString::fromUtf8(reinterpret_cast<const char *>(a[3]), qsizetype(a[4] - a[3]));
        }
    };
    sax.characters = [](void *x, const xmlChar *t, int n) {
        Stan &s = *static_cast<Stan *>(x);
        if (s.element == u"KodFormularza")
            s.kodFormularza += QString::fromUtf8(reinterpret_cast<const char *>(t), n);
        else if (s.element == u"WariantFormularza")
            s.wariant += QString::fromUtf8(reinterpret_cast<const char *>(t), n);
    };
    sax.endElementNs = [](void *x, const xmlChar *nazwa, const xmlChar *, const xmlChar *) {
        Stan &s = *static_cast<Stan *>(x);
        --s.gleb;
        if (xmlStrEqual(nazwa, BAD_CAST "Naglowek"))
            s.wiem();
        s.element.clear();
    };
    // Stopped where it begins, before any entity of it is read.
    sax.internalSubset = [](void *x, const xmlChar *, const xmlChar *, const xmlChar *) {
        Stan &s = *static_cast<Stan *>(x);
        s.dtd = true;
        s.wierszDtd = xmlSAX2GetLineNumber(s.ctx);
        s.wiem();
    };
    QFile f(plik);
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod))
        return Blad{QStringLiteral("Nie można otworzyć pliku: ") + powod};
    // The parser is given the text in UTF-8, as the reading gives it.
    TekstUtf8 tekst(f);
    size_t podane = 0;
    const auto blok = [&]() {
        for (;;) {
            const std::string_view t = tekst.tekst();
            const bool dalej = t.size() > podane || tekst.czytaj(64 * 1024);
            const std::string_view b = tekst.tekst().substr(podane);
            if (!b.empty() || !dalej) {
                podane += b.size();
                return b;
            }
        }
    };
    const bool xml = poczatekXml(blok, sax, &st, st.dosc, st.ctx);
    if (st.dtd)
        return Blad{odmowaDtd(st.wierszDtd)};
    if (!st.powtorzony.isEmpty())
        return Blad{QStringLiteral("Plik zawiera powtórzony element %1 (wiersz %2)")
                        .arg(st.powtorzony)
                        .arg(st.wierszPowtorzonego)};
    // Told as what it is, whatever its encoding, as the reading tells it: a
    // text of blanks the parser read to its end, or no text at all.
    if (const Poczatek p = poczatekTekstu(tekst.tekst()); p == Poczatek::NieTekst)
        return Blad{kNieTekstowy};
    else if (p == Poczatek::Brak && tekst.odmowa().isEmpty())
        return Blad{kPlikPusty};
    // A control character the parser stopped at is told where it stands.
    if (const size_t z = znakSterujacy(tekst.tekst(), 0); !xml && z != std::string_view::npos)
        return Blad{odmowaZnakuW(tekst.tekst(), z)};
    // The text ended before its header where its encoding failed: the
    // bookkeeper is told that, not that it holds no JPK.
    if (!xml && !tekst.odmowa().isEmpty())
        return Blad{tekst.odmowa()};
    // A file that is no XML before its header ends holds no JPK: the
    // bookkeeper is told so, not the parser's reason.
    if (!xml || !st.korzen || st.inny)
        return Blad{kNieoczekiwane};
    const QString &ns = st.ns, &kodFormularza = st.kodFormularza, &kodSystemowy = st.kodSystemowy,
                  &wariant = st.wariant;
    for (const RodzajJpk &k : kRodzaje) {
        if (ns != QLatin1String(k.unit->ns) && !(k.dawnyNs && ns == QLatin1String(k.dawnyNs)))
            continue;
        if (kodFormularza.trimmed() != QLatin1String(k.formularz) ||
            !kodSystemowy.trimmed().startsWith(QLatin1String(k.systemowy)) || !tenWariant(wariant, k.wariant))
            return Blad{kNieoczekiwane};
        return QString::fromLatin1(k.kod);
    }
    return Blad{kNieoczekiwane};
}

namespace {

// The first publication's namespace read as the current one: the
// declarations of the tree change, every element and attribute under them
// follows.
void przemianujNs(xmlNodePtr n, const char *z, const char *na)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
            if (ns->href && xmlStrEqual(ns->href, BAD_CAST z)) {
                xmlFree(const_cast<xmlChar *>(ns->href));
                ns->href = xmlStrdup(BAD_CAST na);
            }
        przemianujNs(n->children, z, na);
    }
}

} // namespace

namespace {

// The schema a document of kind `k` whose document element is in `ns` is
// checked against: the first publication's for its namespace. No file is
// read unchecked: without the installation's schema the import stops with
// the message naming it.
Wynik<const char *> schematDokumentu(const RodzajJpk &k, std::string_view ns, const std::string &katalog)
{
    const bool dawny = k.dawnyNs && ns == k.dawnyNs;
    const char *schemat = dawny ? k.dawnySchemat : k.unit->schema;
    if (const std::string brak = xb::missingSchema(katalog, schemat); !brak.empty())
        return Blad{QString::fromStdString(brak) + u'.'};
    return schemat;
}

// The namespace of the document element, read from the beginning of the
// text only (empty when it has none); nothing when the text holds no
// document element to read, or not yet its whole start tag.
std::optional<std::string> nsKorzenia(std::string_view tekst)
{
    xmlTextReaderPtr r = xmlReaderForMemory(tekst.data(), static_cast<int>(tekst.size()), nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!r)
        return std::nullopt;
    std::optional<std::string> ns;
    while (xmlTextReaderRead(r) == 1) {
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT) {
            const xmlChar *u = xmlTextReaderConstNamespaceUri(r);
            ns = u ? reinterpret_cast<const char *>(u) : "";
            break;
        }
    }
    xmlFreeTextReader(r);
    return ns;
}

// The tree of a well-formed document, read with node creation off.
Wynik<std::shared_ptr<xb::XmlDocument>> drzewo(std::string_view tekst)
{
    return naKrawedzi([&]() -> Wynik<std::shared_ptr<xb::XmlDocument>> {
        xb::DocOptions o;
        o.nodeAutoCreate = false;
        std::shared_ptr<xb::XmlDocument> doc;
        try {
            doc = xb::XmlDocument::loadText(tekst, o);
        } catch (const xb::XmlDocError &e) {
            return Blad{odmowaParsera(e.what())};
        }
        if (!doc->hasDocumentElement())
            return Blad{QStringLiteral("Wskazany plik jest pusty")};
        return doc;
    });
}

// The same structure under the current namespace, in memory only.
void naBiezacyNs(xb::XmlDocument &doc, const RodzajJpk &k)
{
    if (k.dawnyNs && doc.documentElement().namespaceURI() == k.dawnyNs)
        przemianujNs(doc.libxmlTree()->children, k.dawnyNs, k.unit->ns);
}

// The whole text of a file of a known kind: the tree and the schema check
// read the same bytes, whatever happens to the file meanwhile; in UTF-8, as
// the reading without a tree reads them.
Wynik<QByteArray> tekstPliku(const QString &plik, const RodzajJpk *k)
{
    if (!k)
        return Blad{QStringLiteral("Nieobsługiwany typ pliku JPK")};
    return tekstPlikuPoKawalku(plik, {}, 0, 0);
}


} // namespace

Wynik<TabelaImportu> czytajPlikJpkZPostepem(const QString &plik, const QString &rodzaj, const UstawieniaJpk &u,
                                            const PytaniaJpk &p, const PostepOdczytu &o);

Wynik<std::shared_ptr<xb::XmlDocument>> wczytajPlikJpk(const QString &plik, const QString &rodzaj)
{
    const RodzajJpk *k = rodzajKodu(rodzaj);
    const Wynik<QByteArray> tekst = tekstPliku(plik, k);
    if (!tekst)
        return tekst.porazka();
    const std::string_view widok(tekst->constData(), size_t(tekst->size()));
    // Refused before the loader takes in its entities.
    if (const auto dtd = deklaracjaTypu(widok))
        return Blad{odmowaDtd(wierszTekstu(widok, *dtd))};
    // Well-formedness first: the parser's reason names the line.
    Wynik<std::shared_ptr<xb::XmlDocument>> doc = drzewo(widok);
    if (!doc)
        return doc;
    const std::string katalog = xb::schemaDir();
    const Wynik<const char *> schemat = schematDokumentu(*k, (*doc)->documentElement().namespaceURI(), katalog);
    if (!schemat)
        return schemat.porazka();
    {
        const Wynik<xb::SchemaFault> bledy = naKrawedzi([&] { return xb::checkDocument(**doc, katalog, *schemat); });
        if (!bledy)
            return bledy.porazka();
        if (!bledy->messages.empty())
            return Blad{odmowaSchematu(nazwaRodzaju(*k), bledy->line, bledy->element, bledy->messages)};
    }
    naBiezacyNs(**doc, *k);
    return doc;
}

Wynik<TabelaImportu> czytajJpk(xb::XmlDocument &doc, const QString &rodzaj, const UstawieniaJpk &u,
                               const PytaniaJpk &p)
{
    return naKrawedzi([&] {
        const DaneJpk d = daneDokumentu(doc, rodzaj, u.wariant == 0);
        return Czytnik(d, rodzaj, u, p).czytaj();
    });
}

namespace {

// The texts of elements measured as the file comes in, so that a file
// with a value longer than any field of the schemas is refused once the
// cap is passed, before the rest of it is read. A value is the text between
// two tags, its runs counted together across comments, processing
// instructions and CDATA sections (the schema check joins them, at a cost
// that grows with the square of their length); comments and instructions
// are no part of it. Blanks before and after a value's text are no part of
// it either (the schemas' numbers and dates collapse them), nor blanks
// between a tag's attributes; they are held only to a bound many times the
// cap, which no file the schemas describe reaches. A comment, instruction,
// section or tag that the text read so far does not close is followed into
// the next block; one the file leaves open is the parser's to refuse.
// The same scan finds a control character that no text of XML holds, where
// it stands, so that the text is read once: it looks at eight bytes at a
// time for the few that matter in its state.
class MiaraWartosci
{
public:
    explicit MiaraWartosci(size_t cap)
        : m_cap(cap), m_capBialych(cap > std::numeric_limits<size_t>::max() / kBialeRazy ? cap : cap * kBialeRazy)
    {
    }

    // Where a value passed the cap, and the element it stands in (its
    // local name, empty when not known); where a comment or an instruction
    // begins that is longer than kMaksDlugoscKomentarza; or where a control
    // character stands (Znak).
    struct Dluga
    {
        size_t gdzie;
        std::string element;
        enum Co { Wartosc, Komentarz, Instrukcja, Znak } co = Wartosc;
    };

    // Goes on over `t` (the file's text read so far, `koniec` = whole file)
    // and returns once all of it is scanned, a value passed the cap or a
    // control character is met, whichever comes first in the text.
    std::optional<Dluga> dalej(std::string_view t, bool koniec)
    {
        while (m_poz < t.size()) {
            switch (m_stan) {
            case Stan::Tekst: {
                // Between two tags (half the texts of a register) there is nothing to look for.
                const size_t do_ = t[m_poz] == '<' ? m_poz : doZnaku<'<'>(t, m_poz);
                if (policz(t, m_poz, do_))
                    return Dluga{m_poczatek, elementWartosci(t)};
                m_poz = do_;
                if (do_ == t.size())
                    return std::nullopt;
                if (t[do_] != '<')
                    return Dluga{do_, {}, Dluga::Znak};
                // What the markup is takes up to nine bytes to tell; a tag
                // (most of them) tells it by its second.
                const std::string_view z = t.substr(m_poz);
                const bool znacznik = z.size() >= 2 && z[1] != '!' && z[1] != '?';
                if (!znacznik && !koniec && z.size() < 9 && !rozstrzygniete(z))
                    return std::nullopt;
                if (!znacznik && z.starts_with("<!--")) {
                    m_stan = Stan::Komentarz;
                    m_poczatekZnacznika = m_poz;
                    m_poz += 4;
                    continue;
                }
                if (!znacznik && z.starts_with("<![CDATA[")) {
                    m_stan = Stan::Cdata;
                    m_poz += 9;
                    continue;
                }
                if (!znacznik && z.starts_with("<?")) {
                    m_stan = Stan::Instrukcja;
                    m_poczatekZnacznika = m_poz;
                    m_poz += 2;
                    continue;
                }
                m_stan = Stan::Znacznik;
                m_poczatekZnacznika = m_poz;
                m_wZnaczniku = 0;
                m_cudzyslow = 0;
                m_ostatni = 0;
                m_dokladnie = false;
                ++m_poz;
                break;
            }
            case Stan::Znacznik:
                // A tag ends at the first '>' outside its attributes' quotes;
                // what counts is its names and its attributes' values. What
                // it counts is no more than its bytes: while they are within
                // the cap the tag is crossed quote to quote, and only a
                // longer one is counted byte by byte, from its beginning.
                if (!m_dokladnie) {
                    if (const auto z = doKoncaZnacznika(t); z || m_poz == t.size())
                        return z;
                    if (!m_dokladnie) {
                        zamknijZnacznik(t);
                        ++m_poz;
                        zacznijWartosc();
                        break;
                    }
                }
                for (; m_poz < t.size(); ++m_poz) {
                    const char c = t[m_poz];
                    if (sterujacy(static_cast<unsigned char>(c)))
                        return Dluga{m_poz, {}, Dluga::Znak};
                    if (m_cudzyslow) {
                        if (c == m_cudzyslow)
                            m_cudzyslow = 0;
                        else
                            ++m_wZnaczniku;
                    } else if (c == '"' || c == '\'') {
                        m_cudzyslow = c;
                        m_ostatni = c;
                    } else if (c == '>') {
                        break;
                    } else if (!bialy(c)) {
                        ++m_wZnaczniku;
                        m_ostatni = c;
                    }
                    if (m_wZnaczniku > m_cap || m_poz - m_poczatekZnacznika > m_capBialych)
                        return Dluga{m_poczatekZnacznika, nazwaZnacznika(t, m_poczatekZnacznika)};
                }
                if (m_poz == t.size())
                    return std::nullopt;
                zamknijZnacznik(t);
                ++m_poz;
                zacznijWartosc();
                break;
            case Stan::Komentarz:
            case Stan::Instrukcja: {
                // The parser holds a comment or an instruction whole, and
                // stops at one of ten million bytes: a longer one is told
                // as what it is, before the parser meets it.
                const bool komentarz = m_stan == Stan::Komentarz;
                const bool zamkniety = doKonca(t, komentarz ? "-->" : "?>");
                if (m_znak != std::string_view::npos)
                    return Dluga{m_znak, {}, Dluga::Znak};
                if (m_poz - m_poczatekZnacznika > kMaksDlugoscKomentarza + (komentarz ? 7 : 4))
                    return Dluga{m_poczatekZnacznika, {}, komentarz ? Dluga::Komentarz : Dluga::Instrukcja};
                if (!zamkniety)
                    return std::nullopt;
                m_stan = Stan::Tekst;
                break;
            }
            case Stan::Cdata: {
                // The section's content is the value's text as any other run.
                const size_t k = szukaj(t, m_poz, "]]>");
                const size_t do_ = m_znak != std::string_view::npos ? m_znak
                                   : k != std::string_view::npos
                                       ? k
                                       : std::max(m_poz, t.size() - std::min<size_t>(t.size(), 2));
                if (policz(t, m_poz, do_))
                    return Dluga{m_poczatek, elementWartosci(t)};
                m_poz = do_;
                if (m_znak != std::string_view::npos)
                    return Dluga{m_znak, {}, Dluga::Znak};
                if (k == std::string_view::npos)
                    return std::nullopt;
                m_poz += 3;
                m_stan = Stan::Tekst;
                break;
            }
            }
        }
        return std::nullopt;
    }

private:
    enum class Stan { Tekst, Znacznik, Komentarz, Instrukcja, Cdata };
    // How many times the cap the blanks of one value or tag may take.
    static constexpr size_t kBialeRazy = 16;
    // The open elements whose start tags are kept to name a value, and the
    // bytes of a name told: enough for every name of the formats.
    static constexpr size_t kSciezka = 256, kNazwa = 64;

    static bool bialy(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Where from `od` on the first byte of `t` stands that is one of
    // `Szukane` (0: `zmienny`), or a control character; t.size() when there
    // is none. Eight bytes
    // at a time: a word's bytes that are one of them or below 0x20 are
    // marked, and the lowest mark is always such a byte (a borrow marks
    // only bytes above one); a tab or a line end is passed over.
    template <char... Szukane>
    static size_t doZnaku(std::string_view t, size_t od, char zmienny = 0)
    {
        constexpr uint64_t jedynki = 0x0101010101010101ull, wysokie = 0x8080808080808080ull;
        const auto *u = reinterpret_cast<const unsigned char *>(t.data());
        const size_t n = t.size();
        const auto zero = [](uint64_t w) { return (w - jedynki) & ~w; };
        const auto ten = [&](unsigned char x) {
            return ((x == uint8_t(Szukane == 0 ? zmienny : Szukane)) || ...) || sterujacy(x);
        };
        size_t i = od;
        while (i + 8 <= n) {
            uint64_t v;
            std::memcpy(&v, u + i, 8);
            const uint64_t znaki =
                ((zero(v ^ (jedynki * uint8_t(Szukane == 0 ? zmienny : Szukane))) | ...) | ((v - 0x20 * jedynki) & ~v))
                & wysokie;
            if (znaki == 0) {
                i += 8;
                continue;
            }
            const size_t k = i + size_t(std::countr_zero(znaki)) / 8;
            if (ten(u[k]))
                return k;
            i = k + 1;
        }
        for (; i < n; ++i)
            if (ten(u[i]))
                return i;
        return n;
    }
    // The tag from m_poz on while it is no longer than the cap: to its '>'
    // (m_poz there), to the end of `t`, or to its cap's bytes, where it is
    // to be counted byte by byte (m_dokladnie, from its beginning again).
    std::optional<Dluga> doKoncaZnacznika(std::string_view t)
    {
        for (;;) {
            const size_t k = m_cudzyslow ? doZnaku<0>(t, m_poz, m_cudzyslow) : doZnaku<'>', '"', '\''>(t, m_poz);
            if (k - m_poczatekZnacznika > m_cap) {
                m_dokladnie = true;
                m_poz = m_poczatekZnacznika + 1;
                m_cudzyslow = 0;
                m_ostatni = 0;
                return std::nullopt;
            }
            m_poz = k;
            if (k == t.size())
                return std::nullopt;
            const char c = t[k];
            if (sterujacy(static_cast<unsigned char>(c)))
                return Dluga{k, {}, Dluga::Znak};
            if (c == '>') {
                // Its last byte that is no blank, outside the quotes: the
                // closing quote, when it is one, is the quote it opened with.
                size_t l = k;
                while (l > m_poczatekZnacznika + 1 && bialy(t[l - 1]))
                    --l;
                m_ostatni = l > m_poczatekZnacznika + 1 ? t[l - 1] : 0;
                return std::nullopt;
            }
            m_cudzyslow = m_cudzyslow ? 0 : c;
            ++m_poz;
        }
    }
    // Whether the beginning `z` of a markup already tells which it is.
    static bool rozstrzygniete(std::string_view z)
    {
        if (z.size() < 2)
            return false;
        if (z[1] != '!')
            return true;
        if (z.size() < 4)
            return false;
        return z.starts_with("<!--") || z[2] != '[' || z.size() >= 9;
    }
    void zacznijWartosc()
    {
        m_stan = Stan::Tekst;
        m_poczatek = m_poz;
        m_znaki = 0;
        m_wszystkie = 0;
        m_bialeNaKoncu = 0;
    }
    // The local name of the tag that begins at `poczatek`, its first kNazwa
    // bytes.
    static std::string nazwaZnacznika(std::string_view t, size_t poczatek)
    {
        size_t a = poczatek + 1;
        if (a < t.size() && t[a] == '/')
            ++a;
        size_t b = a;
        while (b < t.size() && b - a < kNazwa && !bialy(t[b]) && t[b] != '/' && t[b] != '>')
            ++b;
        std::string_view n = t.substr(a, b - a);
        if (const size_t d = n.rfind(':'); d != std::string_view::npos)
            n.remove_prefix(d + 1);
        return std::string(n);
    }
    // The tag that ends at m_poz opens an element, closes one or is both;
    // a declaration ("<!") is neither.
    void zamknijZnacznik(std::string_view t)
    {
        const char drugi = t[m_poczatekZnacznika + 1];
        if (drugi == '!')
            return;
        if (drugi == '/') {
            if (m_glebokosc > 0)
                --m_glebokosc;
            return;
        }
        if (m_ostatni == '/')
            return;
        // The text read stays whole while it is scanned: a place in it names the element.
        if (m_glebokosc < kSciezka)
            m_sciezka[m_glebokosc] = m_poczatekZnacznika;
        ++m_glebokosc;
    }
    // The element whose text the value is, when its start tag is kept.
    std::string elementWartosci(std::string_view t) const
    {
        return m_glebokosc > 0 && m_glebokosc <= kSciezka ? nazwaZnacznika(t, m_sciezka[m_glebokosc - 1])
                                                          : std::string();
    }
    // Adds the run t[a, b) to the value: its text from the value's first
    // non-blank on, the blanks after its last only once more text follows.
    // True once the value has passed the cap.
    bool policz(std::string_view t, size_t a, size_t b)
    {
        m_wszystkie += b - a;
        size_t l = b;
        while (l > a && bialy(t[l - 1]))
            --l;
        if (l > a) {
            size_t f = a;
            if (m_znaki == 0)
                while (bialy(t[f]))
                    ++f;
            m_znaki += (m_znaki ? m_bialeNaKoncu : 0) + (l - f);
            m_bialeNaKoncu = b - l;
        } else {
            m_bialeNaKoncu += b - a;
        }
        return m_znaki > m_cap || m_wszystkie > m_capBialych;
    }
    // Where `konca` begins in `t` from `od` on, or npos; a control character
    // before it stops the search, its place then in m_znak.
    size_t szukaj(std::string_view t, size_t od, std::string_view konca)
    {
        for (;;) {
            const size_t k = doZnaku<0>(t, od, konca[0]);
            if (k == t.size())
                return std::string_view::npos;
            if (sterujacy(static_cast<unsigned char>(t[k]))) {
                m_znak = k;
                return std::string_view::npos;
            }
            if (k + konca.size() > t.size()) {
                // Its beginning at the end of the text: the rest is the next
                // block's to tell, unless the file ends here.
                for (size_t j = k; j < t.size(); ++j)
                    if (sterujacy(static_cast<unsigned char>(t[j]))) {
                        m_znak = j;
                        break;
                    }
                return std::string_view::npos;
            }
            if (t.compare(k, konca.size(), konca) == 0)
                return k;
            od = k + 1;
        }
    }
    // Past `konca` when it is in `t`; otherwise up to where it may still
    // begin, for the next block to go on from (or to a control character).
    bool doKonca(std::string_view t, std::string_view konca)
    {
        const size_t k = szukaj(t, m_poz, konca);
        if (m_znak != std::string_view::npos) {
            m_poz = m_znak;
            return false;
        }
        if (k == std::string_view::npos) {
            m_poz = std::max(m_poz, t.size() - std::min(t.size(), konca.size() - 1));
            return false;
        }
        m_poz = k + konca.size();
        return true;
    }

    const size_t m_cap, m_capBialych;
    Stan m_stan = Stan::Tekst;
    size_t m_poz = 0, m_poczatek = 0, m_poczatekZnacznika = 0;
    // The value so far: its text, every byte of its runs, the blanks after its last text.
    size_t m_znaki = 0, m_wszystkie = 0, m_bialeNaKoncu = 0;
    size_t m_wZnaczniku = 0;
    char m_cudzyslow = 0;
    // The tag's last byte that is no blank, outside its quotes: "/" ends an empty element.
    char m_ostatni = 0;
    // The tag passed the cap's bytes: its bytes are counted one by one.
    bool m_dokladnie = false;
    // Where the control character stands that a search met, npos while none.
    size_t m_znak = std::string_view::npos;
    // Where the start tags of the open elements begin, the first kSciezka of them.
    std::array<size_t, kSciezka> m_sciezka{};
    size_t m_glebokosc = 0;
};

} // namespace

QString czytniki_p::odmowaZnakuW(std::string_view t, size_t gdzie)
{
    const size_t poczatekWiersza = gdzie == 0 ? 0 : t.rfind('\n', gdzie - 1) + 1;
    int kolumna = 1;
    for (size_t i = poczatekWiersza; i < gdzie; ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80)
            ++kolumna;
    return odmowaZnaku(static_cast<unsigned char>(t[gdzie]), wierszTekstu(t, gdzie), kolumna);
}

Wynik<QByteArray> czytniki_p::tekstPlikuPoKawalku(const QString &plik, const PostepOdczytu &o, int od, int do_,
                                                  std::optional<size_t> cap, const QString &dopuszcza,
                                                  const PoBloku &poBloku)
{
    QFile f(plik);
    // a fifo or a folder at its name is refused at once, never waited on
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod))
        return Blad{!QFileInfo::exists(plik) ? QStringLiteral("Brak wskazanego pliku")
                                             : QStringLiteral("Nie można otworzyć pliku: ") + powod};
    const qint64 kawalek = qint64(std::max<size_t>(o.blok, 1));
    // What is scanned is the text in UTF-8, whatever the file's encoding: in
    // UTF-16 the bytes of a character may be those of "<" or a line end.
    TekstUtf8 t(f);
    // The text read so far goes with `t`, unless it is handed back whole.
    auto porzuc = qScopeGuard([&poBloku] {
        if (poBloku)
            poBloku({}, nullptr, false);
    });
    const size_t rozmiar = size_t(std::max<qint64>(t.rozmiar(), 1));
    // Comments and instructions are bounded without a cap on values too.
    MiaraWartosci miara(cap.value_or(std::numeric_limits<size_t>::max()));
    Poczatek poczatek = Poczatek::Brak;
    for (;;) {
        krokOdczytu(o, od, do_, size_t(t.przeczytane()), rozmiar);
        const bool dalej = t.czytaj(kawalek);
        // A fault of the encoding ends the text where it stands: what comes
        // before it is scanned first, so that a value too long before it is
        // told, as with any other block size.
        const std::string_view widok = t.tekst();
        // A file that is no text (of NULs) is told so, not as its first value.
        if (poczatek == Poczatek::Brak && (poczatek = poczatekTekstu(widok, !dalej)) == Poczatek::NieTekst)
            return Blad{kNieTekstowy};
        // A control character further on is told where it stands, not as
        // the parser's fault it leads to (a tag it seems to cut).
        if (const auto d = miara.dalej(widok, !dalej)) {
            if (d->co == MiaraWartosci::Dluga::Znak)
                return Blad{odmowaZnakuW(widok, d->gdzie)};
            if (d->co == MiaraWartosci::Dluga::Komentarz || d->co == MiaraWartosci::Dluga::Instrukcja)
                return Blad{QStringLiteral("Plik zawiera %1 niż dopuszcza program (ponad %2 bajtów, wiersz %3)")
                                .arg(d->co == MiaraWartosci::Dluga::Komentarz
                                         ? QStringLiteral("komentarz dłuższy")
                                         : QStringLiteral("instrukcję przetwarzania dłuższą"))
                                .arg(kMaksDlugoscKomentarza)
                                .arg(wierszTekstu(widok, d->gdzie))};
            return Blad{QStringLiteral("Plik zawiera wartość dłuższą niż dopuszcza %1 (ponad %2 bajtów, wiersz %3%4)")
                            .arg(dopuszcza)
                            .arg(*cap)
                            .arg(wierszTekstu(widok, d->gdzie))
                            .arg(d->element.empty() ? QString()
                                                    : QStringLiteral(", element ") + QString::fromStdString(d->element))};
        }
        // A fault of the encoding at the end is told below, the text not whole.
        if (poBloku)
            poBloku(widok, t.staly(), !dalej && t.odmowa().isEmpty());
        if (!dalej)
            break;
    }
    if (!t.odmowa().isEmpty())
        return Blad{t.odmowa()};
    porzuc.dismiss();
    return t.wez();
}

Wynik<TabelaImportu> czytajPlikJpk(const QString &plik, const QString &rodzaj, const UstawieniaJpk &u,
                                   const PytaniaJpk &p, const PostepOdczytu &o)
{
    try {
        return czytajPlikJpkZPostepem(plik, rodzaj, u, p, o);
    } catch (const Przerwany &) {
        return Blad{kPrzerwano};
    }
}

Wynik<TabelaImportu> czytajPlikJpkZPostepem(const QString &plik, const QString &rodzaj, const UstawieniaJpk &u,
                                            const PytaniaJpk &p, const PostepOdczytu &o)
{
    const RodzajJpk *k = rodzajKodu(rodzaj);
    if (!k)
        return Blad{QStringLiteral("Nieobsługiwany typ pliku JPK")};
    // The schema check reads the text on a thread of its own while this one
    // reads it in, builds the rows and reads them: on a large register the
    // check takes the longest. It starts once the beginning of the text
    // tells the schema (no document type declaration before the document
    // element, whose namespace names it) and follows the reading block by
    // block, each only once it has passed the reading's checks: a value
    // longer than the cap, a control character or a fault of the encoding
    // ends both before the check has seen it. A text converted from another
    // encoding moves as it grows: it is checked once it is whole. What the
    // reading gives is handed back, and what it asks is asked, only once the
    // check has passed. The check gives up at its next block when the
    // reading is given up ("Przerwij") or has ended without it (a parser's
    // refusal, a reader's failure).
    const std::string katalog = xb::schemaDir();
    std::atomic<bool> koniecKontroli{false};
    const std::atomic<bool> *przerwij = o.przerwij;
    const auto stop = [&koniecKontroli, przerwij] {
        return koniecKontroli.load(std::memory_order_relaxed)
               || (przerwij && przerwij->load(std::memory_order_relaxed));
    };
    // The text, and what hands it to the check, outlive the check's thread.
    Wynik<QByteArray> tekst;
    // The check's end as the reading sees it: 0 running, 1 passed, 2 not.
    std::atomic<int> stanKontroli{0};
    const auto kontroluj = [&stanKontroli](const std::function<xb::SchemaFault()> &f) {
        try {
            xb::SchemaFault w = f();
            stanKontroli = w.messages.empty() ? 1 : 2;
            return w;
        } catch (...) {
            stanKontroli = 2;
            throw;
        }
    };
    std::unique_ptr<xb::GrowingText> czytany;
    std::future<xb::SchemaFault> kontrola;
    const char *schematKontroli = nullptr;
    // Set before the check's future is left: its end is waited for there.
    const auto zakoncz = qScopeGuard([&koniecKontroli, &czytany] {
        koniecKontroli = true;
        if (czytany)
            czytany->abandon();
    });
    const auto poBloku = [&](std::string_view widok, const char *staly, bool caly) {
        if (czytany) {
            // The reading ended without the whole text, which goes now.
            if (!staly)
                czytany->abandon();
            else
                czytany->publish(widok.size(), caly);
            return;
        }
        // Below this the start tag may be cut; a small file is checked whole.
        constexpr size_t kPoczatek = 64 << 10;
        if (kontrola.valid() || caly || !staly || widok.size() < kPoczatek)
            return;
        bool znane = false;
        if (deklaracjaTypu(widok, &znane) || !znane)
            return;
        const std::optional<std::string> ns = nsKorzenia(widok);
        if (!ns)
            return;
        const Wynik<const char *> jaki = schematDokumentu(*k, *ns, katalog);
        // Told once the text is read, after what the reading refuses.
        if (!jaki || !*jaki)
            return;
        auto t = std::make_unique<xb::GrowingText>(staly);
        t->publish(widok.size(), false);
        try {
            kontrola = std::async(std::launch::async, [kontroluj, t = t.get(), katalog, schemat = *jaki, stop] {
                return kontroluj([&] { return xb::checkStream(*t, katalog, schemat, stop); });
            });
        } catch (const std::system_error &) {
            // No thread to be had: the check runs once the text is read.
            return;
        }
        czytany = std::move(t);
        schematKontroli = *jaki;
    };
    // No field of the schemas is this long: such a file is refused as soon as
    // the value passes the cap, before the parser and the schema check spend
    // minutes and memory on it.
    tekst = tekstPlikuPoKawalku(plik, o, 0, 10, kMaksDlugoscTekstu, QStringLiteral("schemat pliku JPK"), poBloku);
    if (!tekst)
        return tekst.porazka();
    const std::string_view widok(tekst->constData(), size_t(tekst->size()));
    if (bezTresci(widok))
        return Blad{kPlikPusty};
    // Refused before any reader of the file can take in its entities.
    if (const auto dtd = deklaracjaTypu(widok))
        return Blad{odmowaDtd(wierszTekstu(widok, *dtd))};
    krokOdczytu(o, 12, 12);
    const Wynik<const char *> jaki =
        schematKontroli ? Wynik<const char *>(schematKontroli)
                        : schematDokumentu(*k, nsKorzenia(widok).value_or(std::string()), katalog);
    if (!jaki)
        return jaki.porazka();
    const char *schemat = *jaki;
    if (schemat && !kontrola.valid()) {
        try {
            kontrola = std::async(std::launch::async, [kontroluj, widok, katalog, schemat, stop] {
                return kontroluj([&] { return xb::checkStream(widok, katalog, schemat, stop); });
            });
        } catch (const std::system_error &) {
            // No thread to be had: the check runs here, after the tree.
        }
    }
    // The check's findings, once it has ended; no messages when the file passed.
    std::optional<xb::SchemaFault> bledy;
    const auto odrzucony = [&]() -> bool {
        if (!bledy) {
            try {
                bledy = !schemat            ? xb::SchemaFault()
                        : kontrola.valid() ? kontrola.get()
                                           : xb::checkStream(widok, katalog, schemat, stop);
            } catch (const std::exception &e) {
                bledy = xb::SchemaFault();
                bledy->messages = e.what();
            }
        }
        if (bledy->stopped && przerwij && przerwij->load(std::memory_order_relaxed))
            throw Przerwany();
        return !bledy->messages.empty();
    };

    // The rows are taken as the text is parsed (no tree is built): a large
    // register is held as its text and its rows' texts. Well-formedness
    // first: the parser's reason names the line.
    DaneJpk dane;
    {
        const Wynik<> zebrane = naKrawedzi([&] {
            try {
                Strumien(dane, rodzaj, u.wariant == 0, nazwaRodzaju(*k)).czytaj(widok, [&](size_t jest) {
                    krokOdczytu(o, 12, 60, jest, widok.size());
                });
            } catch (const BladParsera &e) {
                throw std::runtime_error(odmowaParsera(e.wiersz, e.what()).toStdString());
            }
        });
        if (!zebrane) {
            if (zebrane.blad() == kPrzerwano)
                throw Przerwany();
            return zebrane.porazka();
        }
    }
    // The rows become the import's once the check has passed (it has read
    // the same text alongside): nothing is asked about a file that is not
    // read. The check takes longer than the parse, so while it runs the
    // rows are read ahead, with nothing asked: a question stops that (the
    // rows are read again once the check has passed; every question comes
    // before the rows), and so does a check that found faults. Meanwhile
    // the text is still held: the reading ahead waits halfway through the
    // documents for the check's end, so that the file, its rows' texts and
    // half the table are the most held at once (the text goes once the
    // check has ended).
    krokOdczytu(o, 60, 60);
    struct Pytanie
    {
    };
    std::optional<Wynik<TabelaImportu>> zawczasu;
    if (kontrola.valid()) {
        PytaniaJpk bezPytan;
        bezPytan.pytaj = [](const QString &, const QString &) -> bool { throw Pytanie(); };
        bezPytan.info = [](const QString &, const QString &, const QString &, TColor) { throw Pytanie(); };
        PostepOdczytu naprzod;
        naprzod.przerwij = o.przerwij;
        naprzod.postep = [&](int procent) {
            if (procent >= 80 && stanKontroli == 0)
                kontrola.wait();
            if (stanKontroli == 2)
                throw Pytanie();
            // The check has passed: it reads the text no more.
            if (stanKontroli == 1 && !tekst->isEmpty())
                tekst.wartosc() = QByteArray();
            if (o.postep)
                o.postep(procent);
        };
        try {
            zawczasu = naKrawedzi([&] { return Czytnik(dane, rodzaj, u, bezPytan, naprzod).czytaj(); });
        } catch (const Pytanie &) {
        }
    }
    if (odrzucony())
        return Blad{odmowaSchematu(nazwaRodzaju(*k), bledy->line, bledy->element, bledy->messages)};
    tekst.wartosc() = QByteArray();
    Wynik<TabelaImportu> w = zawczasu ? std::move(*zawczasu) : Wynik<TabelaImportu>(Blad{QString()});
    if (!zawczasu) {
        krokOdczytu(o, 62, 62);
        w = naKrawedzi([&] { return Czytnik(dane, rodzaj, u, p, o).czytaj(); });
    }
    dane = DaneJpk();
    if (!w && w.blad() == kPrzerwano)
        throw Przerwany();
    krokOdczytu(o, 100, 100);
    return w;
}

} // namespace vimo::import
