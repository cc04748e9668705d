/*
 * Prints any grid's dataset as a character table with page heads, page sums and carried totals.
 * druk_tabeli takes the options, from the dialog or from its caller, has kolumnyDruku turn the
 * grid's columns into print columns and dopasujSzerokosci widen the real ones, and only then picks
 * the pitch, since the total line width decides it. drukujTabele then walks the rows on a started
 * engine, once for each part that czesciKolumn splits the columns into. The `aa` flag of a column
 * steers all these steps: 0 leaves it out, 2 also sums it. Widths count characters, with one more
 * per column for its closing bar.
 */
#include "druk_tabeli.h"

#include "moje_drukowanie.h"
#include "tform_stamp.h"

#include <bledy_bazy.h>
#include <dbgrid.h>
#include <eksport_listy.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <QDate>
#include <QScopeGuard>
#include <QTime>
#include <QWidget>

#include <cmath>

namespace vimo::printing {

using dane::TFieldType;

// The class decides how a cell is written, whether it may be summed and whether its width is
// measured. A type not named here becomes Inna, which prints as blanks.
KlasaPola klasaPola(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return KlasaPola::Calkowita;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return KlasaPola::Rzeczywista;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return KlasaPola::Data;
    case TFieldType::ftTimeStamp:
        return KlasaPola::Chwila;
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
        return KlasaPola::Tekst;
    default:
        return KlasaPola::Inna;
    }
}

// The order of `pole` does not matter for the print: the outer loop goes over the grid's columns
// and `pole` only selects them and supplies the flag at the same position. A field named twice in
// `pole` is printed twice, as the inner loop does not stop at a match. A grid without a dataset
// gives an empty list.
QList<rkolumna_druku> kolumnyDruku(grids::TJvDBGrid &grid, const grids::rparamstamp &p)
{
    QList<rkolumna_druku> out;
    dane::ClientDataSet *ds = grid.DataSet();
    if (!ds)
        return out;
    // One flag for each entry of `pole`, so that aa.at(k) below stays in range; entries without a
    // flag are printed and not summed.
    QString aa = p.aa;
    while (aa.size() < p.pole.size())
        aa += u'1';
    for (int c = 0; c < grid.Columns.Count(); ++c) {
        const grids::TColumn &col = grid.Columns[c];
        dane::TField *f = ds->findField(col.FieldName.trimmed().toStdString());
        if (!f)
            continue;
        const QString nazwa = QString::fromStdString(f->fieldName()).trimmed().toUpper();
        for (int k = 0; k < p.pole.size(); ++k) {
            if (p.pole.at(k).trimmed().toUpper() != nazwa)
                continue;
            rkolumna_druku r;
            r.nagl = col.Title.Caption;
            r.icds = f->index();
            r.szerp = int(r.nagl.size());
            r.klasa = klasaPola(f->dataType());
            // The decimals are the characters after the dot of the display format: "#,##0.00" has
            // 8 characters and its dot at index 5, so 8 - 5 - 1 = 2. Without a dot the column
            // prints none.
            const qsizetype kropka = col.DisplayFormat.indexOf(u'.');
            if (r.klasa == KlasaPola::Rzeczywista && kropka >= 0)
                r.pop = int(col.DisplayFormat.size() - kropka - 1);
            // A character that is no digit reads as -1 and counts as 1. A 0 stays in the list, and
            // the later steps pass over the column.
            r.aa = aa.at(k).digitValue();
            if (r.aa < 0)
                r.aa = 1;
            // Only the two number classes have totals to add to, so a sum flag on another column
            // falls back to plain printing.
            if (r.aa == 2 && r.klasa != KlasaPola::Calkowita && r.klasa != KlasaPola::Rzeczywista)
                r.aa = 1;
            out << r;
        }
    }
    return out;
}

int znakowWLinii(int cpi, bool poziomo)
{
    // A4 less 5 mm all round, in the engine's units of 1/720 inch, and a
    // character's width rounded to them as the engine rounds it.
    const double mm = poziomo ? 287 : 200;
    const int linia = int(mm / 25.4 * 72 * moje_drukowanie::kDpi / 72);
    // Rounding the character first changes the result: at 25 cpi 28.8 units become 29, so a lying
    // line of 8135 units holds 280 characters and not 282. Both qMax calls keep the divisions off
    // zero.
    const int znak = qMax(1, int(std::nearbyint(72.0 / qMax(1, cpi) * moje_drukowanie::kDpi / 72)));
    return linia / znak;
}

// Tries the largest type first. The upright limits lie a little under what znakowWLinii gives, for
// example 77 against 78 at 10 cpi. A width of 130 prints upright at 20, 156 turns the page at 20,
// and 226 needs 25. `poziomo` is written on every path and must not be null.
QString pitchDlaSzerokosci(int w, bool *poziomo)
{
    *poziomo = false;
    if (w <= 77)
        return QStringLiteral("10");
    if (w <= 93)
        return QStringLiteral("12");
    if (w <= 129)
        return QStringLiteral("17");
    if (w <= 155)
        return QStringLiteral("20");
    *poziomo = true;
    if (w <= znakowWLinii(20, true))
        return QStringLiteral("20");
    return QStringLiteral("25");
}

// Fills each part from left to right and opens a new one when the next column would pass `miesci`.
// With row numbers, a limit of 30 and widths 10, 8 and 6, the line grows 8, 19, 28; the third
// column would make 35, so it moves on behind a repeated first column (8 + 11 + 7 = 26), giving
// {0,1} and {0,2}.
QList<QList<int>> czesciKolumn(const QList<rkolumna_druku> &kolumny, bool jlp, int miesci)
{
    // The row number cell "| Lp.  |" takes 8 characters; without it there is only the opening bar.
    const int poczatek = jlp ? 8 : 1;
    // The first column (a name, a number) opens every further part too
    // where it leaves room, so that each row is known there as well.
    int pierwsza = -1;
    for (int i = 0; i < kolumny.size() && pierwsza < 0; ++i)
        if (kolumny.at(i).aa >= 1)
            pierwsza = i;
    const int dlPierwszej = pierwsza >= 0 ? kolumny.at(pierwsza).szerp + 1 : 0;
    // Starting from one empty part means the result is never empty, even with no column to print.
    QList<QList<int>> czesci{{}};
    int w = poczatek;
    for (int i = 0; i < kolumny.size(); ++i) {
        if (kolumny.at(i).aa < 1)
            continue;
        const int dl = kolumny.at(i).szerp + 1;
        // a part always takes one column of its own, however wide
        const bool tylkoPierwsza = czesci.size() > 1 && czesci.last() == QList<int>{pierwsza};
        // The check for an empty part lets a first column wider than the line stay where it is,
        // instead of leaving a part without columns ahead of it.
        if (w + dl > miesci && !czesci.last().isEmpty() && !tylkoPierwsza) {
            czesci.append(QList<int>{});
            w = poczatek;
            if (poczatek + dlPierwszej + dl <= miesci) {
                czesci.last() << pierwsza;
                w += dlPierwszej;
            }
        }
        czesci.last() << i;
        w += dl;
    }
    return czesci;
}

namespace {

// A cell's text whole, or visibly cut: a description of 40 signs in a
// column of 30 lost its end without a word.
QString tekstKomorki(const QString &tekst, int szer)
{
    // Trailing spaces go first, so that a padded value is not marked as cut when only its padding
    // is too long.
    QString bez = tekst;
    while (bez.endsWith(u' '))
        bez.chop(1);
    // The ellipsis takes the last place of the cell, so the bars stay aligned: "Warszawa" in 5
    // characters prints as "Wars…".
    if (szer > 0 && bez.size() > szer)
        return bez.left(szer - 1) + QChar(0x2026);
    return moje_drukowanie::dolewej(bez, szer);
}

// A whole number whole, or marked as cut as an amount is.
QString liczbaKomorki(qint64 n, int szer)
{
    // The last digits are kept behind a star: 1234567 in a width of 5 prints as "*4567".
    const QString t = QString::number(n);
    if (szer > 0 && t.size() > szer)
        return u'*' + t.right(szer - 1);
    return moje_drukowanie::doprawej(t, szer);
}

// A real value as an exact amount; a float field passes through its
// shortest text so that 0.1 stays 0.1.
Money kwotaPola(const dane::TField &f)
{
    if (f.isNull())
        return Money();
    if (f.dataType() == TFieldType::ftFloat) {
        // Four fixed decimals also keep the text free of an exponent. A text that Money cannot
        // parse counts as zero in the sums.
        const auto m = Money::parse(QString::number(f.asFloat(), 'f', 4).toStdString());
        return m ? *m : Money();
    }
    return f.asCurrency();
}

// An empty value prints as 0. Fifteen significant digits drop the binary tail of a float, so 0.1 +
// 0.2 reads 0.3.
QString tekstRzeczywisty(const dane::TField &f)
{
    if (f.isNull())
        return QStringLiteral("0");
    if (f.dataType() == TFieldType::ftFloat)
        return QString::number(f.asFloat(), 'g', 15);
    return dane::tekstKwoty(f.asCurrency());
}

// Totals of one column; its class decides which of the two fields is used, `calk` for whole
// numbers and `rz` for real ones.
struct Suma
{
    qint64 calk = 0;
    Money rz;
};

} // namespace

// Positive and negative values are added up apart because every partial total lies between those
// two sums, wherever the pages break. For 500, -700 and 300 they are 800 and -700, while the
// running total goes 500, -200, 100. An inactive or empty dataset measures 0 for both.
MiaraKolumny miaraKolumny(dane::ClientDataSet &ds, int icds, int pop)
{
    MiaraKolumny m;
    if (!ds.active() || ds.isEmpty())
        return m;
    // the list stays still (no redraw, no row handler) while it is walked
    const grids::cds_stan stan = grids::freeze_on(ds);
    Money dodatnie, ujemne;
    try {
        for (ds.first(); !ds.eof(); ds.next()) {
            const dane::TField &f = ds.field(icds);
            // The figure is formatted with the routine the print itself uses, in a field of 64
            // characters, and trimmed to get its real length.
            m.wartosci = qMax(m.wartosci, int(moje_drukowanie::dodsp(tekstRzeczywisty(f), 64, pop).trimmed().size()));
            // Rounded to the column's decimals before adding, just as drukujTabele does, so the
            // measured sums match the printed ones.
            const Money v = Tdm::myround(kwotaPola(f), int8_t(pop));
            (v < Money() ? ujemne : dodatnie) += v;
        }
    } catch (...) {
        // The freeze has to be lifted on this path too, or the list would stay frozen after a
        // failed read.
        grids::freeze_off(stan, true);
        throw;
    }
    grids::freeze_off(stan, true);
    for (Money s : {dodatnie, ujemne})
        m.sumy = qMax(m.sumy, int(moje_drukowanie::kwotaCala(s, pop).size()));
    return m;
}

// Widths only grow here, never shrink. Whole number and text columns keep the length of their
// title, and their longer values are printed visibly cut. Each real column costs one full walk of
// the dataset.
void dopasujSzerokosci(dane::ClientDataSet &ds, QList<rkolumna_druku> &kolumny)
{
    for (rkolumna_druku &k : kolumny) {
        if (k.aa < 1 || k.klasa != KlasaPola::Rzeczywista)
            continue;
        const MiaraKolumny m = miaraKolumny(ds, k.icds, k.pop);
        k.szerp = qMax(k.szerp, qMax(m.wartosci, k.aa == 2 ? m.sumy : 0));
    }
}

// Each part of the columns is a complete run over the rows: it starts on the first row, numbers
// from 1 again and keeps its own totals, while page numbers run on through all parts.
void drukujTabele(moje_drukowanie &e, dane::ClientDataSet &ds, const QList<rkolumna_druku> &kolumny,
                  const grids::rparamstamp &p, const QString &pitch)
{
    int strona = 1;
    // Pages outside the range are still gone through with `drukowac` false, so that row numbers,
    // page numbers and carried totals are right on the pages that do print.
    auto wZakresie = [&](int s) { return p.str_od <= s && s <= p.str_do; };
    bool drukowac = wZakresie(strona);
    // 0 stands for no row to return to, when the dataset is closed or empty.
    const dane::TBookmark miejsce = ds.active() && !ds.isEmpty() ? ds.bookmark() : 0;

    // A print that fails half-way: the table stands where it stood and the
    // print is stopped; what went wrong first is what the caller hears of.
    bool doKonca = false;
    const auto poBledzie = qScopeGuard([&] {
        if (doKonca)
            return;
        if (miejsce && ds.bookmarkValid(miejsce))
            ds.gotoBookmark(miejsce);
        // Nothing may leave a guard that runs while an exception does.
        try {
            e.druk_stop(drukowac);
        } catch (...) {
        }
    });
    e.druk_naglowek(p.tyt1, p.tyt2, p.tyt3, data_robocza, drukowac);
    for (const QString &l : p.texttop)
        e.drukln(l, drukowac);
    if (!p.filtry.empty()) {
        e.drukln(QStringLiteral("Tabela przefiltrowana:"), drukowac);
        for (const auto &f : p.filtry)
            e.drukln(QStringLiteral(" - ") + f.second, drukowac);
    }
    e.druk(QString(ESC) + pitch, drukowac);
    // The columns a line of the paper does not hold are carried to the
    // pages after the ones before them, each part with its row numbers and
    // its own sums, and the paper says so: nothing is cut without a word.
    const QList<QList<int>> czesci = czesciKolumn(kolumny, p.jlp, e.maxkolumn > 0 ? e.maxkolumn : 9999);
    const int ileCzesci = int(czesci.size());
    for (int c = 0; c < ileCzesci; ++c) {
        const QList<int> &czesc = czesci.at(c);
        QString sep = p.jlp ? QStringLiteral("|------|") : QStringLiteral("|");
        QString nagl = p.jlp ? QStringLiteral("| Lp.  |") : QStringLiteral("|");
        bool sumowane = false;
        for (int i : czesc) {
            const rkolumna_druku &k = kolumny.at(i);
            sep += QString(k.szerp, u'-') + u'|';
            nagl += k.nagl.leftJustified(k.szerp, u' ') + u'|';
            sumowane = sumowane || k.aa == 2;
        }
        // Sized for all columns, not just this part's, because the totals are indexed by the
        // column's place in `kolumny`.
        QList<Suma> stronicowe(kolumny.size()), przeniesione(kolumny.size());
        const QString ktoraCzesc = ileCzesci > 1 ? QStringLiteral(" (kolumny, część ") + QString::number(c + 1)
                                                       + QStringLiteral(" z ") + QString::number(ileCzesci) + u')'
                                                 : QString();
        auto glowka = [&]() {
            e.drukln(QStringLiteral("Strona ") + QString::number(strona) + ktoraCzesc, drukowac);
            e.drukln(sep, drukowac);
            e.drukln(nagl, drukowac);
            e.drukln(sep, drukowac);
        };
        // The labels passed in are 8 characters long, like the row number cell they stand under.
        // Without row numbers there is no room for them and the line opens with a bare bar.
        auto liniaSum = [&](const QString &poczatek, const QList<Suma> &s) {
            QString l = p.jlp ? poczatek : QStringLiteral("|");
            for (int i : czesc) {
                const rkolumna_druku &k = kolumny.at(i);
                if (k.aa == 2 && k.klasa == KlasaPola::Calkowita)
                    l += liczbaKomorki(s.at(i).calk, k.szerp);
                else if (k.aa == 2)
                    l += moje_drukowanie::dodsp(dane::tekstKwoty(s.at(i).rz), k.szerp, k.pop);
                else
                    l += QString(k.szerp, u' ');
                l += u'|';
            }
            e.drukln(l, drukowac);
        };
        // The page command goes out only between two pages that both print. For the range 2 to 3
        // it is sent from 2 to 3, but not from 1 to 2, nor from 3 to 4.
        auto nowaStrona = [&](bool zGlowka) {
            ++strona;
            const bool nowa = wZakresie(strona);
            e.druk(QString(ESC) + QStringLiteral("EJ"), drukowac && nowa);
            drukowac = nowa;
            if (zGlowka)
                glowka();
        };

        // A further part begins on a new page, and the head is held back until the pitch has been
        // sent again.
        if (c > 0) {
            nowaStrona(false);
            e.druk(QString(ESC) + pitch, drukowac);
        }
        glowka();
        if (ds.active())
            ds.first();
        int lp = 0;
        // Lines kept free under the rows. With sums five of them are used (a rule, three sum
        // lines, a rule), without sums one.
        const int kRezerwa = sumowane ? 8 : 5;
        while (ds.active() && !ds.eof()) {
            // This loop fills one page and the outer one goes from page to page. The room is
            // checked after a row is printed, so each page takes at least one and the walk always
            // moves on.
            while (!ds.eof()) {
                ++lp;
                QString l = p.jlp ? u'|' + moje_drukowanie::doprawej(QString::number(lp), 6) + u'|'
                                  : QStringLiteral("|");
                for (int i : czesc) {
                    const rkolumna_druku &k = kolumny.at(i);
                    const dane::TField &f = ds.field(k.icds);
                    switch (k.klasa) {
                    case KlasaPola::Data: {
                        const db::Date dd = f.isNull() ? db::Date{} : f.asDate();
                        const QDate d(dd.year, dd.month, dd.day);
                        // A day number below 1 is treated as an empty date and leaves the cell
                        // blank.
                        const bool pusta = f.isNull() || dd.dayNumber() < 1;
                        l += moje_drukowanie::dolewej(pusta ? QString() : d.toString(QStringLiteral("dd.MM.yyyy")),
                                                      k.szerp);
                        break;
                    }
                    case KlasaPola::Chwila: {
                        // the save times of the lists ("Kiedy"): an empty cell
                        // here would print a column that never says anything
                        const db::Timestamp t = f.isNull() ? db::Timestamp{} : f.asDateTime();
                        QString tekst;
                        if (!f.isNull() && t.date.dayNumber() >= 1) {
                            tekst = QDate(t.date.year, t.date.month, t.date.day).toString(QStringLiteral("dd.MM.yyyy"));
                            // The date takes 10 characters and the time with its leading space 9,
                            // so a column narrower than 19 shows the date alone.
                            if (k.szerp >= 19)
                                tekst += QTime(t.time.hour, t.time.minute, t.time.second)
                                             .toString(QStringLiteral(" HH:mm:ss"));
                        }
                        l += moje_drukowanie::dolewej(tekst, k.szerp);
                        break;
                    }
                    case KlasaPola::Tekst:
                        l += tekstKomorki(f.isNull() ? QString() : f.asString(), k.szerp);
                        break;
                    case KlasaPola::Calkowita:
                        // An empty number prints as 0 and adds nothing to the totals.
                        l += liczbaKomorki(f.isNull() ? 0 : f.asLargeInt(), k.szerp);
                        if (k.aa == 2)
                            stronicowe[i].calk += f.isNull() ? 0 : f.asLargeInt();
                        break;
                    case KlasaPola::Rzeczywista:
                        l += moje_drukowanie::dodsp(tekstRzeczywisty(f), k.szerp, k.pop);
                        // Each value is rounded before it is added, so the total agrees with
                        // figures rounded to the column's decimals: two rows of 0.004 at two
                        // decimals add up to 0.00, not 0.01.
                        if (k.aa == 2)
                            stronicowe[i].rz += Tdm::myround(kwotaPola(f), int8_t(k.pop));
                        break;
                    case KlasaPola::Inna:
                        // A kind the print does not write keeps its cell
                        // empty, so the later columns stay under their heads.
                        l += QString(k.szerp, u' ');
                        break;
                    }
                    l += u'|';
                }
                e.drukl(l, drukowac);
                ds.next();
                if (e.wysstr - kRezerwa * e.interlinia <= e.ypos + 1)
                    break;
            }
            e.drukln(sep, drukowac);
            if (sumowane) {
                // The order matters: the carried line must be written before this page's sums are
                // added to it. With page sums of 100 and 50, the second page shows 50, 100 carried
                // and 150 in all.
                liniaSum(QStringLiteral("|Razem |"), stronicowe);
                liniaSum(QStringLiteral("|Z prz.|"), przeniesione);
                for (int i = 0; i < kolumny.size(); ++i) {
                    przeniesione[i].calk += stronicowe[i].calk;
                    przeniesione[i].rz += stronicowe[i].rz;
                    stronicowe[i] = Suma{};
                }
                liniaSum(QStringLiteral("|Suma  |"), przeniesione);
                e.drukln(sep, drukowac);
            }
            // A new page is opened only while rows remain, so the last one is never followed by a
            // page with just a head.
            if (!ds.eof())
                nowaStrona(true);
        }
        if (c + 1 < ileCzesci) {
            QStringList dalej;
            // Names the columns of the next part, leaving out the repeated first one; the trailing
            // dots show that still more parts follow.
            for (int i : czesci.at(c + 1))
                if (czesci.first().isEmpty() || i != czesci.first().first()) // the first column again is no further one
                    dalej << kolumny.at(i).nagl.trimmed();
            e.drukln(QStringLiteral("Dalsze kolumny (część ") + QString::number(c + 2) + QStringLiteral(" z ")
                         + QString::number(ileCzesci) + QStringLiteral(") na następnych stronach: ")
                         + dalej.join(QStringLiteral(", ")) + (c + 2 < ileCzesci ? QStringLiteral(", …") : QString()),
                     drukowac);
        }
    }
    if (!p.textbottom.isEmpty()) {
        e.druk(QString(ESC) + QStringLiteral("10"), drukowac);
        for (const QString &l : p.textbottom) {
            // The closing texts change pages by the same counting and range rule as the table, but
            // without a table head.
            if (e.ypos >= e.wysokosc - 2) {
                ++strona;
                const bool nowa = wZakresie(strona);
                e.druk(QString(ESC) + QStringLiteral("EJ"), drukowac && nowa);
                drukowac = nowa;
            }
            e.drukln(l, drukowac);
        }
    }
    e.drukln(QStringLiteral("___ Koniec wydruku ___"), drukowac);
    // Set before the job is ended, so that an error from druk_stop itself does not make the guard
    // stop the print a second time.
    doKonca = true;
    if (miejsce && ds.bookmarkValid(miejsce))
        ds.gotoBookmark(miejsce);
    e.druk_stop(drukowac);
}

// `params` is a copy, so the choices made in the dialog do not reach the caller. Leaving early, on
// a cancelled dialog, a grid without a dataset or a print that druk_start did not begin, keeps
// wynik.ok true.
void druk_tabeli(QWidget *owner, bool pokazOpcje, grids::TJvDBGrid &grid, grids::rparamstamp params, refekt &wynik)
{
    wynik.ok = true;
    wynik.text.clear();
    while (params.aa.size() < params.pole.size())
        params.aa += u'1';
    bool domyslna = params.def_printer == 1;
    if (pokazOpcje) {
        TForm_stamp f(owner);
        f.gridl = &grid;
        f.params = params;
        f.ustawZakres(params.str_od, params.str_do);
        // Here a `def_printer` of 0 takes the configured setting; when no dialog is shown only 1
        // selects the default printer.
        f.CB_def_prin_ustaw(params.def_printer == 0 ? konf.druk_def : params.def_printer == 1);
        f.ustaw_rubryki(params.pole, params.aa);
        f.exec();
        if (!f.drukowac)
            return;
        domyslna = f.defPrin();
        // Both lists are rebuilt together from the ticked fields, so that each flag still stands
        // at the position of its field.
        params.pole.clear();
        params.aa.clear();
        for (const rpola_dodr &r : f.pola_dodr) {
            if (!r.drukowac)
                continue;
            params.pole << r.nazwa_pola.toUpper();
            params.aa += r.sumowac ? u'2' : u'1';
        }
        params.str_od = f.params.str_od;
        params.str_do = f.params.str_do;
        params.texttop = f.liniaGora();
        params.textbottom = f.liniaDol();
    }
    dm().czekaj(true);
    QList<rkolumna_druku> kolumny = kolumnyDruku(grid, params);
    if (dane::ClientDataSet *zbior = grid.DataSet())
        dopasujSzerokosci(*zbior, kolumny);
    // Counted as czesciKolumn counts it: with row numbers and widths 30, 12 and 10 the line is 8 +
    // 31 + 13 + 11 = 63, which fits at 10 cpi.
    int w = params.jlp ? 8 : 1;
    for (const rkolumna_druku &k : kolumny)
        if (k.aa >= 1)
            w += k.szerp + 1;
    bool poziomo = false;
    const QString pitch = pitchDlaSzerokosci(w, &poziomo);
    // Landscape replaces whatever the caller passed in `pars`; an upright print leaves it as it
    // was.
    if (poziomo)
        params.pars = QStringLiteral("L");
    dm().czekaj(false);
    dane::ClientDataSet *ds = grid.DataSet();
    if (!ds)
        return;
    moje_drukowanie e(owner);
    try {
        if (!e.druk_start(params.pars, domyslna))
            return;
        // The list stays still while its rows are walked.
        grid.setEnabled(false);
        drukujTabele(e, *ds, kolumny, params, pitch);
        grid.setEnabled(true);
    } catch (const std::exception &ex) {
        // An error thrown by drukujTabele arrives here after its guard has tried to stop the job,
        // so what remains is to enable the grid again and report the reason.
        grid.setEnabled(true);
        wynik.ok = false;
        wynik.text = QStringLiteral("Błąd druku: ") + wNawiasach(tekstBledu(ex));
    }
}

} // namespace vimo::printing
