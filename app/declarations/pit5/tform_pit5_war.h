#pragma once

// "Wariant PIT-5": how incomes and losses of several sources are summed;
// the choice is the setting konfiguracja / pit5_wariant (1 or 2).

#include <QDialog>
#include <QStringList>

class QRadioButton;
class QPushButton;

namespace vimo::pit5 {

class TForm_PIT5_war : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_PIT5_war(QWidget *owner);

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    void Button_OKClick();
    void Button_escClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_zamykam = false;
    // The variant as it was read (dialogi::stanPol): Esc over another one
    // asks whether to save it.
    QStringList m_naWejsciu;
};

void pokaz_wariant_pit5(QWidget *owner);

} // namespace vimo::pit5
