#pragma once

#include <ekran_dokowany.h>

#ifndef Q_MOC_RUN
#include "analiza_ksiegi.h"
#include <client_dataset.h>
#include <money.h>
#endif

#include <QWidget>

#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QFrame;

namespace vimo::grids {
class TMgrid;
class TSumator;
} // namespace vimo::grids

namespace vimo::printing {

// The sums of the rows passing the analysis' filters.
struct Tsuma
{
    Money przychody, przychodyPozostale, przychodyRazem, zakupy, kosztyUboczneZakupu, kosztyPozostale, wynagrodzenia,
        kosztyRazem, pusta;
};
// The nine sums over the rows the dataset shows; it is put back on its row.
Tsuma sumujAnalize(dane::ClientDataSet &ds);

// The newer book analysis: the same rows on the newer grid, with the sums
// of revenue, costs and purchases over the rows of the active filters.
class TFanaliza_v2 : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TFanaliza_v2(QWidget *owner);
    ~TFanaliza_v2() override;

    QFrame *Panel7 = nullptr, *Panel2 = nullptr, *Panel6 = nullptr, *Panel4 = nullptr, *Panel1 = nullptr,
           *Panel5 = nullptr, *Panel3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button_pw = nullptr;
    QPushButton *Button_esc = nullptr;

    std::unique_ptr<grids::TMgrid> grid;
    dane::ClientDataSet cds;
    raktywna_ksiega akt_ksiega;
    int rok = 0;
    KryteriaZdublowania kryteria;
    grids::TSumator *sumatorSprzedaz = nullptr;
    grids::TSumator *sumatorKoszty = nullptr;
    grids::TSumator *sumatorZakupy = nullptr;
    Tsuma suma;
    std::function<void()> onChangeClick;

    // Loads the rows, columns, filters and sums; false with the reason
    // shown when the rows could not be read.
    bool getData();
    void sumuj();
    void displaySumy();
    void actnSprawdzZdublowane();
    void Button_escClick();
    void Button_pwClick();

protected:
    void FormShow() override;
    void ponownePokazanie() override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void ulozPasekTytulu();
};

TFanaliza_v2 *analiza_ksiegi_v2(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                                std::function<void()> onChangeClick);

} // namespace vimo::printing
