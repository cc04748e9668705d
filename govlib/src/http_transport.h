#pragma once
// Blocking HTTP(S) requests on libcurl. Whatever transport the caller asked
// for at initialisation, requests go through this one: TLS 1.2 or newer, peer
// and host name verified, no proxy, a fresh connection per call.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fw {

enum class TRestMethod { rmGet = 0, rmPost = 1, rmPut = 2, rmDelete = 3 };

// The HTTP status of the answer, or 0 when none came (the last-error text
// then holds the transport's message and AResponse is left as it was).
// Bodies are raw bytes; AHeaders are complete "Name: value" lines.
int RestGetPost(const std::string &AAddress, const std::string &AContentType, const std::string &ARequest,
                std::string &AResponse, const std::string &AMethod, const std::vector<std::string> &AHeaders);
int RestGetPost(const std::string &AAddress, const std::string &AContentType, const std::string &ARequest,
                std::string &AResponse, TRestMethod AMethod, const std::vector<std::string> &AHeaders);

// RestWyslijPlik: the body is the file's content, read from the disk while it
// is sent. REST_PLIK_NIECZYTELNY (below any HTTP status) when the file cannot
// be opened.
constexpr int REST_PLIK_NIECZYTELNY = -2;
int RestWyslijPlik(const std::string &AAddress, const std::string &AContentType, const std::string &APlik,
                   std::string &AResponse, const std::string &AMethod, const std::vector<std::string> &AHeaders);

// A cancel from any thread: with `przerwij` every transfer in progress ends
// at once with CURLE_ABORTED_BY_CALLBACK (no answer), and every later one
// fails before it connects, until it is called with false.
// A transfer cancelled after its request may have started going out says
// opisBleduPolaczenia's text of the abort (the service may have taken it);
// one cancelled before, PRZERWANO_PRZED_WYSLANIEM (it took nothing).
void przerwijPolaczenia(bool przerwij);
inline constexpr const char *PRZERWANO_PRZED_WYSLANIEM =
    "nie wysłano żądania: przesyłanie przerwano na żądanie użytkownika przed jego wysłaniem";
bool polaczeniaPrzerwane();

// The user's text of a transfer that got no answer: libcurl's failure
// `kod` (a CURLcode) in Polish; `oryginal` is libcurl's own text, which
// only names the kind of certificate fault. The original goes to the log.
std::string opisBleduPolaczenia(int kod, const std::string &oryginal);

struct HttpOdpowiedz {
    int status = 0;                 // 0: no answer
    std::string cialo;
    std::vector<std::pair<std::string, std::string>> naglowki;  // of the last answer, after redirects
    std::string blad;               // the transport's message when status is 0

    std::string naglowek(const std::string &nazwa) const;  // case-insensitive; empty when missing
};

// A client for a conversation of several requests (cookies kept between
// them, redirects followed when asked for, to https only). Never throws.
// Without `przekierowania` a redirect is the answer itself (its 3xx
// status): every request of a filing goes so, so that a redirect never
// takes the signed document or a storage token to another host.
class HttpKlient {
public:
    struct Opcje {
        bool ciasteczka = false;
        bool przekierowania = false;
    };
    HttpKlient();
    explicit HttpKlient(Opcje opcje);
    ~HttpKlient();
    HttpKlient(const HttpKlient &) = delete;
    HttpKlient &operator=(const HttpKlient &) = delete;

    HttpOdpowiedz wykonaj(const std::string &metoda, const std::string &adres, const std::string &typTresci,
                          const std::string &tresc, const std::vector<std::string> &naglowki);
    // The body read from an open file of the given size while it is sent.
    HttpOdpowiedz wykonajZPliku(const std::string &metoda, const std::string &adres, const std::string &typTresci,
                                std::FILE *plik, int64_t rozmiar, const std::vector<std::string> &naglowki);

private:
    HttpOdpowiedz wykonajWew(const std::string &metoda, const std::string &adres, const std::string &typTresci,
                             const std::string *tresc, std::FILE *plik, int64_t rozmiar,
                             const std::vector<std::string> &naglowki);

    void *m_curl = nullptr;
    Opcje m_opcje;
};

// Path segment with everything but unreserved characters percent-encoded.
std::string kodujSegmentUrl(const std::string &tekst);

} // namespace fw
