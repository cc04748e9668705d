#pragma once

#include <span>
#include <string>
#include <string_view>

// The built-in definition of every table of the main database and of a firm
// database. The structure check brings a live database into line with these;
// nothing else in the program creates tables or columns.

// One column. What `szer` and `decszer` mean depends on `typ`:
//   CHAR, VARCHAR        length in characters | index into zestawy_znakow (0: database default)
//   DECIMAL, NUMERIC     precision            | scale
//   INTEGER, SMALLINT,   default value        | > 0: the column gets DEFAULT szer when added
//   BIGINT
//   BLOB                 sub-type             | index into zestawy_znakow (0: none named)
//   DATE, TIMESTAMP,     unused (0)           | unused (0)
//   FLOAT, DOUBLE PRECISION
// The key column ID is never listed: it is made with the table.
struct rectyp {
    const char *nazwa;
    const char *typ;
    int szer;
    int decszer;
};

// One plain index; `klucz` is the column list as written between the
// parentheses of CREATE INDEX.
struct recidx {
    const char *nazwa;
    const char *klucz;
};

// Character set indexes used in `rectyp::decszer`.
inline constexpr int ZZ_DOMYSLNY = 0;
inline constexpr int ZZ_WIN1250 = 1;
inline constexpr int ZZ_WIN1251 = 2;
inline constexpr int ZZ_CYRL = 3;
inline constexpr int ZZ_UTF8 = 4;

// `decszer` of an integer column that is added with DEFAULT `szer`.
inline constexpr int Z_DOMYSLNA = 1;

// A row of zestawy_znakow; the ids are Firebird's own.
struct ZestawZnakow {
    const char *nazwa;
    int id;
    const char *collation;
    int collationId;
    int bajtowNaZnak;
};

// Indexed 1..4 as `decszer` holds it; nullptr for 0 and anything out of range.
const ZestawZnakow *zestawZnakow(int indeks);

struct TabelaDef {
    const char *nazwa;                   // upper case
    std::span<const rectyp> pola;        // in the order missing columns are added
    std::span<const recidx> indeksy;     // empty: the table's indexes are left alone
};

// In the order the structure check handles them.
std::span<const TabelaDef> tabeleBazyGlownej();
std::span<const TabelaDef> tabeleBazyFirmy();

// Looked up without regard to case; nullptr when the database has no such table.
const TabelaDef *tabelaBazyGlownej(std::string_view nazwa);
const TabelaDef *tabelaBazyFirmy(std::string_view nazwa);

// The generator every table's key is taken from ("<TABLE>_ID_GEN") and the
// before-insert trigger that fills the key from it ("BI_<TABLE>_ID").
std::string nazwaGeneratora(std::string_view tabela);
std::string nazwaTriggera(std::string_view tabela);
