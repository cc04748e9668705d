/*
 * Drives the entry editor through its real widgets and checks both what it shows and what it
 * leaves in the firm database. A test usually inserts its rows with wpis() and rej(), opens the
 * browser with otworzKsiege(), moves the browser's dataset to a row and calls edytor(); the editor
 * works on that same dataset, so this order matters. Answers to questions and watchers for windows
 * are set up before the key or click that brings them up. A few rules, such as the register
 * summary, the description lists and the currency amounts, are also called directly, without a
 * window.
 */
#include "vimo_qtest.h"
#include "ksiega_testowa.h"
#include "tform_kpr.h"
#include "tform_qx_edit.h"
#include "modalne.h"

#include <client_dataset.h>
#include <kwoty_wpisane.h>
#include <odmowa_pola.h>
#include <odmowy_pokazane.h>
#include <dbgrid.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_main.h>
#include <tform_rej.h>
#include <tform_taknie.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>

using namespace vimo;
using namespace vimo::ksiega;

// The generic entry editor over a real firm database, docked over the book
// browser in a real main window.
class TFormQxEditTest : public QObject
{
    Q_OBJECT

private:
    // Holds the main window, the data module and, in okna, the record of messages and questions
    // together with the answers queued for them.
    vimo::testing::OknoGlowneTestowe m_t;
    // The frame lives in the main window's Panel_main, so this is a guarded pointer that turns
    // null when the frame is destroyed.
    QPointer<grids::TForm_grid> m_ramka;
    // Id of the open book, set by init() for each test; wpis() and ksiega() rely on it being above
    // 0.
    int m_ks = 0;
    // Catches what a closing screen hands back. czekaj() is called before the key that closes the
    // editor, and id() is read once the editor has gone.
    vimo::testing::ZwrotyEkranow m_zwroty;

    // The firm's own database, with the tables kpr, rej and kontrahenci. The descriptions in opisy
    // are reached through FBCONNm instead.
    db::Connection &f() { return *m_t.dm->FBCONNf; }

    // Books a row in March 2024 and returns its id, which is drawn from the generator first so
    // that the tests can find the row again. Sale, other income, side costs and wages are 0; a
    // test that needs them sets them with an UPDATE. coto is the row's kind and proc the
    // percentage the other expenses were booked at.
    int wpis(int dzien, const char *dowod, const char *zakup, const char *k_inne, int coto, const char *proc = "100")
    {
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, adres, zakup, sprzedaz, przychod, "
                    "k_uboczny, k_wynagr, k_inne, pit_proc_odl, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES "
                    "(?, ?, ?, 0, ?, 'Hurtownia Sp. z o.o.', 'Łódź', ?, 0, 0, 0, 0, ?, ?, 0, 0, ?, 'N', 'ADM', "
                    "CURRENT_TIMESTAMP)",
                    {id, m_ks, db::Date{2024, 3, dzien}, std::string(dowod), *Money::parse(zakup),
                     *Money::parse(k_inne), *Money::parse(proc), coto});
        // The row goes in with lp_kpr 0; the numbering runs after the insert, for the row's date,
        // in a transaction of its own that has to be committed.
        db::Transaction t(f());
        Tdm::numeruj_qx(t, ksiega(), TDate::fromYmd(2024, 3, dzien));
        t.commit();
        return id;
    }
    // Adds a register row tied to the book row id_kpr. reszta is spliced into the column list and
    // paired with the literal 1, so it must start with a comma and name one column: ", gtu_01"
    // ends the statement with "kto, gtu_01) VALUES (... 'ADM', 1)", while an empty text adds
    // neither part. The second date is fixed at 20.03.2024 and the cost columns at 10 and 2, which
    // the expected sums below count on.
    void rej(int id_kpr, const char *typ, int lp, db::Date data, const char *netto, const char *vat,
             const char *reszta = "", int migr = 0)
    {
        f().execute(std::string("INSERT INTO rej (id, id_wkpr, typ_rej, war_rej, lp_rej, data_rej, data_rej_2, firma, "
                                "adres, nip, netto_a, vat_a, netto_koszt, vat_koszt, lp_migr, skasowany, kto") + reszta
                        + ") VALUES (0, ?, ?, 0, ?, ?, ?, 'Kupiec', 'Radom', '725-000-00-00', ?, ?, 10, 2, ?, 'N', "
                          "'ADM'" + (*reszta ? ", 1" : "") + ")",
                    {id_kpr, std::string(typ), lp, data, db::Date{2024, 3, 20}, *Money::parse(netto),
                     *Money::parse(vat), migr});
    }
    raktywna_ksiega ksiega() const { return raktywna_ksiega{m_ks, 0, QStringLiteral("Księga główna")}; }

    // Opens the browser through the main window's own slot and takes the frame that has become the
    // current page. If another page is there the cast gives null, and the check prints the
    // messages collected on the way.
    void otworzKsiege()
    {
        m_t.okno->KsiakaKsiazkaClick();
        m_ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY2(m_ramka, qPrintable(m_t.okna.komunikaty.join(u'|')));
    }
    // Mode 1 browses the row the browser's dataset stands on, so locate() comes first; mode 0
    // starts a new entry. The editor is shown at once, because many checks ask isVisible().
    TForm_QX_Edit *edytor(int mode)
    {
        TForm_QX_Edit *e = pokaz_edycje_zapisu(m_t.okno.get(), m_ramka->grid, ksiega(), 1, m_ramka->CDS, mode);
        e->show();
        return e;
    }
    // A field's text as the bookkeeper reads it; an empty date is blank.
    static QString tekstPola(QWidget *w)
    {
        // A date edit always holds some date, so the empty TDate stands for "no date" and anything
        // up to it reads as blank.
        if (auto *d = qobject_cast<QDateEdit *>(w))
            return d->date() <= TDate().toQDate() ? QString() : d->date().toString(QStringLiteral("dd.MM.yyyy"));
        return qobject_cast<QLineEdit *>(w)->text();
    }
    // Writes a field in the form that tekstPola() reads, dates as dd.MM.yyyy, so that a value can
    // be compared with the text that was put in.
    static void wpiszPole(QWidget *w, const QString &t)
    {
        if (auto *d = qobject_cast<QDateEdit *>(w))
            d->setDate(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")));
        else
            qobject_cast<QLineEdit *>(w)->setText(t);
    }
    // Answers the next choice with `odpowiedz` (1-based; 0: Esc), noting
    // its captions and whether the editor could take keys meanwhile.
    void wybierz(int odpowiedz, QStringList &widziane, bool &edytorCzynny)
    {
        // The handler runs later, when the choice window opens, so odpowiedz is captured by value
        // while the two results go by reference and must outlive the question. Call this before
        // the key that asks. The answers count from 1 and the panels from 0, so answer 2 clicks
        // pan.at(1).
        naModalnym<dialogi::TForm_taknie>([&, odpowiedz](dialogi::TForm_taknie *f) {
            // Emptied first, so that one list can serve two questions in the same test.
            widziane.clear();
            for (auto *p : f->pan)
                widziane << p->caption;
            auto *e = m_t.okno->findChild<TForm_QX_Edit *>();
            edytorCzynny = e && e->isEnabled();
            if (odpowiedz == 0)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                QTest::mouseClick(f->pan.at(odpowiedz - 1), Qt::LeftButton);
        });
    }
    // Saves a picture of the window when VIMO_ZRZUTY names a directory. Without it the method
    // returns before the resize, so an ordinary run keeps the window's size.
    void zrzut(QWidget *w, const char *nazwa)
    {
        const QByteArray gdzie = qgetenv("VIMO_ZRZUTY");
        if (gdzie.isEmpty())
            return;
        // Big enough to read every field.
        w->window()->resize(1280, 960);
        // Lets the event loop lay out and paint the resized window before it is grabbed.
        QTest::qWait(50);
        w->window()->grab().save(QString::fromLocal8Bit(gdzie) + u'/' + QString::fromLatin1(nazwa) + ".png");
    }

private slots:
    void init()
    {
        // The assignment sits inside the check, so m_ks is set and tested in one step: an id of 0
        // or less stops the test before its body runs.
        QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.stawki_vat = false, .przegladarka = true})) > 0);
    }
    void cleanup() { m_t.sprzataj(); }

    void theRegisterGroupAndTheChooserFollowTheShownRow()
    {
        const int a = wpis(12, "FV 12", "0", "0", 1);
        // S/3 is dated in February although the book row is of March, which is what the maroon
        // date below needs; the extra column sets the GTU_01 mark.
        rej(a, "S", 3, db::Date{2024, 2, 28}, "100.00", "23.00", ", gtu_01");
        rej(a, "K", 7, db::Date{2024, 3, 12}, "5.00", "1.00");
        const int b = wpis(14, "FV 14", "50.00", "0", 2);
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        registers::TForm_kontr_wybor *k = e->Form_kontr_wybor;
        // The chooser is a form of its own placed inside the editor's panel, so its fields are
        // reached through e->Form_kontr_wybor.
        QVERIFY(e->Panel_kon->isAncestorOf(k));
        QCOMPARE(k->Edit_nazwa->text(), QStringLiteral("Hurtownia Sp. z o.o."));
        QCOMPARE(k->Edit_adres->text(), QStringLiteral("Łódź"));

        QCOMPARE(e->Label_rej->text(), QStringLiteral("Poz. w rej.     S/3"));
        // The button's tag tells which register the row stands in: 1 here for the S row, and -1
        // further down for a row with none.
        QCOMPARE(e->Button_rej->property("tag").toInt(), 1);
        QCOMPARE(e->id_rej, f().queryValue("SELECT id FROM rej WHERE id_wkpr=? AND typ_rej='S'", {a}).toInt());
        // Net and VAT include the cost columns of an ordinary row.
        QCOMPARE(e->Label_netto->text(), QStringLiteral("Netto: 110,00"));
        QCOMPARE(e->Label_vat->text(), QStringLiteral("VAT: 25,00"));
        // The helper's cost columns count in: 100 + 10 net and 23 + 2 VAT give 110 and 25, and so
        // 135 gross.
        QCOMPARE(e->Label_brutto->text(), QStringLiteral("Brutto: 135,00"));
        QCOMPARE(e->Label_firma_rej->text(), QStringLiteral("Kupiec"));
        QCOMPARE(e->Label_nip_rej->text(), QStringLiteral("725-000-00-00"));
        QVERIFY(e->Label_GTU->isVisible());
        // The label goes on after the code, so just its beginning is compared; a failure prints
        // the full text.
        QVERIFY2(e->Label_GTU->text().startsWith(QStringLiteral("[GTU_01")), qPrintable(e->Label_GTU->text()));
        // A register date of another month is shown, in maroon.
        QCOMPARE(e->Label_datavat->text(), QStringLiteral("28.02.2024"));
        QVERIFY(e->Label_datavat->styleSheet().contains(QStringLiteral("#800000")));
        QCOMPARE(e->Label_datavat_2->text(), QStringLiteral("20.03.2024 - należny"));
        QCOMPARE(e->Label_rej2->text(), QStringLiteral("Plus rejestr:  K/7"));
        // The letter before the slash is the register the button leads to: K from the second
        // register row here, "?" when the row has none. domyslnyRejestr() reads the same prefix.
        QCOMPARE(e->Button_dowolny_rej->toolTip(), QStringLiteral("K/ Przejdź do wybranego rejestru VAT"));
        QVERIFY(e->Button_rej->isEnabled());
        QVERIFY(e->Button_dowolny_rej->isEnabled());
        // Browsing: the chooser is read-only, without its search controls.
        QVERIFY(k->Edit_nazwa->isReadOnly());
        QVERIFY(k->Edit_nazwa->font().bold());
        QVERIFY(!k->Edit_logo->isVisible());
        QVERIFY(!k->Button_lista->isVisible());
        zrzut(e, "qx_edit_rejestry");

        // Editing opens the chooser and closes the register buttons.
        e->Button_F4->click();
        QVERIFY(!k->Edit_nazwa->isReadOnly());
        QVERIFY(!k->Edit_nazwa->font().bold());
        QVERIFY(k->Edit_logo->isVisible());
        QVERIFY(k->Label_pomin->isVisible());
        QVERIFY(!e->Button_rej->isEnabled());
        QVERIFY(!e->Button_dowolny_rej->isEnabled());
        // Sets the level directly and goes back to browsing without a question.
        e->ustaw_poziom_edycji(0);
        QVERIFY(e->Button_rej->isEnabled());

        // The next row has no register rows.
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(b)}));
        // Moving the dataset leaves the form as it was in this test; pokaz_zapis() then reads the
        // row the cursor stands on.
        e->pokaz_zapis();
        QCOMPARE(e->Label_rej->text(), QStringLiteral("Brak w rej."));
        QCOMPARE(e->Button_rej->property("tag").toInt(), -1);
        QVERIFY(!e->Button_rej->isEnabled());
        // A row without register entries has nothing to open directly, but the way to a register
        // of one's choice stays open.
        QVERIFY(e->Button_dowolny_rej->isEnabled());
        QCOMPARE(e->Button_dowolny_rej->toolTip(), QStringLiteral("?/ Przejdź do wybranego rejestru VAT"));
        for (QLabel *l : {e->Label_rej2, e->Label_GTU, e->Label_netto, e->Label_firma_rej, e->Label_datavat})
            QVERIFY2(!l->isVisible(), qPrintable(l->objectName()));
    }

    void theRegisterSummaryOfOddRows()
    {
        // No window is opened here: opisRejestrow() gets the connection, the row's id and a date,
        // and returns the texts that the register group shows.
        const int t = wpis(3, "WNT/1", "0", "40.00", 3);
        // The last argument fills lp_migr, which marks the row as brought over; the second row
        // keeps 0 there. In the amounts that is the difference between 40,00 and 50,00 net.
        rej(t, "T", 1, db::Date{2024, 3, 3}, "40.00", "9.20", ", odl_vat", 5);
        const int u = wpis(4, "WNT/2", "0", "40.00", 3);
        rej(u, "T", 2, db::Date{2024, 3, 4}, "40.00", "9.20", ", odl_vat");
        // odl_vat changes from 1 to 2, which gives the other wording of the deduction, and the
        // rate of 4 gives the currency amount something to divide by.
        f().execute("UPDATE rej SET kurs=4.0000, waluta='EUR', odl_vat=2, data_zaku='2024-02-27' WHERE id_wkpr=?", {u});
        const TDate marzec3 = TDate::fromYmd(2024, 3, 3);
        // A migrated other-transactions row leaves its cost columns out.
        const OpisRejestrow m = opisRejestrow(f(), t, marzec3);
        QCOMPARE(m.tag, 5);
        QCOMPARE(m.netto, QStringLiteral("40,00"));
        QCOMPARE(m.vat, QStringLiteral("9,20"));
        QCOMPARE(m.odl, QStringLiteral("Obrót opodatkowany"));
        // The register date is the same day as the date passed in, so there is no differing date
        // to show; this row has no rate either, hence no currency amount.
        QVERIFY(m.datavat.isEmpty());
        QVERIFY(m.netto_wal.isEmpty());
        // The same row made here counts them, and shows the currency.
        const OpisRejestrow n = opisRejestrow(f(), u, TDate::fromYmd(2024, 3, 4));
        QCOMPARE(n.netto, QStringLiteral("50,00"));
        QCOMPARE(n.brutto, QStringLiteral("61,20"));
        // The net is 40 + 10 = 50,00 and the VAT 9,20 + 2 = 11,20, so the gross is 61,20; divided
        // by the rate of 4 that is 15,30 EUR.
        QCOMPARE(n.brutto_wal, QStringLiteral("15,30 EUR"));
        QCOMPARE(n.odl, QStringLiteral("Obrót opodatk. i zwoln."));
        QCOMPARE(n.data1, QStringLiteral("D.zakupu 27.02.2024"));
        QVERIFY(n.data2.isEmpty()); // no date of receipt

        // The months the register button opens, and the choice's default.
        struct M { TDate d; int od, doo; };
        // The range runs between the book's month, March, and the month of the register date,
        // whichever comes first: January gives 1 to 3 and May gives 3 to 5. A date in December of
        // the year before, and an empty date, leave March alone.
        const M miesiace[] = {{TDate::fromYmd(2024, 1, 31), 1, 3}, {TDate::fromYmd(2024, 5, 2), 3, 5},
                              {TDate::fromYmd(2023, 12, 31), 3, 3}, {TDate(), 3, 3}};
        for (const M &x : miesiace)
            QCOMPARE(miesiaceRejestru(2024, 3, x.d), std::make_pair(x.od, x.doo));
        // The letter before the slash picks the register, S, Z, K and T giving 1 to 4, and what
        // follows the slash does not matter. "?" and an empty text fall to 5.
        const std::pair<const char *, int> domyslne[] = {{"S/ x", 1}, {"Z/", 2}, {"K/", 3}, {"T/", 4}, {"?/", 5}, {"", 5}};
        for (const auto &[h, w] : domyslne)
            QCOMPARE(domyslnyRejestr(QString::fromUtf8(h)), w);
    }

    void theRegisterButtonOpensTheBrowserOnTheRowAndComesBack()
    {
        const int a = wpis(12, "FV 12", "0", "0", 1);
        // Dated in February against a March book, so the browser must open on both months for the
        // row to be found.
        rej(a, "S", 1, db::Date{2024, 2, 10}, "100.00", "23.00");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTest::qWait(0);
        int pokazany = 0;
        QString tytul;
        // Registered before the click, because the values it collects are compared straight after
        // it. The finder gives null until the current page is a grid frame with a register form in
        // it.
        gdyWidoczny<registers::TForm_rej>(
            [&]() -> registers::TForm_rej * {
                auto *r = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
                return r ? r->findChild<registers::TForm_rej *>() : nullptr;
            },
            [&](registers::TForm_rej *b) {
            auto *r = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
            // The id and the title are copied out here because the frame is about to be closed by
            // the next call.
            pokazany = r->CDS.fieldByName("ID").asInteger();
            tytul = r->Label_tytul->text();
            b->Button_escClick();
        });
        e->Button_rej->click();
        QCOMPARE(pokazany, e->id_rej);
        // The February register date and the March book give the span from 2 to 3, by the rule of
        // miesiaceRejestru().
        QCOMPARE(tytul, QStringLiteral("Rejestr VAT sprzedaży: Luty - Marzec "));
        QCOMPARE(m_zwroty.wynik(), dialogi::WynikEkranu{});
        // After the return the same editor still shows the row it was opened on.
        QCOMPARE(e->Label_rej->text(), QStringLiteral("Poz. w rej.     S/1"));
    }

    void checkBoxesClearOnlyTheirOwnFields()
    {
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Nowy wpis"));
        // The mask has one sign per check box, X for ticked and 0 for unticked. By default the due
        // date, the payment date, the PIT remark and the "pusta" amount are off.
        QCOMPARE(e->pobierz_maske(), QStringLiteral("000XXXXXX0XXX"));
        // Ticks all thirteen boxes, because a field whose box is off is disabled and could not
        // show that it survives the others.
        e->ustaw_maske(QStringLiteral("XXXXXXXXXXXXX"));
        // Every field filled, then each box unticked alone: only its own
        // field is cleared and disabled (the document number and the other
        // dates and remarks stay).
        struct P { QCheckBox *cb; QWidget *pole; const char *wartosc; const char *pusta; };
        // Listed in the order of the mask's signs: other expenses are the ninth pair, and
        // unticking that box puts the 0 in the ninth place below. An emptied amount reads 0,00,
        // while an emptied date or text reads blank.
        const P pary[] = {
            {e->CB_termin, e->DE_termin, "20.03.2024", ""},
            {e->CB_zapl, e->DE_zapl, "21.03.2024", ""},
            {e->CB_uwagi_PIT, e->Edit_uwagi_pit, "PIT uwaga", ""},
            {e->CB_sprz, e->CE_sprz, "10,00", "0,00"},
            {e->CB_przych, e->CE_przych, "11,00", "0,00"},
            {e->CB_zakup, e->CE_zakup, "12,00", "0,00"},
            {e->CB_k_u, e->CE_k_ub, "13,00", "0,00"},
            {e->CB_wynagr, e->CE_wynagr, "14,00", "0,00"},
            {e->CB_k_inne, e->CE_k_inne, "15,00", "0,00"},
            {e->CB_pusta, e->CE_pusta, "16,00", "0,00"},
            {e->CB_uwagi, e->Edit_uwagi, "uwaga", ""},
            {e->CB_bir_o, e->Edit_bir, "B+R", ""},
            {e->CB_bir_k, e->CE_bir, "17,00", "0,00"},
        };
        for (const P &p : pary) {
            e->Edit_dowod->setText(QStringLiteral("FV/9"));
            // All the fields are filled again on each pass, since the pass before has emptied one
            // of them and ticking its box is only checked to enable it.
            for (const P &q : pary)
                wpiszPole(q.pole, QString::fromUtf8(q.wartosc));
            p.cb->setChecked(false);
            QVERIFY2(!p.pole->isEnabled(), qPrintable(p.cb->objectName()));
            QCOMPARE(tekstPola(p.pole), QString::fromUtf8(p.pusta));
            QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV/9"));
            // The other twelve pairs must keep both their value and their enabled state; the
            // message names the box that was unticked and the field that changed.
            for (const P &q : pary)
                if (q.cb != p.cb)
                    QVERIFY2(tekstPola(q.pole) == QString::fromUtf8(q.wartosc) && q.pole->isEnabled(),
                             qPrintable(p.cb->objectName() + u'>' + q.pole->objectName()));
            p.cb->setChecked(true);
            QVERIFY(p.pole->isEnabled());
        }
        // The percentage goes with other expenses.
        e->CB_k_inne->setChecked(false);
        // The percentage has no sign of its own in the mask: its box is disabled along with other
        // expenses, and just the ninth sign changes.
        QVERIFY(!e->CB_proc_pit->isEnabled());
        QCOMPARE(e->pobierz_maske(), QStringLiteral("XXXXXXXX0XXXX"));
        e->CB_k_inne->setChecked(true);
    }

    void aNewPurchaseIsAPurchaseWhereverTheCursorStands()
    {
        // The cursor is put on a row of kind 5, so a new entry that copied its kind from there
        // would be caught by the check for 2 below.
        const int t = wpis(2, "TP/1", "10.00", "0", 5);
        f().execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, skasowany) VALUES (0, 'KUP', 'Kupiec', "
                    "'Radom', '725-000-00-16', 'N')");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(t)}));
        TForm_QX_Edit *e = edytor(0);
        registers::TForm_kontr_wybor *c = e->Form_kontr_wybor;
        QVERIFY(c->Edit_logo->isVisible());
        QVERIFY(!c->Edit_nazwa->isReadOnly());
        c->Edit_NIP->setFocus();
        // Typed without dashes, while the contractor is stored as 725-000-00-16: the lookup has to
        // match the digits alone.
        QTest::keyClicks(c->Edit_NIP, QStringLiteral("7250000016"));
        // Leaving the field is what starts the lookup and fills in the name and address, so the
        // Tab is part of the test.
        QTest::keyClick(c->Edit_NIP, Qt::Key_Tab);
        QCOMPARE(c->Edit_nazwa->text(), QStringLiteral("Kupiec"));
        e->Edit_dowod->setText(QStringLiteral("Z/1"));
        e->CE_zakup->setText(QStringLiteral("99,00"));
        e->Button_PgDn->click(); // the question's default: save
        // After a save, edited_id holds the id of the stored row, which is how the test finds an
        // entry it did not insert itself.
        const int nowy = e->edited_id;
        QVERIFY(nowy > 0);
        const db::QueryResult r = f().query("SELECT coto, firma, adres FROM kpr WHERE id=?", {nowy});
        // With just the purchase amount filled the entry is of kind 2, and the name and address
        // come from the contractor that was looked up.
        QCOMPARE(r.at(0, "coto").toInt(), 2);
        QCOMPARE(QString::fromStdString(r.at(0, "firma").toTrimmed()), QStringLiteral("Kupiec"));
        QCOMPARE(QString::fromStdString(r.at(0, "adres").toTrimmed()), QStringLiteral("Radom"));
        // The ticked fields are offered to the next new entry.
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                             QStringLiteral("QX_A_inne"), QString()),
                 QStringLiteral("000XXXXXX0XXX"));
    }

    void arrowsWalkTheFieldsAndNeverTurnASelection()
    {
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        QTest::qWait(0);
        // Two entries are needed: with one, an arrow could not move the selection and the index
        // check below would prove nothing.
        e->CB_opis->addItems({QStringLiteral("Pierwszy"), QStringLiteral("Drugi")});
        e->CB_opis->setCurrentIndex(0);
        // Kept to show that Up moved the focus and did not also turn the day, as a spin box would
        // do by itself.
        const int dzien = e->JE_dzien->value();
        // Up in the day goes back into the chooser, to the address.
        e->JE_dzien->setFocus();
        QTest::keyClick(e->JE_dzien, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), e->Form_kontr_wybor->Edit_adres);
        QCOMPARE(e->JE_dzien->value(), dzien);
        // Down and Up step through the fields in their order; the
        // description keeps its entry.
        e->Edit_dowod->setFocus();
        QTest::keyClick(e->Edit_dowod, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), e->CB_opis);
        QTest::keyClick(e->CB_opis, Qt::Key_Down);
        QCOMPARE(e->CB_opis->currentIndex(), 0);
        // Whatever field follows the description is taken as it comes; the test only asks that Up
        // leads back from it.
        QWidget *poOpisie = QApplication::focusWidget();
        QVERIFY(poOpisie != e->CB_opis);
        QTest::keyClick(poOpisie, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), e->CB_opis);
        QTest::keyClick(e->CB_opis, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), e->Edit_dowod);
        QTest::keyClick(e->Edit_dowod, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), e->JE_dzien);
        // With Shift the arrows are the field's own.
        QTest::keyClick(e->JE_dzien, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), e->JE_dzien);
        // The chooser keeps its rule: Down from the address to the day.
        e->Form_kontr_wybor->Edit_adres->setFocus();
        QTest::keyClick(e->Form_kontr_wybor->Edit_adres, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), e->JE_dzien);
    }

    void theFormsKeysReachItFromInsideTheFields()
    {
        const int a = wpis(4, "FV 4", "10.00", "0", 2);
        const int b = wpis(9, "FV 9", "20.00", "0", 2);
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTest::qWait(0);
        // PgDn and PgUp walk the rows, whatever field holds the focus.
        e->JE_dzien->setFocus();
        // Sent to the widget that really has the focus, which need not be the spin box itself, so
        // that the key travels the way a typed one does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QCOMPARE(e->CDS.fieldByName("ID").asInteger(), b);
        QCOMPARE(e->JE_dzien->value(), 9);
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 9"));
        QTest::keyClick(e->JE_dzien, Qt::Key_PageUp);
        QCOMPARE(e->CDS.fieldByName("ID").asInteger(), a);
        QCOMPARE(e->JE_dzien->value(), 4);
        // F4 from the day field, then PgDn in the description saves.
        QTest::keyClick(e->JE_dzien, Qt::Key_F4);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA"));
        // One F4 reaches the first editing level, which already opens the description, so no
        // second press is needed here.
        e->CB_opis->setFocus();
        e->CB_opis->setEditText(QStringLiteral("Nowy opis"));
        QTest::keyClick(e->CB_opis, Qt::Key_PageDown); // the question's default: save
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT opis FROM kpr WHERE id=?", {a}).toTrimmed()),
                 QStringLiteral("Nowy opis"));
        // Esc while browsing closes and hands the saved row back.
        QPointer<TForm_QX_Edit> okno(e);
        // Must come before the Esc, as the result is handed over while the editor closes.
        m_zwroty.czekaj();
        QTest::keyClick(e->JE_dzien, Qt::Key_Escape);
        // Closing may be finished by later events, and the editor may be deleted or just hidden,
        // so the check retries and accepts either.
        QTRY_VERIFY(okno.isNull() || !okno->isVisible());
        QCOMPARE(m_zwroty.id(), a);
    }

    void theDescriptionsOfTheRowsKind()
    {
        db::Connection &m = *m_t.dm->FBCONNm;
        // The descriptions that come with the database are removed, so the lists can be compared
        // exactly.
        m.execute("DELETE FROM opisy");
        const int firma = m_t.dm->firma.id;
        struct O { int id; const char *opis; const char *dotyczy; int priorytet; int firma; };
        // dotyczy holds the letters of the kinds a description serves, in either case, and firma 0
        // means any firm. The lists come ordered by priorytet, with trailing blanks cut. The
        // fourth row serves all five letters but belongs to another firm, so it must not turn up
        // in any list.
        const O opisy[] = {{9001, "Zakup towarów  ", "Z", 1, 0},  {9002, "Sprzedaż towarów", "SI", 2, 0},
                           {9003, "Opłata", "kti", 0, firma},      {9004, "Cudza firma", "SZKTI", 0, firma + 1},
                           {9005, "Koszt paliwa", "K", 5, firma}};
        for (const O &o : opisy)
            m.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) VALUES (?, ?, ?, ?, ?)",
                      {o.id, std::string(o.opis), std::string(o.dotyczy), o.priorytet, o.firma});
        struct L { int coto; QStringList lista; };
        const L listy[] = {{0, {QStringLiteral("Opłata"), QStringLiteral("Sprzedaż towarów")}},
                           {2, {QStringLiteral("Zakup towarów")}},
                           {3, {QStringLiteral("Opłata"), QStringLiteral("Koszt paliwa")}},
                           {1, {QStringLiteral("Sprzedaż towarów")}},
                           {4, {QStringLiteral("Opłata"), QStringLiteral("Sprzedaż towarów")}}};
        for (const L &l : listy)
            QCOMPARE(wczytaj_opisy(m, firma, literaOpisu(l.coto)), l.lista);

        const int wlasny = wpis(2, "Z/1", "10.00", "0", 2);
        const int standard = wpis(3, "Z/2", "10.00", "0", 2);
        // The first row gets a text outside the list, the second one that is in it, to tell a
        // description that is added from one that is merely selected.
        f().execute("UPDATE kpr SET opis=? WHERE id=?", {std::string("Towar z hurtowni"), wlasny});
        f().execute("UPDATE kpr SET opis=? WHERE id=?", {std::string("Zakup towarów"), standard});
        otworzKsiege();
        // A row's own description heads its kind's list once.
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(wlasny)}));
        TForm_QX_Edit *e = edytor(1);
        // The row's own text and the one standard text for purchases make two.
        QCOMPARE(e->CB_opis->count(), 2);
        QCOMPARE(e->CB_opis->itemText(0), QStringLiteral("Towar z hurtowni"));
        QCOMPARE(e->CB_opis->currentIndex(), 0);
        // Browsing shows the read-only copy in place of the box.
        QVERIFY(!e->CB_opis->isVisible());
        QVERIFY(e->Edit_opis->isVisible());
        QCOMPARE(e->Edit_opis->text(), QStringLiteral("Towar z hurtowni"));
        e->Button_PgDnClick();
        // This row's text is the standard one, so it is not added a second time. The match also
        // shows that the blanks stored after the standard text are ignored.
        QCOMPARE(e->CB_opis->count(), 1);
        QCOMPARE(e->CB_opis->currentText(), QStringLiteral("Zakup towarów"));
        QCOMPARE(e->Edit_opis->text(), QStringLiteral("Zakup towarów"));
        // So do the captions of the check boxes.
        QLabel *napis = e->findChild<QLabel *>(QStringLiteral("Label_CB_sprz"));
        QVERIFY(napis && napis->isVisible());
        QCOMPARE(napis->text(), e->CB_sprz->text());
        QVERIFY(!e->CB_sprz->isVisible());
        e->Button_F4->click();
        QVERIFY(e->CB_opis->isVisible());
        QVERIFY(!e->Edit_opis->isVisible());
        // Editing the texts leaves the boxes shut, so their captions stay.
        QVERIFY(!e->CB_sprz->isVisible());
        QVERIFY(napis->isVisible());
        // The second press reaches the level at which the boxes can be clicked; they then take the
        // place of their caption labels.
        e->Button_F4->click();
        QVERIFY(e->CB_sprz->isVisible());
        QVERIFY(e->CB_sprz->isEnabled());
        QVERIFY(!napis->isVisible());
    }

    void aNewEntryOffersTheOtherKindsDescriptions()
    {
        db::Connection &m = *m_t.dm->FBCONNm;
        m.execute("DELETE FROM opisy");
        // The purchase text must stay out of the list of a new entry. The other two are in it
        // because they share the letter I, in either case, and "Składka" with priority 1 comes
        // before "Opłata" with 3.
        m.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) VALUES (9101, 'Zakup', 'Z', 0, 0)");
        m.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) VALUES (9102, 'Opłata', 'i', 3, 0)");
        m.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) VALUES (9103, 'Składka', 'KI', 1, 0)");
        otworzKsiege();
        TForm_QX_Edit *n = edytor(0);
        QCOMPARE(n->CB_opis->count(), 2);
        // The first text of the list is already chosen when the entry opens.
        QCOMPARE(n->CB_opis->currentText(), QStringLiteral("Składka"));
        QCOMPARE(n->CB_opis->itemText(1), QStringLiteral("Opłata"));
        // Esc with nothing entered closes without a question.
        QPointer<TForm_QX_Edit> nowy(n);
        QVERIFY(n->Button_ESC->isEnabled());
        n->Button_ESC->click();
        // An untouched entry has nothing to lose, so no question may have been recorded by now.
        QVERIFY(m_t.okna.pytania.isEmpty());
        QTRY_VERIFY(nowy.isNull() || !nowy->isVisible());
    }

    void aRowBookedAtARateShowsItsAmountsInTheCurrency()
    {
        const int id = wpis(5, "IMP/1", "400.00", "20.00", 3);
        // With a rate of 4 the amounts divide evenly: 4.04 of income gives 1,01, 400 of purchases
        // 100,00 and 40 of side costs 10,00. The expenses are wages and other expenses together, 8
        // + 20 = 28, which gives 7,00.
        f().execute("UPDATE kpr SET k_uboczny=40, k_wynagr=8, sprzedaz=4.04 WHERE id=?", {id});
        // No rate, 1, a rate within a grosz of 1, and 0 show nothing.
        struct K { bool brak; double kurs; QString przychod, wydatki, zakup, k_ub; };
        // The order counts: the last case leaves the rate of 4 in the row, and the editor opened
        // after the loop shows its amounts.
        const K kursy[] = {{true, 0, {}, {}, {}, {}},
                           {false, 1, {}, {}, {}, {}},
                           {false, 1.005, {}, {}, {}, {}},
                           {false, 0, {}, {}, {}, {}},
                           {false, 4, QStringLiteral("1,01 EUR"), QStringLiteral("7,00 EUR"),
                            QStringLiteral("100,00 EUR"), QStringLiteral("10,00 EUR")}};
        for (const K &k : kursy) {
            if (k.brak)
                f().execute("UPDATE kpr SET kurs=NULL, waluta='EUR' WHERE id=?", {id});
            else
                f().execute("UPDATE kpr SET kurs=?, waluta='EUR' WHERE id=?", {k.kurs, id});
            // The amounts are passed in by the caller; the rate and the currency come from the row
            // with this id, which is why the table is updated on each pass.
            const WalutaZapisu w = walutaZapisu(f(), id, *Money::parse("4.04"), *Money::parse("28.00"),
                                                *Money::parse("400.00"), *Money::parse("40.00"));
            QCOMPARE(w.przychod, k.przychod);
            QCOMPARE(w.wydatki, k.wydatki);
            QCOMPARE(w.zakup, k.zakup);
            QCOMPARE(w.k_uboczny, k.k_ub);
        }
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(id)}));
        TForm_QX_Edit *e = edytor(1);
        QVERIFY(e->Label_zakup_wal->isVisible());
        QCOMPARE(e->Label_zakup_wal->text(), QStringLiteral("100,00 EUR"));
        QCOMPARE(e->Label_wyd_wal->text(), QStringLiteral("7,00 EUR"));
        QCOMPARE(e->Label_przych_wal->text(), QStringLiteral("1,01 EUR"));
        QCOMPARE(e->Label_k_ub_wal->text(), QStringLiteral("10,00 EUR"));
        // Editing hides them: the amounts may change.
        e->Button_F4->click();
        for (QLabel *l : {e->Label_zakup_wal, e->Label_wyd_wal, e->Label_przych_wal, e->Label_k_ub_wal})
            QVERIFY2(!l->isVisible(), qPrintable(l->objectName()));
    }

    void aMovedDayTakesTheDatesThatStoodOnIt()
    {
        const int id = wpis(12, "FV 12", "10.00", "0", 2);
        // Both dates start on the booking day, so both have to follow when the day moves.
        f().execute("UPDATE kpr SET termin=?, data_zapl=? WHERE id=?",
                    {db::Date{2024, 3, 12}, db::Date{2024, 3, 12}, id});
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(id)}));
        TForm_QX_Edit *e = edytor(1);
        QTest::qWait(0);
        // The day is open for editing only at the second level, hence two presses.
        e->Button_F4->click();
        e->Button_F4->click();
        QCOMPARE(QApplication::focusWidget(), e->JE_dzien);
        e->JE_dzien->setValue(15);
        // The dates are compared after the focus has left the day field, so setting the value and
        // leaving the field belong together.
        e->Edit_dowod->setFocus();
        QVERIFY(e->jzmianadnia);
        QVERIFY(e->Label_zmiana_dnia->isVisible());
        QCOMPARE(tekstPola(e->DE_termin), QStringLiteral("15.03.2024"));
        QCOMPARE(tekstPola(e->DE_zapl), QStringLiteral("15.03.2024"));
        // A payment date of its own stays where it is.
        wpiszPole(e->DE_zapl, QStringLiteral("01.04.2024"));
        e->JE_dzien->setFocus();
        // The due date stood on the 15th and moves on to the 16th, while the payment date, now the
        // 1st of April, matches no day of the entry and stays.
        e->JE_dzien->setValue(16);
        e->Edit_dowod->setFocus();
        QCOMPARE(tekstPola(e->DE_termin), QStringLiteral("16.03.2024"));
        QCOMPARE(tekstPola(e->DE_zapl), QStringLiteral("01.04.2024"));
        // The payment date follows the due date it equalled, not another.
        wpiszPole(e->DE_zapl, QStringLiteral("16.03.2024"));
        // Entering the field first matters: the payment date is compared with the due date as it
        // stood before the change. It equals 16.03 here and follows to the 30th; set to 02.04
        // below, it stays.
        e->DE_termin->setFocus();
        wpiszPole(e->DE_termin, QStringLiteral("30.03.2024"));
        e->Edit_dowod->setFocus();
        QCOMPARE(tekstPola(e->DE_zapl), QStringLiteral("30.03.2024"));
        wpiszPole(e->DE_zapl, QStringLiteral("02.04.2024"));
        e->DE_termin->setFocus();
        wpiszPole(e->DE_termin, QStringLiteral("31.03.2024"));
        e->Edit_dowod->setFocus();
        QCOMPARE(tekstPola(e->DE_zapl), QStringLiteral("02.04.2024"));
        // A date picked from the calendar counts as typed: its drop-down
        // takes the focus and gives it back before the field is left.
        wpiszPole(e->DE_zapl, QStringLiteral("31.03.2024"));
        e->DE_termin->setFocus();
        // Two made-up focus events stand for the calendar opening and closing, with the date set
        // between them. If either counted as a real entry or exit, the old due date would be lost
        // and the payment date would stay on the 31st.
        QFocusEvent doKalendarza(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(e->DE_termin, &doKalendarza);
        wpiszPole(e->DE_termin, QStringLiteral("29.03.2024"));
        QFocusEvent zKalendarza(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(e->DE_termin, &zKalendarza);
        e->Edit_dowod->setFocus();
        QCOMPARE(tekstPola(e->DE_zapl), QStringLiteral("29.03.2024"));
        // Back to browsing forgets the change.
        e->ustaw_poziom_edycji(0);
        QVERIFY(!e->jzmianadnia);
        QVERIFY(!e->Label_zmiana_dnia->isVisible());
    }

    void aRightClickOnARegisterLabelOffersItsValue()
    {
        const int a = wpis(12, "FV 12", "0", "0", 1);
        rej(a, "S", 3, db::Date{2024, 3, 12}, "100.00", "23.00");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        // This object is shared by the whole program, so the test sets otwieraj back to true at
        // its end.
        grids::MenuGrida &menu = grids::MenuGrida::instance();
        // With opening switched off the click still records the value it offers, and no popup menu
        // waits for an answer.
        menu.otwieraj = false;
        QTest::mouseClick(e->Label_brutto, Qt::RightButton);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, e->Label_brutto->text());
        QTest::mouseClick(e->Label_nip_rej, Qt::RightButton);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("725-000-00-00"));
        // The left button, and a label outside the register group, are no menu.
        grids::MenuGrida::instance().popup_string_value.clear();
        QTest::mouseClick(e->Label_netto, Qt::LeftButton);
        QTest::mouseClick(e->Label_tytul, Qt::RightButton);
        QCOMPARE(grids::MenuGrida::instance().popup_string_value, QString());
        menu.otwieraj = true;
    }

    void anEditKeepsThePercentageTheRowWasBookedAt()
    {
        // Books 75.00 as the part already deducted at 75 percent.
        const int k = wpis(3, "K/1", "0", "75.00", 3, "75");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(k)}));
        TForm_QX_Edit *g = edytor(1);
        QVERIFY(!g->CB_proc_pit->isVisible());
        QVERIFY(g->Label_info_niepelny_PIT->isVisible());
        QCOMPARE(g->Label_info_niepelny_PIT->text(), QStringLiteral("Zaksięgowano\n75% kosztu"));
        g->Button_F4->click();
        g->Button_F4->click();
        // The new 80,00 has to be stored as it stands. Applying the row's percentage again would
        // make it 60.00, and that is what the checks of both columns guard against.
        g->CE_k_inne->setText(QStringLiteral("80,00"));
        g->Button_PgDn->click();
        QCOMPARE(g->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        QCOMPARE(f().queryValue("SELECT pit_proc_odl FROM kpr WHERE id=?", {k}).toMoney(), Money::fromUnits(75));
        QCOMPARE(f().queryValue("SELECT k_inne FROM kpr WHERE id=?", {k}).toMoney(), *Money::parse("80.00"));
        QCOMPARE(f().queryValue("SELECT coto FROM kpr WHERE id=?", {k}).toInt(), 3);
    }

    void amountsStayWithinTheBooksRange()
    {
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        QTest::qWait(0);
        // What is typed, and what the field holds once Enter has left it. A
        // bare minus is no amount: Enter refuses it, the field keeps the
        // focus and shows again what it held, the -5,00 of the row before
        // (it once became 0,00).
        struct K { const char *klawisze; const char *wynik; bool zostaje = false; };
        // Keys that would break the limits are dropped one by one: the ninth digit of 123456789,
        // the last zero of -10000000, the third decimal of 12,345, the letter in 1a2.5 and the
        // second minus of --5. A dot counts as the comma. The bare minus depends on the row before
        // it, so these two must stay next to each other.
        const K kwoty[] = {
            {"99999999", "99 999 999,00"},   {"123456789", "12 345 678,00"}, {"-9999999", "-9 999 999,00"},
            {"-10000000", "-1 000 000,00"},  {"99999999,01", "99 999 999,00"}, {"12,345", "12,34"},
            {"1a2.5", "12,50"},              {"--5", "-5,00"},               {"-", "-5,00", true},
            {"", "0,00"},
        };
        for (const K &k : kwoty) {
            e->CE_sprz->setFocus();
            e->CE_sprz->selectAll();
            // The old amount is deleted by key before typing, which also makes the last case, with
            // no keys at all, an emptied field.
            QTest::keyClick(e->CE_sprz, Qt::Key_Delete);
            QTest::keyClicks(e->CE_sprz, QString::fromUtf8(k.klawisze));
            QTest::keyClick(e->CE_sprz, Qt::Key_Return);
            // zostaje is true for the refused entry alone: there the focus has to remain, in the
            // other cases Enter must move it on.
            QVERIFY2((QApplication::focusWidget() == e->CE_sprz) == k.zostaje, k.klawisze);
            QCOMPARE(e->CE_sprz->text(), QString::fromUtf8(k.wynik));
        }
        // Both edges reach the book exactly, and their sum is no overflow.
        for (QLineEdit *p : {e->CE_sprz, e->CE_przych}) {
            p->setFocus();
            p->selectAll();
            QTest::keyClicks(p, QStringLiteral("99999999"));
            QTest::keyClick(p, Qt::Key_Return);
        }
        e->CE_bir->setFocus();
        e->CE_bir->selectAll();
        QTest::keyClicks(e->CE_bir, QStringLiteral("-9999999"));
        QTest::keyClick(e->CE_bir, Qt::Key_Return);
        // Twice 99 999 999 makes 199 999 998. The sum may go past what a single field accepts.
        QCOMPARE(e->Label_razem_prz->text(), QStringLiteral("Razem przychód: 199 999 998,00"));
        e->Edit_dowod->setText(QStringLiteral("FV/MAX"));
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown); // the question's default: save
        // Read back from the table, as the label alone would not show whether the column keeps the
        // full amounts.
        const db::QueryResult r = f().query("SELECT sprzedaz, przychod, ulga_bir FROM kpr WHERE id=?", {e->edited_id});
        QCOMPARE(r.rows.size(), size_t(1));
        QCOMPARE(r.at(0, "sprzedaz").toMoney(), Money::fromUnits(99999999));
        QCOMPARE(r.at(0, "przychod").toMoney(), Money::fromUnits(99999999));
        QCOMPARE(r.at(0, "ulga_bir").toMoney(), Money::fromUnits(-9999999));
    }

    void browsingKeepsTheFocusOnTheTitle()
    {
        const int a = wpis(4, "FV 4", "10.00", "0", 2);
        const int b = wpis(9, "FV 9", "20.00", "0", 2);
        // This Z/2 row is what the delete question has to name in its second answer.
        rej(b, "Z", 2, db::Date{2024, 3, 9}, "20.00", "4.60");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        // The form's keys work from there.
        QTest::keyClick(e->Panel_tytul, Qt::Key_PageDown);
        QCOMPARE(e->CDS.fieldByName("ID").asInteger(), b);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        // F4 moves the focus from the title to the document number, and what is typed there goes
        // after the existing text: "FV 9" becomes "FV 9/K".
        QCOMPARE(QApplication::focusWidget(), e->Edit_dowod);
        QTest::keyClicks(e->Edit_dowod, QStringLiteral("/K"));
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown); // the question's default: save
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT dowod FROM kpr WHERE id=?", {b}).toTrimmed()),
                 QStringLiteral("FV 9/K"));
        QCOMPARE(QApplication::focusWidget(), e->Panel_tytul);

        // The delete question: the form takes no key meanwhile; given up,
        // the focus is back on the title and nothing is deleted.
        QStringList widziane;
        // Starts as true, so that false afterwards shows both that the handler ran and that the
        // editor was disabled during the question.
        bool czynny = true;
        // Answer 0 presses Esc, which gives the deletion up.
        wybierz(0, widziane, czynny);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Potwierdzam usunięcie zapisu z księgi?"),
                                        QStringLiteral("Usuwam zapis z księgi oraz związane zapisy z rejestru: Z/2 "),
                                        QStringLiteral("Rezygnuję z usuwania [Esc]")}));
        QVERIFY(!czynny);
        QVERIFY(e->isEnabled());
        // The offscreen platform gives the window its activation back only
        // when asked to.
        QCOMPARE(m_t.okno->focusWidget(), e->Panel_tytul);
        m_t.okno->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM kpr WHERE id=?", {b}).toTrimmed()),
                 QStringLiteral("N"));

        // The second answer takes the register row along and closes.
        QPointer<TForm_QX_Edit> okno(e);
        // Needed before the deletion, because the editor closes after it and hands the row's id
        // back.
        m_zwroty.czekaj();
        wybierz(2, widziane, czynny);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTRY_VERIFY(okno.isNull() || !okno->isVisible());
        QCOMPARE(m_zwroty.id(), b);
        // Deleting marks the rows in skasowany with 'T' and leaves them in their tables, so they
        // can still be read by id.
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM kpr WHERE id=?", {b}).toTrimmed()),
                 QStringLiteral("T"));
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM rej WHERE id_wkpr=?", {b}).toTrimmed()),
                 QStringLiteral("T"));
        // The row that remains still has the first number in the book after the other one has been
        // deleted.
        QCOMPARE(f().queryValue("SELECT lp_kpr FROM kpr WHERE id=?", {a}).toInt(), 1);
    }

    void aFailedReadOfTheRegisterRowsStillOffersBothDeletions()
    {
        const int a = wpis(4, "FV 4", "10.00", "0", 2);
        rej(a, "Z", 1, db::Date{2024, 3, 4}, "10.00", "2.30");
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        // The register number column is gone: the question cannot list
        // the rows.
        f().execute("ALTER TABLE rej ALTER COLUMN lp_rej TO lp_rej_stary");
        QStringList widziane;
        bool czynny = true;
        // Answer 1 is the deletion of the book row alone.
        wybierz(1, widziane, czynny);
        QTest::keyClick(e->Panel_tytul, Qt::Key_Delete);
        // The second answer is still offered, with nothing after its colon, because the numbers of
        // the register rows could not be read.
        QCOMPARE(widziane, (QStringList{QStringLiteral("Potwierdzam usunięcie zapisu z księgi?"),
                                        QStringLiteral("Usuwam zapis z księgi oraz związane zapisy z rejestru: "),
                                        QStringLiteral("Rezygnuję z usuwania [Esc]")}));
        // The first answer deletes the book row alone.
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM kpr WHERE id=?", {a}).toTrimmed()),
                 QStringLiteral("T"));
        // The register row is untouched: its mark is read from a column that the renaming did not
        // concern.
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM rej WHERE id_wkpr=?", {a}).toTrimmed()),
                 QStringLiteral("N"));
    }

    void dueAndPaymentDatesMayStayEmpty()
    {
        const int a = wpis(12, "FV 12", "10.00", "0", 2);
        f().execute("UPDATE kpr SET termin=? WHERE id=?", {db::Date{2024, 3, 26}, a});
        rej(a, "Z", 1, db::Date{2024, 3, 12}, "10.00", "2.30");
        // The register row has a payment date of its own while the book row has none, so the check
        // at the end shows that saving empties it in the register as well.
        f().execute("UPDATE rej SET termin=?, data_zapl=? WHERE id_wkpr=?",
                    {db::Date{2024, 3, 26}, db::Date{2024, 3, 1}, a});
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        // A row without a payment date shows it blank, and no key of the
        // browsing form empties a date.
        QCOMPARE(tekstPola(e->DE_termin), QStringLiteral("26.03.2024"));
        // The missing payment date has to read as blank here, not as some default day.
        QCOMPARE(tekstPola(e->DE_zapl), QString());
        QVERIFY(e->DE_termin->isReadOnly());
        QVERIFY(e->DE_termin->font().bold());
        // Editing the texts opens the dates; Delete takes one sign away
        // where the cursor stands, and over the whole date (as Tab selects
        // it) empties it.
        QTest::keyClick(e->Panel_tytul, Qt::Key_F4);
        QVERIFY(!e->DE_termin->isReadOnly());
        e->DE_termin->setFocus(Qt::TabFocusReason);
        // Tab has selected the whole date; Home drops the selection and puts the cursor in front,
        // so Delete takes away just the first digit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        // Read from the inner line edit, because a half-typed text is no date and date() could not
        // tell it.
        QCOMPARE(e->DE_termin->findChild<QLineEdit *>()->text(), QStringLiteral("6.03.2024"));
        // Puts the missing digit back at the cursor, so that the field is left with the date it
        // had.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(!e->DE_termin->hasFocus());
        QCOMPARE(tekstPola(e->DE_termin), QStringLiteral("26.03.2024"));
        // Entering by Tab selects the whole date again, and this time Delete is pressed with the
        // selection in place.
        e->DE_termin->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(e->DE_termin->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(tekstPola(e->DE_termin), QString());
        // Delete inside a date must not reach the form, where the same key asks about deleting the
        // entry.
        QVERIFY(e->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown); // the question's default: save
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        // Both dates empty are NULL, in the book and in its register row.
        for (const char *sql : {"SELECT termin FROM kpr WHERE id=?", "SELECT data_zapl FROM kpr WHERE id=?",
                                "SELECT termin FROM rej WHERE id_wkpr=?", "SELECT data_zapl FROM rej WHERE id_wkpr=?"})
            QVERIFY2(f().queryValue(sql, {a}).isNull(), sql);
    }

    void theEditLevelsOpenTheFieldsByTheirKind()
    {
        const int a = wpis(6, "FV 6", "10.00", "0", 2);
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        // Per level: the texts and dates, then the day, the amounts and
        // the B+R description; whether the boxes may be clicked.
        struct L { const char *tytul; bool teksty, reszta, pola; };
        // The order is that of the F4 presses: the loop starts in browsing and goes up one level
        // with each later row.
        const L poziomy[] = {{"Przeglądanie", false, false, false},
                             {"EDYCJA", true, false, false},
                             {"EDYCJA (**)", true, true, true}};
        // The widgets are split by the level that opens them, the first group at level one and the
        // second at level two; both are checked at each level, to catch one that opens too early.
        const std::vector<QWidget *> teksty{e->Edit_dowod, e->DE_termin, e->DE_zapl, e->Edit_uwagi_pit, e->Edit_uwagi};
        const std::vector<QWidget *> reszta{e->JE_dzien, e->CE_sprz, e->CE_k_inne, e->CE_pusta, e->Edit_bir, e->CE_bir};
        // The date and day fields are spin boxes and the others line edits. The two have no common
        // base with isReadOnly(), so the type is tried first.
        auto tylkoOdczyt = [](QWidget *w) {
            if (auto *l = qobject_cast<QLineEdit *>(w))
                return l->isReadOnly();
            return qobject_cast<QAbstractSpinBox *>(w)->isReadOnly();
        };
        for (const L &l : poziomy) {
            if (l.teksty)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
            QCOMPARE(e->Label_tytul->text(), QString::fromUtf8(l.tytul));
            for (QWidget *w : teksty) {
                QVERIFY2(tylkoOdczyt(w) == !l.teksty, qPrintable(w->objectName() + u' ' + QString::fromUtf8(l.tytul)));
                // Bold type marks a field that is read-only, so the font has to change together
                // with the lock.
                QVERIFY2(w->font().bold() == !l.teksty, qPrintable(w->objectName()));
            }
            for (QWidget *w : reszta) {
                QVERIFY2(tylkoOdczyt(w) == !l.reszta, qPrintable(w->objectName() + u' ' + QString::fromUtf8(l.tytul)));
                QVERIFY2(w->font().bold() == !l.reszta, qPrintable(w->objectName()));
            }
            // A box and its caption label take turns: below the second level the label stands in
            // for the hidden box.
            for (QCheckBox *cb : {e->CB_termin, e->CB_uwagi, e->CB_sprz, e->CB_bir_k}) {
                QLabel *napis = e->findChild<QLabel *>(QStringLiteral("Label_") + cb->objectName());
                QVERIFY2(cb->isVisible() == l.pola && cb->isEnabled() == l.pola, qPrintable(cb->objectName()));
                QVERIFY2(napis && napis->isVisible() == !l.pola, qPrintable(cb->objectName()));
            }
        }
        zrzut(e, "qx_edit_poziom2");
        // The document number is yellow while empty.
        const QColor zwykly = e->Edit_dowod->palette().color(QPalette::Base);
        QVERIFY(zwykly != QColor(Qt::yellow));
        e->Edit_dowod->clear();
        QCOMPARE(e->Edit_dowod->palette().color(QPalette::Base), QColor(Qt::yellow));
        QTest::keyClicks(e->Edit_dowod, QStringLiteral("F"));
        QCOMPARE(e->Edit_dowod->palette().color(QPalette::Base), zwykly);
    }

    void givingUpAnEditBringsBackEveryField()
    {
        const int a = wpis(6, "FV 6", "10.00", "0", 2);
        // Gives the row a remark, so that unticking the remarks box has something to clear.
        f().execute("UPDATE kpr SET uwagi='pilne' WHERE id=?", {a});
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(a)}));
        TForm_QX_Edit *e = edytor(1);
        QTRY_COMPARE(QApplication::focusWidget(), e->Panel_tytul);
        // "No" to the save, and Esc's "back to browsing".
        for (const bool przezEsc : {false, true}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
            // Unticking empties the field at once, so giving up the edit must bring back the ticks
            // as well as the values.
            e->CB_zakup->setChecked(false);
            e->CB_uwagi->setChecked(false);
            QCOMPARE(e->CE_zakup->text(), QStringLiteral("0,00"));
            if (przezEsc) {
                QStringList widziane;
                bool czynny = false;
                // Esc brings up the choice window, answered by its panels, while the save question
                // in the other branch takes its answer from okna.odpowiedzi.
                wybierz(2, widziane, czynny);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QCOMPARE(widziane.value(1), QStringLiteral("Anulować edycję i powrócić do przeglądania"));
                m_t.okno->activateWindow();
            } else {
                m_t.okna.odpowiedzi = {2};
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            }
            QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
            QCOMPARE(e->pobierz_maske(), QStringLiteral("XXXXXXXXXXXXX"));
            QVERIFY(e->CE_zakup->isEnabled());
            QCOMPARE(e->CE_zakup->text(), QStringLiteral("10,00"));
            QCOMPARE(e->Edit_uwagi->text(), QStringLiteral("pilne"));
            // The amount in the database was not touched on either way out.
            QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=?", {a}).toMoney(), *Money::parse("10.00"));
            // The next pass sends its first key to whatever has the focus, so the focus must be
            // back somewhere before it starts.
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        }
    }

    void aNewEntryNotSavedIsDroppedOnlyWhenConfirmed()
    {
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        QTest::qWait(0);
        QPointer<TForm_QX_Edit> okno(e);
        e->Edit_dowod->setText(QStringLiteral("K/1"));
        e->CE_wynagr->setText(QStringLiteral("300,00"));
        const int przed = f().queryValue("SELECT COUNT(*) FROM kpr").toInt();
        // "No" to the save, then yes to going back: the entry stays. The
        // form's keys reach it from the chooser's fields too.
        m_t.okna.odpowiedzi = {2, 1};
        e->Form_kontr_wybor->Edit_nazwa->setFocus();
        QTest::keyClick(e->Form_kontr_wybor->Edit_nazwa, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania, (QStringList{QStringLiteral("Czy zarejestrować podane wartości?"),
                                                QStringLiteral("Powrócić do edycji?")}));
        QVERIFY(!okno.isNull() && okno->isVisible());
        // Back in the entry, the cursor waits in the document number and not in the field the key
        // came from.
        QCOMPARE(QApplication::focusWidget(), e->Edit_dowod);
        QCOMPARE(e->CE_wynagr->text(), QStringLiteral("300,00"));
        // "No" twice: closed, nothing written.
        m_t.okna.odpowiedzi = {2, 2};
        m_zwroty.czekaj();
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY(okno.isNull() || !okno->isVisible());
        // An id of 0 says that the editor closed without a saved row to go back to.
        QCOMPARE(m_zwroty.id(), 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), przed);
    }

    void aNewEntryBooksTheDeductiblePartOfOtherExpenses()
    {
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        QTest::qWait(0);
        QVERIFY(e->CB_proc_pit->isVisible());
        e->CE_wynagr->setText(QStringLiteral("10,00"));
        e->CE_k_inne->setText(QStringLiteral("200,00"));
        // What is typed as the percentage, and the expenses it gives; the
        // box takes 0 to 100 at its keys ("-5" is 5, "100,01" is 100,0),
        // and 0 or nothing counts as 100 while typed.
        struct P { const char *procent; const char *wydatki; };
        // The total is the 10,00 of wages plus the deductible share of 200,00: 75 gives 150 + 10 =
        // 160, 33,5 gives 67 + 10 = 77, and "-5", read as 5, gives 10 + 10 = 20. A letter is not
        // taken, which leaves the box empty and counts as 100.
        const P procenty[] = {{"  75", "160,00"}, {"20", "50,00"}, {"33,5", "77,00"}, {"100", "210,00"},
                              {"0", "210,00"},    {"100,01", "210,00"}, {"-5", "20,00"}, {"x", "210,00"},
                              {"", "210,00"},     {"75", "160,00"}};
        for (const P &p : procenty) {
            e->CB_proc_pit->setFocus();
            e->CB_proc_pit->lineEdit()->selectAll();
            QTest::keyClick(e->CB_proc_pit->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(e->CB_proc_pit->lineEdit(), QString::fromUtf8(p.procent));
            // Compared before the focus leaves the box, so the total has to follow the keys and
            // not wait for the end of the entry.
            QCOMPARE(e->Label_razem_wyd->text(), QStringLiteral("Razem wydatki: ") + QString::fromUtf8(p.wydatki));
        }
        e->Edit_dowod->setText(QStringLiteral("PW/1"));
        QTest::keyClick(e->Edit_dowod, Qt::Key_PageDown); // the question's default: save
        const db::QueryResult r = f().query("SELECT k_inne, k_wynagr, pit_proc_odl, coto FROM kpr WHERE id=?",
                                            {e->edited_id});
        QCOMPARE(r.rows.size(), size_t(1));
        // What is stored is the share, 75 percent of 200.00, with the percentage beside it; the
        // wages go in whole.
        QCOMPARE(r.at(0, "k_inne").toMoney(), *Money::parse("150.00"));
        QCOMPARE(r.at(0, "k_wynagr").toMoney(), *Money::parse("10.00"));
        QCOMPARE(r.at(0, "pit_proc_odl").toMoney(), Money::fromUnits(75));
        QCOMPARE(r.at(0, "coto").toInt(), 3);
    }

    // "% odliczenia" typed past its bounds: the key that makes 150 is
    // refused with them beside the box ("15" kept), never saved as 100; a
    // share of 0 is refused at the save with its reason, nothing written.
    // The entry saved at what the box shows, opened again, shows it.
    void theDeductionPercentageIsRefusedPastItsBoundsAndSavedAsTyped()
    {
        // Switches on the refusal of keys for the fields of the whole application. The pointer
        // owns the rule, so it ends with this test.
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        otworzKsiege();
        TForm_QX_Edit *e = edytor(0);
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        e->CE_zakup->setText(QStringLiteral("100,00"));
        e->CE_k_inne->setText(QStringLiteral("50,00"));
        e->Edit_dowod->setText(QStringLiteral("PW/2"));
        QLineEdit *pole = e->CB_proc_pit->lineEdit();
        // Clears the box and types into its inner line, first waiting for the focus, since the
        // keys are meant for a line that has it.
        const auto wpiszProcent = [&](const char *klawisze) {
            e->CB_proc_pit->setFocus();
            QTRY_VERIFY(pole->hasFocus());
            pole->selectAll();
            QTest::keyClick(pole, Qt::Key_Delete);
            testing::wpiszKlawiszami(pole, QString::fromLatin1(klawisze));
        };
        const int przed = f().queryValue("SELECT COUNT(*) FROM kpr").toInt();
        {
            // Collects the refusals shown while it lives; the block limits it to the two refused
            // entries, leaving the good save outside.
            testing::PudloOdmow odmowy;
            wpiszProcent("150");
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Kwota spoza zakresu od 0,0000 do 100,0000/150")});
            QCOMPARE(pole->text(), QStringLiteral("15"));
            // 15 percent of the 50,00 of other expenses is 7,50. The purchase of 100,00 is not
            // part of this total.
            QCOMPARE(e->Label_razem_wyd->text(), QStringLiteral("Razem wydatki: 7,50"));
            wpiszProcent("0");
            QTest::keyClick(pole, Qt::Key_PageDown);
            QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Procent odliczenia musi być większy od 0 (do 100)/0,0000"));
            // the box holds the focus for its line, which takes its keys
            const QStringList niewidoczne = odmowy.niewidoczne.filter(
                QRegularExpression(QStringLiteral("^(?!.*took the focus to CB_proc_pit$)")));
            // The pattern filters out the one expected entry, so whatever is left is a failure and
            // gets printed.
            QVERIFY2(niewidoczne.isEmpty(), qPrintable(niewidoczne.join(u'|')));
        }
        QVERIFY(e->isVisible());
        QVERIFY(pole->hasFocus());
        // The refusal comes before the save question: none was asked, and the number of rows is
        // the same as at the start.
        QCOMPARE(m_t.okna.pytania, QStringList());
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), przed);
        wpiszProcent("15");
        QTest::keyClick(pole, Qt::Key_PageDown); // the question's default: save
        const int id = e->edited_id;
        QVERIFY(id > 0);
        const db::QueryResult r = f().query("SELECT zakup, k_inne, pit_proc_odl FROM kpr WHERE id=?", {id});
        QCOMPARE(r.at(0, "zakup").toMoney(), Money::fromUnits(100));
        QCOMPARE(r.at(0, "k_inne").toMoney(), *Money::parse("7.50"));
        QCOMPARE(r.at(0, "pit_proc_odl").toMoney(), Money::fromUnits(15));
        // The book is opened again, so the row is read afresh by a new browser and editor, not
        // taken from the entry just saved.
        otworzKsiege();
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(id)}));
        TForm_QX_Edit *g = edytor(1);
        QVERIFY(g->Label_info_niepelny_PIT->isVisible());
        QCOMPARE(g->Label_info_niepelny_PIT->text(), QStringLiteral("Zaksięgowano\n15% kosztu"));
        // The stored 7,50 is shown as it is; it already is the 15 percent share and must not be
        // reduced again.
        QCOMPARE(g->CE_k_inne->text(), QStringLiteral("7,50"));
    }
};

// The class with Q_OBJECT is declared in a source file, not a header, so its moc output is
// included after it.
VIMO_QTEST(TFormQxEditTest)
#include "tform_qx_edit_qtest.moc"
