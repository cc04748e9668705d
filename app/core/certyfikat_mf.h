#pragma once

// The ministry's encryption certificate of the JPK gateway: the key of each
// upload is encrypted for it. No copy comes with the program; the
// bookkeeper chooses the file on the settings screen, one for the
// production gateway and one for the test gateway. The choice is kept where
// posto and the e-services library read it: [CertyfikatyMF] JPKPRODPEM and
// JPKTESTPEM of posto/fiskwire.dll.ini in the program folder. A send
// without it is refused by the library with the place where it is chosen.

#include <wynik.h>

#include <QDateTime>
#include <QString>

namespace vimo {

// What the settings screen shows of a certificate file.
struct OpisCertyfikatuMf
{
    QString plik;
    QString podmiot;     // the subject, one line
    QDateTime waznyDo;   // its end of validity (UTC)
    QString blad;        // why the file is no certificate; empty when it is
};

// Reads a PEM or DER certificate.
OpisCertyfikatuMf opisCertyfikatuMf(const QString &plik);

// The chosen file of the gateway (`test`: the test gateway), read as the
// library reads it (IniValues: its last value of the key); empty when none
// was chosen.
QString certyfikatMf(const QString &katalogProgramu, bool test);

// Keeps the choice; a file that is no certificate is refused with the
// reason. An empty `plik` takes the choice back.
Wynik<> ustawCertyfikatMf(const QString &katalogProgramu, bool test, const QString &plik);

} // namespace vimo
