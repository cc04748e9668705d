#include "obsluga_bazy.h"

#include "bledy_bazy.h"
#include "tdm.h"
#include "wynik.h"

#include <instalacja.h>
#include <vimo/db/transaction.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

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

// One backup through the services manager, written beside the copy it
// replaces and put in its place only once whole: a failed backup (a
// damaged database, a full disk) leaves no file of its own and the earlier
// copy as it was.
void kopia(const rdanebazy &dane, const QString &baza, const QString &plik)
{
    const AdresBazy a = adres_bazy(baza, dane.host);
    const QString nowy = plik + QStringLiteral(".nowa");
    QFile::remove(nowy);
    if (QFile::exists(nowy))
        throw std::runtime_error("Nie można usunąć pliku " + nowy.toStdString());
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
    // rename(2) replaces the earlier copy in one step.
    if (std::rename(lokalnie(nowy).c_str(), lokalnie(plik).c_str()) != 0) {
        QFile::remove(nowy);
        throw std::runtime_error("Nie można usunąć poprzedniej kopii " + plik.toStdString());
    }
}

// What a failed restore says: a backup the tool could not read to its end
// is told as such (the engine's words after it, for the support), a full
// disk, a lost server and the like as everywhere else.
QString bladOdtworzenia(const std::exception &e, const QString &plikKopii)
{
    const auto *d = dynamic_cast<const db::DbError *>(&e);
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
void odtworzProgramem(const QString &narzedzie, const db::ServiceParams &p, const QString &plikKopii, const QString &cel)
{
    // A run that says nothing for this long has stopped: every table and
    // every index it builds are a line.
    constexpr qint64 kCiszaMs = 10 * 60 * 1000;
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
    const auto czytaj = [&](const QByteArray &linia) {
        pytanie = pytanie || linia.trimmed().startsWith(kPytanie);
        if (!pytanie)
            wynik.read(linia.toStdString());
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
        } else if (gbak.state() != QProcess::NotRunning && cisza.hasExpired(kCiszaMs)) {
            gbak.kill();
            gbak.waitForFinished(-1);
            throw konczy("said nothing for " + std::to_string(kCiszaMs / 60000) + " minutes and was stopped");
        } else if (gbak.state() != QProcess::NotRunning) {
            // An output closed before the end is no reason to spin.
            gbak.waitForFinished(1000);
        }
    }
    for (const QByteArray &linia : gbak.readAll().split('\n'))
        czytaj(linia);
    if (gbak.exitStatus() == QProcess::CrashExit)
        throw konczy("ended by signal " + std::to_string(gbak.exitCode()));
    wynik.check();
    if (gbak.exitCode() != 0)
        throw konczy("ended with code " + std::to_string(gbak.exitCode()));
}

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

QString KopiaBazy::pytanie(const PlikiKopii &p, int idFirmy, QDate dzis, const QString &kto, const QString &data)
{
    QString t = QStringLiteral("Wykonać kopię do \"") + p.glowna + QStringLiteral("\" i /") + nazwa_kopii_firmy(idFirmy, dzis)
        + QStringLiteral("?");
    if (!kto.trimmed().isEmpty())
        t += QStringLiteral("\nOstatnia kopia: Data:") + data.trimmed() + QStringLiteral(", ") + kto.trimmed();
    return t;
}

WynikObslugi KopiaBazy::wykonaj(Tdm &dm, const rdanebazy &dane, const QString &folder, int idFirmy, int stacja,
                                const QString &login, QDate dzis, PlikiKopii *zrobione)
{
    QDir d(folder);
    if (!d.exists())
        QDir().mkdir(folder);
    if (!QDir(folder).exists())
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Brak foldera do wykonania kopii."), folder, "Kopiabazy#4");
    const PlikiKopii p = pliki(folder, idFirmy, dzis);
    try {
        kopia(dane, dane.baza, p.glowna);
        kopia(dane, dane.bazafirmy, p.firmy);
    } catch (const std::exception &e) {
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Błąd wykonywania kopii bezpieczeństwa."),
                    wNawiasach(tekstBledu(e)), "Kopiabazy#2");
    }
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

QString OdtworzenieBazy::proponowany_plik(const QString &folder, QDate dzis)
{
    return QDir(folder).filePath(QStringLiteral("vimo_QX_main_backup_") + KopiaBazy::dzien(dzis.addDays(-1)) + QStringLiteral(".fbk"));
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

WynikObslugi OdtworzenieBazy::odtworz(const rdanebazy &dane, const QString &plikKopii, const QString &cel)
{
    const AdresBazy a = adres_bazy(cel, dane.host);
    // The embedded engine's restore is the installed tool's run; a server's
    // runs in the server.
    const QString narzedzie = QString::fromStdString(instalacja::programGbak());
    if (a.host.empty() && !QFileInfo(narzedzie).isExecutable())
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Odtworzenie nie może być wykonane."),
                    QStringLiteral("Brak pliku ") + narzedzie + QStringLiteral("."), "Odtworzeniebazyzkopii#3");
    // On this machine's file system only when the embedded engine writes it.
    if (a.host.empty() && QFile::exists(cel))
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."),
                    QStringLiteral("[ Plik ") + cel + QStringLiteral(" już istnieje ]"), "Odtworzeniebazyzkopii#2");
    try {
        if (a.host.empty()) {
            odtworzProgramem(narzedzie, parametry_uslug(dane, a.host), plikKopii, cel);
        } else {
            db::ServiceManager svc(parametry_uslug(dane, a.host));
            svc.restore(lokalnie(plikKopii), a.plik);
        }
    } catch (const std::exception &e) {
        // The server's service drops what it had begun; the tool's half-made
        // file, or one the service could not drop, goes here.
        if (a.host.empty())
            QFile::remove(cel);
        return blad(QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd."),
                    QStringLiteral("[ ") + bladOdtworzenia(e, plikKopii) + QStringLiteral(" ]"), "Odtworzeniebazyzkopii#2");
    }
    // The database in use stays as it was: the bookkeeper puts the new file
    // in its place, with no program holding either open.
    return sukces(QStringLiteral("Informacja"), QStringLiteral("Zakończono, sprawdź plik: "),
                  cel + QStringLiteral("\nBaza w użyciu nie została zmieniona. Aby pracować na odtworzonej bazie, zamknij "
                                       "program na wszystkich stanowiskach i zastąp tym plikiem plik ")
                      + zastepowany(dane.baza, plikKopii) + QStringLiteral("."));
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
    const WynikObslugi w = KopiaBazy::wykonaj(dm, dane_bazy, folder, id_firmy, nr_stacji, login_operatora, dzis);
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
