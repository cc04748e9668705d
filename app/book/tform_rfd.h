#pragma once

#include <pole_kwoty.h>

#include <tdm_types.h>

#include "dialog_dnia_ksiegi.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::ksiega {

// "Sprzedaż" into the book alone: number, description and one amount, no
// contractor and no register row.
class TForm_rfd : public DialogDniaKsiegi
{
    Q_OBJECT
public:
    explicit TForm_rfd(QWidget *owner);

    raktywna_ksiega akt_ksiega;
    int min_day = 1;

    QLineEdit *Edit_dowod, *Edit_opis;
    kwoty::PoleKwoty *CE_ba;
    QCheckBox *CB_rfd;
    QPushButton *Button_OK, *Button_ESC;

    void Button_OKClick();
    void Button_ESCClick();

protected:
    void pierwszePokazanie() override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    QStringList stanWpisu() const override;

private:
};

// Shows the dialog modally; returns the new row's id or 0.
int pokaz_rfd(QWidget *owner, const raktywna_ksiega &ksiega, int min_day);

} // namespace vimo::ksiega
