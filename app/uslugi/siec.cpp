/*
 * Performs one HTTPS request per call with libcurl and returns the answer held in memory. The
 * public functions differ only in the body, headers, size bound and time limit they pass to
 * wykonaj, which sets up a fresh handle, lets dopisz collect the body and words a failure. An HTTP
 * error status still counts as a completed exchange, with kod and the body kept; a transport
 * failure leaves polaczono unset, the body empty and the reason in blad. Handles are not shared
 * between calls, so threads meet only in the library's one-time initialisation.
 */
#include "siec.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace vimo::uslugi {

namespace {

void inicjuj()
{
    // Requests may start on several threads at once; call_once makes the later ones wait until the
    // initialisation is finished.
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What libcurl passes back to dopisz with each piece of the answer. tresc points into wykonaj's
// result, so both must outlive the transfer.
struct Odbior
{
    QByteArray *tresc;
    qint64 limit;
    bool przekroczono = false;
};

// An answer past its bound is not kept growing in memory: the transfer is
// stopped at the first byte beyond it, whether or not its length was announced.
size_t dopisz(char *dane, size_t rozmiar, size_t ile, void *cel)
{
    auto *o = static_cast<Odbior *>(cel);
    const qint64 n = static_cast<qint64>(rozmiar * ile);
    // An answer of exactly the limit passes; a piece that would go one byte past it is dropped
    // whole. Returning fewer bytes than were offered makes libcurl abort with a general write
    // error, so the flag records the real reason.
    if (o->tresc->size() + n > o->limit) {
        o->przekroczono = true;
        return 0;
    }
    o->tresc->append(dane, static_cast<qsizetype>(n));
    return rozmiar * ile;
}

constexpr long kSekundPolaczenia = 10;

// The transport's failure as the program says it: the bookkeeper reads
// what to check, the code stays for whoever helps.
QString opisBleduPolaczenia(CURLcode e)
{
    QString t;
    switch (e) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        t = QStringLiteral("Nieprawidłowy adres serwera");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        t = QStringLiteral("Nie znaleziono serwera - sprawdź adres i połączenie z internetem");
        break;
    case CURLE_COULDNT_CONNECT:
        t = QStringLiteral("Nie można połączyć się z serwerem");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
        t = QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem (certyfikat)");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        t = QStringLiteral("Połączenie z serwerem zostało przerwane");
        break;
    default:
        t = QStringLiteral("Błąd połączenia z serwerem");
        break;
    }
    return t + QStringLiteral(" (kod %1)").arg(int(e));
}

OdpowiedzHttp wykonaj(const QString &adres, const QByteArray *tresc, const QStringList &naglowki,
                      const UstawieniaSieci &u, qint64 limitMb, int limitSekund)
{
    inicjuj();
    OdpowiedzHttp w;
    CURL *c = curl_easy_init();
    if (!c) {
        w.blad = QStringLiteral("Nie można utworzyć połączenia");
        return w;
    }
    const QByteArray url = adres.toUtf8();
    const QByteArray agent = u.agent.toUtf8();
    const QByteArray ca = u.plikCa.toLocal8Bit();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host that was asked for.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A plain http address fails as an unsupported protocol and is reported as a wrong server
    // address.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // CURLOPT_TIMEOUT bounds the whole request, connecting and a dripping
    // answer included; a bound of 0 would mean none, so there is always one.
    const long sekundy = std::max(1, limitSekund);
    // Connecting never gets more time than the whole request: a limit of 60 gives 10 and 60
    // seconds, 5 gives 5 and 5, and 0 gives 1 and 1.
    const long sekundyPolaczenia = std::min(kSekundPolaczenia, sekundy);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, sekundyPolaczenia);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, sekundy);
    // With no file set, libcurl keeps its default certificate authorities.
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    Odbior odbior{&w.tresc, limitMb * 1024 * 1024};
    // An announced length past the bound is refused before any of it comes.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(odbior.limit));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, dopisz);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &odbior);
    curl_slist *lista = nullptr;
    // curl_slist_append copies the text, so the temporary may go at the end of the statement.
    for (const QString &n : naglowki)
        lista = curl_slist_append(lista, n.toUtf8().constData());
    if (lista)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);
    if (tresc) {
        // Setting the fields makes the request a POST. libcurl keeps only the pointer, so the
        // caller's body must stay unchanged until the transfer ends; the explicit size lets it
        // hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, tresc->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tresc->size()));
    }
    const CURLcode e = curl_easy_perform(c);
    // This is reached for a 404 or 500 too, so callers must still check ok().
    if (e == CURLE_OK) {
        w.polaczono = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &w.kod);
    } else {
        // Nothing of a cut answer is handed on: no caller saves half a file.
        w.tresc.clear();
        w.tresc.squeeze();
        // Stays 0 until the TLS handshake is complete, which tells a timeout while connecting from
        // one during the exchange.
        curl_off_t polaczenie = 0;
        curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &polaczenie);
        // The size comes first: an abort by dopisz would otherwise be worded as a general
        // connection error.
        if (odbior.przekroczono || e == CURLE_FILESIZE_EXCEEDED)
            w.blad = QStringLiteral("Odpowiedź serwera przekracza %1 MB, odbieranie przerwano").arg(limitMb);
        else if (e == CURLE_OPERATION_TIMEDOUT && polaczenie == 0)
            w.blad = QStringLiteral("Nie udało się połączyć z serwerem w ciągu %1 s").arg(sekundyPolaczenia);
        else if (e == CURLE_OPERATION_TIMEDOUT)
            w.blad = QStringLiteral("Wymiana z serwerem nie zakończyła się w ciągu %1 s, połączenie przerwano").arg(sekundy);
        else
            w.blad = opisBleduPolaczenia(e);
    }
    // The handle refers to the header list during the transfer, so it is freed only now; a null
    // list is accepted.
    curl_slist_free_all(lista);
    curl_easy_cleanup(c);
    return w;
}

} // namespace

// Meant for an answer whose ok() is false, as it does not check for success itself.
QString OdpowiedzHttp::opisBledu() const
{
    if (!polaczono)
        return blad;
    return QStringLiteral("HTTP %1").arg(kod);
}

OdpowiedzHttp pobierz(const QString &adres, const UstawieniaSieci &ustawienia)
{
    return wykonaj(adres, nullptr, {}, ustawienia, kLimitOdpowiedziMb, ustawienia.limitSekund);
}

// For large files: a separate size bound and time limit, so the ones for short answers can stay
// tight.
OdpowiedzHttp pobierzPlik(const QString &adres, const UstawieniaSieci &ustawienia)
{
    return wykonaj(adres, nullptr, {}, ustawienia, kLimitPobraniaMb, ustawienia.limitSekundPobrania);
}

OdpowiedzHttp wyslij(const QString &adres, const QByteArray &tresc, const QStringList &naglowki,
                     const UstawieniaSieci &ustawienia)
{
    return wykonaj(adres, &tresc, naglowki, ustawienia, kLimitOdpowiedziMb, ustawienia.limitSekund);
}

// Joins with exactly one slash whatever the two sides bring: "baza//" and "/plik" give
// "baza/plik".
QString polacz(const QString &baza, const QString &sciezka)
{
    QString b = baza;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QString s = sciezka;
    while (s.startsWith(QLatin1Char('/')))
        s.remove(0, 1);
    return b + QLatin1Char('/') + s;
}

} // namespace vimo::uslugi
