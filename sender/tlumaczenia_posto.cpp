/*
 * Loads qtbase_pl from Qt's own translations directory and installs it for the application.
 */
#include "tlumaczenia_posto.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace posto {

bool zaladujTlumaczeniaQt(QCoreApplication &app)
{
    // The application owns the translator, because installTranslator takes no ownership.
    auto *t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

} // namespace posto
