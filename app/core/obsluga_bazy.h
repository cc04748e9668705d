#pragma once

// Backup, restore, housekeeping and register renumbering of the databases,
// without widgets: the menu commands ask and show, these do the work. Every
// database operation goes through the engine's services manager in this
// process, so databases the embedded engine holds open can be served too;
// only the restore without a server, which reads a backup nobody vouches
// for into a new file, runs the installed tool as a program of its own.
// Nothing here counts as done unless the service or the tool reported success.

#include "tdm_types.h"

#include <vimo/db/connection.h>
#include <vimo/db/services.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace vimo {

class Tdm;

struct PlikiKopii
{
    QString glowna;   // folder + "/vimo_QX_main_backup_DD.fbk"
    QString firmy;    // folder + "/vimo_QX_F<id>_backup_DD.fbk"
};

struct WynikObslugi
{
    bool ok = false;
    QString tytul;     // the message box's title ("BŁĄD", "Komunikat", ...)
    QString tekst;     // its first line
    QString blad;      // its second line (the error text), may be empty
    QString znacznik;  // origin tag of the error log, empty on success
    // A restore refused because its target exists (an earlier restore's):
    // the screen offers to replace it or to restore under a new name.
    bool celIstnieje = false;
    QString cel;       // the file a restore made, or the one that exists
};

// Where a database name lives: the services manager of `host` (empty: this
// process's embedded engine) and the path it knows the file by.
struct AdresBazy
{
    std::string host;
    std::string plik;
};
AdresBazy adres_bazy(const QString &baza, const QString &host);
db::ServiceParams parametry_uslug(const rdanebazy &dane, const std::string &host);

class KopiaBazy
{
public:
    static QString dzien(QDate dzis);                        // "01" .. "31"
    static QString nazwa_kopii_firmy(int idFirmy, QDate dzis); // "vimo_QX_F12_backup_05.fbk"
    static PlikiKopii pliki(const QString &folder, int idFirmy, QDate dzis);
    // The confirmation question, with the last copy when one is recorded and
    // the copies of the same day that will be replaced.
    static QString pytanie(const PlikiKopii &p, int idFirmy, QDate dzis, const QString &kto, const QString &data);

    // Backs up the main database and the firm's (`dane.bazafirmy`) into the
    // folder (created when missing), replacing the copies of the same day
    // only once both new ones are whole; what a backup killed half way left
    // there ("….fbk.nowa", untouched past the silence bound) goes first.
    // Only when both services reported success and both files are there are
    // the keys of section "kopia" written. A failed copy leaves no file.
    // Each copy gets its digest (OdtworzenieBazy::plik_sumy) once whole.
    // `wTle`: the copying runs as wTleOkna runs its work (the menu's backup).
    static WynikObslugi wykonaj(Tdm &dm, const rdanebazy &dane, const QString &folder, int idFirmy, int stacja,
                                const QString &login, QDate dzis, PlikiKopii *zrobione = nullptr, bool wTle = false);
};

// Runs `praca`, which uses no connection of this thread's, on a thread of
// its own while this thread's event loop goes on: the window repaints and
// its timers tick, the bookkeeper's input waits until it has ended. Past
// kCzekanieWidoczne the window says that the program waits for the server,
// `co` naming the work ("Wykonywanie kopii bezpieczeństwa"). Without an
// application object, in this thread.
constexpr int kCzekanieWidoczne = 3000; // ms
void wTleOkna(Tdm &dm, const std::function<void()> &praca, const QString &co);

// A backup's digest beside it, "<backup>.sha256": SHA-256 of the whole
// file in the form `sha256sum -c` reads.
struct SprawdzenieKopii
{
    enum class Stan { Zgodna, BezSumy, Niezgodna, Nieczytelna };
    Stan stan = Stan::Nieczytelna;
    QString opis; // in Polish, naming the file: why a restore is refused, or the warning
};

class OdtworzenieBazy
{
public:
    static QString plik_sumy(const QString &plikKopii);
    static SprawdzenieKopii sprawdz(const QString &plikKopii);
    // The backup's digest refused: the message of the restore's refusal.
    static WynikObslugi odmowa(const SprawdzenieKopii &s);
    // Where a restore goes when the target exists: over it, or under the
    // first free name "<target>_2.fdb", "_3" … (asked of the server there).
    enum class Tryb { Nowy, Zastap, NowaNazwa };
    static QString nowa_nazwa(const QString &cel, int n);
    // The name a restore on this machine's disk makes its database under
    // until the tool has read the whole backup ("<target>.niedokonczona"):
    // a restore ended with the program (a logout's TERM) leaves no half-made
    // database under the restored name. The next restore to that name
    // removes what such a run left, unless a run still makes it.
    static QString niedokonczona(const QString &cel);
    // It is a folder only the owner may enter (the engine gives the file
    // it makes to the group whatever the umask), holding the file the tool
    // makes, named as the target: "<target>.niedokonczona/<name of target>".
    static QString plik_niedokonczonej(const QString &cel);
    // What unfinished restores left beside the main database of this
    // machine's disk, for the start to name (a run still going is none),
    // each made the owner's alone.
    static QStringList pozostawione(const QString &bazaGlowna, const QString &host);

    // The backup the file dialog proposes: the newest main copy in the
    // folder; without one the folder itself (ending with "/").
    static QString proponowany_plik(const QString &folder);
    // The new file beside the main database for a backup file: "_main_restored.fdb"
    // when the backup's name contains "main" (any case), else "_F<id>_restored.fdb"
    // with the firm id made of the digits among the name's 9th to 14th characters.
    static QString cel(const QString &bazaGlowna, const QString &plikKopii);
    // The database the restored file stands in for: the main database, or
    // the firm's (of the id in the name, as above) beside it.
    static QString zastepowany(const QString &bazaGlowna, const QString &plikKopii);
    // Restores into the new file; refuses an existing one (celIstnieje),
    // unless told to replace it or to take a new name; never replaces the
    // database the login names, nor on this machine's disk one an engine
    // has open; refuses a target that is a link. A backup whose digest no longer matches is
    // refused before anything is written. Done only when the tool read the
    // backup to its end: a backup the tool found cut short or damaged fails
    // as such, a run ended by a signal or stopped as an interrupted restore,
    // each in Polish, leaving no file. Without the tool installed nothing is
    // begun. The success names the firm the restored file holds (read from
    // it, found in the main database's list) and the file it replaces; where
    // the backup's name says another firm, it says so.
    static WynikObslugi odtworz(const rdanebazy &dane, const QString &plikKopii, const QString &cel,
                                Tryb tryb = Tryb::Nowy);
};

// The copy of the main database and of the firm connected now (dane_bazy)
// into the workstation's backup folder (konf), as the menu command and the
// reminders run it: with `jkomunikat` the question first and the success
// report after; failures are always shown and logged.
WynikObslugi KopiabazyClick(Tdm &dm, int id_firmy, bool jkomunikat, QDate dzis = QDate::currentDate());

// The reminder at exit or when the operator leaves firm `id`: asks
// `pytanie`, and on Yes copies without further questions.
void przypomnij_kopie(Tdm &dm, int id, const QString &pytanie, QDate dzis = QDate::currentDate());

// Housekeeping of the open firm: the firm connection closed, the database
// shut down, swept and always brought online again, each step waited for and
// checked, then the connection reopened. `zapasowa`: another connection of
// this process to the same file (closed first, it reopens on demand).
WynikObslugi porzadkuj_baze(db::Connection &firma, const rdanebazy &dane, db::Connection *zapasowa = nullptr);

// Renumbers the registers S, Z, K, I, T in their basic and correcting
// variants for every month of the work year `rok`, in one transaction.
WynikObslugi przenumeruj_rejestry(db::Connection &firma, int rok);

} // namespace vimo
