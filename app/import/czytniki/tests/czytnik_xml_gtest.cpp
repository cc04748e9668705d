// Transfer files written through their binding, read into the import table.
#include "czytnik_xml.h"

#include <export_1.h>
#include <xmlbinding.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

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

    struct P
    {
        int wariant;
        QStringList dowody;
    } przypadki[] = {{0, {"FV/2"}}, {2, {"FV/1", "FV/1 - c.d."}}, {3, {"FV/1", "FV/1 - c.d."}}, {4, {"FV/1", "FV/1 - c.d."}}};
    for (const P &x : przypadki) {
        const auto v = czytajPlikTransferu(p, ustawXml(x.wariant));
        ASSERT_TRUE(v.ok()) << v.blad().toStdString();
        QStringList d;
        for (const auto &row : v->tabela.wiersze())
            d << row.dokument;
        EXPECT_EQ(d, x.dowody) << x.wariant;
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
