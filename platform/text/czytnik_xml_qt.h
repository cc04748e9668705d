#pragma once

// Qt's reader of a text from outside, bounded as `wada_xml.h` bounds it:
// the scan first, then on every token the reader itself takes what the scan
// read (the encoding it decodes by, a DTD, the depth it reaches, the
// attributes of an element), so that what a scan misses the reader still
// refuses before it reads on. Header only: the library itself has no Qt.

#include "wada_xml.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>


namespace vimo {

// What Qt's reader found wrong with a text, in Polish: its own words are
// English. A refusal raised by our own readers (already Polish) is kept.
inline QString bladXmlPoPolsku(const QXmlStreamReader &r)
{
    if (r.error() == QXmlStreamReader::CustomError || r.error() == QXmlStreamReader::NoError)
        return r.errorString();
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("dokument urywa się przed końcem");
    struct Tlumaczenie
    {
        const char *qt;
        const char *polski;
    };
    static const Tlumaczenie znane[] = {
        {"XML declaration not at start of document.", "deklaracja XML nie stoi na początku dokumentu"},
        {"Start tag expected.", "oczekiwano znacznika otwierającego element"},
        {"Unsupported XML version.", "ma wersję XML inną niż 1.0"},
        {"Invalid XML version string.", "ma nieprawidłowy numer wersji XML"},
        {"Invalid attribute in XML declaration.", "ma nieprawidłową deklarację XML"},
        {"Standalone accepts only yes or no.", "ma nieprawidłową deklarację XML (standalone: tylko yes albo no)"},
        {"Opening and ending tag mismatch.", "znacznik zamykający nie pasuje do otwierającego"},
        {"Extra content at end of document.", "zawiera treść po końcu dokumentu"},
        {"Premature end of document.", "dokument urywa się przed końcem"},
        {"Invalid XML character.", "zawiera znak niedozwolony w XML"},
        {"Invalid XML name.", "zawiera nieprawidłową nazwę elementu lub atrybutu"},
        {"Invalid character reference.", "zawiera nieprawidłowe odwołanie do znaku"},
        {"Invalid entity value.", "zawiera nieprawidłową wartość encji"},
        {"Invalid document.", "nie jest dokumentem XML"},
        {"Invalid processing instruction name.", "zawiera nieprawidłową instrukcję przetwarzania"},
        {"Encountered incorrectly encoded content.", "zawiera bajty niezgodne z kodowaniem znaków"},
        {"Sequence ']]>' not allowed in content.", "zawiera niedozwolony w treści ciąg „]]>”"},
        {"Illegal namespace declaration.", "zawiera nieprawidłową deklarację przestrzeni nazw"},
        {"Expected character data.", "oczekiwano tekstu"},
    };
    const QString e = r.errorString();
    for (const Tlumaczenie &t : znane)
        if (e == QLatin1String(t.qt))
            return QString::fromUtf8(t.polski);
    // the messages that name what they met
    static const Tlumaczenie wzory[] = {
        {"^Attribute '(.*)' redefined\\.$", "atrybut „%1” powtórzony w jednym elemencie"},
        {"^Namespace prefix '(.*)' not declared$", "nie zadeklarowano przedrostka przestrzeni nazw „%1”"},
        {"^Entity '(.*)' not declared\\.$", "zawiera odwołanie do nieznanej encji „%1”"},
        {"^Unexpected '(.*)'\\.$", "zawiera nieoczekiwane „%1”"},
        {"^Expected (.*), but got '(.*)'\\.$", "oczekiwano %1, a jest „%2”"},
    };
    for (const Tlumaczenie &t : wzory) {
        const QRegularExpressionMatch m = QRegularExpression(QLatin1String(t.qt)).match(e);
        if (m.hasMatch()) {
            QString w = QString::fromUtf8(t.polski).arg(m.captured(1));
            return m.lastCapturedIndex() > 1 ? w.arg(m.captured(2)) : w;
        }
    }
    return QStringLiteral("nie jest poprawnym dokumentem XML");
}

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
    // A fault of the text, in Polish (`bladXmlPoPolsku`), with its line.
    QString bladSkladni() const
    {
        return bladXmlPoPolsku(m_r) + QStringLiteral(" (wiersz ") + QString::number(m_r.lineNumber()) + u')';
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
