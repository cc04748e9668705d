/*
 * Drives the import review form through its keys and buttons and checks what the grid, the
 * dialogs, the printout and the exported file then show. Przeglad opens the form on a fixed table
 * of two documents, and a test sends a key to the grid. Where that key opens a modal dialog, the
 * test first registers a handler that reads or fills the dialog and closes it, because the key
 * press does not return while the dialog is open. Values gathered in the handlers are compared
 * afterwards.
 */
#include "baza_importu.h"

#include <tform_imp_ub.h>

#include <dbgrid.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <podsumowanie.h>
#include <surface.h>
#include <tform_browse.h>
#include <edytor_sciezki.h>
#include <tform_getfile.h>
#include <tform_info.h>
#include <tform_stamp.h>
#include <tform_szukaj.h>
#include <vimo_qtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

namespace {

// Two sales documents: FA/1 with a 23 % and an exempt bucket, FB/2 with
// one 23 % bucket.
TabelaImportu dwaDokumenty()
{
    // The table has three rows: 0 is FA/1 at 23 %, 1 is its exempt continuation, 2 is FB/2. The
    // document totals match the buckets: 100 + 5 = 105 net and 105 + 23 = 128 gross, then 200 and
    // 200 + 46 = 246. The expected sums below rest on these figures.
    TabelaImportu t(RodzajeKolumn{-1, -1});
    WierszImportu a;
    a.id_ub = 1;
    a.dokument = QStringLiteral("FA/1");
    a.data = TDate::fromYmd(2024, 3, 10);
    a.kontrahent = QStringLiteral("Odbiorca Alfa");
    a.nip = QStringLiteral("5260250274");
    a.netto_dok = Money::fromUnits(105);
    a.brutto_dok = Money::fromUnits(128);
    const TabelaImportu::Kubelek ka[] = {{QStringLiteral("23.0"), Money::fromUnits(100), Money::fromUnits(23)},
                                         {QStringLiteral("zw"), Money::fromUnits(5), Money()}};
    t.dodajDokument(a, ka);
    WierszImportu b = a;
    b.id_ub = 2;
    b.dokument = QStringLiteral("FB/2");
    b.kontrahent = QStringLiteral("Odbiorca Beta");
    b.nip = QStringLiteral("7740001454");
    b.netto_dok = Money::fromUnits(200);
    b.brutto_dok = Money::fromUnits(246);
    const TabelaImportu::Kubelek kb[] = {{QStringLiteral("23.0"), Money::fromUnits(200), Money::fromUnits(46)}};
    t.dodajDokument(b, kb);
    return t;
}

// With VIMO_ZRZUTY set to a folder, the screen is saved there as a PNG
// file, to be looked at by a person.
void zrzutPrzegladu(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    // Pending layout and paint events are handled first, so the picture shows the finished screen.
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

// The review of own invoices as their reader lays it out.
struct Przeglad
{
    // Members are built in order and destroyed in reverse, so b exists before the form and
    // outlives it.
    BazaImportu b;
    TForm_imp_UB s{nullptr};
    Przeglad()
    {
        s.mode = 10;
        s.Label_tytul->setText(QStringLiteral("Import wystawionych faktur w dniu 10 Marca 2024r."));
        s.ustawTabele(dwaDokumenty());
        s.ustawKolumny(QStringLiteral("IMP_FV"), QStringLiteral("IMPUB-S"));
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.activateWindow();
    }
    int kolumna(const char *pole) const
    {
        for (int i = 0; i < s.grid->Columns.Count(); ++i)
            if (s.grid->Columns[i].FieldName.compare(QLatin1String(pole), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// Every job of the print engine goes to one PDF file while it lives.
struct DrukDoPdf
{
    QTemporaryDir dir;
    // The initializer uses dir, so dir has to be declared first.
    QString pdf = dir.filePath(QStringLiteral("import.pdf"));
    DrukDoPdf()
    {
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
    }
    // The factory is global and its lambda holds this object's address, so it must be emptied
    // before the object is gone.
    ~DrukDoPdf() { printing::moje_drukowanie::fabryka() = {}; }
    QString tekst() const
    {
        // Needs the pdftotext program. The final "-" sends the text to standard output, and
        // -layout keeps the table's columns side by side. If the program does not finish within 30
        // seconds the result is empty, and the checks on the text fail.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
};

} // namespace

// Qt Test runs the private slots in turn. Each one builds its own form and data, so the tests do
// not rely on each other's state or order.
class NarzedziaPrzegladuTest : public QObject
{
    Q_OBJECT
private slots:
    // The catalogue's columns: its headers, the document's hidden helpers.
    void theGridTakesTheCataloguesColumns()
    {
        Przeglad p;
        QCOMPARE(p.s.grid->Hint, QStringLiteral("IMP_FV"));
        QCOMPARE(p.s.grid->DataSet(), &p.s.source);
        QCOMPARE(p.s.source.recordCount(), 3);
        const grids::TColumn *dok = p.s.grid->Columns.findByField(QStringLiteral("DOKUMENT"));
        QVERIFY(dok);
        QVERIFY(dok->Title.Caption.startsWith(QStringLiteral("Nr faktury")));
        QVERIFY(dok->Visible);
        for (const char *ukryte : {"FIRST", "SKIP", "ID", "ID_UB"}) {
            const grids::TColumn *c = p.s.grid->Columns.findByField(QLatin1String(ukryte));
            QVERIFY2(!c || !c->Visible, ukryte);
        }
        QCOMPARE(p.s.grid->displayText(1, *dok), QStringLiteral("FA/1 - c.d."));
        zrzutPrzegladu(&p.s, "przeglad_importu");
    }

    // S asks for the text in the current column and stands on the row; K
    // goes on from the next row; the rows the tools then work on follow.
    void searchAndContinueMoveTheCurrentRow()
    {
        Przeglad p;
        p.s.grid->setSelectedIndex(p.kolumna("DOKUMENT"));
        QVERIFY(!p.s.Button_kontynuuj->isEnabled());
        // From row 0 the text FB/2 is first met in row 2. Kontynuuj is disabled until a search has
        // been made, and is enabled after this one.
        naModalnym<grids::TForm_szukaj>([](grids::TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("FB/2"));
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        });
        QTest::keyClick(p.s.grid, Qt::Key_S);
        QCOMPARE(p.s.biezacyWiersz(), 2);
        QVERIFY(p.s.Button_kontynuuj->isEnabled());
        // The document on the found row is the one "Usuń dokument" takes.
        QVERIFY(p.s.Button_del->isEnabled());

        p.s.ustawWiersz(0);
        naModalnym<grids::TForm_szukaj>([](grids::TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("FA/1"));
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        });
        QTest::keyClick(p.s.grid, Qt::Key_S);
        // The search may stop on the row it started from. K has to begin one row further, or it
        // would find row 0 again; row 1 matches because "FA/1 - c.d." contains the text.
        QCOMPARE(p.s.biezacyWiersz(), 0);
        QTest::keyClick(p.s.grid, Qt::Key_K);
        QCOMPARE(p.s.biezacyWiersz(), 1);
        QVERIFY(!p.s.Button_del->isEnabled());   // a continuation row
        QVERIFY(p.b.okna.boxy.isEmpty());
    }

    // Space shows the current row read-only in the bottom panel's colour.
    void spacePreviewsTheCurrentRow()
    {
        Przeglad p;
        p.s.ustawWiersz(2);
        QStringList teksty;
        QColor kolor;
        naModalnymVDialog<grids::TForm_browse>([&](grids::TForm_browse *f) {
            // The list check below matches whole entries, so padding around a field's text has to
            // be trimmed.
            for (const QLineEdit *e : f->edity())
                teksty << e->text().trimmed();
            kolor = f->palette().color(QPalette::Window);
            f->Button_escClick();
        });
        QTest::keyClick(p.s.grid, Qt::Key_Space);
        QVERIFY2(teksty.contains(QStringLiteral("FB/2")), qPrintable(teksty.join(u'|')));
        QVERIFY2(teksty.contains(QStringLiteral("Odbiorca Beta")), qPrintable(teksty.join(u'|')));
        QCOMPARE(kolor, p.s.Panel_dolny->palette().color(QPalette::Window));
        QCOMPARE(p.s.biezacyWiersz(), 2);
    }

    // L sums the amounts and the gross total of the documents, never the
    // running number nor the document's net.
    void theSummaryLeavesOutTheNumberAndTheDocumentsNet()
    {
        Przeglad p;
        std::map<QString, double> sumy;
        naModalnymVDialog<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *f) {
            for (const printing::rpozycja &r : f->lit)
                if (!r.pole.isEmpty())
                    sumy[r.pole.toUpper()] = r.wart;
            f->Button_zamknijClick();
        });
        QTest::keyClick(p.s.grid, Qt::Key_L);
        // Net is 100 + 5 + 200 = 305 and VAT 23 + 0 + 46 = 69. Gross is 128 + 246 = 374, so a
        // document's total counts once; repeated on the continuation row, FA/1 would bring it to
        // 502.
        QCOMPARE(sumy[QStringLiteral("KWOTA_NETTO")], 305.0);
        QCOMPARE(sumy[QStringLiteral("KWOTA_VAT")], 69.0);
        QCOMPARE(sumy[QStringLiteral("BRUTTO_DOK")], 374.0);
        // count is used here because operator[] would insert the missing field.
        for (const char *pominiete : {"LP", "NETTO_DOK", "ID", "ID_UB"})
            QVERIFY2(!sumy.count(QLatin1String(pominiete)), pominiete);
        QVERIFY(p.b.okna.boxy.isEmpty());
    }

    // Ctrl+P offers the preset columns and prints the table with its titles.
    void ctrlPPrintsThePresetColumns()
    {
        Przeglad p;
        DrukDoPdf druk;
        QStringList kolumny;
        naModalnymVDialog<printing::TForm_stamp>([&](printing::TForm_stamp *f) {
            for (const printing::rpola_dodr &r : f->pola_dodr)
                if (r.drukowac)
                    kolumny << r.nazwa_pola.toUpper() + (r.sumowac ? QStringLiteral("+") : QString());
            f->Button_OK->click();
        });
        QTest::keyClick(p.s.grid, Qt::Key_P, Qt::ControlModifier);
        // A "+" marks a column that is also summed. Sorting makes the comparison independent of
        // the order in which the dialog lists the columns.
        kolumny.sort();
        QCOMPARE(kolumny, (QStringList{"BRUTTO_DOK+", "DATA", "DOKUMENT", "KWOTA_NETTO+", "KWOTA_VAT+", "NIP",
                                       "VAT_UB"}));
        QCOMPARE(p.b.okna.boxy, QStringList());
        const QString tekst = druk.tekst();
        for (const char *c : {"Import danych z zewnątrz.", "Import wystawionych faktur w dniu 10 Marca 2024r.",
                              "FA/1 - c.d.", "FB/2", "5260250274", "305,00", "69,00", "374,00"})
            QVERIFY2(tekst.contains(QString::fromUtf8(c)), qPrintable(QString::fromUtf8(c) + u'\n' + tekst));
        // The contractor is not among the preset columns, so the name must not be printed.
        QVERIFY2(!tekst.contains(QStringLiteral("Odbiorca Alfa")), qPrintable(tekst));
    }

    // X writes the rows and the visible columns under the screen's title.
    void xExportsTheRowsUnderTheTitle()
    {
        Przeglad p;
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("import.csv"));
        naModalnymVDialog<dialogi::TForm_getfile>([&](dialogi::TForm_getfile *f) {
            f->ComboBox_typy->setCurrentIndex(1);
            f->FilenameEdit1->setText(plik);
            QTest::keyClick(f, Qt::Key_Enter);
        });
        QString informacja;
        // Saving is followed by a second dialog with the result. Its handler is registered before
        // the key press too, as one press leads through both dialogs.
        naModalnym<dialogi::TForm_info>([&](dialogi::TForm_info *f) {
            informacja = f->Label_info1->text();
            f->Button_ok->click();
        });
        QTest::keyClick(p.s.grid, Qt::Key_X);
        QCOMPARE(informacja, QStringLiteral("Zapisano tabelę do pliku"));
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QStringDecoder("windows-1250").decode(f.readAll());
        // The file is windows-1250 text with CRLF line ends. Four lines are the title and three
        // rows, with no header line between them. The semicolon in "FA/1;" tells the first row
        // from the continuation, whose number goes on with " - c.d.".
        const QStringList linie = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linie.size(), 4);
        QCOMPARE(linie[0], QStringLiteral("Import wystawionych faktur w dniu 10 Marca 2024r."));
        QVERIFY2(linie[1].contains(QStringLiteral("FA/1;")), qPrintable(linie[1]));
        QVERIFY2(linie[3].contains(QStringLiteral("FB/2;")), qPrintable(linie[3]));
        QVERIFY2(!csv.contains(QStringLiteral(";T;")), qPrintable(csv));   // FIRST is not shown
    }

    // The tools change the table; the grid shows it at once, on the same row.
    void theGridFollowsTheTools()
    {
        Przeglad p;
        p.s.ustawWiersz(2);
        const grids::TColumn *opusc = p.s.grid->Columns.findByField(QStringLiteral("IGNORUJ"));
        QVERIFY(opusc);
        p.s.Button_to_ksiegujClick();
        QCOMPARE(p.s.biezacyWiersz(), 2);
        // The tool was used on FB/2, so that document stays unmarked while FA/1 gets the X that
        // leaves it out.
        QCOMPARE(p.s.grid->displayText(0, *opusc).trimmed(), QStringLiteral("X"));
        QCOMPARE(p.s.grid->displayText(2, *opusc).trimmed(), QString());
        p.b.okna.boxy.clear();
    }

    // Without documents the list tools are hidden and printing is off.
    void anEmptyReviewHidesTheListTools()
    {
        BazaImportu b;
        TForm_imp_UB s(nullptr);
        s.show();
        // isHidden is true for a widget that was hidden itself, so this does not depend on whether
        // the window is already on screen.
        for (QPushButton *x : {s.Button_szukaj, s.Button_kontynuuj, s.Button_formularz, s.Button_export})
            QVERIFY2(x->isHidden(), qPrintable(x->text()));
        QVERIFY(!s.Button_druk->isEnabled());
        QVERIFY(!s.Button_licz->isEnabled());
        // With no rows these keys must open nothing: no handler is registered here, so a modal
        // dialog would hold up the test. Escape still closes the form.
        for (int k : {Qt::Key_S, Qt::Key_Space, Qt::Key_X})
            QTest::keyClick(&s, k);
        QTest::keyClick(&s, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(s.isVisible());
        QVERIFY(b.okna.boxy.isEmpty());
        QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
    }
};
// The class is declared in a .cpp file, so the .moc file has to be included below it; Qt finds the
// test slots through that generated code.
VIMO_QTEST(NarzedziaPrzegladuTest)

#include "narzedzia_przegladu_qtest.moc"
