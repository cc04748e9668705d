/*
 * Edits the invoicing settings in a modal dialog: the seller's printed data, three accounts with
 * one chosen, the VAT method, payment terms and three short VAT texts. On showing, the settings
 * are read through dm() and spread over the widgets, and a snapshot of the fields is taken for the
 * cancel question. OK gathers the widgets back into an rfv_konf, writes it through dm() and closes
 * only if the write succeeds. One table of edits and members serves both directions.
 */
#include "tform_rv_ustaw.h"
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

TForm_RV_ustaw::TForm_RV_ustaw(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("FAKTUROWANIE - USTAWIENIA"));
    auto *l = new QVBoxLayout(this);
    auto *gDane = new QGroupBox(QStringLiteral(" Dane drukowane na fakturach "), this);
    auto *g = new QGridLayout(gDane);
    Edit_nazwa = poleFv(gDane, "Edit_nazwa", 130);
    Edit_adres = poleFv(gDane, "Edit_adres", 130);
    Edit_nazwisko = poleFv(gDane, "Edit_nazwisko", 30);
    Edit_miasto = poleFv(gDane, "Edit_miasto", 30);
    Edit_konto1 = poleFv(gDane, "Edit_konto1", 40);
    Edit_konto2 = poleFv(gDane, "Edit_konto2", 40);
    Edit_konto3 = poleFv(gDane, "Edit_konto3", 40);
    // The common parent gDane makes these three exclude each other, so at most one account is
    // chosen.
    RB1 = new QRadioButton(gDane);
    RB2 = new QRadioButton(gDane);
    RB3 = new QRadioButton(gDane);
    g->addWidget(new QLabel(QStringLiteral("Nazwa"), gDane), 0, 0);
    g->addWidget(Edit_nazwa, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Adres"), gDane), 1, 0);
    g->addWidget(Edit_adres, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Nazwisko \nwystawiającego"), gDane), 2, 0);
    g->addWidget(Edit_nazwisko, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Miejsce wystawienia"), gDane), 3, 0);
    g->addWidget(Edit_miasto, 3, 1, 1, 2);
    // Pairs each account with its radio button. Rows 0 to 3 are taken by the fields above, so
    // index i lands in row 4 + i: the second account (i = 1) is in row 5.
    const std::pair<QLineEdit *, QRadioButton *> konta[] = {{Edit_konto1, RB1}, {Edit_konto2, RB2}, {Edit_konto3, RB3}};
    const char *podpisy[] = {"Konto", "Konto2", "Konto3"};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(podpisy[i]), gDane), 4 + i, 0);
        g->addWidget(konta[i].first, 4 + i, 1);
        g->addWidget(konta[i].second, 4 + i, 2);
    }
    l->addWidget(gDane);

    auto *dol = new QHBoxLayout;
    dol->addWidget(grupaWyliczaniaVat(this, QStringLiteral(" Domyślny sposób wyliczania VAT "), RB_wprzod, RB_wtyl));
    auto *gPl = new QGroupBox(QStringLiteral(" Domyślny sposób płatności "), this);
    auto *lp = new QGridLayout(gPl);
    Edit_forma = poleFv(gPl, "Edit_forma", 15);
    VE_dni = new QSpinBox(gPl);
    VE_dni->setObjectName(QStringLiteral("VE_dni"));
    // The spin box clamps to this range: stored days of 400 would be shown as 370, and saved as
    // 370 on OK.
    VE_dni->setRange(0, 370);
    lp->addWidget(new QLabel(QStringLiteral("Forma"), gPl), 0, 0);
    lp->addWidget(Edit_forma, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Termin (dni)"), gPl), 1, 0);
    lp->addWidget(VE_dni, 1, 1);
    dol->addWidget(gPl);
    auto *gRc = new QGroupBox(QStringLiteral("Odwr.obc."), this);
    auto *lr = new QVBoxLayout(gRc);
    Edit_rc_1 = poleFv(gRc, "Edit_rc_1", 5);
    Edit_rc_2 = poleFv(gRc, "Edit_rc_2", 5);
    Edit_rc_3 = poleFv(gRc, "Edit_rc_3", 5);
    for (QLineEdit *e : {Edit_rc_1, Edit_rc_2, Edit_rc_3})
        lr->addWidget(e);
    dol->addWidget(gRc);
    l->addLayout(dol);

    l->addLayout(przyciskiFv(*this, QStringLiteral("OK [PgDn]"), true));
    connect(Button_OK, &QPushButton::clicked, this, &TForm_RV_ustaw::Button_OKClick);
    // Cancel closes the dialog only when zamknacBezZmian returns true. It is given the snapshot
    // from showEvent() and a way to save, which is the same handler as OK.
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
            zamknij(QDialog::Rejected);
    });
}

namespace {

// The settings' texts and the edits that hold them.
std::array<std::pair<QLineEdit *, QString rfv_konf::*>, 11> polaUstawien(const TForm_RV_ustaw &f)
{
    // Pointers to members let ustaw() and odczytaj() walk the same list, one writing the edits and
    // the other reading them. A new text setting needs a row here and a larger array size.
    return {{{f.Edit_nazwa, &rfv_konf::nazwa},
             {f.Edit_adres, &rfv_konf::adres},
             {f.Edit_nazwisko, &rfv_konf::nazwisko},
             {f.Edit_miasto, &rfv_konf::miasto},
             {f.Edit_konto1, &rfv_konf::konto1},
             {f.Edit_konto2, &rfv_konf::konto2},
             {f.Edit_konto3, &rfv_konf::konto3},
             {f.Edit_forma, &rfv_konf::forma},
             {f.Edit_rc_1, &rfv_konf::vat_rc_1},
             {f.Edit_rc_2, &rfv_konf::vat_rc_2},
             {f.Edit_rc_3, &rfv_konf::vat_rc_3}}};
}

} // namespace

void TForm_RV_ustaw::ustaw(const rfv_konf &k)
{
    konf_fv = k;
    for (const auto &[e, pole] : polaUstawien(*this))
        e->setText(k.*pole);
    // The chosen account is stored as its text, not as a number, so the button is found by
    // comparing. With konto2 and konto both "B" and konto3 "C", RB2 is checked. If two accounts
    // match, the later one wins; if neither konto3 nor konto2 does, RB1 is checked.
    if (k.konto3 == k.konto)
        RB3->setChecked(true);
    else if (k.konto2 == k.konto)
        RB2->setChecked(true);
    else
        RB1->setChecked(true);
    (k.wprzod ? RB_wprzod : RB_wtyl)->setChecked(true);
    VE_dni->setValue(k.dni);
}

// Starts from a new rfv_konf, not from konf_fv, and fills it from the widgets.
rfv_konf TForm_RV_ustaw::odczytaj() const
{
    rfv_konf k;
    for (const auto &[e, pole] : polaUstawien(*this))
        k.*pole = e->text();
    // Must follow the loop, which fills konto1 to konto3. With RB2 checked and "B" in the second
    // edit, konto becomes "B"; with neither RB2 nor RB3 checked it takes konto1.
    k.konto = RB2->isChecked() ? k.konto2 : RB3->isChecked() ? k.konto3 : k.konto1;
    k.wprzod = RB_wprzod->isChecked();
    k.dni = VE_dni->value();
    return k;
}

void TForm_RV_ustaw::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    ustaw(dm().konfFV());
    // Taken after ustaw(), so the loaded values are the baseline; taken earlier, the loading
    // itself would look like a change by the user.
    m_naWejsciu = dialogi::stanPol(this);
    Edit_nazwa->setFocus();
}

void TForm_RV_ustaw::Button_OKClick()
{
    // Makes the spin box take in text still being typed, as when OK is given by key while the
    // field has the focus, so odczytaj() reads the current number.
    VE_dni->interpretText();
    konf_fv = odczytaj();
    // Not written, the dialog keeps what was typed; the writing has said why.
    if (!dm().konfFV(konf_fv))
        return;
    zamknij(QDialog::Accepted);
}

bool TForm_RV_ustaw::FormKeyDown(QKeyEvent *e)
{
    return klawiszDialogu(this, e, Button_OK, Button_esc);
}

void pokaz_ustawienia_fv(QWidget *owner)
{
    TForm_RV_ustaw f(owner);
    f.exec();
}

} // namespace vimo::faktury
