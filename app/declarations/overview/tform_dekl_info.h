#pragma once

// The one-firm window "Informacja o deklaracjach.": the firm's VAT-7,
// VAT-UE, VAT-27 and JPK_VAT of the work period, each with its filing, its
// status and what is to be done.

#include "stan_deklaracji.h"

#include <tdm_types.h>
#include <vdialog.h>

class QLabel;

namespace vimo::overview {

class TForm_dekl_info : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres okres);

    // Fills the rows from what was read of the firm.
    void wypelnij(const overview::Trec_dekl &t);

    QLabel *Label_id = nullptr;
    QLabel *Label_nazwa = nullptr;
    QLabel *Label_NIP = nullptr;
    // Per row: VAT-7, VAT-UE, VAT-27, JPK_VAT (Label_cel_V7 ... Label_wyk_jpk).
    QLabel *Label_typ[4] = {};
    QLabel *Label_cel[4] = {};
    QLabel *Label_st[4] = {};
    QLabel *Label_wyk[4] = {};
    QPushButton *Button1 = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

} // namespace vimo::overview
