/*
 * Shows and prints a tax summary for one period: the VAT figures and the income tax of a chosen
 * taxpayer. When the dialog is shown, it reads the firm's flags and the period in okres, fills the
 * VAT labels and the taxpayer list, and loads the first taxpayer; a change of choice reloads just
 * the income tax part. Printing runs no queries: informacje copies the label texts and
 * drukujInformacje lays them out, so the paper repeats the screen. The query functions take the
 * connection as a parameter and don't touch the dialog.
 */
#include "zest_pdt.h"

#include "moje_drukowanie.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <kolory.h>
#include <tdm.h>
#include <tform_info.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::pokaz_info;
using vimo::dialogi::qkolor;

namespace vimo::printing {

// The value labels start with this text and the print copies label texts, so it also reaches the
// paper when a figure is missing.
const QString kBrakDanych = QStringLiteral("Brak danych");

QString nazwaMiesiaca(int mc)
{
    static const char *const nazwy[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",     "Maj",      "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    // Months count from 1. A number outside 1 to 12 gives an empty string instead of an index
    // outside the table.
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwy[mc - 1]) : QString();
}

int numerOkresu(int mc, bool miesiecznie)
{
    // Integer division gives the quarter: month 3 gives 2 / 3 + 1 = 1, month 4 gives 3 / 3 + 1 =
    // 2, month 12 gives 11 / 3 + 1 = 4.
    return miesiecznie ? mc : (mc - 1) / 3 + 1;
}

// Month 5 of 2024 reads "VAT - miesiąc Maj 2024r." for a monthly payer and "VAT - kwartał
// 2/2024r." for a quarterly one.
QString naglowekVat(int rok, int mc, bool miesiecznie)
{
    if (miesiecznie)
        return QStringLiteral("VAT - miesiąc ") + nazwaMiesiaca(mc) + u' ' + QString::number(rok) + QStringLiteral("r.");
    return QStringLiteral("VAT - kwartał ") + QString::number(numerOkresu(mc, false)) + u'/' + QString::number(rok)
           + QStringLiteral("r.");
}

QString naglowekPit(int rok, int mc, bool miesiecznie)
{
    if (miesiecznie)
        return QStringLiteral("Podatek dochod. - miesiąc ") + nazwaMiesiaca(mc) + u' ' + QString::number(rok)
               + QStringLiteral("r.");
    return QStringLiteral("Podatek dochod. - kwartał ") + QString::number(numerOkresu(mc, false)) + u'/'
           + QString::number(rok) + QStringLiteral("r.");
}

QString kwotaPodatku(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

std::optional<rvat_okresu> vatOkresu(db::Connection &f, int rok, int mc, bool miesiecznie)
{
    // If several records match the period, the one with the highest cel wins, among those with
    // status 4 or more. mc_kw is compared with a month number when typ_m_k is 1 and with a quarter
    // number when it is 3, so both must come from the same flag.
    db::Statement q(f, "SELECT e_wplata, e_do_zwr, e_do_przen FROM vat7 WHERE rok = :rok AND typ_m_k = :typ"
                       " AND mc_kw = :okres AND status >= 4 ORDER BY cel DESC ROWS 1");
    q.bind("rok", rok).bind("typ", miesiecznie ? 1 : 3).bind("okres", numerOkresu(mc, miesiecznie));
    q.execute();
    // No record is reported as nullopt, which keeps it apart from a record whose amounts are zero.
    if (!q.fetch())
        return std::nullopt;
    // The members are filled by position, so the column order of the SELECT has to change together
    // with rvat_okresu.
    rvat_okresu v{q[0].toMoney(), q[1].toMoney(), q[2].toMoney()};
    q.close();
    return v;
}

namespace {
// Returns doch_s in first, zal in second.first and podat_po in second.second, or nullopt when the
// period has no matching row. pitOgolny calls it for two neighbouring periods, and both calls must
// use the same t to read the same series.
std::optional<std::pair<Money, std::pair<Money, Money>>> wierszPit5(db::Connection &f, int id_wsp, int rok,
                                                                      int okres, const rtyp_pit &t)
{
    db::Statement q(f, "SELECT doch_s, zal, podat_po FROM pit5 WHERE id_wsp = :wsp AND rok = :rok AND typ_m_k = :typ"
                       " AND typ_s_l = :sl AND mc_kw = :okres AND status > 0 ORDER BY cel DESC ROWS 1");
    q.bind("wsp", id_wsp).bind("rok", rok).bind("typ", t.miesiecznie ? 1 : 3).bind("sl", t.liniowy ? 2 : 1)
        .bind("okres", okres);
    q.execute();
    if (!q.fetch())
        return std::nullopt;
    auto w = std::make_pair(q[0].toMoney(), std::make_pair(q[1].toMoney(), q[2].toMoney()));
    q.close();
    return w;
}
} // namespace

// Income is stored as a running total, so the period's own income comes from subtraction: with
// 9000 stored for March and 5000 for February, March gets 4000. The period's tax needs no such
// step, as it is read ready from zal.
rpit_okresu pitOgolny(db::Connection &f, int id_wsp, int rok, int mc, const rtyp_pit &t)
{
    rpit_okresu r;
    const int okres = numerOkresu(mc, t.miesiecznie);
    const auto w = wierszPit5(f, id_wsp, rok, okres, t);
    if (!w)
        return r;
    r.dochodNarast = w->first;
    r.podatekOkres = w->second.first;
    r.podatekNarast = w->second.second;
    // Period 1 has no predecessor within the year, so no second query runs and the running total
    // itself is the period's income. The same value is used when the preceding record isn't found.
    const auto poprzedni = okres > 1 ? wierszPit5(f, id_wsp, rok, okres - 1, t) : std::nullopt;
    r.dochodOkres = poprzedni ? w->first - poprzedni->first : w->first;
    return r;
}

// Sets tax figures but no income; the dialog hides its income rows in the case that leads here.
rpit_okresu pitRyczalt(db::Connection &f, int id_wsp, int rok, int mc, bool miesiecznie, bool narastajaco)
{
    rpit_okresu r;
    const int okres = numerOkresu(mc, miesiecznie);
    // Adding 10 selects the non-cumulative rows: months are 1 or 11 and quarters 3 or 13. A
    // non-cumulative quarter gives 10 + 3 = 13.
    const int typ = (narastajaco ? 0 : 10) + (miesiecznie ? 1 : 3);
    db::Statement q(f, "SELECT dozap, podatek FROM pit_rycz WHERE id_wsp = :wsp AND rok = :rok AND typ_m_k = :typ"
                       " AND mc_kw = :okres");
    q.bind("wsp", id_wsp).bind("rok", rok).bind("typ", typ).bind("okres", okres);
    q.execute();
    if (!q.fetch())
        return r;
    r.podatekOkres = q[0].toMoney();
    const Money podatek = q[1].toMoney();
    q.close();
    if (narastajaco) {
        r.podatekNarast = podatek;
    } else {
        // Non-cumulative rows hold one period each, so the running tax is summed up to and
        // including this period: 100, 150 and 120 for the first three months give 370 in March.
        // The types 11 and 13 bound below must stay equal to typ as computed above for this
        // branch.
        db::Statement s(f, "SELECT SUM(podatek) FROM pit_rycz WHERE id_wsp = :wsp AND rok = :rok AND typ_m_k = :typ"
                           " AND mc_kw <= :okres");
        s.bind("wsp", id_wsp).bind("rok", rok).bind("typ", miesiecznie ? 11 : 13).bind("okres", okres);
        s.execute();
        r.podatekNarast = s.fetch() ? s[0].toMoney() : Money();
        s.close();
    }
    return r;
}

// Expects an engine on which druk_start has succeeded, and ends the job itself on both paths, so
// the caller must not stop it again.
void drukujInformacje(moje_drukowanie &e, const rinformacje &i)
{
    auto wiersz = [&](const QString &opis, const QString &wart) {
        e.drukln(moje_drukowanie::dolewej(opis, 30) + moje_drukowanie::doprawej(wart, 20));
    };
    try {
        e.druk_naglowek(QString(), QStringLiteral("Informacje podatkowe"), QString(), data_robocza);
        e.drukln(QStringLiteral(" "));
        if (i.jestPodatnik) {
            e.drukln(i.naglowekPit);
            e.drukln(QStringLiteral(" Podatnik:"));
            e.drukln(QStringLiteral(" ") + i.podatnik.left(75).trimmed());
            // Income lines are left out under the same flag that hides their labels on the screen.
            if (i.ogolne) {
                wiersz(QStringLiteral("Dochód za okres"), i.dochodOkres);
                wiersz(QStringLiteral("Dochód narastająco"), i.dochodNarast);
            }
            wiersz(QStringLiteral("Podatek za okres"), i.podatekOkres);
            wiersz(QStringLiteral("Podatek narastająco"), i.podatekNarast);
            e.drukln(QStringLiteral(" "));
        }
        e.drukln(i.naglowekVat);
        wiersz(QStringLiteral("Do zapłaty:"), i.dozap);
        wiersz(QStringLiteral("Do zwrotu:"), i.dozwr);
        wiersz(QStringLiteral("Do przeniesienia:"), i.doprzen);
        e.drukln(QStringLiteral(" "));
        if (!i.uwagi.isEmpty()) {
            e.drukln(QStringLiteral("Uwagi:"));
            for (const QString &u : i.uwagi)
                e.drukln(u);
        }
        e.drukln(QStringLiteral("________________ KONIEC WYDRUKU ________________"));
    } catch (...) {
        // druk_stop may fail as well after a printing error; dropping that second exception lets
        // the first one reach the caller.
        try {
            e.druk_stop(true);
        } catch (...) {
        }
        throw;
    }
    // Stands outside the try block, so an error raised here goes straight to the caller without a
    // second druk_stop.
    e.druk_stop(true);
}

namespace {
// The label belongs to its parent p and starts as "no data", so a value that is never filled in
// reads correctly without further code.
QLabel *wartosc(QWidget *p)
{
    auto *l = new QLabel(kBrakDanych, p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
QString tekst(const std::optional<Money> &m)
{
    // A zero amount is still formatted as an amount; just an absent one turns into kBrakDanych.
    return m ? kwotaPodatku(*m) : kBrakDanych;
}
} // namespace

// Without a connection from the caller the one in dm() is used. That may be null too, which is why
// showEvent and pokaz_pit test m_firma before querying.
TForm_zest_pdt::TForm_zest_pdt(QWidget *owner, db::Connection *firma)
    : dialogi::VDialog(owner)
    , m_firma(firma ? firma : dm().FBCONNf)
{
    setWindowTitle(QStringLiteral("Informacje podatkowe"));
    // CustomizeWindowHint switches off the default title bar buttons and no close button is asked
    // for, so the dialog is left with Esc or Button_esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    Label_tytul = new QLabel(QStringLiteral("Podsumowanie podatków w bieżącym okresie"), this);
    QFont b = Label_tytul->font();
    b.setBold(true);
    Label_tytul->setFont(b);
    auto *pv = new QFrame(this);
    auto *gv = new QGridLayout(pv);
    Label_VAT = new QLabel(pv);
    Label_VAT->setFont(b);
    Label_Vdozap = wartosc(pv);
    Label_Vdozwr = wartosc(pv);
    Label_Vdoprzen = wartosc(pv);
    gv->addWidget(Label_VAT, 0, 0, 1, 2);
    gv->addWidget(new QLabel(QStringLiteral("Do zapłaty:"), pv), 1, 0);
    gv->addWidget(Label_Vdozap, 1, 1);
    gv->addWidget(new QLabel(QStringLiteral("Do zwrotu:"), pv), 2, 0);
    gv->addWidget(Label_Vdozwr, 2, 1);
    gv->addWidget(new QLabel(QStringLiteral("Do przeniesienia:"), pv), 3, 0);
    gv->addWidget(Label_Vdoprzen, 3, 1);
    auto *pp = new QFrame(this);
    auto *gp = new QGridLayout(pp);
    Label_PIT = new QLabel(pp);
    Label_PIT->setFont(b);
    Label_metoda = new QLabel(pp);
    Label_d1 = new QLabel(QStringLiteral("Dochód za okres"), pp);
    Label_d2 = new QLabel(QStringLiteral("Dochód narastająco"), pp);
    Label_d3 = new QLabel(QStringLiteral("Podatek za okres"), pp);
    Label_d4 = new QLabel(QStringLiteral("Podatek narastająco"), pp);
    Label_Pdzo = wartosc(pp);
    Label_Pdn = wartosc(pp);
    Label_Ppzo = wartosc(pp);
    Label_Ppn = wartosc(pp);
    gp->addWidget(Label_PIT, 0, 0, 1, 2);
    gp->addWidget(Label_metoda, 1, 0, 1, 2);
    QLabel *opisy[] = {Label_d1, Label_d2, Label_d3, Label_d4};
    QLabel *wart[] = {Label_Pdzo, Label_Pdn, Label_Ppzo, Label_Ppn};
    // The two arrays pair a caption with its value by index, so their order must match. Rows 0 and
    // 1 hold the heading and the method, hence the offset of 2.
    for (int i = 0; i < 4; ++i) {
        gp->addWidget(opisy[i], i + 2, 0);
        gp->addWidget(wart[i], i + 2, 1);
    }
    Panel_podatnik = new QFrame(this);
    auto *hp = new QHBoxLayout(Panel_podatnik);
    hp->addWidget(new QLabel(QStringLiteral("Podatnik"), Panel_podatnik));
    CB_podatnik = new QComboBox(Panel_podatnik);
    hp->addWidget(CB_podatnik, 1);
    // Stays hidden until showEvent finds a taxpayer; informacje later takes this visibility as the
    // sign that there is an income tax part to print.
    Panel_podatnik->hide();
    Memo_uwagi = new QPlainTextEdit(this);
    CB_def_prin = new QCheckBox(QStringLiteral("Drukuj na drukarce domyślnej"), this);
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), this);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    v->addWidget(pv);
    v->addWidget(Panel_podatnik);
    v->addWidget(pp);
    auto *hu = new QHBoxLayout;
    hu->addWidget(new QLabel(QStringLiteral("Uwagi\numieszczone\nna wydruku:"), this));
    hu->addWidget(Memo_uwagi, 1);
    v->addLayout(hu);
    auto *hb = new QHBoxLayout;
    hb->addWidget(CB_def_prin);
    hb->addStretch();
    hb->addWidget(Button_druk);
    hb->addWidget(Button_esc);
    v->addLayout(hb);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(0); });
    connect(Button_druk, &QPushButton::clicked, this, &TForm_zest_pdt::Button_drukClick);
    connect(CB_podatnik, &QComboBox::currentIndexChanged, this, &TForm_zest_pdt::CB_podatnikChange);
}

void TForm_zest_pdt::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    const rdanefirmy &f = dm().firma;
    // pitRyczalt supplies no income, so without zas_og the two income rows would have nothing to
    // show.
    if (!f.zas_og) {
        Label_d1->hide();
        Label_d2->hide();
        Label_Pdzo->hide();
        Label_Pdn->hide();
    }
    // The VAT period length comes from the firm, while the income tax one comes from the
    // taxpayer's own type in pokaz_pit. One dialog can therefore show a month in one heading and a
    // quarter in the other.
    Label_VAT->setText(naglowekVat(okres.rok, okres.mc, f.vat1m));
    if (m_firma) {
        try {
            // Read before the VAT figures, so an exception from the VAT query still leaves the
            // taxpayer list filled for the code below.
            lista_wsp = Tdm::get_wspolnicy(*m_firma);
            // A new firm's partner still holding its placeholder names is
            // the owner entered in the firm's data, as on the declarations.
            for (rwspolnik &w : lista_wsp)
                w = dm().jako_podatnik(w);
            if (const auto v = vatOkresu(*m_firma, okres.rok, okres.mc, f.vat1m)) {
                Label_Vdozap->setText(kwotaPodatku(v->dozap));
                Label_Vdozwr->setText(kwotaPodatku(v->dozwr));
                Label_Vdoprzen->setText(kwotaPodatku(v->doprzen));
            }
        } catch (const std::exception &ex) {
            // The declarations' tables not being there yet leaves "Brak danych".
            Q_UNUSED(ex);
        }
    }
    if (lista_wsp.empty()) {
        Label_PIT->setText(QStringLiteral("Lista podatników pusta"));
    } else {
        Panel_podatnik->show();
        // Adding the first item to an empty combo box moves its index from -1 to 0, which would
        // run CB_podatnikChange in the middle of filling. With signals blocked, the first taxpayer
        // is loaded once, by the explicit pokaz_pit call below.
        const QSignalBlocker blok(CB_podatnik);
        for (const rwspolnik &w : lista_wsp) {
            // The partner is shown; the id behind the marker stays in the item.
            const QString widoczny = w.nazwisko + u' ' + w.imie + QStringLiteral(", NIP:") + w.nip;
            // The item data repeats the visible text, then 66 spaces, the marker and the id, so id
            // 12 ends in "[[[-12". CB_podatnikChange searches for this marker, so the two must
            // change together.
            CB_podatnik->addItem(widoczny, widoczny + QString(66, u' ') + QStringLiteral("[[[-") + QString::number(w.id_wsp));
        }
        CB_podatnik->setCurrentIndex(0);
        // With a single taxpayer there is nothing to choose, so the list is shown but disabled.
        CB_podatnik->setEnabled(lista_wsp.size() >= 2);
        pokaz_pit(lista_wsp.front().id_wsp);
    }
    CB_def_prin->setChecked(konf.druk_def);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(0xC8D89E));
    setPalette(pal);
}

void TForm_zest_pdt::pokaz_pit(int id_wsp)
{
    if (!m_firma)
        return;
    const rdanefirmy &f = dm().firma;
    // Filled only if the queries succeed. After an exception it keeps its initial state and is
    // still written to the labels below, so the figures of the previously chosen taxpayer don't
    // stay on screen.
    rpit_okresu r;
    try {
        const rtyp_pit t = Tdm::get_typ_pit(*m_firma, id_wsp, okres.rok);
        Label_PIT->setText(naglowekPit(okres.rok, okres.mc, t.miesiecznie));
        if (f.zas_og) {
            Label_metoda->hide();
            r = pitOgolny(*m_firma, id_wsp, okres.rok, okres.mc, t);
        } else {
            Label_metoda->setText(QStringLiteral("Informacja z zapisów wyliczeń podatku\rwg metody \"")
                                  + (konf.rycz_narast ? QStringLiteral("Narastająco od początku roku")
                                                      : QStringLiteral("Za okres rozliczeniowy (nienarastająco)"))
                                  + u'"');
            Label_metoda->show();
            // The same konf.rycz_narast picks the method named in the label above and the rows
            // read here, which keeps the description true to the figures.
            r = pitRyczalt(*m_firma, id_wsp, okres.rok, okres.mc, t.miesiecznie, konf.rycz_narast);
        }
    } catch (const std::exception &) {
    }
    Label_Pdzo->setText(tekst(r.dochodOkres));
    Label_Pdn->setText(tekst(r.dochodNarast));
    Label_Ppzo->setText(tekst(r.podatekOkres));
    Label_Ppn->setText(tekst(r.podatekNarast));
}

void TForm_zest_pdt::CB_podatnikChange()
{
    // Falls back to the visible text when the item carries no data. If that has no marker either,
    // the method returns and the labels stay as they were.
    const QString t = CB_podatnik->currentData().toString().isEmpty() ? CB_podatnik->currentText()
                                                                       : CB_podatnik->currentData().toString();
    const qsizetype p = t.indexOf(QLatin1String("[[[-"));
    if (p < 0)
        return;
    // Skips the four characters of the marker, so "[[[-12" yields "12". A result of 0 or less is
    // not treated as an id.
    const int id = Tdm::stringint(t.mid(p + 4, 5)).toInt();
    if (id > 0)
        pokaz_pit(id);
}

rinformacje TForm_zest_pdt::informacje() const
{
    rinformacje i;
    i.naglowekVat = Label_VAT->text();
    i.dozap = Label_Vdozap->text();
    i.dozwr = Label_Vdozwr->text();
    i.doprzen = Label_Vdoprzen->text();
    // isVisibleTo asks whether the panel would be visible if the dialog were, so the answer
    // doesn't depend on the dialog itself being on screen.
    i.jestPodatnik = Panel_podatnik->isVisibleTo(this);
    i.naglowekPit = Label_PIT->text();
    // Takes the visible text and not the item data, which keeps the marker and the id off the
    // paper.
    i.podatnik = CB_podatnik->currentText();
    i.ogolne = dm().firma.zas_og;
    i.dochodOkres = Label_Pdzo->text();
    i.dochodNarast = Label_Pdn->text();
    i.podatekOkres = Label_Ppzo->text();
    i.podatekNarast = Label_Ppn->text();
    // Splitting an empty string would give a list with one empty line, and the print would then
    // show the "Uwagi:" heading with nothing under it.
    if (!Memo_uwagi->toPlainText().isEmpty())
        i.uwagi = Memo_uwagi->toPlainText().split(u'\n');
    return i;
}

bool TForm_zest_pdt::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Button_esc->setFocus();
        zamknij(0);
        return true;
    }
    // The modifiers are compared for equality, so Ctrl+Shift+P does not print.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier && Button_druk->isEnabled()) {
        Button_druk->setFocus();
        Button_drukClick();
        return true;
    }
    return false;
}

void TForm_zest_pdt::Button_drukClick()
{
    moje_drukowanie e(this);
    try {
        // A job that does not start ends the method without a message from here, and druk_stop is
        // not called for it.
        if (!e.druk_start(QString(), CB_def_prin->isChecked()))
            return;
        // The texts are collected after the job has started, and include the notes typed in by
        // then.
        drukujInformacje(e, informacje());
    } catch (const std::exception &ex) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                   wNawiasach(tekstBledu(ex)), clRed, clBlack);
    }
}

void informacje_podatkowe(QWidget *owner)
{
    // Passes no connection, so the constructor falls back to the one in dm(). The dialog lives on
    // the stack, and exec returns only after it is closed.
    TForm_zest_pdt f(owner);
    f.exec();
}

} // namespace vimo::printing
