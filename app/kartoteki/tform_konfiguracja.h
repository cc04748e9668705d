#pragma once

#include <QStringList>

#include <vdialog.h>

#include <functional>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace vimo::kartoteki {

// "Konfiguracja": the program's settings of the configuration store.
class TForm_konfiguracja : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_konfiguracja(QWidget *owner);

    QTabWidget *PC = nullptr;
    QCheckBox *CB_druk_def = nullptr;
    QCheckBox *CB_auto_druk_dekr = nullptr;
    QCheckBox *CB_grid_zera = nullptr;
    QComboBox *CB_grid_font = nullptr;
    QCheckBox *CB_bold = nullptr;
    QCheckBox *CB_numer = nullptr;
    QCheckBox *CB_zak = nullptr;
    QCheckBox *CB_sprz = nullptr;
    QCheckBox *CB_koszt = nullptr;
    QCheckBox *CB_pelna = nullptr;
    QCheckBox *CB_w_rej = nullptr;
    QCheckBox *CB_servis_jid = nullptr;
    QCheckBox *CB_wer_bind = nullptr;
    QLineEdit *DE_backup = nullptr;
    QSpinBox *VE_dni = nullptr;
    QCheckBox *CB_kopia = nullptr;
    QLineEdit *Edit_gus_host = nullptr;
    QSpinBox *VE_gus_port = nullptr;
    QCheckBox *CB_edek_test = nullptr;
    // The ministry's encryption certificate of the JPK gateway, production
    // and test apart: the chosen file, its subject and end of validity.
    QLineEdit *Edit_cert_mf_prod = nullptr;
    QLineEdit *Edit_cert_mf_test = nullptr;
    QPushButton *Button_cert_mf_prod = nullptr;
    QPushButton *Button_cert_mf_test = nullptr;
    QLabel *Label_cert_mf_prod = nullptr;
    QLabel *Label_cert_mf_test = nullptr;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_zastosuj = nullptr;
    // The page shown before the current change.
    int pokazywany_panel = 0;
    // The service password prompt; by default the frame's (tests replace it).
    std::function<int(QWidget *, const QString &)> pytajHaslo;
    // The file chooser of the certificates; by default Qt's (tests replace it).
    std::function<QString(QWidget *, const QString &)> wybierzPlik;

    void FormShow();
    // Copies the controls into konf and writes every key; false when one
    // could not be written (the writing has said why).
    bool zastosuj();
    void Button_zastosujClick();
    void Button_zapiszClick();
    void Button_escClick();
    void PCChange(int strona);
    // Chooses the certificate file of the gateway and shows what it holds.
    void wybierzCertyfikatMf(bool test);

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void pokazCertyfikatMf(bool test, const QString &plik);
    bool m_zmieniam = false;
    // The settings as shown or last applied: Esc asks about what differs.
    QStringList m_naWejsciu;
};

// Shows the dialog modally.
void pokaz_konfiguracje(QWidget *owner);

} // namespace vimo::kartoteki
