/*
 * Shows a book's cost corrections for a date range in a list frame and lets one of them be counted
 * as a cost again. pokaz_rejestr_korekt asks for the range, builds the frame with the screen
 * docked in it and ties the keys to the button handlers. odswiez fills the frame's dataset from d1
 * and d2, and the summing and printing handlers then work on that grid, its title and its filter.
 * Button_F9Click checks the row and the work month before opening the posting form, and keeps the
 * new id in temp_id_return. Button_escClick hands that id back through the frame when the screen
 * closes.
 */
#include "tform_korpit.h"

#include "tdm.h"
#include "tform_qx_korpit.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <podsumowanie.h>
#include <pokaz_bledu.h>
#include <tform_dwiedaty.h>
#include <tform_grid.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <vimo/db/db.h>

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::podaj_zakres_dat;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;
using vimo::dialogi::wybor_kolor;

namespace vimo::ksiega {

namespace {

// Red and blue are equal, so the value gives the same purple whether it is read as RGB or as BGR.
constexpr TColor kFioletKorekt = 0x800080;

// Auto-default is turned off so that Enter inside a dialog does not press whichever button last
// had the focus.
QPushButton *przyciskKorekt(const QString &tekst, const char *nazwa, QWidget *rodzic)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    b->setAutoDefault(false);
    return b;
}

// An invalid date comes out as an empty string, because QDate::toString returns one for it.
QString dzien(QDate q)
{
    return q.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Builds only the panel; the rows are read later, in FormShow. The owner frame is kept as
// forma_grida as well, since the grid, dataset and title belong to it.
TForm_korPIT::TForm_korPIT(grids::TForm_grid *owner, const raktywna_ksiega &ksiega, QDate od, QDate do_)
    : dialogi::EkranDokowany(owner), forma_grida(owner), akt_ksiega(ksiega), d1(od), d2(do_)
{
    setObjectName(QStringLiteral("Form_korPIT"));
    // A child widget does not paint its own background by default, so without this the purple
    // Window colour set below would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kFioletKorekt));
    setPalette(p);
    Button_druk = przyciskKorekt(QStringLiteral("Drukuj [^P]"), "Button_druk", this);
    Button_esc = przyciskKorekt(QStringLiteral("Anuluj [Esc]"), "Button_esc", this);
    Button_R = przyciskKorekt(QStringLiteral("Zmiana zakresu dat [R]"), "Button_R", this);
    Button_L = przyciskKorekt(QStringLiteral("Sumuj [L]"), "Button_L", this);
    Button_F9 = przyciskKorekt(QStringLiteral("Powtórne zaliczenie [F9]"), "Button_F9", this);
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->addWidget(Button_F9, 0, 0);
    g->addWidget(Button_R, 0, 1);
    g->addWidget(Button_esc, 0, 2);
    g->addWidget(Button_L, 1, 0);
    g->addWidget(Button_druk, 1, 1);
    g->setColumnStretch(3, 1);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_korPIT::Button_escClick);
    connect(Button_R, &QPushButton::clicked, this, &TForm_korPIT::Button_RClick);
    connect(Button_L, &QPushButton::clicked, this, &TForm_korPIT::Button_LClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_korPIT::Button_drukClick);
    connect(Button_F9, &QPushButton::clicked, this, &TForm_korPIT::Button_F9Click);
}

// The query has to run before the columns are set up, because ustawgrid is called only on an
// active dataset. After a failed query the layout step is skipped, but the wait state begun in
// pokaz_rejestr_korekt is still ended.
void TForm_korPIT::FormShow()
{
    odswiez(0);
    forma_grida->grid->Hint = QStringLiteral("KPR_kPIT");
    if (forma_grida->CDS.active())
        grids::ustawgrid(*forma_grida->grid, grids::ustaw_nagl(QStringLiteral("KPR_k")), QStringLiteral("IM"));
    dm().czekaj(false);
    fokus();
}

// A hidden grid is left alone, so the focus moves only when the list can be seen.
void TForm_korPIT::fokus()
{
    if (forma_grida->grid->isVisible())
        forma_grida->grid->setFocus(Qt::OtherFocusReason);
}

// Reads the rows of the range again, both end dates included, leaving out deleted rows and those
// whose war_kpr is null or zero. True means that the row `id` was found and made current. False
// covers an error and also a good read with id 0, so it must not be taken as a failure flag.
bool TForm_korPIT::odswiez(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return false;
    // The title is rebuilt from d1 and d2 on each read because the summary and the printout take
    // their heading from this label.
    forma_grida->Label_tytul->setText(QStringLiteral("Rejestr korekt kosztów od ") + dzien(d1) + QStringLiteral(" do ")
                                      + dzien(d2));
    // A correction shows as a positive amount, a re-inclusion as a negative one.
    const refekt r = forma_grida->otworz(
        *d.FBCONNf,
        QStringLiteral("SELECT kpr.lp_kpr||' / '||EXTRACT(YEAR FROM data_kpr) AS lp_kpr, kpr.data_kpr, kpr.dowod,"
                       " -kpr.k_inne AS k_inne, kpr.uwagi, kpr.uwagi_pit, kpr.firma, kpr.adres, kpr.opis, kpr.komentarz,"
                       " kpr.nr_kpr, skasowany, kpr.id FROM kpr WHERE kpr.nr_kpr=:x_ks AND data_kpr>=:x_d1"
                       " AND data_kpr<=:x_d2 AND NOT kpr.skasowany='T' AND NOT COALESCE(war_kpr, 0)=0"
                       " ORDER BY data_kpr, kpr.id"),
        db::Params{{"x_ks", akt_ksiega.id_ks}, {"x_d1", db::Date{d1.year(), d1.month(), d1.day()}},
                   {"x_d2", db::Date{d2.year(), d2.month(), d2.day()}}});
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text);
        return false;
    }
    // A row posted with a date outside d1..d2 is not in the result; the cursor then goes to the
    // first row.
    if (id > 0 && forma_grida->CDS.locate("ID", {db::Value(id)}))
        return true;
    forma_grida->CDS.first();
    return false;
}

// The guard makes a second Esc or click harmless once closing has begun. The result is stored
// before the closing timer starts, so it is in place when the frame goes away.
void TForm_korPIT::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    // temp_id_return stays -1 until something is posted, and the caller gets 0 in that case.
    forma_grida->ustawWynik(dialogi::WynikEkranu{temp_id_return > 0 ? temp_id_return : 0, 0});
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_korPIT::Button_RClick()
{
    // The dialog works on copies, so cancelling it leaves the current range and the list as they
    // were.
    QDate od = d1, do_ = d2;
    if (podaj_zakres_dat(this, od, do_)) {
        d1 = od;
        d2 = do_;
        dm().czekaj(true);
        odswiez(0);
        dm().czekaj(false);
    }
    fokus();
}

void TForm_korPIT::Button_LClick()
{
    printing::podsumuj_grid(this, forma_grida->Label_tytul->text(), *forma_grida->grid, forma_grida->tabl_flt,
                            QStringLiteral("#NR_KPR#"), QString());
}

// Prints the grid with the filter now set in the frame, under the same title as on the screen.
void TForm_korPIT::Button_drukClick()
{
    grids::rparamstamp p;
    p.pars = QStringLiteral("0");
    p.jlp = true;
    p.tyt1 = forma_grida->Label_tytul->text();
    p.tyt2 = forma_grida->windowTitle();
    p.tyt3 = dm().firma.nazwaf_1_2;
    p.def_printer = 0;
    p.pole = QStringList{QStringLiteral("data_kpr"), QStringLiteral("dowod"), QStringLiteral("firma"),
                         QStringLiteral("adres"), QStringLiteral("opis"), QStringLiteral("k_inne"),
                         QStringLiteral("uwagi"), QStringLiteral("uwagi_pit")};
    p.aa = QStringLiteral("11100211");
    p.filtry = forma_grida->tabl_flt;
    // Preset to success, so an error is reported only if the printing call changes it.
    refekt w{true, 0, 0, 0, QString(), 0};
    printing::druk_tabeli(this, true, *forma_grida->grid, p, w);
    if (!w.ok)
        dm().pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd podczas druku"), w.text, clRed,
                        clBlack);
    fokus();
}

// Posts the current correction as a cost once more. The checks run from cheap to costly: the row
// itself, its amount, later entries, the opening stock, then an existing link. Each one can end
// the method before anything is written.
void TForm_korPIT::Button_F9Click()
{
    Tdm &d = dm();
    dane::ClientDataSet &ds = forma_grida->CDS;
    // An inactive or empty dataset, a missing ID column and a null ID all lead to id 0 and the
    // same "empty position" message.
    const dane::TField *pid = ds.active() && !ds.isEmpty() ? ds.findField("ID") : nullptr;
    const int id = pid && !pid->isNull() ? pid->asInteger() : 0;
    if (id < 1) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen, clBlack);
        return;
    }
    // The query has already turned the sign round: a stored -100.00 is 100.00 here. A re-inclusion
    // is therefore negative and is refused below, as is zero.
    const Money kwota = ds.fieldByName("K_INNE").asCurrency();
    if (kwota <= Money()) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Kwota mniejsza od zera"),
                     QStringLiteral("Nie można powtórnie zaliczyć"), clMoneyGreen, clBlack);
        return;
    }
    // Last day of the work month, leap years included: for February 2024 it goes to 1 March and
    // back to 29 February.
    const QDate koniec = QDate(okres.rok, okres.mc, 1).addMonths(1).addDays(-1);
    if (const auto ostrzezenie = Tdm::ostrzezeniePozniejszychWpisow(Tdm::get_last_date_qx(*d.FBCONNf, akt_ksiega.id_ks),
                                                                     okres.rok, okres.mc);
        ostrzezenie && !dialogi::potwierdz_pozniejsze_ksiegowanie(this, ostrzezenie->first, ostrzezenie->second)) {
        fokus();
        return;
    }
    const rremanent rem = Tdm::get_remanent_otw(*d.FBCONNf, akt_ksiega.id_ks);
    if (!rem.jest) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Brak remanentu"), QString(), clYellow, clBlack);
        return;
    }
    // An opening stock dated after the end of the work month leaves no day in it that could be
    // booked.
    const QDate qr = rem.data.toQDate();
    if (qr > koniec) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Nie można księgować w bieżącym miesiącu"),
                     QStringLiteral("Data remanentu otwierającego (") + dzien(qr) + QStringLiteral(") jest późniejsza."),
                     clYellow, clBlack);
        return;
    }
    // Stock dated before the month allows day 1; stock dated inside it, say on the 15th, allows
    // the 15th at the earliest. A later month was ruled out above.
    const int min_day = qr < QDate(okres.rok, okres.mc, 1) ? 1 : qr.day();
    // Live rows whose war_kpr points at this one. A link does not block a further posting; the
    // user sees the first row found and decides.
    const db::QueryResult wcz = d.FBCONNf->query(
        "SELECT lp_kpr, data_kpr, k_inne FROM kpr WHERE war_kpr=:x_id AND NOT skasowany='T'", db::Params{{"x_id", id}});
    if (!wcz.empty()) {
        const db::Date dw = wcz.rows[0][1].toDate();
        const QString t = QStringLiteral("Z zapisem jest już powiązana pozycja\rLp.=")
                          + QString::number(wcz.rows[0][0].isNull() ? 0 : wcz.rows[0][0].toInt())
                          + QStringLiteral(" z dnia ") + dzien(QDate(dw.year, dw.month, dw.day)) + QStringLiteral(" na kwotę ")
                          + Tdm::myformatcurr(QStringLiteral("# ### ### ### ##0.00"), wcz.rows[0][2].toMoney())
                          + QStringLiteral("\rKontynuować pomimo tego?");
        if (!d.taknie(QStringLiteral("UWAGA"), t, 2, u'!')) {
            fokus();
            return;
        }
    }
    rwsadkor wsad;
    // Null fields become empty strings and the rest is trimmed before it goes into the form.
    auto tekst = [&ds](const char *n) {
        const db::Value v = ds.fieldByName(n).value();
        return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
    };
    wsad.dowod = tekst("DOWOD");
    wsad.uwagi = tekst("UWAGI");
    wsad.uwagipit = tekst("UWAGI_PIT");
    wsad.opis = QStringLiteral("Powtórne zaliczenie kosztów");
    wsad.kwota = kwota;
    wsad.id_powt = id;
    // An id of 1 or more means a row was posted. It becomes the screen's result, and the list is
    // read again to place the cursor on it.
    if (const int nowy = pokaz_powtorne_zaliczenie(this, akt_ksiega, wsad, min_day); nowy >= 1) {
        temp_id_return = nowy;
        odswiez(temp_id_return);
    }
    fokus();
}

grids::TForm_grid *pokaz_rejestr_korekt(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega)
{
    Tdm &d = dm();
    // Around the work date itself; the first day of the work month only when
    // none is set.
    const QDate praca = data_robocza.toQDate().isValid() ? data_robocza.toQDate() : QDate(okres.rok, okres.mc, 1);
    // The suggested range for a work date of 1 June 2024 is 3 January to 9 September 2024.
    QDate od = praca.addDays(-150), do_ = praca.addDays(100);
    if (!podaj_zakres_dat(owner, od, do_)) {
        if (wroc_do)
            wroc_do->setFocus();
        return nullptr;
    }
    // The wait state starts only after the range dialog is done; FormShow ends it.
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("KSIĘGA (") + ksiega.nazwa + u')');
    fg->il_linii_buttonow = 2;
    auto *f = new TForm_korPIT(fg, ksiega, od, do_);
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // The order matters: the double click below picks its action by position counted from 0, and
    // F9 stands at 2. A key added before it would shift that.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        rklawisze_aktywne{'R', f->Button_R, Qt::NoModifier, [f](QObject *) { f->Button_RClick(); }},
        rklawisze_aktywne{vk::F9, f->Button_F9, Qt::NoModifier, [f](QObject *) { f->Button_F9Click(); }},
        rklawisze_aktywne{'L', f->Button_L, Qt::NoModifier, [f](QObject *) { f->Button_LClick(); }},
        rklawisze_aktywne{'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
    };
    // A double click re-includes, as F9 does.
    fg->keyindex4doubleclick = 2;
    // A widget can hold one layout only, so an existing one is kept.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // The key handlers hold a plain pointer to the screen, so closing must not delete it while the
    // frame still lives.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    fg->pokaz(wroc_do);
    return fg;
}

} // namespace vimo::ksiega
