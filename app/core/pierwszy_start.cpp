#include "pierwszy_start.h"

#include "bledy_bazy.h"

#include <vimo/db/db.h>

#include <QDir>
#include <QFileInfo>

namespace vimo {

namespace {

// A database on a server is the server's to make.
bool naSerwerze(const db::ConnectParams &p)
{
    return !db::databaseAddress(p.database, p.hostName).server.empty();
}

} // namespace

PierwszyStart utworzBazeGlownaGdyBrak(const db::ConnectParams &baza)
{
    PierwszyStart w;
    if (naSerwerze(baza) || baza.database.empty())
        return w;
    const QString plik = QString::fromStdString(baza.database);
    const QFileInfo info(plik);
    if (info.exists())
        return w;
    if (!QDir().mkpath(info.absolutePath())) {
        w.blad = QStringLiteral("Nie można utworzyć folderu bazy danych ") + info.absolutePath();
        return w;
    }
    try {
        db::CreateParams cp;
        cp.connect = baza;
        cp.pageSize = 4096;
        cp.defaultCharSet = "WIN1250";
        db::Connection c = db::Connection::create(cp);
        c.close();
        w.utworzona = true;
    } catch (const db::DbError &e) {
        w.blad = tekstBleduBazy(e);
    }
    return w;
}

} // namespace vimo
