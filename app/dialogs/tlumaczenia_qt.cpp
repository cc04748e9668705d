#include "tlumaczenia_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vimo::dialogi {

QString folder_tlumaczen_qt()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool zaladuj_tlumaczenia_qt(QCoreApplication &app)
{
    auto *t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_pl"), folder_tlumaczen_qt())) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

} // namespace vimo::dialogi
