/*
 * Builds and runs a purchase form that takes several kinds of amounts in one document: goods at
 * different VAT rates, costs, and five kinds of other transactions. The constructor builds the
 * sections in order and binds the fields last; FormShow adds the rates and dates. An edited amount
 * goes to przelicz_kwoty, which completes its net, VAT and gross row, then to pokaz_sumy, which
 * reads the form through dokument(), stores the three sums and enables the choice groups that have
 * amounts. jcosn and jcosv rely on those stored sums, while zlecenie_formy reads dokument() again
 * for the posting.
 */
#include "tform_qx_mix.h"

#include "kontrolki_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <pole_daty.h>
#include <kolory.h>
#include <podsumowanie.h>
#include <tfedit_dok_jpk_attr.h>
#include <ustawgrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::kwoty::PoleKwoty;
using vimo::kwoty::ZakresKwoty;
using vimo::dialogi::qkolor;

namespace vimo::ksiega {

namespace {

// Amounts are compared by absolute value against this limit, so 0.01 and -0.01 both count as
// present and zero does not.
const Money kProgMix = Money::fromRaw(90); // 0.009

// A group box whose font turns grey while it is off; its choice still counts.
void wlaczGrupeMix(QGroupBox *g, bool on)
{
    g->setEnabled(on);
    QPalette p = g->palette();
    // When the group comes back on, the colour is taken from the parent, because the group's own
    // palette may still hold the grey of an earlier call.
    p.setColor(QPalette::WindowText, on ? g->parentWidget()->palette().color(QPalette::WindowText) : qkolor(0x808080));
    g->setPalette(p);
}

// The parent decides which buttons exclude one another, so the buttons of one choice have to be
// given the same group box.
QRadioButton *wyborMix(const QString &tekst, const char *nazwa, QWidget *rodzic, QBoxLayout *l)
{
    auto *b = new QRadioButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    l->addWidget(b);
    return b;
}

} // namespace

TForm_QX_mix::TForm_QX_mix(QWidget *owner)
    : TForm_QX_wpis(owner, {QStringLiteral("QX - multi-zakup"), QStringLiteral("Zakup (multi)"), u'Z',
                            QStringLiteral("ZAKUP"), QStringLiteral("QX_A_zakup"), QStringLiteral("000XXXXX00XX"),
                            QStringLiteral("XXXXXXXXXXXXX"), 0x558866})
{
    setObjectName(QStringLiteral("Form_QX_mix"));
    QGridLayout *g = Siatka_kwot;
    budujDaty(g);
    budujZakup(g);
    budujKoszty(g);
    budujTransakcjePozostale(g);
    // Has to come last: it binds fields of the earlier sections to the mask and calls wlacz_grupy,
    // which reads amounts from both the costs and the other transactions.
    budujPrzyciskIMaske(g);
}

void TForm_QX_mix::budujDaty(QGridLayout *g)
{
    // The VAT dates: the waiting box hides them, a switched-off purchase or
    // receipt date follows the VAT date.
    auto *daty = new QHBoxLayout;
    CB_dzaku = new QCheckBox(QStringLiteral("D.zakupu"), this);
    CB_dzaku->setObjectName(QStringLiteral("CB_dzaku"));
    CB_dwply = new QCheckBox(QStringLiteral("D.wpływu"), this);
    CB_dwply->setObjectName(QStringLiteral("CB_dwply"));
    auto nowaDataMix = [this](const char *nazwa) {
        auto *e = new dialogi::PoleDaty(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The fields start disabled to match their unticked boxes. That state has a meaning later:
        // zmiana_daty_vat copies the VAT date into a date field exactly when it is disabled.
        e->setEnabled(false);
        return e;
    };
    DE_zaku = nowaDataMix("DE_zaku");
    DE_wply = nowaDataMix("DE_wply");
    daty->addWidget(CB_dzaku);
    daty->addWidget(DE_zaku);
    daty->addWidget(CB_dwply);
    daty->addWidget(DE_wply);
    daty->addStretch();
    g->addLayout(daty, 0, 0, 1, 5);
    connect(CB_dzaku, &QCheckBox::toggled, DE_zaku, &QWidget::setEnabled);
    connect(CB_dwply, &QCheckBox::toggled, DE_wply, &QWidget::setEnabled);
    connect(CB_oczekuj, &QCheckBox::toggled, this, &TForm_QX_mix::oczekuj_mix);
}

void TForm_QX_mix::budujZakup(QGridLayout *g)
{
    // Purchase.
    auto *zakup = new QGroupBox(QStringLiteral(" Zakup "), this);
    auto *lz = new QGridLayout(zakup);
    lz->addWidget(new QLabel(QStringLiteral("Netto"), zakup), 0, 1);
    lz->addWidget(new QLabel(QStringLiteral("VAT"), zakup), 0, 2);
    lz->addWidget(new QLabel(QStringLiteral("Brutto"), zakup), 0, 3);
    // Builds one row of the purchase table and hands the new widgets back through the references.
    // With a null v the row has just a net field, and ev and eb are left as they were.
    auto wiersz = [&](QCheckBox *&cb, const char *nazwa, const QString &podpis, int tag, const char *n, const char *v,
                      const char *b, PoleKwoty *&en, PoleKwoty *&ev, PoleKwoty *&eb, int w) {
        cb = new QCheckBox(podpis, zakup);
        cb->setObjectName(QString::fromLatin1(nazwa));
        // The nets of A, B, C and 0% end sooner than the book's columns.
        en = nowa_kwota(QString::fromLatin1(n), tag, v ? ZakresKwoty::nettoKsiegi() : ZakresKwoty::ksiegi());
        lz->addWidget(cb, w, 0);
        lz->addWidget(en, w, 1);
        if (v) {
            ev = nowa_kwota(QString::fromLatin1(v), tag);
            eb = nowa_kwota(QString::fromLatin1(b), tag);
            lz->addWidget(ev, w, 2);
            lz->addWidget(eb, w, 3);
        }
    };
    // Stands in for the VAT and gross pointers of the row without VAT, since the references need a
    // variable to bind to.
    PoleKwoty *brak = nullptr;
    wiersz(CB_VA, "CB_VA", QStringLiteral("VAT"), 11, "CE_na", "CE_va", "CE_ba", CE_na, CE_va, CE_ba, 1);
    wiersz(CB_VB, "CB_VB", QStringLiteral("VAT"), 12, "CE_nb", "CE_vb", "CE_bb", CE_nb, CE_vb, CE_bb, 2);
    wiersz(CB_VC, "CB_VC", QStringLiteral("VAT"), 13, "CE_nc", "CE_vc", "CE_bc", CE_nc, CE_vc, CE_bc, 3);
    wiersz(CB_V0, "CB_V0", QStringLiteral("VAT 0%"), 14, "CE_nV0", "CE_vV0", "CE_bV0", CE_nV0, CE_vV0, CE_bV0, 4);
    wiersz(CB_VnoV, "CB_VnoV", QStringLiteral("Bez VAT"), 15, "CE_nVnoV", nullptr, nullptr, CE_nVnoV, brak, brak, 5);
    CB_VB_alt = new QCheckBox(QStringLiteral("st.pomocn."), zakup);
    CB_VB_alt->setObjectName(QStringLiteral("CB_VB_alt"));
    // FormShow reveals the box if the firm's settings provide for the alternative rate.
    CB_VB_alt->hide();
    lz->addWidget(CB_VB_alt, 2, 4);
    cb_niedorej = new QCheckBox(QStringLiteral("NIE zapisywać do rejestru zakupów VAT"), zakup);
    cb_niedorej->setObjectName(QStringLiteral("cb_niedorej"));
    lz->addWidget(cb_niedorej, 6, 0, 1, 4);
    connect(cb_niedorej, &QCheckBox::toggled, cb_niedorej, [this](bool on) {
        QFont f = cb_niedorej->font();
        f.setBold(on);
        cb_niedorej->setFont(f);
        cb_niedorej->setStyleSheet(on ? QStringLiteral("color: red") : QString());
    });
    // A change of rate starts again from the net of row B, so its VAT and gross are replaced,
    // including a gross typed by hand.
    connect(CB_VB_alt, &QCheckBox::toggled, this, [this] {
        CB_VB->setText(QStringLiteral("VAT ") + tekstStawki(stawka_b()));
        przelicz_kwoty(CE_nb);
    });
    lz->setColumnStretch(5, 1);
    g->addWidget(zakup, 1, 0, 1, 5);
}

// A switch outside the field mask: ticked at opening, unticking clears
// its amounts.
void TForm_QX_mix::przelacznik(QCheckBox *cb, std::vector<PoleKwoty *> pola)
{
    // Ticked before the signal is connected, so the start value does not run the handler while the
    // form is still being built.
    cb->setChecked(true);
    // The list is captured by value because the parameter ends with this call. Ticking the box
    // again enables the fields but does not bring back the cleared amounts.
    connect(cb, &QCheckBox::toggled, this, [this, pola](bool on) {
        bool zmiana = false;
        for (PoleKwoty *e : pola) {
            e->setEnabled(on);
            if (!on && !e->kwota().isZero()) {
                e->setText(tekstKwoty(Money()));
                zmiana = true;
            }
        }
        // One recalculation after the whole loop is enough, and none is needed if the fields were
        // empty. With nullptr no purchase row is recomputed, only the sums.
        if (zmiana)
            przelicz_kwoty(nullptr);
    });
}

// The cost fields have no gross edit; the labels beside them show net + VAT, filled by pokaz_sumy.
// Both cost rows are switched by przelacznik and take no place in the field mask.
void TForm_QX_mix::budujKoszty(QGridLayout *g)
{
    // Costs.
    auto *koszty = new QGroupBox(QStringLiteral(" Koszty "), this);
    auto *lk = new QGridLayout(koszty);
    CB_KU = new QCheckBox(QStringLiteral("koszt uboczny zakupu"), koszty);
    CB_KU->setObjectName(QStringLiteral("CB_KU"));
    CE_nK = nowa_kwota(QStringLiteral("CE_nK"), 21);
    CE_vK = nowa_kwota(QStringLiteral("CE_vK"), 21);
    Label_CE_nVK = new QLabel(koszty);
    Label_CE_nVK->setObjectName(QStringLiteral("Label_CE_nVK"));
    CB_pw = new QCheckBox(QStringLiteral("Pozostałe wydatki"), koszty);
    CB_pw->setObjectName(QStringLiteral("CB_pw"));
    CE_npw = nowa_kwota(QStringLiteral("CE_npw"), 22);
    CE_vpw = nowa_kwota(QStringLiteral("CE_vpw"), 22);
    Label_CE_nVpw = new QLabel(koszty);
    Label_CE_nVpw->setObjectName(QStringLiteral("Label_CE_nVpw"));
    Label_CE_nVK->setMinimumWidth(100);
    Label_CE_nVpw->setMinimumWidth(100);
    Label_ssuma = new QLabel(koszty);
    Label_ssuma->setObjectName(QStringLiteral("Label_ssuma"));
    Label_ssuma->hide();
    lk->addWidget(CB_KU, 0, 0);
    lk->addWidget(CE_nK, 0, 1);
    lk->addWidget(CE_vK, 0, 2);
    lk->addWidget(Label_CE_nVK, 0, 3);
    lk->addWidget(CB_pw, 1, 0);
    lk->addWidget(CE_npw, 1, 1);
    lk->addWidget(CE_vpw, 1, 2);
    lk->addWidget(Label_CE_nVpw, 1, 3);
    GB_odl_VAT = new QGroupBox(QStringLiteral(" VAT dotyczy obrotu "), koszty);
    GB_odl_VAT->setObjectName(QStringLiteral("GB_odl_VAT"));
    auto *lo = new QVBoxLayout(GB_odl_VAT);
    RB_VAT_op = wyborMix(QStringLiteral("Opodatkowanego"), "RB_VAT_op", GB_odl_VAT, lo);
    RB_VAT_oiz = wyborMix(QStringLiteral("Opodatk. i niepodlegającemu opodatk."), "RB_VAT_oiz", GB_odl_VAT, lo);
    RB_VAT_nop = wyborMix(QStringLiteral("Niepodlegającego opodatkowaniu"), "RB_VAT_nop", GB_odl_VAT, lo);
    RadioButton4 = wyborMix(QStringLiteral("NIE zapisywać do rejestru kosztów VAT"), "RadioButton4", GB_odl_VAT, lo);
    RB_VAT_op->setChecked(true);
    lk->addWidget(GB_odl_VAT, 0, 4, 2, 1);
    lk->setColumnStretch(5, 1);
    // wlacz_grupy reads fields that budujTransakcjePozostale creates later, so nothing may toggle
    // this button before the constructor has finished. Ticking RB_VAT_op above does not.
    connect(RadioButton4, &QRadioButton::toggled, this, &TForm_QX_mix::wlacz_grupy);
    g->addWidget(koszty, 2, 0, 1, 5);
    przelacznik(CB_KU, {CE_nK, CE_vK});
    przelacznik(CB_pw, {CE_npw, CE_vpw});
}

void TForm_QX_mix::budujTransakcjePozostale(QGridLayout *g)
{
    // Other transactions.
    auto *tp = new QGroupBox(QStringLiteral(" Transakcje pozostałe "), this);
    auto *lt = new QGridLayout(tp);
    // Object names by row: the switch, the net, the VAT and the label with their sum.
    static const char *const kNazwyT[5][4] = {{"CB_V1", "CE_n1", "CE_v1", "Label_a"},
                                              {"CB_V2", "CE_n2", "CE_v2", "Label_b"},
                                              {"CB_V3", "CE_n3", "CE_v3", "Label_c"},
                                              {"CB_VD", "CE_n_tp", "CE_v_tp", "Label_d"},
                                              {"CB_VE", "CE_n_rc", "CE_v_rc", "Label_e"}};
    const QString podpisyT[5] = {QStringLiteral("WNT"), QStringLiteral("Import tow. (art.33a) "),
                                 QStringLiteral("Import usług"), QStringLiteral("Podatn. nabywca (pkt. 5)"),
                                 QStringLiteral("Podatn. nabywca (pkt. 7, 8)")};
    // The order of the rows is a contract. The index goes unchanged into nT and vT of the
    // document, and wlacz_grupy ties row 0 to the three-party choice, row 2 to Art.28b and row 4
    // to points 7 and 8.
    for (int i = 0; i < 5; ++i) {
        CB_T[i] = new QCheckBox(podpisyT[i], tp);
        CB_T[i]->setObjectName(QString::fromLatin1(kNazwyT[i][0]));
        // WNT and the two imports: the narrower net bounds.
        CE_nT[i] = nowa_kwota(QString::fromLatin1(kNazwyT[i][1]), 41 + i,
                              i < 3 ? ZakresKwoty::nettoKsiegi() : ZakresKwoty::ksiegi());
        CE_vT[i] = nowa_kwota(QString::fromLatin1(kNazwyT[i][2]), 41 + i);
        Label_T[i] = new QLabel(tekstSumy(Money()), tp);
        Label_T[i]->setObjectName(QString::fromLatin1(kNazwyT[i][3]));
        lt->addWidget(CB_T[i], i, 0);
        lt->addWidget(CE_nT[i], i, 1);
        lt->addWidget(CE_vT[i], i, 2);
        lt->addWidget(Label_T[i], i, 3);
        przelacznik(CB_T[i], {CE_nT[i], CE_vT[i]});
        // Listening to the text makes the choice groups go on and off as the amount changes,
        // without waiting for the sums to be recomputed.
        connect(CE_nT[i], &QLineEdit::textChanged, this, &TForm_QX_mix::wlacz_grupy);
        connect(CE_vT[i], &QLineEdit::textChanged, this, &TForm_QX_mix::wlacz_grupy);
    }
    CB_Vndo = new QCheckBox(QStringLiteral("Kwota VATu nie podlegająca naliczeniu "), tp);
    CB_Vndo->setObjectName(QStringLiteral("CB_Vndo"));
    // This amount is taken off the VAT of all five rows together: with 230.00 of VAT and 30.00
    // entered here, Label_vndo shows 200.00.
    CE_vndo = nowa_kwota(QStringLiteral("CE_vndo"), 46);
    Panel_vndo = new QWidget(tp);
    auto *lv = new QHBoxLayout(Panel_vndo);
    lv->setContentsMargins(4, 2, 4, 2);
    lv->addWidget(new QLabel(QStringLiteral("VAT pozostający jako naliczony"), Panel_vndo));
    Label_vndo = new QLabel(tekstSumy(Money()), Panel_vndo);
    Label_vndo->setObjectName(QStringLiteral("Label_vndo"));
    lv->addWidget(Label_vndo);
    lt->addWidget(CB_Vndo, 5, 0);
    lt->addWidget(CE_vndo, 5, 2);
    lt->addWidget(Panel_vndo, 5, 3, 1, 2);
    przelacznik(CB_Vndo, {CE_vndo});

    auto grupa = [&](const QString &tytul, const char *nazwa) {
        auto *b = new QGroupBox(tytul, tp);
        b->setObjectName(QString::fromLatin1(nazwa));
        return b;
    };
    GB_3str = grupa(QStringLiteral(" Trójstronna "), "GB_3str");
    auto *l3 = new QHBoxLayout(GB_3str);
    RB_3s_tak = wyborMix(QStringLiteral("Tak"), "RB_3s_tak", GB_3str, l3);
    RB_3s_nie = wyborMix(QStringLiteral("Nie"), "RB_3s_nie", GB_3str, l3);
    // The buttons of each group get a start value, so dokument() has an answer even for a group
    // that never becomes enabled.
    RB_3s_nie->setChecked(true);
    GB_V0 = grupa(QStringLiteral(" Art.28b "), "GB_V0");
    auto *l28 = new QHBoxLayout(GB_V0);
    RB_V0_tak = wyborMix(QStringLiteral("Tak"), "RB_V0_tak", GB_V0, l28);
    RB_V0_nie = wyborMix(QStringLiteral("Nie"), "RB_V0_nie", GB_V0, l28);
    RB_V0_nie->setChecked(true);
    GB_pjn = grupa(QStringLiteral(" Ust.1 "), "GB_pjn");
    auto *lp = new QHBoxLayout(GB_pjn);
    RB_pjn_7 = wyborMix(QStringLiteral("pkt.7"), "RB_pjn_7", GB_pjn, lp);
    RB_pjn_8 = wyborMix(QStringLiteral("pkt.8"), "RB_pjn_8", GB_pjn, lp);
    RB_pjn_7->setChecked(true);
    // Unlike the three groups above, this one is not switched by wlacz_grupy and stays open for a
    // choice whatever the amounts are.
    GB_odl = grupa(QStringLiteral(" VAT dotyczy obrotu "), "GB_odl");
    auto *lod = new QVBoxLayout(GB_odl);
    RadioButton1 = wyborMix(QStringLiteral("Opodatkowanego"), "RadioButton1", GB_odl, lod);
    RadioButton2 = wyborMix(QStringLiteral("Opodatk. i niepodlegającego opodatk."), "RadioButton2", GB_odl, lod);
    RadioButton3 = wyborMix(QStringLiteral("Niepodlegającego opodatkowaniu"), "RadioButton3", GB_odl, lod);
    RadioButton1->setChecked(true);
    lt->addWidget(GB_3str, 0, 4);
    lt->addWidget(GB_V0, 2, 4);
    lt->addWidget(GB_pjn, 4, 4);
    lt->addWidget(GB_odl, 0, 5, 6, 1);
    lt->setColumnStretch(6, 1);
    g->addWidget(tp, 3, 0, 1, 5);
}

// The VAT-A button, the totals' menus and the field mask.
void TForm_QX_mix::budujPrzyciskIMaske(QGridLayout *g)
{
    Button_vat_a = new QPushButton(this);
    Button_vat_a->setObjectName(QStringLiteral("Button_vat_a"));
    // In a dialog, Enter can press an auto-default button; here that would overwrite the VAT of
    // the other transactions.
    Button_vat_a->setAutoDefault(false);
    g->addWidget(Button_vat_a, 4, 0);
    connect(Button_vat_a, &QPushButton::clicked, this, &TForm_QX_mix::Button_vat_aClick);

    G_RO->setText(QStringLiteral("5"));
    // A right click on a total offers to copy it or take it to the calculator.
    for (QLabel *l : {Label_Snetto, Label_Svat, Label_Sbrutto, Label_ssuma, Label_CE_nVK})
        l->installEventFilter(this);

    // The remarks of the book and of the register are not offered here.
    for (QWidget *w : std::initializer_list<QWidget *>{CB_uwagi_PIT, Edit_uwagi_pit, CB_uwagi_VAT, Edit_uwagi_vat})
        w->hide();

    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    // Places 3 and 12 belong to fields hidden above. They stay bound, so the places of the
    // remaining fields keep their numbers.
    pole_maski(3, CB_uwagi_PIT, {Edit_uwagi_pit});
    // Places 4 to 8 are the purchase rows; each switch governs its net, VAT and gross together.
    // Costs and other transactions are left out because przelacznik already looks after them.
    pole_maski(4, CB_VA, {CE_na, CE_va, CE_ba});
    pole_maski(5, CB_VB, {CE_nb, CE_vb, CE_bb});
    pole_maski(6, CB_VC, {CE_nc, CE_vc, CE_bc});
    pole_maski(7, CB_V0, {CE_nV0, CE_vV0, CE_bV0});
    pole_maski(8, CB_VnoV, {CE_nVnoV});
    pole_maski(9, CB_pusta, {CE_pusta});
    pole_maski(10, CB_rd, {Edit_rd});
    pole_maski(11, CB_uwagi, {Edit_uwagi});
    pole_maski(12, CB_uwagi_VAT, {Edit_uwagi_vat});
    // Sets the first state of the choice groups from the amounts; later calls come from edits and
    // from pokaz_sumy.
    wlacz_grupy();
}

// Puts in what the constructor could not know: captions with the rates, the alternative rate's
// box, rows that depend on the period, and the dates. The base class runs first and the rates in
// sv are read after it.
void TForm_QX_mix::FormShow()
{
    TForm_QX_wpis::FormShow();
    Tdm &d = dm();
    m_vat_a = sv[0];
    Button_vat_a->setText(Tdm::myformatcurr(QStringLiteral("0.##"), sv[0]) + u'%');
    CB_VA->setText(QStringLiteral("VAT ") + tekstStawki(sv[0]));
    CB_VB->setText(QStringLiteral("VAT ") + tekstStawki(stawka_b()));
    CB_VC->setText(QStringLiteral("VAT ") + tekstStawki(sv[2]));
    // The connection is tested first, so without one the setting is not read and the box stays
    // hidden.
    CB_VB_alt->setVisible(d.FBCONNm
                          && Tdm::tns2b(d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                                              QStringLiteral("stVAT_alt2"), QStringLiteral("N"))));
    // Points 7 and 8 are no longer reported from 2020 on.
    if (okres.rok >= 2020 && CE_nT[4]->kwota().isZero() && CE_vT[4]->kwota().isZero())
        for (QWidget *w : std::initializer_list<QWidget *>{CB_T[4], CE_nT[4], CE_vT[4], Label_T[4], GB_pjn})
            w->hide();
    // Both dates open equal to the VAT date, which zmiana_daty_vat then maintains for as long as
    // their boxes are unticked.
    DE_zaku->setDate(DE_vat->date());
    DE_wply->setDate(DE_vat->date());
    pokaz_sumy();
}

Money TForm_QX_mix::stawka_b() const
{
    // The alternative rate serves the calculation and the caption of row B; dokument() still
    // passes sv[1].
    return CB_VB_alt->isChecked() ? sv[4] : sv[1];
}

// Finds the row that the edited field belongs to and completes it. A net gives VAT and gross, and
// a VAT gives the gross. A gross is split only while the net is zero; beside an existing net it
// stays as typed. A field outside these four rows, or nullptr, just refreshes the sums.
void TForm_QX_mix::przelicz_kwoty(QLineEdit *e)
{
    struct Grupa
    {
        PoleKwoty *n, *v, *b;
        Money r;
        bool zero;
    };
    const Grupa grupy[] = {{CE_na, CE_va, CE_ba, sv[0], false},
                           {CE_nb, CE_vb, CE_bb, stawka_b(), false},
                           {CE_nc, CE_vc, CE_bc, sv[2], false},
                           {CE_nV0, CE_vV0, CE_bV0, Money(), true}};
    for (const Grupa &gr : grupy) {
        if (e != gr.n && e != gr.v && e != gr.b)
            continue;
        GrupaStawki g{gr.n->kwota(), gr.v->kwota(), gr.b->kwota()};
        // In the 0% row a net of 50 becomes 50, 0, 50. A gross of 100 with no net becomes a net of
        // 100, or 97 if 3 stands in the VAT field, because there the net is the gross less the
        // VAT.
        if (e == gr.n)
            g = gr.zero ? GrupaStawki{g.netto, Money(), g.netto} : poNetto(g.netto, gr.r);
        else if (e == gr.v)
            g = poVat(g.netto, g.vat);
        else if (g.netto.isZero())
            g = gr.zero ? GrupaStawki{g.brutto - g.vat, g.vat, g.brutto} : poBrutto(g, g.brutto, gr.r);
        // All three fields are written back, so the one just edited also gets the standard amount
        // format.
        gr.n->setText(tekstKwoty(g.netto));
        gr.v->setText(tekstKwoty(g.vat));
        gr.b->setText(tekstKwoty(g.brutto));
    }
    pokaz_sumy();
}

// Reads the form once and derives the labels and sums from that reading. suma_net, m_suma_vat and
// suma_bru are members because jcosn and jcosv test them later.
void TForm_QX_mix::pokaz_sumy()
{
    const ZakupMix m = dokument();
    const Money kosztyBrutto = m.nK + m.vK + m.npw + m.vpw;
    Label_ssuma->setText(tekstSumy(kosztyBrutto));
    Label_CE_nVK->setText(tekstSumy(m.nK + m.vK));
    Label_CE_nVpw->setText(tekstSumy(m.npw + m.vpw));
    Money sumaNettoT, sumaVatT;
    for (size_t i = 0; i < 5; ++i) {
        Label_T[i]->setText(tekstSumy(m.nT[i] + m.vT[i]));
        sumaNettoT += m.nT[i];
        sumaVatT += m.vT[i];
    }
    Label_vndo->setText(tekstSumy(sumaVatT - m.vndo));
    // The panel is coloured as a reminder that part of the VAT is excluded; otherwise the fill is
    // switched off and the normal background shows.
    if (m.vndo.abs() > kProgMix)
        koloruj_tlo(Panel_vndo, 0xAA8899);
    else
        Panel_vndo->setAutoFillBackground(false);
    // CE_vndo is not taken off the VAT total: with 230.00 of VAT and 30.00 excluded, this sum
    // still contains 230.00 and only Label_vndo shows the 200.00. CE_pusta enters none of the
    // three sums.
    suma_net = m.na + m.nb + m.nc + m.nV0 + m.nVnoV + m.nK + m.npw + sumaNettoT;
    m_suma_vat = m.va + m.vb + m.vc + m.vV0 + m.vK + m.vpw + sumaVatT;
    // The gross edits count as they stand, not recomputed from net and VAT.
    suma_bru = CE_ba->kwota() + CE_bb->kwota() + CE_bc->kwota() + CE_bV0->kwota() + m.nVnoV + kosztyBrutto + sumaNettoT
               + sumaVatT;
    Label_Snetto->setText(tekstSumy(suma_net));
    Label_Svat->setText(tekstSumy(m_suma_vat));
    Label_Sbrutto->setText(tekstSumy(suma_bru));
    pokaz_panele_sum();
    wlacz_grupy();
}

// A choice is offered when the amounts it describes exist. It reads the fields directly, so it can
// run on a text change before the stored sums are up to date.
void TForm_QX_mix::wlacz_grupy()
{
    auto jest = [](const PoleKwoty *a, const PoleKwoty *b) {
        return a->kwota().abs() > kProgMix || b->kwota().abs() > kProgMix;
    };
    wlaczGrupeMix(GB_3str, jest(CE_nT[0], CE_vT[0]));
    wlaczGrupeMix(GB_V0, jest(CE_nT[2], CE_vT[2]));
    wlaczGrupeMix(GB_pjn, jest(CE_nT[4], CE_vT[4]));
    // This choice concerns deduction, so it looks at the two VAT fields and ignores the nets: a
    // cost with a net of 100 and no VAT leaves it off.
    wlaczGrupeMix(GB_odl_VAT, jest(CE_vK, CE_vpw));
    // The red warning appears only while the group is enabled, though the button itself can stay
    // ticked in a disabled group.
    const bool czerwony = RadioButton4->isChecked() && GB_odl_VAT->isEnabled();
    QFont f = RadioButton4->font();
    f.setBold(czerwony);
    RadioButton4->setFont(f);
    RadioButton4->setStyleSheet(czerwony ? QStringLiteral("color: red") : QString());
}

// Tests the sum left by the last pokaz_sumy instead of reading the fields, so code that changes an
// amount has to reach pokaz_sumy before this answer is used.
bool TForm_QX_mix::jcosn() const
{
    return suma_net.abs() > kProgMix;
}

// The gross is tested as well, because a gross typed by hand counts in suma_bru even when the VAT
// is zero.
bool TForm_QX_mix::jcosv() const
{
    return m_suma_vat.abs() > kProgMix || suma_bru.abs() > kProgMix;
}

// Fills the VAT of the other transactions from their nets at rate A: 23 gives the fraction 0.23,
// and a net of 200.00 a VAT of 46.00. A VAT typed earlier in an enabled row is replaced, and a net
// of zero gives zero.
void TForm_QX_mix::Button_vat_aClick()
{
    // The rate is applied as a fraction of two places, as the register does.
    const Money ulamek = Tdm::myround(iloraz(m_vat_a, 100), 2);
    for (size_t i = 0; i < 5; ++i) {
        PoleKwoty *v = CE_vT[i];
        // Rows switched off by their box, or hidden by FormShow, keep their VAT untouched.
        if (!v->isEnabled() || !v->isVisibleTo(this))
            continue;
        v->setFocus();
        v->setText(tekstKwoty(Tdm::myround(iloczyn(CE_nT[i]->kwota(), ulamek), 2)));
        CE_ent_val = v->kwota();
        // These fields belong to none of the rows in przelicz_kwoty, so the call amounts to
        // refreshing the sums. After the loop the focus rests on the last row that was filled.
        przelicz_kwoty(v);
        v->selectAll();
    }
}

// While the document waits for its VAT date, the purchase and receipt dates are out of sight, but
// they keep their values and dokument() still reads them.
void TForm_QX_mix::oczekuj_mix()
{
    const bool czeka = CB_oczekuj->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{DE_zaku, DE_wply, CB_dzaku, CB_dwply})
        w->setVisible(!czeka);
    if (!czeka) {
        const QDate d = DE_vat->date();
        // A date outside the range on either side goes to the last permitted day, not to the
        // nearest one.
        if (d < DE_vat->minimumDate() || d > DE_vat->maximumDate())
            DE_vat->setDate(DE_vat->maximumDate());
    }
}

bool TForm_QX_mix::eventFilter(QObject *obj, QEvent *ev)
{
    // The base class sees the event first, and an event it has consumed is not handled a second
    // time.
    if (TForm_QX_wpis::eventFilter(obj, ev))
        return true;
    if (ev->type() == QEvent::MouseButtonPress) {
        auto *l = qobject_cast<QLabel *>(obj);
        auto *m = static_cast<QMouseEvent *>(ev);
        if (l && m->button() == Qt::RightButton
            && (l == Label_Snetto || l == Label_Svat || l == Label_Sbrutto || l == Label_ssuma || l == Label_CE_nVK)) {
            grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
            // Reports the press as consumed, so the label does not process it again.
            return true;
        }
    } else if (ev->type() == QEvent::FocusOut && (obj == DE_zaku || obj == DE_wply)) {
        // The event is only observed: the function goes on to return false, so the date field
        // still receives its loss of focus.
        opuszczono_date_mix(static_cast<QDateEdit *>(obj));
    }
    return false;
}

void TForm_QX_mix::opuszczono_date_mix(QDateEdit *de)
{
    // Each of the two date fields has a flag of its own, held by reference so that clearing it
    // below reaches the member. The warning therefore comes once per field, and only for a date
    // far from the VAT date.
    bool &jeszcze = de == DE_zaku ? viud1 : viud2;
    if (!jeszcze || !dataDaleko(TDate::fromQDate(de->date()), TDate::fromQDate(DE_vat->date())))
        return;
    jeszcze = false;
    // Not from inside the focus change itself; the date stays as typed.
    QPointer<QDateEdit> p = de;
    const QString ktora = de == DE_zaku ? QStringLiteral("zakupu") : QStringLiteral("wpływu");
    // A zero delay runs the message after control returns to the event loop. The guarded pointer
    // covers a field destroyed in the meantime, and the form as context cancels the call if the
    // form itself is gone.
    QTimer::singleShot(0, this, [p, ktora] {
        if (p)
            dm().pokaz_info(p, QStringLiteral("Uwaga"), QStringLiteral("Sprawdź datę"), ktora, clYellow, clBlack);
    });
}

void TForm_QX_mix::edytuj_znaczniki()
{
    // With any other result the flags on display are left as they are.
    if (jpk::editZakupyDokJPKAttr(this, ZakupyAtr, false, false) == 13)
        pokaz_znaczniki_jpk();
}

void TForm_QX_mix::pokaz_znaczniki_jpk()
{
    pokaz_znaczniki_zakupu(ZakupyAtr);
}

void TForm_QX_mix::zmiana_znacznika(QLineEdit *e)
{
    zmiana_znacznika_zakupu(ZakupyAtr, e);
}

std::vector<printing::rpozycja> TForm_QX_mix::suma_wg_kursu() const
{
    return sumaWgKursu(dokument());
}

// An enabled date field means the user has taken that date over, so it keeps its value; a disabled
// one is a plain copy of the VAT date.
void TForm_QX_mix::zmiana_daty_vat()
{
    if (!DE_zaku->isEnabled())
        DE_zaku->setDate(DE_vat->date());
    if (!DE_wply->isEnabled())
        DE_wply->setDate(DE_vat->date());
}

// Takes the form as it stands, without checking it or changing a widget; pokaz_sumy, suma_wg_kursu
// and zlecenie_formy all build on it.
ZakupMix TForm_QX_mix::dokument() const
{
    ZakupMix m;
    m.ksiega = akt_ksiega;
    m.data_kpr = data_qx();
    m.data_vat = TDate::fromQDate(DE_vat->date());
    // The dates are read whether or not their fields are enabled, which is why the disabled ones
    // must be kept equal to the VAT date.
    m.data_zaku = TDate::fromQDate(DE_zaku->date());
    m.data_wply = TDate::fromQDate(DE_wply->date());
    m.oczekuje = CB_oczekuj->isChecked();
    m.war_rej = war_rej;
    m.dowod = Edit_dowod->text().trimmed();
    m.opis = CB_opis->currentText().trimmed();
    m.uwagi_pit = Edit_uwagi_pit->text().trimmed();
    m.uwagi = Edit_uwagi->text().trimmed();
    m.uwagi_vat = Edit_uwagi_vat->text().trimmed();
    m.rd = Edit_rd->text().trimmed();
    m.kontrahent = kontrahent();
    m.termin = termin();
    m.data_zapl = data_zapl();
    // The register keeps rate b also for a group computed with rate e.
    m.stawki = {sv[0], sv[1], sv[2]};
    // Only nets and VATs go into the document. The gross edits have no counterpart here and affect
    // just the displayed total and the test in jcosv.
    m.na = CE_na->kwota();
    m.va = CE_va->kwota();
    m.nb = CE_nb->kwota();
    m.vb = CE_vb->kwota();
    m.nc = CE_nc->kwota();
    m.vc = CE_vc->kwota();
    m.nV0 = CE_nV0->kwota();
    m.vV0 = CE_vV0->kwota();
    m.nVnoV = CE_nVnoV->kwota();
    m.nie_do_rejestru = cb_niedorej->isChecked();
    m.nK = CE_nK->kwota();
    m.vK = CE_vK->kwota();
    m.npw = CE_npw->kwota();
    m.vpw = CE_vpw->kwota();
    // Staying out of the costs register is a flag of its own. With RadioButton4 ticked, neither of
    // the other tests on the next line holds, so odl_vat_k is 1 beside this flag.
    m.koszty_bez_rejestru = RadioButton4->isChecked();
    m.odl_vat_k = RB_VAT_nop->isChecked() ? 3 : RB_VAT_oiz->isChecked() ? 2 : 1;
    for (size_t i = 0; i < 5; ++i) {
        m.nT[i] = CE_nT[i]->kwota();
        m.vT[i] = CE_vT[i]->kwota();
    }
    m.vndo = CE_vndo->kwota();
    m.pusta = CE_pusta->kwota();
    // The choices are read even when their group is disabled, so their meaning depends on the
    // amounts passed along with them.
    m.tr3str = RB_3s_tak->isChecked();
    m.art28b = RB_V0_tak->isChecked();
    m.pjn8 = RB_pjn_8->isChecked();
    m.odl_vat_t = RadioButton1->isChecked() ? 1 : RadioButton2->isChecked() ? 2 : 3;
    m.waluta = waluta();
    m.maska = maska_pol();
    m.znaczniki = znacznikiZakupu(ZakupyAtr);
    return m;
}

Zlecenie TForm_QX_mix::zlecenie_formy() const
{
    return zlecenie(dokument());
}

// The form is created as a child of owner and opened for the given book; the returned pointer lets
// the caller reach it afterwards.
TForm_QX_mix *pokaz_mix(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    auto *f = new TForm_QX_mix(owner);
    f->pokaz_w_ksiedze(wroc_do, ksiega, min_day);
    return f;
}

} // namespace vimo::ksiega
