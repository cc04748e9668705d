/*
 * Lets the user pick how incomes and losses of several sources are summed, and stores the pick in
 * konf and through dm(). The constructor builds the window and checks the radio button for the
 * current setting. OK and Enter lead to Button_OKClick, the cancel button and Esc to
 * Button_escClick. Both handlers set m_zamykam before they close the dialog, and closeEvent tests
 * that flag.
 */
#include "tform_pit5_war.h"

#include <stan_pol.h>
#include <tdm.h>

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vimo::pit5 {

TForm_PIT5_war::TForm_PIT5_war(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_PIT5_war"));
    setWindowTitle(QStringLiteral("Wariant PIT-5"));
    auto *u = new QVBoxLayout(this);
    u->addWidget(new QLabel(QStringLiteral("Sposób wyliczania dochodu/straty w podatku dochodowym."), this));
    u->addWidget(new QLabel(QStringLiteral("Wybrany wariant jest istotny tylko w przypadku sumowania dochodów\n"
                                           "z więcej niż jednej firmy lub z więcej niż jednego najmu."),
                            this));
    auto *g = new QGroupBox(QStringLiteral(" Wybierz: "), this);
    auto *gu = new QVBoxLayout(g);
    RadioButton1 = new QRadioButton(QStringLiteral("Wariant 1"), g);
    gu->addWidget(RadioButton1);
    gu->addWidget(new QLabel(QStringLiteral("Sumaryczny dochód jest różnicą pomiędzy sumą przychodów \n"
                                            "z wszystkich firm (lub najmów) pomniejszony o sumę kosztów."),
                             g));
    RadioButton2 = new QRadioButton(QStringLiteral("Wariant 2"), g);
    gu->addWidget(RadioButton2);
    gu->addWidget(new QLabel(QStringLiteral("Sumaryczny dochód jest sumą dochodów z poszczególnych firm (lub najmów)\n"
                                            "Sumaryczna strata jest sumą strat z poszczególnych firm (lub najmów)"),
                             g));
    u->addWidget(g);
    auto *przyklad = new QLabel(QStringLiteral("np.:                 DOCHÓD    STRATA\n"
                                               "Firma 1                 100         0\n"
                                               "Firma 2                   0        20\n"
                                               "______________________________________\n"
                                               "RAZEM  w war.1           80         0\n"
                                               "RAZEM  w war.2          100        20"),
                                this);
    // The sample table is lined up with blanks, so it needs a font of fixed width.
    przyklad->setFont(QFont(QStringLiteral("Courier")));
    u->addWidget(przyklad);
    auto *b = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("OK [Enter]"), this);
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    b->addStretch();
    b->addWidget(Button_OK);
    b->addWidget(Button_esc);
    u->addLayout(b);
    (konf.pit5_wariant == 1 ? RadioButton1 : RadioButton2)->setChecked(true);
    // Taken after the radio button is checked; earlier, the initial selection itself would count
    // as a change and Esc would ask about it.
    m_naWejsciu = dialogi::stanPol(this);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_PIT5_war::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_PIT5_war::Button_escClick);
}

void TForm_PIT5_war::Button_OKClick()
{
    const int wybrany = RadioButton1->isChecked() ? 1 : 2;
    // Any stored value but 1 counts as 2, as when the button is checked on opening. A stored 0
    // confirmed as variant 2 is therefore not written.
    const int zapisany = konf.pit5_wariant == 1 ? 1 : 2;
    if (wybrany != zapisany) {
        konf.pit5_wariant = int8_t(wybrany);
        dm().konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("pit5_wariant"), QString::number(wybrany));
    }
    m_zamykam = true;
    accept();
}

void TForm_PIT5_war::Button_escClick()
{
    // The saving callback is Button_OKClick itself, so a pick saved from the question takes the
    // same path as OK. A false return keeps the dialog open.
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
        return;
    m_zamykam = true;
    reject();
}

// Esc must not reach QDialog, whose own handling rejects the dialog without asking about a changed
// variant.
void TForm_PIT5_war::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        Button_OKClick();
    else if (e->key() == Qt::Key_Escape)
        Button_escClick();
    else
        QDialog::keyPressEvent(e);
}

// The flag starts false, so the close button of the window frame does nothing and cannot bypass
// the question asked on Esc.
void TForm_PIT5_war::closeEvent(QCloseEvent *e)
{
    // Only the two buttons close it.
    if (!m_zamykam)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Modal; the result of exec() is not needed because Button_OKClick has already stored the choice.
void pokaz_wariant_pit5(QWidget *owner)
{
    TForm_PIT5_war f(owner);
    f.exec();
}

} // namespace vimo::pit5
