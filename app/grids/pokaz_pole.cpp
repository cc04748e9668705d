/*
 * Shows two small dialogs, one with a single text in a read-only edit, the other with labels the
 * caller places in a scroll area. Each is filled before exec() and centred in showEvent, over its
 * owner's window when that is visible. The free functions build a dialog on the stack, fill it,
 * run it and ignore its result.
 */
#include "pokaz_pole.h"

#include "kolory.h"
#include "tdm.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vimo/db/db.h>

#include <algorithm>

using vimo::dialogi::VDialog;
using vimo::dialogi::qkolor;

namespace vimo::grids {

namespace {

// Falls back from the widget's screen to the primary one, then to a fixed 1024 x 768, so callers
// need no null check.
QRect obszarEkranu(const QWidget *w)
{
    const QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Works from the current size, so any resize must come first. On a screen spanning 0 to 1023 the
// centre is 511; a window 400 wide has its own at 199 and lands at x = 312.
void wysrodkujNa(QWidget *okno, const QWidget *wzgledem)
{
    const QRect cel = wzgledem && wzgledem->isVisible() ? wzgledem->frameGeometry() : obszarEkranu(okno);
    okno->move(cel.center() - okno->rect().center());
}

} // namespace

TForm_show_edit::TForm_show_edit(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_show_edit"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(kMinimum, kMinimum);

    Edit_tekst = new QLineEdit(this);
    Edit_tekst->setObjectName(QStringLiteral("Edit_tekst"));
    Edit_tekst->setReadOnly(true);
    Button1 = przycisk(QStringLiteral("OK"));
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Edit_tekst);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button1);
    h->addStretch();
    v->addLayout(h);

    connect(Button1, &QPushButton::clicked, this, &TForm_show_edit::Button1Click);
}

// kMinimum wins over the screen limit. On a 1024 pixel screen a text of 500 gives 540 and one of
// 3000 gives 984, unless kMinimum is larger.
int TForm_show_edit::szerokoscDla(const QFontMetrics &fm, const QString &tekst, int szerokoscEkranu)
{
    const int w = fm.horizontalAdvance(tekst) + 40;
    return std::max(kMinimum, std::min(w, szerokoscEkranu - 40));
}

// Call before exec(), since showEvent centres by the width set here.
void TForm_show_edit::ustawTekst(const QString &tekst)
{
    Edit_tekst->setText(tekst);
    // The start of the text is what the reader looks for first; a long one
    // scrolls inside the edit.
    Edit_tekst->setCursorPosition(0);
    Edit_tekst->deselect();
    resize(szerokoscDla(QFontMetrics(Edit_tekst->font()), tekst, obszarEkranu(this).width()), height());
}

void TForm_show_edit::showEvent(QShowEvent *e)
{
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(" - INFO"));
    VDialog::showEvent(e);
    // Without a parent the active window is the reference; if there is none, wysrodkujNa takes the
    // screen.
    QWidget *glowne = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    wysrodkujNa(this, glowne);
    // No auto-selection: a key typed by mistake must not look as if it
    // replaced the text.
    Edit_tekst->deselect();
    Edit_tekst->setCursorPosition(0);
}

void TForm_show_edit::Button1Click()
{
    zamknij(QDialog::Accepted);
}

// Escape does the same as OK, so there is no separate cancel result. Space can close the dialog
// because the edit accepts no typing.
bool TForm_show_edit::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Button1Click();
        return true;
    default:
        return false;
    }
}

// The control is used again after exec(), so it must outlive the dialog. Null is allowed: the
// dialog then has no owner and no focus is restored.
void pokaz_pole(QWidget *kontrolka, const QString &tekst)
{
    {
        TForm_show_edit f(kontrolka ? kontrolka->window() : nullptr);
        f.ustawTekst(tekst.trimmed());
        f.exec();
    }
    // The inner block has already destroyed the dialog here. The control may have been hidden or
    // disabled meanwhile, hence the tests.
    if (kontrolka && kontrolka->isVisible() && kontrolka->isEnabled() && kontrolka->focusPolicy() != Qt::NoFocus)
        kontrolka->setFocus(Qt::OtherFocusReason);
}

TForm_lista::TForm_lista(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_lista"));
    setWindowTitle(QStringLiteral("Lista"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(650, 510);
    resize(650, 510);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(clMoneyGreen));
    setPalette(p);

    Label_tyt_panelu = new QLabel(QStringLiteral("tytul listy"), this);
    Label_tyt_panelu->setObjectName(QStringLiteral("Label_tyt_panelu"));
    QFont fb = Label_tyt_panelu->font();
    fb.setBold(true);
    Label_tyt_panelu->setFont(fb);

    m_przewijanie = new QScrollArea(this);
    m_przewijanie->setWidgetResizable(true);
    m_przewijanie->setFocusPolicy(Qt::NoFocus);
    ScrollBox_PZnaFV = new QWidget;
    ScrollBox_PZnaFV->setObjectName(QStringLiteral("ScrollBox_PZnaFV"));
    // The scroll area takes ownership of this widget, which was created without a parent.
    m_przewijanie->setWidget(ScrollBox_PZnaFV);

    Button_panel_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_panel_OK->setObjectName(QStringLiteral("Button_panel_OK"));
    Button_panel_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_panel_esc->setObjectName(QStringLiteral("Button_panel_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tyt_panelu);
    v->addWidget(m_przewijanie, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_panel_OK);
    h->addWidget(Button_panel_esc);
    v->addLayout(h);

    connect(Button_panel_OK, &QPushButton::clicked, this, &TForm_lista::Button_panel_OKClick);
    connect(Button_panel_esc, &QPushButton::clicked, this, &TForm_lista::Button_panel_escClick);
}

void TForm_lista::showEvent(QShowEvent *e)
{
    // The caller places its labels by hand; the scroll range follows them.
    const QRect r = ScrollBox_PZnaFV->childrenRect();
    // The content has no layout, so without this minimum nothing would scroll. QRect::right() is
    // the last pixel inside: a label at x = 20, 200 wide, ends at 219 and needs 220.
    ScrollBox_PZnaFV->setMinimumSize(r.right() + 1, r.bottom() + 1);
    VDialog::showEvent(e);
    wysrodkujNa(this, parentWidget() ? parentWidget()->window() : nullptr);
}

// Closes with 13, and the cancel handler with 27; neither equals QDialog::Accepted, which is 1.
void TForm_lista::Button_panel_OKClick()
{
    zamknij(13);
}

void TForm_lista::Button_panel_escClick()
{
    zamknij(27);
}

bool TForm_lista::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        nacisnij(Button_panel_esc);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        nacisnij(Button_panel_OK);
        return true;
    default:
        return false;
    }
}

// A missing connection, a database error and an empty list all end in the same message; exceptions
// other than DbError reach the caller.
void pokaz_aktywne_stacje(QWidget *owner)
{
    Tdm &d = dm();
    std::optional<std::vector<Tdm::AktywnaStacja>> stacje;
    if (d.FBCONNm) {
        try {
            stacje = d.aktywne_stacje(*d.FBCONNm);
        } catch (const db::DbError &) {
            stacje.reset();
        }
    }
    if (!stacje || stacje->empty()) {
        d.pokaz_info(owner, QStringLiteral("Informacja"), QStringLiteral("Błąd odczytu aktywnych stacji."), QString(),
                     clMoneyGreen, clBlack);
        return;
    }
    TForm_lista f(owner);
    f.Label_tyt_panelu->setText(QStringLiteral("Aktywne stacje robocze:"));
    int y = 30;
    for (const Tdm::AktywnaStacja &s : *stacje) {
        auto *l = new QLabel(s.tekst, f.ScrollBox_PZnaFV);
        QFont font = l->font();
        font.setPointSize(12);
        font.setBold(s.wlasna);
        l->setFont(font);
        // Nothing else sizes the labels, and the size depends on the font, so this follows
        // setFont. They stand at y = 30, 60, 90 and so on.
        l->adjustSize();
        l->move(20, y);
        y += 30;
    }
    f.exec();
}

} // namespace vimo::grids
