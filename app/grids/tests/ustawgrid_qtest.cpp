/*
 * Checks how a data grid is dressed up from a catalogue of headings, option letters, saved ini
 * files and font settings, and how it then paints, sorts, and answers clicks. The fixture gives
 * the tests a fresh temporary home folder, a three-row dataset and a grid bound to it; a test
 * adjusts the shared settings, calls ustawgrid and inspects the columns, the files or the last
 * drawing. Settings, the login, the screen size and the menu are global state, so they have to be
 * set before ustawgrid or the click that reads them, and init puts most of them back. Expected
 * widths are computed from font metrics.
 */
#include "vimo_qtest.h"
#include "client_dataset.h"
#include "dbgrid.h"
#include "katalog_kolumn.h"
#include "kolory_kolumn.h"
#include "lista_kolorow.h"
#include "tform_grid.h"
#include "ustawgrid.h"

#include <inifile.h>
#include <pliki_nie_zwykle.h>
#include <tdm.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

using vimo::dialogi::kKolorAnulowany;

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// The field order is relied on elsewhere: wiersz lists its values in the same order, and tests
// address NAZWA as column 1 and WARTOSC as column 3. Adding a field in the middle shifts both.
std::vector<dane::TFieldDef> pola()
{
    return {
        {"ID", TFieldType::ftInteger, 0, 0, "T", true},
        {"NAZWA", TFieldType::ftWideString, 60, 0, "T", false},
        {"LOGIN", TFieldType::ftWideString, 20, 0, "T", false},
        {"WARTOSC", TFieldType::ftFMTBcd, 0, 2, "T", false},
        {"KWOTA", TFieldType::ftFloat, 0, 0, "T", false},
        {"HASLO", TFieldType::ftWideString, 20, 0, "T", false},
        {"DATA", TFieldType::ftDate, 0, 0, "T", false},
    };
}

// The arguments are the values the tests vary; LOGIN, HASLO and DATA are the same in the rows
// built here. The amount comes in hundredths: 1250 becomes 12.50.
std::vector<db::Value> wiersz(int id, const char *nazwa, int64_t grosze, double kwota)
{
    return {db::Value(id), db::Value(nazwa), db::Value("x"), db::Value(db::ScaledInt{grosze, 2}),
            db::Value(kwota), db::Value("tajne"), db::Value(db::Date{2024, 3, 5})};
}

// ID and DATA are left out on purpose of the default rules: a column with no entry keeps its own
// title and gets a width by type. LOGIN has a title without a mark, and the empty heading of HASLO
// hides that column.
const aos katalog = {
    {"NAZWA", "Nazwa {30}"},
    {"LOGIN", "Login"},
    {"WARTOSC", "Wartość {14.2}"},
    {"KWOTA", "Kwota {12.0}"},
    {"HASLO", ""},
};

// The grid font at a size index, as the settings give it, and the pixels a
// character takes in it: widths follow the font the grid really draws with,
// so these figures differ between platforms and are computed, not written.
QFont pismoGrida(int rozmiar, bool pogrubione = false, bool kursywa = false)
{
    // The family has to match the one ustawgrid puts on the grid, or the widths computed here
    // would belong to another font.
    QFont f(QStringLiteral("Arial"));
    // The number is taken as points, not as an index, so callers holding a settings index turn it
    // into points with rozmiarCzcionki first.
    f.setPointSize(rozmiar);
    f.setBold(pogrubione);
    f.setItalic(kursywa);
    return f;
}

// Twelve points is what init selects: grid_font 3 stands for 12 in the size table. Tests that
// change grid_font compute their own factor instead.
int znak12()
{
    return wspolczynnikSzerokosci(pismoGrida(12));
}

QString sekcjaOperatora(const char *klucz)
{
    // The file is opened anew on each call, so the answer is what has reached the disk and not
    // what a grid holds in memory. A missing key gives "?", which no saved number can equal.
    const IniFile ini(plikGridowOperatora().toStdString());
    return QString::fromStdString(ini.readString("GRID_TEST", klucz, "?"));
}

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test function and each of its
// data rows, so a row starts with an empty home folder and an unsorted dataset.
class UstawgridTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One Tdm serves the whole run; layoutComesBack reads its ignore_title_click flag after a
        // drag.
        m_dm = std::make_unique<Tdm>();
        // The menu is a single shared object, so this setting holds for the later tests too. They
        // read its items and the stored popup values directly.
        MenuGrida::instance().otwieraj = false;
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The home folder has to be redirected before a grid is set up, because the paths of the
        // layout files are derived from it. A new folder per test keeps one test's saved widths
        // and order out of the next.
        qputenv("VIMO_HOME", m_dir->path().toUtf8());
        // Station 7 and operator ADM decide the file names: grids_7.ini for the station and
        // grids_ADM.ini for the operator.
        ustawNrStacji(7);
        login_operatora = QStringLiteral("ADM");
        // Index 3 means 12 points, the size znak12 counts on. The data-driven tests overwrite
        // these settings, so they are put back here and not once for the run.
        konf.grid_font = 3;
        konf.grid_bold = false;
        konf.grid_zera = false;
        // The screen size is static, shared by the grids, and limits column widths. A test that
        // narrowed it would otherwise change the widths in later ones.
        TJvDBGrid::setScreenSize(QSize(1920, 1080));
        m_ds = std::make_unique<ClientDataSet>();
        // The rows are out of order both by ID and by name, so a sort is visible. WARTOSC runs 0,
        // 12.50, -3.00 and KWOTA 2.5, -1, 0, which gives the painter test a zero, a positive and a
        // negative number.
        m_ds->load(pola(), {wiersz(3, "Beta", 0, 2.5), wiersz(1, "alfa", 1250, -1), wiersz(2, "Gamma", -300, 0)});
        m_grid = std::make_unique<TJvDBGrid>();
        m_grid->resize(900, 300);
        // The hint names the grid's section in the layout files: TEST is stored under GRID_TEST.
        // Two grids with the same hint therefore share a layout.
        m_grid->Hint = QStringLiteral("TEST");
        m_grid->setDataSet(m_ds.get());
    }

    void cleanup()
    {
        // The grid goes first because it was given a plain pointer to the dataset, which m_ds
        // owns.
        m_grid.reset();
        m_ds.reset();
        // The picker set in columnColourIsKeptForTheOperator captures a local variable by
        // reference, so it must not outlive that test.
        ustawWyborKoloru({});
    }

    // A float column without decimals in its mark shows its literal blank,
    // counted from the right, as the pattern says.
    void floatColumnWithoutDecimalsKeepsTheBlankOfItsPattern()
    {
        auto ds = std::make_unique<ClientDataSet>();
        // The values cover both rounding and the blank: 1234.5 becomes 1 235 and -1234.5 becomes
        // -1 235, so halves go away from zero. 1234567.89 becomes 1234 568, because the one blank
        // of the pattern stands before the last three digits and is not repeated. 999.4 has too
        // few digits to need it.
        ds->load(pola(), {wiersz(1, "a", 0, 1234.5), wiersz(2, "b", 0, 1234567.89), wiersz(3, "c", 0, -1234.5),
                          wiersz(4, "d", 0, 999.4)});
        // The grid is moved to the new dataset before the swap. Afterwards m_ds owns the new one
        // and ds the old one, which is freed at the end of the function, when the grid no longer
        // points to it.
        m_grid->setDataSet(ds.get());
        // The fixture's dataset goes with this one, after the grid.
        std::swap(m_ds, ds);
        ustawgrid(*m_grid, katalog, QString());
        const TColumn &kwota = *m_grid->Columns.findByField("KWOTA");
        QCOMPARE(kwota.DisplayFormat, QStringLiteral("# ##0"));
        QStringList pokazane;
        for (int i = 0; i < m_ds->recordCount(); ++i)
            pokazane << m_grid->displayText(i, kwota);
        // Sorting is by text, so the expected list is not in the order of the rows: the minus sign
        // comes first, then a 1 followed by a blank, then 1234, then 999.
        pokazane.sort();
        QCOMPARE(pokazane, (QStringList{QStringLiteral("-1 235"), QStringLiteral("1 235"), QStringLiteral("1234 568"),
                                        QStringLiteral("999")}));
    }

    void headersWidthsAndFormats()
    {
        ustawgrid(*m_grid, katalog, QString());
        TJvDBGrid &g = *m_grid;
        // Characters of the catalogue times the font's own character width.
        TColumn &nazwa = *g.Columns.findByField("NAZWA");
        // A marked title is padded to the width in its mark: 5 letters and 25 blanks make 30.
        QCOMPARE(nazwa.Title.Caption, QStringLiteral("Nazwa") + QString(25, u' '));
        QCOMPARE(nazwa.DisplayWidth, 30);
        // A column's width is its characters times the factor of the font, plus 10 pixels of
        // margin. The other uncapped widths follow the same sum.
        QCOMPARE(nazwa.Width, 30 * znak12() + 10);
        TColumn &login = *g.Columns.findByField("LOGIN");
        // A title without a mark gets a single blank at its end instead of padding.
        QCOMPARE(login.Title.Caption, QStringLiteral("Login "));
        // LOGIN holds 20 characters, and 42 is 2 * 20 + 2. Without a mark the column does not get
        // the full field length: 40 / 8 + 4 leaves 9 characters.
        QCOMPARE(login.DisplayWidth, 9); // (42 - 2) / 8 + 4
        QCOMPARE(login.Width, 9 * znak12() + 10);
        TColumn &wartosc = *g.Columns.findByField("WARTOSC");
        QCOMPARE(wartosc.DisplayFormat, QStringLiteral("###,###,##0.00"));
        QCOMPARE(wartosc.DisplayWidth, 14);
        QCOMPARE(wartosc.Alignment, TAlignment::taRightJustify);
        QCOMPARE(wartosc.Title.Alignment, TAlignment::taRightJustify);
        // The decimals in the mark choose the pattern: {12.0} gives this one, while {14.2} on
        // WARTOSC gives the grouped pattern with two decimals.
        QCOMPARE(g.Columns.findByField("KWOTA")->DisplayFormat, QStringLiteral("# ##0"));
        QVERIFY(!g.Columns.findByField("HASLO")->Visible);
        // Not in the catalogue: own title, type defaults, never hidden.
        TColumn &id = *g.Columns.findByField("ID");
        QCOMPARE(id.Title.Caption, QStringLiteral("ID"));
        QCOMPARE(id.DisplayFormat, QStringLiteral("#0"));
        QCOMPARE(id.Width, 8 * znak12() + 10);
        QVERIFY(id.Visible);
        QCOMPARE(g.Columns.findByField("DATA")->Width, 15 * znak12() + 10);
        QCOMPARE(nazwa.Color, TColor(0xFFFBF0));
        QCOMPARE(g.Tag, 1);
        QVERIFY(g.ReadOnly());
        QCOMPARE(g.Font().font.family(), QStringLiteral("Arial"));
        QCOMPARE(g.Font().font.pointSize(), 12);
        // No option letters: blue titles, not bold, not italic, moved columns snap back.
        QCOMPARE(nazwa.Title.Font.color, TColor(0x0000FF));
        QVERIFY(!nazwa.Title.Font.font.bold());
        QVERIFY(!nazwa.Title.Font.font.italic());
        // Sorting by a title click comes with the letter I, so without it no handler is attached.
        QVERIFY(!g.OnTitleClick);
        // Row 1, column 3 is WARTOSC of alfa: 1250 hundredths, shown with a decimal comma.
        QCOMPARE(g.model()->data(g.model()->index(1, 3)).toString(), QStringLiteral("12,50"));
    }

    void screenShapeCapsTheWidthButNotTheFactor()
    {
        TJvDBGrid::setScreenSize(QSize(1280, 1024));
        aos k = katalog;
        // Four hundred characters are far wider than either screen, so this column shows the cap
        // and not the mark. NAZWA stays below it and keeps its plain width.
        k.push_back({"DATA", "Data {400}"});
        ustawgrid(*m_grid, k, QString());
        QCOMPARE(m_grid->Columns.findByField("NAZWA")->Width, 30 * znak12() + 10);
        // The cap is 0.67 of the screen width, cut to whole pixels: 1280 * 0.67 = 857.6 gives 857.
        QCOMPARE(m_grid->Columns.findByField("DATA")->Width, int(1280 * 0.67));
        TJvDBGrid::setScreenSize(QSize(1920, 1080));
        // The same grid is set up again, which works its widths out anew: 1920 * 0.67 = 1286.4
        // gives 1286.
        ustawgrid(*m_grid, k, QString());
        QCOMPARE(m_grid->Columns.findByField("DATA")->Width, 1286);
    }

    // What a column is marked to hold fits at every font size of the
    // settings, in values and in its title, bold or not.
    void markedColumnHoldsItsText_data()
    {
        QTest::addColumn<int>("indeks");
        QTest::addColumn<bool>("pogrubione");
        QTest::addColumn<QString>("znak");
        QTest::addColumn<QString>("tekst");
        for (int i = 0; i < 7; ++i) {
            // The sample texts fill their marks exactly: the date has 10 characters, the tax
            // number 13 and the amount 12. In the last case the title is the longer text, cut to
            // its mark of 4.
            QTest::addRow("date %d", i) << i << false << "Data {10}" << "28.12.2026";
            QTest::addRow("tax number %d bold", i) << i << true << "NIP {13}" << "526-10-44-039";
            QTest::addRow("amount %d", i) << i << false << "Kwota {12.2}" << "9 999 999,99";
            QTest::addRow("long title %d bold", i) << i << true << "Wartość brutto {4}" << "Wart";
        }
    }

    void markedColumnHoldsItsText()
    {
        QFETCH(int, indeks);
        QFETCH(bool, pogrubione);
        QFETCH(QString, znak);
        QFETCH(QString, tekst);
        // Both settings have to be in place before ustawgrid, which takes the font from them.
        konf.grid_font = indeks;
        konf.grid_bold = pogrubione;
        // DATA serves as the carrier for each mark. The sample text is not stored in the dataset,
        // it is measured and compared with the width the mark produced.
        ustawgrid(*m_grid, {{"DATA", znak}}, QStringLiteral("I"));
        const TColumn &c = *m_grid->Columns.findByField("DATA");
        const int rozmiar = rozmiarCzcionki(indeks);
        const QFontMetrics wartosci(pismoGrida(rozmiar, pogrubione));
        // Titles are measured in bold even when the values are not, so the check covers the wider
        // form a title can take.
        const QFontMetrics tytuly(pismoGrida(rozmiar, true));
        QVERIFY2(c.Width >= wartosci.horizontalAdvance(tekst) + 10, qPrintable(QString::number(c.Width)));
        // The caption is trimmed because the padding blanks need not fit, just the words.
        QVERIFY2(c.Width >= tytuly.horizontalAdvance(c.Title.Caption.trimmed()) + 10,
                 qPrintable(c.Title.Caption));
    }

    // A saving time with no mark in its header keeps its seconds at every
    // font size; a bare date keeps its catalogue width.
    void unmarkedDateTimeHoldsItsSeconds_data()
    {
        QTest::addColumn<int>("indeks");
        QTest::addColumn<bool>("pogrubione");
        for (int i = 0; i < 7; ++i) {
            QTest::addRow("size %d", i) << i << false;
            QTest::addRow("size %d bold", i) << i << true;
        }
    }

    void unmarkedDateTimeHoldsItsSeconds()
    {
        QFETCH(int, indeks);
        QFETCH(bool, pogrubione);
        konf.grid_font = indeks;
        konf.grid_bold = pogrubione;
        auto ds = std::make_unique<ClientDataSet>();
        ds->load({{"ID", TFieldType::ftInteger, 0, 0, "T", true}, {"KIEDY", TFieldType::ftTimeStamp, 0, 0, "T", false},
                  {"DATA", TFieldType::ftDate, 0, 0, "T", false}},
                 {{db::Value(1), db::Value(db::Timestamp{{2026, 12, 16}, {12, 35, 21}}), db::Value(db::Date{2026, 12, 16})}});
        m_grid->setDataSet(ds.get());
        std::swap(m_ds, ds);
        // Neither heading has a mark, so both widths come from the field types.
        ustawgrid(*m_grid, {{"KIEDY", "Kiedy"}, {"DATA", "Data"}}, QStringLiteral("M"));
        const TColumn &kiedy = *m_grid->Columns.findByField("KIEDY");
        const QString tekst = m_grid->displayText(0, kiedy);
        // Date, blank and time with seconds make 19 characters, more than the 15 given to a bare
        // date, so the timestamp needs a rule of its own.
        QCOMPARE(tekst, QStringLiteral("16.12.2026 12:35:21"));
        const QFontMetrics wartosci(pismoGrida(rozmiarCzcionki(indeks), pogrubione));
        QVERIFY2(kiedy.Width >= wartosci.horizontalAdvance(tekst) + 10, qPrintable(QString::number(kiedy.Width)));
        const int f = wspolczynnikSzerokosci(pismoGrida(rozmiarCzcionki(indeks), pogrubione));
        // The neighbouring date column must stay at 15 characters; widening both types alike would
        // fail here.
        QCOMPARE(m_grid->Columns.findByField("DATA")->Width, 15 * f + 10);
    }

    // The month names and version states of the lists fit their columns
    // as the catalogue gives them, at every font size, bold or not.
    void catalogueColumnsHoldTheirTexts_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<int>("dlugosc");
        QTest::addColumn<QString>("tekst");
        for (int i = 0; i < 7; ++i)
            for (const bool b : {false, true}) {
                // The row name also carries the parameters: the test splits it at blanks and takes
                // the third part as the size index. A name such as "ZDR month 3 bold" must
                // therefore keep exactly two words before the number.
                const QByteArray r = " " + QByteArray::number(i) + (b ? " bold" : "");
                QTest::newRow("ZDR month" + r) << "ZDR" << "MIESIAC" << 11 << "Październik";
                QTest::newRow("ZDR2 month" + r) << "ZDR2" << "MIESIAC" << 11 << "Październik";
                QTest::newRow("ZDR3 month" + r) << "ZDR3" << "MIESIAC" << 11 << "Październik";
                QTest::newRow("P5T state" + r) << "P5T" << "STATUS_TEXT" << 8 << "Zapisana";
            }
    }

    void catalogueColumnsHoldTheirTexts()
    {
        QFETCH(QString, kod);
        QFETCH(QString, pole);
        QFETCH(int, dlugosc);
        QFETCH(QString, tekst);
        const QByteArray tag = QTest::currentDataTag();
        // The parts of "ZDR month 3 bold" are ZDR, month, 3 and bold, so part 2 is the size index,
        // and the ending tells whether the font is bold.
        konf.grid_font = tag.split(' ').at(2).toInt();
        konf.grid_bold = tag.endsWith("bold");
        auto ds = std::make_unique<ClientDataSet>();
        // The field length equals the length of the text, 11 for the month and 8 for the state, so
        // a fixed-length field adds no trailing blanks to the value compared below.
        ds->load({{pole.toStdString(), TFieldType::ftFixedChar, dlugosc, 0, "T", false}},
                 {{db::Value(tekst.toStdString())}});
        m_grid->setDataSet(ds.get());
        std::swap(m_ds, ds);
        // The headings come from ustaw_nagl, the catalogue the program itself uses, and not from
        // the small one at the top. A narrower mark there shows up here.
        ustawgrid(*m_grid, ustaw_nagl(kod), QStringLiteral("M"));
        const TColumn &c = *m_grid->Columns.findByField(pole);
        // A hidden column could still report a width, so visibility is settled before measuring.
        QVERIFY(c.Visible);
        QCOMPARE(m_grid->displayText(0, c), tekst);
        const QFontMetrics wartosci(pismoGrida(rozmiarCzcionki(konf.grid_font), konf.grid_bold));
        QVERIFY2(c.Width >= wartosci.horizontalAdvance(tekst) + 10, qPrintable(QString::number(c.Width)));
    }

    void fontSizeTable_data()
    {
        QTest::addColumn<int>("indeks");
        QTest::addColumn<int>("punkty");
        const int oczekiwane[] = {8, 9, 10, 12, 14, 16, 20};
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%d", i) << i << oczekiwane[i];
        // An index off either end gives 12 points and not the nearest entry: -1 does not become 8,
        // nor 7 become 20.
        QTest::newRow("below") << -1 << 12;
        QTest::newRow("above") << 7 << 12;
    }

    void fontSizeTable()
    {
        QFETCH(int, indeks);
        QFETCH(int, punkty);
        QCOMPARE(rozmiarCzcionki(indeks), punkty);
    }

    void markParsing_data()
    {
        QTest::addColumn<QString>("naglowek");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("tytul");
        // The title comes back fitted to the width: Nazwa has 5 letters, so {8} adds 3 blanks.
        QTest::newRow("width") << "Nazwa {8}" << 8 << 0 << "Nazwa   ";
        QTest::newRow("decimals") << "Kwota {12.2}" << 12 << 2 << "Kwota       ";
        // A title longer than its mark is cut, here to the first 5 characters.
        QTest::newRow("cut") << "Bardzo długi {5}" << 5 << 0 << "Bardz";
        // A missing width counts as 0, which also cuts the title down to nothing, while the
        // decimals after the point are still read.
        QTest::newRow("empty part") << "X {.3}" << 0 << 3 << "";
        // Characters that are not digits are skipped and the rest joined, so 1a2 reads as 12, and
        // X is padded with 11 blanks.
        QTest::newRow("junk kept digits") << "X {1a2}" << 12 << 0 << "X           ";
    }

    void markParsing()
    {
        QFETCH(QString, naglowek);
        QFETCH(int, w);
        QFETCH(int, d);
        QFETCH(QString, tytul);
        const ZnakSzerokosci z = rozbierzNaglowek(naglowek);
        QVERIFY(z.jest);
        QCOMPARE(z.w, w);
        QCOMPARE(z.d, d);
        QCOMPARE(z.tytul, tytul);
    }

    void layoutComesBack()
    {
        // M lets the order of the columns be saved and restored, and the titles turn bold and
        // italic. Green titles come with I, as titleClickSortsAndFlips shows with that letter
        // alone.
        ustawgrid(*m_grid, katalog, QStringLiteral("MI"));
        QVERIFY(m_grid->Columns.findByField("NAZWA")->Title.Font.font.italic());
        QVERIFY(m_grid->Columns.findByField("NAZWA")->Title.Font.font.bold());
        QCOMPARE(m_grid->Columns.findByField("NAZWA")->Title.Font.color, TColor(0x008000));
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        // Column widths go to the station's file, while the order goes to the operator's file. The
        // two checks on files below cover one each.
        m_grid->horizontalHeader()->resizeSection(1, 222); // NAZWA
        m_grid->horizontalHeader()->moveSection(0, 3);     // ID after WARTOSC
        // The move reaches the Columns list through the event loop, so the check polls until ID
        // stands at position 3.
        QTRY_COMPARE(m_grid->Columns[3].FieldName, QStringLiteral("ID"));
        // The drag's closing title click was swallowed: no sort.
        QCOMPARE(m_ds->indexName(), std::string());
        QVERIFY(!m_dm->ignore_title_click);
        QVERIFY(QFile::exists(m_dir->filePath("grids_7.ini")));
        // The saved index counts from 0: ID has moved behind NAZWA, LOGIN and WARTOSC.
        QCOMPARE(sekcjaOperatora("INDEX_ID"), QStringLiteral("3"));

        auto drugi = std::make_unique<TJvDBGrid>();
        // The same hint leads this second grid to the section the first one wrote.
        drugi->Hint = QStringLiteral("TEST");
        drugi->setDataSet(m_ds.get());
        // The letters are given in lower case, and the saved order must still be applied.
        ustawgrid(*drugi, katalog, QStringLiteral("im"));
        QStringList kolejnosc;
        for (int j = 0; j < drugi->Columns.Count(); ++j)
            kolejnosc << drugi->Columns[j].FieldName;
        QCOMPARE(kolejnosc, QStringList({"NAZWA", "LOGIN", "WARTOSC", "ID", "KWOTA", "HASLO", "DATA"}));
        // The width set by hand replaces the 30 characters of the catalogue mark.
        QCOMPARE(drugi->Columns.findByField("NAZWA")->Width, 222);

        // Without M the saved order is not applied.
        auto trzeci = std::make_unique<TJvDBGrid>();
        trzeci->Hint = QStringLiteral("TEST");
        trzeci->setDataSet(m_ds.get());
        ustawgrid(*trzeci, katalog, QStringLiteral("I"));
        QCOMPARE(trzeci->Columns[0].FieldName, QStringLiteral("ID"));
    }

    void savedPositionsRankTheColumns()
    {
        IniFile ini(plikGridowOperatora().toStdString());
        // The saved numbers serve as ranks, not as exact positions. LOGIN 2, KWOTA 5 and DATA 9
        // take the first three places in that order, although 9 lies past the last column, and
        // columns with no entry follow in their original order.
        QVERIFY(ini.writeInteger("GRID_TEST", "INDEX_KWOTA", 5).ok());
        QVERIFY(ini.writeInteger("GRID_TEST", "INDEX_LOGIN", 2).ok());
        QVERIFY(ini.writeInteger("GRID_TEST", "INDEX_DATA", 9).ok());
        QVERIFY(ini.writeInteger("GRID_TEST", "COLOR_ID", 0x0000FF).ok()); // Windows red
        ustawgrid(*m_grid, katalog, QStringLiteral("M"));
        QStringList kolejnosc;
        for (int j = 0; j < m_grid->Columns.Count(); ++j)
            kolejnosc << m_grid->Columns[j].FieldName;
        QCOMPARE(kolejnosc, QStringList({"LOGIN", "KWOTA", "DATA", "ID", "NAZWA", "WARTOSC", "HASLO"}));
        // The file keeps blue in the high byte, TColor keeps red there, so the stored 0x0000FF has
        // to come out as 0xFF0000.
        QCOMPARE(m_grid->Columns.findByField("ID")->Color, TColor(0xFF0000));

        // A lower-case c keeps the saved colours away.
        ustawgrid(*m_grid, katalog, QStringLiteral("c"));
        QCOMPARE(m_grid->Columns.findByField("ID")->Color, TColor(0xFFFBF0));
        // Tag is 0 with the letter c and 1 when no letters are given, as headersWidthsAndFormats
        // checks.
        QCOMPARE(m_grid->Tag, 0);
    }

    // A fifo, a folder or a device at the station's or the operator's grid
    // file: the grid opens at once with its own layout, the file told by
    // name; a column moved afterwards leaves what stands there as it was.
    void gridFilesThatAreNoRegularFileAreRefusedAtOnce()
    {
        std::vector<std::string> powiedziane;
        setIniRefusalHandler([&powiedziane](const std::string &t) { powiedziane.push_back(t); });
        // The handler holds a reference to a local list. The guard removes it on the early return
        // of a failed check as well as at the normal end.
        const auto bezZgloszen = qScopeGuard([] { setIniRefusalHandler(nullptr); });
        for (const QString &plik : {plikGridowStacji(), plikGridowOperatora()}) {
            for (const testing::PlikNieZwykly &r : testing::plikiNieZwykle()) {
                const QString przypadek = plik + QStringLiteral(": ") + QString::fromUtf8(r.rodzaj);
                const QByteArray p = QFile::encodeName(plik);
                QVERIFY2(r.utworz(p.constData()), qPrintable(przypadek));
                // Messages of the previous case are dropped, so front() below belongs to this file
                // and this kind.
                powiedziane.clear();
                // Opening a fifo for reading blocks until a writer appears, so a grid that tried
                // it would hang. The helper gets the path and a limit of ten seconds, and koniec()
                // has to be false still once ustawgrid returns.
                testing::ZwalnianieKolejki zwalnianie(p.toStdString(), std::chrono::seconds(10));
                TJvDBGrid grid;
                grid.Hint = QStringLiteral("TEST");
                grid.setDataSet(m_ds.get());
                ustawgrid(grid, katalog, QStringLiteral("MI"));
                QVERIFY2(!zwalnianie.koniec(), qPrintable(QStringLiteral("the grid waited on ") + przypadek));
                // M asks for the saved order, but with nothing read the columns keep the order of
                // the dataset.
                QCOMPARE(grid.Columns[0].FieldName, QStringLiteral("ID"));
                QVERIFY2(!powiedziane.empty(), qPrintable(przypadek));
                QCOMPARE(QString::fromStdString(powiedziane.front()),
                         QString::fromStdString(testing::odmowaPlikuUstawien(plik.toStdString(), r)));
                struct stat st {};
                // lstat does not follow a link, so it looks at the entry standing at the path
                // itself, which must not have been replaced by a regular file.
                QCOMPARE(::lstat(p.constData(), &st), 0);
                QVERIFY2(!S_ISREG(st.st_mode), qPrintable(przypadek));
                // The entry is removed so that the next kind can be made at the same path.
                testing::usunNieZwykly(p.constData());
            }
        }
    }

    void movedColumnSnapsBackWithoutM()
    {
        ustawgrid(*m_grid, katalog, QString());
        m_grid->show();
        m_grid->horizontalHeader()->moveSection(0, 2);
        // A fixed wait and not a polling check: ID stands first before the move as well, so
        // polling could succeed before the move had been handled.
        QTest::qWait(20);
        QCOMPARE(m_grid->Columns[0].FieldName, QStringLiteral("ID"));
        // Without M the move is not remembered, so no operator file may appear.
        QVERIFY(!QFile::exists(plikGridowOperatora()));
    }

    void titleClickSortsAndFlips()
    {
        ustawgrid(*m_grid, katalog, QStringLiteral("I"));
        m_grid->show();
        // The cursor is put on ID 2, so the checks after the clicks can tell whether it stays on
        // its record while the rows change places.
        m_ds->locate("ID", {db::Value(2)});
        const int kolumna = m_grid->Columns.findByField("NAZWA")->Index();
        // The header's signal is sent directly, which reaches the sorting without a mouse press or
        // a drag.
        auto klik = [&] { emit m_grid->horizontalHeader()->sectionClicked(kolumna); };
        auto nazwy = [&] {
            QStringList n;
            // Rows are read in the dataset's current order, and element 1 is NAZWA.
            for (int i = 0; i < m_ds->recordCount(); ++i)
                n << QString::fromStdString(m_ds->row(i)[1].toString());
            return n;
        };
        klik();
        QCOMPARE(m_ds->indexName(), std::string("index_NAZWA"));
        QCOMPARE(m_ds->indexDefs().size(), size_t(1));
        // ID is added behind the clicked field, so rows with equal names still have a fixed order.
        QCOMPARE(m_ds->indexDefs()[0].fields, std::string("NAZWA;ID"));
        // Case is ignored: by character codes alfa would come last, after the names with capitals.
        QCOMPARE(nazwy(), QStringList({"alfa", "Beta", "Gamma"}));
        QCOMPARE(m_ds->fieldByName("ID").asInteger(), 2);
        QCOMPARE(m_grid->SelectedIndex(), kolumna);
        QVERIFY(m_grid->Columns[kolumna].Title.Font.font.bold());
        QCOMPARE(m_grid->Columns[kolumna].Title.Font.color, TColor(0x800000));
        QCOMPARE(m_grid->Columns[0].Title.Font.color, TColor(0x008000));
        QVERIFY(!m_grid->Columns[0].Title.Font.font.bold());
        // Clicking the same title again turns the direction round, and a third click goes back to
        // ascending.
        klik();
        QCOMPARE(m_ds->indexName(), std::string("index_NAZWA_DESC"));
        QCOMPARE(nazwy(), QStringList({"Gamma", "Beta", "alfa"}));
        QCOMPARE(m_ds->fieldByName("ID").asInteger(), 2);
        klik();
        QCOMPARE(m_ds->indexName(), std::string("index_NAZWA"));
        QCOMPARE(m_ds->fieldByName("ID").asInteger(), 2);
    }

    void cellPainterRules()
    {
        ustawgrid(*m_grid, katalog, QString());
        m_ds->first(); // row 0 current: Beta 0,00 / 2.5
        // The selected cell has colours of its own, so the selection is parked on NAZWA while the
        // number columns of the current row are examined.
        m_grid->setSelectedIndex(m_grid->Columns.findByField("NAZWA")->Index());
        const int wart = m_grid->Columns.findByField("WARTOSC")->Index();
        const int kw = m_grid->Columns.findByField("KWOTA")->Index();
        QImage obraz(200, 30, QImage::Format_RGB32);
        QPainter p(&obraz);
        // Painting goes to an image, and ostatnio() reports the last drawing: whether text was
        // written, with which text and colours. The checks compare that record, not pixels.
        auto maluj = [&](int row, int col) {
            m_grid->paintCell(p, QRect(0, 0, 200, 30), row, col);
            return m_grid->Canvas()->ostatnio();
        };
        // A zero in the current row: a blank fill, one step darker than the column.
        auto o = maluj(0, wart);
        QVERIFY(!o.textDrawn);
        QCOMPARE(o.brush, obnizKolor(0xFFFBF0));
        // Zero elsewhere: blank in the column colour.
        o = maluj(2, kw);
        QVERIFY(!o.textDrawn);
        QCOMPARE(o.brush, TColor(0xFFFBF0));
        // Positive blue, negative red.
        o = maluj(1, wart);
        QVERIFY(o.textDrawn);
        QCOMPARE(o.text, QStringLiteral("12,50"));
        QCOMPARE(o.fontColor, TColor(0x0000FF));
        QCOMPARE(o.brush, TColor(0xFFFBF0));
        o = maluj(2, wart);
        QCOMPARE(o.fontColor, TColor(0xFF0000));
        // The current row is darker; the selected cell grey.
        o = maluj(0, kw);
        QCOMPARE(o.fontColor, TColor(0x0000FF));
        QCOMPARE(o.brush, obnizKolor(0xFFFBF0));
        m_grid->setSelectedIndex(wart);
        o = maluj(0, wart);
        QCOMPARE(o.fontColor, TColor(0xFFFFFF)); // a selected zero is written in white
        QCOMPARE(o.brush, TColor(0x6B6B6B));
        // The painter looks at this setting while it draws, so the change takes effect without
        // another ustawgrid. Zeros outside the selected cell are then written in green.
        konf.grid_zera = true;
        o = maluj(2, kw);
        QVERIFY(o.textDrawn);
        QCOMPARE(o.fontColor, TColor(0x008000));
        konf.grid_zera = false;
        p.end();
    }

    void cellPainterListRules()
    {
        ClientDataSet ds;
        // Row 0 has no quantity, is marked fiscal and carries the duplicate star; row 1 has no
        // gross price; row 2 triggers none of the rules. The cases below name cells by these rows.
        ds.load({{"NAZWA", TFieldType::ftWideString, 30, 0, "", false},
                 {"ILOSC", TFieldType::ftFMTBcd, 0, 2, "", false},
                 {"CB", TFieldType::ftFMTBcd, 0, 2, "", false},
                 {"FP", TFieldType::ftInteger, 0, 0, "", false},
                 {"DOWOD", TFieldType::ftWideString, 30, 0, "", false},
                 {"ZD_NR", TFieldType::ftWideString, 5, 0, "", false}},
                {{db::Value("a"), db::Value(db::ScaledInt{0, 2}), db::Value(db::ScaledInt{100, 2}), db::Value(1),
                  db::Value("FV/1"), db::Value("*")},
                 {db::Value("b"), db::Value(db::ScaledInt{100, 2}), db::Value(db::ScaledInt{0, 2}), db::Value(0),
                  db::Value("FV/2"), db::Value("")},
                 {db::Value("c"), db::Value(db::ScaledInt{100, 2}), db::Value(db::ScaledInt{100, 2}), db::Value(0),
                  db::Value("FV/3"), db::Value("")}});
        TJvDBGrid g;
        g.setDataSet(&ds);
        // Making the last row current leaves rows 0 and 1 in the plain column colour, so a tint
        // found there comes from a rule.
        ds.last();
        QImage obraz(200, 30, QImage::Format_RGB32);
        QPainter p(&obraz);
        auto maluj = [&](const QString &klucz, int row, int col) {
            // The hint selects the rules, so it is set before the grid is set up again for each
            // case.
            g.Hint = klucz;
            ustawgrid(g, {}, QString());
            g.paintCell(p, QRect(0, 0, 200, 30), row, col);
            return g.Canvas()->ostatnio();
        };
        struct Przypadek { const char *klucz; int row; int col; bool skreslone; TColor tlo; const char *why; };
        // Strike-out depends on the column: with no gross price in row 1, DOWOD is struck and
        // NAZWA is not. The duplicate tint wins over the fiscal one, as REJS1 shows in row 0:
        // NAZWA gets 0xEEFFEE but DOWOD 0xCCCC99.
        const Przypadek przypadki[] = {
            {"FVTR", 0, 0, true, 0xFFFBF0, "no quantity"},
            {"FVTR", 1, 0, false, 0xFFFBF0, "name ignores the gross price"},
            {"FVTR", 1, 4, true, 0xFFFBF0, "no gross price"},
            {"FVTR", 2, 4, false, obnizKolor(0xFFFBF0), "current row"},
            {"REJS1", 0, 0, false, 0xEEFFEE, "fiscal row"},
            {"REJS1", 0, 4, false, 0xCCCC99, "duplicate number"},
            {"REJZ1", 0, 4, false, 0xCCCC99, "duplicate in any register"},
            {"REJZ1", 0, 0, false, 0xFFFBF0, "fiscal only in sales"},
            {"LOG", 0, 4, false, 0xFFFBF0, "no rule"},
        };
        for (const auto &c : przypadki) {
            const auto o = maluj(QString::fromLatin1(c.klucz), c.row, c.col);
            QVERIFY2(o.font.strikeOut() == c.skreslone, c.why);
            QVERIFY2(o.brush == c.tlo, c.why);
        }
        // A rule reading a field the dataset lacks stops there.
        const auto o = maluj(QStringLiteral("IMP_FV"), 0, 4);
        QVERIFY(o.textDrawn);
        QVERIFY(!o.font.underline());
        p.end();
    }

    void columnHelpers()
    {
        ustawgrid(*m_grid, katalog, QString());
        TJvDBGrid &g = *m_grid;
        QCOMPARE(grid_kol_n(g, QStringLiteral("brak"), QStringLiteral("X")), QString());
        // The call returns the title it replaces, here Kwota padded to 12, and finds the column
        // whatever the case of its name.
        QCOMPARE(grid_kol_n(g, QStringLiteral("kwota"), QStringLiteral("(Wart. netto) {14.2}")),
                 QStringLiteral("Kwota       "));
        TColumn &k = *g.Columns.findByField("KWOTA");
        // The new mark works as in the catalogue: the title has 13 characters and gets one blank
        // to reach 14, and the decimals switch the pattern.
        QCOMPARE(k.Title.Caption, QStringLiteral("(Wart. netto) "));
        QCOMPARE(k.DisplayFormat, QStringLiteral("###,###,##0.00"));
        QCOMPARE(k.DisplayWidth, 14);
        grid_kol_n(g, QStringLiteral("KWOTA"), QStringLiteral("Suma"));
        QCOMPARE(k.Title.Caption, QStringLiteral("Suma"));
        // A title without a mark changes the caption alone: the width stays at 14 from the
        // previous call, and no blank is added.
        QCOMPARE(k.DisplayWidth, 14);

        // Without a third argument the call just reports visibility; with one it sets it. For an
        // unknown field it reports false.
        QVERIFY(grid_kol_v(g, QStringLiteral("nazwa")));
        grid_kol_v(g, QStringLiteral("Nazwa"), false);
        QVERIFY(!grid_kol_v(g, QStringLiteral("NAZWA")));
        QVERIFY(g.isColumnHidden(g.Columns.findByField("NAZWA")->Index()));
        QVERIFY(!grid_kol_v(g, QStringLiteral("BRAK")));
        grid_kol_v(g, QStringLiteral("BRAK"), true); // nothing happens

        // Columns: ID, NAZWA (hidden), LOGIN, ...; cursor on NAZWA.
        g.setCol(2);
        // Col counts from 1, so 2 is the hidden NAZWA. True leads back to ID at 1, and false leads
        // on to LOGIN at 3.
        gridkursor(g, true);
        QCOMPARE(g.Col(), 1);
        g.setCol(2);
        gridkursor(g, false);
        QCOMPARE(g.Col(), 3);
    }

    void rightClickOnTheGrid()
    {
        ustawgrid(*m_grid, katalog, QString());
        MenuGrida &m = MenuGrida::instance();
        struct Przypadek { const char *pole; int row; const char *tekst; double liczba; bool kalkulator; };
        // The text for the clipboard is not the one the grid shows: 12.50 appears as 12,50 in the
        // cell but is held as 12,5. Text and dates leave the number at 0 and the calculator
        // disabled.
        const Przypadek przypadki[] = {
            {"NAZWA", 1, "alfa", 0, false},
            {"WARTOSC", 1, "12,5", 12.5, true},
            {"KWOTA", 0, "2,5", 2.5, true},
            {"ID", 2, "2", 2, true},
            {"DATA", 0, "05.03.2024", 0, false},
        };
        for (const auto &c : przypadki) {
            // Calling GridMouseDown directly does not select the cell under the point, so record
            // and column are set beforehand. Record numbers count from 1, rows in the table from
            // 0.
            m_ds->setRecNo(c.row + 1);
            m_grid->setSelectedIndex(m_grid->Columns.findByField(c.pole)->Index());
            GridMouseDown(*m_grid, Qt::RightButton, {}, 20, 20);
            QCOMPARE(grids::MenuGrida::instance().popup_grid_value.ciag, QString::fromUtf8(c.tekst));
            QCOMPARE(grids::MenuGrida::instance().popup_grid_value.liczba.toDouble(), c.liczba);
            QCOMPARE(grids::MenuGrida::instance().popup_grid_value.grid, static_cast<QObject *>(m_grid.get()));
            QCOMPARE(m.Kalkulator->isEnabled(), c.kalkulator);
            QVERIFY(m.PokazPole->isEnabled());
            QVERIFY(m.Ustawkolorkolumny1->isEnabled());
        }
        // The menu's place is the click at (20, 20) moved 6 pixels left and up, in screen
        // coordinates.
        QCOMPARE(m.ostatniePolozenie, m_grid->viewport()->mapToGlobal(QPoint(14, 14)));
        QCOMPARE(m.Kopiujwartosc->text(), QStringLiteral("     Kopiuj zawartość pola"));
        QCOMPARE(m.Ustawkolorkolumny1->text(), QStringLiteral("        Ustaw kolor kolumny"));

        // A null number: empty text, the calculator still offered.
        ClientDataSet ds;
        ds.load({{"KWOTA", TFieldType::ftFMTBcd, 0, 2, "", false}}, {{db::Value(db::Null{})}});
        TJvDBGrid g;
        g.setDataSet(&ds);
        ustawgrid(g, {}, QStringLiteral("C"));
        GridMouseDown(g, Qt::RightButton, {}, 5, 5);
        QCOMPARE(grids::MenuGrida::instance().popup_grid_value.ciag, QString());
        QVERIFY(!m.PokazPole->isEnabled());
        QVERIFY(m.Kalkulator->isEnabled());
        QVERIFY(!m.Ustawkolorkolumny1->isEnabled());
    }

    // A real right click: the clicked cell becomes current first, so the
    // menu holds its value and not the one of the cell the cursor was in.
    void rightClickTakesTheClickedCell()
    {
        ustawgrid(*m_grid, katalog, QString());
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        struct Przypadek { const char *pole; int row; const char *tekst; };
        const Przypadek przypadki[] = {
            {"WARTOSC", 1, "12,5"},
            {"NAZWA", 2, "Gamma"},
            {"KWOTA", 0, "2,5"},
        };
        for (const auto &c : przypadki) {
            // the cursor stands elsewhere: first row, login column
            m_ds->setRecNo(1);
            m_grid->setSelectedIndex(m_grid->Columns.findByField(QStringLiteral("LOGIN"))->Index());
            const int kol = m_grid->Columns.findByField(c.pole)->Index();
            // The point is taken in viewport coordinates, the ones the mouse event below uses, and
            // needs the exposed window for a settled layout.
            const QPoint p = m_grid->visualRect(m_grid->model()->index(c.row, kol)).center();
            QTest::mouseClick(m_grid->viewport(), Qt::RightButton, {}, p);
            QCOMPARE(grids::MenuGrida::instance().popup_grid_value.ciag, QString::fromUtf8(c.tekst));
            QCOMPARE(m_grid->SelectedIndex(), kol);
            QCOMPARE(m_ds->recNo(), c.row + 1);
        }
    }

    void rightClickOnLabelsAndStringGrids()
    {
        MenuGrida &m = MenuGrida::instance();
        QLabel l;
        // The text is trimmed before it is kept. A zero offers no calculator, while 12,50 does
        // even with the currency after it.
        l.setText(QStringLiteral("  0,00 "));
        Label_MouseDown(l, Qt::RightButton, QPoint(1, 1));
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("0,00"));
        QVERIFY(!m.Kalkulator1->isVisible());
        l.setText(QStringLiteral("12,50 zł"));
        Label_MouseDown(l, Qt::RightButton, QPoint(1, 1));
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("12,50 zł"));
        QVERIFY(m.Kalkulator1->isVisible());

        QTableWidget t(3, 2);
        t.resize(300, 200);
        t.setItem(2, 1, new QTableWidgetItem(QStringLiteral(" 7,5 ")));
        t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Opis")));
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const QRect r = t.visualItemRect(t.item(2, 1));
        gridtextMouseDown(t, Qt::RightButton, r.center());
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("7,5"));
        QVERIFY(m.MenuItem2->isVisible());
        QCOMPARE(t.currentRow(), 2);
        QCOMPARE(t.currentColumn(), 1);
        // The last two arguments make the first row and the first column fixed, so the cell at 0,
        // 0 is a heading. Its text is still taken for the menu.
        gridtextMouseDown(t, Qt::RightButton, t.visualItemRect(t.item(0, 0)).center(), 1, 1);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("Opis"));
        QVERIFY(!m.MenuItem2->isVisible());
        QCOMPARE(t.currentRow(), 2); // a fixed cell does not become current
        // A recognisable text is stored first, because the next click lands beside the cells and
        // must leave it alone.
        grids::MenuGrida::instance().popup_string_value = QStringLiteral("bez zmian");
        gridtextMouseDown(t, Qt::RightButton, QPoint(299, 199));
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("bez zmian"));
    }

    void columnColourIsKeptForTheOperator()
    {
        ustawgrid(*m_grid, katalog, QString());
        m_grid->setSelectedIndex(m_grid->Columns.findByField("LOGIN")->Index());
        // The menu action takes no arguments, so a right click has to come first to record which
        // grid it works on. The column is the selected one, LOGIN.
        GridMouseDown(*m_grid, Qt::RightButton, {}, 5, 5);
        bool mysz = true;
        ustawWyborKoloru([&](QWidget *, const std::vector<TColor> &k, TColor start, bool wiecej) {
            mysz = bool(m_grid->OnMouseDown);
            // A colour is chosen only if the picker was given 20 colours, the option for more and
            // the column's present colour as its start. Otherwise it answers as cancelled, and the
            // colour check below fails.
            return k.size() == 20 && wiecej && start == 0xFFFBF0 ? k[2] : kKolorAnulowany;
        });
        Ustawkolorkolumny1Click();
        QVERIFY(!mysz); // detached while the picker is open
        QVERIFY(bool(m_grid->OnMouseDown));
        QCOMPARE(m_grid->Columns.findByField("LOGIN")->Color, TColor(0xCCCCFF)); // $FFCCCC
        // The file holds the colour as a decimal number with its bytes reversed: 0xCCCCFF on the
        // column is saved as 0xFFCCCC, which is 16764108.
        QCOMPARE(sekcjaOperatora("COLOR_LOGIN"), QString::number(0xFFCCCC));

        // The same colour again or a cancelled picker writes nothing.
        QFile::remove(plikGridowOperatora());
        ustawWyborKoloru([](QWidget *, const std::vector<TColor> &, TColor start, bool) { return start; });
        Ustawkolorkolumny1Click();
        ustawWyborKoloru([](QWidget *, const std::vector<TColor> &, TColor, bool) { return kKolorAnulowany; });
        Ustawkolorkolumny1Click();
        QVERIFY(!QFile::exists(plikGridowOperatora()));
        QCOMPARE(m_grid->Columns.findByField("LOGIN")->Color, TColor(0xCCCCFF));
        QVERIFY(bool(m_grid->OnMouseDown));
    }

    void layoutFileNamesAreSafe_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("plik");
        QTest::newRow("plain") << " ADM " << "grids_ADM.ini";
        // The login becomes part of a file name, so ../x/y turns into __x_y, with no separator or
        // double dot left. A line break also becomes an underscore, outer blanks are trimmed, and
        // an empty login gives a single underscore.
        QTest::newRow("slash") << "../x/y" << "grids___x_y.ini";
        QTest::newRow("control") << QString("a\nb") << "grids_a_b.ini";
        QTest::newRow("empty") << "" << "grids__.ini";
    }

    void layoutFileNamesAreSafe()
    {
        QFETCH(QString, login);
        QFETCH(QString, plik);
        // The login is looked up when the path is built, so changing it after init is enough.
        login_operatora = login;
        QCOMPARE(QFileInfo(plikGridowOperatora()).fileName(), plik);
        // Checking the folder as well as the name shows that the login cannot lead the path out of
        // the home folder.
        QCOMPARE(QFileInfo(plikGridowOperatora()).absolutePath(), QFileInfo(m_dir->path()).absoluteFilePath());
    }

    void unreadableStationFileMeansNoSavedWidths()
    {
        QVERIFY(QDir().mkpath(m_dir->filePath("grids_7.ini"))); // a folder, not a file
        ustawgrid(*m_grid, katalog, QString());
        // The width is the catalogue's, the same as with no station file at all.
        QCOMPARE(m_grid->Columns.findByField("NAZWA")->Width, 30 * znak12() + 10);
        // No result is examined here; the point is that the call comes back even though a folder
        // stands where the file would be written.
        zapisz_szerkol_byname(*m_grid, 1, 50); // fails quietly
    }

private:
    // Members are destroyed in reverse order, so the grid goes before the dataset it points to,
    // and both before the folder and Tdm.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ClientDataSet> m_ds;
    std::unique_ptr<TJvDBGrid> m_grid;

    void firmListWidthsFromTheDatabase()
    {
        // The firm table as the books keep it: CHAR columns in UTF8 read
        // as Unicode text, sized like VARCHAR ones of the same length.
        db::testing::TempDatabase baza;
        db::Connection c = baza.connect();
        c.execute("CREATE TABLE firmy_qx (id BIGINT NOT NULL, nazwa CHAR(40) CHARACTER SET UTF8,"
                  " nip CHAR(15) CHARACTER SET UTF8, ukryta CHAR(1) CHARACTER SET WIN1250,"
                  " uwagi VARCHAR(40) CHARACTER SET UTF8)");
        c.execute("INSERT INTO firmy_qx VALUES (1, 'Zakład Usług Różnych', '123-456-78-90', 'N', 'x')");
        ClientDataSet ds;
        const refekt r = wczytajZapytanie(ds, c, QStringLiteral("SELECT nazwa, id, nip, ukryta, uwagi FROM firmy_qx"));
        QVERIFY2(r.ok, qPrintable(r.text));
        TJvDBGrid g;
        g.Hint = QStringLiteral("FIRMY");
        g.setDataSet(&ds);
        TJvDBGrid::setScreenSize(QSize(1280, 1024));
        ustawgrid(g, ustaw_nagl(QStringLiteral("FIRMY")), QStringLiteral("IM"));

        TColumn &nazwa = *g.Columns.findByField("NAZWA");
        QCOMPARE(nazwa.Title.Caption, QStringLiteral("Nazwa "));
        QCOMPARE(nazwa.DisplayWidth, 14); // (82 - 2) / 8 + 4
        QCOMPARE(nazwa.Width, 14 * znak12() + 10);
        QCOMPARE(g.Columns.findByField("UWAGI")->DisplayWidth, 14);
        QCOMPARE(g.Columns.findByField("NIP")->DisplayWidth, 7); // (32 - 2) / 8 + 4
        TColumn &id = *g.Columns.findByField("ID");
        QCOMPARE(id.Title.Caption, QStringLiteral("Nr firmy "));
        QCOMPARE(id.DisplayWidth, 8);
        // A bold italic title wider than the column's digits widens it.
        const QFont tytul = pismoGrida(12, true, true);
        QCOMPARE(id.Width, std::max(8 * znak12(), szerokoscTytulu(tytul, id.Title.Caption)) + 10);
        QVERIFY(id.Width >= QFontMetrics(tytul).horizontalAdvance(QStringLiteral("Nr firmy")) + 10);
        QCOMPARE(id.Title.Alignment, TAlignment::taRightJustify);
        QVERIFY(!g.Columns.findByField("UKRYTA")->Visible);
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the generated moc
// code has to be included below it, where the class is already known.
VIMO_QTEST(UstawgridTest)
#include "ustawgrid_qtest.moc"
