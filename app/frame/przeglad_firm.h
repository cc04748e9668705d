#pragma once

// The overviews across firms: the postings of each chosen firm counted in
// its own database (the working firm and its connection are not touched),
// and the declaration states, whose registers are not part of the program
// yet and so read as having no data.

#include <tdm_types.h>

#include <QString>

#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::rama {

// The firms the chooser offers: neither deleted nor hidden, by name.
std::vector<rident_frm> firmy_do_wyboru(db::Connection &m);

struct Tile_ks
{
    bool daneok = false;
    rident_frm ident_frm;
    int w_kpr = 0;
    int w_rej = 0;
    int w_kprs = 0;
    int w_rejs = 0;
};

// Rows not deleted of the book (or of the lump-sum register for a lump-sum
// firm) and of the basic VAT register, in month `mc` of `rok` and from
// January to it. Never throws: a firm whose database cannot be opened or
// counted gives daneok false and its name replaced by the reason; a count
// that failed keeps those read before it.
Tile_ks liczba_ksiegowan(const rdanebazy &dane, const rident_frm &firma, int rok, int mc);

// What an overview column shows while its subsystem is missing.
inline QString brakDanych()
{
    return QStringLiteral("Brak danych");
}

} // namespace vimo::rama
