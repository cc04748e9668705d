#pragma once

#include "narzedzia_importu.h"

#include <vdialog.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vimo::import {

// "Wyłącz z księgowania" (or "Dokumenty fiskalne" for tag 2): which rows,
// and what to set on them. The last condition is remembered per firm.
class TForm_imp_opusc : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_imp_opusc(QWidget *owner, int tag, const QString &dokument, bool oznaczony, bool maFP);

    int ico = -1;
    ZakresZmiany zakres() const;
    RodzajZmiany rodzaj() const;
    WarunekZmiany warunek() const;
    // Writes the condition under the per-firm and the all-firms keys.
    void zapamietaj() const;

    QLabel *Label_dok;
    QLabel *Label_status;
    QRadioButton *RB_z_1;
    QRadioButton *RB_z_nn;
    QComboBox *CB_z_nagl;
    QComboBox *CB_z_relacja;
    QLineEdit *Edit_wart;
    QRadioButton *RB_z_all;
    QRadioButton *RB_r_ksieguj;
    QRadioButton *RB_r_opusc;
    QRadioButton *RB_r_odwroc;
    QPushButton *Button_OK;
    QPushButton *Button_esc;

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void CB_z_Change(QObject *zrodlo);
    int m_tag;
    QString m_sekcja;
};

} // namespace vimo::import
