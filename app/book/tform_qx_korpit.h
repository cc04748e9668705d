#pragma once

#include <pole_kwoty.h>

#include <tdm_types.h>

#include "dialog_dnia_ksiegi.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::ksiega {

// The prefill of a re-inclusion: the correction row's texts and amount.
struct rwsadkor
{
    QString dowod, opis, uwagi, uwagipit;
    Money kwota;
    int id_powt = 0;
};

// "Korekta kosztów": a book row that takes an unpaid cost out of the book
// (mode 0, picked from the list of the book's costs) or puts a corrected
// one back (mode 1); no register row goes with it.
class TForm_QX_korPIT : public DialogDniaKsiegi
{
    Q_OBJECT
public:
    explicit TForm_QX_korPIT(QWidget *owner);

    int8_t mode = 0;
    int min_day = 1;
    int id_poz_koryg = -1;
    raktywna_ksiega akt_ksiega;
    rwsadkor wsad;

    QLabel *Panel_tyt, *Label_daty_dop, *Label_uwaga, *Label_czekaj;
    QLineEdit *Edit_dowod, *Edit_opis, *Edit_uwagi, *Edit_uwagi_pit, *Edit_komentarz;
    kwoty::PoleKwoty *CE_kwota;
    QWidget *Panel_tabela;
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton *Button_koszty, *Button_OK, *Button_ESC;

    void Button_kosztyClick();
    void Button_OKClick();
    void Button_ESCClick();

protected:
    void pierwszePokazanie() override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // The correction as typed; the dates of the cost list only choose.
    QStringList stanWpisu() const override;

private:
    // Posts the correction as typed, its question answered.
    void zapisz();
};

// A new correction, from the book's choice of the kind of entry; modal.
// Returns the new row's id or 0.
int pokaz_korekte_kosztow(QWidget *owner, const raktywna_ksiega &ksiega, int min_day);
// A re-inclusion of the correction `wsad` names, from the correction list.
int pokaz_powtorne_zaliczenie(QWidget *owner, const raktywna_ksiega &ksiega, const rwsadkor &wsad, int min_day);

} // namespace vimo::ksiega
