/*
 * Runs a modal pick list: a query's rows are loaded into CDS, which the grid shows from
 * construction on, and the dialog ends with ico at 1 for a pick or 0 for a cancel. Keys are turned
 * into clicks on the matching buttons, so keyboard and mouse go through the same handlers. Search,
 * filter, preview and export are handed the grid. The filter handler leaves its result in
 * tabl_flt, from where the print parameters take it. The print function is shared by all such
 * dialogs and has to be installed before a dialog is first shown for its print button to be
 * enabled.
 */
#include "tform_grid_easy.h"

#include "dbgrid.h"
#include "eksport_listy.h"
#include "kolory.h"
#include "tform_browse.h"
#include "tform_grid.h"
#include "tabela_filtrow.h"
#include "tform_szukaj.h"

#include <tdm.h>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using vimo::dialogi::tkolor;

using vimo::dane::TFieldType;

namespace vimo::grids {

namespace {

// isVisible() is also false while a parent is hidden, so before the dialog is shown no button
// passes this test.
bool mozeFokus(const QPushButton *b)
{
    return b->isVisible() && b->isEnabled();
}

// Integer types are left out on purpose of the test: a whole-number column such as a key or a
// count is printed but gets no total.
bool sumowany(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD
        || t == TFieldType::ftFMTBcd;
}

} // namespace

TForm_grid_easy::TForm_grid_easy(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Tabela/Lista"));
    // CustomizeWindowHint with the title alone drops the default title-bar buttons, which leaves
    // the dialog's own buttons and keys as the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    // The grid keeps its distances to the panel's edges, so that the filter
    // builder's lines above it stay visible as the window resizes.
    auto *panel = new PanelKotwic(this);
    Panel_grida = panel;
    Panel_grida->setObjectName(QStringLiteral("Panel_grida"));
    // The size must be set before the grid is put on the panel, because the panel measures a
    // child's edge distances against it. Here 800 x 500 for both gives distances of 0, so a panel
    // stretched to 1000 x 700 gives a grid of 1000 x 700.
    Panel_grida->resize(800, 500);
    grid = new TJvDBGrid(Panel_grida);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGeometry(0, 0, 800, 500);
    grid->setReadOnly(true);
    grid->setDataSet(&CDS);
    panel->rozciagane = {grid};
    Label_szukaj = new QLabel(this);
    Label_szukaj->setObjectName(QStringLiteral("Label_szukaj"));
    Label_szukaj->hide();
    Button_szukaj = przycisk(QStringLiteral("Szukaj [S]"));
    Button_szukaj->setObjectName(QStringLiteral("Button_szukaj"));
    Button_kontynuuj = przycisk(QStringLiteral("Kontynuuj [K]"));
    Button_kontynuuj->setObjectName(QStringLiteral("Button_kontynuuj"));
    // There is nothing to continue until a first search has reported success; Button_szukajClick
    // switches this on.
    Button_kontynuuj->setEnabled(false);
    Button_filtr = przycisk(QStringLiteral("Filtruj [F]"));
    Button_filtr->setObjectName(QStringLiteral("Button_filtr"));
    Button_formularz = przycisk(QStringLiteral("Formularz [ ]"));
    Button_formularz->setObjectName(QStringLiteral("Button_formularz"));
    Button_export = przycisk(QStringLiteral("Export [X]"));
    Button_export->setObjectName(QStringLiteral("Button_export"));
    Panel_dolny = new QFrame(this);
    Panel_dolny->setObjectName(QStringLiteral("Panel_dolny"));
    Panel_dolny->setAutoFillBackground(true);
    Button_enter = przycisk(QStringLiteral("Wskazanie [Enter]"), Panel_dolny);
    Button_enter->setObjectName(QStringLiteral("Button_enter"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), Panel_dolny);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), Panel_dolny);
    Button_druk->setObjectName(QStringLiteral("Button_druk"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    v->addWidget(Panel_grida, 1);
    auto *h = new QHBoxLayout;
    for (QWidget *b : {Button_szukaj, Button_kontynuuj, Button_filtr, Button_formularz, Button_export})
        h->addWidget(b);
    h->addWidget(Label_szukaj, 1);
    v->addLayout(h);
    auto *hd = new QHBoxLayout(Panel_dolny);
    hd->addWidget(Button_enter);
    hd->addWidget(Button_druk);
    hd->addStretch();
    hd->addWidget(Button_esc);
    v->addWidget(Panel_dolny);

    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_grid_easy::Button_szukajClick);
    connect(Button_kontynuuj, &QPushButton::clicked, this, &TForm_grid_easy::Button_kontynuujClick);
    connect(Button_filtr, &QPushButton::clicked, this, &TForm_grid_easy::Button_filtrClick);
    connect(Button_formularz, &QPushButton::clicked, this, &TForm_grid_easy::Button_formularzClick);
    connect(Button_export, &QPushButton::clicked, this, &TForm_grid_easy::Button_exportClick);
    connect(Button_enter, &QPushButton::clicked, this, &TForm_grid_easy::Button_enterClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_grid_easy::Button_escClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_grid_easy::Button_drukClick);
    // A double click does not pass through the button, so the button's state has to be tested
    // here; otherwise a row could be picked while picking is disabled.
    grid->OnDblClick = [this](TJvDBGrid &) {
        if (mozeFokus(Button_enter))
            Button_enterClick();
    };
}

TForm_grid_easy::~TForm_grid_easy()
{
    // CDS is a member and is destroyed before the QWidget base deletes the child grid. Without
    // this the grid would still point at a dead dataset during its own destruction.
    grid->setDataSet(nullptr);
}

refekt TForm_grid_easy::otworz(const QString &sql, const db::Params &parametry)
{
    // hasInstance() comes first so that dm() is not called without a data module. On this path CDS
    // is not touched, and rows from an earlier call stay in it.
    if (!Tdm::hasInstance() || !dm().FBCONNf) {
        refekt r;
        r.text = QStringLiteral("Brak aktywnej firmy");
        return r;
    }
    return otworz(*dm().FBCONNf, sql, parametry);
}

// The grid is already bound to CDS, so no further step is needed to show the rows. On failure CDS
// is closed and the grid has no rows to show.
refekt TForm_grid_easy::otworz(db::Connection &polaczenie, const QString &sql, const db::Params &parametry)
{
    return wczytajZapytanie(CDS, polaczenie, sql, parametry);
}

// The reference lets the printing side assign its function through this call. A static inside the
// function is built at first use, so installing does not depend on the start-up order of other
// statics.
std::function<void(QWidget *, TJvDBGrid &, const rparamstamp &)> &TForm_grid_easy::drukTabeli()
{
    static std::function<void(QWidget *, TJvDBGrid &, const rparamstamp &)> druk;
    return druk;
}

// Each column adds one entry to pole and one character to aa, so position i means the same column
// in both. With the default bezrubr, the columns ID, NAZWA and a float KWOTA give aa = "012".
rparamstamp TForm_grid_easy::parametryDruku() const
{
    rparamstamp p;
    p.tyt1 = Label_tytul->text();
    p.filtry = tabl_flt;
    for (int i = 0; i < grid->Columns.Count(); ++i) {
        const TColumn &c = grid->Columns[i];
        const dane::TField *f = c.Field();
        p.pole.append(c.FieldName);
        // Names are compared whole between the "#" marks, so that a field
        // named like the start of a left-out one still prints.
        const QString znacznik = u'#' + c.FieldName + u'#';
        if (bezrubr.contains(znacznik, Qt::CaseInsensitive))
            p.aa += u'0';
        else if (f && sumowany(f->dataType()))
            p.aa += u'2';
        else
            p.aa += u'1';
    }
    return p;
}

void TForm_grid_easy::pierwszePokazanie()
{
    // The table print comes with the printing subsystem; until it is
    // installed the button is visibly off rather than silently empty.
    Button_druk->setEnabled(static_cast<bool>(drukTabeli()));
    if (maksi) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // Leaves a 50-pixel margin on each side: on a 1920 x 1080 screen the rectangle is 1820 x
        // 980 and its top left corner lands at 50, 50.
        const QRect ekran = QGuiApplication::primaryScreen()->geometry();
        const QRect r(0, 0, ekran.width() - 100, ekran.height() - 100);
        setGeometry(r.translated(ekran.center() - r.center()));
    }
    grid->setFocus();
    // Moves the selection off hidden columns: with columns 0 and 1 hidden and 0 selected it ends
    // on 2. The search stops at the last column or at index 19, whichever comes first, and a
    // negative index is left alone.
    int kol = grid->SelectedIndex();
    while (kol >= 0 && kol < grid->Columns.Count() - 1 && kol < 19 && !grid->Columns[kol].Visible)
        ++kol;
    if (kol >= 0)
        grid->setSelectedIndex(kol);
}

// Returns true when a button was really clicked. A hidden or disabled button gives false, so the
// key counts as not handled.
bool TForm_grid_easy::FormKeyDown(QKeyEvent *e)
{
    const Qt::KeyboardModifiers stan = stanKontrolnych(*e);
    const bool bez = stan == Qt::NoModifier;
    auto nacisnijZFokusem = [](QPushButton *b) {
        if (!mozeFokus(b))
            return false;
        b->setFocus();
        b->click();
        return true;
    };
    // The caption of Button_enter decides which key picks. With "Wskazanie [Enter]" both Enter
    // keys work while F9 and PgDn do nothing; a caller that puts "F9" in the caption makes F9 the
    // key. Changing the caption therefore changes behaviour.
    const QString wybor = Button_enter->text();
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnijZFokusem(Button_esc);
    case Qt::Key_Space:
        return nacisnijZFokusem(Button_formularz);
    case Qt::Key_S:
        // The letter keys need a state without Shift, Ctrl or Alt, so Ctrl+S does not search. Esc
        // and Space above act whatever the modifiers.
        return bez && nacisnijZFokusem(Button_szukaj);
    case Qt::Key_K:
        return bez && nacisnijZFokusem(Button_kontynuuj);
    case Qt::Key_F:
        return bez && nacisnijZFokusem(Button_filtr);
    case Qt::Key_X:
        return bez && nacisnijZFokusem(Button_export);
    case Qt::Key_P:
        // The match is exact: Ctrl+Shift+P does not print.
        return stan == Qt::ControlModifier && nacisnijZFokusem(Button_druk);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return wybor.contains(QStringLiteral("Enter")) && nacisnijZFokusem(Button_enter);
    case Qt::Key_F9:
        return wybor.contains(QStringLiteral("F9")) && nacisnijZFokusem(Button_enter);
    case Qt::Key_PageDown:
        return wybor.contains(QStringLiteral("PgDn")) && nacisnijZFokusem(Button_enter);
    default:
        return false;
    }
}

void TForm_grid_easy::Button_szukajClick()
{
    // The result is assigned both ways, so a new search that returns false also switches off a
    // Kontynuuj left on by an earlier one.
    Button_kontynuuj->setEnabled(szukaj_w_gridzie(this, false, grid, Label_szukaj));
}

void TForm_grid_easy::Button_kontynuujClick()
{
    szukaj_w_gridzie(this, true, grid, Label_szukaj);
}

void TForm_grid_easy::Button_filtrClick()
{
    // The present conditions are passed in while the new ones are collected in a separate table,
    // so input and output do not overlap. Whatever nowa holds afterwards replaces tabl_flt, an
    // empty table included.
    aos nowa;
    filtruj_w_gridzie(this, tabl_flt, grid, nowa, def_flt, Panel_grida);
    tabl_flt = nowa;
}

void TForm_grid_easy::Button_formularzClick()
{
    podglad_pozycji(this, false, grid, tkolor(Panel_dolny->palette().color(QPalette::Window)));
}

void TForm_grid_easy::Button_exportClick()
{
    export_do_pliku(this, grid, Label_tytul->text());
}

void TForm_grid_easy::Button_enterClick()
{
    // Set before closing, so that the value is in place when the caller gets control back.
    ico = 1;
    zamknij(QDialog::Accepted);
}

void TForm_grid_easy::Button_escClick()
{
    ico = 0;
    zamknij(QDialog::Rejected);
}

void TForm_grid_easy::Button_drukClick()
{
    // Calling an empty std::function throws, and this handler can also be called directly, past
    // the disabled button.
    if (drukTabeli())
        drukTabeli()(this, *grid, parametryDruku());
}

} // namespace vimo::grids
