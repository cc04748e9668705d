/*
 * Checks the dialog that asks for a folder, a file or an export file with a type. It has two
 * setups: ustawEksport pairs each file type with a suggested name, while ustawLokalizacje shows
 * just the edits it was given a text for. The tests either work on the dialog's widgets or go
 * through podaj_plik_eksportu and podaj_lokalizacje, which block until it closes and fill an
 * rfolder. The environment variable VIMO_HOME is set before the first test, because the export
 * creates folders below it.
 */
#include "vimo_qtest.h"
#include "edytor_sciezki.h"
#include "modalne_vdialog.h"
#include "tform_getfile.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using vimo::dialogi::TForm_getfile;
using vimo::dialogi::podaj_lokalizacje;
using vimo::dialogi::podaj_plik_eksportu;
using vimo::dialogi::rfolder;

using namespace vimo;

class TForm_getfileTest : public QObject
{
    Q_OBJECT
private:
    // A member, so the directory lasts for all tests of the class and is deleted together with the
    // test object.
    QTemporaryDir m_dane;

private slots:
    // QTest runs this slot once before the other tests. If the check fails here, the tests are not
    // run.
    void initTestCase()
    {
        QVERIFY(m_dane.isValid());
        qputenv("VIMO_HOME", m_dane.path().toLocal8Bit());
    }

    // Names and types are matched by position: "lista.xls" belongs to "XLS" at index 1. The dialog
    // opens on XLS although CSV comes first in the list, so the result carries iityp 1.
    void exportCreatesTypeFoldersAndAppendsXls()
    {
        naModalnymVDialog<TForm_getfile>([](TForm_getfile *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Lokalizacja foldera/pliku:"));
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Zapisz listę"));
            QVERIFY(f->ComboBox_typy->isVisible() && f->Label_typ->isVisible());
            QCOMPARE(f->Label_typ->text(), QStringLiteral("Typ pliku:"));
            QVERIFY(!f->DirectoryEdit1->isVisible());
            QCOMPARE(f->ComboBox_typy->currentText(), QStringLiteral("XLS"));
            QCOMPARE(f->FilenameEdit1->text(), QStringLiteral("lista.xls"));
            QCOMPARE(f->focusWidget(), f->FilenameEdit1->edit());
            // The suggested name is removed first, so that the typed "raport" is the whole name.
            // It has no extension, and the chosen type supplies one: "raport.xls".
            f->FilenameEdit1->edit()->clear();
            QTest::keyClicks(f->FilenameEdit1->edit(), QStringLiteral("raport"));
            QTest::keyClick(f->FilenameEdit1->edit(), Qt::Key_Return);
        });
        rfolder r;
        podaj_plik_eksportu(nullptr, QStringLiteral("Zapisz listę"),
                            {QStringLiteral("lista.csv"), QStringLiteral("lista.xls")}, r,
                            {QStringLiteral("CSV"), QStringLiteral("XLS")});
        QVERIFY(r.ok);
        QCOMPARE(r.plik, QStringLiteral("raport.xls"));
        QCOMPARE(r.iityp, 1);
        // Folders are created for both types offered, not just for the one chosen.
        QVERIFY(QDir(m_dane.filePath(QStringLiteral("XLS"))).exists());
        QVERIFY(QDir(m_dane.filePath(QStringLiteral("CSV"))).exists());
    }

    // Each type remembers its own file name. "moje.xlsx " is typed under XLS, CSV then shows its
    // suggestion "a.csv", and going back to XLS brings "moje.xlsx" again, without the trailing
    // blank and with no second extension added.
    void switchingTypesKeepsWhatWasTyped()
    {
        TForm_getfile f(nullptr);
        f.ustawEksport(QStringLiteral("Eksport"), {QStringLiteral("a.xls"), QStringLiteral("a.csv")},
                       {QStringLiteral("XLS"), QStringLiteral("CSV")});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Focus events are delivered in the active window, and this test depends on the file edit
        // losing the focus.
        f.activateWindow();
        f.FilenameEdit1->edit()->setFocus();
        f.FilenameEdit1->setText(QStringLiteral("moje.xlsx "));
        QTest::keyClick(f.FilenameEdit1->edit(), Qt::Key_End);  // counts as an edit
        f.ComboBox_typy->setFocus();                              // leaving the file edit
        f.ComboBox_typy->setCurrentIndex(1);
        QCOMPARE(f.FilenameEdit1->text(), QStringLiteral("a.csv"));
        // Called directly to set the filter as it would be for browsing, without opening a file
        // dialog. The filter follows the type selected at that moment.
        f.FilenameEdit1BeforeDialog();
        QCOMPARE(f.FilenameEdit1->filtr(), QStringLiteral("Pliki typu (*.CSV)"));
        f.ComboBox_typy->setCurrentIndex(0);
        QCOMPARE(f.FilenameEdit1->text(), QStringLiteral("moje.xlsx"));
        QCOMPARE(f.wynik().plik, QStringLiteral("moje.xlsx"));
        QCOMPARE(f.wynik().iityp, 0);
    }

    void locationShowsOnlyTheEditsGiven()
    {
        // The first two fields are the texts passed in, the other two say which edits must then be
        // visible.
        struct Przypadek { QString folder, plik; bool folderWidac, plikWidac; };
        const Przypadek przypadki[] = {
            {QString(), QStringLiteral("a.txt"), false, true},
            {QStringLiteral(" "), QString(), true, false},  // blanks count as given
            {QStringLiteral("/tmp"), QStringLiteral("a.txt"), true, true},
        };
        for (const auto &p : przypadki) {
            // A new dialog for each case, so that no visibility or focus carries over from the
            // case before.
            TForm_getfile f(nullptr);
            f.ustawLokalizacje(QStringLiteral("Import"), p.folder, p.plik);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.DirectoryEdit1->isVisible(), p.folderWidac);
            QCOMPARE(f.FilenameEdit1->isVisible(), p.plikWidac);
            QVERIFY(!f.ComboBox_typy->isVisible());
            // The folder edit wins the focus when both are shown.
            QCOMPARE(f.focusWidget() == f.DirectoryEdit1->edit(), p.folderWidac);
            // No types were offered here, so the filter falls back to all files.
            f.FilenameEdit1BeforeDialog();
            QCOMPARE(f.FilenameEdit1->filtr(), QStringLiteral("Wszystkie pliki (*.*)"));
            f.close();
            QVERIFY(f.isVisible());  // only its buttons close it
            // A plain close() was refused just above, so the dialog is left through the handler of
            // its Esc button.
            f.Button_escClick();
        }
    }

    // A path given in quotation marks loses them, while the blank inside "a b" stays. A folder
    // that was not asked for comes back empty rather than as some default.
    void quotesRemovedAndEmptyFolderStaysEmpty()
    {
        naModalnymVDialog<TForm_getfile>([](TForm_getfile *f) {
            f->FilenameEdit1->setText(QStringLiteral("\"/tmp/a b/dane.txt\""));
            QTest::keyClick(f, Qt::Key_Enter);
        });
        rfolder r;
        // An arbitrary index, set beforehand to show that a call without types does not write to
        // this field.
        r.iityp = 7;
        podaj_lokalizacje(nullptr, QStringLiteral("Import"), QString(), QStringLiteral("x"), r);
        QVERIFY(r.ok);
        QCOMPARE(r.plik, QStringLiteral("/tmp/a b/dane.txt"));
        QVERIFY(r.folder.isEmpty());
        QCOMPARE(r.iityp, 7);  // no types offered: left as it was
    }

    // Cancelling sets ok to false but still returns the contents of both edits, with quotation
    // marks removed from the folder. Callers must therefore look at ok before using the paths.
    void cancelKeepsWhatTheEditsHeld()
    {
        naModalnymVDialog<TForm_getfile>([](TForm_getfile *f) {
            f->DirectoryEdit1->setText(QStringLiteral("\"/srv/import\""));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        rfolder r;
        // Starts as true, so the check below shows that cancelling really overwrites it.
        r.ok = true;
        podaj_lokalizacje(nullptr, QStringLiteral("Import"), QStringLiteral("/tmp"), QStringLiteral("a.txt"), r);
        QVERIFY(!r.ok);
        QCOMPARE(r.folder, QStringLiteral("/srv/import"));
        QCOMPARE(r.plik, QStringLiteral("a.txt"));
    }
};

VIMO_QTEST(TForm_getfileTest)
#include "tform_getfile_qtest.moc"
