#include "uslugi_standin.h"

#include "uslugi_testpki.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace uslugitest {

namespace {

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
    close(rura[1]);
    if (e != 0) {
        close(rura[0]);
        return -1;
    }
    std::string out;
    char bufor[4096];
    ssize_t n;
    while ((n = read(rura[0], bufor, sizeof bufor)) > 0)
        out.append(bufor, static_cast<size_t>(n));
    close(rura[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (wyjscie)
        *wyjscie = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Standin::Standin(const nlohmann::json &konfiguracja, const std::string &certyfikat)
{
    const auto &pki = testPki();
    m_katalog = nowyKatalog("fiskwire-standin-");
    {
        std::ofstream(m_katalog + "/config.json") << konfiguracja.dump();
    }
    std::vector<std::string> argv = {STANDIN_PYTHON, STANDIN_SCRIPT,
                                     "--cert", certyfikat.empty() ? pki.certSerwera : certyfikat,
                                     "--key", pki.kluczSerwera,
                                     "--trusted-ca", pki.caCert,
                                     "--wrap-key", pki.kluczSzyfrowania,
                                     "--journal", m_katalog + "/journal.jsonl",
                                     "--config", m_katalog + "/config.json",
                                     "--lifetime", "600"};
    auto args = wskazniki(argv);
    int rura[2];
    if (pipe(rura) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, rura[1], 1);
    posix_spawn_file_actions_addclose(&akcje, rura[0]);
    pid_t pid = -1;
    const int e = posix_spawnp(&pid, STANDIN_PYTHON, &akcje, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    close(rura[1]);
    if (e != 0) {
        close(rura[0]);
        throw std::runtime_error("python3 not started");
    }
    m_pid = pid;
    std::string linia;
    pollfd p{rura[0], POLLIN, 0};
    // The port comes once python has started, which a loaded machine can
    // stretch well past ten seconds; a stand-in that died ends the wait at once.
    while (linia.find('\n') == std::string::npos && poll(&p, 1, 120000) > 0) {
        char bufor[64];
        const ssize_t n = read(rura[0], bufor, sizeof bufor);
        if (n <= 0)
            break;
        linia.append(bufor, static_cast<size_t>(n));
    }
    close(rura[0]);
    m_port = std::atoi(linia.c_str());
    if (m_port <= 0)
        throw std::runtime_error("stand-in did not start");
}

Standin::~Standin()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_katalog, ec);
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
