// The plain logic behind the newer grid: search, layout file, filter-set
// documents and their table, the table print and the spreadsheet export.
#include "eksport_listy.h"
#include "lokalizacja_testowa.h"
#include "utf7_testowe.h"
#include "mgrid_eksport.h"
#include "mgrid_filtry.h"
#include "mgrid_szukaj.h"
#include "mgrid_uklad.h"
#include "mgrid_wydruk.h"
#include "skoroszyt_testowy.h"
#include "struktura.h"
#include "struktura_upgrade.h"

#include <surface.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "teksty_testowe.h"

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;
using vimo::dane::TFiltrowanie;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// Takes an amount in hundredths and gives it scale 2, so kw(10050) is 100.50 and kw(-5) is -0.05.
// Writing amounts as integers keeps binary fractions out of the test data.
db::Value kw(int64_t setne) { return db::ScaledInt{setne, 2}; }

// Five rows shared by the search checks. The names differ in separators and case, the amounts lie
// close to 100.00, and LP equals the record number, so a record number in a check points straight
// at a row.
struct Zbior
{
    ClientDataSet ds;
    Zbior()
    {
        ds.load({{"NAZWA", TFieldType::ftWideString, 40},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"LP", TFieldType::ftInteger},
                 {"DATA", TFieldType::ftTimeStamp},
                 {"LOGO", TFieldType::ftBlob}},
                {{"Kowalski", kw(10000), 1, db::Timestamp{{2024, 3, 5}, {14, 30, 0, 0}}, db::Null{}},
                 {"AB-C", kw(9950), 2, db::Timestamp{{2024, 3, 6}, {}}, db::Null{}},
                 {"a_bc", kw(10050), 3, db::Null{}, db::Bytes{"x"}},
                 {"1 2 3", kw(10051), 4, db::Null{}, db::Null{}},
                 {"ABC", kw(-250), 5, db::Null{}, db::Null{}}});
    }
    // Drives the search as a caller would: findFirst, then findNext until it returns false. The
    // name is read from the dataset and not from the search, so this relies on a match moving the
    // dataset to its record. Names come back in record order.
    QStringList znalezione(Tszukaj &s)
    {
        QStringList w;
        for (bool jest = s.findFirst(); jest; jest = s.findNext())
            w << ds.fieldByName("NAZWA").asString();
        return w;
    }
};

} // namespace

// One Tszukaj is reused through the test, so options set for one check stay in force for the next
// until they are changed. Moving or removing a block can therefore alter the blocks after it.
TEST(MgridSzukaj, TextsNumbersAndDates)
{
    Zbior z;
    Tszukaj s;
    s.setField(&z.ds, 0);
    ASSERT_TRUE(s.setValue(q("ab c")));
    // blanks, underscores and hyphens dropped, case ignored
    EXPECT_EQ(z.znalezione(s), (QStringList{q("AB-C"), q("a_bc"), q("ABC")}));
    // With fromLeft the match has to begin at the start of the text. "BC" sits inside AB-C and ABC
    // but begins none of the names, hence the empty list.
    s.fromLeft = true;
    s.setValue(q("BC"));
    EXPECT_EQ(z.znalezione(s), QStringList());
    s.fromLeft = false;
    // The slash is dropped from the sought text and the blanks from the field, so "12/3" and "1 2
    // 3" both become 123 and meet.
    s.onlyDigitsAndLetters = true;
    s.setValue(q("12/3"));
    EXPECT_EQ(z.znalezione(s), QStringList{q("1 2 3")});

    // 100.00 within 0.50 at two decimals: 99.50 and 100.50, not 100.51
    s.setField(&z.ds, 1);
    s.decimalPlaces = 2;
    // The tolerance works in both directions and includes its ends: 100.00 - 0.50 = 99.50 is AB-C
    // and 100.00 + 0.50 = 100.50 is a_bc, while 100.51 is one hundredth too far.
    s.odchylenie = *Money::parse("0.50");
    ASSERT_TRUE(s.setValue(q("100,00")));
    EXPECT_EQ(z.znalezione(s), (QStringList{q("Kowalski"), q("AB-C"), q("a_bc")}));
    // The description of the value shows the tolerance at four decimals, whatever decimalPlaces
    // says, and has two blanks after the sign.
    EXPECT_EQ(s.valueAstring(), QString::fromUtf8("100,00 +/-  0,5000"));
    // six decimals are compared at four
    s.decimalPlaces = 6;
    // A zero tolerance asks for equality, so 100.51 finds its own row and not its neighbour at
    // 100.50.
    s.odchylenie = {};
    s.setValue(q("100,51"));
    EXPECT_EQ(z.znalezione(s), QStringList{q("1 2 3")});
    // Text that does not parse as a number is reported through the return value of setValue for an
    // amount column.
    EXPECT_FALSE(s.setValue(q("sto")));

    // a date finds its day whatever the time
    s.setField(&z.ds, 3);
    ASSERT_TRUE(s.setValue(q("05.03.2024 14:30:00")));
    EXPECT_EQ(z.znalezione(s), QStringList{q("Kowalski")});

    // after the last match the search ends and goes back where it was
    s.setField(&z.ds, 0);
    // Both options are put back before the text search, as the digits-and-letters setting is still
    // on from the "12/3" check.
    s.onlyDigitsAndLetters = false;
    s.setValue(q("kowal"));
    // The dataset is put past the match on purpose. findFirst has to start from the top and not
    // from the current record, or Kowalski in record 1 would be missed.
    z.ds.setRecNo(4);
    EXPECT_TRUE(s.findFirst());
    EXPECT_EQ(z.ds.recNo(), 1);
    // Kowalski is the single match, so the next step fails. The dataset then has to stand on
    // record 1 again and not on the last row that was examined.
    EXPECT_FALSE(s.findNext());
    EXPECT_EQ(s.first(), 0);
    EXPECT_EQ(z.ds.recNo(), 1);
}

TEST(MgridUklad, ReadWriteAndBrokenFiles)
{
    QTemporaryDir dom;
    // The layout path is built from this variable, so it has to be set before plikUkladu is
    // called. It points the layout files at a temporary directory that goes away with the test.
    qputenv("VIMO_HOME", dom.path().toUtf8());
    const QString plik = plikUkladu(q("ANALIZA"));
    EXPECT_EQ(plik, dom.path() + q("/gridxmlV2/ANALIZA.xml"));
    // A grid name that would climb out of the layout directory gives an empty path instead of a
    // file name.
    EXPECT_EQ(plikUkladu(q("../x")), QString());

    // first opening makes an empty file
    WynikUkladu w = wczytajUklad(plik);
    // Reading has a side effect here: a missing file is reported as nowy and created at once,
    // which is why the second read of the same path reports wczytany.
    EXPECT_EQ(w.stan, StanUkladu::nowy);
    ASSERT_TRUE(QFile::exists(plik));
    EXPECT_EQ(wczytajUklad(plik).stan, StanUkladu::wczytany);

    UkladSiatki u;
    u.pictureToXls = 0;
    // The values are chosen to be hard to store: a carriage return in the title and a print width
    // of 5, under the minimum. The next column adds Polish letters and the characters that XML
    // must escape.
    u.setColumnParams({true, q("Kwota\rbrutto"), q("KWOTA"), 5, 2, 0xCCFFCC, 120, 1, 1}, q("default"), q("0"));
    u.setColumnParams({true, q("Żółć & <nazwa>"), q("NAZWA"), 30, 1, -1, 0, 0, 0}, q("default"), q("0"));
    ASSERT_EQ(zapiszUklad(plik, u), QString());
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    f.close();
    w = wczytajUklad(plik);
    ASSERT_EQ(w.stan, StanUkladu::wczytany) << w.blad.toStdString();
    EXPECT_EQ(w.uklad.pictureToXls, 0);
    // The column was stored as KWOTA and is asked for as kwota, so the lookup ignores case.
    const TxmlColumnParams k = w.uklad.column(q("kwota"), q("default"), q("0"));
    EXPECT_TRUE(k.ok);
    EXPECT_EQ(k.printsize, 10); // a print width below 10 reads as 10
    EXPECT_EQ(k.print, 2);
    EXPECT_EQ(k.kolor, 0xCCFFCC);
    EXPECT_EQ(k.size, 120);
    EXPECT_EQ(k.index, 1);
    EXPECT_EQ(w.uklad.column(q("NAZWA"), q("default"), q("0")).title, q("Żółć & <nazwa>"));
    // An unknown column is told apart by ok being false, not by an error.
    EXPECT_FALSE(w.uklad.column(q("NIEMA"), q("default"), q("0")).ok);
    // another operator's part gives no position or colour
    EXPECT_EQ(w.uklad.column(q("KWOTA"), q("ewa"), q("0")).index, -1);

    // not well formed, or a required element missing: told, the layout refused
    for (const char *zly : {"<grid><common>", "<grid><common><columns><column><title>x</title></column></columns></common></grid>"}) {
        // The good layout is overwritten with raw text. Truncate matters: without it the tail of
        // the longer, earlier layout would stay behind the new bytes and the case would test
        // something else.
        QFile z(plik);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly | QIODevice::Truncate));
        z.write(zly);
        z.close();
        const WynikUkladu b = wczytajUklad(plik);
        // The first text breaks off with its elements open. The second is well formed, but its
        // column has a title and nothing else. Both end in the same state with a message for the
        // user.
        EXPECT_EQ(b.stan, StanUkladu::bledny) << zly;
        EXPECT_FALSE(b.blad.isEmpty());
    }
    // The environment belongs to the whole process, and the directory is removed when the test
    // ends, so later tests must not inherit the path.
    qunsetenv("VIMO_HOME");
}

TEST(MgridWydruk, RulingPitchAndNumbers)
{
    DaneWydruku d;
    // Builds a column of width W. The print value decides its part in the table: 0 leaves it out,
    // 1 prints it, 2 prints it with a total.
    auto kol = [](int W, int print = 1) { return KolumnaWydruku{q("K"), 0, W, print, 2}; };
    // "|-------|" and one column: 9 + W + 1 characters
    d.kolumny = {kol(67)};
    // 9 + 67 + 1 = 77 characters is the widest table that still gets pitch 10. One character more,
    // 78, moves it to pitch 12.
    EXPECT_EQ(ukladTabeli(d, true).S.size(), 77);
    EXPECT_EQ(ukladTabeli(d, true).pitch, 10);
    d.kolumny = {kol(68)};
    EXPECT_EQ(ukladTabeli(d, true).pitch, 12);
    // 9 + 146 + 1 = 156 characters needs the densest pitch checked here and a page turned
    // sideways.
    d.kolumny = {kol(146)};
    EXPECT_EQ(ukladTabeli(d, true).pitch, 20);
    EXPECT_TRUE(ukladTabeli(d, true).poziomo);
    d.kolumny = {kol(10), kol(10, 0), kol(5, 2)};
    // Without the Lp column the ruling starts at the first printed column: ten dashes, nothing for
    // the column with print 0, then five. The column with print 2 is what turns the totals on.
    const UkladTabeli u = ukladTabeli(d, false);
    EXPECT_EQ(u.S, q("|----------|-----|"));
    EXPECT_TRUE(u.sumowanie);

    // Zero prints as blanks, but at the full width, so the rulings to its right stay in line.
    EXPECT_EQ(liczbaWydruku(Money{}, 6, 2), q("      "));
    // "1 234.50" takes eight characters with its thousands blank and is padded on the left to ten.
    EXPECT_EQ(liczbaWydruku(*Money::parse("1234.5"), 10, 2), q("  1 234.50"));
    EXPECT_EQ(liczbaWydruku(*Money::parse("-0.5"), 6, 2), q(" -0.50"));
    // A number that does not fit is replaced by asterisks across the cell. Cutting digits would
    // print a wrong but believable amount.
    EXPECT_EQ(liczbaWydruku(*Money::parse("123456"), 6, 2), q("******"));
}

namespace {

// Rows for a print of several pages: lp, name, amount, a blob and a date.
void wierszeWydruku(ClientDataSet &ds, int n)
{
    std::vector<std::vector<db::Value>> w;
    // Row i is worth i.00, so the total of n rows is n * (n + 1) / 2. The day is 1 + i % 28, which
    // stays between 1 and 28 and is valid in January. Row 3 has no date, to show an empty cell.
    for (int i = 1; i <= n; ++i)
        w.push_back({i, "Pozycja " + std::to_string(i), kw(i * 100), db::Bytes{"x"},
                     i == 3 ? db::Value(db::Null{}) : db::Value(db::Date{2024, 1, 1 + i % 28})});
    ds.load({{"LP", TFieldType::ftInteger}, {"NAZWA", TFieldType::ftWideString, 40}, {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
             {"LOGO", TFieldType::ftBlob}, {"DATA", TFieldType::ftDate}},
            std::move(w));
}

// The second value of a column is its field index in the rows of wierszeWydruku. The print order,
// 1, 3, 4, 2, differs from the field order on purpose, so a mix-up of the two shows. LP is absent
// because the print numbers the rows itself.
DaneWydruku daneWydruku()
{
    DaneWydruku d;
    d.tytul = q("Analiza księgi");
    d.firma = q("Firma Testowa");
    d.nip = q("1234567890");
    d.dataDruku = QDate(2024, 5, 1);
    d.kolumny = {{q("Nazwa"), 1, 14, 1, 0}, {q("Logo"), 3, 4, 1, 0}, {q("Data"), 4, 10, 1, 0}, {q("Kwota"), 2, 12, 2, 2}};
    return d;
}

} // namespace

namespace {

// Hands the print a surface the test keeps, so that what was drawn can be read after the job.
struct Przekaz : print::Surface
{
    // Held by reference and not owned: the print destroys this wrapper at the end of its job,
    // while the surface behind it has to outlive the wrapper for the test to read it.
    print::Surface &z;
    explicit Przekaz(print::Surface &z) : z(z) {}
    QSizeF rozmiarStrony() const override { return z.rozmiarStrony(); }
    using print::Surface::ustawCzcionke;
    // Overriding one ustawCzcionke hides the base's other overloads of that name. The using
    // declaration above keeps them callable through this type.
    void ustawCzcionke(const print::Czcionka &c) override { z.ustawCzcionke(c); }
    print::Czcionka czcionkaBiezaca() const override { return z.czcionkaBiezaca(); }
    double wysokoscLinii() const override { return z.wysokoscLinii(); }
    double wysokoscTekstu() const override { return z.wysokoscTekstu(); }
    double szerokoscTekstu(const QString &t) const override { return z.szerokoscTekstu(t); }
    void tekst(double x, double y, const QString &t) override { z.tekst(x, y, t); }
    void ramka(const QRectF &r, double g) override { z.ramka(r, g); }
    void wypelnij(const QRectF &r, const QColor &k) override { z.wypelnij(r, k); }
    void linia(double x1, double y1, double x2, double y2, double g) override { z.linia(x1, y1, x2, y2, g); }
    void obrazek(const QRectF &r, const QImage &o) override { z.obrazek(r, o); }
    void nowaStrona() override { z.nowaStrona(); }
    bool zakoncz() override { return z.zakoncz(); }
};

// Pages count from 0 here, so page 0 is the first one drawn on this surface. The texts keep the
// order in which they were recorded, and the check on the closing line depends on that.
QStringList linieStrony(const print::SurfaceZapisu &z, int strona)
{
    QStringList w;
    for (const auto &n : z.napisy())
        if (n.strona == strona)
            w << n.tekst;
    return w;
}

} // namespace

// The same rows are printed four times with one parameter object that is changed between the runs,
// so str_od and str_do carry over from one run to the next.
TEST(MgridWydruk, PagesCarryTheirTotals)
{
    ClientDataSet ds;
    wierszeWydruku(ds, 150);
    PYXrparamstamp p;
    p.jlp = true;
    p.filtry = {q("Filtr 1: Dodatnie")};
    p.textbottom = {q("Razem pozycji: 150")};
    print::SurfaceZapisu z;
    // Starts as true so that the false expected below can come from nowhere but the call of the
    // factory.
    bool poziomo = true;
    // The print asks for its surface through this function and passes the orientation it has
    // worked out. The table is 9 + 15 + 5 + 11 + 13 = 53 characters wide, well within an upright
    // page.
    const refekt r = printTable(ds, daneWydruku(), p, [&](bool poz) {
        poziomo = poz;
        return std::make_unique<Przekaz>(z);
    });
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_FALSE(poziomo);
    ASSERT_GE(z.strony(), 3);
    const QStringList s0 = linieStrony(z, 0);
    EXPECT_TRUE(s0.contains(q("Analiza księgi")));
    EXPECT_TRUE(s0.contains(q("Tabela przefiltrowana:")));
    EXPECT_TRUE(s0.contains(q(" - Filtr 1: Dodatnie")));
    EXPECT_TRUE(s0.contains(q("Strona 1")));
    EXPECT_TRUE(s0.contains(q("| Lp.   |Nazwa         |Logo|Data      |Kwota       |")));
    // the blob prints as an empty cell and the date and amount stay under their headers
    EXPECT_TRUE(s0.contains(q("|      1|Pozycja 1     |    |02.01.2024|        1.00|")));
    EXPECT_TRUE(s0.contains(q("|      3|Pozycja 3     |    |          |        3.00|")));
    // carried totals: page 2 starts from page 1's running total
    QString folio1, doPrz1, zPrz2;
    for (const QString &l : s0)
        if (l.startsWith(q("|Folio  |")))
            folio1 = l;
        else if (l.startsWith(q("|Do prz.|")))
            doPrz1 = l;
    for (const QString &l : linieStrony(z, 1))
        if (l.startsWith(q("|Z prz. |")))
            zPrz2 = l;
    ASSERT_FALSE(folio1.isEmpty());
    // Skips the leading 9 characters and the name, logo and date cells with their rulings, 15 + 5
    // + 11, to reach the amount. On page 1 nothing is carried in, so the page's own sum equals the
    // running total.
    EXPECT_EQ(folio1.mid(9 + 15 + 5 + 11), doPrz1.mid(9 + 15 + 5 + 11));
    // The labels differ, so the comparison begins after their 9 characters. The rest of the line
    // has to match blank for blank.
    EXPECT_EQ(zPrz2.mid(9), doPrz1.mid(9));
    // the last page closes with the grand total and the summary
    const QStringList ost = linieStrony(z, z.strony() - 1);
    QString razem;
    for (const QString &l : ost)
        if (l.startsWith(q("|Do prz.|")))
            razem = l;
    // 150 * 151 / 2 = 11325, printed with its thousands blank. The blanks in front belong to the
    // expected text and show that the amount is set to the right.
    EXPECT_TRUE(razem.endsWith(q("   11 325.00|"))) << razem.toStdString();
    EXPECT_TRUE(ost.contains(q("Razem pozycji: 150")));
    EXPECT_EQ(ost.last(), q("=== Koniec wydruku ==="));

    // pages 2 to 3 only: page 1's sums still count into page 2's carry
    print::SurfaceZapisu z2;
    p.str_od = 2;
    p.str_do = 3;
    ASSERT_TRUE(printTable(ds, daneWydruku(), p, [&](bool) { return std::make_unique<Przekaz>(z2); }).ok);
    // Skipped pages are not drawn at all. The surface holds two pages, and its page 0 is the
    // printed page 2, with its number kept.
    EXPECT_EQ(z2.strony(), 2);
    const QStringList a = linieStrony(z2, 0);
    EXPECT_FALSE(a.contains(q("Strona 1")));
    EXPECT_TRUE(a.contains(q("Strona 2")));
    QString zPrz;
    for (const QString &l : a)
        if (l.startsWith(q("|Z prz. |")))
            zPrz = l;
    EXPECT_EQ(zPrz.mid(9), doPrz1.mid(9));

    // the summary alone
    print::SurfaceZapisu z3;
    // A start page far beyond the end selects the closing summary without the table. str_do still
    // holds 3 from the run before and does not get in the way.
    p.str_od = 100000000;
    ASSERT_TRUE(printTable(ds, daneWydruku(), p, [&](bool) { return std::make_unique<Przekaz>(z3); }).ok);
    const QStringList b = linieStrony(z3, 0);
    EXPECT_TRUE(b.contains(q("Razem pozycji: 150")));
    EXPECT_FALSE(b.contains(q("Strona 1")));

    // an engine that does not start prints nothing and is no error
    EXPECT_TRUE(printTable(ds, daneWydruku(), p, [](bool) { return nullptr; }).ok);
}

// Three pages into a PDF, read back by outside tools.
TEST(MgridWydruk, ThreePagesToPdf)
{
    // Both tools are looked up before any work, so a machine without them skips the test instead
    // of failing it.
    const QString pdftotext = QStandardPaths::findExecutable(q("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(q("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // the PDF surface lays text out with real fonts
    static int argc = 1;
    // The application object keeps references to argc and argv for its whole life, so they are
    // static and not locals of the test.
    static char nazwa[] = "mgrid";
    static char *argv[] = {nazwa, nullptr};
    // A process may have one application object, so an existing one is reused. The one created
    // here is left alive, as fonts and images of later tests may still depend on it.
    static QGuiApplication *app = qApp ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    QTemporaryDir dir;
    ClientDataSet ds;
    // as many rows as three A4 pages hold with the fonts of this machine
    // The PDF job, its pages counted.
    struct Licznik : Przekaz
    {
        // The wrapper refers to the surface, and this member owns it. The base is initialised
        // first, while p still holds the surface; moving the pointer afterwards does not move the
        // surface, so the reference stays good.
        std::unique_ptr<print::Surface> pdf;
        // Starts at 1 because the first page is begun without a call of nowaStrona. Two calls
        // therefore make three pages.
        int strony = 1;
        explicit Licznik(std::unique_ptr<print::Surface> p) : Przekaz(*p), pdf(std::move(p)) {}
        void nowaStrona() override { ++strony; Przekaz::nowaStrona(); }
    };
    // How many rows fill a page depends on the fonts, so the row count is searched for: 40, 60, 80
    // and so on until the job has three pages. The step has to stay smaller than a page, or three
    // could be jumped over.
    for (int n = 40;; n += 20) {
        wierszeWydruku(ds, n);
        PYXrparamstamp p;
        p.jlp = true;
        p.textbottom = {q("Podsumowanie tabeli")};
        int strony = 0;
        printTable(ds, daneWydruku(), p, [&](bool poz) {
            auto l = std::make_unique<Licznik>(powierzchniaPdfTabeli(dir.filePath(q("proba.pdf")), poz));
            struct Koniec : Licznik
            {
                // Refers to the counter of the current pass outside the factory. The print owns
                // the surface and destroys it, so the destructor is the last moment at which the
                // page count can be handed out.
                int &wynik;
                // Takes over the counting surface by moving it. The PDF surface itself stays where
                // it is, so the forwarding reference in the base remains valid.
                Koniec(Licznik &&l, int &w) : Licznik(std::move(l)), wynik(w) {}
                ~Koniec() override { wynik = strony; }
            };
            return std::make_unique<Koniec>(std::move(*l), strony);
        });
        if (strony == 3)
            break;
        // Reached when the count is not 3. Below 3 the loop goes on; above 3 the rows have passed
        // the target and the test stops instead of looping without end.
        ASSERT_LT(strony, 3);
    }
    PYXrparamstamp p;
    p.jlp = true;
    p.textbottom = {q("Podsumowanie tabeli")};
    const QString pdf = dir.filePath(q("tabela.pdf"));
    // Prints the rows left in ds by the last pass of the loop, the ones that gave three pages. The
    // parameters have to match those of the loop, or the page count could change.
    const refekt r = printTable(ds, daneWydruku(), p, [&](bool poz) { return powierzchniaPdfTabeli(pdf, poz); });
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    QProcess t;
    // "-layout" keeps the blanks between the columns, which the header check needs, and "-" sends
    // the text to standard output.
    t.start(pdftotext, {q("-layout"), pdf, q("-")});
    ASSERT_TRUE(t.waitForFinished(60000));
    const QString tekst = QString::fromUtf8(t.readAllStandardOutput());
    // pdftotext ends a page with a form feed, so three of them mean three pages.
    EXPECT_EQ(tekst.count(u'\f'), 3) << tekst.left(3000).toStdString();
    EXPECT_TRUE(tekst.contains(q("| Lp.   |Nazwa         |Logo|Data      |Kwota       |"))) << tekst.left(1500).toStdString();
    EXPECT_TRUE(tekst.contains(q("|Z prz. |")));
    EXPECT_TRUE(tekst.contains(q("|Do prz.|")));
    EXPECT_TRUE(tekst.contains(q("Strona 3")));
    EXPECT_TRUE(tekst.contains(q("Podsumowanie tabeli")));
    QProcess ppm;
    // Renders one picture per page at a low resolution, as the number of files is what counts. The
    // prefix "str" keeps them apart from the two PDFs in the same directory.
    ppm.start(pdftoppm, {q("-png"), q("-r"), q("40"), pdf, dir.filePath(q("str"))});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    EXPECT_EQ(QDir(dir.path()).entryList({q("str*.png")}).size(), 3);
}

namespace {

// Writes a one-colour picture named nazwa.jpg into the folder. The colour does not matter to the
// tests; the size does, because the export scales by it.
QString jpg(const QString &folder, const QString &nazwa, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString p = folder + u'/' + nazwa + q(".jpg");
    img.save(p, "JPEG");
    return p;
}

// Reads one part of the workbook, which is a zip package, through unzip's standard output without
// unpacking it to disk. If unzip cannot be started the result is empty, and the checks on its
// content fail.
QByteArray zZipa(const QString &xlsx, const QString &wpis)
{
    QProcess u;
    u.start(q("unzip"), {q("-p"), xlsx, wpis});
    u.waitForFinished(30000);
    return u.readAllStandardOutput();
}

} // namespace

TEST(MgridEksport, TypedCellsWidthsAndPictures)
{
    QTemporaryDir dir;
    jpg(dir.path(), q("p1"), 400, 200);
    jpg(dir.path(), q("p2"), 100, 100);
    ClientDataSet ds;
    // The rows cover the cell cases: a whole amount, one with a fraction and one below zero, empty
    // and filled blobs and dates, and the picture name "brak", for which no file was made.
    ds.load({{"NAZWA", TFieldType::ftWideString, 40},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
             {"LOGO", TFieldType::ftBlob},
             {"DATA", TFieldType::ftDate},
             {"ZDJ", TFieldType::ftWideString, 20},
             {"UKRYTA", TFieldType::ftInteger}},
            {{"Żółć", kw(1200), db::Bytes{"x"}, db::Date{2024, 3, 5}, "p1", 1},
             {"Beta", kw(1250), db::Null{}, db::Null{}, "p2", 2},
             {"Gamma", kw(-5), db::Null{}, db::Date{2024, 12, 31}, "brak", 3}});
    // The last two columns are left out in two different ways, one by its false flag and one by
    // its final 0, so four of the six reach the sheet.
    const std::vector<KolumnaXlsx> kol = {{q("Nazwa"), 0}, {q("Kwota"), 1}, {q("Logo"), 2}, {q("Data"), 3},
                                          {q("Ukryta"), 5, false}, {q("Bez eksportu"), 5, true, 0}};
    UstawieniaXlsx u;
    // Points at the ZDJ field by its index in the dataset, not in the list of columns. The
    // pictures get a column of their own after the four exported ones.
    u.pictureField = 4;
    u.pictureDir = dir.path();
    // The double ending is deliberate: the conversion further down replaces the last part alone,
    // which gives lista.xls.csv.
    const QString plik = dir.filePath(q("lista.xls.xlsx"));
    ASSERT_EQ(eksportujXlsx(ds, kol, u, plik), QString());
    // no temporary file left beside it
    EXPECT_EQ(QDir(dir.path()).entryList({q("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());

    const QString arkusz = QString::fromUtf8(zZipa(plik, q("xl/worksheets/sheet1.xml")));
    // four exported columns 170 pixels wide, and the picture column 202
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(arkusz.contains(QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"24.28").arg(k))) << arkusz.toStdString();
    // At seven pixels a character, 202 / 7 = 28.857, as 170 / 7 = 24.2857 for the others. The
    // expected text stops after two decimals, so the further digits are left open.
    EXPECT_TRUE(arkusz.contains(q("<col min=\"5\" max=\"5\" width=\"28.85")));
    // rows with a picture are 102 pixels (76.5 points) high
    EXPECT_TRUE(arkusz.contains(q("ht=\"76.5\"")));
    const QString rysunek = QString::fromUtf8(zZipa(plik, q("xl/drawings/drawing1.xml")));
    // 400 x 200 goes in at 200 x 100 pixels (9525 EMU a pixel); the missing picture adds nothing
    EXPECT_TRUE(rysunek.contains(q("<a:ext cx=\"1905000\" cy=\"952500\"/>"))) << rysunek.toStdString();
    // The 100 x 100 picture keeps its size, 100 * 9525 = 952500 each way. Pictures are made
    // smaller to fit but not enlarged.
    EXPECT_TRUE(rysunek.contains(q("<a:ext cx=\"952500\" cy=\"952500\"/>")));
    EXPECT_EQ(rysunek.count(q("<xdr:pic>")), 2);

    const QString soffice = QStandardPaths::findExecutable(q("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    // A profile of its own keeps the conversion away from the user's settings and from an office
    // instance that is already running.
    QTemporaryDir profil;
    QProcess p;
    p.setProcessEnvironment(testy::srodowiskoArkusza());
    // 44 and 34 are the codes of the comma and the double quote, the separators that the reading
    // below strips and the expected lines are written with.
    p.start(soffice, {q("-env:UserInstallation=file://") + profil.path(), q("--headless"), q("--convert-to"),
                      q("csv:Text - txt - csv (StarCalc):44,34,76,1"), q("--outdir"), dir.path(), plik});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(dir.filePath(q("lista.xls.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    // texts come back quoted
    const QStringList linie = QString::fromUtf8(csv.readAll()).remove(u'\r').remove(u'"').split(u'\n', Qt::SkipEmptyParts);
    // One line of titles and three of rows. Removing the quotes does no harm to the comparison,
    // because no cell of this data holds a comma or a quote.
    ASSERT_EQ(linie.size(), 4);
    EXPECT_EQ(linie[0], q("Nazwa,Kwota,Logo,Data"));
    // 12.00 as a whole number, 12.50 with two decimals, the blob an empty cell, dates as dates
    EXPECT_EQ(linie[1], q("Żółć,12,,05.03.2024"));
    EXPECT_EQ(linie[2], q("Beta,12.50,,"));
    EXPECT_EQ(linie[3], q("Gamma,-0.05,,31.12.2024"));
}

// Each amount is its exact decimal in the sheet (the workbook library's
// sixteen digits gave 85.18000000000001), the titles without their padding.
TEST(MgridEksport, AmountsAreTheirExactDecimalsAndTitlesAreTrimmed)
{
    QTemporaryDir dir;
    ClientDataSet ds;
    // 85.18 has no exact binary form and shows its error at high precision. The others cover a
    // negative fraction, a whole amount and a larger number.
    ds.load({{"NAZWA", TFieldType::ftWideString, 40}, {"VAT", TFieldType::ftFMTBcd, 0, 2}},
            {{"Kupiec", kw(8518)}, {"Nabywca", kw(-30)}, {"Trzeci", kw(1200)}, {"Czwarty", kw(123456789)}});
    const std::vector<KolumnaXlsx> kol = {{q("Nabywca      "), 0}, {q(" Wart.VAT "), 1}};
    const QString plik = dir.filePath(q("lista.xlsx"));
    ASSERT_EQ(eksportujXlsx(ds, kol, UstawieniaXlsx{}, plik), QString());
    // Trailing zeros are gone: -0.30 is stored as -0.3 and 12.00 as 12. Comparing the whole map
    // also catches a cell too many, not just a wrong one.
    const std::map<QString, QString> oczekiwane = {
        {q("A1"), q("Nabywca")}, {q("B1"), q("Wart.VAT")}, {q("A2"), q("Kupiec")},  {q("B2"), q("85.18")},
        {q("A3"), q("Nabywca")}, {q("B3"), q("-0.3")},     {q("A4"), q("Trzeci")},  {q("B4"), q("12")},
        {q("A5"), q("Czwarty")}, {q("B5"), q("1234567.89")},
    };
    EXPECT_EQ(testy::komorkiArkusza(plik), oczekiwane);
}

// Under the users' locale the C library writes a decimal comma. Both
// exports keep the point in every number of the package: the workbook
// library's page margins, column widths, row heights and picture scales,
// and the cells' values.
TEST(MgridEksport, EveryNumberOfTheWorkbookHasAPointUnderThePolishLocale)
{
    // The locale has to be in place before the exports run, since the numbers are formatted while
    // the workbook is written.
    const vimo::testing::LokalizacjaTestu pl(vimo::testing::kLokalizacjaUzytkownika);
    ASSERT_TRUE(pl.ok()) << "no locale pl_PL.UTF-8 (scripts/install-deps.sh generates it)";
    QTemporaryDir dir;
    jpg(dir.path(), q("p1"), 400, 200);
    ClientDataSet ds;
    ds.load({{"NAZWA", TFieldType::ftWideString, 40},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
             {"DATA", TFieldType::ftDate},
             {"ZDJ", TFieldType::ftWideString, 20}},
            {{"Kupiec", kw(8518), db::Date{2024, 3, 5}, "p1"}, {"Nabywca", kw(-30), db::Null{}, "brak"}});
    const std::vector<KolumnaXlsx> kol = {{q("Nazwa"), 0}, {q("Kwota"), 1}, {q("Data"), 2}};
    // The older export finds its fields by name and takes a number format, while the newer one
    // takes field indexes. Both lists describe the same three columns.
    const std::vector<KolumnaEksportu> kolListy = {
        {true, q("Nazwa"), q("NAZWA"), QString()}, {true, q("Kwota"), q("KWOTA"), q("#,##0.00")},
        {true, q("Data"), q("DATA"), QString()}};
    UstawieniaXlsx zObrazkami;
    zObrazkami.pictureField = 3;
    zObrazkami.pictureDir = dir.path();
    // A copy that differs in one flag, so a difference between the first two cases can come from
    // that way of writing alone.
    UstawieniaXlsx stalaPamiec = zObrazkami;
    stalaPamiec.staleZuzyciePamieci = true;
    // The three ways of writing share one signature: a path goes in, an error text comes out,
    // empty on success. A null width means that the width is not checked for that case.
    const struct
    {
        const char *nazwa;
        std::function<QString(const QString &)> eksport;
        const char *szerokosc; // a column's width as the library writes it
    } cases[] = {
        {"newer grid", [&](const QString &p) { return eksportujXlsx(ds, kol, zObrazkami, p); }, "width=24.28515625"},
        {"newer grid, rows written as they come", [&](const QString &p) { return eksportujXlsx(ds, kol, stalaPamiec, p); },
         "width=24.28515625"},
        {"older list", [&](const QString &p) { return zapiszXls(ds, kolListy, q("Lista"), p); }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazwa);
        const QString plik = dir.filePath(QString::fromUtf8(c.nazwa) + q(".xlsx"));
        ASSERT_EQ(c.eksport(plik), QString());
        const QStringList liczby = testy::liczbyPaczki(plik);
        // The entries have the form "part element@attribute=value", so a comma in one of them
        // points to a number written the local way. The message then names the part it is in.
        const QStringList zPrzecinkiem = liczby.filter(q(","));
        EXPECT_TRUE(zPrzecinkiem.isEmpty()) << zPrzecinkiem.join(u'\n').toStdString();
        // These checks also guard the one above: an empty list would contain no comma and pass it
        // without proof.
        EXPECT_TRUE(liczby.contains(q("xl/worksheets/sheet1.xml pageMargins@left=0.7"))) << liczby.join(u'\n').toStdString();
        EXPECT_TRUE(liczby.contains(q("xl/worksheets/sheet1.xml v=85.18")));
        EXPECT_TRUE(liczby.contains(q("xl/worksheets/sheet1.xml v=-0.3")));
        if (c.szerokosc) {
            EXPECT_TRUE(liczby.contains(q("xl/worksheets/sheet1.xml col@") + q(c.szerokosc)));
        }
    }
}

// A list's workbook holds the taxpayer's data: whichever list writes it, it
// is the owner's alone under the usual umask, also over an older file left
// readable by others or a link planted at its name, whose target stays.
TEST(MgridEksport, BothWorkbookExportsAreTheOwnersAloneUnderTheUsualUmask)
{
    // Sets the mask for the whole process, under which a plainly created file would come out as
    // 0644. The 0600 expected below then has to be the work of the export and not of a strict mask
    // on the machine. The old mask is kept for the end.
    const mode_t umaskDotad = ::umask(022);
    QTemporaryDir dir;
    ClientDataSet ds;
    ds.load({{"NAZWA", TFieldType::ftWideString, 40}, {"KWOTA", TFieldType::ftFMTBcd, 0, 2}},
            {{"Kupiec", kw(8518)}});
    const std::vector<KolumnaXlsx> kol = {{q("Nazwa"), 0}, {q("Kwota"), 1}};
    const std::vector<KolumnaEksportu> kolListy = {{true, q("Nazwa"), q("NAZWA"), QString()},
                                                   {true, q("Kwota"), q("KWOTA"), q("#,##0.00")}};
    // Stands for somebody else's file, the target of the link. Its content is read back after the
    // loops to show that no export wrote through the link.
    const QString ofiara = dir.filePath(q("cudzy"));
    {
        QFile f(ofiara);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cudze");
    }
    const struct
    {
        const char *nazwa;
        std::function<QString(const QString &)> eksport;
    } cases[] = {
        {"newer grid", [&](const QString &p) { return eksportujXlsx(ds, kol, UstawieniaXlsx{}, p); }},
        {"older list", [&](const QString &p) { return zapiszXls(ds, kolListy, q("Lista"), p); }},
    };
    // Uses lstat and not stat, so that a link would be judged itself and not by its target.
    // Returns the permission bits, or -1 if the file cannot be examined, which matches no expected
    // mode.
    auto tryb = [](const QString &p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nazwa);
        for (const char *przedtem : {"nothing", "an older file", "a link"}) {
            SCOPED_TRACE(przedtem);
            const QString plik = dir.filePath(QString::fromUtf8(c.nazwa) + q(".xlsx"));
            // Clears the result of the pass before, as the three starting states share one file
            // name within a case. Removing a link removes the link and leaves its target.
            QFile::remove(plik);
            // Converted to std::string so that the characters are compared; two const char
            // pointers would be compared by address.
            if (przedtem == std::string("an older file")) {
                QFile f(plik);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("stary");
                f.close();
                // The mode is set outright, so the starting state does not depend on how the file
                // was created.
                ASSERT_EQ(::chmod(QFile::encodeName(plik).constData(), 0644), 0);
            } else if (przedtem == std::string("a link")) {
                ASSERT_TRUE(QFile::link(ofiara, plik));
            }
            ASSERT_EQ(c.eksport(plik), QString());
            EXPECT_FALSE(QFileInfo(plik).isSymLink());
            // Holds for the older file too: its 0644 must not survive the export.
            EXPECT_EQ(tryb(plik), 0600);
            // Shows that a readable workbook was written, not just an empty file with the right
            // mode.
            EXPECT_FALSE(testy::liczbyPaczki(plik).isEmpty());
        }
    }
    QFile f(ofiara);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("cudze"));
    ::umask(umaskDotad);
}

TEST(MgridZestawy, DocumentRoundTrip)
{
    ClientDataSet ds;
    ds.load({{"NAZWA", TFieldType::ftWideString, 40}, {"KWOTA", TFieldType::ftFMTBcd, 0, 2}},
            {{"abc", kw(15000)}, {"a<b", kw(50)}, {"xyz", kw(20000)}});
    // Prepares a filter manager as a screen would: columns, then the dataset, then the browse
    // filters. The managers share ds, so recordCount reflects the one that applied its filter
    // last.
    auto manager = [&](TFiltrowanie &f) {
        f.setColumns({{q("NAZWA"), q("Nazwa"), TFieldType::ftWideString}, {q("KWOTA"), q("Kwota"), TFieldType::ftFMTBcd}});
        f.setDataset(&ds);
        f.prepareBrowseFilters();
    };
    TFiltrowanie a;
    manager(a);
    // an empty user form
    EXPECT_EQ(filtryJakoXml(a, q("G"), QString()),
              q("<gridfiltr>\r<gridname>G</gridname>\r<filtername></filtername>\r<predefinedfilters>\r\r</predefinedfilters>\r"
                "<browsefilters>\r<column></column>\r<filters>\r</filters>\r</browsefilters>\r<softfilters>\r\r</softfilters></gridfiltr>"));
    // The last argument says whether the filter is switched on. This one is off: were it on, the
    // row a<b, worth 0.50, would be lost and the count below would be 0.
    a.pushPreDefinedFilter(q("KWOTA > 100"), q("Duże"), false);
    a.pushPreDefinedFilter(q("KWOTA > 0"), q("Dodatnie"), true);
    dane::Tfiltr t;
    t.column = a.columns()[0];
    t.condition = q("zawiera");
    t.Value = q("a");
    a.pushSoftFilter(a.softFilters.newSimpleFilter(), t);
    a.LastBrowseFiltr()->setText(q("a<b"));
    // The active filters add up: KWOTA > 0 keeps the three rows, "contains a" leaves abc and a<b,
    // and the browse text a<b leaves one.
    EXPECT_EQ(ds.recordCount(), 1) << a.filterExpression().toStdString();
    const QString xml = filtryJakoXml(a, q("G"), QString());
    EXPECT_TRUE(xml.contains(q("<text>a&lt;b</text>")));
    EXPECT_FALSE(xml.contains(q("hardfilters")));

    TFiltrowanie b;
    manager(b);
    // A filter the target already has. Loading the document replaces the predefined filters
    // instead of adding to them, so two are found afterwards and not three.
    b.pushPreDefinedFilter(q("1=1"), q("Ekranu"), true);
    filtryZXml(b, xml);
    ASSERT_EQ(b.preDefinedFilters.filters.size(), 2u);
    EXPECT_FALSE(b.preDefinedFilters.filters[0]->active());
    EXPECT_TRUE(b.preDefinedFilters.filters[1]->active());
    ASSERT_EQ(b.softFilters.filters.size(), 1u);
    EXPECT_EQ(b.browseFilters().front()->text(), q("a<b"));
    // Equal expressions show that the document carries the whole state, the on and off switches
    // included, and not just the names.
    EXPECT_EQ(b.filterExpression(), a.filterExpression());
    EXPECT_EQ(ds.recordCount(), 1);
    // a blank document leaves the hard filters only
    filtryZXml(b, QString());
    // With the document's filters gone, the dataset shows its three rows again. The refusals
    // further down start from this state.
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_THROW(filtryZXml(b, q("<gridfiltr><x>")), dane::DataSetError);
    // nested or wide past any set: refused with the reason, never a crash
    QString atrybuty;
    // The attribute names are numbered because a repeated name would be an error of its own and
    // hide the limit that is under test.
    for (int i = 0; i < 100000; ++i)
        atrybuty += q(" a%1=\"x\"").arg(i);
    // Pairs a document with the exact message expected for it. The texts are shown to users, so a
    // change of wording has to be made here as well.
    const std::pair<QString, std::string> wrogie[] = {
        {q("<gridfiltr>") + q("<a>").repeated(100000) + q("</a>").repeated(100000) + q("</gridfiltr>"),
         "Błąd zestawu filtrów: Dokument ma elementy zagnieżdżone głębiej niż 64 poziomy"},
        {q("<gridfiltr") + atrybuty + q("/>"), "Błąd zestawu filtrów: Dokument ma element z więcej niż 64 atrybutami"},
        // a scan of the first encoding sees UTF-8, Qt decodes by the last
        {QString::fromStdString(vimo::testing::dokumentDwaKodowania(
             (q("<gridfiltr>") + q("<a>").repeated(100000) + q("</a>").repeated(100000) + q("</gridfiltr>")).toStdString())),
         "Błąd zestawu filtrów: Dokument ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, "
         "standalone, każde najwyżej raz)"},
        // what Qt's reader finds is said in Polish too, and a 1.1 document
        // is refused as the other readers refuse it
        {q("<gridfiltr><x>"), "Błąd zestawu filtrów: dokument urywa się przed końcem (wiersz 1)"},
        {q(" <?xml version=\"1.0\"?><gridfiltr/>"),
         "Błąd zestawu filtrów: deklaracja XML nie stoi na początku dokumentu (wiersz 1)"},
        {q("<gridfiltr></filtr>"), "Błąd zestawu filtrów: znacznik zamykający nie pasuje do otwierającego (wiersz 1)"},
        {q("<?xml version=\"1.1\"?><gridfiltr/>"), "Błąd zestawu filtrów: Dokument ma wersję XML inną niż 1.0"},
        {q("<x/>"), "Błąd zestawu filtrów: to nie jest zestaw filtrów (brak elementu <gridfiltr>)"},
    };
    // The name xml hides the outer one inside the loop. The outer xml still holds the good
    // document saved from the first manager, which is loaded again after the loop.
    for (const auto &[xml, powod] : wrogie) {
        try {
            filtryZXml(b, xml);
            ADD_FAILURE() << powod;
        } catch (const dane::DataSetError &e) {
            EXPECT_EQ(std::string(e.what()), powod);
        }
        // A refused document leaves the filters as they were, so the three rows stay visible after
        // a failure.
        EXPECT_EQ(ds.recordCount(), 3) << powod;
    }

    // a column that is gone: the saved expression keeps working
    TFiltrowanie c;
    // This manager does not know NAZWA, the column of the saved soft filter. The dataset still has
    // it, so the stored expression can be applied.
    c.setColumns({{q("KWOTA"), q("Kwota"), TFieldType::ftFMTBcd}});
    c.setDataset(&ds);
    filtryZXml(c, xml);
    ASSERT_EQ(c.softFilters.filters.size(), 1u);
    const dane::TBasicFiltr &zapisany = *c.softFilters.filters[0]->filters[0];
    EXPECT_EQ(zapisany.filterExpression(), q("(lower(NAZWA) like '%a%' )"));
    // The caption "Nazwa" can come from the document alone, since no column of this manager
    // carries it.
    EXPECT_EQ(zapisany.filterDescripction(), q("Nazwa zawiera 'a'"));
}

// Gives its tests a database with the tables of the main base in place. The structure is brought
// up over a separate connection that closes when SetUp returns, and a failure there stops the test
// before its body runs.
class MgridZestawyBaza : public db::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        const std::string log = db.filePath("vimo_update.log");
        db::Connection upgrade = db.connect("NONE");
        ASSERT_TRUE(sprawdzStrukture(upgrade, tabeleBazyGlownej(), log));
    }
};

TEST_F(MgridZestawyBaza, SetsRoundTripThroughTheTable)
{
    // names and contents that would break a statement built as text
    std::vector<TGridFilter> z{{0, q("Zestaw 'pierwszy'"), q("<gridfiltr>Ż'</gridfiltr>"), true},
                               {0, q("Drugi"), q("<gridfiltr>2</gridfiltr>"), true}};
    // Saving writes back into the vector: a new set receives its id and loses the nowy mark, so a
    // later save of the same vector updates it instead of inserting it again.
    zapiszZestawy(conn, q("GRID'A"), z);
    ASSERT_GT(z[0].id, 0);
    EXPECT_FALSE(z[0].nowy);
    // A set of another grid, there to show at the end that saving and deleting under GRID'A leaves
    // it untouched.
    std::vector<TGridFilter> inne{{0, q("Obcy"), q("<gridfiltr/>"), true}};
    zapiszZestawy(conn, q("GRID_B"), inne);

    db::Connection drugie = db.connect(); // another workstation, after a restart
    std::vector<TGridFilter> w;
    wczytajZestawy(drugie, q("GRID'A"), w);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].name, q("Zestaw 'pierwszy'"));
    EXPECT_EQ(w[0].content, q("<gridfiltr>Ż'</gridfiltr>"));
    EXPECT_EQ(w[1].name, q("Drugi"));

    // rename one, delete the other, add a third; a blank content is skipped on load
    w[0].name = q("Nowa nazwa");
    // Deleting is a mark on the entry, carried out by the next save, which also takes the entry
    // out of the vector: three entries less one gives the two checked below.
    w[1].deleted = true;
    w.push_back({0, q("Pusty"), QString(), true});
    zapiszZestawy(drugie, q("GRID'A"), w);
    EXPECT_EQ(w.size(), 2u);
    std::vector<TGridFilter> po;
    wczytajZestawy(conn, q("GRID'A"), po);
    // The table now holds the renamed set and the blank one, and loading passes over the blank.
    ASSERT_EQ(po.size(), 1u);
    EXPECT_EQ(po[0].name, q("Nowa nazwa"));
    // The vector still holds one set from the load before. Loading replaces its content, otherwise
    // there would be two.
    wczytajZestawy(conn, q("GRID_B"), po);
    EXPECT_EQ(po.size(), 1u);

    // Returns the index of a set whose name is blank, with spaces counting as blank, or -1 if the
    // names are filled in. Here the second entry gives 1.
    EXPECT_EQ(pustaNazwaZestawu({{0, q("a")}, {0, q("  ")}}), 1);
    EXPECT_EQ(pustaNazwaZestawu({{0, q("a")}}), -1);
}
