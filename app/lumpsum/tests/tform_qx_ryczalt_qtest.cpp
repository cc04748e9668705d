#include "tform_qx_ryczalt.h"
#include "czesci_daty.h"
#include "zwroty_ekranow.h"
#include "pki_uslug.h"
#include "standin_uslug.h"
#include "bank_testowy.h"
#include "kwoty_wpisane.h"
#include "tform_rycz_edit.h"
#include "tform_rycz_war.h"

#include "struktura_upgrade.h"
#include "sciezki.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <podsumowanie.h>
#include <tform_taknie.h>
#include <tfedit_dok_jpk_attr.h>
#include <tfjpk_edit_attributes.h>
#include <znaczniki_jpk.h>
#include <vimo_qtest.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QDateEdit>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include <memory>

using vimo::ryczalt::TForm_QX_ryczalt;
using vimo::ryczalt::TForm_rycz_war;
using vimo::ryczalt::pokaz_edycje_ryczaltu;
using vimo::ryczalt::pokaz_wpis_ryczaltu;

using namespace vimo;

namespace {

// The bank's tables around the turn of April and May 2023.
QJsonObject tabeleBanku()
{
    QJsonObject t;
    t[QStringLiteral("GET /nbp/dir2023.txt")] =
        uslugitest::odpowiedzTekstem(QStringLiteral("a082z230427\r\na083z230428\r\na084z230502\r\na087z230505\r\n"));
    t[QStringLiteral("GET /nbp/a083z230428.xml")] = uslugitest::odpowiedzTekstem(uslugitest::tabelaKursuEuro("083/A/NBP/2023", "2023-04-28", "4,5889"));
    t[QStringLiteral("GET /nbp/a087z230505.xml")] = uslugitest::odpowiedzTekstem(uslugitest::tabelaKursuEuro("087/A/NBP/2023", "2023-05-05", "4,5641"));
    return t;
}

void kliknijZnacznik(jpk::TFJpkEditAttributes *p, char kolumna, const char *symbol)
{
    jpk::TGTUedit *b = p->pole(kolumna, QString::fromLatin1(symbol));
    QVERIFY2(b, symbol);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
}

QDate dzien(const db::Value &v)
{
    const db::Date d = v.toDate();
    return QDate(d.year, d.month, d.day);
}

} // namespace

class TFormQxRyczaltTest : public QObject
{
    Q_OBJECT
    vimo::testing::ZwrotyEkranow m_zwroty;

    std::unique_ptr<db::testing::TempDatabase> glowna, firmowa;
    std::unique_ptr<db::Connection> m, f;
    std::unique_ptr<Tdm> dm;
    vimo::testing::OknaTestowe okna;

    void wpisz(QLineEdit *e, const QString &tekst)
    {
        e->setFocus();
        QApplication::sendEvent(e, new QFocusEvent(QEvent::FocusIn));
        e->setText(tekst);
        QFocusEvent wyjscie(QEvent::FocusOut);
        QApplication::sendEvent(e, &wyjscie);
    }

    // Typed through the keys, so that leaving the edit counts as an edit.
    void wpiszKlawiszami(QLineEdit *e, const QString &tekst)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, tekst);
        QFocusEvent wyjscie(QEvent::FocusOut);
        QApplication::sendEvent(e, &wyjscie);
    }

    // A new entry of the firm's first book, shown and active.
    QPointer<TForm_QX_ryczalt> nowyWpis()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 700);
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->activateWindow();
        return w;
    }

    void wpiszDate(QDateEdit *e)
    {
        e->setFocus();
        QFocusEvent wyjscie(QEvent::FocusOut);
        QApplication::sendEvent(e, &wyjscie);
    }

private slots:
    void init()
    {
        db::testing::prepareEmbeddedEngine();
        glowna = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyGlownej());
        firmowa = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa")));
        m = std::make_unique<db::Connection>(glowna->connect());
        f = std::make_unique<db::Connection>(firmowa->connect());
        vimo::testing::ustawGlobalneLogowania(*glowna);
        {
            db::Transaction s(*m);
            Tdm::zapisz_rycz(s);
            Tdm::zapisz_vat(s);
            s.commit();
        }
        dm = std::make_unique<Tdm>();
        dm->FBCONNm = m.get();
        dm->FBCONNf = f.get();
        dm->ustawOkna(&okna);
        okres = rokres{2023, 5};
    }
    void cleanup()
    {
        dm->ustawOkna(nullptr);
        dm.reset();
        f.reset();
        m.reset();
        firmowa.reset();
        glowna.reset();
    }

    // The table of amounts typed over a net cell, left by a click on
    // another cell: the totals take what the cell shows, a third place is
    // refused at its key as in every amount field, and a bare sign is
    // refused with the totals keeping the amount held (never 0,00).
    void aCellTakesAmountsAsEveryAmountField()
    {
        QPointer<TForm_QX_ryczalt> w = nowyWpis();
        QVERIFY(w && QTest::qWaitForWindowActive(w));
        kwoty::PoleKwoty *komorka = w->CE_n[0][0];
        QLineEdit *inna = w->CE_n[4][3];
        QVERIFY(inna->isEnabled());
        const Money trzymana = Money::fromUnits(7);
        const QString blad = vimo::testing::sprawdzKwotyWpisane(QStringLiteral("netto A"), [&] {
            wpisz(komorka, QStringLiteral("7,00"));
            // reached anew by the table, so that the form sees it entered
            inna->setFocus();
            return vimo::testing::EkranKwoty{komorka, inna, trzymana, [w] {
                                                 return Money::parse(w->Label_Snetto->text().remove(u' ')
                                                                         .replace(u',', u'.').toStdString());
                                             }};
        });
        // a failed case ends the table; the form is closed still
        w->Button_ESCClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
    }

    // "Netto 8,5 %" under "Zwolniony" typed 123456789,12 key by key: the
    // ninth digit is refused at once with the field's bounds beside it, no
    // box taking the focus; the text and the cursor stay, so the comma and
    // the grosze typed after it land as if the digit had not come (a box
    // left the field rewritten "12 345 678,00" under the cursor, and the
    // comma was then refused as "Nieprawidłowa kwota"). Left, the field and
    // the entry's total read the same; an amount typed anew is taken.
    void aDigitPastTheBoundsIsRefusedBesideTheFieldAndTheKeysAfterItLand()
    {
        QPointer<TForm_QX_ryczalt> w = nowyWpis();
        QVERIFY(w && QTest::qWaitForWindowActive(w));
        const auto zamknij = qScopeGuard([&w] {
            if (w)
                w->Button_ESCClick();
        });
        int wiersz = -1;
        for (std::size_t r = 0; r < w->CB_netto.size(); ++r)
            if (w->CB_netto[r]->text().remove(u' ') == u"Netto8,5%")
                wiersz = int(r);
        int kolumna = -1;
        for (std::size_t c = 0; c < w->CB_kolumna.size(); ++c)
            if (w->CB_kolumna[c]->text() == u"Zwolniony")
                kolumna = int(c);
        QVERIFY(wiersz >= 0 && kolumna >= 0);
        kwoty::PoleKwoty *pole = w->CE_n[size_t(kolumna)][size_t(wiersz)];
        QVERIFY(pole->isEnabled());
        pole->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pole->hasFocus());
        pole->selectAll();
        QStringList pokazane, pytania, odmowy_;
        {
            vimo::testing::PudelkoKomunikatow pudelko;
            vimo::testing::PudloOdmow odmowy;
            vimo::testing::wpiszKlawiszami(pole, QStringLiteral("123456789,12"));
            odmowy_ = odmowy.pokazane;
            pokazane = pudelko.pokazane;
            pytania = pudelko.pytania;
        }
        const QString powod = kwoty::komunikatKwoty(kwoty::StanKwoty::PozaZakresem, pole->zakres());
        QCOMPARE(odmowy_, QStringList{powod + QStringLiteral("/123456789")});
        QVERIFY2(pokazane.isEmpty(), qPrintable(pokazane.join(u'|')));
        QVERIFY2(pytania.isEmpty(), qPrintable(pytania.join(u'|')));
        // the reason stays beside the field, which kept the focus: the comma
        // and the grosze typed after the digit went in where they were typed
        const QLabel *nota = kwoty::notaOdmowy(pole->window());
        QVERIFY(nota && nota->isVisible());
        QCOMPARE(nota->text(), powod);
        QVERIFY(pole->hasFocus());
        QCOMPARE(pole->text(), QStringLiteral("12345678,12"));
        QCOMPARE(pole->cursorPosition(), pole->text().size());
        QTest::keyClick(pole, Qt::Key_Tab);
        QCOMPARE(pole->text(), QStringLiteral("12 345 678,12"));
        QCOMPARE(w->Label_Snetto->text(), QStringLiteral("12 345 678,12"));
        // what the bookkeeper does next: the amount typed anew
        pole->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pole->hasFocus());
        pole->selectAll();
        QTest::keyClicks(pole, QStringLiteral("100"));
        QTest::keyClick(pole, Qt::Key_Tab);
        QCOMPARE(w->Label_Snetto->text(), QStringLiteral("100,00"));
    }

    void anEntryAtTwoRatesIsSavedWithItsRegisterRow()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 700);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The rows of the year's own rates: 2023 offers 14% and 12%, and
        // trade at 3% out of the box.
        QCOMPARE(w->CB_netto[2]->text(), QStringLiteral("Netto 14%"));
        QCOMPARE(w->CB_netto[3]->text(), QStringLiteral("Netto 12%"));
        QCOMPARE(w->CB_netto[6]->text(), QStringLiteral("Netto 3%"));
        QCOMPARE(w->CB_kolumna[0]->text(), QStringLiteral("VAT 23%"));
        QVERIFY(w->CE_n[0][0]->isEnabled());
        QVERIFY(!w->CE_n[0][5]->isEnabled()); // row F is off in the default mask

        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca sp. z o.o."));
        w->Edit_dowod->setText(QStringLiteral("FV 7/05"));
        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        QCOMPARE(w->CE_b[0]->text(), QStringLiteral("123,00"));
        wpisz(w->CE_v[0], QStringLiteral("22,98"));
        QVERIFY(w->Label_uwaga[0]->isVisible());
        QCOMPARE(w->Label_uwaga[0]->toolTip(), QStringLiteral("Netto * 23% ≠ VAT"));
        wpisz(w->CE_v[0], QStringLiteral("23,00"));
        QVERIFY(!w->Label_uwaga[0]->isVisible());
        wpisz(w->CE_n[4][3], QStringLiteral("50,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("173,00"));
        // The totals keep both decimals in sight as soon as they change.
        wpisz(w->CE_n[1][0], QStringLiteral("1234567,89"));
        for (QLabel *l : {w->Label_Snetto, w->Label_Svat, w->Label_Sbrutto, w->Label_Snetto_w[1]})
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        QCOMPARE(w->Label_Snetto->text(), QStringLiteral("1 234 717,89"));
        wpisz(w->CE_n[1][0], QStringLiteral("0,00"));
        w->CE_n[4][3]->setFocus();

        const QByteArray zrzut = qgetenv("VIMO_ZRZUTY");
        if (!zrzut.isEmpty())
            w->grab().save(QString::fromLocal8Bit(zrzut) + QStringLiteral("/wpis_ryczaltu.png"));

        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_zwroty.id() > 0);
        const db::QueryResult r = f->query("SELECT sprzedaz_c, stawka_c, sprzedaz_d, stawka_d, lp_rycz FROM rycz"
                                           " WHERE id=:x_id", db::Params{{"x_id", m_zwroty.id()}});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "sprzedaz_c").toMoney(), Money());
        QCOMPARE(r.at(0, "sprzedaz_d").toMoney(), Money::fromUnits(50));
        QCOMPARE(r.at(0, "stawka_d").toMoney(), Money::fromUnits(12));
        QCOMPARE(r.at(0, "lp_rycz").toInt(), 1);
        QCOMPARE(f->queryValue("SELECT wart_br FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", m_zwroty.id()}})
                     .toMoney(),
                 Money::fromUnits(173));
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("FIRMA0"), QStringLiteral("QX_A_ryczalt"), QString()),
                 QStringLiteral("000XXXXXXXXXX-0X0-00XXXXX")); // rows F and G read as unticked
    }

    // The counterparty typed into "Logo" alone (no contractor has it, the
    // name stays empty): Esc asks before it is dropped as it asks for an
    // amount, and the save asks before an entry with no counterparty is
    // written; No goes back to the name, Yes saves it as it stands.
    void anEntryWithOnlyTheLogoTypedIsSavedOnlyOnTheBookkeepersWord()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 700);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // a month of one digit reads as the others do, beside the day
        QCOMPARE(w->Label_mc_rok->text(), QStringLiteral(".05.2023"));
        wpiszKlawiszami(w->Form_kontr_wybor->Edit_logo, QStringLiteral("Odbiorca"));
        okna.pytania.clear();
        okna.odpowiedzi = {1};
        w->Button_ESCClick();
        QCOMPARE(okna.pytania, QStringList{QStringLiteral("Powrócić do edycji?")});
        QVERIFY(w && w->isVisible());

        w->Edit_dowod->setText(QStringLiteral("R 3/05"));
        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));
        const QString pytanie = QStringLiteral("Logo „Odbiorca” nie wskazało kontrahenta, a nazwa jest pusta.\n"
                                               "Zapisać wpis bez danych kontrahenta?");
        okna.pytania.clear();
        w->Button_OKClick();
        QCOMPARE(okna.pytania, QStringList{pytanie});
        QVERIFY(w && w->isVisible());
        QVERIFY(w->Form_kontr_wybor->Edit_nazwa->hasFocus());
        QCOMPARE(f->queryValue("SELECT COUNT(*) FROM rycz").toInt(), 0);

        okna.pytania.clear();
        okna.odpowiedzi = {1, 1};
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(okna.pytania, (QStringList{pytanie, QStringLiteral("Czy zarejestrować podane wartości?")}));
        QVERIFY(m_zwroty.id() > 0);
        const db::Value firma =
            f->queryValue("SELECT firma FROM rycz WHERE id=:x_id", db::Params{{"x_id", m_zwroty.id()}});
        QVERIFY(firma.isNull() || firma.toTrimmed().empty());
    }

    void theGroupsFollowTheirColumnsAndAreSaved()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 760);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->GB_pjn->isEnabled());
        QVERIFY(!w->GB_V0->isEnabled());
        QVERIFY(!w->GB_ptk->isEnabled());
        QVERIFY(w->RB_V0_nie->isChecked());

        // Reverse charge of -50.00: services only from -50.00 to 0.00. A key
        // that would take them past it is refused with the bounds, the keys
        // after it landing; what is typed is never cut to the bound.
        wpisz(w->CE_n[7][0], QStringLiteral("-30,00"));
        wpisz(w->CE_n[7][1], QStringLiteral("-20,00"));
        QVERIFY(w->GB_pjn->isEnabled());
        const QString poza = QStringLiteral("Kwota spoza zakresu od -50,00 do 0,00/");
        const struct { const char *wpisane, *zostaje, *odmowa; } uslugi[] = {
            {"-70,00", "-7,00", "-70"}, {"10,00", "0,00", "1"}, {"-20,00", "-20,00", nullptr}, {"-50,00", "-50,00", nullptr}};
        for (const auto &u : uslugi) {
            testing::PudloOdmow odmowy;
            wpiszKlawiszami(w->CE_pjn_usl, QString::fromUtf8(u.wpisane));
            QCOMPARE(w->CE_pjn_usl->text(), QString::fromUtf8(u.zostaje));
            QCOMPARE(odmowy.pokazane, u.odmowa ? QStringList{poza + QString::fromUtf8(u.odmowa)} : QStringList());
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        }
        // A smaller reverse-charge sum leaves the services as typed: the
        // save refuses them (below).
        wpisz(w->CE_n[7][1], QStringLiteral("0,00"));
        QCOMPARE(w->CE_pjn_usl->text(), QStringLiteral("-50,00"));

        // The groups follow a cell while it is typed, before it is left.
        w->CE_n[3][1]->setText(QStringLiteral("5,00"));
        QVERIFY(w->GB_V0->isEnabled());
        w->CE_n[3][1]->setText(QStringLiteral("0,00"));
        QVERIFY(!w->GB_V0->isEnabled());
        wpisz(w->CE_n[3][1], QStringLiteral("5,00"));
        w->RB_V0_tak->setChecked(true);
        wpisz(w->CE_n[8][2], QStringLiteral("7,00"));
        QVERIFY(w->GB_ptk->isEnabled());
        w->RB_ptk_tak->setChecked(true);
        wpisz(w->CE_n[8][2], QStringLiteral("0,00"));
        QVERIFY(!w->GB_ptk->isEnabled());
        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));

        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 8/05"));
        const QByteArray zrzut = qgetenv("VIMO_ZRZUTY");
        if (!zrzut.isEmpty())
            w->grab().save(QString::fromLocal8Bit(zrzut) + QStringLiteral("/wpis_grupy.png"));
        {
            // -50.00 of services in a reverse charge of -30.00: refused
            // beside them, with the bounds, and nothing saved.
            const QString powod = QStringLiteral("Kwota spoza zakresu od -30,00 do 0,00");
            QSignalSpy odrzucono(w->CE_pjn_usl, &kwoty::PoleKwoty::odrzucono);
            okna.pytania.clear();
            w->Button_OKClick();
            QCOMPARE(odrzucono.size(), 1);
            QCOMPARE(odrzucono.first().first().toString(), powod);
            QTRY_COMPARE(QToolTip::text(), powod);
            QVERIFY(okna.pytania.isEmpty());
            QVERIFY(w && w->isVisible());
            QTRY_VERIFY(w->CE_pjn_usl->hasFocus());
            QCOMPARE(w->CE_pjn_usl->text(), QStringLiteral("-50,00"));
            QCOMPARE(f->queryValue("SELECT COUNT(*) FROM rycz").toInt(), 0);
        }
        wpiszKlawiszami(w->CE_pjn_usl, QStringLiteral("-30"));
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_zwroty.id() > 0);
        const db::QueryResult r = f->query("SELECT art129, art100, netto_Vpjn, netto_Vpjn8, netto_V0 FROM rej"
                                           " WHERE id_wrycz=:x_id", db::Params{{"x_id", m_zwroty.id()}});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.at(0, "art129").toTrimmed()), QStringLiteral("T"));
        // Ticked while the column had amounts, but the column is empty now.
        QCOMPARE(QString::fromStdString(r.at(0, "art100").toTrimmed()), QStringLiteral("N"));
        QCOMPARE(r.at(0, "netto_Vpjn").toMoney(), Money::fromUnits(-30));
        QCOMPARE(r.at(0, "netto_Vpjn8").toMoney(), Money::fromUnits(-30));
        QCOMPARE(r.at(0, "netto_V0").toMoney(), Money::fromUnits(5));
    }

    void theDatesFollowTheDayAndTheDueDateIsSaved()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 760);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->JE_dzien->value(), 1);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 4, 30));
        QVERIFY(!w->CB_termin->isChecked()); // positions 1 and 2 of the default mask
        QVERIFY(!w->DE_termin->isEnabled());
        QTest::mouseClick(w->CB_termin, Qt::LeftButton, {}, QPoint(5, w->CB_termin->height() / 2));
        QVERIFY(w->DE_termin->isEnabled());

        w->JE_dzien->setFocus();
        QTest::keyClick(w->JE_dzien, Qt::Key_Up);
        QTest::keyClick(w->JE_dzien, Qt::Key_Up);
        QCOMPARE(w->JE_dzien->value(), 3);
        QCOMPARE(w->DE_vat->date(), QDate(2023, 5, 3));
        QCOMPARE(w->DE_termin->date(), QDate(2023, 5, 3));
        QCOMPARE(w->DE_zapl->date(), QDate(2023, 5, 3));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 5, 2));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2023, 5, 2));
        QVERIFY(!w->DE_zdnia_qx->font().bold());

        // A rate typed by hand: the rate dates stay where they are.
        w->CE_waluta_qx->setFocus();
        w->CE_waluta_qx->selectAll();
        QTest::keyClicks(w->CE_waluta_qx, QStringLiteral("4,5000"));
        QVERIFY(w->DE_zdnia_qx->font().bold());
        w->JE_dzien->setFocus();
        QTest::keyClick(w->JE_dzien, Qt::Key_Up);
        QCOMPARE(w->DE_termin->date(), QDate(2023, 5, 4));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 5, 2));

        w->DE_termin->setDate(QDate(2023, 6, 10));
        wpiszDate(w->DE_termin);
        wpisz(w->CE_n[0][0], QStringLiteral("10,00"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 9/05"));
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        const db::QueryResult r = f->query("SELECT data_rycz, termin, data_zapl FROM rycz WHERE id=:x_id",
                                           db::Params{{"x_id", m_zwroty.id()}});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(dzien(r.at(0, "data_rycz")), QDate(2023, 5, 4));
        QCOMPARE(dzien(r.at(0, "termin")), QDate(2023, 6, 10));
        QVERIFY(r.at(0, "data_zapl").isNull()); // "Zapłacono" unticked
        QCOMPARE(dzien(f->queryValue("SELECT termin FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", m_zwroty.id()}})),
                 QDate(2023, 6, 10));
        QVERIFY(dm->konfiguracja_czytaj(QStringLiteral("FIRMA0"), QStringLiteral("QX_A_ryczalt"), QString())
                    .startsWith(QStringLiteral("X0")));
    }

    // The day of a fresh lump-sum entry in November, typed as a bookkeeper
    // types: a digit past the month's last ("1" after "3"), a letter, the
    // day emptied and left, refused beside the box, the text, the cursor and
    // the focus kept, the keys after it landing; the dates follow the day
    // the box holds. Then "3", a refused "4", "0" save the entry on the 30th.
    void aDayRefusedLeavesTheBoxAndTheEntrySavesTheDayTyped()
    {
        okres = rokres{2026, 11};
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (const testing::DzienCyframi &c : testing::dniCyframi(1, 30, 17)) {
            testing::typujDzien(c, w->JE_dzien, w->Edit_dowod, 17);
            if (QTest::currentTestFailed())
                break;
            QCOMPARE(w->DE_vat->date(), QDate(2026, 11, c.wynik));
        }
        if (QTest::currentTestFailed()) {
            w->Button_ESCClick();
            QTRY_VERIFY(w.isNull());
            return;
        }
        testing::PudelkoKomunikatow pudelko;
        testing::PudloOdmow odmowy;
        w->JE_dzien->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->JE_dzien->hasFocus());
        w->JE_dzien->selectAll();
        // "34" kept as typed and said whole, Tab refused, never the 3rd;
        // put right, "30" posts the 30th
        QTest::keyClicks(w->JE_dzien, QStringLiteral("34"));
        QTest::keyClick(w->JE_dzien, Qt::Key_Tab);
        QCOMPARE(odmowy.pokazane, QStringList(2, QStringLiteral("Dzień spoza zakresu od 1 do 30/34")));
        QVERIFY(w->JE_dzien->hasFocus());
        QCOMPARE(w->JE_dzien->findChild<QLineEdit *>()->text(), QStringLiteral("34"));
        QTest::keyClick(w->JE_dzien, Qt::Key_Backspace);
        QTest::keyClicks(w->JE_dzien, QStringLiteral("0"));
        QTest::keyClick(w->JE_dzien, Qt::Key_Tab);
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
        QCOMPARE(w->JE_dzien->value(), 30);
        QCOMPARE(w->DE_vat->date(), QDate(2026, 11, 30));
        wpisz(w->CE_n[0][0], QStringLiteral("10,00"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 30/11"));
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_zwroty.id() > 0);
        QCOMPARE(dzien(f->queryValue("SELECT data_rycz FROM rycz WHERE id=:x_id", db::Params{{"x_id", m_zwroty.id()}})),
                 QDate(2026, 11, 30));
    }

    // "Data rej.VAT" of the lump-sum entry typed part by part: the shared
    // date editor's table.
    void aPartOfTheVatDateTypedIsTakenOrRefusedWithTheWarning()
    {
        okres = rokres{2026, 11};
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // a failed case ends the table; the form is closed still
        const int przypadki = testing::typujCzesciWZakresie(w->DE_vat, w->Edit_dowod);
        w->Button_ESCClick();
        QTRY_VERIFY(w.isNull());
        if (QTest::currentTestFailed())
            return;
        // the November cases at least
        QVERIFY2(przypadki >= 7, qPrintable(QString::number(przypadki)));
    }

    void deletingOffersTheLinkedRegisterRowByItsNumber()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        wpisz(w->CE_n[0][0], QStringLiteral("10,00"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 10/05"));
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const std::string lp = f->queryValue("SELECT lp_rej FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", id}})
                                   .toTrimmed();

        QPointer<ryczalt::TForm_rycz_edit> e = pokaz_edycje_ryczaltu(nullptr, nullptr, k, id);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QStringList widziane;
        naModalnym<dialogi::TForm_taknie>([&widziane](dialogi::TForm_taknie *t) {
            for (auto *p : t->pan)
                widziane << p->caption;
            QTest::mouseClick(t->pan.at(1), Qt::LeftButton);
        });
        e->Button_DelClick();
        QTRY_VERIFY(e.isNull());
        QCOMPARE(widziane.size(), 3);
        QCOMPARE(widziane.at(1), QStringLiteral("Usuwam zapis z ewidencji oraz związane zapisy z rejestru: S/")
                                     + QString::fromStdString(lp) + u' ');
        QCOMPARE(f->queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("T"));
        QCOMPARE(f->queryValue("SELECT skasowany FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("T"));
    }

    void theSumByRateIsShownInTheSummaryBox()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));
        w->CE_waluta_qx->setText(QStringLiteral("4,3215"));
        w->CE_waluta_rej->setText(QStringLiteral("4,3215"));
        QString tytul;
        QStringList wartosci;
        naModalnym<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *p) {
            tytul = p->Label_tytul->text();
            wartosci = p->wartosci;
            p->Button_zamknijClick();
        });
        w->Button_waluta_sumaClick();
        QVERIFY(tytul.contains(QStringLiteral("Podsumowanie wg kursu walutowego")));
        // 100 × 4.3215 = 432.15; VAT 23.00 × 4.3215 = 99.39; gross 531.54.
        const QStringList oczekiwane{printing::wartoscOkna(432.15, 2), printing::wartoscOkna(432.15, 2),
                                     printing::wartoscOkna(99.39, 2), printing::wartoscOkna(531.54, 2)};
        wartosci.removeAll(QString());
        QCOMPARE(wartosci, oczekiwane);
        // The converting box never saves; the form stays open.
        QVERIFY(!w.isNull());
        w->deleteLater();
    }

    // Tab and Enter take the currency row as it stands on the screen, the
    // rate and its day side by side.
    void theCurrencyRowIsWalkedInTheOrderShown()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QList<QWidget *> oczekiwane{w->ComboBox_waluta, w->CE_waluta_qx,          w->DE_zdnia_qx,
                                          w->CE_waluta_rej,   w->DE_zdnia_rej,          w->VE_waluta_przelicznik,
                                          w->CB_waluta,       w->Button_waluta,         w->Button_waluta_suma};
        QList<QWidget *> kolejnosc;
        QWidget *x = w->ComboBox_waluta;
        do {
            if (oczekiwane.contains(x) && !kolejnosc.contains(x))
                kolejnosc << x;
            x = x->nextInFocusChain();
        } while (x != w->ComboBox_waluta);
        QCOMPARE(kolejnosc, oczekiwane);
        w->deleteLater();
    }

    // The units a rate is for, typed as no units ("0") or left empty, are
    // refused with their reason when left, the box keeping what was typed,
    // not the units before put back over it; the units typed then stand.
    void theRateUnitsLeftBelowOneAreRefusedNotPutBack()
    {
        QPointer<TForm_QX_ryczalt> w = nowyWpis();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QSpinBox *p = w->VE_waluta_przelicznik;
        p->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(p->hasFocus());
        for (const char *wpisane : {"0", ""}) {
            testing::PudloOdmow odmowy;
            p->selectAll();
            if (*wpisane)
                QTest::keyClicks(p, QString::fromLatin1(wpisane));
            else
                QTest::keyClick(p, Qt::Key_Delete);
            QTest::keyClick(p, Qt::Key_Tab);
            QCOMPARE(odmowy.pokazane,
                     QStringList{QStringLiteral("Liczba spoza zakresu od 1 do 100000/") + QString::fromLatin1(wpisane)});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QVERIFY(p->hasFocus());
            QCOMPARE(p->cleanText(), QString::fromLatin1(wpisane));
        }
        p->selectAll();
        QTest::keyClicks(p, QStringLiteral("100"));
        QTest::keyClick(p, Qt::Key_Tab);
        QTRY_VERIFY(!p->hasFocus());
        QCOMPARE(p->value(), 100);
        w->Button_ESCClick();
        QTRY_VERIFY(w.isNull());
    }

    // The code of a currency converted at holds its three letters: a longer
    // one is refused on save with its reason beside it, nothing saved, not
    // saved cut; the code put right is the one saved.
    void aCurrencyCodeOfMoreThanThreeLettersIsRefusedOnSave()
    {
        QPointer<TForm_QX_ryczalt> w = nowyWpis();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 9/05"));
        w->ComboBox_waluta->setCurrentText(QStringLiteral("EURO"));
        w->CB_waluta->setChecked(true);
        {
            testing::PudloOdmow odmowy;
            okna.pytania.clear();
            w->Button_OKClick();
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Najwyżej 3 znaki/EURO")});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QVERIFY(okna.pytania.isEmpty());
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->ComboBox_waluta->currentText(), QStringLiteral("EURO"));
            QCOMPARE(f->queryValue("SELECT COUNT(*) FROM rycz").toInt(), 0);
        }
        w->ComboBox_waluta->setCurrentText(QStringLiteral(" EUR "));
        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_zwroty.id() > 0);
        QCOMPARE(QString::fromStdString(
                     f->queryValue("SELECT waluta FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", m_zwroty.id()}})
                         .toTrimmed()),
                 QStringLiteral("EUR"));
    }

    // "Pobierz kurs" against the bank's stand-in: a code the bank does not
    // publish, the two tables of the two rate dates, and złoty.
    void theRatesAreFetchedFromTheBank()
    {
        uslugitest::Standin bank{tabeleBanku()};
        // The bank's files are kept in the program folder.
        QVERIFY(QDir().mkpath(katalogProgramu()));
        QVERIFY(uslugitest::ustawBank(*dm, bank));
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 760);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->Label_czekaj->isVisible());
        w->DE_vat->setDate(QDate(2023, 5, 8));
        wpiszDate(w->DE_vat);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 4, 30));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2023, 5, 7));

        // Neither side found: both keep their rates, the dates still follow.
        w->ComboBox_waluta->setCurrentText(QStringLiteral("XYZ"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QCOMPARE(w->Label_czekaj->text(), QStringLiteral("*BŁĄD*"));
        QVERIFY(w->Label_czekaj->isVisible());
        QVERIFY(!w->CB_waluta->isChecked());
        QVERIFY(!okna.komunikaty.isEmpty());
        QVERIFY2(okna.komunikaty.last().startsWith(QStringLiteral("UWAGA/Błąd pobierania kursu/R.prz.: [")),
                 qPrintable(okna.komunikaty.last()));
        QVERIFY(okna.komunikaty.last().contains(QStringLiteral("] Rej.: [")));
        QVERIFY(okna.komunikaty.last().endsWith(u']'));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("1,0000"));
        QVERIFY(w->podstaw_date_kursu());
        QVERIFY(!w->DE_zdnia_qx->font().bold());

        // Lower case and spaces are the code all the same; each date has its table.
        const qsizetype komunikaty = okna.komunikaty.size();
        w->ComboBox_waluta->setCurrentText(QStringLiteral(" eur "));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QVERIFY2(okna.komunikaty.size() == komunikaty, qPrintable(okna.komunikaty.join(u'|')));
        QVERIFY(!w->Label_czekaj->isVisible());
        QCOMPARE(w->ComboBox_waluta->currentText(), QStringLiteral("EUR"));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("4,5889"));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 4, 28));
        QCOMPARE(w->CE_waluta_rej->text(), QStringLiteral("4,5641"));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2023, 5, 5));
        QCOMPARE(w->VE_waluta_przelicznik->value(), 1);
        QVERIFY(w->CB_waluta->isChecked());
        QVERIFY(!w->podstaw_date_kursu());
        QVERIFY(w->DE_zdnia_qx->font().bold());
        // The rate dates no longer follow the day.
        w->JE_dzien->setValue(4);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2023, 4, 28));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2023, 5, 5));

        // Złoty fills its rate but is never booked as a conversion.
        w->ComboBox_waluta->setCurrentText(QStringLiteral("PLN"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QVERIFY2(okna.komunikaty.size() == komunikaty, qPrintable(okna.komunikaty.join(u'|')));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("1,0000"));
        QCOMPARE(w->CE_waluta_rej->text(), QStringLiteral("1,0000"));
        QVERIFY(!w->CB_waluta->isChecked());
        w->deleteLater();
    }

    // The marker panel belongs to the years of the JPK markers, the split
    // payment box to the months it was in force.
    void theMarkerBoxesShowInTheirPeriods()
    {
        struct Przypadek
        {
            int rok, mc;
            bool panel, mpp;
        };
        const Przypadek przypadki[] = {
            {2019, 10, false, false}, {2019, 11, false, true}, {2020, 1, true, true},
            {2021, 12, true, true},   {2022, 1, true, false},
        };
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        for (const Przypadek &p : przypadki) {
            okres = rokres{p.rok, p.mc};
            m_zwroty.czekaj();
            QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const QString przypadek = QString::number(p.rok) + u'-' + QString::number(p.mc);
            QVERIFY2(w->Panel_gtu->isVisible() == p.panel, qPrintable(przypadek));
            QVERIFY2(w->CB_MPP->isVisible() == p.mpp, qPrintable(przypadek));
            QVERIFY(!w->Label_GTU->isVisible() && !w->Label_sprz->isVisible());
            w->deleteLater();
            QTRY_VERIFY(w.isNull());
        }
    }

    // The contractor's TP marker, the split payment box and the marker
    // dialog decide the register row's marker columns.
    void theMarkersReachTheRegisterRow()
    {
        okres = rokres{2021, 6};
        const int rokZnacznikow = jpk::setJpkAttrYear(2021);
        const auto przywroc = qScopeGuard([rokZnacznikow] { jpk::setJpkAttrYear(rokZnacznikow); });
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        m_zwroty.czekaj();
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 760);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->G_TP->setText(QStringLiteral("1"));
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[TP;]"));
        QVERIFY(w->Label_sprz->isVisible());
        w->G_TP->setText(QStringLiteral("0"));
        QVERIFY(!w->Label_sprz->isVisible());
        w->G_TP->setText(QStringLiteral("1"));

        bool widziany = false;
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *d) {
            jpk::TFJpkEditAttributes *p = d->panel();
            QVERIFY(p->pole('P', "TP")->isChecked());
            kliknijZnacznik(p, 'G', "GTU_05");
            kliknijZnacznik(p, 'P', "MPP");
            widziany = true;
            QTest::keyClick(d, Qt::Key_PageDown);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QVERIFY(widziany);
        QCOMPARE(w->Label_GTU->text(), QStringLiteral("[GTU_05;]"));
        QVERIFY(w->Label_GTU->isVisible());
        QVERIFY(w->Label_GTU->toolTip().startsWith(QStringLiteral("GTU_05")));
        QVERIFY(w->CB_MPP->isChecked());
        QVERIFY(w->CB_MPP->font().bold());
        QVERIFY(w->Label_sprz->text().contains(QStringLiteral("MPP")));
        // A cancelled dialog changes nothing.
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *d) {
            kliknijZnacznik(d->panel(), 'G', "GTU_01");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QCOMPARE(w->Label_GTU->text(), QStringLiteral("[GTU_05;]"));

        wpisz(w->CE_n[0][0], QStringLiteral("100,00"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca"));
        w->Edit_dowod->setText(QStringLiteral("FV 6/21"));
        w->Button_OKClick();
        QTRY_VERIFY2(w.isNull(), qPrintable(okna.komunikaty.join(u'|')));
        const db::QueryResult r = f->query("SELECT gtu_01, gtu_05, tp, ro, fp, j_mpp FROM rej WHERE id_wrycz=:x_id",
                                           db::Params{{"x_id", m_zwroty.id()}});
        QCOMPARE(r.size(), size_t(1));
        const std::pair<const char *, int> oczekiwane[] = {{"gtu_01", 0}, {"gtu_05", 1}, {"tp", 1},
                                                           {"ro", 0},     {"fp", 0},     {"j_mpp", 1}};
        for (const auto &[kolumna, wartosc] : oczekiwane)
            QVERIFY2(r.at(0, kolumna).toInt() == wartosc, kolumna);
    }

    void anEarlierYearOffersItsOwnRates()
    {
        okres = rokres{2020, 3};
        TForm_QX_ryczalt w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.CB_netto[0]->text(), QStringLiteral("Netto 20%"));
        for (QCheckBox *c : w.CB_netto)
            QVERIFY(c->text() != QStringLiteral("Netto 14%"));
        w.Button_ESCClick();
        QCOMPARE(m_zwroty.id(), 0);
    }

    void anEarlierMonthsEntryIsEditedInItsTextsOnly()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        f->execute("INSERT INTO rycz (id, data_rycz, nr_rycz, dowod, uwagi, sprzedaz_a, stawka_a, sprzedaz_b, stawka_b,"
                   " skasowany, lp_rycz) VALUES (1, '2023-04-10', :x_ks, 'A/1', 'stare', 100, 20, 30, 17, 'N', 1)",
                   db::Params{{"x_ks", k.id_ks}});
        m_zwroty.czekaj();
        QPointer<ryczalt::TForm_rycz_edit> w = pokaz_edycje_ryczaltu(nullptr, nullptr, k, 1);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // 20% is no longer current: announced, and shown apart.
        QVERIFY(okna.komunikaty.join(u'|').contains(QStringLiteral("Na tej pozycji występuje kwota w niedozwolonej stawce")));
        QVERIFY(w->CE_sprz_inne->isVisible());
        QCOMPARE(w->CE_sprz[0]->text(), QStringLiteral("30,00"));
        w->Button_F4Click();
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("EDYCJA"));
        QVERIFY(!w->Button_F4->isEnabled()); // not the work month: texts only
        QVERIFY(w->CE_sprz[0]->isReadOnly());
        w->Edit_uwagi->setText(QStringLiteral("nowe"));
        w->Button_PgDnClick();
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        const db::QueryResult r = f->query("SELECT data_rycz, sprzedaz_a, stawka_a, uwagi FROM rycz WHERE id=1");
        QCOMPARE(r.at(0, "data_rycz").toDate().toIsoString(), std::string("2023-04-10"));
        QCOMPARE(r.at(0, "sprzedaz_a").toMoney(), Money::fromUnits(100));
        QCOMPARE(r.at(0, "stawka_a").toMoney(), Money::fromUnits(20));
        QCOMPARE(r.at(0, "uwagi").toTrimmed(), std::string("nowe"));
        w->Button_ESCClick();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(m_zwroty.id(), 1);
    }

    void theTaxVariantIsStoredOnlyWhenChanged()
    {
        konf.rycz_narast = false;
        const QString brak = QStringLiteral("?");
        {
            TForm_rycz_war w;
            w.show();
            QVERIFY(w.RadioButton2->isChecked());
            QTest::keyClick(&w, Qt::Key_Return);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("rycz_narast"), brak), brak);
        // Esc over the variant as it opened closes at once; over the other
        // one it asks "Zapisać zmiany?": "Anuluj" stays with the choice,
        // "Nie" stores nothing, "Tak" stores it as OK does.
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        {
            okna.pytania.clear();
            TForm_rycz_war w;
            w.show();
            QTest::keyClick(&w, Qt::Key_Escape);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(!w.isVisible());
            QCOMPARE(okna.pytania, QStringList());
        }
        {
            TForm_rycz_war w;
            w.show();
            QTest::keyClick(w.RadioButton1, Qt::Key_Space);
            QVERIFY(w.RadioButton1->isChecked());
            okna.odpowiedzi = {3};
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(w.isVisible());
            QVERIFY(w.RadioButton1->isChecked());
            QCOMPARE(okna.pytania, pytanie);
            okna.odpowiedzi = {2};
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        }
        QVERIFY(!konf.rycz_narast);
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("rycz_narast"), brak), brak);
        {
            okna.pytania.clear();
            TForm_rycz_war w;
            w.show();
            QTest::keyClick(w.RadioButton1, Qt::Key_Space);
            okna.odpowiedzi = {1};
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(okna.pytania, pytanie);
        }
        QVERIFY(konf.rycz_narast);
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("rycz_narast"), brak),
                 QStringLiteral("T"));
        konf.rycz_narast = false;
        {
            TForm_rycz_war w;
            w.show();
            QVERIFY(!w.close()); // only its own buttons close it
            w.RadioButton1->setChecked(true);
            w.Button_OKClick();
        }
        QVERIFY(konf.rycz_narast);
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("rycz_narast"), brak),
                 QStringLiteral("T"));
        konf.rycz_narast = false;
    }
};

VIMO_QTEST(TFormQxRyczaltTest)
#include "tform_qx_ryczalt_qtest.moc"
