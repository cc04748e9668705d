/*
 * Drives the sale form from the sales register's browser against a real firm database and checks
 * what reaches the tables rej and kpr. A test opens the browser, registers an action for the form
 * that is about to appear, then presses F3 or F4 in the grid; the action reads and fills the form
 * and closes it with PgDn or Esc. Values seen inside the form travel out through captured locals,
 * and ids of saved rows through m_zwroty. One test leaves the browser out and calls the dispatcher
 * directly for rows of six register letters, comparing each row before and after an unchanged
 * save.
 */
#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "formularze_rejestru.h"
#include "czesci_daty.h"
#include "tform_qx_sprzedaz.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_rej.h>
#include <ekran_dokowany.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace vimo;
using namespace vimo::ksiega;

// The sales register's browser over a real firm database, its F3 and F4
// opening the sale form through the program's dispatcher.
class FormularzeRejestruTest : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    // The hooks in force before the test, as returned when the test's own are connected. cleanup()
    // puts them back, so the hooks of one test do not reach the next.
    registers::HakiRejestru m_stare;

    // The sales register's browser.
    static std::pair<std::unique_ptr<grids::TForm_grid>, registers::TForm_rej *> otworz()
    {
        // Index 1 selects the sales register, the one whose rows carry the letter S.
        return testy::otworz_rejestr(1);
    }

    // The action has to be handed over before the key press that opens the form. The tests read
    // the captured locals right after keyClick, so they rely on the key press coming back once the
    // action has run and the form is closed.
    static void naFormieSprzedazy(std::function<void(TForm_QX_sprzedaz *)> akcja)
    {
        testy::na_formie<TForm_QX_sprzedaz>(std::move(akcja));
    }

private slots:
    // The database comes first and the hooks second. A failed QVERIFY leaves init() at once,
    // before m_stare is set, and QTest then skips the test function.
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t)) > 0);
        m_stare = testy::podlacz_formularze_rejestru();
    }
    // Undoes init() in reverse order: the earlier hooks return first, then the test environment is
    // cleaned up.
    void cleanup()
    {
        registers::ustawHakiRejestru(m_stare);
        m_t.sprzataj();
    }

    // A new row from the register is the register's only: the book gets
    // nothing, the browser stands on the new row.
    void newSaleFromTheRegisterPostsTheRegisterRowAndShowsIt()
    {
        // fg owns the browser's window while r is a plain pointer to the register form, so fg must
        // stay in scope as long as r is used.
        auto [fg, r] = otworz();
        QString tytul, etykieta;
        // Starts at the failing value: if the action never ran, the check that no book control was
        // visible would fail instead of passing by accident.
        bool ksiegowe = true;
        // The action records values and leaves the comparing to the test body. A failing QCOMPARE
        // in here would return from the lambda alone, and the form would stay open with nobody to
        // close it.
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            tytul = s->windowTitle();
            etykieta = s->Label_tytul->text();
            ksiegowe = s->JE_dzien->isVisible() || s->CB_opis->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FV 7/03"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec Sp. z o.o."));
            s->CB_V[0]->setChecked(true);
            wpisz(s->CE_n[0], "100");
            wpisz(s->CE_v[0], "23");
            // PgDn saves and closes the form. The amounts typed above should give a gross value of
            // 100 + 23 = 123.00 in the stored row.
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QCOMPARE(tytul, QStringLiteral("Rejestr sprzedaży VAT"));
        QCOMPARE(etykieta, QStringLiteral("Nowy zapis"));
        QVERIFY(!ksiegowe);
        const int id = m_zwroty.id_rej();
        // When no row was saved, the messages collected from the program's windows become the
        // failure text, which usually tells why.
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT typ_rej FROM rej WHERE id=?", id), QStringLiteral("S"));
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", id), QStringLiteral("FV 7/03"));
        // COALESCE turns a missing link into 0, so a NULL and a stored 0 both count as "not linked
        // to a book row".
        QCOMPARE(tekst("SELECT COALESCE(id_wkpr, 0) FROM rej WHERE id=?", id), QStringLiteral("0"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("123.00"));
        wierszTylkoRejestru(r, id);
    }

    // "Data rej.VAT" of a new register row typed part by part: the shared
    // date editor's table, the sale dates following it.
    void aPartOfTheVatDateTypedIsTakenOrRefusedWithTheWarning()
    {
        // The period is set before the browser is built over the same month, November 2026, so the
        // form opened from it starts in that month.
        okres = rokres{2026, 11};
        auto [fg, r] = registers::testy::rejestrWRamce(1, 11, 11);
        // Qt gives keyboard focus to widgets of the active window, and typing a date part by part
        // depends on focus moving in and out of the editor.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg.get()));
        // Counts the typed cases that ran. It stays 0 if the action is not reached, and the lower
        // bound at the end of the test then fails.
        int przypadki = 0;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            // "-" in a date of the book is the day before, but not within a date being typed
            przypadki = testing::typujCzesciWZakresie(s->DE_vat, s->Edit_dowod, {s->DE_sprz, s->DE_wyst});
            // dates were typed: Esc asks whether to go back, No leaves
            m_t.okna.odpowiedzi = {2};
            s->Button_ESCClick();
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F3);
        // A check that fails inside the action ends the action but not this function. Without this
        // return the count would be tested as well and add a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        // the November cases at least
        QVERIFY2(przypadki >= 7, qPrintable(QString::number(przypadki)));
    }

    // A stored row of every register and variant opened in its edit form
    // and saved unchanged keeps every column: the dates apart from the VAT
    // date, the markers, the correction's dates, the deduction stored.
    void anEditSavedUnchangedKeepsEveryColumnOfTheRow()
    {
        // One stored row to try: a register letter in one of its variants. Variant 0 is the plain
        // register, 2 the correcting one and 4 the waiting one.
        struct Przypadek
        {
            const char *litera;
            int war;
            // Goes into the column aktywnosc. Its length depends on the letter, and for P it is
            // empty.
            const char *maska;
            const char *kolumny; // the letter's own columns, "name=value" SQL pairs
        };
        // The gross value is kept consistent with the parts: 123 + 216 + 10.50 for the rows a to
        // c, then 5 + 6 + 7 + 8 + 9 + 11 + 12 + 13 = 71, together 420.50. netto_Vpjn8 is not
        // added. Keep the sum right when changing an amount, as a form that recalculates the gross
        // would otherwise show a difference.
        const char *const sprzedaz =
            "netto_a=100, vat_a=23, netto_b=200, vat_b=16, netto_c=10, vat_c=0.50, netto_V0=5, netto_Vzw=6, "
            "netto_Vexp=7, netto_VwUE=8, netto_Vpjn=9, netto_Vpjn8=4, netto_Vptk=11, netto_VnoV=12, sp_vat_marza=13, "
            "wart_br=420.50, sv_a=23, sv_b=8, sv_c=5, art129='T', tr3str='T', art100='T', gtu_05=1";
        // The gross again equals the parts: 123 + 54 + 21 for the rows a to c, then 30 + 15 + 5,
        // together 248.
        const char *const zakup = "netto_a=100, vat_a=23, netto_b=50, vat_b=4, netto_c=20, vat_c=1, netto_V0=30, "
                                  "vat_V0=0, netto_VnoV=15, zak_vat_marza=5, wart_br=248, mk=1, sv_a=23, sv_b=8, "
                                  "sv_c=5, art129='N', art100='N'";
        const char *const koszty = "netto_koszt=300, vat_koszt=69, wart_br=369, vat_proc_odl=100, odl_vat=1, mk=1";
        // Here the gross is the sum of the rows a to e, 123 + 12.30 + 24.60 + 36.90 + 49.20 = 246;
        // netto_n0 and vat_V0 stay outside it.
        const char *const tp = "netto_a=100, vat_a=23, netto_b=10, vat_b=2.30, netto_c=20, vat_c=4.60, netto_d=30, "
                               "vat_d=6.90, netto_e=40, vat_e=9.20, netto_n0=5, vat_V0=1.15, wart_br=246, tr3str='T', "
                               "art28b='T', art17ust1='8', st='N', odl_vat=2, mk=1, imp=1";
        // A deduction of 50 percent stored beside undivided amounts: the gross is still 1000 + 230
        // = 1230, so a save that applied the percentage again would be noticed.
        const char *const inw = "netto_koszt=1000, vat_koszt=230, wart_br=1230, vat_proc_odl=50, odl_vat=1, imp=1, mk=1";
        const char *const pomocniczy = "opis_p='Korekta podatku naliczonego od nabycia środków trwałych [+Z]', "
                                       "rd='01Z05', wart_br=50, netto_koszt=0, vat_koszt=50, vat_proc_odl=100, odl_vat=1";
        const Przypadek tabela[] = {
            {"S", 0, "XXXXXXXXXXXXXXXXXXXX", sprzedaz}, {"S", 2, "XXXXXXXXXXXXXXXXXXXX", sprzedaz},
            {"S", 4, "XXXXXXXXXXXXXXXXXXXX", sprzedaz}, {"Z", 0, "XXXXXXXXXXXXXXXX", zakup},
            {"Z", 2, "XXXXXXXXXXXXXXXX", zakup},        {"Z", 4, "XXXXXXXXXXXXXXXX", zakup},
            {"K", 0, "XXXXXXXXXXXXX", koszty},          {"K", 2, "XXXXXXXXXXXXX", koszty},
            {"K", 4, "XXXXXXXXXXXXX", koszty},          {"T", 0, "XXXXXXXXXXXXX", tp},
            {"T", 2, "XXXXXXXXXXXXX", tp},              {"T", 4, "XXXXXXXXXXXXX", tp},
            {"I", 0, "XXXXXX", inw},                    {"I", 2, "XXXXXX", inw},
            {"I", 4, "XXXXXX", inw},                    {"P", 0, "", pomocniczy},
        };
        // The first and last day of March 2024 and a day between them. The dates written into the
        // rows below are chosen around this month.
        const rpaczka_dat daty{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 3, 31), TDate::fromYmd(2024, 3, 15)};
        // Differences are gathered over the whole table and reported together, so one run shows
        // which columns are lost in which registers. A save that fails outright still stops the
        // test at once.
        QStringList wszystkie;
        for (const Przypadek &c : tabela) {
            // A short label for messages, for instance "S2" for the correcting sales row.
            const QByteArray opis = QByteArray(c.litera) + QByteArray::number(c.war);
            // The id is drawn first because the insert, the update, both snapshots and the
            // dispatcher all need the same one.
            const int id = static_cast<int>(f().nextId("REJ_ID_GEN"));
            f().execute("INSERT INTO rej (id, typ_rej, war_rej, dowod, firma, adres, nip, uwagi, uwagi_vat, rd, "
                        "skasowany, kto, kiedy) VALUES (?, ?, ?, 'DOK/1', 'Kontrahent Sp. z o.o.', 'ul. Polna 1, Łódź', "
                        "'7250000000', 'uwaga', 'uwaga vat', 'FA', 'N', 'ADM', CURRENT_TIMESTAMP)",
                        {id, c.litera, c.war});
            // As a std::string the letter is compared by its text; == on the plain pointers would
            // compare addresses.
            const std::string l = c.litera;
            // The sale and issue dates belong to the sales and to the other
            // transactions, which keep them by an output VAT date of their own.
            std::string sprzedaz_dat = "data_sprz=NULL, data_wyst=NULL";
            // Sales have these dates in the plain and correcting variants, letter T in the plain
            // one alone. The remaining combinations keep the NULLs set above.
            if (l == "S" && c.war != 4)
                sprzedaz_dat = "data_sprz='2024-03-10', data_wyst='2024-03-12'";
            else if (l == "T" && c.war == 0)
                sprzedaz_dat = "data_rej_2='2024-03-20', data_sprz='2024-03-18', data_wyst='2024-03-19'";
            // The variant decides which dates the row can hold: the plain one has them all but the
            // correction's, the correcting one has zd_zdnia and zd_term in place of the due and
            // payment dates, and the waiting one has no data_rej. A date its form does not keep
            // would show up as a false difference.
            std::string daty_wiersza;
            if (c.war == 0)
                daty_wiersza = "data_rej='2024-03-15', data_zaku='2024-03-05', data_wply='2024-03-07', "
                               "termin='2024-03-29', data_zapl='2024-03-28'";
            else if (c.war == 2)
                daty_wiersza = "data_rej='2024-03-15', data_zaku='2024-03-05', data_wply='2024-03-07', "
                               "zd_zdnia='2024-01-10', zd_term='2024-02-10'";
            else
                daty_wiersza = "termin='2024-03-29', data_zapl='2024-03-28'";
            daty_wiersza += ", " + sprzedaz_dat + ", j_mpp=0";
            // Column assignments cannot be bound as parameters, so the statement is put together
            // from the constants above and the id alone is bound.
            f().execute("UPDATE rej SET " + std::string(c.kolumny) + ", " + daty_wiersza + ", aktywnosc='" + c.maska
                            + "' WHERE id=?",
                        {id});
            // A waiting row has no VAT date and is left out of the numbering. The others are
            // numbered for March and committed before the snapshot below, since numbering changes
            // the row and would otherwise blur the comparison.
            if (c.war != 4) {
                db::Transaction t(f());
                QVERIFY(Tdm::numeruj_vat(t, QString::fromLatin1(c.litera), c.war, TDate::fromYmd(2024, 3, 1)).ok);
                t.commit();
            }
            const db::QueryResult przed = f().query("SELECT * FROM rej WHERE id=?", {id});

            // Registered before the form is opened, because the opening call comes back after the
            // form is closed. The first function looks for the form, the second works on it.
            gdyWidoczny<dialogi::EkranDokowany>(
                []() -> dialogi::EkranDokowany * {
                    // The form is found by its object name prefix and its Edit_dowod field, not by
                    // its class, so one search serves the forms of all the letters in the table.
                    for (QWidget *w : QApplication::allWidgets())
                        if (auto *e = qobject_cast<dialogi::EkranDokowany *>(w);
                            e && e->isVisible() && e->objectName().startsWith(QStringLiteral("Form_QX"))
                            && e->findChild<QLineEdit *>(QStringLiteral("Edit_dowod")))
                            return e;
                    return nullptr;
                },
                [](dialogi::EkranDokowany *e) {
                    auto *dowod = e->findChild<QLineEdit *>(QStringLiteral("Edit_dowod"));
                    // The window is made active so that setFocus() really takes effect. PgDn then
                    // saves with nothing typed.
                    e->window()->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(e->window()));
                    dowod->setFocus();
                    QTest::keyClick(dowod, Qt::Key_PageDown);
                });
            // A fresh copy for each row, so a change made to it during one call cannot carry over
            // to the next.
            rpaczka_dat d = daty;
            const int zapisany =
                otworz_formularz_rejestru(m_t.okno.get(), nullptr, QString::fromLatin1(c.litera), id, 0, d, c.war);
            // Getting the same id back means the row was updated in place; a cancelled form or a
            // newly added row would give another value.
            QVERIFY2(zapisany == id, opis + " " + m_t.okna.komunikaty.join(u'|').toUtf8());

            const db::QueryResult po = f().query("SELECT * FROM rej WHERE id=?", {id});
            QStringList rozne;
            for (size_t k = 0; k < przed.columns.size(); ++k) {
                const std::string &kol = przed.columns[k].name;
                // Who saved the row and when are expected to change with a save, so these two
                // columns are not compared.
                if (kol == "KTO" || kol == "KIEDY")
                    continue;
                // The new value is looked up by column name and both sides are compared as text,
                // whatever the column's type.
                if (przed.rows[0][k].toString() != po.at(0, kol.c_str()).toString())
                    rozne << QString::fromStdString(kol + ": " + przed.rows[0][k].toString() + " -> "
                                                    + po.at(0, kol.c_str()).toString());
            }
            if (!rozne.isEmpty())
                wszystkie << QString::fromLatin1(opis) + u' ' + rozne.join(QStringLiteral("; "));
        }
        QVERIFY2(wszystkie.isEmpty(), wszystkie.join(QStringLiteral(" | ")).toUtf8());
    }

    // F4 on a sale posted from the book: the row is loaded, the change
    // reaches the register row and the book row it is linked to.
    void editFromTheRegisterReachesTheLinkedBookRow()
    {
        m_zwroty.czekaj();
        // QPointer becomes null when the form is destroyed, which is how the test learns below
        // that the save went through.
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->Edit_dowod->setText(QStringLiteral("FV 1/03"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec"));
        w->CB_V[0]->setChecked(true);
        wpisz(w->CE_n[0], "200");
        wpisz(w->CE_v[0], "46");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        // The form is not opened by a blocking key press here, so the test has to let the event
        // loop run until it is gone.
        QTRY_VERIFY(w.isNull());
        // id() is the book row's id, id_rej() the register row's. The register row is found below
        // through its link id_wkpr.
        const int kpr = m_zwroty.id();
        QVERIFY(kpr > 0);
        const int rej = f().queryValue("SELECT id FROM rej WHERE id_wkpr=?", {kpr}).toInt();
        QVERIFY(rej > 0);

        auto [fg, r] = otworz();
        // F4 acts on the browser's current row, so the browser is placed on the posted one first.
        r->odswiez(rej);
        QCOMPARE(r->biezace_id(), rej);
        QString dowod, netto, vat, etykieta;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            etykieta = s->Label_tytul->text();
            dowod = s->Edit_dowod->text();
            netto = s->CE_n[0]->text();
            vat = s->CE_v[0]->text();
            s->Edit_dowod->setText(QStringLiteral("FV 1/03/k"));
            s->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Kupiec Nowy"));
            // Net stays at 200 and VAT drops from 46 to 40, so the gross value must be
            // recalculated to 240.00.
            wpisz(s->CE_v[0], "40");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F4);
        QCOMPARE(etykieta, QStringLiteral("Edycja zapisu"));
        QCOMPARE(dowod, QStringLiteral("FV 1/03"));
        QCOMPARE(netto, QStringLiteral("200,00"));
        QCOMPARE(vat, QStringLiteral("46,00"));
        QCOMPARE(m_zwroty.id_rej(), rej);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", rej), QStringLiteral("FV 1/03/k"));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id=?", rej), zl("40.00"));
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", rej), zl("240.00"));
        QCOMPARE(tekst("SELECT dowod FROM kpr WHERE id=?", kpr), QStringLiteral("FV 1/03/k"));
        QCOMPARE(tekst("SELECT firma FROM kpr WHERE id=?", kpr), QStringLiteral("Kupiec Nowy"));
        // Still one register row: the edit changed the existing one and did not add another.
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
        QCOMPARE(r->biezace_id(), rej);
    }

    // The waiting variant's F3: the form starts waiting, the row has no VAT
    // date, and an edit of it stays waiting.
    void theWaitingVariantPostsAndEditsAWaitingRow()
    {
        auto [fg, r] = otworz();
        // The button's handler is called directly to switch the browser to the waiting variant.
        // This must precede F3, as the new row takes the variant the browser shows.
        r->Button_rej_2_Click(r->Button_oczek);
        QCOMPARE(r->war_rej, registers::kOczekujacy);
        bool czeka = false;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            czeka = s->CB_oczekuj->isChecked() && !s->DE_vat->isVisible();
            s->Edit_dowod->setText(QStringLiteral("FV OCZ"));
            s->CB_V[0]->setChecked(true);
            wpisz(s->CE_n[0], "10");
            wpisz(s->CE_v[0], "2,30");
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F3);
        QVERIFY(czeka);
        const int id = m_zwroty.id_rej();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("4"));
        // The helper gives the word NULL for an empty column, so this tells a missing date from
        // any stored one.
        QCOMPARE(tekst("SELECT data_rej FROM rej WHERE id=?", id), QStringLiteral("NULL"));
        QCOMPARE(r->biezace_id(), id);

        bool fokus = false;
        // Cleared before the second form, so that a true value can come from the edit alone and
        // not from the first pass.
        czeka = false;
        naFormieSprzedazy([&](TForm_QX_sprzedaz *s) {
            czeka = s->CB_oczekuj->isChecked();
            fokus = s->Edit_dowod->hasFocus();
            s->Edit_dowod->setText(QStringLiteral("FV OCZ 2"));
            QTest::keyClick(s->Edit_dowod, Qt::Key_PageDown);
        });
        // The window active again, as the window manager makes it.
        fg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fg.get()));
        fg->grid->setFocus();
        QTest::keyClick(fg->grid, Qt::Key_F4);
        QVERIFY(czeka);
        QVERIFY(fokus);
        QCOMPARE(m_zwroty.id_rej(), id);
        QCOMPARE(tekst("SELECT dowod FROM rej WHERE id=?", id), QStringLiteral("FV OCZ 2"));
        QCOMPARE(tekst("SELECT war_rej FROM rej WHERE id=?", id), QStringLiteral("4"));
        // The edit changed the document number alone; the amounts typed with a decimal comma
        // earlier still give 10 + 2.30 = 12.30.
        QCOMPARE(kwota("SELECT wart_br FROM rej WHERE id=?", id), zl("12.30"));
    }
};

// The class with Q_OBJECT is declared in a source file, so the generated moc code has to be
// included here, after the class is complete.
VIMO_QTEST(FormularzeRejestruTest)
#include "formularze_rejestru_qtest.moc"
