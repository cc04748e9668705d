#pragma once

#include <QDialog>

class QCloseEvent;
class QShowEvent;

namespace vimo::dialogi {

// What every modal dialog of the program shares, with or without the key
// handling of VDialog:
// - pierwszePokazanie() runs once, at the first show, after QDialog's own
//   showEvent; a dialog shown again by a second exec() keeps what it showed;
// - the window's own close box (and Alt+F4) does nothing until the dialog
//   closes itself or lets it through (setZamykanieWolne), so that nothing is
//   left half-entered.
class OknoModalne : public QDialog
{
    Q_OBJECT
public:
    explicit OknoModalne(QWidget *owner);

    // Whether a close request that did not come through the dialog's own
    // close is honoured.
    void setZamykanieWolne(bool wolne) { m_zamykanieWolne = wolne; }
    bool zamykanieWolne() const { return m_zamykanieWolne; }
    // True from the first show on (already while pierwszePokazanie() runs).
    bool pokazanaJuz() const { return m_pokazana; }
    // At the first show the dialog is widened, where its size allows, until
    // the title bar shows the whole title; for dialogs whose size no rule sets.
    void setSzerokoscTytulu(bool tak) { m_szerokoscTytulu = tak; }

protected:
    virtual void pierwszePokazanie() {}
    // Ends the dialog with the modal result `wynik`, past the close guard.
    void zakonczZWynikiem(int wynik);
    // True while zakonczZWynikiem() runs or once the close is let through.
    bool zamkniecieDozwolone() const { return m_zamykam || m_zamykanieWolne; }

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_pokazana = false;
    bool m_zamykanieWolne = false;
    bool m_zamykam = false;
    bool m_szerokoscTytulu = false;
};

} // namespace vimo::dialogi
