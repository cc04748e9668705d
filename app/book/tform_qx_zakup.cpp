/*
 * Builds the purchase form's amount grid, recalculates a rate row when one of its three amounts
 * changes, and turns the fields into a Zakup. The totals, the two "amounts typed" checks, the sums
 * at the entered rate and the posting all work from dokument(), which reads the controls afresh at
 * each call, so nothing has to be kept in step with the screen. In the register modes FormShow
 * also loads a stored row into the same fields before the totals are shown. The two functions at
 * the end create the form, from the book or from the register.
 */
#include "tform_qx_zakup.h"

#include "dokument_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <tform_rej.h>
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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::kwoty::PoleKwoty;

namespace vimo::ksiega {

namespace {

// The raw unit is a ten-thousandth, so 90 is 0.009: one grosz (raw 100) passes a "greater than"
// test and anything smaller counts as zero.
const Money kProgZakupu = Money::fromRaw(90); // 0.009

} // namespace

TForm_QX_zakup::TForm_QX_zakup(QWidget *owner)
    : TForm_QX_wpis_zakupu(owner, {QStringLiteral("QX - zakup"), QStringLiteral("Zakup"), u'Z', QStringLiteral("ZAKUP"),
                            QStringLiteral("QX_A_zakup"), QStringLiteral("000XXXXX00XX0000"),
                            QStringLiteral("XXXXXXXXXXXXXXXX"), 0x558866})
{
    setObjectName(QStringLiteral("Form_QX_zakup"));
    QGridLayout *g = Siatka_kwot;
    g->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("VAT"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Brutto"), this), 0, 3);
    // Takes grid rows 1 to 3 and mask places 4, 5 and 6, which is why the zero rate starts at grid
    // row 4 and the pole_maski calls below skip from place 3 to 7.
    wiersze_stawek(CB_V, CE_n, CE_v, CE_b, Label_uwaga, 1, 4);
    CB_VB_alt = new QCheckBox(QStringLiteral("st.pomocn."), this);
    CB_VB_alt->setObjectName(QStringLiteral("CB_VB_alt"));
    CB_VB_alt->hide();
    g->addWidget(CB_VB_alt, 2, 5);
    connect(CB_VB_alt, &QCheckBox::toggled, this, [this] {
        // Ticking the box changes what stawka(1) returns, so both the row's caption and its
        // amounts must be renewed here.
        CB_V[1]->setText(QStringLiteral("VAT ") + tekstStawki(stawka(1)));
        // Row B again as if its net had been typed.
        przelicz_kwoty(CE_n[1]);
    });
    CB_V0 = new QCheckBox(QStringLiteral("VAT 0%"), this);
    // Tag and object name both steer przelicz_kwoty: tag 4 selects the zero rate row, and "_n",
    // "_v" or "_b" in the name tells which of its amounts was typed. Renaming one of these edits
    // would stop its row from being recalculated.
    CE_nV0 = nowa_kwota(QStringLiteral("CE_nV0"), 4, kwoty::ZakresKwoty::nettoKsiegi());
    CE_vV0 = nowa_kwota(QStringLiteral("CE_vV0"), 4);
    CE_bV0 = nowa_kwota(QStringLiteral("CE_bV0"), 4);
    g->addWidget(CB_V0, 4, 0);
    g->addWidget(CE_nV0, 4, 1);
    g->addWidget(CE_vV0, 4, 2);
    g->addWidget(CE_bV0, 4, 3);
    CB_VnoV = new QCheckBox(QStringLiteral("Bez VAT"), this);
    // Tags above 4, here and for the margin and the costs, belong to no rate row: przelicz_kwoty
    // changes no amount for them and only refreshes the totals.
    CE_nVnoV = nowa_kwota(QStringLiteral("CE_nVnoV"), 5);
    g->addWidget(CB_VnoV, 5, 0);
    g->addWidget(CE_nVnoV, 5, 1);
    CB_V_marza = new QCheckBox(QStringLiteral("VAT Marża"), this);
    CE_V_marza = nowa_kwota(QStringLiteral("CE_V_marza"), 9);
    g->addWidget(CB_V_marza, 6, 0);
    g->addWidget(CE_V_marza, 6, 1);

    auto *koszty = new QGroupBox(QStringLiteral(" Koszty uboczne / Pozostałe wydatki "), this);
    auto *lk = new QGridLayout(koszty);
    CB_koszt = new QCheckBox(QStringLiteral("Koszty"), koszty);
    CB_koszt->setObjectName(QStringLiteral("CB_koszt"));
    CE_nK = nowa_kwota(QStringLiteral("CE_nK"), 7);
    CE_vK = nowa_kwota(QStringLiteral("CE_vK"), 7);
    Label_CE_nVK = new QLabel(koszty);
    Label_CE_nVK->setObjectName(QStringLiteral("Label_CE_nVK"));
    RB_kuz = new QRadioButton(QStringLiteral("Koszty uboczne zakupu"), koszty);
    RB_pw = new QRadioButton(QStringLiteral("Pozostałe wydatki"), koszty);
    RB_kuz->setChecked(true);
    // Radio buttons exclude one another within one parent. The turnover choice therefore has its
    // own box; directly in `koszty` it would untick the choice between RB_kuz and RB_pw.
    auto *odl = new QGroupBox(QStringLiteral(" VAT dotyczy obrotu "), koszty);
    auto *lo = new QVBoxLayout(odl);
    RB_VAT_oo = new QRadioButton(QStringLiteral("Opodatkowanego"), odl);
    RB_VAT_oiz = new QRadioButton(QStringLiteral("Opodatk. i niepodlegającego opodatk."), odl);
    RB_VAT_nop = new QRadioButton(QStringLiteral("Niepodlegającego opodatkowaniu"), odl);
    RadioButton4 = new QRadioButton(QStringLiteral("NIE zapisywać do rejestru VAT"), odl);
    RB_VAT_oo->setChecked(true);
    for (QRadioButton *b : {RB_VAT_oo, RB_VAT_oiz, RB_VAT_nop, RadioButton4})
        lo->addWidget(b);
    lk->addWidget(CB_koszt, 0, 0);
    lk->addWidget(CE_nK, 0, 1);
    lk->addWidget(CE_vK, 0, 2);
    lk->addWidget(Label_CE_nVK, 0, 3);
    lk->addWidget(RB_kuz, 1, 0, 1, 2);
    lk->addWidget(RB_pw, 1, 2, 1, 2);
    lk->addWidget(odl, 0, 4, 2, 1);
    Panel_ssuma = new QWidget(koszty);
    Panel_ssuma->setObjectName(QStringLiteral("Panel_ssuma"));
    auto *ls = new QHBoxLayout(Panel_ssuma);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->addWidget(new QLabel(QStringLiteral("Razem z kosztami"), Panel_ssuma));
    Label_ssuma = new QLabel(Panel_ssuma);
    Label_ssuma->setObjectName(QStringLiteral("Label_ssuma"));
    Label_ssuma->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ls->addWidget(Label_ssuma);
    Panel_ssuma->hide();
    lk->addWidget(Panel_ssuma, 2, 0, 1, 4);
    g->addWidget(koszty, 7, 0, 1, 5);
    cb_niedorej = new QCheckBox(QStringLiteral("NIE zapisywać do rejestru zakupów VAT"), this);
    cb_niedorej->setObjectName(QStringLiteral("cb_niedorej"));
    g->addWidget(cb_niedorej, 8, 0, 1, 3);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    Label_daty_dop->hide();
    g->addWidget(Label_daty_dop, 8, 3, 1, 2);
    korekta = panel_korekty(this);
    g->addWidget(korekta.Panel_kor, 9, 0, 1, 5);

    // The places are 1-based positions in the stored mask, so moving one changes how masks already
    // saved are read. Places 7, 8 and 14 are repeated in wczytaj_pozycje_rejestru and must agree
    // with it. The calls come after the controls are made because the pointers are handed over
    // here.
    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    pole_maski(3, CB_uwagi_PIT, {Edit_uwagi_pit});
    pole_maski(7, CB_V0, {CE_nV0, CE_vV0, CE_bV0});
    pole_maski(8, CB_VnoV, {CE_nVnoV});
    pole_maski(9, CB_pusta, {CE_pusta});
    pole_maski(10, CB_rd, {Edit_rd});
    pole_maski(11, CB_uwagi, {Edit_uwagi});
    pole_maski(12, CB_koszt, {CE_nK, CE_vK});
    pole_maski(13, CB_uwagi_VAT, {Edit_uwagi_vat});
    pole_maski(14, CB_V_marza, {CE_V_marza});
    daty_zakupu(15);
}

// The rate for row i, 0 to 2. Only the middle row has an alternative: with CB_VB_alt ticked, i = 1
// gives sv[4] in place of sv[1], while 0 and 2 ignore the box.
Money TForm_QX_zakup::stawka(int i) const
{
    return i == 1 && CB_VB_alt->isChecked() ? sv[4] : sv[size_t(i)];
}

std::vector<printing::rpozycja> TForm_QX_zakup::suma_wg_kursu() const
{
    return sumaWgKursu(dokument());
}

// Up to the check of `wariant` the steps serve both modes; the rest is for the register only.
// There the order matters: the row is loaded first, then the totals and markers are shown from
// what was loaded.
void TForm_QX_zakup::FormShow()
{
    TForm_QX_wpis_zakupu::FormShow();
    for (int i = 0; i < 3; ++i)
        CB_V[i]->setText(QStringLiteral("VAT ") + tekstStawki(stawka(i)));
    Tdm &d = dm();
    // The connection is tested first, so the setting is read only when there is one. A company
    // without the setting gets "N" as its value.
    CB_VB_alt->setVisible(d.FBCONNm
                          && Tdm::tns2b(d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                                             QStringLiteral("stVAT_alt2"), QStringLiteral("N"))));
    if (wariant == 'K')
        return;
    ustaw_tryb_rejestru(*this, rejestr, Label_daty_dop);
    // The incidental costs go to the costs register from the book only.
    CB_koszt->parentWidget()->hide();
    // The box must be cleared as well as hidden, because dokument() reads its state whether it is
    // visible or not.
    cb_niedorej->setChecked(false);
    cb_niedorej->hide();
    pokaz_zakup_w_rejestrze(*this, QStringLiteral("Rejestr zakupu VAT"),
                            [this](int id, const QString &maska) { return wczytaj_pozycje_rejestru(id, maska); });
    // With no edit given, only the totals are refreshed. The loaded net and VAT stay as the
    // register holds them, even where they differ from what the rate would give.
    przelicz_kwoty(nullptr);
    pokaz_znaczniki_jpk();
    fokus_w_rejestrze(*this);
}

// The common loading is done by wczytaj_wiersz_zakupu; the function passed to it fills this form's
// own amounts and returns pairs of a mask place and whether the row uses it. The factor `s`
// carries the sign, so a correcting row shows its amounts negated.
QString TForm_QX_zakup::wczytaj_pozycje_rejestru(int id, const QString &domyslna)
{
    return wczytaj_wiersz_zakupu(
        *this, id, domyslna, {13, 10, 11, 15, 16}, m_wczytane, [this](const db::QueryResult &r, int64_t s) {
            const char *const netto[] = {"netto_a", "netto_b", "netto_c"};
            const char *const vat[] = {"vat_a", "vat_b", "vat_c"};
            std::vector<std::pair<int, bool>> uzyte;
            for (size_t i = 0; i < 3; ++i) {
                // With netto_b 100.00, vat_b 23.00 and s = -1, the middle row shows -100.00,
                // -23.00 and -123.00, and place 5 is reported as used. The gross is not read from
                // the row but added up from the other two.
                const Money n = kwota_pola(r, netto[i]) * s, v = kwota_pola(r, vat[i]) * s;
                uzyte.emplace_back(int(i) + 4, !n.isZero() || !v.isZero());
                CE_n[i]->setText(tekstKwoty(n));
                CE_v[i]->setText(tekstKwoty(v));
                CE_b[i]->setText(tekstKwoty(n + v));
            }
            const Money n0 = kwota_pola(r, "netto_V0") * s, v0 = kwota_pola(r, "vat_V0") * s;
            CE_nV0->setText(tekstKwoty(n0));
            CE_vV0->setText(tekstKwoty(v0));
            CE_bV0->setText(tekstKwoty(n0 + v0));
            const Money noV = kwota_pola(r, "netto_VnoV") * s, marza = kwota_pola(r, "zak_vat_marza") * s;
            CE_nVnoV->setText(tekstKwoty(noV));
            CE_V_marza->setText(tekstKwoty(marza));
            // A net or a VAT alone is enough to mark the zero rate row as used, so neither stays
            // behind an unticked box.
            uzyte.emplace_back(7, !n0.isZero() || !v0.isZero());
            uzyte.emplace_back(8, !noV.isZero());
            uzyte.emplace_back(14, !marza.isZero());
            return uzyte;
        });
}

// Brings the other amounts of a rate row into line with the one just typed. The tag gives the row
// (1 to 3 for a, b, c, and 4 for the zero rate) and the object name gives the column. A null `e`,
// or a tag outside 1 to 4, goes straight to the totals.
void TForm_QX_zakup::przelicz_kwoty(QLineEdit *e)
{
    if (e) {
        const int tag = e->property("tag").toInt();
        const QString n = e->objectName().toLower();
        if (tag >= 1 && tag <= 4) {
            const bool zero = tag == 4;
            PoleKwoty *en = zero ? CE_nV0 : CE_n[tag - 1];
            PoleKwoty *ev = zero ? CE_vV0 : CE_v[tag - 1];
            PoleKwoty *eb = zero ? CE_bV0 : CE_b[tag - 1];
            const Money r = zero ? Money() : stawka(tag - 1);
            GrupaStawki g{en->kwota(), ev->kwota(), eb->kwota()};
            // A net typed at the zero rate resets the VAT: 100.00 gives 0.00 and a gross of
            // 100.00. In the other rows the VAT comes from the row's rate.
            if (n.contains(QLatin1String("_n")))
                g = zero ? GrupaStawki{g.netto, Money(), g.netto} : poNetto(g.netto, r);
            else if (n.contains(QLatin1String("_v")))
                g = poVat(g.netto, g.vat);
            else if (n.contains(QLatin1String("_b")))
                g = poBrutto({en->kwota(), ev->kwota(), eb->kwota()}, g.brutto, r);
            en->setText(tekstKwoty(g.netto));
            ev->setText(tekstKwoty(g.vat));
            eb->setText(tekstKwoty(g.brutto));
        }
    }
    pokaz_sumy();
}

// Refreshes what depends on the amounts: the remark beside each rate row, shown only when
// uwagaGrupy returns a text, then the totals and the panels holding them.
void TForm_QX_zakup::pokaz_sumy()
{
    for (int i = 0; i < 3; ++i) {
        const QString u = uwagaGrupy({CE_n[i]->kwota(), CE_v[i]->kwota(), CE_b[i]->kwota()}, stawka(i));
        Label_uwaga[i]->setToolTip(u);
        Label_uwaga[i]->setVisible(!u.isEmpty());
    }
    const Zakup z = dokument();
    // The VAT of the incidental costs is left out of this total; it appears with their net in
    // Label_CE_nVK.
    Money vat = z.vV0;
    for (const auto &g : z.grupy)
        vat += g.vat;
    Label_Snetto->setText(tekstSumy(sumaNetto(z)));
    Label_Svat->setText(tekstSumy(vat));
    Label_Sbrutto->setText(tekstSumy(sumaBrutto(z)));
    Label_CE_nVK->setText(tekstSumy(z.nK + z.vK));
    // With a gross of 123.00 and costs of 10.00 net and 2.30 VAT, Label_CE_nVK shows 12.30 and
    // this label 135.30. The panel is judged by the absolute value, so negative costs show it too.
    Label_ssuma->setText(tekstSumy(sumaBrutto(z) + z.nK + z.vK));
    Panel_ssuma->setVisible((z.nK + z.vK).abs() > kProgZakupu);
    pokaz_panele_sum();
}

// The base filter goes first and may consume the event. Returning true for a right click on a sum
// keeps the press from reaching the label itself.
bool TForm_QX_zakup::eventFilter(QObject *obj, QEvent *ev)
{
    if (TForm_QX_wpis_zakupu::eventFilter(obj, ev))
        return true;
    if (ev->type() == QEvent::MouseButtonPress) {
        auto *l = qobject_cast<QLabel *>(obj);
        auto *m = static_cast<QMouseEvent *>(ev);
        // The sums' values can be copied or taken to the calculator.
        if (l && m->button() == Qt::RightButton
            && (l == Label_Snetto || l == Label_Svat || l == Label_Sbrutto || l == Label_ssuma || l == Label_CE_nVK)) {
            grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
            return true;
        }
    }
    return false;
}

bool TForm_QX_zakup::jcosn() const
{
    return sumaNetto(dokument()).abs() > kProgZakupu;
}

// Either a VAT or a gross above the threshold is enough, so a purchase without VAT can count as
// well. Absolute values are compared, which lets negative corrections through.
bool TForm_QX_zakup::jcosv() const
{
    const Zakup z = dokument();
    Money vat = z.vV0;
    for (const auto &g : z.grupy)
        vat += g.vat;
    return vat.abs() > kProgZakupu || sumaBrutto(z).abs() > kProgZakupu;
}

// Collects the form into a new Zakup and changes no control, so it can be called at any moment,
// also while amounts are half filled in. The common fields come from naglowek_dokumentu, the rest
// from this form's controls.
Zakup TForm_QX_zakup::dokument() const
{
    Zakup z;
    naglowek_dokumentu(z, rejestr);
    z.data_zaku = TDate::fromQDate(DE_zaku->date());
    z.data_wply = TDate::fromQDate(DE_wply->date());
    z.znaczniki = znacznikiZakupu(ZakupyAtr);
    z.koszty = CB_koszt->isChecked();
    z.zd_zdnia = zd_zdnia(korekta);
    z.zd_term = zd_term(korekta);
    for (int i = 0; i < 3; ++i) {
        z.stawki[size_t(i)] = sv[size_t(i)];
        z.grupy[size_t(i)] = {CE_n[i]->kwota(), CE_v[i]->kwota(), CE_b[i]->kwota()};
    }
    z.nV0 = CE_nV0->kwota();
    z.vV0 = CE_vV0->kwota();
    z.nVnoV = CE_nVnoV->kwota();
    z.marza = CE_V_marza->kwota();
    z.pusta = CE_pusta->kwota();
    z.nie_do_rejestru = cb_niedorej->isChecked();
    z.nK = CE_nK->kwota();
    z.vK = CE_vK->kwota();
    z.koszty_uboczne = RB_kuz->isChecked();
    z.koszty_bez_rejestru = RadioButton4->isChecked();
    // 1 is taxed turnover, 2 mixed and 3 not taxed. RadioButton4 has no number of its own: with it
    // chosen the result is 1, and koszty_bez_rejestru carries the choice.
    z.odl_vat_k = RB_VAT_nop->isChecked() ? 3 : RB_VAT_oiz->isChecked() ? 2 : 1;
    z.waluta = waluta();
    z.maska = maska_pol();
    return z;
}

Zlecenie TForm_QX_zakup::zlecenie_formy() const
{
    // A purchase is linked to a book row only, and the book keeps no NIP.
    return zlecenie_z_powiazanym(dokument(), wariant, m_wczytane, false);
}

// The form deletes itself when it closes, so the caller must not delete it or use the returned
// pointer after that.
TForm_QX_zakup *pokaz_zakup(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    auto *f = new TForm_QX_zakup(owner);
    f->pokaz_w_ksiedze(wroc_do, ksiega, min_day);
    return f;
}

TForm_QX_zakup *pokaz_zakup_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                       const rpaczka_dat &daty, int korekta_do_id)
{
    auto *f = new TForm_QX_zakup(owner);
    f->war_rej = war_rej;
    // The docked form's title strip takes the caption it has when docked.
    f->setWindowTitle(QStringLiteral("Rejestr zakupu VAT"));
    return pokaz_z_rejestru(f, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
}

} // namespace vimo::ksiega
