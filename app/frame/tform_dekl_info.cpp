/*
 * Shows one firm's ID, name and NIP, with a row for each kind of declaration that applies to the
 * given period. The constructor decides everything from the year and month, and nothing is
 * refreshed afterwards. All four rows are built and laid out first and the ones outside their
 * period are then hidden, so both label arrays are fully filled whatever the period.
 */
#include "tform_dekl_info.h"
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

TForm_dekl_info::TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres o)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_dekl_info"));
    setWindowTitle(QStringLiteral("Informacja o deklaracjach."));
    auto *l = new QVBoxLayout(this);
    Label_id = napis(QStringLiteral("ID: ") + QString::number(firma.id), this);
    Label_nazwa = napis(QStringLiteral("Nazwa: ") + firma.logo, this);
    Label_nip = napis(QStringLiteral("NIP: ") + firma.nip, this);
    l->addWidget(Label_id);
    l->addWidget(Label_nazwa);
    l->addWidget(Label_nip);
    auto *g = new QGridLayout;
    // True from October 2020 on: year 2020 with month 10 passes, month 9 does not, and January
    // 2021 passes on the year alone.
    const bool vdek = o.rok > 2020 || (o.rok == 2020 && o.mc > 9);
    const QString typy[4] = {vdek ? QStringLiteral("VAT-7/JPK_VDEK") : QStringLiteral("VAT-7"), QStringLiteral("VAT-UE"),
                             QStringLiteral("VAT-27"), QStringLiteral("JPK")};
    for (int i = 0; i < 4; ++i) {
        Label_typ[i] = napis(typy[i], this);
        // The declarations and JPK files are not read by the program yet.
        Label_stan[i] = napis(brakDanych(), this);
        g->addWidget(Label_typ[i], i, 0);
        g->addWidget(Label_stan[i], i, 1);
    }
    l->addLayout(g);
    // VAT-27 is not filed from 2020; after September 2020 the JPK is the declaration.
    for (QLabel *w : {Label_typ[2], Label_stan[2]})
        w->setVisible(o.rok < 2020);
    // With the VAT-27 test above, 2019 shows four rows, June 2020 three (no VAT-27) and November
    // 2020 two, VAT-7/JPK_VDEK and VAT-UE.
    for (QLabel *w : {Label_typ[3], Label_stan[3]})
        w->setVisible(!vdek);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    l->addWidget(Button_esc, 0, Qt::AlignRight);
    setMinimumWidth(vdek ? 568 : 420);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

bool TForm_dekl_info::FormKeyDown(QKeyEvent *e)
{
    // For other keys the && stops before nacisnij, and false reports them as not handled.
    return e->key() == Qt::Key_Escape && nacisnij(Button_esc);
}

} // namespace vimo::rama
