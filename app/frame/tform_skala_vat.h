/*
 * Declares the dialog for one year's VAT rates; its fields are public, so the calling code can
 * fill and read them directly.
 */
#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo::rama {

class TForm_skala_VAT : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_VAT(QWidget *owner, int rok);

    kwoty::PoleKwoty *CurrencyEdit1 = nullptr;
    kwoty::PoleKwoty *CurrencyEdit2 = nullptr;
    kwoty::PoleKwoty *CurrencyEdit3 = nullptr;
    kwoty::PoleKwoty *CurrencyEdit2a = nullptr;
    QCheckBox *CB_2a = nullptr;
};

} // namespace vimo::rama
