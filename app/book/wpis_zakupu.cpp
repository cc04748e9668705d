/*
 * Builds the two optional date rows of a purchase-side entry form and points the form's marker
 * overrides at ZakupyAtr, so editing, showing and changing a marker all work on the one set kept
 * in this form.
 */
#include "wpis_zakupu_p.h"

#include <pole_daty.h>
#include <tfedit_dok_jpk_attr.h>

#include <QCheckBox>
#include <QDateEdit>

namespace vimo::ksiega {

TForm_QX_wpis_zakupu::TForm_QX_wpis_zakupu(QWidget *owner, const Opis &opis) : TForm_QX_wpis(owner, opis) {}

void TForm_QX_wpis_zakupu::daty_zakupu(int poz)
{
    CB_dzaku = new QCheckBox(QStringLiteral("D.zakupu"), this);
    CB_dzaku->setObjectName(QStringLiteral("CB_dzaku"));
    DE_zaku = new dialogi::PoleDaty(this);
    DE_zaku->setObjectName(QStringLiteral("DE_zaku"));
    DE_zaku->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    CB_dwply = new QCheckBox(QStringLiteral("D.wpływu"), this);
    CB_dwply->setObjectName(QStringLiteral("CB_dwply"));
    DE_wply = new dialogi::PoleDaty(this);
    DE_wply->setObjectName(QStringLiteral("DE_wply"));
    DE_wply->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    data_dodatkowa(poz, CB_dzaku, DE_zaku, QStringLiteral("zakupu"));
    // The second box takes the next mask place, so 5 gives 5 and 6; 0 has to stay 0, since 0 + 1
    // would put the receipt box into the mask.
    data_dodatkowa(poz > 0 ? poz + 1 : 0, CB_dwply, DE_wply, QStringLiteral("wpływu"));
}

void TForm_QX_wpis_zakupu::edytuj_znaczniki()
{
    jpk::editZakupyDokJPKAttr(this, ZakupyAtr, false, false);
}

void TForm_QX_wpis_zakupu::pokaz_znaczniki_jpk()
{
    pokaz_znaczniki_zakupu(ZakupyAtr);
}

void TForm_QX_wpis_zakupu::zmiana_znacznika(QLineEdit *e)
{
    zmiana_znacznika_zakupu(ZakupyAtr, e);
}

} // namespace vimo::ksiega
