#pragma once

#include "vdialog.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vimo::dialogi {

// A blank modal dialog that the caller fills with its own labels and edits
// (children of SB) before showing it, then reads back.
class TForm_empty : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_empty(QWidget *owner);

    QLabel *Label_tytul = nullptr;
    // The parent for the caller's controls; it scrolls when they reach past it.
    QWidget *SB = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    bool ico = false;  // confirmed with OK
    // The caller's save of its controls, run at OK: false keeps the dialog
    // with what was typed (the save has said why).
    std::function<bool()> zapisz;

    // Gives one of the caller's edits the form's Enter handling (Edit_KeyPress).
    void uzyjEdit_KeyPress(QWidget *edit);

    // Enter in a caller's edit: the focus moves to the next control in tab
    // order, controls outside the tab order included.
    void Edit_KeyPress(QWidget *edit);
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    QScrollArea *m_przewijanie = nullptr;
    // Guarded pointers rather than a set emptied on each edit's destroyed():
    // the edits go in QWidget's destructor, after this class's members.
    std::vector<QPointer<QWidget>> m_edytyEnter;
};

} // namespace vimo::dialogi
