#pragma once
// A fresh data folder for one posto test: $VIMO_HOME (posto's own folder and
// the certificate store), the key of the protected values, the current
// directory with the library's fiskwire.dll.ini pointing at a stand-in, and a
// working folder with a document and the desktop program's request.

#include <QString>

#include <string>

namespace uslugitest {
class Standin;
}

namespace postotest {

extern const char *const JPK_V7M2;        // a natural person, February 2021
extern const char *const DEKLARACJA;      // an e-declaration
// today, as a receipt dates an arrival ("2026-12-17")
extern const std::string DZIS;
// a receipt of the test gateway, of JPK_V7M2, arrived today
extern const std::string UPO_TESTOWE;
// the e-declaration gateway's receipt of DEKLARACJA, arrived today, its
// reference number the stand-in's marker
extern const std::string UPO_EDEK;

class Srodowisko {
public:
    Srodowisko();
    ~Srodowisko();
    // fiskwire.dll.ini for the stand-in, and the signer's certificate in the store.
    void uslugi(const uslugitest::Standin &s);
    // The working folder with the document and the request (no dokument.ini
    // when zadanie is false).
    QString folder(const std::string &plik, const std::string &tresc, bool zadanie = true);

    std::string katalog;
    QString praca;
};

std::string wczytaj(const QString &plik);
void zapisz(const QString &plik, const std::string &tresc);
std::string ini(const QString &plik, const std::string &sekcja, const std::string &klucz);

} // namespace postotest
