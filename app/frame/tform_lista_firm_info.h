#pragma once

// The lists of several firms' declaration states and posting counts.

#include "przeglad_firm.h"

#include <vdialog.h>

class QTableWidget;

namespace vimo::rama {

// A list of several firms, one row each; Esc closes it.
class TForm_lista_firm_info : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_lista_firm_info(QWidget *owner, const QString &tytul, const QStringList &kolumny,
                          const std::vector<QStringList> &wiersze);

    QTableWidget *Grid = nullptr;
    QPushButton *Button_esc = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

} // namespace vimo::rama
