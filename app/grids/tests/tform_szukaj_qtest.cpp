#include "vimo_qtest.h"
#include "dbgrid.h"
#include "kolory.h"
#include "lista_testowa.h"
#include "modalne_vdialog.h"
#include "tform_grid.h"
#include "tform_info.h"
#include "tform_szukaj.h"

#include <tdm.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using vimo::dialogi::qkolor;

using namespace vimo;
using namespace vimo::grids;

namespace {

// Answers the interruption question and remembers what the dialog showed
// while the scan was stopped on it.
struct OknaSzukania : Okna
{
    // The answer to give: 1 stops the scan, 2 lets it go on.
    int odpowiedz = 2;
    int pytan = 0;
    QString tytul, tekst;
    int domyslny = 0;
    // Both flags start at the opposite of what the interruption test expects, so a question asked
    // without the search dialog on top fails that test.
    bool czekajWidoczne = false;
    bool szukajWlaczone = true;

    // Returns without opening a window, so the search dialog is still the active modal widget here
    // and its state can be read in mid-scan.
    int pytanie(const QString &t, const QString &x, bool, int d, Ikona) override
    {
        ++pytan;
        tytul = t;
        tekst = x;
        domyslny = d;
        // The cast gives null when another window, or none, is modal; the flags then keep their
        // starting values.
        if (auto *f = qobject_cast<TForm_szukaj *>(QApplication::activeModalWidget())) {
            czekajWidoczne = f->Label_komunikat->isVisible();
            szukajWlaczone = f->Button_OK->isEnabled();
        }
        return odpowiedz;
    }
    // Plain messages are dropped: no test here checks them.
    void pokaz_info(QObject *, const QString &, const QString &, const QString &, TColor, TColor) override {}
    void qq(const QString &) override {}
};

// "Firma 1" ... "Firma n": long enough for a scan to stop for input.
void wypelnijDluga(dane::ClientDataSet &ds, int n)
{
    // ID and NAZWA stay at positions 0 and 1, so kId and kNazwa are valid for this data too;
    // kKwota and kData are not.
    std::vector<dane::TFieldDef> pola = {
        {"ID", dane::TFieldType::ftInteger, 0, 0, "KONTR", true},
        {"NAZWA", dane::TFieldType::ftWideString, 60, 0, "KONTR", false},
    };
    std::vector<std::vector<db::Value>> w;
    // Counting from 1 keeps ID, row number and name in step: row 5 holds ID 5 and "Firma 5".
    for (int i = 1; i <= n; ++i)
        w.push_back({db::Value(i), db::Value(std::string("Firma ") + std::to_string(i))});
    ds.load(std::move(pola), std::move(w));
}

// The result line tells its outcome by text colour: green for found, red for not found, the normal
// window text colour for interrupted.
QColor kolorLinii(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

// Only the middle byte is set, so the value means the same green in RGB and in BGR order.
const QColor kZielony = qkolor(0x008000);

// Column positions in the list filled by wypelnijListe(), used both to select a grid column and to
// index Columns.
enum Kolumna { kId = 0, kNazwa = 1, kKwota = 2, kData = 3 };

} // namespace

// Holds one list per test. szukaj() and kontynuuj() are the two ways in; both give the grid the
// focus, zero the scroll counter and make the list's handler throw only while their key is
// handled.
class TForm_szukajTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> m_dm;
    // The data module keeps a pointer to this object, so cleanup() detaches it before the module
    // goes.
    OknaSzukania m_okna;
    std::unique_ptr<TForm_grid> m_f;
    // Scroll handler calls since the last szukaj() or kontynuuj() sent its key.
    int m_przewiniec = 0;
    bool m_rzuc = false; // the list's handler fails while a search runs

    TForm_grid &lista() { return *m_f; }

    // Opens the dialog with S on `kolumna` of row `wiersz`; `akcja` runs on it.
    void szukaj(int kolumna, int wiersz, std::function<void(TForm_szukaj *)> akcja)
    {
        // Row numbers count from 1. This is the row a search without a match must come back to.
        m_f->CDS.setRecNo(wiersz);
        m_f->grid->setSelectedIndex(kolumna);
        naGrid();
        bool pokazany = false;
        // Registered before the key is sent: the key press does not return until the dialog has
        // closed, so nothing after it could reach the open dialog.
        naModalnym<TForm_szukaj>([&, akcja](TForm_szukaj *d) {
            pokazany = true;
            akcja(d);
            // A search that ran closes the dialog by its own timer; one the
            // action left waiting (a failed check) is cancelled, not left hanging.
            if (d->isVisible() && d->Button_OK->isEnabled())
                d->zamknij(QDialog::Rejected);
        });
        // Zeroed only now, because setRecNo() above may itself have called the scroll handler.
        m_przewiniec = 0;
        // Armed after the cursor was placed and disarmed right after the key, so that the handler
        // throws inside the search and not in the test's own cursor moves.
        m_rzuc = true;
        QTest::keyClick(m_f->grid, Qt::Key_S);
        m_rzuc = false;
        QVERIFY(pokazany);
    }

    // Types the text and starts the search with Enter.
    static std::function<void(TForm_szukaj *)> wpisz(const QString &tekst)
    {
        // The text is captured by value because the returned function runs after this one has
        // ended.
        return [tekst](TForm_szukaj *d) {
            d->Edit_czego->setText(tekst);
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        };
    }

    // The list's letter keys act only while its grid has the focus, which
    // comes back once the window manager returns the activation from a dialog.
    void naGrid()
    {
        // The window is activated before the focus is set, since a widget has the keyboard focus
        // only in the active window; the check then waits for the window system to follow.
        m_f->activateWindow();
        m_f->grid->setFocus();
        QTRY_VERIFY(m_f->grid->hasFocus());
    }

    // K opens no dialog, so there is nothing to register, and callers check the cursor and the
    // result line as soon as this returns.
    void kontynuuj()
    {
        naGrid();
        m_przewiniec = 0;
        m_rzuc = true;
        QTest::keyClick(m_f->grid, Qt::Key_K);
        m_rzuc = false;
    }

    QString nazwa() { return m_f->CDS.fieldByName("NAZWA").asString(); }

private slots:
    void init()
    {
        m_dm = std::make_unique<Tdm>();
        m_dm->ustawOkna(&m_okna);
        // Assigning a fresh value resets the answers and records but keeps the object's address,
        // so the pointer just given to the data module stays valid.
        m_okna = OknaSzukania{};
        // The remembered search lives outside the list, so a new list alone would not forget it,
        // and "Continue" could start out enabled.
        pamiecSzukania() = PamiecSzukania{};
        m_f = std::make_unique<TForm_grid>();
        wypelnijListe(m_f->CDS);
        // The caption ends in a space: the dialog's group title shows "Nazwa" without it, while
        // the result line keeps it as "Nazwa ".
        m_f->grid->Columns[kNazwa].Title.Caption = QStringLiteral("Nazwa ");
        m_f->grid->Columns.changed();
        // A list's own scroll handler; a failing one must not spoil a search.
        m_f->CDS.afterScroll = [this](dane::ClientDataSet &) {
            // Counted before the throw, so a call that fails is counted as well.
            ++m_przewiniec;
            if (m_rzuc)
                throw std::runtime_error("list handler failed");
        };
        m_f->resize(900, 700);
        m_f->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f.get()));
        m_f->activateWindow();
        // Without an active window the grid cannot take the focus, and the S and K keys would do
        // nothing.
        QTRY_VERIFY(m_f->isActiveWindow());
    }

    void cleanup()
    {
        // The list goes first, while the data module it was built under still exists; the module
        // then lets go of m_okna before it is destroyed.
        m_f.reset();
        m_dm->ustawOkna(nullptr);
        m_dm.reset();
    }

    void dialogFollowsTheColumnType_data()
    {
        QTest::addColumn<int>("kolumna");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("duzeMale");
        QTest::addColumn<bool>("calkowita"); // the integer/days tolerance is usable
        QTest::addColumn<bool>("kwota");     // the amount tolerance is shown and usable
        // The expected texts are the values of row 3, where the dialog is opened: it starts with
        // the current cell's content.
        QTest::newRow("text") << int(kNazwa) << QStringLiteral(" Szukanie w rubryce \"Nazwa\" ")
                              << QStringLiteral("Nowak") << true << false << false;
        QTest::newRow("integer") << int(kId) << QStringLiteral(" Szukanie w rubryce \"ID\" ")
                                 << QStringLiteral("3") << false << true << false;
        QTest::newRow("amount") << int(kKwota) << QStringLiteral(" Szukanie w rubryce \"KWOTA\" ")
                                << QStringLiteral("100,02") << false << false << true;
        // Dates share the integer tolerance field, which then counts days.
        QTest::newRow("date") << int(kData) << QStringLiteral(" Szukanie w rubryce \"DATA_DOK\" ")
                              << QStringLiteral("03.03.2024") << false << true << false;
    }
    void dialogFollowsTheColumnType()
    {
        QFETCH(int, kolumna);
        QFETCH(QString, tytul);
        QFETCH(QString, tekst);
        QFETCH(bool, duzeMale);
        QFETCH(bool, calkowita);
        QFETCH(bool, kwota);
        szukaj(kolumna, 3, [&](TForm_szukaj *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Szukanie"));
            QCOMPARE(d->size(), QSize(700, 280));
            QCOMPARE(d->GroupBox_szukaj->title(), tytul);
            QCOMPARE(d->Edit_czego->text(), tekst);
            QVERIFY(d->Edit_czego->isEnabled());
            QCOMPARE(d->Button_OK->text(), QStringLiteral("Szukaj [Enter,PgDn]"));
            QVERIFY(d->Button_anuluj->isVisible());
            QVERIFY(!d->Button_przerwij->isVisible());
            QVERIFY(!d->Label_komunikat->isVisible());
            // Every new dialog starts from the defaults.
            QVERIFY(d->CheckBox_opcja1->isChecked());
            // Letter case matters only for text, so the option stays ticked but is disabled for
            // numbers and dates.
            QCOMPARE(d->CheckBox_opcja1->isEnabled(), duzeMale);
            QCOMPARE(d->JvValidateEdit_opcja2->text(), QStringLiteral("0"));
            QCOMPARE(d->JvValidateEdit_opcja2->isEnabled(), calkowita);
            // The two tolerance fields replace each other: the amount field shows for amounts
            // only, the integer field for all other types, though for text it is disabled.
            // isVisibleTo() asks about the field's own state within the dialog.
            QCOMPARE(d->JvValidateEdit_opcja3->isVisibleTo(d), kwota);
            QCOMPARE(d->JvValidateEdit_opcja3->isEnabled(), kwota);
            QCOMPARE(d->JvValidateEdit_opcja2->isVisibleTo(d), !kwota);
            QCOMPARE(d->Label_opcja2->isEnabled(), calkowita || kwota);
            // The list cannot be used while the dialog is open.
            QVERIFY(!lista().isEnabled());
            // The caller's result line is hidden while a new search is prepared.
            QVERIFY(!lista().Label_szukaj->isVisible());
            d->Button_anulujClick();
        });
        QCOMPARE(m_f->CDS.recNo(), 3);
        QVERIFY(lista().isEnabled());
        // No search has run since init() cleared the memory, so there is nothing to continue.
        QVERIFY(!lista().Button_kontynuuj->isEnabled());
    }

    void foundRowMovesTheCursorAndContinueGoesOn()
    {
        // "ow" begins no name: the second pass finds it inside "Kowalski".
        szukaj(kNazwa, 4, wpisz(QStringLiteral(" ow ")));
        // The dialog was opened on row 4 and the match is row 1: a new search is not limited to
        // the rows below the cursor. The spaces typed around "ow" are dropped.
        QCOMPARE(m_f->CDS.recNo(), 1);
        // Grid rows count from 0 and records from 1, so record 1 is grid row 0. Both are checked
        // because the grid must follow the dataset.
        QCOMPARE(m_f->grid->currentIndex().row(), 0);
        QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Jest \"ow\" w rubryce Nazwa "));
        QCOMPARE(kolorLinii(lista().Label_szukaj), kZielony);
        QVERIFY(lista().Label_szukaj->isVisible());
        QVERIFY(lista().Button_kontynuuj->isEnabled());
        QVERIFY(lista().isEnabled());
        // QCOMPARE needs both sides to have the same type, hence the cast.
        QCOMPARE(lista().focusWidget(), static_cast<QWidget *>(m_f->grid));
        // The list's handler was detached for the scan and called once after it.
        QCOMPARE(m_przewiniec, 1);
        // The handler threw when it was called, and it must still be attached afterwards, with the
        // grid's updates switched on again.
        QVERIFY(m_f->CDS.afterScroll);
        QVERIFY(!m_f->CDS.controlsDisabled());

        // K continues from the row after the current one, without asking.
        kontynuuj();
        QCOMPARE(nazwa(), QStringLiteral("Nowak"));
        QCOMPARE(m_f->grid->currentIndex().row(), 2);
        QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Jest kolejne \"ow\" w rubryce Nazwa "));
        QCOMPARE(kolorLinii(lista().Label_szukaj), kZielony);
        // One again and not two, because kontynuuj() zeroes the counter before its key.
        QCOMPARE(m_przewiniec, 1);

        // After the last match the cursor returns to the row K was pressed on.
        kontynuuj();
        // Row 4 does not match and row 1 does, so staying on row 3 also shows that continuing does
        // not wrap round to the top.
        QCOMPARE(m_f->CDS.recNo(), 3);
        QCOMPARE(m_f->grid->currentIndex().row(), 2);
        QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Nie ma już \"ow\" w rubryce Nazwa "));
        QCOMPARE(kolorLinii(lista().Label_szukaj), qkolor(clRed));
        QVERIFY(lista().isEnabled());
        QVERIFY(!m_f->CDS.controlsDisabled());
    }

    void continueUsesTheOptionsOfTheSearchItContinues()
    {
        // Case-sensitive "N" finds only "Nowak"; K must keep it case-sensitive
        // and so not stop at the "n" of "Zielińska".
        szukaj(kNazwa, 1, [](TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("N"));
            d->CheckBox_opcja1->setChecked(false);
            QTest::keyClick(d->Edit_czego, Qt::Key_PageDown);
        });
        QCOMPARE(nazwa(), QStringLiteral("Nowak"));
        kontynuuj();
        // The name alone cannot tell a failed search from a repeated hit on the same row; the
        // result line below does.
        QCOMPARE(nazwa(), QStringLiteral("Nowak"));
        QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Nie ma już \"N\" w rubryce Nazwa "));
    }

    void tolerancesTypedInTheDialogApply_data()
    {
        QTest::addColumn<int>("kolumna");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("calkowita");
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<int>("wiersz"); // 0: nothing found
        // Amounts are 100,00 ... 100,03; dates 01.03 ... 03.03.2024 and an empty one.
        QTest::newRow("amount, exact") << int(kKwota) << QStringLiteral("100,02") << QString()
                                       << QStringLiteral("0,0000") << 3;
        // 100,05 less 0,03 is 100,02, the value of row 3: the limit itself counts as a match. Rows
        // 1 and 2 are 0,05 and 0,04 away.
        QTest::newRow("amount within 3 grosze") << int(kKwota) << QStringLiteral("100,05") << QString()
                                                << QStringLiteral("0,03") << 3;
        QTest::newRow("amount, a negative tolerance counts as positive")
            << int(kKwota) << QStringLiteral("100,05") << QString() << QStringLiteral("-0,03") << 3;
        // The nearest amount, 100,03, is 0,02 away. A tolerance rounded to two places would become
        // 0,02 and wrongly match row 4.
        QTest::newRow("amount just outside") << int(kKwota) << QStringLiteral("100,05") << QString()
                                             << QStringLiteral("0,0199") << 0;
        // The highest ID is 4, exactly 2 away from 6; with a tolerance of 1 the search reaches
        // down to 5 only and finds nothing.
        QTest::newRow("id within 2") << int(kId) << QStringLiteral("6") << QStringLiteral("2") << QString() << 4;
        QTest::newRow("id outside 1") << int(kId) << QStringLiteral("6") << QStringLiteral("1") << QString() << 0;
        // Two days before 05.03 is 03.03, the date of row 3. With one day nothing fits, and the
        // empty date must not count as a match either.
        QTest::newRow("date within 2 days") << int(kData) << QStringLiteral("05.03.2024") << QStringLiteral("2")
                                            << QString() << 3;
        QTest::newRow("date outside 1 day") << int(kData) << QStringLiteral("05.03.2024") << QStringLiteral("1")
                                            << QString() << 0;
    }
    void tolerancesTypedInTheDialogApply()
    {
        QFETCH(int, kolumna);
        QFETCH(QString, tekst);
        QFETCH(QString, calkowita);
        QFETCH(QString, kwota);
        QFETCH(int, wiersz);
        szukaj(kolumna, 1, [&](TForm_szukaj *d) {
            d->Edit_czego->setText(tekst);
            // An empty value leaves the field at its default, so each case sets only the tolerance
            // its column uses.
            if (!calkowita.isEmpty())
                d->JvValidateEdit_opcja2->setText(calkowita);
            if (!kwota.isEmpty())
                d->JvValidateEdit_opcja3->setText(kwota);
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        });
        // Without a match the cursor is back on row 1, where the search was opened.
        QCOMPARE(m_f->CDS.recNo(), wiersz ? wiersz : 1);
        QCOMPARE(lista().Button_kontynuuj->isEnabled(), wiersz != 0);
    }

    // A tolerance the amount field cannot read is refused with its reason and
    // the dialog waits on the field as typed: it never searches as exact.
    void anUnreadableToleranceIsRefused_data()
    {
        // Each case consists of characters a number may contain but has no digit, so the field
        // takes the typing and yet holds no amount.
        QTest::addColumn<QString>("wpisane");
        QTest::newRow("a bare minus") << QStringLiteral("-");
        QTest::newRow("a bare comma") << QStringLiteral(",");
        QTest::newRow("a minus and a comma") << QStringLiteral("-,");
    }
    void anUnreadableToleranceIsRefused()
    {
        QFETCH(QString, wpisane);
        QString pokazany, zostalo;
        bool czeka = false;
        szukaj(kKwota, 1, [&](TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("100,05"));
            // Cleared first, or the typed characters would join the default text.
            d->JvValidateEdit_opcja3->clear();
            d->JvValidateEdit_opcja3->setFocus();
            // Typed key by key and not set with setText(), so the characters pass through the
            // field's own input checks.
            QTest::keyClicks(d->JvValidateEdit_opcja3, wpisane);
            // Registered before Enter, because the message box holds up that key press until it is
            // closed.
            naModalnym<QMessageBox>([&pokazany](QMessageBox *m) {
                pokazany = m->text();
                m->done(QMessageBox::Ok);
            });
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
            zostalo = d->JvValidateEdit_opcja3->text();
            // The search button is disabled while a scan runs, so an enabled one in a visible
            // dialog means that no search was started.
            czeka = d->isVisible() && d->Button_OK->isEnabled();
        });
        QCOMPARE(pokazany, QStringLiteral("Nieprawidłowa kwota"));
        QVERIFY(czeka);
        QCOMPARE(zostalo, wpisane);
        // This alone would prove little: an exact search for 100,05 finds nothing and ends on row
        // 1 too. The waiting dialog is the real evidence.
        QCOMPARE(m_f->CDS.recNo(), 1);
    }

    void nothingFoundSaysSoAndLeavesTheCursor_data()
    {
        QTest::addColumn<int>("kolumna");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("linia");
        QTest::newRow("text") << int(kNazwa) << QStringLiteral("Wiśniewski")
                              << QStringLiteral("Nie ma \"Wiśniewski\" w rubryce Nazwa ");
        // February has no 31st, so the result line puts the reason in front of the usual text.
        QTest::newRow("not a date") << int(kData) << QStringLiteral("31.02.2024")
                                    << QStringLiteral("(Nieprawidłowa data.) Nie ma \"31.02.2024\" w rubryce DATA_DOK");
        QTest::newRow("not a number") << int(kId) << QStringLiteral("abc")
                                      << QStringLiteral("Nie ma \"abc\" w rubryce ID");
        // The tolerance is left at its default, and the nearest amount is 100,03.
        QTest::newRow("amount outside the tolerance") << int(kKwota) << QStringLiteral("100,05")
                                                      << QStringLiteral("Nie ma \"100,05\" w rubryce KWOTA");
    }
    void nothingFoundSaysSoAndLeavesTheCursor()
    {
        QFETCH(int, kolumna);
        QFETCH(QString, tekst);
        QFETCH(QString, linia);
        // Starting on row 2 tells a restored cursor from one left at the first or last row.
        szukaj(kolumna, 2, wpisz(tekst));
        QCOMPARE(m_f->CDS.recNo(), 2);
        QCOMPARE(m_f->grid->currentIndex().row(), 1);
        QCOMPARE(lista().Label_szukaj->text(), linia);
        QCOMPARE(kolorLinii(lista().Label_szukaj), qkolor(clRed));
        QVERIFY(lista().Label_szukaj->isVisible());
        QVERIFY(!lista().Button_kontynuuj->isEnabled());
        QVERIFY(!m_f->CDS.controlsDisabled());
    }

    void cancellingKeepsThePreviousSearchRepeatable()
    {
        szukaj(kNazwa, 4, wpisz(QStringLiteral("ow")));
        QCOMPARE(m_f->CDS.recNo(), 1);
        QVERIFY(lista().Button_kontynuuj->isEnabled());

        // A new search in another column, cancelled: nothing runs.
        szukaj(kId, 2, [](TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("4"));
            QTest::keyClick(d->Edit_czego, Qt::Key_Escape);
        });
        QCOMPARE(m_f->CDS.recNo(), 2);
        // szukaj() zeroed the counter after placing the cursor, so zero means that the cancelled
        // dialog never scrolled the list.
        QCOMPARE(m_przewiniec, 0);
        QVERIFY(lista().Button_kontynuuj->isEnabled());

        // K repeats the text search from the row after the current one.
        kontynuuj();
        // The selected column is now ID, yet K still looks for "ow" in NAZWA: it takes the column
        // from the remembered search, and only the starting row, 2, from the list.
        QCOMPARE(nazwa(), QStringLiteral("Nowak"));
        QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Jest kolejne \"ow\" w rubryce Nazwa "));
    }

    void dialogKeys_data()
    {
        QTest::addColumn<bool>("naAnuluj"); // "Anuluj" has the focus
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<bool>("szuka");
        QTest::newRow("Enter in the edit searches") << false << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in the edit searches") << false << int(Qt::Key_Enter) << true;
        QTest::newRow("PgDn in the edit searches") << false << int(Qt::Key_PageDown) << true;
        QTest::newRow("Esc in the edit cancels") << false << int(Qt::Key_Escape) << false;
        // PgDn searches wherever the focus is, while Enter belongs to "Anuluj" once that button
        // has the focus.
        QTest::newRow("PgDn on Anuluj searches") << true << int(Qt::Key_PageDown) << true;
        QTest::newRow("Enter on Anuluj cancels") << true << int(Qt::Key_Return) << false;
        QTest::newRow("Esc on Anuluj cancels") << true << int(Qt::Key_Escape) << false;
    }
    void dialogKeys()
    {
        QFETCH(bool, naAnuluj);
        QFETCH(int, klawisz);
        QFETCH(bool, szuka);
        bool otwartyPo = true;
        szukaj(kNazwa, 1, [&](TForm_szukaj *d) {
            d->activateWindow();
            // Focus changes take effect only in an active window, and the button's caption depends
            // on them.
            QTRY_VERIFY(d->isActiveWindow());
            d->Edit_czego->setText(QStringLiteral("Nowak"));
            QWidget *cel = d->Edit_czego;
            if (naAnuluj) {
                d->Button_anuluj->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(d->Button_anuluj->hasFocus());
                // Enter now belongs to "Anuluj", as the caption tells.
                QCOMPARE(d->Button_OK->text(), QStringLiteral("Szukaj [PgDn]"));
                cel = d->Button_anuluj;
            }
            QTest::keyClick(cel, Qt::Key(klawisz));
            // Read only for the cancelling keys, which close the dialog at once; after a search
            // the dialog is closed later by its timer.
            if (!szuka)
                otwartyPo = d->isVisible();
        });
        QCOMPARE(m_f->CDS.recNo(), szuka ? 3 : 1);
        if (szuka)
            QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Jest \"Nowak\" w rubryce Nazwa "));
        else
            QVERIFY(!otwartyPo);
    }

    void captionReturnsWhenAnulujLosesTheFocus()
    {
        szukaj(kNazwa, 1, [](TForm_szukaj *d) {
            d->activateWindow();
            QTRY_VERIFY(d->isActiveWindow());
            d->Button_anuluj->setFocus(Qt::TabFocusReason);
            // Waits for the caption instead of comparing once, since the focus change may arrive
            // later.
            QTRY_COMPARE(d->Button_OK->text(), QStringLiteral("Szukaj [PgDn]"));
            d->Edit_czego->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(d->Button_OK->text(), QStringLiteral("Szukaj [Enter,PgDn]"));
            d->Button_anulujClick();
        });
    }

    void systemCloseDoesNotCloseTheDialog()
    {
        bool otwarty = false;
        szukaj(kNazwa, 1, [&](TForm_szukaj *d) {
            // close() returns false when the window refuses the close event; only the dialog's own
            // ways out may end it.
            QVERIFY(!d->close());
            otwarty = d->isVisible();
            d->Button_anulujClick();
        });
        QVERIFY(otwarty);
    }

    void interruptingAScan_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::newRow("no: the scan goes on") << 2;
        QTest::newRow("yes: the scan stops") << 1;
    }
    void interruptingAScan()
    {
        QFETCH(int, odpowiedz);
        // Replaces the short list, because a few rows would be scanned before any input is let
        // through.
        wypelnijDluga(m_f->CDS, 3000);
        m_okna.odpowiedz = odpowiedz;
        szukaj(kNazwa, 5, [](TForm_szukaj *d) {
            // No "Firma n" contains this text, so the scan cannot end early on a match.
            d->Edit_czego->setText(QStringLiteral("Kowalski"));
            // Esc reaches the dialog when the scan first lets input through.
            QTimer::singleShot(0, d, [d] { QTest::keyClick(d, Qt::Key_Escape); });
            d->Button_OK->click();
        });
        // Exactly one question: after a "no" the scan runs to its end without asking again.
        QCOMPARE(m_okna.pytan, 1);
        QCOMPARE(m_okna.tytul, QStringLiteral("POTWIERDŹ"));
        QCOMPARE(m_okna.tekst, QStringLiteral("Na pewno przerwać szukanie?"));
        // Button 2 is the "no", so a stray Enter on the question keeps the scan going.
        QCOMPARE(m_okna.domyslny, 2);
        // Recorded inside pytanie(), while the scan stood still: the waiting text was showing and
        // a second search could not be started.
        QVERIFY(m_okna.czekajWidoczne);
        QVERIFY(!m_okna.szukajWlaczone);
        // Nothing matches, so either way the cursor returns to where it was.
        QCOMPARE(m_f->CDS.recNo(), 5);
        QVERIFY(!lista().Button_kontynuuj->isEnabled());
        QVERIFY(!m_f->CDS.controlsDisabled());
        if (odpowiedz == 1) {
            // An interrupted scan says nothing about whether the text exists, so the line is
            // neither red nor green.
            QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Szukanie przerwane."));
            QCOMPARE(kolorLinii(lista().Label_szukaj), qkolor(dialogi::kolory::clWindowText));
        } else {
            // The new columns no longer carry the caption set in init(), so the field name
            // appears, without a trailing space.
            QCOMPARE(lista().Label_szukaj->text(), QStringLiteral("Nie ma \"Kowalski\" w rubryce NAZWA"));
            QCOMPARE(kolorLinii(lista().Label_szukaj), qkolor(clRed));
        }
    }

    void gridWithoutADatasetIsAnError()
    {
        // No dataset is ever set on this grid, which is the condition under test.
        TJvDBGrid pusty(m_f.get());
        QLabel linia;
        QString tytul, tekst;
        // Registered before the call, because the error window is modal and the call returns only
        // after it is closed.
        naModalnymVDialog<dialogi::TForm_info>([&](dialogi::TForm_info *i) {
            tytul = i->Panel1->text();
            tekst = i->Label_info1->text();
            i->Button_okClick();
        });
        QVERIFY(!szukaj_w_gridzie(m_f.get(), false, &pusty, &linia));
        QCOMPARE(tytul.trimmed(), QStringLiteral("BŁĄD"));
        QCOMPARE(tekst.trimmed(), QStringLiteral("Błąd określenia zbioru do przeszukania."));
        // The early way out must not leave the list disabled, as it is while a search dialog is
        // open.
        QVERIFY(lista().isEnabled());
        QVERIFY(linia.text().isEmpty());
    }
};

VIMO_QTEST(TForm_szukajTest)
#include "tform_szukaj_qtest.moc"
