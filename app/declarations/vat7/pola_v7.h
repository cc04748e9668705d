#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <array>
#include <span>

namespace vimo::vat7 {

// The amounts of one declaration as the screen holds them: what the
// registers give, what the totals make of them. Names as the sheet's
// labels name them; an n is a net amount, a v the tax on it.
struct KwotyV7
{
    // sales, in box order
    Money nzw, nptk, a100, n0, a129, nc, vc, nb, vb, na, va, ue, exp, nwnt, vwnt, nit, vit, niu_bez, viu_bez,
        niu_28b, viu_28b, npjn_sp, npjn_tp, vpjn_tp, npjn_rc, vpjn_rc, nrazem_sp, vrazem_sp, nnp;
    // from the auxiliary register (from 2017)
    Money v_rem_s, v_zwr_kas, v_transp, v_paliw;
    // purchases: fixed assets
    Money zn_st, zv_st, zn_st_op, zn_st_opizw, zn_st_zw, zn_st_ue_op, zn_st_ue_opizw, zn_st_ue_zw, zv_st_op,
        zv_st_kwota, zv_st_doodl, zv_st_nodl, zv_st_zw, zv_st_ue_op, zv_st_ue_kwota, zv_st_ue_doodl, zv_st_ue_niep,
        zv_st_ue_nodl, zv_st_ue_zw;
    // purchases: the others and goods for resale
    Money zn_in, zv_in, zn_in_op, zn_in_opizw, zn_in_zw, zn_in_ue_op, zn_in_ue_opizw, zn_in_ue_zw, zv_in_op,
        zv_in_kwota, zv_in_doodl, zv_in_nodl, zv_in_zw, zv_in_ue_op, zv_in_ue_kwota, zv_in_ue_doodl, zv_in_ue_niep,
        zv_in_ue_nodl, zv_in_ue_zw, zn_tow_handl, zv_tow_handl;
    // bad-debt relief, art. 89b ust. 1 and ust. 4
    Money zv_zd_st_op, zv_zd_st_kwota, zv_zd_st_doodl, zv_zd_st_noodl, zv_zd_st_zw, zv_zd_in_op, zv_zd_in_kwota,
        zv_zd_in_doodl, zv_zd_in_noodl, zv_zd_in_zw, zv_zd_tow_handl, zv_zd_zrej, zv_zd_suma;
    Money zv_zd4_st_op, zv_zd4_st_kwota, zv_zd4_st_doodl, zv_zd4_st_noodl, zv_zd4_st_zw, zv_zd4_in_op,
        zv_zd4_in_kwota, zv_zd4_in_doodl, zv_zd4_in_noodl, zv_zd4_in_zw, zv_zd4_tow_handl, zv_zd4_zrej, zv_zd4_suma;
    // corrections of input tax from the auxiliary register (from 2017)
    Money zkor_st_v7, zkor_in_v7;
    // settlement
    Money zv_razem, zv_nodl, do_us, nadwyzka, do_przen, net89a1, vat89a1;
    // The mixed nets as the registers gave them, before the percentage was
    // applied to them (versions 21 and 22 with tez_netto).
    std::array<Money, 4> netto_mieszane_rej{};
    bool tez_netto = false;
    bool j_mpp = false;
};

// What the sheet holds that the user types or chooses.
enum class Trasa { brak, na_rach, d15, d25, d40, d60, d180 };

struct ArkuszV7
{
    // identification
    QString nazwa_zu, imie_zu, regon_zu;
    TDate data_ur;
    int rodz_pod = 0;
    // typed amounts
    Money z_prz, proc = Money::fromUnits(100);
    Money rem_s, zwr_kas, transp, paliw, kor_st, kor_in, rem_z, rem_z4; // up to 2016
    Money kas_odl, zaniech, kas_zwr, bank, rach_vat, bank25, bank60, bank180;
    bool nadwyzka_auto = true; // "wylicz automatycznie" (21, 22)
    Money nadwyzka_reczna;     // CE_nadwyzka
    Trasa trasa = Trasa::brak; // 21, 22
    bool przyszle_zobow = false;
    Money przyszle_zob;
    QString przyszle_zob_rodzaj;
    // flags ('T', 'N' or unset ' ' for the yes/no pairs)
    bool a119 = false, a120 = false, a122 = false, a136 = false, obnizenie = false, a109 = false,
         zwrot_rachVAT = false;
    QChar rb89b = u' ', zwrot = u'N', przysp = u'N', mpp = u'N', zd = u'N';
    int ce_zd = 0;
    // contact and attachments
    QString imie, nazwisko, tel, email;
    TDate data_wyp;
    QString uzasadnienie;
    int powod_zz = 0; // 1..4, 0 none
    QString uzas_zz, uzas_zt;
    QString memo_jpk;
    // what the recompute decides for the sheet (versions up to 20)
    bool gb_zwrot = false, gb_przysp = true, panel_zz = false, panel_zt = false, komunikat1 = false;
};

// One column of vat7 the sheet shows or the save writes: where its value
// lives, the box number it carries in versions 15 to 22 (0: none in that
// version) and the label the sheet and the printouts give it.
struct PoleV7
{
    const char *kolumna;
    Money KwotyV7::*kwota;  // an in-memory amount, or nullptr
    Money ArkuszV7::*wpis;  // a typed amount, or nullptr
    std::array<short, 8> pozycje; // versions 15..22
    const char *etykieta;
    char czesc;             // '0'..'3' the page, 'r' a breakdown without a box
};

std::span<const PoleV7> polaV7();
const PoleV7 *poleV7(const char *kolumna);

// The box number of a column in a version; 0 when the version has none.
int pozycja(const PoleV7 &p, int wersja);

// The rk indexes shown on the sheet, with their box field.
struct ZnacznikRk
{
    int indeks;
    const char *etykieta; // "rk_nzw" ...
    const char *kolumna;  // the net column of the box
};
std::span<const ZnacznikRk> znacznikiRk();

// The four reasons of a VAT-ZZ refund request (powod_zz 1..4), as the
// sheet offers and the form prints them.
std::span<const char *const> powodyZwrotu();

// The widest text a column of vat7 holds; 0 when the column is not text.
int szerokoscKolumny(const char *kolumna);

// Half away from zero on the magnitude, to whole zloty and to grosze.
Money naZlote(Money x);
Money naGrosze(Money x);
// p percent of x, rounded once to grosze.
Money procentKwoty(Money x, Money p);

} // namespace vimo::vat7

namespace vimo::vat7 {
// A box amount as the sheet shows it: whole zloty, thousands apart by a
// blank ("1 234"); a breakdown with its grosze ("1 234,50").
QString tekstPozycji(Money m);
QString tekstSzczegolu(Money m);
} // namespace vimo::vat7
