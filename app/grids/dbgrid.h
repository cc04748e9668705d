#pragma once

#include "client_dataset.h"
#include <tdm_types.h>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace vimo::grids {

class TJvDBGrid;
class DbGridModel;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// The colours of the lists, 0xRRGGBB like every TColor of the program.
namespace kolory_grida {
inline constexpr TColor clKremowy = 0xFFFBF0; // grid and column background
inline constexpr TColor clWindow = 0xFFFFFF;
inline constexpr TColor clWindowText = 0x000000;
inline constexpr TColor clHighlight = 0x0078D7;
inline constexpr TColor clHighlightText = 0xFFFFFF;
} // namespace kolory_grida

// A font as the lists set it: the Qt font (family, size in points, bold,
// italic, underline, strike-out) and its colour.
struct TGridFont
{
    QFont font;
    TColor color = kolory_grida::clWindowText;
};

struct TColumnTitle
{
    QString Caption;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TGridFont Font;
};

// One column of the grid, bound to a dataset field by name. The display
// format and width live here (the lists set them per column).
class TColumn
{
public:
    QString FieldName;
    TColumnTitle Title;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TColor Color = kolory_grida::clWindow;
    // Pixels.
    int Width = 64;
    bool Visible = true;
    // Number pattern (# 0 , . and literals); empty: the field's own text.
    QString DisplayFormat;
    // Characters; 0 = not set.
    int DisplayWidth = 0;

    // 0-based position in the grid's columns.
    int Index() const;
    // Moves the column to that position (the others shift); clamps.
    void setIndex(int index);
    // The dataset field of this column; nullptr when the dataset is closed
    // or has no field of that name.
    dane::TField *Field() const;
    TJvDBGrid &Grid() const { return *m_grid; }

private:
    friend class TDBGridColumns;
    friend class TJvDBGrid;
    explicit TColumn(TJvDBGrid &grid) : m_grid(&grid) {}
    TJvDBGrid *m_grid;
};

// The columns collection, in display order. Changes made through it are
// shown at once.
class TDBGridColumns
{
public:
    int Count() const { return static_cast<int>(m_columns.size()); }
    TColumn &operator[](int index) const { return *m_columns.at(static_cast<size_t>(index)); }
    TColumn &Items(int index) const { return (*this)[index]; }
    // The first column of that field (case-insensitive); nullptr when none.
    TColumn *findByField(const QString &fieldName) const;
    int indexOf(const TColumn *column) const;
    // Moves the column at `from` to `to` (0-based); does not fire OnColumnMoved.
    void Move(int from, int to);
    TColumn &Add();
    void Clear();
    // Repaints after the caller changed column properties directly.
    void changed();

private:
    friend class TJvDBGrid;
    explicit TDBGridColumns(TJvDBGrid &grid) : m_grid(grid) {}
    TJvDBGrid &m_grid;
    std::vector<std::unique_ptr<TColumn>> m_columns;
};

// What the grid knows of the cell it is painting.
struct TGridDrawState
{
    bool gdSelected = false; // the grid's current cell
    bool gdFocused = false;  // ... and the grid has the focus
    bool gdFixed = false;
};

// The drawing surface of one cell while it is painted: the handler sets the
// brush, the font and its colour and repaints with DefaultDrawColumnCell or
// fills with FillRect. The surface keeps what the last paint used, so that
// tests can check a cell's look without reading pixels.
class TCanvas
{
public:
    TColor BrushColor = kolory_grida::clWindow;
    TGridFont Font;

    void FillRect(const QRect &rect);
    // Text in the rectangle with a small margin, as the grid writes cells.
    void TextRect(const QRect &rect, const QString &text, TAlignment alignment);
    // Null outside painting (a test may paint to an image).
    QPainter *painter() const { return m_painter; }

    struct Ostatnio
    {
        TColor brush = 0;
        TColor fontColor = 0;
        QFont font;
        QString text;
        // The text as drawn: cut with "…" where the cell cannot hold it
        // whole, so that a number cut short never passes for another.
        QString pokazany;
        bool textDrawn = false; // false: the last paint was a plain fill
        int paints = 0;
    };
    const Ostatnio &ostatnio() const { return m_ostatnio; }

private:
    friend class TJvDBGrid;
    QPainter *m_painter = nullptr;
    Ostatnio m_ostatnio;
};

// Grid options, as flags.
enum TDBGridOption : uint32_t {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4, // resizing and dragging columns
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    dgTitleClick = 1u << 13,
    dgTitleHotTrack = 1u << 14,
};
using TDBGridOptions = uint32_t;
inline constexpr TDBGridOptions kDomyslneOpcje = dgEditing | dgTitles | dgIndicator | dgColumnResize
    | dgColLines | dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;

// The data grid of the older lists over a ClientDataSet: one row per
// visible dataset row, read straight from the dataset by position, one
// column per TColumn. Columns are made one per field when the dataset opens
// (and again when it opens with other fields); a dataset reopened with the
// same fields keeps the columns and their layout. The current row follows
// the dataset's cursor and the cursor follows the current row.
class TJvDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TJvDBGrid(QWidget *parent = nullptr);
    ~TJvDBGrid() override;

    // The grid does not own the dataset; it must outlive the grid or be
    // detached with setDataSet(nullptr) first.
    void setDataSet(dane::ClientDataSet *ds);
    dane::ClientDataSet *DataSet() const { return m_ds; }

    TDBGridColumns Columns;
    // The grid key of the list: names its layout sections and is what the
    // shared cell painter tests.
    QString Hint;
    int Tag = 0;

    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    TDBGridOptions Options() const { return m_options; }
    void setOptions(TDBGridOptions options);

    // Cell font and title font of the grid (a column title's own font is in
    // its Title; setTitleFont sets every column's title font too).
    const TGridFont &Font() const { return m_font; }
    void setFont(const TGridFont &font);
    const TGridFont &TitleFont() const { return m_titleFont; }
    void setTitleFont(const TGridFont &font);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    // The grid's own cap on automatic column widths; 0 = none.
    int MaxColumnWidth = 0;

    // 1-based current column; 0 is the indicator (dgIndicator), so the
    // first data column is 1.
    int Col() const;
    void setCol(int col);
    // 0-based current data column.
    int SelectedIndex() const;
    void setSelectedIndex(int index);
    // Current row: the dataset's record number (1-based among the visible
    // rows, the title row being 0); 0 when the dataset is empty or closed.
    int Row() const;
    // The 0-based visible dataset row being painted; -1 outside painting.
    int DrawingRow() const { return m_drawingRow; }
    // The value of a field in the visible row at `position`; nullptr when
    // the dataset has no such field or row.
    const db::Value *valueAt(int position, std::string_view fieldName) const;
    // The text a cell shows (the column's display format applied).
    QString displayText(int position, const TColumn &column) const;

    // The canvas of the cell being painted.
    TCanvas *Canvas() { return &m_canvas; }
    // The grid's own painting of the cell with the canvas as it is now.
    void DefaultDrawColumnCell(const QRect &Rect, int DataCol, TColumn &Column, TGridDrawState State);
    // Paints one cell of the visible row `position` into `painter` (the
    // delegate and tests use it): the grid's own painting, then OnDrawColumnCell.
    void paintCell(QPainter &painter, const QRect &rect, int position, int dataCol);
    // Whether `position`/`dataCol` is the current cell.
    bool isCurrentCell(int position, int dataCol) const;

    // ---- events (the grid is passed as Sender) ----
    using DrawColumnCellEvent
        = std::function<void(TJvDBGrid &, const QRect &Rect, int DataCol, TColumn &Column, TGridDrawState State)>;
    DrawColumnCellEvent OnDrawColumnCell;
    std::function<void(TJvDBGrid &, TColumn &Column)> OnTitleClick;
    // 0-based column indices before and after the move.
    std::function<void(TJvDBGrid &, int FromIndex, int ToIndex)> OnColumnMoved;
    // 0-based data column index and its new width in pixels.
    std::function<void(TJvDBGrid &, int ACol, int NewWidth)> OnColumnResized;
    // Grid coordinates of the press.
    std::function<void(TJvDBGrid &, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseDown;
    std::function<void(TJvDBGrid &)> OnDblClick;
    // Setting Key to 0 swallows the key.
    std::function<void(TJvDBGrid &, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

    // Screen size the layout code computes with; tests set it, 0×0 (the
    // default) means the primary screen.
    static void setScreenSize(QSize size);
    static QSize screenSize();

    // Re-reads rows, columns and widths from the dataset and the columns.
    void odswiez();

    // Bounds of a data cell in viewport coordinates (the current cell when
    // position is -1); empty when not shown.
    QRect CellRect(int position, int dataCol) const;

    // The lists' letter keys are commands (S, K, F, X ...): a letter nothing
    // handled must not jump to a row whose text starts with it.
    void keyboardSearch(const QString &search) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class TDBGridColumns;
    friend class TColumn;
    friend class DbGridModel;
    friend class DbGridDelegate;

    void kolumnyZPol();
    bool polaInne() const;
    void zastosujKolumny();
    void ustawBiezacyZeZbioru();
    void sekcjaPrzesunieta(int logical, int oldVisual, int newVisual);
    void sekcjaZmieniona(int logical, int oldSize, int newSize);
    void tytulKlikniety(int logical);

    dane::ClientDataSet *m_ds = nullptr;
    std::unique_ptr<DbGridModel> m_model;
    TCanvas m_canvas;
    TGridFont m_font;
    TGridFont m_titleFont;
    TColor m_color = kolory_grida::clWindow;
    TDBGridOptions m_options = kDomyslneOpcje;
    bool m_readOnly = false;
    bool m_wewnetrznie = false; // the grid itself changes sections now
    bool m_przeciagnieto = false; // a title drag moved a column
    int m_drawingRow = -1;
    int m_biezacaKolumna = 0;
    std::vector<std::string> m_polaKolumn; // the fields the columns were made from
    static QSize s_screenSize;
};

} // namespace vimo::grids
