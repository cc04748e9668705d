#pragma once

#include <tdm_types.h>

#include <QString>

namespace vimo::import {

// The firm's import source settings, section "mag_vz_<firm id>" of the
// configuration store. The password is kept sealed (Tdm::szyfruj); a plain
// one stored by hand is still read and sealed at the next save.
QString sekcjaZrodel();
// The folder the file choosers open in when none is set: "XML" in the
// program folder.
// What a refused connection means, in Polish, from the server's text.
QString opisBleduPolaczenia(const QString &tekstSerwera);
// The sibling database a firm without settings is offered.
QString domyslnaBazaZrodla();
QString domyslnyFolderXml();
// The settings with their defaults; the default folder is created when
// missing (a failure is ignored). A password never saved is the run's own
// database login's, the installation's server password.
rdanebazy danebazy_czytaj();
// Writes the dialog's values as typed, the password sealed; false when a
// value could not be written (the writing has said why).
bool danebazy_zapisz(const rdanebazy &d);

// The NIP test: both sides' digits, ten of them, equal. An empty or short
// NIP on either side never passes.
bool nipyZgodne(const QString &zBazy, const QString &firmy);

// Opens the sibling database with baza, user and password of `d`, and
// checks that its firm's NIP is the open firm's. Never throws; the
// connection is closed afterwards.
refekt sprawdz_polaczenie(const rdanebazy &d);

} // namespace vimo::import
