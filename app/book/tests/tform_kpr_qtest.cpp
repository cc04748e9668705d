/*
 * Drives the book browser with key presses inside a real main window and compares what it shows
 * with the rows in the firm database. Rows are booked with wpis() first and otworz() opens the
 * browser afterwards, so the month is read with them in it; the checks then go through the frame's
 * dataset and title. The second test goes on into the row editor, saves there, and looks for the
 * change in the database and again in the browser.
 */
#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "tform_kpr.h"
#include "tform_qx_edit.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_main.h>

#include <vimo/db/db.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>

using namespace vimo;
using namespace vimo::ksiega;

// The book browser docked in a real main window over a real firm database.
class TFormKprTest : public QObject, testy::PrzegladarkaTestowa
{
    Q_OBJECT

private:
    int wpis(int dzien, const char *dowod, const char *zakup, int coto, int mc = 3)
    {
        return wpisKsiegi(m_ks, mc, dzien, dowod, "Hurtownia Sp. z o.o.", "0", zakup, coto);
    }

private slots:
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.stawki_vat = false, .przegladarka = true, .zdnr = true})) > 0);
    }
    void cleanup()
    {
        m_t.sprzataj();
    }

    void opensTheMonthWithItsMarksAndViews()
    {
        // Five rows are booked, but this one stands in January, so the March view has to count
        // four.
        wpis(1, "REM/1", "1000.00", 99, 1);
        const int a = wpis(3, "FV 1", "100.00", 2);
        // The trailing blank is deliberate: "FV 1 " still counts as a repeat of "FV 1", and both
        // rows get the star.
        const int b = wpis(5, "FV 1 ", "200.00", 2);
        const int c = wpis(7, "O'Brien/3", "50.00", 2);
        const int r = wpis(31, "REM/2", "700.00", 98);
        otworz();
        QVERIFY(m_kpr);
        QCOMPARE(m_ramka->Label_tytul->text(), QStringLiteral("Księga przychodów-rozchodów, Marzec"));
        dane::ClientDataSet &ds = m_ramka->CDS;
        QCOMPARE(ds.recordCount(), 4);
        for (const auto &[id, znak] : {std::pair{a, "*"}, {b, "*"}, {c, ""}}) {
            QVERIFY(ds.locate("ID", {db::Value(id)}));
            QCOMPARE(ds.fieldByName("ZD_NR").asString().trimmed(), QString::fromLatin1(znak));
        }
        zrzut(m_ramka, "kpr_pelna");
        klawisz(Qt::Key_Tab);
        QCOMPARE(m_ramka->Label_tytul->text(), QStringLiteral("Księga przychodów-rozchodów, Marzec (tabela skrócona)"));
        QCOMPARE(m_kpr->Button_tab->text(), QStringLiteral("Zmiana podglądu [Tab]"));
        zrzut(m_ramka, "kpr_skrocona");

        // Ctrl+E on the stock-taking says so and writes nothing.
        QVERIFY(ds.locate("ID", {db::Value(r)}));
        m_t.okna.komunikaty.clear();
        klawisz(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Pozycja jest remanentem/")});
        // The printout comes through its hook.
        int wydruki = 0;
        // The lambda holds a local counter by reference, so the hook goes back to null before the
        // counter leaves its scope.
        hakiPrzegladarki().wydruk = [&](TForm_KPR &k) { wydruki += &k == m_kpr; };
        klawisz(Qt::Key_P, Qt::ControlModifier);
        hakiPrzegladarki().wydruk = nullptr;
        QCOMPARE(wydruki, 1);
        klawisz(Qt::Key_Escape);
    }

    void editsARowInTheGenericEditor()
    {
        wpis(1, "REM/1", "1000.00", 99, 1);
        wpis(3, "FV 1", "100.00", 2);
        const int b = wpis(5, "FV 2", "200.00", 5);
        otworz();
        QVERIFY(m_ramka);
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(b)}));
        bool edytowano = false;
        // The edit runs inside the F4 key press further down, so the handler has to be in place
        // before it. A failed check leaves only the lambda; edytowano, set after the last check,
        // tells the test that the handler got that far.
        gdyWidoczny<TForm_QX_Edit>([&] { return m_t.okno->findChild<TForm_QX_Edit *>(); }, [&](TForm_QX_Edit *e) {
            QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
            QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 2"));
            e->Button_F4->click();
            e->Button_F4->click();
            QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA (**)"));
            // The row of the 3rd already has this number, so the saved row must come back to the
            // browser with a star.
            e->Edit_dowod->setText(QStringLiteral("FV 1"));
            e->CE_zakup->setText(QStringLiteral("250,00"));
            zrzut(e, "qx_edit");
            e->Button_PgDn->click(); // the question's default: save
            QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
            edytowano = true;
            e->Button_ESC->click();
        });
        klawisz(Qt::Key_F4);
        QVERIFY(edytowano);
        db::Connection &f = *m_t.dm->FBCONNf;
        QCOMPARE(f.queryValue("SELECT zakup FROM kpr WHERE id=?", {b}).toMoney(), *Money::parse("250.00"));
        // An other-transactions row with only a purchase stays one.
        QCOMPARE(f.queryValue("SELECT coto FROM kpr WHERE id=?", {b}).toInt(), 5);
        dane::ClientDataSet &ds = m_ramka->CDS;
        QVERIFY(ds.locate("ID", {db::Value(b)}));
        QCOMPARE(ds.fieldByName("ZAKUP").asCurrency(), *Money::parse("250.00"));
        QCOMPARE(ds.fieldByName("ZD_NR").asString(), QStringLiteral("*"));
        zrzut(m_ramka, "kpr_po_edycji");
    }
};

VIMO_QTEST(TFormKprTest)
#include "tform_kpr_qtest.moc"
