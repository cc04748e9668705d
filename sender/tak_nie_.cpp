/*
 * Asks a question with two buttons and returns which was chosen. askConfirmation fills a box on
 * the stack, has it laid out for the text and runs it; the buttons, Enter and Esc all end it
 * through done() with their own code. The text height worked out by ulozDlaTekstu is kept and
 * reused at each later resize.
 */
#include "tak_nie_.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace posto {

TForm_tak_nie::TForm_tak_nie(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint)
{
    setObjectName("Form_tak_nie");
    resize(586, 144);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 213, 164));
    setPalette(p);
    QFont f("Tahoma");
    f.setPixelSize(13);
    setFont(f);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont fl = f;
    fl.setPixelSize(15);
    fl.setBold(true);
    Label1->setFont(fl);
    Label1->setGeometry(8, 24, 570, 56);
    Label1->setMinimumSize(570, 50);
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(128, 99, 150, 25);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(296, 99, 150, 25);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

void TForm_tak_nie::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    (sel == 2 ? Button2 : Button1)->setFocus();
}

void TForm_tak_nie::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        done(27);
        return;
    }
    // Enter presses the focused button, never a default one.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (Button2->hasFocus())
            done(2);
        else if (Button1->hasFocus())
            done(1);
        // Enter is swallowed even when neither button has focus, so QDialog cannot act on it.
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_tak_nie::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Label1->setGeometry(8, 24, qMax(570, width() - 16), wysokoscTekstu);
}

void TForm_tak_nie::ulozDlaTekstu()
{
    // a text of more lines than the box was drawn for takes its height
    // whole: the buttons and the box move down with it
    wysokoscTekstu = qMax(56, Label1->heightForWidth(qMax(570, width() - 16)));
    // The offsets repeat the constructor's layout: a 56 high text gives buttons at 99 and a box of
    // 144, a 100 high one gives 143 and 188.
    Button1->move(Button1->x(), 43 + wysokoscTekstu);
    Button2->move(Button2->x(), 43 + wysokoscTekstu);
    resize(width(), 88 + wysokoscTekstu);
    Label1->setGeometry(8, 24, qMax(570, width() - 16), wysokoscTekstu);
}

// Text and focus must be set before the layout and exec(), which read them. Closing by the window
// frame gives 0, so callers should test for the code they act on.
int askConfirmation(QWidget *owner, const QString &title, const QString &text, const QString &first,
                    const QString &second, int focus, const QColor &color)
{
    TForm_tak_nie box(owner);
    box.Label1->setText(text);
    QPalette p = box.Label1->palette();
    p.setColor(QPalette::WindowText, color);
    box.Label1->setPalette(p);
    box.Button1->setText(first);
    box.Button2->setText(second);
    box.setWindowTitle(title.trimmed().isEmpty() ? QString("Wybierz !!") : title);
    box.sel = focus;
    box.ulozDlaTekstu();
    return box.exec();
}

} // namespace posto
