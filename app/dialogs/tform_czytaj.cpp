/*
 * Shows help lines in a window that leaves the rest of the program usable. pokaz_pomoc keeps one
 * window in g_czytaj, refills it while the owner stays the same and replaces it when the owner
 * changes. Closing it by its button first hands the focus back to the widget named by the caller.
 */
#include "tform_czytaj.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::dialogi {

namespace {
// A QPointer turns null by itself when the window is deleted, for instance together with its
// owner.
QPointer<TForm_czytaj> g_czytaj;
}

TForm_czytaj::TForm_czytaj(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Pomoc"));
    setModal(false);
    resize(671, 506);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = Memo->font();
    f.setPixelSize(13);
    Memo->setFont(f);
    Button_koniec = new QPushButton(QStringLiteral("Zamknij"), this);
    Button_koniec->setObjectName(QStringLiteral("Button_koniec"));
    // Keeps Enter from pressing this button while the focus is elsewhere in the window.
    Button_koniec->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Memo);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_koniec);
    v->addLayout(h);
    connect(Button_koniec, &QPushButton::clicked, this, &TForm_czytaj::Button_koniecClick);
}

TForm_czytaj::~TForm_czytaj()
{
    if (g_czytaj == this)
        g_czytaj = nullptr;
}

TForm_czytaj *TForm_czytaj::biezace()
{
    return g_czytaj.data();
}

void TForm_czytaj::Button_koniecClick()
{
    if (SetFocusTo && SetFocusTo->isVisible() && SetFocusTo->isEnabled())
        SetFocusTo->setFocus();
    close();
    // Deletion is deferred, so the pointer is cleared now; a pokaz_pomoc called before then builds
    // a new window.
    g_czytaj = nullptr;
    deleteLater();
}

void pokaz_pomoc(QWidget *owner, const QStringList &linie, QWidget *poZamknieciu)
{
    if (g_czytaj && g_czytaj->parentWidget() != owner) {
        g_czytaj->close();
        g_czytaj->deleteLater();
        g_czytaj = nullptr;
    }
    if (!g_czytaj) {
        g_czytaj = new TForm_czytaj(owner);
        g_czytaj->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_czytaj->Memo->setPlainText(linie.join(QLatin1Char('\n')));
    g_czytaj->SetFocusTo = poZamknieciu;
    g_czytaj->show();
}

} // namespace vimo::dialogi
