#pragma once

#include <vdialog.h>

#include <QStringList>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::firmy {

// The firm's name, NIP and whether it is among the active firms, for a new
// firm or a change of the open one. The caller's save (`zapisz`) runs once
// the fields are accepted: the dialog closes with `ico` 1 when it saved.
class TForm_frm_edit : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_frm_edit(QWidget *owner);

    QLabel *Label_tytul = nullptr;
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_NIP = nullptr;
    QCheckBox *CB_aktywna = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_esc = nullptr;

    int8_t ico = 0;        // 1 saved, 0 cancelled
    bool pokaz_CB = false; // CB_aktywna is shown
    // The caller's save of the fields: false keeps the dialog with what was
    // typed (the save has said why).
    std::function<bool()> zapisz;

    void Button_okClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // The fields as the caller filled them (dialogi::stanPol): Esc asks
    // about a change, as an entry form does.
    QStringList m_naWejsciu;
};

} // namespace vimo::firmy
