/*
 * Builds a small fixed-size dialog that asks what to print and closes with a code for the choice.
 * The buttons and the keyboard handler end in the same closing calls. The page range is not part
 * of that code: it stays in the two public spin boxes. The radio buttons decide both whether those
 * boxes show and which code a confirmed print returns.
 */
#include "print_confirm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace vimo::grids {

TPrintConfirmForm::TPrintConfirmForm(QWidget *aOwner) : dialogi::VDialog(aOwner)
{
    setObjectName(QStringLiteral("PrintConfirmForm"));
    setWindowTitle(QStringLiteral("Wybierz rodzaj wydruku .."));
    setFixedSize(310, 310);
    lSumRBtn = new QRadioButton(QStringLiteral("podsumowanie"), this);
    lSumRBtn->setGeometry(30, 30, 180, 24);
    lAllRBtn = new QRadioButton(QStringLiteral("tabela i podsumowanie"), this);
    lAllRBtn->setGeometry(30, 60, 180, 24);
    lAllRBtn->setChecked(true);
    lLabelDescription = new QLabel(QStringLiteral("   Druk    od strony     do strony "), this);
    QFont f = lLabelDescription->font();
    f.setPointSize(10);
    lLabelDescription->setFont(f);
    lLabelDescription->move(10, 90);
    lLabelDescription->adjustSize();
    lOkBtn = przycisk(QStringLiteral("Drukuj"), this);
    lOkBtn->setGeometry(60, 200, 80, 30);
    lCancelBtn = przycisk(QStringLiteral("Anuluj"), this);
    lCancelBtn->setGeometry(150, 200, 80, 30);
    currencyEditPageFrom = new QSpinBox(this);
    currencyEditPageTo = new QSpinBox(this);
    int od = 1;
    for (QSpinBox *s : {currencyEditPageFrom, currencyEditPageTo}) {
        // The range must come before the value: a new QSpinBox stops at 99, so 1000 would be cut
        // down. The loop leaves 1 in the first box and 1000 in the second.
        s->setRange(1, 999999);
        s->setGroupSeparatorShown(true);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setValue(od);
        od = 1000;
    }
    currencyEditPageFrom->setGeometry(lOkBtn->x(), 120, lOkBtn->width(), 26);
    currencyEditPageTo->setGeometry(lCancelBtn->x(), 120, lCancelBtn->width(), 26);
    // The clicked signal comes from the user, not from setChecked, so the constructor relies on
    // the range boxes starting visible to match the preselected button.
    connect(lSumRBtn, &QRadioButton::clicked, this, [this] { pokazStrony(); });
    connect(lAllRBtn, &QRadioButton::clicked, this, [this] { pokazStrony(); });
    connect(lOkBtn, &QPushButton::clicked, this, [this] { drukuj(); });
    connect(lCancelBtn, &QPushButton::clicked, this, [this] { zamknij(kAnuluj); });
}

void TPrintConfirmForm::pokazStrony()
{
    currencyEditPageFrom->setVisible(lAllRBtn->isChecked());
    currencyEditPageTo->setVisible(lAllRBtn->isChecked());
}

void TPrintConfirmForm::drukuj()
{
    // Radio buttons under one parent exclude each other, so testing one settles the choice.
    zamknij(lSumRBtn->isChecked() ? kPodsumowanie : kTabela);
}

bool TPrintConfirmForm::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        drukuj();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        zamknij(kAnuluj);
        return true;
    }
    return false;
}

} // namespace vimo::grids
