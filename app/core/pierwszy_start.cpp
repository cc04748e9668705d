#include "pierwszy_start.h"

#include "bledy_bazy.h"

#include <vimo/db/db.h>

#include <QDir>
#include <QFileInfo>

namespace vimo {

namespace {

// "host:/path" and "host:C:\path" name a server; a plain path does not.
bool naSerwerze(const db::ConnectParams &p)
{
    if (!p.hostName.empty())
        return true;
    const std::string &d = p.database;
    const size_t dwukropek = d.find(':');
    return dwukropek != std::string::npos && dwukropek > 1;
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
