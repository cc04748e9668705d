/*
 * Runs the lump-sum register's list for a range of months inside a docked grid frame, with its
 * buttons, shortcuts, printout and summaries. Loading goes from the year's rates to the query text
 * built from them, then to the opened data set and the column layout. Adding or editing an entry
 * goes through the screens in ekranyWpisow(), after which freshrec brings just that entry up to
 * date in the loaded list. The summaries take their totals from the database, or from the loaded
 * rows when the grid is filtered. The handlers share the month range mm1 to mm2, the register
 * akt_ksiega and the global period okres.
 */
#include "tform_ryczalt.h"

#include "ryczalt_lista.h"
#include "tform_rycz_suma.h"

#include <bledy_bazy.h>
#include <podsumowanie_mcy.h>

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <pokaz_bledu.h>
#include <tekst_daty.h>
#include <tdm.h>
#include <tform_mce.h>
#include <tform_druk.h>
#include <tform_grid.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <za_okresem_pracy.h>

#include <vimo/db/db.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor;
using vimo::dialogi::wybor_kolor;

namespace vimo::ryczalt {

namespace {

// The amounts and their total belong on the screen: when the columns up to
// "Ogółem" are wider than it, the document number, the widest of them,
// gives up the difference, keeping at least the width of its title.
void zmiescOgolemNaEkranie(grids::TJvDBGrid &grid, int ekran)
{
    // The loop stops after the total column and adds that column's width too. On a screen 1280
    // wide there is room for 1220; if the visible columns up to RAZEM take 1300, a DOWOD column of
    // 200 shrinks by 80 to 120, or to the width of its title if that is more.
    int dowod = -1, doOgolem = 0;
    bool jestOgolem = false;
    for (int i = 0; i < grid.Columns.Count() && !jestOgolem; ++i) {
        const grids::TColumn &c = grid.Columns[i];
        if (!c.Visible)
            continue;
        if (c.FieldName.compare(QLatin1String("DOWOD"), Qt::CaseInsensitive) == 0)
            dowod = i;
        jestOgolem = c.FieldName.compare(QLatin1String("RAZEM"), Qt::CaseInsensitive) == 0;
        doOgolem += c.Width;
    }
    // The row marker, the frame and the vertical scroll bar take their share.
    const int miejsce = ekran - 60;
    if (!jestOgolem || dowod < 0 || doOgolem <= miejsce)
        return;
    grids::TColumn &c = grid.Columns[dowod];
    const int najmniej = QFontMetrics(grid.font()).horizontalAdvance(c.Title.Caption) + 20;
    const int nowa = std::max(najmniej, c.Width - (doOgolem - miejsce));
    // The minimum can be wider than the column already is. The column is then left alone, since
    // this function may only narrow it.
    if (nowa >= c.Width)
        return;
    c.Width = nowa;
    grid.Columns.changed();
}

constexpr TColor kKolorRoboczy = 0x6699BB; // $00BB9966 as RGB

QPushButton *przyciskFormy(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    // A click on a button that takes no focus leaves the keyboard with the grid, so the user can
    // go on moving through the list.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString sekundy(const QElapsedTimer &t)
{
    // 1234 ms gives "1,23s.": two decimals, with the decimal point replaced by a comma.
    return QString::number(double(t.elapsed()) / 1000.0, 'f', 2).replace(u'.', u',') + QStringLiteral("s.");
}

} // namespace

TForm_ryczalt::TForm_ryczalt(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_ryczalt"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x66, 0x99, 0xBB));
    setPalette(pal);
    Button_esc = przyciskFormy(QStringLiteral("Zakończ [Esc]"), "Button_esc", this);
    Button_F3 = przyciskFormy(QStringLiteral("Nowy wpis [F3][+]"), "Button_F3", this);
    Button_F4 = przyciskFormy(QStringLiteral("Podgląd i modyfikacja [F4][Enter]"), "Button_F4", this);
    Button_last = przyciskFormy(QStringLiteral("Ostatnia zmiana danych"), "Button_last", this);
    Button_druk = przyciskFormy(QStringLiteral("Wydruk [^P]"), "Button_druk", this);
    Button_L = przyciskFormy(QStringLiteral("Podsumowanie okresu  [L]"), "Button_L", this);
    Button_F6 = przyciskFormy(QStringLiteral("Podsumow. od pocz. roku [F6]"), "Button_F6", this);
    Button_import = przyciskFormy(QStringLiteral("Import z zewnątrz"), "Button_import", this);
    Button_F8 = przyciskFormy(QStringLiteral("Podsumowanie wg miesięcy [F8]"), "Button_F8", this);
    Label_opened = new QLabel(this);
    Label_zakres = new QLabel(QStringLiteral("Mc bieżący poza zakresem"), this);
    Label_zakres->setStyleSheet(QStringLiteral("color: #ffff00; font-weight: bold;"));
    Label_zakres->hide();

    // Three rows of buttons, as the frame's lower panel is sized for.
    auto *g = new QGridLayout(this);
    g->setContentsMargins(4, 2, 4, 2);
    g->setSpacing(2);
    g->addWidget(Button_F3, 0, 0);
    g->addWidget(Button_F4, 0, 1);
    g->addWidget(Button_druk, 0, 2);
    g->addWidget(Button_esc, 0, 3);
    g->addWidget(Button_L, 1, 0);
    g->addWidget(Button_F6, 1, 1);
    g->addWidget(Button_F8, 1, 2);
    g->addWidget(Button_last, 1, 3);
    g->addWidget(Button_import, 2, 0);
    g->addWidget(Label_zakres, 2, 1);
    g->addWidget(Label_opened, 2, 3);

    connect(Button_esc, &QPushButton::clicked, this, [this] { Button_escClick(); });
    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_F3Click(); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_F4Click(); });
    connect(Button_last, &QPushButton::clicked, this, [this] { Button_lastClick(); });
    connect(Button_druk, &QPushButton::clicked, this, [this] { Button_drukClick(); });
    connect(Button_L, &QPushButton::clicked, this, [this] { Button_LClick(Button_L); });
    connect(Button_F6, &QPushButton::clicked, this, [this] { Button_LClick(Button_F6); });
    connect(Button_F8, &QPushButton::clicked, this, [this] { Button_F8Click(); });
    connect(Button_import, &QPushButton::clicked, this, [this] { Button_importClick(); });
    // The first function compares a period with m_okres, the one the list was last loaded for, and
    // the second loads the list again. Since wczytaj copies okres into m_okres at its start, a
    // period that is already on the screen counts as unchanged.
    new dialogi::ZaOkresemPracy(
        this, [this](rokres o) { return o.rok != m_okres.rok || o.mc != m_okres.mc; }, [this](rokres) { wczytaj(); });
}

bool TForm_ryczalt::otworz()
{
    Tdm &d = dm();
    QElapsedTimer t;
    t.start();
    // The statement is the core text followed by the list's own condition, so rdzen_komendy must
    // be built before this call. The year comes from the global period, the months from the form's
    // range. A failed open is shown here and returned as false, and the caller then skips the
    // column setup.
    const refekt r = forma_grida->otworz(*d.FBCONNf, rdzen_komendy + warunekListy(),
                                         db::Params{{"x_nr", akt_ksiega.id_ks}, {"x_rok", okres.rok},
                                                    {"x_mc1", mm1}, {"x_mc2", mm2}});
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text);
        return false;
    }
    Label_opened->setText(QStringLiteral("Otw. w ") + sekundy(t));
    return true;
}

void TForm_ryczalt::FormShow()
{
    wczytaj();
    dm().czekaj(false);
}

// Serves both the first show and a later change of the working period. The steps depend on each
// other: the rates shape the query, the query supplies the rows, and the rows decide whether the
// INNE column is needed.
void TForm_ryczalt::wczytaj()
{
    Tdm &d = dm();
    grids::TForm_grid &fg = *forma_grida;
    m_okres = okres;
    fg.Label_tytul->setText(tytulListy(mm1, mm2));
    // A new entry is possible only while the current month lies within the listed range. With
    // months 1 to 3 on the list and month 5 current, F3 is disabled and the yellow notice appears
    // instead.
    const bool wZakresie = okres.mc >= mm1 && okres.mc <= mm2;
    Button_F3->setEnabled(wZakresie);
    Label_zakres->setVisible(!wZakresie);
    try {
        sr = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok);
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e);
    }
    rdzen_komendy = rdzenKomendy(sr);
    if (otworz()) {
        dane::ClientDataSet &ds = fg.CDS;
        // One row whose INNE amount exceeds 90 raw units in either direction is enough to show the
        // column, and the search stops there. Smaller remainders do not count as revenue at other
        // rates.
        bool inne = false;
        if (const dane::TField *pole = ds.findField("INNE"))
            for (int i = 0; i < ds.recordCount() && !inne; ++i)
                inne = ds.row(i).at(size_t(pole->index())).toMoney().abs() > Money::fromRaw(90);
        ds.last();
        fg.grid->Hint = QStringLiteral("RYCZ");
        try {
            grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("RYCZ")), QString());
        } catch (const std::exception &e) {
            pokazBlad(this, QStringLiteral("Wystąpił błąd"), e);
        }
        // This follows ustawgrid so that the data, not the column layout applied there, decides
        // whether INNE is visible. The width adjustment comes last because it skips hidden columns
        // and needs the final widths.
        grids::grid_kol_v(*fg.grid, QStringLiteral("INNE"), inne);
        zmiescOgolemNaEkranie(*fg.grid, grids::TJvDBGrid::screenSize().width());
    }
    fg.grid->setFocus();
    // The frame's scroll handling runs only while the grid has the focus, so cursor moves made by
    // code while the focus is elsewhere do not trigger it.
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
}

void TForm_ryczalt::Button_escClick()
{
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_ryczalt::Button_F3Click()
{
    Tdm &d = dm();
    // The shortcuts for a new entry call this method directly, so the disabled state that wczytaj
    // sets for a month out of range is tested here as well.
    if (!Button_F3->isEnabled())
        return;
    if (!potwierdzKsiegowanie())
        return;
    if (!ekranyWpisow().nowy) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Funkcja \"Nowy wpis\" nie jest jeszcze dostępna."),
                     QString(), clMoneyGreen, clBlack);
        return;
    }
    // A positive id names the entry just created, and freshrec appends it to the list. Any other
    // result means there is nothing to add, and the grid simply gets the focus back.
    if (const int id = czekajNaWynik(ekranyWpisow().nowy(this, forma_grida->grid, akt_ksiega)).id; id > 0) {
        const refekt r = freshrec(id);
        if (!r.ok)
            d.pokaz_info_log(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd odświeżania tabeli."),
                             wNawiasach(r.text), clRed, clBlack, QStringLiteral("RYCZ.freshrec"));
    }
    forma_grida->grid->setFocus();
}

void TForm_ryczalt::Button_F4Click()
{
    Tdm &d = dm();
    dane::ClientDataSet &ds = forma_grida->CDS;
    // An inactive data set, an empty list and a row without a positive ID are all answered with
    // the same message, so the editor opens only over a real entry.
    if (!ds.active() || ds.recordCount() == 0 || ds.fieldByName("ID").value().toInt() <= 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen, clBlack);
        return;
    }
    if (!ekranyWpisow().edycja) {
        d.pokaz_info(this, QStringLiteral("Komunikat"),
                     QStringLiteral("Funkcja \"Podgląd i modyfikacja\" nie jest jeszcze dostępna."), QString(),
                     clMoneyGreen, clBlack);
        return;
    }
    if (czekajNaWynik(ekranyWpisow().edycja(this, forma_grida->grid, akt_ksiega)).id > 0) {
        const refekt r = freshrec(0);
        if (!r.ok)
            d.pokaz_info_log(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd odświeżania tabeli."),
                             wNawiasach(r.text), clRed, clBlack, QStringLiteral("rycz.freshrec"));
    }
    forma_grida->grid->setFocus();
}

// A positive id adds that entry to the list; zero or less reads the entry under the cursor again
// and replaces or removes its row. Errors do not leave this method as exceptions: they come back
// in the result's ok and text, and the callers show them. On an empty list with id 0 the search is
// for entry 0 and the rows stay as they are.
refekt TForm_ryczalt::freshrec(int id)
{
    refekt r;
    r.ok = true;
    dane::ClientDataSet &ds = forma_grida->CDS;
    QElapsedTimer t;
    t.start();
    // The scroll handler is taken off while rows are replaced and the cursor moves. It is put back
    // after the catch block, so a failed refresh restores it too.
    const auto poScroll = std::move(ds.afterScroll);
    ds.afterScroll = nullptr;
    try {
        if (!ds.active())
            throw std::runtime_error("Ewidencja nie jest otwarta.");
        if (ds.state() == dane::TDataSetState::dsEdit || ds.state() == dane::TDataSetState::dsInsert)
            ds.post();
        const int fId = ds.fieldByName("ID").index();
        const int biezacy = ds.isEmpty() ? 0 : ds.fieldByName("ID").value().toInt();
        const int szukany = id > 0 ? id : biezacy;
        // One entry is read again by its id, not the whole list.
        db::Statement st(*dm().FBCONNf, (rdzen_komendy + QStringLiteral("WHERE rycz.id=:x_id")).toStdString());
        st.bind(db::Params{{"x_id", szukany}});
        st.execute();
        std::optional<std::vector<db::Value>> swiezy;
        if (st.fetch())
            swiezy = st.row();
        st.close();
        const int fSkas = ds.fieldByName("SKASOWANY").index();
        // An entry marked as deleted is treated like one the query did not find. After an edit its
        // row leaves the list, and as a new entry it is not appended.
        if (swiezy && QString::fromStdString(swiezy->at(size_t(fSkas)).toTrimmed()).startsWith(u'T'))
            swiezy.reset();
        ds.disableControls();
        // The destructor switches the controls back on when the try block is left, also by an
        // exception. A plain call at the end would be skipped on an error and leave the grid
        // frozen.
        struct Wlacz
        {
            dane::ClientDataSet &c;
            ~Wlacz() { c.enableControls(); }
        } wlacz{ds};
        if (id <= 0) {
            if (!ds.isEmpty() && ds.row(ds.position()).at(size_t(fId)).toInt() == szukany) {
                if (swiezy) {
                    ds.replaceRow(ds.bookmark(), *swiezy);
                } else {
                    // An entry deleted in the editor leaves the list.
                    ds.deleteRecord();
                    ds.mergeChangeLog();
                }
            }
        } else if (swiezy) {
            // The row was read with the same core statement as the list, so its values match the
            // fields by position and can be copied index by index.
            ds.append();
            for (int i = 0; i < ds.fieldCount(); ++i)
                ds.field(i).setValue(swiezy->at(size_t(i)));
            ds.post();
            ds.mergeChangeLog();
        }
        // The shown numbers close up in the list's order; the stored ones
        // are the register's renumbering.
        const int fLp = ds.fieldByName("LP_RYCZ").index();
        const int n = ds.recordCount();
        const int pierwszy = n > 0 ? ds.row(0).at(size_t(fLp)).toInt() : 0;
        const dane::TBookmark gdzie = ds.isEmpty() ? dane::TBookmark() : ds.bookmark();
        // Numbering continues from the first row's number. Rows numbered 5, 6 and 8 become 5, 6
        // and 7, and only the last one is replaced. A first number below 1 gives no usable start,
        // so the numbers then stay as they are.
        if (pierwszy >= 1)
            for (int p = 1; p < n; ++p) {
                if (ds.row(p).at(size_t(fLp)).toInt() == pierwszy + p)
                    continue;
                auto kopia = std::vector<db::Value>(ds.row(p));
                kopia[size_t(fLp)] = db::Value(pierwszy + p);
                ds.replaceRow(ds.bookmarkAt(p), std::move(kopia));
            }
        // The cursor goes to the added entry, found by its ID because the append may have changed
        // its place. Otherwise it returns to the bookmark taken before the renumbering, provided
        // that bookmark is still valid.
        if (id > 0 && swiezy)
            ds.locate("ID", {db::Value(szukany)});
        else if (ds.bookmarkValid(gdzie))
            ds.gotoBookmark(gdzie);
        Label_opened->setText(QStringLiteral("Refr. w ") + sekundy(t));
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    ds.afterScroll = poScroll;
    return r;
}

void TForm_ryczalt::Button_lastClick()
{
    Tdm &d = dm();
    try {
        // Descending order on the change stamp with FIRST 1 yields the latest change alone.
        // Deleted entries are not filtered out, because a deletion is itself a change to report;
        // the message then gives the Id instead of the Lp. number.
        const db::QueryResult r = d.FBCONNf->query(
            "SELECT FIRST 1 id, lp_rycz, kto, kiedy, skasowany FROM rycz WHERE nr_rycz=:x_nr AND EXTRACT(YEAR FROM "
            "data_rycz)=:x_rok AND EXTRACT(MONTH FROM data_rycz)<=:x_mc ORDER BY kiedy DESC",
            db::Params{{"x_nr", akt_ksiega.id_ks}, {"x_rok", okres.rok}, {"x_mc", okres.mc}});
        if (r.empty()) {
            d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak danych"), QString(), clMoneyGreen,
                         clBlack);
        } else {
            const QString skas = QString::fromStdString(r.at(0, "skasowany").toString()).trimmed();
            const QString co = skas == QLatin1String("T")
                                   ? QStringLiteral("Usunięcie zapisu (Id=") + QString::number(r.at(0, "id").toInt()) + u')'
                                   : QStringLiteral("Nowy wpis/Modyfikacja Lp.=") + QString::number(r.at(0, "lp_rycz").toInt());
            // the stamp as the program writes one, like the book's last change
            const db::Value &k = r.at(0, "kiedy");
            const QString kiedy = k.isNull() ? QString() : dane::tekstZnacznika(k.toTimestamp());
            d.pokaz_info(this, QStringLiteral("Komunikat"),
                         QStringLiteral("Ostatnia zmiana danych w ewidencji w miesiącu bieżącym: ") + co,
                         QStringLiteral("Wykonana przez ") + QString::fromStdString(r.at(0, "kto").toString()).trimmed()
                             + QStringLiteral(", w dniu ") + kiedy,
                         clMoneyGreen, clBlack);
        }
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e);
    }
    forma_grida->grid->setFocus();
}

void TForm_ryczalt::Button_drukClick()
{
    Tdm &d = dm();
    // The choices are copied out of the dialog within its own block, so the dialog is destroyed
    // before the printing starts.
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("S");
        dlg.ilestron = 999;
        dlg.exec();
        rv = dlg.retval;
    }
    if (!rv.drukuj)
        return;
    try {
        dane::ClientDataSet &ds = forma_grida->CDS;
        // The seven sales columns are totalled over the loaded rows, and kodyKolumnDruku derives
        // the printed columns' codes from these totals. A data set that is not active leaves them
        // at zero.
        asumy7 sumy{};
        for (int i = 0; ds.active() && i < ds.recordCount(); ++i)
            for (size_t n = 0; n < 7; ++n)
                if (const dane::TField *f = ds.findField("SPRZEDAZ_" + std::to_string(n + 1)))
                    sumy[n] += ds.row(i).at(size_t(f->index())).toMoney();
        grids::rparamstamp p;
        p.pars = rv.duplex ? QStringLiteral("D") : QString();
        p.jlp = false;
        p.tyt1 = forma_grida->Label_tytul->text();
        p.tyt2 = QStringLiteral("Nazwa rejestru: ") + akt_ksiega.nazwa.trimmed();
        p.tyt3 = d.firma.nazwaf_1_2.trimmed() + QStringLiteral(", ")
                 + Tdm::make_adres(d.firma.kod_p, d.firma.miasto, d.firma.ulica, d.firma.nr_d, d.firma.nr_l);
        p.def_printer = rv.defaultpr ? 1 : 2;
        p.pole = {QStringLiteral("lp_rycz"), QStringLiteral("data_rycz"), QStringLiteral("dowod")};
        for (int n = 1; n <= 7; ++n)
            p.pole << QStringLiteral("sprzedaz_%1").arg(n);
        p.pole << QStringLiteral("razem") << QStringLiteral("uwagi");
        p.aa = kodyKolumnDruku(sumy);
        p.str_od = rv.sod;
        p.str_do = rv.sdo;
        p.filtry = forma_grida->tabl_flt;
        refekt wynik;
        // The printing routine reports a failure through this result. It is turned into an
        // exception so that both kinds of error end in the one message below.
        wynik.ok = true;
        printing::druk_tabeli(this, false, *forma_grida->grid, p, wynik);
        if (!wynik.ok)
            throw std::runtime_error(wynik.text.toStdString());
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), e);
    }
}

// Returns the ids of the registers to sum up; an empty list means the user gave up. With a single
// register, or with a filter on the grid, nothing is asked and the current one is taken. With
// three registers, choosing all returns three ids and sets both flags, while choosing the current
// one returns one id and leaves *wszystkie false.
QList<int> TForm_ryczalt::wybierzRejestry(bool *wszystkie, bool *kilka)
{
    Tdm &d = dm();
    const arlista_qx ksiegi = Tdm::get_ksiegi(*d.FBCONNf, okres.rok);
    *kilka = ksiegi.size() > 1;
    *wszystkie = !*kilka;
    if (ksiegi.size() <= 1 || !forma_grida->tabl_flt.empty())
        return {akt_ksiega.id_ks};
    const int w = wybor_kolor(this, QStringLiteral("Wybierz:"),
                              {QStringLiteral("&Bieżąca ewidencja"), QStringLiteral("&Wszystkie ewidencje w firmie"),
                               QStringLiteral("Rezygnacja [Esc]")},
                              1, 3, kKolorRoboczy, clBlack);
    if (w == 1)
        return {akt_ksiega.id_ks};
    if (w != 2)
        return {};
    *wszystkie = true;
    QList<int> ids;
    for (const raktywna_ksiega &k : ksiegi)
        ids << k.id_ks;
    return ids;
}

void TForm_ryczalt::Button_LClick(QObject *Sender)
{
    Tdm &d = dm();
    // One handler serves both summaries and tells them apart by the sender's object name, so the
    // name given to Button_F6 in the constructor matters. For a list of months 4 to 6, L sums up 4
    // to 6 and F6 sums up 1 to 6. A null sender counts as L.
    const bool f6 = Sender && Sender->objectName().contains(QStringLiteral("F6"), Qt::CaseInsensitive);
    const int mc1 = f6 ? 1 : mm1;
    bool wszystkie = false, kilka = false;
    const QList<int> ids = wybierzRejestry(&wszystkie, &kilka);
    if (ids.isEmpty()) {
        forma_grida->grid->setFocus();
        return;
    }
    d.czekaj(true);
    TForm_rycz_suma suma(this);
    suma.okres_podsumowania.narastajaco = f6;
    suma.okres_podsumowania.mc1 = mc1;
    suma.okres_podsumowania.mc2 = mm2;
    const bool filtr = !forma_grida->tabl_flt.empty();
    // The tax depends on the whole revenue. When only one of several registers was chosen, or a
    // filter hides rows, the totals are still shown, but with a notice and with the tax
    // calculation blocked.
    if ((kilka && !wszystkie) || filtr) {
        suma.Label_nie_cala->show();
        suma.mozna_liczyc_podatek = false;
    }
    std::vector<Money> stawkiInne;
    try {
        // Without a filter the database sums the chosen registers over the period, which for F6
        // may begin before the list does. A filter exists only in the grid, so the totals must
        // then come from the loaded rows.
        if (!filtr) {
            const SumyOkresu s = sumyOkresu(*d.FBCONNf, sr, ids, okres.rok, mc1, mm2);
            suma.s = s.s;
            suma.si = s.si;
            stawkiInne = s.stawki_inne;
        } else {
            dane::ClientDataSet &ds = forma_grida->CDS;
            QList<int64_t> zInnymi;
            for (int i = 0; ds.active() && i < ds.recordCount(); ++i) {
                for (size_t n = 0; n < 7; ++n)
                    suma.s[n] += ds.row(i).at(size_t(ds.fieldByName("SPRZEDAZ_" + std::to_string(n + 1)).index())).toMoney();
                const Money inne = ds.row(i).at(size_t(ds.fieldByName("INNE").index())).toMoney();
                suma.si += inne;
                // The ids of entries with an amount in INNE are collected so that their actual
                // rates can be looked up for the warning.
                if (!inne.isZero())
                    zInnymi << ds.row(i).at(size_t(ds.fieldByName("ID").index())).toInt64();
            }
            stawkiInne = stawkiInneWpisow(*d.FBCONNf, sr, zInnymi);
            // The loaded rows begin at month mm1, so a filtered summary covers the period from
            // there even when it was started with F6.
            suma.okres_podsumowania.mc1 = mm1;
        }
    } catch (const std::exception &e) {
        d.czekaj(false);
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e);
        return;
    }
    if (suma.si.abs() < Money::fromRaw(90)) {
        suma.Label_sti->hide();
        suma.Label_pi->hide();
        suma.Label_ppi->hide();
    } else {
        // Revenue the seven current rates do not cover is never left out of
        // the tax unnoticed: no tax is computed, and the rates are named.
        suma.Label_uwaga->setText(uwagaStawekInnych(stawkiInne));
        suma.Label_uwaga->show();
        suma.mozna_liczyc_podatek = false;
    }
    const arlista_wsp wsp = Tdm::get_wspolnicy(*d.FBCONNf);
    if (wsp.empty()) {
        suma.Label_wspolnicy->show();
        suma.mozna_liczyc_podatek = false;
        suma.Panel_podatnik->hide();
        suma.Panel_podatek->hide();
        suma.Button_OK->setEnabled(false);
    } else {
        // The first partner is preset as the tax payer and matches index 0, which is selected once
        // the list is filled.
        suma.podatnik = d.jako_podatnik(wsp.front());
        Money udzialy;
        for (const rwspolnik &czytany : wsp) {
            // a new firm's placeholder partner is listed as the firm's owner,
            // the name the summary and its printout then carry
            const rwspolnik w = d.jako_podatnik(czytany);
            udzialy += w.udzial;
            // The list shows the partner; the item keeps the whole text with
            // the id behind its marker, which the summary reads.
            const QString widoczny = w.nazwisko.trimmed() + u' ' + w.imie.trimmed() + QStringLiteral(", NIP:")
                                     + w.nip.trimmed() + QStringLiteral(", Udział: ")
                                     + QString::fromStdString(w.udzial.toString(4)).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                     + QStringLiteral("%");
            // In the visible text a share of 33.5000 is shortened to 33.5 and one of 50.0000 to
            // 50. For a partner with id 12 the item's data ends in "[[[-12", so changing this
            // marker means changing the code that reads it.
            suma.CB_podatnik->addItem(widoczny, widoczny + QString(57, u' ') + QStringLiteral("[[[-")
                                                    + QString::number(w.id_wsp));
        }
        suma.CB_podatnik->setCurrentIndex(0);
        // The shares must add up to 100 percent within a tolerance of 1000 raw units. Shares of 50
        // and 50 pass; 60 and 30 bring up the notice, block the tax and hide the partner panel.
        if ((udzialy - Money::fromUnits(100)).abs() > Money::fromRaw(1000)) {
            suma.Label_udzialy->show();
            suma.mozna_liczyc_podatek = false;
            suma.Panel_podatnik->hide();
        }
    }
    suma.Label_tytul->setText(tytulListy(f6 ? 1 : mm1, mm2));
    // The wait state ends before the modal window opens, since exec() returns only when the user
    // closes it.
    d.czekaj(false);
    suma.exec();
    forma_grida->grid->setFocus();
}

void TForm_ryczalt::Button_F8Click()
{
    bool wszystkie = false, kilka = false;
    const QList<int> ids = wybierzRejestry(&wszystkie, &kilka);
    if (ids.isEmpty()) {
        forma_grida->grid->setFocus();
        return;
    }
    QStringList lista;
    for (int id : ids)
        lista << QString::number(id);
    // Choosing all registers of a firm that has several names them all;
    // one register, chosen or the firm's only one, keeps its own name.
    const QString tytul = kilka && wszystkie ? QStringLiteral("Wszystkie ewidencje") : akt_ksiega.nazwa.trimmed();
    // The register ids are passed on as one text, for example "3, 7", or as a single number when
    // one register was chosen.
    ksiega::pokaz_podsumowanie_ryczaltu(window(), forma_grida->grid, lista.join(QStringLiteral(", ")), tytul);
}

bool TForm_ryczalt::potwierdzKsiegowanie()
{
    // The register's last entry date is checked against the working period. No warning means
    // booking may go on at once; otherwise the user decides, and a refusal returns false, on which
    // the callers stop.
    const auto ostrzezenie = Tdm::ostrzezeniePozniejszychWpisow(
        Tdm::get_last_date_rycz(*dm().FBCONNf, akt_ksiega.id_ks), okres.rok, okres.mc);
    if (ostrzezenie && !dialogi::potwierdz_pozniejsze_ksiegowanie(this, ostrzezenie->first, ostrzezenie->second)) {
        forma_grida->grid->setFocus();
        return false;
    }
    return true;
}

void TForm_ryczalt::Button_importClick()
{
    // An import adds entries to the register as F3 does, so it asks for the same confirmation
    // before anything else.
    if (!potwierdzKsiegowanie())
        return;
    if (!ekranyWpisow().import_zewnetrzny) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Funkcja \"Import z zewnątrz\" nie jest jeszcze dostępna."),
                        QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
        return;
    }
    if (ekranyWpisow().import_zewnetrzny(this, akt_ksiega)) {
        const refekt r = freshrec(0);
        if (!r.ok)
            dm().pokaz_info_log(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd odświeżania tabeli."),
                                wNawiasach(r.text), clRed, clBlack, QStringLiteral("RYCZ.freshrec"));
    }
    forma_grida->grid->setFocus();
}

void pokaz_ryczalt(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int mm1, int mm2)
{
    Tdm &d = dm();
    // The wait state switched on here is ended by FormShow, once the list has been loaded.
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("RYCZAŁT (") + ksiega.nazwa.trimmed() + u')');
    auto *f = new TForm_ryczalt(fg);
    // The range and the register must be set before the form is shown, because wczytaj builds the
    // title and the query from them.
    f->mm1 = mm1;
    f->mm2 = mm2;
    f->akt_ksiega = ksiega;
    fg->il_linii_buttonow = 3;
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // The shortcuts run the same methods as the buttons. The L entry passes on the sender it
    // receives, while the F6 entry names Button_F6 explicitly, because Button_LClick picks the
    // kind of summary from that object. The functions hold a plain pointer to the form, so it has
    // to live as long as this table is in use.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *) { f->Button_F3Click(); }},
        rklawisze_aktywne{vk::Enter, f->Button_F4, Qt::NoModifier, [f](QObject *) { f->Button_F4Click(); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *) { f->Button_F4Click(); }},
        rklawisze_aktywne{uint16_t('P'), f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
        rklawisze_aktywne{uint16_t('L'), f->Button_L, Qt::NoModifier, [f](QObject *s) { f->Button_LClick(s); }},
        rklawisze_aktywne{uint16_t(107), f->Button_F3, Qt::NoModifier, [f](QObject *) { f->Button_F3Click(); }},
        rklawisze_aktywne{uint16_t(117), f->Button_F6, Qt::NoModifier, [f](QObject *) { f->Button_LClick(f->Button_F6); }},
        rklawisze_aktywne{vk::F8, f->Button_F8, Qt::NoModifier, [f](QObject *) { f->Button_F8Click(); }},
    };
    // A widget can hold only one layout, so one is created only if the panel has none yet.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // With this attribute off, closing the docked form does not delete it, and the pointers held
    // in the frame's key table do not dangle after the close.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
}

void pokaz_ryczalt_firmy(QWidget *owner, QWidget *wroc_do)
{
    const raktywna_ksiega rejestr = dialogi::get_ksiege(owner);
    // A negative register id means that none was chosen. Here, as after a month range that was not
    // confirmed, the function returns before any window is created.
    if (rejestr.id_ks < 0)
        return;
    refekt r;
    podaj_zakres_miesiecy(owner, 0, true, r);
    if (!r.ok)
        return;
    pokaz_ryczalt(owner, wroc_do, rejestr, r.m1, r.m2);
}

} // namespace vimo::ryczalt
