#pragma once
// posto's main window: one job on one working folder, advanced one step at a
// time with the action button.

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace posto {

class TJPK;

class TFJPK : public QWidget {
    Q_OBJECT
public:
    // The command line without the program's name.
    explicit TFJPK(const QStringList &parametry, QWidget *parent = nullptr);
    ~TFJPK() override;

    int serwerType = 1;
    TJPK *job() const { return FJPK.get(); }

    QLabel *lblSerwerType, *lblFile, *lblStatus;
    QPushButton *btnAction, *btnAction1, *btnVieJPK, *Button1, *Button2, *btnClose;
    QPlainTextEdit *Memo1;
    QTextEdit *RichEdit1;

    // Where "Drukuj UPO" prints to when set (tests, a PDF); else the
    // printer chosen in the print dialog.
    QString plikWydruku;

public slots:
    void btnActionClick();
    void btnAction1Click();
    void btnVieJPKClick();
    void Button1Click();
    void Button2Click();
    void printUpo();
    void updateButtons();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void setFolder(const QString &folder);
    void zapiszUstawienia();
    void wlacz(bool tak);
    // The job's step; the steps that wait on the server run beside the
    // window, which stays painted and says what it waits for.
    void wykonajKrok();
    // A close asked for while a step waited on the server, carried out now.
    void zamknijPoOdpowiedzi();

    int FSHAType = 2;
    int FTYpe = 0;
    QString FInifileName, FNip, FFolder, FBiuro;
    bool FParametry = false;
    bool FPierwszyPokaz = true;
    bool FCzeka = false;  // a step is waiting on the server: the window stays open
    bool FZamknijPoOdpowiedzi = false;  // closed while waiting: it closes once the answer is in
    std::unique_ptr<TJPK> FJPK;
};

// "01.001.010.002" for version 1.1.10.2.
QString tekstWersji(int a, int b, int c, int d);

} // namespace posto
