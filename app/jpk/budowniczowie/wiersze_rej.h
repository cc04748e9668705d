#pragma once

// The VAT register rows of a period as the JPK_VAT and JPK_V7 builders take
// them, and the sales and purchase row objects made of them. The period's
// rows come in two queries (by register date; the other transactions again
// by their obligation date), never one query per row.

#include "rama_jpk.h"

#include <money.h>

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// The marker columns of a register row, in the order of the rows' elements.
enum class ZnacznikRej : uint8_t {
    GTU_01, GTU_02, GTU_03, GTU_04, GTU_05, GTU_06, GTU_07, GTU_08, GTU_09, GTU_10, GTU_11, GTU_12, GTU_13,
    SW, EE, WSTO_EE, IED, TP, TT_WNT, TT_D, MR_T, MR_UZ, I_42, I_63, B_SPV, B_SPV_DOSTAWA, B_MPV_PROWIZJA,
    MPP, RO, WEW, FP, MK, VAT_RR, IMP, KOR, Ile
};
using Znaczniki = std::array<int8_t, static_cast<size_t>(ZnacznikRej::Ile)>;

// One row of table rej, the columns the builders read.
struct RekordRej
{
    int64_t id = 0;
    QChar typ;          // first character of typ_rej
    int war = 0;
    QString rd;
    QDate data_rej, data_rej_2, data_wyst, data_sprz, data_zaku, data_wply, zd_term, zd_zdnia;
    int lp = 0;
    QString nip, firma, adres, dowod;
    Money netto_Vzw, netto_Vptk, netto_V0, netto_a, netto_b, netto_c, netto_d, netto_e;
    Money vat_a, vat_b, vat_c, vat_d, vat_e, vat_V0;
    Money netto_VwUE, netto_Vexp, netto_Vpjn, netto_n0, netto_VnoV, sp_vat_marza, zak_vat_marza;
    Money netto_koszt, vat_koszt;
    bool art100 = false, art129 = false, art28b = false, st = false;
    int odl_vat = 0;
    Znaczniki zn{};
    // The sales register's net and VAT totals as the database adds them,
    // every column taken as 0 when NULL.
    Money netto_razem, vat_razem;

    int znak() const { return war == 0 ? 1 : -1; }
    int8_t z(ZnacznikRej m) const { return zn[static_cast<size_t>(m)]; }
};

struct RejestryOkresu
{
    std::vector<RekordRej> wedlugDaty;       // data_rej in the period
    std::vector<RekordRej> inneWedlugObowiazku; // typ_rej T, obligation date in the period
};

// Both queries; `sumy` adds netto_razem and vat_razem. DbError from below;
// a marker outside -128..127 throws std::range_error.
RejestryOkresu czytajRejestry(db::Connection &f, const QDate &od, const QDate &do_, const PostepJpk &p);

// Which lists a row of the first query goes to.
bool doSprzedazy(const RekordRej &r);
bool doZakupu(const RekordRej &r);

enum class WersjaRej { VAT2, VAT3, V7_1, V7_2 };

struct WierszSprzedazy
{
    int lp = 0;
    QString nip, kodkraju, nazwa, adres, dowod;
    QDate data_wystawienia, data_sprzedazy;
    Money spn_zw, spn_ptk, sp_art100, spn_0, sp_art129, spn_c, spv_c, spn_b, spv_b, spn_a, spv_a;
    Money spn_ue, spn_exp, spn_wnt, spv_wnt, spn_it, spv_it, spn_iu_bez, spv_iu_bez, spn_iu_28b, spv_iu_28b;
    Money spn_pjn_sp, spn_pjn_tp, spv_pjn_tp, spn_pjn_rc, spv_pjn_rc;
    Money sp_rem_v7, sp_kas_v7, sp_transp_v7, sp_paliw_v7, sp_vat_marza;
    Znaczniki zn{};
    QDate termin_platnosci, data_zaplaty;

    int8_t z(ZnacznikRej m) const { return zn[static_cast<size_t>(m)]; }
};

struct WierszZakupu
{
    int lp = 0;
    QString nip, kodkraju, nazwa, adres, dowod;
    QDate data_zakupu, data_wplywu;
    Money zn_st, zv_st, zn_in, zv_in, zkor_st_v7, zkor_in_v7, zkor_89b1_v7, zkor_89b4_v7, zak_vat_marza;
    Znaczniki zn{};

    int8_t z(ZnacznikRej m) const { return zn[static_cast<size_t>(m)]; }
};

// The row objects; every amount is rounded to grosze here, so that a
// control sum is the sum of the written values.
WierszSprzedazy wierszSprzedazy(const RekordRej &r, WersjaRej w, int rokNip);
WierszZakupu wierszZakupu(const RekordRej &r, WersjaRej w, int procent, bool tez_netto, int rokNip);

// The output and input tax a row adds to its control sum.
Money podatekNalezny(const WierszSprzedazy &s, bool v7);
Money podatekNaliczony(const WierszZakupu &z);

} // namespace vimo::jpk
