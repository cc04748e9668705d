#include "vimo_qtest.h"
#include "okno_modalne.h"
#include "vdialog.h"

#include <QTest>
#include <QTimer>

using vimo::dialogi::OknoModalne;

using namespace vimo;

namespace {

// Counts its first shows and what it saw of itself while the hook ran.
template <class Baza>
class Liczacy : public Baza
{
public:
    Liczacy() : Baza(nullptr) {}
    int pierwszych = 0;
    bool pokazanaWHaku = false;

protected:
    void pierwszePokazanie() override
    {
        ++pierwszych;
        pokazanaWHaku = this->pokazanaJuz();
    }
};

class Zamykany : public OknoModalne
{
public:
    Zamykany() : OknoModalne(nullptr) {}
    void zakoncz(int w) { zakonczZWynikiem(w); }
};

} // namespace

class OknoModalneTest : public QObject
{
    Q_OBJECT
private slots:
    // The hook runs once, at the first show, with the dialog already
    // counted as shown; a dialog shown again keeps what it showed.
    void firstShowHookRunsOnce()
    {
        Liczacy<OknoModalne> o;
        Liczacy<dialogi::VDialog> v;
        for (QDialog *d : {static_cast<QDialog *>(&o), static_cast<QDialog *>(&v)}) {
            d->show();
            d->hide();
            d->show();
        }
        QCOMPARE(o.pierwszych, 1);
        QCOMPARE(v.pierwszych, 1);
        QVERIFY(o.pokazanaWHaku);
        QVERIFY(v.pokazanaWHaku);
        QVERIFY(o.pokazanaJuz());
    }

    // The window's own close box does nothing until the dialog closes
    // itself or lets it through.
    void closeGuard()
    {
        Zamykany z;
        z.show();
        QVERIFY(!z.close());
        QVERIFY(z.isVisible());
        z.setZamykanieWolne(true);
        QVERIFY(z.close());
        QVERIFY(!z.isVisible());

        Zamykany w;
        QTimer::singleShot(0, &w, [&w] {
            QVERIFY(!w.close());
            w.zakoncz(7);
        });
        QCOMPARE(w.exec(), 7);
    }

    // VDialog refuses Esc's reject() and accept() as well, but not its own close.
    void vdialogGuardsRejectAndAccept()
    {
        dialogi::VDialog d(nullptr);
        QTimer::singleShot(0, &d, [&d] {
            d.reject();
            d.accept();
            QVERIFY(!d.close());
            QVERIFY(d.isVisible());
            d.zamknij(3);
        });
        QCOMPARE(d.exec(), 3);
    }
};

VIMO_QTEST(OknoModalneTest)
#include "okno_modalne_qtest.moc"
