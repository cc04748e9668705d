// The runner's guard against a hanging screen test: a check that fails in
// a modal dialog's callback leaves the dialog open, and the routine under
// test would wait in its modal loop until CTest's timeout. This program
// fails on purpose; its CTest entry (okna_po_bledzie.cmake) expects it to
// end at once with exactly that failure and to go on to the next test.

#include "modalne.h"
#include "vimo_qtest.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>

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

} // namespace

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
    void nastepnyTestBiegnie() { QVERIFY(true); }
};

VIMO_QTEST(ModalnyBlad)
#include "modalny_blad_qtest.moc"
