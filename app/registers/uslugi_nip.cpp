#include "uslugi_nip.h"

#include "komunikaty_rejestrow.h"

#include <tdm.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    uslugi::ZapytanieRejestru z = m_wzor;
    z.nip = cyfry;
    return uslugi::GetCompanyData(klient, z, m_ustawienia.gus_klucze);
}

uslugi::ZapytanieRejestru wzorZapytaniaRejestru()
{
    uslugi::ZapytanieRejestru z;
    if (wariant_programu == 2) {
        z.nipUzytkownika = Tdm::stringcyfrowy(dane_biura.nip);
        z.identyfikator = dane_biura.nazwa.trimmed();
    } else if (Tdm::hasInstance()) {
        z.nipUzytkownika = Tdm::stringcyfrowy(dm().firma.dane_listy.nip);
        z.identyfikator = dm().firma.dane_listy.nazwa.trimmed();
    }
    z.wersja = (wersja_programu.wersja + wersja_programu.podwersja).trimmed();
    return z;
}

FabrykaUslugNip &fabrykaUslugNip()
{
    static FabrykaUslugNip f;
    return f;
}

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
    if (on)
        czekaj->repaint();
    QApplication::processEvents();
}

// "Pobrane informacje": what the register gave, each value copyable.
class TForm_GUS : public QDialog
{
public:
    TForm_GUS(QWidget *owner, const QString &nip, const uslugi::TBIR1RegonNip &r) : QDialog(owner)
    {
        setObjectName(QStringLiteral("TForm_GUS"));
        setWindowTitle(QStringLiteral("Pobrane informacje"));
        auto *l = new QVBoxLayout(this);
        auto grupa = [&](const QString &tytul) {
            auto *g = new QGroupBox(tytul, this);
            l->addWidget(g);
            return new QGridLayout(g);
        };
        auto wartosc = [&](const char *nazwa, const QString &tekst) {
            auto *e = new QLabel(tekst.trimmed(), this);
            e->setObjectName(QString::fromLatin1(nazwa));
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
            e->setTextInteractionFlags(Qt::TextSelectableByMouse);
            return e;
        };
        grupa(QStringLiteral(" NIP "))->addWidget(wartosc("Label_NIP", nip), 0, 0);
        QGridLayout *s = grupa(QStringLiteral(" Status "));
        const QString kolor = r.statusVat.trimmed().startsWith(u'C') ? QStringLiteral("color: green")
                                                                     : QStringLiteral("color: red");
        QLabel *vs = wartosc("Label_vat_stat", r.statusVat);
        QLabel *vo = wartosc("Label_vat_opis", r.opisVat);
        vs->setStyleSheet(kolor);
        vo->setStyleSheet(kolor);
        s->addWidget(vs, 0, 0);
        s->addWidget(vo, 0, 1);
        QLabel *end = wartosc("Label_end", QString());
        end->setStyleSheet(QStringLiteral("color: red"));
        end->setVisible(zakonczylDzialalnosc(r));
        if (zakonczylDzialalnosc(r))
            end->setText(QStringLiteral("Data zakończenia działalności: ")
                         + Tdm::formdate(r.DataZakonczeniaDzialalnosci.date, QStringLiteral("dd.mm.yyyy")));
        s->addWidget(end, 1, 0, 1, 2);
        QGridLayout *d = grupa(QStringLiteral(" Dane podmiotu "));
        const std::pair<const char *, std::pair<const char *, QString>> pola[] = {
            {"Nazwa", {"Label_nazwa", r.Nazwa}},        {"REGON", {"Label_REGON", r.REGON}},
            {"Kod", {"Label_kod", r.KodPocztowy}},      {"Ulica", {"Label_ulica", r.Ulica}},
            {"Województwo", {"Label_woj", r.Wojewodztwo}}, {"Powiat", {"Label_powiat", r.Powiat}},
            {"Gmina", {"Label_gmina", r.Gmina}},        {"Miejscowość", {"Label_miejscowosc", r.Miejscowosc}},
            {"Nr domu", {"Label_nrd", r.NrNieruchomosci}}, {"Nr lokalu", {"Label_nrl", r.NrLokalu}},
            {"Tel.", {"Label_tel", r.Telefon}},         {"eMail", {"Label_email", r.eMail}}};
        int w = 0;
        for (const auto &[opis, p] : pola) {
            d->addWidget(new QLabel(QString::fromUtf8(opis), this), w, 0);
            d->addWidget(wartosc(p.first, p.second), w, 1);
            ++w;
        }
        auto *zamknij = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
        zamknij->setObjectName(QStringLiteral("Button_esc"));
        zamknij->setAutoDefault(false);
        connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
        l->addWidget(zamknij, 0, Qt::AlignRight);
    }
};

} // namespace

void dane_vies(QWidget *owner, const QString &kraj, const QString &numer, QLabel *czekaj)
{
    pokazCzekaj(czekaj, true);
    const uslugi::TVatEuStatus s = uslugiNip()->vies(kraj, numer);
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
    if (Tdm::jnip_ue(n, okres.rok).ok) {
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("NIP kraju UE - niezweryfikowany"));
        return {};
    }
    if (!Tdm::nip_pl_ok(n)) {
        info(owner, QStringLiteral("UWAGA"), QStringLiteral("Błąd w NIP"), QStringLiteral("(lub poza UE)"));
        return {};
    }
    pokazCzekaj(czekaj, true);
    const uslugi::TBIR1RegonNip r = uslugiNip()->rejestr(Tdm::stringcyfrowy(n));
    pokazCzekaj(czekaj, false);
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

} // namespace vimo::registers
