#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::registers {

// "Wybór kontrahenta": docked at the top of an entry form. A typed logo or
// NIP finds the contractor in the open firm's database by itself; name
// and address may also be typed free.
class TForm_kontr_wybor : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_kontr_wybor(QWidget *parent = nullptr);

    QLineEdit *Edit_logo;
    QLineEdit *Edit_NIP;
    QLineEdit *Edit_nazwa;
    QLineEdit *Edit_adres;
    QCheckBox *CB_dontsearch;
    QLabel *Label_wstawiono;
    QPushButton *Button_lista;
    QPushButton *Button_GUS;
    QPushButton *Button_F7;
    QLabel *Label_czekaj_gus;
    // The continuation of name and address (caption and hint), shown only
    // when hosted by the invoice editor.
    QLabel *Label_ukryty_cd_nazwy;
    QLabel *Label_ukryty_cd_adresu;
    QLabel *Label_tytul;
    QLabel *Label1;
    QLabel *Label_NIP;
    QLabel *Label_pomin;
    QLabel *Image_w_dol;

    // Set by the host (any may stay empty).
    QWidget *skocz_do = nullptr;
    QComboBox *opis_zd_gosp = nullptr;
    QLineEdit *nr_dokumentu = nullptr;
    QLineEdit *G_TP = nullptr;
    QLineEdit *G_MK = nullptr;
    QLineEdit *G_VAT_RR = nullptr;
    QLineEdit *G_IMP = nullptr;
    QLineEdit *G_RO = nullptr;
    // Hosted by the invoice editor: a pick shows the continuation labels.
    bool z_fv = false;

    // Browsing (false): the search controls go away and every edit turns
    // read-only, drawn blue and bold; editing (true) brings them back.
    void ustaw_edit_mode(bool Value);

    // Looks the contractor up by "nip" or "logo" on the firm connection
    // into the data module's `kontrahent`; true when found.
    bool szukaj_kontrahenta(const QString &pole, const QString &wartosc);
    // Puts the data module's `kontrahent` into the edits and the host's fields.
    void wstaw_kontrahenta(const QString &prefiks);

    // A logo typed that found no contractor, with the name left empty,
    // would save the entry with no counterparty at all (the name is what
    // the entry keeps): asks before the save. False (No, the default) puts
    // the focus on the name, for the bookkeeper to type it or pick the
    // contractor; true when there is nothing to ask or Yes was chosen.
    bool zapisacBezKontrahenta();
    // A Polish NIP typed with a wrong check digit, a wrong length or
    // another sign (Tdm::powod_nip_kontrahenta) is refused with its reason
    // beside the field, the focus on it: false, for the host to save
    // nothing. Another country's number and a blank field are taken, and
    // so is a number the bookkeeper did not type (as the host filled the
    // field, or as a pick from the list brought it).
    bool przyjmijNip();
    // The host's check before its save: przyjmijNip, then
    // zapisacBezKontrahenta.
    bool przyjmij();

    // "Lista" (Ctrl+L): the contractor list to pick from; waits until it
    // hands back.
    void Button_listaClick();
    // "GUS/VIES" (F6): shows what the services know of the NIP.
    void Button_GUSClick();
    // "Pobierz" (F7): fills name and address from VIES or the register.
    void Button_F7Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void opuszczono(QLineEdit *e);
    // A NIP that fails the check turns yellow, as in the contractor editor.
    void oznaczNip();
    void krotkieNapisy(bool zKlawiszami);
    void wlaczPobieranie();
    void fokusNip();
    QString m_wejscie;
};

} // namespace vimo::registers
