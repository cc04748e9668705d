#include "tform_upo_nieprzyjete.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vimo::dialogi {

TForm_upo_nieprzyjete::TForm_upo_nieprzyjete(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("TForm_upo_nieprzyjete"));
    auto *v = new QVBoxLayout(this);
    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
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
    v->addWidget(Grid, 1);
    Button_zamknij = przycisk(QStringLiteral("Zamknij"), this);
    Button_zamknij->setObjectName(QStringLiteral("Button_zamknij"));
    v->addWidget(Button_zamknij, 0, Qt::AlignRight);
    connect(Button_zamknij, &QPushButton::clicked, this, [this] { zamknij(); });
}

void TForm_upo_nieprzyjete::ustaw(const QString &tytul, const PolaUpo &pola)
{
    Label_tytul->setText(tytul);
    QList<QPair<QString, QString>> wiersze = pola.wiersze;
    for (const QString &b : pola.bledy)
        wiersze.append({QStringLiteral("Błąd:"), b});
    Grid->setRowCount(int(wiersze.size()));
    for (int i = 0; i < wiersze.size(); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(wiersze[i].first));
        Grid->setItem(i, 1, new QTableWidgetItem(wiersze[i].second));
    }
    Grid->resizeColumnsToContents();
    Grid->resizeRowsToContents();
    // the labels whole and room for the values, within the screen
    const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect dostepne = ekran ? ekran->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(qMin(dostepne.width(), Grid->columnWidth(0) + 480), qMin(dostepne.height(), 520));
}

} // namespace vimo::dialogi
