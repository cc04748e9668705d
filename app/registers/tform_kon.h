#pragma once

#include <ekran_dokowany.h>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::registers {

// "Kontrahenci": the firm's contractors, docked in the lower panel of the
// common list frame. Opened from the menu to maintain them, or from the
// contractor chooser to pick one (Enter).
class TForm_kon : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_kon(grids::TForm_grid *owner, int idstart, const QString &nipstart, const QString &logostart);

    grids::TForm_grid *forma_grida;
    int idstart = 0;
    QString nipstart;
    QString logostart;

    QPushButton *Button_esc, *Button_Del, *Button_F3, *Button_F4, *Button_enter, *Button_GUS;
    QLabel *Label_czekaj;

    // Re-reads the list (rows not deleted) and stands on `id` when given.
    bool odswiez(int id);
    int biezace_id() const;

    void Button_escClick();
    void Button_DelClick();
    void Button_FxClick(QObject *Sender);
    void Button_enterClick();
    void Button_GUSClick();

protected:

private:
    void FormShow() override;
    void ustawPozycje();
    void fokusGrida();
    bool m_zamknieta = false;
};

// Creates the frame "KSIĄŻKA / KONTRAHENCI" with the list and docks it into
// the main window; "Wskazanie [Enter]" is disabled when nothing else is
// docked (the list was opened from the menu). The list's form is returned.
TForm_kon *pokaz_kontrahentow(QWidget *owner, int idstart, const QString &nipstart, const QString &logostart,
                              QWidget *wroc_do);

// The main menu's "Kontrahenci".
void otworz_kontrahentow_z_menu(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::registers
