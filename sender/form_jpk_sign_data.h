#pragma once
// The authorisation-data form of the signing step.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::daty {
class PoleDatyCzesciami;
}
namespace vimo::kwoty {
class PoleKwoty;
}

namespace posto {

class TJPK;

class TFJPK_sign_data : public QDialog {
    Q_OBJECT
public:
    explicit TFJPK_sign_data(QWidget *parent = nullptr);
    void setJpk(TJPK *jpk);
    TJPK *jpk() const { return FJPK; }

    QLineEdit *edtImie, *edtNazwisko, *edtNIP, *edtEmail;
    vimo::kwoty::PoleKwoty *currEditKwota;
    // Said when the amount kept from the last signing could not be read.
    QLabel *lblKwota;
    vimo::daty::PoleDatyCzesciami *dtEditData;
    QPushButton *Button1, *Button2;

public slots:
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // The window's close is "Anuluj" too.
    void reject() override;

private:
    // "Anuluj", Esc and the window's close: what was typed is asked about
    // first.
    void anuluj();
    QStringList stan() const;
    TJPK *FJPK = nullptr;
    // The fields as the job filled them.
    QStringList m_naWejsciu;
};

int pokazDaneAutoryzacji(QWidget *parent, TJPK &jpk);

} // namespace posto
