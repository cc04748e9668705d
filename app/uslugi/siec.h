#pragma once

// HTTPS requests of the look-up clients, through libcurl with peer and host
// verification always on. Nothing here shows a message; callers turn the
// outcome into their own texts. Every request is bounded in its answer's size
// and its whole time, connecting included: a server that floods or drips is
// left with a message naming the bound, and its answer is dropped whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vimo::uslugi {

struct UstawieniaSieci
{
    // A CA bundle to trust instead of the system's (tests trust their own
    // loopback CA); empty: the system's store.
    QString plikCa;
    // The whole exchange of a look-up, connecting included.
    int limitSekund = 30;
    // The whole download of a file (pobierzPlik): an installer over a slow line.
    int limitSekundPobrania = 1800;
    QString agent = QStringLiteral("VIMO");
};

struct OdpowiedzHttp
{
    bool polaczono = false;   // the transport worked and an HTTP status came back
    long kod = 0;             // HTTP status
    QByteArray tresc;
    QString blad;             // the transport's message when polaczono is false

    // A 2xx answer.
    bool ok() const { return polaczono && kod >= 200 && kod < 300; }
    // The transport's message, or "HTTP <status>" for an answer that is no success.
    QString opisBledu() const;
};

// A look-up's answer (a rate table, a version file, a VIES or register answer)
// is a few kilobytes; a downloaded file, an installer, tens of megabytes.
inline constexpr qint64 kLimitOdpowiedziMb = 16;
inline constexpr qint64 kLimitPobraniaMb = 256;

OdpowiedzHttp pobierz(const QString &adres, const UstawieniaSieci &ustawienia);
// A file's download: the larger size bound and limitSekundPobrania.
OdpowiedzHttp pobierzPlik(const QString &adres, const UstawieniaSieci &ustawienia);
OdpowiedzHttp wyslij(const QString &adres, const QByteArray &tresc, const QStringList &naglowki,
                     const UstawieniaSieci &ustawienia);

// Joins a base address and a relative path with exactly one "/".
QString polacz(const QString &baza, const QString &sciezka);

} // namespace vimo::uslugi
