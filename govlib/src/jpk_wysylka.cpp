#include "jpk_wysylka.h"

#include "http_transport.h"
#include "jpk_przygotowanie.h"
#include "uslugi_ustawienia.h"
#include "frame.h"
#include "uslugi_wspolne.h"
#include "teksty_p.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

using nlohmann::json;

struct JpkUrl {
    std::string IUS, FU, S;
};

JpkUrl JPK_URL(bool testowa)
{
    const auto &u = ustawieniaUslug();
    const std::string origin = testowa ? adresUslugi("JpkTest", u.jpkTest) : adresUslugi("JpkProd", u.jpkProd);
    return {origin + "/api/Storage/InitUploadSigned", origin + "/api/Storage/FinishUpload", origin + "/api/Storage/Status/"};
}

// Storage addresses carry their access token in the query: the log gets
// the address without it.
std::string bezZapytania(const std::string &adres)
{
    return adres.substr(0, adres.find('?'));
}

std::string dlugosc(const std::string &tekst)
{
    return std::to_string(tekst.size()) + " B";
}

std::string przytnij(const std::string &t)
{
    size_t a = 0, b = t.size();
    while (a < b && static_cast<unsigned char>(t[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ')
        --b;
    return t.substr(a, b - a);
}

// The part addresses come from the service's answer and are held to the
// same rule as the base addresses.
bool adresCzesciDozwolony(const std::string &adres)
{
    return adresDozwolony(adres, ustawieniaUslug().httpLoopback);
}

// What a status or a refusal gives as its reason beside its description:
// a text, a list of texts or named texts, never the JSON itself.
std::string szczegolyOdpowiedzi(const json &j)
{
    const auto it = j.is_object() ? j.find("Details") : j.end();
    if (it == j.end() || it->is_null())
        return {};
    auto tekst = [](const json &v) -> std::string {
        if (v.is_string()) {
            if (std::string wada = uslugi::wadaPolaJson(v, "Details"); !wada.empty())
                return wada;
            return przytnij(v.get<std::string>());
        }
        if (v.is_number() || v.is_boolean())
            return v.dump();
        return {};
    };
    std::string w;
    auto dodaj = [&w](const std::string &t) {
        if (!t.empty())
            w += (w.empty() ? "" : "; ") + t;
    };
    if (it->is_array()) {
        for (const json &v : *it)
            dodaj(tekst(v));
    } else if (it->is_object()) {
        for (const auto &[k, v] : it->items())
            if (const std::string t = tekst(v); !t.empty())
                dodaj(k + ": " + t);
    } else {
        dodaj(tekst(*it));
    }
    return w;
}

// The service's own words of an answer: its Message or Description with
// the Details in brackets; empty for a body that says neither (which is
// never shown as it is: it goes to the log only).
std::string tekstUslugi(const std::string &odp)
{
    if (!uslugi::wadaOdpowiedziJson(odp).empty())
        return {};
    const json j = json::parse(odp, nullptr, false);
    if (!j.is_object())
        return {};
    std::string opis;
    for (const char *k : {"Message", "Description"}) {
        const auto it = j.find(k);
        if (it == j.end() || !it->is_string())
            continue;
        if (std::string wada = uslugi::wadaPolaJson(*it, k); !wada.empty()) {
            opis = std::move(wada);
            break;
        }
        if (!przytnij(it->get<std::string>()).empty()) {
            opis = przytnij(it->get<std::string>());
            break;
        }
    }
    const std::string szczegoly = szczegolyOdpowiedzi(j);
    if (szczegoly.empty())
        return opis;
    return opis.empty() ? szczegoly : opis + " [" + szczegoly + "]";
}

// A refusal says something to the user whatever its body holds.
std::string tekstOdmowy(const std::string &odp, const char *krok, int status)
{
    if (std::string t = tekstUslugi(odp); !t.empty())
        return t;
    if (!przytnij(odp).empty())
        GMDebugLn(std::string(krok) + " - odpowiedz: " + odp);
    return std::string("Usługa odrzuciła żądanie ") + krok + " (HTTP " + std::to_string(status) + ")";
}

std::string katalogPliku(const std::string &sciezka)
{
    const auto p = sciezka.find_last_of('/');
    return p == std::string::npos ? std::string() : sciezka.substr(0, p + 1);
}


constexpr int HTTP_NIEDOSTEPNY = 503;

} // namespace

int JPKInitUpload(const std::string &AAdres, const std::string &ADane, std::string &AOdpowiedz)
{
    GMDebugLn("JPKInitUpload - wywolanie AAdres: " + AAdres);
    const int w = RestGetPost(AAdres, "application/xml", ADane, AOdpowiedz, "POST", {});
    GMDebugLn("JPKInitUpload - wyjscie: " + std::to_string(w) + ", AOdpowiedz: " + dlugosc(AOdpowiedz));
    return w;
}

int JPKPutBlob(const std::string &AAdres, const std::string &APlik, const std::string &AMetoda,
               const std::vector<std::string> &ANaglowki, std::string &AResponse)
{
    GMDebugLn("JPKPutBlob - wywolanie: AAdres: \"" + bezZapytania(AAdres) + "\", APlik: \"" + APlik + "\", AMetoda: \"" + AMetoda
        + "\", ANaglowki: " + std::to_string(ANaglowki.size()));
    // The part goes out straight from the disk: a part of hundreds of
    // megabytes is never held in memory.
    const int w = RestWyslijPlik(AAdres, "application/json", APlik, AResponse, AMetoda, ANaglowki);
    if (w == REST_PLIK_NIECZYTELNY) {
        GMDebugLn("JPKPutBlob - wyjscie: 2 - Nie udalo sie wczytac pliku: \"" + APlik + "\"");
        ustawBlad("Nie udało się wczytać pliku \"" + APlik + "\"");
        return 2;
    }
    GMDebugLn("JPKPutBlob - wyjscie: " + std::to_string(w) + ", AResponse: " + dlugosc(AResponse));
    return w;
}

int JPKFinishUpload(const std::string &AAdres, const std::string &ADane, std::string &AResp)
{
    GMDebugLn("JPKFinishUpload - wywolanie - AAdres: \"" + AAdres + "\"");
    const int w = RestGetPost(AAdres, "application/json", ADane, AResp, "POST", {});
    GMDebugLn("JPKFinishUpload - wyjscie: " + std::to_string(w) + ", AResp: " + dlugosc(AResp));
    return w;
}

int jpkWyslij2(const std::string &APlik, bool ATestowa, bool AWeryfPodpis, std::string &ANrRef)
{
    GMDebugLn("jpkWyslij - wywolanie APlik: " + APlik + ", ATestowa: " + GMBoolToStr(ATestowa ? 1 : 0));
    // A 503 is the service saying "not now": a request it refused like any
    // other, its HTTP status the result (the file never reached the
    // gateway, the caller may send it again), the service's text the reason.
    auto niedostepny = [](int status, const std::string &odp) {
        const std::string t = tekstUslugi(odp);
        ustawBlad(t.empty() ? "Usługa chwilowo niedostępna (HTTP 503)" : t);
        GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(status) + ", HTTP " + std::to_string(status));
        return status;
    };
    try {
        std::string koperta;
        if (!QuickLoad(APlik, koperta)) {
            GMDebugLn("jpkWyslij - wyjscie: 2, Nie udalo sie wczytac pliku: \"" + APlik + "\"");
            ustawBlad("Nie udało się wczytać pliku \"" + APlik + "\"");
            return JPK_PLIK_NIECZYTELNY;
        }
        const JpkUrl url = JPK_URL(ATestowa);
        const std::string zapytanie = ATestowa
            ? (AWeryfPodpis ? "?enableValidateQualifiedSignature=true" : "?enableValidateQualifiedSignature=false")
            : "";
        std::string odp;
        int status = JPKInitUpload(url.IUS + zapytanie, koperta, odp);
        if (status == HTTP_NIEDOSTEPNY)
            return niedostepny(status, odp);
        if (status != 200) {
            if (status != 0)
                ustawBlad(tekstOdmowy(odp, "InitUploadSigned", status));
            GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(status) + ", Blad: " + dlugosc(odp));
            return status;
        }

        if (const std::string wada = uslugi::wadaOdpowiedziJson(odp); !wada.empty())
            throw std::runtime_error(wada);
        const json init = json::parse(odp);
        // Every text taken from the answer, within its bound.
        auto pole = [](const json &o, const char *nazwa) {
            const json &v = o.at(nazwa);
            if (const std::string wada = uslugi::wadaPolaJson(v, nazwa); !wada.empty())
                throw std::runtime_error(wada);
            return v.get<std::string>();
        };
        const auto lista = init.find("RequestToUploadFileList");
        if (lista == init.end() || !lista->is_array() || lista->empty()) {
            ustawBlad("Usługa nie wskazała plików do wysłania");
            GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(JPK_BRAK_LISTY_CZESCI) + ", brak RequestToUploadFileList");
            return JPK_BRAK_LISTY_CZESCI;
        }
        json finish = json::object();
        finish["ReferenceNumber"] = pole(init, "ReferenceNumber");
        finish["AzureBlobNameList"] = json::array();
        // The host keeps the reference before a byte of the file goes up: an
        // upload whose end goes unanswered can then be asked about by it.
        if (!przekazNumerWysylki(finish["ReferenceNumber"].get<std::string>())) {
            ustawBlad("Nie zapisano numeru referencyjnego wysyłki: plik nie został wysłany");
            GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(JPK_BLAD) + ", numer wysylki nie zapisany");
            return JPK_BLAD;
        }

        const auto wlasneCzesci = plikiCzesciKoperty(koperta);
        const std::string katalog = katalogPliku(APlik);
        for (const auto &czesc : *lista) {
            std::vector<std::string> naglowki;
            if (const auto hl = czesc.find("HeaderList"); hl != czesc.end() && !hl->is_null()) {
                for (const auto &n : *hl)
                    naglowki.push_back(pole(n, "Key") + ":" + pole(n, "Value"));
            }
            const auto nazwa = pole(czesc, "FileName");
            // The name comes from the server: it may only pick one of the
            // parts this envelope announced, never another file of the disk.
            if (nazwa.empty() || nazwa.find_first_of("/\\") != std::string::npos
                || std::find(wlasneCzesci.begin(), wlasneCzesci.end(), nazwa) == wlasneCzesci.end())
                throw std::runtime_error("serwer wskazał plik spoza przesyłki: \"" + nazwa + "\"");
            const auto adres = pole(czesc, "Url");
            if (!adresCzesciDozwolony(adres))
                throw std::runtime_error("niedozwolony adres przechowania pliku: \"" + bezZapytania(adres) + "\"");
            std::string odpCzesci;
            status = JPKPutBlob(adres, katalog + nazwa, pole(czesc, "Method"), naglowki, odpCzesci);
            if (status == HTTP_NIEDOSTEPNY)
                return niedostepny(status, odpCzesci);
            if (status != 201) {
                int wynik = status;
                if (status != 0 && status != JPK_PLIK_NIECZYTELNY) {
                    // the storage answers in XML: its text goes to the log only
                    if (!przytnij(odpCzesci).empty())
                        GMDebugLn("JPKPutBlob - odpowiedz: " + odpCzesci);
                    ustawBlad("Plik nie został przyjęty (HTTP " + std::to_string(status) + ")");
                    // The refusal is the step's HTTP status, as at the other
                    // two steps; only a 200 would read as the upload finished.
                    if (status == 200)
                        wynik = JPK_CZESC_ODRZUCONA;
                }
                GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(wynik) + ", HTTP " + std::to_string(status) + ", Resp: " + dlugosc(odpCzesci));
                return wynik;
            }
            finish["AzureBlobNameList"].push_back(pole(czesc, "BlobName"));
        }

        std::string odpFinish;
        status = JPKFinishUpload(url.FU, finish.dump(), odpFinish);
        if (status == HTTP_NIEDOSTEPNY)
            return niedostepny(status, odpFinish);
        if (status != 200) {
            if (status != 0)
                ustawBlad(tekstOdmowy(odpFinish, "FinishUpload", status));
            // (unanswered, the request that finishes the upload may have
            // finished it: its reference goes back with the 0)
            if (status == 0)
                ANrRef = finish["ReferenceNumber"].get<std::string>();
            GMDebugLn("jpkWyslij - wyjscie: " + std::to_string(status) + ", Resp: " + dlugosc(odpFinish));
            return status;
        }
        ANrRef = finish["ReferenceNumber"].get<std::string>();
        GMDebugLn("jpkWyslij - wyjscie: 200");
        return 200;
    } catch (const std::exception &e) {
        GMDebugLn(std::string("jpkWyslij - wyjatek: \"") + e.what() + "\"");
        ustawBlad(std::string("Błąd podczas wysyłania: ") + e.what());
        return JPK_BLAD;
    }
}

int jpkPobierzUPO(const std::string &ANrRef, const std::string &APlikWyj, bool ATestowa)
{
    GMDebugLn("jpkPobierzUPO - wejscie - ANrRef: \"" + ANrRef + "\", APlikWyj: \"" + APlikWyj + "\", ATestowa: \""
        + GMBoolToStr(ATestowa ? 1 : 0) + "\"");
    int wynik = JPK_UPO_BLAD;
    try {
        const std::string adres = JPK_URL(ATestowa).S + kodujSegmentUrl(przytnij(ANrRef));
        GMDebugLn("jpkPobierzUPO - RestGetPost - URL: \"" + adres + "\"");
        std::string odp;
        const int status = RestGetPost(adres, "", "", odp, "GET", {});
        GMDebugLn("jpkPobierzUPO - RestGetPost - result: " + std::to_string(status) + ", Res: " + dlugosc(odp));
        if (status == 0 || status == HTTP_NIEDOSTEPNY) {
            if (status == HTTP_NIEDOSTEPNY)
                ustawBlad("Usługa chwilowo niedostępna (HTTP 503)");
            wynik = JPK_UPO_BRAK_ODPOWIEDZI;
        } else if (status != 200) {
            // The service's own status codes share the range of HTTP codes;
            // an HTTP failure of the query must not pass for one of them.
            ustawBlad("Błąd zapytania o status: HTTP " + std::to_string(status));
            wynik = JPK_UPO_BLAD_HTTP;
        } else {
            if (const std::string wada = uslugi::wadaOdpowiedziJson(odp); !wada.empty())
                throw BlednaOdpowiedz(wada);
            const json j = json::parse(odp, nullptr, false);
            const std::optional<int32_t> kod = uslugi::kodUslugi(uslugi::liczbaOdpowiedzi(j, "Code"));
            const auto opisPole = j.is_object() ? j.find("Description") : j.end();
            if (!kod || opisPole == j.end() || !opisPole->is_string())
                throw BlednaOdpowiedz(std::string(kod ? "pole Description" : "pole Code") + " brak lub poza zakresem");
            if (const std::string wada = uslugi::wadaPolaJson(*opisPole, "Description"); !wada.empty())
                throw BlednaOdpowiedz(wada);
            GMDebugLn("jpkPobierzUPO - status code: " + std::to_string(*kod));
            const std::string opis = opisPole->get<std::string>();
            if (*kod == 200) {
                const auto upo = j.find("Upo");
                if (upo == j.end() || !upo->is_string())
                    throw BlednaOdpowiedz("pole Upo brak lub poza zakresem");
                if (const std::string wada = uslugi::wadaPolaJson(*upo, "Upo", uslugi::kMaksUpo); !wada.empty())
                    throw BlednaOdpowiedz(wada);
                if (!QuickSave(APlikWyj, upo->get<std::string>()))
                    throw std::runtime_error(ostatniBlad());
            }
            // The reason of a refusal is in the status's Details: the user
            // sees it with the description.
            const std::string szczegoly = *kod == 200 ? std::string() : szczegolyOdpowiedzi(j);
            ustawBlad(szczegoly.empty() ? opis : opis + " [" + szczegoly + "]");
            wynik = *kod;
        }
    } catch (const BlednaOdpowiedz &e) {
        GMDebugLn(std::string("jpkPobierzUPO - nieprawidlowa odpowiedz - ") + e.what());
        ustawBlad(std::string("Nieprawidłowa odpowiedź usługi: ") + e.what());
        wynik = JPK_UPO_BLAD;
    } catch (const std::exception &e) {
        GMDebugLn(std::string("jpkPobierzUPO - wyjatek - result: \"") + e.what() + "\"");
        ustawBlad(std::string("Błąd podczas wysyłania: ") + e.what());
        wynik = JPK_UPO_BLAD;
    }
    GMDebugLn("jpkPobierzUPO - wyjscie: " + std::to_string(wynik));
    return wynik;
}

} // namespace fw
