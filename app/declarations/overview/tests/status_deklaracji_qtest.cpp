/*
 * Drives the declaration status command through the real main window, from the menu action to what
 * the user reads in the one-firm window, the docked list, its filter and its print. Each test
 * creates firm databases with ready SQL rows, or a JPK folder on disk, sets the global work month
 * and edition, registers handlers for the modal windows to come, and only then triggers the
 * action. The handlers check the window and close it, so their findings can be read once the
 * action returns. Messages collect in a list of the test window, which the tests compare whole.
 */
#include "vimo_qtest.h"

#include "firmy_przegladu.h"

#include <polecenia_przegladu.h>
#include <tform_dekl_infall.h>
#include <tform_dekl_info.h>

#include <dbgrid.h>
#include <inifile.h>
#include <sciezki.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <okno_glowne_testowe.h>
#include <surface.h>
#include <tabela_filtrow.h>
#include <tdm.h>
#include <tform_firmy_wybor.h>
#include <tform_grid.h>
#include <tform_main.h>
#include <tform_stamp.h>
#include <ustawgrid.h>
#include <tform_taknie.h>
#include <tekst_widoczny.h>
#include <zrzuty_testowe.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using vimo::overview::TForm_dekl_info;

using vimo::rama::TForm_firmy_wybor;

using namespace vimo;

namespace {

// Reads a PDF's text with the external pdftotext tool; the final "-" sends it to standard output
// and -layout keeps the words placed as on the page. The result is empty when the tool cannot
// start or takes over 30 seconds, and the checks for expected words then fail.
QString tekstPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// "Podatki → Status deklaracji" as the program wires it: the firms'
// saved declarations with their statuses and what is still due, one firm
// in its window, several in the docked list.
class StatusDeklaracjiTest : public QObject
{
    Q_OBJECT

private:
    // Has to stand before m_p, which is built from it: members are initialised in the order of
    // declaration and destroyed in reverse.
    vimo::testing::OknoGlowneTestowe m_t;
    vimo::testing::FirmyPrzegladu m_p{m_t};

    // Modal windows open and close inside this call. Their handlers have to be registered with
    // naModalnymVDialog beforehand, or nothing would answer them.
    void uruchom()
    {
        m_t.okno->akcja(QStringLiteral("Statusdeklaracji1Click"))->trigger();
    }

    // Answers the office edition's question with "Dla wielu firm".
    static void dlaWielu()
    {
        // The panels count from 0, so 1 is the second answer. This only registers the answer; the
        // question itself comes up later, during uruchom.
        naModalnymVDialog<dialogi::TForm_taknie>([](dialogi::TForm_taknie *f) { f->PanelClick(f->pan.at(1)); });
    }

private slots:
    // Qt Test runs init before each test slot and cleanup after it. When the QVERIFY here fails,
    // the slot itself is not run.
    void init() { QVERIFY(m_p.przygotuj()); }
    void cleanup() { m_p.sprzataj(); }

    // One-firm edition: no firm open says so; the open firm in its window,
    // laid out for the period (JPK_V7 era: VAT-7/JPK_VDEK, no VAT-27 nor
    // JPK row), each kind with its filing, status and action.
    void theOpenFirmInItsWindow()
    {
        // No firm has been created yet, so the action has to stop at a message. The list is
        // emptied afterwards so that the check at the end of the test sees the later runs alone.
        uruchom();
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Brak aktywnej firmy/")});
        m_t.okna.komunikaty.clear();

        // Two VAT-7 filings in different months of one firm: the work month alone decides which of
        // them the window shows. The 2020 row gives "Korekta 1" (cel 1) and "OK - potwierdzona"
        // (status 16), the 2019 row "Korekta 2" (cel 2) and "Zapisana" (status 4).
        QVERIFY(m_p.firma("Piekarnia", true,
                      {"INSERT INTO vat7 (rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (2020, 11, 1, 1, 16, 100)",
                       "INSERT INTO vat7 (rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (2019, 5, 1, 2, 4, 0)"})
                > 0);
        // The global work month which the action reads; it has to be set before uruchom.
        okres = rokres{2020, 11};
        // Set from inside the handler. If the window never opened, its checks would never run and
        // nothing else would tell, so the flag is verified after uruchom.
        bool widziany = false;
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            widziany = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Informacja o deklaracjach."));
            QCOMPARE(f->Label_nazwa->text(), QStringLiteral("Nazwa: Piekarnia"));
            QCOMPARE(f->Label_typ[0]->text(), QStringLiteral("VAT-7/JPK_VDEK"));
            QCOMPARE(f->Label_cel[0]->text(), QStringLiteral("Korekta 1"));
            QCOMPARE(f->Label_st[0]->text(), QStringLiteral("OK - potwierdzona"));
            QVERIFY(!f->Label_wyk[0]->isVisible());
            // VAT-UE not filed and nothing makes it due: no action told.
            QCOMPARE(f->Label_cel[1]->text(), QStringLiteral("BRAK"));
            QVERIFY(!f->Label_wyk[1]->isVisible());
            // The labels are indexed by kind: 0 is VAT-7, 1 VAT-UE, 2 VAT-27 and 3 JPK. The last
            // two have no row in November 2020.
            for (int i : {2, 3}) {
                QVERIFY(!f->Label_typ[i]->isVisible());
                QVERIFY(!f->Label_wyk[i]->isVisible());
            }
            vimo::testing::zrzutOkna(f, QStringLiteral("dekl_info"));
            // Escape closes the modal window; uruchom returns only after that.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY(widziany);

        // The same firm in an older month: the first row goes back to its plain VAT-7 name, and
        // the rows for VAT-27 and JPK come back.
        okres = rokres{2019, 5};
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            QCOMPARE(f->Label_typ[0]->text(), QStringLiteral("VAT-7"));
            QCOMPARE(f->Label_cel[0]->text(), QStringLiteral("Korekta 2"));
            QCOMPARE(f->Label_st[0]->text(), QStringLiteral("Zapisana"));
            QVERIFY(f->Label_typ[2]->isVisible());
            QCOMPARE(f->Label_typ[3]->text(), QStringLiteral("JPK_VAT"));
            QVERIFY(f->Label_typ[3]->isVisible());
            QCOMPARE(f->Label_wyk[3]->text(), QStringLiteral("Wykonaj"));
            QVERIFY(f->Label_wyk[3]->isVisible());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY(m_t.okna.komunikaty.isEmpty());
    }

    // Office edition, "Dla wielu firm": the chosen firms in the docked
    // list "Informacja o deklaracjach" (a firm whose database is gone
    // named by the reason, "Błąd" / "(X)"), the filter "Do wykonania" and
    // the print of what it shows; one firm ticked gives its window, none
    // "Nie wskazano firm".
    void severalFirmsInTheDockedList()
    {
        // Selects the office edition, which first asks whether one firm or several are meant.
        wariant_programu = 2;
        okres = rokres{2019, 5};
        const int a = m_p.firma("Alfa", false,
                            {"INSERT INTO vat7 (rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (2019, 5, 1, 0, 8, 0)"});
        // An intra-EU sale of the quarter makes Beta's quarterly VAT-UE due.
        const int b = m_p.firma("Beta", false,
                            {"UPDATE firma SET vue_3='T'",
                             "INSERT INTO rej (id, typ_rej, war_rej, data_rej, skasowany, netto_VwUE)"
                             " VALUES (GEN_ID(REJ_ID_GEN, 1), 'S', 0, '2019-04-10', 'N', 100)"});
        const int c = m_t.nowaFirma(QStringLiteral("Gamma"));
        QVERIFY(a > 0 && b > 0 && c > 0);
        // Removes the database file while the firm itself stays registered. Gamma can still be
        // chosen, but opening it has to fail, and the list must show that instead of dropping the
        // firm.
        QVERIFY(QFile::remove(Tdm::sciezka_bazy_firmy(dane_bazy.baza, c)));

        dlaWielu();
        // Return accepts the choice as it is offered, with the three firms ticked; the three
        // records checked below depend on it.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) {
            QCOMPARE(f->CheckListBox->count(), 3);
            QTest::keyClick(f, Qt::Key_Return);
        });
        uruchom();
        // The docked list is not modal, so it outlives uruchom and is found among the main
        // window's children.
        auto *fg = m_t.okno->findChild<grids::TForm_grid *>();
        QVERIFY(fg);
        QTRY_VERIFY(fg->isVisible());
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Zestawienie deklaracji"));
        QCOMPARE(fg->grid->Hint, QStringLiteral("ZTD"));
        // The offscreen platform gives the main window back its activation
        // only when asked, once the modal dialogs are gone.
        m_t.okno->activateWindow();
        QTRY_VERIFY(fg->grid->hasFocus());
        QCOMPARE(fg->CDS.recordCount(), 3);
        QStringList wiersze;
        for (fg->CDS.first(); !fg->CDS.eof(); fg->CDS.next()) {
            QStringList w;
            for (const char *p : {"ID", "V7DEKL", "V7STAT", "V7NADA", "VUEDEKL", "VUENADA", "V27NADA", "JPKNADA"})
                w << fg->CDS.fieldByName(p).asString();
            wiersze << w.join(u'|');
        }
        // Alfa filed VAT-7 with status 8, hence "Blokada" and no action. Beta's sale of 10 April
        // lies in the quarter of May, months 4 to 6, so its VAT-UE turns from "(?)" into
        // "Wykonaj". Gamma has no filing text at all, since "BRAK" would claim that its database
        // had been read.
        QCOMPARE(wiersze, (QStringList{QStringLiteral("%1|Złożenie|Blokada||BRAK|(?)|(?)|Wykonaj").arg(a),
                                       QStringLiteral("%1|BRAK||Wykonaj|BRAK|Wykonaj|(?)|Wykonaj").arg(b),
                                       QStringLiteral("%1||Błąd|(X)||(X)|(X)|(X)").arg(c)}));
        // Steps to the third row, Gamma, whose name column must hold the reason with the name of
        // the lost file.
        fg->CDS.first();
        fg->CDS.next();
        fg->CDS.next();
        QVERIFY(fg->CDS.fieldByName("NAZWA").asString().contains(QStringLiteral("FIRMA_%1.FDB").arg(c), Qt::CaseInsensitive));
        // 2019: the VAT-27 and JPK columns shown, the status numbers not.
        for (const char *p : {"V27DEKL", "JPKDEKL", "NAZWA"})
            QVERIFY2(grids::grid_kol_v(*fg->grid, QString::fromLatin1(p)), p);
        QVERIFY(!grids::grid_kol_v(*fg->grid, QStringLiteral("V7STAT_N")));

        // The filter is offered with the list but not yet applied, which is why three records were
        // counted above.
        QCOMPARE(fg->def_flt.size(), size_t(1));
        QCOMPARE(fg->def_flt[0].second, QStringLiteral("Do wykonania"));
        // Leaves Beta alone: Alfa's due JPK does not count, and Gamma's "(X)" is an error rather
        // than something to file.
        QCOMPARE(grids::dodaj_wpis_filtra(fg->tabl_flt, fg->def_flt[0].first, fg->def_flt[0].second, fg->CDS), QString());
        QCOMPARE(fg->CDS.recordCount(), 1);
        vimo::testing::zrzutOkna(m_t.okno.get(), QStringLiteral("dekl_infall"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("zestawienie.pdf"));
        // Replaces the shared factory of print surfaces, so that the print goes to a PDF file
        // instead of a printer. The page orientation chosen by the program is kept.
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
        // Puts the factory back on any way out, also when a failed QVERIFY returns early. A later
        // print would otherwise be sent to a path in a temporary directory that is gone.
        const auto bezFabryki = qScopeGuard([] { printing::moje_drukowanie::fabryka() = {}; });
        QStringList kolumny;
        // Collects the columns marked for printing before OK starts the print. The names are made
        // upper case so that they can be compared regardless of how the grid spells them.
        naModalnymVDialog<printing::TForm_stamp>([&](printing::TForm_stamp *s) {
            for (const printing::rpola_dodr &r : s->pola_dodr)
                if (r.drukowac)
                    kolumny << r.nazwa_pola.toUpper();
            s->Button_OK->click();
        });
        // The print dialog opens inside this key press and the handler above answers it, so the
        // columns and the PDF are ready on the next line.
        QTest::keyClick(fg->grid, Qt::Key_P, Qt::ControlModifier);
        // The grid shows JPKDEKL for this month, yet the print is set up without it: a visible
        // column is not necessarily a printed one.
        QVERIFY(!kolumny.contains(QStringLiteral("JPKDEKL")));
        QVERIFY2(kolumny.contains(QStringLiteral("VUENADA")), qPrintable(kolumny.join(u',')));
        const QString tekst = tekstPdf(pdf);
        for (const char *w : {"Zestawienie deklaracji", "Okres bieżący: 5-2019", "Beta", "Wykonaj", "Do wykonania"})
            QVERIFY2(tekst.contains(QString::fromUtf8(w)), qPrintable(QString::fromUtf8(w) + u'\n' + tekst));
        // Alfa was filtered out and must not be printed. An empty text would pass this check as
        // well, so it relies on the searches for expected words just before it.
        QVERIFY2(!tekst.contains(QStringLiteral("Alfa")), qPrintable(tekst));
        // The temporary directory disappears with the test, so a copy is kept for viewing.
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("zestawienie_deklaracji.pdf"));
        QVERIFY(m_t.okna.komunikaty.isEmpty());

        m_t.okno->activateWindow();
        QTRY_VERIFY(fg->grid->hasFocus());
        // The frame may be deleted or merely hidden when it closes. QPointer turns null on
        // deletion, so the wait below can accept either without touching a dead object.
        const QPointer<grids::TForm_grid> ramka(fg);
        QTest::keyClick(fg->grid, Qt::Key_Escape);
        QTRY_VERIFY(!ramka || !ramka->isVisible());

        // The remembered choice: untick Beta and Gamma, one firm left.
        dlaWielu();
        // Rows 1 and 2 are Beta and Gamma. They come up ticked from the previous choice, so Space
        // clears them.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) {
            for (int i : {1, 2}) {
                f->CheckListBox->setCurrentRow(i);
                QTest::keyClick(f, Qt::Key_Space);
            }
            QTest::keyClick(f, Qt::Key_Return);
        });
        bool jedna = false;
        // With just Alfa left, the program has to change from the docked list to the one-firm
        // window, although "Dla wielu firm" was answered.
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            jedna = true;
            QCOMPARE(f->Label_nazwa->text(), QStringLiteral("Nazwa: Alfa"));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY(jedna);

        dlaWielu();
        // Alfa ticked and Beta unticked prove that the last choice was remembered. Space then
        // clears Alfa too, leaving no firm to show.
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) {
            QCOMPARE(f->CheckListBox->item(0)->checkState(), Qt::Checked);
            QCOMPARE(f->CheckListBox->item(1)->checkState(), Qt::Unchecked);
            QTest::keyClick(f, Qt::Key_Space);
            QTest::keyClick(f, Qt::Key_Return);
        });
        uruchom();
        // The list is compared whole, so this also proves that the run for Alfa alone gave no
        // message.
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Nie wskazano firm/")});
    }

    // A JPK_VAT (3) file that the firm database does not know, found in its
    // working folder on disk: its first filing (CelZlozenia 0 in that
    // version's numbering) refused by the ministry, with the ministry's
    // texts posto left in dokument.ini, shown whole.
    void aJpkVatFolderOnDisk()
    {
        // Created without any declaration rows, so the JPK status can come only from the folder
        // written below.
        const int id = m_p.firma("Piekarnia", true);
        QVERIFY(id > 0);
        okres = rokres{2019, 5};
        // One arg call fills both places of %1: firm 7 would give eJPK/firma7/JPK_VAT_F7_201905_0.
        // The firm and the month in the name have to agree with the firm's id and okres for the
        // folder to be found.
        const QString folder = QDir(katalogProgramu())
                                   .filePath(QStringLiteral("eJPK/firma%1/JPK_VAT_F%1_201905_0").arg(id));
        QVERIFY(QDir().mkpath(folder));
        QFile x(QDir(folder).filePath(QStringLiteral("JPK_VAT.XML")));
        QVERIFY(x.open(QIODevice::WriteOnly));
        // The text ends inside Naglowek with its elements still open; the version and CelZlozenia
        // at its head are enough for the status.
        x.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<tns:JPK xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/"
                "mf/2016/01/25/eD/DefinicjeTypy/\" xmlns:tns=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\">\r\n  <tns:Naglowek>"
                "\r\n    <tns:KodFormularza kodSystemowy=\"JPK_VAT (3)\" wersjaSchemy=\"1-1\">JPK_VAT</tns:KodFormularza>\r\n"
                "    <tns:WariantFormularza>3</tns:WariantFormularza>\r\n    <tns:CelZlozenia>0</tns:CelZlozenia>\r\n"
                "    <tns:DataWytworzeniaJPK>2019-06-20T10:00:00</tns:DataWytworzeniaJPK>\r\n"
                "    <tns:DataOd>2019-05-01</tns:DataOd>\r\n    <tns:DataDo>2019-05-31</tns:DataDo>\r\n");
        x.close();
        const QString odmowa = QStringLiteral("Ministerstwo nie przyjęło dokumentu: Błąd weryfikacji: P_10 zawiera "
                                              "niedozwoloną wartość; Niezgodna suma kontrolna deklaracji");
        // Written in ANSI, so the Polish letters must survive the way from this encoding to the
        // label for the comparison below to hold.
        IniFile ini(QFile::encodeName(QDir(folder).filePath(QStringLiteral("dokument.ini"))).toStdString(), IniEncoding::Ansi);
        QVERIFY(ini.writeString("WysloJPK", "Odpowiedz_Status_Code", "200"));
        QVERIFY(ini.writeString("WysloJPK", "Odpowiedz_Status_Description", odmowa.toStdString()));
        // This flag outweighs the code 200. Without it, and with no upo.xml in the folder, the
        // same answer would read "Oczekuje na potwierdzenie".
        QVERIFY(ini.writeInteger("VIMO_JPK", "NIEPRZYJETY", 1));
        // Starts non-empty on purpose: the final check wants an empty text, so it fails if the
        // handler never got as far as measuring the label.
        QString widac = QStringLiteral("not shown");
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            QCOMPARE(f->Label_typ[3]->text(), QStringLiteral("JPK_VAT"));
            QCOMPARE(f->Label_cel[3]->text(), QStringLiteral("Złożenie"));
            QCOMPARE(f->Label_st[3]->text(), QStringLiteral("Błąd potwierdzenia – ") + odmowa);
            // Returns the part of the label's text that cannot be seen; empty means that the long
            // refusal is shown whole.
            widac = vimo::testing::tekstNiewidoczny(f->Label_st[3]);
            vimo::testing::zrzutOkna(f, QStringLiteral("dekl_info_jpk_z_dysku"));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY2(widac.isEmpty(), qPrintable(widac));
    }

    // The filing's history, read on any station: the ministry's refusal of
    // an earlier file under the status of the corrected one it confirmed,
    // whole in the one-firm window.
    void theFilingsHistoryUnderItsStatus()
    {
        const std::string odmowa = "2024-06-20 10:15:00, nr ref. REF9: Ministerstwo nie przyjęło dokumentu: Zła kwota "
                                   "podatku należnego w poz. P_38";
        // The note is tied to its declaration by table name and row id, hence the explicit id 78
        // in both inserts. The refusal is stored as a line ended by a newline, which must not
        // appear at the end of the label.
        const std::string wpis = "INSERT INTO upo (tabela, id_wiersza, kiedy, odmowy) VALUES ('vat7', 78, "
                                 "CURRENT_TIMESTAMP, '" + odmowa + "\n')";
        QVERIFY(m_p.firma("Piekarnia", true,
                          {"INSERT INTO vat7 (id, rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (78, 2024, 5, 1, 0, 16, 0)",
                           wpis.c_str()})
                > 0);
        okres = rokres{2024, 5};
        QString widac = QStringLiteral("not shown");
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            // Status 16 keeps the first line to itself and the earlier refusal follows on a line
            // of its own, so a confirmed filing is not mistaken for a refused one.
            QCOMPARE(f->Label_st[0]->text(), QStringLiteral("OK - potwierdzona\nWcześniej nie przyjęto: ")
                                                 + QString::fromStdString(odmowa));
            widac = vimo::testing::tekstNiewidoczny(f->Label_st[0]);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY2(widac.isEmpty(), qPrintable(widac));
    }

    // The reason a row keeps for its last answer stands beside its status,
    // as in the lists: in the one-firm window (whole, wrapped) and in the
    // list across firms. A firm whose database has no notes yet shows its
    // statuses as before.
    void theRowsReasonBesideItsStatus()
    {
        const char *odmowa = "Dokument o tym numerze został już złożony w urzędzie skarbowym – złóż korektę "
                             "zamiast ponownego złożenia deklaracji za ten sam okres";
        // The code is kept apart from the reason and is put before it in brackets when shown, here
        // as "[409] ".
        const std::string wpisV7 = std::string("INSERT INTO upo (tabela, id_wiersza, kiedy, kod, powod)"
                                               " VALUES ('vat7', 77, CURRENT_TIMESTAMP, 409, '") + odmowa + "')";
        QVERIFY(m_p.firma("Piekarnia", true,
                          {"INSERT INTO vat7 (id, rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (77, 2024, 5, 1, 0, 10, 0)",
                           wpisV7.c_str()})
                > 0);
        okres = rokres{2024, 5};
        // Status 10 supplies "Blokada [Wysłana/błąd]"; the code and the reason from the note
        // follow after the dash.
        const QString v7 = QStringLiteral("Blokada [Wysłana/błąd] – [409] ") + QString::fromUtf8(odmowa);
        QString widac = QStringLiteral("not shown");
        naModalnymVDialog<TForm_dekl_info>([&](TForm_dekl_info *f) {
            QCOMPARE(f->Label_st[0]->text(), v7);
            // VAT-UE has no filing here, so its status stays blank and does not pick up the note
            // of VAT-7.
            QCOMPARE(f->Label_st[1]->text(), QString());
            widac = vimo::testing::tekstNiewidoczny(f->Label_st[0]);
            vimo::testing::zrzutOkna(f, QStringLiteral("dekl_info_uwaga"));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom();
        QVERIFY2(widac.isEmpty(), qPrintable(widac));
        // Closes Piekarnia, so that the office part does not start with a firm left open.
        m_t.dm->zamknij_firme();

        wariant_programu = 2;
        // Code 0 means that no bracketed number is shown, while 120 gives "[120]". The last note
        // has id 6 like the VAT-UE row but belongs to vat7: a lookup by id alone could show "Inny
        // wiersz" for VAT-UE.
        const int a = m_p.firma(
            "Alfa", false,
            {"INSERT INTO vat7 (id, rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (5, 2024, 5, 1, 0, 14, 0)",
             "INSERT INTO vat_ue_l (id, rok, mc_kw, typ_m_k, cel, status) VALUES (6, 2024, 5, 1, 0, 14)",
             "INSERT INTO upo (tabela, id_wiersza, kiedy, kod, powod) VALUES ('vat7', 5, CURRENT_TIMESTAMP, 0,"
             " 'Brak odpowiedzi bramki: przekroczony czas oczekiwania')",
             "INSERT INTO upo (tabela, id_wiersza, kiedy, kod, powod) VALUES ('vat_ue_l', 6, CURRENT_TIMESTAMP, 120,"
             " 'Dokument w trakcie przetwarzania')",
             // another row's note is not this one's
             "INSERT INTO upo (tabela, id_wiersza, kiedy, kod, powod) VALUES ('vat7', 6, CURRENT_TIMESTAMP, 400,"
             " 'Inny wiersz')"});
        // The table of notes is dropped after the filing is saved. Reading must then give the
        // plain status, not an error for the firm.
        const int b = m_p.firma("Beta", false,
                                {"INSERT INTO vat7 (rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (2024, 5, 1, 0, 16, 0)",
                                 "DROP TABLE upo"});
        QVERIFY(a > 0 && b > 0);
        dlaWielu();
        naModalnymVDialog<TForm_firmy_wybor>([](TForm_firmy_wybor *f) { QTest::keyClick(f, Qt::Key_Return); });
        uruchom();
        auto *fg = m_t.okno->findChild<grids::TForm_grid *>();
        QVERIFY(fg);
        QTRY_VERIFY(fg->isVisible());
        QStringList wiersze;
        // One line per firm with its VAT-7 and VAT-UE statuses. The expected lines are searched
        // for by content, so neither the order of the rows nor other firms matter.
        for (fg->CDS.first(); !fg->CDS.eof(); fg->CDS.next())
            wiersze << fg->CDS.fieldByName("NAZWA").asString() + u'|' + fg->CDS.fieldByName("V7STAT").asString() + u'|'
                           + fg->CDS.fieldByName("VUESTAT").asString();
        QVERIFY2(wiersze.contains(QStringLiteral("Alfa|Oczekuje na potwierdzenie – Brak odpowiedzi bramki: przekroczony "
                                                 "czas oczekiwania|Oczekuje na potwierdzenie – [120] Dokument w trakcie "
                                                 "przetwarzania")),
                 qPrintable(wiersze.join(u'\n')));
        // Nothing follows the last bar because Beta has no VAT-UE filing, and the confirmed status
        // carries no reason.
        QVERIFY2(wiersze.contains(QStringLiteral("Beta|OK - potwierdzona|")), qPrintable(wiersze.join(u'\n')));
        m_t.okno->activateWindow();
        QTRY_VERIFY(fg->grid->hasFocus());
        // Closes the docked list before the test ends, waiting for it to be either deleted or
        // hidden.
        const QPointer<grids::TForm_grid> ramka(fg);
        QTest::keyClick(fg->grid, Qt::Key_Escape);
        QTRY_VERIFY(!ramka || !ramka->isVisible());
    }
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// the definition; without it the class has no meta-object and the program does not link.
VIMO_QTEST(StatusDeklaracjiTest)
#include "status_deklaracji_qtest.moc"
