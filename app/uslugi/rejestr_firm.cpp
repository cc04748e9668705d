/*
 * Turns a NIP query into a firm record with two remote calls: the access key fetches a scrambled
 * session id, which is descrambled with the second key and sent back with the query. Both calls go
 * through wywolaj, which posts the parameters by position and returns the single result or throws
 * BladRejestru. GetCompanyData catches what is thrown and puts its text into Info, so callers look
 * at ok instead of catching.
 */
#include "rejestr_firm.h"

#include <bledy_bazy.h>
#include <codepage.h>
#include <wada_json.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vimo::uslugi {

namespace {

// The server's 8-bit texts travel as JSON strings of the Windows code page's characters.
QString z8bit(const QByteArray &b)
{
    return QString::fromStdString(codePageToUtf8(std::string_view(b.constData(), b.size()), CodePage::Cp1250));
}

// The way back from z8bit. The session id must be single bytes again before odszyfruj_sesje, which
// pairs bytes with the key by position: "ą" is one byte in Cp1250 but two in UTF-8, which would
// shift the key for the rest of the id.
QByteArray na8bit(const QString &s)
{
    return QByteArray::fromStdString(utf8ToCodePage(s.toStdString(), CodePage::Cp1250));
}

// A text of the answer, a line or a paragraph: anything longer is no
// register's data.
constexpr qsizetype kMaksTekstu = 65536;

// A value that is not a string comes out as an empty text, not as an error, so a caller that must
// tell the two apart checks isString() first. A text of exactly 65536 characters still passes.
QString tekstOdpowiedzi(const QJsonValue &v)
{
    QString t = v.toString();
    if (t.size() > kMaksTekstu)
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru: tekst dłuższy niż "
                           + std::to_string(kMaksTekstu) + " znaków");
    return t;
}

QString tekstPola(const QJsonValue &v)
{
    if (v.isString())
        return tekstOdpowiedzi(v);
    // 17 significant digits bring a double back exactly. A whole number such as 12345 stays
    // "12345", while 0.1 reads "0.10000000000000001".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // A null column is an empty text; an array or object falls through to the throw below.
    if (v.isNull() || v.isUndefined())
        return {};
    throw BladRejestru("Nieprawidłowa wartość pola w odpowiedzi serwera");
}

} // namespace

KlientRejestruHttps::KlientRejestruHttps(QString host, QString port, UstawieniaSieci siec)
    : m_host(std::move(host)), m_port(std::move(port)), m_siec(std::move(siec))
{
}

// Returns the one element of the "result" array; every other outcome throws BladRejestru, so
// callers check only the type of what they get.
QJsonValue KlientRejestruHttps::wywolaj(const QString &metoda, const QJsonArray &parametry)
{
    // The port is a text setting: " 443 " is accepted after trimming, while "abc", "0" and "65536"
    // are refused before anything is sent.
    bool portOk = false;
    const int port = m_port.trimmed().toInt(&portOk);
    if (m_host.trimmed().isEmpty() || !portOk || port <= 0 || port > 65535)
        throw BladRejestru("Nie ustawiono adresu serwera danych rejestru");
    const QString adres = QStringLiteral("https://%1:%2/datasnap/rest/TServerMethods1/%3").arg(m_host.trimmed()).arg(port).arg(metoda);
    const QByteArray tresc = QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), parametry}}).toJson(QJsonDocument::Compact);
    const OdpowiedzHttp o = wyslij(adres, tresc, {QStringLiteral("Content-Type: application/json")}, m_siec);
    // Without a completed exchange there is no body to parse, only the transport's error text.
    if (!o.polaczono)
        throw BladRejestru(o.blad.toStdString());
    // The parser's memory grows with the depth, whatever the answer says.
    if (jsonZaGleboki(std::string_view(o.tresc.constData(), o.tresc.size())))
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru: elementy zagnieżdżone głębiej niż "
                           + std::to_string(kGlebokoscJson) + " poziomy");
    // Parsed before the status is looked at, because a failed status may carry a JSON "error"
    // text. If the body is not JSON, doc is no object and the message falls back to the status,
    // such as "HTTP 500".
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(o.tresc, &e);
    if (!o.ok()) {
        // The server's own error text when it gave one.
        const QString komunikat = doc.isObject() ? tekstOdpowiedzi(doc.object().value(QStringLiteral("error"))) : QString();
        throw BladRejestru((komunikat.isEmpty() ? o.opisBledu() : komunikat).toStdString());
    }
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru");
    const QJsonObject obj = doc.object();
    // An "error" member counts as a failure even under a successful status.
    if (obj.contains(QStringLiteral("error")))
        throw BladRejestru(tekstOdpowiedzi(obj.value(QStringLiteral("error"))).toStdString());
    // A missing "result" gives an undefined value, which is no array and is refused with the rest.
    const QJsonValue wynik = obj.value(QStringLiteral("result"));
    if (!wynik.isArray() || wynik.toArray().size() != 1)
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru");
    return wynik.toArray().at(0);
}

QByteArray KlientRejestruHttps::getSessionId(const QByteArray &kluczDostepu)
{
    const QJsonValue v = wywolaj(QStringLiteral("getSessionId"), {z8bit(kluczDostepu)});
    if (!v.isString())
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru");
    return na8bit(tekstOdpowiedzi(v));
}

std::vector<WierszRejestru> KlientRejestruHttps::getDataByDate(const QByteArray &sesja, const ZapytanieRejestru &z,
                                                               const TDateTime &data)
{
    const QDate d = data.date.toQDate();
    const QString czas = QDateTime(d, QTime::fromMSecsSinceStartOfDay(data.msecs)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The server reads the inputs by position, so this order must not change.
    const QJsonValue v = wywolaj(QStringLiteral("getDataByDate"),
                                 {z8bit(sesja), z.nip, z.nipUzytkownika, z.identyfikator, z.aplikacja, z.wersja, czas});
    if (!v.isArray())
        throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru");
    std::vector<WierszRejestru> wiersze;
    for (const QJsonValue &w : v.toArray()) {
        if (!w.isObject())
            throw BladRejestru("Nieprawidłowa odpowiedź serwera danych rejestru");
        WierszRejestru wiersz;
        const QJsonObject o = w.toObject();
        // Names are lowered because GetCompanyData looks columns up in lower case. Two columns
        // differing only in case would share one entry, the later one winning.
        for (auto it = o.begin(); it != o.end(); ++it)
            wiersz.insert(it.key().toLower(), tekstPola(it.value()));
        wiersze.push_back(std::move(wiersz));
    }
    return wiersze;
}

QByteArray odszyfruj_sesje(const QByteArray &odpowiedz, const QByteArray &klucz)
{
    QByteArray w;
    w.reserve(odpowiedz.size());
    for (qsizetype j = 0; j < odpowiedz.size(); ++j) {
        // Through unsigned char, since a plain char may be signed and a byte above 127 would then
        // enter the sum as a negative number.
        int b = static_cast<unsigned char>(odpowiedz.at(j));
        if (!klucz.isEmpty())
            b = (b + static_cast<unsigned char>(klucz.at(j % klucz.size()))) % 256;
        // With a key byte of 100, byte 100 gives 200, folded to 73, "I"; byte 200 gives 300,
        // modulo 256 that is 44, a comma. A sum of 128 folds to 1 and 255 to 128, both outside
        // 32..125, so they become "x".
        if (b > 127)
            b -= 127;
        w.append(b >= 32 && b <= 125 ? static_cast<char>(b) : 'x');
    }
    return w;
}

TBIR1RegonNip GetCompanyData(KlientRejestru &klient, const ZapytanieRejestru &z, const KluczeRejestru &klucze)
{
    TBIR1RegonNip r;
    try {
        // Checked before any traffic: an empty second key would otherwise leave the session id
        // without its key step and fail only at the server.
        if (klucze.dostepu.isEmpty() || klucze.sesji.isEmpty())
            throw BladRejestru("Nie ustawiono kluczy dostępu do serwera danych rejestru");
        const QByteArray sesja = odszyfruj_sesje(klient.getSessionId(klucze.dostepu), klucze.sesji);
        const auto wiersze = klient.getDataByDate(sesja, z, TDateTime{});
        // No row is not an error: ok stays false and Info stays empty, whereas a failure has its
        // text in brackets there.
        if (wiersze.empty())
            return r;
        // Only the first row is used. A column missing from it reads as an empty text, so its
        // field stays empty without an error.
        const WierszRejestru &w = wiersze.front();
        r.NrNieruchomosci = w.value(QStringLiteral("nrnieruchomosci"));
        r.NrLokalu = w.value(QStringLiteral("nrlokalu"));
        r.NIP = w.value(QStringLiteral("nip"));
        r.Nazwa = w.value(QStringLiteral("nazwa"));
        r.REGON = w.value(QStringLiteral("regon"));
        r.Wojewodztwo = w.value(QStringLiteral("wojewodztwo"));
        r.Powiat = w.value(QStringLiteral("powiat"));
        r.Gmina = w.value(QStringLiteral("gmina"));
        r.Miejscowosc = w.value(QStringLiteral("miejscowosc"));
        r.KodPocztowy = w.value(QStringLiteral("kodpocztowy"));
        r.Ulica = w.value(QStringLiteral("ulica"));
        r.Info = w.value(QStringLiteral("info"));
        r.Telefon = w.value(QStringLiteral("telefon"));
        r.eMail = w.value(QStringLiteral("email"));
        // Only a capital "A" means active; an empty or missing column counts as inactive.
        r.Aktywny = w.value(QStringLiteral("aktywny")) == QStringLiteral("A");
        const QString koniec = w.value(QStringLiteral("datazakonczeniadzialalnosci")).trimmed();
        if (!koniec.isEmpty()) {
            // The full ISO text is tried first. If its time part cannot be read, the first ten
            // characters are taken as the date at midnight, so "2020-05-31 (x)" still gives 31 May
            // 2020.
            QDateTime dt = QDateTime::fromString(koniec, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(koniec.left(10), Qt::ISODate), QTime(0, 0));
            // An unreadable end date fails the whole look-up, so the firm is not shown as if it
            // had no end date.
            if (!dt.isValid())
                throw BladRejestru("Nieprawidłowa data zakończenia działalności w odpowiedzi serwera");
            r.DataZakonczeniaDzialalnosci = TDateTime::fromQDateTime(dt);
        }
        r.statusVat = w.value(QStringLiteral("statusvat"));
        r.opisVat = w.value(QStringLiteral("opisvat"));
        r.ok = true;
    } catch (const std::exception &e) {
        // The exception may come after some fields were filled; starting afresh keeps a half-read
        // firm from being returned.
        r = TBIR1RegonNip{};
        r.Info = QStringLiteral("[") + tekstBledu(e) + QLatin1Char(']');
    }
    return r;
}

} // namespace vimo::uslugi
