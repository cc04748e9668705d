/*
 * Shows the rows of a database query in a read-only grid and lets the user search, filter, export
 * and view them by button or by key. wczytajZapytanie fills the dataset CDS that the grid is bound
 * to, and the constructor builds the widgets at a fixed design size that PanelKotwic then
 * stretches. Keys arrive through an application-wide event filter, which hands the grid's key
 * presses to FormKeyDown and handles a few keys of the quick-search edit itself. Typing in that
 * edit starts a timer, and when it fires zastosujSzybkie swaps the quick condition in tabl_flt,
 * the filter table also shared with the filter dialog. FormShow has to run after filtr_0,
 * klawisze_aktywne and keyindex4doubleclick are set, as it reads them to finish the screen.
 */
#include "tform_grid.h"

#include "dbgrid.h"
#include "eksport_listy.h"
#include "kolory.h"
#include "tabela_filtrow.h"
#include "tform_browse.h"
#include "tform_info.h"
#include "tform_szukaj.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

using vimo::dialogi::pokaz_info_log;
using vimo::dialogi::qkolor;
using vimo::dialogi::tkolor;

using vimo::dane::jestTekstowy;
using vimo::dane::typPola;

namespace vimo::grids {

namespace {

// The quick search's arrows where the label's font can draw them; the
// bracketed texts of older systems otherwise, never an empty box.
QString strzalka(const QLabel *l, bool wGore)
{
    const char32_t znak = wGore ? U'\u2B61' : U'\u2B63';
    if (QFontMetrics(l->font()).inFontUcs4(znak))
        return QString::fromUcs4(&znak, 1);
    return wGore ? QStringLiteral("[^]") : QStringLiteral("[v]");
}

// The program's colours are 0xRRGGBB; the quick-search edit's three states.
constexpr TColor kEdycja = 0xFFFF80;   // the edit has the focus
constexpr TColor kFiltruje = 0xFFDDFF; // filtering now
constexpr TColor kZTekstem = 0xFFFF00; // left with a text in it
constexpr TColor kOkno = 0xFFFFFF;     // left empty
constexpr TColor kSzary = 0x808080;

// Pixel heights of the title strip and the button strip. The constructor gives the grid what is
// left between them, so both values also decide the gaps PanelKotwic later keeps.
constexpr int kWysTytulu = 26;
constexpr int kWysPaska = 34;

// zastosujSzybkie finds the quick condition again by the "^^" in this description. A changed text
// must keep that mark, and no other filter's description may contain it.
const QString kOpisSzybkiego = QStringLiteral("Fdyn_on ^^");

// Base is the palette role that fills a line edit. The palette is copied and only that role
// replaced, so the widget's other colours stay.
void kolorTla(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, qkolor(c));
    w->setPalette(p);
}

void kolorTekstu(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, qkolor(c));
    w->setPalette(p);
}

// Without setAutoDefault(false), Enter in a dialog could press whichever of these buttons has the
// focus. The object name lets findChild and style sheets reach the button.
QPushButton *przyciskListy(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Accepts null, so a table entry without a button counts as not usable. isVisible is also false
// while a parent is hidden.
bool uzywalny(const QPushButton *b)
{
    return b && b->isVisible() && b->isEnabled();
}

// Turns a column's byte length into characters by dividing by the most bytes one character can
// take in its character set. A UTF8 column of 80 bytes gives 80 / 4 = 20 characters; other
// character sets keep the length as it is.
int rozmiarZnakow(const db::Column &k)
{
    switch (k.charSetId) {
    case 3: // UNICODE_FSS
        return k.length / 3;
    case 4: // UTF8
        return k.length / 4;
    default:
        return k.length;
    }
}

} // namespace

// Maps a Qt key to the virtual-key code used in the key tables, telling the keypad from the main
// keys: 5 on the keypad gives 96 + 5 = 101, in the top row '0' + 5 = 53. A key with no mapping
// gives 0, so 0 must not be used as a key in a table.
uint16_t klawiszVk(const QKeyEvent &e)
{
    const int k = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<uint16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<uint16_t>((keypad ? 96 : '0') + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return static_cast<uint16_t>(vk::F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it becomes plain Tab, and the Shift is still
    // found in the modifiers.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Enter;
    case Qt::Key_Escape: return vk::Esc;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::PgUp;
    case Qt::Key_PageDown: return vk::PgDn;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Ins;
    case Qt::Key_Delete: return vk::Del;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    default: return 0;
    }
}

// Drops KeypadModifier, which Qt sets on keypad keys. Otherwise a keypad key pressed alone would
// not compare equal to NoModifier in the key tables.
Qt::KeyboardModifiers stanKontrolnych(const QKeyEvent &e)
{
    return e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// The first entry that fits wins, and the modifiers must match exactly. An entry whose button is
// hidden, disabled or null is passed over, so two entries may share a key as long as only one
// button is usable at a time. Returns -1 when nothing fits.
int znajdzKlawisz(const std::vector<rklawisze_aktywne> &tabela, uint16_t klawisz, Qt::KeyboardModifiers stan)
{
    for (size_t i = 0; i < tabela.size(); ++i) {
        const rklawisze_aktywne &k = tabela[i];
        if (k.klawisz == klawisz && k.kontrolne == stan && uzywalny(k.przycisk))
            return static_cast<int>(i);
    }
    return -1;
}

void PanelKotwic::childEvent(QChildEvent *e)
{
    QFrame::childEvent(e);
    // The first child is placed for the size the panel has now.
    if (e->added() && !m_rozmiar.isValid())
        m_rozmiar = size();
}

// Gives the distance from the child's right and bottom edges to the panel's, measured once, at the
// first call for that child, and kept from then on. Entries of deleted children are dropped first.
// The reference points into a list that the next call may change, so callers copy the result.
const PanelKotwic::Odstepy &PanelKotwic::odstepy(QWidget *w)
{
    m_odstepy.removeIf([](const Odstepy &o) { return o.w.isNull(); });
    for (const Odstepy &o : m_odstepy)
        if (o.w == w)
            return o;
    // During a resize size() is already the new size, while the child still stands where the old
    // one put it. m_rozmiar holds that old size, so the gap is measured against the layout the
    // child was placed for.
    const QSize r = m_rozmiar.isValid() ? m_rozmiar : size();
    m_odstepy.append({w, r.width() - w->x() - w->width(), r.height() - w->y() - w->height()});
    return m_odstepy.last();
}

// Re-lays the registered children from their remembered gaps. With the grid at y = 26 and a bottom
// gap of 34, a panel 700 high gives it 700 - 26 - 34 = 640. The max with 0 keeps sizes from going
// negative in a very small panel.
void PanelKotwic::uloz()
{
    const int W = width();
    const int H = height();
    // A child's left and top are its own (filter lines move the grid
    // down); only the edges anchored to the right and bottom follow.
    for (const QPointer<QWidget> &w : rozciagane)
        if (w) {
            const Odstepy o = odstepy(w);
            w->setGeometry(w->x(), w->y(), std::max(0, W - w->x() - o.prawy), std::max(0, H - w->y() - o.dolny));
        }
    for (const QPointer<QWidget> &w : rozciaganePoziomo)
        if (w) {
            const Odstepy o = odstepy(w);
            w->setGeometry(w->x(), w->y(), std::max(0, W - w->x() - o.prawy), w->height());
        }
    // These keep their height and move with the bottom edge: a strip 34 high with no gap below it
    // lands at y = 666 in a panel 700 high.
    for (const QPointer<QWidget> &w : przyDole)
        if (w) {
            const Odstepy o = odstepy(w);
            w->setGeometry(w->x(), H - o.dolny - w->height(), std::max(0, W - w->x() - o.prawy), w->height());
        }
    // Must stay last: odstepy measures children seen for the first time against the previous size.
    m_rozmiar = size();
}

void PanelKotwic::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    uloz();
}

// Qt holds back resize events while a widget is hidden, so the children are also laid out when the
// panel is shown.
void PanelKotwic::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    uloz();
}

TForm_grid::TForm_grid(QWidget *owner)
    : dialogi::EkranDokowany(owner, owner ? Qt::Window : Qt::WindowFlags())
{
    setObjectName(QStringLiteral("Form_grid"));
    setWindowTitle(QStringLiteral("Common_Grid"));
    resize(800, 600);

    Panel_grida = new PanelKotwic(this);
    Panel_grida->setObjectName(QStringLiteral("Panel_grida"));
    // The size is set before any child is made, because PanelKotwic takes the size at its first
    // child as the base for all gaps. The children below are placed from w and h of this same
    // size.
    Panel_grida->setGeometry(0, 0, 800, 600 - wysokoscPaneluDolnego(il_linii_buttonow));
    const int w = Panel_grida->width();
    const int h = Panel_grida->height();

    Panel_tytulu = new QFrame(Panel_grida);
    Panel_tytulu->setObjectName(QStringLiteral("Panel_tytulu"));
    Panel_tytulu->setGeometry(0, 0, w, kWysTytulu);
    auto *ht = new QHBoxLayout(Panel_tytulu);
    ht->setContentsMargins(6, 2, 6, 2);
    Label_tytul = new QLabel(Panel_tytulu);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont ft = Label_tytul->font();
    ft.setBold(true);
    Label_tytul->setFont(ft);
    Panel_uwaga = new QLabel(Panel_tytulu);
    Panel_uwaga->setObjectName(QStringLiteral("Panel_uwaga"));
    Panel_uwaga->setFont(ft);
    Panel_uwaga->hide();
    ht->addWidget(Label_tytul, 1);
    ht->addWidget(Panel_uwaga);

    grid = new TJvDBGrid(Panel_grida);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGeometry(0, kWysTytulu, w, h - kWysTytulu - kWysPaska);
    grid->setReadOnly(true);
    grid->setDataSet(&CDS);
    // A screen docked over this one gives the focus back to the frame: the
    // grid takes it, or the list's keys go nowhere until it is clicked.
    setFocusProxy(grid);

    auto *pasek = new QWidget(Panel_grida);
    pasek->setObjectName(QStringLiteral("pasek_przyciskow"));
    pasek->setGeometry(0, h - kWysPaska, w, kWysPaska);
    auto *hp = new QHBoxLayout(pasek);
    hp->setContentsMargins(4, 2, 4, 2);
    Button_szukaj = przyciskListy(QStringLiteral("Szukaj [S]"), "Button_szukaj", pasek);
    Button_kontynuuj = przyciskListy(QStringLiteral("Kontynuuj [K]"), "Button_kontynuuj", pasek);
    Button_kontynuuj->setEnabled(false);
    Button_filtr = przyciskListy(QStringLiteral("Filtruj [F]"), "Button_filtr", pasek);
    Button_formularz = przyciskListy(QStringLiteral("Formularz [ ]"), "Button_formularz", pasek);
    Button_export = przyciskListy(QStringLiteral("Export [X]"), "Button_export", pasek);
    Label_szukaj = new QLabel(pasek);
    Label_szukaj->setObjectName(QStringLiteral("Label_szukaj"));
    Label_szukaj->hide();
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać"), pasek);
    Label_czekaj->setObjectName(QStringLiteral("Label_czekaj"));
    QFont fc = Label_czekaj->font();
    fc.setBold(true);
    Label_czekaj->setFont(fc);
    kolorTekstu(Label_czekaj, clFuchsia);
    Label_czekaj->hide();
    Label_kwota = new QLabel(pasek);
    Label_kwota->setObjectName(QStringLiteral("Label_kwota"));
    Label_kwota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_kwota->hide();
    Label_arrow = new QLabel(QStringLiteral("v"), pasek);
    Label_arrow->setObjectName(QStringLiteral("Label_arrow"));
    Label_arrow->setToolTip(QStringLiteral("Powrót do tabeli"));
    Label_arrow->hide();
    Edit_filtr = new QLineEdit(pasek);
    Edit_filtr->setObjectName(QStringLiteral("Edit_filtr"));
    Edit_filtr->setToolTip(QStringLiteral("Wyszukaj dynamicznie"));
    Edit_filtr->setMinimumWidth(160);
    Label_dyn = new QLabel(QStringLiteral("[F11]"), pasek);
    Label_dyn->setObjectName(QStringLiteral("Label_dyn"));
    Label_dyn->setToolTip(QStringLiteral("Wyszukaj dynamicznie"));
    for (QWidget *c : {static_cast<QWidget *>(Button_szukaj), static_cast<QWidget *>(Button_kontynuuj),
                       static_cast<QWidget *>(Button_filtr), static_cast<QWidget *>(Button_formularz),
                       static_cast<QWidget *>(Button_export)})
        hp->addWidget(c);
    hp->addWidget(Label_szukaj, 1);
    hp->addWidget(Label_czekaj);
    hp->addWidget(Label_kwota);
    hp->addWidget(Label_arrow);
    hp->addWidget(Edit_filtr);
    hp->addWidget(Label_dyn);

    // Filled only after the children have their design geometry, since their gaps are measured
    // from it at the first layout.
    Panel_grida->rozciagane = {grid};
    Panel_grida->rozciaganePoziomo = {Panel_tytulu};
    Panel_grida->przyDole = {pasek};

    Panel_dolny = new QFrame(this);
    Panel_dolny->setObjectName(QStringLiteral("Panel_dolny"));
    Panel_dolny->setAutoFillBackground(true);
    Button_esc = przyciskListy(QStringLiteral("Zamknij [Esc]"), "Button_esc", this);
    Button_esc->hide();

    Timer_close = new QTimer(this);
    Timer_close->setObjectName(QStringLiteral("Timer_close"));
    Timer_close->setInterval(20);
    Timer_close->setSingleShot(true);

    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_grid::Button_szukajClick);
    connect(Button_kontynuuj, &QPushButton::clicked, this, &TForm_grid::Button_kontynuujClick);
    connect(Button_filtr, &QPushButton::clicked, this, &TForm_grid::Button_filtrClick);
    connect(Button_formularz, &QPushButton::clicked, this, &TForm_grid::Button_formularzClick);
    connect(Button_export, &QPushButton::clicked, this, &TForm_grid::Button_exportClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_grid::Button_escClick);
    connect(Timer_close, &QTimer::timeout, this, &TForm_grid::Timer_closeTimer);
    connect(Edit_filtr, &QLineEdit::textChanged, this, [this] { Edit_filtrChange(Edit_filtr); });
    m_uspokojenie = new QTimer(this);
    m_uspokojenie->setSingleShot(true);
    // The settle time is short: a coarse timer could stretch it by a few ms.
    m_uspokojenie->setTimerType(Qt::PreciseTimer);
    connect(m_uspokojenie, &QTimer::timeout, this, &TForm_grid::zastosujSzybkie);

    // Tab is dropped so it does not move within or out of the grid. Up on the first row, or in an
    // empty list, goes to the quick-search edit instead; when the edit cannot take the focus, the
    // key is left to the grid.
    grid->OnKeyDown = [this](TJvDBGrid &, int &Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) {
            Key = 0;
            return;
        }
        if (Key == Qt::Key_Up && (CDS.isEmpty() || CDS.recNo() <= 1) && edytaMozeFokus()) {
            Key = 0;
            Edit_filtr->setFocus(Qt::OtherFocusReason);
        }
    };

    // An application-wide filter sees the key before the grid does, as the
    // form's key preview did.
    qApp->installEventFilter(this);
    // Gives the form its first layout; the panel is still hidden, so its children are not moved
    // until it is shown.
    uklad();
}

TForm_grid::~TForm_grid()
{
    qApp->removeEventFilter(this);
    // The grid is a child widget, deleted by the QWidget base after the form's own members are
    // gone. Unbinding it here keeps it from pointing at a dataset that no longer exists.
    grid->setDataSet(nullptr);
}

// Runs the query and loads its rows into CDS, building the field list from the statement's
// columns. Errors derived from std::exception do not leave the function: the dataset is closed and
// the message comes back in the result, so callers have to check ok.
refekt wczytajZapytanie(dane::ClientDataSet &CDS, db::Connection &polaczenie, const QString &sql,
                        const db::Params &parametry)
{
    refekt r;
    try {
        // The rows held so far go first: a list re-read holds only one copy
        // of its rows at a time, and a failure leaves it closed either way.
        CDS.close();
        db::Statement st(polaczenie, sql.toStdString());
        if (!parametry.empty())
            st.bind(parametry);
        st.execute();
        std::vector<dane::TFieldDef> pola;
        for (const db::Column &k : st.columns()) {
            dane::TFieldDef d;
            // The alias comes first, so a field is known by the name the query gives it. Two
            // columns with the same name in different tables can be told apart by aliases.
            d.name = k.alias.empty() ? k.name : k.alias;
            d.type = typPola(k);
            d.size = jestTekstowy(d.type) ? rozmiarZnakow(k) : 0;
            d.scale = k.scale;
            d.table = k.relation;
            // Only a field named exactly ID, in any letter case, is marked as key: "id" is,
            // "ID_KLIENTA" is not.
            d.inKey = QString::fromStdString(d.name).compare(u"ID", Qt::CaseInsensitive) == 0;
            pola.push_back(std::move(d));
        }
        // The statement must still be open here, as load takes the rows from it.
        CDS.load(std::move(pola), st);
        r.ok = true;
        r.text = QStringLiteral("OK");
    } catch (const std::exception &e) {
        CDS.close();
        r.text = tekstBledu(e);
    }
    return r;
}

refekt TForm_grid::otworz(db::Connection &polaczenie, const QString &sql, const db::Params &parametry)
{
    return wczytajZapytanie(CDS, polaczenie, sql, parametry);
}

bool TForm_grid::edytaMozeFokus() const
{
    return Edit_filtr->isVisible() && Edit_filtr->isEnabled() && isVisible();
}

// Stacks three parts down the form: the docking title strip if there is one, the grid panel and
// the bottom panel. With a form 600 high, a title of 24 and a bottom panel of 60, the grid panel
// starts at 24 and is 600 - 60 - 24 = 516 high.
void TForm_grid::uklad()
{
    // The docking puts its title strip on top of the form.
    // Asked whether it shows with the frame: before the frame is shown no
    // child of it shows.
    int gora = 0;
    if (auto *pasekDokowania = findChild<QWidget *>(QStringLiteral("Panel_tytul"), Qt::FindDirectChildrenOnly);
        pasekDokowania && pasekDokowania->isVisibleTo(this)) {
        gora = pasekDokowania->height();
        pasekDokowania->resize(width(), gora);
    }
    // Until pokazanaJuz() is true the bottom panel keeps the height it already has, or gets that
    // of two button lines if it has none. After that il_linii_buttonow decides.
    const int dolny = pokazanaJuz() ? wysokoscPaneluDolnego(il_linii_buttonow) : Panel_dolny->height() > 0
            ? Panel_dolny->height()
            : wysokoscPaneluDolnego(2);
    Panel_dolny->setGeometry(0, height() - dolny, width(), dolny);
    Panel_grida->setGeometry(0, gora, width(), std::max(0, height() - dolny - gora));
    Button_esc->move(width() - Button_esc->sizeHint().width() - 8, height() - dolny + 4);
}

void TForm_grid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    uklad();
}

void TForm_grid::ponownePokazanie()
{
    uklad();
}

// Completes the screen from what was set after construction: lays it out, makes room for the
// initial filters' lines, connects the double click and gives the grid the focus, without which
// FormKeyDown ignores the list's keys.
void TForm_grid::FormShow()
{
    uklad();

    const int n = static_cast<int>(filtr_0.size());
    if (n > 0) {
        // pointSize is -1 for a font set in pixels, hence the fallback to 10.
        const int rozmiar = grid->Font().font.pointSize() > 0 ? grid->Font().font.pointSize() : 10;
        const int h = wysokoscLiniiFiltra(rozmiar);
        // The top moves down by exactly what the height loses, so the bottom edge stays put and
        // the gap PanelKotwic remembers remains right.
        grid->setGeometry(grid->x(), grid->y() + h * n, grid->width(), grid->height() - h * n);
        // The lines describe the filter table's first entries; a screen that
        // listed more initial filters than it applied gets their own texts.
        const aos &opisy = static_cast<int>(tabl_flt.size()) >= n ? tabl_flt : filtr_0;
        // Lines are placed from the grid upwards, last filter first. With two filters, a line
        // height of 18 and the grid moved from y = 26 to 62, "Filtr 2" lands at 44 and "Filtr 1"
        // at 26, so they read in order from the top.
        for (int i = 0; i < n; ++i) {
            auto *l = new QLabel(Panel_grida);
            l->setObjectName(QStringLiteral("Label_filtr_%1").arg(n - i));
            QFont f = l->font();
            f.setPointSize(rozmiar);
            l->setFont(f);
            l->setAutoFillBackground(true);
            l->setText(QStringLiteral("Filtr %1: ").arg(n - i) + opisy[static_cast<size_t>(n - i - 1)].second
                       + QString(67, u' '));
            l->adjustSize();
            l->move(60, grid->y() - h * (i + 1));
            l->show();
            m_linieFiltrow.append(l);
        }
        // Emptied so that another FormShow does not push the grid down again and add the same
        // lines twice.
        filtr_0.clear();
    }

    if (keyindex4doubleclick >= 0) {
        grid->OnDblClick = [this](TJvDBGrid &) {
            // Checked again at each double click, as the index and the table may have changed
            // since the handler was set.
            if (keyindex4doubleclick < 0 || keyindex4doubleclick >= static_cast<int>(klawisze_aktywne.size()))
                return;
            const rklawisze_aktywne &k = klawisze_aktywne[static_cast<size_t>(keyindex4doubleclick)];
            if (k.akcja)
                k.akcja(k.przycisk);
        };
    }

    fdyn_is_running = false;
    if (po_flt)
        po_flt_c = po_flt->text();
    grid->setFocus(Qt::OtherFocusReason);
}

void TForm_grid::Button_escClick()
{
    // A text still settling is not applied to a closing list.
    m_uspokojenie->stop();
    CDS.setFiltered(false);
    // The screen docked in the frame may have set what the list hands back.
    zamknij(wynik());
}

void TForm_grid::Timer_closeTimer()
{
    Button_escClick();
}

// Shows the up arrow on the first row or in an empty list, the same condition under which Up in
// the grid moves to the quick-search edit.
void TForm_grid::CDS_AfterScroll(dane::ClientDataSet &DataSet)
{
    if (DataSet.recNo() <= 1) {
        Label_arrow->setText(strzalka(Label_arrow, true));
        Label_arrow->setToolTip(QStringLiteral("Wyszukaj dynamicznie"));
        Label_arrow->show();
    } else {
        Label_arrow->hide();
    }
}

void TForm_grid::Edit_filtrEnter()
{
    if (!isVisible())
        return;
    kolorTla(Edit_filtr, kEdycja);
    Label_dyn->setText(QStringLiteral("[F11][Esc]"));
    Label_dyn->setToolTip(QStringLiteral("Powrót do tabeli"));
    Label_arrow->setText(strzalka(Label_arrow, false));
    Label_arrow->setToolTip(QStringLiteral("Powrót do tabeli"));
    Label_arrow->show();
}

void TForm_grid::Edit_filtrExit()
{
    kolorTla(Edit_filtr, Edit_filtr->text().isEmpty() ? kOkno : kZTekstem);
    Label_dyn->setText(QStringLiteral("[F11]"));
    Label_dyn->setToolTip(QStringLiteral("Wyszukaj dynamicznie"));
    Label_arrow->hide();
}

// Always builds the caption from the saved po_flt_c, not from the current text, so repeated calls
// leave a single " (*)".
void TForm_grid::oznaczPoFlt()
{
    if (po_flt)
        po_flt->setText(po_flt_c + QStringLiteral(" (*)"));
}

void TForm_grid::pokazBladUsuniecia(const QString &blad)
{
    pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Niestety, wystąpił błąd usunięcia filtra dynamicznego."),
                   wNawiasach(blad), clRed, dialogi::kolory::clWhite,
                   QStringLiteral("Form_mag.Edit_filtrChange#1"));
}

// The sender decides when the filter runs. A widget, as when the user types, starts the wait; null
// or a non-widget object cancels any wait and filters at once, so the filter has been applied on
// return unless another filtering is already under way.
void TForm_grid::Edit_filtrChange(QObject *Sender)
{
    const TColor kolorEtykiet = Edit_filtr->isEnabled() ? dialogi::kolory::clWindowText : kSzary;
    kolorTekstu(Label_dyn, kolorEtykiet);
    kolorTekstu(Label_arrow, kolorEtykiet);
    if (qobject_cast<QWidget *>(Sender)) {
        // Typing is coalesced: the filter runs once the text has stayed the
        // same for the settle time, counted from the last key. Every key
        // starts the count again, so a burst of keys applies one filter, and
        // the wait after the last key is the settle time and no more.
        Label_czekaj->show();
        kolorTla(Edit_filtr, kFiltruje);
        m_uspokojenie->start(czasUspokojenia);
        return;
    }
    m_uspokojenie->stop();
    zastosujSzybkie();
}

// True from the first key until the filtering ends, including a repeat asked for meanwhile,
// because that repeat restarts the timer.
bool TForm_grid::szybkieCzeka() const
{
    return m_uspokojenie->isActive() || fdyn_is_running;
}

// Replaces the quick condition in the filter table with one built from the current text, or
// removes it when the text is empty. Text made only of spaces counts as empty.
void TForm_grid::zastosujSzybkie()
{
    if (fdyn_is_running) {
        // Entered again from a message shown while filtering: the text is
        // taken up once that filtering has ended.
        m_jeszczeRaz = true;
        return;
    }
    fdyn_is_running = true;
    Label_czekaj->show();
    kolorTla(Edit_filtr, kFiltruje);
    // A guard object, so the running flag and the waiting look are reset on every way out, an
    // exception included. Otherwise one failed filtering would leave fdyn_is_running set and block
    // the later ones.
    struct Koniec
    {
        TForm_grid *f;
        ~Koniec()
        {
            f->fdyn_is_running = false;
            if (f->m_jeszczeRaz) {
                f->m_jeszczeRaz = false;
                // Started through the timer, not called directly, so the repeat runs from the
                // event loop once this call has returned.
                f->m_uspokojenie->start(0);
            }
            // A key typed meanwhile keeps the waiting look until its own filter.
            if (!f->m_uspokojenie->isActive()) {
                kolorTla(f->Edit_filtr, kEdycja);
                f->Label_czekaj->hide();
            }
        }
    } koniec{this};

    const QString tekst = Edit_filtr->text().trimmed();
    // Index of the quick condition, or -1 when there is none yet. The old one is taken out before
    // a new one is added, so typing "ab" and then "abc" does not stack two conditions.
    int wpis = -1;
    for (size_t i = 0; i < tabl_flt.size(); ++i)
        if (tabl_flt[i].second.contains(QStringLiteral("^^"))) {
            wpis = static_cast<int>(i);
            break;
        }

    if (!tekst.isEmpty()) {
        if (wpis >= 0)
            usun_wpis_filtra(tabl_flt, wpis, CDS, false);
        // Only visible columns bound to a field are searched, so a row is not matched on a value
        // the user cannot see.
        std::vector<KolumnaSzybka> kolumny;
        for (int i = 0; i < grid->Columns.Count(); ++i) {
            const TColumn &c = grid->Columns[i];
            if (const dane::TField *f = c.Visible ? c.Field() : nullptr)
                kolumny.push_back({QString::fromStdString(f->fieldName()), f->dataType()});
        }
        const QString warunek = warunek_szybki(tekst, kolumny);
        // The new table is collected separately because tabl_flt is still being read as the input
        // of the call.
        aos nowa;
        filtruj_grid(this, tabl_flt, grid, nowa, 1, aos{{warunek, kOpisSzybkiego}}, nullptr);
        tabl_flt = std::move(nowa);
    } else if (wpis >= 0) {
        const QString blad = usun_wpis_filtra(tabl_flt, wpis, CDS, true);
        if (!blad.isEmpty())
            pokazBladUsuniecia(blad);
    }
    oznaczPoFlt();
}

// Each pair holds the condition first and its description second. The extra filter goes into a
// copy, so def_flt does not grow with every opening of the dialog.
aos TForm_grid::listaPredefiniowanych() const
{
    aos lista = def_flt;
    if (grid->Hint.startsWith(QStringLiteral("REJ")))
        lista.emplace_back(QStringLiteral("trim(zd_nr)='*'"), QStringLiteral("Dokumenty o zdublowanych numerach"));
    return lista;
}

void TForm_grid::Button_szukajClick()
{
    // Kontynuuj becomes available only when the search returns true, and a later search that
    // returns false disables it again.
    Button_kontynuuj->setEnabled(szukaj_w_gridzie(this, false, grid, Label_szukaj));
}

void TForm_grid::Button_kontynuujClick()
{
    szukaj_w_gridzie(this, true, grid, Label_szukaj);
}

void TForm_grid::Button_filtrClick()
{
    aos nowa;
    filtruj_w_gridzie(this, tabl_flt, grid, nowa, listaPredefiniowanych(), Panel_grida);
    tabl_flt = nowa;
    oznaczPoFlt();
}

void TForm_grid::Button_formularzClick()
{
    podglad_pozycji(this, false, grid, tkolor(Panel_dolny->palette().color(QPalette::Window)));
}

void TForm_grid::Button_exportClick()
{
    export_do_pliku(this, grid, Label_tytul->text());
}

// Runs the list's keys while the grid has the focus, so letters typed in the quick-search edit
// stay text. Returns true when the key was used, which stops it from reaching the grid.
bool TForm_grid::FormKeyDown(QKeyEvent *e)
{
    if (!grid->hasFocus())
        return false;
    const uint16_t klawisz = klawiszVk(*e);
    const Qt::KeyboardModifiers stan = stanKontrolnych(*e);
    // Moves the focus to the button before running its action, so a key leaves the focus where a
    // click would.
    auto uruchom = [](QPushButton *b, auto &&akcja) {
        b->setFocus(Qt::OtherFocusReason);
        akcja();
        return true;
    };
    if (klawisz == 'S' && stan == Qt::NoModifier && Button_szukaj->isEnabled())
        return uruchom(Button_szukaj, [this] { Button_szukajClick(); });
    if (klawisz == 'K' && Button_kontynuuj->isEnabled())
        return uruchom(Button_kontynuuj, [this] { Button_kontynuujClick(); });
    if (klawisz == 'F' && uzywalny(Button_filtr))
        return uruchom(Button_filtr, [this] { Button_filtrClick(); });
    if (klawisz == vk::Space)
        return uruchom(Button_formularz, [this] { Button_formularzClick(); });
    if (klawisz == 'X')
        return uruchom(Button_export, [this] { Button_exportClick(); });
    if (klawisz == vk::F11 && edytaMozeFokus()) {
        Edit_filtr->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The screen's own keys come after the built-in ones. Ctrl+S can be given in the table, since
    // S is taken above only without modifiers, while X and Space never get this far.
    const int i = znajdzKlawisz(klawisze_aktywne, klawisz, stan);
    if (i < 0)
        return false;
    // The handler may free the frame's table (a screen closing), so it runs from a copy.
    const rklawisze_aktywne k = klawisze_aktywne[static_cast<size_t>(i)];
    if (k.akcja)
        k.akcja(k.przycisk);
    return true;
}

// Called for events of the whole application, so anything not meant for the edit or the grid is
// passed on with false. True swallows the event.
bool TForm_grid::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit_filtr) {
        switch (e->type()) {
        case QEvent::FocusIn:
            Edit_filtrEnter();
            break;
        case QEvent::FocusOut:
            Edit_filtrExit();
            break;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent *>(e)->key();
            // F11 works both ways: FormKeyDown takes it from the grid to the edit, and here it
            // goes back. Escape is used up as well, so in the edit it returns to the list and does
            // not reach the form.
            if (k == Qt::Key_F11 || k == Qt::Key_Down || k == Qt::Key_Escape) {
                grid->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (k == Qt::Key_Up)
                return true;
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (o == grid && e->type() == QEvent::KeyPress)
        return FormKeyDown(static_cast<QKeyEvent *>(e));
    return false;
}

} // namespace vimo::grids
