#include "plik_xml_siatki.h"

#include <QFile>

namespace vimo::grids {

QString czytajPlikXmlSiatki(const QString &plik, QByteArray &tresc)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    // one byte past the bound tells a file too large
    tresc = f.read(kMaksPlikuXmlSiatki + 1);
    return {};
}

QString bladXmlSiatki(const CzytnikXml &r)
{
    if (!r.wada().isEmpty())
        return QStringLiteral("Dokument ") + r.wada();
    return r.hasError() ? r.bladSkladni() : QString();
}

} // namespace vimo::grids
