#pragma once
// Starts the loopback stand-in (python3, standard library only) for one test
// and stops it with the object; it also ends by itself after a minute.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace uslugitest {

class Standin {
public:
    // trasy: the routes (see the script); certyfikat: the server certificate
    // to present, by default the one issued by the test CA.
    explicit Standin(const QJsonObject &trasy, const QString &certyfikat = {});
    ~Standin();
    Standin(const Standin &) = delete;
    Standin &operator=(const Standin &) = delete;

    int port() const { return m_port; }
    QString adres() const;   // https://127.0.0.1:port
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // The requests it has seen, in arrival order.
    QJsonArray dziennik() const;
    // A file of the test's own folder (for bodies served from files).
    QString plik(const QString &nazwa) const;

private:
    QTemporaryDir m_katalog;
    QProcess m_proces;
    int m_port = 0;
};

// A request's time bound that no answer of the stand-in comes near however
// busy the machine: a test of a size bound gives it, so that the size bound
// alone can end the request.
inline constexpr int kSekundPozaZasiegiem = 600;

// A port nobody listens on (bound, then let go).
int wolnyPort();

} // namespace uslugitest
