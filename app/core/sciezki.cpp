#include "sciezki.h"

#include <QDir>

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

QString plikWKataloguProgramu(const QString &nazwa)
{
    return katalogProgramu() + u'/' + nazwa;
}

} // namespace vimo
