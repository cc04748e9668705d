#pragma once

#include "dokowanie.h"

#include "przycisk_skracany.h"
#include "tdm.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vimo::db { class Connection; }
namespace vimo { class StartProgramu; }

namespace vimo::rama {

// The main window: the frame every working screen docks into, the period
// switches, the work date, the notes and the main menu. It can be closed
// only by the program's own exit paths.
class TMain_form : public QMainWindow, public OknoGlowne, public Tdm::WidokFirmy
{
    Q_OBJECT
public:
    struct Opcje
    {
        QStringList argumenty;        // the command line without the program
        bool logowanieDoBazy = true;  // false: FBCONNm is already open (tests)
        bool timerStartowy = true;    // false: the test runs the start-up itself
        int okresSercaMs = 0;         // 0: lock_interval seconds
    };

    explicit TMain_form(const Opcje &opcje);
    ~TMain_form() override;

    // False when the database login was cancelled: the window is not used.
    bool zalogowano() const { return m_zalogowano; }
    // True once the start-up sequence ended and the user may work.
    bool gotowe() const;
    // Connects the open firm's database when the firm is taken at login:
    // the failure text or empty. Until it is set no firm is reopened.
    void ustawPodlaczanieFirmy(std::function<QString(int)> f) { m_podlaczFirme = std::move(f); }
    // Opens the firm list docked on the main panel, focusing `wroc_do`
    // when it closes. Until it is set the firm panel and "Lista firm" are off.
    void ustawListeFirm(std::function<void(QWidget *wroc_do)> f);
    // Opens the book browser of the open firm, focusing `wroc_do` when it
    // closes. Until it is set the book button is off.
    void ustawKsiege(std::function<void(QWidget *wroc_do)> f);
    void KsiakaKsiazkaClick();
    // The backup reminder of the exit path (the firm list holds its rule).
    void ustawOferteKopii(std::function<void()> f) { m_ofertaKopii = std::move(f); }
    // Gives the menu item running `handler` the command of a subsystem built
    // beside the frame, in place of the notice that it is still to come.
    void ustawPolecenie(const QString &handler, std::function<void()> f);
    // Called with the work period now and after every change of it, so that
    // what follows the period elsewhere (the JPK marker tables) keeps up.
    void ustawPoZmianieOkresu(std::function<void(rokres)> f);

    QStackedWidget *Panel_main = nullptr;
    QFrame *Panel_prawy = nullptr;
    QPushButton *Button_QX = nullptr;
    QPushButton *Button_rVAT_sp = nullptr;
    QPushButton *Button_rVAT_zak = nullptr;
    QPushButton *Button_rVAT_koszt = nullptr;
    QPushButton *Button_rVAT_inw = nullptr;
    QPushButton *Button_rVAT_TP = nullptr;
    QPushButton *Button_rVAT_pomocn = nullptr;
    QPushButton *Button_PIT5 = nullptr;
    QPushButton *Button_VAT7 = nullptr;
    QPushButton *Button_JPK2 = nullptr;
    QPushButton *Button_zdrow = nullptr;
    QPushButton *Panel_notes = nullptr;
    QPlainTextEdit *Memo_notes = nullptr;
    QFrame *Panel_status = nullptr;
    QLabel *Panel_czekaj = nullptr;
    QFrame *Panel_rokb = nullptr;
    QSpinBox *e_rokb = nullptr;
    QSpinBox *e_mb = nullptr;
    QPushButton *Button_mcp = nullptr;
    QPushButton *Button_mcm = nullptr;
    QPushButton *Button_rokp = nullptr;
    QPushButton *Button_rokm = nullptr;
    PrzyciskSkracany *Panel_firma = nullptr;
    QPushButton *Panel_wersja = nullptr;
    PrzyciskSkracany *Panel_login = nullptr;
    QLabel *Panel_druk = nullptr;
    QPushButton *Panel_dzis = nullptr;
    QPushButton *Button_koniec = nullptr;
    QToolButton *SpeedButton_kalkulator = nullptr;
    QLabel *Image_new_ver = nullptr;
    QLabel *Image_vimo = nullptr;
    QPushButton *Button_virtual = nullptr;
    QTimer *Timer_startowy = nullptr;

    // The menu item running `handler` (with `tag` for the registers).
    QAction *akcja(const QString &handler, int tag = 0) const;
    QList<QAction *> akcjeGlowne() const;
    // True while the item still only says that its subsystem is to come.
    bool czekaNaPodsystem(QAction *a) const;

    void Timer_startowyTimer();
    // False when the program is to end (the login was given up).
    bool zaloguj_i_wybierz_firme();
    void Button_kalkulatorClick();
    void JvValidateEdit_Change();
    void Button_mcpClick();
    void Button_mcmClick();
    void Button_rokpClick();
    void Button_rokmClick();
    void Panel_dzisClick();
    void Memo_notesEnter();
    void Memo_notesExit();
    void Panel_notesClick();
    void Wyloguj1Click();
    void Button_koniecClick();
    void Lokalizacjabazydanych1Click();
    void Operatorzy1Click();
    void Conowego1Click();
    void JakzaczacClick();
    void O_programie();
    void ListafirmClick();
    void Panel_firmaClick();
    // Database service commands and the update check (tform_main_serwis.cpp).
    void Kopiabazy1Click();
    void Odtworzeniebazyzkopii1Click();
    void Porzdkowaniebazy1Click();
    void Przenumerujrejestry1Click();
    void Panel_wersjaClick();
    void Infosystem1Click();
    void Biuro1Click();
    // "ver." + version, " [BR]" in the accounting-office edition.
    void pokazWersje();
    void Pomoczdalna1Click();
    // A right click on the main panel or the right column opens the colour
    // menu of the main window.
    void FormMouseDown(QWidget *panel, QMouseEvent *e);
    void Ustawkolor1Click();
    // From the first operator login on, the right click opens the menu.
    void ustawMenuKolorow() { m_menuKolorow = true; }
    QMenu *PopupMenu_formy = nullptr;
    // Shows the open firm's note (the firm connection calls it).
    void pokazNotatke();

    // OknoGlowne
    void dokujNaMain(QWidget *forma, QWidget *wroc_do) override;
    void dokujNaPanelu(QWidget *forma, QWidget *panel) override;
    void wlaczOkno(bool en) override;
    void oddajFokus(QWidget *w) override;
    bool mozeZamknac(QWidget *forma) override;
    void czekaj(bool onm, const QString &text) override;
    void drukuje(bool onm) override;
    void zamknijEkrany() override;
    void zakonczProgram(int kod) override { zakoncz(kod); }

    // Tdm::WidokFirmy
    void pokaz_panel_firmy(const Tdm::PanelFirmy &panel) override;
    void pokaz_notatke(bool widoczna, const std::optional<QString> &tekst) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // F10 that no docked screen took for itself opens the menu bar.
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The constructor's steps, in this order.
    void budujPanelGlowny(QWidget *srodek, QHBoxLayout *gora);
    void budujPanelPrawy(QWidget *srodek, QHBoxLayout *gora);
    void budujPasekStanu(QWidget *srodek, QVBoxLayout *uklad);
    void budujPolaczenia();
    void utworzOkno();
    void zbudujMenu();
    void otworzMenu();
    // A command of the menu run while a screen is docked gives the focus
    // back to that screen once its dialog has closed.
    void zapamietajFokus();
    void oddajFokusEkranowi();
    bool FormKeyDown(QKeyEvent *e);
    // The new-version image, once the heartbeat found a newer version.
    void pokazNowaWersje();
    void ustawOkres(rokres o);
    void pokazDate();
    void zakoncz(int kod);
    QPushButton *przyciskPrawy(const char *nazwa, const QString &caption);

    Opcje m_opcje;
    std::unique_ptr<db::Connection> m_polaczenie;
    std::unique_ptr<StartProgramu> m_start;
    std::function<QString(int)> m_podlaczFirme;
    std::function<void(QWidget *)> m_listaFirm;
    std::function<void(QWidget *)> m_ksiega;
    // The screen whose colour "Ustaw kolor" changes: the one right-clicked last.
    QPointer<QWidget> m_popupFormy;
    std::function<void()> m_ofertaKopii;
    std::function<void(rokres)> m_poZmianieOkresu;
    QWidget *m_tloMain = nullptr;
    bool m_menuKolorow = false;
    std::set<QAction *> m_dostepne;
    std::map<QAction *, QMetaObject::Connection> m_zastepcze;
    std::vector<std::pair<QAction *, bool>> m_akcjeSerwisowe;
    bool m_zalogowano = false;
    bool m_wolnoZamknac = false;
    bool m_pokazane = false;
    bool m_brakFirm = false;
    bool m_instalatorPobrany = false;
    bool m_podgladKlawiszy = true;
    QString m_wersjaBazy;
    // The docked screens' hand-backs, cut when the window goes.
    std::vector<QMetaObject::Connection> m_powrotyEkranow;
    QPointer<QWidget> m_ekranPrzedMenu;
    QPointer<QWidget> m_fokusPrzedMenu;
    // Where the focus was when the first docked screen switched the window
    // off: hiding the right column moves it on before the screen is docked.
    QPointer<QWidget> m_fokusPrzedWylaczeniem;
};

// "Info system": the lines of the page of technical facts.
QStringList informacja_o_systemie();
// "Pomoc zdalna" of the main menu and of the database login form.
void pomoc_zdalna(QWidget *owner);
// The remote-help tool: the program folder's UTILS/TeamViewer_vimo.exe.
QString plik_pomocy_zdalnej();

} // namespace vimo::rama
