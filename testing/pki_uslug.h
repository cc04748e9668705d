#pragma once
// Keys and certificates made once per test program in a temporary folder
// (within a CTest run, once for the run's processes of the program, in the
// folder they share; its files are only read):
// a trusted CA with a server certificate for 127.0.0.1, a server certificate
// nobody trusts, and the maker's signing key pair of the update packages.
#include <QByteArray>
#include <QString>

namespace uslugitest {

struct Pki {
    QString katalog;
    QString caCert;          // the CA the clients are told to trust (PEM)
    QString kluczSerwera;    // one key for both server certificates
    QString certSerwera;     // 127.0.0.1, issued by the CA
    QString certObcy;        // 127.0.0.1, self-signed
    QString kluczPodpisu;    // the maker's private signing key (PEM)
    QString publicznyPodpisu; // its public key, as the installation names it
    QString publicznyObcy;   // a public key of another signer
};

const Pki &pki();

// A detached SHA-256 signature of `dane` with the maker's signing key.
QByteArray podpisz(const QByteArray &dane);

} // namespace uslugitest
