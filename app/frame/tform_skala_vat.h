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

    dialogi::PoleKwoty *CurrencyEdit1 = nullptr;
    dialogi::PoleKwoty *CurrencyEdit2 = nullptr;
    dialogi::PoleKwoty *CurrencyEdit3 = nullptr;
    dialogi::PoleKwoty *CurrencyEdit2a = nullptr;
    QCheckBox *CB_2a = nullptr;
};

} // namespace vimo::rama
