/*
 * Lists, computes, stores and prints the VAT-27 filings of one period. The menu entry puts its
 * questions first and then opens the screen, whose overrides work on the list row handed to them.
 * Editing computes the lines and viewing reads the stored ones; both dock a sheet, keep the lines
 * in m_p and pass them to the sheet for display. Saving takes the header from the docked sheet but
 * the lines from m_p, so a successful edit has to come before it. Printing reads the stored lines
 * again and uses neither the sheet nor m_p.
 */
#include "tform_vat27.h"

#include "wydruk_v27.h"

#include <bledy_bazy.h>
#include <druk_deklaracji.h>

#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <report.h>
#include <surface.h>
#include <tform_druk.h>
#include <tdm.h>
#include <tform_mce.h>
#include <tform_taknie.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QScopeGuard>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor_kolor;

namespace vimo::vat27 {

namespace {

constexpr TColor kKolor = 0xDD6666;

QTableWidget *siatka(QWidget *strona, const char *nazwa)
{
    // The order of these four headings is the order in which pokazLinie fills the cells; change
    // both together. The page must already have a layout, because the grid is added to it without
    // a check.
    QTableWidget *g = deklaracje::siatkaWierszy(
        strona, nazwa,
        {QStringLiteral("Zmiana"), QStringLiteral("Nazwa lub nazwisko i imię nabywcy"), QStringLiteral("NIP"),
         QStringLiteral("Łączna wartość")});
    strona->layout()->addWidget(g);
    return g;
}

void pokazLinie(QTableWidget *g, const std::vector<LiniaV27> &linie)
{
    g->setRowCount(int(linie.size()));
    for (int r = 0; r < int(linie.size()); ++r) {
        const LiniaV27 &l = linie[size_t(r)];
        const QString t[] = {l.zmiana ? QStringLiteral("Tak") : QStringLiteral("   "), l.nazwa, l.nip, kwotaV27(l.wartosc)};
        for (int c = 0; c < 4; ++c) {
            // The table takes ownership of the item in setItem and deletes the one it replaces, so
            // refilling the grid needs no clearing first.
            auto *it = new QTableWidgetItem(t[c]);
            if (c == 3)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, it);
        }
    }
    g->resizeColumnsToContents();
}

QStringList podpisyWersji(int wersja)
{
    // These numbers carry on from the totals captioned in the constructor: version 1 has totals 11
    // and 12 and goes on with 13 to 16, other versions have 10 and 11 and go on with 12 to 15.
    if (wersja == 1)
        return {QStringLiteral("13. Imię"), QStringLiteral("14. Nazwisko"), QStringLiteral("15. Telefon"),
                QStringLiteral("16. Data wypełnienia")};
    return {QStringLiteral("12. Imię"), QStringLiteral("13. Nazwisko"), QStringLiteral("14. Telefon"),
            QStringLiteral("15. Data wypełnienia")};
}

} // namespace

QString kwotaV27(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

TForm_V27::TForm_V27(QWidget *rodzic, int wersja)
    : ArkuszDeklaracji(rodzic, "vat_27_l", podpisyWersji(wersja)), m_wersja(wersja)
{
    setObjectName(QStringLiteral("TForm_V27_%1").arg(wersja));
    Grid_c = siatka(dodajStrone(1, QStringLiteral("INFORMACJA O DOSTAWACH TOWARÓW")), "Grid_c");
    Grid_d = siatka(dodajStrone(2, QStringLiteral("INFORMACJA O ŚWIADCZONYCH USŁUGACH")), "Grid_d");
    auto *sumy = new QHBoxLayout;
    const bool v1 = wersja == 1;
    sumy->addWidget(new QLabel(QStringLiteral("%1. Razem C:").arg(v1 ? 11 : 10), Panel_dolny));
    Label_RAZEM_C = new QLabel(Panel_dolny);
    Label_RAZEM_C->setObjectName(QStringLiteral("Label_RAZEM_C"));
    sumy->addWidget(Label_RAZEM_C);
    sumy->addWidget(new QLabel(QStringLiteral("%1. Razem D:").arg(v1 ? 12 : 11), Panel_dolny));
    Label_RAZEM_D = new QLabel(Panel_dolny);
    Label_RAZEM_D->setObjectName(QStringLiteral("Label_RAZEM_D"));
    sumy->addWidget(Label_RAZEM_D);
    // The cast is unchecked: the bottom panel has to be laid out by a QGridLayout. The totals take
    // its row 2 across eight columns.
    static_cast<QGridLayout *>(Panel_dolny->layout())->addLayout(sumy, 2, 0, 1, 8);
}

QWidget *TForm_V27::pierwszy() const
{
    return Grid_c;
}

void TForm_V27::pokaz(const PozycjeV27 &p)
{
    pokazLinie(Grid_c, p.c);
    pokazLinie(Grid_d, p.d);
    // The totals come with the lines and are not added up from the grid, so a caller must pass a
    // PozycjeV27 whose sums already match its lines.
    Label_RAZEM_C->setText(kwotaV27(p.wartosc_c));
    Label_RAZEM_D->setText(kwotaV27(p.wartosc_d));
    PC->setCurrentIndex(1);
}

namespace {

deklaracje::EkranDeklaracji::Opis opisEkranu(const OkresV27 &o)
{
    deklaracje::EkranDeklaracji::Opis e;
    e.tabela = kTabela;
    e.klucz = o.klucz();
    e.nazwa = QStringLiteral("VAT-27");
    e.tytul = o.tytul();
    // Nine headings, matched by position with the nine texts that tekstyWiersza returns; a column
    // added here needs its text there.
    e.kolumny = {QStringLiteral("Cel"),       QStringLiteral("Status"),    QStringLiteral("Data zapisania"),
                 QStringLiteral("Opis"),      QStringLiteral("Wartość C"), QStringLiteral("Wartość D"),
                 QStringLiteral("Data wysłania"), QStringLiteral("e-Deklaracja"), QStringLiteral("Ver.")};
    // enabled for saved rows, without an action of its own
    e.przyciskStatusu = QStringLiteral("Status [^F8]");
    e.odblokowanie = false;
    e.wersjaObowiazujaca = o.verdekl_obow;
    e.kolor = kKolor;
    e.wersjaOd = 1;
    e.wersjaDo = 2;
    e.ostatniaStrona = 2;
    return e;
}

} // namespace

TForm_VAT27::TForm_VAT27(QWidget *owner, db::Connection &f, const OkresV27 &okres, const rdanefirmy &firma)
    : EkranOkresuDeklaracji(owner, f, opisEkranu(okres), okres, firma)
{
    setObjectName(QStringLiteral("TForm_VAT27"));
}

QStringList TForm_VAT27::tekstyWiersza(const deklaracje::WierszListy &w)
{
    const Wynik<SumyV27> s = sumyWiersza(m_f, w.id);
    // A failed read of the sums falls back to a default SumyV27, so the row still appears in the
    // list. The last text, the form version, stays blank unless the status is above 0.
    const SumyV27 sumy = s ? *s : SumyV27{};
    return {w.celText(),         w.statusListy(),       w.kiedy,      w.opis,
            kwotaV27(sumy.c),    kwotaV27(sumy.d),     w.kiedy_edek, w.eDeklar(),
            w.status > 0 ? QString::number(w.verdekl) : QString()};
}

bool TForm_VAT27::edytuj(const deklaracje::WierszListy &w, int wersja, bool &zapisMozliwy)
{
    // The computation runs before a sheet is docked, so when it fails the user gets the message
    // and no sheet is docked by this call.
    const Wynik<EdycjaV27> e = wyliczEdycje(m_f, m_okres, wiersze(), size_t(biezacyWiersz()));
    if (!e) {
        pokazBlad(this, QStringLiteral("Wyliczenie deklaracji zakończone porażką"), e);
        return false;
    }
    TForm_V27 *a = dokujArkusz(wersja);
    if (!a)
        return false;
    // Set only once both the computation and the docking have succeeded. This is the copy that
    // zapisz stores, so what is saved is what pokaz displays two lines below.
    m_p = e->p;
    a->wypelnijWersje(true, m_firma, w, e->podpis);
    a->pokaz(m_p);
    Label_jest_cos->setText(e->jestCos.isEmpty() ? QStringLiteral("Brak informacji (tabele puste)") : e->jestCos);
    // The label explains an empty result, so it is visible only when there are no lines; its text
    // is set either way.
    Label_jest_cos->setVisible(m_p.puste());
    zapisMozliwy = true;
    return true;
}

bool TForm_VAT27::podgladaj(const deklaracje::WierszListy &w)
{
    // Viewing shows the lines as they were stored and computes nothing, so later changes in the
    // source data do not alter an old filing on screen.
    const Wynik<PozycjeV27> p = wczytajPozycje(m_f, w.id);
    if (!p) {
        pokazBlad(this, QStringLiteral("Odczyt deklaracji zakończony porażką"), p);
        return false;
    }
    TForm_V27 *a = dokujArkusz(deklaracje::wersjaWiersza(w));
    if (!a)
        return false;
    m_p = *p;
    a->wypelnijWersje(false, m_firma, w);
    a->pokaz(m_p);
    return true;
}

Wynik<> TForm_VAT27::zapisz(const deklaracje::WierszListy &w)
{
    // The sheet is used without a null check: edytuj must have docked one before this runs.
    const TForm_V27 *a = arkuszWersji();
    return zapiszV27(m_f, m_okres, w.id, a->wersja(), a->naglowek(), m_p, m_firma, deklaracje::autorBiezacy());
}

void TForm_VAT27::drukuj(const deklaracje::WierszListy &w)
{
    Tdm &d = dm();
    auto blad = [&](const QString &tekst) { bladDruku(tekst, QStringLiteral("Druk VAT27")); };
    const Wynik<PozycjeV27> p = wczytajPozycje(m_f, w.id);
    if (!p)
        return blad(p.blad());
    const DaneWydrukuV27 dane{
        deklaracje::daneWydruku(w, Label_okres->text(), m_firma, m_okres.mies, m_okres.za_okres, m_okres.rok)};
    const int strony = stronyFormularza(*p);
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("I");
        for (QSpinBox *s : {dlg.JV_V27_od, dlg.JV_V27_do}) {
            // Without lines the range is 0 to 0, with one page it is fixed at 1 to 1, and only
            // from two pages on can the user change it. With 3 pages the boxes start at 1 and 3.
            s->setRange(strony > 0 ? 1 : 0, strony);
            s->setEnabled(strony >= 2);
        }
        dlg.JV_V27_od->setValue(strony > 0 ? 1 : 0);
        dlg.JV_V27_do->setValue(strony);
        dlg.exec();
        // The answers are copied out because the dialog is destroyed at the end of this block,
        // before any printing begins.
        rv = dlg.retval;
    }
    if (!rv.drukuj)
        return;
    try {
        // Choice 4 is the text listing, which takes all lines and ignores the page range; choice 1
        // is the form. A filing without lines has zero form pages, so only the listing can print
        // it.
        if (rv.war_v27 == 4) {
            printing::moje_drukowanie e(this);
            drukujInformacjeV27(e, dane, *p, rv.duplex, rv.defaultpr);
            return;
        }
        if (rv.war_v27 != 1 || rv.lista_v27.isEmpty() || strony == 0)
            return;
        std::unique_ptr<print::Surface> s =
            deklaracje::otworzDrukarke(this, QStringLiteral("Raport_V27_1"), rv.duplex, rv.defaultpr);
        if (!s)
            return;
        d.drukuje(true);
        // Clears the printing flag on every way out of the block, including an exception from the
        // report code that the catch below turns into a message.
        const auto koniec = qScopeGuard([&d] { d.drukuje(false); });
        report::Szablon sz = deklaracje::szablonFormularza(QStringLiteral("druki.Raport_V27_1"));
        // only the sheets ticked: from the first to the last of them
        const int od = rv.lista_v27.contains(u'1') ? 1 : 2;
        // With only "2" in the list, od and do_ are both 2 and mid(1, 1) keeps the second sheet;
        // with both ticked, mid(0, 2) keeps the two.
        const int do_ = rv.lista_v27.contains(u'2') ? 2 : 1;
        sz.strony = sz.strony.mid(od - 1, do_ - od + 1);
        for (const StronaV27 &st : stronyV27(dane, *p, rv.s_v27_od, rv.s_v27_do))
            if (st.drukowac)
                report::drukuj(sz, st.parametry, *s);
        s->zakoncz();
    } catch (const std::exception &e) {
        blad(tekstBledu(e));
    }
}

TForm_VAT27 *show_vat27_declarations(QWidget *owner, QWidget *wroc_do, int za_okres)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return nullptr;
    const OkresV27 o = okresV27(okres.rok, za_okres, d.firma.v27_1m);
    return deklaracje::otworzEkran<TForm_VAT27>(owner, wroc_do, *d.FBCONNf, o, d.firma);
}

void otworz_vat27_z_menu(QWidget *owner, QWidget *wroc_do)
{
    // Each step can end the whole call, and the period is asked for last. For a year from 2020 on,
    // a firm that does not file monthly can meet both questions. The id returned by the period
    // dialog is passed on as za_okres.
    if (!deklaracje::firmaWybrana(owner))
        return;
    Tdm &d = dm();
    if (okres.rok >= 2020
        && !d.taknie(QStringLiteral("Komunikat"), QStringLiteral("W br. deklaracji nie składa się - KONTYNUOWAĆ?"), 2))
        return;
    if (okres.rok > 2016 && !d.firma.v27_1m && !deklaracje::kwartalnieDalej(owner, wroc_do, QStringLiteral("VAT-27")))
        return;
    refekt w;
    dialogi::wybierz_okres_deklaracji(owner, d.firma.v27_1m, w);
    if (w.ok)
        show_vat27_declarations(owner, wroc_do, w.id);
}

} // namespace vimo::vat27
