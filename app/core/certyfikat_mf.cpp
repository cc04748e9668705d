/*
 * Reads an X.509 certificate file for display and keeps the user's choice of file, one for each
 * gateway, in an ini file under the program folder. ustawCertyfikatMf first runs opisCertyfikatuMf
 * on the file and writes only when a certificate could be read from it; certyfikatMf reads the
 * stored path back. Only the path is kept, so the file has to stay where it was chosen.
 */
#include "certyfikat_mf.h"

#include <inifile.h>
#include <inivalues.h>
#include <odczyt_pliku_qt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace vimo {

namespace {

const char *kluczCertyfikatu(bool test)
{
    return test ? "JPKTESTPEM" : "JPKPRODPEM";
}

QString plikUstawien(const QString &katalogProgramu)
{
    return QDir(katalogProgramu).filePath(QStringLiteral("posto/fiskwire.dll.ini"));
}

} // namespace

OpisCertyfikatuMf opisCertyfikatuMf(const QString &plik)
{
    OpisCertyfikatuMf o;
    o.plik = plik;
    QFile f(plik);
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod)) {
        o.blad = QStringLiteral("Nie można odczytać pliku ") + plik + QStringLiteral(": ") + powod;
        return o;
    }
    const QByteArray t = f.readAll();
    // The BIO reads the bytes of t in place without copying them, so t has to outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(t.constData(), int(t.size())), &BIO_free);
    X509 *c = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (!c) {
        // The bytes held no readable PEM block, so they are tried as DER. d2i_X509 moves the
        // pointer it is given past what it parsed, hence the separate variable p.
        const unsigned char *p = reinterpret_cast<const unsigned char *>(t.constData());
        c = d2i_X509(nullptr, &p, long(t.size()));
    }
    if (!c) {
        o.blad = QStringLiteral("Plik nie zawiera certyfikatu: ") + plik;
        return o;
    }
    std::unique_ptr<X509, decltype(&X509_free)> cert(c, &X509_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    // XN_FLAG_ONELINE alone would write bytes above 127 as escapes; with ASN1_STRFLGS_ESC_MSB
    // taken out, Polish letters come as the UTF-8 that fromUtf8 expects.
    X509_NAME_print_ex(out.get(), X509_get_subject_name(c), 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char *d = nullptr;
    // d points into memory owned by out, so the text is copied into podmiot while out still lives.
    const long n = BIO_get_mem_data(out.get(), &d);
    o.podmiot = QString::fromUtf8(d, int(n));
    struct tm tm{};
    // struct tm counts years from 1900 and months from 0: 5 March 2027 arrives as 127, 2, 5. When
    // the time cannot be converted, waznyDo stays invalid while blad stays empty.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(c), &tm) == 1)
        o.waznyDo = QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                              QTimeZone::utc());
    return o;
}

QString certyfikatMf(const QString &katalogProgramu, bool test)
{
    // what the library will encrypt with: its own reading of the file
    IniValues ini;
    (void)ini.readFile(QFile::encodeName(plikUstawien(katalogProgramu)).toStdString());
    return QString::fromStdString(ini.readString("CertyfikatyMF", kluczCertyfikatu(test)));
}

Wynik<> ustawCertyfikatMf(const QString &katalogProgramu, bool test, const QString &plik)
{
    if (!plik.isEmpty()) {
        const OpisCertyfikatuMf o = opisCertyfikatuMf(plik);
        if (!o.blad.isEmpty())
            return Blad{o.blad};
    }
    const QString ustawienia = plikUstawien(katalogProgramu);
    if (!QDir().mkpath(QFileInfo(ustawienia).path()))
        return Blad{QStringLiteral("Nie można utworzyć folderu ") + QFileInfo(ustawienia).path()};
    // The library takes the last line of a key, the profile API the first:
    // the choice is left the key's only line, so that what is shown as
    // chosen is what the library encrypts with.
    IniFile ini(ustawienia.toStdString());
    // The path is stored absolute so that it does not depend on the working directory of the
    // program that reads it.
    const IniWriteResult w = plik.isEmpty() ? ini.deleteKey("CertyfikatyMF", kluczCertyfikatu(test))
                                            : ini.writeStringOnce("CertyfikatyMF", kluczCertyfikatu(test),
                                                                  QFileInfo(plik).absoluteFilePath().toStdString());
    if (!w.ok())
        return Blad{QString::fromStdString(w.error)};
    return {};
}

} // namespace vimo
