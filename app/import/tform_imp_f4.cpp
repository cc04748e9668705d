#include "tform_imp_f4.h"

#include <pole_daty.h>
#include <pole_kwoty.h>
#include <kwoty.h>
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
using vimo::dialogi::PoleKwoty;

namespace vimo::import {

TForm_imp_F4::TForm_imp_F4(QWidget *owner, const EdycjaWiersza &e, bool first, int mode, const QStringList &stawki,
                           const QString &vat_ub, Money vat_a)
    : dialogi::VDialog(owner), m_e(e), m_first(first), m_vat_a(vat_a)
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
    CurrencyEdit2->ustawMaske(QStringLiteral(",0.00;-,0.00"));
    CurrencyEdit2->ustawKwote(e.netto_dok);
    fk->addRow(QStringLiteral("Kwota dokumentu"), CurrencyEdit2);
    l->addWidget(gk);

    auto *gr = new QGroupBox(QStringLiteral(" Rejestr VAT "), this);
    auto *fr = new QFormLayout(gr);
    CE_netto = new PoleKwoty(gr, dialogi::ZakresKwoty::nettoKsiegi());
    CE_netto->ustawMaske(QStringLiteral(",0.00;-,0.00"));
    CE_netto->ustawKwote(e.netto);
    fr->addRow(QStringLiteral("Netto pozycji (Rej. VAT)"), CE_netto);
    Label_stvat = new QLabel(vat_ub.trimmed(), gr);
    fr->addRow(QStringLiteral("Stawka VAT z importu"), Label_stvat);
    ComboBox_stvat = new QComboBox(gr);
    ComboBox_stvat->addItems(stawki);
    ComboBox_stvat->setCurrentIndex(stawki.indexOf(e.vat_qx));
    fr->addRow(QStringLiteral("Stawka VAT w rejestrze"), ComboBox_stvat);
    CE_VAT = new PoleKwoty(gr, dialogi::ZakresKwoty::nettoKsiegi());
    CE_VAT->ustawMaske(QStringLiteral(",0.00;-,0.00"));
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
    auto *art = new QHBoxLayout;
    for (QCheckBox *c : {CB_art100, CB_art129, CB_art28b, CB_MPP}) {
        c->hide();
        art->addWidget(c);
    }
    fr->addRow(art);
    l->addWidget(gr);
    const auto zaznacz = [](QCheckBox *c, const std::optional<bool> &v) {
        if (v) {
            c->setChecked(*v);
            c->show();
        }
    };
    zaznacz(CB_art129, e.art129);
    zaznacz(CB_art100, e.art100);
    zaznacz(CB_art28b, e.art28b);
    const int okresMc = okres.rok * 12 + okres.mc;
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
        const QDate od(okres.rok, okres.mc, 1);
        DateEdit_data->setDateRange(od, QDate(okres.rok, okres.mc, od.daysInMonth()));
        DateEdit_data->ustawDate(e.data);
        Edit_dokument->setFocus();
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{Edit_dokument, Edit_kontrahent, Edit_adres, Edit_NIP,
                                                           DateEdit_data, DateEdit_data2, DateEdit_data3,
                                                           DateEdit_termin, DateEdit_zaplacono, CurrencyEdit2, CB_MPP})
            w->setEnabled(false);
        CE_netto->setFocus();
    }
    pokaz_brutto();
    connect(CE_netto, &QLineEdit::editingFinished, this, &TForm_imp_F4::pokaz_brutto);
    connect(CE_VAT, &QLineEdit::editingFinished, this, &TForm_imp_F4::pokaz_brutto);
    connect(Button_vat_a, &QPushButton::clicked, this, [this] {
        CE_VAT->ustawKwote(ksiega::procent(CE_netto->kwota(), Tdm::myround(m_vat_a, 2)));
        pokaz_brutto();
    });
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        ico = true;
        zamknij(1);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        ico = false;
        zamknij(0);
    });
}

void TForm_imp_F4::pokaz_brutto()
{
    Label_brutto->setText(Tdm::myformatcurr(QStringLiteral("0.00"), CE_netto->kwota() + CE_VAT->kwota()));
}

EdycjaWiersza TForm_imp_F4::edycja() const
{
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
    if (!CB_MPP->isHidden() && CB_MPP->isEnabled())
        e.mpp = CB_MPP->isChecked() ? 1 : 0;
    else
        e.mpp.reset();
    return e;
}

bool TForm_imp_F4::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_PageDown: return nacisnij(Button_OK);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default: return false;
    }
}

} // namespace vimo::import
