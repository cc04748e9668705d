#include "odmowa_schematu.h"

#include <charconv>

namespace vimo::import {

QString odmowaSchematu(const QString &rodzaj, int wiersz, std::string_view element, std::string_view tekst)
{
    QString gdzie;
    if (wiersz > 0)
        gdzie = QStringLiteral("wiersz ") + QString::number(wiersz);
    if (!element.empty())
        gdzie += (gdzie.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("element ")
                 + QString::fromUtf8(element.data(), qsizetype(element.size()));
    return QStringLiteral("Plik nie jest zgodny ze schematem pliku ") + rodzaj
           + (gdzie.isEmpty() ? QString() : QStringLiteral(" (") + gdzie + u')') + QStringLiteral(".\n")
           + QString::fromUtf8(tekst.data(), qsizetype(tekst.size())).trimmed();
}

QString odmowaParsera(const QString &rodzaj, std::string_view tekst)
{
    int wiersz = 0;
    constexpr std::string_view z = " (line ";
    if (const size_t a = tekst.rfind(z); a != std::string_view::npos && tekst.ends_with(')')) {
        const char *b = tekst.data() + a + z.size();
        const char *e = tekst.data() + tekst.size() - 1;
        if (std::from_chars(b, e, wiersz).ptr != e)
            wiersz = 0;
    }
    return odmowaSchematu(rodzaj, wiersz, {}, tekst);
}

} // namespace vimo::import
