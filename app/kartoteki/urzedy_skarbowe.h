#pragma once

#include <tdm_types.h>

#include <QString>

namespace vimo::db { class Connection; }

namespace vimo::kartoteki {

// The writes of the tax-office list and its editor, on the main database.
namespace urzedy {

// What the editor holds; `idp` -1 for a new office, else the row's id.
struct DaneUrzedu
{
    int idp = -1;
    int ident = 0;
    QString nazwa;
    QString adres;
    QString konto;
    QString konto_pit;
};

// The office as a pick hands it on: every field from the row, so that
// nothing of an office picked before stays behind.
rurz_sk wskazanie(int id, int nr_ident, const QString &nazwa, const QString &adres, const QString &konto,
                  const QString &konto_pit);

// "Pole \"NAZWA\" nie może być puste" for a blank name, else empty.
QString odmowaZapisu(const DaneUrzedu &d);
// Inserts (a new key from the generator) or updates the office, every text
// trimmed, stamped with `login` and the server's time. ok with the row's id,
// or the database's message in `text`.
refekt zapisz(db::Connection &m, const DaneUrzedu &d, const QString &login);
// Marks the office deleted.
refekt usun(db::Connection &m, int id, const QString &login);

inline constexpr const char *kSqlListy =
    "SELECT nazwa, nr_ident, adres, konto, konto_pit, id FROM urz_sk WHERE NOT skasowany='T'";

} // namespace urzedy
} // namespace vimo::kartoteki
