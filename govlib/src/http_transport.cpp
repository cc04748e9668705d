#include "http_transport.h"

#include "uslugi_ustawienia.h"
#include "frame.h"
#include "uslugi_wspolne.h"

#include <odczyt_pliku.h>

#include <curl/curl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>

namespace fw {

namespace {

// Set from any thread (posto's window while its job waits on a worker);
// read by the transfers' progress callback.
std::atomic<bool> g_przerwane{false};

// How long a transfer waits for its sockets before it looks at the cancel
// again: a cancel ends it within this time, not libcurl's second.
constexpr int CZEKANIE_MS = 50;

// A bundle of every public authority is some 200 KB.
constexpr size_t kMaksPlikuCA = size_t(16) << 20;

int postepTransferu(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // non-zero: libcurl ends the transfer with CURLE_ABORTED_BY_CALLBACK
    return g_przerwane.load() ? 1 : 0;
}

void inicjujCurl()
{
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool rowneBezWielkosci(const std::string &a, const std::string &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What an answer has brought so far, against its bound: the body and the
// headers count alike, so that neither fills the memory.
struct Odbior {
    std::string cialo;
    std::vector<std::pair<std::string, std::string>> *naglowki = nullptr;
    uint64_t odebrane = 0;
    uint64_t granica = 0;
    bool przekroczona = false;

    bool zmiesci(size_t n)
    {
        odebrane += n;
        if (odebrane > granica)
            przekroczona = true;
        return !przekroczona;
    }
};

size_t piszCialo(char *dane, size_t rozmiar, size_t n, void *cel)
{
    auto *o = static_cast<Odbior *>(cel);
    // fewer bytes taken than given: libcurl ends the transfer
    if (!o->zmiesci(rozmiar * n))
        return 0;
    o->cialo.append(dane, rozmiar * n);
    return rozmiar * n;
}

size_t piszNaglowek(char *dane, size_t rozmiar, size_t n, void *cel)
{
    auto *o = static_cast<Odbior *>(cel);
    if (!o->zmiesci(rozmiar * n))
        return 0;
    auto *naglowki = o->naglowki;
    std::string linia(dane, rozmiar * n);
    while (!linia.empty() && (linia.back() == '\r' || linia.back() == '\n'))
        linia.pop_back();
    // A new status line starts the headers of the next answer (redirects, 100 Continue).
    if (linia.rfind("HTTP/", 0) == 0) {
        naglowki->clear();
        return rozmiar * n;
    }
    const auto dwukropek = linia.find(':');
    if (dwukropek != std::string::npos) {
        auto wartosc = linia.substr(dwukropek + 1);
        const auto start = wartosc.find_first_not_of(" \t");
        wartosc = start == std::string::npos ? std::string() : wartosc.substr(start);
        naglowki->emplace_back(linia.substr(0, dwukropek), wartosc);
    }
    return rozmiar * n;
}

// Called once the connection is made, right before the request goes out:
// a cancel before it proves the service received nothing of this request.
int zadanieWychodzi(void *wyszlo, char *, char *, int, int)
{
    *static_cast<bool *>(wyszlo) = true;
    return CURL_PREREQFUNC_OK;
}

size_t czytajPlik(char *bufor, size_t rozmiar, size_t n, void *zrodlo)
{
    auto *f = static_cast<std::FILE *>(zrodlo);
    const size_t przeczytane = std::fread(bufor, 1, rozmiar * n, f);
    if (przeczytane == 0 && std::ferror(f))
        return CURL_READFUNC_ABORT;
    return przeczytane;
}

} // namespace

void przerwijPolaczenia(bool przerwij)
{
    g_przerwane.store(przerwij);
}

bool polaczeniaPrzerwane()
{
    return g_przerwane.load();
}

std::string HttpOdpowiedz::naglowek(const std::string &nazwa) const
{
    for (const auto &[n, w] : naglowki)
        if (rowneBezWielkosci(n, nazwa))
            return w;
    return {};
}

HttpKlient::HttpKlient() : HttpKlient(Opcje{}) {}

HttpKlient::HttpKlient(Opcje opcje) : m_opcje(opcje)
{
    inicjujCurl();
    m_curl = curl_easy_init();
}

HttpKlient::~HttpKlient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

HttpOdpowiedz HttpKlient::wykonaj(const std::string &metoda, const std::string &adres, const std::string &typTresci,
                                  const std::string &tresc, const std::vector<std::string> &naglowki)
{
    return wykonajWew(metoda, adres, typTresci, &tresc, nullptr, 0, naglowki);
}

HttpOdpowiedz HttpKlient::wykonajZPliku(const std::string &metoda, const std::string &adres,
                                        const std::string &typTresci, std::FILE *plik, int64_t rozmiar,
                                        const std::vector<std::string> &naglowki)
{
    return wykonajWew(metoda, adres, typTresci, nullptr, plik, rozmiar, naglowki);
}

std::string opisBleduPolaczenia(int kod, const std::string &oryginal)
{
    auto ma = [&oryginal](const char *t) { return oryginal.find(t) != std::string::npos; };
    switch (static_cast<CURLcode>(kod)) {
    case CURLE_OPERATION_TIMEDOUT:
        return "przekroczono czas oczekiwania na odpowiedź serwera";
    case CURLE_COULDNT_CONNECT:
        return "serwer odmówił połączenia lub jest nieosiągalny";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "nie odnaleziono serwera o podanej nazwie (sprawdź połączenie z Internetem)";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "nie odnaleziono serwera pośredniczącego";
    case CURLE_PEER_FAILED_VERIFICATION:
        if (ma("expired"))
            return "certyfikat serwera wygasł";
        if (ma("subject name") || ma("host name") || ma("alternative"))
            return "certyfikat serwera wystawiono dla innej nazwy serwera";
        if (ma("issuer") || ma("self signed") || ma("self-signed") || ma("unable to get"))
            return "certyfikat serwera nie pochodzi od zaufanego wystawcy";
        return "certyfikat serwera nie został potwierdzony";
    case CURLE_SSL_CONNECT_ERROR:
        return "nie udało się nawiązać połączenia szyfrowanego (TLS) z serwerem";
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return "nie można odczytać pliku certyfikatów";
    case CURLE_SEND_ERROR:
        return "połączenie zostało przerwane podczas wysyłania danych";
    case CURLE_RECV_ERROR:
        return "połączenie zostało przerwane podczas odbierania odpowiedzi";
    case CURLE_GOT_NOTHING:
        return "serwer zamknął połączenie bez odpowiedzi";
    case CURLE_READ_ERROR:
        return "nie można odczytać wysyłanego pliku";
    case CURLE_ABORTED_BY_CALLBACK:
        return "przesyłanie przerwano na żądanie użytkownika";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "nieprawidłowy adres usługi";
    case CURLE_TOO_MANY_REDIRECTS:
        return "zbyt wiele przekierowań";
    default:
        return "błąd komunikacji z serwerem (kod " + std::to_string(kod) + ")";
    }
}

namespace {

// curl_easy_perform waits on its sockets up to a second between two calls of
// the progress callback; this loop waits a short while and gives libcurl its
// turn each time, so a cancel answers at once in every state of the transfer.
// Past `koniecCzasu` the transfer is left (`poCzasie`), whatever state it is in.
// Once the request has gone out (`wyszlo`), a transfer in which no byte of a
// body moved either way for `bezczynnosc` is left as timed out: libcurl's own
// low-speed check averages the speed over its last seconds, and so gives up
// on a silent server only some five seconds past the setting.
CURLcode wykonajPrzerywalnie(CURL *c, std::chrono::steady_clock::time_point koniecCzasu, bool &poCzasie,
                             std::chrono::seconds bezczynnosc, const bool &wyszlo)
{
    poCzasie = false;
    if (g_przerwane.load())
        return CURLE_ABORTED_BY_CALLBACK;  // nothing is sent once the user gave up
    CURLM *m = curl_multi_init();
    if (!m)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(m, c) != CURLM_OK) {
        curl_multi_cleanup(m);
        return CURLE_OUT_OF_MEMORY;
    }
    CURLcode wynik = CURLE_OK;
    bool koniec = false;
    curl_off_t ruch = -1;  // body bytes sent and received at the last look that saw them move
    auto ostatniRuch = std::chrono::steady_clock::now();
    while (!koniec) {
        int trwa = 0;
        if (curl_multi_perform(m, &trwa) != CURLM_OK) {
            wynik = CURLE_OUT_OF_MEMORY;
            break;
        }
        int zostalo = 0;
        while (CURLMsg *msg = curl_multi_info_read(m, &zostalo)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                wynik = msg->data.result;
                koniec = true;
            }
        }
        if (koniec)
            break;
        if (g_przerwane.load()) {
            // The progress callback was given its turn above; a state in which
            // libcurl does not call it (name lookup, connect) ends here.
            wynik = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const auto teraz = std::chrono::steady_clock::now();
        if (teraz >= koniecCzasu) {
            poCzasie = true;
            wynik = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_off_t wyslane = 0, odebrane = 0;
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &wyslane);
        curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &odebrane);
        if (!wyszlo || wyslane + odebrane != ruch) {
            ruch = wyslane + odebrane;
            ostatniRuch = teraz;
        } else if (teraz - ostatniRuch >= bezczynnosc) {
            wynik = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (curl_multi_poll(m, nullptr, 0, CZEKANIE_MS, nullptr) != CURLM_OK) {
            wynik = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    curl_multi_remove_handle(m, c);
    curl_multi_cleanup(m);
    return wynik;
}

} // namespace

HttpOdpowiedz HttpKlient::wykonajWew(const std::string &metoda, const std::string &adres,
                                     const std::string &typTresci, const std::string *trescWsk, std::FILE *plik,
                                     int64_t rozmiar, const std::vector<std::string> &naglowki)
{
    static const std::string pusta;
    const std::string &tresc = trescWsk ? *trescWsk : pusta;
    HttpOdpowiedz odp;
    auto *c = static_cast<CURL *>(m_curl);
    if (!c) {
        odp.blad = "Nie udało się utworzyć klienta HTTP";
        return odp;
    }
    const auto &u = ustawieniaUslug();
    // Options of an earlier request (a body, a custom method) must not leak
    // into this one; cookies survive the reset.
    curl_easy_reset(c);
    char bufor[CURL_ERROR_SIZE] = {};
    Odbior odbior;
    odbior.naglowki = &odp.naglowki;
    const uint64_t megabajt = 1024 * 1024;
    odbior.granica = uint64_t(std::min(u.rozmiarOdpowiedziMB, 1L << 20)) * megabajt;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufor);
    curl_easy_setopt(c, CURLOPT_URL, adres.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The CA file is read here through the one reader, and curl is given its
    // bytes in place of its own bundle: curl would open the name itself and
    // wait at a fifo there for ever, or read a device without end.
    std::string zaufani;
    if (!u.plikCA.empty()) {
        std::string powod;
        auto tresc = vimo::pliki::czytajPlik(u.plikCA.c_str(), kMaksPlikuCA, powod);
        if (!tresc) {
            odp.blad = "Nie wysłano żądania: plik certyfikatów CA " + u.plikCA
                     + " (ustawienie [Uslugi] PlikCA w fiskwire.dll.ini): " + powod;
            return odp;
        }
        zaufani = std::move(*tresc);
        curl_blob blob{zaufani.data(), zaufani.size(), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, u.czasPolaczeniaS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, u.czasBezczynnosciS);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "fiskwire");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, piszCialo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &odbior);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, piszNaglowek);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &odbior);
    // an announced length past the bound is refused before its body comes
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(odbior.granica));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, postepTransferu);
    bool wyszlo = false;
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, zadanieWychodzi);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &wyszlo);
    if (m_opcje.ciasteczka)
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    if (m_opcje.przekierowania) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    }

    if (plik) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, czytajPlik);
        curl_easy_setopt(c, CURLOPT_READDATA, plik);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(rozmiar));
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metoda.c_str());
    } else if (metoda == "GET" && tresc.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        if (!tresc.empty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, tresc.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tresc.size()));
        }
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metoda.c_str());
    }

    curl_slist *lista = nullptr;
    // curl would otherwise invent a form content type for a body and wait
    // for 100 Continue before a large one.
    lista = curl_slist_append(lista, typTresci.empty() ? "Content-Type:" : ("Content-Type: " + typTresci).c_str());
    lista = curl_slist_append(lista, "Expect:");
    for (const auto &n : naglowki)
        lista = curl_slist_append(lista, n.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);

    bool poCzasie = false;
    const CURLcode kod =
        wykonajPrzerywalnie(c, std::chrono::steady_clock::now() + std::chrono::seconds(u.czasZadaniaS), poCzasie,
                            std::chrono::seconds(u.czasBezczynnosciS), wyszlo);
    curl_slist_free_all(lista);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (kod != CURLE_OK) {
        odp.naglowki.clear();
        const std::string oryginal = poCzasie ? "request time bound reached" : bufor[0] ? bufor : curl_easy_strerror(kod);
        GMDebugLn("HTTP " + metoda + " - curl " + std::to_string(int(kod)) + ": " + oryginal);
        std::string opis;
        if (poCzasie)
            opis = "wymiana z serwerem nie zakończyła się w ciągu " + std::to_string(u.czasZadaniaS)
                 + " s, połączenie przerwano (ustawienie [Uslugi] CzasZadania w fiskwire.dll.ini)";
        else if (odbior.przekroczona || kod == CURLE_FILESIZE_EXCEEDED)
            opis = "odpowiedź serwera przekracza " + std::to_string(odbior.granica / megabajt)
                 + " MB, odbieranie przerwano (ustawienie [Uslugi] RozmiarOdpowiedzi w fiskwire.dll.ini)";
        else if (kod == CURLE_ABORTED_BY_CALLBACK && !wyszlo)
            opis = PRZERWANO_PRZED_WYSLANIEM;
        else
            opis = opisBleduPolaczenia(int(kod), oryginal);
        odp.blad = "Błąd połączenia HTTP: " + opis;
        return odp;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    odp.status = static_cast<int>(status);
    odp.cialo = std::move(odbior.cialo);
    if (odp.status == 0)
        odp.blad = "Brak odpowiedzi serwera HTTP";
    return odp;
}

int RestGetPost(const std::string &AAddress, const std::string &AContentType, const std::string &ARequest,
                std::string &AResponse, const std::string &AMethod, const std::vector<std::string> &AHeaders)
{
    HttpKlient klient;
    auto odp = klient.wykonaj(AMethod, AAddress, AContentType, ARequest, AHeaders);
    if (odp.status == 0) {
        ustawBlad(odp.blad);
        return 0;
    }
    AResponse = std::move(odp.cialo);
    return odp.status;
}

int RestWyslijPlik(const std::string &AAddress, const std::string &AContentType, const std::string &APlik,
                   std::string &AResponse, const std::string &AMethod, const std::vector<std::string> &AHeaders)
{
    // opened without waiting: a fifo at the name is refused, never read from
    const int fd = vimo::pliki::otworzDoOdczytu(APlik.c_str());
    std::FILE *f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        return REST_PLIK_NIECZYTELNY;
    }
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return REST_PLIK_NIECZYTELNY;
    }
    HttpKlient klient;
    auto odp = klient.wykonajZPliku(AMethod, AAddress, AContentType, f, static_cast<int64_t>(st.st_size), AHeaders);
    std::fclose(f);
    if (odp.status == 0) {
        ustawBlad(odp.blad);
        return 0;
    }
    AResponse = std::move(odp.cialo);
    return odp.status;
}

int RestGetPost(const std::string &AAddress, const std::string &AContentType, const std::string &ARequest,
                std::string &AResponse, TRestMethod AMethod, const std::vector<std::string> &AHeaders)
{
    static const char *const GET_POST[] = {"GET", "POST", "PUT", "DELETE"};
    return RestGetPost(AAddress, AContentType, ARequest, AResponse, GET_POST[static_cast<int>(AMethod)], AHeaders);
}

std::string kodujSegmentUrl(const std::string &tekst)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string w;
    for (unsigned char c : tekst) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            w += static_cast<char>(c);
        } else {
            w += '%';
            w += hex[c >> 4];
            w += hex[c & 15];
        }
    }
    return w;
}

} // namespace fw
