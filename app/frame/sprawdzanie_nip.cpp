/*
 * Routes a contractor's tax number to the EU VAT check or to the Polish company register and shows
 * the outcome in a message box or a dialog. sprawdz_nip picks the route; either look-up reads its
 * service settings from the main data module, shows the caller's wait label around the blocking
 * call and hides it before reporting. The register answer is also returned, and
 * kontrahent_z_rejestru turns such an answer into contractor fields.
 */
#include "sprawdzanie_nip.h"

#include "polecenia_uslug.h"

#include "tdm.h"
#include "tform_gus.h"

#include <kolory.h>
#include <ustawienia_uslug.h>
#include <vies.h>

#include <QApplication>
#include <QLabel>

namespace vimo {

namespace {

void pokazCzekaj(QLabel *czekaj, bool widoczny)
{
    // The look-up that follows holds this thread, so the label must be painted now or it would
    // appear only afterwards. User input is left in the queue meanwhile, so a click cannot start a
    // second look-up from here.
    if (!czekaj)
        return;
    czekaj->setVisible(widoczny);
    if (widoczny) {
        czekaj->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// The NIP and identification value of whoever runs the program: the
// office in the office edition, else the open firm.
uslugi::ZapytanieRejestru zapytanie(const QString &cyfry)
{
    uslugi::ZapytanieRejestru z;
    z.nip = cyfry;
    z.nipUzytkownika = Tdm::stringcyfrowy(wariant_programu == 2 ? dane_biura.nip : dm().firma.dane_listy.nip);
    z.identyfikator = dm().konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("gus_identyfikator"), QString()).trimmed();
    z.wersja = wersja_programu.wersja.trimmed() + wersja_programu.podwersja.trimmed();
    return z;
}

QString utnij50(const QString &t, bool &obcieto)
{
    // Exactly 50 characters pass whole with the flag false; 51 lose the last one and set it.
    obcieto = t.size() > 50;
    return t.left(50);
}

} // namespace

void dane_vies(QWidget *, const QString &nip_eu, const QString &nip_nn, QLabel *czekaj)
{
    pokazCzekaj(czekaj, true);
    uslugi::TVatEuStatus s;
    // An exception from the settings or the call becomes ok == false, so the label is still hidden
    // and the "could not check" message appears.
    try {
        const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(dm());
        s = uslugi::checkVatEu(nip_eu, nip_nn, u.vies_adres, u.siec);
    } catch (const std::exception &e) {
        s.ok = false;
        s.errorMessage = QString::fromUtf8(e.what());
    }
    pokazCzekaj(czekaj, false);
    // ok says an answer came, valid what it was: a refused number shows red, a missing answer
    // yellow.
    if (s.ok && s.valid)
        dm().pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Tak, numer VAT aktywny"),
                        QStringLiteral("w obrębie UE"), 0x008000, clBlack);
    else if (s.ok)
        dm().pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Nieważny numer VAT dla transakcji"),
                        QStringLiteral("transgranicznych w obrębie UE"), clRed, clBlack);
    else
        dm().pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Nie udało się sprawdzić"),
                        QStringLiteral("statusu firmy VIES"), clYellow, clBlack);
}

uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj)
{
    const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(dm());
    uslugi::KlientRejestruHttps klient(u.gus_host, u.gus_port, u.siec);
    return dane_gus(owner, nip, czekaj, klient);
}

uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj, uslugi::KlientRejestru &klient)
{
    uslugi::TBIR1RegonNip r;
    Tdm &d = dm();
    // Numbers turned down before the query return a default-constructed result; after the query
    // the register's answer is returned even when it reports an error.
    if (nip.trimmed().isEmpty()) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Pusty NIP"), QString(), clYellow, clBlack);
        return r;
    }
    if (!Tdm::nip_pl_ok(nip)) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Błąd w NIP"), QStringLiteral("(lub poza UE)"),
                     clYellow, clBlack);
        return r;
    }
    pokazCzekaj(czekaj, true);
    // Only the first two characters are tested: a number that passed the check above but carries
    // an EU country prefix never reaches the register.
    if (Tdm::jnip_ue(nip.trimmed().left(2)).ok) {
        pokazCzekaj(czekaj, false);
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("NIP kraju UE - niezweryfikowany"), QString(),
                     clYellow, clBlack);
        return r;
    }
    const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(d);
    r = uslugi::GetCompanyData(klient, zapytanie(Tdm::stringcyfrowy(nip)), u.gus_klucze);
    pokazCzekaj(czekaj, false);
    if (!r.ok) {
        d.pokaz_info(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), r.Info, clRed, clBlack);
        return r;
    }
    // Here r.ok is true, yet a NIP starting with "?" marks unusable data explained by Info. A
    // caller testing ok alone would take it as good.
    if (r.NIP.trimmed().startsWith(u'?')) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Błędne dane"), r.Info, clYellow, clBlack);
        return r;
    }
    TForm_GUS f(owner, nip.trimmed(), r);
    f.exec();
    return r;
}

void sprawdz_nip(QWidget *owner, const QString &nip, QLabel *czekaj)
{
    // A recognised EU number goes on split into country and number; anything else takes the
    // register route, its result dropped.
    const TNIPUE ue = Tdm::jnip_ue(nip);
    if (ue.ok)
        dane_vies(owner, ue.kraj, ue.numer, czekaj);
    else
        dane_gus(owner, nip.trimmed(), czekaj);
}

KontrahentZRejestru kontrahent_z_rejestru(const uslugi::TBIR1RegonNip &r)
{
    KontrahentZRejestru k;
    // Trimming comes before cutting, so outer blanks neither use up the 50 characters nor raise
    // the flag.
    k.nazwa = utnij50(r.Nazwa.trimmed(), k.nazwaObcieta);
    k.adres = utnij50(Tdm::make_adres(r.KodPocztowy.trimmed(), r.Miejscowosc.trimmed(), r.Ulica.trimmed(),
                                      r.NrNieruchomosci.trimmed(), r.NrLokalu.trimmed())
                          .trimmed(),
                      k.adresObciety);
    k.nip = r.NIP.trimmed();
    k.regon = r.REGON.trimmed();
    k.tel = r.Telefon.trimmed();
    k.email = r.eMail.trimmed();
    return k;
}

} // namespace vimo
