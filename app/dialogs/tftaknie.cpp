/*
 * Asks a question with two buttons and returns 1 or 2 for the button, or 27 for Esc. tak_nie
 * builds the dialog, ustaw fills it and fits its height to the message, and exec runs it. ustaw
 * also reads the global takNieRozmiarCzcionki, which a caller can set beforehand.
 */
#include "tftaknie.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vimo::dialogi {

// Pixel size of the message in the next dialog. ustaw puts it back to 16 after reading it, so
// another size has to be set before each call that needs it.
int takNieRozmiarCzcionki = 16;

TFTakNie::TFTakNie(QWidget *owner)
    : VDialog(owner)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(206, 239, 255));
    setPalette(p);
    resize(586, 189);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The memo never keeps the focus.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette pm = Memo1->palette();
    pm.setColor(QPalette::Base, QColor(223, 255, 255));
    pm.setColor(QPalette::Text, QColor(0, 0, 128));
    Memo1->setPalette(pm);

    Button1 = przycisk(QString());
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = przycisk(QString());
    Button2->setObjectName(QStringLiteral("Button2"));
    for (auto *b : {Button1, Button2})
        b->setFixedSize(150, 25);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(3, 3, 3, 6);
    v->addWidget(Memo1, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button1);
    h->addSpacing(20);
    h->addWidget(Button2);
    h->addStretch();
    v->addLayout(h);

    connect(Button1, &QPushButton::clicked, this, &TFTakNie::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFTakNie::Button2Click);
}

void TFTakNie::ustaw(const QString &caption, const QString &komunikat, const QString &przycisk1,
                     const QString &przycisk2, int pierwszyFokus)
{
    QFont f = Memo1->font();
    f.setPixelSize(takNieRozmiarCzcionki);
    Memo1->setFont(f);
    takNieRozmiarCzcionki = 16;

    QString tekst = komunikat;
    // The pairs go first: replacing CR alone would turn a CR LF into two breaks.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(QStringLiteral("\n") + tekst + QStringLiteral("\n   "));
    QTextOption opt = Memo1->document()->defaultTextOption();
    opt.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(opt);

    // Counts the lines parted by breaks, with the two added around the message; a long line that
    // wraps counts once.
    const int linie = Memo1->document()->blockCount();
    int wys = std::max(2, linie * QFontMetrics(f).height()) + 10;
    constexpr int kWysokoscMemo = 149;  // the memo in the designed 586 x 189 window
    // At 19 pixels a line, a one-line message has 3 lines and wys 67, so the window shrinks by 82
    // to 107. Twelve lines in all give 238 and a growth of 89; growth stops at 200. The change is
    // relative to the current height, so ustaw suits a fresh dialog.
    const int roznica = std::min(200, wys - kWysokoscMemo);
    resize(width(), height() + roznica);

    Button1->setText(przycisk1);
    Button2->setText(przycisk2);
    setWindowTitle(caption.trimmed().isEmpty() ? QStringLiteral("Wybierz !!") : caption);
    // 2 puts the focus on the second button, another value on the first; showEvent applies it.
    sel = pierwszyFokus;
}

void TFTakNie::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    (sel == 2 ? Button2 : Button1)->setFocus();
}

void TFTakNie::closeEvent(QCloseEvent *e)
{
    // The close box answers as the second button does.
    e->ignore();
    zamknij(2);
}

void TFTakNie::Button1Click()
{
    zamknij(1);
}

void TFTakNie::Button2Click()
{
    zamknij(2);
}

bool TFTakNie::FormKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    switch (key) {
    case Qt::Key_Escape:
        zamknij(27);
        return true;
    // Swallowed because a push button would otherwise use these keys to move the focus.
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With neither button focused the key is consumed and nothing is answered.
        if (Button2->hasFocus())
            Button2Click();
        else if (Button1->hasFocus())
            Button1Click();
        return true;
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text().toUpper();
    if (t.size() != 1 || !t.at(0).isLetterOrNumber())
        return false;
    // An empty caption yields a null character, which cannot equal the letter or digit typed. With
    // the captions "Tak" and "Nie", the N key answers 2.
    auto pierwsza = [](const QPushButton *b) {
        const QString s = b->text().trimmed();
        return s.isEmpty() ? QChar() : s.at(0).toUpper();
    };
    // When both captions begin with the same letter, the second button wins.
    if (pierwsza(Button2) == t.at(0)) {
        Button2Click();
        return true;
    }
    if (pierwsza(Button1) == t.at(0)) {
        Button1Click();
        return true;
    }
    return false;
}

int tak_nie(QWidget *owner, const QString &caption, const QString &komunikat, const QString &przycisk1,
            const QString &przycisk2, int pierwszyFokus)
{
    TFTakNie f(owner);
    f.ustaw(caption, komunikat, przycisk1, przycisk2, pierwszyFokus);
    return f.exec();
}

} // namespace vimo::dialogi
