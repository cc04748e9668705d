#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QShowEvent;

namespace vimo::dialogi {

// What a docked screen hands back to the one that opened it when it closes.
// A screen whose hand-back means something else (a period, a declaration)
// documents what `id` holds; its opener may wrap it in a type of its own.
struct WynikEkranu
{
    int id = 0;      // the row saved or chosen; 0: nothing (Esc, or the screen went away)
    int id_rej = 0;  // the register row posted together with it; 0 none

    explicit operator bool() const { return id > 0; }
    bool operator==(const WynikEkranu &) const = default;
};

// The frame every docked screen shares:
// - FormShow() runs once, at the first show; what it throws is shown as a
//   failure and does not leave the show event;
// - the close guard: only zamknij() closes the screen (a close request from
//   elsewhere, the main window's or the window system's, asks
//   zamkniecieZZewnatrz() first), and powrocicDoEdycji() asks the screens'
//   question before a way out that would drop what was typed;
// - the hand-back: zakonczony() carries the result once, as the screen
//   closes (or, when it goes away without closing, as it goes);
// - the focus goes back to the control the screen was opened from.
class EkranDokowany : public QWidget
{
    Q_OBJECT
public:
    explicit EkranDokowany(QWidget *owner = nullptr, Qt::WindowFlags flagi = {});
    ~EkranDokowany() override;

    // Docks the screen maximised in the main window's Panel_main (shown on
    // its own when there is no main window, as in tests); it deletes itself
    // when it closes and the focus goes back to `wroc_do`.
    void pokaz(QWidget *wroc_do);

    // Closes the screen past the guard, handing back `wynik`.
    void zamknij(const WynikEkranu &wynik = {});
    void zamknij(int id) { zamknij(WynikEkranu{id, 0}); }

    // The hand-back so far; a screen may set it before it closes by
    // another way (a close request it lets through).
    const WynikEkranu &wynik() const { return m_wynik; }
    void ustawWynik(const WynikEkranu &w) { m_wynik = w; }
    // True once zakonczony() has been sent.
    bool zakonczonyJuz() const { return m_zakonczony; }
    // True from the first show on (already while FormShow() runs).
    bool pokazanaJuz() const { return m_pokazana; }

    // Lets a close request that did not come through zamknij() through
    // (a screen that has nothing to lose).
    void setZamykanieWolne(bool wolne);
    bool zamykanieWolne() const { return m_zamykanieWolne; }

    // The question before leaving an edit: when `zmiany`, asks "Powrócić do
    // edycji?" (default button `domyslny`); true when the user goes back,
    // the focus then in `fokus`.
    bool powrocicDoEdycji(bool zmiany, QWidget *fokus, int domyslny = 2, QChar ikona = u'?');
    // Whether the bookkeeper typed, pasted or deleted in any edit of the
    // screen (a line edit, the edit of a combo, spin or date box) since it
    // was first shown; what the program fills in does not count. A logo
    // typed alone is as much to lose as an amount.
    bool wpisanoCos() const { return m_wpisano; }

    QWidget *wrocDo() const { return m_wrocDo; }

signals:
    void zakonczony(const vimo::dialogi::WynikEkranu &wynik);

protected:
    // The screen's set-up that needs it shown (sizes, focus, first query).
    virtual void FormShow() {}
    // Every later show (back from a hidden state).
    virtual void ponownePokazanie() {}
    // A close request from elsewhere: true lets it close with wynik() as it
    // is. By default only the screen's own ways out close it.
    virtual bool zamkniecieZZewnatrz() { return false; }

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void zakoncz();

    WynikEkranu m_wynik;
    QPointer<QWidget> m_wrocDo;
    bool m_pokazana = false;
    bool m_zamykanieWolne = false;
    bool m_zamykam = false;
    bool m_zakonczony = false;
    bool m_nadokowany = false;
    bool m_wpisano = false;
};

// Waits, without polling, until the screen ends and returns its hand-back:
// a local event loop that the screen's zakonczony() (or its going away)
// ends, as a modal dialog's exec() does. A screen that has ended already
// returns its hand-back at once; nullptr returns none.
WynikEkranu czekajNaWynik(EkranDokowany *ekran);

// Calls `dalej` with the hand-back once the screen has ended (at once when
// it has), unless `kontekst` has gone by then.
void poZamknieciu(EkranDokowany *ekran, QObject *kontekst, std::function<void(const WynikEkranu &)> dalej);

// Keeps the hand-back of one screen for a caller that looks at it later
// (the register's entry forms, tests): copyable, safe after the screen went.
class OdbiorWyniku
{
public:
    OdbiorWyniku() = default;
    explicit OdbiorWyniku(EkranDokowany *ekran) { sluchaj(ekran); }
    void sluchaj(EkranDokowany *ekran);

    bool jest() const { return m_stan->jest; }
    const WynikEkranu &wynik() const { return m_stan->wynik; }
    int id() const { return m_stan->wynik.id; }
    int id_rej() const { return m_stan->wynik.id_rej; }

private:
    struct Stan
    {
        bool jest = false;
        WynikEkranu wynik;
    };
    std::shared_ptr<Stan> m_stan = std::make_shared<Stan>();
};

} // namespace vimo::dialogi
