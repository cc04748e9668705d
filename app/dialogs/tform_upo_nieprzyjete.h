#pragma once

#include "upo_pola.h"
#include "vdialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vimo::dialogi {

// A receipt not taken as proof of a filing, shown as posto shows a receipt
// taken ("Wyświetl UPO"): its fields labelled, the ministry's verdict, then
// each of its Blad texts on a row of its own.
class TForm_upo_nieprzyjete : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_upo_nieprzyjete(QWidget *owner);

    // `tytul`: the row's note; `pola`: the receipt read (polaUpo).
    void ustaw(const QString &tytul, const PolaUpo &pola);

    QLabel *Label_tytul = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *Button_zamknij = nullptr;

protected:
    // Esc closes it, as its button and its close box do.
    bool FormKeyDown(QKeyEvent *e) override;

    void resizeEvent(QResizeEvent *e) override;
};

} // namespace vimo::dialogi
