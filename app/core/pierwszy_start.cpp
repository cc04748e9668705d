#include "pierwszy_start.h"

#include "bledy_bazy.h"
#include "sciezki.h"

#include <zapis_pliku.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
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
    // The program folder's baza/ and the folder itself hold the taxpayer's
    // data: the owner's alone whatever the umask. A folder the settings name
    // elsewhere is the user's own: only what is made here is made private.
    const QString folder = QDir::cleanPath(info.absolutePath());
    const bool wlasny = folder == QDir::cleanPath(katalogBaz());
    if ((wlasny && !utworzKatalogProgramu())
        || !pliki::utworzFolder(QFile::encodeName(folder).toStdString(), wlasny)) {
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
