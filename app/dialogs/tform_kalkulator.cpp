/*
 * Shows the calculator as a small modal window that turns clicks and key presses into single
 * characters and leaves the arithmetic to m_k. A character goes to m_k.krok, and the Skutek it
 * returns tells wykonaj whether to close, to put the result into the target field or to carry on.
 * After a step pokaz copies texts and enabled states from m_k to the widgets, so the widgets hold
 * no calculation state of their own. The Run_Kalkulator overloads differ in where the start text
 * comes from and meet in uruchom, which admits one calculator at a time.
 */
#include "tform_kalkulator.h"

#include "kolory.h"

#include <tdm.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace vimo::dialogi {

namespace {
// Raised by uruchom around the dialog's life. It keeps the one-calculator rule even when there is
// no Tdm instance to carry the flag.
bool g_otwarty = false;

// Decides only whether pasting is offered: one digit anywhere is enough, so "ok 12" gives true and
// an empty text gives false. Making a number of the text is left to m_k.wklej.
bool maCyfre(const QString &t)
{
    for (const QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}
// The caption strip: the window's title, bold on the active-caption blue;
// dragging it moves the window as a title bar does.
class PasekTytulu final : public QLabel
{
public:
    PasekTytulu(const QString &tytul, QWidget *parent) : QLabel(tytul, parent)
    {
        QFont f = font();
        f.setBold(true);
        setFont(f);
        setAlignment(Qt::AlignCenter);
        // Measured with the bold font set above, so the strip follows the font size with 6 pixels
        // to spare.
        setFixedHeight(QFontMetrics(f).height() + 6);
        // Without this the label would leave its background unpainted and the Window colour set
        // below would not show.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, qkolor(kolory::clNavy));
        p.setColor(QPalette::WindowText, qkolor(kolory::clWhite));
        setPalette(p);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The window system carries out the drag, as a frameless window has no title bar of its
        // own to do it. windowHandle() is null until the native window exists, hence the test.
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
        QLabel::mousePressEvent(e);
    }
};
} // namespace

// The widgets come first, then the layout, then the start of m_k: the closing pokaz() writes to
// labels and buttons that must exist by then. The target field is held through a QPointer, so it
// reads as null if the field is destroyed while the calculator is open.
TForm_Kalkulator::TForm_Kalkulator(QWidget *owner, const std::optional<QString> &start, QLineEdit *cel,
                                   bool inkognito)
    : VDialog(owner)
    , m_start(start)
    , m_cel(cel)
{
    setWindowTitle(QStringLiteral("VIMO-Kalkulator"));
    // A single border with the caption and no border icons. Window managers
    // that draw their own icons and buttons whatever the window asks for
    // leave too little of a 210-pixel title bar for the caption and add a
    // close box; the calculator therefore draws its caption and border
    // itself, within its 210 x 300, and the window manager draws none.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(210, 300);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(kolory::clSilver));
    setPalette(pal);
    // Fixed here for the whole run and passed to m_k.start; without a target field there is
    // nothing to insert into.
    can_back = cel != nullptr;

    Label_wynik = new QLabel(this);
    Label_wynik->setObjectName(QStringLiteral("Label_wynik"));
    QFont fw = Label_wynik->font();
    fw.setPixelSize(16);
    fw.setBold(true);
    Label_wynik->setFont(fw);
    QPalette pw = Label_wynik->palette();
    pw.setColor(QPalette::WindowText, qkolor(kolory::clNavy));
    Label_wynik->setPalette(pw);
    Label_wynik->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_dane = new QLabel(QStringLiteral("0"), this);
    Label_dane->setObjectName(QStringLiteral("Label_dane"));
    Label_dane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_znak = new QLabel(this);
    Label_znak->setObjectName(QStringLiteral("Label_znak"));

    // Makes a button, names it and ties it to the character it sends. A null character leaves the
    // click unconnected; copy and paste use that, because they have slots of their own. The inner
    // lambda takes znak by value, as it outlives this call.
    auto b = [this](const QString &tekst, const char *nazwa, QChar znak) {
        QPushButton *p = przycisk(tekst);
        p->setObjectName(QLatin1String(nazwa));
        p->setFocusPolicy(Qt::ClickFocus);  // no button is a tab stop
        if (!znak.isNull())
            connect(p, &QPushButton::clicked, this, [this, znak] { ButtonClick(znak); });
        return p;
    };
    // Addresses of the members, so that the loop can fill them by index: i = 7 sets Button7, with
    // the caption "7" and the character '7'.
    QPushButton **cyfry[] = {&Button0, &Button1, &Button2, &Button3, &Button4,
                             &Button5, &Button6, &Button7, &Button8, &Button9};
    for (int i = 0; i < 10; ++i) {
        const QByteArray nazwa = "Button" + QByteArray::number(i);
        *cyfry[i] = b(QString::number(i), nazwa.constData(), QChar(u'0' + i));
    }
    Button_kropka = b(QStringLiteral(","), "Button_kropka", u',');
    Button_dz = b(QStringLiteral("/"), "Button_dz", u'/');
    Button_mn = b(QStringLiteral("*"), "Button_mn", u'*');
    Button_od = b(QStringLiteral("-"), "Button_od", u'-');
    Button_do = b(QStringLiteral("+"), "Button_do", u'+');
    Button_proc = b(QStringLiteral("%"), "Button_proc", u'%');
    Button_BS = b(QStringLiteral("<-"), "Button_BS", QChar(Kalkulator::kBackspace));
    Button_rowne = b(QStringLiteral("="), "Button_rowne", u'=');
    Button_Esc = b(QStringLiteral("Esc"), "Button_Esc", QChar(Kalkulator::kZamknij));
    Button_wstaw = b(QStringLiteral("Wstaw [PgDn]"), "Button_wstaw", QChar(Kalkulator::kWstaw));
    // Insert and copy follow m_k from the first pokaz() on; paste waits for showEvent, which looks
    // at the clipboard.
    Button_wstaw->setEnabled(false);
    Button_Ctrl_C = b(QStringLiteral("kopiuj [^C]"), "Button_Ctrl_C", QChar());
    Button_Ctrl_C->setEnabled(false);
    Button_Ctrl_V = b(QStringLiteral("wklej [^V]"), "Button_Ctrl_V", QChar());
    Button_Ctrl_V->setEnabled(false);
    for (auto *m : {Button_Ctrl_C, Button_Ctrl_V}) {
        QFont f = m->font();
        f.setPointSize(7);
        m->setFont(f);
    }
    CB_inkognito = new QCheckBox(QStringLiteral("Incognito"), this);
    CB_inkognito->setObjectName(QStringLiteral("CB_inkognito"));
    CB_inkognito->setFocusPolicy(Qt::ClickFocus);
    CB_inkognito->setChecked(inkognito);

    Label_tytul = new PasekTytulu(windowTitle(), this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    auto *ramka = new QVBoxLayout(this);
    // The one-pixel margin keeps the children off the border that paintEvent draws.
    ramka->setContentsMargins(1, 1, 1, 1);
    ramka->setSpacing(0);
    ramka->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    g->setContentsMargins(8, 6, 8, 6);
    ramka->addLayout(g, 1);
    g->setSpacing(3);
    g->addWidget(Label_znak, 0, 0);
    g->addWidget(Label_wynik, 0, 1, 1, 3);
    g->addWidget(Label_dane, 1, 0, 1, 4);
    g->addWidget(Button_Ctrl_C, 2, 0, 1, 2);
    g->addWidget(Button_Ctrl_V, 2, 2, 1, 2);
    g->addWidget(Button_Esc, 3, 0);
    g->addWidget(Button_BS, 3, 1);
    g->addWidget(Button_proc, 3, 2);
    g->addWidget(Button_dz, 3, 3);
    g->addWidget(Button7, 4, 0);
    g->addWidget(Button8, 4, 1);
    g->addWidget(Button9, 4, 2);
    g->addWidget(Button_mn, 4, 3);
    g->addWidget(Button4, 5, 0);
    g->addWidget(Button5, 5, 1);
    g->addWidget(Button6, 5, 2);
    g->addWidget(Button_od, 5, 3);
    g->addWidget(Button1, 6, 0);
    g->addWidget(Button2, 6, 1);
    g->addWidget(Button3, 6, 2);
    g->addWidget(Button_do, 6, 3);
    g->addWidget(Button0, 7, 0, 1, 2);
    g->addWidget(Button_kropka, 7, 2);
    // Spans rows 7 and 8; Button_wstaw takes the other three columns of row 8.
    g->addWidget(Button_rowne, 7, 3, 2, 1);
    // A push button keeps a fixed height by default and would not fill both rows.
    Button_rowne->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    g->addWidget(Button_wstaw, 8, 0, 1, 3);
    g->addWidget(CB_inkognito, 9, 0, 1, 4);

    connect(Button_Ctrl_C, &QPushButton::clicked, this, &TForm_Kalkulator::Button_Ctrl_CClick);
    connect(Button_Ctrl_V, &QPushButton::clicked, this, &TForm_Kalkulator::Button_Ctrl_VClick);
    // Bound to clicked, which setChecked does not emit, so the slot answers the user alone.
    connect(CB_inkognito, &QCheckBox::clicked, this, &TForm_Kalkulator::CB_inkognitoClick);

    // The mode is set before start, so that m_k already knows it when the start text arrives.
    m_k.setInkognito(inkognito);
    m_k.start(m_start, can_back);
    pokaz();
}

void TForm_Kalkulator::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = ekran->geometry();
        move(r.width() - width() - 100, r.height() - height() - 100);
    }
    // The clipboard is examined as the window appears; after that, Button_Ctrl_CClick also enables
    // pasting.
    Button_Ctrl_V->setEnabled(maCyfre(QGuiApplication::clipboard()->text()));
    Button_rowne->setFocus();
}

void TForm_Kalkulator::paintEvent(QPaintEvent *e)
{
    VDialog::paintEvent(e);
    // The single border around the caption and the keys.
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // An outline one pixel wide reaches one pixel past the rectangle's size, so 210 x 300 is drawn
    // as 209 x 299 to keep the right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Must follow whatever changes m_k, or the labels and the copy and insert buttons would show the
// previous step.
void TForm_Kalkulator::pokaz()
{
    Label_dane->setText(m_k.Label_dane());
    Label_wynik->setText(m_k.Label_wynik());
    Label_znak->setText(m_k.Label_znak());
    Button_Ctrl_C->setEnabled(m_k.kopiujWlaczone());
    Button_wstaw->setEnabled(m_k.wstawWlaczone());
}

// Carries out what a step or a paste asks for. The display is refreshed first, and the two closing
// outcomes return before any focus is moved.
void TForm_Kalkulator::wykonaj(Kalkulator::Skutek s)
{
    pokaz();
    if (s == Kalkulator::Skutek::Zamknij) {
        zamknij(QDialog::Rejected);
        return;
    }
    if (s == Kalkulator::Skutek::Wstaw) {
        // Null when the calculator was opened without a field or the field is gone by now; the
        // window then closes as accepted without inserting.
        if (m_cel) {
            m_cel->setText(m_k.retval());
            // Counted from the field's own text, which its maximum length may have cut shorter
            // than the result.
            m_cel->setCursorPosition(static_cast<int>(m_cel->text().size()));
        }
        zamknij(QDialog::Accepted);
        return;
    }
    // A click gives a button the focus, so it is sent back to "=" after a step. Button_wstaw
    // receives it when m_k asks for that, and keeps it if it already has it.
    if (m_k.fokusNaWstaw())
        Button_wstaw->setFocus();
    else if (!Button_wstaw->hasFocus())
        Button_rowne->setFocus();
}

void TForm_Kalkulator::ButtonClick(QChar c)
{
    wykonaj(m_k.krok(c));
}

void TForm_Kalkulator::Button_Ctrl_CClick()
{
    // The same text that inserting would put into the field, not the one on the label.
    QGuiApplication::clipboard()->setText(m_k.retval());
    Button_Ctrl_V->setEnabled(true);
    Button_rowne->setFocus();
}

void TForm_Kalkulator::Button_Ctrl_VClick()
{
    const Kalkulator::Skutek s = m_k.wklej(QGuiApplication::clipboard()->text());
    wykonaj(s);
    // Overrides the choice wykonaj made, so that "=" has the focus after a paste even if
    // Button_wstaw had it before. After a closing outcome the focus is left alone.
    if (s == Kalkulator::Skutek::Nic)
        Button_rowne->setFocus();
}

void TForm_Kalkulator::CB_inkognitoClick()
{
    m_k.setInkognito(CB_inkognito->isChecked());
    pokaz();
}

bool TForm_Kalkulator::FormKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    const auto mod = e->modifiers();
    // Decided before the characters below, so a digit or sign pressed with Ctrl does not enter the
    // calculation. The shortcuts obey the enabled state of their buttons.
    if (mod & Qt::ControlModifier) {
        if (key == Qt::Key_C && Button_Ctrl_C->isEnabled()) {
            Button_Ctrl_CClick();
            return true;
        }
        if (key == Qt::Key_V && Button_Ctrl_V->isEnabled()) {
            Button_Ctrl_VClick();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Escape:
        wykonaj(m_k.krok(QChar(Kalkulator::kZamknij)));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ButtonClick(u'=');
        return true;
    case Qt::Key_Backspace:
        ButtonClick(QChar(Kalkulator::kBackspace));
        return true;
    case Qt::Key_PageDown:
        // Page Down counts as handled even when there is nothing to insert.
        if (Button_wstaw->isEnabled())
            ButtonClick(QChar(Kalkulator::kWstaw));
        return true;
    default:
        break;
    }
    // The character decides, so that Shift+5, Shift+8 and Shift+= work on
    // whichever layout produces "%", "*" and "+".
    const QString t = e->text();
    // Arrows and function keys carry no text and stop here.
    if (t.size() != 1)
        return false;
    const QChar c = t.at(0);
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9. A point is
    // sent on as a comma, the character of Button_kropka.
    if ((c.isDigit() && c.unicode() < 128) || QStringLiteral(",./*-+%=").contains(c)) {
        ButtonClick(c == u'.' ? QChar(u',') : c);
        return true;
    }
    return false;
}

bool kalkulatorOtwarty()
{
    return g_otwarty || (Tdm::hasInstance() && dm().kalkulator_uruchomiony);
}

namespace {
void uruchom(QWidget *owner, const std::optional<QString> &start, QLineEdit *cel, bool inkognito)
{
    // exec() runs an event loop of its own, so another call can arrive while the first calculator
    // is still open.
    if (kalkulatorOtwarty())
        return;
    g_otwarty = true;
    if (Tdm::hasInstance())
        dm().kalkulator_uruchomiony = true;
    {
        // The inner block destroys the window before the flags are lowered, so the calculator
        // counts as open until it is gone.
        TForm_Kalkulator f(owner, start, cel, inkognito);
        f.exec();
    }
    g_otwarty = false;
    if (Tdm::hasInstance())
        dm().kalkulator_uruchomiony = false;
}
} // namespace

// A window stands for its focused child, any other widget for itself. If that is not a line edit,
// the calculator opens without a start text and cannot insert. A field that does not echo its text
// normally opens it in Incognito mode.
void Run_Kalkulator(QWidget *sender)
{
    QLineEdit *cel = nullptr;
    QWidget *aktywny = sender;
    if (sender && sender->isWindow() && sender->focusWidget())
        aktywny = sender->focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(aktywny))
        cel = edit;
    std::optional<QString> start;
    bool inkognito = false;
    if (cel) {
        start = Kalkulator::oczysc_liczbe(cel->text().trimmed());
        inkognito = cel->echoMode() != QLineEdit::Normal;
    }
    uruchom(sender, start, cel, inkognito);
}

void Run_Kalkulator(QWidget *sender, double wejscie)
{
    uruchom(sender, Kalkulator::tekst_z_real(wejscie), nullptr, false);
}

void Run_Kalkulator(QWidget *sender, double, const QString &liczba)
{
    uruchom(sender, Kalkulator::tekst_z_liczby(liczba), nullptr, false);
}

} // namespace vimo::dialogi
