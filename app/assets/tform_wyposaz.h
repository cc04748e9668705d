/*
 * Declares the button panel of the equipment list, which works on the grid frame given as its
 * owner and keeps no rows itself, and the function that opens the two together.
 */
#pragma once

#include <ekran_dokowany.h>

#include <QWidget>

class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::srodki {

// "Wyposażenie": the firm's equipment, docked in the list frame.
class TForm_wyposaz : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_wyposaz(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_ESC, *Button_Del, *Button_F3, *Button_F4, *Button_L, *Button_druk;

    // id is the row to stand on after the read, 0 for none.
    bool odswiez(int id);
    void FormShow() override;
    void Button_ESCClick();
    void Button_DelClick();
    void Button_FxClick(QObject *Sender);
    void Button_LClick();
    void Button_drukClick();

protected:

private:
    int biezace_id() const;
    void fokusGrida();
};

void pokaz_wyposazenie(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::srodki
