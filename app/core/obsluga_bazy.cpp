#include "obsluga_bazy.h"

#include "bledy_bazy.h"
#include "logowanie_bazy.h"
#include "tdm.h"
#include "wynik.h"

#include <instalacja.h>
#include <odczyt_pliku_qt.h>
#include <vimo/db/statement.h>
#include <vimo/db/transaction.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <zapis_pliku_qt.h>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vimo {

namespace {

std::string lokalnie(const QString &s)
{
    return QFile::encodeName(s).toStdString();
}

WynikObslugi blad(const QString &tytul, const QString &tekst, const QString &opis, const char *znacznik)
{
    WynikObslugi w;
    w.tytul = tytul;
    w.tekst = tekst;
    w.blad = opis;
    w.znacznik = QString::fromLatin1(znacznik);
    return w;
}

WynikObslugi sukces(const QString &tytul, const QString &tekst, const QString &drugi = {})
{
    WynikObslugi w;
    w.ok = true;
    w.tytul = tytul;
    w.tekst = tekst;
    w.blad = drugi;
    return w;
}

// SHA-256 in hex, OpenSSL's: Qt's hash costs a backup a third of its time.
class Sha256
{
public:
    Sha256() : m_h(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
    {
        if (m_h && EVP_DigestInit_ex(m_h.get(), EVP_sha256(), nullptr) != 1)
            m_h.reset();
    }
    bool dostepny() const { return bool(m_h); }
    void dodaj(const char *dane, size_t n) { EVP_DigestUpdate(m_h.get(), dane, n); }
    // Empty when the digest could not be finished.
    QByteArray hex()
    {
        unsigned char suma[EVP_MAX_MD_SIZE];
        unsigned int dlugosc = 0;
        if (EVP_DigestFinal_ex(m_h.get(), suma, &dlugosc) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char *>(suma), int(dlugosc)).toHex();
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_h;
};

constexpr qint64 kBlokSumy = 1 << 20;

// SHA-256 of the whole file in hex; empty when it cannot be read to its end.
// Read in large blocks: a restore's check reads the file once.
QByteArray sumaPliku(const QString &plik, QString *blad)
{
    QFile f(plik);
    if (!pliki::otworzDoOdczytu(f, blad))
        return {};
    Sha256 h;
    if (!h.dostepny()) {
        if (blad)
            *blad = QStringLiteral("SHA-256 niedostępne");
        return {};
    }
    ::posix_fadvise(f.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> bufor(kBlokSumy);
    for (;;) {
        const qint64 n = f.read(bufor.data(), kBlokSumy);
        if (n < 0) {
            if (blad)
                *blad = f.errorString();
            return {};
        }
        if (n == 0)
            break;
        h.dodaj(bufor.data(), size_t(n));
    }
    return h.hex();
}

// The digest of a backup the embedded engine writes, taken while it writes:
// the engine writes its file once from the start to the end, never back, so
// whatever lies below the file's size is final; read at once it is still in
// the page cache, and hashed on another processor while the engine goes on,
// the digest costs the backup no second pass over its file. The file is made
// here first, empty, exclusively and the owner's alone, and the engine
// writes into it. The digest counts only when the name still holds the file
// followed and it was read to the size the engine left: otherwise the file
// is read again after the run.
class SumaWTrakcie
{
public:
    // Not made (the name taken, the folder refused): the engine makes the
    // file as it would and says why it cannot.
    explicit SumaWTrakcie(const QString &plik)
        : m_fd(::open(lokalnie(plik).c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        if (m_fd < 0 || !m_h.dostepny())
            return;
        try {
            m_watek = std::thread([this] { czytaj(); });
        } catch (const std::system_error &) {
            // No thread to spare: the file is read after the run.
        }
    }
    ~SumaWTrakcie()
    {
        zatrzymaj(Stan::Przerwana);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SumaWTrakcie(const SumaWTrakcie &) = delete;
    SumaWTrakcie &operator=(const SumaWTrakcie &) = delete;

    // After the engine has closed the file: the rest read, the digest;
    // empty when it does not count.
    QByteArray wynik(const QString &plik)
    {
        if (!m_watek.joinable())
            return {};
        zatrzymaj(Stan::Zapisana);
        struct stat czytany {};
        struct stat podNazwa {};
        if (m_blad || ::fstat(m_fd, &czytany) != 0 || ::lstat(lokalnie(plik).c_str(), &podNazwa) != 0
            || czytany.st_dev != podNazwa.st_dev || czytany.st_ino != podNazwa.st_ino || czytany.st_size != m_przeczytane)
            return {};
        return m_h.hex();
    }

private:
    enum class Stan { Pisana, Zapisana, Przerwana };

    void zatrzymaj(Stan s)
    {
        if (!m_watek.joinable())
            return;
        {
            const std::lock_guard l(m_m);
            m_stan = s;
        }
        m_cv.notify_all();
        m_watek.join();
    }

    void czytaj()
    {
        std::vector<char> bufor(kBlokSumy);
        // Close behind the engine while it writes, less often while nothing
        // comes: a long quiet run costs no processor in waiting.
        auto czekaj = std::chrono::milliseconds(2);
        for (;;) {
            Stan stan;
            {
                const std::lock_guard l(m_m);
                stan = m_stan;
            }
            if (stan == Stan::Przerwana)
                return;
            // What the engine wrote before it closed the file is all there
            // is once a read after its close finds no more.
            const ssize_t n = ::read(m_fd, bufor.data(), bufor.size());
            if (n > 0) {
                m_h.dodaj(bufor.data(), size_t(n));
                m_przeczytane += n;
                czekaj = std::chrono::milliseconds(2);
            } else if (n < 0 && errno != EINTR) {
                m_blad = true;
                return;
            } else if (n == 0) {
                if (stan == Stan::Zapisana)
                    return;
                std::unique_lock l(m_m);
                m_cv.wait_for(l, czekaj, [&] { return m_stan != Stan::Pisana; });
                czekaj = std::min(czekaj * 2, std::chrono::milliseconds(64));
            }
        }
    }

    const int m_fd;
    Sha256 m_h;
    qint64 m_przeczytane = 0;
    bool m_blad = false;
    std::mutex m_m;
    std::condition_variable m_cv;
    Stan m_stan = Stan::Pisana;
    std::thread m_watek;
};

// The digest line `sha256sum -c` reads, naming the backup as it lies in its
// folder, into a file of its own that replaces nothing until it is whole.
// `suma`: the one taken while the backup was written, if it counts.
void zapiszSume(const QString &kopia, const QString &plikSumy, const QString &nazwa, QByteArray suma)
{
    QString blad;
    if (suma.isEmpty())
        suma = sumaPliku(kopia, &blad);
    if (suma.isEmpty())
        throw std::runtime_error("Nie można odczytać pliku kopii " + kopia.toStdString() + " (" + blad.toStdString() + ")");
    errno = 0;
    if (const QString b = pliki::zapiszPlik(plikSumy, suma + "  " + QFile::encodeName(nazwa) + "\n"); !b.isEmpty()) {
        const int kod = errno;
        throw std::runtime_error(bladZapisuPliku(plikSumy, kod,
                                                 QStringLiteral("Nie można zapisać sumy kontrolnej ") + plikSumy
                                                     + QStringLiteral(" (") + b + QStringLiteral(")"))
                                     .toStdString());
    }
}

// One backup through the services manager, written beside the copy it
// replaces with its digest, both put in their places (zastapKopie) only
// once the pair of the day is whole: a failed backup (a damaged database, a
// full disk, a server stopped) leaves no file of its own and the earlier
// copies as they were, never a new main copy beside an older firm's. Its
// digest follows it: a copy whose bytes change on disk later (a bad sector,
// a copy gone wrong) still restores as the tool reads structure, not values.
QString nowaKopia(const QString &plik)
{
    return plik + QStringLiteral(".nowa");
}

void usunNowa(const QString &plik)
{
    QFile::remove(nowaKopia(plik));
    QFile::remove(OdtworzenieBazy::plik_sumy(nowaKopia(plik)));
}

void przygotujKopie(const rdanebazy &dane, const QString &baza, const QString &plik)
{
    const AdresBazy a = adres_bazy(baza, dane.host);
    const QString nowy = nowaKopia(plik);
    usunNowa(plik);
    if (QFile::exists(nowy))
        throw std::runtime_error("Nie można usunąć pliku " + nowy.toStdString());
    // A server writes the file as its own user, elsewhere maybe: read after.
    std::optional<SumaWTrakcie> suma;
    if (a.host.empty())
        suma.emplace(nowy);
    try {
        db::ServiceManager svc(parametry_uslug(dane, a.host));
        svc.backup(a.plik, lokalnie(nowy));
    } catch (const db::DbError &e) {
        QFile::remove(nowy);
        // The disk of the backup folder, not the data folder's.
        if (e.isDiskFull())
            throw std::runtime_error(bladZapisuPliku(plik, ENOSPC, QString()).toStdString());
        throw;
    } catch (...) {
        QFile::remove(nowy);
        throw;
    }
    if (!QFileInfo(nowy).isFile() || QFileInfo(nowy).size() == 0) {
        QFile::remove(nowy);
        throw std::runtime_error("Brak pliku kopii " + plik.toStdString());
    }
    // the copy holds the firm's books: its owner's alone (a server running
    // as another user keeps its own file as it made it)
    (void)plikTylkoDlaWlasciciela(nowy);
    try {
        zapiszSume(nowy, OdtworzenieBazy::plik_sumy(nowy), QFileInfo(plik).fileName(), suma ? suma->wynik(nowy) : QByteArray());
    } catch (...) {
        usunNowa(plik);
        throw;
    }
}

void zastapKopie(const QString &plik)
{
    const QString nowy = nowaKopia(plik);
    const QString suma = OdtworzenieBazy::plik_sumy(plik);
    const QString nowaSuma = OdtworzenieBazy::plik_sumy(nowy);
    // The earlier copy's digest goes first: between the two renames the new
    // copy is one without a digest, never one refused for another's.
    if (!QFile::remove(suma) && QFile::exists(suma)) {
        usunNowa(plik);
        throw std::runtime_error("Nie można usunąć poprzedniej sumy kontrolnej " + suma.toStdString());
    }
    // rename(2) replaces the earlier copy in one step.
    if (std::rename(lokalnie(nowy).c_str(), lokalnie(plik).c_str()) != 0) {
        usunNowa(plik);
        throw std::runtime_error("Nie można usunąć poprzedniej kopii " + plik.toStdString());
    }
    if (std::rename(lokalnie(nowaSuma).c_str(), lokalnie(suma).c_str()) != 0) {
        QFile::remove(nowaSuma);
        throw std::runtime_error("Nie można zapisać sumy kontrolnej kopii " + suma.toStdString());
    }
}

// What a backup killed half way (the program, the machine) left in the
// folder: a file no run has written for longer than the silence bound
// belongs to no run that lives, for a run silent that long is given up.
void usunPorzucone(const QString &folder, int ciszaSek)
{
    const QDir d(folder);
    const QDateTime granica = QDateTime::currentDateTimeUtc().addSecs(-std::max(1, ciszaSek));
    for (const QFileInfo &f : d.entryInfoList({QStringLiteral("vimo_QX_*_backup_*.fbk.nowa"),
                                               QStringLiteral("vimo_QX_*_backup_*.fbk.nowa.sha256")},
                                              QDir::Files | QDir::Hidden | QDir::System))
        if (!f.isSymLink() && f.lastModified().toUTC() < granica)
            QFile::remove(f.filePath());
}

// A restore tool's run that ended before its end for a reason of its own,
// not the backup's: a signal, or a run stopped after saying nothing.
class Przerwane : public std::runtime_error
{
public:
    Przerwane(const QString &powod, const std::string &narzedzie) : std::runtime_error(narzedzie), m_powod(powod) {}
    const QString &powod() const { return m_powod; }

private:
    QString m_powod;
};

// The tool refused a target that exists: the earlier restore's file.
bool celIstnieje(const std::exception &e)
{
    // isc_gbak_db_exists; the tool run as a program says it only in words.
    constexpr intptr_t kBazaIstnieje = 336330766;
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    return d && (d->hasCode(kBazaIstnieje) || d->text().find("already exists. To replace it, use the -REP switch") != std::string::npos);
}

// What a failed restore says: a backup the tool could not read to its end
// is told as such (the engine's words after it, for the support), a lost
// server and the like as everywhere else.
// A run that was stopped (a signal, a request to end it, a silence past the
// bound) is told as interrupted whatever the tool got to say: it ended for
// its own reason, never for the backup's; so is a server's run whose server
// went (ended by a signal or a shutdown, or the network) in the middle.
// `serwer`: the restore ran on a server; `pozostawiony`: the file it began,
// which the server went before dropping (none: nothing is left). A server
// that stopped answering is told as everywhere else: it drops its file once
// it goes on.
// A database the tool could not write (its disk full, a folder it may not
// write) is told as that, naming `folder`, whatever ended the run after:
// the backup it read is not to blame. A server given up for its silence
// may still make `pozostawiony` once it goes on: the text names it.
QString bladOdtworzenia(const std::exception &e, const QString &plikKopii, bool serwer, const QString &pozostawiony,
                        const QString &folder)
{
    // isc_att_shutdown, isc_cancelled: the tool told to end (a TERM, an INT, a server shutting down).
    constexpr intptr_t kZamkniete = 335544856;
    constexpr intptr_t kAnulowane = 335544794;
    // isc_io_error with isc_io_create_err or isc_io_write_err: a file the engine could not make or write.
    constexpr intptr_t kBladWeWy = 335544344;
    constexpr intptr_t kBladTworzenia = 335544733;
    constexpr intptr_t kBladZapisu = 335544737;
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    const QString slowa = QStringLiteral(" (") + QString::fromStdString(e.what()).simplified() + QStringLiteral(")");
    const QString gdzie = serwer ? QStringLiteral("na dysku serwera bazy danych, w folderze ") + folder + QStringLiteral(",")
                                 : QStringLiteral("na dysku foldera ") + folder;
    const QString nicNiePowstalo =
        pozostawiony.isEmpty()
            ? QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik.")
            : QStringLiteral(" – baza nie została odtworzona. Plik ") + pozostawiony
                  + QStringLiteral(", który serwer zaczął odtwarzać, mógł pozostać na jego dysku: nie pracuj na nim, a przy "
                                   "ponownym odtworzeniu program zapyta, czy go zastąpić.");
    if (d && d->isDiskFull())
        return QStringLiteral("Zabrakło miejsca ") + gdzie + QStringLiteral(" na odtwarzaną bazę") + nicNiePowstalo
               + QStringLiteral(" Nie oznacza to, że kopia ") + plikKopii
               + QStringLiteral(" jest uszkodzona: zwolnij miejsce na tym dysku (odtworzona baza zajmuje zwykle więcej niż "
                                "plik kopii) albo odtwórz kopię do foldera na innym dysku.")
               + slowa;
    if (d && d->hasCode(kBladWeWy) && (d->hasCode(kBladTworzenia) || d->hasCode(kBladZapisu)))
        return QStringLiteral("Nie można zapisać odtwarzanej bazy ") + gdzie
               + QStringLiteral(" (brak prawa zapisu do foldera albo błąd dysku)") + nicNiePowstalo
               + QStringLiteral(" Nie oznacza to, że kopia ") + plikKopii
               + QStringLiteral(" jest uszkodzona: nadaj prawo zapisu do foldera albo odtwórz kopię do innego foldera.")
               + slowa;
    if (d && d->category() == db::ErrorCategory::NoAnswer && !pozostawiony.isEmpty())
        return tekstBledu(e) + QStringLiteral(" Plik ") + pozostawiony
               + QStringLiteral(", który serwer zaczął odtwarzać, może pozostać na jego dysku albo zostać tam dokończony, "
                                "gdy serwer podejmie pracę: nie pracuj na nim, a przy ponownym odtworzeniu program zapyta, "
                                "czy go zastąpić.");
    QString powod;
    if (const auto *p = dynamic_cast<const Przerwane *>(&e))
        powod = QStringLiteral("program odtwarzający ") + p->powod();
    else if (d && (d->hasCode(kZamkniete) || d->hasCode(kAnulowane)))
        powod = QStringLiteral("program odtwarzający otrzymał polecenie zakończenia pracy");
    else if (serwer && d && d->category() == db::ErrorCategory::ConnectionLost)
        powod = QStringLiteral("połączenie z serwerem bazy danych zostało zerwane (serwer przestał działać albo zawiodła sieć)");
    if (!powod.isEmpty() && !pozostawiony.isEmpty())
        return QStringLiteral("Odtwarzanie kopii ") + plikKopii + QStringLiteral(" zostało przerwane: ") + powod
               + QStringLiteral(" – baza nie została odtworzona. Plik ") + pozostawiony
               + QStringLiteral(", który serwer zaczął odtwarzać, mógł pozostać na jego dysku: nie pracuj na nim, a przy "
                                "ponownym odtworzeniu program zapyta, czy go zastąpić. Nie oznacza to, że kopia jest "
                                "uszkodzona: sprawdź działanie serwera bazy danych i odtwórz ją ponownie. (")
               + QString::fromStdString(e.what()).simplified() + QStringLiteral(")");
    if (!powod.isEmpty())
        return QStringLiteral("Odtwarzanie kopii ") + plikKopii + QStringLiteral(" zostało przerwane: ") + powod
               + QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik. Nie oznacza to, że kopia jest "
                                "uszkodzona: odtwórz ją ponownie. (")
               + QString::fromStdString(e.what()).simplified() + QStringLiteral(")");
    // The tool could not open the backup at all (a path its server does not
    // resolve, a file its user may not read): nothing of it was read.
    constexpr intptr_t kNieOtwarta = 336330817; // isc_gbak_open_bkup_error
    if (d && (d->hasCode(kNieOtwarta) || d->text().find("cannot open backup file") != std::string::npos))
        return (serwer ? QStringLiteral("Serwer bazy danych nie może otworzyć pliku kopii ")
                       : QStringLiteral("Program odtwarzający nie może otworzyć pliku kopii "))
               + plikKopii
               + QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik. Nie oznacza to, że kopia jest "
                                "uszkodzona: ")
               + (serwer ? QStringLiteral("serwer musi móc ten plik odczytać – podaj ścieżkę, pod którą serwer widzi go na "
                                          "swoim dysku, albo skopiuj kopię do foldera, który serwer może czytać, i odtwórz "
                                          "ją ponownie. (")
                         : QStringLiteral("nadaj prawo odczytu pliku kopii i odtwórz ją ponownie. ("))
               + QString::fromStdString(d->text()).simplified() + QStringLiteral(")");
    if (!d || (d->category() != db::ErrorCategory::Other && d->category() != db::ErrorCategory::ConstraintViolation
               && d->category() != db::ErrorCategory::Damaged))
        return tekstBledu(e);
    return QStringLiteral("Plik kopii ") + plikKopii
           + QStringLiteral(" jest niepełny albo uszkodzony – baza nie została odtworzona i nie powstał żaden plik. (")
           + QString::fromStdString(d->text()).simplified() + QStringLiteral(")");
}

// The embedded engine's restore runs the installed tool as a program of
// its own: on a damaged backup the tool can write over the memory of the
// process that runs it, and the file it makes is one nothing here has open.
// Its output comes to the same verdict as the services manager's.
// `cel` is a new file, which the tool refuses to make over one that exists.
void odtworzProgramem(const QString &narzedzie, const db::ServiceParams &p, const QString &plikKopii, const QString &cel)
{
    // A run that says nothing for this long has stopped: every table and
    // every index it builds are a line. The same bound as a server's run.
    const qint64 ciszaMs = qint64(std::max(1, p.silenceSeconds)) * 1000;
    // The tool's question for another volume and what follows it are its
    // dialogue with a console (in this process it goes to the terminal,
    // never into the service's output): the run ended where the output did.
    const QByteArray kPytanie = QByteArrayLiteral("Done with volume");

    // A lock folder of its own: a tool that dies holding a lock of the
    // engine's shared memory would leave it held for every later
    // attachment of this program. Nothing else has the new file open.
    QTemporaryDir blokady;
    if (!blokady.isValid())
        throw std::runtime_error("Nie można utworzyć foldera tymczasowego (" + blokady.errorString().toStdString() + ")");
    QProcess gbak;
    // Credentials through the environment, which only this user can read,
    // never the argument list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QString::fromStdString(p.userName));
    if (p.password.empty())
        env.remove(QStringLiteral("ISC_PASSWORD"));
    else
        env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromStdString(p.password));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), blokady.path());
    gbak.setProcessEnvironment(env);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // Without a terminal the tool asks its questions on its closed input,
    // which ends it, never on the terminal the program was started from.
    gbak.setChildProcessModifier([] { ::setsid(); });
    // Absolute paths: a name beginning with a dash is no switch of the tool.
    gbak.start(narzedzie, {QStringLiteral("-c"), QStringLiteral("-v"), QFileInfo(plikKopii).absoluteFilePath(),
                           QFileInfo(cel).absoluteFilePath()});
    if (!gbak.waitForStarted(-1))
        throw std::runtime_error("Nie można uruchomić programu " + narzedzie.toStdString() + " ("
                                 + gbak.errorString().toStdString() + ")");
    gbak.closeWriteChannel();

    db::BackupToolOutput wynik(db::BackupToolOutput::Run::Restore);
    bool pytanie = false;
    bool wlasny = false;
    const auto czytaj = [&](const QByteArray &linia) {
        pytanie = pytanie || linia.trimmed().startsWith(kPytanie);
        if (!pytanie)
            wynik.read(linia.toStdString());
        // The engine gave its new file to the group as it made it: the
        // owner's alone from the tool's word that it is made.
        if (!wlasny && wynik.createdDatabase())
            wlasny = plikTylkoDlaWlasciciela(cel);
    };
    // How the tool's run ended, with the last line it got to.
    const auto konczy = [&](const std::string &jak) {
        return db::DbError("the backup tool " + jak + "; its last line: " + wynik.lastLine(), 0, {});
    };
    QElapsedTimer cisza;
    cisza.start();
    qint64 reszta = 0;
    while (gbak.state() != QProcess::NotRunning) {
        // (What came while it waited for the end counts too; the start of
        // a line left unread does not.)
        const bool nowe = gbak.waitForReadyRead(1000) || gbak.bytesAvailable() > reszta;
        while (gbak.canReadLine())
            czytaj(gbak.readLine());
        reszta = gbak.bytesAvailable();
        if (nowe) {
            cisza.restart();
        } else if (gbak.state() != QProcess::NotRunning && cisza.hasExpired(ciszaMs)) {
            gbak.kill();
            gbak.waitForFinished(-1);
            if (wynik.writeFailed())
                throw wynik.writeError();
            throw Przerwane(QStringLiteral("nie odpowiadał przez %1 s i został zatrzymany").arg(ciszaMs / 1000),
                            konczy("said nothing for " + std::to_string(ciszaMs / 1000) + " s and was stopped").text());
        } else if (gbak.state() != QProcess::NotRunning) {
            // An output closed before the end is no reason to spin.
            gbak.waitForFinished(1000);
        }
    }
    for (const QByteArray &linia : gbak.readAll().split('\n'))
        czytaj(linia);
    // Whatever sent it (a crash, somebody's kill), a signal tells nothing
    // of the backup: only the tool's own words do.
    // A tool that could not write its database may end by a signal after
    // it: the disk's fault all the same.
    if (wynik.writeFailed())
        throw wynik.writeError();
    if (gbak.exitStatus() == QProcess::CrashExit)
        throw Przerwane(QStringLiteral("został zakończony sygnałem %1").arg(gbak.exitCode()),
                        konczy("ended by signal " + std::to_string(gbak.exitCode())).text());
    wynik.check();
    if (gbak.exitCode() != 0)
        throw konczy("ended with code " + std::to_string(gbak.exitCode()));
}

// A database file held by an engine (this process's, another program's, a
// server's): each takes a lock on the whole file while it has it open.
class ZajecieBazy
{
public:
    explicit ZajecieBazy(const QString &plik)
        : m_fd(::open(lokalnie(plik).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)),
          m_zajeta(m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
    }
    ~ZajecieBazy()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ZajecieBazy(const ZajecieBazy &) = delete;
    ZajecieBazy &operator=(const ZajecieBazy &) = delete;
    // While this lives, no engine opens the file.
    bool zajeta() const { return m_zajeta; }

private:
    const int m_fd;
    const bool m_zajeta;
};

} // namespace

AdresBazy adres_bazy(const QString &baza, const QString &host)
{
    // Read as the connections read it, so that a copy reaches the database
    // the program works on.
    const db::DatabaseAddress a = db::databaseAddress(baza.trimmed().toStdString(), host.trimmed().toStdString());
    return {a.server, a.path};
}

db::ServiceParams parametry_uslug(const rdanebazy &dane, const std::string &host)
{
    db::ServiceParams p;
    p.hostName = host;
    if (!dane.user.trimmed().isEmpty())
        p.userName = dane.user.trimmed().toStdString();
    p.password = dane.password.toStdString();
    if (konf.kopia_cisza_sek > 0)
        p.silenceSeconds = konf.kopia_cisza_sek;
    return p;
}

void wTleOkna(Tdm &dm, const std::function<void()> &praca, const QString &co)
{
    if (!QCoreApplication::instance()) {
        praca();
        return;
    }
    QEventLoop petla;
    // A wait past a few seconds is the server's: the window says so.
    QTimer dlugo;
    dlugo.setSingleShot(true);
    QObject::connect(&dlugo, &QTimer::timeout, &petla, [&] {
        dm.czekaj(true, co + QStringLiteral(" – program czeka na serwer bazy danych"));
    });
    dlugo.start(kCzekanieWidoczne);
    std::optional<std::thread> watek;
    try {
        watek.emplace([&] {
            praca();
            QMetaObject::invokeMethod(&petla, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        // No thread to spare: the work in this one.
        praca();
        return;
    }
    petla.exec(QEventLoop::ExcludeUserInputEvents);
    watek->join();
}

QString KopiaBazy::dzien(QDate dzis)
{
    return QStringLiteral("%1").arg(dzis.day(), 2, 10, QLatin1Char('0'));
}

QString KopiaBazy::nazwa_kopii_firmy(int idFirmy, QDate dzis)
{
    return QStringLiteral("vimo_QX_F%1_backup_%2.fbk").arg(idFirmy).arg(dzien(dzis));
}

PlikiKopii KopiaBazy::pliki(const QString &folder, int idFirmy, QDate dzis)
{
    const QDir d(folder);
    return {d.filePath(QStringLiteral("vimo_QX_main_backup_") + dzien(dzis) + QStringLiteral(".fbk")),
            d.filePath(nazwa_kopii_firmy(idFirmy, dzis))};
}

QString KopiaBazy::pytanie(const PlikiKopii &p, int, QDate, const QString &kto, const QString &data)
{
    // Both copies named with their folder: the firm's alone read as a file
    // at the root.
    QString t = QStringLiteral("Wykonać kopię do \"") + p.glowna + QStringLiteral("\" i \"") + p.firmy
                + QStringLiteral("\"?");
    // A copy of the same day of the month is replaced: the bookkeeper knows
    // before saying yes.
    QStringList sa;
    for (const QString &k : {p.glowna, p.firmy})
        if (QFileInfo::exists(k))
            sa << QStringLiteral("\"") + k + QStringLiteral("\"");
    if (sa.size() == 1)
        t += QStringLiteral("\nPlik ") + sa.front()
             + QStringLiteral(" już istnieje (kopia z tego samego dnia miesiąca) i zostanie zastąpiony.");
    else if (sa.size() == 2)
        t += QStringLiteral("\nPliki ") + sa.join(QStringLiteral(" i "))
             + QStringLiteral(" już istnieją (kopie z tego samego dnia miesiąca) i zostaną zastąpione.");
    if (!kto.trimmed().isEmpty())
        t += QStringLiteral("\nOstatnia kopia: Data:") + data.trimmed() + QStringLiteral(", ") + kto.trimmed();
    return t;
}

WynikObslugi KopiaBazy::wykonaj(Tdm &dm, const rdanebazy &dane, const QString &folder, int idFirmy, int stacja,
                                const QString &login, QDate dzis, PlikiKopii *zrobione, bool wTle)
{
    QDir d(folder);
    if (!d.exists())
        (void)pliki::utworzFolder(QFile::encodeName(folder).toStdString(), false);
    if (!QDir(folder).exists())
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Brak foldera do wykonania kopii."), folder, "Kopiabazy#4");
    const PlikiKopii p = pliki(folder, idFirmy, dzis);
    usunPorzucone(folder, parametry_uslug(dane, {}).silenceSeconds);
    // The copying uses no connection of this thread's: it may run apart.
    QString bladKopii;
    const auto kopiuj = [&] {
        try {
            try {
                przygotujKopie(dane, dane.baza, p.glowna);
                przygotujKopie(dane, dane.bazafirmy, p.firmy);
                zastapKopie(p.glowna);
                zastapKopie(p.firmy);
            } catch (...) {
                usunNowa(p.glowna);
                usunNowa(p.firmy);
                throw;
            }
        } catch (const std::exception &e) {
            bladKopii = wNawiasach(tekstBledu(e));
        }
    };
    if (wTle)
        wTleOkna(dm, kopiuj, QStringLiteral("Wykonywanie kopii bezpieczeństwa"));
    else
        kopiuj();
    if (!bladKopii.isEmpty())
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."), bladKopii,
                    "Kopiabazy#2");
    if (!QFile::exists(p.glowna) || !QFile::exists(p.firmy))
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Niestety, plik kopii nie został poprawnie zapisany."), {},
                    "Kopiabazy#1");
    const QString data = dzis.toString(QStringLiteral("yyyyMMdd"));
    const QString kto = (QStringLiteral("Comp:%1, User:").arg(stacja) + login.trimmed() + QStringLiteral(", File:") + p.glowna
                         + QStringLiteral(" i /") + nazwa_kopii_firmy(idFirmy, dzis))
                            .left(200);
    const QString sekcja = QStringLiteral("kopia");
    if (!dm.konfiguracja_pisz(sekcja, QStringLiteral("data"), data) || !dm.konfiguracja_pisz(sekcja, QStringLiteral("kto"), kto)
        || !dm.konfiguracja_pisz(sekcja, QStringLiteral("firma") + QString::number(idFirmy), data))
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."),
                    QStringLiteral("[Nie zapisano daty kopii]"), "Kopiabazy#2");
    if (zrobione)
        *zrobione = p;
    return sukces(QStringLiteral("Kopia została pomyślnie wykonana."),
                  QStringLiteral("Baza główna do pliku \"") + p.glowna + QStringLiteral("\""),
                  QStringLiteral("Baza firmy do pliku \"") + p.firmy + QStringLiteral("\""));
}

QString OdtworzenieBazy::proponowany_plik(const QString &folder)
{
    const QFileInfoList kopie = QDir(folder).entryInfoList({QStringLiteral("vimo_QX_main_backup_*.fbk")}, QDir::Files,
                                                           QDir::Time);
    return kopie.isEmpty() ? QDir(folder).absolutePath() + QLatin1Char('/') : kopie.front().absoluteFilePath();
}

namespace {

// The firm id of a backup's name: empty for the main database's backup.
std::optional<QString> firmaKopii(const QString &plikKopii)
{
    const QString nazwa = QFileInfo(plikKopii).fileName();
    if (nazwa.contains(QStringLiteral("main"), Qt::CaseInsensitive))
        return std::nullopt;
    QString id;
    for (QChar c : nazwa.mid(8, 6))
        if (c.isDigit())
            id += c;
    return id;
}

} // namespace

QString OdtworzenieBazy::cel(const QString &bazaGlowna, const QString &plikKopii)
{
    const QString rdzen = bazaGlowna.left(bazaGlowna.size() - 4);
    const std::optional<QString> id = firmaKopii(plikKopii);
    if (!id)
        return rdzen + QStringLiteral("_main_restored.fdb");
    return rdzen + QStringLiteral("_F") + *id + QStringLiteral("_restored.fdb");
}

QString OdtworzenieBazy::zastepowany(const QString &bazaGlowna, const QString &plikKopii)
{
    const std::optional<QString> id = firmaKopii(plikKopii);
    if (!id)
        return bazaGlowna;
    return Tdm::sciezka_bazy_firmy(bazaGlowna, id->toInt());
}

QString OdtworzenieBazy::plik_sumy(const QString &plikKopii)
{
    return plikKopii + QStringLiteral(".sha256");
}

SprawdzenieKopii OdtworzenieBazy::sprawdz(const QString &plikKopii)
{
    using Stan = SprawdzenieKopii::Stan;
    const QString plikSumy = plik_sumy(plikKopii);
    const QString nieOdtworzona = QStringLiteral(" – baza nie została odtworzona i nie powstał żaden plik.");
    if (!QFileInfo::exists(plikSumy))
        return {Stan::BezSumy, QStringLiteral("Plik kopii ") + plikKopii + QStringLiteral(" nie ma sumy kontrolnej (") + plikSumy
                                   + QStringLiteral("): nie można sprawdzić, czy nie zmienił się od wykonania kopii.")};
    QFile f(plikSumy);
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod))
        return {Stan::Nieczytelna, QStringLiteral("Nie można odczytać sumy kontrolnej ") + plikSumy + QStringLiteral(" (")
                                       + powod + QStringLiteral(")") + nieOdtworzona};
    // Its first line: the digest, a blank and a blank or an asterisk, the name.
    static const QRegularExpression wiersz(QStringLiteral("^([0-9A-Fa-f]{64}) [ *][^\n]+\r?(\n|$)"));
    const QRegularExpressionMatch m = wiersz.match(QString::fromUtf8(f.read(4096)));
    if (!m.hasMatch())
        return {Stan::Nieczytelna, QStringLiteral("Plik ") + plikSumy
                                       + QStringLiteral(" nie zawiera sumy kontrolnej SHA-256 kopii") + nieOdtworzona};
    QString blad;
    const QByteArray suma = sumaPliku(plikKopii, &blad);
    if (suma.isEmpty())
        return {Stan::Nieczytelna, QStringLiteral("Nie można odczytać pliku kopii ") + plikKopii + QStringLiteral(" (") + blad
                                       + QStringLiteral(")") + nieOdtworzona};
    if (suma != m.captured(1).toLatin1().toLower())
        return {Stan::Niezgodna,
                QStringLiteral("Plik kopii ") + plikKopii
                    + QStringLiteral(" nie zgadza się ze swoją sumą kontrolną (") + plikSumy
                    + QStringLiteral("): zmienił się po wykonaniu kopii (uszkodzony dysk, nieudane kopiowanie)") + nieOdtworzona
                    + QStringLiteral(" Użyj innej kopii.")};
    return {Stan::Zgodna, {}};
}

WynikObslugi OdtworzenieBazy::odmowa(const SprawdzenieKopii &s)
{
    return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."), QStringLiteral("[ ") + s.opis + QStringLiteral(" ]"),
                "Odtworzeniebazyzkopii#2");
}

QString OdtworzenieBazy::niedokonczona(const QString &cel)
{
    return cel + QStringLiteral(".niedokonczona");
}

QString OdtworzenieBazy::plik_niedokonczonej(const QString &cel)
{
    return niedokonczona(cel) + QLatin1Char('/') + QFileInfo(cel).fileName();
}

QStringList OdtworzenieBazy::pozostawione(const QString &bazaGlowna, const QString &host)
{
    const AdresBazy a = adres_bazy(bazaGlowna, host);
    if (!a.host.empty())
        return {};
    QStringList pliki;
    const QDir folder = QFileInfo(QString::fromStdString(a.plik)).absoluteDir();
    for (const QFileInfo &f : folder.entryInfoList({QStringLiteral("*.fdb.niedokonczona")},
                                                   QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name)) {
        if (f.isSymLink())
            continue;
        // The folder of a restore holds its one file, named as the target.
        const QString plik = f.isDir() ? f.filePath() + QLatin1Char('/') + f.fileName().chopped(int(std::strlen(".niedokonczona")))
                                       : f.filePath();
        if (QFileInfo(plik).isFile() && !QFileInfo(plik).isSymLink() && !ZajecieBazy(plik).zajeta()) {
            // A run ended before the tool's word that it made its file left
            // it as the engine made it, for the group, in the owner's folder.
            (void)plikTylkoDlaWlasciciela(plik);
            pliki << plik;
        }
    }
    return pliki;
}

QString OdtworzenieBazy::nowa_nazwa(const QString &cel, int n)
{
    const QString rdzen = cel.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive) ? cel.left(cel.size() - 4) : cel;
    return rdzen + QStringLiteral("_%1.fdb").arg(n);
}

namespace {

db::ConnectParams polaczenie(const rdanebazy &dane, const AdresBazy &a)
{
    db::ConnectParams p;
    p.database = a.plik;
    p.hostName = a.host;
    if (!dane.user.trimmed().isEmpty())
        p.userName = dane.user.trimmed().toStdString();
    p.password = dane.password.toStdString();
    return p;
}

bool maTabele(db::Connection &c, const char *tabela)
{
    return c.queryValue("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = ?", {db::Value(tabela)}).toInt() > 0;
}

// The firm a firm database holds: the name of its latest data.
QString nazwaWBazie(db::Connection &c)
{
    const db::QueryResult r = c.query("SELECT FIRST 1 nazwa, imie, nazwisko FROM firma ORDER BY od_r DESC");
    if (r.empty())
        return {};
    const QString nazwa = QString::fromStdString(r.at(0, "nazwa").toTrimmed()).trimmed();
    if (!nazwa.isEmpty())
        return nazwa;
    return (QString::fromStdString(r.at(0, "imie").toTrimmed()).trimmed() + QLatin1Char(' ')
            + QString::fromStdString(r.at(0, "nazwisko").toTrimmed()).trimmed())
        .trimmed();
}

struct FirmaListy
{
    int id = 0;
    QString nazwa;
    QString nip;
};

QString opisFirmy(const FirmaListy &f, const QString &nazwa)
{
    QString t = QStringLiteral("firmę nr %1 „").arg(f.id) + nazwa + QStringLiteral("”");
    if (!f.nip.isEmpty())
        t += QStringLiteral(" (NIP ") + f.nip + QStringLiteral(")");
    return t;
}

// Whose the restored file is, read from it: a firm's (by the name of its
// data, found in the main database's list, the NIP from there), or the main
// database's. The backup's name says only what it was called. `zastap`: the
// file the restored one stands in for, empty when that cannot be told.
struct Tozsamosc
{
    QString opis;
    QString zastap;
    std::optional<int> id; // the firm found inside, 0 for the main database; none when not told
};

Tozsamosc tozsamosc(const rdanebazy &dane, const AdresBazy &odtworzona, const QString &plikKopii)
{
    const std::optional<QString> zNazwy = firmaKopii(plikKopii);
    bool jestId = false;
    const int idZNazwy = zNazwy ? zNazwy->toInt(&jestId) : 0;
    enum class Rodzaj { Firma, Glowna, Inna } rodzaj = Rodzaj::Inna;
    QString nazwa;
    try {
        db::Connection c(polaczenie(dane, odtworzona));
        c.open();
        if (maTabele(c, "FIRMY_QX"))
            rodzaj = Rodzaj::Glowna;
        else if (maTabele(c, "FIRMA")) {
            rodzaj = Rodzaj::Firma;
            nazwa = nazwaWBazie(c);
        }
    } catch (const std::exception &e) {
        return {QStringLiteral("UWAGA: nie można odczytać, czyje dane zawiera odtworzona baza (") + tekstBledu(e)
                    + QStringLiteral(")."),
                {},
                std::nullopt};
    }
    const auto rowne = [](const QString &a, const QString &b) {
        return !a.isEmpty() && a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // The main database's list; without it only the named firm's own file can answer.
    std::vector<FirmaListy> lista;
    try {
        db::Connection m(polaczenie(dane, adres_bazy(dane.baza, dane.host)));
        m.open();
        const db::QueryResult r = m.query("SELECT id, nazwa, nip FROM firmy_qx WHERE COALESCE(skasowana,'N')<>'T' ORDER BY id");
        for (size_t i = 0; i < r.size(); ++i)
            lista.push_back({r.at(i, "id").toInt(), QString::fromStdString(r.at(i, "nazwa").toTrimmed()).trimmed(),
                             QString::fromStdString(r.at(i, "nip").toTrimmed()).trimmed()});
    } catch (const std::exception &) {
    }
    const auto naLiscie = [&](int id) -> std::optional<FirmaListy> {
        for (const FirmaListy &f : lista)
            if (f.id == id)
                return f;
        return std::nullopt;
    };
    // The name in the firm's own file (its data may be renamed since the list was).
    const auto nazwaPlikuFirmy = [&](int id) -> QString {
        try {
            db::Connection f(polaczenie(dane, adres_bazy(Tdm::sciezka_bazy_firmy(dane.baza, id), dane.host)));
            f.open();
            return nazwaWBazie(f);
        } catch (const std::exception &) {
            return {};
        }
    };
    QString wskazuje;
    if (!zNazwy)
        wskazuje = QStringLiteral("bazę główną programu");
    else if (jestId) {
        const std::optional<FirmaListy> f = naLiscie(idZNazwy);
        wskazuje = QStringLiteral("firmę nr %1").arg(idZNazwy)
                   + (f && !f->nazwa.isEmpty() ? QStringLiteral(" „") + f->nazwa + QStringLiteral("”") : QString());
    }
    const QString uwaga = wskazuje.isEmpty()
        ? QStringLiteral("UWAGA: nazwa pliku kopii nie wskazuje ani bazy głównej programu, ani żadnej firmy, a kopia zawiera ")
        : QStringLiteral("UWAGA: nazwa pliku kopii wskazuje ") + wskazuje + QStringLiteral(", a kopia zawiera ");

    if (rodzaj == Rodzaj::Glowna) {
        if (!zNazwy)
            return {QStringLiteral("Kopia zawiera bazę główną programu."), dane.baza, 0};
        return {uwaga + QStringLiteral("bazę główną programu."), dane.baza, 0};
    }
    if (rodzaj == Rodzaj::Inna || nazwa.isEmpty())
        return {QStringLiteral("UWAGA: odtworzona baza nie jest ani bazą firmy, ani bazą główną programu."), {}, std::nullopt};

    std::optional<FirmaListy> znaleziona;
    if (jestId) {
        const std::optional<FirmaListy> f = naLiscie(idZNazwy);
        if ((f && rowne(nazwa, f->nazwa)) || rowne(nazwa, nazwaPlikuFirmy(idZNazwy)))
            znaleziona = f ? *f : FirmaListy{idZNazwy, {}, {}};
    }
    if (!znaleziona) {
        std::vector<FirmaListy> poNazwie;
        for (const FirmaListy &f : lista)
            if (f.id != idZNazwy && rowne(nazwa, f.nazwa))
                poNazwie.push_back(f);
        if (poNazwie.size() == 1)
            znaleziona = poNazwie.front();
        for (size_t i = 0; !znaleziona && poNazwie.empty() && i < lista.size(); ++i)
            if (lista[i].id != idZNazwy && rowne(nazwa, nazwaPlikuFirmy(lista[i].id)))
                znaleziona = lista[i];
    }
    if (!znaleziona) {
        QString t = QStringLiteral("UWAGA: kopia zawiera firmę „") + nazwa
                    + QStringLiteral("”, której nie można wskazać na liście firm");
        if (!wskazuje.isEmpty())
            t += QStringLiteral(", a nazwa pliku kopii wskazuje ") + wskazuje;
        return {t + QLatin1Char('.'), {}, std::nullopt};
    }
    const QString plikFirmy = Tdm::sciezka_bazy_firmy(dane.baza, znaleziona->id);
    if (jestId && znaleziona->id == idZNazwy)
        return {QStringLiteral("Kopia zawiera ") + opisFirmy(*znaleziona, nazwa) + QLatin1Char('.'), plikFirmy,
                znaleziona->id};
    if (wskazuje.isEmpty())
        return {QStringLiteral("Kopia zawiera ") + opisFirmy(*znaleziona, nazwa) + QLatin1Char('.'), plikFirmy,
                znaleziona->id};
    return {uwaga + opisFirmy(*znaleziona, nazwa) + QLatin1Char('.'), plikFirmy, znaleziona->id};
}

bool tenSamPlik(const QString &a, const QString &b)
{
    return QDir::cleanPath(a.trimmed()).compare(QDir::cleanPath(b.trimmed()), Qt::CaseInsensitive) == 0;
}

// The restored file of this machine's disk under the name of the firm it
// holds, where the backup's name said another (a firm's backup saved under
// another firm's name, the main database's under a firm's): the first free
// of "<main>_F<id>_restored.fdb", "…_2.fdb" …, never over a file that is
// there (link(2) refuses one). The file as it was when none can be taken.
QString poTozsamosci(const QString &bazaGlowna, const QString &plikKopii, const QString &plik, int id)
{
    const std::optional<QString> zNazwy = firmaKopii(plikKopii);
    if (id == 0 ? !zNazwy : (zNazwy && zNazwy->toInt() == id))
        return plik;
    const QString rdzen = bazaGlowna.left(bazaGlowna.size() - 4);
    const QString wlasciwy =
        id == 0 ? rdzen + QStringLiteral("_main_restored.fdb") : rdzen + QStringLiteral("_F%1_restored.fdb").arg(id);
    constexpr int kNazw = 99;
    for (int n = 1; n <= kNazw; ++n) {
        const QString nowy = n == 1 ? wlasciwy : OdtworzenieBazy::nowa_nazwa(wlasciwy, n);
        if (::link(lokalnie(plik).c_str(), lokalnie(nowy).c_str()) == 0) {
            ::unlink(lokalnie(plik).c_str());
            return nowy;
        }
        if (errno != EEXIST)
            break;
    }
    return plik;
}

// What a restore ended with the program left under its unfinished name:
// removed before the next run on that name, unless a run makes it now.
struct Pozostawiona
{
    QString odmowa;
    bool usunieta = false;
    QString plik; // the half-made database removed
};

Pozostawiona usunPozostawiona(const QString &wToku, const QString &plikWToku)
{
    struct stat st {};
    if (::lstat(lokalnie(wToku).c_str(), &st) != 0)
        return {};
    const QString plik = S_ISDIR(st.st_mode) ? plikWToku : wToku;
    struct stat p {};
    const bool jestPlik = ::lstat(lokalnie(plik).c_str(), &p) == 0 && S_ISREG(p.st_mode);
    if (jestPlik && ZajecieBazy(plik).zajeta())
        return {QStringLiteral("Plik ") + plik
                    + QStringLiteral(" odtwarza w tej chwili inne odtwarzanie kopii – poczekaj, aż się zakończy, i sprawdź "
                                     "jego wynik"),
                false, {}};
    const auto nieMozna = [&](const QString &co) {
        return Pozostawiona{QStringLiteral("Nie można usunąć pliku ") + co
                                + QStringLiteral(", który pozostał po przerwanym odtwarzaniu kopii (")
                                + QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(")"),
                            false, {}};
    };
    if (S_ISDIR(st.st_mode)) {
        // What the folder holds goes first, each entry itself (a link is
        // never followed), then the folder.
        for (const QFileInfo &f : QDir(wToku).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (::unlink(lokalnie(f.filePath()).c_str()) != 0)
                return nieMozna(f.filePath());
        if (::rmdir(lokalnie(wToku).c_str()) != 0)
            return nieMozna(wToku);
        return {{}, jestPlik, plik};
    }
    // A link there is removed itself, never what it points at.
    if (::unlink(lokalnie(wToku).c_str()) != 0)
        return nieMozna(wToku);
    return {{}, jestPlik, plik};
}

// Drops what a failed restore made in its folder (its file, unless another
// run makes it now) and the folder.
void usunWToku(const QString &wToku, const QString &plikWToku)
{
    if (ZajecieBazy(plikWToku).zajeta())
        return;
    ::unlink(lokalnie(plikWToku).c_str());
    ::rmdir(lokalnie(wToku).c_str());
}

// A size as the bookkeeper reads it: kB below a megabyte, MB above,
// rounded up (`wGore`) or down.
QString rozmiar(qint64 bajty, bool wGore)
{
    const qint64 jednostka = bajty < (qint64(1) << 20) ? 1024 : qint64(1) << 20;
    const qint64 ile = wGore ? (bajty + jednostka - 1) / jednostka : bajty / jednostka;
    return QString::number(ile) + (jednostka == 1024 ? QStringLiteral(" kB") : QStringLiteral(" MB"));
}

// The restored database takes more than its backup: the backup holds the
// rows packed as the database does, but without their pages' free room,
// without any index (the restore builds them anew) and without the pages an
// empty database has (its system tables, 1 MB at most): 1.8 to 2.5 times
// the backup in the measures made, never less than the backup. A disk with less free than the backup and that megabyte is refused
// before the tool writes anything, for there the restore cannot end well;
// one that fills all the same is told by the tool's run. No more is asked:
// a margin wider than that would refuse restores that fit. Empty when
// there is room (or it cannot be told).
constexpr qint64 kPustaBaza = qint64(1) << 20;

QString brakMiejsca(const QString &plikKopii, const QString &cel)
{
    const QString folder = QFileInfo(cel).absolutePath();
    struct statvfs v {};
    const qint64 kopia = QFileInfo(plikKopii).size();
    if (kopia <= 0 || ::statvfs(lokalnie(folder).c_str(), &v) != 0)
        return {};
    const qint64 wolne = qint64(v.f_bavail) * qint64(v.f_frsize);
    const qint64 potrzeba = kopia + kPustaBaza;
    if (wolne >= potrzeba)
        return {};
    return QStringLiteral("Na dysku foldera ") + folder + QStringLiteral(" jest wolne ") + rozmiar(wolne, false)
           + QStringLiteral(", a odtworzona baza zajmuje zwykle więcej niż plik kopii ") + plikKopii + QStringLiteral(" (")
           + rozmiar(kopia, true) + QStringLiteral("): potrzeba co najmniej ") + rozmiar(potrzeba, true)
           + QStringLiteral(" – kopia nie została odtworzona i nie powstał żaden plik, plik kopii jest w porządku. Zwolnij "
                            "miejsce na dysku albo odtwórz kopię do foldera na innym dysku");
}

// The whole restored file put under its name. A new name is never taken
// from a file (or a link) that appeared there meanwhile: link(2) refuses
// one. A file replaced is one no engine has open, and a link in its place
// is replaced itself, never followed.
struct NaMiejscu
{
    QString odmowa;
    bool istnieje = false;
};

NaMiejscu naMiejsce(const QString &wToku, const QString &cel, bool zastap)
{
    const std::string z = lokalnie(wToku);
    const std::string na = lokalnie(cel);
    if (!zastap) {
        if (::link(z.c_str(), na.c_str()) == 0) {
            ::unlink(z.c_str());
            return {};
        }
        if (errno == EEXIST)
            return {QStringLiteral("Plik ") + cel + QStringLiteral(" już istnieje"), true};
    } else {
        const ZajecieBazy zajecie(cel);
        if (zajecie.zajeta())
            return {QStringLiteral("Plik ") + cel
                        + QStringLiteral(" jest otwarty przez program na tym lub innym stanowisku – nie został zastąpiony. "
                                         "Zamknij program, który na nim pracuje, i odtwórz kopię ponownie"),
                    false};
        if (std::rename(z.c_str(), na.c_str()) == 0)
            return {};
    }
    return {QStringLiteral("Nie można zapisać pliku ") + cel + QStringLiteral(" (")
                + QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(") – baza nie została odtworzona"),
            false};
}

} // namespace

WynikObslugi OdtworzenieBazy::odtworz(const rdanebazy &dane, const QString &plikKopii, const QString &cel, Tryb tryb)
{
    const AdresBazy a = adres_bazy(cel, dane.host);
    // The embedded engine's restore is the installed tool's run; a server's
    // runs in the server.
    const QString narzedzie = QString::fromStdString(instalacja::programGbak());
    if (a.host.empty() && !QFileInfo(narzedzie).isExecutable())
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Odtworzenie nie może być wykonane."),
                    QStringLiteral("Brak pliku ") + narzedzie + QStringLiteral("."), "Odtworzeniebazyzkopii#3");
    const SprawdzenieKopii s = sprawdz(plikKopii);
    if (s.stan == SprawdzenieKopii::Stan::Niezgodna || s.stan == SprawdzenieKopii::Stan::Nieczytelna)
        return odmowa(s);
    // The database the login names is in use, whatever its name.
    if (tryb == Tryb::Zastap && tenSamPlik(cel, dane.baza))
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."),
                    QStringLiteral("[ Plik ") + cel + QStringLiteral(" jest bazą, na której pracuje program – nie zostanie zastąpiony ]"),
                    "Odtworzeniebazyzkopii#2");

    const auto jeden = [&](const QString &doCelu, bool zastap) {
        const AdresBazy c = adres_bazy(doCelu, dane.host);
        const auto odmowaPliku = [&](const QString &tekst) {
            return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."), QStringLiteral("[ ") + tekst + QStringLiteral(" ]"),
                        "Odtworzeniebazyzkopii#2");
        };
        // On this machine's file system only when the embedded engine writes
        // it: the tool makes its file under a name of its own, put in place
        // only once whole.
        const QString wToku = niedokonczona(doCelu);
        const QString plikWToku = plik_niedokonczonej(doCelu);
        QString usunieta;
        if (c.host.empty()) {
            struct stat st {};
            const bool jest = ::lstat(lokalnie(doCelu).c_str(), &st) == 0;
            // The engine follows a link and would write the books where it points.
            if (jest && S_ISLNK(st.st_mode))
                return odmowaPliku(QStringLiteral("Plik ") + doCelu
                                   + QStringLiteral(" jest dowiązaniem do innego pliku – kopia nie została odtworzona. Usuń to "
                                                    "dowiązanie i odtwórz kopię ponownie"));
            if (jest && !zastap) {
                WynikObslugi w = odmowaPliku(QStringLiteral("Plik ") + doCelu + QStringLiteral(" już istnieje"));
                w.celIstnieje = true;
                w.cel = doCelu;
                return w;
            }
            const Pozostawiona p = usunPozostawiona(wToku, plikWToku);
            if (!p.odmowa.isEmpty())
                return odmowaPliku(p.odmowa);
            if (p.usunieta)
                usunieta = p.plik;
            if (const QString brak = brakMiejsca(plikKopii, doCelu); !brak.isEmpty())
                return odmowaPliku(brak);
            // The engine makes its file readable by the group whatever the
            // umask: it makes it in a folder only the owner may enter, made
            // here first, so that nobody else reaches the books at any
            // moment, and the file is made the owner's alone at once.
            if (::mkdir(lokalnie(wToku).c_str(), 0700) != 0 || ::chmod(lokalnie(wToku).c_str(), 0700) != 0)
                return odmowaPliku(QStringLiteral("Nie można utworzyć foldera ") + wToku + QStringLiteral(" (")
                                   + QString::fromLocal8Bit(std::strerror(errno))
                                   + QStringLiteral(") – kopia nie została odtworzona"));
        }
        std::optional<db::ServiceManager> svc;
        try {
            if (c.host.empty()) {
                odtworzProgramem(narzedzie, parametry_uslug(dane, c.host), plikKopii, plikWToku);
            } else {
                svc.emplace(parametry_uslug(dane, c.host));
                if (zastap)
                    svc->restoreOver(lokalnie(plikKopii), c.plik);
                else
                    svc->restore(lokalnie(plikKopii), c.plik);
            }
        } catch (const std::exception &e) {
            // The server's service drops what it had begun; the tool's
            // half-made file goes here (one another run makes meanwhile
            // stays). The file of the restored name was not touched.
            if (c.host.empty())
                usunWToku(wToku, plikWToku);
            if (!c.host.empty() && !zastap && celIstnieje(e)) {
                WynikObslugi w = odmowaPliku(QStringLiteral("Plik ") + doCelu
                                             + QStringLiteral(" już istnieje na serwerze – kopia nie została odtworzona, plik "
                                                              "kopii jest w porządku. (")
                                             + QString::fromStdString(e.what()).simplified() + QStringLiteral(")"));
                w.celIstnieje = true;
                w.cel = doCelu;
                return w;
            }
            const QString pozostawiony = svc && svc->restoreLeftDatabase() ? doCelu : QString();
            const QString folderCelu = c.host.empty() ? QFileInfo(doCelu).absolutePath()
                                                      : QFileInfo(QString::fromStdString(c.plik)).path();
            return odmowaPliku(bladOdtworzenia(e, plikKopii, !c.host.empty(), pozostawiony, folderCelu));
        }
        if (c.host.empty()) {
            // the books restored are their owner's alone, as the backups are
            (void)plikTylkoDlaWlasciciela(plikWToku);
            const NaMiejscu m = naMiejsce(plikWToku, doCelu, zastap);
            ::rmdir(lokalnie(wToku).c_str());
            if (!m.odmowa.isEmpty()) {
                usunWToku(wToku, plikWToku);
                WynikObslugi w = odmowaPliku(m.odmowa);
                w.celIstnieje = m.istnieje;
                w.cel = m.istnieje ? doCelu : QString();
                return w;
            }
        }
        // The database in use stays as it was: the bookkeeper puts the new file
        // in its place, with no program holding either open.
        const Tozsamosc t = tozsamosc(dane, c, plikKopii);
        const QString plik = c.host.empty() && t.id ? poTozsamosci(dane.baza, plikKopii, doCelu, *t.id) : doCelu;
        QString tekst = plik + QLatin1Char('\n') + t.opis + QStringLiteral("\nBaza w użyciu nie została zmieniona. ");
        if (t.zastap.isEmpty())
            tekst += QStringLiteral("Nie zastępuj tym plikiem żadnej bazy, dopóki nie sprawdzisz, czyje dane zawiera.");
        else
            tekst += QStringLiteral("Aby pracować na odtworzonej bazie, zamknij program na wszystkich stanowiskach i zastąp "
                                    "tym plikiem plik ")
                     + t.zastap + QStringLiteral(".");
        if (!usunieta.isEmpty())
            tekst += QStringLiteral("\nUsunięto plik ") + usunieta
                     + QStringLiteral(", który pozostał po przerwanym wcześniej odtwarzaniu tej kopii.");
        WynikObslugi w = sukces(QStringLiteral("Informacja"), QStringLiteral("Zakończono, sprawdź plik: "), tekst);
        w.cel = plik;
        return w;
    };
    if (tryb != Tryb::NowaNazwa)
        return jeden(cel, tryb == Tryb::Zastap);
    // The server's disk is seen only by the server: each name is asked of it.
    constexpr int kNazw = 99;
    for (int n = 2; n <= kNazw; ++n) {
        const WynikObslugi w = jeden(nowa_nazwa(cel, n), false);
        if (!w.celIstnieje)
            return w;
    }
    return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."),
                QStringLiteral("[ Pliki od ") + nowa_nazwa(cel, 2) + QStringLiteral(" do ") + nowa_nazwa(cel, kNazw)
                    + QStringLiteral(" już istnieją – usuń niepotrzebne odtworzone bazy ]"),
                "Odtworzeniebazyzkopii#2");
}

WynikObslugi KopiabazyClick(Tdm &dm, int id_firmy, bool jkomunikat, QDate dzis)
{
    const QString folder = konf.sciezka_backup;
    const PlikiKopii p = KopiaBazy::pliki(folder, id_firmy, dzis);
    if (jkomunikat) {
        const QString sekcja = QStringLiteral("kopia");
        const QString kto = dm.konfiguracja_czytaj(sekcja, QStringLiteral("kto"), QString()).trimmed();
        const QString data = dm.konfiguracja_czytaj(sekcja, QStringLiteral("data"), QString()).trimmed();
        if (!dm.taknie(QStringLiteral("Potwierdź:"), KopiaBazy::pytanie(p, id_firmy, dzis, kto, data), 1))
            return {};
    }
    dm.czekaj(true);
    const rdanebazy dane = dane_bazy;
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane, folder, id_firmy, nr_stacji, login_operatora, dzis, nullptr, true);
    dm.czekaj(false);
    if (!w.ok)
        dm.pokaz_info_log(nullptr, w.tytul, w.tekst, w.blad, clRed, clBlack, w.znacznik);
    else if (jkomunikat)
        dm.pokaz_info(nullptr, w.tytul, w.tekst, w.blad, clMoneyGreen, clBlack);
    return w;
}

void przypomnij_kopie(Tdm &dm, int id, const QString &pytanie, QDate dzis)
{
    if (dm.taknie(QStringLiteral("Należy wykonać kopię bezpieczeństwa"), pytanie, 1))
        KopiabazyClick(dm, id, false, dzis);
}

WynikObslugi porzadkuj_baze(db::Connection &firma, const rdanebazy &dane, db::Connection *zapasowa)
{
    const AdresBazy a = adres_bazy(dane.bazafirmy, dane.host);
    QString bladKroku;
    try {
        firma.close();
        if (zapasowa)
            zapasowa->close();
        db::ServiceManager svc(parametry_uslug(dane, a.host));
        svc.shutdown(a.plik, db::ShutdownMode::Multi, 0);
        try {
            svc.sweep(a.plik);
        } catch (const std::exception &e) {
            bladKroku = tekstBledu(e);
        }
        // Online again whatever the sweep did.
        svc.bringOnline(a.plik);
    } catch (const std::exception &e) {
        if (bladKroku.isEmpty())
            bladKroku = tekstBledu(e);
        try {
            db::ServiceManager(parametry_uslug(dane, a.host)).bringOnline(a.plik);
        } catch (const std::exception &) {
            // The first error is the one worth reporting.
        }
    }
    try {
        firma.open();
    } catch (const std::exception &e) {
        WynikObslugi w = blad(QStringLiteral("Komunikat"), QStringLiteral("Wystąpił błąd"),
                              wNawiasach(tekstBledu(e)), "Porzadkowaniebazy#1");
        w.tytul = QStringLiteral("Komunikat");
        return w;
    }
    if (!bladKroku.isEmpty())
        return blad(QStringLiteral("Komunikat"), QStringLiteral("Wystąpił błąd"), wNawiasach(bladKroku),
                    "Porzadkowaniebazy#1");
    return sukces(QStringLiteral("Komunikat"), QStringLiteral("Porządkowanie wykonane poprawnie"));
}

WynikObslugi przenumeruj_rejestry(db::Connection &firma, int rok)
{
    try {
        db::Transaction t(firma);
        for (const char *rejestr : {"S", "Z", "K", "I", "T"}) {
            for (int wariant : {0, 2}) {
                for (int mc = 1; mc <= 12; ++mc) {
                    const refekt r = Tdm::numeruj_vat(t, QString::fromLatin1(rejestr), wariant, TDate::fromYmd(rok, mc, 1));
                    if (!r.ok)
                        throw std::runtime_error(QStringLiteral("%1%2 ").arg(QString::fromLatin1(rejestr)).arg(wariant).toStdString()
                                                 + r.text.toStdString());
                }
            }
        }
        t.commit();
    } catch (const std::exception &e) {
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Przenumerowanie zakończone porażką"),
                    wNawiasach(tekstBledu(e)), "Przenumerujrejestry#1");
    }
    return sukces(QStringLiteral("Komunikat"), QStringLiteral("Przenumerowanie zakończone pomyślnie"));
}

} // namespace vimo
