#pragma once

// The run of the transmitter without a window: load the saved row, check
// the taxpayer, build the document of its version, validate it against its
// published schema (where the schema folder holds it), save it, hand the
// folder to the sender and record its answer as the row's status.

#include "deklaracja_ue_edek.h"
#include "deklaracja_v7_edek.h"
#include "odpowiedz_edek.h"
#include "podatnik_edek.h"
#include "wysylka_edek.h"

#include <zajecie_wysylki.h>

#include <vimo/db/connection.h>

#include <functional>
#include <optional>

namespace vimo::edecl {

struct UstawieniaTransmitera
{
    QString katalogDanych;       // the working folders go under it
    QString programPosto = sciezkaPosto();
    QString lokalizacjaEdek;     // the older sender's command (a setting)
    QString katalogSchematow;    // with catalog.xml; empty: no validation
    bool test = true;            // the test gateway
    bool biuro = false;          // the accounting office's edition
    QString nipBiura;
    int rokPracy = 0;
    rdanefirmy firma;
    std::function<Wynik<int>(const Polecenie &)> uruchom = uruchomIZaczekaj;
    std::function<QDateTime()> teraz = [] { return QDateTime::currentDateTime(); };
    // Stores a changed path of the older sender for this station; the
    // failure's text. Empty: nothing is stored.
    std::function<Wynik<>(const QString &)> zapiszLokalizacjeEdek;
    // The station that files, and how long its claim's alive time stays
    // fresh (the stations' lock window, seconds).
    Wysylajacy stanowisko;
    int oknoZajecia = 12;
};

struct WynikPrzebiegu
{
    int kod = 0;                  // the run's error code (-1: the sender's file missing)
    QString komunikat;            // the message line
    bool blad = false;            // shown in red with "BŁĄD: "
    bool zbudowano = false;       // deklaracja.xml written
    bool wyslano = false;         // a sender ran
    std::optional<int> nowyStatus;
    QString serwis;               // "Status: 4 => 16"
    QString odpowiedz;            // "Brak odpowiedzi z e-Wyslo JPK" ...
    QStringList memo;
    bool bylaZmiana = false;      // the row was written
    QString bladZapisu;           // the status could not be written
    QString bladFolderu;          // the failed folder could not be moved aside
    bool potwierdzenie = false;   // the older sender's receipt: "Potwierdzenie:" over the memo
    QString bladLokalizacji;      // the changed older sender's path could not be stored
    bool zajete = false;          // another filing of the row kept this one from starting
};

class Transmiter
{
public:
    Transmiter(db::Connection &f, Rodzaj rodzaj, int id, UstawieniaTransmitera u);

    // Loads the row and its lines, creates the working folder; the text of a
    // failure ("Błąd parametrów deklaracji." on the screen).
    Wynik<> przygotuj();

    const WierszDeklaracji &wiersz() const { return m_w; }
    const Rvat7 &rvat7() const { return m_r; }
    QString tytul() const;
    // The run may start: a saved declaration (status 4 and up).
    bool moznaUruchomic() const { return m_gotowy && m_w.status >= 4; }
    // Only asks the sender again: the document has reached the gateway.
    bool tylkoPonow() const;
    // What the document to be built could not name the taxpayer with (the
    // office code, NIP, name, REGON, birth date): an error code of
    // komunikatBledu, bezBledu also when no new document is built.
    int bladPodatnika() const;

    // The sender the run starts: posto, unless the run only asks again for
    // a filing the older sender began, which posto cannot go on with.
    Nadawca nadawca() const;

    // The older sender's path as the screen holds it when the run starts;
    // one that differs from the setting is stored once the sender has run.
    void ustawLokalizacjeEdek(const QString &sciezka) { m_u.lokalizacjaEdek = sciezka; }

    // Called with the message of a document built for a transmission,
    // before the sender starts (the screen shows it for a moment).
    void poZbudowaniu(std::function<void(const QString &)> f) { m_poZbudowaniu = std::move(f); }
    // Called once before the sender starts on a new document whose schema
    // the installation cannot hold: that the gateway alone checks it.
    void przedWysylka(std::function<void(const QString &)> f) { m_przedWysylka = std::move(f); }
    // Asked when an earlier filing of the row was begun and never ended (its
    // station died, or posto could not record the gateway's answer): true
    // only for the bookkeeper's explicit "send again". Without it nothing is sent.
    void pytanieOZajecie(std::function<bool(const QString &)> f) { m_pytanieOZajecie = std::move(f); }

    // transmisja false: "Tylko XML".
    WynikPrzebiegu uruchom(const Zalaczniki &z, bool transmisja);

private:
    // A row waiting (14) without the gateway's reference number: the status
    // of a failed send with the reason, its folder set aside.
    void bezNumeruReferencyjnego();
    int zbuduj(const Zalaczniki &z, WynikPrzebiegu &out);
    void przekaz(Nadawca n, const Zalaczniki &z, WynikPrzebiegu &out);
    // The row claimed for this station (false: `out` says why not), and
    // reloaded when another station changed it meanwhile.
    bool zajmij(WynikPrzebiegu &out);
    // While posto works: the claim kept alive, and a reference the gateway
    // gave recorded with the row at once (sent, awaiting its receipt).
    void wTrakcie(const Zalaczniki &z);
    void uruchomZajety(const Zalaczniki &z, bool transmisja, WynikPrzebiegu &out);
    // posto ended unable to write the gateway's answer: sent, reference unknown.
    void wyslanaBezNumeru(WynikPrzebiegu &out);
    // posto's send went out and no answer came (`co`, posto's reason): sent, answer unknown.
    void wyslanaBezOdpowiedzi(const QString &co, const QString &powod, WynikPrzebiegu &out);

    db::Connection &m_f;
    Rodzaj m_rodzaj;
    int m_id;
    UstawieniaTransmitera m_u;
    WierszDeklaracji m_w;
    Rvat7 m_r;
    std::vector<WierszZd> m_zd;
    std::vector<WierszUe> m_ue;
    std::vector<Wiersz27> m_27;
    bool m_gotowy = false;
    QString m_lokalizacjaOdczytana;
    std::function<void(const QString &)> m_poZbudowaniu;
    std::function<void(const QString &)> m_przedWysylka;
    QString m_uwaga;  // the built document's schema is not in the installation
    std::function<bool(const QString &)> m_pytanieOZajecie;
    QString m_zapisanyRef;  // the reference recorded while posto worked
    bool m_bezNumeru = false;
    // what the bookkeeper is told of a receipt of an earlier attempt of the
    // row found beside its filing: the ministry holds a second one
    QString m_drugieZlozenie;
};

// The attachment letters of edek_zal: U, D, Z, T.
QString literyZalacznikow(const Zalaczniki &z);

} // namespace vimo::edecl
