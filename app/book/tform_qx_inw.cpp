/*
 * Builds and runs the entry form for a domestic investment purchase in the VAT register. The
 * constructor lays out the amounts, the deduction share and the turnover choice, and FormShow then
 * sets the register mode, loads the row and recalculates. dokument() gathers the controls into one
 * Inwestycja. Both the totals on screen and the order handed over for saving are made from it, so
 * the two rest on the same reading of the controls.
 */
#include "tform_qx_inw.h"

#include "dokument_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <kolory.h>
#include <tform_rej.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::qkolor;

namespace vimo::ksiega {

namespace {

// Raw units are ten-thousandths, so 90 lies just under one grosz (raw 100). With the strict > used
// below, 0.01 counts as an amount and 0.00 does not.
const Money kProgInw = Money::fromRaw(90); // 0.009

} // namespace

// Signals of the share controls are connected last: filling CB_proc already changes its text, and
// przelicz_kwoty reads fields that do not exist at that point.
TForm_QX_inw::TForm_QX_inw(QWidget *owner)
    : TForm_QX_wpis_zakupu(owner, {QStringLiteral("QX - INWESTYCJE"), QStringLiteral("Inwestycje krajowe"), u'I',
                            QStringLiteral("INWESTYCJA"), QStringLiteral("QX_A_inw"), QStringLiteral("000000"),
                            QStringLiteral("XXXXXXXXXXXXXXXXX"), 0xCC6633})
{
    setObjectName(QStringLiteral("Form_QX_inw"));
    wariant = '3';
    QGridLayout *g = Siatka_kwot;
    CEn_k_inne = nowa_kwota(QStringLiteral("CEn_k_inne"), 5, kwoty::ZakresKwoty::nettoKsiegi());
    CEv_k_inne = nowa_kwota(QStringLiteral("CEv_k_inne"), 5);
    g->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("VAT"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Inwestycja"), this), 1, 0);
    g->addWidget(CEn_k_inne, 1, 1);
    g->addWidget(CEv_k_inne, 1, 2);
    CB_odl_VAT = new QCheckBox(QStringLiteral("Odliczenie VAT"), this);
    CB_odl_VAT->setObjectName(QStringLiteral("CB_odl_VAT"));
    CB_proc = new QComboBox(this);
    CB_proc->setObjectName(QStringLiteral("CB_proc"));
    naPoleProcentu(CB_proc, 4);
    // The full share must stay at index 0, because unticking the box, loading a row and variant
    // '4' all select it by index. The leading spaces are part of the text that dokument() passes
    // to procentInwestycji.
    CB_proc->addItems({QStringLiteral("100"), QStringLiteral("  50"), QStringLiteral("    0")});
    Label_proc = new QLabel(QStringLiteral("%"), this);
    auto *proc = new QHBoxLayout;
    proc->addWidget(CB_odl_VAT);
    proc->addWidget(CB_proc);
    proc->addWidget(Label_proc);
    proc->addStretch();
    g->addLayout(proc, 2, 0, 1, 3);
    Panel_v = new QWidget(this);
    auto *lv = new QHBoxLayout(Panel_v);
    lv->setContentsMargins(4, 2, 4, 2);
    lv->addWidget(new QLabel(QStringLiteral("Korekta VATu"), Panel_v));
    Label_v = new QLabel(Panel_v);
    Label_v->setObjectName(QStringLiteral("Label_v"));
    lv->addWidget(Label_v);
    Panel_v->setAutoFillBackground(true);
    QPalette pv = Panel_v->palette();
    pv.setColor(QPalette::Window, qkolor(0x808080));
    Panel_v->setPalette(pv);
    Panel_v->hide();
    g->addWidget(Panel_v, 3, 0, 1, 3);
    auto *odl = new QGroupBox(QStringLiteral(" VAT dotyczy obrotu "), this);
    auto *lo = new QVBoxLayout(odl);
    const char *const podpisy[] = {"Opodatkowanego", "Opodatk. i niepodlegającego opodatk.",
                                   "Niepodlegającego opodatkowaniu"};
    // The order of the captions is the stored code: button i stands for odl_vat i + 1, both when a
    // row is loaded and in dokument(). The group box as parent makes the three exclude one
    // another.
    for (int i = 0; i < 3; ++i) {
        RadioButton[size_t(i)] = new QRadioButton(QString::fromUtf8(podpisy[i]), odl);
        RadioButton[size_t(i)]->setObjectName(QStringLiteral("RadioButton") + QString::number(i + 1));
        lo->addWidget(RadioButton[size_t(i)]);
    }
    RadioButton[0]->setChecked(true);
    g->addWidget(odl, 0, 4, 4, 1);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    Label_daty_dop->hide();
    g->addWidget(Label_daty_dop, 0, 5, 2, 1);
    korekta = panel_korekty(this);
    g->addWidget(korekta.Panel_kor, 4, 0, 1, 5);
    // The purchase and receipt dates follow the VAT date; they are not in
    // the mask.
    daty_zakupu(0);

    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    pole_maski(3, CB_uwagi_VAT, {Edit_uwagi_vat});
    pole_maski(4, CB_odl_VAT, {CB_proc});
    pole_maski(5, CB_rd, {Edit_rd});
    pole_maski(6, CB_uwagi, {Edit_uwagi});
    // Unticked, the box goes back to the full deduction.
    connect(CB_odl_VAT, &QCheckBox::toggled, this, [this](bool on) {
        // Going from 50 to 100 fires the combo's own signal and recalculates, but when 100 is
        // already chosen nothing changes and no signal comes. The explicit call below covers that
        // case.
        if (!on)
            CB_proc->setCurrentIndex(0);
        przelicz_kwoty(nullptr);
    });
    connect(CB_proc, &QComboBox::currentTextChanged, this, [this] { przelicz_kwoty(nullptr); });
}

// The order matters: the register mode and the row come first, then the share is fixed for variant
// '4', and only then are the totals worked out from the final contents of the fields.
void TForm_QX_inw::FormShow()
{
    TForm_QX_wpis_zakupu::FormShow();
    ustaw_tryb_rejestru(*this, rejestr, Label_daty_dop);
    pokaz_zakup_w_rejestrze(*this, QStringLiteral("Rejestr inwestycji krajowych VAT"),
                            [this](int id, const QString &maska) { return wczytaj_pozycje_rejestru(id, maska); });
    if (wariant == '4') {
        // The stored VAT is already the deductible part: it stays at 100 %.
        CB_proc->setCurrentIndex(0);
        // Hiding does not take the combo out of the calculation: dokument() still reads its text,
        // which is why the index is reset before it disappears.
        CB_proc->hide();
        CB_odl_VAT->hide();
        Label_proc->hide();
    }
    przelicz_kwoty(nullptr);
    pokaz_znaczniki_jpk();
    fokus_w_rejestrze(*this);
}

QString TForm_QX_inw::wczytaj_pozycje_rejestru(int id, const QString &domyslna)
{
    return wczytaj_wiersz_zakupu(*this, id, domyslna, {3, 5, 6, 0, 0}, m_wczytane,
                                 [this](const db::QueryResult &r, int64_t s) {
                                     // The factor s carries the sign for the amounts: with s = -1
                                     // a stored net of 100.00 is shown as -100.00.
                                     CEn_k_inne->setText(tekstKwoty(kwota_pola(r, "netto_koszt") * s));
                                     CEv_k_inne->setText(tekstKwoty(kwota_pola(r, "vat_koszt") * s));
                                     CB_proc->setCurrentIndex(0);
                                     const int odl = tekst_pola(r, "odl_vat").toInt();
                                     // Qt refuses to uncheck the checked button of an exclusive
                                     // group, so exclusivity is lifted while the stored code is
                                     // applied. A code of 2 leaves only the second button checked,
                                     // and 0 leaves none; without this step the earlier choice
                                     // would survive a code outside 1 to 3.
                                     for (QRadioButton *b : RadioButton)
                                         b->setAutoExclusive(false);
                                     for (int i = 0; i < 3; ++i)
                                         RadioButton[size_t(i)]->setChecked(odl == i + 1);
                                     for (QRadioButton *b : RadioButton)
                                         b->setAutoExclusive(true);
                                     return std::vector<std::pair<int, bool>>{};
                                 });
}

// The argument is not used: whichever field changed, everything is worked out again from the whole
// form, so callers may pass nullptr.
void TForm_QX_inw::przelicz_kwoty(QLineEdit *)
{
    const InwestycjaKwoty k = oblicz(dokument());
    Label_v->setText(tekstSumy(k.vat_nieodl));
    // The size is compared without its sign, so the panel also appears for the negative amounts of
    // a correction.
    Panel_v->setVisible(k.vat_nieodl.abs() > kProgInw);
    Label_Snetto->setText(tekstSumy(k.suma_netto));
    Label_Svat->setText(tekstSumy(k.vat_do_odl));
    Label_Sbrutto->setText(tekstSumy(k.suma_brutto));
    pokaz_panele_sum();
}

bool TForm_QX_inw::jcosn() const
{
    return CEn_k_inne->kwota().abs() > kProgInw;
}

// Looks at the calculated gross total and not at the VAT field itself, so it runs the whole
// calculation on each call.
bool TForm_QX_inw::jcosv() const
{
    return oblicz(dokument()).suma_brutto.abs() > kProgInw;
}

// Only reads the controls and changes nothing, so it can be called at any moment once the
// constructor has built them.
Inwestycja TForm_QX_inw::dokument() const
{
    Inwestycja x;
    // Never from the book: always the register's row.
    naglowek_dokumentu(x, rejestr);
    x.tryb.war_rej = rejestr.war_rej;
    x.data_zaku = TDate::fromQDate(DE_zaku->date());
    x.data_wply = TDate::fromQDate(DE_wply->date());
    x.zd_zdnia = zd_zdnia(korekta);
    x.zd_term = zd_term(korekta);
    x.znaczniki = znacznikiZakupu(ZakupyAtr);
    x.netto = CEn_k_inne->kwota();
    x.vat = CEv_k_inne->kwota();
    x.proc_odl = procentInwestycji(CB_proc->currentText());
    // Code 3 stands when no button is checked, which happens after loading a row whose code is
    // outside 1 to 3. With the first button checked the loop turns it into 1.
    x.odl_vat = 3;
    for (int i = 0; i < 3; ++i)
        if (RadioButton[size_t(i)]->isChecked())
            x.odl_vat = i + 1;
    x.waluta = waluta();
    // Conversion needs both the currency's own flag and a visible currency panel. In Qt a widget
    // counts as visible only when its ancestors are shown too, so before the form is on screen
    // this gives false.
    x.waluta.przeliczaj = x.waluta.przeliczaj && ComboBox_waluta->parentWidget()->isVisible();
    x.maska = maska_pol();
    return x;
}

Zlecenie TForm_QX_inw::zlecenie_formy() const
{
    return zlecenie(dokument());
}

TForm_QX_inw *pokaz_inw_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                   const rpaczka_dat &daty, int korekta_do_id)
{
    return pokaz_z_rejestru(new TForm_QX_inw(owner), wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
}

} // namespace vimo::ksiega
