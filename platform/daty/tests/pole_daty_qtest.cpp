// The date field as both programs build on it, in a window of its own: the
// table of keys typed whole and part by part, and a field from the state a
// new user starts in (empty), edited as a bookkeeper edits a birth date.
#include "czesci_daty_pola.h"
#include "odmowy_pokazane.h"
#include "vimo_qtest.h"

#include <nota_odmowy.h>
#include <pole_daty_czesciami.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using vimo::daty::PoleDatyCzesciami;
using vimo::testing::PudelkoOstrzezen;
using vimo::testing::PudloOdmow;

namespace {

// A window of the field, a line edit before it and one after it.
struct Okno
{
    explicit Okno(bool mozeBycPusta)
    {
        okno.setObjectName(QStringLiteral("okno"));
        auto *uklad = new QVBoxLayout(&okno);
        przed = new QLineEdit(&okno);
        przed->setObjectName(QStringLiteral("przed"));
        pole = new PoleDatyCzesciami(&okno, mozeBycPusta);
        pole->setObjectName(QStringLiteral("pole"));
        po = new QLineEdit(&okno);
        po->setObjectName(QStringLiteral("po"));
        uklad->addWidget(przed);
        uklad->addWidget(pole);
        uklad->addWidget(po);
        // room below the field for the note of the longest reason
        uklad->addStretch();
        okno.resize(420, 240);
        okno.show();
        okno.activateWindow();
    }

    QWidget okno;
    QLineEdit *przed = nullptr;
    PoleDatyCzesciami *pole = nullptr;
    QLineEdit *po = nullptr;
};

void pisz(QWidget *w, const QString &t)
{
    for (const QChar c : t)
        QTest::keyClick(w, c.toLatin1());
}

} // namespace

class PoleDatyTest : public QObject
{
    Q_OBJECT

private slots:
    // Every case of the table in a field holding a date and in one that
    // may stay empty; no message box comes, the refusals are said beside
    // the field.
    void tabelaKlawiszy_data() { QTest::addColumn<bool>("mozeBycPusta"); QTest::newRow("a date") << false; QTest::newRow("may be empty") << true; }
    void tabelaKlawiszy()
    {
        QFETCH(bool, mozeBycPusta);
        Okno o(mozeBycPusta);
        QVERIFY(QTest::qWaitForWindowActive(&o.okno));
        vimo::testing::typujKazdaCzescPola<PudelkoOstrzezen>(o.pole, o.przed, {}, true, 2026);
    }

    // The field empty, as at the first run: a birth date typed whole, a
    // letter refused beside it with the keys after it landing, then
    // edited by Ctrl+Backspace and Backspace with nothing said until the
    // field is left; left unreadable by a click on the next field, it has
    // the focus back with the text typed, and the year typed then completes
    // it.
    void odPustegoPola()
    {
        Okno o(true);
        QVERIFY(QTest::qWaitForWindowActive(&o.okno));
        PoleDatyCzesciami *pole = o.pole;
        QLineEdit *tekst = pole->findChild<QLineEdit *>();
        QVERIFY(pole->pusta());
        o.przed->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(o.przed->hasFocus());
        QTest::keyClick(o.przed, Qt::Key_Tab);
        QTRY_VERIFY(pole->hasFocus());
        PudelkoOstrzezen pudelko;
        PudloOdmow odmowy;
        const auto nota = [&] { return vimo::odmowa::notaOdmowy(&o.okno); };

        // "3" and a letter no date has: refused, the text and the cursor as
        // they were; the "1" and the rest land after the "3"
        pisz(pole, QStringLiteral("3"));
        QTest::keyClick(pole, 'x');
        QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Niedozwolony znak „x”/3x")});
        QCOMPARE(tekst->text(), QStringLiteral("3"));
        QCOMPARE(tekst->cursorPosition(), 1);
        QVERIFY(pole->hasFocus());
        QVERIFY(nota() && nota()->isVisible());
        const QString niewidoczna = vimo::testing::tekstNiewidoczny(nota());
        QVERIFY2(niewidoczna.isEmpty(), qPrintable(niewidoczna));
        pisz(pole, QStringLiteral("1.05.1980"));
        QCOMPARE(pole->date(), QDate(1980, 5, 31));
        QCOMPARE(tekst->text(), QStringLiteral("31.05.1980"));

        // Ctrl+Backspace takes the year: "31.05." is said nothing of while
        // it is edited; Backspace twice and another month, then the year
        QTest::keyClick(pole, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(tekst->text(), QStringLiteral("31.05."));
        QTest::keyClick(pole, Qt::Key_Backspace);
        QTest::keyClick(pole, Qt::Key_Backspace);
        QCOMPARE(tekst->text(), QStringLiteral("31.0"));
        pisz(pole, QStringLiteral("7.1981"));
        QCOMPARE(odmowy.pokazane.size(), 1);
        QCOMPARE(pole->date(), QDate(1981, 7, 31));

        // Ctrl+Backspace again and a click on the next field: "31.07." is
        // no date of any year; the focus goes where it was put, the keys
        // typed next land there, and the field keeps "31.07." with its
        // reason beside it
        QTest::keyClick(pole, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(tekst->text(), QStringLiteral("31.07."));
        QCOMPARE(odmowy.pokazane.size(), 1);
        QTest::mouseClick(o.po, Qt::LeftButton);
        QTRY_COMPARE(odmowy.pokazane.size(), 2);
        QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Nieprawidłowa data/31.07."));
        QTRY_COMPARE(tekst->text(), QStringLiteral("31.07."));
        QVERIFY(o.po->hasFocus());
        QCOMPARE(odmowy.poWyjsciu, QStringList{QStringLiteral("Nieprawidłowa data/po")});
        QTest::keyClicks(o.po, QStringLiteral("850"));
        QCOMPARE(o.po->text(), QStringLiteral("850"));
        QCOMPARE(tekst->text(), QStringLiteral("31.07."));
        // the field holds the date of before the edit meanwhile
        QCOMPARE(pole->date(), QDate(1981, 7, 31));
        QVERIFY(nota()->isVisible());
        QCOMPARE(nota()->text(), QStringLiteral("Nieprawidłowa data"));
        // clicked at its end, the field goes on with what it kept
        QTest::mouseClick(tekst, Qt::LeftButton, {}, QPoint(tekst->width() - 2, tekst->height() / 2));
        QTRY_VERIFY(pole->hasFocus());
        QTest::keyClick(pole, Qt::Key_End);
        pisz(pole, QStringLiteral("1982"));
        QCOMPARE(tekst->text(), QStringLiteral("31.07.1982"));
        QTest::keyClick(pole, Qt::Key_Tab);
        QTRY_VERIFY(o.po->hasFocus());
        QCOMPARE(pole->date(), QDate(1982, 7, 31));
        QVERIFY(!nota()->isVisible());
        QCOMPARE(odmowy.pokazane.size(), 2);
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
    }

    // Typed with the cursor anywhere in the date and nothing selected,
    // the keys stay in the field: the amount beside it keeps its figure.
    void klawiszeNieWychodzaZPola()
    {
        Okno o(false);
        QVERIFY(QTest::qWaitForWindowActive(&o.okno));
        o.pole->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
        o.przed->setText(QStringLiteral("Jan"));
        o.po->setObjectName(QStringLiteral("Kwota"));
        o.po->setText(QStringLiteral("123 456,78"));
        PudloOdmow odmowy;
        const QStringList bledy = vimo::testing::klawiszeZostajaWPolu(o.pole, {o.przed, o.po}, QDate(1980, 3, 15));
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'\n')));
        QVERIFY(!odmowy.pokazane.isEmpty());
    }

    // Refused when a window's key comes (PgDn), the text typed stays with
    // the cursor where it stood: the digit typed next goes there.
    void poOdmowieKlawiszTamGdzieKursor()
    {
        Okno o(false);
        QVERIFY(QTest::qWaitForWindowActive(&o.okno));
        PoleDatyCzesciami *pole = o.pole;
        pole->setDate(QDate(2027, 5, 20));
        pole->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pole->hasFocus());
        QLineEdit *tekst = pole->findChild<QLineEdit *>();
        PudloOdmow odmowy;
        QTest::keyClick(pole, Qt::Key_Home);
        QTest::keyClick(pole, Qt::Key_Delete);
        QCOMPARE(tekst->text(), QStringLiteral("0.05.2027"));
        QCOMPARE(tekst->cursorPosition(), 0);
        QTest::keyClick(pole, Qt::Key_PageDown);
        QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Dzień spoza zakresu od 1 do 31/0.05.2027")});
        QCOMPARE(tekst->text(), QStringLiteral("0.05.2027"));
        QCOMPARE(tekst->cursorPosition(), 0);
        QTest::keyClick(pole, '2');
        QCOMPARE(tekst->text(), QStringLiteral("20.05.2027"));
        QTest::keyClick(pole, Qt::Key_Tab);
        QTRY_VERIFY(o.po->hasFocus());
        QCOMPARE(pole->date(), QDate(2027, 5, 20));
        QCOMPARE(odmowy.pokazane.size(), 1);
    }
};

VIMO_QTEST(PoleDatyTest)
#include "pole_daty_qtest.moc"
