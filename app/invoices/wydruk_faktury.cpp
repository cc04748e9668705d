/*
 * Prints an invoice as fixed-width text on a character-cell engine. drukujFakture first refuses
 * figures that do not fit, then starts the job and has drukujKopie write each copy from the head
 * down to the signature lines. Pitch and style are switched by control codes sent between the
 * texts, so the order of the calls is the layout, and a code stays in force until another replaces
 * it. Row figures are worked out line by line in wartosci, while the rate summary and the amount
 * to pay come from podsumowanieStawek and przelicz over the whole document.
 */
#include "wydruk_faktury.h"

#include <bledy_bazy.h>
#include <moje_drukowanie.h>
#include <tdm.h>

#include <QRegularExpression>

namespace vimo::faktury {

using printing::ESC;
using printing::moje_drukowanie;

namespace {

// The quantity's, the unit price's and the tax's columns hold what a line
// takes (99 999 999,99 and its sign) whole with its groups.
constexpr int kIlosc = 14, kCena = 14, kVatLinii = 14;
// Eleven cells of 3, 35, 10, 15, 5, 14, 14, 5, 14, 14 and 14 characters with twelve separators:
// 155 in all. The blanks of this rule stand where the bars of the heads and rows stand, so a
// changed width must be changed here, in both heads and in the row code of drukujKopie.
const QString kLinia = QStringLiteral(
    " ___ ___________________________________ __________ _______________ _____ ______________ ______________ _____ "
    "______________ ______________ ______________ ");
const QString kNaglowekWprzod = QStringLiteral(
    "|Lp.| Nazwa towaru / usługi             | Symbol   | PKWiU         | Jm. | Ilość        |  Cena netto  |StVAT|"
    "Wartość netto |   Kwota VAT  |Wartość brutto|");
// For invoices counted from gross prices: the gross value comes before the tax and the net value
// last, as the row code orders them.
const QString kNaglowekWstecz = QStringLiteral(
    "|Lp.| Nazwa towaru / usługi             | Symbol   | PKWiU         | Jm. | Ilość        |  Cena brutto |StVAT|"
    "Wartość brutto|   Kwota VAT  |Wartość netto |");

// ESC in front marks the text as a control code. It is sent with druk, which leaves the current
// line open, so a pitch can change in the middle of a line.
QString kod(const char *k)
{
    return QString(ESC) + QLatin1String(k);
}

QString kwota(Money m, int dl)
{
    return moje_drukowanie::dodsp(m, dl, 2, false);
}

// The short date form the program shows everywhere.
QString dzien(TDate d)
{
    return Tdm::formdate(d, QStringLiteral("dd.mm.yyyy"));
}

// A left-aligned cell with its closing bar. The opening bar of the row is written by the caller
// once.
QString pole(const QString &t, int dl)
{
    return moje_drukowanie::dolewej(t, dl) + u'|';
}

QString puste(int dl)
{
    return QString(dl, u' ') + u'|';
}

// The pitch, in characters per inch, for a seller's name or address of this length: 50 characters
// still get 10, 51 get 12, 79 get 17 and anything over 110 gets 20. At 12 cpi 78 characters take
// 6.5 inches, beside an indent of 1.2 inches.
const char *rozstaw(int dlugosc)
{
    if (dlugosc <= 50)
        return "10";
    if (dlugosc <= 78)
        return "12";
    if (dlugosc <= 110)
        return "17";
    return "20";
}

// A rate written as a number is printed as a percentage ("23.0" and the
// summary's "23,00" as "23%", "5.5" as "5,5%"); "zw", "np" and the
// reverse-charge symbols as they are.
QString stawkaProcentowo(const QString &stawka)
{
    QString t = stawka.trimmed();
    // Anchored at both ends, so a text with anything besides the number, such as a sign or a "%"
    // already there, is returned as it is. Static, so the pattern is built once.
    static const QRegularExpression liczba(QStringLiteral("^\\d+([.,]\\d+)?$"));
    if (!liczba.match(t).hasMatch())
        return t;
    t.replace(u'.', u',');
    // Zeros are cut only behind a comma; without this test "20" would turn into "2%". "23,00"
    // loses both zeros and then the comma, "5,50" only its zero.
    if (t.contains(u',')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u','))
            t.chop(1);
    }
    return t + u'%';
}

// A Polish account number of 26 digits in its written groups (2 and six
// of 4), its country code kept; anything else as typed.
QString kontoWGrupach(const QString &konto)
{
    QString t = konto.trimmed();
    QString kraj;
    // Two leading letters are taken for the country code and set aside; the digit count below is
    // made without them.
    if (t.size() >= 2 && t.at(0).isLetter() && t.at(1).isLetter()) {
        kraj = t.left(2).toUpper();
        t = t.mid(2);
    }
    // Blanks and hyphens are dropped as grouping. Any other character ends the attempt and the
    // text comes back as typed, only trimmed.
    QString cyfry;
    for (const QChar c : t) {
        if (c.isDigit())
            cyfry += c;
        else if (c != u' ' && c != u'-')
            return konto.trimmed();
    }
    if (cyfry.size() != 26)
        return konto.trimmed();
    // Two digits, then six groups from positions 2, 6, 10, 14, 18 and 22: 32 characters with the
    // blanks, 34 with a country code.
    QString w = kraj + cyfry.left(2);
    for (int i = 2; i < 26; i += 4)
        w += u' ' + cyfry.mid(i, 4);
    return w;
}

// The amount in words always with its grosze, "00/100" too: an invoice's
// words are read as the amount to pay.
aostring slownieZGroszami(Money kwota, int dlugosc)
{
    aostring slowa = Tdm::slownie(kwota, QStringLiteral(" zł"), dlugosc);
    // Nothing is added when there is no text, when the last row already ends in its hundredths, or
    // when it starts with an asterisk.
    if (slowa.empty() || slowa.back().endsWith(QStringLiteral("/100")) || slowa.back().startsWith(u'*'))
        return slowa;
    // The addition is 7 characters with its blank: at a width of 70 a last row of 63 still takes
    // it, one of 64 gets a new row.
    if (slowa.back().size() + 7 <= dlugosc)
        slowa.back() += QStringLiteral(" 00/100");
    else
        slowa.push_back(QStringLiteral("00/100"));
    return slowa;
}

// n and g of a priced line, by the document's direction.
std::pair<Money, Money> wartosci(const Linia &l, bool wprzod)
{
    // The pair is net first and gross second in both directions; only the side that is computed
    // from the other changes. The caller takes the tax as their difference, so the three printed
    // figures of a row agree.
    const Money r = wartoscStawki(l.stvatc);
    if (wprzod) {
        const Money n = wartoscNetto(l);
        return {n, bruttoZNetto(n, r)};
    }
    const Money g = wartoscBrutto(l);
    return {nettoZBrutto(g, r), g};
}

// Writes one copy into a job that is already started; starting, page ejects and stopping belong to
// drukujFakture. It changes nothing in the invoice, so it can be repeated for each copy.
void drukujKopie(moje_drukowanie &md, const Faktura &f, const QStringList &odwrotne, const OpcjeWydruku &o)
{
    const Naglowek &n = f.nagl;
    const Sprzedawca &sp = f.sprzedawca;
    const Sumy sumy = przelicz(f.linie, n.wprzod);

    md.druk(kod("10"));
    // Right-aligned in 70 characters, which is 7 inches at the pitch just set.
    md.drukln(moje_drukowanie::doprawej(sp.miasto.trimmed() + QStringLiteral(", ") + dzien(n.data_wyst), 70));
    md.druk(kod("W"));
    // An invoice not yet approved is headed "Proforma", whatever type its header holds.
    md.drukln(f.zatwierdzona() ? n.typdok : QStringLiteral("Proforma"));
    md.druk(kod("N"));
    md.drukln(QStringLiteral("nr ") + numerFaktury(n));
    md.drukln(QString());

    md.druk(kod("10"));
    md.druk(QStringLiteral("Sprzedawca: "));
    // The label goes out at 10 cpi before the pitch is fitted to the name. The pitch is set back
    // before the next indent, since 12 blanks match the width of "Sprzedawca: " only at the same
    // pitch.
    md.druk(kod(rozstaw(int(sp.nazwa.length()))));
    md.drukln(sp.nazwa);
    md.druk(kod("10"));
    md.druk(QString(12, u' '));
    md.druk(kod(rozstaw(int(sp.adres.length()))));
    md.drukln(sp.adres);
    // Ends the pitch chosen for the address; otherwise the account and the tax number would be
    // printed in it.
    md.druk(kod("10"));
    if (!sp.konto.trimmed().isEmpty())
        md.drukln(QString(12, u' ') + QStringLiteral("Nr konta: ") + kontoWGrupach(sp.konto));
    md.drukln(QStringLiteral("            NIP: ") + sp.nip);
    md.drukln(QString());

    // Prints the continuation of a buyer's name or address under its first part. A blank one takes
    // no line; one over 66 characters is set at 17 cpi, and the pitch returns to 10 for what
    // follows.
    const auto ciagDalszy = [&](const QString &cd) {
        if (cd.trimmed().isEmpty())
            return;
        md.druk(QString(12, u' '));
        if (cd.length() > 66)
            md.druk(kod("17"));
        md.drukln(cd);
        md.druk(kod("10"));
    };
    md.drukln(QStringLiteral("Nabywca:    ") + n.nabywca_nzw.trimmed());
    ciagDalszy(n.cd_nabywca_nzw);
    md.drukln(QString(12, u' ') + n.nabywca_adr.trimmed());
    ciagDalszy(n.cd_nabywca_adr);
    if (!n.nabywca_nip.trimmed().isEmpty())
        md.drukln(QStringLiteral("            NIP: ") + n.nabywca_nip.trimmed());
    md.drukln(QString());

    // Equal dates share one line; different ones are both named.
    if (n.data_wyst == n.data_fv)
        md.drukln(QStringLiteral("Data sprzedaży i wystawienia: ") + dzien(n.data_fv));
    else
        md.drukln(QStringLiteral("Data sprzedaży: ") + dzien(n.data_fv) + QStringLiteral("   Data wystawienia: ")
                  + dzien(n.data_wyst));
    md.drukln(QStringLiteral("Termin zapłaty: ") + dzien(n.termin));
    md.drukln(QStringLiteral("Forma zapłaty : ") + n.forma);
    if (n.mpp)
        md.drukln(QStringLiteral("***** Mechanizm podzielonej płatności *****"));
    if (!o.text_top.isEmpty()) {
        md.drukln(QString());
        for (const QString &l : o.text_top)
            md.drukln(l);
    }

    // At 20 cpi the table's 155 characters take 7.75 inches.
    md.druk(kod("20"));
    md.drukln(kLinia);
    md.druk(n.wprzod ? kNaglowekWprzod : kNaglowekWstecz);
    // The head was sent with druk, so its line is still open. The position moves down by a
    // twentieth of a line and back to the left edge, and the rule is printed over the head as its
    // lower border instead of on a line of its own.
    md.ypos += int(0.05 * md.interlinia);
    md.xpos = 0;
    md.drukln(kLinia);

    const std::vector<StawkaWydruku> stawki = podsumowanieStawek(f);
    int lp = 0;
    for (const Linia &l : f.linie) {
        // A line without quantity is neither printed nor numbered.
        if (l.ilosc == Money())
            continue;
        // A line with quantity but a zero cb is a text row: name and symbol between empty cells.
        // It leaves lp alone, so a priced, a text and a priced line are numbered 1, blank, 2.
        if (l.cb == Money()) {
            md.drukln(u'|' + puste(3) + pole(l.nazwa, 35) + pole(l.symbol, 10) + puste(15) + puste(5) + puste(kIlosc)
                      + puste(kCena) + puste(5) + puste(14) + puste(kVatLinii) + puste(14));
            continue;
        }
        const auto [nn, gg] = wartosci(l, n.wprzod);
        QString w = u'|' + moje_drukowanie::doprawej(QString::number(++lp), 3) + u'|' + pole(l.nazwa, 35)
                    + pole(l.symbol, 10) + pole(l.pkwiu, 15) + pole(l.jm, 5) + kwota(l.ilosc, kIlosc) + u'|'
                    + kwota(n.wprzod ? l.cn : l.cb, kCena) + u'|' + moje_drukowanie::doprawej(stawkaProcentowo(l.stvatc), 5)
                    + u'|';
        // The order of the value cells follows the head chosen above. With nn 100,00 and gg 123,00
        // the tax cell shows 23,00 in either order.
        if (n.wprzod)
            w += kwota(nn, 14) + u'|' + kwota(gg - nn, kVatLinii) + u'|' + kwota(gg, 14) + u'|';
        else
            w += kwota(gg, 14) + u'|' + kwota(gg - nn, kVatLinii) + u'|' + kwota(nn, 14) + u'|';
        md.drukln(w);
    }
    // The last row has already moved the position one line down. Going back 0.95 of a line puts
    // the closing rule 0.05 below that row's text, the same offset as under the head.
    md.ypos -= int(0.95 * md.interlinia);
    md.drukln(kLinia);

    md.druk(kod("12"));
    md.drukln(QString());
    // The summary's columns hold an invoice's ten-digit totals whole with
    // their groups, two blanks before each figure (12 cpi: 92 characters).
    constexpr int kNetto = 18, kVat = 18, kBrutto = 18;
    // The label's 27 characters and the 11 of the rate head end at column 38, where the rows below
    // end their 28 blanks and 10 of rate.
    md.drukln(QStringLiteral("Podsumowanie wg stawek VAT:") + moje_drukowanie::doprawej(QStringLiteral("Stawka VAT"), 11)
              + moje_drukowanie::doprawej(QStringLiteral("Kwota netto"), kNetto)
              + moje_drukowanie::doprawej(QStringLiteral("Kwota VAT"), kVat)
              + moje_drukowanie::doprawej(QStringLiteral("Kwota Brutto"), kBrutto));
    // The separator keeps a key from matching across the end of one symbol and the start of the
    // next.
    const QString symbole = odwrotne.join(QStringLiteral("**"));
    QStringList odwrotneStawki;
    for (const StawkaWydruku &s : stawki) {
        // An empty key is tested first because contains() is true for an empty text.
        if (!s.klucz.isEmpty() && symbole.contains(s.klucz, Qt::CaseInsensitive))
            odwrotneStawki << s.klucz;
        md.drukln(QString(28, u' ') + moje_drukowanie::doprawej(stawkaProcentowo(s.klucz), 10)
                  + moje_drukowanie::kolumnaKwoty(s.netto, kNetto, 2) + moje_drukowanie::kolumnaKwoty(s.vat, kVat, 2)
                  + moje_drukowanie::kolumnaKwoty(s.brutto, kBrutto, 2));
    }
    // With a single rate the total would only repeat its row. The figures are those of przelicz,
    // not a sum of the rows printed above.
    if (stawki.size() > 1)
        md.drukln(QString(28, u' ') + moje_drukowanie::doprawej(QStringLiteral("Razem:"), 10)
                  + moje_drukowanie::kolumnaKwoty(sumy.netto, kNetto, 2)
                  + moje_drukowanie::kolumnaKwoty(sumy.brutto - sumy.netto, kVat, 2)
                  + moje_drukowanie::kolumnaKwoty(sumy.brutto, kBrutto, 2));
    md.drukln(QString());
    md.druk(kod("10"));
    md.druk(kod("B"));
    // not a column: the amount to pay is printed whole, whatever the table could hold
    md.drukln(QStringLiteral("Razem do zapłaty: ") + kwota(sumy.brutto, 20).trimmed());
    md.druk(kod("N"));
    // The 9 characters of "Słownie: " come on top of the 70, and later rows are indented by as
    // many blanks.
    const aostring slowa = slownieZGroszami(sumy.brutto, 70);
    for (size_t i = 0; i < slowa.size(); ++i)
        md.drukln((i == 0 ? QStringLiteral("Słownie: ") : QString(9, u' ')) + slowa[i]);
    // The note appears only when a rate of this invoice was found among the symbols, and it names
    // just those rates.
    if (!odwrotneStawki.isEmpty()) {
        md.drukln(QString());
        md.drukln(QStringLiteral("Odwrotne obciążenie. Dotyczy St.VAT \"") + odwrotneStawki.join(QStringLiteral(", "))
                  + u'"');
        md.drukln(QStringLiteral("Nabywca jest zobowiązany do rozliczenia podatku VAT."));
    }
    if (!o.text_bottom.isEmpty()) {
        md.drukln(QString());
        for (const QString &l : o.text_bottom)
            md.drukln(l);
    }
    md.drukln(QString());
    md.drukln(QString());
    md.drukln(moje_drukowanie::dolewej(QStringLiteral("Wystawca: ________________________"), 40)
              + QStringLiteral("Odbiorca: ________________________"));
    // Ten blanks, the length of "Wystawca: ", put the issuer's name under the signature line.
    md.drukln(moje_drukowanie::dolewej(QString(10, u' ') + o.wystawiajacy, 40));
}

} // namespace

// Carries the rates over in the order stawkiFaktury gives them, computed in the invoice's own
// direction, net or gross.
std::vector<StawkaWydruku> podsumowanieStawek(const Faktura &f)
{
    std::vector<StawkaWydruku> lista;
    for (const StawkaFaktury &s : stawkiFaktury(f.linie, f.nagl.wprzod))
        lista.push_back({s.klucz, s.netto, s.vat, s.brutto});
    return lista;
}

bool drukujFakture(moje_drukowanie &md, const Faktura &f, const QStringList &odwrotne, const OpcjeWydruku &o,
                   QString *blad)
{
    // No figure the invoice cannot hold is printed, nor half a printout.
    if (const QString u = uwagaWartosci(f.linie, f.nagl.wprzod); !u.isEmpty()) {
        if (blad)
            *blad = u;
        return false;
    }
    // A job that does not start leaves `blad` untouched; the caller sees only false.
    if (!md.druk_start(QStringLiteral("1"), o.domyslna))
        return false;
    try {
        // Zero or a negative number of copies still prints one.
        const int kopii = std::max(1, o.kopii);
        for (int k = 1; k <= kopii; ++k) {
            drukujKopie(md, f, odwrotne, o);
            // The page is ejected between copies only: three copies take two ejects, and no eject
            // follows the last.
            if (k < kopii)
                md.druk(kod("EJ"));
        }
        md.druk_stop(true);
        return true;
    } catch (const std::exception &e) {
        // The started job is closed as failed before the error text is made, so both ways out of
        // the try block end it.
        md.druk_stop(false);
        if (blad)
            *blad = tekstBledu(e);
        return false;
    }
}

} // namespace vimo::faktury
