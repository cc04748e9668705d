#include "tform_skala_vat.h"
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

// ---- VAT ----

TForm_skala_VAT::TForm_skala_VAT(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_VAT"));
    setWindowTitle(QStringLiteral("Stawki VAT"));
    Label_tytul->setText(QStringLiteral("Stawki podatku VAT w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    CurrencyEdit1 = pole("CurrencyEdit1");
    CurrencyEdit2 = pole("CurrencyEdit2");
    CurrencyEdit3 = pole("CurrencyEdit3");
    CurrencyEdit2a = pole("CurrencyEdit2a");
    // No tax is below zero, and the book splits a gross sum by 100 + rate:
    // a rate of -100 divided by nothing and ended the program. The minus is
    // refused at its key with the field's bounds.
    for (kwoty::PoleKwoty *e : {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3, CurrencyEdit2a})
        e->ustawZakres({Money(), e->zakres().do_, e->zakres().miejsca});
    CB_2a = new QCheckBox(QStringLiteral("Korzystam z tej stawki"), this);
    CB_2a->setObjectName(QStringLiteral("CB_2a"));
    g->addWidget(etykieta(QStringLiteral("Podstawowa [%]"), this), 0, 0);
    g->addWidget(CurrencyEdit1, 0, 1);
    g->addWidget(etykieta(QStringLiteral("Obniżona [%]"), this), 1, 0);
    g->addWidget(CurrencyEdit2, 1, 1);
    g->addWidget(etykieta(QStringLiteral("Super obniżona [%]"), this), 2, 0);
    g->addWidget(CurrencyEdit3, 2, 1);
    g->addWidget(etykieta(QStringLiteral("Pomocnicza [%]"), this), 3, 0);
    g->addWidget(CurrencyEdit2a, 3, 1);
    g->addWidget(CB_2a, 3, 2);
    l->addLayout(g);
    dodajPrzyciski(l);
}

} // namespace vimo::rama
