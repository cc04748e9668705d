#pragma once
// The environment the real posto gets in a whole-filing test, taken back
// afterwards: its data folder with the e-services' settings that send the
// production addresses to the loopback stand-in, the test signer's
// certificate in its store, and the plugin that presses its buttons
// (vimo_klikacz_posto, whose steps go to the journal `dziennik()`).
// Header-only: a test program links fiskwire_standin and Qt Core.
#include "uslugi_testpki.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace uslugitest {

inline std::string wczytajPlik(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

inline void zapiszPlik(const QString &plik, const std::string &t)
{
    QDir().mkpath(QFileInfo(plik).path());
    QFile f(plik);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(t.data(), qint64(t.size()));
}

class SrodowiskoPosto
{
public:
    // dom: posto's data folder; origin: the stand-in's address (of the
    // production and the test services alike); wtyczki: the folder above the
    // plugin's "generic" folder.
    SrodowiskoPosto(const QString &dom, const std::string &origin, const QString &wtyczki) : m_dom(dom)
    {
        const auto &pki = testPki();
        zapiszPlik(dom + QStringLiteral("/posto/fiskwire.dll.ini"),
                   "[Uslugi]\r\nPlikCA=" + pki.caCert + "\r\nJpkProd=" + origin + "\r\nBramkaProd=" + origin
                       + "\r\nJpkTest=" + origin + "\r\nBramkaTest=" + origin + "\r\n[CertyfikatyMF]\r\nJPKPRODPEM="
                       + pki.certSzyfrowania + "\r\nJPKTESTPEM=" + pki.certSzyfrowania + "\r\n");
        zapiszPlik(dom + QStringLiteral("/certs/jan.pem"),
                   wczytajPlik(QString::fromStdString(pki.certPodpisu))
                       + wczytajPlik(QString::fromStdString(pki.kluczPodpisu)));
        for (const auto &[k, v] : {std::pair<const char *, QString>{"VIMO_HOME", dom},
                                   {"VIMO_PROTECT_KEY", dom + QStringLiteral("/protect.key")},
                                   {"QT_QPA_GENERIC_PLUGINS", QStringLiteral("vimoklikacz")},
                                   {"QT_PLUGIN_PATH", wtyczki},
                                   {"VIMO_KLIKACZ_DZIENNIK", dom + QStringLiteral("/klikacz.txt")}}) {
            m_stare.push_back({k, qgetenv(k), qEnvironmentVariableIsSet(k)});
            qputenv(k, v.toLocal8Bit());
        }
    }
    ~SrodowiskoPosto()
    {
        for (const auto &s : m_stare)
            s.byla ? qputenv(s.nazwa, s.wartosc) : qunsetenv(s.nazwa);
    }
    SrodowiskoPosto(const SrodowiskoPosto &) = delete;
    SrodowiskoPosto &operator=(const SrodowiskoPosto &) = delete;

    QString dziennik() const { return QString::fromStdString(wczytajPlik(m_dom + QStringLiteral("/klikacz.txt"))); }

private:
    struct Stara
    {
        const char *nazwa;
        QByteArray wartosc;
        bool byla;
    };
    QString m_dom;
    std::vector<Stara> m_stare;
};

} // namespace uslugitest
