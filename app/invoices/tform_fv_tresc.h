#pragma once

#include <ekran_dokowany.h>

#include "faktury.h"

#include <pole_kwoty.h>
#include <vdialog.h>

#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vimo::db {
class Connection;
}
namespace vimo::dane { class ClientDataSet; }
namespace vimo::grids {
class TForm_grid;
} // namespace vimo::grids

namespace vimo::registers { class TForm_kontr_wybor; }

namespace vimo::faktury {

// "Nowa pozycja" / "Edycja pozycji": one working line of the proforma.
class TForm_FV_edit : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_FV_edit(QWidget *owner, bool wprzod);

    QLineEdit *Edit_nazwa, *Edit_symbol, *Edit_pkwiu, *Edit_jm, *Edit_vat;
    kwoty::PoleKwoty *CE_cn, *CE_cb, *CE_ilosc;
    QLabel *Label_wn, *Label_wb;
    QPushButton *Button_OK, *Button_esc;

    QString ent_sv;
    Money ent_ce, ent_il;
    bool wprzod;
    int ico = 0;
    // The caller's save of the line, once it is accepted: false keeps the
    // editor with what was typed (the save has said why).
    std::function<bool()> zapisz;

    void ustaw(const faktury::Linia &l);
    // The line as typed (its key is the caller's).
    faktury::Linia linia() const;
    void Button_OKClick();
    void Button_escClick();
    // What leaving a field does to the prices and values.
    void wejscie(QLineEdit *e);
    void wyjscie(QLineEdit *e);

protected:
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void przeliczWartosci();

    // The line as ustaw filled it (dialogi::stanPol): Esc asks about a
    // change, as an entry form does.
    QStringList m_naWejsciu;
};

// "Zatwierdź dokument": the type the proforma is approved as.
class TForm_FV_F9 : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_FV_F9(QWidget *owner);
    QComboBox *CB_typ;
    QPushButton *Button_OK, *Button_esc;
    QString typ() const;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

// Header, totals, seller and buttons of the document, docked in the lower
// panel of the lines frame.
class TForm_FV_przycisk : public QWidget
{
    Q_OBJECT
public:
    TForm_FV_przycisk(QWidget *parent, db::Connection &firma);

    dane::ClientDataSet *cds_fv = nullptr;
    Money wn, wb;
    int64_t id_ret = 0;
    registers::TForm_kontr_wybor *Form_wyb_k = nullptr;
    grids::TForm_grid *forma_grida = nullptr;
    QLabel *label_typ = nullptr;
    QLabel *Label_cd_nzw = nullptr; // the buyer's continuation texts (hidden when empty)
    QLabel *Label_cd_adr = nullptr;

    QLineEdit *Edit_numer_1, *Edit_numer_3, *Edit_forma;
    QSpinBox *VE_numer_2;
    QDateEdit *DE_sprz, *DE_wyst, *DE_termin;
    QCheckBox *CB_mpp;
    QRadioButton *RB_wprzod, *RB_wtyl;
    QLabel *Label_netto, *Label_brutto;
    QGroupBox *GB_sprzedawca;
    QLabel *Label_s_nazwa, *Label_s_adres, *Label_s_konto, *Label_s_nip;
    QPushButton *Button_Del, *Button_F3, *Button_F4, *Button_esc, *Button_F9, *Button_druk, *Button_Alt0,
        *Button_Alt1;

    // The lines shown, in the dataset's order.
    std::vector<faktury::Linia> linie;

    void otworzProforme();
    void otworzFakture(int64_t id);
    void przelicz();
    void disableuj();
    void kolumny();
    void pokazSprzedawce();
    // The document as the screen holds it, with today's seller.
    faktury::Faktura dokument() const;
    int64_t biezacaLinia() const;

    void Button_FxClick(bool nowa);
    void Button_DelClick();
    void Button_F9Click();
    void Button_drukClick();
    void ustawIlosc(int ilosc);
    void zmienUstawienia();
    // Closes the document, handing the approved key to the list.
    void zamknij();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void wczytajLinie(const std::vector<faktury::Linia> &l, int64_t naLinii);
    // The price, quantity and value columns widened where a line's figure,
    // grouped, would not be shown whole ("8 024 690 700,00" cut short).
    void poszerzKolumnyKwot();
    void odswiez(int64_t naLinii);
    db::Connection &m_firma;
    int64_t m_id_dok = 0;
};

// "DOKUMENT": the proforma or an approved invoice with its lines, buyer and
// header. Esc closes it and hands `id_ret` back (`id`).
class TForm_FV_tresc : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_FV_tresc(QWidget *owner, db::Connection &firma, int64_t id_dok);

    int64_t id_dok;
    QFrame *Panel_kon, *Panel_grida;
    QLabel *Label_typ;
    grids::TForm_grid *Form_grid;
    TForm_FV_przycisk *Form_FV_przycisk;

    // The document's key handler: the frame's key table, Enter in the
    // header fields; true when the key was taken.
    bool klawisz(QObject *o, QKeyEvent *e);

protected:
    void FormShow() override;
    void ponownePokazanie() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ustawKlawiszeGrida(bool gridMaFokus);
};

// Builds the document screen (0: a new proforma) and docks it on the main
// panel; returns at once.
TForm_FV_tresc *pokaz_dokument_fv(QWidget *owner, QWidget *wroc_do, db::Connection &firma, int64_t id_dok);

} // namespace vimo::faktury
