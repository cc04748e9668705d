#pragma once

// Qt's reader of a text from outside, bounded as `wada_xml.h` bounds it:
// the scan first, then on every token the reader itself takes what the scan
// read (the encoding it decodes by, a DTD, the depth it reaches, the
// attributes of an element), so that what a scan misses the reader still
// refuses before it reads on. Header only: the library itself has no Qt.

#include "wada_xml.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace vimo {

class CzytnikXml
{
public:
    // `maksBajtow` the most the caller takes (0: it bounded what it read).
    explicit CzytnikXml(const QByteArray &tresc, qint64 maksBajtow = 0, const GraniceXml &granice = {})
        : m_r(tresc)
        , m_granice(granice)
    {
        if (maksBajtow > 0 && tresc.size() > maksBajtow) {
            odmow(QStringLiteral("jest większy niż %1 MB").arg(maksBajtow / (1024 * 1024)));
            return;
        }
        if (const WadaXml w = wadaXml(std::string_view(tresc.constData(), size_t(tresc.size())), granice);
            w != WadaXml::Brak)
            odmow(QString::fromStdString(opisWadyXml(w, granice)));
    }

    QXmlStreamReader::TokenType readNext()
    {
        const QXmlStreamReader::TokenType t = m_r.readNext();
        switch (t) {
        case QXmlStreamReader::StartDocument:
            if (!m_r.documentEncoding().isEmpty() && !kodowanieXmlDozwolone(m_r.documentEncoding().toString().toStdString()))
                odmow(WadaXml::Kodowanie);
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            odmow(WadaXml::Dtd);
            break;
        case QXmlStreamReader::StartElement:
            if (++m_glebokosc > m_granice.glebokosc)
                odmow(WadaXml::Glebokosc);
            else if (m_r.attributes().size() + m_r.namespaceDeclarations().size() > m_granice.atrybuty)
                odmow(WadaXml::Atrybuty);
            break;
        case QXmlStreamReader::EndElement:
            --m_glebokosc;
            break;
        default:
            break;
        }
        return m_r.tokenType();
    }

    // As Qt's own, over this reader's tokens.
    bool readNextStartElement()
    {
        while (readNext() != QXmlStreamReader::Invalid) {
            if (m_r.isEndElement() || m_r.isEndDocument())
                return false;
            if (m_r.isStartElement())
                return true;
        }
        return false;
    }
    void skipCurrentElement()
    {
        for (int glebokosc = 1; glebokosc > 0 && readNext() != QXmlStreamReader::Invalid;)
            glebokosc += m_r.isStartElement() ? 1 : m_r.isEndElement() ? -1 : 0;
    }
    // The text of an element that holds no elements (Qt's ErrorOnUnexpectedElement).
    QString readElementText()
    {
        QString t;
        while (readNext() != QXmlStreamReader::Invalid) {
            if (m_r.isEndElement())
                break;
            if (m_r.isCharacters())
                t += m_r.text();
            else if (m_r.isStartElement()) {
                m_r.raiseError(QStringLiteral("element <%1> zawiera element tam, gdzie oczekiwano tekstu").arg(m_r.name()));
                break;
            }
        }
        return t;
    }

    // The rest of the document read through, to its end or its first fault.
    void doKonca()
    {
        while (!m_r.atEnd())
            readNext();
    }

    bool atEnd() const { return m_r.atEnd(); }
    bool hasError() const { return m_r.hasError(); }
    // Why a bound refused the text, in the words of `opisWadyXml` ("ma
    // elementy zagnieżdżone …"), to follow the name of what was read; empty
    // when none did (the text may still be no XML: `hasError`).
    const QString &wada() const { return m_wada; }
    // A fault of the text as Qt names it, with its line.
    QString bladSkladni() const
    {
        return m_r.errorString() + QStringLiteral(" (wiersz ") + QString::number(m_r.lineNumber()) + u')';
    }
    const QXmlStreamReader &r() const { return m_r; }

    // Why `tresc` is not to be read at all, or an empty text: for a reader
    // that builds its own tree from the same bytes (QDomDocument), read
    // through here first.
    static QString wadaTekstu(const QByteArray &tresc, qint64 maksBajtow = 0, const GraniceXml &granice = {})
    {
        CzytnikXml c(tresc, maksBajtow, granice);
        c.doKonca();
        return c.wada();
    }

private:
    void odmow(WadaXml w) { odmow(QString::fromStdString(opisWadyXml(w, m_granice))); }
    void odmow(const QString &wada)
    {
        m_wada = wada;
        m_r.raiseError(wada);
    }

    QXmlStreamReader m_r;
    GraniceXml m_granice;
    QString m_wada;
    int m_glebokosc = 0;
};

} // namespace vimo
