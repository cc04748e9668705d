/*
 * Checks a contractor's tax number and turns the answer into boxes, fields and warnings for the
 * screens. sprawdz_nip sends a number with an EU prefix to dane_vies and any other to dane_gus;
 * both take a service object from uslugiNip(), catch what the call throws and show the outcome.
 * The state they share is the factory behind fabrykaUslugNip: while it is empty, a network service
 * is built from the stored settings. Interpreting functions such as jestFirma and
 * ostrzezeniaRejestru work on an answer alone and need no widget.
 */
#include "uslugi_nip.h"

#include "komunikaty_rejestrow.h"
#include "tform_gus.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <QApplication>
#include <QLabel>

#include <exception>

namespace vimo::registers {

UslugiNipSieciowe::UslugiNipSieciowe(uslugi::UstawieniaUslug ustawienia, uslugi::ZapytanieRejestru wzor)
    : m_ustawienia(std::move(ustawienia)), m_wzor(std::move(wzor))
{
}

uslugi::TVatEuStatus UslugiNipSieciowe::vies(const QString &kraj, const QString &numer)
{
    return uslugi::checkVatEu(kraj, numer, m_ustawienia.vies_adres, m_ustawienia.siec);
}

uslugi::TBIR1RegonNip UslugiNipSieciowe::rejestr(const QString &cyfry)
{
    uslugi::KlientRejestruHttps klient(m_ustawienia.gus_host, m_ustawienia.gus_port, m_ustawienia.siec);
    // The template is copied, so the number asked about stays out of m_wzor and the next call
    // starts from the same identification.
    uslugi::ZapytanieRejestru z = m_wzor;
    z.nip = cyfry;
    return uslugi::GetCompanyData(klient, z, m_ustawienia.gus_klucze);
}

uslugi::ZapytanieRejestru wzorZapytaniaRejestru()
{
    uslugi::ZapytanieRejestru z;
    // Variant 2 takes the office data even when a data module exists. With neither source the two
    // fields stay as constructed and just the version is filled in.
    if (wariant_programu == 2) {
        z.nipUzytkownika = Tdm::stringcyfrowy(dane_biura.nip);
        z.identyfikator = dane_biura.nazwa.trimmed();
    } else if (Tdm::hasInstance()) {
        z.nipUzytkownika = Tdm::stringcyfrowy(dm().firma.dane_listy.nip);
        z.identyfikator = dm().firma.dane_listy.nazwa.trimmed();
    }
    // The installation may keep the value the look-up server expects.
    if (Tdm::hasInstance()) {
        const QString ustawiony = dm().konfiguracja_czytaj(QStringLiteral("konfiguracja"),
                                                           QStringLiteral("gus_identyfikator"), QString()).trimmed();
        if (!ustawiony.isEmpty())
            z.identyfikator = ustawiony;
    }
    z.wersja = (wersja_programu.wersja + wersja_programu.podwersja).trimmed();
    return z;
}

FabrykaUslugNip &fabrykaUslugNip()
{
    static FabrykaUslugNip f;
    return f;
}

// Each call makes a new object, so changed settings count from the next look-up on.
std::unique_ptr<UslugiNip> uslugiNip()
{
    if (fabrykaUslugNip())
        return fabrykaUslugNip()();
    return std::make_unique<UslugiNipSieciowe>(uslugi::czytaj_ustawienia_uslug(dm()), wzorZapytaniaRejestru());
}

bool jestFirma(const uslugi::TBIR1RegonNip &r)
{
    return r.ok && !r.NIP.trimmed().startsWith(u'?');
}

bool zakonczylDzialalnosc(const uslugi::TBIR1RegonNip &r)
{
    // An invalid QDate has year 0, so it counts as no end of activity.
    return r.DataZakonczeniaDzialalnosci.date.toQDate().year() > 2000;
}

QString adresZRejestru(const uslugi::TBIR1RegonNip &r)
{
    return Tdm::make_adres(r.KodPocztowy, r.Miejscowosc, r.Ulica, r.NrNieruchomosci, r.NrLokalu).trimmed();
}

QString adresZVies(const QString &adres)
{
    QString a = adres.trimmed();
    a.replace(u'\n', u' ');
    a.replace(u'\r', u' ');
    return a;
}

QString proponowanyLogo(const QString &nazwa)
{
    const QString n = nazwa.trimmed();
    QString logo = n.left(20);
    if (n.size() > 20 && n.at(20) != u' ') {
        QString l = logo;
        // "Przedsiębiorstwo Handlowe" is cut to "Przedsiębiorstwo Han"; the next character is "d",
        // so letters go until the text ends in a space, leaving "Przedsiębiorstwo". If no space
        // turns up by the time 4 characters are left, the plain cut at 20 stays.
        while (l.size() > 4 && !l.endsWith(u' '))
            l.chop(1);
        if (l.endsWith(u' '))
            logo = l;
    }
    return logo.trimmed();
}

std::vector<std::pair<QString, QString>> ostrzezeniaRejestru(const uslugi::TBIR1RegonNip &r)
{
    std::vector<std::pair<QString, QString>> w;
    // A firm that has ended its activity gets the end date alone; its VAT status is not reported
    // as well.
    if (!zakonczylDzialalnosc(r)) {
        if (!r.statusVat.trimmed().startsWith(u'C'))
            w.emplace_back(QStringLiteral("Status podatnika VAT = ") + r.statusVat.trimmed().left(1), r.opisVat.trimmed());
    } else {
        w.emplace_back(QStringLiteral("Data zakończenia działalności"),
                       Tdm::formdate(r.DataZakonczeniaDzialalnosci.date, QStringLiteral("dd.mm.yyyy")));
    }
    return w;
}

namespace {

void pokazCzekaj(QLabel *czekaj, bool on)
{
    if (!czekaj)
        return;
    czekaj->setVisible(on);
    // Painted at once, because the look-up that follows keeps this thread busy until the answer is
    // there.
    if (on)
        czekaj->repaint();
    // Only painting: a key pressed while the service is asked must not
    // start another look-up under this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void dane_vies(QWidget *owner, const QString &kraj, const QString &numer, QLabel *czekaj)
{
    pokazCzekaj(czekaj, true);
    uslugi::TVatEuStatus s;
    try {
        s = uslugiNip()->vies(kraj, numer);
    } catch (const std::exception &e) {
        s = {};
        s.errorMessage = tekstBledu(e);
    }
    // Reached after a failure too, since the exception was caught above; the label is gone before
    // the box opens.
    pokazCzekaj(czekaj, false);
    Tdm &d = dm();
    if (s.ok && s.valid)
        d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Tak, numer VAT aktywny"),
                     QStringLiteral("w obrębie UE"), 0x008000, clBlack);
    else if (s.ok)
        d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Nieważny numer VAT dla transakcji"),
                     QStringLiteral("transgranicznych w obrębie UE"), clRed, clBlack);
    else
        d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Nie udało się sprawdzić"),
                     QStringLiteral("statusu firmy VIES"), clYellow, clBlack);
}

uslugi::TBIR1RegonNip dane_gus(QWidget *owner, const QString &nip, QLabel *czekaj)
{
    const QString n = nip.trimmed();
    if (n.isEmpty()) {
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("Pusty NIP"));
        return {};
    }
    if (!Tdm::nip_pl_ok(n)) {
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("Błąd w NIP"), QStringLiteral("(lub poza UE)"));
        return {};
    }
    pokazCzekaj(czekaj, true);
    if (Tdm::jnip_ue(n, okres.rok).ok) {
        pokazCzekaj(czekaj, false);
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("NIP kraju UE - niezweryfikowany"));
        return {};
    }
    uslugi::TBIR1RegonNip r;
    try {
        r = uslugiNip()->rejestr(Tdm::stringcyfrowy(n));
    } catch (const std::exception &e) {
        r = {};
        r.Info = tekstBledu(e);
    }
    pokazCzekaj(czekaj, false);
    // Three outcomes: a firm opens the window, an answer without a firm (NIP beginning "?") shows
    // the register's Info, and a failed call shows its Info, which may be the text of the
    // exception caught above.
    if (jestFirma(r)) {
        TForm_GUS okno(owner, n, r);
        okno.exec();
    } else if (r.ok) {
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("Błędne dane"), r.Info);
    } else {
        info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), r.Info);
    }
    return r;
}

void sprawdz_nip(QWidget *owner, const QString &nip, QLabel *czekaj)
{
    const TNIPUE ue = Tdm::jnip_ue(nip, okres.rok);
    if (ue.ok)
        dane_vies(owner, ue.kraj, ue.numer, czekaj);
    else
        dane_gus(owner, nip.trimmed(), czekaj);
}

namespace {

QString utnijGus50(const QString &t, bool &obcieto)
{
    obcieto = t.size() > 50;
    return t.left(50);
}

} // namespace

// Lengths are measured after trimming: a name of 50 characters is kept with nazwaObcieta false,
// one of 51 loses its last character and sets the flag. An answer without a firm leaves the fields
// empty.
KontrahentZRejestru kontrahent_z_rejestru(const uslugi::TBIR1RegonNip &r)
{
    KontrahentZRejestru k;
    if (!jestFirma(r))
        return k;
    k.nazwa = utnijGus50(r.Nazwa.trimmed(), k.nazwaObcieta);
    k.adres = utnijGus50(adresZRejestru(r), k.adresObciety);
    k.nip = r.NIP.trimmed();
    k.regon = r.REGON.trimmed();
    k.tel = r.Telefon.trimmed();
    k.email = r.eMail.trimmed();
    return k;
}

} // namespace vimo::registers
