#pragma once

// One run of the JPK transmitter without its window: the row loaded and its
// working folder made (the load), then the document (a JPK_V7 row: built,
// checked against its schema; a stored JPK: written as stored), the folder
// prepared, posto started and, once it has ended, the answer read and saved.
// The screen shows what this reports; tests drive it as it is.

#include "dokument_v7.h"
#include "przekazanie_jpk.h"

#include <tdm_types.h>
#include <zajecie_wysylki.h>

#include <QObject>
#include <QTimer>
#include <QString>

#include <functional>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

struct UstawieniaTransmisji
{
    QString tabela = QStringLiteral("jpk"); // "vat7" for a declaration row
    int id = 0;
    QString jaka_dekl;                      // the row's kind as the opener gave it
    bool dekl = false, ewid = false;        // the parts of a JPK_V7 file
    QString katalogProgramu;                // where eJPKv2 lives
    QString programPosto;                   // posto's path
    QString programStary;                   // the older outside sender (its setting), empty for none
    bool test = false;                      // the test server ("-T")
    int wariant = 1;                        // the program edition
    QString nipBiura;                       // the office's NIP of the other editions
    rdanefirmy firma;
    // The station that files, and how long its claim's alive time stays
    // fresh (the stations' lock window, seconds).
    Wysylajacy stanowisko;
    int oknoZajecia = 12;
};

// A JPK_V7 file of version 2 for a period from February 2026, which the
// ministry's gateway refuses (it takes version 3 for such periods): what
// the bookkeeper is told before it is handed on; empty for any other file.
// A correction keeps its period, so one for January 2026 or before is sent
// as ever.
QString uwagaWersjiV7(int rok, int mc, const QString &wersja);

class TransmisjaJpk : public QObject
{
    Q_OBJECT
public:
    // What the bookkeeper is told before posto starts on a new file: that
    // the program could not check it against its schema (`pytanie` false,
    // the run goes on), or that the gateway will refuse it (`pytanie` true,
    // the run goes on only when the answer is true). Without one the run
    // goes on.
    using Uwaga = std::function<bool(const QString &tekst, bool pytanie)>;

    TransmisjaJpk(db::Connection &f, UstawieniaTransmisji u, QObject *parent = nullptr);

    // The load: false with `komunikat` saying why no run is possible.
    bool przygotuj();
    // One run; `zakonczono` follows (at once when nothing was started).
    void uruchom();

    QString komunikat() const { return m_komunikat; }
    QString xmldir() const { return m_xmldir; }
    QString typJpk() const { return m_typ; }
    int status0() const { return m_status0; }
    int cel() const { return m_cel; }
    int ver() const { return m_ver; }
    bool trwa() const { return m_posto.trwa(); }
    // The arguments posto was started with (empty when it was not).
    QStringList argumenty() const { return m_argumenty; }
    // Whether the run went to the older outside sender.
    bool staryNadawca() const { return m_stary; }
    // How long the message of a built JPK_V7 file stays before posto
    // starts (the form's two seconds); 0: at once.
    void ustawPauze(int ms) { m_pauzaMs = ms; }
    // The firm's e-mail as its data hold it now (filled in while the
    // transmitter waited); przygotuj checks it again.
    void ustawEmailFirmy(const QString &email) { m_u.firma.email = email; }
    void ustawUwage(Uwaga u) { m_uwaga = std::move(u); }

signals:
    void postep(const QString &tekst);
    // posto ended and its answer was read, or the run stopped before it
    // (`uruchomiono` false, `komunikat` says why).
    void zakonczono(bool uruchomiono, const vimo::jpk::StanOdpowiedzi &stan);

private:
    void poZakonczeniu(bool udane, const QString &tekst);
    void koniecBezPosto(const QString &tekst);
    // A folder of an earlier attempt of a row filed since set aside: its new
    // name; empty when the folder is the filing's, the reason when it could
    // not be moved. One holding a receipt posto took (a second filing) is
    // no failed attempt: "_UPO_<its reference>", in the row's history.
    Wynik<QString> odlozInnaProbe();
    // posto ended and the file may have been sent, what the gateway answered
    // unknown: the claim stays (set by the caller), the row keeps `uwaga`.
    void wyslanyNiepewnie(const QString &uwaga, const QStringList &memo);
    // A row waiting (14) without the gateway's reference number: the status
    // of a failed send with the reason, its folder set aside; false when it
    // could not be written (the message says why).
    bool bezNumeruReferencyjnego();
    // Rebuilds posto's folder of a filing under way from the firm database.
    bool odtworzFolder();
    // The folder says the gateway took its file (its reference from posto):
    // the run only asks for the receipt, whatever the row still says.
    bool wyslanyWFolderze() const;
    // The row claimed for this station before anything of the run (false:
    // the message says why), and reloaded when another station changed it.
    bool zajmij();
    void zwolnij();
    // While posto works: the claim kept alive, and a reference the gateway
    // gave recorded with the row at once (sent, awaiting its receipt).
    void wTrakcie();
    KontekstOdpowiedzi kontekst() const;
    // The run once the row is claimed: the file handed to posto (a new one
    // written first), or the filing posto goes on with.
    void przekaz();
    // The row's file written into the folder anew: a JPK_V7 built, a stored
    // JPK checked against its schema; what the bookkeeper is to be told
    // before posto starts in `uwaga` (`pytanie`: asked). False once the run
    // ended with why.
    bool nowyPlik(QString &uwaga, bool &pytanie);
    // posto started on the folder as it is now.
    void startPosto(bool pauza);
    // An unfinished upload of the row whose reference is known: posto asks
    // the gateway what became of it before anything is sent again.
    void zapytajOWysylke();
    // What the gateway said of it: taken (the filing goes on by it), refused,
    // never finished (a new upload under the same claim), or nothing (the
    // bookkeeper's question, as ever).
    void poPytaniu();

    db::Connection &m_f;
    UstawieniaTransmisji m_u;
    WierszTransmisji m_wiersz;
    QString m_komunikat, m_xmldir, m_typ, m_idKs;
    int m_status0 = 0, m_cel = 0, m_ver = 0;
    bool m_gotowa = false;
    bool m_stary = false;
    int m_pauzaMs = 0;
    Uwaga m_uwaga;
    QStringList m_argumenty;
    UruchomieniePosto m_posto;
    QTimer *m_zegar = nullptr;
    bool m_zajete = false;
    QString m_zapisanyRef;
    // the upload's reference posto gave as it began, recorded with the claim
    QString m_zapisanyRefWysylki;
    // the unfinished upload asked about, and the question for when the
    // gateway cannot say (empty: no question of the gateway's)
    QString m_pytanieRef, m_pytanieBezBramki;
    ZajecieWysylki m_zajecie;
    bool m_pytanieTrwa = false;
    // what the bookkeeper is told of a receipt of an earlier upload of the
    // row found beside its filing: the ministry holds a second one
    QString m_drugieZlozenie;
};

} // namespace vimo::jpk
