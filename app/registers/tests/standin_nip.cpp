/*
 * Runs a Python script as a child process for the life of one object and builds service settings
 * that lead to it on 127.0.0.1. The constructor writes the configuration, starts the script and
 * waits for its port, so the settings need no further set-up. The script gets its journal path in
 * the same temporary folder, and the journal is read back from there. Installing sets a global
 * factory, which the destructor clears before it stops the process.
 */
#include "standin_nip.h"

#include <uslugi_testpki.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

#include <stdexcept>

namespace rejestrytest {

StandinNip::StandinNip(const QJsonObject &konfiguracja)
{
    const uslugitest::TestPki &pki = uslugitest::testPki();
    if (!m_katalog.isValid())
        throw std::runtime_error("no temporary folder");
    QFile konf(m_katalog.filePath(QStringLiteral("konfiguracja.json")));
    if (!konf.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the stand-in's configuration");
    konf.write(QJsonDocument(konfiguracja).toJson());
    // Closing flushes the buffered JSON, so the script finds the whole file when it starts.
    konf.close();
    m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proces.start(QStringLiteral(STANDIN_NIP_PYTHON),
                   {QStringLiteral(STANDIN_NIP_SCRIPT), QStringLiteral("--cert"), QString::fromStdString(pki.certSerwera),
                    QStringLiteral("--key"), QString::fromStdString(pki.kluczSerwera), QStringLiteral("--config"),
                    konf.fileName(), QStringLiteral("--journal"), m_katalog.filePath(QStringLiteral("dziennik.txt"))});
    QDeadlineTimer limit(30000);
    // Waits in slices of 200 ms until a full line arrives. A script that exits early ends the loop
    // at once instead of using up the 30 seconds.
    while (!m_proces.canReadLine() && !limit.hasExpired() && m_proces.state() != QProcess::NotRunning)
        m_proces.waitForReadyRead(200);
    m_port = m_proces.readLine().trimmed().toInt();
    if (m_port <= 0)
        throw std::runtime_error("stand-in did not start");
}

StandinNip::~StandinNip()
{
    if (m_zainstalowany)
        vimo::registers::fabrykaUslugNip() = nullptr;
    m_proces.terminate();
    if (!m_proces.waitForFinished(5000))
        m_proces.kill();
    m_proces.waitForFinished(5000);
}

vimo::uslugi::UstawieniaUslug StandinNip::ustawienia() const
{
    vimo::uslugi::UstawieniaUslug u;
    u.siec.plikCa = QString::fromStdString(uslugitest::testPki().caCert);
    u.siec.limitSekund = 20;
    u.vies_adres = QStringLiteral("https://127.0.0.1:%1/vies").arg(m_port);
    u.gus_host = QStringLiteral("127.0.0.1");
    u.gus_port = QString::number(m_port);
    u.gus_klucze.dostepu = "klucz-dostepu-16";
    u.gus_klucze.sesji = "klucz-sesji-22-znaki!!";
    return u;
}

QStringList StandinNip::dziennik() const
{
    QFile f(m_katalog.filePath(QStringLiteral("dziennik.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void StandinNip::zainstaluj()
{
    const vimo::uslugi::UstawieniaUslug u = ustawienia();
    // The settings are captured by value, so the factory holds no reference to this object.
    vimo::registers::fabrykaUslugNip() = [u] {
        return std::make_unique<vimo::registers::UslugiNipSieciowe>(u, vimo::registers::wzorZapytaniaRejestru());
    };
    m_zainstalowany = true;
}

} // namespace rejestrytest
