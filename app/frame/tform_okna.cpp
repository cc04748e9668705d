/*
 * Puts the data module's questions and messages on the screen as Qt dialogs. Questions and plain
 * notices are message boxes over the active window, widened to fit their title before they run;
 * two-line messages go to the dialog library with a parent derived from the owner. Nothing is kept
 * between calls.
 */
#include "tform_okna.h"

#include <tform_info.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>

namespace vimo::rama {

namespace {

QWidget *wlasciciel(QObject *owner)
{
    // An owner that is null or not a widget falls back to the active window, which may itself be
    // null.
    if (auto *w = qobject_cast<QWidget *>(owner))
        return w->window();
    return QApplication::activeWindow();
}

// A message box as wide as the title bar needs to show its title whole
// ("Podejmij decyzję", the program's name over a short message).
void miejsceNaTytul(QMessageBox &box)
{
    QFont f = box.font();
    f.setBold(true);
    // A zero-height spacer in a new last row, across all columns, forces the width. The title must
    // already be set here, as its bold width is measured.
    if (auto *g = qobject_cast<QGridLayout *>(box.layout()))
        g->addItem(new QSpacerItem(QFontMetrics(f).horizontalAdvance(box.windowTitle()) + 130, 0,
                                   QSizePolicy::Minimum, QSizePolicy::Fixed),
                   g->rowCount(), 0, 1, g->columnCount());
}

} // namespace

int OknaQt::pytanie(const QString &tytul_okna, const QString &tekst, bool trzyPrzyciski, int domyslny,
                    Ikona ikona)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(tytul_okna);
    box.setText(tekst);
    switch (ikona) {
    case Ikona::Ostrzezenie: box.setIcon(QMessageBox::Warning); break;
    case Ikona::Informacja: box.setIcon(QMessageBox::Information); break;
    case Ikona::Stop: box.setIcon(QMessageBox::Critical); break;
    case Ikona::Pytanie: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton *tak = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton *nie = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    QPushButton *anuluj = trzyPrzyciski ? box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole) : nullptr;
    miejsceNaTytul(box);
    // Nie is the default for everything but 1 and 3, and for 3 too when the box has no Anuluj.
    box.setDefaultButton(domyslny == 1 ? tak : domyslny == 3 && anuluj ? anuluj : nie);
    box.setEscapeButton(anuluj ? anuluj : nie);
    box.exec();
    // 1 is Tak, 2 is Nie, 3 is Anuluj. With three buttons, whatever is neither Tak nor Nie counts
    // as 3.
    if (box.clickedButton() == tak)
        return 1;
    if (anuluj && box.clickedButton() != nie)
        return 3;
    return 2;
}

void OknaQt::pokaz_info(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                        TColor kolorPanelu, TColor kolorTytulu)
{
    vimo::dialogi::pokaz_info(wlasciciel(owner), tytul, linia1, linia2, kolorPanelu, kolorTytulu);
}

void OknaQt::qq(const QString &tekst)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("VIMO-QX_VZ"), tekst, QMessageBox::Ok,
                    QApplication::activeWindow());
    miejsceNaTytul(box);
    box.exec();
}

} // namespace vimo::rama
