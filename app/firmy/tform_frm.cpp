/*
 * Lists firms in a shared grid frame and lets the user open, add, change or delete one.
 * pokaz_firmy builds the frame and docks the button form in it, and FormShow loads, filters and
 * lays out the rows. The frame's dataset CDS is the shared state: the handlers take the current
 * row from it, hand its id to m_lista for the database work, then call odswiez and ustaw_przyciski
 * so that rows and buttons match again. The open firm's id in dm().firma decides which rows may be
 * changed. Closing goes through Button_escClick, also after a successful choice.
 */
#include "tform_frm.h"

#include "oferta_kopii.h"

#include "tform_frm_edit.h"

#include <bledy_bazy.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tabela_filtrow.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;

namespace vimo::firmy {

namespace {

// The condition of the active firms, the list's start and its default filter.
const QString kWarunekAktywnych = QStringLiteral("ukryta like '%N%'");
const QString kOpisAktywnych = QStringLiteral("Firmy aktywne");

// The object name is more than a label: Button_enterClick looks for "exit" in it and
// Button_FxClick for "F3", so renaming a button changes what its click does.
QPushButton *przyciskFormy(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    // Qt lets Enter press an auto-default button in a dialog; here Enter belongs to the key table
    // set up in pokaz_firmy.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TForm_frm::TForm_frm(grids::TForm_grid *owner)
    : dialogi::EkranDokowany(owner)
    , forma_grida(owner)
    , m_lista(dm())
{
    setObjectName(QStringLiteral("Form_frm"));
    setWindowTitle(QStringLiteral("Form_frm"));
    setAutoFillBackground(true);

    Button_enter = przyciskFormy(QStringLiteral("Wskazanie [^Enter]"), "Button_enter", this);
    Button_enter_exit = przyciskFormy(QStringLiteral("Wskazanie i wyjście [Enter]"), "Button_enter_exit", this);
    Button_esc = przyciskFormy(QStringLiteral("Zamknij [Esc]"), "Button_esc", this);
    Button_F3 = przyciskFormy(QStringLiteral("Nowa firma [F3]"), "Button_F3", this);
    Button_F4 = przyciskFormy(QStringLiteral("Modyfikacja [F4]"), "Button_F4", this);
    Button_Del = przyciskFormy(QStringLiteral("Usunięcie [Del]"), "Button_Del", this);

    // Two rows of buttons, as the frame's lower panel is sized for.
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    g->addWidget(Button_enter, 0, 0);
    g->addWidget(Button_enter_exit, 0, 1);
    g->addWidget(Button_esc, 0, 3);
    g->addWidget(Button_F3, 1, 0);
    g->addWidget(Button_F4, 1, 1);
    g->addWidget(Button_Del, 1, 2);
    // The empty fifth column takes the spare width, which keeps the buttons together on the left.
    g->setColumnStretch(4, 1);

    connect(Button_esc, &QPushButton::clicked, this, &TForm_frm::Button_escClick);
    // The clicked signal does not carry its button, so the lambda passes it; the handler needs it
    // to decide whether the list closes.
    connect(Button_enter, &QPushButton::clicked, this, [this] { Button_enterClick(Button_enter); });
    connect(Button_enter_exit, &QPushButton::clicked, this, [this] { Button_enterClick(Button_enter_exit); });
    connect(Button_Del, &QPushButton::clicked, this, &TForm_frm::Button_DelClick);
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F3); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F4); });
}

// Gives the trimmed text of a column in the current row. A closed or empty dataset, an unknown
// column and a null value all come back as an empty string, so callers need no checks of their
// own.
QString TForm_frm::biezace_pole(const char *pole) const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return QString();
    const dane::TField *f = ds.findField(pole);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Ids of real firms are above 0, so 0 can stand for "no row"; odswiez and ustaw_przyciski rely on
// that.
int TForm_frm::biezace_id() const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return 0;
    const dane::TField *f = ds.findField("ID");
    return f && !f->isNull() ? f->asInteger() : 0;
}

void TForm_frm::pokaz(const KomunikatListy &k)
{
    // Red messages get white as their last colour and the others black, so a clYellow warning is
    // passed with clBlack.
    dm().pokaz_info(this, k.tytul, k.linia1, k.linia2, k.kolor, k.kolor == clRed ? dialogi::kolory::clWhite : clBlack);
}

void TForm_frm::fokusGrida()
{
    // Qt keeps a focus request made on a hidden widget and honours it once the widget is shown,
    // which could pull the focus away later.
    if (forma_grida->grid->isVisible())
        forma_grida->grid->setFocus(Qt::OtherFocusReason);
}

void TForm_frm::ustaw_przyciski()
{
    const int id = biezace_id();
    Button_enter->setEnabled(ListaFirm::moznaWskazac(id));
    Button_enter_exit->setEnabled(ListaFirm::moznaWskazac(id));
    // Choosing depends on the row alone, while changing and deleting also depend on which firm is
    // open. This must therefore run after a scroll and after dm().firma changes.
    const bool zmiana = ListaFirm::moznaZmienic(id, dm().firma.id);
    Button_F4->setEnabled(zmiana);
    Button_Del->setEnabled(zmiana);
    // Off on another firm's row: the buttons say what makes them work.
    const QString dlaczego = zmiana || id < 1 ? QString()
                                             : QStringLiteral("Zmienić lub usunąć można tylko firmę otwartą - "
                                                              "najpierw wskaż ją klawiszem Enter");
    Button_F4->setToolTip(dlaczego);
    Button_Del->setToolTip(dlaczego);
}

bool TForm_frm::odswiez(int id)
{
    Tdm &d = dm();
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!d.FBCONNm) {
        // Closing the dataset makes biezace_id return 0, so no stale row can be acted on without a
        // connection.
        ds.close();
        return false;
    }
    const refekt r = forma_grida->otworz(*d.FBCONNm, QString::fromLatin1(ListaFirm::kSqlListy));
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return false;
    }
    // The dataset keeps its filter across the reload: the rows come back
    // as the user had filtered them.
    if (id > 0 && ds.locate("ID", {db::Value(id)}))
        return true;
    ds.first();
    return false;
}

void TForm_frm::FormShow()
{
    Tdm &d = dm();
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(QStringLiteral("Lista firm"));
    odswiez(d.firma.id);
    dane::ClientDataSet &ds = fg.CDS;

    // The old version's numbers are worth a column only when some firm has one.
    bool saNumery = false;
    // Rows are read by index so that the cursor stays where odswiez put it; the UKRYTA test below
    // reads the current row. The loop stops at the first number above 0.
    if (ds.active())
        if (const dane::TField *numer = ds.findField("NUMER"))
            for (int i = 0; i < ds.recordCount() && !saNumery; ++i) {
                const db::Value &v = ds.row(i).at(static_cast<size_t>(numer->index()));
                saNumery = !v.isNull() && v.toInt() > 0;
            }

    // The list starts with the active firms, unless the open firm is hidden
    // (with no firm open the first row decides).
    const std::pair<QString, QString> aktywne{kWarunekAktywnych, kOpisAktywnych};
    // The default filter is registered even when it is not applied below, as when the open firm is
    // hidden.
    fg.def_flt = {aktywne};
    if (ds.active() && biezace_pole("UKRYTA").startsWith(u'N')) {
        aos nowa;
        grids::filtruj_grid(&fg, fg.tabl_flt, fg.grid, nowa, 0, aos{aktywne}, fg.Panel_grida);
        // Button_FxClick later tests whether tabl_flt is empty to decide if the active checkbox is
        // shown, so the list in force has to be stored here.
        fg.tabl_flt = nowa;
        fg.filtr_0 = fg.tabl_flt;
    }

    fg.grid->Hint = QStringLiteral("FIRMY");
    if (ds.active()) {
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("FIRMY")), QStringLiteral("IM"));
        grids::grid_kol_v(*fg.grid, QStringLiteral("NUMER"), saNumery);
    }

    // Set only after the loading and filtering above, whose cursor moves therefore do not reach
    // it; that is why the buttons are set once by hand afterwards. The frame's own handler is
    // called only while the grid has the focus, the buttons are updated on each scroll.
    ds.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
        ustaw_przyciski();
    };
    ustaw_przyciski();
    // Ends the waiting state that pokaz_firmy switched on before building the frame.
    d.czekaj(false);
}

void TForm_frm::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    // The handler captures this form, so it is detached before closing starts and later cursor
    // moves no longer touch the buttons.
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_frm::Button_enterClick(QObject *Sender)
{
    if (zakonczonyJuz())
        return;
    Tdm &d = dm();
    const int id = biezace_id();
    // The list is read again first, because the firm may have gone since it was shown. An empty
    // list ends here too: id is 0, odswiez(0) returns false and nothing is chosen.
    if (!odswiez(id) || biezace_id() != id) {
        pokaz(KomunikatListy{QStringLiteral("UWAGA"), QStringLiteral("Lista firm uległa zmianie"),
                             QStringLiteral("Spróbuj ponownie"), clYellow});
        ustaw_przyciski();
        fokusGrida();
        return;
    }

    // The open firm chosen again is only reconnected: no lock test, it is ours.
    const int L = d.firma.id;
    const QString nazwaL = d.firma.dane_listy.nazwa;
    if (id != d.firma.id) {
        if (const std::optional<KomunikatListy> k = m_lista.testBlokady(id)) {
            pokaz(*k);
            ustaw_przyciski();
            fokusGrida();
            return;
        }
        try {
            m_lista.ustawFirme(id, biezace_pole("NUMER").toInt());
        } catch (const std::exception &e) {
            // A failed switch leaves no firm marked as open, so the buttons are set against id 0
            // instead of the previous firm.
            d.firma.id = 0;
            pokaz(KomunikatListy{QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd wyboru firmy."),
                                 wNawiasach(tekstBledu(e)), clRed});
            ustaw_przyciski();
            return;
        }
        fokusGrida();
    }

    // Firm L's database is still the connected one.
    oferta_kopii_firmy(d, L, nazwaL, id);

    // Opening comes last, after the copy offer that still needs the previous connection. On
    // failure the message is shown and the list stays up for another choice.
    if (const std::optional<KomunikatListy> k = m_lista.otworz()) {
        pokaz(*k);
        ustaw_przyciski();
        fokusGrida();
        return;
    }

    auto *przycisk = qobject_cast<QPushButton *>(Sender);
    // A missing sender, or one that is not a button, counts as choose and close; only a button
    // without "exit" in its name keeps the list open.
    if (!przycisk || przycisk->objectName().contains(QStringLiteral("EXIT"), Qt::CaseInsensitive)) {
        Button_escClick();
        return;
    }
    ustaw_przyciski();
}

void TForm_frm::Button_DelClick()
{
    if (zakonczonyJuz())
        return;
    Tdm &d = dm();
    const int id = biezace_id();
    // The rule is tested again here although the button may be disabled, and the refusal carries
    // its own message. Nothing is touched until both questions below are answered yes.
    if (const std::optional<KomunikatListy> k = ListaFirm::odmowaUsuniecia(id, d.firma.id)) {
        pokaz(*k);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć firmę?"), 2, u'!'))
        return;
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Na pewno usunąć firmę wraz z danymi?"), 2, u'X'))
        return;
    m_lista.usun(id);
    odswiez(0);
    ustaw_przyciski();
    fokusGrida();
}

void TForm_frm::Button_FxClick(QObject *Sender)
{
    if (zakonczonyJuz())
        return;
    Tdm &d = dm();
    // Without a sender the call is treated as a change of the current firm, not as a new one.
    const bool nowa = Sender && Sender->objectName().contains(QStringLiteral("F3"));
    const int id = biezace_id();
    if (!nowa) {
        if (const std::optional<KomunikatListy> k = ListaFirm::odmowaZmiany(id, d.firma.id)) {
            pokaz(*k);
            return;
        }
    }

    TForm_frm_edit dlg(forma_grida->Panel_grida);
    QPalette p = dlg.palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Window));
    dlg.setPalette(p);
    if (nowa) {
        dlg.Label_tytul->setText(QStringLiteral("Nowa firma:"));
        dlg.CB_aktywna->setChecked(true);
    } else {
        dlg.Label_tytul->setText(QStringLiteral("Firma ") + QString::number(id) + QStringLiteral(" - modyfikacja:"));
        dlg.Edit_nazwa->setText(biezace_pole("NAZWA"));
        dlg.Edit_NIP->setText(biezace_pole("NIP"));
        dlg.CB_aktywna->setChecked(biezace_pole("UKRYTA").startsWith(u'N'));
        // Hiding a firm is offered only where hidden firms stay in view.
        dlg.pokaz_CB = forma_grida->tabl_flt.empty();
    }
    refekt r;
    bool zapisywano = false;
    // The dialog calls this after its own field checks, and false keeps it open with the typed
    // text. It can run several times before exec returns, so r holds the last attempt. The
    // captured locals outlive it because exec blocks here.
    dlg.zapisz = [&] {
        zapisywano = true;
        r = nowa ? m_lista.dodaj(dlg.Edit_nazwa->text(), dlg.Edit_NIP->text())
                 : m_lista.zmien(id, dlg.Edit_nazwa->text(), dlg.Edit_NIP->text(), dlg.CB_aktywna->isChecked());
        if (!r.ok)
            dm().pokaz_info(&dlg, QStringLiteral("BŁĄD"), QStringLiteral("Operacja zakończona porażką"), r.text, clRed,
                            dialogi::kolory::clWhite);
        return r.ok;
    };
    dlg.exec();

    // Cancelling without a save attempt skips the reload. After adding a firm that got id 12 the
    // cursor goes to 12; after a failed add started on row 5 it returns to 5.
    if (zapisywano)
        odswiez(r.ok && nowa ? r.id : id);
    ustaw_przyciski();
    fokusGrida();
}

void pokaz_firmy(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("FIRMY"));
    auto *f = new TForm_frm(fg);

    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // Order matters: keyindex4doubleclick below is a zero-based index into this table, so entry 1
    // must remain plain Enter with Button_enter_exit.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        rklawisze_aktywne{vk::Enter, f->Button_enter_exit, Qt::NoModifier,
                          [f](QObject *s) { f->Button_enterClick(s); }},
        rklawisze_aktywne{vk::Enter, f->Button_enter, Qt::ControlModifier,
                          [f](QObject *s) { f->Button_enterClick(s); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *s) { f->Button_FxClick(s); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
    };
    // A double click on a row chooses the firm and closes the list, as Enter does.
    fg->keyindex4doubleclick = 1;

    // The form follows the lower panel's size as the frame is resized.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The frame's key table and double click point at this form's buttons
    // until the frame itself goes, 20 ms after the form has closed: the form
    // stays (hidden) until then and dies with the frame.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
}

} // namespace vimo::firmy
