#pragma once

#include "okno_modalne.h"

class QKeyEvent;
class QPushButton;

namespace vimo::dialogi {

// The frame every modal dialog of the program shares (the first show and
// the close guard of OknoModalne), and beyond it:
// - the form sees each key before its controls do (FormKeyDown), and a key it
//   handles does not reach the focused control;
// - it refuses every close request except through zamknij(), which the
//   buttons and timers that may close the form call.
class VDialog : public OknoModalne
{
    Q_OBJECT
public:
    explicit VDialog(QWidget *owner);
    ~VDialog() override;

    // Closes the form with the given modal result, bypassing the guard.
    void zamknij(int wynik = 0);

    void reject() override;
    void accept() override;

    // Presses the button as its key would: only while it is visible and enabled.
    bool nacisnij(QPushButton *b);

    // A button that is never the dialog's default, so Enter only does what
    // the form's key handler says.
    QPushButton *przycisk(const QString &tekst, QWidget *rodzic = nullptr);

protected:
    // The form's key handler: return true when the key was handled.
    // Enter and Esc are swallowed whatever it returns, unless
    // m_przepuscEnter lets Enter through to the focused control.
    virtual bool FormKeyDown(QKeyEvent *e);

    bool eventFilter(QObject *o, QEvent *e) override;

    bool m_przepuscEnter = false;

private:
    bool m_przekazuje = false;
};

} // namespace vimo::dialogi
