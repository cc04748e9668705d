#pragma once

// "JPK": the folder-based manager the database manager's "Poprzednia wersja"
// opens: generate a file (kind, book, months, version), add it to the
// folders of eJPK/firma<id>, see their transmissions, start the older
// outside sender on one, or move one aside. The generation is the engine's
// (generator_jpk.h), the folders' rules foldery_jpk.h's.

#include "generator_jpk.h"
#include "przekazanie_jpk.h"

#include <client_dataset.h>
#include <vdialog.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vimo::db { class Connection; }
namespace vimo::grids { class TJvDBGrid; }

namespace vimo::jpk {

class TForm_JPK : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_JPK(QWidget *owner, db::Connection &f, const QString &katalogProgramu);
    ~TForm_JPK() override;

    QRadioButton *RB_KPR = nullptr, *RB_Rej_VAT = nullptr, *RB_EP = nullptr;
    // The firm's books of the work year (PKPIR and EWP): the name padded to
    // 100 characters, then the id (pozycjaKsiegi).
    QLabel *Label_ksiega = nullptr;
    QComboBox *CB_ksiegi = nullptr;
    QLabel *Label_tyt = nullptr, *Label_test = nullptr, *Label_JPK = nullptr;
    QPushButton *Button_generuj = nullptr, *Button_do_edka = nullptr, *Button_pokaz = nullptr,
                *Button_schowek = nullptr, *Button_edek = nullptr, *Button_usun = nullptr, *Button_szukaj = nullptr,
                *Button_kontynuuj = nullptr, *Button_help_edek = nullptr, *Button_esc = nullptr;
    QLabel *Label_co_robie = nullptr, *Label_komunikat = nullptr, *Label_co_w_memo = nullptr,
           *Label_szukaj = nullptr;
    QLabel *Label_za = nullptr, *Label_sprzedaz = nullptr, *Label_zakup = nullptr, *Label_VAT = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo_status = nullptr;
    // The folders: ID, FOLDER, UTWORZONO, ZMODYFIKOWANO (catalogue entry "JPK").
    grids::TJvDBGrid *Grid = nullptr;
    dane::ClientDataSet CDS;
    QLineEdit *FilenameEdit_edek = nullptr;

    WygenerowanyJpk ostatni;      // the last run's file
    // What a generation asks when shown: months (first, last) and, for VAT,
    // the version and correction; tests put answers here.
    std::function<bool(int &m1, int &m2)> pytajOkres;
    std::function<bool(int &wersja, int &nrdekl)> pytajWersje;
    // "Lokalizacja pliku": the file dialog on the generated copy; true when
    // the user confirmed it.
    std::function<bool(const QString &plik)> wskazPlik;

    // The current row's folder; empty when none.
    QString biezacyFolder() const;

    QString rodzaj() const;
    void wczytaj_liste();
    // The current folder's file in the memo, with its summary.
    void pokaz_xml();
    void Button_generujClick();
    void Button_do_edkaClick();
    void Button_edekClick();
    void Button_usunClick();
    void Button_pokazClick();
    void Button_schowekClick();
    void Button_szukajClick();
    void Button_kontynuujClick();
    void Button_help_edekClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    // Entering the list shows the current folder's file.
    bool eventFilter(QObject *o, QEvent *e) override;
    // Only "Zakończ [Esc]" closes the form; the window frame is told so.
    void closeEvent(QCloseEvent *e) override;

private:
    // The kind chosen: its caption bold, its base name shown, the book
    // choice for PKPIR and EWP only, the list refilled when open.
    void RB_Click();
    void pokaz_status();
    void pokazPodsumowanie(const QString &xml);
    db::Connection &m_f;
    QString m_katalog;
    QString m_edek0;
    UruchomieniePosto m_nadawca;
    bool m_pokazany = false;
};

// "Poprzednia wersja" of the database manager: after the question, the
// folder-based manager shown modally.
void show_jpk_generator(QWidget *owner);

} // namespace vimo::jpk
