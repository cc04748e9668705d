/*
 * Runs the browser of one book for one month: a list frame with a docked panel of buttons.
 * pokaz_ksiege sets the book, period and settings and ties keys to the buttons before the frame is
 * shown; FormShow then loads the month through pelne_odczytanie. Adding or editing an entry ends
 * in freshrec, which updates the list for that row, while imports and a changed work period read
 * the whole month again. The dataset's afterScroll keeps the VAT register label in step with the
 * current row. Functions supplied elsewhere are reached through hakiPrzegladarki, and a missing
 * one leads to a notice.
 */
#include "tform_kpr.h"

#include "tform_qx_edit.h"
#include "tform_platnosc.h"
#include "formularze_wpisow.h"
#include "tform_rem.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_mce.h>
#include <tform_grid.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <za_okresem_pracy.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QDateTime>
#include <QVBoxLayout>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor;
using vimo::dialogi::wybor_kolor;

namespace vimo::ksiega {

namespace {

// Auto-default is off because Enter has its own meaning here: pokaz_ksiege binds it to Button_F4.
QPushButton *przycisk(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    return b;
}

// Milliseconds times ten are ten-thousandths of a second, the raw unit of Money, so the amount
// formatter can print them: 1234 ms becomes 12340, or 1.234, shown with two decimals.
QString sekundy(qint64 ms)
{
    return Tdm::myformatcurr(QStringLiteral("##0.00"), Money::fromRaw(ms * 10));
}

QString tekstDaty(const db::Value &v)
{
    if (v.isNull())
        return QString();
    const db::Date d = v.toDate();
    return QDate(d.year, d.month, d.day).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Creates the buttons and their connections only. The book, year, month and settings are filled in
// by pokaz_ksiege after construction, so nothing here may read them.
TForm_KPR::TForm_KPR(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_KPR"));
    setAutoFillBackground(true);
    Button_esc = przycisk(QStringLiteral("Zakończ [Esc]"), "Button_esc", this);
    Button_F3 = przycisk(QStringLiteral("Nowy wpis [F3][+]"), "Button_F3", this);
    Button_F4 = przycisk(QStringLiteral("Podgląd i modyfikacja [F4][Enter]"), "Button_F4", this);
    Button_L = przycisk(QStringLiteral("Podsumowanie miesiąca [L]"), "Button_L", this);
    Button_F6 = przycisk(QStringLiteral("Podsumowanie roku [F6]"), "Button_F6", this);
    Button_F8 = przycisk(QStringLiteral("Podsumowanie wg miesięcy [F8]"), "Button_F8", this);
    Button_tab = przycisk(QStringLiteral("Zmiana podglądu [Tab]"), "Button_tab", this);
    Button_druk = przycisk(QStringLiteral("Wydruk [^P]"), "Button_druk", this);
    Button_last = przycisk(QStringLiteral("Ostatnia zmiana danych"), "Button_last", this);
    Button_st = przycisk(QStringLiteral("Tabela środków trwałych [T]"), "Button_st", this);
    Button_wypos = przycisk(QStringLiteral("Ewidencja wyposażenia [W]"), "Button_wypos", this);
    Button_F7 = przycisk(QStringLiteral("Dochód roczny [F7]"), "Button_F7", this);
    Button_kor = przycisk(QStringLiteral("Rejestr korekt [R]"), "Button_kor", this);
    Button_E = przycisk(QStringLiteral("Edytuj płatności [^E]"), "Button_E", this);
    Label_opened = new QLabel(this);
    Label_opened->setObjectName(QStringLiteral("Label_opened"));
    Label_w_rej = new QLabel(this);
    Label_w_rej->setObjectName(QStringLiteral("Label_w_rej"));

    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    // The array mirrors the panel row by row. The null entry keeps the cell at row 2, column 4
    // free for Label_w_rej.
    QPushButton *const rzedy[3][5] = {
        {Button_F3, Button_F4, Button_tab, Button_druk, Button_esc},
        {Button_L, Button_F6, Button_F8, Button_F7, Button_E},
        {Button_st, Button_wypos, Button_kor, Button_last, nullptr},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            if (rzedy[r][c])
                g->addWidget(rzedy[r][c], r, c);
    g->addWidget(Label_w_rej, 2, 4);
    g->addWidget(Label_opened, 0, 5);
    // The spare width goes to the timing label's column, so the buttons stay together on the left.
    g->setColumnStretch(5, 1);

    connect(Button_esc, &QPushButton::clicked, this, &TForm_KPR::Button_escClick);
    connect(Button_F3, &QPushButton::clicked, this, &TForm_KPR::Button_F3Click);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_KPR::Button_F4Click);
    connect(Button_tab, &QPushButton::clicked, this, &TForm_KPR::Button_tabClick);
    connect(Button_E, &QPushButton::clicked, this, &TForm_KPR::Button_EClick);
    connect(Button_last, &QPushButton::clicked, this, &TForm_KPR::Button_lastClick);
    // What other parts of the program provide comes through their hooks.
    auto hak = [this](QPushButton *b, auto wywolaj) {
        // The callable tells whether a hook was there, not whether its work succeeded; false
        // brings up the notice with the button's own text. The focus goes back to the grid either
        // way, so the keys keep working.
        connect(b, &QPushButton::clicked, this, [this, b, wywolaj] {
            if (!wywolaj())
                niedostepne(b->text());
            forma_grida->grid->setFocus();
        });
    };
    // The hook is looked up at each click, so one installed after this screen was built is still
    // found.
    hak(Button_druk, [this] { auto &h = hakiPrzegladarki().wydruk; if (h) h(*this); return bool(h); });
    connect(Button_L, &QPushButton::clicked, this, [this] { Button_LF6Click(Button_L); });
    connect(Button_F6, &QPushButton::clicked, this, [this] { Button_LF6Click(Button_F6); });
    connect(Button_F8, &QPushButton::clicked, this, &TForm_KPR::Button_F8Click);
    connect(Button_F7, &QPushButton::clicked, this, &TForm_KPR::Button_F7Click);
    connect(Button_st, &QPushButton::clicked, this, &TForm_KPR::Button_stClick);
    connect(Button_wypos, &QPushButton::clicked, this, &TForm_KPR::Button_wyposClick);
    connect(Button_kor, &QPushButton::clicked, this, &TForm_KPR::Button_korClick);
    // Follows the work period: the first function tells whether the given period differs from the
    // one shown, the second takes it over and reads the month again.
    new dialogi::ZaOkresemPracy(
        this, [this](rokres o) { return o.rok != rok || o.mc != mc; },
        [this](rokres o) {
            rok = o.rok;
            mc = o.mc;
            pelne_odczytanie();
        });
}

// The name may come from a button or from the list of entry kinds, so the accelerator mark is
// taken out before it is quoted.
void TForm_KPR::niedostepne(const QString &nazwa)
{
    QString n = nazwa;
    n.remove(u'&');
    dm().pokaz_info(this, QStringLiteral("Komunikat"),
                    QStringLiteral("Funkcja \"") + n.trimmed() + QStringLiteral("\" nie jest jeszcze dostępna."),
                    QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
}

// pelna is set before the read because ustaw_widok, called at its end, picks the columns by it.
// The time shown covers the whole load, and the wait state begun in pokaz_ksiege ends here.
void TForm_KPR::FormShow()
{
    QElapsedTimer czas;
    czas.start();
    // Matches the three rows of buttons laid out in the constructor.
    forma_grida->il_linii_buttonow = 3;
    pelna = konf.tab_pelna;
    pelne_odczytanie();
    Label_opened->setText(QStringLiteral("Otw. w ") + sekundy(czas.elapsed()) + QStringLiteral("s."));
    dm().czekaj(false);
}

// Reads the whole month and sets the list up from scratch: filter, sort order, columns, ready-made
// filters, scroll handler. When the query fails, the error is shown and none of these steps is
// done.
void TForm_KPR::pelne_odczytanie()
{
    // Tells freshrec that its one-time column work is due again after this read.
    first_show = true;
    grids::TForm_grid &fg = *forma_grida;
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    // freshrec hands the same book, period and settings to odswiezWiersz, so a refreshed row
    // follows the same choices as the full list.
    const Zapytanie z = zapytanieMiesiaca(akt_ksiega, rok, mc, ustawienia);
    const refekt r = fg.otworz(*d.FBCONNf, z.sql, z.parametry);
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    dane::ClientDataSet &ds = fg.CDS;
    // A filter left from the previous month would hide rows of the new one.
    ds.setFilter(QString());
    ds.setFiltered(false);
    // The method runs again on each change of month, so the old definition is dropped before
    // index_kpr is added under the same name.
    ds.clearIndexDefs();
    ds.addIndex(dane::TIndexDef{"index_kpr", "DATA_KPR;ID"});
    ds.setIndexName("index_kpr");
    // With the order by date and then id, the last row is the newest entry of the latest day, and
    // the list opens there.
    ds.last();
    fg.grid->Hint = QStringLiteral("KPR");
    grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("KPR")), QStringLiteral("IM"));
    // Pairs of a filter expression and the text shown for it. The last one picks rows with an
    // asterisk in at least one of the four zd_ columns.
    fg.def_flt = {
        {QStringLiteral("razem_prz<>0"), QStringLiteral("Razem przych. <> 0")},
        {QStringLiteral("zakup<>0"), QStringLiteral("Zakup <> 0")},
        {QStringLiteral("k_razem<>0"), QStringLiteral("Razem wydatki <> 0")},
        {QStringLiteral("(zd_nr like '%*%') or (zd_za like '%*%') or (zd_pr like '%*%') or (zd_ko like '%*%')"),
         QStringLiteral("Pozycje zdublowane")},
    };
    // The register label follows each move, but the frame's own scroll handling runs only while
    // the grid has the focus. The handler captures this screen, so Button_escClick takes it off
    // before closing.
    ds.afterScroll = [this](dane::ClientDataSet &zbior) {
        etykieta_rejestru();
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    ustaw_widok();
    // Called directly because on the first load the cursor was placed before the handler was
    // attached.
    etykieta_rejestru();
}

// Applies the short or the full view to a list that is already loaded, without a new query.
void TForm_KPR::ustaw_widok()
{
    grids::TForm_grid &fg = *forma_grida;
    for (const char *k : {"ADRES", "OPIS", "SPRZEDAZ", "PRZYCHOD", "K_UBOCZNY", "K_WYNAGR", "K_INNE", "PUSTA", "OPIS_BIR"})
        grids::grid_kol_v(*fg.grid, QString::fromLatin1(k), pelna);
    // Two more columns need the full view and also a year from 2016 on: in 2015 they stay hidden
    // even in the full view.
    for (const char *k : {"ULGA_BIR", "UWAGI_PIT"})
        grids::grid_kol_v(*fg.grid, QString::fromLatin1(k), pelna && rok >= 2016);
    grids::gridkursor(*fg.grid, true);
    fg.Label_tytul->setText(tytulPrzegladarki(mc, pelna));
    fg.Edit_filtrChange(nullptr);
    fg.grid->setFocus();
}

// Changes this screen only; konf.tab_pelna is left as it was, and FormShow starts from it again.
void TForm_KPR::Button_tabClick()
{
    pelna = !pelna;
    ustaw_widok();
}

// 0 stands for "no row", so callers test for id <= 0 before they use it.
int TForm_KPR::biezace_id() const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return 0;
    return ds.fieldByName("ID").asInteger();
}

// The kind code of the current row, 0 when there is none. Button_F4Click treats 90 and above as a
// stock entry.
int TForm_KPR::biezace_coto() const
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return 0;
    return ds.fieldByName("COTO").asInteger();
}

// Shows the entry's number and the VAT register rows linked to it. It runs a query at each move of
// the cursor, so an error appears as a question mark in the label and not as a dialog that would
// stop scrolling.
void TForm_KPR::etykieta_rejestru()
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    const int id = biezace_id();
    if (id <= 0) {
        Label_w_rej->hide();
        return;
    }
    const QString lp = QStringLiteral("Lp.") + ds.fieldByName("LP_KPR").asString().trimmed();
    QStringList pozycje, podpowiedz;
    try {
        // The booking date is taken as a raw database value so that it can be compared directly
        // with the register date below.
        const db::Value dk = ds.row(ds.position()).at(size_t(ds.fieldByName("DATA_KPR").index()));
        const db::QueryResult r = dm().FBCONNf->query(
            "SELECT COALESCE(rej.lp_rej, '') AS w_rej, typ_rej, data_rej FROM rej WHERE rej.id_wkpr=? AND NOT "
            "rej.skasowany='T'",
            {id});
        for (const auto &w : r.rows) {
            // Register type first, then the number: type "Z" with number 12 gives "Z/12".
            QString p = QString::fromStdString(w[1].toTrimmed()) + u'/' + QString::fromStdString(w[0].toTrimmed());
            // The register date is added only when it is set and differs from the booking date,
            // which keeps the usual label short.
            if (!w[2].isNull() && !(w[2] == dk))
                p += QStringLiteral(" (") + tekstDaty(w[2]) + u')';
            pozycje << p;
        }
        podpowiedz = pozycje;
    } catch (const std::exception &) {
        // Entries gathered before the error are dropped too, so a partial list is not taken for a
        // full one.
        pozycje = podpowiedz = QStringList{QStringLiteral("?")};
    }
    // The label puts the registers on one line with commas; the tooltip gives each its own line,
    // for lists too long for the panel.
    Label_w_rej->setText(lp + (pozycje.isEmpty() ? QString() : QStringLiteral(". Rej.VAT: ") + pozycje.join(QStringLiteral(", "))));
    Label_w_rej->setToolTip(lp + (podpowiedz.isEmpty() ? QString() : QStringLiteral("\nRej.VAT: ") + podpowiedz.join(u'\n')));
    Label_w_rej->show();
}

// Updates the list after one entry has changed and returns the outcome for pokazBladOdswiezania.
// Callers pass the entry's id, or 0 when the changed entry is the current row.
refekt TForm_KPR::freshrec(int id)
{
    QElapsedTimer czas;
    czas.start();
    Label_opened->hide();
    refekt r = odswiezWiersz(*dm().FBCONNf, forma_grida->CDS, akt_ksiega, rok, mc, ustawienia, id);
    // Only the first refresh after a full read hides the W_REJ column and sets the grid cursor
    // again; later ones leave the columns alone.
    if (first_show) {
        first_show = false;
        grids::grid_kol_v(*forma_grida->grid, QStringLiteral("W_REJ"), false);
        grids::gridkursor(*forma_grida->grid, true);
    }
    Label_opened->setText(QStringLiteral("Refr. w ") + sekundy(czas.elapsed()) + QStringLiteral("s."));
    Label_opened->show();
    // The row can change without the cursor moving, and then afterScroll would not bring the label
    // up to date.
    etykieta_rejestru();
    return r;
}

// Silent on success, so it can wrap each freshrec call. The message is about the list, not about
// the entry just saved.
void TForm_KPR::pokazBladOdswiezania(const refekt &r)
{
    if (!r.ok)
        dm().pokaz_info_log(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd odświeżania tabeli."),
                            wNawiasach(r.text), clRed, dialogi::kolory::clWhite, QStringLiteral("KPR.freshrec"));
}

// Adds a new entry: checks that the month can be booked, asks for the kind, then opens the form or
// import for it. Each way out puts the focus back on the grid.
void TForm_KPR::Button_F3Click()
{
    Tdm &d = dm();
    Tdm::DialogiKsiegowania dialogi;
    // czy_mozna_kiegowac puts its questions through these callbacks, so the dialogs open over this
    // screen.
    dialogi.potwierdz = [this](const QString &tytul, TColor kolor) {
        return dialogi::potwierdz_pozniejsze_ksiegowanie(this, tytul, kolor);
    };
    // Lets the check have a missing stock entered on the spot. An id of 0 or less means none was
    // saved and is passed on as nullopt.
    dialogi.dopisz_remanent = [this]() -> std::optional<std::pair<int, TDate>> {
        int id = 0;
        TDate data;
        pokaz_remanent(this, akt_ksiega, true, id, data);
        if (id <= 0)
            return std::nullopt;
        return std::make_pair(id, data);
    };
    const rmozna_ksiegowac m = d.czy_mozna_kiegowac(*d.FBCONNf, true, akt_ksiega, dialogi);
    // Booking can be refused even though a stock row is reported; that row is then brought into
    // the list before leaving.
    if (!m.ok) {
        if (m.id_rem > 0)
            pokazBladOdswiezania(freshrec(m.id_rem));
        forma_grida->grid->setFocus();
        return;
    }
    // The positions, counted from 1, are the numbers tested below: 5 is a free entry, 6 and 7 are
    // the imports, 12 cancels. Moving or inserting a kind means changing those tests and the
    // arguments of wybor.
    const QStringList kinds = {
        QStringLiteral("&Sprzedaż (Rejestr VAT sprzedaży)"),
        QStringLiteral("&Zakup (Rejestr VAT zakupów)"),
        QStringLiteral("&Koszty (Rejestr VAT kosztów)"),
        QStringLiteral("&Transakcje pozostałe (Rejestr VAT trans.pozost.)"),
        QStringLiteral("&Inne (dowolny zapis, bez rejestrów)"),
        QStringLiteral("import z zewnątrz (np. z programu &Magazynowego)"),
        QStringLiteral("import z listy &Faktur"),
        QStringLiteral("remanent &Bieżący"),
        QStringLiteral("ko&Rekta kosztów"),
        QStringLiteral("Sprzedaż (tylko &Do Księgi, bez danych nabywcy)"),
        QStringLiteral("Multi-z&Akup (Rej. VAT zakupów, kosztów, trans.pozost.)"),
        QStringLiteral("Anuluj [Esc]"),
    };
    const int w = wybor(forma_grida->grid, QStringLiteral("Rodzaj zdarzenia gospodarczego"), kinds, 1, 12);
    if (w == 5) {
        const dialogi::WynikEkranu z =
            czekajNaWynik(pokaz_edycje_zapisu(this, forma_grida->grid, akt_ksiega, m.minday, forma_grida->CDS, 0));
        if (z.id > 0)
            pokazBladOdswiezania(freshrec(z.id));
    } else if (const std::optional<int> id = otworz_formularz_wpisu(w, this, forma_grida->grid, akt_ksiega, m.minday)) {
        // An empty optional means there is no form for this kind, and the next branches are tried.
        // A form that returns 0 or less leaves nothing to refresh.
        if (*id > 0)
            pokazBladOdswiezania(freshrec(*id));
    } else if (w == 6 && hakiPrzegladarki().import_zewnetrzny) {
        // True from the hook means rows were booked. They can be many, so the month is read again.
        if (hakiPrzegladarki().import_zewnetrzny(this, akt_ksiega, m.minday))
            pelne_odczytanie();
    } else if (w == 7 && hakiPrzegladarki().import_faktur) {
        // A booked import brings many rows: the month is read again.
        if (hakiPrzegladarki().import_faktur(this, akt_ksiega, m.minday))
            pelne_odczytanie();
    } else if (w >= 1 && w < 12) {
        // The entry forms of the other kinds come with their own screens.
        niedostepne(QString(kinds[w - 1]).remove(u'&'));
    }
    forma_grida->grid->setFocus();
}

// Opens the current entry for viewing or change. Stock entries go to their own form, the rest to
// the general one.
void TForm_KPR::Button_F4Click()
{
    Tdm &d = dm();
    const int id = biezace_id();
    if (id <= 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen, clBlack);
        return;
    }
    // The earliest day the form may offer comes from the opening stock, so without one there is no
    // editing.
    const rremanent rem = Tdm::get_remanent_otw(*d.FBCONNf, akt_ksiega.id_ks);
    if (!rem.jest) {
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Brak remanentu"), QString(), clFuchsia, clBlack);
        return;
    }
    if (biezace_coto() >= 90) {
        if (const int z = zmien_remanent(this, akt_ksiega, id); z > 0)
            pokazBladOdswiezania(freshrec(z));
    } else {
        const QDate q = rem.data.toQDate();
        // Stock dated before the month shown allows day 1, otherwise its own day counts. With
        // stock of 10 January 2024, January starts at 10 and February at 1.
        const int min_day = (q.year() < rok || (q.year() == rok && q.month() < mc)) ? 1 : q.day();
        const dialogi::WynikEkranu z =
            czekajNaWynik(pokaz_edycje_zapisu(this, forma_grida->grid, akt_ksiega, min_day, forma_grida->CDS, 1));
        // The same id back means the current row was changed, which freshrec takes as 0; another
        // id is passed on as it is.
        if (z.id > 0)
            pokazBladOdswiezania(freshrec(z.id == id ? 0 : z.id));
    }
    etykieta_rejestru();
    forma_grida->grid->setFocus();
}

// powodBrakuEdycjiPlatnosci gives the reason why payments cannot be edited, and an empty text lets
// the edit go on. It gets 0 for both values when the list is empty.
void TForm_KPR::Button_EClick()
{
    Tdm &d = dm();
    const int id = biezace_id();
    const QString powod = powodBrakuEdycjiPlatnosci(id, biezace_coto());
    if (!powod.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), powod, QString(), clMoneyGreen, clBlack);
        forma_grida->grid->setFocus();
        return;
    }
    // The entry keeps its id, so the current row is refreshed, and only if the dialog reports a
    // change.
    if (edytuj_platnosci(this, *d.FBCONNf, id))
        pokazBladOdswiezania(freshrec(0));
    forma_grida->grid->setFocus();
}

// Tells who last changed the book, and when, for entries dated from 1 January to the end of the
// month shown. Deleted rows are not filtered out, because a deletion counts as a change too.
void TForm_KPR::Button_lastClick()
{
    Tdm &d = dm();
    try {
        const db::QueryResult r = d.FBCONNf->query(
            "SELECT FIRST 1 id, lp_kpr, kto, kiedy, skasowany, coto FROM kpr WHERE nr_kpr=? AND data_kpr BETWEEN ? AND ? "
            "ORDER BY kiedy DESC",
            {akt_ksiega.id_ks, db::Date{rok, 1, 1}, db::Date{rok, mc, QDate(rok, mc, 1).daysInMonth()}});
        if (r.rows.empty()) {
            d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak danych"), QString(), clMoneyGreen, clBlack);
            return;
        }
        const auto &w = r.rows.front();
        static const char *const rodzaje[] = {"Sprzedaż", "Zakup", "Koszty", "Inne", "Trans.pozost."};
        const int coto = w[5].toInt();
        // The names stand in the order of the codes from 1, so code 3 gives "Koszty". Codes
        // outside 1 to 5, such as those of stock entries, leave the name empty.
        const QString rodzaj = coto >= 1 && coto <= 5 ? u'"' + QString::fromUtf8(rodzaje[coto - 1]) + u'"' : QString();
        // A deleted entry is named by its kind and Id, since it can no longer be found in the
        // list; a live one by its Lp. number.
        const QString l1 = QStringLiteral("Ostatnia zmiana danych w księdze: ")
            + (QString::fromStdString(w[4].toTrimmed()).startsWith(u'T')
                   ? QStringLiteral("Usunięcie zapisu ") + rodzaj + QStringLiteral(" (Id=") + QString::number(w[0].toInt()) + u')'
                   : QStringLiteral("Nowy wpis/Modyfikacja Lp.=") + QString::number(w[1].toInt()));
        const db::Timestamp ts = w[3].toTimestamp();
        const QString kiedy = QDateTime(QDate(ts.date.year, ts.date.month, ts.date.day),
                                        QTime(ts.time.hour, ts.time.minute, ts.time.second))
                                  .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        d.pokaz_info(this, QStringLiteral("Komunikat"), l1,
                     QStringLiteral("Wykonana przez ") + QString::fromStdString(w[2].toTrimmed()) + QStringLiteral(", w dniu ") + kiedy,
                     clMoneyGreen, clBlack);
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
    }
}

// The guard lets closing run once. The scroll handler is removed first, so a late cursor move in
// the dataset cannot call into a screen that is going away.
void TForm_KPR::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

// Builds the frame and the docked screen and returns the screen. The book, period and settings
// have to be in place before it is shown, because FormShow reads the month with them.
TForm_KPR *pokaz_ksiege(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega)
{
    Tdm &d = dm();
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĘGA (") + ksiega.nazwa + u')');
    auto *f = new TForm_KPR(fg);
    f->akt_ksiega = ksiega;
    // The work period is copied, so the browser stays on its month until the period watcher set up
    // in the constructor changes it.
    f->rok = okres.rok;
    f->mc = okres.mc;
    f->ustawienia = ustawieniaZKonfiguracji();

    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // A key clicks its button, so keyboard and mouse take the same path, and a disabled button
    // ignores its key as well.
    auto k = [](uint16_t key, QPushButton *b, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return rklawisze_aktywne{key, b, m, [b](QObject *) { b->click(); }};
    };
    // Enter stands at position 2, counted from 0, and the double click below uses that index, so
    // keys must not be inserted before it. F1 + 5 and F1 + 6 are F6 and F7.
    fg->klawisze_aktywne = {
        k(vk::Esc, f->Button_esc), k(vk::F3, f->Button_F3), k(vk::Enter, f->Button_F4), k('L', f->Button_L),
        k(vk::F1 + 5, f->Button_F6), k(vk::Tab, f->Button_tab), k(vk::F8, f->Button_F8),
        k('P', f->Button_druk, Qt::ControlModifier), k(vk::F4, f->Button_F4), k(107, f->Button_F3),
        k('T', f->Button_st), k('W', f->Button_wypos), k(vk::F1 + 6, f->Button_F7), k('R', f->Button_kor),
        k('E', f->Button_E, Qt::ControlModifier),
    };
    fg->keyindex4doubleclick = 2;
    // Panel_dolny may already have a layout, and a widget accepts just one.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The key table keeps pointers to the buttons of this screen, so it has to outlive its own
    // closing.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return f;
}

// A negative id_ks means no book was chosen, and nothing is opened.
void pokaz_ksiege_firmy(QWidget *owner, QWidget *wroc_do)
{
    const raktywna_ksiega k = dialogi::get_ksiege(owner);
    if (k.id_ks < 0)
        return;
    pokaz_ksiege(owner, wroc_do, k);
}

} // namespace vimo::ksiega
