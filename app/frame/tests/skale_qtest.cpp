#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"
#include "modalne_vdialog.h"
#include "odmowy_pokazane.h"
#include "tekst_widoczny.h"
#include "polecenia_uslug.h"
#include "skale_podatkowe.h"
#include "tdm.h"
#include "tform_main.h"
#include "tform_skala_pit.h"
#include "tform_skala_rycz.h"
#include "tform_skala_vat.h"
#include "tform_skala_zdr.h"
#include "tform_zdr_rycz_skala.h"

#include <vimo/db/db.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using vimo::rama::SkalaPit;
using vimo::rama::TForm_skala_VAT;
using vimo::rama::TForm_skala_pit;
using vimo::rama::TForm_skala_rycz;
using vimo::rama::czytaj_skale_pit;
using vimo::rama::dodaj_polecenia_uslug;
using vimo::rama::kolumny_pit;
using vimo::rama::zapisz_skale;

using namespace vimo;

namespace {

void zrzutSkali(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

void wpisz(QLineEdit *e, const QString &t)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, t);
}

QString m4(const db::Value &v)
{
    return QString::fromStdString(v.toMoney().toString(4));
}

} // namespace

// The tax-table editors of the main menu over a real main database: what
// the dialogs show of the valid row and what their save writes.
class SkaleTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    rokres m_okres;

    void uruchom(const char *handler)
    {
        QAction *a = m_t.okno->akcja(QString::fromLatin1(handler));
        QVERIFY(a);
        a->trigger();
    }

    void zasiejDomyslne()
    {
        db::Transaction t(*m_t.conn);
        Tdm::zapisz_pit(t);
        Tdm::zapisz_vat(t);
        Tdm::zapisz_rycz(t);
        Tdm::zapisz_zdr(t);
        t.commit();
    }

    int otworzFirme()
    {
        const int id = m_t.nowaFirma(QStringLiteral("Ryczałtowiec"));
        m_t.dm->firma.id = id;
        const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
        if (!r.ok)
            qWarning() << r.text;
        // The first opening's notice of the structure check.
        m_t.okna.komunikaty.clear();
        return r.ok ? id : 0;
    }

private slots:
    void init()
    {
        m_okres = okres;
        QVERIFY(m_t.przygotuj());
        dodaj_polecenia_uslug(*m_t.okno);
        QVERIFY(m_t.pokaz());
        zasiejDomyslne();
    }

    void cleanup()
    {
        m_t.sprzataj();
        okres = m_okres;
    }

    // Only the default row exists: the dialog shows it shifted by a row,
    // "Minus" as rate times doch_do1; the save inserts the year's row and
    // leaves the default row as it was.
    void pitEditInsertsTheRowOfTheWorkYear()
    {
        okres = rokres{2024, 3};
        bool widziany = false;
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            widziany = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Skala podatkowa PIT"));
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Stawki podatku dochodowego w 2024 roku"));
            QCOMPARE(f->CurrencyEdit_od[0]->text(), QStringLiteral("0,00"));
            QCOMPARE(f->CurrencyEdit_do[0]->text(), QStringLiteral("85 528,00"));
            QCOMPARE(f->JvValidateEdit[0]->text(), QStringLiteral("18,00"));
            QCOMPARE(f->CurrencyEdit_od[1]->text(), QStringLiteral("85 528,00"));
            QCOMPARE(f->CurrencyEdit_do[1]->text(), QStringLiteral("999 999 999,00"));
            // 18 % of 3089 is 556,02.
            QCOMPARE(f->CurrencyEdit_minus->text(), QStringLiteral("556,02"));
            QVERIFY(f->CB_wolna->isVisible());
            QVERIFY(f->CB_wolna->isChecked());
            // The second limit ends the scale: rows 3 and 4 are hidden.
            QVERIFY(f->CurrencyEdit_do[1]->isVisible());
            QVERIFY(!f->CurrencyEdit_do[2]->isVisible());
            zrzutSkali(f, "skala_pit");
            wpisz(f->CurrencyEdit_do[0], QStringLiteral("120000"));
            QCOMPARE(f->CurrencyEdit_od[1]->text(), QStringLiteral("120000"));
            wpisz(f->JvValidateEdit[0], QStringLiteral("12"));
            wpisz(f->CurrencyEdit_minus, QStringLiteral("3600"));
            // Enter moves on, it does not save.
            QTest::keyClick(f->CurrencyEdit_minus, Qt::Key_Return);
            QVERIFY(f->isVisible());
            // zł thresholds read as every amount, whole in their fields
            QCOMPARE(f->CurrencyEdit_do[0]->text(), QStringLiteral("120 000,00"));
            QCOMPARE(f->CurrencyEdit_minus->text(), QStringLiteral("3 600,00"));
            for (QWidget *e : {static_cast<QWidget *>(f->CurrencyEdit_do[0]), static_cast<QWidget *>(f->CurrencyEdit_od[1]),
                               static_cast<QWidget *>(f->CurrencyEdit_do[1]), static_cast<QWidget *>(f->CurrencyEdit_minus),
                               static_cast<QWidget *>(f->CurrencyEdit_lim_zdr)})
                QVERIFY2(testing::tekstPolaNiewidoczny(e).isEmpty(), qPrintable(testing::tekstPolaNiewidoczny(e)));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("PIT1Click");
        QVERIFY(widziany);
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać podane wartości?")});
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult r = m_t.conn->query(
            "SELECT od_roku, doch_do1, procent1, doch_do2, procent2, doch_do3, procent3, wolna FROM skala_pit ORDER BY od_roku");
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(r.at(0, "od_roku").toInt(), 0);
        QCOMPARE(m4(r.at(0, "doch_do1")), QStringLiteral("3089.0000"));
        QCOMPARE(m4(r.at(0, "doch_do2")), QStringLiteral("85528.0000"));
        QCOMPARE(r.at(1, "od_roku").toInt(), 2024);
        // 3600 / 12 * 100.
        QCOMPARE(m4(r.at(1, "doch_do1")), QStringLiteral("30000.0000"));
        QCOMPARE(m4(r.at(1, "procent1")), QStringLiteral("0.0000"));
        QCOMPARE(m4(r.at(1, "doch_do2")), QStringLiteral("120000.0000"));
        QCOMPARE(m4(r.at(1, "procent2")), QStringLiteral("12.0000"));
        QCOMPARE(m4(r.at(1, "doch_do3")), QStringLiteral("999999999.0000"));
        QCOMPARE(m4(r.at(1, "procent3")), QStringLiteral("32.0000"));
        QCOMPARE(r.at(1, "wolna").toInt(), 1);

        // Edited again in the same year: the year's row is updated, no third.
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            QCOMPARE(f->CurrencyEdit_minus->text(), QStringLiteral("3 600,00"));
            wpisz(f->JvValidateEdit_lin, QStringLiteral("19,5"));
            QTest::mouseClick(f->Button_zapisz, Qt::LeftButton);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit").toInt(), 2);
        QCOMPARE(m4(m_t.conn->queryValue("SELECT liniowa FROM skala_pit WHERE od_roku=2024")),
                 QStringLiteral("19.5000"));
    }

    // A year after the seeded ones starts from the last year's row, the
    // linear health limit included, and saves it with the year's row.
    void pitEditKeepsTheHealthLimitOfTheYearBefore()
    {
        {
            db::Transaction t(*m_t.conn);
            Tdm::zapisz_skale_lat(t);
            t.commit();
        }
        okres = rokres{2027, 1};
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            QCOMPARE(f->CurrencyEdit_lim_zdr->text(), QStringLiteral("14 100,00"));
            QCOMPARE(f->CurrencyEdit_minus->text(), QStringLiteral("3 600,00"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("PIT1Click");
        QCOMPARE(m4(m_t.conn->queryValue("SELECT lim_zdr FROM skala_pit WHERE od_roku=2027")),
                 QStringLiteral("14100.0000"));
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            QCOMPARE(f->CurrencyEdit_lim_zdr->text(), QStringLiteral("14 100,00"));
            wpisz(f->CurrencyEdit_lim_zdr, QStringLiteral("15200"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2027").toInt(), 1);
        QCOMPARE(m4(m_t.conn->queryValue("SELECT lim_zdr FROM skala_pit WHERE od_roku=2027")),
                 QStringLiteral("15200.0000"));
        QCOMPARE(m4(m_t.conn->queryValue("SELECT lim_zdr FROM skala_pit WHERE od_roku=2026")),
                 QStringLiteral("14100.0000"));
    }

    // 2016: "tylko dla 1 progu" is hidden and saved as 0; "∞" of row 1 hides
    // the rows after it; a first-bracket rate of 0 with a tax-reducing
    // amount saves nothing and says why; Esc saves nothing.
    void pitEditRulesAndRefusals()
    {
        okres = rokres{2016, 1};
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            QVERIFY(!f->CB_wolna->isVisible());
            QTest::mouseClick(f->Button_inf[0], Qt::LeftButton);
            QCOMPARE(f->CurrencyEdit_do[0]->text(), QStringLiteral("999 999 999,00"));
            QVERIFY(!f->CurrencyEdit_do[1]->isVisible());
            QVERIFY(!f->Button_inf[1]->isVisible());
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.conn->queryValue("SELECT wolna FROM skala_pit WHERE od_roku=2016").toInt(), 0);
        QCOMPARE(m4(m_t.conn->queryValue("SELECT doch_do2 FROM skala_pit WHERE od_roku=2016")),
                 QStringLiteral("999999999.0000"));

        okres = rokres{2020, 1};
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            wpisz(f->JvValidateEdit[0], QStringLiteral("0"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY(m_t.okna.komunikaty.at(0).startsWith(QStringLiteral("BŁĄD/Zapis zakończony porażką/[")));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2020").toInt(), 0);

        // Esc over nothing changed closes without a question; over a typed
        // rate it asks "Zapisać zmiany?": "Anuluj" stays with it, "Nie"
        // writes nothing.
        m_t.okna.pytania.clear();
        QStringList przebieg;
        const auto stan = [&](TForm_skala_pit *f) {
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        };
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            QTest::keyClick(f, Qt::Key_Escape);
            stan(f);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.okna.pytania, QStringList());
        QString wpisana;
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            wpisz(f->JvValidateEdit_lin, QStringLiteral("50"));
            wpisana = f->JvValidateEdit_lin->text();
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(f, Qt::Key_Escape);
            stan(f);
            przebieg << f->JvValidateEdit_lin->text();
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(f, Qt::Key_Escape);
            stan(f);
        });
        uruchom("PIT1Click");
        QCOMPARE(przebieg, (QStringList{QStringLiteral("zamknięty"), QStringLiteral("otwarty"), wpisana,
                                        QStringLiteral("zamknięty")}));
        QCOMPARE(m_t.okna.pytania, QStringList(2, QStringLiteral("Zapisać zmiany?")));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2020").toInt(), 0);

        // "Nie" to the question closes the dialog without a save too.
        m_t.okna.odpowiedzi = {2};
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) { QTest::keyClick(f, Qt::Key_PageDown); });
        uruchom("PIT1Click");
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2020").toInt(), 0);

        // "Tak" at Esc saves, with no second question.
        m_t.okna.pytania.clear();
        naModalnymVDialog<TForm_skala_pit>([&](TForm_skala_pit *f) {
            wpisz(f->JvValidateEdit_lin, QStringLiteral("19,5"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(f, Qt::Key_Escape);
        });
        uruchom("PIT1Click");
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        QCOMPARE(m4(m_t.conn->queryValue("SELECT liniowa FROM skala_pit WHERE od_roku=2020")),
                 QStringLiteral("19.5000"));
    }

    // A bracket limit takes -1 to 999 999 999: a key that would leave the
    // range is refused as it is typed.
    void pitBracketLimitsStayWithinTheirRange()
    {
        TForm_skala_pit f(m_t.okno.get(), 2024);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const struct { const char *wpisane; const char *zostaje; } przypadki[] = {
            {"999999999", "999999999"},
            {"1000000000", "100000000"},
            {"999999999,01", "999999999,0"},
            {"-1", "-1"},
            {"-2", "-"},
            {"-1,5", "-1,"},
            {"-0,5", "-0,5"},
            {"120 000", "120 000"},
        };
        for (const auto &p : przypadki) {
            QLineEdit *e = f.CurrencyEdit_do[1];
            e->clear();
            e->setFocus();
            QTest::keyClicks(e, QString::fromUtf8(p.wpisane));
            QCOMPARE(e->text(), QString::fromUtf8(p.zostaje));
        }
        f.zamknij();
    }

    // A second station holding the table: after its ten attempts the save
    // says the table is locked and writes nothing, the editor kept with the
    // rate typed; once the other station commits, the same save goes
    // through and closes it.
    void lockedTableIsReportedAndNothingWritten()
    {
        okres = rokres{2024, 1};
        db::Connection druga = m_t.baza->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        blokada->query("SELECT * FROM skala_vat WITH LOCK");
        QStringList przebieg;
        naModalnymVDialog<TForm_skala_VAT>([&](TForm_skala_VAT *f) {
            wpisz(f->CurrencyEdit1, QStringLiteral("24"));
            QTest::keyClick(f, Qt::Key_PageDown);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << f->CurrencyEdit1->text().left(2);
            blokada->commit();
            QTest::keyClick(f, Qt::Key_PageDown);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
        });
        uruchom("Stawki2Click");
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("24"), QStringLiteral("zamknięty")}));
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("BŁĄD/Tabela jest aktualnie zablokowana/Zapis niemożliwy")});
        QCOMPARE(m4(m_t.conn->queryValue("SELECT vat_a FROM skala_vat WHERE od_roku=2024")), QStringLiteral("24.0000"));

        // The logic alone: a held table stays locked for all attempts.
        auto znow = std::make_unique<db::Transaction>(druga);
        znow->query("SELECT * FROM skala_pit WITH LOCK");
        const rama::WynikZapisuSkali w = zapisz_skale(*m_t.conn, "skala_pit", 2024, kolumny_pit(SkalaPit{}));
        QCOMPARE(w.stan, rama::WynikZapisuSkali::Zablokowana);
        znow->rollback();
        QVERIFY(zapisz_skale(*m_t.conn, "skala_pit", 2024, kolumny_pit(SkalaPit{})).ok());
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2024").toInt(), 1);
    }

    // A year whose scale changes within it (2022: 17 % to May, 12 % from June)
    // has two rows: the editor shows the one in force at the year's end and
    // a save changes that one, leaving the first months' row as it was.
    void pitEditOfAYearOfTwoRowsKeepsTheFirstMonths()
    {
        {
            db::Transaction t(*m_t.conn);
            t.execute("INSERT INTO skala_pit (od_roku, od_mc, doch_do1, procent1, doch_do2, procent2, liniowa, wolna)"
                      " VALUES (2022, 1, 30000, 0, 120000, 17, 19, 0)");
            t.execute("INSERT INTO skala_pit (od_roku, od_mc, doch_do1, procent1, doch_do2, procent2, liniowa, wolna)"
                      " VALUES (2022, 6, 30000, 0, 120000, 12, 19, 0)");
            t.commit();
        }
        SkalaPit s = czytaj_skale_pit(*m_t.conn, 2022);
        QCOMPARE(s.procent[1], Money::fromUnits(12));
        QCOMPARE(czytaj_skale_pit(*m_t.conn, 2023).procent[1], Money::fromUnits(12));
        s.liniowa = Money::fromUnits(18);
        QVERIFY(zapisz_skale(*m_t.conn, "skala_pit", 2022, kolumny_pit(s)).ok());
        QCOMPARE(m4(m_t.conn->queryValue("SELECT liniowa FROM skala_pit WHERE od_roku=2022 AND od_mc=6")),
                 QStringLiteral("18.0000"));
        QCOMPARE(m4(m_t.conn->queryValue("SELECT liniowa FROM skala_pit WHERE od_roku=2022 AND od_mc=1")),
                 QStringLiteral("19.0000"));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_pit WHERE od_roku=2022").toInt(), 2);
    }

    // VAT: the valid row is shown, vat_d is always stored as 0, and the
    // firm's "Korzystam z tej stawki" goes to its setting.
    void vatSaveStoresZeroForTheFourthRate()
    {
        okres = rokres{2025, 6};
        m_t.conn->execute("UPDATE skala_vat SET vat_d=7 WHERE od_roku=0");
        naModalnymVDialog<TForm_skala_VAT>([&](TForm_skala_VAT *f) {
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Stawki podatku VAT w 2025 roku"));
            QCOMPARE(f->CurrencyEdit1->text(), QStringLiteral("23,00"));
            QCOMPARE(f->CurrencyEdit2->text(), QStringLiteral("8,00"));
            QCOMPARE(f->CurrencyEdit3->text(), QStringLiteral("5,00"));
            QVERIFY(!f->CB_2a->isChecked());
            zrzutSkali(f, "skala_vat");
            wpisz(f->CurrencyEdit2a, QStringLiteral("7"));
            f->CB_2a->setChecked(true);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Stawki2Click");
        const db::QueryResult r = m_t.conn->query("SELECT vat_a, vat_d, vat_e FROM skala_vat WHERE od_roku=2025");
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(m4(r.at(0, "vat_a")), QStringLiteral("23.0000"));
        QCOMPARE(m4(r.at(0, "vat_d")), QStringLiteral("0.0000"));
        QCOMPARE(m4(r.at(0, "vat_e")), QStringLiteral("7.0000"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA0"), QStringLiteral("stVAT_alt2"), QStringLiteral("N")),
                 QStringLiteral("T"));
    }

    // No VAT rate is below zero: the minus is refused at its key in every
    // rate with the field's bounds beside it (a rate of -100 divided a
    // gross sum of the book by nothing); a rate stored below zero is
    // refused at the save, and the corrected rate is saved.
    void vatRatesRefuseAMinus()
    {
        okres = rokres{2025, 6};
        testing::PudloOdmow pudlo;
        const QString powod = QStringLiteral("Kwota spoza zakresu od 0,0000 do 9 999 999 999,9900");
        QStringList wpisane;
        naModalnymVDialog<TForm_skala_VAT>([&](TForm_skala_VAT *f) {
            for (QLineEdit *e : {static_cast<QLineEdit *>(f->CurrencyEdit1), static_cast<QLineEdit *>(f->CurrencyEdit2),
                                 static_cast<QLineEdit *>(f->CurrencyEdit3), static_cast<QLineEdit *>(f->CurrencyEdit2a)}) {
                wpisz(e, QStringLiteral("-100"));
                wpisane << e->text();
            }
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Stawki2Click");
        QCOMPARE(wpisane, QStringList(4, QStringLiteral("100")));
        QCOMPARE(pudlo.pokazane, QStringList(4, powod + QStringLiteral("/-")));
        QCOMPARE(pudlo.niewidoczne, QStringList());
        QCOMPARE(m4(m_t.conn->queryValue("SELECT vat_a FROM skala_vat WHERE od_roku=2025")), QStringLiteral("100.0000"));

        m_t.conn->execute("UPDATE skala_vat SET vat_b=-100 WHERE od_roku=2025");
        QStringList przebieg, odrzucone;
        naModalnymVDialog<TForm_skala_VAT>([&](TForm_skala_VAT *f) {
            QCOMPARE(f->CurrencyEdit2->text(), QStringLiteral("-100,00"));
            connect(f->CurrencyEdit2, &kwoty::PoleKwoty::odrzucono, f,
                    [&](const QString &p) { odrzucone << p + u'/' + f->CurrencyEdit2->text(); });
            QTest::keyClick(f, Qt::Key_PageDown);
            przebieg << (f->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            QTRY_VERIFY(f->CurrencyEdit2->hasFocus());
            wpisz(f->CurrencyEdit2, QStringLiteral("8"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Stawki2Click");
        QCOMPARE(przebieg, QStringList{QStringLiteral("otwarty")});
        QCOMPARE(odrzucone, QStringList{powod + QStringLiteral("/-100,00")});
        QCOMPARE(m4(m_t.conn->queryValue("SELECT vat_b FROM skala_vat WHERE od_roku=2025")), QStringLiteral("8.0000"));
    }

    // Every year's act has more rates than an entry's seven columns (2021:
    // eight, with 12.5 at h): the firm ticks its seven in every year. A
    // seventh tick disables the rest and the choice is saved for the firm's
    // year; up to 2021 the rates alone are saved without a firm, from 2022
    // that save fails whole.
    void lumpSumRatesAndTheFirmsActiveRates()
    {
        okres = rokres{2021, 1};
        naModalnymVDialog<TForm_skala_rycz>([&](TForm_skala_rycz *f) {
            QVERIFY(f->CurrencyEdit[6]->isVisible());
            QVERIFY(f->CurrencyEdit[7]->isVisible());
            QCOMPARE(f->CurrencyEdit[7]->text(), QStringLiteral("12,50"));
            for (size_t i = 0; i < 12; ++i) {
                QVERIFY(f->CheckBox[i]->isVisible());
                QCOMPARE(f->CheckBox[i]->isChecked(), i < 7);
            }
            QVERIFY(f->Label_aktywne->isVisible());
            QCOMPARE(f->CurrencyEdit[0]->text(), QStringLiteral("17,00"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Ryczat1Click");
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_rycz WHERE od_roku=2021").toInt(), 1);

        // No firm open in 2024: the rates are not saved either.
        okres = rokres{2024, 1};
        naModalnymVDialog<TForm_skala_rycz>([&](TForm_skala_rycz *f) {
            wpisz(f->CurrencyEdit[0], QStringLiteral("18"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Ryczat1Click");
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("BŁĄD/Zapis zakończony porażką/[Brak aktywnej firmy]")});
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_rycz WHERE od_roku=2024").toInt(), 0);
        m_t.okna.komunikaty.clear();

        QVERIFY(otworzFirme() > 0);
        naModalnymVDialog<TForm_skala_rycz>([&](TForm_skala_rycz *f) {
            QVERIFY(f->CheckBox[11]->isVisible());
            // No row of the firm: 17, 15, 14, 12, 8.5, 5.5 and 3 active (a, b,
            // c, e, g, h, i), the others switched off.
            const aaktywne domyslne{1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0};
            for (size_t i = 0; i < 12; ++i) {
                QCOMPARE(f->CheckBox[i]->isChecked(), domyslne[i] == 1);
                QCOMPARE(f->CheckBox[i]->isEnabled(), domyslne[i] == 1);
            }
            QCOMPARE(f->CurrencyEdit[8]->text(), QStringLiteral("3,00"));
            zrzutSkali(f, "skala_rycz");
            QTest::mouseClick(f->CheckBox[0], Qt::LeftButton);
            for (QCheckBox *c : f->CheckBox)
                QVERIFY(c->isEnabled());
            QTest::mouseClick(f->CheckBox[11], Qt::LeftButton);
            QVERIFY(!f->CheckBox[0]->isEnabled());
            QVERIFY(f->CheckBox[11]->isEnabled());
            wpisz(f->CurrencyEdit[0], QStringLiteral("18"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Ryczat1Click");
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m4(m_t.conn->queryValue("SELECT st_a FROM skala_rycz WHERE od_roku=2024")), QStringLiteral("18.0000"));
        const db::QueryResult a = m_t.dm->FBCONNf->query(
            "SELECT st_a_akt, st_b_akt, st_g_akt, st_h_akt, st_l_akt FROM stawki_rycz_akt WHERE od_roku=2024");
        QCOMPARE(a.size(), size_t(1));
        QCOMPARE(a.at(0, "st_a_akt").toInt(), 0);
        QCOMPARE(a.at(0, "st_b_akt").toInt(), 1);
        QCOMPARE(a.at(0, "st_g_akt").toInt(), 1);
        QCOMPARE(a.at(0, "st_h_akt").toInt(), 1);
        QCOMPARE(a.at(0, "st_l_akt").toInt(), 1);
        const aaktywne akt = Tdm::get_rycz_akt(*m_t.dm->FBCONNf, 2024);
        QCOMPARE(akt[0], 0);
        QCOMPARE(akt[11], 1);

        // 2021 with the firm open: 12.5 (h) ticked in place of 15 (b).
        okres = rokres{2021, 3};
        naModalnymVDialog<TForm_skala_rycz>([&](TForm_skala_rycz *f) {
            QTest::mouseClick(f->CheckBox[1], Qt::LeftButton);
            QTest::mouseClick(f->CheckBox[7], Qt::LeftButton);
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Ryczat1Click");
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const astawkirycz sr = Tdm::get_stawki_rycz(*m_t.conn, *m_t.dm->FBCONNf, 2021);
        QVERIFY(std::find(sr.begin(), sr.end(), Money::fromRaw(125000)) != sr.end());
        QVERIFY(std::find(sr.begin(), sr.end(), Money::fromUnits(15)) == sr.end());
    }

    // Health parameters: before 2022 only the notice; a lump-sum firm (or
    // none) edits skala_zdr_rycz, a firm on the general rules skala_zdr.
    void healthParametersPickTheTableByTaxForm()
    {
        okres = rokres{2021, 12};
        uruchom("Parametry1Click");
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/UWAGA: funkcja działa od 2022r./")});
        m_t.okna.komunikaty.clear();

        okres = rokres{2024, 2};
        naModalnymVDialog<rama::TForm_zdr_rycz_skala>([&](rama::TForm_zdr_rycz_skala *f) {
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Parametry obowiązujące w roku 2024r."));
            // The 2023 row applies.
            QCOMPARE(f->JvValidateEdit[0]->text(), QStringLiteral("376,16"));
            QCOMPARE(f->CurrencyEdit_do[0]->text(), QStringLiteral("60 000,00"));
            QCOMPARE(f->CurrencyEdit_do[1]->text(), QStringLiteral("300 000,00"));
            for (QWidget *e : f->CurrencyEdit_do)
                QVERIFY2(testing::tekstPolaNiewidoczny(e).isEmpty(), qPrintable(testing::tekstPolaNiewidoczny(e)));
            zrzutSkali(f, "skala_zdr_rycz");
            wpisz(f->JvValidateEdit[0], QStringLiteral("419,46"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Parametry1Click");
        QCOMPARE(m4(m_t.conn->queryValue("SELECT kwota1 FROM skala_zdr_rycz WHERE od_roku=2024")),
                 QStringLiteral("419.4600"));
        QCOMPARE(m4(m_t.conn->queryValue("SELECT kwota1 FROM skala_zdr_rycz WHERE od_roku=2023")),
                 QStringLiteral("376.1600"));

        QVERIFY(otworzFirme() > 0);
        m_t.dm->FBCONNf->execute("UPDATE firma SET ryczalt='N'");
        naModalnymVDialog<rama::TForm_skala_zdr>([&](rama::TForm_skala_zdr *f) {
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Parametry obowiązujące w roku 2024r."));
            QCOMPARE(f->VE_skali->text(), QStringLiteral("9,00"));
            QCOMPARE(f->CE_linio->text(), QStringLiteral("314,10"));
            zrzutSkali(f, "skala_zdr");
            wpisz(f->CE_skali, QStringLiteral("381,78"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        uruchom("Parametry1Click");
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m4(m_t.conn->queryValue("SELECT min_skali FROM skala_zdr WHERE od_roku=2024")),
                 QStringLiteral("381.7800"));
        QCOMPARE(m_t.conn->queryValue("SELECT COUNT(*) FROM skala_zdr_rycz WHERE od_roku=2024").toInt(), 1);
    }
};

VIMO_QTEST(SkaleTest)
#include "skale_qtest.moc"
