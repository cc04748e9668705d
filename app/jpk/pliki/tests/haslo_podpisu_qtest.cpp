// The key's password through the real posto, end to end: a JPK_PKPIR of the
// JPK store handed to posto, whose certificate is a PKCS#12 file or a PEM
// file with an encrypted key, the password typed into posto's question by
// the tests' plugin, the loopback stand-in of the gateway answering. A wrong
// password is asked for again and said to be wrong; a cancel leaves the file
// unsigned and unsent with the row as it was, and a later run with the right
// password signs and sends it.

#include "vimo_qtest.h"

#include <generator_jpk.h>
#include <magazyn_jpk.h>
#include <tform_ejpk.h>
#include <transmisja_jpk.h>

#include <znaczniki_jpk.h>

#include <firma_wysylki.h>
#include <srodowisko_posto.h>
#include <termin_posto.h>
#include <uslugi_standin.h>
#include <uslugi_testpki.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


#include <algorithm>

using namespace vimo;

namespace {

const char *const kHaslo = "Dobre hasło 1";

// The signer's certificate of the loopback PKI as the bookkeeper keeps it:
// a PKCS#12 file, or a PEM file with the key encrypted, both under kHaslo.
void zapiszCertyfikat(const QString &certs, bool pkcs12)
{
    QDir(certs).removeRecursively();
    QDir().mkpath(certs);
    const std::string plik = QFile::encodeName(certs + (pkcs12 ? QStringLiteral("/jan.p12") : QStringLiteral("/jan.pem")))
                                 .toStdString();
    QVERIFY(pkcs12 ? uslugitest::zapiszPkcs12Podpisu(plik, kHaslo) : uslugitest::zapiszPemPodpisu(plik, kHaslo));
}

struct Firma : vimo::testing::FirmaWysylki
{
    Firma() : FirmaWysylki(3)
    {
        firma.email = QStringLiteral("biuro@example.com");
        firma.miejscowosc = QStringLiteral("Warszawa");
        dm.firma = firma;
        jpk::setJpkAttrYear(2024);
        sprzedaz(2024, 5, "FV 1", "1000.00", {QStringLiteral("Kupiec Sp. z o.o."), QStringLiteral("Łódź"),
                                             QStringLiteral("725-001-23-45")});
        zakup(2024, 5, "ZAK 1", "400.00", "92.00");
    }

    // The book's JPK_PKPIR of May saved in the JPK store, as its manager does.
    int plikKsiegi()
    {
        jpk::ZlecenieJpk z{.rodzaj = QStringLiteral("PKPIR"), .rok = 2024, .m1 = 5, .m2 = 5,
                           .id_ks = QString::number(ksiega.id_ks)};
        QTemporaryDir tmp;
        const auto g = jpk::generujJpk(f, firma, z, tmp.path() + QStringLiteral("/JPK_temp_1"));
        if (!g || g->xml.isEmpty())
            return 0;
        const jpk::PlikJpk p{2024, 5, QStringLiteral("PKPIR"), QString::number(ksiega.id_ks)};
        const jpk::AutorJpk a{QStringLiteral("ADMIN"), 1, firma.rodzaj, firma.id_us};
        const auto w = jpk::otworzPlik(f, p, a);
        if (!w || w->empty())
            return 0;
        const int id = w->back().id;
        return jpk::zapiszWersje(f, p, {id, g->wersja, QString(), g->xml}, a) ? id : 0;
    }

    int status(int id) { return f.queryValue("SELECT status FROM jpk WHERE id = ?", {db::Value(id)}).toInt(); }
};

struct Przebieg
{
    jpk::StanOdpowiedzi stan;
    QStringList dziennik;  // the plugin's journal: what posto showed and what was done
    int wysylki = 0;       // uploads the gateway was asked to begin
    QString folder;
};

// One run of the transmitter with posto, the answers `hasla` typed into
// posto's password questions in turn.
Przebieg wyslij(Firma &fi, int id, const QString &katalog, bool pkcs12, const QStringList &hasla)
{
    Przebieg p;
    QFile::remove(katalog + QStringLiteral("/dom/klikacz.txt"));  // this run's journal only
    uslugitest::Standin s(nlohmann::json{
        {"upo", vimo::testing::upoTestowe("REF-0001", "JPK_PKPIR(2)_v1-0.xsd", vimo::testing::dzisiaj(), "JPK_PKPIR")}});
    uslugitest::SrodowiskoPosto sp(katalog + QStringLiteral("/dom"), s.origin(), QStringLiteral(VIMO_WTYCZKI));
    zapiszCertyfikat(katalog + QStringLiteral("/dom/certs"), pkcs12);
    qputenv("VIMO_KLIKACZ_HASLA", hasla.join(u'\n').toUtf8());
    jpk::UstawieniaTransmisji u;
    u.tabela = QStringLiteral("jpk");
    u.id = id;
    u.jaka_dekl = jpk::rodzajJpk(QStringLiteral("PKPIR"));
    u.dekl = true;
    u.ewid = true;
    u.katalogProgramu = katalog + QStringLiteral("/program");
    u.programPosto = jpk::programPosto();
    u.firma = fi.firma;
    jpk::TransmisjaJpk t(fi.f, u);
    if (t.przygotuj()) {
        bool koniec = false;
        QObject::connect(&t, &jpk::TransmisjaJpk::zakonczono, [&](bool, const jpk::StanOdpowiedzi &st) {
            p.stan = st;
            koniec = true;
        });
        const uslugitest::TerminPosto termin(QStringLiteral("posto, awaited by TransmisjaJpk"), std::chrono::seconds(120),
                                             u.programPosto, [&sp] { return sp.dziennik(); });
        t.uruchom();
        // posto stopped at its bound ends the transmission as one that crashed
        if (!QTest::qWaitFor([&] { return koniec; }, 135000))
            QTest::qFail("\"TransmisjaJpk::zakonczono\" did not come within 135 s", __FILE__, __LINE__);
    } else {
        qWarning() << t.komunikat();
    }
    qunsetenv("VIMO_KLIKACZ_HASLA");
    p.dziennik = sp.dziennik().split(u'\n', Qt::SkipEmptyParts);
    p.wysylki = int(s.zadania("POST", "/api/Storage/InitUploadSigned").size());
    p.folder = t.xmldir();
    return p;
}

// The password questions posto asked: "P" the first question for the file,
// "N" one that said the password before was wrong.
QString pytania(const QStringList &dziennik)
{
    QString w;
    for (const QString &l : dziennik) {
        if (!l.startsWith(QStringLiteral("hasło: ")))
            continue;
        if (l.startsWith(QStringLiteral("hasło: Nieprawidłowe hasło. Podaj hasło ponownie.  Hasło klucza prywatnego certyfikatu z pliku: ")))
            w += u'N';
        else if (l.startsWith(QStringLiteral("hasło: Hasło klucza prywatnego certyfikatu z pliku: ")))
            w += u'P';
        else
            w += u'?';
    }
    return w;
}

struct Wiersz
{
    const char *why;
    QStringList hasla;
    const char *pytania;      // see pytania()
    bool wyslano;             // signed and sent in this run
    QStringList widziane;     // journal lines posto showed, in this order
};

void przebiegiHasla(bool pkcs12)
{
    const QString plik = pkcs12 ? QStringLiteral("jan.p12") : QStringLiteral("jan.pem");
    const QString zle = QStringLiteral("zle");
    const QString anuluj = QStringLiteral("<anuluj>");
    const QString dobre = QString::fromUtf8(kHaslo);
    const QString podpisany = QStringLiteral("wiadomości: Plik  JPK.XML prawidłowo podpisany certyfikatem ");
    const QString zleHaslo = QStringLiteral("Nieprawidłowe hasło klucza prywatnego certyfikatu (plik ") + plik + u')';
    const QString bezHasla = QStringLiteral("Nie podano hasła klucza prywatnego certyfikatu (plik ") + plik + u')';
    // A PKCS#12 file is opened (and its key unlocked) when posto lists the
    // certificates; an encrypted PEM key when the file is signed.
    const QList<Wiersz> wiersze = pkcs12
        ? QList<Wiersz>{
              {"right password first", {dobre}, "P", true, {QStringLiteral("klik: Wybierz certyfikat"), podpisany}},
              {"one wrong, then right", {zle, dobre}, "PN", true, {QStringLiteral("klik: Wybierz certyfikat"), podpisany}},
              {"three wrong, asked again from the list, then cancelled", {zle, zle, zle, anuluj}, "PNNN", false,
               {QStringLiteral("lista: Nie odczytano certyfikatu | ") + zleHaslo,
                QStringLiteral("klik: Podaj hasło ponownie"), QStringLiteral("anuluj hasło"),
                QStringLiteral("lista: Nie odczytano certyfikatu | ") + bezHasla, QStringLiteral("klik: Anuluj"),
                QStringLiteral("zamykam posto")}},
          }
        : QList<Wiersz>{
              {"right password first", {dobre}, "P", true, {QStringLiteral("klik: Wybierz certyfikat"), podpisany}},
              {"one wrong, then right", {zle, dobre}, "PN", true, {QStringLiteral("klik: Wybierz certyfikat"), podpisany}},
              {"three wrong, signed again, then cancelled", {zle, zle, zle, anuluj}, "PNNN", false,
               {QStringLiteral("wiadomości: Błąd podpisywania ") + zleHaslo, QStringLiteral("klik: Podpisz certyfikatem"),
                QStringLiteral("anuluj hasło"), QStringLiteral("wiadomości: Błąd podpisywania ") + bezHasla,
                QStringLiteral("zamykam posto")}},
          };
    for (const Wiersz &w : wiersze) {
        qInfo() << (pkcs12 ? "PKCS#12:" : "PEM:") << w.why;
        Firma fi;
        const int id = fi.plikKsiegi();
        QVERIFY(id > 0);
        const int status0 = fi.status(id);
        QTemporaryDir kat;
        const Przebieg p = wyslij(fi, id, kat.path(), pkcs12, w.hasla);
        const QString dziennik = p.dziennik.join(u'\n');
        QVERIFY2(!dziennik.contains(QStringLiteral("koniec czasu")), qPrintable(dziennik));
        QCOMPARE(pytania(p.dziennik), QString::fromLatin1(w.pytania));
        // what posto showed, in order
        qsizetype od = 0;
        for (const QString &t : w.widziane) {
            const auto it = std::find_if(p.dziennik.begin() + od, p.dziennik.end(),
                                         [&t](const QString &l) { return l.startsWith(t); });
            QVERIFY2(it != p.dziennik.end(), qPrintable(t + QStringLiteral("\n---\n") + dziennik));
            od = it - p.dziennik.begin() + 1;
        }
        if (w.wyslano) {
            QCOMPARE(p.wysylki, 1);
            QCOMPARE(p.stan.status, 16);
            QCOMPARE(fi.status(id), 16);
            continue;
        }
        // nothing sent, nothing half made: the row as it was, the folder
        // without a signed or a packed file, posto's answer back at signing
        QCOMPARE(p.wysylki, 0);
        // posto's reason stays in posto: the program reads an answer without
        // a code ("Brak odpowiedzi z e-Wyslo JPK") and changes nothing
        QVERIFY(p.stan.brakOdpowiedzi);
        QCOMPARE(p.stan.status, status0);
        QCOMPARE(fi.status(id), status0);
        const QStringList zostalo = QDir(p.folder).entryList({QStringLiteral("JPK.XML.*")}, QDir::Files);
        QVERIFY2(zostalo.isEmpty(), qPrintable(zostalo.join(u' ')));
        QCOMPARE(uslugitest::wczytajPlik(p.folder + QStringLiteral("/dokument.ini")).find("progress=1") != std::string::npos,
                 true);
        // the bookkeeper comes back with the right password
        const Przebieg drugi = wyslij(fi, id, kat.path(), pkcs12, {dobre});
        QCOMPARE(pytania(drugi.dziennik), QStringLiteral("P"));
        QCOMPARE(drugi.wysylki, 1);
        QCOMPARE(drugi.stan.status, 16);
        QCOMPARE(fi.status(id), 16);
    }
}

} // namespace

class HasloPodpisuPkcs12 : public QObject
{
    Q_OBJECT
private slots:
    void hasloWpisanePrzyLiscieCertyfikatow() { przebiegiHasla(true); }
};

VIMO_QTEST(HasloPodpisuPkcs12)

class HasloPodpisuPem : public QObject
{
    Q_OBJECT
private slots:
    void hasloWpisanePrzyPodpisie() { przebiegiHasla(false); }
};

VIMO_QTEST(HasloPodpisuPem)
#include "haslo_podpisu_qtest.moc"
