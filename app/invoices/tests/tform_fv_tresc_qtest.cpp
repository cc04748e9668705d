// The invoice document screen driven through its keys from the list: a
// proforma typed, approved and found on the list with its number and sums;
// Esc discards; refusals; the view of an approved invoice; the settings
// form; the list's correction dialogs, catalogue and filters.

#include "zwroty_ekranow.h"
#include <kwoty_wpisane.h>
#include <czesci_daty.h>
#include <odmowa_pola.h>
#include "dokument_fv.h"
#include "faktury.h"
#include "tform_fv_lista.h"
#include "tform_fv_tresc.h"
#include "tform_fv_kon_cd.h"
#include "tform_fv_nagl.h"
#include "tform_rv_ustaw.h"
#include "tform_przelew.h"

#include <bazy_testowe.h>
#include <okno_glowne_testowe.h>
#include <tform_main.h>
#include <dbgrid.h>
#include <kolory.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <podsumowanie.h>
#include <tform_druk.h>
#include <tform_getfile.h>
#include <tabela_filtrow.h>
#include <export_1.h>
#include <tform_grid_easy.h>
#include <tform_mce.h>
#include <edytor_sciezki.h>
#include <surface.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kon.h>
#include <tform_kontr_wybor.h>
#include <vimo_qtest.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QPainter>
#include <QImage>
#include <QPointer>
#include <QStackedWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

using vimo::dialogi::TForm_getfile;
using vimo::dialogi::TForm_mce;
using vimo::faktury::TForm_FV_F9;
using vimo::faktury::TForm_FV_edit;
using vimo::faktury::TForm_FV_kon_cd;
using vimo::faktury::TForm_FV_lista;
using vimo::faktury::TForm_FV_przycisk;
using vimo::faktury::TForm_FV_tresc;
using vimo::faktury::TForm_RV_ustaw;
using vimo::faktury::pokaz_dokument_fv;
using vimo::faktury::pokaz_przelew;
using vimo::faktury::pokaz_ustawienia_fv;
using vimo::faktury::utworz_liste_faktur;

using namespace vimo;
using namespace vimo::faktury;

namespace {

// Answers for the program's message windows, recorded for the tests. A question is answered at
// once with tak, where the tests use 1 for "Tak", 2 for "Nie" and 3 for "Anuluj". Its text goes to
// pytania, while messages go to boxy with their title and two lines joined by "|".
struct OknaFv : Okna
{
    int tak = 1;
    QStringList boxy, pytania;
    int pytanie(const QString &, const QString &tekst, bool, int, Ikona) override
    {
        pytania << tekst;
        return tak;
    }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        boxy << t + u'|' + l1 + u'|' + l2;
    }
    void qq(const QString &t) override { boxy << t; }
};

// A firm database with its structure, a main database for the settings and
// the data module pointed at both, work date 20.05.2024.
struct FirmaFv
{
    // The order of these members matters, because they are destroyed from the last to the first:
    // the connections m and f must close before the temporary databases they are connected to go
    // away.
    std::unique_ptr<db::testing::TempDatabase> glowna, firma;
    std::unique_ptr<db::Connection> m, f;
    Tdm d;
    OknaFv okna;

    FirmaFv()
    {
        glowna = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyGlownej());
        db::testing::TempDatabase::Options o;
        o.templateKey = "baza-firmy-fv";
        o.prepare = [](const db::ConnectParams &p) {
            db::Connection c(p);
            c.open();
            sprawdzStrukture(c, tabeleBazyFirmy(), "/dev/null");
        };
        firma = std::make_unique<db::testing::TempDatabase>(o);
        m = std::make_unique<db::Connection>(glowna->connect());
        f = std::make_unique<db::Connection>(firma->connect());
        // From here on d holds plain pointers to okna and to the two connections. They stay owned
        // by this object, and the destructor takes them back out of d.
        d.ustawOkna(&okna);
        d.FBCONNm = m.get();
        d.FBCONNf = f.get();
        // The tests compare against this data: a firm with no invoicing settings yet proposes it
        // as the seller, the address put together as "26-600 Radom, Polna 5". The id matters too,
        // since the settings are kept for each firm apart.
        d.firma.id = 7;
        d.firma.dane_listy.nip = QStringLiteral("1234563218");
        d.firma.nazwa = QStringLiteral("Usługi Jan Nowak");
        d.firma.kod_p = QStringLiteral("26-600");
        d.firma.miasto = QStringLiteral("Radom");
        d.firma.ulica = QStringLiteral("Polna");
        d.firma.nr_d = QStringLiteral("5");
        // The work date, the period and the operator's login live outside this object and are not
        // put back by the destructor. A test that needs other values has to set them after the
        // fixture is built.
        data_robocza = TDate::fromYmd(2024, 5, 20);
        okres.rok = 2024;
        okres.mc = 5;
        login_operatora = QStringLiteral("ADM");
    }
    // okna is declared after d and so dies first. Without these resets d would be left with a
    // pointer to a destroyed object during its own destruction, and the same goes for the
    // connections once they are closed.
    ~FirmaFv()
    {
        d.FBCONNf = nullptr;
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
    }

    // Stores one working line for the next new document and returns it as saved, so that a test
    // can find it again by its id. The gross price is computed from the net one: "10.00" at "23"
    // gives 12.30. A quantity of "0" makes a line that the approval leaves out.
    Linia roboczaLinia(const char *nazwa, const char *cn, const char *ilosc, const char *st)
    {
        Linia l;
        l.nazwa = QString::fromUtf8(nazwa);
        l.jm = QStringLiteral("szt");
        l.cn = Money::parse(cn).value();
        l.cb = cenaBrutto(l.cn, QString::fromUtf8(st));
        l.ilosc = Money::parse(ilosc).value();
        l.stvatc = QString::fromUtf8(st);
        zapiszLinieTresci(*f, l);
        return l;
    }

    // An approved invoice FV/<nr>/2024 of one line.
    int64_t faktura(int nr, const char *cn, const char *st = "23")
    {
        Faktura x;
        x.nagl.data_fv = x.nagl.data_wyst = TDate::fromYmd(2024, 5, 10);
        x.nagl.termin = x.nagl.data_fv + 7;
        x.nagl.forma = QStringLiteral("przelew");
        x.nagl.numer1 = QStringLiteral("FV/");
        x.nagl.numer2 = nr;
        x.nagl.numer3 = QStringLiteral("/2024");
        x.nagl.nabywca_nzw = QStringLiteral("Odbiorca sp. z o.o.");
        x.nagl.nabywca_adr = QStringLiteral("ul. Długa 1, 00-001 Warszawa");
        x.nagl.typdok = QStringLiteral("Faktura VAT");
        Linia l;
        l.nazwa = QStringLiteral("Usługa");
        l.jm = QStringLiteral("szt");
        l.ilosc = Money::fromUnits(1);
        l.cn = Money::parse(cn).value();
        l.cb = cenaBrutto(l.cn, QString::fromUtf8(st));
        l.stvatc = QString::fromUtf8(st);
        x.linie = {l};
        x.sprzedawca = Sprzedawca{QStringLiteral("Sprzedawca Testowy"), QStringLiteral("ul. Wąska 3"), QString(),
                                  QStringLiteral("1234563218"), QStringLiteral("Radom")};
        // The new invoice's key is read from x.id after a successful approval. A refusal gives 0,
        // so callers can put the call straight into QVERIFY.
        if (!zatwierdz(*f, x, QStringLiteral("ADM")).ok)
            return 0;
        return x.id;
    }
};

// The list's export of the work months into `plik`, its range and file
// confirmed as shown; the messages it said.
QStringList eksportujListe(FirmaFv &x, TForm_FV_lista *lista, const QString &plik)
{
    // Both handlers are set before the click, because Button_exportClick does not return until its
    // dialogs are closed. The month range is asked first and the file second.
    naModalnymVDialog<TForm_mce>([](TForm_mce *f) { f->Button_OKClick(); });
    naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
        f->FilenameEdit1->setText(plik);
        f->Button_OKClick();
    });
    // Messages left from earlier steps are dropped so that the returned list holds this export's
    // own.
    x.okna.boxy.clear();
    lista->Button_exportClick();
    return x.okna.boxy;
}

// Looks through the top-level windows, so it finds a document opened in a window of its own. One
// docked in the main window's panel is not top-level, and the docking tests look at the panel
// instead. Hidden windows are passed over, which makes a closed document count as gone. Gives null
// when there is none.
TForm_FV_tresc *dokumentNaEkranie()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TForm_FV_tresc *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Runs `akcja` on the document screen once the list's F3 or F4 has opened it
// and is waiting for it.
void naDokumencie(std::function<void(TForm_FV_tresc *)> akcja)
{
    // The action is captured by value because it runs later, after this function has returned. It
    // runs inside the key click that opens the document, so whatever it captured by reference must
    // outlive that click.
    gdyWidoczny<TForm_FV_tresc>(dokumentNaEkranie, [akcja](TForm_FV_tresc *t) {
        akcja(t);
        // Whatever the action left, the list's wait must end.
        if (dokumentNaEkranie())
            t->Form_FV_przycisk->zamknij();
    });
}

// Selecting first makes the insert replace the old text. The text arrives in one piece with no key
// events, so the program's rule that refuses single keys never sees it. Tests of that rule type
// with wpiszKlawiszami instead.
void wpisz(QLineEdit *e, const QString &t)
{
    e->setFocus();
    e->selectAll();
    // Typed as the keyboard would insert it (the test library's key
    // clicks know no Polish letters).
    e->insert(t);
}

// The list is created without a parent, so the caller owns it and deletes it while x still lives,
// since the list works on x's connection. Null means the window never came up, which callers check
// first. The grid gets the focus because the tests send the list's keys to it.
grids::TForm_grid *pokazListe(FirmaFv &x)
{
    grids::TForm_grid *fg = utworz_liste_faktur(nullptr, *x.f, 2024);
    fg->resize(1150, 500);
    fg->show();
    if (!QTest::qWaitForWindowExposed(fg))
        return nullptr;
    fg->grid->setFocus();
    return fg;
}

// What a job printed, read back from the PDF file the engine wrote.
QString tekstPdf(const QString &pdf)
{
    // The trailing "-" sends the text to standard output, and -layout keeps the columns side by
    // side as printed. If the tool does not start or takes over 30 seconds, the result is empty,
    // so a check for an expected phrase then fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every job of the engine goes to that PDF file while it lives.
struct DrukDoPdf
{
    // dir is declared before pdf because the path is built from it. The folder is removed with
    // this object, so the file has to be read while the object lives.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("druk.pdf"));
    DrukDoPdf()
    {
        // The factory is shared by the whole program and captures this object's address. The
        // object must therefore stay where it is until its destructor empties the factory again.
        // Each job writes to the same path, so a test reads one job at a time.
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
    }
    ~DrukDoPdf() { printing::moje_drukowanie::fabryka() = {}; }
};

// Captions of the columns the user sees, in their order in the grid. Hidden columns are skipped,
// which lets a test prove that a helper column is not on show. Blanks around a caption are cut.
QStringList tytulyKolumn(grids::TJvDBGrid &g)
{
    QStringList t;
    for (int i = 0; i < g.Columns.Count(); ++i)
        if (g.Columns[i].Visible)
            t << g.Columns[i].Title.Caption.trimmed();
    return t;
}

} // namespace

class TFormFvTrescTest : public QObject
{
    Q_OBJECT
    vimo::testing::ZwrotyEkranow m_zwroty;
private slots:
    // A failed test leaves no document behind for the next one to find.
    void cleanup()
    {
        // Closing has to make the document invisible for this loop to end, because
        // dokumentNaEkranie looks for a visible one each time round.
        while (TForm_FV_tresc *t = dokumentNaEkranie())
            t->Form_FV_przycisk->zamknij();
    }

    void typedApprovedAndListedWithNumberAndSums()
    {
        FirmaFv x;
        // An invoice numbered 1 already exists, so the document must propose 2 and take over the
        // parts around it, which gives FV/2/2024.
        QVERIFY(x.faktura(1, "10.00"));
        // A working line that belongs to another invoice: zeroed, not copied.
        x.roboczaLinia("Abonament", "50.00", "0", "23");
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        QCOMPARE(fg->CDS.recordCount(), 1);

        // What the document shows is gathered in these variables and compared after the list's key
        // has returned. A QCOMPARE inside the handler would leave the handler alone, and the test
        // would run on.
        QString proponowany, sumyPrzed, sumyPo, tytul, bledy;
        bool zablokowany = false, drukDostepny = false;
        naDokumencie([&](TForm_FV_tresc *t) {
            TForm_FV_przycisk *p = t->Form_FV_przycisk;
            proponowany = p->Edit_numer_1->text() + QString::number(p->VE_numer_2->value()) + p->Edit_numer_3->text();
            // F3: a new line typed through the line dialog, net price 100 × 2.
            naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
                if (e->windowTitle() != QLatin1String("Nowa pozycja") || e->Edit_vat->text() != QLatin1String("23,0"))
                    bledy += QStringLiteral("nowa pozycja; ");
                wpisz(e->Edit_nazwa, QStringLiteral("Usługa montażu"));
                wpisz(e->Edit_jm, QStringLiteral("usł"));
                wpisz(e->Edit_vat, QStringLiteral("23"));
                wpisz(e->CE_cn, QStringLiteral("100"));
                wpisz(e->CE_ilosc, QStringLiteral("2"));
                // The prices are read after this key, when the figures have been worked out: 100
                // net at 23 % is 123,00 gross, and two pieces make 246,00.
                QTest::keyClick(e->Edit_nazwa, Qt::Key_Tab);
                if (const char *png = std::getenv("VIMO_FV_EDIT_PNG"))
                    e->grab().save(QString::fromUtf8(png));
                if (e->CE_cb->text() != QLatin1String("123,00") || !e->Label_wb->text().contains(QLatin1String("246,00")))
                    bledy += QStringLiteral("ceny ") + e->CE_cb->text() + u' ' + e->Label_wb->text() + QStringLiteral("; ");
                QTest::keyClick(e->Edit_nazwa, Qt::Key_PageDown);
            });
            // The key click comes after the handler is set, because it does not return until the
            // line dialog has closed. For the same reason the totals can be read right after it.
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F3);
            sumyPrzed = p->Label_netto->text() + u'/' + p->Label_brutto->text();
            // The buyer in the docked chooser.
            wpisz(p->Form_wyb_k->Edit_nazwa, QStringLiteral("Kupiec S.A."));
            wpisz(p->Form_wyb_k->Edit_adres, QStringLiteral("ul. Krótka 2, 00-002 Kraków"));
            naModalnymVDialog<TForm_FV_F9>([&](TForm_FV_F9 *f9) {
                // The type dialog must come up with "Faktura VAT" already chosen, since PgDn takes
                // what it shows.
                if (f9->typ() != QLatin1String("Faktura VAT"))
                    bledy += QStringLiteral("typ; ");
                QTest::keyClick(f9->CB_typ, Qt::Key_PageDown);
            });
            QTest::keyClick(p->Form_wyb_k->Edit_adres, Qt::Key_F9);
            tytul = t->Label_typ->text();
            sumyPo = p->Label_netto->text() + u'/' + p->Label_brutto->text();
            // After the approval the document stays open but frozen: no new lines, no other buyer,
            // no other payment form. Printing and leaving must still work, which the next line
            // checks.
            zablokowany = !p->Button_F3->isEnabled() && !p->Form_wyb_k->isEnabled() && !p->Edit_forma->isEnabled();
            drukDostepny = p->Button_druk->isEnabled() && p->Button_esc->isEnabled();
            t->resize(1150, 650);
            if (const char *png = std::getenv("VIMO_FV_TRESC_PNG"))
                t->grab().save(QString::fromUtf8(png));
            QTest::keyClick(t->Form_grid->grid, Qt::Key_Escape);
        });
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QCOMPARE(bledy, QString());
        // No message may have come up at any step, neither from the line dialog nor from the
        // approval.
        QCOMPARE(x.okna.boxy, QStringList());
        QCOMPARE(proponowany, QStringLiteral("FV/2/2024"));
        QCOMPARE(sumyPrzed, QStringLiteral("Netto: 200,00/Brutto: 246,00"));
        // The approval must not change the totals: the two are read before the buyer was typed and
        // after F9.
        QCOMPARE(sumyPo, sumyPrzed);
        QCOMPARE(tytul, QStringLiteral("Faktura VAT"));
        QVERIFY(zablokowany);
        QVERIFY(drukDostepny);
        // The id handed back by the closed document. It is above 0 when an invoice was approved,
        // and the checks below use it to find that invoice on the list and in the tables.
        QVERIFY(m_zwroty.id() > 0);

        // The list stands on the new invoice.
        QCOMPARE(fg->CDS.recordCount(), 2);
        // The list gives the id as a floating-point number. Whole numbers up to 2^53 are exact in
        // a double, so the cast back loses nothing for ids of this size.
        QCOMPARE(int64_t(fg->CDS.fieldByName("ID").value().toDouble()), int64_t(m_zwroty.id()));
        QCOMPARE(QString::fromStdString(fg->CDS.fieldByName("NUMER").value().toString()), QStringLiteral("FV/2/2024"));
        QCOMPARE(fg->CDS.fieldByName("NETTO").value().toMoney(), Money::fromUnits(200));
        QCOMPARE(fg->CDS.fieldByName("BRUTTO").value().toMoney(), Money::fromUnits(246));
        QCOMPARE(QString::fromStdString(fg->CDS.fieldByName("NABYWCA_NZW").value().toString()), QStringLiteral("Kupiec S.A."));
        // Only the priced line with a quantity was copied; the working lines stay.
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_zawartosc WHERE id_fv=" + std::to_string(m_zwroty.id()))
                     .toInt64(),
                 int64_t(1));
        // One line was there from the start with quantity 0 and one was typed in the dialog. Both
        // remain as working lines after the approval.
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_tresc").toInt64(), int64_t(2));
        delete fg;
    }

    void escDiscardsTheProforma()
    {
        FirmaFv x;
        x.roboczaLinia("Towar", "10.00", "1", "23");
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        naDokumencie([](TForm_FV_tresc *t) {
            wpisz(t->Form_FV_przycisk->Form_wyb_k->Edit_nazwa, QStringLiteral("Kupiec"));
            wpisz(t->Form_FV_przycisk->Form_wyb_k->Edit_adres, QStringLiteral("Adres"));
            // Esc is pressed in the buyer's address, so this also shows that the key reaches the
            // document from a field and not just from the lines grid.
            QTest::keyClick(t->Form_FV_przycisk->Form_wyb_k->Edit_adres, Qt::Key_Escape);
        });
        QTest::keyClick(fg->grid, Qt::Key_F3);
        // An id of 0 says that the document closed with no approval. The list and the table must
        // both agree.
        QCOMPARE(m_zwroty.id(), 0);
        QCOMPARE(fg->CDS.recordCount(), 0);
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_lista").toInt64(), int64_t(0));
        QVERIFY(!dokumentNaEkranie());
        delete fg;
    }

    // Refusals before the type is asked, and the keys on the lines.
    void refusesAndEditsLinesThroughKeys()
    {
        FirmaFv x;
        // The smallest price there is: 0.01 at 23 % would be 0.0123 gross, which rounds back to
        // 0.01. Two such lines therefore total 0.02 net and 0.02 gross.
        const Linia l = x.roboczaLinia("Towar", "0.01", "1", "23");
        x.roboczaLinia("Towar 2", "0.01", "1", "23");
        // Opened directly and not through the list, the document does not make the caller wait.
        // The pointer comes back at once, the test drives the open window itself and closes it
        // with zamknij at the end.
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        // The window must be the active one before keys are sent, because the widgets below are
        // given the focus and the caption of the delete button depends on where it is.
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        TForm_FV_przycisk *p = t->Form_FV_przycisk;
        QCOMPARE(p->wn, Money::parse("0.02").value());
        QCOMPARE(p->wb, Money::parse("0.02").value());
        struct Przypadek
        {
            const char *nazwa, *adres, *komunikat;
        };
        const Przypadek przypadki[] = {
            {"Kupiec", "", "UWAGA|Pusta nazwa lub adres kontrahenta|Zatwierdzenie niemożliwe"},
            {"", "Adres", "UWAGA|Pusta nazwa lub adres kontrahenta|Zatwierdzenie niemożliwe"},
        };
        // Each case leaves one half of the buyer empty, and both must give the same message. The
        // list of messages is emptied first, so the comparison also proves that just one came.
        for (const Przypadek &c : przypadki) {
            x.okna.boxy.clear();
            p->Form_wyb_k->Edit_nazwa->setText(QString::fromUtf8(c.nazwa));
            p->Form_wyb_k->Edit_adres->setText(QString::fromUtf8(c.adres));
            t->Form_grid->grid->setFocus();
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F9);
            QCOMPARE(x.okna.boxy, QStringList{QString::fromUtf8(c.komunikat)});
        }
        // Alt+0 on both lines: nothing left to invoice.
        p->Form_wyb_k->Edit_adres->setText(QStringLiteral("Adres"));
        p->Form_wyb_k->Edit_nazwa->setText(QStringLiteral("Kupiec"));
        t->Form_grid->grid->setFocus();
        // Alt+0 works on the line the grid stands on, so the test moves to the first line, zeroes
        // it, and does the same on the last.
        p->cds_fv->first();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_0, Qt::AltModifier);
        p->cds_fv->last();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_0, Qt::AltModifier);
        QCOMPARE(p->wn, Money());
        x.okna.boxy.clear();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F9);
        QCOMPARE(x.okna.boxy, QStringList{QStringLiteral("UWAGA|Zerowa wartość faktury|Zatwierdzenie niemożliwe")});
        // Alt+1 brings the first line back; Del (grid focused) deletes the last.
        p->cds_fv->first();
        // Alt+1 sets the quantity back to 1 on the first line alone, so the net total is 0.01 and
        // not 0.02.
        QTest::keyClick(t->Form_grid->grid, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(p->wn, Money::parse("0.01").value());
        QCOMPARE(p->Button_Del->text(), QStringLiteral("Usuń pozycję [Del]"));
        p->cds_fv->last();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_Delete);
        // The zeroed second line is the one deleted. The line left is the first, whose id is
        // checked after the edit below.
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_tresc").toInt64(), int64_t(1));
        // F4 edits the line; a gross price in the gross direction gives the net.
        p->RB_wtyl->setChecked(true);
        naModalnymVDialog<TForm_FV_edit>([](TForm_FV_edit *e) {
            // The dialog takes the keyboard as it would on a desktop.
            QApplication::setActiveWindow(e);
            wpisz(e->CE_cb, QStringLiteral("100"));
            QTest::keyClick(e->CE_cb, Qt::Key_Tab);
            QTest::keyClick(e->CE_cb, Qt::Key_PageDown);
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        // The same id shows that F4 changed the stored line in place and did not add another.
        QCOMPARE(tr[0].id, l.id);
        QCOMPARE(tr[0].cb, Money::fromUnits(100));
        // In the gross direction the net price is worked out from the gross one: 100 / 1.23 =
        // 81.3008, rounded to 81.30. With a quantity of 1 the document's totals are the same two
        // figures.
        QCOMPARE(tr[0].cn, Money::parse("81.30").value());
        QCOMPARE(p->wb, Money::fromUnits(100));
        QCOMPARE(p->wn, Money::parse("81.30").value());
        // A lone "-" over the net price, clicked away from, is refused: the
        // price it held is shown again and the gross and the values stay
        // with it (the gross became 0,00).
        QString blad = QStringLiteral("the line never opened");
        QStringList poMinusie;
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            QApplication::setActiveWindow(e);
            // The helper types the lone "-" into the net price and clicks the quantity. It returns
            // a description of what went wrong, empty when the refusal was as expected. The
            // variable starts with a failure text, so a dialog that never opens cannot pass.
            blad = vimo::testing::odmowaPoKliknieciu(e->CE_cn, QStringLiteral("-"), e->CE_ilosc);
            poMinusie = QStringList{e->CE_cn->text(), e->CE_cb->text(), e->Label_wn->text(), e->Label_wb->text()};
            QTest::keyClick(e->CE_cn, Qt::Key_Escape);
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        // The four parts are the net price, the gross price, the net value and the gross value.
        // The quantity is 1, so each value equals its price.
        QCOMPARE(poMinusie.join(u'|'), QStringLiteral("81,30|100,00|81,30|100,00"));
        QCOMPARE(wczytajTresc(*x.f).at(0).cb, Money::fromUnits(100));
        // A line without a name, or with a quantity below zero, is refused
        // with its message and nothing is written.
        struct Odmowa { const char *nazwa, *ilosc, *komunikat; };
        // Each case breaks one rule and keeps the rest of the line valid, so the single message
        // can be matched to that rule.
        for (const Odmowa &o : {Odmowa{"", "1", "Pusta nazwa"}, Odmowa{"Deska", "-1", "Ujemna ilość"}}) {
            x.okna.boxy.clear();
            naModalnymVDialog<TForm_FV_edit>([o](TForm_FV_edit *e) {
                wpisz(e->Edit_nazwa, QString::fromUtf8(o.nazwa));
                wpisz(e->Edit_jm, QStringLiteral("szt"));
                wpisz(e->CE_ilosc, QString::fromUtf8(o.ilosc));
                QTest::keyClick(e->CE_ilosc, Qt::Key_PageDown);
                // The handler ends with the dialog still open: a refusal must not close it. The
                // count after the key proves that no second line was stored either.
                QVERIFY(e->isVisible());
            });
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F3);
            QCOMPARE(x.okna.boxy, QStringList{QString::fromUtf8(o.komunikat)});
            QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_tresc").toInt64(), int64_t(1));
        }
        // Away from the grid Del belongs to the edit; F8 deletes.
        p->Edit_forma->setFocus();
        QCOMPARE(p->Button_Del->text(), QStringLiteral("Usuń pozycję [F8]"));
        // In a text field Del edits the text, so the line must survive it. F8 removes the line
        // from the same field, and the count goes from 1 to 0.
        QTest::keyClick(p->Edit_forma, Qt::Key_Delete);
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_tresc").toInt64(), int64_t(1));
        QTest::keyClick(p->Edit_forma, Qt::Key_F8);
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_tresc").toInt64(), int64_t(0));
        p->zamknij();
    }

    // Esc over a line asks "Zapisać zmiany?" only when something was typed:
    // "Anuluj" stays with it, "Nie" writes nothing, "Tak" saves as PgDn
    // does, staying while the line is refused.
    void escOverAChangedLineAsksToSaveIt()
    {
        FirmaFv x;
        x.roboczaLinia("Towar", "0.01", "1", "23");
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        // Opens the one line with F4 and runs the given steps in its dialog. F4 returns after the
        // dialog has closed, so the stored line can be read straight after a call. The dialog is
        // made the active window because the steps send keys to its fields.
        auto edytuj = [&](const std::function<void(TForm_FV_edit *)> &akcja) {
            naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
                QApplication::setActiveWindow(e);
                akcja(e);
            });
            t->Form_grid->grid->setFocus();
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        };
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};

        edytuj([&](TForm_FV_edit *e) {
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            // Nothing was typed, so Esc closes the dialog with no question, and the list of
            // questions stays empty.
            QVERIFY(!e->isVisible());
        });
        QCOMPARE(x.okna.pytania, QStringList());

        edytuj([&](TForm_FV_edit *e) {
            wpisz(e->Edit_nazwa, QStringLiteral("Deska"));
            // The answer is set before Esc because the question is answered from it at once. With
            // 3 the dialog stays and keeps the text; with 2 the second Esc closes it.
            x.okna.tak = 3;
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            QCOMPARE(x.okna.pytania, pytanie);
            QVERIFY(e->isVisible());
            QCOMPARE(e->Edit_nazwa->text(), QStringLiteral("Deska"));
            x.okna.tak = 2;
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        });
        // One question for each Esc over the changed name. The stored name is still the old one,
        // so "Nie" wrote nothing.
        QCOMPARE(x.okna.pytania.size(), 2);
        QCOMPARE(wczytajTresc(*x.f).at(0).nazwa, QStringLiteral("Towar"));

        x.okna.pytania.clear();
        x.okna.boxy.clear();
        edytuj([&](TForm_FV_edit *e) {
            wpisz(e->Edit_nazwa, QStringLiteral("Deska"));
            // The empty unit makes the line invalid. Answering "Tak" then runs the same check as
            // PgDn: the message comes up and the dialog stays open with what was typed.
            wpisz(e->Edit_jm, QString());
            x.okna.tak = 1;
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            QCOMPARE(x.okna.pytania, pytanie);
            QCOMPARE(x.okna.boxy, QStringList{QStringLiteral("Pusta j.m")});
            QVERIFY(e->isVisible());
            wpisz(e->Edit_jm, QStringLiteral("szt"));
            // With the unit filled in, Esc asks again, "Tak" is answered again, and this time the
            // line is stored and the dialog closes.
            QTest::keyClick(e->Edit_jm, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        });
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        QCOMPARE(tr[0].nazwa, QStringLiteral("Deska"));
        QCOMPARE(tr[0].jm, QStringLiteral("szt"));
        // The price and the quantity were not touched, so the net total must be unchanged after
        // the save.
        QCOMPARE(t->Form_FV_przycisk->wn, Money::parse("0.01").value());
        t->Form_FV_przycisk->zamknij();
    }

    // A rate below zero: the rate field refuses the minus at its key with
    // its reason, the digits after it landing; a line of such a rate left
    // from before is refused with it, never computed (a gross price over
    // -100 % divided by nothing and ended the program).
    void aNegativeRateIsRefusedAtItsKeyAndInALineLeftWithIt()
    {
        // The rule that refuses keys is put on the whole application and held by this pointer, so
        // that it ends with the test. It is declared before the fixture and therefore outlives it.
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        FirmaFv x;
        x.roboczaLinia("Towar", "10.00", "1", "-100");
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        // In the gross direction the net price would be found by dividing by 1 + rate / 100, which
        // is 0 for a rate of -100.
        t->Form_FV_przycisk->RB_wtyl->setChecked(true);
        QStringList przebieg, pokazane, niewidoczne;
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            QApplication::setActiveWindow(e);
            wpisz(e->CE_cb, QStringLiteral("100"));
            QTest::keyClick(e->CE_cb, Qt::Key_Tab);
            // The reason stands in the label where the net value would be shown. PgDn then has to
            // give the same text as a message, which is the second entry.
            przebieg << e->Label_wn->text();
            QTest::keyClick(e->CE_cb, Qt::Key_PageDown);
            przebieg << (x.okna.boxy.isEmpty() ? QString() : x.okna.boxy.last());
            // If the dialog closed in spite of the bad rate, the steps below have nothing to work
            // on. The list of entries then stays short and the comparison after the key fails.
            if (!e->isVisible())
                return;
            e->Edit_vat->setFocus();
            QTRY_VERIFY(e->Edit_vat->hasFocus());
            e->Edit_vat->selectAll();
            {
                // The refusals are gathered for as long as this object lives, so they are copied
                // out before the inner scope ends.
                testing::PudloOdmow odmowy;
                // The old rate is still selected when the "-" is refused, so the "8" after it
                // replaces the whole text and the field holds "8".
                testing::wpiszKlawiszami(e->Edit_vat, QStringLiteral("-8"));
                pokazane = odmowy.pokazane;
                niewidoczne = odmowy.niewidoczne;
            }
            przebieg << e->Edit_vat->text();
            QTest::keyClick(e->Edit_vat, Qt::Key_Tab);
            QTest::keyClick(e->CE_cb, Qt::Key_PageDown);
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("Stawka VAT nie może być ujemna (-100)"),
                                        QStringLiteral("Stawka VAT nie może być ujemna (-100)"), QStringLiteral("8")}));
        // An entry is the reason, a slash, and the text the refused key would have made. Here that
        // text is the lone "-".
        QCOMPARE(pokazane, QStringList{kwoty::komunikatZnaku(u'-') + QStringLiteral("/-")});
        QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        // The rate is stored with one decimal and a point, so a typed "8" comes back as "8.0".
        QCOMPARE(tr[0].stvatc.trimmed(), QStringLiteral("8.0"));
        QCOMPARE(tr[0].cb, Money::fromUnits(100));
        // The gross price typed earlier is kept and the net one follows the new rate: 100 / 1.08 =
        // 92.59.
        QCOMPARE(tr[0].cn, Money::parse("92.59").value());
        QCOMPARE(t->Form_FV_przycisk->wb, Money::fromUnits(100));
        t->Form_FV_przycisk->zamknij();
    }

    // A rate past 100 %: the key that makes it is refused at once with the
    // bounds beside the field ("250" keeps "25"); one pasted is refused at
    // PgDn beside the field, nothing written; a line of before at 250 keeps
    // the invoice from its approval with the reason. So does a buyer's NIP
    // with a wrong check digit, beside its field. The line mended, the
    // invoice is approved with the rate and the NIP as typed.
    void aRateOver100AndABuyersWrongNipAreRefused()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        FirmaFv x;
        x.roboczaLinia("Towar", "100.00", "1", "250");
        // The stored line is read before anything is opened. Later its rate is compared with the
        // one in the database, to prove that a refused save left it alone.
        const std::vector<Linia> przed = wczytajTresc(*x.f);
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        TForm_FV_przycisk *p = t->Form_FV_przycisk;
        const QString poza = QStringLiteral("Stawka VAT spoza zakresu od 0 do 100 (250)");
        // the line as stored, its rate with a point
        const QString pozaStara = QStringLiteral("Stawka VAT spoza zakresu od 0 do 100 (250.0)");
        // With one line over the bound the document cannot add up its totals, and the reason is
        // shown in the label of the net total.
        QCOMPARE(p->Label_netto->text(), pozaStara);
        wpisz(p->Form_wyb_k->Edit_nazwa, QStringLiteral("Kupiec S.A."));
        wpisz(p->Form_wyb_k->Edit_adres, QStringLiteral("ul. Krótka 2, 00-002 Kraków"));
        // the approval's type dialog, taken once both refusals are mended
        bool f9Otwarty = false;
        // This handler is set once and must stay waiting through two refused attempts to approve.
        // It runs at the third F9, when the line and the NIP are both in order, and f9Otwarty
        // tells whether it has run.
        naModalnymVDialog<TForm_FV_F9>([&](TForm_FV_F9 *f9) {
            f9Otwarty = true;
            QTest::keyClick(f9->CB_typ, Qt::Key_PageDown);
        });
        QTest::keyClick(p->Form_wyb_k->Edit_adres, Qt::Key_F9);
        QCOMPARE(x.okna.boxy,
                 QStringList{QStringLiteral("UWAGA|") + pozaStara + QStringLiteral("|Zatwierdzenie niemożliwe")});
        QVERIFY(!f9Otwarty);
        QStringList odmowy, niewidoczne, przebieg;
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            QApplication::setActiveWindow(e);
            e->Edit_vat->setFocus();
            QTRY_VERIFY(e->Edit_vat->hasFocus());
            testing::PudloOdmow pudlo;
            e->Edit_vat->selectAll();
            // Typed key by key, "2" and "25" are within the bounds and the last "0" would make
            // 250, so the field is left with "25".
            testing::wpiszKlawiszami(e->Edit_vat, QStringLiteral("250"));
            przebieg << e->Edit_vat->text();
            // pasted past the bound: refused at PgDn, the line kept
            e->Edit_vat->selectAll();
            // An insert brings no key event, so the rule for keys does not stop it. This leaves
            // the check at PgDn to refuse the rate.
            e->Edit_vat->insert(QStringLiteral("250"));
            QTest::keyClick(e->Edit_vat, Qt::Key_PageDown);
            // Three entries are gathered: the dialog is still open, the focus is on the field with
            // the bad rate, and the database still holds the old one.
            przebieg << (e->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << QApplication::focusWidget()->objectName() << wczytajTresc(*x.f).at(0).stvatc.trimmed();
            e->Edit_vat->selectAll();
            testing::wpiszKlawiszami(e->Edit_vat, QStringLiteral("23"));
            odmowy = pudlo.pokazane;
            niewidoczne = pudlo.niewidoczne;
            QTest::keyClick(e->Edit_vat, Qt::Key_PageDown);
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("25"), QStringLiteral("otwarty"), QStringLiteral("Edit_vat"),
                                        przed.at(0).stvatc.trimmed()}));
        // The two refusals have the same reason and the same text: one comes from the third key,
        // the other from PgDn over the inserted text.
        QCOMPARE(odmowy, (QStringList{poza + QStringLiteral("/250"), poza + QStringLiteral("/250")}));
        QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        QCOMPARE(tr[0].stvatc.trimmed(), QStringLiteral("23.0"));
        // The net price of 100.00 was kept, so at the corrected rate the gross price becomes 123.
        QCOMPARE(tr[0].cb, Money::fromUnits(123));

        // the buyer's NIP: refused at F9 beside its field, nothing approved
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        x.okna.boxy.clear();
        p->Form_wyb_k->CB_dontsearch->setChecked(true);
        // The last digit is wrong on purpose. With the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 the first
        // nine digits add up to 118, and 118 mod 11 is 8, not 9.
        wpisz(p->Form_wyb_k->Edit_NIP, QStringLiteral("1234563219"));
        {
            testing::PudloOdmow pudlo;
            QTest::keyClick(p->Form_wyb_k->Edit_NIP, Qt::Key_F9);
            QCOMPARE(pudlo.pokazane,
                     QStringList{QStringLiteral("Nieprawidłowy NIP: błędna cyfra kontrolna/1234563219")});
            QVERIFY2(pudlo.niewidoczne.isEmpty(), qPrintable(pudlo.niewidoczne.join(u'|')));
        }
        // The type dialog must not have come up: the NIP is checked before the type is asked. The
        // cursor stays in the field to be corrected.
        QVERIFY(!f9Otwarty);
        QVERIFY(p->Form_wyb_k->Edit_NIP->hasFocus());
        QCOMPARE(x.f->queryValue("SELECT COUNT(*) FROM fv_lista").toInt64(), int64_t(0));
        // A number with a foreign prefix is accepted as typed. The F9 after it is the attempt that
        // reaches the waiting handler.
        wpisz(p->Form_wyb_k->Edit_NIP, QStringLiteral("DE123456789"));
        QTest::keyClick(p->Form_wyb_k->Edit_NIP, Qt::Key_F9);
        QVERIFY(f9Otwarty);
        QCOMPARE(x.okna.boxy, QStringList());
        // The join gives one row for each line of each invoice, so a size of 1 proves one invoice
        // with one line.
        const db::QueryResult r = x.f->query("SELECT l.nabywca_nip, z.stvatn, z.stvatc, z.cb FROM fv_lista l"
                                             " JOIN fv_zawartosc z ON z.id_fv=l.id");
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.at(0, "NABYWCA_NIP").toString()).trimmed(), QStringLiteral("DE123456789"));
        QCOMPARE(r.at(0, "STVATN").toInt64(), int64_t(23));
        QCOMPARE(r.at(0, "CB").toMoney(), Money::fromUnits(123));
        p->zamknij();
    }

    // Figures of ten digits whole with their grouping: the grid's values in
    // columns wide enough for them ("8024690 700…" dropped a blank and cut
    // the rest), the line dialog's prices as the amount fields show them.
    void tenDigitFiguresAreShownWholeAndGrouped()
    {
        FirmaFv x;
        // The figures are chosen to reach ten digits and still fit. The net value is 80 246 907.00
        // × 100 = 8 024 690 700.00. The gross price is 98 703 695.61, which makes 9 870 369
        // 561.00, just under the largest amount the database holds.
        x.roboczaLinia("Maszyna", "80246907.00", "100", "23");
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        grids::TJvDBGrid &g = *t->Form_grid->grid;
        // the first row's cell of the field as the grid paints it
        const auto pokazany = [](grids::TJvDBGrid &g, const char *pole) {
            // A column that is not there gives a text no figure can equal, so the comparison fails
            // with the field's name in it.
            const grids::TColumn *c = g.Columns.findByField(QLatin1String(pole));
            if (!c)
                return QStringLiteral("no column ") + QLatin1String(pole);
            const int j = g.Columns.indexOf(c);
            const QRect komorka = g.CellRect(0, j);
            QImage obraz(komorka.size(), QImage::Format_RGB32);
            QPainter malarz(&obraz);
            g.paintCell(malarz, QRect(QPoint(), komorka.size()), 0, j);
            // The text is taken from the grid's canvas right after the cell was painted. It is
            // what the cell really showed, including a cut at a narrow column, and not the value
            // of the field. Nothing else may be painted in between.
            return g.Canvas()->ostatnio().pokazany;
        };
        // Both directions must show the same four figures, because the gross price divided by 1.23
        // gives the net one back exactly.
        for (bool wtyl : {false, true}) {
            t->Form_FV_przycisk->RB_wtyl->setChecked(wtyl);
            QCOMPARE(pokazany(g, "WN"), QStringLiteral("8 024 690 700,00"));
            QCOMPARE(pokazany(g, "WB"), QStringLiteral("9 870 369 561,00"));
            QCOMPARE(pokazany(g, "CN"), QStringLiteral("80 246 907,00"));
            QCOMPARE(pokazany(g, "CB"), QStringLiteral("98 703 695,61"));
        }
        QStringList ceny;
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            ceny << e->CE_cn->text() << e->CE_cb->text();
            e->CE_cn->setFocus();
            QTRY_VERIFY(e->CE_cn->hasFocus());
            e->CE_cn->selectAll();
            QTest::keyClicks(e->CE_cn, QStringLiteral("20000000"));
            QTest::keyClick(e->CE_cn, Qt::Key_Tab);
            // Tab works out the new gross price: 20 000 000 × 1.23 = 24 600 000. The quantity is
            // still 100, so the grid shows 2 000 000 000,00 net after the save.
            ceny << e->CE_cn->text() << e->CE_cb->text();
            QTest::keyClick(e->CE_cb, Qt::Key_PageDown);
        });
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_F4);
        QCOMPARE(ceny, (QStringList{QStringLiteral("80 246 907,00"), QStringLiteral("98 703 695,61"),
                                    QStringLiteral("20 000 000,00"), QStringLiteral("24 600 000,00")}));
        QCOMPARE(wczytajTresc(*x.f).at(0).cn, Money::fromUnits(20000000));
        QCOMPARE(pokazany(g, "WN"), QStringLiteral("2 000 000 000,00"));
        // approved, the list shows its totals whole
        TForm_FV_przycisk *p = t->Form_FV_przycisk;
        wpisz(p->Form_wyb_k->Edit_nazwa, QStringLiteral("Kupiec S.A."));
        wpisz(p->Form_wyb_k->Edit_adres, QStringLiteral("ul. Krótka 2, 00-002 Kraków"));
        naModalnymVDialog<TForm_FV_F9>([&](TForm_FV_F9 *f9) { QTest::keyClick(f9->CB_typ, Qt::Key_PageDown); });
        QTest::keyClick(p->Form_wyb_k->Edit_adres, Qt::Key_F9);
        // The button for a new line is switched off once the invoice is approved, so this is the
        // sign that the approval went through.
        QVERIFY(!p->Button_F3->isEnabled());
        p->zamknij();
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        QCOMPARE(fg->CDS.recordCount(), 1);
        QCOMPARE(pokazany(*fg->grid, "NETTO"), QStringLiteral("2 000 000 000,00"));
        QCOMPARE(pokazany(*fg->grid, "BRUTTO"), QStringLiteral("2 460 000 000,00"));
        // The VAT is the difference of the two totals: 2 460 000 000 less 2 000 000 000.
        QCOMPARE(pokazany(*fg->grid, "VAT"), QStringLiteral("460 000 000,00"));
        delete fg;
    }

    // A line the database refuses to write (another station holds it) keeps
    // the editor with what was typed, the failure said; once the station
    // lets go, PgDn again writes it.
    void aRefusedLineKeepsTheEditor()
    {
        FirmaFv x;
        x.roboczaLinia("Towar", "0.01", "1", "23");
        const int64_t id = x.f->queryValue("SELECT id FROM fv_tresc").toInt64();
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        // A second connection plays the other station. The transaction is declared after it, so it
        // ends first if the test stops early.
        db::Connection druga = x.firma->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        // In Firebird, WITH LOCK holds the row until the transaction ends, so a change of the same
        // line from the document's connection fails meanwhile.
        blokada->query("SELECT * FROM fv_tresc WHERE id=" + std::to_string(id) + " WITH LOCK");
        x.okna.boxy.clear();
        QStringList przebieg;
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            QApplication::setActiveWindow(e);
            wpisz(e->Edit_nazwa, QStringLiteral("Deska"));
            QTest::keyClick(e->Edit_nazwa, Qt::Key_PageDown);
            // Reading is not stopped by the lock, so the stored name can be checked while the
            // other station still holds the row. It must be the old one, with the new one still in
            // the field.
            przebieg << (e->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << e->Edit_nazwa->text() << wczytajTresc(*x.f).at(0).nazwa;
            // The end of the transaction frees the row. The same key in the same dialog has to
            // succeed now, with nothing typed again.
            blokada->commit();
            QTest::keyClick(e->Edit_nazwa, Qt::Key_PageDown);
            przebieg << (e->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F4);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Deska"), QStringLiteral("Towar"),
                                        QStringLiteral("zamknięty")}));
        // One message came from the refused attempt, and the second, successful one added none.
        QCOMPARE(x.okna.boxy.size(), 1);
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        QCOMPARE(tr[0].nazwa, QStringLiteral("Deska"));
        t->Form_FV_przycisk->zamknij();
    }

    // A line worth more than an invoice holds (20 000 000 × 92 233 720,37)
    // shows its reason where its values stand and is refused at PgDn with
    // it, nothing written; the quantity typed again is taken, and the
    // document's totals follow it at the rate offered ("23,0", stored as
    // the register keeps it).
    void aLineWorthMoreThanTheInvoiceHoldsIsRefused()
    {
        FirmaFv x;
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        TForm_FV_przycisk *p = t->Form_FV_przycisk;
        // The amount in the message is the net value itself: 20 000 000 × 92 233 720.37 = 1 844
        // 674 407 400 000.00, far above the bound it names.
        const QString powod = QStringLiteral("Kwota 1 844 674 407 400 000,00 (netto) przekracza największą kwotę, "
                                             "jaką mieści baza danych (9 999 999 999,99)");
        QString wartosc, stawka, bledy = QStringLiteral("the line never opened");
        naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
            QApplication::setActiveWindow(e);
            wpisz(e->Edit_nazwa, QStringLiteral("Maszyna"));
            wpisz(e->Edit_jm, QStringLiteral("szt"));
            // The rate offered is left as it is shown, with a decimal comma.
            stawka = e->Edit_vat->text();
            wpisz(e->CE_cn, QStringLiteral("20000000"));
            QTest::keyClick(e->CE_cn, Qt::Key_Tab);
            wpisz(e->CE_ilosc, QStringLiteral("92233720,37"));
            QTest::keyClick(e->CE_ilosc, Qt::Key_Tab);
            // The reason takes the place of the net value and the gross label is empty, so the
            // expected text is the reason followed by a bare "|".
            wartosc = e->Label_wn->text() + u'|' + e->Label_wb->text();
            QTest::keyClick(e->CE_ilosc, Qt::Key_PageDown);
            // bledy starts as a failure text and is emptied just when the dialog was opened and
            // PgDn left it open.
            bledy = e->isVisible() ? QString() : QStringLiteral("the line was taken; ");
            e->CE_ilosc->selectAll();
            wpisz(e->CE_ilosc, QStringLiteral("2"));
            QTest::keyClick(e->CE_ilosc, Qt::Key_PageDown);
        });
        t->Form_grid->grid->setFocus();
        QTest::keyClick(t->Form_grid->grid, Qt::Key_F3);
        QCOMPARE(bledy, QString());
        QCOMPARE(wartosc, powod + u'|');
        // The reason was shown in the label before, but a message came once, at PgDn.
        QCOMPARE(x.okna.boxy, QStringList{powod});
        const std::vector<Linia> tr = wczytajTresc(*x.f);
        QCOMPARE(tr.size(), size_t(1));
        QCOMPARE(tr[0].ilosc, Money::fromUnits(2));
        QCOMPARE(stawka, QStringLiteral("23,0"));
        // The field offers the rate with a comma and the table keeps it with a point, so the rate
        // has to be converted on the way even if nobody touches the field.
        QCOMPARE(tr[0].stvatc, QStringLiteral("23.0"));
        // Two pieces at 20 000 000 make 40 000 000 net, and at 23 % that is 49 200 000 gross.
        QCOMPARE(p->Label_netto->text() + u'/' + p->Label_brutto->text(),
                 QStringLiteral("Netto: 40 000 000,00/Brutto: 49 200 000,00"));
        p->zamknij();
    }

    // A figure of the line typed key by key while the other one is set: the
    // key that makes the line worth more than an invoice holds is refused at
    // once with the value it would make, its reason whole beside the field,
    // the text and the cursor as they were; the keys after it land as if it
    // had not come. The line so typed is taken, the invoice approved with
    // its totals, the largest one taken to the grosz below the bound.
    void aKeyMakingTheLineWorthMoreThanTheInvoiceHoldsIsRefusedAtIt()
    {
        // Builds the message for one amount and the column it is too large for, so that the table
        // below can give just these two.
        const auto poza = [](const char *kwota, const char *kolumna) {
            return QStringLiteral("Kwota %1 (%2) przekracza największą kwotę, jaką mieści baza danych "
                                  "(9 999 999 999,99)")
                .arg(QString::fromUtf8(kwota), QString::fromLatin1(kolumna));
        };
        using Pole = kwoty::PoleKwoty *TForm_FV_edit::*;
        // A row names two fields by pointers to members of the dialog: the one set first and the
        // one typed key by key after it. In the first row the price is 20 000 000, so "9" and "92"
        // fit. The next "2" would make 922 pieces, worth 18 440 000 000, and is refused, as are 3,
        // 3, 7, 2 and 0. The comma, "3" and "7" then land, leaving 92,37 pieces worth 1 847 400
        // 000 net.
        const struct
        {
            const char *opis;
            bool wtyl;
            Pole najpierw;
            const char *wartosc;
            Pole potem;
            const char *klawisze;
            QStringList odmowy; // reason/the text the key would have made
            const char *tekst;  // the field after the keys
            const char *sumy;
        } wiersze[] = {
            {"price set, then the quantity", false, &TForm_FV_edit::CE_cn, "20000000", &TForm_FV_edit::CE_ilosc,
             "92233720,37",
             {poza("18 440 000 000,00", "netto") + "/922", poza("18 460 000 000,00", "netto") + "/923",
              poza("18 460 000 000,00", "netto") + "/923", poza("18 540 000 000,00", "netto") + "/927",
              poza("18 440 000 000,00", "netto") + "/922", poza("18 400 000 000,00", "netto") + "/920"},
             "92,37", "Netto: 1 847 400 000,00/Brutto: 2 272 302 000,00"},
            {"quantity set, then the price", false, &TForm_FV_edit::CE_ilosc, "92233720,37", &TForm_FV_edit::CE_cn,
             "20000000", QStringList(6, poza("18 446 744 074,00", "netto") + "/200"), "20",
             "Netto: 1 844 674 407,40/Brutto: 2 268 949 521,10"},
            {"the largest quantity, its gross past by a grosz of it", false, &TForm_FV_edit::CE_cn, "20000000",
             &TForm_FV_edit::CE_ilosc, "406,510", {poza("10 000 146 000,00", "brutto") + "/406,51"}, "406,50",
             "Netto: 8 130 000 000,00/Brutto: 9 999 900 000,00"},
            {"the gross direction, the gross price after the quantity, to the largest gross", true,
             &TForm_FV_edit::CE_ilosc, "406,5", &TForm_FV_edit::CE_cb, "246002476",
             {poza("10 000 000 405,50", "brutto") + "/24600247"}, "24600246",
             "Netto: 8 130 081 300,00/Brutto: 9 999 999 999,00"},
        };
        // The last two rows go right up to the bound. At a gross price of 24 600 000, 406,50
        // pieces make 9 999 900 000, and 406,51 would make 10 000 146 000. With 406,5 pieces a
        // gross price of 24 600 246 makes 9 999 999 999.00, while 24 600 247 would make 10 000 000
        // 405.50.
        for (const auto &w : wiersze) {
            const QString gdzie = QString::fromUtf8(w.opis) + QStringLiteral(": ");
            // A new pair of databases for each row, so that no invoice or line of the row before
            // counts in this one.
            FirmaFv x;
            grids::TForm_grid *fg = pokazListe(x);
            QVERIFY(fg);
            QStringList odmowy, niewidoczne;
            QString bledy, tekst, sumyLinii, sumy, sumyZatwierdzonej = QStringLiteral("never approved");
            naDokumencie([&](TForm_FV_tresc *t) {
                TForm_FV_przycisk *p = t->Form_FV_przycisk;
                // The direction belongs to the document and is set before the line is opened,
                // because the last row types a gross price from which the net one must follow.
                if (w.wtyl)
                    p->RB_wtyl->setChecked(true);
                naModalnymVDialog<TForm_FV_edit>([&](TForm_FV_edit *e) {
                    QApplication::setActiveWindow(e);
                    wpisz(e->Edit_nazwa, QStringLiteral("Maszyna"));
                    wpisz(e->Edit_jm, QStringLiteral("szt"));
                    wpisz(e->Edit_vat, QStringLiteral("23"));
                    wpisz(e->*w.najpierw, QString::fromLatin1(w.wartosc));
                    // Leaving the first field settles its figure. The keys in the second one are
                    // then judged by the product of both.
                    QTest::keyClick(e->*w.najpierw, Qt::Key_Tab);
                    kwoty::PoleKwoty *pole = e->*w.potem;
                    pole->setFocus(Qt::TabFocusReason);
                    // The wait gives a result here in place of a test macro, so that a failure can
                    // be put into bledy together with the row's description.
                    if (!QTest::qWaitFor([pole] { return pole->hasFocus(); }, 5000)) {
                        bledy += QStringLiteral("the field never got the focus; ");
                        return;
                    }
                    pole->selectAll();
                    testing::PudloOdmow pudlo;
                    // The helper types the keys and returns a text for any refusal that left a
                    // trace in the field or moved its cursor. The reasons themselves are gathered
                    // in pudlo.
                    bledy += testing::wpiszBezSladuOdmow(pole, QString::fromLatin1(w.klawisze), pudlo);
                    odmowy = pudlo.pokazane;
                    niewidoczne = pudlo.niewidoczne;
                    tekst = pole->text();
                    QTest::keyClick(pole, Qt::Key_PageDown);
                    if (e->isVisible())
                        bledy += QStringLiteral("the line was not taken; ");
                });
                QTest::keyClick(t->Form_grid->grid, Qt::Key_F3);
                sumyLinii = p->Label_netto->text() + u'/' + p->Label_brutto->text();
                wpisz(p->Form_wyb_k->Edit_nazwa, QStringLiteral("Kupiec S.A."));
                wpisz(p->Form_wyb_k->Edit_adres, QStringLiteral("ul. Krótka 2, 00-002 Kraków"));
                naModalnymVDialog<TForm_FV_F9>([&](TForm_FV_F9 *f9) { QTest::keyClick(f9->CB_typ, Qt::Key_PageDown); });
                QTest::keyClick(p->Form_wyb_k->Edit_adres, Qt::Key_F9);
                // The totals are read just when the document is frozen, so a refused approval
                // leaves the starting text in place and fails the comparison below.
                if (!p->Button_F3->isEnabled())
                    sumyZatwierdzonej = p->Label_netto->text() + u'/' + p->Label_brutto->text();
                QTest::keyClick(t->Form_grid->grid, Qt::Key_Escape);
            });
            QTest::keyClick(fg->grid, Qt::Key_F3);
            QVERIFY2(bledy.isEmpty(), qPrintable(gdzie + bledy));
            QVERIFY2(niewidoczne.isEmpty(), qPrintable(gdzie + niewidoczne.join(u'|')));
            QCOMPARE(odmowy, w.odmowy);
            QCOMPARE(tekst, QString::fromLatin1(w.tekst));
            QCOMPARE(sumyLinii, QString::fromUtf8(w.sumy));
            QCOMPARE(sumyZatwierdzonej, QString::fromUtf8(w.sumy));
            QCOMPARE(x.okna.boxy, QStringList());
            // the list shows the approved invoice with the same totals
            QCOMPARE(fg->CDS.recordCount(), 1);
            // The list holds plain amounts and the document shows texts. The amounts are put into
            // the same form with the same grouping, so one expected text serves the line, the
            // approved document and the list.
            QCOMPARE(QStringLiteral("Netto: ") + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"),
                                                                   fg->CDS.fieldByName("NETTO").value().toMoney())
                         + QStringLiteral("/Brutto: ")
                         + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"),
                                             fg->CDS.fieldByName("BRUTTO").value().toMoney()),
                     QString::fromUtf8(w.sumy));
            delete fg;
        }
    }

    void viewOfAnApprovedInvoiceIsReadOnly()
    {
        FirmaFv x;
        const int64_t id = x.faktura(5, "100.00");
        QVERIFY(id > 0);
        // The buyer's continuation is set straight in the table, and the date of issue is emptied.
        // The document then has to show the date of the invoice, 10.05.2024, and not the work
        // date, 20.05.2024.
        x.f->execute("UPDATE fv_lista SET cd_nabywca_nzw='Oddział Południe', data_wyst=NULL WHERE id=" + std::to_string(id));
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        QString tytul, numer, nabywca, cd, dataWyst, wydruk;
        bool tylkoDoOdczytu = false, drukDialog = false;
        int linie = 0;
        naDokumencie([&](TForm_FV_tresc *t) {
            TForm_FV_przycisk *p = t->Form_FV_przycisk;
            tytul = t->Label_typ->text();
            numer = p->Edit_numer_1->text() + QString::number(p->VE_numer_2->value()) + p->Edit_numer_3->text();
            nabywca = p->Form_wyb_k->Edit_nazwa->text();
            // Visibility is asked relative to the document, so the answer concerns the label
            // alone. The text is taken just when the label is shown.
            cd = p->Label_cd_nzw->isVisibleTo(t) ? p->Label_cd_nzw->text() : QString();
            dataWyst = p->DE_wyst->date().toString(QStringLiteral("dd.MM.yyyy"));
            linie = p->cds_fv->recordCount();
            // Read-only means that lines, approval and the buyer are switched off while printing
            // stays on.
            tylkoDoOdczytu = !p->Button_F3->isEnabled() && !p->Button_F9->isEnabled() && !p->Form_wyb_k->isEnabled()
                             && p->Button_druk->isEnabled();
            // Ctrl+P prints the invoice as approved, with the seller of its approval.
            DrukDoPdf druk;
            bool dialog = false;
            naModalnymVDialog<printing::TForm_druk>([&](printing::TForm_druk *f) {
                dialog = true;
                f->Button_drukujClick();
            });
            QTest::keyClick(t->Form_grid->grid, Qt::Key_P, Qt::ControlModifier);
            // The print is read here because the folder with the file is removed when druk goes
            // out of scope at the end of the handler.
            wydruk = tekstPdf(druk.pdf);
            drukDialog = dialog;
            QTest::keyClick(t->Form_grid->grid, Qt::Key_Escape);
        });
        // Enter on the list opens the invoice for viewing, where F3 would start a new one.
        QTest::keyClick(fg->grid, Qt::Key_Return);
        QCOMPARE(tytul, QStringLiteral("Faktura VAT"));
        QCOMPARE(numer, QStringLiteral("FV/5/2024"));
        QCOMPARE(nabywca, QStringLiteral("Odbiorca sp. z o.o."));
        QCOMPARE(cd, QStringLiteral("Oddział Południe"));
        QCOMPARE(dataWyst, QStringLiteral("10.05.2024"));
        QCOMPARE(linie, 1);
        QVERIFY(tylkoDoOdczytu);
        // Viewing must not hand back an id, as nothing was approved.
        QCOMPARE(m_zwroty.id(), 0);
        QVERIFY(drukDialog);
        // The seller of the approval, not today's settings ("Nazwa").
        for (const char *s : {"Faktura", "nr FV/5/2024", "Sprzedawca: Sprzedawca Testowy", "Odbiorca sp. z o.o.",
                              "Oddział Południe", "Razem do zapłaty: 123,00"})
            QVERIFY2(wydruk.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + u'\n' + wydruk));
        delete fg;
    }
};

// Tests of the invoicing settings form: what it proposes for a firm never set up, what it writes,
// what it refuses, and what firms share. pokaz_ustawienia_fv returns after the form has closed, so
// the steps for the form are set before the call and the stored settings are read after it.
class TFormRvUstawTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWriteAndSharedSymbols()
    {
        FirmaFv x;
        // The blank at the end of the city is there on purpose. It must be gone both from the
        // proposed address and from the city itself.
        x.d.firma.miasto = QStringLiteral("Radom ");
        const QString operator_ = nazwa_operatora;
        nazwa_operatora = QStringLiteral("Anna Operator");
        rfv_konf przed;
        naModalnymVDialog<TForm_RV_ustaw>([&](TForm_RV_ustaw *f) {
            // What the form proposes is read before anything is typed into it, and compared once
            // the form is closed.
            przed = f->odczytaj();
            // The empty third account equals the empty printed one.
            QVERIFY(f->RB3->isChecked());
            QVERIFY(f->RB_wprzod->isChecked());
            wpisz(f->Edit_nazwa, QStringLiteral("Firma Handlowa Jan Nowak"));
            wpisz(f->Edit_konto2, QStringLiteral("11 2222 3333"));
            // Choosing the second button makes the second account the one that is printed, so
            // konto must come back equal to the text typed into Edit_konto2.
            f->RB2->setChecked(true);
            f->RB_wtyl->setChecked(true);
            f->VE_dni->setValue(14);
            wpisz(f->Edit_rc_1, QStringLiteral("np"));
            if (const char *png = std::getenv("VIMO_FV_USTAW_PNG"))
                f->grab().save(QString::fromUtf8(png));
            QTest::keyClick(f->Edit_rc_1, Qt::Key_PageDown);
        });
        pokaz_ustawienia_fv(nullptr);
        nazwa_operatora = operator_;
        // A firm never set up proposes its own data and the operator.
        QCOMPARE(przed.nazwa, QStringLiteral("Usługi Jan Nowak"));
        QCOMPARE(przed.adres, QStringLiteral("26-600 Radom, Polna 5"));
        QCOMPARE(przed.konto1, QString());
        QCOMPARE(przed.nazwisko, QStringLiteral("Anna Operator"));
        QCOMPARE(przed.miasto, QStringLiteral("Radom"));
        QCOMPARE(przed.forma, QStringLiteral("Gotówka"));
        QCOMPARE(przed.dni, 0);
        // Symbols proposed for a firm that has none stored. The first of them is replaced by "np"
        // in this dialog.
        QCOMPARE((QStringList{przed.vat_rc_1, przed.vat_rc_2, przed.vat_rc_3}),
                 (QStringList{QStringLiteral("OOt"), QStringLiteral("OOu"), QStringLiteral("n/p")}));
        const rfv_konf k = x.d.konfFV();
        QCOMPARE(k.nazwa, QStringLiteral("Firma Handlowa Jan Nowak"));
        QCOMPARE(k.konto, QStringLiteral("11 2222 3333"));
        // wprzod false is the gross direction chosen with RB_wtyl.
        QVERIFY(!k.wprzod);
        QCOMPARE(k.dni, 14);
        QCOMPARE(k.vat_rc_1, QStringLiteral("np"));

        // Esc answered "Nie" writes nothing.
        x.okna.tak = 2;
        naModalnymVDialog<TForm_RV_ustaw>([](TForm_RV_ustaw *f) {
            wpisz(f->Edit_nazwa, QStringLiteral("Inna"));
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
        });
        pokaz_ustawienia_fv(nullptr);
        // The name saved in the first dialog is still there, so "Nie" after Esc left the settings
        // alone.
        QCOMPARE(x.d.konfFV().nazwa, QStringLiteral("Firma Handlowa Jan Nowak"));

        // Another firm: its own values, the shared symbols; equal accounts
        // tick the higher button.
        x.d.firma.id = 8;
        // The name comes from the firm's own data because nothing is stored under id 8 yet. The
        // symbol "np" was saved while firm 7 was open, which shows that the symbols are shared by
        // the firms.
        rfv_konf k8 = x.d.konfFV();
        QCOMPARE(k8.nazwa, QStringLiteral("Usługi Jan Nowak"));
        QCOMPARE(k8.vat_rc_1, QStringLiteral("np"));
        // With three equal accounts the printed one matches each of them, and the form has to
        // choose. The third button must win.
        k8.konto1 = k8.konto2 = k8.konto3 = k8.konto = QStringLiteral("99 1111");
        x.d.konfFV(k8);
        bool trzeci = false;
        naModalnymVDialog<TForm_RV_ustaw>([&](TForm_RV_ustaw *f) {
            trzeci = f->RB3->isChecked();
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
        });
        pokaz_ustawienia_fv(nullptr);
        QVERIFY(trzeci);
    }

    // "Termin (dni)" takes 0 to 370 days: under the keys rule of the
    // program, a digit past it, a letter or a comma is refused at its key
    // beside the field, whole, the days typed before it kept and the keys
    // after it landing as if it had not come; a paste the same, the days
    // held kept.
    // The days typed then are saved.
    void paymentDaysRefuseAKeyBesideTheField()
    {
        FirmaFv x;
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        const QString poza = QStringLiteral("Liczba spoza zakresu od 0 do 370");
        const QString litera = QStringLiteral("Niedozwolony znak „e”");
        const QString przecinek = QStringLiteral("Niedozwolony znak „,”");
        QString blad = QStringLiteral("the settings never opened");
        QStringList pytania;
        naModalnymVDialog<TForm_RV_ustaw>([&](TForm_RV_ustaw *f) {
            testing::PudelkoKomunikatow pudelko;
            QSpinBox *dni = f->VE_dni;
            // Each row gives a description, the text, whether it is pasted, what the field must
            // hold after it, and the reason expected. Typed "3701" stops at 370 because the last
            // digit would pass the bound. Typed "1e5" leaves 15, the letter alone being dropped. A
            // paste is taken or refused as a whole, so a refused one leaves the 14 from before.
            blad = testing::sprawdzKlawiszePola(
                QStringLiteral("Termin (dni)"), dni, dni->findChild<QLineEdit *>(),
                {{"a digit past the bounds", QStringLiteral("3701"), false, QStringLiteral("370"), poza},
                 {"a letter of an exponent", QStringLiteral("1e5"), false, QStringLiteral("15"), litera},
                 {"a comma", QStringLiteral("0,005"), false, QStringLiteral("0005"), przecinek},
                 {"pasted past the bounds", QStringLiteral("3701"), true, QStringLiteral("14"), poza},
                 {"pasted with an exponent", QStringLiteral("1e5"), true, QStringLiteral("14"), litera},
                 {"pasted with a comma", QStringLiteral("0,005"), true, QStringLiteral("14"), przecinek},
                 {"pasted within", QStringLiteral("30"), true, QStringLiteral("30"), {}}},
                [&] {
                    // Run before each row: the field goes back to 14 with its text selected, so
                    // typed keys or a paste replace it and no row depends on the one before.
                    dni->setValue(14);
                    dni->setFocus(Qt::TabFocusReason);
                    dni->selectAll();
                });
            pytania = pudelko.pytania;
            // beside the field, never in a box taking the keys typed next
            if (blad.isEmpty() && !pudelko.pokazane.isEmpty())
                blad = QStringLiteral("a box came: %1").arg(pudelko.pokazane.join(u'|'));
            // Selecting again makes the typed 21 replace the 30 left by the last paste.
            dni->selectAll();
            QTest::keyClicks(dni, QStringLiteral("21"));
            QTest::keyClick(dni, Qt::Key_PageDown);
        });
        pokaz_ustawienia_fv(nullptr);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QVERIFY2(pytania.isEmpty(), qPrintable(pytania.join(u'|')));
        QCOMPARE(x.d.konfFV().dni, 21);
    }

    // Settings the database refuses to write (another station holds them)
    // keep the dialog with what was typed; once the station lets go, PgDn
    // again writes them.
    void refusedSettingsKeepTheDialog()
    {
        FirmaFv x;
        rfv_konf k = x.d.konfFV();
        k.nazwa = QStringLiteral("Firma");
        // The settings are saved once before the lock, because a lock can only hold rows that
        // exist. The name saved here is also the one that must survive the refused attempts.
        QVERIFY(x.d.konfFV(k));
        db::Connection druga = x.glowna->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        // No condition is given, so the rows of the whole settings table are held, whichever of
        // them the form would write.
        blokada->query("SELECT * FROM konfiguracja_qx WITH LOCK");
        QStringList przebieg;
        naModalnymVDialog<TForm_RV_ustaw>([&](TForm_RV_ustaw *f) {
            f->Edit_nazwa->setFocus();
            // The cursor goes to the end with nothing selected, so the typed " Nowa" is added to
            // "Firma" and does not replace it.
            f->Edit_nazwa->end(false);
            QTest::keyClicks(f->Edit_nazwa, QStringLiteral(" Nowa"));
            QTest::keyClick(f->Edit_nazwa, Qt::Key_PageDown);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << f->Edit_nazwa->text();
            // "Tak" to the question at Esc is the same refused save
            x.okna.tak = 1;
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << f->Edit_nazwa->text();
            blokada->commit();
            // Read after the other station has let go and before the next PgDn. The old name here
            // proves that neither of the two refused saves got through later.
            przebieg << x.d.konfFV().nazwa;
            QTest::keyClick(f->Edit_nazwa, Qt::Key_PageDown);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        });
        pokaz_ustawienia_fv(nullptr);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Firma Nowa"), QStringLiteral("otwarty"),
                                        QStringLiteral("Firma Nowa"), QStringLiteral("Firma"), QStringLiteral("zamknięty")}));
        QCOMPARE(x.d.konfFV().nazwa, QStringLiteral("Firma Nowa"));
    }

    // The document's seller group opens the settings and shows them after.
    void sellerGroupOpensTheSettings()
    {
        FirmaFv x;
        TForm_FV_tresc *t = pokaz_dokument_fv(nullptr, nullptr, *x.f, 0);
        QVERIFY(QTest::qWaitForWindowExposed(t));
        TForm_FV_przycisk *p = t->Form_FV_przycisk;
        QCOMPARE(p->Label_s_nip->text(), QStringLiteral("NIP: 1234563218"));
        naModalnymVDialog<TForm_RV_ustaw>([](TForm_RV_ustaw *f) {
            wpisz(f->Edit_nazwa, QStringLiteral("Sprzedawca Sp. j."));
            QTest::keyClick(f->Edit_nazwa, Qt::Key_PageDown);
        });
        // The click returns once the settings form it opens has closed, so the label can be
        // checked at once. It must show the new name with the document still open.
        QTest::mouseClick(static_cast<QWidget *>(p->GB_sprzedawca), Qt::LeftButton);
        QCOMPARE(p->Label_s_nazwa->text(), QStringLiteral("Sprzedawca Sp. j."));
        p->zamknij();
    }
};

// Tests of the list itself: its columns and ready filters, corrections of approved invoices, sums,
// printing and export. The list works on one current row, so a test first moves to the row it
// means and then calls the command.
class TFormFvListaCzesciTest : public QObject
{
    Q_OBJECT
private slots:
    void catalogueFiltersAndCorrections()
    {
        FirmaFv x;
        // One single-rate, one two-rate invoice.
        QVERIFY(x.faktura(1, "10.00"));
        // An invoice with no number parts set and with lines at 23 % and 8 %, so that the list
        // shows breakdown rows for it.
        Faktura dwie;
        dwie.nagl.data_fv = dwie.nagl.data_wyst = TDate::fromYmd(2024, 5, 12);
        dwie.nagl.termin = dwie.nagl.data_fv;
        dwie.nagl.nabywca_nzw = QStringLiteral("B");
        dwie.nagl.nabywca_adr = QStringLiteral("A");
        dwie.nagl.typdok = QStringLiteral("Faktura");
        Linia a, b;
        a.nazwa = b.nazwa = QStringLiteral("x");
        a.ilosc = b.ilosc = Money::fromUnits(1);
        a.cn = Money::fromUnits(100);
        a.cb = Money::fromUnits(123);
        a.stvatc = QStringLiteral("23");
        b.cn = Money::fromUnits(100);
        b.cb = Money::fromUnits(108);
        b.stvatc = QStringLiteral("8");
        dwie.linie = {a, b};
        dwie.sprzedawca = Sprzedawca{QStringLiteral("S"), QStringLiteral("ul. Wąska 3"), QString(), QString(), QString()};
        QVERIFY(zatwierdz(*x.f, dwie, QStringLiteral("ADM")).ok);

        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        const QStringList tytuly = tytulyKolumn(*fg->grid);
        QVERIFY2(tytuly.contains(QStringLiteral("Numer")) && tytuly.contains(QStringLiteral("Nabywca"))
                     && tytuly.contains(QStringLiteral("Data sprz.")),
                 qPrintable(tytuly.join(u',')));
        for (const char *surowe : {"NUMER1", "NUMER2", "DATA_FV_HIDDEN", "TYP_LINII", "MPP", "ID"})
            QVERIFY2(!tytuly.contains(QString::fromLatin1(surowe)), surowe);
        // The third ready filter hides the breakdown rows. It is offered because this list has an
        // invoice of more than one rate; another test checks that it is left out when there is
        // none.
        QCOMPARE(fg->def_flt.size(), size_t(3));
        // The 5 comes from the work month set by the fixture.
        QCOMPARE(fg->def_flt[0].first, QStringLiteral("month(data_fv_hidden)=5"));
        QCOMPARE(fg->def_flt[1].second, QStringLiteral("Faktury wystawione w 5.2024r."));
        QCOMPARE(fg->def_flt[2].second, QStringLiteral("Bez rozbicia na stawki VAT"));

        auto *lista = fg->findChild<TForm_FV_lista *>();
        QVERIFY(lista);
        // A breakdown row refuses both corrections.
        fg->CDS.last();
        // The last row is one of the breakdown rows, which carry no invoice number. Each of the
        // two corrections must answer with its own message and open no dialog.
        lista->Button_naglowekClick();
        lista->Button_nabywcaClick();
        QCOMPARE(x.okna.boxy, (QStringList{QStringLiteral("Komunikat|Funkcja dostępna tylko z linii|zawierającej numer faktury"),
                                           QStringLiteral("Komunikat|Funkcja dostępna tylko z linii|zawierającej numer faktury")}));
        // The header of the first invoice: a number that repeats is kept as typed.
        fg->CDS.first();
        const int64_t id1 = lista->biezacyKlucz();
        naModalnymVDialog<faktury::TForm_FV_nagl>([](faktury::TForm_FV_nagl *f) {
            f->VE_numer_2->setValue(2);
            f->DE_termin->setDate(QDate(2024, 6, 30));
            f->CB_mpp->setChecked(true);
            QTest::keyClick(f->Edit_forma, Qt::Key_PageDown);
        });
        lista->Button_naglowekClick();
        // The list is still on the same invoice after the correction, so a second one can follow
        // without looking for it again.
        QCOMPARE(lista->biezacyKlucz(), id1);
        // The values are read from the table and not from the list, so the test sees what was
        // really written. The tick is kept as 1.
        const auto r = x.f->query("SELECT numer2, termin, mpp FROM fv_lista WHERE id=" + std::to_string(id1));
        QCOMPARE(r.rows[0][0].toInt(), 2);
        QCOMPARE(TDate(r.rows[0][1].toDate().dayNumber()), TDate::fromYmd(2024, 6, 30));
        QCOMPARE(r.rows[0][2].toInt(), 1);
        // The buyer with its continuation.
        naModalnymVDialog<TForm_FV_kon_cd>([](TForm_FV_kon_cd *f) {
            // The dialog has to open with the buyer as approved. After that only the continuation
            // and the NIP are changed.
            QCOMPARE(f->Edit_nazwa->text(), QStringLiteral("Odbiorca sp. z o.o."));
            wpisz(f->Edit_nazwa_plus, QStringLiteral("Oddział w Łodzi"));
            wpisz(f->Edit_NIP, QStringLiteral("PL5260001246"));
            QTest::keyClick(f->Edit_NIP, Qt::Key_PageDown);
        });
        lista->Button_nabywcaClick();
        QCOMPARE(QString::fromStdString(x.f->queryValue("SELECT cd_nabywca_nzw FROM fv_lista WHERE id=" + std::to_string(id1))
                                            .toString()),
                 QStringLiteral("Oddział w Łodzi"));
        // This one is read from the list, to show that its row was refreshed after the save. The
        // prefix "PL" is kept as typed.
        QCOMPARE(QString::fromStdString(fg->CDS.fieldByName("NABYWCA_NIP").value().toString()), QStringLiteral("PL5260001246"));
        // Cancelled, "Nie" to the question: nothing changes.
        x.okna.tak = 2;
        naModalnymVDialog<TForm_FV_kon_cd>([](TForm_FV_kon_cd *f) {
            wpisz(f->Edit_nazwa, QStringLiteral("Zmieniony"));
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
        });
        lista->Button_nabywcaClick();
        QCOMPARE(QString::fromStdString(x.f->queryValue("SELECT nabywca_nzw FROM fv_lista WHERE id=" + std::to_string(id1))
                                            .toString()),
                 QStringLiteral("Odbiorca sp. z o.o."));
        if (const char *png = std::getenv("VIMO_FV_LISTA_PNG"))
            fg->grab().save(QString::fromUtf8(png));
        delete fg;
    }

    // A header or a buyer the invoice refuses to take is said over its form,
    // which stays open with what was typed (it closed, the change gone);
    // "Zapisz" once the invoice takes it again saves what is shown.
    void aCorrectionTheInvoiceRefusesStaysToBeSavedAgain()
    {
        FirmaFv x;
        QVERIFY(x.faktura(1, "10.00"));
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        auto *lista = fg->findChild<TForm_FV_lista *>();
        QVERIFY(lista);
        fg->CDS.first();
        const int64_t id = lista->biezacyKlucz();
        // The trigger makes the database refuse any change of an invoice. It is created after the
        // invoice is approved and the list is open, and it is dropped again while the second
        // dialog is still on the screen.
        x.f->execute("CREATE EXCEPTION test_fv 'faktura zablokowana'");
        x.f->execute("CREATE TRIGGER test_fv_bu FOR fv_lista BEFORE UPDATE AS BEGIN EXCEPTION test_fv; END");
        // A short picture of the stored invoice, number/payment form/buyer, here
        // "1/przelew/Odbiorca sp. z o.o.". One comparison of it shows whether any of the three was
        // changed.
        const auto wiersz = [&] {
            const auto r = x.f->query("SELECT numer2, forma, nabywca_nzw FROM fv_lista WHERE id=" + std::to_string(id));
            return QString::number(r.rows[0][0].toInt()) + u'/' + QString::fromStdString(r.rows[0][1].toTrimmed()) + u'/'
                   + QString::fromStdString(r.rows[0][2].toTrimmed());
        };
        const QString przed = wiersz();
        QStringList przebieg;
        // Adds four entries after a refused save: whether the form is open, the first two parts of
        // the last message, the text still in the field, and the stored invoice. The third part of
        // the message is left out of the comparison.
        const auto poOdmowie = [&](QDialog *f, QLineEdit *pole) {
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            przebieg << (x.okna.boxy.isEmpty() ? QString() : x.okna.boxy.last().section(u'|', 0, 1)) << pole->text()
                     << wiersz();
        };
        naModalnymVDialog<faktury::TForm_FV_nagl>([&](faktury::TForm_FV_nagl *f) {
            wpisz(f->Edit_forma, QStringLiteral("gotówka"));
            QTest::keyClick(f->Edit_forma, Qt::Key_PageDown);
            poOdmowie(f, f->Edit_forma);
            if (f->isVisible())
                QTest::keyClick(f->Edit_forma, Qt::Key_Escape);
        });
        // Set before the click below, because the steps given above run inside that click. They
        // press Esc over the refused header, and "Nie" has to be the answer.
        x.okna.tak = 2;
        lista->Button_naglowekClick();
        naModalnymVDialog<TForm_FV_kon_cd>([&](TForm_FV_kon_cd *f) {
            wpisz(f->Edit_nazwa, QStringLiteral("Nabywca Nowy"));
            QTest::keyClick(f->Edit_nazwa, Qt::Key_PageDown);
            poOdmowie(f, f->Edit_nazwa);
            // From here the invoice accepts changes again. The next PgDn in the same form must
            // save the text that is still in the field.
            x.f->execute("DROP TRIGGER test_fv_bu");
            QTest::keyClick(f->Edit_nazwa, Qt::Key_PageDown);
        });
        lista->Button_nabywcaClick();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("BŁĄD|Problem z zapisem"),
                                        QStringLiteral("gotówka"), przed, QStringLiteral("otwarty"),
                                        QStringLiteral("BŁĄD|Problem z zapisem"), QStringLiteral("Nabywca Nowy"), przed}));
        // Esc over the refused header asked, and "Nie" left the invoice as it was
        QCOMPARE(x.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        // The first two parts are as before, since the header was abandoned. The buyer alone has
        // changed.
        QCOMPARE(wiersz(), przed.section(u'/', 0, 1) + QStringLiteral("/Nabywca Nowy"));
        QCOMPARE(lista->biezacyKlucz(), id);
        QCOMPARE(QString::fromStdString(fg->CDS.fieldByName("NABYWCA_NZW").value().toString()).trimmed(),
                 QStringLiteral("Nabywca Nowy"));
        delete fg;
    }

    // The buyer changed with a name typed key by key past the 50
    // characters its column holds: refused at the 51st in the program's
    // box, the keys after it going to the box, and the invoice keeps the
    // name as the field shows it; its continuation the same at 100.
    void aBuyerTypedPastItsColumnIsSavedAsShown()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        FirmaFv x;
        QVERIFY(x.faktura(1, "10.00"));
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        auto *lista = fg->findChild<TForm_FV_lista *>();
        QVERIFY(lista);
        fg->CDS.first();
        const int64_t id = lista->biezacyKlucz();
        // This name has 60 characters, so ten keys are refused. The continuation below has 101, so
        // just its last one is. Neither has Polish letters, because they are sent as key clicks.
        const QString nazwa = QStringLiteral("Przedsiebiorstwo Handlowo-Uslugowe Kowalski i Synowie sp. j.");
        const QString dalej = QString(99, u'x') + QStringLiteral("yz");
        QStringList pokazane;
        QString naEkranie, dalejNaEkranie;
        naModalnymVDialog<TForm_FV_kon_cd>([&](TForm_FV_kon_cd *f) {
            // Both fields go through the same steps. Refusals are gathered anew for each and added
            // in order, the name's first.
            for (auto [pole, tekst] : {std::pair{f->Edit_nazwa, nazwa}, std::pair{f->Edit_nazwa_plus, dalej}}) {
                pole->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(pole->hasFocus());
                pole->selectAll();
                testing::PudloOdmow odmowy;
                testing::wpiszKlawiszami(pole, tekst);
                pokazane << odmowy.pokazane;
            }
            naEkranie = f->Edit_nazwa->text();
            dalejNaEkranie = f->Edit_nazwa_plus->text();
            QTest::keyClick(f->Edit_NIP, Qt::Key_PageDown);
        });
        lista->Button_nabywcaClick();
        // each key past the column, with the text it would have made
        QStringList poza;
        // A refused key never enters the field, so each later one is tried against the same first
        // n characters. The expected text is those n and the one new character, not a text that
        // keeps growing.
        for (auto [t, n] : {std::pair{nazwa, 50}, std::pair{dalej, 100}})
            for (qsizetype i = n; i < t.size(); ++i)
                poza << kwoty::komunikatDlugosci(n) + u'/' + t.left(n) + t.at(i);
        QCOMPARE(pokazane, poza);
        QCOMPARE(naEkranie, nazwa.left(50));
        QCOMPARE(dalejNaEkranie, dalej.left(100));
        const auto r = x.f->query("SELECT nabywca_nzw, cd_nabywca_nzw FROM fv_lista WHERE id=" + std::to_string(id));
        // What is stored must equal what the field showed. Blanks at the ends are cut on both
        // sides, because the value read from the column is trimmed as well.
        QCOMPARE(QString::fromStdString(r.rows[0][0].toTrimmed()), naEkranie.trimmed());
        QCOMPARE(QString::fromStdString(r.rows[0][1].toTrimmed()), dalejNaEkranie);
        delete fg;
    }

    // Three invoices, the second's buyer with a control character in its
    // name and the third's number with one, as a paste left them before the
    // fields dropped such characters: the export names the invoice whose
    // text no XML file may hold before it writes anything, and writes no
    // file. The bookkeeper pastes the name again (the character dropped)
    // and types the prefix anew: exported then, every invoice is read back.
    void theExportNamesAnInvoiceWhoseTextNoFileMayHold()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        FirmaFv x;
        for (int nr = 1; nr <= 3; ++nr)
            QVERIFY(x.faktura(nr, "10.00"));
        // The characters are put in by SQL, since the form's own fields drop them from a paste.
        x.f->execute("UPDATE fv_lista SET nabywca_nzw = 'Odbiorca' || ascii_char(1) || ' sp. z o.o.' WHERE numer2 = 2");
        x.f->execute("UPDATE fv_lista SET numer1 = 'FV' || ascii_char(31) || '/' WHERE numer2 = 3");
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        auto *lista = fg->findChild<TForm_FV_lista *>();
        QVERIFY(lista);
        // the invoice's row on the list, found by its number
        const auto naFakturze = [fg](int nr) {
            // The search moves the list's own cursor and leaves it on the row found. That is what
            // the correction buttons need, as they work on the current row.
            for (fg->CDS.first(); !fg->CDS.eof(); fg->CDS.next())
                if (fg->CDS.fieldByName("NUMER2").value().toInt() == nr)
                    return true;
            return false;
        };
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("exp_fv_5-5.xml"));
        const auto eksport = [&] { return eksportujListe(x, lista, plik); };
        const QString blad = QStringLiteral("BŁĄD|Wystąpił błąd|");
        const QString reszta = QStringLiteral("którego nie może zawierać plik XML – popraw fakturę i wykonaj eksport ponownie");
        // Invoices 2 and 3 both hold such a character, but the message names just the first of
        // them. The third comes up after the second is mended.
        QCOMPARE(eksport(), QStringList{blad + QStringLiteral("[Faktura FV/2/2024 z dnia 10.05.2024: nazwa nabywcy zawiera "
                                                              "znak U+0001, ") + reszta + u']'});
        QVERIFY(!QFile::exists(plik));

        // the name pasted again: its control character is dropped at the paste
        QVERIFY(naFakturze(2));
        naModalnymVDialog<TForm_FV_kon_cd>([](TForm_FV_kon_cd *f) {
            f->Edit_nazwa->setFocus(Qt::TabFocusReason);
            f->Edit_nazwa->selectAll();
            QGuiApplication::clipboard()->setText(QStringLiteral("Odbiorca\u0001 sp. z o.o."));
            // A real paste through the clipboard, because the cleaning happens when the text
            // enters the field.
            QTest::keySequence(f->Edit_nazwa, QKeySequence::Paste);
            QCOMPARE(f->Edit_nazwa->text(), QStringLiteral("Odbiorca sp. z o.o."));
            // an address copied over three cells and two lines: each tab or
            // line break between its words one space, the break it ends with
            // none
            f->Edit_adres->setFocus(Qt::TabFocusReason);
            f->Edit_adres->selectAll();
            QGuiApplication::clipboard()->setText(QStringLiteral("ul. Długa 1\t2\r\n26-600\t\tRadom\r\n"));
            QTest::keySequence(f->Edit_adres, QKeySequence::Paste);
            QCOMPARE(f->Edit_adres->text(), QStringLiteral("ul. Długa 1 2 26-600 Radom"));
            QTest::keyClick(f->Edit_NIP, Qt::Key_PageDown);
        });
        lista->Button_nabywcaClick();
        QCOMPARE(QString::fromStdString(
                     x.f->query("SELECT nabywca_adr FROM fv_lista WHERE numer2 = 2").rows.at(0).at(0).toTrimmed()),
                 QStringLiteral("ul. Długa 1 2 26-600 Radom"));
        const QStringList trzecia = eksport();
        QCOMPARE(trzecia.size(), 1);
        // The number itself holds the bad character, and the message puts "?" in its place, so it
        // reads FV?/3/2024. The character is then named by its code.
        QVERIFY2(trzecia[0].startsWith(blad + QStringLiteral("[Faktura FV?/3/2024 z dnia 10.05.2024: numer zawiera znak U+001F, ")),
                 qPrintable(trzecia[0]));
        QVERIFY(!QFile::exists(plik));

        QVERIFY(naFakturze(3));
        naModalnymVDialog<faktury::TForm_FV_nagl>([](faktury::TForm_FV_nagl *f) {
            f->Edit_numer_1->setText(QStringLiteral("FV/"));
            QTest::keyClick(f->Edit_forma, Qt::Key_PageDown);
        });
        lista->Button_naglowekClick();
        QCOMPARE(eksport(), QStringList{QStringLiteral("Komunikat|Plik został zapisany do|") + plik});
        // The file is read back with the program's own XML reader, so the test also shows that it
        // can be loaded and that the mended texts are in it.
        const auto doc = xb::XmlDocument::loadFile(plik.toStdString());
        auto dok = export_1::Getexport(*doc).DokumentyFV();
        QStringList pliku;
        for (int i = 0; i < dok.Count(); ++i)
            pliku << QString::fromStdString(dok.Items(i).NaglowekFV().NumerDok() + '|' + dok.Items(i).Kontrahent().Nazwa());
        QCOMPARE(pliku, (QStringList{QStringLiteral("FV/1/2024|Odbiorca sp. z o.o."), QStringLiteral("FV/2/2024|Odbiorca sp. z o.o."),
                                     QStringLiteral("FV/3/2024|Odbiorca sp. z o.o.")}));
        delete fg;
    }

    // L, Ctrl+P and the export over what the list shows.
    void sumsPrintAndExportOfTheShownRows()
    {
        FirmaFv x;
        QVERIFY(x.faktura(1, "10.00"));
        QVERIFY(x.faktura(2, "100.00", "8"));
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        QStringList wartosci;
        naModalnymVDialog<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *f) {
            wartosci = f->wartosci;
            f->Button_zamknijClick();
        });
        QTest::keyClick(fg->grid, Qt::Key_L);
        QVERIFY2(wartosci.size() >= 3, qPrintable(wartosci.join(u'|')));
        // The sums cover both invoices: 10.00 + 100.00 net, 2.30 + 8.00 VAT, 12.30 + 108.00 gross.
        QCOMPARE(wartosci[0].trimmed(), QStringLiteral("110,00"));
        QCOMPARE(wartosci[1].trimmed(), QStringLiteral("10,30"));
        QCOMPARE(wartosci[2].trimmed(), QStringLiteral("120,30"));

        {
            DrukDoPdf druk;
            // Back from the summary window, the list takes the keyboard again.
            QApplication::setActiveWindow(fg);
            fg->grid->setFocus();
            QTest::keyClick(fg->grid, Qt::Key_P, Qt::ControlModifier);
            const QString t = tekstPdf(druk.pdf);
            for (const char *s : {"LISTA FAKTUR", "Lista faktur w roku 2024r.", "FV/1/2024", "FV/2/2024", "RAZEM NA STRONIE",
                                  "PODSUMOWANIE"})
                QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        }

        // Export of May: one document per invoice.
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("exp_fv_5-5.xml"));
        naModalnymVDialog<TForm_mce>([](TForm_mce *f) {
            // The range is set to May on both ends. Both invoices are dated 10 May, so the file
            // must hold two documents.
            f->e_od->setValue(5);
            f->e_do->setValue(5);
            f->Button_OKClick();
        });
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->FilenameEdit1->setText(plik);
            f->Button_OKClick();
        });
        auto *lista = fg->findChild<TForm_FV_lista *>();
        lista->Button_exportClick();
        QCOMPARE(x.okna.boxy, QStringList{QStringLiteral("Komunikat|Plik został zapisany do|") + plik});
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(f.readAll());
        QCOMPARE(xml.count(QStringLiteral("<DokumentFV>")), 2);
        // The folder of a finished export is remembered in the settings.
        QCOMPARE(x.d.konfiguracja_czytaj(QStringLiteral("export_fv"), QStringLiteral("folder"), QString()), dir.path());
        // A folder that is not there is refused before anything is written.
        x.okna.boxy.clear();
        naModalnymVDialog<TForm_mce>([](TForm_mce *f) { f->Button_OKClick(); });
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->FilenameEdit1->setText(dir.filePath(QStringLiteral("brak/plik.xml")));
            f->Button_OKClick();
        });
        lista->Button_exportClick();
        QCOMPARE(x.okna.boxy, QStringList{QStringLiteral("UWAGA|Podana ścieżka nie istnieje|Sprawdź lokalizację pliku wynikowego")});
        // What the commands walk is what the filter leaves shown.
        QCOMPARE(lista->pokazane().size(), size_t(2));
        // The filter is set first and then switched on. Invoice 1 has 10 net and disappears, while
        // invoice 2 has 100 and stays.
        fg->CDS.setFilter(QStringLiteral("netto>50"));
        fg->CDS.setFiltered(true);
        const auto pokazane = lista->pokazane();
        QCOMPARE(pokazane.size(), size_t(1));
        QCOMPARE(pokazane[0].numer, QStringLiteral("FV/2/2024"));
        delete fg;
    }

    // Whatever the list's filter shows of a multi-rate invoice's rows, each
    // invoice exported carries its own rates, all of them, and no other's.
    void eachExportedInvoiceCarriesItsOwnRatesWhateverTheFilter()
    {
        FirmaFv x;
        QVERIFY(x.faktura(1, "10.00"));
        {
            // FV/2/2024 of two rates, after FV/1/2024 on the list.
            Faktura b;
            b.nagl.data_fv = b.nagl.data_wyst = TDate::fromYmd(2024, 5, 10);
            b.nagl.termin = b.nagl.data_fv + 7;
            b.nagl.forma = QStringLiteral("przelew");
            b.nagl.numer1 = QStringLiteral("FV/");
            b.nagl.numer2 = 2;
            b.nagl.numer3 = QStringLiteral("/2024");
            b.nagl.nabywca_nzw = QStringLiteral("Żółw S.A.");
            b.nagl.nabywca_adr = QStringLiteral("ul. Wodna 1, 00-950 Warszawa");
            b.nagl.typdok = QStringLiteral("Faktura VAT");
            // Two lines at two rates: 100 at 23 % makes 123 and 50 at 8 % makes 54, so the invoice
            // comes to 177.
            for (const auto &[cn, st] : {std::pair{"100.00", "23"}, std::pair{"50.00", "8"}}) {
                Linia l;
                l.nazwa = QStringLiteral("Usługa");
                l.jm = QStringLiteral("szt");
                l.ilosc = Money::fromUnits(1);
                l.cn = Money::parse(cn).value();
                l.cb = cenaBrutto(l.cn, QString::fromUtf8(st));
                l.stvatc = QString::fromUtf8(st);
                b.linie.push_back(l);
            }
            b.sprzedawca = Sprzedawca{QStringLiteral("Sprzedawca Testowy"), QStringLiteral("ul. Wąska 3"), QString(),
                                      QStringLiteral("1234563218"), QStringLiteral("Radom")};
            QVERIFY(zatwierdz(*x.f, b, QStringLiteral("ADM")).ok);
        }
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        // One row for FV/1, and for FV/2 its own row and two for its rates.
        QCOMPARE(fg->CDS.recordCount(), 4);
        auto *lista = fg->findChild<TForm_FV_lista *>();
        // An expected invoice is written as number|amount to pay|rate:net/VAT, with the rates
        // parted by ";". The amounts are as they stand in the file, with a comma and no zeros at
        // the end: 12.30 is "12,3".
        const QString a = QStringLiteral("FV/1/2024|12,3|23:10/2,3");
        const QString b = QStringLiteral("FV/2/2024|177|23:100/23;8:50/4");
        struct Przypadek
        {
            const char *nazwa;
            const char *warunek;  // an entry of the filter table
            const char *szybkie;  // or the text typed into the quick search
            QStringList pliku;
        };
        // An invoice is exported when its own row is shown. With the filter stvatc='23' the row of
        // FV/2 is hidden but its 23 % row remains, right after FV/1. That row must neither bring
        // FV/2 into the file nor be counted to FV/1.
        const Przypadek przypadki[] = {
            {"bez filtra", "", "", {a, b}},
            {"stawka 23: FV/2's own row hidden, its 23 shown after FV/1", "stvatc='23'", "", {a}},
            {"numer: FV/2's rates hidden", "", "FV/2/", {b}},
            {"nabywca: FV/2's rates hidden", "", "Żółw", {b}},
            {"Bez rozbicia na stawki VAT", "ilst=0", "", {a, b}},
        };
        QTemporaryDir dir;
        QStringList bledy;
        for (const Przypadek &p : przypadki) {
            const QString warunek = QString::fromUtf8(p.warunek);
            // A case uses either an entry in the filter table or the quick search. The call
            // returns an error text, so an empty one means that the filter was accepted.
            if (!warunek.isEmpty())
                QCOMPARE(grids::dodaj_wpis_filtra(fg->tabl_flt, warunek, QString::fromUtf8(p.nazwa), fg->CDS), QString());
            if (*p.szybkie) {
                fg->Edit_filtr->setText(QString::fromUtf8(p.szybkie));
                // The quick search works with a delay, so the test waits until it is no longer
                // pending. Exporting earlier would use the rows from before.
                QTRY_VERIFY2_WITH_TIMEOUT(!fg->szybkieCzeka(), p.nazwa, 30000);
            }
            // Five letters of the description keep the files of the cases apart, and they stop
            // before the "/" in names such as FV/2, which would be taken for a folder.
            const QString plik = dir.filePath(QString::fromUtf8(p.nazwa).left(5) + QStringLiteral(".xml"));
            QCOMPARE(eksportujListe(x, lista, plik), QStringList{QStringLiteral("Komunikat|Plik został zapisany do|") + plik});
            const auto doc = xb::XmlDocument::loadFile(plik.toStdString());
            auto dok = export_1::Getexport(*doc).DokumentyFV();
            QStringList pliku;
            for (int i = 0; i < dok.Count(); ++i) {
                auto d = dok.Items(i);
                QStringList stawki;
                for (int j = 0; j < d.VATYFV().Count(); ++j) {
                    auto v = d.VATYFV().Items(j);
                    stawki << QString::fromStdString(v.StVat() + ':' + v.Netto() + '/' + v.Vat());
                }
                pliku << QString::fromStdString(d.NaglowekFV().NumerDok() + '|' + d.Platnosci().Items(0).Kwota() + '|')
                             + stawki.join(u';');
            }
            // Differences are gathered and reported after the loop, so one wrong case does not
            // hide the others.
            if (pliku != p.pliku)
                bledy << QString::fromUtf8(p.nazwa) + QStringLiteral(": ") + pliku.join(u' ');
            // Back to the whole list for the next case.
            if (*p.szybkie) {
                fg->Edit_filtr->clear();
                QTRY_VERIFY2_WITH_TIMEOUT(!fg->szybkieCzeka(), p.nazwa, 30000);
            }
            if (!warunek.isEmpty())
                QCOMPARE(grids::usun_wpis_filtra(fg->tabl_flt, int(fg->tabl_flt.size()) - 1, fg->CDS, true), QString());
            // The whole list must be back before the next case. A filter left on would change what
            // that case exports.
            QCOMPARE(fg->CDS.recordCount(), 4);
        }
        delete fg;
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'\n')));
    }

    void noBreakdownFilterWithoutMultiRateInvoices()
    {
        FirmaFv x;
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        QCOMPARE(fg->CDS.recordCount(), 0);
        // Without an invoice of more than one rate the filter that hides the breakdown is not
        // offered, which leaves two.
        QCOMPARE(fg->def_flt.size(), size_t(2));
        // F4 and the corrections on an empty list.
        auto *lista = fg->findChild<TForm_FV_lista *>();
        // F4 and the header correction are both tried with no row to stand on. Each must answer
        // "Pozycja pusta", hence two equal messages.
        QTest::keyClick(fg->grid, Qt::Key_F4);
        lista->Button_naglowekClick();
        QCOMPARE(x.okna.boxy, (QStringList{QStringLiteral("Komunikat|Pozycja pusta|"), QStringLiteral("Komunikat|Pozycja pusta|")}));
        delete fg;
    }
};

class TFormPrzelewTest : public QObject
{
    Q_OBJECT
private slots:
    void payeeFromTheListCashPaymentPrinted()
    {
        FirmaFv x;
        // The payer's name, address and account are taken from the firm's data, so they must be in
        // the form when it opens.
        x.d.firma.nnaprz = QStringLiteral("Jan Nowak Usługi");
        x.d.firma.anaprz = QStringLiteral("ul. Polna 5, 26-600 Radom");
        x.d.firma.knaprz = QStringLiteral("12 1020 3040 0000 1111 2222 3333");
        const QString dluga = QStringLiteral("Przedsiębiorstwo Wielobranżowe Żuraw Sp. z o.o.");
        // Guards the test's own data: the name has to be longer than the 40 characters the form
        // takes, or the cut checked below would prove nothing.
        QVERIFY(dluga.size() > 40);
        x.f->execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, konto, nip, skasowany) VALUES (1, 'ZURAW', :n,"
                     " 'ul. Wodna 1, 00-950 Warszawa', '99 1090 0000 0000 0000 0000 0001', '5260001246', 'N')",
                     {{"n", dluga.toStdString()}});
        // Declared outside the dialog's steps, because the print is read after the form has
        // closed.
        DrukDoPdf druk;
        QString platnik, odbiorca, konto, fokus;
        bool kontoPlatnikaWidac = true;
        naModalnymVDialog<faktury::TForm_przelew>([&](faktury::TForm_przelew *f) {
            QApplication::setActiveWindow(f);
            platnik = f->Edit_nazwa_d->text() + u'|' + f->Edit_konto_d->text();
            // The pick is set before Ctrl+L, as that key does not return until the contractor list
            // has closed. The list holds a single contractor, so taking the current row is enough.
            naModalnymVDialog<grids::TForm_grid_easy>([](grids::TForm_grid_easy *g) { g->Button_enterClick(); });
            QTest::keyClick(f->Edit_nazwa_w, Qt::Key_L, Qt::ControlModifier);
            QApplication::setActiveWindow(f);
            odbiorca = f->Edit_nazwa_w->text();
            konto = f->Edit_konto_w->text();
            // After the pick the cursor must be in the amount, the next thing to be filled in. The
            // name of the focused field is kept and compared later.
            fokus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            wpisz(f->CE_kwota, QStringLiteral("1234,56"));
            wpisz(f->Edit_tyt_1, QStringLiteral("Zapłata za fakturę FV/2/2024"));
            // A cash payment has no payer's account, so the field for it must disappear. Its
            // absence from the print is checked at the end.
            f->RB_got->setChecked(true);
            kontoPlatnikaWidac = f->Edit_konto_d->isVisible();
            f->CB_def->setChecked(true);
            if (const char *png = std::getenv("VIMO_FV_PRZELEW_PNG"))
                f->grab().save(QString::fromUtf8(png));
            QTest::keyClick(f->Edit_tyt_1, Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(f->Edit_tyt_1, Qt::Key_Escape);
        });
        pokaz_przelew(nullptr);
        QCOMPARE(platnik, QStringLiteral("Jan Nowak Usługi|12 1020 3040 0000 1111 2222 3333"));
        QCOMPARE(odbiorca, dluga.left(40));
        QCOMPARE(konto, QStringLiteral("99 1090 0000 0000 0000 0000 0001"));
        QCOMPARE(fokus, QStringLiteral("CE_kwota"));
        QVERIFY(!kontoPlatnikaWidac);
        QCOMPARE(x.okna.boxy, QStringList());
        // The form prints one character per box: compared without the blanks.
        QString t = tekstPdf(druk.pdf);
        t.remove(u' ');
        // The phrases are written without blanks to match. They cover the amount with its leading
        // stars, the amount in words with the grosze as 56/100, the title, the payer and the
        // payee.
        for (const char *s : {"***1234,56", "Zapłatazafakturę", "JanNowakUsługi", "jedentysiącdwieścietrzydzieścicztery56/100",
                              "Przedsiębiorstwo"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + u'\n' + t));
        // "121020" is how the payer's account begins once its blanks are removed.
        QVERIFY2(!t.contains(QStringLiteral("121020")), "a cash payment prints no payer's account");
    }
};

// The list and the document docked in a real main window, as the program
// runs them.
class TFormFvDokowanieTest : public QObject
{
    Q_OBJECT
private:
    // The main window and what belongs to it are shared by the tests of this class. init builds it
    // up before each test and cleanup takes it down, also after a failed one.
    vimo::testing::OknoGlowneTestowe m_t;
    vimo::testing::ZwrotyEkranow m_zwroty;

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        // A firm is created and its database connected as the program does it, since the list and
        // the document work on the data module's own connection.
        const int firma = m_t.nowaFirma(QStringLiteral("Firma testowa"));
        QVERIFY(firma > 0);
        m_t.dm->firma.id = firma;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        // The new firm has no address yet: the invoicing settings give the seller's.
        rfv_konf k = m_t.dm->konfFV();
        k.adres = QStringLiteral("ul. Polna 5, 26-600 Radom");
        QVERIFY(m_t.dm->konfFV(k));
        // The structure check of a new firm's first opening says so.
        m_t.okna.komunikaty.clear();
        // The main window is shown after the messages have been emptied, so a test may demand that
        // no message at all came up during its steps.
        QVERIFY(m_t.pokaz());
        okres.rok = 2024;
        okres.mc = 5;
        data_robocza = TDate::fromYmd(2024, 5, 20);
    }
    void cleanup() { m_t.sprzataj(); }

    void documentDocksOverTheListAndHandsBackItsInvoice()
    {
        db::Connection &f = *m_t.dm->FBCONNf;
        Linia l;
        l.nazwa = QStringLiteral("Usługa");
        l.jm = QStringLiteral("szt");
        l.cn = Money::fromUnits(100);
        l.cb = Money::fromUnits(123);
        l.ilosc = Money::fromUnits(1);
        l.stvatc = QStringLiteral("23");
        QVERIFY(zapiszLinieTresci(f, l).ok);
        QStackedWidget *panel = m_t.okno->Panel_main;
        grids::TForm_grid *fg = utworz_liste_faktur(m_t.okno.get(), f, 2024);
        m_t.dm->pokaz_forme_na_main_panelu(fg, m_t.okno->Button_QX);
        QCOMPARE(panel->currentWidget(), fg);

        bool zadokowany = false;
        bool fokusWDokumencie = false;
        QString fokus;
        // The starting 99 cannot be mistaken for the expected 0, so the check fails if the
        // document never came.
        size_t kluczeListy = 99;
        const QByteArray test = biezacyTestPomocnika();
        auto *zegar = new QTimer;
        zegar->setInterval(10);
        // F3 does not return while the document is open, so a timer watches the panel and does the
        // work from inside that wait. The timer and the test's mark are captured by value. The
        // rest are references to this test's variables, which is why the mark is compared before
        // any of them is used.
        QObject::connect(zegar, &QTimer::timeout, [&, zegar, test] {
            // A test that ended before its document came leaves the next
            // test's alone.
            if (biezacyTestPomocnika() != test) {
                zegar->stop();
                zegar->deleteLater();
                return;
            }
            auto *t = qobject_cast<TForm_FV_tresc *>(panel->currentWidget());
            if (!t)
                return;
            // The timer is stopped before the steps begin. The dialog opened below runs an event
            // loop of its own, in which the timer would fire again and start the steps a second
            // time.
            zegar->stop();
            zegar->deleteLater();
            zadokowany = t->parentWidget() == panel && t->isVisible();
            // A new invoice has the focus at once, in its lines grid.
            fokusWDokumencie = QApplication::focusWidget() == t->Form_grid->grid;
            fokus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + u'/' + QString::fromLatin1(QApplication::focusWidget()->metaObject()->className()) : QStringLiteral("<none>");
            // The list's keys are off while the document is open.
            kluczeListy = fg->klawisze_aktywne.size();
            TForm_FV_przycisk *p = t->Form_FV_przycisk;
            p->Form_wyb_k->Edit_nazwa->setText(QStringLiteral("Kupiec"));
            p->Form_wyb_k->Edit_adres->setText(QStringLiteral("Adres"));
            // The type dialog is taken with its OK button. The handler is set before F9, which
            // waits for that dialog.
            naModalnymVDialog<TForm_FV_F9>([](TForm_FV_F9 *f9) { f9->Button_OK->click(); });
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F9);
            QTest::keyClick(t->Form_grid->grid, Qt::Key_Escape);
        });
        zegar->start();
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QVERIFY(zadokowany);
        QVERIFY2(fokusWDokumencie, qPrintable(fokus));
        QCOMPARE(kluczeListy, size_t(0));
        // The list's seven keys are back once the document has closed.
        QCOMPARE(fg->klawisze_aktywne.size(), size_t(7));
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(m_zwroty.id() > 0);
        // The panel may change back a little after the document has closed, so the test waits for
        // it.
        QTRY_COMPARE(panel->currentWidget(), fg);
        QCOMPARE(fg->CDS.recordCount(), 1);
        // The first invoice of a new firm has no earlier one to take a prefix or a suffix from, so
        // its number is a bare "1".
        QCOMPARE(QString::fromStdString(fg->CDS.fieldByName("NUMER").value().toString()), QStringLiteral("1"));
        QCOMPARE(fg->CDS.fieldByName("BRUTTO").value().toMoney(), Money::fromUnits(123));
        fg->Button_escClick();
    }

    // Ctrl+L and F7 from anywhere in the document open the contractor list;
    // the pick brings the buyer's continuation texts, which the approval
    // stores with the invoice.
    void buyerPickedFromTheListWithItsContinuation()
    {
        db::Connection &f = *m_t.dm->FBCONNf;
        // This contractor has continuation texts and the next one has none, so going from one to
        // the other shows whether old texts are cleared.
        f.execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, nazwa_pelna, adres_pelny, skasowany)"
                  " VALUES (1, 'ALFA', 'Alfa S.A.', 'ul. Krótka 2, 00-001 Warszawa', '7250000016',"
                  " 'Oddział Południe w Krakowie', 'ul. Zielona 7, 30-001 Kraków', 'N')");
        f.execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, nazwa_pelna, adres_pelny, skasowany)"
                  " VALUES (2, 'BETA', 'Beta sp. z o.o.', 'ul. Prosta 9, 26-600 Radom', '5260001246', '', '', 'N')");
        Linia l;
        l.nazwa = QStringLiteral("Usługa");
        l.jm = QStringLiteral("szt");
        l.cn = Money::fromUnits(100);
        l.cb = Money::fromUnits(123);
        l.ilosc = Money::fromUnits(1);
        l.stvatc = QStringLiteral("23");
        QVERIFY(zapiszLinieTresci(f, l).ok);
        QStackedWidget *panel = m_t.okno->Panel_main;
        grids::TForm_grid *fg = utworz_liste_faktur(m_t.okno.get(), f, 2024);
        m_t.dm->pokaz_forme_na_main_panelu(fg, m_t.okno->Button_QX);

        // Picks the contractor of `logo` in the list the key opened over the
        // document; left waiting by a key that opened none, it does nothing
        // in a later test.
        auto wybierz = [&](const char *logo) {
            // With a delay of 0 the steps start in the event loop of the list that the next key
            // click opens, so wybierz is called before the key. The logo and the test's mark are
            // captured by value because the function has returned by then.
            QTimer::singleShot(0, [&, logo, test = biezacyTestPomocnika()] {
                if (biezacyTestPomocnika() != test)
                    return;
                grids::TForm_grid *k = nullptr;
                QTRY_VERIFY((k = qobject_cast<grids::TForm_grid *>(panel->currentWidget())) != nullptr
                            && k->findChild<registers::TForm_kon *>());
                // locate moves the cursor to the contractor with this logo, and Enter then picks
                // the current row.
                QVERIFY(k->CDS.locate("LOGO", {db::Value(std::string(logo))}));
                k->grid->setFocus();
                QTRY_VERIFY(k->grid->hasFocus());
                QTest::keyClick(k->grid, Qt::Key_Return);
            });
        };
        // What the buyer's panel shows at one moment. It is copied after each pick, because the
        // next pick overwrites the panel, and compared when the document has closed.
        struct Stan
        {
            QString nazwa, cdNazwy, cdAdresu;
            bool cdWidac = false;
        };
        // The continuation of the name is the label's text, while that of the address is read from
        // its tool tip. Visibility is asked relative to the chooser.
        auto stan = [](registers::TForm_kontr_wybor *k) {
            return Stan{k->Edit_nazwa->text(), k->Label_ukryty_cd_nazwy->text(), k->Label_ukryty_cd_adresu->toolTip(),
                        k->Label_ukryty_cd_nazwy->isVisibleTo(k)};
        };
        Stan poCtrlL, poF7;
        const QByteArray test = biezacyTestPomocnika();
        auto *zegar = new QTimer;
        zegar->setInterval(10);
        QObject::connect(zegar, &QTimer::timeout, [&, zegar, test] {
            // A test that ended before its document came leaves the next
            // test's alone.
            if (biezacyTestPomocnika() != test) {
                zegar->stop();
                zegar->deleteLater();
                return;
            }
            auto *t = qobject_cast<TForm_FV_tresc *>(panel->currentWidget());
            if (!t)
                return;
            // The timer has done its work and is stopped first, because each pick below waits in
            // an event loop in which it could fire again.
            zegar->stop();
            zegar->deleteLater();
            registers::TForm_kontr_wybor *k = t->Form_FV_przycisk->Form_wyb_k;
            // Ctrl+L from the lines grid.
            wybierz("ALFA");
            QTest::keyClick(t->Form_grid->grid, Qt::Key_L, Qt::ControlModifier);
            poCtrlL = stan(k);
            // F7 from a header field: a buyer without a continuation hides the labels.
            wybierz("BETA");
            t->Form_FV_przycisk->Edit_forma->setFocus();
            QTest::keyClick(t->Form_FV_przycisk->Edit_forma, Qt::Key_F7);
            poF7 = stan(k);
            // The first contractor is picked again, this time from a field of the chooser itself.
            // The approval follows with its texts on the panel, so those must be stored and not
            // the empty ones of the pick before.
            wybierz("ALFA");
            QTest::keyClick(k->Edit_adres, Qt::Key_F7);
            naModalnymVDialog<TForm_FV_F9>([](TForm_FV_F9 *f9) { f9->Button_OK->click(); });
            QTest::keyClick(t->Form_grid->grid, Qt::Key_F9);
            QTest::keyClick(t->Form_grid->grid, Qt::Key_Escape);
        });
        zegar->start();
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(poCtrlL.nazwa, QStringLiteral("Alfa S.A."));
        QCOMPARE(poCtrlL.cdNazwy, QStringLiteral("Oddział Południe w Krakowie"));
        QCOMPARE(poCtrlL.cdAdresu, QStringLiteral("ul. Zielona 7, 30-001 Kraków"));
        QVERIFY(poCtrlL.cdWidac);
        QCOMPARE(poF7.nazwa, QStringLiteral("Beta sp. z o.o."));
        QCOMPARE(poF7.cdNazwy, QString());
        QVERIFY(m_zwroty.id() > 0);
        // Reads one column of the approved invoice. The id goes in as a parameter, while the
        // column name is joined into the text, so callers pass fixed names only.
        auto kolumna = [&](const char *k) {
            return QString::fromStdString(
                       f.queryValue(std::string("SELECT ") + k + " FROM fv_lista WHERE id=?", {m_zwroty.id()})
                           .toString())
                .trimmed();
        };
        QCOMPARE(kolumna("nabywca_nzw"), QStringLiteral("Alfa S.A."));
        QCOMPARE(kolumna("cd_nabywca_nzw"), QStringLiteral("Oddział Południe w Krakowie"));
        QCOMPARE(kolumna("cd_nabywca_adr"), QStringLiteral("ul. Zielona 7, 30-001 Kraków"));
        QTRY_COMPARE(panel->currentWidget(), fg);
        fg->Button_escClick();
    }
};

// The invoice forms that keep what was typed: the settings, a header and a
// buyer of an approved invoice. Esc over a form as it opened closes it at
// once; over a change it asks "Zapisać zmiany?": "Anuluj" stays with the
// text, "Nie" writes nothing, "Tak" writes as the form's OK does.
class TFormFvEscTest : public QObject
{
    Q_OBJECT
private slots:
    void escOverAChangeAsksToSaveIt()
    {
        FirmaFv x;
        QVERIFY(x.faktura(1, "10.00"));
        grids::TForm_grid *fg = pokazListe(x);
        QVERIFY(fg);
        auto *lista = fg->findChild<TForm_FV_lista *>();
        QVERIFY(lista);
        fg->CDS.first();
        const int64_t id = lista->biezacyKlucz();
        const auto kolumna = [&](const char *k) {
            return QString::fromStdString(
                       x.f->queryValue(std::string("SELECT ") + k + " FROM fv_lista WHERE id=?", {id}).toString())
                .trimmed();
        };
        using Akcja = std::function<void(dialogi::VDialog *, QLineEdit *)>;
        // One form under test: its title for the messages, a way to open it that runs the given
        // steps inside, and a way to read the stored value of the field they change. With these
        // the three forms share the same checks.
        struct Forma
        {
            const char *nazwa;
            std::function<void(Akcja)> otworz;
            std::function<QString()> zapisane;
        };
        const Forma formy[] = {
            {"FAKTUROWANIE - USTAWIENIA",
             [](Akcja a) {
                 // The action is copied into the handler, which is set first. The call that opens
                 // the form comes second and returns when the form has closed.
                 naModalnymVDialog<TForm_RV_ustaw>([a](TForm_RV_ustaw *f) { a(f, f->Edit_nazwa); });
                 pokaz_ustawienia_fv(nullptr);
             },
             [&] { return x.d.konfFV().nazwa; }},
            {"Zmiana nagłówka faktury",
             [&](Akcja a) {
                 naModalnymVDialog<faktury::TForm_FV_nagl>([a](faktury::TForm_FV_nagl *f) { a(f, f->Edit_forma); });
                 lista->Button_naglowekClick();
             },
             [&] { return kolumna("forma"); }},
            {"Nabywca",
             [&](Akcja a) {
                 naModalnymVDialog<TForm_FV_kon_cd>([a](TForm_FV_kon_cd *f) { a(f, f->Edit_nazwa); });
                 lista->Button_nabywcaClick();
             },
             [&] { return kolumna("nabywca_nzw"); }},
        };
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        for (const Forma &forma : formy) {
            // The value stored before this form is touched. The expected texts are built from it,
            // so the loop needs no fixed text for each form.
            const QString przed = forma.zapisane();
            QString blad = QStringLiteral("the form never opened");
            // Keeps the first failure and ignores later ones, since those are often just a result
            // of it.
            const auto sprawdz = [&](bool warunek, const char *co) {
                if (!warunek && blad.isEmpty())
                    blad = QString::fromUtf8(co);
            };
            // The cursor goes to the end first, so the text is added to what the field holds: " X"
            // makes the old value followed by " X".
            const auto napisz = [](QLineEdit *e, const char *t) {
                e->setFocus();
                QTest::keyClick(e, Qt::Key_End);
                QTest::keyClicks(e, QString::fromLatin1(t));
            };
            x.okna.pytania.clear();
            forma.otworz([&](dialogi::VDialog *f, QLineEdit *e) {
                blad.clear();
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Escape);
                sprawdz(!f->isVisible(), "the form as it opened stayed at Esc");
            });
            QVERIFY2(blad.isEmpty(), qPrintable(QString::fromUtf8(forma.nazwa) + QStringLiteral(": ") + blad));
            QCOMPARE(x.okna.pytania, QStringList());

            forma.otworz([&](dialogi::VDialog *f, QLineEdit *e) {
                blad.clear();
                napisz(e, " X");
                // The first Esc is answered with 3, so the form and its text must stay. The second
                // is answered with 2, so the form closes and the stored value is still the old
                // one.
                x.okna.tak = 3;
                QTest::keyClick(e, Qt::Key_Escape);
                sprawdz(f->isVisible(), "Anuluj closed the form");
                sprawdz(e->text() == przed + QStringLiteral(" X"), "Anuluj lost the text");
                x.okna.tak = 2;
                QTest::keyClick(e, Qt::Key_Escape);
                sprawdz(!f->isVisible(), "Nie kept the form");
            });
            QVERIFY2(blad.isEmpty(), qPrintable(QString::fromUtf8(forma.nazwa) + QStringLiteral(": ") + blad));
            // Each of the two Esc keys must have asked once.
            QCOMPARE(x.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            QCOMPARE(forma.zapisane(), przed);

            x.okna.pytania.clear();
            forma.otworz([&](dialogi::VDialog *f, QLineEdit *e) {
                blad.clear();
                napisz(e, " T");
                x.okna.tak = 1;
                QTest::keyClick(e, Qt::Key_Escape);
                sprawdz(!f->isVisible(), "Tak kept the form");
            });
            QVERIFY2(blad.isEmpty(), qPrintable(QString::fromUtf8(forma.nazwa) + QStringLiteral(": ") + blad));
            QCOMPARE(x.okna.pytania, pytanie);
            // The " X" abandoned before must not come back: the stored value is the old one with "
            // T" alone.
            QCOMPARE(forma.zapisane(), przed + QStringLiteral(" T"));
        }
        x.okna.tak = 1;
        delete fg;
    }
};

VIMO_QTEST(TFormFvDokowanieTest)
VIMO_QTEST(TFormFvEscTest)
VIMO_QTEST(TFormPrzelewTest)
VIMO_QTEST(TFormFvTrescTest)
VIMO_QTEST(TFormRvUstawTest)
VIMO_QTEST(TFormFvListaCzesciTest)
#include "tform_fv_tresc_qtest.moc"
