#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "formularze_rejestru.h"
#include "tform_qx_sprzedaz.h"

#include <client_dataset.h>
#include <dbgrid.h>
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
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace vimo;
using namespace vimo::ksiega;

// The sales register's browser over a real firm database, its F3 and F4
// opening the sale form through the program's dispatcher.
class FormularzeRejestruTest : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    registers::HakiRejestru m_stare;

    // The sales register's browser.
    static std::pair<std::unique_ptr<grids::TForm_grid>, registers::TForm_rej *> otworz()
    {
        return testy::otworz_rejestr(1);
    }

    static void naFormieSprzedazy(std::function<void(TForm_QX_sprzedaz *)> akcja)
    {
        testy::na_formie<TForm_QX_sprzedaz>(std::move(akcja));
    }

private slots:
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t)) > 0);
        m_stare = testy::podlacz_formularze_rejestru();
    }
    void cleanup()
    {
        registers::ustawHakiRejestru(m_stare);
        m_t.sprzataj();
    }

    // A new row from the register is the register's only: the book gets
    // nothing, the browser stands on the new row.
    void newSaleFromTheRegisterPostsTheRegisterRowAndShowsIt()
    {
        auto [fg, r] = otworz();
        QString tytul, etykieta;
        bool ksiegowe = true;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            tytul = s->windowTitle();
            etykieta = s->Label_tytul->text();
            ksiegowe = s->JE_dzien->isVisible() || s->CB_opis->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FV 7/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec Sp. z o.o."));
            s->CB_V[0]->setChecked(true);
            wpisz(s->CE_n[0], "100");
            wpisz(s->CE_v[0], "23");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QCOMPARE(tytul, QStringLiteral("Rejestr sprzedaży VAT"));
        QCOMPARE(etykieta, QStringLiteral("Nowy zapis"));
        QVERIFY(!ksiegowe);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", id), QStringLiteral("S"));
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", id), QStringLiteral("FV 7/03"));
        QCOMPARE(tekst("SELECT COALESCE(id_wkpr, 0) FROM rej WHERE id=?", id), QStringLiteral("0"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("123.00"));
        wierszTylkoRejestru(r, id);
    }

    // F4 on a sale posted from the book: the row is loaded, the change
    // reaches the register row and the book row it is linked to.
    void editFromTheRegisterReachesTheLinkedBookRow()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->Edit_dowod->setText(QStringLiteral("FV 1/03"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec"));
        w->CB_V[0]->setChecked(true);
        wpisz(w->CE_n[0], "200");
        wpisz(w->CE_v[0], "46");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY(w.isNull());
        const int kpr = m_zwroty.id();
        QVERIFY(kpr > 0);
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=?", {kpr}).toInt();
        QVERIFY(rej > 0);

        auto [fg, r] = otworz();
        r->odswiez(rej);
        QCOMPARE(r->biezace_id(), rej);
        QString dowod, netto, vat, etykieta;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            etykieta = s->Label_tytul->text();
            dowod = s->Edit_dowod->text();
            netto = s->CE_n[0]->text();
            vat = s->CE_v[0]->text();
            s->Edit_dowod->setText(QStringLiteral("FV 1/03/k"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec Nowy"));
            wpisz(s->CE_v[0], "40");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F4);
        QCOMPARE(etykieta, QStringLiteral("Edycja zapisu"));
        QCOMPARE(dowod, QStringLiteral("FV 1/03"));
        QCOMPARE(netto, QStringLiteral("200,00"));
        QCOMPARE(vat, QStringLiteral("46,00"));
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FV 1/03/k"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("40.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", rej), zl("240.00"));
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("FV 1/03/k"));
        QCOMPARE(tekst("SELECT firma FROM kpr WHERE id=?", kpr), QStringLiteral("Kupiec Nowy"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
        QCOMPARE(r->biezace_id(), rej);
    }

    // The waiting variant's F3: the form starts waiting, the row has no VAT
    // date, and an edit of it stays waiting.
    void theWaitingVariantPostsAndEditsAWaitingRow()
    {
        auto [fg, r] = otworz();
        r->Button_rej_2_Click(r->Button_oczek);
        QCOMPARE(r->war_rej, registers::kOczekujacy);
        bool czeka = false;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            czeka = s->CB_oczekuj->isChecked() && !s->DE_vat->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FV OCZ"));
            s->CB_V[0]->setChecked(true);
            wpisz(s->CE_n[0], "10");
            wpisz(s->CE_v[0], "2,30");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QVERIFY(czeka);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("4"));
        QCOMPARE(tekst("SELECT data_rej FROM rej WHERE id=?", id), QStringLiteral("NULL"));
        QCOMPARE(r->biezace_id(), id);

        bool fokus = false;
        czeka = false;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            czeka = s->CB_oczekuj->isChecked();
            fokus = s->Edit_dowod->hasFocus();
            s->Edit_dowod->setText(QStringLiteral("FV OCZ 2"));
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        // The window active again, as the window manager makes it.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg.get()));
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F4);
        QVERIFY(czeka);
        QVERIFY(fokus);
        QCOMPARE(m_zwroty.id_rej(), id);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", id), QStringLiteral("FV OCZ 2"));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("4"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("12.30"));
    }
};

VIMO_QTEST(FormularzeRejestruTest)
#include "formularze_rejestru_qtest.moc"
