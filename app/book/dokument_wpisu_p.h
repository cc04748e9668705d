#pragma once
// What the documents of the entry forms with a register row take from the
// shared frame.
#include "tform_qx_wpis.h"
#include "wpis_rejestru_p.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace vimo::ksiega {

template<class Dokument>
void TForm_QX_wpis::naglowek_dokumentu(Dokument &x, const TrybRejestru &rejestr) const
{
    x.tryb = tryb();
    if (wariant != 'K') {
        x.tryb.id_pozvat = rejestr.id_pozvat;
        x.tryb.stara_data = rejestr.data_def;
    }
    x.data_vat = TDate::fromQDate(DE_vat->date());
    x.dowod = Edit_dowod->text().trimmed();
    // The investment's document has no book row: neither a description nor
    // a PIT remark.
    if constexpr (requires { x.opis; }) {
        x.opis = CB_opis->currentText().trimmed();
        x.uwagi_pit = Edit_uwagi_pit->text().trimmed();
    }
    x.uwagi = Edit_uwagi->text().trimmed();
    x.uwagi_vat = Edit_uwagi_vat->text().trimmed();
    x.rd = Edit_rd->text().trimmed();
    x.kontrahent = kontrahent();
    x.termin = termin();
    x.data_zapl = data_zapl();
}

} // namespace vimo::ksiega
