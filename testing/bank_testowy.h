#pragma once
// The central bank's rate tables as the loopback stand-in serves them, and
// the data module's rate fetch pointed at it.
#include "pki_uslug.h"
#include "standin_uslug.h"

#include <tdm.h>

#include <QJsonObject>
#include <QString>

namespace uslugitest {

// An answer 200 with `tekst` as its plain-text body.
inline QJsonObject odpowiedzTekstem(const QString &tekst)
{
    return QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("text"), tekst},
                       {QStringLiteral("type"), QStringLiteral("text/plain")}};
}

// Table A number `numer` of the day `data` (yyyy-mm-dd), the euro at `eur`.
inline QString tabelaKursuEuro(const char *numer, const char *data, const char *eur)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tabela_kursow typ=\"A\" uid=\"x\">"
                          "<numer_tabeli>%1</numer_tabeli><data_publikacji>%2</data_publikacji><pozycja>"
                          "<nazwa_waluty>euro</nazwa_waluty><przelicznik>1</przelicznik><kod_waluty>EUR</kod_waluty>"
                          "<kurs_sredni>%3</kurs_sredni></pozycja></tabela_kursow>\n")
        .arg(QString::fromLatin1(numer), QString::fromLatin1(data), QString::fromLatin1(eur));
}

// The rate fetch of `dm` sent to `bank`, over the stand-in's test CA;
// false when the settings could not be written.
inline bool ustawBank(vimo::Tdm &dm, const Standin &bank)
{
    return dm.konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("nbp_adres"),
                                bank.adres() + QStringLiteral("/nbp/"))
           && dm.konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("siec_ca"), pki().caCert);
}

} // namespace uslugitest
