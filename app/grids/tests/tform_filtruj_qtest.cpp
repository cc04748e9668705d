/*
 * Drives the filter dialog TForm_filtruj against small in-memory datasets and checks both what it
 * writes and what it does. A test prepares the dialog with a table of conditions, a grid,
 * predefined conditions and a panel, then acts through widgets, handlers or keys. Results are read
 * in two places: the dialog's table, pairs of condition text and readable title, and the dataset's
 * record count, which shows that the conditions were really applied. Lista supplies the usual grid
 * and data, while the date and the CHAR/time tests build their own. Modal dialogs block their
 * caller, so their handlers are registered before the call that opens them.
 */
#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "tform_filtruj.h"

#include "dbgrid.h"
#include "modalne.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// A list frame in miniature: a panel with the grid over a dataset of three rows.
struct Lista
{
    // Declared before the window so that it outlives the grid: closing the
    // window still asks the grid's header about the rows.
    dane::ClientDataSet ds;
    // Owns the panel, and through it the grid, by Qt parenthood, so the raw pointers below need no
    // delete. Members are destroyed in reverse order, which removes the widgets while ds still
    // exists.
    QWidget okno;
    QWidget *panel = new QWidget(&okno);
    TJvDBGrid *grid = new TJvDBGrid(panel);

    // Shows the window at the end because isVisible() on a child is true only when its ancestors
    // are shown too.
    Lista()
    {
        okno.resize(800, 600);
        panel->setGeometry(0, 0, 800, 600);
        grid->setGeometry(0, 50, 800, 500);
        // The rows are picked for the edge cases: 100.00 beside 100.01, mixed and lower case in
        // NAZWA, a name of blanks only (LP 3) against a null name (LP 4), and a null amount
        // against a negative one. The expected counts in the tests follow from these values, so
        // changing a row means recounting them.
        ds.load({{"NAZWA", TFieldType::ftWideString, 60, 0, {}, false},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2, {}, false},
                 {"LP", TFieldType::ftInteger, 0, 0, {}, false}},
                {{"Kowalski", db::ScaledInt{10000, 2}, 1},
                 {"kowal", db::ScaledInt{10001, 2}, 2},
                 {"  ", db::Null{}, 3},
                 {db::Null{}, db::ScaledInt{-100, 2}, 4}});
        grid->setDataSet(&ds);
        grid->Columns.Clear(); // the list lays out its own columns
        // The first pair is spelled out because it fixes the element type; the braced ones after
        // it could not be deduced alone. The order matters as well: entryThroughTheModalCall picks
        // "Lp" by its index, 2.
        for (auto [pole, tytul] : {std::pair{"NAZWA", "Nazwa"}, {"KWOTA", "Kwota"}, {"LP", "Lp"}}) {
            TColumn &c = grid->Columns.Add();
            c.FieldName = QString::fromUtf8(pole);
            c.Title.Caption = QString::fromUtf8(tytul);
        }
        // An explicit size replaces the platform's default, so the layout does not start from
        // whatever font the machine has.
        TGridFont f = grid->Font();
        f.font.setPointSize(10);
        grid->setFont(f);
        okno.show();
    }

    // Reads back the filter lines that the dialog puts on the panel. Only direct children are
    // searched, so a label nested inside the grid would not be mistaken for a line.
    QStringList linie() const
    {
        QStringList l;
        for (QLabel *lab : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            l << lab->text().trimmed();
        return l;
    }
};

// Chooses a column as a user would. Setting the index from code does not close a popup, so the
// close-up handler has to be called by hand; it is what prepares the relations and the value
// editor. An unknown title gives -1, which also clears the selection.
int wybierzKolumne(TForm_filtruj &f, const QString &tytul)
{
    const int i = f.ComboBox_naglowek->findText(tytul);
    f.ComboBox_naglowek->setCurrentIndex(i);
    f.ComboBox_naglowekCloseUp();
    return i;
}

// findText matches the whole text exactly, so r must carry the blanks around the relation, as in "
// = ". Call it after wybierzKolumne, since the relations offered go with the column.
void wybierzRelacje(TForm_filtruj &f, const char *r)
{
    f.ComboBox_relacja->setCurrentIndex(f.ComboBox_relacja->findText(QString::fromUtf8(r)));
}

} // namespace

// Each slot is run by QtTest as a separate test and builds its own data, so no filter leaks from
// one to the next. Dialogs are stack objects with a window as parent: they must be declared after
// that window, so that they are destroyed first and the parent never tries to delete them.
class TestTFormFiltruj : public QObject
{
    Q_OBJECT
private slots:
    // On a text column the preselected relation means "begins with", ignoring case: "kow" finds
    // both "Kowalski" and "kowal", hence two rows, although the title reads "Nazwa = 'kow'".
    void textBeginsWithAndFilterLine()
    {
        Lista l;
        TForm_filtruj f(&l.okno);
        f.przygotuj({}, l.grid, {}, l.panel);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Filtrowanie"));
        // Before a column is chosen there is nothing to filter by, and with no predefined
        // conditions and an empty table the list group and the return button stay hidden.
        QVERIFY(!f.Button_filtruj->isEnabled());
        QVERIFY(!f.GroupBox_def->isVisible());
        QVERIFY(!f.Button_powrot->isVisible());
        wybierzKolumne(f, QStringLiteral("Nazwa"));
        QCOMPARE(f.ComboBox_relacja->count(), 6);
        QVERIFY(f.Edit_wartosc->isVisible() && f.CheckBox_not->isEnabled());
        QVERIFY(f.Button_filtruj->isEnabled());
        f.Edit_wartosc->setText(QStringLiteral("kow"));
        // Keyboard focus is real only in an active window, so activation is awaited before the
        // caption and the Enter key are tested.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Edit_wartosc->setFocus();
        QCOMPARE(f.Button_filtruj->text(), QStringLiteral("Filtruj [Enter,PgDn]"));
        QTest::keyClick(f.Edit_wartosc, Qt::Key_Return);
        QVERIFY(f.ok());
        QCOMPARE(f.tabela().size(), size_t(1));
        QCOMPARE(f.tabela()[0].second, QStringLiteral("Nazwa = 'kow'"));
        QCOMPARE(l.ds.recordCount(), 2);
        // the grid makes room for the filter line above it
        QCOMPARE(l.grid->y(), 75);
        QCOMPARE(l.linie(), QStringList{QStringLiteral("Filtr 1: Nazwa = 'kow'")});
    }

    // Runs one condition per column type through PgDn and compares the row count and the title it
    // leaves.
    void valuesByColumnType()
    {
        struct Case { const char *kolumna; const char *relacja; const char *wartosc; bool nie; int wierszy; const char *opis; };
        // An empty text finds the blank and the null name, LP 3 and 4. Both names containing "wal"
        // drop out under negation, and the null name counts as not containing it, so again two
        // remain. 100 equals 100.00 but not 100.01; above 100 only 100.01 is left, the null amount
        // not counting. Lp other than 2 leaves 1, 3 and 4.
        const Case cases[] = {
            {"Nazwa", " = ", "", false, 2, "Rubryka \"Nazwa\" jest pusta"},
            {"Nazwa", " zawiera ", "wal", true, 2, "Nazwa nie zawiera 'wal'"},
            {"Kwota", " = ", "100", false, 1, "Kwota = 100"},
            {"Kwota", " > ", "100", false, 1, "Kwota > 100"},
            {"Lp", " <> ", "2", false, 3, "Lp <> 2"},
        };
        for (const auto &c : cases) {
            // A fresh list for each case, otherwise the previous condition would still narrow the
            // rows.
            Lista l;
            TForm_filtruj f(&l.okno);
            f.przygotuj({}, l.grid, {}, l.panel);
            f.show();
            wybierzKolumne(f, QString::fromUtf8(c.kolumna));
            wybierzRelacje(f, c.relacja);
            // The visible editor tells which one the column's type brought up: text, amount or,
            // failing both, integer.
            if (f.Edit_wartosc->isVisible())
                f.Edit_wartosc->setText(QString::fromUtf8(c.wartosc));
            else if (f.JvValidateEdit_wartosc->isVisible())
                f.JvValidateEdit_wartosc->setText(QString::fromUtf8(c.wartosc));
            else
                f.JvValidateEdit_wart_i->setText(QString::fromUtf8(c.wartosc));
            // Negation is offered for the text column only; for the others the box stays disabled
            // and c.nie is false.
            QCOMPARE(f.CheckBox_not->isEnabled(), QString::fromUtf8(c.kolumna) == u"Nazwa");
            f.CheckBox_not->setChecked(c.nie);
            QTest::keyClick(&f, Qt::Key_PageDown);
            QVERIFY2(f.ok(), c.opis);
            QCOMPARE(l.ds.recordCount(), c.wierszy);
            QCOMPARE(f.tabela().back().second, QString::fromUtf8(c.opis));
        }
    }

    // A number the value field cannot read is refused with its reason, by
    // "Filtruj" and by "lub" alike, the dialog left on the field as typed: it
    // is never compared as 0.
    void anUnreadableNumberIsRefused_data()
    {
        QTest::addColumn<QString>("kolumna");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<QString>("komunikat");
        const QString kwota = QStringLiteral("Nieprawidłowa kwota");
        QTest::newRow("amount, a bare minus") << QStringLiteral("Kwota") << QStringLiteral("-") << kwota;
        QTest::newRow("amount, a bare comma") << QStringLiteral("Kwota") << QStringLiteral(",") << kwota;
        QTest::newRow("amount, a minus and a point") << QStringLiteral("Kwota") << QStringLiteral("-.") << kwota;
        QTest::newRow("integer, a bare minus") << QStringLiteral("Lp") << QStringLiteral("-")
                                               << QStringLiteral("Nieprawidłowy format danych !!");
    }
    // Tries both ways of accepting a value on the same dialog, which also shows that the first
    // refusal leaves it usable for the second.
    void anUnreadableNumberIsRefused()
    {
        QFETCH(QString, kolumna);
        QFETCH(QString, wpisane);
        QFETCH(QString, komunikat);
        Lista l;
        TForm_filtruj f(&l.okno);
        // Taken before the dialog touches the dataset, as the count that must still hold after
        // each refusal.
        const int wierszy = l.ds.recordCount();
        f.przygotuj({}, l.grid, {}, l.panel);
        f.show();
        wybierzKolumne(f, kolumna);
        QLineEdit *e = f.JvValidateEdit_wartosc->isVisible() ? f.JvValidateEdit_wartosc : f.JvValidateEdit_wart_i;
        QVERIFY(e->isVisible());
        e->setFocus();
        // With everything selected the first key replaces the field's content instead of being
        // added to it.
        e->selectAll();
        // Typed key by key rather than set, so the field's own input checks take part; the
        // comparison below proves that they let the text through and that the refusal comes later.
        QTest::keyClicks(e, wpisane);
        QCOMPARE(e->text(), wpisane);
        for (const bool lub : {false, true}) {
            // Declared inside the loop so that a message from the first round cannot satisfy the
            // second.
            QString pokazany;
            // Registered before the click because the message box holds up the call that opens it;
            // the handler notes the text and closes the box so that the call can return.
            naModalnym<QMessageBox>([&pokazany](QMessageBox *m) {
                pokazany = m->text();
                m->done(QMessageBox::Ok);
            });
            if (lub)
                f.Button_orClick();
            else
                QTest::keyClick(&f, Qt::Key_PageDown);
            QCOMPARE(pokazany, komunikat);
            QVERIFY(f.isVisible());
            QVERIFY(!f.ok());
            // "lub" must not keep the bad value as a first alternative either: no table entry, no
            // "lub" label and an unchanged row count.
            QVERIFY(f.tabela().empty());
            QVERIFY(!f.Label_or->isVisible());
            QCOMPARE(e->text(), wpisane);
            QCOMPARE(l.ds.recordCount(), wierszy);
        }
    }

    // Conditions joined by "lub" are gathered and enter the table as a single entry when "Filtruj"
    // is pressed.
    void alternativesMakeOneEntry()
    {
        Lista l;
        TForm_filtruj f(&l.okno);
        f.przygotuj({}, l.grid, {}, l.panel);
        f.show();
        wybierzKolumne(f, QStringLiteral("Lp"));
        f.JvValidateEdit_wart_i->setText(QStringLiteral("1"));
        f.Button_orClick();
        QVERIFY(f.Label_or->isVisible());
        // After "lub" an alternative is still open, so filtering stays disabled until a column is
        // chosen again.
        QVERIFY(!f.Button_filtruj->isEnabled());
        wybierzKolumne(f, QStringLiteral("Lp"));
        f.JvValidateEdit_wart_i->setText(QStringLiteral("3"));
        f.Button_orClick();
        wybierzKolumne(f, QStringLiteral("Nazwa"));
        wybierzRelacje(f, " zawiera ");
        f.Edit_wartosc->setText(QStringLiteral("kowal"));
        f.Button_filtrujClick();
        QVERIFY(f.ok());
        QCOMPARE(f.tabela().size(), size_t(1));
        // Each alternative gets its own brackets, which keeps the inner OR of "zawiera" together.
        // The typed text is upper-cased to match upper(NAZWA).
        QCOMPARE(f.tabela()[0].first,
                 QStringLiteral("(LP = 1) or (LP = 3) or ((upper(NAZWA) like '%KOWAL%') OR (upper(NAZWA) = 'KOWAL'))"));
        QCOMPARE(f.tabela()[0].second, QStringLiteral("Lp = 1 lub Lp = 3 lub Nazwa zawiera 'kowal'"));
        // LP 1 satisfies two alternatives but is one row; LP 2 comes in by name and LP 3 by
        // number, which leaves out only LP 4.
        QCOMPARE(l.ds.recordCount(), 3);
    }

    // Checks that predefined conditions already in use are left out, and that a digit key picks
    // one and applies it at once.
    void predefinedConditions()
    {
        Lista l;
        const aos predef{{QStringLiteral("LP = 1"), QStringLiteral("Pierwszy")},
                         {QStringLiteral("LP = 2"), QStringLiteral("Drugi")},
                         {QStringLiteral("LP > 2"), QStringLiteral("Dalsze")},
                         {QStringLiteral("LP = 4"), QStringLiteral("Czwarty")}};
        // The blanks around the condition are deliberate: it must still be recognised as the
        // predefined "LP = 2".
        const aos tabela{{QStringLiteral(" LP = 2 "), QStringLiteral("Drugi")}};
        TForm_filtruj f(&l.okno);
        f.przygotuj(tabela, l.grid, predef, l.panel);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // the one already in the table is not offered again
        QCOMPARE(f.ComboBox_def->count(), 4);
        QCOMPARE(f.ComboBox_def->itemText(0), QStringLiteral("-- Wybierz z listy --"));
        QCOMPARE(f.Label_legenda->text(), QStringLiteral("Dostępne klawisze: [1], [2], [3]"));
        QVERIFY(f.GroupBox_def->isVisible());
        QVERIFY(f.Button_powrot->isVisible() && f.Button_powrot_o1->isVisible());
        // The digit is sent to the list itself, so the list gets the focus first and pending
        // events are processed before the key.
        f.ComboBox_def->setFocus();
        QApplication::processEvents();
        // Digits count the entries on offer, not the predefined ones. With "Drugi" left out, 1 is
        // "Pierwszy", 2 is "Dalsze" and 3 is "Czwarty", so the key 2 adds "LP > 2".
        QTest::keyClick(f.ComboBox_def, Qt::Key_2);
        QVERIFY(f.ok());
        QCOMPARE(f.tabela().size(), size_t(2));
        QCOMPARE(f.tabela()[1], (std::pair{QStringLiteral("LP > 2"), QStringLiteral("Dalsze")}));
        QCOMPARE(l.ds.recordCount(), 0); // LP = 2 and LP > 2
    }

    // With six entries the table is full: the dialog then accepts no new condition, but entries
    // can still be removed.
    void fullTableOnlyRemoves()
    {
        Lista l;
        aos tabela(5, {QStringLiteral("LP > 0"), QStringLiteral("Dodatnie")});
        // The title "Fdyn_on ^^" marks the entry of the quick search. Standing last, it is the one
        // a plain removal from the end would take.
        tabela.emplace_back(QStringLiteral("LP < 4"), QStringLiteral("Fdyn_on ^^"));
        TForm_filtruj f(&l.okno);
        f.przygotuj(tabela, l.grid, {{QStringLiteral("LP = 1"), QStringLiteral("Pierwszy")}}, l.panel);
        f.show();
        QCOMPARE(f.Label_tytul->text(), QStringLiteral("Brak możliwości dalszego filtrowania!"));
        QVERIFY(!f.GroupBox_dowolny->isEnabled());
        QVERIFY(!f.Button_filtruj->isEnabled());
        QCOMPARE(f.focusWidget(), f.Button_anuluj);
        // PgDn normally filters; here it must leave all six entries alone.
        QTest::keyClick(&f, Qt::Key_PageDown);
        QCOMPARE(f.tabela().size(), size_t(6));
        // F8 passes over the quick search's entry
        QTest::keyClick(&f, Qt::Key_F8);
        QCOMPARE(f.tabela().size(), size_t(5));
        QCOMPARE(f.tabela().back().second, QStringLiteral("Fdyn_on ^^"));
        // The remaining "LP > 0" entries let every row through, so it is the surviving "LP < 4"
        // that leaves three.
        QCOMPARE(l.ds.recordCount(), 3);
    }

    // Compares two tables that differ only in the quick search's entry. With it, removing
    // everything is neither offered nor done by Ctrl+F8; without it, the same key empties the
    // table and switches the dataset's filter off.
    void quickSearchEntryKeepsRemoveAllHidden()
    {
        Lista l;
        const aos tabela{{QStringLiteral("LP > 1"), QStringLiteral("Lp > 1")},
                         {QStringLiteral("LP < 4"), QStringLiteral("Fdyn_on ^^")}};
        TForm_filtruj f(&l.okno);
        f.przygotuj(tabela, l.grid, {}, l.panel);
        f.show();
        QVERIFY(!f.Button_powrot->isVisible());
        QVERIFY(f.Button_powrot_o1->isVisible());
        QTest::keyClick(&f, Qt::Key_F8, Qt::ControlModifier);
        QCOMPARE(f.tabela().size(), size_t(2));

        const aos uzytkownika{{QStringLiteral("LP > 1"), QStringLiteral("Lp > 1")}};
        TForm_filtruj g(&l.okno);
        g.przygotuj(uzytkownika, l.grid, {}, l.panel);
        g.show();
        QVERIFY(g.Button_powrot->isVisible());
        QTest::keyClick(&g, Qt::Key_F8, Qt::ControlModifier);
        QVERIFY(g.tabela().empty());
        QVERIFY(!l.ds.filtered());
    }

    // The dialog must survive a condition that the dataset rejects and leave both its table and
    // the filter in force as they were.
    void badConditionKeepsTheTable()
    {
        Lista l;
        // a column whose field the dataset does not have is not offered at all
        TColumn &c = l.grid->Columns.Add();
        c.FieldName = QStringLiteral("NIEMA");
        c.Title.Caption = QStringLiteral("Brak");
        const aos tabela{{QStringLiteral("LP > 1"), QStringLiteral("Lp > 1")}};
        // Applied beforehand so that the last check means something: LP > 1 gives three rows,
        // while a lost filter would give four.
        zastosuj_tabele(tabela, l.ds);
        TForm_filtruj f(&l.okno);
        f.przygotuj(tabela, l.grid, {{QStringLiteral("NIEMA > 1"), QStringLiteral("Zły")}}, l.panel);
        f.show();
        QCOMPARE(f.ComboBox_naglowek->findText(QStringLiteral("Brak")), -1);
        // a condition the dataset refuses is shown and leaves the table as it was
        f.ComboBox_def->setCurrentIndex(1);
        f.ComboBox_defCloseUp();
        bool widziany = false;
        // Escape closes the message, without which Button_filtrujClick would not return; the flag
        // proves that a message did appear.
        naModalnym<QDialog>([&](QDialog *d) {
            widziany = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        f.Button_filtrujClick();
        QVERIFY(widziany);
        QVERIFY(!f.ok());
        QCOMPARE(f.tabela(), tabela);
        QCOMPARE(l.ds.recordCount(), 3);
    }

    // Goes through filtruj_w_gridzie, which runs the dialog modally. The handler must be in place
    // first, as the call returns only when the dialog is closed, here by PgDn.
    void entryThroughTheModalCall()
    {
        Lista l;
        aos tabl;
        naModalnym<TForm_filtruj>([](TForm_filtruj *f) {
            f->ComboBox_naglowek->setCurrentIndex(2);
            f->ComboBox_naglowekCloseUp();
            f->JvValidateEdit_wart_i->setText(QStringLiteral("3"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        // The same tabl is passed in both table places, so it starts empty and holds the new entry
        // after the call.
        filtruj_w_gridzie(&l.okno, tabl, l.grid, tabl, {}, l.panel);
        QCOMPARE(tabl, (aos{{QStringLiteral("LP = 3"), QStringLiteral("Lp = 3")}}));
        QCOMPARE(l.ds.recordCount(), 1);
    }

    // The value of a date column typed part by part (the asset list's
    // "D.nabycia"): the date field's table. "31" in November once became
    // the 30th and the list came up empty; the filter takes only a date typed.
    void dateValuePartTyped()
    {
        dane::ClientDataSet ds;
        QWidget okno;
        okno.resize(800, 600);
        TJvDBGrid *grid = new TJvDBGrid(&okno);
        ds.load({{"NAZWA", TFieldType::ftWideString, 40, 0, {}, false}, {"DATA_NAB", TFieldType::ftDate, 0, 0, {}, false}},
                {{"Koparka", db::Date{2028, 2, 29}}, {"Wiertarka", db::Date{2026, 11, 30}}});
        grid->setDataSet(&ds);
        grid->Columns.Clear();
        for (auto [pole, tytul] : {std::pair{"NAZWA", "Nazwa"}, {"DATA_NAB", "D.nabycia"}}) {
            TColumn &c = grid->Columns.Add();
            c.FieldName = QString::fromUtf8(pole);
            c.Title.Caption = QString::fromUtf8(tytul);
        }
        okno.show();
        TForm_filtruj f(&okno);
        f.przygotuj({}, grid, {}, nullptr);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        wybierzKolumne(f, QStringLiteral("D.nabycia"));
        QVERIFY(f.DateEdit_wartosc->isVisible() && f.DateEdit_wartosc->isEnabled());
        // Types the date part by part, with the relation list as the other widget to move to. It
        // ends on 29.02.2028, a leap day, which the title below confirms.
        testing::typujKazdaCzesc(f.DateEdit_wartosc, f.ComboBox_relacja);
        // A failed check inside a helper function leaves only the helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.ok());
        QCOMPARE(f.tabela().back().second, QStringLiteral("D.nabycia = '29.02.2028'"));
        // Only "Koparka" carries 29.02.2028. This filter stays on the dataset for the second half
        // of the test.
        QCOMPARE(ds.recordCount(), 1);

        // typed whole over the date, "3011202" is no date yet: Enter, the
        // dialog's key, brings the reason beside the field and filters
        // nothing; the text typed stays to be put right
        TForm_filtruj g(&okno);
        g.przygotuj({}, grid, {}, nullptr);
        g.show();
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        wybierzKolumne(g, QStringLiteral("D.nabycia"));
        // A known date that differs from the typed text, so the later check can tell that the
        // field's value did not move.
        g.DateEdit_wartosc->setDate(QDate(2026, 11, 17));
        // Focus is taken away and brought back as by the Tab key, so that typing starts as it does
        // for a user arriving at the field.
        g.ComboBox_relacja->setFocus(Qt::TabFocusReason);
        g.DateEdit_wartosc->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(g.DateEdit_wartosc->hasFocus());
        // Both collectors must exist before the keys are sent. One gathers message boxes and has
        // to stay empty; the other gathers the reasons shown beside a field and whether they could
        // be seen.
        testing::PudelkoKomunikatow pudelko;
        testing::PudloOdmow odmowy;
        QTest::keyClicks(g.DateEdit_wartosc, QStringLiteral("3011202"));
        QTest::keyClick(g.DateEdit_wartosc, Qt::Key_Return);
        QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/3011202")});
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QCOMPARE(pudelko.pokazane, QStringList());
        QVERIFY(!g.ok());
        QVERIFY(g.DateEdit_wartosc->hasFocus());
        // The inner line edit still shows the raw text, while date() keeps the last valid value,
        // 17.11.2026.
        QCOMPARE(g.DateEdit_wartosc->findChild<QLineEdit *>()->text(), QStringLiteral("3011202"));
        QCOMPARE(g.DateEdit_wartosc->date(), QDate(2026, 11, 17));
        // Still the one row left by the first dialog: had the refused dialog dropped the filter,
        // both rows would be back.
        QCOMPARE(ds.recordCount(), 1);
    }

    // The firm list as a new user found it: NAZWA is a CHAR column, and
    // choosing it once took the value editor away, so PgDn built "(NAZWA = )".
    void charAndTimeColumnsKeepTheirEditor()
    {
        dane::ClientDataSet ds; // outlives the grid, as in the list above
        QWidget okno;
        okno.resize(800, 600);
        TJvDBGrid *grid = new TJvDBGrid(&okno);
        // UKRYTA gets no grid column and serves only the hidden condition. The row marked "T"
        // repeats a name and a time of the "N" rows, so it would show up in the counts if that
        // condition were lost.
        ds.load({{"UKRYTA", TFieldType::ftFixedChar, 1, 0, {}, false},
                 {"NAZWA", TFieldType::ftFixedChar, 40, 0, {}, false},
                 {"GODZ", TFieldType::ftTime, 0, 0, {}, false},
                 {"LOGO", TFieldType::ftBlob, 0, 0, {}, false}},
                {{"N", "Alfa  ", db::Time{8, 0, 0, 0}, db::Null{}},
                 {"N", "Beta  ", db::Time{9, 30, 0, 0}, db::Null{}},
                 {"T", "Alfa  ", db::Time{9, 30, 0, 0}, db::Null{}}});
        grid->setDataSet(&ds);
        grid->Columns.Clear();
        for (auto [pole, tytul] : {std::pair{"NAZWA", "Nazwa"}, {"GODZ", "Godzina"}, {"LOGO", "Logo"}}) {
            TColumn &c = grid->Columns.Add();
            c.FieldName = QString::fromUtf8(pole);
            c.Title.Caption = QString::fromUtf8(tytul);
        }
        okno.show();
        const aos ukryte{{QStringLiteral("ukryta like '%N%'"), QStringLiteral("Ukryte **")}};
        aos tabela = ukryte;
        // An empty result means the condition was accepted; the field name is found although it is
        // written in lower case.
        QVERIFY(zastosuj_tabele(tabela, ds).isEmpty());

        {
            TForm_filtruj f(&okno);
            f.przygotuj(tabela, grid, {}, nullptr);
            f.show();
            // binary data cannot be compared with anything typed
            QCOMPARE(f.ComboBox_naglowek->findText(QStringLiteral("Logo")), -1);
            wybierzKolumne(f, QStringLiteral("Nazwa"));
            QVERIFY(f.Edit_wartosc->isVisible() && f.Edit_wartosc->isEnabled());
            QCOMPARE(f.ComboBox_relacja->count(), 6);
            f.Edit_wartosc->setText(QStringLiteral("alfa"));
            QTest::keyClick(&f, Qt::Key_PageDown);
            QVERIFY(f.ok());
            // "alfa" becomes the pattern 'ALFA%', which also copes with the trailing blanks of the
            // stored "Alfa  ". Two rows match it, but the hidden condition keeps only the one
            // marked "N".
            QCOMPARE(f.tabela().back().first, QStringLiteral("(upper(NAZWA) like 'ALFA%')"));
            QCOMPARE(ds.recordCount(), 1);
        }
        {
            TForm_filtruj f(&okno);
            // Starts again from the hidden condition alone. With the name condition carried over,
            // "Alfa" and 9:30 would meet only in the row marked "T", giving none.
            f.przygotuj(ukryte, grid, {}, nullptr);
            f.show();
            wybierzKolumne(f, QStringLiteral("Godzina"));
            QVERIFY(f.TimeEdit_wartosc->isVisible() && f.TimeEdit_wartosc->isEnabled());
            f.TimeEdit_wartosc->setTime(QTime(9, 30));
            QTest::keyClick(&f, Qt::Key_PageDown);
            QVERIFY(f.ok());
            // The time is written in full with its seconds. Of the two rows at 9:30 only "Beta" is
            // marked "N", hence one record.
            QCOMPARE(f.tabela().back().first, QStringLiteral("GODZ = '09:30:00'"));
            QCOMPARE(ds.recordCount(), 1);
        }
    }
};

// The moc include after this is required because a class with Q_OBJECT is defined in a source file
// rather than in a header.
VIMO_QTEST(TestTFormFiltruj)
#include "tform_filtruj_qtest.moc"
