/*
 * Declares a dialog for choosing a start and an end date: the range sits in one private ZakresDat,
 * read from outside through zakres(), while the widgets are public pointers that stay null until
 * something creates them.
 */
#pragma once

#include "vdialog.h"
#include "zakres_dat.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vimo::dialogi {

class TForm_dwiedaty : public VDialog
{
    Q_OBJECT
public:
    TForm_dwiedaty(QWidget *owner, QDate od, QDate do_);

    QLabel *Label_od = nullptr;
    QDateEdit *DateEdit_od = nullptr;
    QLabel *Label_do = nullptr;
    QDateEdit *DateEdit_do = nullptr;
    QGroupBox *GroupBox_daty = nullptr;
    QRadioButton *RadioButton_dzis = nullptr;
    QRadioButton *RadioButton_mcdodzis = nullptr;
    QRadioButton *RadioButton_br = nullptr;
    QRadioButton *RadioButton_dowolne = nullptr;
    QPushButton *Button_dm = nullptr, *Button_dp = nullptr;
    QPushButton *Button_mm = nullptr, *Button_mp = nullptr;
    QPushButton *Button_rm = nullptr, *Button_rp = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_anuluj = nullptr;

    // The reference points into the dialog, so a caller that needs the range after the dialog is
    // destroyed must copy it first.
    const ZakresDat &zakres() const { return m_zakres; }

    void RadioClick(ZakresDat::Tryb t);
    void KrokClick(int krok);
    void DateEdit_odExit();
    void DateEdit_doExit();
    void Button_okClick();
    void Button_anulujClick();

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokaz();
    // The radio, step and exit handlers take no dates, so this member is what carries the range
    // between calls.
    ZakresDat m_zakres;
};

// On OK writes both dates back and returns true; on cancel leaves them.
bool podaj_zakres_dat(QWidget *owner, QDate &od, QDate &do_);

} // namespace vimo::dialogi
