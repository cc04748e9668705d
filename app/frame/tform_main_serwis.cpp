// The main window's database service commands and the update check: the
// questions and messages here, the work in obsluga_bazy and vimo_uslugi.

#include "tform_main.h"

#include "logowanie_bazy.h"
#include "obsluga_bazy.h"
#include "sciezki.h"
#include "tdm.h"

#include <aktualizacje.h>
#include <ustawienia_uslug.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vimo {

namespace {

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
    m.setEscapeButton(nie);
    m.exec();
    return m.clickedButton() == tak;
}

} // namespace

void TMain_form::Kopiabazy1Click()
{
    Tdm &d = dm();
    if (d.firma.id == 0) {
        d.info_brak_firmy(this);
        return;
    }
    setEnabled(false);
    KopiabazyClick(d, d.firma.id, true);
    setEnabled(true);
}

void TMain_form::Odtworzeniebazyzkopii1Click()
{
    Tdm &d = dm();
    if (login_operatora.trimmed().toUpper() != QStringLiteral("ADM")) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Funkcję może uruchomić"),
                     QStringLiteral("tylko ADMINISTRATOR"), clMoneyGreen, clBlack);
        return;
    }
    const QString plik = QFileDialog::getOpenFileName(
        this, QString(), OdtworzenieBazy::proponowany_plik(konf.sciezka_backup, QDate::currentDate()),
        QStringLiteral("Kopie bazy (*.fbk);;Wszystkie pliki (*)"));
    if (plik.isEmpty())
        return;
    if (!QFile::exists(plik)) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wybrany plik"), QStringLiteral("nie istnieje"),
                     clYellow, clBlack);
        return;
    }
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
    const WynikObslugi w = OdtworzenieBazy::odtworz(dane, plik, OdtworzenieBazy::cel(dane.baza, plik));
    setEnabled(true);
    d.czekaj(false);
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
    Button_QX->setFocus();
}

void TMain_form::Panel_wersjaClick()
{
    Tdm &d = dm();
    Image_new_ver->setVisible(false);
    const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(d);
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
    if (!wybierz(this, QStringLiteral("Jest dostępna aktualizacja, ver.") + s.nowa_wersja,
                 QStringLiteral("Pobrać plik instalacyjny teraz"), QStringLiteral("Rezygnacja [Esc]"), s.co_nowego))
        return;
    d.czekaj(true, QStringLiteral("Pobieram..."));
    const uslugi::WynikPobrania p = uslugi::pobierz_instalator(u.aktualizacje, s.nowa_wersja, katalogProgramu());
    d.czekaj(false);
    Image_new_ver->setVisible(false);
    if (!p.ok) {
        // An unverified download is already deleted: it is never started.
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wystąpił problem z pobraniem aktualizacji z serwera"),
                     p.blad, clYellow, clBlack);
        return;
    }
    if (!wybierz(this, QStringLiteral("Aktualizacja ") + s.nowa_wersja + QStringLiteral(" pobrana: \"") + p.plik + u'"',
                 QStringLiteral("Zainstalować teraz?"), QStringLiteral("Nie instalować teraz. [Esc]"), s.co_nowego))
        return;
    if (!uslugi::uruchom_instalator(p.plik, katalogProgramu())) {
        d.qq(QStringLiteral("Błąd uruchamiania Instalatora."));
        return;
    }
    setEnabled(false);
    d.wyrejestruj_hosta();
    zakoncz(0);
}

} // namespace vimo
