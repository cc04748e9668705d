#pragma once

#include <vdialog.h>

#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QFrame;
class QLabel;

namespace vimo::rama {

// "Operatorzy": the operator accounts. The administrator sees and manages
// every account; anyone else only the own one.
class TForm_operatorzy : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_operatorzy(QWidget *owner);

    QTableWidget *DBGrid1 = nullptr;
    QFrame *Panel_edycja = nullptr;
    QLabel *Label_tytul = nullptr;
    QLineEdit *Edit_login = nullptr;
    QLineEdit *Edit_haslo = nullptr;
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_uprawnienia = nullptr;
    QPushButton *Button_dopisz = nullptr;
    QPushButton *Button_zmien = nullptr;
    QPushButton *Button_usun = nullptr;
    QPushButton *Button_zakoncz = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_anuluj = nullptr;

    void Button_dopiszClick();
    void Button_zmienClick();
    void Button_usunClick();
    void Button_OKClick();
    void Button_anulujClick();
    void odswiez();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void edycja(bool tak);
    bool m_nowy = false;
    // The edit panel as it opened (dialogi::stanPol): Esc asks about a
    // change, as an entry form does.
    QStringList m_naWejsciu;
};

} // namespace vimo::rama
