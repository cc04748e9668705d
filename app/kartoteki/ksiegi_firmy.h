#pragma once

#include <tdm_types.h>

#include <QString>

namespace vimo::db { class Connection; class Transaction; class Params; }

namespace vimo::kartoteki {

// The firm's books (ksiegi) with their base numbers per year (ksiegi_nb).
namespace ksiegi_firmy {

struct Ksiega
{
    int iksi = 0;        // 0 or less: a new book
    QString nazwa;
    int od_roku = 0;
    int do_roku = 2100;
    int nr_bazowy = 0;
    int old_nr_baz = 0;  // the base number when the edit began
};

// The list: the books not deleted, each with its base number of `rok`.
QString sqlListy();
db::Params parametryListy(int rok);

// Gives the year's entries of book `idKsiegi` (the book's, or for a
// lump-sum firm the register's, not deleted) the numbers nr_bazowy + 1, + 2
// ... in date order, then by id. Inside the caller's transaction; throws
// what the database throws.
void przenumeruj_ksiege(db::Transaction &t, int idKsiegi, int rok, int nr_bazowy, bool zasadyOgolne);
// The same in a transaction of its own: ok, or the message in `text`.
refekt przenumeruj_ksiege(db::Connection &f, int idKsiegi, int rok, int nr_bazowy, bool zasadyOgolne);

// "Nazwa księgi nie może być pusta" for a blank name, else empty.
QString odmowaZapisu(const Ksiega &k);
// Saves the book and its base number of `rok` in one transaction and, when
// the number changed, renumbers the book's entries of that year. ok with
// the book's id, or the message in `text` (a renumbering failure reads
// "Błąd przenumerowania: [...]") and nothing written.
refekt zapisz(db::Connection &f, const Ksiega &k, int rok, bool zasadyOgolne, const QString &login);
// Refuses the only book ("Nie można usunąć jedynej księgi" in `text`,
// `id` -1); else marks the book deleted.
refekt usun(db::Connection &f, int idKsiegi, const QString &login);

} // namespace ksiegi_firmy
} // namespace vimo::kartoteki
