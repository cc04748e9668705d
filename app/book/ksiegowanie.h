#pragma once

#include <tdm_types.h>

#include <vimo/db/params.h>

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; class Transaction; }

namespace vimo::ksiega {

// One register row of a posting: its columns as the form built them (SQL
// literals of Tdm::sts/cts/dts/fts), without id, id_wkpr, kto and kiedy,
// which the posting adds.
struct WierszRejestru
{
    QString typ_rej;         // S, Z, K, I, T, P
    int war_rej = 0;         // 0 basic, 2 correcting, 4 waiting
    TDate data_numeracji;    // the VAT date (a waiting row: the hidden one)
    asql kolumny;
    // Further columns as values of their own type, named by column (texts
    // as typed): bound as they are.
    db::Params wartosci;
    // Edit: the row to update instead of an insert, and its VAT date before
    // the edit (the register is renumbered from the earlier of the two and,
    // when they lie in different months, again from the later).
    int id_edycji = 0;
    TDate stara_data;
};

// An update of an existing row inside the posting: the reduced register
// row of a sale, the linked book row of an edit.
struct Aktualizacja
{
    QString tabela;
    int id = 0;
    asql kolumny;
};

// Everything one entry form hands over on OK.
struct Zlecenie
{
    // The book row's columns (without id, kto, kiedy); nullopt: no book row.
    std::optional<asql> kpr;
    raktywna_ksiega ksiega;
    TDate data_kpr;
    // The lump-sum row instead (without id, kto, kiedy): its key comes from
    // the generator, the register rows link to it by id_wrycz, and the
    // lump-sum register `ksiega` is renumbered from `data_kpr`.
    std::optional<asql> rycz;
    // Further columns of the lump-sum row, as WierszRejestru::wartosci.
    db::Params rycz_wartosci;
    std::vector<WierszRejestru> rejestr;
    // Run after the rows, in order; each must change its row.
    std::vector<Aktualizacja> aktualizacje;
    // Register mode: the register rows take their key from the generator so
    // that it can be handed back; linked to a book row they take -1 and
    // the table's trigger assigns it.
    bool id_rej_z_generatora = false;
    // Run last inside the posting's transaction, after the firm's lock and
    // the rows, with the new book row's key: the place for what must be
    // checked and written under the same lock (a repeated posting). A
    // non-empty text refuses the posting: everything is rolled back and the
    // text is the result's.
    std::function<QString(db::Transaction &t, int id_kpr)> w_transakcji;
};

struct Wynik
{
    bool ok = false;
    int id_kpr = 0;              // 0 without a book row or on failure
    int id_rycz = 0;             // likewise for a lump-sum row
    std::vector<int> id_rej;     // per register row: its key when known, else 0
    QString text;                // why it failed: the database's or the data module's text
    bool konflikt = false;       // another station held the book: posting again may succeed
};

// Posts one entry in one transaction on the firm connection `f`: the book
// row and its renumbering to the end of the year, the register rows each
// followed by its month's renumbering, the updates; commits, or rolls
// everything back and says why. Postings of one firm are serialised by the
// firm table, reserved when the transaction starts, so two stations never
// number the same stretch at once; the table structures, the statements and
// the keys are made ready before that wait. A posting that meets another
// station's lock is tried again until a minute has passed before it is
// reported as a conflict.
Wynik ksieguj(Tdm &dm, db::Connection &f, const Zlecenie &z);

} // namespace vimo::ksiega
