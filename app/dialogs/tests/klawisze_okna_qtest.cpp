// Every way a window acts on its save key before the focused date field
// sees it, with a date typed and not yet taken when the key comes: a filter
// of the application's keys, a filter on the field, a shortcut, an action's
// shortcut, the window's own key handler. The date is ended first: a refused
// one brings its warning and the window does nothing, a taken one is what
// the window acts on.
#include "vimo_qtest.h"
#include "czesci_daty.h"

#include <pole_daty.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using vimo::TDate;
using vimo::dialogi::PoleDaty;

namespace {

const QDate kDataPrzed(2026, 11, 17);

enum class Sposob { filtrAplikacji, filtrPola, skrot, akcja, klawiszOkna };

// A window whose save (it records the field's date) hangs on one key, bound
// one of the ways above.
class OknoZapisu : public QWidget
{
public:
    OknoZapisu(Sposob s, QKeySequence klawisz) : m_sposob(s), m_klawisz(klawisz)
    {
        auto *l = new QVBoxLayout(this);
        inne = new QLineEdit(this);
        pole = new PoleDaty(QStringLiteral("DE_data"), false, this);
        pole->ustawRokPracy(2026);
        l->addWidget(inne);
        l->addWidget(pole);
        // room below the field for the reason of a refusal
        l->addStretch();
        resize(360, 160);
        switch (s) {
        case Sposob::filtrAplikacji:
            qApp->installEventFilter(this);
            break;
        case Sposob::filtrPola:
            pole->installEventFilter(this);
            break;
        case Sposob::skrot:
            QObject::connect(new QShortcut(klawisz, this), &QShortcut::activated, this, [this] { zapisz(); });
            break;
        case Sposob::akcja: {
            auto *a = new QAction(QStringLiteral("Zapisz"), this);
            a->setShortcut(klawisz);
            addAction(a);
            QObject::connect(a, &QAction::triggered, this, [this] { zapisz(); });
            break;
        }
        case Sposob::klawiszOkna:
            break;
        }
    }
    ~OknoZapisu() override { qApp->removeEventFilter(this); }

    QLineEdit *inne;
    PoleDaty *pole;
    QList<QDate> zapisane;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && (o == pole || isAncestorOf(qobject_cast<QWidget *>(o))) && nasz(e)) {
            zapisz();
            return true;
        }
        return false;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (m_sposob == Sposob::klawiszOkna && nasz(e))
            zapisz();
        else
            QWidget::keyPressEvent(e);
    }

private:
    bool nasz(QEvent *e) const
    {
        auto *k = static_cast<QKeyEvent *>(e);
        return QKeySequence(k->keyCombination()) == m_klawisz;
    }
    void zapisz() { zapisane << pole->date(); }

    Sposob m_sposob;
    QKeySequence m_klawisz;
};

} // namespace

class KlawiszeOknaTest : public QObject
{
    Q_OBJECT

private slots:
    void theDateIsEndedBeforeTheWindowActs_data()
    {
        QTest::addColumn<int>("sposob");
        QTest::addColumn<QKeySequence>("klawisz");
        QTest::addColumn<bool>("czesc");
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("ostrzezenie");
        QTest::addColumn<QDate>("data");
        struct Okno { const char *nazwa; Sposob s; QKeySequence k; };
        struct Wpis { const char *opis; bool czesc; const char *klawisze; QString ostrzezenie; QDate data; };
        const Okno okna[] = {
            {"PgDn in a filter of the application", Sposob::filtrAplikacji, QKeySequence(Qt::Key_PageDown)},
            {"Enter in a filter of the application", Sposob::filtrAplikacji, QKeySequence(Qt::Key_Return)},
            {"F2 in a filter on the field", Sposob::filtrPola, QKeySequence(Qt::Key_F2)},
            {"F10 as a shortcut", Sposob::skrot, QKeySequence(Qt::Key_F10)},
            {"Ctrl+S as an action's shortcut", Sposob::akcja, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"F12 in the window's key handler", Sposob::klawiszOkna, QKeySequence(Qt::Key_F12)},
        };
        const Wpis wpisy[] = {
            // (a day November lacks, "3111", is refused at its last key already)
            {"a year not whole, typed whole", false, "3011202", QStringLiteral("Nieprawidłowa data/3011202"), QDate()},
            {"day 0 left in the day", true, "0", QStringLiteral("Dzień spoza zakresu od 1 do 30/0"), QDate()},
            {"a day and month typed whole", false, "2011", {}, QDate(2026, 11, 20)},
            {"a day of one digit", true, "5", {}, QDate(2026, 11, 5)},
        };
        for (const Okno &o : okna)
            for (const Wpis &w : wpisy)
                QTest::addRow("%s: %s", o.nazwa, w.opis)
                    << int(o.s) << o.k << w.czesc << QString::fromLatin1(w.klawisze) << w.ostrzezenie << w.data;
    }
    void theDateIsEndedBeforeTheWindowActs()
    {
        QFETCH(int, sposob);
        QFETCH(QKeySequence, klawisz);
        QFETCH(bool, czesc);
        QFETCH(QString, klawisze);
        QFETCH(QString, ostrzezenie);
        QFETCH(QDate, data);
        auto okno = std::make_unique<OknoZapisu>(Sposob(sposob), klawisz);
        okno->show();
        okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(okno.get()));
        PoleDaty *pole = okno->pole;
        pole->ustawDate(TDate::fromQDate(kDataPrzed));
        okno->inne->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(okno->inne->hasFocus());
        pole->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pole->hasFocus());
        if (czesc) {
            QTest::keyClick(pole, Qt::Key_Down);
            QTest::keyClick(pole, Qt::Key_Up);
            QCOMPARE(pole->currentSection(), QDateTimeEdit::DaySection);
        }
        vimo::testing::PudelkoKomunikatow pudelko;
        vimo::testing::PudloOdmow odmowy;
        QTest::keyClicks(pole, klawisze);
        const QKeyCombination k = klawisz[0];
        QTest::keyClick(pole, k.key(), k.keyboardModifiers());
        // said beside the field, no box
        QCOMPARE(odmowy.pokazane, ostrzezenie.isEmpty() ? QStringList() : QStringList{ostrzezenie});
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QCOMPARE(pudelko.pokazane, QStringList());
        QVERIFY2(pudelko.pytania.isEmpty(), qPrintable(pudelko.pytania.join(u'|')));
        if (!ostrzezenie.isEmpty()) {
            QCOMPARE(okno->zapisane, QList<QDate>());
            QVERIFY(pole->hasFocus());
            QCOMPARE(pole->date(), kDataPrzed);
            // what was typed stays shown, to be put right
            QCOMPARE(pole->findChild<QLineEdit *>()->text(),
                     czesc ? klawisze + kDataPrzed.toString(QStringLiteral(".MM.yyyy")) : klawisze);
            return;
        }
        QCOMPARE(okno->zapisane, QList<QDate>{data});
    }
};

VIMO_QTEST(KlawiszeOknaTest)
#include "klawisze_okna_qtest.moc"
