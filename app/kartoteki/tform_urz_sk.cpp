/*
 * Lists tax offices in a docked screen, lets the user pick one and edits them in a modal dialog.
 * pokaz_urzedy_skarbowe builds the list frame and puts TForm_urz_sk in its lower panel; that form
 * has no data set of its own and works on the frame's CDS. A pick or a cancel is left in
 * dm().urzad_skarbowy, which is set before the screen closes. For F3 and F4 a TForm_US_edit is
 * filled, run and then asked through idp whether the list needs reading again.
 */
#include "tform_urz_sk.h"

#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <stan_pol.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;

namespace vimo::kartoteki {

namespace {

// The fixed colour of the tax-office dialogs.
constexpr TColor kKolorUrzedow = 0x9ED8C8;

// The palette colour needs autoFillBackground, since a child widget does not paint its own
// background by default.
void pokolorujUrzad(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qkolor(kKolorUrzedow));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QPushButton *przyciskUrzedow(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    // Keeps Qt from pressing this button on Enter as a dialog's default; Enter is bound in the key
    // table of the frame.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TForm_US_edit::TForm_US_edit(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_US_edit"));
    setWindowTitle(QStringLiteral("Urząd Skarbowy"));
    pokolorujUrzad(this);
    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    ident = new QSpinBox(this);
    ident->setObjectName(QStringLiteral("ident"));
    ident->setRange(0, 9999);
    ident->setToolTip(QStringLiteral("Do szybkiego wyszukania"));
    auto edycja = [this](const char *nazwa, int dlugosc, const QString &hint) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(dlugosc);
        e->setToolTip(hint);
        e->setMinimumWidth(360);
        return e;
    };
    const QString hint = QStringLiteral("Do umieszczenia w książce i rejestrach");
    Edit_nazwa = edycja("Edit_nazwa", 60, hint);
    Edit_adres = edycja("Edit_adres", 60, hint);
    Edit_konto = edycja("Edit_konto", 40, QString());
    Edit_konto_pit = edycja("Edit_konto_pit", 40, QString());
    Button_zapisz = przycisk(QStringLiteral("Zapisz [PgDn]"), this);
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ident.US"), ident);
    form->addRow(QStringLiteral("Nazwa"), Edit_nazwa);
    form->addRow(QStringLiteral("Adres"), Edit_adres);
    form->addRow(QStringLiteral("Konto VAT"), Edit_konto);
    form->addRow(QStringLiteral("Konto PIT"), Edit_konto_pit);
    v->addLayout(form);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Button_zapisz);
    h->addWidget(Button_esc);
    v->addLayout(h);

    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_US_edit::Button_zapiszClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_US_edit::Button_escClick);
}

// Leaves the dialog open on a refusal, without a connection and on a failed write. idp goes into
// the save as the choice between insert and update and comes back as the id of the stored row.
void TForm_US_edit::Button_zapiszClick()
{
    Tdm &d = dm();
    urzedy::DaneUrzedu u;
    u.idp = idp;
    u.ident = ident->value();
    u.nazwa = Edit_nazwa->text();
    u.adres = Edit_adres->text();
    u.konto = Edit_konto->text();
    u.konto_pit = Edit_konto_pit->text();
    const QString odmowa = urzedy::odmowaZapisu(u);
    if (!odmowa.isEmpty()) {
        d.pokaz_info(Edit_nazwa, QStringLiteral("UWAGA"), odmowa, QString(), clYellow, clBlack);
        Edit_nazwa->setFocus();
        return;
    }
    if (!d.FBCONNm)
        return;
    const refekt r = urzedy::zapisz(*d.FBCONNm, u, login_operatora);
    if (!r.ok) {
        // The editor stays with what was typed: closed, it would be lost.
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych napotkał błąd:"), r.text, clRed,
                     dialogi::kolory::clWhite);
        return;
    }
    // Set before closing, because the caller reads idp once exec has returned.
    idp = r.id;
    zamknij(QDialog::Accepted);
}

// The snapshot waits for the first showing because Button_FxClick fills the fields after
// construction; taken in the constructor, it would make the loaded values look like edits.
void TForm_US_edit::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_US_edit::Button_escClick()
{
    // What was typed is asked about, as an entry form asks.
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_zapiszClick(); }))
        return;
    // Tells Button_FxClick that nothing was saved. It is not reached when the helper returns
    // false, so an id set by a save from the prompt is kept.
    idp = 0;
    zamknij(QDialog::Rejected);
}

bool TForm_US_edit::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        return nacisnij(Button_zapisz);
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default:
        return false;
    }
}

// The frame is both the parent and the source of data; idstart is kept until FormShow, where the
// list is first read.
TForm_urz_sk::TForm_urz_sk(grids::TForm_grid *owner, int idstart_)
    : dialogi::EkranDokowany(owner)
    , forma_grida(owner)
    , idstart(idstart_)
{
    setObjectName(QStringLiteral("Form_urz_sk"));
    setWindowTitle(QStringLiteral("URZĘDY SKARBOWE"));
    pokolorujUrzad(this);
    Button_esc = przyciskUrzedow(QStringLiteral("Zamknij [Esc]"), "Button_esc", this);
    Button_enter = przyciskUrzedow(QStringLiteral("Wskazanie [Enter]"), "Button_enter", this);
    Button_F3 = przyciskUrzedow(QStringLiteral("Nowy [F3]"), "Button_F3", this);
    Button_F4 = przyciskUrzedow(QStringLiteral("Edycja [F4]"), "Button_F4", this);
    Button_Del = przyciskUrzedow(QStringLiteral("Skasuj [Del]"), "Button_Del", this);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 4, 6, 4);
    for (QPushButton *b : {Button_enter, Button_F3, Button_F4, Button_Del})
        h->addWidget(b);
    h->addStretch(1);
    h->addWidget(Button_esc);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_urz_sk::Button_escClick);
    connect(Button_enter, &QPushButton::clicked, this, &TForm_urz_sk::Button_enterClick);
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(true); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(false); });
    connect(Button_Del, &QPushButton::clicked, this, &TForm_urz_sk::Button_DelClick);
}

// Gives an empty string for a closed or empty list and for a missing or NULL field, so callers
// that convert to a number get 0.
QString TForm_urz_sk::pole(const char *nazwa) const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return QString();
    const dane::TField *f = ds.findField(nazwa);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

int TForm_urz_sk::id() const
{
    return pole("ID").toInt();
}

// The search field varies with the caller: FormShow looks for an office code in NR_IDENT, the
// editor for a row id in ID. For example, ("ID", 57) ends on row 57 or, if it is not there, on the
// first row; a value of 0 skips the search.
void TForm_urz_sk::odswiez(const char *poleSzukane, int wartosc)
{
    Tdm &d = dm();
    if (!d.FBCONNm)
        return;
    const refekt r = forma_grida->otworz(*d.FBCONNm, QString::fromLatin1(urzedy::kSqlListy));
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    if (wartosc <= 0 || !forma_grida->CDS.locate(poleSzukane, {db::Value(wartosc)}))
        forma_grida->CDS.first();
}

void TForm_urz_sk::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(QStringLiteral("Lista Urzędów skarbowych"));
    odswiez("NR_IDENT", idstart);
    fg.grid->Hint = QStringLiteral("URZ_SK");
    if (fg.CDS.active())
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("URZ_SK")), QStringLiteral("IM"));
    // Ends the wait that pokaz_urzedy_skarbowe started.
    dm().czekaj(false);
}

// Guarded so that a close after the screen has ended does nothing. The scroll handler is dropped
// and the frame's Timer_close started before this form ends itself.
void TForm_urz_sk::zamknij()
{
    if (zakonczonyJuz())
        return;
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    dialogi::EkranDokowany::zamknij();
}

// Writes ident 0, which replaces the -1 set at opening and so tells a cancelled list from one
// still open.
void TForm_urz_sk::Button_escClick()
{
    Tdm &d = dm();
    d.urzad_skarbowy.jest = false;
    d.urzad_skarbowy.ident = 0;
    zamknij();
}

// The guard comes before the write, or a late Enter could replace the result of a screen already
// closed. The row is read before closing. With no current row id() is 0, so jest is false and the
// screen closes without a pick.
void TForm_urz_sk::Button_enterClick()
{
    if (zakonczonyJuz())
        return;
    dm().urzad_skarbowy = urzedy::wskazanie(id(), pole("NR_IDENT").toInt(), pole("NAZWA"), pole("ADRES"),
                                            pole("KONTO"), pole("KONTO_PIT"));
    zamknij();
}

void TForm_urz_sk::Button_DelClick()
{
    Tdm &d = dm();
    const int biezacy = id();
    if (biezacy <= 0 || !d.FBCONNm)
        return;
    if (d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć dane Urzędu z bazy?"), 2, u'X')) {
        const refekt r = urzedy::usun(*d.FBCONNm, biezacy, login_operatora);
        if (!r.ok)
            d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Kasowanie danych napotkało błąd:"), r.text,
                         clRed, dialogi::kolory::clWhite);
        odswiez("ID", 0);
    }
    forma_grida->grid->setFocus();
}

// idp carries the request in and the outcome out. Editing row 57 passes 57 and a save returns 57,
// so the list is read again at that row; a new office passes -1 and gets its new id; cancelling
// leaves 0 and the list is not read.
void TForm_urz_sk::Button_FxClick(bool nowy)
{
    Tdm &d = dm();
    if (!nowy && id() <= 0)
        return;
    TForm_US_edit dlg(this);
    if (nowy) {
        dlg.Label_tytul->setText(QStringLiteral("Nowy Urząd Skarbowy"));
        dlg.idp = -1;
    } else {
        dlg.Label_tytul->setText(QStringLiteral("Edycja danych"));
        dlg.idp = id();
        dlg.ident->setValue(pole("NR_IDENT").toInt());
        dlg.Edit_nazwa->setText(pole("NAZWA"));
        dlg.Edit_adres->setText(pole("ADRES"));
        dlg.Edit_konto->setText(pole("KONTO"));
        dlg.Edit_konto_pit->setText(pole("KONTO_PIT"));
    }
    dlg.exec();
    if (dlg.idp > 0) {
        d.czekaj(true);
        odswiez("ID", dlg.idp);
        d.czekaj(false);
    }
    forma_grida->grid->setFocus();
}

grids::TForm_grid *pokaz_urzedy_skarbowe(QWidget *owner, int idstart, QWidget *wroc_do)
{
    Tdm &d = dm();
    d.czekaj(true);
    // Clears an earlier pick, so it cannot be taken for the result of this opening.
    d.urzad_skarbowy.jest = false;
    // Below 0 until the list has closed one way or the other.
    d.urzad_skarbowy.ident = -1;
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("PODATKI / URZĘDY SKARBOWE"));
    fg->il_linii_buttonow = 1;
    auto *f = new TForm_urz_sk(fg, idstart);
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        rklawisze_aktywne{vk::Enter, f->Button_enter, Qt::NoModifier, [f](QObject *) { f->Button_enterClick(); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *) { f->Button_FxClick(true); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *) { f->Button_FxClick(false); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
    };
    // Qt does not accept a second layout on a widget, so one is made only where the panel has
    // none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The key handlers above hold f as a plain pointer, so closing the form must not delete it.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    // Opened from the main menu, there is nothing to hand a pick to.
    f->Button_enter->setEnabled(d.stos_poziom > 0);
    return fg;
}

} // namespace vimo::kartoteki
