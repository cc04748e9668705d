#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vimo {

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

    // Set by the host (any may stay empty).
    QWidget *skocz_do = nullptr;
    QComboBox *opis_zd_gosp = nullptr;
    QLineEdit *nr_dokumentu = nullptr;
    QLineEdit *G_TP = nullptr;
    QLineEdit *G_MK = nullptr;
    QLineEdit *G_VAT_RR = nullptr;
    QLineEdit *G_IMP = nullptr;
    QLineEdit *G_RO = nullptr;

    // Looks the contractor up by "nip" or "logo" on the firm connection
    // into the data module's `kontrahent`; true when found.
    bool szukaj_kontrahenta(const QString &pole, const QString &wartosc);
    // Puts the data module's `kontrahent` into the edits and the host's fields.
    void wstaw_kontrahenta(const QString &prefiks);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void opuszczono(QLineEdit *e);
    QString m_wejscie;
};

} // namespace vimo
