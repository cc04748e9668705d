/*
 * Runs the older analysis and chooses between the two analysis screens. analiza_z_menu checks the
 * firm, asks for the book and reads the kind used last, and otworz_analize opens that kind. For
 * the older one, analiza_ksiegi creates a list frame, docks the button bar TForm_analiza in its
 * lower panel and lets wczytaj fill the frame. The bar holds no rows: its buttons work on the
 * dataset, grid and filter text of forma_grida. A switch stores the other kind, closes the current
 * screen and opens the new one from a zero-delay timer.
 */
#include "tform_analiza.h"

#include "druk_tabeli.h"
#include "podsumowanie.h"
#include "tfanaliza_v2.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_mce.h>
#include <tform_grid.h>
#include <tform_grid_easy.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <vimo/db/db.h>

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;
using vimo::dialogi::wybor;

namespace vimo::printing {

namespace {

QPushButton *przyciskAnalizy(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    return b;
}

// The caption is set at creation and again after a successful refresh, so both share this text.
const QString kOdswiez = QStringLiteral("Odśwież poz. zdubl.");

} // namespace

// Besides building the bar, this writes the shortcuts and other settings into the owner frame, so
// the owner must not be null.
TForm_analiza::TForm_analiza(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_analiza"));
    setAutoFillBackground(true);
    Button_esc = przyciskAnalizy(QStringLiteral("Zamknij [Esc]"), "Button_esc", this);
    button_L = przyciskAnalizy(QStringLiteral("Sumuj [L]"), "button_L", this);
    Button_druk = przyciskAnalizy(QStringLiteral("Drukuj [^P]"), "Button_druk", this);
    Button_zdubl = przyciskAnalizy(kOdswiez, "Button_zdubl", this);
    Button_zdubl->setToolTip(QStringLiteral("Odświeża oznaczenie pozycji zdublowanych\nnp. po zastosowaniu filtrów.\nMoże trwać długo."));
    Button_nw = przyciskAnalizy(QStringLiteral("Nowa wersja"), "Button_nw", this);
    Button_nw->setToolTip(QStringLiteral("Uruchamia nową wersję \"Analizy\""));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: fuchsia; }"));
    ProgressBar1->hide();
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->addWidget(button_L, 0, 0);
    g->addWidget(Button_druk, 0, 1);
    g->addWidget(Button_zdubl, 0, 2);
    g->addWidget(ProgressBar1, 0, 3);
    g->addWidget(Button_nw, 0, 4);
    g->addWidget(Button_esc, 0, 5);
    // Column 3, the progress bar's, takes the spare width, which keeps the last two buttons at the
    // right edge.
    g->setColumnStretch(3, 1);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(0x6699BB)); // $00BB9966 as RGB
    setPalette(p);
    using grids::rklawisze_aktywne;
    // A shortcut goes through click(), which Qt ignores on a disabled button. While
    // Button_zdublClick has the bar disabled, Esc, L and Ctrl+P therefore do nothing. The entry
    // keeps a bare pointer to the button, so it must not be used after the bar is gone.
    auto k = [](uint16_t key, QPushButton *b, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return rklawisze_aktywne{key, b, m, [b](QObject *) { b->click(); }};
    };
    owner->klawisze_aktywne = {k(grids::vk::Esc, Button_esc), k('L', button_L),
                               k('P', Button_druk, Qt::ControlModifier)};
    owner->il_linii_buttonow = 1;
    owner->po_flt = Button_zdubl;
    connect(Button_esc, &QPushButton::clicked, this, &TForm_analiza::Button_escClick);
    connect(Button_nw, &QPushButton::clicked, this, &TForm_analiza::Button_nwClick);
    connect(button_L, &QPushButton::clicked, this, &TForm_analiza::button_LClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_analiza::Button_drukClick);
    connect(Button_zdubl, &QPushButton::clicked, this, &TForm_analiza::Button_zdublClick);
}

// Uses akt_ksiega, rok and kryteria, which analiza_ksiegi fills in first. The title is set before
// the read, but on failure the caller deletes the whole frame.
bool TForm_analiza::wczytaj()
{
    Tdm &d = dm();
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(tytulAnalizy(akt_ksiega, rok));
    const refekt r = fg.otworz(*d.FBCONNf, QString::fromStdString(zapytanieAnalizy()),
                               parametryAnalizy(akt_ksiega, rok, kryteria, TDate::fromQDate(QDate::currentDate())));
    if (!r.ok) {
        // A locked or lost book is said so, never shown as an empty one.
        pokazBlad(this, QString::fromUtf8(kBladAnalizy), r.text, dialogi::kolory::clWhite);
        return false;
    }
    fg.grid->Hint = QStringLiteral("KPR_an");
    grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("KPR_an")), QStringLiteral("IM"));
    // The last expression must come from kFiltrZdublowanych, because Button_zdublClick looks for
    // that very text in the dataset's filter when it takes the condition out.
    fg.def_flt = {
        {QStringLiteral("razem_prz<>0"), QStringLiteral("Razem przych. <> 0")},
        {QStringLiteral("zakup<>0"), QStringLiteral("Zakup <> 0")},
        {QStringLiteral("k_razem<>0"), QStringLiteral("Razem wydatki <> 0")},
        {QString::fromLatin1(kFiltrZdublowanych), QStringLiteral("Pozycje zdublowane")},
    };
    fg.grid->setFocus();
    return true;
}

void TForm_analiza::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    // The scroll handler is dropped first, so that cursor moves during closing do not call it. The
    // frame's timer is started before zamknij because this bar is only a part of that frame.
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_analiza::Button_nwClick()
{
    if (zakonczonyJuz())
        return;
    // The callback is copied out before closing begins, so that it can still be called whatever
    // happens to this object.
    auto zmiana = onChangeClick;
    Button_escClick();
    if (zmiana)
        zmiana();
}

void TForm_analiza::button_LClick()
{
    // Each name in the list stands between # signs and in upper case; a name added here needs the
    // same form.
    podsumuj_grid(this, forma_grida->Label_tytul->text(), *forma_grida->grid, forma_grida->tabl_flt,
                  QStringLiteral("#LP_KPR#D30#NR_KPR#COTO#MCA#"), QString());
}

void TForm_analiza::Button_drukClick()
{
    grids::rparamstamp p;
    p.pars = QStringLiteral("0");
    p.jlp = true;
    p.tyt1 = forma_grida->Label_tytul->text();
    p.tyt2 = QStringLiteral("ANALIZA");
    p.tyt3 = dm().firma.nazwaf_1_2;
    p.def_printer = 0;
    // The names here and the characters of p.aa below are equal in number, 14 each. A column added
    // or removed has to be matched there.
    p.pole = {QStringLiteral("lp_kpr"),    QStringLiteral("dzien"),     QStringLiteral("dowod"),
              QStringLiteral("firma"),     QStringLiteral("adres"),     QStringLiteral("opis"),
              QStringLiteral("sprzedaz"),  QStringLiteral("przychod"),  QStringLiteral("razem_prz"),
              QStringLiteral("zakup"),     QStringLiteral("k_uboczny"), QStringLiteral("k_wynagr"),
              QStringLiteral("k_inne"),    QStringLiteral("k_razem")};
    p.aa = QStringLiteral("11110000220002");
    // Pages 1 to 9999 stand for the whole table, since the user is not asked for a range at this
    // point.
    p.str_od = 1;
    p.str_do = 9999;
    p.filtry = forma_grida->tabl_flt;
    refekt wynik;
    druk_tabeli(this, true, *forma_grida->grid, p, wynik);
    if (!wynik.ok)
        dm().pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd podczas druku"), wynik.text, clRed,
                        dialogi::kolory::clWhite);
    forma_grida->grid->setFocus();
}

// Takes the duplicates condition out of the filter text, marks the remaining rows anew and puts
// the old filter back. Without any criterion there is nothing to compare, so it returns at once.
void TForm_analiza::Button_zdublClick()
{
    if (kryteria.zadne())
        return;
    Tdm &d = dm();
    dane::ClientDataSet &ds = forma_grida->CDS;
    d.czekaj(true);
    setEnabled(false);
    // The text and the on/off state are saved separately, because a dataset can hold a filter text
    // that is switched off.
    const QString filtr = ds.filter();
    const bool filtrowany = ds.filtered();
    bool zmieniony = false;
    try {
        // The marks follow the other filters: the duplicated-rows one would
        // leave only the rows marked before.
        const QString reszta = filtrBezZdublowanych(filtr, QString::fromLatin1(kFiltrZdublowanych), zmieniony);
        // The call above also reports through zmieniony whether the condition was there; if not,
        // the filter is left alone. From "zakup<>0" joined with the duplicates condition
        // "zakup<>0" remains. From the duplicates condition alone nothing remains, and filtering
        // stays off.
        if (zmieniony) {
            // Filtering is off while the text changes, so the rows are filtered once, with the
            // finished text.
            ds.setFiltered(false);
            ds.setFilter(reszta);
            ds.setFiltered(!reszta.trimmed().isEmpty());
        }
        // Counted under the reduced filter, so the bar's end matches the rows being marked.
        ProgressBar1->setRange(0, qMax(1, ds.recordCount()));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        odswiezZdublowane(ds, kryteria, [this](int i, int) { ProgressBar1->setValue(i); });
        if (zmieniony) {
            ds.setFiltered(false);
            ds.setFilter(filtr);
            ds.setFiltered(filtrowany);
        }
        Button_zdubl->setText(kOdswiez);
    } catch (const std::exception &e) {
        // Putting the filter back can throw too. Without its own try, that second exception would
        // leave the handler before setEnabled(true) and the bar would stay disabled. It is
        // swallowed, so the user sees the first error.
        if (zmieniony) {
            try {
                ds.setFiltered(false);
                ds.setFilter(filtr);
                ds.setFiltered(filtrowany);
            } catch (...) {
            }
        }
        ProgressBar1->hide();
        setEnabled(true);
        d.czekaj(false);
        pokazBlad(this, QStringLiteral("Niestety wystąpił błąd procedury"), e, dialogi::kolory::clWhite);
        forma_grida->grid->setFocus();
        return;
    }
    ProgressBar1->hide();
    setEnabled(true);
    d.czekaj(false);
    forma_grida->grid->setFocus();
}

// Returns nullptr when there is no firm connection or the rows could not be read. The wait state
// is ended on both ways out that follow czekaj(true).
TForm_analiza *analiza_ksiegi(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                              std::function<void()> onChangeClick)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return nullptr;
    d.czekaj(true);
    d.urzad_skarbowy.jest = false;
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĘGA / ANALIZA (") + ksiega.nazwa + u')');
    auto *f = new TForm_analiza(fg);
    f->onChangeClick = std::move(onChangeClick);
    f->akt_ksiega = ksiega;
    f->rok = okres.rok;
    f->kryteria = kryteriaZKonfiguracji();
    if (!f->wczytaj()) {
        d.czekaj(false);
        // The bar was created with fg as its owner, so deleting the frame removes both.
        delete fg;
        return nullptr;
    }
    // Qt refuses a second layout on a widget, so one is made only when the panel has none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The bar lives as long as its frame: closing it must not delete it. This is set after the
    // docking call, so that it holds whatever that call did to the attribute.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    d.czekaj(false);
    fg->grid->setFocus();
    return f;
}

namespace {

// The choice is kept under a key per station: station 3 uses analiza_typ_3.
QString kluczTypuAnalizy()
{
    return QStringLiteral("analiza_typ_") + QString::number(nr_stacji);
}

} // namespace

void otworz_analize(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int typ)
{
    // Each screen can switch to the other; the choice is kept for the station.
    auto przelacz = [owner, wroc_do, ksiega, typ] {
        // Any kind other than 1 counts as the newer one, so it switches to 1.
        const int nowy = typ == 1 ? 2 : 1;
        dm().konfiguracja_pisz(QStringLiteral("konfiguracja"), kluczTypuAnalizy(), QString::number(nowy));
        // The closing screen is still on the stack: open the other one after it.
        QTimer::singleShot(0, [owner, wroc_do, ksiega, nowy] { otworz_analize(owner, wroc_do, ksiega, nowy); });
    };
    if (typ == 1)
        analiza_ksiegi(owner, wroc_do, ksiega, przelacz);
    else
        analiza_ksiegi_v2(owner, wroc_do, ksiega, przelacz);
}

void analiza_z_menu(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    if (!d.FBCONNf || d.firma.id <= 0) {
        d.info_brak_firmy(nullptr);
        return;
    }
    // The lump-sum register has no book to analyse.
    const QString ryczalt = QString::fromStdString(d.FBCONNf->queryValue("SELECT FIRST 1 ryczalt FROM firma").toTrimmed());
    // Only the first letter counts, in either case: "T" and "tak" both stop here, an empty value
    // goes on.
    if (ryczalt.startsWith(u'T', Qt::CaseInsensitive)) {
        d.pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Firma ryczałtowa"),
                     QStringLiteral("Funkcja nieaktywna"), clMoneyGreen, clBlack);
        return;
    }
    const raktywna_ksiega ksiega = dialogi::get_ksiege(owner);
    // A negative id means no book was chosen, so the call ends without a message.
    if (ksiega.id_ks < 0)
        return;
    // With nothing stored the newer analysis opens. Text that is not a number gives 0 from toInt,
    // which otworz_analize also takes as the newer one.
    const int typ = d.konfiguracja_czytaj(QStringLiteral("konfiguracja"), kluczTypuAnalizy(), QStringLiteral("2")).toInt();
    otworz_analize(owner, wroc_do, ksiega, typ);
}

} // namespace vimo::printing
