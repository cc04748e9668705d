/*
 * Equipment list screen: a button panel docked under the shared grid frame. The frame holds the
 * dataset, the grid and the title, while this class supplies the query and the actions.
 * pokaz_wyposazenie builds the pair and binds the keys to the same handlers as the buttons;
 * FormShow loads the rows and sets up the columns. Changes are written by the wyposazenie
 * functions, directly or through the editor, and become visible when the list is read again.
 */
#include "tform_wyposaz.h"

#include "tform_wypos_edit.h"
#include "wyposazenie.h"

#include "tdm.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <podsumowanie.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include "ekrany_p.h"

namespace vimo::srodki {

namespace {

using ekrany_p::przycisk;

} // namespace

TForm_wyposaz::TForm_wyposaz(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_wyposaz"));
    setWindowTitle(QStringLiteral("Wyposażenie"));
    setAutoFillBackground(true);
    Button_ESC = przycisk(QStringLiteral("Zamknij [Esc]"), "Button_ESC", this);
    Button_Del = przycisk(QStringLiteral("Skasuj [Del]"), "Button_Del", this);
    Button_F3 = przycisk(QStringLiteral("Nowy [F3]"), "Button_F3", this);
    Button_F4 = przycisk(QStringLiteral("Edycja [F4]"), "Button_F4", this);
    Button_L = przycisk(QStringLiteral("Sumuj [L]"), "Button_L", this);
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), "Button_druk", this);
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->addWidget(Button_F3, 0, 0);
    g->addWidget(Button_F4, 0, 1);
    g->addWidget(Button_Del, 0, 2);
    g->addWidget(Button_ESC, 0, 3);
    g->addWidget(Button_L, 1, 0);
    g->addWidget(Button_druk, 1, 1);
    // The empty fifth column takes the spare width, which keeps the buttons together at the left.
    g->setColumnStretch(4, 1);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_wyposaz::Button_ESCClick);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_wyposaz::Button_DelClick);
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F3); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F4); });
    connect(Button_L, &QPushButton::clicked, this, &TForm_wyposaz::Button_LClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_wyposaz::Button_drukClick);
}

// Key of the grid's current row; the handlers take 0 or less as no row.
int TForm_wyposaz::biezace_id() const
{
    return ekrany_p::biezaceId(*forma_grida);
}

void TForm_wyposaz::fokusGrida()
{
    ekrany_p::fokusGrida(*forma_grida);
}

// Runs the list query again and passes on the key of the row to stand on, 0 for none in
// particular. True only for the outcome NaWskazanym.
bool TForm_wyposaz::odswiez(int id)
{
    return ekrany_p::odswiezListe(this, *forma_grida, wyposazenie::kSqlListy, {}, id) == ekrany_p::Odczyt::NaWskazanym;
}

void TForm_wyposaz::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(QStringLiteral("Lista wyposażenia"));
    // The read comes before the column setup, because ustawgrid is called only on an open dataset.
    odswiez(0);
    fg.grid->Hint = QStringLiteral("WYPOS");
    if (fg.CDS.active())
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("WYPOS")), QStringLiteral("IM"));
    // Installed after the first read, so the scrolling of that load does not pass through it.
    // Later scrolls reach the frame only while the grid has the focus. The lambda holds this, so
    // Button_ESCClick has to clear it.
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    fokusGrida();
    // Ends the wait state that pokaz_wyposazenie began before building the forms.
    dm().czekaj(false);
}

void TForm_wyposaz::Button_ESCClick()
{
    // Esc and the button both lead here; a form that has already ended must not go through the
    // closing steps again.
    if (zakonczonyJuz())
        return;
    // Cleared first, since the frame and its dataset live on until the timer has run and a scroll
    // must not call into a closed panel.
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

// The row is only marked: usun sets skasowany to 'T' and the list query leaves such rows out, so
// it is gone after the new read. The list is read again after a failed delete as well.
void TForm_wyposaz::Button_DelClick()
{
    Tdm &d = dm();
    const int id = biezace_id();
    if (id <= 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"),
                     QStringLiteral("Kasowanie niemożliwe"), clMoneyGreen, clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć pozycję wyposażenia z bazy?"), 2, u'X'))
        return;
    const refekt r = wyposazenie::usun(*d.FBCONNf, id);
    if (!r.ok)
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Kasowanie danych napotkało błąd:"), r.text, clRed,
                     dialogi::kolory::clWhite);
    odswiez(0);
    fokusGrida();
}

// Serves both F3 and F4. A sender whose object name contains F3 means a new item; another sender,
// or null, means editing, which needs a current row.
void TForm_wyposaz::Button_FxClick(QObject *Sender)
{
    const bool nowy = Sender && Sender->objectName().contains(QStringLiteral("F3"));
    if (!nowy && biezace_id() <= 0) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"),
                        QStringLiteral("Edycja niemożliwa"), clMoneyGreen, clBlack);
        return;
    }
    const int id = nowy ? dodaj_wyposazenie(this) : edytuj_wyposazenie(this, forma_grida->CDS);
    // 0 means the editor was cancelled, and the list keeps its place. After a save the key is
    // passed on, so adding item 57 asks the new list to stand on row 57.
    if (id > 0) {
        dm().czekaj(true);
        odswiez(id);
        dm().czekaj(false);
    }
    fokusGrida();
}

void TForm_wyposaz::Button_LClick()
{
    printing::podsumuj_grid(this, forma_grida->Label_tytul->text(), *forma_grida->grid, forma_grida->tabl_flt,
                            QStringLiteral("#NR#"), QString());
}

void TForm_wyposaz::Button_drukClick()
{
    grids::rparamstamp p;
    p.pars = QStringLiteral("0");
    p.jlp = true;
    p.tyt1 = forma_grida->Label_tytul->text();
    p.tyt3 = dm().firma.nazwaf_1_2;
    p.def_printer = 2;
    p.pole = QStringList{QStringLiteral("data_nab"), QStringLiteral("faktura"), QStringLiteral("nazwa"),
                         QStringLiteral("cena")};
    p.aa = QStringLiteral("1111");
    p.filtry = forma_grida->tabl_flt;
    // Starts as a success; druk_tabeli gets it to report back, and the test below shows its text
    // on failure.
    refekt w{true, 0, 0, 0, QString(), 0};
    printing::druk_tabeli(this, true, *forma_grida->grid, p, w);
    if (!w.ok)
        dm().pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd podczas druku"), w.text, clRed,
                        dialogi::kolory::clWhite);
    fokusGrida();
}

// The frame is built first because the panel takes it as owner. Keys, default filter and docking
// are set before the frame is shown.
void pokaz_wyposazenie(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    // The list reads and posts through the firm's database: none, no list.
    if (!d.FBCONNf) {
        d.info_brak_firmy(owner);
        return;
    }
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĄŻKA / WYPOSAŻENIE"));
    fg->il_linii_buttonow = 2;
    auto *f = new TForm_wyposaz(fg);
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // Each key runs the handler of its button. F3 and F4 also pass the sender on, by which
    // Button_FxClick tells them apart.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_ESC, Qt::NoModifier, [f](QObject *) { f->Button_ESCClick(); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{'L', f->Button_L, Qt::NoModifier, [f](QObject *) { f->Button_LClick(); }},
        rklawisze_aktywne{'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
    };
    // Counted from zero, entry 3 of the list above is F4, the edit. Reordering the entries means
    // changing this number too.
    fg->keyindex4doubleclick = 3;
    // The default filter keeps the items without a liquidation date, that is, those still in use.
    fg->def_flt = {{QStringLiteral("data_likw=null"), QStringLiteral("Pozycje pozostające na wyposażeniu")}};
    // A widget can hold one layout, so one is added only when the panel has none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The key bindings of the frame hold f. A panel deleted on its own close would leave them with
    // a dead pointer while the frame waits for Timer_close.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
}

} // namespace vimo::srodki
