/*
 * Builds the dialog with the five income thresholds of the lump-sum health contribution and the
 * amount due for each.
 */
#include "tform_zdr_rycz_skala.h"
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

TForm_zdr_rycz_skala::TForm_zdr_rycz_skala(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_zdr_rycz_skala"));
    setWindowTitle(QStringLiteral("Skala składki zdrowotnej dla ryczałtu"));
    Label_tytul->setText(QStringLiteral("Parametry obowiązujące w roku %1r.").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    g->addWidget(etykieta(QStringLiteral("Przychód do"), this), 0, 1);
    g->addWidget(etykieta(QStringLiteral("Kwota składki"), this), 0, 2);
    // Row 0 of the grid holds the headings, so entry i goes to row i + 1. For i = 0 the row is
    // labelled "1." and its fields are CurrencyEdit1_do and JvValidateEdit1; entry 4 ends in row
    // 5.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        CurrencyEdit_do[size_t(i)] = pole(("CurrencyEdit" + n + "_do").c_str(), 2);
        JvValidateEdit[size_t(i)] = pole(("JvValidateEdit" + n).c_str(), 2);
        g->addWidget(etykieta(QString::number(i + 1) + u'.', this), i + 1, 0);
        g->addWidget(CurrencyEdit_do[size_t(i)], i + 1, 1);
        g->addWidget(JvValidateEdit[size_t(i)], i + 1, 2);
    }
    // The grid had no parent until now; from here on the dialog's layout owns it.
    l->addLayout(g);
    dodajPrzyciski(l);
}

} // namespace vimo::rama
