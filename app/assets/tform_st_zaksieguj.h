#pragma once

#include <functional>

#include <pole_daty.h>
#include <pole_kwoty.h>

#include "amortyzacja.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::srodki {

// "Zaksięguj amortyzację": the day, document, description, amount and
// remarks of the month's depreciation row.
class TForm_st_zaksieguj : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_st_zaksieguj(QWidget *owner, const srodki::rdo_zaksiegowania &d);

    srodki::rdo_zaksiegowania do_zaksiegowania;
    int ico = 255; // 255 open, 1 post, 0 do not post

    QSpinBox *VE_dz;
    QLabel *Label_mc_rok;
    QLineEdit *Edit_nr, *Edit_opis, *Edit_uwagi;
    kwoty::PoleKwoty *VE_kwota;
    QPushButton *Button_OK, *Button_anuluj;

    // What the dialog hands back: the values typed.
    srodki::rdo_zaksiegowania wynik() const;
    int dzien() const;
    void Button_OKClick();
    // The caller's posting of what is typed, run when the posting is
    // confirmed, before the form closes: false (the book refused and it was
    // said) keeps the form open with what was typed, to be posted again.
    std::function<bool()> zapis;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;

private:
    void zaksieguj();
    // The posting as proposed (dialogi::stanPol): Esc over a change asks
    // whether to post it.
    QStringList m_naWejsciu;
};

} // namespace vimo::srodki
