#include "vimo_qtest.h"
#include "modalne.h"
#include "okno_glowne_testowe.h"
#include "standin_nip.h"
#include "strony_wydruku.h"
#include "tform_grid_info.h"
#include "tform_kon.h"
#include "tform_kon_edit.h"
#include "tform_kontr_wybor.h"
#include "uslugi_nip.h"
#include "zrzuty_testowe.h"

#include <kwoty_wpisane.h>
#include <odmowa_pola.h>

#include <dbgrid.h>
#include <ustawgrid.h>
#include <moje_drukowanie.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_main.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>

using vimo::registers::TForm_kontr_wybor;

using namespace vimo;
using namespace vimo::registers;

using vimo::registers::testy::StronyWydruku;
using vimo::testing::zrzutOkna;

// The contractor list, its editor's look-ups and the chooser's buttons in a
// real main window over a real firm database; the look-ups go to the
// loopback stand-in.
class KontrahenciListaTest : public QObject
{
    Q_OBJECT

    vimo::testing::OknoGlowneTestowe m_t;
    // The main database and the firm "Firma testowa" opened once: each test
    // starts from its own copy of both databases.
    vimo::testing::WzorFirmy m_wzor;

    // Writes straight to the firm's table, past the editor and its checks, so the NIP is stored
    // exactly as given, hyphens included. The tests rely on that when they look for 7250000016 in
    // a row that holds 725-000-00-16. The row starts with skasowany = 'N'; the deletion test
    // expects this to turn into 'T'.
    void kontrahent(const char *logo, const char *nazwa, const char *nip)
    {
        m_t.dm->FBCONNf->execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, opis, g_tp, g_mk, g_vat_rr,"
                                 " g_imp, g_ro, skasowany) VALUES (0, ?, ?, 'Łódź, Piotrkowska 1', ?, '', 0, 0, 0, 0, 0,"
                                 " 'N')",
                                 {QString::fromUtf8(logo).toStdString(), QString::fromUtf8(nazwa).toStdString(),
                                  QString::fromUtf8(nip).toStdString()});
    }
    QJsonObject konfiguracja()
    {
        return QJsonObject{
            {QStringLiteral("vies"),
             QJsonObject{{QStringLiteral("DE123456789"),
                          QJsonObject{{QStringLiteral("valid"), true},
                                      {QStringLiteral("name"), QStringLiteral("Müller & Söhne Maschinenbau und Handel GmbH Niederlassung Süd")},
                                      {QStringLiteral("address"), QStringLiteral("Hauptstr. 1\n10115 Berlin")}}}}},
            {QStringLiteral("rejestr"),
             QJsonObject{{QStringLiteral("7250000016"),
                          QJsonObject{{QStringLiteral("nip"), QStringLiteral("7250000016")},
                                      {QStringLiteral("nazwa"), QStringLiteral("Przedsiębiorstwo Handlowe Kowalski")},
                                      {QStringLiteral("regon"), QStringLiteral("123456785")},
                                      {QStringLiteral("kodpocztowy"), QStringLiteral("90-001")},
                                      {QStringLiteral("miejscowosc"), QStringLiteral("Łódź")},
                                      {QStringLiteral("ulica"), QStringLiteral("ul. Piotrkowska")},
                                      {QStringLiteral("nrnieruchomosci"), QStringLiteral("12")},
                                      {QStringLiteral("nrlokalu"), QStringLiteral("3")},
                                      {QStringLiteral("telefon"), QStringLiteral("42 000 00 00")},
                                      {QStringLiteral("statusVat"), QStringLiteral("Z")},
                                      {QStringLiteral("opisVat"), QStringLiteral("Zwolniony")}}}}}};
    }
    // Gives null when the page on top of the main panel is not a grid frame, so callers check the
    // result before using it. Ask again after a list has been closed and another opened, because
    // the earlier pointer then refers to the old frame.
    grids::TForm_grid *ramka()
    {
        return qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
    }
    // Keys reach the grid only when the main window is active and the grid has the focus, so both
    // are waited for first. A failed check in here returns from this helper alone; the calling
    // test carries on and usually stops at its next check.
    void klawisz(grids::TForm_grid *fg, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
        QTest::keyClick(fg->grid, k, m);
    }

private slots:
    void init()
    {
        // Building the databases is the slow part, so it happens only before the first test; later
        // tests find the pattern ready and just open a copy of it.
        if (!m_wzor.zbudowany())
            QVERIFY2(m_wzor.zbuduj(QStringLiteral("Firma testowa"), {}, "firma-testowa"), "the databases of the tests could not be made");
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.otworzFirmeZWzoru(m_wzor).ok);
        QVERIFY(m_t.pokaz());
        // The work period is set after the firm is open, so that each test runs in March 2024
        // whatever today's date is.
        okres.rok = 2024;
        okres.mc = 3;
    }
    // Qt calls this after a failed test as well, so a test that stops halfway does not hand its
    // window and firm on to the next one.
    void cleanup() { m_t.sprzataj(); }

    // Takes one list through its whole life: opening, adding, editing, leaving the editor with
    // Esc, deleting and closing. The steps build on each other: the contractor BETA added with F3
    // is the one edited, given a phone number and finally deleted, so the row count goes from 2 to
    // 3 and back to 2.
    void theListFromTheMenuAddsEditsDeletesButCannotPick()
    {
        kontrahent("ZETA", "Zeta sp. z o.o.", "5250000009");
        kontrahent("ALFA", "Alfa S.A.", "725-000-00-16");
        otworz_kontrahentow_z_menu(m_t.okno.get(), nullptr);
        grids::TForm_grid *fg = ramka();
        QVERIFY(fg);
        auto *lista = fg->findChild<TForm_kon *>();
        QVERIFY(lista);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Lista kontrahentów"));
        QCOMPARE(fg->CDS.recordCount(), 2);
        // Sorted by logo; Enter does nothing in a list opened from the menu.
        QCOMPARE(fg->CDS.fieldByName("LOGO").asString().trimmed(), QStringLiteral("ALFA"));
        QVERIFY(!lista->Button_enter->isEnabled());
        // Cleared by hand first, so that the check after Enter shows that the key itself picked
        // nothing. The frame must also still be the page on top, which proves that Enter did not
        // close the list.
        m_t.dm->kontrahent.wskazano = false;
        klawisz(fg, Qt::Key_Return);
        QVERIFY(!m_t.dm->kontrahent.wskazano);
        QCOMPARE(ramka(), fg);
        zrzutOkna(fg, "kontrahenci_lista");

        // F3: a new contractor; the list stands on it afterwards.
        naModalnym<TForm_kon_edit>([](TForm_kon_edit *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Nowy kontrahent"));
            e->Edit_logo->setText(QStringLiteral("BETA"));
            e->Edit_nazwa->setText(QStringLiteral("Beta i Wspólnicy"));
            e->Button_zapiszClick();
        });
        // The handler above has to be in place before this key, since it is what fills in, saves
        // and thereby closes the modal editor.
        klawisz(fg, Qt::Key_F3);
        QTRY_COMPARE(fg->CDS.recordCount(), 3);
        QCOMPARE(fg->CDS.fieldByName("LOGO").asString().trimmed(), QStringLiteral("BETA"));

        // F4 edits the row the cursor stands on.
        naModalnym<TForm_kon_edit>([](TForm_kon_edit *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Edycja danych"));
            QCOMPARE(e->Edit_nazwa->text(), QStringLiteral("Beta i Wspólnicy"));
            e->Edit_adres->setText(QStringLiteral("Kraków, Rynek 1"));
            e->Button_zapiszClick();
        });
        klawisz(fg, Qt::Key_F4);
        QTRY_COMPARE(fg->CDS.fieldByName("ADRES").asString().trimmed(), QStringLiteral("Kraków, Rynek 1"));
        QCOMPARE(fg->CDS.recordCount(), 3);

        // Esc over a change asks "Zapisać zmiany?": "Anuluj" stays with it,
        // "Nie" drops it; over nothing changed it closes at once; "Tak" saves.
        for (const int odpowiedz : {2, 0, 1}) {
            // The numbers are the replies queued for the question box: 1 is "Tak", 2 is "Nie" and
            // 3 is "Anuluj", while 0 here means that nothing is changed and no question may
            // appear. The order matters: 2 and 0 must leave the phone empty in the database, so
            // the reply that saves it comes last.
            naModalnym<TForm_kon_edit>([this, odpowiedz](TForm_kon_edit *e) {
                m_t.okna.pytania.clear();
                if (odpowiedz == 0) {
                    QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
                    QCOMPARE(m_t.okna.pytania, QStringList());
                    return;
                }
                e->Edit_tel->setFocus();
                QTest::keyClicks(e->Edit_tel, QStringLiteral("12 345 67 89"));
                // The first Esc is answered with "Anuluj" and must leave the editor open with the
                // typed phone intact. Only the second Esc gets the reply this round is about, and
                // that one closes the editor.
                m_t.okna.odpowiedzi = {3};
                QTest::keyClick(e->Edit_tel, Qt::Key_Escape);
                QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
                QVERIFY(e->isVisible());
                QCOMPARE(e->Edit_tel->text(), QStringLiteral("12 345 67 89"));
                m_t.okna.odpowiedzi = {odpowiedz};
                QTest::keyClick(e->Edit_tel, Qt::Key_Escape);
            });
            klawisz(fg, Qt::Key_F4);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            // Read from the database and not from the grid, so a value that is merely displayed
            // would not pass for a saved one.
            const auto tel = m_t.dm->FBCONNf->queryValue("SELECT tel1 FROM kontrahenci WHERE logo = 'BETA'").toTrimmed();
            QCOMPARE(QString::fromStdString(tel), odpowiedz == 1 ? QStringLiteral("12 345 67 89") : QString());
        }

        // Del asks first; "No" keeps the row, "Yes" marks it deleted.
        const int id = fg->CDS.fieldByName("ID").asInteger();
        // The id was read before the deletion, because afterwards the cursor stands on another row
        // and could no longer tell which contractor to look up.
        m_t.okna.odpowiedzi = {2};
        klawisz(fg, Qt::Key_Delete);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Usunąć dane kontrahenta z bazy?"));
        QCOMPARE(fg->CDS.recordCount(), 3);
        m_t.okna.odpowiedzi = {1};
        klawisz(fg, Qt::Key_Delete);
        QCOMPARE(fg->CDS.recordCount(), 2);
        // Deletion is only a mark: the row is gone from the list's count but is still in the
        // table, now with skasowany = 'T'.
        QCOMPARE(QString::fromStdString(m_t.dm->FBCONNf->queryValue("SELECT skasowany FROM kontrahenci WHERE id=?",
                                                                    {id}).toString()),
                 QStringLiteral("T"));

        // Esc closes the list and hands back no contractor.
        QPointer<grids::TForm_grid> p = fg;
        klawisz(fg, Qt::Key_Escape);
        // The closed frame may be hidden or already destroyed. The QPointer turns null in the
        // second case, so the check covers both without touching a dead object.
        QTRY_VERIFY(!p || !p->isVisible());
        QCOMPARE(m_t.dm->kontrahent.id, 0);
    }

    // Two things are checked on one list: the highlighted column follows the sort order, by logo
    // from the menu and by NIP when the list is opened with one, and F6 chooses the service by the
    // kind of number. ALFA has a Polish NIP and goes to the register, ZETA has a German one and
    // goes to VIES.
    void theSortColumnStandsOutAndF6AloneLooksUpTheRowsNip()
    {
        rejestrytest::StandinNip standin(konfiguracja());
        // Installed before the first look-up, so that no request of this test goes to the real
        // services.
        standin.zainstaluj();
        kontrahent("ZETA", "Zeta GmbH", "DE123456789");
        kontrahent("ALFA", "Alfa S.A.", "725-000-00-16");
        otworz_kontrahentow_z_menu(m_t.okno.get(), nullptr);
        grids::TForm_grid *fg = ramka();
        QVERIFY(fg && fg->findChild<TForm_kon *>());
        // Sorted by logo: that column has the cursor and a white background.
        const grids::TColumn *logo = fg->grid->Columns.findByField(QStringLiteral("LOGO"));
        QVERIFY(logo);
        QCOMPARE(fg->grid->SelectedIndex(), logo->Index());
        QCOMPARE(logo->Color, grids::kolory_grida::clWindow);
        const grids::TColumn *nazwa = fg->grid->Columns.findByField(QStringLiteral("NAZWA"));
        QVERIFY(nazwa && nazwa->Color != grids::kolory_grida::clWindow);

        // F6 on a Polish NIP: "Pobrane informacje" of the register.
        QCOMPARE(fg->CDS.fieldByName("LOGO").asString().trimmed(), QStringLiteral("ALFA"));
        QString pobrana;
        naModalnym<QDialog>([&](QDialog *d) {
            pobrana = d->findChild<QLabel *>(QStringLiteral("Label_nazwa"))->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The key press returns only once the dialog is closed, so the handler above reads the
        // label and sends Esc while this line is still running. That is why pobrana can be
        // compared right after it, without waiting.
        klawisz(fg, Qt::Key_F6);
        QCOMPARE(pobrana, QStringLiteral("Przedsiębiorstwo Handlowe Kowalski"));
        // The row holds 725-000-00-16, but the request carries the digits alone.
        QVERIFY(standin.dziennik().contains(QStringLiteral("REJESTR 7250000016")));
        // With a modifier F6 is not the look-up.
        const int pytan = standin.dziennik().size();
        m_t.okna.komunikaty.clear();
        for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier})
            klawisz(fg, Qt::Key_F6, m);
        // The size of the log is compared with the one taken before the two presses. Ctrl+F6 and
        // Shift+F6 must neither send a request nor show a message.
        QCOMPARE(standin.dziennik().size(), pytan);
        QVERIFY(m_t.okna.komunikaty.isEmpty());
        // An EU number goes to VIES and says so in a box.
        fg->CDS.last();
        // ZETA is last because the list is sorted by logo, so moving to the end puts the cursor on
        // the row with the EU number.
        QCOMPARE(fg->CDS.fieldByName("LOGO").asString().trimmed(), QStringLiteral("ZETA"));
        klawisz(fg, Qt::Key_F6);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Tak, numer VAT aktywny/w obrębie UE")});
        QVERIFY(standin.dziennik().contains(QStringLiteral("VIES DE123456789")));
        QPointer<grids::TForm_grid> p = fg;
        klawisz(fg, Qt::Key_Escape);
        QTRY_VERIFY(!p || !p->isVisible());

        // Opened with a NIP the list is sorted by NIP, and that column stands out.
        pokaz_kontrahentow(m_t.okno.get(), 0, QStringLiteral("DE123456789"), QString(), nullptr);
        // The first frame is closed by now, so fg must be fetched again before anything is read
        // through it; p is pointed at the new frame below for the same reason.
        fg = ramka();
        QVERIFY(fg && fg->findChild<TForm_kon *>());
        const grids::TColumn *nip = fg->grid->Columns.findByField(QStringLiteral("NIP"));
        QVERIFY(nip);
        QCOMPARE(fg->grid->SelectedIndex(), nip->Index());
        QCOMPARE(nip->Color, grids::kolory_grida::clWindow);
        QCOMPARE(fg->CDS.fieldByName("LOGO").asString().trimmed(), QStringLiteral("ZETA"));
        p = fg;
        klawisz(fg, Qt::Key_Escape);
        QTRY_VERIFY(!p || !p->isVisible());
    }

    // The chooser opens the same list that the menu does, but here Enter may pick. The first half
    // picks a contractor and checks that its data reaches the fields and that the focus moves on;
    // the second leaves the list with Esc and checks that the fields keep what they had.
    void theChoosersListPicksByTypedNipAndEscLeavesTheFields()
    {
        kontrahent("ZETA", "Zeta sp. z o.o.", "5250000009");
        kontrahent("ALFA", "Alfa S.A.", "725-000-00-16");
        // The chooser's host is an entry form docked in the main window.
        auto *host = new QWidget;
        host->setWindowTitle(QStringLiteral("Wpis"));
        host->setLayout(new QVBoxLayout);
        auto *k = new TForm_kontr_wybor(host);
        auto *dalej = new QLineEdit(host);
        host->layout()->addWidget(k);
        host->layout()->addWidget(dalej);
        // The field that must receive the focus after a successful pick; it is checked once the
        // list has closed.
        k->skocz_do = dalej;
        m_t.dm->pokaz_forme_na_main_panelu(host, nullptr);
        QTRY_VERIFY(k->isVisible());
        k->CB_dontsearch->setChecked(true);
        k->Edit_NIP->setFocus();
        // Written with a prefix and spaces on purpose, while the row holds 725-000-00-16. The list
        // must still open on ALFA, so the two spellings have to be matched by their digits.
        QTest::keyClicks(k->Edit_NIP, QStringLiteral("PL 725 000 00 16"));
        QCOMPARE(k->Button_F7->text(), QStringLiteral("Pobierz [F7]"));
        QVERIFY(k->Button_GUS->isEnabled());

        // Filled by the timer's code while the list is open and checked after it has closed, so
        // both have to live outside the lambda that captures them by reference.
        QString stal;
        bool wlaczony = false;
        // A key that opens no list returns before the timer, and the test
        // ends on its failed check: the next test is not this one's.
        QTimer::singleShot(0, this, [&, test = biezacyTestPomocnika()] {
            if (biezacyTestPomocnika() != test)
                return;
            grids::TForm_grid *fg = nullptr;
            // The timer may fire before the list is docked, so the frame is polled for. The order
            // inside the condition matters: fg is assigned and tested for null before findChild is
            // called on it.
            QTRY_VERIFY((fg = ramka()) && fg != nullptr && fg->findChild<TForm_kon *>());
            TForm_kon *lista = fg->findChild<TForm_kon *>();
            stal = fg->CDS.fieldByName("LOGO").asString().trimmed();
            wlaczony = lista->Button_enter->isEnabled();
            zrzutOkna(fg, "kontrahenci_wybor_z_listy");
            klawisz(fg, Qt::Key_Return);
        });
        // Ctrl+L does not return until the list has closed, which is why the timer was started
        // first and why stal, wlaczony and the fields can be compared at once.
        QTest::keyClick(k->Edit_NIP, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(stal, QStringLiteral("ALFA"));
        QVERIFY(wlaczony);
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Alfa S.A."));
        // The field now shows the NIP as the contractor's row stores it, not as it was typed.
        QCOMPARE(k->Edit_NIP->text(), QStringLiteral("725-000-00-16"));
        QCOMPARE(m_t.dm->kontr_pozycja.index, QStringLiteral("NIP"));
        QTRY_VERIFY(dalej->hasFocus());

        // Esc in the list: the fields stay, the focus goes to the name.
        k->Edit_nazwa->setText(QStringLiteral("Jednorazowy"));
        QTimer::singleShot(0, this, [&, test = biezacyTestPomocnika()] {
            // The same guard as above: if the list never opened and the test has already ended,
            // this late call must do nothing.
            if (biezacyTestPomocnika() != test)
                return;
            grids::TForm_grid *fg = nullptr;
            QTRY_VERIFY((fg = ramka()) && fg != nullptr && fg->findChild<TForm_kon *>());
            // The NIP the pick left in the chooser positions the list again.
            stal = fg->CDS.fieldByName("LOGO").asString().trimmed();
            klawisz(fg, Qt::Key_Escape);
        });
        // This also returns only after the list has closed. The name was changed to "Jednorazowy"
        // beforehand, so if Esc filled the fields from the row, "Alfa S.A." would be back and the
        // check below would fail.
        k->Button_listaClick();
        QCOMPARE(stal, QStringLiteral("ALFA"));
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Jednorazowy"));
        QTRY_VERIFY(k->Edit_nazwa->hasFocus());
    }

    // A NIP that fails its check is marked in the entry forms' chooser as in
    // the contractor editor; a good, empty or foreign one is not.
    void theChooserMarksANipThatFailsItsCheck()
    {
        auto *host = new QWidget;
        host->setWindowTitle(QStringLiteral("Wpis"));
        host->setLayout(new QVBoxLayout);
        auto *k = new TForm_kontr_wybor(host);
        auto *dalej = new QLineEdit(host);
        host->layout()->addWidget(k);
        host->layout()->addWidget(dalej);
        m_t.dm->pokaz_forme_na_main_panelu(host, nullptr);
        QTRY_VERIFY(k->isVisible());
        k->CB_dontsearch->setChecked(true);
        // In a NIP the first nine digits, weighted 6, 5, 7, 2, 3, 4, 5, 6, 7 and summed, leave the
        // tenth digit modulo 11. For 7250000016 the sum is 42 + 10 + 35 + 7 = 94, which leaves 6,
        // so it is good and the same number ending in 7 is bad. For 1234567890 the sum is 230,
        // which leaves 10, and no single digit can match that.
        const struct
        {
            const char *nip;
            bool zly;
        } przypadki[] = {{"1234567890", true}, {"7250000016", false}, {"725-000-00-17", true}, {"", false},
                         {"DE123456789", false}};
        for (const auto &p : przypadki) {
            k->Edit_NIP->setFocus();
            QTRY_VERIFY(k->Edit_NIP->hasFocus());
            // The field still holds the previous case's number, so it is emptied by keys, as a
            // user would do it. For the case with an empty text this is the only change made.
            k->Edit_NIP->selectAll();
            QTest::keyClick(k->Edit_NIP, Qt::Key_Backspace);
            QTest::keyClicks(k->Edit_NIP, QString::fromUtf8(p.nip));
            // Checked before the field is left. A mark from the previous bad number must be gone
            // by now, and the new number must not be marked while it is still being typed.
            QVERIFY2(k->Edit_NIP->styleSheet().isEmpty(), p.nip);
            // The check of the number runs when the focus leaves the field, so the focus is moved
            // and waited for before the mark and the tooltip are read.
            dalej->setFocus();
            QTRY_VERIFY(dalej->hasFocus());
            QCOMPARE(k->Edit_NIP->styleSheet().contains(QStringLiteral("yellow")), p.zly);
            QCOMPARE(k->Edit_NIP->toolTip(), p.zly ? QStringLiteral("Nieprawidłowy NIP") : QString());
        }
    }

    // The chooser typed through as a bookkeeper types, each key to the
    // field that has the focus: the logo's keys past its 20 refused beside
    // it without taking the focus, so the Tab, the NIP, the name and the
    // address typed after them all land where they were typed (a box took
    // them: the NIP and both lines were lost).
    void theKeysAfterALogoPastItsColumnLand()
    {
        // The rule that refuses keys works on the whole application. Holding it in a local pointer
        // removes it when the test ends, even after a failed check, so the other tests type
        // without it.
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        QWidget host;
        auto *k = new TForm_kontr_wybor(&host);
        host.resize(800, 140);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        k->CB_dontsearch->setChecked(true);
        k->Edit_logo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(k->Edit_logo->hasFocus());
        const QString logo = QStringLiteral("Hurtownia Spożywcza Kowalski");
        const QString nip = QStringLiteral("5260250274");
        const QString nazwa = QStringLiteral("Hurtownia Spożywcza Jan Kowalski");
        const QString adres = QStringLiteral("ul. Długa 1, 26-600 Radom");
        // Collects the refusals shown from here on, so it has to exist before the first key is
        // typed.
        testing::PudloOdmow odmowy;
        m_t.okna.komunikaty.clear();
        for (const QString &t : {logo, nip, nazwa, adres}) {
            // The focused widget is asked for again in each round instead of naming the field. If
            // a refusal took the focus away, the text would land elsewhere and the comparisons
            // below would fail.
            QWidget *f = QApplication::focusWidget();
            QVERIFY2(f, "no field has the focus");
            testing::wpiszKlawiszami(f, t);
            // for a look by eye: the reason beside the logo
            if (t == logo)
                zrzutOkna(&host, "logo_odmowa");
            // Tab leads to the next field; after the address there is nothing left to type, so the
            // focus stays there.
            if (t != adres)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The logo typed has 28 characters and the field takes 20, so "Hurtownia Spożywcza "
        // stays, with its trailing space, and the 8 letters of "Kowalski" are refused.
        QCOMPARE(k->Edit_logo->text(), logo.left(20));
        QCOMPARE(k->Edit_NIP->text(), nip);
        QCOMPARE(k->Edit_nazwa->text(), nazwa);
        QCOMPARE(k->Edit_adres->text(), adres);
        // One refusal is expected for each key past the limit: 28 - 20 = 8.
        QCOMPARE(odmowy.pokazane.size(), logo.size() - 20);
        // The part before the first slash is the reason shown, and it must name the limit of 20.
        for (const QString &o : odmowy.pokazane)
            QCOMPARE(o.section(u'/', 0, 0), kwoty::komunikatDlugosci(20));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        // the reason went with the logo left
        const QLabel *nota = kwoty::notaOdmowy(&host);
        QVERIFY(nota && !nota->isVisible());
    }

    // The same two numbers are looked up first in the editor and then in the chooser, because the
    // two treat the answer differently: the editor keeps the long name and shows a label about it,
    // while the chooser cuts it and says so in a box. F7 fills the fields; F6 only shows the
    // answer.
    void theLookupsFillTheEditorAndTheChooser()
    {
        rejestrytest::StandinNip standin(konfiguracja());
        standin.zainstaluj();
        // The editor: the register fills name, address, REGON and phone,
        // warns of the VAT status and proposes the logo.
        TForm_kon_edit e(m_t.okno.get());
        rkontr nowy;
        nowy.id = -1;
        nowy.nip = QStringLiteral("7250000016");
        e.ustaw(nowy);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.Edit_nip->setFocus();
        m_t.okna.komunikaty.clear();
        QTest::keyClick(e.Edit_nip, Qt::Key_F7);
        QCOMPARE(e.Edit_nazwa->text(), QStringLiteral("Przedsiębiorstwo Handlowe Kowalski"));
        // Put together from five separate values of the answer: postal code, town, street, house
        // number and, after a slash, the flat.
        QCOMPARE(e.Edit_adres->text(), QStringLiteral("90-001 Łódź, ul. Piotrkowska 12/3"));
        QCOMPARE(e.Edit_regon->text(), QStringLiteral("123456785"));
        QCOMPARE(e.Edit_tel->text(), QStringLiteral("42 000 00 00"));
        // The proposal fits in 20 characters by stopping at the end of a word: the first word has
        // 16 letters, and the second would bring it to 25.
        QCOMPARE(e.Edit_logo->text(), QStringLiteral("Przedsiębiorstwo"));
        QVERIFY(e.Edit_logo->hasFocus());
        // The look-up's focus selects nothing, so a key typed next does not
        // replace the proposal; moving on with Enter selects the whole text.
        QVERIFY(!e.Edit_logo->hasSelectedText());
        // Status Z is not an active VAT payer's status here, so the data is filled in but the user
        // is told.
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Status podatnika VAT = Z/Zwolniony")});
        zrzutOkna(&e, "kontrahent_z_rejestru");
        QTest::keyClick(e.Edit_logo, Qt::Key_Return);
        QTRY_VERIFY(e.Edit_nazwa->hasFocus());
        QCOMPARE(e.Edit_nazwa->selectedText(), e.Edit_nazwa->text());

        // VIES: the address on one line, the name too long for the chooser.
        e.Edit_logo->clear();
        // The logo was emptied first, so what appears in it below comes from this look-up and is
        // not left over from the register's answer.
        e.Edit_nip->setText(QStringLiteral("DE123456789"));
        QTest::keyClick(e.Edit_nip, Qt::Key_F7);
        QCOMPARE(e.Edit_adres->text(), QStringLiteral("Hauptstr. 1 10115 Berlin"));
        // The first 20 characters of the 61 in the name, here cut in the middle of a word.
        QCOMPARE(e.Edit_logo->text(), QStringLiteral("Müller & Söhne Masch"));
        QVERIFY(e.Label_za_dluga_nazwa->isVisible());
        QVERIFY(e.Edit_nazwa->hasFocus());
        QVERIFY(!e.Edit_nazwa->hasSelectedText());
        // The editor holds changes that were not saved, so the reply "Nie" to the question about
        // saving is queued before the editor is cancelled.
        m_t.okna.odpowiedzi = {2};
        e.Button_anulujClick();

        QWidget host;
        auto *k = new TForm_kontr_wybor(&host);
        host.resize(800, 140);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        k->CB_dontsearch->setChecked(true);
        // With no number typed there is nothing to fetch, so the button starts disabled.
        QVERIFY(!k->Button_F7->isEnabled());
        k->Edit_NIP->setFocus();
        QTest::keyClicks(k->Edit_NIP, QStringLiteral("DE123456789"));
        m_t.okna.komunikaty.clear();
        QTest::keyClick(k->Edit_NIP, Qt::Key_F7);
        // The name of 61 characters is cut to 50, and the single message below shows that the user
        // learns of it.
        QCOMPARE(k->Edit_nazwa->text().size(), 50);
        QCOMPARE(k->Edit_adres->text(), QStringLiteral("Hauptstr. 1 10115 Berlin"));
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY(m_t.okna.komunikaty.at(0).startsWith(QStringLiteral("UWAGA/Nazwa została obcięta/Müller")));
        // A number that is neither EU nor a valid NIP asks nothing.
        const int pytan = standin.dziennik().size();
        // This number fails the check digit, so the chooser must stop at the warning. The log
        // keeps its size, which proves that no request was sent.
        k->Edit_NIP->setText(QStringLiteral("1234567890"));
        k->Edit_NIP->setFocus();
        m_t.okna.komunikaty.clear();
        QTest::keyClick(k->Edit_NIP, Qt::Key_F7);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Nieprawidłowy NIP/")});
        QCOMPARE(standin.dziennik().size(), pytan);
        zrzutOkna(&host, "wybor_pobierz");

        // F6 only shows what the services say: VIES in a box, the register
        // in "Pobrane informacje"; the fields stay as they were.
        k->Edit_NIP->setText(QStringLiteral("DE123456789"));
        k->Edit_NIP->setFocus();
        m_t.okna.komunikaty.clear();
        QTest::keyClick(k->Edit_NIP, Qt::Key_F6);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Tak, numer VAT aktywny/w obrębie UE")});
        k->Edit_NIP->setText(QStringLiteral("PL7250000016"));
        // A text that no answer contains, so the comparison further down shows that F6 wrote
        // nothing into the field.
        k->Edit_nazwa->setText(QStringLiteral("bez zmian"));
        QString nazwa, status;
        naModalnym<QDialog>([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Pobrane informacje"));
            nazwa = d->findChild<QLabel *>(QStringLiteral("Label_nazwa"))->text();
            status = d->findChild<QLabel *>(QStringLiteral("Label_vat_stat"))->text();
            zrzutOkna(d, "pobrane_informacje");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The prefix PL does not make this an EU look-up: the number goes to the register, without
        // the prefix. The handler above closes the dialog, so the results are ready when this
        // returns.
        QTest::keyClick(k->Edit_NIP, Qt::Key_F6);
        QCOMPARE(nazwa, QStringLiteral("Przedsiębiorstwo Handlowe Kowalski"));
        QCOMPARE(status, QStringLiteral("Z"));
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("bez zmian"));
        QVERIFY(standin.dziennik().contains(QStringLiteral("REJESTR 7250000016")));
        // A number of an EU country is not sent to the register.
        m_t.okna.komunikaty.clear();
        // Called directly, because F6 in the chooser would send this number to VIES. The function
        // has to turn an EU number away by itself with a message.
        dane_gus(k, QStringLiteral("DE123456789"), nullptr);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/NIP kraju UE - niezweryfikowany/")});
    }

    // Runs the status window twice, once over rows with problems and once over a good row. The
    // checks sit in timer callbacks because exec blocks until the window is closed; each callback
    // therefore has to close its window at the end.
    void theStatusWindowListsTheProblemsAndCloses()
    {
        rejestrytest::StandinNip standin(konfiguracja());
        standin.zainstaluj();
        dane::ClientDataSet ds;
        // Three rows give two problems: the first has no number, the second has VAT status Z, and
        // the third is a valid EU number that must not appear. Each row has 23.00 in VAT_A, since
        // register Z skips rows whose VAT is zero; the other VAT fields are missing and count as
        // zero.
        ds.load({{"LP_REJ", dane::TFieldType::ftInteger}, {"DATA_REJ", dane::TFieldType::ftDate},
                 {"NIP", dane::TFieldType::ftWideString, 15}, {"VAT_A", dane::TFieldType::ftFMTBcd, 0, 2},
                 {"ID", dane::TFieldType::ftInteger}},
                {{1, db::Date{2024, 3, 4}, "", *Money::parse("23.00"), 1},
                 {2, db::Date{2024, 3, 5}, "7250000016", *Money::parse("23.00"), 2},
                 {3, db::Date{2024, 3, 6}, "DE123456789", *Money::parse("23.00"), 3}});
        TForm_grid_info okno(m_t.okno.get(), ds, QStringLiteral("Z"), QStringLiteral("Rejestr VAT zakupu: Marzec "));
        grids::MenuGrida &menu = grids::MenuGrida::instance();
        menu.otwieraj = false;
        // The menu is one shared object, so the flag is put back even when a check ends the test
        // early.
        const auto otwieraj = qScopeGuard([&menu] { menu.otwieraj = true; });
        // Clicks the centre of a cell in viewport coordinates; the cell must exist, because its
        // item is used without a check.
        auto prawyKlik = [&](int wiersz, int kol) {
            const QRect r = okno.gridtext->visualItemRect(okno.gridtext->item(wiersz, kol));
            QTest::mouseClick(okno.gridtext->viewport(), Qt::RightButton, {}, r.center());
        };
        QTimer::singleShot(0, &okno, [&] {
            // A failed check still ends the modal window.
            const auto zamknij = qScopeGuard([&] {
                if (okno.isVisible())
                    okno.zamknij(0);
            });
            // While the check runs the list offers nothing.
            grids::MenuGrida::instance().popup_string_value = QStringLiteral("bez zmian");
            // The menu's text was set to a known value first. If the click had offered the cell,
            // that value would have been replaced.
            prawyKlik(0, 0);
            QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("bez zmian"));
            // The button is enabled when the check of the numbers has finished, so this is the
            // signal that the list is complete; the checks below depend on it.
            QTRY_VERIFY_WITH_TIMEOUT(okno.Button_esc->isEnabled(), 30000);
            // The latest problem found comes first, so the second dataset row stands above the
            // first one. The progress line shown during the run is gone by now.
            QCOMPARE(okno.gridtext->rowCount(), 2);
            QCOMPARE(okno.gridtext->item(0, 0)->text(), QStringLiteral("7250000016"));
            QCOMPARE(okno.gridtext->item(0, 1)->text(), QStringLiteral("Z - Zwolniony"));
            QCOMPARE(okno.gridtext->item(1, 0)->text(), QStringLiteral("? Brak NIPu"));
            QCOMPARE(okno.gridtext->item(1, 1)->text(), QStringLiteral("Poz. 1 z 04.03.2024"));
            QCOMPARE(okno.Label_komunikat->text(), QStringLiteral("Znaleziono problemy."));
            QVERIFY(okno.Button_druk->isEnabled());
            QVERIFY(!okno.Button_break->isVisible());
            zrzutOkna(&okno, "statusy_nipow");
            // A found problem's cells offer their text: copy, and the
            // calculator for a number only; the cell becomes current.
            const struct { int wiersz, kol; const char *tekst; bool kalkulator; } komorki[] = {
                {0, 1, "Z - Zwolniony", false},
                {1, 1, "Poz. 1 z 04.03.2024", false},
                {0, 0, "7250000016", true},
                {1, 0, "? Brak NIPu", false},
            };
            for (const auto &k : komorki) {
                const QString tekst = QString::fromUtf8(k.tekst);
                // Emptied before each click, so the text compared at the end of the round must
                // have been copied in this round.
                QApplication::clipboard()->clear();
                prawyKlik(k.wiersz, k.kol);
                QCOMPARE(grids::MenuGrida::instance().popup_string_value, tekst);
                // Only the cell with 7250000016 is a number, so it alone offers the calculator.
                QCOMPARE(menu.MenuItem2->isVisible(), k.kalkulator);
                QCOMPARE(okno.gridtext->currentRow(), k.wiersz);
                QCOMPARE(okno.gridtext->currentColumn(), k.kol);
                menu.MenuItem1->trigger();
                QCOMPARE(QApplication::clipboard()->text(), tekst);
            }
            // Ctrl+P prints the list as shown.
            QStringList strony;
            // The print factory is shared by the program. It is replaced by one whose surface
            // collects the printed text in strony, and the old one is put back right after the key
            // press, before any check can leave the test.
            auto stara = printing::moje_drukowanie::fabryka();
            printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &, bool) {
                return std::unique_ptr<print::Surface>(std::make_unique<StronyWydruku>(strony));
            };
            QTest::keyClick(okno.gridtext, Qt::Key_P, Qt::ControlModifier);
            printing::moje_drukowanie::fabryka() = stara;
            const QString t = strony.join(u'\n');
            QVERIFY2(t.contains(QStringLiteral("problemów w numerach NIP")), qPrintable(t));
            // The spaces between the columns depend on the print layout, so any number of them is
            // accepted.
            QVERIFY2(t.contains(QRegularExpression(QStringLiteral("7250000016 *Z - Zwolniony"))), qPrintable(t));
            QVERIFY(t.contains(QRegularExpression(QStringLiteral("\\? Brak NIPu *Poz. 1 z 04.03.2024"))));
            // The window's own close is refused; Esc presses "Zamknij".
            okno.close();
            // close must leave the window open; it is the Esc key after this that ends exec and
            // lets the test go on.
            QVERIFY(okno.isVisible());
            QTest::keyClick(okno.gridtext, Qt::Key_Escape);
        });
        okno.exec();
        QVERIFY(!okno.isVisible());

        // Nothing wrong: an empty list, the notice, printing stays off.
        dane::ClientDataSet dobre;
        // The only number here is the valid EU one, so the finished list must be empty. DATA_REJ
        // is left out, as the date is read only for rows without a number.
        dobre.load({{"LP_REJ", dane::TFieldType::ftInteger}, {"NIP", dane::TFieldType::ftWideString, 15},
                    {"VAT_A", dane::TFieldType::ftFMTBcd, 0, 2}, {"ID", dane::TFieldType::ftInteger}},
                   {{1, "DE123456789", *Money::parse("23.00"), 1}});
        TForm_grid_info drugie(m_t.okno.get(), dobre, QStringLiteral("Z"), QString());
        QTimer::singleShot(0, &drugie, [&] {
            // Without this guard a failed check would return from the callback and leave exec
            // waiting for a window that nobody closes.
            const auto zamknij = qScopeGuard([&] {
                if (drugie.isVisible())
                    drugie.zamknij(0);
            });
            QTRY_VERIFY_WITH_TIMEOUT(drugie.Button_esc->isEnabled(), 30000);
            QCOMPARE(drugie.gridtext->rowCount(), 0);
            QCOMPARE(drugie.Label_komunikat->text(), QStringLiteral("Nie znaleziono problemów"));
            QVERIFY(!drugie.Button_druk->isEnabled());
            // Here Esc goes to the button and not to the list as before; it has to close the
            // window from there too.
            QTest::keyClick(drugie.Button_esc, Qt::Key_Escape);
        });
        drugie.exec();
        QVERIFY(!drugie.isVisible());
    }
};

// The include after this line is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
VIMO_QTEST(KontrahenciListaTest)
#include "kontrahenci_lista_qtest.moc"
