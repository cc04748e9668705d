#pragma once

// The EU VIES checkVat service: is a VAT number of a member state valid, and
// under which name and address. One SOAP 1.1 call, document style, literal.

#include "siec.h"

#include <QString>

namespace vimo::uslugi {

struct TVatEuStatus
{
    QString name;
    QString adress;
    bool valid = false;
    bool ok = false;            // the call succeeded
    QString errorMessage;
    QString countryCode;
    QString vatNumber;
};

// The service endpoint the EU publishes; a setting may name another.
QString domyslnyAdresVies();

// Never throws: a network, SOAP or service fault is ok = false with its
// message. An empty address is the published endpoint.
TVatEuStatus checkVatEu(const QString &countryCode, const QString &vatNumber, const QString &adres = {},
                        const UstawieniaSieci &siec = {});

} // namespace vimo::uslugi
