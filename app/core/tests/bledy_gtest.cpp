/*
 * Checks what the program tells and records when something goes wrong: the layout of the error
 * log, the questions and warnings shown through the window interface, the choice of the program
 * folder, and the traces of a fatal end. The log tests share a fixture that points VIMO_HOME at a
 * temporary folder and fixes the station and version, since both appear in the expected output.
 * Windows are replaced by a recorder that returns a preset answer. Fatal ends run in a child
 * process, and the parent then reads the log the child left on disk.
 */
#include <tdm.h>

#include <codepage.h>
#include <sygnaly.h>

#include <sciezki.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>
#include "teksty_testowe.h"

using vimo::Tdm;

namespace {

// A file that cannot be opened reads as empty, the same as a file with no content. Tests that care
// about the difference ask QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Each test gets its own program folder and station.
struct ErrorLogTest : ::testing::Test
{
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ::setenv("VIMO_HOME", dir.path().toLocal8Bit().constData(), 1);
        // The station number ends up in the log's name: 7 gives vimo_err_qx7.log.
        vimo::ustawNrStacji(7);
        // The padding blank in front is part of the stored form; the log entries are expected
        // without it, as "ver.3.05.001b", with the letter set below joined on.
        vimo::wersja_programu.wersja = q(" 3.05.001");
        vimo::wersja_programu.podwersja = q("b");
    }
    void TearDown() override { ::unsetenv("VIMO_HOME"); }
};

// Records what the data module asked and showed, and answers as told.
struct OknaBledow : vimo::Okna
{
    // Answer 1 is the first button, which taknie reports as true; 2 and 3 are the other buttons.
    int odpowiedz = 1;
    bool trzy = false;
    int domyslny = 0;
    vimo::Ikona ikona = vimo::Ikona::Pytanie;
    QStringList pokazane;
    vimo::TColor panel = 0;

    int pytanie(const QString &, const QString &, bool trzyPrzyciski, int d, vimo::Ikona i) override
    {
        trzy = trzyPrzyciski;
        domyslny = d;
        ikona = i;
        return odpowiedz;
    }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, vimo::TColor p,
                    vimo::TColor) override
    {
        // Title and both lines are joined with a bar, so a test can compare a whole message as one
        // string such as "UWAGA|Brak aktywnej firmy|Użyj przycisku <Firma>".
        pokazane << t + u'|' + l1 + u'|' + l2;
        panel = p;
    }
    void qq(const QString &t) override { pokazane << t; }
};

} // namespace

TEST_F(ErrorLogTest, EntryLayoutByteForByte)
{
    EXPECT_EQ(Tdm::errorLogPath(), dir.filePath(q("vimo_err_qx7.log")));
    Tdm::error_log(q("Main/Start#1"), q("Zażółć"));
    const QByteArray bytes = readAll(Tdm::errorLogPath());

    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting at the line feed leaves the carriage return on each line and gives an empty fifth
    // piece after the last line end. An assertion is needed here because the lines are indexed
    // below.
    ASSERT_EQ(lines.size(), 5); // four lines and nothing after the last line end
    EXPECT_TRUE(lines.at(4).isEmpty());
    const QRegularExpression first(
        q("^================= Date:\\d\\d\\.\\d\\d\\.\\d{4}, Time:\\d\\d:\\d\\d:\\d\\d =================\r$"));
    EXPECT_TRUE(first.match(QString::fromLatin1(lines.at(0))).hasMatch()) << lines.at(0).constData();
    EXPECT_EQ(lines.at(1), QByteArray("Main/Start#1, ver.3.05.001b\r"));
    // Windows code page 1250: ż BF, ó F3, ł B3, ć E6.
    EXPECT_EQ(lines.at(2), QByteArray("Error: [ Za\xBF\xF3\xB3\xE6 ]\r"));
    EXPECT_EQ(lines.at(3), QByteArray(66, '=') + '\r');
}

TEST_F(ErrorLogTest, LaterEntriesAreAppended)
{
    QFile f(Tdm::errorLogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Stands for entries of an earlier run; the writer must add after them and not truncate the
    // file.
    f.write("earlier text\r\n");
    f.close();
    Tdm::error_log(q("Kopiabazy#2"), q("a"));
    Tdm::error_log(q("Kopiabazy#3"), q("b"));
    const QByteArray bytes = readAll(Tdm::errorLogPath());
    EXPECT_TRUE(bytes.startsWith("earlier text\r\n"));
    EXPECT_EQ(bytes.count("Error: [ "), 2);
    EXPECT_LT(bytes.indexOf("Kopiabazy#2"), bytes.indexOf("Kopiabazy#3"));
}

TEST_F(ErrorLogTest, FolderIsCreatedWhenMissing)
{
    // Two folder levels are missing, so creating only the last one would not be enough.
    const QString nested = dir.filePath(q("nowy/katalog"));
    ::setenv("VIMO_HOME", nested.toLocal8Bit().constData(), 1);
    Tdm::error_log(q("x"), q("y"));
    EXPECT_TRUE(QFile::exists(nested + q("/vimo_err_qx7.log")));
}

TEST_F(ErrorLogTest, UnwritableFolderLosesTheEntrySilently)
{
    // A regular file where the folder should be: nothing can be created there.
    const QString blocker = dir.filePath(q("plik"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ::setenv("VIMO_HOME", blocker.toLocal8Bit().constData(), 1);
    Tdm::error_log(q("x"), q("y"));
    // The call returned normally and the blocking file is still empty, so the entry was neither
    // reported as an error nor written into the wrong place.
    EXPECT_EQ(QFile(blocker).size(), 0);
}

TEST_F(ErrorLogTest, TwoThreadsNeverInterleaveEntries)
{
    constexpr int kPerThread = 400;
    auto writer = [](char who) {
        // The text is one letter repeated 200 times, so a piece of the other thread's entry inside
        // it would show at once.
        for (int i = 0; i < kPerThread; ++i)
            Tdm::error_log(QString(QChar(who)) + QString::number(i), QString(200, QChar(who)));
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();

    const QList<QByteArray> lines = readAll(Tdm::errorLogPath()).split('\n');
    // 2 threads of 400 entries with 4 lines each make 3200 lines, plus the empty piece after the
    // last line end: 3201.
    ASSERT_EQ(lines.size(), 2 * kPerThread * 4 + 1);
    for (qsizetype i = 0; i + 4 < lines.size(); i += 4) {
        ASSERT_TRUE(lines.at(i).startsWith("================= Date:")) << i;
        // The second line of an entry starts with the place, such as "A17", so its first letter
        // names the thread. The text two lines below must then consist of that same letter.
        const char who = lines.at(i + 1).at(0);
        ASSERT_TRUE(who == 'A' || who == 'B') << i;
        ASSERT_EQ(lines.at(i + 2), "Error: [ " + QByteArray(200, who) + " ]\r") << i;
        ASSERT_EQ(lines.at(i + 3), QByteArray(66, '=') + '\r') << i;
    }
}

TEST(Questions, DefaultButtonIconAndAnswers)
{
    Tdm dm;
    OknaBledow okna;
    dm.ustawOkna(&okna);

    okna.odpowiedz = 2;
    EXPECT_FALSE(dm.taknie(q("Pytanie"), q("Usunąć?"), 2));
    EXPECT_FALSE(okna.trzy);
    EXPECT_EQ(okna.domyslny, 2);
    EXPECT_EQ(okna.ikona, vimo::Ikona::Pytanie);

    okna.odpowiedz = 1;
    EXPECT_TRUE(dm.taknie(q("Pytanie"), q("Dalej?"), 1, u'!'));
    EXPECT_EQ(okna.ikona, vimo::Ikona::Ostrzezenie);

    const struct { QChar letter; vimo::Ikona icon; } icons[] = {
        {u'I', vimo::Ikona::Informacja}, {u'i', vimo::Ikona::Pytanie}, {u'X', vimo::Ikona::Stop},
        {u'x', vimo::Ikona::Pytanie},    {u'?', vimo::Ikona::Pytanie},
    };
    for (const auto &c : icons) {
        dm.taknie(q("t"), q("p"), 1, c.letter);
        EXPECT_EQ(okna.ikona, c.icon) << c.letter.toLatin1();
    }

    // Unlike taknie, this one passes the button number back unchanged, so the caller can tell Esc
    // from a plain no.
    okna.odpowiedz = 3; // Esc
    EXPECT_EQ(dm.taknieesc(q("Pytanie"), q("Zapisać?"), 3), 3);
    EXPECT_TRUE(okna.trzy);
    EXPECT_EQ(okna.domyslny, 3);
    okna.odpowiedz = 2;
    EXPECT_EQ(dm.taknieesc(q("Pytanie"), q("Zapisać?"), 1, u'X'), 2);
    EXPECT_EQ(okna.ikona, vimo::Ikona::Stop);
}

TEST(Questions, WithoutWindowsTheDefaultAnswers)
{
    // No windows are set on this object, so the number of the default button is itself the answer.
    // 2 therefore reads as no and 1 as yes.
    Tdm dm;
    EXPECT_FALSE(dm.taknie(q("t"), q("p"), 2));
    EXPECT_TRUE(dm.taknie(q("t"), q("p"), 1));
    EXPECT_EQ(dm.taknieesc(q("t"), q("p"), 3), 3);
    EXPECT_EQ(dm.taknieesc(q("t"), q("p"), 2), 2);
    // There is no ninth button, so a default out of range falls back to 1.
    EXPECT_EQ(dm.taknieesc(q("t"), q("p"), 9), 1);
}

TEST_F(ErrorLogTest, BladRunShowsAndLogsKnownNumbersOnly)
{
    Tdm dm;
    OknaBledow okna;
    dm.ustawOkna(&okna);
    // These two numbers are neither shown nor logged, not even as an unknown error; the log file
    // is not created at all.
    dm.blad_run(33);
    dm.blad_run(42);
    EXPECT_TRUE(okna.pokazane.isEmpty());
    EXPECT_FALSE(QFile::exists(Tdm::errorLogPath()));

    dm.blad_run(2);
    ASSERT_EQ(okna.pokazane.size(), 1);
    EXPECT_EQ(okna.pokazane.at(0), q("BŁĄD|Wystąpił błąd|[FILE_NOT_FOUND]"));
    EXPECT_EQ(okna.panel, vimo::clRed);
    const QByteArray log = readAll(Tdm::errorLogPath());
    EXPECT_TRUE(log.contains("\r\nProc.blad_run, ver.3.05.001b\r\n"));
    // The expected bytes are in code page 1250, with ą as B9 and ł as B3. The literal is split
    // before the last "d" because that letter is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    EXPECT_TRUE(log.contains("Error: [ Wyst\xB9pi\xB3 b\xB3\xB9" "d [FILE_NOT_FOUND] ]\r\n"));
}

TEST(Questions, NoFirmWarning)
{
    Tdm dm;
    OknaBledow okna;
    dm.ustawOkna(&okna);
    dm.info_brak_firmy(nullptr);
    ASSERT_EQ(okna.pokazane.size(), 1);
    EXPECT_EQ(okna.pokazane.at(0), q("UWAGA|Brak aktywnej firmy|Użyj przycisku <Firma>"));
    EXPECT_EQ(okna.panel, vimo::clYellow);
}

TEST(ProgramFolder, EnvironmentOrder)
{
    ::setenv("VIMO_HOME", "/tmp/vimo-a/", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    // VIMO_HOME wins over XDG_DATA_HOME and is taken as the folder itself; only the slash at its
    // end is dropped.
    EXPECT_EQ(vimo::katalogProgramu(), q("/tmp/vimo-a"));
    ::unsetenv("VIMO_HOME");
    // The general data folder, in contrast, gets the program's own subfolder added.
    EXPECT_EQ(vimo::katalogProgramu(), q("/tmp/xdg/vimo-qx"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/tmp/dom", 1);
    EXPECT_EQ(vimo::katalogProgramu(), q("/tmp/dom/.local/share/vimo-qx"));
    EXPECT_EQ(vimo::plikWKataloguProgramu(q("config_qx.ini")), q("/tmp/dom/.local/share/vimo-qx/config_qx.ini"));
}

namespace {

QString logWTekscie(const QString &sciezka)
{
    // Decoding the whole log first lets the expected Polish texts be written as ordinary strings.
    // The view borrows the array's bytes, so the array must be a named variable that outlives it.
    const QByteArray b = readAll(sciezka);
    return QString::fromStdString(vimo::codePageToUtf8(std::string_view(b.constData(), size_t(b.size())), vimo::CodePage::Cp1250));
}

// One way the program ends against its will, run in a child process.
struct KoniecBezSlowa
{
    const char *opis;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*koniec)();
    QStringList wpis; // what the log holds after it, in this order
};

} // namespace

// Every end the bookkeeper did not ask for leaves its reason in the log,
// the stack of calls with the abort that follows it, in the log's own layout.
TEST_F(ErrorLogTest, AnEndAgainstTheProgramsWillLeavesItsReasonAndTheStack)
{
    // the child forked as it is, the test's folder with it
    GTEST_FLAG_SET(death_test_style, "fast");
    // Without the multiline option the caret matches only at the start of the text, so the log has
    // to begin with a complete entry header.
    const QString glowa = q("^================= Date:\\d\\d\\.\\d\\d\\.\\d{4}, Time:\\d\\d:\\d\\d:\\d\\d =================\r\n");
    const KoniecBezSlowa przypadki[] = {
        {"Qt's fatal message",
         [] { qFatal("QWidget: Must construct a QApplication before a QWidget"); },
         {q("Main/Koniec#Qt, ver.3.05.001b\r\nError: [ Błąd krytyczny Qt: QWidget: Must construct a QApplication "
            "before a QWidget ]"),
          q("Main/Koniec#SIGABRT, ver.3.05.001b\r\nError: [ Program zakończony sygnałem 6 (SIGABRT); stos wywołań:\r\n")}},
        {"an exception nothing caught",
         [] {
             // Thrown on a thread of its own, the exception has no handler of the test runner
             // above it. Leaving the thread's function calls std::terminate, and the abort that
             // follows makes the second entry.
             std::thread([] { throw std::runtime_error("brak pamięci na ekran"); }).join();
         },
         {q("Main/Koniec#terminate, ver.3.05.001b\r\nError: [ Program zakończony wyjątkiem, którego nic nie "
            "przechwyciło: brak pamięci na ekran ]"),
          q("Error: [ Program zakończony sygnałem 6 (SIGABRT); stos wywołań:\r\n")}},
        {"a fault", [] { std::raise(SIGSEGV); },
         {q("Main/Koniec#SIGSEGV, ver.3.05.001b\r\nError: [ Program zakończony sygnałem 11 (SIGSEGV); stos "
            "wywołań:\r\n")}},
    };
    for (const KoniecBezSlowa &p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The log is shared by the cases of this loop, so the previous one must go or its entries
        // could satisfy the checks.
        QFile::remove(Tdm::errorLogPath());
        // The hooks are installed inside the statement and thus only in the child, leaving the
        // test process itself untouched. The empty pattern accepts whatever the child prints; what
        // matters is read from the log afterwards.
        EXPECT_DEATH(
            {
                vimo::zapisuj_koniec_w_dzienniku();
                p.koniec();
            },
            "");
        const QString log = logWTekscie(Tdm::errorLogPath());
        EXPECT_TRUE(QRegularExpression(glowa).match(log).hasMatch()) << qPrintable(log);
        qsizetype od = 0;
        for (const QString &w : p.wpis) {
            // Each search starts where the previous text was found, so the entries must appear in
            // the listed order.
            const qsizetype gdzie = log.indexOf(w, od);
            EXPECT_GE(gdzie, 0) << qPrintable(w) << "\nin\n" << qPrintable(log);
            // A text that was not found gives -1; starting again from 0 lets the remaining texts
            // be checked as well.
            od = std::max<qsizetype>(gdzie, 0);
        }
        // the stack: the frames of the test program itself among them, as
        // the system's tool reads them, and the entry closed
        const QString stos = log.mid(log.lastIndexOf(q("stos wywołań:")));
        // One frame has to look like "core_gtest(+0x1a2b)[0x55d01a2b]": module, offset in
        // parentheses, then the address in brackets.
        EXPECT_TRUE(QRegularExpression(q("\\(\\S*\\+0x[0-9a-f]+\\)\\[0x[0-9a-f]+\\]\\n")).match(stos).hasMatch())
            << qPrintable(stos);
        // This is the name of the test executable, so renaming it means changing the text here
        // too.
        EXPECT_TRUE(stos.contains(q("core_gtest("))) << qPrintable(stos);
        EXPECT_TRUE(stos.endsWith(q(" ]\r\n") + QString(66, u'=') + q("\r\n"))) << qPrintable(stos);
    }
}

// A link planted under the log's name, at a file elsewhere or at nothing:
// neither the ordinary writer nor the one of a fatal signal writes
// through it; the entry is lost, as any the log cannot take.
TEST_F(ErrorLogTest, ALinkAtTheLogsNameIsNeverWrittenThrough)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString ofiara = dir.filePath(q("ofiara")), brak = dir.filePath(q("brak"));
    // The first target exists and could be overwritten; the second does not, and following the
    // link with a creating open would bring it into being.
    for (const QString &cel : {ofiara, brak}) {
        SCOPED_TRACE(cel.toStdString());
        QFile::remove(Tdm::errorLogPath());
        if (cel == ofiara) {
            QFile f(ofiara);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("cudze");
        }
        ASSERT_TRUE(QFile::link(cel, Tdm::errorLogPath()));
        // The ordinary writer is tried first and the signal's writer after it, against the same
        // link, so the checks below cover both.
        Tdm::error_log(q("Main/Start#1"), q("wpis"));
        EXPECT_DEATH(
            {
                vimo::zapisuj_koniec_w_dzienniku();
                std::raise(SIGSEGV);
            },
            "");
        EXPECT_EQ(readAll(ofiara), QByteArray("cudze"));
        // Holds in both passes, since the missing target must not have been created by either
        // writer.
        EXPECT_FALSE(QFile::exists(brak));
        // The link is still there: the writers did not replace it with a file of their own.
        EXPECT_TRUE(QFileInfo(Tdm::errorLogPath()).isSymLink());
    }
    // once the link is gone the log is written again, the owner's alone
    QFile::remove(Tdm::errorLogPath());
    Tdm::error_log(q("Main/Start#1"), q("wpis"));
    EXPECT_TRUE(readAll(Tdm::errorLogPath()).contains("Error: [ wpis ]"));
    // Masking with the two read rights and expecting nothing shows that neither the group nor
    // others can read the newly created log.
    EXPECT_EQ(QFileInfo(Tdm::errorLogPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(ErrorLogTest, AnExitCodeOtherThanZeroIsLogged)
{
    // The code comes back unchanged in both cases, so the call can wrap a result without altering
    // it; zero leaves no log file behind.
    EXPECT_EQ(vimo::zapisz_kod_konca(0), 0);
    EXPECT_FALSE(QFile::exists(Tdm::errorLogPath()));
    EXPECT_EQ(vimo::zapisz_kod_konca(1), 1);
    EXPECT_TRUE(logWTekscie(Tdm::errorLogPath()).contains(q("Main/Koniec, ver.3.05.001b\r\nError: [ Program zakończony z kodem 1 ]\r\n")));
}
