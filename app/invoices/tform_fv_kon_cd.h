#pragma once

#include <functional>

#include <vdialog.h>

#include <QStringList>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::faktury {

// "Nabywca": the buyer of an approved invoice with its continuation texts.
class TForm_FV_kon_cd : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_FV_kon_cd(QWidget *owner);
    QLineEdit *Edit_NIP, *Edit_nazwa, *Edit_nazwa_plus, *Edit_adres, *Edit_adres_plus;
    QPushButton *Button_OK, *Button_esc;
    // The caller's save of what is typed, run by "Zapisz" before the form
    // closes: false (the save refused and said so) keeps the form open
    // with what was typed.
    std::function<bool()> zapis;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    void pierwszePokazanie() override;

private:
    // The fields as the caller filled them (dialogi::stanPol): Esc over a
    // change asks whether to save it.
    QStringList m_naWejsciu;
};

} // namespace vimo::faktury
