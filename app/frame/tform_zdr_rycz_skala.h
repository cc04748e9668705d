/*
 * Declares the lump-sum health contribution dialog: two parallel arrays in which equal indexes
 * form one row.
 */
#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo::rama {

class TForm_zdr_rycz_skala : public TForm_skala
{
    Q_OBJECT
public:
    TForm_zdr_rycz_skala(QWidget *owner, int rok);

    std::array<kwoty::PoleKwoty *, 5> CurrencyEdit_do{};
    std::array<kwoty::PoleKwoty *, 5> JvValidateEdit{};
};

} // namespace vimo::rama
