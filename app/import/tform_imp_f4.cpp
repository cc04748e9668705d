/*
 * Shows one row of the import table for editing and hands the result back. The constructor spreads
 * an EdycjaWiersza over the fields, edycja() gathers them into a copy of it, and ico says whether
 * the user accepted. A document's first row edits everything; a later row leaves the document's
 * own data locked. The markers have no field of their own: they live in gtuattr and SprzAttr, or
 * in ZakupSet when the mode is 0, and the MPP and FP boxes and the GTU dialog all write to them.
 * Esc compares stan() with the snapshot taken at the first showing.
 */
#include "tform_imp_f4.h"

#include <pole_daty.h>
#include <tfedit_dok_jpk_attr.h>
#include <pole_kwoty.h>
#include <stan_pol.h>
#include <kwoty.h>
#include <odmowa_pola.h>
#include <tdm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::PoleDaty;
using vimo::kwoty::PoleKwoty;

namespace vimo::import {

// m_e keeps the row as it came, so edycja() can return unchanged whatever is not edited here. The
// marker boxes are connected before they are filled, so filling them already runs their handlers.
TForm_imp_F4::TForm_imp_F4(QWidget *owner, const EdycjaWiersza &e, bool first, int mode, const QStringList &stawki,
                           const QString &vat_ub, Money vat_a)
    : dialogi::VDialog(owner), m_e(e), m_first(first), m_vat_a(vat_a), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Modyfikacja pozycji importu"));
    auto *l = new QVBoxLayout(this);
    auto *dok = new QFormLayout;
    l->addLayout(dok);
    Edit_dokument = new QLineEdit(e.dokument, this);
    // The import table keeps 30 characters of a number.
    Edit_dokument->setMaxLength(kDlugoscNumeru);
    dok->addRow(QStringLiteral("Nr faktury"), Edit_dokument);
    DateEdit_data = new PoleDaty(this);
    DateEdit_data->ustawDate(e.data);
    dok->addRow(QStringLiteral("Data w rej."), DateEdit_data);
    DateEdit_data2 = new PoleDaty(this, true);
    DateEdit_data2->ustawDate(e.data2);
    dok->addRow(mode == 0 ? QStringLiteral("D.zakupu") : QStringLiteral("D.wystaw."), DateEdit_data2);
    DateEdit_data3 = new PoleDaty(this, true);
    DateEdit_data3->ustawDate(e.data3);
    dok->addRow(mode == 0 ? QStringLiteral("D.wpływu") : QStringLiteral("D.sprzedaży"), DateEdit_data3);

    auto *gk = new QGroupBox(QStringLiteral(" Księga "), this);
    auto *fk = new QFormLayout(gk);
    CurrencyEdit2 = new PoleKwoty(gk);
    CurrencyEdit2->ustawKwote(e.netto_dok);
    fk->addRow(QStringLiteral("Kwota dokumentu"), CurrencyEdit2);
    l->addWidget(gk);

    auto *gr = new QGroupBox(QStringLiteral(" Rejestr VAT "), this);
    auto *fr = new QFormLayout(gr);
    CE_netto = new PoleKwoty(gr, kwoty::ZakresKwoty::nettoKsiegi());
    CE_netto->ustawKwote(e.netto);
    fr->addRow(QStringLiteral("Netto pozycji (Rej. VAT)"), CE_netto);
    Label_stvat = new QLabel(vat_ub.trimmed(), gr);
    fr->addRow(QStringLiteral("Stawka VAT z importu"), Label_stvat);
    ComboBox_stvat = new QComboBox(gr);
    ComboBox_stvat->addItems(stawki);
    ComboBox_stvat->setCurrentIndex(stawki.indexOf(e.vat_qx));
    fr->addRow(QStringLiteral("Stawka VAT w rejestrze"), ComboBox_stvat);
    CE_VAT = new PoleKwoty(gr, kwoty::ZakresKwoty::nettoKsiegi());
    CE_VAT->ustawKwote(e.vat);
    auto *vatRow = new QHBoxLayout;
    vatRow->addWidget(CE_VAT);
    Button_vat_a = przycisk(QStringLiteral("<= VAT ") + Tdm::myformatcurr(QStringLiteral("0.##"), vat_a) + u'%', gr);
    vatRow->addWidget(Button_vat_a);
    fr->addRow(QStringLiteral("Kwota VAT"), vatRow);
    Label_brutto = new QLabel(gr);
    fr->addRow(QStringLiteral("Brutto pozycji"), Label_brutto);
    CB_art100 = new QCheckBox(QStringLiteral("Art.100"), gr);
    CB_art129 = new QCheckBox(QStringLiteral("Art.129"), gr);
    CB_art28b = new QCheckBox(QStringLiteral("Art.28b"), gr);
    CB_MPP = new QCheckBox(QStringLiteral("MPP"), gr);
    CB_FP = new QCheckBox(QStringLiteral("FP"), gr);
    auto *art = new QHBoxLayout;
    for (QCheckBox *c : {CB_art100, CB_art129, CB_art28b, CB_MPP, CB_FP}) {
        // Hidden is the state for "this row has no such flag". edycja() relies on it, so showing a
        // box without a value behind it would put a flag into the row.
        c->hide();
        art->addWidget(c);
    }
    fr->addRow(art);
    Panel_gtu = new QWidget(gr);
    auto *pg = new QHBoxLayout(Panel_gtu);
    pg->setContentsMargins(0, 0, 0, 0);
    Label_GTU = new QLabel(Panel_gtu);
    Label_sprz = new QLabel(Panel_gtu);
    Button_GTU = przycisk(QStringLiteral("GTU"), Panel_gtu);
    for (QLabel *x : {Label_GTU, Label_sprz}) {
        x->hide();
        pg->addWidget(x);
    }
    pg->addStretch(1);
    pg->addWidget(Button_GTU);
    Panel_gtu->hide();
    fr->addRow(Panel_gtu);
    l->addWidget(gr);
    // Ticking a box below emits toggled and so changes the sets. A row opened with FP loses WEW
    // and RO at once through CB_FPClick.
    connect(CB_MPP, &QCheckBox::toggled, this, &TForm_imp_F4::CB_MPPClick);
    connect(CB_FP, &QCheckBox::toggled, this, &TForm_imp_F4::CB_FPClick);
    connect(Button_GTU, &QPushButton::clicked, this, &TForm_imp_F4::Button_GTUClick);
    // An empty optional leaves the box hidden, so edycja() passes the flag back still empty.
    const auto zaznacz = [](QCheckBox *c, const std::optional<bool> &v) {
        if (v) {
            c->setChecked(*v);
            c->show();
        }
    };
    zaznacz(CB_art129, e.art129);
    zaznacz(CB_art100, e.art100);
    zaznacz(CB_art28b, e.art28b);
    // Year and month become one number that can be compared across years: November 2019 is 24239
    // and January 2022 is 24265.
    const int okresMc = okres.rok * 12 + okres.mc;
    if (e.znaczniki) {
        Panel_gtu->show();
        if (mode != 0) {
            // The sets are loaded before the box is ticked, because the handler edits SprzAttr;
            // loading them afterwards would undo what it did.
            gtuattr = e.znaczniki->gtu;
            SprzAttr = e.znaczniki->procedury;
            pokaz_gtu();
            CB_FP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::FP));
            CB_FP->setVisible(e.kolumnaFP);
        } else {
            ZakupSet = e.znaczniki->zakupy;
            pokaz_gtu_z();
        }
    }
    // The MPP box is offered from November 2019 to December 2021, that is from 24239 to 24264, and
    // only for a row that carries the value. Outside those months it stays hidden and edycja()
    // clears mpp.
    if (e.mpp && okresMc >= 2019 * 12 + 11 && okresMc <= 2021 * 12 + 12) {
        CB_MPP->setChecked(*e.mpp > 0);
        CB_MPP->show();
    }

    auto *gkon = new QGroupBox(QStringLiteral(" Kontrahent "), this);
    auto *fkon = new QFormLayout(gkon);
    Edit_kontrahent = new QLineEdit(e.kontrahent, gkon);
    Edit_adres = new QLineEdit(e.adres, gkon);
    Edit_NIP = new QLineEdit(e.nip, gkon);
    for (QLineEdit *x : {Edit_kontrahent, Edit_adres, Edit_NIP})
        x->setMaxLength(50);
    fkon->addRow(QStringLiteral("Nazwa"), Edit_kontrahent);
    fkon->addRow(QStringLiteral("Adres"), Edit_adres);
    fkon->addRow(QStringLiteral("NIP"), Edit_NIP);
    l->addWidget(gkon);
    auto *gp = new QGroupBox(QStringLiteral(" Płatność "), this);
    auto *fp = new QFormLayout(gp);
    DateEdit_termin = new PoleDaty(gp, true);
    DateEdit_termin->ustawDate(e.termin);
    DateEdit_zaplacono = new PoleDaty(gp, true);
    DateEdit_zaplacono->ustawDate(e.zaplata);
    fp->addRow(QStringLiteral("Termin"), DateEdit_termin);
    fp->addRow(QStringLiteral("Zapłacono"), DateEdit_zaplacono);
    l->addWidget(gp);
    Label_skladowa = new QLabel(QStringLiteral("Składowa faktury"), this);
    Label_skladowa->setVisible(!first);
    l->addWidget(Label_skladowa);
    auto *p = new QHBoxLayout;
    Button_OK = przycisk(QStringLiteral("Zapisz [PgDn]"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);

    Button_vat_a->setVisible(mode == 0);
    if (first) {
        // A first row must be dated within the current period: for month 2 of 2024 the range is 1
        // to 29 February. The row's date is set again once the range is in force.
        const QDate od(okres.rok, okres.mc, 1);
        DateEdit_data->setDateRange(od, QDate(okres.rok, okres.mc, od.daysInMonth()));
        DateEdit_data->ustawDate(e.data);
        Edit_dokument->setFocus();
    } else {
        // These belong to the whole document and are edited on its first row. edycja() skips them
        // on a later row, so an unlocked field here would take text that is never returned.
        for (QWidget *w : std::initializer_list<QWidget *>{Edit_dokument, Edit_kontrahent, Edit_adres, Edit_NIP,
                                                           DateEdit_data, DateEdit_data2, DateEdit_data3,
                                                           DateEdit_termin, DateEdit_zaplacono, CurrencyEdit2, CB_MPP,
                                                           CB_FP, Panel_gtu, Button_GTU})
            w->setEnabled(false);
        CE_netto->setFocus();
    }
    // Called once for the values just loaded; afterwards the gross follows when an amount field is
    // left, not at each key.
    pokaz_brutto();
    connect(CE_netto, &QLineEdit::editingFinished, this, &TForm_imp_F4::pokaz_brutto);
    connect(CE_VAT, &QLineEdit::editingFinished, this, &TForm_imp_F4::pokaz_brutto);
    connect(Button_vat_a, &QPushButton::clicked, this, [this] {
        // Replaces the VAT with m_vat_a percent of the net now in the field: 200.00 at 23 gives
        // 46.00.
        CE_VAT->ustawKwote(ksiega::procent(CE_netto->kwota(), Tdm::myround(m_vat_a, 2)));
        pokaz_brutto();
    });
    connect(Button_OK, &QPushButton::clicked, this, &TForm_imp_F4::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_imp_F4::Button_escClick);
}

// Values are compared, not edits counted, so a field changed and then put back is no change.
QStringList TForm_imp_F4::stan() const
{
    // the markers the GTU dialog set are typed too, though no field shows them
    return dialogi::stanPol(this) << jpk::gtuSetToText(gtuattr) << jpk::procedureSetToText(SprzAttr)
                                  << jpk::zakupySetToText(ZakupSet);
}

// Before the first showing m_naWejsciu is empty and the dialog closes without asking. Answer 1
// goes through Button_OKClick, whose checks can still keep the dialog open; 2 drops the changes;
// any other answer returns to the fields.
void TForm_imp_F4::Button_escClick()
{
    if (!m_naWejsciu.isEmpty() && stan() != m_naWejsciu) {
        switch (dialogi::zapytajOZmiany()) {
        case 1: Button_OKClick(); return;
        case 2: break;
        default: return;
        }
    }
    ico = false;
    zamknij(0);
}

// All checks come before ico is set, so a refusal leaves the dialog open and not accepted. Locked
// amounts are skipped, so on a later row the document amount, which the user cannot reach there,
// does not block saving.
void TForm_imp_F4::Button_OKClick()
{
    // An amount the field cannot read is refused there, never taken as 0:
    // the save from the question at Esc comes by no field's exit.
    for (PoleKwoty *k : {CurrencyEdit2, CE_netto, CE_VAT})
        if (k->isEnabled() && !k->przyjmij())
            return;
    // A partner's NIP typed here is judged as the entries judge it; one the
    // source gave and left as it came stays the source's.
    if (m_first && Edit_NIP->isModified()) {
        // An empty reason means the number is accepted. Text put in by the constructor does not
        // count as modified, only the user's typing does.
        if (const QString p = Tdm::powod_nip_kontrahenta(Edit_NIP->text()); !p.isEmpty()) {
            Edit_NIP->setFocus(Qt::OtherFocusReason);
            kwoty::pokazOdmowe(Edit_NIP, p, Edit_NIP->text());
            return;
        }
    }
    ico = true;
    zamknij(1);
}

void TForm_imp_F4::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    // Taken this late so that what the constructor and the handlers it set off did to the fields
    // and sets counts as the starting state, not as the user's change.
    m_naWejsciu = stan();
}

void TForm_imp_F4::pogrubiony(QCheckBox *c)
{
    QFont f = c->font();
    f.setBold(c->isChecked());
    c->setFont(f);
}

// The MPP box serves both modes, so the labels are redrawn from the set that the mode uses.
void TForm_imp_F4::pokaz_znaczniki()
{
    if (m_mode != 0)
        pokaz_gtu();
    else
        pokaz_gtu_z();
}

void TForm_imp_F4::pokaz_gtu()
{
    // isHidden looks at the button's own state, so this also works from the constructor, when
    // nothing is on screen yet and isVisible would be false.
    const bool przycisk = !Button_GTU->isHidden() && Button_GTU->isEnabled();
    const QString gtu = u'[' + jpk::gtuSetToText(gtuattr) + u']';
    Label_GTU->setText(gtu);
    Label_GTU->setToolTip(jpk::gtuSetToDescription(gtuattr));
    // An empty set gives "[]", two characters, so a length of 3 or more means at least one marker
    // to show.
    Label_GTU->setVisible(gtu.size() >= 3 && przycisk);
    const QString sprz = u'[' + jpk::procedureSetToText(SprzAttr) + u']';
    Label_sprz->setText(sprz);
    Label_sprz->setToolTip(jpk::procedureSetToDescription(SprzAttr));
    Label_sprz->setVisible(sprz.size() >= 3 && przycisk);
}

void TForm_imp_F4::pokaz_gtu_z()
{
    const bool przycisk = !Button_GTU->isHidden() && Button_GTU->isEnabled();
    // Purchases have no GTU codes here, so that label goes away and Label_sprz carries the
    // purchase markers instead.
    Label_GTU->hide();
    const QString z = u'[' + jpk::zakupySetToText(ZakupSet) + u']';
    Label_sprz->setText(z);
    Label_sprz->setToolTip(jpk::zakupySetToDescription(ZakupSet));
    Label_sprz->setVisible(z.size() >= 3 && przycisk);
}

void TForm_imp_F4::CB_MPPClick()
{
    pogrubiony(CB_MPP);
    // A reference, so the change lands in the member set itself: SprzAttr, or ZakupSet when the
    // mode is 0.
    jpk::TProcedureSet &z = m_mode != 0 ? SprzAttr : ZakupSet;
    if (CB_MPP->isChecked())
        z.dodaj(jpk::TProcedureID::MPP);
    else
        z.usun(jpk::TProcedureID::MPP);
    pokaz_znaczniki();
}

void TForm_imp_F4::CB_FPClick()
{
    pogrubiony(CB_FP);
    // FP excludes WEW and RO, so ticking it removes both. Unticking takes off FP alone and does
    // not bring them back.
    if (CB_FP->isChecked()) {
        SprzAttr.dodaj(jpk::TProcedureID::FP);
        SprzAttr.usun(jpk::TProcedureID::WEW);
        SprzAttr.usun(jpk::TProcedureID::RO);
    } else {
        SprzAttr.usun(jpk::TProcedureID::FP);
    }
    pokaz_gtu();
}

void TForm_imp_F4::Button_GTUClick()
{
    if (m_mode != 0) {
        // The dialog edits the sets it is given, and 13 is the result that counts as accepted;
        // after any other the boxes and labels stay as they were.
        if (jpk::editSprzedazDokJPKAttr(this, gtuattr, SprzAttr, false, false) == 13) {
            // The boxes follow the dialog both ways: a marker taken off there
            // must not come back from a box still ticked.
            CB_MPP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::MPP));
            CB_FP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::FP));
            // Needed even after the boxes are set: setChecked with an unchanged state emits
            // nothing, so a change of GTU codes alone would not reach the label.
            pokaz_gtu();
        }
    } else if (jpk::editZakupyDokJPKAttr(this, ZakupSet, false, false) == 13) {
        CB_MPP->setChecked(ZakupSet.zawiera(jpk::TProcedureID::MPP));
        pokaz_gtu_z();
    }
    if (Button_OK->isVisible() && Button_OK->isEnabled())
        Button_OK->setFocus();
}

void TForm_imp_F4::pokaz_brutto()
{
    // Net 100.00 and VAT 23.00 show as 123.00; the sum is only displayed and edycja() does not
    // return it.
    Label_brutto->setText(Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), CE_netto->kwota() + CE_VAT->kwota()));
}

EdycjaWiersza TForm_imp_F4::edycja() const
{
    // Starts from the row as it came and overwrites only what could be edited.
    EdycjaWiersza e = m_e;
    e.netto = CE_netto->kwota();
    e.vat = CE_VAT->kwota();
    e.vat_qx = ComboBox_stvat->currentIndex() < 0 ? QStringLiteral("???") : ComboBox_stvat->currentText();
    const auto pole = [](const QCheckBox *c, std::optional<bool> &v) {
        if (!c->isHidden())
            v = c->isChecked();
    };
    pole(CB_art100, e.art100);
    pole(CB_art129, e.art129);
    pole(CB_art28b, e.art28b);
    // A later row returns here with its amounts, rate and article flags; the document's data stays
    // as it was in m_e.
    if (!m_first)
        return e;
    e.dokument = Edit_dokument->text().trimmed();
    e.data = DateEdit_data->data();
    e.data2 = DateEdit_data2->data();
    e.data3 = DateEdit_data3->data();
    e.netto_dok = CurrencyEdit2->kwota();
    e.termin = DateEdit_termin->data();
    e.zaplata = DateEdit_zaplacono->data();
    e.kontrahent = Edit_kontrahent->text();
    e.adres = Edit_adres->text();
    e.nip = Edit_NIP->text();
    // The value comes back as 1 or 0 whatever positive number it was, so 5 returns as 1. With the
    // box hidden it comes back empty.
    if (!CB_MPP->isHidden() && CB_MPP->isEnabled())
        e.mpp = CB_MPP->isChecked() ? 1 : 0;
    else
        e.mpp.reset();
    // Written only when the row came with markers; a row without them does not gain any.
    if (e.znaczniki) {
        e.znaczniki->gtu = gtuattr;
        e.znaczniki->procedury = SprzAttr;
        e.znaczniki->zakupy = ZakupSet;
    }
    return e;
}

bool TForm_imp_F4::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    // The keys press the buttons, so they run the same question and the same checks as a click.
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_PageDown: return nacisnij(Button_OK);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next field, and returning true ends its handling here, so it does
        // not save the dialog.
        focusNextChild();
        return true;
    default: return false;
    }
}

} // namespace vimo::import
