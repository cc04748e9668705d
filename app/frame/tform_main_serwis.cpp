// The main window's database service commands and the update check: the
// questions and messages here, the work in obsluga_bazy and vimo_uslugi.

#include "tform_main.h"

#include "logowanie_bazy.h"
#include "obsluga_bazy.h"
#include "sciezki.h"
#include "tdm.h"

#include <aktualizacje.h>
#include <ustawienia_uslug.h>

#include <tform_conowego.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <thread>

using vimo::dialogi::pokaz_tekst;

namespace vimo::rama {

namespace {

// The caller's colour counts only when w carries no znacznik. With one the panel is red whatever
// was asked for, so a caller may pass clMoneyGreen without first looking at the outcome.
void pokaz(const WynikObslugi &w, TColor kolor)
{
    if (w.znacznik.isEmpty())
        dm().pokaz_info(nullptr, w.tytul, w.tekst, w.blad, kolor, clBlack);
    else
        dm().pokaz_info_log(nullptr, w.tytul, w.tekst, w.blad, clRed, clBlack, w.znacznik);
}

// The choice dialog with help lines: true for the first button.
bool wybierz(QWidget *owner, const QString &tytul, const QString &pierwszy, const QString &drugi, const QStringList &pomoc)
{
    QMessageBox m(owner);
    m.setWindowTitle(tytul);
    m.setText(tytul);
    m.setInformativeText(pomoc.join(u'\n'));
    QPushButton *tak = m.addButton(pierwszy, QMessageBox::AcceptRole);
    QPushButton *nie = m.addButton(drugi, QMessageBox::RejectRole);
    m.setDefaultButton(tak);
    // Esc counts as the second button, so leaving the dialog without a choice gives false and
    // callers can treat false as a refusal.
    m.setEscapeButton(nie);
    m.exec();
    return m.clickedButton() == tak;
}

// A restore runs for minutes on a large firm: on a thread of its own, while
// this window's loop goes on, so that the window repaints and shows it is
// busy. The bookkeeper's input waits until it has ended.
WynikObslugi odtworzWTle(const rdanebazy &dane, const QString &plik, const QString &cel, OdtworzenieBazy::Tryb tryb)
{
    // The thread captures w and petla by reference, so both must outlive it. The worker alone
    // writes w while the loop runs; this thread reads it only after join().
    WynikObslugi w;
    QEventLoop petla;
    std::thread praca([&] {
        w = OdtworzenieBazy::odtworz(dane, plik, cel, tryb);
        // Queued, so that quit() runs in the thread that owns petla. This also covers a restore
        // that ends before exec() has begun: the call waits in the event queue and stops the loop
        // once it runs, where a direct quit() would be lost.
        QMetaObject::invokeMethod(&petla, &QEventLoop::quit, Qt::QueuedConnection);
    });
    petla.exec(QEventLoop::ExcludeUserInputEvents);
    praca.join();
    return w;
}

} // namespace

void TMain_form::Kopiabazy1Click()
{
    Tdm &d = dm();
    if (d.firma.id == 0) {
        d.info_brak_firmy(this);
        return;
    }
    // Disabled around the backup so that the window takes no second command meanwhile.
    setEnabled(false);
    KopiabazyClick(d, d.firma.id, true);
    setEnabled(true);
}

// Operator, file, state of the copy and confirmation may each end the command before a restore
// starts. The wait state and the disabled window are switched on and off in pairs around each run,
// so a return put between them would leave the window locked.
void TMain_form::Odtworzeniebazyzkopii1Click()
{
    Tdm &d = dm();
    if (login_operatora.trimmed().toUpper() != QStringLiteral("ADM")) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Funkcję może uruchomić"),
                     QStringLiteral("tylko ADMINISTRATOR"), clMoneyGreen, clBlack);
        return;
    }
    const QString plik = QFileDialog::getOpenFileName(
        this, QString(), OdtworzenieBazy::proponowany_plik(konf.sciezka_backup),
        QStringLiteral("Kopie bazy (*.fbk);;Wszystkie pliki (*)"));
    if (plik.isEmpty())
        return;
    if (!QFile::exists(plik)) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wybrany plik"), QStringLiteral("nie istnieje"),
                     clYellow, clBlack);
        return;
    }
    // A backup whose bytes changed since it was made restores with other
    // amounts: the tool checks its structure, not its values.
    const SprawdzenieKopii s = OdtworzenieBazy::sprawdz(plik);
    // Two states refuse the copy outright. BezSumy only warns and leaves the decision to the
    // question below; any other state passes without a word.
    if (s.stan == SprawdzenieKopii::Stan::Niezgodna || s.stan == SprawdzenieKopii::Stan::Nieczytelna) {
        pokaz(OdtworzenieBazy::odmowa(s), clRed);
        return;
    }
    if (s.stan == SprawdzenieKopii::Stan::BezSumy)
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Kopii nie można sprawdzić."), s.opis, clYellow, clBlack);
    if (!d.taknie(QStringLiteral("Potwierdź:"),
                  QStringLiteral("Wykonać odtworzenie bazy z kopii zapasowej \"") + plik + QStringLiteral("\"?"), 2,
                  QLatin1Char('!')))
        return;
    // The login of the settings file: the database the next start would open.
    const PlikLogowania::Ustawienia u = PlikLogowania(plikWKataloguProgramu(QStringLiteral("config_qx.ini"))).czytaj();
    rdanebazy dane;
    dane.baza = u.baza;
    dane.user = u.user;
    dane.host = u.host;
    dane.password = Tdm::deszyfruj(u.password);
    d.czekaj(true);
    setEnabled(false);
    const QString cel = OdtworzenieBazy::cel(dane.baza, plik);
    // The first run uses Nowy. A result with celIstnieje set is not shown: the user is asked what
    // to do, and w is replaced by the result of a second run, or dropped if they decline.
    WynikObslugi w = odtworzWTle(dane, plik, cel, OdtworzenieBazy::Tryb::Nowy);
    setEnabled(true);
    d.czekaj(false);
    // The file an earlier restore left: over it, or under a new name, from here.
    if (w.celIstnieje) {
        // Only for the wording of the questions. The second run gets cel and tryb, not this name,
        // hence the text speaks of this one or the next free one.
        const QString nowy = OdtworzenieBazy::nowa_nazwa(cel, 2);
        const QString jest = QStringLiteral("Plik ") + w.cel + QStringLiteral(" już istnieje – pozostał po wcześniejszym odtworzeniu.\n");
        OdtworzenieBazy::Tryb tryb = OdtworzenieBazy::Tryb::NowaNazwa;
        // Both paths are normalised and compared without regard to case, so "/dane//Firma.fdb" and
        // "/dane/firma.fdb" count as the same file. Replacing is then not offered: the choice is a
        // new name or nothing.
        if (QDir::cleanPath(cel).compare(QDir::cleanPath(dane.baza), Qt::CaseInsensitive) == 0) {
            // The login names that file: it is the database in use.
            if (!d.taknie(QStringLiteral("Potwierdź:"),
                          jest + QStringLiteral("Program na nim pracuje. Odtworzyć kopię pod nową nazwą (") + nowy
                              + QStringLiteral(" lub następną wolną)?"),
                          1))
                return;
        } else {
            // Answer 1 replaces the file (Zastap), 3 ends the command with nothing more shown, and
            // 2 leaves tryb at NowaNazwa as set above.
            const int8_t o = d.taknieesc(
                QStringLiteral("Podejmij decyzję"),
                jest + QStringLiteral("Tak – zastąp ten plik kopią odtworzoną teraz,\nNie – odtwórz kopię pod nową nazwą (") + nowy
                    + QStringLiteral(" lub następną wolną),\nAnuluj – zakończ bez odtwarzania."),
                2, QLatin1Char('!'));
            if (o == 3)
                return;
            if (o == 1)
                tryb = OdtworzenieBazy::Tryb::Zastap;
        }
        d.czekaj(true);
        setEnabled(false);
        w = odtworzWTle(dane, plik, cel, tryb);
        setEnabled(true);
        d.czekaj(false);
    }
    pokaz(w, clMoneyGreen);
}

void TMain_form::Porzdkowaniebazy1Click()
{
    Tdm &d = dm();
    if (d.firma.id == 0 || !d.FBCONNf) {
        d.info_brak_firmy(this);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Uruchomić porządkowanie bazy firmy?"), 1))
        return;
    d.czekaj(true);
    setEnabled(false);
    // porzadkuj_baze works on the open connection itself and may leave it closed, which is why
    // isOpen() is asked afterwards, before the result is shown.
    const WynikObslugi w = porzadkuj_baze(*d.FBCONNf, dane_bazy, d.FB_conn_4IU.get());
    setEnabled(true);
    d.czekaj(false);
    // A firm whose database would not open again is closed.
    if (!d.FBCONNf->isOpen())
        d.zamknij_firme();
    pokaz(w, w.ok ? clMoneyGreen : clRed);
}

void TMain_form::Przenumerujrejestry1Click()
{
    Tdm &d = dm();
    if (d.firma.id == 0 || !d.FBCONNf) {
        d.info_brak_firmy(this);
        return;
    }
    if (d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Wykonać przenumerowanie rejestrów VAT?"), 1)) {
        d.czekaj(true);
        setEnabled(false);
        const WynikObslugi w = przenumeruj_rejestry(*d.FBCONNf, okres.rok);
        setEnabled(true);
        d.czekaj(false);
        pokaz(w, clMoneyGreen);
    }
    // Focus goes back to Button_QX after a run and after a No alike; only the return for a missing
    // firm skips it.
    Button_QX->setFocus();
}

void TMain_form::Panel_wersjaClick()
{
    Tdm &d = dm();
    // The icon goes out before the check and comes back only when a newer version is reported, so
    // an old notice does not outlast a failed or negative check.
    Image_new_ver->setVisible(false);
    const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(d);
    // Version and sub-version are trimmed and joined with nothing between them: "3.1 " and "07"
    // are passed on as "3.107".
    const QString zainstalowana = wersja_programu.wersja.trimmed() + wersja_programu.podwersja.trimmed();
    d.czekaj(true);
    const uslugi::WynikSprawdzenia s = uslugi::sprawdz_aktualizacje(u.aktualizacje, zainstalowana);
    d.czekaj(false);
    switch (s.stan) {
    case uslugi::WynikSprawdzenia::BladOdczytu:
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wystąpił problem z odczytem danych z serwera www"), s.blad,
                     clYellow, clBlack);
        return;
    case uslugi::WynikSprawdzenia::BrakInformacji:
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wystąpił problem"),
                     QStringLiteral("Brak informacji o nowej wersji"), clYellow, clBlack);
        return;
    case uslugi::WynikSprawdzenia::Aktualna:
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Zainstalowana wersja jest aktualna"),
                     QStringLiteral("i nie wymaga aktualizacji."), clMoneyGreen, clBlack);
        return;
    case uslugi::WynikSprawdzenia::Blad:
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wystąpił błąd"), s.blad, clYellow, clBlack);
        return;
    case uslugi::WynikSprawdzenia::Nowa:
        break;
    }
    Image_new_ver->setToolTip(QStringLiteral("Dostępna jest aktualizacja programu do ver. ") + s.nowa_wersja);
    Image_new_ver->setVisible(true);
    // A refusal here leaves the icon and its tooltip visible as a reminder. Once a download has
    // been tried, the icon is hidden whether or not it succeeded.
    if (!wybierz(this, QStringLiteral("Jest dostępna aktualizacja, ver.") + s.nowa_wersja,
                 QStringLiteral("Pobrać plik instalacyjny teraz"), QStringLiteral("Rezygnacja [Esc]"), s.co_nowego))
        return;
    d.czekaj(true, QStringLiteral("Pobieram..."));
    const uslugi::WynikPobrania p = uslugi::pobierz_instalator(u.aktualizacje, s.nowa_wersja, katalogProgramu());
    d.czekaj(false);
    Image_new_ver->setVisible(false);
    // Once set, the flag stays set: a later download that fails does not clear it.
    m_instalatorPobrany = m_instalatorPobrany || p.ok;
    if (!p.ok) {
        // An unverified download is already deleted: it is never started.
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wystąpił problem z pobraniem aktualizacji z serwera"),
                     p.blad, clYellow, clBlack);
        return;
    }
    if (!wybierz(this, QStringLiteral("Aktualizacja ") + s.nowa_wersja + QStringLiteral(" pobrana: \"") + p.plik + u'"',
                 QStringLiteral("Zainstalować teraz?"), QStringLiteral("Nie instalować teraz. [Esc]"), s.co_nowego))
        return;
    // The installer is started before the program gives anything up. If that fails, the user gets
    // a message and can go on working; only after a successful start is the window locked, the
    // host signed off and zakoncz() called.
    if (!uslugi::uruchom_instalator(p.plik, katalogProgramu())) {
        d.qq(QStringLiteral("Błąd uruchamiania Instalatora."));
        return;
    }
    setEnabled(false);
    d.wyrejestruj_hosta();
    zakoncz(0);
}

namespace {

// The first IPv4 address of an interface that is up and not the loopback.
QString adresIp()
{
    // On success the list must be released with freeifaddrs(), so the loop ends through its
    // condition and not by a return that would leak it. On failure there is nothing to free and
    // the result is empty.
    ifaddrs *lista = nullptr;
    if (getifaddrs(&lista) != 0)
        return {};
    QString wynik;
    for (ifaddrs *a = lista; a && wynik.isEmpty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ifa_addr);
        if (ntohl(in->sin_addr.s_addr) >> 24 == 127)
            continue;
        char tekst[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, tekst, sizeof tekst))
            wynik = QString::fromLatin1(tekst);
    }
    freeifaddrs(lista);
    return wynik;
}

// The system's "major.minor" (the kernel's here), "?.??" when unknown.
QString wersjaSystemu()
{
    // "5.15.0-91-generic" splits into "5", "15" and "0-91-generic" and gives "5.15". Of the second
    // part only the leading digits are kept, so "6.8-rc1" gives "6.8". With no leading digit
    // toInt() fails on the empty string and the unknown text is returned.
    const QStringList czesci = QSysInfo::kernelVersion().split(u'.');
    bool ok1 = false, ok2 = false;
    if (czesci.size() >= 2) {
        czesci.at(0).toInt(&ok1);
        QString drugi;
        for (QChar c : czesci.at(1))
            if (c.isDigit())
                drugi += c;
            else
                break;
        drugi.toInt(&ok2);
        if (ok1 && ok2)
            return czesci.at(0) + u'.' + drugi;
    }
    return QStringLiteral("?.??");
}

} // namespace

QStringList informacja_o_systemie()
{
    return {QStringLiteral("Plik uruchomieniowy: ") + QCoreApplication::applicationFilePath(),
            QStringLiteral("Folder roboczy programu: ") + katalogProgramu(),
            QStringLiteral("Lokalizacja głównej bazy danych: ") + dane_bazy.baza,
            QStringLiteral("Lokalizacja bazy danych firmy: ") + dane_bazy.bazafirmy,
            QStringLiteral("Nazwa stacji roboczej: ") + konf.nazwa_stacji + QStringLiteral(" (nr ")
                + QString::number(nr_stacji) + u')',
            QStringLiteral("Wersja systemu: ") + wersjaSystemu(), QStringLiteral("Adres IP: ") + adresIp()};
}

void TMain_form::Infosystem1Click()
{
    refekt r;
    QString tekst;
    for (const QString &l : informacja_o_systemie())
        tekst += l + u'\r';
    pokaz_tekst(this, QStringLiteral("Info System"), QStringLiteral("Informacja o systemie"), tekst, false, 0,
                QStringLiteral("Tahoma"), 716, r);
}

QString plik_pomocy_zdalnej()
{
    return QDir(katalogProgramu()).filePath(QStringLiteral("UTILS/TeamViewer_vimo.exe"));
}

void pomoc_zdalna(QWidget *owner)
{
    Tdm &d = dm();
    const QString plik = plik_pomocy_zdalnej();
    // A Windows program: on this system it is normally absent, and the user
    // is told so in the program's own words.
    if (!QFileInfo::exists(plik)) {
        d.pokaz_info(owner, QStringLiteral("KOMUNIKAT"),
                     QStringLiteral("Brak modułu pomocy zdalnej (plik: ") + plik + u')', QString(), clMoneyGreen,
                     clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Rozpocząć sesję zdalnej pomocy?"), 1))
        return;
    QWidget *okno = owner ? owner->window() : nullptr;
    d.czekaj(true);
    if (okno)
        okno->setEnabled(false);
    // startDetached() reports only whether the program could be started and does not wait for it
    // to end, so the window is locked for the start alone, not for the whole session.
    if (!QProcess::startDetached(plik, {}))
        d.pokaz_info_log(owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                         QStringLiteral("[Nie można uruchomić programu ") + plik + u']', clRed, clBlack,
                         QStringLiteral("ZdalnaPomoc#1"));
    d.czekaj(false);
    if (okno)
        okno->setEnabled(true);
}

void TMain_form::Pomoczdalna1Click()
{
    pomoc_zdalna(this);
}

} // namespace vimo::rama
