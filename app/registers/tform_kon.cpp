/*
 * Lists the contractors in a common grid frame, where they can be picked, added, edited, deleted
 * or checked by tax number. The frame owns the data set and the grid, while the form here supplies
 * the buttons and the key handlers that work on them. On showing, the list is loaded, sorted by
 * tax number or by short name depending on the starting values, and placed on the wanted row. A
 * pick or a cancel is not returned by a call: it is left in the shared dm() object, after which a
 * timer of the frame closes the screen.
 */
#include "tform_kon.h"

#include "kontrahenci.h"
#include "komunikaty_rejestrow.h"
#include "tform_kon_edit.h"
#include "uslugi_nip.h"

#include <dbgrid.h>
#include <eksport_listy.h>
#include <katalog_kolumn.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


namespace vimo::registers {

namespace {

// The IS NULL test is needed because NOT applied to a comparison with NULL is still unknown, which
// would drop rows whose mark was never set. zWiersza reads these columns by name; one removed here
// would raise no error there, just leave its field empty.
constexpr const char kSqlKontrahentow[] =
    "SELECT logo, nazwa, adres, nip, opis, def_nr, regon, pesel, tel1, konto, email, nazwa_pelna, adres_pelny, uwagi,"
    " g_tp, g_mk, g_vat_rr, g_imp, g_ro, id FROM kontrahenci WHERE skasowany IS NULL OR NOT TRIM(skasowany)='T'";

// Gives 1 for a stored 1 and 0 for the rest: a missing column, NULL or another number such as 2.
int8_t znacznik(dane::ClientDataSet &ds, const char *pole)
{
    const dane::TField *f = ds.findField(pole);
    return f && !f->isNull() && f->asInteger() == 1 ? 1 : 0;
}

// A missing column and NULL both become empty text, so callers need not tell them apart.
QString tekstKontrahenta(dane::ClientDataSet &ds, const char *pole)
{
    const dane::TField *f = ds.findField(pole);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// The current row as the record the screens hand around.
rkontr zWiersza(dane::ClientDataSet &ds)
{
    rkontr k;
    const dane::TField *id = ds.findField("ID");
    // An id of 0 stands for no contractor, the same convention as in biezace_id.
    k.id = id && !id->isNull() ? id->asInteger() : 0;
    k.logo = tekstKontrahenta(ds, "LOGO");
    k.nazwa = tekstKontrahenta(ds, "NAZWA");
    k.adres = tekstKontrahenta(ds, "ADRES");
    k.nip = tekstKontrahenta(ds, "NIP");
    k.opis = tekstKontrahenta(ds, "OPIS");
    k.nr_dok = tekstKontrahenta(ds, "DEF_NR");
    k.regon = tekstKontrahenta(ds, "REGON");
    k.pesel = tekstKontrahenta(ds, "PESEL");
    k.tel = tekstKontrahenta(ds, "TEL1");
    k.konto = tekstKontrahenta(ds, "KONTO");
    k.email = tekstKontrahenta(ds, "EMAIL");
    k.nazwa_plus = tekstKontrahenta(ds, "NAZWA_PELNA");
    k.adres_plus = tekstKontrahenta(ds, "ADRES_PELNY");
    k.uwagi = tekstKontrahenta(ds, "UWAGI");
    k.tp = znacznik(ds, "G_TP");
    k.mk = znacznik(ds, "G_MK");
    k.vat_rr = znacznik(ds, "G_VAT_RR");
    k.imp = znacznik(ds, "G_IMP");
    k.ro = znacznik(ds, "G_RO");
    return k;
}

} // namespace

TForm_kon::TForm_kon(grids::TForm_grid *owner, int idstart_, const QString &nipstart_, const QString &logostart_)
    : dialogi::EkranDokowany(owner), forma_grida(owner), idstart(idstart_), nipstart(nipstart_), logostart(logostart_)
{
    setObjectName(QStringLiteral("TForm_kon"));
    setWindowTitle(QStringLiteral("Kontrahenci"));
    auto *l = new QGridLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    auto przycisk = [&](const char *nazwa, const QString &caption, int k) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(nazwa));
        // Clicking a button leaves the keyboard focus in the grid. The scroll handler set in
        // FormShow depends on that focus.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b, 0, k);
        return b;
    };
    Button_enter = przycisk("Button_enter", QStringLiteral("Wskazanie [Enter]"), 0);
    Button_F3 = przycisk("Button_F3", QStringLiteral("Nowy [F3]"), 1);
    Button_F4 = przycisk("Button_F4", QStringLiteral("Edycja [F4]"), 2);
    Button_Del = przycisk("Button_Del", QStringLiteral("Skasuj [Del]"), 3);
    Button_GUS = przycisk("Button_GUS", QStringLiteral("GUS/BIR/VIES [F6]"), 4);
    Button_esc = przycisk("Button_esc", QStringLiteral("Zamknij [Esc]"), 5);
    Button_esc->setLayoutDirection(Qt::RightToLeft); // the mark of a screen's closing button
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać..."), this);
    Label_czekaj->setObjectName(QStringLiteral("Label_czekaj"));
    Label_czekaj->hide();
    l->addWidget(Label_czekaj, 0, 6);
    l->setColumnStretch(7, 1);
    // A child widget does not paint its own background by default; without this the palette colour
    // below would not be seen.
    setAutoFillBackground(true);
    QPalette p = palette();
    // The noted value has its bytes in the order blue, green, red: 66, 77, AA. QColor takes red
    // first, hence AA, 77, 66.
    p.setColor(QPalette::Window, QColor(0xAA, 0x77, 0x66)); // $6677AA
    setPalette(p);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_kon::Button_escClick);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_kon::Button_DelClick);
    // New and edit share one slot that tells them apart by the sender, so the button is passed
    // explicitly.
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F3); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(Button_F4); });
    connect(Button_enter, &QPushButton::clicked, this, &TForm_kon::Button_enterClick);
    connect(Button_GUS, &QPushButton::clicked, this, &TForm_kon::Button_GUSClick);

    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // The frame handles the keys, so the shortcuts are registered with it, each with its button
    // and handler. The handlers hold this form's pointer and must not run after it is gone. For F3
    // and F4 the sender decides the action: if it is not Button_F3, the row is edited.
    owner->klawisze_aktywne = {
        {vk::Esc, Button_esc, Qt::NoModifier, [this](QObject *) { Button_escClick(); }},
        {vk::Del, Button_Del, Qt::NoModifier, [this](QObject *) { Button_DelClick(); }},
        {vk::F3, Button_F3, Qt::NoModifier, [this](QObject *s) { Button_FxClick(s); }},
        {vk::F4, Button_F4, Qt::NoModifier, [this](QObject *s) { Button_FxClick(s); }},
        {vk::Enter, Button_enter, Qt::NoModifier, [this](QObject *) { Button_enterClick(); }},
        {117, Button_GUS, Qt::NoModifier, [this](QObject *) { Button_GUSClick(); }},
    };
    owner->keyindex4doubleclick = 4;
    owner->il_linii_buttonow = 1;
}

// Returns 0 for a closed or empty list or a missing id; the callers treat values up to 0 as no
// row.
int TForm_kon::biezace_id() const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return 0;
    const dane::TField *f = ds.findField("ID");
    return f && !f->isNull() ? f->asInteger() : 0;
}

void TForm_kon::fokusGrida()
{
    if (forma_grida->grid->isVisible())
        forma_grida->grid->setFocus(Qt::OtherFocusReason);
}

// True means the row with the given id was found. False covers a failed load as well as a good one
// without that row, for instance after odswiez(0), which ends on the first row.
bool TForm_kon::odswiez(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return false;
    dane::ClientDataSet &ds = forma_grida->CDS;
    const refekt r = forma_grida->otworz(*d.FBCONNf, QString::fromLatin1(kSqlKontrahentow));
    if (!r.ok) {
        info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(r.text));
        return false;
    }
    // The sort order is decided anew at each load: by NIP while nipstart holds text, otherwise by
    // LOGO. Clearing nipstart before a reload therefore switches the order.
    const bool poNip = !nipstart.trimmed().isEmpty();
    // ID as the second key gives rows with the same NIP a fixed order.
    ds.addIndex(dane::TIndexDef{"index_NIP", "NIP;ID", false, true, {}});
    ds.addIndex(dane::TIndexDef{"index_LOGO", "LOGO;ID", false, true, {}});
    ds.setIndexName(poNip ? "index_NIP" : "index_LOGO");
    if (id > 0 && ds.locate("ID", {db::Value(id)}))
        return true;
    ds.first();
    return false;
}

// Tries the starting values in order of precision: the id, then the NIP, then the logo. If a NIP
// was given but not found, the logo is not tried and the first row is taken.
void TForm_kon::ustawPozycje()
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return;
    if (idstart >= 1 && ds.locate("ID", {db::Value(idstart)}))
        return;
    const QString nip = nipstart.trimmed();
    const QString logo = logostart.trimmed();
    if (!nip.isEmpty()) {
        // Digits only: a NIP typed with dashes or a country prefix finds the
        // contractor stored either way.
        const QString cyfry = Tdm::stringcyfrowy(nip);
        if (!cyfry.isEmpty()) {
            const grids::cds_stan stan = grids::freeze_on(ds);
            dane::TBookmark znaleziony = 0;
            for (ds.first(); !ds.eof(); ds.next()) {
                // Both sides are reduced to digits, so "PL 111-222-33-44" becomes 1112223344 and
                // matches a stored "111-222-33-44". As contains is used, a shorter entry such as
                // 222 matches too, and the first hit in NIP order wins.
                if (Tdm::stringcyfrowy(ds.fieldByName("NIP").asString()).contains(cyfry)) {
                    znaleziony = ds.bookmark();
                    break;
                }
            }
            grids::freeze_off(stan, false);
            // The scan just remembers the match; the move is made after freeze_off, on the
            // unfrozen data set. A bookmark of 0 means no match.
            if (znaleziony && ds.gotoBookmark(znaleziony))
                return;
        }
        // Also serves a text without any digits, for which the scan above is skipped.
        if (ds.locate("NIP", {db::Value(nip.toStdString())}, {true, true}))
            return;
        ds.first();
        return;
    }
    if (!logo.isEmpty() && ds.locate("LOGO", {db::Value(logo.toStdString())}, {true, true}))
        return;
    ds.first();
}

// The order matters: the data must be loaded before the columns are set up, the sorted column is
// found from the index chosen by odswiez, and the starting row is set before the scroll handler is
// attached.
void TForm_kon::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(QStringLiteral("Lista kontrahentów"));
    odswiez(0);
    fg.grid->Hint = QStringLiteral("KONTR");
    if (fg.CDS.active()) {
        try {
            grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("KONTR")), QStringLiteral("IM"));
        } catch (const std::exception &) {
            // Without the catalogue the grid keeps its plain columns.
        }
    }
    // The column the list is sorted by takes the cursor and stands out white.
    if (grids::TColumn *k = fg.grid->Columns.findByField(
            fg.CDS.indexName() == "index_NIP" ? QStringLiteral("NIP") : QStringLiteral("LOGO"))) {
        k->Color = grids::kolory_grida::clWindow;
        fg.grid->setSelectedIndex(k->Index());
        fg.grid->update();
    }
    ustawPozycje();
    // Attached last, so the moves made by ustawPozycje do not trigger it. Later moves are passed
    // on to the frame just while the grid has the focus.
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    fokusGrida();
    // Ends the waiting state begun in pokaz_kontrahentow.
    dm().czekaj(false);
}

// Cancels: the shared record is marked as not picked. The screen closes later, by timer, so
// m_zamknieta stops a second key press, or an Enter after Esc, from changing the result in the
// meantime.
void TForm_kon::Button_escClick()
{
    if (m_zamknieta)
        return;
    m_zamknieta = true;
    Tdm &d = dm();
    d.kontrahent.wskazano = false;
    d.kontrahent.id = 0;
    // The handler holds this form's pointer, so it is detached before closing begins.
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
}

void TForm_kon::Button_enterClick()
{
    // Both the button and the key come here, so the button's state is tested again. It is disabled
    // when the list was opened from the menu, where there is nothing to pick for.
    if (m_zamknieta || !Button_enter->isVisible() || !Button_enter->isEnabled())
        return;
    if (biezace_id() <= 0) {
        info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QStringLiteral("Wskazanie niemożliwe"));
        return;
    }
    Tdm &d = dm();
    dane::ClientDataSet &ds = forma_grida->CDS;
    rkontr k = zWiersza(ds);
    k.wskazano = true;
    // Notes which column the list was sorted by and the picked row's value in it. A list opened
    // with a NIP uses index_NIP and so stores "NIP" with k.nip.
    const std::string indeks = ds.indexName();
    if (indeks == "index_NIP")
        d.kontr_pozycja = rkontr_pozycja{QStringLiteral("NIP"), k.nip};
    else if (indeks == "index_LOGO")
        d.kontr_pozycja = rkontr_pozycja{QStringLiteral("LOGO"), k.logo};
    else
        d.kontr_pozycja = rkontr_pozycja{QStringLiteral("ID"), k.id};
    d.kontrahent = k;
    m_zamknieta = true;
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
}

// The list is re-read even when the deletion failed, and odswiez(0) then stands on the first row.
void TForm_kon::Button_DelClick()
{
    const int id = biezace_id();
    if (id <= 0) {
        info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QStringLiteral("Kasowanie niemożliwe"));
        return;
    }
    Tdm &d = dm();
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć dane kontrahenta z bazy?"), 2, u'X'))
        return;
    const refekt r = skasuj_kontrahenta(*d.FBCONNf, id, login_operatora);
    if (!r.ok)
        info(this, QStringLiteral("BŁĄD"), QStringLiteral("Kasowanie danych napotkało błąd:"), r.text);
    odswiez(0);
    fokusGrida();
}

void TForm_kon::Button_FxClick(QObject *Sender)
{
    const bool nowy = Sender == Button_F3;
    dane::ClientDataSet &ds = forma_grida->CDS;
    rkontr k;
    if (nowy) {
        // An id of -1 marks a new contractor. The name and NIP the list was opened with are
        // offered as a start, so they need not be typed again.
        k.id = -1;
        k.logo = logostart.trimmed();
        k.nip = nipstart.trimmed();
    } else {
        if (biezace_id() <= 0) {
            info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QStringLiteral("Edycja niemożliwa"));
            return;
        }
        k = zWiersza(ds);
    }
    // The grid's data set stays frozen while the editor is open. The row was copied into k
    // beforehand, so the editor does not read from the set.
    const grids::cds_stan stan = grids::freeze_on(ds);
    const int id = edytuj_kontrahenta(this, k);
    grids::freeze_off(stan, !nowy);
    if (id > 0) {
        dm().czekaj(true);
        // Cleared before odswiez, which reads nipstart: the list comes back in LOGO order. A later
        // F3 then starts with empty fields.
        logostart.clear();
        nipstart.clear();
        odswiez(id);
        dm().czekaj(false);
    }
    fokusGrida();
}

// Without a current row nothing happens, and unlike deleting or editing, no message is shown.
void TForm_kon::Button_GUSClick()
{
    if (biezace_id() <= 0)
        return;
    sprawdz_nip(this, forma_grida->CDS.fieldByName("NIP").asString().trimmed(), Label_czekaj);
    fokusGrida();
}

// Returns as soon as the screen is docked, before anything is picked. The caller finds the outcome
// in dm().kontrahent, where wskazano tells a pick from a cancel.
TForm_kon *pokaz_kontrahentow(QWidget *owner, int idstart, const QString &nipstart, const QString &logostart,
                              QWidget *wroc_do)
{
    Tdm &d = dm();
    d.czekaj(true);
    // Nothing docked yet: the list was opened from the menu, not to pick.
    const bool zMenu = d.stos_poziom < 0;
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĄŻKA / KONTRAHENCI"));
    auto *f = new TForm_kon(fg, idstart, nipstart, logostart);
    f->Button_enter->setEnabled(!zMenu);
    // A widget can hold one layout, so a new one is made just when the panel has none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // Closing the form alone must not delete it, since the key handlers stored in the frame still
    // point to it.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return f;
}

// Needs an open company database and shows a message without one. The id of 0 and the empty texts
// mean no starting row: the list opens in LOGO order on its first row.
void otworz_kontrahentow_z_menu(QWidget *owner, QWidget *wroc_do)
{
    if (!dm().FBCONNf) {
        dm().info_brak_firmy(owner);
        return;
    }
    pokaz_kontrahentow(owner, 0, QString(), QString(), wroc_do);
}

} // namespace vimo::registers
