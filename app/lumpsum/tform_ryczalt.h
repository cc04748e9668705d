#pragma once

#include <ekran_dokowany.h>

#include <QWidget>

#ifndef Q_MOC_RUN
#include <tdm_types.h>
#endif

class QLabel;
class QPushButton;

namespace vimo::grids { class TForm_grid; }

namespace vimo::ryczalt {

// The lump-sum income register of a range of months, docked in the list frame.
class TForm_ryczalt : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_ryczalt(grids::TForm_grid *owner);

    grids::TForm_grid *forma_grida = nullptr;
    raktywna_ksiega akt_ksiega;
    int mm1 = 1, mm2 = 1;
    QString rdzen_komendy;
    astawkirycz sr{};

    QPushButton *Button_esc = nullptr, *Button_F3 = nullptr, *Button_F4 = nullptr, *Button_last = nullptr,
                *Button_druk = nullptr, *Button_L = nullptr, *Button_F6 = nullptr, *Button_import = nullptr,
                *Button_F8 = nullptr;
    QLabel *Label_opened = nullptr;
    QLabel *Label_zakres = nullptr;

    void FormShow() override;
    void Button_escClick();
    void Button_F3Click();
    void Button_F4Click();
    void Button_lastClick();
    void Button_drukClick();
    void Button_LClick(QObject *Sender);
    void Button_F8Click();
    void Button_importClick();
    refekt freshrec(int id);
    // Re-reads the list; false with the message shown when it fails.
    bool otworz();

protected:

private:
    // The list of the work year as FormShow sets it up: title, the new-entry
    // key for the work month, the year's rates and rows.
    void wczytaj();
    // The period the list was read for.
    rokres m_okres;
    // The registers a summary covers (empty: cancelled) and whether it is all of them.
    QList<int> wybierzRejestry(bool *wszystkie, bool *kilka);
    // The warning about entries after the work month; false: the user declined.
    bool potwierdzKsiegowanie();
};

// Opens the register list docked on the main window.
void pokaz_ryczalt(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int mm1, int mm2);

// The book command for a firm taxed by lump sum: the register of the work
// year, the month range, then the list.
void pokaz_ryczalt_firmy(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::ryczalt
