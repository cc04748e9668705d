/*
 * Checks the purchase and cost forms as opened from their registers' browsers, comparing both what
 * the forms show and what ends up in rej and kpr. New rows start with F3, edits with F4 and
 * repeated inclusion with F9, while rows linked to the book are first posted through the book's
 * own form. The key helper takes an action for the form, presses the key and comes back when the
 * form is done, so results are read from captured locals and m_zwroty afterwards. Amounts are
 * small enough to follow by hand, which makes recalculated gross values and deductions easy to
 * verify.
 */
#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "formularze_rejestru.h"
#include "tform_qx_koszty.h"
#include "tform_qx_zakup.h"

#include <dbgrid.h>
#include <odmowa_pola.h>
#include <odmowy_pokazane.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_rej.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace vimo;
using namespace vimo::ksiega;

// The purchase and costs registers' browsers over a real firm database,
// their F3 and F4 opening the purchase and costs forms through the
// program's dispatcher.
class FormularzeZakupuKosztowTest : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    // Previous register hooks, kept from init() to cleanup(). They are shared by the program's
    // forms, so they must be put back after a test.
    registers::HakiRejestru m_stare;

    // Indexes understood by the helper that opens a register's browser: 2 gives the rows lettered
    // Z, 3 those lettered K.
    static constexpr int kRejestrZakupu = 2;
    static constexpr int kRejestrKosztow = 3;

    static std::pair<std::unique_ptr<grids::TForm_grid>, registers::TForm_rej *> otworz(int indeks)
    {
        return testy::otworz_rejestr(indeks);
    }

    // Forma tells which form class the action is meant for. The action is passed together with the
    // key, so it is in place before the form can appear. Its captured references are to locals of
    // the caller, which stay alive because the call returns after the action has run.
    template<class Forma>
    static void klawisz(grids::TForm_grid &fg, Qt::Key k, std::function<void(Forma *)> akcja)
    {
        testy::klawisz_rejestru<Forma>(fg, k, std::move(akcja));
    }

    // A purchase posted from the book: row A 200.00 / 46.00, a due date,
    // the MK marker; returns the book row's id.
    int zakupZKsiegi()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        // Failure is reported as 0 and checked by the caller. QVERIFY cannot be used here, since
        // it expands to a return without a value and this method returns an int.
        if (!w)
            return 0;
        w->Edit_dowod->setText(QStringLiteral("FZ 1/03"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Hurtownia"));
        w->CB_termin->setChecked(true);
        w->DE_termin->setDate(QDate(2024, 4, 15));
        w->ZakupyAtr.dodaj(jpk::TProcedureID::MK);
        wpisz(w->CE_n[0], "200");
        wpisz(w->CE_v[0], "46");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        // Waits up to 20 seconds for the form to be destroyed, which follows a successful save. If
        // the save is refused, the form stays and the method returns 0.
        if (!QTest::qWaitFor([&] { return w.isNull(); }, 20000))
            return 0;
        return m_zwroty.id();
    }

private slots:
    // The previous hooks are saved after the firm database is open, because connecting the
    // register's forms depends on the steps of this order being completed one by one.
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t)) > 0);
        m_stare = testy::podlacz_formularze_rejestru();
    }
    // Runs after a test whether it passed or not, so a failed check does not leave the test's
    // hooks behind.
    void cleanup()
    {
        registers::ustawHakiRejestru(m_stare);
        m_t.sprzataj();
    }

    // F3 in Z: the register's own row, numbered, without the book's and the
    // incidental costs' controls; the browser stands on it.
    void newPurchaseFromTheRegisterPostsTheRegisterRowAndShowsIt()
    {
        auto [fg, r] = otworz(kRejestrZakupu);
        QString tytul, etykieta;
        // One visible control of the book is enough to make this true. The initial true makes the
        // later check fail if the form was never reached.
        bool ksiegowe = true;
        klawisz<TForm_QX_zakup>(*fg, Qt::Key_F3, [&](TForm_QX_zakup *s) {
            tytul = s->windowTitle();
            etykieta = s->Label_tytul->text();
            ksiegowe = s->JE_dzien->isVisible() || s->CB_opis->isVisible() || s->CB_koszt->isVisible()
                       || s->cb_niedorej->isVisible() || s->CE_waluta_qx->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FZ 7/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Dostawca Sp. z o.o."));
            // The number has a correct check digit, so the save accepts it: 30 + 10 + 42 + 0 + 6 +
            // 20 + 0 + 12 + 49 = 169, and 169 modulo 11 is 4, its last digit.
            s->Form_kontr_wybor->Edit_NIP->setText(QStringLiteral("5260250274"));
            // The net amount alone is typed; the form works out the VAT of 23.00 by itself. With
            // the 7 entered below, which bears no VAT, the gross value is 100 + 23 + 7 = 130.00.
            wpisz(s->CE_n[0], "100");
            wpisz(s->CE_nVnoV, "7");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QCOMPARE(tytul, QStringLiteral("Rejestr zakupu VAT"));
        QCOMPARE(etykieta, QStringLiteral("Nowy zapis"));
        QVERIFY(!ksiegowe);
        const int id = m_zwroty.id_rej();
        // A row that was not saved has no positive id here, and the collected messages then
        // explain the failure.
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", id), QStringLiteral("Z"));
        QCOMPARE(tekst("SELECT nip FROM rej WHERE id=?", id), QStringLiteral("5260250274"));
        QCOMPARE(tekst("SELECT COALESCE(id_wkpr, 0) FROM rej WHERE id=?", id), QStringLiteral("0"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", id), zl("23.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("130.00"));
        wierszTylkoRejestru(r, id);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
    }

    // The seller's Polish NIP with a wrong check digit is refused at PgDn
    // with its reason beside the chooser's NIP, the focus on it, nothing
    // written (it went into the register, its printout and the JPK); an EU
    // number keeps its own form and is saved as typed.
    void aSellersNipWithAWrongCheckDigitIsRefusedAtTheSave()
    {
        // Installed on the application object, so it covers the fields of any window. Holding it
        // in a unique_ptr ends the rule with this test, whichever check the test leaves by.
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        auto [fg, r] = otworz(kRejestrZakupu);
        // What was shown as refusals, what was refused without being visible, and the state of the
        // form after the refused save.
        QStringList pokazane, niewidoczne, przebieg;
        klawisz<TForm_QX_zakup>(*fg, Qt::Key_F3, [&](TForm_QX_zakup *s) {
            s->activateWindow();
            // A problem is written into the list instead of being asserted, since the form must
            // still be filled and closed. The extra entry makes the comparison of przebieg fail
            // later and names the cause.
            if (!QTest::qWaitForWindowActive(s))
                przebieg << QStringLiteral("the form never active");
            s->Form_kontr_wybor->CB_dontsearch->setChecked(true);
            s->Edit_dowod->setText(QStringLiteral("FZ 8/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Dostawca Sp. z o.o."));
            s->Form_kontr_wybor->Edit_NIP->setFocus();
            // The weighted sum of the first nine digits is 6 + 10 + 21 + 8 + 15 + 24 + 15 + 12 + 7
            // = 118, and 118 modulo 11 is 8, while the last digit is 9. The number therefore has
            // the right length and fails on the check digit alone.
            QTest::keyClicks(s->Form_kontr_wybor->Edit_NIP, QStringLiteral("1234563219"));
            wpisz(s->CE_n[0], "100");
            {
                // Collects refusals within this block. The lists are copied out before it goes out
                // of scope, and the later, successful save is not recorded.
                testing::PudloOdmow odmowy;
                QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
                pokazane = odmowy.pokazane;
                niewidoczne = odmowy.niewidoczne;
            }
            // Three facts at the moment of the refusal: the form is still open, which field has
            // the focus, and how many register rows exist. They have to be taken here, before the
            // corrected number is typed and saved.
            przebieg << (s->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())
                     << QString::number(f().queryValue("SELECT COUNT(*) FROM rej").toInt());
            // Selecting the old number first makes the typed one replace it instead of being
            // appended.
            s->Form_kontr_wybor->Edit_NIP->selectAll();
            QTest::keyClicks(s->Form_kontr_wybor->Edit_NIP, QStringLiteral("DE123456789"));
            // The second PgDn comes from the NIP field itself, which has the focus after the
            // refusal, and it has to save the form from there.
            QTest::keyClick(s->Form_kontr_wybor->Edit_NIP, Qt::Key_PageDown);
        });
        // Exactly one refusal is expected, recorded as the reason, a slash and the text of the
        // refused field.
        QCOMPARE(pokazane, QStringList{QStringLiteral("Nieprawidłowy NIP: błędna cyfra kontrolna/1234563219")});
        QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Edit_NIP"), QStringLiteral("0")}));
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT nip FROM rej WHERE id=?", id), QStringLiteral("DE123456789"));
        QCOMPARE(kwota("SELECT netto_a FROM rej WHERE id=?", id), zl("100.00"));
    }

    // F4 on a purchase posted from the book: the row comes in with its
    // amounts, contractor, due date and markers, also where the mask it
    // was stored with has their boxes off; the change reaches the register
    // row and the book row linked to it, and nothing else is lost.
    void purchaseEditLoadsTheRowAndReachesTheLinkedBookRow()
    {
        // The helper has already waited for the book's form to close, so both the book row and its
        // linked register row exist from here on.
        const int kpr = zakupZKsiegi();
        QVERIFY2(kpr > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The letter is part of the condition, so that the row found is the purchase one and not
        // another register's row with the same link.
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=? AND typ_rej='Z'", {kpr}).toInt();
        QVERIFY(rej > 0);
        QCOMPARE(tekst("SELECT mk FROM rej WHERE id=?", rej), QStringLiteral("1"));
        // A mask with every box off: the fields the row uses stay on.
        f().execute("UPDATE rej SET aktywnosc='0000000000000000' WHERE id=?", {rej});

        auto [fg, r] = otworz(kRejestrZakupu);
        // The browser is placed on the row after the mask was changed, so F4 works on the row as
        // it now stands in the database.
        r->odswiez(rej);
        QCOMPARE(r->biezace_id(), rej);
        QString etykieta, dowod, nazwa, netto, vat, brutto, znaczniki;
        QDate termin;
        // Starts at true so that the later check proves the currency box was really seen hidden.
        bool waluta = true;
        klawisz<TForm_QX_zakup>(*fg, Qt::Key_F4, [&](TForm_QX_zakup *s) {
            etykieta = s->Label_tytul->text();
            dowod = s->Edit_dowod->text();
            nazwa = s->Form_kontr_wybor->Edit_nazwa->text();
            netto = s->CE_n[0]->text();
            vat = s->CE_v[0]->text();
            brutto = s->CE_b[0]->text();
            // An invalid date stands for an unchecked box, so a single comparison covers both the
            // box and the date beside it.
            termin = s->CB_termin->isChecked() ? s->DE_termin->date() : QDate();
            znaczniki = s->Label_sprz->text();
            waluta = s->CB_waluta->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FZ 1/03/k"));
            s->Edit_uwagi->setText(QStringLiteral("poprawiona"));
            // Changes the VAT from 46 to 40 with the net left alone, which should store a gross
            // value of 200 + 40 = 240.00.
            wpisz(s->CE_v[0], "40");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QCOMPARE(etykieta, QStringLiteral("Edycja zapisu"));
        QCOMPARE(dowod, QStringLiteral("FZ 1/03"));
        QCOMPARE(nazwa, QStringLiteral("Hurtownia"));
        QCOMPARE(netto, QStringLiteral("200,00"));
        QCOMPARE(vat, QStringLiteral("46,00"));
        QCOMPARE(brutto, QStringLiteral("246,00"));
        QCOMPARE(termin, QDate(2024, 4, 15));
        QVERIFY2(znaczniki.contains(QStringLiteral("MK")), qPrintable(znaczniki));
        QVERIFY(!waluta);
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FZ 1/03/k"));
        QCOMPARE(kwota("SELECT netto_a FROM rej WHERE id=?", rej), zl("200.00"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("40.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", rej), zl("240.00"));
        QCOMPARE(tekst("SELECT termin FROM rej WHERE id=?", rej), QStringLiteral("2024-04-15"));
        // The marker, like the due date above and the register number below, was not touched in
        // the form and has to survive the save.
        QCOMPARE(tekst("SELECT mk FROM rej WHERE id=?", rej), QStringLiteral("1"));
        QCOMPARE(tekst("SELECT lp_rej FROM rej WHERE id=?", rej), QStringLiteral("1"));
        // The document number, the remark and the due date are shared with the book row, so they
        // are expected there after an edit made from the register.
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("FZ 1/03/k"));
        QCOMPARE(tekst("SELECT uwagi FROM kpr WHERE id=?", kpr), QStringLiteral("poprawiona"));
        QCOMPARE(tekst("SELECT termin FROM kpr WHERE id=?", kpr), QStringLiteral("2024-04-15"));
        // The book's amount is the book's own: the register edit leaves it.
        QCOMPARE(kwota("SELECT zakup FROM kpr WHERE id=?", kpr), zl("200.00"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
        QCOMPARE(r->biezace_id(), rej);
    }

    // The linked book row cannot be changed: the register row goes back
    // with it, the form stays open with what was typed and says why.
    void aFailedBookRowUpdateTakesTheRegisterEditBack()
    {
        const int kpr = zakupZKsiegi();
        QVERIFY2(kpr > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=? AND typ_rej='Z'", {kpr}).toInt();
        // A trigger that raises an exception makes any update of kpr fail. It is created after the
        // purchase is posted, so the posting itself is not affected.
        f().execute("CREATE EXCEPTION kpr_zablokowany 'wiersz zablokowany'");
        f().execute("CREATE TRIGGER kpr_bez_zmian FOR kpr BEFORE UPDATE AS BEGIN EXCEPTION kpr_zablokowany; END");

        auto [fg, r] = otworz(kRejestrZakupu);
        r->odswiez(rej);
        QString wpisany;
        klawisz<TForm_QX_zakup>(*fg, Qt::Key_F4, [&](TForm_QX_zakup *s) {
            s->Edit_dowod->setText(QStringLiteral("FZ 1/03/k"));
            wpisz(s->CE_v[0], "40");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
            // Read after the failed save, to show that the typed text was kept and not replaced by
            // the stored one.
            wpisany = s->Edit_dowod->text();
            // Still open after the failure: Esc leaves an edit at once.
            QTest::keyClick(s->Edit_dowod, Qt::Key_Escape);
        });
        QCOMPARE(wpisany, QStringLiteral("FZ 1/03/k"));
        // Nothing was saved and the form was left with Esc, so no register id is reported.
        QCOMPARE(m_zwroty.id_rej(), 0);
        // The messages are joined so that the general failure text and the one about the book can
        // be looked for in any order.
        const QString k = m_t.okna.komunikaty.join(u'|');
        QVERIFY2(k.contains(QStringLiteral("Zapis zakończony porażką")), qPrintable(k));
        QVERIFY2(k.contains(QStringLiteral("Wystąpił błąd aktualizacji danych w księdze")), qPrintable(k));
        // The register row was to be changed together with the book row. Finding the old number
        // and the VAT of 46.00 shows that both updates belong to one transaction.
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FZ 1/03"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("46.00"));
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("FZ 1/03"));

        // An edit of an amount only leaves the book row alone: it goes
        // through although the book row is locked.
        klawisz<TForm_QX_zakup>(*fg, Qt::Key_F4, [&](TForm_QX_zakup *s) {
            wpisz(s->CE_v[0], "40");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        // The same browser opens the form a second time after the failure, and this time the id of
        // the edited row comes back.
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("40.00"));
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FZ 1/03"));
    }

    // F3 in K: no wages and no book share, the deduction percentage of a
    // new row shapes the register amounts.
    void newCostFromTheRegisterTakesTheDeductionPercentage()
    {
        auto [fg, r] = otworz(kRejestrKosztow);
        QString tytul, etykieta;
        // Both flags start at the value that fails: the book's controls must be seen hidden and
        // the percentage box must be seen visible.
        bool ksiegowe = true, procent = false;
        klawisz<TForm_QX_koszty>(*fg, Qt::Key_F3, [&](TForm_QX_koszty *s) {
            tytul = s->windowTitle();
            etykieta = s->Label_tytul->text();
            ksiegowe = s->CE_wynagr->isVisible() || s->CB_proc_pit->isVisible() || s->RadioButton[3]->isVisible()
                       || s->Label_Snetto_kpr->isVisible() || s->CB_opis->isVisible();
            procent = s->CB_proc_vat->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FK 3/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Paliwa"));
            wpisz(s->CEn_k_inne, "1000");
            wpisz(s->CEv_k_inne, "230");
            // The deduction is switched on before its percentage is chosen. At 50 percent the
            // typed 1000 and 230 are stored as 500 and 115, with a gross value of 615.
            s->CB_odl_VAT->setChecked(true);
            s->CB_proc_vat->setCurrentText(QStringLiteral("50"));
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QCOMPARE(tytul, QStringLiteral("Rejestr kosztów VAT"));
        QCOMPARE(etykieta, QStringLiteral("Nowy zapis"));
        QVERIFY(!ksiegowe);
        QVERIFY(procent);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", id), QStringLiteral("K"));
        QCOMPARE(kwota("SELECT netto_koszt FROM rej WHERE id=?", id), zl("500.00"));
        QCOMPARE(kwota("SELECT vat_koszt FROM rej WHERE id=?", id), zl("115.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("615.00"));
        // The percentage is stored beside the reduced amounts, so an edit can later tell that they
        // have already been divided.
        QCOMPARE(kwota("SELECT vat_proc_odl FROM rej WHERE id=?", id), zl("50.00"));
        wierszTylkoRejestru(r, id);
    }

    // F4 on a cost posted from the book at 50 %: the stored, deducted
    // amounts come in at 100 % with the deduction beside them, the
    // percentage is not offered, and saving keeps the stored 50 while the
    // change reaches the book row.
    void costEditKeepsTheStoredDeductionAndReachesTheLinkedBookRow()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        // The form must exist before it is filled; when QVERIFY fails here, the null pointer is
        // not reached.
        QVERIFY(w);
        w->Edit_dowod->setText(QStringLiteral("FK 1/03"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Stacja"));
        wpisz(w->CEn_k_inne, "1000");
        wpisz(w->CEv_k_inne, "230");
        w->CB_odl_VAT->setChecked(true);
        w->CB_proc_vat->setCurrentText(QStringLiteral("50"));
        // This choice is stored in the register row as odl_vat 2. The edit below has to find the
        // same button checked.
        w->RadioButton[1]->setChecked(true);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int kpr = m_zwroty.id();
        QVERIFY(kpr > 0);
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=?", {kpr}).toInt();
        QVERIFY(rej > 0);
        // The book takes the net amount and the half of the VAT that is not deducted: 1000 + 115 =
        // 1115.
        QCOMPARE(kwota("SELECT k_inne FROM kpr WHERE id=?", kpr), zl("1115.00"));

        auto [fg, r] = otworz(kRejestrKosztow);
        r->odswiez(rej);
        QString etykieta, netto, vat, info;
        // procent starts at true and rodzaj at false, the opposite of what the edit form should
        // show.
        bool procent = true, rodzaj = false;
        klawisz<TForm_QX_koszty>(*fg, Qt::Key_F4, [&](TForm_QX_koszty *s) {
            etykieta = s->Label_tytul->text();
            netto = s->CEn_k_inne->text();
            vat = s->CEv_k_inne->text();
            // An invisible label gives an empty text, so the comparison below also proves that the
            // label was shown.
            info = s->Label_info_niepelny_VAT->isVisible() ? s->Label_info_niepelny_VAT->text() : QString();
            procent = s->CB_proc_vat->isVisible() || s->CB_odl_VAT->isVisible();
            rodzaj = s->RadioButton[1]->isChecked();
            s->Edit_dowod->setText(QStringLiteral("FK 1/03/k"));
            // Typed over the stored 115. The amounts of an edit are already reduced, so 100 has to
            // be stored as it is and not halved again, which gives a gross value of 500 + 100 =
            // 600.
            wpisz(s->CEv_k_inne, "100");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QCOMPARE(etykieta, QStringLiteral("Edycja zapisu"));
        QCOMPARE(netto, QStringLiteral("500,00"));
        QCOMPARE(vat, QStringLiteral("115,00"));
        // The full VAT shown is worked back from the stored share: 115 at 50 percent comes from
        // 230.
        QCOMPARE(info, QStringLiteral("Księgowano z odliczeniem VAT 50% z 230,00"));
        QVERIFY(!procent);
        QVERIFY(rodzaj);
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FK 1/03/k"));
        QCOMPARE(kwota("SELECT netto_koszt FROM rej WHERE id=?", rej), zl("500.00"));
        QCOMPARE(kwota("SELECT vat_koszt FROM rej WHERE id=?", rej), zl("100.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", rej), zl("600.00"));
        QCOMPARE(kwota("SELECT vat_proc_odl FROM rej WHERE id=?", rej), zl("50.00"));
        QCOMPARE(tekst("SELECT odl_vat FROM rej WHERE id=?", rej), QStringLiteral("2"));
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("FK 1/03/k"));
        // The new document number reaches the book, but the amount does not: k_inne keeps 1115.00
        // although the VAT in the register was changed.
        QCOMPARE(kwota("SELECT k_inne FROM kpr WHERE id=?", kpr), zl("1115.00"));
        QCOMPARE(r->biezace_id(), rej);
    }

    // The waiting register's F3: the form starts waiting and the row has
    // no VAT date.
    void theWaitingCostRegisterPostsAWaitingRow()
    {
        auto [fg, r] = otworz(kRejestrKosztow);
        // The variant is switched before F3, because the form takes its starting state from the
        // browser's current variant.
        r->Button_rej_2_Click(r->Button_oczek);
        QCOMPARE(r->war_rej, registers::kOczekujacy);
        bool czeka = false;
        klawisz<TForm_QX_koszty>(*fg, Qt::Key_F3, [&](TForm_QX_koszty *s) {
            // Both conditions belong together: while the document waits, the box is checked and
            // the VAT date is hidden.
            czeka = s->CB_oczekuj->isChecked() && !s->DE_vat->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FK OCZ"));
            wpisz(s->CEn_k_inne, "10");
            wpisz(s->CEv_k_inne, "2,30");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QVERIFY(czeka);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("4"));
        QCOMPARE(tekst("SELECT data_rej FROM rej WHERE id=?", id), QStringLiteral("NULL"));
        // The gross value is worked out for a waiting row too: 10 + 2.30 = 12.30.
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("12.30"));
        QCOMPARE(r->biezace_id(), id);
    }

    // The correcting register: the corrected document's dates instead of
    // the due and payment dates; F9 re-includes a row with its amounts
    // negated, referring to the row it re-includes.
    void theCorrectingCostRegisterKeepsTheCorrectedDocumentsDates()
    {
        auto [fg, r] = otworz(kRejestrKosztow);
        r->Button_rej_2_Click(r->Button_kor);
        QCOMPARE(r->war_rej, registers::kKorygujacy);
        // Each flag starts opposite to the expected state: the correction's panel should be
        // visible, the due and payment dates and the waiting box hidden.
        bool panel = false, terminy = true, czekanie = true;
        klawisz<TForm_QX_koszty>(*fg, Qt::Key_F3, [&](TForm_QX_koszty *s) {
            panel = s->korekta.Panel_kor->isVisible();
            terminy = s->DE_termin->isVisible() || s->DE_zapl->isVisible();
            czekanie = s->CB_oczekuj->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FK KOR 1"));
            s->korekta.DE_zd_zdnia->setDate(QDate(2024, 1, 10));
            s->korekta.DE_zd_term->setDate(QDate(2024, 1, 24));
            // A correction that lowers the costs is typed with negative amounts, which the form
            // must accept; -100 and -23 give -123.00.
            wpisz(s->CEn_k_inne, "-100");
            wpisz(s->CEv_k_inne, "-23");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QVERIFY(panel);
        QVERIFY(!terminy);
        QVERIFY(!czekanie);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        // The stored 2 is the correcting variant chosen in the browser above.
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("2"));
        QCOMPARE(tekst("SELECT zd_zdnia FROM rej WHERE id=?", id), QStringLiteral("2024-01-10"));
        QCOMPARE(tekst("SELECT zd_term FROM rej WHERE id=?", id), QStringLiteral("2024-01-24"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("-123.00"));
        QCOMPARE(r->biezace_id(), id);
        // The register date was not typed by the test, so it is read back from the row. The parts
        // are turned into a QDate to be compared with the date shown by the second form.
        const db::Date d = f().queryValue("SELECT data_rej FROM rej WHERE id=?", {id}).toDate();
        const QDate dataRej(d.year, d.month, d.day);

        QString netto, vat, uwagi;
        QDate zdnia;
        // F9 works on the current row, the correction just saved. The form comes filled in, and
        // PgDn saves it without any typing.
        klawisz<TForm_QX_koszty>(*fg, Qt::Key_F9, [&](TForm_QX_koszty *s) {
            netto = s->CEn_k_inne->text();
            vat = s->CEv_k_inne->text();
            uwagi = s->Edit_uwagi->text();
            zdnia = s->korekta.DE_zd_zdnia->date();
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        // The amounts are the first row's with the sign turned: -100 becomes 100 and -23 becomes
        // 23.
        QCOMPARE(netto, QStringLiteral("100,00"));
        QCOMPARE(vat, QStringLiteral("23,00"));
        QCOMPARE(uwagi, QStringLiteral("Powtórne zaliczenie"));
        // The second row refers to the first by its register date, not by the date of 10 January
        // that the first row itself refers to.
        QCOMPARE(zdnia, dataRej);
        const int drugi = m_zwroty.id_rej();
        // A different id proves that F9 added a row of its own instead of changing the one it
        // started from.
        QVERIFY2(drugi > 0 && drugi != id, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", drugi), QStringLiteral("2"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", drugi), zl("123.00"));
        QCOMPARE(tekst("SELECT uwagi FROM rej WHERE id=?", drugi), QStringLiteral("Powtórne zaliczenie"));
        // The first row keeps its negative amount, so the two rows cancel out: -123 + 123 = 0.
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("-123.00"));
    }
};

// The moc output is included after this line because the test class, with its Q_OBJECT macro and
// slots, is declared in this source file and not in a header.
VIMO_QTEST(FormularzeZakupuKosztowTest)
#include "formularze_zakupu_kosztow_qtest.moc"
