#pragma once

// The hand-off of a JPK file to posto and its answer: the working folder
// (eJPKv2/firma<id>/JPK_<kind>[_id<book>]_<year>-<month>_<cel> under the
// program folder), the request and marker files, posto's command line, the
// answer it leaves in dokument.ini and the row's new status.

#include <odpowiedz_posto.h>
#include <wynik.h>

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

QString folderRoboczy(const QString &katalogProgramu, int firma, const QString &typ_jpk, const QString &id_ks,
                      int rok, int mc, int cel);

// A new transmission: dokument.ini removed (a missing one is no error) and
// the marker posto.ini written.
Wynik<> nowaTransmisja(const QString &xmldir);
// The request when dokument.ini is missing: the file name and, for every
// kind but "VAT", "WRamachKontroli=1".
Wynik<> zapiszZadanie(const QString &xmldir, const QString &typ_jpk);

// The folder made to ask the gateway what became of an upload of
// reference `ref` whose end went unanswered (the document, JPK.XML, already
// in it): posto asks for its status as for a file sent, and the folder says
// it is that question (`PYTANIE_O_WYSYLKE`), no filing known to be taken.
Wynik<> folderPytania(const QString &xmldir, const QString &ref, bool test);
// The gateway said it holds that upload: the folder is its filing from now on.
Wynik<> oznaczWyslany(const QString &xmldir);

// posto's arguments: the NIP digits and "01" in edition 1 (the firm's), the
// office's NIP and "02" in any other; "-J"; "-T" in test mode, else "-P";
// the folder as it is. An argument list: nothing goes through a shell.
QStringList argumentyPosto(const QString &nipFirmy, int wariant, const QString &nipBiura, bool test,
                           const QString &xmldir);

// posto's answer and the status it gives (`app/core`, shared with the
// overview).
using vimo::OdpowiedzJpk;
using vimo::czytajOdpowiedz;
using vimo::nowyStatusJpk;
using vimo::statusOdpowiedzi;

// "_Err_2021-04-20_103005": unique per second whatever the locale.
QString sufiksBledu(const QDateTime &kiedy);

// What reading the answer found and did.
struct StanOdpowiedzi
{
    int status = -1;          // the new status, the old one without an answer, -1 without dokument.ini
    QStringList memo;         // the answer lines, the status line first
    QString servis;           // "Status: 4 => 16"
    bool brakOdpowiedzi = false;
    bool zapisano = false;    // the row's columns were saved
    QString blad;             // the save's or the rename's failure
    QString folder;           // the working folder afterwards (renamed on a failure)
};

struct KontekstOdpowiedzi
{
    QString tabela;           // "vat7" or "jpk"
    int id = 0;
    int status0 = 0;
    QString xmldir;
    bool dekl = false, ewid = false;
    int id_us = 0;
    bool z_zapisem = true;
    // posto still works on the folder: its reason for a question without an
    // answer is not read (it says posto ended, what is true only once it has)
    bool postoPracuje = false;
    QDateTime teraz = QDateTime::currentDateTime();
};
// Reads the answer, and with z_zapisem saves the row's status, reference
// and stamps in one transaction and moves the folder of a failed
// transmission aside. What kept the row from being confirmed (a refusal, a
// receipt that proves nothing, no answer) is saved as the row's note; an
// answer without such a reason clears it. An answer of the test server is shown ("[TEST] ")
// and changes no row.
StanOdpowiedzi sprawdzStatus(db::Connection &f, const KontekstOdpowiedzi &k);

// posto started as a process with an argument list; `zakonczono` comes once
// it has ended (or failed to start), while the event loop keeps running.
class UruchomieniePosto : public QObject
{
    Q_OBJECT
public:
    explicit UruchomieniePosto(QObject *parent = nullptr);
    void uruchom(const QString &program, const QStringList &argumenty);
    bool trwa() const;
    // How the program ended: its exit code, and whether it crashed (killed).
    int kodWyjscia() const { return m_proces.exitCode(); }
    bool awaria() const { return m_proces.exitStatus() == QProcess::CrashExit; }

signals:
    // udane false: the program could not be started (`tekst` says why).
    void zakonczono(bool udane, const QString &tekst);

private:
    QProcess m_proces;
    bool m_koniec = false;
};

} // namespace vimo::jpk
