#include "menu_wartosci_p.h"

#include <ustawgrid.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

namespace vimo::registers {

namespace {

// A label that lets the user select its text would otherwise open its own
// context menu on the same click: the press is taken here.
class FiltrMenuEtykiety : public QObject
{
public:
    explicit FiltrMenuEtykiety(QLabel &etykieta) : QObject(&etykieta), m_etykieta(etykieta) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == &m_etykieta && e->type() == QEvent::MouseButtonPress) {
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::RightButton) {
                grids::Label_MouseDown(m_etykieta, Qt::RightButton, m->position().toPoint());
                return true;
            }
        }
        if (o == &m_etykieta && e->type() == QEvent::ContextMenu)
            return true;
        return QObject::eventFilter(o, e);
    }

private:
    QLabel &m_etykieta;
};

// Mouse presses reach a table's viewport, in the coordinates the grid
// handler expects.
class FiltrMenuGrida : public QObject
{
public:
    FiltrMenuGrida(QTableWidget &grid, int fixedCols, int fixedRows)
        : QObject(&grid), m_grid(grid), m_fixedCols(fixedCols), m_fixedRows(fixedRows)
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The event's type first: the viewport is asked for only when it
        // matters, never while the grid is being destroyed around it.
        if (e->type() == QEvent::MouseButtonPress && o == m_grid.viewport()) {
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::RightButton) {
                grids::gridtextMouseDown(m_grid, Qt::RightButton, m->position().toPoint(), m_fixedCols, m_fixedRows);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QTableWidget &m_grid;
    int m_fixedCols;
    int m_fixedRows;
};

template<class Filtr>
bool maFiltr(const QObject &o)
{
    for (const QObject *d : o.children())
        if (dynamic_cast<const Filtr *>(d))
            return true;
    return false;
}

} // namespace

void menuWartosciEtykiety(QLabel &etykieta)
{
    if (maFiltr<FiltrMenuEtykiety>(etykieta))
        return;
    etykieta.installEventFilter(new FiltrMenuEtykiety(etykieta));
}

void menuWartosciGrida(QTableWidget &grid, int fixedCols, int fixedRows)
{
    if (maFiltr<FiltrMenuGrida>(grid))
        return;
    grid.viewport()->installEventFilter(new FiltrMenuGrida(grid, fixedCols, fixedRows));
}

} // namespace vimo::registers
