/*
 * Describes three firm tables as constant data and hands them out through a single function. Each
 * table has a list of columns and a list of indexes, and one array joins the two under the table's
 * name. The caller gets a view of that array, so nothing here opens a database or runs SQL. Column
 * and index names are plain strings that the compiler does not check against each other, so
 * renaming a column means changing the index strings that use it as well.
 */
#include "struktura.h"
#include "struktura_p.h"

// The book, the VAT register and the lump-sum register. The JPK marker
// columns of `REJ` are the ones that carry a default (0), so that rows written
// before the markers existed read as "not set".

namespace {

// The meaning of the last member depends on the type: the digits after the point for DECIMAL, the
// character set for text, 0 where neither applies. DECIMAL 8, 4 in pit_proc_odl therefore leaves
// four digits on each side of the point, while the 12, 2 amounts have ten before it. kurs is a
// binary floating number, so compare it with a tolerance, unlike the exact DECIMAL amounts. kto is
// a padded CHAR: a three-letter value comes back with two trailing spaces.
const rectyp KPR_pola[] = {
    {"lp_kpr", "INTEGER", 0, 0},
    {"data_kpr", "DATE", 0, 0},
    {"nr_kpr", "INTEGER", 0, 0},
    {"coto", "INTEGER", 0, 0},
    {"dowod", "VARCHAR", 40, ZZ_UTF8},
    {"firma", "VARCHAR", 50, ZZ_UTF8},
    {"adres", "VARCHAR", 50, ZZ_UTF8},
    {"nip", "VARCHAR", 15, ZZ_UTF8},
    {"opis", "VARCHAR", 30, ZZ_UTF8},
    {"sprzedaz", "DECIMAL", 12, 2},
    {"przychod", "DECIMAL", 12, 2},
    {"zakup", "DECIMAL", 12, 2},
    {"k_uboczny", "DECIMAL", 12, 2},
    {"k_wynagr", "DECIMAL", 12, 2},
    {"k_inne", "DECIMAL", 12, 2},
    {"opis_bir", "VARCHAR", 20, ZZ_UTF8},
    {"ulga_bir", "DECIMAL", 12, 2},
    {"pit_proc_odl", "DECIMAL", 8, 4},
    {"pusta", "DECIMAL", 12, 2},
    {"uwagi", "VARCHAR", 30, ZZ_UTF8},
    {"uwagi_pit", "VARCHAR", 30, ZZ_UTF8},
    {"termin", "DATE", 0, 0},
    {"data_zapl", "DATE", 0, 0},
    {"zd_nr", "CHAR", 1, ZZ_DOMYSLNY},
    {"war_kpr", "INTEGER", 0, 0},
    {"komentarz", "VARCHAR", 62, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
    {"waluta", "CHAR", 3, ZZ_DOMYSLNY},
    {"kurs", "DOUBLE PRECISION", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// Column order inside an index string matters. With nr_kpr first, the combined index serves a
// query that fixes the book and then takes a range of dates; rows of book 1 dated 2 May with ids 7
// and 9 come before one dated 3 May with id 8. Its id is not among the columns of KPR_pola, so
// that list alone does not cover every name used here.
const recidx KPR_indeksy[] = {
    {"Index_data_kpr", "data_kpr"},
    {"Index_nr_kpr", "nr_kpr"},
    {"Index_skas_kpr", "skasowany"},
    // The browser reads one month of one book in date order and looks up
    // repeated document numbers within it; the numbering walks the year the
    // same way. With the id, the index holds the rows in the order both ask
    // for (date, then id), so the engine can walk it instead of sorting the
    // month before the first row (it still prefers the date index and a sort
    // where one book holds nearly every row).
    {"Index_ks_data_kpr", "nr_kpr, data_kpr, id"},
    {"Index_dowod_kpr", "dowod"},
};

// Amounts come in netto and vat pairs, but only a, b and c have an sv column beside them; d and e
// do not, so a loop over the letters cannot expect one. dowod, firma, adres and nip are as wide as
// in KPR and RYCZ, which lets a text that fits one table fit the others; widen them together.
// aktywnosc is the exception, with 20 characters here and 30 in RYCZ. The CHAR flags such as
// art129 declare no default, unlike the SMALLINT markers.
const rectyp REJ_pola[] = {
    {"lp_rej", "INTEGER", 0, 0},
    {"data_rej", "DATE", 0, 0},
    {"data_rej_2", "DATE", 0, 0},
    {"data_sprz", "DATE", 0, 0},
    {"data_wyst", "DATE", 0, 0},
    {"data_zaku", "DATE", 0, 0},
    {"data_wply", "DATE", 0, 0},
    {"typ_rej", "CHAR", 1, ZZ_DOMYSLNY},
    {"war_rej", "INTEGER", 0, 0},
    {"id_wkpr", "INTEGER", 0, 0},
    {"id_wrycz", "INTEGER", 0, 0},
    {"dowod", "VARCHAR", 40, ZZ_UTF8},
    {"firma", "VARCHAR", 50, ZZ_UTF8},
    {"adres", "VARCHAR", 50, ZZ_UTF8},
    {"nip", "VARCHAR", 15, ZZ_UTF8},
    {"wart_br", "DECIMAL", 12, 2},
    {"j_mpp", "INTEGER", 0, 0},
    {"netto_a", "DECIMAL", 12, 2},
    {"vat_a", "DECIMAL", 12, 2},
    {"sv_a", "DECIMAL", 6, 2},
    {"netto_b", "DECIMAL", 12, 2},
    {"vat_b", "DECIMAL", 12, 2},
    {"sv_b", "DECIMAL", 6, 2},
    {"netto_c", "DECIMAL", 12, 2},
    {"vat_c", "DECIMAL", 12, 2},
    {"sv_c", "DECIMAL", 6, 2},
    {"netto_V0", "DECIMAL", 12, 2},
    {"vat_V0", "DECIMAL", 12, 2},
    {"netto_n0", "DECIMAL", 12, 2},
    {"art129", "CHAR", 1, ZZ_DOMYSLNY},
    {"netto_Vzw", "DECIMAL", 12, 2},
    {"netto_Vexp", "DECIMAL", 12, 2},
    {"netto_VwUE", "DECIMAL", 12, 2},
    {"netto_Vpjn", "DECIMAL", 12, 2},
    {"netto_Vpjn8", "DECIMAL", 12, 2},
    {"netto_Vptk", "DECIMAL", 12, 2},
    {"art100", "CHAR", 1, ZZ_DOMYSLNY},
    {"netto_VnoV", "DECIMAL", 12, 2},
    {"sp_vat_marza", "DECIMAL", 12, 2},
    {"zak_vat_marza", "DECIMAL", 12, 2},
    {"tr3str", "CHAR", 1, ZZ_DOMYSLNY},
    {"netto_koszt", "DECIMAL", 12, 2},
    {"vat_koszt", "DECIMAL", 12, 2},
    {"opis_p", "VARCHAR", 100, ZZ_UTF8},
    {"vat_proc_odl", "DECIMAL", 8, 4},
    {"odl_vat", "INTEGER", 0, 0},
    {"art28b", "CHAR", 1, ZZ_DOMYSLNY},
    {"netto_d", "DECIMAL", 12, 2},
    {"vat_d", "DECIMAL", 12, 2},
    {"netto_e", "DECIMAL", 12, 2},
    {"vat_e", "DECIMAL", 12, 2},
    {"art17ust1", "CHAR", 1, ZZ_DOMYSLNY},
    {"st", "CHAR", 1, ZZ_DOMYSLNY},
    {"uwagi", "VARCHAR", 30, ZZ_UTF8},
    {"uwagi_vat", "VARCHAR", 30, ZZ_UTF8},
    {"termin", "DATE", 0, 0},
    {"data_zapl", "DATE", 0, 0},
    {"zd_zdnia", "DATE", 0, 0},
    {"zd_term", "DATE", 0, 0},
    {"rd", "VARCHAR", 5, ZZ_UTF8},
    {"gtu_01", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_02", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_03", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_04", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_05", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_06", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_07", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_08", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_09", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_10", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_11", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_12", "SMALLINT", 0, Z_DOMYSLNA},
    {"gtu_13", "SMALLINT", 0, Z_DOMYSLNA},
    {"sw", "SMALLINT", 0, Z_DOMYSLNA},
    {"ee", "SMALLINT", 0, Z_DOMYSLNA},
    {"tp", "SMALLINT", 0, Z_DOMYSLNA},
    {"tt_wnt", "SMALLINT", 0, Z_DOMYSLNA},
    {"tt_d", "SMALLINT", 0, Z_DOMYSLNA},
    {"mr_t", "SMALLINT", 0, Z_DOMYSLNA},
    {"mr_uz", "SMALLINT", 0, Z_DOMYSLNA},
    {"i_42", "SMALLINT", 0, Z_DOMYSLNA},
    {"i_63", "SMALLINT", 0, Z_DOMYSLNA},
    {"b_spv", "SMALLINT", 0, Z_DOMYSLNA},
    {"b_spv_dostawa", "SMALLINT", 0, Z_DOMYSLNA},
    {"b_mpv_prowizja", "SMALLINT", 0, Z_DOMYSLNA},
    {"wsto_ee", "SMALLINT", 0, Z_DOMYSLNA},
    {"ied", "SMALLINT", 0, Z_DOMYSLNA},
    {"ro", "SMALLINT", 0, Z_DOMYSLNA},
    {"wew", "SMALLINT", 0, Z_DOMYSLNA},
    {"fp", "SMALLINT", 0, Z_DOMYSLNA},
    {"mk", "SMALLINT", 0, Z_DOMYSLNA},
    {"vat_rr", "SMALLINT", 0, Z_DOMYSLNA},
    {"imp", "SMALLINT", 0, Z_DOMYSLNA},
    {"kor", "SMALLINT", 0, Z_DOMYSLNA},
    {"aktywnosc", "VARCHAR", 20, ZZ_DOMYSLNY},
    {"lp_migr", "INTEGER", 0, 0},
    {"waluta", "CHAR", 3, ZZ_DOMYSLNY},
    {"kurs", "DOUBLE PRECISION", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// The two dates are indexed apart, so a period can be searched by either one. id_wkpr has an index
// and id_wrycz has none, so a lookup by id_wrycz alone gets no help from this list.
const recidx REJ_indeksy[] = {
    {"Index_data_rej", "data_rej"},
    {"Index_data_rej_2", "data_rej_2"},
    {"Index_typ_rej", "typ_rej"},
    {"Index_id_wkpr_rej", "id_wkpr"},
    {"Index_skas_rej", "skasowany"},
};

// One row holds up to seven amounts, each with its own rate in the stawka column of the same
// letter; a new pair needs both columns. DECIMAL 5, 2 keeps a rate such as 8.5 as 8.50 and leaves
// three digits before the point.
const rectyp RYCZ_pola[] = {
    {"lp_rycz", "INTEGER", 0, 0},
    {"data_rycz", "DATE", 0, 0},
    {"data_rez", "DATE", 0, 0},
    {"nr_rycz", "INTEGER", 0, 0},
    {"dowod", "VARCHAR", 40, ZZ_UTF8},
    {"firma", "VARCHAR", 50, ZZ_UTF8},
    {"adres", "VARCHAR", 50, ZZ_UTF8},
    {"nip", "VARCHAR", 15, ZZ_UTF8},
    {"opis", "VARCHAR", 30, ZZ_UTF8},
    {"sprzedaz_a", "DECIMAL", 12, 2},
    {"stawka_a", "DECIMAL", 5, 2},
    {"sprzedaz_b", "DECIMAL", 12, 2},
    {"stawka_b", "DECIMAL", 5, 2},
    {"sprzedaz_c", "DECIMAL", 12, 2},
    {"stawka_c", "DECIMAL", 5, 2},
    {"sprzedaz_d", "DECIMAL", 12, 2},
    {"stawka_d", "DECIMAL", 5, 2},
    {"sprzedaz_e", "DECIMAL", 12, 2},
    {"stawka_e", "DECIMAL", 5, 2},
    {"sprzedaz_f", "DECIMAL", 12, 2},
    {"stawka_f", "DECIMAL", 5, 2},
    {"sprzedaz_g", "DECIMAL", 12, 2},
    {"stawka_g", "DECIMAL", 5, 2},
    {"uwagi", "VARCHAR", 30, ZZ_UTF8},
    {"uwagi_rycz", "VARCHAR", 30, ZZ_UTF8},
    {"aktywnosc", "VARCHAR", 30, ZZ_DOMYSLNY},
    {"termin", "DATE", 0, 0},
    {"data_zapl", "DATE", 0, 0},
    {"lp_migr", "INTEGER", 0, 0},
    {"waluta", "CHAR", 3, ZZ_DOMYSLNY},
    {"kurs", "DOUBLE PRECISION", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// Unlike KPR, there is no index joining number and date, and none on dowod.
const recidx RYCZ_indeksy[] = {
    {"Index_data_rycz", "data_rycz"},
    {"Index_nr_rycz", "nr_rycz"},
    {"Index_skas_rycz", "skasowany"},
};

// Each entry gives the name, the columns and the indexes, in that order. Pairing a table with
// another's index list would still compile, yet the index would name columns the table lacks.
const TabelaDef tabeleKsiegi[] = {
    {"KPR", KPR_pola, KPR_indeksy},
    {"REJ", REJ_pola, REJ_indeksy},
    {"RYCZ", RYCZ_pola, RYCZ_indeksy},
};

} // namespace

namespace struktura {

// The span only points at the array and copies nothing. The array lives as long as the program, so
// the caller may keep the span.
std::span<const TabelaDef> tabeleFirmyKsiegi()
{
    // The length comes from the array's type, so a table added above is included without changing
    // a count.
    return tabeleKsiegi;
}

} // namespace struktura
