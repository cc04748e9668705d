#include "vimo_qtest.h"
#include "okna_testowe.h"

#include <dokowanie.h>
#include <ekran_dokowany.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using vimo::dialogi::EkranDokowany;
using vimo::dialogi::WynikEkranu;
using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::poZamknieciu;
using vimo::dialogi::pokazBlad;

using namespace vimo;

namespace {

// A screen as the docked screens are: Enter saves (row 7, register row 9
// when it has one), Esc leaves without saving, after the question when
// something was typed.
class EkranProby : public EkranDokowany
{
public:
    explicit EkranProby(QWidget *owner = nullptr, bool rzuca = false) : EkranDokowany(owner), m_rzuca(rzuca)
    {
        auto *l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
        resize(300, 100);
    }
    QLineEdit *edit = nullptr;
    int pokazan = 0;
    bool zZewnatrz = false;

protected:
    void FormShow() override
    {
        ++pokazan;
        if (m_rzuca)
            throw std::runtime_error("tabela kpr nie istnieje");
        edit->setFocus();
    }
    bool zamkniecieZZewnatrz() override { return zZewnatrz; }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return)
            zamknij(WynikEkranu{7, edit->text() == u"rej" ? 9 : 0});
        else if (e->key() == Qt::Key_Escape) {
            if (!powrocicDoEdycji(!edit->text().isEmpty(), edit))
                zamknij();
        } else
            EkranDokowany::keyPressEvent(e);
    }

private:
    bool m_rzuca;
};

// The main window as far as docking goes: a panel that takes the screens,
// and the focus given back when one goes, as the frame does.
struct OknoProby : OknoGlowne
{
    QWidget panel;
    QList<QWidget *> wrocDo;
    void dokujNaMain(QWidget *forma, QWidget *wroc_do) override
    {
        wrocDo << wroc_do;
        forma->setParent(&panel, Qt::Widget);
        forma->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(forma, &QObject::destroyed, &panel, [this, w = QPointer<QWidget>(wroc_do)] {
            dm().FormClose(nullptr);
            oddajFokus(w);
        });
        forma->show();
    }
    void dokujNaPanelu(QWidget *, QWidget *) override {}
    void wlaczOkno(bool) override {}
    void oddajFokus(QWidget *w) override
    {
        if (w && w->isVisible() && w->isEnabled())
            w->setFocus();
    }
    bool mozeZamknac(QWidget *) override { return true; }
    void czekaj(bool, const QString &) override {}
    void drukuje(bool) override {}
};

// The window the screen is opened from, with the control that opens it.
struct Otwierajacy
{
    QWidget okno;
    QPushButton *przycisk = new QPushButton(QStringLiteral("Otwórz"), &okno);
    QLineEdit *inne = new QLineEdit(&okno);
    Otwierajacy()
    {
        auto *l = new QVBoxLayout(&okno);
        l->addWidget(przycisk);
        l->addWidget(inne);
    }
};

} // namespace

class EkranDokowanyTest : public QObject
{
    Q_OBJECT
    Tdm *m_dm = nullptr;
    testing::OknaTestowe m_okna;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        qputenv("VIMO_HOME", m_dir.path().toUtf8());
        m_dm = new Tdm();
        m_dm->ustawOkna(&m_okna);
    }
    void cleanupTestCase()
    {
        m_dm->ustawOkna(nullptr);
        delete m_dm;
    }
    void init()
    {
        m_okna.komunikaty.clear();
        m_okna.pytania.clear();
        m_okna.odpowiedzi.clear();
    }

    // The way out decides the hand-back; the caller waits for it without
    // polling and the focus is back on the control it came from, docked in
    // the main window or on its own.
    void handBackAndFocus_data()
    {
        QTest::addColumn<bool>("dokowany");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QList<int>>("klawisze");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("id_rej");
        QTest::addColumn<QStringList>("pytania");
        using L = QList<int>;
        const QStringList pytanie{QStringLiteral("Powrócić do edycji?")};
        for (const bool dokowany : {false, true}) {
            const char *gdzie = dokowany ? "docked: " : "alone: ";
            QTest::addRow("%ssaved row", gdzie) << dokowany << QString() << L{Qt::Key_Return} << 7 << 0 << QStringList();
            QTest::addRow("%ssaved with a register row", gdzie)
                << dokowany << QStringLiteral("rej") << L{Qt::Key_Return} << 7 << 9 << QStringList();
            QTest::addRow("%sEsc hands back none", gdzie) << dokowany << QString() << L{Qt::Key_Escape} << 0 << 0 << QStringList();
            // The default answer goes back to the edit; a second Esc asked
            // again is answered No.
            QTest::addRow("%sEsc after typing asks first", gdzie)
                << dokowany << QStringLiteral("x") << L{Qt::Key_Escape, Qt::Key_Escape} << 0 << 0
                << QStringList{pytanie[0], pytanie[0]};
        }
    }
    void handBackAndFocus()
    {
        QFETCH(bool, dokowany);
        QFETCH(QString, tekst);
        QFETCH(QList<int>, klawisze);
        QFETCH(int, id);
        QFETCH(int, id_rej);
        QFETCH(QStringList, pytania);

        OknoProby glowne;
        if (dokowany) {
            m_dm->ustawOknoGlowne(&glowne);
            glowne.panel.resize(400, 300);
            glowne.panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&glowne.panel));
        }
        Otwierajacy o;
        if (!dokowany) {
            o.okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&o.okno));
        } else {
            // Docked, the opener is a control of the main window.
            o.okno.setParent(&glowne.panel);
            o.okno.show();
        }
        o.inne->setFocus();
        m_okna.odpowiedzi = {1, 2};

        QPointer<EkranProby> e = new EkranProby();
        e->pokaz(o.przycisk);
        if (dokowany)
            QCOMPARE(glowne.wrocDo, QList<QWidget *>{o.przycisk});
        QCOMPARE(e->pokazan, 1);
        e->edit->setText(tekst);
        QTimer::singleShot(0, e, [&] {
            for (int k : klawisze)
                QTest::keyClick(e->edit, Qt::Key(k));
        });
        const WynikEkranu w = czekajNaWynik(e);
        QCOMPARE(w.id, id);
        QCOMPARE(w.id_rej, id_rej);
        QCOMPARE(bool(w), id > 0);
        QCOMPARE(m_okna.pytania, pytania);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!e, "the screen deletes itself once it has closed");
        if (!dokowany) {
            o.okno.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&o.okno));
        }
        QTRY_COMPARE(QApplication::focusWidget(), o.przycisk);
        m_dm->ustawOknoGlowne(nullptr);
        QCOMPARE(m_dm->stos_poziom, int8_t(-1));
    }

    // Only the screen's own ways out close it, unless it lets a request
    // from elsewhere through; then it hands back what it has set.
    void closeFromElsewhere()
    {
        EkranProby e;
        e.show();
        QVERIFY(!e.close());
        QVERIFY(e.isVisible());
        QVERIFY(!e.zakonczonyJuz());
        e.zZewnatrz = true;
        e.ustawWynik(WynikEkranu{3, 0});
        dialogi::OdbiorWyniku odbior(&e);
        QVERIFY(e.close());
        QVERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 3);
        QCOMPARE(e.property("zamykanieWolne").toBool(), false);

        EkranProby wolny;
        wolny.setZamykanieWolne(true);
        wolny.show();
        QVERIFY(wolny.close());
        QVERIFY(wolny.property("zamykanieWolne").toBool());
    }

    // The first show runs the set-up once; a later show does not.
    void setUpRunsOnce()
    {
        EkranProby e;
        e.show();
        e.hide();
        e.show();
        QCOMPARE(e.pokazan, 1);
    }

    // A set-up that fails is shown as the program shows failures and
    // logged; the screen stays open.
    void failingSetUpIsShownNotThrown()
    {
        EkranProby e(nullptr, true);
        e.show();
        QVERIFY(e.isVisible());
        QCOMPARE(m_okna.komunikaty, QStringList{QStringLiteral("BŁĄD/Wystąpił błąd/[tabela kpr nie istnieje]")});
        QFile log(Tdm::errorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("tabela kpr nie istnieje"));
    }

    // A screen that goes with its frame, never closed, hands back none
    // (or what it had set) to a caller still waiting; a caller that comes
    // after the end gets the hand-back at once.
    void goneWithoutClosing()
    {
        auto *rama = new QWidget;
        auto *e = new EkranProby(rama);
        e->ustawWynik(WynikEkranu{0, 0});
        QTimer::singleShot(0, rama, [rama] { delete rama; });
        QCOMPARE(czekajNaWynik(e), WynikEkranu{});

        EkranProby z;
        z.show();
        z.zamknij(5);
        QCOMPARE(czekajNaWynik(&z).id, 5);
        QCOMPARE(czekajNaWynik(nullptr), WynikEkranu{});
    }

    // The continuation runs once with the hand-back, and not after its
    // context went.
    void continuation()
    {
        QList<int> ids;
        QObject kontekst;
        auto *e = new EkranProby;
        e->show();
        poZamknieciu(e, &kontekst, [&](const WynikEkranu &w) { ids << w.id; });
        e->zamknij(4);
        e->zamknij(6);  // a second way out once it has ended changes nothing
        QCOMPARE(ids, QList<int>{4});
        delete e;
        QCOMPARE(ids, QList<int>{4});

        auto *bezKontekstu = new EkranProby;
        {
            QObject krotki;
            poZamknieciu(bezKontekstu, &krotki, [&](const WynikEkranu &w) { ids << w.id; });
        }
        bezKontekstu->show();
        bezKontekstu->zamknij(8);
        QCOMPARE(ids, QList<int>{4});
        delete bezKontekstu;
    }

    // The failure box: "BŁĄD", the text and the cause in brackets; a
    // result of feature code shows only its failure.
    void failureBox()
    {
        pokazBlad(nullptr, QStringLiteral("Wystąpił błąd zapisu"), QStringLiteral("lock conflict"));
        pokazBlad(nullptr, QStringLiteral("Puste"), QString());
        QVERIFY(pokazBlad(nullptr, QStringLiteral("nic"), naKrawedzi([] { return 1; })));
        QVERIFY(!pokazBlad(nullptr, QStringLiteral("Odczyt"),
                           naKrawedzi([]() -> int { throw db::DbError::usage("brak kolumny"); })));
        QCOMPARE(m_okna.komunikaty, (QStringList{QStringLiteral("BŁĄD/Wystąpił błąd zapisu/[lock conflict]"),
                                                 QStringLiteral("BŁĄD/Puste/[]"), QStringLiteral("BŁĄD/Odczyt/[brak kolumny]")}));
    }
};

VIMO_QTEST(EkranDokowanyTest)

#include "ekran_dokowany_qtest.moc"
