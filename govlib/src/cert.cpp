#include "cert.h"

#include "frame.h"

#include <certstore.h>

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <openssl/crypto.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace fw {

namespace {

std::optional<std::vector<TCertyfikat>> g_certyfikaty;

// The store and what its files gave, for the whole process.
struct OtwartePliki {
    std::unique_ptr<vimo::certstore::Store> magazyn;
    bool blad = false;
    std::map<std::string, vimo::certstore::PkeyPtr> klucze;  // by file
    std::set<std::string> zleHasla;                    // files whose last password given was wrong
};
std::optional<OtwartePliki> g_pliki;

// Asks the host, telling it when the password given before for the file
// was wrong (so that it says so and asks again).
vimo::certstore::PasswordCallback pytanie(OtwartePliki &p)
{
    return [&p](const std::string &plik, bool ponownie) {
        return zapytajOHaslo(plik, ponownie || p.zleHasla.count(plik) != 0);
    };
}

// What the store's reading left out decides the next question's wording.
void zapamietajPominiete(OtwartePliki &p)
{
    // a PKCS#12 file listed has its key open; a PEM key is asked for at the
    // signature, whose wrong password a listing in between does not forget
    for (const vimo::certstore::Entry &e : p.magazyn->entries())
        if (e.key)
            p.zleHasla.erase(e.plik);
    for (const vimo::certstore::Skipped &s : p.magazyn->skipped()) {
        if (s.status == vimo::certstore::KeyStatus::WrongPassword)
            p.zleHasla.insert(s.plik);
        else
            p.zleHasla.erase(s.plik);
        GMDebugLn("Magazyn certyfikatow - pominieto plik: " + s.plik);
    }
}

OtwartePliki &pliki(bool *otwarto = nullptr)
{
    // The store is the data folder's: a caller that moved to another data
    // folder gets that folder's certificates, not the ones kept from before.
    if (g_pliki && g_pliki->magazyn->folder() != vimo::certstore::defaultFolder())
        zapomnijListeCertyfikatow();
    if (otwarto)
        *otwarto = !g_pliki;
    if (g_pliki)
        return *g_pliki;
    g_pliki.emplace();
    OtwartePliki &p = *g_pliki;
    p.magazyn = std::make_unique<vimo::certstore::Store>();
    // A PKCS#12 file's key is unlocked with its certificate and kept by the
    // store; the password itself is wiped at once.
    if (!p.magazyn->open(pytanie(p))) {
        p.blad = true;
        ustawBlad("Nie udalo sie otowrzyc magazynu certyfikatow: " + hex(uint32_t(p.magazyn->errorCode())));
        return p;
    }
    zapamietajPominiete(p);
    return p;
}

std::string nazwaPliku(const std::string &plik)
{
    return std::filesystem::path(plik).filename().string();
}

std::string dataUtc(const ASN1_TIME *t)
{
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    char b[48];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return b;
}

std::string tekstWpisu(const X509_NAME_ENTRY *e)
{
    unsigned char *utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
    if (n < 0)
        return {};
    std::string r(reinterpret_cast<char *>(utf8), size_t(n));
    OPENSSL_free(utf8);
    return r;
}

std::string pierwszyWpis(X509_NAME *nazwa, int nid)
{
    const int i = X509_NAME_get_index_by_NID(nazwa, nid, -1);
    return i < 0 ? std::string() : tekstWpisu(X509_NAME_get_entry(nazwa, i));
}

// The keys the system's X.500 string names; others are written as OID.n.n.
const char *kluczX500(int nid)
{
    switch (nid) {
    case NID_commonName: return "CN";
    case NID_localityName: return "L";
    case NID_organizationName: return "O";
    case NID_organizationalUnitName: return "OU";
    case NID_pkcs9_emailAddress: return "E";
    case NID_countryName: return "C";
    case NID_stateOrProvinceName: return "S";
    case NID_streetAddress: return "STREET";
    case NID_title: return "T";
    case NID_givenName: return "G";
    case NID_initials: return "I";
    case NID_surname: return "SN";
    case NID_domainComponent: return "DC";
    case NID_serialNumber: return "SERIALNUMBER";
    case NID_postalCode: return "PostalCode";
    case NID_description: return "Description";
    default: return nullptr;
    }
}

std::string wartoscX500(const std::string &v)
{
    const bool cytuj = v.empty() || v.front() == ' ' || v.back() == ' '
        || v.find_first_of(",=\"\n<>#;") != std::string::npos;
    if (!cytuj)
        return v;
    std::string r = "\"";
    for (const char c : v) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + "\"";
}

std::string nazwaX500(X509_NAME *nazwa)
{
    std::string r;
    for (int i = X509_NAME_entry_count(nazwa) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(nazwa, i);
        const ASN1_OBJECT *obj = X509_NAME_ENTRY_get_object(e);
        std::string klucz;
        if (const char *k = kluczX500(OBJ_obj2nid(obj))) {
            klucz = k;
        } else {
            char oid[128];
            OBJ_obj2txt(oid, sizeof oid, obj, 1);
            klucz = std::string("OID.") + oid;
        }
        if (!r.empty())
            r += ", ";
        r += klucz + "=" + wartoscX500(tekstWpisu(e));
    }
    return r;
}

std::string nazwaWyswietlana(const vimo::certstore::Entry &e)
{
    std::string n = e.friendlyName;
    X509_NAME *podmiot = X509_get_subject_name(e.cert.get());
    for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        if (!n.empty())
            break;
        n = pierwszyWpis(podmiot, nid);
    }
    // At most 511 UTF-16 units, as the list has always held.
    std::u16string u = doUtf16(n);
    if (u.size() > 511) {
        u.resize(511);
        if (u.back() >= 0xD800 && u.back() <= 0xDBFF)
            u.pop_back();
        n = doUtf8(u);
    }
    return n;
}

const std::vector<TCertyfikat> &certyfikaty()
{
    // The store first: moved to another data folder, it forgets the list too.
    pliki();
    if (!g_certyfikaty) {
        std::vector<TCertyfikat> lista;
        if (const vimo::certstore::Store *magazyn = otwartyMagazyn()) {
            for (const vimo::certstore::Entry &e : magazyn->entries()) {
                lista.push_back({nazwaWyswietlana(e), dataUtc(X509_get0_notBefore(e.cert.get())),
                                 dataUtc(X509_get0_notAfter(e.cert.get())), SerialNo(e.cert.get())});
            }
        }
        g_certyfikaty = std::move(lista);
    }
    return *g_certyfikaty;
}

const vimo::certstore::Entry *naPozycji(const vimo::certstore::Store &magazyn, int32_t indeks)
{
    const auto &wpisy = magazyn.entries();
    if (wpisy.empty())
        return nullptr;
    if (indeks < 0)
        return &wpisy.front();
    return size_t(indeks) < wpisy.size() ? &wpisy[size_t(indeks)] : nullptr;
}

} // namespace

std::string SerialNo(X509 *cert)
{
    const ASN1_INTEGER *sn = X509_get0_serialNumber(cert);
    unsigned char *der = nullptr;
    const int n = i2d_ASN1_INTEGER(sn, &der);
    if (n <= 2) {
        OPENSSL_free(der);
        return "0";
    }
    // Skip the tag and the (short or long form) length; what is left are the
    // content octets, most significant first.
    size_t poz = 1;
    const unsigned char dl = der[poz++];
    if (dl & 0x80)
        poz += dl & 0x7F;
    const std::string wynik = poz < size_t(n) ? BinaryToDecimal(der + poz, size_t(n) - poz) : std::string("0");
    OPENSSL_free(der);
    return wynik;
}

std::string NazwaWystawcy(X509 *cert)
{
    return nazwaX500(X509_get_issuer_name(cert));
}

std::string NazwaPodmiotu(X509 *cert)
{
    return nazwaX500(X509_get_subject_name(cert));
}

std::string SzczegolyCertyfikatu(const vimo::certstore::Entry &e)
{
    X509 *c = e.cert.get();
    unsigned char odcisk[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    X509_digest(c, EVP_sha1(), odcisk, &n);
    std::string hexOdcisk;
    for (unsigned int i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", odcisk[i]);
        hexOdcisk += b;
    }
    return "Nazwa: " + nazwaWyswietlana(e) + "\n"
        + "Wystawiony dla: " + NazwaPodmiotu(c) + "\n"
        + "Wystawiony przez: " + NazwaWystawcy(c) + "\n"
        + "Numer seryjny: " + SerialNo(c) + "\n"
        + "Ważny od: " + dataUtc(X509_get0_notBefore(c)) + "\n"
        + "Ważny do: " + dataUtc(X509_get0_notAfter(c)) + "\n"
        + "Odcisk SHA-1: " + hexOdcisk + "\n"
        + "Plik: " + e.plik;
}

int32_t edekCertyfikatIlosc()
{
    // A listing after the first reads the folder again: a file the user put
    // there meanwhile is listed (its password asked for now), one taken away
    // is not, and the files left out for want of a password are asked again:
    // the certificate is there, the user may now type its password right.
    // Files read before keep their certificate and unlocked key unasked.
    bool otwarto = false;
    OtwartePliki &p = pliki(&otwarto);
    if (!otwarto && !p.blad) {
        const std::vector<std::string> zmienione = p.magazyn->reread(pytanie(p));
        for (const std::string &plik : zmienione) {
            p.klucze.erase(plik);
            p.zleHasla.erase(plik);  // another file under that name: asked afresh
        }
        if (!zmienione.empty())
            g_certyfikaty.reset();
        zapamietajPominiete(p);
    }
    return int32_t(certyfikaty().size());
}

std::string powodPominiecia(const vimo::certstore::Skipped &s)
{
    const std::string plik = " (plik " + nazwaPliku(s.plik) + ")";
    switch (s.status) {
    case vimo::certstore::KeyStatus::Aborted: return "Nie podano hasła klucza prywatnego certyfikatu" + plik;
    case vimo::certstore::KeyStatus::WrongPassword: return "Nieprawidłowe hasło klucza prywatnego certyfikatu" + plik;
    default: return "Uszkodzony plik certyfikatu" + plik;
    }
}

int32_t edekCertyfikatPominiete(std::string &tekst)
{
    tekst.clear();
    const vimo::certstore::Store *magazyn = otwartyMagazyn();
    if (!magazyn)
        return 0;
    int32_t zHaslem = 0;
    for (const vimo::certstore::Skipped &s : magazyn->skipped()) {
        tekst += (tekst.empty() ? "" : "\n") + powodPominiecia(s);
        zHaslem += s.status == vimo::certstore::KeyStatus::Aborted
                   || s.status == vimo::certstore::KeyStatus::WrongPassword;
    }
    return zHaslem;
}

std::optional<std::string> edekCertyfikatDane(int32_t indeks, int32_t pole)
{
    const auto &lista = certyfikaty();
    if (indeks < 0 || size_t(indeks) >= lista.size())
        return std::nullopt;
    const TCertyfikat &c = lista[size_t(indeks)];
    switch (pole) {
    case 1: return c.Nazwa;
    case 2: return c.WaznyOd;
    case 3: return c.WaznyDo;
    case 4: return c.SerialNo;
    default: return std::string();
    }
}

void edekCertyfikatPokaz(int32_t indeks)
{
    const vimo::certstore::Store *magazyn = otwartyMagazyn();
    if (!magazyn) {
        ustawBlad("Nie udalo sie otowrzyc certyfikatow");
        return;
    }
    const vimo::certstore::Entry *e = naPozycji(*magazyn, indeks);
    if (e)
        pokazCertyfikat(SzczegolyCertyfikatu(*e));
}

void zapomnijListeCertyfikatow()
{
    g_certyfikaty.reset();
    g_pliki.reset();
}

const vimo::certstore::Store *otwartyMagazyn()
{
    OtwartePliki &p = pliki();
    return p.blad ? nullptr : p.magazyn.get();
}

KluczCertyfikatu kluczCertyfikatu(const vimo::certstore::Entry &e)
{
    KluczCertyfikatu w;
    OtwartePliki &p = pliki();
    if (const auto k = p.klucze.find(e.plik); k != p.klucze.end()) {
        w.wynik = WynikKlucza::Ok;
        w.klucz = k->second.get();
        return w;
    }
    // Asked at every signature until a password opens the key: a typo costs
    // a question, never the key for the rest of the process.
    vimo::certstore::KeyResult k;
    try {
        k = p.magazyn->privateKey(e, pytanie(p));
    } catch (const std::exception &ex) {
        GMDebugLnF("edekPodpisz - wyjatek - CryptAcquireCertificatePrivateKey - %s", ex.what());
        w.powod = std::string("Wyjatek podczas komunikacji z kluczem: ") + ex.what();
        return w;
    }
    if (k.status == vimo::certstore::KeyStatus::WrongPassword)
        p.zleHasla.insert(e.plik);
    else
        p.zleHasla.erase(e.plik);
    const std::string plik = " (plik " + nazwaPliku(e.plik) + ")";
    switch (k.status) {
    case vimo::certstore::KeyStatus::Ok:
        w.wynik = WynikKlucza::Ok;
        w.klucz = k.key.get();
        p.klucze[e.plik] = std::move(k.key);
        return w;
    case vimo::certstore::KeyStatus::Aborted:
        w.wynik = WynikKlucza::BrakHasla;
        w.powod = "Nie podano hasła klucza prywatnego certyfikatu" + plik;
        return w;
    case vimo::certstore::KeyStatus::WrongPassword:
        GMDebugLn("edekPodpisz - blad CryptAcquireCertificatePrivateKey: " + k.reason);
        w.wynik = WynikKlucza::BrakHasla;
        w.powod = "Nieprawidłowe hasło klucza prywatnego certyfikatu" + plik;
        return w;
    case vimo::certstore::KeyStatus::Damaged:
        GMDebugLn("edekPodpisz - blad CryptAcquireCertificatePrivateKey: " + k.reason);
        w.powod = "Uszkodzony klucz prywatny certyfikatu" + plik;
        return w;
    default:
        GMDebugLn("edekPodpisz - blad CryptAcquireCertificatePrivateKey: " + k.reason);
        w.powod = "Nie udalo sie polaczyc z kluczem certyfikatu: " + k.reason;
        return w;
    }
}

const vimo::certstore::Entry *ZnajdzCertyfikat(const vimo::certstore::Store &magazyn, int32_t indeks,
                                         const std::optional<std::string> &serial, bool *niejednoznaczny)
{
    if (niejednoznaczny)
        *niejednoznaczny = false;
    if (!serial || serial->empty())
        return naPozycji(magazyn, indeks);
    // Without an index the serial alone decides: the first file in sort
    // order is no choice of the user's.
    const vimo::certstore::Entry *wybrany = indeks >= 0 ? naPozycji(magazyn, indeks) : nullptr;
    if (wybrany && SerialNo(wybrany->cert.get()) == *serial)
        return wybrany;
    // Serial numbers are unique per issuer only: matches from different issuers
    // leave the choice open, and a guess could sign with someone else's
    // certificate. The same certificate in two files is still one choice.
    const vimo::certstore::Entry *znaleziony = nullptr;
    for (const vimo::certstore::Entry &e : magazyn.entries()) {
        if (SerialNo(e.cert.get()) != *serial)
            continue;
        if (!znaleziony)
            znaleziony = &e;
        else if (X509_NAME_cmp(X509_get_issuer_name(znaleziony->cert.get()), X509_get_issuer_name(e.cert.get())) != 0) {
            if (niejednoznaczny)
                *niejednoznaczny = true;
            return nullptr;
        }
    }
    return znaleziony;
}

} // namespace fw
