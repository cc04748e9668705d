/*
 * Drives the posting count through the main window's menu action, against real firm databases made
 * for each test. A test prepares firms, hands naModalnymVDialog the steps for the chooser,
 * triggers the action and then reads the docked list, or the messages when no list is expected.
 * The dialog steps have to be set before the action, because the chooser is modal and is answered
 * while the action is still running. The work period, the operator's login and the print factory
 * are globals, so they are put back by cleanup or by scope guards. Some checks call
 * liczba_ksiegowan directly to see the counts behind the list.
 */
#include "vimo_qtest.h"

#include "firmy_przegladu.h"

#include <polecenia_przegladu.h>
#include <tform_liczba_ks.h>

#include <dbgrid.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <okno_glowne_testowe.h>
#include <przeglad_firm.h>
#include <surface.h>
#include <tdm.h>
#include <tform_firmy_wybor.h>
#include <tform_grid.h>
#include <tform_main.h>
#include <tform_stamp.h>
#include <zrzuty_testowe.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>


using vimo::rama::TForm_firmy_wybor;
using vimo::rama::liczba_ksiegowan;
using vimo::rama::wybranaWZapisie;

using namespace vimo;

namespace {

// "Inne → Liczba księgowań" as the program wires it, over real firm
// databases, and the firm chooser it shares with "Status deklaracji".
class LiczbaKsiegowanTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    // Keeps a reference to m_t, so it has to be declared after it.
    vimo::testing::FirmyPrzegladu m_p{m_t};

    // A failed QVERIFY in here leaves only this helper; the calling test runs on and sees the
    // failure through its own checks.
    void uruchom(const char *handler)
    {
        QAction *a = m_t.okno->akcja(QString::fromLatin1(handler));
        QVERIFY(a);
        a->trigger();
    }

    // The docked list "Liczba ksiegowań" now shown, nullptr when none.
    grids::TForm_grid *lista()
    {
        // Visibility is checked too, because a closed frame may still be among the window's
        // children for a while.
        for (auto *fg : m_t.okno->findChildren<grids::TForm_grid *>())
            if (fg->isVisible() && fg->findChild<overview::TForm_liczba_ks *>())
                return fg;
        return nullptr;
    }

    // Its rows, the fields joined by "|"; `bezNazwy` puts "?" for that
    // firm's name.
    static QStringList wiersze(grids::TForm_grid &fg, int bezNazwy = 0)
    {
        // Walks the list's own dataset, which moves its current row; the cursor is put back on the
        // first row before returning. The default `bezNazwy` of 0 matches no firm, as the ids used
        // here are above zero.
        QStringList w;
        for (fg.CDS.first(); !fg.CDS.eof(); fg.CDS.next()) {
            QStringList p;
            // The string_view makes this compare the text; two const char pointers would compare
            // addresses.
            for (const char *k : {"ID", "NIP", "NAZWA", "IKPR", "SKPR", "IREJ", "SREJ"})
                p << (std::string_view(k) == "NAZWA" && fg.CDS.fieldByName("ID").asInteger() == bezNazwy
                          ? QStringLiteral("?")
                          : fg.CDS.fieldByName(k).asString());
            w << p.join(u'|');
        }
        fg.CDS.first();
        return w;
    }

    // Closes the list with Esc and waits until it has gone.
    void zamknij(grids::TForm_grid *fg)
    {
        m_t.okno->activateWindow();
        // The key goes to the grid, so the test first waits until the grid really has the focus.
        QTRY_VERIFY(fg->grid->hasFocus());
        // QPointer turns null when the frame is deleted, so the wait below holds both for a frame
        // that is destroyed and for one that is only hidden.
        const QPointer<grids::TForm_grid> ramka(fg);
        QTest::keyClick(fg->grid, Qt::Key_Escape);
        QTRY_VERIFY(!ramka || !ramka->isVisible());
    }

private slots:
    void init() { QVERIFY(m_p.przygotuj()); }
    // Qt Test runs this after a failed test as well, so a changed work period does not reach the
    // next one.
    void cleanup() { m_p.sprzataj(); }

    // Postings counted in each firm's own database: the book of a firm on
    // the general rules, the lump-sum register of a lump-sum firm, the basic
    // VAT register only, deleted rows left out; a firm whose database
    // cannot be opened is listed with the reason and zero counts.
    void postingCountsPerFirm()
    {
        // init has already stored the earlier period, so this assignment is undone by cleanup.
        okres = rokres{2024, 3};
        const int a = m_p.firma("Alfa", true);
        QVERIFY(a > 0);
        db::Connection &fa = *m_t.dm->FBCONNf;
        fa.execute("UPDATE firma SET ryczalt='N'");
        // The first and last day of March check that both ends of the month count. January adds to
        // the year only and December 2023 to neither, which gives 2 for the month and 3 for the
        // year.
        for (const char *d : {"2024-03-01", "2024-03-31", "2024-01-15", "2023-12-31"})
            fa.execute(std::string("INSERT INTO kpr (data_kpr, skasowany) VALUES ('") + d + "', 'N')");
        fa.execute("INSERT INTO kpr (data_kpr, skasowany) VALUES ('2024-03-10', 'T')");
        // Of the three register rows the March one counts for month and year, the February one for
        // the year only, and the one with war_rej 1 not at all: 1 and 2.
        fa.execute("INSERT INTO rej (data_rej, war_rej, skasowany) VALUES ('2024-03-05', 0, 'N')");
        fa.execute("INSERT INTO rej (data_rej, war_rej, skasowany) VALUES ('2024-02-05', 0, 'N')");
        fa.execute("INSERT INTO rej (data_rej, war_rej, skasowany) VALUES ('2024-03-05', 1, 'N')");
        m_t.dm->zamknij_firme();

        const int b = m_p.firma("Beta", true);
        QVERIFY(b > 0);
        db::Connection &fb = *m_t.dm->FBCONNf;
        fb.execute("UPDATE firma SET ryczalt='T'");
        // Both books get a row on the same day, yet 1 is expected: for a lump-sum firm the kpr row
        // must be left out, otherwise the count would be 2.
        fb.execute("INSERT INTO rycz (data_rycz, skasowany) VALUES ('2024-03-20', 'N')");
        fb.execute("INSERT INTO kpr (data_kpr, skasowany) VALUES ('2024-03-20', 'N')");
        // The working firm stays open through the count.
        const int c = m_t.nowaFirma(QStringLiteral("Gamma"));
        // Gamma stays on the list of firms but its database file is gone, which makes the opening
        // fail during the count.
        QVERIFY(QFile::remove(Tdm::sciezka_bazy_firmy(dane_bazy.baza, c)));

        // Without a remembered choice every firm starts ticked.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) {
            QCOMPARE(f->CheckListBox->count(), 3);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(f->CheckListBox->item(i)->checkState(), Qt::Checked);
            QCOMPARE(f->CheckBox1->checkState(), Qt::Checked);
            vimo::testing::zrzutOkna(f, "firmy_wybor");
            // Return accepts the chooser with the ticks as they stand.
            QTest::keyClick(f, Qt::Key_Return);
        });
        uruchom("Liczbaksigowa1Click");
        grids::TForm_grid *fg = lista();
        QVERIFY(fg);
        QCOMPARE(fg->windowTitle(), QStringLiteral("Liczba ksiegowań"));
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Liczba księgowań"));
        QCOMPARE(fg->grid->Hint, QStringLiteral("BLK"));
        // Gamma's name is masked because the list puts the failure's reason there; its wording is
        // checked separately further down.
        QCOMPARE(wiersze(*fg, c), (QStringList{QStringLiteral("%1|1234563218|Alfa|2|3|1|2").arg(a),
                                               QStringLiteral("%1|1234563218|Beta|1|1|0|0").arg(b),
                                               QStringLiteral("%1|1234563218|?|0|0|0|0").arg(c)}));
        const grids::TColumn *kolumna = fg->grid->Columns.findByField(QStringLiteral("SKPR"));
        QVERIFY(kolumna && kolumna->Title.Caption.startsWith(QStringLiteral("Ks. rok")));
        vimo::testing::zrzutOkna(m_t.okno.get(), "liczba_ksiegowan");

        // The print names the month and the year so far.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("liczba.pdf"));
        // Sends the print to a PDF file in the temporary folder instead of a printer, so that its
        // text can be read back.
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
        // A failed QVERIFY returns from the test at once, so the factory is emptied by a guard,
        // not by a last statement.
        const auto bezFabryki = qScopeGuard([] { printing::moje_drukowanie::fabryka() = {}; });
        // Set before Ctrl+P, since the print dialog that the key opens has to be confirmed while
        // it is modal.
        naModalnymVDialog<printing::TForm_stamp>([](printing::TForm_stamp *s) { s->Button_OK->click(); });
        m_t.okno->activateWindow();
        QTRY_VERIFY(fg->grid->hasFocus());
        QTest::keyClick(fg->grid, Qt::Key_P, Qt::ControlModifier);
        QProcess p;
        // Needs pdftotext on the machine; without it waitForFinished returns false and the test
        // fails. The last argument "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *w : {"Liczba księgowań", "\"mc\" - Marzec 2024", "\"rok\" - od początku roku do końca marca",
                              "Alfa", "Beta"})
            QVERIFY2(tekst.contains(QString::fromUtf8(w)), qPrintable(QString::fromUtf8(w) + u'\n' + tekst));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("liczba_ksiegowan.pdf"));
        zamknij(fg);
        // Beta was the working firm before the count, and it must still be selected with its
        // connection open afterwards.
        QCOMPARE(m_t.dm->firma.id, b);
        QVERIFY(m_t.dm->FBCONNf && m_t.dm->FBCONNf->isOpen());

        // Called directly, the count reports the failure in the result: `daneok` is false and
        // `logo` holds the reason in place of the name that was passed in.
        const rama::Tile_ks brak = liczba_ksiegowan(dane_bazy, rident_frm{c, QStringLiteral("Gamma"), QString()}, 2024, 3);
        QVERIFY(!brak.daneok);
        QVERIFY(!brak.ident_frm.logo.isEmpty());
        QVERIFY(brak.ident_frm.logo != QStringLiteral("Gamma"));
        // A database that is gone is told apart from a firm that posted nothing.
        QVERIFY2(brak.ident_frm.logo.contains(QStringLiteral("FIRMA_%1.FDB").arg(c), Qt::CaseInsensitive),
                 qPrintable(brak.ident_frm.logo));

        // Leaving the chooser with Esc must stay silent, unlike accepting it with no firm ticked,
        // which brings up a message.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) { QTest::keyClick(f, Qt::Key_Escape); });
        m_t.okna.komunikaty.clear();
        uruchom("Liczbaksigowa1Click");
        QCOMPARE(m_t.okna.komunikaty, QStringList());
    }

    // The chooser remembers each operator's choice: a firm left unticked
    // starts unticked next time, for that operator only; the "all" box
    // greys while some are ticked and ticks every firm from there. With no
    // firm ticked nothing is counted.
    void theChooserRemembersTheChoicePerOperator()
    {
        const QString login = login_operatora;
        const auto przywroc = qScopeGuard([&] { login_operatora = login; });
        // The spaces around the name are deliberate: the choice is expected under ANNA_LF1, so the
        // login has to be trimmed when the key is made.
        login_operatora = QStringLiteral(" ANNA ");
        const int a = m_p.firma("Alfa", false);
        const int b = m_p.firma("Beta", false);
        QVERIFY(a > 0 && b > 0);
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) {
            // Row 1 is Beta, and Space takes its tick away. With one of two firms ticked the "all"
            // box has to be in its middle state.
            f->CheckListBox->setCurrentRow(1);
            QTest::keyClick(f, Qt::Key_Space);
            QCOMPARE(f->CheckBox1->checkState(), Qt::PartiallyChecked);
            QTest::keyClick(f, Qt::Key_Return);
        });
        uruchom("Liczbaksigowa1Click");
        QVERIFY(lista());
        QCOMPARE(lista()->CDS.recordCount(), 1);
        zamknij(lista());
        const QString zapis = m_t.dm->konfiguracja_czytaj(QStringLiteral("firmy"), QStringLiteral("ANNA_LF1"), QString());
        // The stored text has one place per firm id, starting at 1, and an X marks a firm left
        // out: id 2 is looked up at index 1. The size is tested first, so that at() is not reached
        // with an index past the end.
        QVERIFY2(zapis.size() >= b && zapis.at(b - 1) == u'X', qPrintable(zapis));
        QVERIFY(wybranaWZapisie(zapis, a));

        std::vector<Qt::CheckState> stany;
        naModalnymVDialog<TForm_firmy_wybor>([&](TForm_firmy_wybor *f) {
            // The states are collected before the clicks below change them, and are compared once
            // the dialog has closed.
            for (int i = 0; i < f->CheckListBox->count(); ++i)
                stany.push_back(f->CheckListBox->item(i)->checkState());
            QCOMPARE(f->CheckBox1->checkState(), Qt::PartiallyChecked);
            // From the middle state a click ticks every firm; the next click, from fully ticked,
            // clears them all. Return then accepts an empty choice.
            f->CheckBox1->click();
            QCOMPARE(f->CheckListBox->item(1)->checkState(), Qt::Checked);
            QCOMPARE(f->CheckBox1->checkState(), Qt::Checked);
            f->CheckBox1->click();
            QCOMPARE(f->CheckListBox->item(0)->checkState(), Qt::Unchecked);
            QCOMPARE(f->CheckBox1->checkState(), Qt::Unchecked);
            QTest::keyClick(f, Qt::Key_Return);
        });
        m_t.okna.komunikaty.clear();
        uruchom("Liczbaksigowa1Click");
        QCOMPARE(stany, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked}));
        // With nothing ticked the action ends in this warning. The messages were cleared just
        // before it, so the comparison covers this run alone.
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Nie wskazano firm/")});

        // Another operator starts from every firm ticked.
        login_operatora = QStringLiteral("BOGDAN");
        // ANNA's last saved choice had no firm ticked, so two ticked rows here show that it was
        // not taken over for BOGDAN.
        naModalnymVDialog<TForm_firmy_wybor>([&](TForm_firmy_wybor *f) {
            QCOMPARE(f->CheckListBox->item(0)->checkState(), Qt::Checked);
            QCOMPARE(f->CheckListBox->item(1)->checkState(), Qt::Checked);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom("Liczbaksigowa1Click");
    }

    // A count that fails (here the register's table is missing) leaves the
    // firm unread with the engine's reason; the book counted before it
    // stays in the result, the list shows the reason and zeros.
    void aFailedCountKeepsWhatWasCountedBeforeIt()
    {
        okres = rokres{2024, 3};
        const int d = m_t.nowaFirma(QStringLiteral("Delta"));
        QVERIFY(d > 0);
        const QString sciezka = Tdm::sciezka_bazy_firmy(dane_bazy.baza, d);
        // The full database is replaced by a hand-made one with only the firma and kpr tables, so
        // the firm opens and its book can be counted, but the query on rej fails.
        QVERIFY(QFile::remove(sciezka));
        {
            // The scope closes the creating connection before the count opens the same file.
            db::CreateParams cp;
            cp.connect = Tdm::parametry_bazy(dane_bazy, "UTF8");
            cp.connect.database = sciezka.toStdString();
            // Forced writes are off because a database thrown away after the test does not need
            // every page put on disk at once.
            cp.forcedWrites = false;
            db::Connection c = db::Connection::create(cp);
            c.execute("CREATE TABLE firma (od_r INTEGER, ryczalt CHAR(1))");
            c.execute("CREATE TABLE kpr (id INTEGER, data_kpr DATE, skasowany CHAR(1))");
            c.execute("INSERT INTO firma (od_r, ryczalt) VALUES (2020, 'N')");
            // One date in March and two earlier in the year give 1 for the month and 3 for the
            // year. The repeated id is accepted, as the table has no key.
            for (const char *dz : {"2024-03-02", "2024-02-10", "2024-01-31"})
                c.execute(std::string("INSERT INTO kpr (id, data_kpr, skasowany) VALUES (1, '") + dz + "', 'N')");
        }

        const rama::Tile_ks t = liczba_ksiegowan(dane_bazy, rident_frm{d, QStringLiteral("Delta"), QString()}, 2024, 3);
        QVERIFY(!t.daneok);
        QVERIFY2(t.ident_frm.logo.startsWith(QStringLiteral("Błąd odczytu bazy firmy: ")), qPrintable(t.ident_frm.logo));
        QVERIFY2(t.ident_frm.logo.contains(QStringLiteral("REJ"), Qt::CaseInsensitive), qPrintable(t.ident_frm.logo));
        // The book's counts were done before the register query failed and must survive in the
        // result, while the register's stay at zero.
        QCOMPARE(t.w_kpr, 1);
        QCOMPARE(t.w_kprs, 3);
        QCOMPARE(t.w_rej, 0);
        QCOMPARE(t.w_rejs, 0);

        // PageDown accepts the chooser here, where the other tests use Return.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) { QTest::keyClick(f, Qt::Key_PageDown); });
        uruchom("Liczbaksigowa1Click");
        QVERIFY(lista());
        // The list shows zeros even for the book, although the result above holds 1 and 3, so a
        // partial count is not taken for a full one. The reason is compared in full because the
        // same failure gives the same text.
        QCOMPARE(wiersze(*lista()), QStringList{QStringLiteral("%1|1234563218|").arg(d) + t.ident_frm.logo + QStringLiteral("|0|0|0|0")});
        zamknij(lista());
        QCOMPARE(m_t.okna.komunikaty, QStringList());
    }
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp, so moc's output has to be included after it in
// this same file.
VIMO_QTEST(LiczbaKsiegowanTest)
#include "liczba_ksiegowan_qtest.moc"
