#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "modalne_vdialog.h"
#include "tform_data.h"
#include "tform_info.h"

#include <nota_odmowy.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using vimo::dialogi::TForm_data;
using vimo::dialogi::rresult;

using namespace vimo;

namespace {
const QDate kDzis(2024, 3, 1);

// The program's own boxes, left to the case to answer.
class OknaProgramu : public Okna
{
public:
    OknaProgramu() : m_poprzednie(&dm().okna()) { dm().ustawOkna(this); }
    ~OknaProgramu() override { dm().ustawOkna(m_poprzednie); }
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *owner, const QString &t, const QString &l1, const QString &l2, TColor p, TColor k) override
    {
        auto *w = qobject_cast<QWidget *>(owner);
        dialogi::pokaz_info(w ? w->window() : QApplication::activeWindow(), t, l1, l2, p, k);
    }
    void qq(const QString &) override {}

private:
    Okna *m_poprzednie;
};

rresult otworz(std::function<void(TForm_data *)> akcja)
{
    naModalnymVDialog<TForm_data>(akcja);
    TForm_data f(nullptr, kDzis);
    f.exec();
    return f.efekt;
}
} // namespace

class TForm_dataTest : public QObject
{
    Q_OBJECT
private slots:
    void captionsAndProposal()
    {
        otworz([](TForm_data *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Zmiana daty"));
            QCOMPARE(f->Label_data_sys->text(), QStringLiteral("Data systemowa: 01.03.2024"));
            QCOMPARE(f->DateEdit_data->date(), QDate(2024, 2, 29));
            QWidget *fokus = f->focusWidget();
            QVERIFY(fokus == f->DateEdit_data || f->DateEdit_data->isAncestorOf(fokus));
            QCOMPARE(f->Button_zmien_date->text(), QStringLiteral("Ustaw podaną datę [PgDn]"));
            QCOMPARE(f->Button_systemowa->text(), QStringLiteral("Ustaw datę systemową [S]"));
            QCOMPARE(f->Button_anuluj->text(), QStringLiteral("Anuluj [Esc]"));
            f->close();
            QVERIFY(f->isVisible());  // no close but by its buttons
        });
    }

    void keys_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QDate>("wpisana");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("data");
        QTest::newRow("PgDn at once sets yesterday") << int(Qt::Key_PageDown) << QDate() << true << QDate(2024, 2, 29);
        QTest::newRow("PgDn takes any future day") << int(Qt::Key_PageDown) << QDate(2090, 12, 31) << true
                                                   << QDate(2090, 12, 31);
        QTest::newRow("S sets today whatever the field holds") << int(Qt::Key_S) << QDate(1999, 5, 5) << true << kDzis;
        QTest::newRow("Esc leaves it") << int(Qt::Key_Escape) << QDate(1999, 5, 5) << false << QDate();
    }

    void keys()
    {
        QFETCH(int, klawisz);
        QFETCH(QDate, wpisana);
        QFETCH(bool, ok);
        QFETCH(QDate, data);
        const rresult r = otworz([=](TForm_data *f) {
            if (wpisana.isValid())
                f->DateEdit_data->setDate(wpisana);
            QTest::keyClick(f->focusWidget(), Qt::Key(klawisz));
        });
        QCOMPARE(r.ok, ok);
        if (ok)
            QCOMPARE(r.data.toQDate(), data);
    }

    void enterInTheFieldMovesToTheSetButton()
    {
        const rresult r = otworz([](TForm_data *f) {
            QTest::keyClick(f->focusWidget(), Qt::Key_Return);
            QVERIFY(f->isVisible());
            QCOMPARE(f->focusWidget(), f->Button_zmien_date);
            QTest::keyClick(f->Button_zmien_date, Qt::Key_Return);
        });
        QVERIFY(r.ok);
        QCOMPARE(r.data.toQDate(), QDate(2024, 2, 29));
    }

    // A date typed over the proposal, whole or a part of it, then PgDn at
    // once: the dialog acts on the key before the field sees it, so the key
    // ends the typing as leaving would; a refused date keeps the dialog open
    // with the reason beside the field and the text typed, instead of
    // setting the proposal without a word.
    void typedThenPageDown_data()
    {
        QTest::addColumn<bool>("czesc");
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QStringList>("ostrzezenia");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("klik");
        // PgDn, or a click on "Ustaw podaną datę [PgDn]"
        for (const bool klik : {false, true}) {
            const char *jak = klik ? ", a click" : "";
            QTest::addRow("a date not whole, typed whole%s", jak)
                << false << QStringLiteral("1503202") << QStringList{QStringLiteral("Nieprawidłowa data/1503202")}
                << QDate() << klik;
            // said at its last key and kept as typed: PgDn refuses it, never
            // setting another date made of it (31.01)
            QTest::addRow("a day November lacks, typed whole%s", jak)
                << false << QStringLiteral("31.11")
                << QStringList{QStringLiteral("Nieprawidłowa data/31.11"), QStringLiteral("Nieprawidłowa data/31.11")}
                << QDate() << klik;
            QTest::addRow("a day February lacks, typed whole%s", jak)
                << false << QStringLiteral("30.02.2026")
                << QStringList{QStringLiteral("Nieprawidłowa data/30.02"), QStringLiteral("Nieprawidłowa data/30.02.2026")}
                << QDate() << klik;
            QTest::addRow("a whole date%s", jak) << false << QStringLiteral("05032024") << QStringList() << QDate(2024, 3, 5)
                                                 << klik;
            QTest::addRow("day 0 typed into the day%s", jak)
                << true << QStringLiteral("0") << QStringList{QStringLiteral("Dzień spoza zakresu od 1 do 29/0")} << QDate()
                << klik;
            QTest::addRow("a day of one digit%s", jak) << true << QStringLiteral("5") << QStringList() << QDate(2024, 2, 5)
                                                       << klik;
        }
    }

    void typedThenPageDown()
    {
        QFETCH(bool, czesc);
        QFETCH(QString, klawisze);
        QFETCH(QStringList, ostrzezenia);
        QFETCH(QDate, data);
        QFETCH(bool, klik);
        const rresult r = otworz([=](TForm_data *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            QDateEdit *pole = f->DateEdit_data;
            QTRY_VERIFY(pole->hasFocus());
            const QLineEdit *tekst = pole->findChild<QLineEdit *>();
            QCOMPARE(tekst->selectedText(), QStringLiteral("29.02.2024"));
            if (czesc) {
                QTest::keyClick(pole, Qt::Key_Down);
                QTest::keyClick(pole, Qt::Key_Up);
                QCOMPARE(tekst->selectedText(), QStringLiteral("29"));
            }
            testing::PudelkoKomunikatow pudelko;
            testing::PudloOdmow odmowy;
            QTest::keyClicks(pole, klawisze);
            if (klik)
                QTest::mouseClick(f->Button_zmien_date, Qt::LeftButton);
            else
                QTest::keyClick(pole, Qt::Key_PageDown);
            if (ostrzezenia.isEmpty() || data.isValid()) {
                QCOMPARE(odmowy.pokazane, ostrzezenia);
                return;
            }
            // (left by a click, the reason comes once the focus has settled)
            QTRY_COMPARE(odmowy.pokazane, ostrzezenia);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QCOMPARE(pudelko.pokazane, QStringList());
            QVERIFY(f->isVisible());
            QTRY_VERIFY(pole->hasFocus());
            QCOMPARE(pole->date(), QDate(2024, 2, 29));
            QCOMPARE(tekst->text(), czesc ? klawisze + QStringLiteral(".02.2024") : klawisze);
            // the reason leaves the buttons in sight
            const QLabel *nota = odmowa::notaOdmowy(f);
            QVERIFY(nota && nota->isVisible());
            for (const QPushButton *b : f->findChildren<QPushButton *>())
                QVERIFY2(!nota->geometry().intersects(QRect(b->mapTo(f, QPoint()), b->size())), qPrintable(b->text()));
            QTest::keyClick(pole, Qt::Key_Escape);
        });
        QCOMPARE(r.ok, data.isValid());
        if (data.isValid())
            QCOMPARE(r.data.toQDate(), data);
    }

    // A refusal brought by Tab ("31" is no date) leaves the focus in the
    // field, as one brought by Enter or PgDn does, and the text typed: the
    // keys typed next, sent where the focus is as a keyboard's are, land
    // there, after it.
    void workDateRefusedByTabKeepsTheFocus()
    {
        const rresult r = otworz([](TForm_data *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            QDateEdit *pole = f->DateEdit_data;
            QTRY_VERIFY(pole->hasFocus());
            const auto pisz = [](const QString &t) {
                for (const QChar c : t)
                    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            };
            const auto klawisz = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
            testing::PudelkoKomunikatow pudelko;
            testing::PudloOdmow odmowy;
            pisz(QStringLiteral("31"));
            klawisz(Qt::Key_Tab);
            // said at once, within the key, not once the focus has gone on
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/31")});
            QVERIFY(pole->hasFocus());
            QCOMPARE(pole->date(), QDate(2024, 2, 29));
            const QLineEdit *tekst = pole->findChild<QLineEdit *>();
            QCOMPARE(tekst->text(), QStringLiteral("31"));
            // ".13" makes no month: said at its "3" by the field, so it was
            // there, and kept as typed
            pisz(QStringLiteral(".13"));
            QCOMPARE(odmowy.pokazane.size(), 2);
            QCOMPARE(odmowy.pokazane.at(1), QStringLiteral("Miesiąc spoza zakresu od 1 do 12/31.13"));
            QCOMPARE(tekst->text(), QStringLiteral("31.13"));
            QVERIFY(pole->hasFocus());
            // a date typed anew over the whole text with a slip put right by Backspace, then set
            QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
            pisz(QStringLiteral("1503"));
            klawisz(Qt::Key_Backspace);
            pisz(QStringLiteral("42024"));
            QCOMPARE(tekst->text(), QStringLiteral("15.04.2024"));
            klawisz(Qt::Key_PageDown);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QCOMPARE(pudelko.pokazane, QStringList());
        });
        QVERIFY(r.ok);
        QCOMPARE(r.data.toQDate(), QDate(2024, 4, 15));
    }

    // A date typed whole and put right with an editing key: PgDn sets the
    // date the field shows, or refuses what is no date (a year the books
    // are not kept for too) and keeps the dialog with the text typed, which
    // is put right and set by the next PgDn.
    void workDateEditedThenSet_data()
    {
        QTest::addColumn<QStringList>("klawisze");
        QTest::addColumn<QStringList>("ostrzezenia");
        QTest::addColumn<QDate>("data");
        const auto k = [](const QString &tekst, const QStringList &dalej) {
            return testing::klawiszeZTabem(tekst).mid(0, tekst.size()) + dalej;
        };
        const QString pgdn = QStringLiteral("PgDn");
        QTest::newRow("Backspace and a digit") << k(QStringLiteral("15.12.2026"), {QStringLiteral("Bksp"), QStringLiteral("7"), pgdn})
                                               << QStringList() << QDate(2027, 12, 15);
        QTest::newRow("Backspace, then PgDn, the digit again, PgDn")
            << k(QStringLiteral("15.12.2026"), {QStringLiteral("Bksp"), pgdn, QStringLiteral("=15.12.202"), QStringLiteral("6"), pgdn})
            << QStringList{QStringLiteral("Nieprawidłowa data/15.12.202")} << QDate(2026, 12, 15);
        QTest::newRow("Home and Delete, then PgDn, the digit where the cursor stands, PgDn")
            << k(QStringLiteral("20.05.2027"), {QStringLiteral("Home"), QStringLiteral("Del"), pgdn, QStringLiteral("=0.05.2027"), QStringLiteral("2"), pgdn})
            << QStringList{QStringLiteral("Dzień spoza zakresu od 1 do 31/0.05.2027")} << QDate(2027, 5, 20);
        QTest::newRow("Home, Delete and a digit")
            << k(QStringLiteral("20.05.2027"), {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("1"), pgdn})
            << QStringList() << QDate(2027, 5, 10);
        QTest::newRow("Ctrl+Backspace, then PgDn, a year, PgDn")
            << k(QStringLiteral("17.05.2026"), {QStringLiteral("Ctrl+Bksp"), QStringLiteral("=17.05."), pgdn, QStringLiteral("=17.05."),
                                                 QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5"), pgdn})
            << QStringList{QStringLiteral("Nieprawidłowa data/17.05.")} << QDate(2025, 5, 17);
        QTest::newRow("Home, Delete and a digit where the cursor stands")
            << k(QStringLiteral("17.05.2026"), {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("=7.05.2026"),
                                                 QStringLiteral("2"), QStringLiteral("=27.05.2026"), pgdn})
            << QStringList() << QDate(2026, 5, 27);
        // the digit of no day said and kept as typed, then taken back
        QTest::newRow("Home, Delete and a digit of no day")
            << k(QStringLiteral("17.05.2026"), {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("4"), QStringLiteral("=47.05.2026"),
                                                 QStringLiteral("Bksp"), QStringLiteral("=7.05.2026"), QStringLiteral("0"), pgdn})
            << QStringList{QStringLiteral("Dzień spoza zakresu od 1 do 31/47.05.2026")} << QDate(2026, 5, 7);
        const QStringList rok2000{QStringLiteral("Ctrl+Bksp"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), pgdn};
        QTest::newRow("a year before the books' first, put right") << k(QStringLiteral("31.12.1999"), QStringList{pgdn, QStringLiteral("=31.12.1999")} + rok2000)
            << QStringList{QStringLiteral("Data spoza zakresu od 01.01.2000 do 31.12.2100/31.12.1999")}
            << QDate(2000, 12, 31);
        QTest::newRow("a year past the books' last, put right") << k(QStringLiteral("01.01.2101"), QStringList{pgdn, QStringLiteral("=01.01.2101")} + rok2000)
            << QStringList{QStringLiteral("Data spoza zakresu od 01.01.2000 do 31.12.2100/01.01.2101")}
            << QDate(2000, 1, 1);
        QTest::newRow("the books' first and last day") << k(QStringLiteral("01.01.2000"), {QStringLiteral("Tab")})
            + k(QStringLiteral("31.12.2100"), {pgdn}) << QStringList() << QDate(2100, 12, 31);
    }

    void workDateEditedThenSet()
    {
        QFETCH(QStringList, klawisze);
        QFETCH(QStringList, ostrzezenia);
        QFETCH(QDate, data);
        QString pokazana;
        const rresult r = otworz([&](TForm_data *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            QDateEdit *pole = f->DateEdit_data;
            const QLineEdit *tekst = pole->findChild<QLineEdit *>();
            testing::PudelkoKomunikatow pudelko;
            testing::PudloOdmow odmowy;
            for (qsizetype i = 0; i < klawisze.size(); ++i) {
                const QString &k = klawisze.at(i);
                // a date typed over the whole text, as Tab brings the field
                if (i == 0 || !pole->hasFocus()) {
                    pole->setFocus(Qt::TabFocusReason);
                    QTRY_VERIFY(pole->hasFocus());
                }
                if (k == u"PgDn")
                    pokazana = tekst->text();
                testing::wcisnijWPolu(pole, k);
                QCoreApplication::processEvents();
                if (!f->isVisible())
                    break;
            }
            QVERIFY2(odmowy.pokazane == ostrzezenia, qPrintable(odmowy.pokazane.join(u'|')));
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QCOMPARE(pudelko.pokazane, QStringList());
            QVERIFY2(pudelko.pytania.isEmpty(), qPrintable(pudelko.pytania.join(u'|')));
        });
        QVERIFY(r.ok);
        QCOMPARE(r.data.toQDate(), data);
        // what was set is what the field showed
        QCOMPARE(pokazana, data.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // The work date typed part by part, as the date fields of the entries
    // are: a day not in the month refused with the warning, the earlier day
    // back, never one the bookkeeper did not type; what is taken is set.
    void workDatePartTyped()
    {
        const rresult r = otworz([](TForm_data *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            testing::typujKazdaCzesc(f->DateEdit_data, f->Button_zmien_date);
            if (QTest::currentTestFailed())
                return;
            // the last case leaves 29.02.2028; the box gone, the field takes a new one
            f->DateEdit_data->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(f->DateEdit_data->hasFocus());
            QTest::keyClick(f->DateEdit_data, Qt::Key_Down);
            QTest::keyClick(f->DateEdit_data, Qt::Key_Up);
            QTest::keyClicks(f->DateEdit_data, QStringLiteral("3"));
            QTest::keyClick(f->DateEdit_data, Qt::Key_PageDown);
        });
        QVERIFY(r.ok);
        QCOMPARE(r.data.toQDate(), QDate(2028, 2, 3));
    }

    // A year the books are not kept for, refused at PgDn beside the field,
    // again and again as from the main window: the dialog stays with the
    // text typed and the focus, the date put right over the whole text is
    // set by the next PgDn, and the window it was opened over stays.
    void outOfRangeRefusedThenPageDownRepeated_data()
    {
        QTest::addColumn<QString>("klawisze");
        QTest::addColumn<QString>("powod");
        const QString zakres = QStringLiteral("Data spoza zakresu od 01.01.2000 do 31.12.2100");
        QTest::newRow("typed whole with points") << QStringLiteral("31.12.1999") << zakres;
        QTest::newRow("typed whole, digits only") << QStringLiteral("01012101") << zakres;
        QTest::newRow("not whole, refused at PgDn") << QStringLiteral("3112199") << QStringLiteral("Nieprawidłowa data");
    }

    void outOfRangeRefusedThenPageDownRepeated()
    {
        QFETCH(QString, klawisze);
        QFETCH(QString, powod);
        QWidget glowne;
        glowne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&glowne));
        const auto pisz = [](const QString &t) {
            for (const QChar c : t)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        OknaProgramu okna;
        testing::PudelkoKomunikatow pudelko;
        testing::PudloOdmow odmowy;
        for (int runda = 0; runda < 4; ++runda) {
            bool widziany = false;
            naModalnymVDialog<TForm_data>([&](TForm_data *f) {
                widziany = true;
                QVERIFY(QTest::qWaitForWindowActive(f));
                QTRY_VERIFY(f->DateEdit_data->hasFocus());
                pisz(klawisze);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                QCOMPARE(odmowy.pokazane.size(), runda + 1);
                QCOMPARE(odmowy.pokazane.last(), powod + u'/' + klawisze);
                QVERIFY(f->isVisible());
                QVERIFY(f->DateEdit_data->hasFocus());
                QCOMPARE(f->DateEdit_data->findChild<QLineEdit *>()->text(), klawisze);
                // put right over the whole text where the focus is, then set
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                pisz(QStringLiteral("29022024"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                QTRY_VERIFY(!f->isVisible());
            });
            TForm_data f(&glowne, kDzis);
            f.exec();
            QVERIFY(widziany);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(f.efekt.ok);
            QCOMPARE(f.efekt.data.toQDate(), QDate(2024, 2, 29));
            QVERIFY(glowne.isVisible());
        }
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QCOMPARE(pudelko.pokazane, QStringList());
    }
};

VIMO_QTEST(TForm_dataTest)
#include "tform_data_qtest.moc"
