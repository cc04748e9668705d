/*
 * Drives the contractor chooser with simulated key clicks inside a bare host window and checks
 * what reaches the host's own fields. initTestCase puts a single contractor into a temporary
 * company database and lends the open connection to the data module; cleanupTestCase takes it
 * back. The three test slots each build their own host and chooser, so that one row is the state
 * they share. Between them they cover the lookup on leaving a field, the switch between editing
 * and browsing, and the tooltip that stands in for text wider than its box.
 */
#include "vimo_qtest.h"
#include "tform_kontr_wybor.h"
#include "podpowiedz_pola.h"

#include <bazy_testowe.h>
#include "tdm.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

using namespace vimo;

class KontrWyborTest : public QObject
{
    Q_OBJECT

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    // Declared after the database it connects to, so it is destroyed first and the database is not
    // dropped under an open connection.
    db::Connection f;
    Tdm dm;

private slots:
    void initTestCase()
    {
        f = baza.connect();
        // The logo is in capitals and the NIP has dashes, while the tests type "kup" and
        // "PL7250000000"; the row differs from the typed text so that the matching itself is
        // tested.
        f.execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, opis, def_nr, g_tp, g_mk, g_vat_rr, g_imp,"
                  " g_ro, skasowany) VALUES (0, 'KUP', 'Kupiec', 'Łódź', '725-000-00-00', 'TOWARY', 'FV/', 1, 0, 0, 0,"
                  " 1, 'N')");
        dm.FBCONNf = &f;
    }
    // The data module holds a plain pointer to a member of this class, so it is cleared before
    // that member goes away.
    void cleanupTestCase() { dm.FBCONNf = nullptr; }

    void aTypedLogoOrNipFindsTheContractorAndFillsTheHost()
    {
        QWidget host;
        auto *k = new registers::TForm_kontr_wybor(&host);
        auto *dalej = new QLineEdit(&host);
        auto *opis = new QComboBox(&host);
        opis->addItems({QStringLiteral("SPRZEDAŻ"), QStringLiteral("USŁUGI")});
        auto *dowod = new QLineEdit(&host);
        auto *tp = new QLineEdit(&host);
        // These four pointers name the host widgets the chooser fills after a lookup: where the
        // focus goes next, the description, the document number and the G_TP mark. They are set
        // before a key is typed.
        k->skocz_do = dalej;
        k->opis_zd_gosp = opis;
        k->nr_dokumentu = dowod;
        k->G_TP = tp;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        k->Edit_logo->setFocus();
        QTest::keyClicks(k->Edit_logo, QStringLiteral("kup"));
        // Tab leaves the field, and the checks below rely on the lookup having finished by the
        // time the key click returns.
        QTest::keyClick(k->Edit_logo, Qt::Key_Tab);
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Kupiec"));
        QCOMPARE(k->Edit_adres->text(), QStringLiteral("Łódź"));
        QVERIFY(k->Label_wstawiono->isVisible());
        // "TOWARY" was not among the combo's two items. It goes in at the front, which is why
        // "SPRZEDAŻ" moves from index 0 to index 1.
        QCOMPARE(opis->currentText(), QStringLiteral("TOWARY"));
        QCOMPARE(opis->itemText(1), QStringLiteral("SPRZEDAŻ"));
        QCOMPARE(dowod->text(), QStringLiteral("FV/"));
        QCOMPARE(tp->text(), QStringLiteral("1"));
        QVERIFY(dalej->hasFocus());

        // By NIP typed with its country prefix: the prefix stays in front.
        k->Edit_nazwa->clear();
        // Name and NIP are emptied so that the values checked below cannot be left over from the
        // lookup by logo.
        k->Edit_NIP->clear();
        k->Edit_NIP->setFocus();
        QTest::keyClicks(k->Edit_NIP, QStringLiteral("PL7250000000"));
        QTest::keyClick(k->Edit_NIP, Qt::Key_Tab);
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Kupiec"));
        // The digits come back in the stored form: typed PL7250000000, stored 725-000-00-00, shown
        // PL725-000-00-00.
        QCOMPARE(k->Edit_NIP->text(), QStringLiteral("PL725-000-00-00"));

        // "Nie wyszukuj": a one-off contractor stays as typed.
        k->CB_dontsearch->setChecked(true);
        k->Edit_nazwa->setText(QStringLiteral("Jednorazowy"));
        k->Edit_logo->setFocus();
        k->Edit_logo->clear();
        // This logo exists in the table, so a lookup would have replaced the name with "Kupiec";
        // the unchanged name proves that none was done.
        QTest::keyClicks(k->Edit_logo, QStringLiteral("KUP"));
        QTest::keyClick(k->Edit_logo, Qt::Key_Tab);
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Jednorazowy"));
    }

    void browsingHidesTheSearchAndLocksTheEdits()
    {
        QWidget host;
        auto *k = new registers::TForm_kontr_wybor(&host);
        auto *dalej = new QLineEdit(&host);
        dalej->move(0, 200);
        k->skocz_do = dalej;
        host.resize(800, 260);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QWidget *wyszukiwanie[] = {k->Edit_logo, k->Edit_NIP, k->Button_lista, k->Button_GUS, k->Button_F7,
                                   k->CB_dontsearch, k->Label_tytul, k->Label1, k->Label_NIP, k->Label_pomin,
                                   k->Image_w_dol};
        QLineEdit *edity[] = {k->Edit_logo, k->Edit_NIP, k->Edit_nazwa, k->Edit_adres};
        // Browsing comes first and again last, so both directions of the switch are tested and not
        // just the state after construction.
        for (const bool edycja : {false, true, false}) {
            k->ustaw_edit_mode(edycja);
            for (QWidget *w : wyszukiwanie)
                QVERIFY2(w->isVisible() == edycja, qPrintable(w->objectName()));
            QVERIFY(k->Edit_nazwa->isVisible());
            QVERIFY(k->Edit_adres->isVisible());
            for (QLineEdit *e : edity) {
                QVERIFY2(e->isReadOnly() == !edycja, qPrintable(e->objectName()));
                QCOMPARE(e->font().bold(), !edycja);
                // Bold blue text is the sign of a locked field. In edit mode both the weight and
                // the colour have to be gone again.
                QCOMPARE(e->palette().color(QPalette::Text) == QColor(Qt::blue), !edycja);
            }
        }
        // Read-only, a typed key changes nothing and nothing is looked up.
        k->Edit_nazwa->setText(QStringLiteral("Zapisany"));
        k->Edit_nazwa->setFocus();
        QTest::keyClicks(k->Edit_nazwa, QStringLiteral("xyz"));
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Zapisany"));
        k->ustaw_edit_mode(true);

        // Down skips to the host's field.
        k->Edit_logo->setFocus();
        // Focus changes arrive through the event loop, hence the retrying checks on both sides of
        // the Down key.
        QTRY_VERIFY(k->Edit_logo->hasFocus());
        QTest::keyClick(k->Edit_logo, Qt::Key_Down);
        QTRY_VERIFY(dalej->hasFocus());
    }

    // The chooser keeps the width its entry form gives it; a name or address
    // longer than its box shows whole as the box's tooltip, a short one
    // carries none, and widening the box drops the tooltip again.
    void aNameCutByTheBoxShowsWholeAsItsTooltip()
    {
        QWidget host;
        auto *k = new registers::TForm_kontr_wybor(&host);
        k->setFixedWidth(420);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString dluga = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żółw” Łukasz Źdźbło spółka jawna");
        struct Przypadek
        {
            QLineEdit *pole;
            QString tekst;
            bool podpowiedz;
        };
        // A long text is followed by a short or empty one in the same box, so a stale tooltip
        // would show. The address has 53 characters and the expected tooltip holds the first 50,
        // ending in "Śródmieś".
        const Przypadek przypadki[] = {
            {k->Edit_nazwa, dluga.left(50), true},
            {k->Edit_nazwa, QStringLiteral("Kupiec"), false},
            {k->Edit_adres, QStringLiteral("ul. Świętokrzyska 123/45, 00-001 Warszawa Śródmieście"), true},
            {k->Edit_adres, QString(), false},
        };
        for (const Przypadek &p : przypadki) {
            p.pole->setText(p.tekst);
            QCOMPARE(p.pole->width() < 420, true);
            QCOMPARE(p.pole->toolTip(), p.podpowiedz ? p.tekst.left(50) : QString());
            // The helper that tells whether a text fits must agree with the tooltip in every case.
            QCOMPARE(dialogi::tekstMiesciSie(p.pole), !p.podpowiedz);
        }
        // Typed, as the bookkeeper enters a one-off contractor (key clicks
        // carry ASCII only).
        const QString wpisana = QStringLiteral("Przedsiebiorstwo Handlowo-Uslugowe Zolw Lukasz Zdzblo sp.j.").left(50);
        k->Edit_nazwa->clear();
        k->Edit_nazwa->setFocus();
        QTest::keyClicks(k->Edit_nazwa, wpisana);
        QCOMPARE(k->Edit_nazwa->toolTip(), wpisana);
        // 1400 pixels hold the whole name. The resize is handled in the event loop, so the tooltip
        // is waited for.
        k->setFixedWidth(1400);
        QTRY_VERIFY(k->Edit_nazwa->toolTip().isEmpty());

        // Browsing (the search controls hidden), the name and the address
        // still take the chooser's width, and a name set by the program
        // shows its beginning.
        k->ustaw_edit_mode(false);
        k->Edit_nazwa->clearFocus();
        k->setFixedWidth(700);
        k->Edit_nazwa->setText(dluga.left(50));
        QTRY_VERIFY2(k->Edit_nazwa->width() > 600, qPrintable(QString::number(k->Edit_nazwa->width())));
        QVERIFY(k->Edit_adres->width() > 600);
        // QLineEdit leaves the cursor at the end after setText, which would scroll a long name to
        // its tail; position 0 shows that the chooser moved it back.
        QCOMPARE(k->Edit_nazwa->cursorPosition(), 0);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included below it.
VIMO_QTEST(KontrWyborTest)
#include "tform_kontr_wybor_qtest.moc"
