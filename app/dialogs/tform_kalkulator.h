#pragma once

#include "kalkulator.h"
#include "vdialog.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::dialogi {

// The calculator window; the arithmetic is Kalkulator's.
class TForm_Kalkulator : public VDialog
{
    Q_OBJECT
public:
    // `cel`: the edit field the result may be inserted into (can_back).
    TForm_Kalkulator(QWidget *owner, const std::optional<QString> &start, QLineEdit *cel, bool inkognito);

    // The caption, drawn by the window itself (no border icons).
    QLabel *Label_tytul = nullptr;
    QLabel *Label_wynik = nullptr;
    QLabel *Label_dane = nullptr;
    QLabel *Label_znak = nullptr;
    QPushButton *Button0 = nullptr, *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr,
                *Button4 = nullptr, *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr,
                *Button8 = nullptr, *Button9 = nullptr;
    QPushButton *Button_kropka = nullptr;
    QPushButton *Button_dz = nullptr;
    QPushButton *Button_mn = nullptr;
    QPushButton *Button_od = nullptr;
    QPushButton *Button_do = nullptr;
    QPushButton *Button_proc = nullptr;
    QPushButton *Button_BS = nullptr;
    QPushButton *Button_rowne = nullptr;
    QPushButton *Button_Esc = nullptr;
    QPushButton *Button_wstaw = nullptr;
    QPushButton *Button_Ctrl_C = nullptr;
    QPushButton *Button_Ctrl_V = nullptr;
    QCheckBox *CB_inkognito = nullptr;

    bool can_back = false;

    const Kalkulator &kalkulator() const { return m_k; }

    void ButtonClick(QChar c);
    void Button_Ctrl_CClick();
    void Button_Ctrl_VClick();
    void CB_inkognitoClick();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void wykonaj(Kalkulator::Skutek s);
    void pokaz();

    Kalkulator m_k;
    std::optional<QString> m_start;
    QPointer<QLineEdit> m_cel;
};

// The three ways of opening the calculator. Only one calculator is open at a
// time: a call while one is open does nothing.
// From the focused field of `sender` (a window, or the field itself).
void Run_Kalkulator(QWidget *sender);
// From a number, such as a grid cell's value; never inserts.
void Run_Kalkulator(QWidget *sender, double wejscie);
// From a displayed text; `wejscie` is not used; never inserts.
void Run_Kalkulator(QWidget *sender, double wejscie, const QString &liczba);

// Whether a calculator is open now.
bool kalkulatorOtwarty();

} // namespace vimo::dialogi
