#pragma once
// The certificate list of the signing step.

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace posto {

class TJPK;

class TFCertificates : public QDialog {
    Q_OBJECT
public:
    explicit TFCertificates(QWidget *parent = nullptr);
    void setJpk(TJPK &jpk);
    int selectedCertificateIndex = -1;

    QLabel *Label1;
    QPushButton *Button1;
    QPushButton *Button3;
    QPushButton *Button2;
    // Files that gave no certificate and why; the password of those left out
    // for want of it is asked again from here.
    QLabel *LabelPominiete;
    QPushButton *ButtonHaslo;
    // the folder the list is read from
    QLabel *LabelFolder;
    QTableWidget *StringGrid1;

public slots:
    void Button1Click();
    void Button3Click();
    void Button2Click();
    void ButtonHasloClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int numerWiersza() const;
    TJPK *FJPK = nullptr;
};

// Shows the list for the job: TJPK::WYBRANO with the job's last chosen index
// set, or TJPK::ANULOWANO.
int pokazListeCertyfikatow(QWidget *parent, TJPK &jpk);

} // namespace posto
