#pragma once

#include "faktury.h"

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vimo::db {
class Connection;
}
namespace vimo::dane { class ClientDataSet; }
namespace vimo::grids {
class TForm_grid;
} // namespace vimo::grids

namespace vimo::dialogi { class EkranDokowany; }

namespace vimo::faktury {

// "LISTA FAKTUR": the invoices of the work year with their rate breakdown,
// in the common list frame.
class TForm_FV_lista : public QWidget
{
    Q_OBJECT
public:
    TForm_FV_lista(grids::TForm_grid *frame, db::Connection &firma, int rok);

    grids::TForm_grid *forma_grida;
    QPushButton *Button_esc, *Button_Del, *Button_F3, *Button_F4, *Button_L, *Button_druk;
    QPushButton *Button_nabywca, *Button_naglowek, *Button_export;
    QCheckBox *CB_def;

    // Reads the list again and puts the current row on the invoice `id`.
    void odswiez(double id = 0);
    // The rows as the frame shows them (filters applied, in its order).
    std::vector<faktury::WierszListy> pokazane();

    void Button_DelClick();
    void Button_F3Click();
    void Button_F4Click();
    void Button_LClick();
    void Button_drukClick();
    void Button_naglowekClick();
    void Button_nabywcaClick();
    void Button_exportClick();
    // The invoice key of the current row (a breakdown row gives its invoice's).
    int64_t biezacyKlucz();

private:
    // 0 with the message shown when the current row is no invoice row.
    int64_t kluczWierszaFaktury();
    faktury::WierszListy biezacy();
    // The document's hand-back (`id`), the list's keys off meanwhile.
    int czekajNaDokument(dialogi::EkranDokowany *dokument);
    db::Connection &m_firma;
    int m_rok;
    // The rows as read, unfiltered: the export takes a shown invoice's rates
    // from here, whichever of its breakdown rows the filter leaves shown.
    std::vector<faktury::WierszListy> m_lista;
};

// Builds the frame with the list docked into it; the caller shows it.
grids::TForm_grid *utworz_liste_faktur(QWidget *owner, db::Connection &firma, int rok);

} // namespace vimo::faktury
