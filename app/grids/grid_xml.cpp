/*
 * Loads a stored grid layout from XML into a tree of nodes and extracts the columns the grid does
 * not have yet. Loadgrids() checks the file and its root element and lets TXMLDocumentReader build
 * the tree, where createChild() decides the class of each node. czytajStaryUklad() then goes
 * through the first grid's columns and compares their titles with the given headers. A failed load
 * is a null document, which ends there as a layout not read.
 */
#include "grid_xml.h"
#include "plik_xml_siatki.h"

#include <sciezki.h>

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace vimo::grids {

// Gives the first child of that name, or null; the node remains owned by this one.
TXMLNode *TXMLNode::childNode(const QString &name) const
{
    for (const auto &c : m_children) {
        if (c->nodeName() == name)
            return c.get();
    }
    return nullptr;
}

// A missing child and an empty one both give an empty string.
QString TXMLNode::childValue(const QString &name) const
{
    const TXMLNode *c = childNode(name);
    return c ? c->text() : QString();
}

void TXMLNode::setChildValue(const QString &name, const QString &value)
{
    TXMLNode *c = childNode(name);
    if (!c) {
        m_children.push_back(createChild(name));
        c = m_children.back().get();
    }
    c->setText(value);
}

// Blanks around the number are accepted, so " 12 " gives 12. An absent or empty element throws
// just as "1.5" does; opcjonalna() is the way to read a value that may be missing.
int TXMLNode::childInt(const QString &name) const
{
    const QString t = childValue(name).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw XmlConversionError("'" + t.toStdString() + "' is not a valid integer value");
    return n;
}

std::unique_ptr<TXMLNode> TXMLNode::createChild(const QString &name)
{
    return std::make_unique<TXMLNode>(name);
}

TXMLColumnsType *TXMLGridType::columns()
{
    // Adds the element when it is absent, so the result is not null. The cast relies on
    // createChild() making a TXMLColumnsType for exactly this name.
    if (!childNode(QStringLiteral("columns")))
        m_children.push_back(createChild(QStringLiteral("columns")));
    return static_cast<TXMLColumnsType *>(childNode(QStringLiteral("columns")));
}

std::unique_ptr<TXMLNode> TXMLGridType::createChild(const QString &name)
{
    if (name == u"columns")
        return std::make_unique<TXMLColumnsType>();
    return TXMLNode::createChild(name);
}

class TXMLDocumentReader
{
public:
    // Fills `root` from the element the reader stands on, down to its end,
    // walked without recursion: the file's depth is its writer's, and the
    // reader's bound keeps the tree shallow.
    static void read(CzytnikXml &r, TXMLNode &root)
    {
        // A stack of open elements, each with the text gathered so far; the end of the root
        // empties it and stops the loop. For <a>x<b/>y</a> the node a gets "xy". The node pointers
        // stay valid while m_children grows, because the nodes are held through unique_ptr.
        std::vector<std::pair<TXMLNode *, QString>> open{{&root, QString()}};
        while (!open.empty() && r.readNext() != QXmlStreamReader::Invalid) {
            if (r.r().isStartElement()) {
                TXMLNode &parent = *open.back().first;
                parent.m_children.push_back(parent.createChild(r.r().name().toString()));
                open.push_back({parent.m_children.back().get(), QString()});
            } else if (r.r().isCharacters()) {
                open.back().second += r.r().text();
            } else if (r.r().isEndElement()) {
                open.back().first->setText(open.back().second);
                open.pop_back();
            }
        }
    }
};

std::unique_ptr<TXMLGridsType> Loadgrids(const QString &fileName, QString *blad)
{
    auto fail = [&](const QString &t) {
        if (blad)
            *blad = t;
        return std::unique_ptr<TXMLGridsType>();
    };
    QByteArray tresc;
    // The returned text describes what is wrong; empty means the content was read.
    if (const QString wada = czytajPlikXmlSiatki(fileName, tresc); !wada.isEmpty())
        return fail(wada + QStringLiteral(": ") + fileName);
    CzytnikXml r(tresc, kMaksPlikuXmlSiatki);
    // what is wrong, in Polish, and the file it is wrong in
    auto odmowa = [&](const QString &bladSkladni) {
        return fail((r.wada().isEmpty() ? bladSkladni : bladXmlSiatki(r)) + QStringLiteral(": ") + fileName);
    };
    if (!r.readNextStartElement())
        return odmowa(r.hasError() ? r.bladSkladni() : QStringLiteral("Plik nie zawiera elementu głównego"));
    if (r.r().name() != u"grids" || !r.r().namespaceUri().isEmpty())
        return fail(QStringLiteral("Nieoczekiwany element główny ") + r.r().name().toString());
    auto root = std::make_unique<TXMLGridsType>();
    TXMLDocumentReader::read(r, *root);
    r.doKonca();
    // Checked only after the tree and doKonca(), so an error found by then discards the partly
    // filled tree.
    if (r.hasError())
        return odmowa(r.bladSkladni());
    return root;
}

QString plikStaregoUkladu(const QString &nazwaGrida, const QString &nazwaStacji)
{
    const QString stacja = nazwaStacji.isEmpty() ? QStringLiteral("default") : nazwaStacji;
    // Grid and station are joined without a separator: grid "abc" with no station gives
    // "gridxml_abcdefault.xml".
    const QString nazwa = QStringLiteral("gridxml_") + nazwaGrida + stacja + QStringLiteral(".xml");
    // The names come from the grid and the station settings: none of them may
    // point the read at another folder.
    if (nazwa.contains(u'/') || nazwa.contains(u'\\') || nazwa.contains(QChar(0)))
        return {};
    return plikWKataloguProgramu(QStringLiteral("gridxml/") + nazwa);
}

namespace {

// An optional integer element: absent or not a number gives the default.
int opcjonalna(const TXMLNode &n, const QString &nazwa, int domyslna)
{
    if (!n.hasChild(nazwa))
        return domyslna;
    try {
        return n.childInt(nazwa);
    } catch (const XmlConversionError &) {
        return domyslna;
    }
}

} // namespace

StaryUklad czytajStaryUklad(const QString &plik, const std::vector<QString> &naglowki)
{
    StaryUklad u;
    // An empty path, as plikStaregoUkladu() returns for a refused name, counts as no layout.
    if (plik.isEmpty() || !QFileInfo::exists(plik))
        return u;
    const std::unique_ptr<TXMLGridsType> doc = Loadgrids(plik);
    if (!doc || doc->count() == 0)
        return u;
    TXMLGridType *grid = doc->item(0);
    u.wczytany = true;
    u.picture = opcjonalna(*grid, QStringLiteral("picture"), 1);

    QStringList znane;
    for (const QString &h : naglowki)
        znane << h.trimmed().toUpper();
    TXMLColumnsType *kolumny = grid->columns();
    for (int i = 0; i < kolumny->count(); ++i) {
        const TXMLColumnType &c = *kolumny->item(i);
        const QString tytul = c.title();
        if (znane.contains(tytul.toUpper()))
            continue;
        KolumnaStaregoUkladu k;
        // These three numbers are required: one bad value drops the whole column, and only its
        // title is kept in pominiete.
        try {
            k.size = c.size();
            k.decimal = c.decimal();
            k.printsize = c.printsize();
        } catch (const XmlConversionError &) {
            u.pominiete.push_back(tytul);
            continue;
        }
        if (k.printsize == 0)
            k.printsize = 10;
        k.title = tytul;
        k.field = c.field().toUpper();
        // Unlike the sizes above, a bad value here falls back to its default and the column is
        // kept.
        k.xls = opcjonalna(c, QStringLiteral("xls"), 1);
        k.color = opcjonalna(c, QStringLiteral("color"), 0);
        // Accepted titles join the known ones that later columns are checked against; titles in
        // pominiete do not.
        znane << tytul.trimmed().toUpper();
        u.nowe.push_back(k);
    }
    return u;
}

} // namespace vimo::grids
