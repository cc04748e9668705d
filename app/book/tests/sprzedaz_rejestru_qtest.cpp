#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "formularze_rejestru.h"
#include "tform_qx_sprzedaz.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_rej.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace vimo;
using namespace vimo::ksiega;

// The sale form opened from the sales register's browser by its keys, over
// a real firm database: the reduction of the row under the cursor, the
// correcting variant and an edit of a row as the register stored it.
class SprzedazRejestruTest : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    registers::HakiRejestru m_stare;

    // The rows' columns by name: every read here is of the register.
    QString tekst(const std::string &kolumna, int id)
    {
        const db::Value v = f().queryValue("SELECT " + kolumna + " FROM rej WHERE id=?", {id});
        return v.isNull() ? QStringLiteral("NULL") : QString::fromStdString(v.toTrimmed());
    }
    Money kwota(const std::string &kolumna, int id)
    {
        return f().queryValue("SELECT " + kolumna + " FROM rej WHERE id=?", {id}).toMoney();
    }
    QDate data(const std::string &kolumna, int id)
    {
        const db::Value v = f().queryValue("SELECT " + kolumna + " FROM rej WHERE id=?", {id});
        if (v.isNull())
            return {};
        const db::Date d = v.toDate();
        return QDate(d.year, d.month, d.day);
    }
    int wierszy() { return f().queryValue("SELECT COUNT(*) FROM rej").toInt(); }

    // A sales row as another station or an import leaves it: the columns
    // given, the rest as the table defaults them.
    int wiersz(const std::vector<std::pair<std::string, db::Value>> &kolumny)
    {
        std::string nazwy = "typ_rej, skasowany, kto", znaki = "'S', 'N', 'ADM'";
        db::Params p;
        for (const auto &[k, v] : kolumny) {
            nazwy += ", " + k;
            znaki += ", ?";
            p.add(v);
        }
        f().execute("INSERT INTO rej (id, " + nazwy + ") VALUES (0, " + znaki + ")", p);
        return f().queryValue("SELECT MAX(id) FROM rej").toInt();
    }
    // A sale of rate a in March, numbered in its month.
    int sprzedaz(const char *dowod, int dzien, const char *netto, const char *vat, const char *brutto)
    {
        const int id = wiersz({{"war_rej", 0},
                               {"data_rej", db::Date{2024, 3, dzien}},
                               {"data_sprz", db::Date{2024, 3, dzien}},
                               {"data_wyst", db::Date{2024, 3, dzien}},
                               {"dowod", dowod},
                               {"firma", "Kupiec"},
                               {"netto_a", zl(netto)},
                               {"vat_a", zl(vat)},
                               {"sv_a", zl("23")},
                               {"wart_br", zl(brutto)}});
        db::Transaction t(f());
        Tdm::numeruj_vat(t, QStringLiteral("S"), 0, TDate::fromYmd(2024, 3, dzien));
        t.commit();
        return id;
    }

    static void zaznacz(QCheckBox *cb)
    {
        cb->setFocus();
        QTest::keyClick(cb, Qt::Key_Space);
    }

    // The browser of the sales register for March, docked in its frame as
    // the program docks it, shown, the cursor on row `id` (0: the last).
    std::pair<std::unique_ptr<grids::TForm_grid>, registers::TForm_rej *> otworz(int id = 0)
    {
        auto o = testy::otworz_rejestr(1);
        if (id > 0)
            o.second->odswiez(id);
        return o;
    }
    static void klawisz(grids::TForm_grid &fg, Qt::Key k, std::function<void(TForm_QX_sprzedaz *)> akcja)
    {
        testy::klawisz_rejestru<TForm_QX_sprzedaz>(fg, k, std::move(akcja));
    }

    static void naFormieSprzedazy(std::function<void(TForm_QX_sprzedaz *)> akcja)
    {
        testy::na_formie<TForm_QX_sprzedaz>(std::move(akcja));
    }
    // Closes a form left open by a refused posting; typed amounts ask
    // first, and "No" leaves.
    static void zamknijBezZapisu(TForm_QX_sprzedaz *s)
    {
        QTest::keyClick(s->Edit_dowod, Qt::Key_Escape);
    }

private slots:
    void init()
    {
        QVERIFY(testy::otworz_ksiege(m_t) > 0);
        m_stare = testy::podlacz_formularze_rejestru();
    }
    void cleanup()
    {
        registers::ustawHakiRejestru(m_stare);
        m_t.sprzataj();
    }

    // F3 on a sale of 1000.00 / 230.00: the new sale of 100.00 / 23.00
    // takes its amounts out of that row, and the register's total stays.
    void aNewSaleReducesTheRowUnderTheCursor()
    {
        const int stary = sprzedaz("FV 1/03", 4, "1000", "230", "1230");
        auto [fg, r] = otworz(stary);
        bool grupa = false, zaDuzo = true, wWalucie = true, mozna = false, ostrzezenie = false;
        QString nr, data, brutto, uwaga;
        klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
            grupa = s->GB_RFD->isVisible();
            nr = s->Label_nr_rfd->text();
            data = s->Label_data_rfd->text();
            brutto = s->Label_br_rfd->text();
            s->Edit_dowod->setText(QStringLiteral("FV 1/03/a"));
            s->CB_V[0]->setChecked(true);
            // More than the row has, then a converted entry: neither may reduce it.
            wpisz(s->CE_n[0], "1000,01");
            zaDuzo = s->CB_rfd->isEnabled();
            wpisz(s->CE_n[0], "100");
            zaznacz(s->CB_waluta);
            wWalucie = s->CB_rfd->isEnabled();
            zaznacz(s->CB_waluta);
            mozna = s->CB_rfd->isEnabled();
            zaznacz(s->CB_rfd);
            ostrzezenie = s->Label_uwaga_rfd->isVisible();
            uwaga = s->Label_uwaga_rfd->text();
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QVERIFY(grupa);
        QCOMPARE(nr, QStringLiteral("FV 1/03"));
        QCOMPARE(data, QStringLiteral("04.03.2024"));
        QCOMPARE(brutto, QStringLiteral("1 230,00"));
        QVERIFY(!zaDuzo);
        QVERIFY(!wWalucie);
        QVERIFY(mozna);
        QVERIFY(ostrzezenie);
        QVERIFY2(uwaga.contains(QStringLiteral("dokumentu nr FV 1/03.")), qPrintable(uwaga));
        QVERIFY(uwaga.contains(QStringLiteral("Podsumowanie rejestru nie ulegnie zmianie.")));
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(kwota("netto_a", id), zl("100.00"));
        QCOMPARE(kwota("vat_a", id), zl("23.00"));
        QCOMPARE(kwota("wart_br", id), zl("123.00"));
        QCOMPARE(kwota("netto_a", stary), zl("900.00"));
        QCOMPARE(kwota("vat_a", stary), zl("207.00"));
        QCOMPARE(kwota("wart_br", stary), zl("1107.00"));
        QCOMPARE(f().queryValue("SELECT SUM(wart_br) FROM rej WHERE skasowany='N'").toMoney(), zl("1230.00"));
        QCOMPARE(r->biezace_id(), id);
    }

    // A ticked reduction the row could not give up consistently is refused
    // with its reason; nothing is written, the form keeps what was typed.
    void aReductionThatWouldBreakTheRowIsRefused()
    {
        struct Przypadek
        {
            const char *nazwa;
            const char *netto;   // of rate a
            const char *noV;     // "Nie podlega VAT"
            const char *powod;
        };
        const Przypadek przypadki[] = {
            {"not subject to VAT", "100", "10", "Kwoty \"Nie podlega VAT\" nie można przenieść z pomniejszanego zapisu."},
            {"negative amount", "-10", "0", "Ujemnej kwoty nie można przenieść z pomniejszanego zapisu."},
        };
        const int stary = sprzedaz("FV 2/03", 6, "1000", "230", "1230");
        for (const Przypadek &p : przypadki) {
            m_t.okna.komunikaty.clear();
            auto [fg, r] = otworz(stary);
            bool otwarta = false, zaznaczone = false;
            klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
                s->Edit_dowod->setText(QStringLiteral("FV 2/03/a"));
                s->CB_V[0]->setChecked(true);
                wpisz(s->CE_n[0], p.netto);
                wpisz(s->CE_nVnoV, p.noV);
                zaznacz(s->CB_rfd);
                zaznaczone = s->CB_rfd->isChecked();
                QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
                otwarta = s->isVisible() && s->CB_rfd->isChecked();
                zamknijBezZapisu(s);
            });
            QVERIFY2(zaznaczone, p.nazwa);
            QVERIFY2(otwarta, p.nazwa);
            QVERIFY2(m_t.okna.komunikaty.contains(QStringLiteral("BŁĄD/Zapis zakończony porażką/[") + QString::fromUtf8(p.powod)
                                                  + u']'),
                     qPrintable(m_t.okna.komunikaty.join(u'|')));
            QCOMPARE(m_zwroty.id_rej(), 0);
            QCOMPARE(wierszy(), 1);
            QCOMPARE(kwota("netto_a", stary), zl("1000.00"));
            QCOMPARE(kwota("wart_br", stary), zl("1230.00"));
        }
    }

    // Only a row with a positive gross can be reduced; a new sale in an
    // empty register, or on a correction, offers nothing, and takes the
    // last book-only sale marked for the register exactly once.
    void theReductionGroupAndTheCarriedOverSale()
    {
        struct Przypadek
        {
            const char *nazwa;
            const char *brutto; // of the row under the cursor; nullptr: an empty register
            bool grupa;
        };
        const Przypadek przypadki[] = {
            {"empty register", nullptr, false},
            {"negative gross", "-123", false},
            {"zero gross", "0", false},
            {"positive gross", "0.01", true},
        };
        for (const Przypadek &p : przypadki) {
            f().execute("DELETE FROM rej");
            const int id = p.brutto ? sprzedaz("FV 3/03", 8, "0", "0", p.brutto) : 0;
            auto [fg, r] = otworz(id);
            bool grupa = !p.grupa;
            klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
                grupa = s->GB_RFD->isVisible();
                zamknijBezZapisu(s);
            });
            QVERIFY2(grupa == p.grupa, p.nazwa);
        }

        m_t.dm->rfd.nr_dok = QStringLiteral("PAR 12/03");
        m_t.dm->rfd.kwota = zl("50.00");
        auto [fg, r] = otworz();
        QString nr, netto;
        bool stawka = false;
        klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
            nr = s->Edit_dowod->text();
            netto = s->CE_n[0]->text();
            stawka = s->CB_V[0]->isChecked() && s->CE_n[0]->isEnabled();
            zamknijBezZapisu(s);
        });
        QCOMPARE(nr, QStringLiteral("PAR 12/03"));
        QCOMPARE(netto, QStringLiteral("50,00"));
        QVERIFY(stawka);
        QVERIFY(m_t.dm->rfd.nr_dok.isEmpty());
        QVERIFY(m_t.dm->rfd.kwota.isZero());
        klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
            nr = s->Edit_dowod->text();
            netto = s->CE_n[0]->text();
            zamknijBezZapisu(s);
        });
        QCOMPARE(nr, QString());
        QCOMPARE(netto, QStringLiteral("0,00"));
    }

    // The correcting variant entered from a basic row starts from that row:
    // its amounts, the correction's dates in place of the due and payment
    // dates, the KOR marker; F9 on the correction re-includes it negated.
    void theCorrectingVariantStartsFromItsTemplate()
    {
        const int wzor = wiersz({{"war_rej", 0},
                                 {"data_rej", db::Date{2024, 3, 5}},
                                 {"data_sprz", db::Date{2024, 3, 5}},
                                 {"data_wyst", db::Date{2024, 3, 5}},
                                 {"termin", db::Date{2024, 3, 19}},
                                 {"dowod", "FV 5/03"},
                                 {"firma", "Kupiec"},
                                 {"nip", "725-000-00-00"},
                                 {"netto_a", zl("200")},
                                 {"vat_a", zl("46")},
                                 {"sv_a", zl("23")},
                                 {"wart_br", zl("246")}});
        auto [fg, r] = otworz(wzor);
        r->Button_rej_2_Click(r->Button_kor);
        QCOMPARE(r->war_rej, registers::kKorygujacy);
        QCOMPARE(r->korekta_do_id, wzor);
        bool terminy = true, korekta = false, pogrubionaZaplata = false, pogrubionyTermin = true;
        QString dowod, firma, netto, podpis, znaczniki;
        QDate vat, zdnia, zterm;
        klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
            dowod = s->Edit_dowod->text();
            firma = s->Form_kontr_wybor->Edit_nazwa->text();
            netto = s->CE_n[0]->text();
            terminy = s->DE_termin->isVisible() || s->DE_zapl->isVisible() || s->CB_oczekuj->isVisible();
            korekta = s->Panel_kor->isVisible();
            podpis = s->Label_zd_zdnia->text();
            znaczniki = s->Label_sprz->text();
            vat = s->DE_vat->date();
            zdnia = s->DE_zd_zdnia->date();
            zterm = s->DE_zd_term->date();
            // Lowering the VAT counts from the payment.
            wpisz(s->CE_n[0], "-50");
            pogrubionaZaplata = s->Label_zd_zdnia->font().bold();
            pogrubionyTermin = s->Label_zd_term->font().bold();
            s->Edit_dowod->setText(QStringLiteral("FK 1/03"));
            s->DE_zd_term->setFocus();
            QTest::keyClick(s->DE_zd_term, Qt::Key_Plus);
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QCOMPARE(dowod, QStringLiteral("FV 5/03"));
        QCOMPARE(firma, QStringLiteral("Kupiec"));
        QCOMPARE(netto, QStringLiteral("200,00"));
        QVERIFY(!terminy);
        QVERIFY(korekta);
        QCOMPARE(podpis, QStringLiteral("Data zapł."));
        QVERIFY2(znaczniki.contains(QStringLiteral("KOR")), qPrintable(znaczniki));
        QCOMPARE(zdnia, vat);
        QCOMPARE(zterm, QDate(2024, 3, 19));
        QVERIFY(pogrubionaZaplata);
        QVERIFY(!pogrubionyTermin);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("war_rej", id), QStringLiteral("2"));
        QCOMPARE(kwota("netto_a", id), zl("-50.00"));
        QCOMPARE(kwota("vat_a", id), zl("-11.50"));
        QCOMPARE(data("zd_zdnia", id), vat);
        QCOMPARE(data("zd_term", id), QDate(2024, 3, 20));
        QCOMPARE(data("termin", id), QDate());
        QCOMPARE(tekst("kor", id), QStringLiteral("1"));
        QCOMPARE(r->korekta_do_id, 0);

        // F4 loads the correction's own dates; F9 re-includes it.
        QDate zd1, zd2;
        klawisz(*fg, Qt::Key_F4, [&](TForm_QX_sprzedaz *s) {
            zd1 = s->DE_zd_zdnia->date();
            zd2 = s->DE_zd_term->date();
            zamknijBezZapisu(s);
        });
        QCOMPARE(zd1, vat);
        QCOMPARE(zd2, QDate(2024, 3, 20));
        QString uwagi, vatPowt;
        klawisz(*fg, Qt::Key_F9, [&](TForm_QX_sprzedaz *s) {
            uwagi = s->Edit_uwagi->text();
            netto = s->CE_n[0]->text();
            vatPowt = s->CE_v[0]->text();
            zamknijBezZapisu(s);
        });
        QCOMPARE(uwagi, QStringLiteral("Powtórne zaliczenie"));
        QCOMPARE(netto, QStringLiteral("50,00"));
        QCOMPARE(vatPowt, QStringLiteral("11,50"));
    }

    // The chooser's fields are no amounts of the form: leaving them keeps
    // what was typed, and a hand-typed VAT stays as typed.
    void leavingTheContractorsFieldsChangesNoAmount()
    {
        auto [fg, r] = otworz();
        QString logo, nip, vat;
        klawisz(*fg, Qt::Key_F3, [&](TForm_QX_sprzedaz *s) {
            s->CB_V[0]->setChecked(true);
            wpisz(s->CE_n[0], "100");
            wpisz(s->CE_v[0], "20");
            for (QLineEdit *e : {s->Form_kontr_wybor->Edit_logo, s->Form_kontr_wybor->Edit_NIP}) {
                e->setFocus();
                QTest::keyClicks(e, QStringLiteral("7250000000"));
                s->Edit_dowod->setFocus();
            }
            logo = s->Form_kontr_wybor->Edit_logo->text();
            nip = s->Form_kontr_wybor->Edit_NIP->text();
            vat = s->CE_v[0]->text();
            zamknijBezZapisu(s);
        });
        QCOMPARE(logo, QStringLiteral("7250000000"));
        QCOMPARE(nip, QStringLiteral("7250000000"));
        QCOMPARE(vat, QStringLiteral("20,00"));
    }

    // A row stored without the form's mask (an import) keeps on an edit
    // its JPK markers, its due date and its own sale date, also when the
    // VAT date moves; the issue date, like the VAT date, follows.
    void anEditKeepsWhatTheStoredRowSays()
    {
        const int id = wiersz({{"war_rej", 0},
                               {"data_rej", db::Date{2024, 3, 10}},
                               {"data_sprz", db::Date{2024, 2, 28}},
                               {"data_wyst", db::Date{2024, 3, 10}},
                               {"termin", db::Date{2024, 3, 24}},
                               {"dowod", "FV 9/03"},
                               {"firma", "Kupiec"},
                               {"netto_a", zl("100")},
                               {"vat_a", zl("23")},
                               {"sv_a", zl("23")},
                               {"wart_br", zl("123")},
                               {"gtu_05", 1},
                               {"tp", 1},
                               {"aktywnosc", ""}});
        db::Transaction t(f());
        Tdm::numeruj_vat(t, QStringLiteral("S"), 0, TDate::fromYmd(2024, 3, 10));
        t.commit();
        auto [fg, r] = otworz(id);
        bool sprz = false, wyst = true, termin = false;
        QString gtu, procedury;
        klawisz(*fg, Qt::Key_F4, [&](TForm_QX_sprzedaz *s) {
            sprz = s->CB_dsprz->isChecked();
            wyst = s->CB_dwyst->isChecked();
            termin = s->CB_termin->isChecked();
            gtu = s->Label_GTU->text();
            procedury = s->Label_sprz->text();
            s->DE_vat->setFocus();
            QTest::keyClick(s->DE_vat, Qt::Key_Plus);
            QTest::keyClick(s->DE_vat, Qt::Key_Plus);
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        QVERIFY(sprz);
        QVERIFY(!wyst);
        QVERIFY(termin);
        QVERIFY2(gtu.contains(QStringLiteral("GTU_05")), qPrintable(gtu));
        QVERIFY2(procedury.contains(QStringLiteral("TP")), qPrintable(procedury));
        QCOMPARE(m_zwroty.id_rej(), id);
        QCOMPARE(data("data_rej", id), QDate(2024, 3, 12));
        QCOMPARE(data("data_sprz", id), QDate(2024, 2, 28));
        QCOMPARE(data("data_wyst", id), QDate(2024, 3, 12));
        QCOMPARE(data("termin", id), QDate(2024, 3, 24));
        QCOMPARE(tekst("gtu_05", id), QStringLiteral("1"));
        QCOMPARE(tekst("gtu_01", id), QStringLiteral("0"));
        QCOMPARE(tekst("tp", id), QStringLiteral("1"));
        QCOMPARE(tekst("ro", id), QStringLiteral("0"));
    }
};

VIMO_QTEST(SprzedazRejestruTest)
#include "sprzedaz_rejestru_qtest.moc"
