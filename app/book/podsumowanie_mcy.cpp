// The book's sums month by month, opened with F8 from the book browser.
#include "podsumowanie_mcy.h"

#include "przegladarka_kpr.h"
#include "tform_kpr.h"

#include <client_dataset.h>
#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_grid_easy.h>
#include <ustawgrid.h>
#include <vimo/db/db.h>

#include <QPointer>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using vimo::dialogi::pokazBlad;

namespace vimo::ksiega {

namespace {

// Splits on commas and trims each piece, so "3, 5" and "3,,5" both give {3, 5}. Empty pieces are
// dropped before the trim, so a piece made only of blanks, as in "3, ,5", reaches toInt and
// throws. Empty text gives an empty list, which both summary functions answer with zero rows and
// no query.
std::vector<int> idKsiagSumy(const QString &tekst)
{
    std::vector<int> ids;
    for (const QString &c : tekst.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = c.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("'" + c.trimmed().toStdString() + "' is not a valid integer value");
        ids.push_back(id);
    }
    return ids;
}

const char *const kTytulSumy = "KSIĘGA - PODSUMOWANIE WG MIESIĘCY";
const char *const kTytulWydrukuRyczaltu = "EWIDENCJA - PODSUMOWANIE WG MIESIĘCY";

// The ids bound as parameters x_k0, x_k1, ... and their markers joined for IN ( ).
std::string znacznikiIdSumy(const std::vector<int> &ids, db::Params &p)
{
    // For ids {3, 5} this returns ":x_k0, :x_k1" and leaves x_k0=3 and x_k1=5 in `p`, so it must
    // run before the query that uses `p`. An empty list would give IN (), which is no valid SQL;
    // callers must return before that.
    QStringList znaczniki;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string nazwa = "x_k" + std::to_string(i);
        znaczniki << QStringLiteral(":") + QString::fromStdString(nazwa);
        p.add(nazwa, ids[i]);
    }
    return znaczniki.join(QStringLiteral(", ")).toStdString();
}

// Thirteen rows with month m at index m - 1 and zero amounts, so a month the query returns nothing
// for still appears. Index 12 is the total row with mc = 13. `Wiersz` needs the members mc,
// miesiac and kwoty.
template <typename Wiersz>
std::vector<Wiersz> pusteMiesiace()
{
    std::vector<Wiersz> wynik(13);
    for (int m = 1; m <= 13; ++m) {
        wynik[m - 1].mc = m;
        wynik[m - 1].miesiac = m == 13 ? QStringLiteral("RAZEM") : nazwaMiesiacaSumy(m);
    }
    return wynik;
}

// Months 1..12 of the query (month number first, then the amounts in the
// row's order) into their rows, then the year's total.
template <typename Wiersz>
void wypelnijMiesiace(std::vector<Wiersz> &wynik, const db::QueryResult &r)
{
    // The number of amounts comes from the row type, so the query must return the month plus
    // exactly that many columns, in the order of `kwoty`.
    const size_t n = wynik[0].kwoty.size();
    for (const auto &w : r.rows) {
        const int mc = w[0].toInt();
        // The month is used as an index below. The check also keeps a stray 13 from landing in the
        // total row.
        if (mc < 1 || mc > 12)
            continue;
        for (size_t k = 0; k < n; ++k)
            wynik[size_t(mc - 1)].kwoty[k] = w[k + 1].toMoney();
    }
    // The total is added up from the month rows, not queried, so it always equals the sum of what
    // the grid shows. It relies on row 13 still being zero, so this function may fill a given set
    // of rows only once.
    for (size_t m = 0; m < 12; ++m)
        for (size_t k = 0; k < n; ++k)
            wynik[12].kwoty[k] += wynik[m].kwoty[k];
}

} // namespace

// The position of a name here is the position of its amount in `kwoty` and in the SELECT of
// podsumowanieWgMiesiecy. A change of order in one place has to be made in all three, or amounts
// appear under the wrong heading.
const std::array<const char *, kKolumnyMiesiaca> &kolumnyMiesiaca()
{
    static const std::array<const char *, kKolumnyMiesiaca> k{"sprzedaz", "przychod", "razem_prz", "zakup",  "k_uboczny",
                                                              "k_wynagr", "k_inne",   "k_razem",   "pusta",  "ulga_bir"};
    return k;
}

// The blanks pad each name to 11 characters, the width pokaz() gives the MIESIAC field. The width
// counts characters, not bytes: the Polish letters take two bytes each in UTF-8, hence fromUtf8.
QString nazwaMiesiacaSumy(int mc)
{
    static const char *const nazwy[12] = {"Styczeń    ", "Luty       ", "Marzec     ", "Kwiecień   ",
                                          "Maj        ", "Czerwiec   ", "Lipiec     ", "Sierpień   ",
                                          "Wrzesień   ", "Październik", "Listopad   ", "Grudzień   "};
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwy[mc - 1]) : QString(11, u' ');
}

// One query returns at most one row a month, as both date bounds lie in the same year and are
// inclusive. Deleted entries (skasowany = 'T') and those with coto of 90 or more are left out. The
// ids are parsed first, so a bad id throws before the database is touched.
std::vector<MiesiacKsiegi> podsumowanieWgMiesiecy(db::Connection &f, const QString &ksiegidosumy, int rok)
{
    const std::vector<int> ids = idKsiagSumy(ksiegidosumy);
    std::vector<MiesiacKsiegi> wynik = pusteMiesiace<MiesiacKsiegi>();
    if (ids.empty())
        return wynik;
    db::Params p{{"x_d1", db::Date{rok, 1, 1}}, {"x_d2", db::Date{rok, 12, 31}}};
    const std::string znaczniki = znacznikiIdSumy(ids, p);
    // A row holding no value in one of a total's two amounts adds nothing
    // to that total, as the sum of the pair is then empty.
    const std::string sql =
        "SELECT EXTRACT(MONTH FROM data_kpr) AS mc, COALESCE(SUM(sprzedaz), 0), COALESCE(SUM(przychod), 0),"
        " COALESCE(SUM(sprzedaz+przychod), 0), COALESCE(SUM(zakup), 0), COALESCE(SUM(k_uboczny), 0),"
        " COALESCE(SUM(k_wynagr), 0), COALESCE(SUM(k_inne), 0), COALESCE(SUM(k_wynagr+k_inne), 0),"
        " COALESCE(SUM(pusta), 0), COALESCE(SUM(ulga_bir), 0) FROM kpr WHERE kpr.nr_kpr IN ("
        + znaczniki + ") AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 AND NOT kpr.skasowany='T' AND coto<90 GROUP BY 1";
    wypelnijMiesiace(wynik, f.query(sql, p));
    return wynik;
}

// Seven rate columns, then the total, in the same order as the sums podsumowanieRyczaltuWgMiesiecy
// selects.
const std::array<const char *, kKolumnyRyczaltu> &kolumnyRyczaltu()
{
    static const std::array<const char *, kKolumnyRyczaltu> k{"sprzedaz_1", "sprzedaz_2", "sprzedaz_3", "sprzedaz_4",
                                                              "sprzedaz_5", "sprzedaz_6", "sprzedaz_7", "razem"};
    return k;
}

// Builds the SELECT in a loop: one sum for each rate, then one for all revenue, giving the eight
// amounts wypelnijMiesiace expects after the month. The letters a to g pair each stawka_ column
// with its sprzedaz_ column.
std::vector<MiesiacRyczaltu> podsumowanieRyczaltuWgMiesiecy(db::Connection &f, const QString &rejestrydosumy, int rok,
                                                            const astawkirycz &sr)
{
    static const char kKolumny[] = "abcdefg";
    const std::vector<int> ids = idKsiagSumy(rejestrydosumy);
    std::vector<MiesiacRyczaltu> wynik = pusteMiesiace<MiesiacRyczaltu>();
    if (ids.empty())
        return wynik;
    db::Params p{{"x_d1", db::Date{rok, 1, 1}}, {"x_d2", db::Date{rok, 12, 31}}};
    // Rate n of `sr` is bound as x_st(n+1), counted from 1; the markers in the loop below must be
    // numbered the same way.
    for (size_t n = 0; n < sr.size(); ++n)
        p.add("x_st" + std::to_string(n + 1), sr[n]);
    const std::string znaczniki = znacznikiIdSumy(ids, p);
    std::string sql = "SELECT EXTRACT(MONTH FROM data_rycz) AS mc";
    for (int n = 0; n < 7; ++n) {
        // Every stored amount at the rate counts, in whichever column of the row
        // it is (an entry may hold two amounts at one rate); a rate that repeats
        // among the year's seven is summed under its first place only.
        const bool powtorzona = std::find(sr.begin(), sr.begin() + n, sr[size_t(n)]) != sr.begin() + n;
        const std::string st = ":x_st" + std::to_string(n + 1);
        sql += ", COALESCE(SUM(CAST(0";
        // The leading 0 in the CAST lets each term begin with " + ". For a repeated rate no term
        // is added and the column becomes the sum of a bare 0. If the fifth rate equals the
        // second, column 5 shows 0 and column 2 holds the whole amount; the column itself must
        // stay, or the later ones would shift.
        for (int k = 0; k < 7 && !powtorzona; ++k) {
            const char c = kKolumny[k];
            sql += std::string(" + CASE WHEN rycz.stawka_") + c + "=" + st + " THEN COALESCE(rycz.sprzedaz_" + c
                   + ", 0) ELSE 0 END";
        }
        sql += " AS DECIMAL(18,2))), 0)";
    }
    // The total adds all seven amounts without looking at their rates, so it may exceed the sum of
    // the rate columns. COALESCE is applied to each amount because a single NULL would otherwise
    // make the whole row's sum NULL.
    sql += ", COALESCE(SUM(CAST(0";
    for (int k = 0; k < 7; ++k)
        sql.append(" + COALESCE(rycz.sprzedaz_").append(1, kKolumny[k]).append(", 0)");
    sql += " AS DECIMAL(18,2))), 0) FROM rycz WHERE rycz.nr_rycz IN (" + znaczniki
           + ") AND data_rycz>=:x_d1 AND data_rycz<=:x_d2 AND NOT rycz.skasowany='T' GROUP BY 1";
    wypelnijMiesiace(wynik, f.query(sql, p));
    return wynik;
}

TForm_QX_suma::TForm_QX_suma(grids::TForm_grid *owner) : QWidget(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("TForm_QX_suma"));
    auto *l = new QHBoxLayout(this);
    Button_druk = new QPushButton(QStringLiteral("Druk [^P]"), this);
    Button_esc = new QPushButton(QStringLiteral("Zakończ [Esc]"), this);
    CB_def_prin = new QCheckBox(QStringLiteral("Na drukarce  domyślnej"), this);
    l->addWidget(Button_druk);
    l->addWidget(Button_esc);
    l->addWidget(CB_def_prin);
    l->addStretch();
    // Without this a child widget does not paint its own background and the Window colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x66, 0x99, 0xBB));
    setPalette(pal);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_QX_suma::Button_drukClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_QX_suma::Button_escClick);
    namespace vk = grids::vk;
    // The assignment replaces whatever keys the frame had. 80 is the code of the letter P, which
    // with Ctrl matches the "[^P]" on the button.
    owner->klawisze_aktywne = {
        {vk::Esc, Button_esc, Qt::NoModifier, [this](QObject *) { Button_escClick(); }},
        {80, Button_druk, Qt::ControlModifier, [this](QObject *) { Button_drukClick(); }},
    };
    owner->il_linii_buttonow = 1;
}

// Needs ksiegidosumy, tytul and ryczalt set beforehand; the year is taken from okres.rok. It
// collects field definitions and rows first and loads them into the frame only when the sums have
// been read.
bool TForm_QX_suma::pokaz()
{
    Tdm &d = dm();
    CB_def_prin->setChecked(konf.druk_def);
    forma_grida->Label_tytul->setText(tytul + QStringLiteral(" - podsumowanie wg miesięcy"));
    std::vector<dane::TFieldDef> defs;
    defs.push_back({"MC", dane::TFieldType::ftSmallint, 0, 0, {}, false});
    defs.push_back({"MIESIAC", dane::TFieldType::ftFixedChar, 11, 0, {}, false});
    std::vector<std::vector<db::Value>> rows;
    // Works for both row types, which share member names. Fields are appended in the order of
    // `kolumny` and values in the order of `kwoty`, after MC and MIESIAC, so the two lists must
    // agree in length and order.
    auto wiersze = [&](const auto &miesiace, const auto &kolumny) {
        for (const char *k : kolumny)
            defs.push_back(
                {QString::fromLatin1(k).toUpper().toStdString(), dane::TFieldType::ftFMTBcd, 18, 2, {}, false});
        for (const auto &w : miesiace) {
            std::vector<db::Value> r{db::Value(w.mc), db::Value(w.miesiac.toStdString())};
            for (Money m : w.kwoty)
                r.emplace_back(m);
            rows.push_back(std::move(r));
        }
    };
    // A bad id or a failed query ends here with a message, before the frame's data set has been
    // changed.
    try {
        if (ryczalt)
            wiersze(podsumowanieRyczaltuWgMiesiecy(*d.FBCONNf, ksiegidosumy, okres.rok,
                                                   Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok)),
                    kolumnyRyczaltu());
        else
            wiersze(podsumowanieWgMiesiecy(*d.FBCONNf, ksiegidosumy, okres.rok), kolumnyMiesiaca());
    } catch (const std::exception &e) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
        return false;
    }
    forma_grida->CDS.load(std::move(defs), std::move(rows));
    // The total row (13) stays last whatever the grid's sort.
    forma_grida->CDS.clearIndexDefs();
    forma_grida->CDS.addIndex(dane::TIndexDef{"index_wg_mcy", "MC", false, false, {}});
    forma_grida->CDS.setIndexName("index_wg_mcy");
    forma_grida->CDS.first();
    // The rate headers of the lump-sum columns come with the catalogue's
    // entry, so both registers name the same columns.
    forma_grida->grid->Hint = ryczalt ? QStringLiteral("RYCZ_S") : QStringLiteral("KPR_S");
    try {
        grids::ustawgrid(*forma_grida->grid, grids::ustaw_nagl(ryczalt ? QStringLiteral("RYCZ") : QStringLiteral("KPR")),
                         QString());
    } catch (const std::exception &e) {
        // The data set is already loaded at this point. The caller deletes the whole frame on
        // false, so a half-prepared grid is not shown.
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
        return false;
    }
    return true;
}

void TForm_QX_suma::Button_drukClick()
{
    grids::rparamstamp p;
    p.jlp = false;
    p.tyt2 = QString::fromUtf8(ryczalt ? kTytulWydrukuRyczaltu : kTytulSumy);
    p.def_printer = CB_def_prin->isChecked() ? 1 : 2;
    // The printed columns are chosen by field name, starting with the month's name; the number MC
    // serves only for sorting and is not printed.
    p.pole = QStringList{QStringLiteral("miesiac")};
    if (ryczalt) {
        for (const char *k : kolumnyRyczaltu())
            p.pole << QString::fromLatin1(k);
    } else {
        p.pole << QStringLiteral("sprzedaz") << QStringLiteral("przychod") << QStringLiteral("razem_prz")
               << QStringLiteral("zakup") << QStringLiteral("k_uboczny") << QStringLiteral("k_wynagr")
               << QStringLiteral("k_inne") << QStringLiteral("k_razem") << QStringLiteral("pusta");
        // The ulga_bir column is printed from 2016 on: a printout for 2015 has nine amount
        // columns, one for 2016 has ten. The grid's data holds it for every year.
        if (okres.rok >= 2016)
            p.pole << QStringLiteral("ulga_bir");
    }
    p.str_od = 1;
    p.str_do = 1;
    p.filtry = forma_grida->tabl_flt;
    p.texttop = QStringList{tytul, QStringLiteral("Rok: ") + QString::number(okres.rok) + QStringLiteral("r."),
                            QStringLiteral(" ")};
    refekt wynik;
    printing::druk_tabeli(this, false, *forma_grida->grid, p, wynik);
    // A failed printout is reported through `wynik`, which is checked here; the focus goes back to
    // the grid either way.
    if (!wynik.ok)
        pokazBlad(this, QStringLiteral("Podczas wydruku wystąpił błąd"), wynik.text, dialogi::kolory::clWhite);
    forma_grida->grid->setFocus();
}

// Only starts the frame's close timer, so the click or key handler returns before the timer fires.
void TForm_QX_suma::Button_escClick()
{
    forma_grida->Timer_close->start();
}

namespace {

// Creates the frame and its lower panel, hands over the parameters, reads the data and only then
// puts the frame on the main panel. The three fields must be set before pokaz(), which reads them
// all.
void pokazPodsumowanie(QWidget *owner, QWidget *wroc_do, const QString &ksiegidosumy, const QString &tytul,
                       bool ryczalt)
{
    Tdm &d = dm();
    d.czekaj(true);
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QString::fromUtf8(kTytulSumy));
    auto *f = new TForm_QX_suma(fg);
    f->ksiegidosumy = ksiegidosumy;
    f->tytul = tytul;
    f->ryczalt = ryczalt;
    // A widget can hold only one layout, so one is added only when the panel has none.
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    const bool ok = f->pokaz();
    // Turned off before the result is looked at, so the waiting state ends on failure too.
    d.czekaj(false);
    if (!ok) {
        // The frame has not been put on the main panel yet, so deleting it leaves the user on the
        // screen they came from.
        delete fg;
        return;
    }
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    // The summary's keys (Esc first) work at once; once it is closed the
    // screen it came from takes the keys again, when that screen is back
    // in sight.
    fg->grid->setFocus();
    // The QPointer turns null if `wroc_do` is destroyed before the summary. The zero timer sets
    // the focus only after the destruction of `fg` has finished, and qApp is the context because
    // `fg` no longer exists by then.
    QObject::connect(fg, &QObject::destroyed, qApp, [wroc = QPointer<QWidget>(wroc_do)] {
        QTimer::singleShot(0, qApp, [wroc] {
            if (wroc && wroc->isVisible() && wroc->isEnabled())
                wroc->setFocus();
        });
    });
}

} // namespace

void pokaz_podsumowanie_ksiegi(QWidget *owner, QWidget *wroc_do, const QString &ksiegidosumy, const QString &tytul)
{
    pokazPodsumowanie(owner, wroc_do, ksiegidosumy, tytul, false);
}

void pokaz_podsumowanie_ryczaltu(QWidget *owner, QWidget *wroc_do, const QString &ksiegidosumy, const QString &tytul)
{
    pokazPodsumowanie(owner, wroc_do, ksiegidosumy, tytul, true);
}

} // namespace vimo::ksiega
