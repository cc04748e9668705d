/*
 * Runs the fixed assets screen docked under a grid form: the grid form owns the list and its
 * dataset, and this screen adds the buttons, the note editor and the posting of monthly
 * depreciation. pokaz_srodki_trwale builds both, hands over the active book and binds the keys;
 * FormShow then loads the list and makes the note follow the cursor. The screen remembers the
 * period it was read for, the asset whose note is in the editor, and the id of the entry it
 * posted. That last id blocks a second posting and becomes the screen's result on closing.
 */
#include "tform_sr_trw.h"

#include "amortyzacja.h"
#include "srodki_trwale.h"
#include "tform_st_edit.h"
#include "tform_st_zaksieguj.h"

#include "tdm.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <pokaz_bledu.h>
#include <kolory.h>
#include <podsumowanie.h>
#include <tform_grid.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <za_okresem_pracy.h>

#include <vimo/db/db.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include "ekrany_p.h"


namespace vimo::srodki {

namespace {

using ekrany_p::przycisk;

void blad(QWidget *w, const QString &l1, const QString &l2)
{
    dm().pokaz_info(w, QStringLiteral("BŁĄD"), l1, l2, clRed, dialogi::kolory::clWhite);
}

} // namespace

TForm_sr_trw::TForm_sr_trw(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_sr_trw"));
    setWindowTitle(QStringLiteral("Środki trwałe"));
    setAutoFillBackground(true);
    Button_ESC = przycisk(QStringLiteral("Zamknij [Esc]"), "Button_ESC", this);
    Button_Del = przycisk(QStringLiteral("Skasuj [Del]"), "Button_Del", this);
    Button_F3 = przycisk(QStringLiteral("Nowy [F3]"), "Button_F3", this);
    Button_F4 = przycisk(QStringLiteral("Edycja [F4]"), "Button_F4", this);
    Button_L = przycisk(QStringLiteral("Sumuj [L]"), "Button_L", this);
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), "Button_druk", this);
    Button_F6 = przycisk(QStringLiteral("Przepisz [F6]"), "Button_F6", this);
    Button_F9 = przycisk(QStringLiteral("Księguj [F9]"), "Button_F9", this);
    Button_F7 = przycisk(QStringLiteral("[F7]"), "Button_F7", this);
    Label_zaksiegowano = new QLabel(QStringLiteral("Zaksięgowano"), this);
    Label_zaksiegowano->setVisible(false);
    Label_notes = new QLabel(this);
    Memo_notes = new QPlainTextEdit(this);
    Memo_notes->setObjectName(QStringLiteral("Memo_notes"));
    // Lets eventFilter see the editor losing focus, which saves the note, and Esc before the
    // editor gets it.
    Memo_notes->installEventFilter(this);

    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->addWidget(Button_F3, 0, 0);
    g->addWidget(Button_F4, 0, 1);
    g->addWidget(Button_Del, 0, 2);
    g->addWidget(Button_ESC, 0, 3);
    g->addWidget(Button_L, 1, 0);
    g->addWidget(Button_druk, 1, 1);
    g->addWidget(Button_F6, 1, 2);
    g->addWidget(Button_F9, 2, 0);
    g->addWidget(Label_zaksiegowano, 2, 1);
    g->addWidget(Button_F7, 2, 3);
    g->addWidget(Label_notes, 0, 4);
    g->addWidget(Memo_notes, 1, 4, 2, 1);
    g->setColumnStretch(4, 1);

    connect(Button_ESC, &QPushButton::clicked, this, &TForm_sr_trw::Button_ESCClick);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_sr_trw::Button_DelClick);
    // The button is passed along because Button_FxClick tells a new asset from an edit by the
    // sender's object name.
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F3); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F4); });
    connect(Button_L, &QPushButton::clicked, this, &TForm_sr_trw::Button_LClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_sr_trw::Button_drukClick);
    connect(Button_F6, &QPushButton::clicked, this, &TForm_sr_trw::Button_F6Click);
    connect(Button_F9, &QPushButton::clicked, this, &TForm_sr_trw::Button_F9Click);
    connect(Button_F7, &QPushButton::clicked, this, &TForm_sr_trw::Button_F7Click);
    // A new month posts from the same table, its own posting still to do;
    // a new year reads its own table.
    new dialogi::ZaOkresemPracy(
        this, [this](rokres o) { return o.rok != rok || o.mc != mc; },
        [this](rokres o) {
            // Going from 5/2024 to 6/2024 skips this block; going from 12/2024 to 1/2025 runs it.
            // Zeroing m_notatkaId makes pokazNotatke read the note again even if the cursor row
            // has the same id.
            if (o.rok != rok) {
                odswiez(0);
                m_notatkaId = 0;
                pokazNotatke();
            }
            // odswiez updates rok but not mc, so the month is stored here; otherwise the period
            // would keep looking changed.
            mc = o.mc;
            // -1 means nothing is posted yet, which lets Button_F9Click through again.
            id_doksiegowane = -1;
            Label_zaksiegowano->setVisible(false);
            Button_F9->setEnabled(ak.id_ks > 0);
        });
}

bool TForm_sr_trw::eventFilter(QObject *o, QEvent *e)
{
    if (o == Memo_notes) {
        if (e->type() == QEvent::FocusOut)
            zapiszNotatke();
        else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            // Moving the focus to the list takes it from the editor, so Esc saves the note through
            // the FocusOut branch. Returning true stops the key here, so it does not go on to the
            // Esc that closes the list.
            fokusGrida();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

int TForm_sr_trw::biezace_id() const
{
    return ekrany_p::biezaceId(*forma_grida);
}

void TForm_sr_trw::fokusGrida()
{
    ekrany_p::fokusGrida(*forma_grida);
}

// Returns true only when the cursor landed on the asked id. The note is refreshed here only for
// NaPierwszym, so a caller passing a real id, like Button_FxClick, refreshes it itself.
bool TForm_sr_trw::odswiez(int id)
{
    // Set first, because both the title and the query parameter take the year from rok.
    rok = okres.rok;
    pokazTytul();
    const ekrany_p::Odczyt o = ekrany_p::odswiezListe(this, *forma_grida, srodki::kSqlListy, {rok}, id);
    if (o == ekrany_p::Odczyt::NaPierwszym)
        pokazNotatke();
    return o == ekrany_p::Odczyt::NaWskazanym;
}

void TForm_sr_trw::pokazTytul()
{
    forma_grida->Label_tytul->setText(QStringLiteral("Lista Środków trwałych (tabela dotyczy ") + QString::number(rok)
                                      + QStringLiteral(" roku)."));
}

void TForm_sr_trw::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    odswiez(0);
    fg.grid->Hint = QStringLiteral("SRTRW");
    if (fg.CDS.active())
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("SRTRW")), QStringLiteral("IM"));
    // Hooked up after the first load, so the note for the starting row is shown by the explicit
    // call below. The grid form's own scroll handling runs only while the grid has focus, but the
    // note follows the cursor either way.
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
        pokazNotatke();
    };
    mc = okres.mc;
    // Posting needs an active book and no entry posted from this screen yet.
    Button_F9->setEnabled(ak.id_ks > 0 && id_doksiegowane < 0);
    pokazNotatke();
    dm().czekaj(false);
}

void TForm_sr_trw::pokazNotatke()
{
    const int id = biezace_id();
    // The same row is not read again, so text being typed is not overwritten by a repeated scroll
    // event. Code that needs a fresh read sets m_notatkaId to 0 first.
    if (id == m_notatkaId && id > 0)
        return;
    // zapiszNotatke writes to this id, so it has to change together with the text in the editor.
    m_notatkaId = id;
    if (id > 0 && dm().FBCONNf) {
        QList<QString> linie;
        dm().read_blob(id, QStringLiteral("F"), QStringLiteral("sr_trw"), QStringLiteral("notes"), linie);
        Memo_notes->setPlainText(QStringList(linie).join(u'\n').left(5000));
        const dane::TField *opis = forma_grida->CDS.findField("OPIS");
        Label_notes->setText(QStringLiteral("Opis pozycji \"") + (opis ? opis->asString().trimmed() : QString())
                             + QStringLiteral("\":"));
        Label_notes->setVisible(true);
        Memo_notes->setEnabled(true);
        Button_F7->setVisible(true);
        Button_F7->setEnabled(true);
    } else {
        // With no row or no database the editor is emptied and disabled, which also makes
        // Button_F7Click do nothing.
        Memo_notes->clear();
        Memo_notes->setEnabled(false);
        Label_notes->setVisible(false);
        Button_F7->setVisible(false);
    }
}

void TForm_sr_trw::zapiszNotatke()
{
    // Saves under the id the text was loaded for, not the row the cursor is on now. An id of 0 or
    // less means the editor belongs to no asset, so there is nothing to write.
    if (m_notatkaId <= 0 || !dm().FBCONNf)
        return;
    const refekt r = dm().update_blob(m_notatkaId, QStringLiteral("F"), QStringLiteral("sr_trw"),
                                      QStringLiteral("notes"), Memo_notes->toPlainText().toUtf8());
    if (!r.ok)
        dm().qq(r.text);
}

void TForm_sr_trw::Button_F7Click()
{
    if (Memo_notes->isEnabled())
        Memo_notes->setFocus();
}

void TForm_sr_trw::Button_ESCClick()
{
    // A second Esc or click during closing stops here, so the result and the timer are set once.
    if (zakonczonyJuz())
        return;
    // The handler captures this screen, so it is unhooked before closing; a later scroll of the
    // dataset would otherwise call back into it.
    forma_grida->CDS.afterScroll = nullptr;
    // The caller gets the id of the posted entry, or 0 when nothing was posted, since -1 is turned
    // into 0.
    forma_grida->ustawWynik(dialogi::WynikEkranu{id_doksiegowane > 0 ? id_doksiegowane : 0, 0});
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_sr_trw::Button_DelClick()
{
    Tdm &d = dm();
    const int id = biezace_id();
    if (id <= 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"),
                     QStringLiteral("Kasowanie niemożliwe"), clMoneyGreen, clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć środek trwały z bazy?"), 2, u'X'))
        return;
    const refekt r = srodki::usun(d, *d.FBCONNf, id);
    if (!r.ok)
        blad(this, QStringLiteral("Kasowanie danych napotkało błąd:"), r.text);
    // The list is read again even after a failed delete, so it shows what the database holds.
    odswiez(0);
    fokusGrida();
}

void TForm_sr_trw::Button_FxClick(QObject *Sender)
{
    // A null sender, or any name without "F3", counts as an edit, which then needs a current row.
    const bool nowy = Sender && Sender->objectName().contains(QStringLiteral("F3"));
    if (!nowy && biezace_id() <= 0) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"),
                        QStringLiteral("Edycja niemożliwa"), clMoneyGreen, clBlack);
        return;
    }
    // An id above 0 is the asset to return to; anything else leaves the list unread and just gives
    // the focus back.
    const int id = nowy ? dodaj_srodek_trwaly(this) : edytuj_srodek_trwaly(this, forma_grida->CDS);
    if (id > 0) {
        dm().czekaj(true);
        odswiez(id);
        // After an edit the id is unchanged, and without this reset pokazNotatke would return
        // early and keep the old description in the label.
        m_notatkaId = 0;
        pokazNotatke();
        dm().czekaj(false);
    }
    fokusGrida();
}

void TForm_sr_trw::Button_LClick()
{
    printing::podsumuj_grid(this, forma_grida->Label_tytul->text(), *forma_grida->grid, forma_grida->tabl_flt,
                            QStringLiteral("#ROK#WSP#STAWKA#KWOTA_MC#NR_KLAS#"),
                            QStringLiteral("#mc1#mc2#mc3#mc4#mc5#mc6#mc7#mc8#mc9#mc10#mc11#mc12#"));
}

void TForm_sr_trw::Button_drukClick()
{
    grids::rparamstamp p;
    p.pars = QStringLiteral("0");
    p.jlp = true;
    p.tyt1 = forma_grida->Label_tytul->text();
    p.tyt3 = dm().firma.nazwaf_1_2;
    p.pole = QStringList{QStringLiteral("data_przyj"), QStringLiteral("opis"),      QStringLiteral("nr_ewid"),
                         QStringLiteral("nr_fv"),      QStringLiteral("wart_pocz"), QStringLiteral("wart_pocz_akt"),
                         QStringLiteral("umorz_akt"),  QStringLiteral("stawka"),    QStringLiteral("kwota_rok"),
                         QStringLiteral("data_wycof")};
    // One digit for each of the ten columns in pole, by position; the 2s fall on wart_pocz,
    // wart_pocz_akt, umorz_akt and kwota_rok. Adding or moving a column means changing this string
    // too.
    p.aa = QStringLiteral("1111222121");
    p.str_od = 1;
    p.str_do = 9999;
    p.filtry = forma_grida->tabl_flt;
    // Starts as a success, so the error window appears only if printing reports a failure in w.
    refekt w{true, 0, 0, 0, QString(), 0};
    printing::druk_tabeli(this, true, *forma_grida->grid, p, w);
    if (!w.ok)
        blad(this, QStringLiteral("Wystąpił błąd podczas druku"), w.text);
    fokusGrida();
}

void TForm_sr_trw::Button_F6Click()
{
    Tdm &d = dm();
    const bool pusta = !forma_grida->CDS.active() || forma_grida->CDS.isEmpty();
    if (!d.taknie(QStringLiteral("podejmij decyzję"), QStringLiteral("Przepisać tabelę z roku poprzedniego?"),
                  pusta ? 1 : 2, pusta ? u'?' : u'!'))
        return;
    // Blocks the whole screen while the copy runs, so no other button can act on the list; every
    // outcome below reaches the matching setEnabled(true).
    setEnabled(false);
    d.czekaj(true);
    int pominiete = 0;
    const refekt r = srodki::przepisz(d, *d.FBCONNf, okres.rok, &pominiete);
    d.czekaj(false);
    if (!r.ok) {
        blad(this, QStringLiteral("Wystąpił błąd"), r.text);
    } else if (r.id == 0 && pominiete == 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Tabela w poprzednim roku jest pusta"), QString(),
                     clMoneyGreen, clBlack);
    } else {
        // r.id is the number of copied assets here, not a row id. With 12 assets last year and 9
        // already copied, r.id is 3 and pominiete 9: the list is reloaded and both numbers are
        // shown. A first copy of all 12 reloads without a message.
        if (r.id > 0)
            odswiez(0);
        // A second copy adds only what is missing and says how many it
        // copied, none included, and how many it left.
        if (pominiete > 0)
            d.pokaz_info(this, QStringLiteral("Komunikat"),
                         QStringLiteral("Przepisano tylko brakujące środki: ") + QString::number(r.id),
                         QStringLiteral("Pominięto już przepisane: ") + QString::number(pominiete), clMoneyGreen,
                         clBlack);
    }
    setEnabled(true);
    fokusGrida();
}

void TForm_sr_trw::Button_F9Click()
{
    Tdm &d = dm();
    // Repeats the button's conditions and also checks the database, which is dereferenced below.
    if (ak.id_ks <= 0 || id_doksiegowane > 0 || !d.FBCONNf)
        return;
    Tdm::DialogiKsiegowania dialogi;
    dialogi.potwierdz = [this](const QString &tytul, TColor kolor) {
        return dialogi::potwierdz_pozniejsze_ksiegowanie(this, tytul, kolor);
    };
    const rmozna_ksiegowac m = d.czy_mozna_kiegowac(*d.FBCONNf, false, ak, dialogi);
    if (!m.ok)
        return;
    // Stays off while the dialog is open and is turned on again below only if nothing was posted.
    Button_F9->setEnabled(false);

    // The rows the list shows, under its filter; the cursor is put back.
    std::vector<srodki::OdpisSrodka> odpisy;
    dane::ClientDataSet &ds = forma_grida->CDS;
    // Builds the name of the month's column, for example MC5 for May.
    const std::string kolumna = "MC" + std::to_string(okres.mc);
    if (ds.active()) {
        // The loop moves the list's own cursor, so the row number is kept; 0 or less means there
        // is no row to go back to.
        const int nr = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next()) {
            const dane::TField *k = ds.findField(kolumna);
            // An empty month, or a missing column, gives a zero amount, and the asset is still
            // passed on.
            odpisy.push_back({ds.fieldByName("ID").asInteger(), k && !k->isNull() ? k->asCurrency() : Money(),
                              ds.fieldByName("OPIS").asString()});
        }
        if (nr > 0)
            ds.setRecNo(nr);
    }
    // The dialog starts from the sum of the same rows that are later handed to zaksieguj, so the
    // proposed amount and the list of assets come from one reading.
    TForm_st_zaksieguj dlg(this, srodki::do_zaksiegowania(okres.rok, okres.mc, m.minday, srodki::suma(odpisy)));
    // A posting the book refuses is said over the form, which stays open
    // with what was typed.
    ksiega::Wynik w;
    // Runs on the dialog's request, possibly more than once, and leaves its last result in w,
    // which is declared outside so it can be read after exec.
    dlg.zapis = [&] {
        w = srodki::zaksieguj(d, *d.FBCONNf, ak, okres.rok, okres.mc, dlg.dzien(), dlg.wynik(), odpisy);
        if (!w.ok)
            blad(&dlg, QStringLiteral("Zapis zakończony porażką"), wNawiasach(w.text));
        return w.ok;
    };
    dlg.exec();
    // Both conditions matter: cancelling after a refused attempt ends in the else branch, and F9
    // can be used again.
    if (dlg.ico == 1 && w.ok) {
        // Keeps F9 blocked until the period changes, and is the id Button_ESCClick returns.
        id_doksiegowane = w.id_kpr;
        Label_zaksiegowano->setVisible(true);
    } else {
        Button_F9->setEnabled(true);
    }
    fokusGrida();
}

grids::TForm_grid *pokaz_srodki_trwale(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega)
{
    Tdm &d = dm();
    // The list reads and posts through the firm's database: none, no list.
    if (!d.FBCONNf) {
        // The caller gets null here and has to be ready for it.
        d.info_brak_firmy(owner);
        return nullptr;
    }
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĄŻKA / ŚRODKI TRWAŁE"));
    // Matches the three button rows, 0 to 2, laid out in the constructor.
    fg->il_linii_buttonow = 3;
    auto *f = new TForm_sr_trw(fg);
    // Has to be set before the form is shown, because FormShow decides from ak whether F9 is
    // enabled.
    f->ak = ksiega;
    f->Button_F9->setEnabled(ksiega.id_ks > 0);
    // Opened from the menu the list has no book to post into: the button says where it works.
    if (ksiega.id_ks <= 0)
        f->Button_F9->setToolTip(QStringLiteral("Brak aktywnej księgi - amortyzację księguje się z listy otwartej "
                                                "w Książce klawiszem \"Tabela środków trwałych [T]\""));
    f->Button_F7->setToolTip(QStringLiteral("Przejście do notatki środka trwałego"));

    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // Keys run the same handlers as clicks. F3 and F4 also pass their sender on, since
    // Button_FxClick needs it to choose between adding and editing.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_ESC, Qt::NoModifier, [f](QObject *) { f->Button_ESCClick(); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{'L', f->Button_L, Qt::NoModifier, [f](QObject *) { f->Button_LClick(); }},
        rklawisze_aktywne{'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
        rklawisze_aktywne{uint16_t(117), f->Button_F6, Qt::NoModifier, [f](QObject *) { f->Button_F6Click(); }},
        rklawisze_aktywne{vk::F9, f->Button_F9, Qt::NoModifier, [f](QObject *) { f->Button_F9Click(); }},
        rklawisze_aktywne{uint16_t(118), f->Button_F7, Qt::NoModifier, [f](QObject *) { f->Button_F7Click(); }},
    };
    // Counted from 0, entry 3 of the list above is F4, so a double click edits the row; reordering
    // the entries means changing this index.
    fg->keyindex4doubleclick = 3;
    // A widget can hold only one layout, so one is made only if the panel has none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // Closing must not delete the screen on its own, because the key handlers stored in fg still
    // hold f.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return fg;
}

} // namespace vimo::srodki
