/*
 * Wraps a data grid into a complete list panel with titles, filter strips, navigation, actions,
 * sorting, search, printing and export. The constructor builds the widgets; setDataSet() binds the
 * data and konfiguruj(), which builds columns only for a bound dataset, comes after it. Each grid
 * column is paired with a settings object found by the column's address, and columns() gives these
 * in screen order, which the layout file, the filter list and the settings dialog depend on. A
 * change of filters comes back through poFiltrowaniu(), which refreshes the counter, sums, group
 * panels and filter boxes. Column moves, widths and colours are written at once to the layout
 * file.
 */
#include "tmgrid.h"

#include "dbgrid.h"
#include "eksport_listy.h"
#include "form_filtr.h"
#include "print_confirm.h"
#include "tftaknie.h"
#include "pyx_grid_browse.h"
#include "tkonfig.h"
#include "grid_xml.h"
#include "kolory.h"
#include "mgrid_uklad.h"
#include "sumator.h"
#include "pyx_szukaj.h"
#include "pyx_obrazy.h"
#include "tfeditfilters.h"
#include "tform_info.h"
#include "tform_kolory.h"
#include "ustawgrid.h"

#include <bledy_bazy.h>
#include <surface.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileDialog>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using vimo::dialogi::pokaz_info;
using vimo::dialogi::tak_nie;

using vimo::dane::ClientDataSet;
using vimo::dane::KolumnaFiltru;
using vimo::dane::TBrowseFilter;
using vimo::dane::TField;
using vimo::dane::TFieldType;
using vimo::dane::TFiltrowanie;
using vimo::dane::jestDatowy;
using vimo::dane::jestTekstowy;

namespace vimo::grids {

namespace {

// The layout file is keyed with the module's default operator and workstation.
const QString kUzytkownikUkladu = QStringLiteral("default");
const QString kStanowiskoUkladu = QStringLiteral("0");

// The button takes no focus, so after a click the keys still go to the grid.
QPushButton *przycisk(QWidget *rodzic, QHBoxLayout *l, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, rodzic);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
}

QString jednaLinia(QString s)
{
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

bool liczbowe(TFieldType t) { return poleCalkowite(t) || poleDziesietne(t); }

// A window showing one cell's whole text.
void pokazTresc(QWidget *owner, const QString &tytul, const QString &tekst)
{
    QDialog f(owner);
    f.setObjectName(QStringLiteral("TViewCellForm"));
    f.setWindowTitle(tytul);
    f.resize(600, 250);
    auto *v = new QVBoxLayout(&f);
    // The text is shown in a read-only field so that a part of it can be selected, while the copy
    // button takes the whole.
    auto *memo = new QPlainTextEdit(tekst, &f);
    memo->setReadOnly(true);
    v->addWidget(memo);
    auto *h = new QHBoxLayout;
    auto *z = new QPushButton(QStringLiteral("Zamknij"), &f);
    auto *k = new QPushButton(QStringLiteral("Kopuj do schowka"), &f);
    h->addStretch();
    h->addWidget(z);
    h->addWidget(k);
    h->addStretch();
    v->addLayout(h);
    QObject::connect(z, &QPushButton::clicked, &f, [&f] { f.done(13); });
    QObject::connect(k, &QPushButton::clicked, &f, [memo] { QApplication::clipboard()->setText(memo->toPlainText()); });
    f.exec();
}

} // namespace

PanelGrupyFiltrow::PanelGrupyFiltrow(QWidget *rodzic, const QString &opis, bool usuwalna) : QWidget(rodzic)
{
    setFixedHeight(30);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 3, 0);
    FimgDelete = new QToolButton(this);
    FimgDelete->setToolTip(QStringLiteral("Usuń filtr"));
    FimgDelete->setFocusPolicy(Qt::NoFocus);
    // The picture is used only when the resource exists and really loads; otherwise the button
    // shows a plain "X".
    if (QPixmap obraz; pyx_zasob_istnieje(QStringLiteral("Delete_24px_bmp"))
                       && (pyx_laduj_picture(obraz, QStringLiteral("Delete_24px_bmp")), !obraz.isNull())) {
        FimgDelete->setIcon(obraz);
        FimgDelete->setIconSize(obraz.size());
    } else {
        FimgDelete->setText(QStringLiteral("X"));
    }
    FimgDelete->setFixedSize(30, 28);
    // A fixed group keeps the button in place but disabled, and wylaczGrupe() refuses such a group
    // as well.
    FimgDelete->setEnabled(usuwalna);
    h->addWidget(FimgDelete);
    FlabelInfo = new QLabel(opis, this);
    QFont f = FlabelInfo->font();
    f.setPointSize(12);
    FlabelInfo->setFont(f);
    QPalette p = FlabelInfo->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    FlabelInfo->setPalette(p);
    h->addWidget(FlabelInfo, 1);
}

BoxFiltra::BoxFiltra(QWidget *rodzic) : QWidget(rodzic)
{
    setFixedWidth(200);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    edit = new QLineEdit(this);
    QFont f = edit->font();
    f.setBold(true);
    f.setPointSize(10);
    edit->setFont(f);
    h->addWidget(edit, 1);
    FBtnPlusMinus = new QToolButton(this);
    FBtnPlusMinus->setToolTip(QStringLiteral("+  :  zawiera\n-  :  nie zawiera\nKliknij aby zmienić"));
    FBtnPlusMinus->setFocusPolicy(Qt::NoFocus);
    h->addWidget(FBtnPlusMinus);
    FBtnClose = new QToolButton(this);
    FBtnClose->setToolTip(QStringLiteral("Usuń filtr"));
    FBtnClose->setFocusPolicy(Qt::NoFocus);
    if (QPixmap obraz; pyx_zasob_istnieje(QStringLiteral("Delete_10px_bmp"))
                       && (pyx_laduj_picture(obraz, QStringLiteral("Delete_10px_bmp")), !obraz.isNull())) {
        FBtnClose->setIcon(obraz);
    } else {
        FBtnClose->setText(QStringLiteral("X"));
        QFont fb = FBtnClose->font();
        fb.setBold(true);
        FBtnClose->setFont(fb);
    }
    h->addWidget(FBtnClose);
    // A new box starts as "contains"; odswiezBoksy() then sets the state of the filter the box
    // stands for.
    pokazZawiera(true);
}

// The button shows either a picture or a sign. The other one is cleared each time, because the
// same button is switched back and forth.
void BoxFiltra::pokazZawiera(bool zawiera)
{
    const QString nazwa = zawiera ? QStringLiteral("plus_16px_png") : QStringLiteral("minus_16px_png");
    QPixmap obraz;
    if (pyx_zasob_istnieje(nazwa))
        pyx_laduj_picture(obraz, nazwa);
    if (!obraz.isNull()) {
        FBtnPlusMinus->setIcon(obraz);
        FBtnPlusMinus->setText(QString());
    } else {
        FBtnPlusMinus->setIcon(QIcon());
        FBtnPlusMinus->setText(zawiera ? QStringLiteral("+") : QStringLiteral("-"));
    }
    // what a test or a screen reader asks: the state, not the picture
    FBtnPlusMinus->setProperty("zawiera", zawiera);
}

// The order of the build calls is the order of the strips on the screen, since each one adds its
// widgets to the same vertical layout. The button handlers may refer to the grid, which is created
// later, because they run only on a click.
TMgrid::TMgrid(QWidget *aParent, const QString &name, const QString &user) : QObject(aParent), gname(name)
{
    basePanel = new QWidget(aParent);
    m_baza = basePanel;
    basePanel->setObjectName(QStringLiteral("basePanel"));
    if (aParent) {
        // An existing layout of the parent is used as it is; only a parent without one gets a new
        // layout.
        if (!aParent->layout()) {
            auto *l = new QVBoxLayout(aParent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        aParent->layout()->addWidget(basePanel);
    }
    pyxParamsRec.ParamUserName = user;
    pyxParamsRec.ParamStationName = user;
    if (user.isEmpty()) {
        // Without a user the station is named after the computer, cut to 15 characters:
        // "KSIEGOWOSC-PARTER-2" becomes "KSIEGOWOSC-PART".
        const QString komp = QSysInfo::machineHostName().left(15).trimmed();
        pyxParamsRec.ParamStationName = komp.isEmpty() ? QStringLiteral("NoNameKomp") : komp;
    }

    auto *v = new QVBoxLayout(basePanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    budujNaglowki(v);
    budujPasekFiltra(v);
    budujPasekNawigacji(v);
    budujSiatke(v);
    ustawDomyslneWywolania();
    uruchomOdswiezanie();
}

// The title and the two filter descriptions above the grid.
void TMgrid::budujNaglowki(QVBoxLayout *v)
{
    titleBar = new QLabel(basePanel);
    QFont ft = titleBar->font();
    ft.setBold(true);
    ft.setPointSize(13);
    titleBar->setFont(ft);
    titleBar->hide();
    v->addWidget(titleBar);
    // Holds the panels of the fixed and the predefined filters; it stays hidden until
    // odswiezPanele() has something to put in.
    panelHard = new QWidget(basePanel);
    m_hardLayout = new QVBoxLayout(panelHard);
    m_hardLayout->setContentsMargins(0, 0, 0, 0);
    m_hardLayout->setSpacing(1);
    panelHard->hide();
    v->addWidget(panelHard);

    panelSoft = new QWidget(basePanel);
    auto *hs = new QHBoxLayout(panelSoft);
    hs->setContentsMargins(0, 0, 0, 0);
    hs->setSpacing(1);
    FClearSoftFiltersBtn = new QToolButton(panelSoft);
    FClearSoftFiltersBtn->setToolTip(QStringLiteral("Usuń filtry"));
    FClearSoftFiltersBtn->setFocusPolicy(Qt::NoFocus);
    if (QPixmap obraz; pyx_zasob_istnieje(QStringLiteral("Delete_24px_bmp"))
                       && (pyx_laduj_picture(obraz, QStringLiteral("Delete_24px_bmp")), !obraz.isNull())) {
        FClearSoftFiltersBtn->setIcon(obraz);
        FClearSoftFiltersBtn->setIconSize(obraz.size());
    } else {
        FClearSoftFiltersBtn->setText(QStringLiteral("X"));
        QFont fx = FClearSoftFiltersBtn->font();
        fx.setPointSize(10);
        FClearSoftFiltersBtn->setFont(fx);
    }
    FClearSoftFiltersBtn->setFixedWidth(30);
    // The button stretches to the height of all the group panels beside it, as it clears them
    // together.
    FClearSoftFiltersBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    hs->addWidget(FClearSoftFiltersBtn);
    // The filter object exists only after konfiguruj() with filtering on, so the handlers test it
    // on each click.
    connect(FClearSoftFiltersBtn, &QToolButton::clicked, this, [this] {
        if (m_filtr)
            m_filtr->clearSoftFilters();
        Fgrid->setFocus();
    });
    // The group panels need a widget of their own beside the button: odswiezPanele() takes the
    // layout's parent widget as the parent of each panel.
    auto *lokalny = new QWidget(panelSoft);
    m_softLayout = new QVBoxLayout(lokalny);
    m_softLayout->setContentsMargins(0, 0, 0, 0);
    m_softLayout->setSpacing(1);
    hs->addWidget(lokalny, 1);
    panelSoft->hide();
    v->addWidget(panelSoft);
}

// The browse filter's strip: its removal, the column it applies to, its boxes.
void TMgrid::budujPasekFiltra(QVBoxLayout *v)
{
    panelBrowse = new QWidget(basePanel);
    auto *hb = new QHBoxLayout(panelBrowse);
    hb->setContentsMargins(2, 0, 2, 0);
    auto *usun = przycisk(panelBrowse, hb, QStringLiteral("Usuń"), QStringLiteral("Usuń filtr"));
    connect(usun, &QPushButton::clicked, this, [this] {
        if (m_filtr)
            m_filtr->clearBrowseFilters();
        Fgrid->setFocus();
    });
    labelFiltrInfo = new QLabel(QStringLiteral("FILTR ->"), panelBrowse);
    // A second handle to the same label, which eventFilter() tests before use while the panel is
    // being freed.
    m_filtrInfo = labelFiltrInfo;
    // room for the longer hint, so that the strip does not shift under the mouse
    labelFiltrInfo->setMinimumWidth(labelFiltrInfo->fontMetrics().horizontalAdvance(QStringLiteral("FILTR [Alt S]->")) + 4);
    hb->addWidget(labelFiltrInfo);
    hb->addWidget(new QLabel(QStringLiteral("Zakres:"), panelBrowse));
    cbZakres = new QComboBox(panelBrowse);
    cbZakres->setMaxVisibleItems(25);
    hb->addWidget(cbZakres);
    // Entry 0 means all columns and passes an empty option; entry i stands for columns()[i - 1],
    // so entry 3 is the third column. This relies on konfiguruj() filling the list from columns()
    // in the same order.
    connect(cbZakres, &QComboBox::activated, this, [this](int i) {
        if (!m_filtr)
            return;
        const auto kol = columns();
        std::optional<KolumnaFiltru> k;
        if (i > 0 && size_t(i - 1) < kol.size() && kol[size_t(i - 1)]->kolumna) {
            const TColumn &c = *kol[size_t(i - 1)]->kolumna;
            const TField *f = c.Field();
            // A column whose field is missing is passed with an unknown type, so that it can still
            // be chosen.
            k = KolumnaFiltru{c.FieldName, jednaLinia(c.Title.Caption), f ? f->dataType() : TFieldType::ftUnknown, 0};
        }
        m_filtr->setColumn(k);
    });
    m_boxyLayout = new QHBoxLayout;
    hb->addLayout(m_boxyLayout);
    hb->addStretch();
    panelBrowse->hide();
    v->addWidget(panelBrowse);
}

// The navigation, search, filter, print and settings buttons with the row counter.
void TMgrid::budujPasekNawigacji(QVBoxLayout *v)
{
    auto *bar = new QWidget(basePanel);
    auto *hc = new QHBoxLayout(bar);
    hc->setContentsMargins(2, 0, 2, 0);
    btnFirst = przycisk(bar, hc, QStringLiteral("Pierwszy"), QStringLiteral("Pierwszy wiersz"));
    btnPrior = przycisk(bar, hc, QStringLiteral("Poprzedni"), QStringLiteral("Poprzedni wiersz"));
    btnNext = przycisk(bar, hc, QStringLiteral("Następny"), QStringLiteral("Następny wiersz"));
    btnLast = przycisk(bar, hc, QStringLiteral("Ostatni"), QStringLiteral("Ostatni wiersz"));
    btnForm = przycisk(bar, hc, QStringLiteral("Formularz"), QStringLiteral("Formularz"));
    btnSearch = przycisk(bar, hc, QStringLiteral("Szukaj [S]"), QStringLiteral("Szukaj [S]"));
    btnContinue = przycisk(bar, hc, QStringLiteral("Kontynuuj [K]"), QStringLiteral("Kontynuuj szukanie [K]"));
    btnFilter = przycisk(bar, hc, QStringLiteral("Filtruj [F]"), QStringLiteral("Filtruj [F]"));
    btnFilterSets = przycisk(bar, hc, QStringLiteral("Filtry użytkownika"), QStringLiteral("Zdefiniowene zestawy filtrów"));
    btnPrint = przycisk(bar, hc, QStringLiteral("Drukuj"), QStringLiteral("Drukuj"));
    btnXls = przycisk(bar, hc, QStringLiteral("XLS"), QStringLiteral("Eksport XLS"));
    btnSettings = przycisk(bar, hc, QStringLiteral("Konfiguracja tabeli"), QStringLiteral("Konfiguracja tabeli"));
    panelSzukajInfo = new QLabel(bar);
    hc->addWidget(panelSzukajInfo, 1);
    labelCounter = new QLabel(QStringLiteral("R=0"), bar);
    labelCounter->setFixedWidth(90);
    hc->addWidget(labelCounter);
    v->addWidget(bar);
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast})
        b->setEnabled(false);
    // Makes a click handler from one of the dataset's move methods. On a closed or empty dataset
    // nothing moves, but the buttons are still brought up to date.
    auto ruch = [this](void (ClientDataSet::*m)()) {
        return [this, m] {
            if (Fdataset && Fdataset->active() && !Fdataset->isEmpty()) {
                (Fdataset->*m)();
                Fgrid->setFocus();
            }
            setNavigationPanels();
        };
    };
    connect(btnFirst, &QPushButton::clicked, this, ruch(&ClientDataSet::first));
    connect(btnPrior, &QPushButton::clicked, this, ruch(&ClientDataSet::prior));
    connect(btnNext, &QPushButton::clicked, this, ruch(&ClientDataSet::next));
    connect(btnLast, &QPushButton::clicked, this, ruch(&ClientDataSet::last));
    connect(btnSearch, &QPushButton::clicked, this, [this] { szukaj(); });
    connect(btnContinue, &QPushButton::clicked, this, [this] { kontynuuj(); });
    connect(btnFilterSets, &QPushButton::clicked, this, [this] { zestawyFiltrow(); });
    connect(btnFilter, &QPushButton::clicked, this, [this] { filtruj(); });
    connect(btnForm, &QPushButton::clicked, this, [this] { pokazWFormularzu(); });
    connect(btnSettings, &QPushButton::clicked, this, [this] { konfiguracjaTabeli(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { drukuj(); });
    connect(btnXls, &QPushButton::clicked, this, [this] { eksportujDoPliku(); });
}

// The action bars, the grid itself and its handlers.
void TMgrid::budujSiatke(QVBoxLayout *v)
{
    m_paskiAkcji = new QWidget(basePanel);
    m_akcjeLayout = new QVBoxLayout(m_paskiAkcji);
    m_akcjeLayout->setContentsMargins(0, 0, 0, 0);
    m_paskiAkcji->hide();
    v->addWidget(m_paskiAkcji);

    Fgrid = new TJvDBGrid(basePanel);
    Fgrid->setReadOnly(true);
    Fgrid->setOptions(Fgrid->Options() & ~dgEditing);
    Fgrid->setColor(pyxParamsRec.ParamDefaultCOlor);
    TGridFont f = Fgrid->Font();
    // A font size below 1 means none was set: the rows then use 10 points and the titles 11.
    f.font.setPointSize(pyxParamsRec.ParamFontSize > 0 ? pyxParamsRec.ParamFontSize : 10);
    Fgrid->setFont(f);
    TGridFont t = Fgrid->TitleFont();
    t.font.setPointSize(pyxParamsRec.ParamFontSize < 1 ? 11 : pyxParamsRec.ParamFontSize);
    t.color = 0x008000;
    Fgrid->setTitleFont(t);
    v->addWidget(Fgrid, 1);
    label_time = new QLabel(basePanel);
    QFont fl = label_time->font();
    fl.setPointSize(8);
    label_time->setFont(fl);
    v->addWidget(label_time);

    // A key set to 0 counts as handled, the same convention klawisz() follows with the screen's
    // own OnKeyDown.
    Fgrid->OnKeyDown = [this](TJvDBGrid &, int &key, Qt::KeyboardModifiers mod) {
        if (klawisz(key, mod))
            key = 0;
    };
    Fgrid->OnTitleClick = [this](TJvDBGrid &, TColumn &c) { tytulKlik(c.Index()); };
    Fgrid->OnDrawColumnCell = [this](TJvDBGrid &, const QRect &r, int dc, TColumn &c, TGridDrawState s) {
        rysujKomorke(r, dc, c, s.gdSelected, s.gdFocused);
    };
    // The layout is saved after each move and each change of width, so there is no separate step
    // when the list closes.
    Fgrid->OnColumnMoved = [this](TJvDBGrid &, int, int) { saveLayout(); };
    Fgrid->OnColumnResized = [this](TJvDBGrid &, int, int) { saveLayout(); };
    // The screen's own handler comes first and excludes the rest. Otherwise, if allowed, the
    // double click presses the first enabled action that has Enter among its shortcuts. The return
    // right after the click matters, since an action may call clearActions() and empty the list
    // being walked.
    Fgrid->OnDblClick = [this](TJvDBGrid &) {
        if (OnDblClick) {
            OnDblClick(*this);
            return;
        }
        if (dblClickAsReturnEnabled)
            for (TMToolButton *b : m_akcje)
                if (b->isEnabled() && b->shortkey.contains(u'\r')) {
                    b->click();
                    return;
                }
    };
    Fgrid->installEventFilter(this);
    Fgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each request, because its entries depend on the current cell, and
    // it is freed when it closes.
    connect(Fgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        std::unique_ptr<QMenu> m(zbudujMenu());
        m->exec(Fgrid->viewport()->mapToGlobal(p));
    });
}

// The search question and the printout the grid offers unless its screen sets its own.
void TMgrid::ustawDomyslneWywolania()
{
    // The answer starts as a copy of the question, and its text and options are replaced only when
    // the dialog ends with 13. The caller must therefore look at `ok` before using them.
    pytajSzukanie = [](const Pytanie &p, TMgrid &g) {
        Pytanie a = p;
        TMycolumn *k = g.currentColumn();
        const TField *f = k ? k->kolumna->Field() : nullptr;
        if (!f)
            return a;
        TPYXForm_szukaj d(g.basePanel, f->dataType(), k->kolumna->Title.Caption, p.Value);
        d.CheckBoxCaseSensitive->setChecked(p.caseSensitive);
        d.CheckBoxOdLewej->setChecked(p.fromLeft);
        d.CheckBoxTylkoCyfryLitery->setChecked(p.onlyDigitsAndLetters);
        d.CheckBoxSkipSpaces->setChecked(p.skipSpaces);
        a.ok = d.exec() == 13;
        if (a.ok) {
            a.Value = d.edit->text();
            a.caseSensitive = d.CheckBoxCaseSensitive->isChecked();
            a.fromLeft = d.CheckBoxOdLewej->isChecked();
            a.onlyDigitsAndLetters = d.CheckBoxTylkoCyfryLitery->isChecked();
            a.skipSpaces = d.CheckBoxSkipSpaces->isChecked();
            a.odchylenie = d.odchylenie();
        }
        return a;
    };

    otworzWProgramie = [](const QString &plik) { return QDesktopServices::openUrl(QUrl::fromLocalFile(plik)); };

    param_stamp.str_od = 1;
    param_stamp.str_do = 100000;
    // Three steps, each of which can end the printing quietly: the kind of printout, the printer,
    // the table itself. Only a failure of the last one is reported.
    onprint = [this](TMgrid &) {
        if (!Fdataset || !Fdataset->active() || !pytajRodzajWydruku())
            return;
        // the printer the user picks, landscape when the table asks for it
        auto drukarka = std::make_shared<QPrinter>();
        QPrintDialog d(drukarka.get(), basePanel);
        if (d.exec() != QDialog::Accepted)
            return;
        // The function holds a shared pointer to the printer, so the printer lives as long as any
        // copy of the function does.
        const refekt r = printTable([drukarka](bool poziomo) { return print::powierzchniaDrukarki(drukarka.get(), poziomo); });
        if (!r.ok)
            pokaz_info(basePanel, QStringLiteral("BŁĄD"), QStringLiteral("Błąd wydruku"), r.text, clRed,
                       dialogi::kolory::clWhite);
    };
}

// The dataset can also move without the buttons, for example by keys or from the screen's code, so
// the counter and the buttons are refreshed each second. This happens only while the grid has the
// focus, which spares lists in the background.
void TMgrid::uruchomOdswiezanie()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (basePanel->isEnabled() && Fgrid->isVisible() && Fgrid->hasFocus() && Fdataset && Fdataset->active())
            setNavigationPanels();
    });
    m_timer->start();
}

TMgrid::~TMgrid()
{
    m_timer->stop();
    // the screen may have freed its panel, and with it the grid's widgets, first
    if (m_baza) {
        // The dataset is not the panel's own and may live on, so the grid lets go of it before it
        // is deleted.
        Fgrid->setDataSet(nullptr);
        delete m_baza.data();
    }
}

void TMgrid::setTitle(const QString &t)
{
    titleBar->setText(t);
    titleBar->setVisible(true);
}

// The index in force at this moment is remembered as the default order, to which
// sortowanieDomyslne() returns. Set the dataset's index before binding it, or a later one will not
// count as the default. Null keeps the order remembered last.
void TMgrid::setDataSet(ClientDataSet *ds)
{
    Fdataset = ds;
    Fgrid->setDataSet(ds);
    if (ds) {
        FDefdaultIndexName = ds->indexName();
        FDefdaultIndexFIeldNames = ds->indexFieldNames();
    }
    setNavigationPanels();
}

// The summing object is told its grid before the first sums are sent to it. Null only detaches it,
// and sumuj() then just zeroes the columns' totals.
void TMgrid::setSumator(TSumator *s)
{
    Fsumator = s;
    if (s)
        s->setGrid(this);
    sumuj();
}

// Takes the time as a fraction of a day and turns it into units of 0.0001 second, rounded. For
// 0.00001 of a day that is 8640 units, shown as "0,864 sek.".
void TMgrid::setExecTime(double dni)
{
    label_time->setText(liczbaGrupowana(Money::fromRaw(int64_t(dni * 86400.0 * 10000.0 + 0.5)), 3, u',', QChar(0xA0))
                        + QStringLiteral(" sek."));
}

// The order comes from the grid, not from `m_kolumny`, so it follows columns the user has moved.
// Grid columns without a settings object are left out. The pointers hold until konfiguruj()
// rebuilds the columns.
std::vector<TMycolumn *> TMgrid::columns()
{
    std::vector<TMycolumn *> w;
    for (int i = 0; i < Fgrid->Columns.Count(); ++i)
        if (TMycolumn *m = mojaKolumna(&Fgrid->Columns[i]))
            w.push_back(m);
    return w;
}

// The pair is recognised by the address of the grid column, not by its name, so two columns
// showing the same field keep separate settings.
TMycolumn *TMgrid::mojaKolumna(const TColumn *c)
{
    for (auto &m : m_kolumny)
        if (m->kolumna == c)
            return m.get();
    return nullptr;
}

// Null means that the cursor is on no column or on one without settings; callers have to allow for
// it.
TMycolumn *TMgrid::currentColumn()
{
    const int i = Fgrid->SelectedIndex();
    if (i < 0 || i >= Fgrid->Columns.Count())
        return nullptr;
    return mojaKolumna(&Fgrid->Columns[i]);
}

// Ignores letter case, and for a field shown twice gives the column that stands first on the
// screen.
TMycolumn *TMgrid::FindColumn(const QString &aFieldName)
{
    for (TMycolumn *m : columns())
        if (m->kolumna->FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

QString TMgrid::currentCellAsText() const
{
    const int i = Fgrid->SelectedIndex();
    if (!Fdataset || !Fdataset->active() || Fdataset->isEmpty() || i < 0 || i >= Fgrid->Columns.Count())
        return {};
    const TField *f = Fgrid->Columns[i].Field();
    if (!f)
        return {};
    QString t = f->asString().trimmed();
    // Grouping marks are dropped from numbers so that the text can be typed into a search or a
    // filter: "1 234,50" becomes "1234,50".
    if (liczbowe(f->dataType())) {
        QString w;
        for (QChar c : t)
            if (QStringLiteral("01234567890+-.,").contains(c))
                w += c;
        return w;
    }
    return t;
}

db::Value TMgrid::wartoscRysowana(const QString &pole) const
{
    // During drawing this is the row being drawn, so colour rules see that row's values; at other
    // times it is the current record. With neither, or with no such value, the result is an empty
    // Value.
    const int w = Fgrid->DrawingRow() >= 0 ? Fgrid->DrawingRow() : (Fdataset ? Fdataset->position() : -1);
    const db::Value *v = Fgrid->valueAt(w, pole.toStdString());
    return v ? *v : db::Value{};
}

// A negative `sumatorId` means that the column takes no part in the sums.
bool TMgrid::isSuma() const
{
    return std::any_of(m_kolumny.begin(), m_kolumny.end(), [](const auto &k) { return k->sumatorId >= 0; });
}

// The totals are zeroed before the checks, so a closed dataset leaves no sums from earlier rows.
void TMgrid::sumuj()
{
    for (auto &k : m_kolumny)
        k->suma_float = Money{};
    if (!Fdataset || !Fdataset->active() || !Fsumator)
        return;
    // The fields are looked up once, ahead of the loop, so that the pass over the rows needs only
    // an index for each column.
    std::vector<std::pair<TMycolumn *, int>> sumowane;
    for (auto &k : m_kolumny)
        if (k->sumatorId >= 0 && k->kolumna)
            if (const TField *f = k->kolumna->Field(); f && poleDziesietne(f->dataType()))
                sumowane.push_back({k.get(), f->index()});
    // straight over the rows the filter lets through: the cursor never moves
    const int n = Fdataset->recordCount();
    for (int r = 0; r < n; ++r) {
        const auto &w = Fdataset->row(r);
        for (auto &[k, i] : sumowane)
            if (!w[size_t(i)].isNull())
                k->suma_float += w[size_t(i)].toMoney();
    }
    // Each total is handed over under the column's title, so the title has to match the item meant
    // for it.
    for (auto &k : m_kolumny)
        if (k->sumatorId >= 0 && k->kolumna)
            Fsumator->item(k->kolumna->Title.Caption)->setAsCurrency(k->suma_float);
}

// ---------------------------------------------------------------- configuration ----

void TMgrid::konfiguruj(const Tgridconfig *konf)
{
    // Null applies the stored configuration again, which setDefaultConfig() and
    // setDeafultColumsOrder() use after changing it in place.
    if (konf) {
        Fkonfig = *konf;
    }
    const Tgridconfig &k = Fkonfig;
    FPictureField = k.pictureField;
    FPictureDir = k.pictureDir;
    m_pokazZera = k.pokazywacZera;
    m_sortowanie = k.sortowanie;
    m_selectIfNotFocused = k.selectIfNotFocused;
    m_deleted = k.deleted;
    m_filtrowanie = k.filtrowanie;
    if (m_filtrowanie)
        loadFiltersFromDB();

    // Without definitions or without a dataset the existing columns stay. Otherwise they are
    // rebuilt from scratch, and pointers taken from columns() or currentColumn() before this point
    // must no longer be used.
    if (!k.fielddefs.empty() && Fdataset) {
        Fgrid->Columns.Clear();
        m_kolumny.clear();
        for (const Tgridfielddef &d : k.fielddefs) {
            const QString pole = d.fieldname.toUpper();
            if (!Fdataset->findField(pole.toStdString()))
                continue; // a definition of a field the dataset lacks makes no column
            TColumn &c = Fgrid->Columns.Add();
            c.FieldName = pole;
            c.Title.Caption = d.title;
            c.Width = d.size;
            // A size of 0 defines the column but keeps it off the screen.
            c.Visible = d.size > 0;
            auto m = std::make_unique<TMycolumn>();
            m->kolumna = &c;
            m->decimal = d.decimalPlaces;
            // A print size of 0 in the definition means the usual 10.
            m->default_printsize = d.printsize == 0 ? 10 : d.printsize;
            m->default_print = d.print;
            m->default_width = d.size;
            m->sumatorId = d.sumatorId;
            m_kolumny.push_back(std::move(m));
        }
        // The saved layout is read last, because it looks up its entries by the columns just made
        // and overrides their widths and places.
        if (k.loadColumnsFromXml)
            loadLayout();
    }
    // Runs after the layout is read, because that may bring in more columns. Two decimals give
    // "#,##0.00" and none gives "#,##0".
    for (auto &m : m_kolumny) {
        TColumn &c = *m->kolumna;
        if (const TField *f = c.Field()) {
            if (poleCalkowite(f->dataType()))
                c.DisplayFormat = QStringLiteral("#,##");
            else if (poleDziesietne(f->dataType()))
                c.DisplayFormat = QStringLiteral("#,##0") + (m->decimal > 0 ? u'.' + QString(m->decimal, u'0') : QString());
        }
        c.Color = Fgrid->Color();
    }
    btnSearch->setVisible(k.szukanie);
    btnContinue->setVisible(k.szukanie);
    btnFilter->setVisible(k.filtrowanie);
    // The filter sets live in the database, so their button needs a connection besides filtering
    // itself.
    btnFilterSets->setVisible(k.filtrowanie && pyxParamsRec.GridFBConnection);
    btnPrint->setVisible(k.drukowanie);
    btnXls->setVisible(k.xlsExport);

    if (k.filtrowanie) {
        // With `keepFilters` an existing filter object survives the new configuration and is only
        // applied again. Otherwise a new one replaces it with everything the user had entered, and
        // the strip, its column list and its boxes are set up anew.
        if (keepFilters && m_filtr) {
            m_filtr->applyFilteres();
        } else {
            m_filtr = std::make_unique<TFiltrowanie>();
            std::vector<KolumnaFiltru> kol;
            for (TMycolumn *m : columns()) {
                const TField *f = m->kolumna->Field();
                kol.push_back({m->kolumna->FieldName, jednaLinia(m->kolumna->Title.Caption),
                               f ? f->dataType() : TFieldType::ftUnknown, m->filtrowanie ? 0 : 1});
            }
            // The object gets its columns, dataset and callback before the first empty boxes are
            // prepared.
            m_filtr->setColumns(std::move(kol));
            m_filtr->setDataset(Fdataset);
            m_filtr->setAfterFiltr([this](TFiltrowanie &) { poFiltrowaniu(); });
            m_filtr->prepareBrowseFilters();
            panelBrowse->show();
            cbZakres->clear();
            cbZakres->addItem(QStringLiteral("WSZYSTKIE KOLUMNY"));
            for (TMycolumn *m : columns())
                cbZakres->addItem(jednaLinia(m->kolumna->Title.Caption));
            cbZakres->setCurrentIndex(0);
            odswiezBoksy();
        }
    }
    // These three come last, as they show the result of all the settings above: the columns, the
    // row count and the sums.
    Fgrid->Columns.changed();
    setNavigationPanels();
    sumuj();
}

// Makes a configuration out of the dataset's own fields for a list that defines none. The field
// name serves as the title too, and numbers and dates get half the width of other fields.
void TMgrid::setDefaultConfig()
{
    if (!Fdataset)
        return;
    Tgridconfig k;
    for (const dane::TFieldDef &d : Fdataset->fieldDefs()) {
        const QString n = QString::fromStdString(d.name);
        if (liczbowe(d.type))
            k.addfield(n, n, 100, 2, 10, 1);
        else if (jestDatowy(d.type))
            k.addfield(n, n, 100, 0, 10, 1);
        else if (jestTekstowy(d.type))
            k.addfield(n, n, 200, 0, 10, 1);
        else
            k.addfield(n, n, 200, 2, 10, 1);
    }
    k.filtrowanie = k.drukowanie = k.szukanie = true;
    Fkonfig = k;
    konfiguruj();
}

void TMgrid::setDeafultColumsOrder()
{
    // The present widths are first copied into the definitions, matched by title, because the
    // columns are about to be rebuilt from them. Only the order goes back to the definition, not
    // the widths.
    for (TMycolumn *m : columns())
        for (auto &d : Fkonfig.fielddefs)
            if (d.title == m->kolumna->Title.Caption)
                d.size = m->kolumna->Width;
    const bool bylo = Fkonfig.loadColumnsFromXml;
    Fkonfig.loadColumnsFromXml = false; // back to the definition's order
    konfiguruj();
    Fkonfig.loadColumnsFromXml = bylo;
    // Writes the restored order over the saved one, which would otherwise return at the next
    // opening.
    saveLayout();
}

// ---------------------------------------------------------------- layout file ----

void TMgrid::loadLayout()
{
    // A layout that was read is applied to the columns, a damaged one is reported and replaced,
    // and in the remaining cases the defined columns stay as they are. A grid without a layout
    // file name does nothing here.
    const QString plik = plikUkladu(gname);
    if (plik.isEmpty())
        return;
    const WynikUkladu w = wczytajUklad(plik);
    if (w.stan == StanUkladu::bledny) {
        if (!QFile::exists(plik)) {
            // the newer file cannot be made: the older one may hold the columns
            std::vector<QString> naglowki;
            for (TMycolumn *m : columns())
                naglowki.push_back(m->kolumna->Title.Caption);
            const StaryUklad s = czytajStaryUklad(plikStaregoUkladu(gname, pyxParamsRec.ParamStationName), naglowki);
            if (s.wczytany) {
                FpictureToXLS = s.picture;
                for (const auto &k : s.nowe) {
                    TColumn &c = Fgrid->Columns.Add();
                    c.FieldName = k.field;
                    c.Title.Caption = k.title;
                    c.Width = k.size;
                    auto m = std::make_unique<TMycolumn>();
                    m->kolumna = &c;
                    m->printsize = m->default_printsize = k.printsize;
                    m->decimal = k.decimal;
                    m->xls = k.xls;
                    // Colour 0 in the older file means none and is kept as -1; the drawing uses a
                    // column's colour only when it is above 0.
                    m->myColor = k.color == 0 ? -1 : k.color;
                    m_kolumny.push_back(std::move(m));
                }
            }
            return;
        }
        // reported once, and the defined columns are written over it so that
        // the next opening reads a sound file
        pokaz_info(basePanel, QStringLiteral("Błąd !!"),
                   QStringLiteral("Nieprawidłowa struktura pliku konfiguracyjnego !!!\n") + w.blad,
                   QStringLiteral("Przyjmuję domyślne szerokości kolumn tabeli"), clMoneyGreen, clRed);
        saveLayout();
        return;
    }
    if (w.stan != StanUkladu::wczytany)
        return;
    FpictureToXLS = w.uklad.pictureToXls;
    // The list is taken before the loop, because moving a column changes the order that columns()
    // would give.
    const auto kolejnosc = columns();
    const int n = Fgrid->Columns.Count();
    for (TMycolumn *m : kolejnosc) {
        const TxmlColumnParams p = w.uklad.column(m->kolumna->FieldName, kUzytkownikUkladu, kStanowiskoUkladu);
        if (!p.ok)
            continue;
        m->Fparams = p;
        m->kolumna->FieldName = p.field.toUpper();
        m->printsize = p.printsize;
        m->print = p.print;
        m->myColor = p.kolor;
        m->xls = p.xls;
        // A place outside the present columns, for instance from a time when the list had more of
        // them, is ignored and the column stays where it is.
        if (p.index >= 0 && p.index < n)
            m->kolumna->setIndex(p.index);
        // A stored width of 0 leaves the width from the definition.
        if (p.size > 0)
            m->kolumna->Width = p.size;
    }
    Fgrid->Columns.changed();
}

void TMgrid::saveLayout()
{
    const QString plik = plikUkladu(gname);
    if (plik.isEmpty() || m_kolumny.empty())
        return;
    // The file is read again before writing, so entries other than those of the present columns
    // are kept. When it cannot be read the layout starts empty.
    WynikUkladu w = wczytajUklad(plik);
    if (w.stan != StanUkladu::wczytany)
        w.uklad = {};
    w.uklad.pictureToXls = FpictureToXLS;
    // The positions are numbered from 0 in screen order; loadLayout() passes them back as column
    // indexes.
    int poz = 0;
    for (TMycolumn *m : columns()) {
        TxmlColumnParams p;
        p.ok = true;
        p.title = m->kolumna->Title.Caption;
        p.field = m->kolumna->FieldName;
        p.printsize = m->printsize;
        p.print = m->print;
        p.kolor = m->myColor;
        p.xls = m->xls;
        p.index = poz++;
        p.size = m->kolumna->Width;
        w.uklad.setColumnParams(p, kUzytkownikUkladu, kStanowiskoUkladu);
    }
    // An empty text means success; a failure is shown to the user and the list goes on with its
    // present columns.
    const QString blad = zapiszUklad(plik, w.uklad);
    if (!blad.isEmpty())
        pokaz_info(basePanel, QStringLiteral("BŁĄD"), QStringLiteral("Błąd zapisu układu tabeli"), blad, clRed,
                   dialogi::kolory::clWhite);
}

// ---------------------------------------------------------------- drawing ----

void TMgrid::rysujKomorke(const QRect &r, int dataCol, TColumn &c, bool wybrana, bool fokus)
{
    // Settles the colours before the text is drawn. The background comes from the column's own
    // colour or the grid's, then from the screen's colour rule, then from the shade of the current
    // row; a selected cell skips all of these.
    TCanvas &cv = *Fgrid->Canvas();
    const TMycolumn *m = mojaKolumna(&c);
    // A selected cell is marked without the focus only when the configuration asks for it.
    const bool zaznaczona = wybrana && (fokus || m_selectIfNotFocused);
    const TField *f = c.Field();
    if (zaznaczona) {
        cv.BrushColor = 0x6B6B6B;
        cv.Font.color = 0xFFFFFF;
    } else {
        cv.BrushColor = m && m->myColor > 0 ? TColor(m->myColor) : c.Color;
        // The rule can set the background, the font colour and bold separately; a value of 0 or
        // less leaves that colour as it was.
        if (on_warunek_kolor && Fdataset && Fdataset->active() && !Fdataset->isEmpty()) {
            const tcellkolor k = on_warunek_kolor(*this, c);
            if (k.cell_kolor > 0)
                cv.BrushColor = k.cell_kolor;
            if (k.font_kolor > 0)
                cv.Font.color = k.font_kolor;
            if (k.bold)
                cv.Font.font.setBold(true);
        }
        // Shifts the row's colour so that it stands out on any background: 0xFFFFFF becomes
        // 0xDDDDDD, while the dark 0x101010 goes up to 0x323232. The comparison keeps the
        // subtraction from going below zero.
        if (Fdataset && Fgrid->DrawingRow() == Fdataset->position() && (Fgrid->hasFocus() || m_selectIfNotFocused))
            cv.BrushColor = cv.BrushColor > 0x222222 ? cv.BrushColor - 0x222222 : cv.BrushColor + 0x222222;
    }
    if (f && Fdataset && (liczbowe(f->dataType()) || jestDatowy(f->dataType()))) {
        const db::Value *v = Fgrid->valueAt(Fgrid->DrawingRow(), f->fieldName());
        // An empty value counts as zero for numbers and dates alike, but a value of 0 does so only
        // for numbers.
        const bool zero = !v || v->isNull() || (liczbowe(f->dataType()) && v->toMoney().isZero());
        // A selected cell shows its zero even when zeros are switched off.
        if (zero && !wybrana && !m_pokazZera) {
            cv.FillRect(r); // a blank zero
            return;
        }
        // The font colour tells negative, zero and positive numbers apart, and here it replaces
        // the one from the colour rule. The cell with the cursor keeps the selection's font
        // colour.
        if (liczbowe(f->dataType()) && v && !(zaznaczona && fokus)) {
            const Money x = v->isNull() ? Money{} : v->toMoney();
            cv.Font.color = x.isNegative() ? 0xFF0000 : x.isZero() ? 0x008000 : 0x0000FF;
        }
    }
    Fgrid->DefaultDrawColumnCell(r, dataCol, c, {wybrana, fokus, false});
}

// ---------------------------------------------------------------- sorting ----

void TMgrid::ustawKolorTytulow(int wyrozniona, bool malejaco)
{
    // Each title is set, not just the clicked one, so the previous highlight disappears. With -1
    // no index matches and all titles look the same.
    for (int i = 0; i < Fgrid->Columns.Count(); ++i) {
        TColumn &c = Fgrid->Columns[i];
        c.Title.Font.font.setBold(i == wyrozniona);
        c.Title.Font.color = i != wyrozniona ? 0x008000 : malejaco ? 0xFF0000 : 0x000080;
    }
    Fgrid->Columns.changed();
}

// Sorts by the clicked column and turns the order round on the next click. For NAZWA the first
// click selects the index NAZWA_asc, the second NAZWA_desc, the third NAZWA_asc again. The two
// indexes are added on first use and found by name afterwards.
void TMgrid::tytulKlik(int kolumna)
{
    if (!m_sortowanie || !Fdataset || kolumna < 0 || kolumna >= Fgrid->Columns.Count())
        return;
    ClientDataSet &ds = *Fdataset;
    const std::string F = Fgrid->Columns[kolumna].FieldName.toStdString();
    std::string pola = F;
    // The fixed field follows the clicked one in the key, so rows with equal values are ordered by
    // it.
    if (!hardIndexField.isEmpty())
        pola += ";" + hardIndexField.toStdString();
    const std::string rosn = F + "_asc", mal = F + "_desc";
    auto jest = [&](const std::string &n) {
        return std::any_of(ds.indexDefs().begin(), ds.indexDefs().end(), [&](const dane::TIndexDef &d) {
            return QString::fromStdString(d.name).compare(QString::fromStdString(n), Qt::CaseInsensitive) == 0;
        });
    };
    if (!jest(rosn))
        ds.addIndex({rosn, pola, false, true, {}});
    if (!jest(mal))
        ds.addIndex({mal, pola, true, true, {}});
    const QString biezacy = QString::fromStdString(ds.indexName());
    const bool jedenZNich = biezacy.compare(QString::fromStdString(rosn), Qt::CaseInsensitive) == 0
        || biezacy.compare(QString::fromStdString(mal), Qt::CaseInsensitive) == 0;
    // Descending is chosen only when this column's ascending index is in force; after sorting by
    // another column the order starts as ascending again.
    const bool malejaco = jedenZNich && biezacy.contains(QStringLiteral("_asc"), Qt::CaseInsensitive);
    // the current record stays current; screens bound to it follow once
    ClientDataSet::Zdarzenie zachowany = std::move(ds.afterScroll);
    ds.afterScroll = nullptr;
    // An empty or closed dataset has no record to return to, and 0 stands for no bookmark.
    const dane::TBookmark b = ds.active() && !ds.isEmpty() ? ds.bookmark() : 0;
    ds.disableControls();
    ds.setIndexName(malejaco ? mal : rosn);
    if (b)
        ds.gotoBookmark(b);
    ds.enableControls();
    // The handler returns only after the controls are enabled, so the way back to the bookmark
    // does not run it; the call below tells it once about the final position.
    ds.afterScroll = std::move(zachowany);
    if (ds.afterScroll)
        ds.afterScroll(ds);
    ustawKolorTytulow(kolumna, malejaco);
}

// Returns to the order remembered by setDataSet(). Field names take precedence and get the fixed
// field added; without them the index name is used, which may be empty.
void TMgrid::sortowanieDomyslne()
{
    if (!Fdataset)
        return;
    std::string pola = FDefdaultIndexFIeldNames;
    if (!pola.empty()) {
        if (!hardIndexField.isEmpty())
            pola += ";" + hardIndexField.toStdString();
        Fdataset->setIndexFieldNames(pola);
    } else {
        Fdataset->setIndexName(FDefdaultIndexName);
    }
    ustawKolorTytulow(-1, false);
}

// ---------------------------------------------------------------- keys and menu ----

TMToolButton *TMgrid::addAction(const QString &aCaption, std::function<void()> aAction, const QString &aShortKey,
                                Qt::KeyboardModifiers aShift, bool addToPopUpMenu, int aToolBarIndex)
{
    // Bars are recognised by their "tag" property and made on first use. A new bar goes below the
    // existing ones, so their order follows the first use and not the number.
    QWidget *pasek = nullptr;
    for (int i = 0; i < m_akcjeLayout->count(); ++i)
        if (QWidget *w = m_akcjeLayout->itemAt(i)->widget(); w && w->property("tag").toInt() == aToolBarIndex)
            pasek = w;
    if (!pasek) {
        pasek = new QWidget(m_paskiAkcji);
        pasek->setProperty("tag", aToolBarIndex);
        auto *l = new QHBoxLayout(pasek);
        l->setContentsMargins(8, 0, 0, 0);
        // The stretch stays last in the bar and keeps the buttons on the left.
        l->addStretch();
        m_akcjeLayout->addWidget(pasek);
    }
    auto *b = new TMToolButton(aCaption, pasek);
    b->shortkey = aShortKey;
    b->shift = aShift;
    b->addToPopUpMenu = addToPopUpMenu;
    b->setFocusPolicy(Qt::NoFocus);
    auto *l = static_cast<QHBoxLayout *>(pasek->layout());
    // Inserts before that stretch: with two buttons the layout has three items, and the new button
    // goes in at place 2.
    l->insertWidget(l->count() - 1, b);
    connect(b, &QPushButton::clicked, this, [aAction] {
        if (aAction)
            aAction();
    });
    m_akcje.push_back(b);
    m_paskiAkcji->show();
    return b;
}

void TMgrid::clearActions()
{
    // The list goes first, as its pointers lead to buttons that are deleted with their bars just
    // below. takeAt() hands over the layout item, so it is deleted separately from its widget.
    m_akcje.clear();
    while (QLayoutItem *i = m_akcjeLayout->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    m_paskiAkcji->hide();
}

void TMgrid::addPopUpMenuItem(const QString &aCaption, std::function<void()> aAction)
{
    m_menu.push_back({aCaption, std::move(aAction)});
}

// Handles a key in a fixed order: the actions' shortcuts, copying, the screen's handler, then the
// grid's own keys. True means that the key is used up and goes no further. A shortcut on S, K or F
// therefore hides the built-in meaning of that letter.
bool TMgrid::klawisz(int key, Qt::KeyboardModifiers mod)
{
    // Other modifiers are dropped, notably the keypad one, so that Enter on the keypad matches a
    // shortcut without modifiers.
    mod &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Counting the key as handled is what blocks Ctrl+Delete when it is not allowed.
    if (key == Qt::Key_Delete && mod == Qt::ControlModifier && !CtrlDeleteEnabled)
        return true;
    // the virtual-key code of the key as a character: letters upper case, Enter a carriage return
    QChar znak;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        znak = u'\r';
    else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        znak = QChar(key).toUpper();
    // The modifiers must match exactly, while `shortkey` may list several characters, any of which
    // will do.
    if (!znak.isNull())
        for (TMToolButton *b : m_akcje)
            if (b->isEnabled() && b->shortkey.contains(znak) && b->shift == mod) {
                b->click();
                return true;
            }
    if (key == Qt::Key_C && mod == Qt::ControlModifier) {
        QApplication::clipboard()->setText(currentCellAsText());
        return true;
    }
    // The screen's handler gets a copy of the key and sets it to 0 to say that it has dealt with
    // it.
    if (OnKeyDown) {
        int k = key;
        OnKeyDown(*this, k, mod);
        if (k == 0)
            return true;
    }
    if (!Fdataset || !Fdataset->active())
        return false;
    // Up on the first row, or in an empty list, leads to the last filter box, the one waiting for
    // a new text.
    if (key == Qt::Key_Up && Fdataset->recNo() <= 1 && m_filtr && !boxyFiltrow.empty()) {
        boxyFiltrow.back()->setFocus();
        return true;
    }
    // During editing the letters belong to the edited text, so the single-letter commands below
    // are skipped.
    if (Fdataset->state() == dane::TDataSetState::dsEdit || Fdataset->state() == dane::TDataSetState::dsInsert)
        return false;
    // Shift and Ctrl do not matter here, but Alt does: Alt+S goes to the filter box in the next
    // test.
    if (key == Qt::Key_S && !(mod & Qt::AltModifier) && btnSearch->isVisible()) {
        szukaj();
        return true;
    }
    if (key == Qt::Key_S && mod == Qt::AltModifier && !boxyFiltrow.empty()) {
        boxyFiltrow.back()->setFocus();
        return true;
    }
    if (key == Qt::Key_K && btnContinue->isVisible()) {
        kontynuuj();
        return true;
    }
    if (key == Qt::Key_F && mod == Qt::NoModifier && !btnFilter->isHidden()) {
        filtruj();
        return true;
    }
    return false;
}

// Puts the current cell's text into the first free filter. When no filter is empty nothing
// happens.
void TMgrid::filtrZKomorki(bool zawiera)
{
    if (!m_filtr)
        return;
    TBrowseFilter *b = m_filtr->firstBrowseEmptyFiltr();
    if (!b)
        return;
    // Exclusion is set while the filter is still empty, before the text gives it something to act
    // on.
    if (!zawiera)
        b->setContains(false);
    b->setTextNoWait(currentCellAsText().trimmed());
}

// Builds the menu for the current cell and leaves its deletion to the caller. Entries that need a
// column, a numeric field, an index or filters are added only when these are present.
QMenu *TMgrid::zbudujMenu()
{
    auto *m = new QMenu(Fgrid);
    m->addAction(QStringLiteral("Kopiuj pole do schowka [Ctrl C]"), this,
                 [this] { QApplication::clipboard()->setText(currentCellAsText()); });
    TMycolumn *k = currentColumn();
    const TField *f = k ? k->kolumna->Field() : nullptr;
    const QString naglowek = k ? jednaLinia(k->kolumna->Title.Caption) : QString();
    m->addAction(QStringLiteral("Pokaż treśc pola"), this,
                 [this, naglowek] { pokazTresc(basePanel, naglowek, currentCellAsText()); });
    m->addAction(QStringLiteral("Pokaż w formularzu"), this, [this] { pokazWFormularzu(); });
    if (k)
        m->addAction(QStringLiteral("Kolor kolumny"), this, [this] { kolorKolumny(); });
    if (f && liczbowe(f->dataType()))
        m->addAction(QStringLiteral("Suma pól kolumny \"") + naglowek + u'"', this, [this, f, naglowek] {
            // Adds up the rows the filter lets through, reading them by number so that the cursor
            // stays; empty values are skipped.
            Money s;
            const int n = Fdataset->recordCount();
            for (int r = 0; r < n; ++r)
                if (const db::Value &v = Fdataset->row(r)[size_t(f->index())]; !v.isNull())
                    s += v.toMoney();
            pokaz_info(basePanel, QStringLiteral("Podsumowanie kolumny ... "), QStringLiteral("Tytuł kolumny: ") + naglowek,
                       liczbaGrupowana(s, 2, u',', QChar(0xA0)), clMoneyGreen, clBlack);
        });
    if (Fdataset && (!Fdataset->indexFieldNames().empty() || !Fdataset->indexName().empty())) {
        m->addSeparator();
        m->addAction(QStringLiteral("Sortowanie domyślne"), this, [this] { sortowanieDomyslne(); });
    }
    if (m_filtrowanie && m_filtr) {
        QString T = currentCellAsText().trimmed();
        // Shortens only the caption: a text of 25 characters shows its first 17 and " ...". The
        // filter itself reads the whole cell again.
        if (T.size() > 20)
            T = T.left(17) + QStringLiteral(" ...");
        m->addSeparator();
        m->addAction(QStringLiteral("Zastosuj treść pola jako filtr zawierający '") + T + u'\'', this,
                     [this] { filtrZKomorki(true); });
        m->addAction(QStringLiteral("Zastosuj treść pola jako filtr wykluczający '") + T + u'\'', this,
                     [this] { filtrZKomorki(false); });
        if (m_filtr->isUserFilter())
            m->addAction(QStringLiteral("Usuń filtry"), this, [this] { m_filtr->clearBrowseFilters(); });
    }
    if (!m_akcje.empty() || !m_menu.empty()) {
        m->addSeparator();
        // Goes from the last added action to the first. The menu entry presses the button itself,
        // so it follows the same path as a click and is disabled together with it.
        for (auto it = m_akcje.rbegin(); it != m_akcje.rend(); ++it)
            if ((*it)->addToPopUpMenu) {
                TMToolButton *b = *it;
                QAction *a = m->addAction(b->text(), b, [b] { b->click(); });
                a->setEnabled(b->isEnabled());
            }
        // Each entry carries its own copy of the function and ignores an empty one.
        for (const auto &[tekst, akcja] : m_menu)
            m->addAction(tekst, this, [a = akcja] {
                if (a)
                    a();
            });
    }
    return m;
}

// Brings the counter and the buttons in line with the dataset. It does not move anything, so it
// may be called at any time, also from the timer.
void TMgrid::setNavigationPanels()
{
    const bool otwarty = Fdataset && Fdataset->active();
    if (!otwarty) {
        labelCounter->setText(QStringLiteral("R=0"));
        for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnForm, btnSearch, btnContinue})
            b->setEnabled(false);
        return;
    }
    const int n = Fdataset->recordCount();
    // Records count from 1 and an empty dataset gives 0, which disables all four buttons. On row 5
    // of 5 only the two backward ones are enabled.
    const int r = Fdataset->recNo();
    labelCounter->setText(QStringLiteral("R=") + QString::number(n));
    btnFirst->setEnabled(r > 1);
    btnPrior->setEnabled(r > 1);
    btnNext->setEnabled(r >= 1 && r < n);
    btnLast->setEnabled(r >= 1 && r < n);
    btnForm->setEnabled(true);
    btnSearch->setEnabled(true);
    // Continuing needs a search that has found something; kontynuuj() makes the same test, since
    // the K key does not go through the button.
    btnContinue->setEnabled(Fszukaj.first() > 0);
}

// ---------------------------------------------------------------- search ----

void TMgrid::szukaj()
{
    if (!Fdataset || !Fdataset->active())
        return;
    TMycolumn *k = currentColumn();
    const TField *f = k ? k->kolumna->Field() : nullptr;
    if (!f)
        return;
    Pytanie q;
    // The cell's text is the proposed value, and the options are those of the previous search.
    q.Value = currentCellAsText();
    q.caseSensitive = Fszukaj.caseSensitive;
    q.fromLeft = Fszukaj.fromLeft;
    q.onlyDigitsAndLetters = Fszukaj.onlyDigitsAndLetters;
    q.skipSpaces = Fszukaj.skipSpaces;
    const Pytanie a = pytajSzukanie ? pytajSzukanie(q, *this) : Pytanie{};
    // Cancelling also ends the previous search, and the refresh that follows updates the
    // "Kontynuuj" button.
    if (!a.ok) {
        Fszukaj.stop();
        setNavigationPanels();
        return;
    }
    Fszukaj.caseSensitive = a.caseSensitive;
    Fszukaj.fromLeft = a.fromLeft;
    Fszukaj.onlyDigitsAndLetters = a.onlyDigitsAndLetters;
    Fszukaj.skipSpaces = a.skipSpaces;
    Fszukaj.odchylenie = a.odchylenie;
    Fszukaj.decimalPlaces = k->decimal;
    Fszukaj.setField(Fdataset, f->index());
    Fszukaj.fieldname = k->kolumna->Title.Caption.trimmed();
    // A value that does not suit is reported and the search does not start.
    if (!Fszukaj.setValue(a.Value)) {
        pokaz_info(basePanel, QStringLiteral("BŁĄD"), QStringLiteral("Nieprawidłowy format danych !!"), a.Value, clRed,
                   dialogi::kolory::clWhite);
        return;
    }
    const bool jest = Fszukaj.findFirst();
    const QString czesc = u'"' + Fszukaj.valueAstring().trimmed() + QStringLiteral("\" w rubryce \"")
        + jednaLinia(Fszukaj.fieldname) + u'"';
    m_komunikat = (jest ? QStringLiteral("Jest ") : QStringLiteral("Nie ma ")) + czesc;
    if (!jest)
        Fszukaj.stop();
    panelSzukajInfo->setText(m_komunikat);
    // The result disappears after 10 seconds, or after 20 when nothing was found, but only if the
    // label still shows the same text; a newer message is left alone. The label is the timer's
    // context, so nothing runs once the label is gone.
    QTimer::singleShot(jest ? 10000 : 20000, panelSzukajInfo, [l = panelSzukajInfo, t = m_komunikat] {
        if (l->text() == t)
            l->clear();
    });
    setNavigationPanels();
    Fgrid->setFocus();
}

// Repeats the search with the value, field and options kept from szukaj(), without asking again,
// even if the cursor is now in another column.
void TMgrid::kontynuuj()
{
    if (!Fdataset || !Fdataset->active() || Fszukaj.first() == 0)
        return;
    const bool jest = Fszukaj.findNext();
    const QString czesc = u'"' + Fszukaj.valueAstring().trimmed() + QStringLiteral("\" w rubryce \"")
        + jednaLinia(Fszukaj.fieldname) + u'"';
    m_komunikat = (jest ? QStringLiteral("Jest kolejne ") : QStringLiteral("Nie ma ")) + czesc;
    panelSzukajInfo->setText(m_komunikat);
    setNavigationPanels();
    Fgrid->setFocus();
}

// ---------------------------------------------------------------- filters ----

void TMgrid::poFiltrowaniu()
{
    // Called by the filter object after each filtering. The screen's own hook runs before the
    // sums, and the panels and boxes are redrawn last, once the filters have settled.
    setNavigationPanels();
    if (after_filtruj)
        after_filtruj(*this);
    if (Fsumator)
        sumuj();
    odswiezPanele();
    odswiezBoksy();
}

void TMgrid::odswiezPanele()
{
    if (!m_filtr)
        return;
    // The panels are made anew each time instead of being compared with the groups. Each is hidden
    // at once, because its deletion waits for the event loop.
    for (PanelGrupyFiltrow *p : paneleGrup) {
        p->hide();
        // the click that switched a group off may still be running in it
        p->deleteLater();
    }
    paneleGrup.clear();
    // Adds a panel for one group and tells whether it was needed. Only active and visible filters
    // are described, joined by "lub" or "i" as the group combines them; a group with none gets no
    // panel. The group number goes into the delete button for wylaczGrupe().
    auto dodaj = [this](const dane::TSimpleFilter &g, size_t grupa, QVBoxLayout *l) {
        QStringList czesci;
        for (const auto &b : g.filters)
            if (b->active() && b->visible())
                czesci << QStringLiteral("( ") + b->filterDescripction() + QStringLiteral(" )");
        const QString opis = czesci.join(g.booleanOr ? QStringLiteral(" lub ") : QStringLiteral(" i "));
        if (opis.isEmpty())
            return false;
        auto *p = new PanelGrupyFiltrow(l->parentWidget(), opis, !g.fixed);
        connect(p->FimgDelete, &QToolButton::clicked, this, [this, grupa] { wylaczGrupe(grupa); });
        l->addWidget(p);
        paneleGrup.push_back(p);
        return true;
    };
    bool twarde = dodaj(m_filtr->hardFilters, 0, m_hardLayout);
    // The call stands before the "||" on purpose: the other way round, a panel for the fixed
    // filters would stop the predefined ones from getting theirs.
    twarde = dodaj(m_filtr->preDefinedFilters, 1, m_hardLayout) || twarde;
    panelHard->setVisible(twarde);
    bool miekkie = false;
    // The soft groups are numbered from 2, after the fixed group 0 and the predefined group 1.
    for (size_t i = 0; i < m_filtr->softFilters.filters.size(); ++i)
        miekkie = dodaj(*m_filtr->softFilters.filters[i], 2 + i, m_softLayout) || miekkie;
    panelSoft->setVisible(miekkie);
}

void TMgrid::wylaczGrupe(size_t grupa)
{
    if (!m_filtr)
        return;
    // Turns the number back into a group: 3 is the second soft group. A number past the end, from
    // a group that has since gone, gives null and is ignored.
    dane::TSimpleFilter *g = grupa == 0 ? &m_filtr->hardFilters
        : grupa == 1                    ? &m_filtr->preDefinedFilters
        : grupa - 2 < m_filtr->softFilters.filters.size() ? m_filtr->softFilters.filters[grupa - 2].get()
                                                           : nullptr;
    if (!g || g->fixed)
        return;
    // The update block covers the switching off of all the filters in the group, so that they are
    // applied together by the single call after it.
    m_filtr->beginUpdate();
    for (const auto &b : g->filters)
        b->setActive(false);
    m_filtr->endUpdate();
    m_filtr->applyFilteres();
    Fgrid->setFocus();
}

// Counts visible filters only, as the boxes do. If the second of three filters is hidden, number 1
// means the third one. Null when there are fewer.
TBrowseFilter *TMgrid::boxFiltra(size_t nr) const
{
    if (!m_filtr)
        return nullptr;
    size_t i = 0;
    for (const auto &b : m_filtr->browseFilters())
        if (b->visible() && i++ == nr)
            return b.get();
    return nullptr;
}

void TMgrid::odswiezBoksy()
{
    if (!m_filtr)
        return;
    // an empty box always waits at the end, also right after the boxes were cleared
    m_filtr->prepareBrowseFilters();
    // From here on box i belongs to the i-th visible filter. Existing boxes are reused, so an edit
    // keeps its focus and its typed text through a refresh.
    std::vector<TBrowseFilter *> widoczne;
    for (const auto &b : m_filtr->browseFilters())
        if (b->visible())
            widoczne.push_back(b.get());
    // Boxes are removed from the end, so the numbers held by the remaining ones stay right.
    // Deletion is put off because the click being handled may come from the removed box.
    while (boxyFiltrow.size() > widoczne.size()) {
        boxyFiltrow.back()->hide();
        boxyFiltrow.back()->deleteLater();
        boxyFiltrow.pop_back();
    }
    while (boxyFiltrow.size() < widoczne.size()) {
        auto *box = new BoxFiltra(panelBrowse);
        QLineEdit *e = box->edit;
        auto *t = new QTimer(e);
        t->setSingleShot(true);
        t->setInterval(800); // a word typed quickly is applied once
        // The handlers keep the box's number, not a pointer to its filter, because filters come
        // and go while the box remains.
        const size_t nr = boxyFiltrow.size();
        // Each keystroke restarts the wait. textEdited is sent only for the user's typing, so a
        // text set by this method does not start a filtering.
        connect(e, &QLineEdit::textEdited, t, qOverload<>(&QTimer::start));
        connect(t, &QTimer::timeout, this, [this, nr, e] {
            TBrowseFilter *b = boxFiltra(nr);
            // An unchanged text is not applied again, and the blanks around it do not count as a
            // change.
            if (b && b->text() != e->text().trimmed()) {
                // The mark of the last edit is taken off the other filters first, so that this one
                // alone carries it when the text is applied.
                m_filtr->clearLastEdit();
                b->lastEdit = true;
                b->setText(e->text().trimmed());
            }
        });
        connect(box->FBtnPlusMinus, &QToolButton::clicked, this, [this, nr, e] {
            if (TBrowseFilter *b = boxFiltra(nr)) {
                // what is typed but not yet applied goes with the switch
                if (b->text() != e->text().trimmed())
                    b->setText(e->text().trimmed());
                // Reads the state from the filter and not from the button's picture; the refresh
                // after it brings the picture into line.
                b->setContains(!b->contains());
            }
            odswiezBoksy();
        });
        connect(box->FBtnClose, &QToolButton::clicked, this, [this, nr] {
            if (TBrowseFilter *b = boxFiltra(nr))
                b->close();
            Fgrid->setFocus();
        });
        m_boxyLayout->addWidget(box);
        boxyFiltrow.push_back(box);
    }
    for (size_t i = 0; i < widoczne.size(); ++i) {
        BoxFiltra *box = boxyFiltrow[i];
        // A box with the focus is left alone, since replacing its text would take away letters
        // typed but not yet applied.
        if (!box->edit->hasFocus() && box->edit->text() != widoczne[i]->text())
            box->edit->setText(widoczne[i]->text());
        box->pokazZawiera(widoczne[i]->contains());
        box->FBtnClose->setVisible(widoczne[i]->closeOptionVisible);
    }
}

// Keeps the filters as XML in memory for a later restoreUserfilters(). Without a filter object the
// stored text becomes empty.
QString TMgrid::saveUserfilters()
{
    FTmpUserFilter = m_filtr ? filtryJakoXml(*m_filtr, gname, QString()) : QString();
    return FTmpUserFilter;
}

QString TMgrid::restoreUserfilters()
{
    if (m_filtr)
        filtryZXml(*m_filtr, FTmpUserFilter);
    return FTmpUserFilter;
}

void TMgrid::filtruj()
{
    if (!Fdataset || !Fdataset->active() || !m_filtr)
        return;
    // The callback is set again before the dialog works on the same filter object, so the list
    // follows each change made there.
    m_filtr->setAfterFiltr([this](TFiltrowanie &) { poFiltrowaniu(); });
    {
        // The inner block destroys the dialog before the focus goes back to the grid.
        TF_filtruj d(basePanel, m_filtr.get());
        d.exec();
    }
    Fgrid->setFocus();
}

// A column is printed only if it is both marked for printing and has a print size above 0.
bool TMgrid::saKolumnyDoWydruku()
{
    const auto k = columns();
    return std::any_of(k.begin(), k.end(), [](const TMycolumn *m) { return m->print > 0 && m->printsize > 0; });
}

void TMgrid::drukuj()
{
    if (!Fdataset || !Fdataset->active())
        return;
    // With no column to print the user may open the settings instead, and the check is repeated,
    // because they can be closed without choosing any. Without a print handler the call only
    // returns the focus.
    if (onprint) {
        if (saKolumnyDoWydruku()) {
            onprint(*this);
        } else if (tak_nie(basePanel, QStringLiteral("?"),
                           QStringLiteral("Nie zdefiniowano kolumn do wyduku !!!\nCzy chcesz je zdefiniować ?"),
                           QStringLiteral("Tak"), QStringLiteral("Nie"), 1)
                   == 1) {
            konfiguracjaTabeli();
            if (saKolumnyDoWydruku())
                onprint(*this);
            else
                pokaz_info(basePanel, QStringLiteral("?"), QStringLiteral("Nie zdefiniowano kolumn do wyduku !!!"),
                           QString(), clMoneyGreen, clRed);
        }
    }
    Fgrid->setFocus();
}

// Prepares the page range and says whether to go on. The parameters are cleared of what the
// previous printout left.
bool TMgrid::pytajRodzajWydruku()
{
    param_stamp.pars.clear();
    param_stamp.jlp = false;
    // A first page of 0 means that no range was set, so it becomes the whole table.
    if (param_stamp.str_od == 0) {
        param_stamp.str_od = 1;
        param_stamp.str_do = 999999;
    }
    // With no closing text there is nothing to choose between, so no question is asked.
    if (param_stamp.textbottom.isEmpty())
        return true;
    TPrintConfirmForm f(basePanel);
    const int r = f.exec();
    if (r == TPrintConfirmForm::kPodsumowanie) {
        // A first page this high lies beyond the last page of either default range, so no page of
        // the table falls into it and the summary remains.
        param_stamp.str_od = 100000000;
        return true;
    }
    if (r == TPrintConfirmForm::kTabela) {
        param_stamp.str_od = f.currencyEditPageFrom->value();
        param_stamp.str_do = f.currencyEditPageTo->value();
        return true;
    }
    return false;
}

void TMgrid::pokazWFormularzu()
{
    if (!Fdataset || !Fdataset->active() || Fdataset->isEmpty())
        return;
    pyx_pokaz_wiersz(basePanel, Fgrid, pyxParamsRec.ParamDefaultCOlor);
    Fgrid->setFocus();
}

void TMgrid::konfiguracjaTabeli()
{
    if (!Fdataset || !Fdataset->active())
        return;
    {
        // The settings object holds pointers to the columns, so it lives only in this block and is
        // gone before anything else uses the grid.
        Tkonfig k(this);
        k.exec();
    }
    Fgrid->setFocus();
}

void TMgrid::loadFiltersFromDB()
{
    // Cleared before the connection is tested, so without a connection the list of sets is empty.
    GridFilters.clear();
    if (!pyxParamsRec.GridFBConnection)
        return;
    try {
        wczytajZestawy(*pyxParamsRec.GridFBConnection, gname, GridFilters);
    } catch (const std::exception &) {
        // the sets read so far stay; the list works without the rest
    }
}

void TMgrid::zestawyFiltrow()
{
    if (!pyxParamsRec.GridFBConnection)
        return;
    TFEditFilters d(basePanel, this, true);
    // A save that failed is said over the dialog, which stays open with the
    // sets as they were typed.
    d.zapis = [&] {
        try {
            saveFiltersToDB();
            return true;
        } catch (const std::exception &e) {
            pokaz_info(&d, QStringLiteral("BŁĄD"), QStringLiteral("Błąd zapisu zestawów filtrów"), tekstBledu(e), clRed,
                       dialogi::kolory::clWhite);
            return false;
        }
    };
    // After a confirmed dialog the sets are read back, so the list holds what the database really
    // has.
    if (d.exec() == 13)
        loadFiltersFromDB();
    Fgrid->setFocus();
}

// An error is passed on to the caller; the dialog's handler turns it into a message and stays
// open.
void TMgrid::saveFiltersToDB()
{
    if (!pyxParamsRec.GridFBConnection)
        return;
    zapiszZestawy(*pyxParamsRec.GridFBConnection, gname, GridFilters);
}

// ---------------------------------------------------------------- print and export ----

DaneWydruku TMgrid::daneWydruku() const
{
    // Collects the headings and the columns in screen order. A column without a field is passed
    // with index -1, and one without settings is left out.
    DaneWydruku d;
    d.tytul = titleBar->text();
    d.firma = pyxParamsRec.ParamFirmaNazwa;
    d.nip = pyxParamsRec.ParamFirmaNip;
    d.miasto = pyxParamsRec.ParamFirmaMiasto;
    d.dataDruku = pyxParamsRec.ParamDataDruku;
    for (int i = 0; i < Fgrid->Columns.Count(); ++i) {
        const TColumn &c = Fgrid->Columns[i];
        const TMycolumn *m = const_cast<TMgrid *>(this)->mojaKolumna(&c);
        if (!m)
            continue;
        const TField *f = c.Field();
        d.kolumny.push_back({c.Title.Caption, f ? f->index() : -1, m->printsize, m->print, m->decimal});
    }
    return d;
}

refekt TMgrid::printTable(const FabrykaPowierzchni &fabryka)
{
    refekt r;
    if (!Fdataset || !Fdataset->active())
        return r;
    // Works on a copy, so the defaults and the filter text put in here do not change the
    // parameters of the next printout.
    PYXrparamstamp p = param_stamp;
    p.pars.clear();
    if (p.str_od == 0) {
        p.str_od = 1;
        p.str_do = 999999;
    }
    if (m_filtr)
        p.filtry = m_filtr->astext(false);
    p.jlp = true;
    // The qualified name picks the free function; without it the member of the same name would
    // hide it.
    return grids::printTable(*Fdataset, daneWydruku(), p, fabryka);
}

QString TMgrid::nazwaEksportu(const QString &plik)
{
    return nazwaSkoroszytu(plik);
}

// The suggestion comes from the list's title with line breaks and repeated spaces reduced to
// single ones, or from the grid's name when there is no title.
QString TMgrid::proponowanaNazwaEksportu(const QDate &dzien) const
{
    const QString tytul = titleBar->text().simplified();
    return proponowanaNazwaSkoroszytu(tytul.isEmpty() ? gname.trimmed() : tytul, dzien);
}

void TMgrid::eksportujDoPliku()
{
    if (!Fdataset || !Fdataset->active())
        return;
    QString plik;
    {
        QFileDialog d(basePanel);
        // The same dialog on every desktop, so that a name without an
        // extension comes back as typed.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::AnyFile);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontConfirmOverwrite);
        d.setWindowTitle(QStringLiteral("Eksport XLS"));
        d.selectFile(proponowanaNazwaEksportu(QDate::currentDate()));
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            plik = d.selectedFiles().constFirst();
    }
    // A cancelled dialog leaves the name empty and nothing is written. Otherwise the name is
    // settled first, so the message, the file and the question about opening it all use the same
    // one.
    if (!plik.trimmed().isEmpty()) {
        const QString wpisany = plik;
        plik = nazwaEksportu(plik);
        // A typed ".xls" would name a format the file does not have; the
        // bookkeeper is told which name it gets before it is written.
        if (wpisany.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
            powiedzONazwieSkoroszytu(basePanel, plik);
        const QString blad = eksportXls(plik);
        if (!blad.isEmpty())
            pokaz_info(basePanel, QStringLiteral("BŁĄD"), QStringLiteral("Bład zapisu do pliku XLS"), blad, clRed,
                       dialogi::kolory::clWhite);
        else if (tak_nie(basePanel, QStringLiteral("Zapisano plik ") + plik,
                         QStringLiteral("Otworzyć plik ") + plik + QStringLiteral(" ??"), QStringLiteral("Tak"),
                         QStringLiteral("Nie"), 2)
                     == 1
                 && !(otworzWProgramie && otworzWProgramie(plik)))
            pokaz_info(basePanel, QStringLiteral("Komunikat"), QStringLiteral("Błąd otwierania pliku ") + plik,
                       QStringLiteral("(Sprawdź poprawnośc instalacji pakietu  OFFICE)"), clYellow, clBlack);
    }
    Fgrid->setFocus();
}

std::vector<TColor> TMgrid::paletaKolumn() const
{
    // Pale blues, greens, reds, cyans, magentas and yellows, three shades each.
    std::vector<TColor> p{0xFFFBF0, 0xFFFFFF, 0xCCCCFF, 0xDDDDFF, 0xEEEEFF, 0xCCFFCC, 0xDDFFDD,
                          0xEEFFEE, 0xFFCCCC, 0xFFDDDD, 0xFFEEEE, 0xCCFFFF, 0xDDFFFF, 0xEEFFFF,
                          0xFFCCFF, 0xFFDDFF, 0xFFEEFF, 0xFFFFCC, 0xFFFFDD, 0xFFFFEE};
    // The first entry is replaced by the grid's present background, so the palette always offers a
    // way back to the plain look.
    p[0] = Fgrid->Color();
    return p;
}

void TMgrid::kolorKolumny()
{
    TMycolumn *k = currentColumn();
    if (!k)
        return;
    // A column without its own colour shows the grid's background, so the
    // picker starts there rather than on an undefined colour.
    const TColor start = k->myColor > 0 ? TColor(k->myColor) : Fgrid->Color();
    const TColor c = dialogi::pyx_wybierz_kolor(basePanel, paletaKolumn(), start, true);
    // Cancelling has its own colour value, so it cannot be mistaken for a choice, and the column
    // stays as it was.
    if (c == dialogi::kKolorAnulowany)
        return;
    k->myColor = int(c);
    // Only the colour has changed, so a repaint is enough; the layout is then saved so that the
    // colour is there at the next opening.
    Fgrid->viewport()->update();
    saveLayout();
}

// Changes the hint beside the filter boxes as the mouse enters and leaves the grid. It only
// watches: the event itself is passed on.
bool TMgrid::eventFilter(QObject *o, QEvent *e)
{
    // The panel's children go one by one when it is freed, and the grid may
    // hear the mouse leave after the hint is gone.
    if (o == Fgrid && m_filtrInfo && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        m_filtrInfo->setText(e->type() == QEvent::Enter && Fdataset && Fdataset->active()
                                    ? QStringLiteral("FILTR [Alt S]->")
                                    : QStringLiteral("FILTR ->"));
    return QObject::eventFilter(o, e);
}

// Writes the list to a workbook and returns the error text, which is empty on success.
QString TMgrid::eksportXls(const QString &plik)
{
    if (!Fdataset || !Fdataset->active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    std::vector<KolumnaXlsx> kol;
    for (int i = 0; i < Fgrid->Columns.Count(); ++i) {
        const TColumn &c = Fgrid->Columns[i];
        const TMycolumn *m = mojaKolumna(&c);
        const TField *f = c.Field();
        // Hidden columns are passed too, with their visibility as a flag. A column without
        // settings counts as exported, and one without a field has index -1.
        kol.push_back({c.Title.Caption, f ? f->index() : -1, c.Visible, m ? m->xls : 1});
    }
    UstawieniaXlsx u;
    u.pictureToXls = FpictureToXLS;
    // The picture field is looked up by name; when the dataset lacks it, the setting keeps its
    // default.
    if (!FPictureField.isEmpty())
        if (const TField *f = Fdataset->findField(FPictureField.toStdString()))
            u.pictureField = f->index();
    u.pictureDir = FPictureDir;
    const QString blad = eksportujXlsx(*Fdataset, kol, u, plik);
    Fdataset->first(); // the grid stands on its first record, also after an error
    return blad;
}

} // namespace vimo::grids
