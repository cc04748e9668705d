#pragma once

#include "tform_skala.h"

#include <array>

class QCheckBox;
class QLabel;

namespace vimo::rama {

class TForm_skala_pit : public TForm_skala
{
    Q_OBJECT
public:
    TForm_skala_pit(QWidget *owner, int rok);

    std::array<kwoty::PoleKwoty *, 4> CurrencyEdit_od{};
    std::array<kwoty::PoleKwoty *, 4> CurrencyEdit_do{};
    std::array<kwoty::PoleKwoty *, 4> JvValidateEdit{};
    std::array<QPushButton *, 4> Button_inf{};
    kwoty::PoleKwoty *CurrencyEdit_minus = nullptr;
    QCheckBox *CB_wolna = nullptr;
    kwoty::PoleKwoty *JvValidateEdit_lin = nullptr;
    // The yearly limit of the health contribution deducted from income.
    kwoty::PoleKwoty *CurrencyEdit_lim_zdr = nullptr;

    // The bracket rows after one whose limit ends the scale are hidden.
    void pokazProgi();

private:
    std::array<QList<QWidget *>, 4> m_wiersze;
};

} // namespace vimo::rama
