#pragma once

#include <ekran_dokowany.h>
#include <tdm_types.h>

#include <QWidget>

class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::ksiega {

// "Rejestr korekt kosztów": the book's correction and re-inclusion rows of
// a date range, docked in the list frame; F9 re-includes a correction.
class TForm_korPIT : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_korPIT(grids::TForm_grid *owner, const raktywna_ksiega &ksiega, QDate d1, QDate d2);

    grids::TForm_grid *forma_grida;
    raktywna_ksiega akt_ksiega;
    QDate d1, d2;
    int temp_id_return = -1;
    QPushButton *Button_druk, *Button_esc, *Button_R, *Button_L, *Button_F9;

    bool odswiez(int id);
    void Button_escClick();
    void Button_RClick();
    void Button_LClick();
    void Button_drukClick();
    void Button_F9Click();

protected:
    void FormShow() override;

private:
    void fokus();
};

// The book browser's R: asks for the range and docks the list, which hands
// back (`id`, the book's id_ret_kor_pit) the last re-inclusion it posted
// when it closes. nullptr when the range was not given.
grids::TForm_grid *pokaz_rejestr_korekt(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega);

} // namespace vimo::ksiega
