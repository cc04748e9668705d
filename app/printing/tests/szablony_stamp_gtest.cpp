#include "szablony_stamp.h"

#include <inifile.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <QTemporaryDir>
#include "teksty_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

struct PlikStamp
{
    QTemporaryDir dom;
    QString plik = dom.filePath(QStringLiteral("stamp.ini"));
    std::vector<std::string> sekcje() const { return IniFile(plik.toStdString()).readSections(); }
};

} // namespace

TEST(SzablonyStamp, SavedColumnsAndTextsComeBackInFileOrder)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("KPR"));
    // Field order of the template is the order of the rows, not of the alphabet.
    ASSERT_TRUE(s.zapisz(q("Miesięczny"), {q("lp"), q("Data"), q("kwota"), q("opis")}, q("1121"),
                         {q("Nad tabelą"), q("druga linia")}, {q("Pod tabelą")}));
    ASSERT_TRUE(s.zapisz(q("Krótki"), {q("kwota")}, q("2"), {}, {}));
    EXPECT_EQ(s.lista(), (QStringList{q("Miesięczny"), q("Krótki")}));

    const SzablonyStamp::Szablon w = s.wczytaj(q("Miesięczny"));
    EXPECT_EQ(w.pole, (QStringList{q("LP"), q("DATA"), q("KWOTA"), q("OPIS")}));
    EXPECT_EQ(w.aa, q("1121"));
    EXPECT_EQ(w.gora, (QStringList{q("Nad tabelą"), q("druga linia")}));
    EXPECT_EQ(w.dol, QStringList{q("Pod tabelą")});

    const std::vector<std::string> sek = p.sekcje();
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR____Miesięczny"), sek.end());
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR_TG_Miesięczny"), sek.end());
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR_TD_Miesięczny"), sek.end());
}

TEST(SzablonyStamp, ATakenNameWritesNothingAndDeletionErasesTheThreeSections)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("REJ_S"));
    ASSERT_TRUE(s.zapisz(q("A"), {q("netto")}, q("2"), {q("g")}, {q("d")}));
    EXPECT_FALSE(s.zapisz(q(" A "), {q("vat"), q("brutto")}, q("11"), {}, {}));
    EXPECT_EQ(s.wczytaj(q("A")).pole, QStringList{q("NETTO")});

    s.skasuj(q("A"));
    EXPECT_TRUE(s.lista().isEmpty());
    EXPECT_TRUE(p.sekcje().empty());
}

TEST(SzablonyStamp, NamesAreCutAndMadeSafeBeforeTheyBecomeSections)
{
    struct P
    {
        const char *hint, *nazwa, *sekcja;
    };
    const P przypadki[] = {
        {"KPR", "  Szablon numer pierwszy  ", "GRID_KPR____Szablon numer p"},
        {"", "X", "GRID_____X"}, // an empty hint gives five underscores
        {"KPR]\r\n[inna", "a]b", "GRID_KPR____inna____a_b"},
        {"../../x", "../../etc", "GRID_.._.._x____.._.._etc"},
    };
    for (const P &c : przypadki) {
        PlikStamp p;
        SzablonyStamp s(p.plik, q(c.hint));
        EXPECT_EQ(s.sekcja(q(c.nazwa)), q(c.sekcja)) << c.hint;
        ASSERT_TRUE(s.zapisz(q(c.nazwa), {q("pole")}, q("1"), {q("t")}, {}));
        // Nothing else appeared in the file: no section broke out of the name.
        const std::vector<std::string> sek = p.sekcje();
        ASSERT_EQ(sek.size(), 2u) << c.hint;
        EXPECT_EQ(QString::fromStdString(sek.front()), q(c.sekcja));
        EXPECT_EQ(s.lista(), QStringList{SzablonyStamp::nazwaSzablonu(q(c.nazwa))});
    }
}

TEST(SzablonyStamp, ATemplateWithoutColumnsIsNotListed)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("KPR"));
    ASSERT_TRUE(s.zapisz(q("Pusty"), {}, QString(), {q("tylko tekst")}, {}));
    EXPECT_TRUE(s.lista().isEmpty());
}
