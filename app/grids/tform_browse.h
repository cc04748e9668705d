#pragma once

#include "vdialog.h"

#include "client_dataset.h"
#include <tdm_types.h>

#include <QList>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QFrame;

namespace vimo::grids {

class TJvDBGrid;

// One previewed column.
struct rpole
{
    QString naglowek;
    std::string nazwa;
    dane::TFieldType typ = dane::TFieldType::ftUnknown;
    QString format; // display format of a numeric field
    int szer = 0;   // the grid column's width, for text fields
};

// How one value is shown: the control's width and its text; nullopt for
// field kinds the preview leaves out.
struct PolePodgladu
{
    int szerokosc = 0;
    QString tekst;
    bool liczba = false; // right-aligned
};
std::optional<PolePodgladu> polePodgladu(const rpole &p, const dane::TField &pole);
// Decimals of a display format: the characters after its ".", 0 without one.
int miejscPoFormacie(const QString &format);

// "Podgląd pozycji": the current row of a list as a form, one line per
// visible grid column, stepping to the previous and next row.
class TForm_browse : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_browse(QWidget *owner, TJvDBGrid &grid, TColor kolor);

    QLabel *Label_recno = nullptr;
    QFrame *Panel_scrolla = nullptr;
    QScrollArea *ScrollBox_browse = nullptr;
    QPushButton *Button_up = nullptr;
    QPushButton *Button_down = nullptr;
    QPushButton *Button_esc = nullptr;

    // The window's place and size from the grid's, as the show computes it.
    QRect geometriaOkna() const;
    // The value controls of the current row, in column order.
    const QList<QLineEdit *> &edity() const { return m_edity; }

    void Button_upClick();
    void Button_downClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void buduj();
    void krok(int tag);

    dane::ClientDataSet *cds = nullptr;
    std::vector<rpole> pola;
    int gora = 0, wys = 0, lewy = 0, szer = 0;
    int maxszeredit = 0;
    int linii = 0;
    // One line's height: the edit's own at this system's font metrics.
    int m_krokLinii = 30;
    int goraf = 0, lewyf = 0;
    QWidget *m_zawartosc = nullptr;
    QList<QLineEdit *> m_edity;
};

// Shows the grid's current row as a form, modally, in the colour given.
// With `zamroz` the dataset is frozen around the preview.
void podglad_pozycji(QWidget *owner, bool zamroz, TJvDBGrid *grid, TColor kolor);

} // namespace vimo::grids
