#include "tform_skala.h"
#include "skale_p.h"

#include "tdm.h"

#include <kolory.h>
#include <stan_pol.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::qkolor;

namespace vimo::rama {

namespace {

// $9ED8C8 as the dialogs' colour is given: blue, green, red.
constexpr TColor kKolorSkal = 0xC8D89E;

} // namespace

TForm_skala::TForm_skala(QWidget *owner)
    : dialogi::VDialog(owner)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kKolorSkal));
    setPalette(p);
    setAutoFillBackground(true);
    Label_tytul = etykieta(QString(), this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    Button_zapisz = przycisk(QStringLiteral("Zapisz [PgDn]"));
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_skala::Button_zapiszClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_skala::Button_escClick);
}

bool TForm_skala::polaCzytelne()
{
    // what a field cannot read is refused there, never saved as 0
    for (kwoty::PoleKwoty *e : findChildren<kwoty::PoleKwoty *>())
        if (!e->przyjmij())
            return false;
    return true;
}

void TForm_skala::Button_zapiszClick()
{
    if (!polaCzytelne())
        return;
    if (!dm().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Zapisać podane wartości?"), 1)) {
        efekt = false;
        zamknij(QDialog::Rejected);
        return;
    }
    zapiszIZamknij();
}

void TForm_skala::zapiszIZamknij()
{
    // A table not saved keeps the editor with what was typed; the save has
    // said why.
    if (zapisz && !zapisz())
        return;
    efekt = true;
    zamknij(QDialog::Accepted);
}

void TForm_skala::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_skala::Button_escClick()
{
    // "Tak" to "Zapisać zmiany?" is the answer to the save's own question.
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] {
            if (polaCzytelne())
                zapiszIZamknij();
        }))
        return;
    efekt = false;
    zamknij(QDialog::Rejected);
}

QString TForm_skala::tekst(Money m, int miejsca)
{
    // as every amount of the program: "120 000,00"
    return kwoty::tekstKwoty(m, miejsca);
}

void TForm_skala::ustaw(QLineEdit *e, Money m, int miejsca)
{
    e->setText(tekst(m, miejsca));
}

// Save and Esc at the bottom right, as every table editor has them.
void TForm_skala::dodajPrzyciski(QVBoxLayout *l)
{
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(Button_zapisz);
    przyciski->addWidget(Button_esc);
    l->addLayout(przyciski);
}

kwoty::PoleKwoty *TForm_skala::pole(const char *nazwa, int miejsca)
{
    // Limits and rates of the tables: twelve digits before the places; a
    // rate has four, an amount in złoty two.
    return new kwoty::PoleKwoty(QString::fromUtf8(nazwa),
                                kwoty::ZakresKwoty::od_do(-999999999999, 999999999999, miejsca), this);
}

bool TForm_skala::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QCheckBox *>(focusWidget())) {
            focusNextChild();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_PageDown:
        return nacisnij(Button_zapisz);
    default:
        return false;
    }
}

} // namespace vimo::rama
