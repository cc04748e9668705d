// A sale and a purchase posted through the book's posting service, with the
// markers the entry forms hand over, reach the month's JPK_V7M (2).

#include "ewidencja_v7.h"
#include "jpk_testowe.h"

#include <dokumenty.h>
#include <ksiegowanie.h>
#include <pola_wpisu.h>
#include <tdm.h>
#include <znaczniki_jpk.h>

#include <globalne_testowe.h>
#include <okna_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;

// Sets up a posting test: a temporary company database, one connection shared by dm and the test,
// and a window object for dm. Members are built in the order declared, so baza has to stand before
// f, which is opened from it, and both exist when the constructor body hands out the address of f.
class KsiegowanieJpk : public ::testing::Test
{
protected:
    KsiegowanieJpk() : f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        dm.FBCONNf = &f;
        dm.ustawOkna(&okna);
        // The lowest id found in the database replaces the 1 of the initialiser, so that the
        // posting names a book of this database.
        ksiega.id_ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    }
    ~KsiegowanieJpk() override
    {
        // The pointers are withdrawn while okna and f are still alive, since members go after this
        // body. The year is set through a free function and outlasts the fixture unless it is put
        // back to 0.
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        setJpkAttrYear(0);
    }

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa"))};
    db::Connection f;
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
};

TEST_F(KsiegowanieJpk, MarkersOfAPostedSaleReachTheRegisterPart)
{
    setJpkAttrYear(2024);
    ksiega::Sprzedaz s;
    s.tryb.ksiega = ksiega;
    s.tryb.data_kpr = TDate::fromYmd(2024, 5, 10);
    s.data_vat = s.tryb.data_kpr;
    s.dowod = QStringLiteral("FV 1/05");
    s.opis = QStringLiteral("SPRZEDAŻ");
    // The prefix and the separators have to come apart on the way: DE is expected in one element
    // and 123456789 in another.
    s.kontrahent = {QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź, Piotrkowska 1"),
                    QStringLiteral("DE 123-456 789")};
    s.stawki = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
    // 100 net at 23 % gives the 23 of PodatekNalezny, with the 100 expected in K_19.
    s.grupy[0] = ksiega::poNetto(Money::fromUnits(100), s.stawki[0]);
    s.maska = QStringLiteral("000XXXXXXXXXX00X0000");
    s.znaczniki = ksiega::znacznikiSprzedazy({TGtuID::GTU_06}, {TProcedureID::TP});
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, ksiega::zlecenie(s));
    ASSERT_TRUE(w.ok) << w.text.toStdString();

    OpcjeEwidencjiV7 o;
    o.nip = QStringLiteral("5260250274");
    const DokumentJpk d = ewidencjaV7(f, 2024, 5, o);
    const std::string xml = d.tekst();
    EXPECT_EQ(d.wierszeSprzedazy, 1);
    EXPECT_NE(xml.find("<KodKrajuNadaniaTIN>DE</KodKrajuNadaniaTIN>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<NrKontrahenta>123456789</NrKontrahenta>"), std::string::npos);
    EXPECT_NE(xml.find("<GTU_06>1</GTU_06>"), std::string::npos);
    EXPECT_NE(xml.find("<TP>1</TP>"), std::string::npos);
    EXPECT_NE(xml.find("<K_19>100</K_19>"), std::string::npos);
    EXPECT_NE(xml.find("<PodatekNalezny>23</PodatekNalezny>"), std::string::npos);
    // A skip leaves the test at this point, after the checks of the text above have counted.
    const std::string brak = testy::schematNiedostepny("jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd");
    if (!brak.empty())
        GTEST_SKIP() << brak;
    EXPECT_EQ(testy::bladSchematu(testy::calyPlikV7(xml), "jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd"), "");
    // The month before holds nothing of it.
    EXPECT_EQ(ewidencjaV7(f, 2024, 4, o).wierszeSprzedazy, 0);
}
