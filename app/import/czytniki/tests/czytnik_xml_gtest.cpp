// Transfer files written through their binding, read into the import table.
#include "czytnik_xml.h"
#include "pliki_jpk_testowe.h"

#include <export_1.h>
#include <xmlbinding.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

using namespace vimo;
using namespace vimo::import;
using namespace Qt::StringLiterals;

namespace {

struct FakturaXml
{
    int id;
    const char *numer, *data, *typ;
    int rodzaj = 1, fisk = 0;
    std::vector<std::pair<const char *, const char *>> vaty;           // net, VAT ("23" rate)
    std::vector<std::pair<const char *, const char *>> parametry;      // Name, Value
    std::vector<std::pair<const char *, const char *>> platnosci;      // Termin, RozliczaS
};

class PlikTransferu : public ::testing::Test
{
protected:
    QString zapisz(const std::vector<FakturaXml> &faktury, const char *od = "2024-03-01", const char *do_ = "2024-03-31")
    {
        xb::XmlDocument doc;
        auto exp = export_1::Getexport(doc);
        exp.Naglowek().DataOd(od);
        exp.Naglowek().DataDo(do_);
        for (const FakturaXml &f : faktury) {
            auto d = exp.DokumentyFV().Add();
            d.NaglowekFV().IdDok(f.id);
            d.NaglowekFV().NumerDok(std::string(" ") + f.numer);
            d.NaglowekFV().DataDok(f.data);
            d.NaglowekFV().Typ(f.typ);
            d.NaglowekFV().Rodzaj(f.rodzaj);
            d.NaglowekFV().Isfisk(f.fisk);
            d.Kontrahent().Nazwa("Nabywca");
            d.Kontrahent().Nip("5260250274");
            for (const auto &[n, v] : f.parametry) {
                auto p = d.Params().Add();
                p.Name(n);
                p.Value(v);
            }
            for (const auto &[t, r] : f.platnosci) {
                auto p = d.Platnosci().Add();
                p.Termin(t);
                p.RozliczaS(r);
            }
            for (const auto &[n, v] : f.vaty) {
                auto x = d.VATYFV().Add();
                x.Netto(n);
                x.Vat(v);
                x.StVat("23%");
            }
        }
        const QString p = katalog.filePath(QStringLiteral("t.xml"));
        doc.saveToFile(QFile::encodeName(p).toStdString());
        return p;
    }
    // Files and what their readings give: the rows, or the refusal.
    struct PrzypadekPliku
    {
        const char *co;
        std::string tekst;
        std::vector<std::string> wiersze;
        std::string blad;
    };
    void sprawdz(const std::vector<PrzypadekPliku> &przypadki);
    // A file of the text, as it stands.
    QString zapiszTekst(const std::string &tekst)
    {
        QFile f(katalog.filePath(QStringLiteral("tekst.xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tekst.data(), qint64(tekst.size()));
        return f.fileName();
    }
    QTemporaryDir katalog;
};

UstawieniaJpk ustawXml(int wariant, bool gtu = true)
{
    UstawieniaJpk u;
    u.okres = rokres{2024, 3};
    u.od = 1;
    u.do_ = 31;
    u.wariant = wariant;
    u.importuj_gtu = gtu;
    return u;
}

} // namespace

TEST_F(PlikTransferu, InvoicesOfTheRangeAndSideGiveRowsWithMarkersAndPayments)
{
    const QString p = zapisz({
        {7, "FV/1", "2024-03-05", "S", 1, 0, {{"100,00", "23,00"}, {"0", "0"}, {"1 234.56", "0"}},
         {{"JPK_G_GTU_06", "1"}, {"JPK_P_TP", "1"}, {"JPK_G_NETTO_DOK", "5"}, {"INNY", "x"}},
         {{"2024-03-05", "T"}, {"2024-03-04", "T"}}},
        {8, "FV/2", "2024-03-06", "Z", 1, 0, {{"10", "2.3"}}, {}, {}},
        {9, "PAR/1", "2024-03-07", "S", 13, 1, {{"10", "2.3"}}, {}, {{"2024-03-04", "T"}, {"2024-03-07", "T"}}},
        {10, "FV/3", "2024-04-01", "S", 1, 0, {{"10", "2.3"}}, {}, {}},
    });
    const auto w = czytajPlikTransferu(p, ustawXml(1));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    const auto &r = w->tabela.wiersze();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].dokument, QStringLiteral("FV/1"));
    EXPECT_EQ(r[0].id_ub, 7);
    EXPECT_EQ(r[0].vat_ub, QStringLiteral("23.0"));
    EXPECT_EQ(r[0].netto_dok, *Money::parse("1334.56"));
    EXPECT_EQ(r[0].termin, TDate::fromYmd(2024, 3, 5));
    EXPECT_EQ(r[0].zaplata, TDate::fromYmd(2024, 3, 5));
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("TP")), 1);
    EXPECT_EQ(r[1].dokument, QStringLiteral("FV/1 - c.d."));
    EXPECT_EQ(r[1].kwota_netto, *Money::parse("1234.56"));
    EXPECT_EQ(r[1].znaczniki.at(QStringLiteral("GTU_06")), 1);
    // A parameter naming another column is reported and sets nothing.
    EXPECT_TRUE(w->bledy.contains(QStringLiteral("NETTO_DOK"))) << w->bledy.toStdString();
    EXPECT_EQ(r[0].netto_dok, *Money::parse("1334.56"));
    EXPECT_EQ(r[0].znaczniki.count(QStringLiteral("NETTO_DOK")), 0u);
    // The earlier term first: not paid at its date.
    EXPECT_EQ(r[2].dokument, QStringLiteral("PAR/1"));
    EXPECT_TRUE(r[2].zaplata.isEmpty());
    EXPECT_EQ(r[2].fisk, QStringLiteral("$"));
    EXPECT_EQ(r[2].rd, QStringLiteral("13"));

    // Every invoice not taken is told with why: of the other side, left out
    // by the kind of documents chosen, or dated outside the file's period.
    const QString zakup = u"Dokumenty zakupu (Typ Z), nie importowane ze sprzedażą: 1 dok., netto 10,00, VAT 2,30 (FV/2)"_s;
    const QString poza = u"Dokumenty z datą spoza okresu pliku (od 01.03.2024 do 31.03.2024): 1 dok., netto 10,00, "
                         "VAT 2,30 (FV/3)"_s;
    const auto paragon = [](const QString &rodzaj) { return rodzaj + u": 1 dok., netto 10,00, VAT 2,30 (PAR/1)"_s; };
    struct P
    {
        int wariant;
        QStringList dowody;
        QStringList pominiete;
    } przypadki[] = {
        {1, {"FV/1", "FV/1 - c.d.", "PAR/1"}, {zakup, poza}},
        {0, {"FV/2"},
         {u"Dokumenty sprzedaży (Typ S), nie importowane z zakupami: 3 dok., netto 1 354,56, VAT 27,60 "
          "(FV/1, PAR/1, FV/3)"_s}},
        {2, {"FV/1", "FV/1 - c.d."},
         {zakup, paragon(u"Paragony fiskalne, pominięte (wybrano „Bez paragonów fiskalnych”)"_s), poza}},
        {3, {"FV/1", "FV/1 - c.d."}, {zakup, paragon(u"Dokumenty fiskalne, pominięte (wybrano „Bez dok. fiskalnych”)"_s), poza}},
        {4, {"FV/1", "FV/1 - c.d."}, {zakup, paragon(u"Paragony, pominięte (wybrano „Bez paragonów”)"_s), poza}},
    };
    for (const P &x : przypadki) {
        SCOPED_TRACE(x.wariant);
        const auto v = czytajPlikTransferu(p, ustawXml(x.wariant));
        ASSERT_TRUE(v.ok()) << v.blad().toStdString();
        QStringList d;
        for (const auto &row : v->tabela.wiersze())
            d << row.dokument;
        EXPECT_EQ(d, x.dowody);
        EXPECT_EQ(opisPominietych(v->tabela.pominiete()), x.pominiete.join(u'\n'));
    }
}

TEST_F(PlikTransferu, AFileThatCannotBeReadIsRefused)
{
    // No IdDok: the integer cannot be read.
    xb::XmlDocument doc;
    auto exp = export_1::Getexport(doc);
    exp.Naglowek().DataOd("2024-03-01");
    exp.Naglowek().DataDo("2024-03-31");
    auto d = exp.DokumentyFV().Add();
    d.NaglowekFV().NumerDok("FV/1");
    d.NaglowekFV().DataDok("2024-03-02");
    d.NaglowekFV().Typ("S");
    const QString bezId = katalog.filePath(QStringLiteral("bez.xml"));
    doc.saveToFile(QFile::encodeName(bezId).toStdString());
    EXPECT_FALSE(czytajPlikTransferu(bezId, ustawXml(1)).ok());

    QFile f(katalog.filePath(QStringLiteral("inny.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<export xmlns=\"urn:x\"><Naglowek/></export>");
    f.close();
    const auto w = czytajPlikTransferu(f.fileName(), ustawXml(1));
    ASSERT_FALSE(w.ok());
    EXPECT_FALSE(w.blad().isEmpty());
}

TEST_F(PlikTransferu, APartOfTheRangeAsksNamingTheMissingDays)
{
    const QString p = zapisz({{1, "FV/1", "2024-03-12", "S", 1, 0, {{"10", "2.3"}}, {}, {}}}, "2024-03-10", "2024-03-20");
    QStringList pytania;
    PytaniaJpk q;
    q.pytaj = [&](const QString &t, const QString &x) {
        pytania << t + u'|' + x;
        return true;
    };
    const auto w = czytajPlikTransferu(p, ustawXml(1), q);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w->tabela.wiersze().size(), 1u);
    EXPECT_FALSE(w->odrzucony);
    q.pytaj = [](const QString &, const QString &) { return false; };
    EXPECT_TRUE(czytajPlikTransferu(p, ustawXml(1), q)->odrzucony);
    EXPECT_EQ(pytania, (QStringList{"UWAGA|Wskazany plik zawiera dane z przedziału\rod 10.03.2024 do 20.03.2024\r"
                                    "Brak 01.03.2024 do 09.03.2024 21.03.2024 do 31.03.2024\rKONTYNUOWAĆ IMPORT?"}));
}

// A file of the sales system with every element of the format: the nested
// ones (the header's subject, a payment's payer, an invoice's warehouse
// documents, the warehouse and financial branches) are read by their own
// readers, and the invoices come in whole. Its two invoices share IdDok 7.
TEST(PlikTransferuPelny, EveryElementOfTheFormatIsReadWhereItBelongs)
{
    const QString p = QStringLiteral(VIMO_CZYTNIKI_DANE "/transfer_pelny.xml");
    const auto w = czytajPlikTransferu(p, ustawXml(1));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    EXPECT_TRUE(w->bledy.isEmpty()) << w->bledy.toStdString();
    struct Wiersz
    {
        const char *dokument;
        int lp;
        const char *netto, *vat, *netto_dok, *brutto_dok, *first;
    } oczekiwane[] = {
        {"FV/7/A", 1, "100", "23", "100", "123", "T"},
        {"FV/7/B", 2, "200", "46", "250", "300", "T"},
        {"FV/7/B - c.d.", 0, "50", "4", "0", "0", "N"},
    };
    const auto &r = w->tabela.wiersze();
    ASSERT_EQ(r.size(), std::size(oczekiwane));
    for (size_t i = 0; i < r.size(); ++i) {
        const Wiersz &o = oczekiwane[i];
        EXPECT_EQ(r[i].dokument, QString::fromUtf8(o.dokument)) << i;
        EXPECT_EQ(r[i].lp, o.lp) << i;
        EXPECT_EQ(r[i].id_ub, 7) << i;
        EXPECT_EQ(r[i].kwota_netto, *Money::parse(o.netto)) << i;
        EXPECT_EQ(r[i].kwota_vat, *Money::parse(o.vat)) << i;
        EXPECT_EQ(r[i].netto_dok, *Money::parse(o.netto_dok)) << i;
        EXPECT_EQ(r[i].brutto_dok, *Money::parse(o.brutto_dok)) << i;
        EXPECT_EQ(r[i].first, QString::fromUtf8(o.first)) << i;
    }
    EXPECT_EQ(r[0].kontrahent, QStringLiteral("Żabka sp. z o.o."));
    EXPECT_TRUE(r[0].adres.contains(QStringLiteral("Łódź"))) << r[0].adres.toStdString();
    EXPECT_EQ(r[0].nip, QStringLiteral("5260001246"));
    EXPECT_EQ(r[0].data2, TDate::fromYmd(2024, 3, 4));
    EXPECT_EQ(r[0].termin, TDate::fromYmd(2024, 3, 19));
    EXPECT_TRUE(r[0].zaplata.isEmpty());
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(r[1].data2, TDate::fromYmd(2024, 3, 6));
    // Each invoice its own document, though they share the source's id.
    EXPECT_EQ(w->tabela.dokumentWiersza(2), (std::pair<size_t, size_t>{1, 3}));

    // The elements the import has no use for, through the format's own readers.
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    xb::DocOptions o;
    o.nodeAutoCreate = false;
    auto doc = xb::XmlDocument::loadText(f.readAll().toStdString(), o);
    auto exp = export_1::Getexport(*doc);
    auto fv = exp.DokumentyFV().Items(0);
    auto wz = exp.DokumentyWZPZ().Items(0);
    auto fk = exp.DokumentyFK().Items(0);
    const std::pair<std::string, std::string> odczyty[] = {
        {exp.Naglowek().DanePodmiotu().Nazwa(), "Hurtownia Żbik"},
        {exp.Naglowek().DanePodmiotu().NIP(), "5260250274"},
        {std::to_string(exp.Naglowek().DanePodmiotu().IdPlacowki()), "2"},
        {exp.Naglowek().NazwaSystemu(), "Sprzedaż"},
        {fv.Platnosci().Items(0).Platnik().Nazwa(), "Żabka sp. z o.o."},
        {fv.Platnosci().Items(0).Kwota(), "123.00"},
        {fv.DokumentyMag().Items(0).WartoscZakupu(), "80.00"},
        {std::to_string(fv.DokumentyMag().Items(0).IdMag()), "501"},
        {wz.NaglowekWZPZ().NumerDokWz(), "WZ/3/2024"},
        {std::to_string(wz.NaglowekWZPZ().IdFV()), "7"},
        {wz.VATYWZPZ().Items(0).Brutto(), "123.00"},
        {std::to_string(fk.NaglowekFK().Typ()), "2"},
        {fk.PozycjeFK().Items(0).Winien(), "123.00"},
        {fk.PozycjeFK().Items(0).ZaCo().Numer(), "FV/7/A"},
    };
    for (const auto &[odczytane, wartosc] : odczyty)
        EXPECT_EQ(odczytane, wartosc);
}

// The refusals the bookkeeper is told in words of the program.
TEST_F(PlikTransferu, EmptyFilesAndBadHeadersOfAnInvoiceAreNamed)
{
    struct P
    {
        QByteArray tekst;
        const char *powod;
    } przypadki[] = {
        {"", "Wskazany plik jest pusty"},
        {"  \r\n\t ", "Wskazany plik jest pusty"},
        {"\xEF\xBB\xBF", "Wskazany plik jest pusty"},
        {"\xEF\xBB\xBF\n  ", "Wskazany plik jest pusty"},
    };
    for (const P &x : przypadki) {
        QFile f(katalog.filePath(QStringLiteral("p.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(x.tekst);
        f.close();
        const auto w = czytajPlikTransferu(f.fileName(), ustawXml(1));
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.blad(), QString::fromUtf8(x.powod));
    }

    const QString dobry = zapisz({{7, "FV/9", "2024-03-05", "S", 1, 0, {{"10", "2.3"}}, {}, {}}});
    QFile f(dobry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wzor = f.readAll();
    f.close();
    struct Z
    {
        QByteArray z, na;
        const char *powod;
    } zmiany[] = {
        {"<IdDok>7</IdDok>", "", "Dokument FV/9: brak wartości elementu IdDok (wiersz 2)"},
        {"<IdDok>7</IdDok>", "<IdDok></IdDok>", "Dokument FV/9: brak wartości elementu IdDok (wiersz 2)"},
        {"<IdDok>7</IdDok>", "<IdDok>7a</IdDok>", "Dokument FV/9: '7a' nie jest poprawną wartością całkowitą (IdDok, wiersz 2)"},
        {"<Rodzaj>1</Rodzaj>", "<Rodzaj>x</Rodzaj>", "Dokument FV/9: 'x' nie jest poprawną wartością całkowitą (Rodzaj, wiersz 2)"},
        {"<Isfisk>0</Isfisk>", "", "Dokument FV/9: brak wartości elementu Isfisk (wiersz 2)"},
    };
    for (const Z &x : zmiany) {
        QByteArray t = wzor;
        ASSERT_TRUE(t.contains(x.z)) << x.z.constData();
        t.replace(x.z, x.na);
        QFile g(katalog.filePath(QStringLiteral("z.xml")));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(t);
        g.close();
        const auto w = czytajPlikTransferu(g.fileName(), ustawXml(1));
        ASSERT_FALSE(w.ok()) << x.na.constData();
        EXPECT_EQ(w.blad().toStdString(), x.powod);
    }
}

namespace {

// A transfer file of March 2024 whose invoices are `faktury`, each the
// inside of its DokumentFV, with `przed` before the root.
std::string plikTransferu(const std::vector<std::string> &faktury, const std::string &przed = "")
{
    std::string t = przed + "<export><Naglowek><DataOd>2024-03-01</DataOd><DataDo>2024-03-31</DataDo></Naglowek>"
                            "<DokumentyFV>";
    for (const std::string &f : faktury)
        t += "<DokumentFV>" + f + "</DokumentFV>";
    return t + "</DokumentyFV></export>";
}

std::string faktura(int id, const std::string &kontrahent = "<Nazwa>Nabywca</Nazwa>",
                    const std::string &vat = "<VatFV><Netto>10</Netto><Vat>2.30</Vat><StVat>23</StVat></VatFV>")
{
    return "<NaglowekFV><IdDok>" + std::to_string(id) + "</IdDok><NumerDok>FV/" + std::to_string(id) +
           "</NumerDok><DataDok>2024-03-05</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV>"
           "<Kontrahent>" + kontrahent + "<Nip>5260250274</Nip></Kontrahent><VATYFV>" + vat + "</VATYFV>";
}

// `t` with `co` put before the first `przed`.
std::string wstaw(std::string t, const std::string &przed, const std::string &co)
{
    return t.insert(t.find(przed), co);
}

// `t` with its first `co` made `na`.
std::string podmien(std::string t, const std::string &co, const std::string &na)
{
    return t.replace(t.find(co), co.size(), na);
}

// The rows as "document|contractor|net/VAT".
std::vector<std::string> wiersze(const Wynik<OdczytTransferu> &w)
{
    std::vector<std::string> l;
    if (w)
        for (const WierszImportu &r : w->tabela.wiersze())
            l.push_back((r.dokument + u'|' + r.kontrahent + u'|').toStdString() + r.kwota_netto.toString() + '/' +
                        r.kwota_vat.toString());
    return l;
}

} // namespace

void PlikTransferu::sprawdz(const std::vector<PrzypadekPliku> &przypadki)
{
    for (const PrzypadekPliku &p : przypadki) {
        SCOPED_TRACE(p.co);
        const auto w = czytajPlikTransferu(zapiszTekst(p.tekst), ustawXml(1));
        EXPECT_EQ(w.blad().toStdString(), p.blad);
        EXPECT_EQ(wiersze(w), p.wiersze);
    }
}

// A value longer than the format's fields need is refused as the file is
// read, as a JPK file's is; blanks between elements are no value.
TEST_F(PlikTransferu, AValueLongerThanTheFormatNeedsIsRefusedAsTheFileIsRead)
{
    // The refusal names the element the value stands in.
    const auto dlugi = [](const char *element) {
        return "Plik zawiera wartość dłuższą niż dopuszcza format pliku XML z dokumentami (ponad " +
               std::to_string(kMaksDlugoscWartosciTransferu) + " bajtów, wiersz 1, element " + element + ")";
    };
    const std::string n50(50, 'N');
    sprawdz({
        {"a name just under the cap",
         plikTransferu({faktura(1, "<Nazwa>" + std::string(kMaksDlugoscWartosciTransferu - 100, 'N') + "</Nazwa>")}),
         {"FV/1|" + n50 + "|10.00/2.30"}, {}},
        {"a name one byte over",
         plikTransferu({faktura(1, "<Nazwa>" + std::string(kMaksDlugoscWartosciTransferu + 1, 'N') + "</Nazwa>")}), {},
         dlugi("Nazwa")},
        {"a net of three times the cap in digits",
         plikTransferu({faktura(1, "<Nazwa>A</Nazwa>",
                                "<VatFV><Netto>" + std::string(3 * kMaksDlugoscWartosciTransferu, '1') +
                                    "</Netto><Vat>0</Vat></VatFV>")}),
         {}, dlugi("Netto")},
        {"an element the import does not read",
         plikTransferu({faktura(1) + "<Params><Param><Name>Opis</Name><Value>" +
                        std::string(kMaksDlugoscWartosciTransferu + 1, 'x') + "</Value></Param></Params>"}),
         {}, dlugi("Value")},
        {"72 KB of blanks between two invoices",
         plikTransferu({faktura(1) + std::string(72 * 1024, ' '), faktura(2)}),
         {"FV/1|Nabywca|10.00/2.30", "FV/2|Nabywca|10.00/2.30"}, {}},
    });

    // 200 MB in one contractor's name: refused at once, the rest unread.
    const std::string caly = plikTransferu({faktura(1, "<Nazwa>@</Nazwa>")});
    const size_t gdzie = caly.find('@');
    QFile f(katalog.filePath(QStringLiteral("duzy.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(caly.data(), qint64(gdzie));
    const std::string mega(1 << 20, 'N');
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(f.write(mega.data(), qint64(mega.size())), qint64(mega.size()));
    f.write(caly.data() + gdzie + 1, qint64(caly.size() - gdzie - 1));
    f.close();
    ASSERT_TRUE(testy::zerujSzczyt());
    const long przed = testy::pamiecKb("VmRSS:");
    const long long czytanePrzed = testy::przeczytaneBajty();
    ASSERT_GE(czytanePrzed, 0);
    const auto w = czytajPlikTransferu(f.fileName(), ustawXml(1));
    const long long przeczytane = testy::przeczytaneBajty() - czytanePrzed;
    const long szczyt = testy::pamiecKb("VmHWM:");
    EXPECT_EQ(w.blad().toStdString(), dlugi("Nazwa"));
    EXPECT_LT(przeczytane, 64 << 20) << "bytes read of the 200 MB file";
    EXPECT_LT(szczyt - przed, 64 * 1024) << przed << " kB before, " << szczyt << " kB at the peak";
}

// The file is read as its tree was read, without the tree: each element
// found by its name (a single element or a list of a name met again
// refused, as the tree would drop what it holds), a list's items within
// the list's namespace (one of another refused, as the tree would pass it
// over), the nested elements left to their own readers,
// whatever stands between the elements (comments, instructions, blanks,
// line ends, a byte-order mark) passed over. The text of a value is its
// text and CDATA, whatever comments stand within it.
TEST_F(PlikTransferu, TheFileIsReadAsItsTreeWasReadOneInvoiceAtATime)
{
    const std::string v = "<VatFV><Netto>1</Netto><Vat>0</Vat><StVat>23</StVat></VatFV>";
    // A list met again would have its items dropped: the file is refused.
    const std::string drugaLista = "<Platnosci><Platnosc><Termin>2024-03-05</Termin><RozliczaZ>N</RozliczaZ>"
                                   "<RozliczaS>N</RozliczaS></Platnosc></Platnosci>";
    sprawdz({
        {"a nested element of a value's name", plikTransferu({faktura(1, "<Adres><Nazwa>X</Nazwa></Adres><Nazwa>Pierwszy</Nazwa>")}),
         {"FV/1|Pierwszy|10.00/2.30"}, {}},
        {"a second header of an invoice",
         plikTransferu({faktura(1) + "\n<NaglowekFV><IdDok>2</IdDok><NumerDok>INNY</NumerDok></NaglowekFV>"}), {},
         "Dokument FV/1: powtórzony element NaglowekFV (wiersz 2)"},
        {"a second contractor of an invoice",
         plikTransferu({faktura(1) + "\n<Kontrahent><Nazwa>Inny</Nazwa><Nip>1</Nip></Kontrahent>"}), {},
         "Dokument FV/1: powtórzony element Kontrahent (wiersz 2)"},
        {"a second header of the file",
         wstaw(plikTransferu({faktura(1)}), "<DokumentyFV>",
               "\n<Naglowek><DataOd>2024-04-01</DataOd><DataDo>2024-04-30</DataDo></Naglowek>"),
         {}, "Plik zawiera powtórzony element Naglowek (wiersz 2)"},
        {"a second list of invoices",
         wstaw(plikTransferu({faktura(1)}), "</export>",
               "\n<DokumentyFV><DokumentFV>" + faktura(2) + "</DokumentFV></DokumentyFV>"),
         {}, "Plik zawiera powtórzony element DokumentyFV (wiersz 2)"},
        {"a second VATYFV of an invoice",
         plikTransferu({faktura(1) + "\n<VATYFV><VatFV><Netto>999</Netto><Vat>0</Vat></VatFV></VATYFV>"}), {},
         "Dokument FV/1: powtórzony element VATYFV (wiersz 2)"},
        {"a second Platnosci of an invoice", plikTransferu({faktura(1) + drugaLista + "\n" + drugaLista}), {},
         "Dokument FV/1: powtórzony element Platnosci (wiersz 2)"},
        {"a second Params of an invoice",
         plikTransferu({faktura(1) + "<Params/>\n<Params><Param><Name>GTU_06</Name><Value>1</Value></Param></Params>"}),
         {}, "Dokument FV/1: powtórzony element Params (wiersz 2)"},
        // An item of another namespace than its list's would be passed over.
        {"a VAT line of another namespace",
         plikTransferu({faktura(1, "<Nazwa>A</Nazwa>",
                                v + "\n<VatFV xmlns=\"urn:x\"><Netto>5</Netto><Vat>0</Vat><StVat>23</StVat></VatFV>" + v)}),
         {}, "Dokument FV/1: element VatFV w innej przestrzeni nazw niż lista VATYFV (wiersz 2)"},
        {"an invoice of another namespace",
         wstaw(plikTransferu({faktura(1)}), "</DokumentyFV>",
               "\n<y:DokumentFV xmlns:y=\"urn:y\"><NaglowekFV><IdDok>2</IdDok></NaglowekFV></y:DokumentFV>"),
         {}, "Plik zawiera element DokumentFV w innej przestrzeni nazw niż lista DokumentyFV (wiersz 2)"},
        {"a list and its items in a namespace of their own",
         podmien(plikTransferu({faktura(1, "<Nazwa>A</Nazwa>", v)}), "<VATYFV>", "<VATYFV xmlns=\"urn:x\">"),
         {"FV/1|A|1.00/0.00"}, {}},
        {"a nested element within a value's element",
         plikTransferu({faktura(1, "<Nazwa>A<Wewnatrz>B</Wewnatrz>C</Nazwa>")}), {},
         "Dokument FV/1: wartość elementu Nazwa zawiera znacznik <Wewnatrz> (wiersz 1)"},
        {"comments, instructions, CDATA, a byte-order mark and line ends",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- plik -->\r\n" +
             plikTransferu({faktura(1, "<?pi x?><Nazwa>Na<!-- c -->byw<![CDATA[ca & <s>]]></Nazwa>\r\n",
                                    "<VatFV>\r\n <Netto>1<?pi?>0</Netto>\r\n <Vat><![CDATA[2.30]]></Vat><StVat>23</StVat></VatFV>")}),
         {"FV/1|Nabywca & <s>|10.00/2.30"}, {}},
        {"an invoice without its header", plikTransferu({faktura(1), "<VATYFV>" + v + "</VATYFV>"}), {},
         "Plik nie jest zgodny ze schematem pliku transferu (export) (wiersz 1, element DokumentFV).\n"
         "Node \"NaglowekFV\" not found"},
        {"a document type declaration", "<!DOCTYPE export []>" + plikTransferu({faktura(1)}), {},
         "Plik zawiera niedozwoloną konstrukcję XML – deklarację typu dokumentu (wiersz 1).\n"
         "A document type declaration (DTD) is not accepted"},
    });

    // An invoice that cannot be read is told once the file is known to be
    // whole: a file cut off later gives the parser's reason.
    const std::string zly = plikTransferu({faktura(1, "<Nazwa>A</Nazwa>", "<VatFV><Netto>1e5</Netto></VatFV>"), faktura(2)});
    const auto w = czytajPlikTransferu(zapiszTekst(zly.substr(0, zly.size() - 20)), ustawXml(1));
    ASSERT_FALSE(w.ok());
    EXPECT_TRUE(w.blad().contains(QStringLiteral("(line 1)"))) << w.blad().toStdString();
}

// A file of many small invoices is held as its text and its rows, never as
// a tree: at most four times the file at the peak.
TEST_F(PlikTransferu, AFileOfManyInvoicesTakesAtMostFourTimesItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps what is freed for a while: the peak is not the program's";
#endif
    constexpr int kFaktur = 30000;
    QFile f(katalog.filePath(QStringLiteral("wiele.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<export><Naglowek><DataOd>2024-03-01</DataOd><DataDo>2024-03-31</DataDo></Naglowek><DokumentyFV>\r\n");
    for (int i = 1; i <= kFaktur; ++i) {
        const std::string n = std::to_string(i);
        const std::string d = "<DokumentFV><NaglowekFV><IdDok>" + n + "</IdDok><NumerDok>FV/" + n +
                              "/2024</NumerDok><DataDok>2024-03-05</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0"
                              "</Isfisk></NaglowekFV><Kontrahent><Id>-1</Id><Nip>5260250274</Nip><Nazwa>Nabywca numer " +
                              n + "</Nazwa><Miasto>00-001 Warszawa</Miasto></Kontrahent><Platnosci><Platnosc><Kwota>123"
                              "</Kwota><Termin>2024-03-05</Termin><RozliczaZ>N</RozliczaZ><RozliczaS>T</RozliczaS>"
                              "</Platnosc></Platnosci><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat><StVat>23</StVat>"
                              "</VatFV></VATYFV></DokumentFV>\r\n";
        f.write(d.data(), qint64(d.size()));
    }
    f.write("</DokumentyFV></export>\r\n");
    const qint64 rozmiar = f.size();
    f.close();
    ASSERT_TRUE(testy::zerujSzczyt());
    const long przed = testy::pamiecKb("VmRSS:");
    const auto w = czytajPlikTransferu(f.fileName(), ustawXml(1));
    const long szczyt = testy::pamiecKb("VmHWM:");
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    EXPECT_EQ(w->tabela.wiersze().size(), size_t(kFaktur));
    EXPECT_LE(double(szczyt - przed) * 1024, 4.0 * double(rozmiar))
        << rozmiar << " B of file, " << przed << " kB before, " << szczyt << " kB at the peak";
}

// A value the import reads that holds an element is no value: the file is
// refused, the document and the element named with the line of the element
// within, and nothing of it is read (not a net of 0.00, an empty number or
// contractor). Every value the reader takes is so, on either side, and 100 000
// levels within one are looked at no deeper than the first.
namespace {

// One invoice with every value the import reads, each element of the
// invoice on a line of its own: the header at line 2, the contractor at 3,
// the parameters at 4, the payment at 5, the VAT line at 6.
const std::string kWzor =
    "<export><Naglowek><DataOd>2024-03-01</DataOd><DataDo>2024-03-31</DataDo></Naglowek><DokumentyFV><DokumentFV>\n"
    "<NaglowekFV><IdDok>7</IdDok><NumerDok>FV/7</NumerDok><DataDok>2024-03-05</DataDok><DataDwa>2024-03-06"
    "</DataDwa><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV>\n"
    "<Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip><Kod>00-001</Kod><Miasto>Warszawa</Miasto><Ulica>"
    "Prosta</Ulica><NrDomu>1</NrDomu><NrLokalu>2</NrLokalu></Kontrahent>\n"
    "<Params><Param><Name>JPK_G_GTU_06</Name><Value>1</Value></Param></Params>\n"
    "<Platnosci><Platnosc><Termin>2024-03-05</Termin><RozliczaS>T</RozliczaS><RozliczaZ>T</RozliczaZ></Platnosc>"
    "</Platnosci>\n"
    "<VATYFV><VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV></VATYFV>\n"
    "</DokumentFV></DokumentyFV></export>";

// kWzor with each of `zmiany` (a text, what takes its place) made once.
std::string zmieniony(const std::vector<std::pair<std::string, std::string>> &zmiany)
{
    std::string t = kWzor;
    for (const auto &[z, na] : zmiany) {
        const size_t i = t.find(z);
        EXPECT_NE(i, std::string::npos) << z;
        if (i != std::string::npos)
            t.replace(i, z.size(), na);
    }
    return t;
}

} // namespace

TEST_F(PlikTransferu, AValueThatHoldsAnElementIsRefusedNamingTheDocumentAndTheElement)
{
    const std::string &wzor = kWzor;
    {
        const auto w = czytajPlikTransferu(zapiszTekst(wzor), ustawXml(1));
        ASSERT_TRUE(w.ok()) << w.blad().toStdString();
        ASSERT_EQ(wiersze(w), (std::vector<std::string>{"FV/7|Nabywca|100.00/23.00"}));
        ASSERT_EQ(w->tabela.wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    }
    std::string glebokie = "<Nazwa>";
    for (int i = 0; i < 100000; ++i)
        glebokie += "<a>";
    for (int i = 0; i < 100000; ++i)
        glebokie += "</a>";
    glebokie += "</Nazwa>";
    const struct
    {
        std::vector<std::pair<std::string, std::string>> zmiany;
        int wariant;
        std::string blad;
    } przypadki[] = {
        {{{"<Netto>100.00</Netto>", "<Netto><a>100.00</a></Netto>"}}, 1,
         "Dokument FV/7: wartość elementu Netto zawiera znacznik <a> (wiersz 6)"},
        {{{"<Netto>100.00</Netto>", "<Netto>100<a>9</a>.00</Netto>"}}, 1,
         "Dokument FV/7: wartość elementu Netto zawiera znacznik <a> (wiersz 6)"},
        {{{"<Netto>100.00</Netto>", "<Netto><a/></Netto>"}}, 1,
         "Dokument FV/7: wartość elementu Netto zawiera znacznik <a> (wiersz 6)"},
        {{{"<Netto>100.00</Netto>", "<Netto>\n<!-- c --><a/></Netto>"}}, 1,
         "Dokument FV/7: wartość elementu Netto zawiera znacznik <a> (wiersz 7)"},
        {{{"<Vat>23.00</Vat>", "<Vat><b>23.00</b></Vat>"}}, 1, "Dokument FV/7: wartość elementu Vat zawiera znacznik <b> (wiersz 6)"},
        {{{"<StVat>23</StVat>", "<StVat>23<b/></StVat>"}}, 1,
         "Dokument FV/7: wartość elementu StVat zawiera znacznik <b> (wiersz 6)"},
        {{{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/7<b/>/A</NumerDok>"}}, 1,
         "Dokument FV/7/A: wartość elementu NumerDok zawiera znacznik <b> (wiersz 2)"},
        {{{"<NumerDok>FV/7</NumerDok>", "<NumerDok><b>FV/7</b></NumerDok>"}}, 1,
         "Dokument bez numeru: wartość elementu NumerDok zawiera znacznik <b> (wiersz 2)"},
        {{{"<IdDok>7</IdDok>", "<IdDok><i>7</i></IdDok>"}}, 1, "Dokument FV/7: wartość elementu IdDok zawiera znacznik <i> (wiersz 2)"},
        {{{"<DataDok>2024-03-05</DataDok>", "<DataDok>2024-03-05<d/></DataDok>"}}, 1,
         "Dokument FV/7: wartość elementu DataDok zawiera znacznik <d> (wiersz 2)"},
        {{{"<DataDwa>2024-03-06</DataDwa>", "<DataDwa><d/></DataDwa>"}}, 1,
         "Dokument FV/7: wartość elementu DataDwa zawiera znacznik <d> (wiersz 2)"},
        {{{"<Typ>S</Typ>", "<Typ><t>S</t></Typ>"}}, 1, "Dokument FV/7: wartość elementu Typ zawiera znacznik <t> (wiersz 2)"},
        {{{"<Rodzaj>1</Rodzaj>", "<Rodzaj>1<r/></Rodzaj>"}}, 1,
         "Dokument FV/7: wartość elementu Rodzaj zawiera znacznik <r> (wiersz 2)"},
        {{{"<Isfisk>0</Isfisk>", "<Isfisk><f>0</f></Isfisk>"}}, 1,
         "Dokument FV/7: wartość elementu Isfisk zawiera znacznik <f> (wiersz 2)"},
        {{{"<Nazwa>Nabywca</Nazwa>", "<Nazwa>Naby<b>w</b>ca</Nazwa>"}}, 1,
         "Dokument FV/7: wartość elementu Nazwa zawiera znacznik <b> (wiersz 3)"},
        {{{"<Nazwa>Nabywca</Nazwa>", glebokie}}, 1, "Dokument FV/7: wartość elementu Nazwa zawiera znacznik <a> (wiersz 3)"},
        {{{"<Nip>5260250274</Nip>", "<Nip><n>5260250274</n></Nip>"}}, 1,
         "Dokument FV/7: wartość elementu Nip zawiera znacznik <n> (wiersz 3)"},
        {{{"<Kod>00-001</Kod>", "<Kod>00-001<k/></Kod>"}}, 1, "Dokument FV/7: wartość elementu Kod zawiera znacznik <k> (wiersz 3)"},
        {{{"<Miasto>Warszawa</Miasto>", "<Miasto><m/>Warszawa</Miasto>"}}, 1,
         "Dokument FV/7: wartość elementu Miasto zawiera znacznik <m> (wiersz 3)"},
        {{{"Prosta</Ulica>", "Prosta<u/></Ulica>"}}, 1, "Dokument FV/7: wartość elementu Ulica zawiera znacznik <u> (wiersz 3)"},
        {{{"<NrDomu>1</NrDomu>", "<NrDomu><n/>1</NrDomu>"}}, 1,
         "Dokument FV/7: wartość elementu NrDomu zawiera znacznik <n> (wiersz 3)"},
        {{{"<NrLokalu>2</NrLokalu>", "<NrLokalu>2<n/></NrLokalu>"}}, 1,
         "Dokument FV/7: wartość elementu NrLokalu zawiera znacznik <n> (wiersz 3)"},
        {{{"<Name>JPK_G_GTU_06</Name>", "<Name>JPK_G_<g/>GTU_06</Name>"}}, 1,
         "Dokument FV/7: wartość elementu Name zawiera znacznik <g> (wiersz 4)"},
        {{{"<Value>1</Value>", "<Value><v>1</v></Value>"}}, 1,
         "Dokument FV/7: wartość elementu Value zawiera znacznik <v> (wiersz 4)"},
        {{{"<Termin>2024-03-05</Termin>", "<Termin><t/>2024-03-05</Termin>"}}, 1,
         "Dokument FV/7: wartość elementu Termin zawiera znacznik <t> (wiersz 5)"},
        {{{"<RozliczaS>T</RozliczaS>", "<RozliczaS>T<r/></RozliczaS>"}}, 1,
         "Dokument FV/7: wartość elementu RozliczaS zawiera znacznik <r> (wiersz 5)"},
        // The purchases side reads its own settlement flag.
        {{{"<Typ>S</Typ>", "<Typ>Z</Typ>"}, {"<RozliczaZ>T</RozliczaZ>", "<RozliczaZ>T<r/></RozliczaZ>"}}, 0,
         "Dokument FV/7: wartość elementu RozliczaZ zawiera znacznik <r> (wiersz 5)"},
        {{{"<DataOd>2024-03-01</DataOd>", "<DataOd>2024-03-01<d/></DataOd>"}}, 1,
         "Nagłówek pliku: wartość elementu DataOd zawiera znacznik <d> (wiersz 1)"},
        {{{"<DataDo>2024-03-31</DataDo>", "<DataDo><d>2024-03-31</d></DataDo>"}}, 1,
         "Nagłówek pliku: wartość elementu DataDo zawiera znacznik <d> (wiersz 1)"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.blad);
        std::string t = wzor;
        for (const auto &[z, na] : p.zmiany) {
            ASSERT_NE(t.find(z), std::string::npos) << z;
            t.replace(t.find(z), z.size(), na);
        }
        const auto w = czytajPlikTransferu(zapiszTekst(t), ustawXml(p.wariant));
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.blad().toStdString(), p.blad);
    }
}

// Every value of the file is taken as written about its blanks, and one the
// writer always writes is never read as 0, an empty number or another side's
// invoice: an invoice is booked with what it says, or the file is refused
// naming the document, the element and its line.
TEST_F(PlikTransferu, AValueMissingEmptyOrInBlanksIsBookedAsWrittenOrRefusedNamingTheDocument)
{
    // The rows as "document|net/VAT|GTU_06|paid on".
    const auto opis = [](const Wynik<OdczytTransferu> &w) {
        std::vector<std::string> l;
        if (w)
            for (const WierszImportu &r : w->tabela.wiersze()) {
                const auto g = r.znaczniki.find(QStringLiteral("GTU_06"));
                l.push_back(r.dokument.toStdString() + '|' + r.kwota_netto.toString() + '/' + r.kwota_vat.toString() +
                            "|GTU_06=" + (g == r.znaczniki.end() ? std::string("-") : std::to_string(g->second)) +
                            '|' + (r.zaplata.isEmpty() ? std::string("-") : r.zaplata.toQDate().toString(Qt::ISODate).toStdString()));
            }
        return l;
    };
    const std::vector<std::string> wzorowy{"FV/7|100.00/23.00|GTU_06=1|2024-03-05"};
    const struct
    {
        const char *co;
        std::vector<std::pair<std::string, std::string>> zmiany;
        int wariant;
        std::vector<std::string> wiersze;
        std::string blad;
        std::string bledy = {};  // told before the review, the invoice booked without them
        std::string pominiete = {};  // told as not taken
    } przypadki[] = {
        {"as written", {}, 1, wzorowy, ""},
        // Amounts.
        {"no net", {{"<Netto>100.00</Netto>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu Netto (wiersz 6)"},
        {"no VAT", {{"<Vat>23.00</Vat>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu Vat (wiersz 6)"},
        {"an empty net", {{"<Netto>100.00</Netto>", "<Netto/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Netto (wiersz 6)"},
        {"a VAT of blanks", {{"<Vat>23.00</Vat>", "<Vat>  </Vat>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Vat (wiersz 6)"},
        {"a net that is no amount", {{"<Netto>100.00</Netto>", "<Netto>1e5</Netto>"}}, 1, {},
         "Dokument FV/7: nie można odczytać kwoty '1e5' (Netto, wiersz 6)"},
        {"nets whose sum no amount holds",
         {{"</VatFV>", "</VatFV>\n<VatFV><Netto>922337203685477.58</Netto><Vat>0</Vat><StVat>23</StVat></VatFV>"}}, 1,
         {}, "", {}, "Dokumenty z sumą kwot (Netto) przekraczającą zakres kwot programu: 1 dok. (FV/7)"},
        // The rate of a line that makes a row: never "rez." nor another line's.
        {"no rate", {{"<StVat>23</StVat>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"an empty rate", {{"<StVat>23</StVat>", "<StVat/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"a rate of blanks", {{"<StVat>23</StVat>", "<StVat> </StVat>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"no rate, with a VAT of 0.00", {{"<Vat>23.00</Vat><StVat>23</StVat>", "<Vat>0.00</Vat>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"an empty rate, with a VAT of 0.00", {{"<Vat>23.00</Vat><StVat>23</StVat>", "<Vat>0.00</Vat><StVat/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"no rate, on the purchases side", {{"<Typ>S</Typ>", "<Typ>Z</Typ>"}, {"<StVat>23</StVat>", ""}}, 0, {},
         "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        {"no rate, on a second line", {{"</VatFV>", "</VatFV><VatFV><Netto>10.00</Netto><Vat>0.00</Vat></VatFV>"}}, 1,
         {}, "Dokument FV/7: brak wartości elementu StVat (wiersz 6)"},
        // The writer's line of an invoice of no rate: no amount, no rate, no row.
        {"an empty rate on a line of no amount",
         {{"<Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat>", "<Netto>0</Netto><Vat>0</Vat><StVat></StVat>"}}, 1,
         {}, "", {}, "Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (FV/7)"},
        {"a net in blanks", {{"<Netto>100.00</Netto>", "<Netto> 100.00 </Netto>"}}, 1, wzorowy, ""},
        // The VAT lines: the writer writes one for each rate, and one for an invoice of none.
        {"no VAT lines", {{"<VATYFV><VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV></VATYFV>", ""}},
         1, {}, "Dokument FV/7: brak elementu VatFV (wiersz 1)"},
        {"an empty list of VAT lines",
         {{"<VATYFV><VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV></VATYFV>", "<VATYFV/>"}}, 1,
         {}, "Dokument FV/7: brak elementu VatFV (wiersz 6)"},
        {"a list of VAT lines of another name",
         {{"<VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV>",
           "<VatWZPZ><Netto>100.00</Netto><Vat>23.00</Vat></VatWZPZ>"}},
         1, {}, "Dokument FV/7: brak elementu VatFV (wiersz 6)"},
        {"no VAT lines, on the other side",
         {{"<Typ>S</Typ>", "<Typ>Z</Typ>"},
          {"<VATYFV><VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV></VATYFV>", ""}},
         1, {}, "", "", "Dokumenty zakupu (Typ Z), nie importowane ze sprzedażą: 1 dok. (FV/7)"},
        {"only a VAT line of zeros", {{"<Netto>100.00</Netto><Vat>23.00</Vat>", "<Netto>0.00</Netto><Vat>0</Vat>"}}, 1,
         {}, "", {}, "Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (FV/7)"},
        // The document's number, named as written whatever it holds.
        {"a number holding %2, without VAT lines",
         {{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/%2</NumerDok>"},
          {"<VATYFV><VatFV><Netto>100.00</Netto><Vat>23.00</Vat><StVat>23</StVat></VatFV></VATYFV>", ""}},
         1, {}, "Dokument FV/%2: brak elementu VatFV (wiersz 1)"},
        {"a number holding %2, without its contractor",
         {{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/%2</NumerDok>"},
          {"<Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip><Kod>00-001</Kod><Miasto>Warszawa</Miasto><Ulica>"
           "Prosta</Ulica><NrDomu>1</NrDomu><NrLokalu>2</NrLokalu></Kontrahent>",
           ""}},
         1, {}, "Dokument FV/%2: brak elementu Kontrahent (wiersz 1)"},
        {"a number holding %3, a marker twice",
         {{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/%3</NumerDok>"},
          {"</Param>", "</Param>\n<Param><Name>JPK_G_GTU_06</Name><Value>0</Value></Param>"}},
         1, {}, "Dokument FV/%3: powtórzony znacznik GTU_06 (wiersz 5)"},
        {"a number holding %3, a list twice",
         {{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/%3</NumerDok>"}, {"</Params>", "</Params><Params/>"}}, 1, {},
         "Dokument FV/%3: powtórzony element Params (wiersz 4)"},
        {"a number holding %4, a VAT line in another namespace",
         {{"<NumerDok>FV/7</NumerDok>", "<NumerDok>FV/%4</NumerDok>"},
          {"</VatFV>", "</VatFV><VatFV xmlns=\"urn:x\"><Netto>5</Netto><Vat>0</Vat><StVat>23</StVat></VatFV>"}},
         1, {}, "Dokument FV/%4: element VatFV w innej przestrzeni nazw niż lista VATYFV (wiersz 6)"},
        {"an empty number", {{"<NumerDok>FV/7</NumerDok>", "<NumerDok/>"}}, 1, {},
         "Dokument bez numeru: brak wartości elementu NumerDok (wiersz 2)"},
        {"a number of blanks", {{"<NumerDok>FV/7</NumerDok>", "<NumerDok> \t </NumerDok>"}}, 1, {},
         "Dokument bez numeru: brak wartości elementu NumerDok (wiersz 2)"},
        {"no number", {{"<NumerDok>FV/7</NumerDok>", ""}}, 1, {},
         "Dokument bez numeru: brak wartości elementu NumerDok (wiersz 2)"},
        {"a number in blanks", {{"<NumerDok>FV/7</NumerDok>", "<NumerDok> FV/7 </NumerDok>"}}, 1, wzorowy, ""},
        // The side of the invoice.
        {"a sale in blanks", {{"<Typ>S</Typ>", "<Typ> S </Typ>"}}, 1, wzorowy, ""},
        {"a sale between line ends", {{"<Typ>S</Typ>", "<Typ>\tS\r</Typ>"}}, 1, wzorowy, ""},
        // The purchases' table has no GTU marker.
        {"a purchase in blanks, on the purchases side", {{"<Typ>S</Typ>", "<Typ> Z </Typ>"}}, 0,
         {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "", "Dokument FV/7: pole 'GTU_06' nie jest znacznikiem JPK tej tabeli"},
        {"a purchase in blanks, on the sales side", {{"<Typ>S</Typ>", "<Typ> Z </Typ>"}}, 1, {}, "", "",
         "Dokumenty zakupu (Typ Z), nie importowane ze sprzedażą: 1 dok., netto 100,00, VAT 23,00 (FV/7)"},
        {"an empty side", {{"<Typ>S</Typ>", "<Typ/>"}}, 1, {}, "Dokument FV/7: brak wartości elementu Typ (wiersz 2)"},
        {"an empty side, on the purchases side", {{"<Typ>S</Typ>", "<Typ> </Typ>"}}, 0, {},
         "Dokument FV/7: brak wartości elementu Typ (wiersz 2)"},
        {"no side", {{"<Typ>S</Typ>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu Typ (wiersz 2)"},
        {"a side in small letters", {{"<Typ>S</Typ>", "<Typ>s</Typ>"}}, 0, {},
         "Dokument FV/7: 's' nie jest ani S, ani Z (Typ, wiersz 2)"},
        {"an unknown side", {{"<Typ>S</Typ>", "<Typ>SZ</Typ>"}}, 1, {},
         "Dokument FV/7: 'SZ' nie jest ani S, ani Z (Typ, wiersz 2)"},
        // A marker's name.
        {"a marker in blanks", {{"<Name>JPK_G_GTU_06</Name>", "<Name> JPK_G_GTU_06 </Name>"}}, 1, wzorowy, ""},
        {"a marker after a line end", {{"<Name>JPK_G_GTU_06</Name>", "<Name>\n JPK_G_GTU_06</Name>"}}, 1, wzorowy,
         ""},
        {"an empty parameter name", {{"<Name>JPK_G_GTU_06</Name>", "<Name/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Name (wiersz 4)"},
        {"a parameter name of blanks", {{"<Name>JPK_G_GTU_06</Name>", "<Name> \n</Name>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Name (wiersz 4)"},
        {"no parameter name", {{"<Name>JPK_G_GTU_06</Name>", ""}}, 1, {},
         "Dokument FV/7: brak wartości elementu Name (wiersz 4)"},
        {"an empty marker value", {{"<Value>1</Value>", "<Value/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Value (wiersz 4)"},
        {"a marker value of blanks", {{"<Value>1</Value>", "<Value>  </Value>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu Value (wiersz 4)"},
        {"no marker value", {{"<Value>1</Value>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu Value (wiersz 4)"},
        {"a marker of 0", {{"<Value>1</Value>", "<Value>0</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=0|2024-03-05"}, ""},
        {"a marker of 1 in blanks", {{"<Value>1</Value>", "<Value> 1\n</Value>"}}, 1, wzorowy, ""},
        // A marker is 0 or 1: any other value is told, never read as another.
        {"a marker of 'tak'", {{"<Value>1</Value>", "<Value>tak</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"},
         "", "Dokument FV/7: 'tak' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 'T'", {{"<Value>1</Value>", "<Value>T</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: 'T' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 'N'", {{"<Value>1</Value>", "<Value>N</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: 'N' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 1.0", {{"<Value>1</Value>", "<Value>1.0</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"},
         "", "Dokument FV/7: '1.0' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 1e0", {{"<Value>1</Value>", "<Value>1e0</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"},
         "", "Dokument FV/7: '1e0' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 0.5", {{"<Value>1</Value>", "<Value>0.5</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"},
         "", "Dokument FV/7: '0.5' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 2", {{"<Value>1</Value>", "<Value>2</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: '2' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        {"a marker of 01", {{"<Value>1</Value>", "<Value>01</Value>"}}, 1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: '01' nie jest ani 0, ani 1 (znacznik GTU_06, wiersz 4)"},
        // One marker twice: the second would be read in place of the first.
        {"a marker twice", {{"</Param>", "</Param>\n<Param><Name>JPK_G_GTU_06</Name><Value>0</Value></Param>"}}, 1, {},
         "Dokument FV/7: powtórzony znacznik GTU_06 (wiersz 5)"},
        {"a marker twice with one value", {{"</Param>", "</Param>\n<Param><Name>JPK_G_GTU_06</Name><Value>1</Value></Param>"}},
         1, {}, "Dokument FV/7: powtórzony znacznik GTU_06 (wiersz 5)"},
        {"a marker twice under two prefixes",
         {{"</Param>", "</Param>\n<Param><Name>JPK_P_GTU_06</Name><Value>0</Value></Param>"}}, 1, {},
         "Dokument FV/7: powtórzony znacznik GTU_06 (wiersz 5)"},
        // Markers have one spelling.
        {"a marker in small letters", {{"<Name>JPK_G_GTU_06</Name>", "<Name>jpk_g_gtu_06</Name>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: parametr 'jpk_g_gtu_06' nie jest znacznikiem JPK (znaczniki pisze się wielkimi literami, "
         "wiersz 4)"},
        {"a marker's prefix in small letters", {{"<Name>JPK_G_GTU_06</Name>", "<Name>Jpk_G_GTU_06</Name>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "",
         "Dokument FV/7: parametr 'Jpk_G_GTU_06' nie jest znacznikiem JPK (znaczniki pisze się wielkimi literami, "
         "wiersz 4)"},
        {"a marker's symbol in small letters", {{"<Name>JPK_G_GTU_06</Name>", "<Name>JPK_G_gtu_06</Name>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "", "Dokument FV/7: pole 'gtu_06' nie jest znacznikiem JPK tej tabeli"},
        // An item in another namespace than its list's would be passed over.
        {"an invoice in another namespace", {{"<DokumentFV>", "<DokumentFV xmlns=\"urn:x\">"}}, 1, {},
         "Plik zawiera element DokumentFV w innej przestrzeni nazw niż lista DokumentyFV (wiersz 1)"},
        {"a VAT line in another namespace",
         {{"</VatFV>", "</VatFV><VatFV xmlns=\"urn:x\"><Netto>5</Netto><Vat>0</Vat><StVat>23</StVat></VatFV>"}}, 1, {},
         "Dokument FV/7: element VatFV w innej przestrzeni nazw niż lista VATYFV (wiersz 6)"},
        {"a marker in another namespace",
         {{"<Param>", "<x:Param xmlns:x=\"urn:x\"><Name>JPK_G_GTU_01</Name><Value>1</Value></x:Param><Param>"}}, 1, {},
         "Dokument FV/7: element Param w innej przestrzeni nazw niż lista Params (wiersz 4)"},
        {"a payment in another namespace", {{"<Platnosc>", "<Platnosc xmlns=\"urn:x\">"}}, 1, {},
         "Dokument FV/7: element Platnosc w innej przestrzeni nazw niż lista Platnosci (wiersz 5)"},
        {"a marker in another namespace, markers not read", {{"<Param>", "<Param xmlns=\"urn:x\">"}}, 1, {},
         "Dokument FV/7: element Param w innej przestrzeni nazw niż lista Params (wiersz 4)"},
        // A parameter that carries no marker is not read.
        {"another parameter without its value", {{"<Name>JPK_G_GTU_06</Name><Value>1</Value>", "<Name>Opis</Name>"}},
         1, {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, ""},
        // The settlement flags: each side reads its own.
        {"settled in blanks", {{"<RozliczaS>T</RozliczaS>", "<RozliczaS> T </RozliczaS>"}}, 1, wzorowy, ""},
        {"not settled in blanks", {{"<RozliczaS>T</RozliczaS>", "<RozliczaS> N\n</RozliczaS>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=1|-"}, ""},
        {"an empty flag", {{"<RozliczaS>T</RozliczaS>", "<RozliczaS/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu RozliczaS (wiersz 5)"},
        {"no flag", {{"<RozliczaS>T</RozliczaS>", ""}}, 1, {},
         "Dokument FV/7: brak wartości elementu RozliczaS (wiersz 5)"},
        {"an unknown flag", {{"<RozliczaS>T</RozliczaS>", "<RozliczaS>t</RozliczaS>"}}, 1, {},
         "Dokument FV/7: 't' nie jest ani T, ani N (RozliczaS, wiersz 5)"},
        {"a purchase settled in blanks", {{"<Typ>S</Typ>", "<Typ>Z</Typ>"}, {"<RozliczaZ>T</RozliczaZ>", "<RozliczaZ> T </RozliczaZ>"}}, 0,
         {"FV/7|100.00/23.00|GTU_06=-|2024-03-05"}, "", "Dokument FV/7: pole 'GTU_06' nie jest znacznikiem JPK tej tabeli"},
        {"a purchase with an empty flag", {{"<Typ>S</Typ>", "<Typ>Z</Typ>"}, {"<RozliczaZ>T</RozliczaZ>", "<RozliczaZ> </RozliczaZ>"}},
         0, {}, "Dokument FV/7: brak wartości elementu RozliczaZ (wiersz 5)"},
        {"a sale with an empty purchase flag", {{"<RozliczaZ>T</RozliczaZ>", "<RozliczaZ/>"}}, 1, wzorowy, ""},
        // Dates.
        {"an empty document date", {{"<DataDok>2024-03-05</DataDok>", "<DataDok/>"}}, 1, {},
         "Dokument FV/7: brak wartości elementu DataDok (wiersz 2)"},
        {"no document date", {{"<DataDok>2024-03-05</DataDok>", ""}}, 1, {},
         "Dokument FV/7: brak wartości elementu DataDok (wiersz 2)"},
        {"a document date that is none", {{"<DataDok>2024-03-05</DataDok>", "<DataDok>2024-02-30</DataDok>"}}, 1, {},
         "Dokument FV/7: '2024-02-30' nie jest poprawną datą (DataDok, wiersz 2)"},
        {"a document date in blanks", {{"<DataDok>2024-03-05</DataDok>", "<DataDok> 2024-03-05 </DataDok>"}}, 1,
         wzorowy, ""},
        // The program's own export writes an invoice without a due date so.
        {"an empty term", {{"<Termin>2024-03-05</Termin>", "<Termin/>"}}, 1, {"FV/7|100.00/23.00|GTU_06=1|-"}, ""},
        {"a term of blanks", {{"<Termin>2024-03-05</Termin>", "<Termin> </Termin>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=1|-"}, ""},
        {"an empty term after one of the document's date",
         {{"</Platnosc>", "</Platnosc><Platnosc><Termin></Termin><RozliczaS>T</RozliczaS></Platnosc>"}}, 1,
         {"FV/7|100.00/23.00|GTU_06=1|-"}, ""},
        {"no term", {{"<Termin>2024-03-05</Termin>", ""}}, 1, {}, "Dokument FV/7: brak wartości elementu Termin (wiersz 5)"},
        {"a term that is none", {{"<Termin>2024-03-05</Termin>", "<Termin>jutro</Termin>"}}, 1, {},
         "Dokument FV/7: 'jutro' nie jest poprawną datą (Termin, wiersz 5)"},
        {"an empty first day of the file", {{"<DataOd>2024-03-01</DataOd>", "<DataOd/>"}}, 1, {},
         "Nagłówek pliku: brak wartości elementu DataOd (wiersz 1)"},
        {"a file without its header",
         {{"<Naglowek><DataOd>2024-03-01</DataOd><DataDo>2024-03-31</DataDo></Naglowek>", ""}}, 1, {},
         "Nagłówek pliku: brak wartości elementu DataOd"},
        {"a last day of the file that is none", {{"<DataDo>2024-03-31</DataDo>", "<DataDo>31.13.2024</DataDo>"}}, 1, {},
         "Nagłówek pliku: '31.13.2024' nie jest poprawną datą (DataDo, wiersz 1)"},
        // The header's integers, as its other values.
        {"an empty id", {{"<IdDok>7</IdDok>", "<IdDok/>"}}, 1, {}, "Dokument FV/7: brak wartości elementu IdDok (wiersz 2)"},
        {"a kind that is no integer", {{"<Rodzaj>1</Rodzaj>", "<Rodzaj>1a</Rodzaj>"}}, 1, {},
         "Dokument FV/7: '1a' nie jest poprawną wartością całkowitą (Rodzaj, wiersz 2)"},
        // The fiscal flag, as the markers: another number would be a fiscal
        // document to one variant and not to another.
        {"a fiscal flag in blanks", {{"<Isfisk>0</Isfisk>", "<Isfisk> 0 </Isfisk>"}}, 3, wzorowy, ""},
        {"a fiscal flag of 2", {{"<Isfisk>0</Isfisk>", "<Isfisk>2</Isfisk>"}}, 3, {},
         "Dokument FV/7: '2' nie jest ani 0, ani 1 (Isfisk, wiersz 2)"},
        {"a fiscal flag of 1.0", {{"<Isfisk>0</Isfisk>", "<Isfisk>1.0</Isfisk>"}}, 1, {},
         "Dokument FV/7: '1.0' nie jest ani 0, ani 1 (Isfisk, wiersz 2)"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.co);
        const bool znaczniki = std::string_view(p.co).find("markers not read") == std::string_view::npos;
        const auto w = czytajPlikTransferu(zapiszTekst(zmieniony(p.zmiany)), ustawXml(p.wariant, znaczniki));
        EXPECT_EQ(w.blad().toStdString(), p.blad);
        EXPECT_EQ(opis(w), p.wiersze);
        EXPECT_EQ(w ? w->bledy.mid(1).toStdString() : std::string(), p.bledy);
        EXPECT_EQ(w ? opisPominietych(w->tabela.pominiete()).toStdString() : std::string(), p.pominiete);
    }
}

// A value the binding reads once, given twice with another value, is
// refused naming the document, the element and the line of the second:
// neither value is booked in place of the other.
TEST_F(PlikTransferu, AValueGivenTwiceIsRefusedNamingTheDocumentTheElementAndTheLine)
{
    const struct
    {
        const char *element, *wartosc, *druga;
        int wiersz;
    } przypadki[] = {
        {"IdDok", "7", "8", 2},
        {"NumerDok", "FV/7", "FV/8", 2},
        {"DataDok", "2024-03-05", "2024-03-06", 2},
        {"DataDwa", "2024-03-06", "2024-03-07", 2},
        {"Typ", "S", "Z", 2},
        {"Rodzaj", "1", "13", 2},
        {"Isfisk", "0", "1", 2},
        {"Nazwa", "Nabywca", "Inny", 3},
        {"Nip", "5260250274", "1234563218", 3},
        {"Kod", "00-001", "90-001", 3},
        {"Miasto", "Warszawa", "Łódź", 3},
        {"Ulica", "Prosta", "Krzywa", 3},
        {"NrDomu", "1", "3", 3},
        {"NrLokalu", "2", "4", 3},
        {"Name", "JPK_G_GTU_06", "JPK_G_GTU_07", 4},
        {"Value", "1", "0", 4},
        {"Termin", "2024-03-05", "2024-04-05", 5},
        {"RozliczaS", "T", "N", 5},
        {"RozliczaZ", "T", "N", 5},
        {"Netto", "100.00", "50.00", 6},
        {"Vat", "23.00", "11.50", 6},
        {"StVat", "23", "8", 6},
        {"DataOd", "2024-03-01", "2024-03-02", 1},
        {"DataDo", "2024-03-31", "2024-03-30", 1},
    };
    for (const auto &p : przypadki) {
        const std::string el = p.element;
        const std::string pierwszy = "<" + el + ">" + p.wartosc + "</" + el + ">";
        for (const bool drugiPierwszy : {false, true}) {
            SCOPED_TRACE(el + (drugiPierwszy ? ", the other value first" : ""));
            const std::string drugi = "<" + el + ">" + p.druga + "</" + el + ">";
            const std::string t =
                zmieniony({{pierwszy, drugiPierwszy ? drugi + pierwszy : pierwszy + drugi}});
            const std::string czyja = el == "DataOd" || el == "DataDo" ? "Nagłówek pliku"
                                      : el == "NumerDok" && drugiPierwszy ? "Dokument FV/8"
                                                                          : "Dokument FV/7";
            const auto w = czytajPlikTransferu(zapiszTekst(t), ustawXml(1));
            EXPECT_EQ(w.blad().toStdString(),
                      czyja + ": powtórzony element " + el + " (wiersz " + std::to_string(p.wiersz) + ")");
            EXPECT_EQ(wiersze(w), std::vector<std::string>{});
        }
    }
}

// The buyer is booked as the file writes it: an element present and empty
// is an empty name or NIP, as the program's own export writes a buyer
// without them; the address parts the sales system may leave out are left
// out, and every part is trimmed. A name or NIP left out, or the whole
// contractor, is refused naming the document and the line.
TEST_F(PlikTransferu, TheBuyerIsBookedAsWrittenOrRefusedWhenLeftOut)
{
    const std::string kontrahent =
        "<Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip><Kod>00-001</Kod><Miasto>Warszawa</Miasto><Ulica>"
        "Prosta</Ulica><NrDomu>1</NrDomu><NrLokalu>2</NrLokalu></Kontrahent>";
    const struct
    {
        const char *co;
        std::string na;  // in place of the contractor
        int wariant;
        std::string wiersz, blad;  // "name|address|NIP", or the refusal
    } przypadki[] = {
        {"as written", kontrahent, 1, "Nabywca|00-001 Warszawa, Prosta 1/2|5260250274", ""},
        {"an empty name and NIP", "<Kontrahent><Nazwa/><Nip></Nip></Kontrahent>", 1, "||", ""},
        {"only the name and NIP, as the sales system writes them",
         "<Kontrahent><Nip>5260001246</Nip><Nazwa>Nabywca B</Nazwa></Kontrahent>", 1, "Nabywca B||5260001246", ""},
        {"every part in blanks",
         "<Kontrahent><Nazwa> Nabywca </Nazwa><Nip>\n5260250274 </Nip><Kod> 90-001 </Kod><Miasto>\n   Łódź </Miasto>"
         "<Ulica> Piotrkowska\t</Ulica><NrDomu> 1 </NrDomu><NrLokalu> 2 </NrLokalu></Kontrahent>",
         1, "Nabywca|90-001 Łódź, Piotrkowska 1/2|5260250274", ""},
        {"a town in blanks without a postcode", "<Kontrahent><Nazwa>N</Nazwa><Nip/><Miasto>\n   Łódź\n</Miasto></Kontrahent>",
         1, "N|Łódź|", ""},
        {"no name", "<Kontrahent><Nip>5260250274</Nip></Kontrahent>", 1, "",
         "Dokument FV/7: brak wartości elementu Nazwa (wiersz 3)"},
        {"no NIP", "<Kontrahent><Nazwa>Nabywca</Nazwa></Kontrahent>", 1, "",
         "Dokument FV/7: brak wartości elementu Nip (wiersz 3)"},
        {"no NIP, on the purchases side", "<Kontrahent><Nazwa>Nabywca</Nazwa></Kontrahent>", 0, "",
         "Dokument FV/7: brak wartości elementu Nip (wiersz 3)"},
        {"a contractor without its name and NIP", "<Kontrahent><Kod>00-001</Kod></Kontrahent>", 1, "",
         "Dokument FV/7: brak wartości elementu Nazwa (wiersz 3)"},
        {"an empty contractor", "<Kontrahent/>", 1, "", "Dokument FV/7: brak wartości elementu Nazwa (wiersz 3)"},
        {"no contractor", "", 1, "", "Dokument FV/7: brak elementu Kontrahent (wiersz 1)"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.co);
        std::vector<std::pair<std::string, std::string>> zmiany{{kontrahent, p.na}};
        if (p.wariant == 0)
            zmiany.push_back({"<Typ>S</Typ>", "<Typ>Z</Typ>"});
        const auto w = czytajPlikTransferu(zapiszTekst(zmieniony(zmiany)), ustawXml(p.wariant));
        EXPECT_EQ(w.blad().toStdString(), p.blad);
        std::string opis;
        if (w && !w->tabela.wiersze().empty()) {
            const WierszImportu &r = w->tabela.wiersze()[0];
            opis = (r.kontrahent + u'|' + r.adres + u'|' + r.nip).toStdString();
        }
        EXPECT_EQ(opis, p.wiersz);
    }
}

// A file written through the binding as the program's own invoice export
// writes it: every element the import reads is there, the buyer's name and
// NIP empty when the invoice has none, the whole address in the town, the
// amounts in the general number format, and an invoice of no rate as one
// line of no amount and no rate. It is read whole, none of it refused.
TEST_F(PlikTransferu, AFileWrittenAsTheProgramsExportWritesItIsReadWhole)
{
    struct Faktura
    {
        const char *numer, *nip, *nazwa, *adres;
        std::vector<std::array<const char *, 3>> vaty;  // net, VAT, rate
    } faktury[] = {
        {"FV/1/2024", "5260250274", "Odbiorca sp. z o.o.", "ul. Wodna 1, 00-950 Warszawa",
         {{"100", "23", "23"}, {"20", "1,6", "8"}}},
        {"FV/2/2024", "", "", "", {{"1,5", "0,35", "23"}}},
        {"FV/3/2024", "", "Bez pozycji", "", {{"0", "0", ""}}},
        {"FV/4/2024", "1234563218", "Zwolniony", "Radom", {{"50", "0", "zw"}}},
    };
    xb::XmlDocument doc;
    auto exp = export_1::Getexport(doc);
    exp.Naglowek().WersjaBazy("NotUsed");
    exp.Naglowek().IdBazy("NotUsed");
    exp.Naglowek().DataUtworzenia("02.04.2024 10:00:00");
    exp.Naglowek().DataOd("2024-03-01");
    exp.Naglowek().DataDo("2024-03-31");
    int id = 0;
    for (const Faktura &f : faktury) {
        auto d = exp.DokumentyFV().Add();
        auto n = d.NaglowekFV();
        n.IdDok(++id);
        n.NumerDok(f.numer);
        n.DataDok("2024-03-05");
        n.Typ("S");
        n.Rodzaj(1);
        n.Isfisk(0);
        auto k = d.Kontrahent();
        k.Id(-1);
        k.Nip(f.nip);
        k.Logo(f.nazwa);
        k.Nazwa(f.nazwa);
        k.Kod("");
        k.Miasto(f.adres);
        k.Ulica("");
        k.NrDomu("");
        k.NrLokalu("");
        auto p = d.Platnosci().Add();
        p.Kwota("123");
        p.Termin("2024-03-05");
        p.Sposob("gotówka");
        p.RozliczaZ("N");
        p.RozliczaS("T");
        for (const auto &[netto, vat, stawka] : f.vaty) {
            auto v = d.VATYFV().Add();
            v.Netto(netto);
            v.Vat(vat);
            v.StVat(stawka);
        }
    }
    const QString plik = katalog.filePath(QStringLiteral("exp_fv_3-3.xml"));
    doc.saveToFile(QFile::encodeName(plik).toStdString());

    const auto w = czytajPlikTransferu(plik, ustawXml(1));
    ASSERT_TRUE(w.ok()) << w.blad().toStdString();
    EXPECT_TRUE(w->bledy.isEmpty()) << w->bledy.toStdString();
    std::vector<std::string> l;
    for (const WierszImportu &r : w->tabela.wiersze())
        l.push_back((r.dokument + u'|' + r.kontrahent + u'|' + r.adres + u'|' + r.nip + u'|' + r.vat_ub + u' ')
                        .toStdString() +
                    r.kwota_netto.toString() + '/' + r.kwota_vat.toString());
    EXPECT_EQ(l, (std::vector<std::string>{
                     "FV/1/2024|Odbiorca sp. z o.o.|ul. Wodna 1, 00-950 Warszawa|5260250274|23.0 100.00/23.00",
                     "FV/1/2024 - c.d.|Odbiorca sp. z o.o.|ul. Wodna 1, 00-950 Warszawa|5260250274| 8.0 20.00/1.60",
                     "FV/2/2024||||23.0 1.50/0.35",
                     "FV/4/2024|Zwolniony|Radom|1234563218|zw 50.00/0.00",
                 }));
}
