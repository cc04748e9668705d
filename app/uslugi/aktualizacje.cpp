/*
 * Looks on an update server for a newer version of the program, then downloads, verifies and
 * starts its installer. The check reads a version file and a list of changes and compares the
 * server's version with the installed one. The download writes the installer without execute
 * permission, checks its signature against the producer's public key on disk, and only then makes
 * it executable; a file that fails is deleted. Failures come back as a state or flag with a
 * message in the returned structure, so a caller looks at that before it uses the version or the
 * path.
 */
#include "aktualizacje.h"

#include <odczyt_pliku_qt.h>
#include <tdm.h>
#include <zapis_pliku_qt.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace vimo::uslugi {

namespace {

const QString kBrakAdresu = QStringLiteral("Brak adresu serwera aktualizacji w ustawieniach");

// Yields one entry per line, with Windows line ends normalised: "a\r\nb\r\n" gives "a" and "b".
// The empty entry after a final line end is dropped, so empty content gives an empty list, not one
// blank line.
QStringList linieTekstu(const QByteArray &tresc)
{
    QString t = QString::fromUtf8(tresc);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = t.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

struct ZwolnijKlucz { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct ZwolnijCtx { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };

} // namespace

// Collects the lines above the first heading whose version is not newer than the installed one, so
// the list has to run from newest to oldest. With headings for versions 3, 2 and 1 and version 2
// installed, only the section of 3 is returned.
QStringList co_nowego(const QStringList &linie, const QString &zainstalowana)
{
    QStringList L;
    if (linie.isEmpty() || linie.first().trimmed().isEmpty())
        return L;
    const auto moja = Tdm::wylicz_ver(zainstalowana);
    for (const QString &surowa : linie) {
        const QString t = surowa.trimmed();
        if (!t.startsWith(QStringLiteral("wersja"))) {
            L << QStringLiteral("   ") + t;
            continue;
        }
        // Skips the six letters of "wersja" and reads at most twelve characters after them. If
        // either version cannot be parsed, the heading is kept and the reading goes on.
        const auto jej = Tdm::wylicz_ver(t.mid(6, 12).trimmed());
        if (moja && jej && *moja >= *jej)
            break;
        L << t;
    }
    // A single line gets no title. The prepends run in reverse, so the title ends up above the
    // rule.
    if (L.size() > 1) {
        L.prepend(QString(27, QLatin1Char('_')));
        L.prepend(QStringLiteral("Co nowego:"));
    }
    return L;
}

// No value means that the address is blank or the download failed; an empty string means that the
// server answered with an empty file.
std::optional<QString> AktualizacjeSerwera::wersjaNaSerwerze()
{
    if (m_u.adres.trimmed().isEmpty())
        return std::nullopt;
    const OdpowiedzHttp wer = pobierz(polacz(m_u.adres, QStringLiteral("vimoqxvz_ver.txt")), m_u.siec);
    if (!wer.ok())
        return std::nullopt;
    const QStringList linie = linieTekstu(wer.tresc);
    return linie.isEmpty() ? QString() : linie.first();
}

WynikSprawdzenia sprawdz_aktualizacje(const UstawieniaAktualizacji &u, const QString &zainstalowana)
{
    WynikSprawdzenia w;
    if (u.adres.trimmed().isEmpty()) {
        w.stan = WynikSprawdzenia::BladOdczytu;
        w.blad = kBrakAdresu;
        return w;
    }
    const OdpowiedzHttp wer = pobierz(polacz(u.adres, QStringLiteral("vimoqxvz_ver.txt")), u.siec);
    if (!wer.ok()) {
        w.stan = WynikSprawdzenia::BladOdczytu;
        w.blad = wer.opisBledu();
        return w;
    }
    // Fetched before the versions are compared, so a failure here is reported as a read error even
    // when the installed version is current.
    const OdpowiedzHttp zmiany = pobierz(polacz(u.adres, QStringLiteral("co_nowego_qx_vz.txt")), u.siec);
    if (!zmiany.ok()) {
        w.stan = WynikSprawdzenia::BladOdczytu;
        w.blad = zmiany.opisBledu();
        return w;
    }
    const QStringList wersje = linieTekstu(wer.tresc);
    if (wersje.isEmpty() || wersje.first().trimmed().isEmpty()) {
        w.stan = WynikSprawdzenia::BrakInformacji;
        return w;
    }
    w.nowa_wersja = wersje.first().trimmed();
    const auto nowa = Tdm::wylicz_ver(w.nowa_wersja);
    const auto moja = Tdm::wylicz_ver(zainstalowana);
    if (!nowa || !moja) {
        w.stan = WynikSprawdzenia::Blad;
        // Names the text that could not be parsed; if neither could, the server's.
        w.blad = QStringLiteral("'") + (nowa ? zainstalowana : w.nowa_wersja) + QStringLiteral("' is not a valid integer value");
        return w;
    }
    if (*nowa <= *moja) {
        w.stan = WynikSprawdzenia::Aktualna;
        return w;
    }
    w.stan = WynikSprawdzenia::Nowa;
    w.co_nowego = co_nowego(linieTekstu(zmiany.tresc), zainstalowana);
    return w;
}

// Only the first four characters of the version go into the name: "1.05.003" passes "1.05", so
// 1.05.004 asks the server for the same file. The local name below takes the whole version.
QString instalator_na_serwerze(const QString &nowa_wersja)
{
    return QStringLiteral("Instalator_VIMO-QX_VZ_V_") + Tdm::stringplik(nowa_wersja.left(4)) + QStringLiteral("_Aktualizacja.exe");
}

QString instalator_lokalny(const QString &nowa_wersja)
{
    return QStringLiteral("Instalator_VIMO-QX_VZ_Aktualizacja_V_") + Tdm::stringplik(nowa_wersja) + QStringLiteral(".exe");
}

bool sprawdz_podpis(const QString &plik, const QByteArray &podpis, const QString &kluczPubliczny, QString *blad)
{
    auto porazka = [&](const QString &tekst) {
        if (blad)
            *blad = tekst;
        return false;
    };
    if (kluczPubliczny.trimmed().isEmpty())
        return porazka(QStringLiteral("Nie ustawiono klucza publicznego producenta"));
    if (podpis.isEmpty())
        return porazka(QStringLiteral("Brak podpisu pliku instalacyjnego"));
    QFile kf(kluczPubliczny);
    if (QString powod; !pliki::otworzDoOdczytu(kf, &powod))
        return porazka(QStringLiteral("Nie można odczytać klucza publicznego producenta: ") + powod);
    const QByteArray pem = kf.readAll();
    // The BIO reads straight from the array without copying it, so pem has to outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, ZwolnijKlucz> klucz(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!klucz)
        return porazka(QStringLiteral("Nieprawidłowy klucz publiczny producenta"));
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return porazka(QStringLiteral("Nie można odczytać pliku ") + plik);
    std::unique_ptr<EVP_MD_CTX, ZwolnijCtx> ctx(EVP_MD_CTX_new());
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, klucz.get()) != 1)
        return porazka(QStringLiteral("Nie można sprawdzić podpisu"));
    while (!f.atEnd()) {
        // Reads pieces of 65536 bytes, so the whole installer is not held in memory here: 200000
        // bytes take three full pieces and one of 3392.
        const QByteArray kawalek = f.read(1 << 16);
        if (kawalek.isEmpty() && f.error() != QFile::NoError)
            return porazka(QStringLiteral("Nie można odczytać pliku ") + plik);
        EVP_DigestVerifyUpdate(ctx.get(), kawalek.constData(), static_cast<size_t>(kawalek.size()));
    }
    // Only 1 means a match; zero and error codes alike are refused.
    if (EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(podpis.constData()),
                              static_cast<size_t>(podpis.size())) != 1)
        return porazka(QStringLiteral("Podpis pliku instalacyjnego jest nieprawidłowy"));
    return true;
}

// The path is filled in on return only when ok is set. The rejected flag separates a file that
// failed verification from a failed download or write.
WynikPobrania pobierz_instalator(const UstawieniaAktualizacji &u, const QString &nowa_wersja, const QString &katalog)
{
    WynikPobrania w;
    if (u.adres.trimmed().isEmpty()) {
        w.blad = kBrakAdresu;
        return w;
    }
    const QString zdalny = instalator_na_serwerze(nowa_wersja);
    const OdpowiedzHttp inst = pobierzPlik(polacz(u.adres, zdalny), u.siec);
    if (!inst.ok()) {
        w.blad = inst.opisBledu();
        return w;
    }
    const OdpowiedzHttp sig = pobierz(polacz(u.adres, zdalny + QStringLiteral(".sig")), u.siec);
    w.plik = QDir(katalog).filePath(instalator_lokalny(nowa_wersja));
    // A copy left by an earlier download may still be executable, so it goes before unverified
    // content is written under its name.
    QFile::remove(w.plik);
    {
        // Not executable until it is verified.
        if (!pliki::zapiszPlik(w.plik, inst.tresc).isEmpty()) {
            w.blad = QStringLiteral("Nie można zapisać pliku ") + w.plik;
            w.plik.clear();
            return w;
        }
    }
    QString blad;
    // A signature that could not be downloaded counts as a failed verification: the comma
    // expression stores the reason and yields false.
    const bool zweryfikowany = sig.ok()
        ? sprawdz_podpis(w.plik, sig.tresc, u.kluczPubliczny, &blad)
        : (blad = QStringLiteral("Brak podpisu pliku instalacyjnego (") + sig.opisBledu() + QLatin1Char(')'), false);
    if (zweryfikowany) {
        QFile::setPermissions(w.plik, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        w.ok = true;
        return w;
    }
    QFile::remove(w.plik);
    w.odrzucony = true;
    w.blad = QStringLiteral("Plik nie przeszedł weryfikacji: ") + blad;
    w.plik.clear();
    return w;
}

// True means only that the process started; the installer runs detached and its outcome is not
// known here.
bool uruchom_instalator(const QString &plik, const QString &katalog)
{
    return QProcess::startDetached(plik, {QStringLiteral("/DIR=") + katalog}, QDir::currentPath());
}

} // namespace vimo::uslugi
