/*
 * Shows one book's entries for a year in a grid, with totals of revenue, costs and purchases above
 * it. analiza_ksiegi_v2 builds the screen, gives it the book, year and duplicate criteria, and
 * then calls getData, which reads the rows into cds, sets up the columns and installs the grid's
 * hooks. The totals take one path: sumuj walks the rows of cds into suma, and displaySumy copies
 * suma to the three summing strips. That pair runs after loading and again after filtering.
 * Refreshing the duplicate marks works on the same cds, so it lifts the duplicates filter
 * meanwhile.
 */
#include "tfanaliza_v2.h"

#include <dbgrid.h>
#include <eksport_listy.h>
#include <filtrowanie.h>
#include <kolory.h>
#include <sumator.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tmgrid.h>

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;

namespace vimo::printing {

namespace {

// The caption of the predefined filter is also the key by which actnSprawdzZdublowane finds it
// again, so both places must use this constant.
const QString kZdublowane = QStringLiteral("Pozycje zdublowane");

QFrame *panelAnalizy(const char *nazwa, QWidget *rodzic)
{
    auto *p = new QFrame(rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    return p;
}

// A column the query does not return and a null value both give a default Money, so one gap in a
// row does not stop the sum.
Money kwotaPola(dane::ClientDataSet &ds, std::string_view n)
{
    dane::TField *p = ds.findField(n);
    return p && !p->isNull() ? p->asCurrency() : Money();
}

} // namespace

// Walks the dataset with its own cursor, so a row hidden by the filter is not counted: of 100, 250
// and 40 with the 250 filtered out, the sum is 140. A closed dataset gives default sums and its
// cursor is not touched.
Tsuma sumujAnalize(dane::ClientDataSet &ds)
{
    Tsuma s;
    if (!ds.active())
        return s;
    // The state taken here has to reach freeze_off after the loop. A return added in between would
    // skip it and leave the dataset as freeze_on set it.
    const grids::cds_stan stan = grids::freeze_on(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        s.przychody += kwotaPola(ds, "SPRZEDAZ");
        s.przychodyPozostale += kwotaPola(ds, "PRZYCHOD");
        // The two totals, RAZEM_PRZ and K_RAZEM, are summed from their own columns and not worked
        // out from the parts, so they repeat what the rows say.
        s.przychodyRazem += kwotaPola(ds, "RAZEM_PRZ");
        s.zakupy += kwotaPola(ds, "ZAKUP");
        s.kosztyUboczneZakupu += kwotaPola(ds, "K_UBOCZNY");
        s.kosztyPozostale += kwotaPola(ds, "K_INNE");
        s.wynagrodzenia += kwotaPola(ds, "K_WYNAGR");
        s.kosztyRazem += kwotaPola(ds, "K_RAZEM");
        s.pusta += kwotaPola(ds, "PUSTA");
    }
    grids::freeze_off(stan, true);
    return s;
}

// Builds the widgets and the empty grid without reading any data. The book, year and criteria must
// be filled in before getData is called.
TFanaliza_v2::TFanaliza_v2(QWidget *owner) : dialogi::EkranDokowany(owner)
{
    setObjectName(QStringLiteral("Fanaliza_v2"));
    setWindowTitle(QStringLiteral("Analiza zapisów księgowych"));
    // Qt deletes the form once its closing is accepted, so code that runs after closing must not
    // touch its members.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Panel7 = panelAnalizy("Panel7", this);
    Panel2 = panelAnalizy("Panel2", this);
    Panel3 = panelAnalizy("Panel3", this);
    // Holds no height until ulozPasekTytulu finds a title strip to make room for.
    Panel7->setFixedHeight(0);
    l->addWidget(Panel7);
    // The stretch of 1 here, and on Panel5 below, sends the spare height to the grid, while the
    // strips and the button bar keep their own.
    l->addWidget(Panel2, 1);
    l->addWidget(Panel3);
    auto *l2 = new QVBoxLayout(Panel2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->setSpacing(0);
    Panel6 = panelAnalizy("Panel6", Panel2);
    Panel4 = panelAnalizy("Panel4", Panel2);
    Panel1 = panelAnalizy("Panel1", Panel2);
    Panel5 = panelAnalizy("Panel5", Panel2);
    for (QFrame *p : {Panel6, Panel4, Panel1})
        l2->addWidget(p);
    l2->addWidget(Panel5, 1);
    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    Button_pw = new QPushButton(QStringLiteral("Poprz.wersja"), Panel3);
    Button_pw->setObjectName(QStringLiteral("Button_pw"));
    Button_pw->setToolTip(QStringLiteral("Uruchamia poprzednią wersję \"Analizy\""));
    Button_esc = new QPushButton(QStringLiteral("Zamknij [Esc]"), Panel3);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    for (QPushButton *b : {Button_pw, Button_esc})
        b->setAutoDefault(false);
    auto *l3 = new QHBoxLayout(Panel3);
    l3->setContentsMargins(6, 4, 6, 4);
    l3->addWidget(ProgressBar1, 1);
    l3->addWidget(Button_pw);
    l3->addWidget(Button_esc);
    // Without this Qt would not paint the panel with the Window colour set in its palette below.
    Panel3->setAutoFillBackground(true);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, qkolor(0x6699BB)); // $00BB9966 as RGB
    Panel3->setPalette(p);

    grid = std::make_unique<grids::TMgrid>(Panel5, QStringLiteral("GRID_ANALIZA_"));
    // The saved filter sets live in the main database, shared by every firm.
    grid->pyxParamsRec.GridFBConnection = dm().FBCONNm;
    sumatorSprzedaz = new grids::TSumator(Panel6);
    sumatorKoszty = new grids::TSumator(Panel4);
    sumatorZakupy = new grids::TSumator(Panel1);
    // Each title is both the visible text and the key of its item. displaySumy looks the items up
    // by the same literals, so a changed title must be changed there letter for letter.
    auto pozycje = [](grids::TSumator *s, std::initializer_list<const char *> tytuly) {
        s->setFixedWidthItems(270);
        for (const char *t : tytuly)
            s->item(QString::fromUtf8(t))->setTitle(QString::fromUtf8(t));
    };
    pozycje(sumatorSprzedaz, {"Przychód pozostały:", "Sprzedaż:", "Przychód razem:"});
    pozycje(sumatorKoszty, {"Pusta:", "Koszt ub.zakupu:", "Wynagrodzenia:", "Koszt pozostały:", "Koszt razem:"});
    pozycje(sumatorZakupy, {"Zakup:"});
    sumatorSprzedaz->setGrid(grid.get());
    // The printed order differs from the screen: the panels stack sales, costs, purchases, while
    // the print takes sales 0, purchases 1, costs 2.
    sumatorSprzedaz->printOrder = 0;
    sumatorZakupy->printOrder = 1;
    sumatorKoszty->printOrder = 2;
    // The assignment runs from right to left, so all three strips take the group of
    // sumatorSprzedaz.
    sumatorZakupy->printGroup = sumatorKoszty->printGroup = sumatorSprzedaz->printGroup;
    grid->addAction(QStringLiteral("Odśwież poz. zdubl."), [this] { actnSprawdzZdublowane(); }, QString(),
                    Qt::NoModifier, true, 0);
    // The form's key preview: Esc closes from the grid too.
    grid->OnKeyDown = [this](grids::TMgrid &, int &key, Qt::KeyboardModifiers m) {
        if (key == Qt::Key_Escape && m == Qt::NoModifier) {
            // The key is a reference parameter, so it is cleared before the call that starts
            // closing the form.
            key = 0;
            Button_escClick();
        }
    };
    connect(Button_esc, &QPushButton::clicked, this, &TFanaliza_v2::Button_escClick);
    connect(Button_pw, &QPushButton::clicked, this, &TFanaliza_v2::Button_pwClick);
}

// Members are destroyed in reverse order of declaration, and cds is declared after grid. Left to
// itself, cds would go first while the grid still pointed at it.
TFanaliza_v2::~TFanaliza_v2()
{
    // The grid lets go of the dataset before the dataset goes.
    grid.reset();
}

// Meant for one call per form: a second one would add the columns and push the predefined filters
// again. It dereferences FBCONNf without a test, because analiza_ksiegi_v2 has already returned
// when there is no connection.
bool TFanaliza_v2::getData()
{
    Tdm &d = dm();
    const refekt r = grids::wczytajZapytanie(cds, *d.FBCONNf, QString::fromStdString(zapytanieAnalizy()),
                                             parametryAnalizy(akt_ksiega, rok, kryteria,
                                                              TDate::fromQDate(QDate::currentDate())));
    if (!r.ok) {
        // A locked or lost book is said so, never shown as an empty one.
        pokazBlad(this, QString::fromUtf8(kBladAnalizy), r.text, dialogi::kolory::clWhite);
        return false;
    }
    grid->setTitle(tytulAnalizy(akt_ksiega, rok));
    grid->setDataSet(&cds);
    // The first totals are made by hand, since after_filtruj is assigned only at the end of this
    // method.
    sumuj();
    displaySumy();
    grids::Tgridconfig &k = grid->konfig();
    // One row is one addfield call, with the fields passed in this order. The marker columns such
    // as zd_nr have size 0, yet they must stay in the list's query because the colouring hook
    // below reads them.
    struct Kolumna
    {
        const char *tytul, *pole;
        int rozmiar, miejsca, druk, tryb;
    };
    static const Kolumna kolumny[] = {
        {"Lp.", "lp_kpr", 50, 0, 10, 1},
        {"Miesiąc", "mca", 50, 0, 10, 1},
        {"Data", "dzien", 90, 0, 10, 1},
        {"Dowód", "dowod", 120, 0, 30, 1},
        {"Firma", "firma", 120, 0, 20, 1},
        {"Adres", "adres", 120, 0, 10, 0},
        {"Opis", "opis", 120, 0, 20, 1},
        {"Sprzedaż", "sprzedaz", 90, 2, 10, 2},
        {"Przychód", "przychod", 90, 2, 10, 2},
        {"Razem przychód", "razem_prz", 90, 2, 10, 2},
        {"Zakup", "zakup", 90, 2, 10, 2},
        {"Koszt uboczny zak.", "k_uboczny", 90, 2, 10, 2},
        {"Wynagrodzenie", "k_wynagr", 90, 2, 10, 2},
        {"Koszt pozostały", "k_inne", 90, 2, 10, 2},
        {"Koszt razem", "k_razem", 90, 2, 10, 2},
        {"Rubryka pusta", "pusta", 90, 2, 10, 2},
        {"Uwagi", "uwagi", 120, 0, 10, 0},
        {"Uwagi PIT", "uwagi_pit", 120, 0, 10, 0},
        {"Termin", "termin", 120, 0, 10, 0},
        {"Data zapł", "data_zapl", 120, 0, 10, 0},
        {"D30", "d30", 120, 0, 10, 0},
        {"W_rej1", "w_rej1", 120, 0, 10, 0},
        {"W_rej2", "w_rej2", 120, 0, 10, 0},
        {"Nr_kpr", "nr_kpr", 0, 0, 10, 0},
        {"Coto", "coto", 0, 0, 10, 0},
        {"Data_kpr", "data_kpr", 0, 0, 10, 0},
        {"Zd_nr", "zd_nr", 0, 0, 10, 0},
        {"Zd_za", "zd_za", 0, 0, 10, 0},
        {"Zd_pr", "zd_pr", 0, 0, 10, 0},
        {"Zd_ko", "zd_ko", 0, 0, 10, 0},
    };
    // Titles are decoded as UTF-8 because they hold Polish letters; the field names are plain
    // ASCII, so Latin-1 is enough.
    for (const Kolumna &c : kolumny)
        k.addfield(QString::fromUtf8(c.tytul), QString::fromLatin1(c.pole), c.rozmiar, c.miejsca, c.druk, c.tryb, -1);
    // Kept out of the static table because its size depends on konf.show_id at run time: 120 when
    // set, otherwise 0.
    k.addfield(QStringLiteral("Id"), QStringLiteral("id"), konf.show_id ? 120 : 0, 0, 10, 0, -1);
    k.filtrowanie = true;
    k.sortowanie = true;
    grid->konfiguruj();
    grid->filtr()->pushPreDefinedFilter(QStringLiteral("razem_prz<>0"), QStringLiteral("Przychód <>0"), false);
    grid->filtr()->pushPreDefinedFilter(QStringLiteral("zakup<>0"), QStringLiteral("Zakup <>0"), false);
    grid->filtr()->pushPreDefinedFilter(QStringLiteral("k_razem<>0"), QStringLiteral("Koszty <>0"), false);
    // The brackets keep the condition one unit when it is joined with another. In "a or b and c"
    // the "and" would bind first and change the result.
    grid->filtr()->pushPreDefinedFilter(u'(' + QString::fromLatin1(kFiltrZdublowanych) + u')', kZdublowane, false);
    // Colours a cell when the marker column paired with it starts with an asterisk in that row. A
    // cell of dowod is upper-cased to DOWOD, which pairs with ZD_NR; if ZD_NR begins with "*", the
    // cell gets the colour, otherwise the default w is returned.
    grid->on_warunek_kolor = [](grids::TMgrid &g, grids::TColumn &c) {
        grids::tcellkolor w;
        static const std::pair<const char *, const char *> pary[] = {
            {"DOWOD", "ZD_NR"}, {"RAZEM_PRZ", "ZD_PR"}, {"K_RAZEM", "ZD_KO"}, {"ZAKUP", "ZD_ZA"}};
        // The columns were added with lower-case names and the pairs are in upper case, so without
        // this no pair would match.
        const QString pole = c.FieldName.toUpper();
        for (const auto &[kolumna, znak] : pary)
            if (pole == QLatin1String(kolumna)
                && QString::fromStdString(g.wartoscRysowana(QString::fromLatin1(znak)).toString()).startsWith(u'*'))
                w.cell_kolor = 0xCCCC99; // $0099CCCC as RGB
        return w;
    };
    grid->after_filtruj = [this](grids::TMgrid &) {
        sumuj();
        displaySumy();
    };
    return true;
}

// Replaces the whole of suma, so nothing is left from the previous filter. The strips change only
// when displaySumy is called afterwards.
void TFanaliza_v2::sumuj()
{
    suma = sumujAnalize(cds);
}

void TFanaliza_v2::displaySumy()
{
    sumatorSprzedaz->item(QStringLiteral("Przychód pozostały:"))->setAsCurrency(suma.przychodyPozostale);
    sumatorSprzedaz->item(QStringLiteral("Sprzedaż:"))->setAsCurrency(suma.przychody);
    sumatorSprzedaz->item(QStringLiteral("Przychód razem:"))->setAsCurrency(suma.przychodyRazem);
    sumatorKoszty->item(QStringLiteral("Pusta:"))->setAsCurrency(suma.pusta);
    sumatorKoszty->item(QStringLiteral("Koszt ub.zakupu:"))->setAsCurrency(suma.kosztyUboczneZakupu);
    sumatorKoszty->item(QStringLiteral("Wynagrodzenia:"))->setAsCurrency(suma.wynagrodzenia);
    sumatorKoszty->item(QStringLiteral("Koszt pozostały:"))->setAsCurrency(suma.kosztyPozostale);
    sumatorKoszty->item(QStringLiteral("Koszt razem:"))->setAsCurrency(suma.kosztyRazem);
    sumatorZakupy->item(QStringLiteral("Zakup:"))->setAsCurrency(suma.zakupy);
}

// Marks the duplicates anew over the rows left by the other filters, then switches the duplicates
// filter back on if it was active. With no criterion chosen it only tells the user so.
void TFanaliza_v2::actnSprawdzZdublowane()
{
    Tdm &d = dm();
    if (kryteria.zadne()) {
        d.pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Sprawdzanie pozycji zdublowanych"),
                     QStringLiteral("wyłączone w konfiguracji"), clMoneyGreen, clBlack);
        grid->dbgrid()->setFocus();
        return;
    }
    // The wait state and the disabled form are undone by hand on both ways out, after success and
    // in the catch block. A new return below must undo both.
    d.czekaj(true);
    setEnabled(false);
    dane::TBasicFiltr *f = grid->filtr()->findPreDefinedFilterByName(kZdublowane);
    // Covers a filter that was not found as well, so the later uses of f need no null test of
    // their own.
    const bool aktywny = f && f->active();
    try {
        // Over the rows of the other filters, not only those marked before.
        if (aktywny)
            f->setActive(false);
        // Counted after the filter is lifted. An empty dataset would give the range 0 to 0, which
        // Qt shows as an endless busy bar, hence at least 1.
        ProgressBar1->setRange(0, qMax(1, cds.recordCount()));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        odswiezZdublowane(cds, kryteria, [this](int i, int) { ProgressBar1->setValue(i); });
        if (aktywny)
            f->setActive(true);
    } catch (const std::exception &e) {
        ProgressBar1->hide();
        setEnabled(true);
        d.czekaj(false);
        pokazBlad(this, QStringLiteral("Niestety wystąpił błąd procedury"), e, dialogi::kolory::clWhite);
        grid->dbgrid()->setFocus();
        return;
    }
    ProgressBar1->hide();
    setEnabled(true);
    d.czekaj(false);
    grid->dbgrid()->setFocus();
}

void TFanaliza_v2::ulozPasekTytulu()
{
    // The docking puts its title strip on top of the form: the top strip
    // makes room for it.
    auto *pasek = findChild<QWidget *>(QStringLiteral("Panel_tytul"), Qt::FindDirectChildrenOnly);
    // isVisibleTo is true for a strip that will appear with the form even while the form itself is
    // hidden, so the height is right before the first show. A 24 pixel strip gives 24, a hidden or
    // absent one 0.
    const int gora = pasek && pasek->isVisibleTo(this) ? pasek->height() : 0;
    // Both heights are compared so that the layout is redone only when something changed. activate
    // applies the new height at once instead of on a later event.
    if (Panel7->height() != gora || Panel7->minimumHeight() != gora) {
        Panel7->setFixedHeight(gora);
        layout()->activate();
    }
    if (pasek) {
        // The strip is not placed by the form's layout, so its width has to follow the form here,
        // at each resize.
        pasek->resize(width(), gora);
        pasek->raise();
    }
}

void TFanaliza_v2::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ulozPasekTytulu();
}

void TFanaliza_v2::FormShow()
{
    ponownePokazanie();
}

// Serves the first showing too, through FormShow. The focus goes to the grid so that its keys work
// at once.
void TFanaliza_v2::ponownePokazanie()
{
    ulozPasekTytulu();
    grid->dbgrid()->setFocus();
}

void TFanaliza_v2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Button_escClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The one way out for the button and for Esc in the grid or on the form; the guard ends a repeated
// request once closing has begun.
void TFanaliza_v2::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    zamknij();
}

void TFanaliza_v2::Button_pwClick()
{
    if (zakonczonyJuz())
        return;
    // Copied before closing, because the form deletes itself on close and onChangeClick goes with
    // it. Calling an empty std::function would throw, hence the test below.
    auto zmiana = onChangeClick;
    Button_escClick();
    if (zmiana)
        zmiana();
}

TFanaliza_v2 *analiza_ksiegi_v2(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                                std::function<void()> onChangeClick)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return nullptr;
    auto *f = new TFanaliza_v2(owner);
    f->grid->pyxParamsRec.ParamFirmaNip = d.firma.dane_listy.nip.trimmed();
    f->grid->pyxParamsRec.ParamFirmaMiasto = d.firma.miasto.trimmed();
    f->grid->pyxParamsRec.ParamFirmaNazwa = d.firma.nazwa.trimmed();
    f->onChangeClick = std::move(onChangeClick);
    // These three fields are the query's parameters, so they must be set before getData.
    f->akt_ksiega = ksiega;
    f->rok = okres.rok;
    f->kryteria = kryteriaZKonfiguracji();
    d.czekaj(true);
    const bool ok = f->getData();
    d.czekaj(false);
    if (!ok) {
        // The form was not shown yet, so no close event would delete it.
        delete f;
        return nullptr;
    }
    d.pokaz_forme_na_main_panelu(f, wroc_do);
    f->grid->dbgrid()->setFocus();
    return f;
}

} // namespace vimo::printing
