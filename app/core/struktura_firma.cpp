/*
 * Defines the columns of the firm database's basic tables and assembles the complete table list of
 * that database. Four groups of definitions, one from here and three from the struktura namespace,
 * are searched by name in the sequence given by kolejnosc, and the matches form one list. It is
 * built on the first request and then shared by tabeleBazyFirmy and tabelaBazyFirmy. A new table
 * therefore needs both a definition in one of the groups and its name in kolejnosc.
 */
#include "struktura.h"
#include "struktura_p.h"

#include <array>
#include <vector>

// The firm itself, its books, partners and contractors; and the firm
// database's table list.

namespace {

// Lengths are in characters, not bytes: nazwa with 60 UTF8 characters takes up to 240 bytes at
// four bytes each, while regon with 15 WIN1250 characters takes 15.
const rectyp FIRMA_pola[] = {
    {"od_r", "INTEGER", 0, 0},
    {"osf", "CHAR", 1, ZZ_WIN1250},
    {"ryczalt", "CHAR", 1, ZZ_WIN1250},
    {"mp", "CHAR", 1, ZZ_WIN1250},
    {"vat3", "CHAR", 1, ZZ_WIN1250},
    {"v27_3", "CHAR", 1, ZZ_WIN1250},
    {"vue_3", "CHAR", 1, ZZ_WIN1250},
    {"nazwa", "VARCHAR", 60, ZZ_UTF8},
    {"imie", "VARCHAR", 30, ZZ_UTF8},
    {"nazwisko", "VARCHAR", 40, ZZ_UTF8},
    {"data_ur", "DATE", 0, 0},
    {"regon", "VARCHAR", 15, ZZ_WIN1250},
    {"id_us", "INTEGER", 0, 0},
    {"kraj", "VARCHAR", 20, ZZ_UTF8},
    {"woj", "VARCHAR", 30, ZZ_UTF8},
    {"powiat", "VARCHAR", 40, ZZ_UTF8},
    {"gmina", "VARCHAR", 40, ZZ_UTF8},
    {"ulica", "VARCHAR", 40, ZZ_UTF8},
    {"nr_d", "VARCHAR", 10, ZZ_UTF8},
    {"nr_l", "VARCHAR", 10, ZZ_UTF8},
    {"miasto", "VARCHAR", 40, ZZ_UTF8},
    {"kod_p", "VARCHAR", 10, ZZ_UTF8},
    {"poczta", "VARCHAR", 40, ZZ_UTF8},
    {"tel1", "VARCHAR", 40, ZZ_UTF8},
    {"konto", "VARCHAR", 40, ZZ_UTF8},
    {"mikrorach", "VARCHAR", 40, ZZ_UTF8},
    {"email", "VARCHAR", 50, ZZ_UTF8},
    {"nazwa_b", "VARCHAR", 50, ZZ_UTF8},
    {"adres_b", "VARCHAR", 50, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
};

// The years are four-character text here, whereas rok in KSIEGI_NB and od_roku in WSP_PIT are
// integers; code that compares them has to convert.
const rectyp KSIEGI_pola[] = {
    {"od_roku", "CHAR", 4, ZZ_WIN1250},
    {"do_roku", "CHAR", 4, ZZ_WIN1250},
    {"nazwa", "VARCHAR", 50, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

const rectyp KSIEGI_NB_pola[] = {
    {"id_ks", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"nr_bazowy", "INTEGER", 0, 0},
};

// For udzial the last two numbers are precision and scale, not a length and a character set:
// DECIMAL(7,3) keeps three decimal places, so a third can be stored as 33.333.
const rectyp WSPOLNICY_pola[] = {
    {"imie", "VARCHAR", 30, ZZ_UTF8},
    {"imie2", "VARCHAR", 30, ZZ_UTF8},
    {"nazwisko", "VARCHAR", 40, ZZ_UTF8},
    {"data_ur", "DATE", 0, 0},
    {"udzial", "DECIMAL", 7, 3},
    {"nip", "VARCHAR", 15, ZZ_UTF8},
    {"pesel", "VARCHAR", 15, ZZ_WIN1250},
    {"id_us", "INTEGER", 0, 0},
    {"kraj", "VARCHAR", 20, ZZ_UTF8},
    {"woj", "VARCHAR", 30, ZZ_UTF8},
    {"powiat", "VARCHAR", 40, ZZ_UTF8},
    {"gmina", "VARCHAR", 40, ZZ_UTF8},
    {"ulica", "VARCHAR", 40, ZZ_UTF8},
    {"nr_d", "VARCHAR", 10, ZZ_UTF8},
    {"nr_l", "VARCHAR", 10, ZZ_UTF8},
    {"miasto", "VARCHAR", 40, ZZ_UTF8},
    {"kod_p", "VARCHAR", 10, ZZ_UTF8},
    {"poczta", "VARCHAR", 40, ZZ_UTF8},
    {"tel1", "VARCHAR", 40, ZZ_UTF8},
    {"konto", "VARCHAR", 40, ZZ_UTF8},
    {"mikrorach", "VARCHAR", 40, ZZ_UTF8},
    {"nazwa_b", "VARCHAR", 50, ZZ_UTF8},
    {"adres_b", "VARCHAR", 50, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

const rectyp WSP_PIT_pola[] = {
    {"id_wsp", "INTEGER", 0, 0},
    {"od_roku", "INTEGER", 0, 0},
    {"typ", "CHAR", 1, ZZ_WIN1250},
    {"ulga", "CHAR", 1, ZZ_WIN1250},
    {"okres", "CHAR", 1, ZZ_WIN1250},
};

// The zeros in the last position mean that the columns are added without a DEFAULT, so rows
// already present hold null in a newly added one.
const rectyp STAWKI_RYCZ_AKT_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"st_a_akt", "INTEGER", 0, 0},
    {"st_b_akt", "INTEGER", 0, 0},
    {"st_c_akt", "INTEGER", 0, 0},
    {"st_d_akt", "INTEGER", 0, 0},
    {"st_e_akt", "INTEGER", 0, 0},
    {"st_f_akt", "INTEGER", 0, 0},
    {"st_g_akt", "INTEGER", 0, 0},
    {"st_h_akt", "INTEGER", 0, 0},
    {"st_i_akt", "INTEGER", 0, 0},
    {"st_j_akt", "INTEGER", 0, 0},
    {"st_k_akt", "INTEGER", 0, 0},
    {"st_l_akt", "INTEGER", 0, 0},
};

// The g_ columns carry Z_DOMYSLNA and are added with DEFAULT 0, unlike lp_migr, which gets none.
// Columns marked ZZ_DOMYSLNY take the character set of the database.
const rectyp KONTRAHENCI_pola[] = {
    {"logo", "VARCHAR", 20, ZZ_DOMYSLNY},
    {"nazwa", "VARCHAR", 50, ZZ_DOMYSLNY},
    {"adres", "VARCHAR", 50, ZZ_DOMYSLNY},
    {"nip", "VARCHAR", 15, ZZ_DOMYSLNY},
    {"opis", "VARCHAR", 30, ZZ_UTF8},
    {"def_nr", "VARCHAR", 40, ZZ_UTF8},
    {"regon", "VARCHAR", 15, ZZ_DOMYSLNY},
    {"pesel", "VARCHAR", 15, ZZ_DOMYSLNY},
    {"tel1", "VARCHAR", 30, ZZ_UTF8},
    {"nazwa_pelna", "VARCHAR", 100, ZZ_UTF8},
    {"adres_pelny", "VARCHAR", 100, ZZ_UTF8},
    {"uwagi", "VARCHAR", 100, ZZ_UTF8},
    {"konto", "VARCHAR", 40, ZZ_WIN1250},
    {"email", "VARCHAR", 50, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
    {"g_tp", "SMALLINT", 0, Z_DOMYSLNA},
    {"g_mk", "SMALLINT", 0, Z_DOMYSLNA},
    {"g_vat_rr", "SMALLINT", 0, Z_DOMYSLNA},
    {"g_imp", "SMALLINT", 0, Z_DOMYSLNA},
    {"g_ro", "SMALLINT", 0, Z_DOMYSLNA},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// The names must be in upper case, because znajdzTabele raises only the name it looks for. The
// empty last field tells the structure check to leave these tables' indexes alone.
const TabelaDef podstawowe[] = {
    {"FIRMA", FIRMA_pola, {}},
    {"KSIEGI", KSIEGI_pola, {}},
    {"KSIEGI_NB", KSIEGI_NB_pola, {}},
    {"WSPOLNICY", WSPOLNICY_pola, {}},
    {"WSP_PIT", WSP_PIT_pola, {}},
    {"STAWKI_RYCZ_AKT", STAWKI_RYCZ_AKT_pola, {}},
    {"KONTRAHENCI", KONTRAHENCI_pola, {}},
};

// The order of the structure check: each table's index rebuild follows its
// column check, and a table is created before anything looks at it.
constexpr std::array kolejnosc = {
    "FIRMA", "JPK", "KONTRAHENCI", "KPR", "KSIEGI", "KSIEGI_NB", "REJ", "RYCZ",
    "STAWKI_RYCZ_AKT", "PIT5", "PIT_RYCZ", "SR_TRW", "SR_TRW_KSIEG", "VAT_27_L", "VAT_27_T",
    "VAT_UE_L", "VAT_UE_T", "VAT7", "VAT_ZD", "WSPOLNICY", "WSP_PIT", "WYPOSAZ",
    "FV_TRESC", "FV_ZAWARTOSC", "FV_LISTA", "ZDROW", "ZDROW2", "UPO",
};

// Puts the definitions into the sequence of kolejnosc, whatever group they come from. A name that
// no group knows adds nothing, so the result can be shorter than kolejnosc.
std::vector<TabelaDef> ulozTabele()
{
    const std::span<const TabelaDef> grupy[] = {
        podstawowe,
        struktura::tabeleFirmyKsiegi(),
        struktura::tabeleFirmyDeklaracje(),
        struktura::tabeleFirmyPit(),
    };
    std::vector<TabelaDef> wynik;
    wynik.reserve(kolejnosc.size());
    for (const char *nazwa : kolejnosc) {
        for (const auto &grupa : grupy) {
            if (const TabelaDef *t = struktura::znajdzTabele(grupa, nazwa)) {
                // Copies the small descriptor only; its names and column spans still point to the
                // static arrays. The break lets the first group with the name win, so a table
                // appears once for each mention in kolejnosc.
                wynik.push_back(*t);
                break;
            }
        }
    }
    return wynik;
}

} // namespace

std::span<const TabelaDef> tabeleBazyFirmy()
{
    // A function-local static is initialised once, even with several threads calling, and is not
    // changed afterwards, so the returned span stays valid between calls.
    static const std::vector<TabelaDef> tabele = ulozTabele();
    return tabele;
}

const TabelaDef *tabelaBazyFirmy(std::string_view nazwa)
{
    return struktura::znajdzTabele(tabeleBazyFirmy(), nazwa);
}
