/*
 * Runs the screen on which one VAT register is browsed: a grid frame with the entries of a span of
 * months, a panel of buttons docked below it, and a window with the register's totals.
 * otworz_rejestr_z_menu checks the year and the firm and asks for the months, pokaz_rejestr_vat
 * builds the frame with the panel on it, and FormShow reads the rows. After that the handlers
 * change the data or the register's variant and call odswiez to read the rows again. The variant
 * (war_rej), the months and the working year in the global okres decide what zakres() selects, so
 * war_rej has to be set before the rows, columns and title are renewed. The entry form, the
 * printout and the marker dialog come from hooks that the program installs with ustawHakiRejestru.
 */
#include "tform_rej.h"

#include "menu_wartosci_p.h"
#include "tform_grid_info.h"
#include "uslugi_nip.h"

#include <bledy_bazy.h>
#include <dbgrid.h>
#include <eksport_listy.h>
#include <katalog_kolumn.h>
#include <lokalizacja.h>
#include <sciezki.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_getfile.h>
#include <tform_grid.h>
#include <tform_grid_easy.h>
#include <tform_info.h>
#include <tform_mce.h>
#include <moje_drukowanie.h>
#include <ustawgrid.h>
#include <za_okresem_pracy.h>

#include <vimo/db/db.h>

#include <algorithm>

#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>

using vimo::dialogi::podaj_plik_eksportu;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::pokaz_info_czas;

namespace vimo::registers {

namespace {

// The single set of hooks for the whole process. A static inside the function is built on the
// first call, so the hooks can be installed at any point of the start-up, whatever the order in
// which other globals are built.
HakiRejestru &haki()
{
    static HakiRejestru h;
    return h;
}

// Reads the colour as 0xRRGGBB, with red in the high byte: 0xC0DCC0 gives 192, 220, 192 and
// 0xFFFF00 gives 255, 255, 0, which is yellow. A constant written with blue first would come out
// with red and blue swapped.
QColor qc(TColor c)
{
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

constexpr TColor kBialy = 0xFFFFFF;
constexpr TColor kZolty = 0xFFFF00;
constexpr TColor kJasnaZielen = 0xC0DCC0;

// The answer of a button whose hook is empty, so that the press is not silently lost.
void niedostepne(QWidget *w, const QString &nazwa)
{
    pokaz_info(w, QStringLiteral("Komunikat"), QStringLiteral("Funkcja \"") + nazwa
                   + QStringLiteral("\" nie jest jeszcze dostępna."),
               QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), kJasnaZielen, clBlack);
}

} // namespace

// Replaces the whole set at once: a hook left empty in h also drops the one installed before, so a
// caller that wants to change one hook must start from a copy of hakiRejestru().
void ustawHakiRejestru(HakiRejestru h)
{
    haki() = std::move(h);
}

const HakiRejestru &hakiRejestru()
{
    return haki();
}

// Builds the buttons, the key table and the predefined filters. The register's rows are read
// later, in FormShow, which also sets the variant to the basic one.
TForm_rej::TForm_rej(grids::TForm_grid *owner, int indeks, int mm1_, int mm2_, int idrej_)
    : dialogi::EkranDokowany(owner), forma_grida(owner), mm1(mm1_), mm2(mm2_), idrej(idrej_)
{
    setObjectName(QStringLiteral("TForm_rej"));
    setWindowTitle(QStringLiteral("Rejestr VAT"));
    const OpisRejestru o = opisRejestru(indeks);
    typ_rej = o.litera;
    nrej = o.nazwa;
    kolor = o.kolor;
    // The span runs from the first day of the first month to the end of the last one. For months 1
    // to 3 it starts on 1 January of the working year and ends where Tdm::end_of_mm(3) puts it.
    daty.data1 = TDate::fromYmd(okres.rok, mm1, 1);
    daty.data2 = Tdm::end_of_mm(mm2);
    nazwarej = nazwaRejestru(nrej, war_rej, mm1, mm2);

    auto *l = new QGridLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    auto przycisk = [&](const char *nazwa, const QString &caption, int w, int k) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(nazwa));
        // A click on a button leaves the keyboard focus on the grid, which the browser's keys
        // depend on.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b, w, k);
        return b;
    };
    Button_F3 = przycisk("Button_F3", QStringLiteral("Nowy wpis [F3][+]"), 0, 0);
    Button_F4 = przycisk("Button_F4", QStringLiteral("Edycja wpisu [F4][Enter]"), 0, 1);
    Button_Del = przycisk("Button_Del", QStringLiteral("Usunięcie wpisu [Del]"), 0, 2);
    Button_F9 = przycisk("Button_F9", QStringLiteral("Powtórne zaliczenie [F9]"), 0, 3);
    Button_druk = przycisk("Button_druk", QStringLiteral("Druk [^P]"), 1, 0);
    Button_Licz = przycisk("Button_Licz", QStringLiteral("Podliczenie [L]"), 1, 1);
    Button_last = przycisk("Button_last", QStringLiteral("Ostatnia zmiana danych"), 1, 2);
    Button_GTU = przycisk("Button_GTU", QStringLiteral("GTU / Procedury"), 1, 3);
    Button_oczek = przycisk("Button_oczek", QStringLiteral("Rejestr oczekujący [O]"), 2, 0);
    Button_kor = przycisk("Button_kor", QStringLiteral("Rejestr korygujący [R]"), 2, 1);
    Button_podst = przycisk("Button_podst", QStringLiteral("Rejestr podstawowy [P]"), 2, 2);
    Button_save = przycisk("Button_save", QStringLiteral("Zapisz rejestr"), 2, 3);
    Button_GUS = przycisk("Button_GUS", QStringLiteral("GUS/BIR/VIES - 1 poz. [F6]"), 3, 0);
    Button_GUS_all = przycisk("Button_GUS_all", QStringLiteral("GUS/BIR/VIES-Tabela [^F6]"), 3, 1);
    Button_load = przycisk("Button_load", QStringLiteral("Wczytaj rejestr"), 3, 2);
    Button_esc = przycisk("Button_esc", QStringLiteral("Zakończ [Esc]"), 3, 3);
    Button_esc->setLayoutDirection(Qt::RightToLeft); // the mark of a screen's closing button
    Button_save->setToolTip(QStringLiteral("Zapisuje rejestr z widocznej\ntabeli do pliku XML"));
    Button_load->setToolTip(QStringLiteral("Dopisuje pozycje do \nrejestru z pliku XML"));
    // The three variant buttons share one handler, Button_rej_2_Click, which learns the wanted
    // variant from this property. A button without it would read as 0.
    Button_oczek->setProperty("tag", kOczekujacy);
    Button_kor->setProperty("tag", kKorygujacy);
    Button_podst->setProperty("tag", kPodstawowy);
    // The browser opens on the basic register, so there is nothing to go back to yet and nothing
    // to correct again. Button_rej_2_Click switches both this button and F9 when the variant
    // changes.
    Button_podst->setEnabled(false);
    Button_F9->setVisible(false);

    auto etykieta = [&](const char *nazwa, const QString &t, int k) {
        auto *e = new QLabel(t, this);
        e->setObjectName(QString::fromUtf8(nazwa));
        e->setVisible(false);
        l->addWidget(e, 4, k);
        return e;
    };
    Label_joczek = etykieta("Label_joczek", QStringLiteral("Są zapisy w rej. oczekującym"), 0);
    Label_jkor = etykieta("Label_jkor", QStringLiteral("Są zapisy w rej. korygującym"), 1);
    Label_czekaj = etykieta("Label_czekaj", QStringLiteral("Proszę czekać..."), 2);

    connect(Button_esc, &QPushButton::clicked, this, [this] { Button_escClick(); });
    // The button itself is handed on, because Button_FxClick tells the three actions apart by the
    // object name. Renaming one of these buttons changes what it does.
    for (QPushButton *b : {Button_F3, Button_F4, Button_F9})
        connect(b, &QPushButton::clicked, this, [this, b] { Button_FxClick(b); });
    connect(Button_Del, &QPushButton::clicked, this, [this] { Button_DelClick(); });
    connect(Button_druk, &QPushButton::clicked, this, [this] { Button_drukClick(); });
    connect(Button_Licz, &QPushButton::clicked, this, [this] { Button_LiczClick(); });
    connect(Button_last, &QPushButton::clicked, this, [this] { Button_lastClick(); });
    connect(Button_GTU, &QPushButton::clicked, this, [this] { Button_GTUClick(); });
    for (QPushButton *b : {Button_oczek, Button_kor, Button_podst})
        connect(b, &QPushButton::clicked, this, [this, b] { Button_rej_2_Click(b); });
    connect(Button_save, &QPushButton::clicked, this, [this] { Button_saveClick(); });
    connect(Button_load, &QPushButton::clicked, this, [this] { Button_loadClick(); });
    connect(Button_GUS, &QPushButton::clicked, this, [this] { Button_GUSClick(); });
    connect(Button_GUS_all, &QPushButton::clicked, this, [this] { Button_GUS_allClick(); });

    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // Passes on the object received from the key table, whose name Button_FxClick reads. That is
    // how Enter, listed with Button_F4, edits, and the numeric-pad plus, listed with Button_F3,
    // adds.
    auto fx = [this](QObject *s) { Button_FxClick(s); };
    // The modifier is part of the match: P with Ctrl prints while P alone goes to the basic
    // register, and code 117 stands twice, for one entry without Ctrl and for the table with it.
    owner->klawisze_aktywne = {
        {vk::Esc, Button_esc, Qt::NoModifier, [this](QObject *) { Button_escClick(); }},
        {vk::F3, Button_F3, Qt::NoModifier, fx},
        {vk::F4, Button_F4, Qt::NoModifier, fx},
        {vk::Del, Button_Del, Qt::NoModifier, [this](QObject *) { Button_DelClick(); }},
        {'P', Button_druk, Qt::ControlModifier, [this](QObject *) { Button_drukClick(); }},
        {'L', Button_Licz, Qt::NoModifier, [this](QObject *) { Button_LiczClick(); }},
        {'O', Button_oczek, Qt::NoModifier, [this](QObject *s) { Button_rej_2_Click(s); }},
        {'R', Button_kor, Qt::NoModifier, [this](QObject *s) { Button_rej_2_Click(s); }},
        {'P', Button_podst, Qt::NoModifier, [this](QObject *s) { Button_rej_2_Click(s); }},
        {vk::F9, Button_F9, Qt::NoModifier, fx},
        {vk::Enter, Button_F4, Qt::NoModifier, fx},
        {107, Button_F3, Qt::NoModifier, fx}, // numeric-pad +
        {117, Button_GUS, Qt::NoModifier, [this](QObject *) { Button_GUSClick(); }},
        {117, Button_GUS_all, Qt::ControlModifier, [this](QObject *) { Button_GUS_allClick(); }},
    };
    // Counted from zero, entry 2 of the table above is F4, the edit. A row put in before it shifts
    // the numbering, so this index has to move with it.
    owner->keyindex4doubleclick = 2;
    owner->def_flt = filtryPredefiniowane(typ_rej, daty.data1, daty.data2);
    // Follows a change of the working year while the browser is open. The first function compares
    // the new year with m_rok, the year the rows were read for. The second keeps the months, moves
    // the dates and filters to the new year and then reads the rows. The columns are set again as
    // well, because some of them depend on the year.
    new dialogi::ZaOkresemPracy(
        this, [this](rokres o) { return o.rok != m_rok; },
        [this, owner](rokres o) {
            m_rok = o.rok;
            daty.data1 = TDate::fromYmd(o.rok, mm1, 1);
            daty.data2 = Tdm::end_of_mm(mm2);
            owner->def_flt = filtryPredefiniowane(typ_rej, daty.data1, daty.data2);
            sprawdz_rej_dodatkowe();
            odswiez(0);
            ustawGrid();
            if (typ_rej == u"S")
                pokazSprzedazRoku();
            Button_GTU->setVisible(gtuWidoczny());
        });
}

// The letter is looked up inside a string, and an empty QString counts as contained in every
// string, hence the separate test for emptiness. In 2020 register Z gives true and P gives false;
// in 2019 both give false.
bool TForm_rej::gtuWidoczny() const
{
    return okres.rok >= 2020 && QStringLiteral("IKSTZ").contains(typ_rej) && !typ_rej.isEmpty();
}

// Put together anew on each call from the present year and variant, so loading, importing and the
// question about the last change work on the same selection. A stored copy would go stale after a
// switch of the variant.
ZakresRejestru TForm_rej::zakres() const
{
    return ZakresRejestru{typ_rej, war_rej, okres.rok, mm1, mm2, dm().firma.zas_og};
}

// The year and the variant are set first, because the marks, the title, the rows and the columns
// below are worked out from them.
void TForm_rej::FormShow()
{
    Tdm &d = dm();
    m_rok = okres.rok;
    war_rej = kPodstawowy;
    rubryki_num = rubrykiNum(typ_rej);
    sprawdz_rej_dodatkowe();
    forma_grida->il_linii_buttonow = 4;
    QPalette p = palette();
    p.setColor(QPalette::Window, qc(kolor));
    setPalette(p);
    setAutoFillBackground(true);
    ustawTytul();
    // Puts the cursor on the entry the caller asked for. With idrej 0, as when opened from the
    // menu, or with an entry not among the rows, it lands on the last one.
    odswiez(idrej);
    // The layouts saved before they were kept per firm become this firm's.
    for (const QString &plik : {grids::plikGridowOperatora(), grids::plikGridowStacji()})
        if (const QString blad = kopiuj_uklad_rejestru(plik, typ_rej, d.firma.id); !blad.isEmpty())
            d.qq(QStringLiteral("Wystąpił błąd: ") + wNawiasach(blad));
    // Comes after the copying loop, so that layouts just taken over for this firm are already in
    // place when the columns are set up.
    ustawGrid();
    // This register is shown without its awaiting and correcting variants, so the buttons that
    // switch between them go away.
    if (typ_rej == u"P")
        for (QPushButton *b : {Button_oczek, Button_kor, Button_podst})
            b->setVisible(false);
    if (typ_rej == u"S")
        pokazSprzedazRoku();
    Button_GTU->setVisible(gtuWidoczny());
    // The frame's row marks follow the cursor only while the grid has the
    // focus; entering the grid brings them up to date.
    forma_grida->CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    // Kept so that eventFilter can recognise the grid by its address. The filter installed next is
    // taken off again in Button_escClick.
    m_gridFiltru = forma_grida->grid;
    forma_grida->grid->installEventFilter(this);
    // The rows were read before the handler above was attached, and the handler does nothing
    // without the focus, so the first row's marks are brought up by hand.
    forma_grida->CDS_AfterScroll(forma_grida->CDS);
    // Ends the wait that pokaz_rejestr_vat began before it built the frame.
    d.czekaj(false);
}

// Refreshes the row marks when the grid gains the focus, making up for the scrolls that the
// handler set in FormShow skipped. The event is passed on to the base class, so the grid still
// gets it.
bool TForm_rej::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o == m_gridFiltru)
        forma_grida->CDS_AfterScroll(forma_grida->CDS);
    return QWidget::eventFilter(o, e);
}

// Shows the gross sales of the whole year, whatever months the browser spans. The sum is an extra:
// if it cannot be worked out, the label is hidden and no message appears. The handlers that add,
// delete or import entries hide the label too, as the sum on it was taken before the change.
void TForm_rej::pokazSprzedazRoku()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    try {
        const WygladKwoty w = wygladSprzedazyRoku(sprzedazBruttoRoku(*d.FBCONNf, okres.rok));
        QLabel *k = forma_grida->Label_kwota;
        k->setText(w.tekst);
        QFont f = k->font();
        f.setBold(w.pogrubiona);
        k->setFont(f);
        k->setStyleSheet(QStringLiteral("color: %1").arg(qc(w.kolor).name()));
        k->setToolTip(QStringLiteral("Suma sprzedaży brutto w roku"));
        k->setVisible(true);
    } catch (const std::exception &) {
        forma_grida->Label_kwota->setVisible(false);
    }
}

// Works out nazwarej again for the present variant. Besides the title here, the name is used in
// the heading of the summary window, so this has to run after each change of war_rej.
void TForm_rej::ustawTytul()
{
    nazwarej = nazwaRejestru(nrej, war_rej, mm1, mm2);
    forma_grida->setWindowTitle(QStringLiteral("Rejestr VAT ") + nrej);
    forma_grida->Label_tytul->setText(tytulRejestru(nazwarej, war_rej));
    // Stays empty for the basic register. Setting the empty sheet is what takes off the purple or
    // green left by the variant shown before.
    QString styl;
    if (war_rej == kKorygujacy)
        styl = QStringLiteral("background: purple; color: white;");
    else if (war_rej == kOczekujacy)
        styl = QStringLiteral("background: green; color: white;");
    forma_grida->Panel_tytulu->setStyleSheet(styl);
    forma_grida->Label_tytul->setStyleSheet(war_rej == kPodstawowy ? QString() : QStringLiteral("color: white;"));
}

void TForm_rej::ustawGrid()
{
    grids::TJvDBGrid &g = *forma_grida->grid;
    // The key under which this grid is known, separate for each register, variant and firm:
    // register S with war_rej 0 in firm 12 gives "REJS0_F12". The import preview ends its key with
    // "_TMP" instead, so the two do not share one.
    g.Hint = QStringLiteral("REJ") + typ_rej + QString::number(war_rej) + QStringLiteral("_F")
             + QString::number(dm().firma.id);
    try {
        grids::ustawgrid(g, grids::ustaw_nagl(QStringLiteral("REJ")), QStringLiteral("MI"));
    } catch (const std::exception &) {
        // Without the catalogue the grid keeps its plain columns.
    }
    // The visibility rules from here on follow ustawgrid, so that they have the last word over the
    // columns it has set up.
    grids::grid_kol_v(g, QStringLiteral("DATA_REJ_2"), typ_rej == u"T" && war_rej == kPodstawowy);
    if (war_rej == kOczekujacy) {
        grids::grid_kol_v(g, QStringLiteral("LP_REJ"), false);
        grids::grid_kol_v(g, QStringLiteral("DATA_REJ"), false);
    }
    if (war_rej == kKorygujacy) {
        grids::grid_kol_v(g, QStringLiteral("TERMIN"), false);
        grids::grid_kol_v(g, QStringLiteral("DATA_ZAPL"), false);
    }
    // From 2020 these three columns start hidden in register T. Button_LiczClick shows them again
    // when the summary's result contains the letter T, and they stay until the next call of this
    // method.
    if (typ_rej == u"T" && okres.rok >= 2020)
        for (const char *k : {"NET_RC", "VAT_RC", "ART17UST1"})
            grids::grid_kol_v(g, QString::fromUtf8(k), false);
    grids::gridkursor(g, false);
}

// Renews the marks that tell of entries in the awaiting and correcting registers. If the check
// fails, the marks stay as they were and no message is shown, since browsing does not depend on
// them.
void TForm_rej::sprawdz_rej_dodatkowe()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    try {
        // The namespace has to be named here: inside the class the plain name finds this very
        // method and hides the free function that asks the database.
        const RejestryDodatkowe r = registers::sprawdz_rej_dodatkowe(*d.FBCONNf, typ_rej, okres.rok);
        // A mark is left out while its own register is on the screen, where the entries can be
        // seen anyway.
        Label_joczek->setVisible(r.oczekujace && war_rej != kOczekujacy);
        Label_jkor->setVisible(r.korekty && war_rej != kKorygujacy);
        Label_jkor->setToolTip(r.hintKorekt);
    } catch (const std::exception &) {
    }
}

// Reads the rows again and places the cursor. With id 57 it stands on entry 57 if that is among
// the rows read; with 0, or with an entry outside the months, it goes to the last row. A failed
// read is reported and the cursor is not placed.
void TForm_rej::odswiez(int id)
{
    Tdm &d = dm();
    dane::ClientDataSet &cds = forma_grida->CDS;
    if (!d.FBCONNf)
        return;
    // The marking of repeated document numbers is a setting of each operator, kept under a key
    // ending in the login and taken as "T" when not stored. With oznaczaj false the setting is not
    // read at all.
    const bool zd = oznaczaj && Tdm::tns2b(d.konfiguracja_czytaj(QStringLiteral("konfiguracja"),
                                                                  QStringLiteral("zdubl_nr_") + login_operatora.trimmed(),
                                                                  QStringLiteral("T")));
    const refekt r = wczytaj_rejestr(cds, *d.FBCONNf, zakres(), zd);
    if (!r.ok) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(r.text), clRed, kBialy);
        return;
    }
    if (id < 1 || !cds.locate("ID", {db::Value(id)}))
        cds.last();
}

// Gives 0 when the set is closed or has no rows, so the callers treat a value below 1 as an empty
// position and stop before touching the database.
int TForm_rej::biezace_id() const
{
    dane::ClientDataSet &cds = forma_grida->CDS;
    if (!cds.active() || cds.isEmpty())
        return 0;
    return cds.fieldByName("ID").asInteger();
}

void TForm_rej::fokusGrida()
{
    forma_grida->grid->setFocus();
}

void TForm_rej::Button_escClick()
{
    // The browser hands back nothing: its frame closes with none.
    forma_grida->CDS.afterScroll = nullptr;
    // This filter and the scroll handler above both lead back into this form. They are taken off
    // before the closing starts, so that a focus change or a scroll during it no longer calls
    // here.
    forma_grida->grid->removeEventFilter(this);
    forma_grida->Timer_close->start();
    zamknij();
}

// Serves adding, editing and the repeated correction, told apart by the sender's name. The entry
// form gets id 0 for a new entry and the row's own id for an edit. F9 in the correcting register
// opens a new entry as well, but with the corrected row passed in korekta_do_id.
void TForm_rej::Button_FxClick(QObject *Sender)
{
    // A message or a question takes the focus while it shows: the grid gets
    // it back on every way out, or the browser's keys stop working.
    const auto fokus = qScopeGuard([this] { fokusGrida(); });
    const QString nazwa = Sender ? Sender->objectName() : QString();
    const bool nowy = nazwa.contains(QStringLiteral("F3"), Qt::CaseInsensitive);
    const bool f9 = nazwa.contains(QStringLiteral("F9"), Qt::CaseInsensitive) && war_rej == kKorygujacy;
    Tdm &d = dm();
    int id = 0;
    int id_rfd = 0;
    if (nowy) {
        // A new entry is offered the last day already used in the register within these months, or
        // the first day of the span when no firm is open. An edit is offered the entry's own date.
        daty.data_def = d.FBCONNf ? Tdm::get_last_day_rej(*d.FBCONNf, typ_rej, mm1, mm2) : daty.data1;
        // In the sales register a new entry also gets the id of the row under the cursor, which is
        // 0 when the table is empty.
        if (typ_rej == u"S")
            id_rfd = biezace_id();
    } else {
        id = biezace_id();
        if (id < 1) {
            pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), kJasnaZielen,
                       clBlack);
            return;
        }
        const db::Date dr = forma_grida->CDS.fieldByName("DATA_REJ").asDate();
        daty.data_def = TDate::fromYmd(dr.year, dr.month, dr.day);
    }
    daty.data1 = TDate::fromYmd(okres.rok, mm1, 1);
    daty.data2 = Tdm::end_of_mm(mm2);
    if (f9) {
        // The minus sign sets this case apart from the one prepared by Button_rej_2_Click. For row
        // 57, F9 passes -57, while coming over from the basic register with the cursor on entry 57
        // passes 57.
        korekta_do_id = -id;
        id = 0;
        // Replaces the date taken from the corrected row a few lines above: the correction is a
        // new entry and is dated like one.
        daty.data_def = d.FBCONNf ? Tdm::get_last_day_rej(*d.FBCONNf, typ_rej, mm1, mm2) : daty.data1;
    }
    if (!haki().formaWpisu) {
        niedostepne(this, nowy ? QStringLiteral("Nowy wpis") : QStringLiteral("Edycja wpisu"));
        korekta_do_id = 0;
        return;
    }
    const int zwrot = haki().formaWpisu(*this, typ_rej, id, id_rfd, korekta_do_id, daty, war_rej);
    // The link to the corrected entry holds for one opening of the form. Left in place, it would
    // be passed along with the next entry too.
    korekta_do_id = 0;
    if (war_rej == kPodstawowy)
        sprawdz_rej_dodatkowe();
    // A positive result is used as the id of the entry to stand on after the rows are read again.
    // With another result the table stays as it was.
    if (zwrot > 0)
        odswiez(zwrot);
    forma_grida->Label_kwota->setVisible(false);
    fokusGrida();
}

// The id is taken once, before the question, and that same id is deleted after a Yes. On success
// the rows are read again with the cursor on the last one; on failure the table is left untouched
// and the reason is shown.
void TForm_rej::Button_DelClick()
{
    // A message or a question takes the focus while it shows: the grid gets
    // it back on every way out, or the browser's keys stop working.
    const auto fokus = qScopeGuard([this] { fokusGrida(); });
    const int id = biezace_id();
    if (id <= 0) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), kJasnaZielen, clBlack);
        return;
    }
    Tdm &d = dm();
    if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Na pewno usunąć zapis?"), 2, u'X'))
        return;
    const refekt r = usun_pozycje(*d.FBCONNf, id, login_operatora);
    if (!r.ok)
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Usunięcie zakończone porażką"), wNawiasach(r.text),
                   clRed, kBialy);
    else
        odswiez(0);
    forma_grida->Label_kwota->setVisible(false);
    fokusGrida();
}

void TForm_rej::Button_lastClick()
{
    try {
        const OstatniaZmiana o = ostatnia_zmiana(*dm().FBCONNf, zakres());
        // An empty first line is how ostatnia_zmiana reports that there is nothing to show, as
        // opposed to an error, which arrives as an exception.
        if (o.linia1.isEmpty())
            pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak danych"), QString(), kJasnaZielen,
                       clBlack);
        else
            pokaz_info(this, QStringLiteral("Komunikat"), o.linia1, o.linia2, kJasnaZielen, clBlack);
    } catch (const std::exception &e) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                   wNawiasach(tekstBledu(e)), clRed, kBialy);
    }
    fokusGrida();
}

void TForm_rej::Button_GUSClick()
{
    // A message or a question takes the focus while it shows: the grid gets
    // it back on every way out, or the browser's keys stop working.
    const auto fokus = qScopeGuard([this] { fokusGrida(); });
    if (biezace_id() < 1) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), kJasnaZielen, clBlack);
        return;
    }
    const QString nip = forma_grida->CDS.fieldByName("NIP").asString().trimmed();
    // An installed hook takes the place of the built-in check, which gets Label_czekaj to show
    // while it works. Button_GUS_allClick chooses in the same way for the whole table.
    if (haki().sprawdzNip)
        haki().sprawdzNip(*this, nip);
    else
        sprawdz_nip(this, nip, Label_czekaj);
    fokusGrida();
}

void TForm_rej::Button_GUS_allClick()
{
    if (haki().statusWszystkich)
        haki().statusWszystkich(*this);
    else
        pokaz_statusy_nipow(this, forma_grida->CDS, typ_rej, forma_grida->Label_tytul->text());
    fokusGrida();
}

void TForm_rej::Button_drukClick()
{
    if (haki().druk)
        haki().druk(*this);
    else
        niedostepne(this, QStringLiteral("Druk"));
    fokusGrida();
}

// Sums up the rows held by the grid and shows them in a window. The window's function ends the
// wait itself before it opens; the call after it covers the path where the summing failed and the
// function returned early.
void TForm_rej::Button_LiczClick()
{
    dm().czekaj(true);
    const QString wynik = pokaz_podsumowanie_rejestru(this, typ_rej, nazwarej, forma_grida->CDS,
                                                      forma_grida->tabl_flt, war_rej);
    dm().czekaj(false);
    if (wynik.contains(u'T', Qt::CaseInsensitive))
        for (const char *k : {"NET_RC", "VAT_RC", "ART17UST1"})
            grids::grid_kol_v(*forma_grida->grid, QString::fromUtf8(k), true);
    fokusGrida();
}

void TForm_rej::Button_rej_2_Click(QObject *Sender)
{
    // The switch is refused while a filter is on, since the filters are enabled in the basic
    // register alone and would otherwise be carried into another one.
    if (!forma_grida->tabl_flt.empty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Tabela przefiltrowana"),
                   QStringLiteral("Dostęp do rejestru pomocniczego zablokowany"), kJasnaZielen, clBlack);
        return;
    }
    const int tag = Sender ? Sender->property("tag").toInt() : 0;
    const int stary = war_rej;
    // Pressing the button of the variant already shown leads back to the basic register. In the
    // awaiting register the O button carries the same tag as war_rej, so the result is 0; from the
    // basic register the same button gives its own tag. The captions set below follow this.
    const int nowy = (tag == war_rej && war_rej != 0) ? 0 : tag;
    // Must come before the rows are read again: the id belongs to the row under the cursor in the
    // basic register. It is kept for the next entry form, so a correction started now refers to
    // that row. Other switches clear it.
    korekta_do_id = (stary == kPodstawowy && nowy == kKorygujacy) ? biezace_id() : 0;
    war_rej = nowy;
    Button_oczek->setText(war_rej == kOczekujacy ? QStringLiteral("Rejestr podstawowy [O]")
                                                 : QStringLiteral("Rejestr oczekujący [O]"));
    Button_kor->setText(war_rej == kKorygujacy ? QStringLiteral("Rejestr podstawowy [R]")
                                               : QStringLiteral("Rejestr korekt [R]"));
    Button_podst->setEnabled(war_rej != kPodstawowy);
    sprawdz_rej_dodatkowe();
    Button_save->setEnabled(war_rej != kOczekujacy);
    Button_load->setEnabled(war_rej != kOczekujacy);
    // Rows, columns and title are renewed in this order after war_rej has changed, as all three
    // calls read it.
    odswiez(0);
    ustawGrid();
    ustawTytul();
    Button_F9->setVisible(war_rej == kKorygujacy);
    forma_grida->Button_filtr->setEnabled(war_rej == kPodstawowy);
    forma_grida->Edit_filtr->setEnabled(war_rej == kPodstawowy);
    if (war_rej != kPodstawowy)
        forma_grida->Edit_filtr->clear();
    // Called directly, so that it also runs when the field was empty before and clearing it
    // brought no change signal.
    forma_grida->Edit_filtrChange(nullptr);
    fokusGrida();
}

void TForm_rej::Button_saveClick()
{
    dane::ClientDataSet &cds = forma_grida->CDS;
    // The first text of the pair is the reason for a refusal and the second its details. An empty
    // first text means the export may go on.
    if (const auto odm = odmowaEksportu(cds); !odm.first.isEmpty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), odm.first, odm.second, kJasnaZielen, clBlack);
        return;
    }
    const QString nazwa = nazwaPlikuEksportu(typ_rej, war_rej, dm().firma.id, TDate::fromQDate(QDate::currentDate()));
    dialogi::rfolder wynik;
    podaj_plik_eksportu(this, QStringLiteral("Export tabeli do pliku zewnętrznego"),
                        {katalogProgramu() + QStringLiteral("/XML/") + nazwa}, wynik, {QStringLiteral("XML")});
    if (!wynik.ok)
        return;
    const QString blad = eksportuj_rejestr(cds, *dm().FBCONNf, wynik.plik);
    if (blad.isEmpty())
        pokaz_info_czas(this, QStringLiteral("Komunikat"), QStringLiteral("Rejestr został zapisany do pliku"),
                        wynik.plik, kJasnaZielen, clBlack, 5);
    else
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(blad), clRed, kBialy);
    fokusGrida();
}

// Fills the preview with a copy of the file's rows, so ds is left as it was read. The copy is what
// Button_loadClick later books from.
void TForm_rej::przygotujPodglad(dane::ClientDataSet &plik, grids::TForm_grid_easy &podglad)
{
    dane::ClientDataSet &cds = podglad.CDS;
    std::vector<std::vector<db::Value>> wiersze;
    for (int i = 0; i < plik.recordCount(); ++i)
        wiersze.emplace_back(plik.row(i));
    cds.load(plik.fieldDefs(), std::move(wiersze));
    cds.clearIndexDefs();
    std::string pola;
    // The sort key is made up of those fields that the file has: without LP_REJ it becomes
    // "DATA_REJ;ID". An index naming a missing column is thus avoided, and with none of the three
    // the rows stay in the file's order.
    for (const char *p : {"DATA_REJ", "LP_REJ", "ID"}) {
        if (cds.findField(p))
            pola += (pola.empty() ? "" : ";") + std::string(p);
    }
    if (!pola.empty()) {
        cds.addIndex(dane::TIndexDef{"Index_CDS_imp", pola, false, true, {}});
        cds.setIndexName("Index_CDS_imp");
    }
    cds.first();
    grids::TJvDBGrid &g = *podglad.grid;
    // The suffix keeps the preview's layout apart from the browser's own, which ends in the firm's
    // id.
    g.Hint = QStringLiteral("REJ") + typ_rej + QString::number(war_rej) + QStringLiteral("_TMP");
    try {
        grids::ustawgrid(g, grids::ustaw_nagl(QStringLiteral("REJ_X")), QStringLiteral("MI"));
    } catch (const std::exception &) {
        // Without the catalogue the grid keeps its plain columns.
    }
    if (typ_rej != u"T")
        grids::grid_kol_v(g, QStringLiteral("DATA_REJ_2"), false);
    for (const char *k : {"ID", "ID_WKPR", "ID_WRYCZ", "SKASOWANY", "AKTYWNOSC", "KTO", "KIEDY", "LP_MIGR", "WALUTA",
                          "KURS", "WAR_REJ"})
        grids::grid_kol_v(g, QString::fromLatin1(k), false);
    QPalette p = podglad.Panel_dolny->palette();
    p.setColor(QPalette::Window, qc(kJasnaZielen));
    podglad.Panel_dolny->setPalette(p);
    podglad.Panel_dolny->setAutoFillBackground(true);
    podglad.setWindowTitle(QStringLiteral("Import rejestru z pliku"));
    podglad.maksi = false;
}

// Imports a register from an XML file in stages: choice, reading, check against the register's
// letter, preview, question, booking. Each stage can end the import, and the database is written
// to in the last one. A path given by the caller skips the file dialog but none of the later
// stages.
void TForm_rej::Button_loadClick(const QString &wybrany)
{
    QString plik = wybrany;
    if (plik.isEmpty()) {
        dialogi::rfolder wynik;
        podaj_plik_eksportu(this, QStringLiteral("Wskaż plik XML z wyeksportowanym rejestrem"),
                            {katalogProgramu() + QStringLiteral("/XML/")}, wynik, {QStringLiteral("XML")}, false);
        if (!wynik.ok)
            return;
        plik = wynik.plik;
    }
    if (!QFile::exists(plik)) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak pliku"), QString(), kJasnaZielen, clBlack);
        return;
    }
    Tdm &d = dm();
    dane::ClientDataSet ds;
    if (const QString b = grids::wczytajXml(plik, ds); !b.isEmpty()) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystapił błąd - Nieprawidłowy plik"), wNawiasach(b),
                   clRed, kBialy);
        return;
    }
    if (const QString odm = sprawdzPlikImportu(ds, typ_rej); !odm.isEmpty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Plik nie zawiera danych"), odm, kJasnaZielen,
                   clBlack);
        return;
    }
    // The file's rows are shown before anything is booked; only the
    // confirm button goes on.
    grids::TForm_grid_easy podglad(this);
    podglad.setObjectName(QStringLiteral("Form_grid_easy_imp"));
    podglad.Label_tytul->setText(QStringLiteral("Rejestr VAT ") + nrej + QStringLiteral(" (dane wczytane z pliku ")
                                 + plik + u')');
    podglad.Button_enter->setText(QStringLiteral("Księguj [F9]"));
    przygotujPodglad(ds, podglad);
    // The comma runs the dialog first and then looks at ico, which is filled in by the time exec
    // returns. A value other than 1 means the preview was closed without the confirm button.
    if (podglad.exec(), podglad.ico != 1) {
        fokusGrida();
        return;
    }
    if (!d.taknie(QStringLiteral("Potwierdź"),
                  QStringLiteral("Wykonać księgowanie danych z tabeli (wczytanych z pliku) do rejestru?"), 1, u'!'))
        return;
    d.czekaj(true);
    // Books from the preview's own set, in the order sorted there. The preview therefore has to
    // stay alive until this call is over.
    const WynikImportu w = importuj_rejestr(podglad.CDS, *d.FBCONNf, zakres(), login_operatora,
                                            TDateTime::fromQDateTime(QDateTime::currentDateTime()));
    if (w.ok)
        odswiez(0);
    // odswiez(0) leaves the cursor on the last row; after an import the table is shown from the
    // top.
    if (w.ok)
        forma_grida->CDS.first();
    d.czekaj(false);
    // With rows left out, the message waits to be closed and lists them: three such rows give "3
    // poz." and their three descriptions parted by commas. A complete import is reported by a
    // message that goes away by itself, and skipped columns are mentioned in either one.
    if (w.ok && !w.pozaOkresem.isEmpty()) {
        // The rows left out stay in sight until the bookkeeper closes the message.
        QString l2 = QStringLiteral("Nie zaksięgowano (data spoza okresu rejestru): ")
                     + QString::number(w.pozaOkresem.size()) + QStringLiteral(" poz. – ")
                     + w.pozaOkresem.join(QStringLiteral(", ")) + u'.';
        if (w.pominieteRubryki > 0)
            l2 += QStringLiteral("\nUWAGA: Pominięto rubryk ") + QString::number(w.pominieteRubryki) + u'.';
        pokaz_info(this, QStringLiteral("UWAGA"),
                   QStringLiteral("Import zakończony. Zaksięgowano ") + QString::number(w.zaksiegowano)
                       + QStringLiteral(" poz."),
                   l2, clYellow, clBlack);
    } else if (w.ok)
        pokaz_info_czas(this, QStringLiteral("Informacja"),
                        QStringLiteral("Import zakończony poprawnie. Zaksięgowano ") + QString::number(w.zaksiegowano)
                            + QStringLiteral(" poz."),
                        w.pominieteRubryki > 0 ? QStringLiteral("UWAGA: Pominięto rubryk ")
                                                     + QString::number(w.pominieteRubryki) + u'.'
                                               : QString(),
                        kJasnaZielen, clBlack, 5);
    else
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Import zakończony niepowodzeniem"),
                   QStringLiteral("Nieprawidłowa struktura pliku wejściowego"), kJasnaZielen, clBlack);
    forma_grida->Label_kwota->setVisible(false);
    fokusGrida();
}

void TForm_rej::Button_GTUClick()
{
    // A message or a question takes the focus while it shows: the grid gets
    // it back on every way out, or the browser's keys stop working.
    const auto fokus = qScopeGuard([this] { fokusGrida(); });
    Tdm &d = dm();
    pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Definiowanie znaczników będzie obejmować"),
               QStringLiteral("wszystkie pozycje widoczne w tabeli"), kZolty, clBlack);
    if (!haki().znacznikiJpk) {
        niedostepne(this, QStringLiteral("GTU / Procedury"));
        return;
    }
    // No value means the dialog was given up, which ends the action without a word. A value holds
    // two sets, the markers to set and the markers to remove; both empty is a separate case,
    // answered with a message.
    const auto wybor = haki().znacznikiJpk(*this, typ_rej);
    if (!wybor)
        return;
    const auto &[ustaw, usun] = *wybor;
    if (ustaw.empty() && usun.empty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("BRAK ZNACZNIKÓW DO ZMIANY"), QString(),
                   kJasnaZielen, clBlack);
        return;
    }
    // The symbols in the order of the register's marker list, as the dialog
    // lists them, not in the set's alphabetical one.
    const QStringList kolejnosc = kolumnyZnacznikow(typ_rej);
    // Joins the markers into one text in the order of the register's columns, with a semicolon
    // after each one.
    auto tekst = [&](const std::set<QString> &s) {
        std::vector<QString> x(s.begin(), s.end());
        std::stable_sort(x.begin(), x.end(), [&](const QString &a, const QString &b) {
            auto poz = [&](const QString &y) {
                const qsizetype i = kolejnosc.indexOf(kolumnaZnacznika(y));
                // A marker missing from the list gets the list's length as its place. With 13
                // columns the known ones have places 0 to 12 and the unknown one 13, so it goes to
                // the end. The stable sort keeps several unknown ones in alphabetical order.
                return i < 0 ? kolejnosc.size() : i;
            };
            return poz(a) < poz(b);
        });
        QString t;
        for (const QString &y : x)
            t += y + u';';
        return t;
    };
    // The question names the parts that are not empty. Setting A and B and removing C gives
    // "Ustawić [A;B;]", then "Usunąć [C;]", then the reminder that the whole table is affected.
    QString pyt;
    if (!ustaw.empty())
        pyt += QStringLiteral("Ustawić [") + tekst(ustaw) + u']';
    if (!ustaw.empty() && !usun.empty())
        pyt += u'\n';
    if (!usun.empty())
        pyt += QStringLiteral("Usunąć [") + tekst(usun) + u']';
    pyt += QStringLiteral("\ndla WSZYSTKICH pozycji tabeli?");
    if (!d.taknie(QStringLiteral("Potwierdź"), pyt, 1))
        return;
    d.czekaj(true);
    // Remembers the row by its position, because odswiez(0) would end on the last one. The number
    // is checked against the new row count before use, as the table may have become shorter in the
    // meantime.
    const int rec = forma_grida->CDS.recNo();
    const refekt r = ustaw_znaczniki(forma_grida->CDS, *d.FBCONNf, typ_rej, ustaw, usun);
    if (r.ok) {
        odswiez(0);
        if (rec > 0 && rec <= forma_grida->CDS.recordCount())
            forma_grida->CDS.setRecNo(rec);
    }
    d.czekaj(false);
    if (r.ok)
        pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Wykonano"), QString(), kJasnaZielen, clBlack);
    else
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(r.text), clRed, kBialy);
    fokusGrida();
}

// Builds the frame first and then the button panel that works on it, docks the panel at the bottom
// and shows the frame. The wait begun here is ended by the panel's FormShow.
TForm_rej *pokaz_rejestr_vat(QWidget *owner, QWidget *wroc_do, int indeks, int mm1, int mm2, int idrej)
{
    Tdm &d = dm();
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    auto *f = new TForm_rej(fg, indeks, mm1, mm2, idrej);
    fg->setWindowTitle(QStringLiteral("Rejestr VAT ") + f->nrej);
    // The bottom panel needs a layout before the form is docked on it, so that the form fills it;
    // a layout already there is kept.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // Set after the docking, so that it has the last word: closing the form does not delete it,
    // and the frame goes on holding it in its panel.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return f;
}

// The year is checked before the firm, then the months are asked for. Giving up the choice of
// months opens nothing. The final 0 means no particular entry, so the cursor starts on the last
// row.
void otworz_rejestr_z_menu(QWidget *owner, QWidget *wroc_do, int indeks)
{
    // The auxiliary register does not exist before 2017, firm or no firm.
    if (indeks == 6 && okres.rok < 2017) {
        pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Rejestr aktywny od 2017r."), QString(),
                   kJasnaZielen, clBlack);
        return;
    }
    if (!dm().FBCONNf) {
        dm().info_brak_firmy(owner);
        return;
    }
    refekt r;
    podaj_zakres_miesiecy(owner, 0, true, r);
    if (!r.ok)
        return;
    pokaz_rejestr_vat(owner, wroc_do, indeks, r.m1, r.m2, 0);
}

// ---- the summary window ----

void TForm_rej_suma::Button_drukClick()
{
    printing::moje_drukowanie druk(this);
    try {
        // A false result means printing did not begin, so there is nothing to stop and the method
        // simply ends.
        if (!druk.druk_start(QString(), CB_def_prin->isChecked()))
            return;
        druk.druk_naglowek(tytul, QString(), QString(), data_robocza);
        for (const QString &linia : liniePodsumowania(litera, podsumowanie, filtry)) {
            // A pitch code goes alone: the engine reads the rest of such a text as part of the code.
            if (linia.startsWith(printing::ESC)) {
                // The code takes three characters, ESC among them. A line made of ESC, two code
                // characters and "RAZEM" sends the first three by druk and "RAZEM" by drukln.
                druk.druk(linia.left(3));
                druk.drukln(linia.mid(3));
            } else {
                druk.drukln(linia);
            }
        }
        druk.druk_stop(true);
    } catch (const std::exception &e) {
        // Reached from an error at any step, including the start and the heading. The argument
        // false sets this ending apart from the normal one above, and the job is stopped before
        // the message appears.
        druk.druk_stop(false);
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                   wNawiasach(tekstBledu(e)), clRed, kBialy);
    }
}

// The keys press the window's own buttons, so keyboard and mouse go the same way. True marks the
// key as used; the other keys are left to the base dialog.
bool TForm_rej_suma::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        nacisnij(Button_esc);
        return true;
    }
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        nacisnij(Button_druk);
        return true;
    }
    return dialogi::VDialog::FormKeyDown(e);
}

// Sums the rows, builds the window line by line and waits until it is closed. The result comes
// from the summing, not from how the window was closed, and is empty when the summing failed.
QString pokaz_podsumowanie_rejestru(QWidget *owner, const QString &litera, const QString &nazwa,
                                    dane::ClientDataSet &cds, const aos &filtry, int war_rej)
{
    Podsumowanie p;
    try {
        p = podsumuj_rejestr(cds, litera, okres.rok);
    } catch (const std::exception &e) {
        pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                   wNawiasach(tekstBledu(e)), clRed, kBialy);
        return {};
    }
    TForm_rej_suma dlg(owner);
    QPalette pal = dlg.palette();
    pal.setColor(QPalette::Window, qc(opisRejestru(indeksRejestru(litera)).kolor));
    dlg.setPalette(pal);
    dlg.setAutoFillBackground(true);
    auto *l = new QGridLayout(&dlg);
    QString tytul;
    // The titles for the basic and correcting registers end with the year, the one for the
    // awaiting register goes without it.
    if (war_rej == kPodstawowy)
        tytul = QStringLiteral("Podsumowanie rejestru ") + nazwa + u' ' + QString::number(okres.rok) + QStringLiteral("r.");
    else if (war_rej == kKorygujacy)
        tytul = QStringLiteral("Podsum. KORYGUJĄCEGO rejestru ") + nazwa + u' ' + QString::number(okres.rok)
                + QStringLiteral("r.");
    else
        tytul = QStringLiteral("Podsum. OCZEKUJĄCEGO rejestru ") + nazwa;
    // The window keeps what its print button needs, so the printout is made from the figures on
    // the screen and not from a second summing.
    dlg.tytul = tytul;
    dlg.litera = litera;
    dlg.podsumowanie = p;
    dlg.filtry = filtry;
    auto *t = new QLabel(tytul, &dlg);
    t->setObjectName(QStringLiteral("Label_tytul"));
    QFont bf = t->font();
    bf.setBold(true);
    t->setFont(bf);
    l->addWidget(t, 0, 0, 1, 3);
    auto *jf = new QLabel(QStringLiteral("UWAGA: Dane przefiltrowane"), &dlg);
    jf->setObjectName(QStringLiteral("Label_jfiltr"));
    jf->setVisible(!filtry.empty());
    l->addWidget(jf, 1, 0, 1, 3);
    if (const QString n = naglowekPodsumowania(litera); !n.isEmpty()) {
        auto *h = new QLabel(n, &dlg);
        h->setFont(bf);
        l->addWidget(h, 2, 0);
    }
    // Register P has no net amounts: the heading is left out here and the cells in the loop below,
    // by the same test. The VAT column stays in its place.
    if (litera != u"P")
        l->addWidget(new QLabel(QStringLiteral("NETTO"), &dlg), 2, 1, Qt::AlignRight);
    l->addWidget(new QLabel(QStringLiteral("VAT"), &dlg), 2, 2, Qt::AlignRight);
    const QString wzor = QStringLiteral("# ### ### ##0.00");
    // The next free row of the layout; rows 0 to 2 hold the title, the filter warning and the
    // headings. Each helper line moves it on by itself. A RAZEM line outside register S that comes
    // first leaves row 3 as the gap, fills row 4 and moves on to 5.
    int w = 3;
    // The groups of the statement stand apart as on paper.
    auto odstep = [&] { l->setRowMinimumHeight(w++, 8); };
    for (const WierszPodsumowania &r : p.wiersze) {
        if (!r.widoczny)
            continue;
        // The lines are recognised by their descriptions, so a change of wording where the summary
        // is made has to be repeated here, or the gap is lost. In register S the plain RAZEM line
        // gets no gap.
        if (r.opis == u"RAZEM obrót opodatkowany" || r.opis == u"Sprzedaż FP"
            || (r.opis == u"RAZEM" && litera != u"S"))
            odstep();
        if (r.opis == u"kwoty nie podlegające naliczeniu")
            l->addWidget(new QLabel(QStringLiteral("w tym:"), &dlg), w++, 0);
        auto *opis = new QLabel(r.opis, &dlg);
        if (r.opis.startsWith(QStringLiteral("w tym ")) || r.opis.startsWith(QStringLiteral("kwoty ")))
            opis->setIndent(16);
        l->addWidget(opis, w, 0);
        if (litera != u"P")
            l->addWidget(new QLabel(Tdm::myformatcurr(wzor, r.netto), &dlg), w, 1, Qt::AlignRight);
        if (wierszMaVat(litera, r.opis))
            l->addWidget(new QLabel(Tdm::myformatcurr(wzor, r.vat), &dlg), w, 2, Qt::AlignRight);
        ++w;
        // A long description goes on in a row of its own below the amounts, which is why the row
        // number was moved on just before.
        if (const QString druga = drugaLiniaOpisu(r.opis); !druga.isEmpty())
            l->addWidget(new QLabel(druga, &dlg), w++, 0);
    }
    dlg.CB_def_prin = new QCheckBox(QStringLiteral("Drukuj na drukarce domyślnej"), &dlg);
    dlg.CB_def_prin->setObjectName(QStringLiteral("CB_def_prin"));
    dlg.CB_def_prin->setChecked(konf.druk_def);
    l->addWidget(dlg.CB_def_prin, w, 0);
    dlg.Button_druk = dlg.przycisk(QStringLiteral("Drukuj [^P]"), &dlg);
    dlg.Button_druk->setObjectName(QStringLiteral("Button_druk"));
    // Capturing the window by reference holds here because it lives on this function's stack until
    // exec has returned, and the connections end with it.
    QObject::connect(dlg.Button_druk, &QPushButton::clicked, &dlg, [&dlg] { dlg.Button_drukClick(); });
    l->addWidget(dlg.Button_druk, w, 1);
    dlg.Button_esc = dlg.przycisk(QStringLiteral("Zakończ [Esc]"), &dlg);
    dlg.Button_esc->setObjectName(QStringLiteral("Button_esc"));
    QObject::connect(dlg.Button_esc, &QPushButton::clicked, &dlg, [&dlg] { dlg.zamknij(0); });
    l->addWidget(dlg.Button_esc, w, 2);
    // Runs after the last label has been added, since it goes over those that exist at this
    // moment. A label created later would be left without the menu.
    for (QLabel *e : dlg.findChildren<QLabel *>())
        menuWartosciEtykiety(*e);
    dlg.Button_esc->setFocus();
    // The wait has to end before exec, which does not return until the window is closed.
    dm().czekaj(false);
    dlg.exec();
    return p.retv;
}

} // namespace vimo::registers
