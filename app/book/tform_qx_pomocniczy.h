#pragma once

#include <pole_kwoty.h>

#include "tform_qx_wpis.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::registers { class TForm_kontr_wybor; }

namespace vimo::ksiega {

// ---- the auxiliary VAT register (P): a VAT amount without net ----

// The kinds of correction of version 1, the first being "--- Wybierz opis ---".
QStringList opisy_pomocnicze(int wersja);
// The letter a description keeps in `rd`: its token [+S], [+Z], [-S], [-Z]
// gives S, Z, s, z; none gives X.
QChar litera_opisu(const QString &opis);
// "01s03": two digits of the version, the letter, two digits of the index.
QString kod_opisu(int wersja, int indeks);
// The version and index of a stored code; nullopt when it does not begin
// and end with two digits.
std::optional<std::pair<int, int>> rozbierz_kod(const QString &rd);

struct ZapisPomocniczy
{
    int id_pozvat = 0;   // the row edited; below 1 for a new row
    TDate data_vat;
    TDate data_def;      // an edit: the VAT date before it
    QString dowod, uwagi_vat;
    Kontrahent kontrahent;
    int wersja_opisu = 1;
    int index_opisu = 0;
    Money vat;
};
// The two lines of the refusal, or nullopt when the row may be posted: a
// zero amount, or no description of the list chosen.
std::optional<std::pair<QString, QString>> bladPomocniczego(const ZapisPomocniczy &z);
// Throws std::invalid_argument when bladPomocniczego refuses.
Zlecenie zlecenie(const ZapisPomocniczy &z);

// The entry form of the auxiliary register, opened from the VAT register
// list for a new row or for row `id_pozvat`. It hands the row's key back
// (`id_rej`, 0 when nothing was posted) and deletes itself on close.
class TForm_QX_pomocniczy : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    TForm_QX_pomocniczy(QWidget *owner, int id_pozvat, const rpaczka_dat &daty);
    ~TForm_QX_pomocniczy() override;

    char wariant = '3';
    int id_pozvat = 0;
    int wersja_opisu = 1;
    int index_opisu = 0;
    bool jcos = false;
    Money suma_brutto;
    rpaczka_dat daty;

    registers::TForm_kontr_wybor *Form_kontr_wybor = nullptr;
    QWidget *Panel_QX = nullptr, *Panel_kon = nullptr, *Panel_data_vat = nullptr;
    QLabel *Label_tytul = nullptr, *Label_daty_dop = nullptr, *Label_help_data = nullptr;
    QLineEdit *Edit_dowod = nullptr, *Edit_uwagi_vat = nullptr;
    kwoty::PoleKwoty *CE_vat = nullptr;
    QDateEdit *DE_vat = nullptr;
    QComboBox *CB_opis = nullptr;
    QPushButton *Button_OK = nullptr, *Button_ESC = nullptr;

    ZapisPomocniczy zapis() const;
    void Button_OKClick();
    void Button_ESCClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void przelicz_kwoty();
    void wczytaj_pozycje_rejestru(int id);
    void wypelnij_opisy();
    void zamknijZ(int id_rej);
    bool klawisz(QObject *obj, QKeyEvent *e);
    Money m_ent_val;
};

// Opens the form docked in the main window (back to `wroc_do` on close) or
// alone.
TForm_QX_pomocniczy *pokaz_pomocniczy_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat,
                                                 const rpaczka_dat &daty);

} // namespace vimo::ksiega
