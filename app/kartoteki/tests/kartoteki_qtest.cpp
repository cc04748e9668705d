#include "vimo_qtest.h"
#include "odmowy_pokazane.h"

#include "kolko_testowe.h"
#include "okno_glowne_testowe.h"
#include "modalne_vdialog.h"

#include "polecenia_kartotek.h"
#include "tform_firma.h"
#include "tform_konfiguracja.h"
#include "tform_opisy.h"
#include "tform_urz_sk.h"
#include "tform_mce.h"
#include "urzedy_skarbowe.h"

#include <dbgrid.h>
#include <kwoty_wpisane.h>
#include <odmowa_pola.h>
#include <inifile.h>
#include <inivalues.h>
#include <kolko_pol.h>
#include <sciezki.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_main.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <pole_daty.h>

#include <QTest>

#include <memory>

using vimo::kartoteki::RozliczenieDoZmiany;
using vimo::kartoteki::TForm_US_edit;
using vimo::kartoteki::TForm_firma;
using vimo::kartoteki::TForm_konfiguracja;
using vimo::kartoteki::TForm_opisy;
using vimo::kartoteki::TForm_urz_sk;
using vimo::kartoteki::pokaz_dane_firmy;
using vimo::kartoteki::wlacz_kartoteki;
using vimo::dialogi::PoleDaty;

using namespace vimo;
using namespace vimo::kartoteki;

namespace {

// A grab of the screen for a look: written where VIMO_ZRZUTY points.
void zrzut(QWidget *w, const char *nazwa)
{
    const QString folder = qEnvironmentVariable("VIMO_ZRZUTY");
    if (!folder.isEmpty())
        w->grab().save(folder + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

// The messages, without the notice of the first opening of a firm
// database by this program version.
QStringList komunikatyKartotek(const vimo::testing::OknaTestowe &o)
{
    QStringList w;
    for (const QString &k : o.komunikaty)
        if (!k.contains(QStringLiteral("nie była otwierana aktualną wersją programu")))
            w << k;
    return w;
}

// Runs `akcja` on the tax-office list once the main window shows it, so
// that a test may press a button that waits for the list's choice.
void naLiscieUrzedow(rama::TMain_form *okno, std::function<void(TForm_urz_sk *)> akcja)
{
    gdyWidoczny<TForm_urz_sk>(
        [okno = QPointer<rama::TMain_form>(okno)]() -> TForm_urz_sk * {
            auto *fg = okno ? qobject_cast<grids::TForm_grid *>(okno->Panel_main->currentWidget()) : nullptr;
            auto *lista = fg ? fg->findChild<TForm_urz_sk *>() : nullptr;
            return lista && fg->CDS.active() ? lista : nullptr;
        },
        std::move(akcja));
}

// Types `tekst` as keys, Polish letters included.
void wpisz(QWidget *w, const QString &tekst)
{
    for (const QChar c : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// The company-data screen, the tax-office list and its editor docked in a
// real main window over a real main database and an open firm.
class TFormFirmaTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    // The main database with the firm "Piekarnia" or "Spółka" added and
    // opened once (its first opening's pass, seed rows and version key):
    // a test that starts from such a new firm opens its own copy of both.
    vimo::testing::WzorFirmy m_piekarnia, m_spolka;
    QPointer<TForm_firma> m_f;
    db::Connection *f() { return m_t.dm->FBCONNf; }
    // A key on the list's grid once the main window is active again (a
    // modal dialog that has just closed gives the activation back later).
    void klawiszListy(grids::TForm_grid *fg, Qt::Key k)
    {
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        fg->grid->setFocus();
        QTRY_VERIFY(fg->grid->hasFocus());
        QTest::keyClick(fg->grid, k);
    }

    bool otworz()
    {
        m_t.okno->akcja(QStringLiteral("Danefirmy1Click"))->trigger();
        m_f = qobject_cast<TForm_firma *>(m_t.okno->Panel_main->currentWidget());
        return m_f && m_f->isVisible();
    }
    // Two offices with accounts of their own.
    void urzedy()
    {
        db::Transaction t(*m_t.conn);
        Tdm::zapisz_us(t);
        t.commit();
        for (const auto &[kod, konto, pit] : {std::tuple{1435, "11 1111", "22 2222"}, std::tuple{201, "33 3333", ""}}) {
            const int id = m_t.conn->queryValue("SELECT id FROM urz_sk WHERE nr_ident=:x", {{"x", kod}}).toInt();
            urzedy::DaneUrzedu d;
            d.idp = id;
            d.ident = kod;
            d.nazwa = QString::fromUtf8(m_t.conn->queryValue("SELECT nazwa FROM urz_sk WHERE id=:x", {{"x", id}})
                                            .toTrimmed());
            d.adres = QStringLiteral("Adres ") + QString::number(kod);
            d.konto = QString::fromLatin1(konto);
            d.konto_pit = QString::fromLatin1(pit);
            QVERIFY(urzedy::zapisz(*m_t.conn, d, QStringLiteral("ADM")).ok);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_piekarnia.zbuduj(QStringLiteral("Piekarnia"), {}, "piekarnia")
                     && m_spolka.zbuduj(QStringLiteral("Spółka"), {}, "spolka"),
                 "the databases of the tests could not be made");
    }
    void init()
    {
        QVERIFY(m_t.przygotuj());
        wlacz_kartoteki(*m_t.okno);
        QVERIFY(m_t.pokaz());
    }
    void cleanup() { m_t.sprzataj(); }

    void noFirmOpenSaysSo()
    {
        m_t.okno->akcja(QStringLiteral("Danefirmy1Click"))->trigger();
        QVERIFY(!qobject_cast<TForm_firma *>(m_t.okno->Panel_main->currentWidget()));
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>")});
    }

    // A natural person's birth date typed as a day February lacks
    // ("30.02.2024"), Dane firmy then saved by Esc → "Zapisać zmiany?" →
    // "Tak", a click on "Zapisz" or PgDn: nothing written, the reason beside
    // the date and the focus in it; a day it has is saved as typed.
    void aBirthDateOfNoDayIsSavedByNoWay_data()
    {
        QTest::addColumn<int>("droga");
        QTest::newRow("Esc, Tak") << 0;
        QTest::newRow("a click on Zapisz") << 1;
        QTest::newRow("PgDn") << 2;
    }
    void aBirthDateOfNoDayIsSavedByNoWay()
    {
        QFETCH(int, droga);
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        m_f->RB_osf->setChecked(true);
        const auto wpisz = [this](const QString &data) {
            m_f->DE_data_ur->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(m_f->DE_data_ur->hasFocus());
            m_f->DE_data_ur->selectAll();
            QTest::keyClicks(m_f->DE_data_ur, data);
        };
        const auto zapisz = [&] {
            // "Tak" to each question: the save's, then the correction's
            m_t.okna.odpowiedzi = {1, 1};
            switch (droga) {
            case 0: QTest::keyClick(m_f->DE_data_ur, Qt::Key_Escape); break;
            case 1: QTest::mouseClick(m_f->Button_zapisz, Qt::LeftButton); break;
            default: QTest::keyClick(m_f->DE_data_ur, Qt::Key_PageDown); break;
            }
        };
        testing::PudloOdmow odmowy;
        wpisz(QStringLiteral("30.02.2024"));
        zapisz();
        QTRY_VERIFY(!odmowy.pokazane.isEmpty());
        QTRY_COMPARE(odmowy.pokazane.last(), QStringLiteral("Nieprawidłowa data/30.02.2024"));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY(m_f && m_f->isVisible());
        QTRY_VERIFY(m_f->DE_data_ur->hasFocus());
        QVERIFY(f()->queryValue("SELECT data_ur FROM firma").isNull());
        wpisz(QStringLiteral("29.02.2024"));
        zapisz();
        QTRY_COMPARE(f()->queryValue("SELECT data_ur FROM firma").toDate().dayNumber(),
                     (db::Date{2024, 2, 29}).dayNumber());
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList());
    }

    // Typed values and PgDn correct the row; Esc closes; a change from a
    // year that has its row is refused, one from a new year adds a row.
    void saveCorrectionAndChange()
    {
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        QCOMPARE(m_f->windowTitle(), QStringLiteral("FIRMA - DANE FIRMY"));
        QCOMPARE(m_f->Label_naglowek->text(), QStringLiteral("Dane obowiązują od Zawsze"));
        QVERIFY(!m_f->Button_usun->isEnabled());
        QCOMPARE(m_f->rok_f->value(), 2000);

        m_f->RB_nieosf->setChecked(true);
        m_f->Edit_nazwa->setFocus();
        m_f->Edit_nazwa->selectAll();
        QTest::keyClicks(m_f->Edit_nazwa, QStringLiteral("O'Brien & Syn"));
        QTest::keyClick(m_f->Edit_nazwa, Qt::Key_Return);
        QTest::keyClicks(m_f->Edit_regon, QStringLiteral("123456785"));
        m_f->Edit_miasto->setFocus();
        wpisz(m_f->Edit_miasto, QStringLiteral("Łódź"));
        m_f->RB_vue_kw->setChecked(true);
        m_f->RB_ryczalt->setChecked(true);
        QTest::keyClick(m_f->Edit_miasto, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Zapisać dane jako poprawkę?"));
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList());
        db::QueryResult r = f()->query("SELECT * FROM firma");
        QCOMPARE(r.size(), size_t{1});
        QCOMPARE(QString::fromStdString(r.at(0, "nazwa").toTrimmed()), QStringLiteral("O'Brien & Syn"));
        QCOMPARE(QString::fromStdString(r.at(0, "regon").toTrimmed()), QStringLiteral("123456785"));
        QCOMPARE(QString::fromStdString(r.at(0, "miasto").toTrimmed()), QStringLiteral("Łódź"));
        QCOMPARE(r.at(0, "vue_3").toTrimmed(), std::string("T"));
        QCOMPARE(r.at(0, "ryczalt").toTrimmed(), std::string("T"));
        QCOMPARE(r.at(0, "osf").toTrimmed(), std::string("N"));
        QVERIFY(r.at(0, "data_ur").isNull());

        // A natural person's birth date typed in one go is stored; emptied
        // again it is no date (NULL).
        m_f->RB_osf->setChecked(true);
        m_f->DE_data_ur->setFocus();
        m_f->DE_data_ur->selectAll();
        QTest::keyClicks(m_f->DE_data_ur, QStringLiteral("17.05.1980"));
        QTest::keyClick(m_f->DE_data_ur, Qt::Key_PageDown);
        QCOMPARE(f()->queryValue("SELECT data_ur FROM firma").toDate().dayNumber(), (db::Date{1980, 5, 17}).dayNumber());
        m_f->DE_data_ur->setFocus();
        m_f->DE_data_ur->selectAll();
        QTest::keyClick(m_f->DE_data_ur, Qt::Key_Delete);
        QTest::keyClick(m_f->DE_data_ur, Qt::Key_PageDown);
        QVERIFY(f()->queryValue("SELECT data_ur FROM firma").isNull());
        m_f->RB_nieosf->setChecked(true);

        // Answered No: nothing is written.
        m_f->Edit_email->setText(QStringLiteral("nie@example.test"));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(m_f->Edit_email, Qt::Key_PageDown);
        QVERIFY(f()->queryValue("SELECT email FROM firma").toTrimmed().empty());

        // A change from 2000, then again from 2000.
        m_f->CB_zapisz_jako->setCurrentIndex(1);
        QVERIFY(m_f->rok_f->isVisible());
        m_f->rok_f->setValue(2025);
        QTest::keyClick(m_f->Edit_email, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Zapisać dane jako zmianę od 2025 roku?"));
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM firma").toInt(), 2);
        QCOMPARE(f()->queryValue("SELECT email FROM firma WHERE od_r=2025").toTrimmed(),
                 std::string("nie@example.test"));
        QCOMPARE(m_f->Label_naglowek->text(), QStringLiteral("Dane obowiązują od 2025"));
        QVERIFY(m_f->Button_usun->isEnabled());
        zrzut(m_f, "dane_firmy");
        m_f->CB_zapisz_jako->setCurrentIndex(1);
        m_f->rok_f->setValue(2025);
        QTest::keyClick(m_f->Edit_email, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna).last(),
                 QStringLiteral("UWAGA/Tabela zawiera dane firmy/obowiązujące od podanego roku"));
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM firma").toInt(), 2);

        // Typing and Esc asks "Zapisać zmiany?": "Anuluj" stays with what
        // was typed, "Nie" closes and writes nothing.
        m_t.okna.pytania.clear();
        m_f->Edit_nazwa->setFocus();
        QTest::keyClicks(m_f->Edit_nazwa, QStringLiteral("XYZ"));
        m_t.okna.odpowiedzi = {3};
        QTest::keyClick(m_f->Edit_nazwa, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        QVERIFY(m_f && m_f->isVisible());
        QVERIFY(m_f->Edit_nazwa->text().endsWith(QStringLiteral("XYZ")));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(m_f->Edit_nazwa, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_f);
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM firma WHERE nazwa LIKE '%XYZ%'").toInt(), 0);
        QCOMPARE(m_t.okna.pytania.size(), 2);
        // Reopened with nothing typed, Esc closes at once.
        QVERIFY(otworz());
        m_t.okna.pytania.clear();
        QTest::keyClick(m_f->Edit_nazwa, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_f);
        QCOMPARE(m_t.okna.pytania, QStringList());
        // The name and the tax office changed, Esc and "Tak": saved as the
        // save asks it, and there on reopening.
        QVERIFY(otworz());
        m_f->Edit_nazwa->setFocus();
        m_f->Edit_nazwa->selectAll();
        QTest::keyClicks(m_f->Edit_nazwa, QStringLiteral("Nowa Nazwa"));
        const int urzad = m_f->VE_id_us->value() + 1;
        m_f->VE_id_us->setValue(urzad);
        m_t.okna.pytania.clear();
        m_t.okna.odpowiedzi = {1, 1};
        QTest::keyClick(m_f->Edit_nazwa, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_f);
        QCOMPARE(m_t.okna.pytania.value(0), QStringLiteral("Zapisać zmiany?"));
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM firma WHERE nazwa = 'Nowa Nazwa'").toInt(), 1);
        QVERIFY(otworz());
        QCOMPARE(m_f->Edit_nazwa->text(), QStringLiteral("Nowa Nazwa"));
        QCOMPARE(m_f->VE_id_us->value(), urzad);
        m_f->Button_escClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_f);
        // The data module follows the saved data.
        QCOMPARE(m_t.dm->firma.email, QStringLiteral("nie@example.test"));
    }

    // The firm's REGON under the program's keys rule: a letter refused at
    // its key, dashes taken; a wrong check digit refused at the save with
    // its reason, nothing written; the valid one kept as its digits.
    void theRegonIsItsDigitsWithAValidCheckDigit()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        m_f->RB_nieosf->setChecked(true);
        const QString blad = testing::sprawdzKlawiszePola(
            QStringLiteral("REGON"), m_f->Edit_regon, m_f->Edit_regon,
            {{"a letter", QStringLiteral("12a345678901234"), false, QStringLiteral("12345678901234"), QStringLiteral("Niedozwolony znak „a”")},
             {"dashes", QStringLiteral("123-456-784"), false, QStringLiteral("123-456-784"), {}}},
            [this] {
                m_f->Edit_regon->clear();
                m_f->Edit_regon->setFocus(Qt::TabFocusReason);
            });
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        m_t.okna.komunikaty.clear();
        QTest::keyClick(m_f->Edit_regon, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna).value(0).contains(QStringLiteral("Nieprawidłowy REGON: błędna cyfra kontrolna")),
                 true);
        QVERIFY(f()->queryValue("SELECT regon FROM firma").toTrimmed().empty());
        m_f->Edit_regon->setText(QStringLiteral("123-456-785"));
        QTest::keyClick(m_f->Edit_regon, Qt::Key_PageDown);
        QCOMPARE(f()->queryValue("SELECT regon FROM firma").toTrimmed(), std::string("123456785"));
    }

    // The VAT-UE and VAT-27 periods show apart from VAT-7's and are saved
    // apart; opened from a declaration's prompt, only the group of that
    // declaration is yellow.
    // A birth date typed the ways a bookkeeper types it: into the empty
    // field reached by Tab or by a click, with or without dots, after an
    // arrow key, over a date already there, and left by Tab or by a click
    // elsewhere.
    void birthDateTyping_data()
    {
        QTest::addColumn<QString>("jak");
        QTest::addColumn<QString>("tekst");
        for (const char *jak : {"tab", "klik", "strzalka", "zdata"}) {
            QTest::newRow((QByteArray(jak) + " cyfry").constData()) << QString::fromLatin1(jak) << QStringLiteral("15031975");
            QTest::newRow((QByteArray(jak) + " kropki").constData()) << QString::fromLatin1(jak) << QStringLiteral("15.03.1975");
        }
    }
    void birthDateTyping()
    {
        QFETCH(QString, jak);
        QFETCH(QString, tekst);
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        m_f->RB_osf->setChecked(true);
        PoleDaty *p = m_f->DE_data_ur;
        if (jak == u"zdata")
            p->ustawDate(TDate::fromQDate(QDate(1980, 1, 2)));
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        if (jak == u"klik") {
            QTest::mouseClick(p->findChild<QLineEdit *>(), Qt::LeftButton, {}, QPoint(5, p->height() / 2));
        } else {
            m_f->Edit_imie->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(m_f->Edit_imie, Qt::Key_Tab);
        }
        QTRY_VERIFY(p->hasFocus());
        if (jak == u"strzalka")
            QTest::keyClick(p, Qt::Key_Left);
        QTest::keyClicks(p, tekst);
        if (jak == u"klik")
            QTest::mouseClick(m_f->Edit_kraj, Qt::LeftButton);
        else
            QTest::keyClick(p, Qt::Key_Tab);
        QVERIFY(!p->hasFocus());
        QCOMPARE(p->data(), TDate::fromQDate(QDate(1975, 3, 15)));
        QCOMPARE(p->text(), QStringLiteral("15.03.1975"));
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList());
    }

    // The form scrolled with the wheel over a birth date, the tax office's
    // number and "save as", and then a correction typed and saved: nothing
    // but what was typed changes, for the firm and for a partner alike.
    void wheelOverTheFormChangesNoFieldWithoutTheFocus()
    {
        const std::unique_ptr<QObject> zasada(kolko::zmianaKolkiemTylkoZFokusem(*qApp));
        QVERIFY(m_t.otworzFirmeZWzoru(m_spolka).ok);
        f()->execute("UPDATE firma SET osf='T', data_ur='1980-03-15', id_us=1811");
        f()->execute("UPDATE wspolnicy SET data_ur='1975-06-20', id_us=1811");
        QVERIFY(otworz());
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get(), testing::OknoGlowneTestowe::kTerminOkna));
        QCOMPARE(m_f->DE_data_ur->text(), QStringLiteral("15.03.1980"));
        QCOMPARE(m_f->VE_id_us->value(), 1811);
        const int zapiszJako = m_f->CB_zapisz_jako->currentIndex();

        m_f->Edit_ulica->setFocus();
        QTRY_VERIFY(m_f->Edit_ulica->hasFocus());
        QTest::keyClicks(m_f->Edit_ulica, QStringLiteral("Polna"));
        for (QWidget *w : {static_cast<QWidget *>(m_f->DE_data_ur), static_cast<QWidget *>(m_f->VE_id_us),
                           static_cast<QWidget *>(m_f->CB_zapisz_jako)})
            for (int i = 0; i < 3; ++i)
                QVERIFY2(testing::kolkoNad(w, -1), qPrintable(w->objectName()));
        QCOMPARE(m_f->DE_data_ur->text(), QStringLiteral("15.03.1980"));
        QCOMPARE(m_f->VE_id_us->value(), 1811);
        QCOMPARE(m_f->CB_zapisz_jako->currentIndex(), zapiszJako);
        QVERIFY(m_f->Edit_ulica->hasFocus());
        QTest::keyClick(m_f->Edit_ulica, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Zapisać dane jako poprawkę?"));
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList());
        db::QueryResult r = f()->query("SELECT ulica, data_ur, id_us FROM firma");
        QCOMPARE(r.size(), size_t{1});
        QCOMPARE(QString::fromStdString(r.at(0, "ulica").toTrimmed()), QStringLiteral("Polna"));
        QCOMPARE(r.at(0, "data_ur").toDate().dayNumber(), (db::Date{1980, 3, 15}).dayNumber());
        QCOMPARE(r.at(0, "id_us").toInt(), 1811);

        // The partner's data, the share and the name typed.
        QTest::keyClick(m_f->DBGrid_firma, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(m_f->PageControl1->currentIndex(), 2);
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        QVERIFY(m_f->Panel_wsp->isVisible());
        QCOMPARE(m_f->DE_wsp_data_ur->text(), QStringLiteral("20.06.1975"));
        QCOMPARE(m_f->VE_wsp_id_us->value(), 1811);
        m_f->Edit_wsp_nazwisko->setFocus();
        QTRY_VERIFY(m_f->Edit_wsp_nazwisko->hasFocus());
        m_f->Edit_wsp_nazwisko->selectAll();
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("Nowak"));
        for (QWidget *w : {static_cast<QWidget *>(m_f->DE_wsp_data_ur), static_cast<QWidget *>(m_f->VE_wsp_id_us)})
            for (int i = 0; i < 3; ++i)
                QVERIFY2(testing::kolkoNad(w, -1), qPrintable(w->objectName()));
        QCOMPARE(m_f->DE_wsp_data_ur->text(), QStringLiteral("20.06.1975"));
        QCOMPARE(m_f->VE_wsp_id_us->value(), 1811);
        QVERIFY(m_f->Edit_wsp_nazwisko->hasFocus());
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        r = f()->query("SELECT nazwisko, data_ur, id_us FROM wspolnicy");
        QCOMPARE(r.size(), size_t{1});
        QCOMPARE(QString::fromStdString(r.at(0, "nazwisko").toTrimmed()), QStringLiteral("Nowak"));
        QCOMPARE(r.at(0, "data_ur").toDate().dayNumber(), (db::Date{1975, 6, 20}).dayNumber());
        QCOMPARE(r.at(0, "id_us").toInt(), 1811);
    }

    void vatUeAndVat27Groups()
    {
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        f()->execute("UPDATE firma SET vat3='N', vue_3='T', v27_3='N'");
        const struct { RozliczenieDoZmiany r; bool vue; bool v27; const char *zrzutu; } przypadki[] = {
            {RozliczenieDoZmiany::zadne, false, false, nullptr},
            {RozliczenieDoZmiany::vatUe, true, false, "dane_firmy_vat_ue"},
            {RozliczenieDoZmiany::vat27, false, true, nullptr},
        };
        for (const auto &p : przypadki) {
            pokaz_dane_firmy(m_t.okno.get(), m_t.okno->Button_QX, p.r);
            m_f = qobject_cast<TForm_firma *>(m_t.okno->Panel_main->currentWidget());
            QVERIFY(m_f && m_f->isVisible());
            QVERIFY(m_f->RB_vat7_mc->isChecked());
            QVERIFY(m_f->RB_vue_kw->isChecked());
            QVERIFY(m_f->RB_v27_mc->isChecked());
            const auto zolta = [](QGroupBox *g) {
                return g->autoFillBackground() && g->palette().color(QPalette::Window) == QColor(Qt::yellow);
            };
            QCOMPARE(zolta(m_f->GB_vue), p.vue);
            QCOMPARE(zolta(m_f->GB_v27), p.v27);
            QVERIFY(!zolta(m_f->GB_vat7));
            if (p.zrzutu)
                zrzut(m_f->GB_vue, p.zrzutu);
            if (p.r == RozliczenieDoZmiany::vat27) {
                // The marked group is saved like any other.
                m_f->RB_v27_kw->setChecked(true);
                m_f->RB_vue_mc->setChecked(true);
                m_f->Edit_nazwa->setFocus();
                QTest::keyClick(m_f->Edit_nazwa, Qt::Key_PageDown);
                QCOMPARE(f()->queryValue("SELECT vat3||vue_3||v27_3 FROM firma").toString(), std::string("NNT"));
            }
            m_f->Button_escClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_VERIFY(!m_f);
        }
    }

    // A book's year left short of a year ("19" on the way to 2019) is
    // refused with its reason when the book is saved, the panel kept with
    // it, not the year before put back over it; the year typed then is
    // the one saved.
    void aBooksYearLeftShortIsRefusedNotPutBack()
    {
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        QTest::keyClick(m_f->DBGrid_firma, Qt::Key_2, Qt::AltModifier);
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_F3);
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        m_f->Edit_nazwa_ks->clear();
        wpisz(m_f->Edit_nazwa_ks, QStringLiteral("Księga sklepu"));
        auto nowych = [this] {
            return f()->queryValue("SELECT COUNT(*) FROM ksiegi WHERE nazwa='Księga sklepu'").toInt();
        };
        {
            testing::PudloOdmow odmowy;
            m_f->VE_od_roku->setFocus();
            QTRY_VERIFY(m_f->VE_od_roku->hasFocus());
            m_f->VE_od_roku->selectAll();
            wpisz(m_f->VE_od_roku, QStringLiteral("19"));
            QTest::keyClick(m_f->VE_od_roku, Qt::Key_PageDown);
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Liczba spoza zakresu od 2000 do 2100/19")});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        }
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        QVERIFY(m_f->VE_od_roku->hasFocus());
        QCOMPARE(m_f->VE_od_roku->cleanText(), QStringLiteral("19"));
        QCOMPARE(nowych(), 0);
        m_f->VE_od_roku->selectAll();
        wpisz(m_f->VE_od_roku, QStringLiteral("2019"));
        QTest::keyClick(m_f->VE_od_roku, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_ksiegi->isVisible());
        QCOMPARE(nowych(), 1);
        QCOMPARE(QString::fromStdString(
                     f()->queryValue("SELECT od_roku FROM ksiegi WHERE nazwa='Księga sklepu'").toTrimmed()),
                 QStringLiteral("2019"));
    }

    // Alt+2, F3, typed, PgDn: a new book with its base number of the work
    // year; Esc in the open panel writes nothing; the only book stays.
    void booksTab()
    {
        QVERIFY(m_t.otworzFirmeZWzoru(m_piekarnia).ok);
        QVERIFY(otworz());
        QTest::keyClick(m_f->DBGrid_firma, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(m_f->PageControl1->currentIndex(), 1);
        QCOMPARE(m_f->CDS_ksiegi.recordCount(), 1);
        const int przed = f()->queryValue("SELECT COUNT(*) FROM ksiegi").toInt();

        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_F3);
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        QVERIFY(!m_f->Button_ks_F3->isEnabled());
        QCOMPARE(m_f->Panel_ksiegi->title(), QStringLiteral(" Dane nowej księgi "));
        QCOMPARE(m_f->VE_od_roku->value(), okres.rok);
        QCOMPARE(m_f->VE_do_roku->value(), 2100);
        m_f->Edit_nazwa_ks->clear();
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList{QStringLiteral("UWAGA/Nazwa księgi nie może być pusta/")});
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        wpisz(m_f->Edit_nazwa_ks, QStringLiteral("Księga sklepu"));
        zrzut(m_f, "dane_firmy_ksiegi");
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_ksiegi->isVisible());
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM ksiegi").toInt(), przed + 1);
        const int id = f()->queryValue("SELECT id FROM ksiegi WHERE nazwa='Księga sklepu'").toInt();
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM ksiegi_nb WHERE id_ks=:x AND rok=:r", {{"x", id}, {"r", okres.rok}})
                     .toInt(),
                 1);
        QCOMPARE(m_f->CDS_ksiegi.fieldByName("ID").asInteger(), id);

        // F4 and Esc with nothing changed closes the panel without a word.
        m_t.okna.pytania.clear();
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_F4);
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_ksiegi->isVisible());
        QCOMPARE(m_t.okna.pytania, QStringList());

        // F4, a typed name, Esc asks "Zapisać zmiany?": "Anuluj" stays with
        // the name, "Nie" closes the panel writing nothing.
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_F4);
        QCOMPARE(m_f->Label_nr_baz->text(), QStringLiteral("(zmiana spowoduje przenumerowanie)"));
        wpisz(m_f->Edit_nazwa_ks, QStringLiteral("XYZ"));
        m_t.okna.odpowiedzi = {3};
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania, pytanie);
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        QCOMPARE(m_f->Edit_nazwa_ks->text(), QStringLiteral("XYZ"));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_ksiegi->isVisible());
        QVERIFY(m_f->isVisible());
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM ksiegi WHERE nazwa LIKE '%XYZ%'").toInt(), 0);

        // "Tak" saves as PgDn does: a blank name is refused and the panel
        // stays; a name is written.
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_F4);
        m_f->Edit_nazwa_ks->clear();
        m_t.okna.pytania.clear();
        m_t.okna.komunikaty.clear();
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania, pytanie);
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList{QStringLiteral("UWAGA/Nazwa księgi nie może być pusta/")});
        QVERIFY(m_f->Panel_ksiegi->isVisible());
        wpisz(m_f->Edit_nazwa_ks, QStringLiteral("Księga hurtu"));
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->Edit_nazwa_ks, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_ksiegi->isVisible());
        QCOMPARE(QString::fromStdString(f()->queryValue("SELECT nazwa FROM ksiegi WHERE id=:x", {{"x", id}}).toTrimmed()),
                 QStringLiteral("Księga hurtu"));

        // Del answered Yes marks the book deleted; then the only book stays.
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_Delete);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("OSTRZEŻENIE: Usunięcie księgi skasuje zapisy w niej wykonane!"));
        QCOMPARE(f()->queryValue("SELECT skasowany FROM ksiegi WHERE id=:x", {{"x", id}}).toTrimmed(), std::string("T"));
        QCOMPARE(m_f->CDS_ksiegi.recordCount(), 1);
        QTest::keyClick(m_f->DBGrid_ksiegi, Qt::Key_Delete);
        QCOMPARE(komunikatyKartotek(m_t.okna).last(), QStringLiteral("UWAGA/Nie można usunąć jedynej księgi/"));
    }

    // Alt+3 over the seeded placeholder partner (share 100): F4 makes him
    // Nowak with 60, F3 adds Kowalska with 30 on the flat rate (the sum 90
    // warns), her edit to 40 rewrites her year's tax row, Esc writes
    // nothing, Del marks her deleted and the only partner stays.
    void partnersTab()
    {
        QVERIFY(m_t.otworzFirmeZWzoru(m_spolka).ok);
        QVERIFY(otworz());
        QTest::keyClick(m_f->DBGrid_firma, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(m_f->PageControl1->currentIndex(), 2);
        QCOMPARE(m_f->CDS_wsp.recordCount(), 1);
        QCOMPARE(m_f->Label_rok_pit->text(), QStringLiteral("w roku ") + QString::number(okres.rok));
        auto pit = [&](const char *nazwisko, const char *kol) {
            return QString::fromStdString(
                f()->queryValue(QStringLiteral("SELECT p.%1 FROM wsp_pit p JOIN wspolnicy w ON w.id=p.id_wsp "
                                               "WHERE w.nazwisko=:n AND p.od_roku=:r")
                                    .arg(QString::fromLatin1(kol))
                                    .toStdString(),
                                {{"n", nazwisko}, {"r", okres.rok}})
                    .toTrimmed());
        };

        // The only partner is kept before anything is asked.
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_Delete);
        QCOMPARE(komunikatyKartotek(m_t.okna), QStringList{QStringLiteral("UWAGA/Nie można usunąć jedynego wspólnika/")});
        QVERIFY(m_t.okna.pytania.isEmpty());

        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        QVERIFY(m_f->Panel_wsp->isVisible());
        QVERIFY(!m_f->PageControl1->tabBar()->isEnabled());
        QCOMPARE(m_f->Panel_wsp->title(), QStringLiteral(" Dane wspólnika - edycja"));
        QCOMPARE(m_f->Edit_wsp_nazwisko->text(), QStringLiteral("<Nazwisko>"));
        QCOMPARE(m_f->VE_udzial->kwota(), Money::fromUnits(100));
        QCOMPARE(m_f->VE_udzial->text(), QStringLiteral("100,000"));
        // The seed's settings are valid always, none from the work year itself.
        QCOMPARE(m_f->ipit, 0);
        QVERIFY(m_f->RB_skala->isChecked() && m_f->RB_ulga_tak->isChecked() && m_f->RB_miesiecznie->isChecked());
        m_f->Edit_wsp_nazwisko->selectAll();
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("Nowak"));
        m_f->Edit_wsp_imie->selectAll();
        wpisz(m_f->Edit_wsp_imie, QStringLiteral("Jan"));
        // No share is refused and the box keeps the focus; a share is exact.
        m_f->VE_udzial->selectAll();
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("0"));
        QTest::keyClick(m_f->VE_udzial, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna).last(), QStringLiteral("UWAGA/Udział musi wynosić od 0,001 do 100%/"));
        QVERIFY(m_f->Panel_wsp->isVisible());
        QVERIFY(m_f->VE_udzial->hasFocus());
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("150"));
        QCOMPARE(m_f->VE_udzial->text(), QStringLiteral("15"));
        m_f->VE_udzial->selectAll();
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("60"));
        QTest::keyClick(m_f->VE_udzial, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        QVERIFY(m_f->PageControl1->tabBar()->isEnabled());
        QCOMPARE(f()->queryValue("SELECT udzial FROM wspolnicy WHERE nazwisko='Nowak' AND imie='Jan'").toMoney(),
                 Money::fromUnits(60));
        QCOMPARE(pit("Nowak", "typ"), QStringLiteral("N"));
        QCOMPARE(komunikatyKartotek(m_t.okna).last(),
                 QStringLiteral("UWAGA/Suma udziałów nie równa się 100%/(wynosi 60%)"));

        // F3: the defaults of a new partner; a blank name is refused.
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F3);
        QCOMPARE(m_f->Panel_wsp->title(), QStringLiteral(" Dane nowego wspólnika "));
        QCOMPARE(m_f->VE_udzial->kwota(), Money::fromUnits(50));
        QCOMPARE(m_f->VE_wsp_id_us->value(), 1811);
        QVERIFY(m_f->Edit_wsp_nazwisko->text().isEmpty());
        QVERIFY(m_f->RB_skala->isChecked() && m_f->RB_ulga_tak->isChecked() && m_f->RB_miesiecznie->isChecked());
        QVERIFY(m_f->VE_udzial->hasFocus());
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("30"));
        QTest::keyClick(m_f->VE_udzial, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna).last(), QStringLiteral("UWAGA/Nazwisko i imię nie mogą być puste/"));
        QVERIFY(m_f->Panel_wsp->isVisible());
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("Kowalska"));
        wpisz(m_f->Edit_wsp_imie, QStringLiteral("Anna"));
        QTest::keyClick(m_f->RB_liniowy, Qt::Key_Space);
        QVERIFY(m_f->RB_liniowy->isChecked());
        QVERIFY(!m_f->GB_ulga->isEnabled());
        zrzut(m_f, "dane_firmy_wspolnicy");
        QTest::keyClick(m_f->Edit_wsp_imie, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        QCOMPARE(m_f->CDS_wsp.recordCount(), 2);
        const int id = f()->queryValue("SELECT id FROM wspolnicy WHERE nazwisko='Kowalska'").toInt();
        QCOMPARE(m_f->CDS_wsp.fieldByName("ID").asInteger(), id);
        QCOMPARE(f()->queryValue("SELECT udzial FROM wspolnicy WHERE id=:x", {{"x", id}}).toMoney(),
                 Money::fromUnits(30));
        QCOMPARE(f()->queryValue("SELECT skasowany FROM wspolnicy WHERE id=:x", {{"x", id}}).toTrimmed(),
                 std::string("N"));
        QCOMPARE(pit("Kowalska", "typ"), QStringLiteral("T"));
        QCOMPARE(pit("Kowalska", "okres"), QStringLiteral("T"));
        QCOMPARE(komunikatyKartotek(m_t.okna).last(),
                 QStringLiteral("UWAGA/Suma udziałów nie równa się 100%/(wynosi 90%)"));

        // Her edit finds her row of the work year and rewrites it; 60 + 40 is quiet.
        const int ile = komunikatyKartotek(m_t.okna).size();
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        QVERIFY(m_f->ipit > 0);
        QVERIFY(m_f->RB_liniowy->isChecked());
        QTest::keyClick(m_f->RB_skala, Qt::Key_Space);
        QTest::keyClick(m_f->RB_kwartalnie, Qt::Key_Space);
        m_f->VE_udzial->setFocus();
        m_f->VE_udzial->selectAll();
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("40"));
        QTest::keyClick(m_f->VE_udzial, Qt::Key_PageDown);
        QCOMPARE(komunikatyKartotek(m_t.okna).size(), ile);
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM wsp_pit WHERE id_wsp=:x", {{"x", id}}).toInt(), 1);
        QCOMPARE(pit("Kowalska", "typ"), QStringLiteral("N"));
        QCOMPARE(pit("Kowalska", "okres"), QStringLiteral("N"));

        // F4 and Esc with nothing changed closes the panel without a word.
        m_t.okna.pytania.clear();
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        QVERIFY(m_f->Panel_wsp->isVisible());
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        QCOMPARE(m_t.okna.pytania, QStringList());

        // F4, typed, Esc asks "Zapisać zmiany?": "Anuluj" stays with what
        // was typed, "Nie" closes the panel, the screen stays, nothing written.
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("XYZ"));
        m_f->VE_udzial->setFocus();
        m_f->VE_udzial->selectAll();
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("5"));
        m_t.okna.odpowiedzi = {3};
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania, pytanie);
        QVERIFY(m_f->Panel_wsp->isVisible());
        QCOMPARE(m_f->VE_udzial->kwota(), Money::fromUnits(5));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        QVERIFY(m_f->isVisible());
        QCOMPARE(f()->queryValue("SELECT COUNT(*) FROM wspolnicy WHERE nazwisko LIKE '%XYZ%'").toInt(), 0);
        QCOMPARE(f()->queryValue("SELECT udzial FROM wspolnicy WHERE id=:x", {{"x", id}}).toMoney(),
                 Money::fromUnits(40));

        // A save the database refuses keeps the panel with what was typed.
        f()->execute("CREATE EXCEPTION ex_wsp 'wspolnik zablokowany'");
        f()->execute("CREATE TRIGGER wsp_test FOR wspolnicy ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN"
                     " IF (NEW.nazwisko = 'Zablokowana') THEN EXCEPTION ex_wsp; END");
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        m_f->Edit_wsp_nazwisko->selectAll();
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("Zablokowana"));
        m_f->VE_udzial->setFocus();
        m_f->VE_udzial->selectAll();
        QTest::keyClicks(m_f->VE_udzial, QStringLiteral("12,345"));
        QTest::keyClick(m_f->VE_udzial, Qt::Key_PageDown);
        QVERIFY2(komunikatyKartotek(m_t.okna).last().startsWith(QStringLiteral("BŁĄD/Zapis nie powiódł się")),
                 qPrintable(komunikatyKartotek(m_t.okna).last()));
        QVERIFY(m_f->Panel_wsp->isVisible());
        QCOMPARE(m_f->Edit_wsp_nazwisko->text(), QStringLiteral("Zablokowana"));
        QCOMPARE(m_f->VE_udzial->kwota(), *Money::fromScaled(12345, 3));
        QCOMPARE(f()->queryValue("SELECT udzial FROM wspolnicy WHERE id=:x", {{"x", id}}).toMoney(),
                 Money::fromUnits(40));
        // "Tak" at Esc is refused the same way and the panel stays.
        m_t.okna.pytania.clear();
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania, pytanie);
        QVERIFY(m_f->Panel_wsp->isVisible());
        QCOMPARE(m_f->Edit_wsp_nazwisko->text(), QStringLiteral("Zablokowana"));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(m_f->Edit_wsp_nazwisko, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_wsp->isVisible());

        // "Tak" writes what was typed and closes the panel.
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F4);
        m_f->Edit_wsp_imie->selectAll();
        wpisz(m_f->Edit_wsp_imie, QStringLiteral("Ewa"));
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->Edit_wsp_imie, Qt::Key_Escape);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        QCOMPARE(QString::fromStdString(f()->queryValue("SELECT imie FROM wspolnicy WHERE id=:x", {{"x", id}}).toTrimmed()),
                 QStringLiteral("Ewa"));

        // Del answered Yes marks her deleted.
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_Delete);
        QCOMPARE(m_t.okna.pytania.last(),
                 QStringLiteral("OSTRZEŻENIE: Usunięcie wspólnika skasuje zapisy z nim związane!"));
        QCOMPARE(f()->queryValue("SELECT skasowany FROM wspolnicy WHERE id=:x", {{"x", id}}).toTrimmed(),
                 std::string("T"));
        QCOMPARE(m_f->CDS_wsp.recordCount(), 1);
    }

    // A new firm starts with the default office and a new partner too; no
    // file is built on it until the bookkeeper chose or confirmed it. Saving
    // the firm data untouched confirms nothing; an office typed in the field
    // (even the default one) counts as chosen; a partner's default office
    // confirmed once is not asked about again.
    void theDefaultOfficeIsAskedAboutUntilChosenOrConfirmed()
    {
        urzedy();
        m_t.dm->firma.id = m_t.nowaFirma(QStringLiteral("Hurtownia"));
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        QCOMPARE(m_t.dm->firma.id_us, 1811);
        const QString pytanie = QStringLiteral("Urząd skarbowy firmy nie został wybrany ani potwierdzony.\n"
                                               "W polu „Urząd Skarbowy” jest: 1811 URZĄD SKARBOWY W ŁAŃCUCIE.\n"
                                               "Czy to urząd skarbowy firmy?");
        const QString odmowa = QStringLiteral("UWAGA/Wybierz urząd skarbowy firmy/Pole „Urząd Skarbowy” w: Firma / Dane firmy");
        auto zapytano = [&](int idw, bool wynik, const QString &p, const QString &k) {
            m_t.okna.pytania.clear();
            m_t.okna.komunikaty.clear();
            const bool w = dialogi::urzadWybrany(m_t.okno.get(), idw);
            return w == wynik && m_t.okna.pytania == (p.isEmpty() ? QStringList() : QStringList{p})
                   && komunikatyKartotek(m_t.okna) == (k.isEmpty() ? QStringList() : QStringList{k});
        };
        QVERIFY(zapytano(0, false, pytanie, odmowa));

        // Saved without touching the office: still nobody's choice.
        QVERIFY(otworz());
        QCOMPARE(m_f->VE_id_us->value(), 1811);
        wpisz(m_f->Edit_miasto, QStringLiteral("Warszawa"));
        QTest::keyClick(m_f->Edit_miasto, Qt::Key_PageDown);
        QCOMPARE(QString::fromStdString(f()->queryValue("SELECT miasto FROM firma").toTrimmed()),
                 QStringLiteral("Warszawa"));
        QVERIFY(zapytano(0, false, pytanie, odmowa));

        // An office typed as 0 is refused with its reason on save, not the
        // office before put back over it without a word (in a window tall
        // enough to show the office and the reason below it).
        {
            m_t.okno->resize(1000, 800);
            testing::PudloOdmow odmowy;
            m_f->VE_id_us->setFocus();
            QTRY_VERIFY(m_f->VE_id_us->hasFocus());
            m_f->VE_id_us->selectAll();
            QTest::keyClicks(m_f->VE_id_us, QStringLiteral("0"));
            QTest::keyClick(m_f->VE_id_us, Qt::Key_PageDown);
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Liczba spoza zakresu od 1 do 9999/0")});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QVERIFY(m_f->VE_id_us->hasFocus());
            QCOMPARE(m_f->VE_id_us->cleanText(), QStringLiteral("0"));
            QCOMPARE(f()->queryValue("SELECT id_us FROM firma").toInt(), 1811);
        }

        // The office typed and saved: chosen, the file goes on unasked.
        m_f->VE_id_us->setFocus();
        m_f->VE_id_us->selectAll();
        QTest::keyClicks(m_f->VE_id_us, QStringLiteral("1435"));
        QTest::keyClick(m_f->VE_id_us, Qt::Key_PageDown);
        QCOMPARE(f()->queryValue("SELECT id_us FROM firma").toInt(), 1435);
        QCOMPARE(m_t.dm->firma.id_us, 1435);
        QVERIFY(zapytano(0, true, {}, {}));
        // The default typed back by the bookkeeper is a choice as well.
        m_f->VE_id_us->setFocus();
        m_f->VE_id_us->selectAll();
        QTest::keyClicks(m_f->VE_id_us, QStringLiteral("1811"));
        QTest::keyClick(m_f->VE_id_us, Qt::Key_PageDown);
        QCOMPARE(m_t.dm->firma.id_us, 1811);
        QVERIFY(zapytano(0, true, {}, {}));

        // A new partner keeps the default office: asked about by name;
        // confirmed once, it is his office from then on.
        QTest::keyClick(m_f->DBGrid_firma, Qt::Key_3, Qt::AltModifier);
        QTest::keyClick(m_f->DBGrid_wsp, Qt::Key_F3);
        QCOMPARE(m_f->VE_wsp_id_us->value(), 1811);
        wpisz(m_f->Edit_wsp_nazwisko, QStringLiteral("Kowalska"));
        wpisz(m_f->Edit_wsp_imie, QStringLiteral("Anna"));
        QTest::keyClick(m_f->Edit_wsp_imie, Qt::Key_PageDown);
        QVERIFY(!m_f->Panel_wsp->isVisible());
        const int idw = f()->queryValue("SELECT id FROM wspolnicy WHERE nazwisko='Kowalska'").toInt();
        QVERIFY(idw > 0);
        const QString pytanieWsp = QStringLiteral("Urząd skarbowy wspólnika Anna Kowalska nie został wybrany ani potwierdzony.\n"
                                                  "W polu „Urząd Skarbowy” jest: 1811 URZĄD SKARBOWY W ŁAŃCUCIE.\n"
                                                  "Czy to urząd skarbowy wspólnika Anna Kowalska?");
        QVERIFY(zapytano(idw, false, pytanieWsp,
                         QStringLiteral("UWAGA/Wybierz urząd skarbowy wspólnika Anna Kowalska/"
                                        "Pole „Urząd Skarbowy” w: Firma / Dane firmy, Lista wspólników")));
        m_t.okna.odpowiedzi = {1};
        QVERIFY(zapytano(idw, true, pytanieWsp, {}));
        QVERIFY(zapytano(idw, true, {}, {}));
        // The confirmation is the partner's own, not the other partner's.
        const int seed = f()->queryValue("SELECT MIN(id) FROM wspolnicy").toInt();
        QVERIFY(seed != idw);
        f()->execute("UPDATE wspolnicy SET id_us=1811 WHERE id=:x", {{"x", seed}});
        m_t.okna.pytania.clear();
        QVERIFY(!dialogi::urzadWybrany(m_t.okno.get(), seed));
        QCOMPARE(m_t.okna.pytania.size(), 1);
    }

    // "Lista" beside the office code opens the list on the firm's office
    // and the pick puts its code into the edit; the pick of a second office
    // leaves nothing of the first one behind.
    void pickTaxOfficeFromCompanyData()
    {
        urzedy();
        m_t.dm->firma.id = m_t.nowaFirma(QStringLiteral("Piekarnia"));
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        f()->execute("UPDATE firma SET id_us=1435");
        QVERIFY(otworz());
        QCOMPARE(m_f->VE_id_us->value(), 1435);
        QCOMPARE(m_f->Label_us->text(), QStringLiteral("PIERWSZY URZĄD SKARBOWY WARSZAWA-ŚRÓDMIEŚCIE"));

        QString naLiscie;
        bool wskazanieWlaczone = false;
        naLiscieUrzedow(m_t.okno.get(), [&](TForm_urz_sk *l) {
            naLiscie = l->forma_grida->CDS.fieldByName("NR_IDENT").asString();
            wskazanieWlaczone = l->Button_enter->isEnabled();
            zrzut(l->forma_grida, "urzedy_skarbowe");
            QVERIFY(l->forma_grida->CDS.locate("NR_IDENT", {db::Value(1435)}));
            l->forma_grida->grid->setFocus();
            QTest::keyClick(l->forma_grida->grid, Qt::Key_Return);
        });
        m_f->Button_lista_us->click();
        QCOMPARE(naLiscie, QStringLiteral("1435"));
        QVERIFY(wskazanieWlaczone);
        QVERIFY(m_t.dm->urzad_skarbowy.jest);
        QCOMPARE(m_t.dm->urzad_skarbowy.konto_pit, QStringLiteral("22 2222"));

        naLiscieUrzedow(m_t.okno.get(), [&](TForm_urz_sk *l) {
            QVERIFY(l->forma_grida->CDS.locate("NR_IDENT", {db::Value(201)}));
            l->forma_grida->grid->setFocus();
            QTest::keyClick(l->forma_grida->grid, Qt::Key_Return);
        });
        m_f->Button_lista_us->click();
        const rurz_sk &u = m_t.dm->urzad_skarbowy;
        QVERIFY(u.jest);
        QCOMPARE(u.ident, 201);
        QCOMPARE(u.adres, QStringLiteral("Adres 201"));
        QCOMPARE(u.konto, QStringLiteral("33 3333"));
        QCOMPARE(u.konto_pit, QString());
        QCOMPARE(m_f->VE_id_us->value(), 201);

        // Esc leaves no pick and the code as it was.
        naLiscieUrzedow(m_t.okno.get(), [&](TForm_urz_sk *l) {
            QVERIFY(l->forma_grida->CDS.locate("NR_IDENT", {db::Value(1435)}));
            l->forma_grida->grid->setFocus();
            QTest::keyClick(l->forma_grida->grid, Qt::Key_Escape);
        });
        m_f->Button_lista_us->click();
        QVERIFY(!m_t.dm->urzad_skarbowy.jest);
        QCOMPARE(m_f->VE_id_us->value(), 201);
    }

    // A save the database refuses (another station holds the office) keeps
    // the editor with the name typed and says why; once the station lets
    // go, PgDn again saves it.
    void aRefusedTaxOfficeSaveKeepsTheEditor()
    {
        urzedy();
        const int id = m_t.conn->queryValue("SELECT id FROM urz_sk WHERE nr_ident=1435").toInt();
        const auto wBazie = [&] {
            return QString::fromUtf8(m_t.conn->queryValue("SELECT nazwa FROM urz_sk WHERE id=:x", {{"x", id}})
                                         .toTrimmed());
        };
        const QString nazwa = wBazie();
        TForm_US_edit e(m_t.okno.get());
        e.idp = id;
        e.ident->setValue(1435);
        e.Edit_nazwa->setText(nazwa);
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.Edit_nazwa->setFocus();
        e.Edit_nazwa->end(false);
        QTest::keyClicks(e.Edit_nazwa, QStringLiteral(" Nowy"));
        db::Connection druga = m_t.baza->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        blokada->query("SELECT * FROM urz_sk WHERE id=" + std::to_string(id) + " WITH LOCK");
        m_t.okna.komunikaty.clear();
        QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
        QVERIFY(e.isVisible());
        QCOMPARE(e.Edit_nazwa->text(), nazwa + QStringLiteral(" Nowy"));
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Zapis danych napotkał błąd:/")),
                 qPrintable(m_t.okna.komunikaty.front()));
        blokada->commit();
        QCOMPARE(wBazie(), nazwa);
        QTest::keyClick(e.Edit_nazwa, Qt::Key_PageDown);
        QVERIFY(!e.isVisible());
        QCOMPARE(wBazie(), nazwa + QStringLiteral(" Nowy"));
    }

    // From the main menu the list has nothing to hand a pick to; its editor
    // refuses an empty name, saves what was typed and writes nothing on Esc.
    void taxOfficeListAndEditor()
    {
        urzedy();
        m_t.okno->akcja(QStringLiteral("UrzdySkarbowe1Click"))->trigger();
        auto *fg = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY(fg);
        auto *l = fg->findChild<TForm_urz_sk *>();
        QVERIFY(l);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Lista Urzędów skarbowych"));
        QVERIFY(!l->Button_enter->isEnabled());
        const int przed = m_t.conn->queryValue("SELECT COUNT(*) FROM urz_sk").toInt();

        bool pusteZostalo = false;
        naModalnymVDialog<TForm_US_edit>([&](TForm_US_edit *e) {
            QVERIFY(QTest::qWaitForWindowActive(e));
            QCOMPARE(e->Label_tytul->text(), QStringLiteral("Nowy Urząd Skarbowy"));
            QTest::keyClick(e->Edit_nazwa, Qt::Key_PageDown);
            pusteZostalo = e->isVisible();
            e->ident->setValue(9901);
            e->Edit_nazwa->setFocus();
            wpisz(e->Edit_nazwa, QStringLiteral("Urząd Testowy"));
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Return);
            QCOMPARE(e->focusWidget(), e->Edit_adres);
            QTest::keyClicks(e->Edit_konto_pit, QStringLiteral("99 9999"));
            zrzut(e, "urzad_edycja");
            QTest::keyClick(e->Edit_nazwa, Qt::Key_PageDown);
        });
        klawiszListy(fg, Qt::Key_F3);
        QVERIFY(pusteZostalo);
        QVERIFY(m_t.okna.komunikaty.contains(QStringLiteral("UWAGA/Pole \"NAZWA\" nie może być puste/")));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM urz_sk").toInt(), przed + 1);
        QCOMPARE(m_t.conn->queryValue("SELECT konto_pit FROM urz_sk WHERE nr_ident=9901").toTrimmed(),
                 std::string("99 9999"));
        QCOMPARE(fg->CDS.fieldByName("NR_IDENT").asInteger(), 9901);

        // F4, a typed change, Esc asks "Zapisać zmiany?": "Anuluj" stays with
        // it, "Nie" closes and nothing changes.
        QString doEdycji;
        QStringList pytania;
        naModalnymVDialog<TForm_US_edit>([&](TForm_US_edit *e) {
            QVERIFY(QTest::qWaitForWindowActive(e));
            doEdycji = e->Edit_nazwa->text();
            QTest::keyClicks(e->Edit_nazwa, QStringLiteral(" zmieniony"));
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            QVERIFY(e->isVisible());
            QVERIFY(e->Edit_nazwa->text().endsWith(QStringLiteral(" zmieniony")));
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(e->Edit_nazwa, Qt::Key_Escape);
            pytania = m_t.okna.pytania;
        });
        klawiszListy(fg, Qt::Key_F4);
        QCOMPARE(pytania, (QStringList{QStringLiteral("Zapisać zmiany?"), QStringLiteral("Zapisać zmiany?")}));
        QCOMPARE(doEdycji, QStringLiteral("Urząd Testowy"));
        QCOMPARE(m_t.conn->queryValue("SELECT nazwa FROM urz_sk WHERE nr_ident=9901").toTrimmed(),
                 std::string("Urząd Testowy"));

        // Del, answered Yes: the office leaves the list.
        m_t.okna.pytania.clear();
        m_t.okna.odpowiedzi = {1};
        klawiszListy(fg, Qt::Key_Delete);
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Usunąć dane Urzędu z bazy?")});
        QCOMPARE(m_t.conn->queryValue("SELECT skasowany FROM urz_sk WHERE nr_ident=9901").toTrimmed(),
                 std::string("T"));
        QVERIFY(!fg->CDS.locate("NR_IDENT", {db::Value(9901)}));
    }
};
VIMO_QTEST(TFormFirmaTest)

// The modal screens of "Ustawienia": the standard descriptions and the
// settings dialog, over a real main database.
class TFormUstawieniaTest : public QObject
{
    Q_OBJECT

    // A self-signed certificate of `podmiot`, valid 30 days, as the
    // ministry's would be chosen from a file.
    static bool zapiszCertyfikatTestowy(const QTemporaryDir &kat, const QString &plik, const QString &podmiot)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-subj"), podmiot, QStringLiteral("-days"),
                       QStringLiteral("30"), QStringLiteral("-keyout"), kat.filePath(QStringLiteral("k.pem")),
                       QStringLiteral("-out"), plik});
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }

private:
    vimo::testing::OknoGlowneTestowe m_t;

    int ileOpisow() { return m_t.conn->queryValue("SELECT COUNT(*) FROM opisy").toInt(); }
    QString ustawienie(const char *klucz)
    {
        return m_t.dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QString::fromLatin1(klucz),
                                           QStringLiteral("?"));
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        wlacz_kartoteki(*m_t.okno);
        QVERIFY(m_t.pokaz());
        konf = rkonfiguracja();
    }
    void cleanup()
    {
        m_t.sprzataj();
        konf = rkonfiguracja();
    }

    void descriptions()
    {
        bool wybranaWylaczona = false;
        bool edycjaPusta = false;
        QStringList po;
        naModalnymVDialog<TForm_opisy>([&](TForm_opisy *o) {
            QVERIFY(QTest::qWaitForWindowActive(o));
            QCOMPARE(o->Label_tytul->text(), QStringLiteral("Opisy zdarzeń gosp. (Ogólne)"));
            edycjaPusta = !o->Button_F4->isEnabled() && !o->Button_Del->isEnabled();
            // F3, typed, PgDn: saved for all firms.
            QTest::keyClick(o->Grid, Qt::Key_F3);
            wybranaWylaczona = !o->RB_wybranej->isEnabled() && o->RB_wybranej->text() == QStringLiteral("Tylko wybranej");
            QCOMPARE(o->focusWidget(), o->Edit_opis);
            QTest::keyClicks(o->Edit_opis, QStringLiteral("Zakup paliwa"));
            o->CB_dotyczy[0]->setChecked(false);
            o->ComboBox1->setCurrentIndex(3);
            zrzut(o, "opisy_edycja");
            QTest::keyClick(o->Edit_opis, Qt::Key_PageDown);
            QVERIFY(!o->Panel_edycji->isVisible());
            QVERIFY(o->Button_F4->isEnabled());
            // No kind ticked: refused, the panel stays open.
            QTest::keyClick(o->Grid, Qt::Key_F3);
            QTest::keyClicks(o->Edit_opis, QStringLiteral("Nic"));
            for (QCheckBox *c : o->CB_dotyczy)
                c->setChecked(false);
            QTest::keyClick(o->Edit_opis, Qt::Key_PageDown);
            QVERIFY(o->Panel_edycji->isVisible());
            // Esc over what was typed asks "Zapisać zmiany?": "Anuluj" stays
            // with it, "Tak" saves as PgDn does (refused here: the panel
            // stays), "Nie" cancels the edit.
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(o->Edit_opis, Qt::Key_Escape);
            QVERIFY(o->Panel_edycji->isVisible());
            QCOMPARE(o->Edit_opis->text(), QStringLiteral("Nic"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(o->Edit_opis, Qt::Key_Escape);
            QVERIFY(o->Panel_edycji->isVisible());
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(o->Edit_opis, Qt::Key_Escape);
            QVERIFY(!o->Panel_edycji->isVisible());
            QVERIFY(o->Panel_grida->isEnabled());
            QCOMPARE(m_t.okna.pytania, QStringList(3, QStringLiteral("Zapisać zmiany?")));
            QCOMPARE(ileOpisow(), 1);
            // F4 and Esc with nothing changed: no question.
            QTest::keyClick(o->Grid, Qt::Key_F4);
            QVERIFY(o->Panel_edycji->isVisible());
            QTest::keyClick(o->Edit_opis, Qt::Key_Escape);
            QVERIFY(!o->Panel_edycji->isVisible());
            QCOMPARE(m_t.okna.pytania.size(), 3);
            // F4, a changed text, Esc and "Tak": saved.
            QTest::keyClick(o->Grid, Qt::Key_F4);
            o->Edit_opis->selectAll();
            QTest::keyClicks(o->Edit_opis, QStringLiteral("Zakup oleju"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(o->Edit_opis, Qt::Key_Escape);
            QVERIFY(!o->Panel_edycji->isVisible());
            QCOMPARE(m_t.okna.pytania.size(), 4);
            zrzut(o, "opisy");
            // a second Esc closes the screen
            QTest::keyClick(o->Grid, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Listaopisw1Click"))->trigger();
        QVERIFY(edycjaPusta);
        QVERIFY(wybranaWylaczona);
        QCOMPARE(m_t.okna.komunikaty, QStringList(2, QStringLiteral("UWAGA/Opis nie dotyczy żadnego zdarzenia/")));
        QCOMPARE(ileOpisow(), 1);
        const db::QueryResult r = m_t.conn->query("SELECT * FROM opisy");
        QCOMPARE(r.at(0, "opis").toTrimmed(), std::string("Zakup oleju"));
        QCOMPARE(r.at(0, "dotyczy").toTrimmed(), std::string("ZKTI"));
        QCOMPARE(r.at(0, "priorytet").toInt(), 3);
        QCOMPARE(r.at(0, "firma").toInt(), 0);

        // Del answered Yes removes the row for good.
        m_t.okna.odpowiedzi = {1};
        naModalnymVDialog<TForm_opisy>([&](TForm_opisy *o) {
            QVERIFY(QTest::qWaitForWindowActive(o));
            o->Grid->setFocus();
            QTest::keyClick(o->Grid, Qt::Key_Delete);
            QVERIFY(!o->Button_F4->isEnabled());
            QTest::keyClick(o->Grid, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Listaopisw1Click"))->trigger();
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Usunąć zapis?"));
        QCOMPARE(ileOpisow(), 0);
    }

    // PgDn applies and closes; Esc after "Zastosuj" keeps what was applied
    // and drops what was changed since.
    void settings()
    {
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            QCOMPARE(k->CB_grid_font->count(), 7);
            k->CB_kopia->setChecked(true);
            k->CB_grid_font->setCurrentIndex(k->CB_grid_font->findText(QStringLiteral("14")));
            k->CB_grid_zera->setChecked(true);
            zrzut(k, "konfiguracja");
            QTest::keyClick(k->CB_grid_zera, Qt::Key_PageDown);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(ustawienie("kopia_robic"), QStringLiteral("N"));
        QCOMPARE(ustawienie("grid_font_1_ADM"), QStringLiteral("4"));
        QCOMPARE(ustawienie("grid_zera_1_ADM"), QStringLiteral("T"));
        QVERIFY(!konf.kopia_robic);
        QCOMPARE(konf.grid_font, 4);

        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            QVERIFY(k->CB_kopia->isChecked());
            k->CB_grid_zera->setChecked(false);
            k->Button_zastosuj->click();
            // what was applied is no change to ask about
            m_t.okna.pytania.clear();
            k->CB_bold->setChecked(true);
            // a change not applied is asked about: "Anuluj" stays, "Nie" drops it
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(k->CB_bold, Qt::Key_Escape);
            QVERIFY(k->isVisible());
            QVERIFY(k->CB_bold->isChecked());
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(k->CB_bold, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(m_t.okna.pytania, (QStringList{QStringLiteral("Zapisać zmiany?"), QStringLiteral("Zapisać zmiany?")}));
        QCOMPARE(ustawienie("grid_zera_1_ADM"), QStringLiteral("N"));
        QCOMPARE(ustawienie("grid_bold_1_ADM"), QStringLiteral("N"));
        QVERIFY(!konf.grid_bold);
        // nothing changed: Esc closes at once; "Tak" saves what was changed
        m_t.okna.pytania.clear();
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            QTest::keyClick(k->CB_bold, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(m_t.okna.pytania, QStringList());
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            k->CB_bold->setChecked(true);
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(k->CB_bold, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        QCOMPARE(ustawienie("grid_bold_1_ADM"), QStringLiteral("T"));
    }

    // Settings the database refuses to write (another station holds them)
    // keep the dialog with what was changed, the failure said; once the
    // station lets go, PgDn again writes them.
    void refusedSettingsKeepTheDialog()
    {
        // written once, the keys are rows another station can hold
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            QTest::keyClick(k->CB_bold, Qt::Key_PageDown);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        const QString bylo = ustawienie("grid_bold_1_ADM");
        const QString zmienione = bylo == QStringLiteral("T") ? QStringLiteral("N") : QStringLiteral("T");
        db::Connection druga = m_t.baza->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        blokada->query("SELECT * FROM konfiguracja_qx WITH LOCK");
        m_t.okna.komunikaty.clear();
        QStringList przebieg;
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            k->CB_bold->setFocus();
            QTest::keyClick(k->CB_bold, Qt::Key_Space);
            QTest::keyClick(k->CB_bold, Qt::Key_PageDown);
            przebieg << (k->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << (k->CB_bold->isChecked() ? QStringLiteral("T") : QStringLiteral("N"));
            blokada->commit();
            przebieg << ustawienie("grid_bold_1_ADM");
            QTest::keyClick(k->CB_bold, Qt::Key_PageDown);
            przebieg << (k->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), zmienione, bylo, QStringLiteral("zamknięty")}));
        QVERIFY(!m_t.okna.komunikaty.isEmpty());
        QCOMPARE(ustawienie("grid_bold_1_ADM"), zmienione);
    }

    // The service page opens only with the service password; a cancelled
    // prompt leaves the page shown before and the test switch as it was.
    void servicePageGuard()
    {
        QStringList tytuly;
        int stronaPoOdmowie = -1;
        int stronaPoHasle = -1;
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            k->PC->setCurrentIndex(1);
            k->pytajHaslo = [&](QWidget *, const QString &t) {
                tytuly << t;
                return -1;
            };
            k->PC->setCurrentIndex(2);
            stronaPoOdmowie = k->PC->currentIndex();
            k->pytajHaslo = [&](QWidget *, const QString &t) {
                tytuly << t;
                return 1;
            };
            k->PC->setCurrentIndex(2);
            stronaPoHasle = k->PC->currentIndex();
            QCOMPARE(k->pokazywany_panel, 2);
            k->CB_edek_test->setChecked(true);
            // the switch changed, asked about: "Nie" keeps it as it was
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(k->PC, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QCOMPARE(stronaPoOdmowie, 1);
        QCOMPARE(stronaPoHasle, 2);
        QCOMPARE(tytuly.size(), 2);
        QVERIFY(tytuly[0].startsWith(QStringLiteral("Podaj hasło serwisowe nr QX-")));
        QVERIFY(!konf.edek_test);
        QCOMPARE(ustawienie("edek_test"), QStringLiteral("?"));
    }

    // The ministry's encryption certificates: chosen per gateway, shown with
    // their subject and end of validity, kept where posto's library reads
    // them; a file that is no certificate is refused and the choice stays.
    void encryptionCertificatePerGateway()
    {
        QTemporaryDir kat;
        const QString cert = kat.filePath(QStringLiteral("mf.pem"));
        QVERIFY(zapiszCertyfikatTestowy(kat, cert, QStringLiteral("/O=Ministerstwo Finansow/CN=JPK test")));
        const QString zly = kat.filePath(QStringLiteral("zly.pem"));
        QFile z(zly);
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write("nie certyfikat\n");
        z.close();
        const QString ini = katalogProgramu() + QStringLiteral("/posto/fiskwire.dll.ini");
        QFile::remove(ini);
        QString bezWyboru, poWyborze, test, poZlym;
        QStringList bledy;
        naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
            QVERIFY(QTest::qWaitForWindowActive(k));
            bezWyboru = k->Label_cert_mf_prod->text();
            k->wybierzPlik = [&](QWidget *, const QString &) { return cert; };
            k->Button_cert_mf_prod->click();
            poWyborze = k->Label_cert_mf_prod->text();
            test = k->Label_cert_mf_test->text();
            m_t.okna.komunikaty.clear();
            k->wybierzPlik = [&](QWidget *, const QString &) { return zly; };
            k->Button_cert_mf_prod->click();
            poZlym = k->Edit_cert_mf_prod->text();
            bledy = m_t.okna.komunikaty;
            QTest::keyClick(k->PC, Qt::Key_Escape);
        });
        m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
        QVERIFY(bezWyboru.startsWith(QStringLiteral("Nie wybrano certyfikatu")));
        QVERIFY2(poWyborze.contains(QStringLiteral("CN = JPK test")), qPrintable(poWyborze));
        QVERIFY2(poWyborze.contains(QStringLiteral(", ważny do ") + QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy-MM-dd")))
                     || poWyborze.contains(QStringLiteral(", ważny do ") + QDate::currentDate().addDays(29).toString(QStringLiteral("yyyy-MM-dd")))
                     || poWyborze.contains(QStringLiteral(", ważny do ") + QDate::currentDate().addDays(31).toString(QStringLiteral("yyyy-MM-dd"))),
                 qPrintable(poWyborze));
        QVERIFY(test.startsWith(QStringLiteral("Nie wybrano certyfikatu")));
        QCOMPARE(poZlym, cert);
        QCOMPARE(bledy.size(), 1);
        QVERIFY2(bledy[0].contains(QStringLiteral("Plik nie zawiera certyfikatu")), qPrintable(bledy.join(u'\n')));
        // where the library reads it: production only
        QCOMPARE(QString::fromStdString(IniFile(ini.toStdString()).readString("CertyfikatyMF", "JPKPRODPEM")), cert);
        QVERIFY(!IniFile(ini.toStdString()).valueExists("CertyfikatyMF", "JPKTESTPEM"));
    }

    // A certificate chosen into posto's settings file as the bookkeeper or
    // an older version left it: the screen, the profile reading and the
    // e-services library's reading (the last of a key) all take the new
    // file, and a line of another key stays.
    void encryptionCertificateSavedWhereTheLibraryReadsIt()
    {
        QTemporaryDir kat;
        const QString cert = kat.filePath(QStringLiteral("mf.pem"));
        QVERIFY(zapiszCertyfikatTestowy(kat, cert, QStringLiteral("/CN=JPK nowy")));
        const QString ini = katalogProgramu() + QStringLiteral("/posto/fiskwire.dll.ini");
        QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
        const struct
        {
            const char *why;
            QByteArray bytes;  // `{stary}`: a certificate chosen before
        } wiersze[] = {
            {"the key twice", "[CertyfikatyMF]\r\nJPKPRODPEM={stary}\r\nJPKTESTPEM=t.pem\r\nJPKPRODPEM={stary}2\r\n"},
            {"the section twice", "[CertyfikatyMF]\r\nJPKPRODPEM={stary}\r\n[Debug]\r\nLogowanie=0\r\n"
                                  "[certyfikatymf]\r\njpkprodpem={stary}2\r\nJPKTESTPEM=t.pem\r\n"},
            {"CR-only line ends", "[Debug]\rLogowanie=0\r[CertyfikatyMF]\rJPKPRODPEM={stary}\rJPKTESTPEM=t.pem\r"
                                  "JPKPRODPEM={stary}2\r"},
        };
        for (const auto &w : wiersze) {
            qInfo() << w.why;
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(w.bytes).replace("{stary}", kat.filePath(QStringLiteral("stary.pem")).toUtf8()));
            f.close();
            QString przed, etykieta, pole;
            QStringList bledy;
            naModalnymVDialog<TForm_konfiguracja>([&](TForm_konfiguracja *k) {
                QVERIFY(QTest::qWaitForWindowActive(k));
                przed = k->Edit_cert_mf_prod->text();
                k->wybierzPlik = [&](QWidget *, const QString &) { return cert; };
                m_t.okna.komunikaty.clear();
                k->Button_cert_mf_prod->click();
                bledy = m_t.okna.komunikaty;
                etykieta = k->Label_cert_mf_prod->text();
                pole = k->Edit_cert_mf_prod->text();
                QTest::keyClick(k->PC, Qt::Key_Escape);
            });
            m_t.okno->akcja(QStringLiteral("Konfiguracja1Click"))->trigger();
            // what the screen showed before was what the library reads: the last
            QCOMPARE(przed, kat.filePath(QStringLiteral("stary.pem2")));
            QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(u'\n')));
            QCOMPARE(pole, cert);
            QVERIFY2(etykieta.contains(QStringLiteral("CN = JPK nowy")), qPrintable(etykieta));
            QCOMPARE(QString::fromStdString(IniFile(ini.toStdString()).readString("CertyfikatyMF", "JPKPRODPEM")), cert);
            vimo::IniValues biblioteka;
            QVERIFY(biblioteka.readFile(ini.toStdString()));
            QCOMPARE(QString::fromStdString(biblioteka.readString("CertyfikatyMF", "JPKPRODPEM")), cert);
            QCOMPARE(QString::fromStdString(biblioteka.readString("CertyfikatyMF", "JPKTESTPEM")), QStringLiteral("t.pem"));
            QCOMPARE(QString::fromStdString(biblioteka.readString("Debug", "Logowanie", "-")),
                     QString::fromLatin1(QByteArray(w.bytes).contains("Debug") ? "0" : "-"));
        }
        QFile::remove(ini);
    }
};
VIMO_QTEST(TFormUstawieniaTest)

#include "kartoteki_qtest.moc"
