/*
 * Checks the list export below its dialog: datasets built in memory or read from Firebird are
 * written as CSV, workbook or XML into temporary folders, and the result is read back from disk.
 * CSV bytes are decoded from CP1250 and compared as text or cut into cells as a spreadsheet would
 * cut them, a workbook goes through LibreOffice where it is installed, and XML is loaded into a
 * second dataset and compared field by field. The writing functions answer with an empty string on
 * success and the error text otherwise, hence the comparisons with QString(). The later tests
 * cover freezing a dataset around a pass, and the naming and remembering of targets, which depend
 * on the process-wide VIMO_HOME.
 */
#include "eksport_listy.h"
#include "skoroszyt_testowy.h"

#include <codepage.h>
#include <inifile.h>
#include <vimo/db/testing/dbtest.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include "teksty_testowe.h"
#include "pliki_nie_zwykle.h"
#include "w_terminie.h"

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldDef;
using vimo::dane::TFieldType;
using vimo::dane::typPola;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so a caller that
// must tell the two apart has to check the file itself.
QByteArray czytaj(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The length goes along with the pointer, so a zero byte inside the file does not cut the text
// short before a comparison.
QString zCp1250(const QByteArray &b)
{
    return QString::fromStdString(codePageToUtf8(std::string_view(b.constData(), size_t(b.size())), CodePage::Cp1250));
}

db::Date data(int y, int m, int d)
{
    return db::Date{y, m, d};
}

// A small list: a hidden id, a text, an amount, a date, a binary column that
// no text export writes, and a count after it that must stay in its column.
struct Lista
{
    ClientDataSet ds;
    std::vector<KolumnaEksportu> kolumny;

    Lista()
    {
        // The first row has a value in each field, the second mixes the day-zero date with a null
        // and a zero count, and the third is null except for its id and blob. Scaled amounts are
        // an integer and its number of decimals: 123450 with 2 is 1234.50.
        ds.load({{"ID", TFieldType::ftInteger},
                 {"NAZWA", TFieldType::ftWideString, 40},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"DATA", TFieldType::ftDate},
                 {"ZALACZNIK", TFieldType::ftBlob},
                 {"ILOSC", TFieldType::ftInteger}},
                {{1, "  Kowalski; Jan  ", db::ScaledInt{123450, 2}, data(2024, 3, 5), db::Bytes{"\x01\x02"}, 7},
                 {2, "Żółć", db::ScaledInt{-5, 2}, db::Date::dayZero(), db::Null{}, 0},
                 {3, db::Null{}, db::Null{}, db::Null{}, db::Bytes{"x"}, db::Null{}}});
        // Each entry gives visibility, caption, field name and display format. "nazwa" is in small
        // letters while the field is "NAZWA": the tests expect its values in the output, so a
        // column must find its field whatever the case.
        kolumny = {{false, q("Id"), q("ID"), QString()},
                   {true, q("Nazwa"), q("nazwa"), QString()},
                   {true, q("Kwota"), q("KWOTA"), q("#,##0.00")},
                   {true, q("Data"), q("DATA"), QString()},
                   {true, q("Załącznik"), q("ZALACZNIK"), QString()},
                   {true, q("Ilość"), q("ILOSC"), QString()}};
    }
};

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder of
// its own and the same file name can be used again in another test.
class EksportTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString plik(const char *nazwa) const { return dir.filePath(q(nazwa)); }
};

TEST_F(EksportTest, CsvLinesEndWithSemicolonTextsCleanedHiddenAndUnsupportedColumnsHandled)
{
    Lista l;
    const QString p = plik("lista.csv");
    ASSERT_EQ(zapiszCsv(l.ds, l.kolumny, q("Lista firm"), p), QString());
    const QByteArray bajty = czytaj(p);
    // Windows ANSI text: "Żółć" in CP1250 bytes, CR LF line ends.
    EXPECT_TRUE(bajty.contains("\xAF\xF3\xB3\xE6"));
    const QStringList linie = zCp1250(bajty).split(q("\r\n"));
    // Title, three rows, and the empty piece that split() leaves after the final CR LF. Stopping
    // here on a wrong count keeps the indexing below within the list.
    ASSERT_EQ(linie.size(), 5) << zCp1250(bajty).toStdString();
    EXPECT_EQ(linie[0], q("Lista firm"));
    // The hidden id is not there; the blob column is an empty value and the
    // count after it stays the fifth value.
    EXPECT_EQ(linie[1], q("Kowalski_ Jan;1234,5;05.03.2024;;7;"));
    // The day-zero date is written like a null date, as a blank date mask, while a null amount is
    // simply empty, as the next row shows. The zero count stays "0" and must not be taken for a
    // null.
    EXPECT_EQ(linie[2], q("Żółć;-0,05;  .  .  ;;0;"));
    EXPECT_EQ(linie[3], q(";;  .  .  ;;;"));
    EXPECT_EQ(linie[4], QString());
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(linie[i].endsWith(u';')) << i;
        // Six columns less the hidden id leave five values, each closed by its own semicolon, the
        // last one too. The title line has no such ending, so the loop starts at 1.
        EXPECT_EQ(linie[i].count(u';'), 5) << i;
    }
}

TEST_F(EksportTest, CsvValuesOfEveryKind)
{
    struct Przypadek
    {
        TFieldType typ;
        db::Value v;
        const char *csv;
        const char *why;
    };
    // Amounts are given unscaled: 123456 with 5 decimals is 1.23456 and rounds to 1,2346, while
    // 125 with 5 is 0.00125, exactly half way, and goes to the even 0,0012. The 64-bit case is
    // 2^53 + 1, which a double cannot hold, so a detour through floating point would show as a
    // last digit of 2.
    const Przypadek przypadki[] = {
        {TFieldType::ftFMTBcd, db::ScaledInt{1200, 2}, "12", "no trailing zeros"},
        {TFieldType::ftFMTBcd, db::ScaledInt{123456, 5}, "1,2346", "five places rounded to four"},
        {TFieldType::ftFMTBcd, db::ScaledInt{125, 5}, "0,0012", "half to even"},
        {TFieldType::ftFloat, 0.1, "0,1", "a float is not printed with its binary tail"},
        {TFieldType::ftCurrency, db::ScaledInt{-10000, 4}, "-1", "currency"},
        {TFieldType::ftLargeint, int64_t(9007199254740993), "9007199254740993", "64-bit integer exact"},
        {TFieldType::ftTimeStamp, db::Timestamp{data(2023, 12, 31), {23, 5, 9, 0}}, "31.12.2023 23:05:09", "timestamp"},
        {TFieldType::ftTimeStamp, db::Timestamp{data(2023, 1, 2), {}}, "02.01.2023", "midnight shows the date only"},
        {TFieldType::ftTime, db::Time{8, 0, 1, 0}, "08:00:01", "time"},
        {TFieldType::ftFixedChar, "AB   ", "AB", "CHAR padding trimmed"},
        {TFieldType::ftWideString, "a\r\nb\nc", "a bc", "a line break would split the record"},
        // a text a spreadsheet would take as a formula stays text; amounts,
        // negative ones too, stay numbers
        {TFieldType::ftWideString, "=HYPERLINK(\"http://x\",\"Kliknij\")", "'=HYPERLINK(\"http://x\",\"Kliknij\")",
         "a formula"},
        {TFieldType::ftWideString, "+48 22 1", "'+48 22 1", "a leading plus"},
        {TFieldType::ftWideString, " -2+3", "'-2+3", "a leading minus after the blanks trimmed"},
        {TFieldType::ftWideString, "@SUM(A1)", "'@SUM(A1)", "a leading at"},
        {TFieldType::ftWideString, "a=b", "a=b", "only the first character counts"},
        {TFieldType::ftFMTBcd, db::ScaledInt{-12345, 2}, "-123,45", "a negative amount is a number"},
        {TFieldType::ftInteger, -7, "-7", "a negative whole number too"},
        {TFieldType::ftBoolean, true, "", "logical: not written"},
        {TFieldType::ftWideMemo, "notatka", "", "memo: not written"},
    };
    for (const Przypadek &p : przypadki) {
        ClientDataSet ds;
        // The second column always holds 5. It proves that a value which is not written still
        // leaves its empty place: a logical gives ";5;" and not "5;".
        ds.load({{"X", p.typ, 10, 4}, {"Y", TFieldType::ftInteger}}, {{p.v, 5}});
        const QString f = plik("x.csv");
        ASSERT_EQ(zapiszCsv(ds, {{true, q("X"), q("X"), {}}, {true, q("Y"), q("Y"), {}}}, q("T"), f), QString()) << p.why;
        EXPECT_EQ(zCp1250(czytaj(f)), q("T\r\n") + q(p.csv) + q(";5;\r\n")) << p.why;
    }
}

// The cells of a file as a spreadsheet opening it makes them: ';' parts
// them, a quote at a cell's start holds up to its closing quote (a doubled
// one is one, an unclosed one runs to the end), what follows it joins the
// cell.
QList<QStringList> komorkiArkusza(const QString &csv)
{
    // One empty row is there from the start, so wiersze.back() is valid for the first character. A
    // CR LF opens the next row at once, so a file that ends with one yields an additional empty
    // row at the end.
    QList<QStringList> wiersze{{}};
    QString komorka;
    // poczatek holds only until a cell has taken its first character. A quote met later is an
    // ordinary character, which is why "=1"+1 in quotes as written here becomes the cell =1+1: the
    // quotes go and the rest joins.
    bool wCudzyslowie = false, poczatek = true;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (wCudzyslowie) {
            if (c != u'"')
                komorka += c;
            else if (i + 1 < csv.size() && csv[i + 1] == u'"')
                komorka += csv[++i];
            else
                wCudzyslowie = false;
        } else if (c == u'"' && poczatek) {
            wCudzyslowie = true;
        } else if (c == u';') {
            wiersze.back() << komorka;
            komorka.clear();
            poczatek = true;
            continue;
        } else if (c == u'\r' && i + 1 < csv.size() && csv[i + 1] == u'\n') {
            // The cell is added even when empty, so a line ending in a semicolon gives one more,
            // empty cell than it has values. A CR without LF does not come here and stays part of
            // the cell.
            wiersze.back() << komorka;
            komorka.clear();
            wiersze.append(QStringList());
            ++i;
            poczatek = true;
            continue;
        } else {
            komorka += c;
        }
        // The separator and the line end skip this with continue, as the next character begins a
        // new cell for them.
        poczatek = false;
    }
    // An unclosed quote counts as a cell even when nothing followed it. Without that check such a
    // cell would vanish from the result.
    if (!komorka.isEmpty() || wCudzyslowie)
        wiersze.back() << komorka;
    return wiersze;
}

// A text that itself begins with a quote: once the spreadsheet has taken the
// quotes off, no cell begins as a formula, and the amounts beside it stay
// numbers, each in its row.
TEST_F(EksportTest, CsvQuotedFormulasStayTextOnceTheSpreadsheetUnquotesThem)
{
    // Several of these look harmless until the quotes are taken off. In ""=1+1 the second quote
    // closes the first at once, so the cell would read =1+1. In """"=1 the middle pair is one
    // literal quote, so the cell is "=1 and no formula. The unclosed text stands last, where only
    // its own row and the end of the file follow it.
    const char *teksty[] = {
        "\"=1+1\"", "\"@SUM(1+1)\"", "\"+1\"", "\"-1\"", "\"\t=1\"", "\"\r=1\"", "\" =1+1\"", "\"\"=1+1",
        "\"=1\"+1", "\"\"\"\"=1", "\"zwykły\"", "\"a\"\"=1\"", "=1+1",
        // unclosed: the cell would run on over the rest of the file
        "\"=1",
    };
    ClientDataSet ds;
    std::vector<std::vector<db::Value>> wiersze;
    for (const char *t : teksty)
        wiersze.push_back({t, db::ScaledInt{-12345, 2}});
    ds.load({{"NAZWA", TFieldType::ftWideString, 40}, {"KWOTA", TFieldType::ftFMTBcd, 0, 2}}, wiersze);
    const QString f = plik("cudzyslowy.csv");
    ASSERT_EQ(zapiszCsv(ds, {{true, q("Nazwa"), q("NAZWA"), {}}, {true, q("Kwota"), q("KWOTA"), {}}}, q("T"), f),
              QString());
    const QString csv = zCp1250(czytaj(f));
    const QList<QStringList> komorki = komorkiArkusza(csv);
    // The two additional rows are the title and the empty one after the last CR LF. With 14 texts
    // that makes 16; if the unclosed quote ran on, it would swallow the final line end and leave
    // 15.
    EXPECT_EQ(komorki.size(), qsizetype(std::size(teksty)) + 2) << csv.toStdString();
    // Row 0 is the title, so row w belongs to text w - 1. The second bound is needed because the
    // count above is only an EXPECT and the loop runs even when rows are missing.
    for (qsizetype w = 1; w <= qsizetype(std::size(teksty)) && w < komorki.size(); ++w) {
        SCOPED_TRACE(teksty[w - 1]);
        ASSERT_GE(komorki[w].size(), 2) << csv.toStdString();
        const QString nazwa = komorki[w][0];
        // Blanks are trimmed first, so that a formula sign behind a space is found as well. The
        // check for a leading tab or carriage return below has to use the untrimmed text, because
        // trimmed() removes both.
        EXPECT_FALSE(!nazwa.trimmed().isEmpty() && QStringView(u"=+-@").contains(nazwa.trimmed().front()))
            << nazwa.toStdString();
        EXPECT_FALSE(nazwa.startsWith(u'\t') || nazwa.startsWith(u'\r')) << nazwa.toStdString();
        // The amount being the second cell shows that the separator after the text still parts the
        // two, and that a negative number gets no apostrophe.
        EXPECT_EQ(komorki[w][1], q("-123,45"));
    }
    // a quoted text that is no formula is written as it was
    EXPECT_TRUE(csv.contains(q("\r\n\"zwykły\";-123,45;\r\n"))) << csv.toStdString();
}

// Inserted at index 2, the unknown field stands between name and amount. It has to give an empty
// value there, "Kowalski_ Jan;;1234,5", since leaving it out would move each later value under the
// wrong caption.
TEST_F(EksportTest, ColumnOfAMissingFieldStaysEmptyInPlace)
{
    Lista l;
    l.kolumny.insert(l.kolumny.begin() + 2, {true, q("Brak"), q("NIE_MA"), {}});
    const QString p = plik("brak.csv");
    ASSERT_EQ(zapiszCsv(l.ds, l.kolumny, q("T"), p), QString());
    EXPECT_EQ(zCp1250(czytaj(p)).split(q("\r\n"))[1], q("Kowalski_ Jan;;1234,5;05.03.2024;;7;"));
}

TEST_F(EksportTest, FailedWriteReportsAndKeepsTheOlderFile)
{
    Lista l;
    const QString p = plik("stary.csv");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stara zawartosc");
    }
    // Only the folder loses its write permission; the older file keeps its own. A writer that
    // opened that file in place would therefore succeed, so the expected failures also show that
    // the export needs to create something in the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop root, so the attempt to create a probe file decides whether the
    // refusals can be expected at all. Running as root leaves out only this block.
    const bool root = QFile(dir.filePath(q("sprawdz"))).open(QIODevice::WriteOnly);
    if (!root) {
        EXPECT_NE(zapiszCsv(l.ds, l.kolumny, q("T"), p), QString());
        EXPECT_NE(zapiszXls(l.ds, l.kolumny, q("T"), p), QString());
        EXPECT_NE(zapiszXml(l.ds, p), QString());
        EXPECT_EQ(czytaj(p), QByteArray("stara zawartosc"));
    }
    // The write permission has to come back before the mkdir below, and before the temporary
    // folder is removed at the end.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A folder where the file should go cannot be overwritten by anyone.
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("folder.xls")));
    EXPECT_NE(zapiszXls(l.ds, l.kolumny, q("T"), plik("folder.xls")), QString());
    EXPECT_NE(zapiszCsv(l.ds, l.kolumny, q("T"), plik("folder.xls")), QString());
    // Counts hidden files too, so a temporary file left by any of the failed writes would be found
    // whether or not its name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(q(".tmp")), QStringList());
    EXPECT_EQ(zapiszCsv(l.ds, l.kolumny, q("T"), QString()), q("Nie podano nazwy pliku"));
}

// A full disk under the export's folder: each format says so in Polish,
// and the file already there stays as it was.
TEST_F(EksportTest, FullDiskIsToldAndKeepsTheOlderFile)
{
    // Needs a file system of its own that can be filled up. Where it cannot be mounted the test is
    // skipped with the reason rather than failed.
    db::testing::SmallFilesystem dysk(1);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    Lista l;
    const QString p = QString::fromStdString(dysk.folder()) + q("/lista.csv");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stara zawartosc");
    }
    // The order matters: the older file is written and closed by the scope above while there is
    // still room, and only then is the disk filled. Otherwise there would be no old content to
    // keep.
    dysk.fill();
    // The message names the full target path. All three formats write to the same path here, so
    // one expected text serves for each of them.
    const QString pelny = q("Dysk jest pełny – plik ") + p + q(" nie został zapisany. Zwolnij miejsce na dysku i "
                                                              "spróbuj ponownie.");
    EXPECT_EQ(zapiszCsv(l.ds, l.kolumny, q("T"), p), pelny);
    EXPECT_EQ(zapiszXls(l.ds, l.kolumny, q("T"), p), pelny);
    EXPECT_EQ(zapiszXml(l.ds, p), pelny);
    EXPECT_EQ(czytaj(p), QByteArray("stara zawartosc"));
    EXPECT_EQ(QDir(QString::fromStdString(dysk.folder())).entryList(QDir::Files | QDir::Hidden).filter(q(".tmp")),
              QStringList());
}

// ---- the workbook, read back by LibreOffice ----

QString soffice()
{
    // Empty when the program is not on the search path, which the workbook test takes as its sign
    // to skip.
    return QStandardPaths::findExecutable(q("soffice"));
}

// Splits one line of LibreOffice's output at commas, taking off quotes and turning a doubled quote
// inside them into one: "a ""x""",2 gives a "x" and 2. It expects a line without its line end. The
// result has at least one field even for an empty line, so element 0 can be read without a check.
QStringList polaCsv(const QString &linia)
{
    QStringList pola;
    QString biezace;
    bool cudzyslow = false;
    for (qsizetype i = 0; i < linia.size(); ++i) {
        const QChar c = linia[i];
        if (cudzyslow) {
            if (c == u'"' && i + 1 < linia.size() && linia[i + 1] == u'"') {
                biezace += u'"';
                ++i;
            } else if (c == u'"') {
                cudzyslow = false;
            } else {
                biezace += c;
            }
        } else if (c == u'"') {
            cudzyslow = true;
        } else if (c == u',') {
            pola << biezace;
            biezace.clear();
        } else {
            biezace += c;
        }
    }
    // No comma follows the last field, so it has to be added here.
    pola << biezace;
    return pola;
}

TEST_F(EksportTest, WorkbookOpensInLibreOfficeWithTheSameValues)
{
    const QString program = soffice();
    if (program.isEmpty())
        GTEST_SKIP() << "soffice (LibreOffice) is not installed: the workbook cannot be checked by an outside reader";
    Lista l;
    // Only the column list of Lista is used, with one more column for a timestamp. The rows come
    // from the separate dataset below, which has the matching ZNACZNIK field.
    l.kolumny.push_back({true, q("Znacznik"), q("ZNACZNIK"), {}});
    ClientDataSet ds;
    ds.load({{"ID", TFieldType::ftInteger},
             {"NAZWA", TFieldType::ftWideString, 40},
             {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
             {"DATA", TFieldType::ftDate},
             {"ZALACZNIK", TFieldType::ftBlob},
             {"ILOSC", TFieldType::ftInteger},
             {"ZNACZNIK", TFieldType::ftTimeStamp}},
            {{1, "Kowalski; Jan", db::ScaledInt{123450, 2}, data(2024, 3, 5), db::Bytes{"\x01"}, 7,
              db::Timestamp{data(2024, 3, 5), {14, 30, 0, 0}}},
             {2, "Żółć \"x\"", db::ScaledInt{-5, 2}, db::Null{}, db::Null{}, int64_t(1234567890123), db::Null{}}});
    // The user's own name: the extension stays as chosen.
    const QString p = plik("lista.xls");
    ASSERT_EQ(zapiszXls(ds, l.kolumny, q("Lista firm"), p), QString());
    EXPECT_TRUE(czytaj(p).startsWith("PK")); // an Office Open XML package

    // A profile folder of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice that is already running with the usual profile.
    QTemporaryDir profil;
    QTemporaryDir wyjscie;
    // LibreOffice picks the import filter by content, not by the ".xls" name.
    const QString kopia = wyjscie.filePath(q("lista.xlsx"));
    ASSERT_TRUE(QFile::copy(p, kopia));
    QProcess proc;
    proc.setProcessEnvironment(testy::srodowiskoArkusza());
    proc.setProgram(program);
    // The options after the filter name have to agree with how the output is read further down:
    // fields parted by commas, texts in double quotes, UTF-8. The result takes the base name of
    // the copy, so it appears as lista.csv in the output folder.
    proc.setArguments({q("-env:UserInstallation=file://") + profil.path(), q("--headless"), q("--convert-to"),
                       q("csv:Text - txt - csv (StarCalc):44,34,76,1"), q("--outdir"), wyjscie.path(), kopia});
    proc.start();
    ASSERT_TRUE(proc.waitForFinished(120000)) << "soffice did not finish";
    // A conversion that wrote nothing reads as empty here, and the next check then shows what the
    // program printed on its error stream.
    const QByteArray csv = czytaj(wyjscie.filePath(q("lista.csv")));
    ASSERT_FALSE(csv.isEmpty()) << proc.readAllStandardError().toStdString();
    QStringList linie = QString::fromUtf8(csv).split(u'\n');
    for (QString &s : linie)
        s.remove(u'\r');
    while (!linie.isEmpty() && linie.last().isEmpty())
        linie.removeLast();
    ASSERT_EQ(linie.size(), 4) << QString::fromUtf8(csv).toStdString();
    EXPECT_EQ(polaCsv(linie[0])[0], q("Lista firm"));
    EXPECT_EQ(polaCsv(linie[1]), (QStringList{q("Nazwa"), q("Kwota"), q("Data"), q("Załącznik"), q("Ilość"), q("Znacznik")}));
    // The blob cell is empty and the count stays under its caption.
    EXPECT_EQ(polaCsv(linie[2]),
              (QStringList{q("Kowalski; Jan"), q("1234.50"), q("05.03.2024"), QString(), q("7"), q("05.03.2024 14:30:00")}));
    EXPECT_EQ(polaCsv(linie[3]), (QStringList{q("Żółć \"x\""), q("-0.05"), QString(), QString(), q("1234567890123"), QString()}));
}

// ---- the dataset's XML ----

void zBazy(ClientDataSet &ds, const db::QueryResult &r)
{
    // Builds one definition per result column, in the order of the columns, because the rows are
    // handed over unchanged and their values are matched by position. The alias becomes the field
    // name, and a field counts as a key only if it is called exactly ID.
    std::vector<TFieldDef> defs;
    for (const db::Column &c : r.columns) {
        TFieldDef d;
        d.name = c.alias;
        d.type = typPola(c);
        d.size = c.length;
        d.scale = c.scale;
        d.table = c.relation;
        d.inKey = d.name == "ID";
        defs.push_back(d);
    }
    ds.load(std::move(defs), r.rows);
}

// Compares definitions first and then each value, with b as the dataset read back. The ASSERTs
// guard the indexing that follows them, but in a helper they leave only the helper: the calling
// test goes on.
void porownaj(const ClientDataSet &a, const ClientDataSet &b)
{
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    for (int i = 0; i < a.fieldCount(); ++i) {
        const TFieldDef &x = a.fieldDefs()[size_t(i)];
        const TFieldDef &y = b.fieldDefs()[size_t(i)];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type) << x.name;
        EXPECT_EQ(x.size, y.size) << x.name;
        EXPECT_EQ(x.scale, y.scale) << x.name;
        EXPECT_EQ(x.table, y.table) << x.name;
        EXPECT_EQ(x.inKey, y.inKey) << x.name;
    }
    ASSERT_EQ(a.recordCount(), b.recordCount());
    for (int w = 0; w < a.recordCount(); ++w)
        for (int i = 0; i < a.fieldCount(); ++i)
            EXPECT_TRUE(a.row(w)[size_t(i)] == b.row(w)[size_t(i)])
                << "row " << w << " field " << a.fieldDefs()[size_t(i)].name << ": " << a.row(w)[size_t(i)].toString()
                << " vs " << b.row(w)[size_t(i)].toString();
    // Freshly loaded rows must not count as edits, or a dataset read from a file would look
    // changed before anyone touched it.
    EXPECT_EQ(b.changeCount(), 0);
}

class EksportXmlTest : public db::testing::DatabaseTest
{
protected:
    QTemporaryDir dir;
};

TEST_F(EksportXmlTest, RoundTripOfEveryFieldKindFromFirebird)
{
    conn.execute("create table WSZYSTKO (ID integer not null primary key, S smallint, B bigint, C char(6), "
                 "V varchar(30), D double precision, N numeric(18,4), K decimal(12,2), DT date, T time, "
                 "TS timestamp, M blob sub_type text, BIN blob sub_type 0, L boolean)");
    // Values at the edge of their kind: the lowest smallint, the highest bigint, a leap day, the
    // last fraction of a day. The texts are hard for XML: markup characters, a CR LF that a parser
    // would normalise to LF if written literally, and character 1, which XML 1.0 does not allow at
    // all.
    conn.execute("insert into WSZYSTKO values (1, -32768, 9223372036854775807, 'ab', 'Zażółć; <gęślą> & \"jaźń\"', "
                 "0.1, -12345678901234.5678, 0.05, '2024-02-29', '23:59:59.9999', '1899-12-30 00:00:00', "
                 "'linia 1' || ascii_char(13) || ascii_char(10) || 'linia 2' || ascii_char(1), "
                 "x'00FF10', true)");
    conn.execute("insert into WSZYSTKO (ID, V, M) values (2, '', '')");
    // Blanks only, and blanks around a word: a reader that trims or drops white space would lose
    // them.
    conn.execute("insert into WSZYSTKO (ID, C, V, D) values (3, '   ', ' spacje ', 1e300)");
    ClientDataSet ds;
    // The order by fixes which row is which, and the checks by index at the end rely on it.
    zBazy(ds, conn.query("select * from WSZYSTKO order by ID"));
    ASSERT_EQ(ds.recordCount(), 3);

    const QString p = dir.filePath(q("wszystko.xml"));
    ASSERT_EQ(zapiszXml(ds, p), QString());
    ClientDataSet wczytany;
    ASSERT_EQ(wczytajXml(p, wczytany), QString());
    porownaj(ds, wczytany);

    // NULL and the empty text are told apart in the file itself.
    const QString xml = QString::fromUtf8(czytaj(p));
    EXPECT_TRUE(xml.contains(q("<v null=\"1\"/>")));
    // Row 1 is the record with ID 2. Field 4 is V, inserted as an empty text, and field 1 is S,
    // which the insert left out and is therefore null.
    EXPECT_TRUE(wczytany.row(1)[4] == db::Value(std::string()));
    EXPECT_TRUE(wczytany.row(1)[1].isNull());
}

TEST_F(EksportXmlTest, RoundTripOfKindsOnlyHandMadeDatasetsHave)
{
    ClientDataSet ds;
    // The second row is null throughout, so each kind makes the trip both with a value and without
    // one. The timestamp is non-zero only in its last part, which a writer that stops at whole
    // seconds would lose.
    ds.load({{"S", TFieldType::ftString, 10},
             {"CUR", TFieldType::ftCurrency},
             {"BCD", TFieldType::ftBCD, 0, 6},
             {"DTT", TFieldType::ftDateTime},
             {"MEMO", TFieldType::ftMemo},
             {"NIEZNANE", TFieldType::ftUnknown}},
            {{"tekst\ttab", db::ScaledInt{-1, 4}, db::ScaledInt{123456789, 6},
              db::Timestamp{data(1, 1, 1), {0, 0, 0, 1}}, "\xF0\x9F\x98\x80 emoji", "?"},
             {db::Null{}, db::Null{}, db::Null{}, db::Null{}, db::Null{}, db::Null{}}});
    const QString p = dir.filePath(q("reczny.xml"));
    ASSERT_EQ(zapiszXml(ds, p), QString());
    ClientDataSet wczytany;
    ASSERT_EQ(wczytajXml(p, wczytany), QString());
    porownaj(ds, wczytany);
}

TEST_F(EksportXmlTest, HiddenColumnsAndFilteredDatasetInXml)
{
    Lista l;
    l.ds.setFilter(q("ID <> 2"));
    // The filter text alone is not enough for this test; it is switched on here, leaving the rows
    // with ID 1 and 3. zapiszXml gets no column list, so a hidden column cannot be left out of the
    // file.
    l.ds.setFiltered(true);
    const QString p = dir.filePath(q("lista.xml"));
    ASSERT_EQ(zapiszXml(l.ds, p), QString());
    ClientDataSet wczytany;
    ASSERT_EQ(wczytajXml(p, wczytany), QString());
    // Every field, the hidden ID included; the rows the list shows.
    ASSERT_NE(wczytany.findField("ID"), nullptr);
    ASSERT_EQ(wczytany.recordCount(), 2);
    EXPECT_EQ(wczytany.row(0)[0].toInt64(), 1);
    EXPECT_EQ(wczytany.row(1)[0].toInt64(), 3);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Runs the file through Qt's own parser to the end, so it is shown to be well-formed without
    // relying on wczytajXml.
    QXmlStreamReader r(&f);
    while (!r.atEnd())
        r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
}

TEST_F(EksportXmlTest, BrokenFilesAreRefusedAndLeaveTheDatasetAlone)
{
    struct Przypadek
    {
        const char *xml;
        const char *komunikat;
        const char *why;
    };
    // Put in place of %1 in the cases that need a valid definition: one integer field A. Such a
    // file gets past the definitions, and the error then comes from its rows.
    const char *pola = "<pola><pole nazwa=\"A\" typ=\"ftInteger\" rozmiar=\"0\" skala=\"0\"/></pola>";
    const Przypadek przypadki[] = {
        {"<inny/>", "To nie jest plik zbioru danych", "another document"},
        {"<zbior wersja=\"2\"/>", "Nieznana wersja pliku zbioru danych", "a later version"},
        {"<zbior wersja=\"1\"><pola><pole nazwa=\"A\" typ=\"ftCos\"/></pola></zbior>", "Błędna definicja pola", "unknown kind"},
        {"<zbior wersja=\"1\">%1<wiersze><w><v>x</v></w></wiersze></zbior>", "Błędna wartość pola A: x", "not a number"},
        {"<zbior wersja=\"1\">%1<wiersze><w><v>1</v><v>2</v></w></wiersze></zbior>", "Wiersz nie pasuje do definicji pól", "too many values"},
        {"<zbior wersja=\"1\">%1<wiersze><w></w></wiersze></zbior>", "Wiersz nie pasuje do definicji pól", "too few values"},
        {"<zbior wersja=\"1\">%1<wiersze><w><v>1</v>", "dokument urywa się przed końcem (wiersz 1 pliku ", "cut short"},
    };
    for (const Przypadek &p : przypadki) {
        const QString f = dir.filePath(q("zly.xml"));
        {
            QFile o(f);
            ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Cases without %1 pass through the replacement unchanged. The scope closes the file
            // before it is loaded.
            o.write(q(p.xml).replace(q("%1"), q(pola)).toUtf8());
        }
        ClientDataSet ds;
        // A dataset with another field name and one row stands ready, so a load that changed
        // anything before it failed would show up in the field name or the record count.
        ds.load({{"Z", TFieldType::ftInteger}}, {{5}});
        const QString blad = wczytajXml(f, ds);
        // Only the beginning is compared, because the message for the file cut short goes on with
        // a position.
        EXPECT_TRUE(blad.startsWith(q(p.komunikat))) << p.why << ": " << blad.toStdString();
        EXPECT_EQ(ds.fieldDefs()[0].name, "Z") << p.why;
        EXPECT_EQ(ds.recordCount(), 1) << p.why;
    }
    ClientDataSet ds;
    EXPECT_NE(wczytajXml(dir.filePath(q("nie_ma.xml")), ds), QString());
}

// A fifo, a folder or a link to a device at the name of the file to load:
// refused at once with its kind and the name, the dataset as it was; the
// same name a regular file again loads.
TEST_F(EksportXmlTest, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    ClientDataSet ds;
    ds.load({{"A", TFieldType::ftInteger}}, {{7}});
    const QString p = dir.filePath(q("zbior.xml"));
    const QByteArray sciezka = QFile::encodeName(p);
    for (const auto &r : vimo::testing::plikiNieZwykle()) {
        SCOPED_TRACE(r.rodzaj);
        ASSERT_TRUE(r.utworz(sciezka.constData()));
        // Opening a fifo for reading waits for a writer, so a loader that simply opened the name
        // could hang; the time limit turns that into a failure. The function takes copies of the
        // path and the description and makes its own dataset, so it refers to nothing local to
        // this test.
        const bool skonczone = vimo::testing::wTerminie("loading " + p.toStdString(), std::chrono::seconds(20),
                                                        [p, opis = QString::fromUtf8(r.opis)] {
            ClientDataSet wczytany;
            wczytany.load({{"Z", TFieldType::ftInteger}}, {{5}});
            EXPECT_EQ(wczytajXml(p, wczytany), q("to nie jest zwykły plik, lecz ") + opis + q(": ") + p);
            EXPECT_EQ(wczytany.fieldDefs()[0].name, "Z");
            EXPECT_EQ(wczytany.recordCount(), 1);
        });
        // The name has to be free again before the next kind is created under it, and before the
        // regular file is written after the loop.
        vimo::testing::usunNieZwykly(sciezka.constData());
        if (!skonczone)
            return;
    }
    ASSERT_EQ(zapiszXml(ds, p), QString());
    ClientDataSet wczytany;
    ASSERT_EQ(wczytajXml(p, wczytany), QString());
    porownaj(ds, wczytany);
}

// ---- freezing ----

struct Zamrazanie : ::testing::Test
{
    ClientDataSet ds;
    int wywolania = 0;
    // The ID the cursor was on at each call of the handler, in order of the calls.
    std::vector<int> naWierszu;

    // Loads IDs 1 to 10 in order, so a record number and the ID on that row are the same until
    // something is deleted. The deletion test calls this again by hand to get a full set back.
    void SetUp() override
    {
        std::vector<std::vector<db::Value>> w;
        for (int i = 1; i <= 10; ++i)
            w.push_back({i});
        ds.load({{"ID", TFieldType::ftInteger}}, std::move(w));
        ds.afterScroll = [this](ClientDataSet &d) {
            ++wywolania;
            naWierszu.push_back(int(d.fieldByName("ID").asInteger()));
        };
    }
};

TEST_F(Zamrazanie, ReturnsToTheRowAndRestoresHandlerAndControls)
{
    ds.setRecNo(4);
    // Moving to row 4 may itself run the handler, so the count starts again here. naWierszu is not
    // cleared, which is why only its last entry is compared below.
    wywolania = 0;
    // From here until freeze_off the dataset has no scroll handler and its controls are disabled;
    // the returned state is what freeze_off needs to put both back. The full pass below must
    // therefore leave the count at 0.
    const cds_stan s = freeze_on(ds);
    EXPECT_TRUE(ds.controlsDisabled());
    EXPECT_FALSE(ds.afterScroll);
    for (ds.first(); !ds.eof(); ds.next()) {
    }
    EXPECT_EQ(wywolania, 0);
    freeze_off(s, true);
    EXPECT_FALSE(ds.controlsDisabled());
    ASSERT_TRUE(ds.afterScroll);
    EXPECT_EQ(ds.recNo(), 4);
    // Called once for the current row.
    ASSERT_FALSE(naWierszu.empty());
    EXPECT_EQ(naWierszu.back(), 4);
    EXPECT_EQ(wywolania, 1);
}

TEST_F(Zamrazanie, WithoutReturnTheCursorStaysWhereThePassLeftIt)
{
    ds.setRecNo(4);
    const cds_stan s = freeze_on(ds);
    ds.last();
    // With false only the position is left alone: the cursor stays on row 10, while the handler
    // still comes back.
    freeze_off(s, false);
    EXPECT_EQ(ds.recNo(), 10);
    EXPECT_TRUE(ds.afterScroll);
}

TEST_F(Zamrazanie, AfterTheFrozenRowWasDeletedTheCursorIsOnANearbyRow)
{
    struct Przypadek
    {
        int wiersz;
        int oczekiwany; // ID of the row the cursor ends on
        const char *why;
    };
    // Going back by number to row 4 after its deletion finds ID 5, which moved up. Row 10 no
    // longer exists among nine records, so the cursor has to settle on the last one, ID 9.
    const Przypadek przypadki[] = {
        {4, 5, "the next row took its place"},
        {10, 9, "the last row: the new last one"},
        {1, 2, "the first row"},
    };
    for (const Przypadek &p : przypadki) {
        // Each case deletes a record, so the ten rows are loaded afresh; otherwise the later row
        // numbers and expected IDs would be off.
        SetUp();
        ds.setRecNo(p.wiersz);
        const cds_stan s = freeze_on(ds);
        ds.deleteRecord();
        // Takes the cursor away from the deleted row's place, so that its final position comes
        // from freeze_off and not from the deletion.
        ds.first();
        freeze_off(s, true);
        EXPECT_EQ(ds.fieldByName("ID").asInteger(), p.oczekiwany) << p.why;
        EXPECT_TRUE(ds.afterScroll) << p.why;
        EXPECT_FALSE(ds.controlsDisabled()) << p.why;
    }
}

TEST_F(Zamrazanie, AHandlerThatThrowsStillLeavesTheDatasetUsable)
{
    // Set before freezing, so this is the handler that freeze_off puts back and calls for the
    // current row. The exception must end inside freeze_off, with the controls enabled and the
    // handler in place.
    ds.afterScroll = [](ClientDataSet &) { throw std::runtime_error("handler"); };
    const cds_stan s = freeze_on(ds);
    EXPECT_NO_THROW(freeze_off(s, true));
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_TRUE(ds.afterScroll);
    // With no rows there is no record to return to, yet the controls still have to be enabled
    // again.
    ClientDataSet pusty;
    pusty.load({{"ID", TFieldType::ftInteger}}, {});
    const cds_stan p = freeze_on(pusty);
    EXPECT_NO_THROW(freeze_off(p, true));
    EXPECT_FALSE(pusty.controlsDisabled());
}

// ---- targets ----

TEST(EksportCele, DefaultAndRememberedTargetsPerFormatGridAndOperator)
{
    QTemporaryDir dom;
    // Points the program folder at a temporary one before the first target is asked for, so
    // neither the default paths nor config_qx.ini touch a real installation.
    qputenv("VIMO_HOME", dom.path().toUtf8());
    EXPECT_EQ(domyslnyCelEksportu(q("XLS"), q("FIRMY")), dom.path() + q("/XLS/FIRMY.XLS"));
    // The blank and the slash in the grid's name become underscores. A slash left in would turn
    // "REJ S/2" into a subfolder with a file called 2.CSV.
    EXPECT_EQ(domyslnyCelEksportu(q("CSV"), q("REJ S/2")), dom.path() + q("/CSV/REJ_S_2.CSV"));
    EXPECT_EQ(zapamietanyCelEksportu(q("CSV"), q("FIRMY"), q("jan")), dom.path() + q("/CSV/FIRMY.CSV"));

    // The operator is passed with blanks around the name and found again without them, so both
    // spellings lead to the same entry.
    EXPECT_EQ(zapamietajCelEksportu(q("CSV"), q("FIRMY"), q(" jan "), q("/tmp/x/firmy.csv")), QString());
    EXPECT_EQ(zapamietanyCelEksportu(q("CSV"), q("FIRMY"), q("jan")), q("/tmp/x/firmy.csv"));
    // Another operator and another format keep their own.
    EXPECT_EQ(zapamietanyCelEksportu(q("CSV"), q("FIRMY"), q("ewa")), dom.path() + q("/CSV/FIRMY.CSV"));
    EXPECT_EQ(zapamietanyCelEksportu(q("XML"), q("FIRMY"), q("jan")), dom.path() + q("/XML/FIRMY.XML"));
    const IniFile ini(QFile::encodeName(dom.filePath(q("config_qx.ini"))).toStdString());
    // The section carries the format, and the key the grid and the operator, which keeps the
    // targets apart from one another.
    EXPECT_EQ(ini.readString("EXPORT_CSV", "tab_FIRMY_jan"), "/tmp/x/firmy.csv");
    // A line break in the path would split the entry in the ini file and make "b=c" a key of its
    // own. It is refused with an error, and the target remembered earlier stays.
    EXPECT_NE(zapamietajCelEksportu(q("CSV"), q("FIRMY"), q("jan"), q("a\nb=c")), QString());
    EXPECT_EQ(zapamietanyCelEksportu(q("CSV"), q("FIRMY"), q("jan")), q("/tmp/x/firmy.csv"));
    // The environment belongs to the whole process, so a variable left set would send later tests
    // to a folder that is already gone.
    qunsetenv("VIMO_HOME");
}

TEST(EksportCele, AWorkbookIsNamedForWhatItHolds)
{
    // An ending .xls is replaced in either case, .xlsx is kept as typed, and another extension is
    // kept with .xlsx added behind it. Only the last part of the path counts: in wyniki.xls/lista
    // the folder keeps its name and the file gets the extension.
    const struct { const char *wpisany, *zapisany; } cases[] = {
        {"lista", "lista.xlsx"},
        {"lista.xls", "lista.xlsx"},
        {"/a/XLS/FIRMY.XLS", "/a/XLS/FIRMY.xlsx"},
        {"RYCZ.XLS", "RYCZ.xlsx"},
        {"lista.XLSX", "lista.XLSX"},
        {"lista.xlsx", "lista.xlsx"},
        {"lista.xlsx ", "lista.xlsx "},
        {"lista.csv", "lista.csv.xlsx"},
        {"wyniki.2024/lista", "wyniki.2024/lista.xlsx"},
        {"wyniki.xls/lista", "wyniki.xls/lista.xlsx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nazwaSkoroszytu(q(c.wpisany)), q(c.zapisany)) << c.wpisany;
}

TEST(EksportCele, WritingInAFormatCreatesTheFolderAndFreezesAroundThePass)
{
    QTemporaryDir dom;
    Lista l;
    int wywolania = 0;
    l.ds.setRecNo(2);
    // Attached after the move to row 2, so that move is not counted. The single call expected
    // below is the one for the row returned to after the pass, not one for each row written.
    l.ds.afterScroll = [&](ClientDataSet &) { ++wywolania; };
    const QString p = dom.filePath(q("nowy/folder/lista.csv"));
    // Neither nowy nor folder exists yet, so both levels have to be made before the file can be
    // written. The first argument picks the format: 0 workbook, 1 CSV, 2 XML, the same order as in
    // the picker's list.
    ASSERT_EQ(zapiszWFormacie(1, l.ds, l.kolumny, q("T"), p), QString());
    EXPECT_TRUE(QFile::exists(p));
    EXPECT_EQ(l.ds.recNo(), 2);
    EXPECT_EQ(wywolania, 1);
    EXPECT_FALSE(l.ds.controlsDisabled());
    EXPECT_EQ(zapiszWFormacie(2, l.ds, l.kolumny, q("T"), dom.filePath(q("a.xml"))), QString());
    EXPECT_EQ(zapiszWFormacie(0, l.ds, l.kolumny, q("T"), dom.filePath(q("a.xls"))), QString());
    EXPECT_EQ(zapiszWFormacie(1, l.ds, l.kolumny, q("T"), QString()), q("Nie podano nazwy pliku"));
}

} // namespace
