#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QWidget;

namespace vimo::dialogi { class VDialog; }

namespace vimo::grids {

class TMgrid;
struct TMycolumn;

// One column's print and screen settings as the dialog edits them; nothing
// reaches the column before "Zatwierdź".
struct WierszKonfiguracji
{
    TMycolumn *column = nullptr;
    QString naglowek; // one line
    bool liczbowa = false;
    bool drukowac = false, sumowac = false, xls = true;
    bool sumaWidoczna = false;
    int printsize = 0, width = 0;
};

class KonfiguracjaKolumn
{
public:
    // Rows of the visible columns, in column order.
    explicit KonfiguracjaKolumn(const std::vector<TMycolumn *> &kolumny);
    // Every row back to its own column's defaults.
    void domyslne();
    // Writes the rows into their columns: the sum box wins over the print box.
    void zatwierdz() const;
    std::vector<WierszKonfiguracji> wiersze;
};

// One row of the dialog.
class Tfieldedit
{
public:
    Tfieldedit(QWidget *rodzic, const WierszKonfiguracji &w, bool drukowanie);
    ~Tfieldedit();
    void setLeft(int left);
    void setTop(int top);
    void pokaz(const WierszKonfiguracji &w);
    void odczytaj(WierszKonfiguracji &w) const;

    QLabel *label_nazwa = nullptr;
    QCheckBox *checkbox_drukowac = nullptr;
    QCheckBox *checkbox_sumowac = nullptr;
    QCheckBox *checkbox_xls = nullptr;
    QSpinBox *currencyedit_printsize = nullptr;
    QSpinBox *currencyedit_width = nullptr;

private:
    void uloz();
    int fleft = 0, ftop = 0;
    bool m_drukowanie;
};

// "Konfiguracja wydruku i kolumn": print, sum, widths and export per visible
// column of a grid; confirming saves the grid's layout.
class Tkonfig
{
public:
    explicit Tkonfig(TMgrid *agrid);
    ~Tkonfig();
    int exec();

    void click_default();
    void click_ok();
    void click_esc();

    TMgrid *grid;
    dialogi::VDialog *f = nullptr;
    QScrollArea *sb = nullptr;
    QPushButton *button_default = nullptr, *button_ok = nullptr, *button_esc = nullptr;
    std::vector<std::unique_ptr<Tfieldedit>> tsedity;
    QLabel *label1 = nullptr;
    QCheckBox *checkBoxPIcture = nullptr;
    KonfiguracjaKolumn logika;
};

} // namespace vimo::grids
