#include "tform_qx_ryczalt.h"
#include "tform_rycz_edit.h"
#include "tform_rycz_war.h"

#include "struktura_upgrade.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <vimo_qtest.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace vimo;

namespace {

struct OknaZapisane : Okna
{
    QStringList komunikaty;
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        komunikaty << t + u'/' + l1 + u'/' + l2;
    }
    void qq(const QString &t) override { komunikaty << t; }
};

} // namespace

class TFormQxRyczaltTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::testing::TempDatabase> glowna, firmowa;
    std::unique_ptr<db::Connection> m, f;
    std::unique_ptr<Tdm> dm;
    OknaZapisane okna;

    void wpisz(QLineEdit *e, const QString &tekst)
    {
        e->setFocus();
        QApplication::sendEvent(e, new QFocusEvent(QEvent::FocusIn));
        e->setText(tekst);
        QFocusEvent wyjscie(QEvent::FocusOut);
        QApplication::sendEvent(e, &wyjscie);
    }

private slots:
    void init()
    {
        db::testing::prepareEmbeddedEngine();
        glowna = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyGlownej());
        firmowa = std::make_unique<db::testing::TempDatabase>();
        m = std::make_unique<db::Connection>(glowna->connect());
        f = std::make_unique<db::Connection>(firmowa->connect());
        vimo::testing::ustawGlobalneLogowania(*glowna);
        QVERIFY(sprawdzStrukture(*f, tabeleBazyFirmy(), firmowa->filePath("vimo_update.log")));
        {
            db::Transaction t(*f);
            Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma testowa"));
            t.commit();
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

    void anEntryAtTwoRatesIsSavedWithItsRegisterRow()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        dm->id_return = -1;
        QPointer<TForm_QX_ryczalt> w = pokaz_wpis_ryczaltu(nullptr, nullptr, k);
        w->resize(1400, 700);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The rows of the year's own rates: 2023 offers 14% and 12%.
        QCOMPARE(w->CB_netto[2]->text(), QStringLiteral("Netto 14%"));
        QCOMPARE(w->CB_netto[4]->text(), QStringLiteral("Netto 12%"));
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
        wpisz(w->CE_n[4][4], QStringLiteral("50,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("173,00"));
        w->CE_n[4][4]->setFocus();

        const QByteArray zrzut = qgetenv("VIMO_ZRZUTY");
        if (!zrzut.isEmpty())
            w->grab().save(QString::fromLocal8Bit(zrzut) + QStringLiteral("/wpis_ryczaltu.png"));

        w->Button_OKClick();
        QTRY_VERIFY(w.isNull());
        QVERIFY(dm->id_return > 0);
        const db::QueryResult r = f->query("SELECT sprzedaz_c, stawka_c, sprzedaz_e, stawka_e, lp_rycz FROM rycz"
                                           " WHERE id=:x_id", db::Params{{"x_id", dm->id_return}});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "sprzedaz_c").toMoney(), Money());
        QCOMPARE(r.at(0, "sprzedaz_e").toMoney(), Money::fromUnits(50));
        QCOMPARE(r.at(0, "stawka_e").toMoney(), Money::fromUnits(12));
        QCOMPARE(r.at(0, "lp_rycz").toInt(), 1);
        QCOMPARE(f->queryValue("SELECT wart_br FROM rej WHERE id_wrycz=:x_id", db::Params{{"x_id", dm->id_return}})
                     .toMoney(),
                 Money::fromUnits(173));
        QCOMPARE(dm->konfiguracja_czytaj(QStringLiteral("FIRMA0"), QStringLiteral("QX_A_ryczalt"), QString()),
                 QStringLiteral("000XXXXXXXXXX-0X0-00XXXXX")); // rows F and G read as unticked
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
        QCOMPARE(dm->id_return, 0);
    }

    void anEarlierMonthsEntryIsEditedInItsTextsOnly()
    {
        raktywna_ksiega k{f->queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Ewidencja")};
        f->execute("INSERT INTO rycz (id, data_rycz, nr_rycz, dowod, uwagi, sprzedaz_a, stawka_a, sprzedaz_b, stawka_b,"
                   " skasowany, lp_rycz) VALUES (1, '2023-04-10', :x_ks, 'A/1', 'stare', 100, 20, 30, 17, 'N', 1)",
                   db::Params{{"x_ks", k.id_ks}});
        dm->id_return = -1;
        QPointer<TForm_rycz_edit> w = pokaz_edycje_ryczaltu(nullptr, nullptr, k, 1);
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
        QCOMPARE(dm->id_return, 1);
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
        {
            TForm_rycz_war w;
            w.show();
            w.RadioButton1->setChecked(true);
            QTest::keyClick(&w, Qt::Key_Escape);
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        QVERIFY(!konf.rycz_narast);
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
