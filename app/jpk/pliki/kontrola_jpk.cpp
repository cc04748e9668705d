#include "kontrola_jpk.h"

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <instalacja.h>
#include <niezgodnosc_schematu.h>
#include <schemacheck.h>

#include <libxml/xmlreader.h>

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

QString kontrolaPlikuJpk(const QString &tekst, QString *uwaga)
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
    return bledy.empty() ? QString() : opisNiezgodnosci(QString::fromStdString(bledy));
}

} // namespace vimo::jpk
