/*
 * Declares a dialog that pairs an editable grid with a SerwisSql object: the handlers pass typed
 * statements to that object, and the grid shows the dataset it returns. The controls are public
 * and created by the constructor, while the service is reached through serwis().
 */
#pragma once

#include "servis_sql.h"
#include "vdialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vimo::grids {

class TJvDBGrid;

// The service screen: support staff run their own SQL against the main or
// the firm database, edit the result and write it back.
class TForm_servisgrid : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_servisgrid(QWidget *owner);
    ~TForm_servisgrid() override;

    QLabel *Panel_GORNY = nullptr;
    QGroupBox *GroupBox_conn = nullptr;
    QRadioButton *RadioButton_wspolne = nullptr;
    QRadioButton *RadioButton_frm = nullptr;
    QGroupBox *GroupBox_command1 = nullptr;
    QRadioButton *RadioButton_simple = nullptr;
    QLabel *Label_select = nullptr;
    QLineEdit *Edit_rubryki = nullptr;
    QLabel *Label_FROM = nullptr;
    QLineEdit *Edit_tabela = nullptr;
    QLabel *Label_WHERE = nullptr;
    QLineEdit *Edit_WHERE = nullptr;
    QLabel *Label_quoted = nullptr;
    QLineEdit *Edit_quoted = nullptr;
    QRadioButton *RadioButton_free = nullptr;
    QLineEdit *Edit_free = nullptr;
    QPushButton *Button_show = nullptr;
    QLabel *Label_komenda = nullptr;
    // Bound to a dataset only between a successful Button_showClick and the next command or exit.
    TJvDBGrid *JvDBGrid1 = nullptr;
    QLabel *Label_wait = nullptr;
    QPushButton *Button_commit = nullptr;
    QPushButton *Button_delete = nullptr;
    QPushButton *Button_refresh = nullptr;
    QPushButton *Button_next = nullptr;
    QPushButton *Button_esc = nullptr;

    void Button_showClick();
    void Button_commitClick();
    void Button_deleteClick();
    void Button_refreshClick();
    void Button_nextClick();
    void Button_escClick();

    // Gives out the live object, not a copy. Code that ends its result through this reference must
    // first detach JvDBGrid1, as the handlers do.
    SerwisSql &serwis() { return m_serwis; }

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // Switches the buttons that need an open result.
    void przyciskiWyniku(bool on);
    SerwisSql m_serwis;
};

} // namespace vimo::grids
