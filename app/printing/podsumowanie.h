#pragma once

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <tdm_types.h>
#endif

#include <QList>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vimo::grids {
class TJvDBGrid;
}

namespace vimo::printing {

class moje_drukowanie;

// One row of a list summary. A title starting with "-" is an empty row,
// with "[" a heading; one containing "narast" also shows the running total.
struct rpozycja
{
    QString opis;
    QString pole;
    double wart = 0;
    int poprz = 0;
};
using tlista = std::vector<rpozycja>;

// The numeric columns of the grid (shown or not) summed over every row,
// less those titled "ID..." or named in `pomijane` ("#NAME#..."); those in
// `narastajace` get " (i narastająco)". The dataset is put back on its row.
tlista podsumujKolumny(grids::TJvDBGrid &grid, const QString &pomijane, const QString &narastajace);
// The running totals of the "narast" items, by item (0 for the others).
std::vector<double> narastajaco(const tlista &l);
// A value as the window shows it: grouped, `poprz` decimals, "-" only
// below -0.0009.
QString wartoscOkna(double w, int poprz);
// A value as the print shows it: "0." and the decimals, signed, no grouping.
QString wartoscWydruku(double w, int poprz);
// The print of the summary on a started engine; ends the job.
void drukujPodsumowanie(moje_drukowanie &e, const QString &tytul, const tlista &l, const aos &filtry);

class TForm_podsumowanie : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_podsumowanie(QWidget *owner);

    QLabel *Label_tytul = nullptr;
    QLabel *Label_uwaga = nullptr;
    QLabel *Label_filtr = nullptr;
    QScrollArea *ScrollBox_podsumowania = nullptr;
    QPushButton *Button_drukuj = nullptr;
    QPushButton *Button_zamknij = nullptr;
    QCheckBox *CB_def_prin = nullptr;
    tlista lit;
    aos myfiltr;

    void ustaw(const QString &tytul, const tlista &l, bool drukowanie, const aos &filtry);
    // The texts of the value labels, row by row ("" for rows without one).
    QStringList wartosci;
    QStringList narastajace;

    void Button_drukujClick();
    void Button_zamknijClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
};

void pokaz_podsumowanie(QWidget *owner, const QString &tytul, const tlista &l, bool drukowanie, const aos &filtry);
void podsumuj_grid(QWidget *owner, const QString &tytul, grids::TJvDBGrid &grid, const aos &filtry,
                   const QString &pomijane, const QString &narastajace);

} // namespace vimo::printing
