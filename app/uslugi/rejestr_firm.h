#pragma once

// Look-up of a Polish firm by its NIP through the maker's look-up server. The
// server's four methods are the interface KlientRejestru; KlientRejestruHttps
// speaks them as JSON remote-method calls over HTTPS (certificate checked):
//   POST https://<host>:<port>/datasnap/rest/TServerMethods1/<method>
//   body   {"_parameters": [<inputs in order>]}
//   answer {"result": [<result>]}
// where the data set of getDataByDate is an array of rows, each an object of
// column name to text value. Anything else is an error, never an empty firm.

#include "siec.h"

#include <tdm_types.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <stdexcept>
#include <vector>

namespace vimo::uslugi {

struct TBIR1RegonNip
{
    bool ok = false;
    QString StatusCode;
    QString StatusMessage;
    QString NrNieruchomosci;
    QString NrLokalu;
    QString NIP;
    QString Nazwa;
    QString REGON;
    QString Wojewodztwo;
    QString Powiat;
    QString Gmina;
    QString Miejscowosc;
    QString KodPocztowy;
    QString Ulica;
    QString Typ;
    QString Info;
    QString Telefon;
    QString eMail;
    bool Aktywny = false;
    TDateTime DataUsunieciaZRegon;
    TDateTime DataZakonczeniaDzialalnosci;
    QString statusVat;
    QString opisVat;
};

// A failed call: transport, server error or an answer that cannot be read.
class BladRejestru : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ZapytanieRejestru
{
    QString nip;                 // digits only
    QString nipUzytkownika;      // the office's or the open firm's NIP
    QString identyfikator;       // identification value of that office or firm
    QString aplikacja = QStringLiteral("VIMO-QX");
    QString wersja;              // version and sub-version
};

using WierszRejestru = QMap<QString, QString>;   // column (lower case) -> value

class KlientRejestru
{
public:
    virtual ~KlientRejestru() = default;
    // Both throw BladRejestru.
    virtual QByteArray getSessionId(const QByteArray &kluczDostepu) = 0;
    virtual std::vector<WierszRejestru> getDataByDate(const QByteArray &sesja, const ZapytanieRejestru &z,
                                                      const TDateTime &data) = 0;
};

class KlientRejestruHttps : public KlientRejestru
{
public:
    KlientRejestruHttps(QString host, QString port, UstawieniaSieci siec = {});
    QByteArray getSessionId(const QByteArray &kluczDostepu) override;
    std::vector<WierszRejestru> getDataByDate(const QByteArray &sesja, const ZapytanieRejestru &z,
                                              const TDateTime &data) override;

private:
    QJsonValue wywolaj(const QString &metoda, const QJsonArray &parametry);
    QString m_host;
    QString m_port;
    UstawieniaSieci m_siec;
};

// The two keys are settings of the installation; none is built in.
struct KluczeRejestru
{
    QByteArray dostepu;      // sent unchanged to getSessionId
    QByteArray sesji;        // descrambles the session id
};

// Adds the key byte by byte (cycling) modulo 256, folds bytes above 127 down
// by 127 and keeps printable 32..125, every other byte becoming "x".
QByteArray odszyfruj_sesje(const QByteArray &odpowiedz, const QByteArray &klucz);

// Never throws: a failure is ok = false with "[" + message + "]" in Info.
TBIR1RegonNip GetCompanyData(KlientRejestru &klient, const ZapytanieRejestru &z, const KluczeRejestru &klucze);

} // namespace vimo::uslugi
