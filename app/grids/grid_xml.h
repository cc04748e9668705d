#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The older column layout of a newer-style grid: one XML file per grid and
// workstation, no longer written, read only when the grid's newer layout
// file cannot be had. Plain elements, no attributes, no namespace:
//
//   <grids><grid><name/><picture/>?<columns><column><title/><field/><size/>
//   <decimal/><printsize/><suma/><xls/>?<color/>?</column>...</columns></grid>...</grids>

namespace vimo::grids {

// An integer element whose text is not a number.
class XmlConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One element of the document with its text and its child elements.
class TXMLNode
{
public:
    explicit TXMLNode(QString nodeName) : m_nodeName(std::move(nodeName)) {}
    virtual ~TXMLNode() = default;
    TXMLNode(const TXMLNode &) = delete;
    TXMLNode &operator=(const TXMLNode &) = delete;

    const QString &nodeName() const { return m_nodeName; }
    const QString &text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }

    // The first child element of that name; nullptr when none.
    TXMLNode *childNode(const QString &name) const;
    // The child's text; empty when there is no such child.
    QString childValue(const QString &name) const;
    bool hasChild(const QString &name) const { return childNode(name) != nullptr; }
    // Sets the child's text, adding the child when missing.
    void setChildValue(const QString &name, const QString &value);
    // The child's text as an integer; XmlConversionError when it is none.
    int childInt(const QString &name) const;
    void setChildInt(const QString &name, int value) { setChildValue(name, QString::number(value)); }

protected:
    friend class TXMLDocumentReader;
    // Children of the binding's own classes are made by the class that
    // registers them; everything else is a plain node.
    virtual std::unique_ptr<TXMLNode> createChild(const QString &name);
    std::vector<std::unique_ptr<TXMLNode>> m_children;

private:
    QString m_nodeName;
    QString m_text;
};

// A node whose children of one tag form an indexed collection.
template<typename Item>
class TXMLNodeCollection : public TXMLNode
{
public:
    TXMLNodeCollection(QString nodeName, QString itemTag) : TXMLNode(std::move(nodeName)), m_itemTag(std::move(itemTag)) {}

    int count() const
    {
        int n = 0;
        for (const auto &c : m_children)
            n += c->nodeName() == m_itemTag;
        return n;
    }
    // nullptr outside 0..count()-1.
    Item *item(int index) const
    {
        const qsizetype at = place(index);
        return at < 0 ? nullptr : static_cast<Item *>(m_children[size_t(at)].get());
    }
    Item *add() { return insert(count()); }
    // At `index` among the items (clamped to 0..count()).
    Item *insert(int index)
    {
        auto node = std::make_unique<Item>();
        Item *p = node.get();
        const int n = count();
        index = std::clamp(index, 0, n);
        const qsizetype at = index < n ? place(index) : qsizetype(m_children.size());
        m_children.insert(m_children.begin() + at, std::move(node));
        return p;
    }
    void remove(int index)
    {
        const qsizetype at = place(index);
        if (at >= 0)
            m_children.erase(m_children.begin() + at);
    }
    void clear()
    {
        std::erase_if(m_children, [this](const auto &c) { return c->nodeName() == m_itemTag; });
    }

protected:
    std::unique_ptr<TXMLNode> createChild(const QString &name) override
    {
        if (name == m_itemTag)
            return std::make_unique<Item>();
        return TXMLNode::createChild(name);
    }

private:
    qsizetype place(int index) const
    {
        int n = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i]->nodeName() != m_itemTag)
                continue;
            if (n++ == index)
                return qsizetype(i);
        }
        return -1;
    }
    QString m_itemTag;
};

class TXMLColumnType : public TXMLNode
{
public:
    TXMLColumnType() : TXMLNode(QStringLiteral("column")) {}
    QString title() const { return childValue(QStringLiteral("title")); }
    void setTitle(const QString &v) { setChildValue(QStringLiteral("title"), v); }
    QString field() const { return childValue(QStringLiteral("field")); }
    void setField(const QString &v) { setChildValue(QStringLiteral("field"), v); }
    int size() const { return childInt(QStringLiteral("size")); }
    void setSize(int v) { setChildInt(QStringLiteral("size"), v); }
    int decimal() const { return childInt(QStringLiteral("decimal")); }
    void setDecimal(int v) { setChildInt(QStringLiteral("decimal"), v); }
    int printsize() const { return childInt(QStringLiteral("printsize")); }
    void setPrintsize(int v) { setChildInt(QStringLiteral("printsize"), v); }
    int suma() const { return childInt(QStringLiteral("suma")); }
    void setSuma(int v) { setChildInt(QStringLiteral("suma"), v); }
};

class TXMLColumnsType : public TXMLNodeCollection<TXMLColumnType>
{
public:
    TXMLColumnsType() : TXMLNodeCollection(QStringLiteral("columns"), QStringLiteral("column")) {}
};

class TXMLGridType : public TXMLNode
{
public:
    TXMLGridType() : TXMLNode(QStringLiteral("grid")) {}
    QString name() const { return childValue(QStringLiteral("name")); }
    void setName(const QString &v) { setChildValue(QStringLiteral("name"), v); }
    // The columns element; added when the file has none.
    TXMLColumnsType *columns();

protected:
    std::unique_ptr<TXMLNode> createChild(const QString &name) override;
};

class TXMLGridsType : public TXMLNodeCollection<TXMLGridType>
{
public:
    TXMLGridsType() : TXMLNodeCollection(QStringLiteral("grids"), QStringLiteral("grid")) {}
};

// Loads the document; nullptr with `blad` set when the file cannot be read,
// is not well-formed or its root is not "grids".
std::unique_ptr<TXMLGridsType> Loadgrids(const QString &fileName, QString *blad = nullptr);

// ---- what the grid framework takes from the file ----

// "<program folder>/gridxml/gridxml_" + grid name + workstation name + ".xml";
// "default" when no workstation name is given. Empty when either name could
// lead out of that folder.
QString plikStaregoUkladu(const QString &nazwaGrida, const QString &nazwaStacji);

struct KolumnaStaregoUkladu
{
    QString title;
    QString field;    // upper case
    int size = 0;
    int printsize = 10;
    int decimal = 0;
    int xls = 1;
    int color = 0;    // 0: no colour of its own
};

struct StaryUklad
{
    bool wczytany = false; // a file with at least one grid element was read
    int picture = 1;
    std::vector<KolumnaStaregoUkladu> nowe; // columns to append, in order
    // Columns left out because size, decimal or printsize is no number.
    std::vector<QString> pominiete;
};

// Reads the first grid of the file and lists the columns the grid lacks:
// a column whose title (upper case) equals one of `naglowki` (trimmed, upper
// case) or an earlier one of the file is skipped. A missing file gives
// nothing read. A column without a usable size, decimal or printsize is left
// out, the rest of the file still counts.
StaryUklad czytajStaryUklad(const QString &plik, const std::vector<QString> &naglowki);

} // namespace vimo::grids
