#include "niezgodnosc_schematu.h"

#include <QRegularExpression>

namespace vimo {

namespace {

// The firm's own data in a file's subject, with the label of its field on
// "Firma / Dane firmy".
struct PoleFirmy
{
    const char *element;
    const char *etykieta;
};

const PoleFirmy kPolaFirmy[] = {
    {"NIP", "NIP"},
    {"PelnaNazwa", "Pełna nazwa"},
    {"REGON", "REGON"},
    {"Nazwisko", "Nazwisko"},
    {"ImiePierwsze", "Imię"},
    {"KodKraju", "Kraj"},
    {"Wojewodztwo", "Województwo"},
    {"Powiat", "Powiat"},
    {"Gmina", "Gmina"},
    {"Ulica", "Ulica"},
    {"NrDomu", "Nr domu"},
    {"NrLokalu", "Nr lokalu"},
    {"Miejscowosc", "Miejscowość"},
    {"KodPocztowy", "Kod pocztowy"},
    {"Poczta", "Poczta"},
    {"Email", "e-mail"},
    {"KodUrzedu", "Urząd skarbowy"},
};

} // namespace

QString opisNiezgodnosci(const QString &bledy)
{
    static const QRegularExpression element(QStringLiteral(R"(Element '(?:\{[^}]*\})?([A-Za-z_][\w.-]*)')"));
    const QString pole = element.match(bledy).captured(1);
    QString t = QStringLiteral("Plik XML niezgodny ze schematem.");
    if (pole.isEmpty())
        return t + QStringLiteral(" [") + bledy.trimmed() + u']';
    const PoleFirmy *firmy = nullptr;
    for (const PoleFirmy &p : kPolaFirmy)
        if (pole == QLatin1String(p.element))
            firmy = &p;
    if (firmy)
        return t + QStringLiteral(" Pole ") + pole + QStringLiteral(" jest puste lub błędne – uzupełnij „")
               + QString::fromUtf8(firmy->etykieta) + QStringLiteral("” w oknie Firma / Dane firmy.");
    return t + QStringLiteral(" Pole ") + pole + QStringLiteral(" jest puste lub błędne.");
}

} // namespace vimo
