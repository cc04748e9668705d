#pragma once

// The program started as a process on a fresh data folder and ended by
// SIGTERM, as the system's shutdown ends it: what the end's test checks and
// what its benchmark times (bench/bench_zakonczenie.cpp).

#include <okna_testowe.h>
#include <start_programu.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace vimo::testing {

class ProgramNaFolderze
{
public:
    struct Koniec
    {
        bool zakonczony = false;  // within the wait given
        qint64 ms = 0;            // from the signal until the process was gone
        QProcess::ExitStatus status = QProcess::CrashExit;
        int kod = -1;
    };

    explicit ProgramNaFolderze(QString program) : m_program(std::move(program)) {}
    ~ProgramNaFolderze()
    {
        if (m_proces.state() != QProcess::NotRunning) {
            m_proces.kill();
            m_proces.waitForFinished(5000);
        }
    }

    bool gotowy() const { return m_folder.isValid(); }
    QString baza() const { return m_folder.filePath(QStringLiteral("baza/vimo_qx.fdb")); }
    bool dziala() const { return m_proces.state() == QProcess::Running; }
    QString blad() const { return m_proces.errorString(); }

    bool uruchom()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMO_HOME"), m_folder.path());
        env.insert(QStringLiteral("VIMO_PROTECT_KEY"), m_folder.filePath(QStringLiteral("k.key")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_proces.setProcessEnvironment(env);
        m_proces.setWorkingDirectory(m_folder.path());
        m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proces.start(m_program, {});
        return m_proces.waitForStarted(30000);
    }

    // The first start makes its database and then waits on "Nowa wersja programu".
    bool czekajNaBaze() { return czekaj([&] { return QFile::exists(baza()) || !dziala(); }) && dziala(); }

    // A start on a database with its structure runs the heartbeat's thread.
    bool czekajNaSerce()
    {
        const qint64 pid = m_proces.processId();
        return czekaj([&] { return maWatek(pid, "watek_2") || !dziala(); }) && dziala();
    }

    Koniec zakonczSygnalem(int czekajMs = 30000, int sygnal = SIGTERM)
    {
        Koniec k;
        QElapsedTimer t;
        t.start();
        ::kill(static_cast<pid_t>(m_proces.processId()), sygnal);
        k.zakonczony = m_proces.waitForFinished(czekajMs);
        k.ms = t.elapsed();
        k.status = m_proces.exitStatus();
        k.kod = m_proces.exitCode();
        return k;
    }

    // The station's error logs in the program's folder, whole, in the order of their names.
    QByteArray dzienniki() const
    {
        QByteArray wszystko;
        const QDir folder(m_folder.path());
        for (const QString &n : folder.entryList({QStringLiteral("vimo_err_qx*.log")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                wszystko += n.toUtf8() + '\n' + f.readAll();
        }
        return wszystko;
    }

    // The structure the accepted "Nowa wersja programu" would have built,
    // so that the next start goes on to register its station.
    bool zbudujStrukture(const QString &wersja)
    {
        Tdm d;
        OknaTestowe okna;
        d.ustawOkna(&okna);
        dane_bazy.baza = baza();
        dane_bazy.user = QStringLiteral("SYSDBA");
        dane_bazy.password.clear();
        dane_bazy.host.clear();
        db::Connection conn(Tdm::parametry_bazy(dane_bazy, "UTF8"));
        conn.open();
        d.FBCONNm = &conn;
        StartProgramu start(d);
        const bool dalej = start.wersjaIStruktura(QStringLiteral("00.00.0000"), wersja, false) == StartProgramu::Wynik::Dalej;
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
        conn.close();
        return dalej;
    }

private:
    // Whether one of the process's threads bears the name.
    static bool maWatek(qint64 pid, const QByteArray &nazwa)
    {
        const QDir watki(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString &w : watki.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(watki.filePath(w + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == nazwa)
                return true;
        }
        return false;
    }

    template <class Warunek>
    static bool czekaj(Warunek w, int ms = 120000)
    {
        QElapsedTimer t;
        t.start();
        while (!w()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    QString m_program;
    QTemporaryDir m_folder;
    QProcess m_proces;
};

// The version the program keeps in its database, as its main window forms it.
inline QString wersjaBazyProgramu(const char *wersja)
{
    const QStringList c = QString::fromLatin1(wersja).split(u'.');
    return QString::asprintf("%2d.%.2d.%.3d", c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt());
}

} // namespace vimo::testing
