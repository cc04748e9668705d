#include "uslugi_standin.h"

#include "uslugi_testpki.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace uslugitest {

namespace {

// The pointers lead into the strings of `argv`, so the vector must outlive the result and stay
// unchanged. The closing null marks the end of the list for posix_spawnp.
std::vector<char *> wskazniki(std::vector<std::string> &argv)
{
    std::vector<char *> w;
    for (auto &a : argv)
        w.push_back(a.data());
    w.push_back(nullptr);
    return w;
}

} // namespace

int uruchom(const std::vector<std::string> &argvIn, std::string *wyjscie)
{
    auto argv = argvIn;
    auto args = wskazniki(argv);
    int rura[2];
    if (pipe(rura) != 0)
        return -1;
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, rura[1], 1);
    posix_spawn_file_actions_addclose(&akcje, rura[0]);
    pid_t pid = -1;
    const int e = posix_spawnp(&pid, args[0], &akcje, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    // While this process holds the write end open, the read loop below would never see end of
    // file.
    close(rura[1]);
    if (e != 0) {
        close(rura[0]);
        return -1;
    }
    std::string out;
    char bufor[4096];
    ssize_t n;
    // Read to the end before waitpid: a child whose output fills the pipe would block on writing
    // and never exit.
    while ((n = read(rura[0], bufor, sizeof bufor)) > 0)
        out.append(bufor, static_cast<size_t>(n));
    close(rura[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (wyjscie)
        *wyjscie = out;
    // A program ended by a signal has no exit code and gives -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A line from the stand-in's stdout within two minutes (a loaded machine can
// stretch python's start well past ten seconds); empty once it has died.
std::string liniaStandin(int fd)
{
    std::string linia;
    pollfd p{fd, POLLIN, 0};
    while (linia.find('\n') == std::string::npos && poll(&p, 1, 120000) > 0) {
        // byte by byte: what follows the line is the next one's
        char c;
        if (read(fd, &c, 1) != 1)
            break;
        linia += c;
    }
    return linia;
}

void zapiszKonfiguracje(const std::string &katalog, const nlohmann::json &konfiguracja)
{
    std::ofstream(katalog + "/config.json", std::ios::trunc) << konfiguracja.dump();
}

} // namespace

Standin::Standin(const nlohmann::json &konfiguracja, const std::string &certyfikat)
{
    const auto &pki = testPki();
    m_katalog = nowyKatalog("fiskwire-standin-");
    zapiszKonfiguracje(m_katalog, konfiguracja);
    std::vector<std::string> argv = {STANDIN_PYTHON, STANDIN_SCRIPT,
                                     "--cert", certyfikat.empty() ? pki.certSerwera : certyfikat,
                                     "--key", pki.kluczSerwera,
                                     "--trusted-ca", pki.caCert,
                                     "--wrap-key", pki.kluczSzyfrowania,
                                     "--journal", m_katalog + "/journal.jsonl",
                                     "--config", m_katalog + "/config.json",
                                     "--lifetime", "600", "--scripts-on-stdin"};
    auto args = wskazniki(argv);
    // The test's ends are closed in every program it starts (posto among them).
    int wyjscie[2], wejscie[2];
    if (pipe2(wyjscie, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // (a socket for its stdin: a stand-in that died is an error to send, not a SIGPIPE)
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wejscie) != 0) {
        close(wyjscie[0]);
        close(wyjscie[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps them as its stdin
    // and stdout while the originals close.
    posix_spawn_file_actions_adddup2(&akcje, wyjscie[1], 1);
    posix_spawn_file_actions_adddup2(&akcje, wejscie[0], 0);
    pid_t pid = -1;
    const int e = posix_spawnp(&pid, STANDIN_PYTHON, &akcje, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    // With the child's ends closed here, its death shows as end of file at once instead of after
    // the poll timeout.
    close(wyjscie[1]);
    close(wejscie[0]);
    m_wyjscie = wyjscie[0];
    m_wejscie = wejscie[1];
    if (e != 0)
        throw std::runtime_error("python3 not started");
    m_pid = pid;
    // An empty or non-numeric line gives 0, which the check below takes as a failed start.
    m_port = std::atoi(liniaStandin(m_wyjscie).c_str());
    if (m_port <= 0)
        throw std::runtime_error("stand-in did not start");
}

void Standin::skrypt(const nlohmann::json &konfiguracja)
{
    zapiszKonfiguracje(m_katalog, konfiguracja);
    // The file must be written before the newline goes out. Waiting for "ok" keeps the next case's
    // requests from meeting the old script.
    if (send(m_wejscie, "\n", 1, MSG_NOSIGNAL) != 1 || liniaStandin(m_wyjscie) != "ok\n")
        throw std::runtime_error("stand-in did not take its script");
}

Standin::~Standin()
{
    if (m_wejscie >= 0)
        close(m_wejscie);
    if (m_wyjscie >= 0)
        close(m_wyjscie);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_katalog, ec);
}

Standin &standinProcesu(const nlohmann::json &konfiguracja)
{
    static Standin s;
    s.skrypt(konfiguracja);
    return s;
}

std::string Standin::origin() const
{
    return "https://127.0.0.1:" + std::to_string(m_port);
}

std::vector<nlohmann::json> Standin::dziennik() const
{
    std::vector<nlohmann::json> w;
    std::ifstream in(m_katalog + "/journal.jsonl");
    std::string linia;
    // A last line without its newline is one the stand-in is still writing:
    // it is read on the next look, whole.
    while (std::getline(in, linia) && !in.eof())
        if (!linia.empty())
            w.push_back(nlohmann::json::parse(linia));
    return w;
}

std::vector<nlohmann::json> Standin::zadania(const std::string &metoda, const std::string &poczatekSciezki) const
{
    std::vector<nlohmann::json> w;
    for (auto &j : dziennik())
        if (j.value("method", "") == metoda && j.value("path", "").rfind(poczatekSciezki, 0) == 0)
            w.push_back(j);
    return w;
}

std::string Standin::odebrany(const std::string &ref, const std::string &plik) const
{
    std::ifstream in(m_katalog + "/received/" + ref + "/" + plik, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace uslugitest
