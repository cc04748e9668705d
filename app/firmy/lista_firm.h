#pragma once

#include <tdm.h>

#include <vimo/db/value.h>

namespace vimo::db { struct QueryResult; }

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vimo::firmy {

// One firm as the firm list shows it.
struct WierszFirmy
{
    int id = 0;
    QString nazwa;
    QString nip;
    std::optional<db::Timestamp> zywy; // nullopt: never touched by a heartbeat
    int komp = 0;
    QString operator_firmy;
    QString ukryta;                    // 'N' shown among the active firms
    QString aktywna;                   // "Tak" / "Nie"
    int numer = 0;                     // the firm's number in the old version; 0 none
};

// What the firm list tells the user: the message box's title, two lines
// and the panel colour.
struct KomunikatListy
{
    QString tytul;
    QString linia1;
    QString linia2;
    TColor kolor = clYellow;
};

// The work of the firm list without its widgets: reading the list, the lock
// rule, taking another firm, deleting, adding and changing. The screen asks
// the questions and shows the messages; a test drives this against a real
// main database.
class ListaFirm
{
public:
    explicit ListaFirm(Tdm &dm);

    // The list's query on the main connection. A row whose `skasowana` was
    // never set counts as not deleted.
    static const char *const kSqlListy;
    // Rows in the query's order; a failure leaves `blad` set and no rows.
    std::vector<WierszFirmy> wiersze(QString *blad = nullptr) const;
    static WierszFirmy wiersz(const db::QueryResult &r, size_t i);

    // The lock rule: held when another workstation's heartbeat touched the
    // row within `okno` whole seconds of the server's time, either way.
    static bool zablokowana(const std::optional<db::Timestamp> &zywy, const db::Timestamp &teraz, int komp,
                            int nrStacji, int okno);

    // Which buttons a row allows: choosing any real row, changing and
    // deleting only the open firm's.
    static bool moznaWskazac(int idWiersza) { return idWiersza > 0; }
    static bool moznaZmienic(int idWiersza, int idOtwartej) { return idWiersza > 0 && idWiersza == idOtwartej; }

    // The lock test of a row by the server's clock: nullopt when free, else
    // the refusal to show. A row gone from the list is refused too.
    std::optional<KomunikatListy> testBlokady(int id) const;

    // Whether leaving firm `L` for `nowa` offers a backup of L first:
    // backups reminded and L's last backup (`dataKopii`, "yyyymmdd", only
    // its digits count) at least `coDni` days before `dzis`.
    static bool ofertaKopii(int L, int nowa, bool kopiaRobic, int coDni, const QString &dataKopii, QDate dzis);
    // The question of the backup offer for the firm named `nazwa`.
    static QString pytanieKopii(const QString &nazwa);
    // The stored date of firm `id`'s last backup ("20000101" when none).
    QString dataKopii(int id) const;

    // Makes `id` the firm being opened, with the heartbeat paused around
    // the change.
    void ustawFirme(int id, int numer);
    // Connects the firm set by ustawFirme; nullopt when it opened, else the
    // message box of the failure.
    std::optional<KomunikatListy> otworz();

    // The refusal of a change or delete for the row, or nullopt when allowed.
    static std::optional<KomunikatListy> odmowaUsuniecia(int idWiersza, int idOtwartej);
    static std::optional<KomunikatListy> odmowaZmiany(int idWiersza, int idOtwartej);
    // Leaves the open firm and marks its row deleted; its database file stays.
    void usun(int id);

    // A new firm: its row and its empty database; the new id in `id`.
    refekt dodaj(const QString &nazwa, const QString &nip);
    // A change of the open firm's row; the firm panel shows the new name.
    refekt zmien(int id, const QString &nazwa, const QString &nip, bool aktywna);

private:
    Tdm &m_dm;
};

} // namespace vimo::firmy
