#pragma once

// The firm chooser "Wybór firm" of the overviews across firms.

#include "przeglad_firm.h"

#include <vdialog.h>

class QCheckBox;
class QListWidget;

namespace vimo::rama {

class TForm_firmy_wybor : public dialogi::VDialog
{
    Q_OBJECT
public:
    // `zapis`: the operator's remembered choice (przeglad_firm.h), which
    // ticks the firms at the start.
    TForm_firmy_wybor(QWidget *owner, std::vector<rident_frm> lista_firm, const QString &zapis = QString());

    QListWidget *CheckListBox = nullptr;
    // Every firm at once: greyed while some are ticked and some not.
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    // -1 while shown, 1 after OK, 0 after cancel; the ticked firms in list
    // order and the choice to remember (after OK).
    int ico = -1;
    std::vector<rident_frm> ident_frm;
    QString zapis;

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void CheckBox1Click();
    void ustawWszystkie();

    std::vector<rident_frm> m_lista;
};

} // namespace vimo::rama
