#pragma once

#include <ekran_dokowany.h>

#include <tdm_types.h>

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::srodki {

// "Środki trwałe": the work year's fixed assets, docked in the list frame.
class TForm_sr_trw : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_sr_trw(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida;
    raktywna_ksiega ak{-1, 0, QString()};
    int id_doksiegowane = -1;
    // The year of the table shown: the work year at each reading, which
    // follows it as it changes, so that F9 posts into the year shown.
    int rok = 0;
    // The work month the posting state (F9, "Zaksięgowano") is of.
    int mc = 0;

    QPushButton *Button_ESC, *Button_Del, *Button_F3, *Button_F4, *Button_L, *Button_druk, *Button_F6, *Button_F9,
        *Button_F7;
    QLabel *Label_zaksiegowano, *Label_notes;
    QPlainTextEdit *Memo_notes;

    bool odswiez(int id);
    void FormShow() override;
    void pokazNotatke();
    void zapiszNotatke();
    void Button_ESCClick();
    void Button_DelClick();
    void Button_FxClick(QObject *Sender);
    void Button_LClick();
    void Button_drukClick();
    void Button_F6Click();
    void Button_F9Click();
    void Button_F7Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pokazTytul();
    int biezace_id() const;
    void fokusGrida();
    int m_notatkaId = 0;
};

// Opens the list docked on the main panel; `ksiega` is the book a posting
// writes into (id -1: none, F9 stays off). When it closes the list hands
// back (`id`) the book row its depreciation posting added.
grids::TForm_grid *pokaz_srodki_trwale(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega);

} // namespace vimo::srodki
