/*
 * Tests for column sums, the summary window, its printout, and the two forms that print through
 * installed hooks. Figures are followed from a grid's dataset through formatting and running
 * totals to labels and printed lines. For printing, a test puts its own factory into the static
 * moje_drukowanie::fabryka(), so pages land in a recording surface whose text is read back as the
 * job ends. That factory, the hooks drukTabeli() and drukTekstu(), and konf are shared by the
 * whole process. A slot that sets a factory or hooks therefore empties them at its end, as later
 * slots start from that state.
 */
#include "vimo_qtest.h"
#include "moje_drukowanie.h"
#include "podsumowanie.h"
#include "wydruki.h"

#include <dbgrid.h>
#include <modalne.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_grid_easy.h>
#include <tform_info.h>
#include <surface.h>
#include <ustawgrid.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

using vimo::dialogi::TForm_conowego;

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;
using namespace vimo::printing;

class PodsumowanieTest : public QObject
{
    Q_OBJECT
private slots:
    void gridColumnsAreSummedHiddenOnesToo()
    {
        dane::ClientDataSet ds;
        // Amounts are whole numbers with a scale, so {1050, 2} is 10.50 and {-50, 2} is -0.50.
        // NETTO therefore sums to 10.00 and ILE to 2 + 3 = 5.
        ds.load({{"ID", TFieldType::ftInteger, 0, 0, "", false},
                 {"NETTO", TFieldType::ftFMTBcd, 0, 2, "", false},
                 {"VAT", TFieldType::ftFMTBcd, 0, 2, "", false},
                 {"ILE", TFieldType::ftInteger, 0, 0, "", false},
                 {"OPIS", TFieldType::ftWideString, 10, 0, "", false},
                 {"LP_KPR", TFieldType::ftInteger, 0, 0, "", false}},
                {{1, db::ScaledInt{1050, 2}, db::ScaledInt{242, 2}, 2, "a", 1},
                 {2, db::ScaledInt{-50, 2}, db::ScaledInt{-12, 2}, 3, "b", 2}});
        TJvDBGrid grid;
        grid.setDataSet(&ds);
        grid.Columns[0].Title.Caption = QStringLiteral("Identyfikator");
        // The trailing blank is deliberate: the summary must hand the caption back as "Netto".
        grid.Columns[1].Title.Caption = QStringLiteral("Netto ");
        grid.Columns[1].DisplayFormat = QStringLiteral("# ##0.00");
        grid.Columns[2].Title.Caption = QStringLiteral("VAT");
        grid.Columns[2].DisplayFormat = QStringLiteral("# ##0.00");
        // A hidden column still has to be summed; VAT is expected as the second result.
        grid.Columns[2].Visible = false;
        grid.Columns[3].Title.Caption = QStringLiteral("Ilość");
        // Summing has to walk the records, so the cursor is parked on the second one here and
        // checked at the end to be back on it.
        ds.setRecNo(2);
        // The first list names fields to leave out, the second those whose title gains "(i
        // narastająco)". Six columns give three results: LP_KPR is listed, OPIS is text, and ID is
        // left out although the list doesn't name it.
        const tlista l = podsumujKolumny(grid, QStringLiteral("#LP_KPR#D30#"), QStringLiteral("#VAT#"));
        QCOMPARE(l.size(), size_t(3));
        QCOMPARE(l[0].opis, QStringLiteral("Netto"));
        QCOMPARE(l[0].wart, 10.0);
        QCOMPARE(l[0].poprz, 2);
        QCOMPARE(l[1].opis, QStringLiteral("VAT (i narastająco)"));
        QCOMPARE(l[1].pole, QStringLiteral("VAT"));
        QCOMPARE(l[2].wart, 5.0);
        QCOMPARE(ds.recNo(), 2);
    }

    void valuesAndRunningTotals()
    {
        // Window values are padded on the left to 18 characters, here 6 blanks and 12 characters,
        // with thousands set apart and a decimal comma.
        QCOMPARE(wartoscOkna(1234567.5, 2), QStringLiteral("      1 234 567,50"));
        // A negative value that rounds to zero must lose its minus sign.
        QCOMPARE(wartoscOkna(-0.0005, 2), QStringLiteral("              0,00"));
        // Halves go away from zero, so -12.345 becomes -12,35 and not -12,34.
        QCOMPARE(wartoscOkna(-12.345, 2), QStringLiteral("            -12,35"));
        // The print form has neither padding nor thousands gaps.
        QCOMPARE(wartoscWydruku(-1234.5, 2), QStringLiteral("-1234,50"));
        tlista l{{QStringLiteral("Przychód narast."), {}, 10.005, 2},
                 {QStringLiteral("-"), {}, 0, 0},
                 {QStringLiteral("Koszt narast."), {}, 2.5, 1}};
        // The total runs on past the "-" row, which itself yields 0. 10.005 shows as 10.01 at two
        // places, and adding 2.5 gives 12.5 at the one place of the third row.
        const auto n = narastajaco(l);
        QCOMPARE(n[0], 10.01);
        QCOMPARE(n[1], 0.0);
        QCOMPARE(n[2], 12.5);
    }

    void windowRowsAndPrint()
    {
        // Three kinds of row: "[" opens a heading, "-" is a rule, and the middle one carries a
        // figure. Only the last kind gets a value text; the other two must stay empty strings so
        // that the lists keep the row numbering.
        tlista l{{QStringLiteral("[Nagłówek"), {}, 0, 0},
                 {QStringLiteral("Suma narast"), {}, 3.5, 2},
                 {QStringLiteral("-"), {}, 0, 0}};
        TForm_podsumowanie f(nullptr);
        f.ustaw(QStringLiteral("Zestawienie!"), l, true, {{QStringLiteral("x"), QStringLiteral("Tylko marzec")}});
        QCOMPARE(f.wartosci, (QStringList{QString(), QStringLiteral("              3,50"), QString()}));
        QCOMPARE(f.narastajace.at(1), QStringLiteral("            (3,50)"));
        // isVisibleTo is used because the window has not been shown yet, and isVisible would be
        // false for its children whatever their own state.
        QVERIFY(f.Label_uwaga->isVisibleTo(&f));
        QVERIFY(f.Label_filtr->isVisibleTo(&f));
        // Each figure stands on the line of its title.
        f.show();
        // Label positions are compared below, so the layout must have been applied first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QLabel *tytul = nullptr;
        QList<QLabel *> liczby;
        // The value "3,50" and the running total "(3,50)" both contain the searched text, hence
        // two figures for one title.
        for (QLabel *e : f.ScrollBox_podsumowania->widget()->findChildren<QLabel *>()) {
            if (e->text() == QStringLiteral("Suma narast"))
                tytul = e;
            else if (e->text().contains(QStringLiteral("3,50")))
                liczby << e;
        }
        QVERIFY(tytul);
        QCOMPARE(liczby.size(), 2);
        // Gives the height in the window at which a label's text is centred, not the label itself:
        // the size hint is placed inside the contents by the label's alignment. Labels of
        // different heights can thus be compared.
        const auto linia = [](QLabel *e) {
            const QRect r = e->contentsRect();
            return e->mapTo(e->window(), QPoint(0, QStyle::alignedRect(e->layoutDirection(), e->alignment(),
                                                                      e->sizeHint(), r).center().y())).y();
        };
        // Two pixels of difference are tolerated.
        for (QLabel *e : liczby)
            QVERIFY2(qAbs(linia(e) - linia(tytul)) <= 2, qPrintable(QString::number(linia(e)) + u'/' + QString::number(linia(tytul))));
        f.hide();

        // A right click on a row's label opens the labels' menu with its text.
        grids::MenuGrida &menu = grids::MenuGrida::instance();
        // The menu is a single shared instance, so the flag is put back to true after the checks.
        menu.otwieraj = false;
        f.show();
        QLabel *wartosc = nullptr;
        // The match is on the whole padded text, which keeps the bracketed running total from
        // being picked.
        for (QLabel *e : f.ScrollBox_podsumowania->widget()->findChildren<QLabel *>())
            if (e->text() == f.wartosci.at(1))
                wartosc = e;
        QVERIFY(wartosc);
        QTest::mouseClick(wartosc, Qt::RightButton, {}, QPoint(2, 2));
        // The label holds 14 blanks before the figure; the menu must receive it without them.
        QCOMPARE(menu.popup_string_value, QStringLiteral("3,50"));
        QVERIFY(menu.Kalkulator1->isVisible());
        menu.otwieraj = true;
        // Three rows at least: the box is 30 per row and 30 high (120), the window 30 per row and 130.
        QCOMPARE(f.ScrollBox_podsumowania->minimumHeight(), 120);
        QCOMPARE(f.minimumHeight(), 220);
        f.hide();

        QStringList linie;
        // Copies the text of the pages out when the job ends. The engine owns the surface through
        // a unique_ptr, so the test keeps no pointer to it and reads the list behind cel instead.
        struct Zbierz : print::SurfaceZapisu
        {
            QStringList *cel = nullptr;
            bool zakoncz() override
            {
                for (int i = 0; i < strony(); ++i)
                    *cel << tekstStrony(i);
                return SurfaceZapisu::zakoncz();
            }
        };
        // The lambda holds references to locals of this slot, so it must be taken out again before
        // they go.
        moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &, bool) {
            auto *z = new Zbierz;
            z->cel = &linie;
            return std::unique_ptr<print::Surface>(z);
        };
        moje_drukowanie e;
        QVERIFY(e.druk_start(QString(), true));
        // The test never stops the job itself. The list is filled in zakoncz(), so the checks
        // below also depend on this call finishing the printout.
        drukujPodsumowanie(e, QStringLiteral("Zestawienie!"), l, {{QStringLiteral("x"), QStringLiteral("Tylko marzec")}});
        QVERIFY(linie.contains(QStringLiteral("Filtry:")));
        // The printed filter line takes the second string of the pair and numbers it from 1.
        QVERIFY(linie.contains(QStringLiteral("     1. Tylko marzec")));
        QVERIFY(linie.contains(QStringLiteral("    [Nagłówek   ")));
        // Both figures fill 18 characters, as in the window: 14 blanks with "3,50", then 12 blanks
        // with "(3,50)".
        QVERIFY(linie.contains(QStringLiteral("    Suma narast") + QString(14, u' ') + QStringLiteral("3,50") + QString(12, u' ') + QStringLiteral("(3,50)")));
        QVERIFY(linie.contains(QStringLiteral("___________________ KONIEC WYDRUKU ___________________")));
        moje_drukowanie::fabryka() = {};
    }

    void installedPrintingEnablesTheListPickerPrint()
    {
        TForm_grid_easy przed(nullptr);
        // Holds only while no earlier slot has left a hook installed.
        QVERIFY(!static_cast<bool>(TForm_grid_easy::drukTabeli()));
        zainstalujDrukowanie();
        QVERIFY(static_cast<bool>(TForm_grid_easy::drukTabeli()));
        QVERIFY(static_cast<bool>(TForm_conowego::drukTekstu()));
        // The form is made after the installation, and its print button must then be enabled.
        TForm_grid_easy f(nullptr);
        f.show();
        QVERIFY(f.Button_druk->isEnabled());
        TForm_grid_easy::drukTabeli() = {};
        TForm_conowego::drukTekstu() = {};
    }

    void viewerPrintsThroughTheEngine()
    {
        zainstalujDrukowanie();
        std::vector<QStringList> strony;
        struct Zbierz : print::SurfaceZapisu
        {
            std::vector<QStringList> *cel = nullptr;
            bool zakoncz() override
            {
                for (int i = 0; i < strony(); ++i)
                    cel->push_back(tekstStrony(i));
                return SurfaceZapisu::zakoncz();
            }
        };
        // Set from the settings the engine passes to the factory, which shows the page direction
        // it chose.
        bool poziomo = false;
        moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            poziomo = u.poziomo;
            auto *z = new Zbierz;
            z->cel = &strony;
            return std::unique_ptr<print::Surface>(z);
        };
        konf.druk_def = true;
        TForm_conowego f(nullptr);
        // The text has one line with trailing blanks, which must print as bare "pierwsza", and one
        // of 157 characters, which must turn the page to landscape.
        f.ustaw(QStringLiteral("Zestawienie"), QStringLiteral("Tytuł widoku"),
                QStringLiteral("pierwsza   \r\n") + QString(157, u'x'), false, QStringLiteral("Courier"));
        f.show();
        // The click handler is called directly; it reaches the factory above through the installed
        // drukTekstu() hook.
        f.Button_drukClick();
        QVERIFY(poziomo);
        QCOMPARE(strony.size(), size_t(1));
        const QStringList &l = strony[0];
        QVERIFY(l.contains(QStringLiteral("pierwsza")));
        QVERIFY(l.contains(QStringLiteral("=============== Koniec wydruku ===============")));
        // The title may share its printed line with other text, so the joined page is searched
        // instead of whole lines.
        QVERIFY(l.join(u'\n').contains(QStringLiteral("Tytuł widoku")));
        moje_drukowanie::fabryka() = {};
        TForm_grid_easy::drukTabeli() = {};
        TForm_conowego::drukTekstu() = {};
    }

    // On a system without a printer the print key of the text viewer says
    // so instead of doing nothing.
    void viewerWithoutAPrinterSaysSo()
    {
        if (!print::drukarki().isEmpty())
            QSKIP("this machine has a printer");
        zainstalujDrukowanie();
        // The system's printer cannot be opened: no surface, as without one.
        moje_drukowanie::fabryka() = [](QWidget *, const print::UstawieniaDrukarki &, bool) {
            return std::unique_ptr<print::Surface>();
        };
        konf.druk_def = true;
        TForm_conowego f(nullptr);
        f.ustaw(QStringLiteral("Co nowego?"), QStringLiteral("Zmiany"), QStringLiteral("pierwsza"), false,
                QStringLiteral("Tahoma"));
        f.show();
        QString linie;
        // The handler has to be in place before the click, because the message is modal and holds
        // up the click until it is closed. The label texts are copied first, while the dialog
        // still exists.
        naModalnym<dialogi::TForm_info>([&](dialogi::TForm_info *i) {
            linie = i->Label_info1->text() + u'/' + i->Label_info2->text();
            i->zamknij();
        });
        f.Button_drukClick();
        QCOMPARE(linie, QStringLiteral("Brak drukarki w systemie./Wydruk nie został wykonany."));
        moje_drukowanie::fabryka() = {};
        TForm_grid_easy::drukTabeli() = {};
        TForm_conowego::drukTekstu() = {};
        konf.druk_def = false;
    }
};

VIMO_QTEST(PodsumowanieTest)
#include "podsumowanie_qtest.moc"
