#include "struktura.h"
#include "struktura_p.h"

// Saved VAT declarations and JPK files. The `tekst` BLOBs name no character
// set: the XML is kept as the bytes that were sent.

namespace {

const rectyp VAT7_pola[] = {
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"verdekl", "INTEGER", 0, 0},
    {"verkp", "INTEGER", 0, 0},
    {"cel", "INTEGER", 0, 0},
    {"status", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"kiedy_edek", "TIMESTAMP", 0, 0},
    {"edek_zal", "CHAR", 10, ZZ_DOMYSLNY},
    {"edek_idus", "CHAR", 4, ZZ_DOMYSLNY},
    {"edek_ref", "VARCHAR", 40, ZZ_DOMYSLNY},
    {"urz_sk", "VARCHAR", 60, ZZ_UTF8},
    {"rodz_pod", "INTEGER", 0, 0},
    {"nazwisko_ZU", "VARCHAR", 60, ZZ_UTF8},
    {"imie_ZU", "VARCHAR", 30, ZZ_UTF8},
    {"data_ur", "DATE", 0, 0},
    {"regon", "VARCHAR", 15, ZZ_WIN1250},
    {"sp_zw", "DECIMAL", 12, 2},
    {"sp_ptk", "DECIMAL", 12, 2},
    {"sp_a100", "DECIMAL", 12, 2},
    {"sp_0", "DECIMAL", 12, 2},
    {"sp_a129", "DECIMAL", 12, 2},
    {"sp_nc", "DECIMAL", 12, 2},
    {"sp_vc", "DECIMAL", 12, 2},
    {"sp_nb", "DECIMAL", 12, 2},
    {"sp_vb", "DECIMAL", 12, 2},
    {"sp_na", "DECIMAL", 12, 2},
    {"sp_va", "DECIMAL", 12, 2},
    {"sp_ue", "DECIMAL", 12, 2},
    {"sp_exp", "DECIMAL", 12, 2},
    {"sp_nnt", "DECIMAL", 12, 2},
    {"sp_vnt", "DECIMAL", 12, 2},
    {"sp_nit", "DECIMAL", 12, 2},
    {"sp_vit", "DECIMAL", 12, 2},
    {"sp_niu_bez", "DECIMAL", 12, 2},
    {"sp_viu_bez", "DECIMAL", 12, 2},
    {"sp_niu_28b", "DECIMAL", 12, 2},
    {"sp_viu_28b", "DECIMAL", 12, 2},
    {"sp_npjn_sp", "DECIMAL", 12, 2},
    {"sp_npjn_tp", "DECIMAL", 12, 2},
    {"sp_vpjn_tp", "DECIMAL", 12, 2},
    {"sp_npjn_rc", "DECIMAL", 12, 2},
    {"sp_vpjn_rc", "DECIMAL", 12, 2},
    {"sp_spis", "DECIMAL", 12, 2},
    {"sp_zwrot_kas", "DECIMAL", 12, 2},
    {"sp_transp", "DECIMAL", 12, 2},
    {"sp_paliw", "DECIMAL", 12, 2},
    {"sp_nrazem", "DECIMAL", 12, 2},
    {"sp_vrazem", "DECIMAL", 12, 2},
    {"sp_np", "DECIMAL", 12, 2},
    {"z_zprz", "DECIMAL", 12, 2},
    {"proc", "DECIMAL", 6, 2},
    {"nst_op", "DECIMAL", 12, 2},
    {"nst_opizw", "DECIMAL", 12, 2},
    {"nst_zw", "DECIMAL", 12, 2},
    {"nst_opue", "DECIMAL", 12, 2},
    {"nst_opizwue", "DECIMAL", 12, 2},
    {"nst_zwue", "DECIMAL", 12, 2},
    {"z_nst", "DECIMAL", 12, 2},
    {"vst_op", "DECIMAL", 12, 2},
    {"vst_opizw", "DECIMAL", 12, 2},
    {"vst_doold", "DECIMAL", 12, 2},
    {"vst_nodl", "DECIMAL", 12, 2},
    {"vst_zw", "DECIMAL", 12, 2},
    {"vst_opue", "DECIMAL", 12, 2},
    {"vst_opizwue", "DECIMAL", 12, 2},
    {"vst_dooldue", "DECIMAL", 12, 2},
    {"vst_niepue", "DECIMAL", 12, 2},
    {"vst_nodlue", "DECIMAL", 12, 2},
    {"vst_zwue", "DECIMAL", 12, 2},
    {"z_vst", "DECIMAL", 12, 2},
    {"nin_op", "DECIMAL", 12, 2},
    {"nin_opizw", "DECIMAL", 12, 2},
    {"nin_zw", "DECIMAL", 12, 2},
    {"nin_opue", "DECIMAL", 12, 2},
    {"nin_opizwue", "DECIMAL", 12, 2},
    {"nin_zwue", "DECIMAL", 12, 2},
    {"n_zakup", "DECIMAL", 12, 2},
    {"z_nin", "DECIMAL", 12, 2},
    {"vin_op", "DECIMAL", 12, 2},
    {"vin_opizw", "DECIMAL", 12, 2},
    {"vin_doold", "DECIMAL", 12, 2},
    {"vin_nodl", "DECIMAL", 12, 2},
    {"vin_zw", "DECIMAL", 12, 2},
    {"vin_opue", "DECIMAL", 12, 2},
    {"vin_opizwue", "DECIMAL", 12, 2},
    {"vin_dooldue", "DECIMAL", 12, 2},
    {"vin_niepue", "DECIMAL", 12, 2},
    {"vin_nodlue", "DECIMAL", 12, 2},
    {"vin_zwue", "DECIMAL", 12, 2},
    {"v_zakup", "DECIMAL", 12, 2},
    {"z_vin", "DECIMAL", 12, 2},
    {"z_vnodl", "DECIMAL", 12, 2},
    {"z_kst", "DECIMAL", 12, 2},
    {"z_kin", "DECIMAL", 12, 2},
    {"zv_zd_st_op", "DECIMAL", 12, 2},
    {"zv_zd_st_kwota", "DECIMAL", 12, 2},
    {"zv_zd_st_doodl", "DECIMAL", 12, 2},
    {"zv_zd_st_noodl", "DECIMAL", 12, 2},
    {"zv_zd_st_zw", "DECIMAL", 12, 2},
    {"zv_zd_in_op", "DECIMAL", 12, 2},
    {"zv_zd_in_kwota", "DECIMAL", 12, 2},
    {"zv_zd_in_doodl", "DECIMAL", 12, 2},
    {"zv_zd_in_noodl", "DECIMAL", 12, 2},
    {"zv_zd_in_zw", "DECIMAL", 12, 2},
    {"zv_zd_tow_handl", "DECIMAL", 12, 2},
    {"z_spis_zd", "DECIMAL", 12, 2},
    {"z_spis", "DECIMAL", 12, 2},
    {"z_spis_suma", "DECIMAL", 12, 2},
    {"zv_zd4_st_op", "DECIMAL", 12, 2},
    {"zv_zd4_st_kwota", "DECIMAL", 12, 2},
    {"zv_zd4_st_doodl", "DECIMAL", 12, 2},
    {"zv_zd4_st_noodl", "DECIMAL", 12, 2},
    {"zv_zd4_st_zw", "DECIMAL", 12, 2},
    {"zv_zd4_in_op", "DECIMAL", 12, 2},
    {"zv_zd4_in_kwota", "DECIMAL", 12, 2},
    {"zv_zd4_in_doodl", "DECIMAL", 12, 2},
    {"zv_zd4_in_noodl", "DECIMAL", 12, 2},
    {"zv_zd4_in_zw", "DECIMAL", 12, 2},
    {"zv_zd4_tow_handl", "DECIMAL", 12, 2},
    {"zv_zd4_rej", "DECIMAL", 12, 2},
    {"zv_zd4_uzytk", "DECIMAL", 12, 2},
    {"zv_zd4_suma", "DECIMAL", 12, 2},
    {"z_razem", "DECIMAL", 12, 2},
    {"e_kasy_odl", "DECIMAL", 12, 2},
    {"e_zaniech", "DECIMAL", 12, 2},
    {"e_wplata", "DECIMAL", 12, 2},
    {"e_kasy_zwr", "DECIMAL", 12, 2},
    {"e_nadw", "DECIMAL", 12, 2},
    {"e_do_zwr", "DECIMAL", 12, 2},
    {"e_do_zwr_vat", "DECIMAL", 12, 2},
    {"e_do_zwr_25", "DECIMAL", 12, 2},
    {"e_do_zwr_60", "DECIMAL", 12, 2},
    {"e_do_zwr_180", "DECIMAL", 12, 2},
    {"e_do_zwr_15", "DECIMAL", 12, 2},
    {"e_do_zwr_40", "DECIMAL", 12, 2},
    {"wnio_pzob", "CHAR", 1, ZZ_DOMYSLNY},
    {"kwota_pzob", "DECIMAL", 12, 2},
    {"rodzaj_pzob", "VARCHAR", 100, ZZ_UTF8},
    {"kornet89a1", "DECIMAL", 12, 2},
    {"korvat89a1", "DECIMAL", 12, 2},
    {"e_do_przen", "DECIMAL", 12, 2},
    {"art119", "CHAR", 1, ZZ_DOMYSLNY},
    {"art120", "CHAR", 1, ZZ_DOMYSLNY},
    {"art122", "CHAR", 1, ZZ_DOMYSLNY},
    {"art136", "CHAR", 1, ZZ_DOMYSLNY},
    {"art108d", "CHAR", 1, ZZ_DOMYSLNY},
    {"art109b", "CHAR", 1, ZZ_DOMYSLNY},
    {"jwn_zwr_vat", "CHAR", 1, ZZ_DOMYSLNY},
    {"jart89b", "CHAR", 1, ZZ_DOMYSLNY},
    {"jwn_zwr", "CHAR", 1, ZZ_DOMYSLNY},
    {"jwn_przysp", "CHAR", 1, ZZ_DOMYSLNY},
    {"j_mpp", "CHAR", 1, ZZ_DOMYSLNY},
    {"jvat_zd", "CHAR", 1, ZZ_DOMYSLNY},
    {"vat_zd", "INTEGER", 0, 0},
    {"imie", "VARCHAR", 25, ZZ_UTF8},
    {"nazwisko", "VARCHAR", 25, ZZ_UTF8},
    {"email", "VARCHAR", 50, ZZ_UTF8},
    {"tel", "VARCHAR", 20, ZZ_UTF8},
    {"data", "DATE", 0, 0},
    {"uzasadnienie", "VARCHAR", 1500, ZZ_UTF8},
    {"powod_zz", "INTEGER", 0, 0},
    {"uzas_zz", "VARCHAR", 1500, ZZ_UTF8},
    {"uzas_zt", "VARCHAR", 1500, ZZ_UTF8},
    {"typ", "CHAR", 10, ZZ_DOMYSLNY},
    {"d_i_e", "CHAR", 2, ZZ_DOMYSLNY},
    {"typfirmamk", "INTEGER", 0, 0},
    {"tekst", "BLOB", 0, ZZ_DOMYSLNY},
    // the claim of a filing under way (zajecie_wysylki.h): its state, the
    // station, its alive time and the upload's reference
    {"wysyla_stan", "INTEGER", 0, 0},
    {"wysyla_komp", "INTEGER", 0, 0},
    {"wysyla_stacja", "VARCHAR", 60, ZZ_UTF8},
    {"wysyla_zywy", "TIMESTAMP", 0, 0},
    // the reference the gateway gave the upload under way as it began
    // (a JPK file's InitUploadSigned): its status is asked by it when the
    // upload's end went unanswered
    {"wysyla_ref", "VARCHAR", 80, ZZ_DOMYSLNY},
};

const rectyp VAT_ZD_pola[] = {
    {"id_vat7", "INTEGER", 0, 0},
    {"dluznik", "VARCHAR", 50, ZZ_UTF8},
    {"nip", "VARCHAR", 15, ZZ_UTF8},
    {"dokument", "VARCHAR", 30, ZZ_UTF8},
    {"data", "DATE", 0, 0},
    {"termin", "DATE", 0, 0},
    {"kwota_netto", "DECIMAL", 12, 2},
    {"kwota_vat", "DECIMAL", 12, 2},
};

const rectyp VAT_UE_L_pola[] = {
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"verdekl", "INTEGER", 0, 0},
    {"verkp", "INTEGER", 0, 0},
    {"cel", "INTEGER", 0, 0},
    {"status", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"kiedy_edek", "TIMESTAMP", 0, 0},
    {"edek_idus", "CHAR", 4, ZZ_DOMYSLNY},
    {"edek_ref", "VARCHAR", 40, ZZ_DOMYSLNY},
    {"urz_sk", "VARCHAR", 60, ZZ_UTF8},
    {"rodz_pod", "INTEGER", 0, 0},
    {"nazwisko_ZU", "VARCHAR", 60, ZZ_UTF8},
    {"imie_ZU", "VARCHAR", 30, ZZ_UTF8},
    {"data_ur", "DATE", 0, 0},
    {"regon", "VARCHAR", 15, ZZ_WIN1250},
    {"imie", "VARCHAR", 25, ZZ_UTF8},
    {"nazwisko", "VARCHAR", 25, ZZ_UTF8},
    {"tel", "VARCHAR", 20, ZZ_UTF8},
    {"data", "DATE", 0, 0},
    // the claim of a filing under way (zajecie_wysylki.h): its state, the
    // station, its alive time and the upload's reference
    {"wysyla_stan", "INTEGER", 0, 0},
    {"wysyla_komp", "INTEGER", 0, 0},
    {"wysyla_stacja", "VARCHAR", 60, ZZ_UTF8},
    {"wysyla_zywy", "TIMESTAMP", 0, 0},
    // the reference the gateway gave the upload under way as it began
    // (a JPK file's InitUploadSigned): its status is asked by it when the
    // upload's end went unanswered
    {"wysyla_ref", "VARCHAR", 80, ZZ_DOMYSLNY},
};

const recidx VAT_UE_L_indeksy[] = {
    {"Index_id_vUEl", "id"},
};

const rectyp VAT_UE_T_pola[] = {
    {"id_vue", "BIGINT", 0, 0},
    {"numer", "INTEGER", 0, 0},
    {"klucz", "CHAR", 30, ZZ_DOMYSLNY},
    {"sekcja", "CHAR", 1, ZZ_DOMYSLNY},
    {"tr3s", "CHAR", 1, ZZ_DOMYSLNY},
    {"powrotne", "CHAR", 1, ZZ_DOMYSLNY},
    {"nip", "CHAR", 15, ZZ_UTF8},
    {"nip2", "CHAR", 15, ZZ_UTF8},
    {"wartosc", "DECIMAL", 12, 2},
    {"tr3s_bylo", "CHAR", 1, ZZ_DOMYSLNY},
    {"powrotne_bylo", "CHAR", 1, ZZ_DOMYSLNY},
    {"nip_bylo", "CHAR", 15, ZZ_UTF8},
    {"nip2_bylo", "CHAR", 15, ZZ_UTF8},
    {"wartosc_bylo", "DECIMAL", 12, 2},
};

const recidx VAT_UE_T_indeksy[] = {
    {"Index_id_vUEt", "id_vue"},
    {"Index_sekcja_vUEt", "sekcja"},
    {"Index_nip_vUEt", "nip, tr3s"},
};

const rectyp VAT_27_L_pola[] = {
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"verdekl", "INTEGER", 0, 0},
    {"verkp", "INTEGER", 0, 0},
    {"cel", "INTEGER", 0, 0},
    {"status", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"kiedy_edek", "TIMESTAMP", 0, 0},
    {"edek_idus", "CHAR", 4, ZZ_DOMYSLNY},
    {"edek_ref", "VARCHAR", 40, ZZ_DOMYSLNY},
    {"urz_sk", "VARCHAR", 60, ZZ_UTF8},
    {"rodz_pod", "INTEGER", 0, 0},
    {"nazwisko_ZU", "VARCHAR", 60, ZZ_UTF8},
    {"imie_ZU", "VARCHAR", 30, ZZ_UTF8},
    {"data_ur", "DATE", 0, 0},
    {"regon", "VARCHAR", 15, ZZ_WIN1250},
    {"wartosc_c", "DECIMAL", 12, 2},
    {"wartosc_d", "DECIMAL", 12, 2},
    {"imie", "VARCHAR", 25, ZZ_UTF8},
    {"nazwisko", "VARCHAR", 25, ZZ_UTF8},
    {"tel", "VARCHAR", 20, ZZ_UTF8},
    {"data", "DATE", 0, 0},
    // the claim of a filing under way (zajecie_wysylki.h): its state, the
    // station, its alive time and the upload's reference
    {"wysyla_stan", "INTEGER", 0, 0},
    {"wysyla_komp", "INTEGER", 0, 0},
    {"wysyla_stacja", "VARCHAR", 60, ZZ_UTF8},
    {"wysyla_zywy", "TIMESTAMP", 0, 0},
    // the reference the gateway gave the upload under way as it began
    // (a JPK file's InitUploadSigned): its status is asked by it when the
    // upload's end went unanswered
    {"wysyla_ref", "VARCHAR", 80, ZZ_DOMYSLNY},
};

const recidx VAT_27_L_indeksy[] = {
    {"Index_id_v27l", "id"},
};

const rectyp VAT_27_T_pola[] = {
    {"id_v27", "BIGINT", 0, 0},
    {"sekcja", "CHAR", 1, ZZ_DOMYSLNY},
    {"zmiana", "CHAR", 1, ZZ_DOMYSLNY},
    {"nazwa", "VARCHAR", 60, ZZ_UTF8},
    {"nip", "CHAR", 15, ZZ_UTF8},
    {"wartosc", "DECIMAL", 12, 2},
};

const recidx VAT_27_T_indeksy[] = {
    {"Index_id_v27t", "id_v27"},
    {"Index_sekcja_v27t", "sekcja"},
    {"Index_nip_v27t", "nip"},
};

const rectyp JPK_pola[] = {
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"typ", "CHAR", 10, ZZ_DOMYSLNY},
    {"verdekl", "INTEGER", 0, 0},
    {"verkp", "INTEGER", 0, 0},
    {"cel", "INTEGER", 0, 0},
    {"status", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"kiedy_edek", "TIMESTAMP", 0, 0},
    {"edek_idus", "CHAR", 4, ZZ_DOMYSLNY},
    {"edek_ref", "VARCHAR", 40, ZZ_DOMYSLNY},
    {"rodz_pod", "INTEGER", 0, 0},
    {"tekst", "BLOB", 0, ZZ_DOMYSLNY},
    {"data0", "DATE", 0, 0},
    {"data1", "DATE", 0, 0},
    {"data2", "DATE", 0, 0},
    {"rezerwa", "VARCHAR", 60, ZZ_UTF8},
    // the claim of a filing under way (zajecie_wysylki.h): its state, the
    // station, its alive time and the upload's reference
    {"wysyla_stan", "INTEGER", 0, 0},
    {"wysyla_komp", "INTEGER", 0, 0},
    {"wysyla_stacja", "VARCHAR", 60, ZZ_UTF8},
    {"wysyla_zywy", "TIMESTAMP", 0, 0},
    // the reference the gateway gave the upload under way as it began
    // (a JPK file's InitUploadSigned): its status is asked by it when the
    // upload's end went unanswered
    {"wysyla_ref", "VARCHAR", 80, ZZ_DOMYSLNY},
};

// The sent documents and receipts of filed rows, kept in the firm database
// so that every station has the proof of filing: one row per filed row of
// `tabela`.
const rectyp UPO_pola[] = {
    {"tabela", "VARCHAR", 10, ZZ_DOMYSLNY},
    {"id_wiersza", "INTEGER", 0, 0},
    {"edek_ref", "VARCHAR", 80, ZZ_DOMYSLNY},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"dokument", "BLOB", 0, ZZ_DOMYSLNY},
    {"tekst", "BLOB", 0, ZZ_DOMYSLNY},
    // why the last answer did not confirm the row: its code and reason, for
    // every station to read beside the status
    {"kod", "INTEGER", 0, 0},
    {"powod", "VARCHAR", 1000, ZZ_UTF8},
    // the receipt the note refused, for every station to see
    {"nieprzyjete", "BLOB", 0, ZZ_DOMYSLNY},
    // the ministry's refusals of the row's earlier files (UTF-8 lines): the
    // history of the filing stays once a corrected file is accepted
    {"odmowy", "BLOB", 0, ZZ_DOMYSLNY},
};

const recidx UPO_indeksy[] = {
    {"Index_upo_wiersz", "tabela, id_wiersza"},
};

const recidx JPK_indeksy[] = {
    {"Index_jpk_okres", "rok, typ_m_k, mc_kw"},
    {"Index_jpk_typ", "typ"},
};

const TabelaDef tabeleDeklaracje[] = {
    {"VAT7", VAT7_pola, {}},
    {"VAT_ZD", VAT_ZD_pola, {}},
    {"VAT_UE_L", VAT_UE_L_pola, VAT_UE_L_indeksy},
    {"VAT_UE_T", VAT_UE_T_pola, VAT_UE_T_indeksy},
    {"VAT_27_L", VAT_27_L_pola, VAT_27_L_indeksy},
    {"VAT_27_T", VAT_27_T_pola, VAT_27_T_indeksy},
    {"JPK", JPK_pola, JPK_indeksy},
    {"UPO", UPO_pola, UPO_indeksy},
};

} // namespace

namespace struktura {

std::span<const TabelaDef> tabeleFirmyDeklaracje()
{
    return tabeleDeklaracje;
}

} // namespace struktura
