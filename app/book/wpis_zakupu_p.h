#pragma once
// What the purchase and costs forms share beyond the frame.
#include "tform_qx_wpis.h"
#include "wpis_rejestru_p.h"

#include <znaczniki_jpk.h>

namespace vimo::ksiega {

// An entry form of the purchase side: its JPK purchase markers, the
// purchase and receipt dates, the register mode with the correcting
// register's panel, and what the linked book row showed of a loaded row.
class TForm_QX_wpis_zakupu : public TForm_QX_wpis
{
    Q_OBJECT
public:
    TForm_QX_wpis_zakupu(QWidget *owner, const Opis &opis);

    // The purchase and receipt dates, following the VAT date until ticked.
    QCheckBox *CB_dzaku = nullptr, *CB_dwply = nullptr;
    QDateEdit *DE_zaku = nullptr, *DE_wply = nullptr;
    // The document's JPK purchase markers.
    jpk::TZakupySet ZakupyAtr;
    // The allowed VAT dates of the register modes.
    QLabel *Label_daty_dop = nullptr;
    // Register mode ('3', '4'): the row, the variant and the dates.
    TrybRejestru rejestr;
    // The correcting register's dates of the corrected document.
    PanelKorekty korekta;

protected:
    // The purchase and receipt dates with their boxes at mask places `poz`
    // and `poz` + 1; `poz` 0 keeps both boxes outside the mask.
    void daty_zakupu(int poz);
    void edytuj_znaczniki() override;
    void pokaz_znaczniki_jpk() override;
    void zmiana_znacznika(QLineEdit *e) override;

    DanePowiazane m_wczytane;
};

} // namespace vimo::ksiega
