// The newer grid's dialogs driven through their keys: the filter dialog,
// the column and print settings, the row preview and the print-kind question.
#include "vimo_qtest.h"
#include "czesci_daty.h"

#include "dbgrid.h"
#include "form_filtr.h"
#include "mgrid_uklad.h"
#include "modalne.h"
#include "print_confirm.h"
#include "pyx_grid_browse.h"
#include "pyx_obrazy.h"
#include "tftaknie.h"
#include "tkonfig.h"
#include "tmgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "teksty_testowe.h"

using vimo::dialogi::TFTakNie;
using vimo::dialogi::VDialog;

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// The scale is 2, so the argument is in hundredths: -250 is -2.50, which the row preview shows as
// "-2,50".
db::Value kwotaDialogow(int64_t setne) { return db::ScaledInt{setne, 2}; }

// Pictures of the screens for a person to look at, when VIMO_ZRZUTY names a folder.
void zrzutDialogu(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    // An unset or empty variable makes this a no-op, so ordinary runs write no pictures.
    if (folder.isEmpty())
        return;
    // Lets pending layout and paint events run first, so the picture shows the state the test has
    // just set. The result of saving is not checked, so a failed write does not fail a test.
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

// A newer grid over four rows with a hidden column and three predefined filters.
struct ListaDialogow
{
    // Members are destroyed in reverse order: first the grid, then the dataset it reads, then the
    // window that holds its panel. Changing this order would leave the grid pointing at something
    // already gone.
    QWidget okno;
    ClientDataSet ds;
    std::unique_ptr<TMgrid> grid;

    // The name also identifies the saved layout: a second fixture with the same name starts from
    // what the first one stored. Give a new test its own name unless it wants that.
    explicit ListaDialogow(const QString &nazwa, bool drukowanie = true)
    {
        okno.resize(1000, 600);
        auto *panel = new QWidget(&okno);
        (new QVBoxLayout(&okno))->addWidget(panel);
        // Row 2 has no date and a negative amount, which gives the preview both an empty text and
        // a minus sign to show. LP identifies the rows in the expected lists.
        ds.load({{"NAZWA", TFieldType::ftWideString, 60},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"LP", TFieldType::ftInteger},
                 {"DATA", TFieldType::ftDate},
                 {"UKRYTA", TFieldType::ftWideString, 10}},
                {{"Alfa", kwotaDialogow(10000), 1, db::Date{2024, 3, 5}, "x"},
                 {"Beta", kwotaDialogow(-250), 2, db::Null{}, "y"},
                 {"Alfa bis", kwotaDialogow(50), 3, db::Date{2024, 4, 1}, "z"},
                 {"Gamma", kwotaDialogow(20000), 4, db::Date{2024, 5, 2}, "w"}});
        grid = std::make_unique<TMgrid>(panel, nazwa);
        grid->setTitle(q("ListaDialogow"));
        grid->setDataSet(&ds);
        // In each addfield() the third argument is the screen width, the fifth the default print
        // width and the last the default print mode. The print values are what the settings
        // dialog's default button restores; a new grid still has no column marked for printing.
        // Width 0 makes UKRYTA the hidden column.
        Tgridconfig &k = grid->konfig();
        k.addfield(q("Nazwa\rkontrahenta"), q("NAZWA"), 200, 0, 20, 1);
        k.addfield(q("Kwota"), q("KWOTA"), 100, 2, 12, 2);
        k.addfield(q("Lp"), q("LP"), 60, 0, 5, 1);
        k.addfield(q("Data"), q("DATA"), 90, 0, 10, 0);
        k.addfield(q("Ukryta"), q("UKRYTA"), 0, 0, 7, 1);
        // Set before konfiguruj() together with the columns. False hides the print controls in the
        // settings dialog.
        k.drukowanie = drukowanie;
        grid->konfiguruj();
        okno.show();
    }
    void predefiniowane()
    {
        // Positions count from 0 in the manager but from 1 on the dialog's check boxes, so the
        // third filter is shown as "[3]". Only that one starts on, which leaves rows 1, 2 and 3.
        grid->filtr()->pushPreDefinedFilter(q("LP <> 1"), q("Bez pierwszego"), false);
        grid->filtr()->pushPreDefinedFilter(q("LP <> 2"), q("Bez drugiego"), false);
        grid->filtr()->pushPreDefinedFilter(q("LP <> 4"), q("Bez czwartego"), true);
    }
    QList<int> lp()
    {
        QList<int> w;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << int(ds.row(i)[2].toInt64());
        return w;
    }
    // Looks the column up by its dataset field name, not by its title, which may contain a line
    // break.
    TMycolumn *kolumna(const char *pole) { return grid->FindColumn(QString::fromLatin1(pole)); }
};

// Chooses the entry of a closed list by its arrow keys, as the keyboard does.
void wybierzZListy(QComboBox *c, const QString &tekst)
{
    c->setFocus();
    // findText() gives -1 for a missing entry. The check then leaves this helper alone, and the
    // calling test carries on with a recorded failure.
    const int cel = c->findText(tekst);
    QVERIFY2(cel >= 0, qPrintable(tekst));
    // At most one of the two loops does anything: an entry two places below the current one takes
    // two Down presses, one above it takes Up presses. Real keys are sent so that the list's own
    // signals fire as they do for a user.
    while (c->currentIndex() < cel)
        QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > cel)
        QTest::keyClick(c, Qt::Key_Up);
}

} // namespace

class TestMgridDialogi : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test, so the temporary folder is already set when a test
    // builds its first grid.
    void initTestCase() { qputenv("VIMO_HOME", m_dom.path().toUtf8()); }

    // ---------------------------------------------------------- filter dialog ----

    void filterDialogBuildsAnAndGroupAndAppliesOnPageDown()
    {
        ListaDialogow l(q("FILTR_AND"));
        l.predefiniowane();
        QCOMPARE(l.lp(), (QList<int>{1, 2, 3}));
        // Set by the action itself. Its checks run only if the dialog opens, so without this flag
        // a dialog that never appeared would let the test pass.
        bool widziany = false;
        // The action is registered before the key that opens the dialog, because the modal dialog
        // keeps that key call from returning until it closes. A failed check inside leaves just
        // the lambda, not the test.
        naModalnym<TF_filtruj>([&](TF_filtruj *d) {
            widziany = true;
            QVERIFY(d->GroupBox1->isVisible());
            QCOMPARE(d->checkBoxList.size(), size_t(3));
            QCOMPARE(d->checkBoxList[2]->text(), q("[3]  Bez czwartego"));
            QVERIFY(d->checkBoxList[2]->isChecked());
            TFiltrEdit *r0 = d->editList[0];
            // a title with a line break shows on one line; values wait for a column
            QCOMPARE(r0->cBoxColumnTitle->itemText(1), q("Nazwa kontrahenta"));
            QVERIFY(!r0->valTextEdit->isEnabled());
            wybierzZListy(r0->cBoxColumnTitle, q("Nazwa kontrahenta"));
            QVERIFY(r0->valTextEdit->isEnabled());
            // Choosing a column also fills the condition list and selects its first entry, so a
            // row is usable without touching the condition.
            QCOMPARE(r0->cBoxCondition->currentText(), q(" = "));
            wybierzZListy(r0->cBoxCondition, q(" zawiera "));
            r0->valTextEdit->setFocus();
            QTest::keyClicks(r0->valTextEdit, q("ALFA"));
            TFiltrEdit *r1 = d->editList[1];
            wybierzZListy(r1->cBoxColumnTitle, q("Kwota"));
            // The column's kind decides which value editor shows: a number column swaps the text
            // field for the number field and offers six conditions.
            QVERIFY(r1->valNumEdit->isVisible());
            QVERIFY(!r1->valTextEdit->isVisible());
            QCOMPARE(r1->cBoxCondition->count(), 6);
            wybierzZListy(r1->cBoxCondition, q(" > "));
            r1->valNumEdit->setFocus();
            // The number field already holds a value; selecting it makes the typed digits replace
            // it instead of being inserted into it.
            r1->valNumEdit->selectAll();
            QTest::keyClicks(r1->valNumEdit, q("100"));
            QTest::mouseClick(d->rbtnAnd, Qt::LeftButton);
            zrzutDialogu(d, "filtr_dialog");
            // Page Down goes to the dialog, not to an editor, and accepts the conditions without a
            // separate click on the test button.
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::keyClick(l.grid->dbgrid(), Qt::Key_F);
        QVERIFY(widziany);
        // Alfa (100,00) is not above 100; only the row that holds both
        QVERIFY2(l.lp().isEmpty(), qPrintable(l.grid->filtr()->filterExpression()));
        // Both conditions belong to one group joined by AND, so the manager holds one group, not
        // two.
        QCOMPARE(l.grid->filtr()->softFilters.filters.size(), size_t(1));
        QVERIFY(!l.grid->filtr()->softFilters.filters[0]->booleanOr);
        QVERIFY(!l.grid->panelSoft->isHidden());
        // The panel under the grid describes the group in words; " i " is the Polish "and" between
        // the two conditions.
        QVERIFY(l.grid->paneleGrup.back()->FlabelInfo->text().contains(q(" i ")));
        // The counter follows the filtered dataset, so no matching row gives "R=0".
        QCOMPARE(l.grid->labelCounter->text(), q("R=0"));
    }

    // A row's date value typed part by part: the date field's table, then
    // the filter of the date the table left.
    void filterDialogDateValuePartTyped()
    {
        ListaDialogow l(q("FILTR_DATA"));
        naModalnym<TF_filtruj>([&](TF_filtruj *d) {
            // Typing into the parts of a date depends on keyboard focus, so the window has to be
            // active before the first key.
            QVERIFY(QTest::qWaitForWindowActive(d));
            TFiltrEdit *r0 = d->editList[0];
            wybierzZListy(r0->cBoxColumnTitle, q("Data"));
            QVERIFY(r0->valDateEdit->isVisible() && r0->valDateEdit->isEnabled());
            testing::typujKazdaCzesc(r0->valDateEdit, r0->cBoxCondition);
            // The dialog has to be closed on both paths, or the click that opened it would never
            // return. After a failure Esc is used, so a half-typed date is not applied.
            QTest::keyClick(d, QTest::currentTestFailed() ? Qt::Key_Escape : Qt::Key_PageDown);
        });
        QTest::mouseClick(l.grid->btnFilter, Qt::LeftButton);
        // A failed check inside the action ended only the action. Without this test the checks
        // below would add misleading failures.
        if (QTest::currentTestFailed())
            return;
        // the table's last case keeps 29.02.2028
        QVERIFY2(l.grid->filtr()->filterExpression().contains(q("2028")), qPrintable(l.grid->filtr()->filterExpression()));
        // The row keeps the preselected "=" condition. The list's dates are all in 2024 or
        // missing, so a date in 2028 matches nothing.
        QVERIFY(l.lp().isEmpty());
    }

    void filterDialogTestThenEscUndoesIt()
    {
        ListaDialogow l(q("FILTR_ESC"));
        l.predefiniowane();
        naModalnym<TF_filtruj>([&](TF_filtruj *d) {
            TFiltrEdit *r0 = d->editList[0];
            wybierzZListy(r0->cBoxColumnTitle, q("Lp"));
            wybierzZListy(r0->cBoxCondition, q(" >= "));
            // The focus and the selection make "3" replace the field's present value; the
            // condition then reads LP >= 3.
            r0->valNumEdit->setFocus();
            r0->valNumEdit->selectAll();
            QTest::keyClicks(r0->valNumEdit, q("3"));
            // Unticking "LP <> 4" lets row 4 back in, so LP >= 3 shows rows 3 and 4. With the box
            // still ticked only row 3 would remain.
            d->checkBoxList[2]->setChecked(false);
            QTest::mouseClick(d->btnTest, Qt::LeftButton);
            // the list behind the dialog follows at once
            QCOMPARE(l.lp(), (QList<int>{3, 4}));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(l.grid->btnFilter, Qt::LeftButton);
        // Esc has to undo both changes: the new group is gone and the third filter is on again,
        // which hides row 4 as before.
        QCOMPARE(l.lp(), (QList<int>{1, 2, 3}));
        QVERIFY(l.grid->filtr()->softFilters.filters.empty());
        QVERIFY(l.grid->filtr()->preDefinedFilters.filters[2]->active());
    }

    void filterDialogDigitsSwitchAPredefinedFilterUnlessARowHasTheFocus()
    {
        ListaDialogow l(q("FILTR_CYFRY"));
        l.predefiniowane();
        naModalnym<TF_filtruj>([&](TF_filtruj *d) {
            // in a row the digit is the row's
            TFiltrEdit *r0 = d->editList[0];
            wybierzZListy(r0->cBoxColumnTitle, q("Nazwa kontrahenta"));
            r0->valTextEdit->setFocus();
            // The same key is sent twice, first to a row's editor and then to a radio button. Only
            // the focus differs, so it alone decides whether the digit is text or a command.
            QTest::keyClick(r0->valTextEdit, Qt::Key_2);
            QCOMPARE(r0->valTextEdit->text(), q("2"));
            QVERIFY(d->isVisible());
            // The radio button stands for any place outside the condition rows, where a digit
            // reaches the dialog itself.
            d->rbtnOr->setFocus();
            QTest::keyClick(d->rbtnOr, Qt::Key_2);
        });
        QTest::keyClick(l.grid->dbgrid(), Qt::Key_F);
        QVERIFY(l.grid->filtr()->preDefinedFilters.filters[1]->active());
        // No name equals "2", so the row's own condition empties the list; the predefined filters
        // alone would leave rows 1 and 3.
        QCOMPARE(l.lp(), (QList<int>{}));
        // the row's "= 2" went in with the digit's test, as the dialog's own group
        QCOMPARE(l.grid->filtr()->softFilters.filters.size(), size_t(1));
    }

    void filterDialogWithoutPredefinedFiltersIgnoresDigits()
    {
        ListaDialogow l(q("FILTR_BEZ"));
        bool otwarty = false;
        naModalnym<TF_filtruj>([&](TF_filtruj *d) {
            QVERIFY(d->GroupBox1->isHidden());
            // The focus is outside the rows, so the digit does reach the dialog. It is ignored
            // because there is no filter for it to switch.
            d->rbtnOr->setFocus();
            QTest::keyClick(d->rbtnOr, Qt::Key_1);
            // Read before Esc closes the dialog and checked after it has returned, when the dialog
            // itself can no longer be asked.
            otwarty = d->isVisible();
            zrzutDialogu(d, "filtr_dialog_bez_predefiniowanych");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(l.grid->dbgrid(), Qt::Key_F);
        QVERIFY(otwarty);
        QCOMPARE(l.lp(), (QList<int>{1, 2, 3, 4}));
    }

    // ------------------------------------------------------- settings dialog ----

    void settingsDialogStoresPrintSumAndWidths()
    {
        ListaDialogow l(q("KONFIG_OK"));
        // Set before the dialog is built, because the picture check box belongs to grids that have
        // a picture field.
        l.grid->FPictureField = q("UKRYTA");
        bool widziany = false;
        // The first pass goes through the grid's own button, and Esc leaves everything unchanged
        // for the second pass.
        naModalnym<VDialog>([&](VDialog *f) {
            widziany = true;
            QCOMPARE(f->windowTitle(), q("Konfiguracja wydruku i kolumn"));
            QStringList naglowki;
            for (QLabel *lb : f->findChildren<QLabel *>())
                naglowki << lb->text();
            // the hidden column has no row; a line break shows as a blank
            QVERIFY(naglowki.contains(q("Nazwa kontrahenta")));
            QVERIFY(!naglowki.contains(q("Ukryta")));
            zrzutDialogu(f, "konfiguracja_tabeli");
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QTest::mouseClick(l.grid->btnSettings, Qt::LeftButton);
        QVERIFY(widziany);
        // the dialog itself, kept to reach its rows
        Tkonfig *k = nullptr;
        // k is captured by reference and still null here. It is set below, just before exec() runs
        // this action, so the action reads the finished pointer.
        naModalnym<VDialog>([&](VDialog *) {
            QVERIFY(k);
            QCOMPARE(k->tsedity.size(), size_t(4));
            QVERIFY(k->checkBoxPIcture);
            QVERIFY(k->checkBoxPIcture->isChecked());
            // the sum box only for numbers
            QVERIFY(k->tsedity[0]->checkbox_sumowac->isHidden());
            QVERIFY(!k->tsedity[1]->checkbox_sumowac->isHidden());
            QVERIFY(!k->tsedity[2]->checkbox_sumowac->isHidden());
            QVERIFY(k->tsedity[3]->checkbox_sumowac->isHidden());
            // The four rows cover the combinations: print alone, sum alone, print with sum, and
            // neither. The hidden column has no row, so index 3 is DATA.
            k->tsedity[0]->checkbox_drukowac->setChecked(true);
            k->tsedity[1]->checkbox_sumowac->setChecked(true); // the sum box alone prints too
            k->tsedity[2]->checkbox_drukowac->setChecked(true);
            k->tsedity[2]->checkbox_sumowac->setChecked(true);
            k->tsedity[3]->checkbox_xls->setChecked(false);
            k->tsedity[0]->currencyedit_printsize->setValue(33);
            k->tsedity[1]->currencyedit_width->setValue(140);
            k->checkBoxPIcture->setChecked(false);
            QTest::mouseClick(k->button_ok, Qt::LeftButton);
        });
        {
            Tkonfig dialog(l.grid.get());
            k = &dialog;
            // The call blocks until the action clicks button_ok; 13 is the result for that way of
            // closing.
            QCOMPARE(dialog.exec(), 13);
        }
        // A column's print value is 0 for not printed, 1 for printed and 2 for printed with a sum.
        // KWOTA had only its sum box ticked and still gets 2.
        QCOMPARE(l.kolumna("NAZWA")->print, 1);
        QCOMPARE(l.kolumna("NAZWA")->printsize, 33);
        QCOMPARE(l.kolumna("KWOTA")->print, 2);
        QCOMPARE(l.kolumna("KWOTA")->kolumna->Width, 140);
        QCOMPARE(l.kolumna("LP")->print, 2);
        QCOMPARE(l.kolumna("DATA")->print, 0);
        // Export is stored separately from printing, so clearing the box changes xls and leaves
        // the column's print value at 0.
        QCOMPARE(l.kolumna("DATA")->xls, 0);
        QCOMPARE(l.kolumna("UKRYTA")->printsize, 0); // untouched
        QCOMPARE(l.grid->FpictureToXLS, 0);
        // saved in the layout file: a new grid of the same name reads it back
        QFile f(plikUkladu(q("KONFIG_OK")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is searched for the new width of KWOTA, which none of the definitions contains,
        // so finding it shows that the edit was written.
        QVERIFY(f.readAll().contains("140"));
        // Built while the first grid still exists, so the values can only have been stored when
        // the dialog was confirmed, not when the grid was destroyed.
        ListaDialogow drugi(q("KONFIG_OK"));
        QCOMPARE(drugi.kolumna("KWOTA")->print, 2);
        QCOMPARE(drugi.kolumna("NAZWA")->printsize, 33);
    }

    void settingsDialogDefaultsThenEscChangeNothing()
    {
        ListaDialogow l(q("KONFIG_ESC"));
        // Both values differ from the definitions, which say 20 and 2. If the default button wrote
        // straight into the columns, the checks at the end would find the definitions' values.
        l.kolumna("NAZWA")->printsize = 44;
        l.kolumna("KWOTA")->print = 1;
        naModalnym<VDialog>([&](VDialog *f) {
            // Starts from the first button so the pointer is set even if no text matches; the loop
            // then picks the button by its caption.
            auto *domyslne = f->findChildren<QPushButton *>().first();
            for (QPushButton *b : f->findChildren<QPushButton *>())
                if (b->text() == q("Domyślna szerokość kolumn"))
                    domyslne = b;
            QTest::mouseClick(domyslne, Qt::LeftButton);
            auto edycje = f->findChildren<QSpinBox *>();
            QVERIFY(!edycje.isEmpty());
            // The defaults were put into the dialog's fields, and Esc drops them there, so nothing
            // reaches the grid's columns.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QTest::mouseClick(l.grid->btnSettings, Qt::LeftButton);
        QCOMPARE(l.kolumna("NAZWA")->printsize, 44);
        QCOMPARE(l.kolumna("KWOTA")->print, 1);
    }

    void settingsDefaultsResetEachRowFromItsOwnColumn()
    {
        ListaDialogow l(q("KONFIG_DOM"));
        Tkonfig k(l.grid.get());
        // Every row gets values that no definition has. A row the button skipped, or filled from a
        // neighbouring column, then shows up as a wrong number.
        for (auto &e : k.tsedity) {
            e->currencyedit_printsize->setValue(99);
            e->currencyedit_width->setValue(7);
            e->checkbox_xls->setChecked(false);
            e->checkbox_sumowac->setChecked(true);
        }
        QTest::mouseClick(k.button_default, Qt::LeftButton);
        // Expected values in row order, taken from the addfield() calls: the print widths are
        // their fifth arguments and the screen widths their third. UKRYTA has no row and so no
        // entry.
        const int druk[] = {20, 12, 5, 10}, szer[] = {200, 100, 60, 90};
        for (size_t i = 0; i < k.tsedity.size(); ++i) {
            QCOMPARE(k.tsedity[i]->currencyedit_printsize->value(), druk[i]);
            QCOMPARE(k.tsedity[i]->currencyedit_width->value(), szer[i]);
            QVERIFY(k.tsedity[i]->checkbox_xls->isChecked());
        }
        // the amount's definition sums (2), the number's does not (1)
        QVERIFY(k.tsedity[1]->checkbox_sumowac->isChecked());
        QVERIFY(!k.tsedity[2]->checkbox_sumowac->isChecked());
        QVERIFY(!k.tsedity[0]->checkbox_sumowac->isChecked());
    }

    void settingsWithoutPrintingShowOnlyWidthAndExport()
    {
        ListaDialogow l(q("KONFIG_BEZ_DRUKU"), false);
        // The dialog object is used without exec(), so the test can inspect its rows directly and
        // needs no modal action.
        Tkonfig k(l.grid.get());
        k.f->show();
        for (auto &e : k.tsedity) {
            // isHidden() asks whether the control itself was hidden, and isVisible() would also be
            // false when just a parent is not shown.
            QVERIFY(e->checkbox_drukowac->isHidden());
            QVERIFY(e->checkbox_sumowac->isHidden());
            QVERIFY(e->currencyedit_printsize->isHidden());
            QVERIFY(!e->currencyedit_width->isHidden());
            QVERIFY(!e->checkbox_xls->isHidden());
        }
        // The heading is one label with its captions spaced by blanks, so the exact blanks are
        // part of what is checked.
        QVERIFY(k.label1->text().startsWith(q("Tytuł pola                               Szerokość  XLSX")));
        zrzutDialogu(k.f, "konfiguracja_bez_druku");
        k.f->zamknij(27);
    }

    // ------------------------------------------------------------- row preview ----

    void rowPreviewMovesTheGridAndBeepsAtTheEnds()
    {
        ListaDialogow l(q("PODGLAD"));
        int sygnaly = 0;
        bool widziany = false;
        naModalnym<TFPyxGridBrowse>([&](TFPyxGridBrowse *f) {
            widziany = true;
            // Replaces the beep with a counter. It is set as soon as the form is open, before any
            // key is sent.
            f->sygnal = [&] { ++sygnaly; };
            QCOMPARE(f->windowTitle(), q("Podgląd pozycji (formularz)"));
            QCOMPARE(f->PanelRecno->text(), q("Wiersz nr 1 z 4"));
            QCOMPARE(f->pola.size(), size_t(4)); // not the hidden column
            // Each field's line edit carries the dataset field name as its object name, so a text
            // can be read without knowing the layout.
            auto pole = [&](const char *n) { return f->findChild<QLineEdit *>(QString::fromLatin1(n))->text(); };
            QCOMPARE(pole("NAZWA"), q("Alfa"));
            QCOMPARE(pole("KWOTA"), q("100,00"));
            QCOMPARE(pole("LP"), q("1"));
            QCOMPARE(pole("DATA"), q("05.03.2024"));
            QVERIFY(f->findChild<QLineEdit *>(q("NAZWA"))->isReadOnly());
            QStringList etykiety;
            for (QLabel *lb : f->ScrollBox_browse->widget()->findChildren<QLabel *>())
                etykiety << lb->text();
            QVERIFY(etykiety.contains(q("Nazwa kontrahenta")));
            zrzutDialogu(f, "podglad_wiersza");
            // The form opens on row 1, so both upward keys have nowhere to go: two signals and no
            // move.
            QTest::keyClick(f, Qt::Key_Up);
            QTest::keyClick(f, Qt::Key_PageUp);
            QCOMPARE(sygnaly, 2);
            QTest::keyClick(f, Qt::Key_Down);
            QCOMPARE(f->PanelRecno->text(), q("Wiersz nr 2 z 4"));
            QCOMPARE(l.ds.recNo(), 2); // the grid's own dataset moves
            QCOMPARE(pole("DATA"), QString()); // no date
            QCOMPARE(pole("KWOTA"), q("-2,50"));
            // Page Down goes from row 2 to the last row. Down and the "last" button then have
            // nowhere to go and bring the count from 2 to 4.
            QTest::keyClick(f, Qt::Key_PageDown);
            QCOMPARE(l.ds.recNo(), 4);
            QTest::keyClick(f, Qt::Key_Down);
            QTest::mouseClick(f->BitBtnLast, Qt::LeftButton);
            QCOMPARE(sygnaly, 4);
            // closing other than by Esc is refused
            f->close();
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QTest::mouseClick(l.grid->btnForm, Qt::LeftButton);
        QVERIFY(widziany);
        // The preview shares the grid's dataset, so after closing the grid stands on the row the
        // preview reached.
        QCOMPARE(l.ds.recNo(), 4);
    }

    void rowPreviewFieldTexts()
    {
        ClientDataSet ds;
        // The amount 1234567 with scale 4 is 123.4567, so each display format gives a different
        // text: "123,46" rounded, "123" without a format and "123,4567" in full.
        ds.load({{"K", TFieldType::ftFMTBcd, 0, 4}, {"T", TFieldType::ftTimeStamp}, {"B", TFieldType::ftBlob}},
                {{db::ScaledInt{1234567, 4}, db::Timestamp{{2024, 1, 2}, {3, 4, 5, 0}}, db::Bytes{"x"}}});
        // findField() is read below for the current row, so the cursor is put on the single row
        // first.
        ds.first();
        struct Przypadek
        {
            const char *pole;
            TFieldType typ;
            QString format;
            QString tekst;
            int szerokosc;
        } przypadki[] = {
            {"K", TFieldType::ftFMTBcd, q("#,##0.00"), q("123,46"), 120},
            {"K", TFieldType::ftFMTBcd, q(""), q("123"), 120}, // no display format: no decimals
            {"K", TFieldType::ftFMTBcd, q("0.0000"), q("123,4567"), 120},
            {"T", TFieldType::ftTimeStamp, q(""), q("02.01.2024 03:04:05"), 160},
            {"B", TFieldType::ftBlob, q(""), q(""), 0}, // only its label
        };
        for (const auto &p : przypadki) {
            PoleWiersza r;
            r.typ = p.typ;
            r.format = p.format;
            // The field is built by hand from a type and a format, which tests the text and the
            // width without opening a form. Width 0 for the blob means no edit is expected for it.
            QCOMPARE(tekstPolaPodgladu(r, *ds.findField(p.pole)), p.tekst);
            QCOMPARE(szerokoscPolaPodgladu(r), p.szerokosc);
        }
    }

    void rowPreviewOfManyColumnsFitsTheScreen()
    {
        QWidget okno;
        auto *panel = new QWidget(&okno);
        (new QVBoxLayout(&okno))->addWidget(panel);
        std::vector<dane::TFieldDef> pola;
        std::vector<db::Value> wiersz;
        // Field names and values are built in step, so the one row has a value for each of the 40
        // fields.
        for (int i = 0; i < 40; ++i) {
            pola.push_back({"P" + std::to_string(i), TFieldType::ftInteger});
            wiersz.push_back(int32_t(i));
        }
        ClientDataSet ds;
        ds.load(pola, {wiersz});
        TMgrid g(panel, q("CZTERDZIESCI"));
        g.setDataSet(&ds);
        // No columns were defined by hand, so the grid takes its default configuration from the
        // dataset, which has to be set before.
        g.setDefaultConfig();
        okno.show();
        TFPyxGridBrowse f(&okno, g.dbgrid(), 0xFFFBF0);
        f.show();
        const int ekran = f.screen()->availableGeometry().height();
        QVERIFY(f.height() <= std::max(ekran - 150, 30 * 40 + 200));
        // The form must leave at least 150 pixels of the available height: with 1080 available it
        // may be 930 high. The second half skips the check on a screen too low for that.
        QVERIFY(f.height() <= ekran - 150 || ekran - 150 <= 0);
        QCOMPARE(f.width(), 450);
        // A range above 0 shows that the fields did not all fit and can be reached by scrolling
        // instead of being cut off.
        QVERIFY(f.ScrollBox_browse->verticalScrollBar()->maximum() > 0);
        f.zamknij(27);
    }

    // ----------------------------------------------------- print-kind question ----

    void printKindQuestion_data()
    {
        QTest::addColumn<int>("wybor"); // 0 summary, 1 table, 2 Esc
        QTest::addColumn<bool>("drukuje");
        QTest::addColumn<int>("od");
        QTest::addColumn<int>("do_");
        // For the summary alone the first page lies above the last, so no table page falls within
        // the range.
        QTest::newRow("podsumowanie") << 0 << true << 100000000 << 100000;
        QTest::newRow("tabela 2-3") << 1 << true << 2 << 3;
        // Cancelling has to leave the range as it was before the question.
        QTest::newRow("Esc") << 2 << false << 1 << 100000;
    }
    void printKindQuestion()
    {
        QFETCH(int, wybor);
        ListaDialogow l(q("DRUK_PYTANIE"));
        // These bottom lines are what makes the grid ask: without them there is no summary to
        // choose and the question is skipped.
        l.grid->param_stamp.textbottom = QStringList{q("Razem: 1")};
        naModalnym<TPrintConfirmForm>([&](TPrintConfirmForm *f) {
            QCOMPARE(f->windowTitle(), q("Wybierz rodzaj wydruku .."));
            QVERIFY(f->lAllRBtn->isChecked());
            // The field offers 1000 as the last page, while the other cases expect 100000 in the
            // grid, so the two must not be confused.
            QCOMPARE(f->currencyEditPageTo->value(), 1000);
            if (wybor == 0) {
                QTest::mouseClick(f->lSumRBtn, Qt::LeftButton);
                QVERIFY(f->currencyEditPageFrom->isHidden()); // no page range for the summary
                zrzutDialogu(f, "rodzaj_wydruku");
            } else if (wybor == 1) {
                f->currencyEditPageFrom->setValue(2);
                f->currencyEditPageTo->setValue(3);
            }
            // Return confirms whichever kind is selected. The table case changes only the page
            // numbers, since the table is preselected.
            QTest::keyClick(f, wybor == 2 ? Qt::Key_Escape : Qt::Key_Return);
        });
        // Confirming gives true for the summary and for the table; false comes back for Esc alone,
        // and the caller then does not print.
        QCOMPARE(l.grid->pytajRodzajWydruku(), QTest::currentDataTag() != QByteArray("Esc"));
        QTEST(l.grid->param_stamp.str_od, "od");
        QTEST(l.grid->param_stamp.str_do, "do_");
    }

    void withoutSummaryLinesNoQuestionIsAsked()
    {
        ListaDialogow l(q("DRUK_BEZ"));
        // No action is registered here, because none should be needed: the call returns true at
        // once with the page range starting at 1.
        QVERIFY(l.grid->pytajRodzajWydruku());
        QCOMPARE(l.grid->param_stamp.str_od, 1);
    }

    void printCommandOffersToMarkColumnsFirst()
    {
        ListaDialogow l(q("DRUK_KOLUMNY"));
        int druki = 0;
        // Counts the print requests that reach the program. The question has to come first, so a
        // refusal must leave the count at 0.
        l.grid->onprint = [&](TMgrid &) { ++druki; };
        QString pytanie;
        naModalnym<TFTakNie>([&](TFTakNie *f) {
            pytanie = f->Memo1->toPlainText();
            // "Nie" ends the command altogether: neither the settings dialog nor the print
            // follows.
            QTest::mouseClick(f->Button2, Qt::LeftButton); // "Nie"
        });
        QTest::mouseClick(l.grid->btnPrint, Qt::LeftButton);
        QVERIFY2(pytanie.trimmed().startsWith(q("Nie zdefiniowano kolumn do wyduku !!!\nCzy chcesz je zdefiniować ?")),
                 qPrintable(pytanie));
        QCOMPARE(druki, 0);
        // "Tak": the settings dialog, and the print once a column is marked there
        naModalnym<TFTakNie>([&](TFTakNie *f) {
            // Registered from inside the first action and before "Tak" is clicked, because that
            // click opens the settings dialog and returns only once it is closed.
            naModalnym<VDialog>([&](VDialog *k) {
                for (QCheckBox *c : k->findChildren<QCheckBox *>())
                    if (c->isVisible()) {
                        // Ticks the first visible box and stops, since one marked column is enough
                        // for the print to go ahead.
                        c->setChecked(true);
                        break;
                    }
                k->findChildren<QSpinBox *>().first()->setValue(20); // its print width
                for (QPushButton *b : k->findChildren<QPushButton *>())
                    if (b->text() == q("Zatwierdź"))
                        QTest::mouseClick(b, Qt::LeftButton);
            });
            QTest::mouseClick(f->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(l.grid->btnPrint, Qt::LeftButton);
        QCOMPARE(druki, 1);
        // The mark was stored in the grid's column, so this click prints straight away. No action
        // is registered for a question that should not come.
        QTest::mouseClick(l.grid->btnPrint, Qt::LeftButton); // marked now: no question
        QCOMPARE(druki, 2);
    }

    // ---------------------------------------------------------- helper widgets ----

    void picturesLoadFromTheProgramsResources()
    {
        QStringList komunikaty;
        // A global hook that takes the loader's messages instead of showing them. It refers to a
        // local list, so it is reset at the end of the test.
        pyx_komunikat_obrazu = [&](const QString &t) { komunikaty << t; };
        QVERIFY(pyx_zasob_istnieje(q("Print_24px_png")));
        QVERIFY(pyx_zasob_istnieje(q("PRINT_24PX_PNG"))); // names compare without case
        QVERIFY(!pyx_zasob_istnieje(q("Brak_24px_png")));
        QVERIFY(!pyx_zasob_istnieje(q("")));

        QLabel obraz;
        // The loaders return true on failure, which is why success is checked with a negation here
        // and below.
        QVERIFY(!pyx_laduj_obraz(&obraz, q("PRINT_24PX_PNG")));
        QCOMPARE(obraz.pixmap().size(), QSize(24, 24));
        // The colour at one pixel tells the pictures apart: a later check can then see whether a
        // failed load replaced the picture already shown.
        QCOMPARE(obraz.pixmap().toImage().pixelColor(2, 2), QColor(0x1060c0));
        QVERIFY(!pyx_laduj_obraz(&obraz, q("First_24px_bmp"))); // a bitmap
        QCOMPARE(obraz.pixmap().toImage().pixelColor(2, 2), QColor(0xc06010));
        // a name the program has not: the image stays, failure without a message
        QVERIFY(pyx_laduj_obraz(&obraz, q("Brak_24px_png")));
        QCOMPARE(obraz.pixmap().toImage().pixelColor(2, 2), QColor(0xc06010));
        QVERIFY(komunikaty.isEmpty());
        // an unreadable one: reported with the loader's number and the name
        QVERIFY(pyx_laduj_obraz(&obraz, q("Zly_24px_png")));
        QImage b;
        // A second loader is given the same broken resource. The messages begin with "1 " and "2
        // ", so the number tells which loader failed.
        QVERIFY(pyx_laduj_bitmap(b, q("Zly_24px_png")));
        QCOMPARE(komunikaty.size(), 2);
        QVERIFY(komunikaty[0].startsWith(q("1 ")) && komunikaty[0].endsWith(q("\rZly_24px_png")));
        QVERIFY(komunikaty[1].startsWith(q("2 ")));
        QCOMPARE(obraz.pixmap().toImage().pixelColor(2, 2), QColor(0xc06010));
        // a PNG goes into a bitmap converted
        QVERIFY(!pyx_laduj_bitmap(b, q("happy_24px_png")));
        // This format has no alpha channel, so any transparency of the PNG is gone after the
        // conversion.
        QCOMPARE(b.format(), QImage::Format_RGB32);
        QPixmap p;
        pyx_laduj_picture(p, q("Sad_24px_png"));
        QCOMPARE(p.size(), QSize(24, 24));
        pyx_komunikat_obrazu = nullptr;
    }

    void searchLineClearsItselfUnlessReplaced()
    {
        QWidget okno;
        okno.resize(500, 40);
        // Declared after the window that becomes its parent, so it is destroyed first and takes
        // itself off the parent's child list. The other way round the window would try to delete
        // an object on the stack.
        TpanelSzukajInfo p;
        p.setParent(&okno);
        okno.show();
        p.messageTxtOk(q("Jest \"abc\""), 60);
        QCOMPARE(p.text(), q("Jest \"abc\""));
        QVERIFY(p.Flabel->styleSheet().contains(q("green")));
        // Keeps the event loop running until the text is empty, so the 60 ms timer can fire
        // without a fixed wait. The colour goes back to navy with it.
        QTRY_COMPARE(p.text(), QString());
        QVERIFY(p.Flabel->styleSheet().contains(q("navy")));
        // a newer message keeps its own time
        p.messageTxtOk(q("pierwszy"), 60);
        p.messageTxtAlert(q("Nie ma \"x\""), 60000);
        QVERIFY(p.Flabel->styleSheet().contains(q("red")));
        // Waits well past the first message's 60 ms. If its timer were still running it would
        // clear the second message, which is due to stay for 60 seconds.
        QTest::qWait(200);
        QCOMPARE(p.text(), q("Nie ma \"x\""));
        // The smiley and the text colour are set together: green for happy, red for sad.
        p.happy();
        QVERIFY(!p.FImgSmile->isHidden());
        QVERIFY(p.Flabel->styleSheet().contains(q("green")));
        zrzutDialogu(&okno, "linia_szukania");
        p.messageTxtAlert(q("x"), 60000); // a message hides the smiley
        QVERIFY(p.FImgSmile->isHidden());
        p.sad();
        QVERIFY(!p.FImgSmile->isHidden());
        QVERIFY(p.Flabel->styleSheet().contains(q("red")));
    }

private:
    // One folder for the whole run, removed with the test object, so a layout saved by one fixture
    // can be read by a later one.
    QTemporaryDir m_dom;
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
VIMO_QTEST(TestMgridDialogi)
#include "mgrid_dialogi_qtest.moc"
