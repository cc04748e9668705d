#pragma once
// Keys and certificates made once per test program in a temporary folder:
// a trusted CA with a server certificate for 127.0.0.1, a server certificate
// nobody trusts, and (apart, on first use) the maker's signing key pair of
// the update packages.
#include <QByteArray>
#include <QString>

namespace uslugitest {

struct Pki {
    QString katalog;
    QString caCert;          // the CA the clients are told to trust (PEM)
    QString kluczSerwera;    // one key for both server certificates
    QString certSerwera;     // 127.0.0.1, issued by the CA
    QString certObcy;        // 127.0.0.1, self-signed
    QString publicznyObcy;   // a public key of another signer
};

const Pki &pki();

// The maker's signing key pair, in pki()'s folder. An RSA key, whose making
// takes up to half a second of the processor: made only for the tests that
// sign, not for every program that starts a stand-in.
struct PodpisMakera {
    QString klucz;     // the private signing key (PEM)
    QString publiczny; // its public key, as the installation names it
};

const PodpisMakera &podpisMakera();

// A detached SHA-256 signature of `dane` with the maker's signing key.
QByteArray podpisz(const QByteArray &dane);

} // namespace uslugitest
