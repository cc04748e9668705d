/*
 * Builds a multipart message from a JPK file and the filer's authorising data, uploads such a
 * message, and asks for its status and receipt. The file written by jpkMicroPodpisz is the input
 * of jpkMicroWyslij, and the reference number obtained there is what jpkMicroPobierzUPO queries.
 * Both network calls run alike: send, check and parse the JSON, then fill the out values from a
 * 200 answer or hand any other status to bladBramki. The boundary "jpkmicro" ties the builder, the
 * upload's content type and the answer splitter together, so it has to change in all three at
 * once.
 */
#include "jpk_micro.h"

#include "http_transport.h"
#include "uslugi_ustawienia.h"
#include "frame.h"
#include "uslugi_wspolne.h"
#include "teksty_p.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace fw {

namespace {

using nlohmann::json;
using uslugi::xmlEscape;

const char *const JPKMICRO_PATH_UPLOAD = "/jpkmicro/UploadJPK";
const char *const JPKMICRO_PATH_STATUS = "/jpkmicro/Status/";

// Gives only the base address; the callers append one of the two paths above, each of which begins
// with a slash.
std::string bramka(bool testowa)
{
    const auto &u = ustawieniaUslug();
    return testowa ? adresUslugi("MicroTest", u.microTest) : adresUslugi("MicroProd", u.microProd);
}

// The XML of the first message part. Every field goes through xmlEscape, since a name such as
// "A&B" would otherwise make the part malformed.
std::string kopertaAutoryzacji(const DaneMicro &d)
{
    std::string k = "<tns:JPKMicro xmlns=\"http://jpk.mf.gov.pl/wzor/2016/03/09/03095/\""
                    " xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/\""
                    " xmlns:podp=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Podpis/\""
                    " xmlns:tns=\"http://jpk.mf.gov.pl/wzor/2018/01/23/jpkmicro/\""
                    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                    " xsi:schemaLocation=\"http://jpk.mf.gov.pl/wzor/2018/01/23/jpkmicro/ JPKMicro_v1-0.xsd\">";
    k += CRLF;
    k += std::string("  <podp:DaneAutoryzujace>") + CRLF;
    k += "    <podp:NIP>" + xmlEscape(d.nip) + "</podp:NIP>" + CRLF;
    k += "    <podp:ImiePierwsze>" + xmlEscape(d.imie) + "</podp:ImiePierwsze>" + CRLF;
    k += "    <podp:Nazwisko>" + xmlEscape(d.nazwisko) + "</podp:Nazwisko>" + CRLF;
    k += "    <podp:DataUrodzenia>" + xmlEscape(d.dataUrodzenia) + "</podp:DataUrodzenia>" + CRLF;
    k += "    <podp:Kwota>" + xmlEscape(d.kwota) + "</podp:Kwota>" + CRLF;
    k += std::string("  </podp:DaneAutoryzujace>") + CRLF;
    // An empty address leaves the element out altogether instead of sending an empty one.
    if (!d.email.empty())
        k += "  <tns:Email>" + xmlEscape(d.email) + "</tns:Email>" + CRLF;
    k += "</tns:JPKMicro>";
    return k;
}

// The answer's JSON, or the reason it is not read (the value then discarded).
json parsujCicho(const std::string &tekst, std::string &wada)
{
    wada = uslugi::wadaOdpowiedziJson(tekst);
    if (!wada.empty())
        return json(json::value_t::discarded);
    // With exceptions switched off, a syntax error also yields a discarded value, but wada stays
    // empty then. Callers therefore still have to test is_object() before they look up a field.
    return json::parse(tekst, nullptr, false);
}

// The error answers of the gateway carry Code and Message.
void bladBramki(int status, const json &j, std::optional<int32_t> &AStatusNo, std::optional<std::string> &AStatusOpis)
{
    // Any other status, or a body that is not an object, leaves both out values as the caller
    // passed them.
    if ((status == 400 || status == 500) && j.is_object()) {
        const auto m = j.find("Message");
        const std::string wada = m != j.end() ? uslugi::wadaPolaJson(*m, "Message") : std::string();
        if (!wada.empty())
            AStatusOpis = "Nieprawidłowa odpowiedź bramki: " + wada;
        else
            AStatusOpis = m != j.end() && m->is_string() ? m->get<std::string>() : std::string();
        // When no number can be had from Code, the HTTP status stands in: a 500 without it reports
        // 500.
        AStatusNo = uslugi::liczbaOdpowiedzi(j, "Code").value_or(status);
    }
}

} // namespace

std::string jsonOdpowiedziMicro(const std::string &cialo)
{
    // Two hyphens plus the boundary name, as a delimiter line is written in a multipart body. A
    // plain JSON answer normally has none, so the loop is skipped and the whole body returned.
    const std::string granica = "--jpkmicro";
    size_t poz = cialo.find(granica);
    while (poz != std::string::npos) {
        size_t start = poz + granica.size();
        // Two more hyphens mark the closing delimiter, after which no part follows. The position
        // is at most the body's size, which compare accepts.
        if (cialo.compare(start, 2, "--") == 0)
            break;
        const size_t koniecNaglowkow = cialo.find("\r\n\r\n", start);
        if (koniecNaglowkow == std::string::npos)
            break;
        const std::string naglowki = malymi(cialo.substr(start, koniecNaglowkow - start));
        // Skips the four characters of the blank line that ends the part's headers.
        const size_t startTresci = koniecNaglowkow + 4;
        // The CRLF before a delimiter belongs to the delimiter, so it is searched for together
        // with it and kept out of the content. Without a further delimiter the part runs to the
        // end of the body.
        size_t nast = cialo.find("\r\n" + granica, startTresci);
        const size_t koniecTresci = nast == std::string::npos ? cialo.size() : nast;
        const auto ct = naglowki.find("content-type:");
        if (ct != std::string::npos) {
            // 13 is the length of "content-type:". From " application/json; charset=utf-8" the cut
            // at the semicolon and the trimming leave "application/json", whose subtype matches;
            // "application/problem+json" would not.
            auto typ = naglowki.substr(ct + 13);
            typ = typ.substr(0, typ.find_first_of("\r\n;"));
            typ.erase(0, typ.find_first_not_of(" \t"));
            while (!typ.empty() && (typ.back() == ' ' || typ.back() == '\t'))
                typ.pop_back();
            const auto ukosnik = typ.find('/');
            if (ukosnik != std::string::npos && typ.substr(ukosnik + 1) == "json") {
                std::string tresc = cialo.substr(startTresci, koniecTresci - startTresci);
                if (!tresc.empty())
                    return tresc;
                break;
            }
        }
        // Steps over the CRLF so that poz stands on the hyphens again, as it did after the first
        // find.
        poz = nast == std::string::npos ? std::string::npos : nast + 2;
    }
    return cialo;
}

int jpkMicroPodpisz(const std::optional<std::string> &APlikWej, const std::optional<std::string> &APlikWyj, const DaneMicro &dane)
{
    GMDebugLn("jpkMicroPodpisz - wywolanie (APliWej: \"" + APlikWej.value_or("<nil>") + "\", APlikWyj: \"" + APlikWyj.value_or("<nil>") + "\")");
    if (!APlikWej || !plikIstnieje(*APlikWej)) {
        GMDebugLn("edekPodpisz - blad - Nie znaleziono pliku wejsciowego");
        ustawBlad("Nie znaleziono pliku wejsciowego");
        return 1;
    }
    std::string jpk;
    if (!QuickLoad(*APlikWej, jpk))
        return 1;
    // An empty line has to separate the part's headers from its content, hence the doubled CRLF
    // here and before the second part.
    std::string body = std::string("--jpkmicro") + CRLF + "Content-Type: text/xml" + CRLF + "Content-ID: <JPKMicro>" + CRLF + CRLF;
    body += kopertaAutoryzacji(dane);
    body += std::string(CRLF) + CRLF;
    body += std::string("--jpkmicro") + CRLF + "Content-Type: text/xml" + CRLF + "Content-ID: <DokumentJPK>" + CRLF + CRLF;
    // The document goes in as loaded, without escaping, because it is a part of its own and not
    // text inside the envelope's XML.
    body += jpk;
    body += std::string(CRLF) + CRLF;
    body += std::string("--jpkmicro--") + CRLF + CRLF;
    if (!APlikWyj || !QuickSave(*APlikWyj, body))
        return 1;
    return 0;
}

// Sends the file's bytes unchanged, so it must already be the multipart message from
// jpkMicroPodpisz, not a bare JPK. The whole file is held in memory during the call.
int jpkMicroWyslij(const std::string &APlikJpk, bool ABramkaTestowa, std::optional<std::string> &ARefId,
                   std::optional<int32_t> &AStatusNo, std::optional<std::string> &AStatusOpis)
{
    if (!plikIstnieje(APlikJpk)) {
        ustawBlad("Nie znaleziono pliku wejsciowego");
        return 1;
    }
    std::string tresc;
    if (!QuickLoad(APlikJpk, tresc))
        return 1;
    std::string odp;
    const int status = RestGetPost(bramka(ABramkaTestowa) + JPKMICRO_PATH_UPLOAD, "multipart/related; boundary=jpkmicro",
                                   tresc, odp, "POST", {});
    std::string wada;
    // The body is checked before the status is looked at, so a faulty body ends in 2 with an error
    // text even when the gateway answered 400 or 500.
    const json j = parsujCicho(jsonOdpowiedziMicro(odp), wada);
    if (!wada.empty()) {
        ustawBlad("Nieprawidłowa odpowiedź bramki: " + wada);
        return 2;
    }
    if (status == 200) {
        // The contains() test must come before operator[], which on a const json requires the key
        // to exist.
        if (!j.is_object() || !j.contains("ReferenceNumber") || !j["ReferenceNumber"].is_string()) {
            ustawBlad("Nieprawidłowa odpowiedź bramki: brak numeru referencyjnego");
            return 2;
        }
        if (wada = uslugi::wadaPolaJson(j["ReferenceNumber"], "ReferenceNumber"); !wada.empty()) {
            ustawBlad("Nieprawidłowa odpowiedź bramki: " + wada);
            return 2;
        }
        ARefId = j["ReferenceNumber"].get<std::string>();
        AStatusOpis = "Dokument zostal wyslany.";
        AStatusNo = 200;
        return 0;
    }
    bladBramki(status, j, AStatusNo, AStatusOpis);
    return 2;
}

// Returns 0 for each readable 200 answer, whether or not a receipt came with it; the caller learns
// the state of the document from AStatusNo. The out values are assigned after the receipt is
// saved, so a failed save leaves them untouched.
int jpkMicroPobierzUPO(const std::string &APlikWyj, const std::string &ARefId, bool ABramkaTestowa,
                       std::optional<int32_t> &AStatusNo, std::optional<std::string> &AStatusOpis)
{
    std::string odp;
    // Encoding keeps the reference number within one path segment: "a/b" is sent as "a%2Fb".
    const int status = RestGetPost(bramka(ABramkaTestowa) + JPKMICRO_PATH_STATUS + kodujSegmentUrl(ARefId), "", "", odp, "GET", {});
    std::string wada;
    const json j = parsujCicho(odp, wada);
    if (!wada.empty()) {
        ustawBlad("Nieprawidłowa odpowiedź bramki: " + wada);
        return 2;
    }
    if (status == 200) {
        if (!j.is_object()) {
            ustawBlad("Nieprawidłowa odpowiedź bramki");
            return 2;
        }
        const std::optional<int32_t> kod = uslugi::kodUslugi(uslugi::liczbaOdpowiedzi(j, "Code"));
        const auto opis = j.find("Description");
        // Code is required. Description may be missing, but if present it must be a string,
        // because get<std::string>() below throws on another type. When both are wrong, the
        // message names Code.
        if (!kod || (opis != j.end() && !opis->is_string())) {
            ustawBlad(std::string("Nieprawidłowa odpowiedź bramki: pole ") + (kod ? "Description" : "Code")
                      + " brak lub poza zakresem");
            return 2;
        }
        const auto upo = j.find("Upo");
        if (opis != j.end())
            wada = uslugi::wadaPolaJson(*opis, "Description");
        // The receipt gets its own size limit, kMaksUpo, in place of the default used for the
        // short fields.
        if (wada.empty() && upo != j.end())
            wada = uslugi::wadaPolaJson(*upo, "Upo", uslugi::kMaksUpo);
        if (!wada.empty()) {
            ustawBlad("Nieprawidłowa odpowiedź bramki: " + wada);
            return 2;
        }
        // Written only once the answer's status was read.
        if (upo != j.end() && upo->is_string()) {
            // The receipt is XML that declares its own encoding: its bytes
            // stay UTF-8 as they came.
            if (!QuickSave(APlikWyj, upo->get<std::string>()))
                return 2;
        }
        AStatusNo = *kod;
        AStatusOpis = opis != j.end() ? opis->get<std::string>() : std::string();
        return 0;
    }
    bladBramki(status, j, AStatusNo, AStatusOpis);
    return 2;
}

} // namespace fw
