/*
 * Builds a dialog frame with a title, a scrolling area and an OK and cancel pair, around controls
 * that the caller parents to SB. Showing the dialog fits the scroll range to those controls, so
 * they must be placed before that. Both buttons record the outcome in ico before closing. Enter
 * moves the focus on only from edits registered beforehand.
 */
#include "tform_empty.h"

#include "kolory.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vimo::dialogi {

TForm_empty::TForm_empty(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Form_empty"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kolory::clBtnFace));
    setPalette(p);
    resize(642, 306);

    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    m_przewijanie = new QScrollArea(this);
    // The area stretches SB to fill the view but respects its minimum size, which is what
    // showEvent() sets to make the bars appear.
    m_przewijanie->setWidgetResizable(true);
    m_przewijanie->setFocusPolicy(Qt::NoFocus);
    SB = new QWidget;
    SB->setObjectName(QStringLiteral("SB"));
    m_przewijanie->setWidget(SB);
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    v->addWidget(m_przewijanie, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_OK);
    h->addWidget(Button_esc);
    v->addLayout(h);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_empty::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_empty::Button_escClick);
}

void TForm_empty::showEvent(QShowEvent *e)
{
    // The caller places its controls by hand; the scroll range follows them.
    const QRect r = SB->childrenRect();
    // QRect::right() is x + width - 1, hence the + 1: a control at x 10 with width 100 has right
    // 109 and needs a minimum width of 110.
    SB->setMinimumSize(r.right() + 1, r.bottom() + 1);
    VDialog::showEvent(e);
}

void TForm_empty::uzyjEdit_KeyPress(QWidget *edit)
{
    m_edytyEnter.emplace_back(edit);
}

void TForm_empty::Edit_KeyPress(QWidget *edit)
{
    // The focus chain is a ring, so meeting edit again means that no other control qualifies, and
    // the focus stays where it is.
    for (QWidget *w = edit->nextInFocusChain(); w && w != edit; w = w->nextInFocusChain()) {
        if (w->window() == this && w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm_empty::Button_OKClick()
{
    // What the caller could not save keeps the dialog with what was typed;
    // the save has said why.
    if (zapisz && !zapisz())
        return;
    ico = true;
    zamknij(QDialog::Accepted);
}

void TForm_empty::Button_escClick()
{
    ico = false;
    zamknij(QDialog::Rejected);
}

bool TForm_empty::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        nacisnij(Button_esc);
        return true;
    case Qt::Key_PageDown:
        nacisnij(Button_OK);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *f = focusWidget();
        // Climbing through the parents also finds a registered control when the focus sits in one
        // of its children.
        for (QWidget *w = f; w && w != this; w = w->parentWidget()) {
            // A destroyed edit leaves a null QPointer in the list, which cannot match because w is
            // not null here.
            if (std::find(m_edytyEnter.begin(), m_edytyEnter.end(), w) != m_edytyEnter.end()) {
                Edit_KeyPress(w);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace vimo::dialogi
