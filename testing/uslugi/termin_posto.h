#pragma once
// The bound of a whole-filing test's wait for the real posto. The program
// waits for posto as long as the bookkeeper keeps it open (the e-declaration
// transmitter without any bound, the JPK one until posto ends): a posto that
// hangs in a test would hold it until the runner's own limit kills the whole
// program, naming nothing. Around such a wait, `TerminPosto` stops every
// posto this process started once its bound has passed (the program's wait
// then ends as for a posto that crashed), and the test fails naming what it
// waited for and its bound, with the journal of posto's buttons.
// Header-only, for Qt Test programs (Linux: the processes are read from /proc).
#include <QByteArray>
#include <QString>
#include <QTest>
#include <QtDebug>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace uslugitest {

// Kills this process's children whose program is `program`; how many.
inline int zatrzymajDzieci(const std::filesystem::path &program)
{
    std::error_code ec;
    const std::filesystem::path szukany = std::filesystem::weakly_canonical(program, ec);
    int ile = 0;
    for (const auto &w : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string nazwa = w.path().filename().string();
        if (nazwa.empty() || nazwa.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(w.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const std::size_t koniec = stat.rfind(')');
        if (koniec == std::string::npos)
            continue;
        std::istringstream reszta(stat.substr(koniec + 1));
        char stan = 0;
        long rodzic = 0;
        if (!(reszta >> stan >> rodzic) || rodzic != long(getpid()))
            continue;
        std::error_code e2;
        if (std::filesystem::read_symlink(w.path() / "exe", e2) != szukany)
            continue;
        if (kill(pid_t(std::stol(nazwa)), SIGKILL) == 0)
            ++ile;
    }
    return ile;
}

class TerminPosto
{
public:
    // czego: the wait, as the failure names it; program: posto's path;
    // dziennik: the journal of posto's buttons (SrodowiskoPosto::dziennik).
    TerminPosto(QString czego, std::chrono::seconds limit, const QString &program,
                std::function<QString()> dziennik = {})
        : m_czego(std::move(czego))
        , m_limit(limit)
        , m_program(program.toStdString())
        , m_dziennik(std::move(dziennik))
    {
        m_straz = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, m_limit, [this] { return m_koniec; }))
                return;
            m_minal = true;
            // A posto started late, after the bound, is stopped as well.
            do
                zatrzymajDzieci(m_program);
            while (!m_cv.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_koniec; }));
        });
    }
    ~TerminPosto()
    {
        {
            std::lock_guard lock(m_mutex);
            m_koniec = true;
        }
        m_cv.notify_all();
        m_straz.join();
        if (!m_minal)
            return;
        if (m_dziennik)
            qWarning().noquote() << m_dziennik();
        const QByteArray tekst = (u'"' + m_czego + QStringLiteral("\" did not end within ")
                                  + QString::number(m_limit.count()) + QStringLiteral(" s: ")
                                  + QString::fromStdString(m_program.filename().string()) + QStringLiteral(" stopped"))
                                     .toUtf8();
        QTest::qFail(tekst.constData(), __FILE__, __LINE__);
    }
    TerminPosto(const TerminPosto &) = delete;
    TerminPosto &operator=(const TerminPosto &) = delete;

    // Whether the bound passed (posto was stopped).
    bool minal() const
    {
        std::lock_guard lock(m_mutex);
        return m_minal;
    }

private:
    QString m_czego;
    std::chrono::seconds m_limit;
    std::filesystem::path m_program;
    std::function<QString()> m_dziennik;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_koniec = false;
    bool m_minal = false;
    std::thread m_straz;
};

} // namespace uslugitest
