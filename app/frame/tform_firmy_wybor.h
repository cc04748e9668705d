#pragma once

// The firm chooser "Wybór firm" of the overviews across firms.

#include "przeglad_firm.h"

#include <vdialog.h>

class QListWidget;

namespace vimo::rama {

class TForm_firmy_wybor : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_firmy_wybor(QWidget *owner, std::vector<rident_frm> lista_firm);

    QListWidget *CheckListBox = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    // -1 while shown, 1 after OK, 0 after cancel; the ticked firms in list order.
    int ico = -1;
    std::vector<rident_frm> ident_frm;

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    std::vector<rident_frm> m_lista;
};

} // namespace vimo::rama
