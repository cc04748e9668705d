#include "vimo_qtest.h"
#include "tmgrid.h"

#include "dbgrid.h"
#include "mgrid_uklad.h"
#include "modalne.h"
#include "struktura.h"
#include "struktura_upgrade.h"
#include "sumator.h"

#include <surface.h>
#include "pyx_szukaj.h"
#include "tfeditfilters.h"
#include "tform_info.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QVBoxLayout>
#include "teksty_testowe.h"

using vimo::dialogi::TForm_info;

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

db::Value kw(int64_t setne) { return db::ScaledInt{setne, 2}; }

// A screen with a newer grid over four rows, configured as the ledger analysis does it.
struct Ekran
{
    QWidget okno;
    QWidget *panel = new QWidget(&okno);
    QWidget *panelSum = new QWidget(&okno);
    dane::ClientDataSet ds;
    std::unique_ptr<TMgrid> grid;
    TSumator *sum = nullptr;

    explicit Ekran(const QString &nazwa = q("ANALIZA"), db::Connection *polaczenie = nullptr, bool zSumatorem = false)
    {
        okno.resize(1000, 600);
        auto *l = new QVBoxLayout(&okno);
        l->addWidget(panel, 1);
        l->addWidget(panelSum);
        ds.load({{"NAZWA", TFieldType::ftWideString, 60},
                 {"KWOTA", TFieldType::ftFMTBcd, 0, 2},
                 {"LP", TFieldType::ftInteger},
                 {"ID", TFieldType::ftInteger}},
                {{"Beta", kw(-250), 2, 1},
                 {"Alfa sp. z o.o. Oddział 12", kw(10000), 1, 2},
                 {"Gamma", kw(0), 3, 3},
                 {"Alfa", kw(5050), 4, 4}});
        grid = std::make_unique<TMgrid>(panel, nazwa);
        grid->pyxParamsRec.GridFBConnection = polaczenie;
        if (zSumatorem)
            sum = new TSumator(panelSum);
        grid->setTitle(q("Analiza"));
        grid->setDataSet(&ds);
        Tgridconfig &k = grid->konfig();
        k.addfield(q("Nazwa"), q("nazwa"), 200, 0, 20, 1);
        k.addfield(q("Kwota"), q("KWOTA"), 100, 2, 12, 2, 0);
        k.addfield(q("Lp"), q("lp"), 60, 0, 5, 1);
        k.addfield(q("Brak"), q("NIEMA"), 60, 0, 5, 1);
        k.sortowanie = true;
        grid->konfiguruj();
        if (sum)
            grid->setSumator(sum);
        okno.show();
    }
    QStringList nazwy()
    {
        QStringList n;
        for (int i = 0; i < ds.recordCount(); ++i)
            n << QString::fromStdString(ds.row(i)[0].toString());
        return n;
    }
    QStringList menu()
    {
        std::unique_ptr<QMenu> m(grid->zbudujMenu());
        QStringList w;
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                w << a->text();
        return w;
    }
};

} // namespace

class TestTMgrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("VIMO_HOME", m_dom.path().toUtf8());
        db::testing::prepareEmbeddedEngine();
    }

    void buildsColumnsFromTheDefinitions()
    {
        Ekran e;
        // a definition of a field the dataset lacks makes no column and no error
        QCOMPARE(e.grid->columns().size(), size_t(3));
        QCOMPARE(e.grid->columns()[1]->default_printsize, 12);
        QCOMPARE(e.grid->columns()[1]->kolumna->DisplayFormat, q("#,##0.00"));
        QCOMPARE(e.grid->labelCounter->text(), q("R=4"));
        QVERIFY(!e.grid->btnFilterSets->isVisible()); // no connection: no saved sets
        // a grid made without an operator takes the computer's name as the workstation's
        QVERIFY(!e.grid->pyxParamsRec.ParamStationName.isEmpty());
        QVERIFY(e.grid->pyxParamsRec.ParamStationName.size() <= 15);
        // a new grid leaves an empty layout file behind
        QVERIFY(QFile::exists(plikUkladu(q("ANALIZA"))));
    }

    void screenCommandsKeepTheirModifiers()
    {
        Ekran e;
        int odswiez = 0, wybierz = 0;
        e.grid->addAction(q("Odśwież [^R]"), [&] { ++odswiez; }, q("R"), Qt::ControlModifier, true);
        e.grid->addAction(q("Wybierz [Enter]"), [&] { ++wybierz; }, q("\r"), Qt::NoModifier, true);
        e.grid->dbgrid()->setFocus();
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R);
        QCOMPARE(odswiez, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R, Qt::ShiftModifier);
        QCOMPARE(odswiez, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(odswiez, 1);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(wybierz, 0);
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_Return);
        QCOMPARE(wybierz, 1);
        // a double click runs the Enter command when the screen has none of its own
        e.grid->dbgrid()->OnDblClick(*e.grid->dbgrid());
        QCOMPARE(wybierz, 2);
        // Ctrl+Delete never reaches the grid
        QVERIFY(e.grid->klawisz(Qt::Key_Delete, Qt::ControlModifier));
        // screen commands come last in the menu, the last added first
        const QStringList m = e.menu();
        QCOMPARE(m.mid(m.size() - 2), (QStringList{q("Wybierz [Enter]"), q("Odśwież [^R]")}));
    }

    void headerClicksSortAscendingDescendingAscending()
    {
        Ekran e;
        e.ds.setRecNo(3); // Gamma
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_asc"));
        QCOMPARE(e.nazwy(), (QStringList{q("Alfa"), q("Alfa sp. z o.o. Oddział 12"), q("Beta"), q("Gamma")}));
        QCOMPARE(e.ds.fieldByName("NAZWA").asString(), q("Gamma")); // the current record stays current
        QCOMPARE(e.grid->dbgrid()->Columns[0].Title.Font.color, TColor(0x000080));
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_desc"));
        QCOMPARE(e.nazwy().first(), q("Gamma"));
        QCOMPARE(e.grid->dbgrid()->Columns[0].Title.Font.color, TColor(0xFF0000));
        e.grid->tytulKlik(0);
        QCOMPARE(e.ds.indexName(), std::string("NAZWA_asc"));
        // another column starts ascending; the hard index field follows every sort
        e.grid->hardIndexField = q("ID");
        e.grid->tytulKlik(1);
        QCOMPARE(e.ds.indexName(), std::string("KWOTA_asc"));
        for (const dane::TIndexDef &d : e.ds.indexDefs())
            if (d.name == "KWOTA_asc")
                QCOMPARE(d.fields, std::string("KWOTA;ID"));
        QVERIFY(e.menu().contains(q("Sortowanie domyślne")));
        e.grid->sortowanieDomyslne();
        QCOMPARE(e.nazwy().first(), q("Beta"));
    }

    void menuOffersTheCellAsAFilter()
    {
        Ekran e;
        e.ds.setRecNo(2);
        e.grid->dbgrid()->setSelectedIndex(0);
        const QStringList m = e.menu();
        // a 25-character cell shows its first 17 characters and " ..."
        QVERIFY(m.contains(q("Zastosuj treść pola jako filtr zawierający 'Alfa sp. z o.o. O ...'")));
        QVERIFY(m.contains(q("Zastosuj treść pola jako filtr wykluczający 'Alfa sp. z o.o. O ...'")));
        QVERIFY(!m.join(u'|').contains(q("Suma pól kolumny"))); // a text column has no sum
        std::unique_ptr<QMenu> menu(e.grid->zbudujMenu());
        for (QAction *a : menu->actions())
            if (a->text().startsWith(q("Zastosuj treść pola jako filtr wykluczający")))
                a->trigger();
        QCOMPARE(e.nazwy(), (QStringList{q("Beta"), q("Gamma"), q("Alfa")}));
        QVERIFY(e.menu().contains(q("Usuń filtry")));
        e.grid->dbgrid()->setSelectedIndex(1);
        QVERIFY(e.menu().contains(q("Suma pól kolumny \"Kwota\"")));
    }

    void sumPanelFollowsTheFilters()
    {
        Ekran e(q("ANALIZA_SUM"), nullptr, true);
        TSUmatorItem *kwota = e.sum->item(q(" KWOTA "));
        QCOMPARE(e.sum->items().size(), size_t(1));
        QCOMPARE(kwota->ascurrency(), Money::fromRaw(1480000));
        QCOMPARE(kwota->asText(), QString(q("148,00")));
        int po = 0;
        e.grid->after_filtruj = [&](TMgrid &) { ++po; };
        e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("beta"));
        QCOMPARE(po, 1);
        QCOMPARE(e.ds.recordCount(), 1);
        QCOMPARE(kwota->asText(), q("-2,50"));
        QCOMPARE(kwota->valueColor(), TColor(0xFF0000));
        // the typed box shows in the bar and a new empty one waits after it
        QCOMPARE(e.grid->boxyFiltrow.size(), size_t(2));
        QCOMPARE(e.grid->boxyFiltrow[0]->text(), q("beta"));
        e.grid->filtr()->clearBrowseFilters();
        QCOMPARE(kwota->asText(), q("148,00"));
        QCOMPARE(kwota->valueColor(), TColor(0x000080));
        // typing waits until the user stops
        e.grid->boxyFiltrow.back()->setFocus();
        QTest::keyClicks(e.grid->boxyFiltrow.back(), q("alfa"));
        QCOMPARE(e.ds.recordCount(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(e.ds.recordCount(), 2, 5000);
        const QStringList linie = e.sum->lines();
        QCOMPARE(linie, QStringList{q("Kwota : 150,50")});

        // The print button: the firm, the date, the title and the print
        // parameters' lines around the summary; the focus back to the grid.
        e.grid->pyxParamsRec.ParamFirmaNazwa = q("Piekarnia");
        e.grid->pyxParamsRec.ParamFirmaNip = q("1234563218");
        e.grid->pyxParamsRec.ParamFirmaMiasto = q("Łódź");
        e.grid->pyxParamsRec.ParamDataDruku = QDate(2024, 5, 6);
        e.grid->param_stamp.texttop = QStringList{q("Nad tabelą")};
        e.grid->param_stamp.textbottom = QStringList{q("Pod tabelą")};
        const FabrykaPowierzchni poprzednia = TSumator::fabrykaDruku();
        QVERIFY(e.sum->FButnPrint->isVisible());
        // The surface goes with the job: its page is read as it ends.
        struct Czytaj : print::SurfaceZapisu
        {
            QStringList *cel = nullptr;
            bool zakoncz() override
            {
                const bool ok = print::SurfaceZapisu::zakoncz();
                *cel = tekstStrony(0);
                return ok;
            }
        };
        QStringList strona;
        TSumator::fabrykaDruku() = [&strona](bool) {
            auto c = std::make_unique<Czytaj>();
            c->cel = &strona;
            return std::unique_ptr<print::Surface>(std::move(c));
        };
        e.sum->FButnPrint->click();
        TSumator::fabrykaDruku() = poprzednia;
        const QString rzad(45, u'=');
        QCOMPARE(strona.mid(0, 3),
                 (QStringList{q("Piekarnia   NIP: 1234563218   Łódź"), q("Data wydruku: 06.05.2024"), q("Analiza")}));
        QVERIFY2(strona.contains(q("Nad tabelą")) && strona.contains(q("Pod tabelą")), qPrintable(strona.join(u'|')));
        QVERIFY2(strona.contains(q("Tabela przefiltrowana:")), qPrintable(strona.join(u'|')));
        QVERIFY(strona.contains(q("Podsumowanie:")) || strona.contains(q("  Podsumowanie:")));
        QVERIFY2(std::any_of(strona.begin(), strona.end(), [](const QString &l) { return l.contains(q("- Kwota : 150,50")); }),
                 qPrintable(strona.join(u'|')));
        QVERIFY(strona.indexOf(q("Pod tabelą")) > strona.indexOf(rzad));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e.grid->dbgrid()));

        // Without print the button is off; without the sigma too, it goes.
        e.sum->setShowPrint(false);
        QVERIFY(!e.sum->FButnPrint->isEnabled());
        QVERIFY(e.sum->FButnPrint->isVisible());
        e.sum->setShowSigma(false);
        QVERIFY(!e.sum->FButnPrint->isVisible());
        QVERIFY(!e.sum->showSigma() && !e.sum->showPrint());
        e.sum->setFixedWidth(180);
        QCOMPARE(e.sum->item(q("Nowa"))->width(), 180);
    }

    void cellColoursAndBlankZeros()
    {
        Ekran e;
        e.grid->on_warunek_kolor = [](TMgrid &g, TColumn &c) {
            tcellkolor k;
            if (c.FieldName == u"LP" && g.wartoscRysowana(q("LP")).toInt() == 1)
                k.cell_kolor = 0xFFCCCC;
            return k;
        };
        TJvDBGrid *g = e.grid->dbgrid();
        QImage obraz(200, 30, QImage::Format_RGB32);
        auto maluj = [&](int wiersz, int kol) {
            QPainter p(&obraz);
            g->paintCell(p, QRect(0, 0, 200, 30), wiersz, kol);
            return g->Canvas()->ostatnio();
        };
        e.ds.setRecNo(4);
        // a negative amount red, a positive one blue, a zero blank
        QCOMPARE(maluj(0, 1).fontColor, TColor(0xFF0000));
        QCOMPARE(maluj(1, 1).fontColor, TColor(0x0000FF));
        QVERIFY(!maluj(2, 1).textDrawn);
        // the colouring event paints the cell; 0 leaves the normal colours
        QCOMPARE(maluj(1, 2).brush, TColor(0xFFCCCC));
        QCOMPARE(maluj(0, 2).brush, e.grid->dbgrid()->Color());
    }

    void layoutIsSavedAndAppliedAgain()
    {
        {
            Ekran e(q("UKLAD"));
            e.grid->columns()[2]->print = 1;
            e.grid->dbgrid()->Columns.Move(2, 0);
            e.grid->dbgrid()->Columns[1].Width = 333;
            e.grid->saveLayout();
        }
        {
            Ekran e(q("UKLAD"));
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("LP"));
            QCOMPARE(e.grid->dbgrid()->Columns[1].Width, 333);
            QCOMPARE(e.grid->columns()[0]->print, 1);
            QCOMPARE(e.grid->columns()[0]->printsize, 10);
            // back to the definition's order, keeping the widths
            e.grid->setDeafultColumsOrder();
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("NAZWA"));
            QCOMPARE(e.grid->dbgrid()->Columns[0].Width, 333);
        }
        // an unreadable file is reported once and replaced by the defined layout
        QFile f(plikUkladu(q("UKLAD")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<grid><common>");
        f.close();
        QString komunikat;
        naModalnym<TForm_info>([&](TForm_info *i) {
            komunikat = i->Label_info1->text();
            i->Button_ok->click();
        });
        QElapsedTimer t;
        t.start();
        {
            Ekran e(q("UKLAD"));
            QVERIFY(komunikat.startsWith(q("Nieprawidłowa struktura pliku konfiguracyjnego !!!")));
            QCOMPARE(e.grid->dbgrid()->Columns[0].FieldName, q("NAZWA"));
        }
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(wczytajUklad(plikUkladu(q("UKLAD"))).stan, StanUkladu::wczytany);
    }

    void searchAsksAndAnnounces()
    {
        Ekran e;
        e.grid->dbgrid()->setSelectedIndex(1);
        e.grid->pytajSzukanie = [](const TMgrid::Pytanie &p, TMgrid &) {
            TMgrid::Pytanie a = p;
            a.ok = true;
            a.Value = q("100,00");
            a.odchylenie = *Money::parse("0.50");
            return a;
        };
        e.grid->szukaj();
        QCOMPARE(e.ds.recNo(), 2);
        QCOMPARE(e.grid->komunikatSzukania(), q("Jest \"100,00 +/-  0,5000\" w rubryce \"Kwota\""));
        QVERIFY(e.grid->btnContinue->isEnabled());
        e.grid->kontynuuj();
        QCOMPARE(e.grid->komunikatSzukania(), q("Nie ma \"100,00 +/-  0,5000\" w rubryce \"Kwota\""));
        QVERIFY(!e.grid->btnContinue->isEnabled());
        QCOMPARE(e.ds.recNo(), 2);
    }

    void searchDialogAsksForTheValue()
    {
        Ekran e;
        e.grid->dbgrid()->setSelectedIndex(0);
        bool widziany = false;
        naModalnym<TPYXForm_szukaj>([&](TPYXForm_szukaj *d) {
            widziany = true;
            QCOMPARE(d->windowTitle(), q("Szukanie"));
            QVERIFY(d->CheckBoxSkipSpaces->isChecked());
            d->edit->setText(q("GAM MA"));
            QTest::keyClick(d, Qt::Key_Return);
        });
        QTest::keyClick(e.grid->dbgrid(), Qt::Key_S);
        QVERIFY(widziany);
        QCOMPARE(e.ds.recNo(), 3);
        QCOMPARE(e.grid->komunikatSzukania(), q("Jest \"GAM MA\" w rubryce \"Nazwa\""));
    }

    void exportNamesTheWorkbookAndGoesBackToTheFirstRow()
    {
        QCOMPARE(TMgrid::nazwaEksportu(q("lista")), q("lista.xlsx"));
        QCOMPARE(TMgrid::nazwaEksportu(q("lista.xls")), q("lista.xlsx"));
        QCOMPARE(TMgrid::nazwaEksportu(q("lista.XLSX")), q("lista.XLSX"));
        Ekran e;
        e.ds.setRecNo(3);
        e.grid->columns()[2]->xls = 0;
        const QString plik = m_dom.filePath(TMgrid::nazwaEksportu(q("lista.xls")));
        QCOMPARE(e.grid->eksportXls(plik), QString());
        QVERIFY(QFile::exists(m_dom.filePath(q("lista.xlsx"))));
        QCOMPARE(e.ds.recNo(), 1);
    }

    void filterSetsRoundTripThroughTheDatabase()
    {
        db::testing::TempDatabase baza;
        {
            db::Connection upgrade = baza.connect("NONE");
            QVERIFY(sprawdzStrukture(upgrade, tabeleBazyGlownej(), baza.filePath("vimo_update.log")));
        }
        db::Connection c = baza.connect();
        {
            Ekran e(q("ZESTAWY"), &c);
            QVERIFY(e.grid->btnFilterSets->isVisibleTo(&e.okno));
            e.grid->filtr()->pushPreDefinedFilter(q("KWOTA > 0"), q("Dodatnie"), false);
            e.grid->filtr()->LastBrowseFiltr()->setTextNoWait(q("alfa"));
            QCOMPARE(e.ds.recordCount(), 2);
            QString uwaga;
            naModalnym<TFEditFilters>([&](TFEditFilters *d) {
                QVERIFY(d->btnAdd->isEnabled());
                d->btnAddClick();
                QCOMPARE(d->edits.size(), size_t(1));
                // a blank name is refused and the dialog stays open
                naModalnym<TForm_info>([&](TForm_info *i) {
                    uwaga = i->Label_info1->text();
                    i->Button_ok->click();
                });
                QTest::keyClick(d, Qt::Key_PageDown);
                QVERIFY(d->isVisible());
                d->edits[0]->setText(q("Tylko Alfa"));
                QTest::keyClick(d, Qt::Key_PageDown);
            });
            e.grid->zestawyFiltrow();
            QCOMPARE(uwaga, q("Pusta nazwa filtru !!!"));
            QCOMPARE(e.grid->GridFilters.size(), size_t(1));
            QVERIFY(e.grid->GridFilters[0].id > 0);
        }
        // after a restart the set is there and brings its filters back
        Ekran e(q("ZESTAWY"), &c);
        QCOMPARE(e.grid->GridFilters.size(), size_t(1));
        QCOMPARE(e.grid->GridFilters[0].name, q("Tylko Alfa"));
        QCOMPARE(e.ds.recordCount(), 4);
        filtryZXml(*e.grid->filtr(), e.grid->GridFilters[0].content);
        QCOMPARE(e.ds.recordCount(), 2);
        QCOMPARE(e.grid->filtr()->preDefinedFilters.filters.size(), size_t(1));
    }

private:
    QTemporaryDir m_dom;
};

VIMO_QTEST(TestTMgrid)
#include "tmgrid_qtest.moc"
