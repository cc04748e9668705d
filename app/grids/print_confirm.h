#pragma once

#include "vdialog.h"

class QLabel;
class QRadioButton;
class QSpinBox;

namespace vimo::grids {

// "Wybierz rodzaj wydruku ..": the summary alone (result 13) or the table
// and the summary for a page range (141); 27 cancels.
class TPrintConfirmForm : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TPrintConfirmForm(QWidget *aOwner);

    static constexpr int kPodsumowanie = 13;
    static constexpr int kTabela = 141;
    static constexpr int kAnuluj = 27;

    QRadioButton *lSumRBtn = nullptr;
    QRadioButton *lAllRBtn = nullptr;
    QPushButton *lOkBtn = nullptr;
    QPushButton *lCancelBtn = nullptr;
    QLabel *lLabelDescription = nullptr;
    QSpinBox *currencyEditPageFrom = nullptr;
    QSpinBox *currencyEditPageTo = nullptr;

    void drukuj();

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokazStrony();
};

} // namespace vimo::grids
