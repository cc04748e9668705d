/*
 * Declares the dialog for one year's health contribution parameters, with public fields that the
 * calling code fills and reads.
 */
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

    kwoty::PoleKwoty *VE_skali = nullptr;
    kwoty::PoleKwoty *VE_linio = nullptr;
    kwoty::PoleKwoty *CE_skali = nullptr;
    kwoty::PoleKwoty *CE_linio = nullptr;
};

} // namespace vimo::rama
