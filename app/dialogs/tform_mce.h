#pragma once

#include <optional>

#include "okres_wybor.h"
#include "vdialog.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace vimo { struct refekt; struct rdanefirmy; struct raktywna_ksiega; }

namespace vimo::dialogi {

// The period chooser: a month range, one month or a quarter. The arrows of
// each edit are the spin box's own.
class TForm_mce : public VDialog
{
    Q_OBJECT
public:
    TForm_mce(QWidget *owner, const OkresWybor &okres, int rok);

    QLabel *Label_tyt = nullptr;
    QLabel *Label_rok = nullptr;
    QSpinBox *e_od = nullptr;
    QSpinBox *e_do = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    bool retval = false;

    const OkresWybor &okres() const { return m_okres; }

    void e_odChange();
    void e_doChange();
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokaz();
    OkresWybor m_okres;
    bool m_pokazuje = false;
};

void podaj_zakres_miesiecy(QWidget *owner, int startMc, bool startEdytowalny, refekt &wynik);
void podaj_miesiac(QWidget *owner, int startMc, refekt &wynik);
void podaj_kwartal(QWidget *owner, refekt &wynik);

// The book to work with in the work year: the firm data reloaded, the
// only active book, or the operator's choice among several ("Wybierz
// księgę", the firm's last choice "QX_KS_nr" offered first and stored
// again). `id_ks` -1 when no firm is open, when the firm has no active book
// ("Lista ksiąg jest pusta", shown on `Sender`) or when the choice was given up.
raktywna_ksiega get_ksiege(QWidget *Sender);

// What a declaration's firm data lack, in the order they are checked: the
// tax office, then the name and REGON (a firm) or the surname and birth date
// (a natural person); the first line of the refusal, nothing when complete.
std::optional<QString> brakDanychDeklaracji(const rdanefirmy &firma);
// Before a declaration, a JPK or a transfer to the office of the open firm
// (idw 0) or of its partner idw is built: an office nobody chose or
// confirmed (the default a new firm or partner starts with) is asked about,
// naming the field; Yes confirms it for good, No (the default) says where
// to choose it. True when the office may go into the file.
bool urzadWybrany(QWidget *owner, int idw = 0);
// The period of a declaration: the open firm's data reloaded for the work
// year and checked (each refusal shown, the office as urzadWybrany asks), then a month (`miesiecznie`) or a
// quarter asked. `ok` when chosen; `id` the month 1..12 or the quarter 1..4.
void wybierz_okres_deklaracji(QWidget *owner, bool miesiecznie, refekt &wynik);

} // namespace vimo::dialogi
