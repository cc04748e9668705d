/*
 * Holds the column lists of ten firm tables and gives them to the caller as one read-only view.
 * The lists are joined with their table names in a single array, where an empty index list stands
 * for a table that declares none. Several tables are built to be used together: ZDROW and ZDROW2
 * start with the same columns, FV_TRESC and FV_ZAWARTOSC share the layout of a line, and
 * SR_TRW_KSIEG ties rows of SR_TRW to book rows by number. A change to one of them usually has to
 * be weighed against its partner.
 */
#include "struktura.h"
#include "struktura_p.h"

// Income tax, health contribution, fixed assets, equipment and simple invoices.

namespace {

// The sources are laid out as repeated groups: prz, kosz, doch and str, once for each of the
// suffixes k, i1, i2, n1, n2 and s. Only the i and n groups have an opis column, so code that
// builds names from the suffix must leave it out for k and s. The deductions follow the same
// pattern, three with the ending d and two with p, and a further one needs both its description
// and its amount.
const rectyp PIT5_pola[] = {
    {"id_wsp", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"typ_s_l", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"verpita", "INTEGER", 0, 0},
    {"cel", "INTEGER", 0, 0},
    {"status", "INTEGER", 0, 0},
    {"wariant", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"prz_k", "DECIMAL", 12, 2},
    {"kosz_k", "DECIMAL", 12, 2},
    {"doch_k", "DECIMAL", 12, 2},
    {"str_k", "DECIMAL", 12, 2},
    {"opis_i1", "VARCHAR", 60, ZZ_UTF8},
    {"prz_i1", "DECIMAL", 12, 2},
    {"kosz_i1", "DECIMAL", 12, 2},
    {"doch_i1", "DECIMAL", 12, 2},
    {"str_i1", "DECIMAL", 12, 2},
    {"opis_i2", "VARCHAR", 60, ZZ_UTF8},
    {"prz_i2", "DECIMAL", 12, 2},
    {"kosz_i2", "DECIMAL", 12, 2},
    {"doch_i2", "DECIMAL", 12, 2},
    {"str_i2", "DECIMAL", 12, 2},
    {"opis_n1", "VARCHAR", 60, ZZ_UTF8},
    {"prz_n1", "DECIMAL", 12, 2},
    {"kosz_n1", "DECIMAL", 12, 2},
    {"doch_n1", "DECIMAL", 12, 2},
    {"str_n1", "DECIMAL", 12, 2},
    {"opis_n2", "VARCHAR", 60, ZZ_UTF8},
    {"prz_n2", "DECIMAL", 12, 2},
    {"kosz_n2", "DECIMAL", 12, 2},
    {"doch_n2", "DECIMAL", 12, 2},
    {"str_n2", "DECIMAL", 12, 2},
    {"prz_s", "DECIMAL", 12, 2},
    {"kosz_s", "DECIMAL", 12, 2},
    {"doch_s", "DECIMAL", 12, 2},
    {"str_s", "DECIMAL", 12, 2},
    {"dochzw", "DECIMAL", 12, 2},
    {"straty", "DECIMAL", 12, 2},
    {"dochod", "DECIMAL", 12, 2},
    {"zus", "DECIMAL", 12, 2},
    {"opis_d1", "VARCHAR", 60, ZZ_UTF8},
    {"odld1", "DECIMAL", 12, 2},
    {"opis_d2", "VARCHAR", 60, ZZ_UTF8},
    {"odld2", "DECIMAL", 12, 2},
    {"opis_d3", "VARCHAR", 60, ZZ_UTF8},
    {"odld3", "DECIMAL", 12, 2},
    {"dochod_poodl", "DECIMAL", 12, 2},
    {"zwi_podst", "DECIMAL", 12, 2},
    {"podstawa", "DECIMAL", 12, 2},
    {"podat", "DECIMAL", 12, 2},
    {"zdr", "DECIMAL", 12, 2},
    {"opis_p1", "VARCHAR", 60, ZZ_UTF8},
    {"odlp1", "DECIMAL", 12, 2},
    {"opis_p2", "VARCHAR", 60, ZZ_UTF8},
    {"odlp2", "DECIMAL", 12, 2},
    {"podat_po", "DECIMAL", 12, 2},
    {"zaliczki", "DECIMAL", 12, 2},
    {"zal", "DECIMAL", 12, 2},
    {"zal_suma", "DECIMAL", 12, 2},
    {"opis_ogr", "VARCHAR", 60, ZZ_UTF8},
    {"ogr", "DECIMAL", 12, 2},
    {"zal_po", "DECIMAL", 12, 2},
    {"rem", "DECIMAL", 12, 2},
    {"dozap1", "DECIMAL", 12, 2},
    {"ods", "DECIMAL", 12, 2},
    {"dozap_razem", "DECIMAL", 12, 2},
};

// Identifies the person and period with the same four columns as PIT5, but has no status, cel,
// verpita or opis, so a query written for PIT5 cannot simply be pointed at this table.
const rectyp PIT_RYCZ_pola[] = {
    {"id_wsp", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"typ_m_k", "INTEGER", 0, 0},
    {"mc_kw", "INTEGER", 0, 0},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"spoleczne", "DECIMAL", 12, 2},
    {"zdrow_pl", "DECIMAL", 12, 2},
    {"zdrowotne", "DECIMAL", 12, 2},
    {"podatek", "DECIMAL", 12, 2},
    {"dozap", "DECIMAL", 12, 2},
};

// The period here is rok and mc, without the typ_m_k and mc_kw of the tax tables, so a join with
// them has to translate the period first.
const rectyp ZDROW_pola[] = {
    {"id_wsp", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"mc", "INTEGER", 0, 0},
    {"verpita", "INTEGER", 0, 0},
    {"typ", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"prz_k", "DECIMAL", 12, 2},
    {"kosz_k", "DECIMAL", 12, 2},
    {"remanent", "DECIMAL", 12, 2},
    {"ubezp_spol", "DECIMAL", 12, 2},
    {"zdrowotne", "DECIMAL", 12, 2},
    // where the month's social insurance came from: D a declaration, W
    // typed, P proposed by the program; empty in rows saved before it was
    // kept
    {"zus_zrodlo", "CHAR", 1, ZZ_DOMYSLNY},
};

// Begins with the same eight columns as ZDROW, then keeps two sets of figures, ending in 1 and 2,
// where ZDROW has one. podstawa and zdrowotne appear once for the whole row, and there is no
// remanent column.
const rectyp ZDROW2_pola[] = {
    {"id_wsp", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"mc", "INTEGER", 0, 0},
    {"verpita", "INTEGER", 0, 0},
    {"typ", "INTEGER", 0, 0},
    {"opis", "VARCHAR", 60, ZZ_UTF8},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"prz_k1", "DECIMAL", 12, 2},
    {"kosz_k1", "DECIMAL", 12, 2},
    {"ubezp_spol1", "DECIMAL", 12, 2},
    {"inny_przychod1", "DECIMAL", 12, 2},
    {"inny_koszt1", "DECIMAL", 12, 2},
    {"prz_k2", "DECIMAL", 12, 2},
    {"kosz_k2", "DECIMAL", 12, 2},
    {"ubezp_spol2", "DECIMAL", 12, 2},
    {"inny_przychod2", "DECIMAL", 12, 2},
    {"inny_koszt2", "DECIMAL", 12, 2},
    {"podstawa", "DECIMAL", 12, 2},
    {"zdrowotne", "DECIMAL", 12, 2},
    // as in zdrow
    {"zus_zrodlo", "CHAR", 1, ZZ_DOMYSLNY},
};

// An asset has a separate row for each year, so its id changes from year to year and id_poprz
// links the rows: if they are 10, 25 and 40, row 40 holds 25 and row 25 holds 10. Following an
// asset back means walking that chain. The mc columns keep two decimals, so 1000.00 split into
// twelve equal parts of 83.33 adds up to 999.96, and the other 0.04 has to go into some month if
// the sum is to match.
const rectyp SR_TRW_pola[] = {
    {"rok", "INTEGER", 0, 0},
    {"data_nab", "DATE", 0, 0},
    {"data_przyj", "DATE", 0, 0},
    {"opis", "VARCHAR", 40, ZZ_UTF8},
    {"nr_ewid", "VARCHAR", 30, ZZ_UTF8},
    {"klasyfik", "VARCHAR", 30, ZZ_UTF8},
    {"nr_fv", "VARCHAR", 30, ZZ_UTF8},
    {"wart_pocz", "DECIMAL", 13, 2},
    {"umorz", "DECIMAL", 13, 2},
    {"umorz_1", "DECIMAL", 13, 2},
    {"wsp", "DECIMAL", 8, 4},
    {"wart_pocz_akt", "DECIMAL", 13, 2},
    {"umorz_akt", "DECIMAL", 13, 2},
    {"stawka", "DECIMAL", 7, 3},
    {"kwota_rok", "DECIMAL", 13, 2},
    {"kwota_mc", "DECIMAL", 13, 2},
    {"data_wycof", "DATE", 0, 0},
    {"data_sprzed", "DATE", 0, 0},
    {"mc1", "DECIMAL", 13, 2},
    {"mc2", "DECIMAL", 13, 2},
    {"mc3", "DECIMAL", 13, 2},
    {"mc4", "DECIMAL", 13, 2},
    {"mc5", "DECIMAL", 13, 2},
    {"mc6", "DECIMAL", 13, 2},
    {"mc7", "DECIMAL", 13, 2},
    {"mc8", "DECIMAL", 13, 2},
    {"mc9", "DECIMAL", 13, 2},
    {"mc10", "DECIMAL", 13, 2},
    {"mc11", "DECIMAL", 13, 2},
    {"mc12", "DECIMAL", 13, 2},
    {"grupa", "VARCHAR", 30, ZZ_UTF8},
    {"nr_klas", "INTEGER", 0, 0},
    {"lp_migr", "INTEGER", 0, 0},
    {"notes", "BLOB", 1, ZZ_UTF8},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    // The row of the year before this one was copied from: the asset is
    // known by it whatever is edited in either year's table.
    {"id_poprz", "INTEGER", 0, 0},
};

// Which asset's depreciation of which month went into which book row, so
// that a month is never posted twice.
const rectyp SR_TRW_KSIEG_pola[] = {
    {"id_sr_trw", "INTEGER", 0, 0},
    {"rok", "INTEGER", 0, 0},
    {"mc", "INTEGER", 0, 0},
    {"id_kpr", "INTEGER", 0, 0},
};

// nr is a number and nr_ewid is text, so a mark such as 007 keeps its zeros only in nr_ewid.
const rectyp WYPOSAZ_pola[] = {
    {"nr", "INTEGER", 0, 0},
    {"data_nab", "DATE", 0, 0},
    {"faktura", "VARCHAR", 30, ZZ_UTF8},
    {"nazwa", "VARCHAR", 40, ZZ_UTF8},
    {"cena", "DECIMAL", 12, 2},
    {"poz_qx", "VARCHAR", 10, ZZ_UTF8},
    {"nr_ewid", "VARCHAR", 20, ZZ_UTF8},
    {"data_likw", "DATE", 0, 0},
    {"przyczyna", "VARCHAR", 40, ZZ_UTF8},
    {"lp_migr", "INTEGER", 0, 0},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// The columns and widths match those of FV_ZAWARTOSC apart from id_fv, so a line copied from one
// to the other fits; change both lists together. ilosc has two decimals, so 0.125 cannot be kept
// exactly.
const rectyp FV_TRESC_pola[] = {
    {"nazwa", "VARCHAR", 35, ZZ_UTF8},
    {"symbol", "VARCHAR", 10, ZZ_UTF8},
    {"pkwiu", "VARCHAR", 15, ZZ_UTF8},
    {"jm", "VARCHAR", 5, ZZ_UTF8},
    {"cn", "DECIMAL", 10, 2},
    {"cb", "DECIMAL", 10, 2},
    {"ilosc", "DECIMAL", 15, 2},
    {"stvatn", "INTEGER", 0, 0},
    {"stvatc", "VARCHAR", 5, ZZ_UTF8},
};

// id_fv is the one column added to the layout of FV_TRESC, and it ties a line to its invoice. No
// index is declared on it.
const rectyp FV_ZAWARTOSC_pola[] = {
    {"id_fv", "INTEGER", 0, 0},
    {"nazwa", "VARCHAR", 35, ZZ_UTF8},
    {"symbol", "VARCHAR", 10, ZZ_UTF8},
    {"pkwiu", "VARCHAR", 15, ZZ_UTF8},
    {"jm", "VARCHAR", 5, ZZ_UTF8},
    {"cn", "DECIMAL", 10, 2},
    {"cb", "DECIMAL", 10, 2},
    {"ilosc", "DECIMAL", 15, 2},
    {"stvatn", "INTEGER", 0, 0},
    {"stvatc", "VARCHAR", 5, ZZ_UTF8},
};

// The number is kept in three parts, and numer2 is an INTEGER so that 10 sorts after 9; as text it
// would come before. The cd_ columns take 100 characters against 50 in the nabywca ones, so a text
// that fits the former may be too long for the latter.
const rectyp FV_LISTA_pola[] = {
    {"data_fv", "DATE", 0, 0},
    {"data_wyst", "DATE", 0, 0},
    {"termin", "DATE", 0, 0},
    {"forma", "VARCHAR", 15, ZZ_UTF8},
    {"numer1", "VARCHAR", 10, ZZ_UTF8},
    {"numer2", "INTEGER", 0, 0},
    {"numer3", "VARCHAR", 10, ZZ_UTF8},
    {"nabywca_nzw", "VARCHAR", 50, ZZ_UTF8},
    {"nabywca_adr", "VARCHAR", 50, ZZ_UTF8},
    {"nabywca_nip", "VARCHAR", 15, ZZ_UTF8},
    {"typdok", "VARCHAR", 20, ZZ_UTF8},
    {"netto", "DECIMAL", 12, 2},
    {"brutto", "DECIMAL", 12, 2},
    {"wprzod", "CHAR", 1, ZZ_DOMYSLNY},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
    {"mpp", "INTEGER", 0, 0},
    {"cd_nabywca_nzw", "VARCHAR", 100, ZZ_UTF8},
    {"cd_nabywca_adr", "VARCHAR", 100, ZZ_UTF8},
};

// Neither the parts of the number nor termin are indexed, only the invoice date and the flag.
const recidx FV_LISTA_indeksy[] = {
    {"Index_data_fv", "data_fv"},
    {"Index_skas_fv", "skasowany"},
};

// The empty braces mean that no index is declared, and FV_LISTA is the only entry with a list. A
// column array must be defined above this point before an entry can name it.
const TabelaDef tabelePit[] = {
    {"PIT5", PIT5_pola, {}},
    {"PIT_RYCZ", PIT_RYCZ_pola, {}},
    {"ZDROW", ZDROW_pola, {}},
    {"ZDROW2", ZDROW2_pola, {}},
    {"SR_TRW", SR_TRW_pola, {}},
    {"SR_TRW_KSIEG", SR_TRW_KSIEG_pola, {}},
    {"WYPOSAZ", WYPOSAZ_pola, {}},
    {"FV_TRESC", FV_TRESC_pola, {}},
    {"FV_ZAWARTOSC", FV_ZAWARTOSC_pola, {}},
    {"FV_LISTA", FV_LISTA_pola, FV_LISTA_indeksy},
};

} // namespace

namespace struktura {

// What comes back is a view of constant data: callers can read the definitions but not alter them,
// and there is nothing to free.
std::span<const TabelaDef> tabeleFirmyPit()
{
    // The array converts to a span of all its entries in the order written above.
    return tabelePit;
}

} // namespace struktura
