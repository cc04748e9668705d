/*
 * Builds the form that corrects an invoice's buyer: NIP, name and address, the last two with a
 * continuation field each. The caller fills the fields and sets zapis before exec; the first
 * showing then records what they hold, so that Esc can tell whether anything changed. Button_OK
 * checks a typed NIP, runs zapis and only then closes as accepted.
 */
#include "tform_fv_kon_cd.h"
#include "dialogi_fv_p.h"
#include "ekrany_fv_p.h"

#include <odmowa_pola.h>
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

TForm_FV_kon_cd::TForm_FV_kon_cd(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Nabywca"));
    auto *g = new QGridLayout(this);
    auto *tytul = new QLabel(QStringLiteral("Zmiana danych nabywcy"), this);
    QFont f = tytul->font();
    f.setBold(true);
    tytul->setFont(f);
    g->addWidget(tytul, 0, 0, 1, 2);
    Edit_NIP = poleFv(this, "Edit_NIP", "FV_LISTA", "NABYWCA_NIP");
    Edit_nazwa = poleFv(this, "Edit_nazwa", "FV_LISTA", "NABYWCA_NZW");
    Edit_nazwa_plus = poleFv(this, "Edit_nazwa_plus", "FV_LISTA", "CD_NABYWCA_NZW");
    Edit_adres = poleFv(this, "Edit_adres", "FV_LISTA", "NABYWCA_ADR");
    Edit_adres_plus = poleFv(this, "Edit_adres_plus", "FV_LISTA", "CD_NABYWCA_ADR");
    const std::pair<const char *, QLineEdit *> wiersze[] = {{"NIP", Edit_NIP},
                                                            {"Nazwa", Edit_nazwa},
                                                            {"Nazwa c.d.", Edit_nazwa_plus},
                                                            {"Adres", Edit_adres},
                                                            {"Adres c.d.", Edit_adres_plus}};
    int w = 1;
    for (const auto &[podpis, pole] : wiersze) {
        auto *lab = new QLabel(QString::fromUtf8(podpis), this);
        lab->setToolTip(QStringLiteral("Do wydruku faktury"));
        g->addWidget(lab, w, 0);
        // w ends one past the last field: the fields take rows 1 to 5 and the buttons below land
        // in row 6.
        g->addWidget(pole, w++, 1);
        pole->setMinimumWidth(420);
    }
    // Must run before the two connects, which already use Button_OK and Button_esc.
    g->addLayout(przyciskiFv(*this, QStringLiteral("Zapisz [PgDn]"), false), w, 0, 1, 2);
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        // the buyer's NIP typed, as the invoice's own editor takes it; the
        // invoice's as it stood is kept
        if (const QString p = Tdm::powod_nip_kontrahenta(Edit_NIP->text()); Edit_NIP->isModified() && !p.isEmpty()) {
            Edit_NIP->setFocus(Qt::OtherFocusReason);
            kwoty::pokazOdmowe(Edit_NIP, p, Edit_NIP->text());
            return;
        }
        // With no zapis set the form simply closes as accepted.
        if (zapis && !zapis())
            return;
        zamknij(QDialog::Accepted);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        // A save chosen here is a click on Button_OK, so it meets the same NIP check and zapis.
        if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OK->click(); }))
            zamknij(QDialog::Rejected);
    });
}

void TForm_FV_kon_cd::pierwszePokazanie()
{
    dialogi::VDialog::pierwszePokazanie();
    // Taken here and not in the constructor, since the caller fills the fields in between and its
    // values would otherwise count as changes.
    m_naWejsciu = dialogi::stanPol(this);
}

bool TForm_FV_kon_cd::FormKeyDown(QKeyEvent *e)
{
    // Up in the last field steps back to the one before it; this must come before klawiszDialogu,
    // which gets the remaining keys.
    if (e->key() == Qt::Key_Up && Edit_adres_plus->hasFocus()) {
        focusPreviousChild();
        return true;
    }
    return klawiszDialogu(this, e, Button_OK, Button_esc);
}

} // namespace vimo::faktury
