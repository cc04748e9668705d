/*
 * Prints the invoice list as a ruled table that runs over pages, then a summary by rate. The
 * widest amount is measured before anything of the table is printed, because one width serves the
 * rules, heads, rows and sums on all pages. The row loop then fills three stores at once: the sum
 * of the page, the total carried from earlier pages and the totals by rate. Closing a page moves
 * its sum into the carried total, and the last row closes its page too, so after the loop the
 * carried total is that of the whole list.
 */
#include "wydruk_listy.h"

#include <moje_drukowanie.h>
#include <tdm.h>

namespace vimo::faktury {

using printing::ESC;
using printing::moje_drukowanie;

namespace {

// Cells of 4, 10, 30, 14, 14, 14, 6 and 50 characters; with the nine bars 151. The bars stand at
// 0, 5, 16, 47, 62, 77, 92, 99 and 150, and szerszaLinia relies on three of them.
const QString kLiniaListy = QStringLiteral(
    "|----|----------|------------------------------|--------------|--------------|--------------|------|"
    "--------------------------------------------------|");
const QString kNaglowek1 = QStringLiteral(
    "| Lp.|Data sprz.| Numer                        |      Netto   |        VAT   |     Brutto   |St.VAT|"
    " Nabywca                                          |");
const QString kNaglowek2 = QStringLiteral(
    "|    |Data wyst.|               NIP            |              |              |              |      |"
    " Adres                                            |");

// Makes a control code of the text; it goes through druk and takes no line.
QString kodListy(const char *k)
{
    return QString(ESC) + QLatin1String(k);
}

// The amount cells: 14 wide, or as wide as the widest figure of the list
// (an invoice's total, a page sum, the carried total) needs; the lines and
// heads of the table widened with them.
constexpr int kKwotaListy = 14;

// One amount cell and its closing bar: szer + 1 characters.
QString kw(Money m, int szer)
{
    return moje_drukowanie::dodsp(m, szer, 2, false) + u'|';
}

// Widens a rule or head to the measured amount width. For szer 16 each amount cell gets 2 more
// characters and the line grows from 151 to 157.
QString szerszaLinia(const QString &l, int szer)
{
    QString w = l;
    const int dodac = szer - kKwotaListy;
    if (dodac <= 0)
        return w;
    // the three amount cells end before the bars at 62, 77 and 92
    for (int koniec : {92, 77, 62}) {
        // Working from right to left keeps the positions 77 and 62 valid after the insertion at
        // 92. The character before the bar tells a rule, filled with dashes, from a head, filled
        // with blanks.
        const QChar przed = w.at(koniec - 1);
        w.insert(koniec, QString(dodac, przed == u'-' ? u'-' : u' '));
    }
    return w;
}

// Finds a width that holds each figure and each sum the table can show. Positive and negative
// amounts are added apart, because a page sum or carried total lies between the two sums wherever
// the pages break. With 900, 900 and -900 the final total is 900, yet a page may carry 1800.
int szerokoscKwotListy(const std::vector<WierszListy> &wiersze)
{
    int n = kKwotaListy;
    Money dodatnie[3], ujemne[3];
    for (const WierszListy &w : wiersze) {
        const Money k[3] = {w.netto, w.vat, w.brutto};
        for (int i = 0; i < 3; ++i) {
            n = qMax(n, int(moje_drukowanie::kwotaCala(k[i], 2).size()));
            if (w.ilst == 0)
                (k[i] < Money() ? ujemne[i] : dodatnie[i]) += k[i];
        }
    }
    for (int i = 0; i < 3; ++i)
        for (Money m : {dodatnie[i], ujemne[i]})
            n = qMax(n, int(moje_drukowanie::kwotaCala(m, 2).size()));
    return n;
}

// An empty date gives ten blanks, so the cell keeps its width.
QString dataListy(TDate d)
{
    return moje_drukowanie::dolewej(d.isEmpty() ? QString() : Tdm::mydatetostr(d), 10);
}

// Printed at the start of the table and again after each page break inside it.
void naglowekTabeli(moje_drukowanie &md, int szer)
{
    md.drukln(szerszaLinia(kLiniaListy, szer));
    md.drukln(szerszaLinia(kNaglowek1, szer));
    md.drukln(szerszaLinia(kNaglowek2, szer));
    md.drukln(szerszaLinia(kLiniaListy, szer));
}

// One set of sums; it serves both the current page and the total carried over.
struct Razem
{
    Money netto, vat, brutto;
    void dodaj(const WierszListy &w)
    {
        netto += w.netto;
        vat += w.vat;
        brutto += w.brutto;
    }
};

// A sum row with the cell widths of the table. The description fills the number's cell, so the
// amounts stand under their own columns.
void wierszSumy(moje_drukowanie &md, const char *opis, const Razem &r, int szer)
{
    md.drukln(QStringLiteral("|    |") + QString(10, u' ') + u'|'
              + moje_drukowanie::doprawej(QString::fromUtf8(opis), 30) + u'|' + kw(r.netto, szer) + kw(r.vat, szer)
              + kw(r.brutto, szer) + QString(6, u' ') + u'|' + QString(50, u' ') + u'|');
}

} // namespace

bool drukujListe(moje_drukowanie &md, const std::vector<WierszListy> &wiersze, const QString &tytul,
                 const QStringList &filtry, TDate dzien, bool domyslna)
{
    // Nothing is left to close when the job has not started.
    if (!md.druk_start(QString(), domyslna))
        return false;
    md.druk_naglowek(QStringLiteral("LISTA FAKTUR"), tytul, QString(), dzien);
    if (!filtry.isEmpty()) {
        md.druk(kodListy("12"));
        md.drukln(QStringLiteral("Filtry:"));
        for (int i = 0; i < filtry.size(); ++i)
            md.drukln(QString(5, u' ') + QString::number(i + 1) + QStringLiteral(". ") + filtry[i]);
        md.drukln(QString());
    }
    const int szer = szerokoscKwotListy(wiersze);
    // Kept for the rules around the page sums and for the length that sets the pitch.
    const QString linia = szerszaLinia(kLiniaListy, szer);
    // 20 cpi, or the pitch that holds the widened line on the paper
    const QString pitch = QString::number(qMin(99, md.pitchMieszczacy(int(linia.size()), 20)));
    // The limit of 99 keeps the code at two digits, like the other pitch codes.
    md.druk(QString(ESC) + pitch);
    int strona = 1;
    md.drukln(QStringLiteral("Strona: ") + QString::number(strona));
    naglowekTabeli(md, szer);

    Razem naStronie, przeniesienie;
    std::vector<StawkaListy> stawki;
    int lp = 0;
    bool pierwszyNaStronie = true;
    for (size_t i = 0; i < wiersze.size(); ++i) {
        const WierszListy &w = wiersze[i];
        QString t;
        // A row with a non-zero ilst gives a part of the invoice above it: it gets no number or
        // date and is marked "w tym".
        if (w.ilst != 0) {
            t = QStringLiteral("|  - |") + QString(10, u' ') + u'|'
                + moje_drukowanie::doprawej(QStringLiteral(" - w tym: "), 30) + u'|';
        } else {
            // Divides an invoice from the one before it. The first on a page already has the rule
            // of the heads above it.
            if (!pierwszyNaStronie)
                md.druk_rect(0, 3, 0, int(linia.length()) - 2);
            t = u'|' + moje_drukowanie::doprawej(QString::number(++lp), 4) + u'|' + dataListy(w.data_fv) + u'|'
                + moje_drukowanie::dolewej(w.numer, 30) + u'|';
        }
        pierwszyNaStronie = false;
        t += kw(w.netto, szer) + kw(w.vat, szer) + kw(w.brutto, szer) + moje_drukowanie::dolewej(w.stvatc, 6) + u'|';
        const QString nzw = w.nabywca_nzw.trimmed();
        const QString adr = w.nabywca_adr.trimmed();
        // One line is enough when name, blank and address fit the 50 characters of the cell (30 +
        // 1 + 19), there is no tax number and both dates agree. Otherwise the address, the tax
        // number and a differing issue date go to a second line.
        if (w.ilst != 0 || (nzw.length() + adr.length() <= 49 && w.nabywca_nip.trimmed().isEmpty() && w.data_wyst == w.data_fv)) {
            md.drukln(t + moje_drukowanie::dolewej((nzw + u' ' + adr).trimmed(), 50) + u'|');
        } else {
            md.drukln(t + moje_drukowanie::dolewej(nzw, 50) + u'|');
            md.drukln(QStringLiteral("|    |") + (w.data_wyst == w.data_fv ? QString(10, u' ') : dataListy(w.data_wyst)) + u'|'
                      + QString(15, u' ') + moje_drukowanie::dolewej(w.nabywca_nip.trimmed(), 15) + u'|'
                      + QString(szer, u' ') + u'|' + QString(szer, u' ') + u'|' + QString(szer, u' ') + u'|'
                      + QString(6, u' ') + u'|' + moje_drukowanie::dolewej(adr, 50) + u'|');
        }
        // Parts are already inside their invoice's amounts; adding them would count them twice.
        if (w.ilst == 0)
            naStronie.dodaj(w);
        const QString st = w.stvatc.trimmed();
        // Rows marked "...." add nothing to the rates, while the "w tym" rows do, though they stay
        // out of the page sum.
        if (st != QLatin1String("....")) {
            auto it = std::find_if(stawki.begin(), stawki.end(), [&](const StawkaListy &x) { return x.stawka == st; });
            if (it == stawki.end()) {
                stawki.push_back({st, {}, {}, {}});
                // push_back may move the vector's storage, so the iterator is taken again.
                it = stawki.end() - 1;
            }
            it->netto += w.netto;
            it->vat += w.vat;
            it->brutto += w.brutto;
        }
        const bool koniec = i + 1 == wiersze.size();
        // Seven lines are an invoice of two lines and the five of the closing block: rule, three
        // sums, rule. With exactly 7 free the next invoice still fits and leaves room for the
        // block.
        if (md.wolnych_linii() < 7 || koniec) {
            md.drukln(linia);
            wierszSumy(md, " RAZEM NA STRONIE: ", naStronie, szer);
            // The carried total is printed before this page is added to it. Pages of 100 and 50
            // show 100, 0, 100 and then 50, 100, 150.
            wierszSumy(md, " Z PRZENIESIENIA: ", przeniesienie, szer);
            przeniesienie.netto += naStronie.netto;
            przeniesienie.vat += naStronie.vat;
            przeniesienie.brutto += naStronie.brutto;
            naStronie = {};
            wierszSumy(md, " SUMA: ", przeniesienie, szer);
            md.drukln(linia);
            if (!koniec) {
                md.druk(kodListy("EJ"));
                md.drukln(QStringLiteral("Strona: ") + QString::number(++strona));
                naglowekTabeli(md, szer);
                pierwszyNaStronie = true;
            }
        }
    }
    // The summary needs its head, the total and a row for each rate, and must not be split. The
    // page opened for it gets a number but no table heads.
    if (md.wolnych_linii() < int(stawki.size()) + 3) {
        md.druk(kodListy("EJ"));
        md.drukln(QStringLiteral("Strona: ") + QString::number(++strona));
    }
    // The summary's figures whole with two blanks before each: 18 wide at
    // 10 cpi, wider (and at 12 cpi) where the list's totals need it.
    int kol = 18;
    for (Money m : {przeniesienie.netto, przeniesienie.vat, przeniesienie.brutto})
        kol = qMax(kol, int(moje_drukowanie::kwotaCala(m, 2).size()) + 2);
    for (const StawkaListy &s : stawki)
        for (Money m : {s.netto, s.vat, s.brutto})
            kol = qMax(kol, int(moje_drukowanie::kwotaCala(m, 2).size()) + 2);
    // At 10 cpi 78 characters are the limit: kol 18 gives 74 and 19 gives 77, while 20 gives 80
    // and switches to 12 cpi.
    md.druk(kodListy(20 + 3 * kol <= 78 ? "10" : "12"));
    md.drukln(moje_drukowanie::dolewej(QStringLiteral("PODSUMOWANIE"), 20)
              + moje_drukowanie::doprawej(QStringLiteral("NETTO  "), kol)
              + moje_drukowanie::doprawej(QStringLiteral("VAT  "), kol)
              + moje_drukowanie::doprawej(QStringLiteral("BRUTTO  "), kol));
    const auto kwSumy = [kol](Money m) { return moje_drukowanie::kolumnaKwoty(m, kol, 2); };
    // An empty list has no rates and prints only the summary's head. A single rate is named in the
    // total row itself, so the rows by rate are needed only from two up.
    if (!stawki.empty()) {
        const QString opis = QStringLiteral("RAZEM ")
                             + (stawki.size() == 1 ? QStringLiteral("w stawce ") + stawki.front().stawka : QString());
        md.drukln(moje_drukowanie::dolewej(opis, 20) + kwSumy(przeniesienie.netto) + kwSumy(przeniesienie.vat)
                  + kwSumy(przeniesienie.brutto));
        if (stawki.size() > 1)
            for (const StawkaListy &s : stawki)
                md.drukln(moje_drukowanie::dolewej(QStringLiteral("w tym w stawce ") + s.stawka, 20) + kwSumy(s.netto)
                          + kwSumy(s.vat) + kwSumy(s.brutto));
    }
    md.druk_stop(true);
    return true;
}

} // namespace vimo::faktury
