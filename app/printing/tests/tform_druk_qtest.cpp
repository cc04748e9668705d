/*
 * Works the print options dialog TForm_druk as a user would and checks the retval it hands back.
 * The text in paramwe picks the groups on view and may carry a pitch range in brackets; like the
 * page count and the declaration version it is set before show(). After that the cases tick boxes
 * or type, and leave by Page Down, Escape or the print button. Much of the weight lies on the tax
 * office amount, where unreadable input must not turn into another sum.
 */
#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "tform_druk.h"

#include "pole_kwoty.h"
#include "kwoty_wpisane.h"

#include <tdm.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace vimo;
using namespace vimo::printing;

// The slots share no state: each one builds its own forms without a parent, so their lifetime ends
// with the test that made them.
class TFormDrukTest : public QObject
{
    Q_OBJECT
private slots:
    void ledgerWithPitchRange()
    {
        // The three numbers in brackets are the lowest pitch, the preset one and the highest; jest
        // tells that a range was found.
        const ZakresCpi z = zakresCpi(QStringLiteral("K[20,25,30]"));
        QVERIFY(z.jest);
        QCOMPARE(z.od, 20);
        QCOMPARE(z.poz, 25);
        QCOMPARE(z.doo, 30);
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("K[20,25,30]");
        // The number of pages becomes the starting value of the "to" box, hence 12 below.
        f.ilestron = 12;
        f.show();
        QVERIFY(f.GB_kpr->isVisible());
        QVERIFY(!f.GB_dane->isVisible());
        QCOMPARE(f.SE_kdo->value(), 12);
        // The slider starts at the middle number of the brackets, not at either end.
        QCOMPARE(f.TB_cpi->value(), 25);
        QCOMPARE(f.Label_cpi->text(), QStringLiteral("CPI=25"));
        // Lowering "to" below "from" pulls "from" down.
        f.SE_kod->setValue(5);
        f.SE_kdo->setValue(3);
        QCOMPARE(f.SE_kod->value(), 3);
        f.RB_tabela->setChecked(true);
        // The table print switches the page boxes off, but their values still go back as 3 and 3.
        QVERIFY(!f.SE_kod->isEnabled());
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.retval.drukuj);
        QCOMPARE(f.retval.skod, 3);
        QCOMPARE(f.retval.skdo, 3);
        // The cast gives both sides of the comparison the same type, which QCOMPARE insists on.
        QCOMPARE(int(f.retval.cpidef), 25);
        QVERIFY(!f.retval.kpr);
        QVERIFY(!f.retval.gotowka);
    }

    // "Data wydruku" typed part by part: the date field's table; the date
    // printed is the one typed or the one before, never one put right.
    void printoutDatePartTyped()
    {
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("D");
        f.show();
        f.activateWindow();
        // Key presses and focus changes only behave as for a user once the window is active, so
        // typing waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        testing::typujKazdaCzesc(f.DE_data, f.Edit_symbol);
        // A failed check inside the helper returns from the helper only; without this test the
        // case would go on with a half-typed date.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.retval.drukuj);
        // 2028 is a leap year, so 29 February is a real date and has to come through as typed.
        QCOMPARE(f.retval.datadr.toQDate(), QDate(2028, 2, 29));
    }

    void cancelAndLongTitleLines()
    {
        // The limit is 78 characters and 79 is too long. Trailing spaces do not count: 78 letters
        // with three spaces are 81 characters and still pass.
        QVERIFY(zaDlugieLinie(QString(79, u'x')));
        QVERIFY(!zaDlugieLinie(QString(78, u'x') + QStringLiteral("   ")));
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("D");
        f.show();
        QVERIFY(f.GB_dane->isVisible());
        QVERIFY(!f.CB_duplex->isVisible());
        f.Memo_tytul->setPlainText(QString(79, u'x'));
        // A line over the limit is shown by turning the text red; the text itself is left alone.
        QCOMPARE(f.Memo_tytul->palette().color(QPalette::Text), QColor(Qt::red));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.retval.drukuj);
    }

    void cashPaymentOnlyWithTaxKinds()
    {
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("P");
        f.show();
        f.RB_p5_kwota->setChecked(true);
        f.RB_wplata->setChecked(true);
        // Calls the button's handler directly, so no mouse event or focus change takes part.
        f.Button_drukujClick();
        QVERIFY(f.retval.gotowka);
        QCOMPARE(f.retval.war_p5, 7);
        TForm_druk g(nullptr);
        g.paramwe = QStringLiteral("S");
        g.show();
        g.RB_wplata->setChecked(true);
        g.Button_drukujClick();
        // The same cash box is ticked as for "P", but the kind "S" does not pass it on.
        QVERIFY(!g.retval.gotowka);
    }

    void vat7ChoiceEnablesItsPartsAndHandsThemBack()
    {
        TForm_druk f(nullptr);
        f.paramwe = QStringLiteral("V");
        // The version and the two flags describe the declaration at hand, and the form reads them
        // when it decides which attachments may be ticked. The attachment without a flag here,
        // CB_V_ZZ, stays off.
        f.verd = 19;
        f.jestv7zdzal = true;
        f.jestv7zu = true;
        f.show();
        QVERIFY(f.RB_V7_dekl->isChecked());
        QVERIFY(f.CB_V_ZD1->isEnabled());
        QVERIFY(!f.JE_ZD_od->isEnabled());
        QVERIFY(!f.CB_V_ZZ->isEnabled());
        QVERIFY(!f.CB_V7_infoplus->isEnabled());
        f.CB_V_s1->setChecked(false);
        f.CB_V_ZU->setChecked(true);
        f.CB_V_ZD2->setChecked(true);
        f.Button_drukujClick();
        QCOMPARE(f.retval.war_v7, 1);
        // Page 1 is unticked, so "2" is left of the form's pages; the ticked CB_V_ZU adds "U" and
        // CB_V_ZD2 adds "B".
        QCOMPARE(f.retval.lista_v7, QStringLiteral("2UB"));

        // the information print: the form's parts off, ORD-ZU only from version 21
        TForm_druk g(nullptr);
        g.paramwe = QStringLiteral("V");
        g.verd = 19;
        g.jestv7zu = true;
        g.show();
        g.RB_V7_info->setChecked(true);
        QVERIFY(!g.CB_V_s1->isEnabled());
        // The attachment exists, but version 19 is below 21, so the information print keeps its
        // box off. The form with version 22 further down has it on.
        QVERIFY(!g.CB_V_ZU->isEnabled());
        QVERIFY(g.CB_V7_infoplus->isEnabled());
        g.CB_V7_infoplus->setChecked(true);
        g.Button_drukujClick();
        QCOMPARE(g.retval.war_v7, 5);
        // The information print has no parts of the form to choose, so the list is empty whatever
        // the boxes held before.
        QVERIFY(g.retval.lista_v7.isEmpty());
        TForm_druk h(nullptr);
        h.paramwe = QStringLiteral("V");
        h.verd = 22;
        h.jestv7zu = true;
        h.show();
        h.RB_V7_info->setChecked(true);
        QVERIFY(h.CB_V_ZU->isEnabled());

        // the amount to the tax office, paid in cash
        TForm_druk k(nullptr);
        k.paramwe = QStringLiteral("V");
        k.show();
        QVERIFY(!k.CE_kwota_vat7->isEnabled());
        k.RB_V7_przelew->setChecked(true);
        QVERIFY(k.CE_kwota_vat7->isEnabled());
        // Written the Polish way, with a space between thousands and a comma, and expected back as
        // 1234.50.
        k.CE_kwota_vat7->setText(QStringLiteral("1 234,50"));
        k.RB_V7_g->setChecked(true);
        k.Button_drukujClick();
        QCOMPARE(k.retval.war_v7, 7);
        QCOMPARE(k.retval.kwota_v7, *Money::parse("1234.50"));
        QVERIFY(k.retval.gotowka);
    }

    // "Kwota do urzędu skarbowego" typed in the VAT-7 and the income-tax
    // groups: what the field cannot read is refused with its reason and the
    // amount held stays; it never prints as another amount. `zaznacz`: the
    // keys replace the whole field.
    void taxOfficeAmountRefusesWhatItCannotRead_data()
    {
        // Both amount fields get the same rows, once for "V" and once for "P"; the kind is put
        // before the row's name to keep the names distinct.
        QTest::addColumn<QString>("paramwe");
        QTest::addColumn<bool>("zaznacz");
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("tekst");     // the field after the keys
        QTest::addColumn<QString>("odrzucone"); // beside the field as typed; empty: none
        QTest::addColumn<QString>("naDruk");    // refused on printing; empty: it prints
        const QString miejsca = QStringLiteral("Najwyżej 2 miejsca po przecinku");
        const QString zakres = QStringLiteral("Kwota spoza zakresu od -9 999 999,00 do 99 999 999,00");
        const QString zla = QStringLiteral("Nieprawidłowa kwota");
        for (const char *p : {"V", "P"}) {
            const QString rodzaj = QString::fromLatin1(p) + u' ';
            QTest::newRow(qPrintable(rodzaj + "a letter after the amount"))
                << QString::fromLatin1(p) << false << QStringLiteral("x") << QStringLiteral("1 234,50")
                << QStringLiteral("Niedozwolony znak „x”") << QString();
            // Refused keys do not even delete the selection, so the old amount stays. The two
            // letters are refused one after the other, and the last message names "l".
            QTest::newRow(qPrintable(rodzaj + "a letter in place of it"))
                << QString::fromLatin1(p) << true << QStringLiteral("zl") << QStringLiteral("1 234,50")
                << QStringLiteral("Niedozwolony znak „l”") << QString();
            // The amount already has two places, so a further 5 would be the third.
            QTest::newRow(qPrintable(rodzaj + "a third place"))
                << QString::fromLatin1(p) << false << QStringLiteral("5") << QStringLiteral("1 234,50") << miejsca
                << QString();
            // Eight digits make 12 345 678, which is within the bounds. The ninth would make 123
            // 456 789, above 99 999 999, so that key alone is refused and the field keeps the
            // first eight.
            QTest::newRow(qPrintable(rodzaj + "beyond the bounds"))
                << QString::fromLatin1(p) << true << QStringLiteral("123456789") << QStringLiteral("12345678")
                << zakres << QString();
            // A lone minus may be the start of a negative amount, so typing it raises no message;
            // it is refused only on printing.
            QTest::newRow(qPrintable(rodzaj + "a bare minus")) << QString::fromLatin1(p) << true << QStringLiteral("-")
                                                               << QStringLiteral("-") << QString() << zla;
            QTest::newRow(qPrintable(rodzaj + "a bare comma")) << QString::fromLatin1(p) << true << QStringLiteral(",")
                                                               << QStringLiteral(",") << QString() << zla;
        }
    }
    void taxOfficeAmountRefusesWhatItCannotRead()
    {
        QFETCH(QString, paramwe);
        QFETCH(bool, zaznacz);
        QFETCH(QString, klawisze);
        QFETCH(QString, tekst);
        QFETCH(QString, odrzucone);
        QFETCH(QString, naDruk);
        const Money trzymana = *Money::parse("1234.50");
        TForm_druk d(nullptr);
        d.paramwe = paramwe;
        d.show();
        kwoty::PoleKwoty *pole = nullptr;
        if (paramwe == u"V") {
            d.RB_V7_przelew->setChecked(true);
            pole = d.CE_kwota_vat7;
            // as the VAT-7 screen opens the dialog
            pole->setText(Tdm::myformatcurr(QStringLiteral(",0.00;-,0.00"), trzymana));
        } else {
            d.RB_p5_kwota->setChecked(true);
            pole = d.Edit_kwota_p5;
            // The held amount is put into retval beforehand, so a refused print can be seen to
            // leave it as it was. The "V" branch leaves kwota_v7 at its empty starting value for
            // the same check.
            d.retval.kwota_p7 = trzymana;
            pole->ustawKwote(trzymana);
        }
        pole->setFocus();
        // The keys either replace the selected text or go in after its last character; the
        // position matters because a digit elsewhere would not be a third place.
        if (zaznacz)
            pole->selectAll();
        else
            pole->end(false);
        // Attached after the field was filled, so it counts only refusals caused by the keys.
        QSignalSpy odrzucenia(pole, &kwoty::PoleKwoty::odrzucono);
        QTest::keyClicks(pole, klawisze);
        QCOMPARE(pole->text(), tekst);
        if (odrzucone.isEmpty())
            QCOMPARE(odrzucenia.count(), 0);
        else
            QCOMPARE(odrzucenia.last().at(0).toString(), odrzucone);

        // Cleared so that a message found after Page Down comes from printing and not from typing.
        odrzucenia.clear();
        QTest::keyClick(&d, Qt::Key_PageDown);
        // No signal reads as an empty text, which is also how the rows mark an amount that prints.
        QCOMPARE(odrzucenia.isEmpty() ? QString() : odrzucenia.last().at(0).toString(), naDruk);
        if (!naDruk.isEmpty()) {
            // The dialog stays on the field as typed; nothing was handed back.
            QVERIFY(d.isVisible());
            QVERIFY(!d.retval.drukuj);
            QCOMPARE(pole->text(), tekst);
            QCOMPARE(paramwe == u"V" ? d.retval.kwota_v7 : d.retval.kwota_p7, paramwe == u"V" ? Money() : trzymana);
            return;
        }
        QVERIFY(d.retval.drukuj);
        // What the field shows is what prints.
        QCOMPARE(paramwe == u"V" ? d.retval.kwota_v7 : d.retval.kwota_p7,
                 *Money::parse(tekst.remove(u' ').replace(u',', u'.').toStdString()));
    }

    // The table of amounts typed, over "Kwota do urzędu skarbowego" of the
    // VAT-7 group, the dialog left by a click on "Drukuj": a bare sign is
    // refused there and nothing prints, a third place is refused at its key.
    void taxOfficeAmountTypedAndLeftByAClick()
    {
        // Lives outside the lambda because the screen returned from it points at the form's
        // widgets. A further call of the lambda replaces the dialog with a new one.
        std::unique_ptr<TForm_druk> d;
        const QString blad = vimo::testing::sprawdzKwotyWpisane(QStringLiteral("VAT-7"), [&d] {
            d = std::make_unique<TForm_druk>(nullptr);
            d->paramwe = QStringLiteral("V");
            d->show();
            d->RB_V7_przelew->setChecked(true);
            // The field starts from zero, the same amount that is given below as the one held.
            d->CE_kwota_vat7->ustawKwote(Money());
            // The reader captures this plain pointer, so it stays tied to the dialog it was made
            // for.
            TForm_druk *o = d.get();
            // No value means that the dialog did not print, which is different from a printed
            // amount of zero.
            return vimo::testing::EkranKwoty{o->CE_kwota_vat7, o->Button_drukuj, Money(), [o] {
                                                 return o->retval.drukuj ? std::optional<Money>(o->retval.kwota_v7)
                                                                         : std::nullopt;
                                             }};
        });
        // The helper answers with a description of what went wrong; an empty text is success.
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
    }

    void declarationKindsShowTheirGroups_data()
    {
        QTest::addColumn<QString>("paramwe");
        QTest::addColumn<bool>("v7");
        QTest::addColumn<bool>("v27");
        QTest::addColumn<bool>("vue");
        QTest::newRow("V") << QStringLiteral("V") << true << false << false;
        // A small "i" is passed on purpose: the letter's case does not matter.
        QTest::newRow("I") << QStringLiteral("i") << false << true << false;
        QTest::newRow("U3") << QStringLiteral("U3") << false << false << true;
        // A kind may carry more than one letter, and then each of them shows its group: "VU4" has
        // both the VAT-7 and the VAT-UE one.
        QTest::newRow("VU4") << QStringLiteral("VU4") << true << false << true;
        QTest::newRow("K") << QStringLiteral("K") << false << false << false;
    }

    // The groups' own controls come with the declarations; the common
    // options already go back with any of the kinds.
    void declarationKindsShowTheirGroups()
    {
        QFETCH(QString, paramwe);
        QFETCH(bool, v7);
        QFETCH(bool, v27);
        QFETCH(bool, vue);
        TForm_druk f(nullptr);
        f.paramwe = paramwe;
        f.show();
        QCOMPARE(f.GB_v7->isVisible(), v7);
        QCOMPARE(f.GB_v27->isVisible(), v27);
        QCOMPARE(f.GB_vue->isVisible(), vue);
        QCOMPARE(f.GB_v7->title(), QStringLiteral(" Deklaracja VAT-7 z załącznikami "));
        QCOMPARE(f.GB_v27->title(), QStringLiteral(" Deklaracja VAT-27"));
        QCOMPARE(f.GB_vue->title(), QStringLiteral(" Deklaracja VAT-UE"));
        // These two options belong to no group, so they are checked for each kind, also for "K",
        // which shows none of the three.
        f.CB_def_prin->setChecked(true);
        f.CB_duplex->setChecked(true);
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.retval.drukuj);
        QVERIFY(f.retval.defaultpr);
        QVERIFY(f.retval.duplex);
        // Accepting the options closes the window as well as filling retval.
        QVERIFY(!f.isVisible());
    }

    void windowFitsTheScreenWithTheGroupsItShows_data()
    {
        QTest::addColumn<QString>("paramwe");
        QTest::newRow("book") << QStringLiteral("K");
        QTest::newRow("document data") << QStringLiteral("D");
        QTest::newRow("tax") << QStringLiteral("P");
        QTest::newRow("invoice") << QStringLiteral("F");
        // The brackets bring in the pitch controls too, so their height is part of the
        // measurement.
        QTest::newRow("pages and pitch") << QStringLiteral("S[10,12,17]");
    }

    // Built with every group, the book's print options stood taller than the
    // screen and their buttons below its edge.
    void windowFitsTheScreenWithTheGroupsItShows()
    {
        QFETCH(QString, paramwe);
        TForm_druk f(nullptr);
        f.paramwe = paramwe;
        f.show();
        // The size is settled only when the window is really on the screen; measured earlier, the
        // layout could still change.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The available area leaves out panels and task bars, so it is stricter than the full
        // screen.
        const QRect ekran = f.screen()->availableGeometry();
        QVERIFY2(f.height() <= ekran.height(), qPrintable(QString::number(f.height())));
        // The window may not be taller than the groups on view ask for, which would show that
        // hidden ones still take up room.
        QVERIFY(f.height() <= f.sizeHint().height());
        // The button's corner is relative to its own parent, so it is mapped to the form before
        // the two rectangles are compared.
        const QRect przycisk(f.Button_drukuj->mapTo(&f, QPoint(0, 0)), f.Button_drukuj->size());
        QVERIFY(f.rect().contains(przycisk));
        QVERIFY(ekran.contains(f.geometry()));
    }
};

VIMO_QTEST(TFormDrukTest)
#include "tform_druk_qtest.moc"
