/*
 * Lets the user choose between the cumulative and the per-period method of lump-sum tax and keeps
 * the choice in konf.rycz_narast and in the configuration store. Each show sets the radio buttons
 * from the loaded setting and takes a snapshot of them. OK and Enter store the choice through
 * zapisz_wariant_ryczaltu, while Esc and the cancel button first compare the screen with that
 * snapshot.
 */
#include "tform_rycz_war.h"

#include "stan_pol.h"
#include "tdm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vimo::ryczalt {

bool zapisz_wariant_ryczaltu(bool narastajaco)
{
    // An unchanged choice returns before the store is touched, so confirming the dialog without a
    // change writes nothing.
    if (narastajaco == konf.rycz_narast)
        return false;
    // The loaded setting keeps the choice for the run even when the write
    // fails; the store reports its own failure.
    konf.rycz_narast = narastajaco;
    dm().konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("rycz_narast"), Tdm::tnb2s(narastajaco));
    return true;
}

TForm_rycz_war::TForm_rycz_war(QWidget *parent) : dialogi::OknoModalne(parent)
{
    setWindowTitle(QStringLiteral("Wariant podatku dla ryczałtu"));
    // Without the title bar's close button the dialog is left through its two buttons or their
    // keys, which run the handlers below.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC8, 0xD8, 0x9E));
    setPalette(pal);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Sposób wyliczania podatku dochodowego dla firm ryczałtowych.")));
    l->addWidget(new QLabel(QStringLiteral("Wybrany wariant na etapie wyliczania podatku skutkuje ostrzeżeniem\n"
                                           "w przypadku niezgodności wybranej metody z ustawieniem. ")));
    auto *g = new QGroupBox(QStringLiteral(" Wybierz: "));
    auto *lg = new QVBoxLayout(g);
    RadioButton1 = new QRadioButton(QStringLiteral("Wariant 1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Wariant 2"));
    lg->addWidget(RadioButton1);
    lg->addWidget(new QLabel(QStringLiteral("Metoda \"narastająca\": przychód, składki na ubezpieczenie i podatek\n"
                                            "wyliczany jest narastająco (zawsze od początku roku) \n"
                                            "Uruchamiana klawiszem [F6]")));
    lg->addWidget(RadioButton2);
    lg->addWidget(new QLabel(QStringLiteral("Metoda \"za okres rozliczeniowy\" : przychód, składki na ubezpieczenie i podatek\n"
                                            "wyliczany jest za okes rozliczeniowy podatnika (miesiąc lub kwartał)\n"
                                            "Uruchamiana klawiszem [L]")));
    l->addWidget(g);
    auto *p = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("OK [Enter]"));
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"));
    // A focused button that is not auto-default passes Enter on to the dialog, so keyPressEvent
    // treats Enter as OK even when the cancel button has the focus.
    Button_OK->setAutoDefault(false);
    Button_esc->setAutoDefault(false);
    p->addStretch();
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_rycz_war::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_rycz_war::Button_escClick);
}

void TForm_rycz_war::showEvent(QShowEvent *e)
{
    dialogi::OknoModalne::showEvent(e);
    RadioButton1->setChecked(konf.rycz_narast);
    RadioButton2->setChecked(!konf.rycz_narast);
    // The snapshot must follow both setChecked calls. Taken earlier, it would hold the previous
    // state of the buttons, and Esc would see a change the user never made.
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_rycz_war::Button_OKClick()
{
    zapisz_wariant_ryczaltu(RadioButton1->isChecked());
    setZamykanieWolne(true);
    accept();
}

void TForm_rycz_war::Button_escClick()
{
    // Saving from the question runs Button_OKClick, which accepts the dialog itself. A false
    // result therefore ends here, before reject().
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
        return;
    setZamykanieWolne(true);
    reject();
}

void TForm_rycz_war::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button_OKClick();
        return;
    case Qt::Key_Escape:
        Button_escClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace vimo::ryczalt
