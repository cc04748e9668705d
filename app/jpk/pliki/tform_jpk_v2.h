#pragma once

// "JPK_v2": the versions of one JPK file of the open firm (kind, book,
// month of the work year) docked in the main window: generate and save a
// version, preview it, send it ("e-Wyslo [F6]"), describe it, write it to a
// file. The store's rules are in magazyn_jpk.h; the screen only shows them.

#include "magazyn_jpk.h"

#include <client_dataset.h>
#include <ekran_dokowany.h>

class QLabel;
class QPushButton;

namespace vimo::grids { class TJvDBGrid; }

namespace vimo::jpk {

// The manager's list: one row a version, the fields in the list's order
// (CEL, CEL_TEXT, STATUS, STATUS_TEXT, OPIS, KTO, KIEDY, KIEDY_EDEK, VERDEKL,
// EDEKLAR, VERQX, ID). The program's version is VERQX, the name the column
// catalogue shows as "Ver.QX" only with the ids.
void zaladujListeJpk(dane::ClientDataSet &cds, const std::vector<WersjaJpk> &wersje);

class TForm_JPK_v2 : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    // `id_vat7`: the VAT-7 row that opened the manager, -1 for none.
    TForm_JPK_v2(QWidget *owner, db::Connection &f, const PlikJpk &plik, int id_vat7 = -1);
    ~TForm_JPK_v2() override;

    QLabel *Label_okres = nullptr, *Label_last = nullptr;
    QLabel *Label_v7 = nullptr; // where a JPK_V7 month's files are
    grids::TJvDBGrid *Grid = nullptr;
    dane::ClientDataSet CDS;
    QWidget *Panel_przeglad = nullptr;   // the neighbouring months
    QPushButton *Button_F4 = nullptr, *Button_view = nullptr, *Button_edek = nullptr, *Button_opis = nullptr,
                *Button_zapisz = nullptr, *Button_old = nullptr, *Button_esc = nullptr;
    // the receipt posto did not take, of a version whose note holds one
    QPushButton *Button_upo = nullptr;

    const std::vector<WersjaJpk> &wersje() const { return m_wersje; }
    // The month's file this manager keeps (its kind and book).
    const PlikJpk &plik() const { return m_plik; }
    const WersjaJpk *biezaca() const;

    void Button_F4Click();
    void Button_viewClick();
    void Button_edekClick();
    void Button_opisClick();
    void Button_zapiszClick();
    void Button_oldClick();
    void Button_upoClick();
    void Button_escClick();
    // The enabling of the buttons by the current row's status.
    void ustawPrzyciski();
    // Once after the first show: the folder-based files of a month that
    // holds nothing yet are offered for taking over.
    void migruj();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    // The form sees its keys before the grid does.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void odswiez(int idDoPokazania);
    void pokazPrzeglad();
    // The latest stored version: the row before the empty one.
    void naOstatniaZapisana();
    bool klawiszFormy(QKeyEvent *e);
    // The generated text of the current row; empty when nothing was built.
    QString generuj(QString *blad);

    db::Connection &m_f;
    PlikJpk m_plik;
    int m_idVat7 = -1;
    int m_verdekl = 0;      // the version of the next generation
    int m_za_okres2 = 0;    // its last month
    std::vector<WersjaJpk> m_wersje;
};

// Opens the manager of the month's file of `rodzaj` (and book); nullptr
// when its empty row cannot be made (the message is shown). Await its end
// with czekajNaWynik.
TForm_JPK_v2 *show_jpk_manager(QWidget *owner, QWidget *wroc_do, int mc, const QString &rodzaj, int id_vat7,
                               const QString &id_ks = QString());
// The main window's JPK command: the month, then the kind (VAT, or the
// firm's book file: PKPIR under the general rules, EWP for a lump sum).
void otworz_jpk_z_menu(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::jpk
