/*
 * Drives three bookkeeping forms through their keys inside a real main window: the multi-line
 * purchase, the payment dates dialog and the auxiliary VAT register, then reads the stored rows
 * back with SQL. A test arms m_zwroty before a docked form opens and reads the result there: -1
 * while nothing has come back, 0 after leaving without saving, a positive row id after posting.
 * Questions and messages are collected in m_t.okna, and a particular answer has to be queued there
 * before the key that raises the question. Modal dialogs get their steps as a lambda handed over
 * before the click that opens them. Amounts typed in one step feed the sums checked later, so the
 * steps of a test cannot be reordered freely.
 */
#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "ksiega_testowa.h"
#include "kwoty_wpisane.h"
#include "modalne.h"
#include "modalne_vdialog.h"
#include "tform_kpr.h"
#include "tform_qx_pomocniczy.h"
#include "tform_platnosc.h"
#include "tform_qx_mix.h"

#include <client_dataset.h>
#include <pole_daty.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_main.h>
#include <tform_taknie.h>
#include <kolory.h>
#include <tfedit_dok_jpk_attr.h>
#include <tfjpk_edit_attributes.h>
#include <ustawgrid.h>
#include <znaczniki_jpk.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>

using vimo::dialogi::tkolor;

using namespace vimo;
using namespace vimo::ksiega;

// The multi-line purchase, the payment dates and the auxiliary register,
// docked in a real main window over a real firm database and driven
// through their keys.
class TFormQxWpisy3Test : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    // NULL gives a null QString, which compares equal to an empty one, so a check through this
    // helper cannot tell NULL from blank text. Where that matters the tests ask isNull() on the
    // value itself.
    static QString t(const db::Value &v) { return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed()); }

    // Reads the column mask stored for this firm. The default is an empty string, so an empty
    // result means that no mask has been saved yet.
    QString maska() const
    {
        return m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                           QStringLiteral("QX_A_zakup"), QString());
    }
    // The wait is armed before the form is shown, so that m_zwroty.id() tells what this form
    // returned and not what an earlier one did.
    TForm_QX_mix *otworzMix()
    {
        m_zwroty.czekaj();
        return pokazana(pokaz_mix(m_t.okno.get(), nullptr, ksiega(), 1));
    }
    // Trims the ends only. The space that separates thousands stays, so 1230 is compared as "1
    // 230,00".
    static QString kw(const QLabel *l) { return l->text().trimmed(); }
    // A check that fails inside a dialog still closes it, so the test ends.
    struct ZamknijPlatnosci
    {
        TForm_platnosc *p;
        // QVERIFY and QCOMPARE merely return from the lambda they stand in, so the destructor is
        // what reaches a dialog left open. The visibility test keeps it from pressing Esc again on
        // a dialog the steps have already closed.
        ~ZamknijPlatnosci()
        {
            if (p->isVisible())
                p->Button_escClick();
        }
    };

private slots:
    // Qt Test runs this before each test function. The id of the opened book is kept in m_ks,
    // because rows inserted by plain SQL need it as their nr_kpr.
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.przegladarka = true})) > 0);
        m_t.okno->resize(1300, 1000);
    }
    // Qt Test calls this after a failed test function too, which is why the clearing up is here
    // and not at the end of the tests.
    void cleanup()
    {
        m_t.sprzataj();
    }

    // One form is filled group by group and the totals are checked at the end, so changing any
    // amount here also changes the sums further down.
    void multiLinePurchaseRecalculatesItsGroupsAndTotals()
    {
        // The form is destroyed after it closes. The QPointer then turns null, and that is how the
        // tests recognise a closed form.
        QPointer<TForm_QX_mix> w = otworzMix();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("QX - multi-zakup"));
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Zakup (multi)"));
        QCOMPARE(w->CB_VA->text(), QStringLiteral("VAT 23%"));
        QCOMPARE(w->CB_VB->text(), QStringLiteral("VAT 8%"));
        QCOMPARE(w->Button_vat_a->text(), QStringLiteral("23%"));
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("ZAKUP"));
        // The default mask: rates on; due date, payment date and the spare column off.
        QVERIFY(w->CB_VA->isChecked() && w->CE_na->isEnabled());
        QVERIFY(!w->CB_termin->isChecked() && !w->CB_zapl->isChecked() && !w->CB_pusta->isChecked());
        QVERIFY(w->CB_KU->isChecked() && w->CB_T[0]->isChecked() && w->CB_Vndo->isChecked());
        // From 2020 on points 7 and 8 are not offered; the choice groups wait for amounts.
        QVERIFY(!w->CB_T[4]->isVisible() && !w->GB_pjn->isVisible());
        QVERIFY(!w->GB_3str->isEnabled() && !w->GB_V0->isEnabled() && !w->GB_odl_VAT->isEnabled());
        QVERIFY(!w->CB_VB_alt->isVisible());

        // Group A: a gross alone is split; a VAT typed changes the gross only.
        wpisz(w->CE_ba, "123");
        QCOMPARE(w->CE_na->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CE_va->text(), QStringLiteral("23,00"));
        wpisz(w->CE_va, "22,99");
        QCOMPARE(w->CE_ba->text(), QStringLiteral("122,99"));
        QCOMPARE(w->CE_na->text(), QStringLiteral("100,00"));
        // A gross over a typed net changes nothing else; a change of 0.009 or less does not count.
        wpisz(w->CE_ba, "130");
        QCOMPARE(w->CE_va->text(), QStringLiteral("22,99"));
        // The net already was 100, so typing it again is no change. A recalculation would have put
        // the VAT back to 23,00.
        wpisz(w->CE_na, "100");
        QCOMPARE(w->CE_va->text(), QStringLiteral("22,99"));
        // Group B: VAT already typed, gross typed: the net is what remains.
        wpisz(w->CE_vb, "20");
        wpisz(w->CE_bb, "123");
        QCOMPARE(w->CE_nb->text(), QStringLiteral("103,00"));
        // Group 0 %: a net sets VAT 0 and gross = net; a gross alone gives the net.
        wpisz(w->CE_nV0, "50");
        QCOMPARE(w->CE_vV0->text(), QStringLiteral("0,00"));
        QCOMPARE(w->CE_bV0->text(), QStringLiteral("50,00"));
        // Group C works at 5%, so 10 net gives 0,50 VAT.
        wpisz(w->CE_nc, "10");
        QCOMPARE(w->CE_vc->text(), QStringLiteral("0,50"));

        // Costs and other transactions.
        wpisz(w->CE_nK, "50");
        wpisz(w->CE_vK, "11,50");
        QCOMPARE(kw(w->Label_CE_nVK), QStringLiteral("61,50"));
        QVERIFY(w->GB_odl_VAT->isEnabled());
        // This amount has no VAT beside it, so its label repeats the net.
        wpisz(w->CE_npw, "20");
        QCOMPARE(kw(w->Label_CE_nVpw), QStringLiteral("20,00"));
        wpisz(w->CE_nT[0], "1000");
        QVERIFY(w->GB_3str->isEnabled());
        wpisz(w->CE_nT[2], "100");
        QVERIFY(w->GB_V0->isEnabled());
        // The rate button fills the VAT of every other-transactions group at rate a.
        w->Button_vat_aClick();
        QCOMPARE(w->CE_vT[0]->text(), QStringLiteral("230,00"));
        QCOMPARE(w->CE_vT[1]->text(), QStringLiteral("0,00"));
        QCOMPARE(w->CE_vT[2]->text(), QStringLiteral("23,00"));
        QVERIFY(w->CE_vT[3]->hasFocus());
        QCOMPARE(kw(w->Label_T[0]), QStringLiteral("1 230,00"));
        // The non-deductible VAT is a part of the other-transactions VAT.
        wpisz(w->CE_vndo, "10");
        QCOMPARE(kw(w->Label_vndo), QStringLiteral("243,00"));

        // Net: 100 + 103 + 10 + 50 + 50 + 20 + 1100; VAT: 22.99 + 20 + 0.50 + 11.50 + 253.
        QCOMPARE(kw(w->Label_Snetto), QStringLiteral("1 433,00"));
        QCOMPARE(kw(w->Label_Svat), QStringLiteral("307,99"));
        // Gross takes the gross edits as they stand (130 in group A).
        QCOMPARE(kw(w->Label_Sbrutto), QStringLiteral("1 748,00"));
        zrzut(w, "qx_mix");

        // Switching off group C clears it and takes it out of the totals.
        w->CB_VC->setFocus();
        // Space on the focused check box toggles it as a user would, so the form's own reaction
        // runs: the amounts are cleared and the net falls by 10, from 1433 to 1423.
        QTest::keyClick(w->CB_VC, Qt::Key_Space);
        QVERIFY(!w->CE_nc->isEnabled());
        QCOMPARE(w->CE_bc->text(), QStringLiteral("0,00"));
        QCOMPARE(kw(w->Label_Snetto), QStringLiteral("1 423,00"));

        // Esc with amounts asks; "Yes" keeps the form, "No" closes it with 0.
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w && w->isVisible());
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        // Closing may finish only when the event loop runs again, hence the retrying check. The
        // result is read after it.
        QTRY_VERIFY(w.isNull());
        QCOMPARE(m_zwroty.id(), 0);
        // Leaving without saving must not leave a row behind in the book.
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
    }

    // The same amounts are converted at two rates, one for the book and one for the register, and
    // both results are checked in the database.
    void multiLinePurchaseInEuroPostsTheBookAndRegisterRows()
    {
        QPointer<TForm_QX_mix> w = otworzMix();
        QVERIFY(w);
        wpisz(w->CE_na, "100");
        QCOMPARE(w->CE_va->text(), QStringLiteral("23,00"));
        w->Edit_dowod->setText(QStringLiteral("INV 7"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Lieferant GmbH"));
        w->ComboBox_waluta->setCurrentText(QStringLiteral("EUR"));
        // The two rates differ, so a mix-up shows in the figures: 100 EUR is 430.00 at the book
        // rate of 4.30 and 431.00 at the register rate of 4.31.
        w->CE_waluta_qx->setText(QStringLiteral("4,3000"));
        w->CE_waluta_rej->setText(QStringLiteral("4,3100"));
        w->CB_waluta->setChecked(true);
        // Setting the day of the event moves the VAT date along with it, here to 14 March 2024.
        // The register row is later expected under that date.
        w->JE_dzien->setValue(14);
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 14));
        QTest::keyClick(w->CE_na, Qt::Key_PageDown);
        // Only the beginning of the question is compared, up to the currency. The rest of its text
        // may change without breaking this check.
        QVERIFY(m_t.okna.pytania.last().startsWith(QStringLiteral("Czy zarejestrować wartości podane w EUR")));
        // If the form stays open, the failure prints the messages it raised, which usually name
        // the reason for the refusal.
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult k = f().query("SELECT coto, zakup, kurs, waluta, lp_kpr, data_kpr FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "coto").toInt(), 0);
        QCOMPARE(k.at(0, "zakup").toMoney(), *Money::parse("430.00"));
        QCOMPARE(t(k.at(0, "waluta")), QStringLiteral("EUR"));
        QCOMPARE(k.at(0, "lp_kpr").toInt(), 1);
        const db::QueryResult r = f().query(
            "SELECT typ_rej, netto_a, vat_a, wart_br, kurs, lp_rej, aktywnosc, data_rej, sv_a FROM rej WHERE id_wkpr=?", {id});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(t(r.at(0, "typ_rej")), QStringLiteral("Z"));
        QCOMPARE(r.at(0, "netto_a").toMoney(), *Money::parse("431.00"));
        // The VAT is converted at the register rate as well: 23 * 4.31 = 99.13, and 431.00 + 99.13
        // = 530.13 gross.
        QCOMPARE(r.at(0, "vat_a").toMoney(), *Money::parse("99.13"));
        QCOMPARE(r.at(0, "wart_br").toMoney(), *Money::parse("530.13"));
        QCOMPARE(r.at(0, "kurs").toMoney(), *Money::parse("4.31"));
        QCOMPARE(r.at(0, "lp_rej").toInt(), 1);
        // The rate itself is stored with the row, as 23 and not as 0.23.
        QCOMPARE(r.at(0, "sv_a").toMoney(), Money::fromUnits(23));
        QCOMPARE(r.at(0, "data_rej").toDate().dayNumber(), (db::Date{2024, 3, 14}).dayNumber());
        // Twelve places, X for ticked and 0 for not. The first two are the due date and the
        // payment date, both off by default. The row and the firm's settings must receive the same
        // mask.
        QCOMPARE(t(r.at(0, "aktywnosc")), QStringLiteral("000XXXXX00XX"));
        QCOMPARE(maska(), QStringLiteral("000XXXXX00XX"));
    }

    // The purchase markers of the chooser and of the marker dialog reach
    // the register rows; the purchase and receipt dates are questioned once
    // each when far from the VAT date; the panels' colours follow the
    // amounts and dates; a right click on a total offers its menu.
    void multiLinePurchaseMarkersDatesColoursAndTotalsMenus()
    {
        // Set before the form opens, and through a free function, so the year is not bound to one
        // form.
        jpk::setJpkAttrYear(2024);
        QPointer<TForm_QX_mix> w = otworzMix();
        QVERIFY(w);
        // Reads the background from the widget's palette and converts it, so that it can be
        // compared with the TColor constants below.
        auto kolor = [](const QWidget *p) { return tkolor(p->palette().color(QPalette::Window)); };
        QCOMPARE(kolor(w->Panel_netto), clYellow);
        QCOMPARE(kolor(w->Panel_VAT), clYellow);
        // The colour of the panel while the VAT date equals the event date. It is expected again
        // at the end of the date checks, when the two dates meet once more.
        QCOMPARE(kolor(w->Panel_data_vat), TColor(0x6699BB));

        // Of the chooser's markers only MK, VAT_RR and IMP are purchase markers.
        w->G_MK->setText(QStringLiteral("1"));
        w->G_TP->setText(QStringLiteral("1"));
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[MK;]"));
        QVERIFY(w->Label_sprz->isVisible());
        // The steps are registered before the click on Button_GTU, because that click does not
        // return until the dialog is closed. The first check shows that the dialog opens with the
        // markers the form already holds.
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([](jpk::TFEditDokJPKAttr *f) {
            QVERIFY(f->panel()->pole('Z', QStringLiteral("MK"))->isChecked());
            jpk::TGTUedit *b = f->panel()->pole('Z', QStringLiteral("IMP"));
            // The click goes five pixels from the left edge at mid-height; without a position
            // mouseClick would take the centre of the widget.
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[MK;IMP;]"));
        // The tooltip carries the same list without the brackets.
        QCOMPARE(w->Label_sprz->toolTip(), QStringLiteral("MK;IMP;"));
        // A cancelled dialog changes nothing.
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([](jpk::TFEditDokJPKAttr *f) {
            jpk::TGTUedit *b = f->panel()->pole('Z', QStringLiteral("MK"));
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[MK;IMP;]"));
        // The modal dialogs have taken the activation away. Focus events reach fields of an active
        // window, and the date checks below depend on a field being left, so the window is made
        // active again first.
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));

        // Far dates: questioned once per date, each date by itself; the date stays.
        w->JE_dzien->setValue(10);
        // Ticking the boxes detaches both dates from the VAT date. Unticked, the receipt date
        // would simply follow it, as shown further down.
        w->CB_dzaku->setChecked(true);
        w->CB_dwply->setChecked(true);
        w->DE_zaku->setFocus();
        // A little over six months before the VAT date. The question comes when the field loses
        // the focus, so the focus is moved in before the change and out after it.
        w->DE_zaku->setDate(QDate(2023, 9, 1));
        w->Edit_dowod->setFocus();
        QTRY_COMPARE(m_t.okna.komunikaty.count(QStringLiteral("Uwaga/Sprawdź datę/zakupu")), 1);
        w->DE_zaku->setFocus();
        // A second far date in the same field. It must be accepted without another message, which
        // is verified below once the receipt date has raised its own.
        w->DE_zaku->setDate(QDate(2023, 8, 1));
        w->Edit_dowod->setFocus();
        w->DE_wply->setFocus();
        // Six months after the VAT date, so a date too late is questioned just like one too early.
        w->DE_wply->setDate(QDate(2024, 9, 10));
        w->Edit_dowod->setFocus();
        QTRY_COMPARE(m_t.okna.komunikaty.count(QStringLiteral("Uwaga/Sprawdź datę/wpływu")), 1);
        // Still one message for the purchase date, although it was changed twice. The check comes
        // after the receipt message, which gives a late second one time to appear.
        QCOMPARE(m_t.okna.komunikaty.count(QStringLiteral("Uwaga/Sprawdź datę/zakupu")), 1);
        QCOMPARE(w->DE_zaku->date(), QDate(2023, 8, 1));
        // A payment date on the due date follows it; one set apart stays.
        w->CB_termin->setChecked(true);
        w->CB_zapl->setChecked(true);
        w->DE_termin->setFocus();
        // The due date is passed on when its field is left, so the test waits until the field
        // really has the focus before changing it.
        QTRY_VERIFY(w->DE_termin->hasFocus());
        w->DE_termin->setDate(QDate(2024, 3, 24));
        w->Edit_dowod->setFocus();
        QTRY_COMPARE(w->DE_zapl->date(), QDate(2024, 3, 24));
        // The payment date is moved off the due date, 20 against 24 March. From here on a change
        // of the due date to 31 March must leave it alone.
        w->DE_zapl->setDate(QDate(2024, 3, 20));
        w->DE_termin->setFocus();
        QTRY_VERIFY(w->DE_termin->hasFocus());
        w->DE_termin->setDate(QDate(2024, 3, 31));
        w->Edit_dowod->setFocus();
        QCOMPARE(w->DE_zapl->date(), QDate(2024, 3, 20));
        QCOMPARE(w->DE_termin->date(), QDate(2024, 3, 31));
        // Unticked, the receipt date follows the VAT date again; a VAT date
        // apart from the event date takes the register colour.
        w->CB_dwply->setChecked(false);
        w->DE_vat->setDate(QDate(2024, 3, 12));
        QCOMPARE(w->DE_wply->date(), QDate(2024, 3, 12));
        QCOMPARE(w->DE_zaku->date(), QDate(2023, 8, 1));
        QCOMPARE(kolor(w->Panel_data_vat), TColor(0x558866));
        w->DE_vat->setDate(QDate(2024, 3, 10));
        QCOMPARE(kolor(w->Panel_data_vat), TColor(0x6699BB));

        // Totals and the non-deductible part.
        wpisz(w->CE_nT[1], "200");
        QCOMPARE(kolor(w->Panel_netto), TColor(0x6699BB));
        QCOMPARE(kolor(w->Panel_VAT), TColor(0x558866));
        wpisz(w->CE_vT[1], "50");
        wpisz(w->CE_vndo, "10");
        // Of the 50 VAT typed, 10 is not deductible, so 40 remains.
        QCOMPARE(kw(w->Label_vndo), QStringLiteral("40,00"));
        QCOMPARE(kolor(w->Panel_vndo), TColor(0xAA8899));
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        wpisz(w->CE_npw, "5");
        // The label sums 12.30 of costs and the 5 typed last. It is kept up to date although it is
        // not shown.
        QCOMPARE(kw(w->Label_ssuma), QStringLiteral("17,30"));
        // isHidden() asks about the label itself; !isVisible() would also hold if merely a parent
        // were hidden.
        QVERIFY(w->Label_ssuma->isHidden());

        // With otwieraj off a right click leaves its text in popup_string_value and no menu opens.
        // The object is a shared instance, so the switch is put back to true after these checks.
        grids::MenuGrida &menu = grids::MenuGrida::instance();
        menu.otwieraj = false;
        QTest::mouseClick(w->Label_Sbrutto, Qt::RightButton);
        // 250 from the other transactions, 12.30 of costs and 5 more make 267.30.
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("267,30"));
        QTest::mouseClick(w->Label_CE_nVK, Qt::RightButton);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("12,30"));
        // The left button is no menu.
        grids::MenuGrida::instance().popup_string_value.clear();
        QTest::mouseClick(w->Label_Snetto, Qt::LeftButton);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QString());
        menu.otwieraj = true;

        w->Edit_dowod->setText(QStringLiteral("FZ 12"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const db::QueryResult r = f().query(
            "SELECT typ_rej, mk, imp, vat_rr, data_zaku, data_wply FROM rej WHERE id_wkpr=? ORDER BY typ_rej", {id});
        // One document gives three register rows, and the markers have to be on every one of them.
        // Sorted by typ_rej, the first is K and the last is T.
        QCOMPARE(r.size(), size_t(3));
        for (size_t i = 0; i < r.size(); ++i) {
            QCOMPARE(r.at(i, "mk").toInt(), 1);
            QCOMPARE(r.at(i, "imp").toInt(), 1);
            QCOMPARE(r.at(i, "vat_rr").toInt(), 0);
        }
        QCOMPARE(t(r.at(0, "typ_rej")), QStringLiteral("K"));
        QCOMPARE(t(r.at(2, "typ_rej")), QStringLiteral("T"));
    }

    // The stored mask has two places where the form knows twelve: the first ticks the due date,
    // the second switches the payment date off, and the places that are absent count as ticked.
    void aShortStoredMaskTicksTheMissingPlaces()
    {
        // Written before the form is opened, under the same section and key that maska() reads
        // back at the end.
        m_t.dm->konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id), QStringLiteral("QX_A_zakup"),
                                  QStringLiteral("X0"));
        QPointer<TForm_QX_mix> w = otworzMix();
        QVERIFY(w);
        QVERIFY(w->CB_termin->isChecked() && w->DE_termin->isEnabled());
        QVERIFY(!w->CB_zapl->isChecked() && !w->DE_zapl->isEnabled());
        QVERIFY(w->CB_pusta->isChecked() && w->CB_rd->isChecked() && w->CB_uwagi->isChecked());
        // The waiting register: no VAT dates, every register row waits.
        w->CB_oczekuj->setChecked(true);
        QVERIFY(!w->DE_vat->isVisible() && !w->CB_dzaku->isVisible());
        // The form holds the same value that each posted register row is checked for below.
        QCOMPARE(w->war_rej, 4);
        wpisz(w->CE_nVnoV, "40");
        wpisz(w->CE_nT[1], "200");
        wpisz(w->CE_vT[1], "46");
        // 40 + 200 + 46 = 286: the amount without VAT counts in full, and the other transactions
        // with their VAT.
        QCOMPARE(kw(w->Label_Sbrutto), QStringLiteral("286,00"));
        // The box is unticked first and the text set afterwards, so the X in the last mask check
        // can come from the text alone.
        w->CB_uwagi->setChecked(false);
        w->Edit_uwagi->setText(QStringLiteral("uwaga"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const db::QueryResult r =
            f().query("SELECT typ_rej, war_rej, data_rej, netto_b, vat_b, netto_VnoV FROM rej WHERE id_wkpr=? ORDER BY typ_rej",
                      {id});
        // Sorted by typ_rej, T comes before Z. The second group of the other transactions lands in
        // the b columns of its row.
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(t(r.at(0, "typ_rej")), QStringLiteral("T"));
        QCOMPARE(r.at(0, "netto_b").toMoney(), Money::fromUnits(200));
        QCOMPARE(t(r.at(1, "typ_rej")), QStringLiteral("Z"));
        QCOMPARE(r.at(1, "netto_VnoV").toMoney(), Money::fromUnits(40));
        for (size_t i = 0; i < 2; ++i) {
            QCOMPARE(r.at(i, "war_rej").toInt(), 4);
            // A waiting row has no register date yet, so NULL is expected and not the date of the
            // event.
            QVERIFY(r.at(i, "data_rej").isNull());
        }
        // The book takes the nets, 40 + 200 = 240; the VAT of 46 stays out of the cost.
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=?", {id}).toMoney(), Money::fromUnits(240));
        // Twelve places; the place of a remark typed counts as ticked.
        QCOMPARE(maska(), QStringLiteral("X0XXXXXXXXXX"));
    }

    // The posting breaks off at a late step, when register rows of type T are updated. Everything
    // written before that has to be undone, and the form must stay open with its amounts.
    void aFailingRenumberingOfTheOtherTransactionsKeepsTheFormAndLeavesNothing()
    {
        // The exception has to exist before the trigger that names it. The trigger acts on updates
        // and not on inserts, so the T row can still be inserted and the failure comes at a later
        // step of the same save.
        f().execute("CREATE EXCEPTION test_num_t 'numeracja T zablokowana'");
        f().execute("CREATE TRIGGER test_num_t_bu FOR rej ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN"
                    " IF (NEW.typ_rej = 'T') THEN EXCEPTION test_num_t; END");
        QPointer<TForm_QX_mix> w = otworzMix();
        QVERIFY(w);
        // A purchase, a cost and another transaction together give the save several rows to undo,
        // not just the one that fails.
        wpisz(w->CE_na, "100");
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        wpisz(w->CE_nT[0], "10");
        wpisz(w->CE_vT[0], "2,30");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QVERIFY(w && w->isVisible());
        // Still -1: a failed save returns nothing to the caller, which differs from the 0 of a
        // form that was left.
        QCOMPARE(m_zwroty.id(), -1);
        QVERIFY(zapisNieudany("numeracja T zablokowana"));
        // Both tables are empty, so the rows written before the failure were undone along with the
        // failing one.
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
        QCOMPARE(w->CE_vT[0]->text(), QStringLiteral("2,30"));
        // The mask is stored with a successful save only, so after the failure the setting is
        // still empty.
        QCOMPARE(maska(), QString());
        // "No" to the question about registering closes the form as if it had been left, with 0.
        // The trigger is still in place, but this way nothing is written that could set it off.
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY(w.isNull());
        QCOMPARE(m_zwroty.id(), 0);
    }

    // Goes the whole way from the book's browser through its add button to the new row in the
    // grid, with the form filled while that button's click is still running.
    void theBrowserOpensTheMultiLinePurchase()
    {
        // The id comes from the table's own generator, so a row posted later cannot be given the
        // same one.
        const int rem = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, zakup, sprzedaz, przychod, k_uboczny, "
                    "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, 0, 'Rem-0', "
                    "1000, 0, 0, 0, 0, 0, 0, 0, 99, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {rem, m_ks, db::Date{2024, 1, 1}});
        m_t.okno->KsiakaKsiazkaClick();
        auto *ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY2(ramka, qPrintable(m_t.okna.komunikaty.join(u'|')));
        auto *kpr = ramka->findChild<TForm_KPR *>();
        QVERIFY(kpr);
        // Counted before the form opens, so that the check at the end is about the one new row and
        // not about what the book held already.
        const int przed = ramka->CDS.recordCount();
        // The choice is prepared in advance, because the button click below does not come back to
        // the test until the form is finished.
        wybierz(Qt::Key_A);
        bool wypelniono = false;
        // The form is docked and not modal, so the helpers for modal dialogs do not fit. A timer
        // looks for it every 10 ms from inside the event loop that Button_F3Click keeps running.
        auto *czas = new QTimer;
        czas->setInterval(10);
        connect(czas, &QTimer::timeout, czas, [&] {
            auto *m = m_t.okno->findChild<TForm_QX_mix *>();
            // A form that is visible but still covered by a modal dialog is not filled yet; the
            // next tick tries again.
            if (m && m->isVisible() && !QApplication::activeModalWidget()) {
                // Stopped before the form is confirmed: confirming can run an event loop of its
                // own, and another tick there would fill and confirm the form a second time.
                czas->stop();
                m->Edit_dowod->setText(QStringLiteral("FM 1"));
                m->CE_nVnoV->setText(QStringLiteral("75,00"));
                wypelniono = true;
                m->Button_OKClick();
            }
        });
        czas->start();
        kpr->Button_F3Click();
        // The timer's lambda refers to local variables of this test, so the timer goes before they
        // do. It also ends the polling if the form never appeared.
        delete czas;
        QVERIFY2(wypelniono, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(m_zwroty.id() > 0);
        // The grid must show the new row by itself, without the browser being opened again.
        QCOMPARE(ramka->CDS.recordCount(), przed + 1);
        QVERIFY(ramka->CDS.locate("ID", {db::Value(m_zwroty.id())}));
        QCOMPARE(ramka->CDS.fieldByName("ZAKUP").asCurrency(), Money::fromUnits(75));
    }

    // The due date typed whole, part by part and edited: the date
    // field's table in a window whose "D", "-" and "+" set the date, which
    // within a date being typed are signs no date has.
    void paymentDatesTypedByTheTable()
    {
        // Opened with show() and not as a modal dialog, so the test keeps control and can type
        // into the fields directly.
        TForm_platnosc p(m_t.okno.get());
        p.show();
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        // the due date; the payment date is the same field in the same window
        testing::typujKazdaCzesc(p.DE_termin, p.DE_zapl);
        p.Button_escClick();
    }

    // One book row with one register row goes through six openings of the dialog: no change, a
    // refused save, warnings, invalid dates, and Esc without and with a change. Each opening
    // starts from the dates the previous one left behind.
    void paymentDatesAreEditedInTheBookAndItsRegisterRows()
    {
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        // The row starts with a booking date of 10 March, due on 20 March and paid on 25 March.
        // These are in order, so the dialog has nothing to warn about at first.
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, adres, zakup, sprzedaz, przychod, k_uboczny,"
                    " k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy, termin, data_zapl) VALUES (?, ?, ?, 1,"
                    " 'FV 3', 'Hurt sp.j.', 'Krótka 2', 100, 0, 0, 0, 0, 0, 0, 0, 2, 'N', 'ADM', CURRENT_TIMESTAMP, ?, ?)",
                    {id, m_ks, db::Date{2024, 3, 10}, db::Date{2024, 3, 20}, db::Date{2024, 3, 25}});
        Tdm &d = *m_t.dm;
        Zlecenie z;
        // The register row is tied to the book row by id_wkpr and gets no payment dates here. When
        // they appear in it later, the dialog must have written them.
        WierszRejestru wr;
        wr.typ_rej = QStringLiteral("Z");
        wr.data_numeracji = TDate::fromYmd(2024, 3, 10);
        Tdm::aadd(wr.kolumny, QStringLiteral("id_wkpr"), QString::number(id));
        Tdm::aadd(wr.kolumny, QStringLiteral("data_rej"), Tdm::dts(TDate::fromYmd(2024, 3, 10)));
        // The columns are given as SQL text, which is why the quotes belong to the value.
        Tdm::aadd(wr.kolumny, QStringLiteral("skasowany"), QStringLiteral("'N'"));
        z.rejestr.push_back(wr);
        QVERIFY(ksieguj(d, f(), z).ok);
        m_t.okno->KsiakaKsiazkaClick();
        auto *ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(ramka);
        auto *kpr = ramka->findChild<TForm_KPR *>();
        // The edit button works on the current row of the grid, so the cursor is put on the row
        // first.
        QVERIFY(ramka->CDS.locate("ID", {db::Value(id)}));

        // Confirmed without a change: nothing is written (the trigger would say so).
        f().execute("CREATE EXCEPTION test_plat 'zapis platnosci'");
        f().execute("CREATE TRIGGER test_plat_bu FOR kpr ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_plat; END");
        m_t.okna.komunikaty.clear();
        naModalnym<TForm_platnosc>([this](TForm_platnosc *p) {
            // Declared first, so that each check after it can fail without leaving the dialog open
            // and the test stuck in it.
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            QCOMPARE(p->windowTitle(), QStringLiteral("Płatności"));
            QCOMPARE(p->Label1->text(), QStringLiteral("Hurt sp.j."));
            QCOMPARE(p->Label2->text(), QStringLiteral("Krótka 2"));
            QCOMPARE(p->Label3->text(), QStringLiteral("FV 3"));
            QCOMPARE(p->Label4->text(), QStringLiteral("10.03.2024"));
            QCOMPARE(p->DE_termin->text(), QStringLiteral("20.03.2024"));
            QCOMPARE(p->DE_zapl->text(), QStringLiteral("25.03.2024"));
            QCOMPARE(p->Label_uwaga->text(), QString());
            QTest::keyClick(p->DE_termin, Qt::Key_PageDown);
        });
        kpr->Button_EClick();
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));

        // A change the book refuses keeps the dialog with the date typed,
        // the failure said; once the book takes it, PgDn writes it.
        QStringList przebieg;
        naModalnym<TForm_platnosc>([&](TForm_platnosc *p) {
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            p->DE_termin->setFocus();
            p->DE_termin->selectAll();
            QTest::keyClicks(p->DE_termin, QStringLiteral("22.03.2024"));
            QTest::keyClick(p->DE_termin, Qt::Key_PageDown);
            przebieg << (p->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << p->DE_termin->text();
            // Dropped while the dialog is still open, so the second PgDn saves the very date that
            // was refused a moment ago, without typing it again.
            f().execute("DROP TRIGGER test_plat_bu");
            QTest::keyClick(p->DE_termin, Qt::Key_PageDown);
            przebieg << (p->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        });
        kpr->Button_EClick();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("22.03.2024"),
                                        QStringLiteral("zamknięty")}));
        // Exactly one message: the first try reports its failure and the second one is silent.
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Zapis zakończony porażką/")),
                 qPrintable(m_t.okna.komunikaty.front()));
        QCOMPARE(f().queryValue("SELECT termin FROM kpr WHERE id=?", {id}).toDate().dayNumber(),
                 (db::Date{2024, 3, 22}).dayNumber());
        m_t.okna.komunikaty.clear();

        // Both warnings, one per line; they do not block; a cleared date becomes NULL.
        naModalnym<TForm_platnosc>([this](TForm_platnosc *p) {
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            p->DE_termin->setFocus();
            p->DE_termin->selectAll();
            // 5 March lies before the booking date of 10 March, and the payment of 1 March typed
            // below lies before that due date, so both warnings apply at once.
            QTest::keyClicks(p->DE_termin, QStringLiteral("05.03.2024"));
            // Enter moves on to the payment date, where the hint about the date keys becomes
            // visible.
            QTest::keyClick(p->DE_termin, Qt::Key_Return);
            QVERIFY(p->DE_zapl->hasFocus());
            QVERIFY(p->Label_help_data->isVisible());
            p->DE_zapl->selectAll();
            QTest::keyClicks(p->DE_zapl, QStringLiteral("01.03.2024"));
            QTest::keyClick(p->DE_zapl, Qt::Key_Tab);
            QCOMPARE(p->Label_uwaga->text(), QStringLiteral("Termin wcześniejszy niż data księgowania\n"
                                                             "Zapłata wcześniejsza niż termin"));
            zrzut(p, "qx_platnosc");
            // Delete over the whole date empties the field
            p->DE_zapl->setFocus();
            p->DE_zapl->selectAll();
            QTest::keyClick(p->DE_zapl, Qt::Key_Delete);
            QVERIFY(p->DE_zapl->pusta());
            QTest::keyClick(p->DE_zapl, Qt::Key_PageDown);
            // ico tells how the dialog ended: -1 while it is still open, 0 when left without
            // saving, 1 when confirmed. The warning about the due date did not prevent the 1.
            QCOMPARE(p->ico, 1);
        });
        kpr->Button_EClick();
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The same two checks run on the book and on the register, since both must carry the new
        // due date and the emptied payment date.
        for (const char *sql : {"SELECT termin, data_zapl FROM kpr WHERE id=?", "SELECT termin, data_zapl FROM rej WHERE id_wkpr=?"}) {
            const db::QueryResult r = f().query(sql, {id});
            QCOMPARE(r.size(), size_t(1));
            QCOMPARE(r.at(0, "termin").toDate().dayNumber(), (db::Date{2024, 3, 5}).dayNumber());
            QVERIFY(r.at(0, "data_zapl").isNull());
        }

        // A day that does not exist is refused when PgDn comes, beside the
        // field, and the date before stays; so is one still being typed, and
        // neither confirms anything; Esc leaves the row alone.
        naModalnym<TForm_platnosc>([this](TForm_platnosc *p) {
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            QVERIFY(p->DE_zapl->pusta());
            // Collects the refusals shown beside the fields. It has to exist before the first
            // wrong date is typed.
            testing::PudloOdmow odmowy;
            p->DE_termin->setFocus();
            p->DE_termin->selectAll();
            // 2023 is not a leap year, so this day does not exist although the text is complete.
            // The field goes on holding 5 March 2024 meanwhile.
            QTest::keyClicks(p->DE_termin, QStringLiteral("29.02.2023"));
            // said when the date is left, not while it is typed
            QCOMPARE(p->DE_termin->date(), QDate(2024, 3, 5));
            QCOMPARE(odmowy.pokazane, QStringList());
            QTest::keyClick(p->DE_termin, Qt::Key_PageDown);
            QCOMPARE(p->ico, -1);
            QVERIFY(p->isVisible());
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/29.02.2023")});
            p->DE_termin->selectAll();
            // Seven digits, one short of a whole day, month and year: the year stops at 202. It is
            // refused in the same way as the day that does not exist.
            QTest::keyClicks(p->DE_termin, QStringLiteral("3103202"));
            QTest::keyClick(p->DE_termin, Qt::Key_PageDown);
            QCOMPARE(p->ico, -1);
            QVERIFY(p->isVisible());
            QCOMPARE(odmowy.pokazane.size(), 2);
            QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Nieprawidłowa data/3103202"));
            // The focus stays in the refused field, so the date can be corrected at once.
            QVERIFY(p->DE_termin->hasFocus());
            // put right: the date of before typed again over the text kept
            p->DE_termin->selectAll();
            QTest::keyClicks(p->DE_termin, QStringLiteral("05.03.2024"));
            QCOMPARE(p->DE_termin->date(), QDate(2024, 3, 5));
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            // The refusals appear beside the field and nowhere else, so the list of message boxes
            // stays empty.
            QCOMPARE(m_t.okna.komunikaty, QStringList());
            // [D] today, [-] yesterday in the field that has the focus
            p->DE_zapl->setFocus();
            QTest::keyClick(p->DE_zapl, Qt::Key_D);
            QCOMPARE(p->DE_zapl->date(), QDate::currentDate());
            // The minus counts from the date in the field, which the D before it set to today, so
            // the result is yesterday.
            QTest::keyClick(p->DE_zapl, Qt::Key_Minus);
            QCOMPARE(p->DE_zapl->date(), QDate::currentDate().addDays(-1));
            // Esc over a changed date asks; "Anuluj" stays with it, "Nie"
            // leaves the row alone.
            m_t.okna.pytania.clear();
            // 3 stands for "Anuluj". The dialog stays open with the changed date, so the same
            // question can be raised again below and answered with "Nie".
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(p->DE_termin, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
            QVERIFY(p->isVisible());
            QCOMPARE(p->DE_zapl->date(), QDate::currentDate().addDays(-1));
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(p->DE_termin, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania.size(), 2);
            QCOMPARE(p->ico, 0);
        });
        m_t.okna.komunikaty.clear();
        kpr->Button_EClick();
        // Neither the corrected due date nor yesterday's payment date may have reached the row: it
        // still holds 5 March and no payment.
        QCOMPARE(f().queryValue("SELECT termin FROM kpr WHERE id=?", {id}).toDate().dayNumber(),
                 (db::Date{2024, 3, 5}).dayNumber());
        QVERIFY(f().queryValue("SELECT data_zapl FROM kpr WHERE id=?", {id}).isNull());

        // Esc with nothing changed closes without a question.
        naModalnym<TForm_platnosc>([this](TForm_platnosc *p) {
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            // Emptied first, because the two questions of the previous dialog are still in the
            // list.
            m_t.okna.pytania.clear();
            QTest::keyClick(p->DE_termin, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania, QStringList());
            QCOMPARE(p->ico, 0);
        });
        kpr->Button_EClick();

        // "Tak" confirms as PgDn does: a date still being typed is refused
        // and the dialog stays; a whole one is written.
        naModalnym<TForm_platnosc>([this](TForm_platnosc *p) {
            const ZamknijPlatnosci z{p};
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            p->DE_zapl->setFocus();
            p->DE_zapl->selectAll();
            // An unfinished date again, this time with Esc and "Tak". The answer leads into the
            // same check as PgDn, so ico stays -1 and nothing is written.
            QTest::keyClicks(p->DE_zapl, QStringLiteral("3103202"));
            m_t.okna.pytania.clear();
            m_t.okna.komunikaty.clear();
            m_t.okna.odpowiedzi = {1};
            testing::PudloOdmow odmowy;
            QTest::keyClick(p->DE_zapl, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
            QCOMPARE(p->ico, -1);
            QVERIFY(p->isVisible());
            // The refusal may appear only after the key click has returned, so this comparison
            // retries.
            QTRY_COMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/3103202")});
            QCOMPARE(m_t.okna.komunikaty, QStringList());
            p->DE_zapl->setFocus();
            p->DE_zapl->selectAll();
            QTest::keyClicks(p->DE_zapl, QStringLiteral("28.03.2024"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(p->DE_zapl, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania.size(), 2);
            QCOMPARE(p->ico, 1);
        });
        kpr->Button_EClick();
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The payment date must again arrive in both tables, this time by way of Esc and "Tak".
        for (const char *sql : {"SELECT data_zapl FROM kpr WHERE id=?", "SELECT data_zapl FROM rej WHERE id_wkpr=?"})
            QCOMPARE(f().queryValue(sql, {id}).toDate().dayNumber(), (db::Date{2024, 3, 28}).dayNumber());
    }

    // A row is created, edited and opened once more without a change. The second argument pair of
    // the opening call decides: id 0 starts a new row, a real id opens the stored one.
    void theAuxiliaryRegisterPostsAndEditsItsRows()
    {
        // The first two dates are the range shown in the form's label, and the third is the VAT
        // date it starts with.
        const rpaczka_dat daty{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 4, 30), TDate::fromYmd(2024, 3, 15)};
        m_zwroty.czekaj();
        QPointer<TForm_QX_pomocniczy> w = pokazana(pokaz_pomocniczy_z_rejestru(m_t.okno.get(), nullptr, 0, daty));
        QVERIFY(w);
        QCOMPARE(m_zwroty.id_rej(), -1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Rejestr pomocniczy VAT"));
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Nowy zapis"));
        QCOMPARE(w->CB_opis->count(), 7);
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("--- Wybierz opis ---"));
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 15));
        QCOMPARE(w->Label_daty_dop->text(), QStringLiteral("od 01.03.2024\r\ndo 30.04.2024"));
        QVERIFY(w->Form_kontr_wybor->Edit_logo->hasFocus());

        // Nothing chosen: both lines, no question, nothing written.
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.komunikaty.last(),
                 QStringLiteral("UWAGA:/Kwota VAT nie może być zerowa/Należy wybrać opis"));
        QVERIFY(m_t.okna.pytania.isEmpty());
        QVERIFY(w->CE_vat->hasFocus());
        wpisz(w->CE_vat, "500");
        // The flag that something has been entered. Esc on this new row asks below before leaving.
        QVERIFY(w->jcos);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        // With the amount given, its line in the message is empty, which leaves two slashes in a
        // row before the remaining one.
        QCOMPARE(m_t.okna.komunikaty.last(), QStringLiteral("UWAGA://Należy wybrać opis"));
        // The position in the list ends up in the stored code: 3 gives 01s03 here, and 5 gives
        // 01Z05 after the edit. The edit form finds the description again by that number.
        w->CB_opis->setCurrentIndex(3);
        QCOMPARE(w->CB_opis->toolTip(), w->CB_opis->currentText());
        w->Edit_dowod->setText(QStringLiteral("SPIS 1"));
        zrzut(w, "qx_pomocniczy");
        // Esc of a new row with something entered asks first.
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w && w->isVisible());
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Czy zarejestrować podane wartości?"));
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // This form writes to the register and not to the book, so its result is read with
        // id_rej().
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult r = f().query("SELECT typ_rej, rd, vat_koszt, wart_br, lp_rej, dowod FROM rej WHERE id=?", {id});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(t(r.at(0, "typ_rej")), QStringLiteral("P"));
        QCOMPARE(t(r.at(0, "rd")), QStringLiteral("01s03"));
        // The amount typed is stored both as the VAT and as the gross of the row.
        QCOMPARE(r.at(0, "vat_koszt").toMoney(), Money::fromUnits(500));
        QCOMPARE(r.at(0, "wart_br").toMoney(), Money::fromUnits(500));
        QCOMPARE(r.at(0, "lp_rej").toInt(), 1);
        QCOMPARE(t(r.at(0, "dowod")), QStringLiteral("SPIS 1"));

        // The edit shows the stored row, its description by the index of rd,
        // and the VAT date the register list passes; it closes at once on Esc.
        const rpaczka_dat daty2{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 4, 30), TDate::fromYmd(2024, 3, 15)};
        QPointer<TForm_QX_pomocniczy> e = pokaz_pomocniczy_z_rejestru(m_t.okno.get(), nullptr, id, daty2);
        QVERIFY(QTest::qWaitForWindowExposed(e->window()));
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Edycja zapisu"));
        QCOMPARE(e->CB_opis->currentIndex(), 3);
        QCOMPARE(e->CE_vat->text(), QStringLiteral("500,00"));
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("SPIS 1"));
        // A stored row opens with the focus on the VAT date, while a new one starts in the
        // contractor's field.
        QVERIFY(e->DE_vat->hasFocus());
        // Moves the row from March to April. It is the only one in the register, so its number
        // remains 1.
        e->DE_vat->setDate(QDate(2024, 4, 2));
        e->CB_opis->setCurrentIndex(5);
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(e.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The same id comes back and the count below is still 1, so the edit changed the row in
        // place and did not add another.
        QCOMPARE(m_zwroty.id_rej(), id);
        const db::QueryResult r2 = f().query("SELECT rd, data_rej, lp_rej FROM rej WHERE id=?", {id});
        QCOMPARE(t(r2.at(0, "rd")), QStringLiteral("01Z05"));
        QCOMPARE(r2.at(0, "data_rej").toDate().dayNumber(), (db::Date{2024, 4, 2}).dayNumber());
        QCOMPARE(r2.at(0, "lp_rej").toInt(), 1);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);

        QPointer<TForm_QX_pomocniczy> e2 = pokaz_pomocniczy_z_rejestru(m_t.okno.get(), nullptr, id, daty2);
        QVERIFY(QTest::qWaitForWindowExposed(e2->window()));
        // Earlier questions are removed, so that the empty list after Esc proves that this form
        // asked nothing.
        m_t.okna.pytania.clear();
        QTest::keyClick(e2->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(e2.isNull());
        QVERIFY(m_t.okna.pytania.isEmpty());
        QCOMPARE(m_zwroty.id_rej(), 0);
    }

    // The auxiliary register's "Kwota VAT", which the form rewrote when left:
    // a lone "-" left by Tab, Enter or a click on "Zapisz" is refused and
    // the 500,00 it held shown again; the row is saved with what is typed
    // next, never with 0,00.
    void aLoneMinusInTheAuxiliaryVatIsRefusedByEveryWayOut()
    {
        const rpaczka_dat daty{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 4, 30), TDate::fromYmd(2024, 3, 15)};
        m_zwroty.czekaj();
        QPointer<TForm_QX_pomocniczy> w = pokazana(pokaz_pomocniczy_z_rejestru(m_t.okno.get(), nullptr, 0, daty));
        QVERIFY(w);
        // The description and the document number are filled in beforehand, so the amount is the
        // one thing left that can be refused.
        w->CB_opis->setCurrentIndex(3);
        w->Edit_dowod->setText(QStringLiteral("SPIS 2"));
        // The lambda prepares the screen for the helper: it types 500 and moves the focus away, so
        // that the field holds 500,00 before the lone minus is tried. The helper returns a
        // description of what went wrong, or an empty text.
        const QString blad = testing::sprawdzMinusPrzyWyjsciu(QStringLiteral("Kwota VAT"), [&] {
            wpisz(w->CE_vat, "500");
            w->Edit_dowod->setFocus();
            // Captures nothing but this, so it stays valid after the preparing lambda has
            // returned, when the helper reads the stored amount.
            const auto zapisane = [this] { return pierwszaKwota("SELECT vat_koszt FROM rej WHERE typ_rej='P'"); };
            // the form shows no figure of its own
            return testing::EkranMinusa{w->CE_vat, w->Button_OK, [] { return QStringList(); }, {}, zapisane};
        });
        QVERIFY2(blad.isEmpty(), qPrintable(blad + u' ' + m_t.okna.komunikaty.join(u'|')));
        QTRY_VERIFY(w.isNull());
        // One row in all: the refused attempts wrote nothing, and the save at the end wrote once.
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc file has to be included after
// the class, as the last line does.
VIMO_QTEST(TFormQxWpisy3Test)
#include "tform_qx_wpisy3_qtest.moc"
