/*
 * Builds a dialog that lists the grid's saved filter sets, one row per set, and lets the user
 * apply, rename, delete or add them. Rows are matched to FMgrid->GridFilters purely by index, so
 * the widget vectors and that list must keep the same order. Deletions and additions go into the
 * grid's list at once, while typed names reach it only on confirmation. Applying a set changes the
 * live filter immediately, and cancelling puts back the filter captured when the dialog opened.
 */
#include "tfeditfilters.h"

#include "kolory.h"
#include "tform_info.h"
#include "tmgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using vimo::dialogi::pokaz_info;

namespace vimo::grids {

TFEditFilters::TFEditFilters(QWidget *owner, TMgrid *grid, bool editable)
    : dialogi::VDialog(owner), FMgrid(grid), Feditable(editable)
{
    setObjectName(QStringLiteral("FEditFilters"));
    setWindowTitle(QStringLiteral("Zestawy filtrów"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Zestawy filtrów"), this));
    auto *szukaj = new QHBoxLayout;
    szukaj->addWidget(new QLabel(QStringLiteral("Nazwa zestawu filtrów"), this));
    Edit1 = new QLineEdit(this);
    // What it holds names a new set: no more than a set's name holds, a key
    // past it refused with its reason rather than the name cut when added.
    Edit1->setMaxLength(40);
    szukaj->addWidget(Edit1);
    v->addLayout(szukaj);
    auto *sb = new QScrollArea(this);
    sb->setWidgetResizable(true);
    m_wiersze = new QWidget(sb);
    m_uklad = new QVBoxLayout(m_wiersze);
    m_uklad->addStretch();
    sb->setWidget(m_wiersze);
    v->addWidget(sb, 1);
    auto *h = new QHBoxLayout;
    btnAdd = przycisk(QStringLiteral("Dodaj bieżący filtr"), this);
    btnOk = przycisk(QStringLiteral(" Zatwierdź [Pg Down]"), this);
    btnCancel = przycisk(QStringLiteral("Anuluj"), this);
    h->addWidget(btnAdd);
    h->addStretch();
    h->addWidget(btnOk);
    h->addWidget(btnCancel);
    v->addLayout(h);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Blank text shows every row, and new sets stay visible whatever is typed. Matching ignores
    // case and outer spaces, so " vat " finds "Faktury VAT". It tests the stored name, not one
    // still being typed in a row.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        for (size_t i = 0; i < edits.size(); ++i) {
            const TGridFilter &z = FMgrid->GridFilters[i];
            edits[i]->parentWidget()->setVisible(t.trimmed().isEmpty() || z.nowy
                                                 || z.name.toUpper().contains(t.trimmed().toUpper()));
        }
    });
    // Taken before any row can apply its set, since this is the state btnCancelClick restores.
    oldFiltr = FMgrid->saveUserfilters();
    btnAdd->setEnabled(Feditable && FMgrid->filtr() && !FMgrid->filtr()->isEmptyUserFilteres());
    resize(560, 400);
    zbuduj();
}

// Rebuilds all rows from GridFilters, so it must run again whenever a set is appended.
void TFEditFilters::zbuduj()
{
    for (QLineEdit *e : edits)
        e->parentWidget()->deleteLater();
    edits.clear();
    btnUse.clear();
    btnEdit.clear();
    btnDelete.clear();
    // A name is read on light green until the user asks to edit it.
    auto wTrakcieEdycji = [](QLineEdit *e, bool edycja) {
        e->setReadOnly(!edycja);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, edycja ? QColor(Qt::white) : QColor(149, 251, 180));
        e->setPalette(p);
    };
    // Sets marked deleted still get a row, disabled further down, because skipping one would shift
    // every later index.
    for (size_t i = 0; i < FMgrid->GridFilters.size(); ++i) {
        TGridFilter &z = FMgrid->GridFilters[i];
        auto *w = new QWidget(m_wiersze);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto *e = new QLineEdit(z.name, w);
        e->setMaxLength(40);
        e->setToolTip(QStringLiteral("Nazwa filtra"));
        QFont f = e->font();
        f.setPointSize(12);
        e->setFont(f);
        wTrakcieEdycji(e, Feditable && z.nowy);
        auto *uzyj = new QPushButton(QStringLiteral("Zastosuj filtr"), w);
        auto *edytuj = new QPushButton(QStringLiteral("Edytuj nazwę"), w);
        auto *usun = new QPushButton(QStringLiteral("Usuń"), w);
        usun->setToolTip(QStringLiteral("Usuń filtr"));
        edytuj->setVisible(Feditable);
        usun->setVisible(Feditable);
        h->addWidget(e, 1);
        h->addWidget(uzyj);
        h->addWidget(edytuj);
        h->addWidget(usun);
        // The stretch stays the last item and keeps the rows at the top: with two rows and the
        // stretch, count is 3 and the new row goes in at 2.
        m_uklad->insertWidget(m_uklad->count() - 1, w);
        // textEdited fires only for the user's typing, so filling the field from code does not
        // mark the dialog as changed.
        connect(e, &QLineEdit::textEdited, this, [this] { edited = true; });
        connect(uzyj, &QPushButton::clicked, this, [this, i] {
            if (FMgrid->filtr())
                filtryZXml(*FMgrid->filtr(), FMgrid->GridFilters[i].content);
        });
        connect(edytuj, &QPushButton::clicked, this, [this, e, wTrakcieEdycji] {
            wTrakcieEdycji(e, true);
            e->setFocus();
            e->selectAll();
            edited = true;
        });
        connect(usun, &QPushButton::clicked, this, [this, i, e, uzyj, edytuj, usun, wTrakcieEdycji] {
            // Only a flag is set; erasing the element would invalidate the index captured by the
            // other rows' handlers.
            FMgrid->GridFilters[i].deleted = true;
            edited = true;
            wTrakcieEdycji(e, false);
            // White must be set after wTrakcieEdycji, which has just painted the read-only field
            // green.
            QPalette p = e->palette();
            p.setColor(QPalette::Base, Qt::white);
            e->setPalette(p);
            for (QWidget *c : std::initializer_list<QWidget *>{e, uzyj, edytuj, usun})
                c->setEnabled(false);
        });
        if (z.deleted) {
            for (QWidget *c : std::initializer_list<QWidget *>{e, uzyj, edytuj, usun})
                c->setEnabled(false);
        }
        edits.push_back(e);
        btnUse.push_back(uzyj);
        btnEdit.push_back(edytuj);
        btnDelete.push_back(usun);
        if (z.nowy)
            e->setFocus();
    }
}

void TFEditFilters::btnAddClick()
{
    TGridFilter z;
    z.nowy = true;
    // The name typed beside "Nazwa zestawu filtrów" is the new set's name;
    // the box then searches no more, so every set shows with the new one.
    z.name = Edit1->text().trimmed().left(40);
    z.content = FMgrid->saveUserfilters();
    // The name has to be read before this, as clearing the box also runs the search handler and
    // shows all rows again.
    Edit1->clear();
    FMgrid->GridFilters.push_back(z);
    edited = true;
    // The current filter has just been stored, so a second click cannot add it twice.
    btnAdd->setEnabled(false);
    zbuduj();
}

void TFEditFilters::btnOkClick()
{
    if (Feditable) {
        // All names are checked before any is written, so a blank one leaves the stored names
        // untouched. A name of spaces counts as blank; deleted sets are exempt.
        for (size_t i = 0; i < edits.size(); ++i)
            if (!FMgrid->GridFilters[i].deleted && edits[i]->text().trimmed().isEmpty()) {
                pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Pusta nazwa filtru !!!"), QString(), clYellow,
                           clBlack);
                edits[i]->setFocus();
                return;
            }
        for (size_t i = 0; i < edits.size(); ++i)
            FMgrid->GridFilters[i].name = edits[i]->text().trimmed();
    }
    // zapis runs only after a change, and when it returns false the dialog stays open with the
    // names already copied to the grid.
    if (edited && zapis && !zapis())
        return;
    // Confirming without changes closes with 27, the same result as cancelling.
    zamknij(edited ? 13 : 27);
}

void TFEditFilters::btnCancelClick()
{
    if (FMgrid->filtr())
        filtryZXml(*FMgrid->filtr(), oldFiltr);
    zamknij(27);
}

// Page Down and Escape take the same paths as the buttons, including the blank-name check, and
// return true as handled.
bool TFEditFilters::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_PageDown) {
        btnOkClick();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        btnCancelClick();
        return true;
    }
    return false;
}

} // namespace vimo::grids
