#pragma once

// The one-firm window "Informacja o deklaracjach." of the overviews across
// firms.

#include "przeglad_firm.h"

#include <vdialog.h>

class QLabel;

namespace vimo::rama {

class TForm_dekl_info : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres okres);

    QLabel *Label_id = nullptr;
    QLabel *Label_nazwa = nullptr;
    QLabel *Label_nip = nullptr;
    // Per row: VAT-7, VAT-UE, VAT-27, JPK.
    QLabel *Label_typ[4] = {};
    QLabel *Label_stan[4] = {};
    QPushButton *Button_esc = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

} // namespace vimo::rama
