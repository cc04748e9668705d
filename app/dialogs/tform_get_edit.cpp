/*
 * Asks for one line of text and lets OK through once its trimmed length reaches the minimum. A
 * caller creates the form, calls ustaw(), runs exec() and then reads klawisz, as the two functions
 * at the end do. Typing runs Edit1Change(), which drives the OK button and the error label. With
 * pytajOZmiany set, Esc first compares the fields with the state taken at the end of ustaw().
 */
#include "tform_get_edit.h"

#include "kolory.h"
#include "teksty.h"
#include "stan_pol.h"
#include "tform_info.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vimo::dialogi {

TForm_get_edit::TForm_get_edit(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Wprowadź:"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(clMoneyGreen));
    setPalette(p);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Label_blad = new QLabel(this);
    Label_blad->setObjectName(QStringLiteral("Label_blad"));
    Label_blad->hide();
    QPalette pb = Label_blad->palette();
    pb.setColor(QPalette::WindowText, Qt::red);
    Label_blad->setPalette(pb);
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addWidget(Edit1);
    v->addWidget(Label_blad);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_OK);
    h->addWidget(Button_esc);
    v->addLayout(h);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm_get_edit::Edit1Change);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_get_edit::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_get_edit::Button_escClick);
}

void TForm_get_edit::ustaw(const QString &prompt, const QString &tekst, int minimum, int maksimum)
{
    const DwieLinie d = podzielPrompt(prompt);
    Label1->setText(d.pierwsza);
    Label2->setText(d.druga);
    Label2->setVisible(!d.druga.isEmpty());
    // Both limits must be in place before setText() below, because textChanged runs Edit1Change()
    // at once and that reads minimumi.
    minimumi = minimum;
    maximumi = maksimum;
    Edit1->setMaxLength(std::max(1, maksimum));
    Edit1->show();
    // Marks the coming change as the form's own, so a short initial text disables OK without
    // showing the error label.
    pierwszy = true;
    // left() with a negative count returns the whole string, hence the floor of 0.
    Edit1->setText(tekst.left(std::max(0, maksimum)));
    // setText reports no change when the text stays the same (an empty
    // initial text), but the OK button must still follow the minimum.
    if (pierwszy)
        Edit1Change();
    // Taken last, since a state from before setText() would make the initial text count as a
    // change on Esc.
    m_naWejsciu = stanPol(this);
}

void TForm_get_edit::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    const QFontMetrics fm(Edit1->font());
    // Room is kept for the characters that can still be typed, measured as wide W's: with a
    // maximum of 10 and the text "abc", 7 of them are added.
    const int brak = std::max<qsizetype>(0, maximumi - Edit1->text().trimmed().size());
    int w = fm.horizontalAdvance(Edit1->text() + QString(brak, QLatin1Char('W'))) + 40;
    if (const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen())
        w = std::min(w, ekran->geometry().width() - 40);
    // The layout's own hint comes after the screen limit and wins over it, so the prompt and the
    // buttons keep their width. On a screen 1920 wide a long text is first cut to 1880.
    w = std::max(w, sizeHint().width());
    resize(w, sizeHint().height());
    setMinimumSize(size());
    Label_blad->setText(QStringLiteral("Tekst za krótki, min. ") + QString::number(minimumi)
                        + QStringLiteral(" zn."));
    Edit1->setFocus();
}

void TForm_get_edit::Edit1Change()
{
    // Blanks at the ends do not count towards the minimum, though the text is handed back with
    // them.
    const qsizetype n = Edit1->text().trimmed().size();
    Button_OK->setEnabled(n >= minimumi);
    if (pierwszy)
        pierwszy = false;
    else
        Label_blad->setVisible(n < minimumi);
}

void TForm_get_edit::Button_OKClick()
{
    // Checked again although a short text disables the button, because Button_escClick() can call
    // this method directly through its lambda. Returning here leaves klawisz at 27.
    if (Edit1->text().trimmed().size() < minimumi) {
        pokaz_info(Edit1, QStringLiteral("UWAGA"), QStringLiteral("Wprowadzono za krótki tekst"),
                   QStringLiteral("Minimum ") + QString::number(minimumi) + QStringLiteral(" zn."),
                   clYellow, clBlack);
        return;
    }
    if (zapisz && !zapisz())
        return;
    klawisz = 13;
    zamknij(QDialog::Accepted);
}

void TForm_get_edit::Button_escClick()
{
    // The early return matters when the lambda has already confirmed the text: going on would
    // overwrite its 13 with 27.
    if (pytajOZmiany && !zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
        return;
    klawisz = 27;
    zamknij(QDialog::Rejected);
}

bool TForm_get_edit::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        if (Button_OK->isEnabled()) {
            Button_OK->setFocus();
            nacisnij(Button_OK);
        }
        // The key counts as handled even when OK is disabled, so Enter on a short text does
        // nothing.
        return true;
    case Qt::Key_Escape:
        nacisnij(Button_esc);
        return true;
    default:
        return false;
    }
}

void podaj_tekst(QWidget *owner, const QString &prompt, const QString &tekst, int minimum, int maksimum,
                 refekt &wynik, bool pytajOZmiany)
{
    // Cleared first, so that a cancelled box leaves no text from an earlier use of the same wynik.
    wynik.ok = false;
    wynik.text.clear();
    TForm_get_edit f(owner);
    f.pytajOZmiany = pytajOZmiany;
    f.ustaw(prompt, tekst, minimum, maksimum);
    f.exec();
    if (f.klawisz == 13) {
        wynik.ok = true;
        wynik.text = f.Edit1->text();
    }
}

bool podaj_tekst_do_zapisu(QWidget *owner, const QString &prompt, const QString &tekst, int minimum, int maksimum,
                           const std::function<bool(QWidget &, const QString &)> &zapisz)
{
    TForm_get_edit f(owner);
    f.pytajOZmiany = true;
    f.ustaw(prompt, tekst, minimum, maksimum);
    // Inside the lambda zapisz is the function's parameter, not the form's field of that name.
    // Capturing by reference holds because exec() returns before f and the parameter go away.
    f.zapisz = [&] { return zapisz(f, f.Edit1->text()); };
    f.exec();
    return f.klawisz == 13;
}

} // namespace vimo::dialogi
