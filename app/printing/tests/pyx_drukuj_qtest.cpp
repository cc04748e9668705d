/*
 * Tests for the PYX print engine and its dialogs: choosing a printer slot, writing text and PDF
 * files, the header box, and the keys of the choice and file windows. Most engine tests write keys
 * to the configuration, create an engine, start a job, print and stop it, then read the resulting
 * file or the recorded questions. The engine's questions go through static hooks that init()
 * points at members of the test class, so no dialog opens for them. The dialog tests instead drive
 * the real windows through a handler registered before the blocking call.
 */
#include "vimo_qtest.h"
#include "pyx_dialogi.h"
#include "pyx_drukuj.h"

#include <edytor_sciezki.h>
#include <inifile.h>
#include <modalne.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vimo;
using namespace vimo::printing;

class PyxDrukujTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dom;
    // The last printer menu offered: its title first, then the options, so option 1 sits at index
    // 1. It stays empty when no menu was asked for.
    QStringList m_menu;
    // The answer given to the printer menu, counted from 1. A negative value answers as Esc would.
    int m_odpowiedz = 1;
    // The path the file question returns; empty stands for a cancelled dialog.
    QString m_plik;
    bool m_pytanyOPlik = false;
    QStringList m_komunikaty;
    // The ask flag from the latest call of the surface factory.
    bool m_pytanyODrukarke = false;

    // Writes one configuration key. Tests call it before creating the engine that is to see the
    // value.
    void ustaw(const char *klucz, const char *wartosc, const char *sekcja = "drukarki")
    {
        IniFile f(PYX_moje_drukowanie::pyx_config_ini().toStdString());
        QVERIFY(f.writeString(sekcja, klucz, wartosc).ok());
    }
    // Sets slot 1 up as a text printer writing to a file, prints one line and returns the bytes of
    // that file. znaki selects the letter conversion and wysuw the paper feed at the end. If the
    // job does not start, the returned message makes the caller's comparison fail with a readable
    // reason.
    QByteArray tekstowy(int znaki, const QString &tekst, double wysuw = 40)
    {
        ustaw("druk1_win", "0");
        ustaw("druk1_dopliku", "1");
        ustaw("druk1_znaki", QByteArray::number(znaki).constData());
        ustaw("druk1_wysuw", QByteArray::number(wysuw).constData());
        // Must be set before druk_start, which asks for the file through the hook.
        m_plik = m_dom->filePath(QStringLiteral("wydruk.txt"));
        PYX_moje_drukowanie e;
        if (!e.druk_start(QString(), nullptr, QStringLiteral("Test"), QString(), QString()))
            return "nie wystartował";
        e.drukln(tekst);
        // The job is stopped before the file is read, so that the closing feed is in it.
        e.druk_stop(false);
        QFile f(m_plik);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    // Qt Test runs this before each test function and cleanup() after it. A new directory as
    // VIMO_HOME means that keys written by one test do not reach the next.
    void init()
    {
        m_dom = std::make_unique<QTemporaryDir>();
        qputenv("VIMO_HOME", m_dom->path().toUtf8());
        m_menu.clear();
        m_komunikaty.clear();
        m_pytanyOPlik = m_pytanyODrukarke = false;
        m_odpowiedz = 1;
        // Stands in for the printer menu: it records title and options, then returns the prepared
        // answer or the number the engine gave for Esc.
        PYX_moje_drukowanie::wyborDrukarki() = [this](const QString &t, const QStringList &o, int, int esc) {
            m_menu = o;
            m_menu.prepend(t);
            return m_odpowiedz < 0 ? esc : m_odpowiedz;
        };
        // An empty path makes ok false, just as a dismissed dialog would.
        PYX_moje_drukowanie::pytanieOPlik() = [this](QWidget *, const QString &, const QString &) {
            m_pytanyOPlik = true;
            dialogi::rfolder r;
            r.ok = !m_plik.isEmpty();
            r.plik = m_plik;
            return r;
        };
        PYX_moje_drukowanie::komunikat() = [this](const QString &t, const QString &a, const QString &b) {
            m_komunikaty << t + u'|' + a + u'|' + b;
        };
        // Hands out a recording surface in place of a printer and notes whether the engine wanted
        // the printer dialog.
        moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool pytaj) {
            m_pytanyODrukarke = pytaj;
            return std::unique_ptr<print::Surface>(new print::SurfaceZapisu(u.poziomo));
        };
    }
    void cleanup()
    {
        moje_drukowanie::fabryka() = {};
        qunsetenv("VIMO_HOME");
    }

    // The printout rounds like the rest of the program: the magnitude, a half away
    // from zero, so that a correction's printed sums mirror its original's.
    void printoutRoundingTakesHalvesAwayFromZero()
    {
        // Values such as 1.005 and 2.675 are stored in binary slightly below the half, so rounding
        // the bare stored number would give 1.00 and 2.67. The table demands 1.01 and 2.68, and
        // the same magnitudes for the negative twins.
        const struct { double x; int miejsca; double wynik; } przypadki[] = {
            {2.5, 0, 3}, {-2.5, 0, -3}, {2.49, 0, 2}, {-2.49, 0, -2},
            {1.005, 2, 1.01}, {-1.005, 2, -1.01}, {2.675, 2, 2.68}, {-2.675, 2, -2.68},
            {-0.115, 2, -0.12}, {0.125, 2, 0.13},
        };
        for (const auto &p : przypadki)
            QCOMPARE(PYX_moje_drukowanie::pyx_myround(p.x, int8_t(p.miejsca)), p.wynik);
    }

    void withoutConfigurationOneSlotGoesToThePrinterDialog()
    {
        PYX_moje_drukowanie e;
        QVERIFY(e.druk_start(QString(), nullptr, QStringLiteral("Lista"), QString(), QString()));
        // With a single usable slot there is nothing to choose, so the menu is skipped and the
        // printer dialog is requested instead.
        QVERIFY(m_menu.isEmpty());
        QVERIFY(m_pytanyODrukarke);
        QVERIFY(e.winprin);
        e.druk_stop(true);
    }

    void menuOfTwoSlotsAndItsMarks()
    {
        ustaw("druk1_win", "1");
        ustaw("druk1_opis", "Laser");
        // Slot 1 counts as in use unless its nic key is 1, while the further slots need an
        // explicit 0 to appear.
        ustaw("druk2_nic", "0");
        ustaw("druk2_win", "0");
        ustaw("druk2_port", "1");
        ustaw("druk2_opis", "Igłowa");
        ustaw("druk3_nic", "0");
        ustaw("druk3_win", "1");
        ustaw("druk3_def", "3");
        // Answers the menu with Esc, so both starts below must return false; the menu's contents
        // are what matters.
        m_odpowiedz = -1;
        PYX_moje_drukowanie e;
        QVERIFY(!e.druk_start(QStringLiteral("@"), nullptr, QStringLiteral(" Lista "), QString(), QString()));
        // Title, two slots and the cancel entry. The blanks around "Lista" are trimmed, slot A is
        // marked as the default, and port 1 is shown as LPT2.
        QCOMPARE(m_menu, (QStringList{QStringLiteral("Lista - Wybierz drukarkę"),
                                      QStringLiteral("Drukarka &A - Laser (√ domyślna)"),
                                      QStringLiteral("Drukarka &B - Igłowa (LPT2)"), QStringLiteral("Anuluj [Esc]")}));
        // Without "@" the e-mail slot is offered too.
        QVERIFY(!e.druk_start(QString(), nullptr, QStringLiteral("Lista"), QString(), QString()));
        // One entry more than before. Slot C has no description, which leaves two blanks before
        // its mark.
        QCOMPARE(m_menu.size(), 5);
        QCOMPARE(m_menu.at(3), QStringLiteral("Drukarka &C -  (eMail)"));
    }

    void noSlotInUseSaysSo()
    {
        ustaw("druk1_nic", "1");
        PYX_moje_drukowanie e;
        QVERIFY(!e.druk_start(QString(), nullptr, QStringLiteral("Lista"), QString(), QString()));
        // The parts of the message are joined with "|"; the last one is empty, hence the closing
        // bar.
        QCOMPARE(m_komunikaty, QStringList{QStringLiteral(
                                   "Informacja systemu:|Brak aktywnych drukarek (sprawdź w konfiguracji).|")});
    }

    void textPrinterConvertsPolishLetters()
    {
        // Including the line end in the pattern shows that one converted byte comes right before
        // it, with nothing in between.
        QVERIFY(tekstowy(2, QStringLiteral("ł")).contains(QByteArray("\x92\r\n")));
        QVERIFY(tekstowy(1, QStringLiteral("ł")).contains(QByteArray("\x88\r\n")));
        // Setting 0 replaces Polish letters with their plain Latin ones and keeps the case.
        QVERIFY(tekstowy(0, QStringLiteral("łĄ")).contains(QByteArray("lA\r\n")));
        QCOMPARE(konwertuj_znaki(QStringLiteral("ż"), 7), QByteArray("z"));
    }

    void textPrinterEndsWithAFeedOrAFormFeed()
    {
        // A feed setting of 1.5 ends the job with an ESC J command, while 40 ends it with a form
        // feed byte.
        const QByteArray krotki = tekstowy(0, QStringLiteral("x"), 1.5);
        QVERIFY(krotki.endsWith(QByteArray("\x1bJ\x7f")));
        const QByteArray pelny = tekstowy(0, QStringLiteral("x"), 40);
        QVERIFY(pelny.endsWith(QByteArray("\x0c")));
        // The job opens with the reset code only: nothing is written for it.
        QVERIFY(pelny.startsWith(QByteArray("x\r\n")));
    }

    void textPrinterEjectsAtItsLineCount()
    {
        ustaw("druk1_win", "0");
        ustaw("druk1_dopliku", "1");
        ustaw("druk1_linii", "3");
        m_plik = m_dom->filePath(QStringLiteral("w.txt"));
        PYX_moje_drukowanie e;
        QVERIFY(e.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()));
        QCOMPARE(e.drukln(QStringLiteral("a")), 0);
        QCOMPARE(e.drukln(QStringLiteral("b")), 0);
        // With three lines to a page the third call ejects it and reports that by returning 1; the
        // page counter then stands at 1.
        QCOMPARE(e.drukln(QStringLiteral("c")), 1);
        QCOMPARE(e.numerstrony, 1);
        e.druk_stop(false);
    }

    void cancelledFileDialogStartsNothing()
    {
        ustaw("druk1_win", "0");
        ustaw("druk1_dopliku", "1");
        m_plik.clear();
        PYX_moje_drukowanie e;
        QVERIFY(!e.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()));
        // Shows that the start failed because of the file question and not at some earlier step.
        QVERIFY(m_pytanyOPlik);
    }

    void pdfSlotWritesARealFileOrRefuses()
    {
        // A def value of 2 makes the slot a PDF one, and 3, used further down, an e-mail one that
        // also leaves a PDF.
        ustaw("druk1_def", "2");
        m_plik = m_dom->filePath(QStringLiteral("lista.pdf"));
        PYX_moje_drukowanie e;
        QVERIFY(e.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()));
        QCOMPARE(e.plikPdf, m_plik);
        e.drukln(QStringLiteral("Zażółć gęślą jaźń"));
        // The file is opened after the stop, when the PDF has been completed.
        e.druk_stop(true);
        QFile f(m_plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");

        // A file that cannot be written: the job refuses and says why.
        m_plik = m_dom->filePath(QStringLiteral("nie/ma/folderu/lista.pdf"));
        PYX_moje_drukowanie g;
        // The fourth argument names the target directly, past the configured slot. "pdf" here and
        // "PDF" below show that its case does not matter.
        QVERIFY(!g.druk_start(QString(), nullptr, QStringLiteral("T"), QStringLiteral("pdf"), QString()));
        QCOMPARE(m_komunikaty.size(), 1);
        QVERIFY(m_komunikaty.first().startsWith(QStringLiteral("BŁĄD|Nie można zapisać pliku PDF:")));
        // No file named: nothing starts.
        m_plik.clear();
        QVERIFY(!g.druk_start(QString(), nullptr, QStringLiteral("T"), QStringLiteral("PDF"), QString()));

        // The e-mail slot, too, leaves a real file to attach.
        ustaw("druk1_def", "3");
        m_plik = m_dom->filePath(QStringLiteral("do_wyslania.pdf"));
        PYX_moje_drukowanie m;
        QVERIFY(m.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()));
        QCOMPARE(m.plikPdf, m_plik);
        m.drukln(QStringLiteral("Lista"));
        m.druk_stop(true);
        QFile fm(m_plik);
        QVERIFY(fm.open(QIODevice::ReadOnly));
        QVERIFY(fm.read(5) == "%PDF-");
        // The signature alone would pass the check above; the size shows that a body follows it.
        QVERIFY(fm.size() > 100);
    }

    // A printout to a file and a PDF hold the taxpayer's data: the owner's
    // alone under the usual umask, and a link planted at the chosen name is
    // replaced, its target untouched; the next printout to it goes as well.
    void printoutsToAFileAreTheOwnersAloneAndNeverWrittenThroughALink()
    {
        // Under this mask a file created in the ordinary way would be readable by others, so 0600
        // below has to come from the printing code. The guard puts the old mask back even when a
        // failed check leaves the function early.
        const mode_t umaskDotad = ::umask(022);
        const auto przywroc = qScopeGuard([umaskDotad] { ::umask(umaskDotad); });
        // Returns the permission bits, or -1 when there is no such entry. lstat looks at the entry
        // itself, so a link left in place would not be mistaken for its target.
        auto tryb = [](const QString &p) {
            struct stat st {};
            return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        const QString ofiara = m_dom->filePath(QStringLiteral("cudzy.txt"));
        {
            QFile f(ofiara);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("cudze");
        }
        // The link bears the very name tekstowy() prints to.
        QVERIFY(QFile::link(ofiara, m_dom->filePath(QStringLiteral("wydruk.txt"))));
        // The first round meets the link, the second the regular file that replaced it.
        for (int raz = 0; raz < 2; ++raz) {
            QVERIFY(tekstowy(0, QStringLiteral("Zażółć")).startsWith("Za"));
            QVERIFY(!QFileInfo(m_plik).isSymLink());
            QCOMPARE(tryb(m_plik), 0600);
        }
        QFile f(ofiara);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("cudze"));
        // No temporary file may be left beside the printout; hidden entries are listed too, in
        // case its name starts with a dot.
        QCOMPARE(QDir(m_dom->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
                 QStringList());

        // the slot a PDF's, through the drawing surface
        ustaw("druk1_win", "1");
        for (const char *slot : {"2", "3"}) {
            ustaw("druk1_def", slot);
            m_plik = m_dom->filePath(QStringLiteral("lista%1.pdf").arg(QString::fromLatin1(slot)));
            PYX_moje_drukowanie e;
            QVERIFY(e.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()));
            e.drukln(QStringLiteral("Lista"));
            e.druk_stop(true);
            QCOMPARE(e.plikPdf, m_plik);
            QFile pdf(m_plik);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
            QCOMPARE(tryb(m_plik), 0600);
        }
    }

    void fixedPrinterThatIsNotInstalledRefuses()
    {
        PYX_moje_drukowanie e;
        // A printer given by name is not swapped for another one: the start fails, with one
        // message that carries the name.
        QVERIFY(!e.druk_start(QString(), nullptr, QStringLiteral("T"), QStringLiteral("NieMaTakiejDrukarki"), QString()));
        QCOMPARE(m_komunikaty.size(), 1);
        QVERIFY(m_komunikaty.first().contains(QStringLiteral("Nazwa drukarki: NieMaTakiejDrukarki")));
    }

    // The firm's name stands in its box; one longer than the box wraps
    // after a blank or a hyphen, whole, on the rows of the titles.
    void textHeaderBoxesTheFirm()
    {
        ustaw("druk1_win", "0");
        ustaw("druk1_dopliku", "1");
        // Prints just a header to its own file and returns the bytes, or an empty array if the job
        // or the file does not open.
        auto naglowek = [this](const char *plik, const QString &firma, const QString &s1, const QString &s2,
                               const QString &s3) {
            m_plik = m_dom->filePath(QString::fromLatin1(plik));
            PYX_moje_drukowanie e;
            e.podmiotMiasto = QStringLiteral("Radom");
            e.podmiotFirma = firma;
            if (!e.druk_start(QString(), nullptr, QStringLiteral("T"), QString(), QString()))
                return QByteArray();
            e.druk_naglowek(QStringLiteral("Nie drukowany"), s1, s2, s3, TDate::fromYmd(2024, 1, 2));
            e.druk_stop(false);
            QFile f(m_plik);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray b = naglowek("n.txt", QStringLiteral("Firma"), QStringLiteral("Lista"), QString(), QString());
        // The place and date are set to the right: 61 blanks and 17 characters make 78. The box
        // below is 80 wide, from 20 and 57 characters and three bars.
        QVERIFY(b.contains(QByteArray(61, ' ') + "Radom, 02.01.2024\r\n"));
        QVERIFY(b.contains("|" + QByteArray(20, '-') + "|" + QByteArray(57, '-') + "|\r\n"));
        // The row of the first title has an empty firm cell, so a name that fits on one row stands
        // on a different one.
        QVERIFY(b.contains(("|" + QString(20, u' ') + "|" + moje_drukowanie::centruj(QStringLiteral("Lista"), 57) + "|")
                               .toLatin1()));
        QVERIFY(b.contains(("|" + moje_drukowanie::centruj(QStringLiteral("Firma"), 20) + "|").toLatin1()));
        // The first argument of druk_naglowek must not reach the text printout.
        QVERIFY(!b.contains("Nie drukowany"));

        const QString d = QString::fromLatin1(naglowek("d.txt", QStringLiteral("Uslugi Remontowo-Budowlane i Handel Hurtowy"),
                                                       QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
        // The cell holds 20 characters. "Uslugi Remontowo-" takes 17, and the next word would make
        // it 26, so the break falls after the hyphen. "Budowlane i Handel" takes 18 and breaks at
        // the blank. With three titles given, the three pieces share their rows.
        const std::pair<const char *, const char *> wiersze[] = {
            {"Uslugi Remontowo-", "A"}, {"Budowlane i Handel", "B"}, {"Hurtowy", "C"}};
        for (const auto &[nazwa, opis] : wiersze) {
            const QString w = "|" + moje_drukowanie::centruj(QString::fromLatin1(nazwa), 20) + "|"
                              + moje_drukowanie::centruj(QString::fromLatin1(opis), 57) + "|\r\n";
            QVERIFY2(d.contains(w), qPrintable(d));
        }
    }

    void messageLinesAndChoiceDialog()
    {
        // A line break inside the text becomes a comma and two blanks, while a trailing one
        // disappears without leaving a comma.
        QCOMPARE(liniaKomunikatu(QStringLiteral("ab\r\ncd")), QStringLiteral("ab,  cd"));
        QCOMPARE(liniaKomunikatu(QStringLiteral("ab\r")), QStringLiteral("ab"));
        QString tytul;
        int wysokosc = 0;
        // Title and height are copied inside the handler, as the form is there only while
        // pyx_wybor runs.
        naModalnym<TForm_taknie_PYX>([&](TForm_taknie_PYX *f) {
            tytul = f->windowTitle();
            wysokosc = f->height();
            QTest::keyClick(f, Qt::Key_Return);
        });
        const QStringList trzy{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The fourth argument is the default option, counted from 1, and the fifth the answer for
        // Esc. Enter must therefore return 2.
        const int naEnter = pyx_wybor(nullptr, QStringLiteral("T"), trzy, 2, 4);
        QCOMPARE(naEnter, 2);
        QCOMPARE(tytul, QStringLiteral("Wybierz:"));
        QCOMPARE(wysokosc, 161);
    }

    // Qt Test calls this to fill the table for choiceDialogKeys(), which runs once per row; the
    // column names must match its QFETCH names.
    void choiceDialogKeys_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("nrEsc");
        QTest::addColumn<int>("wynik");
        // 4 lies beyond the three options and 0 before them, so the answer for Esc cannot be
        // confused with a chosen option.
        QTest::newRow("Esc answers nr_esc") << int(Qt::Key_Escape) << 4 << 4;
        QTest::newRow("Esc answers nr_esc 0") << int(Qt::Key_Escape) << 0 << 0;
        QTest::newRow("hot key A") << int(Qt::Key_A) << 4 << 1;
        QTest::newRow("hot key C") << int(Qt::Key_C) << 4 << 3;
        QTest::newRow("lower-case after & matches no key, Enter keeps the default")
            << int(Qt::Key_B) << 4 << 2;
    }

    void choiceDialogKeys()
    {
        QFETCH(int, klawisz);
        QFETCH(int, nrEsc);
        QFETCH(int, wynik);
        naModalnym<TForm_taknie_PYX>([&](TForm_taknie_PYX *f) {
            QTest::keyClick(f, Qt::Key(klawisz));
            // A key that chose nothing leaves the dialog open: Enter answers.
            if (f->isVisible())
                QTest::keyClick(f, Qt::Key_Return);
        });
        // The letter after "&" is the hot key, and the answer is the option's position from 1: C
        // gives 3.
        const QStringList opcje{QStringLiteral("Drukarka &A"), QStringLiteral("Drukarka &b"),
                                QStringLiteral("Drukarka &C")};
        QCOMPARE(pyx_wybor(nullptr, QStringLiteral("Wybierz drukarkę"), opcje, 2, nrEsc), wynik);
    }

    void choiceDialogWithEscapeDisabledStaysOpen()
    {
        bool otwarty = false;
        // With -1 for Esc the dialog must survive both the key and close(), so the handler has to
        // end it with a click. pan counts from 0 and the answer from 1, hence pan.at(1) gives 2.
        naModalnym<TForm_taknie_PYX>([&](TForm_taknie_PYX *f) {
            QTest::keyClick(f, Qt::Key_Escape);
            otwarty = f->isVisible();
            f->close(); // the window's own close is refused too
            otwarty = otwarty && f->isVisible();
            QTest::mouseClick(f->pan.at(1), Qt::LeftButton);
        });
        const QStringList dwie{QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(pyx_wybor(nullptr, QString(), dwie, 1, -1), 2);
        QVERIFY(otwarty);
    }

    void filePickerReturnsTheFileAsTyped()
    {
        naModalnym<TPYXForm_getfile>([](TPYXForm_getfile *f) {
            QVERIFY(!f->DirectoryEdit1->isVisible());
            QVERIFY(f->FilenameEdit1->isVisible());
            // The quotes and the inner blank must come back untouched, as the picker does not tidy
            // the name.
            f->FilenameEdit1->setText(QStringLiteral("\"/tmp/a b.txt\""));
            QTest::keyClick(f, Qt::Key_Return);
        });
        dialogi::rfolder r;
        pyx_podaj_lokalizacje(nullptr, QStringLiteral("Podaj nazwę pliku:"), QString(), QStringLiteral("wydruk.txt"), r);
        QVERIFY(r.ok);
        QCOMPARE(r.plik, QStringLiteral("\"/tmp/a b.txt\""));
        naModalnym<TPYXForm_getfile>([](TPYXForm_getfile *f) { QTest::keyClick(f, Qt::Key_Escape); });
        // r still holds the accepted result of the first call, so this also shows that cancelling
        // resets ok.
        pyx_podaj_lokalizacje(nullptr, QStringLiteral("x"), QStringLiteral("  "), QString(), r);
        QVERIFY(!r.ok);
    }
};

VIMO_QTEST(PyxDrukujTest)
#include "pyx_drukuj_qtest.moc"
