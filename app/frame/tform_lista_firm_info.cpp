/*
 * Shows a read-only table whose title, column headings and cell texts all come from the caller.
 * The constructor fills the grid once and then sizes it; Esc and the button are the ways out it
 * sets up, both closing it as rejected.
 */
#include "tform_lista_firm_info.h"
#include "przeglad_p.h"

#include "tdm.h"

#include <kolory.h>
#include <tform_taknie.h>

#include <QApplication>

#include <algorithm>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vimo::rama {

TForm_lista_firm_info::TForm_lista_firm_info(QWidget *owner, const QString &tytul, const QStringList &kolumny,
                                             const std::vector<QStringList> &wiersze)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_lista_firm_info"));
    setWindowTitle(tytul);
    auto *l = new QVBoxLayout(this);
    Grid = new QTableWidget(int(wiersze.size()), int(kolumny.size()), this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(kolumny);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setVisible(false);
    // The second test tolerates rows shorter than the headings: with 4 columns and a row of 3
    // texts, the last cell gets no item, so Grid->item returns null there. Texts beyond the
    // headings are ignored.
    for (int r = 0; r < int(wiersze.size()); ++r)
        for (int c = 0; c < int(kolumny.size()) && c < wiersze[size_t(r)].size(); ++c)
        {
            auto *it = new QTableWidgetItem(wiersze[size_t(r)].at(c));
            it->setToolTip(it->text());
            // The grid takes ownership of the item.
            Grid->setItem(r, c, it);
        }
    // Has to follow the filling, since the widths are measured from the cells; the cap below then
    // cuts a column of 420 to 300 and leaves one of 120 alone.
    Grid->resizeColumnsToContents();
    // A long name or reason is cut, with the whole text in its tooltip, so
    // that the columns after it stay in sight.
    for (int c = 0; c < Grid->columnCount(); ++c)
        Grid->setColumnWidth(c, std::min(Grid->columnWidth(c), 300));
    Grid->setWordWrap(false);
    // The last column takes up the remaining width, so it can end up wider than the 300 set above.
    Grid->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(Grid);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    l->addWidget(Button_esc, 0, Qt::AlignRight);
    setMinimumSize(640, 300);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

bool TForm_lista_firm_info::FormKeyDown(QKeyEvent *e)
{
    return e->key() == Qt::Key_Escape && nacisnij(Button_esc);
}

} // namespace vimo::rama
