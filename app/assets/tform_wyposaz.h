#pragma once

#include <QWidget>

class QPushButton;

namespace vimo {

namespace grids { class TForm_grid; }

// "Wyposażenie": the firm's equipment, docked in the list frame.
class TForm_wyposaz : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_wyposaz(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_ESC, *Button_Del, *Button_F3, *Button_F4, *Button_L, *Button_druk;

    bool odswiez(int id);
    void FormShow();
    void Button_ESCClick();
    void Button_DelClick();
    void Button_FxClick(QObject *Sender);
    void Button_LClick();
    void Button_drukClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int biezace_id() const;
    void fokusGrida();
    bool m_pokazana = false;
    bool m_zamykanieWolne = false;
};

void pokaz_wyposazenie(QWidget *owner, QWidget *wroc_do);

} // namespace vimo
