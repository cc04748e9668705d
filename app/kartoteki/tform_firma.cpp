/*
 * Lets the user view and edit, on three tabbed pages, a firm's rows by starting year, its books
 * and its partners. pokaz_dane_firmy builds the screen and hands it to the main panel, and
 * FormShow loads the three lists. On the first page the grid's cursor drives wypelnij, which fills
 * the fields from m_wiersze and keeps a snapshot that zmienionoPanel later compares with what is
 * typed. Books and partners are edited in side panels: the fields are filled first, then the panel
 * is opened, its state remembered and the rest of the page locked. Saving gathers the fields into
 * one structure, passes it to the database functions and reloads the list on the saved row. A key
 * filter set on the screen's controls runs the shortcuts of the page in view.
 */
#include "tform_firma.h"

#include <stan_pol.h>

#include "tform_urz_sk.h"

#include <bledy_bazy.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <pole_daty.h>
#include <pole_dnia.h>
#include <pole_kwoty.h>
#include <tdm.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QRegularExpressionValidator>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;

namespace vimo::kartoteki {

namespace {

// A NIP or REGON typed as digits with the dashes and spaces it is written
// with.
const QRegularExpression kCyfryNumeru(QStringLiteral("[0-9 -]*"));

// These two texts fill CB_zapisz_jako in this order, and the code tells them apart by index: 0 is
// a correction, 1 a change from a year. Swapping them would swap the way a row is saved.
const QString kPoprawka = QStringLiteral("poprawkę niekompletnych (lub błędnych) danych");
const QString kZmiana = QStringLiteral("zmianę danych obowiązującą od roku");

// Two radio buttons of one group, the first the one stored as 'T'.
QGroupBox *dwaWybory(const QString &tytul, const char *tak, const char *nie, QRadioButton *&rbTak,
                     QRadioButton *&rbNie, const char *nazwaTak, const char *nazwaNie)
{
    // The box has no parent yet. The caller must add it to a layout, which gives it a parent and
    // so an owner.
    auto *g = new QGroupBox(tytul);
    auto *h = new QHBoxLayout(g);
    rbTak = new QRadioButton(QString::fromUtf8(tak), g);
    rbTak->setObjectName(QString::fromLatin1(nazwaTak));
    rbNie = new QRadioButton(QString::fromUtf8(nie), g);
    rbNie->setObjectName(QString::fromLatin1(nazwaNie));
    h->addWidget(rbTak);
    h->addWidget(rbNie);
    h->addStretch(1);
    // The button group makes the two choices exclusive, so the code reads just one of them, as
    // with RB_osf->isChecked(). Neither is checked here; the filling methods do that.
    auto *bg = new QButtonGroup(g);
    bg->addButton(rbTak);
    bg->addButton(rbNie);
    return g;
}

} // namespace

// The three page builders must run before budujUklad. That last step wires buttons and fields they
// create, and puts the key filter on the child widgets that exist by then; a widget added later
// would not pass its keys to eventFilter.
TForm_firma::TForm_firma(QWidget *owner)
    : dialogi::EkranDokowany(owner)
{
    setObjectName(QStringLiteral("Form_firma"));
    setWindowTitle(QStringLiteral("FIRMA - DANE FIRMY"));
    setAutoFillBackground(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    budujDaneFirmy();
    budujKsiegi();
    budujWspolnikow();
    budujUklad();
}

// The first page: the firm's rows and the edited row's fields.
void TForm_firma::budujDaneFirmy()
{
    // Created without a parent, since addTab takes the page over. The order of the addTab calls
    // fixes the page indexes 0, 1 and 2 that eventFilter tests.
    auto *tab1 = new QWidget;
    PageControl1->addTab(tab1, QStringLiteral("Dane firmy [Alt-1]"));

    DBGrid_firma = new grids::TJvDBGrid(tab1);
    DBGrid_firma->setObjectName(QStringLiteral("DBGrid_firma"));
    // The grid holds a pointer to a data set that belongs to the screen, so the destructor has to
    // undo this link.
    DBGrid_firma->setDataSet(&CDS_firma);

    ScrollBox_firma = new QScrollArea(tab1);
    ScrollBox_firma->setObjectName(QStringLiteral("ScrollBox_firma"));
    ScrollBox_firma->setWidgetResizable(true);
    auto *panel = new QWidget;
    auto *lp = new QVBoxLayout(panel);
    Label_naglowek = new QLabel(panel);
    Label_naglowek->setObjectName(QStringLiteral("Label_naglowek"));
    QFont fb = Label_naglowek->font();
    fb.setBold(true);
    Label_naglowek->setFont(fb);
    lp->addWidget(Label_naglowek);
    lp->addWidget(dwaWybory(QStringLiteral(" Rodzaj podatnika "), "2. Osoba fizyczna", "1. Niebędący os. fiz.",
                            RB_osf, RB_nieosf, "RB_osf", "RB_nieosf"));

    auto *form = new QFormLayout;
    // Makes one labelled field and appends it to the form, so the order of the calls is the order
    // on the screen. The length cap also applies to text set by the program: setText cuts a longer
    // stored value down to it.
    auto edycja = [&](const char *nazwa, const char *etykieta, int dlugosc) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(dlugosc);
        form->addRow(QString::fromUtf8(etykieta), e);
        return e;
    };
    Edit_nazwa = edycja("Edit_nazwa", "Pełna nazwa", 60);
    Edit_regon = edycja("Edit_regon", "REGON", 15);
    // A NIP or REGON is typed as digits with its dashes and spaces; any
    // other key is refused with its reason by the programs' rule of keys.
    Edit_regon->setValidator(new QRegularExpressionValidator(kCyfryNumeru, Edit_regon));
    Edit_nazwisko = edycja("Edit_nazwisko", "Nazwisko", 40);
    Edit_imie = edycja("Edit_imie", "Imię", 30);
    // An empty date of birth is none (NULL).
    DE_data_ur = new dialogi::PoleDaty(QStringLiteral("DE_data_ur"), true, panel);
    DE_data_ur->setCalendarPopup(true);
    form->addRow(QStringLiteral("Data urodzenia"), DE_data_ur);
    Edit_kraj = edycja("Edit_kraj", "Kraj", 20);
    Edit_woj = edycja("Edit_woj", "Województwo", 30);
    Edit_powiat = edycja("Edit_powiat", "Powiat", 40);
    Edit_gmina = edycja("Edit_gmina", "Gmina", 40);
    Edit_ulica = edycja("Edit_ulica", "Ulica", 40);
    Edit_nr_d = edycja("Edit_nr_d", "Nr domu", 10);
    Edit_nr_l = edycja("Edit_nr_l", "Nr lokalu", 10);
    Edit_miasto = edycja("Edit_miasto", "Miejscowość", 40);
    Edit_kod_p = edycja("Edit_kod_p", "Kod pocztowy", 10);
    Edit_poczta = edycja("Edit_poczta", "Poczta", 40);
    auto *hus = new QHBoxLayout;
    VE_id_us = new QSpinBox(panel);
    VE_id_us->setObjectName(QStringLiteral("VE_id_us"));
    // A value outside the range is pulled into it: a stored code of 0 would show as 1. This is one
    // reason why the snapshot for comparison is taken from the fields and not from the stored row.
    VE_id_us->setRange(1, 9999);
    dialogi::pilnujLiczby(VE_id_us);
    hus->addWidget(VE_id_us);
    Button_lista_us = new QPushButton(QStringLiteral("Lista"), panel);
    Button_lista_us->setObjectName(QStringLiteral("Button_lista_us"));
    Button_lista_us->setAutoDefault(false);
    hus->addWidget(Button_lista_us);
    Label_us = new QLabel(panel);
    Label_us->setObjectName(QStringLiteral("Label_us"));
    hus->addWidget(Label_us, 1);
    form->addRow(QStringLiteral("Urząd Skarbowy"), hus);
    lp->addLayout(form);

    // The boxes for VAT-UE and VAT-27 are kept in members because zaznacz_rozliczenie colours one
    // of them when the screen is opened to change that setting.
    GB_vat7 = dwaWybory(QStringLiteral(" Rozliczenie VAT-7 "), "Kwartalnie", "Miesięcznie", RB_vat7_kw, RB_vat7_mc,
                        "RB_vat7_kw", "RB_vat7_mc");
    GB_vue = dwaWybory(QStringLiteral(" Rozliczenie VAT-UE "), "Kwartalnie", "Miesięcznie", RB_vue_kw, RB_vue_mc,
                       "RB_vue_kw", "RB_vue_mc");
    GB_v27 = dwaWybory(QStringLiteral(" Rozliczenie VAT-27 "), "Kwartalnie", "Miesięcznie", RB_v27_kw, RB_v27_mc,
                       "RB_v27_kw", "RB_v27_mc");
    lp->addWidget(GB_vat7);
    lp->addWidget(GB_vue);
    lp->addWidget(GB_v27);
    lp->addWidget(dwaWybory(QStringLiteral(" Podatek dochodowy "), "Ryczałt", "Zasady ogólne", RB_ryczalt, RB_zas_og,
                            "RB_ryczalt", "RB_zas_og"));
    lp->addWidget(dwaWybory(QStringLiteral(" Mały podatnik "), "Tak", "Nie", RB_mp_tak, RB_mp_nie, "RB_mp_tak",
                            "RB_mp_nie"));
    auto *form2 = new QFormLayout;
    auto edycja2 = [&](const char *nazwa, const char *etykieta, int dlugosc) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(dlugosc);
        form2->addRow(QString::fromUtf8(etykieta), e);
        return e;
    };
    Edit_nazwa_b = edycja2("Edit_nazwa_b", "Nazwa na przelew", 50);
    Edit_adres_b = edycja2("Edit_adres_b", "Adres na przelew", 50);
    Edit_konto = edycja2("Edit_konto", "Konto bankowe", 40);
    Edit_mikrorach = edycja2("Edit_mikrorach", "Mikrorachunek", 40);
    Edit_email = edycja2("Edit_email", "e-mail", 50);
    lp->addLayout(form2);
    lp->addStretch(1);
    ScrollBox_firma->setWidget(panel);

    // This choice and the year beside it say how a row is saved and are not part of the row.
    // zPanelu leaves them out, so altering only them does not count as an unsaved change.
    CB_zapisz_jako = new QComboBox(tab1);
    CB_zapisz_jako->setObjectName(QStringLiteral("CB_zapisz_jako"));
    CB_zapisz_jako->addItems({kPoprawka, kZmiana});
    rok_f = new QSpinBox(tab1);
    rok_f->setObjectName(QStringLiteral("rok_f"));
    rok_f->setRange(2000, 2100);
    dialogi::pilnujLiczby(rok_f);
    // Hidden at first because the list starts on the correction. The handler wired in budujUklad
    // shows the year while index 1 is selected.
    rok_f->hide();
    Button_zapisz = new QPushButton(QStringLiteral("Zapisz [PgDn]"), tab1);
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    Button_usun = new QPushButton(QStringLiteral("Usuń wpis"), tab1);
    Button_usun->setObjectName(QStringLiteral("Button_usun"));
    // Unlike the two buttons above, this one belongs to the screen and not to the first page, so
    // it stays in view on each tab. budujUklad puts it under the pages.
    Button_esc = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    // Inside a dialog, an auto-default button could be pressed by Enter typed in a field. On this
    // screen Enter moves to the next field, see eventFilter.
    for (QPushButton *b : {Button_zapisz, Button_usun, Button_esc})
        b->setAutoDefault(false);

    auto *split = new QSplitter(tab1);
    split->addWidget(DBGrid_firma);
    split->addWidget(ScrollBox_firma);
    // When the splitter is widened, the extra width is shared 2 to 3 between grid and fields: of
    // 500 more pixels about 200 go to the grid and 300 to the fields.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto *l1 = new QVBoxLayout(tab1);
    l1->addWidget(split, 1);
    auto *hz = new QHBoxLayout;
    hz->addWidget(Button_usun);
    hz->addStretch(1);
    hz->addWidget(new QLabel(QStringLiteral("Zapisz jako"), tab1));
    hz->addWidget(CB_zapisz_jako);
    hz->addWidget(rok_f);
    hz->addWidget(Button_zapisz);
    l1->addLayout(hz);
}

void TForm_firma::budujKsiegi()
{
    // ---- tab 2: the books ----
    auto *tab2 = new QWidget;
    PageControl1->addTab(tab2, QStringLiteral("Lista ksiąg  [Alt-2]"));
    DBGrid_ksiegi = new grids::TJvDBGrid(tab2);
    DBGrid_ksiegi->setObjectName(QStringLiteral("DBGrid_ksiegi"));
    DBGrid_ksiegi->setDataSet(&CDS_ksiegi);
    Panel_ksiegi = new QGroupBox(tab2);
    Panel_ksiegi->setObjectName(QStringLiteral("Panel_ksiegi"));
    auto *fk = new QFormLayout(Panel_ksiegi);
    Edit_nazwa_ks = new QLineEdit(Panel_ksiegi);
    Edit_nazwa_ks->setObjectName(QStringLiteral("Edit_nazwa_ks"));
    Edit_nazwa_ks->setMaxLength(50);
    fk->addRow(QStringLiteral("Nazwa"), Edit_nazwa_ks);
    // Makes one year field of the book's panel. Both years share the range 2000 to 2100, and a
    // value set from outside it is pulled to the nearer end.
    auto rokKsiegi = [&](const char *nazwa, const char *etykieta) {
        auto *sp = new QSpinBox(Panel_ksiegi);
        sp->setObjectName(QString::fromLatin1(nazwa));
        sp->setRange(2000, 2100);
        // "20" left on the way to 2024 is refused, not the year before put
        // back over it without a word
        dialogi::pilnujLiczby(sp);
        fk->addRow(QString::fromUtf8(etykieta), sp);
        return sp;
    };
    VE_od_roku = rokKsiegi("VE_od_roku", "Aktywna od roku");
    VE_do_roku = rokKsiegi("VE_do_roku", "do roku");
    VE_nr_baz = new QSpinBox(Panel_ksiegi);
    VE_nr_baz->setObjectName(QStringLiteral("VE_nr_baz"));
    VE_nr_baz->setRange(0, 999999);
    // Filled by Button_ks_F4Click with a warning that changing the number renumbers, and cleared
    // for a new book.
    Label_nr_baz = new QLabel(Panel_ksiegi);
    Label_nr_baz->setObjectName(QStringLiteral("Label_nr_baz"));
    fk->addRow(QStringLiteral("Nr bazowy"), VE_nr_baz);
    fk->addRow(QString(), Label_nr_baz);
    Button_ks_zapisz = new QPushButton(QStringLiteral("Zapisz [PgDn]"), Panel_ksiegi);
    Button_ks_zapisz->setObjectName(QStringLiteral("Button_ks_zapisz"));
    Button_ks_anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), Panel_ksiegi);
    Button_ks_anuluj->setObjectName(QStringLiteral("Button_ks_anuluj"));
    auto *hk = new QHBoxLayout;
    hk->addWidget(Button_ks_zapisz);
    hk->addWidget(Button_ks_anuluj);
    fk->addRow(hk);
    // The panel is opened only through panelKsiegi, after the fields have been filled. While it is
    // hidden nacisnij refuses its buttons, so PgDn cannot save a book nobody is editing.
    Panel_ksiegi->hide();
    Button_ks_F3 = new QPushButton(QStringLiteral("Nowa księga [F3]"), tab2);
    Button_ks_F3->setObjectName(QStringLiteral("Button_ks_F3"));
    Button_ks_F4 = new QPushButton(QStringLiteral("Edycja [F4]"), tab2);
    Button_ks_F4->setObjectName(QStringLiteral("Button_ks_F4"));
    Button_ks_Del = new QPushButton(QStringLiteral("Usunięcie [Del]"), tab2);
    Button_ks_Del->setObjectName(QStringLiteral("Button_ks_Del"));
    Button_przenumeruj = new QPushButton(QStringLiteral("Przenumeruj"), tab2);
    Button_przenumeruj->setObjectName(QStringLiteral("Button_przenumeruj"));
    for (QPushButton *b : {Button_ks_F3, Button_ks_F4, Button_ks_Del, Button_przenumeruj, Button_ks_zapisz,
                           Button_ks_anuluj})
        b->setAutoDefault(false);
    auto *l2 = new QVBoxLayout(tab2);
    auto *h2 = new QHBoxLayout;
    h2->addWidget(DBGrid_ksiegi, 3);
    h2->addWidget(Panel_ksiegi, 2);
    l2->addLayout(h2, 1);
    auto *hb2 = new QHBoxLayout;
    for (QPushButton *b : {Button_ks_F3, Button_ks_F4, Button_ks_Del, Button_przenumeruj})
        hb2->addWidget(b);
    hb2->addStretch(1);
    l2->addLayout(hb2);
    connect(Button_ks_F3, &QPushButton::clicked, this, &TForm_firma::Button_ks_F3Click);
    connect(Button_ks_F4, &QPushButton::clicked, this, &TForm_firma::Button_ks_F4Click);
    connect(Button_ks_Del, &QPushButton::clicked, this, &TForm_firma::Button_ks_DelClick);
    connect(Button_ks_zapisz, &QPushButton::clicked, this, &TForm_firma::Button_ks_zapiszClick);
    connect(Button_ks_anuluj, &QPushButton::clicked, this, &TForm_firma::Button_ks_anulujClick);
    connect(Button_przenumeruj, &QPushButton::clicked, this, &TForm_firma::Button_przenumerujClick);
}

void TForm_firma::budujWspolnikow()
{
    // ---- tab 3: the partners ----
    auto *tab3 = new QWidget;
    PageControl1->addTab(tab3, QStringLiteral("Lista wspólników [Alt-3]"));
    DBGrid_wsp = new grids::TJvDBGrid(tab3);
    DBGrid_wsp->setObjectName(QStringLiteral("DBGrid_wsp"));
    DBGrid_wsp->setDataSet(&CDS_wsp);
    Panel_wsp = new QGroupBox(tab3);
    Panel_wsp->setObjectName(QStringLiteral("Panel_wsp"));
    auto *pw = new QVBoxLayout(Panel_wsp);
    auto *sw = new QScrollArea(Panel_wsp);
    sw->setWidgetResizable(true);
    auto *trescWsp = new QWidget;
    auto *fw = new QFormLayout(trescWsp);
    // Same as edycja on the first page, but for the partner's form inside the scroll area.
    auto edycjaWsp = [&](const char *nazwa, const char *etykieta, int dlugosc) {
        auto *e = new QLineEdit(trescWsp);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(dlugosc);
        fw->addRow(QString::fromUtf8(etykieta), e);
        return e;
    };
    // The range comes from the same module that later parses the share in Button_wsp_zapiszClick,
    // so the field and the check draw on one source.
    VE_udzial = new kwoty::PoleKwoty(QStringLiteral("VE_udzial"), wspolnicy_firmy::zakresUdzialu(), trescWsp);
    // a share is shown as it is typed, "33,333", without digit groups
    VE_udzial->ustawOdstepy(false);
    fw->addRow(QStringLiteral("Udział %"), VE_udzial);
    Edit_wsp_nazwisko = edycjaWsp("Edit_wsp_nazwisko", "Nazwisko", 40);
    Edit_wsp_imie = edycjaWsp("Edit_wsp_imie", "Imię", 30);
    DE_wsp_data_ur = new dialogi::PoleDaty(QStringLiteral("DE_wsp_data_ur"), true, trescWsp);
    DE_wsp_data_ur->setCalendarPopup(true);
    fw->addRow(QStringLiteral("Data urodzenia"), DE_wsp_data_ur);
    Edit_wsp_nip = edycjaWsp("Edit_wsp_nip", "NIP", 15);
    Edit_wsp_nip->setValidator(new QRegularExpressionValidator(kCyfryNumeru, Edit_wsp_nip));
    auto *hwus = new QHBoxLayout;
    VE_wsp_id_us = new QSpinBox(trescWsp);
    VE_wsp_id_us->setObjectName(QStringLiteral("VE_wsp_id_us"));
    VE_wsp_id_us->setRange(1, 9999);
    dialogi::pilnujLiczby(VE_wsp_id_us);
    hwus->addWidget(VE_wsp_id_us);
    Label_wsp_us = new QLabel(trescWsp);
    Label_wsp_us->setObjectName(QStringLiteral("Label_wsp_us"));
    hwus->addWidget(Label_wsp_us, 1);
    fw->addRow(QStringLiteral("Urząd Skarbowy"), hwus);
    GB_pit = new QGroupBox(QStringLiteral(" Podatek dochodowy "), trescWsp);
    GB_pit->setObjectName(QStringLiteral("GB_pit"));
    auto *lpit = new QVBoxLayout(GB_pit);
    Label_rok_pit = new QLabel(GB_pit);
    Label_rok_pit->setObjectName(QStringLiteral("Label_rok_pit"));
    lpit->addWidget(Label_rok_pit);
    Label_ryczalt = new QLabel(QStringLiteral("RYCZAŁT"), GB_pit);
    Label_ryczalt->setObjectName(QStringLiteral("Label_ryczalt"));
    lpit->addWidget(Label_ryczalt);
    GB_typ = dwaWybory(QString(), "Liniowy", "Wg skali", RB_liniowy, RB_skala, "RB_liniowy", "RB_skala");
    GB_ulga = dwaWybory(QStringLiteral(" Kwota wolna "), "Uwzglednić", "Nie uwzględniać", RB_ulga_tak, RB_ulga_nie,
                        "RB_ulga_tak", "RB_ulga_nie");
    // Monthly comes first here, the reverse of the VAT boxes on the first page, because the stored
    // flag is miesiecznie. The first button has to stay the one that stands for true.
    GB_okres = dwaWybory(QString(), "Miesięcznie", "Kwartalnie", RB_miesiecznie, RB_kwartalnie, "RB_miesiecznie",
                         "RB_kwartalnie");
    for (QGroupBox *g : {GB_typ, GB_ulga, GB_okres})
        lpit->addWidget(g);
    fw->addRow(GB_pit);
    Edit_wsp_kraj = edycjaWsp("Edit_wsp_kraj", "Kraj", 20);
    Edit_wsp_woj = edycjaWsp("Edit_wsp_woj", "Województwo", 30);
    Edit_wsp_powiat = edycjaWsp("Edit_wsp_powiat", "Powiat", 40);
    Edit_wsp_gmina = edycjaWsp("Edit_wsp_gmina", "Gmina", 40);
    Edit_wsp_ulica = edycjaWsp("Edit_wsp_ulica", "Ulica", 40);
    Edit_wsp_nr_d = edycjaWsp("Edit_wsp_nr_d", "Nr domu", 10);
    Edit_wsp_nr_l = edycjaWsp("Edit_wsp_nr_l", "Nr lokalu", 10);
    Edit_wsp_miasto = edycjaWsp("Edit_wsp_miasto", "Miejscowość", 40);
    Edit_wsp_kod_p = edycjaWsp("Edit_wsp_kod_p", "Kod pocztowy", 10);
    Edit_wsp_poczta = edycjaWsp("Edit_wsp_poczta", "Poczta", 40);
    Edit_wsp_konto = edycjaWsp("Edit_wsp_konto", "Konto bankowe", 40);
    Edit_wsp_mikrorach = edycjaWsp("Edit_wsp_mikrorach", "Mikrorachunek", 40);
    Edit_wsp_nazwa_b = edycjaWsp("Edit_wsp_nazwa_b", "Nazwa na przelew", 50);
    Edit_wsp_adres_b = edycjaWsp("Edit_wsp_adres_b", "Adres na przelew", 50);
    sw->setWidget(trescWsp);
    pw->addWidget(sw, 1);
    Button_wsp_zapisz = new QPushButton(QStringLiteral("Zapisz [PgDn]"), Panel_wsp);
    Button_wsp_zapisz->setObjectName(QStringLiteral("Button_wsp_zapisz"));
    Button_wsp_anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), Panel_wsp);
    Button_wsp_anuluj->setObjectName(QStringLiteral("Button_wsp_anuluj"));
    auto *hw = new QHBoxLayout;
    hw->addWidget(Button_wsp_zapisz);
    hw->addWidget(Button_wsp_anuluj);
    pw->addLayout(hw);
    // Kept hidden until panelWspolnika opens it for a new or an existing partner.
    Panel_wsp->hide();
    Button_wsp_F3 = new QPushButton(QStringLiteral("Nowy wspólnik [F3]"), tab3);
    Button_wsp_F3->setObjectName(QStringLiteral("Button_wsp_F3"));
    Button_wsp_F4 = new QPushButton(QStringLiteral("Edycja [F4]"), tab3);
    Button_wsp_F4->setObjectName(QStringLiteral("Button_wsp_F4"));
    Button_wsp_Del = new QPushButton(QStringLiteral("Usunięcie [Del]"), tab3);
    Button_wsp_Del->setObjectName(QStringLiteral("Button_wsp_Del"));
    for (QPushButton *b : {Button_wsp_F3, Button_wsp_F4, Button_wsp_Del, Button_wsp_zapisz, Button_wsp_anuluj})
        b->setAutoDefault(false);
    auto *l3 = new QVBoxLayout(tab3);
    auto *h3 = new QHBoxLayout;
    h3->addWidget(DBGrid_wsp, 3);
    h3->addWidget(Panel_wsp, 2);
    l3->addLayout(h3, 1);
    auto *hb3 = new QHBoxLayout;
    for (QPushButton *b : {Button_wsp_F3, Button_wsp_F4, Button_wsp_Del})
        hb3->addWidget(b);
    hb3->addStretch(1);
    l3->addLayout(hb3);
    connect(Button_wsp_F3, &QPushButton::clicked, this, &TForm_firma::Button_wsp_F3Click);
    connect(Button_wsp_F4, &QPushButton::clicked, this, &TForm_firma::Button_wsp_F4Click);
    connect(Button_wsp_Del, &QPushButton::clicked, this, &TForm_firma::Button_wsp_DelClick);
    connect(Button_wsp_zapisz, &QPushButton::clicked, this, &TForm_firma::Button_wsp_zapiszClick);
    connect(Button_wsp_anuluj, &QPushButton::clicked, this, &TForm_firma::Button_wsp_anulujClick);
    // Shows the name of the tax office as its code changes, also while the panel is being filled.
    // A failed lookup must not interrupt typing, so the exception ends here and the label shows
    // "<BRAK>".
    connect(VE_wsp_id_us, &QSpinBox::valueChanged, this, [this](int kod) {
        Tdm &d = dm();
        if (!d.FBCONNm)
            return;
        try {
            Label_wsp_us->setText(Tdm::get_urz_sk(*d.FBCONNm, kod).nazwa);
        } catch (const std::exception &) {
            Label_wsp_us->setText(QStringLiteral("<BRAK>"));
        }
    });
    // The tax-free amount belongs to the scale only.
    connect(RB_skala, &QRadioButton::toggled, this, [this](bool skala) { GB_ulga->setEnabled(skala); });
}

// The pages over the close button; the first page's buttons and fields wired.
void TForm_firma::budujUklad()
{
    // The screen's own layout holds the pages, which take the spare height, and below them the row
    // with the close button.
    auto *v = new QVBoxLayout(this);
    // Room for the title bar the main window lays over a docked screen.
    v->setContentsMargins(4, 26, 4, 4);
    v->addWidget(PageControl1, 1);
    auto *hd = new QHBoxLayout;
    hd->addStretch(1);
    hd->addWidget(Button_esc);
    v->addLayout(hd);

    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_firma::Button_zapiszClick);
    connect(Button_usun, &QPushButton::clicked, this, &TForm_firma::Button_usunClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_firma::Button_escClick);
    connect(Button_lista_us, &QPushButton::clicked, this, &TForm_firma::Button_lista_usClick);
    // Follows typing and the arrows. wypelnij also calls pokazUrzad itself, because setting a
    // value equal to the present one sends no signal.
    connect(VE_id_us, &QSpinBox::valueChanged, this, &TForm_firma::pokazUrzad);
    // Remembers that the user, not the program, changed the office. With m_wypelniam set the flag
    // keeps its value; otherwise any change turns it on, and it stays on even if the old code is
    // typed back. Button_zapiszClick reads it to decide whether to confirm the office. The next
    // connection does the same for the partner.
    connect(VE_id_us, &QSpinBox::valueChanged, this, [this] { m_urzadWybrany = m_urzadWybrany || !m_wypelniam; });
    connect(VE_wsp_id_us, &QSpinBox::valueChanged, this,
            [this] { m_urzadWspWybrany = m_urzadWspWybrany || !m_wypelniam; });
    // Index 1 is kZmiana, the only way of saving that needs a year.
    connect(CB_zapisz_jako, &QComboBox::currentIndexChanged, this,
            [this](int i) { rok_f->setVisible(i == 1); });
    // One connection is enough, since the two buttons exclude each other. A disabled field keeps
    // its text and zPanelu still reads it, so switching the kind of taxpayer to and fro loses
    // nothing typed.
    connect(RB_osf, &QRadioButton::toggled, this, [this](bool osf) {
        // A natural person is named by surname, first name and birth date.
        for (QWidget *w : {static_cast<QWidget *>(Edit_nazwisko), static_cast<QWidget *>(Edit_imie),
                           static_cast<QWidget *>(DE_data_ur)})
            w->setEnabled(osf);
        Edit_nazwa->setEnabled(!osf);
        Edit_regon->setEnabled(!osf);
    });
    // Each move of the grid's cursor refills the fields from the new row. Code that reloads or
    // closes the data set takes this handler off first.
    CDS_firma.afterScroll = [this](dane::ClientDataSet &) { wypelnij(); };
    // The screen's keys act whichever of its controls has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The loop above covers only descendants, so the screen adds itself for keys that are
    // delivered to it directly.
    installEventFilter(this);
}

// The data sets are members and are destroyed before the base class deletes the child widgets. The
// grids are therefore unlinked here, or they would still point to data sets already gone, and the
// handler is dropped so that nothing calls wypelnij during the teardown.
TForm_firma::~TForm_firma()
{
    CDS_firma.afterScroll = nullptr;
    DBGrid_firma->setDataSet(nullptr);
    DBGrid_ksiegi->setDataSet(nullptr);
    DBGrid_wsp->setDataSet(nullptr);
}

// Reloads the books with the work year as parameter and puts the cursor on the book with this ID.
// Pass 0 when no particular row is wanted.
void TForm_firma::odswiez_ksiegi(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    const refekt r = grids::wczytajZapytanie(CDS_ksiegi, *d.FBCONNf, ksiegi_firmy::sqlListy(),
                                             ksiegi_firmy::parametryListy(okres.rok));
    // On a failed read the error is shown and the cursor is left alone, since there may be no rows
    // to move in.
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    // A positive ID is looked up first. Zero, or an ID no longer in the list, falls back to the
    // first row.
    if (id <= 0 || !CDS_ksiegi.locate("ID", {db::Value(id)}))
        CDS_ksiegi.first();
}

// Opens or closes the book's panel and locks or frees the list, its buttons and the tabs with it.
// The fields must already hold their starting values when it is opened, because their state is
// recorded here.
void TForm_firma::panelKsiegi(bool otwarty)
{
    Panel_ksiegi->setVisible(otwarty);
    // The panel is modal within the screen.
    PageControl1->tabBar()->setEnabled(!otwarty);
    for (QWidget *w : {static_cast<QWidget *>(DBGrid_ksiegi), static_cast<QWidget *>(Button_ks_F3),
                       static_cast<QWidget *>(Button_ks_F4), static_cast<QWidget *>(Button_ks_Del),
                       static_cast<QWidget *>(Button_przenumeruj)})
        w->setEnabled(!otwarty);
    if (otwarty) {
        // This snapshot is what Button_ks_anulujClick compares with. Values set after this point
        // would look like the user's changes and bring up the question on cancelling.
        m_naPaneluKsiegi = dialogi::stanPol(Panel_ksiegi);
        Edit_nazwa_ks->setFocus();
    } else {
        DBGrid_ksiegi->setFocus();
    }
}

// Prepares the panel for a new book. iksi is 0 as there is no row yet, and old_nr_baz is 0 to
// match the starting number in the field.
void TForm_firma::Button_ks_F3Click()
{
    iksi = 0;
    old_nr_baz = 0;
    Panel_ksiegi->setTitle(QStringLiteral(" Dane nowej księgi "));
    Edit_nazwa_ks->setText(QStringLiteral("Nowa księga"));
    VE_od_roku->setValue(okres.rok);
    // The top of the field's range, so a new book starts with the latest end year that can be
    // entered.
    VE_do_roku->setValue(2100);
    VE_nr_baz->setValue(0);
    Label_nr_baz->clear();
    panelKsiegi(true);
}

// Copies the current row into the panel. Its ID and present base number are kept in members, since
// the save needs to know which row is edited and what the number was before.
void TForm_firma::Button_ks_F4Click()
{
    if (!CDS_ksiegi.active() || CDS_ksiegi.isEmpty())
        return;
    iksi = CDS_ksiegi.fieldByName("ID").asInteger();
    old_nr_baz = CDS_ksiegi.fieldByName("NR_BAZOWY").asInteger();
    Panel_ksiegi->setTitle(QStringLiteral(" Dane księgi - edycja "));
    Edit_nazwa_ks->setText(CDS_ksiegi.fieldByName("NAZWA").asString().trimmed());
    // The years are read as text and converted. Text that is not a number gives 0, which the field
    // raises to 2000.
    VE_od_roku->setValue(CDS_ksiegi.fieldByName("OD_ROKU").asString().trimmed().toInt());
    VE_do_roku->setValue(CDS_ksiegi.fieldByName("DO_ROKU").asString().trimmed().toInt());
    // Field and old_nr_baz start equal, so at saving a difference between nr_bazowy and old_nr_baz
    // means the user changed the number.
    VE_nr_baz->setValue(old_nr_baz);
    Label_nr_baz->setText(QStringLiteral("(zmiana spowoduje przenumerowanie)"));
    panelKsiegi(true);
}

// Gathers the panel into a Ksiega, lets the module refuse it, then writes it. The refusal is
// tested before the connection is used, and the panel then stays open with what was typed.
void TForm_firma::Button_ks_zapiszClick()
{
    Tdm &d = dm();
    ksiegi_firmy::Ksiega k;
    k.iksi = iksi;
    k.nazwa = Edit_nazwa_ks->text();
    k.od_roku = VE_od_roku->value();
    k.do_roku = VE_do_roku->value();
    k.nr_bazowy = VE_nr_baz->value();
    k.old_nr_baz = old_nr_baz;
    const QString odmowa = ksiegi_firmy::odmowaZapisu(k);
    if (!odmowa.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), odmowa, QString(), clYellow, clBlack);
        Edit_nazwa_ks->setFocus();
        return;
    }
    if (!d.FBCONNf)
        return;
    // Besides the book itself the save gets the work year, the firm's income-tax setting for that
    // year and the operator's login.
    const refekt r = ksiegi_firmy::zapisz(*d.FBCONNf, k, okres.rok, Tdm::get_rozl_pit(*d.FBCONNf, okres.rok),
                                          login_operatora);
    if (!r.ok)
        pokazBlad(this, QStringLiteral("Zapis nie powiódł się"), r.text, dialogi::kolory::clWhite);
    panelKsiegi(false);
    // A successful save returns the row's ID, which matters for a new book that had none. After an
    // error the cursor goes back to the edited book, or to the first row when it was a new one, as
    // iksi is then 0.
    odswiez_ksiegi(r.ok ? r.id : iksi);
}

// The helper gets the panel, the snapshot from its opening and a way to save. When it returns
// false the panel must stay open; otherwise it is closed and the list freed.
void TForm_firma::Button_ks_anulujClick()
{
    if (!dialogi::zamknacBezZmian(Panel_ksiegi, m_naPaneluKsiegi, [this] { Button_ks_zapiszClick(); }))
        return;
    panelKsiegi(false);
}

void TForm_firma::Button_ks_DelClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_ksiegi.active() || CDS_ksiegi.isEmpty())
        return;
    const int id = CDS_ksiegi.fieldByName("ID").asInteger();
    // The last book cannot be deleted. The count comes from the loaded list, so this is tested
    // before the question is asked.
    if (CDS_ksiegi.recordCount() <= 1) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Nie można usunąć jedynej księgi"), QString(),
                     clYellow, clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"),
                  QStringLiteral("OSTRZEŻENIE: Usunięcie księgi skasuje zapisy w niej wykonane!"), 2, u'!'))
        return;
    const refekt r = ksiegi_firmy::usun(*d.FBCONNf, id, login_operatora);
    // The result has two kinds of failure. An id of -1 marks a refusal, shown as a plain notice
    // with its reason; any other failure is shown as an error.
    if (!r.ok && r.id == -1)
        d.pokaz_info(this, QStringLiteral("UWAGA"), r.text, QString(), clYellow, clBlack);
    else if (!r.ok)
        pokazBlad(this, QStringLiteral("Kasowanie nie powiodło się"), r.text, dialogi::kolory::clWhite);
    // Reloaded after a failure too, so the list shows what the database holds. The deleted row
    // cannot be found again, hence 0 and the first row.
    odswiez_ksiegi(0);
}

// Renumbers the current book in the work year from the base number stored in its row, without
// opening the panel.
void TForm_firma::Button_przenumerujClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_ksiegi.active() || CDS_ksiegi.isEmpty())
        return;
    d.czekaj(true, QStringLiteral("Przenumerowuję..."));
    // The screen is disabled for the time of the work, so no second command can be started from
    // it. It must be enabled again on success and on failure, and before the error is shown.
    setEnabled(false);
    const refekt r = ksiegi_firmy::przenumeruj_ksiege(*d.FBCONNf, CDS_ksiegi.fieldByName("ID").asInteger(), okres.rok,
                                                      CDS_ksiegi.fieldByName("NR_BAZOWY").asInteger(),
                                                      Tdm::get_rozl_pit(*d.FBCONNf, okres.rok));
    setEnabled(true);
    d.czekaj(false);
    if (!r.ok)
        pokazBlad(this, QStringLiteral("Przenumerowanie nie powiodło się"), r.text, dialogi::kolory::clWhite);
    // Disabling the screen takes the focus from its controls, so it is given back to the list.
    DBGrid_ksiegi->setFocus();
}

// Counterpart of odswiez_ksiegi for the partners. The list's query takes no year; the year comes
// in only when a single partner is read or saved.
void TForm_firma::odswiez_wspolnikow(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    const refekt r = grids::wczytajZapytanie(CDS_wsp, *d.FBCONNf, wspolnicy_firmy::sqlListy());
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    if (id <= 0 || !CDS_wsp.locate("ID", {db::Value(id)}))
        CDS_wsp.first();
}

// Works as panelKsiegi does, but leaves the focus on opening to the caller: a new partner starts
// at the share, an existing one at the surname. The fields must be filled before it is opened.
void TForm_firma::panelWspolnika(bool otwarty)
{
    Panel_wsp->setVisible(otwarty);
    // The panel is modal within the screen.
    PageControl1->tabBar()->setEnabled(!otwarty);
    for (QWidget *w : {static_cast<QWidget *>(DBGrid_wsp), static_cast<QWidget *>(Button_wsp_F3),
                       static_cast<QWidget *>(Button_wsp_F4), static_cast<QWidget *>(Button_wsp_Del)})
        w->setEnabled(!otwarty);
    if (otwarty)
        m_naPaneluWsp = dialogi::stanPol(Panel_wsp);
    else
        DBGrid_wsp->setFocus();
}

// Puts a partner into the panel's fields, for both a new and an existing one. zasadyOgolne decides
// whether the tax choices are shown or the lump-sum label in their place.
void TForm_firma::wypelnijWspolnika(const wspolnicy_firmy::Wspolnik &w, bool zasadyOgolne)
{
    Edit_wsp_nazwisko->setText(w.nazwisko);
    Edit_wsp_imie->setText(w.imie);
    DE_wsp_data_ur->ustawDate(w.data_ur);
    VE_udzial->ustawKwote(w.udzial);
    Edit_wsp_nip->setText(w.nip);
    // While this flag is up, the change of the office code is not taken for the user's choice. It
    // has to enclose setValue, because the signal is handled during that call.
    m_wypelniam = true;
    VE_wsp_id_us->setValue(w.id_us);
    m_wypelniam = false;
    // A choice left from a partner edited before must not count for this one.
    m_urzadWspWybrany = false;
    Edit_wsp_kraj->setText(w.kraj);
    Edit_wsp_woj->setText(w.woj);
    Edit_wsp_powiat->setText(w.powiat);
    Edit_wsp_gmina->setText(w.gmina);
    Edit_wsp_ulica->setText(w.ulica);
    Edit_wsp_nr_d->setText(w.nr_d);
    Edit_wsp_nr_l->setText(w.nr_l);
    Edit_wsp_miasto->setText(w.miasto);
    Edit_wsp_kod_p->setText(w.kod_p);
    Edit_wsp_poczta->setText(w.poczta);
    Edit_wsp_konto->setText(w.konto);
    Edit_wsp_mikrorach->setText(w.mikrorach);
    Edit_wsp_nazwa_b->setText(w.nazwa_b);
    Edit_wsp_adres_b->setText(w.adres_b);
    (w.liniowy ? RB_liniowy : RB_skala)->setChecked(true);
    (w.ulga ? RB_ulga_tak : RB_ulga_nie)->setChecked(true);
    (w.miesiecznie ? RB_miesiecznie : RB_kwartalnie)->setChecked(true);
    // Set directly, because checking a button that is already checked sends no toggled signal and
    // the handler on RB_skala would not run.
    GB_ulga->setEnabled(!w.liniowy);
    // A lump-sum firm has no choice of income-tax type.
    for (QGroupBox *g : {GB_typ, GB_ulga, GB_okres})
        g->setVisible(zasadyOgolne);
    Label_ryczalt->setVisible(!zasadyOgolne);
}

// Opens the panel for a new partner. Both IDs are zeroed, so that those of a partner edited
// earlier are not carried into this save.
void TForm_firma::Button_wsp_F3Click()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    iwsp = 0;
    ipit = 0;
    Panel_wsp->setTitle(QStringLiteral(" Dane nowego wspólnika "));
    wspolnicy_firmy::Wspolnik w;
    // The proposed share depends on how many partners the list already has. If the list could not
    // be loaded the count is taken as 0.
    w.udzial = wspolnicy_firmy::udzialNowego(CDS_wsp.active() ? CDS_wsp.recordCount() : 0);
    wypelnijWspolnika(w, Tdm::get_rozl_pit(*d.FBCONNf, okres.rok));
    panelWspolnika(true);
    VE_udzial->setFocus();
    // The proposal is selected, so typing a share replaces it at once.
    VE_udzial->selectAll();
}

// Reads the partner afresh from the database by ID and work year, since the panel needs more than
// the list's row, among other things the ID kept in ipit.
void TForm_firma::Button_wsp_F4Click()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_wsp.active() || CDS_wsp.isEmpty())
        return;
    const Wynik<wspolnicy_firmy::Wspolnik> wczytany =
        wspolnicy_firmy::wczytaj(*d.FBCONNf, CDS_wsp.fieldByName("ID").asInteger(), okres.rok);
    // A failed read has to leave here: below, the result is dereferenced and its IDs are taken
    // over.
    if (!pokazBlad(this, QStringLiteral("Wystąpił błąd"), wczytany, dialogi::kolory::clWhite))
        return;
    const wspolnicy_firmy::Wspolnik &w = *wczytany;
    iwsp = w.iwsp;
    ipit = w.ipit;
    Panel_wsp->setTitle(QStringLiteral(" Dane wspólnika - edycja"));
    wypelnijWspolnika(w, Tdm::get_rozl_pit(*d.FBCONNf, okres.rok));
    panelWspolnika(true);
    Edit_wsp_nazwisko->setFocus();
}

// Gathers the panel into a Wspolnik and checks it in two steps, the share first and then the rest,
// before writing. The panel is closed only after a successful save.
void TForm_firma::Button_wsp_zapiszClick()
{
    Tdm &d = dm();
    wspolnicy_firmy::Wspolnik w;
    w.iwsp = iwsp;
    w.ipit = ipit;
    w.nazwisko = Edit_wsp_nazwisko->text();
    w.imie = Edit_wsp_imie->text();
    w.data_ur = DE_wsp_data_ur->data();
    // The share is parsed from the text in the field, and an empty result means that it cannot be
    // read as one.
    const std::optional<Money> udzial = wspolnicy_firmy::czytajUdzial(VE_udzial->text());
    // A stand-by value that only completes the structure. An unreadable share returns below, so
    // this value is not written.
    w.udzial = udzial.value_or(Money());
    w.nip = Edit_wsp_nip->text();
    w.id_us = VE_wsp_id_us->value();
    w.kraj = Edit_wsp_kraj->text();
    w.woj = Edit_wsp_woj->text();
    w.powiat = Edit_wsp_powiat->text();
    w.gmina = Edit_wsp_gmina->text();
    w.ulica = Edit_wsp_ulica->text();
    w.nr_d = Edit_wsp_nr_d->text();
    w.nr_l = Edit_wsp_nr_l->text();
    w.miasto = Edit_wsp_miasto->text();
    w.kod_p = Edit_wsp_kod_p->text();
    w.poczta = Edit_wsp_poczta->text();
    w.konto = Edit_wsp_konto->text();
    w.mikrorach = Edit_wsp_mikrorach->text();
    w.nazwa_b = Edit_wsp_nazwa_b->text();
    w.adres_b = Edit_wsp_adres_b->text();
    w.liniowy = RB_liniowy->isChecked();
    w.ulga = RB_ulga_tak->isChecked();
    w.miesiecznie = RB_miesiecznie->isChecked();
    if (!udzial) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), wspolnicy_firmy::odmowaUdzialu(), QString(), clYellow, clBlack);
        VE_udzial->setFocus();
        VE_udzial->selectAll();
        return;
    }
    // The module's refusal is shown with its reason. The cursor then goes to the surname if that
    // is blank, otherwise to the first name.
    const QString odmowa = wspolnicy_firmy::odmowaZapisu(w);
    if (!odmowa.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), odmowa, QString(), clYellow, clBlack);
        (Edit_wsp_nazwisko->text().trimmed().isEmpty() ? Edit_wsp_nazwisko : Edit_wsp_imie)->setFocus();
        return;
    }
    if (!d.FBCONNf)
        return;
    const refekt r = wspolnicy_firmy::zapisz(*d.FBCONNf, w, okres.rok, login_operatora);
    if (!r.ok) {
        // nothing was written: the panel stays with what was typed
        pokazBlad(this, QStringLiteral("Zapis nie powiódł się"), r.text, dialogi::kolory::clWhite);
        Edit_wsp_nazwisko->setFocus();
        return;
    }
    // Done only when the user changed the office in this panel, and after the save, because a new
    // partner gets its ID only from the result.
    if (m_urzadWspWybrany)
        d.potwierdz_urzad(r.id, w.id_us);
    panelWspolnika(false);
    odswiez_wspolnikow(r.id);
    // Comes last, when the new share is already stored and counts in the sum.
    ostrzezUdzialy();
}

// Warns when the stored shares do not add up; an empty text from the module means there is nothing
// to say. The partner is already saved, so this is a notice and not a refusal. The connection is
// used without a test, so a caller must have made one, as Button_wsp_zapiszClick does.
void TForm_firma::ostrzezUdzialy()
{
    Tdm &d = dm();
    try {
        const QString o = wspolnicy_firmy::ostrzezenieUdzialow(wspolnicy_firmy::sumaUdzialow(*d.FBCONNf));
        if (!o.isEmpty())
            d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Suma udziałów nie równa się 100%"), o,
                         clYellow, clBlack);
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
    }
}

// Same course as cancelling a book: a false answer keeps the panel open.
void TForm_firma::Button_wsp_anulujClick()
{
    if (!dialogi::zamknacBezZmian(Panel_wsp, m_naPaneluWsp, [this] { Button_wsp_zapiszClick(); }))
        return;
    panelWspolnika(false);
}

void TForm_firma::Button_wsp_DelClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_wsp.active() || CDS_wsp.isEmpty())
        return;
    const int id = CDS_wsp.fieldByName("ID").asInteger();
    // The only partner cannot be deleted, which is told before any question is asked.
    if (CDS_wsp.recordCount() <= 1) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Nie można usunąć jedynego wspólnika"), QString(),
                     clYellow, clBlack);
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"),
                  QStringLiteral("OSTRZEŻENIE: Usunięcie wspólnika skasuje zapisy z nim związane!"), 2, u'!'))
        return;
    const refekt r = wspolnicy_firmy::usun(*d.FBCONNf, id, login_operatora);
    // As with the books, an id of -1 is a refusal with a reason and other failures are errors.
    if (!r.ok && r.id == -1)
        d.pokaz_info(this, QStringLiteral("UWAGA"), r.text, QString(), clYellow, clBlack);
    else if (!r.ok)
        pokazBlad(this, QStringLiteral("Kasowanie nie powiodło się"), r.text, dialogi::kolory::clWhite);
    odswiez_wspolnikow(0);
}

// Only a direct child with that name is looked for, and before the main window has laid it there
// is none, in which case nothing is done.
void TForm_firma::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The title bar the main window laid over the screen spans its width.
    if (auto *tytul = findChild<QLabel *>(QStringLiteral("Panel_tytul"), Qt::FindDirectChildrenOnly))
        tytul->setFixedWidth(width());
}

// Loads the firm's rows twice over: into CDS_firma for the grid and into m_wiersze for the fields.
// Then it places the cursor on the given ID and fills the panel.
void TForm_firma::odswiez(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    // Loading moves the cursor. With the handler on, wypelnij would run against the old m_wiersze,
    // so it stays off until both reads are done.
    CDS_firma.afterScroll = nullptr;
    refekt r = grids::wczytajZapytanie(CDS_firma, *d.FBCONNf, dane_firmy::sqlListy());
    if (r.ok) {
        // This read reports failure by an exception, the one above by its result. The exception is
        // turned into the same result so that both end in one message.
        try {
            m_wiersze = dane_firmy::wczytaj(*d.FBCONNf);
        } catch (const std::exception &e) {
            r.ok = false;
            r.text = tekstBledu(e);
        }
    }
    // Put back before the error is tested, so that the early return does not leave the grid
    // without its handler.
    CDS_firma.afterScroll = [this](dane::ClientDataSet &) { wypelnij(); };
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    // Without a wanted row, or when it is not found, the cursor goes to the last row, not to the
    // first as in the other two lists.
    if (id <= 0 || !CDS_firma.locate("ID", {db::Value(id)}))
        CDS_firma.last();
    // Called directly, as the cursor may already stand on the wanted row and then its move cannot
    // be relied on to fill the fields.
    wypelnij();
}

// Loads the three lists and then sets up their grids. The order matters, and the grid's setup is
// left out for a list whose loading failed, which active() tells.
void TForm_firma::FormShow()
{
    odswiez(0);
    if (CDS_firma.active())
        grids::ustawgrid(*DBGrid_firma, grids::ustaw_nagl(QStringLiteral("FMA")), QStringLiteral("IM"));
    odswiez_ksiegi(0);
    if (CDS_ksiegi.active())
        grids::ustawgrid(*DBGrid_ksiegi, grids::ustaw_nagl(QStringLiteral("KSG")), QStringLiteral("IM"));
    odswiez_wspolnikow(0);
    if (CDS_wsp.active())
        grids::ustawgrid(*DBGrid_wsp, grids::ustaw_nagl(QStringLiteral("WSP")), QStringLiteral("IM"));
    // The partner's tax settings are those of the work year, so the panel names it.
    Label_rok_pit->setText(QStringLiteral("w roku ") + QString::number(okres.rok));
    ScrollBox_firma->verticalScrollBar()->setValue(0);
    PageControl1->setCurrentIndex(0);
    // Ends the waiting notice that pokaz_dane_firmy put up before the screen was built.
    dm().czekaj(false);
    (do_focusa ? do_focusa : static_cast<QWidget *>(DBGrid_firma))->setFocus();
}

// Shows the cursor's row in the fields and takes the snapshot for later comparison. With no rows,
// or a row missing from m_wiersze, the fields are left as they are.
void TForm_firma::wypelnij()
{
    if (!CDS_firma.active() || CDS_firma.isEmpty())
        return;
    const int id = CDS_firma.fieldByName("ID").asInteger();
    // Matched by ID and not by position, so the grid's order need not be that of m_wiersze.
    const auto it = std::find_if(m_wiersze.begin(), m_wiersze.end(),
                                 [id](const dane_firmy::WierszFirmy &w) { return w.id == id; });
    if (it == m_wiersze.end())
        return;
    const dane_firmy::WierszFirmy &w = *it;
    // The next row's starting year bounds this one in the heading, which relies on m_wiersze
    // running by year. With rows from 2019 and 2023, the first is passed 2019 and 2023, the last
    // 2023 and no next year.
    std::optional<int> nastepny;
    if (it + 1 != m_wiersze.end())
        nastepny = (it + 1)->od_r;
    Label_naglowek->setText(dane_firmy::naglowek(w.od_r, nastepny));
    (w.osf ? RB_osf : RB_nieosf)->setChecked(true);
    Edit_nazwa->setText(w.nazwa);
    Edit_regon->setText(w.regon);
    Edit_imie->setText(w.imie);
    Edit_nazwisko->setText(w.nazwisko);
    DE_data_ur->ustawDate(w.data_ur);
    Edit_kraj->setText(w.kraj);
    Edit_woj->setText(w.woj);
    Edit_powiat->setText(w.powiat);
    Edit_gmina->setText(w.gmina);
    Edit_ulica->setText(w.ulica);
    Edit_nr_d->setText(w.nr_d);
    Edit_nr_l->setText(w.nr_l);
    Edit_miasto->setText(w.miasto);
    Edit_kod_p->setText(w.kod_p);
    Edit_poczta->setText(w.poczta);
    // The guard must enclose setValue: its signal would otherwise mark the office as chosen by the
    // user, and the save would confirm an office nobody picked.
    m_wypelniam = true;
    VE_id_us->setValue(w.id_us);
    m_wypelniam = false;
    m_urzadWybrany = false;
    // Needed when two rows have the same office: setValue then changes nothing, and no signal
    // refreshes the name.
    pokazUrzad();
    (w.vat3 ? RB_vat7_kw : RB_vat7_mc)->setChecked(true);
    (w.vue_3 ? RB_vue_kw : RB_vue_mc)->setChecked(true);
    (w.v27_3 ? RB_v27_kw : RB_v27_mc)->setChecked(true);
    (w.ryczalt ? RB_ryczalt : RB_zas_og)->setChecked(true);
    (w.mp ? RB_mp_tak : RB_mp_nie)->setChecked(true);
    Edit_nazwa_b->setText(w.nazwa_b);
    Edit_adres_b->setText(w.adres_b);
    Edit_konto->setText(w.konto);
    Edit_mikrorach->setText(w.mikrorach);
    Edit_email->setText(w.email);
    // The same rule is asked again in Button_usunClick; here it only shows beforehand whether the
    // row may go.
    Button_usun->setEnabled(dane_firmy::moznaUsunac(w.od_r));
    // Each row starts as a correction, so a change chosen for another row is not carried over.
    // Going back to index 0 also hides the year.
    CB_zapisz_jako->setCurrentIndex(0);
    rok_f->setValue(dane_firmy::rokZmiany(w.od_r));
    // Has to be the last step. It is taken from the fields and not from the row, because they may
    // alter a value on the way in: a text over the length limit is cut, an office code of 0
    // becomes 1. Compared with the row itself, that would look like an edit.
    m_naPanelu = zPanelu();
}

// Looks up the office's name in the database behind FBCONNm, not the firm's own. Without that
// connection the label keeps its text; a failed lookup shows "<BRAK>".
void TForm_firma::pokazUrzad()
{
    Tdm &d = dm();
    if (!d.FBCONNm)
        return;
    try {
        Label_us->setText(Tdm::get_urz_sk(*d.FBCONNm, VE_id_us->value()).nazwa);
    } catch (const std::exception &) {
        Label_us->setText(QStringLiteral("<BRAK>"));
    }
}

// Reads the fields back into a row, both for saving and for the comparison in zmienionoPanel. A
// field added to the panel must be added here and in wypelnij, or its edits are neither saved nor
// noticed. The starting year is not on the panel and is not set here.
dane_firmy::WierszFirmy TForm_firma::zPanelu() const
{
    dane_firmy::WierszFirmy w;
    // The ID is 0 when there is no current row. The cast is there because fieldByName cannot be
    // called on a const data set; the value is only read.
    w.id = CDS_firma.active() && !CDS_firma.isEmpty() ? const_cast<dane::ClientDataSet &>(CDS_firma).fieldByName("ID").asInteger() : 0;
    w.osf = RB_osf->isChecked();
    w.nazwa = Edit_nazwa->text();
    w.regon = Edit_regon->text();
    w.imie = Edit_imie->text();
    w.nazwisko = Edit_nazwisko->text();
    w.data_ur = DE_data_ur->data();
    w.kraj = Edit_kraj->text();
    w.woj = Edit_woj->text();
    w.powiat = Edit_powiat->text();
    w.gmina = Edit_gmina->text();
    w.ulica = Edit_ulica->text();
    w.nr_d = Edit_nr_d->text();
    w.nr_l = Edit_nr_l->text();
    w.miasto = Edit_miasto->text();
    w.kod_p = Edit_kod_p->text();
    w.poczta = Edit_poczta->text();
    w.id_us = VE_id_us->value();
    w.vat3 = RB_vat7_kw->isChecked();
    w.vue_3 = RB_vue_kw->isChecked();
    w.v27_3 = RB_v27_kw->isChecked();
    w.ryczalt = RB_ryczalt->isChecked();
    w.mp = RB_mp_tak->isChecked();
    w.nazwa_b = Edit_nazwa_b->text();
    w.adres_b = Edit_adres_b->text();
    w.konto = Edit_konto->text();
    w.mikrorach = Edit_mikrorach->text();
    w.email = Edit_email->text();
    return w;
}

// Saves the panel as a correction of the current row or as a change from the given year, after
// asking. It returns nothing: whether it saved shows in the panel no longer differing from its
// snapshot, which Button_escClick uses.
void TForm_firma::Button_zapiszClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_firma.active() || CDS_firma.isEmpty())
        return;
    const bool zmiana = CB_zapisz_jako->currentIndex() == 1;
    const int rok = rok_f->value();
    try {
        // A change needs a year that has no row yet. With a row from 2023 stored, a change from
        // 2023 is refused, while a correction skips this test.
        if (zmiana && dane_firmy::jestRok(*d.FBCONNf, rok)) {
            d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Tabela zawiera dane firmy"),
                         QStringLiteral("obowiązujące od podanego roku"), clYellow, clBlack);
            DBGrid_firma->setFocus();
            return;
        }
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Zapis nie powiódł się"), e, dialogi::kolory::clWhite);
        return;
    }
    const QString pytanie = QStringLiteral("Zapisać dane jako ")
                            + (zmiana ? QStringLiteral("zmianę od ") + QString::number(rok) + QStringLiteral(" roku?")
                                      : QStringLiteral("poprawkę?"));
    // The question repeats the way of saving and the year, as either is easily overlooked beside
    // the button. Any other answer leaves the panel as typed.
    if (!d.taknie(QStringLiteral("Potwierdź"), pytanie, 1))
        return;
    const dane_firmy::WierszFirmy w = zPanelu();
    const refekt r = dane_firmy::zapisz(*d.FBCONNf, w, zmiana, rok);
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Zapis nie powiódł się"), r.text, dialogi::kolory::clWhite);
        return;
    }
    // Only an office chosen by the user is confirmed, and only once the row is saved. The firm
    // passes 0 where a partner passes its own ID.
    if (m_urzadWybrany)
        d.potwierdz_urzad(0, w.id_us);
    // The data module keeps the firm as the work year sees it.
    d.get_dane_firmy(okres.rok);
    // Reloading on the saved row also takes a new snapshot and clears m_urzadWybrany, so the panel
    // counts as unchanged from here on.
    odswiez(r.id);
}

void TForm_firma::Button_usunClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf || !CDS_firma.active() || CDS_firma.isEmpty())
        return;
    const int id = CDS_firma.fieldByName("ID").asInteger();
    const int od_r = CDS_firma.fieldByName("OD_R").asInteger();
    // Tested again although wypelnij disables the button for such rows, so the rule does not hang
    // on the state of a button.
    if (!dane_firmy::moznaUsunac(od_r))
        return;
    if (!d.taknie(QStringLiteral("Potwierdź"),
                  QStringLiteral("Na pewno usunąć dane z poz. dot. roku ") + QString::number(od_r), 2))
        return;
    const refekt r = dane_firmy::usun(*d.FBCONNf, id);
    if (!r.ok)
        pokazBlad(this, QStringLiteral("Kasowanie nie powiodło się"), r.text, dialogi::kolory::clWhite);
    // The deleted row may have been the one in force for the work year, so the data module reads
    // the firm again before the list is reloaded.
    d.get_dane_firmy(okres.rok);
    odswiez(0);
}

// True when the fields differ from the snapshot wypelnij took. Before the first filling there is
// no snapshot, and without a current row nothing can be saved, so both give false.
bool TForm_firma::zmienionoPanel() const
{
    return m_naPanelu && CDS_firma.active() && !CDS_firma.isEmpty() && zPanelu() != *m_naPanelu;
}

void TForm_firma::Button_escClick()
{
    // The close may be asked for again when the screen is already finished; a second pass must
    // neither ask nor close.
    if (zakonczonyJuz())
        return;
    // What was changed on the panel is asked about, as an entry form asks:
    // closed at once, the old values were back on reopening without a word.
    if (zmienionoPanel()) {
        // The answers are numbers: 1 saves, 2 drops the changes, 4 leaves the focus with the field
        // that refused its content, and anything else returns to the panel.
        switch (dialogi::zapytajOZmiany()) {
        case 1:
            // The save reports nothing back, so its outcome is read from the panel: a successful
            // one reloads the row and takes a new snapshot, and the comparison then finds no
            // difference.
            Button_zapiszClick();
            // not saved (refused, or "Nie" to its question): the panel stays
            if (zmienionoPanel())
                return;
            break;
        case 2:
            break;
        case 4:
            // a field refused what it holds and has the focus with its reason
            return;
        default:
            Edit_nazwa->setFocus();
            return;
        }
    }
    // Taken off before the data set is closed, so that closing it cannot call wypelnij on the way
    // out.
    CDS_firma.afterScroll = nullptr;
    CDS_firma.close();
    zamknij();
}

void TForm_firma::Button_lista_usClick()
{
    // Watched through a QPointer because the list deletes itself when it closes; if it was not
    // opened or is already gone, the pointer is null and there is nothing to wait for.
    QPointer<grids::TForm_grid> lista = pokaz_urzedy_skarbowe(window(), VE_id_us->value(), VE_id_us);
    // The list docks above this screen; the choice waits until it has gone.
    if (lista) {
        // A local loop keeps the program answering while this method waits for the list to be
        // destroyed. Without it the lines below would read the choice before it was made.
        QEventLoop petla;
        connect(lista, &QObject::destroyed, &petla, &QEventLoop::quit);
        petla.exec();
    }
    // Nothing is changed if the list was left without a choice.
    if (dm().urzad_skarbowy.jest) {
        VE_id_us->setValue(dm().urzad_skarbowy.ident);
        // Set by hand, because picking the code already in the field sends no signal, yet it is a
        // choice by the user.
        m_urzadWybrany = true;
    }
    VE_id_us->setFocus();
}

// Sees key presses before the control they are meant for. Returning true consumes the key,
// returning false lets the control handle it as usual.
bool TForm_firma::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !isVisible())
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Presses a button as a click would and tells whether it did. A hidden or disabled button
    // counts as not pressed, so shortcuts obey the same locks as the mouse.
    auto nacisnij = [](QPushButton *b) {
        if (!b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    };
    // Alt-1 to Alt-3 give the page by subtraction: Alt-2 gives index 1, the books. The key is
    // consumed even when an open panel has locked the tabs, so the page cannot be left from the
    // keyboard either.
    if (k->modifiers() == Qt::AltModifier && k->key() >= Qt::Key_1 && k->key() <= Qt::Key_3) {
        if (PageControl1->tabBar()->isEnabled())
            PageControl1->setCurrentIndex(k->key() - Qt::Key_1);
        return true;
    }
    const bool ksiegi = PageControl1->currentIndex() == 1;
    const bool wspolnicy = PageControl1->currentIndex() == 2;
    // The keypad's keys carry their own modifier and are let through, so its Enter works as the
    // main one. Shift or Ctrl with a key leaves it to the control.
    if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier)
        return QWidget::eventFilter(o, e);
    switch (k->key()) {
    // Closes the innermost thing first: an open panel on the current page, otherwise the whole
    // screen. The key is consumed in each case.
    case Qt::Key_Escape:
        if (ksiegi && Panel_ksiegi->isVisible())
            nacisnij(Button_ks_anuluj);
        else if (wspolnicy && Panel_wsp->isVisible())
            nacisnij(Button_wsp_anuluj);
        else
            nacisnij(Button_esc);
        return true;
    case Qt::Key_PageDown:
        // Saves what the current page edits. With the book's or partner's panel closed its button
        // is hidden, so the result is false and PgDn still pages through the list.
        return nacisnij(ksiegi ? Button_ks_zapisz : wspolnicy ? Button_wsp_zapisz : Button_zapisz);
    case Qt::Key_F3:
        // F3 means a new entry on the second and third pages only; elsewhere, or while the panel
        // is open, the key passes on.
        return (ksiegi && nacisnij(Button_ks_F3)) || (wspolnicy && nacisnij(Button_wsp_F3));
    case Qt::Key_Delete:
        // With a panel open Del must reach the field to erase a character, so it deletes a row
        // only while the panel is hidden. On the first page it is left to the control.
        return (ksiegi && !Panel_ksiegi->isVisible() && nacisnij(Button_ks_Del))
               || (wspolnicy && !Panel_wsp->isVisible() && nacisnij(Button_wsp_Del));
    case Qt::Key_F4:
        if (ksiegi)
            return nacisnij(Button_ks_F4);
        if (wspolnicy)
            return nacisnij(Button_wsp_F4);
        // The first page has no panel to open, so F4 goes to the field that names the taxpayer:
        // the surname for a natural person, otherwise the full name.
        RB_osf->isChecked() ? Edit_nazwisko->setFocus() : Edit_nazwa->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on from text, number and date fields. From other controls it passes through,
        // so they keep their own use of it.
        if (qobject_cast<QLineEdit *>(o) || qobject_cast<QAbstractSpinBox *>(o)) {
            focusNextChild();
            return true;
        }
        return false;
    default:
        return QWidget::eventFilter(o, e);
    }
}

// Marks the settlement the user was sent here to change. At most one box is coloured, and for any
// other value of r both get the plain background.
void TForm_firma::zaznacz_rozliczenie(RozliczenieDoZmiany r)
{
    for (QGroupBox *g : {GB_vue, GB_v27}) {
        const bool zaznaczona = (g == GB_vue && r == RozliczenieDoZmiany::vatUe)
                                || (g == GB_v27 && r == RozliczenieDoZmiany::vat27);
        QPalette p = g->palette();
        // The unmarked box takes the screen's own colour, so a second call also removes an earlier
        // mark.
        p.setColor(QPalette::Window, zaznaczona ? QColor(Qt::yellow) : palette().color(QPalette::Window));
        g->setPalette(p);
        // Without filling, the colour set in the palette would not be painted.
        g->setAutoFillBackground(zaznaczona);
    }
}

// Entry point for opening the screen. wroc_do is handed on with it to the main panel, and
// rozliczenie says which VAT box to mark.
void pokaz_dane_firmy(QWidget *owner, QWidget *wroc_do, RozliczenieDoZmiany rozliczenie)
{
    Tdm &d = dm();
    // Without a chosen firm or its database there is nothing to show, and the user is told so
    // before any screen is built.
    if (d.firma.id == 0 || !d.FBCONNf) {
        d.info_brak_firmy(nullptr);
        return;
    }
    // The notice stays up while the screen is built and loaded; FormShow takes it down.
    d.czekaj(true);
    auto *f = new TForm_firma(owner);
    f->zaznacz_rozliczenie(rozliczenie);
    d.pokaz_forme_na_main_panelu(f, wroc_do);
}

} // namespace vimo::kartoteki
