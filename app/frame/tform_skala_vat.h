#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo {

class TForm_skala_VAT : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_VAT(QWidget *owner, int rok);

    PoleKwoty *CurrencyEdit1 = nullptr;
    PoleKwoty *CurrencyEdit2 = nullptr;
    PoleKwoty *CurrencyEdit3 = nullptr;
    PoleKwoty *CurrencyEdit2a = nullptr;
    QCheckBox *CB_2a = nullptr;
};

} // namespace vimo
