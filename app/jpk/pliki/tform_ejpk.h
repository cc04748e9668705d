#pragma once

// "JPK - transmiter": one run of the transmission of one stored JPK file or
// JPK_V7 declaration row (TransmisjaJpk does the work; the form shows it).
// While posto runs the form is disabled and the event loop keeps going; the
// answer is shown when posto has ended.

#include "transmisja_jpk.h"

#include <vdialog.h>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vimo::jpk {

// The parts of a JPK_V7 row as its VAT-7 list offers them.
struct CzesciTransmisji
{
    bool dekl = false, ewid = false, dekl_wlaczona = false, ewid_wlaczona = false, bez_roznic = false;
};

class TForm_eJPK : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_eJPK(QWidget *owner, db::Connection &f, const UstawieniaTransmisji &u);

    QLabel *Label_head = nullptr, *Label_komunikat = nullptr, *Label_test = nullptr, *Label_servis = nullptr;
    QLabel *Label_odp_wys = nullptr, *Label_folder_roboczy = nullptr, *Label_posto = nullptr;
    QLabel *Label_no_diff = nullptr;
    QLabel *Label_odp_potw = nullptr;
    QLabel *Panel_jaka = nullptr;
    QGroupBox *GroupBox_edek = nullptr;
    QLineEdit *FilenameEdit_edek = nullptr;
    QPushButton *Button_help_edek = nullptr;
    QPlainTextEdit *Memo_status = nullptr;
    QPushButton *Button_run = nullptr, *Button_close = nullptr;
    QGroupBox *GB_skladowe = nullptr;
    QCheckBox *CB_dekl = nullptr, *CB_ewid = nullptr;

    // Set when the row's status was saved.
    bool byla_zmiana = false;
    TransmisjaJpk &transmisja() { return *m_t; }

    void Button_runClick();
    void CB_Click();
    // The opener's parts of a vat7 row: the boxes ticked and enabled as
    // given, "Nie stwierdzono różnic" when a correction differs in nothing.
    void ustawCzesci(const CzesciTransmisji &c);

protected:
    void showEvent(QShowEvent *e) override;
    // back in the window while the run is refused for the firm's e-mail:
    // the firm's data are read again and a run is possible once it is right
    void changeEvent(QEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // The window grown to the height its contents need now.
    void rosnijDoTresci();
    void koniec(bool uruchomiono, const StanOdpowiedzi &s);
    void Button_help_edekClick();
    // What the run tells, or asks, before posto starts.
    bool uwaga(const QString &tekst, bool pytanie);
    // Whether the transmission's message is the refusal for the e-mail.
    bool bezEmaila() const;

    db::Connection &m_f;
    UstawieniaTransmisji m_u;
    std::unique_ptr<TransmisjaJpk> m_t;
    bool m_pokazana = false;
    bool m_mozna = false;   // a run is possible
    bool m_bezEmaila = false; // the run is refused for the firm's e-mail
    QString m_edek0;        // the older sender's path as shown at first
};

// The program's posto: beside the program's own executable.
QString programPosto();
// The settings of a run from the program's state: the firm, the edition,
// the office's NIP, the test setting, the program folder and posto.
UstawieniaTransmisji ustawieniaProgramu(const QString &tabela, int id, const QString &jaka_dekl);

// The VAT-7 list's "e-Wyslo [F6]" for a JPK_V7 row: the transmitter on the
// vat7 row with the parts the list works out; true when the row's status
// was saved (the list is read again then).
bool wyslij_jpk_v7(QWidget *owner, db::Connection &f, int id, const QString &typ, const CzesciTransmisji &c);

} // namespace vimo::jpk
