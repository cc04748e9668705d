/*
 * Shows a receipt as a table of labels and values under a bold title. ustaw fills the rows from
 * pola.wiersze, then from pola.bledy, and sizes the window. The values are drawn by
 * WartoscZawijana, whose paint and sizeHint share ulozWiersze and margines so that the measured
 * row height matches the drawn lines. That height depends on the column width, so the rows are
 * measured again when the contents or the window size change.
 */
#include "tform_upo_nieprzyjete.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

namespace vimo::dialogi {

namespace {

// A value without spaces (a hash, a reference number) is never cut off: it
// wraps where its column ends, at a space where it has one, else anywhere.
class WartoscZawijana : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the cell with its text blanked, which gives the background and the
    // selection, and the wrapped text goes on top. In the other order the background could cover
    // the text.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString tekst = o.text;
        o.text.clear();
        const QStyle *styl = o.widget ? o.widget->style() : QApplication::style();
        styl->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        // With margines at 3, a cell 200 wide leaves 194 for the text. sizeHint must subtract the
        // same margins, or the lines would break differently from those measured and could be cut.
        const QRect r = option.rect.adjusted(margines(o), margines(o), -margines(o), -margines(o));
        QTextLayout uklad(tekst, o.font);
        ulozWiersze(uklad, r.width());
        p->save();
        // The style had no text to colour, so the pen is chosen here from the item's state. The
        // save and restore around it keep the pen from reaching whatever is painted next.
        p->setPen(o.palette.color(o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                  o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        uklad.draw(p, r.topLeft());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        QTextLayout uklad(o.text, o.font);
        const int szerokosc = option.rect.width() - 2 * margines(o);
        // When the option's rectangle leaves no width, the text is measured at its one-line width;
        // ulozWiersze would otherwise break it at a width of 1 and report a huge height.
        const int wysokosc = ulozWiersze(uklad, szerokosc > 0 ? szerokosc : QFontMetrics(o.font).horizontalAdvance(o.text));
        return {QStyledItemDelegate::sizeHint(option, index).width(), wysokosc + 2 * margines(o)};
    }

    // The lines of `uklad` within `szerokosc`; their height.
    static int ulozWiersze(QTextLayout &uklad, int szerokosc)
    {
        QTextOption opcje;
        opcje.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        uklad.setTextOption(opcje);
        qreal y = 0;
        uklad.beginLayout();
        // A line needs its width set before its height is read, and createLine returns an invalid
        // line once the text is used up. Three lines of 15.2 pixels add up to 45.6, rounded up to
        // 46 so that the last is not cut.
        for (QTextLine l = uklad.createLine(); l.isValid(); l = uklad.createLine()) {
            l.setLineWidth(qMax(1, szerokosc));
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        uklad.endLayout();
        return qCeil(y);
    }

private:
    static int margines(const QStyleOptionViewItem &o)
    {
        const QStyle *styl = o.widget ? o.widget->style() : QApplication::style();
        return styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    }
};

} // namespace

TForm_upo_nieprzyjete::TForm_upo_nieprzyjete(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("TForm_upo_nieprzyjete"));
    auto *v = new QVBoxLayout(this);
    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    // Keeps a title that contains angle brackets from being read as markup.
    Label_tytul->setTextFormat(Qt::PlainText);
    Label_tytul->setWordWrap(true);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    v->addWidget(Label_tytul);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(true);
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The table does not take ownership of a column's delegate, so Grid is made its parent and
    // deletes it.
    Grid->setItemDelegateForColumn(1, new WartoscZawijana(Grid));
    v->addWidget(Grid, 1);
    Button_zamknij = przycisk(QStringLiteral("Zamknij"), this);
    Button_zamknij->setObjectName(QStringLiteral("Button_zamknij"));
    v->addWidget(Button_zamknij, 0, Qt::AlignRight);
    connect(Button_zamknij, &QPushButton::clicked, this, [this] { zamknij(); });
    // a window that only shows: nothing can be left half-entered, so its
    // close box closes it as its button does
    setZamykanieWolne(true);
}

bool TForm_upo_nieprzyjete::FormKeyDown(QKeyEvent *e)
{
    // Esc with a modifier held is passed on, as other keys are.
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier)
        return false;
    zamknij();
    return true;
}

void TForm_upo_nieprzyjete::ustaw(const QString &tytul, const PolaUpo &pola)
{
    Label_tytul->setText(tytul);
    // A copy, since pola is const and the error rows are appended: six fields and two errors give
    // eight rows, the errors last.
    QList<QPair<QString, QString>> wiersze = pola.wiersze;
    for (const QString &b : pola.bledy)
        wiersze.append({QStringLiteral("Błąd:"), b});
    Grid->setRowCount(int(wiersze.size()));
    for (int i = 0; i < wiersze.size(); ++i) {
        // The table owns its items and deletes the one a cell held before, so filling the grid
        // again leaks nothing.
        Grid->setItem(i, 0, new QTableWidgetItem(wiersze[i].first));
        Grid->setItem(i, 1, new QTableWidgetItem(wiersze[i].second));
    }
    Grid->resizeColumnsToContents();
    // the labels whole and room for the values, within the screen
    const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect dostepne = ekran ? ekran->availableGeometry() : QRect(0, 0, 1024, 768);
    // Labels 180 wide and values 300 wide give 180 + max(480, 340) = 660; values 600 wide give 180
    // + 640 = 820, unless the screen is narrower.
    const int wartosci = qMax(480, Grid->columnWidth(1) + 40);
    resize(qMin(dostepne.width(), Grid->columnWidth(0) + wartosci), qMin(dostepne.height(), 520));
    Grid->resizeRowsToContents();
}

void TForm_upo_nieprzyjete::resizeEvent(QResizeEvent *e)
{
    VDialog::resizeEvent(e);
    // a value wraps within its column's new width
    Grid->resizeRowsToContents();
}

} // namespace vimo::dialogi
