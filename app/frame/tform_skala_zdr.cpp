/*
 * Builds the dialog for one year's health contribution parameters, a small grid with a rate and a
 * minimum amount for each of two forms of taxation.
 */
#include "tform_skala_zdr.h"
#include "skale_p.h"

#include "tdm.h"

#include <kolory.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::rama {

// ---- health contribution ----

TForm_skala_zdr::TForm_skala_zdr(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_zdr"));
    setWindowTitle(QStringLiteral("Skala składki zdrowotnej"));
    Label_tytul->setText(QStringLiteral("Parametry obowiązujące w roku %1r.").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    // Created row by row, because Qt's default Tab order follows the order of creation: rate, then
    // amount, first for the scale and then for the flat tax.
    VE_skali = pole("VE_skali");
    CE_skali = pole("CE_skali");
    VE_linio = pole("VE_linio");
    CE_linio = pole("CE_linio");
    g->addWidget(etykieta(QStringLiteral("Stawka [%]"), this), 0, 1);
    g->addWidget(etykieta(QStringLiteral("Kwota minimalna"), this), 0, 2);
    g->addWidget(etykieta(QStringLiteral("Opod. wg skali"), this), 1, 0);
    g->addWidget(VE_skali, 1, 1);
    g->addWidget(CE_skali, 1, 2);
    g->addWidget(etykieta(QStringLiteral("Opod. liniowe"), this), 2, 0);
    g->addWidget(VE_linio, 2, 1);
    g->addWidget(CE_linio, 2, 2);
    l->addLayout(g);
    // The layout l is filled from top to bottom, so this call comes after the title and the grid.
    dodajPrzyciski(l);
}

} // namespace vimo::rama
