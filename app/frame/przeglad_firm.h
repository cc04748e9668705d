#pragma once

// The overviews across firms: the firms the chooser offers and the choice
// it remembers per operator, and the postings of each chosen firm counted
// in its own database (the working firm and its connection are not
// touched).

#include <tdm_types.h>

#include <QString>

#include <utility>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::rama {

// The firms the chooser offers: neither deleted nor hidden, by id.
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

// The chooser's remembered choice, per operator: configuration section
// "firmy", this key; one character per firm id at position id, "X" not
// chosen, a blank chosen.
QString kluczWyboruFirm(const QString &login);
// Whether the firm starts ticked: a firm beyond the end of the text (or
// without a position of its own) counts as chosen.
bool wybranaWZapisie(const QString &zapis, int id);
// The text after OK: each listed firm's position set, the text padded with
// blanks to reach it; other positions kept. The setting holds at most
// `kMaksZapisuWyboru` characters: a firm beyond them is not remembered
// (it starts ticked).
inline constexpr int kMaksZapisuWyboru = 600;
QString zapisWyboru(QString zapis, const std::vector<std::pair<int, bool>> &firmy);

} // namespace vimo::rama
