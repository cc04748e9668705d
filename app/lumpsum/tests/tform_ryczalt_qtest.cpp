/*
 * Drives the lump-sum revenue list, the entry viewer, the entry form and the period summary the
 * way a user does, with keys, clicks and handler calls, and checks widgets, printouts and database
 * rows. Each test stores its rows first, shows the main window, then opens a screen and reads the
 * result. Modal dialogs block the call that opens them, so the answer to a dialog is registered
 * before the action that brings it up. The tests share the fixture's main window, connection,
 * current register and work period, as well as process-wide hooks for entry screens, printing and
 * the grid's screen size.
 */
#include "ekran_ryczaltu.h"
#include "ryczalt_baza.h"
#include <bazy_testowe.h>

#include <tform_kontr_wybor.h>
#include <tform_qx_ryczalt.h>
#include <tform_rycz_edit.h>
#include <tform_rycz_suma.h>
#include <tform_ryczalt.h>

#include <dbgrid.h>
#include <kwoty_wpisane.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <moje_drukowanie.h>
#include <okno_glowne_testowe.h>
#include <surface.h>
#include <tform_grid.h>
#include <tform_druk.h>
#include <tform_empty.h>
#include <tform_mce.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <vimo_qtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDateEdit>
#include <QStackedWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <optional>

using vimo::dialogi::TForm_empty;
using vimo::dialogi::TForm_mce;
using vimo::dialogi::TForm_taknie;
using vimo::ryczalt::TForm_rycz_edit;
using vimo::ryczalt::TForm_rycz_suma;
using vimo::ryczalt::TForm_ryczalt;
using vimo::ryczalt::pokaz_edycje_ryczaltu;
using vimo::ryczalt::pokaz_ryczalt;
using vimo::ryczalt::pokaz_ryczalt_firmy;
using vimo::ryczalt::pokaz_wpis_ryczaltu;

using namespace vimo;
using ryczalt::ekranyWpisow;

namespace {

// Answers the next choice dialog with choice `nr` (by Esc when it is `naEsc`)
// and keeps its title and choices.
void odpowiedzWyboru(int nr, QStringList *widziane, bool escem = false)
{
    // The lambda runs only once the dialog is up, after this function has returned. It copies the
    // pointer and not the list, so the caller's list must outlive the dialog.
    naModalnym<TForm_taknie>([=](TForm_taknie *f) {
        *widziane << f->Label_tytul->text();
        // Captions follow the title in panel order, and that is the order the tests compare whole
        // lists in. Texts are appended, so a caller that reuses its list clears it first.
        for (auto *p : f->pan)
            *widziane << p->caption;
        // Esc goes to the dialog itself and `nr` then plays no part. Otherwise choices count from
        // 1 and panels from 0, so choice 2 clicks `pan.at(1)`.
        if (escem)
            QTest::keyClick(f, Qt::Key_Escape);
        else
            QTest::mouseClick(f->pan.at(nr - 1), Qt::LeftButton);
    });
}

// A summary of partner `w` over the months mc1..mc2 with 1000 of firm
// revenue at the first rate, shown.
std::unique_ptr<TForm_rycz_suma> pokazPodsumowanie(QWidget *okno, int w, bool narastajaco, int mc1, int mc2)
{
    // The window is the Qt parent and the returned pointer is the owner. Deleting the summary
    // first takes it off its parent's list of children, so it isn't deleted twice, but the pointer
    // must not outlive the window.
    auto s = std::make_unique<TForm_rycz_suma>(okno);
    s->s[0] = Money::fromUnits(1000);
    // The period is set before show(): callers read the period number and the opening insurance
    // amounts right after it and set nothing more.
    s->okres_podsumowania.narastajaco = narastajaco;
    s->okres_podsumowania.mc1 = mc1;
    s->okres_podsumowania.mc2 = mc2;
    // The partner's id travels in the item's text, behind the `[[[-` marker. Without it the
    // summary could not be tied to the row that the test stored for the partner.
    s->CB_podatnik->addItem(QStringLiteral("Nowak Jan                                                         [[[-")
                            + QString::number(w));
    s->show();
    return s;
}

// A stored period of the summary with its running insurance totals.
void zapiszOkres(db::Connection &f, int w, int typ, int mc, const char *spoleczne, const char *zdrow_pl)
{
    // The year is fixed at 2023, so these rows serve only tests that work in that year. Callers
    // pass type 1 for months and type 3 for quarters of the running method. Both amounts must be
    // texts that Money::parse accepts, because its result is dereferenced unchecked.
    f.execute("INSERT INTO pit_rycz (id, id_wsp, rok, typ_m_k, mc_kw, spoleczne, zdrow_pl, zdrowotne, podatek, dozap)"
              " VALUES (GEN_ID(PIT_RYCZ_ID_GEN, 1), :w, 2023, :t, :m, :s, :z, 0, 0, 0)",
              db::Params{{"w", w}, {"t", typ}, {"m", mc}, {"s", *Money::parse(spoleczne)},
                         {"z", *Money::parse(zdrow_pl)}});
}

// The search goes through nested children too, and tests compare the whole list, so one additional
// label in the preview changes the result. The edit for the current period is no QLabel and is
// left out.
QStringList etykietyZestawienia(TForm_empty *z)
{
    QStringList l;
    for (QLabel *e : z->SB->findChildren<QLabel *>())
        l << e->text();
    return l;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, so a test starts from a freshly
// prepared fixture and stores the entries and partners it needs itself.
class TFormRyczaltTest : public QObject, testy::EkranRyczaltu
{
    Q_OBJECT

private slots:
    void init()
    {
        // A failed check returns from init() at once, so the delete below never runs on a
        // connection that was not prepared.
        QVERIFY(przygotuj());
        // The seed's placeholder partner would take a second share.
        db::Transaction w(*f);
        w.execute("DELETE FROM wspolnicy");
        // Until the commit other transactions still see the seeded partner, and a summary would
        // count his share next to the test's own.
        w.commit();
    }
    // Qt Test calls this after a test that returned early at a failed check too.
    void cleanup()
    {
        sprzataj();
    }

    // Two entries fall in May and one in April. A list opened for May must show two rows, with the
    // amount of 999 nowhere in them.
    void listaPokazujeKwotyPodStawkamiRoku()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1/05/2023"), {{170, 17}, {100, 8.5}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 9), QStringLiteral("FV 2/05/2023"), {{50, 12}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 4, 9), QStringLiteral("FV 9/04/2023"), {{999, 17}});
        // The entries are stored before any screen exists, so the list finds them on its first
        // read.
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        dane::ClientDataSet &ds = lista->forma_grida->CDS;
        QCOMPARE(ds.recordCount(), 2);
        // Fields are read from the row under the cursor, so it is put on the first row explicitly.
        // That row is the entry of 4 May, ahead of the one of 9 May.
        ds.first();
        QCOMPARE(ds.fieldByName("SPRZEDAZ_1").value().toMoney(), Money::fromUnits(170));
        // 8.5% is the fifth rate offered for 2023 (17, 15, 14, 12, 8.5, 5.5, 3).
        QCOMPARE(ds.fieldByName("SPRZEDAZ_5").value().toMoney(), Money::fromUnits(100));
        // The total adds up all rates of one entry: 170 at 17% and 100 at 8.5% give 270.
        QCOMPARE(ds.fieldByName("RAZEM").value().toMoney(), Money::fromUnits(270));
        QCOMPARE(lista->forma_grida->Label_tytul->text(), QStringLiteral("Ewidencja przychodów: Maj"));
        QVERIFY(lista->Button_F3->isEnabled());
        // isHidden() asks whether the label itself was hidden. isVisible() would also be false
        // while a parent is not on the screen, and would prove less.
        QVERIFY(lista->Label_zakres->isHidden());
        // Both May entries use rates offered for the year, and the INNE column stays out of sight.
        QVERIFY(!grids::grid_kol_v(*lista->forma_grida->grid, QStringLiteral("INNE")));
        zrzut(t.okno.get(), QStringLiteral("lista_maj"));

        // Without the entry screens wired the commands say so.
        lista->Button_F3Click();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("nie jest jeszcze dostępna")));
        // the last change's stamp as the program writes one
        f->execute("UPDATE rycz SET kto = 'ADM', kiedy = '2023-06-02 08:05:09' WHERE dowod = 'FV 2/05/2023'");
        // The stamp was put on the second entry while the cursor stands on the first, so the
        // message has to look further than the current row.
        lista->Button_lastClick();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Ostatnia zmiana danych w ewidencji")));
        // The stored 2023-06-02 08:05:09 must come out day first, as 02.06.2023 08:05:09, behind
        // the operator's sign.
        QVERIFY2(t.okna.komunikaty.last().endsWith(QStringLiteral("Wykonana przez ADM, w dniu 02.06.2023 08:05:09")),
                 qPrintable(t.okna.komunikaty.last()));
    }

    // Seven rate columns and the total: on a screen narrower than the
    // catalogue's widths the document number gives way, exactly by what is
    // missing; where they fit it keeps its width.
    void ogolemMiesciSieNaEkranie()
    {
        QVERIFY(t.pokaz());
        // Opens the list on a screen of the given width, adds up the visible columns as far as the
        // total, notes the document number's width and closes the list again. A failed check
        // inside leaves only the lambda, and the caller then goes on with zeros.
        auto zmierz = [&](int ekran, int *doOgolem, int *dowod) {
            // The size is a static setting of the grid class and must be in place before the list
            // is built.
            grids::TJvDBGrid::setScreenSize(QSize(ekran, 1000));
            pokaz_ryczalt(t.okno.get(), nullptr, ksiega, 5, 5);
            // The QPointer turns null when the list is deleted, which is how the end of this
            // function knows that it is gone.
            QPointer<TForm_ryczalt> lista = t.okno->findChild<TForm_ryczalt *>();
            QVERIFY(lista);
            grids::TJvDBGrid &g = *lista->forma_grida->grid;
            *doOgolem = *dowod = 0;
            bool ogolem = false;
            // The loop stops behind the RAZEM column, whose own width is still added. Columns
            // further right do not count, and hidden ones take no room.
            for (int i = 0; i < g.Columns.Count() && !ogolem; ++i) {
                const grids::TColumn &c = g.Columns[i];
                if (!c.Visible)
                    continue;
                *doOgolem += c.Width;
                ogolem = c.FieldName.compare(QLatin1String("RAZEM"), Qt::CaseInsensitive) == 0;
                if (c.FieldName.compare(QLatin1String("DOWOD"), Qt::CaseInsensitive) == 0)
                    *dowod = c.Width;
            }
            // Without a visible total the sum would cover all columns and mean nothing.
            QVERIFY(ogolem);
            lista->Button_escClick();
            // Waits for the deletion, or the next call's findChild() could return the old list
            // with its old widths.
            QTRY_VERIFY(lista.isNull());
        };
        int suma = 0, pelna = 0;
        // 3000 pixels are meant to hold all columns at full width. The sum and the document
        // number's width measured here are the reference for the narrow screens.
        zmierz(3000, &suma, &pelna);
        QVERIFY(pelna > 0);
        struct Ekran
        {
            // Pixels by which the screen falls short of showing the total at full widths.
            int brakuje;
        };
        // The marker column, frame and scroll bar are given 60 pixels.
        const Ekran ekrany[] = {{0}, {1}, {40}};
        for (const Ekran &e : ekrany) {
            int doOgolem = 0, dowod = 0;
            // With a full sum of S and 40 pixels missing the screen is S + 20 wide. Less the 60
            // set aside, S - 40 remains, so the document number gives up exactly 40. With 0
            // missing everything just fits and nothing shrinks; with 1 missing a single pixel
            // goes.
            zmierz(suma + 60 - e.brakuje, &doOgolem, &dowod);
            QCOMPARE(dowod, pelna - e.brakuje);
            QCOMPARE(doOgolem, suma - e.brakuje);
        }
        // The setting outlives this test, so an empty size is put back for the tests that follow
        // in the same process.
        grids::TJvDBGrid::setScreenSize(QSize());
    }

    void ksiazkaFirmyRyczaltowejOtwieraEwidencje()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 3, 4), QStringLiteral("FV 3/03/2023"), {{40, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1/05/2023"), {{170, 17}});
        // The tests that go through pokaz_ryczalt_firmy() set these two fields first: the id also
        // names the configuration section in which the chosen register is remembered.
        t.dm->firma.id = 1;
        t.dm->firma.zas_og = false;
        QVERIFY(t.pokaz());

        // Cancelling the month range opens nothing.
        naModalnym<TForm_mce>([](TForm_mce *m) { m->Button_escClick(); });
        // The call returns only after the range dialog has been closed, so the missing list can be
        // checked without waiting.
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QVERIFY(!t.okno->findChild<TForm_ryczalt *>());

        // Both ends are set before OK, because OK closes the dialog with the values it finds.
        naModalnym<TForm_mce>([](TForm_mce *m) {
            m->e_od->setValue(3);
            m->e_do->setValue(5);
            m->Button_OKClick();
        });
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        // The list already exists when the call returns, but it may become visible only once
        // events are processed.
        QTRY_VERIFY(lista->isVisible());
        QCOMPARE(lista->mm1, 3);
        QCOMPARE(lista->mm2, 5);
        QCOMPARE(lista->akt_ksiega.nazwa, QStringLiteral("Księga główna"));
        // March and May both lie in the range 3 to 5, so the entry of each is listed.
        QCOMPARE(lista->forma_grida->CDS.recordCount(), 2);
    }

    void ksiazkaBezEwidencjiRokuMowiCoZrobic()
    {
        {
            db::Transaction w(*f);
            // The register now ends with 2022 while the work year is 2023, so no register is left
            // to choose from.
            w.execute("UPDATE ksiegi SET do_roku='2022'");
            w.commit();
        }
        t.dm->firma.id = 1;
        t.dm->firma.zas_og = false;
        QVERIFY(t.pokaz());
        // No dialog answer is registered here: the message must come before any question about the
        // register or the months.
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QVERIFY(!t.okno->findChild<TForm_ryczalt *>());
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Lista ksiąg jest pusta")));
    }

    void podgladPrzewijaListeIPytaPrzyWyjsciuZEdycji()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{10, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 9), QStringLiteral("FV 2"), {{20, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 20), QStringLiteral("FV 3"), {{30, 17}});
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        dane::ClientDataSet &ds = lista->forma_grida->CDS;
        ds.first();
        // The id is taken from the list's first row, so the viewer and the list's cursor start on
        // the same entry.
        const int pierwszy = ds.fieldByName("ID").value().toInt();
        // The last argument hands the list's own data set to the viewer. PgUp and PgDn move that
        // cursor, and this ties the two screens together.
        QPointer<TForm_rycz_edit> e = pokaz_edycje_ryczaltu(t.okno.get(), nullptr, ksiega, pierwszy, &ds);
        QTRY_VERIFY(e->isVisible());
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 1"));

        // At the first row PgUp stays; PgDn walks the list and stops at its end.
        const struct { Qt::Key klawisz; const char *dowod; } kroki[] = {
            {Qt::Key_PageUp, "FV 1"}, {Qt::Key_PageDown, "FV 2"}, {Qt::Key_PageDown, "FV 3"},
            {Qt::Key_PageDown, "FV 3"}, {Qt::Key_PageUp, "FV 2"}};
        // The walk goes FV 1, FV 1, FV 2, FV 3, FV 3, FV 2, so both ends are pushed against once.
        // It finishes on FV 2, the entry that the editing part below works on.
        for (const auto &k : kroki) {
            QTest::keyClick(e, k.klawisz);
            QCOMPARE(e->Edit_dowod->text(), QString::fromUtf8(k.dowod));
            QCOMPARE(e->id, ds.fieldByName("ID").value().toInt()); // the list's cursor moves too
        }

        // Editing: PgUp is off; Esc asks what to do.
        QTest::keyClick(e, Qt::Key_F4);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA"));
        QVERIFY(!e->Button_PgUp->isEnabled());
        // FV 1 lies one row up, so a PgUp still at work would show it here.
        QTest::keyClick(e, Qt::Key_PageUp);
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 2"));
        // This unsaved text tells the answers apart: going back to editing must keep it, and
        // cancelling must bring FV 2 back.
        e->Edit_dowod->setText(QStringLiteral("zmieniony"));
        QStringList widziane;
        // Registered before Esc, because the key click does not return until the question has been
        // answered.
        odpowiedzWyboru(1, &widziane);
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Tryb EDYCJI włączony"), QStringLiteral("Powrócić do edycji"),
                                        QStringLiteral("Anulować edycję i powrócić do przeglądania"),
                                        QStringLiteral("Anulować edycję i zamknąć bieżące okno [Esc]")}));
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA"));
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("zmieniony"));

        // The helper appends to the list, so the texts of the first question are dropped before
        // the second.
        widziane.clear();
        odpowiedzWyboru(2, &widziane);
        QTest::keyClick(e, Qt::Key_Escape);
        // The second answer leaves the viewer open on the same entry: the heading changes back,
        // the stored number returns and moving between entries is allowed again.
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 2"));
        QVERIFY(e->Button_PgUp->isEnabled());

        QTest::keyClick(e, Qt::Key_F4);
        widziane.clear();
        // This time the dialog itself is left with Esc, which must stand for the third choice, the
        // one marked [Esc].
        odpowiedzWyboru(3, &widziane, true);
        m_zwroty.czekaj();
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(m_zwroty.id(), 0); // closed, nothing saved
        // The changed number was dropped twice over, so the row still carries the old one in the
        // database.
        QCOMPARE(f->queryValue("SELECT COUNT(*) FROM rycz WHERE dowod='FV 2'").toInt(), 1);
    }

    void usuniecieBezWierszaRejestruMaDwieOdpowiedzi()
    {
        const int id = testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{10, 17}});
        QVERIFY(t.pokaz());
        // Opened without a list's data set, so the viewer shows this single entry.
        QPointer<TForm_rycz_edit> e = pokaz_edycje_ryczaltu(t.okno.get(), nullptr, ksiega, id);
        QTRY_VERIFY(e->isVisible());
        QStringList widziane;
        // The refusal comes first and by Esc; the same entry is needed again for the confirmed
        // deletion.
        odpowiedzWyboru(2, &widziane, true);
        e->Button_DelClick();
        QCOMPARE(widziane, (QStringList{QStringLiteral("POTWIERDŹ USUNIĘCIE"),
                                        QStringLiteral("Potwierdzam usunięcie zapisu z ewidencji?"),
                                        QStringLiteral("Rezygnuję z usuwania [Esc]")}));
        // After a refusal the viewer must still be there and usable, not left disabled from asking
        // the question.
        QVERIFY(!e.isNull());
        QVERIFY(e->isEnabled());
        // Deleting does not remove the row but turns its `skasowany` flag from N to T, so the row
        // can still be queried. The value is trimmed before the comparison, as padding would make
        // it differ.
        QCOMPARE(f->queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("N"));
        widziane.clear();
        odpowiedzWyboru(1, &widziane);
        e->Button_DelClick();
        QCOMPARE(f->queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("T"));
        // A confirmed deletion hands back the entry's id, where closing without a change hands
        // back 0. The list can tell from this whether it has something to re-read.
        QCOMPARE(m_zwroty.id(), id);
    }

    void miesiacPozaZakresemBezNowychWpisow()
    {
        QVERIFY(t.pokaz());
        // The list covers January to March while the work month is May. New entries go to the work
        // month, so one made here would not show up in this list.
        TForm_ryczalt *lista = otworzListe(1, 3);
        QVERIFY(lista);
        QVERIFY(!lista->Button_F3->isEnabled());
        QVERIFY(!lista->Label_zakres->isHidden());
        QCOMPARE(lista->forma_grida->Label_tytul->text(), QStringLiteral("Ewidencja przychodów: Styczeń - Marzec"));
        // Nothing was stored, so there is no row for F4 to open and a message must take the
        // viewer's place.
        lista->Button_F4Click();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Pozycja pusta")));
    }

    // The period set at the bottom bar while the list is open: the list
    // shows the new year's entries of its months, and a month outside them
    // takes no new entry, as when the list opens there.
    void listaIdzieZaOkresemZPaska()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1/05/2023"), {{170, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2024, 5, 6), QStringLiteral("FV 1/05/2024"), {{240, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2024, 5, 7), QStringLiteral("FV 2/05/2024"), {{60, 17}});
        QVERIFY(t.pokaz());
        // The bar is put on May 2023 before the list opens. A spin box signals only a real change
        // of value, so the later step to 2024 has to start from another year.
        t.okno->e_rokb->setValue(2023);
        t.okno->e_mb->setValue(5);
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        dane::ClientDataSet &ds = lista->forma_grida->CDS;
        QCOMPARE(ds.recordCount(), 1);

        // The list is not touched: changing the year must re-read it on its own, and before
        // setValue() returns, since the checks below do not wait.
        t.okno->e_rokb->setValue(2024);
        QCOMPARE(okres.rok, 2024);
        QCOMPARE(ds.recordCount(), 2);
        ds.first();
        QCOMPARE(QString::fromStdString(ds.fieldByName("DOWOD").value().toTrimmed()), QStringLiteral("FV 1/05/2024"));
        // The row of 2024 is recognised by its amount as well: 240 against the 170 of the year
        // before.
        QCOMPARE(ds.fieldByName("RAZEM").value().toMoney(), Money::fromUnits(240));
        QVERIFY(lista->Button_F3->isEnabled());

        // June lies outside the list's May to May. New entries are turned off and the note
        // appears, but the title still names May, as the bar's month does not move the list's
        // range.
        t.okno->e_mb->setValue(6);
        QVERIFY(!lista->Button_F3->isEnabled());
        QVERIFY(!lista->Label_zakres->isHidden());
        QCOMPARE(lista->forma_grida->Label_tytul->text(), QStringLiteral("Ewidencja przychodów: Maj"));
        // Going back to May must undo all of it and leave the same two rows.
        t.okno->e_mb->setValue(5);
        QVERIFY(lista->Button_F3->isEnabled());
        QVERIFY(lista->Label_zakres->isHidden());
        QCOMPARE(ds.recordCount(), 2);
    }

    // Two amounts at 17 % in one entry count both; revenue at 10 %, which
    // 2023 does not offer out of the box, stops the tax and is named.
    void podsumowanieLiczyObieKwotyStawkiINazywaStawkeSpozaRoku()
    {
        // The two amounts at 17% are split by an empty one at 3%, so the summary has to go through
        // all amounts of the entry instead of stopping at the first match or at a zero.
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{0.10, 17}, {0, 3}, {0.20, 17}});
        testy::dopiszWspolnika(*f, QStringLiteral("Kowalski"), 100, true);
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        // The checks sit in a callback. This flag shows that the summary opened at all, as
        // otherwise none of them would have run and the test would still pass.
        bool sprawdzono = false;
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            sprawdzono = true;
            // 0.10 and 0.20 at the same rate make 0.30 in the label of the first rate.
            QCOMPARE(s->Label_s[0]->text(), QStringLiteral("0,30"));
            QVERIFY(s->Label_uwaga->isHidden());
            QVERIFY(!s->Panel_podatek->isHidden());
            s->zamknij(0);
        });
        // Runs the summary as a modal dialog and returns after the callback has closed it.
        lista->Button_LClick(lista->Button_L);
        QVERIFY(sprawdzono);

        // 10% is not among the rates of 2023 (17, 15, 14, 12, 8.5, 5.5, 3), so this entry belongs
        // to none of them.
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 5), QStringLiteral("FV 2"), {{40, 10}});
        sprawdzono = false;
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            sprawdzono = true;
            QVERIFY(!s->Label_uwaga->isHidden());
            QCOMPARE(s->Label_uwaga->text(), QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych: 10%"));
            QVERIFY(s->Panel_podatek->isHidden());
            // With such revenue the tax cannot be worked out, so there must be nothing to save
            // either.
            QVERIFY(!s->Button_OK->isEnabled());
            s->zamknij(0);
        });
        lista->Button_LClick(lista->Button_L);
        QVERIFY(sprawdzono);
    }

    void podsumowanieMiesiacaDrukujeSieDoPdf()
    {
        // Three equal amounts at three rates make the division of the insurance come out uneven,
        // which is what the checks below are about.
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{1000, 17}, {1000, 15}, {1000, 14}});
        testy::dopiszWspolnika(*f, QStringLiteral("Kowalski"), 100, true);
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        const QString pdf = t.dir.filePath(QStringLiteral("suma.pdf"));
        // The factory replaces the printer with a PDF surface. It is a shared setting that is
        // called later, so the path is captured by value.
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Ryczałt"));
        };
        bool sprawdzono = false;
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            sprawdzono = true;
            // The long message lists what can keep the tax panel hidden, so a failure in an
            // unattended run can be understood from the log.
            QVERIFY2(!s->Panel_podatek->isHidden(), qPrintable(s->CB_podatnik->currentText() + QStringLiteral("|") + QString::number(s->mozna_liczyc_podatek) + s->Label_okres->text() + QString::number(s->Label_udzialy->isHidden()) + QString::number(s->Label_nie_cala->isHidden()) + QString::number(s->Label_uwaga->isHidden()) + t.okna.komunikaty.join(QStringLiteral("#"))));
            // The partner's name and share, not the id marker behind them.
            QVERIFY2(s->CB_podatnik->currentText().startsWith(QStringLiteral("Kowalski")), qPrintable(s->CB_podatnik->currentText()));
            QVERIFY2(s->CB_podatnik->currentText().endsWith(QStringLiteral("Udział: 100%")), qPrintable(s->CB_podatnik->currentText()));
            s->CE_ZUS->setText(QStringLiteral("100,00"));
            // Text set from code does not recompute the summary as leaving the field does, so the
            // calculation is asked for explicitly.
            s->wylicz();
            // 100.00 shared over three equal revenues gives 33.33 each, with 0.01 left over. The
            // remainder goes to the first rate, 33.34 + 33.33 + 33.33 = 100.00, so the parts add
            // up to the amount typed.
            QCOMPARE(s->wynik().usp[0], *Money::parse("33.34"));
            QCOMPARE(s->wynik().usp[1], *Money::parse("33.33"));
            QCOMPARE(s->wynik().usp[2], *Money::parse("33.33"));
            // Type 11 is a single month computed on its own, not as a running total. The saved row
            // is looked up by the same number at the end.
            QCOMPARE(s->okres_podsumowania.typ_faktyczny, 11);
            // The transfer names its period by two digits of the year, the letter M and the month:
            // May 2023 is 23M05.
            QCOMPARE(s->parametryPrzelewu(s->wynik().dozap, false).value(QStringLiteral("okr")), QStringLiteral("23M05"));
            zrzut(s, QStringLiteral("podsumowanie_maj"));
            s->Button_OKClick();
            // Saving does not close the screen: it shows the saved note, and the Esc button now
            // offers only to close.
            QVERIFY(s->Label_zapisano->isVisible());
            QCOMPARE(s->Button_esc->text(), QStringLiteral("Zamknij [Esc]"));
            // The transfer goes to the partner's office: while he has none
            // chosen nothing is printed and the bookkeeper is told where to
            // choose it; chosen, the transfer is printed.
            int przelewy = 0;
            // This factory holds a reference to a counter that lives in this callback. It must be
            // replaced before the callback ends, as is done further down, or a later printout
            // would write to a dead variable.
            printing::moje_drukowanie::fabryka() = [&przelewy](QWidget *, const print::UstawieniaDrukarki &u, bool) {
                ++przelewy;
                return std::unique_ptr<print::Surface>(new print::SurfaceZapisu(u.poziomo));
            };
            // Answers the print dialog and presses the button, in that order, since the button's
            // handler runs the dialog.
            const auto przelew = [s] {
                naModalnym<printing::TForm_druk>([](printing::TForm_druk *d) {
                    d->RB_p5_kwota->setChecked(true);
                    d->CB_def_prin->setChecked(true);
                    d->Button_drukujClick();
                });
                s->Button_drukClick();
            };
            przelew();
            QCOMPARE(przelewy, 0);
            // value() gives an empty text when there are no messages, so a missing one fails the
            // comparison instead of reading past the list.
            QCOMPARE(t.okna.komunikaty.value(t.okna.komunikaty.size() - 1),
                     QStringLiteral("UWAGA/Wybierz urząd skarbowy wspólnika Jan Kowalski/"
                                    "Pole „Urząd Skarbowy” w: Firma / Dane firmy, Lista wspólników"));
            // The office is written straight to the database while the summary stays open. The
            // second attempt must pick it up, so it cannot rely on data read when the screen
            // opened.
            f->execute("UPDATE wspolnicy SET id_us=1471 WHERE nazwisko='Kowalski'");
            przelew();
            QCOMPARE(przelewy, 1);
            printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
                return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Ryczałt"));
            };
            // This print job is destroyed at the end of the callback, before the PDF is opened for
            // reading below.
            printing::moje_drukowanie e(s);
            QVERIFY(e.druk_start(QStringLiteral("L"), true));
            s->drukujTekst(e);
            s->zamknij(0);
        });
        lista->Button_LClick(lista->Button_L);
        QVERIFY(sprawdzono);
        // The two attempts at a transfer must not have stored the period again: a single save
        // leaves a single row.
        QCOMPARE(f->queryValue("SELECT COUNT(*) FROM pit_rycz WHERE mc_kw=5 AND typ_m_k=11").toInt(), 1);

        QProcess p;
        // The PDF is turned into text by the external pdftotext, with "-" sending the result to
        // standard output. The program must be installed: if it cannot be started,
        // waitForFinished() returns false and the test fails here.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(tekst.contains(QStringLiteral("Metoda wyliczenia: Za podany okres (nienarastająco)")), qPrintable(tekst));
        QVERIFY(tekst.contains(QStringLiteral("33,34")));
        QVERIFY(tekst.contains(QStringLiteral("Podatek do wpłac.")));
        QVERIFY(tekst.contains(QStringLiteral("KONIEC WYDRUKU")));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("podsumowanie_maj.pdf"));
    }

    // A new firm keeps the partner its database was seeded with; the summary
    // names the owner typed in the firm's data instead of the placeholder, on
    // the screen and on the printout.
    void podsumowanieNowejFirmyNazywaWlasciciela()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{800, 15}, {4500, 8.5}});
        {
            db::Transaction w(*f);
            // init() has removed the seeded partner, so one with the same kind of placeholder name
            // is put back, holding the whole share.
            w.execute("INSERT INTO wspolnicy (id, imie, imie2, nazwisko, udzial, skasowany) "
                      "VALUES (GEN_ID(WSPOLNICY_ID_GEN, 1), '<Imię>', ' ', '<Nazwisko>', 100, 'N')");
            w.commit();
        }
        // The firm's data is shared by the whole window, so a copy is kept and put back once the
        // summary has closed.
        const rdanefirmy dawna = t.dm->firma;
        t.dm->firma.nazwisko = QStringLiteral("Nowak");
        t.dm->firma.imie = QStringLiteral("Anna");
        t.dm->firma.dane_listy.nip = QStringLiteral("1234563218");
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        const QString pdf = t.dir.filePath(QStringLiteral("suma_wlasciciel.pdf"));
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Ryczałt"));
        };
        bool sprawdzono = false;
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            sprawdzono = true;
            // Exactly one taxpayer: the owner takes the placeholder's place and is not added as a
            // second one.
            QCOMPARE(s->CB_podatnik->count(), 1);
            QCOMPARE(s->CB_podatnik->currentText(), QStringLiteral("Nowak Anna, NIP:1234563218, Udział: 100%"));
            // The name is checked in the taxpayer's record too, not only in the text on show, as
            // other output can be built from that record.
            QCOMPARE(s->podatnik.nazwisko, QStringLiteral("Nowak"));
            printing::moje_drukowanie e(s);
            QVERIFY(e.druk_start(QStringLiteral("L"), true));
            s->drukujTekst(e);
            s->zamknij(0);
        });
        lista->Button_LClick(lista->Button_L);
        // Put back before the next check, because a failed check returns from the test and would
        // skip it.
        t.dm->firma = dawna;
        QVERIFY(sprawdzono);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(tekst.contains(QStringLiteral("Nowak Anna, NIP:1234563218")), qPrintable(tekst));
        QVERIFY2(!tekst.contains(QStringLiteral("<Nazwisko>")), qPrintable(tekst));
    }

    // The viewer opened by the list's F4 as the program wires it.
    void podepnijPodglad()
    {
        // The hook expects the list as owner. It takes the id from the row under the cursor at the
        // moment of the call and passes on the list's data set, so the viewer can move through the
        // list.
        ekranyWpisow().edycja = [](QWidget *owner, QWidget *wroc,
                                   const raktywna_ksiega &k) -> dialogi::EkranDokowany * {
            auto *l = qobject_cast<TForm_ryczalt *>(owner);
            return pokaz_edycje_ryczaltu(owner, wroc, k, l->forma_grida->CDS.fieldByName("ID").value().toInt(),
                                         &l->forma_grida->CDS);
        };
    }

    // Gives one text per row, number and document together, such as "1 FV 4", so order and
    // numbering are compared in one step. Rows are read by index, which leaves the cursor alone
    // for checks that depend on it.
    QStringList numeryIDowody(dane::ClientDataSet &ds)
    {
        QStringList w;
        for (int i = 0; i < ds.recordCount(); ++i)
            w << QString::number(ds.row(i).at(size_t(ds.fieldByName("LP_RYCZ").index())).toInt()) + u' '
                     + QString::fromStdString(ds.row(i).at(size_t(ds.fieldByName("DOWOD").index())).toTrimmed());
        return w;
    }

    void usunietyWPodgladzieZnikaZListyINumeryZamykajaSie()
    {
        // The entries get the numbers 1, 2 and 3 below, and the middle one is deleted, so that a
        // gap appears which the list has to close.
        for (int dz : {4, 9, 20})
            testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, dz), QStringLiteral("FV %1").arg(dz), {{10, 17}});
        f->execute("UPDATE rycz SET lp_rycz=CASE dowod WHEN 'FV 4' THEN 1 WHEN 'FV 9' THEN 2 ELSE 3 END");
        podepnijPodglad();
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        dane::ClientDataSet &ds = lista->forma_grida->CDS;
        // F4 opens the row under the cursor, so the cursor is moved to the entry that is to be
        // deleted.
        QVERIFY(ds.locate("DOWOD", {db::Value("FV 9")}));
        // May be null when the list is not docked in a stack of pages. The visibility check
        // further down allows for that.
        auto *stos = qobject_cast<QStackedWidget *>(lista->forma_grida->parentWidget());
        QPointer<TForm_rycz_edit> podglad;
        // Starts as true, so the test also fails when the callback below never gets as far as
        // setting it.
        bool widocznyPoZamknieciu = true;
        // F4 that docks no viewer returns before the timer, and the test
        // ends on its failed check: the next test is not this one's.
        QTimer::singleShot(0, this, [&, test = biezacyTestPomocnika()] {
            // The timer fires inside the handler of F4, which is waiting for the viewer. Should
            // the handler return early, the event may arrive during another test, and comparing
            // the running test with the captured one stops it there.
            if (biezacyTestPomocnika() != test)
                return;
            podglad = t.okno->findChild<TForm_rycz_edit *>();
            QVERIFY(podglad);
            QTRY_VERIFY(podglad->isVisible());
            QStringList widziane;
            odpowiedzWyboru(1, &widziane);
            // The question is answered by the helper registered just above, so this call returns
            // with the entry deleted and the viewer already told to close.
            podglad->Button_DelClick();
            // Handed back: the viewer is gone from the main panel at once,
            // while the list still waits in its handler.
            widocznyPoZamknieciu = !podglad.isNull() && podglad->isVisible()
                                   && (!stos || stos->currentWidget() == podglad.data());
        });
        // Does not return until the viewer has handed back its result; the timer above works in
        // the meantime.
        lista->Button_F4Click();
        QVERIFY(!widocznyPoZamknieciu);
        // The viewer is hidden at once but deleted later by the event loop, so its end is waited
        // for.
        QTRY_VERIFY(podglad.isNull());
        QVERIFY(lista->forma_grida->isVisible());
        // FV 9 is gone and FV 20 has moved up from 3 to 2: the rows behind a deleted one are
        // renumbered.
        QCOMPARE(numeryIDowody(ds), (QStringList{QStringLiteral("1 FV 4"), QStringLiteral("2 FV 20")}));
        QVERIFY(lista->Label_opened->text().startsWith(QStringLiteral("Refr. w ")));

        // The entry form docked the same way leaves the panel on Esc too.
        pokaz_wpis_ryczaltu(t.okno.get(), lista->forma_grida->grid, ksiega);
        QPointer<ryczalt::TForm_QX_ryczalt> wpis = t.okno->findChild<ryczalt::TForm_QX_ryczalt *>();
        QVERIFY(wpis);
        QTRY_VERIFY(wpis->isVisible());
        // The frame's title strip lies over the form's top: the heading stays clear of it.
        auto *naglowek = wpis->findChild<QLabel *>(QStringLiteral("Label_tytul"));
        auto *pasek = wpis->findChild<QLabel *>(QStringLiteral("Panel_tytul"));
        QVERIFY(naglowek && pasek);
        // mapTo() turns the heading's top into the form's coordinates, since the label may sit
        // inside another widget and its own position would not compare with the strip's. The check
        // is repeated until the layout has settled.
        QTRY_VERIFY(naglowek->mapTo(wpis.data(), QPoint(0, 0)).y() >= pasek->geometry().bottom());
        wpis->Button_ESCClick();
        // Leaving the form by Esc hands back 0, the sign that nothing was saved.
        QCOMPARE(m_zwroty.id(), 0);
        QVERIFY(wpis.isNull() || !wpis->isVisible());
        QTRY_VERIFY(wpis.isNull());
        QTRY_VERIFY(lista->forma_grida->isVisible());
    }

    void nowyWpisDopisujeJedenWierszNaKoncuListy()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 10), QStringLiteral("FV 10"), {{10, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 20), QStringLiteral("FV 20"), {{20, 17}});
        // Numbers are set by hand, so that the new entry has to continue from 2.
        f->execute("UPDATE rycz SET lp_rycz=CASE dowod WHEN 'FV 10' THEN 1 ELSE 2 END");
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        dane::ClientDataSet &ds = lista->forma_grida->CDS;
        // An entry dated before the others, and one in the next month that
        // the list's range does not show.
        int nowy = 0;
        // Stand-ins of the entry form, alone: they hand back as it does.
        auto wpis = [](int id) {
            // The screen deletes itself when closed, as nothing in the test keeps it.
            auto *e = new dialogi::EkranDokowany;
            e->setAttribute(Qt::WA_DeleteOnClose);
            e->show();
            // The id is handed back from a timer, so the list's handler first receives the screen
            // and can start waiting for it. With `e` as the context object the call is dropped if
            // the screen is gone by then.
            QTimer::singleShot(0, e, [e, id] { e->zamknij(id); });
            return e;
        };
        ekranyWpisow().nowy = [&](QWidget *, QWidget *, const raktywna_ksiega &k) {
            nowy = testy::dopiszWpis(*f, k.id_ks, QDate(2023, 5, 2), QStringLiteral("FV 2"), {{5, 17}, {7, 8.5}});
            return wpis(nowy);
        };
        lista->Button_F3Click();
        // The entry of 2 May is the earliest by date, yet it is appended at the end with number 3.
        // The rows on show keep their places and numbers.
        QCOMPARE(numeryIDowody(ds),
                 (QStringList{QStringLiteral("1 FV 10"), QStringLiteral("2 FV 20"), QStringLiteral("3 FV 2")}));
        // The cursor must land on the new row; the two amount checks below read from it.
        QCOMPARE(ds.fieldByName("ID").value().toInt(), nowy);
        QCOMPARE(ds.fieldByName("SPRZEDAZ_5").value().toMoney(), Money::fromUnits(7));
        // 5 at 17% and 7 at 8.5% are stored in their own columns and add up to 12.
        QCOMPARE(ds.fieldByName("RAZEM").value().toMoney(), Money::fromUnits(12));

        // A cancelled form hands back 0: nothing is re-read.
        ekranyWpisow().nowy = [&](QWidget *, QWidget *, const raktywna_ksiega &) { return wpis(0); };
        // Runs through the same handler with 0 handed back, and the list must stay at three rows.
        lista->Button_F3Click();
        QCOMPARE(ds.recordCount(), 3);
    }

    void dokumentKsiegowaniaWpisuZInnegoMiesiaca()
    {
        // The entry lies in April while the work month is May, which shows whether the document
        // takes its date from the entry or from the work period.
        const int id = testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 4, 12), QStringLiteral("FV 4/04"),
                                         {{1234.5, 17}, {100, 8.5}});
        f->execute("UPDATE rycz SET lp_rycz=7, uwagi='hurt', kurs=4.5, waluta='EUR' WHERE id=:x_id",
                   db::Params{{"x_id", id}});
        // A sales register row tied to the entry through `id_wrycz`: 900 net and 207 VAT at the
        // same exchange rate as the entry.
        f->execute("INSERT INTO rej (id, id_wrycz, typ_rej, war_rej, data_rej, dowod, lp_rej, netto_a, netto_b, netto_c,"
                   " netto_V0, netto_Vzw, netto_Vexp, netto_VwUE, netto_Vpjn, netto_Vptk, netto_VnoV, vat_a, vat_b,"
                   " vat_c, kurs, waluta, skasowany) VALUES (9, :x_id, 'S', 0, '2023-04-12', 'FV 4/04', 31, 900, 0, 0,"
                   " 0, 0, 0, 0, 0, 0, 0, 207, 0, 0, 4.5, 'EUR', 'N')", db::Params{{"x_id", id}});
        QVERIFY(t.pokaz());
        QPointer<TForm_rycz_edit> e = pokaz_edycje_ryczaltu(t.okno.get(), nullptr, ksiega, id);
        QTRY_VERIFY(e->isVisible());

        // The register row and the amounts in the entry's currency.
        QCOMPARE(e->Label_rej->text(), QStringLiteral("Poz. w rej.: S / 31"));
        // The gross amount is not stored but added up: 900 + 207 = 1107.
        QCOMPARE(e->Label_b->text(), QStringLiteral("Brutto 1 107,00"));
        // Amounts are divided by the rate of 4.5: 900 gives 200, 207 gives 46 and 1107 gives 246.
        // In the entry 1234.50 gives 274.33 and 100 gives 22.22. Their total is the sum of these
        // rounded parts, 296.55; dividing 1334.50 directly would round to 296.56.
        const struct { QLabel *l; const char *tekst; } waluta[] = {
            {e->Label_n_eur, "200,00"}, {e->Label_v_eur, "46,00"}, {e->Label_b_eur, "246,00"},
            {e->Label_waluta, "EUR"}, {e->Label_sprz[0], "274,33"}, {e->Label_sprz[4], "22,22"},
            {e->Label_sprz[1], "0,00"}, {e->Label_CE_razem_eur, "296,55"}, {e->Label_wal, "EUR"}};
        for (const auto &w : waluta) {
            QCOMPARE(w.l->text(), QString::fromUtf8(w.tekst));
            QVERIFY(!w.l->isHidden());
        }
        // Both amounts are at rates the year offers, so there is no line for other revenue.
        QVERIFY(e->Label_sprz_inne->isHidden());

        const QString pdf = t.dir.filePath(QStringLiteral("dokument.pdf"));
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Dokument"));
        };
        QDate dataDialogu;
        naModalnymVDialog<printing::TForm_druk>([&](printing::TForm_druk *d) {
            // The date is filled in by the screen that opens the dialog, so the check waits for it
            // before going on.
            QTRY_VERIFY(d->DE_data->date() == QDate(2023, 4, 12));
            dataDialogu = d->DE_data->date();
            d->Edit_symbol->setText(QStringLiteral("DK/7"));
            d->Button_drukuj->click();
        });
        QTest::keyClick(e, Qt::Key_P, Qt::ControlModifier);
        // The date stays invalid when the callback does not run, so this also proves that Ctrl+P
        // opened the dialog.
        QCOMPARE(dataDialogu, QDate(2023, 4, 12));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // simplified() shrinks runs of spaces and line breaks to one space, so a label and its
        // amount printed in separate columns can be searched for as one phrase.
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        // Dated in the entry's April, not in the work month of May.
        for (const char *w : {"Ewidencja przychodów: Ewidencja główna", "Symbol wydruku: DK/7", "Rok bieżący: 2023",
                              "Lp. 7", "Data zdarzenia 12.04.2023", "Nr dowodu FV 4/04", "Przychód 17% 1 234,50",
                              "Przychód 8,5% 100,00", "RAZEM 1 334,50", "Uwagi hurt"})
            QVERIFY2(tekst.contains(QString::fromUtf8(w)), qPrintable(QString::fromUtf8(w) + u'\n' + tekst));
        // Rates without revenue in the entry are left out of the document.
        QVERIFY(!tekst.contains(QStringLiteral("Przychód 15%")));
        // The day of the entry moved into the work month would read 12.05.2023, and it must not
        // appear.
        QVERIFY(!tekst.contains(QStringLiteral("12.05.2023")));
        vimo::testing::kopiaDoObejrzenia(pdf, QStringLiteral("dokument_ryczaltu.pdf"));

        // While editing there is no printout; an entry in zlotys shows no currency.
        QTest::keyClick(e, Qt::Key_F4);
        QVERIFY(!e->Button_druk->isEnabled());
        f->execute("UPDATE rycz SET kurs=NULL WHERE id=:x_id", db::Params{{"x_id", id}});
        f->execute("UPDATE rej SET kurs=1 WHERE id=9");
        // Shows the entry again from the database and ends editing, so printing is allowed once
        // more. A missing rate in the entry and a rate of 1 in the register row both count as
        // zlotys.
        e->pokaz_zapis();
        QVERIFY(e->Button_druk->isEnabled());
        for (QLabel *l : {e->Label_sprz[0], e->Label_CE_razem_eur, e->Label_wal, e->Label_n_eur, e->Label_waluta})
            QVERIFY(l->isHidden());
        // Only the currency amounts disappear; the register amounts in zlotys stay.
        QVERIFY(!e->Label_n->isHidden());
    }

    void ksiazkaZKilkomaEwidencjamiPytaKtoraIJaZapamietuje()
    {
        // The second register is valid from 2000 to 2100, so in 2023 there are two to choose from
        // and the question has to be asked.
        f->execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2000', '2100', "
                   "'Najem', 'x', CURRENT_TIMESTAMP, 'N')");
        const int najem = f->queryValue("SELECT id FROM ksiegi WHERE nazwa='Najem'").toInt();
        testy::dopiszWpis(*f, najem, QDate(2023, 5, 4), QStringLiteral("NAJEM 1"), {{500, 8.5}});
        t.dm->firma.id = 1;
        t.dm->firma.zas_og = false;
        QVERIFY(t.pokaz());
        // Registers the answer to the month range, May to May. It is a lambda because each opening
        // that gets as far as the range needs a new answer.
        const auto zakres = [] {
            naModalnym<TForm_mce>([](TForm_mce *m) {
                m->e_od->setValue(5);
                m->e_do->setValue(5);
                m->Button_OKClick();
            });
        };

        // Cancelled: nothing opens and no month range is asked.
        QStringList widziane;
        // Choice 3 is the refusal behind the two registers. No range answer is registered, so a
        // range dialog coming up here would find nobody to answer it.
        odpowiedzWyboru(3, &widziane, true);
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QVERIFY(!t.okno->findChild<TForm_ryczalt *>());
        QCOMPARE(widziane, (QStringList{QStringLiteral("Wybierz księgę"), QStringLiteral("Księga główna"),
                                        QStringLiteral("Najem"), QStringLiteral("Rezygnacja [Esc]")}));

        widziane.clear();
        odpowiedzWyboru(2, &widziane);
        // The range question follows the choice of register inside the same call, so both answers
        // are registered beforehand.
        zakres();
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        QCOMPARE(lista->akt_ksiega.id_ks, najem);
        // Only the entry of the chosen register is listed.
        QCOMPARE(numeryIDowody(lista->forma_grida->CDS).size(), 1);
        // The choice is kept under the firm's section, FIRMA followed by id 1. Reading with a
        // default of -1 makes a value that was never written fail the comparison.
        QCOMPARE(t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA1"), QStringLiteral("QX_KS_nr"), QStringLiteral("-1")),
                 QString::number(najem));

        // The next time the remembered register is the default (Enter).
        lista->Button_escClick();
        // The first list must be gone, or findChild() below could return it and pass without a
        // second one having opened.
        QTRY_VERIFY(!t.okno->findChild<TForm_ryczalt *>());
        int domyslny = 0;
        // `efekt` is read before Enter is pressed and tells which choice the dialog starts on.
        // Enter then accepts it unchanged, so the second register must open again.
        naModalnym<TForm_taknie>([&](TForm_taknie *w) {
            domyslny = w->efekt;
            QTest::keyClick(w, Qt::Key_Return);
        });
        zakres();
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QCOMPARE(domyslny, 2);
        lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QCOMPARE(lista->akt_ksiega.id_ks, najem);
    }

    void importPytaOPozniejszeKsiegowaniaZanimPowie()
    {
        // July lies behind the work month of May, which is what brings up the warning.
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 7, 4), QStringLiteral("FV 7"), {{10, 17}});
        QVERIFY(t.pokaz());
        TForm_ryczalt *lista = otworzListe();
        QVERIFY(lista);
        // The count is taken beforehand because a refusal must add no message at all.
        const int przed = int(t.okna.komunikaty.size());
        QStringList widziane;
        odpowiedzWyboru(2, &widziane, true);
        lista->Button_importClick();
        // Only the title is compared here; value() gives an empty text if no dialog was shown.
        QCOMPARE(widziane.value(0), QStringLiteral("UWAGA: są księgowania w następnych miesiącach"));
        QCOMPARE(int(t.okna.komunikaty.size()), przed);
        widziane.clear();
        // Once the warning is accepted the import goes on and reports that it is not available
        // yet.
        odpowiedzWyboru(1, &widziane);
        lista->Button_importClick();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("\"Import z zewnątrz\" nie jest jeszcze dostępna")));
    }

    // "% odliczenia" takes 0 to 100: a share stored past it reads as its
    // bound; one typed past it is refused at the key with its bounds.
    void procentZdrowotnejTrzymaSieGranic()
    {
        // The stored percentage belongs to the year of work, under the key r2023.
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        // A stored share out of bounds, and what the user sets past them.
        t.dm->konfiguracja_pisz(QStringLiteral("zdrowotne_pl_odl"), QStringLiteral("r2023"), QStringLiteral("150%"));
        // Lives on the stack with the window as its parent and is destroyed first, at the end of
        // the test, so the window never deletes it.
        TForm_rycz_suma s(t.okno.get());
        s.s[0] = Money::fromUnits(1000);
        s.okres_podsumowania.mc1 = s.okres_podsumowania.mc2 = 5;
        s.CB_podatnik->addItem(QStringLiteral("Nowak Jan                                                         [[[-")
                               + QString::number(w));
        s.show();
        QTRY_VERIFY(s.isVisible());
        QVERIFY(!s.JV_zdrpl_proc->isHidden());
        QCOMPARE(s.procentZdrowotnej(), 100);
        QCOMPARE(s.JV_zdrpl_proc->text(), QStringLiteral("100"));
        s.CE_zdr_pl->setText(QStringLiteral("300,00"));
        // typed key by key and left by Tab: a key past the bounds refused
        // with them beside the field, the keys after it landing; never a
        // value held at the bound without a word
        const QString poza = QStringLiteral("Kwota spoza zakresu od 0 do 100");
        const QString bezMiejsc = QStringLiteral("Kwota bez miejsc po przecinku");
        // One case: the keys typed, the text that remains, the reasons for refused keys in order,
        // the percentage and the deduction. "150" keeps 15, since the 0 would make 150; "1000"
        // keeps 100 for the same reason. In "-20" the sign is refused and the digits still land.
        const struct {
            const char *klawisze, *jest;
            QStringList powody;
            int procent;
            const char *odliczenie;
        } przypadki[] = {{"150", "15", {poza}, 15, "45"},
                         {"461,66", "46", {poza, bezMiejsc, bezMiejsc}, 46, "138"},
                         {"-20", "20", {poza}, 20, "60"},
                         {"1000", "100", {poza}, 100, "300"},
                         {"50", "50", {}, 50, "150"}};
        // Focus and the leaving of a field by Tab work only in the active window.
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        for (const auto &p : przypadki) {
            const QString gdzie = QString::fromLatin1(p.klawisze);
            s.JV_zdrpl_proc->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(s.JV_zdrpl_proc->hasFocus(), qPrintable(gdzie));
            // The first key replaces the old value instead of being added to it, which would
            // distort the check of the bounds.
            s.JV_zdrpl_proc->selectAll();
            QStringList powody;
            {
                // Its own block limits the collector to this one case, so refusals do not run over
                // into the next.
                vimo::testing::PudloOdmow odmowy;
                vimo::testing::wpiszKlawiszami(s.JV_zdrpl_proc, gdzie);
                // Only the part before the first slash is the reason that the cases list.
                for (const QString &o : odmowy.pokazane)
                    powody << o.section(u'/', 0, 0);
                QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            }
            QCOMPARE(powody, p.powody);
            QTest::keyClick(s.JV_zdrpl_proc, Qt::Key_Tab);
            QCOMPARE(s.JV_zdrpl_proc->text(), QString::fromLatin1(p.jest));
            QCOMPARE(s.procentZdrowotnej(), p.procent);
            // The deduction is the percentage of the 300.00 typed above: 15% gives 45, 46% gives
            // 138 and 20% gives 60.
            QCOMPARE(s.wynik().zdr_pl_doodl, *Money::parse(p.odliczenie));
        }
        s.zamknij(0);
    }

    void rok2022SekcjaZdrowotnaOdCzerwca()
    {
        // The year is changed before the summary is built, as the sections it shows depend on it.
        okres.rok = 2022;
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        // May and June are the two sides of the border: in 2022 the section must be hidden for the
        // fifth month and shown for the sixth.
        for (int mc : {5, 6}) {
            TForm_rycz_suma s(t.okno.get());
            s.s[0] = Money::fromUnits(1000);
            s.okres_podsumowania.mc1 = s.okres_podsumowania.mc2 = mc;
            s.CB_podatnik->addItem(QStringLiteral("Nowak Jan                                                         [[[-")
                                   + QString::number(w));
            s.show();
            QTRY_VERIFY(s.isVisible());
            QCOMPARE(s.sekcjaZdrowotna(), mc == 6);
            QCOMPARE(s.CE_zdr_pl->isHidden(), mc == 5);
            // The other health contribution field stays hidden in both months.
            QVERIFY(s.CE_zdr->isHidden());
            s.zamknij(0);
        }
    }

    // An insurance typed and left with Tab reads as the amounts beside it,
    // "5 123,45", as does the one the period opens with.
    void wpisaneUbezpieczenieJakKwotyObok()
    {
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        // The stored amounts are running totals: 1000 up to January, 2500 up to February. The
        // summary of January to March must open with the latest, 2500, and not with their sum.
        zapiszOkres(*f, w, 1, 1, "1000", "30");
        zapiszOkres(*f, w, 1, 2, "2500", "70");
        auto s = pokazPodsumowanie(t.okno.get(), w, true, 1, 3);
        // Without activation the field takes no focus, and leaving it by Tab would not format the
        // amount.
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        QCOMPARE(s->CE_ZUS->text(), QStringLiteral("2 500,00"));
        const struct
        {
            QLineEdit *pole;
            const char *opis, *wpisane, *pokazane;
        } kwoty[] = {
            {s->CE_ZUS, "Ubezp. społeczne", "5123,45", "5 123,45"},
            // the third place refused at its key, as in every amount field
            {s->CE_ZUS, "Ubezp. społeczne", "12345.678", "12 345,67"},
            {s->CE_zdr_pl, "Ubezp. zdrowotne (PŁ)", "1234,5", "1 234,50"},
        };
        // Each case replaces the whole text by keys. "12345.678" shows that a point is taken as
        // the decimal separator and that the third place is dropped, giving 12 345,67 where
        // rounding would give ,68.
        for (const auto &k : kwoty) {
            k.pole->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(k.pole->hasFocus(), k.opis);
            k.pole->selectAll();
            QTest::keyClicks(k.pole, QString::fromUtf8(k.wpisane));
            QTest::keyClick(k.pole, Qt::Key_Tab);
            QTRY_VERIFY2(!k.pole->hasFocus(), k.opis);
            QVERIFY2(k.pole->text() == QString::fromUtf8(k.pokazane),
                     qPrintable(QStringLiteral("%1 \"%2\": \"%3\"")
                                    .arg(QString::fromUtf8(k.opis), QString::fromUtf8(k.wpisane), k.pole->text())));
        }
    }

    // The table of amounts typed over "Ubezp. społeczne", left by a click
    // on "Drukuj": the printout's dialog opens on the amount the field
    // shows; a bare sign is refused there and no printout is offered, never
    // one of 0,00.
    void ubezpieczenieWpisaneIDrukuj()
    {
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        zapiszOkres(*f, w, 1, 1, "1000", "30");
        zapiszOkres(*f, w, 1, 2, "2500", "70");
        auto s = pokazPodsumowanie(t.okno.get(), w, true, 1, 3);
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        // The click that follows is only worth something on an enabled button; a disabled one
        // would look like a refused printout.
        QVERIFY(s->Button_druk->isEnabled());
        // the printout's dialog, as the click opened it: the amount then
        std::optional<Money> drukowana;
        // The dialog opens inside the click's handler and blocks it. A repeating timer still runs
        // in the dialog's event loop, finds the dialog there and closes it.
        QTimer druk;
        druk.setInterval(5);
        QObject::connect(&druk, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<printing::TForm_druk *>(QApplication::activeModalWidget());
                d && d->isVisible()) {
                // The amount is read while the dialog is open, as that is the moment the printout
                // would use it. Rejecting the dialog then ends the case without printing.
                drukowana = s->CE_ZUS->kwota();
                d->zamknij(QDialog::Rejected);
            }
        });
        druk.start();
        const Money trzymana = Money::fromUnits(30);
        // The helper calls the lambda to set up the screen and gets the field, the button to
        // click, the amount held before and a way to ask what would be printed.
        const QString blad = vimo::testing::sprawdzKwotyWpisane(QStringLiteral("Ubezp. społeczne"), [&] {
            // Emptied so that the amount of an earlier case is not taken for this one. Still empty
            // after the click means that no printout was offered.
            drukowana.reset();
            s->CE_ZUS->ustawKwote(trzymana);
            return vimo::testing::EkranKwoty{s->CE_ZUS, s->Button_druk, trzymana, [&] { return drukowana; }};
        });
        // An empty text means that all cases passed; otherwise it describes what went wrong.
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
    }

    void podgladRozkladaNarastajaceUbezpieczenieNaOkresy()
    {
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        // Running totals again: 100 up to January and 250 up to February, so February's own part
        // is 150.
        zapiszOkres(*f, w, 1, 1, "100", "30");
        zapiszOkres(*f, w, 1, 2, "250", "70");
        auto s = pokazPodsumowanie(t.okno.get(), w, true, 1, 3);
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        // March is the third period of the year, behind the two stored ones.
        QCOMPARE(s->okres_podsumowania.nrokr, 3);
        QCOMPARE(s->CE_ZUS->text(), QStringLiteral("250,00"));
        // From 2022 the health contribution is no longer deducted from the tax.
        QVERIFY(s->Button_zdr->isHidden());
        QVERIFY(!s->Button_ZUS->isHidden());
        QVERIFY(!s->Button_zdr_pl->isHidden());
        // The preview is limited to the screen, so the expected size below has to be worked out
        // from the screen in use.
        const QSize ekran = s->screen()->availableGeometry().size();

        const struct
        {
            QLineEdit *edycja;
            QPushButton *przycisk;
            QString naglowek, wpisana;
            QStringList linie;
            QString poczatek, nowa; // the current period's part; empty: cancelled
            QString potem;
        } przypadki[] = {
            // The running total typed over, then the period's own part typed in the preview.
            {s->CE_ZUS, s->Button_ZUS, QStringLiteral("Ubezp. społeczne"), QStringLiteral("300,00"),
             {QStringLiteral("Styczeń"), QStringLiteral("100,00"), QStringLiteral("Luty"), QStringLiteral("150,00"),
              QStringLiteral("Marzec")},
             QStringLiteral("50,00"), QStringLiteral("120,50"), QStringLiteral("370,50")},
            {s->CE_zdr_pl, s->Button_zdr_pl, QStringLiteral("Ubezp. zdrow. (PŁ)"), QStringLiteral("70,00"),
             {QStringLiteral("Styczeń"), QStringLiteral("30,00"), QStringLiteral("Luty"), QStringLiteral("40,00"),
              QStringLiteral("Marzec")},
             QStringLiteral("0,00"), QString(), QStringLiteral("70,00")},
        };
        // With 300 typed, January shows 100, February 250 - 100 = 150 and March starts at 300 -
        // 250 = 50. Typing 120.50 for March makes the total 250 + 120.50 = 370.50. In the health
        // case 70 less the stored 70 leaves 0, and cancelling keeps 70.
        for (const auto &p : przypadki) {
            // The preview before gave the activation away.
            s->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s.get()));
            p.edycja->setFocus();
            // The F10 hint follows the focus: only the button beside the edit in use carries it,
            // because F10 opens the preview of that edit.
            QTRY_COMPARE(p.przycisk->text(), QStringLiteral("Podgląd [F10]"));
            for (QPushButton *b : {s->Button_ZUS, s->Button_zdr, s->Button_zdr_pl})
                if (b != p.przycisk)
                    QCOMPARE(b->text(), QStringLiteral("Podgląd"));
            p.edycja->setText(p.wpisana);
            bool widziany = false;
            naModalnymVDialog<TForm_empty>([&](TForm_empty *z) {
                widziany = true;
                QCOMPARE(z->windowTitle(), QStringLiteral("Zestawienie"));
                QCOMPARE(z->Label_tytul->text(), p.naglowek);
                // Each earlier period gives a name and an amount. The current one gives only its
                // name, as its amount stands in an edit.
                QCOMPARE(etykietyZestawienia(z), p.linie);
                auto *e = z->SB->findChild<QLineEdit *>(QStringLiteral("Edit_biezacy"));
                QVERIFY(e);
                QCOMPARE(e->text(), p.poczatek);
                // Rows are 25 high and start at 20, so the edit of the third row sits at 20 + 50 =
                // 70.
                QCOMPARE(e->geometry().topLeft(), QPoint(260, 20 + 25 * 2));
                QCOMPARE(e->width(), 123);
                QCOMPARE(z->width(), std::min(ekran.width(), 450));
                // Three rows take 20 + 75, and 150 more is left for the rest of the window: 245 in
                // all, or the screen's height if that is less.
                QCOMPARE(z->height(), std::min(ekran.height(), 20 + 25 * 3 + 150));
                zrzut(z, QStringLiteral("zestawienie_") + p.edycja->objectName());
                // An empty amount in the case stands for leaving the preview without accepting it.
                if (p.nowa.isEmpty()) {
                    z->Button_escClick();
                } else {
                    e->setText(p.nowa);
                    z->Button_OKClick();
                }
            });
            // Returns after the preview has closed, so the result in the edit can be checked at
            // once.
            QTest::keyClick(p.edycja, Qt::Key_F10);
            QVERIFY(widziany);
            QCOMPARE(p.edycja->text(), p.potem);
            // The focus must return to the edit the preview was opened from, so that the work goes
            // on there.
            QCOMPARE(s->focusWidget(), p.edycja);
        }
        // The total the preview gave is what the tax is computed from.
        QCOMPARE(s->wynik().usp[0], *Money::parse("370.50"));
        zrzut(s.get(), QStringLiteral("podsumowanie_narastajaco"));
        s->zamknij(0);
    }

    void podgladKwartalowBladIMetodaOkresuBezPodgladu()
    {
        // This partner is stored with `false` where the monthly ones have `true`, and his year is
        // divided into quarters: January to June ends in the second.
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, false);
        zapiszOkres(*f, w, 3, 1, "600", "0");
        {
            auto s = pokazPodsumowanie(t.okno.get(), w, true, 1, 6);
            QVERIFY(QTest::qWaitForWindowActive(s.get()));
            QCOMPARE(s->okres_podsumowania.nrokr, 2);
            QCOMPARE(s->CE_ZUS->text(), QStringLiteral("600,00"));
            QStringList linie;
            naModalnymVDialog<TForm_empty>([&](TForm_empty *z) {
                linie = etykietyZestawienia(z);
                z->Button_escClick();
            });
            s->Button_ZUS->click();
            // The first quarter shows its stored 600. The second is the current one and has only a
            // name here.
            QCOMPARE(linie, QStringList({QStringLiteral("Kwartał 1"), QStringLiteral("600,00"), QStringLiteral("Kwartał 2")}));

            // A preview that cannot read the stored periods says why and changes nothing.
            db::Connection zamkniete;
            // A connection that was never opened takes the place of the real one, so that reading
            // the stored periods fails. It is put back right after the click, before any check can
            // return from the test and leave it in place.
            t.dm->FBCONNf = &zamkniete;
            const qsizetype przed = t.okna.komunikaty.size();
            s->Button_ZUS->click();
            t.dm->FBCONNf = f.get();
            // Exactly one message: the failure is reported once, and the checks below show that
            // amount and focus are as before.
            QCOMPARE(t.okna.komunikaty.size(), przed + 1);
            QVERIFY2(t.okna.komunikaty.last().startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/[")),
                     qPrintable(t.okna.komunikaty.last()));
            QCOMPARE(s->CE_ZUS->text(), QStringLiteral("600,00"));
            QCOMPARE(s->focusWidget(), s->CE_ZUS);
            s->zamknij(0);
        }
        {
            // The period method has no running totals to split.
            auto s = pokazPodsumowanie(t.okno.get(), w, false, 4, 6);
            QVERIFY(QTest::qWaitForWindowActive(s.get()));
            QVERIFY(!s->Panel_podatek->isHidden());
            // isVisibleTo() tells whether a button would show together with the summary, whatever
            // the state of the window around it.
            for (QPushButton *b : {s->Button_ZUS, s->Button_zdr, s->Button_zdr_pl})
                QVERIFY(!b->isVisibleTo(s.get()));
            bool otwarty = false;
            // The callback is registered in case a preview does open, so that it would be noticed
            // and closed. The pointer returned is kept to wait for the end of the watching.
            const QPointer<QTimer> podglad = naModalnym<TForm_empty>([&](TForm_empty *z) {
                otwarty = true;
                z->Button_escClick();
            }, 300);
            s->CE_ZUS->setFocus();
            QTest::keyClick(s->CE_ZUS, Qt::Key_F10);
            // F10 is pressed in the same field as in the running method, but here it must do
            // nothing.
            QVERIFY(!otwarty);
            // The watcher above runs out before anything else opens a preview.
            QTRY_VERIFY2_WITH_TIMEOUT(!podglad || !podglad->isActive(), "the preview's watcher did not give up", 60000);
            s->zamknij(0);
        }
    }

    void wyjscieZEdycjiLiczyTylkoZmienionaKwote()
    {
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        auto s = pokazPodsumowanie(t.okno.get(), w, false, 5, 5);
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        s->CE_zdr_pl->setFocus();
        // Changed behind the screen's back, then entered and left untouched:
        // the edit's value on entry is its value on leaving, nothing is recomputed.
        s->CE_ZUS->setText(QStringLiteral("50,00"));
        s->CE_ZUS->setFocus();
        s->CE_zdr_pl->setFocus();
        // The 50.00 set from code was never typed by a user, so the result still holds no
        // insurance.
        QCOMPARE(s->wynik().usp[0], Money());
        // Typed and left by Enter: recomputed.
        s->CE_ZUS->setFocus();
        s->CE_ZUS->setText(QStringLiteral("80,00"));
        QTest::keyClick(s->CE_ZUS, Qt::Key_Return);
        // Enter must both recompute the tax and move on to another field.
        QVERIFY(s->focusWidget() != s->CE_ZUS);
        QCOMPARE(s->wynik().usp[0], *Money::parse("80"));
        // Typed and saved by PgDn without leaving the edit: the saved tax is
        // the one of the amount saved beside it.
        s->CE_ZUS->setFocus();
        s->CE_ZUS->setText(QStringLiteral("90,00"));
        // PgDn saves from within the edit, so the amount in it has to be taken over first.
        // Otherwise 90 would be stored beside a tax computed from 80.
        QTest::keyClick(s->CE_ZUS, Qt::Key_PageDown);
        QVERIFY(s->Label_zapisano->isVisible());
        QCOMPARE(s->wynik().usp[0], *Money::parse("90"));
        const db::QueryResult r = f->query("SELECT spoleczne, podatek, kto, kiedy FROM pit_rycz WHERE id_wsp=:w",
                                           db::Params{{"w", w}});
        // Neither Enter nor leaving the field stores anything: only PgDn leaves a row.
        QCOMPARE(int(r.size()), 1);
        QCOMPARE(r.at(0, "spoleczne").toMoney(), *Money::parse("90"));
        QCOMPARE(r.at(0, "podatek").toMoney(), s->wynik().pdt);
        // The stamp holds the operator's login trimmed and cut to five characters.
        QCOMPARE(QString::fromStdString(r.at(0, "kto").toTrimmed()), login_operatora.trimmed().left(5));
        QVERIFY(!r.at(0, "kiedy").isNull());
        s->zamknij(0);
    }

    void ekranUsunietyWTrakcieEdycji()
    {
        // Deleting the screen moves the focus out of its controls while they
        // are deleted: an edit left with a changed value, or a spin box with
        // typed digits, must not reach the screen's handlers by then.
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        // The cases take the two insurance edits and the percentage spin box in turn, each with
        // the focus inside it when the screen goes.
        for (int przypadek = 0; przypadek < 3; ++przypadek) {
            auto s = pokazPodsumowanie(t.okno.get(), w, true, 5, 5);
            QVERIFY(QTest::qWaitForWindowActive(s.get()));
            QWidget *gdzie = przypadek == 0 ? static_cast<QWidget *>(s->CE_ZUS)
                             : przypadek == 1 ? static_cast<QWidget *>(s->CE_zdr_pl)
                                              : static_cast<QWidget *>(s->JV_zdrpl_proc);
            gdzie->setFocus();
            QTRY_VERIFY(gdzie->hasFocus());
            // One typed key makes the value differ from the one on entry, so that leaving the
            // field would normally start a recalculation.
            QTest::keyClicks(gdzie, QStringLiteral("7"));
            // Deletes the summary while the field still has the focus, which is the moment this
            // test is about.
            s.reset();
        }
        QVERIFY(t.okna.komunikaty.isEmpty() || !t.okna.komunikaty.last().contains(QStringLiteral("Wystąpił błąd")));
    }
    // In the order a bookkeeper works: December posted first, then the work
    // month set back in the main window. Each earlier month's new entry
    // comes after the later-postings warning: the entry form opens, the keys
    // typed next land in its fields (none reaches the list, whose "L" would
    // open the period summary), and the entry is saved in its month and
    // shown in the list.
    void wpisWczesniejszegoMiesiacaPoOstrzezeniu()
    {
        ekranyWpisow().nowy = [](QWidget *owner, QWidget *wroc, const raktywna_ksiega &k) -> dialogi::EkranDokowany * {
            return pokaz_wpis_ryczaltu(owner, wroc, k);
        };
        QVERIFY(t.pokaz());
        // The warning depends on the months already posted behind the current one. December has
        // none, so no question comes; November has one and gets the singular wording; October and
        // September have more and get the plural.
        const struct
        {
            int mc;
            const char *ostrzezenie;
        } miesiace[] = {
            {12, nullptr},
            {11, "UWAGA: są księgowania w następnym miesiącu"},
            {10, "UWAGA: są księgowania w następnych miesiącach"},
            {9, "UWAGA: są księgowania w następnych miesiącach"},
        };
        // A key reaching the list would open its period summary.
        bool podsumowanie = false;
        // Registered once for all four months as a trap: it must never run.
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            podsumowanie = true;
            s->zamknij(0);
        });
        for (const auto &m : miesiace) {
            const QString dowod = QStringLiteral("FV %1/2023").arg(m.mc);
            // The bar sets the work month first. The new entry goes to that month, and the list is
            // opened for the same one so that it can show it.
            t.okno->e_rokb->setValue(2023);
            t.okno->e_mb->setValue(m.mc);
            QCOMPARE(okres.mc, m.mc);
            TForm_ryczalt *lista = otworzListe(m.mc, m.mc);
            QVERIFY(lista);
            // F3 is sent to the grid, so the list must have settled and taken the focus before it
            // is pressed.
            QVERIFY2(QTest::qWaitFor([lista] { return lista->forma_grida->grid->hasFocus(); }, 30000),
                     qPrintable(QStringLiteral("the list's grid took no focus in month %1").arg(m.mc)));
            QStringList widziane;
            // Without a warning no answer is registered, since it would stay waiting for a dialog
            // that never comes.
            if (m.ostrzezenie)
                odpowiedzWyboru(1, &widziane);
            // Whatever has the focus once the form is there gets the keys.
            QString pierwszePole, wpisane;
            bool otwarty = false;
            // Set up before F3 is pressed, because the list's handler waits for the form and does
            // not return until the form has handed back its result.
            gdyWidoczny<ryczalt::TForm_QX_ryczalt>(
                [&] { return t.okno->findChild<ryczalt::TForm_QX_ryczalt *>(); },
                [&](ryczalt::TForm_QX_ryczalt *w) {
                    otwarty = true;
                    // The form can be visible before one of its fields has the focus. Keys sent
                    // earlier would go elsewhere and prove nothing.
                    const bool wFormie = QTest::qWaitFor(
                        [w] { return QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()); },
                        30000);
                    if (wFormie) {
                        // The keys go to whichever field has the focus, and its name is kept: the
                        // check below expects `Edit_logo` to be first.
                        QWidget *pole = QApplication::focusWidget();
                        pierwszePole = pole->objectName();
                        QTest::keyClicks(pole, QStringLiteral("Lis"));
                        if (auto *e = qobject_cast<QLineEdit *>(pole))
                            wpisane = e->text();
                    }
                    // Only the first entry gets a day of its own; the other months keep the day
                    // that the form offers.
                    if (m.mc == 12)
                        w->JE_dzien->setValue(22);
                    // the logo found no contractor: the name is the counterparty
                    w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Lis i Syn"));
                    w->Edit_dowod->setText(dowod);
                    // The amount is typed over the selected content of the first net field, and
                    // PgDn saves the form from there.
                    w->CE_n[0][0]->setFocus();
                    w->CE_n[0][0]->selectAll();
                    QTest::keyClicks(w->CE_n[0][0], QStringLiteral("3000"));
                    QTest::keyClick(w->CE_n[0][0], Qt::Key_PageDown);
                },
                60000);
            // Covers the question, the form and the saving in one call. After it the callbacks
            // have run and their results can be checked.
            QTest::keyClick(lista->forma_grida->grid, Qt::Key_F3);
            const QString gdzie = QStringLiteral(" (month %1)").arg(m.mc);
            const QStringList pytanie = m.ostrzezenie ? QStringList{QString::fromUtf8(m.ostrzezenie),
                                                                    QStringLiteral("Potwiedzam potrzebę księgowania"),
                                                                    QStringLiteral("Rezygnuję [Esc]")}
                                                      : QStringList{};
            // Both sides are empty for December, which shows that no question was asked there.
            QCOMPARE(widziane, pytanie);
            QVERIFY2(otwarty, qPrintable(QStringLiteral("no entry form") + gdzie));
            QVERIFY2(!podsumowanie, qPrintable(QStringLiteral("the keys opened the period summary") + gdzie));
            QCOMPARE(pierwszePole, QStringLiteral("Edit_logo"));
            QCOMPARE(wpisane, QStringLiteral("Lis"));
            QTRY_VERIFY(!t.okno->findChild<ryczalt::TForm_QX_ryczalt *>());
            const db::QueryResult r = f->query("SELECT EXTRACT(MONTH FROM data_rycz), sprzedaz_a FROM rycz WHERE dowod=:x_d",
                                               db::Params{{"x_d", dowod.toStdString()}});
            QCOMPARE(r.size(), size_t(1));
            // The month is read from the stored date, so an entry that slipped into another month
            // is noticed even if the list shows it.
            QCOMPARE(r.rows[0][0].toInt(), m.mc);
            QVERIFY2(r.rows[0][1].toMoney() == Money::fromUnits(3000),
                     qPrintable(QString::fromStdString(r.rows[0][1].toString()) + gdzie));
            // Each month numbers its own entries, so every one of the four is number 1 in its
            // list.
            QCOMPARE(numeryIDowody(lista->forma_grida->CDS), QStringList{QStringLiteral("1 ") + dowod});
            lista->Button_escClick();
            // The next round looks for its own list and form, so this list must be deleted before
            // it starts.
            QTRY_VERIFY(!t.okno->findChild<TForm_ryczalt *>());
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// definition; without it the meta-object would be missing at link time.
VIMO_QTEST(TFormRyczaltTest)
#include "tform_ryczalt_qtest.moc"
