#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "okna_testowe.h"
#include "pole_daty.h"
#include "pole_dnia.h"
#include "pole_kwoty.h"
#include "stan_pol.h"

#include <kwoty_testowe.h>
#include <kwoty_wpisane.h>
#include <tdm.h>

#include <QClipboard>
#include <QLineEdit>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using vimo::dialogi::PoleDaty;
using vimo::kwoty::PoleKwoty;
using vimo::kwoty::ZakresKwoty;

using namespace vimo;

namespace {

// The field in a window of its own, with the focus, as a bookkeeper meets it.
template <class Pole>
void pokaz(Pole &p)
{
    p.show();
    p.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p));
    p.setFocus();
    QTRY_VERIFY(p.hasFocus());
}

} // namespace

class PolaTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_okna.komunikaty.clear();
        dm().ustawOkna(&m_okna);
    }
    void cleanup() { dm().ustawOkna(nullptr); }

    void amountTyped_data()
    {
        QTest::addColumn<QString>("zakres");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("powod");
        QTest::newRow("thousands with blanks") << "ksiegi" << "1 234,56" << "1 234,56" << "1234.56" << "";
        QTest::newRow("a sign and one place") << "ksiegi" << "-0,5" << "-0,5" << "-0.5" << "";
        QTest::newRow("the keypad's point: a third place refused") << "ksiegi" << "12.345" << "12.34" << "12.34"
                                                                   << "Najwyżej 2 miejsca po przecinku";
        QTest::newRow("a third comma place refused") << "ksiegi" << "0,129" << "0,12" << "0.12"
                                                     << "Najwyżej 2 miejsca po przecinku";
        QTest::newRow("above the book's bound") << "ksiegi" << "100000000" << "10000000" << "10000000"
                                                << "Kwota spoza zakresu od -9 999 999,00 do 99 999 999,00";
        QTest::newRow("below the book's bound") << "ksiegi" << "-10000000" << "-1000000" << "-1000000"
                                                << "Kwota spoza zakresu od -9 999 999,00 do 99 999 999,00";
        QTest::newRow("the net columns end sooner") << "netto" << "80000000" << "8000000" << "8000000"
                                                    << "Kwota spoza zakresu od -7 999 999,00 do 79 999 999,00";
        QTest::newRow("four places where the field has them") << "cztery" << "12.345" << "12.345" << "12.345" << "";
        QTest::newRow("no minus where nothing below zero is taken")
            << "cztery" << "-5" << "5" << "5" << "Kwota spoza zakresu od 0,0000 do 999 999 999,0000";
        QTest::newRow("letters are no amount, said by name") << "ksiegi" << "1x2" << "12" << "12"
                                                           << "Niedozwolony znak „x”";
        QTest::newRow("a second separator") << "ksiegi" << "18.12." << "18.12" << "18.12"
                                            << "Nieprawidłowa kwota";
        // A field asked for wider bounds (the tax tables' limits) still takes
        // no more than the amount columns hold.
        QTest::newRow("the largest an amount column holds") << "szeroki" << "9999999999,99" << "9999999999,99"
                                                            << "9999999999.99" << "";
        QTest::newRow("the most negative a column holds") << "szeroki" << "-9999999999,99" << "-9999999999,99"
                                                          << "-9999999999.99" << "";
        QTest::newRow("one grosz more: 10 000 000 000,00") << "szeroki" << "10000000000" << "1000000000"
                                                           << "1000000000"
                                                           << "Kwota spoza zakresu od -9 999 999 999,99 do "
                                                              "9 999 999 999,99";
        QTest::newRow("one grosz below the most negative") << "szeroki" << "-10000000000" << "-1000000000"
                                                           << "-1000000000"
                                                           << "Kwota spoza zakresu od -9 999 999 999,99 do "
                                                              "9 999 999 999,99";
    }

    void amountTyped()
    {
        QFETCH(QString, zakres);
        QFETCH(QString, wpisane);
        QFETCH(QString, tekst);
        QFETCH(QString, kwota);
        QFETCH(QString, powod);
        const ZakresKwoty z = zakres == u"netto"    ? ZakresKwoty::nettoKsiegi()
                              : zakres == u"cztery" ? ZakresKwoty::od_do(0, 999999999, 4)
                              : zakres == u"szeroki" ? ZakresKwoty::od_do(-999999999999, 999999999999)
                                                    : ZakresKwoty::ksiegi();
        PoleKwoty p(nullptr, z);
        pokaz(p);
        QSignalSpy odrzucenia(&p, &PoleKwoty::odrzucono);
        QTest::keyClicks(&p, wpisane);
        QCOMPARE(p.text(), tekst);
        QCOMPARE(p.kwota(), zl(kwota.toLatin1().constData()));
        if (powod.isEmpty()) {
            QCOMPARE(odrzucenia.count(), 0);
        } else {
            QCOMPARE(odrzucenia.count(), 1);
            QCOMPARE(odrzucenia.at(0).at(0).toString(), powod);
        }
    }

    void amountWrittenInTheFieldsPattern()
    {
        PoleKwoty p(QStringLiteral("CE_vat"), ZakresKwoty::ksiegi(), nullptr);
        QCOMPARE(p.objectName(), QStringLiteral("CE_vat"));
        p.ustawKwote(zl("-1234567.891"));
        QCOMPARE(p.text(), QStringLiteral("-1 234 567,89"));
        QCOMPARE(p.kwota(), zl("-1234567.89"));
        p.ustawOdstepy(false);
        p.ustawKwote(zl("1234.5"));
        QCOMPARE(p.text(), QStringLiteral("1234,50"));
        // A value the program sets is the field's even past its bounds.
        p.setText(QStringLiteral("123456789"));
        QCOMPARE(p.kwota(), zl("123456789"));
        p.setText(QStringLiteral("abc"));
        QCOMPARE(p.kwota(), Money());
    }

    // A bare sign left in the field is no 0: Enter, Tab and a window's save
    // keys refuse it as a key is refused, the reason in sight (the key acts
    // nowhere), the focus stays and the field
    // shows again, all selected, what it held when the focus came in; an
    // amount typed over it is taken. A text no amount, set from outside,
    // stays as it is to be refused again.
    void amountBareSignIsRefusedWhenLeft()
    {
        QWidget okno;
        auto *p = new PoleKwoty(&okno);
        auto *dalej = new QLineEdit(&okno);
        dalej->move(0, 40);
        pokaz(okno);
        const QString zla = QStringLiteral("Nieprawidłowa kwota");
        p->ustawKwote(zl("100"));
        p->setFocus();
        QTRY_VERIFY(p->hasFocus());
        QSignalSpy odrzucenia(p, &PoleKwoty::odrzucono);
        int klawiszeOkna = 0;
        QShortcut zapisz(QKeySequence(Qt::Key_PageDown), &okno);
        QShortcut f2(QKeySequence(Qt::Key_F2), &okno);
        for (QShortcut *s : {&zapisz, &f2})
            connect(s, &QShortcut::activated, &okno, [&klawiszeOkna] { ++klawiszeOkna; });
        const std::initializer_list<Qt::Key> wyjscia{Qt::Key_Return, Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_F2};
        for (const Qt::Key k : wyjscia) {
            // an amount typed before it is not what the field held
            p->selectAll();
            QTest::keyClicks(p, QStringLiteral("5"));
            p->selectAll();
            QTest::keyClicks(p, QStringLiteral("-"));
            QVERIFY(!p->hasAcceptableInput());
            QTest::keyClick(p, k);
            QVERIFY(p->hasFocus());
            QCOMPARE(p->text(), QStringLiteral("100,00"));
            QCOMPARE(p->selectedText(), QStringLiteral("100,00"));
            QCOMPARE(odrzucenia.last().at(0).toString(), zla);
            QTRY_VERIFY(vimo::testing::powodWidocznyCaly(zla));
        }
        QCOMPARE(odrzucenia.count(), int(wyjscia.size()));
        QCOMPARE(klawiszeOkna, 0);
        QTest::keyClicks(p, QStringLiteral("-"));
        QTest::keyClicks(p, QStringLiteral("5"));
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY(dalej->hasFocus());
        QCOMPARE(p->text(), QStringLiteral("-5,00"));
        QCOMPARE(p->kwota(), zl("-5"));
        QCOMPARE(odrzucenia.count(), int(wyjscia.size()));
        // the window's key acts once the field holds an amount
        p->setFocus();
        QTRY_VERIFY(p->hasFocus());
        QTest::keyClick(p, Qt::Key_PageDown);
        QCOMPARE(klawiszeOkna, 1);
        // what the program writes back while the focus stays (the typed
        // value recomputed at a save key) is what the field holds
        p->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p->hasFocus());
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("7"));
        p->setText(QStringLiteral("7,00"));
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("-"));
        QTest::keyClick(p, Qt::Key_Tab);
        QVERIFY(p->hasFocus());
        QCOMPARE(p->text(), QStringLiteral("7,00"));
        // what was set that is no amount is not put back as blank
        p->setText(QStringLiteral("abc"));
        p->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p->hasFocus());
        QTest::keyClick(p, Qt::Key_Tab);
        QVERIFY(p->hasFocus());
        QCOMPARE(p->text(), QStringLiteral("abc"));
        QCOMPARE(odrzucenia.count(), int(wyjscia.size()) + 2);
    }

    void amountRefusedAgainKeepsItsReasonInSight()
    {
        // The reason of a refusal still in sight when the next one comes may
        // be on its way out (the pointer leaving a widget starts its hiding):
        // the same words shown again stay their whole time, not gone a
        // moment later with the bookkeeper told nothing.
        QWidget okno;
        auto *p = new PoleKwoty(&okno);
        auto *dalej = new QLineEdit(&okno);
        dalej->move(0, 40);
        pokaz(okno);
        const QString zla = QStringLiteral("Nieprawidłowa kwota");
        p->ustawKwote(zl("100"));
        p->setFocus();
        QTRY_VERIFY2(p->hasFocus(), "the amount field's focus");
        for (const Qt::Key k : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Tab}) {
            p->selectAll();
            QTest::keyClicks(p, QStringLiteral("-"));
            QTest::keyClick(p, k);
            QTRY_VERIFY2(vimo::testing::powodWidocznyCaly(zla), "the refusal's reason in sight");
            QEvent wyjscie(QEvent::Leave);
            QApplication::sendEvent(dalej, &wyjscie);
        }
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("-"));
        QTest::keyClick(p, Qt::Key_Return);
        // longer than the hiding a pointer's leaving starts, far shorter than
        // the time a reason stays
        QTest::qWait(1000);
        QVERIFY2(vimo::testing::powodWidocznyCaly(zla), "the last refusal's reason still in sight");
        QCOMPARE(p->text(), QStringLiteral("100,00"));
        QVERIFY(p->hasFocus());
    }

    // A screen's own check of the amount a key would make (a product with
    // another field's figure): the key or the paste it refuses is refused
    // as one past the field's bounds, its reason whole beside the field even
    // where it is wider than the window, the text and cursor as they were
    // and the keys after it landing. Left, the field does not ask it: the
    // screen says that where it takes the value.
    void aScreensCheckRefusesAKeyAndAPasteAsTheFieldsBoundsDo()
    {
        QWidget okno;
        okno.resize(220, 120);
        auto *p = new PoleKwoty(&okno);
        auto *dalej = new QLineEdit(&okno);
        dalej->move(0, 90);
        Money najwiecej = zl("500");
        const QString powod = QStringLiteral("Wartość pozycji przekracza największą kwotę, jaką mieści baza danych");
        p->ustawWarunek([&](const Money &m) { return m > najwiecej ? powod : QString(); });
        pokaz(okno);
        p->setFocus();
        QTRY_VERIFY2(p->hasFocus(), "the amount field's focus");
        vimo::testing::PudloOdmow pudlo;
        QSignalSpy odrzucenia(p, &PoleKwoty::odrzucono);
        QStringList bledy;
        for (const QChar c : QStringLiteral("600,5")) {
            const QString przed = p->text();
            const int kursor = p->cursorPosition();
            const qsizetype ile = pudlo.pokazane.size();
            QTest::keyClicks(p, QString(c));
            if (pudlo.pokazane.size() != ile && (p->text() != przed || p->cursorPosition() != kursor))
                bledy << QStringLiteral("\"%1\" refused left \"%2\"").arg(c).arg(p->text());
        }
        QCOMPARE(bledy, QStringList());
        QCOMPARE(p->text(), QStringLiteral("60,5"));
        // pasted over the whole text: refused whole, the text held kept
        p->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("1 000"));
        QTest::keySequence(p, QKeySequence::Paste);
        QCOMPARE(p->text(), QStringLiteral("60,5"));
        QCOMPARE(pudlo.pokazane, (QStringList{powod + QStringLiteral("/600"), powod + QStringLiteral("/1 000")}));
        QCOMPARE(pudlo.niewidoczne, QStringList());
        QCOMPARE(odrzucenia.count(), 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("400"));
        p->selectAll();
        QTest::keySequence(p, QKeySequence::Paste);
        QCOMPARE(p->text(), QStringLiteral("400"));
        // the other figure changed after: leaving is the screen's to judge
        najwiecej = zl("100");
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY2(dalej->hasFocus(), "the next field's focus");
        QCOMPARE(p->text(), QStringLiteral("400,00"));
        QVERIFY(p->przyjmij());
        QCOMPARE(odrzucenia.count(), 2);
    }

    void amountTypedOnAfterAnotherWindowCameInFront()
    {
        // Another window in front for a while (a message, the window
        // system's switch) ends no editing: the amount typed is not rewritten
        // under the cursor ("12 345 678,00", the next "9" a third place), and
        // the keys typed on coming back go in where they were typed.
        QWidget okno;
        auto *p = new PoleKwoty(&okno, ZakresKwoty::od_do(0, 999999999));
        pokaz(okno);
        p->setFocus();
        QTRY_VERIFY2(p->hasFocus(), "the amount field's focus");
        QTest::keyClicks(p, QStringLiteral("12345678"));
        QWidget inne;
        inne.show();
        inne.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&inne));
        QTRY_VERIFY2(!p->hasFocus(), "the focus gone with the window in front");
        QCOMPARE(p->text(), QStringLiteral("12345678"));
        inne.hide();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QTRY_VERIFY2(p->hasFocus(), "the amount field's focus back");
        QCOMPARE(p->cursorPosition(), 8);
        QSignalSpy odrzucenia(p, &PoleKwoty::odrzucono);
        QTest::keyClicks(p, QStringLiteral("9,5"));
        QCOMPARE(odrzucenia.count(), 0);
        QCOMPARE(p->text(), QStringLiteral("123456789,5"));
        QTest::keyClick(p, Qt::Key_Return);
        QCOMPARE(p->text(), QStringLiteral("123 456 789,50"));
        QCOMPARE(p->kwota(), zl("123456789.5"));
    }

    void aFieldFocusedAsItsWindowGoesSaysNothingToIt()
    {
        // A window destroyed while shown (a screen on the stack, the end of
        // the program) takes the focus from its field only after its own
        // part is gone: whatever the field then said would reach a slot of
        // a screen no longer there.
        struct Okno : QWidget
        {
            bool *zniszczone;
            explicit Okno(bool *z) : zniszczone(z) {}
            ~Okno() override { *zniszczone = true; }
        };
        for (const QString &wpisane : {QStringLiteral("0"), QStringLiteral("1234,5"), QStringLiteral("-")}) {
            bool zniszczone = false;
            int poZniszczeniu = 0;
            QObject odbiorca;
            auto *okno = new Okno(&zniszczone);
            auto *p = new PoleKwoty(okno);
            p->ustawKwote(zl("100"));
            auto *dalej = new QLineEdit(okno);
            dalej->move(0, 40);
            pokaz(*okno);
            okno->activateWindow();
            p->setFocus();
            QTRY_VERIFY2(p->hasFocus(), "the amount field's focus");
            p->selectAll();
            QTest::keyClicks(p, wpisane);
            connect(p, &QLineEdit::textChanged, &odbiorca, [&] { poZniszczeniu += zniszczone; });
            connect(p, &QLineEdit::editingFinished, &odbiorca, [&] { poZniszczeniu += zniszczone; });
            delete okno;
            QCOMPARE(poZniszczeniu, 0);
        }
        // the same for a date typed and not yet left
        for (const QString &wpisane : {QStringLiteral("15"), QStringLiteral("15122026")}) {
            bool zniszczone = false;
            int poZniszczeniu = 0;
            QObject odbiorca;
            auto *okno = new Okno(&zniszczone);
            auto *d = new PoleDaty(okno);
            d->setDate(QDate(2026, 3, 1));
            auto *dalej = new QLineEdit(okno);
            dalej->move(0, 40);
            pokaz(*okno);
            okno->activateWindow();
            d->setFocus();
            QTRY_VERIFY2(d->hasFocus(), "the date field's focus");
            QTest::keyClicks(d, wpisane);
            connect(d, &QDateEdit::dateChanged, &odbiorca, [&] { poZniszczeniu += zniszczone; });
            connect(d, &QDateEdit::editingFinished, &odbiorca, [&] { poZniszczeniu += zniszczone; });
            delete okno;
            QCOMPARE(poZniszczeniu, 0);
        }
        // a field left for another one still shows the amount in its pattern
        QWidget okno;
        auto *p = new PoleKwoty(&okno);
        auto *dalej = new QLineEdit(&okno);
        dalej->move(0, 40);
        pokaz(okno);
        p->setFocus();
        QTRY_VERIFY2(p->hasFocus(), "the amount field's focus");
        QTest::keyClicks(p, QStringLiteral("1234,5"));
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY2(dalej->hasFocus(), "the next field's focus");
        QCOMPARE(p->text(), QStringLiteral("1 234,50"));
    }

    void dateTyped_data()
    {
        QTest::addColumn<bool>("mozePusta");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<QDate>("data");
        // the text shown after Enter: the date taken, or what was typed,
        // kept with the focus when Enter refuses it
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QStringList>("powody");
        const QDate przed(2026, 3, 1);
        const QString zla = QStringLiteral("Nieprawidłowa data");
        QTest::newRow("with points") << false << "15.12.2026" << QDate(2026, 12, 15) << "15.12.2026" << QStringList();
        QTest::newRow("digits only") << false << "15122026" << QDate(2026, 12, 15) << "15.12.2026" << QStringList();
        QTest::newRow("day and month in the work year") << false << "15.12" << QDate(2025, 12, 15) << "15.12.2025"
                                                        << QStringList();
        QTest::newRow("one-digit parts, keypad commas") << false << "5,3,2026" << QDate(2026, 3, 5) << "05.03.2026"
                                                        << QStringList();
        QTest::newRow("no such day that year") << false << "29.02.2026" << przed << "29.02.2026" << QStringList{zla};
        // said at its key, kept as typed and judged at Enter: no other
        // date is made of it (17.13 the 17th of January)
        QTest::newRow("no such day in any year, said at its key") << false << "31.02" << przed << "31.02"
                                                                  << QStringList{zla, zla};
        QTest::newRow("month 13, said at its key")
            << false << "17.13" << przed << "17.13"
            << QStringList{QStringLiteral("Miesiąc spoza zakresu od 1 do 12"), QStringLiteral("Miesiąc spoza zakresu od 1 do 12")};
        QTest::newRow("a year not finished") << false << "15.12.20" << przed << "15.12.20" << QStringList{zla};
        QTest::newRow("outside the field's range") << false << "15.12.2031" << przed << "15.12.2031"
                                                   << QStringList{QStringLiteral("Data spoza zakresu od 01.01.2020 do 31.12.2030")};
        QTest::newRow("erased where it may be empty") << true << "" << PoleDaty::dzienZero() << " " << QStringList();
        QTest::newRow("erased where it may not") << false << "" << przed << "01.03.2026" << QStringList();
        QTest::newRow("typed into an empty field") << true << "15122026" << QDate(2026, 12, 15) << "15.12.2026"
                                                   << QStringList();
    }

    void dateTyped()
    {
        QFETCH(bool, mozePusta);
        QFETCH(QString, wpisane);
        QFETCH(QDate, data);
        QFETCH(QString, tekst);
        QFETCH(QStringList, powody);
        PoleDaty p(nullptr, mozePusta);
        if (!mozePusta)
            p.setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
        p.ustawRokPracy(2025);
        p.setDate(QDate(2026, 3, 1));
        pokaz(p);
        QSignalSpy odrzucenia(&p, &PoleDaty::odrzucono);
        p.selectAll();
        if (wpisane.isEmpty())
            QTest::keyClick(&p, Qt::Key_Backspace);
        else
            QTest::keyClicks(&p, wpisane);
        QTest::keyClick(&p, Qt::Key_Return);
        QCOMPARE(p.date(), data);
        QCOMPARE(p.findChild<QLineEdit *>()->text(), tekst);
        // refused at Enter: still being typed, to be put right
        QCOMPARE(p.wpisywanie(), !powody.isEmpty() && tekst != data.toString(QStringLiteral("dd.MM.yyyy")));
        QStringList said;
        for (const QList<QVariant> &o : odrzucenia)
            said << o.at(0).toString();
        QCOMPARE(said, powody);
        // beside the field, never in a box
        QCOMPARE(m_okna.komunikaty.size(), 0);
        if (mozePusta && wpisane.isEmpty()) {
            QVERIFY(p.pusta());
            QVERIFY(p.data().isEmpty());
        } else {
            QCOMPARE(p.data(), TDate::fromQDate(data));
        }
    }

    // Ctrl+Backspace over the whole text leaves nothing of the date shown:
    // a day and month typed then go to the work year, as over any selection.
    void dateTypedAfterCtrlBackspaceOverTheWholeText()
    {
        PoleDaty p(nullptr, false);
        p.setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
        p.ustawRokPracy(2025);
        p.setDate(QDate(2026, 3, 1));
        pokaz(p);
        p.selectAll();
        QTest::keyClick(&p, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(p.findChild<QLineEdit *>()->text(), QString());
        QTest::keyClicks(&p, QStringLiteral("15.12"));
        QTest::keyClick(&p, Qt::Key_Return);
        QCOMPARE(p.date(), QDate(2025, 12, 15));
        QCOMPARE(p.text(), QStringLiteral("15.12.2025"));
        QCOMPARE(m_okna.komunikaty, QStringList());
    }

    // A birth date edited from the one shown: what the editing keys leave
    // on the way ("15.05." of a Ctrl+Backspace) is no date yet, and the
    // keys that move or select within it (Ctrl or Shift with an arrow,
    // Home, End; select all), an undo or a copy judge nothing; the date is
    // judged when the typing ends.
    void dateEditedByCtrlBackspaceIsJudgedWhenLeft()
    {
        struct Przypadek
        {
            const char *opis;
            std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> ruchy;
            QString klawisze;
            QDate wynik;
        };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        const Przypadek przypadki[] = {
            {"the year typed anew", {}, QStringLiteral("1976"), QDate(1976, 5, 15)},
            {"Shift+Right over the day, a day typed over it", {{Qt::Key_Home, {}}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift},
                                                               {Qt::Key_End, {}}},
             QStringLiteral("1976"), QDate(1976, 5, 15)},
            {"Ctrl+Left and Ctrl+Right back, the year", {{Qt::Key_Left, ctrl}, {Qt::Key_Right, ctrl}, {Qt::Key_End, {}}},
             QStringLiteral("1977"), QDate(1977, 5, 15)},
            {"Shift+Home", {{Qt::Key_Home, shift}}, QString(), QDate()},
            {"Ctrl+A", {{Qt::Key_A, ctrl}}, QString(), QDate()},
            {"a copy on the way", {{Qt::Key_C, ctrl}}, QStringLiteral("1978"), QDate(1978, 5, 15)},
        };
        for (const Przypadek &c : przypadki) {
            PoleDaty p(nullptr, false);
            p.setDateRange(QDate(1900, 1, 1), QDate(2030, 12, 31));
            p.ustawRokPracy(2025);
            p.setDate(QDate(1975, 5, 15));
            pokaz(p);
            m_okna.komunikaty.clear();
            QLineEdit *e = p.findChild<QLineEdit *>();
            e->deselect();
            QTest::keyClick(&p, Qt::Key_End);
            QTest::keyClick(&p, Qt::Key_Backspace, Qt::ControlModifier);
            QCOMPARE(e->text(), QStringLiteral("15.05."));
            for (const auto &[k, m] : c.ruchy)
                QTest::keyClick(&p, k, m);
            QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(QString::fromLatin1(c.opis) + QStringLiteral(": ") + m_okna.komunikaty.join(u'|')));
            if (!c.wynik.isValid())
                continue;
            QTest::keyClicks(&p, c.klawisze);
            QTest::keyClick(&p, Qt::Key_Return);
            QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(QString::fromLatin1(c.opis) + QStringLiteral(": ") + m_okna.komunikaty.join(u'|')));
            QCOMPARE(p.date(), c.wynik);
        }
        // left without its year, the date is refused then, once
        PoleDaty p(nullptr, false);
        p.setDateRange(QDate(1900, 1, 1), QDate(2030, 12, 31));
        p.setDate(QDate(1975, 5, 15));
        pokaz(p);
        m_okna.komunikaty.clear();
        p.findChild<QLineEdit *>()->deselect();
        QTest::keyClick(&p, Qt::Key_End);
        QTest::keyClick(&p, Qt::Key_Backspace, Qt::ControlModifier);
        QSignalSpy odrzucenia(&p, &PoleDaty::odrzucono);
        QTest::keyClick(&p, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(odrzucenia.count(), 0);
        QTest::keyClick(&p, Qt::Key_Return);
        QCOMPARE(odrzucenia.count(), 1);
        QCOMPARE(odrzucenia.at(0).at(0).toString(), QStringLiteral("Nieprawidłowa data"));
        QVERIFY(m_okna.komunikaty.isEmpty());
        QCOMPARE(p.date(), QDate(1975, 5, 15));
        QCOMPARE(p.findChild<QLineEdit *>()->text(), QStringLiteral("15.05."));
    }

    // Reached by Tab over a date already there, or clicked into, a date
    // typed with or without points replaces it, and Tab leaves the field.
    void dateTypedAfterTabOverADate_data()
    {
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<QDate>("data");
        QTest::newRow("with points") << "15.03.1975" << QDate(1975, 3, 15);
        QTest::newRow("digits only") << "15031975" << QDate(1975, 3, 15);
        QTest::newRow("one-digit parts") << "5.3.1975" << QDate(1975, 3, 5);
        QTest::newRow("keypad commas") << "15,03,1975" << QDate(1975, 3, 15);
        QTest::newRow("day and month in the work year") << "15.03" << QDate(2026, 3, 15);
        QTest::newRow("nothing typed") << "" << QDate(1980, 1, 2);
    }

    void dateTypedAfterTabOverADate()
    {
        QFETCH(QString, wpisane);
        QFETCH(QDate, data);
        QWidget okno;
        auto *przed = new QLineEdit(&okno);
        auto *p = new PoleDaty(QStringLiteral("DE_data_ur"), true, &okno);
        auto *dalej = new QLineEdit(&okno);
        p->move(0, 30);
        dalej->move(0, 60);
        p->ustawRokPracy(2026);
        p->ustawDate(TDate::fromQDate(QDate(1980, 1, 2)));
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        przed->setFocus();
        QTRY_VERIFY(przed->hasFocus());
        QTest::keyClick(przed, Qt::Key_Tab);
        QTRY_VERIFY(p->hasFocus());
        QTest::keyClicks(p, wpisane);
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY(dalej->hasFocus());
        QCOMPARE(p->date(), data);
        QCOMPARE(m_okna.komunikaty, QStringList());
        // With its day chosen and typed section by section, the points
        // the field moves over by itself skip nothing.
        if (wpisane.size() == 10) {
            p->ustawDate(TDate::fromQDate(QDate(1980, 1, 2)));
            p->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(p->hasFocus());
            p->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(p, wpisane);
            QTest::keyClick(p, Qt::Key_Tab);
            QTRY_VERIFY(dalej->hasFocus());
            QCOMPARE(p->date(), data);
        }
    }

    // A screen that reads the field while the focus is still in it, or
    // once the focus has gone elsewhere, sees what was typed.
    void dateTypedIsTheFieldsBeforeItIsLeft()
    {
        QWidget okno;
        auto *p = new PoleDaty(QStringLiteral("DE_vat"), false, &okno);
        auto *dalej = new QLineEdit(&okno);
        dalej->move(0, 40);
        p->ustawRokPracy(2026);
        p->setDate(QDate(2026, 3, 1));
        // room for the reason beside the field
        okno.resize(400, 200);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        p->setFocus();
        QTRY_VERIFY(p->hasFocus());
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("15.12"));
        QCOMPARE(p->date(), QDate(2026, 12, 15));
        QCOMPARE(p->text(), QStringLiteral("15.12"));
        QDate przyWyjsciu;
        struct Filtr : QObject {
            PoleDaty *pole; QDate *widziana;
            Filtr(PoleDaty *p, QDate *w) : pole(p), widziana(w) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::FocusOut)
                    *widziana = pole->date();
                return false;
            }
        } filtr(p, &przyWyjsciu);
        p->installEventFilter(&filtr);
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY(dalej->hasFocus());
        QCOMPARE(przyWyjsciu, QDate(2026, 12, 15));
        QCOMPARE(p->text(), QStringLiteral("15.12.2026"));
        p->removeEventFilter(&filtr);
        // Section by section typing still works as a date edit has it.
        p->setFocus();
        QTRY_VERIFY(p->hasFocus());
        p->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(p, QStringLiteral("2027"));
        QCOMPARE(p->date(), QDate(2027, 12, 15));
        // Esc gives back the date before the typing.
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("0101"));
        QCOMPARE(p->date(), QDate(2026, 1, 1));
        QTest::keyClick(p, Qt::Key_Escape);
        QCOMPARE(p->date(), QDate(2027, 12, 15));
        QCOMPARE(p->text(), QStringLiteral("15.12.2027"));
        // A date set by the screen ends the typing.
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("01"));
        p->ustawDate(TDate::fromYmd(2026, 6, 30));
        QVERIFY(!p->wpisywanie());
        QCOMPARE(p->text(), QStringLiteral("30.06.2026"));
        QCOMPARE(m_okna.komunikaty.size(), 0);
        // Left with no such day: refused beside the field once the focus has
        // moved on, the focus back in it with the text typed.
        testing::PudloOdmow odmowy;
        p->setFocus();
        QTRY_VERIFY(p->hasFocus());
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("29.02"));
        dalej->setFocus();
        QTRY_VERIFY(dalej->hasFocus());
        QCOMPARE(p->date(), QDate(2026, 6, 30));
        QTRY_COMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/29.02")});
        QVERIFY(p->hasFocus());
        QCOMPARE(p->findChild<QLineEdit *>()->text(), QStringLiteral("29.02"));
        QCOMPARE(m_okna.komunikaty.size(), 0);
    }

    // A digit right after a date typed whole was taken still belongs to it
    // (a fifth of the year is refused), but one typed into a part picked
    // after it, as a click picks one, is that part's.
    void aPartPickedAfterAWholeDateIsItsOwnTyping()
    {
        PoleDaty p(nullptr, false);
        p.setDate(QDate(2026, 3, 1));
        pokaz(p);
        QSignalSpy odrzucenia(&p, &PoleDaty::odrzucono);
        p.selectAll();
        QTest::keyClicks(&p, QStringLiteral("15122026"));
        QCOMPARE(p.date(), QDate(2026, 12, 15));
        p.setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(&p, QStringLiteral("11"));
        QCOMPARE(p.date(), QDate(2026, 11, 15));
        QCOMPARE(odrzucenia.count(), 0);
        QCOMPARE(m_okna.komunikaty, QStringList());
    }

    // Typed part by part, a part that is no day of its month, no month, or
    // makes no date is refused with the warning as the day box refuses a
    // day, the date of before kept and the focus left in the part; a good
    // part is taken without a word.
    void datePartTyped_data()
    {
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<bool>("mozeBycPusta");
        const auto c = testing::czesciDaty();
        for (const bool pusta : {false, true})
            for (size_t i = 0; i < c.size(); ++i)
                QTest::addRow("%s%s", c[i].opis, pusta ? ", may be empty" : "") << int(i) << pusta;
    }

    void datePartTyped()
    {
        QFETCH(int, przypadek);
        QFETCH(bool, mozeBycPusta);
        QWidget okno;
        auto *przed = new QLineEdit(&okno);
        auto *p = new PoleDaty(QStringLiteral("DE_data"), mozeBycPusta, &okno);
        auto *dalej = new QLineEdit(&okno);
        p->move(0, 30);
        dalej->move(0, 60);
        p->ustawZakres(QDate(2020, 1, 1), QDate(2030, 12, 31));
        // a field that follows the date, as the book's sale dates follow the VAT date
        QDateEdit za;
        connect(p, &QDateEdit::dateChanged, &za, &QDateEdit::setDate);
        // room for the reason beside the field
        okno.resize(400, 200);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        testing::typujCzesc(testing::czesciDaty()[size_t(przypadek)], p, przed, {&za});
    }

    // The text's context menu pastes as Ctrl+V does: a date that cannot be
    // is refused with the warning, the date of before kept; one that can
    // is typed and taken when the field is left.
    void datePastedFromTheMenu()
    {
        QWidget okno;
        auto *przed = new QLineEdit(&okno);
        auto *p = new PoleDaty(QStringLiteral("DE_data"), false, &okno);
        p->move(0, 30);
        p->setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
        p->setDate(QDate(2026, 5, 17));
        okno.resize(400, 200);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        const QLineEdit *tekst = p->findChild<QLineEdit *>();
        const auto wklejZMenu = [&](const QString &schowek) {
            QGuiApplication::clipboard()->setText(schowek);
            p->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(p->hasFocus());
            // the menu's Paste chosen once the menu is up
            QString brak = QStringLiteral("no menu");
            QTimer zegar;
            zegar.setInterval(5);
            QObject::connect(&zegar, &QTimer::timeout, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                zegar.stop();
                QAction *a = daty::akcjaWklejenia(menu);
                brak = a && a->isEnabled() ? QString() : QStringLiteral("no Paste in the menu");
                if (a)
                    a->trigger();
                menu->close();
            });
            zegar.start();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), p->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(p, &menu);
            QVERIFY2(brak.isEmpty(), qPrintable(brak));
        };
        {
            testing::PudelkoKomunikatow pudelko;
            testing::PudloOdmow odmowy;
            wklejZMenu(QStringLiteral("17.13.2026"));
            QTRY_COMPARE(odmowy.pokazane, QStringList{QStringLiteral("Miesiąc spoza zakresu od 1 do 12/17.13.2026")});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QCOMPARE(pudelko.pokazane, QStringList());
            // kept as pasted to be put right, the date of before held
            QCOMPARE(p->date(), QDate(2026, 5, 17));
            QCOMPARE(tekst->text(), QStringLiteral("17.13.2026"));
            // The field keeps the window's focus through its menu. Whether
            // the window system hands the window its activation back after
            // the popup is its own affair (on a loaded machine the offscreen
            // one now and then leaves no window active): that is asked for
            // again, as a click on the window would, and the field has it.
            QTRY_VERIFY2(!QApplication::activePopupWidget(), "the date field's menu closed");
            QVERIFY2(okno.focusWidget() == p || p->isAncestorOf(okno.focusWidget()),
                     "the window's focus left in the date field");
            if (!okno.isActiveWindow()) {
                okno.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&okno));
            }
            QTRY_VERIFY2(p->hasFocus(), "the date field's focus back after its menu closed");
        }
        // Esc gives it up: the date of before, all selected, pasted over
        QTest::keyClick(p, Qt::Key_Escape);
        QCOMPARE(tekst->text(), QStringLiteral("17.05.2026"));
        testing::PudelkoKomunikatow pudelko;
        wklejZMenu(QStringLiteral(" 15.12.2026\n"));
        QTRY_COMPARE(tekst->text(), QStringLiteral("15.12.2026"));
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY(przed->hasFocus() || !p->hasFocus());
        QCOMPARE(p->date(), QDate(2026, 12, 15));
        QCOMPARE(pudelko.pokazane, QStringList());
    }

    // A form's fields with a text not yet taken (a day February lacks in a
    // date, "31" in November's day box, a bare sign in an amount), the form
    // then saved by Esc → "Zapisać zmiany?" → "Tak", by a click on its save
    // button (one that takes no focus too) or by PgDn typed into another
    // field: nothing saved, the field with the focus and its reason beside
    // it; put right, the same way saves what was typed.
    void aFieldNotTakenStopsEverySave_data()
    {
        QTest::addColumn<int>("pole");
        QTest::addColumn<int>("droga");
        const char *pola[] = {"a date", "a day box", "an amount"};
        const char *drogi[] = {"Esc, Tak", "a click", "a click on a button taking no focus", "PgDn elsewhere"};
        for (int p = 0; p < 3; ++p)
            for (int d = 0; d < 4; ++d)
                // (an amount left unread has the focus back with what it held)
                if (p != 2 || d != 3)
                    QTest::addRow("%s, %s", pola[p], drogi[d]) << p << d;
    }
    void aFieldNotTakenStopsEverySave()
    {
        QFETCH(int, pole);
        QFETCH(int, droga);
        QWidget okno;
        auto *uklad = new QVBoxLayout(&okno);
        auto *data = new PoleDaty(QStringLiteral("DE_data"), false, &okno);
        data->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
        data->ustawDate(TDate::fromYmd(2024, 3, 1));
        auto *dzien = new QSpinBox(&okno);
        dzien->setObjectName(QStringLiteral("JE_dzien"));
        dzien->setRange(1, 30);
        dzien->setValue(17);
        dialogi::pilnujDnia(dzien);
        auto *kwota = new PoleKwoty(QStringLiteral("CE_kwota"), ZakresKwoty::ksiegi(), &okno);
        kwota->ustawKwote(*Money::parse("100"));
        auto *dowod = new QLineEdit(&okno);
        dowod->setObjectName(QStringLiteral("Edit_dowod"));
        auto *zapisz = new QPushButton(QStringLiteral("Zapisz [PgDn]"), &okno);
        if (droga == 2)
            zapisz->setFocusPolicy(Qt::NoFocus);
        for (QWidget *w : std::initializer_list<QWidget *>{data, dzien, kwota, dowod, zapisz})
            uklad->addWidget(w);
        uklad->addStretch();
        okno.resize(420, 320);
        QStringList zapisane;
        const auto zapis = [&] {
            zapisane << data->date().toString(Qt::ISODate) + u' ' + QString::number(dzien->value()) + u' '
                            + QString::fromStdString(kwota->kwota().toString());
        };
        QObject::connect(zapisz, &QPushButton::clicked, &okno, zapis);
        auto *pgdn = new QShortcut(QKeySequence(Qt::Key_PageDown), &okno);
        QObject::connect(pgdn, &QShortcut::activated, &okno, zapis);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        const QStringList naWejsciu = dialogi::stanPol(&okno);

        QWidget *pisane[] = {data, dzien, kwota};
        QWidget *p = pisane[pole];
        const QString zle[] = {QStringLiteral("30.02.2024"), QStringLiteral("31"), QStringLiteral("-")};
        const QString dobre[] = {QStringLiteral("28.02.2024"), QStringLiteral("30"), QStringLiteral("-5")};
        const QString zapisaneDobre[] = {QStringLiteral("2024-02-28 17 100.00"), QStringLiteral("2024-03-01 30 100.00"),
                                         QStringLiteral("2024-03-01 17 -5.00")};
        const auto wpisz = [&](const QString &t) {
            p->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(p->hasFocus());
            if (auto *e = p->findChild<QLineEdit *>())
                e->selectAll();
            if (auto *e = qobject_cast<QLineEdit *>(p))
                e->selectAll();
            QTest::keyClicks(p, t);
        };
        const auto zapiszDroga = [&] {
            switch (droga) {
            case 0:
                // the form's Esc, which its window sees before the field
                if (!dialogi::zamknacBezZmian(&okno, naWejsciu, [&] { zapisz->click(); }))
                    return;
                zapisane << QStringLiteral("closed");
                break;
            case 1:
            case 2:
                QTest::mouseClick(zapisz, Qt::LeftButton);
                break;
            default:
                // the keys go where the focus is, as a keyboard's do
                QTest::mouseClick(dowod, Qt::LeftButton);
                QTRY_VERIFY(dowod->hasFocus());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                break;
            }
        };
        testing::PudloOdmow odmowy;
        // (the amount says what it cannot read as its hint, by its signal)
        QSignalSpy kwotyOdrzucone(kwota, &PoleKwoty::odrzucono);
        const auto powiedziane = [&] { return odmowy.pokazane.size() + kwotyOdrzucone.count(); };
        wpisz(zle[pole]);
        const qsizetype przed = powiedziane();
        zapiszDroga();
        QTRY_VERIFY2(powiedziane() > przed, qPrintable(odmowy.pokazane.join(u'|')));
        QTRY_VERIFY(p->hasFocus());
        QVERIFY2(zapisane.isEmpty(), qPrintable(zapisane.join(u'|')));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        const QLabel *nota = odmowa::notaOdmowy(&okno);
        QVERIFY(pole == 2 || (nota && nota->isVisible()));
        QVERIFY(!m_okna.pytania.isEmpty() || droga != 0);
        // put right: saved as typed
        wpisz(dobre[pole]);
        zapiszDroga();
        QTRY_VERIFY2(!zapisane.isEmpty(), qPrintable(odmowy.pokazane.join(u'|')));
        QCOMPARE(zapisane.first(), zapisaneDobre[pole]);
    }

private:
    testing::OknaTestowe m_okna;
};

VIMO_QTEST(PolaTest)
#include "pola_qtest.moc"
