#include "tlumaczenia_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace vimo::dialogi {

namespace {

// The texts of the printer dialog's options that Qt 6 renamed and its
// Polish translation does not have yet: without them that part of the
// dialog stays in English. Installed before Qt's own translation, which
// is asked first, so that a translation of Qt's wins once it has them.
class UzupelnienieTlumaczen : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *kontekst, const char *tekst, const char *, int) const override
    {
        struct Tekst
        {
            const char *kontekst, *angielski, *polski;
        };
        static const Tekst teksty[] = {
            {"QPrintSettingsOutput", "Pages", "Strony"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Drukowanie dwustronne"},
            {"QPrintSettingsOutput", "Off", "Wyłączone"},
            {"QPrintSettingsOutput", "Long side binding", "Zszycie wzdłuż dłuższej krawędzi"},
            {"QPrintSettingsOutput", "Short side binding", "Zszycie wzdłuż krótszej krawędzi"},
        };
        if (!kontekst || !tekst)
            return {};
        for (const Tekst &t : teksty)
            if (std::strcmp(kontekst, t.kontekst) == 0 && std::strcmp(tekst, t.angielski) == 0)
                return QString::fromUtf8(t.polski);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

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
    QCoreApplication::installTranslator(new UzupelnienieTlumaczen(&app));
    QCoreApplication::installTranslator(t);
    return true;
}

} // namespace vimo::dialogi
