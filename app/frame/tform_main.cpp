#include "tform_main.h"
#include "tform_biuro.h"

#include "logowanie_bazy.h"
#include "menu_glowne.h"
#include "notatki.h"
#include "okresy.h"
#include "przycisk_skracany.h"
#include "start_programu.h"
#include "tdm.h"
#include "tform_log_do_bazy.h"
#include "tform_logowanie.h"
#include "tform_operatorzy.h"
#include "watek.h"

#include <ekran_dokowany.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tform_conowego.h>
#include <tform_info.h>
#include <tform_data.h>
#include <tform_kalkulator.h>
#include <tform_kolory.h>
#include <vdialog.h>
#include <vimo/db/db.h>

#include <aktualizacje.h>
#include <ustawienia_uslug.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

using vimo::dialogi::Run_Kalkulator;
using vimo::dialogi::kKolorAnulowany;
using vimo::dialogi::kalkulatorOtwarty;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_tekst;
using vimo::dialogi::qkolor;
using vimo::dialogi::tkolor;
using vimo::dialogi::wybierz_kolor;

namespace vimo::rama {

namespace {

constexpr TColor clOlive = 0x808000;
constexpr TColor clTeal = 0x008080;
const char *const kTytul = "VIMO-QX_VZ";

// The program version in the program's own form: " 0.01.000" from the
// build's major, minor and patch numbers; no build letter.
myver odczytaj_wersje()
{
    myver v;
    const QStringList c = QCoreApplication::applicationVersion().split(u'.');
    if (c.size() < 3)
        return v;
    v.wersja = QString::asprintf("%2d.%.2d.%.3d", c[0].toInt(), c[1].toInt(), c[2].toInt());
    const int build = c.size() > 3 ? c[3].toInt() : 0;
    v.podwersja = build > 0 ? QString(QChar(build + 96)) : QString();
    return v;
}

void ustawTlo(QWidget *w, TColor c, QPalette::ColorRole rola = QPalette::Window)
{
    QPalette p = w->palette();
    p.setColor(rola, qkolor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

const char *const kJakZaczac =
    "1. Załóż firmę: Firma / Lista firm.\n"
    "2. Uzupełnij jej dane: Firma / Dane firmy.\n"
    "3. Załóż księgę i ustaw okres pracy przyciskami miesiąca i roku.\n"
    "4. Wprowadzaj zdarzenia: Książka [F5].\n"
    "5. Operatorów programu dodasz w: Ustawienia / Operatorzy.";

const char *const kCoNowego = "Nowa wersja programu dla systemu Linux.";

// The screen colours the colour menu offers, as the settings store them
// ($BBGGRR).
constexpr TColor kKoloryEkranu[] = {0xFFFBF0, 0xFFFFFF, 0xF0CAA6, 0xC0C0C0, 0xA4A0A0, 0xC0DCC0,
                                    0xFFCCCC, 0xFFEEEE, 0xCCFFCC, 0xEEFFEE, 0xCCCCFF, 0xEEEEFF,
                                    0xFFFFCC, 0xFFFFEE, 0xFFCCFF, 0xFFEEFF, 0xCCFFFF, 0xEEFFFF};

// The settings keep colours in the Windows order, blue in the high byte.
TColor zamienBajty(TColor c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The title strip of a docked screen spans the screen's width whenever the
// screen is resized: set once at docking it kept the width the screen had
// before the panel laid it out and cut the title.
class PasekTytuluDokowania : public QLabel
{
public:
    PasekTytuluDokowania(const QString &tekst, QWidget *forma)
        : QLabel(tekst, forma)
    {
        forma->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parent() && e->type() == QEvent::Resize)
            resize(parentWidget()->width(), height());
        return false;
    }
};

} // namespace

TMain_form::TMain_form(const Opcje &opcje)
    : m_opcje(opcje)
    , m_polaczenie(std::make_unique<db::Connection>())
{
    setObjectName(QStringLiteral("Main_form"));
    setWindowTitle(QString::fromUtf8(kTytul));
    setMinimumSize(800, 480);
    ustawTlo(this, clMoneyGreen);

    auto *srodek = new QWidget(this);
    setCentralWidget(srodek);
    auto *uklad = new QVBoxLayout(srodek);
    uklad->setContentsMargins(0, 0, 0, 0);
    auto *gora = new QHBoxLayout;
    uklad->addLayout(gora, 1);
    budujPanelGlowny(srodek, gora);
    budujPanelPrawy(srodek, gora);
    budujPasekStanu(srodek, uklad);
    budujPolaczenia();
    utworzOkno();
}

void TMain_form::budujPanelGlowny(QWidget *srodek, QHBoxLayout *gora)
{
    Panel_main = new QStackedWidget(srodek);
    Panel_main->setObjectName(QStringLiteral("Panel_main"));
    auto *tlo = new QWidget(Panel_main);
    m_tloMain = tlo;
    auto *tloUklad = new QVBoxLayout(tlo);
    Image_vimo = new QLabel(QString::fromUtf8(kTytul), tlo);
    Image_vimo->setObjectName(QStringLiteral("Image_vimo"));
    Image_vimo->setAlignment(Qt::AlignCenter);
    QFont f = Image_vimo->font();
    f.setPointSize(28);
    f.setBold(true);
    Image_vimo->setFont(f);
    tloUklad->addWidget(Image_vimo);
    Panel_main->addWidget(tlo);
    gora->addWidget(Panel_main, 1);
}

void TMain_form::budujPanelPrawy(QWidget *srodek, QHBoxLayout *gora)
{
    Panel_prawy = new QFrame(srodek);
    Panel_prawy->setObjectName(QStringLiteral("Panel_prawy"));
    auto *prawy = new QVBoxLayout(Panel_prawy);
    Button_QX = przyciskPrawy("Button_QX", QStringLiteral("Książka [F5]"));
    Button_rVAT_sp = przyciskPrawy("Button_rVAT_sp", QStringLiteral("Rej. VAT sprzedaży"));
    Button_rVAT_zak = przyciskPrawy("Button_rVAT_zak", QStringLiteral("Rej. VAT zakupu"));
    Button_rVAT_koszt = przyciskPrawy("Button_rVAT_koszt", QStringLiteral("Rej. VAT kosztów"));
    Button_rVAT_inw = przyciskPrawy("Button_rVAT_inw", QStringLiteral("Rej. VAT inwest. krajowych"));
    Button_rVAT_TP = przyciskPrawy("Button_rVAT_TP", QStringLiteral("Rej. VAT trans. pozostałych"));
    Button_rVAT_pomocn = przyciskPrawy("Button_rVAT_pomocn", QStringLiteral("Rej. VAT pomocniczy"));
    Button_PIT5 = przyciskPrawy("Button_PIT5", QStringLiteral("PIT - 5"));
    Button_VAT7 = przyciskPrawy("Button_VAT7", QStringLiteral("VAT-7 / JPK_VDEK"));
    Button_JPK2 = przyciskPrawy("Button_JPK2", QStringLiteral("JPK"));
    Button_zdrow = przyciskPrawy("Button_zdrow", QStringLiteral("Zdrowotne"));
    int tag = 1;
    for (QPushButton *b : {Button_rVAT_sp, Button_rVAT_zak, Button_rVAT_koszt, Button_rVAT_inw, Button_rVAT_TP,
                           Button_rVAT_pomocn})
        b->setProperty("tag", tag++);
    for (QPushButton *b : {Button_QX, Button_rVAT_sp, Button_rVAT_zak, Button_rVAT_koszt, Button_rVAT_inw,
                           Button_rVAT_TP, Button_rVAT_pomocn, Button_PIT5, Button_VAT7, Button_JPK2, Button_zdrow}) {
        prawy->addWidget(b);
        // Their screens are not part of the program yet.
        b->setEnabled(false);
    }
    Panel_notes = new QPushButton(QStringLiteral("NOTES"), Panel_prawy);
    Panel_notes->setObjectName(QStringLiteral("Panel_notes"));
    Panel_notes->setFlat(true);
    Memo_notes = new QPlainTextEdit(Panel_prawy);
    Memo_notes->setObjectName(QStringLiteral("Memo_notes"));
    Memo_notes->installEventFilter(this);
    prawy->addWidget(Panel_notes);
    prawy->addWidget(Memo_notes, 1);
    Panel_notes->setVisible(false);
    Memo_notes->setVisible(false);
    Button_koniec = new QPushButton(QStringLiteral("Zakończ program [Alt-X]"), Panel_prawy);
    Button_koniec->setObjectName(QStringLiteral("Button_koniec"));
    Button_koniec->setToolTip(QStringLiteral("Zakończ działanie programu"));
    prawy->addStretch();
    prawy->addWidget(Button_koniec);
    Panel_prawy->setVisible(false);
    gora->addWidget(Panel_prawy);
}

void TMain_form::budujPasekStanu(QWidget *srodek, QVBoxLayout *uklad)
{
    Panel_status = new QFrame(srodek);
    Panel_status->setObjectName(QStringLiteral("Panel_status"));
    ustawTlo(Panel_status, dialogi::kolory::clSilver);
    auto *status = new QHBoxLayout(Panel_status);
    Panel_czekaj = new QLabel(QStringLiteral("Proszę czekać"), Panel_status);
    Panel_czekaj->setObjectName(QStringLiteral("Panel_czekaj"));
    Panel_czekaj->setVisible(false);
    // It speaks while the window is off (the start, a long task): its text
    // keeps an enabled label's colour, not the grey of a control switched off.
    {
        QPalette p = Panel_czekaj->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, p.color(QPalette::Active, QPalette::WindowText));
        Panel_czekaj->setPalette(p);
    }
    Panel_rokb = new QFrame(Panel_status);
    Panel_rokb->setObjectName(QStringLiteral("Panel_rokb"));
    Panel_rokb->setToolTip(QStringLiteral("Bieżący rok i miesiąc"));
    auto *rokb = new QHBoxLayout(Panel_rokb);
    e_rokb = new QSpinBox(Panel_rokb);
    e_rokb->setObjectName(QStringLiteral("e_rokb"));
    e_rokb->setRange(okresy::kRokMin, okresy::kRokMax);
    e_mb = new QSpinBox(Panel_rokb);
    e_mb->setObjectName(QStringLiteral("e_mb"));
    e_mb->setRange(1, 12);
    Button_mcp = new QPushButton(QStringLiteral("[^ +]"), Panel_rokb);
    Button_mcp->setObjectName(QStringLiteral("Button_mcp"));
    Button_mcp->setToolTip(QStringLiteral("Bieżący miesiąc [Ctrl +]"));
    Button_mcm = new QPushButton(QStringLiteral("[^  -]"), Panel_rokb);
    Button_mcm->setObjectName(QStringLiteral("Button_mcm"));
    Button_mcm->setToolTip(QStringLiteral("Bieżący miesiąc [Ctrl -]"));
    Button_rokp = new QPushButton(QStringLiteral("+"), Panel_rokb);
    Button_rokp->setObjectName(QStringLiteral("Button_rokp"));
    Button_rokm = new QPushButton(QStringLiteral("-"), Panel_rokb);
    Button_rokm->setObjectName(QStringLiteral("Button_rokm"));
    // The work period must be read whole at every width the window takes:
    // its fields and buttons keep the width their text needs, and the
    // firm's name beside them gives way instead. The buttons are as wide as
    // their captions, not as the style's usual button, so that the period
    // fits beside the other panels in the smallest window.
    rokb->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {Button_rokm, Button_rokp, Button_mcm, Button_mcp})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    for (QWidget *w : std::initializer_list<QWidget *>{Button_rokm, e_rokb, Button_rokp, Button_mcm, e_mb, Button_mcp}) {
        w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
        rokb->addWidget(w);
    }
    Panel_firma = new PrzyciskSkracany(QStringLiteral("<Firma>"), Panel_status);
    Panel_firma->setObjectName(QStringLiteral("Panel_firma"));
    Panel_firma->setToolTip(QStringLiteral("Wybierz firmę"));
    Panel_firma->setFlat(true);
    Panel_wersja = new QPushButton(QStringLiteral("<Wersja>"), Panel_status);
    Panel_wersja->setObjectName(QStringLiteral("Panel_wersja"));
    Panel_wersja->setToolTip(QStringLiteral("Sprawdź dostępne aktualizacje"));
    Panel_wersja->setFlat(true);
    connect(Panel_wersja, &QPushButton::clicked, this, &TMain_form::Panel_wersjaClick);
    Panel_login = new PrzyciskSkracany(QStringLiteral("<Wylogowany>"), Panel_status);
    Panel_login->setObjectName(QStringLiteral("Panel_login"));
    Panel_login->setToolTip(QStringLiteral("Wyloguj"));
    Panel_login->setFlat(true);
    Panel_druk = new QLabel(QStringLiteral("Drukuję"), Panel_status);
    Panel_druk->setObjectName(QStringLiteral("Panel_druk"));
    Panel_druk->setVisible(false);
    Panel_dzis = new QPushButton(QStringLiteral("01-01-2017"), Panel_status);
    Panel_dzis->setObjectName(QStringLiteral("Panel_dzis"));
    Panel_dzis->setToolTip(QStringLiteral("Zmień datę bieżącą"));
    SpeedButton_kalkulator = new QToolButton(Panel_status);
    SpeedButton_kalkulator->setObjectName(QStringLiteral("SpeedButton_kalkulator"));
    SpeedButton_kalkulator->setText(QStringLiteral("[F2]"));
    SpeedButton_kalkulator->setToolTip(QStringLiteral("KALKULATOR\nMożna uruchomić zawsze\nklawiszem [F2]"));
    SpeedButton_kalkulator->setVisible(false);
    Image_new_ver = new QLabel(QStringLiteral("⬆"), Panel_status);
    Image_new_ver->setObjectName(QStringLiteral("Image_new_ver"));
    Image_new_ver->setToolTip(QStringLiteral("Dostępna jest aktualizacja programu."));
    Image_new_ver->setVisible(false);
    Button_virtual = new QPushButton(Panel_status);
    Button_virtual->setObjectName(QStringLiteral("Button_virtual"));
    Button_virtual->setVisible(false);
    // The firm's name takes the room the others leave, so that a long name
    // is shown as far as the window allows.
    for (QWidget *w : std::initializer_list<QWidget *>{Panel_czekaj, Panel_rokb, Panel_dzis, Panel_firma, Panel_wersja,
                                                       Panel_login, Panel_druk, Image_new_ver, SpeedButton_kalkulator})
        status->addWidget(w, w == Panel_firma ? 1 : 0);
    uklad->addWidget(Panel_status);
}

// The start timer, the menu, the buttons' and panels' clicks.
void TMain_form::budujPolaczenia()
{
    Timer_startowy = new QTimer(this);
    Timer_startowy->setSingleShot(true);
    Timer_startowy->setInterval(10);

    zbudujMenu();

    connect(Timer_startowy, &QTimer::timeout, this, &TMain_form::Timer_startowyTimer);
    connect(SpeedButton_kalkulator, &QToolButton::clicked, this, &TMain_form::Button_kalkulatorClick);
    connect(e_rokb, &QSpinBox::valueChanged, this, &TMain_form::JvValidateEdit_Change);
    connect(e_mb, &QSpinBox::valueChanged, this, &TMain_form::JvValidateEdit_Change);
    connect(Button_mcp, &QPushButton::clicked, this, &TMain_form::Button_mcpClick);
    connect(Button_mcm, &QPushButton::clicked, this, &TMain_form::Button_mcmClick);
    connect(Button_rokp, &QPushButton::clicked, this, &TMain_form::Button_rokpClick);
    connect(Button_rokm, &QPushButton::clicked, this, &TMain_form::Button_rokmClick);
    connect(Panel_dzis, &QPushButton::clicked, this, &TMain_form::Panel_dzisClick);
    connect(Panel_notes, &QPushButton::clicked, this, &TMain_form::Panel_notesClick);
    connect(Panel_login, &QPushButton::clicked, this, &TMain_form::Wyloguj1Click);
    connect(Button_koniec, &QPushButton::clicked, this, &TMain_form::Button_koniecClick);
    connect(Button_QX, &QPushButton::clicked, this, &TMain_form::KsiakaKsiazkaClick);
    connect(Panel_firma, &QPushButton::clicked, this, &TMain_form::Panel_firmaClick);
    // The firm panel waits for the firm list (ustawListeFirm). The version
    // panel stays enabled so that its text can be read; the update check
    // it would run is not part of the program yet, so a click does nothing.
    Panel_firma->setEnabled(false);

    PopupMenu_formy = new QMenu(this);
    PopupMenu_formy->setObjectName(QStringLiteral("PopupMenu_formy"));
    QAction *Ustawkolor1 = PopupMenu_formy->addAction(QStringLiteral("Ustaw kolor"));
    Ustawkolor1->setObjectName(QStringLiteral("Ustawkolor1"));
    connect(Ustawkolor1, &QAction::triggered, this, &TMain_form::Ustawkolor1Click);

    // The window sees every key of the program first: the calculator key
    // works from every window, also from a modal dialog.
    qApp->installEventFilter(this);
}

void TMain_form::utworzOkno()
{
    // Window creation.
    data_robocza = TDate::fromQDate(QDate::currentDate());
    Tdm &d = dm();
    d.firma.id = 0;
    wersja_programu = odczytaj_wersje();
    d.ustawOknoGlowne(this);
    d.ustawWidokFirmy(this);
    d.FBCONNm = m_polaczenie.get();
    m_start = std::make_unique<StartProgramu>(d);
    if (m_opcje.logowanieDoBazy)
        m_zalogowano = log_do_bazy(*m_polaczenie, true);
    else
        m_zalogowano = true;
    setEnabled(false);
}

TMain_form::~TMain_form()
{
    qApp->removeEventFilter(this);
    // A docked screen hands the focus back through this window when it goes:
    // it has to go while the window is still whole, not among the children
    // the widget base deletes after this destructor has ended.
    if (Panel_main)
        for (QWidget *w : Panel_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                delete w;
    // A screen left (one its owner keeps) goes among the children the widget
    // base deletes when this window is no longer whole: its closing must not
    // call back into it.
    for (const QMetaObject::Connection &c : m_powrotyEkranow)
        disconnect(c);
    m_powrotyEkranow.clear();
    Tdm &d = dm();
    // Whatever way the window goes, the heartbeat is joined before the
    // connection it reads settings from disappears.
    d.wyrejestruj_hosta();
    if (d.oknoGlowne() == this)
        d.ustawOknoGlowne(nullptr);
    d.ustawWidokFirmy(nullptr);
    if (d.FBCONNm == m_polaczenie.get())
        d.FBCONNm = nullptr;
}

QPushButton *TMain_form::przyciskPrawy(const char *nazwa, const QString &caption)
{
    auto *b = new QPushButton(caption, Panel_prawy);
    b->setObjectName(QString::fromUtf8(nazwa));
    return b;
}

void TMain_form::zbudujMenu()
{
    const std::map<QString, std::function<void()>> obslugi = {
        {QStringLiteral("Wyloguj1Click"), [this] { Wyloguj1Click(); }},
        {QStringLiteral("Button_koniecClick"), [this] { Button_koniecClick(); }},
        {QStringLiteral("Lokalizacjabazydanych1Click"), [this] { Lokalizacjabazydanych1Click(); }},
        {QStringLiteral("Operatorzy1Click"), [this] { Operatorzy1Click(); }},
        {QStringLiteral("Conowego1Click"), [this] { Conowego1Click(); }},
        {QStringLiteral("JakzaczacClick"), [this] { JakzaczacClick(); }},
        {QStringLiteral("O_programie"), [this] { O_programie(); }},
        {QStringLiteral("ListafirmClick"), [this] { ListafirmClick(); }},
        {QStringLiteral("KsiakaKsiazkaClick"), [this] { KsiakaKsiazkaClick(); }},
        {QStringLiteral("Kopiabazy1Click"), [this] { Kopiabazy1Click(); }},
        {QStringLiteral("Odtworzeniebazyzkopii1Click"), [this] { Odtworzeniebazyzkopii1Click(); }},
        {QStringLiteral("Porzdkowaniebazy1Click"), [this] { Porzdkowaniebazy1Click(); }},
        {QStringLiteral("Przenumerujrejestry1Click"), [this] { Przenumerujrejestry1Click(); }},
        {QStringLiteral("Panel_wersjaClick"), [this] { Panel_wersjaClick(); }},
        {QStringLiteral("Infosystem1Click"), [this] { Infosystem1Click(); }},
        {QStringLiteral("Biuro1Click"), [this] { Biuro1Click(); }},
        {QStringLiteral("Pomoczdalna1Click"), [this] { Pomoczdalna1Click(); }},
    };
    std::function<void(QMenu *, const std::vector<PozycjaMenu> &)> dodaj = [&](QMenu *m,
                                                                               const std::vector<PozycjaMenu> &poz) {
        std::vector<QString> captions;
        for (const PozycjaMenu &p : poz)
            captions.push_back(p.caption);
        const std::vector<QString> zKlawiszem = zAkceleratorami(captions);
        for (size_t i = 0; i < poz.size(); ++i) {
            const PozycjaMenu &p = poz[i];
            if (!p.podmenu.empty()) {
                QMenu *pm = m->addMenu(zKlawiszem[i]);
                pm->menuAction()->setProperty("handler", QString());
                dodaj(pm, p.podmenu);
                continue;
            }
            QAction *a = m->addAction(zKlawiszem[i]);
            a->setProperty("handler", p.handler);
            a->setProperty("tag", p.tag);
            const auto it = obslugi.find(p.handler);
            if (it == obslugi.end()) {
                // Screens of the subsystems still to come say so, never nothing.
                const QString nazwa = p.caption.trimmed();
                m_zastepcze[a] = connect(a, &QAction::triggered, this, [nazwa] {
                    dm().pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Funkcja \"") + nazwa
                                        + QStringLiteral("\" nie jest jeszcze dostępna."),
                                    QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
                });
                continue;
            }
            m_dostepne.insert(a);
            connect(a, &QAction::triggered, this, it->second);
        }
    };
    std::vector<QString> glowne;
    for (const PozycjaMenu &g : menuGlowne())
        glowne.push_back(g.caption);
    const std::vector<QString> glowneZKlawiszem = zAkceleratorami(glowne);
    for (size_t i = 0; i < menuGlowne().size(); ++i) {
        QMenu *m = menuBar()->addMenu(glowneZKlawiszem[i]);
        dodaj(m, menuGlowne()[i].podmenu);
        connect(m, &QMenu::aboutToShow, this, &TMain_form::zapamietajFokus);
    }
    connect(menuBar(), &QMenuBar::triggered, this, [this] {
        // After the command (and any dialog it showed) is over.
        QTimer::singleShot(0, this, &TMain_form::oddajFokusEkranowi);
    });
}

void TMain_form::otworzMenu()
{
    for (QAction *a : menuBar()->actions())
        if (a->isVisible() && a->isEnabled()) {
            menuBar()->setActiveAction(a);
            return;
        }
}

void TMain_form::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!e->isAutoRepeat())
            otworzMenu();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TMain_form::zapamietajFokus()
{
    QWidget *ekran = Panel_main->currentWidget();
    if (!ekran || ekran == m_tloMain) {
        m_ekranPrzedMenu = nullptr;
        m_fokusPrzedMenu = nullptr;
        return;
    }
    m_ekranPrzedMenu = ekran;
    // With the menu worked by keys the bar holds the focus; the screen
    // remembers the control it had last.
    QWidget *f = QApplication::focusWidget();
    m_fokusPrzedMenu = f && ekran->isAncestorOf(f) ? f : ekran->focusWidget();
}

void TMain_form::oddajFokusEkranowi()
{
    QWidget *ekran = m_ekranPrzedMenu;
    QWidget *cel = m_fokusPrzedMenu;
    m_ekranPrzedMenu = nullptr;
    m_fokusPrzedMenu = nullptr;
    // A command that docked another screen, or left a dialog open, keeps its focus.
    if (!ekran || Panel_main->currentWidget() != ekran || QApplication::activeModalWidget())
        return;
    QWidget *f = QApplication::focusWidget();
    if (f && ekran->isAncestorOf(f))
        return;
    if (!cel || !ekran->isAncestorOf(cel) || !cel->isVisible() || !cel->isEnabled())
        cel = ekran;
    activateWindow();
    cel->setFocus(Qt::OtherFocusReason);
}

QAction *TMain_form::akcja(const QString &handler, int tag) const
{
    for (QAction *a : menuBar()->findChildren<QAction *>())
        if (a->property("handler").toString() == handler && a->property("tag").toInt() == tag)
            return a;
    return nullptr;
}

bool TMain_form::czekaNaPodsystem(QAction *a) const
{
    const auto it = m_zastepcze.find(a);
    // A connection that was broken (ustawPolecenie, or a caller's own
    // disconnect) no longer counts.
    return it != m_zastepcze.end() && bool(it->second);
}

QList<QAction *> TMain_form::akcjeGlowne() const
{
    return menuBar()->actions();
}

bool TMain_form::gotowe() const
{
    return Panel_prawy->isVisibleTo(this) && isEnabled();
}

void TMain_form::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_pokazane)
        return;
    m_pokazane = true;
    const QDate d = data_robocza.toQDate();
    {
        const QSignalBlocker b1(e_rokb);
        const QSignalBlocker b2(e_mb);
        e_rokb->setValue(d.year());
        e_mb->setValue(d.month());
    }
    okres = rokres{d.year(), d.month()};
    m_wersjaBazy = dm().konfiguracja_czytaj(QStringLiteral("wersja"), QStringLiteral("nr"), QStringLiteral("00.00.0000"));
    ustawTlo(Panel_firma, clOlive, QPalette::Button);
    pokazDate();
    if (m_opcje.timerStartowy)
        Timer_startowy->start();
}

void TMain_form::zakoncz(int kod)
{
    m_wolnoZamknac = true;
    close();
    QCoreApplication::exit(kod);
}

void TMain_form::Timer_startowyTimer()
{
    Timer_startowy->stop();
    Tdm &d = dm();
    const ParametryStartu par = czytajParametry(m_opcje.argumenty);
    Panel_wersja->setText(QStringLiteral("ver.") + wersja_programu.wersja.trimmed()
                          + wersja_programu.podwersja.trimmed());

    const StartProgramu::Wynik w = m_start->wersjaIStruktura(m_wersjaBazy, wersja_programu.wersja, par.nowy);
    if (w != StartProgramu::Wynik::Dalej) {
        zakoncz(w == StartProgramu::Wynik::Koniec ? 0 : 1);
        return;
    }
    d.czekaj(true);
    m_brakFirm = m_start->brakFirm();
    // Each step below reads the main database before it writes.
    if (m_start->bazaGlownaUszkodzona()) {
        zakoncz(1);
        return;
    }
    // The heartbeat looks at the update folder now and then by itself, with
    // the settings as they are at the start.
    auto aktualizacje =
        std::make_unique<uslugi::AktualizacjeSerwera>(uslugi::czytaj_ustawienia_uslug(d).aktualizacje);
    if (m_start->zarejestrujStacje(par.nrNet, QSysInfo::machineHostName(), std::move(aktualizacje),
                                   m_opcje.okresSercaMs)
        != StartProgramu::Wynik::Dalej) {
        d.czekaj(false);
        zakoncz(1);
        return;
    }
    m_start->wczytajUstawienia();
    if (m_start->bazaGlownaUszkodzona()) {
        zakoncz(1);
        return;
    }
    m_start->powiedzONiedokonczonych();
    pokazWersje();
    if (!zaloguj_i_wybierz_firme())
        return;
    Panel_prawy->setVisible(true);
    SpeedButton_kalkulator->setVisible(true);
    setEnabled(true);
    if (m_brakFirm)
        JakzaczacClick();
    Button_QX->setFocus();
}

bool TMain_form::zaloguj_i_wybierz_firme()
{
    Tdm &d = dm();
    {
        TForm_logowanie f(this);
        Panel_firma->setText(QStringLiteral("<Firma>"));
        Panel_notes->setVisible(false);
        Memo_notes->setVisible(false);
        const bool przyjety = f.exec() == QDialog::Accepted;
        // The login read the operators and the passwords: a damaged page may
        // have been one of them, and then the window closed.
        if (m_start->bazaGlownaUszkodzona()) {
            zakoncz(1);
            return false;
        }
        if (!przyjety) {
            zakoncz(0);
            return false;
        }
    }
    Panel_login->setText(bezSkrotu(nr_stacji_tekst.trimmed() + QStringLiteral(". ") + login_operatora.trimmed() + u'/'
                                   + nazwa_operatora.trimmed()));
    m_start->otworzOstatniaFirme(m_podlaczFirme);
    ustawOkres(m_start->okresOperatora());
    m_start->wczytajUstawieniaOperatora();
    ustawTlo(this, m_start->kolorOperatora());
    (void)d;
    ustawMenuKolorow();
    if (m_start->bazaGlownaUszkodzona()) {
        zakoncz(1);
        return false;
    }
    return true;
}

void TMain_form::ustawOkres(rokres o)
{
    {
        const QSignalBlocker b1(e_rokb);
        const QSignalBlocker b2(e_mb);
        e_rokb->setValue(o.rok);
        e_mb->setValue(o.mc);
    }
    JvValidateEdit_Change();
}

void TMain_form::JvValidateEdit_Change()
{
    const rokres o{e_rokb->value(), e_mb->value()};
    const okresy::Wyroznienie w = okresy::wyroznienie(o, data_robocza.toQDate());
    QPalette pm = e_mb->palette();
    pm.setColor(QPalette::Base, w.miesiacZolty ? qkolor(clYellow) : QApplication::palette().color(QPalette::Base));
    e_mb->setPalette(pm);
    switch (w.rok) {
    case okresy::KolorRoku::Zolty: ustawTlo(Panel_rokb, clYellow); break;
    case okresy::KolorRoku::Fuksja: ustawTlo(Panel_rokb, clFuchsia); break;
    case okresy::KolorRoku::Rodzica:
        Panel_rokb->setPalette(QPalette());
        Panel_rokb->setAutoFillBackground(false);
        break;
    }
    const bool innyRok = o.rok != okres.rok;
    const bool innyOkres = innyRok || o.mc != okres.mc;
    okres = o;
    // The next login and the next start open the period left here (nothing
    // is stored before an operator has signed in).
    m_start->zapiszOkresOperatora(okres);
    if (m_poZmianieOkresu)
        m_poZmianieOkresu(okres);
    // Tax settings of the firm are kept per year: a new year may bring
    // another row of them.
    Tdm &d = dm();
    if (innyRok && d.firma.id > 0 && d.FBCONNf) {
        const refekt r = d.get_dane_firmy(o.rok);
        if (!r.ok)
            d.pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Błąd pobrania danych firmy"), r.text, clRed,
                             clBlack, QStringLiteral("get_dane_firmy"));
    }
    // The docked lists that post follow the period (the boxes stay usable
    // while a screen is docked); the focus stays where it was, so that the
    // next digit typed into a box is still the box's.
    if (innyOkres) {
        const QPointer<QWidget> fokus = QApplication::focusWidget();
        okresy::zmianyOkresu().oglos(okres);
        if (fokus && QApplication::focusWidget() != fokus)
            fokus->setFocus();
    }
}

void TMain_form::ustawPoZmianieOkresu(std::function<void(rokres)> f)
{
    m_poZmianieOkresu = std::move(f);
    if (m_poZmianieOkresu)
        m_poZmianieOkresu(okres);
}

void TMain_form::Button_mcpClick()
{
    if (const auto o = okresy::miesiacNaprzod({e_rokb->value(), e_mb->value()}))
        ustawOkres(*o);
    else
        QApplication::beep();
}

void TMain_form::Button_mcmClick()
{
    if (const auto o = okresy::miesiacWstecz({e_rokb->value(), e_mb->value()}))
        ustawOkres(*o);
    else
        QApplication::beep();
}

void TMain_form::Button_rokpClick()
{
    if (const auto o = okresy::rokNaprzod({e_rokb->value(), e_mb->value()}))
        ustawOkres(*o);
    else
        QApplication::beep();
}

void TMain_form::Button_rokmClick()
{
    if (const auto o = okresy::rokWstecz({e_rokb->value(), e_mb->value()}))
        ustawOkres(*o);
    else
        QApplication::beep();
}

void TMain_form::pokazDate()
{
    const QDate d = data_robocza.toQDate();
    Panel_dzis->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    QFont f = Panel_dzis->font();
    f.setBold(d != QDate::currentDate());
    Panel_dzis->setFont(f);
    if (d != QDate::currentDate()) {
        ustawTlo(Panel_dzis, clYellow, QPalette::Button);
    } else {
        Panel_dzis->setPalette(QPalette());
        Panel_dzis->setAutoFillBackground(false);
    }
}

void TMain_form::Panel_dzisClick()
{
    dialogi::TForm_data f(this);
    f.exec();
    if (!f.efekt.ok)
        return;
    data_robocza = f.efekt.data;
    pokazDate();
    JvValidateEdit_Change();
}

void TMain_form::pokazNotatke()
{
    const int id = dm().firma.id;
    pokaz_notatke(id > 0, id > 0 ? std::optional<QString>(Notatki(PlikLogowania().sciezka()).czytaj(id))
                                 : std::nullopt);
}

void TMain_form::pokaz_notatke(bool widoczna, const std::optional<QString> &tekst)
{
    if (tekst)
        Memo_notes->setPlainText(*tekst);
    // No bevel while the note holds something, raised when it is empty.
    Panel_notes->setFlat(!Memo_notes->toPlainText().trimmed().isEmpty());
    Panel_notes->setVisible(widoczna);
    Memo_notes->setVisible(widoczna);
}

void TMain_form::pokaz_panel_firmy(const Tdm::PanelFirmy &panel)
{
    Panel_firma->setText(bezSkrotu(panel.caption));
    Panel_firma->setToolTip(panel.hint);
    QFont f = Panel_firma->font();
    f.setBold(panel.pogrubiony);
    Panel_firma->setFont(f);
    ustawTlo(Panel_firma, panel.kolor.value_or(tkolor(QApplication::palette().color(QPalette::Button))),
             QPalette::Button);
    Panel_firma->repaint();
}

void TMain_form::ustawListeFirm(std::function<void(QWidget *)> f)
{
    m_listaFirm = std::move(f);
    if (QAction *a = akcja(QStringLiteral("ListafirmClick")))
        a->setEnabled(bool(m_listaFirm));
    Panel_firma->setEnabled(bool(m_listaFirm) && dm().stos_poziom < 0);
}

void TMain_form::ustawKsiege(std::function<void(QWidget *)> f)
{
    m_ksiega = std::move(f);
    // The window itself is off until the login: only a docked screen (which
    // turns the status panel off) keeps the button off.
    Button_QX->setEnabled(bool(m_ksiega) && dm().stos_poziom < 0);
}

void TMain_form::KsiakaKsiazkaClick()
{
    if (m_ksiega)
        m_ksiega(Button_QX);
    else
        dm().pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Funkcja \"Książka\" nie jest jeszcze dostępna."),
                        QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
}

void TMain_form::ustawPolecenie(const QString &handler, std::function<void()> f)
{
    QAction *a = akcja(handler);
    if (!a)
        return;
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    connect(a, &QAction::triggered, this, std::move(f));
    m_dostepne.insert(a);
}

void TMain_form::ListafirmClick()
{
    if (m_listaFirm)
        m_listaFirm(Button_QX);
}

void TMain_form::Panel_firmaClick()
{
    if (m_listaFirm)
        m_listaFirm(Panel_firma);
}

void TMain_form::FormMouseDown(QWidget *panel, QMouseEvent *e)
{
    if (e->button() != Qt::RightButton)
        return;
    // The panel's form: the main window itself.
    m_popupFormy = panel->window();
    PopupMenu_formy->popup(e->globalPosition().toPoint() - QPoint(6, 6));
}

void TMain_form::Ustawkolor1Click()
{
    QWidget *forma = m_popupFormy;
    if (!forma || !QApplication::allWidgets().contains(forma))
        forma = this;
    std::vector<TColor> oferowane;
    for (TColor c : kKoloryEkranu)
        oferowane.push_back(zamienBajty(c));
    const TColor obecny = tkolor(forma->palette().color(QPalette::Window));
    const TColor wybrany = wybierz_kolor(this, oferowane, obecny, true);
    if (wybrany == kKolorAnulowany || wybrany == obecny)
        return;
    ustawTlo(forma, wybrany);
    dm().konfiguracja_pisz(QStringLiteral("ustawienia"), QStringLiteral("kolor_desk_") + login_operatora,
                           QString::number(zamienBajty(wybrany)));
}

void TMain_form::Panel_notesClick()
{
    if (Memo_notes->isVisible() && Memo_notes->isEnabled())
        Memo_notes->setFocus();
}

void TMain_form::Memo_notesEnter()
{
    ustawTlo(Memo_notes, 0xFFFFFF, QPalette::Base);
    QFont f = Panel_notes->font();
    f.setBold(true);
    Panel_notes->setFont(f);
    Panel_notes->setFlat(true);
}

void TMain_form::Memo_notesExit()
{
    ustawTlo(Memo_notes, tkolor(palette().color(QPalette::Window)), QPalette::Base);
    Panel_notes->setFlat(!Memo_notes->toPlainText().trimmed().isEmpty());
    QFont f = Panel_notes->font();
    f.setBold(false);
    Panel_notes->setFont(f);
    const int id = dm().firma.id;
    if (id <= 0)
        return;
    const QString blad = Notatki(PlikLogowania().sciezka()).zapisz(id, Memo_notes->toPlainText());
    if (!blad.isEmpty())
        pokazBlad(this, QStringLiteral("Problem z zapisaniem treści notesu"), blad);
}

void TMain_form::Button_kalkulatorClick()
{
    // One calculator at a time: the calculator keeps the data module's
    // kalkulator_uruchomiony flag itself and ignores a second call.
    if (kalkulatorOtwarty())
        return;
    QWidget *aktywne = QApplication::activeWindow();
    Run_Kalkulator(aktywne ? aktywne : this);
}

void TMain_form::Wyloguj1Click()
{
    Panel_login->setText(QStringLiteral("<Wylogowany>"));
    zaloguj_i_wybierz_firme();
}

void TMain_form::Button_koniecClick()
{
    if (m_ofertaKopii)
        m_ofertaKopii();
    setEnabled(false);
    // The heartbeat's last pass and the engine's shutdown take a moment:
    // the window says what it is doing meanwhile.
    dm().czekaj(true, QStringLiteral("Zamykanie programu..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dm().wyrejestruj_hosta();
    zakoncz(0);
}

void TMain_form::Lokalizacjabazydanych1Click()
{
    db::Connection nieUzywane;
    if (log_do_bazy(nieUzywane, false))
        dm().pokaz_info(this, QStringLiteral("UWAGA"),
                        QStringLiteral("Logowanie do podanej bazy nastąpi po następnym uruchomieniu programu!"),
                        QString(), clYellow, clBlack);
}

void TMain_form::Operatorzy1Click()
{
    TForm_operatorzy f(this);
    // Its list met the damaged main database: an empty list to add to would
    // stand before the box that ends the program.
    if (dm().glowna_uszkodzona())
        return;
    f.exec();
}

void TMain_form::pokazWersje()
{
    Panel_wersja->setText(QStringLiteral("ver.") + wersja_programu.wersja.trimmed()
                          + wersja_programu.podwersja.trimmed()
                          + (wariant_programu == 2 ? QStringLiteral(" [BR]") : QString()));
}

void TMain_form::Biuro1Click()
{
    TForm_biuro f(this);
    // A write that failed is said over the form, which stays open with what
    // was typed.
    f.zapis = [&] {
        const bool ok = zapisz_dane_biura(dm(), f.CB_biuro->isChecked(), f.Edit_nazwa->text(), f.Edit_nip->text());
        pokazWersje();
        if (!ok)
            dm().pokaz_info(&f, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych biura zakończony porażką"),
                            QString(), clRed, clBlack);
        return ok;
    };
    f.exec();
}

void TMain_form::Conowego1Click()
{
    refekt r;
    pokaz_tekst(this, QStringLiteral("Co nowego?"), QStringLiteral("Zmiany wprowadzone w programie:"),
                QString::fromUtf8(kCoNowego), false, 0, QStringLiteral("Tahoma"), 716, r);
}

void TMain_form::JakzaczacClick()
{
    refekt r;
    pokaz_tekst(this, QStringLiteral("Jak zacząć?"), QStringLiteral("Skrócona instrukcja rozpoczęcia pracy z programem"),
                QString::fromUtf8(kJakZaczac), false, 0, QStringLiteral("Tahoma"), 716, r);
}

void TMain_form::O_programie()
{
    dm().qq(QStringLiteral("PROGRAM \"") + QString::fromUtf8(kTytul) + QStringLiteral("\" v.")
            + wersja_programu.wersja.trimmed() + u'.' + wersja_programu.podwersja + QStringLiteral("\n\nProducent:"));
}

void TMain_form::closeEvent(QCloseEvent *e)
{
    if (m_wolnoZamknac) {
        QMainWindow::closeEvent(e);
        return;
    }
    e->ignore();
    // The close box and Alt+F4 end the program as Alt+X does, with its
    // backup offer; before the start is over or while a screen is docked
    // neither does anything. The end runs once this event is over.
    if (isEnabled() && Panel_prawy->isVisible() && Button_koniec->isEnabled())
        QTimer::singleShot(0, this, [this] {
            if (!m_wolnoZamknac && isEnabled() && Panel_prawy->isVisible() && Button_koniec->isEnabled()) {
                Button_koniec->setFocus();
                Button_koniecClick();
            }
        });
}

bool TMain_form::eventFilter(QObject *o, QEvent *e)
{
    // The firm's hint holds its name whole already (Tdm::panel_firmy).
    if (e->type() == QEvent::ToolTip && o == Panel_login && Panel_login->przyciety()) {
        // A name the panel cuts is shown whole under its hint.
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(),
                           Panel_login->toolTip() + u'\n' + Panel_login->pelnyTekst(), Panel_login);
        return true;
    }
    if (o == Memo_notes) {
        if (e->type() == QEvent::FocusIn)
            Memo_notesEnter();
        else if (e->type() == QEvent::FocusOut)
            Memo_notesExit();
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress && m_menuKolorow
        && (o == Panel_main || o == m_tloMain || o == Panel_prawy)) {
        // Only a click on the panel itself, not one a button or a docked
        // screen passed up (the logo is part of the panel).
        auto *panel = static_cast<QWidget *>(o);
        auto *m = static_cast<QMouseEvent *>(e);
        QWidget *pod = panel->childAt(m->position().toPoint());
        if (m->button() == Qt::RightButton && (!pod || pod == Image_vimo)) {
            FormMouseDown(panel, m);
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::Close && o->isWidgetType() && static_cast<QWidget *>(o)->parentWidget() == Panel_main) {
        auto *forma = static_cast<QWidget *>(o);
        if (!forma->property("zamykanieWolne").toBool() && !mozeZamknac(forma)) {
            e->ignore();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::Enter && qobject_cast<QAbstractButton *>(o)
        && static_cast<QWidget *>(o)->window() == this) {
        pokazNowaWersje();
        return false;
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // F2 opens the calculator from any of the program's windows.
    if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
        if (!k->isAutoRepeat())
            Button_kalkulatorClick();
        return true;
    }
    if (static_cast<QWidget *>(o)->window() != this || !m_podgladKlawiszy)
        return false;
    return FormKeyDown(k);
}

void TMain_form::pokazNowaWersje()
{
    // Once this run downloaded an installer the image stays hidden.
    if (dm().watek_2 && dm().watek_2->nowa_wersja_dostepna && !m_instalatorPobrany)
        Image_new_ver->setVisible(true);
}

bool TMain_form::FormKeyDown(QKeyEvent *e)
{
    pokazNowaWersje();
    const auto mod = e->modifiers() & ~Qt::KeypadModifier;
    if (Panel_prawy->isVisible()) {
        if (e->key() == Qt::Key_X && mod == Qt::AltModifier) {
            if (Button_koniec->isEnabled()) {
                Button_koniec->setFocus();
                Button_koniecClick();
            }
            return true;
        }
        if (e->key() == Qt::Key_F5 && mod == Qt::NoModifier) {
            if (Button_QX->isVisible() && Button_QX->isEnabled()) {
                Button_QX->setFocus();
                Button_QX->click();
            }
            return true;
        }
        if (e->key() == Qt::Key_F12 && mod == Qt::NoModifier) {
            QAction *a = akcja(QStringLiteral("Wyloguj1Click"));
            if (a && a->isEnabled())
                Wyloguj1Click();
            return true;
        }
    }
    if (Panel_status->isEnabled() && mod == Qt::ControlModifier && (e->modifiers() & Qt::KeypadModifier)) {
        if (e->key() == Qt::Key_Plus && Button_mcp->isEnabled()) {
            Button_mcp->setFocus();
            Button_mcpClick();
            Button_QX->setFocus();
            return true;
        }
        if (e->key() == Qt::Key_Minus && Button_mcm->isEnabled()) {
            Button_mcm->setFocus();
            Button_mcmClick();
            Button_QX->setFocus();
            return true;
        }
    }
    return false;
}

// ---- docking ----

void TMain_form::dokujNaMain(QWidget *forma, QWidget *wroc_do)
{
    // A screen opened from the menu names no control to come back to: the
    // focus goes back where it was (the book's button when it was nowhere
    // in the window), not to the first control the panel's hiding hands it
    // to, the year box, where the next digit typed changes the work year.
    if (!wroc_do) {
        QWidget *fokus = m_fokusPrzedWylaczeniem ? m_fokusPrzedWylaczeniem.data() : QApplication::focusWidget();
        wroc_do = fokus && fokus->window() == this && fokus != forma && !forma->isAncestorOf(fokus) ? fokus
                                                                                                  : Button_QX;
    }
    m_fokusPrzedWylaczeniem = nullptr;
    forma->setParent(Panel_main, Qt::Widget);
    forma->setAttribute(Qt::WA_DeleteOnClose);
    auto *tytul = new PasekTytuluDokowania(forma->windowTitle(), forma);
    tytul->setObjectName(QStringLiteral("Panel_tytul"));
    ustawTlo(tytul, clTeal);
    tytul->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    tytul->setFixedHeight(22);
    tytul->setGeometry(0, 0, forma->width(), 22);
    tytul->raise();
    // The strip lies over the screen's top: a layout that starts higher
    // would hide its first line (the period's heading) under it.
    if (QLayout *l = forma->layout()) {
        QMargins m = l->contentsMargins();
        if (m.top() < tytul->height() + 2) {
            m.setTop(tytul->height() + 2);
            l->setContentsMargins(m);
        }
    }
    Panel_main->addWidget(forma);
    Panel_main->setCurrentWidget(forma);
    forma->setEnabled(true);
    // The window comes back on first: a control of it takes the focus only then.
    std::erase_if(m_powrotyEkranow, [](const QMetaObject::Connection &c) { return !bool(c); });
    m_powrotyEkranow.push_back(connect(forma, &QObject::destroyed, this, [this, wroc = QPointer<QWidget>(wroc_do)] {
        dm().FormClose(nullptr);
        // While the screen is being destroyed it is still the panel's
        // current page and the one it came from is hidden: the focus goes
        // back once the panel shows that one again, or it stays on
        // whatever the hiding handed it to (the period edits) and the
        // screen takes no keys until clicked.
        QTimer::singleShot(0, this, [this, wroc] { oddajFokus(wroc); });
    }));
    forma->show();
    // A screen opened after a question (the later-postings warning before a
    // new entry) comes when the question's window has just gone: a window
    // system without a manager hands the activation to no window then, and
    // the keys typed next would reach no field of the screen, or the list it
    // was opened from once that is activated again. The screen's own field
    // takes them: this window is made the active one, where none is.
    if (isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

void TMain_form::zamknijEkrany()
{
    const QList<QWidget *> ekrany = Panel_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = ekrany.crbegin(); it != ekrany.crend(); ++it) {
        QWidget *w = *it;
        if (!w->testAttribute(Qt::WA_DeleteOnClose))
            continue;
        if (auto *e = qobject_cast<dialogi::EkranDokowany *>(w))
            e->setZamykanieWolne(true);
        w->setProperty("zamykanieWolne", true);
        w->close();
    }
}

void TMain_form::dokujNaPanelu(QWidget *forma, QWidget *panel)
{
    forma->setParent(panel, Qt::Widget);
    forma->setAttribute(Qt::WA_DeleteOnClose);
    if (panel->layout())
        panel->layout()->addWidget(forma);
    else
        forma->setGeometry(panel->rect());
    forma->setEnabled(true);
    forma->show();
}

void TMain_form::wlaczOkno(bool en)
{
    if (!en && m_podgladKlawiszy)
        m_fokusPrzedWylaczeniem = QApplication::focusWidget();
    m_podgladKlawiszy = en;
    Panel_prawy->setVisible(en);
    const QList<QAction *> glowne = menuBar()->actions();
    for (int i = 0; i < glowne.size(); ++i) {
        if (!przelacznik::menuGlowneZawsze(i))
            glowne[i]->setEnabled(en);
        if (QMenu *m = glowne[i]->menu())
            for (QAction *a : m->actions())
                if (a->menu() && przelacznik::menuSerwisowe(QString(a->text()).remove(u'&')))
                    a->setEnabled(en);
    }
    // A panel holding a control that stays usable (the period edits in the
    // status bar) is not switched itself, or that control would go grey
    // with it; its other controls are.
    std::function<bool(QWidget *)> trzymaZawsze = [&](QWidget *w) {
        for (QObject *c : w->children()) {
            auto *cw = qobject_cast<QWidget *>(c);
            if (cw && !cw->isWindow() && cw != Panel_main
                && (przelacznik::kontrolkaZawsze(cw->objectName()) || trzymaZawsze(cw)))
                return true;
        }
        return false;
    };
    std::function<void(QWidget *)> przelacz = [&](QWidget *w) {
        for (QObject *c : w->children()) {
            auto *cw = qobject_cast<QWidget *>(c);
            if (!cw || cw == Panel_main || cw->isWindow())
                continue;
            if (przelacznik::kontrolkaZawsze(cw->objectName()))
                continue;
            if (trzymaZawsze(cw)) {
                cw->setEnabled(true);
                przelacz(cw);
                continue;
            }
            cw->setEnabled(en);
            przelacz(cw);
        }
    };
    przelacz(centralWidget());
    Button_QX->setEnabled(en && m_ksiega);
    // The right column's buttons whose screens are not there stay off; the
    // program marks those it has wired with the property "dostepny".
    for (QPushButton *b : {Button_rVAT_sp, Button_rVAT_zak, Button_rVAT_koszt, Button_rVAT_inw,
                           Button_rVAT_TP, Button_rVAT_pomocn, Button_PIT5, Button_VAT7, Button_JPK2, Button_zdrow})
        b->setEnabled(en && b->property("dostepny").toBool());
    Panel_firma->setEnabled(en && m_listaFirm);
    // The status bar stays on for its period edits; its colour still tells
    // that the window is switched off.
    ustawTlo(Panel_status, en ? dialogi::kolory::clSilver : dialogi::kolory::clBtnFace);
}

void TMain_form::oddajFokus(QWidget *w)
{
    if (!w || !QApplication::allWidgets().contains(w))
        return;
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

bool TMain_form::mozeZamknac(QWidget *forma)
{
    for (QPushButton *b : forma->findChildren<QPushButton *>())
        if (b->property("przyciskZamkniecia").toBool())
            return b->isVisible() && b->isEnabled();
    return false;
}

void TMain_form::czekaj(bool onm, const QString &text)
{
    Panel_czekaj->setText(text);
    Panel_czekaj->setVisible(onm);
    Panel_czekaj->repaint();
}

void TMain_form::drukuje(bool onm)
{
    Panel_druk->setVisible(onm);
    Panel_druk->repaint();
}

} // namespace vimo::rama
