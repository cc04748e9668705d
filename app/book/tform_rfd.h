#pragma once

#include <tdm_types.h>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vimo::ksiega {

// "Sprzedaż" into the book alone: number, description and one amount, no
// contractor and no register row.
class TForm_rfd : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_rfd(QWidget *owner);

    raktywna_ksiega akt_ksiega;
    int min_day = 1;

    QSpinBox *JE_dzien;
    QLabel *Label_mc_rok;
    QLineEdit *Edit_dowod, *CE_ba, *Edit_opis;
    QCheckBox *CB_rfd;
    QPushButton *Button_OK, *Button_ESC;

    void Button_OKClick();
    void Button_ESCClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void zamknij(int id);
    bool m_pokazana = false;
    bool m_zamykanieWolne = false;
};

// Shows the dialog modally; Tdm::id_return holds the new row's id or 0.
void pokaz_rfd(QWidget *owner, const raktywna_ksiega &ksiega, int min_day);

} // namespace vimo::ksiega
