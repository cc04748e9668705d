// The entry screens whose save key acts before the focused field sees it
// (a filter of the screen's keys, a key handler of the form): a date typed
// into a date field and not yet taken when the key comes is ended first. A
// date the field refuses brings its warning, the date of before stays,
// the focus stays in the field and nothing is saved; a date the field takes
// is the one saved. Each screen docked in the test main window over a real
// firm database, its rows read back from it.
#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "modalne_vdialog.h"
#include "okno_glowne_testowe.h"

#include <dokument_fv.h>
#include <ekran_dokowany.h>
#include <faktury.h>
#include <pole_daty.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_fv_tresc.h>
#include <tform_kontr_wybor.h>
#include <tform_qx_pomocniczy.h>
#include <tform_qx_ryczalt.h>
#include <tform_qx_sprzedaz.h>
#include <tform_qx_zakup.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

using vimo::dialogi::EkranDokowany;
using vimo::testing::OknoGlowneTestowe;

using namespace vimo;

namespace {

const QDate kDataPrzed(2026, 11, 17);
const rpaczka_dat kDatyListopada{TDate::fromYmd(2026, 11, 1), TDate::fromYmd(2026, 11, 30), TDate::fromYmd(2026, 11, 17)};

void kwotaTabem(QLineEdit *e, const char *tekst)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(tekst));
    QTest::keyClick(e, Qt::Key_Tab);
}

QDate dzienBazy(const db::Value &v)
{
    if (v.isNull())
        return {};
    const db::Date d = v.toDate();
    return QDate(d.year, d.month, d.day);
}

QDate dataOstatniegoRej(db::Connection &f)
{
    return dzienBazy(f.queryValue("SELECT data_rej FROM rej WHERE id = (SELECT MAX(id) FROM rej)"));
}

template<class F>
F *jakoEkran(EkranDokowany *e)
{
    return qobject_cast<F *>(e);
}

struct EkranZData
{
    const char *nazwa;
    std::function<EkranDokowany *(OknoGlowneTestowe &, int ks)> otworz;
    std::function<dialogi::PoleDaty *(EkranDokowany *)> pole;
    // The field the bookkeeper comes from into the date, by Tab.
    std::function<QWidget *(EkranDokowany *)> skad;
    // What the save needs besides the date.
    std::function<void(EkranDokowany *)> wypelnij;
    Qt::Key zapis;
    // The screen's save button ("Zapisz [PgDn]", the invoice's F9).
    std::function<QPushButton *(EkranDokowany *)> przycisk;
    // The rows the save writes, and the date the last one holds.
    std::function<int(db::Connection &)> wierszy;
    std::function<QDate(db::Connection &)> zapisana;
    // The screen stays open after its save (the invoice, approved, is shown).
    bool zostaje = false;
};

const std::vector<EkranZData> &ekranyZData()
{
    static const std::vector<EkranZData> e = {
        {"book sale",
         [](OknoGlowneTestowe &t, int ks) {
             return ksiega::pokaz_sprzedaz(t.okno.get(), nullptr, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return qobject_cast<dialogi::PoleDaty *>(jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->DE_vat); },
         [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jakoEkran<ksiega::TForm_QX_sprzedaz>(e);
             kwotaTabem(f->CE_n[0], "100");
             f->Edit_dowod->setText(QStringLiteral("FV 1/11"));
         },
         Qt::Key_PageDown, [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->Button_OK; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM rej").toInt(); }, dataOstatniegoRej},
        {"book purchase",
         [](OknoGlowneTestowe &t, int ks) {
             return ksiega::pokaz_zakup(t.okno.get(), nullptr, raktywna_ksiega{ks, 0, QStringLiteral("Księga")}, 1);
         },
         [](EkranDokowany *e) { return qobject_cast<dialogi::PoleDaty *>(jakoEkran<ksiega::TForm_QX_zakup>(e)->DE_vat); },
         [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_zakup>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jakoEkran<ksiega::TForm_QX_zakup>(e);
             f->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Hurtownia"));
             kwotaTabem(f->CE_n[0], "200");
             kwotaTabem(f->CE_v[0], "46");
             f->Edit_dowod->setText(QStringLiteral("FZ 1/11"));
         },
         Qt::Key_PageDown, [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_zakup>(e)->Button_OK; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM rej").toInt(); }, dataOstatniegoRej},
        {"VAT register sale",
         [](OknoGlowneTestowe &t, int) { return ksiega::pokaz_sprzedaz_z_rejestru(t.okno.get(), nullptr, 0, 0, kDatyListopada, 0); },
         [](EkranDokowany *e) { return qobject_cast<dialogi::PoleDaty *>(jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->DE_vat); },
         [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jakoEkran<ksiega::TForm_QX_sprzedaz>(e);
             kwotaTabem(f->CE_n[0], "100");
             f->Edit_dowod->setText(QStringLiteral("FV 2/11"));
         },
         Qt::Key_PageDown, [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_sprzedaz>(e)->Button_OK; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM rej").toInt(); },
         dataOstatniegoRej},
        {"auxiliary VAT register",
         [](OknoGlowneTestowe &t, int) { return ksiega::pokaz_pomocniczy_z_rejestru(t.okno.get(), nullptr, 0, kDatyListopada); },
         [](EkranDokowany *e) { return qobject_cast<dialogi::PoleDaty *>(jakoEkran<ksiega::TForm_QX_pomocniczy>(e)->DE_vat); },
         [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_pomocniczy>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jakoEkran<ksiega::TForm_QX_pomocniczy>(e);
             kwotaTabem(f->CE_vat, "500");
             f->CB_opis->setCurrentIndex(3);
             f->Edit_dowod->setText(QStringLiteral("SPIS 1"));
         },
         Qt::Key_PageDown, [](EkranDokowany *e) { return jakoEkran<ksiega::TForm_QX_pomocniczy>(e)->Button_OK; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM rej").toInt(); },
         dataOstatniegoRej},
        {"lump-sum entry",
         [](OknoGlowneTestowe &t, int ks) {
             return ryczalt::pokaz_wpis_ryczaltu(t.okno.get(), nullptr, raktywna_ksiega{ks, 0, QStringLiteral("Ewidencja")});
         },
         [](EkranDokowany *e) { return qobject_cast<dialogi::PoleDaty *>(jakoEkran<ryczalt::TForm_QX_ryczalt>(e)->DE_vat); },
         [](EkranDokowany *e) { return jakoEkran<ryczalt::TForm_QX_ryczalt>(e)->Edit_dowod; },
         [](EkranDokowany *e) {
             auto *f = jakoEkran<ryczalt::TForm_QX_ryczalt>(e);
             f->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca sp. z o.o."));
             f->Edit_dowod->setText(QStringLiteral("FV 3/11"));
             kwotaTabem(f->CE_n[0][0], "100,00");
         },
         Qt::Key_PageDown, [](EkranDokowany *e) { return jakoEkran<ryczalt::TForm_QX_ryczalt>(e)->Button_OK; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM rycz").toInt(); },
         dataOstatniegoRej},
        {"invoice document",
         [](OknoGlowneTestowe &t, int) -> EkranDokowany * {
             faktury::Linia l;
             l.nazwa = QStringLiteral("Usługa");
             l.jm = QStringLiteral("szt");
             l.cn = Money::fromUnits(100);
             l.cb = faktury::cenaBrutto(l.cn, QStringLiteral("23"));
             l.ilosc = Money::fromUnits(1);
             l.stvatc = QStringLiteral("23");
             if (!faktury::zapiszLinieTresci(*t.dm->FBCONNf, l).ok)
                 return nullptr;
             // the seller an invoice is approved with: the firm's own data
             t.dm->firma.nazwa = QStringLiteral("Usługi Jan Nowak");
             t.dm->firma.kod_p = QStringLiteral("26-600");
             t.dm->firma.miasto = QStringLiteral("Radom");
             t.dm->firma.ulica = QStringLiteral("Polna");
             t.dm->firma.nr_d = QStringLiteral("5");
             return faktury::pokaz_dokument_fv(t.okno.get(), nullptr, *t.dm->FBCONNf, 0);
         },
         [](EkranDokowany *e) {
             return qobject_cast<dialogi::PoleDaty *>(jakoEkran<faktury::TForm_FV_tresc>(e)->Form_FV_przycisk->DE_sprz);
         },
         [](EkranDokowany *e) { return jakoEkran<faktury::TForm_FV_tresc>(e)->Form_FV_przycisk->Edit_forma; },
         [](EkranDokowany *e) {
             faktury::TForm_FV_przycisk *p = jakoEkran<faktury::TForm_FV_tresc>(e)->Form_FV_przycisk;
             p->Form_wyb_k->Edit_nazwa->setText(QStringLiteral("Kupiec S.A."));
             p->Form_wyb_k->Edit_adres->setText(QStringLiteral("ul. Krótka 2, 00-002 Kraków"));
             // the approval's question of the document's kind, taken as offered
             naModalnymVDialog<faktury::TForm_FV_F9>([](faktury::TForm_FV_F9 *f9) { f9->Button_OK->click(); });
         },
         Qt::Key_F9,
         [](EkranDokowany *e) { return jakoEkran<faktury::TForm_FV_tresc>(e)->Form_FV_przycisk->Button_F9; },
         [](db::Connection &f) { return f.queryValue("SELECT COUNT(*) FROM fv_lista").toInt(); },
         [](db::Connection &f) { return dzienBazy(f.queryValue("SELECT data_fv FROM fv_lista WHERE id = (SELECT MAX(id) FROM fv_lista)")); },
         true},
    };
    return e;
}

// What is typed into the date holding 17.11.2026, and what comes of it.
struct DataWpisana
{
    const char *opis;
    bool czesc; // into the day picked with the arrows; else over the whole date, as Tab leaves it selected
    const char *klawisze;
    QStringList ostrzezenie; // "<reason>/<typed>", said beside the field in turn; empty: taken
    QDate data;
};

const std::vector<DataWpisana> &wpisaneDaty()
{
    static const std::vector<DataWpisana> w = {
        // (a day November lacks, "3111", is refused at its last key already)
        {"a year not whole, typed whole", false, "3011202", {QStringLiteral("Nieprawidłowa data/3011202")}, kDataPrzed},
        {"day 0 left in the day", true, "0", {QStringLiteral("Dzień spoza zakresu od 1 do 30/0")}, kDataPrzed},
        {"a day November lacks, typed whole", false, "31.11.2026",
         {QStringLiteral("Nieprawidłowa data/31.11"), QStringLiteral("Nieprawidłowa data/31.11.2026")},
         kDataPrzed},
        {"a day and month typed whole", false, "2011", {}, QDate(2026, 11, 20)},
        {"a day of one digit", true, "5", {}, QDate(2026, 11, 5)},
    };
    return w;
}

} // namespace

class DatyPrzedZapisemTest : public QObject
{
    Q_OBJECT
    OknoGlowneTestowe m_t;
    int m_ks = 0;
    // The main database with the VAT and lump-sum rates and the firm "Firma
    // testowa" opened once: each case starts from its own copy of both.
    vimo::testing::WzorFirmy m_wzor;

    // Comes into the field by Tab and types the case, the day picked with
    // the arrows for a part; false when the field did not take the focus.
    void wpisz(EkranDokowany *s, const EkranZData &e, const DataWpisana &w)
    {
        dialogi::PoleDaty *pole = e.pole(s);
        QVERIFY(pole);
        pole->ustawDate(TDate::fromQDate(kDataPrzed));
        QWidget *skad = e.skad(s);
        skad->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(skad->hasFocus());
        pole->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pole->hasFocus());
        if (w.czesc) {
            QTest::keyClick(pole, Qt::Key_Down);
            QTest::keyClick(pole, Qt::Key_Up);
            QCOMPARE(pole->currentSection(), QDateTimeEdit::DaySection);
        }
        QCOMPARE(pole->date(), kDataPrzed);
        QTest::keyClicks(pole, QString::fromLatin1(w.klawisze));
    }

    // The save by its key typed in the date, or (0) by a click on the
    // screen's save button.
    static void zapisz(EkranDokowany *s, const EkranZData &e, QWidget *pole, int klawisz)
    {
        if (klawisz != 0) {
            QTest::keyClick(pole, Qt::Key(klawisz));
            return;
        }
        QPushButton *b = e.przycisk(s);
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void init()
    {
        if (!m_wzor.zbudowany())
            QVERIFY2(m_wzor.zbuduj(QStringLiteral("Firma testowa"),
                                   [](db::Connection &c) {
                                       db::Transaction tr(c);
                                       Tdm::zapisz_vat(tr);
                                       Tdm::zapisz_rycz(tr);
                                       tr.commit();
                                   },
                                   "stawki-vat-ryczaltu"),
                     "the databases of the cases could not be made");
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.otworzFirmeZWzoru(m_wzor).ok);
        m_ks = m_t.dm->FBCONNf->queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        QVERIFY(m_t.pokaz());
        okres.rok = 2026;
        okres.mc = 11;
        data_robocza = TDate::fromYmd(2026, 11, 17);
        // what the opening said is not the case's
        m_t.okna.komunikaty.clear();
    }
    void cleanup() { m_t.sprzataj(); }

    void typedDateThenTheSaveKey_data()
    {
        QTest::addColumn<int>("ekran");
        QTest::addColumn<int>("wpis");
        QTest::addColumn<int>("klawisz");
        for (size_t i = 0; i < ekranyZData().size(); ++i)
            for (size_t j = 0; j < wpisaneDaty().size(); ++j) {
                QTest::addRow("%s: %s", ekranyZData()[i].nazwa, wpisaneDaty()[j].opis) << int(i) << int(j) << int(ekranyZData()[i].zapis);
                // Enter walks on from the date: a refused one keeps the focus.
                if (!wpisaneDaty()[j].ostrzezenie.isEmpty() && ekranyZData()[i].zapis != Qt::Key_Return)
                    QTest::addRow("%s: %s, Enter", ekranyZData()[i].nazwa, wpisaneDaty()[j].opis) << int(i) << int(j) << int(Qt::Key_Return);
                // a click on the save button, its press taking the focus from the date
                QTest::addRow("%s: %s, a click", ekranyZData()[i].nazwa, wpisaneDaty()[j].opis) << int(i) << int(j) << 0;
            }
    }
    void typedDateThenTheSaveKey()
    {
        QFETCH(int, ekran);
        QFETCH(int, wpis);
        QFETCH(int, klawisz);
        const EkranZData &e = ekranyZData()[size_t(ekran)];
        const DataWpisana &w = wpisaneDaty()[size_t(wpis)];
        db::Connection &f = *m_t.dm->FBCONNf;
        QPointer<EkranDokowany> s = e.otworz(m_t, m_ks);
        QVERIFY2(s, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(QTest::qWaitForWindowExposed(s->window()));
        QTRY_VERIFY(s->isVisible());
        s->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        const int przed = e.wierszy(f);
        dialogi::PoleDaty *pole = e.pole(s);
        QVERIFY(pole);
        // filled in whatever comes: a refused date must not let a whole entry through
        e.wypelnij(s);

        if (!w.ostrzezenie.isEmpty()) {
            QStringList pokazane, pytania, odmowy, niewidoczne;
            {
                // the reason beside the field; any box or question (the save's) fails the case
                testing::PudelkoKomunikatow pudelko;
                testing::PudloOdmow pudlo;
                wpisz(s, e, w);
                if (!QTest::currentTestFailed())
                    zapisz(s, e, pole, klawisz);
                // (left by a click, the reason comes once the focus has settled)
                QTRY_VERIFY(pudlo.pokazane.size() >= w.ostrzezenie.size());
                pokazane = pudelko.pokazane;
                pytania = pudelko.pytania;
                odmowy = pudlo.pokazane;
                niewidoczne = pudlo.niewidoczne;
            }
            QVERIFY2(s && s->isVisible(), "the screen closed");
            QCOMPARE(odmowy, w.ostrzezenie);
            QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
            QCOMPARE(pokazane, QStringList());
            QVERIFY2(pytania.isEmpty(), qPrintable(pytania.join(u'|')));
            QVERIFY(pole->hasFocus());
            QCOMPARE(pole->date(), kDataPrzed);
            QCOMPARE(e.wierszy(f), przed);
            // A click on another field: the keys typed next land there, the
            // date keeping what was typed; the save from there (its key, or a
            // click on its button) is refused, the focus back in the date.
            if (auto *inne = qobject_cast<QLineEdit *>(e.skad(s))) {
                const QString tekstDaty = pole->findChild<QLineEdit *>()->text();
                testing::PudloOdmow pudlo;
                QTest::mouseClick(inne, Qt::LeftButton);
                QTRY_VERIFY(inne->hasFocus());
                inne->selectAll();
                QTest::keyClicks(inne, QStringLiteral("FV/1/11"));
                QCOMPARE(inne->text(), QStringLiteral("FV/1/11"));
                QTRY_COMPARE(pole->findChild<QLineEdit *>()->text(), tekstDaty);
                QVERIFY(inne->hasFocus());
                if (klawisz != 0)
                    QTest::keyClick(inne, Qt::Key(e.zapis));
                else
                    QTest::mouseClick(e.przycisk(s), Qt::LeftButton);
                QVERIFY2(s && s->isVisible(), "the screen closed");
                QTRY_VERIFY(pole->hasFocus());
                // said of the text kept
                QVERIFY(!pudlo.pokazane.isEmpty());
                QCOMPARE(pudlo.pokazane.last().section(u'/', 1), tekstDaty);
                QVERIFY2(pudlo.niewidoczne.isEmpty(), qPrintable(pudlo.niewidoczne.join(u'|')));
                QCOMPARE(inne->text(), QStringLiteral("FV/1/11"));
                QCOMPARE(pole->date(), kDataPrzed);
                QCOMPARE(e.wierszy(f), przed);
            }
            s->zamknij();
            QTRY_VERIFY(s.isNull());
            QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
            return;
        }

        wpisz(s, e, w);
        zapisz(s, e, pole, klawisz);
        if (!e.zostaje)
            QTRY_VERIFY2(s.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        QTRY_VERIFY2(e.wierszy(f) == przed + 1, qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        QCOMPARE(e.zapisana(f), w.data);
        if (s)
            s->zamknij();
        QTRY_VERIFY(s.isNull());
    }
};

VIMO_QTEST(DatyPrzedZapisemTest)
#include "daty_przed_zapisem_qtest.moc"
