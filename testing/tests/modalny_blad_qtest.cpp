// The runner's guard against a hanging screen test: a check that fails in
// a modal dialog's callback leaves the dialog open, and the routine under
// test would wait in its modal loop until CTest's timeout. This program
// fails on purpose; its CTest entries (okna_po_bledzie.cmake) run one
// failing test and the one after it, and expect the program to end at once
// with exactly that failure and to go on to the next test. A wait for a
// program that never ends (posto in the whole-filing tests) is bounded the
// same way: `TerminPosto` stops it at its bound and the test fails naming it.

#include "modalne.h"
#include "termin_posto.h"
#include "vimo_qtest.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

namespace {

// A dialog with the program's close guard: Esc and the close box do nothing.
class Strzezony : public QDialog
{
    Q_OBJECT
public:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

// A screen of the routine's own, not modal: it refuses the close box and
// goes once it closes.
class Ekran : public QWidget
{
    Q_OBJECT
public:
    Ekran() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

// A dialog its own test accepts: the test's helper is set only once the
// dialog is the active window, so that a helper set before it (by a test
// that has ended) has had its look at the dialog by then.
class Cel : public Strzezony
{
    Q_OBJECT
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && !m_przyjmowany) {
            m_przyjmowany = true;
            gdyWidoczny<Cel>([this] { return this; }, [](Cel *c) { c->done(QDialog::Accepted); });
        }
        return Strzezony::event(e);
    }

private:
    bool m_przyjmowany = false;
};

// A screen of the routine's own, not modal, that its own test closes, its
// helper set as Cel's is.
class CelEkran : public QWidget
{
    Q_OBJECT
public:
    CelEkran() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && !m_zamykany) {
            m_zamykany = true;
            gdyWidoczny<CelEkran>([this] { return this; }, [](CelEkran *c) { c->close(); });
        }
        return QWidget::event(e);
    }

private:
    bool m_zamykany = false;
};

// The shown screen of that kind, looked for among all the windows (as a
// test finds a form that a browser docks).
CelEkran *celEkranNaWidoku()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *c = qobject_cast<CelEkran *>(w); c && c->isVisible())
            return c;
    return nullptr;
}

class ModalnyBlad : public QObject
{
    Q_OBJECT
private slots:
    void bladWOknieKonczyTestOdRazu()
    {
        naModalnym<Strzezony>([](Strzezony *) { QVERIFY2(false, "celowy błąd w oknie"); });
        Strzezony d;
        d.exec();
        // What the routine under test shows after the failed one: closed too.
        QMessageBox kolejne(QMessageBox::Information, QStringLiteral("Komunikat"), QStringLiteral("Drugie okno"));
        kolejne.exec();
    }

    // The dialog closed after the failure opens the next one as it ends, while
    // the guard is still closing it.
    void oknoOtwartePrzyZamknieciuInnego()
    {
        naModalnym<Strzezony>([](Strzezony *) { QVERIFY2(false, "celowy błąd w oknie"); });
        Strzezony d;
        QObject::connect(&d, &QDialog::finished, [] {
            Strzezony kolejne;
            kolejne.exec();
        });
        d.exec();
    }

    // The routine shows a screen of its own and waits in its own loop until
    // the screen is gone (as it waits for a docked screen's hand-back); the
    // check fails on the screen, which is no modal dialog: a window of its
    // own, or docked in the test's window.
    void petlaCzekajacaNaEkran_data()
    {
        QTest::addColumn<bool>("wOknie");
        QTest::newRow("osobno") << false;
        QTest::newRow("w oknie") << true;
    }
    void petlaCzekajacaNaEkran()
    {
        QFETCH(bool, wOknie);
        QWidget okno;
        QPointer<Ekran> e = new Ekran;
        if (wOknie) {
            e->setParent(&okno);
            okno.show();
        }
        gdyWidoczny<Ekran>([e] { return e.data(); }, [](Ekran *) { QVERIFY2(false, "celowy błąd na ekranie"); });
        e->show();
        QEventLoop petla;
        QObject::connect(e.data(), &QObject::destroyed, &petla, &QEventLoop::quit);
        petla.exec();
    }

    // A check fails before the routine opens the dialog its helper waits for.
    void bladPrzedOknemPomocnika()
    {
        naModalnym<Cel>([](Cel *) { QFAIL("the helper of a test that has ended drove this dialog"); });
        QVERIFY2(false, "celowy błąd przed oknem");
    }

    // The same before a screen that is no modal dialog.
    void bladPrzedEkranemPomocnika()
    {
        gdyWidoczny<CelEkran>(celEkranNaWidoku,
                              [](CelEkran *) { QFAIL("the helper of a test that has ended drove this screen"); });
        QVERIFY2(false, "celowy błąd przed ekranem");
    }

    // A program that never ends, waited for as the e-declaration transmitter
    // waits for posto: a loop that ends on the process's own signals only.
    void programBezKoncaKonczySieWTerminie()
    {
        const QString sen = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sen.isEmpty());
        const uslugitest::TerminPosto termin(QStringLiteral("sleep 600, awaited as posto"), std::chrono::seconds(2),
                                             sen);
        QProcess proc;
        QEventLoop petla;
        QObject::connect(&proc, &QProcess::finished, &petla, &QEventLoop::quit);
        proc.start(sen, {QStringLiteral("600")});
        QVERIFY(proc.waitForStarted(30000));
        petla.exec();
    }

    void nastepnyTestBiegnie() { QVERIFY(true); }

    // The next test's dialog of the same kind is driven by its own helper.
    void nastepnyTestMaSwojeOkno()
    {
        Cel d;
        QCOMPARE(d.exec(), int(QDialog::Accepted));
    }

    // The next test's screen of the same kind, waited for in a loop, is
    // closed by its own helper.
    void nastepnyTestMaSwojEkran()
    {
        QPointer<CelEkran> e = new CelEkran;
        QEventLoop petla;
        QObject::connect(e.data(), &QObject::destroyed, &petla, &QEventLoop::quit);
        e->show();
        petla.exec();
        QVERIFY(!e);
    }
};

} // namespace

VIMO_QTEST(ModalnyBlad)
#include "modalny_blad_qtest.moc"
