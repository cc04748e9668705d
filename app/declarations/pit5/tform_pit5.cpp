/*
 * Runs the PIT-5 screen of one taxpayer for one month or quarter: a list of saved versions, and
 * over it a panel with three tabs for viewing or editing one of them. show_pit5 builds the screen
 * and has przygotuj load the books, the tax scale and the versions before anything is shown.
 * Opening a version copies it into working data and edits; przelicz then reads the edits, computes
 * and fills the labels, and saving stores that state and reloads the list. Tables of names tie
 * data fields to widgets, so their names must match those given in zbuduj.
 */
#include "tform_pit5.h"

#include "wydruk_pit5.h"

#include <tekst_daty.h>
#include <dbgrid.h>
#include <ekran_deklaracji.h>
#include <katalog_kolumn.h>
#include <menu_etykiet.h>
#include <pokaz_bledu.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_get_edit.h>
#include <tform_grid.h>
#include <tform_taknie.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QShortcut>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vimo::dialogi::EkranDokowany;
using vimo::kwoty::PoleKwoty;
using vimo::dialogi::podaj_tekst_do_zapisu;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_tekst;
using vimo::dialogi::wybor;
using vimo::dialogi::wybor_kolor;

namespace vimo::pit5 {

namespace {

// A saving time as the other declaration screens show it.
QString czasZapisu(const db::Value &v)
{
    // A missing saving time gives an empty text, so a NULL is not converted.
    if (v.isNull())
        return {};
    return dane::tekstZnacznika(v.toTimestamp());
}

// The two formats for results: this one with grosze, the next in whole zlotys for the entries of
// polaWyniku marked zlote.
const QString kWzorKwoty = QStringLiteral("# ### ### ##0.00");
const QString kWzorZlotych = QStringLiteral("# ### ### ##0");

// A month outside 1 to 12 gives an empty text, which also keeps the index within the table: month
// 5 reads entry 4, "Maj". A quarter's number is put in as it comes.
QString nazwaOkresu(int okres, bool miesiecznie)
{
    static const char *const kMiesiace[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                              "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad",
                                              "Grudzień"};
    if (!miesiecznie)
        return QStringLiteral("Kwartał ") + QString::number(okres);
    return okres >= 1 && okres <= 12 ? QString::fromUtf8(kMiesiace[okres - 1]) : QString();
}

QString kw(Money m)
{
    return Tdm::myformatcurr(kWzorKwoty, m);
}

// A field of the declaration's data by the name of its column or edit.
template<class S, class T>
struct PoleNazwane
{
    const char *kolumna;
    // A pointer to a member, so one loop can read or write each listed field with m_dane.*p.pole
    // and no code per field.
    T S::*pole;
};

// The typed amounts of the screen: column, the field of DanePit5.
using PoleTypowane = PoleNazwane<pit5::DanePit5, Money>;
// The book's own prz_k and kosz_k are left out because nobody types them: they are computed from
// the books and shown on labels. Each name here needs an edit made under the same name by kwota()
// in zbuduj, since the loops use CE[name] without a check.
constexpr PoleTypowane kPolaTypowane[] = {
    {"prz_i1", &pit5::DanePit5::prz_i1},   {"kosz_i1", &pit5::DanePit5::kosz_i1},
    {"prz_i2", &pit5::DanePit5::prz_i2},   {"kosz_i2", &pit5::DanePit5::kosz_i2},
    {"prz_n1", &pit5::DanePit5::prz_n1},   {"kosz_n1", &pit5::DanePit5::kosz_n1},
    {"prz_n2", &pit5::DanePit5::prz_n2},   {"kosz_n2", &pit5::DanePit5::kosz_n2},
    {"dochzw", &pit5::DanePit5::dochzw},   {"straty", &pit5::DanePit5::straty},
    {"zus", &pit5::DanePit5::zus},         {"odld1", &pit5::DanePit5::odld1},
    {"odld2", &pit5::DanePit5::odld2},     {"odld3", &pit5::DanePit5::odld3},
    {"zwi_podst", &pit5::DanePit5::zwi_podst}, {"zdr", &pit5::DanePit5::zdr},
    {"odlp1", &pit5::DanePit5::odlp1},     {"odlp2", &pit5::DanePit5::odlp2},
    {"zaliczki", &pit5::DanePit5::zaliczki}, {"ogr", &pit5::DanePit5::ogr},
    {"rem", &pit5::DanePit5::rem},         {"ods", &pit5::DanePit5::ods},
};

using PoleOpisu = PoleNazwane<pit5::OpisyPit5, QString>;
// The descriptions work in the same way, with edits made by opis() in zbuduj and kept in
// Edit_opis.
constexpr PoleOpisu kOpisy[] = {
    {"opis_i1", &pit5::OpisyPit5::opis_i1}, {"opis_i2", &pit5::OpisyPit5::opis_i2},
    {"opis_n1", &pit5::OpisyPit5::opis_n1}, {"opis_n2", &pit5::OpisyPit5::opis_n2},
    {"opis_d1", &pit5::OpisyPit5::opis_d1}, {"opis_d2", &pit5::OpisyPit5::opis_d2},
    {"opis_d3", &pit5::OpisyPit5::opis_d3}, {"opis_p1", &pit5::OpisyPit5::opis_p1},
    {"opis_p2", &pit5::OpisyPit5::opis_p2}, {"opis_ogr", &pit5::OpisyPit5::opis_ogr},
};

struct PoleWyniku
{
    const char *etykieta;
    Money pit5::WynikPit5::*pole;
    // Chooses the format: true shows whole zlotys, false two decimals.
    bool zlote;
};
// The labels of the computed amounts; dochod and podat_po show twice.
const std::vector<PoleWyniku> &polaWyniku()
{
    // The map of labels holds one label per name, so an amount shown on two tabs needs a second
    // name: dochod2 and podat_po3 point to the same fields as dochod and podat_po.
    static const std::vector<PoleWyniku> p = {
        {"doch_k", &pit5::WynikPit5::doch_k, false},   {"str_k", &pit5::WynikPit5::str_k, false},
        {"doch_i1", &pit5::WynikPit5::doch_i1, false}, {"str_i1", &pit5::WynikPit5::str_i1, false},
        {"doch_i2", &pit5::WynikPit5::doch_i2, false}, {"str_i2", &pit5::WynikPit5::str_i2, false},
        {"doch_n1", &pit5::WynikPit5::doch_n1, false}, {"str_n1", &pit5::WynikPit5::str_n1, false},
        {"doch_n2", &pit5::WynikPit5::doch_n2, false}, {"str_n2", &pit5::WynikPit5::str_n2, false},
        {"prz_s", &pit5::WynikPit5::prz_s, false},     {"kosz_s", &pit5::WynikPit5::kosz_s, false},
        {"doch_s", &pit5::WynikPit5::doch_s, false},   {"str_s", &pit5::WynikPit5::str_s, false},
        {"dochod", &pit5::WynikPit5::dochod, false},   {"dochod2", &pit5::WynikPit5::dochod, false},
        {"dochod_poodl", &pit5::WynikPit5::dochod_poodl, false},
        {"podstawa", &pit5::WynikPit5::podstawa, true}, {"podat", &pit5::WynikPit5::podat, false},
        {"podat_po", &pit5::WynikPit5::podat_po, false}, {"podat_po3", &pit5::WynikPit5::podat_po, false},
        {"zal", &pit5::WynikPit5::zal, true},          {"zal_suma", &pit5::WynikPit5::zal_suma, true},
        {"zal_po", &pit5::WynikPit5::zal_po, true},    {"dozap1", &pit5::WynikPit5::dozap1, true},
        {"dozap_razem", &pit5::WynikPit5::dozap_razem, true},
    };
    return p;
}

// Hands the application's events to the screen's hook.
class HakPit5 : public QObject
{
public:
    // Being a child of the screen, the hook is deleted with it, and m_f needs no care of its own.
    HakPit5(TForm_PIT5 *f) : QObject(f), m_f(f) {}

protected:
    // The filter is installed on the application, so it sees events of other windows too.
    // Returning true stops an event before its receiver gets it.
    bool eventFilter(QObject *o, QEvent *e) override { return m_f->obsluz_komunikat(o, e); }

private:
    TForm_PIT5 *m_f;
};

} // namespace

TForm_PIT5::TForm_PIT5(QWidget *owner, db::Connection &f, db::Connection &m, int idwsp, int za_okres)
    : EkranDokowany(owner), m_f(f), m_m(m), m_idwsp(idwsp)
{
    setObjectName(QStringLiteral("Form_PIT5"));
    setWindowTitle(QStringLiteral("PIT-5"));
    // The year is the program's current one and the period comes from the caller. Whether that
    // period is a month or a quarter isn't known until przygotuj has read the taxpayer's settings.
    m_okres.rok = okres.rok;
    m_okres.za_okres = za_okres;
    m_hak = new HakPit5(this);
    zbuduj();
}

TForm_PIT5::~TForm_PIT5()
{
    // The hook comes off first, so that no key event reaches a screen that is being taken apart.
    // The scroll callback goes next, because it holds this object and works on its buttons.
    wlaczHak(false);
    // The grid outlives the dataset it shows (children go last).
    CDS.afterScroll = nullptr;
    Grid->setDataSet(nullptr);
}

void TForm_PIT5::wlaczHak(bool wlacz)
{
    // Calls may repeat: ukryjPanel and the destructor both switch the hook off, and a second call
    // changes nothing.
    if (wlacz == m_hakAktywny)
        return;
    m_hakAktywny = wlacz;
    // Shift may have been pressed or released while the hook was off, so its state starts afresh.
    shift_pressed = false;
    if (wlacz)
        qApp->installEventFilter(m_hak);
    else
        qApp->removeEventFilter(m_hak);
}

bool TForm_PIT5::obsluz_komunikat(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    // Key events are also sent to objects that are not widgets, such as the window's handle. The
    // cast gives null for them and they pass through.
    auto *w = qobject_cast<QWidget *>(o);
    // Only the keys of the version panel; a dialog opened over it has its own.
    if (!w || !Panel_PITa->isVisible() || !Panel_PITa->isAncestorOf(w))
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Shift) {
        // The state follows Shift's own press and release, and the event goes on to the field as
        // usual.
        shift_pressed = e->type() == QEvent::KeyPress;
        return false;
    }
    // Up without Shift moves to the previous field and is swallowed. With Shift held it is left to
    // the widget that has the focus.
    if (e->type() == QEvent::KeyPress && k->key() == Qt::Key_Up && !shift_pressed) {
        poprzedniePole();
        return true;
    }
    return false;
}

namespace {

// Where one tab of the version panel ends and the next begins: Enter on the
// last field goes on to the next tab's first, Up on that one comes back.
struct GranicaZakladek
{
    const char *ostatnie;
    const char *pierwsze;
    // The zero-based index of the tab that holds pierwsze; ostatnie is on the tab before it.
    int nastepna;
};
// "straty" closes tab 0 and "zus" opens tab 1; "odlp2" closes tab 1 and "zaliczki" opens tab 2. If
// the order of fields in zbuduj changes, this table has to follow.
constexpr GranicaZakladek kGraniceZakladek[] = {{"straty", "zus", 1}, {"odlp2", "zaliczki", 2}};

} // namespace

void TForm_PIT5::poprzedniePole()
{
    // Up on "zus" shows tab 1 - 1 = 0 and goes to "straty". The tab is switched first, because a
    // field on a hidden page can't take the focus. Elsewhere Qt's own tab order decides.
    for (const GranicaZakladek &g : kGraniceZakladek)
        if (CE[g.pierwsze]->hasFocus()) {
            PageControl->setCurrentIndex(g.nastepna - 1);
            CE[g.ostatnie]->setFocus();
            return;
        }
    focusPreviousChild();
}

void TForm_PIT5::nastepnePole()
{
    // The mirror of poprzedniePole: Enter on "odlp2" shows tab 2 and goes to "zaliczki".
    for (const GranicaZakladek &g : kGraniceZakladek)
        if (CE[g.ostatnie]->hasFocus()) {
            PageControl->setCurrentIndex(g.nastepna);
            CE[g.pierwsze]->setFocus();
            return;
        }
    focusNextChild();
}

void TForm_PIT5::zbuduj()
{
    auto *uklad = new QVBoxLayout(this);
    // The main window lays the title strip of a docked screen over its top.
    uklad->setContentsMargins(9, 26, 9, 9);
    Panel_lista = new QWidget(this);
    Panel_lista->setObjectName(QStringLiteral("Panel_lista"));
    auto *lista = new QVBoxLayout(Panel_lista);
    Label_podatnik = new QLabel(Panel_lista);
    Label_okres = new QLabel(Panel_lista);
    Label_last = new QLabel(Panel_lista);
    Label_skala = new QLabel(Panel_lista);
    Label_skala->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    Label_skala->setVisible(false);
    for (QLabel *l : {Label_podatnik, Label_okres, Label_last, Label_skala})
        lista->addWidget(l);
    Grid = new grids::TJvDBGrid(Panel_lista);
    Grid->setObjectName(QStringLiteral("Grid"));
    // FormShow uses the same key, P5T, when it sets up the columns.
    Grid->Hint = QStringLiteral("P5T");
    Grid->setReadOnly(true);
    Grid->setDataSet(&CDS);
    // Brings the grid's keys to eventFilter below, which hands some of them to the screen.
    Grid->installEventFilter(this);
    lista->addWidget(Grid, 1);
    Panel_pod_gridem = new QWidget(Panel_lista);
    Panel_pod_gridem->setObjectName(QStringLiteral("Panel_pod_gridem"));
    // Must stay a grid layout: przygotuj casts this panel's layout to QGridLayout without
    // checking.
    new QGridLayout(Panel_pod_gridem);
    lista->addWidget(Panel_pod_gridem);
    // Each move in the list sets the buttons again, because what may be done depends on the status
    // of the selected version.
    CDS.afterScroll = [this](dane::ClientDataSet &) { ustawPrzyciski(); };

    auto *przyciski = new QHBoxLayout;
    const auto przycisk = [&](const char *nazwa, const QString &tekst) {
        return deklaracje::przyciskBezFokusu(Panel_lista, przyciski, nazwa, tekst);
    };
    Button_podglad = przycisk("Button_podglad", QStringLiteral("Podgląd [Enter]"));
    Button_F4 = przycisk("Button_F4", QStringLiteral("Edycja [F4]"));
    Button_opis = przycisk("Button_opis", QStringLiteral("Opis"));
    Button_druk = przycisk("Button_druk", QStringLiteral("Druk [^P]"));
    Button_L = przycisk("Button_L", QStringLiteral("Podsumowanie [L]"));
    Button_esc = przycisk("Button_esc", QStringLiteral("Zamknij [Esc]"));
    GroupBox_idz = new QGroupBox(QStringLiteral(" Przejdź do deklaracji za: "), Panel_lista);
    auto *idz = new QHBoxLayout(GroupBox_idz);
    ComboBox_idz = new QComboBox(GroupBox_idz);
    Button_idz = new QPushButton(QStringLiteral("Idź"), GroupBox_idz);
    Button_idz->setObjectName(QStringLiteral("Button_idz"));
    idz->addWidget(ComboBox_idz);
    idz->addWidget(Button_idz);
    // Stays hidden until przygotuj finds another period with a saved version.
    GroupBox_idz->setVisible(false);
    przyciski->addWidget(GroupBox_idz);
    lista->addLayout(przyciski);
    uklad->addWidget(Panel_lista, 1);

    connect(Button_podglad, &QPushButton::clicked, this, &TForm_PIT5::Button_podgladClick);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_PIT5::Button_F4Click);
    connect(Button_opis, &QPushButton::clicked, this, &TForm_PIT5::Button_opisClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_PIT5::Button_drukClick);
    connect(Button_L, &QPushButton::clicked, this, &TForm_PIT5::Button_LClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_PIT5::Button_escClick);
    connect(Button_idz, &QPushButton::clicked, this, &TForm_PIT5::Button_idzClick);

    // The version panel over the list.
    Panel_PITa = new QWidget(this);
    Panel_PITa->setObjectName(QStringLiteral("Panel_PITa"));
    auto *panel = new QVBoxLayout(Panel_PITa);
    Label_tytul = new QLabel(Panel_PITa);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    panel->addWidget(Label_tytul);
    PageControl = new QTabWidget(Panel_PITa);
    panel->addWidget(PageControl, 1);
    auto *dol = new QHBoxLayout;
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), Panel_PITa);
    Button_zapisz = new QPushButton(QStringLiteral("Zapisz [F9]"), Panel_PITa);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    dol->addStretch();
    dol->addWidget(Button_anuluj);
    dol->addWidget(Button_zapisz);
    panel->addLayout(dol);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_PIT5::Button_anulujClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_PIT5::Button_zapiszClick);
    uklad->addWidget(Panel_PITa, 1);
    // The screen opens on the list. keyPressEvent tells by this panel's visibility whose keys are
    // in force.
    Panel_PITa->setVisible(false);
    // The panel's keys reach it from inside its edits too.
    for (int i = 0; i < 3; ++i) {
        // i runs from 0, so Alt+1 shows tab 0 and Alt+3 shows tab 2.
        auto *z = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), Panel_PITa);
        z->setContext(Qt::WidgetWithChildrenShortcut);
        connect(z, &QShortcut::activated, this, [this, i] { PageControl->setCurrentIndex(i); });
    }
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), Panel_PITa);
    f9->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f9, &QShortcut::activated, this, [this] {
        // A shortcut works regardless of the button's state, so it is checked here: in view mode
        // the button is off and F9 must do nothing.
        if (Button_zapisz->isEnabled())
            Button_zapiszClick();
    });

    // The three helpers below create a widget and enter it in its map under the name of a column.
    // The rest of the class finds it by that name, so each name may be used once per map.
    const auto etykieta = [this](QWidget *rodzic, const char *nazwa) {
        auto *l = new QLabel(rodzic);
        l->setObjectName(QStringLiteral("L_") + QString::fromLatin1(nazwa));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        L[nazwa] = l;
        return l;
    };
    const auto kwota = [this](QWidget *rodzic, const char *nazwa) {
        auto *e = new PoleKwoty(QStringLiteral("CE_") + QString::fromLatin1(nazwa), kwoty::ZakresKwoty::ksiegi(), rodzic);
        e->setAlignment(Qt::AlignRight);
        CE[nazwa] = e;
        // Signalled when the focus leaves the field or Enter is pressed, also in view mode. The
        // flag keeps a saved version that is just being looked at from being computed again.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (m_edycja)
                przelicz();
        });
        return e;
    };
    const auto opis = [this](QWidget *rodzic, const char *nazwa) {
        auto *e = new QLineEdit(rodzic);
        e->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(nazwa));
        // The limit also holds for text set from the data: a longer description is cut to 60
        // characters, and that is what czytajPola reads back.
        e->setMaxLength(60);
        Edit_opis[nazwa] = e;
        return e;
    };

    // The first tab: income and loss.
    auto *t1 = new QWidget(PageControl);
    auto *g1 = new QGridLayout(t1);
    // The row counter moves on with the last widget of a row, so the r++ has to stay on that one.
    int r = 0;
    g1->addWidget(new QLabel(QStringLiteral("USTALENIE DOCHODU/STRATY"), t1), r++, 0, 1, 5);
    g1->addWidget(new QLabel(QStringLiteral("Przychód"), t1), r, 1);
    g1->addWidget(new QLabel(QStringLiteral("Koszty"), t1), r, 2);
    g1->addWidget(new QLabel(QStringLiteral("Dochód"), t1), r, 3);
    g1->addWidget(new QLabel(QStringLiteral("Strata"), t1), r++, 4);
    g1->addWidget(new QLabel(QStringLiteral("Wg księgi"), t1), r, 0);
    g1->addWidget(etykieta(t1, "prz_k"), r, 1);
    g1->addWidget(etykieta(t1, "kosz_k"), r, 2);
    g1->addWidget(etykieta(t1, "doch_k"), r, 3);
    g1->addWidget(etykieta(t1, "str_k"), r++, 4);
    // Each row names one description, two typed amounts and two results; the loop below builds all
    // the widgets of a source from it.
    const struct { const char *nazwa, *opis, *prz, *kosz, *doch, *str; } zrodla[] = {
        {"Inne źródła 1", "opis_i1", "prz_i1", "kosz_i1", "doch_i1", "str_i1"},
        {"Inne źródła 2", "opis_i2", "prz_i2", "kosz_i2", "doch_i2", "str_i2"},
        {"Najem 1", "opis_n1", "prz_n1", "kosz_n1", "doch_n1", "str_n1"},
        {"Najem 2", "opis_n2", "prz_n2", "kosz_n2", "doch_n2", "str_n2"},
    };
    for (const auto &z : zrodla) {
        auto *wiersz = new QWidget(t1);
        auto *w = new QHBoxLayout(wiersz);
        w->setContentsMargins(0, 0, 0, 0);
        w->addWidget(new QLabel(QString::fromUtf8(z.nazwa), wiersz));
        w->addWidget(opis(wiersz, z.opis), 1);
        g1->addWidget(wiersz, r, 0);
        g1->addWidget(kwota(t1, z.prz), r, 1);
        g1->addWidget(kwota(t1, z.kosz), r, 2);
        g1->addWidget(etykieta(t1, z.doch), r, 3);
        g1->addWidget(etykieta(t1, z.str), r++, 4);
        // The sixth character of the name tells the kind of source: "opis_n1" has 'n' there and
        // "opis_i1" has 'i'. The rental rows get tag 100, and FormShow hides widgets tagged 100 or
        // more from a linear payer.
        if (z.opis[5] == 'n')
            for (QWidget *x : {static_cast<QWidget *>(wiersz), static_cast<QWidget *>(CE[z.prz]),
                               static_cast<QWidget *>(CE[z.kosz]), static_cast<QWidget *>(L[z.doch]),
                               static_cast<QWidget *>(L[z.str])})
                x->setProperty("tag", 100);
    }
    g1->addWidget(new QLabel(QStringLiteral("RAZEM"), t1), r, 0);
    g1->addWidget(etykieta(t1, "prz_s"), r, 1);
    g1->addWidget(etykieta(t1, "kosz_s"), r, 2);
    g1->addWidget(etykieta(t1, "doch_s"), r, 3);
    g1->addWidget(etykieta(t1, "str_s"), r++, 4);
    auto *lzw = new QLabel(QStringLiteral("Dochód zwolniony"), t1);
    lzw->setProperty("tag", 100);
    g1->addWidget(lzw, r, 0);
    g1->addWidget(kwota(t1, "dochzw"), r++, 3);
    CE["dochzw"]->setProperty("tag", 100);
    g1->addWidget(new QLabel(QStringLiteral("Nierozliczone straty"), t1), r, 0);
    g1->addWidget(kwota(t1, "straty"), r++, 3);
    auto *ld = new QLabel(QStringLiteral("Dochód po odliczeniach d. zw. i strat"), t1);
    // Named because FormShow looks this label up to change its text for a linear payer.
    ld->setObjectName(QStringLiteral("Label_dochod1"));
    g1->addWidget(ld, r, 0);
    g1->addWidget(etykieta(t1, "dochod"), r++, 3);
    Label_zmiana = new QLabel(QStringLiteral("(Zmiana wart.)"), t1);
    Label_zmiana->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    Label_zmiana->setVisible(false);
    g1->addWidget(Label_zmiana, r++, 0);
    // The first unused row takes the spare height, which keeps the rows together at the top.
    g1->setRowStretch(r, 1);
    PageControl->addTab(t1, QStringLiteral("Część 1 [Alt 1]"));

    // The second tab: the tax.
    auto *t2 = new QWidget(PageControl);
    auto *g2 = new QGridLayout(t2);
    r = 0;
    g2->addWidget(new QLabel(QStringLiteral("OBLICZENIE PODATKU"), t2), r++, 0, 1, 3);
    auto *ld2 = new QLabel(QStringLiteral("Dochód po odliczeniach d. zw. i strat"), t2);
    ld2->setObjectName(QStringLiteral("Label_dochod2"));
    g2->addWidget(ld2, r, 0);
    g2->addWidget(etykieta(t2, "dochod2"), r++, 2);
    const auto podglad = [&](const char *nazwa, int wiersz) {
        auto *b = new QPushButton(QStringLiteral("Podgląd"), t2);
        b->setObjectName(QStringLiteral("Button_podglad_") + QString::fromLatin1(nazwa));
        // A click leaves the focus in the amount, and Enter or Up doesn't stop on the button while
        // moving through the fields.
        b->setFocusPolicy(Qt::NoFocus);
        // The button takes over the tag of its amount, so that both are hidden together. This is
        // why the tag must be set before podglad is called.
        b->setProperty("tag", CE[nazwa]->property("tag"));
        g2->addWidget(b, wiersz, 3);
        Button_podgladPozycji[nazwa] = b;
        // F10 in the amount opens it: the button says so while the amount has the focus.
        CE[nazwa]->installEventFilter(this);
        // The handler keeps its own copy of the name, since it runs long after this method has
        // ended.
        const std::string k = nazwa;
        connect(b, &QPushButton::clicked, this, [this, k] { zestawienie(k); });
    };
    g2->addWidget(new QLabel(QStringLiteral("Ubezpieczenie społeczne"), t2), r, 0);
    g2->addWidget(kwota(t2, "zus"), r, 2);
    // A tag below 100 keeps the field on the screen for a linear payer too; the same goes for tags
    // 5 and 6 further down.
    CE["zus"]->setProperty("tag", 1);
    podglad("zus", r++);
    // Tags from 102 up hide these rows from a linear payer. FormShow can bring the first one back
    // for the health contribution.
    const struct { const char *nazwa, *opis, *kwota; int tag; } odliczenia[] = {
        {"Odliczenie od dochodu 1", "opis_d1", "odld1", 102},
        {"Odliczenie od dochodu 2", "opis_d2", "odld2", 103},
        {"Odliczenie od dochodu 3", "opis_d3", "odld3", 104},
    };
    for (const auto &o : odliczenia) {
        auto *l = new QLabel(QString::fromUtf8(o.nazwa), t2);
        // FormShow finds Label_odld1 by this name; the labels are not kept in a map.
        l->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(o.kwota));
        g2->addWidget(l, r, 0);
        g2->addWidget(opis(t2, o.opis), r, 1);
        g2->addWidget(kwota(t2, o.kwota), r, 2);
        for (QWidget *x : {static_cast<QWidget *>(l), static_cast<QWidget *>(Edit_opis[o.opis]),
                           static_cast<QWidget *>(CE[o.kwota])})
            x->setProperty("tag", o.tag);
        podglad(o.kwota, r++);
    }
    auto *lp = new QLabel(QStringLiteral("Dochód po odliczeniach ulg i zw."), t2);
    lp->setObjectName(QStringLiteral("Label_dochod_poodl"));
    g2->addWidget(lp, r, 0);
    g2->addWidget(etykieta(t2, "dochod_poodl"), r++, 2);
    g2->addWidget(new QLabel(QStringLiteral("Zwiększenie podstawy opodatkowania"), t2), r, 0);
    g2->addWidget(kwota(t2, "zwi_podst"), r, 2);
    CE["zwi_podst"]->setProperty("tag", 5);
    podglad("zwi_podst", r++);
    g2->addWidget(new QLabel(QStringLiteral("Podstawa obliczenia podatku"), t2), r, 0);
    g2->addWidget(etykieta(t2, "podstawa"), r++, 2);
    g2->addWidget(new QLabel(QStringLiteral("Podatek od podstawy"), t2), r, 0);
    g2->addWidget(etykieta(t2, "podat"), r++, 2);
    auto *lz = new QLabel(QStringLiteral("Ubezpieczenie zdrowotne"), t2);
    // This label isn't in a map either, so FormShow finds it by name when it hides the row.
    lz->setObjectName(QStringLiteral("Label_zdr"));
    g2->addWidget(lz, r, 0);
    g2->addWidget(kwota(t2, "zdr"), r, 2);
    CE["zdr"]->setProperty("tag", 6);
    podglad("zdr", r++);
    // Both rows are hidden from a linear payer, as their tags are above 100.
    const struct { const char *nazwa, *opis, *kwota; int tag; } odlPodatku[] = {
        {"Odliczenie od podatku 1", "opis_p1", "odlp1", 107},
        {"Odliczenie od podatku 2", "opis_p2", "odlp2", 108},
    };
    for (const auto &o : odlPodatku) {
        auto *l = new QLabel(QString::fromUtf8(o.nazwa), t2);
        g2->addWidget(l, r, 0);
        g2->addWidget(opis(t2, o.opis), r, 1);
        g2->addWidget(kwota(t2, o.kwota), r, 2);
        for (QWidget *x : {static_cast<QWidget *>(l), static_cast<QWidget *>(Edit_opis[o.opis]),
                           static_cast<QWidget *>(CE[o.kwota])})
            x->setProperty("tag", o.tag);
        podglad(o.kwota, r++);
    }
    g2->addWidget(new QLabel(QStringLiteral("Podatek po odliczeniach"), t2), r, 0);
    g2->addWidget(etykieta(t2, "podat_po"), r++, 2);
    g2->setRowStretch(r, 1);
    PageControl->addTab(t2, QStringLiteral("Część 2 [Alt 2]"));

    // The third tab: what is due.
    auto *t3 = new QWidget(PageControl);
    auto *g3 = new QGridLayout(t3);
    r = 0;
    g3->addWidget(new QLabel(QStringLiteral("OBLICZENIE ZOBOWIĄZANIA DO ZAPŁATY"), t3), r++, 0, 1, 3);
    // Amounts go to column 2, as on the second tab. Column 1 is left for the description in the
    // row of the limit.
    const auto wiersz3 = [&](const QString &tekst, QWidget *w) {
        g3->addWidget(new QLabel(tekst, t3), r, 0);
        g3->addWidget(w, r++, 2);
    };
    wiersz3(QStringLiteral("Podatek po odliczeniach"), etykieta(t3, "podat_po3"));
    wiersz3(QStringLiteral("Suma zaliczek za poprzednie miesiące"), kwota(t3, "zaliczki"));
    wiersz3(QStringLiteral("Należna zaliczka za miesiąc"), etykieta(t3, "zal"));
    wiersz3(QStringLiteral("Suma należnych zaliczek od początku roku"), etykieta(t3, "zal_suma"));
    g3->addWidget(new QLabel(QStringLiteral("Ograniczenie poboru zaliczek"), t3), r, 0);
    g3->addWidget(opis(t3, "opis_ogr"), r, 1);
    g3->addWidget(kwota(t3, "ogr"), r++, 2);
    wiersz3(QStringLiteral("Zaliczka po ograniczeniu"), etykieta(t3, "zal_po"));
    wiersz3(QStringLiteral("Podatek od remanentu likwidacyjnego"), kwota(t3, "rem"));
    wiersz3(QStringLiteral("Kwota do zapłaty"), etykieta(t3, "dozap1"));
    wiersz3(QStringLiteral("Kwota naliczonych odsetek"), kwota(t3, "ods"));
    wiersz3(QStringLiteral("RAZEM DO ZAPŁATY"), etykieta(t3, "dozap_razem"));
    g3->setRowStretch(r, 1);
    PageControl->addTab(t3, QStringLiteral("Część 3 [Alt 3]"));
}

bool TForm_PIT5::przygotuj()
{
    try {
        // The books are checked first: without an active one the method stops here, and show_pit5
        // deletes the screen before it is ever shown.
        m_ksiegi = Tdm::get_ksiegi(m_f, m_okres.rok);
        if (m_ksiegi.empty()) {
            dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("UWAGA: brak aktywnych ksiąg podatkowych."),
                            QStringLiteral("Kontynuacja niemożliwa"), clYellow, clBlack);
            return false;
        }
        m_typpit = Tdm::get_typ_pit(m_f, m_idwsp, m_okres.rok);
        m_podatnik = dm().podatnik_deklaracji(m_f, m_idwsp);
        // Has to come before mcKonca, typ_m_k and linieOkresu are used, so that they are asked
        // about a period of the right kind.
        m_okres.miesiecznie = m_typpit.miesiecznie;
        m_skala = pit5::wczytajSkale(m_m, m_okres.rok, m_okres.mcKonca());
        // The outer trim removes the blank left between the names when one of them is empty.
        Label_podatnik->setText((m_podatnik.imie.trimmed() + u' ' + m_podatnik.nazwisko.trimmed()).trimmed()
                                + QStringLiteral(", NIP: ") + m_podatnik.nip.trimmed());
        Label_okres->setText(linieOkresu());
        // Two cases share one label: rates taken from an earlier year, and no rates at all.
        // Neither stops the screen from opening, but without rates Button_F4Click refuses to edit.
        if (!m_skala.stawki_ok || !m_skala.wlasnyRok) {
            Label_skala->setText(m_skala.stawki_ok
                                     ? QStringLiteral("UWAGA: brak stawek podatku na %1r., użyto stawek z lat poprzednich")
                                           .arg(m_okres.rok)
                                     : QStringLiteral("UWAGA: tabela stawek podatkowych jest pusta"));
            Label_skala->setVisible(true);
        }

        // The last change of the period's book rows, deleted ones too.
        std::string lista;
        // Gives a list such as "3, 7" for the IN clause. It can't be empty, because a screen
        // without books has already returned, and it is made of numbers alone.
        for (const raktywna_ksiega &k : m_ksiegi)
            lista += (lista.empty() ? "" : ", ") + std::to_string(k.id_ks);
        // Sorting by the time of change, newest first, and taking one row gives the last change.
        // Both ends of the period are included, and rows without a time are left out.
        const db::QueryResult ost = m_f.query(
            "SELECT FIRST 1 kto, kiedy, skasowany, nr_kpr FROM kpr WHERE nr_kpr IN (" + lista
                + ") AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND kiedy IS NOT NULL ORDER BY kiedy DESC",
            db::Params{{"x_d1", m_okres.data1().toQDate().toString(Qt::ISODate).toStdString()},
                       {"x_d2", m_okres.data2().toQDate().toString(Qt::ISODate).toStdString()}});
        if (ost.empty()) {
            Label_last->setText(QStringLiteral("UWAGA: brak zapisów w księgach podatkowych."));
        } else {
            QString t = QStringLiteral("Ostatni zapis: ") + QString::fromStdString(ost.at(0, "kto").toTrimmed())
                        + QStringLiteral(", ") + czasZapisu(ost.at(0, "kiedy"))
                        + QStringLiteral(" (");
            if (ost.at(0, "skasowany").toTrimmed() == "T")
                t += QStringLiteral("Usunięcie");
            else {
                t += QStringLiteral("Modyfikacja");
                // The number of the book is added when there are several, as the row could come
                // from any of them.
                if (m_ksiegi.size() > 1)
                    t += QStringLiteral(", KPRid=") + QString::number(ost.at(0, "nr_kpr").toInt());
            }
            Label_last->setText(t + u')');
        }

        // Every period's state below the list; those with a saved
        // version can be gone to with "Idź".
        const int okresow = m_okres.miesiecznie ? 12 : 4;
        auto *siatka = static_cast<QGridLayout *>(Panel_pod_gridem->layout());
        for (int i = 1; i <= okresow; ++i) {
            // The same key as elsewhere in this class, with 2 for a linear payer and 1 for the
            // scale, but with the period of the loop.
            pit5::KluczPit5 k{m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1, i};
            const auto w = pit5::wersje(m_f, k);
            // Ends up on the last saved version in the list, whose purpose is then shown. It
            // points into w and is valid for this turn of the loop only.
            const pit5::WersjaPit5 *zapisana = nullptr;
            for (const pit5::WersjaPit5 &x : w)
                if (x.status > 0)
                    zapisana = &x;
            const bool biezacy = i == m_okres.za_okres;
            auto *nazwa = new QLabel(nazwaOkresu(i, m_okres.miesiecznie), Panel_pod_gridem);
            auto *stan = new QLabel(biezacy ? QStringLiteral("Tabela powyżej")
                                    : zapisana ? pit5::tekstCelu(zapisana->cel)
                                               : QStringLiteral("Pusta"),
                                    Panel_pod_gridem);
            QFont f = nazwa->font();
            f.setPointSize(10);
            nazwa->setFont(f);
            f.setBold(biezacy || zapisana);
            stan->setFont(f);
            if (biezacy) {
                QFont b = nazwa->font();
                b.setBold(true);
                nazwa->setFont(b);
            }
            // Two blocks of six rows, each with a name and a state column. Month 8 goes to row (8
            // - 1) % 6 = 1 and columns 2 and 3; quarters fit in the first block.
            const int kolumna = i > 6 ? 2 : 0;
            siatka->addWidget(nazwa, (i - 1) % 6, kolumna);
            siatka->addWidget(stan, (i - 1) % 6, kolumna + 1);
            Label_okresy.emplace_back(nazwa, stan);
            // The combo box and m_okresyDoIdz grow together, so that a position in one is the same
            // position in the other. Button_idzClick relies on this.
            if (!biezacy && zapisana) {
                ComboBox_idz->addItem(nazwaOkresu(i, m_okres.miesiecznie));
                m_okresyDoIdz.push_back(i);
            }
        }
        GroupBox_idz->setVisible(!m_okresyDoIdz.empty());
        // Offers the previous period when all the earlier ones are saved: for period 5 the index
        // is 3, which is period 4. With gaps, or in period 1, the limits just keep the index
        // inside the list.
        if (!m_okresyDoIdz.empty())
            ComboBox_idz->setCurrentIndex(std::clamp(m_okres.za_okres - 2, 0, int(m_okresyDoIdz.size()) - 1));
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Błąd odczytu danych PIT-5"), e);
        return false;
    }
    // A block of its own, so that a failure is reported as a failed creation and not as a failed
    // read. It runs before odswiez, so that the list is read with the empty version in place.
    try {
        pit5::zapewnijPusta(m_f, {m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1, m_okres.za_okres},
                            m_okres.verdekl());
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Utworzenie nowej deklaracji zakończone porażką"), e);
        return false;
    }
    odswiez(0);
    // The highest saved version, when there is one.
    CDS.last();
    // odswiez(0) and last() put the cursor on the final row, where the empty version stands; one
    // step back leads to the saved one before it.
    CDS.prior();
    ustawPrzyciski();
    return true;
}

QString TForm_PIT5::linieOkresu() const
{
    // Gives for example "PIT-5 za Maj 2023r." or "PIT-5L za 2 kwartał 2023r.".
    QString t = QStringLiteral("PIT-5");
    if (m_typpit.liniowy)
        t += u'L';
    t += QStringLiteral(" za ");
    t += m_okres.miesiecznie ? nazwaOkresu(m_okres.za_okres, true)
                             : QString::number(m_okres.za_okres) + QStringLiteral(" kwartał");
    return t + u' ' + QString::number(m_okres.rok) + QStringLiteral("r.");
}

void TForm_PIT5::FormShow()
{
    // Form 16: no health insurance from the tax.
    const bool zdrowotna = m_okres.verdekl() < 16;
    // The label has no entry in a map, so it is recognised by its object name while all the
    // widgets are gone through. The amount and its button are compared directly.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->objectName() == u"Label_zdr" || w == CE["zdr"] || w == Button_podgladPozycji["zdr"])
            w->setVisible(zdrowotna);
    // The captions change with the fields: exempt income and most deductions are hidden below, so
    // the texts must not mention them.
    if (m_typpit.liniowy) {
        findChild<QLabel *>(QStringLiteral("Label_dochod1"))->setText(QStringLiteral("Dochód po odliczeniach strat"));
        findChild<QLabel *>(QStringLiteral("Label_dochod2"))->setText(QStringLiteral("Dochód po odliczeniach strat"));
        findChild<QLabel *>(QStringLiteral("Label_dochod_poodl"))
            ->setText(QStringLiteral("Dochód po odliczeniu ubezp. społ."));
        // Hides whatever zbuduj tagged 100 or more: rentals, exempt income, and deductions from
        // income and from tax.
        for (QWidget *w : PageControl->findChildren<QWidget *>())
            if (w->property("tag").toInt() >= 100)
                w->setVisible(false);
        // Must follow the loop above, which has just hidden this row. The field of the first
        // deduction is used for the health contribution, under another caption; its description
        // stays hidden, as czytajPola fills it in.
        if (m_okres.zdrowotnaOdDochodu(true)) {
            auto *l = findChild<QLabel *>(QStringLiteral("Label_odld1"));
            l->setText(QStringLiteral("Składka zdrowotna (PŁ)"));
            l->setVisible(true);
            CE["odld1"]->setVisible(true);
            Button_podgladPozycji["odld1"]->setVisible(true);
            findChild<QLabel *>(QStringLiteral("Label_dochod_poodl"))
                ->setText(QStringLiteral("Dochód po odl.ubezp.społ.i zdr."));
        }
    }
    PageControl->setCurrentIndex(0);
    if (CDS.active())
        grids::ustawgrid(*Grid, grids::ustaw_nagl(QStringLiteral("P5T")), QStringLiteral("M"));
    Grid->setFocus();
}

const pit5::WersjaPit5 *TForm_PIT5::biezaca() const
{
    // The dataset's methods used here are not const. They are called just to read, and the cursor
    // doesn't move.
    auto &cds = const_cast<dane::ClientDataSet &>(CDS);
    if (!cds.active() || cds.isEmpty())
        return nullptr;
    const dane::TField *f = cds.findField("ID");
    if (!f)
        return nullptr;
    const int id = f->asInteger();
    // The grid row and the full version are matched by ID. The pointer leads into m_wersje and is
    // good until odswiez replaces that list; callers must also expect null when there is no row or
    // no match.
    for (const pit5::WersjaPit5 &w : m_wersje)
        if (w.id == id)
            return &w;
    return nullptr;
}

void TForm_PIT5::odswiez(int zaznacz)
{
    const pit5::KluczPit5 k{m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1, m_okres.za_okres};
    // The versions are read twice with one key: here with all their data, and below as rows for
    // the grid. biezaca joins the two, so they have to be loaded together.
    m_wersje = pit5::wersje(m_f, k);
    const refekt r = grids::wczytajZapytanie(CDS, m_f, QString::fromStdString(pit5::sqlListy()), pit5::parametryListy(k));
    if (!r.ok) {
        pokazBlad(nullptr, QStringLiteral("Wystąpił błąd"), r.text);
        return;
    }
    // locate both looks for the row and moves to it. If no ID was given or it isn't found, the
    // last row is selected.
    if (zaznacz <= 0 || !CDS.locate("ID", {db::Value(zaznacz)}))
        CDS.last();
    ustawPrzyciski();
}

void TForm_PIT5::ustawPrzyciski()
{
    const pit5::WersjaPit5 *w = biezaca();
    // Status 0 is a version not saved yet: it can be edited, but there is nothing to view, print
    // or describe. From 8 up a version can't be edited any more. With no version all four buttons
    // are off.
    Button_F4->setEnabled(w && w->status < 8);
    for (QPushButton *b : {Button_druk, Button_podglad, Button_opis})
        b->setEnabled(w && w->status > 0);
}

void TForm_PIT5::wczytaj_wersje(const pit5::WersjaPit5 &w)
{
    // Remembers which version is open; Button_zapiszClick writes to this ID even if the selection
    // in the grid were to change.
    m_idWersji = w.id;
    // Working copies: typing changes these, and the entry in m_wersje stays as it was read, so
    // that leaving without saving needs no undoing.
    m_dane = w.dane;
    m_opisy = w.opisy;
    m_wynik = w.wynik;
    for (const PoleTypowane &p : kPolaTypowane)
        CE[p.kolumna]->ustawKwote(m_dane.*p.pole);
    for (const PoleOpisu &p : kOpisy)
        Edit_opis[p.kolumna]->setText(m_opisy.*p.pole);
}

void TForm_PIT5::czytajPola()
{
    // The edits are the source for these fields: whatever is put into m_dane by other code is lost
    // here unless the edit shows it too. The book's amounts are not in the table and keep their
    // values.
    for (const PoleTypowane &p : kPolaTypowane)
        m_dane.*p.pole = pit5::zaokraglij(CE[p.kolumna]->kwota(), 4);
    for (const PoleOpisu &p : kOpisy)
        m_opisy.*p.pole = Edit_opis[p.kolumna]->text();
    // From form 16 on the field is hidden by FormShow, but it may hold a value from older data, so
    // the amount is cleared before computing.
    if (m_okres.verdekl() >= 16)
        m_dane.zdr = Money();
    m_dane.verdekl = m_okres.verdekl();
    // The limit grows through the year: the monthly amount times mcKonca(). With mcKonca() equal
    // to 6, six monthly amounts may be deducted.
    m_dane.lim_zdr_podatku = Tdm::zdrowotna_od_podatku_mc(m_okres.rok) * m_okres.mcKonca();
    m_dane.zdrowotnaOdDochodu = m_okres.zdrowotnaOdDochodu(m_typpit.liniowy);
    // The first deduction holds the health contribution here, so its description is fixed;
    // pokazPanel locks the edit for the same reason.
    if (m_dane.zdrowotnaOdDochodu)
        m_opisy.opis_d1 = QStringLiteral("Składka zdrowotna (PŁ)");
}

void TForm_PIT5::przelicz()
{
    czytajPola();
    QString blad;
    // The call goes to the function of the namespace, not back to this method. When it returns
    // nothing, the previous results stay in m_wynik and on the screen.
    const auto w = pit5::przelicz(m_dane, m_skala, m_typpit, &blad);
    if (!w)
        return;
    m_wynik = *w;
    // The typed amounts the computation held within their limits.
    CE["ogr"]->ustawKwote(m_wynik.ogr);
    CE["odld1"]->ustawKwote(m_wynik.odld1);
    // With 500 typed and 400 allowed, both the edit and m_dane get 400. The next run then reads
    // 400, finds nothing to lower and doesn't repeat the message.
    if (m_wynik.zdr < m_dane.zdr) {
        CE["zdr"]->ustawKwote(m_wynik.zdr);
        m_dane.zdr = m_wynik.zdr;
        dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), Tdm::zdrowotna_ponad_limit(m_wynik.zdr),
                        QStringLiteral("Odliczono kwotę graniczną"), clYellow, clBlack);
    }
    pokaz_wyniki();
}

void TForm_PIT5::pokaz_wyniki()
{
    for (const PoleWyniku &p : polaWyniku())
        L[p.etykieta]->setText(Tdm::myformatcurr(p.zlote ? kWzorZlotych : kWzorKwoty, m_wynik.*p.pole));
    // These two are input taken from the books, not results, so they are absent from polaWyniku
    // and shown separately.
    L["prz_k"]->setText(kw(m_dane.prz_k));
    L["kosz_k"]->setText(kw(m_dane.kosz_k));
}

void TForm_PIT5::pokazPanel(bool edycja)
{
    // This flag, more than the locked edits, tells the two modes apart: it allows recomputing when
    // a field is left, and saving.
    m_edycja = edycja;
    Panel_lista->setEnabled(false);
    for (auto &[nazwa, e] : CE)
        e->setReadOnly(!edycja);
    for (auto &[nazwa, e] : Edit_opis)
        e->setReadOnly(!edycja);
    // Comes after the loop that unlocks the descriptions, because it locks this one again.
    if (m_dane.zdrowotnaOdDochodu || m_okres.zdrowotnaOdDochodu(m_typpit.liniowy))
        Edit_opis["opis_d1"]->setReadOnly(true);
    Button_zapisz->setEnabled(edycja);
    // Edit mode shows in the accent colour, view mode in the face colour.
    Label_tytul->setStyleSheet(edycja ? QStringLiteral("#Label_tytul { background-color: rgb(221, 102, 153); }")
                                      : QString());
    Label_tytul->setAutoFillBackground(edycja);
    Label_tytul->setText((edycja ? QStringLiteral("[EDYCJA] ") : QStringLiteral("[PODGLĄD] ")) + Label_podatnik->text()
                         + QStringLiteral("   ") + linieOkresu());
    PageControl->setCurrentIndex(0);
    Panel_lista->setVisible(false);
    Panel_PITa->setVisible(true);
    // Every label's text can be copied or taken to the calculator.
    deklaracje::menuEtykiet(*this);
    // The hook works just while the panel is open; ukryjPanel takes it off again.
    wlaczHak(true);
    if (edycja)
        Edit_opis["opis_i1"]->setFocus();
    else
        PageControl->setFocus();
}

void TForm_PIT5::ukryjPanel()
{
    wlaczHak(false);
    // Cleared before the panel is hidden: hiding takes the focus from the current edit, and the
    // signal this sends must not start another computation.
    m_edycja = false;
    Panel_PITa->setVisible(false);
    Panel_lista->setVisible(true);
    // pokazPanel and Button_F4Click disable the list. It has to be enabled before the grid can
    // take the focus.
    Panel_lista->setEnabled(true);
    Grid->setFocus();
}

void TForm_PIT5::Button_podgladClick()
{
    const pit5::WersjaPit5 *w = biezaca();
    if (!w || w->status <= 0)
        return;
    // The mark may still be there from an earlier edit of another version.
    Label_zmiana->setVisible(false);
    wczytaj_wersje(*w);
    // Shows the stored results as they were saved. Nothing is computed, so a later change in the
    // rates or the books doesn't alter the view.
    pokaz_wyniki();
    pokazPanel(false);
}

void TForm_PIT5::Button_F4Click()
{
    const pit5::WersjaPit5 *wybrana = biezaca();
    if (!wybrana || wybrana->status >= 8)
        return;
    // A copy, because the pointer leads into m_wersje, and the values are needed through several
    // questions to the user.
    const pit5::WersjaPit5 w = *wybrana;
    // Without a scale the tax would come out as 0: nothing is computed.
    if (!m_skala.stawki_ok) {
        dm().pokaz_info(nullptr, QStringLiteral("BŁĄD"), pit5::brakSkali(),
                        QStringLiteral("Uzupełnij stawki podatku (Podatki / PIT-5 / Stawki)"), clRed, clBlack);
        return;
    }
    try {
        const std::vector<pit5::RemanentKsiegi> remanenty = pit5::remanentyKsiag(m_f, m_ksiegi, m_okres.data2());
        Money otwarcie, zamkniecie;
        // A caller can set this function to answer for the user in place of the dialog. It returns
        // false to give up, just as the dialog does when cancelled.
        if (zapytajOZapas) {
            if (!zapytajOZapas(remanenty, otwarcie, zamkniecie))
                return;
        } else {
            QDialog d(this);
            d.setWindowTitle(QStringLiteral("PIT-5"));
            auto *g = new QGridLayout(&d);
            g->addWidget(new QLabel(QStringLiteral("Podaj wartość zapasu towarów"), &d), 0, 0, 1, 3);
            g->addWidget(new QLabel(QStringLiteral("<b>Nazwa księgi</b>"), &d), 1, 0);
            g->addWidget(new QLabel(QStringLiteral("<b>Wart. rem. otw.</b>"), &d), 1, 1);
            g->addWidget(new QLabel(QStringLiteral("<b>Wartość zapasów</b>"), &d), 1, 2);
            // Holds the edits of the books that take part in the count; they are added up after
            // the dialog has been accepted.
            std::vector<PoleKwoty *> pola;
            int r = 2;
            for (const pit5::RemanentKsiegi &k : remanenty) {
                g->addWidget(new QLabel(k.nazwa, &d), r, 0);
                // Such a book adds its opening stock at once and offers the last known value as
                // the closing one. Any other book shows a remark and adds nothing to either sum.
                if (k.liczy) {
                    g->addWidget(new QLabel(Tdm::myformatcurr(QStringLiteral("# ### ### ### ##0.00"), k.otwarcie), &d),
                                 r, 1);
                    auto *e = new PoleKwoty(&d);
                    e->ustawKwote(k.ostatni);
                    g->addWidget(e, r, 2);
                    pola.push_back(e);
                    otwarcie += k.otwarcie;
                } else {
                    g->addWidget(new QLabel(k.uwaga, &d), r, 1);
                }
                ++r;
            }
            auto *ok = new QPushButton(QStringLiteral("OK [Enter]"), &d);
            auto *esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), &d);
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
            connect(esc, &QPushButton::clicked, &d, &QDialog::reject);
            g->addWidget(ok, r, 1);
            g->addWidget(esc, r, 2);
            // Giving up here is harmless for the screen: no version has been loaded and the list
            // is still enabled.
            if (d.exec() != QDialog::Accepted)
                return;
            // The edits belong to the dialog d, so they are read while it still exists in this
            // block.
            for (PoleKwoty *e : pola)
                zamkniecie += e->kwota();
        }

        Panel_lista->setEnabled(false);
        wczytaj_wersje(w);
        // The variant comes from the current settings and replaces the one stored with the
        // version.
        m_dane.wariant = pit5::wariantZUstawienia(konf.pit5_wariant);

        std::vector<int> ids;
        for (const raktywna_ksiega &k : m_ksiegi)
            ids.push_back(k.id_ks);
        // The order matters: the books are summed for the whole business first, then corrected by
        // the change in stock, and the partner's share is taken from the result.
        pit5::SumyKsiegi s = pit5::poZmianieZapasu(pit5::sumyKsiegi(m_f, ids, m_okres.data1(), m_okres.data2()),
                                                   otwarcie, zamkniecie);
        const Money przychod = pit5::udzialWspolnika(s.przychod, m_podatnik.udzial);
        const Money koszty = pit5::udzialWspolnika(s.koszty, m_podatnik.udzial);
        // For a version saved before, the fresh sums are compared with the stored ones, and a
        // difference of more than 90 raw units of Money marks them in maroon. An empty version has
        // nothing to compare with.
        const bool zmiana = w.status > 0
                            && ((przychod - w.dane.prz_k).abs() > Money::fromRaw(90)
                                || (koszty - w.dane.kosz_k).abs() > Money::fromRaw(90));
        for (const char *n : {"prz_k", "kosz_k"})
            L[n]->setStyleSheet(zmiana ? QStringLiteral("color: maroon; font-weight: bold") : QString());
        Label_zmiana->setVisible(zmiana);
        // Set after wczytaj_wersje, which would otherwise put the stored amounts back.
        m_dane.prz_k = przychod;
        m_dane.kosz_k = koszty;

        const pit5::KluczPit5 klucz{m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1,
                                    m_okres.za_okres};
        // A version not saved yet is filled without asking. A saved one needs consent, since typed
        // amounts would be replaced; for the first filing of the first period there is no question
        // and nothing is carried over.
        bool przenosic = true;
        if (w.status != 0) {
            if (w.cel == 0 && m_okres.za_okres == 1)
                przenosic = false;
            else
                przenosic = dm().taknie(QStringLiteral("UWAGA"),
                                        QStringLiteral("Deklaracja była edytowana,\rczy uzupełnić dane \"z przeniesienia\"?"),
                                        2);
        }
        if (przenosic) {
            // The purpose of the version takes part in the choice of the source, which may be the
            // previous period or another version of this one; poprzedniOkres tells which.
            const pit5::ZrodloPrzeniesienia z = pit5::zrodloPrzeniesienia(m_f, klucz, w.cel);
            if (z.potrzebne && z.wersja) {
                pit5::przeniesDane(*z.wersja, z.poprzedniOkres, m_dane, m_opisy);
                // The edits must get the carried values as well, because przelicz starts by
                // reading the edits and would put the old values back into m_dane.
                for (const PoleTypowane &p : kPolaTypowane)
                    CE[p.kolumna]->ustawKwote(m_dane.*p.pole);
                for (const PoleOpisu &p : kOpisy)
                    Edit_opis[p.kolumna]->setText(m_opisy.*p.pole);
            } else if (z.potrzebne && z.poprzedniOkres) {
                // A missing source is only reported. Editing goes on with the values the version
                // already has.
                dm().pokaz_info(nullptr, QStringLiteral("UWAGA:"), QStringLiteral("Brak zapisanej deklaracji"),
                                m_okres.miesiecznie ? QStringLiteral("w poprzednim miesiącu")
                                                    : QStringLiteral("w poprzednim kwartale"),
                                clFuchsia, clBlack);
            } else if (z.potrzebne) {
                dm().pokaz_info_log(nullptr, QStringLiteral("Komunikat serwisowy:"), QStringLiteral("self.DSu.IsEmpty"),
                                    QStringLiteral("dla poprzedniego PITa w tym m-cu."), clFuchsia, clBlack,
                                    QStringLiteral("Form_PIT5.Button_F4Click"));
            }
        }
        m_edycja = true;
        // Computed before the panel appears, so it opens with results that fit the fresh sums from
        // the books.
        przelicz();
        pokazPanel(true);
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Przygotowanie deklaracji przerwane z powodu błędu:"), e);
        // The list may already be disabled at this point; this brings it back into use.
        ukryjPanel();
    }
}

void TForm_PIT5::Button_zapiszClick()
{
    if (!m_edycja)
        return;
    // The version is looked up by the remembered ID, as its status and purpose decide the wording
    // of the question.
    const auto it = std::find_if(m_wersje.begin(), m_wersje.end(),
                                 [&](const pit5::WersjaPit5 &x) { return x.id == m_idWersji; });
    if (it == m_wersje.end())
        return;
    if (!m_skala.stawki_ok) {
        dm().pokaz_info(nullptr, QStringLiteral("BŁĄD"), pit5::brakSkali(), QStringLiteral("Deklaracja nie została zapisana"),
                        clRed, clBlack);
        return;
    }
    // Three wordings for the same action: a plain save, overwriting a version saved before, and
    // the first save of a version with cel above 0, which warns that earlier versions will be
    // blocked.
    QString pierwszy = QStringLiteral("Zapisz");
    if (it->status != 0)
        pierwszy = QStringLiteral("Nadpisz. (Uwaga: Deklaracja była już poprzednio zapisana)");
    else if (it->cel > 0)
        pierwszy = QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji deklaracji)");
    const int wybor = wybor_kolor(this, QStringLiteral("ZAPIS DEKLARACJI"),
                                  {pierwszy, QStringLiteral("Nie zapisuj"), QStringLiteral("Anuluj [Esc]")}, 1, 3,
                                  TColor(0xDD6699), clBlack);
    // Answer 2 drops the changes and returns to the list. Answer 3, which is also Esc, goes back
    // to the open panel.
    if (wybor == 2) {
        ukryjPanel();
        return;
    }
    if (wybor != 1)
        return;
    // F9 doesn't take the focus from the current field, so its last change may not have been
    // computed yet. This reads all the edits once more before writing.
    przelicz();
    const pit5::WynikZapisu z =
        pit5::zapiszWersje(m_f, m_idWersji, m_dane, m_opisy, m_wynik, m_okres.verdekl(), login_operatora);
    // After a failed save the panel stays open with everything that was typed, and saving can be
    // tried again.
    if (!z.ok) {
        pokazBlad(nullptr, QStringLiteral("Deklaracja nie została zapisana"), z.blad);
        return;
    }
    const int id = m_idWersji;
    ukryjPanel();
    // Reads the list again and selects the version just saved, with its new status.
    odswiez(id);
}

void TForm_PIT5::Button_anulujClick()
{
    // In view mode the panel closes at once. In edit mode just the answer 2 leaves; any other
    // returns to the fields.
    if (m_edycja) {
        const int w = wybor_kolor(this, QStringLiteral("UWAGA: deklaracja w trybie EDYCJI"),
                                  {QStringLiteral("Powróć do edytowanej deklaracji"), QStringLiteral("Wyjdź [Esc]")}, 1,
                                  2, TColor(0xDD6699), clBlack);
        if (w != 2)
            return;
    }
    ukryjPanel();
}

void TForm_PIT5::Button_opisClick()
{
    const pit5::WersjaPit5 *w = biezaca();
    if (!w || w->status <= 0)
        return;
    // Kept apart from w, because odswiez replaces the list that w points into.
    const int id = w->id;
    // The dialog calls this to store the text. The result tells it whether that worked, and an
    // error is shown over the dialog's own window.
    const auto zapisz = [&](QWidget &okno, const QString &opis) {
        const pit5::WynikZapisu z = pit5::zapiszOpis(m_f, id, opis);
        if (!z.ok)
            pokazBlad(&okno, QStringLiteral("Opis nie został zapisany"), z.blad);
        return z.ok;
    };
    if (podaj_tekst_do_zapisu(this, QStringLiteral("Opis deklaracji"), w->opis, 0, 60, zapisz))
        odswiez(id);
    Grid->setFocus();
}

void TForm_PIT5::Button_LClick()
{
    try {
        // The period in the key is 0, because the summary covers the year and not one period.
        const QString t = pit5::podsumowanieRoku(
            m_f, {m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1, 0}, m_okres.miesiecznie);
        refekt r;
        pokaz_tekst(this, QStringLiteral("Podsumowanie PIT"),
                    QStringLiteral("PIT ") + QString::number(m_okres.rok) + QStringLiteral("r.    ")
                        + Label_podatnik->text(),
                    t, false, 0, QStringLiteral("Courier"), 716, r);
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Błąd odczytu deklaracji"), e);
    }
    Grid->setFocus();
}

void TForm_PIT5::Button_drukClick()
{
    const pit5::WersjaPit5 *w = biezaca();
    if (!w || w->status <= 0)
        return;
    // A caller can set drukuj to take over the printing; otherwise the standard printout is made.
    if (drukuj)
        drukuj(*this);
    else
        drukuj_pit5(*this);
    Grid->setFocus();
}

void TForm_PIT5::Button_escClick()
{
    // The argument is the period to go to next, and 0 means a plain close. Button_idzClick passes
    // a real period number.
    zamknij(0);
}

void TForm_PIT5::Button_idzClick()
{
    // The box lists just the other periods with a saved version, so its index is turned into a
    // period number through m_okresyDoIdz. With nothing selected the index is -1 and nothing
    // happens.
    const int i = ComboBox_idz->currentIndex();
    if (i < 0 || i >= int(m_okresyDoIdz.size()))
        return;
    zamknij(m_okresyDoIdz[size_t(i)]);
}

void TForm_PIT5::zestawienie(const std::string &kolumna)
{
    PoleKwoty *pole = CE[kolumna];
    const pit5::KluczPit5 k{m_idwsp, m_okres.rok, m_okres.typ_m_k(), m_typpit.liniowy ? 2 : 1, m_okres.za_okres};
    std::optional<pit5::Zestawienie> z;
    try {
        // The field holds a running amount since the start of the year; this splits it into the
        // parts of the earlier periods and the part of the current one.
        z = pit5::zestawienie(m_f, k, kolumna, pole->kwota());
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Błąd odczytu deklaracji"), e);
    }
    // Reached without a value after an error as well, since the handler above only shows the
    // message.
    if (!z) {
        pole->setFocus();
        return;
    }
    // One title for each amount that has a preview button. at() below throws for a name that isn't
    // here, so a new podglad call in zbuduj needs an entry too.
    const std::map<std::string, QString> tytuly = {
        {"zus", QStringLiteral("Ubezpieczenie społeczne")},
        {"odld1", QStringLiteral("Odl. od doch. 1 ") + Edit_opis["opis_d1"]->text().trimmed()},
        {"odld2", QStringLiteral("Odl. od doch. 2 ") + Edit_opis["opis_d2"]->text().trimmed()},
        {"odld3", QStringLiteral("Odl. od doch. 3 ") + Edit_opis["opis_d3"]->text().trimmed()},
        {"zwi_podst", QStringLiteral("Zwiększenie podstawy opodatkowania")},
        {"zdr", QStringLiteral("Ubezpieczenie zdrowotne")},
        {"odlp1", QStringLiteral("Odl. od podatku. 1 ") + Edit_opis["opis_p1"]->text().trimmed()},
        {"odlp2", QStringLiteral("Odl. od podatku. 2 ") + Edit_opis["opis_p2"]->text().trimmed()},
    };
    // The dialog follows the mode of the panel: when the amount is locked, the part is locked and
    // the OK button is hidden.
    const bool odczyt = pole->isReadOnly();
    QDialog d(this);
    d.setObjectName(QStringLiteral("Form_zestawienie"));
    d.setWindowTitle(QStringLiteral("Zestawienie"));
    auto *g = new QGridLayout(&d);
    auto *tytul = new QLabel(tytuly.at(kolumna), &d);
    tytul->setObjectName(QStringLiteral("Label_tytul"));
    g->addWidget(tytul, 0, 0, 1, 2);
    int r = 1;
    // The earlier periods are plain labels; just the part of the current period can be changed.
    for (const pit5::CzescOkresu &c : z->wczesniej) {
        g->addWidget(new QLabel(nazwaOkresu(c.mc_kw, m_okres.miesiecznie), &d), r, 0);
        auto *l = new QLabel(Tdm::myformatcurr(kWzorKwoty, c.czesc), &d);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, r++, 1);
    }
    g->addWidget(new QLabel(nazwaOkresu(m_okres.za_okres, m_okres.miesiecznie), &d), r, 0);
    auto *czesc = new PoleKwoty(QStringLiteral("CE_czesc"), kwoty::ZakresKwoty::ksiegi(), &d);
    czesc->setAlignment(Qt::AlignRight);
    czesc->ustawKwote(z->biezacaCzesc);
    czesc->setReadOnly(odczyt);
    g->addWidget(czesc, r++, 1);
    auto *ok = new QPushButton(QStringLiteral("OK [Enter]"), &d);
    auto *esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), &d);
    ok->setVisible(!odczyt);
    ok->setDefault(!odczyt);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    connect(esc, &QPushButton::clicked, &d, &QDialog::reject);
    g->addWidget(ok, r, 0);
    g->addWidget(esc, r, 1);
    if (d.exec() == QDialog::Accepted && !odczyt) {
        // The field takes the running amount again, not the part that was typed. Setting it from
        // code is not an edit by the user, so the computation is started by hand in the next step.
        pole->ustawKwote(z->narastajaco(czesc->kwota()));
        przelicz();
    }
    pole->setFocus();
}

void TForm_PIT5::keyPressEvent(QKeyEvent *e)
{
    // click() would work on a hidden button too, so the visibility is checked; a key then does no
    // more than the mouse could.
    const auto nacisnij = [](QPushButton *b) {
        if (b->isVisible() && b->isEnabled())
            b->click();
    };
    // While the panel is open its keys are handled here and the method returns, so that Enter or L
    // can't reach the buttons of the list.
    if (Panel_PITa->isVisible()) {
        if (e->key() == Qt::Key_Escape)
            Button_anulujClick();
        else if (e->key() == Qt::Key_F9)
            nacisnij(Button_zapisz);
        else if (e->modifiers() == Qt::AltModifier && e->key() >= Qt::Key_1 && e->key() <= Qt::Key_3)
            PageControl->setCurrentIndex(e->key() - Qt::Key_1);
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            nastepnePole();
        else if (e->key() == Qt::Key_F10 && PageControl->currentIndex() == 1) {
            // Opens the breakdown of the amount that has the focus. Checking the button leaves out
            // the rows that FormShow has hidden.
            for (const auto &[nazwa, b] : Button_podgladPozycji)
                if (CE[nazwa]->hasFocus() && b->isVisible())
                    zestawienie(nazwa);
        } else
            EkranDokowany::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape)
        nacisnij(Button_esc);
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        nacisnij(Button_podglad);
    else if (e->key() == Qt::Key_F4)
        nacisnij(Button_F4);
    else if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier)
        nacisnij(Button_druk);
    else if (e->key() == Qt::Key_L && e->modifiers() == Qt::NoModifier)
        nacisnij(Button_L);
    else
        EkranDokowany::keyPressEvent(e);
}

bool TForm_PIT5::eventFilter(QObject *o, QEvent *e)
{
    // Goes through the amounts with a preview button and changes the caption of the one that
    // gained or lost the focus. The event itself is not stopped.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        for (const auto &[nazwa, b] : Button_podgladPozycji)
            if (o == CE[nazwa])
                b->setText(e->type() == QEvent::FocusIn ? QStringLiteral("Podgląd [F10]") : QStringLiteral("Podgląd"));
    // The list's own keys (Enter, letters) come to the screen first.
    if (o == Grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int klawisz = k->key();
        // These keys go to keyPressEvent and are then swallowed, so the grid doesn't act on them
        // as well. Arrows and other keys stay with the grid.
        if (klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter || klawisz == Qt::Key_Escape || klawisz == Qt::Key_F4
            || klawisz == Qt::Key_L || (klawisz == Qt::Key_P && k->modifiers() == Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return EkranDokowany::eventFilter(o, e);
}

TForm_PIT5 *show_pit5(QWidget *owner, QWidget *wroc_do, int idwsp, int za_okres)
{
    Tdm &d = dm();
    // Both databases are needed: one for the books and declarations, the other for the tax scale.
    if (!d.FBCONNf || !d.FBCONNm)
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *f = new TForm_PIT5(owner, *d.FBCONNf, *d.FBCONNm, idwsp, za_okres);
    const bool ok = f->przygotuj();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The screen was never shown, so it can be deleted directly. przygotuj has already told
        // the user why.
        delete f;
        return nullptr;
    }
    f->pokaz(wroc_do);
    return f;
}

std::optional<int> wybierz_podatnika(QWidget *owner, db::Connection &f)
{
    const arlista_wsp wsp = Tdm::get_wspolnicy(f);
    if (wsp.empty()) {
        dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Nie zdefiniowano podatników (wspólników)"),
                        QStringLiteral("Sprawdź \"Firma / Dane firmy / wspólnicy\""), clYellow, clBlack);
        return std::nullopt;
    }
    Money suma;
    for (const rwspolnik &w : wsp)
        suma += w.udzial;
    // A small difference is allowed, as thirds can't add up to exactly 100. The message is only a
    // notice, and the choice goes on.
    if ((suma - Money::fromUnits(100)).abs() > Money::fromRaw(1000))
        dm().pokaz_info(nullptr, QStringLiteral("Komunikat"),
                        QStringLiteral("Suma udziałów podatników (wspólników) nie równa się 100%"),
                        QStringLiteral("(wynosi ") + QString::fromStdString(suma.toString(3)) + QStringLiteral("%)"),
                        clMoneyGreen, clBlack);
    // With one taxpayer there is nothing to choose.
    if (wsp.size() == 1)
        return wsp[0].id_wsp;
    QStringList linie;
    for (const rwspolnik &czytany : wsp) {
        // The converted record is used for the text alone; the ID returned below comes from the
        // list as it was read.
        const rwspolnik w = dm().jako_podatnik(czytany);
        linie << w.nazwisko.trimmed() + u' ' + w.imie.trimmed() + QStringLiteral(", NIP:") + w.nip.trimmed()
                     + QStringLiteral(", Udział:") + QString::fromStdString(w.udzial.toString(3)) + u'%';
    }
    linie << QStringLiteral("Rezygnacja [Esc]");
    // The lines follow the order of wsp, with the cancel line added at the end. With three
    // taxpayers there are four lines: answers 1 to 3 give wsp[0] to wsp[2], and 4 or anything
    // below 1 means no choice.
    const int n = wybor(owner, QStringLiteral("Wybierz podatnika"), linie, 1, int(linie.size()));
    if (n < 1 || n >= int(linie.size()))
        return std::nullopt;
    return wsp[size_t(n - 1)].id_wsp;
}

} // namespace vimo::pit5

