/*
 * Shows a modal list of captions as focusable panels and returns the 1-based number of the one
 * picked. The wybor functions lead to wybor_pomoc, which builds the dialog on the stack, calls
 * ustaw, runs exec and reads efekt. Moving the focus drives the choice: a panel's signal reaches
 * PanelEnter, which highlights it and stores its tag in efekt, so Enter just closes with the
 * current value. pan and przyciski run in parallel, index i belonging to choice i + 1. ustaw must
 * come before exec, since showEvent relies on the panels and the efekt it sets.
 */
#include "tform_taknie.h"

#include "teksty.h"
#include "tform_czytaj.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace vimo::dialogi {

PanelWyboru::PanelWyboru(QWidget *rodzic)
    : QLabel(rodzic)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

void PanelWyboru::focusInEvent(QFocusEvent *e)
{
    QLabel::focusInEvent(e);
    emit wszedl(e->reason());
}

void PanelWyboru::focusOutEvent(QFocusEvent *e)
{
    QLabel::focusOutEvent(e);
    emit wyszedl();
}

// The choice is taken on the press, not on the release. Another button emits nothing here, though
// under the strong focus policy its click can still move the highlight to the panel.
void PanelWyboru::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit klikniety();
}

TForm_taknie::TForm_taknie(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Wybierz:"));
    // CustomizeWindowHint without a close button hint asks the window system for a title bar with
    // no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    setMinimumWidth(656);
    resize(704, 140);

    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = Label_tytul->font();
    f.setPixelSize(13);
    f.setBold(true);
    Label_tytul->setFont(f);
    Label_tytul->setGeometry(16, 6, 640, 22);

    Button_help = przycisk(QStringLiteral("?"));
    Button_help->setObjectName(QStringLiteral("Button_help"));
    // With no focus policy the help button cannot take the focus from a panel, so clicking it does
    // not move the choice.
    Button_help->setFocusPolicy(Qt::NoFocus);
    Button_help->setFixedSize(25, 25);
    Button_help->hide();
    connect(Button_help, &QPushButton::clicked, this, &TForm_taknie::Button_helpClick);
}

// Appends to pan and przyciski, so it suits one call on a fresh dialog. The panels get a first
// size, are measured in bold and widened if needed, and ulozTytul then puts them in place.
void TForm_taknie::ustaw(const QString &tytul, const QStringList &captions, int domyslny, int naEsc,
                         TColor kolorFormy, TColor kolorTytulu, const QStringList &pomoc)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kolorFormy));
    setPalette(p);
    if (!pomoc.isEmpty()) {
        sl_dopokazania = pomoc;
        Button_help->show();
    }
    if (!tytul.trimmed().isEmpty()) {
        Label_tytul->setText(tytul);
        Label_tytul->setToolTip(tytul);
        QPalette pt = Label_tytul->palette();
        pt.setColor(QPalette::WindowText, qkolor(kolorTytulu));
        Label_tytul->setPalette(pt);
    } else {
        Label_tytul->hide();
    }

    const int n = static_cast<int>(captions.size());
    // Three captions give 31 * 3 + 78 = 171 pixels. The rows are 25 high at a pitch of 31, so the
    // third spans 95 to 120.
    resize(width(), 31 * n + m_nadPanelami);

    for (int i = 0; i < n; ++i) {
        auto *panel = new PanelWyboru(this);
        panel->setObjectName(QStringLiteral("pan%1").arg(i + 1));
        panel->tag = i + 1;
        panel->caption = captions.at(i);
        panel->setText(podkreslSkrot(captions.at(i)));
        panel->setToolTip(captions.at(i));
        QFont pf = panel->font();
        pf.setPointSize(10);
        panel->setFont(pf);
        panel->setGeometry(16, 33 + 31 * i, width() - 45, 25);
        podswietl(panel, false);
        connect(panel, &PanelWyboru::wszedl, this, [this, panel](Qt::FocusReason r) {
            // Activation hands the focus to whichever panel the window
            // system remembers; the highlighted choice keeps it.
            if (r == Qt::ActiveWindowFocusReason && panel->tag != efekt && efekt >= 1 && efekt <= pan.size()) {
                // With choice 2 highlighted and the focus handed to panel 1, the focus goes back
                // to panel 2. The return matters: PanelEnter(panel) would overwrite efekt with 1.
                pan.at(efekt - 1)->setFocus();
                return;
            }
            PanelEnter(panel);
        });
        connect(panel, &PanelWyboru::wyszedl, this, [this, panel] { PanelExit(panel); });
        connect(panel, &PanelWyboru::klikniety, this, [this, panel] { PanelClick(panel); });
        pan << panel;
        // An entry is added whatever klawiszSkrotu returns, so the indexes stay in step with pan;
        // FormKeyDown skips the negative ones.
        przyciski << klawiszSkrotu(captions.at(i));
    }
    // The highlighted choice is drawn bold between "*** <" and "> ***": the
    // dialog widens to the longest so drawn, within the screen, so that no
    // choice is cut (the declaration's save choice is a whole sentence).
    int potrzeba = 0;
    for (PanelWyboru *panel : std::as_const(pan)) {
        podswietl(panel, true);
        potrzeba = std::max(potrzeba, panel->sizeHint().width());
        podswietl(panel, false);
    }
    // The panels are 45 narrower than the dialog and 8 is spare: if the longest choice needs 700,
    // the dialog becomes 753 wide and its panels 708.
    int szer = std::max(width(), potrzeba + 45 + 8);
    if (const QScreen *ekran = screen())
        szer = std::min(szer, ekran->availableGeometry().width());
    if (szer != width()) {
        resize(szer, height());
        for (PanelWyboru *panel : std::as_const(pan))
            panel->resize(szer - 45, panel->height());
    }
    ulozTytul();
    // A default out of range is pulled in: 0 gives 1, and 9 among three captions gives 3.
    efekt = std::clamp(domyslny, 1, std::max(1, n));
    // Not clamped like the default but returned as given, so a caller may use 0 or another number
    // outside the list to recognise Esc.
    nr_esc = naEsc;
    if (!pan.isEmpty())
        pan.at(efekt - 1)->setFocus();
}

TForm_taknie::~TForm_taknie()
{
    // The panels go in QWidget's destructor, after this class's part: the
    // focus leaving one then must not reach PanelExit any more.
    for (PanelWyboru *p : pan)
        disconnect(p, nullptr, this, nullptr);
}

void TForm_taknie::ulozTytul()
{
    // A title wider than the dialog wraps and the choices move down under
    // it: a statement cut at the edge would hide what the choice is about.
    int wyzej = 0;
    if (!Label_tytul->isHidden()) {
        const int prawy = Button_help->isHidden() ? 16 : Button_help->width() + 16;
        const int szer = width() - 16 - prawy;
        Label_tytul->setWordWrap(true);
        // Only the lines past the first add height: one line keeps the
        // dialog's own (whatever its font makes of a line).
        const int jedna = Label_tytul->heightForWidth(QWIDGETSIZE_MAX);
        const int wys = Label_tytul->heightForWidth(szer);
        Label_tytul->setGeometry(16, 6, szer, std::max(22, wys));
        // A title of three 16-pixel lines has wys 48 and jedna 16, so the rows move down by 48 -
        // 22 = 26 and the first starts at 59. A single line gives 0.
        wyzej = std::max(0, wys - std::max(22, jedna));
    }
    // Computed afresh from the row count and wyzej, so ustaw and showEvent can both call this
    // without the offsets adding up. A window taller than h keeps its height.
    const int h = 31 * static_cast<int>(pan.size()) + m_nadPanelami + wyzej;
    setMinimumHeight(h);
    if (height() < h)
        resize(width(), h);
    for (int i = 0; i < pan.size(); ++i)
        pan.at(i)->move(16, 33 + wyzej + 31 * i);
}

// Rebuilds the text from caption, not from the shown text, so repeated calls do not pile up
// markers. The angle brackets are entities because the panel shows rich text and would read them
// as markup.
void TForm_taknie::podswietl(PanelWyboru *p, bool tak)
{
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, tak ? palette().color(QPalette::Highlight).lighter(170)
                                       : palette().color(QPalette::Button));
    p->setPalette(pal);
    QFont f = p->font();
    f.setBold(tak);
    p->setFont(f);
    const QString tekst = podkreslSkrot(p->caption);
    p->setText(tak ? QStringLiteral("*** &lt;") + tekst + QStringLiteral("&gt; ***") : tekst);
}

// Repeats the layout at the width the window has when shown, and highlights the starting choice
// directly instead of waiting for a focus event.
void TForm_taknie::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    Button_help->move(width() - Button_help->width() - 8, 4);
    for (PanelWyboru *p : std::as_const(pan))
        p->resize(width() - 45, p->height());
    ulozTytul();
    if (efekt >= 1 && efekt <= pan.size()) {
        PanelWyboru *p = pan.at(efekt - 1);
        podswietl(p, true);
        p->setFocus();
        to_focus = p;
    }
}

void TForm_taknie::PanelEnter(PanelWyboru *p)
{
    podswietl(p, true);
    efekt = p->tag;
}

// efekt is left as it is, so the choice survives the focus going to another window and can be
// restored on activation.
void TForm_taknie::PanelExit(PanelWyboru *p)
{
    podswietl(p, false);
}

void TForm_taknie::PanelClick(PanelWyboru *p)
{
    efekt = p->tag;
    zamknij(QDialog::Accepted);
}

void TForm_taknie::Button_helpClick()
{
    pokaz_pomoc(this, sl_dopokazania, to_focus);
}

bool TForm_taknie::FormKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        // With a negative nr_esc the dialog stays open, yet the key is still consumed.
        if (nr_esc >= 0) {
            efekt = nr_esc;
            zamknij(QDialog::Rejected);
        }
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        zamknij(QDialog::Accepted);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
        const int krok = (key == Qt::Key_Up || key == Qt::Key_Left) ? -1 : 1;
        // The ends do not wrap: Up on choice 1 stays there. efekt itself changes in PanelEnter,
        // once setFocus has moved the focus.
        const int cel = std::clamp(efekt + krok, 1, static_cast<int>(pan.size()));
        if (!pan.isEmpty())
            pan.at(cel - 1)->setFocus();
        return true;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text().toUpper();
    for (int i = 0; i < przyciski.size(); ++i) {
        const int hot = przyciski.at(i);
        if (hot < 0)
            continue;
        // Both the key code and the typed character are compared, so a letter whose key code
        // differs from its character can still match. If two captions share a shortcut, the first
        // wins.
        if (hot == key || (t.size() == 1 && t.at(0).unicode() == hot)) {
            efekt = i + 1;
            zamknij(QDialog::Accepted);
            return true;
        }
    }
    return false;
}

int wybor(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc)
{
    return wybor_pomoc(owner, tytul, captions, domyslny, naEsc, kolory::clBtnFace, kolory::clWindowText, {});
}

int wybor_kolor(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc,
                TColor kolorFormy, TColor kolorTytulu)
{
    return wybor_pomoc(owner, tytul, captions, domyslny, naEsc, kolorFormy, kolorTytulu, {});
}

int wybor_pomoc(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc,
                TColor kolorFormy, TColor kolorTytulu, const QStringList &pomoc)
{
    TForm_taknie f(owner);
    f.ustaw(tytul, captions, domyslny, naEsc, kolorFormy, kolorTytulu, pomoc);
    f.exec();
    // Read whatever exec returned, because on Esc FormKeyDown has already put nr_esc into efekt.
    return f.efekt;
}

bool potwierdz_pozniejsze_ksiegowanie(QWidget *owner, const QString &tytul, TColor kolor)
{
    return wybor_kolor(owner, tytul, {QStringLiteral("Potwiedzam potrzebę księgowania"), QStringLiteral("Rezygnuję [Esc]")},
                       2, 2, kolor, clBlack)
           == 1;
}

} // namespace vimo::dialogi
