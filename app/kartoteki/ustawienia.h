#pragma once

#include <tdm_types.h>

#include <QString>

#include <utility>
#include <vector>

namespace vimo { class Tdm; }

namespace vimo::kartoteki {

// The settings the dialog "Konfiguracja" edits, as they are stored in
// section "konfiguracja" of the configuration store.
namespace ustawienia {

// The font sizes offered, their index being what is stored.
const std::vector<QString> &rozmiaryCzcionki();

// Every key with its stored value, in the order they are written; `stacja`
// and `login` make the per-station and per-operator keys.
std::vector<std::pair<QString, QString>> klucze(const rkonfiguracja &k, int stacja, const QString &login);

// Writes every key; false at the first one the store refused (the store
// has shown why).
bool zapisz(Tdm &d, const rkonfiguracja &k, int stacja, const QString &login);

// The title of the service page's password prompt with the number shown.
QString tytulHasla(int numer);

} // namespace ustawienia
} // namespace vimo::kartoteki
