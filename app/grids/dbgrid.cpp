/*
 * Shows the records of a ClientDataSet in a QTableView without keeping a copy of them: the model
 * asks the grid for text by record position, and the grid reads and formats the stored value.
 * Columns decides order, width and visibility; zastosujKolumny pushes them to the header, and the
 * user's drags come back through the header's signals. The dataset's position and the view's
 * current cell follow each other, with m_wewnetrznie set while the grid itself moves things, so
 * that its own changes are not taken for the user's. Cells are painted through TCanvas, which also
 * records what it last drew.
 */
#include "dbgrid.h"

#include <tdm.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include "tekst_daty.h"

using vimo::dane::ClientDataSet;
using vimo::dane::TField;
using vimo::dane::TFieldType;
using vimo::dane::jestDatowy;
using vimo::dane::jestLiczbowy;
using vimo::dane::jestTekstowy;
using vimo::dane::tekstCzasu;
using vimo::dane::tekstDaty;
using vimo::dane::tekstZnacznika;
using vimo::dane::tekstKwoty;

namespace vimo::grids {

// Starts as an invalid size, which makes screenSize() ask for the real screen until setScreenSize
// gives another.
QSize TJvDBGrid::s_screenSize;

namespace {

// Keeps the low 24 bits and reads them as red, green, blue: 0xC8D89E gives 200, 216, 158. The
// colour is opaque.
QColor qc(TColor c)
{
    return QColor::fromRgb(static_cast<QRgb>(c & 0xFFFFFFu));
}

Qt::Alignment qtAlign(TAlignment a)
{
    switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Decides three things at once: right alignment, the default width and whether DisplayFormat
// applies to the field.
bool liczbowy(TFieldType t)
{
    return jestLiczbowy(t) || t == TFieldType::ftFMTBcd;
}

// %.15g in the Polish form, whatever the C library's locale.
QString tekstDouble(double v)
{
    char buf[64];
    // Fifteen significant digits hide binary noise, so the sum of 0.1 and 0.2 appears as "0,3".
    // to_chars adds no terminating zero, hence the explicit length in the next step.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf).replace(u'.', u',');
}

// A double past what Money holds (or no number at all) has no amount: the
// range error sends the cell to its plain text, where llround would have
// given an unspecified value shown as money.
Money doMoney(const db::Value &v)
{
    if (v.holds<double>()) {
        const double d = v.toDouble() * Money::kScale;
        // 2^63 exactly; the largest double below it is an int64
        constexpr double granica = 9223372036854775808.0;
        // Written as a negated "inside the range" test so that NaN, for which both comparisons are
        // false, also ends in the range error.
        if (!(d > -granica && d < granica))
            Money::pozaZakresem();
        // llround takes halves away from zero, and the result counts units of 1/kScale.
        return Money::fromRaw(static_cast<int64_t>(std::llround(d)));
    }
    return v.toMoney();
}

// The text of one stored value as the grid shows it by default.
QString tekstWartosci(const db::Value &v, TFieldType typ)
{
    if (v.isNull())
        return {};
    const db::Value::View s = v.view();
    if (const auto *x = std::get_if<std::string_view>(&s)) {
        QString t = QString::fromUtf8(*x);
        // Trailing spaces are cut for these two types, so "ABC  " is shown as "ABC". Other text
        // types keep theirs, and leading spaces stay in every case.
        if (typ == TFieldType::ftFixedChar || typ == TFieldType::ftString) {
            int n = int(t.size());
            while (n > 0 && t.at(n - 1) == u' ')
                --n;
            t.truncate(n);
        }
        return t;
    }
    if (const auto *x = std::get_if<int64_t>(&s))
        return QString::number(*x);
    if (const auto *x = std::get_if<db::ScaledInt>(&s))
        return tekstKwoty(x->toMoney());
    if (const auto *x = std::get_if<double>(&s))
        return tekstDouble(*x);
    if (const auto *x = std::get_if<bool>(&s))
        return *x ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto *x = std::get_if<db::Date>(&s))
        return tekstDaty(*x);
    if (const auto *x = std::get_if<db::Time>(&s))
        return tekstCzasu(*x);
    if (const auto *x = std::get_if<db::Timestamp>(&s)) {
        // A timestamp at exactly midnight is shown as a bare date, also when midnight was really
        // meant.
        if (x->time == db::Time{})
            return tekstDaty(x->date);
        return tekstZnacznika(*x);
    }
    if (std::holds_alternative<db::BytesView>(s))
        return QStringLiteral("(BLOB)");
    return {};
}

// Width in characters, not pixels; kolumnyZPol converts it. A text field of size 2 gets 4 and one
// of size 200 gets 40.
int domyslnaSzerokoscZnakow(const dane::TFieldDef &def)
{
    if (jestTekstowy(def.type))
        return std::clamp(def.size, 4, 40);
    if (jestDatowy(def.type))
        return 10;
    if (liczbowy(def.type))
        return 12;
    return 10;
}

} // namespace

// ---- the model: rows read straight from the dataset by position ----

class DbGridModel : public QAbstractTableModel, public dane::ObserwatorZbioru
{
public:
    explicit DbGridModel(TJvDBGrid &grid) : m_grid(grid) {}

    // For changes in the set or order of columns. The reset also makes the view forget its current
    // cell, which is why Move restores it afterwards.
    void przebuduj()
    {
        beginResetModel();
        m_indeksyPol.clear();
        endResetModel();
    }

    // Translates a grid column into a field index of the dataset. It gives -1 when no dataset is
    // open, when the column is out of range and when no field has the column's name; displayText
    // then shows an empty cell.
    int poleKolumny(int col) const
    {
        ClientDataSet *ds = m_grid.m_ds;
        if (!ds || !ds->active())
            return -1;
        // The lookup by name is done once for all columns and cached. Only a differing count
        // triggers it, so a change that keeps the number of columns has to empty the cache itself.
        if (m_indeksyPol.size() != static_cast<size_t>(m_grid.Columns.Count())) {
            m_indeksyPol.assign(static_cast<size_t>(m_grid.Columns.Count()), -1);
            for (int j = 0; j < m_grid.Columns.Count(); ++j) {
                const QByteArray n = m_grid.Columns[j].FieldName.toUtf8();
                if (TField *f = ds->findField(std::string_view(n.constData(), static_cast<size_t>(n.size()))))
                    m_indeksyPol[static_cast<size_t>(j)] = f->index();
            }
        }
        if (col < 0 || col >= static_cast<int>(m_indeksyPol.size()))
            return -1;
        return m_indeksyPol[static_cast<size_t>(col)];
    }

    // Empties the cache without resetting the model, so the current cell survives; used when
    // columns were edited in place.
    void zapomnijPola() { m_indeksyPol.clear(); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || !m_grid.m_ds || !m_grid.m_ds->active())
            return 0;
        return m_grid.m_ds->recordCount();
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid.Columns.Count();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.column() >= m_grid.Columns.Count())
            return {};
        const TColumn &c = m_grid.Columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return m_grid.displayText(index.row(), c);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlign(c.Alignment));
        case Qt::ToolTipRole: {
            // A text cut by its column's width, or by the list's edge before
            // it is scrolled, is shown whole on hovering; measured in the
            // font the cells are painted with.
            const QString t = m_grid.displayText(index.row(), c);
            const QRect widac = m_grid.visualRect(index).intersected(m_grid.viewport()->rect());
            // When no part of the cell is visible, the full column width is the measure instead.
            const int szerokosc = widac.isEmpty() ? m_grid.columnWidth(index.column()) : widac.width();
            if (QFontMetrics(m_grid.m_font.font).horizontalAdvance(t) + 8 > szerokosc)
                return t;
            return {};
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Vertical) {
            // The row header carries no numbers, only the arrow beside the dataset's current
            // record. position() and section both count from zero.
            if (role == Qt::DisplayRole && m_grid.m_ds && m_grid.m_ds->position() == section)
                return QStringLiteral("\u25B6");
            return {};
        }
        if (section < 0 || section >= m_grid.Columns.Count())
            return {};
        const TColumn &c = m_grid.Columns[section];
        switch (role) {
        case Qt::DisplayRole: return c.Title.Caption;
        case Qt::FontRole: return c.Title.Font.font;
        case Qt::ForegroundRole: return qc(c.Title.Font.color);
        case Qt::TextAlignmentRole: return QVariant::fromValue(qtAlign(c.Title.Alignment));
        case Qt::ToolTipRole:
            // a title its column's width cuts, whole
            if (QFontMetrics(c.Title.Font.font).horizontalAdvance(c.Title.Caption) + 10
                > m_grid.horizontalHeader()->sectionSize(section))
                return c.Title.Caption;
            return {};
        default: return {};
        }
    }

    // Without the editable flag the view offers no editing in a cell.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // ---- dataset observer ----
    void dataChanged() override
    {
        if (!m_grid.m_ds)
            return;
        // The columns are replaced directly inside the reset, so the view never sees a column
        // count that disagrees with the model.
        beginResetModel();
        m_indeksyPol.clear();
        // Columns are rebuilt only when the fields differ. A refresh of the same fields therefore
        // keeps the titles, widths and order set since.
        if (m_grid.m_ds->active() && m_grid.polaInne())
            m_grid.kolumnyZPol();
        endResetModel();
        // Comes after the end of the reset, because the header must already have its new sections
        // before widths, visibility and the current cell can be applied to them.
        m_grid.zastosujKolumny();
        m_grid.ustawBiezacyZeZbioru();
    }

    void recordChanged() override
    {
        // Announces a change of the current row alone. The signal below is named with its class
        // because the observer method dataChanged() hides it here.
        const int p = m_grid.m_ds ? m_grid.m_ds->position() : -1;
        if (p >= 0 && p < rowCount() && columnCount() > 0)
            emit QAbstractTableModel::dataChanged(index(p, 0), index(p, columnCount() - 1));
        m_grid.viewport()->update();
    }

    void scrolled() override { m_grid.ustawBiezacyZeZbioru(); }

private:
    TJvDBGrid &m_grid;
    // Field index for each column, -1 where no field matches; empty means it has to be built
    // again. Mutable because the const lookup fills it on first use.
    mutable std::vector<int> m_indeksyPol;
};

class DbGridDelegate : public QStyledItemDelegate
{
public:
    // The grid is the parent, so Qt deletes the delegate together with it.
    DbGridDelegate(TJvDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    // Only the rectangle is taken from the style option. Whether the cell is selected is decided
    // in paintCell, from the dataset's position.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_grid.paintCell(*painter, option.rect, index.row(), index.column());
    }

private:
    TJvDBGrid &m_grid;
};

// ---- columns ----

int TColumn::Index() const
{
    return m_grid->Columns.indexOf(this);
}

void TColumn::setIndex(int index)
{
    m_grid->Columns.Move(Index(), index);
}

// Looks the field up anew on every call, so the result follows a reopened dataset; null when it is
// closed or has no such field.
TField *TColumn::Field() const
{
    ClientDataSet *ds = m_grid->DataSet();
    if (!ds || !ds->active())
        return nullptr;
    const QByteArray n = FieldName.toUtf8();
    return ds->findField(std::string_view(n.constData(), static_cast<size_t>(n.size())));
}

TColumn *TDBGridColumns::findByField(const QString &fieldName) const
{
    for (const auto &c : m_columns)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Compares addresses, so two columns showing the same field are still told apart. An unknown
// column gives -1.
int TDBGridColumns::indexOf(const TColumn *column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].get() == column)
            return static_cast<int>(i);
    return -1;
}

// A source index out of range is ignored, while the target is pulled into range. Moving 0 to 2 in
// A, B, C, D gives B, C, A, D: the target is the final place, counted after the column was taken
// out.
void TDBGridColumns::Move(int from, int to)
{
    const int n = Count();
    if (from < 0 || from >= n)
        return;
    to = std::clamp(to, 0, n - 1);
    if (from == to)
        return;
    // Remembered by address, because its index may change both when it is moved itself and when
    // another column jumps over it.
    TColumn *biezaca = (m_grid.m_biezacaKolumna >= 0 && m_grid.m_biezacaKolumna < n)
        ? m_columns[static_cast<size_t>(m_grid.m_biezacaKolumna)].get() : nullptr;
    // Only the owning pointer moves; the TColumn stays where it is in memory, so references to it
    // remain valid.
    auto c = std::move(m_columns[static_cast<size_t>(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(c));
    // The current column stays the same column wherever it moves.
    if (biezaca)
        m_grid.m_biezacaKolumna = indexOf(biezaca);
    m_grid.m_model->przebuduj();
    m_grid.zastosujKolumny();
    m_grid.ustawBiezacyZeZbioru();
}

// The new column takes over the grid's current title font and colour. The returned reference stays
// valid while the vector grows, but not after Clear() or after the columns are rebuilt from the
// fields.
TColumn &TDBGridColumns::Add()
{
    m_columns.push_back(std::unique_ptr<TColumn>(new TColumn(m_grid)));
    TColumn &c = *m_columns.back();
    c.Title.Font = m_grid.m_titleFont;
    c.Color = m_grid.m_color;
    m_grid.m_model->przebuduj();
    m_grid.zastosujKolumny();
    return c;
}

// Destroys the columns, so references to them end here. m_polaKolumn is left alone, so refreshing
// a dataset with the same fields does not bring the automatic columns back.
void TDBGridColumns::Clear()
{
    m_columns.clear();
    m_grid.m_biezacaKolumna = 0;
    m_grid.m_model->przebuduj();
}

// For use after columns were edited in place. A changed FieldName leaves the column count as it
// was, so the cached field indexes must be dropped explicitly, and a new width reaches the header
// only through zastosujKolumny.
void TDBGridColumns::changed()
{
    m_grid.m_model->zapomnijPola();
    m_grid.zastosujKolumny();
    emit m_grid.m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, Count() - 1));
    m_grid.viewport()->update();
}

// ---- canvas ----

void TCanvas::FillRect(const QRect &rect)
{
    // There is a painter only during paintCell. At other times nothing is drawn, but the record
    // below is still kept.
    if (m_painter)
        m_painter->fillRect(rect, qc(BrushColor));
    m_ostatnio.brush = BrushColor;
    m_ostatnio.fontColor = Font.color;
    m_ostatnio.font = Font.font;
    // The fill covers any text drawn before, so the record forgets it too.
    m_ostatnio.text.clear();
    m_ostatnio.pokazany.clear();
    m_ostatnio.textDrawn = false;
    // paintCell clears the record for each cell, so this counts the fills of one cell: a handler
    // that draws the cell again raises it.
    ++m_ostatnio.paints;
}

void TCanvas::TextRect(const QRect &rect, const QString &text, TAlignment alignment)
{
    FillRect(rect);
    // Two pixels stay free on each side: a cell 100 pixels wide leaves 96 for text. Below 4 pixels
    // the width would turn negative, which the next step limits to 0.
    const QRect wnetrze = rect.adjusted(2, 0, -2, 0);
    const QString pokazany = QFontMetrics(Font.font).elidedText(text, Qt::ElideRight, qMax(0, wnetrze.width()));
    if (m_painter) {
        // Qt uses the same painter for the cells that follow, so the font and pen must not leak
        // out.
        m_painter->save();
        m_painter->setFont(Font.font);
        m_painter->setPen(qc(Font.color));
        m_painter->drawText(wnetrze, static_cast<int>(qtAlign(alignment)), pokazany);
        m_painter->restore();
    }
    // Both texts are recorded, the whole one and the one shortened with an ellipsis to fit.
    m_ostatnio.text = text;
    m_ostatnio.pokazany = pokazany;
    m_ostatnio.textDrawn = true;
}

// ---- the grid ----

TJvDBGrid::TJvDBGrid(QWidget *parent)
    : QTableView(parent), Columns(*this), m_model(std::make_unique<DbGridModel>(*this))
{
    m_font.font = QFont(QStringLiteral("Arial"), 10);
    m_titleFont = m_font;
    setModel(m_model.get());
    setItemDelegate(new DbGridDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TJvDBGrid::sekcjaPrzesunieta);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TJvDBGrid::sekcjaZmieniona);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TJvDBGrid::tytulKlikniety);
    // Runs after the header is set up and connected, and has the last word on whether titles can
    // be dragged and columns resized.
    setOptions(m_options);
    setFont(m_font);
}

TJvDBGrid::~TJvDBGrid()
{
    // The dataset is not deleted here. The model only leaves its list of observers, so that no
    // notification reaches a destroyed object.
    if (m_ds)
        m_ds->removeObserver(m_model.get());
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

void TJvDBGrid::setDataSet(ClientDataSet *ds)
{
    if (ds == m_ds)
        return;
    if (m_ds)
        m_ds->removeObserver(m_model.get());
    m_ds = ds;
    // Forgetting the old field names makes the new dataset's columns be built from its fields even
    // if the names are the same. Columns added before the dataset opens are replaced in the same
    // way.
    m_polaKolumn.clear();
    if (m_ds)
        m_ds->addObserver(m_model.get());
    if (m_ds && m_ds->active()) {
        m_model->dataChanged();
    } else {
        // A closed dataset has no fields to build from; the present columns stay until it opens
        // and notifies the model.
        m_model->przebuduj();
        zastosujKolumny();
    }
}

// Compares names in their order. A field whose type alone has changed does not count as different,
// so its column keeps its alignment. Needs a dataset to be set; the model checks that before
// calling.
bool TJvDBGrid::polaInne() const
{
    const auto &defs = m_ds->fieldDefs();
    if (defs.size() != m_polaKolumn.size())
        return true;
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name != m_polaKolumn[i])
            return true;
    return false;
}

void TJvDBGrid::kolumnyZPol()
{
    Columns.m_columns.clear();
    const QFontMetrics fm(m_font.font);
    // At least one pixel, so that an odd font cannot give every column the same minimal width.
    const int znak = std::max(1, fm.averageCharWidth());
    m_polaKolumn.clear();
    for (const dane::TFieldDef &def : m_ds->fieldDefs()) {
        m_polaKolumn.push_back(def.name);
        // Filled directly and not through Add(), which would reset the model for each column while
        // the caller is already inside a reset.
        Columns.m_columns.push_back(std::unique_ptr<TColumn>(new TColumn(*this)));
        TColumn &c = *Columns.m_columns.back();
        c.FieldName = QString::fromStdString(def.name);
        c.Title.Caption = c.FieldName;
        c.Title.Font = m_titleFont;
        c.Color = m_color;
        c.Alignment = liczbowy(def.type) ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
        // The wider of content and caption decides. With 7 pixels a character, a text field of
        // size 10 titled "NIP" gets 10 * 7 + 4 = 74 pixels.
        c.Width = std::max(domyslnaSzerokoscZnakow(def), int(c.Title.Caption.size())) * znak + 4;
    }
    m_biezacaKolumna = 0;
}

// Makes the header match the collection. The changes made here emit the same signals as the user's
// drags, so m_wewnetrznie is set meanwhile; the old value is restored and not simply cleared,
// because the caller may have set it already.
void TJvDBGrid::zastosujKolumny()
{
    const bool bylo = m_wewnetrznie;
    m_wewnetrznie = true;
    QHeaderView *h = horizontalHeader();
    const int n = std::min(Columns.Count(), m_model->columnCount());
    for (int j = 0; j < n; ++j) {
        const TColumn &c = Columns[j];
        // The header never keeps an order of its own: the collection is the order.
        const int v = h->visualIndex(j);
        // Going from left to right, the sections before j are in place already, so v lies to the
        // right of j and the move does not disturb them.
        if (v != j && v >= 0)
            h->moveSection(v, j);
        setColumnHidden(j, !c.Visible);
        // A hidden column keeps its Width for the time when it is shown again. Negative widths
        // count as 0.
        if (c.Visible && h->sectionSize(j) != c.Width)
            h->resizeSection(j, std::max(0, c.Width));
    }
    m_wewnetrznie = bylo;
}

// Takes the same path as a notification from the dataset, including the rebuilding of columns if
// the fields have changed.
void TJvDBGrid::odswiez()
{
    m_model->dataChanged();
}

void TJvDBGrid::setReadOnly(bool on)
{
    m_readOnly = on;
}

void TJvDBGrid::setOptions(TDBGridOptions options)
{
    m_options = options;
    horizontalHeader()->setVisible((options & dgTitles) != 0);
    verticalHeader()->setVisible((options & dgIndicator) != 0);
    const bool resize = (options & dgColumnResize) != 0;
    horizontalHeader()->setSectionsMovable(resize);
    horizontalHeader()->setSectionResizeMode(resize ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Qt has one switch for both directions, so either flag brings all the lines.
    setShowGrid((options & (dgColLines | dgRowLines)) != 0);
    setTabKeyNavigation((options & dgTabs) != 0);
    setSelectionBehavior((options & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Always on: whether a click on a title means anything is decided by dgTitleClick in
    // tytulKlikniety.
    horizontalHeader()->setSectionsClickable(true);
    zastosujKolumny();
}

void TJvDBGrid::setFont(const TGridFont &font)
{
    m_font = font;
    const QFontMetrics fm(m_font.font);
    const bool bylo = m_wewnetrznie;
    m_wewnetrznie = true;
    // The row height follows the font: a font 16 pixels high gives rows of 20. Column widths are
    // not recalculated here.
    verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    m_wewnetrznie = bylo;
    viewport()->update();
}

void TJvDBGrid::setTitleFont(const TGridFont &font)
{
    m_titleFont = font;
    // Replaces the title font of every existing column, including one set individually.
    for (int j = 0; j < Columns.Count(); ++j)
        Columns[j].Title.Font = font;
    QFont f = font.font;
    horizontalHeader()->setFont(f);
    emit m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, Columns.Count() - 1));
}

// Applies to the background of the list and to columns created later. Existing columns keep their
// own Color, which is what paintCell uses.
void TJvDBGrid::setColor(TColor color)
{
    m_color = color;
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, qc(color));
    viewport()->setPalette(p);
    viewport()->update();
}

// Counts the indicator as a column when it is shown: the first data column is then 1, otherwise 0.
// setCol takes off the same offset.
int TJvDBGrid::Col() const
{
    return m_biezacaKolumna + ((m_options & dgIndicator) ? 1 : 0);
}

void TJvDBGrid::setCol(int col)
{
    setSelectedIndex(col - ((m_options & dgIndicator) ? 1 : 0));
}

int TJvDBGrid::SelectedIndex() const
{
    return m_biezacaKolumna;
}

void TJvDBGrid::setSelectedIndex(int index)
{
    if (Columns.Count() == 0)
        return;
    // The index is remembered even while the dataset is closed, since the call below then does
    // nothing.
    m_biezacaKolumna = std::clamp(index, 0, Columns.Count() - 1);
    ustawBiezacyZeZbioru();
}

// Counts records from 1; 0 means that no dataset is open.
int TJvDBGrid::Row() const
{
    if (!m_ds || !m_ds->active())
        return 0;
    return m_ds->position() + 1;
}

// Returns a pointer into the dataset's own row, to be used before the data changes. A null pointer
// means there is no such record or field, which is different from a stored value that is NULL.
const db::Value *TJvDBGrid::valueAt(int position, std::string_view fieldName) const
{
    if (!m_ds || !m_ds->active() || position < 0 || position >= m_ds->recordCount())
        return nullptr;
    TField *f = m_ds->findField(fieldName);
    if (!f)
        return nullptr;
    const auto &r = m_ds->row(position);
    if (f->index() < 0 || f->index() >= static_cast<int>(r.size()))
        return nullptr;
    return &r[static_cast<size_t>(f->index())];
}

QString TJvDBGrid::displayText(int position, const TColumn &column) const
{
    if (!m_ds || !m_ds->active() || position < 0 || position >= m_ds->recordCount())
        return {};
    const int j = Columns.indexOf(&column);
    const int fi = j >= 0 ? m_model->poleKolumny(j) : -1;
    if (fi < 0)
        return {};
    const auto &r = m_ds->row(position);
    if (fi >= static_cast<int>(r.size()))
        return {};
    const db::Value &v = r[static_cast<size_t>(fi)];
    if (v.isNull())
        return {};
    const TFieldType typ = m_ds->fieldDefs()[static_cast<size_t>(fi)].type;
    // The format applies to numeric fields only and needs the value as Money. A double of 1e300
    // does not fit, so the conversion fails and the cell shows "1e+300" from the plain text path.
    if (!column.DisplayFormat.isEmpty() && liczbowy(typ)) {
        try {
            return Tdm::myformatcurr(column.DisplayFormat, doMoney(v));
        } catch (const std::exception &) {
            // A value that does not read as a number keeps its plain text.
        }
    }
    return tekstWartosci(v, typ);
}

// Goes by the dataset's position and not by Qt's current index, so the highlight is right even
// before the view has followed.
bool TJvDBGrid::isCurrentCell(int position, int dataCol) const
{
    return m_ds && m_ds->active() && position >= 0 && position == m_ds->position() && dataCol == m_biezacaKolumna;
}

// Draws with the font and brush now set on the canvas, so a handler can change them and call this
// again. The record comes from m_drawingRow, which paintCell sets for the duration of one cell.
void TJvDBGrid::DefaultDrawColumnCell(const QRect &Rect, int DataCol, TColumn &Column, TGridDrawState)
{
    Q_UNUSED(DataCol);
    m_canvas.TextRect(Rect, displayText(m_drawingRow, Column), Column.Alignment);
}

void TJvDBGrid::paintCell(QPainter &painter, const QRect &rect, int position, int dataCol)
{
    if (dataCol < 0 || dataCol >= Columns.Count())
        return;
    TColumn &c = Columns[dataCol];
    TGridDrawState st;
    st.gdSelected = isCurrentCell(position, dataCol);
    st.gdFocused = st.gdSelected && hasFocus();
    const int bylo = m_drawingRow;
    m_drawingRow = position;
    m_canvas.m_painter = &painter;
    m_canvas.m_ostatnio = {};
    m_canvas.Font = m_font;
    m_canvas.BrushColor = c.Color;
    if (st.gdSelected) {
        // The highlight replaces the column's colour before anything is drawn, so a handler finds
        // it already in the canvas.
        m_canvas.BrushColor = kolory_grida::clHighlight;
        m_canvas.Font.color = kolory_grida::clHighlightText;
    }
    // The default drawing always comes first; a handler paints over a finished cell and may leave
    // it as it is.
    DefaultDrawColumnCell(rect, dataCol, c, st);
    if (OnDrawColumnCell) {
        // Painting runs inside Qt's paint event: a failing handler keeps the
        // cell as painted so far instead of taking the program down.
        try {
            OnDrawColumnCell(*this, rect, dataCol, c, st);
        } catch (const std::exception &) {
        }
    }
    // The painter belongs to the paint event in progress, so the canvas must not keep it.
    m_canvas.m_painter = nullptr;
    m_drawingRow = bylo;
}

QRect TJvDBGrid::CellRect(int position, int dataCol) const
{
    // A negative position stands for the current record. A place outside the grid gives an empty
    // rectangle.
    if (position < 0 && m_ds)
        position = m_ds->position();
    if (position < 0 || dataCol < 0 || dataCol >= m_model->columnCount() || position >= m_model->rowCount())
        return {};
    return visualRect(m_model->index(position, dataCol));
}

// Brings the view to the dataset, never the other way round: with m_wewnetrznie set,
// currentChanged stops before it could move the dataset.
void TJvDBGrid::ustawBiezacyZeZbioru()
{
    if (!m_ds || !m_ds->active() || m_model->columnCount() == 0)
        return;
    const int p = m_ds->position();
    const bool bylo = m_wewnetrznie;
    m_wewnetrznie = true;
    if (p >= 0 && p < m_model->rowCount()) {
        // The column is limited for this lookup only; m_biezacaKolumna itself is not changed.
        const QModelIndex i = m_model->index(p, std::clamp(m_biezacaKolumna, 0, m_model->columnCount() - 1));
        if (currentIndex() != i)
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        // The view cannot scroll to a hidden column, so the row is then brought into view by its
        // first column.
        if (!isColumnHidden(i.column()))
            scrollTo(i);
        else
            scrollTo(m_model->index(p, 0));
    }
    m_wewnetrznie = bylo;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

// The opposite direction: a cell chosen by the user moves the dataset. Changes made by the grid
// itself end at the check of m_wewnetrznie.
void TJvDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_wewnetrznie || !current.isValid())
        return;
    m_biezacaKolumna = current.column();
    if (m_ds && m_ds->active() && current.row() != m_ds->position()) {
        m_wewnetrznie = true;
        // Record numbers start at 1 and model rows at 0, so a click in row 4 asks for record 5.
        // The move makes the dataset notify the grid, and the flag keeps that answer from starting
        // another move.
        m_ds->setRecNo(current.row() + 1);
        m_wewnetrznie = false;
    }
    // The whole current row is painted apart from the others.
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void TJvDBGrid::keyPressEvent(QKeyEvent *e)
{
    if (OnKeyDown) {
        int key = e->key();
        // The handler swallows a key by setting it to 0. Any other new value has no effect, since
        // the base class gets the original event.
        OnKeyDown(*this, key, e->modifiers());
        if (key == 0) {
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// Empty on purpose of behaviour: it turns off Qt's jump to the row that begins with the typed
// letters.
void TJvDBGrid::keyboardSearch(const QString &)
{
}

void TJvDBGrid::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        QTableView::mousePressEvent(e);
    } else {
        // A right click makes the clicked cell current before its menu opens,
        // so that the menu's commands act on what was clicked.
        const QModelIndex i = indexAt(e->position().toPoint());
        if (e->button() == Qt::RightButton && i.isValid() && i != currentIndex())
            setCurrentIndex(i);
        e->accept();
    }
    // Called after the current cell has been set, so the handler already sees the clicked record
    // as current.
    if (OnMouseDown) {
        const QPoint p = e->position().toPoint();
        OnMouseDown(*this, e->button(), e->modifiers(), p.x(), p.y());
    }
}

void TJvDBGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends this event in place of the second press, so it is handled as a press to make the
    // cell current before OnDblClick acts on it.
    if (e->button() == Qt::LeftButton)
        QTableView::mousePressEvent(e);
    if (OnDblClick && e->button() == Qt::LeftButton)
        OnDblClick(*this);
    e->accept();
}

bool TJvDBGrid::eventFilter(QObject *o, QEvent *e)
{
    if (o == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress) {
        m_przeciagnieto = false;
    }
    return QTableView::eventFilter(o, e);
}

void TJvDBGrid::sekcjaPrzesunieta(int logical, int oldVisual, int newVisual)
{
    Q_UNUSED(logical);
    if (m_wewnetrznie)
        return;
    m_przeciagnieto = true;
    // The header is still inside its own mouse handling here; the collection
    // takes the move once it is done.
    QTimer::singleShot(0, this, [this, oldVisual, newVisual] {
        // Until now only the header shows the new order. Move changes the collection and then
        // returns the header to its natural order, so the move is not applied twice: dragging A
        // from 0 to 2 in A, B, C gives B, C, A in both.
        Columns.Move(oldVisual, newVisual);
        if (OnColumnMoved)
            OnColumnMoved(*this, oldVisual, newVisual);
        // A column drag ends with a click on the title it was dropped on, as
        // the lists have always seen it (the moved handler lets it pass or not).
        m_przeciagnieto = false;
        tytulKlikniety(newVisual);
    });
}

void TJvDBGrid::sekcjaZmieniona(int logical, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    // A size of 0 is what the header reports when a section is hidden; storing it would lose the
    // width for the next showing.
    if (m_wewnetrznie || logical < 0 || logical >= Columns.Count() || newSize == 0)
        return;
    Columns[logical].Width = newSize;
    if (OnColumnResized)
        OnColumnResized(*this, logical, newSize);
}

void TJvDBGrid::tytulKlikniety(int logical)
{
    if (logical < 0 || logical >= Columns.Count())
        return;
    // Titles are always clickable for Qt, so the option is checked here, for real clicks and for
    // the one that follows a drag.
    if (!(m_options & dgTitleClick) || !OnTitleClick)
        return;
    OnTitleClick(*this, Columns[logical]);
}

void TJvDBGrid::setScreenSize(QSize size)
{
    s_screenSize = size;
}

// A size set by hand wins if both its sides are positive; setting an empty one returns to the real
// screen. The fixed size serves only when Qt knows no screen.
QSize TJvDBGrid::screenSize()
{
    if (s_screenSize.isValid() && !s_screenSize.isEmpty())
        return s_screenSize;
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize(1920, 1080);
}

} // namespace vimo::grids
