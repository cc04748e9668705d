/*
 * Checks how old grid layout XML is found, read and refused, and how the element classes hold a
 * grid document in memory. The fixture points VIMO_HOME at a temporary folder, writes a layout
 * below it and passes the path to the reader. Loadgrids answers a bad document with a null pointer
 * and a message, while czytajStaryUklad reports the same failure through its wczytany flag. On
 * success czytajStaryUklad gives only the columns whose titles the caller doesn't know yet. The
 * last test needs no file and works on the element classes directly.
 */
#include "grid_xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>
#include "teksty_testowe.h"
#include "utf7_testowe.h"

using namespace vimo::grids;

namespace {

// Builds one column element by filling the numbered markers in order. The texts go in unescaped,
// so reszta can carry whole elements such as xls and color, which land just before the closing
// tag.
QString kolumna(const char *title, const char *field, const char *size, const char *decimal, const char *printsize,
                const char *reszta = "")
{
    return q("<column><title>%1</title><field>%2</field><size>%3</size><decimal>%4</decimal>"
             "<printsize>%5</printsize><suma>0</suma>%6</column>")
        .arg(q(title), q(field), q(size), q(decimal), q(printsize), q(reszta));
}

// GoogleTest makes a new fixture object for each test, so layouts written by one test are not seen
// by the next. The variable belongs to the whole process, which is why TearDown removes it again.
class StaryUkladTest : public ::testing::Test
{
protected:
    QTemporaryDir dom;
    void SetUp() override { qputenv("VIMO_HOME", dom.path().toUtf8()); }
    void TearDown() override { qunsetenv("VIMO_HOME"); }

    // Writes the text as UTF-8 and returns its full path. Opening with WriteOnly truncates, so a
    // loop can reuse one file name, and the QFile destructor closes and flushes the file before
    // the caller reads it.
    QString zapisz(const QString &nazwa, const QString &xml)
    {
        QDir(dom.path()).mkpath(q("gridxml"));
        const QString p = dom.filePath(q("gridxml/") + nazwa);
        QFile f(p);
        // EXPECT, because ASSERT returns without a value and would not compile in a function that
        // returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
        return p;
    }
};

TEST_F(StaryUkladTest, FileNameJoinsGridAndStationAndRefusesOtherFolders)
{
    // Grid and station are joined with no separator between them; an empty station becomes
    // "default". A slash or backslash in a part gives an empty path instead of one outside
    // gridxml.
    EXPECT_EQ(plikStaregoUkladu(q("ANALIZA"), q("KOMP1")), dom.path() + q("/gridxml/gridxml_ANALIZAKOMP1.xml"));
    EXPECT_EQ(plikStaregoUkladu(q("ANALIZA"), QString()), dom.path() + q("/gridxml/gridxml_ANALIZAdefault.xml"));
    EXPECT_EQ(plikStaregoUkladu(q("ANALIZA"), q("/../../etc/x")), QString());
    EXPECT_EQ(plikStaregoUkladu(q("A\\B"), q("S")), QString());
}

TEST_F(StaryUkladTest, OnlyTheFirstGridIsReadAndKnownTitlesAddNothing)
{
    const QString p = zapisz(q("gridxml_Xdefault.xml"),
                             q("<?xml version=\"1.0\"?><grids>"
                               "<grid><name>INNA</name><picture>0</picture><columns>")
                                 + kolumna("Kwota", "kwota", "80", "2", "0", "<xls>0</xls><color>255</color>")
                                 + kolumna("Nazwa kontrahenta", "nazwa", "200", "0", "30")
                                 + kolumna("Nazwa kontrahenta", "nazwa2", "20", "0", "3")
                                 + q("</columns></grid>"
                                     "<grid><name>X</name><columns>")
                                 + kolumna("Druga", "d", "1", "1", "1") + q("</columns></grid></grids>"));
    // Known titles are compared without regard to case or outer blanks. "Data" has no counterpart
    // in the file and adds nothing to the result.
    const StaryUklad u = czytajStaryUklad(p, {q(" KWOTA "), q("Data")});
    ASSERT_TRUE(u.wczytany);
    EXPECT_EQ(u.picture, 0);
    // "Kwota" matches the grid's "KWOTA"; the second "Nazwa kontrahenta"
    // matches the column the file itself just added.
    ASSERT_EQ(u.nowe.size(), 1u);
    const KolumnaStaregoUkladu &k = u.nowe[0];
    EXPECT_EQ(k.title, q("Nazwa kontrahenta"));
    // The field name comes back in upper case, and the values are those of the first "Nazwa
    // kontrahenta": size 200, not the 20 of its duplicate.
    EXPECT_EQ(k.field, q("NAZWA"));
    EXPECT_EQ(k.size, 200);
    EXPECT_EQ(k.printsize, 30);
    EXPECT_EQ(k.decimal, 0);
}

TEST_F(StaryUkladTest, DefaultsOfTheOptionalElements)
{
    // One row gives the optional elements to append and the values expected after reading;
    // printsize is written as 0 in each case.
    struct Przypadek
    {
        const char *reszta;
        int printsize;
        int xls;
        int color;
        const char *why;
    };
    const Przypadek przypadki[] = {
        {"", 10, 1, 0, "no xls, no color, printsize 0 gives 10"},
        {"<xls>0</xls><color>16711680</color>", 10, 0, 16711680, "both given"},
        {"<xls>tak</xls><color></color>", 10, 1, 0, "unreadable values fall back"},
    };
    for (const Przypadek &c : przypadki) {
        const QString p = zapisz(q("gridxml_Ydefault.xml"),
                                 q("<grids><grid><name>Y</name><picture>x</picture><columns>")
                                     + kolumna("Netto", "netto", "90", "2", "0", c.reszta) + q("</columns></grid></grids>"));
        const StaryUklad u = czytajStaryUklad(p, {});
        // The picture element holds "x", which is no number, so it falls back to 1. A readable 0
        // is kept, as the test above shows.
        EXPECT_EQ(u.picture, 1) << c.why;
        ASSERT_EQ(u.nowe.size(), 1u) << c.why;
        EXPECT_EQ(u.nowe[0].printsize, c.printsize) << c.why;
        EXPECT_EQ(u.nowe[0].xls, c.xls) << c.why;
        EXPECT_EQ(u.nowe[0].color, c.color) << c.why;
        EXPECT_EQ(u.nowe[0].decimal, 2) << c.why;
    }
}

TEST_F(StaryUkladTest, AColumnWithoutANumberIsLeftOutAndTheRestStillCounts)
{
    // A has a word as its size and B an empty decimal. Neither has a default to fall back on,
    // unlike xls or color, so both columns drop out and only C remains.
    const QString p = zapisz(q("gridxml_Zdefault.xml"),
                             q("<grids><grid><columns>") + kolumna("A", "a", "szeroka", "0", "1")
                                 + kolumna("B", "b", "10", "", "1") + kolumna("C", "c", "10", "0", "1")
                                 + q("</columns></grid></grids>"));
    const StaryUklad u = czytajStaryUklad(p, {});
    ASSERT_EQ(u.nowe.size(), 1u);
    EXPECT_EQ(u.nowe[0].title, q("C"));
    // The titles of the columns left out are kept in file order.
    EXPECT_EQ(u.pominiete, (std::vector<QString>{q("A"), q("B")}));
}

TEST_F(StaryUkladTest, MissingBrokenOrEmptyFilesChangeNothing)
{
    EXPECT_FALSE(czytajStaryUklad(plikStaregoUkladu(q("BRAK"), QString()), {}).wczytany);
    // In turn: an unclosed root, a foreign root, a root without a grid, and text that is not XML.
    for (const char *xml : {"<grids>", "<inne/>", "<grids></grids>", "nie xml"}) {
        const StaryUklad u = czytajStaryUklad(zapisz(q("gridxml_Wdefault.xml"), q(xml)), {});
        EXPECT_FALSE(u.wczytany) << xml;
        EXPECT_TRUE(u.nowe.empty()) << xml;
    }
    QString blad;
    EXPECT_EQ(Loadgrids(zapisz(q("gridxml_Vdefault.xml"), q("<inne/>")), &blad), nullptr);
    EXPECT_FALSE(blad.isEmpty());
}

// The file lies where a user can copy one in: nested or wide past any
// layout, or no well-formed XML, it is refused at once with the reason in
// Polish and the file named, never a crash or a freeze.
TEST_F(StaryUkladTest, AFileNestedOrWidePastTheBoundsIsRefusedAtOnce)
{
    // The names run from a0 to a99999 because XML forbids repeating an attribute in one element;
    // equal names would be a different error from the one tested.
    QString atrybuty;
    for (int i = 0; i < 100000; ++i)
        atrybuty += q(" a%1=\"x\"").arg(i);
    const struct
    {
        // opis labels a failing row; powod is the expected message without the file path, which is
        // only known once the file is written.
        const char *opis;
        QString xml;
        const char *powod;
    } przypadki[] = {
        {"100 000 nested", q("<grids><grid><columns>") + q("<a>").repeated(100000) + q("</a>").repeated(100000)
                               + q("</columns></grid></grids>"),
         "Dokument ma elementy zagnieżdżone głębiej niż 64 poziomy"},
        {"100 000 attributes", q("<grids><grid") + atrybuty + q("><columns/></grid></grids>"),
         "Dokument ma element z więcej niż 64 atrybutami"},
        // a scan of the first encoding sees UTF-8, Qt decodes by the last
        {"two encodings, UTF-7, 100 000 attributes",
         QString::fromStdString(vimo::testing::dokumentDwaKodowania(
             (q("<grids><grid") + atrybuty + q("><columns/></grid></grids>")).toStdString())),
         "Dokument ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, standalone, każde najwyżej raz)"},
        // what Qt's reader finds wrong is said in Polish, the file named
        {"a declaration after blanks", q(" <?xml version=\"1.0\"?><grids/>"),
         "deklaracja XML nie stoi na początku dokumentu (wiersz 1)"},
        {"cut short", q("<grids><grid>"), "dokument urywa się przed końcem (wiersz 1)"},
        {"version 1.1", q("<?xml version=\"1.1\"?><grids/>"), "Dokument ma wersję XML inną niż 1.0"},
    };
    for (const auto &p : przypadki) {
        // A steady clock, so a change of the system time can't disturb the measurement. The limit
        // covers writing the file and both reads.
        const auto poczatek = std::chrono::steady_clock::now();
        const QString plik = zapisz(q("gridxml_Udefault.xml"), p.xml);
        QString blad;
        EXPECT_EQ(Loadgrids(plik, &blad), nullptr) << p.opis;
        // The whole message is compared: the reason, a colon and a blank, then the path.
        EXPECT_EQ(blad, q(p.powod) + q(": ") + plik) << p.opis;
        EXPECT_FALSE(czytajStaryUklad(plik, {}).wczytany) << p.opis;
        EXPECT_LT(std::chrono::steady_clock::now() - poczatek, std::chrono::seconds(5)) << p.opis;
    }
}

TEST(GridXmlBinding, CollectionsAndAccessors)
{
    TXMLGridsType grids;
    // add returns a pointer to the new element inside the collection, so setting a value through
    // it changes the document itself.
    TXMLGridType *g = grids.add();
    g->setName(q("ANALIZA"));
    TXMLColumnsType *c = g->columns();
    c->add()->setTitle(q("B"));
    // Inserting at 0 puts A before the existing B; with C added at the end the order is A, B, C.
    c->insert(0)->setTitle(q("A"));
    c->add()->setTitle(q("C"));
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->item(0)->title(), q("A"));
    EXPECT_EQ(c->item(2)->title(), q("C"));
    // Removing index 1 takes out B, and C moves down from 2 to 1.
    c->remove(1);
    EXPECT_EQ(c->item(1)->title(), q("C"));
    // An index past the end gives a null pointer, not an exception, so callers have to check it.
    EXPECT_EQ(c->item(5), nullptr);
    TXMLColumnType *k = c->item(0);
    k->setSize(80);
    k->setSuma(2);
    EXPECT_EQ(k->size(), 80);
    EXPECT_EQ(k->suma(), 2);
    // decimal was never set on this column; reading a number that isn't there throws instead of
    // giving 0.
    EXPECT_THROW(k->decimal(), XmlConversionError);
    // Clearing the columns leaves the grid that holds them, with its name, in the collection.
    c->clear();
    EXPECT_EQ(c->count(), 0);
    EXPECT_EQ(grids.item(0)->name(), q("ANALIZA"));
    EXPECT_EQ(grids.count(), 1);
}

} // namespace
