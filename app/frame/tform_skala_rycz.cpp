/*
 * Builds the editor of a year's twelve lump-sum rates, each with a box marking it active, and
 * stops the user from ticking more than seven. Saving and cancelling come from TForm_skala.
 */
#include "tform_skala_rycz.h"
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

// ---- lump sum ----

TForm_skala_rycz::TForm_skala_rycz(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_rycz"));
    setWindowTitle(QStringLiteral("Stawki ryczałtowe"));
    Label_tytul->setText(QStringLiteral("Stawki ryczałtowe w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        // Letters run from A to L while object names count from 1: i = 2 gives rate C,
        // CurrencyEdit3 and CheckBox3.
        const QChar litera = QChar(u'A' + i);
        const std::string n = std::to_string(i + 1);
        CurrencyEdit[size_t(i)] = pole(("CurrencyEdit" + n).c_str());
        CheckBox[size_t(i)] = new QCheckBox(QString(litera) + QStringLiteral(" Aktywna"), this);
        CheckBox[size_t(i)]->setObjectName(QString::fromStdString("CheckBox" + n));
        auto *e = etykieta(QStringLiteral("Stawka ") + litera + QStringLiteral(" [%]"), this);
        g->addWidget(e, i, 0);
        g->addWidget(CurrencyEdit[size_t(i)], i, 1);
        g->addWidget(CheckBox[size_t(i)], i, 2);
        // toggled also fires when code sets a box, so ticks filled in by a command update the
        // limit too.
        connect(CheckBox[size_t(i)], &QCheckBox::toggled, this, &TForm_skala_rycz::CheckBoxClick);
        // Every year's act has more rates than an entry has columns: the
        // firm chooses its seven in every year.
    }
    Label_aktywne = etykieta(QStringLiteral("Aktywne 7 w \nwybranej firmie"), this);
    g->addWidget(Label_aktywne, 0, 3, 2, 1);
    l->addLayout(g);
    dodajPrzyciski(l);
}

// Recounts all boxes on each change, so no counter can drift. The seventh tick disables the other
// five; ticked boxes stay enabled, or the choice could not be changed.
void TForm_skala_rycz::CheckBoxClick()
{
    int ile = 0;
    for (QCheckBox *c : CheckBox)
        ile += c->isChecked() ? 1 : 0;
    for (QCheckBox *c : CheckBox)
        c->setEnabled(ile != 7 || c->isChecked());
}

} // namespace vimo::rama
