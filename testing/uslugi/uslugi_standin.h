#pragma once
// Starts the loopback stand-in (python3, standard library only) for one
// test and stops it again; it also ends by itself ten minutes after its
// last script.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace uslugitest {

// Runs a program from an argument list (no shell); its exit code, or -1.
int uruchom(const std::vector<std::string> &argv, std::string *wyjscie = nullptr);

class Standin {
public:
    // certyfikat: the server certificate to present (key: the shared server key).
    explicit Standin(const nlohmann::json &konfiguracja = nlohmann::json::object(), const std::string &certyfikat = {});
    ~Standin();
    Standin(const Standin &) = delete;
    Standin &operator=(const Standin &) = delete;

    // A new script for the cases that follow: the stand-in takes it as one
    // started anew with it would (journal and received documents emptied,
    // counts and references from zero), on the same port and certificate.
    // Given between cases, once the case before has ended its requests.
    void skrypt(const nlohmann::json &konfiguracja);

    int port() const { return m_port; }
    std::string origin() const;  // https://127.0.0.1:port
    // The requests it has seen, one JSON object each, in arrival order.
    std::vector<nlohmann::json> dziennik() const;
    std::vector<nlohmann::json> zadania(const std::string &metoda, const std::string &poczatekSciezki) const;
    // A JPK upload's document as the gateway opens it (decrypted, unzipped,
    // checked against the envelope's digest): the bytes of `plik` of the
    // upload `ref`, empty when none was received.
    std::string odebrany(const std::string &ref, const std::string &plik) const;

private:
    std::string m_katalog;
    int m_pid = -1;
    int m_wejscie = -1;  // the stand-in's stdin: a line asks it to take a new script
    int m_wyjscie = -1;  // its stdout: the port, then "ok" for each script taken
    int m_port = 0;
};

// The test process's one stand-in (the default certificate), started on
// first use and given `konfiguracja` as a new script at every call: for
// tests whose every filing would otherwise start a stand-in of its own.
Standin &standinProcesu(const nlohmann::json &konfiguracja);

} // namespace uslugitest
