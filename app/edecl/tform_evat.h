#pragma once

// The e-declaration transmitter: one saved declaration row, its working
// folder and status, the task ("Transmisja" or "Tylko XML"), the attachments
// of a VAT-7, and the one run (`Transmiter`) with its answer. A docked
// screen; it hands back the row's id when the row's status changed.

#include "przebieg_edek.h"

#include <ekran_dokowany.h>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace vimo::edecl {

class TForm_eVAT : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    // `parametr`: the attachment letters the list proposes (U, D, Z, T).
    TForm_eVAT(QWidget *owner, db::Connection &f, Rodzaj rodzaj, int id, const QString &parametr,
               UstawieniaTransmitera u);
    ~TForm_eVAT() override;

    QLabel *Label_head = nullptr;
    QLabel *Label_test = nullptr;
    QLabel *Label_komunikat = nullptr;
    QLabel *Label_servis = nullptr;
    QLabel *Label_odp_wys = nullptr;
    QLabel *Label_odp_potw = nullptr;
    QPlainTextEdit *Memo_odp = nullptr;
    QGroupBox *GroupBox_zadanie = nullptr;
    QRadioButton *RB_transmisja = nullptr;
    QRadioButton *RB_xml = nullptr;
    QCheckBox *CB_ZZ = nullptr, *CB_ZT = nullptr, *CB_ZD = nullptr, *CB_ZU = nullptr;
    QGroupBox *GroupBox_edek = nullptr;
    QLineEdit *FilenameEdit_edek = nullptr;
    QLabel *Label_posto = nullptr;   // posto's path, when the run starts posto
    QPushButton *Button_browse_edek = nullptr;
    QPushButton *Button_help_edek = nullptr;
    QLabel *Panel_jaka = nullptr;
    QPushButton *Button_run = nullptr;
    QPushButton *Button_close = nullptr;

    bool bylaZmiana() const { return m_bylaZmiana; }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Button_runClick();
    void Button_closeClick();
    void Button_help_edekClick();
    void Button_browse_edekClick();
    void blokuj(bool b);
    void pokazNadawce(Nadawca n);

    db::Connection &m_f;
    Rodzaj m_rodzaj;
    int m_id;
    QString m_parametr;
    std::unique_ptr<Transmiter> m_t;
    bool m_bylaZmiana = false;
};

// Opens the transmitter for a saved VAT-7 row from the list's F6, with the
// program's settings; true when the row's status changed. The program
// installs it as the VAT-7 list's transmitter.
bool transmiterVat7(QWidget *rodzic, db::Connection &f, int id, const QString &parametr);
// The same for a VAT-UE or VAT-27 row (for their lists' F6).
bool otworzTransmiter(QWidget *rodzic, db::Connection &f, Rodzaj rodzaj, int id, const QString &parametr = {});
// The older sender's download page for the "?" box: the office's setting,
// or a line saying that it is not set.
QString stronaEdek();
// The settings of this workstation and firm.
UstawieniaTransmitera ustawieniaProgramu();
void wlaczTransmiter();

} // namespace vimo::edecl
