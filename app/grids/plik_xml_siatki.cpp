#include "plik_xml_siatki.h"

#include <wada_xml.h>

#include <QFile>

namespace vimo::grids {

QString wadaXmlSiatki(const QByteArray &tresc)
{
    if (tresc.size() > kMaksPlikuXmlSiatki)
        return QStringLiteral("Dokument jest większy niż %1 MB").arg(kMaksPlikuXmlSiatki / (1024 * 1024));
    if (const WadaXml w = wadaXml(std::string_view(tresc.constData(), size_t(tresc.size()))); w != WadaXml::Brak)
        return QStringLiteral("Dokument ") + QString::fromStdString(opisWadyXml(w));
    return {};
}

QString czytajPlikXmlSiatki(const QString &plik, QByteArray &tresc)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    // one byte past the bound tells a file too large
    tresc = f.read(kMaksPlikuXmlSiatki + 1);
    return wadaXmlSiatki(tresc);
}

} // namespace vimo::grids
