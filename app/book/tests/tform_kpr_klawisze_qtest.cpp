#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "dochod_roczny.h"
#include "modalne_vdialog.h"
#include "sumy_ksiegi.h"
#include "podsumowanie_mcy.h"
#include "tform_doch_r.h"
#include "tform_kpr.h"
#include "tform_qx_edit.h"
#include "tform_qx_sprzedaz.h"
#include "wydruk_dekretu.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <podsumowanie.h>
#include <tdm.h>
#include <tfanaliza_v2.h>
#include <tform_analiza.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_main.h>
#include <tform_rej.h>
#include <tform_taknie.h>
#include <moje_drukowanie.h>
#include <tform_druk.h>
#include <surface.h>

#include <vimo/db/db.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

using vimo::dialogi::EkranDokowany;

using namespace vimo;
using namespace vimo::ksiega;

// The browser's summary, yearly-income and neighbouring-list keys, driven
// through the keys over a real firm database.
class TFormKprKlawiszeTest : public QObject, testy::PrzegladarkaTestowa
{
    Q_OBJECT

private:
    int wpis(int ks, int mc, int dzien, const char *dowod, const char *sprzedaz, const char *zakup, int coto)
    {
        return wpisKsiegi(ks, mc, dzien, dowod, "Hurtownia", sprzedaz, zakup, coto);
    }
    int drugaKsiega()
    {
        db::Connection &f = *m_t.dm->FBCONNf;
        f.execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2000', '2100', "
                  "'Księga druga', 'ADM', CURRENT_TIMESTAMP, 'N')");
        return f.queryValue("SELECT MAX(id) FROM ksiegi").toInt();
    }
    struct Podsumowanie
    {
        bool pokazane = false;
        QString tytul;
        QStringList wartosci;
    };
    // The summary window of the next key, read and closed.
    Podsumowanie podsumowanie(Qt::Key k, const char *zrzutNazwa = nullptr)
    {
        Podsumowanie p;
        naModalnymVDialog<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *f) {
            p.pokazane = true;
            p.tytul = f->Label_tytul->text();
            p.wartosci = f->wartosci;
            if (zrzutNazwa)
                zrzut(f, zrzutNazwa);
        });
        klawisz(k);
        return p;
    }
    // A key to whatever has the focus now, with the main window active.
    void naFokusie(Qt::Key k)
    {
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, k);
    }
    static QString zl(double v) { return printing::wartoscOkna(v, 2); }
    void wybierz(int odpowiedz, QStringList *widziane = nullptr)
    {
        naModalnym<dialogi::TForm_taknie>([odpowiedz, widziane](dialogi::TForm_taknie *f) {
            if (widziane) {
                *widziane << f->Label_tytul->text();
                for (auto *p : f->pan)
                    *widziane << p->caption;
            }
            if (odpowiedz == 3)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                QTest::mouseClick(f->pan.at(odpowiedz - 1), Qt::LeftButton);
        });
    }

private slots:
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.stawki_vat = false, .przegladarka = true, .zdnr = true})) > 0);
    }
    void cleanup()
    {
        hakiPrzegladarki() = HakiPrzegladarki{};
        m_t.sprzataj();
    }

    void monthAndYearSummariesOfOneBook()
    {
        wpis(m_ks, 1, 1, "REM/1", "0", "1000.00", 99);
        wpis(m_ks, 2, 10, "FV 0", "50.00", "0", 1);
        wpis(m_ks, 3, 3, "FV 1", "300.00", "0", 1);
        wpis(m_ks, 3, 5, "Z 1", "0", "120.50", 2);
        wpis(m_ks, 3, 31, "REM/2", "0", "700.00", 98);
        otworz();
        // A firm with a single book is never asked which one; stock-takings never count.
        const Podsumowanie l = podsumowanie(Qt::Key_L, "kpr_podsumowanie_L");
        QVERIFY(l.pokazane);
        QCOMPARE(l.tytul, QStringLiteral("Podsumowanie miesiąca Marzec 2024r."));
        QCOMPARE(l.wartosci.size(), 10); // 2017 on, without R&D and "pusta": ends at "Razem wydatki"
        QCOMPARE(l.wartosci.at(0), zl(300));
        QCOMPARE(l.wartosci.at(2), zl(300));
        QCOMPARE(l.wartosci.at(4), zl(120.5));
        const Podsumowanie f6 = podsumowanie(Qt::Key_F6);
        QCOMPARE(f6.tytul, QStringLiteral("Podsumowanie do końca miesiąca Marzec 2024r."));
        QCOMPARE(f6.wartosci.at(0), zl(350));
        QCOMPARE(f6.wartosci.at(4), zl(120.5));

        // A filtered grid: L sums the rows shown (the stock-taking too), F6 refuses.
        m_ramka->CDS.setFilter(QStringLiteral("zakup<>0"));
        m_ramka->CDS.setFiltered(true);
        const Podsumowanie lf = podsumowanie(Qt::Key_L);
        QCOMPARE(lf.wartosci.at(0), zl(0));
        QCOMPARE(lf.wartosci.at(4), zl(820.5));
        m_t.okna.komunikaty.clear();
        klawisz(Qt::Key_F6);
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("Komunikat/Tabela przefiltrowana/Operacja niedostępna")});
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void severalBooksAskWhichToSum()
    {
        const int ks2 = drugaKsiega();
        wpis(m_ks, 1, 1, "REM/1", "0", "1000.00", 99);
        wpis(m_ks, 3, 3, "FV 1", "300.00", "0", 1);
        wpis(ks2, 3, 4, "FV 7", "45.10", "0", 1);
        // F5 asks which book to open: the first.
        wybierz(1);
        otworz();
        QStringList widziane;
        wybierz(2, &widziane);
        const Podsumowanie w = podsumowanie(Qt::Key_L);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Wybierz:"), QStringLiteral("&Bieżąca księga"),
                                        QStringLiteral("&Wszystkie księgi w firmie"), QStringLiteral("Rezygnacja [Esc]")}));
        QCOMPARE(w.tytul, QStringLiteral("Podsumowanie miesiąca Marzec 2024r. (Wszystkie księgi) "));
        QCOMPARE(w.wartosci.at(0), zl(345.10));
        wybierz(1);
        const Podsumowanie b = podsumowanie(Qt::Key_F6);
        QCOMPARE(b.wartosci.at(0), zl(300));
        // Esc ends the handler without a summary.
        wybierz(3);
        const Podsumowanie n = podsumowanie(Qt::Key_L);
        QVERIFY(!n.pokazane);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);

        // F8 hands the chosen books to the summary by months; a filtered grid
        // takes this book without asking.
        QStringList wywolania;
        hakiPrzegladarki().wg_miesiecy = [&](TForm_KPR &, const QString &ids, const QString &tytul) {
            wywolania << ids + u'|' + tytul;
        };
        wybierz(2);
        klawisz(Qt::Key_F8);
        m_ramka->CDS.setFilter(QStringLiteral("sprzedaz<>0"));
        m_ramka->CDS.setFiltered(true);
        klawisz(Qt::Key_F8);
        QCOMPARE(wywolania, (QStringList{QString::number(m_ks) + QStringLiteral(", ") + QString::number(ks2)
                                             + QStringLiteral("|Wszystkie księgi"),
                                         QString::number(m_ks) + QStringLiteral("|Księga główna")}));

        // F7 asks even on a filtered grid, then shows the computed figures.
        QStringList dochody;
        hakiPrzegladarki().dochod_roczny = [&](TForm_KPR &, const ksiega::TDochodRoczny &d, const QString &tytul) {
            dochody << tytul + u'|' + QString::fromStdString(d.przychod.toString()) + u'|' + QString::number(d.zapasy.size());
        };
        wybierz(1);
        klawisz(Qt::Key_F7);
        wybierz(2);
        klawisz(Qt::Key_F7);
        QCOMPARE(dochody, (QStringList{QStringLiteral("Księga: \"Księga główna\"|300.00|1"),
                                       QStringLiteral("Wszystkie księgi|345.10|2")}));
    }

    void unsetScreensSayTheyAreNotAvailable_data()
    {
        QTest::addColumn<int>("klucz");
        QTest::addColumn<QString>("nazwa");
        QTest::newRow("F8") << int(Qt::Key_F8) << QStringLiteral("Podsumowanie wg miesięcy [F8]");
        QTest::newRow("F7") << int(Qt::Key_F7) << QStringLiteral("Dochód roczny [F7]");
        QTest::newRow("T") << int(Qt::Key_T) << QStringLiteral("Tabela środków trwałych [T]");
        QTest::newRow("W") << int(Qt::Key_W) << QStringLiteral("Ewidencja wyposażenia [W]");
        QTest::newRow("R") << int(Qt::Key_R) << QStringLiteral("Rejestr korekt [R]");
    }
    void unsetScreensSayTheyAreNotAvailable()
    {
        QFETCH(int, klucz);
        QFETCH(QString, nazwa);
        otworz();
        m_t.okna.komunikaty.clear();
        klawisz(Qt::Key(klucz));
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.front().contains(u'"' + nazwa + QStringLiteral("\" nie jest jeszcze dostępna.")),
                 qPrintable(m_t.okna.komunikaty.front()));
    }

    // The book's new entry asks the same question as every book before a
    // posting in a month the book has later entries after; given up, the
    // kinds of entry are not offered.
    void laterPostingsAskTheBooksOneQuestion()
    {
        wpis(m_ks, 5, 12, "FV 5", "100,00", "0,00", 1);
        otworz();
        // Every choice box is read and given up with Esc: the kinds of
        // entry would be a second one.
        QStringList widziane;
        QTimer odpowiedzi;
        odpowiedzi.setInterval(5);
        connect(&odpowiedzi, &QTimer::timeout, [&] {
            auto *f = qobject_cast<dialogi::TForm_taknie *>(QApplication::activeModalWidget());
            if (!f || !f->isVisible())
                return;
            widziane << f->Label_tytul->text();
            for (auto *p : f->pan)
                widziane << p->caption;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        odpowiedzi.start();
        klawisz(Qt::Key_F3);
        odpowiedzi.stop();
        QCOMPARE(widziane, (QStringList{QStringLiteral("UWAGA: są księgowania w następnych miesiącach"),
                                        QStringLiteral("Potwiedzam potrzebę księgowania"),
                                        QStringLiteral("Rezygnuję [Esc]")}));
        // the window's field for the keys once it is active again
        QCOMPARE(m_t.okno->focusWidget(), static_cast<QWidget *>(m_ramka->grid));
    }

    void neighbouringListsHandBackTheirRows()
    {
        wpis(m_ks, 1, 1, "REM/1", "0", "1000.00", 99);
        wpis(m_ks, 3, 3, "FV 1", "300.00", "0", 1);
        const int fv2 = wpis(m_ks, 3, 20, "FV 2", "10.00", "0", 1);
        otworz();
        dane::ClientDataSet &ds = m_ramka->CDS;
        QCOMPARE(ds.recordCount(), 2);
        // T: the fixed-asset list posts a month's depreciation and closes; the
        // browser shows the new row in date order without a reload.
        int amortyzacja = 0;
        raktywna_ksiega podana;
        hakiPrzegladarki().srodki_trwale = [&](QWidget *owner, QWidget *wroc, const raktywna_ksiega &k) {
            podana = k;
            [&] {
                QVERIFY(owner == m_t.okno.get());
                QVERIFY(wroc == m_ramka->grid);
            }();
            // A stand-in of the list, alone: it hands back as the list does.
            auto *lista = new EkranDokowany;
            lista->setAttribute(Qt::WA_DeleteOnClose);
            lista->show();
            QTimer::singleShot(30, lista, [&, lista] {
                amortyzacja = wpis(m_ks, 3, 10, "AM 3/2024", "0", "0", 4);
                lista->zamknij(amortyzacja);
            });
            return lista;
        };
        klawisz(Qt::Key_T);
        QCOMPARE(podana.id_ks, m_ks);
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(ds.locate("ID", {db::Value(amortyzacja)}));
        QCOMPARE(ds.fieldByName("LP_KPR").asInteger(), 3);
        QVERIFY(ds.locate("ID", {db::Value(fv2)}));
        QCOMPARE(ds.fieldByName("LP_KPR").asInteger(), 4);
        // Closed with nothing posted: nothing changes.
        hakiPrzegladarki().srodki_trwale = [&](QWidget *, QWidget *, const raktywna_ksiega &) {
            // A stand-in of the list, alone: it hands back as the list does.
            auto *lista = new EkranDokowany;
            lista->setAttribute(Qt::WA_DeleteOnClose);
            lista->show();
            QTimer::singleShot(10, lista, [lista] { lista->zamknij(); });
            return lista;
        };
        klawisz(Qt::Key_T);
        QCOMPARE(ds.recordCount(), 3);

        // R: a correction posted in the register: the month is read again and
        // the browser stands on the correction.
        int korekta = 0;
        hakiPrzegladarki().rejestr_korekt = [&](QWidget *, QWidget *, const raktywna_ksiega &) {
            // A stand-in of the list, alone: it hands back as the list does.
            auto *lista = new EkranDokowany;
            lista->setAttribute(Qt::WA_DeleteOnClose);
            lista->show();
            QTimer::singleShot(30, lista, [&, lista] {
                korekta = wpis(m_ks, 3, 15, "KOR/1", "0", "-20.00", 2);
                lista->zamknij(korekta);
            });
            return lista;
        };
        klawisz(Qt::Key_R);
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.fieldByName("ID").asInteger(), korekta);
        QVERIFY(m_kpr->Label_opened->text().startsWith(QStringLiteral("Otw. w ")));

        // W opens the equipment list with the grid to return to.
        QWidget *powrot = nullptr;
        hakiPrzegladarki().wyposazenie = [&](QWidget *, QWidget *wroc) { powrot = wroc; };
        klawisz(Qt::Key_W);
        QCOMPARE(powrot, static_cast<QWidget *>(m_ramka->grid));
    }

    void theMenuOpensTheStationsAnalysisAndSwitchesKinds()
    {
        wpis(m_ks, 3, 3, "FV 1", "300.00", "0", 1);
        wpis(m_ks, 3, 4, "FV 1", "10.00", "0", 1);
        printing::analiza_z_menu(m_t.okno.get(), m_t.okno->Button_QX);
        auto *v2 = qobject_cast<printing::TFanaliza_v2 *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY2(v2, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(v2->cds.recordCount(), 2);
        QCOMPARE(v2->suma.przychodyRazem, *Money::parse("310.00"));
        zrzut(v2, "analiza_v2_w_oknie");
        v2->Button_pw->click();
        QTRY_VERIFY(qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget()));
        auto *fg = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        auto *v1 = fg->findChild<printing::TForm_analiza *>();
        QVERIFY(v1);
        QCOMPARE(fg->CDS.fieldByName("ZD_NR").asString(), QStringLiteral("*"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"),
                                             QStringLiteral("analiza_typ_") + QString::number(nr_stacji), QString()),
                 QStringLiteral("1"));
        zrzut(fg, "analiza_v1_w_oknie");
        // The next opening takes the older one.
        QTest::keyClick(fg->grid, Qt::Key_Escape);
        QTRY_VERIFY(!m_t.okno->Panel_main->currentWidget()
                    || !m_t.okno->Panel_main->currentWidget()->findChild<printing::TForm_analiza *>());
        printing::analiza_z_menu(m_t.okno.get(), m_t.okno->Button_QX);
        auto *znow = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(znow && znow->findChild<printing::TForm_analiza *>());
        QTest::keyClick(znow->grid, Qt::Key_Escape);
        QTRY_VERIFY(!m_t.okno->Panel_main->currentWidget()
                    || !m_t.okno->Panel_main->currentWidget()->findChild<printing::TForm_analiza *>());
        // A lump-sum firm has no book to analyse.
        m_t.dm->FBCONNf->execute("UPDATE firma SET ryczalt='T'");
        m_t.okna.komunikaty.clear();
        printing::analiza_z_menu(m_t.okno.get(), m_t.okno->Button_QX);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Firma ryczałtowa/Funkcja nieaktywna")});
    }

    void theEditorPrintsThePostingDocument()
    {
        wpis(m_ks, 1, 1, "REM/1", "0", "1000.00", 99);
        const int id = wpis(m_ks, 3, 12, "FV 12/03", "1234.50", "0", 1);
        otworz();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(id)}));
        const QString pdf = m_t.dir.filePath(QStringLiteral("dekret.pdf"));
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Dekret"));
        };
        QDate dataDialogu;
        bool wydrukowano = false;
        gdyWidoczny<TForm_QX_Edit>([&] { return m_t.okno->findChild<TForm_QX_Edit *>(); }, [&](TForm_QX_Edit *e) {
            naModalnymVDialog<printing::TForm_druk>([&](printing::TForm_druk *f) {
                QTRY_VERIFY(f->DE_data->date() == QDate(2024, 3, 12));
                dataDialogu = f->DE_data->date();
                QVERIFY(f->GB_dane->isVisible());
                f->Edit_symbol->setText(QStringLiteral("DK/7"));
                f->Button_drukuj->click();
            });
            QTest::keyClick(e, Qt::Key_P, Qt::ControlModifier);
            wydrukowano = true;
            e->Button_ESC->click();
        });
        klawisz(Qt::Key_F4);
        printing::moje_drukowanie::fabryka() = {};
        QVERIFY(wydrukowano);
        // The options are dated as the entry, not as the work date.
        QCOMPARE(dataDialogu, QDate(2024, 3, 12));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        // The PDF's text spreads the columns: compared with blanks simplified.
        const QString proste = tekst.simplified();
        for (const char *w : {"Rok bieżący: 2024", "Symbol wydruku: DK/7", "Księga: Księga główna", "Lp. :2",
                              "Data zdarzenia :12.03.2024", "Nr dowodu :FV 12/03", "Firma :Hurtownia",
                              "Sprzedaż : 1 234,50", "Razem przychód : 1 234,50", "Razem wydatki : 0,00"})
            QVERIFY2(proste.contains(QString::fromUtf8(w)), qPrintable(QString::fromUtf8(w) + u'\n' + tekst));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("dekret.pdf"));
    }

    void postingDocumentLines()
    {
        DaneDekretu d;
        d.rok = 2024;
        d.data = TDate::fromYmd(2024, 3, 5);
        d.dowod = QStringLiteral(" FV 1 ");
        d.kwoty.k_wynagr = *Money::parse("100.00");
        d.kwoty.k_inne = *Money::parse("20.50");
        // No running number (a new entry not yet saved): no "Lp." line.
        QStringList l = linieDekretu(d, {});
        QVERIFY(!l.join(u'|').contains(QStringLiteral("Lp.")));
        QCOMPARE(l.front(), QStringLiteral("Data zdarzenia   :05.03.2024"));
        QVERIFY(l.contains(QStringLiteral("Nr dowodu        :FV 1")));
        QVERIFY(l.contains(QStringLiteral("Razem wydatki       :         120,50")));
        // The dialog's document text comes first, indented by nine spaces.
        l = linieDekretu(d, {QStringLiteral("Polecenie księgowania")});
        QCOMPARE(l.mid(0, 2), (QStringList{QStringLiteral("Dokument:"), QStringLiteral("         Polecenie księgowania")}));
    }
    // The yearly income example: opening stock 50, sale 1000, purchase 300,
    // incidental 20, other expenses 100, closing stock 80.
    void yearlyIncomeShowsTheFiguresAndRecountsACorrectedStock()
    {
        ustawEkranyPodsumowan();
        db::Connection &f = *m_t.dm->FBCONNf;
        wpis(m_ks, 1, 1, "BO", "0", "50.00", 99);
        wpis(m_ks, 2, 1, "FV 1", "1000.00", "0", 1);
        wpis(m_ks, 2, 2, "FZ 1", "0", "300.00", 2);
        const int kub = wpis(m_ks, 2, 3, "FZ 2", "0", "0", 2);
        const int inne = wpis(m_ks, 2, 4, "R 1", "0", "0", 3);
        f.execute("UPDATE kpr SET k_uboczny=? WHERE id=?", {*Money::parse("20.00"), kub});
        f.execute("UPDATE kpr SET k_inne=? WHERE id=?", {*Money::parse("100.00"), inne});
        wpis(m_ks, 3, 20, "RK", "0", "80.00", 98);
        // Neither a deleted row nor one after the work month counts.
        const int skasowany = wpis(m_ks, 3, 21, "FV 2", "500.00", "0", 1);
        f.execute("UPDATE kpr SET skasowany='T' WHERE id=?", {skasowany});
        wpis(m_ks, 4, 1, "FV 3", "700.00", "0", 1);
        otworz();

        QStringList widziane;
        bool zamkniete = false, trzymaSie = false, poShift = true;
        const QString pdf = m_t.dir.filePath(QStringLiteral("dochod_roczny.pdf"));
        naModalnym<TForm_doch_r>([&](TForm_doch_r *o) {
            widziane << o->windowTitle() << o->Label_tytul->text() << o->Label_przych->text() << o->Label_zak->text()
                     << o->Label_kub->text() << o->Label_wydatki->text() << o->Label_bo->text()
                     << QString::number(o->ace.size()) << o->ace.front()->text() << o->Label_koszty->text()
                     << o->Label_dochod->text();
            zrzut(o, "dochod_roczny");
            // A corrected closing stock changes the costs and income at once.
            o->ace.front()->setText(QStringLiteral("100.00"));
            widziane << o->Label_koszty->text() << o->Label_dochod->text();
            // Ctrl+P prints what the screen shows; Ctrl+Shift+P does not.
            printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
                return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Dochód roczny"));
            };
            QTest::keyClick(o, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            poShift = QFile::exists(pdf);
            QTest::keyClick(o->ace.front(), Qt::Key_P, Qt::ControlModifier);
            printing::moje_drukowanie::fabryka() = {};
            // Closing the window any other way than Esc is refused.
            o->close();
            QTest::keyClick(o, Qt::Key_F4, Qt::AltModifier);
            trzymaSie = o->isVisible();
            QTest::keyClick(o->ace.front(), Qt::Key_Escape);
            zamkniete = !o->isVisible();
        });
        klawisz(Qt::Key_F7);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(trzymaSie);
        QVERIFY(zamkniete);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Dochód roczny"), QStringLiteral("Księga: \"Księga główna\""),
                                        QStringLiteral("1 000,00"), QStringLiteral("300,00"), QStringLiteral("20,00"),
                                        QStringLiteral("100,00"), QStringLiteral("50,00"), QStringLiteral("1"),
                                        QStringLiteral("80,00"), QStringLiteral("390,00"), QStringLiteral("610,00"),
                                        QStringLiteral("370,00"), QStringLiteral("630,00")}));
        // Nothing of the correction is stored.
        QCOMPARE(f.queryValue("SELECT SUM(zakup) FROM kpr WHERE coto=98").toMoney(), *Money::parse("80.00"));
        QVERIFY(!poShift);
        QVERIFY(QFile::exists(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const char *w : {"Dochód roczny w 2024r. do końca Marca", "Księga: \"Księga główna\"",
                              "Przychód wg księgi: 1 000,00", "Zakup towarów 300,00", "Koszty uboczne zakupu 20,00",
                              "Wynagrodzenia i pozostałe wydatki 100,00", "Remanent początkowy 50,00",
                              "Remanent końcowy Księga główna 100,00", "Koszty uzyskania przychodu 370,00",
                              "Dochód 630,00", "KONIEC WYDRUKU"})
            QVERIFY2(tekst.contains(QString::fromUtf8(w)), qPrintable(tekst));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("dochod_roczny.pdf"));
    }
    // F8 shows the work year by months with the year's total last; the
    // stock-takings and deleted rows stay out, Esc goes back to the book.
    void summaryByMonthsShowsTheYearAndClosesWithEsc()
    {
        ustawEkranyPodsumowan();
        wpis(m_ks, 1, 1, "BO", "0", "50.00", 99);
        wpis(m_ks, 2, 1, "FV 1", "1000.00", "0", 1);
        wpis(m_ks, 2, 2, "FZ 1", "0", "300.00", 2);
        wpis(m_ks, 3, 5, "FV 2", "250.50", "0", 1);
        const int skasowany = wpis(m_ks, 3, 6, "FV 3", "99.00", "0", 1);
        m_t.dm->FBCONNf->execute("UPDATE kpr SET skasowany='T' WHERE id=?", {skasowany});
        wpis(m_ks, 12, 31, "RK", "0", "80.00", 98);
        otworz();
        klawisz(Qt::Key_F8);
        auto *ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(ramka && ramka != m_ramka);
        QVERIFY(ramka->findChild<TForm_QX_suma *>());
        QCOMPARE(ramka->windowTitle(), QStringLiteral("KSIĘGA - PODSUMOWANIE WG MIESIĘCY"));
        QCOMPARE(ramka->Label_tytul->text(), QStringLiteral("Księga główna - podsumowanie wg miesięcy"));
        zrzut(ramka, "podsumowanie_wg_miesiecy");
        QStringList wiersze;
        dane::ClientDataSet &ds = ramka->CDS;
        for (ds.first(); !ds.eof(); ds.next()) {
            if (ds.fieldByName("SPRZEDAZ").asCurrency() == Money() && ds.fieldByName("ZAKUP").asCurrency() == Money()
                && ds.fieldByName("MC").asInteger() != 13)
                continue;
            wiersze << ds.fieldByName("MIESIAC").asString() + u'|'
                           + QString::fromStdString(ds.fieldByName("SPRZEDAZ").asCurrency().toString()) + u'|'
                           + QString::fromStdString(ds.fieldByName("RAZEM_PRZ").asCurrency().toString()) + u'|'
                           + QString::fromStdString(ds.fieldByName("ZAKUP").asCurrency().toString());
        }
        QCOMPARE(ds.recordCount(), 13);
        QCOMPARE(wiersze, (QStringList{QStringLiteral("Luty|1000.00|1000.00|300.00"),
                                       QStringLiteral("Marzec|250.50|250.50|0.00"),
                                       QStringLiteral("RAZEM|1250.50|1250.50|300.00")}));
        QPointer<grids::TForm_grid> suma(ramka);
        // Keys only from here on, each to the widget that has the focus, as
        // a bookkeeper who never touches the mouse: the summary takes Esc at
        // once, and the book then takes W, R and Esc.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ramka->grid));
        naFokusie(Qt::Key_Escape);
        QTRY_VERIFY(!suma || !suma->isVisible());
        QTRY_COMPARE(m_t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(m_ramka.data()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ramka->grid));

        // W: a list docked over the book the way the equipment list is
        // docked, with a field of its own that has the focus; once it is
        // closed the book has the focus back (not the period edits the
        // hiding handed it to) and takes the next keys.
        QWidget *wyposazenie = nullptr;
        QPointer<QWidget> lista;
        hakiPrzegladarki().wyposazenie = [&](QWidget *, QWidget *wroc) {
            wyposazenie = wroc;
            auto *w = new QWidget;
            auto *pole = new QLineEdit(w);
            m_t.dm->pokaz_forme_na_main_panelu(w, wroc);
            pole->setFocus();
            lista = w;
        };
        naFokusie(Qt::Key_W);
        QCOMPARE(wyposazenie, static_cast<QWidget *>(m_ramka->grid));
        QVERIFY(lista);
        QTRY_VERIFY(lista->isAncestorOf(QApplication::focusWidget()));
        // Gone as a docked list goes when its Esc has run.
        lista->deleteLater();
        QTRY_VERIFY(!lista);
        QTRY_COMPARE(m_t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(m_ramka.data()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ramka->grid));
        bool korekty = false;
        hakiPrzegladarki().rejestr_korekt = [&](QWidget *, QWidget *, const raktywna_ksiega &k) {
            korekty = k.id_ks == m_ks;
            return static_cast<EkranDokowany *>(nullptr);
        };
        naFokusie(Qt::Key_R);
        QVERIFY(korekty);
        // The summary a second time, closed the same way, and then the book.
        // Each key waits for the focus it is meant for: on a loaded machine
        // the docking hands it over a few events after the switch.
        naFokusie(Qt::Key_F8);
        QTRY_VERIFY(m_t.okno->Panel_main->currentWidget() != m_ramka.data());
        auto *druga = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(druga);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(druga->grid));
        naFokusie(Qt::Key_Escape);
        QTRY_COMPARE(m_t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(m_ramka.data()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ramka->grid));
        QPointer<grids::TForm_grid> ksiega(m_ramka);
        naFokusie(Qt::Key_Escape);
        QTRY_VERIFY(!ksiega || !ksiega->isVisible());
    }

    // A sale posted from a register browser docked over the main window, as
    // the program wires and docks them: the form hands the focus back to the
    // browser's frame, and the browser then takes its keys without a click,
    // Esc first.
    void registerTakesEscOnceASalePostedFromItIsGone()
    {
        const registers::HakiRejestru stare = testy::podlacz_formularze_rejestru();
        const auto przywroc = qScopeGuard([&] { registers::ustawHakiRejestru(stare); });
        registers::TForm_rej *rej = registers::pokaz_rejestr_vat(m_t.okno.get(), m_t.okno->Button_QX, 1, 3, 3, 0);
        QVERIFY(rej);
        QPointer<grids::TForm_grid> ramka(rej->forma_grida);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ramka->grid));
        bool wpisano = false;
        testy::na_formie<TForm_QX_sprzedaz>([&](TForm_QX_sprzedaz *s) {
            s->Edit_dowod->setText(QStringLiteral("FV 1/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec"));
            wpisz(s->CE_n[0], "100");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
            wpisano = true;
        });
        naFokusie(Qt::Key_F3);
        QVERIFY(wpisano);
        QTRY_COMPARE(m_t.okno->Panel_main->currentWidget(), static_cast<QWidget *>(ramka.data()));
        QVERIFY2(f().queryValue("SELECT COUNT(*) FROM rej WHERE dowod='FV 1/03'").toInt() == 1,
                 qPrintable(m_t.okna.komunikaty.join(u'|')));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ramka->grid));
        // On a desktop the window manager's activation can come after the
        // form's hand-back, and the main window then gives the focus to the
        // frame itself once more: the grid must be the one that takes it.
        m_t.okno->setFocus();
        ramka->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ramka->grid));
        naFokusie(Qt::Key_Escape);
        QTRY_VERIFY(!ramka || !ramka->isVisible());
    }
};

VIMO_QTEST(TFormKprKlawiszeTest)
#include "tform_kpr_klawisze_qtest.moc"
