#pragma once

#include <vdialog.h>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vimo::import {

// Source kinds of the range dialog.
inline constexpr int kZrodloBaza = 1;
inline constexpr int kZrodloPlik = 2;
inline constexpr int kZrodloJpk = 3;
inline constexpr int kZrodloFaktury = 100;
// Bit 7 of the result: cancelled.
inline constexpr int kAnulowano = 0x80;

// "Podaj zakres importu": the days of the work month, sales or purchases
// and, for sales, the kinds of documents. The result byte becomes the
// review screen's mode.
class TForm_import_zakres : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_import_zakres(QWidget *owner, int od, int do_, int mini, int typ_imp, bool ryczalt);

    int retval = 255;
    int od() const;
    int do_() const;

    QGroupBox *GroupBox_zs;
    QRadioButton *RB_sprz;
    QRadioButton *RB_zak;
    QGroupBox *GroupBox_rodzaj;
    QRadioButton *RB_all;
    QRadioButton *RB_NO_PGF;
    QRadioButton *RB_NO_dok_fisk;
    QRadioButton *RB_NO_PG;
    QSpinBox *e_od;
    QSpinBox *e_do;
    QPushButton *Button_all;
    QPushButton *Button_ok;
    QPushButton *Button_anuluj;

    void Button_okClick();
    void Button_allClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void rodzajZdarzenia();
    void poOd();
    void poDo();
    int m_mini, m_maxi, m_typ;
    bool m_ryczalt;
    bool m_pokazany = false;
};

// Shows the dialog; the chosen days come back in od and do_. The result
// byte, with bit 7 set when cancelled.
int podaj_zakres_importu(QWidget *owner, int &od, int &do_, int mini, int typ_imp, bool ryczalt);

} // namespace vimo::import
