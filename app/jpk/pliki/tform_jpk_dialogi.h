#pragma once

// The two small dialogs before a JPK_VAT file is built: the schema version
// with the first filing or the correction ("Wersja pliku JPK"), and the
// proportion of the sales structure by which the VAT of mixed sales is
// deducted ("Struktra sprzedaży dla celów JPK-VAT").

#include <vdialog.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

#include <QString>

#include <optional>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// What the sales-structure dialog offers: the work year's structure from
// the previous year's sales and the percentage of declaration `idv7`, each
// with the message the dialog shows when it could not be had.
struct ProporcjeJpk
{
    std::optional<int> zPoprzedniegoRoku, zDeklaracji;
    QString komunikat1, komunikat2;
    // The declaration's, else the previous year's, else 100.
    int proponowana() const { return zDeklaracji ? *zDeklaracji : zPoprzedniegoRoku ? *zPoprzedniegoRoku : 100; }
};
ProporcjeJpk ustalProporcje(db::Connection &f, int rok, int idv7);

class TForm_JPK_wer : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_JPK_wer(QWidget *owner);

    int versja = 3;   // in: the proposal; out: 2 or 3, -1 when cancelled
    int nrdekl = 0;   // out: 0 the first filing, n the n-th correction

    QGroupBox *GB_VAT = nullptr;
    QRadioButton *RB_VAT_2 = nullptr, *RB_VAT_3 = nullptr;
    QComboBox *CB_VAT_2 = nullptr, *CB_VAT_3 = nullptr;
    QPushButton *Button_OK = nullptr, *Button_esc = nullptr;

    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
};

class TForm_stru_jpk : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_stru_jpk(QWidget *owner, db::Connection &f, int rok);

    int idv7 = 0;      // in: the VAT-7 row whose proportion is offered
    int procent = 100; // out

    QSpinBox *VE_proc = nullptr;
    QLabel *Label_p1 = nullptr, *Label_komunikat_1 = nullptr, *Label_p2 = nullptr, *Label_komunikat_2 = nullptr;
    QCheckBox *CB_netto = nullptr;
    QPushButton *Button_OK = nullptr;

    void Button_OKClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool ustal_proporcje();
    db::Connection &m_f;
    int m_rok = 0;
    bool m_pokazany = false;
};

// The dates of a built JPK file that need the bookkeeper's look (the
// builders' warnings, one a line): shown in the read-only text window
// "UWAGA - Daty wymagające sprawdzenia."; nothing when there are none.
void pokazOstrzezeniaDat(QWidget *owner, const QString &ostrzezenia);

} // namespace vimo::jpk
