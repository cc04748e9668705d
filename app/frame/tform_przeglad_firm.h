#pragma once

// The screens of the overviews across firms: the firm chooser "Wybór firm",
// the one-firm window "Informacja o deklaracjach." and the lists of several
// firms' declaration states and posting counts.

#include "przeglad_firm.h"

#include <vdialog.h>

class QLabel;
class QListWidget;
class QTableWidget;

namespace vimo {

class TForm_firmy_wybor : public VDialog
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

class TForm_dekl_info : public VDialog
{
    Q_OBJECT
public:
    TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres okres);

    QLabel *Label_id = nullptr;
    QLabel *Label_nazwa = nullptr;
    QLabel *Label_nip = nullptr;
    // Per row: VAT-7, VAT-UE, VAT-27, JPK.
    QLabel *Label_typ[4] = {};
    QLabel *Label_stan[4] = {};
    QPushButton *Button_esc = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

// A list of several firms, one row each; Esc closes it.
class TForm_lista_firm_info : public VDialog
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

void Statusdeklaracji1Click(QWidget *owner);
void Liczbaksigowa1Click(QWidget *owner);

} // namespace vimo
