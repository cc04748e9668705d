#pragma once
// Addresses and TLS trust of the ministry's services, from the section
// "Uslugi" of fiskwire.dll.ini. The defaults are the production and test
// instances; tests point them at loopback stand-ins.
#include <stdexcept>
#include <string>

#include "frame.h"

#include <inivalues.h>
#include <serviceaddress.h>

namespace fw {

struct UstawieniaUslug {
    // PEM bundle of trusted roots (PlikCA); empty: the system's roots.
    std::string plikCA;
    // Storage addresses named by the upload service must be https; a test
    // stand-in on the loopback interface may be allowed plain http
    // (HttpLoopback=1).
    bool httpLoopback = false;

    std::string jpkProd, jpkTest;         // JpkProd, JpkTest
    std::string bramkaProd, bramkaTest;   // BramkaProd, BramkaTest
    std::string microProd, microTest;     // MicroProd, MicroTest
    std::string portalVat;                // PortalVat

    long czasPolaczeniaS = 60;            // CzasPolaczenia
    // A transfer is given up when no byte moved for this long (CzasBezczynnosci).
    long czasBezczynnosciS = 90;
    // Bounds of one request, far above what the services answer and how long
    // a JPK part takes on a slow line: a server that floods or drips its
    // answer is left, instead of filling the memory or holding posto for
    // ever (RozmiarOdpowiedzi in megabytes, CzasZadania in seconds).
    long rozmiarOdpowiedziMB = 64;
    long czasZadaniaS = 1800;
};

inline bool zaczynaSieOdTekstu(const std::string &tekst, const char *poczatek)
{
    return tekst.rfind(poczatek, 0) == 0;
}

// Every address a request goes to: https, or plain http to the loopback
// interface when a test allows it. A base address of plain http would send
// the signed envelope and the receipt query in clear.
inline bool adresDozwolony(const std::string &adres, bool httpLoopback)
{
    if (zaczynaSieOdTekstu(adres, "https://"))
        return true;
    if (!httpLoopback)
        return false;
    return zaczynaSieOdTekstu(adres, "http://127.0.0.1:") || zaczynaSieOdTekstu(adres, "http://127.0.0.1/")
        || zaczynaSieOdTekstu(adres, "http://localhost:") || zaczynaSieOdTekstu(adres, "http://localhost/");
}

inline UstawieniaUslug ustawieniaUslug();

// The base address of a service from its setting, checked before any
// request; throws std::runtime_error naming the setting when it is not
// https, or is no address at all, or when a switch is set to no value of
// its own (bladPrzelacznikow) (read as the program reads it to name the
// host: parseServiceAddress). A value that is no address is never replaced
// by the ministry's: only a missing key gives that.
// Why the settings that turn a check off or a log on cannot be taken: a
// value other than 0 or 1 is not read as either, and none is read from a
// settings file refused (stan().bladUstawien). Empty when they can.
inline std::string bladPrzelacznikow()
{
    if (!stan().bladUstawien.empty())
        return stan().bladUstawien;
    for (const auto &[sekcja, klucz] : {std::pair{"Uslugi", "HttpLoopback"}, {"Debug", "Logowanie"}}) {
        const std::string t = ustawienie(sekcja, klucz);
        if (!t.empty() && !vimo::parseFlag(t))
            return std::string("Nieprawidłowa wartość „") + t + "” ustawienia [" + sekcja + "] " + klucz
                + " w fiskwire.dll.ini (dozwolone: 0 lub 1)";
    }
    return {};
}

inline std::string adresUslugi(const char *klucz, const std::string &adres)
{
    if (const std::string blad = bladPrzelacznikow(); !blad.empty())
        throw std::runtime_error(blad);
    if (adres.empty())
        throw std::runtime_error(std::string("Brak adresu usługi: ustawienie [Uslugi] ") + klucz
                                 + " w fiskwire.dll.ini jest puste");
    if (!adresDozwolony(adres, ustawieniaUslug().httpLoopback))
        throw std::runtime_error(std::string("Adres usługi musi zaczynać się od https:// (ustawienie [Uslugi] ")
                                 + klucz + " w fiskwire.dll.ini)");
    if (!vimo::parseServiceAddress(adres)) {
        const bool komentarz = adres.find_first_of(";#") != std::string::npos;
        throw std::runtime_error("Nieprawidłowy adres usługi „" + adres + "” (ustawienie [Uslugi] " + klucz
                                 + " w fiskwire.dll.ini"
                                 + (komentarz ? "; komentarz zapisz w osobnym wierszu, zaczynając go od średnika" : "")
                                 + ")");
    }
    return adres;
}

inline UstawieniaUslug ustawieniaUslug()
{
    auto liczba = [](const char *klucz, long domyslna) {
        const std::string t = ustawienie("Uslugi", klucz);
        try {
            return t.empty() ? domyslna : std::stol(t);
        } catch (const std::exception &) {
            return domyslna;
        }
    };
    // a bound cannot be turned off: none, or none above zero, is the default
    auto granica = [&liczba](const char *klucz, long domyslna) {
        const long n = liczba(klucz, domyslna);
        return n > 0 ? n : domyslna;
    };
    UstawieniaUslug u;
    u.plikCA = ustawienie("Uslugi", "PlikCA");
    // only its own value turns the check off; any other is refused by adresUslugi
    u.httpLoopback = vimo::parseFlag(ustawienie("Uslugi", "HttpLoopback")).value_or(false);
    u.jpkProd = ustawienie("Uslugi", "JpkProd", "https://e-dokumenty.mf.gov.pl");
    u.jpkTest = ustawienie("Uslugi", "JpkTest", "https://test-e-dokumenty.mf.gov.pl");
    u.bramkaProd = ustawienie("Uslugi", "BramkaProd", "https://bramka.e-deklaracje.mf.gov.pl");
    u.bramkaTest = ustawienie("Uslugi", "BramkaTest", "https://test-bramka.edeklaracje.gov.pl");
    u.microProd = ustawienie("Uslugi", "MicroProd", "https://e-mikrofirma.mf.gov.pl:5064");
    u.microTest = ustawienie("Uslugi", "MicroTest", "https://test-e-mikrofirma.mf.gov.pl:5064");
    u.portalVat = ustawienie("Uslugi", "PortalVat", "https://ppuslugi.mf.gov.pl");
    u.czasPolaczeniaS = liczba("CzasPolaczenia", 60);
    u.czasBezczynnosciS = liczba("CzasBezczynnosci", 90);
    u.rozmiarOdpowiedziMB = granica("RozmiarOdpowiedzi", 64);
    u.czasZadaniaS = granica("CzasZadania", 1800);
    return u;
}

} // namespace fw
