#pragma once

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <tform_grid_easy.h>
#endif

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace vimo::grids {
class TJvDBGrid;
}

namespace vimo::printing {

struct rpola_dodr
{
    QString nazwa_pola;
    QString naglowek_pola;
    bool drukowac = false;
    bool sumowac = false;
    bool cansum = false;
    QCheckBox *cbox_dr = nullptr;
    QCheckBox *cbox_sum = nullptr;
    int szerdef = 0;
    int szermax = 0;
    int szeruser = 0;
    // What a real column's figures need whole (its widest value, its
    // widest sum): the print widens the column to them.
    int szerWartosci = 0;
    int szerSum = 0;
};

// "Druk tabeli": the columns to print and sum, saved templates, the page
// range and the texts above and below the table.
class TForm_stamp : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_stamp(QWidget *owner);

    QList<rpola_dodr> pola_dodr;
    grids::rparamstamp params;
    grids::TJvDBGrid *gridl = nullptr;
    bool drukowac = true;
    // The file the templates live in; the program folder's stamp.ini.
    QString plikSzablonow;

    QLabel *Label_nagl = nullptr;
    QScrollArea *ScrollBox_rubryki = nullptr;
    QLabel *Label_long = nullptr;
    QLineEdit *Edit_szablon = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QLabel *Label_zapisano = nullptr;
    QComboBox *ComboBox_szblon = nullptr;
    QPushButton *Button_uzyj = nullptr;
    QPushButton *Button_skasuj = nullptr;
    QLabel *Label_hint = nullptr;
    QSpinBox *edit_od = nullptr;
    QSpinBox *edit_do = nullptr;
    QPlainTextEdit *Memo_gora = nullptr;
    QPlainTextEdit *Memo_dol = nullptr;
    QCheckBox *CB_def_prin = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    void ustaw_rubryki(const QStringList &pole, const QString &aa);
    int pokaz_znaki_w_linii();
    void CB_def_prin_ustaw(bool v);
    // The page range the caller asked for, as the dialog offers it.
    void ustawZakres(int od, int doStrony);
    bool defPrin() const;
    QStringList liniaGora() const;
    QStringList liniaDol() const;

    void Button_OKClick();
    void Button_escClick();
    void Button_zapiszClick();
    void Button_uzyjClick();
    void Button_skasujClick();
    void edit_odExit();
    void edit_doExit();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void listujSzablony();
    QWidget *m_rubryki = nullptr;
    QVBoxLayout *m_ukladRubryk = nullptr;
};

} // namespace vimo::printing
