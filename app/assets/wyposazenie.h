#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }

namespace vimo::srodki {

namespace wyposazenie {

extern const char *const kSqlListy;

struct Skladnik
{
    TDate data_nab;
    QString faktura, nazwa, poz_qx, nr_ewid, przyczyna;
    Money cena;
    TDate data_likw; // empty while in use: stored as NULL
};

// Insert (idk 0) or update by idk in one transaction; ok with the key in `id`.
refekt zapisz(Tdm &dm, db::Connection &f, int idk, const Skladnik &s);
// Marks the item deleted, with the operator and the server's time.
refekt usun(db::Connection &f, int id);

} // namespace wyposazenie
} // namespace vimo::srodki
