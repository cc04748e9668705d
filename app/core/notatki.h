#pragma once

#include <QString>

namespace vimo {

// The firms' notes in config_qx.ini, section `notes`, key "F" + firm id:
// one ini line each, the line breaks kept as "˙".
class Notatki
{
public:
    explicit Notatki(QString sciezkaIni);

    static QString doIni(const QString &tekst);
    static QString zIni(const QString &wartosc);

    QString czytaj(int idFirmy) const;
    // The error text, or empty when written.
    QString zapisz(int idFirmy, const QString &tekst) const;

private:
    QString m_sciezka;
};

} // namespace vimo
