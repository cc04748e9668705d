#pragma once

// Handing a working folder to a sending program: the request file
// `dokument.ini`, the marker `posto.ini`, the command lines, the start with
// an argument list (never through a shell) and the wait that keeps the
// program's window painted.

#include "podatnik_edek.h"

#include <wynik.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vimo::edecl {

// Which sender: 1 the older outside one, 2 posto.
enum class Nadawca { edek = 1, posto = 2 };

// firm id * 10^7 + year * 1000 + period * 10 + cel; nothing on overflow or
// a text that is not a number.
std::optional<int64_t> numerKomunikatu(const Rvat7 &r);

// Writes the request for the sender when the folder has none (a row asked
// again keeps the sender's own keys). False when it cannot be written.
bool zapiszDokumentIni(const QString &folder, Nadawca n, bool test, int64_t numer);
// The marker of a folder built for posto.
bool zapiszZnacznikPosto(const QString &folder);
bool maZnacznikPosto(const QString &folder);

// How far posto got with the folder's document (0 when it has no request):
// from 3 on the document has reached the gateway.
int postepWysylki(const QString &folder);
// Removes the old request before a new document, unless its document has
// reached the gateway: such a request is never removed (no second filing).
bool usunDokumentIni(const QString &folder);

// The program and its arguments.
struct Polecenie
{
    QString program;
    QStringList argumenty;
    QString katalog; // working directory, empty: the current one
    // Called every half second while the program runs (the folder read while
    // posto works); none: nothing.
    std::function<void()> wTrakcie{};
};

// posto: NIP digits, party code ("01" a firm, "02" an accounting office),
// -E, -T or -P, the folder.
Polecenie poleceniePosto(const QString &programPosto, const QString &nip, bool biuro, bool test, const QString &folder);
// The older sender: its command from the settings, -T or -P, the folder.
Polecenie polecenieEdek(const QString &lokalizacja, bool test, const QString &folder, const QString &katalogProgramu);

// The address posto sends e-declarations to: [Uslugi] BramkaProd
// (BramkaTest for the test gateway) of posto's posto/fiskwire.dll.ini in
// the data folder `katalogProgramu`, read as the e-services library reads
// it, the ministry's gateway when the key is missing.
QString adresBramkiPosto(const QString &katalogProgramu, bool test);
// Its host as the transmitter names it, with the port when the address
// gives one; a value the library refuses before any send (empty, not https
// without HttpLoopback=1 for the loopback interface, no address as
// parseServiceAddress reads it) is refused in the library's words, naming
// the setting.
Wynik<QString> hostBramkiPosto(const QString &katalogProgramu, bool test);

// The program beside the running one.
QString sciezkaPosto();
// The older sender's setting for this station (section "edek").
QString kluczLokalizacjiEdek(int stanowisko);
QString domyslnaLokalizacjaEdek();

// Starts the program and waits for its end while window events are
// processed; the exit code, or the failure's text.
Wynik<int> uruchomIZaczekaj(const Polecenie &p);

// The registry value the older sender reads, written before it starts when
// its key exists and the value is missing. Windows only; elsewhere nothing.
void ustawRejestrEdek();

} // namespace vimo::edecl
