#pragma once

#include <tdm_types.h>

#include <QString>

#include <array>

namespace vimo::db { class Connection; class Params; }

namespace vimo::kartoteki {

// The standard descriptions of economic events (table opisy of the main
// database): common ones (firma 0) and those of one firm.
namespace opisy {

// The kinds of entry in the order their letters are stored: sale,
// purchase, costs, other transactions, other.
inline constexpr std::array<char16_t, 5> kLitery{u'S', u'Z', u'K', u'T', u'I'};

struct Opis
{
    int tid = -1; // -1: a new description
    QString opis;
    std::array<bool, 5> dotyczy{true, true, true, true, true};
    int priorytet = 0;         // 0 "Najwyższy" ... 10 "Najniższy"
    bool tylkoFirmy = false;   // false: "Wszystkich"
};

// The ticked kinds' letters in their stored order.
QString dotyczy(const std::array<bool, 5> &zaznaczone);
// Each kind ticked when `dotyczy` holds its letter.
std::array<bool, 5> zDotyczy(const QString &dotyczy);
// The warning text for a description that cannot be saved, else empty.
QString odmowaZapisu(const Opis &o);
// "Opisy zdarzeń gosp. (Ogólne)" or "... (Ogólne oraz dla Firmy 7)".
QString tytul(int idFirmy);
// The list's query: the common descriptions and those of firm `idFirmy`.
QString sqlListy();
db::Params parametryListy(int idFirmy);

// Inserts or updates the description in one transaction; `idFirmy` is the
// open firm's id (0 when none is open). ok with the row's id, or the
// database's message in `text`.
refekt zapisz(db::Connection &m, const Opis &o, int idFirmy);
// Removes the row for good.
refekt usun(db::Connection &m, int id);

} // namespace opisy
} // namespace vimo::kartoteki
