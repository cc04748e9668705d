/*
 * Holds the column and index definitions of the main database as constant data, and hands them out
 * whole or one table at a time in the form sprawdzStrukture takes. Each table has its own array of
 * columns, and a final array ties these to the table names. The third and fourth values of a
 * column are width and character set for text, digits and decimal places for DECIMAL. The ID key
 * is listed nowhere, because dodaj_tabele creates it with the table.
 */
#include "struktura.h"
#include "struktura_p.h"

// Table names are declared in upper case; SQL elsewhere writes them in lower case.

namespace {

// A line removed here leaves its column in existing databases, and a renamed one adds a new empty
// column beside the old.
const rectyp FIRMY_QX_pola[] = {
    {"nazwa", "CHAR", 40, ZZ_UTF8},
    {"numer", "INTEGER", 0, 0},
    {"nip", "CHAR", 15, ZZ_UTF8},
    {"ukryta", "CHAR", 1, ZZ_WIN1250},
    {"skasowana", "CHAR", 1, ZZ_WIN1250},
    {"komp", "INTEGER", 0, 0},
    {"operator", "CHAR", 5, ZZ_UTF8},
    {"zywy", "TIMESTAMP", 0, 0},
};

const rectyp GRIDFILTERS_pola[] = {
    {"filtername", "VARCHAR", 40, ZZ_UTF8},
    {"userID", "BIGINT", 0, 0},
    {"stationID", "BIGINT", 0, 0},
    {"gridname", "VARCHAR", 40, ZZ_UTF8},
    {"status", "SMALLINT", 0, 0},
    {"filtercontent", "BLOB", 0, ZZ_DOMYSLNY},
};

// sprawdz_index drops the table's existing indexes, except those named RDB$..., before it builds
// this list, so one made by hand does not survive. An empty list skips that step and leaves old
// indexes in place.
const recidx GRIDFILTERS_indeksy[] = {
    {"Index_gridfilters_name", "gridname"},
};

const rectyp KOMPUTERY_QX_pola[] = {
    {"komputer", "CHAR", 40, ZZ_UTF8},
    {"linia1", "CHAR", 100, ZZ_UTF8},
    {"linia2", "CHAR", 100, ZZ_UTF8},
    {"linia3", "CHAR", 100, ZZ_UTF8},
    {"only_me", "TIMESTAMP", 0, 0},
    {"zywy", "TIMESTAMP", 0, 0},
};

// Changing a column's character set makes the check convert the stored text; a value with no form
// in the new set rolls the whole pass back.
const rectyp KONFIGURACJA_QX_pola[] = {
    {"sekcja", "CHAR", 20, ZZ_WIN1250},
    {"klucz", "CHAR", 20, ZZ_WIN1250},
    {"wartosc", "CHAR", 600, ZZ_UTF8},
};

const rectyp LOGINY_QX_pola[] = {
    {"login", "CHAR", 5, ZZ_UTF8},
    // Room for a salted hash record with its salt and parameters, never the
    // password itself.
    {"haslo", "CHAR", 128, ZZ_UTF8},
    {"username", "CHAR", 40, ZZ_UTF8},
    {"uprawnienia", "CHAR", 20, ZZ_WIN1250},
    {"skasowany", "CHAR", 1, ZZ_WIN1250},
};

const rectyp OPISY_pola[] = {
    {"opis", "VARCHAR", 30, ZZ_UTF8},
    {"dotyczy", "CHAR", 8, ZZ_DOMYSLNY},
    {"priorytet", "INTEGER", 0, 0},
    {"firma", "INTEGER", 0, 0},
};

// A DECIMAL is resized only if neither its places nor its whole digits shrink: 12,2 to 14,2 is
// done, but 12,3 leaves 9 whole digits instead of 10, so the column stays as it is and the log
// says so.
const rectyp SKALA_PIT_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"doch_do1", "DECIMAL", 12, 2},
    {"procent1", "DECIMAL", 6, 2},
    {"doch_do2", "DECIMAL", 12, 2},
    {"procent2", "DECIMAL", 6, 2},
    {"doch_do3", "DECIMAL", 12, 2},
    {"procent3", "DECIMAL", 6, 2},
    {"doch_do4", "DECIMAL", 12, 2},
    {"procent4", "DECIMAL", 6, 2},
    {"doch_do5", "DECIMAL", 12, 2},
    {"procent5", "DECIMAL", 6, 2},
    {"liniowa", "DECIMAL", 6, 2},
    {"wolna", "INTEGER", 0, 0},
    // The month of od_roku from which the row holds (NULL: January): the
    // advances of 2022 changed their scale in June.
    {"od_mc", "INTEGER", 0, 0},
    // The yearly limit of the health contribution a linear taxpayer deducts
    // from income; 0 where none is deducted.
    {"lim_zdr", "DECIMAL", 12, 2},
};

const rectyp SKALA_RYCZ_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"st_a", "DECIMAL", 6, 2},
    {"st_b", "DECIMAL", 6, 2},
    {"st_c", "DECIMAL", 6, 2},
    {"st_d", "DECIMAL", 6, 2},
    {"st_e", "DECIMAL", 6, 2},
    {"st_f", "DECIMAL", 6, 2},
    {"st_g", "DECIMAL", 6, 2},
    {"st_h", "DECIMAL", 6, 2},
    {"st_i", "DECIMAL", 6, 2},
    {"st_j", "DECIMAL", 6, 2},
    {"st_k", "DECIMAL", 6, 2},
    {"st_l", "DECIMAL", 6, 2},
};

const rectyp SKALA_VAT_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"vat_a", "DECIMAL", 6, 2},
    {"vat_b", "DECIMAL", 6, 2},
    {"vat_c", "DECIMAL", 6, 2},
    {"vat_d", "DECIMAL", 6, 2},
    {"vat_e", "DECIMAL", 6, 2},
};

const rectyp SKALA_ZDR_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"wg_linio", "DECIMAL", 5, 2},
    {"wg_skali", "DECIMAL", 5, 2},
    {"min_linio", "DECIMAL", 8, 2},
    {"min_skali", "DECIMAL", 8, 2},
};

const rectyp SKALA_ZDR_RYCZ_pola[] = {
    {"od_roku", "INTEGER", 0, 0},
    {"przych_do1", "DECIMAL", 12, 2},
    {"kwota1", "DECIMAL", 12, 2},
    {"przych_do2", "DECIMAL", 12, 2},
    {"kwota2", "DECIMAL", 12, 2},
    {"przych_do3", "DECIMAL", 12, 2},
    {"kwota3", "DECIMAL", 12, 2},
    {"przych_do4", "DECIMAL", 12, 2},
    {"kwota4", "DECIMAL", 12, 2},
    {"przych_do5", "DECIMAL", 12, 2},
    {"kwota5", "DECIMAL", 12, 2},
};

// CHAR and VARCHAR count as the same kind here: an existing column is altered only when it is too
// short or its character set differs.
const rectyp URZ_SK_pola[] = {
    {"nazwa", "VARCHAR", 60, ZZ_UTF8},
    {"nr_ident", "INTEGER", 0, 0},
    {"adres", "VARCHAR", 60, ZZ_UTF8},
    {"konto", "VARCHAR", 40, ZZ_UTF8},
    {"konto_pit", "VARCHAR", 40, ZZ_UTF8},
    {"skasowany", "CHAR", 1, ZZ_DOMYSLNY},
    {"kto", "CHAR", 5, ZZ_UTF8},
    {"kiedy", "TIMESTAMP", 0, 0},
};

// A column array takes effect only through its entry here. Columns are checked in this order,
// after all the tables exist.
const TabelaDef tabeleGlowne[] = {
    {"FIRMY_QX", FIRMY_QX_pola, {}},
    {"GRIDFILTERS", GRIDFILTERS_pola, GRIDFILTERS_indeksy},
    {"KOMPUTERY_QX", KOMPUTERY_QX_pola, {}},
    {"KONFIGURACJA_QX", KONFIGURACJA_QX_pola, {}},
    {"LOGINY_QX", LOGINY_QX_pola, {}},
    {"OPISY", OPISY_pola, {}},
    {"SKALA_PIT", SKALA_PIT_pola, {}},
    {"SKALA_RYCZ", SKALA_RYCZ_pola, {}},
    {"SKALA_VAT", SKALA_VAT_pola, {}},
    {"SKALA_ZDR", SKALA_ZDR_pola, {}},
    {"SKALA_ZDR_RYCZ", SKALA_ZDR_RYCZ_pola, {}},
    {"URZ_SK", URZ_SK_pola, {}},
};

} // namespace

// The span points at static data, so it stays valid for the whole run.
std::span<const TabelaDef> tabeleBazyGlownej()
{
    return tabeleGlowne;
}

const TabelaDef *tabelaBazyGlownej(std::string_view nazwa)
{
    return struktura::znajdzTabele(tabeleGlowne, nazwa);
}
