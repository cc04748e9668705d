#pragma once

#include <pole_kwoty.h>

#include <tdm_types.h>

#include <QStringList>

#include <okno_modalne.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QDateEdit;

namespace vimo::ksiega {

// The row of a stock-taking being changed.
struct rwartrem
{
    int zmieniane_id = 0;
    QString dokument, opis;
    TDate data;
    Money wart;
    int8_t wariant_zmian = 1; // 1 correct the value, 2 change the date
};

// "Remanent": a new stock-taking row of the book or a change of one.
class TForm_rem : public dialogi::OknoModalne
{
    Q_OBJECT
public:
    explicit TForm_rem(QWidget *owner);

    raktywna_ksiega ksiega;
    bool otwierajacy = false;
    bool F3 = true;
    int rezultat = 0;
    rwartrem wsadF4;

    QLabel *Label_tytul, *Label_daty_dop, *Label_info;
    // Beside a value proposed from the opening stock-taking, until it is
    // typed over or confirmed at the save.
    QLabel *Label_propozycja;
    QLineEdit *Edit_nr, *Edit_opis;
    kwoty::PoleKwoty *CE_wart;
    QDateEdit *DE_data;
    QPushButton *Button_OK, *Button_Esc;

    void Button_OKClick();
    void Button_EscClick();
    TDate data() const;

protected:
    void pierwszePokazanie() override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void zamknij(int wynik);
    void kolorDaty();
    // The question before saving a value still as proposed: 1 save it, 2
    // back to the value, 3 back to the number.
    int8_t potwierdzPropozycje();
    bool m_propozycja = false;
    QDate m_dataOtw;
    // The fields as the dialog opened (dialogi::stanPol): Esc asks about
    // what differs.
    QStringList m_naWejsciu;
    bool m_zapisBezPytania = false; // "Zapisać zmiany?" already answered
};

// New row: the row's id (0 when nothing was written) and the date chosen.
void pokaz_remanent(QWidget *owner, const raktywna_ksiega &ksiega, bool otwierajacy, int &rezultat, TDate &data);
// Change of row wsad.zmieniane_id: its id when the change was asked for, 0 otherwise.
void pokaz_remanent_edycja(QWidget *owner, const raktywna_ksiega &ksiega, bool otwierajacy, int &rezultat,
                           const rwartrem &wsad);

} // namespace vimo::ksiega
