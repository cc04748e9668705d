#pragma once

#include "vdialog.h"

#ifndef Q_MOC_RUN
#include "filtr_dialogu.h"
#endif

#include <QCheckBox>
#include <QGroupBox>

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vimo::grids {

// One condition row of the filter dialog: a column, an operator and the
// value edit that suits the column.
class TFiltrEdit : public QGroupBox
{
    Q_OBJECT
public:
    TFiltrEdit(QWidget *owner, dane::TFiltrowanie *iFlt);

    static int cbFieldLeft() { return 30; }
    static int cbOperatorLeft() { return 200; }
    static int edtValueLeft() { return 350; }
    static int gbLeft() { return 20; }

    // The row as the user left it.
    WierszWarunku wiersz() const;
    bool isActive() const;
    void clear();
    // What the lists do when they close.
    void kolumnaWybrana();
    void operatorWybrany();

    QComboBox *cBoxColumnTitle = nullptr;
    QComboBox *cBoxCondition = nullptr;
    QLineEdit *valTextEdit = nullptr;
    QDoubleSpinBox *valNumEdit = nullptr;
    QDateEdit *valDateEdit = nullptr;

private:
    dane::TFiltrowanie *FIFlt;
};

// One predefined filter's box: "[n]  " and its description.
class TFiltrCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    TFiltrCheckBox(QWidget *owner, int id, dane::TBasicFiltr *filtr);
    int id;
};

// "Filtrowanie tabeli": the predefined filters and one group of conditions
// of the list behind it, applied to that list at once.
class TF_filtruj : public dialogi::VDialog
{
    Q_OBJECT
public:
    TF_filtruj(QWidget *owner, dane::TFiltrowanie *iFlt);
    ~TF_filtruj() override;

    FiltrDialogu &logika() { return *m_logika; }

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rbtnOr = nullptr;
    QRadioButton *rbtnAnd = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnZastosuj = nullptr;
    QPushButton *Button1 = nullptr;
    std::vector<TFiltrEdit *> editList;
    std::vector<TFiltrCheckBox *> checkBoxList;

    void btnTestClick();
    void btnZastosujClick();
    void btnCancelClick();
    void Button1Click();

protected:
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void przenies();
    bool wykonaj(const std::function<void()> &krok);

    std::unique_ptr<FiltrDialogu> m_logika;
};

} // namespace vimo::grids
