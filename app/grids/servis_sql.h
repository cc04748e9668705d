#pragma once

#include "tdbx_dataset.h"

#include <QString>

#include <memory>

namespace vimo::db {
class Connection;
}

namespace vimo::grids {

// What the service SQL browser runs, without its window: the statement
// support staff compose or type, its result held for editing, and the
// write-back of their edits.
class SerwisSql
{
public:
    // "SELECT " + columns + " FROM " + table [+ " WHERE " + condition]
    // [+ the quoted value as a string literal, quotes doubled].
    static QString polecenieV1(const QString &rubryki, const QString &tabela, const QString &warunek,
                               const QString &quoted);

    // Runs the statement on the connection; an empty text, or the error.
    QString otworz(db::Connection &polaczenie, const QString &sql);
    // Writes every pending edit back, stopping at no error: the number of
    // rows that failed, -1 when nothing could be written (see blad()).
    int zatwierdz();
    // Deletes the current row and writes back as zatwierdz() does.
    int usun();
    // Re-reads the result; an empty text, or the error.
    QString odswiez();
    // Forgets the result and its fields so that another statement may
    // return other columns.
    void nastepne();

    bool otwarty() const { return m_ds && m_ds->cds.active(); }
    dane::ClientDataSet *zbior() { return m_ds ? &m_ds->cds : nullptr; }
    // The last error of zatwierdz(), usun() or odswiez().
    const QString &blad() const { return m_blad; }

private:
    std::unique_ptr<dane::TDBX_dataset> m_ds;
    QString m_blad;
};

} // namespace vimo::grids
