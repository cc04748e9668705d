/*
 * Lets the user change an invoice's number, dates and payment form in a small dialog and leaves
 * the saving to the `zapis` callback. polaNaglowkaFv fills in the field members, so it has to run
 * before the rows are laid out. OK closes the dialog once `zapis` agrees; Esc first compares the
 * fields with the snapshot taken when the dialog was first shown.
 */
#include "tform_fv_nagl.h"
#include "dialogi_fv_p.h"
#include "ekrany_fv_p.h"

#include <stan_pol.h>
#include <tdm.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace vimo::faktury {

namespace {

QDateEdit *dataNagl(QWidget *rodzic, const char *nazwa)
{
    // A date of the header may be empty: the program's day 0.
    auto *e = new dialogi::PoleDaty(QString::fromLatin1(nazwa), true, rodzic);
    e->setCalendarPopup(true);
    return e;
}

} // namespace

TForm_FV_nagl::TForm_FV_nagl(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Zmiana nagłówka faktury"));
    auto *g = new QGridLayout(this);
    QHBoxLayout *nr = polaNaglowkaFv(*this, dataNagl);
    g->addWidget(new QLabel(QStringLiteral("Nr"), this), 0, 0);
    g->addLayout(nr, 0, 1);
    const std::pair<const char *, QWidget *> wiersze[] = {{"Data sprzedaży", DE_sprz},
                                                          {"Data wystawienia", DE_wyst},
                                                          {"Termin zapłaty", DE_termin},
                                                          {"Forma płatności", Edit_forma}};
    int w = 1;
    for (const auto &[podpis, pole] : wiersze) {
        g->addWidget(new QLabel(QString::fromUtf8(podpis), this), w, 0);
        g->addWidget(pole, w++, 1);
    }
    g->addWidget(CB_mpp, w++, 1);
    g->addLayout(przyciskiFv(*this, QStringLiteral("Zapisz [PgDn]"), false), w, 0, 1, 2);
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        // Text still being typed is turned into a value first, so that `zapis` reads what is on
        // the screen even when the field has not lost the focus.
        for (QDateEdit *d : {DE_sprz, DE_wyst, DE_termin})
            d->interpretText();
        VE_numer_2->interpretText();
        // An unset callback counts as consent; a false result keeps the dialog open.
        if (zapis && !zapis())
            return;
        zamknij(QDialog::Accepted);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OK->click(); }))
            zamknij(QDialog::Rejected);
    });
}

void TForm_FV_nagl::pierwszePokazanie()
{
    dialogi::VDialog::pierwszePokazanie();
    // Taken at showing, not in the constructor, so values filled in between do not count as the
    // user's changes.
    m_naWejsciu = dialogi::stanPol(this);
}

bool TForm_FV_nagl::FormKeyDown(QKeyEvent *e)
{
    return klawiszDialogu(this, e, Button_OK, Button_esc);
}

} // namespace vimo::faktury
