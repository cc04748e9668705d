/*
 * Lists the saved VAT-7 declarations of one period and, in place of the list, docks a version
 * sheet to view or edit one of them. odswiez loads the rows into m_wiersze, and biezacy hands the
 * selected one to the button handlers. Viewing and editing both build a sheet with utworz_arkusz
 * and fill m_kwoty, m_arkusz, m_rk and CDS_ZD, the screen's own copy of the open declaration. The
 * sheet reports changed amounts to przelicz, which reads it, recalculates and shows the result
 * again. zostawArkusz leads back to the list, and a save is followed by a reload because the row
 * pointers last only until then.
 */
#include "tform_vat7.h"
#include "informacja_v7.h"
#include "przelicz_v7.h"
#include "raport_v7.h"
#include "tform_v7.h"
#include "wysylka_v7.h"

#include <bledy_bazy.h>
#include <druk_deklaracji.h>
#include <ekran_deklaracji.h>
#include <menu_etykiet.h>

#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <zajecie_wysylki.h>
#include <pole_kwoty.h>
#include <report.h>
#include <surface.h>
#include <tform_druk.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_mce.h>
#include <tform_taknie.h>
#include <upo_nieprzyjete.h>

#include <vimo/db/db.h>

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

using vimo::dialogi::pokazBladLog;

using vimo::dialogi::EkranDokowany;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_tekst;
using vimo::dialogi::wybor_kolor;

namespace vimo::vat7 {

namespace {

// The edit mode's accent colour, also the form colour of the screen's questions.
constexpr TColor kAkcent = 0xDD6699;

// A bare declaration without a selector. Callers wrap it in "#name { }" so that the colour stays
// on that one panel; a style sheet set without a selector would also cascade to the labels and
// buttons inside it.
QString tloAkcentu()
{
    return QStringLiteral("background-color: rgb(221, 102, 153);");
}

using deklaracje::przyciskListy;

// The heading is a UTF-8 literal and has to be decoded with fromUtf8. kwota marks an amount: such
// a column is right-aligned and is hidden in a records-only period.
struct KolumnaListy
{
    const char *naglowek;
    bool kwota;
};
// The position here is the grid's column number, and odswiez builds its texts in the same order. A
// column added or moved here must be added or moved there too, because odswiez indexes this table
// by the position of the text.
const KolumnaListy kKolumnyListy[] = {{"Cel", false},
                                      {"Status", false},
                                      {"Data zapisania", false},
                                      {"Opis", false},
                                      {"Razem sp.net.", true},
                                      {"Razem sp.VAT", true},
                                      {"Razem zak.VAT", true},
                                      {"Do wpłaty", true},
                                      {"Nadwyżka", true},
                                      {"Do przen.", true},
                                      {"Ver.", false},
                                      {"Data wysłania", false},
                                      {"e-Deklaracja", false},
                                      {"DE", false}};

} // namespace

// Builds both faces of the screen in one layout: Panel_pitow with the list, visible at first, and
// Panel_dekl with the sheet, hidden. No rows are read here; the list stays empty until odswiez is
// called.
TForm_VAT7::TForm_VAT7(QWidget *owner, db::Connection &f, const OkresV7 &okres, const rdanefirmy &firma)
    : EkranDokowany(owner), m_f(f), m_okres(okres), m_firma(firma)
{
    setObjectName(QStringLiteral("TForm_VAT7"));
    setWindowTitle(QStringLiteral("VAT-7"));
    auto *glowny = new QVBoxLayout(this);

    Panel_pitow = new QWidget(this);
    Panel_pitow->setObjectName(QStringLiteral("Panel_pitow"));
    Panel_pitow->setAutoFillBackground(true);
    Panel_pitow->setStyleSheet(QStringLiteral("#Panel_pitow {") + tloAkcentu() + u'}');
    auto *lp = new QVBoxLayout(Panel_pitow);
    Label_okres = deklaracje::etykietaOkresu(Panel_pitow, lp, m_okres.tytul());
    Label_last = new QLabel(Panel_pitow);
    Label_last->setObjectName(QStringLiteral("Label_last"));
    lp->addWidget(Label_last);
    QStringList naglowki;
    for (const KolumnaListy &k : kKolumnyListy)
        naglowki << QString::fromUtf8(k.naglowek);
    Grid = deklaracje::siatkaWierszy(Panel_pitow, "Grid", naglowki);
    // Columns are hidden, not left out, so the numbering that odswiez relies on is the same for
    // both kinds of period.
    for (int i = 0; i < int(std::size(kKolumnyListy)); ++i)
        Grid->setColumnHidden(i, kKolumnyListy[i].kwota && m_okres.tylko_jpk);
    // Key presses aimed at the grid pass through eventFilter first, which is how Enter, F4 or L
    // reach the list's buttons while the grid has the focus.
    Grid->installEventFilter(this);
    lp->addWidget(Grid, 1);
    Panel_pod_gridem = new QWidget(Panel_pitow);
    Panel_pod_gridem->setObjectName(QStringLiteral("Panel_pod_gridem"));
    // pokazSasiednie casts this layout to QGridLayout without a check, so the type must not change
    // here alone.
    auto *sasiedzi = new QGridLayout(Panel_pod_gridem);
    if (m_okres.tylko_jpk)
        sasiedzi->addWidget(new QLabel(QStringLiteral("Tylko Ewidencja JPK"), Panel_pod_gridem), 0, 0);
    lp->addWidget(Panel_pod_gridem);
    auto *przyciski = new QHBoxLayout;
    Button_F4 = przyciskListy(Panel_pitow, przyciski, "Button_F4", QStringLiteral("Edycja [F4]"));
    Button_view = przyciskListy(Panel_pitow, przyciski, "Button_view", QStringLiteral("Podgląd [Enter]"));
    Button_druk = przyciskListy(Panel_pitow, przyciski, "Button_druk", QStringLiteral("Druk [^P]"));
    Button_JPK = przyciskListy(Panel_pitow, przyciski, "Button_JPK", QStringLiteral("JPK-VAT"));
    Button_edek = przyciskListy(Panel_pitow, przyciski, "Button_edek", QStringLiteral("e-Wyslo [F6]"));
    Button_opis = przyciskListy(Panel_pitow, przyciski, "Button_opis", QStringLiteral("Opis"));
    Button_status = przyciskListy(Panel_pitow, przyciski, "Button_status", QStringLiteral("Odblokuj"));
    Button_kwoty = przyciskListy(Panel_pitow, przyciski, "Button_kwoty", QStringLiteral("Kwoty [L]"));
    Button_upo = przyciskListy(Panel_pitow, przyciski, "Button_upo", QString::fromUtf8(dialogi::kUpoNieprzyjete));
    // CDSAfterScroll shows it again beside a row that calls for it.
    Button_upo->hide();
    Button_esc = przyciskListy(Panel_pitow, przyciski, "Button_esc", QStringLiteral("Zamknij [Esc]"));
    lp->addLayout(przyciski);
    glowny->addWidget(Panel_pitow);

    Panel_dekl = new QWidget(this);
    Panel_dekl->setObjectName(QStringLiteral("Panel_dekl"));
    auto *ld = new QVBoxLayout(Panel_dekl);
    Panel_mode = new QWidget(Panel_dekl);
    Panel_mode->setObjectName(QStringLiteral("Panel_mode"));
    Panel_mode->setAutoFillBackground(true);
    auto *lm = new QVBoxLayout(Panel_mode);
    const deklaracje::EtykietyWersji et =
        deklaracje::etykietyWersji(Panel_mode, lm, Label_okres->font(), QStringLiteral("Urząd skarbowy:"));
    Label_tytul = et.tytul;
    Label_US = et.us;
    Label_rodz_p = et.rodz_p;
    Label_nazwa_p = et.nazwa_p;
    ld->addWidget(Panel_mode);
    Panel_V7 = new QWidget(Panel_dekl);
    Panel_V7->setObjectName(QStringLiteral("Panel_V7"));
    // The sheet is added to this layout later; utworz_arkusz refuses to dock anything when the
    // layout is absent. The margins are zero so that the sheet fills the panel.
    new QVBoxLayout(Panel_V7);
    Panel_V7->layout()->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(Panel_V7, 1);
    auto *panelPrzyciskow = new QWidget(Panel_dekl);
    panelPrzyciskow->setObjectName(QStringLiteral("Panel_przyciskow"));
    panelPrzyciskow->setStyleSheet(QStringLiteral("#Panel_przyciskow {") + tloAkcentu() + u'}');
    auto *lpp = new QHBoxLayout(panelPrzyciskow);
    Button_anuluj = przyciskListy(panelPrzyciskow, lpp, "Button_anuluj", QStringLiteral("Anuluj [Esc]"));
    Button_zapisz = przyciskListy(panelPrzyciskow, lpp, "Button_zapisz", QStringLiteral("Zapisz [F9]"));
    ld->addWidget(panelPrzyciskow);
    glowny->addWidget(Panel_dekl, 1);
    // Which panel is visible is also state: wEdycji, keyPressEvent and eventFilter tell list from
    // sheet by Panel_dekl.
    Panel_dekl->hide();

    // Offered from 2017 on while the period's version does not have jjpk set. For a quarterly
    // period the button is still shown, but greyed.
    Button_JPK->setVisible(m_okres.rok >= 2017 && !m_okres.wersja.jjpk);
    Button_JPK->setEnabled(m_okres.mies);

    connect(Button_F4, &QPushButton::clicked, this, &TForm_VAT7::Button_F4Click);
    connect(Button_view, &QPushButton::clicked, this, &TForm_VAT7::Button_viewClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_VAT7::Button_drukClick);
    connect(Button_JPK, &QPushButton::clicked, this, &TForm_VAT7::Button_JPKClick);
    connect(Button_edek, &QPushButton::clicked, this, &TForm_VAT7::Button_edekClick);
    connect(Button_opis, &QPushButton::clicked, this, &TForm_VAT7::Button_opisClick);
    connect(Button_status, &QPushButton::clicked, this, &TForm_VAT7::Button_statusClick);
    connect(Button_kwoty, &QPushButton::clicked, this, &TForm_VAT7::Button_kwotyClick);
    connect(Button_upo, &QPushButton::clicked, this, &TForm_VAT7::Button_upoClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_VAT7::Button_escClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_VAT7::Button_anulujClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_VAT7::Button_zapiszClick);
    // Fires on a move by the user. odswiez blocks the grid's signals while it refills and calls
    // CDSAfterScroll itself once the rows are complete.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { CDSAfterScroll(); });
    // A double click views the row and falls back to editing when viewing is disabled for it.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Button_view->isEnabled())
            Button_viewClick();
        else if (Button_F4->isEnabled())
            Button_F4Click();
    });
}

// Puts the name and state of the neighbouring periods under the grid, as pairs of cells. It adds
// labels without removing earlier ones, so it is meant to run once per screen.
void TForm_VAT7::pokazSasiednie(const std::vector<SasiedniOkres> &okresy)
{
    auto *g = static_cast<QGridLayout *>(Panel_pod_gridem->layout());
    // two columns of six months, or one of four quarters
    const int wKolumnie = okresy.size() > 4 ? 6 : 4;
    for (size_t i = 0; i < okresy.size(); ++i) {
        const SasiedniOkres &o = okresy[i];
        auto *nazwa = new QLabel(o.okres, Panel_pod_gridem);
        auto *stan = new QLabel(o.stan, Panel_pod_gridem);
        QFont f = nazwa->font();
        f.setPointSize(10);
        f.setBold(o.biezacy);
        nazwa->setFont(f);
        // The same font object serves both labels: the name is bold for the current period, while
        // the state has a flag of its own.
        f.setBold(o.pogrubiony);
        stan->setFont(f);
        // The integer division comes first and picks the block, then doubling leaves room for name
        // and state. With twelve months, i = 7 gives row 1 and 7 / 6 * 2 = column 2, the state
        // going to column 3. With four quarters, i = 3 gives row 3, column 0.
        const int r = int(i) % wKolumnie, k = int(i) / wKolumnie * 2;
        g->addWidget(nazwa, r, k);
        g->addWidget(stan, r, k + 1);
    }
}

void TForm_VAT7::FormShow()
{
    Grid->setFocus();
}

// Points into m_wiersze, or is null when the grid has no current row. odswiez replaces the vector,
// so a caller that reloads must copy the id or the row beforehand and not touch the pointer
// afterwards.
const WierszListyV7 *TForm_VAT7::biezacy() const
{
    const int r = Grid->currentRow();
    return r >= 0 && r < int(m_wiersze.size()) ? &m_wiersze[size_t(r)] : nullptr;
}

// The enabled save button is the edit flag: a view, or an edit opened without the right to save,
// counts as not editing. isEnabled is also false while the whole screen is disabled, which matters
// to Button_procClick.
bool TForm_VAT7::wEdycji() const
{
    return Panel_dekl->isVisibleTo(this) && Button_zapisz->isEnabled();
}

// Rereads the list from the database, rebuilds the grid and selects the row with the given id. An
// id that is not positive or is no longer listed leaves the default selection. Pointers from
// biezacy are invalid afterwards.
void TForm_VAT7::odswiez(int id)
{
    m_wiersze = wczytajListe(m_f, m_okres);
    // Without the blocker, currentCellChanged could run CDSAfterScroll against a half-filled grid.
    QSignalBlocker b(Grid);
    Grid->setRowCount(int(m_wiersze.size()));
    // the list's "{14.2}" columns
    auto kw = [](Money m) { return Tdm::myformatcurr(QStringLiteral("###,###,##0.00"), m); };
    // The default is the last row but one, or the sole row: five rows give index 3, one row gives
    // 0. An empty list gives -1, which leaves no current cell, and biezacy then returns null.
    int wybrany = int(m_wiersze.size()) >= 2 ? int(m_wiersze.size()) - 2 : int(m_wiersze.size()) - 1;
    for (size_t i = 0; i < m_wiersze.size(); ++i) {
        const WierszListyV7 &w = m_wiersze[i];
        const QString teksty[] = {w.celText(),     w.statusListy(),    w.kiedy,          w.opis,
                                  kw(w.sp_nrazem), kw(w.sp_vrazem),   kw(w.z_razem),    kw(w.e_wplata),
                                  kw(w.e_nadw),    kw(w.e_do_przen),  w.verdeklText(),  w.kiedy_edek,
                                  w.eDeklar(),     w.d_i_e};
        for (int c = 0; c < int(std::size(teksty)); ++c) {
            auto *it = new QTableWidgetItem(teksty[c]);
            if (kKolumnyListy[c].kwota)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(int(i), c, it);
        }
        if (id > 0 && w.id == id)
            wybrany = int(i);
    }
    deklaracje::dopasujKolumnyWierszy(Grid);
    Grid->setCurrentCell(wybrany, 0);
    b.unblock();
    CDSAfterScroll();
}

// Sets the list's buttons for the selected row. Status -1 stands for no row at all. It must run
// after each change of selection or reload, since the handlers rely on the enabled state it
// leaves.
void TForm_VAT7::CDSAfterScroll()
{
    const WierszListyV7 *w = biezacy();
    deklaracje::ustawPrzyciskiListy({Button_F4, Button_druk, Button_view, Button_edek, Button_opis, Button_status},
                                    w != nullptr, w ? w->status : -1, true);
    // shown only beside such a row: the row of buttons keeps its width
    Button_upo->setVisible(w && w->uwaga.odrzuconeUpo());
}

void TForm_VAT7::Button_upoClick()
{
    const WierszListyV7 *w = biezacy();
    if (!w || !w->uwaga.odrzuconeUpo())
        return;
    dialogi::pokazUpoNieprzyjete(this, m_f, QStringLiteral("vat7"), w->id);
    Grid->setFocus();
}

// Docks a fresh sheet for the version and connects it, replacing one still in the panel. Versions
// outside 15..22 are refused before anything is closed. On false the caller has to put the focus
// back on the list; on true the sheet exists but is empty, and Panel_dekl is not yet shown.
bool TForm_VAT7::utworz_arkusz(int wersja)
{
    if (!deklaracje::wersjaObslugiwana(this, wersja, 15, 22))
        return false;
    zamknijArkusz();
    try {
        // zamknijArkusz has already set Form_V7 to null, so the handler below may delete it
        // whether the constructor threw or only the docking failed.
        if (!Panel_V7 || !Panel_V7->layout())
            throw std::runtime_error("brak panelu arkusza");
        Form_V7 = new TForm_V7(wersja, m_okres.rok, Panel_V7);
        Panel_V7->layout()->addWidget(Form_V7);
    } catch (const std::exception &) {
        // The sheet of this version cannot be shown: the list stays as it was.
        delete Form_V7;
        Form_V7 = nullptr;
        // Button_F4Click calls this with the wait panel up, and the message must not appear behind
        // it.
        dm().czekaj(false);
        dm().qq(QStringLiteral("Błąd dokowania formy w ver.") + QString::number(wersja));
        return false;
    }
    connect(Form_V7, &TForm_V7::klawiszEkranu, this, &TForm_VAT7::klawiszArkusza);
    connect(Form_V7, &TForm_V7::kwotaZmieniona, this, &TForm_VAT7::przelicz);
    if (Form_V7->Button_proc)
        connect(Form_V7->Button_proc, &QPushButton::clicked, this, &TForm_VAT7::Button_procClick);
    // a box's amount can be copied or taken to the calculator
    deklaracje::menuEtykiet(*Form_V7);
    // The layout in the panel, as opposed to verdekl_edytowana, which is recorded with the
    // declaration. Calculation, saving and the Alt+5 key go by this one.
    verdekl_zadokowana = wersja;
    return true;
}

// Fills the lines above the sheet. In an edit the taxpayer's kind and tax office come from the
// present company data, in a view from the saved declaration, so an old declaration keeps its own
// header. The name fields come from the declaration's sheet in both cases.
void TForm_VAT7::pokazNaglowek(bool edycja, const DeklaracjaV7 &d)
{
    const int rodzaj = edycja ? m_firma.rodzaj : d.a.rodz_pod;
    const QString us = edycja ? m_firma.urz_sk : d.urz_sk;
    Label_US->setText(QStringLiteral("Urząd skarbowy: ") + us.trimmed());
    Label_rodz_p->setText(QStringLiteral("Rodzaj podatn.: ")
                          + (rodzaj == 1 ? QStringLiteral("Niebędący os. fiz.") : QStringLiteral("Osoba fizyczna")));
    const ArkuszV7 &a = d.a;
    // Kind 1 is not a natural person and shows name and REGON; otherwise first name, surname and
    // date of birth are shown, with an empty date left blank instead of being formatted.
    if (rodzaj == 1)
        Label_nazwa_p->setText(QStringLiteral("Nazwa, REGON: ") + a.nazwa_zu.left(60).trimmed() + QStringLiteral(", ")
                               + a.regon_zu.left(15).trimmed());
    else
        Label_nazwa_p->setText(QStringLiteral("Imię i nazwisko, data ur.: ") + a.imie_zu.left(30).trimmed() + u' '
                               + a.nazwa_zu.left(60).trimmed() + QStringLiteral(", ")
                               + (a.data_ur.isEmpty() ? QString() : Tdm::formdate(a.data_ur, QStringLiteral("dd-mm-rrrr"))));
}

// Opens the selected declaration read-only, in the version it was saved in. The data is loaded
// after the sheet is docked, so a failed read has to undock it again. The list is not reloaded
// here, which is why w can still be used for the title at the end.
void TForm_VAT7::Button_viewClick()
{
    const WierszListyV7 *w = biezacy();
    if (!w || !Button_view->isEnabled())
        return;
    const int wersja = wersjaWiersza(w->verdeklText());
    if (!utworz_arkusz(wersja)) {
        Grid->setFocus();
        return;
    }
    try {
        auto d = wczytajDeklaracje(m_f, w->id, wersja, m_okres.rok, false, m_firma);
        if (!d)
            throw std::runtime_error("Deklaracja nie istnieje");
        m_kwoty = d->k;
        m_arkusz = d->a;
        // The flags belong to an edit; clearing them keeps those of a previously edited
        // declaration off this one.
        m_rk = {};
        CDS_ZD.clear();
        dm().sel_vat_zd(w->id, CDS_ZD);
        Form_V7->pokaz(m_kwoty, m_arkusz, m_rk);
        Form_V7->pokazZd(CDS_ZD);
        Form_V7->ustawKorekte(w->cel >= 1);
        Form_V7->ustawTylkoOdczyt(true);
        if (Form_V7->CB_nadwyzka)
            Form_V7->CB_nadwyzka->hide();
        // In versions above 20 a quarterly taxpayer has a declaration only in the month that
        // closes the quarter. Month 11 gives 11 % 3 = 2 and shows the records alone; month 12
        // gives 0 and opens the declaration.
        if (wersja > 20 && !m_okres.mies && m_okres.za_okres % 3 != 0)
            Form_V7->tylkoJpk();
        else
            Form_V7->PC->setCurrentIndex(1);
        pokazNaglowek(false, *d);
    } catch (const std::exception &e) {
        // The list is brought back before the message, so that no half-filled sheet stands behind
        // it.
        zostawArkusz();
        pokazBlad(this, QStringLiteral("Odczyt deklaracji zakończony porażką"), e);
        return;
    }
    m_idEdycji = 0;
    // This is what makes it a view: wEdycji turns false, przelicz and saving return at once, and
    // Button_anulujClick closes without a question.
    Button_zapisz->setEnabled(false);
    Panel_mode->setStyleSheet(QString());
    Label_tytul->setText(QStringLiteral("[PODGLĄD]    ") + Label_okres->text().trimmed() + QStringLiteral("   (ver. ")
                         + w->verdeklText() + u')');
    Panel_pitow->hide();
    Panel_dekl->show();
    Form_V7->PC->setFocus();
}

// Opens the selected row for editing. The version and the variant are settled first, while the
// list is still in place and cancelling costs nothing. Then the sheet is docked, the amounts are
// prepared, the JPK records are generated when wanted, and finally the panels are swapped. From
// the docking on, a failure has to go through zostawArkusz.
void TForm_VAT7::Button_F4Click()
{
    const WierszListyV7 *w = biezacy();
    if (!w || !Button_F4->isEnabled())
        return;
    // A copy, because the row is needed after several dialogs and a long calculation, while the
    // pointer is good only until the list is reloaded.
    const WierszListyV7 wiersz = *w;
    if (wiersz.id > 0 && deklaracje::edycjaZablokowana(this, m_f, QStringLiteral("vat7"), wiersz.id)) {
        Grid->setFocus();
        return;
    }
    // Two values travel together: wersja picks the sheet and the rules of calculation,
    // verdekl_edytowana is what the title shows and the save records. Both start from the version
    // in force for the period.
    int wersja = m_okres.wersja.verdekl_obow;
    verdekl_edytowana = m_okres.verdeklWiersza();
    const int zapisana = wersjaWiersza(wiersz.verdeklText());
    // Asked only when the row has a version, it differs from the one in force and the status is
    // above 0. With 21 saved and 22 in force, answer 1 keeps 21 together with the row's own
    // verdekl, answer 2 takes 22, and another answer returns to the list. At status 0 the version
    // in force is taken without asking.
    if (zapisana > 0 && zapisana != wersja && wiersz.status > 0) {
        const int odp = wybor_kolor(this, QStringLiteral("Deklaracja zapisana w innej wersji niż obowiązująca"),
                                    {QStringLiteral("Wybieram dotychczasową wersję (") + wiersz.verdeklText() + u')',
                                     QStringLiteral("Wybieram obowiązującą wersję."), QStringLiteral("Anuluj [Esc]")},
                                    2, 3, kAkcent, clBlack);
        if (odp == 1) {
            wersja = zapisana;
            verdekl_edytowana = wiersz.verdekl;
        } else if (odp != 2) {
            Grid->setFocus();
            return;
        }
    }
    bool zapisMozliwy = true;
    bool zJpk = false;
    // From version 21 the declaration travels with the JPK records. Where the period has a
    // declaration the user picks the variant; the first two months of a quarter have records
    // alone, so there is nothing to ask.
    if (wersja > 20) {
        if (m_okres.mies || m_okres.za_okres % 3 == 0) {
            const int odp = wybor_kolor(this, QStringLiteral("Wariant edycji:"),
                                        {QStringLiteral("VAT-7 oraz JPK_VAT"),
                                         QStringLiteral("Tylko VAT-7 (bez możliwości zapisu)"),
                                         QStringLiteral("Anuluj [Esc]")},
                                        1, 3, kAkcent, clBlack);
            if (odp == 3) {
                Grid->setFocus();
                return;
            }
            // Records and saving go together: the variant with the declaration alone gets neither,
            // and its save button stays disabled.
            zapisMozliwy = odp == 1;
            zJpk = odp == 1;
        } else {
            zJpk = true;
        }
    }
    dm().czekaj(true);
    if (!utworz_arkusz(wersja)) {
        dm().czekaj(false);
        Grid->setFocus();
        return;
    }
    EdycjaV7 e;
    try {
        // Stays empty when no structure window is registered. Otherwise przygotujEdycje can call
        // back into this screen in the middle of its work.
        PytanieOStrukture struktura;
        if (oknoStrukturyJpk())
            struktura = [this](int idv7) -> std::optional<StrukturaJpk> {
                // the dialog is not to be hidden behind the wait panel
                dm().czekaj(false);
                const StrukturaJpk s = oknoStrukturyJpk()(this, m_f, m_okres.rok, idv7);
                dm().czekaj(true);
                return s;
            };
        e = przygotujEdycje(m_f, m_okres, wiersz.id, wersja, m_firma, struktura);
    } catch (const std::exception &ex) {
        // a failing query gives the list back as it was
        zostawArkusz();
        dm().czekaj(false);
        pokazBlad(this, QStringLiteral("Wyliczenie deklaracji zakończone porażką"), ex);
        return;
    }
    // The wait panel goes before the messages below, which need an answer from the user.
    dm().czekaj(false);
    for (const KomunikatV7 &k : e.komunikaty)
        dm().pokaz_info(this, k.tytul, k.linia1, k.linia2, k.kolor, clBlack);
    if (!e.d.uwagi.isEmpty())
        dm().qq(QStringLiteral("UWAGA: \r") + e.d.uwagi.join(u'\r'));
    if (!e.uwagiPomocniczego.isEmpty())
        dm().qq(QStringLiteral("UWAGA: Sprawdź Rejestr pomocniczy.\r") + e.uwagiPomocniczego.join(u'\r'));
    // These members must be set before the records are generated, since the generator's options
    // are read from m_arkusz and m_kwoty.
    m_kwoty = e.d.k;
    m_arkusz = e.d.a;
    m_rk = e.rk;
    CDS_ZD = e.zd;
    if (zJpk) {
        if (const GeneratorRejestruJpk &g = generatorRejestruJpk()) {
            // The percentage is passed as a whole number: the raw amount divided by the scale,
            // with a fraction cut off and not rounded.
            OpcjeRejestruJpk o{m_okres.rok, m_okres.za_okres, wersja, int(m_arkusz.proc.raw() / Money::kScale),
                               m_kwoty.tez_netto, wiersz.cel, !m_okres.mies};
            QString blad;
            // A generator failure is reported but does not end the edit; the sheet then shows the
            // memo_jpk that the preparation left. The text has to be in m_arkusz before pokaz
            // below writes it to the sheet.
            if (const auto xml = g(m_f, o, &blad)) {
                m_arkusz.memo_jpk = tekstJpkDoArkusza(*xml);
            } else {
                pokazBlad(this, QStringLiteral("Utworzenie ewidencji JPK zakończone porażką"), blad);
            }
        } else {
            dm().pokaz_info(this, QStringLiteral("Komunikat"),
                            QStringLiteral("Funkcja \"Ewidencja JPK_V7\" nie jest jeszcze dostępna."),
                            QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
        }
    }
    Form_V7->pokaz(m_kwoty, m_arkusz, m_rk);
    Form_V7->pokazZd(CDS_ZD);
    Form_V7->ustawKorekte(wiersz.cel >= 1);
    // "Tylko VAT-7": no JPK part on the sheet
    if (wersja > 20 && !zapisMozliwy && Form_V7->PC->count() > 5)
        Form_V7->PC->setTabVisible(5, false);
    if (Form_V7->Label_podsum_jpk)
        Form_V7->Label_podsum_jpk->setText(podsumujJpk(m_arkusz.memo_jpk));
    Form_V7->Label_uwaga_proc->setVisible(e.uwagaProc);
    Form_V7->ustawTylkoOdczyt(false);
    if (m_okres.tylko_jpk)
        Form_V7->tylkoJpk();
    else
        Form_V7->PC->setCurrentIndex(1);
    // With the button enabled, wEdycji holds as soon as Panel_dekl is shown. The id is kept apart
    // from the grid for the save and for reselecting the row.
    m_idEdycji = wiersz.id;
    Button_zapisz->setEnabled(zapisMozliwy);
    Panel_mode->setStyleSheet(QStringLiteral("#Panel_mode {") + tloAkcentu() + u'}');
    Label_tytul->setText(QStringLiteral("[EDYCJA]    ") + Label_okres->text().trimmed() + QStringLiteral("   (ver. ")
                         + QString::number(verdekl_edytowana) + (m_okres.mies ? QString() : QStringLiteral("K"))
                         + u')');
    pokazNaglowek(true, e.d);
    Panel_pitow->hide();
    Panel_dekl->show();
    Form_V7->PC->setFocus();
}

// One round trip after a box was changed: the typed values go into m_arkusz, the amounts are
// recalculated and the whole sheet is written again. z names the box that caused it.
void TForm_VAT7::przelicz(Zrodlo z)
{
    if (!Form_V7 || !wEdycji())
        return;
    Form_V7->czytaj(m_arkusz);
    // The qualification is needed: inside the class the plain name would find this method and not
    // the free function.
    vat7::przelicz(m_kwoty, m_arkusz, verdekl_zadokowana, m_okres.rok, int(CDS_ZD.size()), z);
    Form_V7->pokaz(m_kwoty, m_arkusz, m_rk);
}

// Fills the percentage field from the structure computed for the year, then recalculates as if it
// had been typed. Does nothing outside an edit or where the version has no such field.
void TForm_VAT7::Button_procClick()
{
    if (!Form_V7 || !wEdycji())
        return;
    kwoty::PoleKwoty *proc = Form_V7->pole(QStringLiteral("proc"));
    if (!proc)
        return;
    dm().czekaj(true);
    // The screen takes no input while the structure is computed, so a second click cannot start
    // another run.
    setEnabled(false);
    refekt r;
    try {
        r = Tdm::get_strukture(m_f, m_okres.rok);
    } catch (const std::exception &e) {
        // A text in square brackets marks an error. The test below relies on that first character
        // to choose the red error heading; a text without it is shown as an ordinary message.
        r.text = u'[' + tekstBledu(e) + u']';
    }
    // Must come before przelicz: while the screen is disabled its save button is too, wEdycji is
    // false and the new percentage would not be worked into the amounts.
    setEnabled(true);
    dm().czekaj(false);
    if (r.ok) {
        // r.id carries the percentage in whole units here. The value goes into the field and not
        // into m_arkusz, because przelicz begins by reading the sheet and would overwrite it.
        proc->ustawKwote(Money::fromUnits(r.id));
        przelicz(Zrodlo::brak);
        proc->setFocus();
        return;
    }
    const bool blad = r.text.startsWith(u'[');
    dm().pokaz_info(proc, blad ? QStringLiteral("BŁĄD") : QStringLiteral("Komunikat"), r.text,
                    QStringLiteral("Ustalenie struktury niemożliwe"), blad ? clRed : clMoneyGreen, clBlack);
}

// Saves the edit after asking. The row from biezacy is still the edited one, since the list is
// hidden and not reloaded during an edit.
void TForm_VAT7::Button_zapiszClick()
{
    if (!wEdycji())
        return;
    const WierszListyV7 *w = biezacy();
    if (!w)
        return;
    // A last read and recalculation, so that the question and the save work on amounts that match
    // what the sheet holds at this moment.
    Form_V7->czytaj(m_arkusz);
    vat7::przelicz(m_kwoty, m_arkusz, verdekl_zadokowana, m_okres.rok, int(CDS_ZD.size()));
    Form_V7->pokaz(m_kwoty, m_arkusz, m_rk);
    const int odp = deklaracje::pytanieZapisu(this, w->cel, w->status, kAkcent);
    // Answer 3 goes back to the edit and 1 saves; another answer falls through, drops the typed
    // values and returns to the list.
    if (odp == 3) {
        Button_zapisz->setFocus();
        return;
    }
    if (odp == 1) {
        ZapisV7 z;
        z.id = m_idEdycji;
        z.okres = m_okres;
        z.wersja = verdekl_zadokowana;
        z.verdekl_edytowana = verdekl_edytowana;
        z.k = m_kwoty;
        z.a = m_arkusz;
        z.zd = CDS_ZD;
        const refekt r = zapiszDeklaracje(m_f, z, m_firma, autorBiezacy());
        if (!r.ok) {
            // nothing was written: the edit stays as it was typed
            pokazBlad(this, QStringLiteral("Deklaracja nie została zapisana"), r.text);
            Button_zapisz->setFocus();
            return;
        }
    }
    // Copied first, because zostawArkusz resets m_idEdycji to 0 and the reload needs the id to
    // select the same row.
    const int id = m_idEdycji;
    zostawArkusz();
    odswiez(id);
}

void TForm_VAT7::zamknijArkusz()
{
    if (!Form_V7)
        return;
    // The sheet often leaves from one of its own handlers (Esc or F9 on a
    // box): it is undocked at once, so that only one sheet is ever in the
    // panel and nothing finds the old one's controls, and freed once the
    // event loop has it back.
    TForm_V7 *a = Form_V7;
    // Cleared before hide, which can move the focus out of a box: if the sheet then reports a
    // changed amount, przelicz finds no sheet and returns.
    Form_V7 = nullptr;
    a->hide();
    Panel_V7->layout()->removeWidget(a);
    a->setParent(nullptr);
    a->deleteLater();
}

// The common way back to the list, after a view, a save, a cancel or a failed load. It also works
// with no sheet docked. It does not reload the rows; a caller that changed something calls odswiez
// afterwards.
void TForm_VAT7::zostawArkusz()
{
    zamknijArkusz();
    m_idEdycji = 0;
    Button_zapisz->setEnabled(false);
    Panel_dekl->hide();
    Panel_pitow->show();
    Grid->setFocus();
}

// Asks for confirmation only where saving was possible; a view, or an edit without saving, closes
// at once. A true answer from the question means staying in the edit.
void TForm_VAT7::Button_anulujClick()
{
    if (Button_zapisz->isEnabled()) {
        if (deklaracje::wrocDoEdycji(this, kAkcent)) {
            Button_anuluj->setFocus();
            return;
        }
    }
    zostawArkusz();
}

void TForm_VAT7::Button_statusClick()
{
    const WierszListyV7 *w = biezacy();
    if (!w)
        return;
    if (deklaracje::potwierdzOdblokowanie()) {
        // Kept apart from w, which the reload below invalidates.
        const int id = w->id;
        const refekt r = odblokuj(m_f, id);
        if (!r.ok)
            pokazBlad(this, QStringLiteral("Błąd zapisu statusu"), r.text);
        // Reloaded after a failure as well, so that the grid shows the status the database really
        // holds.
        odswiez(id);
    }
    Grid->setFocus();
}

void TForm_VAT7::Button_opisClick()
{
    const WierszListyV7 *w = biezacy();
    if (!w)
        return;
    const int id = w->id;
    // Handed to the description dialog, which supplies its own window, so an error appears over
    // the dialog and not over the list behind it. The result tells the dialog whether the text was
    // written.
    const auto zapisz = [&](QWidget &okno, const QString &opis) {
        const refekt r = zapiszOpis(m_f, id, opis);
        if (!r.ok)
            pokazBlad(&okno, QStringLiteral("Opis nie został zapisany"), r.text);
        return r.ok;
    };
    if (deklaracje::zapytajOpis(this, w->opis, szerokoscKolumny("opis"), false, zapisz))
        odswiez(id);
    Grid->setFocus();
}

void TForm_VAT7::nieDostepna(const QString &nazwa)
{
    dm().pokaz_info(this, QStringLiteral("Komunikat"),
                    QStringLiteral("Funkcja \"") + nazwa + QStringLiteral("\" nie jest jeszcze dostępna."),
                    QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
    Grid->setFocus();
}

// Sends the selected declaration by one of two routes chosen from the row's typ. Both senders are
// hooks that may not be registered, in which case the user is told the function is not available.
// The list is reloaded only when the sender returns true.
void TForm_VAT7::Button_edekClick()
{
    const WierszListyV7 *w = biezacy();
    if (!w)
        return;
    // versions 21 and 22 travel in the JPK_V7 file, the earlier ones as e-declarations
    if (!w->typ.trimmed().startsWith(QStringLiteral("V7"))) {
        if (!transmiterEdeklaracji()) {
            nieDostepna(QStringLiteral("eDeklaracje - transmiter"));
            return;
        }
        const int id = w->id;
        if (transmiterEdeklaracji()(this, m_f, id, parametrEdeklaracji(*w)))
            odswiez(id);
        return;
    }
    const NadawcyV7 &n = nadawcyV7();
    if (!n.jpk) {
        nieDostepna(QStringLiteral("JPK - transmiter"));
        return;
    }
    const WierszListyV7 wiersz = *w;
    // The index comes from the pointer's distance to the start of the vector, so it must be taken
    // before any reload. The row just above serves for comparison: index 2 is compared with index
    // 1, and index 0 has nothing before it.
    const size_t i = size_t(w - m_wiersze.data());
    const WierszListyV7 *poprzedni = i > 0 ? &m_wiersze[i - 1] : nullptr;
    const CzesciJpk c = czesciJpk(m_f, wiersz, poprzedni, m_okres.mies, m_okres.za_okres);
    // A failed comparison is only a warning; sending goes on with the parts that were determined.
    if (!c.bladPorownania.isEmpty())
        dm().pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Błąd porównywania deklaracji"),
                            u'[' + c.bladPorownania + u']', clYellow, clBlack);
    if (n.jpk(this, m_f, wiersz, c))
        odswiez(wiersz.id);
    Grid->setFocus();
}

void TForm_VAT7::Button_JPKClick()
{
    const WierszListyV7 *w = biezacy();
    const NadawcyV7 &n = nadawcyV7();
    if (!w || !n.menedzerJpk) {
        nieDostepna(QStringLiteral("JPK-VAT"));
        return;
    }
    n.menedzerJpk(this, Grid, m_okres.za_okres, w->id);
}

// Prepares the print dialog from the saved row, runs it and passes the choice to drukuj. CDS_ZD is
// filled here for this row, and drukuj later prints the VAT-ZD attachments from it.
void TForm_VAT7::Button_drukClick()
{
    const WierszListyV7 *wsk = biezacy();
    if (!wsk || !Button_druk->isEnabled())
        return;
    Tdm &d = dm();
    if (m_okres.tylko_jpk) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Tylko ewidencja JPK"),
                     QStringLiteral("Brak deklaracji do wydrukowania"), clMoneyGreen, clBlack);
        return;
    }
    const WierszListyV7 w = *wsk;
    const int v = wersjaWiersza(w.verdeklText());
    printing::rretvalprin rv;
    try {
        CDS_ZD.clear();
        d.sel_vat_zd(w.id, CDS_ZD);
        // The number of VAT-ZD attachments, with 8 rows to one. It sets what the dialog offers and
        // the range that can be chosen.
        const int strony = podzielWGore(int(CDS_ZD.size()), 8);
        // Only whether the two reasons are blank matters here: a request without a written reason
        // gets no attachment.
        const db::QueryResult r = m_f.query("SELECT uzas_zz, uzas_zt FROM vat7 WHERE id=:x_id", db::Params{{"x_id", w.id}});
        const bool zz = !r.empty() && !QString::fromUtf8(r.rows[0][0].toTrimmed()).isEmpty();
        const bool zt = !r.empty() && !QString::fromUtf8(r.rows[0][1].toTrimmed()).isEmpty();
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("V");
        dlg.verd = v;
        dlg.jestv7zu = w.cel > 0;
        // Up to version 20 the form itself can be printed with its attachments. For later versions
        // those choices are hidden and the information printout is preselected.
        if (v <= 20) {
            dlg.jestv7zdzal = strony > 0;
            dlg.jestv7zdstr = strony > 1;
            // VAT-ZZ needs four things together: a request marked with T, a chosen reason code, a
            // reason text that is not blank and a version up to 18. VAT-ZT below has the same
            // conditions without the code.
            dlg.jestv7zz = w.jwn_zwr.startsWith(u'T') && w.powod_zz > 0 && zz && v <= 18;
            dlg.jestv7zt = w.jwn_przysp.startsWith(u'T') && zt && v <= 18;
            dlg.CB_V_ZD1->setChecked(strony > 0);
            dlg.CB_V_ZD2->setChecked(strony > 0);
            // The range is set before the values because a spin box clamps a value to its range.
            // Three attachments give 1..3 with 1 and 3 preset; none gives 0..0.
            for (QSpinBox *sb : {dlg.JE_ZD_od, dlg.JE_ZD_do})
                sb->setRange(strony > 0 ? 1 : 0, strony);
            dlg.JE_ZD_od->setValue(strony > 0 ? 1 : 0);
            dlg.JE_ZD_do->setValue(strony);
            // ORD-ZU is ticked in advance only for a correction in version 15; in versions 16 to
            // 20 jestv7zu is still passed but the tick starts empty.
            dlg.CB_V_ZU->setChecked(dlg.jestv7zu && v == 15);
            dlg.CB_V_ZZ->setChecked(dlg.jestv7zz);
            dlg.CB_V_ZT->setChecked(dlg.jestv7zt);
            dlg.CB_V_ZZ->setVisible(v <= 18);
            dlg.CB_V_ZT->setVisible(v <= 18);
        } else {
            for (QWidget *k : std::initializer_list<QWidget *>{dlg.RB_V7_dekl, dlg.CB_V_s1, dlg.CB_V_s2, dlg.CB_V_ZD1,
                                                               dlg.CB_V_ZD2, dlg.JE_ZD_od, dlg.JE_ZD_do, dlg.CB_V_ZZ,
                                                               dlg.CB_V_ZT})
                k->hide();
            dlg.RB_V7_info->setChecked(true);
        }
        if (dlg.CB_duplex)
            dlg.CB_duplex->setChecked(true);
        dlg.CE_kwota_vat7->setText(Tdm::myformatcurr(QStringLiteral(",0.00;-,0.00"), w.e_wplata));
        dlg.exec();
        // Copied out because the dialog ends with this block, while printing starts after it.
        rv = dlg.retval;
    } catch (const std::exception &e) {
        pokazBladLog(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), tekstBledu(e),
                     QStringLiteral("Druk VAT7"));
        Grid->setFocus();
        return;
    }
    if (rv.drukuj)
        drukuj(w, v, rv);
    Grid->setFocus();
}

// Prints what the dialog returned. war_v7 4 and 5 give the information printout, 7 the transfer
// form, and 1 the declaration pages and attachments named in lista_v7: "1" and "2" for pages,
// letters for attachments. For 7 and 1 everything goes onto one print job. CDS_ZD must hold the
// rows of this same declaration.
void TForm_VAT7::drukuj(const WierszListyV7 &w, int v, const printing::rretvalprin &rv)
{
    Tdm &d = dm();
    try {
        if (rv.war_v7 == 4 || rv.war_v7 == 5) {
            printing::moje_drukowanie e(this);
            OpcjeInformacji o;
            o.war_v7 = rv.war_v7;
            o.wersja = v;
            o.tytul = Label_okres->text();
            o.celText = w.celText();
            o.eDeklar = w.eDeklar();
            o.status = w.status;
            o.duplex = rv.duplex;
            o.domyslna = rv.defaultpr;
            o.lista_v7 = rv.lista_v7;
            o.rodzajFirmy = m_firma.rodzaj;
            o.data = data_robocza;
            drukujInformacje(e, m_f, w.id, o);
            return;
        }
        const bool deklaracja = rv.war_v7 == 1 && (rv.lista_v7.contains(u'1') || rv.lista_v7.contains(u'2'));
        // U is ORD-ZU, Z is VAT-ZZ, T is VAT-ZT, and A and B are the first and last page of
        // VAT-ZD. With none of them and no page ticked the method returns before a printer is
        // opened, so no empty job is started.
        static const QString kZalaczniki = QStringLiteral("UZTAB");
        bool zalaczniki = false;
        for (QChar c : kZalaczniki)
            zalaczniki = zalaczniki || (rv.war_v7 == 1 && rv.lista_v7.contains(c, Qt::CaseInsensitive));
        if (rv.war_v7 != 7 && !deklaracja && !zalaczniki)
            return;
        std::unique_ptr<print::Surface> s = deklaracje::otworzDrukarke(
            this, rv.war_v7 == 7 ? QStringLiteral("Raport_przelew") : QStringLiteral("Raport_V7"), rv.duplex,
            rv.defaultpr);
        if (!s)
            return;
        d.drukuje(true);
        // Resets the printing state on the way out, including when an exception leaves the block.
        struct Koniec
        {
            Tdm &d;
            ~Koniec() { d.drukuje(false); }
        } koniec{d};
        QString blad;
        QMap<QString, QString> parametry;
        std::optional<report::Szablon> sz;
        if (rv.war_v7 == 7) {
            sz = report::szablon(szablonRaportu(v, QStringLiteral("Raport_przelew")), &blad);
            // The tax office is looked up through a second connection that may be absent; an
            // office that is not found is printed as "<BRAK>".
            const rurz_sk us = d.FBCONNm ? Tdm::get_urz_sk(*d.FBCONNm, m_firma.id_us) : rurz_sk{};
            DanePrzelewuV7 p;
            p.urzad = us.jest ? us.nazwa : QStringLiteral("<BRAK>");
            p.kontoUrzedu = us.konto;
            p.mikrorachunek = m_firma.mikrorach;
            p.rokDaty = data_robocza.toQDate().year();
            p.kwota = rv.kwota_v7;
            p.gotowka = rv.gotowka;
            const aostring slowa = Tdm::slownie(rv.kwota_v7, QString(), 60);
            // The amount in words is used only when it comes back as exactly one line; otherwise
            // slownie_simple supplies the text.
            p.slownie = slowa.size() == 1 ? slowa.front() : Tdm::slownie_simple(rv.kwota_v7);
            p.knaprz = m_firma.knaprz;
            p.nnaprz = m_firma.nnaprz;
            p.anaprz = m_firma.anaprz;
            p.nip = m_firma.dane_listy.nip;
            p.rok = m_okres.rok;
            p.mies = m_okres.mies;
            p.jjpk = m_okres.wersja.jjpk;
            p.korekta = w.cel > 0;
            p.za_okres = m_okres.za_okres;
            parametry = parametryPrzelewuV7(p);
        } else {
            sz = report::szablon(szablonRaportu(v, QStringLiteral("Raport_V7")), &blad);
            DaneRaportu dr;
            dr.wersja = v;
            dr.mies = m_okres.mies;
            dr.za_okres = m_okres.za_okres;
            dr.rok = m_okres.rok;
            dr.nip = m_firma.dane_listy.nip;
            dr.rodzajFirmy = m_firma.rodzaj;
            dr.eDeklar = w.eDeklar();
            dr.status = w.status;
            parametry = parametryDeklaracji(m_f, w.id, dr);
            // only the pages ticked: from the first to the last of them
            if (sz && sz->strony.size() == 2) {
                if (!rv.lista_v7.contains(u'2'))
                    sz->strony.removeLast();
                else if (!rv.lista_v7.contains(u'1'))
                    sz->strony.removeFirst();
            }
        }
        // A missing template is an error only if its pages are wanted. With lista_v7 "U" the
        // declaration template is not needed, and ORD-ZU is still printed.
        const bool strony = rv.war_v7 == 7 || deklaracja;
        if (strony) {
            if (!sz)
                throw std::runtime_error(blad.toStdString());
            report::drukuj(*sz, parametry, *s);
        }
        // the attachments, in the form's order, on the same job
        if (rv.war_v7 == 1) {
            DaneRaportu dr;
            dr.wersja = v;
            dr.mies = m_okres.mies;
            dr.za_okres = m_okres.za_okres;
            dr.rok = m_okres.rok;
            dr.nip = m_firma.dane_listy.nip;
            dr.rodzajFirmy = m_firma.rodzaj;
            // Prints one attachment if its letter was chosen, ignoring case as the test above
            // does. A missing template throws, which ends the printing before zakoncz.
            auto zalacznik = [&](QChar litera, const char *raport) {
                if (!rv.lista_v7.contains(litera, Qt::CaseInsensitive))
                    return;
                QString b;
                const auto z = report::szablon(szablonRaportu(v, QString::fromLatin1(raport)), &b);
                if (!z)
                    throw std::runtime_error(b.toStdString());
                report::drukuj(*z, parametryZalacznika(m_f, w.id, dr, litera), *s);
            };
            zalacznik(u'U', "Raport_ORD_ZU_2");
            zalacznik(u'Z', "Raport_VAT_ZZ");
            zalacznik(u'T', "Raport_VAT_ZT");
            const bool a = rv.lista_v7.contains(u'A', Qt::CaseInsensitive);
            const bool bb = rv.lista_v7.contains(u'B', Qt::CaseInsensitive);
            // Both pages of VAT-ZD come from one template; the page that was not chosen is taken
            // out once, before the loop over the copies.
            if (a || bb) {
                QString b;
                std::optional<report::Szablon> zd = report::szablon(szablonRaportu(v, QStringLiteral("Raport_VAT_ZD_1")), &b);
                if (!zd)
                    throw std::runtime_error(b.toStdString());
                if (!bb)
                    zd->strony.removeLast();
                else if (!a)
                    zd->strony.removeFirst();
                // One set of parameters per attachment. The chosen range counts from 1 and the
                // list from 0: from 2 to 3 prints kopie[1] and kopie[2]. A range beyond the list
                // prints nothing extra.
                const auto kopie = parametryVatZd(m_f, w.id, dr, CDS_ZD);
                for (int i = 1; i <= kopie.size(); ++i)
                    if (i >= rv.s_v7_zd_od && i <= rv.s_v7_zd_do)
                        report::drukuj(*zd, kopie[i - 1], *s);
            }
        }
        // Reached only when everything above was drawn; an exception skips it and is reported
        // below.
        s->zakoncz();
    } catch (const std::exception &e) {
        pokazBladLog(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), tekstBledu(e),
                     QStringLiteral("Druk VAT7"));
    }
}

void TForm_VAT7::Button_kwotyClick()
{
    try {
        const ZestawienieV7 z = zestawienieRoczne(m_f, m_okres.rok, m_okres.mies);
        refekt wynik;
        pokaz_tekst(this, QStringLiteral("Zestawienie"), z.tytul, z.tekst, false, 0, QStringLiteral("Courier"), 716,
                    wynik);
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Zestawienie niemożliwe"), e);
    }
    Grid->setFocus();
}

void TForm_VAT7::Button_escClick()
{
    zamknij();
}

// Keys of the sheet, coming from its klawiszEkranu signal or from keyPressEvent. Esc and F9 act
// only while their button is visible and enabled, so F9 does nothing in a view.
void TForm_VAT7::klawiszArkusza(int klawisz, Qt::KeyboardModifiers mod)
{
    if (klawisz == Qt::Key_Escape) {
        if (Button_anuluj->isVisible() && Button_anuluj->isEnabled()) {
            Button_anuluj->setFocus();
            Button_anulujClick();
        }
    } else if (klawisz == Qt::Key_F9) {
        if (Button_zapisz->isVisible() && Button_zapisz->isEnabled()) {
            // Moving the focus first makes the box being typed in lose it, so its entry is
            // finished before the save reads the sheet.
            Button_zapisz->setFocus();
            Button_zapiszClick();
        }
    } else if ((mod & Qt::AltModifier) && Form_V7) {
        // Alt with a digit picks a page: Key_3 minus Key_0 is 3. Other keys fall outside 0..5 and
        // are ignored. Page 5 is reachable only from version 21 on.
        const int strona = klawisz - Qt::Key_0;
        if (strona >= 0 && strona <= 4 && Form_V7->PC->isTabVisible(strona))
            Form_V7->PC->setCurrentIndex(strona);
        else if (strona == 5 && verdekl_zadokowana > 20)
            Form_V7->PC->setCurrentIndex(5);
    }
}

// Maps a key to a button of the list. True means the key belongs to the list and must go no
// further, false leaves it to the grid or the base class.
bool TForm_VAT7::klawiszListy(QKeyEvent *e)
{
    auto nacisnij = [this](QPushButton *b, void (TForm_VAT7::*akcja)()) {
        if (b->isVisible() && b->isEnabled()) {
            b->setFocus();
            (this->*akcja)();
        }
        // True even when the button is disabled or hidden: the key is still used up and does not
        // reach the grid as something else.
        return true;
    };
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc, &TForm_VAT7::Button_escClick);
    case Qt::Key_Return:
    case Qt::Key_Enter: return nacisnij(Button_view, &TForm_VAT7::Button_viewClick);
    case Qt::Key_F4: return nacisnij(Button_F4, &TForm_VAT7::Button_F4Click);
    case Qt::Key_F6: return nacisnij(Button_edek, &TForm_VAT7::Button_edekClick);
    case Qt::Key_L:
        // Plain L opens the amounts; with Ctrl or Alt it is left to others. P is the reverse and
        // counts only with Ctrl.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        return nacisnij(Button_kwoty, &TForm_VAT7::Button_kwotyClick);
    case Qt::Key_P:
        if (e->modifiers() & Qt::ControlModifier)
            return nacisnij(Button_druk, &TForm_VAT7::Button_drukClick);
        return false;
    default: return false;
    }
}

void TForm_VAT7::keyPressEvent(QKeyEvent *e)
{
    // While a sheet is open its keys are not offered to the list or the base class, so Esc cancels
    // the sheet and does not close the screen.
    if (Panel_dekl->isVisible()) {
        klawiszArkusza(e->key(), e->modifiers());
        return;
    }
    if (!klawiszListy(e))
        EkranDokowany::keyPressEvent(e);
}

// A key handled here is stopped, so keyPressEvent does not get it a second time.
bool TForm_VAT7::eventFilter(QObject *o, QEvent *e)
{
    // The list's keys before the grid's own search by letters.
    if (o == Grid && e->type() == QEvent::KeyPress && !Panel_dekl->isVisible())
        if (klawiszListy(static_cast<QKeyEvent *>(e)))
            return true;
    return EkranDokowany::eventFilter(o, e);
}

// Opens the screen for a month or quarter of the global year. Returns null without a company
// database or when the period's version is not supported; the second case is explained to the
// user.
TForm_VAT7 *show_vat7_declarations(QWidget *owner, QWidget *wroc_do, int za_okres)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return nullptr;
    const OkresV7 o = okresDeklaracji(okres.rok, za_okres, d.firma.vat1m);
    if (!o.wersja.obslugiwana) {
        d.pokaz_info(owner, QStringLiteral("UWAGA"), odmowaLinia1(), odmowaLinia2(), clYellow, clBlack);
        return nullptr;
    }
    db::Connection &f = *d.FBCONNf;
    return static_cast<TForm_VAT7 *>(deklaracje::otworzEkranOkresu(
        owner, wroc_do,
        [&]() -> std::optional<QString> {
            // The period's working row is ensured here; on failure the text is returned as the
            // reason, and an empty optional means success.
            const refekt r = zapewnijWierszRoboczy(f, o, d.firma, autorBiezacy());
            if (!r.ok)
                return r.text;
            return std::nullopt;
        },
        [&]() -> EkranDokowany * { return new TForm_VAT7(owner, f, o, d.firma); },
        [&](EkranDokowany &e) {
            // The cast is valid because the factory above creates a TForm_VAT7. The list is loaded
            // here and not in the constructor, together with the last change of the register and
            // the neighbouring periods.
            auto &ekran = static_cast<TForm_VAT7 &>(e);
            const OstatniaZmiana z = ostatniaZmianaRejestru(f, o.data1, o.data2);
            ekran.Label_last->setText(z.tekst);
            if (z.pozno)
                ekran.Label_last->setStyleSheet(QStringLiteral("font-weight: bold; color: white;"));
            ekran.pokazSasiednie(sasiednieOkresy(f, o));
            ekran.odswiez();
        }));
}

} // namespace vimo::vat7

namespace vimo::vat7 {

// Menu entry: asks for the period and opens the screen for it. Nothing happens without a selected
// company or when the choice is cancelled.
void otworz_vat7_z_menu(QWidget *owner, QWidget *wroc_do)
{
    if (!deklaracje::firmaWybrana(owner))
        return;
    Tdm &d = dm();
    const bool mies = d.firma.vat1m;
    // Decides whether months or quarters are offered. A monthly taxpayer gets months; a quarterly
    // one gets them from October 2020 on, going by the year and month currently set in the
    // program.
    const bool miesiac = mies || okres.rok > 2020 || (okres.rok == 2020 && okres.mc > 9);
    refekt wybrany;
    dialogi::wybierz_okres_deklaracji(owner, miesiac, wybrany);
    if (!wybrany.ok)
        return;
    const int za_okres = wybrany.id;
    // In 2020 a quarterly taxpayer has both kinds of period, and the list offered depends on the
    // current month, not on the one chosen. So month 8 picked from the months is refused because
    // it belongs to a quarter, and quarter 4 picked from the quarters is refused because those
    // months are separate periods.
    if (!mies && okres.rok == 2020) {
        if (miesiac && za_okres < 10) {
            d.pokaz_info(owner, QStringLiteral("UWAGA"),
                         QStringLiteral("Wybrano miesiąc, w którym obowiązuje rozliczenie kwartalne"),
                         QStringLiteral("Zmień okres rozliczeniowy"), clYellow, clBlack);
            return;
        }
        if (!miesiac && za_okres >= 4) {
            d.pokaz_info(owner, QStringLiteral("UWAGA"),
                         QStringLiteral("Wybrano miesiąc, w którym obowiązuje rozliczenie miesięczne"),
                         QStringLiteral("Zmień okres rozliczeniowy"), clYellow, clBlack);
            return;
        }
    }
    show_vat7_declarations(owner, wroc_do, za_okres);
}

} // namespace vimo::vat7
