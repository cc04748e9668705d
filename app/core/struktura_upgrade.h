#pragma once

#include "struktura.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vimo::db {
class Connection;
class Transaction;
} // namespace vimo::db

// The structure check: brings a live database into line with the built-in
// table definitions. It creates missing tables (key ID, generator, trigger),
// adds missing columns, widens character columns, sets the size of decimal
// columns, moves character columns to their declared character set and
// rebuilds the declared indexes. It never drops a table or a column and never
// narrows a column; only a FLOAT or DOUBLE PRECISION column declared DECIMAL
// is replaced, before the pass and in transactions of its own, by a column of
// the declared type under its name and in its place, holding its values
// rounded to the declared places.
//
// Every operation works inside the transaction the caller holds and neither
// commits nor rolls back; what one creates is visible to the next. Column and
// index work is appended to the upgrade log; a log that cannot be written
// is skipped, never reported.
//
// Results: 1 done, 0 nothing to do (sprawdz_pola), -1 failed, -2 fatal
// (sprawdz_pola: the table has no columns). A result below 0 is a failure.
class TForm_bazy_ok
{
public:
    // vimo_update.log in the program folder.
    static std::string domyslnyPlikLogu();

    explicit TForm_bazy_ok(vimo::db::Transaction &transakcja,
                           std::string plikLogu = domyslnyPlikLogu());

    // Creates table `baza` with the BIGINT primary key `ident`, its generator
    // and before-insert trigger; -1 when the table already exists.
    int8_t dodaj_tabele(const std::string &baza, const std::string &ident);
    int8_t sprawdz_pola(const std::string &tabela, std::span<const rectyp> defs);
    // Drops every user index of the table and creates `defs`. Single index
    // statements that fail are only logged.
    int8_t sprawdz_index(const std::string &tabela, std::span<const recidx> defs);
    // The distinct names of the user indexes of the table, in the order met.
    int8_t indeksy_tabeli(const std::string &tabela, std::vector<std::string> &lista);

    // The columns sprawdz_pola found of a kind the definition cannot use
    // ("KPR.LP_KPR (VARCHAR, a powinno być INTEGER)"); they fail the check.
    std::vector<std::string> niezgodne;

private:
    vimo::db::Transaction &m_t;
    std::string m_plikLogu;
};

// One whole pass over a database in one transaction on `polaczenie`:
// every table is created when missing, then each table's columns are checked
// and, when it has index definitions, its indexes rebuilt. Commits when no
// check failed, else rolls everything back and returns false; the upgrade
// log says what failed. Throws DbError when the transaction cannot be
// started or committed (nothing of the pass stays then either).
// `niezgodne`, when given, gets the columns of an incompatible kind.
bool sprawdzStrukture(vimo::db::Connection &polaczenie, std::span<const TabelaDef> tabele,
                      const std::string &plikLogu = TForm_bazy_ok::domyslnyPlikLogu(),
                      std::vector<std::string> *niezgodne = nullptr);

// The engine plans a query from the index selectivity stored when an index
// was built or last measured. A firm's indexes are built on empty tables
// (and the primary key is never rebuilt), so until measured again the book
// is planned as if it were empty: the month sorted whole before its first
// row instead of read along the index that holds it in order.
//
// Measures again every index of each table with index definitions, the
// primary key included, while the last measure saw fewer than
// kWierszyZmierzonych rows (read from the primary key's selectivity) and the
// table has grown since to at least twice that and at least kWierszyDoPomiaru
// rows. A larger table keeps its figures: their proportions no longer change
// the plan, and deciding that needs only the catalogue. The growth is checked
// by reading at most twice kWierszyZmierzonych rows, so the whole check stays
// cheap enough for every opening of a firm. In a transaction of its own,
// committed; failures are skipped (the statistics only speed reading up).
// Returns the tables measured.
inline constexpr int64_t kWierszyZmierzonych = 1000;
inline constexpr int64_t kWierszyDoPomiaru = 100;
std::vector<std::string> odswiezStatystykiIndeksow(vimo::db::Connection &polaczenie,
                                                   std::span<const TabelaDef> tabele);
