/*
 * Drives the program's main window, wired by wlacz_program, through its menu actions, buttons and
 * keys, and checks which screens open, what the user is told and what the databases hold
 * afterwards. init() gives a test a fresh window and cleanup() takes it down. A modal dialog
 * blocks the call that opens it, so its answerer (Odpowiadacz or a naModalnym callback) has to be
 * armed before the trigger. Boxes shown through m_t.okna are recorded there as messages and
 * questions instead. Globals such as okres, dane_biura and sesja_serwisowa outlive a test, so
 * tests set or reset them.
 */
#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"

#include "../wlacz_program.h"

#include <operatorzy.h>
#include <pokaz_pole.h>
#include <tform_biuro.h>
#include <tform_haslo.h>
#include <tform_jpk_v2.h>
#include <tform_kpr.h>
#include <tform_mce.h>
#include <tform_ryczalt.h>
#include <tform_taknie.h>
#include <tform_conowego.h>
#include <wysylka_v7.h>
#include <tform_logowanie.h>
#include <tform_okna.h>
#include <moje_drukowanie.h>
#include <tform_migracja.h>
#include <tform_rycz_war.h>
#include <tform_servisgrid.h>
#include <zest_pdt.h>

#include "modalne_vdialog.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <deque>
#include <set>

using vimo::rama::TForm_haslo;
using vimo::rama::sesja_serwisowa;
using vimo::rama::zapisz_dane_biura;

using namespace vimo;

namespace {

// The items whose subsystems are still to come: they may only say so. An
// item wired since fails the test until it leaves this list.
const std::set<QString> &doPrzyjscia()
{
    // Every subsystem's items are wired now; a new placeholder fails the test.
    static const std::set<QString> lista = {};
    return lista;
}

// Walks the menu depth first and appends its leaves to `wynik`. An action that only opens a
// submenu is replaced by that submenu's items, and separators are dropped. Nothing is cleared
// first, so one vector can gather several menus.
void zbierz(QMenu *m, std::vector<QAction *> &wynik)
{
    for (QAction *a : m->actions()) {
        if (a->menu())
            zbierz(a->menu(), wynik);
        else if (!a->isSeparator())
            wynik.push_back(a);
    }
}

// Answers the choice dialogs one after another with `odpowiedzi` (1-based
// lines), recording each as "title: line|line|…" with the default marked
// "*"; the period chooser is confirmed as it comes.
class Odpowiadacz
{
public:
    // The timer runs from construction, so the object must exist before the click that opens the
    // first dialog. It must also live until that click returns; leaving its scope ends the
    // answering.
    explicit Odpowiadacz(std::deque<int> odpowiedzi)
        : m_odpowiedzi(std::move(odpowiedzi))
    {
        // The short tick is delivered by the dialog's own nested event loop, while the test's code
        // is still blocked inside the click that opened it.
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, [this] { krok(); });
        m_zegar.start();
    }
    // Read after the triggering call has returned. The period chooser adds the plain entry "Okres"
    // and takes no answer from the queue.
    QStringList widziane;

private:
    // Deals with at most one dialog a tick and ignores modal widgets of other types, which are
    // left for the test to handle by other means.
    void krok()
    {
        QWidget *m = QApplication::activeModalWidget();
        // A dialog already answered may still be the active one at the next tick; without the
        // comparison with m_ostatni it would be answered again and use up the answer meant for the
        // next dialog.
        if (!m || !m->isVisible() || m == m_ostatni)
            return;
        if (auto *mce = qobject_cast<dialogi::TForm_mce *>(m)) {
            m_ostatni = m;
            widziane << QStringLiteral("Okres");
            mce->Button_OKClick();
        } else if (auto *w = qobject_cast<dialogi::TForm_taknie *>(m)) {
            m_ostatni = m;
            QStringList linie;
            // efekt is the 1-based number of the preselected line, hence i + 1. With efekt 2 and
            // the lines VAT, PKPIR and Anuluj the record reads "VAT|*PKPIR|Anuluj".
            for (int i = 0; i < w->pan.size(); ++i)
                linie << (i + 1 == w->efekt ? QStringLiteral("*") : QString()) + w->pan.at(i)->caption;
            widziane << w->Label_tytul->text() + QStringLiteral(": ") + linie.join(u'|');
            const int nr = m_odpowiedzi.empty() ? w->efekt : m_odpowiedzi.front();
            // The queue is moved on before the click, so whatever the click sets going finds the
            // next answer at the front.
            if (!m_odpowiedzi.empty())
                m_odpowiedzi.pop_front();
            // Lines are counted from 1 and pan from 0, so an answer must lie between 1 and
            // pan.size().
            QTest::mouseClick(w->pan.at(nr - 1), Qt::LeftButton);
        }
    }
    std::deque<int> m_odpowiedzi;
    QTimer m_zegar;
    // A QPointer goes null when the dialog is destroyed, so a later dialog made at the same
    // address is not taken for the one already answered.
    QPointer<QWidget> m_ostatni;
};

} // namespace

// The main window as the program wires it: every menu item opens its screen
// unless its subsystem is still to come.
class MenuProgramuTest : public QObject
{
    Q_OBJECT

private:
    // One object serves all the tests of the class; przygotuj() and sprzataj() renew what it holds
    // around each of them.
    testing::OknoGlowneTestowe m_t;

    // Finds an action by the handler name it carries. The tests trigger the result without a
    // check, so the name must be one the menu has.
    QAction *akcja(const char *handler) { return m_t.okno->akcja(QString::fromUtf8(handler)); }
    // A new firm of May 2024 opened, the register of tax offices in the main
    // database; the firm's database, or nullptr when the firm did not open.
    db::Connection *nowaFirmaZUrzedami(const QString &nazwa)
    {
        // The period is set before the firm opens. Tests that use this firm count on the year
        // 2024, for instance when they ask for its books.
        okres = rokres{2024, 5};
        if (!m_t.otworzNowaFirme(nazwa).ok)
            return nullptr;
        // The offices go into the main database, not the firm's, and the commit makes them visible
        // to transactions started later.
        db::Transaction t(*m_t.conn);
        Tdm::zapisz_us(t);
        t.commit();
        return m_t.dm->FBCONNf;
    }
    // Searches the recorded messages for the phrase by which an unwired item says it is not
    // available yet. With no messages at all the answer is true, so a caller also checks that its
    // screen really opened.
    bool bezZapowiedzi() const
    {
        for (const QString &k : m_t.okna.komunikaty)
            if (k.contains(QStringLiteral("nie jest jeszcze dostępna")))
                return false;
        return true;
    }

private slots:
    void init()
    {
        // The order matters: przygotuj() makes the window and data module that wlacz_program()
        // receives by reference, and the window is shown only when wired. A failed check here
        // makes Qt Test skip the test itself.
        QVERIFY(m_t.przygotuj());
        wlacz_program(*m_t.okno, *m_t.dm);
        QVERIFY(m_t.pokaz());
    }

    void cleanup()
    {
        // Qt Test runs cleanup() after a failed test too, so a service session switched on by a
        // test that stopped half way does not reach the next one.
        sesja_serwisowa = false;
        m_t.sprzataj();
    }

    // Triggers nothing: it asks the window whether each item still waits for its subsystem and
    // compares the answer with doPrzyjscia() in both directions. Disagreements are collected, so
    // one run names them all.
    void everyItemOpensItsScreenOrIsStillToCome()
    {
        std::vector<QAction *> akcje;
        for (QAction *g : m_t.okno->akcjeGlowne())
            zbierz(g->menu(), akcje);
        // Without a lower bound, a menu that came out empty would pass the checks below, as there
        // would be nothing to disagree about.
        QVERIFY(akcje.size() > 40);
        std::set<QString> widziane;
        QStringList bledy;
        for (QAction *a : akcje) {
            const QString h = a->property("handler").toString();
            // A set, because several items may share a handler: Button_rVAT_Click serves six of
            // them, told apart by their tags.
            widziane.insert(h);
            const bool czeka = m_t.okno->czekaNaPodsystem(a);
            const bool naLiscie = doPrzyjscia().count(h) > 0;
            if (czeka && !naLiscie)
                bledy << h + QStringLiteral(" still says it is to come");
            else if (!czeka && naLiscie)
                bledy << h + QStringLiteral(" is wired: take it off the list");
        }
        // Catches a list entry whose handler is gone from the menu. With the list empty the loop
        // has nothing to do.
        for (const QString &h : doPrzyjscia())
            if (!widziane.count(h))
                bledy << h + QStringLiteral(" is no item of the menu");
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(QStringLiteral("; "))));
    }

    // Every command that needs a firm, from the menu and from the right-hand
    // column, with none open: the box that points to the firm panel, no
    // dialog before it and no screen docked.
    void firmBoundCommandsWithoutAFirm()
    {
        okres = rokres{2024, 5};
        struct Pozycja
        {
            const char *handler;
            // Tells apart the actions that share one handler; it is 0 for the entries whose
            // handler stands in the table once.
            int tag;
        };
        const Pozycja menu[] = {
            {"KsiakaKsiazkaClick", 0}, {"Button_rVAT_Click", 1}, {"Button_rVAT_Click", 2}, {"Button_rVAT_Click", 3},
            {"Button_rVAT_Click", 4}, {"Button_rVAT_Click", 5}, {"Button_rVAT_Click", 6}, {"Kontrahenci1Click", 0},
            {"SrodkitrwClick", 0}, {"WyposazenieClick", 0}, {"Analiza1Click", 0}, {"Deklaracja_PIT5_Click", 0},
            {"Deklaracja_VAT7_Click", 0}, {"VATUE1Click", 0}, {"VAT271Click", 0}, {"ZdrowotneClick", 0},
            {"JPK1Click", 0}, {"Danefirmy1Click", 0}, {"Fakturowanie1Click", 0}, {"Daneustawienia1Click", 0},
            {"Przelew1Click", 0}, {"Kopiabazy1Click", 0}, {"Porzdkowaniebazy1Click", 0},
            {"Przenumerujrejestry1Click", 0},
        };
        rama::TMain_form &o = *m_t.okno;
        // A dialog shown instead of the box would wait for ever: it is
        // closed and named.
        QStringList dialogiWidziane;
        QTimer straz;
        straz.setInterval(20);
        connect(&straz, &QTimer::timeout, [&] {
            // Keeps ticking inside a dialog's nested loop, so if closing one dialog brings up
            // another, that one is closed and named as well.
            if (QWidget *m = QApplication::activeModalWidget()) {
                dialogiWidziane << QString::fromUtf8(m->metaObject()->className());
                m->close();
            }
        });
        straz.start();
        // A recorded message is its kind, title and text joined by slashes, so the comparison
        // covers all three.
        const QString oczekiwany = QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>");
        QStringList bledy;
        // Judges one command on its own: both records are emptied, the number of docked widgets is
        // noted, the command is run, and anything that differs from the single expected box goes
        // into bledy under the command's name.
        auto sprawdz = [&](const QString &nazwa, const std::function<void()> &uruchom) {
            m_t.okna.komunikaty.clear();
            dialogiWidziane.clear();
            const int ekrany = o.Panel_main->count();
            uruchom();
            // Events the command only posted are delivered now; otherwise their effect would show
            // up under the next command or be missed.
            QCoreApplication::sendPostedEvents();
            // The whole list is compared, so a second box after the right one is an error too.
            if (m_t.okna.komunikaty != QStringList{oczekiwany} || !dialogiWidziane.isEmpty())
                bledy << nazwa + QStringLiteral(": ") + m_t.okna.komunikaty.join(u'|') + QStringLiteral(" ")
                             + dialogiWidziane.join(u',');
            // Two signs are checked: the number of widgets in the main panel, and the data
            // module's screen stack level, which must stay at -1.
            if (o.Panel_main->count() != ekrany || m_t.dm->stos_poziom != -1)
                bledy << nazwa + QStringLiteral(" docked a screen");
        };
        for (const Pozycja &p : menu) {
            // The tag is needed here, since a handler name alone would not say which of the six
            // register items is meant.
            QAction *a = o.akcja(QString::fromUtf8(p.handler), p.tag);
            QVERIFY2(a, p.handler);
            sprawdz(QString::fromUtf8(p.handler) + QString::number(p.tag), [a] { a->trigger(); });
        }
        for (QPushButton *b : {o.Button_QX, o.Button_rVAT_sp, o.Button_rVAT_zak, o.Button_rVAT_koszt, o.Button_rVAT_inw,
                               o.Button_rVAT_TP, o.Button_rVAT_pomocn, o.Button_PIT5, o.Button_VAT7, o.Button_JPK2,
                               o.Button_zdrow})
            sprawdz(b->objectName(), [b] { b->click(); });
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'\n')));
    }

    // A new firm saved with the office its data start with, which nobody
    // chose: its first JPK asks about that office, naming the field; No
    // builds nothing and says where to choose it, Yes confirms it and the
    // file is built, and the next one is not asked about again.
    void aNewFirmsDefaultOfficeIsConfirmedBeforeItsFirstJpk()
    {
        db::Connection *nowa = nowaFirmaZUrzedami(QStringLiteral("Nowa hurtownia"));
        QVERIFY(nowa);
        db::Connection &f = *nowa;
        // Fills in the firm's other data and leaves id_us alone, so the office stays the
        // unconfirmed default that the question is about.
        f.execute("UPDATE firma SET osf='N', nazwa='Nowa Hurtownia Sp. z o.o.', regon='123456785', miasto='Warszawa'");
        QCOMPARE(f.queryValue("SELECT id_us FROM firma").toInt(), 1811);
        const QString pytanie = QStringLiteral("Urząd skarbowy firmy nie został wybrany ani potwierdzony.\n"
                                               "W polu „Urząd Skarbowy” jest: 1811 URZĄD SKARBOWY W ŁAŃCUCIE.\n"
                                               "Czy to urząd skarbowy firmy?");
        // Opening the firm may have left records of its own; only those of the JPK command are to
        // be compared.
        m_t.okna.pytania.clear();
        m_t.okna.komunikaty.clear();
        {
            // No answer is queued in m_t.okna.odpowiedzi, and the outcome checked is that of No.
            // The office question goes through m_t.okna, not a dialog the answerer sees, and comes
            // before the period chooser, so `widziane` stays empty.
            Odpowiadacz o({});
            akcja("JPK1Click")->trigger();
            QCOMPARE(o.widziane, QStringList{});
        }
        QVERIFY(!m_t.okno->findChild<jpk::TForm_JPK_v2 *>());
        QCOMPARE(m_t.okna.pytania, QStringList{pytanie});
        // value() with an index of -1 gives an empty string, so a missing message fails the
        // comparison instead of reading outside the list.
        QCOMPARE(m_t.okna.komunikaty.value(m_t.okna.komunikaty.size() - 1),
                 QStringLiteral("UWAGA/Wybierz urząd skarbowy firmy/Pole „Urząd Skarbowy” w: Firma / Dane firmy"));
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM jpk").toInt(), 0);

        // The first round expects the office question, the second expects none, although Yes is
        // ready in both.
        for (const bool pierwszy : {true, false}) {
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi = {1};
            // The period chooser is confirmed without using the queue, so the 1 goes to the kind
            // of file and picks VAT.
            Odpowiadacz o({1});
            m_t.okno->Button_JPK2->click();
            auto *j = m_t.okno->findChild<jpk::TForm_JPK_v2 *>();
            QVERIFY2(j, qPrintable(o.widziane.join(u'\n') + m_t.okna.komunikaty.join(u'\n')));
            QCOMPARE(j->plik().rodzaj, QStringLiteral("VAT"));
            QCOMPARE(m_t.okna.pytania, pierwszy ? QStringList{pytanie} : QStringList{});
            QCOMPARE(o.widziane.value(0), QStringLiteral("Okres"));
            // The count is one in both rounds: building the file a second time leaves no second
            // row beside the first.
            QCOMPARE(f.queryValue("SELECT COUNT(*) FROM jpk").toInt(), 1);
            j->Button_escClick();
            // The form goes away through the event loop, not at once. Without the wait, findChild
            // in the next round could return the old form.
            QTRY_VERIFY(!m_t.okno->findChild<jpk::TForm_JPK_v2 *>());
            m_t.okna.odpowiedzi.clear();
        }
    }

    // Two active books: F5 and the JPK book files each ask which, the last
    // choice offered first and remembered for the firm; cancelling opens
    // nothing. One book is taken without a question.
    void theBookIsChosenWhereverABookIsNeeded()
    {
        db::Connection *nowa = nowaFirmaZUrzedami(QStringLiteral("Dwie księgi"));
        QVERIFY(nowa);
        db::Connection &f = *nowa;
        // The declarations' checks find the firm's data complete.
        const int urzad = m_t.conn->queryValue("SELECT FIRST 1 nr_ident FROM urz_sk").toInt();
        QVERIFY(urzad > 0);
        f.execute("UPDATE firma SET id_us=:x_us, osf='N', nazwa='Dwie Księgi Sp. z o.o.', regon='123456785'",
                  db::Params{{"x_us", urzad}});
        const arlista_qx jedna = Tdm::get_ksiegi(f, 2024);
        QCOMPARE(jedna.size(), size_t(1));
        {
            // The only book: no question.
            Odpowiadacz o({});
            m_t.okno->Button_QX->click();
            auto *k = m_t.okno->findChild<ksiega::TForm_KPR *>();
            QVERIFY(k);
            QCOMPARE(k->akt_ksiega.id_ks, jedna.front().id_ks);
            QCOMPARE(o.widziane, QStringList{});
            k->Button_escClick();
            QTRY_VERIFY(!m_t.okno->findChild<ksiega::TForm_KPR *>());
        }
        // The years 2000 to 2100 take in 2024 and the book is not marked deleted, so from here on
        // the firm has two active books for the year.
        f.execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2000', '2100', "
                  "'Najem', 'ADM', CURRENT_TIMESTAMP, 'N')");
        const int najem = f.queryValue("SELECT id FROM ksiegi WHERE nazwa='Najem'").toInt();
        const QString glowna = jedna.front().nazwa;
        // The last choice is kept in the settings under a section of the firm's own, for example
        // FIRMA7 for firm number 7, so firms do not share it.
        const QString sekcja = QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id);
        auto zapamietana = [&] {
            // Read afresh at each call, so the checks see what is stored at that moment; -1 stands
            // for nothing stored.
            return m_t.dm->konfiguracja_czytaj(sekcja, QStringLiteral("QX_KS_nr"), QStringLiteral("-1")).toInt();
        };
        const QString pytanie = QStringLiteral("Wybierz księgę: ");
        {
            Odpowiadacz o({2});
            QTest::keyClick(m_t.okno.get(), Qt::Key_F5);
            auto *k = m_t.okno->findChild<ksiega::TForm_KPR *>();
            QVERIFY(k);
            QCOMPARE(k->akt_ksiega.id_ks, najem);
            QCOMPARE(o.widziane, QStringList{pytanie + u'*' + glowna + QStringLiteral("|Najem|Rezygnacja [Esc]")});
            QCOMPARE(zapamietana(), najem);
            k->Button_escClick();
            QTRY_VERIFY(!m_t.okno->findChild<ksiega::TForm_KPR *>());
        }
        {
            // JPK_PKPIR: the period, the kind (its book line preselected), the book.
            Odpowiadacz o({2, 1});
            m_t.okno->Button_JPK2->click();
            auto *j = m_t.okno->findChild<jpk::TForm_JPK_v2 *>();
            QVERIFY2(j, qPrintable(o.widziane.join(u'\n') + m_t.okna.komunikaty.join(u'\n')));
            QCOMPARE(j->plik().rodzaj, QStringLiteral("PKPIR"));
            QCOMPARE(j->plik().id_ks, QString::number(jedna.front().id_ks));
            // The star on Najem shows that the F5 choice is shared with the JPK files: both read
            // the same remembered book.
            QCOMPARE(o.widziane,
                     (QStringList{QStringLiteral("Okres"),
                                  QStringLiteral("Wybierz typ JPK: VAT|*PKPIR|Anuluj [Esc]"),
                                  pytanie + glowna + QStringLiteral("|*Najem|Rezygnacja [Esc]")}));
            QCOMPARE(zapamietana(), jedna.front().id_ks);
            j->Button_escClick();
            QTRY_VERIFY(!m_t.okno->findChild<jpk::TForm_JPK_v2 *>());
        }
        {
            // Given up at the book: nothing opens, the memory stays.
            Odpowiadacz o({2, 3});
            akcja("JPK1Click")->trigger();
            QVERIFY(!m_t.okno->findChild<jpk::TForm_JPK_v2 *>());
            QCOMPARE(o.widziane.size(), 3);
            QCOMPARE(zapamietana(), jedna.front().id_ks);
        }
        // A lump-sum firm: JPK_EWP for the book chosen.
        f.execute("UPDATE firma SET ryczalt='T'");
        // The UPDATE changes only the database; the data module reads the firm's data again here,
        // before the kinds of file are offered.
        QVERIFY(m_t.dm->get_dane_firmy(okres.rok).ok);
        {
            Odpowiadacz o({2, 2});
            m_t.okno->Button_JPK2->click();
            auto *j = m_t.okno->findChild<jpk::TForm_JPK_v2 *>();
            QVERIFY2(j, qPrintable(o.widziane.join(u'\n') + m_t.okna.komunikaty.join(u'\n')));
            QCOMPARE(j->plik().rodzaj, QStringLiteral("EWP"));
            QCOMPARE(j->plik().id_ks, QString::number(najem));
            QCOMPARE(o.widziane.at(1), QStringLiteral("Wybierz typ JPK: VAT|*EWP|Anuluj [Esc]"));
            // The star is back on the main book, the one chosen for PKPIR; giving up in between
            // did not move it.
            QCOMPARE(o.widziane.at(2), pytanie + u'*' + glowna + QStringLiteral("|Najem|Rezygnacja [Esc]"));
            QCOMPARE(zapamietana(), najem);
            j->Button_escClick();
            QTRY_VERIFY(!m_t.okno->findChild<jpk::TForm_JPK_v2 *>());
        }
        // No active book in the year: the box, nothing asked.
        f.execute("UPDATE ksiegi SET skasowany='T'");
        m_t.okna.komunikaty.clear();
        {
            Odpowiadacz o({});
            QTest::keyClick(m_t.okno.get(), Qt::Key_F5);
            QCOMPARE(o.widziane, QStringList{});
        }
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Lista ksiąg jest pusta/Załóż lub uaktywnij księgę")});
        QCOMPARE(m_t.dm->stos_poziom, int8_t(-1));
    }

    // The migration screen opens without the notice first.
    // The records part of a JPK_V7 month built for the VAT-7 sheet through
    // the program's hook shows the dates to check, as the JPK files do.
    void theVat7RecordsPartShowsItsDatesToCheck()
    {
        okres = rokres{2022, 7};
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Daty")).ok);
        db::Connection &f = *m_t.dm->FBCONNf;
        // The entry is booked on 2 July 2022 but the document was issued on 2 July 2019, three
        // years earlier, which is what the date check is to point out.
        f.execute("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, dowod, data_wyst, netto_a, vat_a)"
                  " VALUES (1, 'S', 0, 'N', '2022-07-02', 1, 'FV 7/2019', '2019-07-02', 100, 23)");
        QString tytul, tekst;
        // The title and text are copied out while the dialog exists, because the comparisons run
        // after the generator has returned.
        naModalnymVDialog<dialogi::TForm_conowego>([&](dialogi::TForm_conowego *o) {
            tytul = o->windowTitle();
            tekst = o->RichEdit1->toPlainText();
        });
        vat7::OpcjeRejestruJpk o;
        o.rok = 2022;
        o.miesiac = 7;
        o.wersja = 22;
        QString blad;
        // The hook is filled when the program is wired, so it is checked for being set before it
        // is called.
        QVERIFY(vat7::generatorRejestruJpk());
        const std::optional<QString> xml = vat7::generatorRejestruJpk()(f, o, &blad);
        QVERIFY2(xml && xml->contains(QStringLiteral("FV 7/2019")), qPrintable(blad));
        QCOMPARE(tytul, QStringLiteral("UWAGA - Daty wymagające sprawdzenia."));
        QVERIFY2(tekst.contains(QStringLiteral("FV 7/2019 - Data wystawienia 2019-07-02")), qPrintable(tekst));
    }

    void migrationOpensAtOnce()
    {
        bool otwarty = false;
        // The callback closes the form itself; until then the trigger below does not return. If
        // another dialog came instead, otwarty would stay false.
        naModalnym<migracja::TForm_migracja>([&](migracja::TForm_migracja *f) {
            otwarty = true;
            f->Button_esc->click();
        });
        akcja("ImportzestarejwersjiClick")->trigger();
        QVERIFY(otwarty);
        QVERIFY2(bezZapowiedzi(), qPrintable(m_t.okna.komunikaty.join(u'\n')));
    }

    // Without the master-password session the service browser asks for the
    // service password: a wrong one is told, the right one opens it.
    void serviceGridAsksForTheServicePassword()
    {
        // The settings hold the record that rekordHasla makes of the password, not the typed text,
        // so the test prepares it in the same way.
        m_t.dm->konfiguracja_pisz(QStringLiteral("hasla"), QStringLiteral("haslo_serwisowe"),
                                  Operatorzy::rekordHasla(QStringLiteral("serwis")));
        bool otwarty = false;
        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) {
            f->Edit_haslo->setText(QStringLiteral("zle"));
            f->Button_OK->click();
        });
        akcja("Servicegrid1Click")->trigger();
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("KOMUNIKAT/Niestety, nie masz wystarczających uprawnień./Operacja niedostępna.")});

        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) {
            f->Edit_haslo->setText(QStringLiteral("serwis"));
            f->Button_OK->click();
        });
        // Both dialogs open within the single trigger below, so the answer for the grid has to be
        // armed together with the one for the password.
        naModalnymVDialog<grids::TForm_servisgrid>([&](grids::TForm_servisgrid *) { otwarty = true; });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(otwarty);

        // An empty entry with no service password set opens nothing.
        m_t.dm->konfiguracja_pisz(QStringLiteral("hasla"), QStringLiteral("haslo_serwisowe"), QString());
        otwarty = false;
        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) { f->Button_OK->click(); });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(!otwarty);

        // No answer for a password dialog is armed here: with the service session on, the grid
        // must be the first thing to come.
        sesja_serwisowa = true;
        naModalnymVDialog<grids::TForm_servisgrid>([&](grids::TForm_servisgrid *) { otwarty = true; });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(otwarty);
    }

    void taxSummaryAndLumpSumVariantOpen()
    {
        const int id = m_t.nowaFirma(QStringLiteral("Zestawienie"));
        // podlacz_baze_firmy() is not given the firm's number, so the number is put into the data
        // module first.
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        bool zestawienie = false;
        naModalnymVDialog<printing::TForm_zest_pdt>([&](printing::TForm_zest_pdt *) { zestawienie = true; });
        akcja("Zestawienie1Click")->trigger();
        QVERIFY(zestawienie);

        bool wariant = false;
        naModalnym<ryczalt::TForm_rycz_war>([&](ryczalt::TForm_rycz_war *f) {
            // The title is checked as well as the type, so the form has to come up in its lump-sum
            // wording.
            wariant = f->windowTitle() == QStringLiteral("Wariant podatku dla ryczałtu");
            f->Button_esc->click();
        });
        akcja("Wariant2Click")->trigger();
        QVERIFY(wariant);
        QVERIFY2(bezZapowiedzi(), qPrintable(m_t.okna.komunikaty.join(u'\n')));
    }

    // The office data go into the installation's settings.
    void officeDataAreWritten()
    {
        // The spaces around both values are typed on purpose; the settings must hold them trimmed.
        // The `true` is what ends up as variant "2".
        QVERIFY(zapisz_dane_biura(*m_t.dm, true, QStringLiteral(" Biuro Łza "), QStringLiteral(" 1234563218 ")));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("program"), QStringLiteral("wariant"), QString()),
                 QStringLiteral("2"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nazwa"), QString()),
                 QStringLiteral("Biuro Łza"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nip"), QString()),
                 QStringLiteral("1234563218"));
        // Put back so that tests which follow do not run as an accounting office.
        wariant_programu = 1;
        dane_biura = rdane_biura();
    }

    // The office's NIP typed at the office form is checked as the firm's own:
    // dashes and spaces between the digits taken and dropped, a wrong check
    // digit, a letter or another count of digits refused with the reason, the
    // form left open until the number is put right (OK and Esc's "Tak"
    // alike); what is kept is what the settings hold and the printouts made
    // in the office show.
    void officeNipIsCheckedAsTheFirmsOwn()
    {
        struct Przypadek
        {
            const char *wpisano;
            const char *powod; // empty when taken
            const char *zapisano;
        };
        // For a refused number the last column is 1234563218, the correction typed afterwards. In
        // 526025027 the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give 169, and 169 mod 11 is 4, so a
        // final 4 is taken and a final 5 refused. In the last row a letter and a wrong length
        // meet, and the letter is the one reported.
        const Przypadek przypadki[] = {
            {"5260250274", "", "5260250274"},
            {"526-025-02-74", "", "5260250274"},
            {" 526 025 02 74 ", "", "5260250274"},
            {"5260250275", "Nieprawidłowy NIP: błędna cyfra kontrolna", "1234563218"},
            {"52602502a4", "NIP może zawierać tylko cyfry, kreski i spacje (znak „a”)", "1234563218"},
            {"52602502741", "NIP musi mieć 10 cyfr (wpisano 11)", "1234563218"},
            {"PL5260250274", "NIP może zawierać tylko cyfry, kreski i spacje (znak „P”)", "1234563218"},
        };
        // what the printouts made in the office say below their end
        struct Wydruk : printing::moje_drukowanie
        {
            QStringList linie;
            // Text starting with the escape character is a printer command and is left out, so
            // linie holds just the printed text. Both overrides return 0 and send nothing to a
            // printer.
            int druk(const QString &t, bool) override { return t.startsWith(u'\x1b') ? 0 : (linie << t, 0); }
            int drukln(const QString &t, bool d) override { return druk(t, d); }
        };
        for (const bool esc : {false, true}) {
            for (const Przypadek &p : przypadki) {
                const QString przypadek = QString::fromUtf8(p.wpisano) + (esc ? " (Esc, Tak)" : " (OK)");
                // Clears the number left by the round before. The field then starts empty, so the
                // keys typed are its whole content, and an old number cannot pass for a newly
                // saved one.
                QVERIFY(zapisz_dane_biura(*m_t.dm, true, QStringLiteral("Biuro Łza"), QString()));
                m_t.okna.komunikaty.clear();
                QStringList odmowy;
                bool otwarte = false;
                naModalnym<rama::TForm_biuro>([&](rama::TForm_biuro *f) {
                    const auto przyjmij = [&] {
                        if (esc) {
                            // The answer is queued before the key is sent, because the question is
                            // asked while the key is being handled.
                            m_t.okna.odpowiedzi = {1};
                            QTest::keyClick(f->Edit_nip, Qt::Key_Escape);
                        } else {
                            QTest::keyClick(f->Edit_nip, Qt::Key_Return);
                        }
                    };
                    f->Edit_nip->setFocus();
                    QTest::keyClicks(f->Edit_nip, QString::fromUtf8(p.wpisano));
                    przyjmij();
                    // Copied before the second attempt, so that only what the first entry caused
                    // is compared.
                    odmowy = m_t.okna.komunikaty;
                    otwarte = f->isVisible();
                    // An accepted number has already closed the form, so there is nothing left to
                    // correct.
                    if (!otwarte)
                        return;
                    // put right, the same keys take it
                    f->Edit_nip->selectAll();
                    QTest::keyClicks(f->Edit_nip, QStringLiteral("123-456-32-18"));
                    przyjmij();
                });
                akcja("Biuro1Click")->trigger();
                const QString powod = QString::fromUtf8(p.powod);
                QCOMPARE(odmowy, powod.isEmpty() ? QStringList() : QStringList{"UWAGA/" + powod + "/"});
                QVERIFY2(otwarte == !powod.isEmpty(), qPrintable(przypadek));
                QCOMPARE(dane_biura.nip, QString::fromUtf8(p.zapisano));
                QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nip"), QString()),
                         QString::fromUtf8(p.zapisano));
                Wydruk w;
                // The footer is built from the office data in memory, so this checks that the
                // accepted number reached them without a restart.
                w.w_biurze(true);
                QCOMPARE(w.linie.value(0), "  WYDRUK WYKONANO W BIURZE RACHUNKOWYM \"Biuro Łza\", NIP:"
                                               + QString::fromUtf8(p.zapisano));
            }
        }
        wariant_programu = 1;
        dane_biura = rdane_biura();
    }

    // Office data the settings refuse are said over the form, which stays
    // open with what was typed (OK and Esc's "Tak" alike); once the settings
    // take them, the same key saves them and the form closes.
    void officeDataTheSettingsRefuseStayToBeSavedAgain()
    {
        db::Connection &m = *m_t.dm->FBCONNm;
        m.execute("CREATE EXCEPTION test_biuro 'zapis biura'");
        for (const bool esc : {false, true}) {
            QVERIFY(zapisz_dane_biura(*m_t.dm, true, QStringLiteral("Biuro Łza"), QString()));
            // Created after zapisz_dane_biura(), which writes to the same table and would itself
            // be refused. It is dropped inside the callback and made anew for the second round.
            m.execute("CREATE TRIGGER test_biuro_bu FOR konfiguracja_qx ACTIVE BEFORE INSERT OR UPDATE"
                      " AS BEGIN EXCEPTION test_biuro; END");
            m_t.okna.komunikaty.clear();
            QStringList przebieg;
            naModalnym<rama::TForm_biuro>([&](rama::TForm_biuro *f) {
                const auto przyjmij = [&] {
                    if (esc) {
                        m_t.okna.odpowiedzi = {1};
                        QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
                    } else {
                        QTest::keyClick(f->Edit_nazwa, Qt::Key_Return);
                    }
                };
                f->Edit_nazwa->setFocus();
                f->Edit_nazwa->selectAll();
                QTest::keyClicks(f->Edit_nazwa, QStringLiteral("Biuro Nowe"));
                przyjmij();
                przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                         << f->Edit_nazwa->text();
                if (!f->isVisible())
                    return;
                // The obstacle is removed while the form is still open, so the second attempt
                // shows that the typed text survived and can be saved.
                m.execute("DROP TRIGGER test_biuro_bu");
                przyjmij();
                przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
                // Closes a form that is still refusing, so the trigger call returns and the test
                // fails on `przebieg` instead of waiting for ever.
                if (f->isVisible())
                    f->zamknij(QDialog::Rejected);
            });
            akcja("Biuro1Click")->trigger();
            QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Biuro Nowe"),
                                            QStringLiteral("zamknięty")}));
            QVERIFY2(m_t.okna.komunikaty.contains(QStringLiteral("BŁĄD/Zapis danych biura zakończony porażką/")),
                     qPrintable(m_t.okna.komunikaty.join(u'\n')));
            QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nazwa"), QString()),
                     QStringLiteral("Biuro Nowe"));
        }
        // Firebird will not drop an exception that a trigger still uses, so this comes after both
        // rounds have dropped theirs.
        m.execute("DROP EXCEPTION test_biuro");
        wariant_programu = 1;
        dane_biura = rdane_biura();
    }

    // The administrator's first password the database refuses is said over
    // its box, which stays open with what was typed; once the database
    // takes it, OK sets it and the login goes on.
    void aFirstPasswordTheDatabaseRefusesStaysToBeSetAgain()
    {
        db::Connection &m = *m_t.dm->FBCONNm;
        const QString login = login_operatora;
        // The guard puts the operator's login back even when a failed comparison leaves the
        // function early.
        const auto przywroc = qScopeGuard([login] { login_operatora = login; });
        {
            // the fresh database's administrator, with no password yet
            db::Transaction t(m);
            Operatorzy::log_adm(t);
            // The password is emptied and committed before the trigger exists, since the trigger
            // would refuse this UPDATE too.
            t.execute("UPDATE loginy_qx SET haslo='' WHERE login='ADM'");
            t.commit();
        }
        m.execute("CREATE EXCEPTION test_haslo 'zapis hasła'");
        m.execute("CREATE TRIGGER test_haslo_bu FOR loginy_qx ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_haslo; END");
        m_t.okna.komunikaty.clear();
        rama::TForm_logowanie f(nullptr);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QStringList przebieg;
        // Says whether the trigger is still there. The callback drops it half way; if it did not
        // get that far, the code after the login does, and the trigger is not dropped twice.
        bool odmawia = true;
        // VDialog is a general type, so the box is recognised by its two fields and OK button. Any
        // other dialog is noted by its name and closed, which makes the comparison of `przebieg`
        // fail with that name shown.
        naModalnym<dialogi::VDialog>([&](dialogi::VDialog *n) {
            auto *e1 = n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe1"));
            auto *e2 = n->findChild<QLineEdit *>(QStringLiteral("Edit_nowe2"));
            QPushButton *ok = nullptr;
            for (QPushButton *b : n->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("OK [Enter]"))
                    ok = b;
            if (!e1 || !e2 || !ok) {
                przebieg << n->objectName();
                n->zamknij(QDialog::Rejected);
                return;
            }
            e1->setText(QStringLiteral("Nowe1"));
            e2->setText(QStringLiteral("Nowe1"));
            ok->click();
            przebieg << (n->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << e1->text() + u'|' + e2->text();
            if (!n->isVisible())
                return;
            m.execute("DROP TRIGGER test_haslo_bu");
            odmawia = false;
            ok->click();
            przebieg << (n->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            if (n->isVisible())
                n->zamknij(QDialog::Rejected);
        });
        // Typed in small letters on purpose: login_operatora must come out as ADM.
        f.Edit_login->setText(QStringLiteral("adm"));
        f.Edit_haslo->clear();
        f.Button_zaloguj->click();
        if (odmawia)
            m.execute("DROP TRIGGER test_haslo_bu");
        m.execute("DROP EXCEPTION test_haslo");
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Nowe1|Nowe1"),
                                        QStringLiteral("zamknięty")}));
        // Only the beginning is compared, since the database's own error text follows it. The
        // count of one shows that the second attempt raised no further message.
        QVERIFY2(m_t.okna.komunikaty.size() == 1
                     && m_t.okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/")),
                 qPrintable(m_t.okna.komunikaty.join(u'\n')));
        QCOMPARE(login_operatora, QStringLiteral("ADM"));
        QVERIFY(!f.isVisible());
        // A separate login with the new password shows that it was really stored, not merely
        // accepted by the box.
        QCOMPARE(Operatorzy::zaloguj(m, QStringLiteral("ADM"), QStringLiteral("Nowe1"), QString()).wynik,
                 Operatorzy::Wynik::Zalogowany);
    }

    // This workstation's line in bold; the others not; dead ones left out.
    void activeStationsListTheLiveOnes()
    {
        nr_stacji = 0;
        // KASA has an operator, BIURO has a bare slash, which must show as nobody logged in, and
        // STARY last gave a sign an hour ago and must be left out.
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy, linia1) VALUES ('KASA', current_timestamp, 'JAN')");
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy, linia1) VALUES ('BIURO', current_timestamp, '/')");
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy) VALUES ('STARY', DATEADD(-1 HOUR TO current_timestamp))");
        auto idStacji = [&](const char *komputer) {
            return m_t.conn->query(std::string("SELECT id FROM komputery_qx WHERE komputer='") + komputer + "'")
                .at(0, "id")
                .toInt();
        };
        // From here this workstation is BIURO, so its line is the one expected in bold.
        nr_stacji = idStacji("BIURO");
        const int kasa = idStacji("KASA");
        QStringList linie;
        QStringList pogrubione;
        naModalnymVDialog<grids::TForm_lista>([&](grids::TForm_lista *f) {
            QCOMPARE(f->Label_tyt_panelu->text(), QStringLiteral("Aktywne stacje robocze:"));
            for (QLabel *l : f->ScrollBox_PZnaFV->findChildren<QLabel *>()) {
                linie << l->text();
                if (l->font().bold())
                    pogrubione << l->text();
            }
        });
        akcja("Aktywnestacje1Click")->trigger();
        // Sorted because the order of the labels is not part of what is tested; BIURO then comes
        // before KASA.
        linie.sort();
        QCOMPARE(linie, (QStringList{QStringLiteral("Komp.: BIURO, ID=%1").arg(nr_stacji),
                                     QStringLiteral("Komp.: KASA, ID=%1, Zalogowany: JAN").arg(kasa)}));
        QCOMPARE(pogrubione, QStringList{QStringLiteral("Komp.: BIURO, ID=%1").arg(nr_stacji)});

        // With no station at all the command shows the message about a failed reading and no list,
        // so no dialog answer is armed.
        m_t.conn->execute("DELETE FROM komputery_qx");
        akcja("Aktywnestacje1Click")->trigger();
        QCOMPARE(m_t.okna.komunikaty.last(), QStringLiteral("Informacja/Błąd odczytu aktywnych stacji./"));
    }

    // Alt+X with a firm whose backup is due and "Nie" to the offer in the
    // program's own box, pressed while the application's loop runs as the
    // program's does: the window goes and the loop ends with 0, and with it
    // the process.
    void altXAndNoToTheBackupEndTheProgramWithZero()
    {
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Piekarnia")).ok);
        const bool robic = konf.kopia_robic;
        const int coDni = konf.kopia_co_dni;
        // With backups on and an interval of seven days, the firm just made counts as due, which
        // brings up the offer on exit.
        konf.kopia_robic = true;
        konf.kopia_co_dni = 7;
        rama::OknaQt okna;
        // Real message boxes replace the recording ones for this test. The object is local, so the
        // data module must be given m_t.okna again before the function ends.
        m_t.dm->ustawOkna(&okna);
        QStringList pytania;
        QTimer odpowiedz;
        odpowiedz.setInterval(5);
        connect(&odpowiedz, &QTimer::timeout, [&pytania] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("odpowiedziany").toBool())
                return;
            // Marks the box as answered, so a tick that comes before it has closed neither records
            // nor clicks it again.
            box->setProperty("odpowiedziany", true);
            pytania << box->windowTitle() + u'|' + box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == u"Nie")
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        odpowiedz.start();
        // The zero timer fires once exec() is running, so the key arrives inside the application's
        // loop; sent directly, it would be handled before the loop began.
        QTimer::singleShot(0, m_t.okno.get(), [this] { QTest::keyClick(m_t.okno.get(), Qt::Key_X, Qt::AltModifier); });
        // the bound names what did not come
        bool przekroczony = false;
        QTimer straz;
        straz.setSingleShot(true);
        connect(&straz, &QTimer::timeout, [&przekroczony] {
            przekroczony = true;
            // Ends the loop with a code other than 0, so a window that does not close gives a
            // failed check instead of a test that hangs.
            QCoreApplication::exit(99);
        });
        straz.start(60000);
        const int kod = QCoreApplication::exec();
        straz.stop();
        odpowiedz.stop();
        // The boxes and settings are put back before the first check, because a failing check
        // leaves the function at once.
        m_t.dm->ustawOkna(&m_t.okna);
        konf.kopia_robic = robic;
        konf.kopia_co_dni = coDni;
        QVERIFY2(!przekroczony, "the application's loop still ran 60 s after Alt+X and \"Nie\"");
        QCOMPARE(kod, 0);
        QCOMPARE(pytania, QStringList{QStringLiteral("Należy wykonać kopię bezpieczeństwa|Wykonać kopię bazy danych "
                                                     "firmy \"Piekarnia\"?")});
        QVERIFY(!m_t.okno->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

VIMO_QTEST(MenuProgramuTest)
#include "menu_programu_qtest.moc"
