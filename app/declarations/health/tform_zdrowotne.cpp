/*
 * Lists one partner's monthly health contributions for a year and lets the user compute, describe,
 * search, sum, export and print them. The entry routines at the end build the screen, let it
 * prepare its data, and show it only if that worked. Rows are held twice, in CDS for the grid and
 * in m_wiersze for lookups, and odswiez() renews both. F4 opens a modal dialog that recalculates
 * as fields are left and saves through its zapis callback; a successful save sets zapisz, which
 * makes the screen reload. The ryczalt flag picks the table, the calculation and the dialog.
 */
#include "tform_zdrowotne.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <ekran_deklaracji.h>
#include <eksport_listy.h>
#include <pokaz_bledu.h>
#include <tform_grid.h>
#include <tform_szukaj.h>
#include <katalog_kolumn.h>
#include <ustawgrid.h>
#include <pole_kwoty.h>
#include <stan_pol.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_get_edit.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using vimo::dialogi::EkranDokowany;
using vimo::kwoty::PoleKwoty;
using vimo::dialogi::podaj_tekst_do_zapisu;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_tekst;

namespace vimo::health {

namespace {

// Shared by both calculation dialogs, so the contribution reads the same in each.
const QString kWzor = QStringLiteral("# ### ### ##0.00");

// Builds an amount field owned by rodzic. The name passes through fromLatin1, so it has to stay
// plain Latin-1.
PoleKwoty *nowaKwota(QWidget *rodzic, const char *nazwa, bool tylkoOdczyt = false)
{
    auto *e = new PoleKwoty(QString::fromLatin1(nazwa), kwoty::ZakresKwoty::ksiegi(), rodzic);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(tylkoOdczyt);
    // Derived amounts take no focus, so Enter, which moves on with focusNextChild(), skips them
    // and goes from one editable amount to the next.
    if (tylkoOdczyt)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The list as the screen reads it: the month's name, the rows of the
// partner's year, the lump sum's base derived.
QString sqlListy(bool ryczalt)
{
    // Builds one WHEN branch per month, 1 to 12, so the grid gets the name as an ordinary column.
    // The number mc stays in the SELECT as well, because the rows are sorted by it and not by the
    // name.
    QString miesiac = QStringLiteral("CASE mc");
    for (int i = 1; i <= 12; ++i)
        miesiac += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(health::nazwaMiesiaca(i));
    miesiac += QStringLiteral(" END AS miesiac");
    // The lump sum has no stored base in this query, so it is derived: prz_k less ubezp_spol less
    // remanent, with NULL counted as 0 and a negative result cut to 0. For example 10000 - 1200 -
    // 300 gives 8500, while 1000 - 1200 - 0 gives 0.
    if (ryczalt)
        return QStringLiteral("SELECT mc, ") + miesiac
               + QStringLiteral(", rok, verpita, typ, prz_k, ubezp_spol, remanent,"
                                " CASE WHEN COALESCE(prz_k,0)-COALESCE(ubezp_spol,0)-COALESCE(remanent,0)>0"
                                " THEN COALESCE(prz_k,0)-COALESCE(ubezp_spol,0)-COALESCE(remanent,0) ELSE 0 END"
                                " AS podstawa, zdrowotne, opis, kto, kiedy, id, id_wsp FROM zdrow"
                                " WHERE rok=:x_rok AND id_wsp=:x_wsp ORDER BY mc");
    // The general rules read zdrow2, where podstawa is a stored column. Both variants take the
    // same two parameters, x_rok and x_wsp, and both return id, which the cursor and the buttons
    // depend on.
    return QStringLiteral("SELECT mc, ") + miesiac
           + QStringLiteral(", rok, verpita, typ, prz_k1, kosz_k1, ubezp_spol1, inny_przychod1, inny_koszt1,"
                            " prz_k2, kosz_k2, ubezp_spol2, inny_przychod2, inny_koszt2, podstawa, zdrowotne, opis,"
                            " kto, kiedy, id, id_wsp FROM zdrow2 WHERE rok=:x_rok AND id_wsp=:x_wsp ORDER BY mc");
}

// Enter moves on in the dialogs' amounts (Dalej); PgDn saves, Esc cancels.
enum class Klawisz { Inny, Obsluzony, Dalej };
// Sorts a key press for the calculation dialogs. Obsluzony means the key has been used up here,
// Dalej asks the caller to move the focus, and Inny hands the key on to QDialog.
Klawisz klawiszDialogu(QDialog *d, QKeyEvent *e, QPushButton *ok, QPushButton *esc)
{
    // Escape goes through the cancel button and not straight to reject(), so the question about
    // unsaved changes is asked on this route too.
    if (e->key() == Qt::Key_Escape) {
        esc->click();
        return Klawisz::Obsluzony;
    }
    if (e->key() == Qt::Key_PageDown) {
        // With the save button disabled or hidden nothing is clicked, yet the key still counts as
        // handled and goes no further.
        if (ok->isEnabled() && ok->isVisible())
            ok->click();
        return Klawisz::Obsluzony;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses a button only when that button has the focus. Anywhere else it must not
        // reach QDialog, whose own handling of Enter would press the default button and could save
        // half-typed data.
        QWidget *f = d->focusWidget();
        if (f == ok || f == esc) {
            static_cast<QPushButton *>(f)->click();
            return Klawisz::Obsluzony;
        }
        return Klawisz::Dalej;
    }
    return Klawisz::Inny;
}

} // namespace

// ---- the screen ----

TForm_zdrowotne::TForm_zdrowotne(QWidget *owner, db::Connection &f, db::Connection &m, bool ryczalt_, int idwsp,
                                 int okres_)
    : EkranDokowany(owner), ryczalt(ryczalt_), m_f(f), m_m(m), m_idwsp(idwsp), m_okres(okres_)
{
    setObjectName(QStringLiteral("Form_zdrowotne"));
    setWindowTitle(QStringLiteral("Składka zdrowotna"));
    auto *u = new QVBoxLayout(this);
    // The main window lays the title strip of a docked screen over its top.
    u->setContentsMargins(9, 26, 9, 9);
    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    u->addWidget(Label_tytul);
    Label_skala = new QLabel(this);
    Label_skala->setObjectName(QStringLiteral("Label_skala"));
    Label_skala->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    Label_skala->setVisible(false);
    u->addWidget(Label_skala);
    Grid = new grids::TJvDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid draws its rows from CDS, so the destructor has to break this link again.
    Grid->setDataSet(&CDS);
    // Lets eventFilter() see the grid's keys first; the grid holds the focus for most of the
    // screen's life.
    Grid->installEventFilter(this);
    u->addWidget(Grid, 1);
    Label_szukaj = new QLabel(this);
    Label_szukaj->setObjectName(QStringLiteral("Label_szukaj"));
    Label_szukaj->setVisible(false);
    u->addWidget(Label_szukaj);
    auto *b = new QHBoxLayout;
    const auto przycisk = [&](const char *nazwa, const QString &tekst) {
        return deklaracje::przyciskBezFokusu(this, b, nazwa, tekst);
    };
    Button_F4 = przycisk("Button_F4", QStringLiteral("Wylicz [F4]"));
    Button_opis = przycisk("Button_opis", QStringLiteral("Opis"));
    Button_szukaj = przycisk("Button_szukaj", QStringLiteral("Szukaj [S]"));
    Button_kontynuuj = przycisk("Button_kontynuuj", QStringLiteral("Kontynuuj [K]"));
    // There is nothing to continue until a first search has run; the search handlers switch this
    // button from their result.
    Button_kontynuuj->setEnabled(false);
    Button_export = przycisk("Button_export", QStringLiteral("Export [X]"));
    Button_druk = przycisk("Button_druk", QStringLiteral("Drukuj [^P]"));
    button_L = przycisk("button_L", QStringLiteral("Sumuj [L]"));
    // Everything added after the stretch is pushed to the right edge, which sets the exit button
    // apart from the others.
    b->addStretch();
    Button_Esc = przycisk("Button_Esc", QStringLiteral("Wyjdź [Esc]"));
    u->addLayout(b);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_zdrowotne::Button_F4Click);
    connect(Button_opis, &QPushButton::clicked, this, &TForm_zdrowotne::Button_opisClick);
    connect(Button_Esc, &QPushButton::clicked, this, &TForm_zdrowotne::Button_EscClick);
    connect(button_L, &QPushButton::clicked, this, &TForm_zdrowotne::button_LClick);
    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_zdrowotne::Button_szukajClick);
    connect(Button_kontynuuj, &QPushButton::clicked, this, &TForm_zdrowotne::Button_kontynuujClick);
    connect(Button_export, &QPushButton::clicked, this, &TForm_zdrowotne::Button_exportClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_zdrowotne::Button_drukClick);
    // Every cursor move re-evaluates the buttons. This is hooked up last because ustawPrzyciski()
    // dereferences buttons that must already exist.
    CDS.afterScroll = [this](dane::ClientDataSet &) { ustawPrzyciski(); };}

// Grid is a child widget and is deleted by the QWidget base, after this class's own members are
// gone. Cutting both links first keeps a late scroll from calling into a half-destroyed screen and
// keeps the grid from reaching a dead data set.
TForm_zdrowotne::~TForm_zdrowotne()
{
    CDS.afterScroll = nullptr;
    Grid->setDataSet(nullptr);
}

// Loads all that the screen needs before it is shown. It is meant to run once per screen, since
// the book ids are appended to m_ksiegi. Returns false, after reporting the error, when the
// preparation throws; the caller must then drop the screen. On the general rules the rate check
// for month 1 uses the year before: January 2024 asks for 2023, while February 2024 asks for 2024.
// The lump sum asks for the screen's own year in each month.
bool TForm_zdrowotne::przygotuj()
{
    const int rok = okres.rok;
    try {
        for (const raktywna_ksiega &k : Tdm::get_ksiegi(m_f, rok))
            m_ksiegi.push_back(k.id_ks);
        const rtyp_pit typ = Tdm::get_typ_pit(m_f, m_idwsp, rok);
        // This has to come before odswiez(), which only selects rows and adds none.
        if (ryczalt)
            health::utworzMiesiaceRycz(m_f, m_idwsp, rok);
        else
            health::utworzMiesiaceOgolne(m_f, m_idwsp, rok, typ.liniowy);
        const rwspolnik w = dm().podatnik_deklaracji(m_f, m_idwsp);
        // The outer trimmed() removes the space left over when either name is empty.
        Label_tytul->setText((w.imie.trimmed() + u' ' + w.nazwisko.trimmed()).trimmed() + QStringLiteral(" - składka zdrowotna za ")
                             + QString::number(rok)
                             + (ryczalt ? QStringLiteral("r. (ryczałt)")
                                        : QStringLiteral("r. (zas.og.") + (typ.liniowy ? QStringLiteral("lin.")
                                                                                       : QStringLiteral("skala"))
                                              + u')'));
        // The general rules take the rates of the income month's year;
        // January 2022 is typed by hand without them.
        const QString ostrzezenie =
            !ryczalt && health::recznieWStyczniu2022(rok, m_okres)
                ? QString()
                : health::ostrzezenieStawek(m_m, ryczalt, !ryczalt && m_okres == 1 ? rok - 1 : rok);
        Label_skala->setText(ostrzezenie);
        Label_skala->setVisible(!ostrzezenie.isEmpty());
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Wystąpił błąd tworzenia zapisów w tabeli na br."), e);
        return false;
    }
    // The first load is needed to learn the ids. The loop then finds the row of the month chosen
    // at opening, and the second load puts the cursor on it and enables F4 there.
    odswiez(0);
    for (const health::WierszZdrowotnej &z : m_wiersze)
        if (z.mc == m_okres)
            m_idpita = z.id;
    odswiez(m_idpita);
    return true;
}

// The column layout is applied only to an open data set, so it is left out when the query in
// odswiez() failed. Each form of taxation has a layout key of its own.
void TForm_zdrowotne::FormShow()
{
    if (CDS.active())
        grids::ustawgrid(*Grid, grids::ustaw_nagl(ryczalt ? QStringLiteral("ZDR") : QStringLiteral("ZDR3")),
                         QStringLiteral("M"));
    Grid->setFocus();
}

// Reloads the rows and puts the cursor on the one with id zaznacz; with 0, or an id no longer in
// the list, it goes to the first row. The vector m_wiersze is replaced here, so iterators and
// references into it do not survive the call.
void TForm_zdrowotne::odswiez(int zaznacz)
{
    m_wiersze = ryczalt ? health::wierszeRycz(m_f, m_idwsp, okres.rok) : health::wierszeOgolne(m_f, m_idwsp, okres.rok);
    // CDS is filled for the same partner and year as m_wiersze. The two must stay in step, because
    // an id read from the grid is looked up in the vector.
    const refekt r = grids::wczytajZapytanie(CDS, m_f, sqlListy(ryczalt),
                                             db::Params{{"x_rok", okres.rok}, {"x_wsp", m_idwsp}});
    if (!r.ok) {
        // After a failed query the cursor and the buttons are left as they were.
        pokazBlad(nullptr, QStringLiteral("Wystąpił błąd"), r.text);
        return;
    }
    if (zaznacz <= 0 || !CDS.locate("ID", {db::Value(zaznacz)}))
        CDS.first();
    // Called directly as well, so the buttons are right even if positioning the cursor raised no
    // scroll event, as with an empty list.
    ustawPrzyciski();
}

// Id of the row under the cursor, or 0 when the set is closed, empty or has no ID field. Callers
// treat 0 as "no row", so real ids have to be positive.
int TForm_zdrowotne::biezaceId()
{
    if (!CDS.active() || CDS.isEmpty())
        return 0;
    const dane::TField *f = CDS.findField("ID");
    return f ? f->asInteger() : 0;
}

// Works from the current row alone: with none, the id is 0 and all three buttons go off. The
// description and the sum are open to any month, the calculation to one.
void TForm_zdrowotne::ustawPrzyciski()
{
    const int id = biezaceId();
    // Only the month chosen at opening is computed here.
    Button_F4->setEnabled(id > 0 && id == m_idpita);
    Button_opis->setEnabled(id > 0);
    button_L->setEnabled(id > 0);
}

void TForm_zdrowotne::Button_EscClick()
{
    zamknij(0);
}

void TForm_zdrowotne::Button_F4Click()
{
    // The F4 key calls this method directly, past the button, so the enabled state has to be
    // checked again here.
    if (!Button_F4->isEnabled())
        return;
    if (ryczalt)
        wyliczRycz();
    else
        wyliczOgolne();
    Grid->setFocus();
}

// Computes the opening month on the general rules. The proposal is worked out first, the user
// corrects it in the dialog, and the save writes the corrected figures to row m_idpita. The list
// is reloaded only after a successful save.
void TForm_zdrowotne::wyliczOgolne()
{
    const int rok = okres.rok;
    const auto it = std::find_if(m_wiersze.begin(), m_wiersze.end(),
                                 [&](const health::WierszZdrowotnej &z) { return z.id == m_idpita; });
    if (it == m_wiersze.end())
        return;
    const health::WierszZdrowotnej biezacy = *it;
    // The hand-typed month leaves before the check for books and before any proposal is made, so
    // it works for a partner without active books.
    if (health::recznieWStyczniu2022(rok, m_okres)) {
        TForm_zdr_podaj d(this);
        // The callback captures by reference, which holds because exec() blocks and the dialog and
        // the locals outlive it. Returning false keeps the dialog open with the typed amount still
        // in it.
        d.zapis = [&] {
            const health::WynikZapisu z = health::zapiszReczne(m_f, m_idpita, d.CE_zdrowotne->kwota(), login_operatora);
            if (!z.ok)
                pokazBlad(&d, QStringLiteral("Wystąpił błąd zapisu"), z.blad);
            return z.ok;
        };
        d.exec();
        if (d.zapisz)
            odswiez(m_idpita);
        return;
    }
    // The proposal is built from the active books, so without any there is nothing to start from.
    if (m_ksiegi.empty()) {
        dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("UWAGA: brak aktywnych ksiąg podatkowych."),
                        QStringLiteral("Kontynuacja niemożliwa"), clYellow, clBlack);
        return;
    }
    health::PropozycjaOgolne p;
    try {
        dm().czekaj(true);
        p = health::zaproponujOgolne(m_f, m_m, m_idwsp, rok, m_okres, m_ksiegi, biezacy);
        dm().czekaj(false);
    } catch (const std::exception &e) {
        // The wait state has to be ended on the error path too, and before the message is shown.
        dm().czekaj(false);
        pokazBlad(nullptr, QStringLiteral("Wyliczenie składki przerwane z powodu błędu:"), e);
        return;
    }
    TForm_zdr_wylicz_ogolne d(this);
    d.setWindowTitle(d.windowTitle() + u' ' + QString::number(m_okres) + u'.' + QString::number(rok));
    // The fields, the rate and the minimum must be in place before exec(), because showEvent()
    // calculates from them at once.
    d.ustaw(p);
    d.zapis = [&] {
        // The result is worked out anew from the fields at the moment of saving, so the amounts
        // written and the contribution written belong together. The proposal p is passed along
        // unchanged beside the user's figures.
        const health::WynikOgolne w = d.przelicz();
        const health::WynikZapisu z = health::zapiszOgolne(m_f, m_idpita, p, d.wejscie(), w, login_operatora);
        if (!z.ok)
            pokazBlad(&d, QStringLiteral("Wystąpił błąd zapisu"), z.blad);
        return z.ok;
    };
    d.exec();
    // Tests the flag, which the dialog sets only after zapis has succeeded, and not the return
    // value of exec().
    if (d.zapisz)
        odswiez(m_idpita);
}

// Lump sum counterpart of wyliczOgolne(): the thresholds and the proposal are read before the
// dialog is built, so an error there ends the calculation with a message and no dialog appears.
void TForm_zdrowotne::wyliczRycz()
{
    const int rok = okres.rok;
    health::PropozycjaRycz p;
    health::ProgiRycz progi;
    try {
        progi = health::progiRycz(m_m, rok);
        p = health::zaproponujRycz(m_f, m_idwsp, rok, m_okres, m_ksiegi);
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Wyliczenie składki przerwane z powodu błędu:"), e);
        return;
    }
    TForm_zdr_wylicz_rycz d(this);
    // The dialog has no thresholds of its own and calculates as soon as it is shown, so they must
    // be set before exec().
    d.progi = progi;
    d.CE_przychod->ustawKwote(p.przychod);
    d.CE_ZUS->ustawKwote(p.zus);
    // The year-to-date note beside the ZUS amount is shown only when the proposal holds an amount
    // above zero.
    d.Label_zus->setVisible(p.zus > Money());
    d.Label_zus_zrodlo->setText(p.zrodloZus);
    d.CE_inne->ustawKwote(p.inne);
    d.zapis = [&] {
        const health::WynikRycz w = d.przelicz();
        // Saves what stands in the three fields, which may differ from the proposal, together with
        // the contribution just calculated from them.
        const health::WynikZapisu z = health::zapiszRycz(m_f, m_idpita, p, d.CE_przychod->kwota(), d.CE_ZUS->kwota(),
                                                         d.CE_inne->kwota(), w.zdrowotne, login_operatora);
        if (!z.ok)
            pokazBlad(&d, QStringLiteral("Wystąpił błąd zapisu"), z.blad);
        return z.ok;
    };
    d.exec();
    if (d.zapisz)
        odswiez(m_idpita);
}

// Edits the description of the row under the cursor, in whichever month that is. The save runs as
// a callback of the text dialog, so a database error is shown over that dialog and reported back
// to it as false.
void TForm_zdrowotne::Button_opisClick()
{
    const int id = biezaceId();
    const auto it = std::find_if(m_wiersze.begin(), m_wiersze.end(),
                                 [&](const health::WierszZdrowotnej &z) { return z.id == id; });
    if (it == m_wiersze.end())
        return;
    const auto zapisz = [&](QWidget &okno, const QString &opis) {
        try {
            db::Transaction t(m_f);
            // The ids belong to two separate tables, so the table must follow the same flag as the
            // query that listed the row. The text is trimmed first and then cut: 70 characters are
            // stored as the first 60.
            t.execute(std::string("UPDATE ") + (ryczalt ? "zdrow" : "zdrow2") + " SET opis=:x_opis WHERE id=:x_id",
                      db::Params{{"x_opis", opis.trimmed().left(60).toStdString()}, {"x_id", id}});
            t.commit();
            return true;
        } catch (const std::exception &e) {
            pokazBlad(&okno, QStringLiteral("Opis nie został zapisany"), e);
            return false;
        }
    };
    // The old text is read through the iterator before the reload; after it only the plain number
    // id may be used, as odswiez() replaces the vector.
    if (podaj_tekst_do_zapisu(this, QStringLiteral("Opis deklaracji"), it->opis, 0, 60, zapisz))
        odswiez(id);
    Grid->setFocus();
}

// Sums from m_wiersze and not from the grid, so the result covers the whole loaded year wherever
// the cursor stands.
void TForm_zdrowotne::button_LClick()
{
    refekt r;
    pokaz_tekst(this, QStringLiteral("Zdrowotne - podsumowanie"), Label_tytul->text(),
                health::podsumowanie(m_wiersze, ryczalt), false, 0, QStringLiteral("Courier"), ryczalt ? 1000 : 1250, r);
    Grid->setFocus();
}

// Starts a new search, and its result decides whether continuing is possible.
// Button_kontynuujClick() passes true instead, to go on from the earlier search, and updates the
// button in the same way.
void TForm_zdrowotne::Button_szukajClick()
{
    Button_kontynuuj->setEnabled(grids::szukaj_w_gridzie(this, false, Grid, Label_szukaj));
    Grid->setFocus();
}

void TForm_zdrowotne::Button_kontynuujClick()
{
    // The K key gets here without passing the button, so a disabled state must be respected by
    // hand.
    if (!Button_kontynuuj->isEnabled())
        return;
    Button_kontynuuj->setEnabled(grids::szukaj_w_gridzie(this, true, Grid, Label_szukaj));
    Grid->setFocus();
}

void TForm_zdrowotne::Button_exportClick()
{
    grids::export_do_pliku(this, Grid, Label_tytul->text());
    Grid->setFocus();
}

void TForm_zdrowotne::Button_drukClick()
{
    grids::rparamstamp p;
    p.tyt2 = Label_tytul->text();
    p.def_printer = 0;
    p.str_od = 1;
    p.str_do = 9999;
    // The month leads the row: without it twelve rows of amounts say nothing
    // of the month they belong to.
    if (ryczalt) {
        p.pole = {QStringLiteral("miesiac"),  QStringLiteral("prz_k"),     QStringLiteral("kosz_k"),
                  QStringLiteral("ubezp_spol"), QStringLiteral("remanent"), QStringLiteral("zdrowotne"),
                  QStringLiteral("opis")};
        p.aa = QStringLiteral("1222021");
    } else {
        // The order of the names is the order of the printed columns, with the paired 1 and 2
        // amounts placed side by side, unlike in the query.
        p.pole = {QStringLiteral("miesiac"),        QStringLiteral("prz_k1"),         QStringLiteral("prz_k2"),
                  QStringLiteral("kosz_k1"),        QStringLiteral("kosz_k2"),        QStringLiteral("ubezp_spol1"),
                  QStringLiteral("ubezp_spol2"),    QStringLiteral("inny_przychod1"), QStringLiteral("inny_przychod2"),
                  QStringLiteral("inny_koszt1"),    QStringLiteral("inny_koszt2"),    QStringLiteral("podstawa"),
                  QStringLiteral("zdrowotne"),      QStringLiteral("opis")};
        // One character for each name in p.pole, 14 and 14; a column added or removed above needs
        // the same change here.
        p.aa = QStringLiteral("11111111111221");
    }
    refekt r;
    printing::druk_tabeli(this, true, *Grid, p, r);
    Grid->setFocus();
}

// Shortcuts for the whole screen. Letters count only without modifiers, so Shift+S or Ctrl+L fall
// through to the base class. The sum is checked for its enabled state here, while F4 and K are
// checked inside their handlers.
void TForm_zdrowotne::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        Button_EscClick();
    else if (e->key() == Qt::Key_F4)
        Button_F4Click();
    else if (e->key() == Qt::Key_L && e->modifiers() == Qt::NoModifier) {
        if (button_L->isEnabled())
            button_LClick();
    } else if (e->key() == Qt::Key_S && e->modifiers() == Qt::NoModifier)
        Button_szukajClick();
    else if (e->key() == Qt::Key_K && e->modifiers() == Qt::NoModifier)
        Button_kontynuujClick();
    else if (e->key() == Qt::Key_X && e->modifiers() == Qt::NoModifier)
        Button_exportClick();
    else if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier)
        Button_drukClick();
    else
        EkranDokowany::keyPressEvent(e);
}

// Takes the screen's shortcuts away from the focused grid, which might otherwise use them itself.
// The list of keys must match keyPressEvent(): a key added only there would go to the grid first.
// Returning true stops the grid from seeing the key; other events pass on as usual.
bool TForm_zdrowotne::eventFilter(QObject *o, QEvent *e)
{
    if (o == Grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool litera = k->modifiers() == Qt::NoModifier
                            && (k->key() == Qt::Key_L || k->key() == Qt::Key_S || k->key() == Qt::Key_K
                                || k->key() == Qt::Key_X);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F4 || litera
            || (k->key() == Qt::Key_P && k->modifiers() == Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return EkranDokowany::eventFilter(o, e);
}

// ---- general rules dialog ----

TForm_zdr_wylicz_ogolne::TForm_zdr_wylicz_ogolne(QWidget *owner) : DialogWyliczeniaZdr(owner)
{
    setObjectName(QStringLiteral("Form_zdr_wylicz_ogolne"));
    setWindowTitle(QStringLiteral("Wyliczenie składki zdrowotnej"));
    resize(630, 443);
    auto *u = new QHBoxLayout(this);
    auto *lewa = new QGridLayout;
    int r = 0;
    Label_1 = new QLabel(this);
    Label_1->setObjectName(QStringLiteral("Label_1"));
    lewa->addWidget(Label_1, r++, 1);
    // Adds a caption and its field on the next grid row and hands the field back, so that
    // creating, placing and storing it fit on one line. The counter r moves on only with the
    // second widget.
    const auto wiersz = [&](const QString &tekst, PoleKwoty *e) {
        lewa->addWidget(new QLabel(tekst, this), r, 0);
        lewa->addWidget(e, r++, 1);
        return e;
    };
    CE_przychod_1 = wiersz(QStringLiteral("Przychód (+)"), nowaKwota(this, "CE_przychod_1"));
    CE_koszty_1 = wiersz(QStringLiteral("Koszty (-)"), nowaKwota(this, "CE_koszty_1"));
    CE_ZUS_1 = wiersz(QStringLiteral("Składka ZUS (-)"), nowaKwota(this, "CE_ZUS_1"));
    Label_zus = new QLabel(this);
    Label_zus->setObjectName(QStringLiteral("Label_zus"));
    Label_zus->setWordWrap(true);
    Label_zus->setStyleSheet(QStringLiteral("color: navy"));
    lewa->addWidget(Label_zus, r++, 0, 1, 2);
    CE_iprzychody_1 = wiersz(QStringLiteral("Inne przychody (+)"), nowaKwota(this, "CE_iprzychody_1"));
    CE_innek_1 = wiersz(QStringLiteral("Inne koszty (-)"), nowaKwota(this, "CE_innek_1"));
    CE_doch_1 = wiersz(QStringLiteral("Dochód (≥0)"), nowaKwota(this, "CE_doch_1", true));
    // These three widgets concern the earlier months only. Their pointers are kept because they
    // are hidden at the end of the constructor and ustaw() decides whether to show them.
    Label_3 = new QLabel(QStringLiteral("Dochody w m-cach\npoprzednich:"), this);
    Label_4 = new QLabel(QStringLiteral("Razem dochód \nw m-cach poprzednich:"), this);
    CE_doch_3 = nowaKwota(this, "CE_doch_3", true);
    lewa->addWidget(Label_4, r, 0);
    lewa->addWidget(CE_doch_3, r++, 1);
    CE_podstawa = wiersz(QStringLiteral("Podstawa (≥0)"), nowaKwota(this, "CE_podstawa", true));
    Label_procent = new QLabel(this);
    Label_procent->setObjectName(QStringLiteral("Label_procent"));
    lewa->addWidget(Label_procent, r++, 1);
    lewa->addWidget(new QLabel(QStringLiteral("Zdrowotne"), this), r, 0);
    Label_zdrowotne = new QLabel(this);
    Label_zdrowotne->setObjectName(QStringLiteral("Label_zdrowotne"));
    lewa->addWidget(Label_zdrowotne, r++, 1);
    Label_mini = new QLabel(QStringLiteral("minimalne"), this);
    Label_mini->setObjectName(QStringLiteral("Label_mini"));
    Label_mini->setStyleSheet(QStringLiteral("color: maroon"));
    Label_mini->setVisible(false);
    lewa->addWidget(Label_mini, r++, 1);
    auto *przyciski = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    przyciski->addWidget(Button_OK);
    przyciski->addWidget(Button_esc);
    lewa->addLayout(przyciski, r++, 0, 1, 2);
    lewa->setRowStretch(r, 1);
    u->addLayout(lewa, 1);
    auto *prawa = new QVBoxLayout;
    prawa->addWidget(Label_3);
    auto *przewijanie = new QScrollArea(this);
    ScrollBox1 = new QWidget(przewijanie);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Installs an empty layout on the scrolled widget; ustaw() fetches it through
    // ScrollBox1->layout() and would get a null pointer without it.
    new QVBoxLayout(ScrollBox1);
    przewijanie->setWidget(ScrollBox1);
    // Lets the inner widget follow its layout, so the month labels added later get their room.
    przewijanie->setWidgetResizable(true);
    prawa->addWidget(przewijanie, 1);
    u->addLayout(prawa);
    for (QWidget *w : {static_cast<QWidget *>(Label_3), static_cast<QWidget *>(Label_4),
                       static_cast<QWidget *>(CE_doch_3)})
        w->setVisible(false);
    // Only the five fields open to typing trigger a recalculation. The fields written by
    // przelicz() are not connected, so it cannot set itself off again.
    for (PoleKwoty *e : {CE_przychod_1, CE_koszty_1, CE_ZUS_1, CE_iprzychody_1, CE_innek_1})
        connect(e, &QLineEdit::editingFinished, this, [this] { przelicz(); });
    // Needs both buttons to exist already, as it connects to them straight away.
    polaczPrzyciski([this] { przelicz(); });
}

// Copies a proposal into the dialog. Call it once, before exec(): the month labels are appended to
// the scroll area and earlier ones are not removed.
void TForm_zdr_wylicz_ogolne::ustaw(const health::PropozycjaOgolne &p)
{
    procent = p.we.procent;
    minimalne = p.we.minimalne;
    Label_1->setText(p.okres);
    CE_przychod_1->ustawKwote(p.we.przychod);
    CE_koszty_1->ustawKwote(p.we.koszty);
    CE_ZUS_1->ustawKwote(p.we.zus);
    Label_zus->setText(p.zrodloZus);
    CE_iprzychody_1->ustawKwote(p.we.inne_przychody);
    CE_innek_1->ustawKwote(p.we.inne_koszty);
    // An income month of 1 has no months before it in the year, so the earlier-income widgets stay
    // hidden; from 2 on they are shown.
    const bool wczesniej = p.mcDochodu >= 2;
    for (QWidget *w : {static_cast<QWidget *>(Label_3), static_cast<QWidget *>(Label_4),
                       static_cast<QWidget *>(CE_doch_3)})
        w->setVisible(wczesniej);
    for (const health::MiesiacDochodu &m : p.wczesniej) {
        // The amount is padded on the left to 14 characters, so an 8-character amount gets six
        // spaces. Together with the fixed-pitch font this lines the amounts up under each other.
        auto *l = new QLabel(health::nazwaMiesiaca(m.mc)
                                 + Tdm::myformatcurr(QStringLiteral("### ### ##0.00"), m.dochod).rightJustified(14),
                             ScrollBox1);
        l->setFont(QFont(QStringLiteral("Courier")));
        l->setAlignment(Qt::AlignRight);
        ScrollBox1->layout()->addWidget(l);
    }
    // Filled even when hidden, because wejscie() reads the earlier income back from this field.
    CE_doch_3->ustawKwote(p.we.dochody_wczesniej);
}

health::WejscieOgolne TForm_zdr_wylicz_ogolne::wejscie() const
{
    // The initialisers go by position, so their order must follow the fields of WejscieOgolne. The
    // amounts come from the dialog, while the rate and the minimum are those kept by ustaw().
    return health::WejscieOgolne{CE_przychod_1->kwota(), CE_koszty_1->kwota(), CE_ZUS_1->kwota(),
                                 CE_iprzychody_1->kwota(), CE_innek_1->kwota(), CE_doch_3->kwota(), procent,
                                 minimalne};
}

// Calculates from the current fields, shows the outcome and also returns it, so that the save
// callback stores the same result that is on the screen. The note about the minimum follows the
// flag in the result.
health::WynikOgolne TForm_zdr_wylicz_ogolne::przelicz()
{
    const health::WynikOgolne w = health::przeliczOgolne(wejscie());
    CE_doch_1->ustawKwote(w.dochod);
    CE_podstawa->ustawKwote(w.podstawa);
    zdrowotne = w.zdrowotne;
    Label_mini->setVisible(w.minimalne);
    Label_zdrowotne->setText(Tdm::myformatcurr(kWzor, w.zdrowotne));
    return w;
}

// The order matters: the derived fields are filled first and the snapshot is taken after that, so
// the dialog's own calculation is not mistaken for an edit when the user cancels.
void TForm_zdr_wylicz_ogolne::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Label_procent->setText(QStringLiteral(" x ") + QString::fromStdString(procent.toString(2)) + u'%');
    przelicz();
    m_naWejsciu = dialogi::stanPol(this);
    Button_OK->setFocus();
}

// Shared by both calculation dialogs; Enter moves through the amounts instead of closing the
// dialog.
void DialogWyliczeniaZdr::keyPressEvent(QKeyEvent *e)
{
    switch (klawiszDialogu(this, e, Button_OK, Button_esc)) {
    case Klawisz::Dalej:
        focusNextChild();
        break;
    case Klawisz::Inny:
        QDialog::keyPressEvent(e);
        break;
    case Klawisz::Obsluzony:
        break;
    }
}

// Refuses to close unless one of the two buttons has set m_zamykam, so closing the window cannot
// bypass the save or the question about changes.
void DialogWyliczeniaZdr::closeEvent(QCloseEvent *e)
{
    if (!m_zamykam)
        e->ignore();
}

// Wires saving and cancelling for the derived dialogs. The function is copied into the connection,
// so the caller may pass a temporary.
void DialogWyliczeniaZdr::polaczPrzyciski(std::function<void()> przelicz)
{
    connect(Button_OK, &QPushButton::clicked, this, [this, przelicz] {
        // PgDn clicks the button without moving the focus, so editingFinished may not have fired
        // for the field being typed in; recalculating here brings the display up to date.
        przelicz();
        // A failed save leaves the dialog open and zapisz untouched. With no callback set the
        // dialog is simply accepted.
        if (zapis && !zapis())
            return;
        zapisz = true;
        // Must be set before accept(), or closeEvent() would turn down a close that comes from it.
        m_zamykam = true;
        accept();
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        // Compares the fields with the snapshot taken on showing. Should the user choose to save
        // after all, the callback presses the save button, so the same recalculation and zapis
        // run; a false result keeps the dialog as it is.
        if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OK->click(); }))
            return;
        zapisz = false;
        m_zamykam = true;
        reject();
    });
}

// ---- January 2022 ----

TForm_zdr_podaj::TForm_zdr_podaj(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_zdr_podaj"));
    setWindowTitle(QStringLiteral("Zdrowotne styczeń 2022"));
    auto *u = new QVBoxLayout(this);
    u->addWidget(new QLabel(QStringLiteral("W styczniu 2022r. wysokość składki zdrowotnej należy\n"
                                           "podać zgodnie z obowiązującymi przepisami:"),
                            this));
    CE_zdrowotne = nowaKwota(this, "CE_zdrowotne");
    CE_zdrowotne->ustawKwote(health::proponowanaStyczen2022());
    u->addWidget(CE_zdrowotne);
    auto *b = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("Zapisz"), this);
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    b->addWidget(Button_OK);
    b->addWidget(Button_esc);
    u->addLayout(b);
    // Saves without recalculating, since the amount is typed and nothing is derived from it. As in
    // the other dialogs, a failed zapis keeps the window open.
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        if (zapis && !zapis())
            return;
        zapisz = true;
        accept();
    });
    connect(Button_esc, &QPushButton::clicked, this, &TForm_zdr_podaj::reject);
    // Taken after the proposed amount is filled in, so leaving the proposal alone does not count
    // as a change.
    m_naWejsciu = dialogi::stanPol(this);
    CE_zdrowotne->setFocus();
}

// Overrides the virtual method, so the cancel button and QDialog's own closing of the window both
// end up here and meet the same question about changes.
void TForm_zdr_podaj::reject()
{
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OK->click(); }))
        return;
    zapisz = false;
    QDialog::reject();
}

// Enter in the amount only moves on to the next widget; passed to QDialog it would press the
// default button. On the buttons Enter keeps its usual meaning.
void TForm_zdr_podaj::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        Button_esc->click();
    else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == CE_zdrowotne)
        focusNextChild();
    else
        QDialog::keyPressEvent(e);
}

// ---- lump sum dialog ----

TForm_zdr_wylicz_rycz::TForm_zdr_wylicz_rycz(QWidget *owner) : DialogWyliczeniaZdr(owner)
{
    setObjectName(QStringLiteral("Form_zdr_wylicz_rycz"));
    setWindowTitle(QStringLiteral("Wyliczenie składki zdrowotnej dla ryczałtu"));
    // Takes away the title bar's close button, leaving the dialog's own two buttons as the way
    // out.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto *g = new QGridLayout(this);
    int r = 0;
    // Places a caption, a field and an optional note on one row. The row number is raised once at
    // the end, because all three share it.
    const auto wiersz = [&](const QString &tekst, PoleKwoty *e, QLabel *uwaga) {
        g->addWidget(new QLabel(tekst, this), r, 0);
        g->addWidget(e, r, 1);
        if (uwaga)
            g->addWidget(uwaga, r, 2);
        ++r;
        return e;
    };
    const auto narast = [this](const char *nazwa) {
        auto *l = new QLabel(QStringLiteral("Narast. od początku roku"), this);
        l->setObjectName(QString::fromLatin1(nazwa));
        return l;
    };
    CE_przychod = wiersz(QStringLiteral("Przychód (+)"), nowaKwota(this, "CE_przychod"), narast("Label_p"));
    // Created ahead of its row because the pointer is kept: wyliczRycz() hides this note when
    // there is no ZUS amount. The notes for the other two rows stay as they are.
    Label_zus = narast("Label_zus");
    CE_ZUS = wiersz(QStringLiteral("Składka ZUS (-)"), nowaKwota(this, "CE_ZUS"), Label_zus);
    Label_zus_zrodlo = new QLabel(this);
    Label_zus_zrodlo->setObjectName(QStringLiteral("Label_zus_zrodlo"));
    Label_zus_zrodlo->setWordWrap(true);
    Label_zus_zrodlo->setStyleSheet(QStringLiteral("color: navy"));
    g->addWidget(Label_zus_zrodlo, r++, 0, 1, 3);
    CE_inne = wiersz(QStringLiteral("Inne (-)"), nowaKwota(this, "CE_inne"), narast("Label2"));
    CE_podstawa = wiersz(QStringLiteral("Podstawa (≥0)"), nowaKwota(this, "CE_podstawa", true), nullptr);
    Label_prog = new QLabel(this);
    Label_prog->setObjectName(QStringLiteral("Label_prog"));
    g->addWidget(Label_prog, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Zdrowotne"), this), r, 0);
    Label_zdrowotne = new QLabel(this);
    Label_zdrowotne->setObjectName(QStringLiteral("Label_zdrowotne"));
    g->addWidget(Label_zdrowotne, r++, 1);
    auto *b = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    b->addWidget(Button_OK);
    b->addWidget(Button_esc);
    g->addLayout(b, r, 0, 1, 3);
    // The base is left out, as it is written by przelicz() and not typed.
    for (PoleKwoty *e : {CE_przychod, CE_ZUS, CE_inne})
        connect(e, &QLineEdit::editingFinished, this, [this] { przelicz(); });
    polaczPrzyciski([this] { przelicz(); });
}

// Works out the base, the threshold and the contribution from the three fields and progi, which
// the caller must have set. The result is shown and returned, so the save uses the same figures.
health::WynikRycz TForm_zdr_wylicz_rycz::przelicz()
{
    const health::WynikRycz w = health::przeliczRycz(CE_przychod->kwota(), CE_ZUS->kwota(), CE_inne->kwota(), progi);
    CE_podstawa->ustawKwote(w.podstawa);
    zdrowotne = w.zdrowotne;
    Label_prog->setText(QStringLiteral("Próg ") + QString::number(w.prog));
    Label_zdrowotne->setText(Tdm::myformatcurr(kWzor, w.zdrowotne));
    return w;
}

// As in the general dialog, the calculation comes before the snapshot, so the filled-in base is
// part of the starting state.
void TForm_zdr_wylicz_rycz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    przelicz();
    m_naWejsciu = dialogi::stanPol(this);
    Button_OK->setFocus();
}

// ---- entry routines ----

namespace {

// Common path of both entry routines. Returns nullptr when either database connection is absent or
// the preparation fails, so callers must check the result.
TForm_zdrowotne *otworz(QWidget *owner, QWidget *wroc_do, bool ryczalt, int idwsp, int mc)
{
    Tdm &d = dm();
    if (!d.FBCONNf || !d.FBCONNm)
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *f = new TForm_zdrowotne(owner, *d.FBCONNf, *d.FBCONNm, ryczalt, idwsp, mc);
    const bool ok = f->przygotuj();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The screen has not been shown yet, so it can be deleted at once instead of staying with
        // its owner as an unused child.
        delete f;
        return nullptr;
    }
    // Shown only after the data is loaded and the cursor stands on the chosen month.
    f->pokaz(wroc_do);
    return f;
}

} // namespace

// General rules: the false flag leads to table zdrow2 and the dialog with costs and earlier
// income.
TForm_zdrowotne *show_health_contribution(QWidget *owner, QWidget *wroc_do, int idwsp, int mc)
{
    return otworz(owner, wroc_do, false, idwsp, mc);
}

// Lump sum: the true flag leads to table zdrow and the dialog with thresholds.
TForm_zdrowotne *show_health_contribution_lump_sum(QWidget *owner, QWidget *wroc_do, int idwsp, int mc)
{
    return otworz(owner, wroc_do, true, idwsp, mc);
}

} // namespace vimo::health
