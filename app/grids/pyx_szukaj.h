#pragma once

#include "vdialog.h"

#ifndef Q_MOC_RUN
#include "client_dataset.h"
#include <money.h>
#endif

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vimo::grids {

// "Szukanie": what to search for in the current column of a newer grid.
class TPYXForm_szukaj : public dialogi::VDialog
{
    Q_OBJECT
public:
    TPYXForm_szukaj(QWidget *owner, dane::TFieldType typ, const QString &tytul, const QString &wartosc);

    QLabel *Label1 = nullptr;
    QLineEdit *edit = nullptr;
    QLineEdit *JvValidateEditOdchylenie = nullptr;
    QCheckBox *CheckBoxCaseSensitive = nullptr;
    QCheckBox *CheckBoxOdLewej = nullptr;
    QCheckBox *CheckBoxTylkoCyfryLitery = nullptr;
    QCheckBox *CheckBoxSkipSpaces = nullptr;
    // Text columns only: the four options back to how a new search starts.
    QPushButton *btnSetParams = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_anuluj = nullptr;

    void Button_OKClick();
    void domyslneParametry();
    Money odchylenie() const;

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    dane::TFieldType m_typ;
};

} // namespace vimo::grids
