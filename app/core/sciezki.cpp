/*
 * Builds the paths of the program folder, its database folder and the files in it from the
 * environment. Nothing is cached, so a changed variable moves the paths at the next call. Only
 * utworzKatalogProgramu touches the disk.
 */
#include "sciezki.h"

#include <zapis_pliku.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimo {

QString katalogProgramu()
{
    const QString home = qEnvironmentVariable("VIMO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty())
        return QDir::cleanPath(xdg + QStringLiteral("/vimo-qx"));
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share/vimo-qx"));
}

QString katalogBaz()
{
    return katalogProgramu() + QStringLiteral("/baza");
}

bool utworzKatalogProgramu()
{
    if (!pliki::utworzFolder(QFile::encodeName(katalogProgramu()).toStdString()))
        return false;
    // an earlier version left it as the umask made it
    const std::string baza = QFile::encodeName(katalogBaz()).toStdString();
    // A missing baza/ stays missing; the outcome for an existing one does not change the result.
    if (QFileInfo::exists(katalogBaz()))
        (void)pliki::utworzFolder(baza);
    return true;
}

QString plikWKataloguProgramu(const QString &nazwa)
{
    return katalogProgramu() + u'/' + nazwa;
}

} // namespace vimo
