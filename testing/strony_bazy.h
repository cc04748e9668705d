#pragma once
// The pages of a database file a test damaged, against those the engine's
// own bookkeeping writes: whether the program wrote anything more into it.
// Header-only.

#include <vimo/db/db.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <set>

namespace vimo::testing {

inline QByteArray bajtyPliku(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The numbers of the pages in which two images of one file differ.
inline std::set<qsizetype> rozneStrony(const QByteArray &a, const QByteArray &b, qsizetype strona)
{
    std::set<qsizetype> wynik;
    for (qsizetype s = 0; s < std::max(a.size(), b.size()); s += strona)
        if (a.mid(s, strona) != b.mid(s, strona))
            wynik.insert(s / strona);
    return wynik;
}

inline qsizetype rozmiarStrony(const db::ConnectParams &p)
{
    db::Connection c(p);
    c.open();
    return qsizetype(c.info().pageSize);
}

// The pages a bare read writes into a copy of the damaged file `p` (the
// engine's own bookkeeping of an attachment and a transaction).
inline std::set<qsizetype> golyOdczyt(const db::ConnectParams &p, const QByteArray &uszkodzony, qsizetype strona)
{
    const QString kopia = QString::fromStdString(p.database) + QStringLiteral(".kopia");
    QFile::remove(kopia);
    if (!QFile::copy(QString::fromStdString(p.database), kopia))
        return {};
    {
        db::ConnectParams k = p;
        k.database = kopia.toStdString();
        db::Connection c(k);
        c.open();
        c.queryValue("SELECT COUNT(*) FROM rdb$database");
    }
    const std::set<qsizetype> wynik = rozneStrony(uszkodzony, bajtyPliku(kopia), strona);
    QFile::remove(kopia);
    return wynik;
}

// The first page of `teraz` written beyond those of a bare read, -1 when none.
inline qsizetype zapisanaStrona(const QByteArray &uszkodzony, const QByteArray &teraz, const std::set<qsizetype> &goly,
                                qsizetype strona)
{
    for (qsizetype s : rozneStrony(uszkodzony, teraz, strona))
        if (!goly.count(s))
            return s;
    return -1;
}

} // namespace vimo::testing
