/*
 * Drives docked and modal entry forms over a firm database that is opened afresh before each test
 * and tidied up after it. A test types into fields, sends the keys that post or cancel, then reads
 * the book table kpr, the register table rej or the firm's configuration to see what was stored.
 * Docked forms report through m_zwroty once they are gone, while modal ones block their opening
 * call, so the handler that works them has to be installed before that call. Answers to questions
 * are queued in m_t.okna beforehand, and the questions and messages shown are read back from
 * there. The database, the main window and these queues are shared by all steps of a test, so the
 * order of steps matters.
 */
#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "kwoty_wpisane.h"
#include "modalne.h"
#include "modalne_vdialog.h"
#include "tform_kpr.h"
#include "tform_qx_tp.h"
#include "tform_qx_inw.h"
#include "tform_qx_korpit.h"
#include "tform_korpit.h"
#include "tform_rfd.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <kolory.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_dwiedaty.h>
#include <tform_grid.h>
#include <tform_grid_easy.h>
#include <tform_kontr_wybor.h>
#include <tform_main.h>
#include <tform_rej.h>
#include <tform_taknie.h>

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

// The investment, other-transactions and cost-correction entries docked in
// a real main window over a real firm database, driven through their keys.
class TFormQxWpisy2Test : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    // Acts on the next correction dialog; one a failed check left open is
    // cancelled ("Nie" to saving what it holds), so that the test fails
    // instead of hanging.
    void naKorekcie(std::function<void(TForm_QX_korPIT *)> akcja)
    {
        // The action is captured by copy because naKorekcie returns before the dialog opens; the
        // handler runs later, inside pokaz_korekte_kosztow or Button_F9Click. A failed QCOMPARE
        // inside the action returns only from the action, so the visibility check after it still
        // runs and closes the dialog.
        naModalnym<TForm_QX_korPIT>([this, akcja](TForm_QX_korPIT *k) {
            akcja(k);
            if (k->isVisible())
                anuluj([k] { k->Button_ESCClick(); });
        });
    }
    // Esc over a dialog left open, "Nie" to saving what it holds.
    void anuluj(const std::function<void()> &esc)
    {
        // The assignment replaces whatever answers were still queued. Clearing afterwards matters
        // when Esc closes without asking: the unused 2 would otherwise answer some later question.
        m_t.okna.odpowiedzi = {2};
        esc();
        m_t.okna.odpowiedzi.clear();
    }
    registers::rpaczka_dat maj() const
    {
        // The first and last day bound the month and the third date is the one proposed: a new
        // investment entry opens on 15 March and its date field stops at 31 March. Edits overwrite
        // data_def in their own copy.
        return {TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 3, 31), TDate::fromYmd(2024, 3, 15)};
    }
    // Reads a stored form mask from the open firm's own configuration section, its name built from
    // "FIRMA" and the firm's id. A mask that was never saved reads as an empty string, so a
    // comparison with the expected mask fails.
    QString maska(const char *klucz)
    {
        return m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                           QString::fromLatin1(klucz), QString());
    }
    // Puts a cost row straight into the book, without any form, and returns its id. The day is one
    // of February 2024, a month before the entries the tests make. Amounts come as text with a
    // decimal point and are cast in SQL, so no floating-point value is involved.
    int wpisKosztu(const char *dowod, int dzien, const char *zakup, const char *ub)
    {
        // The id is drawn from the generator first, so the caller knows it without searching for
        // the row.
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, coto, dowod, zakup, sprzedaz, przychod, k_uboczny,"
                    " k_wynagr, k_inne, pusta, ulga_bir, skasowany, kto, kiedy) VALUES (?, ?, ?, 1, 2, ?,"
                    " CAST(? AS DECIMAL(12,2)), 0, 0, CAST(? AS DECIMAL(12,2)), 0, 0, 0, 0, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {id, m_ks, db::Date{2024, 2, dzien}, dowod, zakup, ub});
        return id;
    }

private slots:
    void init()
    {
        // The book id is kept in m_ks for the rows inserted directly. A failed check here makes Qt
        // Test skip the test function, so no test runs without an open book.
        QVERIFY((m_ks = testy::otworz_ksiege(m_t)) > 0);
    }
    void cleanup()
    {
        // Qt Test calls this after failed tests too, so triggers, queued answers or forms left by
        // an early return are dealt with here and not at the end of each test.
        m_t.sprzataj();
    }

    // Follows one entry through the whole form: the initial state, the groups that amounts enable,
    // the computed VAT, the memo split and finally the book row with its linked register row.
    void otherTransactionsFromTheBookSplitTheMemoRowAndPostAsACost()
    {
        // Comes before the form is opened, and m_zwroty is read only after the form has gone; the
        // id checked below is then the one this form handed back.
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        // The form is destroyed once it has posted, and QPointer then turns null. That is how the
        // tests tell that a form has finished without touching a dead object.
        QPointer<TForm_QX_TP> w = pokazana(pokaz_tp(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("QX - TRANSAKCJE POZOSTAŁE"));
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Transakcje pozostałe"));
        QCOMPARE(w->Button_vat_a->text(), QStringLiteral("23%"));
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("TRANSAKCJA"));
        // The default mask: rows a..d on, the memo row off; from 2020 an
        // empty row e is not shown at all.
        for (int i = 0; i < 4; ++i)
            QVERIFY(w->CB_V[size_t(i)]->isChecked() && w->CE_n[size_t(i)]->isEnabled());
        QVERIFY(!w->CB_Vndo->isChecked() && !w->CE_Nndo->isEnabled());
        QVERIFY(w->CB_V[4]->isHidden() && w->GB_pjn->isHidden());
        // Both groups are disabled while the amounts are empty; the same two are checked again
        // after the net amounts have been typed.
        QVERIFY(!w->GB_3str->isEnabled() && !w->GB_V0->isEnabled());
        QVERIFY(w->GB_QX->isVisible() && w->RB_QX_zakup->isChecked());

        wpisz(w->CE_n[0], "1000");
        wpisz(w->CE_n[2], "0,05");
        QVERIFY(w->GB_3str->isEnabled());
        QVERIFY(w->GB_V0->isEnabled());
        // "23%": each VAT its row's net at the standard rate; 0.05 gives 0.01.
        w->Button_vat_aClick();
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("230,00"));
        // 0.05 × 0.23 is 0.0115, rounded to 0.01, so the button works to the grosz even on a very
        // small net.
        QCOMPARE(w->CE_v[2]->text(), QStringLiteral("0,01"));
        // The third row is emptied again, so the totals below rest on the first row alone: 1000 +
        // 230 = 1230.
        wpisz(w->CE_n[2], "0");
        wpisz(w->CE_v[2], "0");
        QCOMPARE(w->Label_w[0]->text().trimmed(), QStringLiteral("1 230,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("1 230,00"));
        // The memo row is part of the totals: what remains is shown apart.
        w->CB_Vndo->setFocus();
        QTest::keyClick(w->CB_Vndo, Qt::Key_Space);
        wpisz(w->CE_Nndo, "100");
        wpisz(w->CE_vndo, "23");
        // The split only divides the sum: 1000 − 100 leaves 900 net and 230 − 23 leaves 207 VAT,
        // while the net total stays at 1 000,00.
        QCOMPARE(w->Label_Nndo->text().trimmed(), QStringLiteral("900,00"));
        QCOMPARE(w->Label_vndo->text().trimmed(), QStringLiteral("207,00"));
        QCOMPARE(w->Label_Snetto->text().trimmed(), QStringLiteral("1 000,00"));
        // This choice decides the book column: the net goes to k_inne and zakup stays zero, as the
        // queries below check.
        w->RB_QX_koszt->setChecked(true);
        w->RB_3s_tak->setChecked(true);
        w->Edit_dowod->setText(QStringLiteral("WNT 1/03"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Lieferant GmbH"));

        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Czy zarejestrować podane wartości?"));
        // The form goes away through the event loop, so the check has to wait for it. On failure
        // the text shows the messages collected, which usually say why posting was refused.
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT coto FROM kpr WHERE id=?", {id}).toInt(), 5);
        // The book gets the whole net of 1000, not the 900 left after the memo row, and none of
        // the VAT.
        QCOMPARE(kwota("SELECT k_inne FROM kpr WHERE id=?", id), zl("1000.00"));
        QCOMPARE(kwota("SELECT zakup FROM kpr WHERE id=?", id), Money());
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=?", {id}).toInt();
        QVERIFY(rej > 0);
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", rej), QStringLiteral("T"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("230.00"));
        // The memo amounts have columns of their own beside the full vat_a of 230. They are a part
        // of the entry and not an addition, so wart_br is 1000 + 230 = 1230 and not 1353.
        QCOMPARE(kwota("SELECT netto_n0 FROM rej WHERE id=?", rej), zl("100.00"));
        QCOMPARE(kwota("SELECT vat_V0 FROM rej WHERE id=?", rej), zl("23.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", rej), zl("1230.00"));
        QCOMPARE(tekst("SELECT tr3str FROM rej WHERE id=?", rej), QStringLiteral("T"));
        QCOMPARE(tekst("SELECT art17ust1 FROM rej WHERE id=?", rej), QStringLiteral("7"));
        // Posting writes the same mask twice, with the register row and in the firm's
        // configuration, so both places must agree.
        QCOMPARE(tekst("SELECT aktywnosc FROM rej WHERE id=?", rej), QStringLiteral("0000XXXXX000X"));
        QCOMPARE(maska("QX_A_TP"), QStringLiteral("0000XXXXX000X"));
    }

    // An entry marked as a fixed asset must skip the book altogether: the form forces the choice
    // "brak" and locks the group, and only a register row results.
    void aFixedAssetOfOtherTransactionsGoesToTheRegisterOnly()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_TP> w = pokazana(pokaz_tp(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CE_n[1], "500");
        wpisz(w->CE_v[1], "115");
        w->RB_st_tak->setChecked(true);
        QVERIFY(w->Label_st->isVisible());
        QVERIFY(w->RB_QX_brak->isChecked());
        QVERIFY(!w->GB_QX->isEnabled());
        // "Nie" gives the group back without changing its choice.
        w->RB_st_nie->setChecked(true);
        QVERIFY(w->GB_QX->isEnabled() && w->RB_QX_brak->isChecked());
        w->RB_st_tak->setChecked(true);
        // Esc with amounts asks first; "No" leaves the question and posts on.
        m_t.okna.odpowiedzi = {1};
        // The queued answer 1 accepts the return to editing, so the form survives Esc with its
        // amounts and can still be posted by the next key.
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // An id of 0 means that no book row was made. The register row therefore cannot be looked
        // up through its book id, and the newest register id is taken instead.
        QCOMPARE(m_zwroty.id(), 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        const int rej = f().queryValue("SELECT MAX(id) FROM rej").toInt();
        QCOMPARE(tekst("SELECT st FROM rej WHERE id=?", rej), QStringLiteral("T"));
        // The link is stored as 0 and not as NULL; the COALESCE to -1 keeps the two apart, since a
        // plain toInt() would read both as 0.
        QCOMPARE(f().queryValue("SELECT COALESCE(id_wkpr, -1) FROM rej WHERE id=?", {rej}).toInt(), 0);
        QCOMPARE(kwota("SELECT vat_b FROM rej WHERE id=?", rej), zl("115.00"));
    }

    // A register row and its book row share the document number, so an edit must change both or
    // neither. The test makes the book update fail first, checks that nothing has changed, then
    // lets the same form save.
    void aRegisterEditOfOtherTransactionsKeepsTheBookInStep()
    {
        // A book entry posted through the form first.
        m_zwroty.czekaj();
        QPointer<TForm_QX_TP> w = pokazana(pokaz_tp(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CE_n[0], "200");
        wpisz(w->CE_v[0], "46");
        w->Edit_dowod->setText(QStringLiteral("T 1"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY(w.isNull());
        const int kpr = m_zwroty.id();
        QVERIFY(kpr > 0);
        // id_wkpr in the register row holds the id of the book row, and this link is how the edit
        // finds the second row to change.
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=?", {kpr}).toInt();

        // The edit from the register: loaded, no currency, a new number.
        f().execute("CREATE EXCEPTION test_kpr 'księga zamknięta'");
        // The trigger refuses each update of kpr while reading stays possible, so the form loads
        // normally and fails only when it saves.
        f().execute("CREATE TRIGGER test_kpr_bu FOR kpr BEFORE UPDATE AS BEGIN EXCEPTION test_kpr; END");
        m_zwroty.czekaj();
        registers::rpaczka_dat daty = maj();
        daty.data_def = TDate::fromYmd(2024, 3, 1);
        // The register id in the third argument makes this an edit; a 0 in that place, as in the
        // investment test, opens a new entry.
        QPointer<TForm_QX_TP> e = pokazana(pokaz_tp_z_rejestru(m_t.okno.get(), nullptr, rej, 0, daty, 0));
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("Rejestr transakcji pozostałych VAT"));
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Edycja zapisu"));
        QVERIFY(e->GB_QX->isHidden() && e->JE_dzien->isHidden());
        QVERIFY(!e->ComboBox_waluta->isVisible());
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("T 1"));
        QCOMPARE(e->CE_v[0]->text(), QStringLiteral("46,00"));
        QVERIFY(e->DE_vat->hasFocus());
        e->Edit_dowod->setText(QStringLiteral("T 1/popr"));
        wpisz(e->CE_v[0], "40");
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown);
        // The book refuses the new number: nothing of the edit is kept.
        QVERIFY(e && e->isVisible());
        QVERIFY(zapisNieudany("księga zamknięta"));
        // The refused save has handed nothing back yet, which shows as -1 here and becomes the
        // row's id after the second attempt.
        QCOMPARE(m_zwroty.id_rej(), -1);
        // Both the number and the VAT still have their old values, so the register change was
        // undone together with the refused book change.
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("T 1"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("46.00"));

        // With the trigger gone the same open form is posted again without retyping, so the
        // refusal must have left the typed number and the 40 in it.
        f().execute("DROP TRIGGER test_kpr_bu");
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(e.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("T 1/popr"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("40.00"));
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("T 1/popr"));
        // Still one register row: the edit updated it and the failed attempt left no second one.
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
    }

    // Checks that a partial deduction is applied exactly once: when the new entry is posted, and
    // not again when the stored row is opened and saved.
    void investmentFromTheRegisterKeepsTheDeductibleVatAndItsPercentage()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_inw> w = pokazana(pokaz_inw_z_rejestru(m_t.okno.get(), nullptr, 0, 0, maj(), 0));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Rejestr inwestycji krajowych VAT"));
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Nowy zapis"));
        QVERIFY(w->JE_dzien->isHidden() && w->CB_opis->isHidden());
        // The form starts on the proposed date and limits the field to the last day handed over,
        // so the entry cannot be dated past the month.
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 15));
        QCOMPARE(w->DE_vat->maximumDate(), QDate(2024, 3, 31));
        QVERIFY(w->Label_daty_dop->isVisible());
        // The default mask "000000": no due date, no deduction box.
        QVERIFY(!w->CB_termin->isChecked() && !w->CB_odl_VAT->isChecked() && !w->CB_proc->isEnabled());
        wpisz(w->CEn_k_inne, "10000");
        wpisz(w->CEv_k_inne, "2300");
        // With the deduction box unticked the VAT counts in full: 10 000 + 2 300 = 12 300.
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("12 300,00"));
        QVERIFY(!w->Panel_v->isVisible());
        w->CB_odl_VAT->setFocus();
        QTest::keyClick(w->CB_odl_VAT, Qt::Key_Space);
        QVERIFY(w->CB_proc->isEnabled());
        // Letters and a second separator are refused.
        w->CB_proc->lineEdit()->selectAll();
        QTest::keyClicks(w->CB_proc->lineEdit(), QStringLiteral("5x0,5,"));
        // From the keys 5 x 0 , 5 , the "x" and the last comma are dropped, which leaves 50,5. The
        // refusal happens key by key, so the keys around a bad one are kept.
        QCOMPARE(w->CB_proc->currentText(), QStringLiteral("50,5"));
        w->CB_proc->lineEdit()->selectAll();
        QTest::keyClicks(w->CB_proc->lineEdit(), QStringLiteral("50"));
        // 50 % of 2 300 is 1 150, and the gross follows the reduced VAT: 10 000 + 1 150 = 11 150.
        QCOMPARE(w->Label_Svat->text().trimmed(), QStringLiteral("1 150,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("11 150,00"));
        QVERIFY(w->Panel_v->isVisible());
        QCOMPARE(w->Label_v->text().trimmed(), QStringLiteral("1 150,00"));
        // Unticking goes back to the full deduction.
        QTest::keyClick(w->CB_odl_VAT, Qt::Key_Space);
        QCOMPARE(w->CB_proc->currentText(), QStringLiteral("100"));
        QVERIFY(!w->Panel_v->isVisible());
        QTest::keyClick(w->CB_odl_VAT, Qt::Key_Space);
        w->CB_proc->setCurrentText(QStringLiteral("50"));
        w->Edit_dowod->setText(QStringLiteral("FV 10/03"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id_rej();
        QVERIFY(id > 0);
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", id), QStringLiteral("I"));
        // The row stores the VAT already reduced, 1150 and not 2300, with the percentage beside
        // it. An edit has to know this, or it would reduce the amount a second time.
        QCOMPARE(kwota("SELECT vat_koszt FROM rej WHERE id=?", id), zl("1150.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("11150.00"));
        QCOMPARE(kwota("SELECT vat_proc_odl FROM rej WHERE id=?", id), zl("50.00"));
        QCOMPARE(tekst("SELECT termin FROM rej WHERE id=?", id), QStringLiteral("NULL"));
        // Only the deduction box was ticked, so one position differs from the default "000000".
        QCOMPARE(maska("QX_A_inw"), QStringLiteral("000X00"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);

        // The edit shows the stored VAT at 100 % and keeps the row's 50 %.
        m_zwroty.czekaj();
        registers::rpaczka_dat daty = maj();
        daty.data_def = TDate::fromYmd(2024, 3, 15);
        QPointer<TForm_QX_inw> e = pokazana(pokaz_inw_z_rejestru(m_t.okno.get(), nullptr, id, 0, daty, 0));
        QVERIFY(e);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Edycja zapisu"));
        // The percentage controls are hidden because the amount loaded is already the deducted
        // one. Applying 50 % again would turn 1 150 into 575.
        QVERIFY(e->CB_proc->isHidden() && e->CB_odl_VAT->isHidden());
        QCOMPARE(e->CEv_k_inne->text(), QStringLiteral("1 150,00"));
        QCOMPARE(e->Label_Sbrutto->text().trimmed(), QStringLiteral("11 150,00"));
        e->Edit_dowod->setText(QStringLiteral("FV 10/03 k"));
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(e.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m_zwroty.id_rej(), id);
        QCOMPARE(kwota("SELECT vat_proc_odl FROM rej WHERE id=?", id), zl("50.00"));
        QCOMPARE(kwota("SELECT vat_koszt FROM rej WHERE id=?", id), zl("1150.00"));
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", id), QStringLiteral("FV 10/03 k"));
    }

    // The book-only sale's "Wartość", which the dialog rewrote when left: a
    // lone "-" left by Tab, Enter or a click on "Zapisz" is refused and the
    // 55,00 it held shown again (it became 0,00 and, confirmed, was booked
    // so); the row is booked with what is typed next.
    void aLoneMinusInTheBookOnlySaleIsRefusedByEveryWayOut()
    {
        // Starts as a failure text and is replaced only when the handler runs, so a dialog that
        // never opens fails the test. An empty string means success.
        QString blad = QStringLiteral("the sale never opened");
        naModalnym<TForm_rfd>([&](TForm_rfd *d) {
            d->Edit_dowod->setText(QStringLiteral("Par 8"));
            blad = testing::sprawdzMinusPrzyWyjsciu(QStringLiteral("Sprzedaż"), [&] {
                // The amount is typed and the focus moved away first, so that 55 is a value the
                // field has accepted and can fall back to when the lone minus is refused.
                wpisz(d->CE_ba, "55");
                d->Edit_dowod->setFocus();
                // A reader and not a value: the query must run when the helper calls it, after a
                // save, and not while the screen is being prepared.
                const auto zapisane = [this] { return pierwszaKwota("SELECT sprzedaz FROM kpr"); };
                // the dialog shows no figure of its own
                return testing::EkranMinusa{d->CE_ba, d->Button_OK, [] { return QStringList(); }, {}, zapisane};
            });
            // pokaz_rfd returns only when the dialog closes, so one still open here has to be
            // cancelled or the test would wait for ever.
            if (d->isVisible())
                anuluj([d] { d->Button_ESCClick(); });
        });
        const int id = pokaz_rfd(m_t.okno.get(), ksiega(), 1);
        QVERIFY2(blad.isEmpty(), qPrintable(blad + u' ' + m_t.okna.komunikaty.join(u'|')));
        QVERIFY(id > 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
        // 5 is the amount typed after the refusal. A stored 55 or 0 would mean that the minus or
        // the old value had been booked.
        QCOMPARE(kwota("SELECT sprzedaz FROM kpr WHERE id=?", id), Money::fromUnits(5));
    }

    // The cost correction's amount, which the dialog rewrote when left: a
    // lone "-" clicked away from is refused and the amount held shown again.
    void aLoneMinusInTheCorrectionIsRefusedWhenClickedAwayFrom()
    {
        QString blad = QStringLiteral("the correction never opened");
        naKorekcie([&](TForm_QX_korPIT *k) {
            // The amount is set directly and not typed, so the field holds 110 before the helper
            // enters the minus and clicks on the document number.
            k->CE_kwota->ustawKwote(Money::fromUnits(110));
            blad = testing::odmowaPoKliknieciu(k->CE_kwota, QStringLiteral("-"), k->Edit_dowod);
        });
        // The handler posts nothing; naKorekcie cancels the dialog after the check, so the call
        // returns 0 and the book stays empty.
        QCOMPARE(pokaz_korekte_kosztow(m_t.okno.get(), ksiega(), 1), 0);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
    }

    // The book-only sale and the cost correction: Esc over the row as it
    // opened closes at once (a "0" typed over the "0,00" shown is no
    // change); over a number typed it asks "Zapisać zmiany?": "Anuluj"
    // stays with it, "Nie" posts nothing, "Tak" posts the row as "Zapisz"
    // does, without asking again.
    void escOverATypedRowAsksToSaveIt_data()
    {
        // Each data row picks the dialog to open and the object name of its amount field, so the
        // same steps run over both dialogs.
        QTest::addColumn<bool>("korekta");
        QTest::addColumn<QString>("kwota");
        QTest::newRow("Sprzedaż") << false << QStringLiteral("CE_ba");
        QTest::newRow("Korekta kosztów") << true << QStringLiteral("CE_kwota");
    }
    // Opens the chosen dialog three times: unchanged, changed but discarded, and changed and
    // saved. Inside this function the local names kwota and wpisz hide the helpers of the same
    // names, so the amount is not queried through kwota().
    void escOverATypedRowAsksToSaveIt()
    {
        QFETCH(bool, korekta);
        QFETCH(QString, kwota);
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        QStringList przebieg;
        // Starts each round with empty logs, installs the action and opens the dialog; the value
        // returned is the id posted, or 0. Capturing by reference works because the dialog runs
        // and closes within this call, while the locals still exist.
        const auto otworz = [&](std::function<void(QDialog *, QLineEdit *, kwoty::PoleKwoty *)> akcja) {
            przebieg.clear();
            m_t.okna.pytania.clear();
            naModalnym<QDialog>([&, akcja](QDialog *d) {
                // Fields are looked up by object name because the two dialogs are different
                // classes. A missing one is noted in przebieg, which then fails the comparison
                // instead of crashing.
                auto *dowod = d->findChild<QLineEdit *>(QStringLiteral("Edit_dowod"));
                auto *k = d->findChild<kwoty::PoleKwoty *>(kwota);
                if (dowod && k)
                    akcja(d, dowod, k);
                else
                    przebieg << QStringLiteral("no fields");
                if (d->isVisible())
                    anuluj([dowod] { QTest::keyClick(dowod, Qt::Key_Escape); });
            });
            return korekta ? pokaz_korekte_kosztow(m_t.okno.get(), ksiega(), 1) : pokaz_rfd(m_t.okno.get(), ksiega(), 1);
        };
        const auto stan = [&](QDialog *d) {
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        // Replaces the text by real key presses and leaves the focus in the field, so an Esc that
        // follows arrives before the field has been left.
        const auto wpisz = [](QLineEdit *e, const QString &t) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, t);
        };
        const auto wiersze = [this] { return f().queryValue("SELECT COUNT(*) FROM kpr").toInt(); };

        QCOMPARE(otworz([&](QDialog *d, QLineEdit *, kwoty::PoleKwoty *k) {
                     przebieg << k->text();
                     // The typed "0" differs from "0,00" as text but not as an amount, so Esc must
                     // close without a question.
                     wpisz(k, QStringLiteral("0"));
                     QTest::keyClick(k, Qt::Key_Escape);
                     stan(d);
                 }),
                 0);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("0,00"), QStringLiteral("zamknięty")}));
        QCOMPARE(m_t.okna.pytania, QStringList());

        QCOMPARE(otworz([&](QDialog *d, QLineEdit *dowod, kwoty::PoleKwoty *) {
                     // Only the document number is changed here; it alone must be enough for Esc
                     // to ask.
                     wpisz(dowod, QStringLiteral("Par 9"));
                     m_t.okna.odpowiedzi = {3};
                     // Answer 3 is "Anuluj" and keeps the dialog with its text; answer 2, given to
                     // the second Esc, is "Nie" and closes it. Two questions are therefore
                     // recorded and no row is written.
                     QTest::keyClick(dowod, Qt::Key_Escape);
                     stan(d);
                     przebieg << dowod->text();
                     m_t.okna.odpowiedzi = {2};
                     QTest::keyClick(dowod, Qt::Key_Escape);
                     stan(d);
                 }),
                 0);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Par 9"), QStringLiteral("zamknięty")}));
        QCOMPARE(m_t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        QCOMPARE(wiersze(), 0);

        const int id = otworz([&](QDialog *d, QLineEdit *dowod, kwoty::PoleKwoty *k) {
            wpisz(dowod, QStringLiteral("Par 9"));
            wpisz(k, QStringLiteral("12"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(k, Qt::Key_Escape);
            stan(d);
        });
        QCOMPARE(przebieg, QStringList{QStringLiteral("zamknięty")});
        // Exactly one question is recorded: "Tak" has already confirmed the save, so the usual
        // posting question must not follow.
        QCOMPARE(m_t.okna.pytania, pytanie);
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(wiersze(), 1);
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", id), QStringLiteral("Par 9"));
    }

    // A book-only sale the book refuses stays on the dialog with what was
    // typed (it closed with nothing posted and the row gone); "Zapisz" once
    // the book takes it again posts that row.
    void aBookOnlySaleTheBookRefusesStaysToBeSavedAgain()
    {
        f().execute("CREATE EXCEPTION test_kpr_rfd 'księga zamknięta'");
        // The trigger refuses new book rows until it is dropped, which happens while the dialog is
        // still open.
        f().execute("CREATE TRIGGER test_kpr_rfd_bi FOR kpr BEFORE INSERT AS BEGIN EXCEPTION test_kpr_rfd; END");
        QStringList przebieg;
        naModalnym<TForm_rfd>([&](TForm_rfd *d) {
            d->Edit_dowod->setText(QStringLiteral("Par 12"));
            wpisz(d->CE_ba, "77,70");
            QTest::keyClick(d->CE_ba, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            // If the first save closed the dialog there is nothing left to retry; przebieg then
            // holds one entry and the comparison after the call fails.
            if (!d->isVisible())
                return;
            przebieg << (zapisNieudany("księga zamknięta") ? QStringLiteral("powód") : QStringLiteral("bez powodu"));
            przebieg << d->Edit_dowod->text() + u'/' + d->CE_ba->text();
            // Lifting the refusal between two presses of the same key shows that the second save
            // uses what the dialog kept, with nothing typed again.
            f().execute("DROP TRIGGER test_kpr_rfd_bi");
            QTest::keyClick(d->CE_ba, Qt::Key_PageDown);
        });
        const int id = pokaz_rfd(m_t.okno.get(), ksiega(), 1);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("powód"), QStringLiteral("Par 12/77,70")}));
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", id), QStringLiteral("Par 12"));
        QCOMPARE(kwota("SELECT sprzedaz FROM kpr WHERE id=?", id), zl("77.70"));
    }

    // Goes through a chain of three book rows: a purchase, the correction that takes it out of
    // costs, and the re-inclusion that puts it back. Each later row points to the one before it
    // through war_kpr.
    void aCostCorrectionPicksItsCostAndTheListReIncludesIt()
    {
        // An opening stock-taking and a purchase with incidental costs in February.
        const int rem = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, zakup, sprzedaz, przychod, k_uboczny, k_wynagr,"
                    " k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, 0, 'Rem-0', 1000, 0, 0, 0, 0,"
                    " 0, 0, 0, 99, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {rem, m_ks, db::Date{2024, 1, 1}});
        // The correction proposes the purchase and its incidental costs together: 100 + 10 = 110.
        const int koszt = wpisKosztu("FV 9/02", 10, "100", "10");

        m_zwroty.czekaj();
        naKorekcie([&](TForm_QX_korPIT *k) {
            QCOMPARE(k->Panel_tyt->text(), QStringLiteral("Korekta kosztów - nowy wpis"));
            QCOMPARE(k->Edit_opis->text(), QStringLiteral("Korekta kosztów"));
            // The range ends on the last day before the book's month and starts 50 days earlier.
            // The purchase of 10 February lies inside it, the stock-taking of 1 January outside.
            QCOMPARE(k->DateEdit2->date(), QDate(2024, 2, 29));
            QCOMPARE(k->DateEdit1->date(), QDate(2024, 1, 10));
            QCOMPARE(k->focusWidget(), k->JE_dzien);
            k->JE_dzien->setValue(5);
            // Ctrl+K: the cost list; its row is taken with Enter.
            naModalnymVDialog<grids::TForm_grid_easy>([](grids::TForm_grid_easy *g) {
                // Only the purchase is offered, so pressing Enter in the list is certain to take
                // it.
                QCOMPARE(g->CDS.recordCount(), 1);
                // The book's columns with the entry date shown as "Data"; a purple lower panel.
                auto kolumna = [g](const char *pole) -> const grids::TColumn * {
                    // Columns are found by field name, since their position is not part of what is
                    // checked. A missing column gives nullptr, which is why the pointer is
                    // verified before its caption is read.
                    for (int j = 0; j < g->grid->Columns.Count(); ++j)
                        if (g->grid->Columns[j].FieldName.compare(QLatin1String(pole), Qt::CaseInsensitive) == 0)
                            return &g->grid->Columns[j];
                    return nullptr;
                };
                const grids::TColumn *data = kolumna("DATA_KPR");
                QVERIFY(data && data->Visible);
                QCOMPARE(data->Title.Caption.trimmed(), QStringLiteral("Data"));
                QVERIFY(kolumna("K_UBOCZNY"));
                QCOMPARE(kolumna("K_UBOCZNY")->Title.Caption.trimmed(), QStringLiteral("Koszty ub."));
                QCOMPARE(tkolor(g->Panel_dolny->palette().color(QPalette::Window)), TColor(0x800080));
                g->Button_enterClick();
            });
            // The handler for the list is installed above because this key opens the list as a
            // nested modal dialog; the checks below run once a row has been taken and the list is
            // closed.
            QTest::keyClick(k->JE_dzien, Qt::Key_K, Qt::ControlModifier);
            QCOMPARE(k->Edit_dowod->text(), QStringLiteral("FV 9/02"));
            QCOMPARE(k->Edit_komentarz->text(), QStringLiteral("FV 9/02 z 10.02.2024"));
            QCOMPARE(k->CE_kwota->text(), QStringLiteral("110,00"));
            // The dialog remembers the id of the chosen cost; after posting it is found in war_kpr
            // of the correction.
            QCOMPARE(k->id_poz_koryg, koszt);
            QTest::keyClick(k->Edit_dowod, Qt::Key_PageDown);
        });
        const int kor = pokaz_korekte_kosztow(m_t.okno.get(), ksiega(), 1);
        QVERIFY2(kor > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The dialog shows a positive 110,00, but the correction is booked with a minus because it
        // lowers the costs.
        QCOMPARE(kwota("SELECT k_inne FROM kpr WHERE id=?", kor), zl("-110.00"));
        QCOMPARE(f().queryValue("SELECT war_kpr FROM kpr WHERE id=?", {kor}).toInt(), koszt);
        QCOMPARE(f().queryValue("SELECT coto FROM kpr WHERE id=?", {kor}).toInt(), 3);
        QCOMPARE(tekst("SELECT komentarz FROM kpr WHERE id=?", kor), QStringLiteral("FV 9/02 z 10.02.2024"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);

        // The list from the browser's R, over the range asked for.
        // Preset around the work date, not the first day of the work month.
        const TDate robocza = data_robocza;
        // The work date is global, so it is set for the range dialog only and put back right after
        // the list opens. Failed checks inside the handler leave only the handler, so the
        // restoring line still runs.
        data_robocza = TDate::fromYmd(2024, 3, 20);
        naModalnymVDialog<dialogi::TForm_dwiedaty>([](dialogi::TForm_dwiedaty *d) {
            // From 20 March 2024 this gives 22 October 2023 to 28 June 2024, a range wide enough
            // to hold the correction just posted.
            QCOMPARE(d->DateEdit_od->date(), QDate(2024, 3, 20).addDays(-150));
            QCOMPARE(d->DateEdit_do->date(), QDate(2024, 3, 20).addDays(100));
            d->Button_okClick();
        });
        // The list is docked and does not block, so its result is collected in this object, which
        // has to live until the list is closed at the end.
        const dialogi::OdbiorWyniku zwrot(pokaz_rejestr_korekt(m_t.okno.get(), nullptr, ksiega()));
        data_robocza = robocza;
        auto *ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(ramka);
        QPointer<TForm_korPIT> lista = ramka->findChild<TForm_korPIT *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        QVERIFY(ramka->Label_tytul->text().startsWith(QStringLiteral("Rejestr korekt kosztów od ")));
        QCOMPARE(ramka->CDS.recordCount(), 1);
        // The list shows the stored amount with its sign turned: -110 in the book appears as 110.
        QCOMPARE(ramka->CDS.fieldByName("K_INNE").asCurrency(), zl("110.00"));

        // F9: the re-inclusion comes prefilled and goes in with a plus.
        naKorekcie([](TForm_QX_korPIT *k) {
            QCOMPARE(k->Panel_tyt->text(), QStringLiteral("Korekta kosztów - powtórne zaliczenie"));
            QVERIFY(k->Panel_tabela->isHidden());
            QCOMPARE(k->Edit_opis->text(), QStringLiteral("Powtórne zaliczenie kosztów"));
            QCOMPARE(k->CE_kwota->text(), QStringLiteral("110,00"));
            QTest::keyClick(k->Edit_dowod, Qt::Key_PageDown);
        });
        // Returns only after the dialog handled above has closed; the id of the new row is then
        // left in temp_id_return.
        lista->Button_F9Click();
        const int powt = lista->temp_id_return;
        QVERIFY2(powt > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(kwota("SELECT k_inne FROM kpr WHERE id=?", powt), zl("110.00"));
        // The re-inclusion points to the correction and not to the purchase, so the chain is
        // followed one step at a time.
        QCOMPARE(f().queryValue("SELECT war_kpr FROM kpr WHERE id=?", {powt}).toInt(), kor);
        QCOMPARE(ramka->CDS.recordCount(), 2);
        // The list has been refreshed and stands on the new row, so the next F9 acts on the
        // re-inclusion and not on the correction.
        QCOMPARE(ramka->CDS.fieldByName("ID").value().toInt(), powt);
        // The re-inclusion shows negative: it is not re-included again.
        QCOMPARE(ramka->CDS.fieldByName("K_INNE").asCurrency(), zl("-110.00"));
        // No handler is installed this time: the negative amount must be refused with a message
        // before a dialog opens.
        lista->Button_F9Click();
        QCOMPARE(m_t.okna.komunikaty.last(), QStringLiteral("Komunikat/Kwota mniejsza od zera/Nie można powtórnie zaliczyć"));

        lista->Button_escClick();
        // Closing the list is what delivers its result, and the id handed back is that of the last
        // row posted from it.
        QTRY_VERIFY(zwrot.jest());
        QCOMPARE(zwrot.id(), powt);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the generated moc code is included below,
// after the full definition it needs.
VIMO_QTEST(TFormQxWpisy2Test)
#include "tform_qx_wpisy2_qtest.moc"
