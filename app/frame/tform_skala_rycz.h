#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo::rama {

class TForm_skala_rycz : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_rycz(QWidget *owner, int rok);

    std::array<kwoty::PoleKwoty *, 12> CurrencyEdit{};
    std::array<QCheckBox *, 12> CheckBox{};
    QLabel *Label_aktywne = nullptr;

    // Seven ticked: the unticked boxes are switched off; otherwise all on.
    void CheckBoxClick();
};

} // namespace vimo::rama
