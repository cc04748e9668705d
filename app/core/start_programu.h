#pragma once

#include "tdm_types.h"
#include "watek.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vimo {

class Tdm;
namespace db { class Transaction; }

// The command-line options: only the first three arguments count, in any
// letter case.
struct ParametryStartu
{
    int nrNet = 0;       // "/NET:" + two characters; 0 none
    bool nowy = false;   // an argument beginning "/NEW"
};
ParametryStartu czytajParametry(const QStringList &argumenty);

// The work of the start timer and of the operator login that follows it,
// step by step, without widgets: the main window runs the steps and shows
// the dialogs; a test runs them against a real database with its own
// answers installed in the data module (Tdm::ustawOkna).
class StartProgramu
{
public:
    enum class Wynik {
        Dalej,
        Koniec,   // the user chose to end the program
        Stop,     // the program cannot go on (the message was shown)
    };

    explicit StartProgramu(Tdm &dm);

    // The version question and the structure pass of the main database
    // with its seeds, when the versions differ or `nowy` forces it.
    // `wersja` is the program's, `wersjaBazy` the one stored.
    Wynik wersjaIStruktura(const QString &wersjaBazy, const QString &wersja, bool nowy);
    // True when the pass ran (tests).
    bool przebiegWykonany() const { return m_przebieg; }

    // Whether a read of the main database met a damaged page since this
    // start began.
    // Then the start writes nothing more and ends (the caller stops): a
    // value it read may be that page taken for a missing one. The first
    // call that finds it tells the bookkeeper which file it is and the way
    // back; each step of the start asks before it writes.
    bool bazaGlownaUszkodzona();

    // No firm yet (a failing query counts as firms existing).
    bool brakFirm();

    // Registers the workstation and starts the heartbeat. Stop with the
    // registration's message shown when it cannot be done.
    Wynik zarejestrujStacje(int nrNet, const QString &nazwaKomputera,
                            std::unique_ptr<SprawdzanieAktualizacji> aktualizacje = nullptr,
                            int okresSercaMs = 0);

    // The settings of the start (station and program keys).
    void wczytajUstawienia();

    // Names what restores ended with the program (a logout's TERM) left
    // beside the main database of the login (`dane_bazy`), so that the
    // bookkeeper knows the file is no database to work on.
    void powiedzONiedokonczonych();

    // After the operator login: the operator's last firm when nobody else
    // holds it. `podlacz` connects the firm's database; it returns the
    // failure text or empty.
    void otworzOstatniaFirme(const std::function<QString(int idFirmy)> &podlacz);
    // The operator's stored work period, else the month of the work date.
    rokres okresOperatora();
    // Stores the work period for the operator signed in, so that the next
    // login (here or on the next start) opens it; nothing without a login
    // or a main database.
    void zapiszOkresOperatora(rokres o);
    void wczytajUstawieniaOperatora();
    // The desktop colour stored for the operator (0xRRGGBB).
    TColor kolorOperatora();

private:
    // Every table of the main database read to its end, in a read-only
    // transaction: a damaged data page is met (and counted) before the
    // start writes anything.
    void przeczytajTabele();
    Wynik przebiegStruktury(const QString &linia1, const QString &wersja);
    // True for a database holding tables, none of them the program's.
    static bool obcaBaza(db::Transaction &t);
    bool tak(const QString &v) const;

    Tdm &m_dm;
    bool m_przebieg = false;
    // The main database's damages met before this start began.
    int m_uszkodzeniaPrzed;
};

} // namespace vimo
