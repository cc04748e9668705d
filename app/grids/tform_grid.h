#pragma once

#include "client_dataset.h"
#include <ekran_dokowany.h>
#include <tdm_types.h>
#include <vimo/db/params.h>

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vimo::db { class Connection; }

namespace vimo::grids {

class TJvDBGrid;

// Virtual key codes of the key table, as the list screens name their keys.
namespace vk {
inline constexpr uint16_t Back = 8;
inline constexpr uint16_t Tab = 9;
inline constexpr uint16_t Enter = 13;
inline constexpr uint16_t Esc = 27;
inline constexpr uint16_t Space = 32;
inline constexpr uint16_t PgUp = 33;
inline constexpr uint16_t PgDn = 34;
inline constexpr uint16_t End = 35;
inline constexpr uint16_t Home = 36;
inline constexpr uint16_t Left = 37;
inline constexpr uint16_t Up = 38;
inline constexpr uint16_t Right = 39;
inline constexpr uint16_t Down = 40;
inline constexpr uint16_t Ins = 45;
inline constexpr uint16_t Del = 46;
inline constexpr uint16_t F1 = 112; // F2 = 113 ... F12 = 123
inline constexpr uint16_t F3 = 114;
inline constexpr uint16_t F4 = 115;
inline constexpr uint16_t F5 = 116;
inline constexpr uint16_t F8 = 119;
inline constexpr uint16_t F9 = 120;
inline constexpr uint16_t F11 = 122;
inline constexpr uint16_t F12 = 123;
// Letters and digits are their upper-case character: 'P' is 80.
} // namespace vk

// Reads every row of the query into `zbior`, the field "ID" marked as the
// key. ok false with the database's message in `text` when the query fails;
// the dataset is then closed.
refekt wczytajZapytanie(dane::ClientDataSet &zbior, db::Connection &polaczenie, const QString &sql,
                        const db::Params &parametry = {});

// The virtual key of a key event (0 for keys the table cannot name) and
// its modifier state (Shift, Ctrl, Alt only).
uint16_t klawiszVk(const QKeyEvent &e);
Qt::KeyboardModifiers stanKontrolnych(const QKeyEvent &e);

// One binding of the key table.
struct rklawisze_aktywne
{
    uint16_t klawisz = 0;
    // The screen's button that stands for the key; it must be visible and
    // enabled for the key to act.
    QPushButton *przycisk = nullptr;
    // The exact modifier state required (Shift, Ctrl, Alt; none = no modifier).
    Qt::KeyboardModifiers kontrolne = Qt::NoModifier;
    // Called with `przycisk` as the sender.
    std::function<void(QObject *Sender)> akcja;
};

// The first entry for the key whose modifiers match exactly and whose
// button is visible and enabled; -1 when none.
int znajdzKlawisz(const std::vector<rklawisze_aktywne> &tabela, uint16_t klawisz, Qt::KeyboardModifiers stan);

// The lower panel's height for a screen form of that many button rows.
inline int wysokoscPaneluDolnego(int il_linii_buttonow)
{
    return il_linii_buttonow * 31 + 10;
}
// The height of one filter line: the grid font's size × 2.5, truncated.
inline int wysokoscLiniiFiltra(int rozmiarCzcionki)
{
    return rozmiarCzcionki * 5 / 2;
}

// The upper panel of the frame: its children keep their distances to the
// panel's edges as it resizes, so that a grid moved down by filter lines
// stays where it was put. The distances are taken against the size the
// panel had when the children were put on it, and the children are placed
// from the panel's present size at every resize and at show: resizes made
// while the panel is hidden reach it only at show, without an old size.
class PanelKotwic : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
    // Children that stretch with the panel both ways, those that stretch
    // across it only (kept to its top), and those that keep to its bottom.
    QList<QPointer<QWidget>> rozciagane;
    QList<QPointer<QWidget>> rozciaganePoziomo;
    QList<QPointer<QWidget>> przyDole;

    // Places the anchored children for the panel's present size.
    void uloz();

protected:
    void childEvent(QChildEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // A child's distances to the panel's right and bottom edges.
    struct Odstepy
    {
        QPointer<QWidget> w;
        int prawy = 0;
        int dolny = 0;
    };
    const Odstepy &odstepy(QWidget *w);

    // The size the children's present geometry was made for.
    QSize m_rozmiar;
    QList<Odstepy> m_odstepy;
};

// The common frame of the older list screens: title, the read-only grid
// over the in-memory dataset, search, filters, quick search, row preview,
// export, and the dispatch of the screen's keys while the grid has the focus.
// The screen docks its own form into Panel_dolny.
class TForm_grid : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    explicit TForm_grid(QWidget *owner = nullptr);
    ~TForm_grid() override;

    // ---- controls ----
    PanelKotwic *Panel_grida = nullptr;
    QFrame *Panel_tytulu = nullptr;
    QLabel *Label_tytul = nullptr;
    QLabel *Panel_uwaga = nullptr;
    TJvDBGrid *grid = nullptr;
    QPushButton *Button_szukaj = nullptr;
    QPushButton *Button_kontynuuj = nullptr;
    QPushButton *Button_filtr = nullptr;
    QPushButton *Button_formularz = nullptr;
    QPushButton *Button_export = nullptr;
    QLineEdit *Edit_filtr = nullptr;
    QLabel *Label_dyn = nullptr;
    QLabel *Label_arrow = nullptr;
    QLabel *Label_czekaj = nullptr;
    QLabel *Label_szukaj = nullptr;
    QLabel *Label_kwota = nullptr;
    QFrame *Panel_dolny = nullptr;
    QPushButton *Button_esc = nullptr;
    // The rows shown; all searching and filtering works on them.
    dane::ClientDataSet CDS;
    QTimer *Timer_close = nullptr;

    // ---- fields ----
    aos tabl_flt;  // the conditions now applied to CDS
    aos filtr_0;   // filters applied before the frame was shown, listed at show time
    aos def_flt;   // predefined conditions offered in the filter builder
    int il_linii_buttonow = 2;
    std::vector<rklawisze_aktywne> klawisze_aktywne;
    int keyindex4doubleclick = -1;
    QPushButton *po_flt = nullptr;

    // The screen's query into CDS (the frame's SQL dataset and provider):
    // every row read, the field "ID" marked as the key. ok false with the
    // database's message in `text` when the query fails; CDS is then closed.
    refekt otworz(db::Connection &polaczenie, const QString &sql, const db::Params &parametry = {});

    // ---- operations the screens call ----
    void CDS_AfterScroll(dane::ClientDataSet &DataSet);
    // A sender that is not a control re-applies the quick search at once.
    void Edit_filtrChange(QObject *Sender);
    void Button_escClick();

    // ---- handlers ----
    void Button_szukajClick();
    void Button_kontynuujClick();
    void Button_filtrClick();
    void Button_formularzClick();
    void Button_exportClick();
    void Timer_closeTimer();

    // The form's key handler while the grid has the focus; true when a
    // handler ran.
    bool FormKeyDown(QKeyEvent *e);
    // The predefined list the filter builder is offered.
    aos listaPredefiniowanych() const;
    // The filter lines shown at show time, nearest the grid first.
    const QList<QLabel *> &linieFiltrow() const { return m_linieFiltrow; }
    // The quick search waits for typing to settle this long (ms) after the last key.
    int czasUspokojenia = 45;
    // A typed text waits for its filter (settling or being applied).
    bool szybkieCzeka() const;

protected:
    void FormShow() override;
    void ponownePokazanie() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void uklad();
    void Edit_filtrEnter();
    void Edit_filtrExit();
    bool edytaMozeFokus() const;
    void oznaczPoFlt();
    void pokazBladUsuniecia(const QString &blad);
    // Applies the quick search's present text.
    void zastosujSzybkie();

    bool fdyn_is_running = false;
    bool m_jeszczeRaz = false;
    QTimer *m_uspokojenie = nullptr;
    QString po_flt_c;
    QList<QLabel *> m_linieFiltrow;
};

} // namespace vimo::grids
