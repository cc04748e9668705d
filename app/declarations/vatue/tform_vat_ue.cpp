/*
 * Runs the VAT-UE screen of one period, from opening it to editing, viewing, saving and printing a
 * filing. Editing computes the positions and viewing reads stored ones; both put them in m_p,
 * which the docked sheet works on through a pointer and which saving writes out. Printing ignores
 * m_p and reads the filing again by its id, then produces either the text listing or the form. The
 * free functions at the end settle the period and open the screen.
 */
#include "tform_vat_ue.h"

#include "wydruk_vue.h"

#include <bledy_bazy.h>
#include <druk_deklaracji.h>

#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <report.h>
#include <surface.h>
#include <tform_druk.h>
#include <tdm.h>
#include <tform_mce.h>

#include <QCheckBox>
#include <QScopeGuard>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using vimo::dialogi::pokazBlad;

namespace vimo::vatue {

namespace {

deklaracje::EkranDeklaracji::Opis opisEkranu(const OkresVue &o)
{
    deklaracje::EkranDeklaracji::Opis e;
    e.tabela = kTabela;
    e.klucz = o.klucz();
    e.nazwa = QStringLiteral("VAT-UE");
    e.tytul = o.tytul();
    // The seven headings stand in the same order as the texts from tekstyWiersza; change both
    // together.
    e.kolumny = {QStringLiteral("Cel"),     QStringLiteral("Status"), QStringLiteral("Data zapisania"),
                 QStringLiteral("Opis"),    QStringLiteral("Ver."),   QStringLiteral("Data wysłania"),
                 QStringLiteral("e-Deklaracja")};
    e.przyciskStatusu = QStringLiteral("Odblokuj");
    e.wersjaObowiazujaca = o.verdekl_obow;
    e.kolor = 0xDD6699;
    e.wersjaOd = 3;
    e.wersjaDo = 5;
    e.ostatniaStrona = 4;
    return e;
}

} // namespace

TForm_VAT_UE::TForm_VAT_UE(QWidget *owner, db::Connection &f, const OkresVue &okres, const rdanefirmy &firma)
    : EkranOkresuDeklaracji(owner, f, opisEkranu(okres), okres, firma)
{
    setObjectName(QStringLiteral("TForm_VAT_UE"));
}

QStringList TForm_VAT_UE::tekstyWiersza(const deklaracje::WierszListy &w)
{
    // The version stays blank while status is 0 or less.
    return {w.celText(), w.statusListy(), w.kiedy, w.opis, w.status > 0 ? QString::number(w.verdekl) : QString(),
            w.kiedy_edek, w.eDeklar()};
}

// Returns true even when saving is blocked: the sheet then opens read-only and zapisMozliwy is
// false. On a false return zapisMozliwy is left untouched.
bool TForm_VAT_UE::edytuj(const deklaracje::WierszListy &w, int wersja, bool &zapisMozliwy)
{
    // A row must be current, since the index is cast to size_t and a negative one would turn into
    // a huge number.
    const int wiersz = biezacyWiersz();
    const Wynik<EdycjaVue> e = wyliczEdycje(m_f, m_okres, wiersze(), size_t(wiersz), wersja);
    if (!e) {
        // the list comes back as it was
        pokazBlad(this, QStringLiteral("Wyliczenie deklaracji zakończone porażką"), e);
        return false;
    }
    // The sheet gets the address of m_p, not a copy, so the assignment below replaces the contents
    // without breaking its pointer. m_p has to be filled before the sheet is told to show itself.
    TForm_VUE *a = dokujArkusz(wersja, m_okres.rok, &m_p);
    if (!a)
        return false;
    m_p = e->p;
    m_zal = e->zal;
    a->id_tej_deklaracji = w.id;
    a->wypelnijWersje(true, m_firma, w, e->podpis);
    a->pokaz(w.cel > 0, m_zal);
    // what the label says follows the section F lines typed
    connect(a, &TForm_VUE::zmienionoF, this, [this, korekta = w.cel > 0, wersja] {
        const Walidacja v = sprawdz(m_p, m_okres.rok, korekta, wersja);
        const QString t = tekstJestCos(m_p, v, korekta, wersja);
        Label_jest_cos->setText(t);
        Label_jest_cos->setVisible(!t.isEmpty());
    });
    const QString &blokada = e->walidacja.blokada;
    zapisMozliwy = blokada.isEmpty();
    if (!zapisMozliwy)
        a->ustawTylkoOdczyt(true);
    Label_jest_cos->setText(e->jestCos);
    Label_jest_cos->setStyleSheet(blokada.isEmpty() ? QString() : QStringLiteral("font-weight: bold; color: maroon;"));
    Label_jest_cos->setVisible(!e->jestCos.isEmpty());
    // A warning only informs; unlike blokada it leaves the sheet editable.
    if (!e->walidacja.ostrzezenie.isEmpty())
        dm().pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Problem z tabelą F"), e->walidacja.ostrzezenie,
                        clYellow, clBlack);
    return true;
}

// Takes the version from the row and the positions from the database, with nothing recalculated.
// The read comes first, so a failure leaves the docked sheet and m_p as they were.
bool TForm_VAT_UE::podgladaj(const deklaracje::WierszListy &w)
{
    const int wersja = deklaracje::wersjaWiersza(w);
    const Wynik<PozycjeVue> p = wczytajPozycje(m_f, w.id, wersja);
    if (!p) {
        pokazBlad(this, QStringLiteral("Odczyt deklaracji zakończony porażką"), p);
        return false;
    }
    TForm_VUE *a = dokujArkusz(wersja, m_okres.rok, &m_p);
    if (!a)
        return false;
    m_p = *p;
    // The qualifier is needed: inside the class the plain name finds the member zalaczniki(),
    // which takes no argument.
    m_zal = vatue::zalaczniki(m_p);
    a->id_tej_deklaracji = w.id;
    a->wypelnijWersje(false, m_firma, w);
    a->pokaz(w.cel > 0, m_zal);
    return true;
}

// The version and heading come from the docked sheet, not from the row, so a sheet must be docked
// when this is called.
Wynik<> TForm_VAT_UE::zapisz(const deklaracje::WierszListy &w)
{
    const TForm_VUE *a = arkuszWersji();
    return zapiszVue(m_f, m_okres, w.id, a->wersja(), a->naglowek(), m_p, m_firma, deklaracje::autorBiezacy());
}

void TForm_VAT_UE::drukuj(const deklaracje::WierszListy &w)
{
    Tdm &d = dm();
    auto blad = [&](const QString &tekst) { bladDruku(tekst, QStringLiteral("Druk VAT-UE")); };
    const int v = deklaracje::wersjaWiersza(w);
    const Wynik<PozycjeVue> p = wczytajPozycje(m_f, w.id, v);
    if (!p)
        return blad(p.blad());
    DaneWydrukuVue dane{
        deklaracje::daneWydruku(w, Label_okres->text(), m_firma, m_okres.mies, m_okres.za_okres, m_okres.rok)};
    dane.wersja = v;
    const Zalaczniki zal = vatue::zalaczniki(*p);
    const int k = stronyKorekty(*p);
    // Declared outside the block so that the choices survive the dialog, which is destroyed before
    // printing starts.
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("U") + QString::number(v);
        // Sets a from/to pair for n items: n = 3 allows 1 to 3 and preselects all, n = 1 is fixed
        // at 1, n = 0 is fixed at 0. The range is set before the values because QSpinBox clamps a
        // value to its range.
        auto zakres = [](QSpinBox *od, QSpinBox *do_, int n) {
            for (QSpinBox *s : {od, do_}) {
                s->setRange(n > 0 ? 1 : 0, n);
                s->setEnabled(n > 1);
                s->show();
            }
            od->setValue(n > 0 ? 1 : 0);
            do_->setValue(n);
        };
        // A correction has no attachments A, B or C to choose from, just one range over its own k
        // pages.
        if (w.cel >= 1) {
            dlg.jestvuek = true;
            dlg.Label_VUE_K->show();
            zakres(dlg.JV_VUE_Kod, dlg.JV_VUE_Kdo, k);
        } else {
            // One table lets the loop treat the three attachments alike; the flags are held as
            // pointers because the loop writes them back into the dialog.
            const std::tuple<int, bool *, QLabel *, QCheckBox *, QCheckBox *, QSpinBox *, QSpinBox *> rodzaje[] = {
                {zal.a, &dlg.jestvuea, dlg.Label_VUE_A, dlg.cb_vue_A_1, dlg.cb_vue_A_2, dlg.JV_VUE_Aod, dlg.JV_VUE_Ado},
                {zal.b, &dlg.jestvueb, dlg.Label_VUE_B, dlg.cb_vue_B_1, dlg.cb_vue_B_2, dlg.JV_VUE_Bod, dlg.JV_VUE_Bdo},
                {zal.c, &dlg.jestvuec, dlg.Label_VUE_C, dlg.cb_vue_C_1, dlg.cb_vue_C_2, dlg.JV_VUE_Cod, dlg.JV_VUE_Cdo}};
            for (const auto &[n, jest, lab, c1, c2, od, do_] : rodzaje) {
                *jest = n > 0;
                lab->show();
                for (QCheckBox *cb : {c1, c2}) {
                    cb->show();
                    cb->setChecked(n > 0);
                }
                zakres(od, do_, n);
            }
        }
        dlg.exec();
        rv = dlg.retval;
    }
    // The answer is read from rv.drukuj, not from the result of exec().
    if (!rv.drukuj)
        return;
    try {
        if (rv.war_vue == 4) {
            printing::moje_drukowanie e(this);
            drukujInformacjeVue(e, dane, *p, rv.duplex, rv.defaultpr);
            return;
        }
        // The runs are worked out before the printer is opened, so an empty choice ends here
        // without starting a print job.
        const std::vector<PrzebiegRaportu> przebiegi = przebiegiFormularzaVue(dane, *p, rv.lista_vue);
        if (rv.war_vue != 1 || rv.lista_vue.isEmpty() || przebiegi.empty())
            return;
        std::unique_ptr<print::Surface> s =
            deklaracje::otworzDrukarke(this, QStringLiteral("Raport_VUE_3"), rv.duplex, rv.defaultpr);
        if (!s)
            return;
        d.drukuje(true);
        // The guard switches the printing state off on every way out, including an exception from
        // the template or the report.
        const auto koniec = qScopeGuard([&d] { d.drukuje(false); });
        const report::Szablon sz = deklaracje::szablonFormularza(QStringLiteral("druki.Raport_VUE_3"));
        for (const PrzebiegRaportu &r : przebiegi) {
            report::Szablon strony = sz;
            // Page numbers in a run count from 1 and include both ends, while mid() takes a start
            // from 0 and a length: 3 to 4 becomes mid(2, 2). Cutting a copy keeps sz whole for the
            // next run.
            strony.strony = sz.strony.mid(r.od - 1, r.do_ - r.od + 1);
            report::drukuj(strony, r.parametry, *s);
        }
        // Called once after the last run, as all runs share one surface.
        s->zakoncz();
    } catch (const std::exception &e) {
        blad(tekstBledu(e));
    }
}

// Returns true when the key has been used up, false to leave it to others.
bool TForm_VAT_UE::klawiszArkusza(QKeyEvent *e)
{
    TForm_VUE *a = arkuszWersji();
    if (!a)
        return false;
    const int k = e->key();
    // Only version 5 sheets, on the tab with index 4, with no modifier held.
    if (a->wersja() > 4 && a->PC->currentIndex() == 4 && e->modifiers() == Qt::NoModifier) {
        // Del within a typed field stays the field's
        const bool wPolu = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
        QPushButton *b = k == Qt::Key_F3 ? a->Button_F3 : k == Qt::Key_F4 ? a->Button_F4
                         : k == Qt::Key_Delete && !wPolu ? a->Button_del : nullptr;
        if (b) {
            // A hidden or disabled button is not clicked, yet its key still counts as handled.
            if (b->isVisible() && b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

TForm_VAT_UE *show_vat_ue_declarations(QWidget *owner, QWidget *wroc_do, int za_okres)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return nullptr;
    // vue1m decides how za_okres is read, as a month or as a quarter.
    const OkresVue o = okresVue(okres.rok, za_okres, d.firma.vue1m);
    return deklaracje::otworzEkran<TForm_VAT_UE>(owner, wroc_do, *d.FBCONNf, o, d.firma);
}

void otworz_vat_ue_z_menu(QWidget *owner, QWidget *wroc_do)
{
    if (!deklaracje::firmaWybrana(owner))
        return;
    Tdm &d = dm();
    // Only quarterly filers in years after 2016 reach kwartalnieDalej, whose refusal ends the
    // opening; monthly filers go straight to choosing the period.
    if (okres.rok > 2016 && !d.firma.vue1m && !deklaracje::kwartalnieDalej(owner, wroc_do, QStringLiteral("VAT-UE")))
        return;
    refekt w;
    dialogi::wybierz_okres_deklaracji(owner, d.firma.vue1m, w);
    // Without w.ok no period was chosen and nothing opens; otherwise w.id is passed on as the
    // period number.
    if (w.ok)
        show_vat_ue_declarations(owner, wroc_do, w.id);
}

} // namespace vimo::vatue
