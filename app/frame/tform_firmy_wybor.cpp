#include "tform_firmy_wybor.h"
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

TForm_firmy_wybor::TForm_firmy_wybor(QWidget *owner, std::vector<rident_frm> lista_firm)
    : dialogi::VDialog(owner)
    , m_lista(std::move(lista_firm))
{
    setObjectName(QStringLiteral("Form_firmy_wybor"));
    setWindowTitle(QStringLiteral("Wybór firm"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(napis(QStringLiteral("Zaznacz firmy [Spacja]"), this));
    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    for (const rident_frm &f : m_lista) {
        auto *it = new QListWidgetItem(QStringLiteral("[%1] ").arg(f.id) + f.logo + QStringLiteral("  ") + f.nip, CheckListBox);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    if (CheckListBox->count() > 0)
        CheckListBox->setCurrentRow(0);
    l->addWidget(CheckListBox);
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    auto *p = new QHBoxLayout;
    p->addStretch();
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    setMinimumSize(420, 320);
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        ident_frm.clear();
        for (int i = 0; i < CheckListBox->count(); ++i)
            if (CheckListBox->item(i)->checkState() == Qt::Checked)
                ident_frm.push_back(m_lista[size_t(i)]);
        ico = 1;
        zamknij(QDialog::Accepted);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        ico = 0;
        zamknij(QDialog::Rejected);
    });
}

bool TForm_firmy_wybor::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_PageDown:
        return nacisnij(Button_OK);
    case Qt::Key_Space:
        if (QListWidgetItem *it = CheckListBox->currentItem()) {
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vimo::rama
