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

QString opisNiezgodnosci(const QString &bledy, const WpisNiezgodny &wpis)
{
    // the checks' own word for a text the parser could not read (schemacheck.h)
    if (bledy.trimmed() == u"document is not well-formed")
        return QStringLiteral("Plik nie jest poprawnym plikiem XML (jest niekompletny lub uszkodzony).");
    static const QRegularExpression element(QStringLiteral(R"(Element '(?:\{[^}]*\})?([A-Za-z_][\w.-]*)')"));
    // a field left out at the end: the validator names the parent, then
    // the field it expected
    static const QRegularExpression oczekiwany(
        QStringLiteral(R"(Element '[^']*': Missing child element\(s\)\. Expected is (?:one of )?\( (?:\{[^}]*\})?([A-Za-z_][\w.-]*))"));
    const QRegularExpressionMatch brak = oczekiwany.match(bledy);
    const QString pole = brak.hasMatch() && brak.capturedStart() == element.match(bledy).capturedStart()
                             ? brak.captured(1)
                             : element.match(bledy).captured(1);
    QString t = QStringLiteral("Plik XML niezgodny ze schematem.");
    if (pole.isEmpty())
        return t + QStringLiteral(" [") + bledy.trimmed() + u']';
    const PoleFirmy *firmy = nullptr;
    for (const PoleFirmy &p : kPolaFirmy)
        if (pole == QLatin1String(p.element))
            firmy = &p;
    t += QStringLiteral(" Pole ") + pole + QStringLiteral(" jest puste lub błędne");
    if (!wpis.okno.isEmpty()) {
        t += wpis.dowod.isEmpty() ? QStringLiteral(" we wpisie bez numeru dowodu")
                                  : QStringLiteral(" we wpisie „") + wpis.dowod + QStringLiteral("”");
        if (!wpis.data.isEmpty())
            t += QStringLiteral(" z dnia ") + wpis.data;
        return t + QStringLiteral(" – popraw go w oknie ") + wpis.okno + u'.';
    }
    if (firmy)
        return t + QStringLiteral(" – uzupełnij „") + QString::fromUtf8(firmy->etykieta)
               + QStringLiteral("” w oknie Firma / Dane firmy.");
    return t + u'.';
}

} // namespace vimo
