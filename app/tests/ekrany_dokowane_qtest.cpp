// The program's docked screens side by side, each opened from a control of
// the main window as the program opens it: a screen closed with a saved
// row hands that row back, Esc hands back none, and the focus is back on
// the control the screen was opened from once it has gone.
#include "vimo_qtest.h"
#include "klawisze_testowe.h"
#include "modalne.h"
#include "modalne_vdialog.h"
#include "okno_glowne_testowe.h"

#include <dbgrid.h>
#include <ekran_dokowany.h>
#include <tdm.h>
#include <tform_dwiedaty.h>
#include <tform_evat.h>
#include <tform_fv_lista.h>
#include <tform_fv_tresc.h>
#include <tform_grid.h>
#include <tform_kpr.h>
#include <tform_main.h>
#include <tform_qx_tp.h>
#include <tform_korpit.h>
#include <tform_qx_koszty.h>
#include <tform_qx_pomocniczy.h>
#include <tform_qx_ryczalt.h>
#include <tform_qx_sprzedaz.h>
#include <tform_qx_mix.h>
#include <tform_qx_zakup.h>
#include <tform_rej.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using vimo::dialogi::EkranDokowany;
using vimo::faktury::pokaz_dokument_fv;
using vimo::faktury::utworz_liste_faktur;
using vimo::ryczalt::pokaz_wpis_ryczaltu;

using namespace vimo;
using namespace vimo::ksiega;

namespace {

using vimo::testing::OknoGlowneTestowe;

// An amount typed and left with Tab: the forms compute when it loses the focus.
void wpiszKwote(QLineEdit *e, const char *tekst)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(tekst));
    QTest::keyClick(e, Qt::Key_Tab);
}

struct Ekran
{
    const char *nazwa;
    // Opens the screen from `wroc_do` (the main window's control) and gives
    // the one docked.
    std::function<EkranDokowany *(OknoGlowneTestowe &, int ks, QWidget *wroc_do)> otworz;
    // The control that has the focus when the bookkeeper presses a key.
    std::function<QWidget *(EkranDokowany *)> pole;
    // Fills the screen in and saves; empty: the screen has no row of its own
    // to save here. `zapisany` reads the id the save must hand back.
    std::function<void(EkranDokowany *)> zapisz;
    std::function<int(db::Connection &)> zapisany;
};

template<class F>
F *jako(EkranDokowany *e)
{
    return qobject_cast<F *>(e);
}

// The frame a browser panel docks into.
EkranDokowany *ramkaPanelu(QWidget *panel)
{
    QWidget *w = panel;
    while (w && !qobject_cast<grids::TForm_grid *>(w))
        w = w->parentWidget();
    return qobject_cast<grids::TForm_grid *>(w);
}

const rpaczka_dat kDatyRejestru{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 3, 31), TDate::fromYmd(2024, 3, 15)};

// A saved VAT-7 of March 2016 for the transmitter; its id.
int wierszVat7(OknoGlowneTestowe &t)
{
    db::Transaction tr(*t.dm->FBCONNf);
    tr.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, regon, data)"
               " VALUES (9, 2016, 1, 3, 17, 0, 4, 1, 'Firma sp. z o.o.', '123456785', '2016-04-20')");
    tr.commit();
    return 9;
}

// The transmitter's settings with a stand-in posto that confirms the document.
edecl::UstawieniaTransmitera ustawieniaTransmitera(OknoGlowneTestowe &t)
{
    static QTemporaryDir katalog;
    QFile odp(katalog.filePath(QStringLiteral("odp.ini")));
    if (odp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        odp.write("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=REF1\r\n");
    odp.close();
    QFile posto(katalog.filePath(QStringLiteral("posto")));
    // (a receipt beside the answer, as posto leaves one it took)
    if (posto.open(QIODevice::WriteOnly | QIODevice::Truncate))
        posto.write("#!/bin/sh\nfor a in \"$@\"; do d=\"$a\"; done\ncp \"" + odp.fileName().toUtf8()
                    + "\" \"$d/dokument.ini\"\necho '<Potwierdzenie/>' > \"$d/upo.xml\"\n");
    posto.close();
    posto.setPermissions(posto.permissions() | QFileDevice::ExeOwner);
    edecl::UstawieniaTransmitera u;
    u.katalogDanych = katalog.filePath(QStringLiteral("program"));
    u.programPosto = posto.fileName();
    u.test = false;
    u.rokPracy = 2016;
    u.firma = t.dm->firma;
    u.firma.id_us = 1471;
    u.firma.dane_listy.nip = QStringLiteral("5260250274");
    return u;
}

const std::vector<Ekran> &ekrany()
{
    static const std::vector<Ekran> e = {
        {"book sale",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_sprzedaz(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_sprzedaz>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jako<TForm_QX_sprzedaz>(e);
             wpiszKwote(f->CE_n[0], "100");
             f->Edit_dowod->setText(QStringLiteral("FV 1/03"));
             QTest::keyClick(f->Edit_dowod, Qt::Key_PageDown);
         },
         [](db::Connection &f) { return f.queryValue("SELECT MAX(id) FROM kpr").toInt(); }},
        {"book purchase",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_zakup(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_zakup>(e)->Edit_dowod; }, {}, {}},
        {"book costs",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_koszty(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_koszty>(e)->Edit_dowod; }, {}, {}},
        {"book other transactions",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_tp(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_TP>(e)->Edit_dowod; }, {}, {}},
        {"book multi-line purchase",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_mix(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_mix>(e)->Edit_dowod; }, {}, {}},
        {"register sale",
         [](OknoGlowneTestowe &t, int, QWidget *w) {
             return pokaz_sprzedaz_z_rejestru(t.okno.get(), w, 0, 0, kDatyRejestru, 0);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_sprzedaz>(e)->Edit_dowod; }, {}, {}},
        {"auxiliary register",
         [](OknoGlowneTestowe &t, int, QWidget *w) {
             return pokaz_pomocniczy_z_rejestru(t.okno.get(), w, 0, kDatyRejestru);
         },
         [](EkranDokowany *e) { return jako<TForm_QX_pomocniczy>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jako<TForm_QX_pomocniczy>(e);
             wpiszKwote(f->CE_vat, "500");
             f->CB_opis->setCurrentIndex(3);
             f->Edit_dowod->setText(QStringLiteral("SPIS 1"));
             QTest::keyClick(f->Edit_dowod, Qt::Key_PageDown);
         },
         // The register row: the form hands it back as the register's.
         [](db::Connection &f) { return -f.queryValue("SELECT MAX(id) FROM rej").toInt(); }},
        {"book browser",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return ramkaPanelu(pokaz_ksiege(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}));
         },
         [](EkranDokowany *e) { return static_cast<grids::TForm_grid *>(e)->grid; }, {}, {}},
        {"cost-correction list",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) -> EkranDokowany * {
             naModalnymVDialog<dialogi::TForm_dwiedaty>([](dialogi::TForm_dwiedaty *d) { d->Button_okClick(); });
             return pokaz_rejestr_korekt(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Księga")});
         },
         [](EkranDokowany *e) { return static_cast<grids::TForm_grid *>(e)->grid; }, {}, {}},
        {"register browser",
         [](OknoGlowneTestowe &t, int, QWidget *w) { return ramkaPanelu(registers::pokaz_rejestr_vat(t.okno.get(), w, 1, 3, 3, 0)); },
         [](EkranDokowany *e) { return static_cast<grids::TForm_grid *>(e)->grid; }, {}, {}},
        {"invoice list",
         [](OknoGlowneTestowe &t, int, QWidget *w) -> EkranDokowany * {
             grids::TForm_grid *fg = utworz_liste_faktur(t.okno.get(), *t.dm->FBCONNf, 2024);
             fg->pokaz(w);
             return fg;
         },
         [](EkranDokowany *e) { return static_cast<grids::TForm_grid *>(e)->grid; }, {}, {}},
        {"invoice document",
         [](OknoGlowneTestowe &t, int, QWidget *w) { return pokaz_dokument_fv(t.okno.get(), w, *t.dm->FBCONNf, 0); },
         [](EkranDokowany *e) { return jako<faktury::TForm_FV_tresc>(e)->Form_grid->grid; }, {}, {}},
        {"lump-sum entry",
         [](OknoGlowneTestowe &t, int ks, QWidget *w) {
             return pokaz_wpis_ryczaltu(t.okno.get(), w, raktywna_ksiega{ks, 0, QStringLiteral("Ewidencja")});
         },
         [](EkranDokowany *e) { return jako<ryczalt::TForm_QX_ryczalt>(e)->Edit_dowod; }, {}, {}},
        {"e-declaration transmitter",
         [](OknoGlowneTestowe &t, int, QWidget *w) -> EkranDokowany * {
             auto *e = new edecl::TForm_eVAT(t.okno.get(), *t.dm->FBCONNf, edecl::Rodzaj::vat7, wierszVat7(t),
                                             QString(), ustawieniaTransmitera(t));
             e->pokaz(w);
             return e;
         },
         [](EkranDokowany *e) { return jako<edecl::TForm_eVAT>(e)->Button_run; },
         // the run records the sender's confirmation: the row is handed back
         [](EkranDokowany *e) {
             auto *f = jako<edecl::TForm_eVAT>(e);
             QTest::mouseClick(f->Button_run, Qt::LeftButton);
             QTest::mouseClick(f->Button_close, Qt::LeftButton);
         },
         [](db::Connection &f) { return f.queryValue("SELECT MAX(id) FROM vat7 WHERE status = 16").toInt(); }},
    };
    return e;
}

} // namespace

class EkranyDokowaneTest : public QObject
{
    Q_OBJECT
    OknoGlowneTestowe m_t;
    int m_ks = 0;
    // The main database with the VAT rates and the firm "Firma testowa"
    // opened once: each test starts from its own copy of both databases.
    vimo::testing::WzorFirmy m_wzor;

private slots:
    void init()
    {
        if (!m_wzor.zbudowany())
            QVERIFY2(m_wzor.zbuduj(QStringLiteral("Firma testowa"),
                                   [](db::Connection &c) {
                                       db::Transaction tr(c);
                                       Tdm::zapisz_vat(tr);
                                       tr.commit();
                                   },
                                   "stawki-vat"),
                     "the databases of the tests could not be made");
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.otworzFirmeZWzoru(m_wzor).ok);
        m_ks = m_t.dm->FBCONNf->queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        // The book's button opens the screens here: it is on once a book is wired.
        m_t.okno->ustawKsiege([](QWidget *) {});
        QVERIFY(m_t.pokaz());
        okres.rok = 2024;
        okres.mc = 3;
    }
    void cleanup() { m_t.sprzataj(); }

    void handBackAndFocus_data()
    {
        QTest::addColumn<int>("ekran");
        QTest::addColumn<bool>("zapis");
        for (size_t i = 0; i < ekrany().size(); ++i) {
            QTest::addRow("%s: Esc", ekrany()[i].nazwa) << int(i) << false;
            if (ekrany()[i].zapisz)
                QTest::addRow("%s: saved", ekrany()[i].nazwa) << int(i) << true;
        }
    }
    void handBackAndFocus()
    {
        QFETCH(int, ekran);
        QFETCH(bool, zapis);
        const Ekran &e = ekrany()[size_t(ekran)];
        QPushButton *wroc = m_t.okno->Button_QX;
        QVERIFY(wroc->isEnabled());
        wroc->setFocus();

        QPointer<EkranDokowany> s = e.otworz(m_t, m_ks, wroc);
        QVERIFY2(s, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(QTest::qWaitForWindowExposed(s->window()));
        QTRY_VERIFY(s->isVisible());
        QCOMPARE(m_t.okno->Panel_main->currentWidget(), s.data());
        QVERIFY2(!wroc->isEnabled(), "a docked screen turns the main window's controls off");
        const dialogi::OdbiorWyniku odbior(s);

        QWidget *pole = e.pole(s);
        if (zapis) {
            pole->setFocus();
            e.zapisz(s);
        } else {
            vimo::testing::klawiszWOknie(m_t.okno.get(), pole, Qt::Key_Escape);
        }
        QTRY_VERIFY2(odbior.jest(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        if (zapis) {
            const int oczekiwany = e.zapisany(*m_t.dm->FBCONNf);
            QVERIFY2(oczekiwany != 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
            // A negative id is a register row, handed back as such.
            if (oczekiwany > 0)
                QCOMPARE(odbior.id(), oczekiwany);
            else
                QCOMPARE(odbior.id_rej(), -oczekiwany);
        } else {
            QCOMPARE(odbior.wynik(), dialogi::WynikEkranu{});
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(s.isNull());
        QCOMPARE(m_t.dm->stos_poziom, int8_t(-1));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(wroc));
    }

    // An entry form whose set-up the database refuses shows the failure as
    // the program does and stays open to be closed; the program goes on.
    void aFailingSetUpIsShownAndTheFormStays()
    {
        m_t.conn->execute("DROP TABLE skala_vat");
        QPointer<TForm_QX_sprzedaz> f =
            pokaz_sprzedaz(m_t.okno.get(), m_t.okno->Button_QX, raktywna_ksiega{m_ks, 0, QStringLiteral("Księga")}, 1);
        QVERIFY(f);
        QTRY_VERIFY(f->isVisible());
        QVERIFY(!m_t.okna.komunikaty.isEmpty());
        QVERIFY2(m_t.okna.komunikaty.last().startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/[")),
                 qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY2(m_t.okna.komunikaty.last().contains(QStringLiteral("SKALA_VAT"), Qt::CaseInsensitive),
                 qPrintable(m_t.okna.komunikaty.last()));
        const dialogi::OdbiorWyniku odbior(f);
        vimo::testing::klawiszWOknie(m_t.okno.get(), f->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(odbior.jest());
        QCOMPARE(odbior.wynik(), dialogi::WynikEkranu{});
    }
};

VIMO_QTEST(EkranyDokowaneTest)
#include "ekrany_dokowane_qtest.moc"
