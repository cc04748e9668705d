#pragma once

#include "vdialog.h"

#include "zmiana_daty.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;

namespace vimo::dialogi {

// Sets the work date to today or to any other day; the caller stores the
// answer in data_robocza.
class TForm_data : public VDialog
{
    Q_OBJECT
public:
    // `dzis`: the system date the dialog offers and shows.
    explicit TForm_data(QWidget *owner, QDate dzis = QDate::currentDate());

    QLabel *Label_data_sys = nullptr;
    QDateEdit *DateEdit_data = nullptr;
    QPushButton *Button_zmien_date = nullptr;
    QPushButton *Button_systemowa = nullptr;
    QPushButton *Button_anuluj = nullptr;

    rresult efekt;

    void Button_zmien_dateClick();
    void Button_systemowaClick();
    void Button_anulujClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    QDate m_dzis;
};

} // namespace vimo::dialogi
