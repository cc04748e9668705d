#pragma once

#include <tdm_types.h>
#include <vdialog.h>

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vimo::dialogi { class EdytorSciezki; }
namespace vimo::import {

// "Import danych z zewnątrz - konfiguracja": which source the firm's import
// reads, the sibling database's login and the folders of the file choosers.
class TForm_mag_cgf : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_mag_cgf(QWidget *owner);

    void wypelnij(const rdanebazy &d);

    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    QGroupBox *GroupBox3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QCheckBox *CheckBox_login;
    QCheckBox *CheckBox_haslo;
    QPushButton *Button_test;
    QLabel *Label_error;
    dialogi::EdytorSciezki *FNedit;
    dialogi::EdytorSciezki *FNedit_jpk;
    QPushButton *Button_zast;
    QPushButton *Button_OK;
    QPushButton *Button_esc;

    void Button_OKClick(int tag);
    void Button_testClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    void pierwszePokazanie() override;

private:
    void RadioButtonClick();
    // The settings as they opened or were last applied (dialogi::stanPol):
    // Esc asks about a change, as an entry form does.
    QStringList m_naWejsciu;
};

// The menu's "Lokalizacja plików importu".
void konfiguracja_importu(QWidget *owner);

} // namespace vimo::import
