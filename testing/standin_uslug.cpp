#include "standin_uslug.h"

#include "pki_uslug.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

#include <stdexcept>

namespace uslugitest {

Standin::Standin(const QJsonObject &trasy, const QString &certyfikat)
{
    const Pki &p = pki();
    if (!m_katalog.isValid())
        throw std::runtime_error("no temporary folder");
    QFile konf(plik(QStringLiteral("trasy.json")));
    if (!konf.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the stand-in's routes");
    konf.write(QJsonDocument(trasy).toJson());
    konf.close();
    // Errors of the script show among the test's own, while standard output stays readable here
    // for the port.
    m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proces.start(QStringLiteral(STANDIN_PYTHON),
                   {QStringLiteral(STANDIN_SCRIPT), QStringLiteral("--cert"), certyfikat.isEmpty() ? p.certSerwera : certyfikat,
                    QStringLiteral("--key"), p.kluczSerwera, QStringLiteral("--config"), konf.fileName(),
                    QStringLiteral("--journal"), plik(QStringLiteral("dziennik.jsonl")), QStringLiteral("--lifetime"),
                    QStringLiteral("600")});
    // A loaded machine can take long to start python; a stand-in that died
    // ends the wait at once.
    QDeadlineTimer limit(120000);
    // Waits for a whole line, so that a port is not read half written.
    while (!m_proces.canReadLine() && !limit.hasExpired() && m_proces.state() != QProcess::NotRunning)
        m_proces.waitForReadyRead(200);
    // An empty or non-numeric line gives 0, which counts as a failed start.
    m_port = m_proces.readLine().trimmed().toInt();
    if (m_port <= 0)
        throw std::runtime_error("stand-in did not start");
}

// The process is stopped here, before the members go and m_katalog removes the folder it works in.
Standin::~Standin()
{
    m_proces.terminate();
    if (!m_proces.waitForFinished(5000))
        m_proces.kill();
    m_proces.waitForFinished(5000);
}

QString Standin::adres() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString Standin::plik(const QString &nazwa) const
{
    return m_katalog.filePath(nazwa);
}

// Empty while the journal cannot be opened; a line that is not a JSON object comes out as an empty
// object.
QJsonArray Standin::dziennik() const
{
    QJsonArray w;
    QFile f(m_katalog.filePath(QStringLiteral("dziennik.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return w;
    while (!f.atEnd()) {
        const QByteArray linia = f.readLine();
        // a last line without its newline is still being written
        if (!linia.endsWith('\n'))
            break;
        if (!linia.trimmed().isEmpty())
            w.append(QJsonDocument::fromJson(linia.trimmed()).object());
    }
    return w;
}

int wolnyPort()
{
    QTcpServer s;
    // Port 0 lets the system choose a free one; it is let go when `s` is destroyed on return.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace uslugitest
