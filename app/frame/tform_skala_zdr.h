#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo::rama {

class TForm_skala_zdr : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_zdr(QWidget *owner, int rok);

    dialogi::PoleKwoty *VE_skali = nullptr;
    dialogi::PoleKwoty *VE_linio = nullptr;
    dialogi::PoleKwoty *CE_skali = nullptr;
    dialogi::PoleKwoty *CE_linio = nullptr;
};

} // namespace vimo::rama
