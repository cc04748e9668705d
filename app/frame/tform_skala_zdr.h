#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo {

class TForm_skala_zdr : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_zdr(QWidget *owner, int rok);

    PoleKwoty *VE_skali = nullptr;
    PoleKwoty *VE_linio = nullptr;
    PoleKwoty *CE_skali = nullptr;
    PoleKwoty *CE_linio = nullptr;
};

} // namespace vimo
