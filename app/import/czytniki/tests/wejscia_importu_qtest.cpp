// The two ways into the import of an outside file, as a bookkeeper takes
// them: F3 "import z zewnątrz" of the book browser and the lump-sum list's
// "Import z zewnątrz". The firm's source is a JPK file; the range dialog, the
// file's location and the review screen with the file's rows follow.
#include <import_zewnetrzny.h>
#include <tform_imp_ub.h>
#include <tform_import_zakres.h>
#include <zrodla_importu.h>

#include <klawisze_testowe.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <okno_glowne_testowe.h>
#include <pliki_nie_zwykle.h>
#include <vimo_qtest.h>

#include <przegladarka_kpr.h>
#include <ryczalt_lista.h>
#include <tform_getfile.h>
#include <tform_grid.h>
#include <tform_kpr.h>
#include <tform_main.h>
#include <tform_ryczalt.h>
#include <tform_taknie.h>

#include <dbgrid.h>
#include <edytor_sciezki.h>
#include <lokalizacja.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

using vimo::dialogi::TForm_taknie;
using vimo::dialogi::wybor;
using vimo::ryczalt::TForm_ryczalt;
using vimo::ryczalt::pokaz_ryczalt;

using namespace vimo;
using namespace vimo::import;

namespace {

// The hand-written JPK_FA (3) of March 2020: seven rows of the month.
const QString kFa3 = QStringLiteral(VIMO_CZYTNIKI_DANE "/jpk_fa3.xml");
// What the reading of that file tells before the review.
const QString kEuro = QStringLiteral("UWAGA/Z pliku nie zaimportowano:/Faktury w walucie obcej (EUR), nie "
                                     "zaimportowane: 1 dok., netto 250,00, VAT 46,00, brutto 296,00 (FA/1/2020)");

// What the review screen showed before it was left without booking.
struct Przeglad
{
    bool pokazany = false;
    int wiersze = -1;
    QString tytul, etykieta;
    bool ryczalt = false;
};

// Answers the range dialog with the whole month of sales, the location
// dialog with `plik` (noting how it opened), and reads and leaves the review
// screen: each dialog once the one before it has gone.
void przejdzImport(const QString &plik, Przeglad *p, QStringList *kolejne, bool przeglad = true)
{
    naModalnymVDialog<TForm_import_zakres>([=](TForm_import_zakres *z) {
        *kolejne << QStringLiteral("zakres");
        z->e_od->setValue(1);
        z->e_do->setValue(31);
        z->RB_sprz->setChecked(true);
        z->RB_all->setChecked(true);
        naModalnymVDialog<dialogi::TForm_getfile>([=](dialogi::TForm_getfile *f) {
            *kolejne << f->Label_tytul->text();
            // The file edit, at the settings' place; no folder edit.
            *kolejne << QString::number(f->DirectoryEdit1->isVisible()) + u'|' +
                            QString::number(f->FilenameEdit1->isVisible()) + u'|' + f->FilenameEdit1->text();
            f->FilenameEdit1->setText(plik);
            if (przeglad)
                naModalnym<TForm_imp_UB>([=](TForm_imp_UB *s) {
                    p->pokazany = true;
                    p->wiersze = s->grid->model() ? s->grid->model()->rowCount() : 0;
                    p->tytul = s->windowTitle();
                    p->etykieta = s->Label_tytul->text();
                    p->ryczalt = s->ryczalt;
                    s->Button_escClick();
                });
            QTest::keyClick(f, Qt::Key_Return);
        });
        z->Button_okClick();
    });
}

} // namespace

class WejsciaImportuTest : public QObject
{
    Q_OBJECT

    vimo::testing::OknoGlowneTestowe m_t;
    // The lump-sum firm's database, kept until the main window has gone.
    std::unique_ptr<db::testing::TempDatabase> m_baza;
    std::unique_ptr<db::Connection> m_f;

    // The firm's import source: a JPK file looked for in the fixtures' folder.
    void zrodloJpk()
    {
        rdanebazy z = danebazy_czytaj();
        z.typ = kZrodloJpk;
        z.plik_jpk = QStringLiteral(VIMO_CZYTNIKI_DANE);
        QVERIFY(danebazy_zapisz(z));
    }
    static QString jakOtwarty() { return QStringLiteral("0|1|" VIMO_CZYTNIKI_DANE); }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        okres = rokres{2020, 3};
    }
    void cleanup()
    {
        // The docked screens go while the main window still stands: the
        // window's hand-back on a screen's end needs the whole window.
        if (m_t.okno) {
            QList<QPointer<QWidget>> zadokowane;
            for (QWidget *w : m_t.okno->Panel_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->testAttribute(Qt::WA_DeleteOnClose))
                    zadokowane << w;
            for (const QPointer<QWidget> &w : zadokowane)
                delete w.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        vimo::ksiega::hakiPrzegladarki().import_zewnetrzny = nullptr;
        ryczalt::ekranyWpisow() = ryczalt::EkranyWpisow{};
        if (m_t.dm && m_f)
            m_t.dm->FBCONNf = nullptr;
        m_t.sprzataj();
        m_f.reset();
        m_baza.reset();
        okres = rokres{};
    }

    void theBookBrowsersF3OpensTheFilesRowsForReview()
    {
        const int firma = m_t.nowaFirma(QStringLiteral("Firma testowa"));
        QVERIFY(firma > 0);
        m_t.dm->firma.id = firma;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        // The year's opening stock-taking, so that F3 goes straight to its choice.
        db::Connection &f = *m_t.dm->FBCONNf;
        const int ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, zakup, sprzedaz, przychod, k_uboczny, "
                  "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, 0, 'REM/1', '', "
                  "1000, 0, 0, 0, 0, 0, 0, 0, 99, 'N', 'ADM', CURRENT_TIMESTAMP)",
                  {static_cast<int>(f.nextId("KPR_ID_GEN")), ks, db::Date{2020, 1, 1}});
        {
            db::Transaction t(f);
            Tdm::numeruj_qx(t, raktywna_ksiega{ks, 0, {}}, TDate::fromYmd(2020, 1, 1));
            t.commit();
        }
        konf.tab_pelna = true;
        m_t.okno->ustawKsiege([this](QWidget *wroc) { vimo::ksiega::pokaz_ksiege_firmy(m_t.okno.get(), wroc); });
        QVERIFY(m_t.pokaz());
        okres = rokres{2020, 3};
        zrodloJpk();
        vimo::ksiega::hakiPrzegladarki().import_zewnetrzny = [](QWidget *owner, const raktywna_ksiega &k, int minday) {
            return importZZewnatrz(owner, k, minday, false);
        };
        m_t.okno->KsiakaKsiazkaClick();
        QPointer<grids::TForm_grid> ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY2(ramka, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(ramka->findChild<vimo::ksiega::TForm_KPR *>());

        Przeglad p;
        QStringList kolejne;
        // F3 asks for the kind of entry; "import z zewnątrz" is its M.
        std::function<void(TForm_taknie *)> wybor = [&](TForm_taknie *t) {
            if (!t->Label_tytul->text().contains(QStringLiteral("Rodzaj zdarzenia"))) {
                QTest::keyClick(t, Qt::Key_Return);
                naModalnym<TForm_taknie>(wybor);
                return;
            }
            kolejne << t->Label_tytul->text();
            przejdzImport(kFa3, &p, &kolejne);
            QTest::keyClick(t, Qt::Key_M);
        };
        naModalnym<TForm_taknie>(wybor);
        m_t.okna.komunikaty.clear();
        vimo::testing::klawiszWOknie(m_t.okno.get(), ramka->grid, Qt::Key_F3);
        QTRY_VERIFY_WITH_TIMEOUT(p.pokazany, 30000);
        QCOMPARE(kolejne, (QStringList{QStringLiteral("Rodzaj zdarzenia gospodarczego"), QStringLiteral("zakres"),
                                       QStringLiteral("Wskaż plik JPK (XML) z dokumentami do importu "), jakOtwarty()}));
        // The file's euro invoice is told, not booked.
        QCOMPARE(m_t.okna.komunikaty, QStringList{kEuro});
        QCOMPARE(p.wiersze, 4);
        QCOMPARE(p.tytul, QStringLiteral("Import z pliku JPK"));
        QVERIFY2(p.etykieta.startsWith(QStringLiteral("Sprzedaż w dniach od 1 do 31 Marca 2020")), qPrintable(p.etykieta));
        QVERIFY(!p.ryczalt);
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
    }

    // The lump-sum list of March docked in the main window, its import wired
    // as the program wires it; nullptr when it does not show.
    TForm_ryczalt *listaRyczaltu()
    {
        m_baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa")));
        m_f = std::make_unique<db::Connection>(m_baza->connect());
        {
            db::Transaction m(*m_t.conn);
            Tdm::zapisz_rycz(m);
            m.commit();
        }
        m_t.dm->FBCONNf = m_f.get();
        if (!m_t.pokaz())
            return nullptr;
        okres = rokres{2020, 3};
        data_robocza = TDate::fromYmd(2020, 3, 31);
        zrodloJpk();
        ryczalt::ekranyWpisow().import_zewnetrzny = [](QWidget *owner, const raktywna_ksiega &k) {
            return importZZewnatrz(owner, k, 1, true);
        };
        const raktywna_ksiega rejestr{1, 0, QStringLiteral("Ewidencja główna")};
        pokaz_ryczalt(m_t.okno.get(), nullptr, rejestr, 3, 3);
        TForm_ryczalt *lista = m_t.okno->findChild<TForm_ryczalt *>();
        return lista && QTest::qWaitFor([lista] { return lista->isVisible(); }, 20000) ? lista : nullptr;
    }

    void theLumpSumListsImportOpensTheFilesRowsForReview()
    {
        QPointer<TForm_ryczalt> lista = listaRyczaltu();
        QVERIFY(lista);
        Przeglad p;
        QStringList kolejne;
        przejdzImport(kFa3, &p, &kolejne);
        QTest::mouseClick(lista->Button_import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(p.pokazany, 30000);
        QCOMPARE(kolejne, (QStringList{QStringLiteral("zakres"),
                                       QStringLiteral("Wskaż plik JPK (XML) z dokumentami do importu "), jakOtwarty()}));
        // The file's euro invoice is told, not booked.
        QCOMPARE(m_t.okna.komunikaty, QStringList{kEuro});
        QCOMPARE(p.wiersze, 4);
        QCOMPARE(p.tytul, QStringLiteral("Import z pliku JPK"));
        QVERIFY(p.ryczalt);
        QCOMPARE(m_f->queryValue("SELECT COUNT(*) FROM rycz").toInt(), 0);
    }

    void theFolderConfirmedAsItStoodNamesNoFile()
    {
        QPointer<TForm_ryczalt> lista = listaRyczaltu();
        QVERIFY(lista);
        Przeglad p;
        QStringList kolejne;
        przejdzImport(QStringLiteral(VIMO_CZYTNIKI_DANE), &p, &kolejne, false);
        QTest::mouseClick(lista->Button_import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(kolejne.size() == 3, 30000);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Brak wskazanego pliku/")});
        QVERIFY(!p.pokazany);
    }

    // A name holding a fifo, a device or a folder is no missing file: the
    // refusal names it and what stands there, at once, nothing read.
    void aNameHoldingNoFileIsRefusedWithWhatStandsThere()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPointer<TForm_ryczalt> lista = listaRyczaltu();
        QVERIFY(lista);
        for (const testing::PlikNieZwykly &n : testing::plikiNieZwykle()) {
            m_t.okna.komunikaty.clear();
            const QString plik = dir.filePath(QStringLiteral("jpk_") + QString::fromLatin1(n.rodzaj).remove(u'/') + ".xml");
            QVERIFY(n.utworz(QFile::encodeName(plik).constData()));
            QVERIFY(lista);
            Przeglad p;
            QStringList kolejne;
            przejdzImport(plik, &p, &kolejne, false);
            testing::ZwalnianieKolejki zwalnianie(QFile::encodeName(plik).toStdString(), std::chrono::seconds(10));
            QTest::mouseClick(lista->Button_import, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!m_t.okna.komunikaty.isEmpty(), 30000);
            QVERIFY2(!zwalnianie.koniec(), n.rodzaj);
            QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Wskazany plik „") + plik
                                                      + QStringLiteral("” nie został odczytany: to nie jest zwykły plik, lecz ")
                                                      + QString::fromUtf8(n.opis) + u'/'});
            QVERIFY(!p.pokazany);
        }
    }
};
VIMO_QTEST(WejsciaImportuTest)

#include "wejscia_importu_qtest.moc"
