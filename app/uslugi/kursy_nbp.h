#pragma once

// The average rate of a currency from the newest table A of the National Bank
// of Poland published on or before a day: the bank's yearly list of tables,
// then the table itself as XML. Both downloads are kept in the program folder
// under the station's number, so stations sharing a folder do not meet.

#include "siec.h"

#include <tdm_types.h>

#include <QDate>
#include <QString>

namespace vimo::uslugi {

class KursyNbp
{
public:
    // adres: the base address of the bank's table service (a setting);
    // katalog: the program folder; stacja: the station number.
    KursyNbp(QString adres, QString katalog, int stacja, UstawieniaSieci siec = {});

    // Never throws: a failure is ok = false with the reason in blad.
    // dzis: the workstation's day, which decides the current year's list.
    rwaluta_info get_kurs(const QString &waluta, TDate data, QDate dzis = QDate::currentDate()) const;

    // The list file for a day: "dir.txt" or "dir" + year + ".txt".
    static QString plik_listy(QDate data, QDate dzis);
    // The table file name for a day among the lines of a list, or empty.
    static QString plik_tabeli(const QByteArray &lista, QDate data);

    QString lokalnaLista() const;
    QString lokalnaTabela() const;

private:
    QString m_adres;
    QString m_katalog;
    int m_stacja;
    UstawieniaSieci m_siec;
};

} // namespace vimo::uslugi
