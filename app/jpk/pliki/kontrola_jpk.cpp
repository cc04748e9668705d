#include "kontrola_jpk.h"

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <instalacja.h>
#include <schemacheck.h>

#include <libxml/xmlreader.h>

#include <QRegularExpression>

namespace vimo::jpk {

namespace {

struct FormaJpk
{
    const xb::UnitInfo *unit;
    // The schema's file when the binding names none (its publication is
    // not among the installation's schemas).
    const char *plik = nullptr;
};

const FormaJpk kFormy[] = {
    {&Schemat_JPK_VAT2_v10::unitInfo},
    {&Schemat_JPK_VAT3_v11::unitInfo},
    {&Schemat_JPK_PKPIR2_v10::unitInfo},
    {&Schemat_JPK_EWP_v10::unitInfo},
    {&Schemat_JPK_EWP2_v11::unitInfo},
    {&Schemat_JPK_EWP3_v11::unitInfo, "jpk_ewp/Schemat_JPK_EWP(3)_v1-1.xsd"},
};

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

QString schematPlikuJpk(const QString &tekst)
{
    const QByteArray t = tekst.toUtf8();
    std::string ns;
    if (xmlTextReaderPtr r = xmlReaderForMemory(t.constData(), int(t.size()), nullptr, nullptr,
                                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
        while (xmlTextReaderRead(r) == 1) {
            if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT) {
                if (const xmlChar *u = xmlTextReaderConstNamespaceUri(r))
                    ns = reinterpret_cast<const char *>(u);
                break;
            }
        }
        xmlFreeTextReader(r);
    }
    for (const FormaJpk &f : kFormy)
        if (ns == f.unit->ns)
            return QString::fromLatin1(f.plik ? f.plik : f.unit->schema);
    return {};
}

QString opisNiezgodnosci(const QString &bledy, bool zBledamiWalidatora)
{
    static const QRegularExpression element(QStringLiteral(R"(Element '(?:\{[^}]*\})?([A-Za-z_][\w.-]*)')"));
    const QString pole = element.match(bledy).captured(1);
    QString t = QStringLiteral("Plik XML niezgodny ze schematem.");
    if (!pole.isEmpty()) {
        const PoleFirmy *firmy = nullptr;
        for (const PoleFirmy &p : kPolaFirmy)
            if (pole == QLatin1String(p.element))
                firmy = &p;
        if (firmy)
            t += QStringLiteral(" Pole ") + pole + QStringLiteral(" jest puste lub błędne – uzupełnij „")
                 + QString::fromUtf8(firmy->etykieta) + QStringLiteral("” w oknie Firma / Dane firmy.");
        else
            t += QStringLiteral(" Pole ") + pole + QStringLiteral(" jest puste lub błędne.");
    }
    if (!zBledamiWalidatora && !pole.isEmpty())
        return t;
    return t + QStringLiteral(" [") + bledy.trimmed() + u']';
}

QString kontrolaPlikuJpk(const QString &tekst, QString *uwaga, bool zBledamiWalidatora)
{
    if (uwaga)
        uwaga->clear();
    const QString schemat = schematPlikuJpk(tekst);
    if (schemat.isEmpty())
        return QStringLiteral("Nieobsługiwany wariant pliku JPK.");
    const std::string katalog = xb::schemaDir();
    const std::string plik = schemat.toStdString();
    if (const std::string brak = xb::missingSchema(katalog, plik); !brak.empty()) {
        const std::string nazwa = instalacja::schematNiepubliczny(plik);
        if (nazwa.empty())
            return QString::fromStdString(brak) + u'.';
        if (uwaga)
            *uwaga = QString::fromStdString(instalacja::schematNiedostepny(nazwa)) + u'.';
        return {};
    }
    const std::string bledy = xb::validateAgainstSchema(tekst.toStdString(), katalog, plik);
    return bledy.empty() ? QString() : opisNiezgodnosci(QString::fromStdString(bledy), zBledamiWalidatora);
}

} // namespace vimo::jpk
