/*
 * Lets the operator tick the firms an overview should cover. The constructor ticks the rows from
 * the remembered choice, and from then on the list and the "Wszystkie" box keep each other in
 * step: a changed row recomputes the box, a click on the box rewrites the rows. OK turns the ticks
 * into ident_frm and a new zapis, which the caller reads after the form has closed. Row i of the
 * list stands for m_lista[i] throughout, so the rows must not be sorted or removed on their own.
 */
#include "tform_firmy_wybor.h"
#include "przeglad_p.h"

#include "tdm.h"

#include <kolory.h>
#include <tform_taknie.h>

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>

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

TForm_firmy_wybor::TForm_firmy_wybor(QWidget *owner, std::vector<rident_frm> lista_firm, const QString &zapis_)
    : dialogi::VDialog(owner)
    , zapis(zapis_)
    , m_lista(std::move(lista_firm))
{
    setObjectName(QStringLiteral("Form_firmy_wybor"));
    setWindowTitle(QStringLiteral("Wybór firm"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(napis(QStringLiteral("Zaznacz firmy [Spacja]"), this));
    CheckBox1 = new QCheckBox(QStringLiteral("Wszystkie"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Keeps the keyboard focus on the list, where Space ticks the current firm; this box is worked
    // with the mouse.
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    l->addWidget(CheckBox1);
    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    for (const rident_frm &f : m_lista) {
        auto *it = new QListWidgetItem(QStringLiteral("[%1] ").arg(f.id) + f.logo + QStringLiteral("  ") + f.nip, CheckListBox);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(wybranaWZapisie(zapis, f.id) ? Qt::Checked : Qt::Unchecked);
    }
    if (CheckListBox->count() > 0)
        CheckListBox->setCurrentRow(0);
    l->addWidget(CheckListBox);
    // The itemChanged connection is made further down, so the ticks set above have not reached the
    // box yet and it needs this first call.
    ustawWszystkie();
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    auto *p = new QHBoxLayout;
    p->addStretch();
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    setMinimumSize(420, 320);
    connect(CheckListBox, &QListWidget::itemChanged, this, [this] { ustawWszystkie(); });
    // clicked comes from the user and not from setCheckState, so the updates made by
    // ustawWszystkie cannot start CheckBox1Click.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        // Nothing requires a tick: with none, the form still closes as accepted and ident_frm is
        // empty.
        ident_frm.clear();
        std::vector<std::pair<int, bool>> stany;
        for (int i = 0; i < CheckListBox->count(); ++i) {
            const bool wybrana = CheckListBox->item(i)->checkState() == Qt::Checked;
            // Unticked firms are recorded too, so that zapisWyboru can tell a firm that was left
            // out here from one that was not on the list.
            stany.emplace_back(m_lista[size_t(i)].id, wybrana);
            if (wybrana)
                ident_frm.push_back(m_lista[size_t(i)]);
        }
        zapis = zapisWyboru(zapis, stany);
        ico = 1;
        zamknij(QDialog::Accepted);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        ico = 0;
        zamknij(QDialog::Rejected);
    });
}

// Derives the box from the rows: of 3 firms, 1 ticked gives greyed, 3 ticked, 0 clear. An empty
// list would satisfy "all ticked" as 0 == 0, which is why ticked > 0 is tested as well; the box is
// then clear and disabled.
void TForm_firmy_wybor::ustawWszystkie()
{
    int ticked = 0;
    for (int i = 0; i < CheckListBox->count(); ++i)
        ticked += CheckListBox->item(i)->checkState() == Qt::Checked;
    const QSignalBlocker b(CheckBox1);
    CheckBox1->setEnabled(CheckListBox->count() > 0);
    CheckBox1->setTristate(ticked > 0 && ticked < CheckListBox->count());
    CheckBox1->setCheckState(CheckBox1->isTristate()                           ? Qt::PartiallyChecked
                             : ticked > 0 && ticked == CheckListBox->count() ? Qt::Checked
                                                                             : Qt::Unchecked);
}

void TForm_firmy_wybor::CheckBox1Click()
{
    // The box has already moved on by a click: from greyed (or cleared) it
    // ticks every firm, from ticked it clears them.
    const bool wszystkie = CheckBox1->checkState() != Qt::Unchecked;
    {
        // Without the blocker each row would emit itemChanged and recount the whole list. It is
        // released at the end of this block, and the single call below does the recount.
        const QSignalBlocker b(CheckListBox);
        for (int i = 0; i < CheckListBox->count(); ++i)
            CheckListBox->item(i)->setCheckState(wszystkie ? Qt::Checked : Qt::Unchecked);
    }
    ustawWszystkie();
}

bool TForm_firmy_wybor::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        return nacisnij(Button_OK);
    case Qt::Key_Space:
        if (QListWidgetItem *it = CheckListBox->currentItem()) {
            // This change does emit itemChanged, so the "Wszystkie" box follows by itself. With an
            // empty list there is no current item and the key is passed on.
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vimo::rama
