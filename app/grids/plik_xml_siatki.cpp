#include "plik_xml_siatki.h"

#include <odczyt_pliku_qt.h>

#include <QFile>

namespace vimo::grids {

QString czytajPlikXmlSiatki(const QString &plik, QByteArray &tresc)
{
    QFile f(plik);
    QString powod;
    // a fifo or a folder at its name is refused at once, never waited on
    if (!vimo::pliki::otworzDoOdczytu(f, &powod))
        return powod;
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
