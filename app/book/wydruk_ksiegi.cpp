/*
 * Lays out and prints the monthly revenue and expense book as fixed-width text sheets. Rows come
 * from the database through wierszeMiesiaca or from an open data set through wierszeZeZbioru;
 * drukuj_ksiege asks for sheets and pitch, drukujKsiege reads the year's totals and holds the job,
 * and drukujArkusze writes the sheets. The layout, with or without the R&D columns, is picked by
 * the year. The line builders must all be given the same layout flag and amount width kw for the
 * bars to meet. arkuszeKsiegi has to break the sheets exactly where drukujArkusze does.
 */
#include "wydruk_ksiegi.h"
#include "ksiega_p.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <client_dataset.h>
#include <eksport_listy.h>
#include <moje_drukowanie.h>
#include <tdm.h>
#include <tform_druk.h>
#include <zest_pdt.h>

#include <vimo/db/db.h>

#include <memory>
#include <stdexcept>

namespace vimo::ksiega {

using printing::ESC;
using printing::moje_drukowanie;

namespace {

// Five caption lines of the 265-character layout, drawn for amount columns 12 wide. The second
// holds only rules and blanks because it is printed over the first, so a bar or letter put there
// would land on the titles. Text changed here has to keep each line's length and its bars, as
// poszerz finds the amount columns by position.
const char16_t *const kNaglowekKlasyczny[5] = {
    u"|     |Data |         Nr         |                               Kontrahent                              |                    |              Przychód                | Zakup tow. |   Koszty   |           Wydatki (koszty)                        |                    |",
    u"                                  _______________________________________________________________________                      ______________________________________                           ___________________________________________________                      ",
    u"| Lp. |zda. |       dowodu       |         imię i nazwisko           |             adres                 |Opis zdarzenia      |wart. sprzed| przychody  | razem      |i materiałów|  uboczne   | wynagrodz. |  pozostałe |    razem   |            |       Uwagi        |",
    u"|     |gosp |     księgowego     |              (firma)              |                                   |gospodarczego       |tow. i usł. | pozostałe  |przychód    |wg cen zak. |   zakupu   |w got.i nat.|   wydatki  |   wydatki  |            |                    |",
    u"| -1- | -2- |        -3-         |                -4-                |              -5-                  |      -6-           |     -7-    |     -8-    |     -9-    |     -10-   |     -11-   |     -12-   |     -13-   |     -14-   |     -15-   |        -16-        |"};
const char16_t *const kNaglowekBir[5] = {
    u"|     |Data |         Nr         |                               Kontrahent                              |                    |              Przychód                | Zakup tow. |   Koszty   |           Wydatki (koszty)                        |Koszty dz. bad.-rozwoj.|                    |",
    u"                                  _______________________________________________________________________                      ______________________________________                           ___________________________________________________________________________                      ",
    u"| Lp. |zda. |       dowodu       |         imię i nazwisko           |             adres                 |Opis zdarzenia      |wart. sprzed| przychody  | razem      |i materiałów|  uboczne   | wynagrodz. |  pozostałe |    razem   |            | opis     |  wartość   |       Uwagi        |",
    u"|     |gosp |     księgowego     |              (firma)              |                                   |gospodarczego       |tow. i usł. | pozostałe  |przychód    |wg cen zak. |   zakupu   |w got.i nat.|   wydatki  |   wydatki  |            |   kosztu |            |                    |",
    u"| -1- | -2- |        -3-         |                -4-                |              -5-                  |      -6-           |     -7-    |     -8-    |     -9-    |     -10-   |     -11-   |     -12-   |     -13-   |     -14-   |     -15-   |          -16-         |        -17-        |"};

// These widths set the sheet: with bars, the columns up to the description take 1 + 6 + 6 + 21 +
// 36 + 36 + 21 = 127, nine amounts 9 * 13 = 117 and the remarks 21, together 265.
constexpr int kKwota = 12;
constexpr int kTekst = 20;
constexpr int kFirma = 35;
constexpr int kOpisBir = 10;
// The label of a sums line ends under the bar after the description column.
constexpr int kDoKwot = 127;

// Raw units are ten-thousandths, so 90 stays below 0.01, which is raw 100 and gets printed.
const Money kProgPustej = Money::fromRaw(90); // 0.009

// Blanks a cell whose amount, of either sign, is within 0.009 of zero; kwotaSumy has no such
// limit.
QString kwotaWiersza(Money m, int kw)
{
    if (m.abs() <= kProgPustej)
        return QString(kw, u' ');
    return moje_drukowanie::dodsp(m, kw, 2, false);
}

QString kwotaSumy(Money m, int dlugosc)
{
    return moje_drukowanie::dodsp(m, dlugosc, 2, false);
}

// Where each amount column of the 12-wide layout ends (its bar), left to
// right: nine columns, and the R&D value after its description.
std::vector<int> konceKolumnKwot(bool bir)
{
    std::vector<int> k;
    // The first column ends at 127 + 12 = 139 and each next one 13 further, the ninth at 243;
    // counted from 0, each is the index of the bar itself.
    for (int i = 0; i < 9; ++i)
        k.push_back(kDoKwot + (kKwota + 1) * i + kKwota);
    if (bir)
        k.push_back(kDoKwot + (kKwota + 1) * 9 + kOpisBir + 1 + kKwota);
    return k;
}

// A line of the 12-wide layout with every amount column widened by
// `dodac` characters: rules stay rules, the rest gets blanks before the
// cell's bar, so that a title over several columns stays whole.
QString poszerz(QString l, bool bir, int dodac)
{
    if (dodac <= 0)
        return l;
    const std::vector<int> k = konceKolumnKwot(bir);
    // From right to left, because an insertion shifts only what lies to its right, and the ends
    // still to be handled keep their places.
    for (auto it = k.rbegin(); it != k.rend(); ++it) {
        qsizetype p = *it;
        if (p > l.size())
            continue;
        const QChar przed = p > 0 ? l.at(p - 1) : QChar(u' ');
        if (przed == u'_' || przed == u'-') {
            l.insert(p, QString(dodac, przed));
            continue;
        }
        // In the title line the revenue caption spans three columns, so the ends 165, 152 and 139
        // all find the same bar and the caption's cell grows three times; a line with no bar ahead
        // gets its blanks at the column end.
        const qsizetype bar = l.indexOf(u'|', p);
        l.insert(bar >= 0 ? bar : p, QString(dodac, u' '));
    }
    return l;
}

QString tekst(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
}

Money kwota(const db::Value &v)
{
    return v.isNull() ? Money() : v.toMoney();
}

void wGore(moje_drukowanie &e, double linii)
{
    e.ustawpen(0, e.ypos - int(e.interlinia * linii));
}

void wDol(moje_drukowanie &e, double linii)
{
    e.ustawpen(0, e.ypos + int(e.interlinia * linii));
}

// Prints the captions at their own pitches, then the table head. The switch to cpi has to come
// before the first table line.
void naglowekArkusza(moje_drukowanie &e, const NaglowekArkusza &n, int p, int m, int cpi, bool bir, int kw)
{
    e.druk(QString(ESC) + QStringLiteral("10"));
    e.druk(u'"' + n.firma.trimmed() + QStringLiteral("\", NIP: ") + n.nip.trimmed() + QStringLiteral(", (Księga: ")
           + n.ksiega.trimmed() + QStringLiteral(") "));
    e.druk(QString(ESC) + QStringLiteral("20"));
    e.drukln(QStringLiteral("Adres: ") + n.adres);
    e.druk(QString(ESC) + QStringLiteral("10"));
    e.drukln(QStringLiteral("Miesiąc: ") + printing::nazwaMiesiaca(n.mc).trimmed() + u' ' + QString::number(n.rok)
             + QStringLiteral("r.    Arkusz ") + QString::number(p) + u'/' + QString::number(m));
    e.druk(QString(ESC) + QString::number(cpi));
    const QStringList h = naglowekKsiegi(bir, kw);
    e.drukln(podkreslenieKsiegi(bir, kw));
    e.druk(h[0]);
    wDol(e, 0.05);
    e.drukln(h[1]);
    e.drukln(h[2]);
    e.drukln(h[3]);
    e.druk(h[4]);
    wDol(e, 0.05);
    e.drukln(podkreslenieKsiegi(bir, kw));
}

} // namespace

// Adds the eight stored amounts only; the revenue and expense totals come from razemPrzychod() and
// razemWydatki() when a line is built.
void SumyKsiegi::dodaj(const WierszDruku &w)
{
    sprzedaz += w.sprzedaz;
    przychod += w.przychod;
    zakup += w.zakup;
    k_uboczny += w.k_uboczny;
    k_wynagr += w.k_wynagr;
    k_inne += w.k_inne;
    pusta += w.pusta;
    ulga_bir += w.ulga_bir;
}

SumyKsiegi &SumyKsiegi::operator+=(const SumyKsiegi &o)
{
    sprzedaz += o.sprzedaz;
    przychod += o.przychod;
    zakup += o.zakup;
    k_uboczny += o.k_uboczny;
    k_wynagr += o.k_wynagr;
    k_inne += o.k_inne;
    pusta += o.pusta;
    ulga_bir += o.ulga_bir;
    return *this;
}

PodzialTekstu podzielTekst(const QString &t, int w)
{
    const QString s = t.trimmed();
    const int n = int(s.size());
    if (n <= w)
        return {s, {}};
    // For 25 characters in 20, d is 5 and the middle is the 14 characters from index 4 to 17. A
    // blank there lets the cut follow the last blank of the first 20: at index 12 that gives 13
    // characters, the blank included, and 12 more. With no blank in the middle the cut is at 25 /
    // 2 = 12. From 2w - 1 characters up, here 39, the middle is empty and the text is halved.
    const int d = n - w;
    // Positions are 1-based as the rule counts them.
    const QString srodek = d >= 1 ? s.mid(d - 1, qMax(0, n - 2 * d - 1)) : QString();
    int k = 0;
    if (srodek.contains(u' ')) {
        k = int(s.left(w).lastIndexOf(u' ')) + 1;
        if (k <= 0)
            k = n / 2;
    } else {
        k = n / 2;
    }
    return {s.left(k), s.mid(k).trimmed() + u' '};
}

// Trims and measures as podzielTekst does, with the same widths, so it is true just when one of
// the printed texts would be split. If the two differed, texts would lose their second part or
// sheets would be miscounted.
bool wierszDwuliniowy(const WierszDruku &w, bool bir)
{
    return w.dowod.trimmed().size() > kTekst || w.firma.trimmed().size() > kFirma
           || w.adres.trimmed().size() > kFirma || w.opis.trimmed().size() > kTekst
           || w.uwagi.trimmed().size() > kTekst || (bir && w.opis_bir.trimmed().size() > kOpisBir);
}

// Plays the filling of the sheets without printing: one entry per sheet, true when its last row
// ran one line over the limit. Even no rows give one sheet.
std::vector<bool> arkuszeKsiegi(const std::vector<WierszDruku> &wiersze, bool bir)
{
    std::vector<bool> arkusze{false};
    int i = 0;
    for (const auto &w : wiersze) {
        // Tested only before a row, so a two-line row is never torn between sheets: with one line
        // left it still goes on the sheet, which then has kWierszyArkusza + 1 lines.
        if (i >= kWierszyArkusza) {
            arkusze.push_back(false);
            i = 0;
        }
        ++i;
        if (wierszDwuliniowy(w, bir)) {
            ++i;
            arkusze.back() = i > kWierszyArkusza;
        } else {
            arkusze.back() = false;
        }
    }
    return arkusze;
}

QStringList naglowekKsiegi(bool bir, int kw)
{
    QStringList l;
    for (const char16_t *t : bir ? kNaglowekBir : kNaglowekKlasyczny)
        l << poszerz(QString::fromUtf16(t), bir, kw - kKwota);
    return l;
}

QString pustyWierszKsiegi(bool bir, int kw)
{
    return linieWiersza(WierszDruku{}, bir, kw).front();
}

QString podkreslenieKsiegi(bool bir, int kw)
{
    const int kolumn = bir ? 10 : 9;
    // Each amount column adds what it has over 12: at kw 14 the rule is 265 + 18 = 283 or, with
    // the R&D value as tenth column, 289 + 20 = 309.
    return QString((bir ? 289 : 265) + kolumn * (kw - kKwota), u'_');
}

QString podkreslenieSum(bool bir, int kw)
{
    const int d = kw - kKwota;
    // The rule runs under the amounts alone and stops before their last bar: 9 * 13 - 1 = 116, or
    // with the R&D columns 117 + 10 + 1 + 12 = 140.
    if (bir)
        return QString(kDoKwot, u' ') + QString(140 + 10 * d, u'_');
    return QString(kDoKwot, u' ') + QString(116 + 9 * d, u'_') + QString(22, u' ');
}

// Finds one width for all amount columns, never below the 12 the captions are drawn for.
int szerokoscKwotKsiegi(const std::vector<WierszDruku> &wiersze, const SumyKsiegi &odPoczatkuRoku, bool bir)
{
    // Every figure the sheets can print: each row's, and for each column
    // the sum of its rows' sizes, which no page sum or carried total
    // exceeds, and the year's totals.
    int kw = kKwota;
    auto miesci = [&](Money m) { kw = qMax(kw, int(moje_drukowanie::kwotaCala(m, 2).size())); };
    SumyKsiegi dodatnie, ujemne;
    for (const WierszDruku &w : wiersze) {
        SumyKsiegi s;
        s.dodaj(w);
        for (Money m : {s.sprzedaz, s.przychod, s.razemPrzychod(), s.zakup, s.k_uboczny, s.k_wynagr, s.k_inne,
                        s.razemWydatki(), s.pusta, s.ulga_bir})
            miesci(m);
        if (w.coto >= 90)
            continue;
        WierszDruku plus = w, minus = w;
        for (Money WierszDruku::*k : {&WierszDruku::sprzedaz, &WierszDruku::przychod, &WierszDruku::zakup,
                                      &WierszDruku::k_uboczny, &WierszDruku::k_wynagr, &WierszDruku::k_inne,
                                      &WierszDruku::pusta, &WierszDruku::ulga_bir}) {
            // Positive and negative amounts are gathered apart, since a running sum can pass the
            // final one: 900, 900, -900 ends at 900 but stands at 1800 on the way. Any such sum
            // lies between that of the negatives, -900, and that of the positives, 1800.
            plus.*k = w.*k > Money() ? w.*k : Money();
            minus.*k = w.*k < Money() ? w.*k : Money();
        }
        dodatnie.dodaj(plus);
        ujemne.dodaj(minus);
    }
    for (const SumyKsiegi &s : {dodatnie, ujemne, odPoczatkuRoku})
        for (Money m : {s.sprzedaz, s.przychod, s.razemPrzychod(), s.zakup, s.k_uboczny, s.k_wynagr, s.k_inne,
                        s.razemWydatki(), s.pusta})
            miesci(m);
    if (bir)
        for (const SumyKsiegi &s : {dodatnie, ujemne, odPoczatkuRoku})
            miesci(s.ulga_bir);
    return kw;
}

// The blanks and the label, its bar included, have to make 127 characters together, as 110 + 17 do
// for the page sum; otherwise the figures miss their columns.
QString liniaSum(int spacji, const QString &etykieta, const SumyKsiegi &s, bool bir, int kw)
{
    QString l = QString(spacji, u' ') + etykieta;
    for (Money m : {s.sprzedaz, s.przychod, s.razemPrzychod(), s.zakup, s.k_uboczny, s.k_wynagr, s.k_inne,
                    s.razemWydatki(), s.pusta})
        l += kwotaSumy(m, kw) + u'|';
    if (bir)
        l += kwotaSumy(s.ulga_bir, kOpisBir + 1 + kw) + u'|';
    return l;
}

// Builds one printed line, or two when a text is split. Number, day and amounts stand on the
// first; the second carries only bars and the rest of the texts.
QStringList linieWiersza(const WierszDruku &w, bool bir, int kw)
{
    using D = moje_drukowanie;
    const PodzialTekstu dowod = podzielTekst(w.dowod, kTekst), firma = podzielTekst(w.firma, kFirma),
                        adres = podzielTekst(w.adres, kFirma), opis = podzielTekst(w.opis, kTekst),
                        opisBir = podzielTekst(w.opis_bir, kOpisBir), uwagi = podzielTekst(w.uwagi, kTekst);
    QString l1 = u'|' + D::doprawej(w.lp_kpr ? QString::number(w.lp_kpr) : QString(), 5) + u'|'
                 + D::doprawej(w.dzien ? QString::number(w.dzien) : QString(), 4) + QStringLiteral(" |")
                 + D::dolewej(dowod.pierwsza, kTekst) + u'|' + D::dolewej(firma.pierwsza, kFirma) + u'|'
                 + D::dolewej(adres.pierwsza, kFirma) + u'|' + D::dolewej(opis.pierwsza, kTekst) + u'|';
    SumyKsiegi s;
    s.dodaj(w);
    for (Money m : {s.sprzedaz, s.przychod, s.razemPrzychod(), s.zakup, s.k_uboczny, s.k_wynagr, s.k_inne,
                    s.razemWydatki(), s.pusta})
        l1 += kwotaWiersza(m, kw) + u'|';
    if (bir)
        l1 += D::dolewej(opisBir.pierwsza, kOpisBir) + u'|' + kwotaWiersza(w.ulga_bir, kw) + u'|';
    l1 += D::dolewej(uwagi.pierwsza, kTekst) + u'|';
    if (!wierszDwuliniowy(w, bir))
        return {l1};

    QString l2 = u'|' + QString(5, u' ') + u'|' + QString(4, u' ') + QStringLiteral(" |")
                 + D::doprawej(dowod.druga, kTekst) + u'|' + D::doprawej(firma.druga, kFirma) + u'|'
                 + D::doprawej(adres.druga, kFirma) + u'|' + D::doprawej(opis.druga, kTekst) + u'|';
    for (int i = 0; i < 9; ++i)
        l2 += QString(kw, u' ') + u'|';
    if (bir)
        l2 += D::doprawej(opisBir.druga, kOpisBir) + u'|' + QString(kw, u' ') + u'|';
    l2 += D::doprawej(uwagi.druga, kTekst) + u'|';
    return {l1, l2};
}

// Goes through all rows even when only some sheets are wanted, as the carried total needs the
// skipped ones; drukuj tells whether the current sheet is printed.
bool drukujArkusze(moje_drukowanie &e, const std::vector<WierszDruku> &wiersze, const NaglowekArkusza &n,
                   const ZakresArkuszy &z, const SumyKsiegi &odPoczatkuRoku)
{
    const bool bir = ukladBir(n.rok);
    const std::vector<bool> arkusze = arkuszeKsiegi(wiersze, bir);
    const int m = int(arkusze.size());
    // The amount columns as wide as the widest figure the sheets hold, and
    // the sheet at the pitch chosen, or the nearest narrower one that holds
    // its whole width on the paper (a printer clips what lies beyond).
    const int kw = szerokoscKwotKsiegi(wiersze, odPoczatkuRoku, bir);
    const int cpi = e.pitchMieszczacy(int(podkreslenieKsiegi(bir, kw).size()), z.cpi);
    int arkusz = 1;
    int i = 0;
    bool drukuj = z.od == 1;
    if (drukuj)
        naglowekArkusza(e, n, arkusz, m, cpi, bir, kw);

    SumyKsiegi strony, przeniesienie;
    // Prints the carried total as it was before this sheet; razem prints it after strony has been
    // added. Sheets of 100 and 50 thus give 50, 100 and 150 on the second, so the addition to
    // przeniesienie has to stay between the two calls.
    auto sumyArkusza = [&] {
        wGore(e, 0.95);
        e.drukln(podkreslenieKsiegi(bir, kw));
        e.drukln(liniaSum(110, QStringLiteral("Suma strony     |"), strony, bir, kw));
        e.drukln(liniaSum(92, QStringLiteral("Przeniesienie z poprz. strony     |"), przeniesienie, bir, kw));
    };
    auto razem = [&] {
        e.drukln(liniaSum(116, QStringLiteral("Razem     |"), przeniesienie, bir, kw));
        wGore(e, 0.95);
        e.drukln(podkreslenieSum(bir, kw));
    };

    for (const auto &w : wiersze) {
        if (i >= kWierszyArkusza) {
            if (drukuj)
                sumyArkusza();
            przeniesienie += strony;
            if (drukuj)
                razem();
            strony = {};
            ++arkusz;
            // The eject stands only between two printed sheets: with a range of 2 to 3 there is
            // none before sheet 2 and none after 3.
            const bool nastepny = z.od <= arkusz && arkusz <= z.doo;
            if (drukuj && nastepny)
                e.druk(QString(ESC) + QStringLiteral("EJ"));
            if (nastepny)
                naglowekArkusza(e, n, arkusz, m, cpi, bir, kw);
            drukuj = nastepny;
            i = 0;
        }
        const QStringList linie = linieWiersza(w, bir, kw);
        // i counts lines, not rows, in the same way as arkuszeKsiegi, which supplies m and the
        // last sheet's flag.
        for (const QString &l : linie) {
            if (drukuj)
                e.drukln(l);
            ++i;
        }
        // Stock-takings stand in the book but are no revenue or cost.
        if (w.coto < 90)
            strony.dodaj(w);
    }

    if (drukuj) {
        // The last sheet is filled with empty rows to its full height, so its sums stand as low as
        // on a full sheet; after a two-line row that ran over, i is already kWierszyArkusza + 1
        // and nothing is added.
        const int koniec = arkusze.back() ? kWierszyArkusza + 1 : kWierszyArkusza;
        const QString pusty = pustyWierszKsiegi(bir, kw);
        for (; i < koniec; ++i)
            e.drukln(pusty);
        sumyArkusza();
    }
    przeniesienie += strony;
    if (drukuj) {
        razem();
        e.drukln(liniaSum(99, QStringLiteral("Razem od początku roku     |"), odPoczatkuRoku, bir, kw));
        wGore(e, 0.95);
        e.drukln(podkreslenieSum(bir, kw));
    }
    // True when the range reaches the last sheet; drukujKsiege hands it to druk_stop.
    return z.doo >= m;
}

SumyKsiegi sumyKsiag(db::Connection &f, const std::vector<int> &ksiegi, TDate od, TDate doo)
{
    SumyKsiegi s;
    // Without an id the list would be IN (), which is not standard SQL; no books simply sum to
    // zero.
    if (ksiegi.empty())
        return s;
    // One bound mark per book: the ids never become SQL text.
    std::string marki;
    db::Params p;
    for (int id : ksiegi) {
        marki += marki.empty() ? "?" : ", ?";
        p.add(id);
    }
    // The marks are filled by position, so the dates must follow the ids as they do in the query
    // text.
    p.add(dbDate(od));
    p.add(dbDate(doo));
    const db::QueryResult r = f.query(
        "SELECT SUM(sprzedaz) AS sprzedaz, SUM(przychod) AS przychod, SUM(zakup) AS zakup, SUM(k_uboczny) AS k_uboczny,"
        " SUM(k_wynagr) AS k_wynagr, SUM(k_inne) AS k_inne, SUM(pusta) AS pusta, SUM(ulga_bir) AS ulga_bir"
        " FROM kpr WHERE nr_kpr IN (" + marki + ") AND NOT skasowany='T' AND coto<90"
        " AND data_kpr>=? AND data_kpr<=?",
        p);
    if (r.empty())
        return s;
    // A sum over no rows still returns one row, with NULL in each column; kwota turns that into
    // zero.
    s.sprzedaz = kwota(r.at(0, "sprzedaz"));
    s.przychod = kwota(r.at(0, "przychod"));
    s.zakup = kwota(r.at(0, "zakup"));
    s.k_uboczny = kwota(r.at(0, "k_uboczny"));
    s.k_wynagr = kwota(r.at(0, "k_wynagr"));
    s.k_inne = kwota(r.at(0, "k_inne"));
    s.pusta = kwota(r.at(0, "pusta"));
    s.ulga_bir = kwota(r.at(0, "ulga_bir"));
    return s;
}

std::vector<WierszDruku> wierszeMiesiaca(db::Connection &f, int idKsiegi, int rok, int mc)
{
    const TDate od = TDate::fromYmd(rok, mc, 1);
    // The first of the next month less one day gives the last day for any month length: for
    // February 2024 it goes from 1 March back to 29 February.
    const TDate doo = TDate::fromQDate(od.toQDate().addMonths(1)) - 1;
    const db::QueryResult r = f.query(
        "SELECT lp_kpr, data_kpr, coto, dowod, firma, adres, opis, opis_bir, uwagi, sprzedaz, przychod, zakup,"
        " k_uboczny, k_wynagr, k_inne, pusta, ulga_bir FROM kpr"
        " WHERE nr_kpr=:x_ks AND NOT skasowany='T' AND data_kpr>=:x_d1 AND data_kpr<=:x_d2"
        " ORDER BY lp_kpr, data_kpr, id",
        db::Params{{"x_ks", idKsiegi}, {"x_d1", dbDate(od)}, {"x_d2", dbDate(doo)}});
    std::vector<WierszDruku> w;
    w.reserve(r.size());
    for (const auto &row : r.rows) {
        WierszDruku x;
        // Columns are read by position, so this order must follow the SELECT list exactly.
        x.lp_kpr = row[0].isNull() ? 0 : row[0].toInt();
        x.dzien = row[1].isNull() ? 0 : row[1].toDate().day;
        x.coto = row[2].isNull() ? 0 : row[2].toInt();
        x.dowod = tekst(row[3]);
        x.firma = tekst(row[4]);
        x.adres = tekst(row[5]);
        x.opis = tekst(row[6]);
        x.opis_bir = tekst(row[7]);
        x.uwagi = tekst(row[8]);
        x.sprzedaz = kwota(row[9]);
        x.przychod = kwota(row[10]);
        x.zakup = kwota(row[11]);
        x.k_uboczny = kwota(row[12]);
        x.k_wynagr = kwota(row[13]);
        x.k_inne = kwota(row[14]);
        x.pusta = kwota(row[15]);
        x.ulga_bir = kwota(row[16]);
        w.push_back(std::move(x));
    }
    return w;
}

// Takes the rows as the data set presents them, with no filter of its own for period or deletion.
// A field the set lacks gives an empty text or leaves the amount at zero.
std::vector<WierszDruku> wierszeZeZbioru(dane::ClientDataSet &cds)
{
    std::vector<WierszDruku> w;
    const grids::cds_stan stan = grids::freeze_on(cds);
    try {
        auto pole = [&](std::string_view n) { return cds.findField(n); };
        auto txt = [&](std::string_view n) {
            dane::TField *p = pole(n);
            return p ? p->asString().trimmed() : QString();
        };
        auto kw = [&](std::string_view n) {
            dane::TField *p = pole(n);
            return p && !p->isNull() ? p->asCurrency() : Money();
        };
        w.reserve(size_t(qMax(0, cds.recordCount())));
        for (cds.first(); !cds.eof(); cds.next()) {
            WierszDruku x;
            if (auto *p = pole("lp_kpr"); p && !p->isNull())
                x.lp_kpr = p->asInteger();
            // The day comes from data_kpr and falls back on dzien, which is read as a date as
            // well, when the first is missing or NULL.
            if (auto *p = pole("data_kpr"); p && !p->isNull())
                x.dzien = p->asDate().day;
            else if (auto *q = pole("dzien"); q && !q->isNull())
                x.dzien = q->asDate().day;
            if (auto *p = pole("coto"); p && !p->isNull())
                x.coto = p->asInteger();
            x.dowod = txt("dowod");
            x.firma = txt("firma");
            x.adres = txt("adres");
            x.opis = txt("opis");
            x.opis_bir = txt("opis_bir");
            x.uwagi = txt("uwagi");
            x.sprzedaz = kw("sprzedaz");
            x.przychod = kw("przychod");
            x.zakup = kw("zakup");
            x.k_uboczny = kw("k_uboczny");
            x.k_wynagr = kw("k_wynagr");
            x.k_inne = kw("k_inne");
            x.pusta = kw("pusta");
            x.ulga_bir = kw("ulga_bir");
            w.push_back(std::move(x));
        }
    } catch (...) {
        // freeze_off has to run on both ways out, so a failed read does not leave the set frozen.
        grids::freeze_off(stan, true);
        throw;
    }
    grids::freeze_off(stan, true);
    return w;
}

NaglowekArkusza naglowekFirmy(const Tdm &dm, const raktywna_ksiega &ksiega)
{
    NaglowekArkusza n;
    n.firma = dm.firma.dane_listy.nazwa;
    n.nip = dm.firma.dane_listy.nip;
    n.ksiega = ksiega.nazwa;
    n.adres = Tdm::make_adres(dm.firma.kod_p, dm.firma.miasto, dm.firma.ulica, dm.firma.nr_d, dm.firma.nr_l);
    // The period comes from the global okres, the one drukuj_ksiege counts its sheets with, so
    // both choose the same layout.
    n.rok = okres.rok;
    n.mc = okres.mc;
    return n;
}

bool drukujKsiege(moje_drukowanie &e, Tdm &dm, const raktywna_ksiega &ksiega, const std::vector<WierszDruku> &wiersze,
                  const ZakresArkuszy &z, bool domyslna, bool duplex)
{
    if (!dm.FBCONNf)
        throw std::runtime_error("Brak połączenia z bazą firmy");
    // Read before the job starts, so a failed read leaves no job open.
    const SumyKsiegi odPoczatkuRoku =
        sumyKsiag(*dm.FBCONNf, {ksiega.id_ks}, TDate::fromYmd(okres.rok, 1, 1), Tdm::end_of_mb());
    if (!e.druk_start(duplex ? QStringLiteral("L4") : QStringLiteral("L"), domyslna))
        return false;
    bool stopka = false;
    try {
        stopka = drukujArkusze(e, wiersze, naglowekFirmy(dm, ksiega), z, odPoczatkuRoku);
    } catch (...) {
        // An interrupted job is closed with false before the error goes on to the caller, which
        // shows it.
        e.druk_stop(false);
        throw;
    }
    e.druk_stop(stopka);
    return true;
}

void drukuj_ksiege(QWidget *owner, Tdm &dm, const raktywna_ksiega &ksiega, const std::vector<WierszDruku> &wiersze,
                   const std::function<void(const printing::rretvalprin &)> &drukTabeli)
{
    const int arkuszy = int(arkuszeKsiegi(wiersze, ukladBir(okres.rok)).size());
    const QString klucz = QStringLiteral("kpr_") + nr_stacji_tekst;
    QString cpi = dm.konfiguracja_czytaj(QStringLiteral("druk_cpi"), klucz, QStringLiteral("25"));

    printing::rretvalprin wynik;
    {
        printing::TForm_druk f(owner);
        f.paramwe = QStringLiteral("K[20,") + cpi.rightJustified(2, u'0').right(2) + QStringLiteral(",30]");
        f.ilestron = arkuszy;
        f.exec();
        wynik = f.retval;
    }
    if (!wynik.drukuj)
        return;
    // Without kpr the print is left to the caller's function; an empty one is skipped, as calling
    // it would throw.
    if (!wynik.kpr) {
        if (drukTabeli)
            drukTabeli(wynik);
        return;
    }
    ZakresArkuszy z;
    // A start below 1 becomes 1, an end of 0 or less means the last sheet, and a pitch outside 20
    // to 30 becomes 25.
    z.od = qMax(1, wynik.skod);
    z.doo = wynik.skdo > 0 ? wynik.skdo : arkuszy;
    z.cpi = wynik.cpidef >= 20 && wynik.cpidef <= 30 ? wynik.cpidef : 25;
    try {
        moje_drukowanie e(owner);
        if (!drukujKsiege(e, dm, ksiega, wiersze, z, wynik.defaultpr, wynik.duplex))
            return;
        // Kept only after a print that went through, and as chosen: the narrower pitch that
        // drukujArkusze may fall back on is not stored.
        dm.konfiguracja_pisz(QStringLiteral("druk_cpi"), klucz, QString::number(z.cpi));
    } catch (const std::exception &ex) {
        dm.pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                      wNawiasach(tekstBledu(ex)), clRed, clBlack);
    }
}

} // namespace vimo::ksiega
