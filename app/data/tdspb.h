#pragma once

#include "tdbx_dataset.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::dane {

// An editable in-memory copy of rows of one table: the query, its provider
// and the rows in one object. The register exports and imports use it.
// The table and the condition are the calling code's own text, never user input.
class TDSpb
{
public:
    // "SELECT * FROM <tabela>" plus " WHERE <warunek>" when the trimmed
    // condition is not empty; opened at once (DS.errorcode tells the outcome).
    TDSpb(db::Connection &sqlConn, const QString &warunek, const QString &tabela);
    ~TDSpb();

    TDBX_dataset DS;
    ClientDataSet &CDS;
};

// A stopwatch for diagnostics: mode 1 starts it, 2 adds a lap, 3 shows the
// laps in the message box "STOPER"; any other mode does nothing.
class Stoper
{
public:
    void stoper(int8_t mode);
    // The text mode 3 shows: "Poz.<n>. = <ms>" per lap, lines joined by CR.
    QString tekst() const;

private:
    QElapsedTimer m_zegar;
    std::vector<qint64> m_stemple;
};

} // namespace vimo::dane
