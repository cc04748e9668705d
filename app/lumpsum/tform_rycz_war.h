#pragma once

#include <okno_modalne.h>

#include <QStringList>

class QPushButton;
class QRadioButton;

namespace vimo::ryczalt {

// "Wariant podatku dla ryczałtu": the default method of the lump-sum tax,
// the installation-wide setting rycz_narast.
class TForm_rycz_war : public dialogi::OknoModalne
{
    Q_OBJECT
public:
    explicit TForm_rycz_war(QWidget *parent = nullptr);

    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button_OK;
    QPushButton *Button_esc;

public slots:
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The variant as it was read at the show (dialogi::stanPol): Esc over
    // another one asks whether to save it.
    QStringList m_naWejsciu;
};

// Stores the chosen method when it differs from the loaded setting; true
// when something was written.
bool zapisz_wariant_ryczaltu(bool narastajaco);

} // namespace vimo::ryczalt
