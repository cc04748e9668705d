/*
 * Builds small Qt widgets and layouts with their look and limits already set; each widget is owned
 * by the parent passed in, while the button row comes back without one.
 */
#include "kontrolki_wpisu_p.h"

#include "tform_qx_wpis.h"

#include <dlugosc_pola.h>
#include <kolory.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vimo::dialogi::qkolor;

namespace vimo::ksiega {

void koloruj_tlo(QWidget *w, TColor kolor)
{
    // Without this a child widget leaves its background unpainted, and the new Window colour would
    // not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qkolor(kolor));
    w->setPalette(p);
}

QLabel *tytul_formy(const QString &tekst, QWidget *rodzic)
{
    auto *l = new QLabel(tekst, rodzic);
    l->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

QLineEdit *pole_dowodu(QWidget *rodzic)
{
    auto *e = new QLineEdit(rodzic);
    e->setObjectName(QStringLiteral("Edit_dowod"));
    // The same number is posted to the book and to the register, so the box is tied to both
    // columns.
    dialogi::wKolumnach(e, {{"KPR", "DOWOD"}, {"REJ", "DOWOD"}});
    return e;
}

kwoty::PoleKwoty *pole_kwoty(QWidget *rodzic, const QString &nazwa, const kwoty::ZakresKwoty &zakres)
{
    auto *e = new kwoty::PoleKwoty(nazwa, zakres, rodzic);
    e->setText(TForm_QX_wpis::tekstKwoty(Money()));
    return e;
}

void zolty_gdy_pusty(QLineEdit *e)
{
    // Text of spaces alone counts as empty; an empty style sheet takes the yellow off again.
    auto zolty = [e] {
        e->setStyleSheet(e->text().trimmed().isEmpty() ? QStringLiteral("background: yellow") : QString());
    };
    QObject::connect(e, &QLineEdit::textChanged, e, zolty);
    // textChanged fires only on a change, so the starting state is coloured here.
    zolty();
}

QLabel *pomoc_daty(QWidget *rodzic)
{
    auto *l = new QLabel(QStringLiteral("[D] dziś, [-] wczoraj, [+] jutro"), rodzic);
    l->setObjectName(QStringLiteral("Label_help_data"));
    QSizePolicy p = l->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    l->setSizePolicy(p);
    l->hide();
    return l;
}

QHBoxLayout *wiersz_przyciskow(QPushButton *ok, QPushButton *esc)
{
    // Has no parent yet: the caller must put it into a layout or widget.
    auto *pr = new QHBoxLayout;
    pr->addStretch();
    pr->addWidget(ok);
    pr->addWidget(esc);
    return pr;
}

} // namespace vimo::ksiega
